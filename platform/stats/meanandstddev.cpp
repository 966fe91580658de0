// Mean and standard deviation, and merged text-statistics triplets.
#include "platform/stats/meanandstddev.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

template <class T>
TMeanAndSD MeanAndSDOf(std::span<const T> values) {
  TMeanAndSD r;
  if (values.empty()) return r;
  double sum = 0;
  for (T v : values) sum += static_cast<double>(v);
  r.mean = sum / static_cast<double>(values.size());
  // A single value has no spread, and the divisor size − 1 would be 0.
  if (values.size() < 2) return r;
  double squares = 0;  // second pass: no cancellation from Σx² − n·mean²
  for (T v : values) {
    const double dev = static_cast<double>(v) - r.mean;
    squares += dev * dev;
  }
  r.std_dev = std::sqrt(squares / static_cast<double>(values.size() - 1));
  return r;
}

}  // namespace

TMeanAndSD MeanAndStdDev(std::span<const double> values) { return MeanAndSDOf(values); }
TMeanAndSD MeanAndStdDev(std::span<const float> values) { return MeanAndSDOf(values); }

TTextStatsTriplet MergedTextStats(const TTextStatsTriplet& a, const TTextStatsTriplet& b) {
  // Counts are held in double so that their sum cannot overflow int32.
  const double n1 = std::max<int32_t>(a.count, 0), n2 = std::max<int32_t>(b.count, 0);
  const double n = n1 + n2;
  TTextStatsTriplet r;
  // Only the stored count is capped; the mean and deviation below still use the full n.
  r.count = static_cast<int32_t>(std::min<double>(n, std::numeric_limits<int32_t>::max()));
  if (n <= 0) return r;
  // The mean of an empty set is replaced by 0, so whatever its triplet holds cannot affect the
  // result.
  const double m1 = n1 > 0 ? a.mean : 0, m2 = n2 > 0 ? b.mean : 0;
  const double mean = (n1 * m1 + n2 * m2) / n;
  r.mean = static_cast<float>(mean);
  if (n < 2) return r;
  const double s1 = n1 >= 2 ? a.std_dev : 0, s2 = n2 >= 2 ? b.std_dev : 0;
  // Spread within each set plus the shift of each mean from the merged one. Two sets of 2 with
  // means 1 and 3 and no deviation give 2 + 2 = 4, so the deviation is √(4/3), about 1.15.
  const double ss = (n1 >= 1 ? (n1 - 1) * s1 * s1 : 0) + (n2 >= 1 ? (n2 - 1) * s2 * s2 : 0) +
                    n1 * (m1 - mean) * (m1 - mean) + n2 * (m2 - mean) * (m2 - mean);
  r.std_dev = static_cast<float>(std::sqrt(std::max(0.0, ss) / (n - 1)));
  return r;
}

}  // namespace corvane
