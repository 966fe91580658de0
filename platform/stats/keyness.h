// Keyness of a word in a study list against a reference list: log-likelihood, p value, BIC, log ratio.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/records.h"

namespace corvane {

// Two Int32 in side order: side 0 the study list, side 1 the reference list.
using TInt32Pair = std::array<int32_t, 2>;

// What the keyness routine fills in a key-word row record.
struct TKWStatsRec {
  TInt32Pair freqs{};    // +0 study, +4 reference frequency, as given
  float keyness = 0;     // +8 signed G²: below 0 for a negative key word
  float BIC_score = 0;   // +16
  float log_ratio = 0;   // +24
  bool negative = false; // +28 relatively rarer in the study list
  double p_value = 1;    // +36 Probix(G²) unrounded; a Single cannot hold the smallest p values
};

// Keyness of frequencies a (study), b (reference) against running words c, d.
// E1 = c(a+b)/(c+d), E2 = d(a+b)/(c+d), G² = 2(a ln(a/E1) + b ln(b/E2)) with 0 ln 0 = 0
// (Dunning 1993, two-cell form of Rayson & Garside 2000); negative, and G² given a minus sign,
// when a/c < b/d. BIC = |G²| − ln(c + d) (Wilson 2013). Log ratio: see LogRatioOfFrequencies.
// Frequencies below 0 count as 0. A total of 0 or less gives zeros throughout, p 1, not negative.
TKWStatsRec KWStatsCalculated(TInt32Pair freqs, TInt32Pair totals);

// log2((a/c)/(b/d)) (Hardie 2014), a zero frequency counting as 0.5; 0 when both frequencies are 0
// or a total is 0 or less.
double LogRatioOfFrequencies(int64_t a, int64_t b, int64_t c, int64_t d);

// The p value of a keyness: upper tail of chi-square with one degree of freedom at |keyness|,
// erfc(sqrt(|G²|/2)). NaN gives 1; p reaches 0 once G² passes about 1,400.
double Probix(double keyness);

// 2a/(b + c) (Dice 1945) for an overlap a of two sets of sizes b and c; 0 when b + c is 0 or less.
float Dice_Coefficient(int64_t a, int64_t b, int64_t c);

// Exchanges the two Int32 of a pair.
void SwapAround(TInt32Pair& pair);

// Writes the statistics fields of a key-word row record (at least 44 bytes) at +0, +4, +8, +16,
// +20 (zero), +24, +28 (flag and 3 zero bytes) and +36 (the p value as a Double). +12 and +32, the
// numbers of texts, are the caller's and stay as they are.
void PutKWStatsInRecord(const TKWStatsRec& stats, TRecordView record);

}  // namespace corvane
