// The workbook in memory and its writing through libxlsxwriter.
#include "platform/excel/excelworkbook.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <xlsxwriter.h>

#include "platform/excel/excelsheetnames.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

// The row sits above the lowest 16 bits and the column in them, so the map's key order is row by
// row and then by column. Both numbers must be 0-based; columns stay below 16384 and fit. B4 is
// row 3, column 1 and gives 3 * 65536 + 1 = 196609.
uint64_t CellKey(int32_t row0, int32_t col0) {
  return (static_cast<uint64_t>(row0) << 16) | static_cast<uint64_t>(col0);
}
int32_t KeyRow(uint64_t key) { return static_cast<int32_t>(key >> 16); }
int32_t KeyCol(uint64_t key) { return static_cast<int32_t>(key & 0xFFFF); }

bool InSheet(int32_t row, int32_t col) {
  return row >= 1 && row <= kExcelMaxRows && col >= 1 && col <= kExcelMaxColumns;
}

// At most kExcelMaxCellText units, never ending inside a surrogate pair.
std::u16string_view CutCellText(std::u16string_view s, size_t max = kExcelMaxCellText) {
  if (s.size() <= max) return s;
  // A high surrogate as the last unit kept would lose its other half, so it is left out as well.
  if (max > 0 && s[max - 1] >= 0xD800 && s[max - 1] <= 0xDBFF) --max;
  return s.substr(0, max);
}

std::u16string NumberedSheetName(size_t n) { return U16("Sheet" + std::to_string(n)); }

// How a cell or a run of rich text looks: a defined format, word wrap and the run's mark-up.
struct TLook {
  int32_t base = -1;
  bool wrap = false;
  bool font_only = false;  // a run of rich text: font settings alone
  bool bold = false, italic = false, underline = false, strikeout = false;
  int32_t colour = -1;
  // The ordering lets a look serve as a map key. A field added to the struct takes part in it
  // without further code.
  auto operator<=>(const TLook&) const = default;
};

lxw_color_t ToLxwColour(int32_t rgb) {
  // The library reads colour 0 as "not set", so black has to go in as its own constant.
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb);
}

TLook LookOf(int32_t base, bool wrap, const THTMLRun* run, bool font_only) {
  TLook l;
  l.base = base;
  l.wrap = wrap;
  l.font_only = font_only;
  if (run) {
    l.bold = run->bold;
    l.italic = run->italic;
    l.underline = run->underline;
    l.strikeout = run->strikeout;
    l.colour = run->colour;
  }
  return l;
}

// One lxw_format per look, made when first needed.
class TFormatCache {
public:
  // Keeps a reference to the definitions, so they must outlive the cache. The formats belong to
  // the library's workbook, and the pointers are good until that is closed.
  TFormatCache(lxw_workbook* book, const std::vector<TExcelFormatDef>& defs) : fBook(book), fDefs(defs) {}

  lxw_format* Get(const TLook& look) {
    const bool plain = !look.wrap && !look.bold && !look.italic && !look.underline && !look.strikeout &&
                       look.colour < 0;
    // A null format is the library's default look, so a cell or run without any setting needs no
    // entry.
    if (look.base < 0 && plain) return nullptr;
    auto it = fCache.find(look);
    if (it != fCache.end()) return it->second;
    lxw_format* f = workbook_add_format(fBook);
    if (f) Apply(look, f);
    // A creation that failed is remembered as null too: the look is not tried again and its cells
    // are written without a format.
    fCache.emplace(look, f);
    return f;
  }

private:
  void Apply(const TLook& look, lxw_format* f) const {
    // The index is used unchecked here. The cell writers and Merge let in only -1 or a defined
    // number, by way of FormatOK.
    const TExcelFormatDef* d = look.base >= 0 ? &fDefs[static_cast<size_t>(look.base)] : nullptr;
    const int32_t style = d ? d->font_style : 0;
    // Mark-up adds to the definition's font and cannot switch off what the definition sets; only
    // the colour of a run replaces the one defined.
    if ((d && d->bold) || (style & kExcelFontBold) || look.bold) format_set_bold(f);
    if ((style & kExcelFontItalic) || look.italic) format_set_italic(f);
    if ((style & kExcelFontUnderline) || look.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if ((style & kExcelFontStrikeout) || look.strikeout) format_set_font_strikeout(f);
    // Heights are in twentieths of a point, so 300 gives 15 points. Zero or less leaves the
    // library's default size.
    if (d && d->font_height > 0) format_set_font_size(f, std::clamp(d->font_height / 20.0, 1.0, 409.0));
    const int32_t colour = look.colour >= 0 ? look.colour : (d ? d->font_colour : kExcelNoColour);
    if (IsRGBColour(colour)) format_set_font_color(f, ToLxwColour(colour));
    // What follows belongs to a whole cell; a fragment within a cell carries a font and nothing
    // else.
    if (look.font_only) return;

    if (look.wrap) format_set_text_wrap(f);
    if (!d) return;
    if (!d->pattern.empty()) format_set_num_format(f, d->pattern.c_str());
    switch (d->alignment) {
      case kExcelAlignCentre: format_set_align(f, LXW_ALIGN_CENTER); break;
      case kExcelAlignLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
      case kExcelAlignRight:
      case kExcelAlignDecimal: format_set_align(f, LXW_ALIGN_RIGHT); break;
      default: break;
    }
    if (!d->default_colour && IsRGBColour(d->fill_colour) && d->fill_pattern >= 1 && d->fill_pattern <= 18) {
      format_set_pattern(f, static_cast<uint8_t>(d->fill_pattern));
      format_set_bg_color(f, ToLxwColour(d->fill_colour));
    }
    if (IsRGBColour(d->border_colour)) {
      format_set_border(f, LXW_BORDER_THIN);
      format_set_border_color(f, ToLxwColour(d->border_colour));
    }
  }

  lxw_workbook* fBook;
  const std::vector<TExcelFormatDef>& fDefs;
  std::map<TLook, lxw_format*> fCache;
};

// Writes one cell's value; `format` is the cell's format as the sheet should show it.
lxw_error WriteCell(lxw_worksheet* ws, TFormatCache& formats, int32_t row, int32_t col,
                    const TExcelWorkbook::TCell& cell, lxw_format* format) {
  using TKind = TExcelWorkbook::TCell::TKind;
  const auto r = static_cast<lxw_row_t>(row);
  const auto c = static_cast<lxw_col_t>(col);
  switch (cell.kind) {
    case TKind::kBlank:
      // A blank cell is worth writing only for its format, for instance a fill or border.
      return format ? worksheet_write_blank(ws, r, c, format) : LXW_NO_ERROR;
    case TKind::kNumber:
      return worksheet_write_number(ws, r, c, cell.number, format);
    case TKind::kString:
      return worksheet_write_string(ws, r, c, cell.text.c_str(), format);
    case TKind::kRich:
      break;
  }
  // The library wants at least two fragments in a rich string. The look of a single run is already
  // part of `format`, worked out in WriteSheet.
  if (cell.runs.size() == 1) return worksheet_write_string(ws, r, c, U8(cell.runs.front().text).c_str(), format);
  // Rich text: one fragment per run, each with its own font.
  std::vector<std::string> texts;
  std::vector<lxw_rich_string_tuple> tuples;
  texts.reserve(cell.runs.size());
  tuples.reserve(cell.runs.size());
  for (const auto& run : cell.runs) {
    texts.push_back(U8(run.text));
    tuples.push_back({formats.Get(LookOf(cell.format, false, &run, true)), nullptr});
  }
  // The addresses are taken once both vectors are full, so no growth can move what they point to.
  // The library finds the end of the list by the closing null.
  std::vector<lxw_rich_string_tuple*> pointers;
  for (size_t i = 0; i < tuples.size(); ++i) {
    tuples[i].string = texts[i].data();
    pointers.push_back(&tuples[i]);
  }
  pointers.push_back(nullptr);
  if (worksheet_write_rich_string(ws, r, c, pointers.data(), format) == LXW_NO_ERROR) return LXW_NO_ERROR;
  // The spreadsheet refused the fragments: the plain text instead.
  std::string plain;
  for (const auto& t : texts) plain += t;
  return worksheet_write_string(ws, r, c, plain.c_str(), format);
}

bool InRange(const TExcelWorkbook::TRange& m, int32_t row, int32_t col) {
  return row >= m.row1 && row <= m.row2 && col >= m.col1 && col <= m.col2;
}

// Writes the column widths, then the merged ranges, then the cells outside them. Stored positions
// are already 0-based, as the library wants them. The first error ends the sheet and goes back to
// SaveToFile.
lxw_error WriteSheet(lxw_worksheet* ws, TFormatCache& formats, const TExcelWorkbook::TSheet& sheet) {
  using TCell = TExcelWorkbook::TCell;
  for (const auto& [col, width] : sheet.widths) {
    const auto c = static_cast<lxw_col_t>(col);
    const lxw_error err = worksheet_set_column(ws, c, c, width, nullptr);
    if (err != LXW_NO_ERROR) return err;
  }
  // A rich cell of a single run is written as plain text in that run's look.
  auto cell_format = [&](const TCell& cell, int32_t base) {
    const bool one_run = cell.kind == TCell::TKind::kRich && cell.runs.size() == 1;
    return formats.Get(LookOf(base, cell.wrap, one_run ? &cell.runs.front() : nullptr, false));
  };
  for (const auto& m : sheet.merges) {
    auto anchor = sheet.cells.find(CellKey(m.row1, m.col1));
    // Stands in when the first cell of the range was never written to, so that the range is still
    // merged.
    const TCell blank;
    const TCell& cell = anchor != sheet.cells.end() ? anchor->second : blank;
    lxw_format* f = cell_format(cell, m.format >= 0 ? m.format : cell.format);
    // The merge puts an empty text into the first cell, so the value has to be written after it;
    // the other way round the value would be wiped out.
    lxw_error err = worksheet_merge_range(ws, static_cast<lxw_row_t>(m.row1), static_cast<lxw_col_t>(m.col1),
                                          static_cast<lxw_row_t>(m.row2), static_cast<lxw_col_t>(m.col2), "", f);
    if (err == LXW_NO_ERROR && cell.kind != TCell::TKind::kBlank)
      err = WriteCell(ws, formats, m.row1, m.col1, cell, f);
    if (err != LXW_NO_ERROR) return err;
  }
  for (const auto& [key, cell] : sheet.cells) {
    // Values in the other cells of a merged range stay in memory but do not reach the file. The
    // merges are searched for each cell, so the time grows with cells times merges.
    const int32_t row = KeyRow(key), col = KeyCol(key);
    // Merged ranges have been written with their first cell.
    if (std::any_of(sheet.merges.begin(), sheet.merges.end(), [&](const auto& m) { return InRange(m, row, col); }))
      continue;
    const lxw_error err = WriteCell(ws, formats, row, col, cell, cell_format(cell, cell.format));
    if (err != LXW_NO_ERROR) return err;
  }
  return LXW_NO_ERROR;
}

}  // namespace

TExcelWorkbook::TExcelWorkbook(int32_t sheets) {
  // Zero or a negative count still gives one sheet, because the cell routines index
  // fSheets[fCurrent] without a check.
  const int32_t n = std::max(sheets, 1);
  fSheets.resize(static_cast<size_t>(n));
  for (size_t i = 0; i < fSheets.size(); ++i) fSheets[i].name = NumberedSheetName(i + 1);
}

std::vector<std::u16string> TExcelWorkbook::NamesExcept(size_t skip) const {
  std::vector<std::u16string> names;
  names.reserve(fSheets.size());
  for (size_t i = 0; i < fSheets.size(); ++i)
    if (i != skip) names.push_back(fSheets[i].name);
  return names;
}

// An index one past the end skips no sheet, so the new name is checked against all present ones.
// If another sheet is already called "Sheet3", an unnamed third sheet becomes "Sheet3 (2)". The
// current sheet does not change.
int32_t TExcelWorkbook::AddSheet(std::u16string_view name) {
  const std::u16string wanted = name.empty() ? NumberedSheetName(fSheets.size() + 1) : std::u16string(name);
  TSheet sheet;
  sheet.name = MadeValidSheetName(wanted, NamesExcept(fSheets.size()));
  fSheets.push_back(std::move(sheet));
  return SheetCount();
}

bool TExcelWorkbook::SetCurrentSheet(int32_t sheet) {
  if (sheet < 1 || sheet > SheetCount()) return false;
  fCurrent = static_cast<size_t>(sheet - 1);
  return true;
}

// The sheet's own name is left out of the comparison; otherwise renaming it to the name it has
// would add " (2)".
void TExcelWorkbook::RenameCurrentSheet(std::u16string_view name) {
  fSheets[fCurrent].name = MadeValidSheetName(name, NamesExcept(fCurrent));
}

std::u16string TExcelWorkbook::SheetName(int32_t sheet) const {
  if (sheet < 1 || sheet > SheetCount()) return {};
  return fSheets[static_cast<size_t>(sheet - 1)].name;
}

// A lookup inserts a blank cell where there was none. The pointer stays good while other cells are
// added, since map entries do not move.
TExcelWorkbook::TCell* TExcelWorkbook::Cell(int32_t row, int32_t col) {
  if (!InSheet(row, col)) return nullptr;
  return &fSheets[fCurrent].cells[CellKey(row - 1, col - 1)];
}

// No format given means "keep the cell's own" and passes, as does -1 for none.
bool TExcelWorkbook::FormatOK(std::optional<int32_t> format) const {
  return !format || (*format >= -1 && *format < FormatCount());
}

bool TExcelWorkbook::SetString(int32_t row, int32_t col, std::u16string_view text, std::optional<int32_t> format) {
  // Both checks come before Cell(), so that a refused call leaves neither a blank cell nor a
  // half-changed one.
  if (!FormatOK(format) || !InSheet(row, col)) return false;
  TCell* cell = Cell(row, col);
  cell->kind = TCell::TKind::kString;
  cell->text = U8(CutCellText(text));
  cell->runs.clear();
  if (format) cell->format = *format;
  return true;
}

bool TExcelWorkbook::SetHTMLString(int32_t row, int32_t col, std::u16string_view html, std::optional<int32_t> format) {
  if (!FormatOK(format) || !InSheet(row, col)) return false;
  std::vector<THTMLRun> runs = HTMLCellRuns(html);
  // Cut the whole text to what a cell holds.
  size_t room = kExcelMaxCellText;
  // `room` is what the runs before have left. With runs of 32760 and 20 units, the first leaves 7,
  // the second is cut to 7, and with no room left the runs after it are dropped.
  for (size_t i = 0; i < runs.size(); ++i) {
    runs[i].text = std::u16string(CutCellText(runs[i].text, room));
    room -= runs[i].text.size();
    if (room == 0 || runs[i].text.empty()) {
      runs.resize(runs[i].text.empty() ? i : i + 1);
      break;
    }
  }
  TCell* cell = Cell(row, col);
  if (format) cell->format = *format;
  cell->text.clear();
  // Nothing to show, as with mark-up alone: the cell becomes an empty string, so an earlier value
  // does not survive.
  if (runs.empty()) {
    cell->kind = TCell::TKind::kString;
    cell->runs.clear();
  } else {
    cell->kind = TCell::TKind::kRich;
    cell->runs = std::move(runs);
  }
  return true;
}

bool TExcelWorkbook::SetNumber(int32_t row, int32_t col, double value, std::optional<int32_t> format) {
  // Position and format are checked by SetString on this path.
  if (!std::isfinite(value)) {
    const char16_t* text = std::isnan(value) ? u"NaN" : (value > 0 ? u"Infinity" : u"-Infinity");
    return SetString(row, col, text, format);
  }
  if (!FormatOK(format) || !InSheet(row, col)) return false;
  TCell* cell = Cell(row, col);
  cell->kind = TCell::TKind::kNumber;
  cell->number = value;
  cell->text.clear();
  cell->runs.clear();
  if (format) cell->format = *format;
  return true;
}

// Wrap may be set before the value: it makes a blank cell, and the value written later keeps the
// setting.
bool TExcelWorkbook::SetWordWrap(int32_t row, int32_t col, bool wrap) {
  TCell* cell = Cell(row, col);
  if (!cell) return false;
  cell->wrap = wrap;
  return true;
}

bool TExcelWorkbook::SetCellFormat(int32_t row, int32_t col, int32_t format) {
  if (!FormatOK(format) || !InSheet(row, col)) return false;
  Cell(row, col)->format = format;
  return true;
}

bool TExcelWorkbook::Merge(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t format) {
  if (!InSheet(row1, col1) || !InSheet(row2, col2) || !FormatOK(format)) return false;
  // Corners are put in order and made 0-based: (3, 7, 1, 1) becomes rows 0 to 2 and columns 0 to
  // 6.
  TRange m{std::min(row1, row2) - 1, std::min(col1, col2) - 1, std::max(row1, row2) - 1, std::max(col1, col2) - 1,
           format};
  if (m.row1 == m.row2 && m.col1 == m.col2) return true;
  // Counted in 64 bits, as a whole sheet has 1048576 * 16384 = 17179869184 cells.
  const int64_t cells = int64_t{m.row2 - m.row1 + 1} * (m.col2 - m.col1 + 1);
  if (cells > kExcelMaxMergedCells) return false;
  auto& merges = fSheets[fCurrent].merges;
  // Two ranges overlap when each begins no later than the other ends, in rows and in columns.
  // Against rows 0 to 2, columns 0 to 6, a range of rows 1 to 4, columns 1 to 4 is refused; one
  // that starts at row 3 is not.
  for (const auto& o : merges)
    if (m.row1 <= o.row2 && o.row1 <= m.row2 && m.col1 <= o.col2 && o.col1 <= m.col2) return false;
  merges.push_back(m);
  return true;
}

bool TExcelWorkbook::SetColumnWidth(int32_t col, double chars) {
  if (col < 1 || col > kExcelMaxColumns || !std::isfinite(chars) || chars < 0) return false;
  fSheets[fCurrent].widths[col - 1] = std::min(chars, kExcelMaxColumnWidth);
  return true;
}

// A number is the definition's index in fFormats. Definitions are only ever appended, so numbers
// stored in cells and merges stay valid; the map and the vector must grow together.
int32_t TExcelWorkbook::DefineFormat(const TExcelFormatDef& def) {
  auto it = fFormatNumbers.find(def);
  if (it != fFormatNumbers.end()) return it->second;
  const int32_t n = FormatCount();
  fFormats.push_back(def);
  fFormatNumbers.emplace(def, n);
  return n;
}

// The pointer leads into the vector, so it may be stale after the next DefineFormat.
const TExcelFormatDef* TExcelWorkbook::FormatDefinition(int32_t format) const {
  if (format < 0 || format >= FormatCount()) return nullptr;
  return &fFormats[static_cast<size_t>(format)];
}

TStatus TExcelWorkbook::SaveToFile(const std::string& path) const {
  if (path.empty() || path.back() == '/') return TStatus::Fail("Cannot save the spreadsheet: no file name was given");
  TFileOps& ops = FileOps();
  const std::string temp = TempNameBeside(path);
  // Removes the temporary file before reporting. It is meant for the time after that file has been
  // created here.
  auto fail = [&](const std::string& cause) {
    ops.Unlink(temp);
    return TStatus::Fail("Cannot save " + path + ": " + cause);
  };
  // Made here first, so that a folder that cannot take it fails with the system's reason.
  int fd = ops.Open(temp, O_WRONLY | O_CREAT | O_EXCL, 0644);
  // Does not go through `fail`: when creation is refused because the name exists, that file is not
  // this call's to delete.
  if (fd < 0) return TStatus::Fail("Cannot save " + path + ": " + ErrnoText(errno));
  ops.Close(fd);

  lxw_workbook* book = workbook_new(temp.c_str());
  if (!book) return fail("the spreadsheet library could not start a workbook");
  TFormatCache formats(book, fFormats);
  lxw_error err = LXW_NO_ERROR;
  std::vector<lxw_worksheet*> sheets;
  for (const auto& sheet : fSheets) {
    lxw_worksheet* ws = workbook_add_worksheet(book, U8(sheet.name).c_str());
    if (!ws) {
      err = LXW_ERROR_PARAMETER_VALIDATION;
      break;
    }
    sheets.push_back(ws);
  }
  // After a failed sheet creation `sheets` is shorter than fSheets; the test of `err` keeps the
  // loop from indexing past its end.
  for (size_t i = 0; err == LXW_NO_ERROR && i < fSheets.size(); ++i) err = WriteSheet(sheets[i], formats, fSheets[i]);
  if (err == LXW_NO_ERROR) worksheet_activate(sheets[fCurrent]);
  // Closing writes the file, and frees the workbook whatever happened before.
  const lxw_error closed = workbook_close(book);
  if (err != LXW_NO_ERROR) return fail(lxw_strerror(err));
  if (closed != LXW_NO_ERROR) return fail(lxw_strerror(closed));

  // The library has closed the file by now, so it is opened again just to be synced. The content
  // should be on disk before the rename gives it the final name.
  fd = ops.Open(temp, O_RDONLY, 0);
  if (fd < 0 || ops.Fsync(fd) != 0) {
    // Close and Unlink may change errno, so the cause is kept first.
    const int e = errno;
    if (fd >= 0) ops.Close(fd);
    return fail(ErrnoText(e));
  }
  ops.Close(fd);
  // The temporary file lies in the same folder, so the rename swaps the whole file in one step.
  // ErrnoText is evaluated before `fail` unlinks.
  if (ops.Rename(temp, path) != 0) return fail(ErrnoText(errno));
  return {};
}

}  // namespace corvane
