/*
 * Checks how a text is prepared before its words are taken: selection, header cutting, tag
 * marking, cutting of lower-case words, capitals and in-word characters. A test puts its own text
 * into a TBufferProcessor, sets a few fields, runs one step or the whole PreProcessing, and looks
 * at the buffer and at the array of character kinds that runs parallel to it. Steps blank or
 * re-mark characters without moving them, so fixed positions in the original text can be checked
 * afterwards. The in-word functions are also tested alone on plain arrays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/buffer_processor.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

// Owns the tag handler that the processors made by Over() use through a plain pointer. The
// processors are locals of the tests, so they are gone before the handler is.
class Preprocessing : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    fHandler = std::make_unique<TTextTagHandler>(2057, 1252);
  }
  // A processor over a text of the test's own, with the default settings.
  std::unique_ptr<TBufferProcessor> Over(std::u16string_view text,
                                         const TTextsett_rec32& settings = DefaultTextSettings()) {
    TChosenFileDetailsFullRec rec;
    // The record names a file that is never read, because the text is put straight into the
    // buffer.
    rec.folder = "/nowhere";
    rec.short_name = "t.txt";
    auto p = std::make_unique<TBufferProcessor>(nullptr, settings, true, false, false, kListWordList, rec,
                                                fHandler.get(), nullptr, nullptr);
    p->SetBufferText(text);
    // Sets the tag span from the settings; a test that needs another span sets it after calling
    // Over().
    p->SetTagClearingMax(GetIgnoreTagsSpan());
    return p;
  }
  static std::u16string Text(const TBufferProcessor& p) { return std::u16string(p.Buffer(), p.ValidBufferCharacters()); }
  // Entry i is the kind of character i in Text(). This is a copy, so take it after the step under
  // test.
  static std::vector<TCharKind> Kinds(TBufferProcessor& p) {
    return std::vector<TCharKind>(p.Wchar_Kinds(), p.Wchar_Kinds() + p.ValidBufferCharacters());
  }

  std::unique_ptr<TTextTagHandler> fHandler;
};

// The length is a field of its own and has to agree with the search text.
TSelectTextFile_RecW Selection(std::u16string_view search) {
  TSelectTextFile_RecW r;
  r.Set(TSelectTextFile_RecW::SearchText, search);
  r.Set(TSelectTextFile_RecW::Length, static_cast<int32_t>(search.size()));
  return r;
}

TEST(SelectionCategory, FourCategoriesOfThreeThenTheFifth) {
  // Indexed by string number: 1 to 3 give category 1, 4 to 6 give 2, and so on to 13 to 15 in the
  // fifth. 0 and 16 lie outside and give 0.
  const int want[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 0};
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(SelectionCategory(i), want[i]) << i;
  EXPECT_TRUE(SameSelectionCategory(1, 3));
  EXPECT_FALSE(SameSelectionCategory(3, 4));
  // Category 0 means none, so two numbers without a category don't count as being in the same one.
  EXPECT_FALSE(SameSelectionCategory(0, 0));
  const TSelectionCompatibility& t = InitSelectionCompatibility();
  // The table is indexed from 1, hence the i - 1: 3 gives 2 / 3 = 0 and 4 gives 3 / 3 = 1, so they
  // differ. It is checked for the first four categories; the fifth holds exclusions.
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(t[i][j], (i - 1) / 3 == (j - 1) / 3) << i << " " << j;
}

// Within a category one string found is enough; across categories each one that has a string set
// must be met. So 1 and 2 are alternatives, while 1 and 4 are both needed. An exclusion that is
// found rejects the text even when the rest is met.
TEST_F(Preprocessing, SelectionCriteriaNeedEveryCategoryMet) {
  struct TCase {
    const char* name;
    std::vector<std::pair<int, std::u16string>> strings;
    uint8_t want;
  } const cases[] = {
      {"none set", {}, kWantedMet},
      {"1 and 4 set, only 1 found", {{1, u"apple"}, {4, u"kiwi"}}, kWantedNotMet},
      {"1 and 2 set, 2 found", {{1, u"kiwi"}, {2, u"pear"}}, kWantedMet},
      {"1 and 4 found", {{1, u"apple"}, {4, u"pear"}}, kWantedMet},
      {"set but none found", {{7, u"kiwi"}}, kWantedNotMet},
      {"an exclusion found", {{1, u"apple"}, {13, u"pear"}}, kWantedNotMet},
      {"an exclusion not found", {{1, u"apple"}, {20, u"kiwi"}}, kWantedMet},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new processor for each case, so that strings set for one don't count in the next.
    auto p = Over(u"an apple and a pear");
    for (const auto& [i, s] : c.strings) p->SetSelectionString(i, Selection(s));
    // The call returns true for rejected texts as well; the verdict is in
    // FileHandledInfo.unwanted, and callers must look there.
    EXPECT_TRUE(p->MeetsSelectionCriteria());
    EXPECT_EQ(p->FileHandledInfo.unwanted, c.want);
  }
}

TEST_F(Preprocessing, CutHeaderBlanksThroughTheFirstMarkerFound) {
  struct TCase {
    std::u16string markers;
    std::u16string text;
    int32_t cut;
  } const cases[] = {
      {u"</head>", u"title</HEAD> body", 12},
      // The markers are tried in turn; the first found wins even when another comes earlier.
      {u"zzz;</head>;title", u"title</head> body", 12},
      // A ";" ending the setting is part of the last marker.
      {u"END;", u"one END two END; three", 16},
      {u"absent", u"no header here", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.markers));
    auto p = Over(c.text);
    p->End_Of_Header = c.markers;
    EXPECT_EQ(p->CutHeader(), c.cut > 0);
    EXPECT_EQ(p->fHeaderLengthInChars, c.cut);
    const std::u16string t = Text(*p);
    // The header is overwritten with blanks, not removed, so the body keeps its positions.
    EXPECT_EQ(t.substr(0, static_cast<size_t>(c.cut)), std::u16string(static_cast<size_t>(c.cut), u' '));
    EXPECT_EQ(t.substr(static_cast<size_t>(c.cut)), c.text.substr(static_cast<size_t>(c.cut)));
  }
}

TEST_F(Preprocessing, ACutHeaderIsNotReadAsTheEndOfTheText) {
  auto p = Over(u"head|body");
  p->End_Of_Header = u"|";
  ASSERT_TRUE(p->CutHeader());
  // "head|" takes places 0 to 4. They must get a hidden kind and not the end kind, so that the
  // body from place 5 on is still reached.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NE(p->Wchar_Kinds()[i], kKindEnd);
    EXPECT_TRUE(IsHiddenKind(p->Wchar_Kinds()[i]));
  }
  EXPECT_TRUE(IsAlphaKind(p->Wchar_Kinds()[5]));
}

TEST_F(Preprocessing, MultiWordUnitsJoinWithinTheSpan) {
  auto p = Over(u"<mwu>New York</mwu> and <mwu>far   away</mwu>");
  // Replaces the span that Over() took from the settings.
  p->SetTagClearingMax(9);  // "New York" is 8 characters, "far   away" 10
  p->MarkClusterTags(u"<mwu>");
  const std::vector<TCharKind> k = Kinds(*p);
  // The tag takes places 0 to 4 and "New" 5 to 7, so the blank is at 8. Its kind changes to a
  // filler that joins the two words.
  EXPECT_EQ(k[8], kKindMultiWordFiller);  // the blank of "New York"
  EXPECT_TRUE(IsAlphaKind(k[5]));
  // The first of the three blanks after "far"; that unit is longer than the span, so it remains an
  // ordinary space.
  const size_t far_blank = Text(*p).find(u"far") + 3;
  EXPECT_TRUE(IsSpaceKind(k[far_blank]));
}

TEST_F(Preprocessing, CutLowerCaseWordsCutsWordsInLowerCaseOnly) {
  auto p = Over(u"London\tcalling don't Stop");
  p->wide_allowables = u"'";
  // Must come before the cutting: it makes the apostrophe part of its word, so "don't" is judged
  // as one word and not as "don" and "t".
  p->HandleAllowables();
  p->CutLowerCaseWords();
  const std::vector<TCharKind> k = Kinds(*p);
  const std::u16string t = Text(*p);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(IsAlphaKind(k[i])) << i;  // London stays
  // Runs from the "c" of "calling" up to, but not including, the blank before "don't".
  for (size_t i = t.find(u"calling"); i < t.find(u" don"); ++i) EXPECT_EQ(k[i], kKindCutWord) << i;
  // The apostrophe inside the word is cut with it.
  for (size_t i = t.find(u"don't"); i < t.find(u" Stop"); ++i) EXPECT_EQ(k[i], kKindCutWord) << i;
  EXPECT_TRUE(IsUpperKind(k[t.find(u"Stop")]));
}

TEST_F(Preprocessing, CapitaliseKeepsTheLength) {
  auto p = Over(u"stra\u00DFe caf\u00E9");
  p->Capitalise();
  // "ß" has no single capital in this mapping, and "SS" would shift the characters after it, so it
  // stays as it is while "é" becomes "É".
  EXPECT_EQ(Text(*p), u"STRA\u00DFE CAF\u00C9");
}

// The in-word rules, seen through the whole pre-processing: characters that stay inside a word
// survive the blanking of punctuation between letters and digits.
TEST_F(Preprocessing, InWordCharactersStayInsideTheirWords) {
  struct TCase {
    const char* name;
    std::u16string in, out;
    // Flags left out of a case are false; the order here is the order in which the cases list
    // them.
    bool hyphens_separate = false, at_end = false, at_start = false, split_numbers = false;
  } const cases[] = {
      {"apostrophe between letters", u"don't", u"don't"},
      {"right single quote", u"don\u2019t", u"don\u2019t"},
      {"hyphen between letters", u"well-known", u"well-known"},
      {"hyphens separate words", u"well-known", u"well known", true},
      {"decimal point", u"3.50", u"3.50"},
      {"thousands comma", u"1,000,000", u"1,000,000"},
      {"numbers split", u"3.50", u"3 50", false, false, false, true},
      {"point between letters", u"e.g. this", u"e g. this"},
      {"hyphen between letter and digit", u"B-52", u"B 52"},
      {"hyphen between blanks", u"a - b", u"a - b"},
      {"apostrophe at the end, not allowed", u"students' books", u"students' books"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextsett_rec32 ts = DefaultTextSettings();
    ts.Set(TTextsett_rec32::HyphensSeparateWords, c.hyphens_separate);
    ts.Set(TTextsett_rec32::SymbolsAllowedAtEnd, c.at_end);
    ts.Set(TTextsett_rec32::SymbolsAllowedAtStart, c.at_start);
    // Splitting numbers is read from the global text settings, not from those given to the
    // processor. It is written in each round, also when false, so that the "numbers split" case
    // doesn't reach into the next ones.
    TTextsett_rec32 global = GetTextSettings();
    global.View().SetBool(kSplitNumbersAtSeparatorsAt, c.split_numbers);
    SetTextSettings(global);
    auto p = Over(c.in, ts);
    p->wide_allowables = ts.Get(TTextsett_rec32::ExtraWordCharacters);
    // The hyphen counts as a word character just when hyphens don't separate words.
    if (!c.hyphens_separate) p->wide_allowables += u'-';
    p->Removing_Punctuation = true;
    ASSERT_TRUE(p->PreProcessing(0, 0, 0));
    // Blanking takes marks that stand between letters or digits and aren't in-word. In "e.g. this"
    // the first point goes but the second, before a blank, stays, as does the hyphen in "a - b".
    // In "B-52" the hyphen joins neither two letters nor two digits, so it is blanked.
    EXPECT_EQ(Text(*p), c.out);
  }
}

TEST(HandleMiddleChars, EdgesOfWordsAsTheSettingsAllow) {
  struct TCase {
    const char* name;
    std::u16string text;
    size_t at;
    // The first two are settings passed to the function, the third is the expected result.
    bool at_end, at_start, in_word;
  } const cases[] = {
      {"between letters", u"don't", 3, false, false, true},
      {"at the end, not allowed", u"students' x", 8, false, false, false},
      {"at the end, allowed", u"students' x", 8, true, false, true},
      {"at the start, not allowed", u"x 'tis", 2, false, false, false},
      {"at the start, allowed", u"x 'tis", 2, false, true, true},
      {"at the start, only the end allowed", u"x 'tis", 2, true, false, false},
      {"alone", u"x ' y", 2, true, true, false},
      {"not an allowed character", u"a_b", 1, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Two zero entries follow the last character, so a look at the next kind stays inside the
    // vector.
    std::vector<TCharKind> kinds(c.text.size() + 2, 0);
    GetStringTypeExNT2000(c.text.data(), c.text.size(), kinds.data());
    // Kept for comparison, since a character that is turned down must retain its own kind and not
    // get some neutral one.
    const TCharKind before = kinds[c.at];
    HandleMiddleChars(c.text.data(), kinds.data(), u"'-", c.text.size(), c.at_end, c.at_start);
    EXPECT_EQ(kinds[c.at], c.in_word ? kKindInWord : before);
    EXPECT_EQ(IsWordCharKind(kinds[c.at]), c.in_word);
  }
  // Mark-up is never touched.
  std::u16string t = u"a'b";
  const TCharKind letter = CharKindC1(U'a');
  // The apostrophe stands between letters, is in the allowed list and both edges are permitted, so
  // its hidden kind alone keeps it from becoming in-word.
  std::vector<TCharKind> kinds = {letter, kKindHidden, letter, 0, 0};
  HandleMiddleChars(t.data(), kinds.data(), u"'", t.size(), true, true);
  EXPECT_EQ(kinds[1], kKindHidden);
}

TEST(HandleMiddleCharsInNumbers, PointsAndCommasBetweenDigits) {
  const std::u16string t = u"1.5 a.b 2,000 .5 7.";
  std::vector<TCharKind> kinds(t.size() + 2, 0);
  GetStringTypeExNT2000(t.data(), t.size(), kinds.data());
  HandleMiddleCharsInNumbers(t.data(), kinds.data(), t.size(), false);
  std::u16string in_word;
  for (size_t i = 0; i < t.size(); ++i)
    if (kinds[i] == kKindInWord) in_word += t[i];
  // The marks of "1.5" and "2,000", in text order. "a.b" has letters around its point, ".5" no
  // digit before it and "7." none after it.
  EXPECT_EQ(in_word, u".,");
  // Starts from new kinds, because the first array already holds in-word marks; with splitting on,
  // no mark may be set.
  std::vector<TCharKind> again(t.size() + 2, 0);
  GetStringTypeExNT2000(t.data(), t.size(), again.data());
  HandleMiddleCharsInNumbers(t.data(), again.data(), t.size(), true);
  EXPECT_EQ(std::count(again.begin(), again.end(), kKindInWord), 0);
}

TEST_F(Preprocessing, KeptSectionTagsAreMarkedBeforeTheIgnoreTagsWhenMakingAWordList) {
  fHandler->AddALine(u"<section> /description \"section\"");
  // The kept tags must be prepared after the line is added and before the processor looks for
  // them.
  fHandler->PrepareKeepTags();
  auto p = Over(u"<section> text <i>x</i>");
  p->Retaining_Section_Starts = true;
  // Both steps are on. If the ignored tags were blanked first, "<section>" would be lost like
  // "<i>", and no section start could be recorded.
  p->Removing_IgnoreTags = true;
  ASSERT_TRUE(p->PreProcessing(0, 0, 0));
  const std::vector<TCharKind> k = Kinds(*p);
  EXPECT_EQ(k[0], KeptTagKind(0));
  EXPECT_EQ(Text(*p).substr(0, 9), u"<section>");
  EXPECT_EQ(Text(*p).substr(15, 3), u"   ");  // <i> blanked
  ASSERT_EQ(p->BufferDetails.SectionStarts.Count(), 1u);
  EXPECT_EQ(p->BufferDetails.SectionStarts[0].position, 0);
  EXPECT_TRUE(p->BufferDetails.HasSectionTags);
}

TEST_F(Preprocessing, TheTagHandlerIsLetGoWhenTheProcessorIsFreed) {
  {
    auto p = Over(u"x");
    // Compares addresses: while the processor lives, the handler counts straight into the array
    // inside its BufferDetails.
    EXPECT_EQ(&fHandler->TextMarkersFound(), &p->BufferDetails.Arr_OfTextMarkersFound);
  }
  // The handler counts into its own array again, not into the freed processor.
  fHandler->ClearArrayOfTagsPresent();
  // If the handler still pointed into the processor, clearing would write to freed memory.
  EXPECT_EQ(fHandler->TextMarkersFound()[0], 0);
}

TEST_F(Preprocessing, TheFileHandledCallbackHearsOfTheFileWhenFreed) {
  int calls = 0;
  // The callback runs in the processor's destructor and writes to these by reference, so they are
  // declared outside the inner block.
  TFileHandledInfo got;
  {
    TChosenFileDetailsFullRec rec;
    rec.folder = "/z.zip";
    rec.short_name = "a.txt";
    rec.zip_entry = 1;
    TBufferProcessor p(nullptr, DefaultTextSettings(), true, false, false, kListWordList, rec, nullptr, nullptr,
                       [&](const TFileHandledInfo& info, bool first) {
                         ++calls;
                         got = info;
                         EXPECT_TRUE(first);
                       });
  }
  // The count is read after the inner block has destroyed the processor, and shows a single call
  // for the one file.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(got.zipped);
}

}  // namespace
}  // namespace corvane
