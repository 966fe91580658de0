// Clusters and patterns of a concordance, computed from small concordance lists.
#include "concordance/concordance_cluster_list.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "concordance/concordance_line_positions.h"
#include "concordance/patterns_list.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/streams.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {
namespace {

// Stands in for the document behind a concordance. Lemmas come from a plain map, so a word without
// an entry has no head, and LemmaHeadOf then returns false and leaves `head` untouched.
class TLemmaDocument : public TConcordanceDocumentLink {
public:
  TLemmaDocument() : settings(DefaultConcSettings()) {}
  // Hands out the address of a member, so the pointer is good only as long as this document lives.
  TConcSettingsRec32* ConcSettings() override { return &settings; }
  bool LemmaHeadOf(std::u16string_view word, std::u16string& head) const override {
    auto it = lemmas.find(std::u16string(word));
    if (it == lemmas.end()) return false;
    head = it->second;
    return true;
  }
  TConcSettingsRec32 settings;
  std::map<std::u16string, std::u16string> lemmas;
};

// A line of blank-separated words whose node is word `node`.
TLinevueEntryRec LineOf(std::u16string_view text, size_t node) {
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  std::vector<std::pair<int32_t, int32_t>> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == u' ') ++i;
    const size_t b = i;
    while (i < text.size() && text[i] != u' ') ++i;
    // Trailing blanks leave b equal to i, and this check keeps them from adding an empty word.
    if (i > b) words.push_back({static_cast<int32_t>(b), static_cast<int32_t>(i - b)});
  }
  // `node` counts words from 0 and is not checked, so it must be less than the number of words in
  // the text.
  const int32_t mid = words[node].first;
  // The midpoint is the character offset of the node. For "the cat sat" with node 1 it is 4, and
  // hit_characters is 3.
  line.base.midpoint = static_cast<int16_t>(mid);
  line.conc_line = text;
  line.base.hit_characters = words[node].second;
  line.base.conc_line_chars = static_cast<int32_t>(text.size());
  for (size_t w = 0; w < words.size(); ++w) {
    // Word indexes become positions around the node: with node 1, word 0 goes to 49, word 1 to 50
    // and word 2 to 51.
    const int32_t p = NodePosition + static_cast<int32_t>(w) - static_cast<int32_t>(node);
    if (p < kFirstFixedPosition || p > kLastFixedPosition) continue;  // tests stay within 45..55
    // Offsets are relative to the midpoint, not to the line start, so words left of the node are
    // negative. In "the cat sat" with node 1, "the" is stored as -4 with length 3 and "sat" as 4
    // with length 3.
    line.base.Fixed(p) = TSortInfoRec{static_cast<int16_t>(words[w].first - mid), static_cast<int16_t>(words[w].second), 0, 0};
  }
  return line;
}

struct Fixture {
  Fixture() : conc(&holder, &doc), clusters(&holder), patterns(&holder) {}
  // Returns the stored entry itself, so a test can still set a barrier or a deleted state on it
  // before computing.
  TConcordanceEntry& Add(std::u16string_view text, size_t node) { return *conc.At(conc.AddLine(LineOf(text, node))); }
  // Keyed by text, which drops the list order. Tests that care about order read clusters.At
  // instead.
  std::map<std::u16string, int32_t> Frequencies() const {
    std::map<std::u16string, int32_t> r;
    for (int32_t i = 0; i < clusters.Count(); ++i) r[clusters.At(i)->data.line] = clusters.At(i)->data.frequency;
    return r;
  }
  // Returns a copy, or a default record when no cluster has this text.
  TClusterEntryRec Cluster(std::u16string_view text) const {
    for (int32_t i = 0; i < clusters.Count(); ++i)
      if (clusters.At(i)->data.line == text) return clusters.At(i)->data;
    return {};
  }
  // The lists below take pointers to the holder and the document. Members are built in declaration
  // order and destroyed in reverse, so these two must stay declared first.
  TCVBaseHolder holder;
  TLemmaDocument doc;
  TConcordanceList conc;
  TConcordanceClusterList clusters;
  TPatternsList patterns;
};

// Splits a related_line at its commas so that tests need not depend on item order: "x (2),y (2)"
// gives the two items "x (2)" and "y (2)". A trailing comma adds no empty item, and repeated items
// merge into one.
std::set<std::u16string> Items(const std::u16string& related) {
  std::set<std::u16string> r;
  size_t b = 0;
  while (b < related.size()) {
    size_t e = related.find(u',', b);
    if (e == std::u16string::npos) e = related.size();
    r.insert(related.substr(b, e - b));
    b = e + 1;
  }
  return r;
}

// Lengths are in words and both ends are included. The default frequency of 1 keeps clusters that
// occur once; left, right and barrier_level keep their own defaults unless a test sets them.
TClusterOptions Opts(int32_t from, int32_t to, int32_t minFreq = 1) {
  TClusterOptions o;
  o.minimum_length = from;
  o.maximum_length = to;
  o.minimum_frequency = minFreq;
  return o;
}

// --- Clusters ---

TEST(TConcordanceClusterList, CountsRecurringClustersAndRelatesThemBothWays) {
  Fixture f;
  f.Add(u"the cat sat on the mat", 1);
  f.Add(u"a cat sat on it", 1);
  f.Add(u"the cat sat down", 1);
  // The minimum frequency of 2 drops what occurs once, such as "a cat" or "on the". "the cat"
  // stays because the first and third lines both hold it.
  ASSERT_TRUE(ComputeClusters(f.conc, Opts(2, 3, 2), f.clusters));
  const std::map<std::u16string, int32_t> want = {
      {u"cat sat", 3}, {u"the cat", 2}, {u"sat on", 2}, {u"the cat sat", 2}, {u"cat sat on", 2}};
  EXPECT_EQ(f.Frequencies(), want);
  EXPECT_EQ(f.clusters.At(0)->data.line, u"cat sat");  // highest first
  EXPECT_EQ(f.clusters.max_clusters_found, 3);
  EXPECT_TRUE(f.clusters.clusters_computed);
  EXPECT_EQ(f.Cluster(u"cat sat on").cluster_length, 3);
  EXPECT_EQ(f.Cluster(u"the cat").cluster_length, 2);
  using S = std::set<std::u16string>;
  // Each item is a cluster text with its own frequency in brackets. The relation runs both ways: a
  // cluster lists the longer ones that contain it as well as the shorter ones it contains.
  EXPECT_EQ(Items(f.Cluster(u"cat sat").related_line), (S{u"cat sat on (2)", u"the cat sat (2)"}));
  EXPECT_EQ(Items(f.Cluster(u"the cat sat").related_line), (S{u"cat sat (3)", u"the cat (2)"}));
  EXPECT_EQ(Items(f.Cluster(u"cat sat on").related_line), (S{u"cat sat (3)", u"sat on (2)"}));
  // Sharing a word is not enough: "sat on" and "cat sat" overlap in "sat", but neither contains
  // the other, so they are not related.
  EXPECT_EQ(Items(f.Cluster(u"sat on").related_line), (S{u"cat sat on (2)"}));
  EXPECT_EQ(Items(f.Cluster(u"the cat").related_line), (S{u"the cat sat (2)"}));
}

TEST(TConcordanceClusterList, EqualLengthsSkipRelatedClusters) {
  Fixture f;
  f.Add(u"the cat sat on", 1);
  f.Add(u"the cat sat on", 1);
  ASSERT_TRUE(ComputeClusters(f.conc, Opts(3, 3), f.clusters));
  // Four words hold two runs of three, "the cat sat" and "cat sat on". With one length only, no
  // cluster can contain another.
  ASSERT_EQ(f.clusters.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(f.clusters.At(i)->data.related_line.empty());
}

TEST(TConcordanceClusterList, ClustersEndBeforeTheRightEdgeOfTheRange) {
  // With R = 2 the last word may stand at 51 at most; a start at 52 yields nothing.
  Fixture f;
  f.Add(u"a b c d e f", 0);
  TClusterOptions o = Opts(1, 2);
  o.left = 2;
  o.right = 2;
  ComputeClusters(f.conc, o, f.clusters);
  // The words a, b and c stand at 50, 51 and 52. "a b" ends at 51 and counts, while "b c" would
  // end at 52 and does not.
  EXPECT_EQ(f.Frequencies(), (std::map<std::u16string, int32_t>{{u"a", 1}, {u"b", 1}, {u"a b", 1}}));
}

TEST(TConcordanceClusterList, BarriersStopClustersExceptAtTheirLastWord) {
  struct Case { uint8_t barrier; uint8_t level; std::set<std::u16string> want; };
  // "cat" (50) carries the break.
  const Case cases[] = {
      {3, 3, {u"the cat", u"sat on"}},
      {3, 4, {u"the cat", u"cat sat", u"sat on"}},
      {1, 0, {u"the cat", u"sat on"}},
      {0, 0, {u"the cat", u"cat sat", u"sat on"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The break goes on the stored entry and has to be there before ComputeClusters runs.
    f.Add(u"the cat sat on", 1).fData.base.Fixed(50).barrier = c.barrier;
    TClusterOptions o = Opts(2, 2);
    o.barrier_level = c.level;
    ComputeClusters(f.conc, o, f.clusters);
    std::set<std::u16string> got;
    for (auto& [k, v] : f.Frequencies()) got.insert(k);
    // The casts make the values print as numbers, since a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(got, c.want) << int(c.barrier) << " " << int(c.level);
  }
}

TEST(TConcordanceClusterList, SkipsDeletedLinesRejectedTextsAndCountsSearchWordBlanks) {
  Fixture f;
  f.Add(u"new york is big", 0);
  // If this deleted line were counted, "new town" and "town is" would turn up in the result.
  f.Add(u"new town is big", 0).SetState(kEntryDeleted, true);
  TClusterOptions o = Opts(2, 2);
  o.search_words = u"new york";
  // The check receives the whole cluster text, not single words, and returning false rejects that
  // cluster.
  o.word_check = [](const std::u16string& t) { return t != u"is big"; };
  ComputeClusters(f.conc, o, f.clusters);
  EXPECT_EQ(f.Frequencies(), (std::map<std::u16string, int32_t>{{u"new york", 1}, {u"york is", 1}}));
  // The length is 3 for a text of two words because the one blank in search_words is added to it.
  EXPECT_EQ(f.Cluster(u"york is").cluster_length, 3);
  // Counts the lengths again from the cluster texts alone, which takes "york is" from 3 back to 2.
  f.clusters.SetClusterLengths();
  EXPECT_EQ(f.Cluster(u"york is").cluster_length, 2);
}

TEST(TConcordanceClusterList, EmptyConcordanceGivesNoClustersButMarksThemComputed) {
  Fixture f;
  // The return value and the flag say different things: false means there was nothing to count,
  // while clusters_computed still records that the computation has run.
  EXPECT_FALSE(ComputeClusters(f.conc, Opts(2, 3), f.clusters));
  EXPECT_TRUE(f.clusters.clusters_computed);
  EXPECT_EQ(f.clusters.Count(), 0);
}

TEST(TConcordanceClusterList, LemmatisedWordsShowTheirHeadExceptAtTheNode) {
  Fixture f;
  f.doc.lemmas = {{u"sat", u"sit"}, {u"cats", u"cat"}};
  f.Add(u"cats sat", 0);
  f.Add(u"cats sit", 0);
  ComputeClusters(f.conc, Opts(2, 2), f.clusters);
  // "sat" becomes its head "sit", so both lines fall together with frequency 2. The node "cats"
  // keeps its form although the map has a head for it; otherwise the text would be "cat sit".
  EXPECT_EQ(f.Frequencies(), (std::map<std::u16string, int32_t>{{u"cats sit", 2}}));
}

TEST(TConcordanceClusterList, PreparedLineIsUsedAndRefusedLinesSkipped) {
  Fixture f;
  f.Add(u"The cat", 0);
  f.Add(u"the cat", 0);
  f.Add(u"skip me", 0);
  TClusterOptions o = Opts(2, 2);
  // The callback may change the line before its clusters are taken, and returning false leaves the
  // whole line out.
  o.prepare_line = [](TLinevueEntryRec& l) {
    if (l.conc_line == u"skip me") return false;
    // Replacing one character by another keeps the text length, so the stored word offsets still
    // fit.
    l.conc_line[0] = u't';
    return true;
  };
  ComputeClusters(f.conc, o, f.clusters);
  EXPECT_EQ(f.Frequencies(), (std::map<std::u16string, int32_t>{{u"the cat", 2}}));
}

TEST(TConcordanceClusterList, RelatedClustersMatchWholeWordsOnly) {
  // "cat sat" is not part of "bobcat sat on"
  Fixture f;
  f.Add(u"cat sat", 0);
  f.Add(u"bobcat sat on", 0);
  ComputeClusters(f.conc, Opts(2, 3), f.clusters);
  EXPECT_TRUE(f.Cluster(u"cat sat").related_line.empty());
  // Compared as an exact string, which also fixes the separator that Items relies on: a comma with
  // no blank after it.
  EXPECT_EQ(f.Cluster(u"bobcat sat on").related_line, u"bobcat sat (1),sat on (1)");
}

TEST(TConcordanceClusterList, RelatedItemNotLostWhenItsTextIsInsideAnotherItem) {
  // "cat sat" stands inside the item "a cat sat (1)" yet is an item of its own.
  Fixture f;
  f.Add(u"a cat sat on", 0);
  ComputeClusters(f.conc, Opts(2, 4), f.clusters);
  // Four words give three pairs and two triples, and all five are parts of the full cluster.
  // Looking for "cat sat (1)" by plain text search in the items gathered so far would find it
  // inside "a cat sat (1)" and wrongly take it as already listed.
  const std::set<std::u16string> want = {u"a cat (1)", u"a cat sat (1)", u"cat sat (1)", u"cat sat on (1)",
                                         u"sat on (1)"};
  EXPECT_EQ(Items(f.Cluster(u"a cat sat on").related_line), want);
}

TEST(TConcordanceClusterList, ClusterDataCopiesTheRecord) {
  Fixture f;
  f.Add(u"a b", 0);
  ComputeClusters(f.conc, Opts(2, 2), f.clusters);
  EXPECT_EQ(f.clusters.ClusterData(0).line, u"a b");
  // There is one cluster here, so index 5 is out of range and gives an empty record instead of
  // failing.
  EXPECT_EQ(f.clusters.ClusterData(5).line, u"");
  EXPECT_EQ(f.clusters.PredefinedSetColumnNumber(), 3);
}

TEST(TConcordanceClusterList, StreamKeepsClustersAndRaisesTheVersion) {
  Fixture f;
  f.Add(u"the cat sat", 1);
  f.Add(u"the cat sat", 1);
  f.Add(u"a cat", 1);
  ComputeClusters(f.conc, Opts(1, 2), f.clusters);
  // Starts from a low version to show that saving raises it to at least 11. The layout at version
  // 10 has no room for the length and the related clusters.
  f.clusters.SetVersionNumber(3);
  TMemoryStream m;
  ASSERT_TRUE(f.clusters.SaveToStream(m));
  EXPECT_GE(f.clusters.GetVersionNumber(), 11);
  TConcordanceClusterList back(&f.holder);
  // Saving leaves the stream at its end, so it must be rewound before reading.
  ASSERT_TRUE(m.Seek(0));
  ASSERT_TRUE(back.ReadFromStream(m));
  ASSERT_EQ(back.Count(), f.clusters.Count());
  // Comparing index by index checks that the order survives as well as the contents.
  for (int32_t i = 0; i < back.Count(); ++i) {
    const TClusterEntryRec a = f.clusters.ClusterData(i), b = back.ClusterData(i);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.cluster_length, b.cluster_length);
    EXPECT_EQ(a.related_line, b.related_line);
  }
  EXPECT_EQ(back.HighestFrequency(), 3);  // "cat"
  EXPECT_EQ(back.LowestFrequency(), 1);
  // Reading must report failure for a stream that stops after one byte, halfway through, or just
  // one byte short of the end.
  for (size_t cut : {size_t{1}, m.Data().size() / 2, m.Data().size() - 1}) {
    TMemoryStream part(std::vector<uint8_t>(m.Data().begin(), m.Data().begin() + static_cast<std::ptrdiff_t>(cut)));
    TConcordanceClusterList damaged(&f.holder);
    EXPECT_FALSE(damaged.ReadFromStream(part)) << cut;
  }
}

TEST(TConcordanceClusterList, OldEntryLayoutHasNoLengthOrRelatedClusters) {
  TCVBaseHolder holder;
  TConcordanceClusterList list(&holder);
  // The entry takes its layout from the version of the list it belongs to, so this must be set
  // before the entry is saved.
  list.SetVersionNumber(10);
  TConcordanceClusterEntry e(&list, TClusterEntryRec{4, 2, u"a b", u"a b c (1)"});
  TMemoryStream m;
  ASSERT_TRUE(e.SaveToStream(m));
  // Three four-byte values and three UTF-16 units of two bytes make 18 bytes. Neither the length 2
  // nor the related text is written.
  EXPECT_EQ(m.Data().size(), 4u + 4u + 4u + 3u * 2u);
  ASSERT_TRUE(m.Seek(0));
  // Created on the same list, so it reads with the version 10 layout that was used for writing.
  // The fields that layout lacks stay at 0 and empty.
  TConcordanceClusterEntry r(&list, &holder);
  ASSERT_TRUE(r.ReadFromStream(m));
  EXPECT_EQ(r.data.frequency, 4);
  EXPECT_EQ(r.data.line, u"a b");
  EXPECT_EQ(r.data.cluster_length, 0);
  EXPECT_TRUE(r.data.related_line.empty());
}

TEST(TConcordanceClusterList, CellsNumbersAndSortCodesFollowTheColumns) {
  Fixture f;
  f.Add(u"x y z", 0);
  f.Add(u"x y", 0);
  ComputeClusters(f.conc, Opts(1, 2), f.clusters);
  // rows: x 2, x y 2, y 2, y z 1, z 1 (in any order among equal frequencies)
  const int32_t row = [&] {
    for (int32_t i = 0; i < f.clusters.Count(); ++i)
      if (f.clusters.At(i)->data.line == u"x y") return i;
    return -1;
  }();
  // A row of -1 means "x y" was not found, and the test stops here before using it as an index.
  ASSERT_GE(row, 0);
  struct Case { int32_t column; float value; };
  // Column 0 is the row number counted from 1, column 2 the frequency and column 4 the length.
  // Columns 1, 3 and 5 have no number of their own and give 1.
  for (const Case& c : {Case{0, float(row + 1)}, Case{2, 2}, Case{4, 2}, Case{1, 1}, Case{3, 1}, Case{5, 1}}) {
    TNumericalData d;
    f.clusters.NumericalData(c.column, row, d);
    EXPECT_EQ(d.fValue, c.value) << c.column;
  }
  TGrid_data_rec cell;
  f.clusters.DrawgridDataRec(1, row, cell, 0);
  EXPECT_EQ(cell.fText, u"x y");
  f.clusters.DrawgridDataRec(5, row, cell, 0);
  EXPECT_EQ(Items(cell.fText), (std::set<std::u16string>{u"x (2)", u"y (2)"}));
  f.clusters.DrawgridDataRec(2, row, cell, 0);
  EXPECT_EQ(cell.fValue, 2);
  // Sort codes do not equal column numbers: columns 1, 2, 4 and 5 map to 0, 2, 3 and 4, and the
  // remaining ones tried here give 1.
  const int32_t want[] = {1, 0, 2, 1, 3, 4, 1, 1};
  for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(f.clusters.HeaderColumnToSortNeeded(0, c), want[c]) << c;
}

TEST(TConcordanceClusterList, SortsByTextFrequencyAndLength) {
  Fixture f;
  f.Add(u"b a c", 0);
  f.Add(u"b a", 0);
  f.Add(u"b", 0);
  ComputeClusters(f.conc, Opts(1, 2), f.clusters);
  auto texts = [&] {
    std::vector<std::u16string> r;
    for (int32_t i = 0; i < f.clusters.Count(); ++i) r.push_back(f.clusters.At(i)->data.line);
    return r;
  };
  // Sort keys and directions are set per level, level 0 being the strongest, and must be in place
  // before DoASort. Its last argument is the index of the last row, not a count.
  f.clusters.Set1Sort(0, TConcordanceClusterList::kSortCluster);
  f.clusters.SetSortAscending(0, true);
  f.clusters.DoASort(1, 0, f.clusters.Count() - 1);
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"a", u"a c", u"b", u"b a", u"c"}));
  // frequency descending, then length ascending, then text
  f.clusters.Set1Sort(0, TConcordanceClusterList::kSortFrequency);
  f.clusters.SetSortAscending(0, false);
  f.clusters.Set1Sort(1, TConcordanceClusterList::kSortLength);
  f.clusters.SetSortAscending(1, true);
  f.clusters.Set1Sort(2, TConcordanceClusterList::kSortCluster);
  f.clusters.SetSortAscending(2, true);
  f.clusters.DoASort(2, 0, f.clusters.Count() - 1);
  // "b" leads with frequency 3. "a" and "b a" both have 2, "c" and "a c" both have 1, and in each
  // pair the shorter one comes first. No tie is left for the text key to settle.
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"b", u"a", u"b a", u"c", u"a c"}));
  EXPECT_EQ(f.clusters.GetSortSystem(0), TConcordanceClusterList::kSortFrequency);
}

// --- Patterns ---

TEST(TPatternsList, WordsOfEachPositionByFrequencyWithEmptyCellsBelow) {
  Fixture f;
  f.Add(u"the cat sat", 1);
  f.Add(u"the cat sat on", 1);
  f.Add(u"a dog ran", 1);
  ASSERT_TRUE(ComputePatterns(f.conc, TPatternOptions(), f.patterns));
  // The number of rows is the largest number of different words at any one position, here two, as
  // in "the" and "a" at 49.
  ASSERT_EQ(f.patterns.Count(), 2);
  const TPatternEntryRec r0 = f.patterns.PatternData(0), r1 = f.patterns.PatternData(1);
  // index 4 is position 49, 5 the node, 6 position 51, 7 position 52
  EXPECT_EQ(r0.words[4], u"the");
  EXPECT_EQ(r0.freqs[4], 2);
  EXPECT_EQ(r0.words[5], u"cat");
  EXPECT_EQ(r0.freqs[5], 2);
  // Each position is ranked on its own, so a row is not a phrase from one line. "on" stands in
  // this row although only the second line has it.
  EXPECT_EQ(r0.words[6], u"sat");
  EXPECT_EQ(r0.words[7], u"on");
  EXPECT_EQ(r0.freqs[7], 1);
  EXPECT_EQ(r1.words[4], u"a");
  EXPECT_EQ(r1.words[5], u"dog");
  EXPECT_EQ(r1.freqs[6], 1);
  // Position 52 has just one word, so its cell in the second row is filled with an empty text and
  // frequency 0.
  EXPECT_EQ(r1.words[7], u"");
  EXPECT_EQ(r1.freqs[7], 0);
  for (int i : {0, 1, 2, 3, 8, 9, 10}) EXPECT_EQ(r0.freqs[static_cast<size_t>(i)], 0) << i;
  EXPECT_TRUE(f.patterns.patterns_computed);
}

TEST(TPatternsList, FiltersByLengthFrequencyAndStopList) {
  Fixture f;
  f.Add(u"a big cat", 2);
  f.Add(u"an old cat", 2);
  f.Add(u"an old cat", 2);
  f.Add(u"the big cat", 2);
  TPatternOptions o;
  o.minimum_length = 2;  // "an" of exactly that length is left out
  // Unlike the length, this limit is inclusive: "big" occurs twice and stays, while "the" is long
  // enough but occurs once.
  o.minimum_frequency = 2;
  // Returning true leaves the word out, the opposite sense of word_check in the cluster options.
  // Without it "old", with frequency 2, would add a second row.
  o.stopped = [](const std::u16string& w) { return w == u"old"; };
  ComputePatterns(f.conc, o, f.patterns);
  ASSERT_EQ(f.patterns.Count(), 1);
  const TPatternEntryRec r = f.patterns.PatternData(0);
  EXPECT_EQ(r.words[3], u"");  // position 48: a, an, the all fail
  EXPECT_EQ(r.words[4], u"big");
  EXPECT_EQ(r.freqs[4], 2);
  EXPECT_EQ(r.words[5], u"cat");
  EXPECT_EQ(r.freqs[5], 4);
}

TEST(TPatternsList, NodeKeepsItsFormWhileOthersShowHeads) {
  Fixture f;
  f.doc.lemmas = {{u"cats", u"cat"}, {u"sat", u"sit"}};
  f.Add(u"cats sat", 0);
  f.Add(u"cats sit", 0);
  ComputePatterns(f.conc, TPatternOptions(), f.patterns);
  // "sat" and "sit" count as one word at position 51. Kept apart, they would need two rows.
  ASSERT_EQ(f.patterns.Count(), 1);
  EXPECT_EQ(f.patterns.PatternData(0).words[5], u"cats");
  EXPECT_EQ(f.patterns.PatternData(0).words[6], u"sit");
  EXPECT_EQ(f.patterns.PatternData(0).freqs[6], 2);
}

TEST(TPatternsList, StreamKeepsRows) {
  Fixture f;
  f.Add(u"the cat sat", 1);
  f.Add(u"a cat ran", 1);
  ComputePatterns(f.conc, TPatternOptions(), f.patterns);
  TMemoryStream m;
  ASSERT_TRUE(f.patterns.SaveToStream(m));
  EXPECT_GE(f.patterns.GetVersionNumber(), 11);
  TPatternsList back(&f.holder);
  ASSERT_TRUE(m.Seek(0));
  ASSERT_TRUE(back.ReadFromStream(m));
  // "the" and "a" at 49, like "sat" and "ran" at 51, need two rows, while "cat" fills only the
  // first.
  ASSERT_EQ(back.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.PatternData(i).words, f.patterns.PatternData(i).words);
    EXPECT_EQ(back.PatternData(i).freqs, f.patterns.PatternData(i).freqs);
  }
  EXPECT_EQ(back.HighestFrequency(), 2);
  // Three bytes missing at the very end are enough for the read to be refused.
  TMemoryStream part(std::vector<uint8_t>(m.Data().begin(), m.Data().end() - 3));
  TPatternsList damaged(&f.holder);
  EXPECT_FALSE(damaged.ReadFromStream(part));
}

TEST(TPatternsList, CellsAndNumbersCoverAllElevenPositions) {
  Fixture f;
  f.Add(u"a b c d e f g h i j k", 5);  // f at the node, a at 45, k at 55
  f.Add(u"a b c d e f g h i j k", 5);
  ComputePatterns(f.conc, TPatternOptions(), f.patterns);
  ASSERT_EQ(f.patterns.Count(), 1);
  TNumericalData d;
  f.patterns.NumericalData(0, 0, d);
  EXPECT_EQ(d.fValue, 1);
  // Columns 1 to 11 stand for positions 45 to 55, so column c shows words[c - 1] and column 6 is
  // the node "f". The number of such a column is the frequency of its word, not a fixed 1 as in
  // the text columns of the cluster list.
  for (int32_t c = 1; c <= 11; ++c) {
    f.patterns.NumericalData(c, 0, d);
    EXPECT_EQ(d.fValue, 2) << c;
    TGrid_data_rec cell;
    f.patterns.DrawgridDataRec(c, 0, cell, TPatternsList::kGridKind);
    // The sum is an int and has to be cast back to a character: column 1 gives "a" and column 11
    // gives "k".
    EXPECT_EQ(cell.fText, std::u16string(1, static_cast<char16_t>(u'a' + c - 1))) << c;
    EXPECT_EQ(cell.fValue, 2) << c;
  }
}

TEST(TPatternsList, EmptyConcordanceGivesNoRows) {
  Fixture f;
  // As with clusters, an empty concordance is reported by false and leaves the list without rows.
  EXPECT_FALSE(ComputePatterns(f.conc, TPatternOptions(), f.patterns));
  EXPECT_EQ(f.patterns.Count(), 0);
}

}  // namespace
}  // namespace corvane
