// The spreadsheet library: one workbook at a time, sheets, rows and columns counted from 1,
// written as an .xlsx file by SaveAnExcelFile. Routines answer false (or 0 / -1) when no
// workbook is open or an argument is out of range; ExcelLastError tells why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/excel/excelformat.h"

namespace corvane {

inline constexpr int32_t kExcelMaxStartSheets = 4096;

// Starts a new workbook of `sheets` sheets (1 to kExcelMaxStartSheets); one still open is
// closed without being written.
bool StartAnExcelFile(int32_t sheets = 1);
// Whether a workbook is open.
bool ExcelFileAssigned();
// Forgets the open workbook without writing it.
void CloseAnExcelFile();
// Writes the open workbook to `filename` atomically: a failure leaves an old file as it was.
// The workbook stays open.
bool SaveAnExcelFile(const std::string& filename);

// Adds a sheet at the end, named `name` made valid and unique ("SheetN" when empty); answers
// its number, 0 when no workbook is open. The active sheet stays the same.
int32_t AddASheet(std::u16string_view name = {});
int32_t ExcelSheetCount();
// The sheet that the cell routines write to, and the one shown when the file is opened.
bool SetAnActiveSheet(int32_t sheet);
// Renames the active sheet, the name made valid and unique among the other sheets.
bool SetAnActiveSheetname(std::u16string_view name);
// The name of a sheet ("" when there is none).
std::u16string ExcelSheetName(int32_t sheet);

// Cells of the active sheet. A value keeps the cell's format and word wrap; the ...WithFormat
// forms set the format too (-1: none). Texts longer than a cell holds are cut.
bool SetACellString(int32_t row, int32_t col, std::u16string_view text);
bool SetACellStringWithFormat(int32_t row, int32_t col, std::u16string_view text, int32_t format);
// Text with <b>, <i>, <u>, <s>, <font color="#RRGGBB"> and <br> mark-up: rich text.
bool SetACellHTMLString(int32_t row, int32_t col, std::u16string_view html);
bool SetACellHTMLStringWithFormat(int32_t row, int32_t col, std::u16string_view html, int32_t format);
bool SetACellInt(int32_t row, int32_t col, int64_t value);
bool SetACellIntWithFormat(int32_t row, int32_t col, int64_t value, int32_t format);
bool SetACellDouble(int32_t row, int32_t col, double value);
bool SetACellDoubleWithFormat(int32_t row, int32_t col, double value, int32_t format);
bool SetACellWordWrap(int32_t row, int32_t col, bool wrap = true);
bool FormatACellDefinedFormatNum(int32_t row, int32_t col, int32_t format);
// Merges a range of the active sheet; format -1 keeps the first cell's.
bool MergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t format = -1);
bool SetAColumnWidthInChars(int32_t col, double chars);

// Defines a format of the open workbook and answers its number (from 0), -1 when no workbook
// is open or the pattern is longer than a spreadsheet takes (255 characters). Defining the
// same format again gives the same number. Arguments: font style bits (kExcelFont...), number
// pattern, alignment code (kExcelAlign...), whether the fill colour is only the style's
// default (then no fill is painted), bold (0 or 1), font height in twentieths of a point (-1:
// the default), border colour (kExcelNoColour: no border), fill colour, font colour, fill
// pattern (1 solid). Colours are 0xRRGGBB.
int32_t DefinedFormatNum0Based(int32_t font_style, std::string_view pattern, int32_t alignment,
                               int32_t default_colour, int32_t bold, int32_t font_height,
                               int32_t border_colour, int32_t fill_colour, int32_t font_colour,
                               int32_t fill_pattern);
// A defined format of the open workbook, for inspection.
std::optional<TExcelFormatDef> ExcelFormatDefinition(int32_t format);

// Why the last routine that failed did so.
std::string ExcelLastError();

}  // namespace corvane
