// The relationship settings (180 bytes) that the index settings carry at offset 3032: how the
// word pairs of an index are counted and which of them are listed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/settings/recordfields.h"
#include "platform/settings/settingsrecords.h"
#include "platform/stats/relationships.h"

namespace corvane {

// Where the walk from a first word stops, beside the end of a text which always stops it.
enum TRelationStopAt : uint8_t {
  kRelStopAtTextEnd = 0,
  kRelStopAtPunctuation = 1,  // any punctuation mark, sentence or unit end
  kRelStopAtSentenceEnd = 2,  // a sentence end or a unit end
  kRelStopAtParagraphEnd = 3,  // 3 to 5: a paragraph, heading or section end
  kRelStopAtHeadingEnd = 4,
  kRelStopAtSectionEnd = 5,
};

// Which pairs the stop list leaves out (only while a stop list is loaded).
enum TRelationStopListRule : uint8_t {
  kRelStopListNone = 0,
  kRelStopListFirstWord = 1,
  kRelStopListCollocate = 2,
  kRelStopListEither = 3,
};

// Byte 5 belongs to the settings library (TWordlist_index_settings_rec::RecomputeTokens) and is
// never touched here; bytes from 72 on are spare and carried as they come.
struct TRelation_settings32 : TSettingsRecord<TWordlist_index_settings_rec::kRelationSettingsSize> {
  static constexpr TRecField<uint8_t> StopAtLevel{0};     // TRelationStopAt
  static constexpr TRecField<uint8_t> LeaveOutNode{1};    // the first word is not its own collocate
  static constexpr TRecField<uint8_t> LeaveOutNumbers{2}; // "#" is never a collocate
  static constexpr TRecField<uint8_t> BothWays{3};        // each pair also listed with the words exchanged
  static constexpr TRecField<uint8_t> CountLeft{4};       // collocates to the left are counted too
  static constexpr TRecField<uint8_t> StopListRule{6};    // TRelationStopListRule
  static constexpr TRecField<uint8_t> AnyMode{7};         // a pair passes when any statistic reaches its threshold
  // Words of the window counting the first word itself: collocates lie at distances 1 to span - 1.
  static constexpr TRecField<uint16_t> Span{8};
  static constexpr TRecField<int32_t> MinTexts{12};          // texts the pair must occur in
  static constexpr TRecField<int32_t> MinCollocateFreq{16};  // frequency of the second word
  static constexpr TRecField<int32_t> MinJointFreq{20};      // 3052 in the index settings
  static constexpr TRecField<float> MaxShare{24};            // per cent of the running words; 0 no limit
  static constexpr TRecArray<float> Thresholds{28, kRelationshipStatsCount};  // by TRelationshipStats

  float Threshold(int statistic) const { return Get(Thresholds, static_cast<size_t>(statistic)); }
  void SetThreshold(int statistic, float value) { Set(Thresholds, static_cast<size_t>(statistic), value); }
};

static_assert(TWordlist_index_settings_rec::kRelationSettings + 20 ==
              TWordlist_index_settings_rec::RelationMinJointFrequency.at);
static_assert(TWordlist_index_settings_rec::kRelationSettings + 5 == TWordlist_index_settings_rec::RecomputeTokens.at);

// The largest span a relationship run takes.
inline constexpr int32_t kMaxRelationSpan = 100;

// The relationship settings inside the index settings, and back (the rest of the record kept).
TRelation_settings32 RelationSettingsOf(const TWordlist_index_settings_rec& index);
void SetRelationSettings(TWordlist_index_settings_rec& index, const TRelation_settings32& settings);

// What a run uses where the settings were never set (a span of 0): a span of 5, collocates on
// both sides, stopping at sentence ends, every statistic at least 0 (pairs at least as frequent
// as chance), a joint frequency of at least 5 (the library's default), one text, and the first
// word left out as its own collocate.
TRelation_settings32 DefaultRelationSettings();

}  // namespace corvane
