#include "platform/excel/excelutils.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ComputedExcelColAndsheet, RowsPastAFullSheetMoveToTheNextSheet) {
  struct TCase {
    TColRowAndSheet in, out;
  };
  const TCase cases[] = {
      {{3, 10, 0}, {3, 10, 0}},
      {{3, 1048575, 0}, {3, 1048575, 0}},
      {{3, 1048576, 0}, {3, 0, 1}},
      {{0, 1048576 * 2 + 5, 1}, {0, 5, 3}},
      {{-1, -4, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputedExcelColAndsheet(c.in), c.out) << c.in.row;
}

TEST(AColumnWidthInChars, InvertsTheSpreadsheetsWidthInPixels) {
  // A width of w characters (w >= 1) shows as 7w + 5 pixels, below 1 as 12w.
  for (double w : {1.0, 2.0, 8.43, 20.0, 100.0})
    EXPECT_NEAR(AColumnWidthInChars(static_cast<int32_t>(w * 7 + 5 + 0.5)), w, 0.1) << w;
  EXPECT_DOUBLE_EQ(AColumnWidthInChars(6), 0.5);
  EXPECT_DOUBLE_EQ(AColumnWidthInChars(0), 0);
  // 144 pixels at 192 pixels per inch are 72 at 96.
  EXPECT_DOUBLE_EQ(AColumnWidthInChars(144, 192), AColumnWidthInChars(72));
}

}  // namespace
}  // namespace corvane
