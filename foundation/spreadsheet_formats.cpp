// Spreadsheet number formats of list columns.
#include "foundation/spreadsheet_formats.h"

#include <algorithm>

#include "platform/excel/excelfile.h"
#include "platform/settings/displaycalls.h"

namespace corvane {

namespace {

// Word-handling colours of a style: 0 text, 2 background.
constexpr int32_t kTextColour = 0;
constexpr int32_t kBackgroundColour = 2;

}  // namespace

bool IsOKColour(int32_t colour) { return IsRGBColour(colour); }

// Two decimals give "#,##0.00"; zero or fewer drop the point, and larger counts are capped at
// kExcelMaxDecimals.
std::string ExcelNumberPattern(int32_t decimals) {
  if (decimals <= 0) return "#,##0";
  return "#,##0." + std::string(static_cast<size_t>(std::min(decimals, kExcelMaxDecimals)), '0');
}

// Kinds 0, 4 and 6 align left; any other value, known or not, aligns right.
int32_t ExcelAlignmentCode(int32_t value_kind) {
  return (value_kind == 0 || value_kind == 4 || value_kind == 6) ? kExcelAlignLeft : kExcelAlignRight;
}

// Each colour is settled on its own: a heading with a valid text colour but no valid background
// takes only the background from the style.
int32_t ExcelFormatForColumn(const TExcelColumnHeading& heading, int32_t style) {
  const bool default_fill = !IsOKColour(heading.background_colour);
  const int32_t fill =
      default_fill ? GetWordHandling4Colour(style, 0, kBackgroundColour) : heading.background_colour;
  const int32_t text =
      IsOKColour(heading.text_colour) ? heading.text_colour : GetWordHandling4Colour(style, 0, kTextColour);
  // The flag tells whether the fill came from the style.
  return DefinedFormatNum0Based(0, ExcelNumberPattern(heading.decimals), ExcelAlignmentCode(heading.value_kind),
                                default_fill ? 1 : 0, 0, -1, kExcelNoColour, fill, text, 1);
}

// Passes the same arguments as a right-aligned column with two decimals and no valid colours of
// its own.
int32_t DefaultExcelNumberFormat(int32_t style) {
  return DefinedFormatNum0Based(0, "#,##0.00", kExcelAlignRight, 1, 0, -1, kExcelNoColour,
                                GetWordHandling4Colour(style, 0, kBackgroundColour),
                                GetWordHandling4Colour(style, 0, kTextColour), 1);
}

}  // namespace corvane
