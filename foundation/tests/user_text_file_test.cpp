/*
 * Checks two steps that turn a user's list file into items: decoding raw bytes into UTF-16 text,
 * and splitting that text by a set of item rules. Utf16Bytes builds encoded input for the decoding
 * cases, while Items gathers what the splitter hands to its callback so that whole lists can be
 * compared. The splitting tests start from UTF-16 literals, so they do not depend on the decoder.
 */
#include "foundation/user_text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Writes each code unit byte by byte, so the result does not depend on the byte order of the
// machine: U+00E9 gives E9 00 in little-endian order and 00 E9 in big-endian order.
std::string Utf16Bytes(std::u16string_view s, bool big_endian, bool mark) {
  std::string out;
  if (mark) out += big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  for (const char16_t c : s) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

std::vector<std::u16string> Items(std::u16string_view text, const TUserItemRules& rules) {
  std::vector<std::u16string> out;
  // Each item is copied into a string of its own, so the results do not rely on the view passed to
  // the callback.
  SplitUserTextItems(text, rules, [&](std::u16string_view item) { out.emplace_back(item); });
  return out;
}

TEST(DecodeUserTextFile, EveryEncodingGivesTheSameText) {
  const std::u16string want = u"caf\u00E9, na\u00EFve\r\n";
  // The literal with the UTF-8 mark is in two pieces because a hex escape takes in every hex digit
  // after it, and c, a and f are all hex digits.
  struct TCase {
    const char* name;
    std::string bytes;
    TUserTextEncoding encoding;
  } const cases[] = {
      {"utf-8", "caf\xC3\xA9, na\xC3\xAFve\r\n", TUserTextEncoding::kUtf8},
      {"utf-8 with mark", "\xEF\xBB\xBF" "caf\xC3\xA9, na\xC3\xAFve\r\n", TUserTextEncoding::kUtf8},
      {"utf-16le", Utf16Bytes(want, false, true), TUserTextEncoding::kUtf16LE},
      {"utf-16be", Utf16Bytes(want, true, true), TUserTextEncoding::kUtf16BE},
      {"utf-16le without mark", Utf16Bytes(want, false, false), TUserTextEncoding::kUtf16LE},
      {"windows-1252", "caf\xE9, na\xEFve\r\n", TUserTextEncoding::k8Bit},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TUserText t = DecodeUserTextFile(c.bytes, 1252);
    EXPECT_EQ(t.text, want);
    EXPECT_EQ(t.encoding, c.encoding);
    // The UTF-16 cases are full of zero bytes, the high halves of ASCII letters, and these must
    // not count as holes.
    EXPECT_EQ(t.hole_at, -1);
  }
}

TEST(DecodeUserTextFile, AZeroByteInEightBitTextIsReported) {
  // The explicit length is needed because a plain literal would end at the zero: 3 + 1 + 3
  // characters put it at offset 7, and 3 more follow it.
  const std::string bytes("<b>\n<i>\0<u>", 11);
  const TUserText t = DecodeUserTextFile(bytes, 1252);
  EXPECT_EQ(t.hole_at, 7);
  EXPECT_FALSE(t.IsUTF16());
}

TEST(SplitUserTextItems, TagFileItemsFollowQuotesAndComments) {
  // The comma inside quotes does not split, the comma in the comment line makes no item, blanks
  // around items go, and the empty line and the trailing commas give no empty items.
  const std::u16string text = u"<a>, <b> /description \"x, y\"\r\n; a comment, not items\n  <c>\r\n\r\n,,";
  EXPECT_EQ(Items(text, TagFileItemRules(false)),
            (std::vector<std::u16string>{u"<a>", u"<b> /description \"x, y\"", u"<c>"}));
  // An odd number of quotes earlier keeps later commas inside their items.
  EXPECT_EQ(Items(u"\"odd\n<a>,<b>", TagFileItemRules(false)), (std::vector<std::u16string>{u"\"odd", u"<a>,<b>"}));
  // U+2029 ends items only in UTF-16 text.
  EXPECT_EQ(Items(u"<a>\u2029<b>", TagFileItemRules(true)).size(), 2u);
  EXPECT_EQ(Items(u"<a>\u2029<b>", TagFileItemRules(false)).size(), 1u);
}

TEST(SplitUserTextItems, ParenthesesEndItemsOnlyInUtf16Lists) {
  EXPECT_EQ(Items(u"&a; 65(&b; 66)", SimpleListItemRules(true)), (std::vector<std::u16string>{u"&a; 65", u"&b; 66"}));
  EXPECT_EQ(Items(u"&a; 65(&b; 66)", SimpleListItemRules(false)), (std::vector<std::u16string>{u"&a; 65(&b; 66)"}));
  // A semicolon opens a comment only where an item would begin, so the one in "&a;" is kept while
  // the one after the comma drops the rest of its line.
  EXPECT_EQ(Items(u"&a; 65, ; skip (this\n&b; 66", SimpleListItemRules(false)),
            (std::vector<std::u16string>{u"&a; 65", u"&b; 66"}));
}

}  // namespace
}  // namespace corvane
