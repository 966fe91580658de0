// Shares of a total and small display corrections.
#include "platform/stats/shares.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double AsPercentOrPPMOfTotal(double value, double total, int display_mode) {
  // Written as a negated comparison so that a NaN total also returns 0.
  if (!(total > 0)) return 0;
  const double basis = display_mode == 4 ? 1e6 : display_mode == 3 ? 1e3 : 100.0;
  return value * basis / total;
}

double IntegerAsPercent(bool whole_percent, int64_t value, int64_t total) {
  if (total <= 0) return 0;
  // Converting before multiplying by 100 avoids int64 overflow. 1 of 8 gives 12.5, which the
  // whole-percent form rounds to 13.
  const double p = static_cast<double>(value) * 100.0 / static_cast<double>(total);
  return whole_percent ? std::round(p) : p;
}

int32_t NFilesCorrected(int32_t n_texts, bool based_on_one_text) {
  if (based_on_one_text) return 1;
  return std::max<int32_t>(n_texts, 0);
}

float FloatCorrectedIfBelowZero(float value, bool negative) {
  const float v = value > 0 ? value : 0.0f;  // NaN also becomes 0
  // A zero score with the flag set becomes −0.0, which compares equal to 0.
  return negative ? -v : v;
}

}  // namespace corvane
