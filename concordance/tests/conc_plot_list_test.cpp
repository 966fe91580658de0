// Tests of the dispersion plots: the hit-position list, the plot row and its stored layouts, the
// plotting list's clicks, steps and pixels, the concordance plot list and the plot computation.
#include "concordance/conc_plot_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "concordance/concordance_entry.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/stats/dispersion.h"

namespace corvane {
namespace {

// Builds plot rows and lists with known hit positions and checks what is computed, drawn, stored
// and read back from them. Hits and Row make the input: a hit list carries its own scale in words
// and its divisions, and a row wraps such a list with its labels and counts. TConcPlotList holds
// the rows and pools them into an overall row on the scale of the largest text; that row, when
// shown, takes data row 0 and shifts the others by one. The last part runs ComputePlot over a
// small document of texts, search words and lines, which fills the same kind of list. Settings
// store, panic state and yield hook are global and are reset around each fixture test.
std::u16string Overall() { return U16(Res(R::CVOverall)); }

class TPlotTest : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    // A stop left over from elsewhere would make ComputePlot give up at once, so the state is set
    // to run here as well as in TearDown.
    SetPanicState(kRunOn);
  }
  void TearDown() override {
    SetPanicState(kRunOn);
    // The hook is global and would otherwise go on stopping the computations of later tests.
    SetYieldHook(nullptr);
    SetSettingsStoreForTests(nullptr);
  }
  std::shared_ptr<TMemorySettingsStore> fStore;
  TCVBaseHolder fHolder;
};

// Each context is made from its position, such as "ctx100", so a test can tell which hit it got.
// Hits are added in the order given, not sorted.
TGeneralPlotDataList Hits(int32_t words, int32_t divisions, std::initializer_list<uint32_t> positions) {
  TGeneralPlotDataList l(words, divisions);
  for (uint32_t p : positions) l.Add(p, u"ctx" + U16(std::to_string(p)));
  return l;
}

// Divisions are fixed at 8 and the counts follow from the positions, so two calls with the same
// arguments give equal records. The truncation tests rely on that to show that a row was left
// unchanged.
TVersion21PlotEntryRec Row(int32_t file, int32_t sw, int32_t words, std::initializer_list<uint32_t> positions,
                           std::u16string name = u"text", std::u16string word = u"word") {
  TVersion21PlotEntryRec r;
  r.divisions = 8;
  r.words_in_file = words;
  r.hits = static_cast<int32_t>(positions.size());
  r.plot_file_number = file;
  r.plot_search_word_number = sw;
  r.plot_filename = std::move(name);
  r.plot_sw_string = std::move(word);
  r.general_PlotEntryList = Hits(words, 8, positions);
  // The dispersion is computed from the list, so the list has to be in place first.
  r.dispersion_value = r.general_PlotEntryList->ComputedDispersion();
  return r;
}

// --- The hit-position list ---

TEST(TGeneralPlotDataList, DivisionOfScalesPositionsToTheDivisions) {
  struct Case {
    int32_t words, divisions;
    uint32_t position;
    int32_t expected;
  };
  // The division is position × divisions / words, rounded down: 124 × 8 / 1000 = 0.992 gives 0 and
  // 125 gives exactly 1. In the last case the 1 division is raised to 2, and 9 × 2 / 10 = 1.8
  // gives 1; with a single division it would be 0.
  const Case cases[] = {
      {1000, 8, 0, 0},    {1000, 8, 124, 0},  {1000, 8, 125, 1},  {1000, 8, 999, 7},
      {1000, 8, 1000, 7},  // the end belongs to the last division
      {1000, 8, 5000, 7},  // past the end too
      {0, 8, 10, 0},       // a scale of no words
      {10, 1, 9, 1},       // divisions are at least 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(TGeneralPlotDataList(c.words, c.divisions).DivisionOf(c.position), c.expected)
        << c.words << " " << c.divisions << " " << c.position;
}

TEST(TGeneralPlotDataList, DispersionIsThatOfTheDivisionCounts) {
  const TGeneralPlotDataList even = Hits(800, 8, {50, 150, 250, 350, 450, 550, 650, 750});
  EXPECT_FLOAT_EQ(even.ComputedDispersion(), 1.0f);
  const TGeneralPlotDataList lumped = Hits(800, 8, {1, 2, 3, 4});
  EXPECT_FLOAT_EQ(lumped.ComputedDispersion(), 0.0f);
  // With 800 words in 4 divisions each covers 200 words: 10 and 20 fall in the first, 210 in the
  // second, none in the third and 790 in the last.
  const TGeneralPlotDataList some = Hits(800, 4, {10, 20, 210, 790});
  const std::vector<int32_t> counts{2, 1, 0, 1};
  EXPECT_EQ(some.DivisionCounts(), counts);
  EXPECT_FLOAT_EQ(some.ComputedDispersion(), DispersionValue(counts));
}

TEST(TGeneralPlotDataList, NoWordsOrNoHitsGiveZeroDispersion) {
  // Without words there is no scale and without hits no mean to divide by. The result must be
  // exactly 0, since a NaN would fail this comparison.
  EXPECT_EQ(Hits(0, 8, {1, 2}).ComputedDispersion(), 0.0f);
  EXPECT_EQ(Hits(-1, 8, {1, 2}).ComputedDispersion(), 0.0f);
  EXPECT_EQ(Hits(100, 8, {}).ComputedDispersion(), 0.0f);
}

TEST(TGeneralPlotDataList, SortByPositionKeepsEqualPositionsInOrder) {
  TGeneralPlotDataList l(100, 4);
  l.Add(30, u"a");
  l.Add(10, u"b");
  l.Add(30, u"c");
  // The two hits at 30 were added as a, then c. The sort has to be stable to keep them so.
  l.SortByPosition();
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Item(0)->context, u"b");
  EXPECT_EQ(l.Item(1)->context, u"a");
  EXPECT_EQ(l.Item(2)->context, u"c");
  EXPECT_EQ(l.Item(3), nullptr);
}

TEST(TGeneralPlotDataList, StreamRoundTripAndEveryTruncationFails) {
  const TGeneralPlotDataList l = Hits(4000, 12, {5, 17, 3999});
  TMemoryStream s;
  ASSERT_TRUE(l.SaveToStream(s));
  TGeneralPlotDataList back(1, 2);
  s.Seek(0);
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(back, l);
  EXPECT_EQ(s.Position(), s.Size());
  for (size_t n = 0; n < s.Data().size(); ++n) {
    TMemoryStream cut(std::vector<uint8_t>(s.Data().begin(), s.Data().begin() + static_cast<std::ptrdiff_t>(n)));
    // The target starts with other contents, so a reader that stored values as it went would be
    // caught at the first cut that falls after a field.
    TGeneralPlotDataList target = Hits(7, 3, {1});
    EXPECT_FALSE(target.ReadFromStream(cut)) << n;
    EXPECT_EQ(target, Hits(7, 3, {1})) << n;
  }
}

TEST(TGeneralPlotDataList, ForeignCountsAndDivisionsAreRefused) {
  struct Case {
    int32_t divisions, count;
  };
  // The reader is stricter than the constructor: 1 division is refused here, whereas the
  // constructor raises it to 2. The count 0x7FFFFFFF comes with no hits behind it, so it must be
  // refused and not used to reserve memory.
  const Case cases[] = {{1, 0}, {TGeneralPlotDataList::kMaxDivisions + 1, 0}, {8, -1}, {8, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    TMemoryStream s;
    s.WriteInt32(100);
    s.WriteInt32(c.divisions);
    s.WriteInt32(c.count);
    s.Seek(0);
    TGeneralPlotDataList l(1, 2);
    EXPECT_FALSE(l.ReadFromStream(s)) << c.divisions << " " << c.count;
  }
}

// --- The plot row ---

TEST(TConcordancePlotEntry, RecordBytesSitAtTheirOffsets) {
  // The values are set after Row because it would derive hits and dispersion from its empty
  // position list. They differ from each other so that swapped fields would show.
  TVersion21PlotEntryRec r = Row(3, 1, 500, {});
  r.dispersion_value = 0.5f;
  r.divisions = 9;
  r.hits = 4;
  r.IsOverallEntry = true;
  TFixedRecord<TVersion21PlotEntryRec::kRawSize> raw;
  r.Encode(raw);
  const TRecordView v = raw.View();
  EXPECT_EQ(v.Single(0), 0.5f);
  EXPECT_EQ(v.Int32(4), 9);
  EXPECT_EQ(v.Int32(8), 4);
  EXPECT_EQ(v.Int32(12), 500);
  EXPECT_EQ(v.Int32(16), 3);
  EXPECT_EQ(v.Int32(20), 1);
  EXPECT_EQ(v.Byte(48), 1);
  // These bytes lie between and after the fields. They must be written as zero, so that equal
  // records give equal bytes.
  for (size_t i : {24u, 30u, 47u, 49u, 50u, 51u}) EXPECT_EQ(v.Byte(i), 0) << i;
}

TEST(TConcordancePlotEntry, NewestLayoutRoundTripsAndEveryTruncationFails) {
  TConcordancePlotEntry e(nullptr, false, Row(2, 0, 900, {10, 450}, u"a.txt", u"cat"));
  TMemoryStream s;
  ASSERT_TRUE(e.SaveToStream(s));
  s.Seek(0);
  // With no owning list there is no stored version to go by, and the row reads the newest layout,
  // the one SaveToStream writes.
  TConcordancePlotEntry back(nullptr, nullptr);
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(back.data, e.data);
  for (size_t n = 0; n < s.Data().size(); ++n) {
    TMemoryStream cut(std::vector<uint8_t>(s.Data().begin(), s.Data().begin() + static_cast<std::ptrdiff_t>(n)));
    TConcordancePlotEntry t(nullptr, false, Row(1, 1, 5, {1}));
    EXPECT_FALSE(t.ReadFromStream(cut)) << n;
    EXPECT_EQ(t.data, Row(1, 1, 5, {1})) << n;
  }
}

// A plot list at a stored version, so that its rows read that version's layout.
class TVersionedPlots : public TConcPlotList {
public:
  explicit TVersionedPlots(int32_t v) : TConcPlotList(nullptr) { SetVersionNumber(v); }
};

TEST(TConcordancePlotEntry, OlderLayoutsReadByListVersion) {
  // The hits are written as 20, 5 on purpose; finding 5 first after the read shows that reading
  // sorts them.
  const TGeneralPlotDataList hits = Hits(300, 8, {20, 5});
  struct Case {
    int32_t version;
    bool negativeWords;  // the numbers follow the count
    std::u16string label;
    int32_t file, sw;
    bool overall;
  };
  // The cases stand on both sides of each change of layout. Where the stream has no numbers, file
  // and search word come out as -1; from version 11 a negative word count says that they follow.
  // The old layouts have no overall flag, so in version 14 it is worked out from the label.
  const Case cases[] = {
      {10, false, u"old.txt", -1, -1, false}, {11, true, u"old.txt", 4, 2, false},
      {12, false, u"new.txt", -1, -1, false}, {14, true, Overall(), 0, 0, true},
      {15, false, u"raw.txt", 7, 1, false},   {20, false, u"raw.txt", 7, 1, false},
      {21, false, u"sw.txt", 7, 1, false},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    if (c.version < TConcordancePlotEntry::kRawRecordVersion) {
      s.WriteSingle(0.25f);
      s.WriteInt32(2);
      // The sign is only a marker: -300 still means 300 words, and the reader must turn it back.
      s.WriteInt32(c.negativeWords ? -300 : 300);
      if (c.negativeWords) {
        s.WriteInt32(c.file);
        s.WriteInt32(c.sw);
      }
      if (c.version < TConcordancePlotEntry::kFirstLabelVersion) WriteShortString(s, U8(c.label), 256);
      else WriteAString(s, c.label);
    } else {
      TVersion21PlotEntryRec r;
      r.dispersion_value = 0.25f;
      r.divisions = 8;
      r.hits = 2;
      r.words_in_file = 300;
      r.plot_file_number = c.file;
      r.plot_search_word_number = c.sw;
      TFixedRecord<TVersion21PlotEntryRec::kRawSize> raw;
      r.Encode(raw);
      raw.WriteTo(s);
      WriteAString(s, c.label);
      // Only version 21 has this second label. A reader that expected it in version 20 would take
      // the start of the hit list for a string.
      if (c.version >= 21) WriteAString(s, u"dog");
    }
    hits.SaveToStream(s);
    s.Seek(0);
    TVersionedPlots list(c.version);
    TConcordancePlotEntry e(&list, nullptr);
    ASSERT_TRUE(e.ReadFromStream(s)) << c.version;
    // Ending exactly at the end shows that the layout was chosen rightly, as a wrong choice could
    // still give plausible values but leave or miss bytes.
    EXPECT_EQ(s.Position(), s.Size()) << c.version;
    EXPECT_EQ(e.data.dispersion_value, 0.25f);
    EXPECT_EQ(e.data.hits, 2);
    EXPECT_EQ(e.data.words_in_file, 300) << c.version;
    EXPECT_EQ(e.data.divisions, 8);
    EXPECT_EQ(e.data.plot_file_number, c.file) << c.version;
    EXPECT_EQ(e.data.plot_search_word_number, c.sw) << c.version;
    EXPECT_EQ(e.data.plot_filename, c.label) << c.version;
    EXPECT_EQ(e.data.plot_sw_string, c.version >= 21 ? u"dog" : u"") << c.version;
    EXPECT_EQ(e.data.IsOverallEntry, c.overall) << c.version;
    ASSERT_TRUE(e.data.general_PlotEntryList);
    ASSERT_EQ(e.data.general_PlotEntryList->Count(), 2);
    EXPECT_EQ(e.data.general_PlotEntryList->Item(0)->position, 5u);  // sorted on reading
  }
}

TEST(TConcordancePlotEntry, OldRecordWithTheLowestWordCountIsRefused) {
  TMemoryStream s;
  s.WriteSingle(0);
  s.WriteInt32(0);
  // The negative sign would mark the numbers that follow, but the positive of INT32_MIN does not
  // fit in 32 bits, so the record is refused before it is negated.
  s.WriteInt32(INT32_MIN);
  s.WriteInt32(0);
  s.WriteInt32(0);
  WriteAString(s, u"x");
  TGeneralPlotDataList(0, 8).SaveToStream(s);
  s.Seek(0);
  TVersionedPlots list(13);
  TConcordancePlotEntry e(&list, nullptr);
  EXPECT_FALSE(e.ReadFromStream(s));
}

TEST(TConcordancePlotEntry, ClearEmptiesHitsAndLabelsAndCloneCopiesDeeply) {
  TConcordancePlotEntry e(nullptr, false, Row(1, 0, 100, {1, 2}));
  e.SetCategoryString(u"set");
  // The copy is taken before the original is cleared. If both shared one hit list, Clear would
  // empty the copy too.
  auto copy = e.Clone();
  e.Clear();
  EXPECT_EQ(e.data.words_in_file, 0);
  EXPECT_TRUE(e.data.plot_filename.empty());
  EXPECT_TRUE(e.data.plot_sw_string.empty());
  // Clear leaves an empty list and not a null one, so callers may go on using the pointer.
  ASSERT_TRUE(e.data.general_PlotEntryList);
  EXPECT_EQ(e.data.general_PlotEntryList->Count(), 0);
  auto* c = dynamic_cast<TConcordancePlotEntry*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->data, Row(1, 0, 100, {1, 2}));
  EXPECT_EQ(c->GetCategory(), u"set");
}

// --- The plotting list: clicks, steps, pixels, settings ---

TEST_F(TPlotTest, NearestContextWordLooksWithinAHundredthOfTheText) {
  const TGeneralPlotDataList at100_250 = Hits(250, 8, {100});
  const TGeneralPlotDataList at100_1000 = Hits(1000, 8, {100});
  const TGeneralPlotDataList two = Hits(1000, 8, {95, 105, 300});
  struct Case {
    const TGeneralPlotDataList* list;
    int32_t words, click;
    bool found;
    int32_t hit;
  };
  // The window is words / 100 in whole numbers and its edge is included: 250 gives 2, 1000 gives
  // 10 and 50 gives 0. It follows the words argument, not the list's own scale, which is why a
  // list of 1,000 words appears with 50.
  const Case cases[] = {
      {&at100_250, 250, 97, false, 0},    // 3 words left, window 2
      {&at100_250, 250, 98, true, 0},     // 2 words left
      {&at100_1000, 1000, 97, true, 0},   // window 10
      {&at100_1000, 1000, 111, false, 0},  // 11 words right
      {&two, 1000, 100, true, 0},         // equally near: the first
      {&two, 1000, 104, true, 1},
      {&two, 1000, 299, true, 2},
      {&at100_1000, 50, 100, true, 0},    // window 0: only the word itself
      {&at100_1000, 50, 101, false, 0},
  };
  TConcPlotList plots(&fHolder);
  for (const Case& c : cases) {
    TContextHitnumAndWordnum_rec r;
    // A value no hit has: after a miss the record must be back at its defaults, so 77 may not
    // remain.
    r.hitnum = 77;
    EXPECT_EQ(plots.NearestContextWord(*c.list, c.words, r, 3, 200, c.click), c.found) << c.words << " " << c.click;
    if (c.found) {
      EXPECT_EQ(r.hitnum, c.hit);
      EXPECT_EQ(r.grid_row_number, 3);
      EXPECT_EQ(r.wrdnum, static_cast<int32_t>(c.list->Item(c.hit)->position));
      EXPECT_EQ(r.ctx, c.list->Item(c.hit)->context);
      // A found hit is also remembered in the list, which is where stepping to the next or
      // previous hit starts from.
      EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec, r);
    } else {
      EXPECT_EQ(r, TContextHitnumAndWordnum_rec());
    }
  }
}

// Three rows of 2, 0 and 1 hits, no overall row.
class TSteppingTest : public TPlotTest {
protected:
  void SetUp() override {
    // The base SetUp comes first because it installs the settings store and resets the panic
    // state.
    TPlotTest::SetUp();
    fPlots.Add(std::make_unique<TConcordancePlotEntry>(&fPlots, false, Row(1, 0, 100, {10, 20})));
    fPlots.Add(std::make_unique<TConcordancePlotEntry>(&fPlots, false, Row(2, 0, 100, {})));
    fPlots.Add(std::make_unique<TConcordancePlotEntry>(&fPlots, false, Row(3, 0, 100, {30})));
  }
  // Steps from a grid row and hit; answers the data row and hit reached (−1 when none).
  std::pair<int32_t, int32_t> Step(int32_t gridRow, int32_t hit, int32_t step) {
    // The remembered row is a grid row, one more than the data row, since the grid has a header
    // row.
    fPlots.LastGoodContextHitnumAndWordNumRec.grid_row_number = gridRow;
    fPlots.LastGoodContextHitnumAndWordNumRec.hitnum = hit;
    // A value that is no row, so a call that returned a list without setting the row would be
    // noticed.
    int32_t row = -5;
    const TGeneralPlotDataList* l = fPlots.NextGeneralPlotList(step, row);
    if (l == nullptr) return {-1, -1};
    EXPECT_EQ(l, fPlots.GeneralPlotListOfRow(row));
    EXPECT_EQ(fPlots.LastGoodContextHitnumAndWordNumRec.grid_row_number, row + 1);
    return {row, fPlots.LastGoodContextHitnumAndWordNumRec.hitnum};
  }
  TConcPlotList fPlots{nullptr};
};

TEST_F(TSteppingTest, StepsCrossRowsAndSkipEmptyOnes) {
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(Step(1, 0, +1), P(0, 1));
  EXPECT_EQ(Step(1, 1, +1), P(2, 0));  // past the last hit: hit 0 of the next row with hits
  EXPECT_EQ(Step(3, 0, -1), P(0, 1));  // before hit 0: the last hit of the row before with hits
  EXPECT_EQ(Step(0, 0, +1), P(0, 1));  // a remembered row 0 counts as 1
  EXPECT_EQ(Step(3, 0, +1), P(-1, -1));  // the rows run out
  EXPECT_EQ(Step(1, 0, -1), P(-1, -1));
}

TEST_F(TSteppingTest, AStepPastTheEndKeepsTheRememberedHit) {
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(Step(1, 0, -1), P(-1, -1));
  EXPECT_EQ(fPlots.LastGoodContextHitnumAndWordNumRec.grid_row_number, 1);
  EXPECT_EQ(fPlots.LastGoodContextHitnumAndWordNumRec.hitnum, 0);
  int32_t row = -1;
  // This calls the list directly because Step would overwrite the remembered row and hit, the very
  // state under test.
  ASSERT_NE(fPlots.NextGeneralPlotList(+1, row), nullptr);  // on from hit 0, not back from the end
  EXPECT_EQ(row, 0);
  EXPECT_EQ(fPlots.LastGoodContextHitnumAndWordNumRec.hitnum, 1);
}

TEST_F(TSteppingTest, StepsReachTheLastRowBehindTheOverallRow) {
  fPlots.ComputeOverallEntry();
  ASSERT_TRUE(fPlots.overall_row_wanted);
  // Data rows: 0 overall (3 hits), 1..3 the entries.
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(Step(1, 2, +1), P(1, 0));
  // Grid row 2 is data row 1, the first entry, and hit 1 is its last. Data row 2 has no hits, so
  // the step lands on hit 0 of data row 3. A limit taken from the entry count of 3 without the
  // overall row would stop short of it.
  EXPECT_EQ(Step(2, 1, +1), P(3, 0));
  EXPECT_EQ(fPlots.LastGoodContextHitnumAndWordNumRec.wrdnum, 30);
}

TEST(TCVPlottingList, PixelsBecomeWordsOnTheRowsScale) {
  const TGeneralPlotDataList pooled = Hits(4000, 8, {});
  struct Case {
    bool overall;
    int32_t width, pixel, words, expected;
  };
  // A word is pixel × words / width, rounded to the nearest: 50 × 1000 / 200 = 250. A negative
  // width counts by its size. For the overall row the pooled list's 4,000 words replace the words
  // argument, so the same pixel gives 1,000. A width of 0 must not be divided by.
  const Case cases[] = {
      {false, 200, 50, 1000, 250}, {false, -200, 50, 1000, 250}, {true, 200, 50, 1000, 1000},
      {false, 300, 1, 1000, 3},    // 3.333 rounds to 3
      {false, 300, 2, 1000, 7},    // 6.667 rounds to 7
      {false, 0, 50, 1000, 0},     // a cell of no width
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCVPlottingList::WordNumFromPlotPixelPosition(pooled, c.overall, c.width, c.pixel, c.words), c.expected)
        << c.width << " " << c.pixel;
}

TEST(TCVPlottingList, CellGeometryPlacesMarksAndDivisionLines) {
  const TGeneralPlotDataList l = Hits(1000, 4, {0, 500, 999, 1000});
  const TPlotCellGeometry g = TCVPlottingList::PlotCellGeometry(l, false, 200, 1000);
  // Marks are rounded down, so 999 × 200 / 1000 = 199.8 gives 199. Position 1000 would give 200,
  // one past the last pixel of the cell, and is held at 199.
  EXPECT_EQ(g.marks, (std::vector<int32_t>{0, 100, 199, 199}));
  // Four divisions of 50 pixels need only the three inner lines; the edges of the cell get none.
  EXPECT_EQ(g.divisions, (std::vector<int32_t>{50, 100, 150}));
  EXPECT_TRUE(TCVPlottingList::PlotCellGeometry(l, false, 0, 1000).marks.empty());
  EXPECT_TRUE(TCVPlottingList::PlotCellGeometry(l, false, 200, 0).marks.empty());
}

TEST(TCVPlottingList, PositionsGoIntoAPlotCell) {
  TGrid_data_rec cell;
  TCVPlottingList::PlotPositionsToGridData(cell, Hits(100, 4, {3, 1, 4}));
  EXPECT_EQ(cell.fValueKind, kCellPlotPositions);
  // Positions go over in list order, unsorted, so whoever needs them ascending has to sort the
  // list first.
  EXPECT_EQ(cell.fPositions, (std::vector<int32_t>{3, 1, 4}));
}

TEST_F(TPlotTest, PlotSettingsAreReadOnlyWhenAllSixtyBytesCome) {
  TConcPlotList plots(nullptr);
  TGeneralPlotSettings other = DefaultPlotSettings();
  other.Set(TGeneralPlotSettings::ContextWidth, 33);
  TMemoryStream s;
  s.WriteExact(other.bytes.data(), 59);
  s.Seek(0);
  EXPECT_FALSE(plots.ReadPlotSettings(s));
  EXPECT_EQ(plots.PlotSettings(), DefaultPlotSettings());
  // The missing byte is put at the end of the same stream, so the second read differs from the
  // first in that byte alone.
  s.Seek(59);
  s.WriteUInt8(other.bytes[59]);
  s.Seek(0);
  EXPECT_TRUE(plots.ReadPlotSettings(s));
  EXPECT_EQ(plots.PlotSettings(), other);
  TMemoryStream out;
  EXPECT_TRUE(plots.SavePlotSettings(out));
  EXPECT_EQ(out.Data(), std::vector<uint8_t>(other.bytes.begin(), other.bytes.end()));
}

// --- The concordance plot list ---

TEST_F(TPlotTest, OverallEntryPoolsHitsOnTheLargestTextsScale) {
  TConcPlotList plots(&fHolder);
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1000, {500})));
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(2, 0, 4000, {100, 3000})));
  // A row without words cannot be scaled, so its hit counts towards the 4 hits but adds no
  // position to the pooled list.
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(3, 0, 0, {7})));
  plots.ComputeOverallEntry();
  EXPECT_TRUE(plots.overall_row_wanted);
  EXPECT_EQ(plots.words_in_all_relevant_files, 5000);
  EXPECT_EQ(plots.words_in_largest_file, 4000);
  const TVersion21PlotEntryRec& o = plots.OverallPlotEntry->data;
  EXPECT_TRUE(o.IsOverallEntry);
  // The overall record holds two sizes: 5,000 is the sum of the texts, used as the row's word
  // count, while the pooled list below is scaled to 4,000, the largest text. Mixing them up would
  // misplace the marks.
  EXPECT_EQ(o.words_in_file, 5000);
  EXPECT_EQ(o.hits, 4);
  EXPECT_EQ(o.plot_filename, Overall());
  EXPECT_EQ(o.plot_file_number, -1);
  ASSERT_TRUE(o.general_PlotEntryList);
  EXPECT_EQ(o.general_PlotEntryList->WordsInFile(), 4000);
  // 500 of 1,000 words at 2,000; the row of no words adds nothing.
  ASSERT_EQ(o.general_PlotEntryList->Count(), 3);
  EXPECT_EQ(o.general_PlotEntryList->Item(0)->position, 100u);
  EXPECT_EQ(o.general_PlotEntryList->Item(1)->position, 2000u);
  EXPECT_EQ(o.general_PlotEntryList->Item(2)->position, 3000u);
  EXPECT_FLOAT_EQ(o.dispersion_value, o.general_PlotEntryList->ComputedDispersion());
}

TEST_F(TPlotTest, HugeStoredPositionsDoNotOverflowWhenPooled) {
  TConcPlotList plots(&fHolder);
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1, {4000000000u})));
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(2, 0, 4000, {1})));
  plots.ComputeOverallEntry();
  const TGeneralPlotDataList& pooled = *plots.OverallPlotEntry->data.general_PlotEntryList;
  ASSERT_EQ(pooled.Count(), 2);
  // Scaling gives 4,000,000,000 × 4,000, far beyond 32 bits. The result is held at the largest
  // unsigned value; wrapping round would put the hit somewhere inside the text.
  EXPECT_EQ(pooled.Item(1)->position, UINT32_MAX);
}

TEST_F(TPlotTest, OneTextAndOneSearchWordShowNoOverallRow) {
  TConcPlotList plots(&fHolder);
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1000, {500})));
  plots.ComputeOverallEntry();
  EXPECT_FALSE(plots.overall_row_wanted);
  EXPECT_EQ(plots.OverallCount(), 0);
  // Without an overall row, data row numbers are the entry numbers, so row 0 is the first entry
  // and row 1 is past the end.
  EXPECT_EQ(plots.CPlotDatum(0), &plots.At(0)->data);
  EXPECT_EQ(plots.CPlotDatum(1), nullptr);
  EXPECT_EQ(plots.ConvertedForFrequency(0), 0);
}

// A document with two search words whose plot options can put the file name first.
class TTwoWordDocument : public TConcPlotDocument {
public:
  int32_t SearchWordCount() const override { return 2; }
  std::u16string PlainSearchWord(int32_t i) const override { return i == 0 ? u"cat" : u"dog"; }
  const TConcplotChoices& PlotOptions() const override { return fChoices; }
  // PlotOptions returns a reference to this member, so a test can change the options after the
  // document has been handed to the list.
  TConcplotChoices fChoices;
};

TEST_F(TPlotTest, CaptionsFollowThePlotOptionsAndTheListVersion) {
  TTwoWordDocument doc;
  TConcPlotList plots(&fHolder);
  plots.SetPlotDocument(&doc);
  // The stored word differs from the document's word 1, "dog", so each caption shows where its
  // word came from. Version 22 takes the stored one.
  const TVersion21PlotEntryRec r = Row(1, 1, 10, {}, u"a", u"stored");
  plots.SetVersionNumber(22);
  EXPECT_EQ(plots.FilenameWithSW(r), u"stored a");
  doc.fChoices.by_text = 1;
  EXPECT_EQ(plots.FilenameWithSW(r), u"a stored");
  plots.SetVersionNumber(20);
  EXPECT_EQ(plots.FilenameWithSW(r), u"a dog");  // older lists name the document's search word
  // With the search-word number -1 there is no word to add, and the label stands alone even in an
  // older list.
  EXPECT_EQ(plots.FilenameWithSW(Row(-1, -1, 10, {}, Overall(), u"")), Overall());
}

TEST_F(TPlotTest, CellsCountTheOverallRowFirst) {
  SetDisplayWordsPerMillion(4);
  TConcPlotList plots(&fHolder);
  // The first entry has a rate to show and the second has no words, which tests the cells that
  // would otherwise divide by 0. In the grid they are rows 1 and 2, after the overall row.
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1000, {500, 600}, u"a", u"w")));
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(2, 0, 0, {}, u"b", u"w")));
  plots.ComputeOverallEntry();
  ASSERT_EQ(plots.TotalRowCount(), 3);
  auto cell = [&](int32_t column, int32_t row) {
    TGrid_data_rec c;
    plots.DrawgridDataRec(column, row, c, TConcPlotList::kGridKind);
    return c;
  };
  EXPECT_EQ(cell(1, 0).fText, Overall());
  EXPECT_EQ(cell(1, 1).fText, u"w a");
  EXPECT_EQ(cell(2, 1).fValue, 1000);
  EXPECT_EQ(cell(3, 1).fValue, 2);
  EXPECT_FLOAT_EQ(static_cast<float>(cell(4, 1).fValue), 2000.0f);  // 2 per 1,000 words, per million
  EXPECT_EQ(cell(4, 2).fValueKind, kCellText);                        // no words: no rate
  TNumericalData d;
  plots.NumericalData(4, 2, d);
  EXPECT_EQ(d.fValue, kNoValue);
  // A row without a rate shows an empty value but sorts as -1, below a true rate of 0, so that it
  // has a fixed place in the order.
  EXPECT_EQ(TConcPlotList::SortValue(plots.At(1)->data, TConcPlotList::kSortRate), -1);
  const TGrid_data_rec plot = cell(6, 1);
  EXPECT_EQ(plot.fValueKind, kCellPlotPositions);
  EXPECT_EQ(plot.fPositions, (std::vector<int32_t>{500, 600}));
  EXPECT_EQ(plot.fSecondText, u"w a");
  EXPECT_EQ(plot.fValue, 1000);
  EXPECT_EQ(cell(6, 0).fValue, 1000);  // the overall row's own scale: the largest text
  EXPECT_EQ(cell(1, 3).fText, u"");    // past the rows
  plots.NumericalData(7, 0, d);
  EXPECT_EQ(d.fValue, 1);  // parsed columns of the overall row
  EXPECT_NE(plots.CheckedPPMFormatHeading(4, u"per 1,000"), u"per 1,000");
  SetDisplayWordsPerMillion(0);  // per cent is raised to per thousand
  EXPECT_EQ(TConcPlotList::RateDisplayMode(), 3);
}

TEST_F(TPlotTest, HeaderColumnsChooseTheirSortCodes) {
  TConcPlotList plots(&fHolder);
  struct Case {
    int32_t column, code;
  };
  // Codes do not simply follow the columns: columns 4 and 5 are crossed over, giving 4 and 3.
  const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 3}, {6, 5}};
  for (const Case& c : cases) EXPECT_EQ(plots.HeaderColumnToSortNeeded(0, c.column), c.code) << c.column;
  // The last column has two codes, and the current direction picks one: 5 as the list starts out,
  // 6 once the sort is descending.
  plots.SetSortAscending(0, false);
  EXPECT_EQ(plots.HeaderColumnToSortNeeded(0, 6), 6);
}

TEST_F(TPlotTest, SortCodesOrderTheRows) {
  TConcPlotList plots(&fHolder);
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1000, {900}, u"b")));
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(2, 0, 100, {10, 20, 30}, u"c")));
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(3, 0, 0, {}, u"a")));
  // Code and direction must be set before DoASort, which reads them. The rows have different
  // values under each code used here, so the result does not depend on the order left by the sort
  // before.
  auto order = [&](int32_t code, bool ascending) {
    plots.Set1Sort(0, code);
    plots.SetSortAscending(0, ascending);
    plots.DoASort(-1, 0, plots.Count() - 1);
    std::u16string s;
    for (int32_t i = 0; i < plots.Count(); ++i) s += plots.At(i)->data.plot_filename;
    return s;
  };
  EXPECT_EQ(order(TConcPlotList::kSortCaption, true), u"abc");
  EXPECT_EQ(order(TConcPlotList::kSortWords, true), u"acb");
  EXPECT_EQ(order(TConcPlotList::kSortHits, false), u"cba");
  // The rates are 1 in 1,000 for b and 3 in 100 for c, so c comes last although its text is
  // shorter.
  EXPECT_EQ(order(TConcPlotList::kSortRate, true), u"abc");      // no words sorts by -1
  EXPECT_EQ(order(TConcPlotList::kSortFirstHit, true), u"acb");  // 10 % before 90 %
  // The last hits lie at 900 of 1,000 and 30 of 100, that is 90 % and 30 %. The row without hits
  // comes last when descending.
  EXPECT_EQ(order(TConcPlotList::kSortLastHit, false), u"bca");
  plots.EnsureAlphabeticalAscendingSort();
  EXPECT_EQ(plots.GetSortSystem(0), TConcPlotList::kSortCaption);
  EXPECT_TRUE(plots.GetSortAscending(0));
}

TEST_F(TPlotTest, RemovingARowPoolsTheOverallRowAnew) {
  TConcPlotList plots(&fHolder);
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1000, {500})));
  plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(2, 0, 100, {1, 2})));
  plots.ComputeOverallEntry();
  plots.Remove(1);
  EXPECT_EQ(plots.Count(), 1);
  // The pool had 3 hits before the removal. Only the first entry's hit may be left, and with one
  // row there is nothing for an overall row to sum up.
  EXPECT_EQ(plots.OverallPlotEntry->data.hits, 1);
  EXPECT_FALSE(plots.overall_row_wanted);
}

class TPlotListStreamTest : public TPlotTest {
protected:
  void Fill(TConcPlotList& plots) {
    plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(1, 0, 1000, {500}, u"a")));
    plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, Row(2, 1, 4000, {100, 3000}, u"b")));
    plots.ComputeOverallEntry();
    // A value other than the default, so that the round trip proves the settings were stored and a
    // failed read can be seen to leave the defaults.
    plots.PlotSettings().Set(TGeneralPlotSettings::ContextWidth, 44);
  }
};

TEST_F(TPlotListStreamTest, ListRoundTripsWithItsOverallRowAndSettings) {
  TConcPlotList plots(&fHolder);
  Fill(plots);
  TMemoryStream s;
  ASSERT_TRUE(plots.SaveToStream(s));
  s.Seek(0);
  TConcPlotList back(&fHolder);
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(back.GetVersionNumber(), TConcPlotList::kListVersion);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.At(1)->data, plots.At(1)->data);
  // The overall row is stored with the list, and its record must come back equal, hit list and
  // labels included.
  EXPECT_EQ(back.OverallPlotEntry->data, plots.OverallPlotEntry->data);
  EXPECT_TRUE(back.overall_row_wanted);
  EXPECT_EQ(back.words_in_all_relevant_files, 5000);
  EXPECT_EQ(back.words_in_largest_file, 4000);
  EXPECT_EQ(back.PlotSettings().Get(TGeneralPlotSettings::ContextWidth), 44);
}

TEST_F(TPlotListStreamTest, EveryTruncationReadsFalseAndLeavesTheSettings) {
  TConcPlotList plots(&fHolder);
  Fill(plots);
  TMemoryStream s;
  ASSERT_TRUE(plots.SaveToStream(s));
  for (size_t n = 0; n < s.Data().size(); ++n) {
    TMemoryStream cut(std::vector<uint8_t>(s.Data().begin(), s.Data().begin() + static_cast<std::ptrdiff_t>(n)));
    TConcPlotList back(&fHolder);
    EXPECT_FALSE(back.ReadFromStream(cut)) << n;
    // Cuts near the end fall after the rows, in the overall row or the settings. The rows already
    // read must then be dropped, or a damaged file would look like a complete list.
    EXPECT_EQ(back.Count(), 0) << n;
    EXPECT_EQ(back.TotalRowCount(), 0) << n;
    EXPECT_EQ(back.PlotSettings(), DefaultPlotSettings()) << n;
  }
}

// A row written in the layout of lists of versions 15 to 20: no search-word label.
class TVersion15Entry : public TConcordancePlotEntry {
public:
  using TConcordancePlotEntry::TConcordancePlotEntry;
  // The hits follow straight after the file name; newer rows put the search word between the two.
  // The hit list is used without a check, so data must have one, as records made by Row do.
  bool SaveToStream(TStream& s) override {
    TFixedRecord<TVersion21PlotEntryRec::kRawSize> raw;
    data.Encode(raw);
    return raw.WriteTo(s) && WriteAString(s, data.plot_filename) && data.general_PlotEntryList->SaveToStream(s);
  }
};

TEST_F(TPlotListStreamTest, ListsBeforeTheStoredOverallRowPoolItOnReading) {
  TConcPlotList old(&fHolder, TConcPlotList::kListType, 0, EntryFactoryOf<TVersion15Entry>());
  old.Add(std::make_unique<TVersion15Entry>(&old, false, Row(1, 0, 1000, {500}, u"a")));
  old.Add(std::make_unique<TVersion15Entry>(&old, false, Row(2, 1, 4000, {100, 3000}, u"b")));
  old.SetVersionNumber(15);
  TMemoryStream s;
  // The qualified call skips the TConcPlotList override, which would add the overall row and the
  // settings.
  ASSERT_TRUE(old.TCVPlottingList::SaveToStream(s));  // the list part only, as version 15 wrote it
  s.Seek(0);
  TConcPlotList back(&fHolder);
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(s.Position(), s.Size());
  // Reading keeps the stored version and does not raise it, so captions still treat the rows as
  // having no search word of their own.
  EXPECT_EQ(back.GetVersionNumber(), 15);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.At(1)->data.plot_filename, u"b");
  EXPECT_TRUE(back.At(1)->data.plot_sw_string.empty());
  EXPECT_TRUE(back.overall_row_wanted);
  EXPECT_EQ(back.words_in_largest_file, 4000);
  ASSERT_EQ(back.OverallPlotEntry->data.general_PlotEntryList->Count(), 3);
  // The pool was rebuilt from the rows: 500 of 1,000 words becomes 2,000 on the larger scale and
  // lands between 100 and 3,000.
  EXPECT_EQ(back.OverallPlotEntry->data.general_PlotEntryList->Item(1)->position, 2000u);
}

// --- Computing the plot ---

// A concordance of a few texts and search words.
class TComputeDocument : public TConcPlotDocument {
public:
  explicit TComputeDocument(TCVBaseHolder* holder)
      : fTexts(holder), fLines(holder, EntryFactoryOf<TConcordanceEntry>(), 0, 10, 0) {}
  void AddText(const std::u16string& name, int32_t words) {
    TLinevueFilenameEntryRecPlus r;
    r.full_filename = name;
    r.words_in_source_file = words;
    // The number is taken before the entry is added, so the first text gets 0.
    r.other_data.set_zero_based_filename_num(fTexts.Count());
    fTexts.Add(std::make_unique<TLinevueFilenameEntry>(&fTexts, r));
    fTexts.EnsureOrderTableAllocated();
  }
  // Texts are counted from 1 here and search words from 0, so AddLine(1, 0, …) means the first
  // text and the first word.
  void AddLine(int32_t text, int32_t sw, int32_t wordNum, std::u16string line = u"left WORD right") {
    TLinevueEntryRec r = TLinevueEntryRec::Blank();
    r.base.filename_num_original = text;
    r.base.sw_number = sw;
    r.base.word_num = wordNum;
    r.conc_line = std::move(line);
    // The length is read from the record because the argument has already been moved from. The
    // default line of 15 characters gives 15 / 2 + 1 = 8, a place inside WORD.
    r.base.midpoint = static_cast<int16_t>(r.conc_line.size() / 2 + 1);
    fLines.Add(std::make_unique<TConcordanceEntry>(&fLines, std::move(r)));
  }
  const TLinevueFilenamelist* SourceTexts() const override { return &fTexts; }
  int32_t SearchWordCount() const override { return static_cast<int32_t>(fWords.size()); }
  // There is no range check, so the caller has to stay below SearchWordCount; a line naming a word
  // beyond it must be dropped before its word is looked up.
  std::u16string PlainSearchWord(int32_t i) const override { return fWords[static_cast<size_t>(i)]; }
  const TConcplotChoices& PlotOptions() const override { return fChoices; }
  TGeneralPlotSettings PlotSettings() const override { return fSettings; }
  const TCVBaseDataClass* Lines() const override { return &fLines; }
  void SetPlotComputed(bool computed) override { fComputed = computed; }

  TLinevueFilenamelist fTexts;
  TCVBaseDataClass fLines;
  std::vector<std::u16string> fWords;
  TConcplotChoices fChoices;
  TGeneralPlotSettings fSettings = DefaultPlotSettings();
  bool fComputed = false;
};

class TComputePlotTest : public TPlotTest {
protected:
  // The holder is a member of the base fixture and so is constructed before these members and
  // destroyed after them.
  TComputeDocument fDoc{&fHolder};
  TConcPlotList fPlots{&fHolder};
};

TEST_F(TComputePlotTest, OneTextAndOneSearchWordGiveOneRow) {
  fDoc.AddText(u"/c/one.txt", 1000);
  fDoc.fWords = {u"cat"};
  fDoc.AddLine(1, 0, 700);
  fDoc.AddLine(1, 0, 100);
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  EXPECT_TRUE(fDoc.fComputed);
  ASSERT_EQ(fPlots.Count(), 1);
  EXPECT_FALSE(fPlots.overall_row_wanted);
  const TVersion21PlotEntryRec& r = fPlots.At(0)->data;
  // The row label is the bare file name, without folder or extension.
  EXPECT_EQ(r.plot_filename, u"one");
  EXPECT_EQ(r.plot_sw_string, u"cat");
  EXPECT_EQ(r.plot_file_number, 1);
  EXPECT_EQ(r.plot_search_word_number, 0);
  EXPECT_EQ(r.hits, 2);
  EXPECT_EQ(r.words_in_file, 1000);
  EXPECT_EQ(r.divisions, GetRulerPlotWordCloudFeatures().Get(TRulerPlotWordCloudFeatures::Divisions));
  ASSERT_EQ(r.general_PlotEntryList->Count(), 2);
  // The line at 700 was added first; the computed row has its hits sorted by position.
  EXPECT_EQ(r.general_PlotEntryList->Item(0)->position, 100u);
  EXPECT_EQ(r.general_PlotEntryList->Item(0)->context, u"left WORD right");
  EXPECT_FLOAT_EQ(r.dispersion_value, r.general_PlotEntryList->ComputedDispersion());
  // The overall entry is filled even though its row is not shown. With a single search word its
  // caption names that word.
  EXPECT_EQ(fPlots.OverallPlotEntry->data.plot_filename, u"cat (" + Overall() + u")");
  EXPECT_GE(fPlots.GetVersionNumber(), 21);
}

TEST_F(TComputePlotTest, TwoTextsPoolOnTheLargerScaleAndTextsOfNoWordsAreLeftOut) {
  fDoc.AddText(u"/c/small.txt", 1000);
  fDoc.AddText(u"/c/large.txt", 4000);
  fDoc.AddText(u"/c/empty.txt", 0);
  fDoc.fWords = {u"cat", u"dog"};
  fDoc.AddLine(1, 0, 500);
  fDoc.AddLine(2, 1, 10);
  fDoc.AddLine(3, 0, 5);
  fDoc.AddLine(9, 0, 5);  // a text outside the list
  fDoc.AddLine(1, 5, 5);  // a search word outside the list
  fDoc.AddLine(1, 1, 300);
  fDoc.fLines.SetDeleted(5, true);
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  EXPECT_TRUE(fPlots.overall_row_wanted);
  // Of six lines two are left: the others belong to a text of no words, an unknown text, an
  // unknown search word or a deleted line. Combinations without hits get no row.
  ASSERT_EQ(fPlots.Count(), 2);
  // Row a + b × F: (small, cat) is row 0, (large, dog) row 4.
  EXPECT_EQ(fPlots.At(0)->data.plot_filename, u"small");
  EXPECT_EQ(fPlots.At(1)->data.plot_filename, u"large");
  EXPECT_EQ(fPlots.At(1)->data.plot_sw_string, u"dog");
  const TVersion21PlotEntryRec& o = fPlots.OverallPlotEntry->data;
  EXPECT_EQ(o.words_in_file, 5000);
  EXPECT_EQ(o.general_PlotEntryList->WordsInFile(), 4000);
  EXPECT_EQ(o.plot_filename, Overall());
  ASSERT_EQ(o.general_PlotEntryList->Count(), 2);
  EXPECT_EQ(o.general_PlotEntryList->Item(0)->position, 10u);
  EXPECT_EQ(o.general_PlotEntryList->Item(1)->position, 2000u);
}

TEST_F(TComputePlotTest, RowsByTextOrderTextFirst) {
  fDoc.AddText(u"/c/a.txt", 100);
  fDoc.AddText(u"/c/b.txt", 100);
  fDoc.fWords = {u"cat", u"dog"};
  fDoc.AddLine(2, 0, 1);  // row b + a × S = 2 by text, a + b × F = 1 otherwise
  fDoc.AddLine(1, 1, 1);  // row 1 by text, 2 otherwise
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  EXPECT_EQ(fPlots.At(0)->data.plot_filename, u"b");
  // The same list is computed again without clearing it. The new first row shows that ComputePlot
  // replaces the old rows.
  fDoc.fChoices.by_text = 1;
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  EXPECT_EQ(fPlots.At(0)->data.plot_filename, u"a");
}

TEST_F(TComputePlotTest, ChosenGroupsShareARowOnTheLargestTextsScale) {
  fDoc.AddText(u"/c/alpha.txt", 1000);
  fDoc.AddText(u"/c/beta.txt", 2000);
  fDoc.AddText(u"/c/gamma.txt", 500);
  fDoc.fWords = {u"cat", u"dog"};
  // Group members are zero-based, unlike the text numbers in AddLine: 0 and 1 are alpha and beta,
  // which the lines call 1 and 2.
  fDoc.fChoices.text_groups = {{0, 1}};
  fDoc.fChoices.sw_groups = {{0, 1}};
  fDoc.AddLine(1, 0, 500);
  fDoc.AddLine(2, 1, 100);
  fDoc.AddLine(3, 0, 100);  // in no group
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, true));
  ASSERT_EQ(fPlots.Count(), 1);
  const TVersion21PlotEntryRec& r = fPlots.At(0)->data;
  // A row that stands for a group has no single text or word, and -2 says so; -1 is already used
  // by the overall row.
  EXPECT_EQ(r.plot_file_number, -2);
  EXPECT_EQ(r.plot_search_word_number, -2);
  // The scale is the group's largest text, not the sum of 3,000, so positions of both texts can
  // share one axis.
  EXPECT_EQ(r.words_in_file, 2000);
  EXPECT_EQ(r.plot_filename, u"alpha ,beta");
  EXPECT_EQ(r.plot_sw_string, u"cat ,dog");
  EXPECT_EQ(r.hits, 2);
  ASSERT_EQ(r.general_PlotEntryList->Count(), 2);
  EXPECT_EQ(r.general_PlotEntryList->Item(0)->position, 100u);
  EXPECT_EQ(r.general_PlotEntryList->Item(1)->position, 1000u);  // 500 of 1,000 on 2,000
}

TEST_F(TComputePlotTest, LongSetLabelsBecomeTheGroupsNumbers) {
  for (int32_t i = 0; i < 5; ++i) fDoc.AddText(u"/c/longish-name-" + U16(std::to_string(i)) + u".txt", 100);
  fDoc.fWords = {u"cat"};
  fDoc.fChoices.text_groups = {{0, 1, 2, 4}};
  fDoc.fChoices.sw_groups = {{0}};
  for (int32_t t : {1, 2, 3, 5}) fDoc.AddLine(t, 0, 1);
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, true));
  ASSERT_EQ(fPlots.Count(), 1);
  // Joined, the four names would make a label of over 60 characters, so the text numbers take
  // their place. They are counted from 1 with runs shortened: members 0, 1, 2 and 4 become 1-3,5.
  EXPECT_EQ(fPlots.At(0)->data.plot_filename, U16(FormatResource(R::CVTextsNString, "1-3,5")));
}

TEST_F(TComputePlotTest, ContextsAreKeptOnlyUpToTheLineLimit) {
  fDoc.AddText(u"/c/one.txt", 100);
  fDoc.fWords = {u"cat"};
  fDoc.AddLine(1, 0, 1, u"abcdefghij");
  fDoc.fSettings.Set(TGeneralPlotSettings::ContextWidth, 4);
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  EXPECT_EQ(fPlots.At(0)->data.general_PlotEntryList->Item(0)->context,
            dynamic_cast<const TConcordanceEntry*>(fDoc.fLines.Get(0))->ConcordanceCharactersAroundMidpoint(4));
  EXPECT_EQ(fPlots.At(0)->data.general_PlotEntryList->Item(0)->context.size(), 4u);
  // A limit of 0 lines drops the contexts only: the hit itself must remain, or the plot would lose
  // its mark.
  fDoc.fSettings.Set(TGeneralPlotSettings::MaxContextLines, 0);
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  EXPECT_TRUE(fPlots.At(0)->data.general_PlotEntryList->Item(0)->context.empty());
}

TEST_F(TComputePlotTest, NoTextsOrNoLinesGiveFalseAndNoSearchWordsThrow) {
  EXPECT_FALSE(ComputePlot(fDoc, fPlots, false));
  fDoc.AddText(u"/c/one.txt", 100);
  EXPECT_FALSE(ComputePlot(fDoc, fPlots, false));
  // With texts and lines present, the lack of search words is no longer an ordinary empty result
  // and ends in an exception. The plot must still not be marked as computed.
  fDoc.AddLine(1, 0, 1);
  EXPECT_THROW(ComputePlot(fDoc, fPlots, false), std::runtime_error);
  EXPECT_FALSE(fDoc.fComputed);
}

TEST_F(TComputePlotTest, AStoppedComputationIsNoPlot) {
  fDoc.AddText(u"/c/one.txt", 100);
  fDoc.fWords = {u"cat"};
  fDoc.AddLine(1, 0, 1);
  // The stop comes from the hook while the computation runs, not before it starts. Rows made so
  // far are discarded, so a partial plot cannot pass for a finished one.
  SetYieldHook([] { SetPanicState(kStopNow); });
  EXPECT_FALSE(ComputePlot(fDoc, fPlots, false));
  EXPECT_EQ(fPlots.Count(), 0);
  EXPECT_FALSE(fDoc.fComputed);
}

TEST_F(TComputePlotTest, RowsHaveAtLeastTwoDivisions) {
  fDoc.AddText(u"/c/one.txt", 100);
  fDoc.fWords = {u"cat"};
  fDoc.AddLine(1, 0, 1);
  for (int32_t divisions : {0, 1, 2, 12}) {
    // The current features are read, changed in one place and set again, which leaves the other
    // features as they were.
    TRulerPlotWordCloudFeatures f = GetRulerPlotWordCloudFeatures();
    f.Set(TRulerPlotWordCloudFeatures::Divisions, divisions);
    SetRulerPlotWordCloudFeatures(f);
    ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
    // Settings of 0 and 1 are raised to 2, while 2 and 12 stay. Record, hit list and overall entry
    // must agree, since a stored list with fewer than 2 divisions would be refused on reading.
    EXPECT_EQ(fPlots.At(0)->data.divisions, std::max(divisions, 2));
    EXPECT_EQ(fPlots.At(0)->data.general_PlotEntryList->Divisions(), std::max(divisions, 2));
    EXPECT_EQ(fPlots.OverallPlotEntry->data.divisions, std::max(divisions, 2));
  }
}

TEST_F(TComputePlotTest, AFailedComputationLeavesNoOldOverallRow) {
  fDoc.AddText(u"/c/a.txt", 100);
  fDoc.AddText(u"/c/b.txt", 100);
  fDoc.fWords = {u"cat"};
  fDoc.AddLine(1, 0, 1);
  fDoc.AddLine(2, 0, 1);
  ASSERT_TRUE(ComputePlot(fDoc, fPlots, false));
  ASSERT_EQ(fPlots.TotalRowCount(), 3);
  // Texts and search words stay, so the second run fails only for lack of lines, with the list
  // still full from the first.
  fDoc.fLines.Clear();
  EXPECT_FALSE(ComputePlot(fDoc, fPlots, false));
  // Clearing the entries alone would leave 1 here: the overall row has to go too, or the grid
  // would show totals for rows that no longer exist.
  EXPECT_EQ(fPlots.TotalRowCount(), 0);
  EXPECT_EQ(fPlots.OverallPlotEntry->data.general_PlotEntryList->Count(), 0);
}

TEST_F(TComputePlotTest, UncountedTextsHaveNoWords) {
  fDoc.AddText(u"/c/one.txt", -1);
  fDoc.fWords = {u"cat"};
  fDoc.AddLine(1, 0, 1);
  EXPECT_FALSE(ComputePlot(fDoc, fPlots, false));
  // The count of -1 is taken as no words and not added, which would make the sum -1. The only text
  // is then left out, so there is no row and the computation answers false.
  EXPECT_EQ(fPlots.words_in_all_relevant_files, 0);
}

}  // namespace
}  // namespace corvane
