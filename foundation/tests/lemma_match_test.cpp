/*
 * Runs the passes that compare a word list with a match, stop or lemma list, and the searches for
 * matching rows. A test first loads the list file or the typed words for the key-words tool, then
 * fills a word list and runs a pass, which finds its words through the current tool and its
 * settings. The passes record their results as states on the entries, so the tests mostly compare
 * the sets of marked or deleted words. Deleted entries stay in the list until they are zapped. The
 * loaded lists and the settings outlive a single word list, and the fixture therefore puts them
 * back after each test.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "foundation/tests/test_list.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing_lists::JoinedWords;
using testing_lists::TTestList;
using W = std::vector<std::u16string>;

// Each test runs as the key-words tool, bound to settings of its own, with lists it writes.
class ListPasses : public ::testing::Test {
protected:
  // The in-memory store is installed before sharing is set up and the tool is chosen, so the
  // settings a test changes stay out of the stored ones.
  void SetUp() override {
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    std::string pattern = (fs::temp_directory_path() / "corvane-lists-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fDir = pattern;
  }
  void TearDown() override {
    // The loaded lists are held per tool and kind, not by the fixture. Without this loop a stop
    // list of one test would still apply in the next.
    for (int32_t kind = 0; kind < kListKindCount; ++kind) ClearOne(kToolKeyWords, kind);
    fs::remove_all(fDir);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  // The file name contains the kind, so lists of different kinds can stand side by side in one
  // test. A failed ASSERT leaves this helper but not the test that called it.
  void LoadList(int32_t kind, const std::string& text) {
    const std::string path = (fDir / ("list" + std::to_string(kind) + ".txt")).string();
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(LoadedOne(kToolKeyWords, path, kind, {}, {}, 1033, true), 1) << text;
  }

  void TypedMatchWords(std::u16string_view words) {
    TMatchListSettingsRec r;
    // Source 1 makes the pass take the typed words, separated by "/", so no match-list file has to
    // be loaded.
    r.Set(TMatchListSettingsRec::Source, 1);
    r.Set(TMatchListSettingsRec::TypedWords, words);
    SetMatchListSettings(kToolKeyWords, r);
  }

  // running 7, run 5, sing 4, cat 3, dog 2, catalog 1, ingot 1; sorted alphabetically by the passes.
  void Fill(TTestList& list) {
    const std::pair<const char16_t*, int32_t> words[] = {{u"running", 7}, {u"run", 5},     {u"sing", 4}, {u"cat", 3},
                                                          {u"dog", 2},     {u"catalog", 1}, {u"ingot", 1}};
    for (auto [w, f] : words) list.AddWord(w, f);
  }

  // Takes the state to ask for as a member function, so one helper serves matched and deleted
  // entries. Sorting the result makes it independent of the order in which a pass leaves the list.
  static W WordsWhere(const TTestList& list, bool (TCVBaseDataClass::*state)(int32_t) const) {
    W out;
    for (int32_t i = 0; i < list.Count(); ++i)
      if ((list.*state)(i)) out.push_back(list.At(i).fWord);
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path fDir;
  // The lists in the test bodies are given its address. As a member of the fixture it outlives
  // them.
  TCVBaseHolder fHolder;
};

const W kFound = {u"cat", u"run", u"running", u"sing"};  // run*, *ing and cat
// A plain word must match the whole entry, so "cat" doesn't take "catalog". "*ing" must match at
// the end, which leaves "ingot" out.
const W kNotFound = {u"catalog", u"dog", u"ingot"};

// The number passed to CheckMatches chooses the action: 7 marks the matches, 209 clears the marks,
// 156 deletes the matches and 157 deletes the rest. Each block starts with a new list, because the
// states of an earlier action would mix with those of the next.
TEST_F(ListPasses, MatchActionsWithPatternsAndPlainWords) {
  LoadList(kMatchList, "run*\n*ing\ncat\n");
  {
    TTestList list(&fHolder);
    Fill(list);
    EXPECT_EQ(list.CheckMatches(7), 4);
    EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetMatched), kFound);
    EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetDeleted), W{});
    EXPECT_EQ(list.items_matched.size(), 4u);
    ASSERT_FALSE(list.UndoList().empty());
    EXPECT_EQ(list.UndoList().back().fKind, 2);
    EXPECT_EQ(list.fmatch_settings.Get(TMatchListSettingsRec::Action), kMatchMark);
    // Action 3 removes every mark.
    EXPECT_EQ(list.CheckMatches(209), 0);
    EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetMatched), W{});
  }
  {
    TTestList list(&fHolder);
    Fill(list);
    EXPECT_EQ(list.CheckMatches(156), 4);
    EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetDeleted), kFound);
  }
  {
    TTestList list(&fHolder);
    Fill(list);
    // The result counts the matches, not the deletions: it is 4 although three entries are
    // deleted.
    EXPECT_EQ(list.CheckMatches(157), 4);
    EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetDeleted), kNotFound);
  }
  TTestList list(&fHolder);
  Fill(list);
  EXPECT_EQ(list.CheckMatches(12345), 0);  // no match action
  EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetMatched), W{});
}

// With nothing matched, "delete the rest" means all seven entries. The pass doesn't treat an empty
// result as a reason to stop.
TEST_F(ListPasses, DeletingNonMatchesWithNoMatchLeavesEveryEntryDeleted) {
  LoadList(kMatchList, "zebra\n*zz\n");
  TTestList list(&fHolder);
  Fill(list);
  EXPECT_EQ(list.CheckMatches(157), 0);
  EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetDeleted).size(), static_cast<size_t>(list.Count()));
}

TEST_F(ListPasses, TypedMatchWordsMarkDeleteAndRestore) {
  TypedMatchWords(u"run*/*ing/cat");
  TTestList list(&fHolder);
  Fill(list);
  EXPECT_EQ(list.CheckMatches(7), 4);
  EXPECT_EQ(WordsWhere(list, &TCVBaseDataClass::GetMatched), kFound);
  TTestList other(&fHolder);
  Fill(other);
  EXPECT_EQ(other.CheckMatches(157), 4);
  EXPECT_EQ(WordsWhere(other, &TCVBaseDataClass::GetDeleted), kNotFound);
}

TEST_F(ListPasses, StopPassCountsTypesTokensAndLengthsThenZaps) {
  // Words may be separated by a comma or a line end. "THE" repeats "the" in another case and must
  // not be counted twice.
  LoadList(kStopList, "the, of\nTHE\n");
  TTestList list(&fHolder);
  for (auto [w, f] : {std::pair{u"the", 10}, {u"of", 7}, {u"cat", 2}, {u"often", 1}}) list.AddWord(w, f);
  list.CheckStops();
  EXPECT_EQ(list.stoplist_types, 2);
  // Tokens add up the frequencies of the stopped words: 10 for "the" and 7 for "of". "often" stays
  // because only whole words are stopped.
  EXPECT_EQ(list.stoplist_tokens, 17);
  // The index is the word length and the value counts types, so "the" adds 1 at 3, not its
  // frequency of 10.
  TStatsWordLengths lengths{};
  lengths[3] = 1;
  lengths[2] = 1;
  EXPECT_EQ(list.stoplist_wordlengths, lengths);
  EXPECT_EQ(list.Words(), (W{u"cat", u"often"}));
  // The phrase is tested word by word against the stop list loaded above, and "of" is found in it.
  // An empty text has no word to find.
  EXPECT_TRUE(AnyWordInStopList(u"black of night"));
  EXPECT_FALSE(AnyWordInStopList(u"black cat"));
  EXPECT_FALSE(AnyWordInStopList(u""));
}

TEST_F(ListPasses, LemmaPassJoinsFormsUnderHeadsAndAddsMissingHeads) {
  LoadList(kLemmaList, "go -> went, goes\nbe -> is, was\nsee -> saw\n");
  TTestList list(&fHolder);
  for (auto [w, f] : {std::pair{u"goes", 2}, {u"was", 1}, {u"go", 5}, {u"went", 3}, {u"is", 4}, {u"dog", 1}}) list.AddWord(w, f);
  list.CheckLemmas(false);
  EXPECT_EQ(list.Words(), (W{u"be", u"dog", u"go", u"goes", u"is", u"was", u"went"}));
  // Adding "be" and sorting have moved the rows, so the positions must be looked up after the
  // pass.
  const int32_t go = list.Find_WordStr(u"go", kCaseInsensitive);
  const int32_t be = list.Find_WordStr(u"be", kCaseInsensitive);
  ASSERT_GE(go, 0);
  ASSERT_GE(be, 0);
  EXPECT_EQ(JoinedWords(list.At(go)), (W{u"went", u"goes"}));
  // The joined total leaves out the head's own frequency: "went" 3 and "goes" 2 make 5, which
  // happens to equal the 5 of "go" itself.
  EXPECT_EQ(list.GetTotalJoinedFreq(go), 5);
  EXPECT_EQ(JoinedWords(list.At(be)), (W{u"is", u"was"}));
  // "be" wasn't in the list. It was added as a head because "is" and "was" were there, and it has
  // no occurrences of its own.
  EXPECT_EQ(list.At(be).fFreq, 0);
  for (auto form : {u"went", u"goes", u"is", u"was"}) {
    const int32_t i = list.Find_WordStr(form, kCaseInsensitive);
    EXPECT_TRUE(list.GetJoinedElsewhere(i));
    EXPECT_TRUE(list.GetDeleted(i));
  }
  EXPECT_FALSE(list.GetDeleted(list.Find_WordStr(u"dog", kCaseInsensitive)));
  EXPECT_EQ(list.JoinsMade(), 4);
  EXPECT_EQ(list.Find_WordStr(u"see", kCaseInsensitive), -1);  // no form of it in the list
  EXPECT_TRUE(list.TempLemmaAddList.empty());
  // Joining marks the forms as deleted, so zapping removes their rows and leaves the heads and the
  // unrelated "dog".
  list.Zap();
  EXPECT_EQ(list.Words(), (W{u"be", u"dog", u"go"}));
}

TEST_F(ListPasses, ItemsWhichMatchSkipsDeletedUnlessAskedAndBreaksDown) {
  TTestList list(&fHolder);
  Fill(list);
  list.SetDeleted(1, true);  // run
  TSearchWordItems sw;
  // The pattern is in capitals but matches "running" at 0 and "run" at 1, with "dog" at 4. Row 1
  // is deleted, so it appears only when deleted entries are asked for.
  sw.AddedSearchWords(u"RUN*/dog");
  EXPECT_EQ(list.ItemsWhichMatch(sw, 1033, 1, kExcludeDeleted), (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(list.ItemsWhichMatch(sw, 1033, 1, kIncludeDeleted), (std::vector<int32_t>{0, 1, 4}));
  // Column 2 holds the frequency as text: only the rows with "1" there are looked at.
  TSearchWordItems c;
  c.AddedSearchWords(u"*o*");
  // "*o*" fits "dog", "catalog" and "ingot", but "dog" has frequency 2 and is passed over, which
  // leaves rows 5 and 6.
  EXPECT_EQ(list.ItemsWhichMatchBreakdown(c, 1033, 1, 2, u"1"), (std::vector<int32_t>{5, 6}));
}

}  // namespace
}  // namespace corvane
