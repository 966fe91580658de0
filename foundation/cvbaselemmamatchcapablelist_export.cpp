// The cell exporters of the result-list base: one grid cell as tab-separated text, an XML
// element, rich-text runs or a spreadsheet cell, and the workbook formats of a list.
#include <algorithm>

#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/html_entities.h"
#include "foundation/spreadsheet_formats.h"
#include "foundation/xml_names.h"
#include "platform/excel/excelfile.h"
#include "platform/excel/excelworkbook.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

constexpr int32_t kHeadingPoints = 12;
constexpr int32_t kDataPoints = 10;
// Hit positions from column 3 and periods from column 4 on, up to the last column of a sheet.
constexpr int32_t kMaxPlotPositions = kExcelMaxColumns - 2;
constexpr int32_t kMaxTimeLinePeriods = kExcelMaxColumns - 3;
constexpr int32_t kTimeLineColumnPixels = 144;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The last n units of s, never starting inside a surrogate pair.
std::u16string LastUnits(const std::u16string& s, size_t n) {
  // This also covers the empty string, so past this line n is smaller than the size and the cut
  // lies inside s or at its end.
  if (n >= s.size()) return s;
  size_t from = s.size() - n;
  // A cut that lands on the second half of a pair moves one unit on, so the result can be one unit
  // short of n: with 5 units and n = 2 the cut is at 3, and a low surrogate there leaves one unit.
  // With n = 0 the cut is at size(), where s[from] is the terminating zero, and the result is
  // empty.
  if (IsLowSurrogate(s[from])) ++from;
  return s.substr(from);
}

// The first n units of s, never ending inside a surrogate pair.
std::u16string FirstUnits(const std::u16string& s, size_t n) {
  if (n >= s.size()) return s;
  // Here the cut goes one unit back, so the result can be n - 1 units long. The test of n keeps
  // s[n - 1] from reading before the start.
  if (n > 0 && IsHighSurrogate(s[n - 1])) --n;
  return s.substr(0, n);
}

// Text for XML content: the non-characters U+FFFE and U+FFFF, which XML does not allow, become
// U+FFFD, and the mark-up characters are escaped.
std::u16string XMLContent(std::u16string text) {
  // Both are single UTF-16 units, so they are replaced in place and the length stays the same.
  for (char16_t& c : text)
    if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
  return HTMLEscaped(text);
}

// A list may have no holder; its cells then get two decimals.
int32_t DecimalsOf(const TCVBaseHolder* holder) { return holder ? holder->DecimalPlaces() : 2; }

}  // namespace

// A limit of zero or less means "no limit" for an export, which gets source_len back, but no
// characters for the status bar. A limit of 80 is returned as 80 in both cases, even when the
// source is shorter, so callers must cope with a result above the source length.
int32_t TCVBaseLemmaMatchCapableList::ConcCharactersToExport(bool DataIsForStatusbar, int32_t source_len) const {
  const int32_t n = std::max(GetConcCharactersForTextOnly(), 0);
  return n == 0 && !DataIsForStatusbar ? source_len : n;
}

// Splits a concordance line into left context, centre and right context, the shared first step of
// the text, RTF and Excel forms. With fStartPos below 2 the character limit cuts the contexts;
// from 2 on, fStartPos decides where the left context begins and the limit is not applied. The
// centre is not shortened in either case.
TThreeSectionsOFConcLine TCVBaseLemmaMatchCapableList::ConcLinein3Sections(const TGrid_data_rec& dr) const {
  TThreeSectionsOFConcLine s = LineInThreeSections(dr.fText, ExportCentrePosition(dr), dr.fCentreLength);
  if (dr.fStartPos < 2) {
    // The lengths are doubled below, so they are held to half of INT32_MAX to keep the product in
    // range.
    const int32_t leftLen = static_cast<int32_t>(std::min<size_t>(s.left.size(), INT32_MAX / 2));
    const int32_t rightLen = static_cast<int32_t>(std::min<size_t>(s.right.size(), INT32_MAX / 2));
    // The limit is for both contexts together, so each gets half: 80 leaves 40 units a side.
    // Without a limit, a left context of 30 units passes 60 and gets 30 back, which keeps it
    // whole. The left context keeps its end and the right one its start, the parts next to the
    // centre.
    s.left = LastUnits(s.left, static_cast<size_t>(ConcCharactersToExport(false, 2 * leftLen) / 2));
    s.right = FirstUnits(s.right, static_cast<size_t>(ConcCharactersToExport(false, 2 * rightLen) / 2));
  } else {
    // fStartPos counts from 1, so 5 removes four units. A start beyond the left context empties it
    // and goes no further.
    const size_t from = std::min(static_cast<size_t>(dr.fStartPos - 1), s.left.size());
    s.left.erase(0, from);
    // If the cut went through a surrogate pair, the half left at the front is dropped too.
    if (!s.left.empty() && IsLowSurrogate(s.left.front())) s.left.erase(0, 1);
    const size_t first = s.left.find_first_not_of(u' ');
    // With npos the context is empty or nothing but spaces, and it is emptied. Otherwise just the
    // outer ends are trimmed; spaces next to the centre stay, because they separate the words when
    // the sections are joined again.
    s.left.erase(0, first == std::u16string::npos ? s.left.size() : first);
    const size_t last = s.right.find_last_not_of(u' ');
    s.right.erase(last == std::u16string::npos ? 0 : last + 1);
  }
  return s;
}

std::u16string TCVBaseLemmaMatchCapableList::ExportedConcLineToTXT(const TGrid_data_rec& dr) const {
  const TThreeSectionsOFConcLine s = ConcLinein3Sections(dr);
  return s.left + s.centre + s.right;
}

void TCVBaseLemmaMatchCapableList::ExportConcLineToRTF(const TGrid_data_rec& dr, TRTFText& RTFEdit) const {
  const TThreeSectionsOFConcLine s = ConcLinein3Sections(dr);
  const TExportColours colours = ExportColoursOfStyle(CurrentExportStyle());
  // Three runs form one cell, so the tab that ends a cell follows the last run alone. It is added
  // after OneFieldText so that it is not handled as part of the cell's own text.
  RTFEdit.Append(OneFieldText(s.left), kDataPoints, colours.text);
  RTFEdit.Append(OneFieldText(s.centre), kDataPoints, colours.search_word);
  RTFEdit.Append(OneFieldText(s.right) + u"\t", kDataPoints, colours.text);
}

bool TCVBaseLemmaMatchCapableList::ExportConcLineToExcel(const TGrid_data_rec& dr, TColRowAndSheet ThisCellRec) const {
  const TThreeSectionsOFConcLine s = ConcLinein3Sections(dr);
  const TExportColours colours = ExportColoursOfStyle(CurrentExportStyle());
  const std::u16string html = TagsAsColouredHTML(s.left, colours.tag) + u" <b><font color = \"#" +
                              ColourAsHex6(colours.search_word) + u"\">" + TagsAsColouredHTML(s.centre, colours.tag) +
                              u"</font></b> " + TagsAsColouredHTML(s.right, colours.tag);
  // ThisCellRec counts rows and columns from 0, the cell calls count them from 1.
  const int32_t row = ThisCellRec.row + 1;
  const int32_t col = ThisCellRec.col + 1;
  return SetACellHTMLString(row, col, html) && SetACellWordWrap(row, col, true);
}

// The cell is taken by value because CellValueToText writes the text form into the record; the
// caller's cell keeps its value. The XML and RTF exporters below work on a copy for the same
// reason.
std::u16string TCVBaseLemmaMatchCapableList::DoExportaCellToTXT(TGrid_data_rec data, int32_t, int32_t) const {
  CellValueToText(data, DecimalsOf(Holder()));
  if (data.fDataKind == kDataConcordanceLine) return OneFieldText(ExportedConcLineToTXT(data));
  return OneFieldText(RelevantAffixesOfStringData(data));
}

std::u16string TCVBaseLemmaMatchCapableList::DoExportaCellToXML(TGrid_data_rec data, int32_t, int32_t) const {
  CellValueToText(data, DecimalsOf(Holder()));
  const std::u16string element = XMLSafeElementName(data.fHeading, data.fColumn);
  // The text is escaped first and its quotes are doubled afterwards. Both tags use the one
  // computed name, so they match. A concordance line has no branch of its own here, so this method
  // does not apply the character limit to it.
  return u"<" + element + u">" + DoubleQuotesAdded(XMLContent(RelevantAffixesOfStringData(data))) + u"</" + element +
         u">";
}

void TCVBaseLemmaMatchCapableList::DoExportaCellToRTF(TGrid_data_rec data, int32_t ADataRow, int32_t,
                                                      TRTFText& RTFEdit) const {
  CellValueToText(data, DecimalsOf(Holder()));
  const TExportColours colours = ExportColoursOfStyle(CurrentExportStyle());
  // Rows of 0 and below are headings. They are tested before the data kind, so the heading of a
  // concordance column is written as one run and not split into three sections.
  if (ADataRow <= 0) {
    RTFEdit.Append(OneFieldText(RelevantAffixesOfStringData(data)) + u"\t", kHeadingPoints, colours.heading_text);
  } else if (data.fDataKind == kDataConcordanceLine) {
    ExportConcLineToRTF(data, RTFEdit);
  } else {
    RTFEdit.Append(OneFieldText(RelevantAffixesOfStringData(data)) + u"\t", kDataPoints, colours.text);
  }
}

// Turns an export row into a place in the workbook; of previous, just the column is used. The sum
// is made in 64 bits and clamped, so INT32_MAX does not wrap and a negative ARow gives row 0. ARow
// = 1 passes row 2 on.
TColRowAndSheet TCVBaseLemmaMatchCapableList::ExcelFileCell(int32_t ARow, TColRowAndSheet previous) const {
  const int64_t row = std::clamp<int64_t>(static_cast<int64_t>(ARow) + 1, 0, INT32_MAX);
  return ComputedExcelColAndsheet({previous.col, static_cast<int32_t>(row), 0});
}

// Zero marks a side sheet that has not been made yet, and an empty list lets
// ActivateExcelMainSheet start again from sheet 1. Without this reset, a new workbook would be
// addressed with the sheet numbers of the one before.
void TCVBaseLemmaMatchCapableList::ClearExcelSheets() {
  excel_positions_sheet = 0;
  excel_timeline_sheet = 0;
  excel_main_sheets.clear();
}

// Makes the main sheet with this index, counted from 0, the active one and adds sheets until it
// exists: index 2 with just sheet 1 known adds two. The numbers are kept in a list because the
// side sheets for positions and time lines are added to the same workbook, so an index cannot be
// turned into a sheet number by adding 1.
bool TCVBaseLemmaMatchCapableList::ActivateExcelMainSheet(int32_t index) {
  if (index < 0 || !ExcelFileAssigned()) return false;
  if (excel_main_sheets.empty()) excel_main_sheets.push_back(1);
  while (static_cast<int32_t>(excel_main_sheets.size()) <= index) {
    // The rows go on in a sheet of the first one's name, made unique.
    const int32_t added = AddASheet(ExcelSheetName(excel_main_sheets.front()));
    if (added <= 0) return false;
    excel_main_sheets.push_back(added);
  }
  return SetAnActiveSheet(excel_main_sheets[static_cast<size_t>(index)]);
}

// Writes one cell and returns false if a workbook call fails. Text, numbers and dates go to the
// given place on the sheet that is active. Plot positions and time lines write their word there,
// then switch to a side sheet for the numbers and back again, so the main sheet must be active on
// entry.
bool TCVBaseLemmaMatchCapableList::DoExportaCellToExcel(TColRowAndSheet ThisCellRec, const TGrid_data_rec& data,
                                                        int32_t ADataRow, int32_t) {
  const int32_t row = ThisCellRec.row + 1;
  const int32_t col = ThisCellRec.col + 1;
  switch (data.fValueKind) {
    case kCellText: {
      if (data.fDataKind == kDataConcordanceLine) return ExportConcLineToExcel(data, ThisCellRec);
      const std::u16string html = HTMLColouredCellText(data, ExportColoursOfStyle(CurrentExportStyle()));
      // An empty text leaves the cell unwritten and counts as success.
      if (html.empty()) return true;
      const int32_t index = ThisCellRec.col;
      // Formats are stored by place in the export, counted from 0, as DefineExcelFormats fills
      // them. A place beyond the vector gets -1, no format.
      const int32_t format =
          index < static_cast<int32_t>(excel_column_formats.size()) ? excel_column_formats[static_cast<size_t>(index)] : -1;
      return SetACellHTMLStringWithFormat(row, col, html, format);
    }
    case kCellNumber:
      return ExcelSetNumericCell(data, row, col, excel_column_formats, ThisCellRec.col);
    case kCellDate: {
      // A date goes in as the text the other exports give it.
      TGrid_data_rec d = data;
      CellValueToText(d, DecimalsOf(Holder()));
      return SetACellString(row, col, d.fText);
    }
    case kCellPlotPositions:
    case kCellTimeLine: break;
    default: return true;
  }

  // Plot positions and time lines: the word here, the numbers on a sheet of their own.
  const bool plot = data.fValueKind == kCellPlotPositions;
  const std::u16string word = RelevantAffixesOfStringData(data);
  // The word goes to column 2 whatever ThisCellRec.col says. It has to be written before the side
  // sheet is activated, or it would land there.
  if (!SetACellString(row, 2, word)) return false;
  int32_t& sheet = plot ? excel_positions_sheet : excel_timeline_sheet;
  // The first cell of its kind makes the side sheet and its headings; later cells find the number
  // stored. The note in column 6 of the main sheet is therefore written once for each kind.
  if (sheet == 0) {
    if (!SetACellString(row, 6, U16(FormatResource(R::CVPlotDetails, Res(R::CVNextWorksheet))))) return false;
    const std::u16string name = U16(Res(plot ? R::CVPositions : R::CVTimeLineList));
    const int32_t added = AddASheet(name);
    if (added <= 0 || !SetAnActiveSheet(added)) return false;
    // The reference points at the member for this kind, so this is what keeps the next cell from
    // adding a second sheet.
    sheet = added;
    bool ok = true;
    if (plot) {
      const int32_t r = ExcelHeaderRows + 4;
      ok = SetACellString(r, 2, U16(Res(R::CVFilename))) &&
           SetACellStringWithFormat(r, 3, TitleCasedString(name), excel_header_format) &&
           MergeCells(r, 3, r, 20, excel_header_format);
    } else {
      // The time-line headings take three rows: the periods, the word counts below them and the
      // row labelled for hits.
      const int32_t r = ExcelFileCell(1, {}).row + 1;
      ok = SetACellStringWithFormat(r, 2, U16(Res(R::CVSearchWord)), excel_header_format) &&
           SetACellStringWithFormat(r, 3, u" ", excel_header_format) &&
           SetACellStringWithFormat(r + 1, 3, U16(Res(R::CVWords)), excel_header_format) &&
           SetACellStringWithFormat(r + 2, 3, U16(Res(R::CVHits)), excel_header_format);
      const std::vector<std::u16string> periods = TimeLineDataDateHeaders();
      const std::vector<int64_t> words = TimeLineDataWordCounts();
      const int32_t n = static_cast<int32_t>(std::min<size_t>(periods.size(), kMaxTimeLinePeriods));
      // Period 0 goes to column 4. There may be fewer word counts than periods; the periods left
      // over get a heading and an empty count cell.
      for (int32_t p = 0; ok && p < n; ++p) {
        const int32_t c = p + 4;
        ok = SetAColumnWidthInChars(c, AColumnWidthInChars(kTimeLineColumnPixels, 96)) &&
             SetACellStringWithFormat(r, c, periods[static_cast<size_t>(p)], excel_header_format) &&
             (static_cast<size_t>(p) >= words.size() ||
              SetACellIntWithFormat(r + 1, c, words[static_cast<size_t>(p)], excel_header_int_format));
      }
    }
    if (!ok) return false;
  }
  // Needed for later cells, which arrive with the main sheet active.
  if (!SetAnActiveSheet(sheet)) return false;
  // For a time line, data row 1 passes 3 where the headings passed 1, so it shares the row of the
  // hits label in column 3. That is why the numbers start at column 4 and column 3 is not written
  // below.
  const TColRowAndSheet at = ExcelFileCell(plot ? ADataRow + ExcelHeaderRows + 3 : ADataRow + 2, {});
  bool ok = at.sheet == 0;  // the sheet has no room left: the cell fails
  const int32_t r = at.row + 1;
  ok = ok && SetACellInt(r, 1, ADataRow) && SetACellString(r, 2, word);
  if (plot) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(data.fPositions.size(), kMaxPlotPositions));
    for (int32_t i = 0; ok && i < n; ++i) ok = SetACellInt(r, i + 3, data.fPositions[static_cast<size_t>(i)]);
  } else {
    // The period numbers share the format of the third exported column, or have none if there are
    // fewer than three entries.
    const int32_t format = excel_column_formats.size() > 2 ? excel_column_formats[2] : -1;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(data.fPositions.size(), kMaxTimeLinePeriods));
    for (int32_t i = 0; ok && i < n; ++i)
      ok = SetACellIntWithFormat(r, i + 4, data.fPositions[static_cast<size_t>(i)], format);
  }
  // The main sheet is activated before ok is looked at. With the operands swapped, a failed number
  // would leave the side sheet active and the next cell would be written there.
  return ActivateExcelMainSheet(ThisCellRec.sheet) && ok;
}

// Lists the column numbers to export, in heading order and cut at the width of a sheet. Without a
// holder, or when it exports all columns, the visible ones are taken. Otherwise the holder's
// choice decides alone, so a hidden column can be exported and a visible one left out.
std::vector<int32_t> TCVBaseLemmaMatchCapableList::ExportedTrueColumns() const {
  std::vector<int32_t> columns;
  const TCVBaseHolder* holder = Holder();
  const TGridHeaderList& headings = GridHeadings();
  for (int32_t i = 0; i < headings.Count() && static_cast<int32_t>(columns.size()) < kExcelMaxColumns; ++i) {
    const TGrid_head32* h = headings.Datum(i);
    bool chosen = h->fVisible;
    if (holder && !holder->ExportAllColumns()) {
      const std::vector<int32_t>& wanted = holder->ExportColumns();
      chosen = std::find(wanted.begin(), wanted.end(), h->fColumn) != wanted.end();
    }
    if (chosen) columns.push_back(h->fColumn);
  }
  return columns;
}

// Sets up the header formats and the column formats and widths that DoExportaCellToExcel relies
// on, so it has to run before the cells are written. It needs an assigned workbook and returns
// false as soon as a format or width is refused.
bool TCVBaseLemmaMatchCapableList::DefineExcelFormats() {
  if (!ExcelFileAssigned()) return false;
  const int32_t style = CurrentExportStyle();
  const TExportColours colours = ExportColoursOfStyle(style);
  excel_standard_2DecPLaces_format = DefaultExcelNumberFormat(style);
  excel_header_format_str = u"excelheader";
  // Twentieths of a point: 30 times the font size (a size of 0 keeps the default).
  const int32_t size = GetTextSettings().Get(TTextsett_rec32::FontSize);
  // A font size of 10 gives 300, which is 15 points, one and a half times the font size.
  const int32_t height = size > 0 ? 30 * size : -1;
  excel_header_int_format = DefinedFormatNum0Based(0, "#,##0", kExcelAlignLeft, 0, 1, height, kExcelNoColour,
                                                   colours.heading_fill, colours.heading_text, 1);
  // This differs from the integer header format in the number format alone: "@" is the
  // spreadsheet's text format, so a heading made of digits stays text.
  excel_header_format = DefinedFormatNum0Based(0, "@", kExcelAlignLeft, 0, 1, height, kExcelNoColour,
                                               colours.heading_fill, colours.heading_text, 1);
  if (excel_standard_2DecPLaces_format < 0 || excel_header_int_format < 0 || excel_header_format < 0) return false;

  const TGridHeaderList& headings = GridHeadings();
  // Starts with -1, no format, everywhere. The entries are filled by place in the export and not
  // by column number, so exporting columns 2 and 5 fills entries 0 and 1.
  excel_column_formats.assign(static_cast<size_t>(headings.Count()) + 1, -1);
  const std::vector<int32_t> exported = ExportedTrueColumns();
  size_t place = 0;
  for (int32_t column : exported) {
    const TGrid_head32* h = headings.OfColumn(column);
    if (!h) continue;
    TExcelColumnHeading ch;
    ch.background_colour = h->fOwnColour ? h->fBackgroundColour : kExcelNoColour;
    ch.value_kind = h->fValueKind;
    ch.decimals = h->fDecimals;
    excel_column_formats[place] = ExcelFormatForColumn(ch, style);
    // A hidden column that is exported by choice gets its format but keeps the sheet's own width.
    // A visible one without data shrinks to 2 pixels.
    if (h->fVisible) {
      const int32_t pixels = IsEmptyDataColumn(column) ? 2 : h->fWidth;
      if (!SetAColumnWidthInChars(static_cast<int32_t>(place) + 1, AColumnWidthInChars(pixels, 96))) return false;
    }
    ++place;
  }
  return true;
}

}  // namespace corvane
