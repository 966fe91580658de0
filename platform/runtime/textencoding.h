// The one encoding detector and decoder of the system: byte-order marks, UTF-16 without a mark,
// valid UTF-8 without a mark, else the 8-bit code page, all decoded to UTF-16 through ICU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/result.h"

struct UConverter;

namespace corvane {

enum class TTextEncoding : uint8_t { kUtf8, kUtf16LE, kUtf16BE, kCodePage };

struct TEncodingGuess {
  TTextEncoding encoding = TTextEncoding::kCodePage;
  size_t mark_size = 0;     // bytes of the byte-order mark at the start (0, 2 or 3)
  bool ascii_only = false;  // kUtf8 because every byte was below 0x80: any ASCII code page reads the same

  bool IsUTF16() const { return encoding == TTextEncoding::kUtf16LE || encoding == TTextEncoding::kUtf16BE; }
  bool HasMark() const { return mark_size > 0; }
};

// Whether the bytes begin with a byte-order mark: FF FE (UTF-16LE), FE FF (UTF-16BE) or EF BB BF
// (UTF-8); mark_size is set to its length.
bool ByteOrderMarkOf(const void* bytes, size_t count, TTextEncoding& encoding, size_t& mark_size);

// Well-formed UTF-8 only: no overlong forms, surrogates or values past U+10FFFF. With prefix set,
// a sequence cut by the end of the bytes counts as valid (the bytes are the start of a longer
// text). non_ascii, when given, tells whether a whole sequence beyond ASCII was met.
bool IsValidUTF8(const void* bytes, size_t count, bool prefix, bool* non_ascii = nullptr);

// UTF-16 without a mark: at least 3 in 10 units have a zero byte on one side and fewer than 1 in
// 20 on the other. An odd last byte is ignored with prefix set and rules UTF-16 out without it.
// Sets encoding to kUtf16LE or kUtf16BE when it answers true.
bool LooksLikeUnmarkedUTF16(const void* bytes, size_t count, bool prefix, TTextEncoding& encoding);

// The encoding of a text's first bytes (prefix set) or of a whole text: its byte-order mark;
// else UTF-16 without a mark; else UTF-8 when the bytes are valid UTF-8 (ascii_only when they
// are all ASCII); else the code page. An empty text is ASCII.
TEncodingGuess DetectTextEncoding(const void* bytes, size_t count, bool prefix);

// Decodes one encoding to UTF-16, a chunk at a time, each in one ICU call. Bytes that cannot be
// decoded become U+FFFD. Each Decode starts afresh: no state is carried from one call to the next.
class TTextDecoder {
public:
  TTextDecoder();
  ~TTextDecoder();
  TTextDecoder(const TTextDecoder&) = delete;
  TTextDecoder& operator=(const TTextDecoder&) = delete;

  // The code page is used for kCodePage only (0: 1252); fails on one that ICU does not know.
  TStatus Open(TTextEncoding encoding, uint32_t code_page = 0);
  bool IsOpen() const { return fConverter != nullptr; }
  TTextEncoding Encoding() const { return fEncoding; }

  // Replaces out with the decoded text of bytes[0, count). offsets, when given, gets for each
  // unit the index of the byte where its character begins. With prefix set, a sequence cut by
  // the end is left undecoded. Answers the bytes decoded (count unless a cut sequence was left).
  size_t Decode(const void* bytes, size_t count, bool prefix, std::vector<char16_t>& out,
                std::vector<int32_t>* offsets = nullptr);

private:
  UConverter* fConverter = nullptr;
  TTextEncoding fEncoding = TTextEncoding::kCodePage;
};

// The ICU converter name of a Windows code page (0: 1252), or "" when ICU knows none.
std::string CodePageConverterName(uint32_t code_page);

// A whole text's bytes detected and decoded, its byte-order mark dropped.
struct TDecodedText {
  std::u16string text;
  TEncodingGuess guess;
};
// Fails only when the text is of the code page and ICU does not know it.
TResult<TDecodedText> DecodeTextBytes(const void* bytes, size_t count, uint32_t code_page);
// The same with the encoding already known (the mark, if any, is not skipped here). An odd last
// byte of UTF-16 is dropped.
TResult<std::u16string> DecodeTextAs(const void* bytes, size_t count, TTextEncoding encoding, uint32_t code_page);

}  // namespace corvane
