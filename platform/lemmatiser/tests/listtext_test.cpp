/*
 * Feeds hand-built byte strings to the list-text decoder and checks the UTF-16 text it returns and
 * the encoding it reports. The same sample text is laid out in several encodings, so a single
 * expected string serves the whole table, while short inputs cover truncation, zero characters,
 * odd lengths and emptiness. Two further tests check the mapping of numeric locale ids to locale
 * names and the counting of lines.
 */
#include "platform/lemmatiser/listtext.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// UTF-16 bytes of a text, built unit by unit.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian, bool bom) {
  std::string out;
  // Shifting and masking the value makes the bytes independent of the host's own byte order:
  // U+00E9 gives E9 00 in little-endian and 00 E9 in big-endian.
  auto put = [&](char16_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  };
  // The mark goes through put as well, so it comes out as FF FE or FE FF to match the text after
  // it.
  if (bom) put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

// The sample holds characters that Windows-1252 can also express, such as the oe ligature (9C) and
// the en dash (96). Its 1252 form is not valid UTF-8, because E9 opens a three-byte sequence and a
// plain t follows.
TEST(DecodeListText, EveryEncodingGivesTheSameText) {
  const std::u16string text = u"\u00E9t\u00E9 \u0153uvre \u2013 \u00C9T\u00C9\r\nthe\n";
  const std::string utf8 = "\xC3\xA9t\xC3\xA9 \xC5\x93uvre \xE2\x80\x93 \xC3\x89T\xC3\x89\r\nthe\n";
  const std::string cp1252 = "\xE9t\xE9 \x9Cuvre \x96 \xC9T\xC9\r\nthe\n";
  struct Case {
    const char* name;
    std::string bytes;
    TListEncoding encoding;
  } cases[] = {
      {"UTF-8", utf8, TListEncoding::kUtf8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, TListEncoding::kUtf8Bom},
      {"UTF-16LE with BOM", Utf16Bytes(text, false, true), TListEncoding::kUtf16LE},
      {"UTF-16BE with BOM", Utf16Bytes(text, true, true), TListEncoding::kUtf16BE},
      {"UTF-16LE without BOM", Utf16Bytes(text, false, false), TListEncoding::kUtf16LE},
      {"UTF-16BE without BOM", Utf16Bytes(text, true, false), TListEncoding::kUtf16BE},
      {"Windows-1252", cp1252, TListEncoding::kWindows1252},
  };
  for (const Case& c : cases) {
    TResult<TDecodedListText> d = DecodeListText(c.bytes);
    // The assertion leaves the test at the first failure, so d-> is not used on a failed result.
    ASSERT_TRUE(d.Ok()) << c.name << ": " << d.Message();
    EXPECT_EQ(d->fText, text) << c.name;
    EXPECT_EQ(d->fEncoding, c.encoding) << c.name;
  }
}

// C3 opens a two-byte UTF-8 sequence but the text ends there, so the whole input is read again as
// 1252, where C3 is U+00C3.
TEST(DecodeListText, TruncatedUtf8IsReadAsWindows1252) {
  TResult<TDecodedListText> d = DecodeListText("caf\xC3");
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d->fEncoding, TListEncoding::kWindows1252);
  EXPECT_EQ(d->fText, u"caf\u00C3");
}

TEST(DecodeListText, RefusesBinaryFiles) {
  // The literal is split because E would otherwise be read as another hex digit of \x7F. The
  // length of 16 is given since the zeros would end a plain C string after seven bytes.
  EXPECT_FALSE(DecodeListText(std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)).Ok());
  // A zero character is refused even when a byte-order mark announces UTF-16.
  EXPECT_FALSE(DecodeListText(Utf16Bytes(std::u16string_view(u"a\0b", 3), false, true)).Ok());
}

TEST(DecodeListText, EmptyAndOddLengthInput) {
  TResult<TDecodedListText> empty = DecodeListText("");
  ASSERT_TRUE(empty.Ok());
  EXPECT_TRUE(empty->fText.empty());
  // After the mark come 61 00, which is "a", and a lone 62. The half unit is dropped and decoding
  // still succeeds.
  TResult<TDecodedListText> odd = DecodeListText(std::string("\xFF\xFE" "a\0b", 5));
  ASSERT_TRUE(odd.Ok());
  EXPECT_EQ(odd->fText, u"a");
}

TEST(LocaleForLCID, MapsCommonIdsAndFallsBackToRoot) {
  struct Case {
    uint32_t lcid;
    std::string language;
  } cases[] = {{1033, "en"}, {2057, "en"}, {1036, "fr"}, {1031, "de"}, {1034, "es"}, {3082, "es"}, {1040, "it"},
               {1043, "nl"}, {1046, "pt"}, {2070, "pt"}, {1049, "ru"}, {2052, "zh"}, {1041, "ja"}, {1055, "tr"}};
  // Just the first two letters are compared, so the region part of the name is left open: 1033 and
  // 2057 both need to begin with "en".
  for (const Case& c : cases) EXPECT_EQ(LocaleForLCID(c.lcid).substr(0, 2), c.language) << c.lcid;
  EXPECT_EQ(LocaleForLCID(0), "");
  EXPECT_EQ(LocaleForLCID(0x7FFFFFFF), "");
}

TEST(CountListLines, CountsEveryKindOfLineEnd) {
  struct Case {
    std::u16string text;
    int64_t lines;
  } cases[] = {{u"", 0}, {u"a", 1}, {u"a\n", 1}, {u"a\r\nb", 2}, {u"a\rb\r", 2}, {u"\n\n", 2}, {u"a\r\r\nb", 3}};
  // CR LF is one line end and a last line without an end still counts. In "a\r\r\nb" the first CR
  // ends "a", CR LF ends an empty line and "b" is the third.
  for (const Case& c : cases) EXPECT_EQ(CountListLines(c.text), c.lines);
}

}  // namespace
}  // namespace corvane
