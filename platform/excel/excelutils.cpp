// Cell positions and column widths.
#include "platform/excel/excelutils.h"

#include <algorithm>

#include "platform/excel/excelworkbook.h"

namespace corvane {

TColRowAndSheet ComputedExcelColAndsheet(TColRowAndSheet cell) {
  cell.col = std::max(cell.col, 0);
  cell.row = std::max(cell.row, 0);
  cell.sheet = std::max(cell.sheet, 0);
  cell.sheet += cell.row / kExcelMaxRows;
  cell.row %= kExcelMaxRows;
  return cell;
}

double AColumnWidthInChars(int32_t pixels, int32_t pixels_per_inch) {
  if (pixels <= 0) return 0;
  const double px = pixels_per_inch > 0 ? pixels * 96.0 / pixels_per_inch : pixels;
  // The inverse of the spreadsheet's width to pixels: chars * 7 + 5, or chars * 12 below one.
  return px <= 12 ? px / 12.0 : (px - 5.0) / 7.0;
}

}  // namespace corvane
