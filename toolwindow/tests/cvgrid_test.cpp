// Tests of the result grid: a list's headings and cells as the list gives them, header sorts
// through the list, the frequency view, row states, the selection and lists changed under it.
#include <QFont>
#include <QHeaderView>
#include <algorithm>

#include "keywords/keywordlist.h"
#include "toolwindow/cvgridcellhandler.h"
#include "toolwindow/gridview.h"
#include "toolwindow/tests/pages_test_support.h"

namespace corvane {
namespace {

using pages_tests::TPagesTest;
using pages_tests::W;

using TCVGridTest = TPagesTest;

// The column here is the grid's own position, not the list's true column number.
std::u16string HeaderOf(const TCV_Grid& grid, int c) {
  return grid.model()->headerData(c, Qt::Horizontal).toString().toStdU16String();
}

// Returns a grid column, which counts only the headings shown; GridColumnOfTrueColumn converts
// from a true column number. -1 means no shown heading has the name.
int ColumnNamed(const TCV_Grid& grid, std::u16string_view name) {
  for (int c = 0; c < grid.model()->columnCount(); ++c)
    if (HeaderOf(grid, c) == name) return c;
  return -1;
}

TEST_F(TCVGridTest, ShowsTheWordListsVisibleHeadingsInTheirOrder) {
  auto list = ListOf(u"the cat sat on the mat the end");
  TCV_Grid& grid = Show(*list);
  const TGridHeaderList& headings = list->GridHeadings();
  ASSERT_EQ(headings.Count(), OfficialStandardNOfHeaders(kListWordList));
  ASSERT_EQ(grid.model()->columnCount(), headings.Count());
  for (int c = 0; c < headings.Count(); ++c) {
    // Original_Column leads from a grid column to the list's true column. With nothing hidden it
    // follows the order of the headings.
    EXPECT_EQ(grid.Original_Column(c), headings.Datum(c)->fColumn);
    EXPECT_EQ(HeaderOf(grid, c), headings.Datum(c)->fName) << c;
  }

  // A hidden heading leaves the grid; the columns after it move up.
  list->GridHeadings().SetVisible(6, false);
  // Hiding a heading changes only the list's headings; the grid keeps its old columns until this
  // call builds the mapping again. With true column 6 gone, grid column 6 shows true column 7, and
  // true column 8 is at 7.
  grid.SetupHeaderOriginalColumns();
  ASSERT_EQ(grid.model()->columnCount(), headings.Count() - 1);
  EXPECT_EQ(grid.GridColumnOfTrueColumn(6), -1);
  EXPECT_EQ(grid.Original_Column(6), 7);
  EXPECT_EQ(grid.GridColumnOfTrueColumn(8), 7);
  EXPECT_EQ(grid.Original_Column(99), -1);
}

TEST_F(TCVGridTest, ShowsEachRowsCellsAsTheListGivesThem) {
  auto list = ListOf(u"the cat sat on the mat the end cat");
  // The category is set before the grid is shown, so that the Set column has something to show in
  // one row.
  list->At(RowOf(*list, u"mat"))->SetCategoryString(u"x");
  TCV_Grid& grid = Show(*list);
  const int word = ColumnNamed(grid, u"Word"), freq = ColumnNamed(grid, u"Freq."), n = ColumnNamed(grid, u"N");
  const int set = ColumnNamed(grid, u"Set");
  ASSERT_GE(word, 0);
  ASSERT_EQ(grid.RowCount(), list->Count());
  for (int32_t r = 0; r < list->Count(); ++r) {
    EXPECT_EQ(Shown(grid, r, word), list->At(r)->data.fWord);
    EXPECT_EQ(Shown(grid, r, freq), U16(std::to_string(list->At(r)->data.fFreq)));
    // The N column is the row's number counted from 1, not a stored value.
    EXPECT_EQ(Shown(grid, r, n), U16(std::to_string(r + 1)));
    EXPECT_EQ(Shown(grid, r, set), list->At(r)->GetCategory());
    // The raw value role gives the number itself, beside the text formatted for display.
    EXPECT_EQ(grid.model()->data(grid.model()->index(r, freq), kRawValueRole).toDouble(), list->At(r)->data.fFreq);
  }
  // Every text cell is the list's own cell.
  for (int32_t r = 0; r < list->Count(); ++r)
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
      TGrid_data_rec cell;
      // Asks the list for the cell by true column, the way the grid has to, and compares what is
      // shown with its three text parts joined.
      list->DrawgridDataRec(grid.Original_Column(c), r, cell, kGridWordList);
      if (cell.fValueKind == kCellText) {
        EXPECT_EQ(Shown(grid, r, c), cell.fPrefix + cell.fText + cell.fSuffix);
      }
    }
  // Alignment from the headings: words left, numbers right.
  EXPECT_TRUE(grid.model()->data(grid.model()->index(0, word), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
  // The value is a set of flags that may hold a vertical part too, so single bits are tested
  // instead of comparing for equality.
  EXPECT_TRUE(grid.model()->data(grid.model()->index(0, freq), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_F(TCVGridTest, HeaderClickSortsTheListAndTheViewFollows) {
  auto list = ListOf(u"a b b c c c d d d d e");
  TCV_Grid& grid = Show(*list);
  const int word = ColumnNamed(grid, u"Word"), freq = ColumnNamed(grid, u"Freq.");
  // Both helpers read the list afresh on each call, since a header click reorders the list itself
  // and not just the view.
  auto frequencies = [&] {
    std::vector<int32_t> f;
    for (int32_t r = 0; r < list->Count(); ++r) f.push_back(list->At(r)->data.fFreq);
    return f;
  };
  auto viewFollows = [&] {
    for (int32_t r = 0; r < list->Count(); ++r) {
      EXPECT_EQ(Shown(grid, r, word), list->At(r)->data.fWord);
      EXPECT_EQ(Shown(grid, r, freq), U16(std::to_string(list->At(r)->data.fFreq)));
    }
  };

  grid.HeaderClicked(freq);
  // True column 2 is the frequency, whose sort system the list must now have in first place.
  EXPECT_EQ(list->GetSortSystem(0), list->HeaderColumnToSortNeeded(0, 2));
  std::vector<int32_t> f = frequencies();
  // The test does not fix which way the first click sorts; it reads the direction and checks the
  // order against it. Sorted when read from the back means descending.
  const bool ascending = list->GetSortAscending(0);
  EXPECT_TRUE(ascending ? std::is_sorted(f.begin(), f.end()) : std::is_sorted(f.rbegin(), f.rend()));
  // The list starts in word order, where a to e have the frequencies 1, 2, 3, 4, 1. This shows
  // that the click really sorted.
  EXPECT_NE(f, (std::vector<int32_t>{1, 2, 3, 4, 1}));
  viewFollows();

  // The same column again reverses the order.
  grid.HeaderClicked(freq);
  EXPECT_NE(list->GetSortAscending(0), ascending);
  f = frequencies();
  EXPECT_TRUE(!ascending ? std::is_sorted(f.begin(), f.end()) : std::is_sorted(f.rbegin(), f.rend()));
  viewFollows();

  // The word column sorts by word.
  grid.HeaderClicked(word);
  // Taken after the click, because Words copies the order the list has at that moment.
  W words = Words(*list);
  EXPECT_TRUE(list->GetSortAscending(0) ? std::is_sorted(words.begin(), words.end())
                                        : std::is_sorted(words.rbegin(), words.rend()));
  viewFollows();
}

TEST_F(TCVGridTest, HeaderClickGoesToTheWindowsSortWhenOneIsGiven) {
  auto list = ListOf(u"b a c");
  TCV_Grid& grid = Show(*list);
  std::vector<int32_t> asked;
  // With this handler set, the grid hands over the true column and leaves the sorting to the
  // window.
  grid.Events().OnSortByColumn = [&](TCV_Grid& g, int32_t column) {
    asked.push_back(column);
    g.List()->DoAlphabeticalAscendingSort();
  };
  std::vector<std::pair<int, bool>> signalled;
  QObject::connect(&grid, &TCV_Grid::headerSort, [&](int c, bool done) { signalled.push_back({c, done}); });
  grid.HeaderClicked(grid.GridColumnOfTrueColumn(2));
  EXPECT_EQ(asked, (std::vector<int32_t>{2}));
  // The signal comes twice, with false before the sort and true once it is done, so a listener can
  // tell the start from the end.
  EXPECT_EQ(signalled, (std::vector<std::pair<int, bool>>{{2, false}, {2, true}}));
  EXPECT_EQ(Shown(grid, 0, grid.GridColumnOfTrueColumn(1)), u"a");
}

TEST_F(TCVGridTest, FrequencyViewShowsRowsInTheListsFrequencyOrder) {
  auto list = ListOf(u"a b b c c c d d d d");
  // Fills fFreqNums, the frequency order that this kind of grid reads, so it has to run before the
  // grid is shown.
  list->DoAnyFreqSorting();
  TCV_Grid& grid = Show(*list, kGridWordListByFrequency);
  ASSERT_TRUE(list->FrequencyOrderActive());
  const int word = grid.GridColumnOfTrueColumn(1);
  for (int32_t r = 0; r < grid.RowCount(); ++r) {
    // The list stays in word order and fFreqNums leads from a grid row to an entry: d is entry 3
    // but stands in row 0.
    const int32_t entry = list->fFreqNums[static_cast<size_t>(r)];
    EXPECT_EQ(grid.RowToCVBaseListRow(r), entry);
    EXPECT_EQ(Shown(grid, r, word), list->At(entry)->data.fWord);
  }
  EXPECT_EQ(Shown(grid, 0, word), u"d");  // the most frequent first
}

TEST_F(TCVGridTest, RowStatesShowAsTheListSays) {
  auto list = ListOf(u"a b c d");
  TCVGridCellHandler handler;
  TCV_Grid& grid = Show(*list);
  grid.SetCellHandler(&handler);
  list->SetDeleted(1, true);
  list->SetMatched(2, true);
  // Joins row 0 into row 3. The head is marked as having joined entries, while the joined one also
  // becomes deleted, which is why state 0 below has two flags.
  ASSERT_TRUE(list->Join(3, 0, false));
  grid.RefreshGrid();
  // The states are bit flags that can be combined, so the tests compare the whole value and would
  // notice an extra flag.
  auto state = [&](int32_t r) { return grid.model()->data(grid.model()->index(r, 1), kRowStateRole).toUInt(); };
  EXPECT_EQ(state(0), kRowDeleted | kRowJoinedElsewhere);
  EXPECT_EQ(state(1), kRowDeleted);
  EXPECT_EQ(state(2), kRowMatched);
  EXPECT_EQ(state(3), kRowHasJoined);
  EXPECT_TRUE(grid.model()->data(grid.model()->index(1, 1), Qt::FontRole).value<QFont>().strikeOut());
  // A matched row differs only in colour. An invalid value tells the view to use its default font.
  EXPECT_FALSE(grid.model()->data(grid.model()->index(2, 1), Qt::FontRole).isValid());
  const QColor deleted = grid.model()->data(grid.model()->index(1, 1), Qt::ForegroundRole).value<QColor>();
  // QColor::rgb carries the alpha value in its top byte, which has to be masked off before
  // comparing with a plain colour number.
  EXPECT_EQ(static_cast<int32_t>(deleted.rgb() & 0xFFFFFF), handler.DeletedTextColour());
  const QColor matched = grid.model()->data(grid.model()->index(2, 1), Qt::ForegroundRole).value<QColor>();
  EXPECT_EQ(static_cast<int32_t>(matched.rgb() & 0xFFFFFF), handler.MatchedTextColour());
}

// Three sources answer in order of precedence: marked rows if there are any, else the selected
// rows, else the current row. With none of them the list is empty.
TEST_F(TCVGridTest, SelectionIsTheMarkedRowsWhenThereAreMarks) {
  auto list = ListOf(u"a b c d e");
  TCV_Grid& grid = Show(*list);
  EXPECT_TRUE(grid.GetSelectedRowsAsList().empty());
  grid.SetCurrentRow(3);
  EXPECT_EQ(grid.GetSelectedRowsAsList(), (std::vector<int32_t>{3}));
  grid.SelectRows(1, 2);
  EXPECT_EQ(grid.GetSelectedRowsAsList(), (std::vector<int32_t>{1, 2}));
  grid.Model().SetMarkOfListRow(4, kMarkHead);
  grid.Model().SetMarkOfListRow(0, kMarkMember);
  // The head comes first although it is the later row, so callers can take the first element as
  // the one to join to.
  EXPECT_EQ(grid.GetSelectedRowsAsList(), (std::vector<int32_t>{4, 0}));
  EXPECT_EQ(grid.model()->data(grid.model()->index(4, 1), kRowStateRole).toUInt(), kRowMarkedHead);
  // Entries removed from the list take their marks with them.
  list->SetDeleted(2, true);
  // Zap takes deleted entries out for good and the rows after them move up. Row 2 had no mark
  // itself, yet the marks are dropped, because a marked row number may now mean another entry.
  list->Zap();
  grid.RefreshGrid();
  EXPECT_FALSE(grid.Model().HasMarks());
}

TEST_F(TCVGridTest, AListChangedUnderTheGridShowsNothingPastItsEnd) {
  auto list = ListOf(u"a b c d");
  TCV_Grid& grid = Show(*list);
  // The first two of four entries go, so c and d move up to rows 0 and 1 and the rows 2 and 3 have
  // nothing behind them.
  list->SetDeleted(0, true);
  list->SetDeleted(1, true);
  list->Zap();
  // Before the refresh the grid still has four rows; the two past the list's end are empty.
  ASSERT_EQ(grid.RowCount(), 4);
  // The model has to check the row against the list's present length on every read, since a
  // repaint can come before the refresh.
  EXPECT_FALSE(grid.model()->data(grid.model()->index(3, 1)).isValid());
  grid.RefreshGrid();
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(Shown(grid, 0, 1), u"c");
}

TEST_F(TCVGridTest, ShowsNothingWhileTheListIsRebuilt) {
  auto list = ListOf(u"a b");
  TCV_Grid& grid = Show(*list);
  // This is a global flag that affects every grid, so it must be set back, or the tests that run
  // later in this process would see empty cells.
  Global_Busy_Dont_Show_Data = true;
  EXPECT_FALSE(grid.model()->data(grid.model()->index(0, 1)).isValid());
  Global_Busy_Dont_Show_Data = false;
  EXPECT_EQ(Shown(grid, 0, 1), u"a");
}

TEST_F(TCVGridTest, ShowsAKeyWordListThroughItsOwnCells) {
  TKeyWordList list(&fHolder);
  for (auto [word, freq, keyness] : {std::tuple{u"alpha", 12, 30.5f}, std::tuple{u"beta", 7, -12.25f}}) {
    TKeyword_entry_rec r;
    r.word = word;
    r.SetFreq(freq);
    // Keyness is written straight into the record at its offset. Both values can be held exactly
    // in a float, so storing them loses nothing.
    r.fixed.View().SetSingle(TKeyword_entry_rec::kKeynessAt, keyness);
    list.AddKeyWord(r);
  }
  TCV_Grid& grid = Show(list, TKeyWordList::kGridKind);
  ASSERT_EQ(grid.model()->columnCount(), TKeyWordList::kColumnCount);
  EXPECT_EQ(HeaderOf(grid, TKeyWordList::kColKeyWord), u"Key word");
  for (int32_t r = 0; r < list.Count(); ++r) {
    EXPECT_EQ(Shown(grid, r, TKeyWordList::kColKeyWord), list.KWWordAsString(r));
    EXPECT_EQ(Shown(grid, r, TKeyWordList::kColFreq), U16(std::to_string(list.KeywordData(r).Freq())));
    // The text and the raw value are checked against the list's own record, with a small tolerance
    // for keyness as it passes between float and double.
    EXPECT_NEAR(grid.model()->data(grid.model()->index(r, TKeyWordList::kColKeyness), kRawValueRole).toDouble(),
                list.KeywordData(r).Keyness(), 1e-4);
  }
}

TEST_F(TCVGridTest, TheDialogsSeeTheGridByTrueColumns) {
  auto list = ListOf(u"a b b c c c");
  // The frequency order has to exist before a grid by frequency is shown; here it is c, b, a.
  list->DoAnyFreqSorting();
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  // With true column 0 hidden, true column 1 is grid column 0, and so on. A mix-up of the two
  // numberings then gives a wrong cell instead of passing by chance.
  list->GridHeadings().SetVisible(0, false);  // grid columns no longer equal true columns
  TCV_Grid& grid = Show(*list, kGridWordListByFrequency);
  TGridView& view = grid.AsGridView();
  EXPECT_EQ(view.GridList(), list.get());
  EXPECT_EQ(view.RowCount(), 3);
  // The dialogs' view takes the true column first and then the row: word and frequency of the
  // first row shown.
  EXPECT_EQ(view.CellText(1, 0), u"c");
  EXPECT_EQ(view.CellText(2, 0), u"3");
  EXPECT_EQ(view.RowToCVBaseListRow(0), RowOf(*list, u"c"));
  view.SelectACell(2, 1);
  EXPECT_EQ(view.CurrentRow(), 1);
  EXPECT_EQ(view.CurrentColumn(), 2);
  // The same cell seen both ways: true column 2 for the dialogs, column 1 for the grid itself.
  EXPECT_EQ(grid.CurrentColumn(), 1);
  view.SelectRows({0, 2});
  EXPECT_EQ(grid.GetSelectedRowsAsList(), (std::vector<int32_t>{0, 2}));
  // The dialogs get hidden headings as well, since otherwise a user could not show them again.
  EXPECT_EQ(view.GetGridHeaders().Count(), list->GridHeadings().Count());
}

}  // namespace
}  // namespace corvane
