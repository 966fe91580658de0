// Ranges run side by side and the sort in ranges.
#include "platform/runtime/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <random>
#include <stdexcept>

namespace corvane {
namespace {

TEST(ForRanges, EveryIndexIsWorkedOnceInConsecutiveRanges) {
  // Two ranges of at least 4 need 8 indexes, so 7 must stay in one range while 8 may be split. The
  // cases also cover no work at all and a least size of 0.
  const struct {
    size_t n, least;
  } cases[] = {{0, 4}, {1, 4}, {7, 4}, {8, 4}, {100, 1}, {100, 0}, {100000, 1000}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.least));
    std::vector<std::atomic<int>> seen(c.n);
    std::atomic<size_t> ranges{0};
    ForRanges(c.n, c.least, [&](size_t b, size_t e) {
      EXPECT_LT(b, e);
      EXPECT_LE(e, c.n);
      // When there are fewer indexes than the least size, they are still worked in one shorter
      // range, so the lower bound is checked only for larger counts.
      if (c.least > 0 && c.n >= c.least) {
        EXPECT_GE(e - b, c.least);
      }
      ++ranges;
      for (size_t i = b; i < e; ++i) ++seen[i];
    });
    for (size_t i = 0; i < c.n; ++i) ASSERT_EQ(seen[i].load(), 1) << i;
    EXPECT_LE(ranges.load(), ParallelThreads());
  }
}

TEST(ForRanges, AnExceptionOfARangeComesAfterEveryRangeHasEnded) {
  std::atomic<size_t> done{0};
  const size_t n = 64;
  EXPECT_THROW(ForRanges(n, 1,
                         [&](size_t b, size_t e) {
                           if (b == 0) throw std::runtime_error("first range");
                           done += e - b;
                         }),
               std::runtime_error);
  // Every other range ran to its end before the exception came out.
  const size_t threads = std::min(ParallelThreads(), n);
  // The throwing range holds the first n / threads indexes: with 4 threads that is 16, leaving 48
  // done. With one thread the sole range throws before it counts anything, hence 0.
  EXPECT_EQ(done.load(), threads > 1 ? n - n / threads : 0);
}

TEST(ParallelSort, GivesTheOrderOfStdSort) {
  std::mt19937 rng(5);
  for (size_t n : {size_t{0}, size_t{1}, size_t{5}, size_t{1000}, size_t{50001}}) {
    std::vector<uint64_t> v(n);
    for (auto& x : v) x = rng() % 1000;  // many equal values
    std::vector<std::pair<uint64_t, size_t>> keyed;
    for (size_t i = 0; i < n; ++i) keyed.push_back({v[i], i});
    auto want = keyed;
    std::sort(want.begin(), want.end());
    // The index makes each pair unique, so there is only one correct order and the comparison
    // holds even if the sort is not stable.
    ParallelSort(keyed.begin(), keyed.end(), std::less<>(), 16);
    EXPECT_EQ(keyed, want) << n;
  }
}

}  // namespace
}  // namespace corvane
