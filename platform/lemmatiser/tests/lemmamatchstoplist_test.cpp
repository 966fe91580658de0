/*
 * Checks how list text is parsed into entries and how words are then found, with no files or
 * decoding involved. Most tests build a list from a literal through a shared helper, then compare
 * its entries, its counts and its lookups. The counts matter as much as the entries, since they
 * show which words or lines were dropped and why. The last tests call the parser directly, because
 * they need its progress and cancel callbacks or expect it to fail.
 */
#include "platform/lemmatiser/lemmamatchstoplist.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using TWords = std::vector<std::u16string>;

// A failed parse is recorded as a test failure but does not end the test; the caller then goes on
// with an empty list, so tests that index entries check the size first where that matters.
TLemmaMatchStopList Built(std::u16string_view text, int32_t kind, std::string_view locale = {}) {
  TResult<TLemmaMatchStopList> list = TLemmaMatchStopList::FromText(text, kind, locale);
  EXPECT_TRUE(list.Ok()) << list.Message();
  return list.Ok() ? std::move(list.Value()) : TLemmaMatchStopList();
}

TWords Heads(const TLemmaMatchStopList& list) {
  TWords out;
  for (const TLemmaMatchStopEntry& e : list.Entries()) out.push_back(e.fHead);
  return out;
}

TEST(TLemmaMatchStopList, ReadsEveryArrowSpacing) {
  const std::u16string lines[] = {
      u"go -> going, goes, went", u"go->going,goes,went",     u"go ->going goes went",
      u"go\u2192 going, goes, went", u"\tgo\t->\tgoing,\tgoes , went  ", u"go -> going,, goes ,went,",
  };
  // Each spelling must give the same entry: the arrow may be "->" or U+2192, forms may be split by
  // commas, blanks or both, and the empty items in "going,, goes ,went," vanish without making the
  // line bad.
  for (const std::u16string& line : lines) {
    TLemmaMatchStopList list = Built(line, kLemmaList);
    ASSERT_EQ(list.Entries().size(), 1u) << std::string(line.begin(), line.end());
    EXPECT_EQ(list.Entries()[0].fHead, u"go");
    EXPECT_EQ(list.Entries()[0].fForms, (TWords{u"going", u"goes", u"went"}));
    EXPECT_EQ(list.Counts().fBadLines, 0);
  }
}

TEST(TLemmaMatchStopList, FindsTheEntryFromAFormOrTheHeadIgnoringCase) {
  TLemmaMatchStopList list = Built(u"go -> going, goes, went\nbe -> is, was, \u00C9T\u00C9\n", kLemmaList);
  for (std::u16string_view word : {u"go", u"GO", u"Went", u"goes"}) {
    const TLemmaMatchStopEntry* e = list.Find(word);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->fHead, u"go");
  }
  // The form stands in the list in capitals and is looked up in small letters, so case folding has
  // to work outside ASCII too.
  const TLemmaMatchStopEntry* be = list.Find(u"\u00E9t\u00E9");
  ASSERT_NE(be, nullptr);
  EXPECT_EQ(be->fHead, u"be");
  EXPECT_EQ(list.Find(u"gone"), nullptr);
  EXPECT_EQ(list.Find(u""), nullptr);
}

TEST(TLemmaMatchStopList, AWordUnderTwoHeadsStaysWithTheFirst) {
  TLemmaMatchStopList list = Built(u"be -> is, was\nwas -> wast\nhave -> has, is, had\n", kLemmaList);
  EXPECT_EQ(list.Find(u"is")->fHead, u"be");
  EXPECT_EQ(list.Find(u"was")->fHead, u"be");
  EXPECT_EQ(list.Find(u"wast")->fHead, u"was");
  EXPECT_EQ(list.Find(u"had")->fHead, u"have");
  EXPECT_EQ(list.Counts().fClashes, 2);  // the head "was" and the form "is"
  EXPECT_EQ(list.Entries()[2].fForms, (TWords{u"has", u"had"}));
  // Only pairs that were kept count: two under "be", one under "was" and two under "have", whose
  // "is" was dropped, make 5.
  EXPECT_EQ(list.Counts().fPairs, 5);
}

TEST(TLemmaMatchStopList, ARepeatedHeadGathersItsForms) {
  TLemmaMatchStopList list = Built(u"go -> went, go\nGO -> gone, WENT\n", kLemmaList);
  ASSERT_EQ(list.Entries().size(), 1u);
  // The second line's head differs only in case, so its forms join the first entry, which keeps
  // the spelling "go".
  EXPECT_EQ(list.Entries()[0].fForms, (TWords{u"went", u"gone"}));
  EXPECT_EQ(list.Counts().fDuplicates, 2);  // "go" under itself, "WENT" again
  EXPECT_EQ(list.Counts().fClashes, 0);
}

TEST(TLemmaMatchStopList, CountsBadLemmaLines) {
  TLemmaMatchStopList list = Built(u"go going\n-> gone\ngo away -> gone\nbe ->\nsee -> saw\n", kLemmaList);
  EXPECT_EQ(Heads(list), (TWords{u"be", u"see"}));
  EXPECT_TRUE(list.Entries()[0].fForms.empty());
  // The bad lines are the one without an arrow, the one without a head and the one with two words
  // before the arrow. "be ->" is good: a head may have no forms.
  EXPECT_EQ(list.Counts().fBadLines, 3);
  EXPECT_EQ(list.Counts().fLines, 5);
}

TEST(TLemmaMatchStopList, SkipsCommentsAndBlankLines) {
  TLemmaMatchStopList list = Built(u"; a comment\r\n# another\r\n\r\n   \t\r\n#\r\nthe\r\n  ;late\r\n#s\r\n", kStopList);
  // A semicolon opens a comment even after blanks, but "#" does so only when a blank and text
  // follow; alone or joined to letters, as in "#s", it is a word.
  EXPECT_EQ(Heads(list), (TWords{u"#", u"the", u"#s"}));
  EXPECT_EQ(list.Counts().fLines, 8);
}

TEST(TLemmaMatchStopList, TakesSeveralWordsALine) {
  TLemmaMatchStopList list = Built(u"a, an the\tof\nThe,of\n\u00E9t\u00E9\n", kStopList);
  EXPECT_EQ(Heads(list), (TWords{u"a", u"an", u"the", u"of", u"\u00E9t\u00E9"}));
  // "The" and the second "of" are the repeats; the first spelling, "the", is the one kept.
  EXPECT_EQ(list.Counts().fDuplicates, 2);
  ASSERT_NE(list.Find(u"\u00C9T\u00C9"), nullptr);
  EXPECT_EQ(list.Find(u"\u00C9T\u00C9")->fHead, u"\u00E9t\u00E9");
  EXPECT_EQ(list.Find(u"THE")->fHead, u"the");
}

TEST(TLemmaMatchStopList, DecomposedFileWordsMatchComposedLookups) {
  TLemmaMatchStopList list = Built(u"e\u0301te\u0301\n", kStopList);
  ASSERT_NE(list.Find(u"\u00C9T\u00C9"), nullptr);
  // The stored word is composed as well, not just its lookup key: each e plus U+0301 has become
  // U+00E9.
  EXPECT_EQ(list.Entries()[0].fHead, u"\u00E9t\u00E9");
}

TEST(TLemmaMatchStopList, KeysFollowTheLocale) {
  EXPECT_NE(Built(u"izmir\n", kStopList, "tr_TR").Find(u"\u0130ZM\u0130R"), nullptr);
  EXPECT_EQ(Built(u"izmir\n", kStopList, "tr_TR").Find(u"IZMIR"), nullptr);
  EXPECT_NE(Built(u"izmir\n", kStopList, "en_GB").Find(u"IZMIR"), nullptr);
}

TEST(TLemmaMatchStopList, TraversesPairsOrWordsInFileOrder) {
  struct Visit {
    std::u16string head, word;
    int32_t index, total;
  };
  auto visits = [](const TLemmaMatchStopList& list) {
    std::vector<Visit> out;
    list.Traverse([&](const TLemmaMatchStopEntry& e, const std::u16string& w, int32_t i, int32_t t) {
      out.push_back({e.fHead, w, i, t});
    });
    return out;
  };
  std::vector<Visit> lemmas = visits(Built(u"go -> went, gone\nsee -> saw\nbe ->\n", kLemmaList));
  // "be" has no forms and so gives no pair; it is missing from the total as well.
  ASSERT_EQ(lemmas.size(), 3u);
  const Visit want[] = {{u"go", u"went", 0, 3}, {u"go", u"gone", 1, 3}, {u"see", u"saw", 2, 3}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lemmas[i].head, want[i].head);
    EXPECT_EQ(lemmas[i].word, want[i].word);
    EXPECT_EQ(lemmas[i].index, want[i].index);
    EXPECT_EQ(lemmas[i].total, want[i].total);
  }
  std::vector<Visit> stops = visits(Built(u"the of\nand\n", kStopList));
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_EQ(stops[2].word, u"and");
  EXPECT_EQ(stops[2].head, u"and");
  EXPECT_EQ(stops[2].index, 2);
  EXPECT_EQ(stops[2].total, 3);
}

TEST(TLemmaMatchStopList, ReportsProgressAndStopsWhenCancelled) {
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text += u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\n";
  std::vector<int32_t> seen;
  TResult<TLemmaMatchStopList> done =
      TLemmaMatchStopList::FromText(text, kStopList, "", [&](int32_t n) { seen.push_back(n); });
  ASSERT_TRUE(done.Ok());
  // Progress counts lines, not entries: the text has 1000 lines but only 26 different words. After
  // 3 * 256 = 768 the remaining 232 lines are reported by the final call.
  EXPECT_EQ(seen, (std::vector<int32_t>{256, 512, 768, 1000}));

  int32_t asked = 0;
  TResult<TLemmaMatchStopList> stopped =
      TLemmaMatchStopList::FromText(text, kStopList, "", {}, [&] { return ++asked > 10; });
  EXPECT_FALSE(stopped.Ok());
  // The first ten answers are false and the eleventh is true; parsing must end there without
  // asking again.
  EXPECT_EQ(asked, 11);
}

TEST(TLemmaMatchStopList, AListWithoutWordsFails) {
  // For a lemma list, a text with nothing but bad lines is as empty as one with only comments.
  for (std::u16string_view text : {u"", u"; only a comment\n\n", u"go going\n"}) {
    EXPECT_FALSE(TLemmaMatchStopList::FromText(text, kLemmaList, "").Ok());
  }
  EXPECT_FALSE(TLemmaMatchStopList::FromText(u" , ,\n", kStopList, "").Ok());
}

}  // namespace
}  // namespace corvane
