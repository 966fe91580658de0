/*
 * Checks how a list of links between key words, and a list of two-word clusters, are stored, read
 * back, shown and sorted. Linked words are held as plot entry numbers, so the link tests share one
 * plot list and look the words up through it. Rows are saved to a memory stream, then the bytes
 * are inspected, cut short or altered before being read into a second list. A refused stream has
 * to leave the receiving list exactly as it was. The cluster tests also cover the text form that
 * marks the words standing between two key words.
 */
#include "keywords/kwlinklist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keywords/kwclusterlist.h"
#include "keywords/kwplotlist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
// The result-list frame before the first entry: stored-list record, own fields, sort block,
// Unicode and spare bytes.
constexpr size_t kFrameSize = 48 + 16 + 104 + 2;

// Gives each test a fresh in-memory settings store and a plot list of three rows, against which
// link entries resolve their numbers.
class KWLinkListTest : public ::testing::Test {
protected:
  // The store is installed before sharing is set up, and TearDown goes the other way round: it
  // unbinds the shared settings first and removes the store last. Both are process-wide, so a test
  // that left them behind would affect the next one.
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    // Plot rows numbered 1 to 3.
    const char16_t* words[] = {u"ship", u"sea", u"port"};
    // Entry numbers start at 1 while rows start at 0: "ship" is row 0 but number 1. Links refer to
    // the number, not the row.
    for (int32_t i = 0; i < 3; ++i) {
      TKWPlot_entry_rec r;
      r.w = words[i];
      r.wd_entry_number = i + 1;
      fPlots.AddPlot(r);
    }
    // The numbers were just assigned by hand, so links may rely on them. The older-list test turns
    // this off to see the linked words dropped.
    fPlots.reliable_Kwlink_numbers = true;
  }
  void TearDown() override {
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
  }

  // Builds an entry whose linked pairs are (plot entry number, count); {2, 5} on "ship" means
  // "sea", 5 times.
  static TKWLink_entry_rec Link(const char16_t* word, int32_t hits, std::vector<TKWLinkEntryLinkedInfoRec> linked) {
    TKWLink_entry_rec r;
    r.w = word;
    r.hits = hits;
    r.linked_words_info = std::move(linked);
    return r;
  }
  // Number 9 in the first link matches no plot row on purpose: it counts as a linked entry and
  // survives storage but has no word to show.
  void Fill(TKWLinkList& links) {
    links.AddLink(Link(u"ship", 4, {{2, 5}, {3, 1}, {9, 1}}));
    links.AddLink(Link(u"sea", 3, {{1, 5}}));
    links.AddLink(Link(u"port", 7, {{1, 1}, {2, 1}}));
  }
  // Copies the rows out, so a snapshot taken before a failed read can be compared with the list
  // afterwards.
  static std::vector<TKWLink_entry_rec> Records(const TKWLinkList& links) {
    std::vector<TKWLink_entry_rec> out;
    for (int32_t i = 0; i < links.Count(); ++i) out.push_back(links.LinkData(i));
    return out;
  }
  // A failed save is recorded without ending the test, so the caller still gets whatever bytes
  // were written.
  template <class TList>
  static Bytes Saved(TList& list) {
    TMemoryStream s;
    EXPECT_TRUE(list.SaveToStream(s));
    return s.Data();
  }
  template <class TList>
  static bool ReadBytes(TList& list, const Bytes& bytes) {
    TMemoryStream s(bytes);
    return list.ReadFromStream(s);
  }

  std::shared_ptr<TMemorySettingsStore> fStore;
  // Built with the fixture, before SetUp runs, and it outlives the link lists declared in the test
  // bodies, which hold its address.
  TKWPlotList fPlots{nullptr};
};

// Puts together a little-endian number. The top byte is widened to unsigned before the shift,
// because 0xFF moved up 24 bits does not fit a signed int; the bytes of −4 (FC FF FF FF) need
// this.
int32_t Int32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24));
}

// The length counts 16-bit units, not bytes: "ship" takes 4 + 4 × 2 = 12 bytes.
void PutString(TMemoryStream& s, std::u16string_view text) {
  s.WriteInt32(static_cast<int32_t>(text.size()));
  for (char16_t c : text) s.WriteUInt16(c);
}

TEST_F(KWLinkListTest, StreamFormWritesNegativeHitsAndEightByteElements) {
  TKWLinkList links(nullptr, &fPlots);
  Fill(links);
  const Bytes bytes = Saved(links);
  // The first entry: −hits, the word, the count, then (entry number, count) pairs.
  size_t at = kFrameSize;
  EXPECT_EQ(Int32At(bytes, at), -4);
  EXPECT_EQ(Int32At(bytes, at + 4), 4);  // "ship"
  // Steps over the hits and the length (4 + 4 bytes) and the four letters (8 bytes) to the element
  // count.
  at += 8 + 8;
  EXPECT_EQ(Int32At(bytes, at), 3);
  EXPECT_EQ(Int32At(bytes, at + 4), 2);
  EXPECT_EQ(Int32At(bytes, at + 8), 5);
  EXPECT_EQ(links.LinkData(0).hits, 4);  // the entry's own hits stay as they were

  TKWLinkList back(nullptr, &fPlots);
  ASSERT_TRUE(ReadBytes(back, bytes));
  EXPECT_EQ(Records(back), Records(links));
}

TEST_F(KWLinkListTest, LinksOfAnOlderPlotListLoseTheirLinkedWords) {
  // Older entries: n numbers, and n more of them when the hits are negative.
  TMemoryStream s;
  // The first fields are version 1, two rows, a zero and the list type. With the signature and the
  // marker they take 24 bytes, so the filler loop starts at 24.
  s.WriteInt32(1), s.WriteInt32(2), s.WriteInt32(0), s.WriteInt32(kListLinks);
  s.WriteInt32(CurrentSignature(kToolKeyWords)), s.WriteUInt32(0x534C5643);
  // Two filler bytes are set: byte 17 of the sort block, which keeps the rows in stored order, and
  // the Unicode byte just before the spare one.
  for (size_t k = 24; k < kFrameSize; ++k) s.WriteUInt8(k == 48 + 16 + 17 ? 1 : (k == kFrameSize - 2 ? 1 : 0));
  s.WriteInt32(4);
  PutString(s, u"ship");
  s.WriteInt32(2), s.WriteInt32(2), s.WriteInt32(3);
  s.WriteUInt8(0), s.WriteUInt8(0);
  s.WriteInt32(-3);
  PutString(s, u"sea");
  // Negative hits double the numbers: a count of 2 is followed by four of them, 1, 3, 8 and 1. A
  // reader taking only two would start the next field in the wrong place.
  s.WriteInt32(2), s.WriteInt32(1), s.WriteInt32(3), s.WriteInt32(8), s.WriteInt32(1);
  s.WriteUInt8(0), s.WriteUInt8(0);

  fPlots.reliable_Kwlink_numbers = false;
  TKWLinkList links(nullptr, &fPlots);
  ASSERT_TRUE(ReadBytes(links, s.Data()));
  // Only the linked words go; the words stay and the hits come back positive, −3 as 3.
  EXPECT_EQ(Records(links), (std::vector<TKWLink_entry_rec>{Link(u"ship", 4, {}), Link(u"sea", 3, {})}));
  TGrid_data_rec cell;
  links.DrawgridDataRec(TKWLinkList::kColLinkedWords, 0, cell, TKWLinkList::kGridKind);
  EXPECT_EQ(cell.fText, u"");
}

TEST_F(KWLinkListTest, ShortDamagedOrForeignStreamsLeaveTheListAsItWas) {
  TKWLinkList other(nullptr, &fPlots);
  other.AddLink(Link(u"alpha", 2, {{1, 1}}));
  const Bytes bytes = Saved(other);
  TKWLinkList links(nullptr, &fPlots);
  Fill(links);
  const std::vector<TKWLink_entry_rec> before = Records(links);
  // Tries each length from 0 to one byte short of the whole. The rows are compared after each
  // attempt, so a reader may not touch the live list until the stream has been accepted.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(ReadBytes(links, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)))) << cut;
    EXPECT_EQ(Records(links), before);
  }
  // An element count beyond the bytes, hits that have no absolute value, another list's form.
  Bytes damaged = bytes;
  // The count lies after 4 bytes of hits, 4 of length and 10 of letters, at offsets 18 to 21.
  // Setting its high byte turns 1 into 0x7F000001, over two thousand million elements.
  damaged[kFrameSize + 21] = 0x7F;  // the element count's high byte, after the hits and "alpha"
  EXPECT_FALSE(ReadBytes(links, damaged));
  damaged = bytes;
  // These bytes make −2147483648, whose positive counterpart does not fit in 32 bits.
  damaged[kFrameSize] = 0, damaged[kFrameSize + 1] = 0, damaged[kFrameSize + 2] = 0, damaged[kFrameSize + 3] = 0x80;
  EXPECT_FALSE(ReadBytes(links, damaged));
  TKWClusterList clusters(nullptr);
  // The cluster list has no rows, so the refusal cannot come from a badly formed row.
  EXPECT_FALSE(ReadBytes(links, Saved(clusters)));
  EXPECT_EQ(Records(links), before);
  ASSERT_TRUE(ReadBytes(links, bytes));
  EXPECT_EQ(Records(links), Records(other));
}

TEST_F(KWLinkListTest, CellsShowTheLinkedWordsThePlotsHold) {
  TKWLinkList links(nullptr, &fPlots);
  Fill(links);
  TGrid_data_rec cell;
  links.DrawgridDataRec(TKWLinkList::kColLinkedWords, 0, cell, TKWLinkList::kGridKind);
  EXPECT_EQ(cell.fText, u"sea,port");  // number 9 is no plot row
  links.DrawgridDataRec(TKWLinkList::kColKeyWord, 2, cell, TKWLinkList::kGridKind);
  EXPECT_EQ(cell.fText, u"port");
  const struct {
    int32_t row, column;
    float value;
  } numbers[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 2, 1}, {2, 3, 7}, {3, 2, kNoValue}};
  // Column 2 counts linked entries and column 3 gives hits. "ship" counts 3 although its cell
  // shows two words, since number 9 is still counted. Row 3 is past the end and yields kNoValue.
  for (const auto& n : numbers) EXPECT_FLOAT_EQ(links.NumericalValue(n.column, n.row), n.value) << n.row << "," << n.column;
}

TEST_F(KWLinkListTest, LinkedWordsFollowThePlotNumbersAfterThePlotListIsSorted) {
  TKWLinkList links(nullptr, &fPlots);
  Fill(links);
  // Sorting moves "ship" from row 0 to row 2 but leaves its number at 1. A lookup by row would now
  // show the wrong words.
  fPlots.EnsureAlphabeticalAscendingSort();  // port, sea, ship
  TGrid_data_rec cell;
  links.DrawgridDataRec(TKWLinkList::kColLinkedWords, 0, cell, TKWLinkList::kGridKind);
  EXPECT_EQ(cell.fText, u"sea,port");
  links.DrawgridDataRec(TKWLinkList::kColLinkedWords, 2, cell, TKWLinkList::kGridKind);
  EXPECT_EQ(cell.fText, u"ship,sea");
}

TEST_F(KWLinkListTest, HeaderClicksAndSortsOrderTheRows) {
  TKWLinkList links(nullptr, &fPlots);
  Fill(links);
  const std::pair<int32_t, int32_t> clicks[] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {0, kBaseSortFrequency}};
  for (const auto& [column, sort] : clicks) EXPECT_EQ(links.HeaderColumnToSortNeeded(0, column), sort) << column;
  EXPECT_EQ(links.GetSortSystem(0), TKWLinkList::kSortWord);
  // Reads the list anew at each call, so it shows the order the latest sort left.
  auto order = [&links] {
    std::vector<std::u16string> words;
    for (int32_t i = 0; i < links.Count(); ++i) words.push_back(links.LinkData(i).w);
    return words;
  };
  const struct {
    int32_t sort;
    bool ascending;
    std::vector<std::u16string> words;
  } sorts[] = {
      {TKWLinkList::kSortWord, true, {u"port", u"sea", u"ship"}},
      {TKWLinkList::kSortHits, false, {u"port", u"ship", u"sea"}},
      {TKWLinkList::kSortLinkedCount, true, {u"sea", u"port", u"ship"}},
      // first linked words: ship's "sea", sea's "ship", port's "ship"
      {TKWLinkList::kSortFirstLinked, true, {u"ship", u"sea", u"port"}},
  };
  // The cases run on the same list, each starting from the order the previous one left. In the
  // last, "sea" and "port" tie on "ship" and are expected in the order the linked-count sort gave
  // them.
  for (const auto& s : sorts) {
    links.Set1Sort(0, s.sort);
    links.SetSortAscending(0, s.ascending);
    links.DoASort(1, 0, links.Count() - 1);
    EXPECT_EQ(order(), s.words) << s.sort;
  }
  links.SetSortSettingsToDefault(true);
  links.DoASort(1, 0, links.Count() - 1);
  // Back on the default word order "port" is row 0, and the capital in "Port" makes no difference.
  EXPECT_EQ(links.Find_WordStr(u"Port", kCaseInsensitive), 0);
}

TEST(TKWClusterList, ClusterFormattedByDistanceMarksTheWordsBetween) {
  const struct {
    int32_t distance;
    std::u16string cluster;
  } cases[] = {{1, u"ship sea"}, {2, u"ship [.] sea"}, {3, u"ship [..] sea"}, {6, u"ship [.....] sea"}};
  // There is one dot fewer than the distance: 3 means two words between, hence "[..]".
  for (const auto& c : cases)
    EXPECT_EQ(TKWClusterList::ClusterFormattedByDistance(u"ship", u"sea", c.distance), c.cluster) << c.distance;
}

TEST(TKWClusterList, ClusterAsConcordanceSWPutsAStarForEveryWordBetween) {
  const struct {
    std::u16string cluster, sw;
  } cases[] = {
      {u"A [..] B", u"A * * B"},
      {u"ship [.] sea", u"ship * sea"},
      {u"ship sea", u"ship sea"},
      {u"high tide [...] dry land", u"high tide * * * dry land"},
      {u"ship [.. sea", u"ship [.. sea"},
  };
  // Each dot becomes a star of its own, so "[...]" gives three. A bracket that is never closed is
  // not a marker, and the text comes back unchanged.
  for (const auto& c : cases) EXPECT_EQ(TKWClusterList::ClusterAsConcordanceSW(c.cluster), c.sw) << U8(c.cluster);
}

TEST(TKWClusterList, ClusterWithNoWordsBetweenStaysTwoWords) {
  // A distance of 0 (two key words at one position) is marked "[]"; its words must not run
  // together into one.
  const std::u16string cluster = TKWClusterList::ClusterFormattedByDistance(u"ship", u"sea", 0);
  EXPECT_EQ(cluster, u"ship [] sea");
  EXPECT_EQ(TKWClusterList::ClusterAsConcordanceSW(cluster), u"ship sea");
}

TEST_F(KWLinkListTest, ClusterListKeepsItsRowsAndRefusesDamage) {
  TKWClusterList clusters(nullptr);
  clusters.AddCluster({u"ship [..] sea", 3});
  clusters.AddCluster({u"port sea", 1});
  clusters.AddCluster({u"Ahoy ship", 2});
  const std::pair<int32_t, int32_t> clicks[] = {{1, 0}, {2, 1}, {0, kBaseSortFrequency}};
  for (const auto& [column, sort] : clicks) EXPECT_EQ(clusters.HeaderColumnToSortNeeded(0, column), sort) << column;
  // No sort is chosen first, so this uses the default order by cluster text: "Ahoy ship", "port
  // sea", "ship [..] sea".
  clusters.DoASort(1, 0, clusters.Count() - 1);
  EXPECT_EQ(clusters.ClusterData(0).cluster, u"Ahoy ship");
  EXPECT_EQ(clusters.ClusterData(2).cluster, u"ship [..] sea");
  EXPECT_FLOAT_EQ(clusters.NumericalValue(2, 2), 3);
  EXPECT_FLOAT_EQ(clusters.NumericalValue(1, 2), 1);
  TGrid_data_rec cell;
  clusters.DrawgridDataRec(TKWClusterList::kColCluster, 1, cell, TKWClusterList::kGridKind);
  EXPECT_EQ(cell.fText, u"port sea");

  const Bytes bytes = Saved(clusters);
  TKWClusterList back(nullptr);
  // A row that is not in the saved stream shows whether a refused read cleared, replaced or added
  // to the list.
  back.AddCluster({u"old", 9});
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(ReadBytes(back, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)))) << cut;
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.ClusterData(0), (TKWLinkClusterRec{u"old", 9}));
  }
  TKWLinkList links(nullptr, &fPlots);
  EXPECT_FALSE(ReadBytes(back, Saved(links)));
  ASSERT_TRUE(ReadBytes(back, bytes));
  ASSERT_EQ(back.Count(), 3);
  // The rows were saved after sorting, so row i on both sides is the same cluster, and "port sea"
  // is found at row 1.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(back.ClusterData(i), clusters.ClusterData(i)) << i;
  EXPECT_EQ(back.Find_WordStr(u"PORT SEA", kCaseInsensitive), 1);
}

}  // namespace
}  // namespace corvane
