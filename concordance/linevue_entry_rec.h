// The record of one concordance line: the fixed 224-byte part that streams carry raw, the
// 240-byte extra part, and the line in memory with its texts, word positions and tags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "concordance/sort_info_rec_list.h"
#include "concordance/tag_positions_list.h"
#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"

namespace corvane {

using TFixedArray_of_Sort_pos = std::array<TSortInfoRec, kFixedPositions>;

// Text-unit kinds of the search statistics at a hit.
enum TTextUnitKind : int32_t { kUnitSentence = 1, kUnitParagraph = 2, kUnitHeading = 3, kUnitSection = 4 };

// The search engine's statistics at the hit (60 bytes used of 64). For unit kind k (1..4): the
// Int32 at 4k the number of the unit that holds the hit, at 20 + 4k the hit's place inside it, at
// 40 + 4k the unit's size, filled in when the unit ends.
struct TSearchStatsExtras : TFixedRecord<64> {
  static constexpr bool ValidKind(int32_t k) { return k >= kUnitSentence && k <= kUnitSection; }
  // 0 for a kind outside 1..4.
  int32_t UnitNumber(int32_t k) const { return ValidKind(k) ? View().Int32(4 * k) : 0; }
  int32_t PlaceInUnit(int32_t k) const { return ValidKind(k) ? View().Int32(20 + 4 * k) : 0; }
  int32_t UnitSize(int32_t k) const { return ValidKind(k) ? View().Int32(40 + 4 * k) : 0; }
  // Nothing for a kind outside 1..4.
  void SetUnitNumber(int32_t k, int32_t v) { if (ValidKind(k)) View().SetInt32(4 * k, v); }
  void SetPlaceInUnit(int32_t k, int32_t v) { if (ValidKind(k)) View().SetInt32(20 + 4 * k, v); }
  void SetUnitSize(int32_t k, int32_t v) { if (ValidKind(k)) View().SetInt32(40 + 4 * k, v); }
};

// The fixed part of a line, 224 bytes in streams (offsets in the .cpp).
struct TLinevueEntryRecBase {
  static constexpr size_t kSize = 224;
  static constexpr int32_t kSentinel = 500;
  static constexpr uint8_t kExtraKind = 2;  // ExtraLinevueEntryDatNum of every line written

  int32_t sentinel = 0;
  uint32_t byte_position = 0;  // of the hit in the source file
  int32_t hit_characters = 0;
  int32_t word_num = 0;               // running word number of the hit in its text
  int32_t filename_num_original = 0;  // 1-based, in the source-text list as made
  int32_t sw_number = 0;              // 0-based number of the search word found
  int32_t concordance_line_mean_word_rank = 0;
  uint8_t spare_percent_of_file = 0;  // old whole-number form of percent_of_file
  bool has_percent = false;
  uint8_t ExtraLinevueEntryDatNum = 0;
  uint8_t tag_context_sort_Ptrpos = 0;  // position of the tag-context word
  int16_t midpoint = 0;                 // index in the line text that start_position counts from
  TFixedArray_of_Sort_pos fixed_sort_positions{};  // positions 45..55
  int32_t tag_context_distance_from_SW = 0;
  int16_t sw_starts = 0;    // start and end of the search word inside the hit when the
  int16_t sw_finishes = 0;  // search word is a tag pair
  bool spare_ColouringTag_at_centre_word = false;
  bool spare_showing_empty_tag_by_SW = false;
  bool sw_contains_a_tag = false;
  int32_t merge_num = 0;  // document the line came from in a merge
  int32_t conc_line_chars = 0;
  float percent_of_file = 0;
  int64_t byte_size_of_file = 0;
  int32_t tag_number_1_based = 0;
  double textfile_date = 0;  // day number
  TSearchStatsExtras extras;

  // The fixed-array entry of a position 45..55.
  TSortInfoRec& Fixed(int32_t position) { return fixed_sort_positions[static_cast<size_t>(position - kFirstFixedPosition)]; }
  const TSortInfoRec& Fixed(int32_t position) const {
    return fixed_sort_positions[static_cast<size_t>(position - kFirstFixedPosition)];
  }
  TSortInfoRec& Node() { return Fixed(NodePosition); }
  const TSortInfoRec& Node() const { return Fixed(NodePosition); }

  // Field by field into a zeroed 224-byte buffer (the pointer field stays 0), and back.
  void Encode(TFixedRecord<kSize>& raw) const;
  void Decode(const TFixedRecord<kSize>& raw);
  bool ReadFromStream(TStream& s);
  bool SaveToStream(TStream& s) const;
  // The 104-byte line record of the oldest concordances, converted.
  static constexpr size_t kV4Size = 104;
  bool ReadV4FromStream(TStream& s);

  friend bool operator==(const TLinevueEntryRecBase&, const TLinevueEntryRecBase&) = default;
};

// 240 bytes kept, read and written with the line, never filled or interpreted here: Int32
// sentinel at 0, 102 Int16 tag sort numbers at 4 (positions 0..101), 32 spare bytes at 208.
struct TLinevueEntryRecExtraBase : TFixedRecord<240> {};

// A line in memory.
struct TLinevueEntryRec {
  TLinevueEntryRecBase base;
  TSortInfoRecList other_context_words;  // positions of context words around the hit
  TTagPositionsList tag_positions_in_line;
  // Positions below 45, farthest first: with n items item i holds position 45 − n + i.
  TSortInfoRecList other_left_collocs;
  TSortInfoRecList other_right_collocs;  // item i holds position 56 + i
  std::u16string tag_context;
  std::u16string conc_line;  // the line's characters
  std::optional<TLinevueEntryRecExtraBase> pExtraBase;  // a line without it cannot be written

  // A line with a zero-filled extra record.
  static TLinevueEntryRec Blank();

  friend bool operator==(const TLinevueEntryRec&, const TLinevueEntryRec&) = default;
};

}  // namespace corvane
