/*
 * Checks that TShuffledNumbers holds a permutation of 0 to n − 1, that a seed fixes the order, and
 * that the orders come up evenly. IsPermutation serves the tests of content, before and after a
 * reshuffle.
 */
#include "platform/stats/shufflednumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

namespace corvane {
namespace {

bool IsPermutation(const std::vector<int32_t>& v) {
  std::vector<int32_t> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> identity(v.size());
  std::iota(identity.begin(), identity.end(), 0);
  // Comparing the sorted copy with 0, 1, 2 and so on finds a missing, repeated or out-of-range
  // number in one step.
  return sorted == identity;
}

TEST(TShuffledNumbers, HoldsEachNumberOnce) {
  for (int32_t n : {0, 1, 2, 7, 1000}) {
    TShuffledNumbers s(n, 42);
    EXPECT_EQ(s.Count(), n);
    EXPECT_TRUE(IsPermutation(s.Numbers())) << n;
    s.Reshuffle();
    EXPECT_TRUE(IsPermutation(s.Numbers())) << n;
  }
  EXPECT_EQ(TShuffledNumbers(-5, 1).Count(), 0);
  EXPECT_TRUE(IsPermutation(TShuffledNumbers(50).Numbers()));
}

TEST(TShuffledNumbers, SameSeedSameOrder) {
  const TShuffledNumbers a(200, 7), b(200, 7), c(200, 8);
  EXPECT_EQ(a.Numbers(), b.Numbers());
  EXPECT_NE(a.Numbers(), c.Numbers());
  std::vector<int32_t> identity(200);
  std::iota(identity.begin(), identity.end(), 0);
  // A shuffle that did nothing would pass the same-seed check, so the order must also differ from
  // the plain one.
  EXPECT_NE(a.Numbers(), identity);
  EXPECT_EQ(a.Get(3), a.Numbers()[3]);
}

TEST(TShuffledNumbers, PermutationsOfThreeComeEquallyOften) {
  // 6,000 fixed seeds: each of the six orders expected 1,000 times (σ about 29); a biased shuffle
  // (swapping with any place instead of an earlier one) puts orders near 889 and 1,111.
  std::map<std::vector<int32_t>, int> seen;
  for (uint64_t seed = 1; seed <= 6000; ++seed) ++seen[TShuffledNumbers(3, seed).Numbers()];
  EXPECT_EQ(seen.size(), 6u);
  // The tolerance of 90 is about 3σ, yet less than the 111 by which a biased shuffle is off. The
  // seeds are fixed, so the outcome does not vary between runs.
  for (const auto& [order, times] : seen) EXPECT_NEAR(times, 1000, 90) << testing::PrintToString(order);
}

}  // namespace
}  // namespace corvane
