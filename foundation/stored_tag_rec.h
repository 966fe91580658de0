// One stored mark-up tag of the tags-to-keep and tags-to-exclude lists, one entity translation,
// and the display parts of a tag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

enum TTag_OnOffUnique : uint8_t {
  unique_tag = 0,
  on_tag = 1,
  off_tag = 2,
  on_middle_and_off_again_tag = 3,
};

// The raw part is 84 bytes in swap files (12 in the oldest form, up to the two colours):
//   0 tag_type, 1 Int16 partner (-1 none), 3 isMediaTag, 4 Int32 foreground colour,
//   8 Int32 background colour, 12 isTagForTagStringOnlyDisplay, 13-19 spare, 20-83 spare;
// then tag and description as counted strings. Colours are 0xRRGGBB.
struct TStoredTagRec {
  static constexpr size_t kRawSize = 84;
  static constexpr size_t kOldRawSize = 12;

  TTag_OnOffUnique tag_type = unique_tag;
  int16_t partner = 0;
  bool isMediaTag = false;
  int32_t foreground_colour = 0;
  int32_t background_colour = 0;
  bool isTagForTagStringOnlyDisplay = false;
  std::array<uint8_t, 7> bools{};    // spare, kept as read
  std::array<uint8_t, 64> extras{};  // spare, kept as read
  std::u16string tag;
  std::u16string description;

  // Writes the raw bytes (raw_size 84 or 12) and the two strings.
  bool SaveToStream(TStream& s, size_t raw_size = kRawSize) const;
  // Reads the same; false, with the record unchanged, on a short or damaged stream.
  bool ReadFromStream(TStream& s, size_t raw_size = kRawSize);

  friend bool operator==(const TStoredTagRec&, const TStoredTagRec&) = default;
};

// One entity translation: the entity text and the one character it stands for, with its kind.
// In swap files: UInt16 short_form, UInt16 short_C1, then long_form as a counted string.
struct TTranslateTagRec {
  static constexpr size_t kRawSize = 4;

  char16_t short_form = 0;
  uint16_t short_C1 = 0;
  std::u16string long_form;

  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);

  friend bool operator==(const TTranslateTagRec&, const TTranslateTagRec&) = default;
};

// The display parts of a tag: its two colours, its description in angle brackets ("" when it
// has none) and its words.
struct TString2IntegersAndStringArrayrec {
  int32_t foreground = 0;
  int32_t background = 0;
  std::u16string bracketed_description;
  std::vector<std::u16string> words;
};

void TagRecToDisplayParts(const TStoredTagRec& tag, TString2IntegersAndStringArrayrec& parts);

}  // namespace corvane
