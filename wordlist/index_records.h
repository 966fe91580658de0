// The stored records of a word-list index: the common header of the ".types" and ".tokens"
// files, one running word (token) and one word type, each read and written field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/records.h"

namespace corvane {

// Bits of a token's word_type_number: the type number below them, then what followed the token.
inline constexpr uint32_t kTokenTypeMask = 0x0FFFFFFF;
inline constexpr uint32_t kTokenPunctuationFollows = 1u << 28;
inline constexpr uint32_t kTokenEndsSentence = 1u << 29;
inline constexpr uint32_t kTokenEndsUnit = 1u << 30;  // a paragraph, heading or section
inline constexpr uint32_t kTokenEndsText = 1u << 31;
inline constexpr int kTokenMarkerShift = 28;  // the marker byte's bits 0 to 2 go to bits 28 to 30
// The type number that stands for any word in a list of type numbers ("*").
inline constexpr uint32_t kWildcardTypeNumber = 0x0FFFFFFF;

// The header of ".types" and ".tokens" (61 bytes): 0 Int32 the writing tool's signature, 4 Int32
// 0, 8 Int32 version (1; 0 marks the oldest type records), 12 Int32 -1 (the save-width mark),
// 16 short string of 41 bytes with the signature text of list type 23, 57 Int32 entries.
struct TIndexFileHeader : TFixedRecord<61> {
  static constexpr size_t kSignatureAt = 0;
  static constexpr size_t kVersionAt = 8;
  static constexpr size_t kSaveWidthAt = 12;
  static constexpr size_t kListSignatureAt = 16;
  static constexpr size_t kListSignatureSize = 41;
  static constexpr size_t kEntriesAt = 57;
  static constexpr int32_t kVersion = 1;

  // The header the current tool writes for this many entries.
  static TIndexFileHeader Made(int32_t entries);

  int32_t Signature() const { return View().Int32(kSignatureAt); }
  int32_t Version() const { return View().Int32(kVersionAt); }
  int32_t SaveWidthMark() const { return View().Int32(kSaveWidthAt); }
  int32_t Entries() const { return View().Int32(kEntriesAt); }
  void SetEntries(int32_t n) { View().SetInt32(kEntriesAt, n); }
  // Written by the current tool, of list type 23.
  bool IsValid() const;
};

// One running word (16 bytes).
struct TTokensFileRec {
  static constexpr size_t kSize = 16;
  uint32_t word_type_number = 0xFFFFFFFF;  // type number and the bits above
  int32_t next_known_token = -1;           // the next token of the same type; -1 none
  int32_t file_number = -1;                // 1-based number of the text
  int32_t file_byte_position = -1;         // byte position of the token in its text

  uint32_t TypeNumber() const { return word_type_number & kTokenTypeMask; }
  bool EndsText() const { return (word_type_number & kTokenEndsText) != 0; }

  void WriteTo(uint8_t* bytes) const;
  static TTokensFileRec ReadFrom(const uint8_t* bytes);

  friend bool operator==(const TTokensFileRec&, const TTokensFileRec&) = default;
};

// One word type: 36 bytes (24 in version-0 files, without the spare bytes), then the word by the
// string writer.
struct TIndexTypeRec {
  static constexpr size_t kSize = 36;
  static constexpr size_t kSizeV0 = 24;
  int32_t first_token_place = -1;       // index of the type's first token
  int32_t last_token_place = -1;
  uint32_t word_type_num = 0;           // the type number, marker bits cleared
  int32_t last_running_word_count = 0;  // running-word number of its last token
  int32_t n_texts = 0;
  int32_t freq = 0;                     // 0 or below: a seed of the token tree
  std::array<uint8_t, 12> spare{};
  std::u16string w;

  void WriteFixedTo(uint8_t* bytes) const;  // the 36 bytes without the word
  static TIndexTypeRec ReadFixedFrom(const uint8_t* bytes, size_t size);

  friend bool operator==(const TIndexTypeRec&, const TIndexTypeRec&) = default;
};

// A token with its place in the token file.
struct TTokenAndPlaceRec {
  int32_t index_place = 0;
  TTokensFileRec token;

  friend bool operator==(const TTokenAndPlaceRec&, const TTokenAndPlaceRec&) = default;
};
using TTokenRecAndPlaceList = std::vector<TTokenAndPlaceRec>;

// Where a context stands: the 0-based text and the token's byte position in it.
struct TIndexJump {
  int32_t text_index = 0;
  int32_t byte_position = 0;

  friend bool operator==(const TIndexJump&, const TIndexJump&) = default;
};
using TIndexJumpList = std::vector<TIndexJump>;

}  // namespace corvane
