// Association measures over the 2×2 table of a word pair.
#include "platform/stats/association.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace {

// Guards the divisions and logarithms below: once it holds, total can divide and each margin has a
// finite log2. It does not check that k fits inside the margins.
bool MarginsUsable(int64_t n1, int64_t n2, int64_t total) { return n1 > 0 && n2 > 0 && total > 0; }

// The product is formed in double because two margins of 4e9 would make 1.6e19, past the int64
// range. For 20, 40 and 1000 it gives 0.8.
double Expected(int64_t n1, int64_t n2, int64_t total) {
  return static_cast<double>(n1) * static_cast<double>(n2) / static_cast<double>(total);
}

// Keeps the quotients in both Log_Ratio forms above 0 and finite, so log2 is defined. A negative
// count is also taken as 0.5.
double CountOrHalf(int64_t n) { return n > 0 ? static_cast<double>(n) : 0.5; }

// Takes the count first and the base second, the reverse of ConditionalProbability. A count above
// its base is capped, so 9 of 4 gives 1.
double ProbabilityOf(int64_t k, int64_t n) {
  if (n <= 0 || k <= 0) return 0;
  return std::min(1.0, static_cast<double>(k) / static_cast<double>(n));
}

}  // namespace

float SpecificMutualInformation(int64_t n1, int64_t n2, int64_t k, int64_t total) {
  if (k <= 0 || !MarginsUsable(n1, n2, total)) return 0;
  return static_cast<float>(std::log2(static_cast<double>(k)) + std::log2(static_cast<double>(total)) -
                            std::log2(static_cast<double>(n1)) - std::log2(static_cast<double>(n2)));
}

float MI3(int64_t n1, int64_t n2, int64_t k, int64_t total) {
  if (k <= 0 || !MarginsUsable(n1, n2, total)) return 0;
  // In logarithms: k³T overflows 64 bits for large corpora.
  return static_cast<float>(3.0 * std::log2(static_cast<double>(k)) + std::log2(static_cast<double>(total)) -
                            std::log2(static_cast<double>(n1)) - std::log2(static_cast<double>(n2)));
}

float Z_Score(int64_t n1, int64_t n2, int64_t k, int64_t total) {
  // k is not tested, because the divisor √E is above 0 once the margins are. With E = 0.8, k = 0
  // gives about −0.89.
  if (!MarginsUsable(n1, n2, total)) return 0;
  const double e = Expected(n1, n2, total);
  return static_cast<float>((static_cast<double>(k) - e) / std::sqrt(e));
}

float T_Score(int64_t n1, int64_t n2, int64_t k, int64_t total) {
  if (k <= 0 || !MarginsUsable(n1, n2, total)) return 0;
  const double e = Expected(n1, n2, total);
  return static_cast<float>((static_cast<double>(k) - e) / std::sqrt(static_cast<double>(k)));
}

float Log_Likelihood(int64_t n1, int64_t n2, int64_t k, int64_t total) {
  if (!MarginsUsable(n1, n2, total)) return 0;
  const int64_t o11 = std::max<int64_t>(k, 0);
  // Each cell is clamped separately. For n1 = 20, n2 = 40, k = 30, total = 1000 the cells are 30,
  // 0, 10 and 970.
  const std::array<double, 4> o = {
      static_cast<double>(o11), static_cast<double>(std::max<int64_t>(n1 - o11, 0)),
      static_cast<double>(std::max<int64_t>(n2 - o11, 0)),
      static_cast<double>(std::max<int64_t>(total - n1 - n2 + o11, 0))};
  // Margins are summed again from the clamped cells, so r1 is 30 in that example, not 20. r1 is at
  // least n1, which keeps n above 0.
  const double r1 = o[0] + o[1], r2 = o[2] + o[3], c1 = o[0] + o[2], c2 = o[1] + o[3];
  const double n = r1 + r2;
  const std::array<double, 4> e = {r1 * c1 / n, r1 * c2 / n, r2 * c1 / n, r2 * c2 / n};
  double sum = 0;
  for (size_t i = 0; i < 4; ++i)
    if (o[i] > 0) sum += o[i] * std::log(o[i] / e[i]);  // o > 0 makes its row and column, so e, above 0
  const double g2 = std::max(0.0, 2.0 * sum);
  // The sum itself carries no direction, so the sign comes from comparing the joint cell with its
  // expected value.
  return static_cast<float>(o[0] < e[0] ? -g2 : g2);
}

float Log_Ratio(int64_t n1, int64_t n2, int64_t k, int64_t total) {
  // n1 above 0 and total above n1 together imply a positive total, so total needs no test of its
  // own.
  if (n1 <= 0 || n2 <= 0 || total - n1 <= 0) return 0;
  const double inside = CountOrHalf(k) / static_cast<double>(n1);
  const double outside = CountOrHalf(n2 - std::max<int64_t>(k, 0)) / static_cast<double>(total - n1);
  return static_cast<float>(std::log2(inside / outside));
}

float Log_Ratio(int64_t n1, int64_t n2, int64_t k) {
  if (n1 <= 0 || n2 <= 0) return 0;
  const int64_t shared = std::max<int64_t>(k, 0);
  const int64_t unshared = std::max<int64_t>(n1 - shared, 0) + std::max<int64_t>(n2 - shared, 0);
  return static_cast<float>(std::log2(CountOrHalf(shared) / CountOrHalf(unshared)));
}

float ConditionalProbability(int64_t n, int64_t k) { return static_cast<float>(ProbabilityOf(k, n)); }

float DeltaP_Gries(int64_t k, int64_t n1, int64_t n2, int64_t total) {
  // k is raised to 0 first so that a negative k cannot push the remainder above n2.
  const int64_t rest = std::max<int64_t>(n2 - std::max<int64_t>(k, 0), 0);
  return static_cast<float>(ProbabilityOf(k, n1) - ProbabilityOf(rest, total - n1));
}

}  // namespace corvane
