// Shares of a total and the small display corrections of counts and scores.
#pragma once

#include <cstdint>

namespace corvane {

// value as a share of total in the number display mode: 3 per thousand, 4 per million, any other
// mode per cent. 0 when total is 0 or less.
double AsPercentOrPPMOfTotal(double value, double total, int display_mode);

// An integer as a per cent of an integer total, rounded to a whole per cent (halves away from 0)
// when whole_percent is set. 0 when total is 0 or less.
double IntegerAsPercent(bool whole_percent, int64_t value, int64_t total);

// The number of texts to show for a row: 1 in a list based on one text (older one-text lists keep
// 0 there), else the count itself, at least 0.
int32_t NFilesCorrected(int32_t n_texts, bool based_on_one_text);

// A score made ready for ranking: below 0 it becomes 0, and a negative key word's score gets a
// minus sign, so negative key words rank after every positive one.
float FloatCorrectedIfBelowZero(float value, bool negative);

}  // namespace corvane
