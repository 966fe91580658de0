// The character-kind word: one 16-bit word per text-buffer character, at the same index, in an
// array of the buffer's valid count + 2 entries (the two past the text are 0).
//
//   bits 0-9        the CT_CTYPE1 flags of an ordinary character (kC1Upper ... kC1Defined)
//   0x0800 + n      a character of kept tag n (n = the tag's index in the tags-to-keep list + 1,
//                   1 .. 2047); kept tags beyond the 2,047th are marked hidden (0x0800), so that
//                   the mark-up bit is never lost
//   0x0800          a hidden character: an excluded tag, an ignore-tag span, the tail of a
//                   translated entity, a cut header
//   0x8800 + m      the first character of text-unit marker m (14 .. 21); 0x880F also marks the
//                   punctuation of an automatically found sentence end
//   0x8800          the following characters of a text-unit marker
//   0x0302          a non-letter inside a multi-word unit (reads as a defined lower-case letter)
//   0x0008          a character of a cut word (reads as a space)
//   0               the end of the text
//
// Bit 15 marks text-unit markers and bit 11 all mark-up (markers included), so every test of a
// CT_CTYPE1 flag below first makes sure that neither bit is set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime/strutils.h"

namespace corvane {

using TCharKind = uint16_t;

inline constexpr TCharKind kKindC1Mask = 0x03FF;
inline constexpr TCharKind kKindMarkupBit = 0x0800;
inline constexpr TCharKind kKindMarkerBit = 0x8000;
inline constexpr TCharKind kKindTagBits = kKindMarkupBit | kKindMarkerBit;

inline constexpr TCharKind kKindEnd = 0;
inline constexpr TCharKind kKindHidden = 0x0800;
// A cut header is hidden mark-up, not the end of the text.
inline constexpr TCharKind kKindCutHeader = kKindHidden;
inline constexpr TCharKind kKindMultiWordFiller = 0x0302;
inline constexpr TCharKind kKindCutWord = 0x0008;

// Kept tags: index 0 .. 2046 of the tags-to-keep list have codes of their own.
inline constexpr size_t kMaxKeptTagCodes = 2047;
inline constexpr TCharKind kKindKeptTagIndexMask = 0x07FF;

// Text-unit markers, numbered as the kind word carries them.
enum TTextUnitMarker : int {
  kSentenceStartMarker = 14,
  kSentenceEndMarker = 15,
  kParagraphStartMarker = 16,
  kParagraphEndMarker = 17,
  kHeadingStartMarker = 18,
  kHeadingEndMarker = 19,
  kSectionStartMarker = 20,
  kSectionEndMarker = 21,
};
inline constexpr int kFirstTextUnitMarker = kSentenceStartMarker;
inline constexpr int kTextUnitMarkerCount = 8;
inline constexpr TCharKind kKindMarkerFollow = 0x8800;
inline constexpr TCharKind MarkerKind(int marker) { return static_cast<TCharKind>(0x8800 + marker); }
inline constexpr TCharKind kKindAutoSentenceEnd = MarkerKind(kSentenceEndMarker);  // 0x880F

// The kind of the characters of kept tag `index` (0-based list index).
inline constexpr TCharKind KeptTagKind(size_t index) {
  return index < kMaxKeptTagCodes ? static_cast<TCharKind>(kKindMarkupBit + index + 1) : kKindHidden;
}

inline constexpr bool IsMarkerKind(TCharKind k) { return (k & kKindMarkerBit) != 0; }
// Any mark-up: kept, hidden or a marker.
inline constexpr bool IsMarkupKind(TCharKind k) { return (k & kKindMarkupBit) != 0; }
inline constexpr bool IsHiddenKind(TCharKind k) { return k == kKindHidden; }
inline constexpr bool IsKeptTagKind(TCharKind k) {
  return (k & 0xF800) == kKindMarkupBit && (k & kKindKeptTagIndexMask) != 0;
}
// The 0-based list index of a kept tag's character; -1 for any other kind.
inline constexpr int KeptTagIndexOfKind(TCharKind k) {
  return IsKeptTagKind(k) ? static_cast<int>(k & kKindKeptTagIndexMask) - 1 : -1;
}
// The marker number (14 .. 21) of a marker's first character; 0 for its following characters;
// -1 for a kind that is no marker.
inline constexpr int MarkerOfKind(TCharKind k) {
  return (k & 0xF800) == kKindMarkerFollow ? static_cast<int>(k & kKindKeptTagIndexMask) : -1;
}
inline constexpr bool IsEndKind(TCharKind k) { return k == kKindEnd; }

// An ordinary character: neither mark-up nor marker (the end kind 0 counts as ordinary).
inline constexpr bool IsPlainKind(TCharKind k) { return (k & kKindTagBits) == 0; }
// Whether an ordinary character has any of the CT_CTYPE1 flags.
inline constexpr bool HasC1(TCharKind k, TCharKind flags) { return IsPlainKind(k) && (k & flags) != 0; }

inline constexpr bool IsUpperKind(TCharKind k) { return HasC1(k, kC1Upper); }
inline constexpr bool IsLowerKind(TCharKind k) { return HasC1(k, kC1Lower); }
inline constexpr bool IsDigitKind(TCharKind k) { return HasC1(k, kC1Digit); }
inline constexpr bool IsSpaceKind(TCharKind k) { return HasC1(k, kC1Space); }
inline constexpr bool IsPunctKind(TCharKind k) { return HasC1(k, kC1Punct); }
inline constexpr bool IsCntrlKind(TCharKind k) { return HasC1(k, kC1Cntrl); }
inline constexpr bool IsBlankKind(TCharKind k) { return HasC1(k, kC1Blank); }
inline constexpr bool IsAlphaKind(TCharKind k) { return HasC1(k, kC1Alpha); }
inline constexpr bool IsDefinedKind(TCharKind k) { return HasC1(k, kC1Defined); }
// A character that belongs inside a word: a letter or digit, or a plain defined character.
inline constexpr bool IsWordCharKind(TCharKind k) {
  return IsPlainKind(k) && ((k & (kC1Alpha | kC1Digit)) != 0 || k == kC1Defined);
}

}  // namespace corvane
