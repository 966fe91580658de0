/*
 * Checks the keep, exclude and translate tag lists in three steps: parsing single lines, reading
 * user files in several encodings, and saving to and loading from binary swap files. PutInt32 and
 * PutString build swap file bytes by hand, so the layout is checked against something other than
 * the lists' own writer. The tests on TagLists share a fixture with a scratch folder, a temp
 * folder inside it and a message sink, fSink, whose count shows the warnings raised and whose
 * queued answers take the user's place. A refused load must leave the list as it was.
 */
#include "foundation/tag_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

using TagLists = TTagTestEnvironment;

// Little-endian writers for building files by hand.
void PutInt32(std::string& b, int32_t v) {
  // The value is shifted as unsigned, so a negative one needs no thought about its sign: -1 gives
  // FF FF FF FF and 2 gives 02 00 00 00.
  for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
void PutString(std::string& b, std::u16string_view s) {
  // The length counts UTF-16 units, not bytes: u"bold" is written as 4 and then eight bytes.
  PutInt32(b, static_cast<int32_t>(s.size()));
  for (const char16_t c : s) {
    b += static_cast<char>(c & 0xFF);
    b += static_cast<char>(c >> 8);
  }
}

// Parses one line in a fresh list. A rejected line comes back as a default record, so a caller
// sees it as a wrong tag rather than as an access out of range.
TStoredTagRec KeepLine(std::u16string_view line, int32_t* bad = nullptr) {
  TTagsToKeepList l(1033, 1252);
  l.AddALine(line);
  if (bad) *bad = l.BadLines();
  return l.Count() == 1 ? l.Tag(0) : TStoredTagRec{};
}

// Colours are 0xRRGGBB, names ignore case, and "ON" parts the text colour from the background.
// Both spellings of the option work, and the later of two wins: red followed by navy gives
// 0x000080.
TEST_F(TagLists, KeepLinesGiveTagsOptionsAndColours) {
  struct TCase {
    const char16_t* line;
    const char16_t* tag;
    int32_t fore, back;
    const char16_t* description;
    bool media, string_only;
  } const cases[] = {
      {u"<b>", u"<b>", kDefaultTagTextColour, kDefaultTagBackgroundColour, u"", false, false},
      {u"<i> /colour=\"red\"", u"<i>", 0xFF0000, kDefaultTagBackgroundColour, u"", false, false},
      {u"<u> /COLOR=\"Light Blue ON Cream\"", u"<u>", 0xADD8E6, 0xFFFFF0, u"", false, false},
      {u"<s> /colour=\"red\" /color=\"navy\"", u"<s>", 0x000080, kDefaultTagBackgroundColour, u"", false, false},
      {u"<x> /colour=\"Grey ON gray\"", u"<x>", 0x000000, 0xFFFFFF, u"", false, false},
      {u"<y> /colour=\"Dollar Green on Grey-Green\"", u"<y>", 0xC0DCC0, 0x8FBC8F, u"", false, false},
      {u"<z> /colour=\"light purple ON dark grey\"", u"<z>", 0xDA70D6, 0xA9A9A9, u"", false, false},
      {u"<h1 id=*> /description \"head, one\" /play media /tagstring_only", u"<h1 id=*>", kDefaultTagTextColour,
       kDefaultTagBackgroundColour, u"head, one", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.line));
    // Starts at a value no count can have, so the zero expected below proves that KeepLine filled
    // it in.
    int32_t bad = -1;
    const TStoredTagRec r = KeepLine(c.line, &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(r.tag, c.tag);
    EXPECT_EQ(r.foreground_colour, c.fore);
    EXPECT_EQ(r.background_colour, c.back);
    EXPECT_EQ(r.description, c.description);
    EXPECT_EQ(r.isMediaTag, c.media);
    EXPECT_EQ(r.isTagForTagStringOnlyDisplay, c.string_only);
    // Lines added one at a time are not paired; on, off and partner values appear once a whole
    // file has been read.
    EXPECT_EQ(r.partner, -1);
    EXPECT_EQ(r.tag_type, unique_tag);
  }
}

TEST_F(TagLists, BadKeepLinesAreCountedAndWarnedAtMostFiveTimes) {
  TTagsToKeepList l(1033, 1252);
  l.AddALine(u"<q> /description \"unclosed");
  l.AddALine(u"<v> /colour=\"nosuchcolour\"");
  l.AddALine(u"ab");  // too short: dropped silently
  EXPECT_EQ(l.Count(), 0u);
  EXPECT_EQ(l.BadLines(), 2);
  EXPECT_EQ(fSink.Count(), 2u);
  // Two bad lines have been counted and shown already. These six raise the count to 8, but only
  // three more messages pass before the limit of five.
  for (int i = 0; i < 6; ++i) l.TryToFuss(u"x");
  EXPECT_EQ(l.BadLines(), 8);
  EXPECT_EQ(fSink.Count(), 5u);
}

TEST_F(TagLists, ATagWithoutAngleBracketsIsKeptOnlyWhenTheUserAgrees) {
  TTagsToKeepList l(1033, 1252);
  l.AddALine(u"[note]");
  EXPECT_EQ(l.Count(), 0u);
  // Without a queued answer the question counts as refused, as the first attempt shows. The answer
  // has to be queued before the line is added.
  fSink.QueueAnswer(kAnswerYes);
  l.AddALine(u"[note]");
  ASSERT_EQ(l.Count(), 1u);
  EXPECT_EQ(l.Tag(0).tag, u"[note]");
  // The line counts as bad both times, even when the user agrees to keep it.
  EXPECT_EQ(l.BadLines(), 2);
}

TEST_F(TagLists, UserTagFileInEveryEncodingGivesTheSameList) {
  // Five tags in one text: a comment line to skip, two tags on one line parted by a comma, a comma
  // inside quotes that must not split, both kinds of line ending, and a last line with no ending.
  const std::u16string text = u"; tags\r\n<b>, </b>\r\n<p> /description \"para, \u00E9\"\r\n</p>\n<p*>";
  std::string utf16le("\xFF\xFE");
  for (const char16_t c : text) utf16le += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  std::string utf16be("\xFE\xFF");
  for (const char16_t c : text) utf16be += std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  std::string latin1;
  // Each character is below 0x100, so one byte holds it. The lone E9 before the quote is not valid
  // UTF-8, so this file can only be read through the code page, 1252.
  for (const char16_t c : text) latin1 += static_cast<char>(c);
  const std::string files[] = {U8(text), "\xEF\xBB\xBF" + U8(text), utf16le, utf16be, latin1};
  for (const std::string& bytes : files) {
    TScratchFolder::Write(fScratch / "tags.txt", bytes);
    TTagsToKeepList l(1033, 1252);
    ASSERT_TRUE(l.ReadFromUserSpecifiedFile(fScratch / "tags.txt"));
    ASSERT_EQ(l.Count(), 5u);
    EXPECT_EQ(l.Tag(2).description, u"para, \u00E9");
    // Partners: <b> and </b>, <p> and </p>; "<p*>" shares the key of <p>, whose type is the same.
    EXPECT_EQ(l.Tag(0).tag_type, on_tag);
    EXPECT_EQ(l.Tag(1).tag_type, off_tag);
    EXPECT_EQ(l.Tag(0).partner, 1);
    EXPECT_EQ(l.Tag(1).partner, 0);
    EXPECT_EQ(l.Tag(2).partner, 3);
    EXPECT_EQ(l.Tag(3).partner, 2);
    EXPECT_EQ(l.Tag(4).tag_type, on_tag);
    EXPECT_EQ(l.Tag(4).partner, -1);
  }
}

TEST_F(TagLists, AZeroByteInATagFileAsksBeforeGoingOn) {
  // The length is given because a plain C string would end at the zero byte: 4 bytes for the first
  // line, 3 for <i>, the zero, then 4 for the last.
  TScratchFolder::Write(fScratch / "hole.txt", std::string("<b>\n<i>\0<u>\n", 12));
  TTagsToKeepList l(1033, 1252);
  EXPECT_FALSE(l.ReadFromUserSpecifiedFile(fScratch / "hole.txt"));
  // The refused read adds nothing, not even the <b> that stands before the zero byte.
  EXPECT_EQ(l.Count(), 0u);
  fSink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(l.ReadFromUserSpecifiedFile(fScratch / "hole.txt"));
  // After the user agrees, the zero byte parts <i> from <u> and reading goes on to the end.
  EXPECT_EQ(l.Count(), 3u);
  EXPECT_FALSE(l.ReadFromUserSpecifiedFile(fScratch / "missing.txt"));
}

TEST_F(TagLists, ExcludeLines) {
  TTagsToDeleteList l(1033, 1252);
  l.AddALine(u"<script>*</script>");
  l.AddALine(u"<style*>*</style> /description \"css\"");
  l.AddALine(u"<b>");  // no "/": dropped, counted
  l.AddALine(u"<x>*</x> /description \"open");
  ASSERT_EQ(l.Count(), 2u);
  EXPECT_EQ(l.Tag(0).tag, u"<script>*</script>");
  // One record covers the opening tag, the text between and the closing tag, so there is no second
  // record to be its partner.
  EXPECT_EQ(l.Tag(0).tag_type, on_middle_and_off_again_tag);
  EXPECT_EQ(l.Tag(0).partner, -1);
  EXPECT_EQ(l.Tag(1).description, u"css");
  EXPECT_EQ(l.BadLines(), 2);
}

// The replacement may be the character itself, a decimal or hexadecimal number, or either in
// braces; a lone # stands for itself. It must fit one UTF-16 unit, so 128512, which is above
// 65535, is refused, as are zero, negative numbers and surrogate halves. A long form starting with
// # or { is refused too.
TEST_F(TagLists, EntityLines) {
  struct TCase {
    const char16_t* line;
    bool ok;
    const char16_t* long_form;
    char16_t short_form;
  } const cases[] = {
      {u"&eacute; \u00E9", true, u"&eacute;", 0xE9}, {u"&eacute; #233", true, u"&eacute;", 0xE9},
      {u"&e1;\t#xE9", true, u"&e1;", 0xE9},          {u"&e2; {233}", true, u"&e2;", 0xE9},
      {u"&e3; {U+00E9}", true, u"&e3;", 0xE9},       {u"&hash; #", true, u"&hash;", u'#'},
      {u"#abc x", false, u"", 0},                    {u"{a} x", false, u"", 0},
      {u"&nospace;", false, u"", 0},                 {u"&big; #128512", false, u"", 0},
      {u"&neg; #-5", false, u"", 0},                 {u"&nul; #0", false, u"", 0},
      {u"&sur; #xD800", false, u"", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.line));
    TTagsToTranslateList l(1033, 1252);
    l.AddALine(c.line);
    ASSERT_EQ(l.Count(), c.ok ? 1u : 0u);
    EXPECT_EQ(l.BadLines(), c.ok ? 0 : 1);
    if (!c.ok) continue;
    EXPECT_EQ(l.Item(0).long_form, c.long_form);
    EXPECT_EQ(l.Item(0).short_form, c.short_form);
    // The kind is stored with the entry and must agree with the character, since the translation
    // pass writes both into a buffer.
    EXPECT_EQ(l.Item(0).short_C1, CharKindC1(c.short_form));
  }
}

// Makes records that differ by index: the type runs through four values, and the partner is one
// less than the index, so sample 0 has -1. The marks in bools[6] and extras[63] reveal a reader or
// writer that leaves out the arrays.
TStoredTagRec SampleTag(int i) {
  TStoredTagRec r;
  r.tag_type = static_cast<TTag_OnOffUnique>(i % 4);
  r.partner = static_cast<int16_t>(i - 1);
  r.isMediaTag = i % 2 == 1;
  r.foreground_colour = 0x112233 * i;
  r.background_colour = 0x0F0F0F + i;
  r.isTagForTagStringOnlyDisplay = i == 2;
  r.bools[6] = static_cast<uint8_t>(i);
  r.extras[63] = 0xAB;
  r.tag = u"<t" + U16(std::to_string(i)) + u" \u00E9>";
  // Sample 1 has no description, which puts a string of length zero into the file.
  r.description = i == 1 ? u"" : u"desc";
  return r;
}

TEST_F(TagLists, SwapFileBytesAreTheDocumentedLayout) {
  TTagsToKeepList l(1033, 1252);
  l.Add(SampleTag(1));
  ASSERT_TRUE(l.SaveToFile(fScratch / "k.dat"));
  std::string want;
  // A negative count says that a version number follows: -1 is one item, and the next four bytes
  // are the version.
  PutInt32(want, -1);
  PutInt32(want, 1);
  // The fixed part of an item is 84 bytes and starts as zeros, so each byte not set below is also
  // checked to be zero.
  std::string raw(84, '\0');
  raw[0] = 1;                               // tag_type
  raw[1] = 0; raw[2] = 0;                   // partner 0
  raw[3] = 1;                               // media
  // Colours are stored low byte first: 0x112233 becomes 33 22 11 00, and 0x0F0F10 on the next line
  // becomes 10 0F 0F 00.
  raw[4] = 0x33; raw[5] = 0x22; raw[6] = 0x11; raw[7] = 0;
  raw[8] = 0x10; raw[9] = 0x0F; raw[10] = 0x0F; raw[11] = 0;
  raw[19] = 1;                              // bools[6]
  raw[83] = static_cast<char>(0xAB);        // extras[63]
  want += raw;
  PutString(want, u"<t1 \u00E9>");
  PutString(want, u"");
  EXPECT_EQ(TScratchFolder::Read(fScratch / "k.dat"), want);

  TTagsToKeepList empty(1033, 1252);
  ASSERT_TRUE(empty.SaveToFile(fScratch / "e.dat"));
  // Zero has no negative form, yet the version still follows, giving eight bytes.
  EXPECT_EQ(TScratchFolder::Read(fScratch / "e.dat"), std::string("\0\0\0\0\1\0\0\0", 8));
}

TEST_F(TagLists, SwapFilesRoundTripThroughThePrivateTempFolder) {
  TTagsToKeepList keep(1033, 1252);
  for (int i = 0; i < 3; ++i) keep.Add(SampleTag(i));
  TTagsToTranslateList tr(1033, 1252);
  tr.AddALine(u"&eacute; #233");
  tr.AddALine(u"&ouml; \u00F6");
  ASSERT_TRUE(keep.SavedToTempfile());
  ASSERT_TRUE(tr.SavedToTempfile());
  struct stat st {};
  ASSERT_EQ(::stat(TempFile("tags_to_keep.dat").c_str(), &st), 0);
  // Only the owner may read or write the swap file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  TTagsToKeepList keep2(1033, 1252);
  ASSERT_TRUE(keep2.LoadFromTempFile());
  ASSERT_EQ(keep2.Count(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(keep2.Tag(i), keep.Tag(i));
  EXPECT_EQ(keep2.Version(), 1);
  TTagsToTranslateList tr2(1033, 1252);
  ASSERT_TRUE(tr2.LoadFromTempFile());
  ASSERT_EQ(tr2.Count(), 2u);
  EXPECT_EQ(tr2.Item(1), tr.Item(1));
  EXPECT_EQ(tr2.IndexOf(tr.Item(0)), 0);
  EXPECT_EQ(keep2.IndexOf(keep.Tag(2)), 2);

  TTagsToDeleteList del(1033, 1252);
  EXPECT_FALSE(del.LoadFromTempFile());  // none written
  // A swap file that does not exist fails the load without a message, unlike a damaged one.
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TagLists, TruncatedAndInflatedSwapFilesAreRefusedAndChangeNothing) {
  TTagsToKeepList keep(1033, 1252);
  for (int i = 0; i < 2; ++i) keep.Add(SampleTag(i));
  ASSERT_TRUE(keep.SaveToFile(fScratch / "good.dat"));
  const std::string good = TScratchFolder::Read(fScratch / "good.dat");

  std::vector<std::string> bad;
  // Each shorter prefix is tried, from the empty file to one lacking just its last byte.
  for (size_t cut = 0; cut < good.size(); ++cut) bad.push_back(good.substr(0, cut));
  std::string inflated = good;
  inflated[0] = static_cast<char>(0x18);  // -1000 items: FC18 -> 18 FC FF FF
  inflated[1] = static_cast<char>(0xFC);
  bad.push_back(inflated);
  std::string min = good;
  // This count has no positive counterpart in 32 bits, so a reader that simply negates it would
  // overflow.
  min.replace(0, 4, std::string("\0\0\0\x80", 4));  // INT32_MIN
  bad.push_back(min);
  // One byte left over is enough for refusal: the items must use up the file exactly.
  bad.push_back(good + "x");
  std::string version0 = good;
  // A negative count promises a version, and zero is not accepted there.
  version0[4] = 0;
  bad.push_back(version0);
  std::string huge_string = good;
  // After the 8-byte header and the 84 fixed bytes of the first item comes the length of its tag,
  // here set to the largest int32.
  huge_string.replace(8 + 84, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  bad.push_back(huge_string);

  for (const std::string& b : bad) {
    SCOPED_TRACE(b.size());
    TScratchFolder::Write(fScratch / "bad.dat", b);
    TTagsToKeepList l(1033, 1252);
    // This record must survive, which shows that loading does not touch the list before the whole
    // file has proved good.
    l.Add(SampleTag(7));
    EXPECT_FALSE(l.LoadFromFile(fScratch / "bad.dat"));
    ASSERT_EQ(l.Count(), 1u);
    EXPECT_EQ(l.Tag(0), SampleTag(7));
    EXPECT_EQ(l.Version(), 0);
  }
  // Through the temp folder the reason reaches the user.
  TScratchFolder::Write(TempFile("tags_to_keep.dat"), good.substr(0, 20));
  TTagsToKeepList l(1033, 1252);
  EXPECT_FALSE(l.LoadFromTempFile());
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(TagLists, OldSwapFileWithTwelveByteItemsIsReadWithItsOwnVersion) {
  std::string old;
  PutInt32(old, 2);  // the count itself, no version
  for (int i = 0; i < 2; ++i) {
    // Old items have 12 fixed bytes, with type, partner and colours at the same offsets as in the
    // 84-byte form.
    std::string raw(12, '\0');
    raw[0] = static_cast<char>(i + 1);
    raw[1] = static_cast<char>(1 - i);  // partners 1 and 0
    raw[4] = 0x44;                      // foreground 0x44
    raw[8] = 0x55;                      // background 0x55
    old += raw;
    PutString(old, i == 0 ? u"<b>" : u"</b>");
    PutString(old, u"bold");
  }
  TScratchFolder::Write(fScratch / "old.dat", old);
  // A list that has read a current file before still reads the old one by its own layout.
  TTagsToKeepList l(1033, 1252);
  l.Add(SampleTag(1));
  ASSERT_TRUE(l.SaveToFile(fScratch / "new.dat"));
  ASSERT_TRUE(l.LoadFromFile(fScratch / "new.dat"));
  EXPECT_EQ(l.Version(), 1);
  const TStatus old_read = l.LoadFromFile(fScratch / "old.dat");
  ASSERT_TRUE(old_read) << old_read.Message();
  // The version follows the file read last, so it goes back from 1 to 0.
  EXPECT_EQ(l.Version(), 0);
  ASSERT_EQ(l.Count(), 2u);
  EXPECT_EQ(l.Tag(1).tag, u"</b>");
  EXPECT_EQ(l.Tag(1).tag_type, off_tag);
  EXPECT_EQ(l.Tag(0).partner, 1);
  EXPECT_EQ(l.Tag(0).foreground_colour, 0x44);
  EXPECT_EQ(l.Tag(0).background_colour, 0x55);
  EXPECT_EQ(l.Tag(0).description, u"bold");
  // Written again, it takes the current form.
  ASSERT_TRUE(l.SaveToFile(fScratch / "again.dat"));
  // Saving also moves the list itself to the current version, not just the file.
  EXPECT_EQ(l.Version(), 1);
  TTagsToKeepList again(1033, 1252);
  ASSERT_TRUE(again.LoadFromFile(fScratch / "again.dat"));
  EXPECT_EQ(again.Tag(1), l.Tag(1));
}

TEST_F(TagLists, RecordAccessOutOfRangeIsHarmless) {
  TTagsToKeepList l(1033, 1252);
  l.Add(SampleTag(1));
  EXPECT_EQ(l.GetRec(5), TStoredTagRec{});
  EXPECT_EQ(l.GetRec(-1), TStoredTagRec{});
  // Writing past the end is ignored and does not lengthen the list; the count and the failed
  // search below confirm it.
  l.PutRec(3, SampleTag(2));
  l.SetPartner(9, 4);
  l.SetTagType(0, off_tag);
  l.SetPartner(0, 12);
  EXPECT_EQ(l.Partner(0), 12);
  EXPECT_EQ(l.GetRec(0).tag_type, off_tag);
  EXPECT_EQ(l.Count(), 1u);
  EXPECT_EQ(l.IndexOf(SampleTag(2)), -1);
}

TEST(TagRecToDisplayParts, ColoursDescriptionAndWords) {
  TStoredTagRec r;
  r.foreground_colour = 1;
  r.background_colour = 2;
  r.tag = u"<p  class=x>";
  r.description = u"para";
  TString2IntegersAndStringArrayrec parts;
  TagRecToDisplayParts(r, parts);
  EXPECT_EQ(parts.foreground, 1);
  EXPECT_EQ(parts.background, 2);
  EXPECT_EQ(parts.bracketed_description, u"<para>");
  // The two spaces in the tag yield no empty word between them.
  EXPECT_EQ(parts.words, (std::vector<std::u16string>{u"<p", u"class=x>"}));
}

}  // namespace
}  // namespace corvane
