// Tests of the word list's lemmas, merging, import and cluster joining.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "wordlist/tests/wordlist_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::W;
using wordlist_tests::WordListTest;

// Gives each test a temporary directory of its own, since LoadList passes LoadedOne a file path
// and the lists must be on disk first.
class WordListLemmas : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    // mkdtemp overwrites the X characters in place, so it needs the string's own writable buffer,
    // and the name is final only after the call.
    std::string pattern = (fs::temp_directory_path() / "corvane-wordlist-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fDir = pattern;
  }
  void TearDown() override {
    fs::remove_all(fDir);
    WordListTest::TearDown();
  }
  void LoadList(int32_t kind, const std::string& text) {
    const std::string path = (fDir / ("list" + std::to_string(kind) + ".txt")).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadedOne reads it.
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(LoadedOne(kToolWordList, path, kind, {}, {}, 1033, true), 1) << text;
  }
  static std::u16string Joined(const W& words) {
    std::u16string out;
    for (const auto& w : words) out += (out.empty() ? u"" : u",") + w;
    return out;
  }
  fs::path fDir;
};

// --- Lemmas ---

TEST_F(WordListLemmas, LemmaFormsJoinThroughTheLemmaPass) {
  // The text has go 3 times, went twice and goes once, while be and see do not occur in it.
  // CheckLemmas has to join forms to a row that exists and also make rows for the two missing
  // heads.
  LoadList(kLemmaList, "go -> went, goes\nbe -> is, was, were\nsee -> saw\n");
  auto list = ListOf(u"go go go went went goes dog is was were saw");
  list->SetGridKind(kGridWordListByFrequency);  // a missing head is added whatever the view
  // With false the joined forms keep their rows, marked as joined elsewhere; went is still found
  // by RowOf below.
  list->CheckLemmas(false);
  list->SetGridKind(kGridWordList);

  const int32_t go = RowOf(*list, u"go");
  const int32_t be = RowOf(*list, u"be");
  const int32_t see = RowOf(*list, u"see");
  ASSERT_GE(go, 0);
  ASSERT_GE(be, 0);
  ASSERT_GE(see, 0);
  W goForms = JoinedWords(*list->At(go));
  std::sort(goForms.begin(), goForms.end());
  EXPECT_EQ(goForms, (W{u"goes", u"went"}));
  EXPECT_EQ(JoinedWords(*list->At(see)), W{u"saw"});
  EXPECT_EQ(list->At(see)->data.fFreq, 0);
  // 3 for go itself plus 2 for went and 1 for goes; without the forms it stays 3.
  EXPECT_EQ(list->CorrectFreq(go, true), 6);
  EXPECT_EQ(list->CorrectFreq(go, false), 3);
  EXPECT_TRUE(list->GetJoinedElsewhere(RowOf(*list, u"went")));

  // One line per head: no "," before the first form or after the last.
  const std::vector<std::u16string> lines = list->LemmaListFromThisList();
  const std::set<std::u16string> got(lines.begin(), lines.end());
  const std::set<std::u16string> want = {u"go -> " + Joined(JoinedWords(*list->At(go))),
                                         u"be -> " + Joined(JoinedWords(*list->At(be))),
                                         u"see -> saw"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(JoinedWords(*list->At(be)).size(), 3u);

  TStringsWithObjects forms;
  list->AddJoinedWordDataToStringlist(see, forms);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].fText, u"saw");
  EXPECT_EQ(forms[0].fObject, 1);
}

TEST_F(WordListLemmas, AdjustingLemmasAddsTheFormsAndRemovesTheirRows) {
  LoadList(kLemmaList, "go -> went, goes\n");
  auto list = ListOf(u"go go go went went goes dog");
  // With true the forms' rows go and their counts are folded into the head: 3 + 2 + 1 = 6. dog
  // sorts first, so go is row 1.
  list->CheckLemmas(true);
  EXPECT_EQ(Words(*list), (W{u"dog", u"go"}));
  EXPECT_EQ(list->At(1)->data.fFreq, 6);
  EXPECT_TRUE(list->FrequencyOrderValid());
}

// --- Merging ---

TEST_F(WordListLemmas, MergeAddsCountsAndMovesNewWordsWithTheirForms) {
  auto a = NewList();
  for (auto [w, f] : {std::pair{u"a", 2}, {u"b", 1}, {u"c", 1}, {u"q", 1}}) a->AddWord(w, f, 1);
  a->DoAlphabeticalAscendingSort();
  a->Join(RowOf(*a, u"a"), RowOf(*a, u"q"), false);
  a->Zap();

  auto b = NewList();
  for (auto [w, f] : {std::pair{u"a", 1}, {u"b", 2}, {u"q", 3}, {u"r", 4}, {u"x", 5}, {u"c", 6}, {u"y", 7}, {u"d", 1}})
    b->AddWord(w, f, 1);
  b->DoAlphabeticalAscendingSort();
  // After these joins and the Zap, b has three rows: a with b, q and r; x with c and y; and d
  // alone.
  for (auto [head, form] : {std::pair{u"a", u"b"}, {u"a", u"q"}, {u"a", u"r"}, {u"x", u"c"}, {u"x", u"y"}})
    ASSERT_TRUE(b->Join(RowOf(*b, head), RowOf(*b, form), false));
  b->Zap();

  // The count of a becomes 2 + 1 = 3 and that of its form q 1 + 3 = 4. The word b is a row here
  // with 1 and takes 2 from the form in the other list; c takes 6 in the same way and ends at 7.
  ASSERT_TRUE(a->MergeWith(*b));
  struct TWant {
    std::u16string word;
    int32_t freq, texts;
    std::map<std::u16string, int32_t> forms;
  };
  const std::vector<TWant> want = {
      {u"a", 3, 2, {{u"q", 4}, {u"r", 4}}},  // q's counts added to the form a had; r moved in
      {u"b", 3, 2, {}},                      // a form of b's a that a's list holds as a row
      {u"c", 7, 2, {}},                      // likewise, from the moved x
      {u"d", 1, 1, {}},
      {u"x", 5, 1, {{u"c", 6}}},             // moved, keeping the form this list holds
      {u"y", 7, 1, {}},                      // a form this list lacked becomes a row
  };
  ASSERT_EQ(a->Count(), static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    const TWordlistEntry& e = *a->At(static_cast<int32_t>(i));
    EXPECT_EQ(e.data.fWord, want[i].word);
    EXPECT_EQ(e.data.fFreq, want[i].freq) << U8(want[i].word);
    EXPECT_EQ(e.data.fNTexts, want[i].texts) << U8(want[i].word);
    std::map<std::u16string, int32_t> forms;
    for (const auto& j : e.JoinList()) forms[j->MainWordOnly()] = j->MainWordFrequency();
    EXPECT_EQ(forms, want[i].forms) << U8(want[i].word);
    // Entries moved out of b must name their new list as parent, or they would still refer to the
    // one they left.
    EXPECT_EQ(e.Parent(), a.get());
  }
  EXPECT_TRUE(a->FrequencyOrderValid());
  // The merge changes its source too: x and d have moved out, and only a, whose counts went into
  // an existing row, is left.
  EXPECT_EQ(Words(*b), W{u"a"});
}

TEST_F(WordListLemmas, MergeOfTwoPlainListsAddsFrequenciesAndInsertsNewWords) {
  auto a = ListOf(u"the cat sat on the mat");
  auto b = ListOf(u"the dog sat on a log");
  ASSERT_TRUE(a->MergeWith(*b));
  std::map<std::u16string, std::pair<int32_t, int32_t>> got;
  for (int32_t i = 0; i < a->Count(); ++i) got[a->At(i)->data.fWord] = {a->At(i)->data.fFreq, a->At(i)->data.fNTexts};
  const std::map<std::u16string, std::pair<int32_t, int32_t>> want = {
      {u"a", {1, 1}},   {u"cat", {1, 1}}, {u"dog", {1, 1}}, {u"log", {1, 1}},
      {u"mat", {1, 1}}, {u"on", {2, 2}},  {u"sat", {2, 2}}, {u"the", {3, 2}}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(Words(*a), (W{u"a", u"cat", u"dog", u"log", u"mat", u"on", u"sat", u"the"}));
  EXPECT_TRUE(a->SortedByWord());
}

TEST_F(WordListLemmas, MergeIgnoresCaseWhenTheSettingsDo) {
  fDoc.fSettings.Set(TWordlist_settings_rec::CaseSensitive, 0);
  auto a = ListOf(u"The");
  auto b = ListOf(u"the the");
  // The list's flag now contradicts the document's setting. MergeWith has to go by the setting,
  // adding 1 and 2 to make 3, and then put the flag back.
  a->SetCaseSensitive(true);
  ASSERT_TRUE(a->MergeWith(*b));
  EXPECT_EQ(Words(*a), W{u"The"});
  EXPECT_EQ(a->At(0)->data.fFreq, 3);
  EXPECT_TRUE(a->CaseSensitive());  // restored
}

TEST_F(WordListLemmas, MergeRefusesAListOfAnotherTypeAndMovesNothing) {
  auto a = ListOf(u"a b");
  auto index = ListOf(u"c d", kListIndex);
  // A refusal has to come before any row moves, hence the check of both counts. A list is also
  // refused as its own source.
  EXPECT_FALSE(a->MergeWith(*index));
  EXPECT_FALSE(a->MergeWith(*a));
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(index->Count(), 2);
}

// --- Import ---

TEST_F(WordListLemmas, ImportKeepsWordsWithinTheLengthsAndCountsTheOverallRow) {
  fDoc.fSettings.Set(TWordlist_settings_rec::MinWordLength, 2);
  fDoc.fSettings.Set(TWordlist_settings_rec::MaxWordLength, 5);
  // With lengths 2 to 5, a is dropped along with its 3 tokens, and elephants is cut to four
  // letters and a +, five characters in all. The total is then 10 + 2 + 4 = 16.
  const TStringsWithObjects lines = {{u"a", 3}, {u"the", 10}, {u"elephants", 2}, {u"cat", 4}};
  auto list = ListOf(u"old");
  EXPECT_EQ(list->ImportDataFromStringList(lines, 0), 16);
  EXPECT_EQ(Words(*list), (W{u"cat", u"elep+", u"the"}));
  EXPECT_EQ(list->At(RowOf(*list, u"elep+"))->data.fFreq, 2);
  const TOne_text_stats_rec& overall = fDoc.fStats.Overall_stats;
  EXPECT_EQ(overall.tokens_used.count, 16);
  EXPECT_EQ(overall.types, 3);
  EXPECT_EQ(overall.word_lengths[3], 14);
  EXPECT_EQ(overall.word_lengths[5], 2);
  EXPECT_EQ(overall.filename, U16(Res(R::CVimported)));
  ASSERT_EQ(fDoc.fNotes.size(), 2u);
  EXPECT_EQ(fDoc.fNotes[1], U16(FormatResource(R::CVLanguageUsed, "English")));
  EXPECT_TRUE(list->FrequencyOrderValid());

  fDoc.fNotes.clear();
  // A second argument above 0 is taken as the running-word total in place of the sum of the lines,
  // which is 16 here.
  EXPECT_EQ(list->ImportDataFromStringList(lines, 100), 100);
  EXPECT_EQ(fDoc.fStats.Overall_stats.tokens_used.count, 100);
  EXPECT_EQ(list->ImportDataFromStringList({{u"a", 3}}, 0), 0);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(fDoc.fNotes.size() == 2u);  // only the first import with rows wrote notes
}

TEST_F(WordListLemmas, ImportAppliesTheDocumentsStopAndLemmaLists) {
  LoadList(kStopList, "the\n");
  LoadList(kLemmaList, "cat -> cats\n");
  // Both flags are set before the import, which then drops the with its 10 tokens and folds cats
  // into cat, 4 + 2 = 6.
  fDoc.fStoplist = true;
  fDoc.fLemmalist = true;
  auto list = NewList();
  list->ImportDataFromStringList({{u"the", 10}, {u"cat", 4}, {u"cats", 2}, {u"dog", 1}}, 0);
  EXPECT_EQ(Words(*list), (W{u"cat", u"dog"}));
  EXPECT_EQ(list->At(0)->data.fFreq, 6);
  EXPECT_EQ(fDoc.fStats.Overall_stats.stoplist_types_removed, 1);
  EXPECT_EQ(fDoc.fStats.Overall_stats.stoplist_tokens_removed, 10);
}

// --- Clusters ---

// Whether text occurs in within at the start or after a blank.
bool AtWordBoundary(const std::u16string& text, const std::u16string& within) {
  // Only the left edge is tested here; the right edge is covered because callers end both strings
  // with a blank. "he " is found in "the cat " at position 1, but t stands before it, so it does
  // not count. Searching on from p + 1 finds later occurrences.
  for (size_t p = within.find(text); p != std::u16string::npos; p = within.find(text, p + 1))
    if (p == 0 || within[p - 1] == u' ') return true;
  return false;
}

// The joining, row by row against every later row, with whole words.
void NaiveJoinClusters(TCVWordList& list, bool smallToLarge) {
  for (int32_t b = 0; b < list.Count(); ++b) {
    const std::u16string w = list.At(b)->data.fWord + u" ";
    if (w.size() <= 1) continue;
    for (int32_t d = b + 1; d < list.Count(); ++d) {
      const std::u16string v = list.At(d)->data.fWord + u" ";
      if (v.size() <= 1) continue;
      // Join takes the head first and the form second. Here row d holds the longer cluster, so
      // small to large makes d the head of b; the branch below has the lengths the other way
      // round.
      if (AtWordBoundary(w, v)) smallToLarge ? list.Join(d, b, false) : list.Join(b, d, false);
      else if (AtWordBoundary(v, w)) smallToLarge ? list.Join(b, d, false) : list.Join(d, b, false);
    }
  }
}

TEST_F(WordListLemmas, JoinClustersMatchesWholeWordsOnly) {
  auto list = NewList();
  for (auto [w, f] : {std::pair{u"the cat", 3}, {u"he", 2}, {u"cat", 5}, {u"the", 4}, {u"cat sat", 1}}) list->AddWord(w, f, 1);
  list->DoAlphabeticalAscendingSort();
  ASSERT_EQ(Words(*list), (W{u"cat", u"cat sat", u"he", u"the", u"the cat"}));
  // cat is in both "cat sat" and "the cat", yet it ends up under one head only, the first that
  // takes it. "cat sat" comes earlier in the list, which leaves "the cat" with just the.
  list->JoinClusters(true);
  EXPECT_EQ(JoinedWords(*list->At(1)), W{u"cat"});
  EXPECT_EQ(JoinedWords(*list->At(4)), W{u"the"});  // "he " is not in "the cat "
  EXPECT_FALSE(list->GetJoinedElsewhere(2));
  EXPECT_FALSE(list->At(2)->HasJoined());

  auto reverse = NewList();
  for (auto [w, f] : {std::pair{u"the cat", 3}, {u"he", 2}, {u"cat", 5}, {u"the", 4}, {u"cat sat", 1}}) reverse->AddWord(w, f, 1);
  reverse->DoAlphabeticalAscendingSort();
  reverse->JoinClusters(false);
  EXPECT_EQ(JoinedWords(*reverse->At(0)), (W{u"cat sat", u"the cat"}));
  EXPECT_FALSE(reverse->At(2)->HasJoined());
  EXPECT_FALSE(reverse->GetJoinedElsewhere(2));
}

TEST_F(WordListLemmas, JoinClustersAgreesWithTheRowByRowJoining) {
  // a and b are also pieces of ab and ba, so a match inside a word would show as a difference from
  // the row-by-row result.
  const std::vector<std::u16string> vocabulary = {u"a", u"b", u"ab", u"ba", u"c"};
  std::mt19937 rng(11);
  std::uniform_int_distribution<size_t> pick(0, vocabulary.size() - 1);
  std::uniform_int_distribution<int> words(1, 3);
  int32_t joins = 0;
  for (int round = 0; round < 30; ++round) {
    std::set<std::u16string> clusters;
    while (clusters.size() < 25) {
      std::u16string c;
      const int n = words(rng);
      for (int k = 0; k < n; ++k) c += (k ? u" " : u"") + vocabulary[pick(rng)];
      clusters.insert(c);
    }
    for (bool smallToLarge : {true, false}) {
      auto fast = NewList();
      auto naive = NewList();
      int32_t f = 1;
      for (const auto& c : clusters) {
        fast->AddWord(c, f, 1);
        naive->AddWord(c, f++, 1);
      }
      fast->DoAlphabeticalAscendingSort();
      naive->DoAlphabeticalAscendingSort();
      fast->JoinClusters(smallToLarge);
      NaiveJoinClusters(*naive, smallToLarge);
      for (int32_t i = 0; i < fast->Count(); ++i) {
        ASSERT_EQ(fast->At(i)->data.fWord, naive->At(i)->data.fWord);
        ASSERT_EQ(JoinedWords(*fast->At(i)), JoinedWords(*naive->At(i))) << round << " " << U8(fast->At(i)->data.fWord);
        ASSERT_EQ(fast->GetJoinedElsewhere(i), naive->GetJoinedElsewhere(i));
        joins += fast->GetJoinedElsewhere(i) ? 1 : 0;
      }
    }
  }
  // Guards against the two lists agreeing merely because nothing was joined.
  EXPECT_GT(joins, 100);
}

TEST_F(WordListLemmas, JoinClustersLeavesRowsAloneOnceStopped) {
  auto list = NewList();
  for (auto [w, f] : {std::pair{u"a", 1}, {u"a b", 2}, {u"c", 3}, {u"c d", 4}}) list->AddWord(w, f, 1);
  list->DoAlphabeticalAscendingSort();
  // Stop is set both beforehand and from the yield hook. The first must be cleared by JoinClusters
  // itself, and the second has to end the work, so a is joined under "a b" while c and "c d" stay
  // apart.
  SetPanicState(kStopNow);
  SetYieldHook([] { SetPanicState(kStopNow); });
  SetYieldInterval(0);
  list->JoinClusters(true);
  // The hook and interval are set by free functions and outlast this list, so they are put back
  // for the tests that follow.
  SetYieldHook(nullptr);
  SetYieldInterval(20);
  // The stop state is reset at the start, so the first pair is still joined; then the stop holds.
  EXPECT_EQ(JoinedWords(*list->At(1)), W{u"a"});
  EXPECT_FALSE(list->At(3)->HasJoined());
  EXPECT_FALSE(list->GetJoinedElsewhere(2));
}

}  // namespace
}  // namespace corvane
