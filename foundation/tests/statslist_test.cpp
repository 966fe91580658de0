/*
 * Tests a list of statistics about texts: its record layout, grid cells, sorting, merging, and its
 * stream and file forms. Small builders make records with known contents, and TripletOf works out
 * count, mean and deviation from raw numbers, so that pooled results are compared with values got
 * another way. The fixture keeps settings in memory and records messages. Adding a text splits its
 * name into an entry of the folder table and a short name, which later checks join again. For the
 * reading tests saved bytes are cut, patched or written by hand, and damaged ones must be refused.
 */
#include "foundation/statslist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/cv_file_details.h"
#include "foundation/cvbaseholder.h"
#include "foundation/storedlistinfoholder.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/tests/scratchfolder.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

using Rec = TOne_text_stats_rec;

// The count, mean and sample deviation of raw values, worked out directly.
TStatsTriplet TripletOf(const std::vector<double>& v) {
  TStatsTriplet t;
  t.count = static_cast<int32_t>(v.size());
  // With no values the mean would divide by 0, so the triplet goes back with its count of 0.
  if (v.empty()) return t;
  const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  t.mean = static_cast<float>(mean);
  // The squares are divided by the count less 1, so a single value has no deviation and gets 0.
  // For 3 and 5 the mean is 4 and the squares add up to 2, over 1, which gives 1.414.
  t.std_dev = v.size() > 1 ? static_cast<float>(std::sqrt(ss / static_cast<double>(v.size() - 1))) : 0.0f;
  return t;
}

// Puts raw values of several texts into one row, so that TripletOf gives the triplet a correct
// pooling must reach.
std::vector<double> Joined(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

void ExpectTripletNear(const TStatsTriplet& actual, const TStatsTriplet& expected, const char* what) {
  EXPECT_EQ(actual.count, expected.count) << what;
  // Pooling from means and deviations in single precision rounds differently from the direct sum,
  // hence a tolerance here and an exact comparison for the count.
  EXPECT_NEAR(actual.mean, expected.mean, 1e-4) << what;
  EXPECT_NEAR(actual.std_dev, expected.std_dev, 1e-4) << what;
}

// A text with every field set, different for each seed.
Rec FullText(const std::u16string& name, int32_t seed) {
  Rec r;
  r.filename = name;
  // The fractions used here are halves and quarters, which a single holds exactly, so the fields
  // can be compared for equality after a round trip.
  r.tokens_used = {100 + seed, 1.5f + seed, 0.25f + seed};
  r.sentences = {10 + seed, 12.5f, 3.25f};
  r.paragraphs = {4 + seed, 30.5f, 7.75f};
  r.headings = {2 + seed, 5.0f, 1.5f};
  r.sections = {1 + seed, 120.0f, 0.0f};
  r.tokens = 150 + seed;
  r.stoplist_tokens_removed = 3 + seed;
  r.stoplist_types_removed = 2 + seed;
  r.numbers_removed = 7 + seed;
  r.types = 60 + seed;
  r.sttr_basis = 1000;
  r.sum_of_running_words_used = 140 + seed;
  r.textual_date = 2451545.25 + seed;
  r.file_found = 1;
  r.text_size = 4096u + static_cast<uint32_t>(seed);
  r.sttr = {3 + seed, 410.5f, 12.25f};
  // Length i gets 3 × i + seed words, so an index off by one shows up: with seed 1, 50 letters
  // give 151 words.
  for (size_t i = 0; i < r.word_lengths.size(); ++i) r.word_lengths[i] = static_cast<int32_t>(i) * 3 + seed;
  r.centrality = {11.5f + seed, 2.25f};
  return r;
}

// A text of given tokens, types and sentences.
Rec Text(const std::u16string& name, int32_t tokens, const std::vector<double>& sentenceLengths) {
  Rec r;
  r.filename = name;
  r.tokens = tokens;
  // The counts below are derived from the tokens, so the totals of a merged list can be worked out
  // from one number: 100 tokens give 50 types, 600 bytes and 10 numbers removed.
  r.tokens_used = {tokens, 0, 0};
  r.types = tokens / 2;
  r.text_size = static_cast<uint32_t>(tokens * 6);
  r.numbers_removed = tokens / 10;
  r.sum_of_running_words_used = tokens;
  r.sentences = TripletOf(sentenceLengths);
  r.sttr_basis = 1000;
  r.textual_date = 2451545.0;
  // All words have 3 letters, so this one slot must equal the tokens in any correct total.
  r.word_lengths[3] = tokens;
  return r;
}

std::vector<uint8_t> Saved(TCVStatsList& list) {
  TMemoryStream m;
  EXPECT_TRUE(list.SaveToStream(m));
  return m.Data();
}

class StatsListTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The store comes before the sharing and the tool, so that settings made by a test land in
    // memory.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    // The former sink is kept, because the recording one dies with the fixture and must be taken
    // out again in TearDown.
    fOldSink = SetMessageSink(&fSink);
  }
  void TearDown() override {
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  TCVStatsList MakeList() { return TCVStatsList(&fHolder, CurrentSignature(kToolKeyWords)); }

  TCVBaseHolder fHolder;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
};

// --- The record ---

TEST(TOne_text_stats_rec, FieldsSitAtTheirOffsets) {
  Rec r = FullText(u"x", 1);
  // FullText leaves the folder index and the sentinel alone, so they are set here to give their
  // offsets something to show.
  r.folder_index = 5;
  r.sentinel = Rec::sentinel_const;
  const Rec::TRaw raw = r.ToRaw();
  const TRecordView v = raw.View();
  EXPECT_EQ(v.Int32(0), 101);
  EXPECT_EQ(v.Single(4), 2.5f);
  // A triplet takes 12 bytes, for count, mean and deviation, so the counts of sentences,
  // paragraphs, headings and sections lie at 12, 24, 36 and 48.
  EXPECT_EQ(v.Int32(12), 11);
  EXPECT_EQ(v.Single(16), 12.5f);
  EXPECT_EQ(v.Single(20), 3.25f);
  EXPECT_EQ(v.Int32(24), 5);
  EXPECT_EQ(v.Int32(36), 3);
  EXPECT_EQ(v.Int32(48), 2);
  EXPECT_EQ(v.Int32(60), 151);
  EXPECT_EQ(v.Int32(64), 4);
  EXPECT_EQ(v.Int32(68), 3);
  EXPECT_EQ(v.Int32(72), 8);
  EXPECT_EQ(v.Int32(76), 61);
  EXPECT_EQ(v.Int32(80), 1000);
  EXPECT_EQ(v.Int32(84), 141);
  EXPECT_EQ(v.Double(88), 2451546.25);
  EXPECT_EQ(v.Byte(96), 1);
  // The single byte at 96 is followed by three filler bytes, which bring this 4-byte field to 100.
  EXPECT_EQ(v.UInt32(100), 4097u);
  EXPECT_EQ(v.Int32(104), 4);
  EXPECT_EQ(v.Single(108), 410.5f);
  EXPECT_EQ(v.Single(112), 12.25f);
  EXPECT_EQ(v.Int32(116), 1);             // words of 0 letters
  // The 51 slots for 0 to 50 letters take 204 bytes, from 116 up to 319.
  EXPECT_EQ(v.Int32(116 + 50 * 4), 151);  // of 50 letters
  EXPECT_EQ(v.Int32(324), 5);
  EXPECT_EQ(v.Single(328), 12.5f);
  EXPECT_EQ(v.Single(332), 2.25f);
  EXPECT_EQ(v.Int32(336), Rec::sentinel_const);
  // Filler bytes must be written as zeros, or equal records could give different bytes in a file.
  for (size_t at : {97, 98, 99, 320, 321, 322, 323}) EXPECT_EQ(v.Byte(at), 0) << at;
  for (size_t at = 340; at < 360; ++at) EXPECT_EQ(v.Byte(at), 0) << at;
  // The name is not part of the fixed record: it is stored apart from it, so it comes back empty
  // here.
  EXPECT_EQ(Rec::FromRaw(raw), [&] { Rec e = r; e.filename.clear(); return e; }());
}

TEST(TOne_text_stats_rec, OldRecordIsTheNewOneWithoutItsLaterFields) {
  // The old record ends with the folder index at 324 and so takes 328 bytes. The centrality at 328
  // and the sentinel at 336 do not exist in it.
  Rec::TOldRaw old;
  TRecordView v = old.View();
  v.SetInt32(Rec::kTokensAt, 1234);
  v.SetInt32(Rec::kTypesAt, 321);
  v.SetInt32(Rec::kSentencesAt, 7);
  v.SetSingle(Rec::kSentenceMeanAt, 12.5f);
  v.SetInt32(Rec::kSTTRBasisAt, 800);
  v.SetDouble(Rec::kTextualDateAt, 2450000.5);
  v.SetUInt32(Rec::kTextSizeAt, 9999);
  v.SetInt32(Rec::kWordLengthsAt + 3 * 4, 44);
  v.SetInt32(Rec::kFolderIndexAt, 2);
  const Rec r = OneTextStatsRecFromOld(old);
  EXPECT_EQ(r.tokens, 1234);
  EXPECT_EQ(r.types, 321);
  EXPECT_EQ(r.sentences, (TStatsTriplet{7, 12.5f, 0}));
  EXPECT_EQ(r.sttr_basis, 800);
  EXPECT_EQ(r.textual_date, 2450000.5);
  EXPECT_EQ(r.text_size, 9999u);
  EXPECT_EQ(r.word_lengths[3], 44);
  EXPECT_EQ(r.folder_index, 2);
  // The conversion fills in what the old record lacks: an empty score, and the sentinel that a
  // current record carries.
  EXPECT_EQ(r.centrality, TCentralityScore());
  EXPECT_EQ(r.sentinel, Rec::sentinel_const);
}

TEST(FinaliseTextStatsSDs, SumsOfSquaresBecomeDeviations) {
  struct Case {
    int32_t count;
    float sum;
    float expected;
  };
  // The deviation is the root of the sum over the count less 1: 8 over 2 is 4, and its root is 2.
  // Counts of 0 and 1 leave nothing to divide by and a negative sum has no root, so those cases
  // give 0.
  const Case cases[] = {{0, 5, 0}, {1, 5, 0}, {2, 8, std::sqrt(8.0f)}, {3, 8, 2}, {5, 10, std::sqrt(2.5f)}, {4, -1, 0}};
  for (const Case& c : cases) {
    Rec r;
    r.sentences = {c.count, 4, c.sum};
    r.paragraphs = {c.count, 4, c.sum};
    r.headings = {c.count, 4, c.sum};
    r.sections = {c.count, 4, c.sum};
    r.sttr = {c.count, 4, c.sum};
    r.tokens_used = {c.count, 4, c.sum};
    FinaliseTextStatsSDs(r);
    for (const TStatsTriplet* t : {&r.sentences, &r.paragraphs, &r.headings, &r.sections, &r.sttr}) {
      EXPECT_NEAR(t->std_dev, c.expected, 1e-6) << c.count << " " << c.sum;
      EXPECT_EQ(t->mean, 4);
    }
    EXPECT_EQ(r.tokens_used.std_dev, c.sum);  // not a sum of squares
  }
}

TEST(TCVStatsList, MeanAndSDWordLengthOverOneToFiftyLetters) {
  struct Case {
    std::vector<std::pair<size_t, int32_t>> lengths;  // letters, words
    float mean, sd;
  };
  // 2 words of 1 and 2 of 3 letters: mean 2, squares 1+1+1+1 = 4 over 3.
  // 1 word of 2, 1 of 4, 2 of 6: mean 18/4 = 4.5; squares 6.25 + 0.25 + 2 × 2.25 = 11 over 3.
  const Case cases[] = {
      {{{1, 2}, {3, 2}}, 2.0f, std::sqrt(4.0f / 3)},
      {{{2, 1}, {4, 1}, {6, 2}}, 4.5f, std::sqrt(11.0f / 3)},
      {{{0, 100}}, 0, 0},            // words of no letters do not count
      {{{7, 1}}, 7, 0},              // one word: no deviation
      {{{5, 3}}, 5, 0},              // all alike: no deviation
      {{{0, 9}, {50, 2}}, 50, 0},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    Rec r;
    for (auto [letters, words] : c.lengths) r.word_lengths[letters] = words;
    // Starting at -1 shows that both results are written even when there are no words to count.
    float m = -1, sd = -1;
    TCVStatsList::MeanAndSDWordLength(r, m, sd);
    EXPECT_NEAR(m, c.mean, 1e-5);
    EXPECT_NEAR(sd, c.sd, 1e-5);
  }
}

TEST(StatsFilename, SplitsAtTheLastDelimiterAndJoinsBack) {
  struct Case {
    std::u16string full, folder, name;
  };
  // A file in the root keeps "/" as its folder, because an empty folder means a name without one.
  // Joining must then add no second delimiter, or "/c.txt" would come back as "//c.txt".
  const Case cases[] = {{u"/a/b/c.txt", u"/a/b", u"c.txt"},
                        {u"c.txt", u"", u"c.txt"},
                        {u"/c.txt", u"/", u"c.txt"},
                        {u"rel/c.txt", u"rel", u"c.txt"}};
  for (const Case& c : cases) {
    std::u16string folder, name;
    SplitStatsFilename(c.full, folder, name);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(JoinedStatsFilename(folder, name), c.full);
  }
}

// --- Rows, folders and cells ---

TEST_F(StatsListTest, OneTextShowsNoOverallRowTwoTextsShowItFirst) {
  TCVStatsList list = MakeList();
  // A single text is its own total, so no overall row is shown and row 0 is the text.
  list.AddEntry(Text(u"/corpus/a.txt", 100, {5}));
  EXPECT_EQ(list.OverallCount(), 0);
  EXPECT_EQ(list.TotalRowCount(), 1);
  TGrid_data_rec cell;
  list.DrawgridDataRec(1, 0, cell, list.GridKind());
  EXPECT_EQ(cell.fText, u"/corpus/a.txt");
  EXPECT_EQ(list.NumericalValue(3, 0), 100);

  list.AddEntry(Text(u"/corpus/b.txt", 200, {5}));
  // The overall record is filled by hand, so the 300 read below comes from that record and not
  // from a sum made while drawing.
  list.Overall_stats.tokens = 300;
  EXPECT_EQ(list.OverallCount(), 1);
  EXPECT_EQ(list.TotalRowCount(), 3);
  list.DrawgridDataRec(1, 0, cell, list.GridKind());
  EXPECT_EQ(cell.fText, U16(Res(R::CVOverall)));
  EXPECT_EQ(list.NumericalValue(3, 0), 300);
  // With the overall row at 0, text i is found in row i + 1.
  list.DrawgridDataRec(1, 1, cell, list.GridKind());
  EXPECT_EQ(cell.fText, u"/corpus/a.txt");
  list.DrawgridDataRec(1, 2, cell, list.GridKind());
  EXPECT_EQ(cell.fText, u"/corpus/b.txt");
  EXPECT_EQ(list.NumericalValue(3, 2), 200);
  // The number column: nothing for the overall row, the text's number for the others.
  list.DrawgridDataRec(0, 0, cell, list.GridKind());
  EXPECT_EQ(cell.fText, u"");
  list.DrawgridDataRec(0, 2, cell, list.GridKind());
  EXPECT_EQ(cell.fText, u"2");
  // Past the rows: an empty cell.
  list.DrawgridDataRec(3, 3, cell, list.GridKind());
  // Row 3 lies past the overall row and the two texts. It still counts as filled, with an empty
  // text, so a grid can ask for it without a check.
  EXPECT_TRUE(cell.fFilled);
  EXPECT_EQ(cell.fValueKind, kCellText);
}

TEST_F(StatsListTest, NumericalDataGivesEachColumnItsField) {
  TCVStatsList list = MakeList();
  Rec r = FullText(u"/c/t.txt", 0);
  // 200 tokens used and 50 types make the ratio easy to follow: 25 per cent in mode 2 and 250,000
  // per million in mode 4.
  r.tokens_used.count = 200;
  r.types = 50;
  r.sttr = {3, 400, 50};
  r.sttr_basis = 1000;
  r.word_lengths = {};
  r.word_lengths[2] = 2;
  r.word_lengths[4] = 2;  // mean 3, deviation √(4/3)
  list.AddEntry(r);
  SetDisplayWordsPerMillion(2);
  struct Case {
    int32_t column;
    float value;
  };
  // The columns 28 to 77 hold the words of 1 to 50 letters, so n letters are in column 27 + n: 2
  // letters in 29 and 4 in 31. The name column and numbers outside 0 to 77 give kNoValue.
  const Case cases[] = {
      {0, 1},       {1, kNoValue}, {2, 4096},  {3, 150},  {4, 200},  {5, 140},  {6, 50},
      {7, 25},      // 50 types of 200 tokens, per cent
      {8, 40},      // 400 of 1000, per cent
      {9, 5},       // 50 × 100 / 1000
      {10, 1000},   {11, 3},       {12, std::sqrt(4.0f / 3)},
      {13, 10},     {14, 12.5f},   {15, 3.25f}, {16, 4},   {17, 30.5f}, {18, 7.75f},
      {19, 2},      {20, 5},       {21, 1.5f},  {22, 1},   {23, 120},   {24, 0},
      {25, 7},      {26, 3},       {27, 2},     {28, 0},   {29, 2},     {31, 2},   {77, 0},
      {78, kNoValue}, {-1, kNoValue},
  };
  for (const Case& c : cases) EXPECT_NEAR(list.NumericalValue(c.column, 0), c.value, 1e-5) << c.column;

  TNumericalData d;
  list.NumericalData(7, 0, d);
  EXPECT_TRUE(d.fHasDecimals);
  EXPECT_EQ(d.fLabel, U16(Res(R::CVTokens)));
  EXPECT_EQ(d.fDisplayMode, 2);
  // The two numbers behind the ratio come along, 50 of 200, so a caller can scale them again
  // without knowing the record.
  EXPECT_EQ(d.fRaw, 50);
  EXPECT_EQ(d.fTotal, 200);
  SetDisplayWordsPerMillion(4);
  // Mode 4 changes the scale of both ratios. The tolerance is wider than before, since a single
  // has fewer decimals left at this size.
  EXPECT_NEAR(list.NumericalValue(7, 0), 250000, 1e-1);
  EXPECT_NEAR(list.NumericalValue(8, 0), 400000, 1e-1);
  list.NumericalData(3, 0, d);
  EXPECT_FALSE(d.fHasDecimals);
}

TEST_F(StatsListTest, NoTokensUsedOrNoBasisGiveNoRatio) {
  struct Case {
    int32_t tokensUsed, basis;
    bool ttr, sttr;
  };
  // The plain ratio needs tokens used and the standardised one a basis above 0. Each goes missing
  // on its own, so one bad number does not hide the other column.
  const Case cases[] = {{0, 1000, false, true}, {100, 0, true, false}, {100, -5, true, false}, {0, 0, false, false}};
  for (const Case& c : cases) {
    TCVStatsList list = MakeList();
    Rec r = Text(u"a.txt", 10, {});
    r.tokens_used.count = c.tokensUsed;
    r.sttr = {2, 30, 3};
    list.AddEntry(r);
    // The basis is set on the stored entry, so whatever adding a text does to a basis plays no
    // part in the result.
    list.Entry(0)->fdata.sttr_basis = c.basis;
    EXPECT_EQ(list.NumericalValue(7, 0) != kNoValue, c.ttr);
    EXPECT_EQ(list.NumericalValue(8, 0) != kNoValue, c.sttr);
    EXPECT_EQ(list.NumericalValue(9, 0) != kNoValue, c.sttr);
    TGrid_data_rec cell;
    list.DrawgridDataRec(7, 0, cell, list.GridKind());
    // A missing ratio is drawn as a text cell and not as the number 0, which would look like a
    // real result.
    EXPECT_EQ(cell.fValueKind, c.ttr ? kCellNumber : kCellText);
    // The text is empty in both cases: a number cell carries its number in fValue.
    EXPECT_EQ(cell.fText, u"");
  }
}

TEST_F(StatsListTest, CellsShowNumbersWholeOrWithDecimals) {
  TCVStatsList list = MakeList();
  list.AddEntry(FullText(u"/c/t.txt", 0));
  TGrid_data_rec cell;
  list.DrawgridDataRec(3, 0, cell, list.GridKind());
  EXPECT_EQ(cell.fValueKind, kCellNumber);
  EXPECT_EQ(cell.fValue, 150);
  // Format 0 is for whole numbers; the mean sentence length below gets 1, for decimals.
  EXPECT_EQ(cell.fNumberFormat, 0);
  list.DrawgridDataRec(14, 0, cell, list.GridKind());
  EXPECT_EQ(cell.fValue, 12.5);
  EXPECT_EQ(cell.fNumberFormat, 1);
  EXPECT_EQ(list.Entry(0)->GetAWordAsString(0, 1), u"/c/t.txt");
}

TEST_F(StatsListTest, FileListGridShowsNamesWithTheirStatus) {
  TScratchFolder dir;
  // Only this file is made, so the other name has nothing on the disk behind it.
  TScratchFolder::Write(dir / "here.txt", "x");
  TCVStatsList list = MakeList();
  list.AddEntry(Text(U16(dir / "here.txt"), 1, {}));
  list.AddEntry(Text(U16(dir / "gone.txt"), 1, {}));
  TGrid_data_rec cell;
  list.DrawgridDataRec(0, 1, cell, TCVStatsList::kFileListGridKind);
  // This grid has no overall row even with two texts: row 1 is the second text and shows number 2.
  EXPECT_EQ(cell.fValue, 2);
  list.DrawgridDataRec(1, 0, cell, TCVStatsList::kFileListGridKind);
  EXPECT_EQ(cell.fText, U16(dir / "here.txt"));
  EXPECT_EQ(cell.fFileStatus, kFilePresent);
  list.DrawgridDataRec(1, 1, cell, TCVStatsList::kFileListGridKind);
  EXPECT_EQ(cell.fFileStatus, kFileMissing);
}

TEST_F(StatsListTest, EmptyColumnsAreThoseWithoutAValueAboveZero) {
  TCVStatsList list = MakeList();
  // Without texts even the name column counts as empty, although it is filled as soon as there is
  // one.
  EXPECT_TRUE(list.IsEmptyDataColumn(1));
  EXPECT_TRUE(list.IsEmptyDataColumn(3));
  list.AddEntry(Text(u"a.txt", 10, {}));
  list.AddEntry(Text(u"b.txt", 20, {}));
  EXPECT_FALSE(list.IsEmptyDataColumn(0));
  EXPECT_FALSE(list.IsEmptyDataColumn(1));
  EXPECT_FALSE(list.IsEmptyDataColumn(3));   // tokens
  EXPECT_TRUE(list.IsEmptyDataColumn(19));   // no headings
  EXPECT_TRUE(list.IsEmptyDataColumn(77));   // no words of 50 letters
  // One word in one text is enough to keep a column.
  list.Entry(1)->fdata.word_lengths[50] = 1;
  EXPECT_FALSE(list.IsEmptyDataColumn(77));
}

TEST_F(StatsListTest, TextsShareTheFolderTable) {
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"/c/a.txt", 1, {}));
  list.AddEntry(Text(u"/c/b.txt", 1, {}));
  list.AddEntry(Text(u"/d/a.txt", 1, {}));
  list.AddEntry(Text(u"loose.txt", 1, {}));
  // Folders are listed in the order of first use and once each. A name without a folder gets an
  // entry of its own, the empty string, so its index is valid like the others.
  EXPECT_EQ(list.folderlist, (std::vector<std::u16string>{u"/c", u"/d", u""}));
  EXPECT_EQ(list.Entry(1)->fdata.filename, u"b.txt");
  EXPECT_EQ(list.Entry(1)->fdata.folder_index, 0);
  EXPECT_EQ(list.Entry(3)->Folder(), u"");
  EXPECT_EQ(list.Entry(3)->FullFilename(), u"loose.txt");
  EXPECT_EQ(list.GetFilenameRec(2).filename, u"/d/a.txt");
  // An index past the end gives an empty record.
  EXPECT_EQ(list.GetFilenameRec(9), Rec());
  // An entry made with clearing starts the table again.
  TStatsEntry e(Text(u"/e/z.txt", 1, {}), &list, true);
  EXPECT_EQ(list.folderlist, (std::vector<std::u16string>{u"/e"}));
}

TEST_F(StatsListTest, AZeroDateBecomesToday) {
  TCVStatsList list = MakeList();
  Rec r = Text(u"a.txt", 1, {});
  r.textual_date = 0;
  // The clock is read before and after adding, and the date must lie between the two. Dates are in
  // days, so the margin of 0.001 is about 86 seconds.
  const double before = JulianNow();
  list.AddEntry(r);
  EXPECT_GE(list.Entry(0)->TextualDate(), before - 1e-3);
  EXPECT_LE(list.Entry(0)->TextualDate(), JulianNow() + 1e-3);
}

TEST_F(StatsListTest, RowValuesByIndex) {
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"a.txt", 10, {}));
  list.AddEntry(Text(u"b.txt", 20, {}));
  // These calls count texts from 0 and know no overall row: index 1 is the second text, which the
  // grid shows in row 2.
  EXPECT_EQ(list.GetTokensOfRow(1), 20);
  EXPECT_EQ(list.GetTokensOfRow(2), 0);
  EXPECT_EQ(list.GetTokensOfRow(-1), 0);
  list.SetCentralityScore(1, {12.5f, 1.5f});
  // An index past the end is dropped without a word and must not make the list longer.
  list.SetCentralityScore(2, {99, 99});  // ignored
  EXPECT_EQ(list.GetCentralityScore(1), (TCentralityScore{12.5f, 1.5f}));
  EXPECT_EQ(list.GetCentralityScore(2), TCentralityScore());
  list.ClearCentralityScores();
  EXPECT_EQ(list.GetCentralityScore(1), TCentralityScore());
  list.Entry(0)->fdata.tokens_used.count = 7;
  list.Entry(1)->fdata.tokens_used.count = 8;
  // The overall count of tokens used is rebuilt from the entries: 7 + 8 = 15.
  list.ComputeTotalWordStats();
  EXPECT_EQ(list.Overall_stats.tokens_used.count, 15);
  list.SetOverallEntries(42);
  EXPECT_EQ(list.Overall_stats.types, 42);
}

TEST_F(StatsListTest, StopListRemovalsLeaveTheTotalsOnlyWhenTheSettingsSaySo) {
  TStatsWordLengths lengths{};
  lengths[2] = 3;
  lengths[5] = 1;
  for (bool subtract : {false, true}) {
    // Each round sets one bit only, so the first shows that an active stop list alone does not
    // change the totals. The settings belong to the word list tool, although this list is made for
    // the key words tool.
    SetStopListSettings(kToolWordList, subtract ? (1 << kStopListSubtractShift) : (1 << kStopListActiveShift));
    TCVStatsList list = MakeList();
    list.Overall_stats.types = 100;
    list.Overall_stats.tokens_used.count = 1000;
    list.Overall_stats.word_lengths[2] = 10;
    list.Overall_stats.word_lengths[5] = 10;
    list.SetStopListInfo(4, 30, lengths);
    // The removed numbers are recorded in both rounds; the setting decides only about the totals
    // below.
    EXPECT_EQ(list.Overall_stats.stoplist_types_removed, 4);
    EXPECT_EQ(list.Overall_stats.stoplist_tokens_removed, 30);
    // With subtraction 100 - 4 = 96 types, 1000 - 30 = 970 tokens and 10 - 3 = 7 words of 2
    // letters are left.
    EXPECT_EQ(list.Overall_stats.types, subtract ? 96 : 100);
    EXPECT_EQ(list.Overall_stats.tokens_used.count, subtract ? 970 : 1000);
    EXPECT_EQ(list.Overall_stats.word_lengths[2], subtract ? 7 : 10);
    EXPECT_EQ(list.Overall_stats.word_lengths[5], subtract ? 9 : 10);
  }
}

// --- Sorting and look-ups ---

std::vector<std::u16string> Names(const TCVStatsList& list) {
  // Collects the short names in list order, which is what the sorting and merging tests compare.
  std::vector<std::u16string> n;
  for (int32_t i = 0; i < list.Count(); ++i) n.push_back(list.Entry(i)->fdata.filename);
  return n;
}

TEST_F(StatsListTest, SortsNumericColumnsByTheirValueWithoutTheInternalErrorTrap) {
  TCVStatsList list = MakeList();
  Rec a = Text(u"/c/a.txt", 300, {});
  Rec b = Text(u"/c/B.txt", 100, {});
  Rec c = Text(u"/c/c.txt", 200, {});
  a.types = 30;   // ratio 10 %
  b.types = 50;   // 50 %
  c.types = 40;   // 20 %
  a.word_lengths[7] = 5;
  b.word_lengths[7] = 1;
  c.word_lengths[7] = 9;
  for (const Rec& r : {a, b, c}) list.AddEntry(r);
  // The counter must stand at the same number after all sorts, so a comparison that sets off the
  // trap fails the test even when the order is right.
  const int yikes = YikesCount();
  struct Case {
    stats_sort_system sort;
    bool ascending;
    std::vector<std::u16string> order;
  };
  // The last case sorts by the words of 7 letters, of which B has 1, a has 5 and c has 9. Each
  // case starts from the order the one before has left, so the result must not depend on the
  // starting order.
  const Case cases[] = {
      {stats_filename, true, {u"a.txt", u"B.txt", u"c.txt"}},  // ignoring case
      {stats_filename, false, {u"c.txt", u"B.txt", u"a.txt"}},
      {stats_tokens, true, {u"B.txt", u"c.txt", u"a.txt"}},
      {stats_tokens, false, {u"a.txt", u"c.txt", u"B.txt"}},
      {stats_type_token_ratio, true, {u"a.txt", u"c.txt", u"B.txt"}},
      {static_cast<stats_sort_system>(stats_01_letter + 6), true, {u"B.txt", u"a.txt", u"c.txt"}},
  };
  for (const Case& k : cases) {
    list.SetSort(k.sort);
    list.SetSortAscending(0, k.ascending);
    // The first argument is the sort number plus 1. The range names the first and the last entry,
    // both included, hence the count less 1.
    list.DoASort(k.sort + 1, 0, list.Count() - 1);
    EXPECT_EQ(Names(list), k.order) << k.sort;
    EXPECT_EQ(list.sort_system, k.sort);
  }
  EXPECT_EQ(YikesCount(), yikes);
}

TEST_F(StatsListTest, HeaderClicksSortByTheirOwnColumn) {
  TCVStatsList list = MakeList();
  // Column 0, which shows the row number, and column 78, past the last one, both fall back on the
  // file name, so a click there still gives a valid sort.
  const std::pair<int32_t, int32_t> cases[] = {{0, stats_filename}, {1, stats_filename},   {2, stats_textsize},
                                               {7, stats_type_token_ratio}, {28, stats_01_letter},
                                               {77, stats_50_letter},  {78, stats_filename}};
  for (auto [column, sort] : cases) EXPECT_EQ(list.HeaderColumnToSortNeeded(0, column), sort) << column;
}

TEST_F(StatsListTest, FindsTextsByFullNameIgnoringCase) {
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"/c/b.txt", 1, {}));
  list.AddEntry(Text(u"/c/a.txt", 1, {}));
  list.AddEntry(Text(u"/d/a.txt", 1, {}));
  // The search has to work on a list in the order of adding as well as on a sorted one, so both go
  // through the same checks.
  for (bool sorted : {false, true}) {
    if (sorted) list.DoAlphabeticalAscendingSort();
    EXPECT_GE(list.Find_WordStr(u"/C/A.TXT", kCaseInsensitive), 0);
    EXPECT_EQ(list.Entry(list.Find_WordStr(u"/d/A.txt", kCaseInsensitive))->FullFilename(), u"/d/a.txt");
    // A short name alone does not match, even though two entries end in it: the whole name with
    // its folder is compared.
    EXPECT_EQ(list.Find_WordStr(u"a.txt", kCaseInsensitive), -1);
  }
  // This search accepts a part of the name: "D/" occurs only in "/d/a.txt" once case is ignored.
  EXPECT_EQ(list.Entry(list.Find_PosWordStr(u"D/", kCaseInsensitive, false, false, false, 0))->FullFilename(),
            u"/d/a.txt");
}

TEST_F(StatsListTest, ReplacesInFoldersOrInNames) {
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"/old/x/Old.txt", 1, {}));
  list.AddEntry(Text(u"/OLD/y/b.txt", 1, {}));
  // With true only folders are searched. "/old/x" and "/OLD/y" both match, and the file name
  // Old.txt stays as it is.
  EXPECT_EQ(list.DoAFilenameSearchAndReplace(u"old", u"new", true), 2);
  EXPECT_EQ(list.Entry(0)->FullFilename(), u"/new/x/Old.txt");
  EXPECT_EQ(list.Entry(1)->FullFilename(), u"/new/y/b.txt");
  // With false only file names are searched, and the one name that matches is Old.txt.
  EXPECT_EQ(list.DoAFilenameSearchAndReplace(u"OLD", u"kept", false), 1);
  EXPECT_EQ(list.Entry(0)->FullFilename(), u"/new/x/kept.txt");
  // An empty search text would match everywhere, so it changes nothing and counts 0.
  EXPECT_EQ(list.DoAFilenameSearchAndReplace(u"", u"z", false), 0);
}

// --- Merging ---

TEST_F(StatsListTest, MergingWithAnotherBasisZeroesTheStandardisedRatioAndKeepsThisBasis) {
  TCVStatsList a = MakeList(), b = MakeList();
  a.AddEntry(Text(u"/c/a.txt", 10, {}));
  b.AddEntry(Text(u"/c/b.txt", 10, {}));
  a.Overall_stats.sttr_basis = 1000;
  a.Overall_stats.sttr = {4, 420, 10};
  b.Overall_stats.sttr_basis = 500;
  b.Overall_stats.sttr = {6, 250, 12};
  // The arguments after the list are the types of the merged list and the two bases, this list's
  // first. The types are passed in because they cannot be added up: a word may occur in both
  // lists.
  ASSERT_TRUE(a.MergeWith(b, 77, 1000, 500));
  // Ratios over windows of 1000 and of 500 tokens cannot be averaged, so the mean is dropped and
  // not mixed.
  EXPECT_EQ(a.Overall_stats.sttr.mean, 0);
  EXPECT_EQ(a.Overall_stats.sttr_basis, 1000);
  EXPECT_EQ(a.Overall_stats.types, 77);
  // The list now has two texts, so row 0 is the overall row.
  EXPECT_EQ(a.NumericalValue(8, 0), 0);

  // With the same basis the segments are pooled.
  TCVStatsList c = MakeList(), d = MakeList();
  c.AddEntry(Text(u"/c/a.txt", 10, {}));
  d.AddEntry(Text(u"/c/b.txt", 10, {}));
  const std::vector<double> cs{410, 430}, ds{400, 440, 420};
  c.Overall_stats.sttr = TripletOf(cs);
  d.Overall_stats.sttr = TripletOf(ds);
  ASSERT_TRUE(c.MergeWith(d, 5, 1000, 1000));
  // The five values 410, 430, 400, 440 and 420 have the mean 420. Their squares add up to 1000,
  // which over 4 is 250, a deviation of about 15.81.
  ExpectTripletNear(c.Overall_stats.sttr, TripletOf(Joined({cs, ds})), "sttr");
}

// Two lists and their overall rows, each made from its texts.
struct TMergeFixture {
  // These have to stay above the records: members are initialised in the order of declaration, and
  // t1, t2 and t3 read them.
  std::vector<double> s1{3, 5}, s2{4, 6, 8}, s3{10};
  Rec t1 = Text(u"/c/one.txt", 100, s1);
  Rec t2 = Text(u"/c/two.txt", 200, s2);
  Rec t3 = Text(u"/d/three.txt", 400, s3);

  static void Fill(TCVStatsList& list, const std::vector<Rec>& texts,
                   const std::vector<std::vector<double>>& sentenceLengths) {
    // Adding a text does not touch the overall record, so the totals are summed here as the merge
    // expects to find them.
    Rec& o = list.Overall_stats;
    std::vector<double> all;
    for (const Rec& t : texts) {
      list.AddEntry(t);
      o.tokens += t.tokens;
      o.tokens_used.count += t.tokens_used.count;
      o.text_size += t.text_size;
      o.numbers_removed += t.numbers_removed;
      o.sum_of_running_words_used += t.sum_of_running_words_used;
      o.word_lengths[3] += t.word_lengths[3];
    }
    for (const auto& s : sentenceLengths) all.insert(all.end(), s.begin(), s.end());
    // The triplet is made from the raw lengths of all texts and not from their means, so it
    // carries no rounding from an earlier pooling.
    o.sentences = TripletOf(all);
    o.sttr_basis = 1000;
  }
};

TEST_F(StatsListTest, MergedOverallRowCountsASharedTextOnce) {
  TMergeFixture f;
  TCVStatsList a = MakeList(), b = MakeList();
  TMergeFixture::Fill(a, {f.t1, f.t2}, {f.s1, f.s2});
  Rec shared = f.t2;
  shared.filename = u"/C/TWO.TXT";  // the same text, named in other case
  TMergeFixture::Fill(b, {shared, f.t3}, {f.s2, f.s3});
  ASSERT_TRUE(a.MergeWith(b, 123, 1000, 1000));

  EXPECT_EQ(a.Count(), 3);
  // The shared text keeps its place and its spelling from this list, and new texts follow at the
  // end.
  EXPECT_EQ(Names(a), (std::vector<std::u16string>{u"one.txt", u"two.txt", u"three.txt"}));
  EXPECT_EQ(a.Entry(2)->FullFilename(), u"/d/three.txt");
  const Rec& o = a.Overall_stats;
  // This list has 300 tokens and the other 600, and the 200 of the shared text are in both: 300 +
  // 600 - 200 = 700. Bytes and numbers removed follow from that.
  EXPECT_EQ(o.tokens, 700);
  EXPECT_EQ(o.tokens_used.count, 700);
  EXPECT_EQ(o.text_size, 700u * 6);
  EXPECT_EQ(o.numbers_removed, 70);
  EXPECT_EQ(o.sum_of_running_words_used, 700);
  EXPECT_EQ(o.word_lengths[3], 700);
  EXPECT_EQ(o.types, 123);
  // The shared text's sentences must come out of the pool once as well. That leaves 3, 5, 4, 6, 8
  // and 10, with mean 6 and squares adding up to 34, over 5, a deviation of about 2.61.
  ExpectTripletNear(o.sentences, TripletOf(Joined({f.s1, f.s2, f.s3})), "sentences");
  // Another is left as it was.
  EXPECT_EQ(b.Count(), 2);
  // The repeated text is taken off without changing the other list, which still has its 200 + 400
  // tokens.
  EXPECT_EQ(b.Overall_stats.tokens, 600);
}

TEST_F(StatsListTest, MergingDistinctTextsAddsTheOtherOverallRow) {
  TMergeFixture f;
  TCVStatsList a = MakeList(), b = MakeList();
  TMergeFixture::Fill(a, {f.t1}, {f.s1});
  TMergeFixture::Fill(b, {f.t2, f.t3}, {f.s2, f.s3});
  b.Overall_stats.stoplist_tokens_removed = 9;
  b.Overall_stats.stoplist_types_removed = 4;
  ASSERT_TRUE(a.MergeWith(b, 50, 1000, 1000));
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Overall_stats.tokens, 700);
  // This list had no removals of its own, so the other list's numbers arrive unchanged.
  EXPECT_EQ(a.Overall_stats.stoplist_tokens_removed, 9);
  EXPECT_EQ(a.Overall_stats.stoplist_types_removed, 4);
  ExpectTripletNear(a.Overall_stats.sentences, TripletOf(Joined({f.s1, f.s2, f.s3})), "sentences");
  // Merging a list with itself is refused, since it would be read and changed at the same time.
  EXPECT_FALSE(a.MergeWith(a, 1, 1000, 1000));
}

// --- Files ---

TEST_F(StatsListTest, FilesStillExistingLooksUpEachFileOfAFolderWithAMissingFile) {
  TScratchFolder dir;
  TScratchFolder::Write(dir / "present.txt", "x");
  TCVStatsList list = MakeList();
  list.AddEntry(Text(U16(dir / "missing.txt"), 1, {}));
  list.AddEntry(Text(U16(dir / "present.txt"), 1, {}));
  list.AddEntry(Text(U16(dir / "nofolder/a.txt"), 1, {}));
  list.AddEntry(Text(U16(dir / "nofolder/b.txt"), 1, {}));
  // 7 is neither of the two results, so an entry that is skipped would show.
  for (int32_t i = 0; i < list.Count(); ++i) list.Entry(i)->fdata.file_found = 7;
  EXPECT_EQ(list.FilesStillExisting(false), 1);
  EXPECT_EQ(list.Entry(0)->fdata.file_found, 0);
  EXPECT_EQ(list.Entry(1)->fdata.file_found, 1);
  // Neither the folder nor its files exist, and both entries must still get their 0.
  EXPECT_EQ(list.Entry(2)->fdata.file_found, 0);
  EXPECT_EQ(list.Entry(3)->fdata.file_found, 0);
}

TEST_F(StatsListTest, TextsBecomeChosenFiles) {
  TCVStatsList list = MakeList();
  Rec a = Text(u"/c/a.txt", 10, {});
  a.textual_date = 2450001.5;
  list.AddEntry(a);
  list.AddEntry(Text(u"loose.txt", 20, {}));
  const TChosenFileDetailsFullRec r = list.Entry(0)->DataAsChosenFileRec();
  // The record carries its folder as text, so it has no index into a folder table.
  EXPECT_EQ(r.folder_index, -1);
  // 10 tokens at 6 bytes each, as the builder sets them.
  EXPECT_EQ(r.size, 60);
  EXPECT_EQ(r.textual_date, 2450001.5);
  EXPECT_EQ(r.wanted, kWantedMet);
  EXPECT_TRUE(r.jumps.empty());
  EXPECT_EQ(r.short_name, "a.txt");
  EXPECT_EQ(r.folder, "/c");

  EXPECT_FALSE(list.BuildCVFileDetails(nullptr));
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  ASSERT_TRUE(list.BuildCVFileDetails(&files));
  ASSERT_EQ(files.FileCount(), 2);
  EXPECT_EQ(files.FullFilename(0), "/c/a.txt");
  EXPECT_EQ(files.FullFilename(1), "loose.txt");
  // Adding the same files again succeeds without listing them twice, so the call may be repeated.
  EXPECT_TRUE(list.BuildCVFileDetails(&files));  // already there
  EXPECT_EQ(files.FileCount(), 2);
}

// --- Stream and file ---

// A list of three texts in two folders and none, with every field set.
void FillFull(TCVStatsList& list) {
  list.AddEntry(FullText(u"/corpus/news/a.txt", 1));
  list.AddEntry(FullText(u"/corpus/fiction/b.txt", 2));
  list.AddEntry(FullText(u"c.txt", 3));
  list.Overall_stats = FullText(u"All of them", 9);
  list.Entry(1)->SetCategoryString(u"kept");
}

TEST_F(StatsListTest, RoundTripKeepsEveryFieldOfEveryRowTheFoldersAndTheCaption) {
  TCVStatsList list = MakeList();
  FillFull(list);
  const std::vector<uint8_t> bytes = Saved(list);
  // Saving also brings the list's own version number up to the one just written.
  EXPECT_EQ(list.GetVersionNumber(), TCVStatsList::kListVersion);

  TCVStatsList back = MakeList();
  TMemoryStream in(bytes);
  ASSERT_TRUE(back.ReadFromStream(in));
  // Nothing may be left over: a list inside a longer stream would otherwise leave the next reader
  // at a wrong place.
  EXPECT_EQ(in.Remaining(), 0);
  ASSERT_EQ(back.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    Rec expected = list.Entry(i)->DataFormatted();
    // Rows that were read carry the sentinel, so it is set in the expected record before the two
    // are compared.
    expected.sentinel = Rec::sentinel_const;
    EXPECT_EQ(back.Entry(i)->DataFormatted(), expected) << i;
  }
  EXPECT_EQ(back.Entry(2)->Folder(), u"");
  EXPECT_EQ(back.Entry(1)->GetCategory(), u"kept");
  // The empty folder is stored too. Without it, index 2 of the third text would point past the
  // table.
  EXPECT_EQ(back.folderlist, (std::vector<std::u16string>{u"/corpus/news", u"/corpus/fiction", u""}));
  Rec overall = FullText(u"All of them", 9);
  overall.sentinel = Rec::sentinel_const;
  EXPECT_EQ(back.Overall_stats, overall);
  EXPECT_EQ(back.GetVersionNumber(), TCVStatsList::kListVersion);
  // Written again, the same bytes.
  EXPECT_EQ(Saved(back), bytes);
}

TEST_F(StatsListTest, FoldersInTheProgramFolderAreStoredWithItsMarker) {
  SetAppFolder("/opt/corvane");
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"/opt/corvane/texts/a.txt", 1, {}));
  const std::vector<uint8_t> bytes = Saved(list);
  const std::u16string marker = U16(kAppFolderMarker);
  const std::u16string stored = marker + u"/texts";
  std::vector<uint8_t> units;
  // The text is looked for as it lies in the stream, two bytes a character with the low byte
  // first.
  for (char16_t c : stored) {
    units.push_back(static_cast<uint8_t>(c & 0xFF));
    units.push_back(static_cast<uint8_t>(c >> 8));
  }
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), units.begin(), units.end()), bytes.end());
  TCVStatsList back = MakeList();
  TMemoryStream in(bytes);
  ASSERT_TRUE(back.ReadFromStream(in));
  // On reading, the marker is replaced by the program folder in force.
  EXPECT_EQ(back.Entry(0)->FullFilename(), u"/opt/corvane/texts/a.txt");
  // The program folder is global, so it is cleared for the tests that follow.
  SetAppFolder("");
}

TEST_F(StatsListTest, TruncatedAtEveryCutPointReadsFalse) {
  TCVStatsList list = MakeList();
  FillFull(list);
  const std::vector<uint8_t> bytes = Saved(list);
  // Each length from 0 to one byte short is tried, so a cut falls inside every field and between
  // any two.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TCVStatsList back = MakeList();
    // An entry from before the read shows that a failed read leaves the list empty, and not with
    // old or half-read texts.
    back.AddEntry(Text(u"before.txt", 1, {}));
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_FALSE(back.ReadFromStream(in)) << cut;
    EXPECT_EQ(back.Count(), 0) << cut;
    EXPECT_TRUE(back.folderlist.empty()) << cut;
  }
}

TEST_F(StatsListTest, AFolderCountPastTheEndReadsFalse) {
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"/c/a.txt", 1, {}));
  std::vector<uint8_t> bytes = Saved(list);
  // The folder count sits after the overall record, before one folder and the caption.
  const size_t tail = 4 + (4 + 2 * 2) + (4 + 2 * U16(Res(R::CVOverall)).size());
  const size_t at = bytes.size() - tail;
  // The list has one folder, so a 1 here confirms the position worked out above before it is
  // overwritten.
  ASSERT_EQ(bytes[at], 1);
  for (uint8_t b : {0x00, 0xFF}) {
    bytes[at] = 0xFF;
    bytes[at + 1] = bytes[at + 2] = b;
    // The bytes FF 00 00 7F read as more than two thousand million, and four times FF as -1. Both
    // must be refused before the count is used as a size.
    bytes[at + 3] = b == 0 ? 0x7F : 0xFF;  // a huge count, then a negative one
    TCVStatsList back = MakeList();
    TMemoryStream in(bytes);
    EXPECT_FALSE(back.ReadFromStream(in));
  }
}

// The stream of an old list, written by hand: the base part, one text and the overall row in
// the 328-byte record, a folder and the caption; strings counted (version 11 to 21) or short.
std::vector<uint8_t> OldStream(int32_t version, int32_t signature) {
  TMemoryStream s;
  TStoredListInfoHolder info;
  info.fVersion = version;
  info.fEntryCount = 1;
  info.fListType = kListStatistics;
  info.fSignature = signature;
  EXPECT_TRUE(info.SaveToStream(s));
  TFixedRecord<TCVBaseDataClass::kOwnFieldsSize> own;
  EXPECT_TRUE(own.WriteTo(s));
  TSortSettings sort;
  sort.fSortedAsSaved = true;
  EXPECT_TRUE(sort.ToRecord().WriteTo(s));
  s.WriteUInt8(1);
  s.WriteUInt8(0);
  auto text = [&](std::string_view t) {
    // Strings changed with this version: newer ones are counted and 16 bits wide, older ones are
    // short strings in the single-byte form.
    if (version >= TCVStatsList::kCountedStringsVersion) WriteAString(s, U16(t));
    else WriteShortString(s, t, 256);
  };

  Rec::TOldRaw row;
  TRecordView v = row.View();
  v.SetInt32(Rec::kTokensUsedAt, 900);
  v.SetInt32(Rec::kTokensAt, 1234);
  v.SetInt32(Rec::kTypesAt, 321);
  v.SetInt32(Rec::kSentencesAt, 7);
  v.SetSingle(Rec::kSentenceMeanAt, 12.5f);
  v.SetSingle(Rec::kSentenceSDAt, 2.5f);
  v.SetInt32(Rec::kSTTRBasisAt, 0);  // taken from the settings
  v.SetDouble(Rec::kTextualDateAt, 2450000.5);
  v.SetUInt32(Rec::kTextSizeAt, 9999);
  v.SetInt32(Rec::kWordLengthsAt + 3 * 4, 44);
  // This points to the folder written further down, behind the overall record, so the reader can
  // complete the name only after it has read the table.
  v.SetInt32(Rec::kFolderIndexAt, 0);
  row.WriteTo(s);
  text("old.txt");
  s.WriteUInt8(0);  // no private part
  s.WriteUInt8(0);  // no joined entries

  Rec::TOldRaw overall;
  overall.View().SetInt32(Rec::kTokensAt, 1234);
  // Unlike the row's 0, this basis is set, so it must come through unchanged and not be replaced
  // from the settings.
  overall.View().SetInt32(Rec::kSTTRBasisAt, 700);
  overall.WriteTo(s);
  s.WriteInt32(1);
  text("/corpus");
  text("Old caption");
  return s.Data();
}

TEST_F(StatsListTest, OldListsWithTheShortRecordRead) {
  TWordlist_settings_rec settings = GetWordlistSettings();
  // 500 differs from the 1000 used elsewhere in these tests, so the basis read back can only come
  // from this setting.
  settings.Set(TWordlist_settings_rec::STTRTokensPerWindow, 500);
  SetWordlistSettings(settings);
  // 21 and 11 are the two ends of the old versions with counted strings, 10 and 1 those of the
  // versions with short strings.
  for (int32_t version : {21, 11, 10, 1}) {
    TCVStatsList list = MakeList();
    TMemoryStream in(OldStream(version, list.Signature()));
    ASSERT_TRUE(list.ReadFromStream(in)) << version;
    EXPECT_EQ(in.Remaining(), 0);
    ASSERT_EQ(list.Count(), 1);
    const Rec r = list.Entry(0)->DataFormatted();
    EXPECT_EQ(r.filename, u"/corpus/old.txt");
    EXPECT_EQ(r.tokens_used.count, 900);
    EXPECT_EQ(r.tokens, 1234);
    EXPECT_EQ(r.types, 321);
    EXPECT_EQ(r.sentences, (TStatsTriplet{7, 12.5f, 2.5f}));
    // The row's basis of 0 is filled from the settings, while the overall row below keeps its own
    // 700.
    EXPECT_EQ(r.sttr_basis, 500);
    EXPECT_EQ(r.textual_date, 2450000.5);
    EXPECT_EQ(r.text_size, 9999u);
    EXPECT_EQ(r.word_lengths[3], 44);
    EXPECT_EQ(r.centrality, TCentralityScore());
    EXPECT_EQ(list.Overall_stats.tokens, 1234);
    EXPECT_EQ(list.Overall_stats.sttr_basis, 700);
    EXPECT_EQ(list.Overall_stats.filename, u"Old caption");

    // Saved again it takes the current layout, and reads back the same.
    const std::vector<uint8_t> bytes = Saved(list);
    // The second read goes through the current layout, so a field lost in the conversion would
    // differ here.
    TCVStatsList back = MakeList();
    TMemoryStream again(bytes);
    ASSERT_TRUE(back.ReadFromStream(again));
    EXPECT_EQ(back.GetVersionNumber(), TCVStatsList::kListVersion);
    EXPECT_EQ(back.Entry(0)->DataFormatted(), list.Entry(0)->DataFormatted());
  }
}

TEST_F(StatsListTest, ARecordWithoutItsSentinelReadsFalse) {
  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"a.txt", 1, {}));
  std::vector<uint8_t> bytes = Saved(list);
  // The first record follows the two fixed parts at the head of the stream, so their sizes give
  // its start.
  const size_t firstRecord = TCVBaseDataClass::kPackagePartSize + TCVBaseLemmaMatchCapableList::kFixedPartSize;
  // Flipping all bits of one byte changes it whatever it held, so the test does not depend on the
  // sentinel's value.
  bytes[firstRecord + Rec::kSentinelAt] ^= 0xFF;
  TCVStatsList back = MakeList();
  TMemoryStream in(bytes);
  EXPECT_FALSE(back.ReadFromStream(in));
}

TEST_F(StatsListTest, AnotherKindOfListReadsFalse) {
  TCVStatsList list = MakeList();
  std::vector<uint8_t> bytes = Saved(list);
  // Only the kind is changed in an otherwise correct stream, so the refusal must come from this
  // field.
  TRecordView(bytes).SetInt32(TStoredListInfoHolder::kListTypeAt, kListWordList);
  TCVStatsList back = MakeList();
  TMemoryStream in(bytes);
  EXPECT_FALSE(back.ReadFromStream(in));
}

TEST_F(StatsListTest, FileRoundTripsBehindItsHeader) {
  TScratchFolder dir;
  const std::string path = dir / "texts.stats";
  TCVStatsList list = MakeList();
  FillFull(list);
  ASSERT_TRUE(list.SaveToFile(path)) << list.LastError();
  const TResult<TCheckSignature> header = ReadCheckSignatureFromFile(path);
  // The header can be read without a list, and it is enough to tell the tool and the kind of the
  // file.
  ASSERT_TRUE(header.Ok());
  EXPECT_EQ(header->Signature(), CurrentSignature(kToolKeyWords));
  EXPECT_EQ(DiskFileType(header.Value()), kListStatistics);

  TCVStatsList back = MakeList();
  ASSERT_TRUE(back.ReadFromFile(path)) << back.LastError();
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Entry(0)->FullFilename(), u"/corpus/news/a.txt");
  EXPECT_EQ(back.Overall_stats.filename, u"All of them");
  EXPECT_EQ(back.LastError(), "");
}

TEST_F(StatsListTest, BadFilesReadFalseWithAMessageAndChangeNothing) {
  TScratchFolder dir;
  const std::string good = dir / "good.stats";
  TCVStatsList source = MakeList();
  FillFull(source);
  ASSERT_TRUE(source.SaveToFile(good));
  const std::string bytes = TScratchFolder::Read(good);

  TMemoryStream foreign;
  MakeCheckSignature(kToolKeyWords, kListWordList, 0, 0, 0).WriteTo(foreign);
  const std::string foreignBytes(foreign.Data().begin(), foreign.Data().end());
  struct Case {
    const char* name;
    std::string contents;
  };
  // The file header takes 57 bytes, so 30 bytes break off inside it. Three bytes less at the end
  // cut the caption, and the third case puts a word list's header before an unchanged body.
  const Case cases[] = {
      {"short.stats", bytes.substr(0, 30)},
      {"cut.stats", bytes.substr(0, bytes.size() - 3)},
      {"foreign.stats", foreignBytes + bytes.substr(57)},
  };
  for (const Case& c : cases) {
    TScratchFolder::Write(dir / c.name, c.contents);
    TCVStatsList list = MakeList();
    list.AddEntry(Text(u"/keep/me.txt", 5, {}));
    fSink.Clear();
    EXPECT_FALSE(list.ReadFromFile(dir / c.name)) << c.name;
    EXPECT_NE(list.LastError().find(dir / c.name), std::string::npos) << list.LastError();
    // One failure shows exactly one message, however deep in the file the fault lies.
    EXPECT_EQ(fSink.Count(), 1u);
    // Reading from a file keeps the old texts when it fails, whereas reading straight from a
    // stream leaves the list empty.
    ASSERT_EQ(list.Count(), 1) << c.name;
    EXPECT_EQ(list.Entry(0)->FullFilename(), u"/keep/me.txt");
  }
  TCVStatsList list = MakeList();
  EXPECT_FALSE(list.ReadFromFile(dir / "none.stats"));
}

// Lets a save do all its work up to the last step and then fail as rename does, with -1 and an
// error number.
class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

TEST_F(StatsListTest, AFailedSaveLeavesTheOldFile) {
  TScratchFolder dir;
  const std::string path = dir / "texts.stats";
  TCVStatsList old = MakeList();
  old.AddEntry(Text(u"old.txt", 1, {}));
  ASSERT_TRUE(old.SaveToFile(path));
  const std::string before = TScratchFolder::Read(path);

  TCVStatsList list = MakeList();
  list.AddEntry(Text(u"new.txt", 1, {}));
  TFailingRename failing;
  TFileOps* previous = SetFileOps(&failing);
  const bool saved = list.SaveToFile(path);
  // The former operations go back before the checks, since these read files themselves and the
  // failing object lives only in this test.
  SetFileOps(previous);
  EXPECT_FALSE(saved);
  EXPECT_NE(list.LastError().find(path), std::string::npos) << list.LastError();
  // The old bytes survive because the new ones reach this path only through the rename; writing
  // straight into the file would have lost them.
  EXPECT_EQ(TScratchFolder::Read(path), before);
  TCVStatsList back = MakeList();
  ASSERT_TRUE(back.ReadFromFile(path));
  EXPECT_EQ(back.Entry(0)->FullFilename(), u"old.txt");
}

}  // namespace
}  // namespace corvane
