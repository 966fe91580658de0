#include "platform/stats/keyness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvane {
namespace {

// The two-cell G² written out term by term from the definition of the expected values:
// a ln(a/E1) = a ln a + a ln N − a ln(a+b) − a ln c, and likewise for b.
double NaiveG2(double a, double b, double c, double d) {
  const double n = c + d, ab = a + b;
  auto xlnx = [](double x) { return x > 0 ? x * std::log(x) : 0.0; };
  return 2 * (xlnx(a) + xlnx(b) + ab * std::log(n) - xlnx(ab) - (a > 0 ? a * std::log(c) : 0) -
              (b > 0 ? b * std::log(d) : 0));
}

struct TKeynessCase {
  int32_t a, b, c, d;
  double g2, p, log_ratio, bic;
  bool negative;
};

TEST(KWStatsCalculated, MatchesHandWorkedTable) {
  // Figures worked out by hand (and checked with a calculator) from the formulas.
  const std::vector<TKeynessCase> cases = {
      {50, 100, 10000, 1000000, 272.548, 3.1595e-61, 5.643856, 258.722, false},
      {10, 0, 10000, 1000000, 92.3024, 7.4394e-22, 10.965784, 78.4769, false},
      {5, 5000, 10000, 1000000, -66.5720, 3.3735e-16, -3.321928, 52.7465, true},
      {100, 10000, 10000, 1000000, 0.0, 1.0, 0.0, -13.825461, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    const TKWStatsRec r = KWStatsCalculated({c.a, c.b}, {c.c, c.d});
    EXPECT_EQ(r.freqs[0], c.a);
    EXPECT_EQ(r.freqs[1], c.b);
    EXPECT_NEAR(r.keyness, c.g2, 1e-3);
    EXPECT_NEAR(std::fabs(r.keyness), NaiveG2(c.a, c.b, c.c, c.d), 1e-4 * (1 + std::fabs(c.g2)));
    EXPECT_NEAR(r.log_ratio, c.log_ratio, 1e-4);
    EXPECT_NEAR(r.BIC_score, c.bic, 1e-3);
    EXPECT_EQ(r.negative, c.negative);
    EXPECT_NEAR(r.p_value / c.p, 1.0, 1e-3);
    EXPECT_NEAR(Probix(r.keyness) / c.p, 1.0, 1e-3);
  }
}

TEST(KWStatsCalculated, AgreesWithTermByTermFormulaOverAGrid) {
  for (int32_t a : {0, 1, 3, 40, 999})
    for (int32_t b : {0, 1, 7, 250, 5000}) {
      if (a == 0 && b == 0) continue;
      SCOPED_TRACE(testing::Message() << a << "," << b);
      const TKWStatsRec r = KWStatsCalculated({a, b}, {2000, 300000});
      const double naive = NaiveG2(a, b, 2000, 300000);
      EXPECT_NEAR(std::fabs(r.keyness), naive, 1e-5 * (1 + naive));
      EXPECT_EQ(r.negative, a * 300000.0 < b * 2000.0);
      EXPECT_EQ(r.keyness < 0, r.negative);
    }
}

TEST(KWStatsCalculated, DegenerateInputsGiveDefinedValues) {
  // Zero or negative totals: all zero, p 1, not negative.
  for (TInt32Pair totals : {TInt32Pair{0, 1000}, TInt32Pair{1000, 0}, TInt32Pair{0, 0}, TInt32Pair{-5, 1000}}) {
    const TKWStatsRec r = KWStatsCalculated({3, 4}, totals);
    EXPECT_EQ(r.keyness, 0);
    EXPECT_EQ(r.BIC_score, 0);
    EXPECT_EQ(r.log_ratio, 0);
    EXPECT_FALSE(r.negative);
    EXPECT_EQ(r.p_value, 1);
  }
  // A word in neither list: no keyness, no log ratio; BIC is its penalty alone.
  const TKWStatsRec none = KWStatsCalculated({0, 0}, {100, 1000});
  EXPECT_EQ(none.keyness, 0);
  EXPECT_EQ(none.log_ratio, 0);
  EXPECT_NEAR(none.BIC_score, -std::log(1100.0), 1e-5);
  EXPECT_FALSE(none.negative);
  // A negative frequency counts as 0 but is handed back as given.
  const TKWStatsRec neg = KWStatsCalculated({-4, 10}, {1000, 1000});
  const TKWStatsRec zero = KWStatsCalculated({0, 10}, {1000, 1000});
  EXPECT_EQ(neg.keyness, zero.keyness);
  EXPECT_EQ(neg.freqs[0], -4);
  // Extremes stay finite.
  const int32_t big = std::numeric_limits<int32_t>::max();
  for (TInt32Pair f : {TInt32Pair{big, 0}, TInt32Pair{0, big}, TInt32Pair{big, big}, TInt32Pair{5, 1}})
    for (TInt32Pair t : {TInt32Pair{big, big}, TInt32Pair{1, big}, TInt32Pair{3, 2}}) {
      const TKWStatsRec r = KWStatsCalculated(f, t);
      EXPECT_TRUE(std::isfinite(r.keyness) && std::isfinite(r.BIC_score) && std::isfinite(r.log_ratio));
      EXPECT_TRUE(r.p_value >= 0 && r.p_value <= 1);
    }
}

TEST(LogRatioOfFrequencies, CountsAZeroFrequencyAsHalf) {
  EXPECT_NEAR(LogRatioOfFrequencies(10, 0, 10000, 1000000), std::log2((10 / 1e4) / (0.5 / 1e6)), 1e-9);
  EXPECT_NEAR(LogRatioOfFrequencies(0, 8, 100, 100), std::log2(0.5 / 8), 1e-9);
  EXPECT_EQ(LogRatioOfFrequencies(0, 0, 100, 100), 0);
  EXPECT_EQ(LogRatioOfFrequencies(3, 3, 0, 100), 0);
}

TEST(Probix, GivesChiSquareOneDegreeTail) {
  // Critical values of chi-square with one degree of freedom from the published tables.
  EXPECT_NEAR(Probix(3.841459), 0.05, 1e-6);
  EXPECT_NEAR(Probix(6.634897), 0.01, 1e-7);
  EXPECT_NEAR(Probix(10.827566), 0.001, 1e-8);
  EXPECT_NEAR(Probix(15.136705), 0.0001, 1e-9);
  EXPECT_EQ(Probix(-6.634897), Probix(6.634897));
  EXPECT_EQ(Probix(0), 1);
  EXPECT_EQ(Probix(std::nan("")), 1);
  EXPECT_EQ(Probix(std::numeric_limits<double>::infinity()), 0);
}

TEST(Dice_Coefficient, IsTwiceOverlapOverSizes) {
  EXPECT_FLOAT_EQ(Dice_Coefficient(3, 4, 8), 0.5f);
  EXPECT_FLOAT_EQ(Dice_Coefficient(5, 5, 5), 1.0f);
  EXPECT_FLOAT_EQ(Dice_Coefficient(0, 5, 5), 0.0f);
  EXPECT_FLOAT_EQ(Dice_Coefficient(0, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(Dice_Coefficient(2, -1, 0), 0.0f);
}

TEST(SwapAround, ExchangesThePair) {
  TInt32Pair p{7, -3};
  SwapAround(p);
  EXPECT_EQ(p, (TInt32Pair{-3, 7}));
}

TEST(PutKWStatsInRecord, WritesStatisticsAtTheirOffsetsAndLeavesTextCounts) {
  TFixedRecord<60> rec;
  rec.bytes.fill(0xAB);
  TKWStatsRec s;
  s.freqs = {12, 34};
  s.keyness = -2.5f;
  s.BIC_score = 1.25f;
  s.log_ratio = 0.75f;
  s.negative = true;
  s.p_value = 1e-100;
  PutKWStatsInRecord(s, rec.View());
  const TRecordView v = rec.View();
  EXPECT_EQ(v.Int32(0), 12);
  EXPECT_EQ(v.Int32(4), 34);
  EXPECT_EQ(v.Single(8), -2.5f);
  EXPECT_EQ(v.UInt32(12), 0xABABABABu);  // study texts: the caller's
  EXPECT_EQ(v.Single(16), 1.25f);
  EXPECT_EQ(v.UInt32(20), 0u);
  EXPECT_EQ(v.Single(24), 0.75f);
  EXPECT_EQ(v.UInt32(28), 1u);  // flag, then three zero bytes
  EXPECT_EQ(v.UInt32(32), 0xABABABABu);  // reference texts: the caller's
  EXPECT_EQ(v.Double(36), 1e-100);
  EXPECT_EQ(rec.bytes[44], 0xAB);  // past the statistics: untouched
  EXPECT_EQ(rec.bytes[0], 12);  // little-endian
}

}  // namespace
}  // namespace corvane
