/*
 * Checks the string helpers of the runtime against literal examples: upper and title case, file
 * names, code page conversion, character kinds, and small list, tag and number formatting. Most
 * tests walk a table of inputs and wanted results; the rest call a helper directly. Text is UTF-16
 * for some helpers and bytes with an explicit code page for others, so many literals are spelled
 * as escapes to fix the exact units. The tests share only the three language constants and can run
 * in any order.
 */
#include "platform/runtime/strutils.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Turkish is here because its small i takes the dotted capital U+0130, where the same word in
// English takes a plain I.
constexpr uint32_t kEnglish = 0x0409, kTurkish = 0x041F, kGerman = 0x0407;

TEST(Capitalise, KeepsTheLengthWithTheSimpleMapping) {
  struct TCase {
    uint32_t lcid;
    std::u16string in, out;
  };
  // Each wanted text has as many units as its input, so a mapping that would lengthen the text
  // must leave that character alone. The row with a lone surrogate is split into pieces because b
  // is a hex digit and would otherwise be read as part of the escape.
  const TCase cases[] = {
      {kGerman, u"straße", u"STRAßE"},            // no capital of its own: stays
      {kEnglish, u"\uFB01ne", u"\uFB01NE"},         // the ligature would become two letters
      {kEnglish, u"\u01C6", u"\u01C4"},             // dž to DŽ, one unit each
      {kEnglish, u"istanbul", u"ISTANBUL"},
      {kTurkish, u"istanbul", u"\u0130STANBUL"},
      {kEnglish, u"\U00010428x", u"\U00010400X"},   // a surrogate pair stays a pair
      {kEnglish, std::u16string(u"a\xD800" u"b", 3), std::u16string(u"A\xD800" u"B", 3)},
      {kEnglish, u"\u00E9l\u00E8ve", u"\u00C9L\u00C8VE"},
  };
  for (const auto& c : cases) {
    std::u16string s = c.in;
    Capitalise(c.lcid, s);
    EXPECT_EQ(s, c.out);
    // Equality alone would accept a row whose wanted text has another length; this also holds new
    // rows to the same-length rule.
    EXPECT_EQ(s.size(), c.in.size());
  }
  EXPECT_EQ(Capitalised(kGerman, u"straße").size(), 6u);
}

TEST(Capitalise8Bit, UpperCasesByteForByteInTheCodePage) {
  // The literal is broken before the e because it is a hex digit and would extend the \xDF escape.
  std::string s = "stra\xDF" "e \xE0\xE9\xFF";  // cp1252: ß à é ÿ
  Capitalise8Bit(1252, s.data(), s.size());
  // The buffer is changed in place, so each capital has to fit in one byte: 0xDF has no such
  // capital and stays, while 0xFF goes to 0x9F, which is no fixed distance away.
  EXPECT_EQ(s, "STRA\xDF" "E \xC0\xC9\x9F");  // ÿ's capital Ÿ is 0x9F in cp1252
  std::string cyr = "\xE0\xE1";  // cp1251: а б
  Capitalise8Bit(1251, cyr.data(), cyr.size());
  EXPECT_EQ(cyr, "\xC0\xC1");
  // 0x82 0xA0 is one double-byte character; changing either byte alone would turn it into another
  // character.
  std::string sj = "ab\x82\xA0";  // cp932: only ASCII changes
  Capitalise8Bit(932, sj.data(), sj.size());
  EXPECT_EQ(sj, "AB\x82\xA0");
}

TEST(TitleCasedString, CapitalisesTheFirstLetterOfEachWord) {
  // The rest of a word is lowered, so QUICK becomes Quick. A hyphen starts a new word, but an
  // apostrophe does not, or the result would end in Don'T.
  EXPECT_EQ(TitleCasedString(u"the QUICK brown-fox don't"), u"The Quick Brown-Fox Don't");
  // The byte overload takes UTF-8. A digit counts as the start of its word, so the s of 1st stays
  // small.
  EXPECT_EQ(TitleCasedString(std::string_view("\xC3\xA9t\xC3\xA9 1st")), "\xC3\x89t\xC3\xA9 1st");
  EXPECT_EQ(TitleCasedString(u"\u01C6ungla"), u"\u01C5ungla");  // title case, not upper case
}

TEST(AcceptableFilename, RejectsPathSeparatorsNulAndReservedCharacters) {
  struct TCase {
    std::string name;
    bool ok;
  };
  // The name with a NUL is built with its length, since a plain literal would end at the NUL and
  // test only "a". A leading dot pair is refused only when it is the whole name, as the last row
  // shows.
  const TCase cases[] = {
      {"report.txt", true},      {"\xC3\xBCnic\xC3\xB8" "de ok", true},
      {"a/b", false},            {"a\\b", false},
      {std::string("a\0b", 3), false}, {"", false},
      {".", false},              {"..", false},
      {"a:b", false},            {"tab\t", false},
      {"what?", false},          {"..hidden", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAcceptableFilename(c.name), c.ok) << c.name;
    const std::string made = AcceptableFilename(c.name);
    // Whatever goes in, the made name must pass the same check, and a name that already passes
    // must come back unchanged.
    EXPECT_TRUE(IsAcceptableFilename(made)) << made;
    if (c.ok) {
      EXPECT_EQ(made, c.name);
    }
  }
  // Each refused character becomes one underscore, so two separators give two underscores.
  EXPECT_EQ(AcceptableFilename("a/b\\c"), "a_b_c");
  EXPECT_EQ(AcceptableFilename(std::string("x\0y", 3)), "x_y");
  EXPECT_EQ(AcceptableFilename(".."), "_");
}

TEST(ConvertedToString, DecodesByCodePage) {
  struct TCase {
    uint32_t cp;
    std::string bytes;
    std::u16string text;
  };
  const TCase cases[] = {
      {1252, "\x80\xE9", u"\u20AC\u00E9"},
      {0, "\x80", u"\u20AC"},
      {1251, "\xC0\xFF", u"\u0410\u044F"},
      {1253, "\xE1", u"\u03B1"},
      {932, "\x82\xA0", u"\u3042"},
      {936, "\xC4\xE3", u"\u4F60"},
      {65001, "\xC3\xA9", u"\u00E9"},
      {437, "\x82", u"\u00E9"},
      {28592, "\xB1", u"\u0105"},
  };
  for (const auto& c : cases) {
    TResult<std::u16string> got = ConvertedToString(c.bytes, c.cp);
    ASSERT_TRUE(got) << c.cp << ": " << got.Message();
    EXPECT_EQ(got.Value(), c.text) << c.cp;
    // Code page 0 reads as 1252 when decoding; the way back names 1252 outright, so the round trip
    // doesn't rely on 0 being accepted there.
    TResult<std::string> back = ConvertedFromString(c.text, c.cp == 0 ? 1252 : c.cp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Value(), c.bytes) << c.cp;
  }
  EXPECT_FALSE(ConvertedToString("x", 12345));
  EXPECT_FALSE(ConvertedFromString(u"x", 12345));
  // A character the code page lacks becomes a question mark and the conversion still succeeds,
  // unlike an unknown code page, which fails.
  EXPECT_EQ(ConvertedFromString(u"a\u3042", 1252).Value(), "a?");
}

TEST(AnsiCodePageOfLCID, MapsLanguagesToTheirCodePages) {
  // The primary language alone doesn't settle the code page: 0x0C1A and 0x081A share the low byte
  // 0x1A but give 1251 and 1250, and 0x042C and 0x082C give 1254 and 1251.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x0409, 1252}, {0x0809, 1252}, {0x0419, 1251}, {0x0405, 1250}, {0x041F, 1254}, {0x0411, 932},
      {0x0804, 936},  {0x0404, 950},  {0x0C1A, 1251}, {0x081A, 1250}, {0x0408, 1253}, {0x0401, 1256},
      {0x040D, 1255}, {0x0426, 1257}, {0x042A, 1258}, {0x041E, 874},  {0x0412, 949},  {0x042C, 1254},
      {0x082C, 1251},
  };
  for (const auto& [lcid, cp] : cases) EXPECT_EQ(AnsiCodePageOfLCID(lcid), cp) << std::hex << lcid;
}

TEST(GetStringTypeExNT2000, GivesTheWindowsCharacterKinds) {
  // The last letter lies beyond U+FFFF and takes two units, so the text has nine units and nine
  // kinds are wanted.
  const std::u16string text = u"A1 ,\u00E9\t\U0001D400$";
  // Filled with 0xFFFF so that a unit left unwritten cannot pass for a correct kind.
  std::vector<uint16_t> kinds(text.size(), 0xFFFF);
  GetStringTypeExNT2000(text.data(), text.size(), kinds.data());
  const uint16_t d = kC1Defined;
  const std::vector<uint16_t> want = {
      uint16_t(d | kC1Upper | kC1Alpha | kC1XDigit),
      uint16_t(d | kC1Digit | kC1XDigit),
      uint16_t(d | kC1Space | kC1Blank),
      uint16_t(d | kC1Punct),
      uint16_t(d | kC1Lower | kC1Alpha),
      uint16_t(d | kC1Space | kC1Cntrl | kC1Blank),
      uint16_t(d | kC1Upper | kC1Alpha),  // both halves of the pair
      uint16_t(d | kC1Upper | kC1Alpha),
      uint16_t(d | kC1Punct),
  };
  EXPECT_EQ(kinds, want);
  // The byte overload needs the code page to know that 0xE9 is a small letter. Z is no hex digit,
  // so it lacks the kC1XDigit flag that A has above.
  const std::string bytes = "\xE9Z";
  std::vector<uint16_t> k8(2);
  GetStringTypeExNT2000(bytes.data(), bytes.size(), k8.data(), 1252);
  EXPECT_EQ(k8[0], d | kC1Lower | kC1Alpha);
  EXPECT_EQ(k8[1], d | kC1Upper | kC1Alpha);
}

TEST(StringHelpers, SplitJoinAndFind) {
  std::u16string left = u"L", right = u"R";
  // Without the mark the answer is false and both halves keep what they held; the next line checks
  // this for the left one.
  EXPECT_FALSE(StringHalvesSplitAtMark(u"no mark", u':', left, right));
  EXPECT_EQ(left, u"L");
  // The split is at the first mark only. The second colon and the space after the first stay in
  // the right half.
  EXPECT_TRUE(StringHalvesSplitAtMark(u"word: 12 : x", u':', left, right));
  EXPECT_EQ(left, u"word");
  EXPECT_EQ(right, u" 12 : x");
  // Runs of spaces, also at the ends, give no empty entries.
  EXPECT_EQ(StringArrayFromString(u"  the  tag b "), (std::vector<std::u16string>{u"the", u"tag", u"b"}));
  std::string list;
  // The separator depends on whether the list is empty, not on the item: "a" gets none, the empty
  // item still adds a tab, and "b" adds another, hence two tabs in a row.
  AddToListWithSeparatorIfNeeded(list, "a", "\t");
  AddToListWithSeparatorIfNeeded(list, "", "\t");
  AddToListWithSeparatorIfNeeded(list, "b", "\t");
  EXPECT_EQ(list, "a\t\tb");
  // The sought text is given in capitals already and only the searched text is raised: xaäb is
  // compared as XAÄB, which holds ÄB at index 2. An empty sought text counts as not found.
  EXPECT_EQ(CaseInsensitiveUpperedPos(u"\u00C4B", u"xa\u00E4b", kGerman), 2);
  EXPECT_EQ(CaseInsensitiveUpperedPos(u"ZZ", u"xa\u00E4b", kGerman), -1);
  EXPECT_EQ(CaseInsensitiveUpperedPos(u"", u"x", kGerman), -1);
}

TEST(FolderNamesAsText, NamesEachFolderOnceUpToTheLimit) {
  // Only the last folder of each path is named, in order of first appearance. Two files lie in
  // news, which is named once, and the limit of four leaves out w.
  const std::vector<std::string> files = {"/c/news/a.txt", "/c/news/b.txt", "/c/fiction/c.txt", "/d/x/y.txt",
                                          "/e/z/q.txt",    "/f/w/e.txt"};
  EXPECT_EQ(FolderNamesAsText(files, 4), "news, fiction, x, z");
  EXPECT_EQ(FolderNamesAsText(files, 1), "news");
  EXPECT_EQ(FolderNamesAsText({"plain.txt"}, 4), "");
}

TEST(SameTagButSwitchedOff, GivesTheClosingTag) {
  // Attributes are dropped and a closing tag stays as it is. Text without angle brackets or
  // without a tag name gives an empty string.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"<b>", u"</b>"}, {u"<p class=x>", u"</p>"}, {u"</i>", u"</i>"}, {u"b", u""}, {u"<>", u""}, {u"<br/>", u"</br>"},
  };
  for (const auto& [tag, closing] : cases) EXPECT_EQ(SameTagButSwitchedOff(tag), closing);
}

TEST(StringHelpers, QuotesBracketsAndNumbers) {
  EXPECT_EQ(Angle_Bracketed(u"top"), u"<top>");
  EXPECT_EQ(Bracketed(u"x"), u"(x)");
  EXPECT_EQ(DoubleQuotesAdded(u"x"), u"\"x\"");
  EXPECT_EQ(UnderscoredStr(" text dispersion"), "_text_dispersion");
  // The last digit is rounded, not cut: .5678 becomes .57. No thousands separator is added.
  EXPECT_EQ(FormattedWithDecimals(1234.5678, 2), "1234.57");
  EXPECT_TRUE(IsUTF8Signature("\xEF\xBB\xBFx", 4));
  // All three bytes must be there; the first two alone do not count.
  EXPECT_FALSE(IsUTF8Signature("\xEF\xBB", 2));
}

}  // namespace
}  // namespace corvane
