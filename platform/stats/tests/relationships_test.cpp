/*
 * Checks the statistics of RelationshipComputation on one table of counts worked by hand, then its
 * answers for unknown statistic numbers and an empty table. The statistic is chosen by number, so
 * the order of the expected values must follow that numbering. RelationshipAsString is held to the
 * same range of numbers.
 */
#include "platform/stats/relationships.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace corvane {
namespace {

TEST(RelationshipComputation, NumbersSelectTheElevenStatistics) {
  // k = 10, N1 = 20, N2 = 40, T = 1000, worked by hand; a span of 5 words each side.
  const int32_t span = 5 | (5 << 16);
  // The expected joint count is 20 × 40 / 1000 = 0.8, so z and t both start from 10 − 0.8 = 9.2.
  // MI is log2(10 / 0.8); no value here takes the span into account.
  const double expected[kRelationshipStatsCount] = {
      20.0 / 60,                          // Dice
      std::log2(12.5),                    // MI
      std::log2(1250.0),                  // MI3
      9.2 / std::sqrt(0.8),               // z
      39.90898,                           // log likelihood
      9.2 / std::sqrt(10.0),              // t
      std::log2((10.0 / 20) / (30.0 / 980)),  // log ratio
      0.5, 0.25,                          // conditional probabilities
      0.5 - 30.0 / 980, 0.25 - 10.0 / 960  // delta P, each way
  };
  for (int s = 0; s < kRelationshipStatsCount; ++s)
    EXPECT_NEAR(RelationshipComputation(s, 10, 20, 40, 1000, span), expected[s], 1e-4) << s;
  EXPECT_EQ(RelationshipComputation(-1, 10, 20, 40, 1000, span), 0);
  EXPECT_EQ(RelationshipComputation(11, 10, 20, 40, 1000, span), 0);
  EXPECT_EQ(RelationshipComputation(kRelMutualInformation, 10, 20, 40, 1000, 0),
            RelationshipComputation(kRelMutualInformation, 10, 20, 40, 1000, span));
}

TEST(RelationshipComputation, EmptyTableGivesZeroForEveryStatistic) {
  // With all counts 0 the ratios would be 0 / 0; a NaN would fail this comparison, since it equals
  // nothing.
  for (int s = 0; s < kRelationshipStatsCount; ++s) EXPECT_EQ(RelationshipComputation(s, 0, 0, 0, 0, 0), 0) << s;
}

TEST(RelationshipAsString, NamesEachStatisticOnce) {
  std::set<std::u16string> names;
  for (int s = 0; s < kRelationshipStatsCount; ++s) {
    EXPECT_FALSE(RelationshipAsString(s).empty()) << s;
    names.insert(RelationshipAsString(s));
  }
  // A set drops repeats, so its size falls short if two statistics share a name.
  EXPECT_EQ(names.size(), static_cast<size_t>(kRelationshipStatsCount));
  EXPECT_EQ(RelationshipAsString(kRelLogLikelihood), u"log likelihood");
  EXPECT_TRUE(RelationshipAsString(-1).empty());
  EXPECT_TRUE(RelationshipAsString(kRelationshipStatsCount).empty());
}

}  // namespace
}  // namespace corvane
