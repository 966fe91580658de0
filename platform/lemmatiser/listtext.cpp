// Decoding list files through ICU converters.
#include "platform/lemmatiser/listtext.h"

#include <limits>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/uloc.h>

namespace corvane {
namespace {

struct TConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// Converts with the named ICU converter. Strict: an ill-formed sequence fails instead of
// becoming U+FFFD.
bool Convert(const char* name, std::string_view bytes, bool strict, std::u16string& out) {
  UErrorCode err = U_ZERO_ERROR;
  TConverter conv(ucnv_open(name, &err));
  if (U_FAILURE(err)) return false;
  if (strict) {
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) return false;
  }
  // At most one UTF-16 unit per byte for these converters, plus a pair for a 4-byte sequence.
  out.assign(bytes.size() + 2, u'\0');
  const char* src = bytes.data();
  const char* srcEnd = src + bytes.size();
  UChar* dst = out.data();
  UChar* dstStart = dst;
  ucnv_toUnicode(conv.get(), &dst, dstStart + out.size(), &src, srcEnd, nullptr, true, &err);
  if (U_FAILURE(err)) return false;
  out.resize(static_cast<size_t>(dst - dstStart));
  return true;
}

bool HasPrefix(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

bool HasZeroByte(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

// Zero bytes mostly at odd offsets suggest UTF-16LE text of mostly Latin letters; at even
// offsets UTF-16BE. 0 when neither.
int GuessUtf16(std::string_view bytes) {
  size_t even = 0, odd = 0;
  size_t n = bytes.size() & ~size_t{1};
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
  size_t pairs = n / 2;
  if (pairs == 0) return 0;
  if (odd * 10 >= pairs * 3 && even * 20 < pairs) return 1;
  if (even * 10 >= pairs * 3 && odd * 20 < pairs) return 2;
  return 0;
}

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
  std::u16string out(bytes.size() / 2, u'\0');  // a stray last byte is dropped
  for (size_t i = 0; i < out.size(); ++i) {
    auto b0 = static_cast<uint8_t>(bytes[2 * i]);
    auto b1 = static_cast<uint8_t>(bytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return out;
}

}  // namespace

std::u16string DecodeWindows1252(std::string_view bytes) {
  std::u16string out;
  if (!Convert("windows-1252", bytes, false, out)) {
    // Without the converter data: Latin-1, which agrees with Windows-1252 outside 0x80..0x9F.
    out.clear();
    for (char c : bytes) out.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  }
  return out;
}

TResult<TDecodedListText> DecodeListText(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
    return TResult<TDecodedListText>::Fail("the file is too large for a word list");
  TDecodedListText d;
  if (HasPrefix(bytes, "\xEF\xBB\xBF")) {
    d.fEncoding = TListEncoding::kUtf8Bom;
    Convert("UTF-8", bytes.substr(3), false, d.fText);
  } else if (HasPrefix(bytes, "\xFF\xFE")) {
    d.fEncoding = TListEncoding::kUtf16LE;
    d.fText = Utf16FromBytes(bytes.substr(2), false);
  } else if (HasPrefix(bytes, "\xFE\xFF")) {
    d.fEncoding = TListEncoding::kUtf16BE;
    d.fText = Utf16FromBytes(bytes.substr(2), true);
  } else if (int guess = HasZeroByte(bytes) ? GuessUtf16(bytes) : 0; guess != 0) {
    d.fEncoding = guess == 1 ? TListEncoding::kUtf16LE : TListEncoding::kUtf16BE;
    d.fText = Utf16FromBytes(bytes, guess == 2);
  } else if (Convert("UTF-8", bytes, true, d.fText)) {
    d.fEncoding = TListEncoding::kUtf8;
  } else {
    d.fEncoding = TListEncoding::kWindows1252;
    d.fText = DecodeWindows1252(bytes);
  }
  if (d.fText.find(u'\0') != std::u16string::npos)
    return TResult<TDecodedListText>::Fail("the file is not plain text (it holds zero characters)");
  return d;
}

std::string LocaleForLCID(uint32_t lcid) {
  if (lcid == 0) return {};
  char buf[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = uloc_getLocaleForLCID(lcid, buf, sizeof buf, &err);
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
      if (c == u'\r' && i < text.size() && text[i] == u'\n') ++i;
      ++lines;
      open = false;
    } else {
      open = true;
    }
  }
  return lines + (open ? 1 : 0);
}

}  // namespace corvane
