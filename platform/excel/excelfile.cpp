// The one open workbook of the process.
#include "platform/excel/excelfile.h"

#include <memory>
#include <mutex>

#include "platform/excel/excelworkbook.h"

namespace corvane {

namespace {

// The longest number pattern a format may have, the limit of the spreadsheet format itself.
inline constexpr size_t kMaxPattern = 255;

// Guards both the workbook and the error text. It is not recursive, so code that runs inside
// WithBook must not call the public routines of this unit.
std::mutex gMutex;
std::unique_ptr<TExcelWorkbook> gBook;
// Set on failure and not cleared by a later success, so it means something only right after a
// routine has failed.
std::string gLastError;

// Runs `f` on the open workbook under the lock; without one, `fallback` with a message.
template <class F, class R>
R WithBook(F&& f, R fallback) {
  // The lock is held until f has returned, so no other thread can close or replace the workbook in
  // the middle of a call.
  std::lock_guard lock(gMutex);
  if (!gBook) {
    gLastError = "No spreadsheet is open";
    return fallback;
  }
  return f(*gBook);
}

// Passes the workbook's answer through and words the error on the way. The workbook answers only
// yes or no, so the message names both possible causes.
bool CellResult(bool ok, int32_t row, int32_t col) {
  if (!ok)
    gLastError = "Cannot write spreadsheet cell (" + std::to_string(row) + ", " + std::to_string(col) +
                 "): the cell is outside the sheet or its format is not defined";
  return ok;
}

}  // namespace

bool StartAnExcelFile(int32_t sheets) {
  std::lock_guard lock(gMutex);
  // A refused count leaves a workbook that is already open untouched.
  if (sheets < 1 || sheets > kExcelMaxStartSheets) {
    gLastError = "Cannot start a spreadsheet of " + std::to_string(sheets) + " sheets";
    return false;
  }
  // The new workbook is complete before the assignment destroys the old one, so an exception while
  // building it also leaves the old one open.
  gBook = std::make_unique<TExcelWorkbook>(sheets);
  return true;
}

bool ExcelFileAssigned() {
  std::lock_guard lock(gMutex);
  return gBook != nullptr;
}

void CloseAnExcelFile() {
  std::lock_guard lock(gMutex);
  gBook.reset();
}

bool SaveAnExcelFile(const std::string& filename) {
  return WithBook(
      [&](TExcelWorkbook& b) {
        const TStatus s = b.SaveToFile(filename);
        // The status carries the reason for the failure; it is copied before the status goes out
        // of scope.
        if (!s) gLastError = s.Message();
        return s.Ok();
      },
      false);
}

int32_t AddASheet(std::u16string_view name) {
  return WithBook([&](TExcelWorkbook& b) { return b.AddSheet(name); }, 0);
}

// Takes the lock directly instead of using WithBook, so asking without a workbook gives 0 and
// leaves the last error as it was.
int32_t ExcelSheetCount() {
  std::lock_guard lock(gMutex);
  return gBook ? gBook->SheetCount() : 0;
}

bool SetAnActiveSheet(int32_t sheet) {
  return WithBook(
      [&](TExcelWorkbook& b) {
        if (b.SetCurrentSheet(sheet)) return true;
        gLastError = "The spreadsheet has no sheet " + std::to_string(sheet);
        return false;
      },
      false);
}

bool SetAnActiveSheetname(std::u16string_view name) {
  // The renaming reports no result here, so the answer is true whenever a workbook is open.
  return WithBook([&](TExcelWorkbook& b) { b.RenameCurrentSheet(name); return true; }, false);
}

std::u16string ExcelSheetName(int32_t sheet) {
  std::lock_guard lock(gMutex);
  return gBook ? gBook->SheetName(sheet) : std::u16string();
}

bool SetACellString(int32_t row, int32_t col, std::u16string_view text) {
  // The cell writers below share this form: the workbook does the work, CellResult words a
  // failure, and WithBook deals with a missing workbook.
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetString(row, col, text), row, col); }, false);
}

bool SetACellStringWithFormat(int32_t row, int32_t col, std::u16string_view text, int32_t format) {
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetString(row, col, text, format), row, col); },
                  false);
}

bool SetACellHTMLString(int32_t row, int32_t col, std::u16string_view html) {
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetHTMLString(row, col, html), row, col); }, false);
}

bool SetACellHTMLStringWithFormat(int32_t row, int32_t col, std::u16string_view html, int32_t format) {
  return WithBook(
      [&](TExcelWorkbook& b) { return CellResult(b.SetHTMLString(row, col, html, format), row, col); }, false);
}

bool SetACellInt(int32_t row, int32_t col, int64_t value) {
  // Numbers are stored as doubles, which hold whole numbers exactly up to 2^53. Beyond that they
  // are rounded: 9007199254740993 becomes 9007199254740992.
  return WithBook(
      [&](TExcelWorkbook& b) { return CellResult(b.SetNumber(row, col, static_cast<double>(value)), row, col); },
      false);
}

bool SetACellIntWithFormat(int32_t row, int32_t col, int64_t value, int32_t format) {
  return WithBook(
      [&](TExcelWorkbook& b) {
        return CellResult(b.SetNumber(row, col, static_cast<double>(value), format), row, col);
      },
      false);
}

bool SetACellDouble(int32_t row, int32_t col, double value) {
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetNumber(row, col, value), row, col); }, false);
}

bool SetACellDoubleWithFormat(int32_t row, int32_t col, double value, int32_t format) {
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetNumber(row, col, value, format), row, col); },
                  false);
}

bool SetACellWordWrap(int32_t row, int32_t col, bool wrap) {
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetWordWrap(row, col, wrap), row, col); }, false);
}

bool FormatACellDefinedFormatNum(int32_t row, int32_t col, int32_t format) {
  return WithBook([&](TExcelWorkbook& b) { return CellResult(b.SetCellFormat(row, col, format), row, col); },
                  false);
}

bool MergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t format) {
  return WithBook(
      [&](TExcelWorkbook& b) {
        // The workbook gives one yes or no for the whole range, so the message lists the possible
        // causes together.
        if (b.Merge(row1, col1, row2, col2, format)) return true;
        gLastError = "Cannot merge spreadsheet cells (" + std::to_string(row1) + ", " + std::to_string(col1) +
                     ") to (" + std::to_string(row2) + ", " + std::to_string(col2) +
                     "): the range is outside the sheet, too large or overlaps a merged range";
        return false;
      },
      false);
}

bool SetAColumnWidthInChars(int32_t col, double chars) {
  return WithBook(
      [&](TExcelWorkbook& b) {
        if (b.SetColumnWidth(col, chars)) return true;
        gLastError = "Cannot set the width of spreadsheet column " + std::to_string(col);
        return false;
      },
      false);
}

int32_t DefinedFormatNum0Based(int32_t font_style, std::string_view pattern, int32_t alignment,
                               int32_t default_colour, int32_t bold, int32_t font_height,
                               int32_t border_colour, int32_t fill_colour, int32_t font_colour,
                               int32_t fill_pattern) {
  // The fallback is -1 and not 0, because 0 is the number of the first format.
  return WithBook(
      [&](TExcelWorkbook& b) {
        // Tested before the definition is built, so a pattern that is too long adds no format; a
        // length of 255 still passes and 256 does not.
        if (pattern.size() > kMaxPattern) {
          gLastError = "A spreadsheet number format may not be longer than 255 characters";
          return -1;
        }
        TExcelFormatDef d;
        d.font_style = font_style;
        d.pattern = std::string(pattern);
        d.alignment = alignment;
        // The flags arrive as integers, and any value but 0 counts as true.
        d.default_colour = default_colour != 0;
        d.bold = bold != 0;
        d.font_height = font_height;
        d.border_colour = border_colour;
        d.fill_colour = fill_colour;
        d.font_colour = font_colour;
        d.fill_pattern = fill_pattern;
        return b.DefineFormat(d);
      },
      -1);
}

std::optional<TExcelFormatDef> ExcelFormatDefinition(int32_t format) {
  std::lock_guard lock(gMutex);
  if (!gBook) return std::nullopt;
  const TExcelFormatDef* d = gBook->FormatDefinition(format);
  // Answers a copy made under the lock: a pointer into the workbook could dangle as soon as
  // another thread closed it.
  return d ? std::optional<TExcelFormatDef>(*d) : std::nullopt;
}

std::string ExcelLastError() {
  std::lock_guard lock(gMutex);
  return gLastError;
}

}  // namespace corvane
