#include "platform/stats/association.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvane {
namespace {

// Hand example: k = 10 joint, N1 = 20, N2 = 40, T = 1000; the table is 10 10 / 30 950, E11 = 0.8.
constexpr int64_t kK = 10, kN1 = 20, kN2 = 40, kT = 1000;

// G² in its entropy form, 2(Σ O ln O − Σ R ln R − Σ C ln C + N ln N), a different road to the
// same number as Σ O ln(O/E).
double EntropyFormG2(double o11, double o12, double o21, double o22) {
  auto xlnx = [](double x) { return x > 0 ? x * std::log(x) : 0.0; };
  const double n = o11 + o12 + o21 + o22;
  return 2 * (xlnx(o11) + xlnx(o12) + xlnx(o21) + xlnx(o22) - xlnx(o11 + o12) - xlnx(o21 + o22) -
              xlnx(o11 + o21) - xlnx(o12 + o22) + xlnx(n));
}

TEST(AssociationMeasures, MatchHandWorkedTable) {
  EXPECT_NEAR(SpecificMutualInformation(kN1, kN2, kK, kT), std::log2(12.5), 1e-5);  // 10·1000/800
  EXPECT_NEAR(MI3(kN1, kN2, kK, kT), std::log2(1250.0), 1e-5);                      // 1000·1000/800
  EXPECT_NEAR(Z_Score(kN1, kN2, kK, kT), 9.2 / std::sqrt(0.8), 1e-5);
  EXPECT_NEAR(T_Score(kN1, kN2, kK, kT), 9.2 / std::sqrt(10.0), 1e-5);
  EXPECT_NEAR(Log_Likelihood(kN1, kN2, kK, kT), EntropyFormG2(10, 10, 30, 950), 1e-4);
  EXPECT_NEAR(Log_Likelihood(kN1, kN2, kK, kT), 39.90898, 1e-4);
  EXPECT_NEAR(Log_Ratio(kN1, kN2, kK, kT), std::log2((10.0 / 20) / (30.0 / 980)), 1e-5);
  EXPECT_NEAR(Log_Ratio(kN1, kN2, kK), std::log2(10.0 / 40), 1e-6);  // 10 shared, 10 + 30 not
  EXPECT_NEAR(ConditionalProbability(kN1, kK), 0.5, 1e-7);
  EXPECT_NEAR(ConditionalProbability(kN2, kK), 0.25, 1e-7);
  EXPECT_NEAR(DeltaP_Gries(kK, kN1, kN2, kT), 0.5 - 30.0 / 980, 1e-6);
  EXPECT_NEAR(DeltaP_Gries(kK, kN2, kN1, kT), 0.25 - 10.0 / 960, 1e-6);
}

TEST(Log_Likelihood, IsSignedByDirectionOfAssociation) {
  // Fewer joint occurrences than expected (0 against 0.8): a repulsion, given a minus sign.
  EXPECT_NEAR(Log_Likelihood(kN1, kN2, 0, kT), -EntropyFormG2(0, 20, 40, 940), 1e-4);
  // At its expectation exactly: 0.
  EXPECT_NEAR(Log_Likelihood(10, 100, 1, 1000), 0, 1e-6);
  // Symmetric in the two words.
  EXPECT_FLOAT_EQ(Log_Likelihood(kN1, kN2, kK, kT), Log_Likelihood(kN2, kN1, kK, kT));
}

TEST(Log_Ratio, WithoutTotalIsSymmetricAndUsesHalfForZero) {
  EXPECT_FLOAT_EQ(Log_Ratio(7, 30, 4), Log_Ratio(30, 7, 4));
  EXPECT_NEAR(Log_Ratio(5, 5, 5), std::log2(5 / 0.5), 1e-6);  // nothing unshared
  EXPECT_NEAR(Log_Ratio(5, 5, 0), std::log2(0.5 / 10), 1e-6);  // nothing shared
}

struct TDegenerate {
  int64_t n1, n2, k, t;
};

TEST(AssociationMeasures, DegenerateTablesGiveDefinedValues) {
  const std::vector<TDegenerate> tables = {
      {0, 0, 0, 0}, {0, 40, 10, 1000}, {20, 0, 10, 1000}, {20, 40, 10, 0}, {20, 40, 0, 1000},
      {20, 40, 30, 1000},   // k above N1
      {20, 40, 50, 1000},   // k above both
      {20, 40, 10, 30},     // T below N1 + N2 − k
      {20, 40, 10, 20},     // T = N1
      {-5, 40, 10, 1000}, {20, 40, -3, 1000}, {1, 1, 1, 1}, {2000000000, 2000000000, 2000000000, 2000000000}};
  for (const auto& d : tables) {
    SCOPED_TRACE(testing::Message() << d.n1 << " " << d.n2 << " " << d.k << " " << d.t);
    for (float v : {SpecificMutualInformation(d.n1, d.n2, d.k, d.t), MI3(d.n1, d.n2, d.k, d.t),
                    Z_Score(d.n1, d.n2, d.k, d.t), T_Score(d.n1, d.n2, d.k, d.t),
                    Log_Likelihood(d.n1, d.n2, d.k, d.t), Log_Ratio(d.n1, d.n2, d.k, d.t),
                    Log_Ratio(d.n1, d.n2, d.k), ConditionalProbability(d.n1, d.k),
                    DeltaP_Gries(d.k, d.n1, d.n2, d.t)})
      EXPECT_TRUE(std::isfinite(v)) << v;
    const float p = ConditionalProbability(d.n1, d.k);
    EXPECT_TRUE(p >= 0 && p <= 1);
    const float dp = DeltaP_Gries(d.k, d.n1, d.n2, d.t);
    EXPECT_TRUE(dp >= -1 && dp <= 1);
  }
  // The documented zero rules.
  EXPECT_EQ(SpecificMutualInformation(kN1, kN2, 0, kT), 0);
  EXPECT_EQ(MI3(kN1, kN2, 0, kT), 0);
  EXPECT_EQ(T_Score(kN1, kN2, 0, kT), 0);
  EXPECT_EQ(Z_Score(kN1, kN2, kK, 0), 0);
  EXPECT_NEAR(Z_Score(kN1, kN2, 0, kT), -std::sqrt(0.8), 1e-6);  // no joint: still a defined z
  EXPECT_EQ(Log_Likelihood(0, kN2, kK, kT), 0);
  EXPECT_EQ(Log_Ratio(kN1, kN2, kK, kN1), 0);  // nothing outside the first word
  EXPECT_EQ(ConditionalProbability(0, 5), 0);
  EXPECT_EQ(ConditionalProbability(4, 9), 1);  // a joint above the frequency is capped
  EXPECT_NEAR(DeltaP_Gries(5, 10, 3, 100), 0.5, 1e-7);  // N2 − k below 0 counts as 0
  EXPECT_NEAR(DeltaP_Gries(5, 10, 8, 10), 0.5, 1e-7);   // T − N1 = 0: second term 0
  // k above N1: the cell N1 − k counts as 0 and the table is the clamped one.
  EXPECT_NEAR(Log_Likelihood(20, 40, 30, 1000), EntropyFormG2(30, 0, 10, 970), 1e-3);
}

}  // namespace
}  // namespace corvane
