#include "platform/stats/dispersion.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

struct TDispersionCase {
  std::vector<int32_t> counts;
  double d;
};

TEST(DispersionValue, GivesJuillandsD) {
  // By hand: [1,2,3,4,0] has mean 2, population variance 2, V = √2/2, D = 1 − V/√4 = 0.646447.
  const std::vector<TDispersionCase> cases = {
      {{1, 2, 3, 4, 0}, 0.6464466},
      {{3, 3, 3}, 1.0},       // even spread
      {{0, 0, 6}, 0.0},       // all in one division
      {{4, 0}, 0.0},
      {{1, 3}, 0.5},          // mean 2, σ 1, V 0.5, √1
      {{-3, 3}, 0.0},         // a count below 0 counts as 0
      {{}, 0.0},              // cannot be computed
      {{7}, 0.0},
      {{0, 0, 0}, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(DispersionValue(c.counts), c.d, 1e-6) << testing::PrintToString(c.counts);
}

}  // namespace
}  // namespace corvane
