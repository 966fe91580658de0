/*
 * Checks MeanAndStdDev against values worked by hand, and MergedTextStats against a summary taken
 * from the raw items. TripletOf supplies that reference: the merge of two summaries must match the
 * summary of the two item sets put end to end. Throughout, the deviation divides by n − 1, and a
 * set of fewer than two items has deviation 0.
 */
#include "platform/stats/meanandstddev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvane {
namespace {

TEST(MeanAndStdDev, GivesMeanAndSampleDeviation) {
  const std::vector<double> v = {2, 4, 4, 4, 5, 5, 7, 9};  // Σ(x − 5)² = 32
  const TMeanAndSD r = MeanAndStdDev(v);
  EXPECT_DOUBLE_EQ(r.mean, 5);
  EXPECT_NEAR(r.std_dev, std::sqrt(32.0 / 7), 1e-12);
  const std::vector<float> f = {1.5f, 2.5f};
  EXPECT_NEAR(MeanAndStdDev(f).mean, 2.0, 1e-7);
  EXPECT_NEAR(MeanAndStdDev(f).std_dev, std::sqrt(0.5), 1e-7);
  EXPECT_EQ(MeanAndStdDev(std::vector<double>{}).mean, 0);
  EXPECT_EQ(MeanAndStdDev(std::vector<double>{}).std_dev, 0);
  EXPECT_EQ(MeanAndStdDev(std::vector<double>{3.5}).mean, 3.5);
  EXPECT_EQ(MeanAndStdDev(std::vector<double>{3.5}).std_dev, 0);
}

TEST(MeanAndStdDev, KeepsPrecisionFarFromZero) {
  // Squares near 1e18 are 128 apart as doubles, so subtracting sums of squares would lose a
  // deviation of 1; deviations taken from the mean keep it.
  const std::vector<double> v = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  EXPECT_NEAR(MeanAndStdDev(v).std_dev, 1.0, 1e-9);
}

// Summary of a set written out from its items, to compare a merge with.
TTextStatsTriplet TripletOf(const std::vector<double>& items) {
  double sum = 0;
  for (double x : items) sum += x;
  const double m = items.empty() ? 0 : sum / static_cast<double>(items.size());
  double ss = 0;
  for (double x : items) ss += (x - m) * (x - m);
  // {2, 4, 4, 4} has mean 3.5 and squares summing to 3, so the deviation is √(3 / 3) = 1.
  const double sd = items.size() < 2 ? 0 : std::sqrt(ss / static_cast<double>(items.size() - 1));
  return {static_cast<int32_t>(items.size()), static_cast<float>(m), static_cast<float>(sd)};
}

TEST(MergedTextStats, EqualsTheSummaryOfBothSetsTogether) {
  // Pair 0 splits the eight numbers of the first test; the others cover single items, an empty set
  // on either side and unequal sizes. For pair 0 the squares within the halves, 3 and 11, plus 18
  // for the distance between their means give the 32 of the whole.
  const std::vector<std::vector<double>> firsts = {{2, 4, 4, 4}, {10}, {}, {1, 1, 1}, {3, 8}};
  const std::vector<std::vector<double>> seconds = {{5, 5, 7, 9}, {20}, {6, 8}, {}, {11, 2, 7, 30, 1}};
  for (size_t i = 0; i < firsts.size(); ++i) {
    std::vector<double> all = firsts[i];
    all.insert(all.end(), seconds[i].begin(), seconds[i].end());
    const TTextStatsTriplet whole = TripletOf(all);
    const TTextStatsTriplet merged = MergedTextStats(TripletOf(firsts[i]), TripletOf(seconds[i]));
    EXPECT_EQ(merged.count, whole.count) << i;
    EXPECT_NEAR(merged.mean, whole.mean, 1e-5) << i;
    EXPECT_NEAR(merged.std_dev, whole.std_dev, 1e-5) << i;
  }
}

TEST(MergedTextStats, DegenerateCountsGiveDefinedValues) {
  const TTextStatsTriplet none = MergedTextStats({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.mean, 0);
  EXPECT_EQ(none.std_dev, 0);
  // A set with a count below 0 is left out, its mean and deviation with it.
  const TTextStatsTriplet one = MergedTextStats({-4, 99, 99}, {3, 2, 1});
  EXPECT_EQ(one.count, 3);
  EXPECT_FLOAT_EQ(one.mean, 2);
  EXPECT_FLOAT_EQ(one.std_dev, 1);
  // Counts past the Int32 range stop at its top; mean and deviation stay finite.
  const int32_t big = std::numeric_limits<int32_t>::max();
  const TTextStatsTriplet huge = MergedTextStats({big, 1, 0}, {big, 3, 0});
  EXPECT_EQ(huge.count, big);
  EXPECT_FLOAT_EQ(huge.mean, 2);
  // Half the items are 1 and half are 3, each 1 away from the mean; with this many items n − 1
  // hardly differs from n.
  EXPECT_NEAR(huge.std_dev, 1, 1e-6);
}

}  // namespace
}  // namespace corvane
