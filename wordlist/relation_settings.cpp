// The relationship settings inside the index settings.
#include "wordlist/relation_settings.h"

namespace corvane {

using S = TWordlist_index_settings_rec;

TRelation_settings32 RelationSettingsOf(const TWordlist_index_settings_rec& index) {
  TRelation_settings32 r;
  r.View().CopyIn(0, index.View().Slice(S::kRelationSettings, S::kRelationSettingsSize));
  return r;
}

void SetRelationSettings(TWordlist_index_settings_rec& index, const TRelation_settings32& settings) {
  // The whole block goes back, byte 5 (RecomputeTokens) included, so begin from RelationSettingsOf
  // of the same index when that byte must survive.
  index.View().CopyIn(S::kRelationSettings, settings.View().Slice(0, S::kRelationSettingsSize));
}

TRelation_settings32 DefaultRelationSettings() {
  using R = TRelation_settings32;
  R r;
  r.Set(R::StopAtLevel, kRelStopAtSentenceEnd);
  r.Set(R::LeaveOutNode, 1);
  r.Set(R::CountLeft, 1);
  // The first word counts as one of the 5, so collocates at distances 1 to 4 are taken.
  r.Set(R::Span, 5);
  r.Set(R::MinTexts, 1);
  r.Set(R::MinCollocateFreq, 1);
  r.Set(R::MinJointFreq, 5);
  return r;
}

}  // namespace corvane
