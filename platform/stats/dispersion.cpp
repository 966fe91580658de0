// Dispersion of a word over divisions.
#include "platform/stats/dispersion.h"

#include <algorithm>
#include <cmath>

namespace corvane {

float DispersionValue(std::span<const int32_t> division_counts) {
  const size_t n = division_counts.size();
  // One division would make √(n − 1) a zero divisor.
  if (n < 2) return 0;
  double sum = 0;
  // Summing in double avoids int32 overflow.
  for (int32_t c : division_counts) sum += std::max<int32_t>(c, 0);
  if (sum <= 0) return 0;
  const double mean = sum / static_cast<double>(n);
  double squares = 0;
  for (int32_t c : division_counts) {
    const double dev = std::max<int32_t>(c, 0) - mean;
    squares += dev * dev;
  }
  const double variation = std::sqrt(squares / static_cast<double>(n)) / mean;
  // Counts 1 and 3 have mean 2 and deviation 1, so variation is 0.5 and d is 0.5.
  const double d = 1.0 - variation / std::sqrt(static_cast<double>(n - 1));
  // The clamp removes rounding that strays outside 0..1.
  return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

}  // namespace corvane
