// The spreadsheet number format that a list column gets when a list is written to a workbook.
#pragma once

#include <cstdint>
#include <string>

#include "platform/excel/excelformat.h"

namespace corvane {

// What a column's format depends on: the heading's own colours (0xRRGGBB, kExcelNoColour when
// it has none), the kind of its values (0 text, 1 number, 2 plot positions, 3 date, 4 time line,
// 6 concordance line) and its decimals.
struct TExcelColumnHeading {
  int32_t background_colour = kExcelNoColour;
  int32_t text_colour = kExcelNoColour;
  int32_t value_kind = 0;
  int32_t decimals = 0;
};

// Decimals beyond what a spreadsheet shows are cut to this.
inline constexpr int32_t kExcelMaxDecimals = 30;

// Whether a colour of a heading can be used as it stands: a plain 0xRRGGBB colour.
bool IsOKColour(int32_t colour);

// "#,##0." and one "0" per decimal, or "#,##0" for none.
std::string ExcelNumberPattern(int32_t decimals);

// Text, time-line and concordance columns are left-aligned (1), the others right-aligned (2).
int32_t ExcelAlignmentCode(int32_t value_kind);

// Defines in the open workbook the format of the column that the heading describes, in the
// colours of `style` where the heading has none of its own; answers its number (-1 when no
// workbook is open).
int32_t ExcelFormatForColumn(const TExcelColumnHeading& heading, int32_t style);

// The number of the default two-decimal format of the open workbook in `style`'s colours.
int32_t DefaultExcelNumberFormat(int32_t style);

}  // namespace corvane
