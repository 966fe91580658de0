// Dispersion of a word over the divisions of a text or corpus.
#pragma once

#include <cstdint>
#include <span>

namespace corvane {

// Juilland's D over n division counts: 1 − V/√(n − 1), V = σ/mean with the population standard
// deviation (Juilland et al. 1970; Gries 2008). 1 for an even spread, 0 for all in one division.
// Counts below 0 count as 0. 0 when it cannot be computed: fewer than two divisions or no hits.
float DispersionValue(std::span<const int32_t> division_counts);

}  // namespace corvane
