// Tests of the gapped forms of a pattern, the neighbour tree and the phrase-frame tree, on rows of
// a word list made in the test.
#include <map>
#include <set>

#include "wordlist/neighbour_tree.h"
#include "wordlist/phrase_frames.h"
#include "wordlist/tests/wordlist_test_support.h"

namespace corvane {
namespace {

using wordlist_tests::WordListTest;
using P = std::vector<uint32_t>;
constexpr uint32_t X = kPhraseFrameWildcard;

TEST(TGappedComb, GenerateGivesEveryWindowGapAndStartInOrder) {
  TGappedComb g;
  g.Generate({1, 2});
  EXPECT_TRUE(g.combis.empty());
  g.Generate({1, 2, 3});
  EXPECT_EQ(g.combis, (std::vector<P>{{1, X, 3}, {1, 2, X}}));
  g.Generate({1, 2, 3, 4});
  EXPECT_EQ(g.combis, (std::vector<P>{{1, X, 3, 4}, {1, 2, X, 4}, {1, 2, 3, X}, {1, X, 3}, {2, X, 4}, {1, 2, X}, {2, 3, X}}));
  // Only the windows of the whole pattern.
  g.Generate({1, 2, 3, 4}, 4);
  EXPECT_EQ(g.combis, (std::vector<P>{{1, X, 3, 4}, {1, 2, X, 4}, {1, 2, 3, X}}));
}

TEST(TNeighbourTree, CountsOccurrencesTextsAndPositionsAndKeepsTheFrequentOnes) {
  TWordClusterSettingsRec cs = DefaultWordClusterSettings();
  cs.Set(TWordClusterSettingsRec::MinFrequency, 2);
  cs.Set(TWordClusterSettingsRec::KeepPositions, 1);
  TNeighbourTree tree(nullptr, cs);
  const uint32_t ab[] = {1, 2}, abc[] = {1, 2, 3}, b[] = {2, 1};
  tree.AddNGram(ab, 2, 1, 0);
  tree.AddNGram(abc, 3, 1, 0);
  tree.AddNGram(ab, 2, 1, 10);
  tree.AddNGram(ab, 2, 2, 4);
  tree.AddNGram(b, 2, 2, 9);
  tree.CollectKept();
  ASSERT_EQ(tree.identical_neighbour_Rec_lists.size(), 1u);
  const TNeighbourRec& kept = *tree.identical_neighbour_Rec_lists[0];
  EXPECT_EQ(kept.neighbours, (P{1, 2}));
  EXPECT_EQ(kept.freq, 3);
  EXPECT_EQ(kept.neighbour_n_files, 2);
  EXPECT_EQ(kept.hits_info, (std::vector<TClusterHit>{{1, 0}, {1, 10}, {2, 4}}));
  EXPECT_EQ(tree.most_frequent_cluster, &kept);
  EXPECT_EQ(tree.Count(), 3);
  // The shorter cluster sorts first, then by type number.
  TNeighbourRec x, y;
  x.neighbours = {9, 9};
  y.neighbours = {1, 1, 1};
  EXPECT_LT(tree.Compare(x, y), 0);
  y.neighbours = {9, 10};
  EXPECT_LT(tree.Compare(x, y), 0);
  EXPECT_TRUE(tree.NTExtsIsHighEnough(1));
}

class TPhraseFramesListTest : public WordListTest {
protected:
  // A cluster row of the list with its pattern offered to the frames.
  void Cluster(const std::u16string& word, const P& pattern, int32_t freq) {
    const int32_t row = fList->AddWord(word, freq, 1);
    fFrames.AddPattern(fList->At(row), pattern, freq);
  }
  // Frame pattern -> (frequency, words of the linked rows), for each frame handed on.
  std::map<P, std::pair<int64_t, std::set<std::u16string>>> Frames(int32_t min_freq) {
    fFrames.min_freq = min_freq;
    std::map<P, std::pair<int64_t, std::set<std::u16string>>> out;
    auto tree = fFrames.PhraseFrames([&](const TPhraseFrame_Rec& f) {
      std::set<std::u16string> words;
      for (const TWordlistEntry* e : f.linked_WL_entries) words.insert(e->data.fWord);
      out[f.neighbour_pattern] = {f.frequency, words};
    });
    tree->Traverse();
    return out;
  }

  std::unique_ptr<TCVWordList> fList = NewList();
  TPhraseFramesList fFrames;
};

TEST_F(TPhraseFramesListTest, FramesFilledByTwoClustersLinkBothAndSumTheirFrequencies) {
  // A 1, B 2, C 3, D 4, E 5.
  Cluster(u"A B", {1, 2}, 9);  // two words: no frame
  Cluster(u"A B C", {1, 2, 3}, 3);
  Cluster(u"A D C", {1, 4, 3}, 2);
  Cluster(u"A B E", {1, 2, 5}, 1);
  EXPECT_EQ(fFrames.shortest_inserted, 2);
  EXPECT_EQ(fFrames.longest_inserted, 3);
  EXPECT_EQ(fFrames.lowest_inserted, 1u);
  EXPECT_EQ(fFrames.highest_inserted, 1u);
  const auto all = Frames(1);
  // A * C: A B C and A D C; A B *: A B C and A B E. A D *, A * E filled once: not listed.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at({1, X, 3}), (std::pair<int64_t, std::set<std::u16string>>{5, {u"A B C", u"A D C"}}));
  EXPECT_EQ(all.at({1, 2, X}), (std::pair<int64_t, std::set<std::u16string>>{4, {u"A B C", u"A B E"}}));
  // The minimum frequency counts the frame's summed frequency.
  const auto frequent = Frames(5);
  ASSERT_EQ(frequent.size(), 1u);
  EXPECT_TRUE(frequent.contains({1, X, 3}));
  fFrames.Clear();
  EXPECT_EQ(fFrames.Count(), 0);
  EXPECT_EQ(fFrames.shortest_inserted, INT32_MAX);
  EXPECT_TRUE(Frames(1).empty());
}

TEST_F(TPhraseFramesListTest, SubWindowsOfLongerClustersAreNotCountedTwice) {
  // X 7, A 1, B 2, C 3, D 4. "A B C" is a cluster of its own; its two occurrences are also those
  // inside "X A B C", so "A * C" has one filler only and is no frame.
  Cluster(u"A B C", {1, 2, 3}, 2);
  Cluster(u"X A B C", {7, 1, 2, 3}, 2);
  Cluster(u"X A D C", {7, 1, 4, 3}, 1);
  const auto all = Frames(1);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.at({7, 1, X, 3}), (std::pair<int64_t, std::set<std::u16string>>{3, {u"X A B C", u"X A D C"}}));
}

TEST(TPhraseFrameTree, SeedsAreNeverListed) {
  int listed = 0;
  TPhraseFrameTree tree(4, 40, 5, 3, 0, [&](const TPhraseFrame_Rec&) { ++listed; });
  EXPECT_EQ(tree.Count(), 9);  // three seeds of each length 3 to 5
  tree.Traverse();
  EXPECT_EQ(listed, 0);
  // An empty range seeds three equal patterns of a length: one node.
  TPhraseFrameTree flat(7, 7, 3, 3, 0, {});
  EXPECT_EQ(flat.Count(), 1);
}

}  // namespace
}  // namespace corvane
