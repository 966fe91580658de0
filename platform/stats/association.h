// Association measures of two words (or key words) over their 2×2 table: k the joint frequency,
// N1 and N2 the two words' frequencies, T the total. Each returns a Single, never NaN or infinity.
#pragma once

#include <cstdint>

namespace corvane {

// Pointwise mutual information log2(kT/(N1N2)) (Church & Hanks 1990).
// 0 when k, N1, N2 or T is 0 or less.
float SpecificMutualInformation(int64_t n1, int64_t n2, int64_t k, int64_t total);

// MI3 log2(k³T/(N1N2)) (Daille 1994; Oakes 1998). 0 when k, N1, N2 or T is 0 or less.
float MI3(int64_t n1, int64_t n2, int64_t k, int64_t total);

// z-score (k − E)/√E with E = N1N2/T (Dennis 1965; Evert 2005). 0 when N1, N2 or T is 0 or less.
float Z_Score(int64_t n1, int64_t n2, int64_t k, int64_t total);

// t-score (k − N1N2/T)/√k (Church et al. 1991). 0 when k, N1, N2 or T is 0 or less.
float T_Score(int64_t n1, int64_t n2, int64_t k, int64_t total);

// Log-likelihood G² = 2 Σ O ln(O/E) over the full table O11 = k, O12 = N1 − k, O21 = N2 − k,
// O22 = T − N1 − N2 + k, E from its margins, 0 ln 0 = 0 (Dunning 1993); given a minus sign when
// k is below its expectation. A cell that would fall below 0 (k above a frequency, T too small)
// counts as 0 and the margins follow the cells. 0 when N1, N2 or T is 0 or less.
float Log_Likelihood(int64_t n1, int64_t n2, int64_t k, int64_t total);

// Log ratio of a collocation, log2((k/N1) / ((N2 − k)/(T − N1))) (Hardie 2014): the second word's
// rate beside the first against its rate elsewhere. A zero count (k, or N2 − k, which is at least
// 0) counts as 0.5. 0 when N1 or N2 is 0 or less, or T − N1 is 0 or less.
float Log_Ratio(int64_t n1, int64_t n2, int64_t k, int64_t total);

// Log ratio of shared to unshared occurrences when no total is known (texts of two key key words):
// log2(k / ((N1 − k) + (N2 − k))), each remainder at least 0, a zero count taken as 0.5.
// Symmetric in N1 and N2. 0 when N1 or N2 is 0 or less.
float Log_Ratio(int64_t n1, int64_t n2, int64_t k);

// Conditional probability k/N of the pair given one word of frequency N (Gries 2013).
// 0 when N or k is 0 or less; at most 1.
float ConditionalProbability(int64_t n, int64_t k);

// ΔP = P(second | first) − P(second | no first) = k/N1 − (N2 − k)/(T − N1) (Ellis 2006;
// Gries 2013). Each term is a probability: k/N1 as ConditionalProbability, (N2 − k) at least 0,
// the second term 0 when T − N1 is 0 or less and at most 1. So the result lies in −1..1.
float DeltaP_Gries(int64_t k, int64_t n1, int64_t n2, int64_t total);

}  // namespace corvane
