// Tests of the index trees and the sorted word list.
#include <gtest/gtest.h>

#include "wordlist/index_trees.h"
#include "wordlist/index_type_list.h"

namespace corvane {
namespace {

// Builds a type that occurs in one text, with its number doubling as its first and last token
// place, so a test need give only word, number and frequency.
TIndexTypeRec Type(std::u16string w, uint32_t number, int32_t freq) {
  TIndexTypeRec t;
  t.w = std::move(w);
  t.word_type_num = number;
  t.freq = freq;
  t.n_texts = 1;
  t.first_token_place = t.last_token_place = static_cast<int32_t>(number);
  return t;
}

TEST(TTokenIndexTree, HoldsTheNineteenSeedsAndAReadTypeReplacesItsSeed) {
  TTokenIndexTree tree(nullptr, false, 0);
  ASSERT_EQ(tree.Count(), 19);
  ASSERT_NE(tree.TypeOfWord(u"M_8z"), nullptr);
  EXPECT_EQ(tree.TypeOfWord(u"M_8z")->freq, -10);
  // A type read from file whose word is a seed's takes the seed's place.
  EXPECT_TRUE(tree.AddReadType(Type(u"M_8z", 4, 7)));
  // Still 19 because the read type replaced the seed; CAT below matches no seed, so it makes 20.
  EXPECT_EQ(tree.Count(), 19);
  EXPECT_EQ(tree.TypeOfWord(u"M_8z")->freq, 7);
  EXPECT_EQ(tree.TypeOfWord(u"M_8z")->word_type_num, 4u);
  EXPECT_TRUE(tree.AddReadType(Type(u"CAT", 0, 3)));
  EXPECT_EQ(tree.Count(), 20);
  // The same word read twice is a damaged file.
  EXPECT_FALSE(tree.AddReadType(Type(u"CAT", 1, 2)));
  EXPECT_EQ(tree.TypeOfWord(u"CAT")->freq, 3);
  // Only accepted read types add to the total: neither the seed's -10 nor the refused second CAT's
  // 2 is in it.
  EXPECT_EQ(tree.fTotal_tokens, 7 + 3);
}

TEST(TTokenIndexTree, CopyingIntoTheTypeTreeKeepsRealTypesInNumberOrder) {
  TTokenIndexTree tokens(nullptr, false, 0);
  // Word order and number order differ.
  tokens.AddReadType(Type(u"ZEBRA", 0, 2));
  tokens.AddReadType(Type(u"ANT", 1, 1));
  tokens.AddReadType(Type(u"MOLE", 2, 5));
  TTypeIndexTree types(nullptr, false, 0);
  tokens.CopyTypesInto(types);
  // Of the 22 entries, the 19 seeds are counted here and stay behind; the three read types go
  // across.
  EXPECT_EQ(tokens.DudSeeds, 19);
  EXPECT_EQ(tokens.Count(), 22);  // the token tree is left as it was
  types.MakeWordsInNumberOrder();
  EXPECT_EQ(types.WordsInNumberOrder, (std::vector<std::u16string>{u"ZEBRA", u"ANT", u"MOLE"}));
  EXPECT_EQ(types.WordOfNumber(2), u"MOLE");
  // Numbers run from 0 to 2, so 3 is one past the end and gives an empty word, where TypeOfNumber
  // gives null.
  EXPECT_EQ(types.WordOfNumber(3), u"");
  ASSERT_NE(types.TypeOfNumber(1), nullptr);
  EXPECT_EQ(types.TypeOfNumber(1)->w, u"ANT");
  EXPECT_EQ(types.TypeOfNumber(7), nullptr);
  EXPECT_EQ(types.fTotal_tokens, 8);
}

TEST(TIndexTypeList, FindsEachWordByBinarySearchAndNoOther) {
  TTypeIndexTree types(nullptr, false, 0);
  const std::vector<std::u16string> words = {u"the", u"The", u"THE", u"cat", u"a", u"zoo", u"\u00E9t\u00E9", u"b"};
  for (size_t i = 0; i < words.size(); ++i) types.Add_One(Type(words[i], static_cast<uint32_t>(i), 1));
  types.SetupSortedWords();
  const TIndexTypeList& sorted = *types.SortedWords;
  ASSERT_EQ(sorted.Count(), static_cast<int32_t>(words.size()));
  // Order is by UTF-16 code unit, so case matters: THE, The, a, b, cat, the, zoo, then the
  // accented word. Strictly less also rules out duplicates.
  for (int32_t i = 1; i < sorted.Count(); ++i) EXPECT_LT(sorted.Items(i - 1).w, sorted.Items(i).w);
  for (size_t i = 0; i < words.size(); ++i) {
    const int32_t at = sorted.Find(words[i]);
    ASSERT_GE(at, 0) << i;
    EXPECT_EQ(sorted.Items(at).word_type_num, i);
  }
  // These misses fall before the first word, between neighbours, on a difference of case alone,
  // and on a longer or shorter form of a listed word.
  for (const std::u16string_view absent : {u"", u"tha", u"thE", u"zoos", u"\u00E9"}) EXPECT_EQ(sorted.Find(absent), -1);
  // Made anew each time.
  types.Add_One(Type(u"dog", 8, 1));
  types.SetupSortedWords();
  // Looks through SortedWords again, since the reference taken earlier may not outlast the
  // rebuild.
  EXPECT_GE(types.SortedWords->Find(u"dog"), 0);
}

}  // namespace
}  // namespace corvane
