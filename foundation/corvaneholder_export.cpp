// The document holder's list exports: a result list as tab-separated text, XML, rich text or a
// workbook, row by row and cell by cell through the list's cell exporters.
#include <algorithm>
#include <functional>

#include "foundation/corvaneholder.h"
#include "foundation/statslist.h"
#include "foundation/xml_names.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

// Turns a result list into a text, XML, rich text or workbook file, and builds the grid cell that
// shows a statistics entry's file name. Each save method raises the list's exporting flag, lets a
// TListExport settle the columns and rows, and passes a lambda to its Walk, which hands over one
// row of ordered cells at a time. Prepare must succeed before Walk, because it fills the columns
// and rows that Walk goes through. The call that saves the file comes after the whole walk has
// succeeded, so a stopped or oversized export never reaches it. The cause of a failed walk is kept
// in the TListExport until the save method passes it to Failed.
constexpr std::u16string_view kCorvaneToolsName = u"Corvane Tools";
// The controller's caption, which heads a rich-text export.
constexpr std::u16string_view kCorvaneControllerCaption = u"Corvane Tools";
// A text export larger than this (in UTF-16 units) is refused rather than built in memory.
constexpr size_t kMaxExportTextUnits = size_t{1} << 30;
// A workbook is collected in memory before it is written: at most this many cells.
constexpr int64_t kMaxSpreadsheetCells = 10'000'000;
// The concordance's save option "sentence only".
constexpr uint8_t kConcSaveSentenceOnly = 8;

// Clears the list's exporting flag however the export ends.
class TExportingGuard {
public:
  explicit TExportingGuard(TCVBaseLemmaMatchCapableList& list) : fList(list) { fList.exporting = true; }
  // The flag becomes false whatever it was before, so a list should have one guard at a time: an
  // inner one would clear the flag while the outer export still runs.
  ~TExportingGuard() { fList.exporting = false; }
  TExportingGuard(const TExportingGuard&) = delete;
  TExportingGuard& operator=(const TExportingGuard&) = delete;

private:
  TCVBaseLemmaMatchCapableList& fList;
};

// One exported cell and its place among the exported columns.
struct TExportCell {
  // Points into the row that Walk holds for the current step, so a visitor must not keep it after
  // it returns.
  const TGrid_data_rec* cell;
  // Zero-based position in the exported columns, not the column number: with columns 0, 2 and 5
  // exported, column 5 has place 2.
  int32_t place;
};

// Called with the grid row (0 the headings), the data row (−1 the headings) and the exported
// cells of each row that has any; false stops the walk.
using TRowVisitor = std::function<bool(int32_t gridRow, int32_t dataRow, const std::vector<TExportCell>& cells)>;

// The data rows to export after the headings: every row, or the chosen ones that exist.
std::vector<int32_t> ExportedDataRows(const TCVBaseHolder& holder, const TCVBaseDataClass& list) {
  // Chosen rows keep the holder's order and any repeats. With 10 rows in the list, a choice of 3,
  // 12, -1, 3 gives 3, 3. An empty result is no error here; Walk reports it if nothing at all gets
  // written.
  std::vector<int32_t> rows;
  const int32_t total = list.TotalRowCount();
  if (holder.ExportAllRows()) {
    rows.resize(static_cast<size_t>(total));
    for (int32_t r = 0; r < total; ++r) rows[static_cast<size_t>(r)] = r;
  } else {
    for (int32_t r : holder.ExportRows())
      if (r >= 0 && r < total) rows.push_back(r);
  }
  return rows;
}

// What the export walk needs from the holder: the choices, the reason of a failure.
class TListExport {
public:
  // The two strings serve only the failure message; the save methods write the file themselves.
  TListExport(TCVBaseHolder& holder, TCVBaseLemmaMatchCapableList& list, std::string what, std::string fname)
      : fHolder(holder), fList(list), fWhat(std::move(what)), fFilename(std::move(fname)) {}

  // The choices taken and checked: false (with Problem) for an empty list or no column.
  bool Prepare() {
    fHolder.CheckExportSettings();
    if (fList.TotalRowCount() == 0) return Fail("the list is empty");
    fColumns = fList.ExportedTrueColumns();
    if (fColumns.empty()) return Fail("no column is chosen for export");
    fRows = ExportedDataRows(fHolder, fList);
    return true;
  }
  // Counts the headings even when they are switched off, so it is an upper bound. The 64-bit type
  // keeps the product with ColumnCount from overflowing in the workbook's size check.
  int64_t RowCount() const { return static_cast<int64_t>(fRows.size()) + 1; }
  int64_t ColumnCount() const { return static_cast<int64_t>(fColumns.size()); }
  const std::vector<int32_t>& Columns() const { return fColumns; }

  // Walks the headings and the rows; false when the visitor fails or a stop is asked for.
  bool Walk(const TRowVisitor& visit) {
    std::vector<TExportCell> cells;
    // The step k = -1 stands for the headings, so three rows with headings run through -1, 0, 1,
    // 2. The size is cast to a signed type because an unsigned comparison would turn -1 into a
    // huge number and end the loop at once.
    for (int64_t k = fHolder.ExportHeadings() ? -1 : 0; k < static_cast<int64_t>(fRows.size()); ++k) {
      const int32_t dataRow = k < 0 ? -1 : fRows[static_cast<size_t>(k)];
      // Must stay alive until the visitor returns, since the collected cells hold pointers into
      // it.
      const std::vector<TGrid_data_rec> row = fList.EntryDetailsAsGridDataRecs(dataRow);
      cells.clear();
      for (const TGrid_data_rec& c : row) {
        // Yielding and checking for a stop happen for each cell, exported or not, so a stop takes
        // effect even in the middle of a wide row.
        MyYieldProcess();
        if (StopRequested()) return Fail("the export was stopped");
        if (!c.fExport) continue;
        // The position found here becomes the cell's place, so the order of the exported columns
        // decides the output, not the order in which the list delivers its cells.
        const auto at = std::find(fColumns.begin(), fColumns.end(), c.fColumn);
        if (at == fColumns.end()) continue;
        cells.push_back({&c, static_cast<int32_t>(at - fColumns.begin())});
      }
      // A row without exported cells is neither visited nor counted, so it leaves no blank line in
      // the output.
      if (cells.empty()) continue;
      std::sort(cells.begin(), cells.end(), [](const TExportCell& a, const TExportCell& b) { return a.place < b.place; });
      // The grid row is one above the data row, which makes the headings (-1) grid row 0. Walk
      // adds no message when the visitor returns false, so the visitor has to call Fail itself.
      if (!visit(dataRow + 1, dataRow, cells)) return false;
      ++fRowsWritten;
    }
    // The headings count as a written row, so an export of headings alone succeeds.
    if (fRowsWritten == 0) return Fail("no row has a cell to export");
    return true;
  }

  // The message of a failure: the action, the file and the cause.
  bool Fail(std::string_view cause) {
    // Returning false lets callers record the cause and leave in one statement. A later call
    // replaces the earlier message.
    fProblem = "Cannot export the " + list_type_as_string(fList.ListType()) + " as " + fWhat + " to \"" + fFilename +
               "\": " + std::string(cause);
    return false;
  }
  const std::string& Problem() const { return fProblem; }

private:
  TCVBaseHolder& fHolder;
  TCVBaseLemmaMatchCapableList& fList;
  std::string fWhat;
  std::string fFilename;
  std::vector<int32_t> fColumns;
  std::vector<int32_t> fRows;
  int64_t fRowsWritten = 0;
  std::string fProblem;
};

// A plain number ("-12345.5") with its thousands marked ("-12,345.5"); any other text as it is.
std::u16string WithThousands(const std::u16string& text) {
  // Skips a leading minus, so that it is not counted as a digit and no comma can follow it
  // directly.
  size_t start = !text.empty() && text[0] == u'-' ? 1 : 0;
  size_t end = start;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
  // Covers text that does not begin with a number as well as numbers of up to three digits, which
  // need no comma.
  if (end == start || end - start <= 3) return text;
  if (end < text.size()) {
    // Only digits may follow the point. A second point, a percent sign or an exponent means this
    // is not a plain number, and the text goes back unchanged.
    if (text[end] != u'.') return text;
    for (size_t i = end + 1; i < text.size(); ++i)
      if (text[i] < u'0' || text[i] > u'9') return text;
  }
  std::u16string out = text.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For "-12345.5" start
    // is 1 and end is 6, so the comma falls at i = 3, before "345"; the test i > start prevents
    // one before the first digit of "123456".
    if (i > start && (end - i) % 3 == 0) out += u',';
    out += text[i];
  }
  return out + text.substr(end);
}

bool TooLarge(size_t units, TListExport& e) {
  // Fail returns false, so its negation makes this true exactly when the limit is passed, with the
  // message already recorded.
  return units > kMaxExportTextUnits && !e.Fail("the text would be larger than 1 GiB");
}

}  // namespace

bool TCorvaneholder::SaveListAsTXT(TCVBaseLemmaMatchCapableList& aList, const std::string& fname) {
  TExportingGuard exporting(aList);
  TListExport e(*this, aList, "text", fname);
  if (!e.Prepare()) return Failed(e.Problem());
  std::u16string text;
  bool firstLine = true;
  const bool walked = e.Walk([&](int32_t gridRow, int32_t, const std::vector<TExportCell>& cells) {
    // The break goes before each line except the first, so the file does not end with an empty
    // line.
    if (!firstLine) text += u"\r\n";
    firstLine = false;
    // The separator after every field but the last, empty fields too, so that the columns stay
    // in step.
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text += ExportSeparator();
      const std::u16string field = aList.DoExportaCellToTXT(*cells[i].cell, gridRow, cells[i].cell->fColumn);
      // Only cells marked as numbers are grouped, so a word or file name made of digits keeps its
      // form.
      text += ExportThousands() && cells[i].cell->fValueKind == kCellNumber ? WithThousands(field) : field;
    }
    return !TooLarge(text.size(), e);
  });
  if (!walked) return Failed(e.Problem());
  const std::string bytes = Utf16LEWithBOM(text);
  if (TStatus st = AtomicWriteFile(fname, bytes.data(), bytes.size()); !st) return Failed(st.Message());
  return true;
}

bool TCorvaneholder::SaveListAsXML(TCVBaseLemmaMatchCapableList& aList, const std::string& fname) {
  TExportingGuard exporting(aList);
  TListExport e(*this, aList, "XML", fname);
  if (!e.Prepare()) return Failed(e.Problem());
  // The tools' name contains a space, which an XML element name may not, so it is converted first.
  const std::u16string root = XMLSafeElementName(kCorvaneToolsName, 0);
  const std::u16string listRoot = XMLSafeElementName(U16(list_type_as_string(aList.ListType())), 0);
  std::u16string text = u"<" + root + u">\r\n<" + listRoot + u">\r\n";
  const bool walked = e.Walk([&](int32_t gridRow, int32_t, const std::vector<TExportCell>& cells) {
    // Numbered by grid row, not by position in the file: the headings are Row0, and choosing data
    // rows 4 and 9 gives Row5 and Row10.
    const std::u16string row = u"Row" + U16(std::to_string(gridRow));
    text += u"\t<" + row + u">\r\n";
    for (const TExportCell& c : cells)
      text += u"\t\t" + aList.DoExportaCellToXML(*c.cell, gridRow, c.cell->fColumn) + u"\r\n";
    text += u"\t</" + row + u">\r\n";
    return !TooLarge(text.size(), e);
  });
  if (!walked) return Failed(e.Problem());
  text += u"</" + listRoot + u">\r\n</" + root + u">";
  // The three bytes are the UTF-8 byte order mark, placed before the converted text.
  const std::string bytes = "\xEF\xBB\xBF" + U8(text);
  if (TStatus st = AtomicWriteFile(fname, bytes.data(), bytes.size()); !st) return Failed(st.Message());
  return true;
}

bool TCorvaneholder::SaveListAsRTF(TCVBaseLemmaMatchCapableList& aList, const std::string& fname, TRTFText& RTFEdit) {
  TExportingGuard exporting(aList);
  // Emptied before the checks, so a refused export also leaves the caller's text without its
  // former content.
  RTFEdit.Clear();
  TListExport e(*this, aList, "rich text", fname);
  if (!e.Prepare()) return Failed(e.Problem());
  const int32_t colour = ExportColoursOfStyle(CurrentExportStyle()).text;
  RTFEdit.Append(kCorvaneControllerCaption, 12, colour);
  RTFEdit.AppendLineBreak();
  RTFEdit.Append(OneFieldText(U16(list_type_as_string(aList.ListType()))), 12, colour);
  RTFEdit.AppendLineBreak();
  RTFEdit.Append(OneFieldText(U16(OpenedFilename)), 12, colour);
  RTFEdit.AppendLineBreak();
  size_t units = 0;
  const bool walked = e.Walk([&](int32_t gridRow, int32_t, const std::vector<TExportCell>& cells) {
    for (const TExportCell& c : cells) {
      aList.DoExportaCellToRTF(*c.cell, gridRow, c.cell->fColumn, RTFEdit);
      // An estimate of the text's growth from the cells' own parts, plus one for a separator;
      // formatting codes and the three heading lines are not counted.
      units += c.cell->fText.size() + c.cell->fPrefix.size() + c.cell->fSuffix.size() + 1;
    }
    RTFEdit.AppendLineBreak();
    return !TooLarge(units, e);
  });
  if (!walked) return Failed(e.Problem());
  if (TStatus st = RTFEdit.SaveToFile(fname); !st) return Failed(st.Message());
  return true;
}

bool TCorvaneholder::SaveListAsRTF(TCVBaseLemmaMatchCapableList& aList, const std::string& fname) {
  TRTFText rtf;
  return SaveListAsRTF(aList, fname, rtf);
}

// Lays out the top of the workbook: the title in row 1, a note for concordances in row 3 and the
// column totals from row 4. It must run before any list row is written, because it sets
// ExcelHeaderRows, from which those rows are placed.
bool TCorvaneholder::StartAndDefineHeaderExcelFile(TCVBaseLemmaMatchCapableList& aList) {
  if (!DoStartAnExcelFile(exc_saveas, &aList)) return false;
  aList.ClearExcelSheets();
  if (!aList.DefineExcelFormats()) return false;
  const std::string type = list_type_as_string(aList.ListType());
  if (!SetAnActiveSheet(1) || !SetAnActiveSheetname(U16(FormatResource(R::CVCorvaneList, type)))) return false;
  // A negative count is taken as no totals, which also keeps ExcelHeaderRows at 3 or more.
  const int32_t totals = std::max(aList.ColumnTotalRows(), 0);
  std::string title = totals == 0 ? U8(kCorvaneToolsName) + ": " + type : type + " (" + std::string(Res(R::CVWithColumnTotals)) + ")";
  if (!OpenedFilename.empty()) title += " (" + OpenedFilename + ")";
  const int32_t header = aList.excel_header_format;
  if (!SetACellStringWithFormat(1, 1, U16(title), header) || !MergeCells(1, 1, 3, 7, -1)) return false;
  if (aList.ListType() == kListConcordance) {
    const std::string note = (GetConcSaveRecDisplayOptions() & kConcSaveSentenceOnly) != 0
                                 ? std::string(Res(R::CVSentenceOnly))
                                 : FormatResource(R::CVNmanyCharactersSavedPerEntry, GetConcCharactersForTextOnly());
    if (!SetACellString(3, 8, U16("(" + note + ")"))) return false;
  }
  const std::vector<int32_t> columns = aList.ExportedTrueColumns();
  // Looked up once, because the label of each totals row goes under the main word column, wherever
  // that stands among the exported columns.
  const auto mainAt = std::find(columns.begin(), columns.end(), aList.MainWordColumn());
  for (int32_t t = 1; t <= totals; ++t) {
    for (size_t place = 0; place < columns.size(); ++place) {
      const int32_t c = columns[place];
      TGrid_data_rec total;
      aList.GetColumnTotalDataForGrid(c, t, total);
      // Column 0 supplies the label of the totals row rather than a figure. Without an exported
      // main word column the label is left out and the figures are still written.
      if (c == 0) {
        if (mainAt != columns.end() &&
            !SetACellString(t + 3, static_cast<int32_t>(mainAt - columns.begin()) + 1, total.fText + u": "))
          return false;
      } else if (const TGrid_head32* h = aList.GridHeadings().OfColumn(c); h && h->fNumeric && CellHasShowableValue(total)) {
        // Sheet rows and columns count from 1 here, so totals row t = 1 lands in row 4, and place
        // 0 in column 1.
        if (!SetACellDoubleWithFormat(t + 3, static_cast<int32_t>(place) + 1, total.fValue,
                                      aList.excel_standard_2DecPLaces_format))
          return false;
      }
    }
  }
  aList.ExcelHeaderRows = totals + 3;
  return true;
}

bool TCorvaneholder::SaveListAsExcel(TCVBaseLemmaMatchCapableList& aList, const std::string& fname) {
  TExportingGuard exporting(aList);
  TListExport e(*this, aList, "a spreadsheet", fname);
  // For failures once the workbook has been started: it is closed before the message is passed on.
  // The two earlier checks call Failed directly, as there is nothing to close yet.
  const auto fail = [&](const std::string& message) {
    CloseAnExcelFile();
    return Failed(message);
  };
  if (!e.Prepare()) return Failed(e.Problem());
  // Checked before the workbook is started. A list of 1,000,000 rows and 12 columns counts as
  // 1,000,001 × 12 = 12,000,012 cells and is refused.
  if (e.RowCount() * e.ColumnCount() > kMaxSpreadsheetCells) {
    e.Fail(std::to_string(e.RowCount()) + " rows of " + std::to_string(e.ColumnCount()) +
           " columns are more cells than a workbook is built for (" + std::to_string(kMaxSpreadsheetCells) +
           "); export the list as text instead");
    return Failed(e.Problem());
  }
  if (!StartAndDefineHeaderExcelFile(aList)) {
    e.Fail("the workbook cannot be started: " + ExcelLastError());
    return fail(e.Problem());
  }
  int32_t k = 0;  // exported rows so far
  int32_t sheet = 0;
  const bool walked = e.Walk([&](int32_t gridRow, int32_t dataRow, const std::vector<TExportCell>& cells) {
    // With two totals rows ExcelHeaderRows is 5, so the first exported row asks for 7 and the next
    // for 8. The count k follows exported rows, so gaps in the chosen rows leave none in the
    // sheet.
    const TColRowAndSheet at = aList.ExcelFileCell(aList.ExcelHeaderRows + 2 + k, {});
    ++k;
    // The test for k == 1 makes the first row activate its sheet too; sheet starts at 0, so a
    // first row on sheet 0 would otherwise look like no change.
    if ((at.sheet != sheet || k == 1) && !aList.ActivateExcelMainSheet(at.sheet))
      return e.Fail("a further sheet cannot be added: " + ExcelLastError());
    sheet = at.sheet;
    for (const TExportCell& c : cells) {
      const TColRowAndSheet cell{c.place, at.row, at.sheet};
      // Positions in TColRowAndSheet count from 0 and the sheet calls from 1, hence the additions.
      // Headings go out as title-cased text in the header format, while data cells go through the
      // list's own exporter.
      const bool ok = dataRow < 0 ? SetACellStringWithFormat(at.row + 1, c.place + 1,
                                                             TitleCasedString(RelevantAffixesOfStringData(*c.cell)),
                                                             aList.excel_header_format)
                                  : aList.DoExportaCellToExcel(cell, *c.cell, gridRow, c.cell->fColumn);
      if (!ok) {
        const std::string why = ExcelLastError();
        return e.Fail("the cell of row " + std::to_string(gridRow) + ", column " + std::to_string(c.cell->fColumn) +
                      " cannot be written" + (why.empty() ? std::string() : ": " + why));
      }
    }
    return true;
  });
  if (!walked) return fail(e.Problem());
  if (!SaveAnExcelFile(fname)) return fail(ExcelLastError());
  return true;
}

TGrid_data_rec TCorvaneholder::AStatsFilenameDataRec(TCVBaseLemmaMatchCapableList* aList, int32_t TheCol,
                                                     int32_t TheRow) const {
  // An untouched cell is the answer when data may not be shown, when the list is not a statistics
  // list, or when the row has no entry.
  TGrid_data_rec cell;
  if (Global_Busy_Dont_Show_Data) return cell;
  auto* stats = dynamic_cast<TCVStatsList*>(aList);
  if (!stats) return cell;
  // Grid row 0 is the headings, which the list knows as row -1; every other grid row is one above
  // its entry, so row 1 shows entry 0.
  if (TheRow == 0) {
    stats->DrawgridDataRec(TheCol, -1, cell, TCVStatsList::kFileListGridKind);
    return cell;
  }
  if (TheCol == 0) {
    stats->DrawgridDataRec(0, TheRow - 1, cell, TCVStatsList::kFileListGridKind);
    return cell;
  }
  const TStatsEntry* entry = TheRow >= 1 ? stats->Entry(TheRow - 1) : nullptr;
  if (!entry) return cell;
  cell.fColumn = TheCol;
  cell.fRow = TheRow - 1;
  cell.fFilled = true;
  cell.fText = entry->FullFilename();
  cell.fMainColumn = TheCol == stats->MainWordColumn();
  // The cell shows the file name but carries the entry's date as its value.
  cell.fValue = entry->TextualDate();
  cell.fFileStatus = GetFileStatusOfAFile(U8(cell.fText), GetUNCNetworkFilesChecking());
  return cell;
}

}  // namespace corvane
