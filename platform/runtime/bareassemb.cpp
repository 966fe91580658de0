// Buffer searches and blanking.
#include "platform/runtime/bareassemb.h"

#include "platform/runtime/strutils.h"

namespace corvane {

namespace {

// Bytes outside a to z are returned as they are, so accented letters in 8-bit text match only by
// the same byte.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool UnicodeSigned(const void* bytes, size_t count, bool& byte_reversed) {
  byte_reversed = false;
  // Unsigned bytes are needed: where plain char is signed, 0xFF would read as -1 and the
  // comparisons would fail.
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (!b || count < 2) return false;
  if (b[0] == 0xFF && b[1] == 0xFE) return true;
  if (b[0] == 0xFE && b[1] == 0xFF) {
    byte_reversed = true;
    return true;
  }
  return false;
}

// The needle is compared as given, so it should be upper-cased by the same LCID; a lower-case one
// finds nothing in the upper-cased copy. Each call that passes the checks copies the whole buffer.
int64_t FastStrIPosW(std::u16string_view uppered_needle, const char16_t* buffer, size_t count, uint32_t lcid) {
  if (uppered_needle.empty() || !buffer || uppered_needle.size() > count) return -1;
  // The upper-casing keeps the length, so positions in the copy are positions in the buffer.
  const std::u16string upper = Capitalised(lcid, std::u16string_view(buffer, count));
  const size_t at = upper.find(uppered_needle);
  return at == std::u16string::npos ? -1 : static_cast<int64_t>(at);
}

// Unlike the wide version, this takes a needle in either case and makes no copy.
int64_t FastStrIPos(std::string_view needle, const char* buffer, size_t count) {
  if (needle.empty() || !buffer || needle.size() > count) return -1;
  const char first = AsciiUpper(needle[0]);
  // The bound keeps buffer[i + k] inside the buffer: with 5 bytes and a needle of 2, the last
  // start tried is 3.
  for (size_t i = 0; i + needle.size() <= count; ++i) {
    if (AsciiUpper(buffer[i]) != first) continue;
    size_t k = 1;
    while (k < needle.size() && AsciiUpper(buffer[i + k]) == AsciiUpper(needle[k])) ++k;
    if (k == needle.size()) return static_cast<int64_t>(i);
  }
  return -1;
}

void BlankOutSomeBytesW(char16_t* buffer, size_t buffer_count, uint16_t* kinds, size_t from, size_t count,
                        uint16_t blank_kind) {
  if (!buffer || from >= buffer_count) return;
  // Compared by subtraction because from + count could overflow. With 10 characters, from 7 and
  // count 5, 5 exceeds the 3 left, so end is 10.
  const size_t end = count > buffer_count - from ? buffer_count : from + count;
  for (size_t i = from; i < end; ++i) {
    buffer[i] = u' ';
    if (kinds) kinds[i] = blank_kind;
  }
}

// When given, kinds holds one word per byte here and must reach as far as the blanked range.
void BlankOutSomeBytesA(char* buffer, size_t buffer_count, uint16_t* kinds, size_t from, size_t count,
                        uint16_t blank_kind) {
  if (!buffer || from >= buffer_count) return;
  const size_t end = count > buffer_count - from ? buffer_count : from + count;
  for (size_t i = from; i < end; ++i) {
    buffer[i] = ' ';
    if (kinds) kinds[i] = blank_kind;
  }
}

// The whole kind word is replaced, so bits set earlier for the character are lost. Run this after
// the kinds have been filled in.
void SetZeroWidthJoinersToDefined(const char16_t* buffer, uint16_t* kinds, size_t count) {
  if (!buffer || !kinds) return;
  for (size_t i = 0; i < count; ++i)
    if (buffer[i] == 0x200D) kinds[i] = kC1Defined;
}

void SetZeroWidthNonJoinersToDefinedAlpha(const char16_t* buffer, uint16_t* kinds, size_t count) {
  if (!buffer || !kinds) return;
  // The added alpha bit is what sets this apart from the joiner's treatment.
  for (size_t i = 0; i < count; ++i)
    if (buffer[i] == 0x200C) kinds[i] = kC1Defined | kC1Alpha;
}

}  // namespace corvane
