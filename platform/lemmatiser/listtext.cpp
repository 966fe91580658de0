// Decoding list files through the system's text decoder.
#include "platform/lemmatiser/listtext.h"

#include <limits>

#include <unicode/uloc.h>

#include "platform/runtime/textencoding.h"

namespace corvane {
// Meant for bytes whose mark has already been cut off; it cannot fail, since the loop below stands
// in when the system decoder gives nothing.
std::u16string DecodeWindows1252(std::string_view bytes) {
  if (TResult<std::u16string> t = DecodeTextAs(bytes.data(), bytes.size(), TTextEncoding::kCodePage, 1252); t)
    return std::move(t.Value());
  // Without the converter data: Latin-1, which agrees with Windows-1252 outside 0x80..0x9F.
  std::u16string out;
  // The step through uint8_t stops sign extension where char is signed: byte 0xE9 becomes U+00E9,
  // not U+FFE9.
  for (char c : bytes) out.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return out;
}

TResult<TDecodedListText> DecodeListText(std::string_view bytes) {
  // A byte yields at most one UTF-16 unit here, so this bound keeps unit counts of the text within
  // int32_t.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
    return TResult<TDecodedListText>::Fail("the file is too large for a word list");
  TDecodedListText d;
  const TEncodingGuess g = DetectTextEncoding(bytes.data(), bytes.size(), false);
  const std::string_view rest = bytes.substr(g.mark_size);
  switch (g.encoding) {
    case TTextEncoding::kUtf8: d.fEncoding = g.HasMark() ? TListEncoding::kUtf8Bom : TListEncoding::kUtf8; break;
    case TTextEncoding::kUtf16LE: d.fEncoding = TListEncoding::kUtf16LE; break;
    case TTextEncoding::kUtf16BE: d.fEncoding = TListEncoding::kUtf16BE; break;
    case TTextEncoding::kCodePage: d.fEncoding = TListEncoding::kWindows1252; break;
  }
  if (g.encoding == TTextEncoding::kCodePage) {
    d.fText = DecodeWindows1252(rest);
  } else if (TResult<std::u16string> t = DecodeTextAs(rest.data(), rest.size(), g.encoding, 0); t) {
    d.fText = std::move(t.Value());
  }
  // Checked on the decoded text, not the bytes, because plain ASCII stored as UTF-16 has a zero in
  // every second byte.
  if (d.fText.find(u'\0') != std::u16string::npos)
    return TResult<TDecodedListText>::Fail("the file is not plain text (it holds zero characters)");
  return d;
}

std::string LocaleForLCID(uint32_t lcid) {
  if (lcid == 0) return {};
  char buf[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = uloc_getLocaleForLCID(lcid, buf, sizeof buf, &err);
  // ICU returns the length it needs; a name that exactly fills the buffer is only a warning, which
  // U_FAILURE lets through, hence the test on n.
  if (U_FAILURE(err) || n <= 0 || n >= static_cast<int32_t>(sizeof buf)) return {};
  return std::string(buf, static_cast<size_t>(n));
}

int64_t CountListLines(std::u16string_view text) {
  int64_t lines = 0;
  size_t i = 0;
  bool open = false;  // characters seen since the last line end
  while (i < text.size()) {
    char16_t c = text[i++];
    if (c == u'\r' || c == u'\n') {
      // Takes CR LF as one end, so "a\r\nb" counts 2 lines, not 3.
      if (c == u'\r' && i < text.size() && text[i] == u'\n') ++i;
      ++lines;
      open = false;
    } else {
      open = true;
    }
  }
  // "a\nb" gives 1 + 1 = 2, "a\nb\n" gives 2 + 0, and an empty text gives 0.
  return lines + (open ? 1 : 0);
}

}  // namespace corvane
