// Cutting a UTF-16 text buffer into tokens and text-unit markers by its character kinds
// (foundation/charkinds.h). The buffer is only read: a token is a span of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/charkinds.h"

namespace corvane {

// One item of a buffer: a token, or a text-unit marker standing between tokens.
struct TRawToken {
  size_t start = 0;          // first unit of the token
  size_t end = 0;            // one past its last unit
  int32_t marker = 0;        // a marker item: its code (14 .. 21); 0 for a token
  bool is_number = false;    // holds a defined digit
  bool ends_at_punct = false;
  uint16_t tag_number = 0;   // the kept tag it starts with (1-based); 0 none
  int32_t tag_chars = 0;     // characters of kept tags inside it
  int32_t hidden_chars = 0;  // hidden (empty-tag) characters inside it
  // Its length in characters, mark-up not counted.
  int32_t Length() const { return static_cast<int32_t>(end - start) - tag_chars - hidden_chars; }
};

// A defined letter or digit: the kinds that start a word.
inline constexpr bool IsDefinedLetterKind(TCharKind k) {
  return IsPlainKind(k) && (k & (kC1Defined | kC1Alpha)) == (kC1Defined | kC1Alpha);
}
inline constexpr bool IsDefinedDigitKind(TCharKind k) {
  return IsPlainKind(k) && (k & (kC1Defined | kC1Digit)) == (kC1Defined | kC1Digit);
}

// The next item from pos: skips separators, then answers a marker (pos past its first
// character) or a token (pos at the character that ended it). False at the end of the buffer.
// A marker met inside a token ends the token and is answered by the next call.
bool NextToken(const TCharKind* kinds, size_t n, size_t& pos, TRawToken& item);

}  // namespace corvane
