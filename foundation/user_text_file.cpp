// Decoding and cutting the users' plain-text lists.
#include "foundation/user_text_file.h"

#include <unicode/utf8.h>

#include <vector>

#include "platform/runtime/fileutils.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

std::u16string Utf16Units(std::string_view bytes, bool big_endian) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const auto lo = static_cast<uint8_t>(bytes[2 * i + (big_endian ? 1 : 0)]);
    const auto hi = static_cast<uint8_t>(bytes[2 * i + (big_endian ? 0 : 1)]);
    out[i] = static_cast<char16_t>(lo | (hi << 8));
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto n = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

// Zero bytes only at odd offsets (LE) or only at even offsets (BE), and enough of them.
int UnmarkedUtf16Side(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return 0;
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0) (i % 2 == 0 ? even : odd) += 1;
  }
  if (4 * (even + odd) < bytes.size()) return 0;
  if (even == 0 && odd > 0) return 1;  // little-endian
  if (odd == 0 && even > 0) return 2;  // big-endian
  return 0;
}

int64_t FirstZero(std::string_view bytes) {
  const size_t at = bytes.find('\0');
  return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

}  // namespace

TUserText DecodeUserTextFile(std::string_view bytes, uint32_t code_page) {
  TUserText out;
  const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
    const bool be = b(0) == 0xFE;
    out.encoding = be ? TUserTextEncoding::kUtf16BE : TUserTextEncoding::kUtf16LE;
    out.text = Utf16Units(bytes.substr(2), be);
    return out;
  }
  if (IsUTF8Signature(bytes.data(), bytes.size())) {
    out.encoding = TUserTextEncoding::kUtf8;
    const std::string_view rest = bytes.substr(3);
    out.hole_at = FirstZero(rest);
    out.text = Utf8ToUtf16(rest);
    return out;
  }
  if (const int side = UnmarkedUtf16Side(bytes); side != 0) {
    out.encoding = side == 2 ? TUserTextEncoding::kUtf16BE : TUserTextEncoding::kUtf16LE;
    out.text = Utf16Units(bytes, side == 2);
    return out;
  }
  out.hole_at = FirstZero(bytes);
  if (IsValidUtf8(bytes)) {
    out.encoding = TUserTextEncoding::kUtf8;
    out.text = Utf8ToUtf16(bytes);
    return out;
  }
  out.encoding = TUserTextEncoding::k8Bit;
  TResult<std::u16string> t = ConvertedToString(bytes, code_page);
  if (!t) t = ConvertedToString(bytes, 1252);
  if (t) out.text = std::move(t.Value());
  return out;
}

TUserItemRules TagFileItemRules(bool utf16) {
  // Comments run to a line end (in UTF-16 text also U+2028 and U+2029).
  static constexpr char16_t k8Ends[] = u"\0\n\f\r,";
  static constexpr char16_t k16Ends[] = u"\0\n\v\f\r,\u2029";
  static constexpr char16_t k8Comment[] = u"\0\n\f\r";
  static constexpr char16_t k16Comment[] = u"\0\n\f\r\u2028\u2029";
  TUserItemRules r;
  r.item_ends = utf16 ? std::u16string_view(k16Ends, 7) : std::u16string_view(k8Ends, 5);
  r.comment_ends = utf16 ? std::u16string_view(k16Comment, 6) : std::u16string_view(k8Comment, 4);
  r.quoted_commas = true;
  return r;
}

TUserItemRules SimpleListItemRules(bool utf16) {
  static constexpr char16_t k8Ends[] = u"\0\n\f\r,";
  static constexpr char16_t k16Ends[] = u"\0\n\v\f\r,()";
  static constexpr char16_t k8Comment[] = u"\0\n\f\r";
  static constexpr char16_t k16Comment[] = u"\0\n\v\f\r()";
  TUserItemRules r;
  r.item_ends = utf16 ? std::u16string_view(k16Ends, 8) : std::u16string_view(k8Ends, 5);
  r.comment_ends = utf16 ? std::u16string_view(k16Comment, 7) : std::u16string_view(k8Comment, 4);
  return r;
}

std::u16string_view TrimmedItem(std::u16string_view s) {
  size_t a = 0, e = s.size();
  while (a < e && s[a] <= u' ') ++a;
  while (e > a && s[e - 1] <= u' ') --e;
  return s.substr(a, e - a);
}

void SplitUserTextItems(std::u16string_view text, const TUserItemRules& rules,
                        const std::function<void(std::u16string_view)>& add) {
  const auto in = [](std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; };
  size_t quotes = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    // A comment: the first character of the item, past blanks, is ";".
    size_t j = i;
    while (j < n && text[j] <= u' ' && !in(rules.item_ends, text[j])) ++j;
    if (j < n && text[j] == u';') {
      while (j < n && !in(rules.comment_ends, text[j])) ++j;
      i = j;
      continue;
    }
    const size_t start = i;
    while (i < n) {
      const char16_t c = text[i];
      if (c == u'"') ++quotes;
      if (in(rules.item_ends, c) && !(c == u',' && rules.quoted_commas && quotes % 2 != 0)) break;
      ++i;
    }
    const std::u16string_view item = TrimmedItem(text.substr(start, i - start));
    if (!item.empty()) add(item);
    if (i < n) ++i;  // the separator (a CR LF pair gives an empty item between, which is skipped)
  }
}

TStatus TSimpleUserTextFileReader::LoadFile(const std::string& filename) {
  if (!DriveAndFileExist(filename)) return TStatus::Fail(FormatResource(R::DlgFailedToFind, filename));
  const int64_t size = FileSize(filename);
  if (size > kMaxUserTextFileSize)
    return TStatus::Fail(FormatResource(R::CVCantReadFile, filename) + " It is larger than " +
                         std::to_string(kMaxUserTextFileSize >> 20) + " MB.");
  TMemoryStream m;
  if (TStatus ok = m.LoadFromFile(filename); !ok) return ok;
  if (!LoadedFromStream(m)) return TStatus::Fail(FormatResource(R::CVCantReadFile, filename) + " It is empty.");
  return {};
}

bool TSimpleUserTextFileReader::LoadedFromStream(TStream& s) {
  const int64_t left = s.Remaining();
  if (left <= 1 || left > kMaxUserTextFileSize) return false;
  std::string bytes(static_cast<size_t>(left), '\0');
  if (!s.ReadExact(bytes.data(), bytes.size())) return false;
  return LoadedFromBytes(bytes);
}

bool TSimpleUserTextFileReader::LoadedFromBytes(std::string_view bytes) {
  if (bytes.size() <= 1) return false;
  const TUserText t = DecodeUserTextFile(bytes, 1252);
  SplitUserTextItems(t.text, SimpleListItemRules(t.IsUTF16()), [this](std::u16string_view item) { AddIfFormatOK(item); });
  return true;
}

}  // namespace corvane
