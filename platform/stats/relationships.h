// The eleven relationship statistics of a word pair, by number, and their names.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

enum TRelationshipStats : int {
  kRelDice = 0,
  kRelMutualInformation = 1,
  kRelMI3 = 2,
  kRelZScore = 3,
  kRelLogLikelihood = 4,
  kRelTScore = 5,
  kRelLogRatio = 6,
  kRelConditionalProbabilityOfFirst = 7,   // k/N1
  kRelConditionalProbabilityOfSecond = 8,  // k/N2
  kRelDeltaPOfFirst = 9,                   // k/N1 − (N2 − k)/(T − N1)
  kRelDeltaPOfSecond = 10,                 // k/N2 − (N1 − k)/(T − N2)
  kRelationshipStatsCount = 11
};

// One statistic of a pair: joint frequency k, the first and second words' frequencies N1 and N2,
// the total tokens T. span is the window the joint frequency was counted in (words to the left in
// its low 16 bits, to the right in its high 16 bits); the measures take the standard table forms
// and are not scaled by it. A statistic outside 0..10 gives 0; each measure's own zero rules apply
// (association.h, keyness.h).
float RelationshipComputation(int statistic, int64_t joint, int64_t first, int64_t second, int64_t total,
                              int32_t span);

// The statistic's name for headings and notes; empty outside 0..10.
std::u16string RelationshipAsString(int statistic);

}  // namespace corvane
