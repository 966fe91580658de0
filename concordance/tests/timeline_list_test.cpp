// The time-line list: its stream form, the overall row, cells, header clicks and sorts, and the
// headings that name its periods.
#include "concordance/timeline_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "concordance/tests/collocate_test_support.h"
#include "foundation/cvbaseholder.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/juliandates.h"

namespace corvane {
namespace {

// A row of yearly periods from 2000: hits and words per period.
TTimeLineDataRec Row(std::u16string label, std::vector<THitsAndWordCounts> counts) {
  TTimeLineDataRec r;
  r.unit = static_cast<uint8_t>(TTimeLineUnit::kYear);
  r.start = EncodeJulian(2000, 1, 1);
  // The end is the first day after the last period: three counts run from 1 January 2000 to 1
  // January 2003.
  r.end = EncodeJulian(2000 + static_cast<int>(counts.size()), 1, 1);
  r.periods = static_cast<int32_t>(counts.size());
  for (const THitsAndWordCounts& c : counts) {
    r.hits += static_cast<int32_t>(c.hits);
    r.words += static_cast<int32_t>(c.words);
    r.most_hits = std::max(r.most_hits, static_cast<int32_t>(c.hits));
    r.most_words = std::max(r.most_words, static_cast<int32_t>(c.words));
  }
  // The rate is per thousand words: 3 hits in 350 words give about 8.57. Without words there is
  // nothing to divide by, and -1 stands for no rate.
  r.rate = r.words > 0 ? static_cast<float>(r.hits * 1000.0 / r.words) : -1;
  // Moved only now, because the period count, the end date and the totals above are read from
  // counts.
  r.counts = std::move(counts);
  r.label = std::move(label);
  return r;
}

// Gives each test an empty list, which Fill loads with two rows of three years and an overall row.
// The holder is declared before the list, so it is built first and outlives it.
class TimelineListTest : public TTagTestEnvironment {
protected:
  void Fill(TTimelineList& l) {
    l.Add(std::make_unique<TTimeLineEntry>(&l, Row(u"cat", {{2, 100}, {0, 50}, {1, 200}})));
    l.Add(std::make_unique<TTimeLineEntry>(&l, Row(u"dog", {{1, 100}, {3, 50}, {0, 200}})));
    // The overall row is made by hand, not summed by the list. Its hits are the sums of cat and
    // dog, but its words are not: the rows would give 200, 100 and 400. A test can so tell which
    // source a word count came from.
    l.OverallTimeLineEntry = std::make_unique<TTimeLineEntry>(&l, Row(u"overall", {{3, 150}, {3, 60}, {1, 300}}));
    // Needs the rows in place, so a test that adds another row afterwards has to call it again.
    l.ComputeDispersion();
  }
  static bool ReadBack(TTimelineList& into, const Bytes& bytes) {
    TMemoryStream s(bytes);
    return into.ReadFromStream(s);
  }

  TCVBaseHolder holder;
  TTimelineList list{&holder};
};

TEST_F(TimelineListTest, StreamRoundTripsEveryRowAndTheOverallEntry) {
  Fill(list);
  list.At(0)->data.kept[5] = 0x77;  // bytes nothing here names are kept
  list.At(1)->SetCategoryString(u"animals");
  const Bytes bytes = StreamOf([&](TStream& s) { return list.SaveToStream(s); });
  TTimelineList back(&holder);
  ASSERT_TRUE(ReadBack(back, bytes));
  ASSERT_EQ(back.Count(), 2);
  // Row 0 is the overall entry and rows 1 and 2 are cat and dog, so three rows are compared though
  // Count() is 2.
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(back.TimeLineData(row), list.TimeLineData(row)) << row;
  EXPECT_EQ(back.At(0)->data.kept[5], 0x77);
  EXPECT_EQ(back.At(1)->GetCategory(), u"animals");
  // Saving the copy again must give the same bytes, which would also show a stored field that the
  // comparisons above pass over.
  EXPECT_EQ(StreamOf([&](TStream& s) { return back.SaveToStream(s); }), bytes);
}

TEST_F(TimelineListTest, ShortForeignAndOversizedStreamsAreRefused) {
  Fill(list);
  const Bytes good = StreamOf([&](TStream& s) { return list.SaveToStream(s); });
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TTimelineList back(&holder);
    ASSERT_FALSE(ReadBack(back, Bytes(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
    // A failed read must leave nothing behind, neither rows read before the cut nor, as the next
    // check shows, a partly filled overall entry.
    ASSERT_EQ(back.Count(), 0) << cut;
    ASSERT_EQ(back.TimeLineData(0).counts.size(), 0u) << cut;
  }
  // An entry whose header and label are complete but which has no period counts after them. With 0
  // periods it is therefore whole; with any other count it promises data that is not there.
  const auto entry = [](int32_t periods) { return TWriter().I32(periods).Zeros(TTimeLineDataRec::kRawSize).Str(u"x").Done(); };
  struct TCase {
    const char* name;
    Bytes bytes;
  };
  const std::vector<TCase> cases = {
      {"a collocate list", [&] {
         // A sound overall entry is appended, so that the list kind is what is wrong here and not
         // a missing end.
         Bytes b = StoredList(kListCollocates, 3, {});
         const Bytes overall = entry(0);
         b.insert(b.end(), overall.begin(), overall.end());
         return b;
       }()},
      {"more periods than bytes", StoredList(kListTimeLine, 3, {entry(0x7FFFFFF0)})},
      {"a negative period count", StoredList(kListTimeLine, 3, {entry(-2)})},
      {"no overall entry", StoredList(kListTimeLine, 3, {entry(0)})},
  };
  for (const TCase& c : cases) {
    TTimelineList back(&holder);
    EXPECT_FALSE(ReadBack(back, c.bytes)) << c.name;
    EXPECT_EQ(back.Count(), 0) << c.name;
  }
}

TEST_F(TimelineListTest, OverallRowComesFirstOnlyWithTwoOrMoreRows) {
  // With a single row the overall row would only repeat it, so it is left out and grid row 0 is
  // the entry itself.
  list.Add(std::make_unique<TTimeLineEntry>(&list, Row(u"cat", {{2, 100}})));
  EXPECT_EQ(list.OverallCount(), 0);
  EXPECT_EQ(list.TotalRowCount(), 1);
  EXPECT_EQ(list.TimeLineData(0).label, u"cat");
  // Row 0 is flagged as overall even when it is the only entry, so the flag alone does not prove
  // that the separate overall row is shown.
  EXPECT_TRUE(list.TimeLineData(0).overall);
  EXPECT_EQ(list.TimeLineData(1).label, u"");  // outside the rows: all zero
  // The second entry brings in the overall row and moves the others down: cat goes from grid row 0
  // to 1, while At(0) is still cat.
  list.Add(std::make_unique<TTimeLineEntry>(&list, Row(u"dog", {{1, 100}})));
  // The list has an overall entry without this test making one; only its label is set here.
  list.OverallTimeLineEntry->data.label = u"overall";
  EXPECT_EQ(list.OverallCount(), 1);
  EXPECT_EQ(list.TotalRowCount(), 3);
  EXPECT_EQ(list.TimeLineData(0).label, u"overall");
  EXPECT_TRUE(list.TimeLineData(0).overall);
  EXPECT_EQ(list.TimeLineData(1).label, u"cat");
  EXPECT_FALSE(list.TimeLineData(1).overall);
  EXPECT_EQ(list.TimeLineData(2).label, u"dog");
}

TEST_F(TimelineListTest, CellsShowWordsHitsRateDispersionAndThePeriods) {
  Fill(list);
  // Row 1 is cat: 3 hits in 350 words.
  struct TCase {
    int32_t column;
    float value;
  };
  // Column 4 is hits per hundred words, 3 * 100 / 350 or about 0.857, whereas the rate kept in the
  // record is per thousand.
  const TCase cases[] = {{0, 2}, {2, 350}, {3, 3}, {4, 300.0f / 350.0f}, {6, 1}};
  for (const TCase& c : cases) {
    TNumericalData d;
    list.NumericalData(c.column, 1, d);
    EXPECT_FLOAT_EQ(d.fValue, c.value) << c.column;
  }
  TNumericalData d;
  list.NumericalData(5, 1, d);
  // Grid row 1 is At(0), because At() does not count the overall row.
  EXPECT_FLOAT_EQ(d.fValue, list.At(0)->data.dispersion);
  EXPECT_GT(d.fValue, 0);
  TGrid_data_rec cell;
  list.DrawgridDataRec(TTimelineList::kColPlot, 2, cell, TTimelineList::kGridKind);
  EXPECT_EQ(cell.fValueKind, kCellTimeLine);
  // The plot carries the hits of each period, not the words: dog has 1, 3 and 0.
  EXPECT_EQ(cell.fPositions, (std::vector<int32_t>{1, 3, 0}));
  EXPECT_EQ(cell.fText, u"dog");
  list.DrawgridDataRec(TTimelineList::kColLabel, 0, cell, TTimelineList::kGridKind);
  EXPECT_EQ(cell.fText, u"overall");
  // A row without words has no rate.
  list.Add(std::make_unique<TTimeLineEntry>(&list, Row(u"emu", {{0, 0}})));
  // Emu is the third entry and so grid row 3. Its stored rate of -1 must not be shown as a number.
  list.NumericalData(4, 3, d);
  EXPECT_EQ(d.fValue, kNoValue);
  // The label and then one piece for each period, parted by tabs. Only the plot column gives this
  // text; the label column gives an empty string.
  EXPECT_EQ(list.TimeLineDataStringForLemmaShower(TTimelineList::kColPlot, 1),
            u"cat\t2000: 2 hits in 100 words\t2001: 0 hits in 50 words\t2002: 1 hits in 200 words");
  EXPECT_EQ(list.TimeLineDataStringForLemmaShower(TTimelineList::kColLabel, 1), u"");
}

TEST_F(TimelineListTest, HeaderClicksChooseTheirSortCodesAndSortsCompareThem) {
  // Columns 1 to 5 give the code one below their number; columns 0, 6 and 7 share code 5.
  const int32_t codes[] = {5, 0, 1, 2, 3, 4, 5, 5};
  for (int32_t column = 0; column < 8; ++column)
    EXPECT_EQ(list.HeaderColumnToSortNeeded(0, column), codes[column]) << column;
  Fill(list);
  list.Add(std::make_unique<TTimeLineEntry>(&list, Row(u"ant", {{0, 10}, {9, 10}, {0, 10}})));
  list.ComputeDispersion();
  // Sorts the same list each time, so a call starts from the order the one before it left. The
  // overall entry is not among the rows sorted.
  const auto order = [&](int32_t code, bool ascending) {
    list.Set1Sort(0, code);
    list.SetSortAscending(0, ascending);
    list.DoASort(1, 0, list.Count() - 1);
    std::u16string labels;
    for (int32_t i = 0; i < list.Count(); ++i) labels += list.At(i)->data.label + u" ";
    return labels;
  };
  EXPECT_EQ(order(TTimelineList::kSortLabel, true), u"ant cat dog ");
  EXPECT_EQ(order(TTimelineList::kSortHits, false), u"ant dog cat ");   // 9, 4, 3
  // Dog and cat tie at 350 words. They are expected in the order the sort by hits left them, not
  // in alphabetical order.
  EXPECT_EQ(order(TTimelineList::kSortWords, true), u"ant dog cat ");   // 30, 350, 350
  EXPECT_EQ(order(TTimelineList::kSortRate, false), u"ant dog cat ");   // 300, 11.4, 8.6
  list.EnsureAlphabeticalAscendingSort();
  list.DoASort(1, 0, list.Count() - 1);
  EXPECT_EQ(list.At(0)->data.label, u"ant");
}

TEST_F(TimelineListTest, HeadingsNameThePeriodsAndTheUnit) {
  Fill(list);
  list.SetGridHeadings(CopyOfBaseHeadings(kListTimeLine));
  EXPECT_EQ(list.TimeLineDataDateHeaders(), (std::vector<std::u16string>{u"2000", u"2001", u"2002"}));
  // These are the overall entry's own words, not the sums of the rows.
  EXPECT_EQ(list.TimeLineDataWordCounts(), (std::vector<int64_t>{150, 60, 300}));
  TGrid_data_rec cell;
  list.TopRowDataRec(TTimelineList::kColPlot, cell);
  EXPECT_EQ(cell.fText, u"Plot (year)");
  // Within one year the heading also names the year.
  TTimeLineDataRec months = Row(u"overall", {{1, 10}, {2, 10}});
  months.unit = static_cast<uint8_t>(TTimeLineUnit::kMonth);
  months.start = EncodeJulian(2003, 5, 1);
  months.end = EncodeJulian(2003, 7, 1);
  // Only the overall entry changes and the rows stay yearly, so the headings checked next must
  // come from it. May to 1 July makes two months, as the end date is not included.
  list.OverallTimeLineEntry->data = months;
  list.TopRowDataRec(TTimelineList::kColPlot, cell);
  EXPECT_EQ(cell.fText, u"Plot (2003) (month)");
  EXPECT_EQ(list.TimeLineDataDateHeaders(), (std::vector<std::u16string>{u"2003-05", u"2003-06"}));
  // The unit must change in the rows and in the overall entry alike, or the headings would name
  // other periods than the rows hold.
  list.SetTimeBasis(TTimeLineUnit::kQuarter);
  EXPECT_EQ(list.At(1)->data.Unit(), TTimeLineUnit::kQuarter);
  EXPECT_EQ(list.OverallTimeLineEntry->data.Unit(), TTimeLineUnit::kQuarter);
}

}  // namespace
}  // namespace corvane
