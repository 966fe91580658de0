// Computed columns and column totals as the grid, the column layout dialog and the lists show them.
#include "toolwindow/computedcolumns.h"

#include <QComboBox>
#include <QListWidget>

#include "foundation/gridheaderlist.h"
#include "keywords/keywordlist.h"
#include "platform/runtime/formula.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/customisedheadings.h"
#include "toolwindow/cvgridmodel.h"
#include "toolwindow/tests/pages_test_support.h"

namespace corvane {
namespace {

using pages_tests::TPagesTest;
using TComputedColumnsTest = TPagesTest;

// The number a computed column gives at a data row.
float ValueAt(TCVBaseLemmaMatchCapableList& list, int32_t column, int32_t row) {
  // Where the list has no number to give, the tests below expect kNoValue back: past the last row,
  // or for a column that has been deleted.
  TNumericalData d;
  list.NumericalData(column, row, d);
  return d.fValue;
}

// Returns the heading's true column number, not its position in the heading list; the two differ
// once headings are moved or hidden. The first heading with exactly this name wins, and -1 means
// none has it.
int32_t ColumnNamed(const TCVBaseLemmaMatchCapableList& list, std::u16string_view name) {
  for (int32_t i = 0; i < list.GridHeadings().Count(); ++i)
    if (list.GridHeadings().Datum(i)->fName == name) return list.GridHeadings().Datum(i)->fColumn;
  return -1;
}

// Formulas refer to columns by heading name, so the tests build them from the list's own headings
// instead of writing captions out. A column with no heading gives an empty name.
std::u16string NameOf(const TCVBaseLemmaMatchCapableList& list, int32_t column) {
  const TGrid_head32* h = list.GridHeadings().OfColumn(column);
  return h ? h->fName : std::u16string();
}

// The rows stand in word order, a, b, c, so their frequencies 3, 2, 1 give each formula a known
// value at each row.
TEST_F(TComputedColumnsTest, AWordListShowsTheCellsOfItsComputedColumns) {
  auto list = ListOf(u"a a a b b c");  // a 3, b 2, c 1
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  TCV_Grid& grid = Show(*list);
  const std::u16string freq = NameOf(*list, 2);
  std::vector<std::u16string> notes;
  const TLaterNote note = [&](std::u16string_view m, std::u16string_view) { notes.emplace_back(m); };

  // The new heading takes the formula text as its name, which is how ColumnNamed finds it further
  // down.
  const std::u16string doubled = u"col(\"" + freq + u"\") * 2";
  ASSERT_TRUE(GridAddOrDeleteColumn(grid, 0, -1, true, doubled, note));
  // colC adds up the column from the first row to the current one: 3, 5, 6, which halved gives
  // 1.5, 2.5, 3.
  const std::u16string running = u"colC(\"" + freq + u"\") / 2";
  ASSERT_TRUE(GridAddOrDeleteColumn(grid, 0, -1, true, running, note));
  const int32_t c1 = ColumnNamed(*list, doubled), c2 = ColumnNamed(*list, running);
  EXPECT_EQ(c1, OfficialStandardNOfHeaders(kListWordList));  // after the standard columns
  EXPECT_EQ(c2, c1 + 1);
  // The callback runs once for each column added.
  EXPECT_EQ(notes.size(), 2u);
  const float expectedDoubled[] = {6, 4, 2}, expectedRunning[] = {1.5, 2.5, 3};
  for (int32_t row = 0; row < 3; ++row) {
    EXPECT_FLOAT_EQ(ValueAt(*list, c1, row), expectedDoubled[row]) << row;
    EXPECT_FLOAT_EQ(ValueAt(*list, c2, row), expectedRunning[row]) << row;
  }
  // The grid shows the new columns at once.
  const int gridColumn = grid.GridColumnOfTrueColumn(c2);
  ASSERT_GE(gridColumn, 0);
  EXPECT_EQ(grid.model()->data(grid.model()->index(1, gridColumn), kRawValueRole).toDouble(), 2.5);

  // Exports take the same numbers.
  bool exported = false;
  // Row 2 is c with frequency 1, so the doubled column must export 2. The flag is needed because
  // the loop would pass unnoticed if no cell of that column were there.
  for (const TGrid_data_rec& cell : list->EntryDetailsAsGridDataRecs(2))
    if (cell.fColumn == c1) {
      exported = true;
      EXPECT_EQ(cell.fValueKind, kCellNumber);
      EXPECT_EQ(cell.fValue, 2);
    }
  EXPECT_TRUE(exported);

  // A formula the list cannot compute is refused with its reason and adds nothing.
  const int32_t before = list->GridHeadings().Count();
  // The heading count is taken before the call, so a column that was added despite the refusal
  // would show.
  EXPECT_FALSE(GridAddOrDeleteColumn(grid, 0, -1, true, u"col(\"Nothing\") + 1", note));
  EXPECT_EQ(list->GridHeadings().Count(), before);
  ASSERT_GT(fSink.Count(), 0u);
  EXPECT_NE(fSink.Records().back().message.text.find("no number column \"Nothing\""), std::string::npos);

  // Sorting by a computed column orders the rows by its values.
  list->GridHeadings().Datum(list->GridHeadings().Count() - 1)->fFormula = u"0 - col(\"" + freq + u"\")";
  // The last heading is the second computed column. Its values become -3, -2, -1 for a, b, c, so
  // ascending order keeps the words as they are and descending order reverses them.
  list->GridHeadings().Datum(list->GridHeadings().Count() - 1)->fName = u"0 - col(\"" + freq + u"\")";
  // The sort system is chosen from the column first and the direction after it; DoASort then
  // orders the given range of rows, here the whole list.
  list->Set1Sort(0, list->HeaderColumnToSortNeeded(0, c2));
  list->SetSortAscending(0, true);
  list->DoASort(c2, 0, list->Count() - 1);
  EXPECT_EQ(Words(*list), (pages_tests::W{u"a", u"b", u"c"}));
  list->SetSortAscending(0, false);
  list->DoASort(c2, 0, list->Count() - 1);
  EXPECT_EQ(Words(*list), (pages_tests::W{u"c", u"b", u"a"}));
}

TEST_F(TComputedColumnsTest, AKeyWordListShowsTheCellsOfItsComputedColumns) {
  TKeyWordList list(&fHolder);
  list.SetGridHeadings(CopyOfBaseHeadings(kListKeyWords));
  // The formula takes the second number from the first: 10 - 4 = 6 for cat and 6 - 3 = 3 for dog.
  for (auto [word, freq, ref] : {std::tuple{u"cat", 10, 4}, std::tuple{u"dog", 6, 3}}) {
    TKeyword_entry_rec r;
    r.word = word;
    r.SetFreq(freq);
    r.SetRefFreq(ref);
    list.AddKeyWord(r);
  }
  TCV_Grid& grid = Show(list, TKeyWordList::kGridKind);
  const std::u16string formula =
      u"col(\"" + NameOf(list, TKeyWordList::kColFreq) + u"\") - col(\"" + NameOf(list, TKeyWordList::kColRefFreq) + u"\")";
  ASSERT_TRUE(GridAddOrDeleteColumn(grid, 0, -1, true, formula, {}));
  const int32_t c = ColumnNamed(list, formula);
  // The key word list's own columns are numbered from 0 to kColumnCount - 1, so kColumnCount is
  // the first number free for a computed one.
  EXPECT_EQ(c, TKeyWordList::kColumnCount);
  EXPECT_FLOAT_EQ(ValueAt(list, c, 0), 6);
  EXPECT_FLOAT_EQ(ValueAt(list, c, 1), 3);
  EXPECT_FLOAT_EQ(ValueAt(list, c, 2), kNoValue);  // past the last row
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, grid.GridColumnOfTrueColumn(c)), kRawValueRole).toDouble(), 6);
}

TEST_F(TComputedColumnsTest, TheTotalsCommandAddsTotalsRowsToTheGridAndRemovesThem) {
  auto list = ListOf(u"a a a b b c c c c");  // a 3, b 2, c 4
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  // Row 1 is b. A deleted entry stays in the list and in the grid, so there are still three data
  // rows, but the total leaves it out.
  list->SetDeleted(1, true);
  TCV_Grid& grid = Show(*list);
  TRulerPlotWordCloudFeatures features = GetRulerPlotWordCloudFeatures();
  // This changes a local copy, which takes effect only when it is handed back on the next line.
  // One division goes with the single totals row expected below.
  features.Set(TRulerPlotWordCloudFeatures::Divisions, 1);
  SetRulerPlotWordCloudFeatures(features);

  // The command asks its question through the sink, so each answer has to be queued before the
  // call that will use it.
  fSink.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(AskAndComputeColumnTotals(&grid, list.get()));
  EXPECT_EQ(grid.RowCount(), 3);

  fSink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(AskAndComputeColumnTotals(&grid, list.get()));
  ASSERT_EQ(grid.RowCount(), 4);  // the data rows, then one totals row
  EXPECT_EQ(Shown(grid, 3, grid.GridColumnOfTrueColumn(0)), u"Total");
  // a and c remain: 3 + 4 = 7.
  EXPECT_EQ(Shown(grid, 3, grid.GridColumnOfTrueColumn(2)), u"7");  // b is deleted
  auto* model = static_cast<TCVGridModel*>(grid.model());
  EXPECT_EQ(model->data(model->index(3, 0), kRowStateRole).toUInt(), static_cast<uint32_t>(kRowTotals));
  // A totals row stands for no list entry, so its list row is -1 and must not be used as an index
  // into the list.
  EXPECT_EQ(model->data(model->index(3, 0), kListRowRole).toInt(), -1);

  // Asked again while they are shown: they go.
  EXPECT_FALSE(AskAndComputeColumnTotals(&grid, list.get()));
  // Removing the rows needs no queued answer, and the call returns false because no totals are
  // shown afterwards.
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_FALSE(AskAndComputeColumnTotals(&grid, nullptr));
}

TEST_F(TComputedColumnsTest, TheLayoutDialogAddsTheBracketedFormulaAndDeletesIt) {
  auto list = ListOf(u"a a b");
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  TCV_Grid& grid = Show(*list);
  TFormColumns form;
  // Loads the form from the headings as they are at the time of the call, so it has to run again
  // after each change. The callback stores the form's headings back in the list.
  const auto assign = [&] {
    form.AssignDetails(&grid.AsGridView(), ColumnCreateOrDeleteHandler(grid, {}), {},
                       [&](TGridView*, const TGridHeaderList& h) { list->SetGridHeadings(h); },
                       list->GridHeadings(), TFormColumns::kInches, kListWordList, true);
  };
  assign();
  form.ComboFormula->setEditText(QStringLiteral("2 + 3 * 4"));
  fSink.QueueAnswer(kAnswerYes);  // the brackets
  ASSERT_TRUE(form.ComputeOKClick());
  // The brackets go around the product with the typed spaces left where they were, and the heading
  // is named after that exact text. 2 + 12 gives 14.
  const int32_t c = ColumnNamed(*list, u"2 +( 3 * 4)");
  ASSERT_GE(c, 0);
  EXPECT_FLOAT_EQ(ValueAt(*list, c, 0), 14);

  // Reloading the form brings in the heading just added, so that it can be selected for deletion.
  assign();
  int32_t position = -1;
  // SelectHeadings takes positions in the heading list, so the true column number has to be turned
  // into one first.
  for (int32_t i = 0; i < list->GridHeadings().Count(); ++i)
    if (list->GridHeadings().Datum(i)->fColumn == c) position = i;
  form.SelectHeadings({position});
  fSink.QueueAnswer(kAnswerYes);
  form.DelClick();
  EXPECT_EQ(list->GridHeadings().OfColumn(c), nullptr);
  EXPECT_FLOAT_EQ(ValueAt(*list, c, 0), kNoValue);
}

TEST_F(TComputedColumnsTest, ALayoutWithAComputedColumnReadsBackWithItsFormula) {
  auto list = ListOf(u"a a a b");
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  TCV_Grid& grid = Show(*list);
  // sqr squares its argument, so the formula is the frequency squared plus one.
  const std::u16string formula = u"sqr(col(\"" + NameOf(*list, 2) + u"\")) + 1";
  ASSERT_TRUE(GridAddOrDeleteColumn(grid, 0, -1, true, formula, {}));
  const std::string path = (fDir / "Word list customised.dat").string();
  ASSERT_TRUE(SaveAsCustomised(list->GridHeadings(), path).Ok());

  // A second list with other frequencies shows that the file carries the formula and not its
  // results: x has 2 and gives 5, y has 4 and gives 17.
  auto other = ListOf(u"x x y y y y");
  const TResult<TGridHeaderList> read = ReadCustomised(path, kListWordList);
  ASSERT_TRUE(read.Ok()) << read.Message();
  other->SetGridHeadings(read.Value());
  const int32_t c = ColumnNamed(*other, formula);
  ASSERT_GE(c, 0);
  EXPECT_EQ(other->GridHeadings().OfColumn(c)->fExtraKind, kExtraParsed);
  EXPECT_FLOAT_EQ(ValueAt(*other, c, 0), 5);
  EXPECT_FLOAT_EQ(ValueAt(*other, c, 1), 17);
}

// The dialog's table and the formula language are matched by index, so a function added to or
// moved in one of them must be changed in the other too.
TEST(TComputedColumns, TheDialogsFunctionNamesAreTheFormulaLanguages) {
  for (int32_t i = 0; i < kFormulaFunctionCount; ++i)
    EXPECT_EQ(std::u16string_view(maths_functions[static_cast<size_t>(i)]), FormulaFunctionName(i)) << i;
}

}  // namespace
}  // namespace corvane
