// Column totals rows and computed (formula) columns of the list base.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/tests/test_list.h"

namespace corvane {
namespace {

using testing_lists::TTestEntry;

// Entries with a word, a frequency (column 2) and a number of texts (column 3); the rows may be
// shown in reverse order.
class TNumbersList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kFreq = 2, kTexts = 3, kFirstComputed = 4;

  TNumbersList() : TCVBaseLemmaMatchCapableList(nullptr, EntryFactoryOf<TTestEntry>(), 0, kListWordList, 6) {
    TGridHeaderList h(kListWordList);
    h.Add(Heading(u"N", 0, true));
    h.Add(Heading(u"Word", 1, false));
    h.Add(Heading(u"Freq.", kFreq, true));
    h.Add(Heading(u"Texts", kTexts, true));
    SetGridHeadings(std::move(h));
  }
  static TGrid_head32 Heading(std::u16string_view name, int32_t column, bool numeric) {
    TGrid_head32 h;
    h.fName = std::u16string(name);
    h.fColumn = column;
    h.fNumeric = numeric;
    return h;
  }
  void AddComputed(std::u16string_view formula, int32_t column) {
    TGrid_head32 h = Heading(formula, column, true);
    h.fComputed = true;
    h.fExtraKind = kExtraParsed;
    h.fFormula = std::u16string(formula);
    GridHeadings().Add(h);
  }
  int32_t AddRow(std::u16string_view word, int32_t freq, int32_t texts) {
    auto e = NewEntry();
    auto* t = static_cast<TTestEntry*>(e.get());
    t->fWord = std::u16string(word);
    t->fFreq = freq;
    fTexts.push_back(texts);
    return Add(std::move(e));
  }
  int32_t ConvertedForFrequency(int32_t row) const override { return fReversed ? Count() - 1 - row : row; }
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override {
    TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
    const int32_t e = EntryOfDataRow(row);
    if (e < 0) return;
    ++fReads;
    if (trueColumn == kFreq) result.fValue = static_cast<float>(static_cast<TTestEntry*>(Get(e))->fFreq);
    if (trueColumn == kTexts) result.fValue = static_cast<float>(fTexts[static_cast<size_t>(e)]);
  }

  std::vector<int32_t> fTexts;
  bool fReversed = false;
  int64_t fReads = 0;  // cells read through NumericalData
};

// a 10/2, b 20/4 (deleted), c 30/0, d 5/1.
class ColumnTotalsTest : public ::testing::Test {
protected:
  void SetUp() override {
    fList.AddRow(u"a", 10, 2);
    fList.AddRow(u"b", 20, 4);
    fList.AddRow(u"c", 30, 0);
    fList.AddRow(u"d", 5, 1);
    fList.SetDeleted(1, true);
  }
  TNumbersList fList;
};

TEST_F(ColumnTotalsTest, TotalsSumEachNumberColumnOverTheUndeletedRows) {
  fList.AddComputed(u"col(\"Freq.\") / col(\"Texts\")", TNumbersList::kFirstComputed);
  EXPECT_FALSE(fList.ColumnTotalsOn());
  fList.ComputeColumnTotals();
  EXPECT_TRUE(fList.ColumnTotalsOn());
  ASSERT_EQ(fList.ColumnTotalRows(), 1);
  EXPECT_DOUBLE_EQ(fList.ColumnTotal(TNumbersList::kFreq, 1), 10 + 30 + 5);
  EXPECT_DOUBLE_EQ(fList.ColumnTotal(TNumbersList::kTexts, 1), 2 + 0 + 1);
  EXPECT_DOUBLE_EQ(fList.ColumnTotal(TNumbersList::kFirstComputed, 1), 10.0 / 2 + 5.0 / 1);  // 30/0 has no value
  EXPECT_TRUE(std::isnan(fList.ColumnTotal(1, 1)));  // the words are not numbers
  EXPECT_TRUE(std::isnan(fList.ColumnTotal(TNumbersList::kFreq, 2)));

  TGrid_data_rec cell;
  fList.GetColumnTotalDataForGrid(0, 1, cell);
  EXPECT_EQ(cell.fText, u"Total");
  fList.GetColumnTotalDataForGrid(TNumbersList::kFreq, 1, cell);
  EXPECT_EQ(cell.fValueKind, kCellNumber);
  EXPECT_EQ(cell.fValue, 45);
  EXPECT_EQ(cell.fNumberFormat, 0);
  fList.GetColumnTotalDataForGrid(1, 1, cell);
  EXPECT_EQ(cell.fValueKind, kCellText);
  EXPECT_TRUE(cell.fText.empty());

  fList.RemoveColumnTotals();
  EXPECT_FALSE(fList.ColumnTotalsOn());
  EXPECT_EQ(fList.ColumnTotalRows(), 0);
}

TEST_F(ColumnTotalsTest, DivisionsCutTheRowsInTheOrderShown) {
  fList.fReversed = true;  // shown: d, c, (b deleted), a
  fList.ComputeColumnTotals(2);
  ASSERT_EQ(fList.ColumnTotalRows(), 3);
  // Three rows count: the first run holds d, the second c and a.
  EXPECT_DOUBLE_EQ(fList.ColumnTotal(TNumbersList::kFreq, 1), 45);
  EXPECT_DOUBLE_EQ(fList.ColumnTotal(TNumbersList::kFreq, 2), 5);
  EXPECT_DOUBLE_EQ(fList.ColumnTotal(TNumbersList::kFreq, 3), 40);
  TGrid_data_rec cell;
  fList.GetColumnTotalDataForGrid(0, 3, cell);
  EXPECT_EQ(cell.fText, u"Section 2");
  // More divisions than rows: one run per row.
  fList.ComputeColumnTotals(8);
  EXPECT_EQ(fList.ColumnTotalRows(), 4);
}

TEST(ColumnTotals, AnEmptyListHasATotalsRowWithoutValues) {
  TNumbersList list;
  list.ComputeColumnTotals(8);
  ASSERT_EQ(list.ColumnTotalRows(), 1);
  EXPECT_TRUE(std::isnan(list.ColumnTotal(TNumbersList::kFreq, 1)));
}

TEST_F(ColumnTotalsTest, ComputedColumnsReadTheRowsCellsByHeadingName) {
  fList.AddComputed(u"col(\"Freq.\") * 2 + cell(\"Texts\";1)", 4);
  fList.AddComputed(u"colC(\"Freq.\")", 5);
  fList.AddComputed(u"col(\"#4\") - 1", 6);   // another computed column, by its number
  fList.AddComputed(u"col(\"#7\") + 1", 7);   // reads itself
  fList.AddComputed(u"col(\"Freq.\") / col(\"Texts\")", 8);
  const struct {
    int32_t column, row;
    float expected;
  } cases[] = {
      {4, 0, 22},  {4, 2, 62},  {5, 0, 10},       {5, 1, 10}, {5, 2, 40}, {5, 3, 45},  // b deleted: not in the running total
      {6, 3, 11},  {7, 0, kNoValue}, {8, 2, kNoValue}, {8, 3, 5},
      {TNumbersList::kFreq, 0, 10},  // a standard column keeps its value
  };
  for (const auto& c : cases) {
    TNumericalData d;
    fList.NumericalData(c.column, c.row, d);
    EXPECT_FLOAT_EQ(d.fValue, c.expected) << c.column << "," << c.row;
  }
  // Counted from the end of the list type's standard columns.
  EXPECT_FLOAT_EQ(fList.ParsedValueOfIndex(4 - OfficialStandardNOfHeaders(kListWordList), 0), 22);
  EXPECT_FLOAT_EQ(fList.ParsedValueOfEntry(*fList.Get(3), 5), 45);
}

TEST_F(ColumnTotalsTest, FormulasAreCheckedWhenTheyAreAdded) {
  EXPECT_TRUE(fList.NewParseStringAdded(u"  col(\"Freq.\") * 2 "));
  EXPECT_EQ(fList.ParseStrings(), std::vector<std::u16string>{u"col(\"Freq.\") * 2"});
  const std::pair<const char16_t*, const char*> bad[] = {
      {u"col(\"Word\")", "no number column \"Word\""},
      {u"col(\"Freq\")", "no number column"},
      {u"col(\"Freq.\") / 0", "divides by zero"},
      {u"col(\"Freq.\") +", "missing"},
  };
  for (const auto& [formula, cause] : bad) {
    const TStatus st = fList.NewParseStringAdded(formula);
    ASSERT_FALSE(st) << U8(formula);
    EXPECT_NE(st.Message().find(cause), std::string::npos) << st.Message();
  }
  EXPECT_EQ(fList.ParseStrings().size(), 1u);
}

// A running total shown for every row reads each cell a few times, not once per row below it,
// and a change of the list gives new values.
TEST(ComputedColumns, RunningTotalsOfALongListReadEachCellOnce) {
  TNumbersList list;
  constexpr int32_t kRows = 3000;
  for (int32_t i = 0; i < kRows; ++i) list.AddRow(u"w", 1, 1);
  list.AddComputed(u"cum(cum(col(\"Freq.\")))", TNumbersList::kFirstComputed);
  list.fReads = 0;
  double last = 0;
  for (int32_t r = 0; r < kRows; ++r) last = list.GetParsedValue(TNumbersList::kFirstComputed, r);
  EXPECT_DOUBLE_EQ(last, double{kRows} * (kRows + 1) / 2);
  EXPECT_LE(list.fReads, 4 * kRows);
  list.SetDeleted(0, true);
  EXPECT_DOUBLE_EQ(list.GetParsedValue(TNumbersList::kFirstComputed, kRows - 1), double{kRows - 1} * kRows / 2);
}

TEST_F(ColumnTotalsTest, AChangedFormulaIsParsedAnew) {
  fList.AddComputed(u"col(\"Freq.\") * 2", 4);
  EXPECT_FLOAT_EQ(fList.GetParsedValue(4, 0), 20);
  fList.GridHeadings().Datum(4)->fFormula = u"col(\"Freq.\") * 3";
  Global_Update_Parser();
  EXPECT_FLOAT_EQ(fList.GetParsedValue(4, 0), 30);
  fList.GridHeadings().Datum(4)->fFormula = u"col(\"Gone\")";
  EXPECT_FLOAT_EQ(fList.GetParsedValue(4, 0), kNoValue);
}

}  // namespace
}  // namespace corvane
