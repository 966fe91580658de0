// String routines over ICU.
#include "platform/runtime/strutils.h"

#include <charconv>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

// Converts, classifies, capitalises, splits and joins text, relying on ICU for character
// properties and code pages. OpenCodePage supplies the converters for whole-text conversion and
// for the 8-bit routines, and this deleter closes them when their owner goes out of scope.
// Capitalising UTF-16 works in place and keeps the number of units, which the case-insensitive
// search needs for its positions. Character kinds for the Basic Multilingual Plane come from one
// shared table built at first use.
struct TConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// The ICU converter of a Windows code page, or none.
TConverter OpenCodePage(uint32_t code_page) {
  // Code page 0 stands for the default, 1252.
  if (code_page == 0) code_page = 1252;
  std::vector<std::string> names;
  if (code_page == 65001) names = {"UTF-8"};
  else if (code_page == 1200) names = {"UTF-16LE"};
  else if (code_page == 1201) names = {"UTF-16BE"};
  else if (code_page >= 28591 && code_page <= 28606) names = {"iso-8859-" + std::to_string(code_page - 28590)};
  // These two names are tried last for every code page, after any special name above. The first
  // one ICU opens wins, so the order matters.
  names.push_back("windows-" + std::to_string(code_page));
  names.push_back("ibm-" + std::to_string(code_page));
  for (const auto& n : names) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(n.c_str(), &err);
    if (U_SUCCESS(err) && c) return TConverter(c);
    if (c) ucnv_close(c);
  }
  return nullptr;
}

bool IsTurkic(uint32_t lcid) {
  // The low ten bits of an LCID are the primary language, so 0x041F gives 0x1F whatever its
  // sublanguage bits.
  const uint32_t primary = lcid & 0x3FF;
  return primary == 0x1F || primary == 0x2C;
}

// ICU's simple mapping gives one code point for one and knows no locale, so the dotted capital I
// (U+0130) has to be chosen here.
UChar32 SimpleUpper(UChar32 c, bool turkic) {
  if (turkic && c == U'i') return 0x0130;
  return u_toupper(c);
}

// Marks, digits and apostrophes count as part of a word, so that the letter after them is not
// taken for a new beginning: "don't" becomes "Don't", not "Don'T".
bool IsWordChar(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(c) & U_GC_M_MASK) || u_isdigit(c) ||
         c == U'\'' || c == 0x2019;
}

// The test is on the list's text, not on a count of items: after an empty item is added to an
// empty list, the next one still gets no separator.
template <class S>
void AppendToList(S& list, std::basic_string_view<typename S::value_type> item,
                  std::basic_string_view<typename S::value_type> separator) {
  if (!list.empty()) list.append(separator);
  list.append(item);
}

}  // namespace

std::u16string TitleCasedString(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  bool in_word = false;
  size_t i = 0;
  while (i < s.size()) {
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    const bool word = IsWordChar(c);
    UChar32 mapped = c;
    // A digit opens a word without changing itself, so "3RD" becomes "3rd".
    if (word && u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) mapped = in_word ? u_tolower(c) : u_totitle(c);
    // A mapping that would need a different number of units is dropped, so the result is as long
    // as the input.
    if (U16_LENGTH(mapped) != U16_LENGTH(c)) mapped = c;
    if (U16_LENGTH(mapped) == 1) {
      out.push_back(static_cast<char16_t>(mapped));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(mapped)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(mapped)));
    }
    in_word = word;
  }
  return out;
}

std::string TitleCasedString(std::string_view utf8) { return Utf16ToUtf8(TitleCasedString(Utf8ToUtf16(utf8))); }

std::u16string Angle_Bracketed(std::u16string_view s) { return u"<" + std::u16string(s) + u">"; }
std::u16string Bracketed(std::u16string_view s) { return u"(" + std::u16string(s) + u")"; }
std::u16string DoubleQuotesAdded(std::u16string_view s) { return u"\"" + std::u16string(s) + u"\""; }

std::string UnderscoredStr(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

bool IsAcceptableFilename(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Taken as unsigned, so the bytes of UTF-8 sequences, 0x80 and up, do not fall under the control
  // character test.
  for (unsigned char c : name) {
    // The test for control characters must come first: strchr would also find a zero byte, as the
    // terminator of its list.
    if (c < 0x20 || c == 0x7F || std::strchr("/\\<>:\"|?*", c) != nullptr) return false;
  }
  return true;
}

// Replaces byte by byte what IsAcceptableFilename refuses, keeping the length: "a:b?" becomes
// "a_b_". The result always passes that test.
std::string AcceptableFilename(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return "_";
  std::string out(name);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || std::strchr("/\\<>:\"|?*", c) != nullptr) ch = '_';
  }
  return out;
}

void Capitalise(uint32_t lcid, char16_t* text, size_t count) {
  if (!text) return;
  const bool turkic = IsTurkic(lcid);
  size_t i = 0;
  while (i < count) {
    // The fast path is closed to Turkic languages, whose small i does not become an ASCII I.
    if (!turkic) {
      // ASCII runs: a to z become A to Z, nothing else changes.
      for (; i < count && text[i] < 0x80; ++i)
        if (static_cast<char16_t>(text[i] - u'a') < 26) text[i] = static_cast<char16_t>(text[i] - 0x20);
      // The ASCII run may have ended the text; U16_NEXT must not be called at the end.
      if (i == count) break;
    }
    const size_t start = i;
    UChar32 c;
    U16_NEXT(text, i, count, c);
    const UChar32 up = SimpleUpper(c, turkic);
    // The text is changed in place, so a capital that needs another number of units is left out
    // and the small letter stays.
    if (up == c || U16_LENGTH(up) != static_cast<int32_t>(i - start)) continue;
    if (U16_LENGTH(up) == 1) {
      text[start] = static_cast<char16_t>(up);
    } else {
      text[start] = static_cast<char16_t>(U16_LEAD(up));
      text[start + 1] = static_cast<char16_t>(U16_TRAIL(up));
    }
  }
}

void Capitalise(uint32_t lcid, std::u16string& text) { Capitalise(lcid, text.data(), text.size()); }

std::u16string Capitalised(uint32_t lcid, std::u16string_view text) {
  std::u16string s(text);
  Capitalise(lcid, s);
  return s;
}

void Capitalise8Bit(uint32_t code_page, char* text, size_t count) {
  if (!text) return;
  TConverter cnv = OpenCodePage(code_page);
  // Without a converter, or with a multi-byte code page, only a to z are changed, since a byte
  // there need not be a whole character.
  if (!cnv || ucnv_getMaxCharSize(cnv.get()) != 1) {
    for (size_t i = 0; i < count; ++i)
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    return;
  }
  // A byte-to-byte table of the code page's capitals.
  std::array<char, 256> table;
  UErrorCode stop_err = U_ZERO_ERROR;
  // With the stop callback a capital missing from the code page is an error instead of a
  // substitute character, and the byte then keeps its own value. In 1252, 0xFF becomes 0x9F, but
  // the micro sign 0xB5 stays, as its capital is Greek.
  ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &stop_err);
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<char>(b);
    const char in = static_cast<char>(b);
    UChar u[4];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t nu = ucnv_toUChars(cnv.get(), u, 4, &in, 1, &err);
    if (U_FAILURE(err) || nu != 1) continue;
    const UChar32 up = u_toupper(u[0]);
    if (up == u[0] || U16_LENGTH(up) != 1) continue;
    const UChar uu = static_cast<UChar>(up);
    char out[8];
    err = U_ZERO_ERROR;
    // Clears what a failed conversion of an earlier byte may have left in the converter.
    ucnv_resetFromUnicode(cnv.get());
    const int32_t nb = ucnv_fromUChars(cnv.get(), out, sizeof out, &uu, 1, &err);
    if (U_SUCCESS(err) && nb == 1) table[b] = out[0];
  }
  for (size_t i = 0; i < count; ++i) text[i] = table[static_cast<unsigned char>(text[i])];
}

uint32_t AnsiCodePageOfLCID(uint32_t lcid) {
  const uint32_t primary = lcid & 0x3FF;
  // The sublanguage is in the six bits above the primary language: 0x0804 splits into primary 0x04
  // and sub 2, hence 936, while 0x0404 has sub 1 and gives 950.
  const uint32_t sub = (lcid >> 10) & 0x3F;
  switch (primary) {
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x24: case 0x1C: return 1250;
    // This primary language is written in two scripts, so the whole LCID decides.
    case 0x1A: return (lcid == 0x0C1A || lcid == 0x1C1A || lcid == 0x201A) ? 1251 : 1250;
    case 0x19: case 0x22: case 0x23: case 0x02: case 0x2F: case 0x3F: case 0x40: case 0x44: case 0x50: case 0x28:
    case 0x6D: case 0x85: return 1251;
    case 0x43: case 0x2C: return sub == 2 ? 1251 : 1254;
    case 0x08: return 1253;
    case 0x1F: return 1254;
    case 0x0D: case 0x3D: return 1255;
    case 0x01: case 0x29: case 0x20: case 0x8C: return 1256;
    case 0x25: case 0x26: case 0x27: return 1257;
    case 0x2A: return 1258;
    case 0x1E: return 874;
    case 0x11: return 932;
    case 0x04: return (sub == 2 || sub == 4) ? 936 : 950;
    case 0x12: return 949;
    default: return 1252;
  }
}

TResult<std::u16string> ConvertedToString(std::string_view bytes, uint32_t code_page) {
  TConverter cnv = OpenCodePage(code_page);
  if (!cnv) return TResult<std::u16string>::Fail("The code page " + std::to_string(code_page) + " is not known.");
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > static_cast<size_t>(INT32_MAX / 2))
    return TResult<std::u16string>::Fail("The text is too long to convert.");
  // Room for two units per byte, cut to the real length after the conversion.
  std::u16string out(bytes.size() * 2 + 2, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(cnv.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  if (U_FAILURE(err)) return TResult<std::u16string>::Fail(std::string("Cannot convert the text: ") + u_errorName(err));
  out.resize(static_cast<size_t>(n));
  return out;
}

TResult<std::string> ConvertedFromString(std::u16string_view text, uint32_t code_page) {
  TConverter cnv = OpenCodePage(code_page);
  if (!cnv) return TResult<std::string>::Fail("The code page " + std::to_string(code_page) + " is not known.");
  if (text.empty()) return std::string();
  if (text.size() > static_cast<size_t>(INT32_MAX / 4)) return TResult<std::string>::Fail("The text is too long to convert.");
  UErrorCode err = U_ZERO_ERROR;
  // Characters the code page lacks become "?".
  ucnv_setSubstChars(cnv.get(), "?", 1, &err);
  // A converter may refuse a one-byte substitute, as UTF-16 does. ICU functions do nothing when
  // handed a failed status, so it is cleared before the conversion.
  err = U_ZERO_ERROR;
  // The room is worked out from the longest sequence the converter writes per unit.
  std::string out(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(cnv.get())) + 4, '\0');
  const int32_t n = ucnv_fromUChars(cnv.get(), out.data(), static_cast<int32_t>(out.size()),
                                    reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err)) return TResult<std::string>::Fail(std::string("Cannot convert the text: ") + u_errorName(err));
  out.resize(static_cast<size_t>(n));
  return out;
}

bool IsUTF8Signature(const void* bytes, size_t count) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  return b && count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

namespace {

uint16_t ComputedCharKindC1(UChar32 c) {
  // Unassigned code points and lone surrogates have no kind at all, not even kC1Defined.
  if (!u_isdefined(c) || U_IS_SURROGATE(c)) return 0;
  uint16_t k = kC1Defined;
  const uint32_t gc = U_GET_GC_MASK(c);
  // Title-case letters, which are neither upper nor lower in Unicode, are counted as upper.
  if (u_isupper(c) || (gc & U_GC_LT_MASK)) k |= kC1Upper;
  if (u_islower(c)) k |= kC1Lower;
  if (u_isdigit(c)) k |= kC1Digit;
  if (u_isspace(c)) k |= kC1Space;
  // Symbols count as punctuation, so "+" and "$" get kC1Punct too.
  if (gc & (U_GC_P_MASK | U_GC_S_MASK)) k |= kC1Punct;
  if (gc & U_GC_CC_MASK) k |= kC1Cntrl;
  if (u_isblank(c)) k |= kC1Blank;
  if (u_isxdigit(c)) k |= kC1XDigit;
  // Combining marks are alphabetic here, as they are word characters in IsWordChar.
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || (gc & U_GC_M_MASK)) k |= kC1Alpha;
  return k;
}

// The kinds of the Basic Multilingual Plane, worked out once: the loaders ask for every character
// of every text.
const std::array<uint16_t, 0x10000>& BmpKinds() {
  // A local static is initialised once even with several threads. The table takes 128 KB, so it is
  // built on the heap rather than on the stack.
  static const auto table = [] {
    auto t = std::make_unique<std::array<uint16_t, 0x10000>>();
    for (UChar32 c = 0; c < 0x10000; ++c) (*t)[static_cast<size_t>(c)] = ComputedCharKindC1(c);
    return t;
  }();
  return *table;
}

}  // namespace

uint16_t CharKindC1(char32_t c32) {
  if (c32 < 0x10000) return BmpKinds()[c32];
  return ComputedCharKindC1(static_cast<UChar32>(c32));
}

// Fills one entry per UTF-16 unit, so kinds must have room for count entries.
void GetStringTypeExNT2000(const char16_t* text, size_t count, uint16_t* kinds) {
  if (!text || !kinds) return;
  const auto& bmp = BmpKinds();
  size_t i = 0;
  while (i < count) {
    const char16_t unit = text[i];
    if (!U16_IS_SURROGATE(unit)) {
      kinds[i++] = bmp[unit];
      continue;
    }
    const size_t start = i;
    UChar32 c;
    U16_NEXT(text, i, count, c);
    const uint16_t k = CharKindC1(static_cast<char32_t>(c));
    // Both halves of a surrogate pair get the kind of the whole character, keeping kinds in step
    // with the units. A lone surrogate gets 0.
    for (size_t j = start; j < i; ++j) kinds[j] = k;
  }
}

void GetStringTypeExNT2000(const char* text, size_t count, uint16_t* kinds, uint32_t code_page) {
  if (!text || !kinds) return;
  TConverter cnv = OpenCodePage(code_page);
  const bool single_byte = cnv && ucnv_getMaxCharSize(cnv.get()) == 1;
  std::array<uint16_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (b < 0x80 || !single_byte) {
      // Bytes from 0x80 up in a multi-byte or unknown code page cannot be judged singly, so they
      // all pass as letters.
      table[b] = b < 0x80 ? CharKindC1(static_cast<char32_t>(b)) : static_cast<uint16_t>(kC1Defined | kC1Alpha);
      continue;
    }
    const char in = static_cast<char>(b);
    UChar u[4];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t nu = ucnv_toUChars(cnv.get(), u, 4, &in, 1, &err);
    // ICU answers U+FFFD for a byte the code page does not define; such a byte gets no kind.
    table[b] = (U_SUCCESS(err) && nu == 1 && u[0] != 0xFFFD) ? CharKindC1(u[0]) : 0;
  }
  for (size_t i = 0; i < count; ++i) kinds[i] = table[static_cast<unsigned char>(text[i])];
}

void AddToListWithSeparatorIfNeeded(std::string& list, std::string_view item, std::string_view separator) {
  AppendToList(list, item, separator);
}

void AddToListWithSeparatorIfNeeded(std::u16string& list, std::u16string_view item, std::u16string_view separator) {
  AppendToList(list, item, separator);
}

// Splits at the first mark, which goes to neither half. Without a mark, left and right are
// untouched.
bool StringHalvesSplitAtMark(std::u16string_view s, char16_t mark, std::u16string& left, std::u16string& right) {
  const size_t at = s.find(mark);
  if (at == std::u16string_view::npos) return false;
  left.assign(s.substr(0, at));
  right.assign(s.substr(at + 1));
  return true;
}

std::vector<std::u16string> StringArrayFromString(std::u16string_view s, char16_t separator) {
  std::vector<std::u16string> out;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find(separator, i);
    if (j == std::u16string_view::npos) j = s.size();
    // Empty pieces are dropped: "a,,b," split at the comma gives "a" and "b".
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// The needle must already be capitalised under the same lcid, as only the text is capitalised
// here. Capitalised keeps the number of units, so the position also holds in the original text. An
// empty needle is never found.
int64_t CaseInsensitiveUpperedPos(std::u16string_view uppered_needle, std::u16string_view text, uint32_t lcid) {
  if (uppered_needle.empty()) return -1;
  const std::u16string upper = Capitalised(lcid, text);
  const size_t at = upper.find(uppered_needle);
  return at == std::u16string::npos ? -1 : static_cast<int64_t>(at);
}

std::string FolderNamesAsText(const std::vector<std::string>& files, int max_folders) {
  std::vector<std::string> seen;
  std::string out;
  for (const auto& f : files) {
    // The limit counts different folders, not files; zero or less gives an empty text.
    if (static_cast<int>(seen.size()) >= max_folders) break;
    const size_t slash = f.find_last_of('/');
    // Files without a folder, or directly in the root, add nothing.
    if (slash == std::string::npos || slash == 0) continue;
    const std::string folder = f.substr(0, slash);
    bool known = false;
    // Folders are compared by full path but shown by last name, so "/a/b/x" and "/c/b/y" give "b,
    // b".
    for (const auto& s : seen) known = known || s == folder;
    if (known) continue;
    seen.push_back(folder);
    const size_t prev = folder.find_last_of('/');
    AddToListWithSeparatorIfNeeded(out, prev == std::string::npos ? folder : folder.substr(prev + 1), ", ");
  }
  return out;
}

// Builds the closing tag from the name alone, without attributes: "<font size=2>" gives "</font>".
// A closing tag comes back as it is, and anything not in angle brackets gives an empty text.
std::u16string SameTagButSwitchedOff(std::u16string_view tag) {
  if (tag.size() < 3 || tag.front() != u'<' || tag.back() != u'>') return {};
  if (tag[1] == u'/') return std::u16string(tag);
  size_t end = 1;
  while (end < tag.size() - 1 && tag[end] != u' ' && tag[end] != u'\t' && tag[end] != u'>' && tag[end] != u'/') ++end;
  // No name follows the bracket directly, as in "< b>".
  if (end == 1) return {};
  return u"</" + std::u16string(tag.substr(1, end - 1)) + u">";
}

std::string FormattedWithDecimals(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  // The largest double has 309 digits before the point; with a sign, the point and nine decimals
  // it still fits.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// For text whose units each hold one raw byte of the code page: with 1251, units 0xCF 0xF0 become
// U+041F U+0440.
void ConvertFromCodePage(std::u16string& text, uint32_t code_page) {
  if (text.empty()) return;
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) {
    // A unit above 0xFF cannot be a raw byte, so the whole text is left as it was. A failed
    // conversion leaves it unchanged too.
    if (c > 0xFF) return;
    bytes.push_back(static_cast<char>(c));
  }
  TResult<std::u16string> converted = ConvertedToString(bytes, code_page);
  if (converted) text = std::move(converted.Value());
}

bool DecimalValue(std::u16string_view text, int32_t& value) {
  std::string s;
  for (char16_t c : text) {
    if (c > 0x7F) return false;
    s.push_back(static_cast<char>(c));
  }
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const size_t last = s.find_last_not_of(' ');
  const char* b = s.data() + first;
  const char* e = s.data() + last + 1;
  // from_chars takes a minus sign but no plus, so the plus is stepped over.
  if (*b == '+') ++b;
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(b, e, v);
  // Requiring p to reach e refuses trailing characters, as in "12x"; a number beyond 32 bits, such
  // as 2147483648, fails through ec. In both cases value stays as it was.
  if (ec != std::errc() || p != e) return false;
  value = v;
  return true;
}

}  // namespace corvane
