/*
 * Checks the list of key-word plots: its stored form now and in earlier versions, its grid cells,
 * sort orders, cloud data and lookup by entry number. One overall row is kept apart from the
 * ordinary rows. PlotData and the grid calls count it as row 0, while PlotWordAsString and
 * EntryOfNumber use the ordinary rows alone, starting at 0. Current streams are made by saving a
 * list; older ones are written field by field by the helpers, which must match the reader byte for
 * byte. A refused stream must leave rows, plot settings and number reliability as they were.
 */
#include "keywords/kwplotlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "keywords/kwclusterlist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/streams.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingsrecords.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Supplies settings from memory, so the defaults the tests compare with do not depend on the
// machine's own settings.
class KWPlotListTest : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
  }
  // Unbinds the shared settings while the store is still installed, then removes the store, the
  // reverse of SetUp.
  void TearDown() override {
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
  }
  std::shared_ptr<TMemorySettingsStore> fStore;
};

// Builds a plot row whose hits are taken from the number of positions, so the two cannot disagree.
// The text length goes into both the record and its position list. A row given no number gets 0,
// which finds no row in a lookup.
TKWPlot_entry_rec Row(const char16_t* word, float keyness, float dispersion, int32_t links,
                      std::vector<uint32_t> positions, int32_t words = 100, int32_t number = 0) {
  TKWPlot_entry_rec r;
  r.w = word;
  r.plot_keyness = keyness;
  r.dispersion = dispersion;
  r.link_tokens = links;
  r.words_in_file = words;
  r.hits = static_cast<int32_t>(positions.size());
  r.divisions = 5;
  r.wd_entry_number = number;
  r.plot_positions = TGeneralPlotDataList(words, 5);
  // Each position gets a context text that differs by word, so a round trip would show contexts
  // lost or swapped between rows.
  for (uint32_t p : positions) r.plot_positions.Add(p, u"ctx" + std::u16string(word));
  return r;
}

// Three rows and an overall row with all their positions.
void Fill(TKWPlotList& list) {
  // The values pull in different directions so that sorts can be told apart: "port" has the
  // highest keyness but the lowest dispersion and the latest first position.
  list.AddPlot(Row(u"ship", 40.5f, 0.75f, 3, {5, 40, 90}, 100, 1));
  list.AddPlot(Row(u"sea", 12.25f, 0.5f, 1, {41, 43}, 100, 2));
  list.AddPlot(Row(u"port", 99.0f, 0.25f, 0, {70}, 100, 3));
  TKWPlot_entry_rec overall = Row(u"overall", 0, 0.6f, 0, {5, 40, 41, 43, 70, 90});
  // The list owns this entry through a unique_ptr, and it does not add to Count(). Its six
  // positions are those of the three rows merged in ascending order.
  list.OverallPlotEntry = std::make_unique<TKWPlotEntry>(&list, overall, true);
  list.words_in_file = 100;
}

// A failed save is reported but does not stop the test; the bytes written so far are returned.
Bytes Saved(TKWPlotList& list) {
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s));
  return s.Data();
}

bool ReadBytes(TKWPlotList& list, const Bytes& bytes) {
  TMemoryStream s(bytes);
  return list.ReadFromStream(s);
}

std::vector<TKWPlot_entry_rec> Records(const TKWPlotList& list) {
  std::vector<TKWPlot_entry_rec> out;
  // Runs up to and including Count(), because row 0 is the overall row and the ordinary rows are 1
  // to Count(). Stopping one earlier would leave the last row out of the comparisons.
  for (int32_t row = 0; row <= list.Count(); ++row) out.push_back(list.PlotData(row));
  return out;
}

// --- An older stream built field by field, as the older layouts had it ---

void PutString(TMemoryStream& s, std::u16string_view text) {
  s.WriteInt32(static_cast<int32_t>(text.size()));
  for (char16_t c : text) s.WriteUInt16(c);
}

// Writes the text length, the divisions and the count, then each position followed by an empty
// context, which is just a zero length of 4 bytes.
void PutPositions(TMemoryStream& s, int32_t words, int32_t divisions, const std::vector<uint32_t>& positions) {
  s.WriteInt32(words);
  s.WriteInt32(divisions);
  s.WriteInt32(static_cast<int32_t>(positions.size()));
  for (uint32_t p : positions) {
    s.WriteUInt32(p);
    PutString(s, u"");
  }
}

// One row: the 20-byte record below version 15, the 60-byte one from there on.
void PutRow(TMemoryStream& s, int32_t version, float keyness, float dispersion, int32_t links, int32_t words,
            int32_t divisions, int32_t number, bool overall, std::u16string_view word,
            const std::vector<uint32_t>& positions) {
  const int32_t hits = static_cast<int32_t>(positions.size());
  // The short record is five 4-byte fields and holds no divisions, no overall flag and no entry
  // number.
  if (version < 15) {
    s.WriteSingle(keyness);
    s.WriteSingle(dispersion);
    s.WriteInt32(links);
    s.WriteInt32(words);
    s.WriteInt32(hits);
  } else {
    // Here divisions come before links. Six 4-byte fields, the flag with its 3 filler bytes, the
    // number and 28 spare bytes make 24 + 4 + 4 + 28 = 60.
    s.WriteSingle(keyness);
    s.WriteSingle(dispersion);
    s.WriteInt32(divisions);
    s.WriteInt32(links);
    s.WriteInt32(words);
    s.WriteInt32(hits);
    s.WriteUInt8(overall ? 1 : 0);
    for (int k = 0; k < 3; ++k) s.WriteUInt8(0);
    s.WriteInt32(number);
    for (int k = 0; k < 28; ++k) s.WriteUInt8(0);
  }
  PutString(s, word);
  // Below version 15 the divisions can come only from the position block, which always gets 8 here
  // whatever the caller passed. That is the 8 expected for version 14.
  PutPositions(s, words, version < 15 ? 8 : divisions, positions);
}

// The result-list frame of a plot list of the version with n rows: the stored-list record, the
// list's own fields, a sort block that keeps the rows as stored, the Unicode and spare bytes.
void PutFrame(TMemoryStream& s, int32_t version, int32_t rows, int32_t listType = kListKWPlot) {
  // The version is at offset 0 and the row count at offset 4; the damage test overwrites the count
  // there.
  s.WriteInt32(version);
  s.WriteInt32(rows);
  s.WriteInt32(0);
  s.WriteInt32(listType);
  s.WriteInt32(CurrentSignature(kToolKeyWords));
  s.WriteUInt32(0x534C5643);  // "CVLS"
  // With the 24 bytes written so far this completes the 48-byte stored-list record. The 16 bytes
  // of own fields, the 104 of sort block and the last two bring the frame to 170.
  for (int k = 0; k < 24; ++k) s.WriteUInt8(0);
  for (int k = 0; k < 16; ++k) s.WriteUInt8(0);
  for (int k = 0; k < 104; ++k) s.WriteUInt8(k == 17 ? 1 : 0);  // sorted as saved
  s.WriteUInt8(1);
  s.WriteUInt8(0);
}

// Builds the same two rows for the version asked for and adds the parts that came later: an
// overall row from version 16 and 60 bytes of plot settings from 17. The two zero bytes follow
// each ordinary row but not the overall one.
Bytes OlderPlotList(int32_t version) {
  TMemoryStream s;
  PutFrame(s, version, 2);
  // Stored numbers 7 and 9: only lists of version 22 and later keep them.
  PutRow(s, version, 30.5f, 0.5f, 2, 200, 6, 7, false, u"ship", {10, 150});
  s.WriteUInt8(0);
  s.WriteUInt8(0);
  PutRow(s, version, 20.25f, 0.125f, 1, 200, 6, 9, false, u"sea", {100});
  s.WriteUInt8(0);
  s.WriteUInt8(0);
  // The overall flag is written as false even here, yet the reader is expected to mark the row as
  // overall: its place after the ordinary rows decides, not the stored byte.
  if (version >= 16) PutRow(s, version, 0, 0.4f, 0, 200, 6, 0, false, u"overall", {10, 100, 150});
  // Byte 12 holds 40, the context width expected back from version 17 on.
  if (version >= 17)
    for (int k = 0; k < 60; ++k) s.WriteUInt8(static_cast<uint8_t>(k == 1 ? 1 : (k == 12 ? 40 : 0)));
  return s.Data();
}

TEST_F(KWPlotListTest, StreamFormKeepsRowsOverallRowAndPlotSettings) {
  TKWPlotList list(nullptr);
  Fill(list);
  // A width set by hand shows that the settings travel with the list and are not filled in again
  // from the defaults.
  list.PlotSettings().Set(TGeneralPlotSettings::ContextWidth, 33);
  const Bytes bytes = Saved(list);
  EXPECT_EQ(list.GetVersionNumber(), 22);

  TKWPlotList back(nullptr);
  ASSERT_TRUE(ReadBytes(back, bytes));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(Records(back), Records(list));
  // The record handed to the list in Fill was never marked as overall; the entry made from it
  // carries the mark.
  EXPECT_TRUE(back.PlotData(0).IsOverallEntry);
  EXPECT_TRUE(back.reliable_Kwlink_numbers);
  EXPECT_EQ(back.PlotSettings().Get(TGeneralPlotSettings::ContextWidth), 33);
  // This index leaves the overall row out, so 2 is "port", which PlotData would call row 3. An
  // index past the end gives an empty word.
  EXPECT_EQ(back.PlotWordAsString(2), u"port");
  EXPECT_EQ(back.PlotWordAsString(3), u"");
}

TEST_F(KWPlotListTest, OlderLayoutsReadByTheirVersion) {
  // The versions lie on both sides of each change of layout: 15 for the longer record, 16 for the
  // overall row, 17 for the settings and 22 for numbers that can be relied on.
  const struct {
    int32_t version;
    bool overall, settings, reliable;
    int32_t divisions;
  } cases[] = {
      {14, false, false, false, 8}, {15, false, false, false, 6}, {16, true, false, false, 6},
      {17, true, true, false, 6},   {21, true, true, false, 6},   {22, true, true, true, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TKWPlotList list(nullptr);
    ASSERT_TRUE(ReadBytes(list, OlderPlotList(c.version)));
    ASSERT_EQ(list.Count(), 2);
    const TKWPlot_entry_rec ship = list.PlotData(1), sea = list.PlotData(2);
    EXPECT_EQ(ship.w, u"ship");
    EXPECT_FLOAT_EQ(ship.plot_keyness, 30.5f);
    EXPECT_FLOAT_EQ(ship.dispersion, 0.5f);
    EXPECT_EQ(ship.link_tokens, 2);
    EXPECT_EQ(ship.words_in_file, 200);
    EXPECT_EQ(ship.hits, 2);
    EXPECT_EQ(ship.divisions, c.divisions);
    ASSERT_EQ(ship.plot_positions.Count(), 2);
    EXPECT_EQ(ship.plot_positions.Item(1)->position, 150u);
    EXPECT_EQ(sea.w, u"sea");
    // Numbers stored before version 22 cannot be trusted: the rows are numbered in list order.
    EXPECT_EQ(list.reliable_Kwlink_numbers, c.reliable);
    // The stream stores 7 and 9 in versions 15 to 22. Version 21 still gives 1 and 2, the places
    // in the list, while version 22 gives the stored 7 and 9.
    EXPECT_EQ(ship.wd_entry_number, c.reliable ? 7 : 1);
    EXPECT_EQ(sea.wd_entry_number, c.reliable ? 9 : 2);
    // Without an overall row of its own the list keeps an empty one.
    const TKWPlot_entry_rec overall = list.PlotData(0);
    EXPECT_TRUE(overall.IsOverallEntry);
    EXPECT_EQ(overall.plot_positions.Count(), c.overall ? 3 : 0);
    EXPECT_EQ(overall.w, c.overall ? u"overall" : u"");
    EXPECT_EQ(list.PlotSettings().Get(TGeneralPlotSettings::ContextWidth),
              c.settings ? 40 : DefaultPlotSettings().Get(TGeneralPlotSettings::ContextWidth));
  }
}

TEST_F(KWPlotListTest, ShortDamagedOrForeignStreamsLeaveTheListAsItWas) {
  TKWPlotList other(nullptr);
  other.AddPlot(Row(u"alpha", 1, 0.1f, 0, {1, 2, 3}, 10, 1));
  other.AddPlot(Row(u"beta", 2, 0.2f, 0, {4}, 10, 2));
  other.PlotSettings().Set(TGeneralPlotSettings::ContextWidth, 77);
  const Bytes bytes = Saved(other);

  TKWPlotList list(nullptr);
  Fill(list);
  list.PlotSettings().Set(TGeneralPlotSettings::ContextWidth, 33);
  list.reliable_Kwlink_numbers = true;
  const std::vector<TKWPlot_entry_rec> before = Records(list);
  // Checks the settings and the flag as well as the rows, because a reader could keep the rows and
  // still have overwritten the rest. The incoming width is 77, so a leak would show against 33.
  auto unchanged = [&] {
    EXPECT_EQ(Records(list), before);
    EXPECT_EQ(list.PlotSettings().Get(TGeneralPlotSettings::ContextWidth), 33);
    EXPECT_TRUE(list.reliable_Kwlink_numbers);
  };
  // Each proper prefix is tried, from no bytes to all but the last, which puts the cut inside
  // every part of the stream in turn.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(ReadBytes(list, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)))) << cut;
    unchanged();
  }
  // A row count far beyond the bytes, a word longer than the stream, another list's form.
  Bytes huge = bytes;
  // Offsets 4 to 7 hold the row count in little-endian order, so this makes it 2147483647. It must
  // be refused without changing the list.
  huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F;
  EXPECT_FALSE(ReadBytes(list, huge));
  unchanged();
  TKWClusterList clusters(nullptr);
  TMemoryStream cs;
  ASSERT_TRUE(clusters.SaveToStream(cs));
  EXPECT_FALSE(ReadBytes(list, cs.Data()));
  unchanged();
  TMemoryStream wrongType;
  PutFrame(wrongType, 22, 0, kListConcPlot);
  EXPECT_FALSE(ReadBytes(list, wrongType.Data()));
  unchanged();
  // Non-numbers in a record are damage too.
  TMemoryStream nan;
  PutFrame(nan, 22, 1);
  PutRow(nan, 22, std::nanf(""), 0, 0, 10, 4, 1, false, u"x", {1});
  EXPECT_FALSE(ReadBytes(list, nan.Data()));
  unchanged();

  // The intact stream is read last, into the list that refused all the others; rows and settings
  // are both replaced.
  ASSERT_TRUE(ReadBytes(list, bytes));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.PlotSettings().Get(TGeneralPlotSettings::ContextWidth), 77);
}

TEST_F(KWPlotListTest, GridRowsPutTheOverallRowFirst) {
  TKWPlotList list(nullptr);
  Fill(list);
  EXPECT_EQ(list.OverallCount(), 1);
  // Count() covers the three ordinary rows, and the overall row makes the fourth grid row.
  EXPECT_EQ(list.TotalRowCount(), 4);
  const struct {
    int32_t row, column;
    float value;
  } numbers[] = {
      {0, 0, 1},     {1, 0, 2},     {1, 2, 0.75f}, {1, 3, 40.5f}, {1, 4, 3}, {1, 5, 3},
      {2, 5, 2},     {3, 3, 99.0f}, {0, 2, 0.6f},  {0, 5, 6},     {1, 1, 1}, {2, 6, 1},
      {4, 2, kNoValue}, {1, 7, kNoValue},
  };
  // Column 0 numbers the grid rows from 1 with the overall row included, so "ship" in row 1 shows
  // 2. Columns 2 to 5 are dispersion, keyness, links and hits. A row or column past the end gives
  // kNoValue.
  for (const auto& n : numbers) EXPECT_FLOAT_EQ(list.NumericalValue(n.column, n.row), n.value) << n.row << "," << n.column;

  TGrid_data_rec cell;
  list.DrawgridDataRec(TKWPlotList::kColKeyWord, 2, cell, TKWPlotList::kGridKind);
  EXPECT_EQ(cell.fText, u"sea");
  // One plot cell carries what is needed to draw it: the positions, the word and, as its value,
  // the text length on which they are placed. Position 40 of 100 words thus falls at two fifths of
  // the width.
  list.DrawgridDataRec(TKWPlotList::kColPlot, 1, cell, TKWPlotList::kGridKind);
  EXPECT_EQ(cell.fValueKind, kCellPlotPositions);
  EXPECT_EQ(cell.fPositions, (std::vector<int32_t>{5, 40, 90}));
  EXPECT_EQ(cell.fText, u"ship");
  EXPECT_EQ(cell.fValue, 100);  // drawn on the text's words
  list.DrawgridDataRec(TKWPlotList::kColPlot, 0, cell, TKWPlotList::kGridKind);
  EXPECT_EQ(cell.fPositions.size(), 6u);
  list.DrawgridDataRec(TKWPlotList::kColDispersion, 3, cell, TKWPlotList::kGridKind);
  EXPECT_EQ(cell.fValueKind, kCellNumber);
  EXPECT_FLOAT_EQ(static_cast<float>(cell.fValue), 0.25f);

  ASSERT_NE(list.GeneralPlotListOfRow(0), nullptr);
  EXPECT_EQ(list.GeneralPlotListOfRow(0)->Count(), 6);
  ASSERT_NE(list.GeneralPlotListOfRow(3), nullptr);
  EXPECT_EQ(list.GeneralPlotListOfRow(3)->Item(0)->position, 70u);
  // Rows outside 0 to 3 give a null pointer, so callers must test for it before use. PlotData
  // answers a bad row with a default record instead.
  EXPECT_EQ(list.GeneralPlotListOfRow(4), nullptr);
  EXPECT_EQ(list.GeneralPlotListOfRow(-1), nullptr);
  EXPECT_EQ(list.PlotData(2).w, u"sea");
  EXPECT_EQ(list.PlotData(9), TKWPlot_entry_rec());
}

TEST_F(KWPlotListTest, HeaderClicksAndSortsOrderTheRows) {
  TKWPlotList list(nullptr);
  Fill(list);
  const std::pair<int32_t, int32_t> clicks[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {9, 0}};
  // Column 0 has no sort of its own and falls to sort 0, as does the unknown column 9. From column
  // 1 on, the sort is the column less one.
  for (const auto& [column, sort] : clicks) EXPECT_EQ(list.HeaderColumnToSortNeeded(0, column), sort) << column;
  EXPECT_EQ(list.GetSortSystem(0), TKWPlotList::kSortKeyness);

  auto order = [&list] {
    std::vector<std::u16string> words;
    for (int32_t i = 0; i < list.Count(); ++i) words.push_back(list.PlotWordAsString(i));
    return words;
  };
  const struct {
    int32_t sort;
    bool ascending;
    std::vector<std::u16string> words;
  } sorts[] = {
      {TKWPlotList::kSortKeyness, false, {u"port", u"ship", u"sea"}},
      {TKWPlotList::kSortDispersion, true, {u"port", u"sea", u"ship"}},
      {TKWPlotList::kSortLinks, false, {u"ship", u"sea", u"port"}},
      {TKWPlotList::kSortHits, true, {u"port", u"sea", u"ship"}},
      {TKWPlotList::kSortFirstPosition, true, {u"ship", u"sea", u"port"}},
      {TKWPlotList::kSortWord, true, {u"port", u"sea", u"ship"}},
  };
  // The same list is sorted again and again, so each case starts from the order left by the one
  // before. By first position, for example, "ship" at 5 precedes "sea" at 41 and "port" at 70.
  for (const auto& s : sorts) {
    list.Set1Sort(0, s.sort);
    list.SetSortAscending(0, s.ascending);
    list.DoASort(1, 0, list.Count() - 1);
    EXPECT_EQ(order(), s.words) << s.sort;
  }
  list.Set1Sort(0, TKWPlotList::kSortHits);
  list.EnsureAlphabeticalAscendingSort();
  EXPECT_EQ(order(), (std::vector<std::u16string>{u"port", u"sea", u"ship"}));
  // The rows are now port, sea, ship, so "SEA" is found at row 1 whatever its case. An absent word
  // gives −1, since 0 is a real row.
  EXPECT_EQ(list.Find_WordStr(u"SEA", kCaseInsensitive), 1);
  EXPECT_EQ(list.Find_WordStr(u"dock", kCaseInsensitive), -1);
}

TEST_F(KWPlotListTest, CloudDataFollowTheCloudColumn) {
  TKWPlotList list(nullptr);
  Fill(list);
  // The list remembers its place: each call returns the next ordinary row, and the overall row is
  // skipped. The rank is the row number counted from 1.
  TCloudDatum d = list.GetNextCloudDatum();
  EXPECT_EQ(d.fWord, u"ship");
  EXPECT_EQ(d.fValue, 75);  // dispersion 0.75 × 100
  EXPECT_EQ(d.fRank, 1);
  // Changing the column does not go back to the start. The next datum is the second row, "sea",
  // now with its plain hit count of 2 rather than a dispersion times 100.
  list.cloud_column = TKWPlotList::kColHits;
  d = list.GetNextCloudDatum();
  EXPECT_EQ(d.fWord, u"sea");
  EXPECT_EQ(d.fValue, 2);
  EXPECT_EQ(d.fRank, 2);
  list.cloud_column = TKWPlotList::kColKeyness;
  EXPECT_EQ(list.GetNextCloudDatum().fValue, 99);
  // After the third row the data run out, and the end is marked by an empty word with value and
  // rank 0.
  const TCloudDatum past = list.GetNextCloudDatum();
  EXPECT_EQ(past.fWord, u"");
  EXPECT_EQ(past.fValue, 0);
  EXPECT_EQ(past.fRank, 0);
}

TEST_F(KWPlotListTest, EntryNumbersFindTheirRowsAfterASort) {
  TKWPlotList list(nullptr);
  Fill(list);
  list.EnsureAlphabeticalAscendingSort();  // port, sea, ship
  // The result is an index among the ordinary rows, fit for PlotWordAsString. After the sort
  // number 1 is found at row 2, where "ship" now stands.
  EXPECT_EQ(list.PlotWordAsString(list.EntryOfNumber(1)), u"ship");
  EXPECT_EQ(list.PlotWordAsString(list.EntryOfNumber(2)), u"sea");
  EXPECT_EQ(list.PlotWordAsString(list.EntryOfNumber(3)), u"port");
  EXPECT_EQ(list.EntryOfNumber(4), -1);
  // Number 0 belongs to no ordinary row. The overall entry carries it, but the lookup does not
  // return that entry.
  EXPECT_EQ(list.EntryOfNumber(0), -1);
}

}  // namespace
}  // namespace corvane
