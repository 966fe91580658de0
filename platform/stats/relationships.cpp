// The eleven relationship statistics of a word pair.
#include "platform/stats/relationships.h"

#include <array>

#include "platform/stats/association.h"
#include "platform/stats/keyness.h"

namespace corvane {

float RelationshipComputation(int statistic, int64_t joint, int64_t first, int64_t second, int64_t total,
                              int32_t span) {
  (void)span;
  const int64_t k = joint, n1 = first, n2 = second, t = total;
  switch (statistic) {
    // Dice takes the joint count first, while most of the association measures take it third, and
    // all are plain integers, so the compiler would not catch a swap.
    case kRelDice: return Dice_Coefficient(k, n1, n2);
    case kRelMutualInformation: return SpecificMutualInformation(n1, n2, k, t);
    case kRelMI3: return MI3(n1, n2, k, t);
    case kRelZScore: return Z_Score(n1, n2, k, t);
    case kRelLogLikelihood: return Log_Likelihood(n1, n2, k, t);
    case kRelTScore: return T_Score(n1, n2, k, t);
    case kRelLogRatio: return Log_Ratio(n1, n2, k, t);
    // The two conditional cases differ only in the base frequency passed: with k = 10, 20 gives
    // 0.5 and 40 gives 0.25.
    case kRelConditionalProbabilityOfFirst: return ConditionalProbability(n1, k);
    case kRelConditionalProbabilityOfSecond: return ConditionalProbability(n2, k);
    case kRelDeltaPOfFirst: return DeltaP_Gries(k, n1, n2, t);
    // Swapping n1 and n2 makes the second word the condition.
    case kRelDeltaPOfSecond: return DeltaP_Gries(k, n2, n1, t);
    default: return 0;
  }
}

std::u16string RelationshipAsString(int statistic) {
  // Indexed by the enum values, so the order must match theirs. A missing entry would be a null
  // pointer, which cannot be turned into a string.
  static const std::array<const char16_t*, kRelationshipStatsCount> kNames = {
      u"Dice coefficient", u"mutual information", u"MI3", u"Z score", u"log likelihood", u"T score",
      u"log ratio", u"conditional probability (first)", u"conditional probability (second)",
      u"delta P (first)", u"delta P (second)"};
  if (statistic < 0 || statistic >= kRelationshipStatsCount) return {};
  return kNames[static_cast<size_t>(statistic)];
}

}  // namespace corvane
