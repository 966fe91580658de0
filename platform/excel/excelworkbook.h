// A workbook collected in memory (sheets, cells, formats, merged ranges, column widths) and
// written as one .xlsx file when it is saved. Rows and columns are counted from 1.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/excelformat.h"
#include "platform/excel/excelhtml.h"
#include "platform/runtime/result.h"

namespace corvane {

inline constexpr int32_t kExcelMaxRows = 1048576;
inline constexpr int32_t kExcelMaxColumns = 16384;
inline constexpr size_t kExcelMaxCellText = 32767;  // UTF-16 units; longer texts are cut
inline constexpr double kExcelMaxColumnWidth = 255;  // characters
inline constexpr int64_t kExcelMaxMergedCells = 1000000;

class TExcelWorkbook {
public:
  // A workbook of `sheets` empty sheets named "Sheet1", "Sheet2" ... (at least one).
  explicit TExcelWorkbook(int32_t sheets = 1);

  int32_t SheetCount() const { return static_cast<int32_t>(fSheets.size()); }
  // Adds a sheet at the end and answers its number; its name is made valid and unique
  // (MadeValidSheetName), an empty one becomes "SheetN".
  int32_t AddSheet(std::u16string_view name = {});
  // The sheet that cells are written to, and the one a reader opens first.
  int32_t CurrentSheet() const { return fCurrent + 1; }
  bool SetCurrentSheet(int32_t sheet);
  // Renames the current sheet (made valid and unique among the others).
  void RenameCurrentSheet(std::u16string_view name);
  std::u16string SheetName(int32_t sheet) const;

  // Cell writers on the current sheet; false for a cell outside the sheet or an undefined
  // format. A value keeps the cell's format and word wrap unless a format is given (-1: none).
  bool SetString(int32_t row, int32_t col, std::u16string_view text, std::optional<int32_t> format = {});
  // Text with mark-up: a rich-text cell when the runs differ in look, else a plain one.
  bool SetHTMLString(int32_t row, int32_t col, std::u16string_view html, std::optional<int32_t> format = {});
  // Non-finite numbers, which a spreadsheet cannot hold, are written as text.
  bool SetNumber(int32_t row, int32_t col, double value, std::optional<int32_t> format = {});
  bool SetWordWrap(int32_t row, int32_t col, bool wrap);
  bool SetCellFormat(int32_t row, int32_t col, int32_t format);
  // Merges the range (corners in any order); format -1 takes the first cell's. A single cell
  // is left as it is; a range that overlaps one merged before, or holds more than
  // kExcelMaxMergedCells cells, is refused.
  bool Merge(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t format = -1);
  bool SetColumnWidth(int32_t col, double chars);

  // The number of the format (0-based); defining the same format again gives the same number.
  int32_t DefineFormat(const TExcelFormatDef& def);
  int32_t FormatCount() const { return static_cast<int32_t>(fFormats.size()); }
  const TExcelFormatDef* FormatDefinition(int32_t format) const;

  // Writes the workbook to a temporary file beside `path`, then renames it over `path`; on
  // failure the old file stays as it was and the message names the file and the cause.
  TStatus SaveToFile(const std::string& path) const;

  struct TRange {
    int32_t row1, col1, row2, col2;  // 0-based, inclusive
    int32_t format;
  };
  struct TCell {
    enum class TKind : uint8_t { kBlank, kNumber, kString, kRich };
    TKind kind = TKind::kBlank;
    bool wrap = false;
    int32_t format = -1;
    double number = 0;
    std::string text;             // UTF-8, kString
    std::vector<THTMLRun> runs;   // kRich
  };
  struct TSheet {
    std::u16string name;
    std::map<uint64_t, TCell> cells;  // by CellKey: row-major order
    std::map<int32_t, double> widths;  // 0-based column
    std::vector<TRange> merges;
  };

private:
  std::vector<std::u16string> NamesExcept(size_t skip) const;
  TCell* Cell(int32_t row, int32_t col);  // created on first use; nullptr outside the sheet
  bool FormatOK(std::optional<int32_t> format) const;

  std::vector<TSheet> fSheets;
  size_t fCurrent = 0;
  std::vector<TExcelFormatDef> fFormats;
  std::map<TExcelFormatDef, int32_t> fFormatNumbers;
};

}  // namespace corvane
