// Mean and standard deviation of a set of values, and the merging of two such summaries.
#pragma once

#include <cstdint>
#include <span>

namespace corvane {

struct TMeanAndSD {
  double mean = 0;
  double std_dev = 0;
};

// Arithmetic mean and sample standard deviation √(Σ(x − mean)²/(n − 1)). No values: both 0; one
// value: that value and 0. Non-finite values are a caller's fault and are not filtered.
TMeanAndSD MeanAndStdDev(std::span<const double> values);
TMeanAndSD MeanAndStdDev(std::span<const float> values);

// A count with the mean and sample standard deviation of the items counted, as the text statistics
// keep them (sentences with their mean length, and so on).
struct TTextStatsTriplet {
  int32_t count = 0;
  float mean = 0;
  float std_dev = 0;
};

// The triplet of the two sets together: counts added, mean weighted by the counts, and the pooled
// sample deviation from the sums of squares (Chan, Golub & LeVeque 1979):
// SS = (n1 − 1)s1² + (n2 − 1)s2² + n1(m1 − m)² + n2(m2 − m)², s = √(SS/(n − 1)).
// A count below 0 counts as 0 and its set is left out; the deviation is 0 below a count of 2; a
// count past the Int32 range stops at its top.
TTextStatsTriplet MergedTextStats(const TTextStatsTriplet& a, const TTextStatsTriplet& b);

}  // namespace corvane
