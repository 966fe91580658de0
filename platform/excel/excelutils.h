// Cell positions that run on over several sheets, and column widths from pixels.
#pragma once

#include <cstdint>

namespace corvane {

// A cell: column, row and sheet, all counted from 0 (the cell routines count from 1).
struct TColRowAndSheet {
  int32_t col = 0;
  int32_t row = 0;
  int32_t sheet = 0;
  bool operator==(const TColRowAndSheet&) const = default;
};

// The cell moved on to a further sheet when its row lies past the end of a sheet: each
// full sheet of rows adds 1 to the sheet. A negative row or column counts as 0.
TColRowAndSheet ComputedExcelColAndsheet(TColRowAndSheet cell);

// A column width in characters of the default font for a width in pixels on a screen of
// `pixels_per_inch` (the spreadsheet's own measure: 7 pixels a character and 5 of padding
// at 96 pixels per inch).
double AColumnWidthInChars(int32_t pixels, int32_t pixels_per_inch = 96);

}  // namespace corvane
