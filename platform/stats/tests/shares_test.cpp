/*
 * Checks the small helpers that turn counts into displayed shares, file counts and key-word
 * scores. The cases centre on the edges: totals that are zero, negative or NaN, halves when
 * rounding, and values below zero. In each of the cases with an unusable total the answer must be
 * 0, not an infinity or NaN.
 */
#include "platform/stats/shares.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

TEST(AsPercentOrPPMOfTotal, FollowsTheDisplayMode) {
  EXPECT_DOUBLE_EQ(AsPercentOrPPMOfTotal(5, 200, 2), 2.5);      // per cent
  EXPECT_DOUBLE_EQ(AsPercentOrPPMOfTotal(5, 200, 0), 2.5);      // default: per cent
  EXPECT_DOUBLE_EQ(AsPercentOrPPMOfTotal(5, 200, 3), 25.0);     // per thousand
  EXPECT_DOUBLE_EQ(AsPercentOrPPMOfTotal(5, 200, 4), 25000.0);  // per million
  EXPECT_EQ(AsPercentOrPPMOfTotal(5, 0, 2), 0);
  EXPECT_EQ(AsPercentOrPPMOfTotal(5, -10, 4), 0);
  // A NaN total is false in a test such as total <= 0, so it needs a case of its own.
  EXPECT_EQ(AsPercentOrPPMOfTotal(5, std::nan(""), 2), 0);
}

TEST(IntegerAsPercent, RoundsOnlyWhenAsked) {
  EXPECT_NEAR(IntegerAsPercent(false, 1, 3), 100.0 / 3, 1e-12);
  EXPECT_EQ(IntegerAsPercent(true, 1, 3), 33);
  EXPECT_EQ(IntegerAsPercent(true, 1, 8), 13);  // 12.5: halves away from 0
  EXPECT_EQ(IntegerAsPercent(false, 7, 7), 100);
  EXPECT_EQ(IntegerAsPercent(false, 7, 0), 0);
  EXPECT_EQ(IntegerAsPercent(true, 7, -2), 0);
}

TEST(NFilesCorrected, OneTextListsShowOneText) {
  EXPECT_EQ(NFilesCorrected(0, true), 1);
  EXPECT_EQ(NFilesCorrected(1, true), 1);
  EXPECT_EQ(NFilesCorrected(5, false), 5);
  EXPECT_EQ(NFilesCorrected(0, false), 0);
  EXPECT_EQ(NFilesCorrected(-2, false), 0);
}

TEST(FloatCorrectedIfBelowZero, ClampsAndSignsNegativeKeyWords) {
  // A value below 0 or NaN becomes 0 before the sign is applied: −3 marked negative gives 0, not
  // 3, while 12.5 marked negative gives −12.5.
  struct TCase {
    float value;
    bool negative;
    float expected;
  };
  for (const TCase& c : {TCase{12.5f, false, 12.5f}, TCase{12.5f, true, -12.5f}, TCase{-3.0f, false, 0.0f},
                         TCase{-3.0f, true, 0.0f}, TCase{0.0f, false, 0.0f}, TCase{std::nanf(""), false, 0.0f}})
    EXPECT_EQ(FloatCorrectedIfBelowZero(c.value, c.negative), c.expected) << c.value << " " << c.negative;
}

}  // namespace
}  // namespace corvane
