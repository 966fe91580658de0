// Keyness of a word in a study list against a reference list.
#include "platform/stats/keyness.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace corvane {

namespace {

// o ln(o/e), with 0 ln 0 = 0.
double ObservedLogTerm(double o, double e) { return o > 0 ? o * std::log(o / e) : 0.0; }

}  // namespace

double LogRatioOfFrequencies(int64_t a, int64_t b, int64_t c, int64_t d) {
  if (c <= 0 || d <= 0) return 0;
  a = std::max<int64_t>(a, 0);
  b = std::max<int64_t>(b, 0);
  // Without this exit two zeros would both become 0.5, and the result would reflect only the sizes
  // of the totals.
  if (a == 0 && b == 0) return 0;
  const double fa = a > 0 ? static_cast<double>(a) : 0.5;
  const double fb = b > 0 ? static_cast<double>(b) : 0.5;
  return std::log2((fa / static_cast<double>(c)) / (fb / static_cast<double>(d)));
}

TKWStatsRec KWStatsCalculated(TInt32Pair freqs, TInt32Pair totals) {
  TKWStatsRec r;
  r.freqs = freqs;
  const int64_t a = std::max<int32_t>(freqs[0], 0), b = std::max<int32_t>(freqs[1], 0);
  const int64_t c = totals[0], d = totals[1];
  // The early return keeps the record's defaults, with p_value 1, but freqs already holds the
  // input as given, negatives included.
  if (c <= 0 || d <= 0) return r;

  const double n = static_cast<double>(c + d);
  double g2 = 0;
  // a/c = b/d exactly: no difference, whatever rounding would make of the logarithms.
  if (a * d != b * c) {
    // For 50 and 100 in totals of 10000 and 1000000, e1 is 10000·150/1010000, about 1.49, far
    // below the 50 observed.
    const double e1 = static_cast<double>(c) * static_cast<double>(a + b) / n;
    const double e2 = static_cast<double>(d) * static_cast<double>(a + b) / n;
    g2 = std::max(0.0, 2.0 * (ObservedLogTerm(static_cast<double>(a), e1) + ObservedLogTerm(static_cast<double>(b), e2)));
  }
  // Cross-multiplying compares the two rates exactly. All four values come from int32, so the
  // products fit in int64.
  r.negative = a * d < b * c;
  r.keyness = static_cast<float>(r.negative ? -g2 : g2);
  // Uses the unsigned g2, so the penalty ln(n) acts alike in both directions.
  r.BIC_score = static_cast<float>(g2 - std::log(n));
  r.log_ratio = static_cast<float>(LogRatioOfFrequencies(a, b, c, d));
  // Takes g2 in double, before the narrowing to float done for keyness.
  r.p_value = Probix(g2);
  return r;
}

double Probix(double keyness) {
  if (std::isnan(keyness)) return 1;
  // The absolute value lets a signed keyness be passed directly: 6.63 and −6.63 both give about
  // 0.01.
  return std::erfc(std::sqrt(std::fabs(keyness) / 2.0));
}

float Dice_Coefficient(int64_t a, int64_t b, int64_t c) {
  if (b + c <= 0) return 0;
  return static_cast<float>(2.0 * static_cast<double>(a) / static_cast<double>(b + c));
}

void SwapAround(TInt32Pair& pair) { std::swap(pair[0], pair[1]); }

void PutKWStatsInRecord(const TKWStatsRec& stats, TRecordView record) {
  // The last field is a Double at 36, so it ends at byte 44.
  assert(record.Size() >= 44);
  record.SetInt32(0, stats.freqs[0]);
  record.SetInt32(4, stats.freqs[1]);
  record.SetSingle(8, stats.keyness);
  record.SetSingle(16, stats.BIC_score);
  record.Zero(20, 4);
  record.SetSingle(24, stats.log_ratio);
  record.SetBool(28, stats.negative);
  record.Zero(29, 3);
  record.SetDouble(36, stats.p_value);
}

}  // namespace corvane
