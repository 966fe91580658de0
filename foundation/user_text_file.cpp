// Decoding and cutting the users' plain-text lists.
#include "foundation/user_text_file.h"

#include <vector>

#include "platform/runtime/fileutils.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/textencoding.h"

namespace corvane {
namespace {

int64_t FirstZero(std::string_view bytes) {
  const size_t at = bytes.find('\0');
  return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

}  // namespace

TUserText DecodeUserTextFile(std::string_view bytes, uint32_t code_page) {
  TUserText out;
  const TEncodingGuess g = DetectTextEncoding(bytes.data(), bytes.size(), false);
  // The byte order mark is dropped here, so hole_at counts from the first byte after it.
  const std::string_view rest = bytes.substr(g.mark_size);
  switch (g.encoding) {
    case TTextEncoding::kUtf16LE: out.encoding = TUserTextEncoding::kUtf16LE; break;
    case TTextEncoding::kUtf16BE: out.encoding = TUserTextEncoding::kUtf16BE; break;
    case TTextEncoding::kUtf8: out.encoding = TUserTextEncoding::kUtf8; break;
    case TTextEncoding::kCodePage: out.encoding = TUserTextEncoding::k8Bit; break;
  }
  // Not looked for in UTF-16, where zero bytes are ordinary: "A" is stored as 41 and 00.
  if (!out.IsUTF16()) out.hole_at = FirstZero(rest);
  TResult<std::u16string> t = DecodeTextAs(rest.data(), rest.size(), g.encoding, code_page);
  // A code page that cannot be used falls back to 1252. If decoding still fails, the text stays
  // empty while the encoding found is reported all the same.
  if (!t && g.encoding == TTextEncoding::kCodePage) t = DecodeTextAs(rest.data(), rest.size(), g.encoding, 1252);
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
  // Lengths are given by hand because the sets begin with a zero character, at which a view made
  // from the pointer alone would stop. They must be changed together with the literals.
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

// Strips control characters as well as spaces. The result is a view into the caller's text, and is
// empty when there was nothing but blanks.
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
      // With quoted_commas, a comma after an odd number of quotes does not split: "a,b",c gives
      // "a,b" with its quotes, then c. Other separators split even inside quotes.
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
  // Checked before loading, so an oversized file is refused without being read into memory.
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
  // Reads from the stream's current position. One byte or less is refused, which LoadFile reports
  // as an empty file.
  if (left <= 1 || left > kMaxUserTextFileSize) return false;
  std::string bytes(static_cast<size_t>(left), '\0');
  if (!s.ReadExact(bytes.data(), bytes.size())) return false;
  return LoadedFromBytes(bytes);
}

bool TSimpleUserTextFileReader::LoadedFromBytes(std::string_view bytes) {
  if (bytes.size() <= 1) return false;
  const TUserText t = DecodeUserTextFile(bytes, 1252);
  // The items are views into t, which is gone after the return, so AddIfFormatOK must copy what it
  // keeps. The answer is true even when no item was found.
  SplitUserTextItems(t.text, SimpleListItemRules(t.IsUTF16()), [this](std::u16string_view item) { AddIfFormatOK(item); });
  return true;
}

}  // namespace corvane
