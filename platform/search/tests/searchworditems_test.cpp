/*
 * Checks search words from typed text to match result: splitting and parsing, whole-word matching
 * with stars, hyphens and case, hit counts, and the stream form. The matching tests follow one
 * path, adding words, preparing a text and asking for a match by item index. The stream test saves
 * one list, reads it into another, then feeds shortened and altered bytes to show that a failed
 * read changes nothing. Each test builds its own items, so none depends on another's order.
 */
#include "platform/search/searchworditems.h"

#include <gtest/gtest.h>

#include "platform/runtime/streams.h"

namespace corvane {
namespace {

TEST(TBaseSearchItems, AddedSearchWordsSplitsTrimsAndSkipsEmptyParts) {
  TBaseSearchItems items;
  // The separators give five parts: "run*", "*ing", an empty one, "of the" and "*". The empty one
  // and the lone star are dropped, which leaves three; the blank inside "of the" does not split
  // it.
  EXPECT_EQ(items.AddedSearchWords(u" run* / *ing,, of the / * "), 3);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.GetSWR(0).fTyped, u"run*");
  EXPECT_EQ(items.GetSWR(0).fBody, u"RUN");
  EXPECT_FALSE(items.GetSWR(0).fAnyStart);
  EXPECT_TRUE(items.GetSWR(0).fAnyEnd);
  EXPECT_TRUE(items.GetSWR(1).fAnyStart);
  EXPECT_EQ(items.GetSWR(2).fBody, u"OF THE");
  EXPECT_EQ(items.GetPtr(3), nullptr);
  EXPECT_EQ(items.GetSWR(-1).fTyped, u"");
}

TEST(TSearchWordItems, MatchesWholeWordsWithStarsAtEitherEnd) {
  struct TCase {
    std::u16string word, text;
    bool matches;
  };
  // The "straße" case expects upper-casing not to turn "ß" into "SS". The "b" case fails because
  // the tags are blanked before the search, and "well" fails because the hyphen counts as part of
  // the word by default.
  const TCase cases[] = {
      {u"run", u"run ", true},        {u"run", u"running ", false},   {u"run*", u"running ", true},
      {u"*ing", u"running ", true},   {u"*ing", u"ingot ", false},    {u"*nni*", u"running ", true},
      {u"the", u"of the ", true},     {u"the", u"theme ", false},     {u"of the", u"one of the best ", true},
      {u"Run", u"RUN ", true},        {u"straße", u"STRASSE ", false}, {u"b", u"<b>a</b> ", false},
      {u"don't", u"DON'T ", true},    {u"well", u"well-known ", false}, {u"*known", u"well-known ", true},
  };
  for (const TCase& c : cases) {
    TSearchWordItems items;
    items.AddedSearchWords(c.word);
    EXPECT_EQ(items.Matches(0, items.Prepared(c.text)), c.matches) << std::string(c.word.begin(), c.word.end());
  }
}

TEST(TSearchWordItems, HyphenSeparatesWordsOnlyWhenAsked) {
  TSearchWordItems items;
  items.AddedSearchWords(u"known");
  EXPECT_FALSE(items.Matches(0, items.Prepared(u"well-known")));
  // The setting is read during matching, so it takes effect without adding the word again.
  items.SetHyphensSeparateWords(true);
  EXPECT_TRUE(items.Matches(0, items.Prepared(u"well-known")));
}

TEST(TSearchWordItems, CaseSensitiveWordsCompareAsTyped) {
  TSearchWordItems items;
  items.AddedSearchWords(u"Paris", kSearchWordCaseSensitive);
  EXPECT_TRUE(items.Matches(0, items.Prepared(u"in Paris")));
  EXPECT_FALSE(items.Matches(0, items.Prepared(u"in PARIS")));
}

TEST(TSearchWordItems, FirstMatchCountsHitsAndClearHitsResets) {
  TSearchWordItems items;
  items.AddedSearchWords(u"cat/dog");
  // Answers 0 although "dog" stands first in the text, because "cat" is the earlier item.
  EXPECT_EQ(items.FirstMatch(u"a dog and a cat"), 0);
  EXPECT_EQ(items.FirstMatch(u"hot dogs"), -1);
  EXPECT_EQ(items.FirstMatch(u"dog"), 1);
  EXPECT_EQ(items.GetSWR(0).fHits, 1);
  EXPECT_EQ(items.GetSWR(1).fHits, 1);
  items.ClearHits();
  EXPECT_EQ(items.GetSWR(0).fHits, 0);
}

TEST(TBaseSearchItems, StreamRoundTripAndDamagedStreamsLeaveItemsAlone) {
  TBaseSearchItems items;
  items.AddedSearchWords(u"alpha*/*beta", 0);
  items.AddedSearchWords(u"Gamma", kSearchWordCaseSensitive);
  TMemoryStream s;
  ASSERT_TRUE(items.SaveToStream(s));
  const std::vector<uint8_t> bytes = s.Data();

  TBaseSearchItems back;
  s.Seek(0);
  ASSERT_TRUE(back.ReadFromStream(s));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetSWR(1).fBody, u"BETA");
  EXPECT_TRUE(back.GetSWR(1).fAnyStart);
  EXPECT_EQ(back.GetSWR(2).fBody, u"Gamma");

  // Every proper prefix of the stream must be refused, including the empty one and those that end
  // inside a word.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TBaseSearchItems kept;
    kept.AddedSearchWords(u"kept");
    TMemoryStream part(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    EXPECT_FALSE(kept.ReadFromStream(part)) << cut;
    ASSERT_EQ(kept.Count(), 1);
    EXPECT_EQ(kept.GetSWR(0).fTyped, u"kept");
  }
  std::vector<uint8_t> inflated = bytes;
  // The count follows the Int32 version, so it fills bytes 4 to 7. Read little-endian it becomes
  // 0x7FFFFFFF, far above the limit on stored words, and must be refused before memory is reserved
  // for it.
  inflated[4] = 0xFF;
  inflated[5] = 0xFF;
  inflated[6] = 0xFF;
  inflated[7] = 0x7F;
  TMemoryStream big(inflated);
  EXPECT_FALSE(back.ReadFromStream(big));
}

}  // namespace
}  // namespace corvane
