// Fast routines over text buffers and their parallel character-kind arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

// The kind word that blanking writes: a defined blank space.
inline constexpr uint16_t kBlankKind = 0x200 | 0x040 | 0x008;

// Whether the bytes begin with a UTF-16 byte-order mark; byte_reversed is set for big-endian.
bool UnicodeSigned(const void* bytes, size_t count, bool& byte_reversed);

// The position of an upper-cased needle in a buffer, comparing the buffer upper-cased by the
// LCID (ICU simple mapping); -1 when absent or when the needle is empty.
int64_t FastStrIPosW(std::u16string_view uppered_needle, const char16_t* buffer, size_t count, uint32_t lcid);
// The same for 8-bit text, with ASCII letters compared without case.
int64_t FastStrIPos(std::string_view needle, const char* buffer, size_t count);

// Blanks count characters from `from` (cut at the buffer's end) and, when kinds is given, sets
// their kind words to blank_kind.
void BlankOutSomeBytesW(char16_t* buffer, size_t buffer_count, uint16_t* kinds, size_t from, size_t count,
                        uint16_t blank_kind = kBlankKind);
void BlankOutSomeBytesA(char* buffer, size_t buffer_count, uint16_t* kinds, size_t from, size_t count,
                        uint16_t blank_kind = kBlankKind);

// Zero-width joiners (U+200D) become plain defined characters, zero-width non-joiners (U+200C)
// defined letters, so that neither breaks a word.
void SetZeroWidthJoinersToDefined(const char16_t* buffer, uint16_t* kinds, size_t count);
void SetZeroWidthNonJoinersToDefinedAlpha(const char16_t* buffer, uint16_t* kinds, size_t count);

}  // namespace corvane
