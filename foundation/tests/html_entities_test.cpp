/*
 * Checks how HTML character references are decoded and how text is escaped for HTML. The decoding
 * tests share one global entity table, which the fixture resets around each of them, because
 * loading a user list changes it for the whole process. Text is copied into a writable, terminated
 * buffer, decoded in place and compared. The plain table, escaping and tag-colouring tests need
 * none of that state and run without the fixture.
 */
#include "foundation/html_entities.h"

#include <gtest/gtest.h>

#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// The decoder works on a terminated buffer and returns the new length, so the terminator is
// appended first. After decoding, the terminator must sit exactly at that length; whatever lies
// beyond it is leftover and is cut off.
std::u16string Decoded(std::u16string text) {
  std::u16string buf = text + u'\0';
  const size_t n = DecodeEntitiesInPlace(buf.data());
  EXPECT_EQ(buf[n], u'\0');
  return buf.substr(0, n);
}

// The reset runs after the base set-up and before the base tear-down, so the table changes only
// while the base environment is up. The second reset keeps user entities of one test from leaking
// into tests outside this fixture.
class HtmlEntities : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    ResetGlobalEntityTable();
  }
  void TearDown() override {
    ResetGlobalEntityTable();
    TTagTestEnvironment::TearDown();
  }
};

TEST(TEntityRecList, BuiltInTableHasTheHtml4EntitiesAndApos) {
  TEntityRecList t;
  t.LoadUpDefaults();
  EXPECT_EQ(t.Count(), 254u);  // 252 of HTML 4, "&apos;" and "&ast;"
  // The first three positions are fixed by this test, so entries can't be reordered freely at the
  // front of the table.
  EXPECT_EQ(t[0].human, u"&gt;");
  EXPECT_EQ(t[1].human, u"&lt;");
  EXPECT_EQ(t[2].human, u"&ast;");
  EXPECT_EQ(t[0].len, 4);
  struct TCase {
    const char16_t* human;
    int32_t code;
  } const cases[] = {{u"&amp;", 38},   {u"&quot;", 34},    {u"&apos;", 39},   {u"&nbsp;", 160}, {u"&eacute;", 233},
                     {u"&Eacute;", 201}, {u"&yuml;", 255},  {u"&Yuml;", 376},  {u"&euro;", 0x20AC}, {u"&hearts;", 0x2665},
                     {u"&alpha;", 0x3B1}, {u"&Omega;", 0x3A9}, {u"&mdash;", 0x2014}, {u"&rang;", 0x232A}};
  for (const TCase& c : cases) EXPECT_EQ(t.CharOf(c.human), c.code) << U8(c.human);
  EXPECT_EQ(t.CharOf(u"&AMP;"), -1);
}

TEST_F(HtmlEntities, DecodeEntitiesInPlace) {
  // A number may end without ";", and the character that ends it stays: "&#65 ok" gives "A ok". A
  // named entity needs its ";". Zero, an empty number, a surrogate code and 1114112 (0x110000, one
  // past the last code point) are left as written. In "&&amp;;" the result of decoding isn't
  // scanned again, which leaves "&&;".
  struct TCase {
    std::u16string in, out;
  } const cases[] = {
      {u"a &amp; b", u"a & b"},
      {u"&lt;b&gt;", u"<b>"},
      {u"&#65;&#x41;", u"AA"},
      {u"&#x41 and &#65 ok", u"A and A ok"},
      {u"&#0; &#x0; &#;", u"&#0; &#x0; &#;"},
      {u"&#1114112; &#xD800;", u"&#1114112; &#xD800;"},
      {u"&nosuch; &amp", u"&nosuch; &amp"},
      {u"caf&eacute; &euro;5", u"caf\u00E9 \u20AC5"},
      {u"&&amp;;", u"&&;"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Decoded(c.in), c.out) << U8(c.in);
}

TEST_F(HtmlEntities, NumericEntitiesAboveFFFFGiveTheirCharacterAsASurrogatePair) {
  // 128512 is 0x1F600, so the decimal and the hexadecimal form must both give the pair D83D DE00.
  EXPECT_EQ(Decoded(u"smile &#128512;!"), u"smile \U0001F600!");
  EXPECT_EQ(Decoded(u"&#x1F600;"), u"\U0001F600");
  EXPECT_EQ(Decoded(u"&#x10FFFF;").size(), 2u);
}

TEST_F(HtmlEntities, EntityNamesMatchCaseSensitively) {
  EXPECT_EQ(Decoded(u"&AMP; &Amp; &amp;"), u"&AMP; &Amp; &");
  EXPECT_EQ(Decoded(u"&Eacute;&eacute;"), u"\u00C9\u00E9");
}

TEST_F(HtmlEntities, UpperCaseHexReferencesAreDecoded) { EXPECT_EQ(Decoded(u"&#X41;&#XE9;"), u"A\u00E9"); }

TEST_F(HtmlEntities, ATrailingAmpersandIsKept) { EXPECT_EQ(Decoded(u"ends in &"), u"ends in &"); }

// A tab or a space may separate name and value, and a comma lets a second entity follow on the
// same line. The value may be decimal, hexadecimal after "$" or the UTF-8 character itself.
// "&amp;" becomes "A" ($41) because the user entry wins, while "&lt;" still comes from the
// built-in table. The second load is refused until a reset, which also drops the user entries.
TEST_F(HtmlEntities, UserListIsReadOnceBeforeTheBuiltInOnes) {
  TScratchFolder folder;
  TScratchFolder::Write(folder / "html_entities.txt",
                        "; my entities\r\n&foo;\t233\r\n&bar; \xC3\xA9\r\n&amp; $41, &wide; 128512\r\nbad line\r\n");
  EXPECT_EQ(Decoded(u"&foo;"), u"&foo;");
  EXPECT_TRUE(LoadUserEntitiesOnce(folder.Path()));
  EXPECT_EQ(Decoded(u"&foo;&bar;&amp;&lt;&wide;"), u"\u00E9\u00E9A<\U0001F600");
  EXPECT_FALSE(LoadUserEntitiesOnce(folder.Path()));
  ResetGlobalEntityTable();
  EXPECT_EQ(Decoded(u"&foo;&amp;"), u"&foo;&");
}

TEST_F(HtmlEntities, AMissingOrEmptyUserListLeavesTheTable) {
  TScratchFolder folder;
  EXPECT_FALSE(LoadUserEntitiesOnce(folder.Path()));
  // The reset lets the second load start from the same state as the first. Afterwards the sink
  // must hold one item for the two failed loads together.
  ResetGlobalEntityTable();
  TScratchFolder::Write(folder / "html_entities.txt", "no entities here\n");
  EXPECT_FALSE(LoadUserEntitiesOnce(folder.Path()));
  EXPECT_EQ(fSink.Count(), 1u);
  EXPECT_EQ(GlobalEntityTable().Count(), 254u);
  EXPECT_EQ(Decoded(u"&amp;"), u"&");
}

TEST(TEntityRecList, AddIfFormatOK) {
  TEntityRecList t;
  t.AddIfFormatOK(u"&e1;\t233");
  t.AddIfFormatOK(u"&e2; \u00E9");
  t.AddIfFormatOK(u"&e3; $E9");
  t.AddIfFormatOK(u"&e4 0xE9");  // the closing ";" is added
  t.AddIfFormatOK(u"e5 233");    // no "&"
  t.AddIfFormatOK(u"&e6; 0");    // no character
  t.AddIfFormatOK(u"&e7;");      // no separator
  // "-3" isn't read as a number, so its first character becomes the value. That makes this the
  // fifth accepted entry.
  t.AddIfFormatOK(u"&e8; -3");
  ASSERT_EQ(t.Count(), 5u);
  for (const char16_t* h : {u"&e1;", u"&e2;", u"&e3;", u"&e4;"}) EXPECT_EQ(t.CharOf(h), 233) << U8(h);
  EXPECT_EQ(t.CharOf(u"&e8;"), '-');
  EXPECT_EQ(t.CharOf(u"&e6;"), -1);
}

// Characters from U+00A0 to U+00FF become decimal references, while higher ones stay as they are.
// Control characters other than tab, CR and LF, and a lone surrogate, become U+FFFD, written
// 65533.
TEST(HTMLEscaped, EscapesMarkupQuotesAndControlCharacters) {
  struct TCase {
    std::u16string in, out;
  } const cases[] = {
      {u"a\"b", u"a&quot;b"},
      {u"<&>", u"&lt;&amp;&gt;"},
      {u"it's", u"it&#39;s"},
      {u"a\\b", u"a&#92;b"},
      {u"\u00E9\u00A0", u"&#233;&#160;"},
      {u"\u20AC\U0001F600", u"\u20AC\U0001F600"},
      {u"a\tb\r\n", u"a\tb\r\n"},
      {std::u16string(u"x\x01y\x1F\x7F\u0085", 6), u"x&#65533;y&#65533;&#65533;&#65533;"},
      {std::u16string(1, char16_t(0xD800)) + u"z", u"&#65533;z"},
  };
  for (const TCase& c : cases) EXPECT_EQ(HTMLEscaped(c.in), c.out) << U8(c.in);
}

// The colour is written as six hexadecimal digits with leading zeros, so 0x00000F gives "#00000F".
// A "<" with no ">" after it is escaped as plain text and gets no colour.
TEST(TagsAsColouredHTML, TagsColouredAndTextEscaped) {
  EXPECT_EQ(TagsAsColouredHTML(u"a <b> & c", 0xFF0000), u"a <font color = \"#FF0000\">&lt;b&gt;</font> &amp; c");
  EXPECT_EQ(TagsAsColouredHTML(u"<a href=\"x\">y</a>", 0x00000F),
            u"<font color = \"#00000F\">&lt;a href=&quot;x&quot;&gt;</font>y<font color = \"#00000F\">&lt;/a&gt;</font>");
  EXPECT_EQ(TagsAsColouredHTML(u"x < y", 0), u"x &lt; y");
  EXPECT_EQ(TagsAsColouredHTML(u"<i>1 < 2", 0x123456), u"<font color = \"#123456\">&lt;i&gt;</font>1 &lt; 2");
}

}  // namespace
}  // namespace corvane
