// Tests of the grid edits: lemma joins and their marks, unjoining, deleting and restoring,
// set columns and typed categories, computed columns, match and lemma lists, reducing, typing,
// speaking a cell, breakdowns, plot details and the lemma list saved.
#include <QApplication>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

#include "foundation/corvaneholder.h"
#include "foundation/statslist.h"
#include "platform/runtime/resources.h"
#include "platform/settings/settingsrecords.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/gridvoice.h"
#include "toolwindow/listedits.h"
#include "toolwindow/tests/pages_test_support.h"
#include "toolwindow/toolpages.h"

namespace corvane {
namespace {

using pages_tests::TPagesTest;
using pages_tests::TRecordingStatusPanels;
using pages_tests::W;

using TGridEditsTest = TPagesTest;

// What a list says of each entry: its word and frequency, its marks and the words joined to it.
struct TEntryView {
  std::u16string word;
  int32_t freq;
  bool deleted, joinedElsewhere;
  W joined;
  // Comparing every member lets one EXPECT_EQ on two views check words, frequencies, marks and
  // joined words together.
  friend bool operator==(const TEntryView&, const TEntryView&) = default;
};
// The view keeps the list's order and the order of the joined words, so two views are equal only
// if both orders agree as well.
std::vector<TEntryView> ViewOf(const TCVWordList& list) {
  std::vector<TEntryView> v;
  for (int32_t i = 0; i < list.Count(); ++i) {
    W joined;
    for (const auto& j : list.GetJoinListAndDetails(i)) joined.push_back(j->MainWordOnly());
    v.push_back({list.At(i)->data.fWord, list.At(i)->data.fFreq, list.GetDeleted(i), list.GetJoinedElsewhere(i), joined});
  }
  return v;
}
// Sorting takes the order out of the comparison. That suits entries that were removed and brought
// back, whose place in the list may differ from before.
std::vector<std::pair<std::u16string, int32_t>> WordsAndFrequencies(const TCVWordList& list) {
  std::vector<std::pair<std::u16string, int32_t>> v;
  for (int32_t i = 0; i < list.Count(); ++i) v.push_back({list.At(i)->data.fWord, list.At(i)->data.fFreq});
  std::sort(v.begin(), v.end());
  return v;
}

// --- Joins ---

TEST_F(TGridEditsTest, JoinRowsJoinsTheMarkedRowsUnderTheFirstAsTheListsJoinDoes) {
  const std::u16string text = u"go go went goes goes goes gone be";
  auto list = ListOf(text);
  TCV_Grid& grid = Show(*list);
  // Rows are looked up by word, so the test does not depend on how the list orders its entries.
  const int32_t go = RowOf(*list, u"go"), went = RowOf(*list, u"went"), goes = RowOf(*list, u"goes");
  MarkRowsForLemmaJoin(&grid, go, true);
  MarkRowsForLemmaJoin(&grid, went, true);
  MarkRowsForLemmaJoin(&grid, goes, true);
  EXPECT_EQ(grid.SelectedListRows(), (std::vector<int32_t>{go, went, goes}));
  // The third argument chooses joining or unjoining, the fourth takes in the whole list. The row
  // passed is 0, but with rows marked the marks decide: the first one marked is the head.
  JoinOrUnjoinRows(&grid, 0, true, false);

  auto expected = ListOf(text);
  // A second list made from the same text is joined by hand, went and then goes under go, to give
  // the result the grid's join has to match.
  ASSERT_TRUE(expected->Join(go, went, true));
  ASSERT_TRUE(expected->Join(go, goes, true));
  EXPECT_EQ(ViewOf(*list), ViewOf(*expected));
  EXPECT_EQ(JoinedWords(*list, go), (W{u"went", u"goes"}));
  // The join uses the marks up. Left standing, they would carry over into the next join.
  EXPECT_FALSE(grid.Model().HasMarks());
  EXPECT_GE(grid.ColumnWidthOfTrueColumn(list->LemmaWordColumn()), 144);
}

TEST_F(TGridEditsTest, DropJoinsTheDraggedRowToTheRowDroppedOn) {
  auto list = ListOf(u"be is is was");
  TCV_Grid& grid = Show(*list);
  grid.SetCurrentRow(RowOf(*list, u"be"));
  // No row is marked here, so the row where the drag began is joined to the row passed, the one
  // dropped on. The row of "is" takes no part and must stay as it was.
  grid.SetDragStartRow(RowOf(*list, u"was"));
  JoinOrUnjoinRows(&grid, RowOf(*list, u"be"), true, false);
  EXPECT_EQ(JoinedWords(*list, RowOf(*list, u"be")), (W{u"was"}));
  EXPECT_TRUE(list->GetJoinedElsewhere(RowOf(*list, u"was")));
  EXPECT_FALSE(list->GetHasJoined(RowOf(*list, u"is")));
}

TEST_F(TGridEditsTest, UnjoinGivesTheJoinedEntriesBackEvenAfterTheyWereRemoved) {
  auto list = ListOf(u"go go went goes goes goes be");
  // Both pictures are taken before any join: the full view for the unjoin in place, the sorted
  // words and frequencies for the one after the zap.
  const auto before = ViewOf(*list);
  const auto frequencies = WordsAndFrequencies(*list);
  TCV_Grid& grid = Show(*list);
  const int32_t go = RowOf(*list, u"go");
  // The first row of the range becomes the head and the others are joined to it.
  JoinARange(*list, {go, RowOf(*list, u"went"), RowOf(*list, u"goes")});

  // Before a zap the joined entries are still in the list: they are restored in place.
  grid.SetCurrentRow(go);
  JoinOrUnjoinRows(&grid, go, false, false);
  EXPECT_EQ(ViewOf(*list), before);

  // After a zap they come back from their copies, with their frequencies.
  JoinARange(*list, {go, RowOf(*list, u"went"), RowOf(*list, u"goes")});
  list->Zap();
  grid.RefreshGrid();
  // The zap takes went and goes out of the list, so of four entries only go and be remain.
  ASSERT_EQ(list->Count(), 2);
  grid.SetCurrentRow(RowOf(*list, u"go"));
  JoinOrUnjoinRows(&grid, 0, false, false);
  // Only words and frequencies are compared, as the entries brought back need not stand in their
  // old rows.
  EXPECT_EQ(WordsAndFrequencies(*list), frequencies);
  // The grid must follow the list from two rows back to four without another refresh from the
  // caller.
  EXPECT_EQ(grid.RowCount(), 4);
  for (int32_t i = 0; i < list->Count(); ++i) {
    EXPECT_FALSE(list->GetDeleted(i));
    EXPECT_FALSE(list->GetHasJoined(i));
  }
}

TEST_F(TGridEditsTest, UnjoinAllTakesEveryJoinOut) {
  auto list = ListOf(u"a b c d e f");
  const auto before = ViewOf(*list);
  TCV_Grid& grid = Show(*list);
  // Rows 1 and 2 go under 0, and row 4 under 3. The join further down then puts 3 under 5, so that
  // a head is itself a joined entry.
  JoinARange(*list, {0, 1, 2});
  JoinARange(*list, {3, 4});
  // A head joined under another takes its forms along; unjoining gives every one back.
  ASSERT_TRUE(list->Join(5, 3, false));
  // With the last argument true the row passed does not limit the work: the groups of row 0 and of
  // row 5 both come apart.
  JoinOrUnjoinRows(&grid, 0, false, true);
  EXPECT_EQ(ViewOf(*list), before);
}

TEST_F(TGridEditsTest, JoinsAndMarksLeaveAListThatIsNotLemmatisableAlone) {
  auto list = ListOf(u"a b c", kListConcordance);
  TCV_Grid& grid = Show(*list);
  MarkRowsForLemmaJoin(&grid, 0, true);
  EXPECT_FALSE(grid.Model().HasMarks());
  // Three selected rows would be enough for a join in a word list, so it is the kind of list alone
  // that stops it here.
  grid.SelectRows(0, 2);
  JoinOrUnjoinRows(&grid, 0, true, false);
  for (int32_t i = 0; i < list->Count(); ++i) EXPECT_FALSE(list->GetDeleted(i) || list->GetHasJoined(i));
}

TEST_F(TGridEditsTest, MarkingAMarkedRowAgain) {
  auto list = ListOf(u"a b c d e");
  TCV_Grid& grid = Show(*list);
  // In these marks 0 is an unmarked row, 1 the head and 2 a row to be joined to it.
  auto marks = [&] {
    std::vector<uint8_t> m;
    for (int32_t i = 0; i < list->Count(); ++i) m.push_back(grid.Model().MarkOfListRow(i));
    return m;
  };
  int repaints = 0;
  // The signal stands for a repaint. Counting it shows that the grid is told of the marks, which
  // comparing the marks alone would not reveal. The eight marking calls up to the second count,
  // the two that change nothing among them, bring eight signals in all.
  QObject::connect(grid.model(), &QAbstractItemModel::dataChanged, [&] { ++repaints; });
  for (int32_t r : {0, 1, 2, 3}) MarkRowsForLemmaJoin(&grid, r, true);
  EXPECT_EQ(marks(), (std::vector<uint8_t>{1, 2, 2, 2, 0}));
  EXPECT_EQ(repaints, 4);
  MarkRowsForLemmaJoin(&grid, 0, true);  // the head: nothing
  MarkRowsForLemmaJoin(&grid, 3, true);  // the fourth: nothing
  EXPECT_EQ(marks(), (std::vector<uint8_t>{1, 2, 2, 2, 0}));
  // What marking a marked row again does depends on the order in which it was marked, not on its
  // row number. Rows 0 to 3 were marked in order here, so row 2 is the third.
  MarkRowsForLemmaJoin(&grid, 2, true);  // the third marked is unmarked
  EXPECT_EQ(marks(), (std::vector<uint8_t>{1, 2, 0, 2, 0}));
  MarkRowsForLemmaJoin(&grid, 1, true);  // the second clears every mark
  EXPECT_EQ(marks(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  // The grid shows each change of the marks, those made by marking a marked row again too.
  EXPECT_EQ(repaints, 8);
  MarkRowsForLemmaJoin(&grid, 4, true);
  MarkRowsForLemmaJoin(&grid, 4, false);  // unmarking clears them all
  EXPECT_FALSE(grid.Model().HasMarks());
}

TEST_F(TGridEditsTest, ADragIsAcceptedOnlyOverTheWordColumnOfTheSameGrid) {
  auto list = ListOf(u"a b c");
  TCV_Grid& grid = Show(*list);
  // The grid has to be shown and its events handled before the cell rectangles are asked for, so
  // that the points below come from a finished layout.
  grid.show();
  QApplication::processEvents();
  const QPoint onWord = grid.visualRect(grid.model()->index(1, grid.GridColumnOfTrueColumn(1))).center();
  const QPoint onFreq = grid.visualRect(grid.model()->index(1, grid.GridColumnOfTrueColumn(2))).center();
  // The same point over the word column is refused when the drag comes from this other widget, so
  // the source counts as well as the place.
  QWidget other;
  EXPECT_TRUE(AcceptDragOnLemmaColumn(&grid, &grid, onWord.x(), onWord.y()));
  EXPECT_FALSE(AcceptDragOnLemmaColumn(&grid, &grid, onFreq.x(), onFreq.y()));
  EXPECT_FALSE(AcceptDragOnLemmaColumn(&grid, &other, onWord.x(), onWord.y()));
}

// --- Deleting ---

TEST_F(TGridEditsTest, DeleteSelectedRowsMarksThemAndRestoresThem) {
  auto list = ListOf(u"a b c d");
  TCV_Grid& grid = Show(*list);
  // With only a current row and no wider selection, the command works on that one row.
  grid.SetCurrentRow(1);
  DeleteSelectedRows(&grid, true);
  EXPECT_TRUE(list->GetDeleted(1));
  EXPECT_EQ(grid.CurrentRow(), 2);  // one row, not the last: the grid moves down
  // Both ends belong to the selection, so rows 2 and 3 are deleted together.
  grid.SelectRows(2, 3);
  DeleteSelectedRows(&grid, true);
  EXPECT_EQ((std::vector<bool>{list->GetDeleted(0), list->GetDeleted(1), list->GetDeleted(2), list->GetDeleted(3)}),
            (std::vector<bool>{false, true, true, true}));
  grid.SetCurrentRow(3);
  DeleteSelectedRows(&grid, false);
  EXPECT_FALSE(list->GetDeleted(3));
  EXPECT_EQ(grid.CurrentRow(), 3);  // the last row stays
}

TEST_F(TGridEditsTest, RestoringRowsLeavesJoinedEntriesDeleted) {
  auto list = ListOf(u"go went goes be");
  TCV_Grid& grid = Show(*list);
  JoinARange(*list, {0, 1, 2});
  auto deleted = [&] {
    return std::vector<bool>{list->GetDeleted(0), list->GetDeleted(1), list->GetDeleted(2), list->GetDeleted(3)};
  };
  // The selection covers the joined rows 1 and 2 too. Their deleted mark belongs to the join, so
  // restoring must pass over them or they would stand in the list beside the head that already
  // holds them.
  grid.SelectRows(0, 3);
  DeleteSelectedRows(&grid, false);
  EXPECT_EQ(deleted(), (std::vector<bool>{false, true, true, false}));
  SetDeletedFromRow(&grid, nullptr, 0, false);
  EXPECT_EQ(deleted(), (std::vector<bool>{false, true, true, false}));
  // The answer is queued before the call, because the question is put and answered while
  // ReverseDeletion runs.
  fSink.QueueAnswer(kAnswerYes);
  ReverseDeletion(&grid, nullptr);
  // Only rows 0 and 3 are turned round, from kept to deleted. The joined rows 1 and 2 keep their
  // mark, so all four end up deleted.
  EXPECT_EQ(deleted(), (std::vector<bool>{true, true, true, true}));
  // A zap then removes the joined entries once, and their head keeps them.
  list->Zap();
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(TGridEditsTest, SetDeletedFromRowMarksEveryRowFromTheFirstWithProgressEvery256) {
  std::u16string text;
  // The number makes each word different, which gives the list 600 entries.
  for (int i = 0; i < 600; ++i) text += u"w" + U16(std::to_string(i)) + u" ";
  auto list = ListOf(text);
  TCV_Grid& grid = Show(*list);
  TRecordingStatusPanels bar;
  SetDeletedFromRow(&grid, &bar, 10, true);
  for (int32_t i = 0; i < list->Count(); ++i) EXPECT_EQ(list->GetDeleted(i), i >= 10) << i;
  // The percentage loses its fraction: 246 of 590 is 41.69 and shows as 41%, 502 of 590 is 85.08
  // and shows as 85%. The 246 is 255 - 10 + 1, as the counting begins at row 10.
  std::vector<std::u16string> panel3;
  for (const auto& [panel, message] : bar.fMessages)
    if (panel == kPanelThisTask) panel3.push_back(message);
  // Rows 255 and 511: 246 and 502 of 590 rows done.
  EXPECT_EQ(panel3, (std::vector<std::u16string>{u"41%", u"85%"}));
}

TEST_F(TGridEditsTest, ReverseDeletionAsksFirst) {
  auto list = ListOf(u"a b c");
  TCV_Grid& grid = Show(*list);
  list->SetDeleted(1, true);
  // After No the list must be exactly as before. After Yes each entry changes to the opposite
  // mark, so the one deleted row comes back and the other two go.
  fSink.QueueAnswer(kAnswerNo);
  ReverseDeletion(&grid, nullptr);
  EXPECT_EQ((std::vector<bool>{list->GetDeleted(0), list->GetDeleted(1), list->GetDeleted(2)}),
            (std::vector<bool>{false, true, false}));
  fSink.QueueAnswer(kAnswerYes);
  ReverseDeletion(&grid, nullptr);
  EXPECT_EQ((std::vector<bool>{list->GetDeleted(0), list->GetDeleted(1), list->GetDeleted(2)}),
            (std::vector<bool>{true, false, true}));
}

TEST_F(TGridEditsTest, ReduceDataAcceptsOnlyAWholeNumberBelowTheCount) {
  // The input box below refers to this variable, so each case changes the user's answer without
  // installing a new box.
  std::optional<std::u16string> typed;
  GridEditServices().input_box = [&](const std::u16string&, const std::u16string&, const std::u16string& value) {
    // The box opens with the full count, 5, as its value. Accepting it unchanged is refused, since
    // the number has to be lower than the count.
    EXPECT_EQ(value, u"5");
    return typed;
  };
  // With a count of 5 the numbers 1 to 4 are accepted, with spaces around them allowed. An empty
  // text and a cancelled box, the nullopt, are separate cases and both refuse.
  const std::tuple<std::optional<std::u16string>, bool, int32_t> cases[] = {
      {u"3", true, 3}, {u" 4 ", true, 4}, {u"5", false, 0}, {u"0", false, 0}, {u"-1", false, 0},
      {u"abc", false, 0}, {u"2.5", false, 0}, {u"", false, 0}, {std::nullopt, false, 0}};
  for (const auto& [input, accepted, n] : cases) {
    typed = input;
    // Yes is ready in every case, so a refusal can only come from the input and not from the
    // confirmation.
    fSink.QueueAnswer(kAnswerYes);
    int32_t got = 0;
    EXPECT_EQ(AskReduceData(5, got), accepted) << (input ? U8(*input) : "cancelled");
    if (accepted) {
      EXPECT_EQ(got, n);
    }
    fSink.Clear();
  }
  typed = u"3";
  fSink.QueueAnswer(kAnswerNo);
  int32_t got = 0;
  EXPECT_FALSE(AskReduceData(5, got));  // not confirmed
}

// --- Set columns ---

TEST_F(TGridEditsTest, TypingACategoryWithTwoActiveSetColumnsMovesAlongTheRowFirst) {
  auto list = ListOf(u"a b c");
  TCV_Grid& grid = Show(*list);
  std::u16string name;
  // Kind 1 is a set column and true adds it. The last argument names a column only when one is
  // deleted, so an add passes -1.
  AddOrDeleteComputedColumn(list.get(), 1, true, name, {}, -1);
  // The grid has to read the headings again after they change. Only then does it count the added
  // column among its active set columns.
  grid.SetupHeaderOriginalColumns();
  ASSERT_EQ(grid.ActiveSetColumns().size(), 2u);
  grid.SetCurrentRow(0);
  // The first key moves along the row, from set column 0 to 1. The second key, y, ends the row:
  // the index returns to 0 and the grid goes down to row 1.
  TypeCategoryIntoRow(&grid, 0, u'x');
  EXPECT_EQ(list->GetACategoryString(0), u"x");
  EXPECT_EQ(grid.ActiveSetColumnIndex(), 1);
  EXPECT_EQ(grid.CurrentRow(), 0);
  EXPECT_EQ(grid.CurrentTrueColumn(), grid.ActiveSetColumns()[1]);
  TypeCategoryIntoRow(&grid, 0, u'y');
  EXPECT_EQ(list->GetACategoryString(0), u"y");  // the list keeps one category per entry
  EXPECT_EQ(grid.ActiveSetColumnIndex(), 0);
  EXPECT_EQ(grid.CurrentRow(), 1);
  // A clearing key clears; on the last row the grid stays.
  grid.SetActiveSetColumnIndex(1);
  // The z is typed first so that the space has something to clear. Row 2 is the last, and neither
  // key may move the grid off the list.
  TypeCategoryIntoRow(&grid, 2, u'z');
  TypeCategoryIntoRow(&grid, 2, u' ');
  EXPECT_EQ(list->GetACategoryString(2), u"");
  EXPECT_EQ(grid.CurrentRow(), 2);
}

TEST_F(TGridEditsTest, OneActiveSetColumnMovesToTheNextRow) {
  auto list = ListOf(u"a b c");
  TCV_Grid& grid = Show(*list);
  // A plain word list has one set column, true column 8. With nowhere to go along the row, each
  // key moves straight down and stays in that column.
  ASSERT_EQ(grid.ActiveSetColumns(), (std::vector<int32_t>{8}));
  TypeCategoryIntoRow(&grid, 0, u'k');
  EXPECT_EQ(list->GetACategoryString(0), u"k");
  EXPECT_EQ(grid.CurrentRow(), 1);
  EXPECT_EQ(grid.CurrentTrueColumn(), 8);
  list->SetACategoryString(2, u"q");
  // The clearing takes out the typed k and also the q that was set on the list without the grid.
  ClearSetColumnCategories(&grid);
  for (int32_t i = 0; i < list->Count(); ++i) EXPECT_EQ(list->GetACategoryString(i), u"");
  // Without a visible set column nothing is typed.
  list->GridHeadings().SetVisible(8, false);
  // Hiding the column changes only the headings. The grid must set up its columns again before it
  // knows that no set column is left to type into.
  grid.SetupHeaderOriginalColumns();
  TypeCategoryIntoRow(&grid, 0, u'k');
  EXPECT_EQ(list->GetACategoryString(0), u"");
}

TEST_F(TGridEditsTest, SetColumnEntryGivesTheSelectedRowsTheTextAndColourChosen) {
  auto list = ListOf(u"a b c");
  TCV_Grid& grid = Show(*list);
  // The service hands this value on by reference, so resetting it later plays a user who picks a
  // text and no colour.
  std::optional<int32_t> colour = 0x00FF00;
  GridEditServices().set_column_entry = [&](const std::u16string& start, std::u16string& chosen, std::optional<int32_t>& c) {
    // The text passed to EditSetColumnForSelection reaches the dialog as its starting text.
    EXPECT_EQ(start, u"st");
    chosen = u"noun";
    c = colour;
    return true;
  };
  grid.SelectRows(1, 2);
  EditSetColumnForSelection(&grid, u"st");
  const W categories{list->GetACategoryString(0), list->GetACategoryString(1), list->GetACategoryString(2)};
  EXPECT_EQ(categories, (W{u"", u"noun", u"noun"}));
  EXPECT_EQ(list->Get(1)->GetCategoryColour(), 0x00FF00);
  EXPECT_EQ(list->Get(0)->GetCategoryColour(), 0);
  // Without a colour the text is still given to the row, and its colour stays at 0.
  colour.reset();
  grid.SelectRows(0, 0);
  EditSetColumnForSelection(&grid, u"st");
  EXPECT_EQ(list->GetACategoryString(0), u"noun");
  EXPECT_EQ(list->Get(0)->GetCategoryColour(), 0);
}

TEST_F(TGridEditsTest, ComputedColumnsAreAddedNamedNotedAndDeleted) {
  auto list = ListOf(u"a b");
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  // Columns are numbered from 0, so the standard count is also the number the first added column
  // receives, and the next one gets standard + 1.
  const int32_t standard = list->GridHeadings().Count();
  std::vector<std::u16string> notes;
  auto note = [&](std::u16string_view message, std::u16string_view) { notes.emplace_back(message); };
  std::u16string name;
  AddOrDeleteComputedColumn(list.get(), 1, true, name, note, -1);
  // The name is handed back by the call. It ends in 2, as the word list already has a set column
  // of its own.
  EXPECT_EQ(name, U16(FormatResource(R::CVSetColumnD, 2)));
  AddOrDeleteComputedColumn(list.get(), 2, true, name, note, -1);
  // The first entropy column is given 3, following on from the set column's 2, so the numbers do
  // not start afresh for each kind.
  EXPECT_EQ(name, Res16(R::CVRelativeEntropy) + u" 3");
  ASSERT_EQ(list->GridHeadings().Count(), standard + 2);
  const TGrid_head32 set = list->GridHeadings().GetDatum(standard);
  const TGrid_head32 entropy = list->GridHeadings().GetDatum(standard + 1);
  EXPECT_EQ(set.fColumn, standard);
  EXPECT_TRUE(list->IsASetColumnColumn(set.fColumn));
  EXPECT_EQ(entropy.fColumn, standard + 1);
  EXPECT_EQ(entropy.fExtraKind, kExtraRelativeEntropy);
  EXPECT_FALSE(list->IsASetColumnColumn(entropy.fColumn));
  ASSERT_EQ(notes.size(), 2u);
  const std::u16string computed = U16(FormatResource(R::CVFunctionXComputed, FormatResource(R::CVSetColumnD, 2))) + u"- ";
  // Finding the text at position 0 means the note begins with it. The rest is the time, which
  // cannot be compared with a fixed text.
  EXPECT_EQ(notes[0].rfind(computed, 0), 0u);
  EXPECT_GT(notes[0].size(), computed.size());  // and the time
  EXPECT_TRUE(list->ModificationFlags() & kModifiedHeadings);
  // A busy kind left standing would show that the call had not finished its work on the list.
  EXPECT_EQ(list->BusyKind(), 0);
  // Each add told the user to move the column with the layout.
  EXPECT_EQ(fSink.Count(), 2u);

  // A deletion passes false and the column to remove. It empties the name and writes no note, so
  // the count of notes stays at two.
  AddOrDeleteComputedColumn(list.get(), 1, false, name, note, set.fColumn);
  EXPECT_EQ(name, u"");
  EXPECT_EQ(list->GridHeadings().Count(), standard + 1);
  // No heading answers to the deleted number, which also shows that the entropy column has not
  // moved into it: it keeps standard + 1.
  EXPECT_EQ(list->GridHeadings().OfColumn(set.fColumn), nullptr);
  EXPECT_EQ(notes.size(), 2u);
  // A formula column cannot be deleted; nothing without a list.
  AddOrDeleteComputedColumn(list.get(), 0, false, name, note, 0);
  EXPECT_EQ(list->GridHeadings().Count(), standard + 1);
  AddOrDeleteComputedColumn(nullptr, 1, true, name, note, -1);
  // Without a list the formula kind, 0, fails, while kind 1 succeeds.
  EXPECT_FALSE(AddParseString(nullptr, 0, u"x"));
  EXPECT_TRUE(AddParseString(nullptr, 1, u"x"));
}

// --- Lemma and match lists ---

TEST_F(TGridEditsTest, ApplyLemmaListJoinsTheFormsUnderTheirHeads) {
  // The file must be named before ApplyLemmaList runs, since that call loads the list when it is
  // needed. The loaded flag checked below shows that it did.
  SetLemmaMatchStopFilename(kToolKeyWords, kLemmaList, WriteFile("lemmas.txt", "go -> went, goes\n"));
  TOneToolWindowList pages;
  auto list = ListOf(u"went goes go be");
  TCV_Grid& grid = Show(*list);
  ApplyLemmaList(&grid, pages);
  EXPECT_TRUE(Global_stopLemmaMatchLoaded[kLemmaList]);
  const int32_t go = RowOf(*list, u"go");
  W joined = JoinedWords(*list, go);
  // The forms are sorted because the test fixes which words are joined, not the order in which
  // they join.
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, (W{u"goes", u"went"}));
  EXPECT_TRUE(list->GetJoinedElsewhere(RowOf(*list, u"went")));
  EXPECT_FALSE(list->GetHasJoined(RowOf(*list, u"be")));
}

TEST_F(TGridEditsTest, AMissingLemmaListIsReportedAndNothingJoins) {
  TOneToolWindowList pages;
  auto list = ListOf(u"went go");
  TCV_Grid& grid = Show(*list);
  // The test names no lemma file, so the call has nothing to load: it tells the user and leaves
  // both entries unjoined.
  ApplyLemmaList(&grid, pages);
  EXPECT_EQ(fSink.LastText(), std::string(Res(R::DlgNoLemmaList)));
  EXPECT_FALSE(list->GetHasJoined(0) || list->GetHasJoined(1));
}

TEST_F(TGridEditsTest, MatchListActionsMarkOrDeleteTheMatchedEntries) {
  SetLemmaMatchStopFilename(kToolKeyWords, kMatchList, WriteFile("match.txt", "cat\ndog\n"));
  // The match list is both named and marked as wanted before an action is run.
  SetLemmaMatchStopWanted(kToolKeyWords, kMatchList, true);
  TOneToolWindowList pages;
  auto list = ListOf(u"cat dog emu fox");
  TCV_Grid& grid = Show(*list);
  std::vector<std::u16string> notes;
  auto note = [&](std::u16string_view message, std::u16string_view) { notes.emplace_back(message); };
  // The action is chosen by a menu item's number: 7 marks the matches, 157 deletes the entries
  // that do not match.
  RunMatchListAction(&grid, 7, note, pages);
  for (int32_t i = 0; i < list->Count(); ++i)
    EXPECT_EQ(list->GetMatched(i), list->At(i)->data.fWord == u"cat" || list->At(i)->data.fWord == u"dog");
  ASSERT_EQ(notes.size(), 1u);
  // The note joins the action's name and the number found, here 2 for cat and dog.
  EXPECT_EQ(notes[0], Res16(R::CVMatchAndMark) + u": " + U16(FormatResource(R::CVFunctionNFound, Res(R::CVMatchListItems), 2)));

  // Deleting the others, then removing them when the user agrees.
  fSink.QueueAnswer(kAnswerYes);
  RunMatchListAction(&grid, 157, note, pages);
  // The queued Yes agrees to the removal, so emu and fox leave the list itself and are not just
  // marked as deleted. The grid must then show two rows.
  EXPECT_EQ(Words(*list), (W{u"cat", u"dog"}));
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(notes.back().rfind(Res16(R::CVDeleteNonMatches), 0), 0u);
}

TEST_F(TGridEditsTest, AMissingMatchListIsReportedAndTheMatchMenuReset) {
  TOneToolWindowList pages;
  // The item is checked first, so that the reset after the failed action can be seen.
  SetMenuItemChecked(7, true);
  auto list = ListOf(u"cat");
  TCV_Grid& grid = Show(*list);
  // The note function is empty here, so the failing path has to do without one.
  RunMatchListAction(&grid, 7, {}, pages);
  EXPECT_FALSE(GetMenuItemChecked(7));
  EXPECT_FALSE(list->GetMatched(0));
  EXPECT_EQ(fSink.Count(), 1u);
}

// --- Typing ---

TEST_F(TGridEditsTest, TypedWordsAreFoundAndReplaced) {
  auto list = ListOf(u"apple banana cherry cherrypie");
  // The list is put in alphabetical order before the searches, so cherry stands directly before
  // cherrypie.
  list->DoAlphabeticalAscendingSort();
  // A whole word is found whatever its case, and the beginning of a word is enough: ban leads to
  // banana. Without a match the result is -1, which is no row.
  EXPECT_EQ(FindTypedWord(list.get(), 0, u"banana"), RowOf(*list, u"banana"));
  EXPECT_EQ(FindTypedWord(list.get(), 0, u"BANANA"), RowOf(*list, u"banana"));
  EXPECT_EQ(FindTypedWord(list.get(), 0, u"ban"), RowOf(*list, u"banana"));
  EXPECT_EQ(FindTypedWord(list.get(), 0, u"zebra"), -1);
  EXPECT_FALSE(list->typed_search);
  EXPECT_EQ(FindTypedWordPosition(list.get(), 0, u"cher", 1), RowOf(*list, u"cherry"));
  // The search begins at the row passed. Starting one row after cherry it goes on to cherrypie,
  // which is how a caller steps through several matches.
  EXPECT_EQ(FindTypedWordPosition(list.get(), RowOf(*list, u"cherry") + 1, u"cher", 1), RowOf(*list, u"cherrypie"));
  EXPECT_EQ(FindTypedWordPosition(list.get(), 0, u"CHER", 0), -1);
  EXPECT_EQ(FindTypedWord(nullptr, 0, u"a"), -1);

  TCV_Grid& grid = Show(*list);
  // The current cell decides whether a replacement is allowed, so the word column is selected
  // first. With the row number column selected, the same call is refused.
  grid.SelectACell(grid.GridColumnOfTrueColumn(1), 0);
  std::u16string old;
  ASSERT_TRUE(ReplaceTypedWord(list.get(), u"apricot", 0, old, &grid));
  EXPECT_EQ(old, u"apple");
  EXPECT_EQ(list->At(0)->data.fWord, u"apricot");
  // The new word has to be in the grid's cell as well as in the list, and the list must be flagged
  // as edited.
  EXPECT_EQ(Shown(grid, 0, grid.GridColumnOfTrueColumn(1)), u"apricot");
  EXPECT_TRUE(list->ModificationFlags() & kModifiedEdited);
  grid.SelectACell(grid.GridColumnOfTrueColumn(0), 0);  // the row number cannot be edited
  EXPECT_FALSE(ReplaceTypedWord(list.get(), u"x", 0, old, &grid));
  EXPECT_FALSE(ReplaceTypedWord(list.get(), u"x", 99, old, &grid));
  EXPECT_TRUE(CanEditCell(&grid, grid.GridColumnOfTrueColumn(1), 0));
  EXPECT_FALSE(CanEditCell(&grid, grid.GridColumnOfTrueColumn(0), 0));
  // Rows count from 0, so list->Count() is the first row past the end.
  EXPECT_FALSE(CanEditCell(&grid, grid.GridColumnOfTrueColumn(1), list->Count()));
}

TEST_F(TGridEditsTest, ReplacingInTheFrequencyViewChangesTheRowShown) {
  auto list = ListOf(u"a b b c c c");
  list->DoAnyFreqSorting();
  TCV_Grid& grid = Show(*list, kGridWordListByFrequency);
  grid.SelectACell(grid.GridColumnOfTrueColumn(1), 0);
  // Row 0 of this view is the most frequent word, c, which has another place in the list. The
  // grid's row has to be turned into a list row before the list is touched.
  const int32_t entry = grid.RowToCVBaseListRow(0);
  ASSERT_EQ(list->At(entry)->data.fWord, u"c");
  std::u16string old;
  ASSERT_TRUE(ReplaceTypedWord(list.get(), u"sea", entry, old, &grid));
  EXPECT_EQ(old, u"c");
  EXPECT_EQ(list->At(entry)->data.fWord, u"sea");
  // If the grid's row had been used as a list row, a or b would have been overwritten.
  EXPECT_EQ((W{list->At(RowOf(*list, u"a"))->data.fWord, list->At(RowOf(*list, u"b"))->data.fWord}), (W{u"a", u"b"}));
}

// Keeps the lines it is asked to speak, so a test can read them without any sound.
class TRecordingVoice : public TGridVoice {
public:
  // True reports the text as spoken, so a false from SpeakCurrentCell comes from its own checks
  // and not from this voice.
  bool Speak(std::u16string_view text) override {
    fLines.emplace_back(text);
    return true;
  }
  std::vector<std::u16string> fLines;
};

TEST_F(TGridEditsTest, SpeakingACellSaysItsTextWithoutMarkup) {
  auto list = ListOf(u"<b>cat</b> dog dog");
  TCV_Grid& grid = Show(*list);
  TRecordingVoice voice;
  EXPECT_FALSE(SpeakCurrentCell(&grid, &voice));  // no current cell
  // The word is stored with its tags, and they are left out when it is spoken: the line is cat.
  // The second cell is the frequency of dog, spoken as 2.
  grid.SelectACell(grid.GridColumnOfTrueColumn(1), 0);
  EXPECT_TRUE(SpeakCurrentCell(&grid, &voice));
  grid.SelectACell(grid.GridColumnOfTrueColumn(2), 1);
  EXPECT_TRUE(SpeakCurrentCell(&grid, &voice));
  EXPECT_EQ(voice.fLines, (W{u"cat", u"2"}));
  // A cell is current by now, so it is the missing voice alone that gives false.
  EXPECT_FALSE(SpeakCurrentCell(&grid, nullptr));
}

// --- Summaries ---

TEST_F(TGridEditsTest, BreakdownCountsHitsByCategoryAndSumsANumberColumn) {
  // The frequencies are cat 3, catfish 1, dog 2 and emu 1.
  auto list = ListOf(u"cat cat cat catfish dog dog emu");
  const auto category = [&](std::u16string_view w, std::u16string_view c) { list->SetACategoryString(RowOf(*list, w), c); };
  category(u"cat", u"pet");
  category(u"dog", u"pet");
  category(u"catfish", u"fish");
  category(u"emu", u"bird");
  TBreakdownResult result;
  // Column 8 gives the categories and column 2, the frequency, is summed. The pattern cat* takes
  // in cat and catfish; the empty pattern and yak match nothing but keep their places in the
  // results.
  ComputeBreakdown(list.get(), true, true, result, {u"cat*", u"dog", u"", u"yak"}, 8, 2, 0);
  // Hits count entries, not occurrences: cat* has 2 hits, although its words occur 4 times.
  EXPECT_EQ(result.fHits, (std::vector<int32_t>{2, 1, 0, 0}));
  EXPECT_EQ(result.fSums, (std::vector<float>{4, 2, 0, 0}));  // cat 3 + catfish 1; dog 2
  // Each pattern has its own row of categories, and those without a hit are listed too: bird is
  // here for cat* with 0.
  ASSERT_EQ(result.fCategories[0].size(), 3u);
  EXPECT_EQ(result.fCategories[0][0].fCategory, u"pet");  // the most frequent category first
  // The category's frequency is the number of entries that have it, here cat and dog. Its hits are
  // those among them that the pattern matches, here only cat.
  EXPECT_EQ(result.fCategories[0][0].fFrequency, 2);
  EXPECT_EQ(result.fCategories[0][0].fHits, 1);
  EXPECT_EQ(result.fCategories[0][1].fCategory, u"fish");
  EXPECT_EQ(result.fCategories[0][1].fHits, 1);
  EXPECT_EQ(result.fCategories[0][2].fHits, 0);
  EXPECT_EQ(result.fCategoriesWithHits, (std::vector<int32_t>{2, 1, 0, 0}));
}

TEST_F(TGridEditsTest, BreakdownSumLeavesOutCellsWithoutAValue) {
  // A relative-entropy column has no value for rows without lemmas: they add nothing, not the
  // no-value marker.
  auto list = ListOf(u"cat cat cat catfish dog");
  list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  std::u16string name;
  AddOrDeleteComputedColumn(list.get(), 2, true, name, {}, -1);
  // The new column is the last heading. Its own number is read from there, as the position of a
  // heading and its column number need not agree.
  const int32_t entropy = list->GridHeadings().GetDatum(list->GridHeadings().Count() - 1).fColumn;
  // The test means something only if the cell really has no value, so that is made sure of first.
  ASSERT_EQ(list->NumericalValue(entropy, 0), kNoValue);
  TBreakdownResult blank;
  // There is no category column here, hence false and -1. Both matching rows still count as hits
  // although they add nothing to the sum.
  ComputeBreakdown(list.get(), false, true, blank, {u"cat*"}, -1, entropy, 0);
  EXPECT_EQ(blank.fHits, (std::vector<int32_t>{2}));
  EXPECT_EQ(blank.fSums, (std::vector<float>{0}));
}

TEST_F(TGridEditsTest, BreakdownWithTheStopStateRaisedLeavesEveryCountAtZero) {
  auto list = ListOf(u"cat dog");
  TBreakdownResult result;
  // The stop state is raised before the work begins. The results must still have one place per
  // pattern, so that a caller can index them after a stopped run.
  SetPanicState(kStopAfterFile);
  ComputeBreakdown(list.get(), true, true, result, {u"cat", u"dog"}, 8, 2, 0);
  EXPECT_EQ(result.fHits, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(result.fSums, (std::vector<float>{0, 0}));
  EXPECT_EQ(result.fCategoriesWithHits, (std::vector<int32_t>{0, 0}));
  TBreakdownResult none;
  ComputeBreakdown(list.get(), true, true, none, {}, 8, 2, 0);
  EXPECT_TRUE(none.fHits.empty());
}

TEST_F(TGridEditsTest, PlotPositionDetailsCountPositionsBySection) {
  // 200 words in 4 sections of 25 %: 10 and 49 in the first, 50 in the second, 199 in the last,
  // and 250 (beyond the total) taken as the total, 100 %, in the last.
  const std::vector<std::u16string> lines = PlotPositionDetailsLines(200, {10, 49, 50, 199, 250}, 4);
  const std::u16string total = Res16(R::CVTotal), section = u"section ";
  // Builds the expected line from the same resource text, so the check holds whatever wording the
  // resources give.
  auto sectionLine = [](int k, int n) { return U16(FormatResource(R::CVSectionN, k)) + u"\t" + U16(std::to_string(n)); };
  // The total comes first, then every section, even one with no positions such as the third, then
  // the positions with two decimals. The 250 is listed as 200.
  EXPECT_EQ(lines, (W{total + u"\t5", sectionLine(1, 2), sectionLine(2, 1), sectionLine(3, 0), sectionLine(4, 2),
                      u"10\t5.00%", u"49\t24.50%", u"50\t25.00%", u"199\t99.50%", u"200\t100.00%"}));
}

TEST_F(TGridEditsTest, PlotPositionDetailsWithoutSectionsOrTotalDoNotDivideByZero) {
  // Zero sections count as one, so a single position gives three lines: the total, the section and
  // the position.
  EXPECT_EQ(PlotPositionDetailsLines(100, {5}, 0).size(), 3u);  // one section
  const std::vector<std::u16string> lines = PlotPositionDetailsLines(0, {5, 7}, 2);
  EXPECT_EQ(lines[2], U16(FormatResource(R::CVSectionN, 2)) + u"\t2");
  EXPECT_EQ(lines[3], u"0\t100.00%");
  std::vector<std::u16string> shown;
  GridEditServices().show_two_columns = [&](const std::u16string& caption, const std::array<std::u16string, 2>& h,
                                            const std::array<int32_t, 2>& widths, const std::vector<std::u16string>& l) {
    EXPECT_EQ(caption, U16(FormatResource(R::CVPlotDetails, "cat")));
    EXPECT_EQ(h[1], u"%");
    EXPECT_EQ(widths, (std::array<int32_t, 2>{80, 20}));
    shown = l;
  };
  ShowPlotPositionDetails(100, u"cat", {50});
  EXPECT_EQ(shown.size(), 2u + 8u);  // the total, the settings' 8 sections, one position
}

TEST_F(TGridEditsTest, LemmasAreSavedAsAUtf16LemmaList) {
  auto list = ListOf(u"go went goes be is");
  // The first word of each range is the head, the word that will stand left of the arrow in the
  // file.
  JoinARange(*list, {RowOf(*list, u"go"), RowOf(*list, u"went"), RowOf(*list, u"goes")});
  JoinARange(*list, {RowOf(*list, u"be"), RowOf(*list, u"is")});
  const std::string file = (fDir / "lemmas.txt").string();
  GridEditServices().save_file_name = [&](const std::u16string& title, const std::string&, const std::vector<std::u16string>& f) {
    EXPECT_EQ(title, Res16(R::CVSaveLemmasAsLemmaList));
    EXPECT_EQ(f, (W{u"*.txt", u"*.*"}));
    return std::optional<std::string>(file);
  };
  std::string shownFile;
  GridEditServices().show_file = [&](const std::string& p) { shownFile = p; };
  ASSERT_TRUE(SaveLemmasAsLemmaList(list.get()));
  EXPECT_EQ(shownFile, file);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file begins with the two bytes FF FE, the mark of little-endian UTF-16.
  std::string expected = "\xFF\xFE";
  // Each plain character is its own byte followed by a zero byte. The braces make a string of
  // these two characters; with round brackets c would be taken as a length.
  for (char c : std::string("go -> went,goes\r\nbe -> is\r\n")) expected += std::string{c, '\0'};
  EXPECT_EQ(bytes, expected);

  // An existing file is only overwritten when the user agrees.
  fSink.QueueAnswer(kAnswerNo);
  // The file from the first save is still there, so this call has to ask, and the No makes it
  // return false.
  EXPECT_FALSE(SaveLemmasAsLemmaList(list.get()));
  // A list without lemmas saves nothing.
  auto plain = ListOf(u"a b");
  EXPECT_FALSE(SaveLemmasAsLemmaList(plain.get()));
}

TEST_F(TGridEditsTest, FileNamesAreReplacedAndTheDocumentOfferedForSaving) {
  TCorvaneholder doc({}, {}, {}, DefaultTextSettings(), false, false, nullptr, nullptr);
  TCVStatsList names(&doc, CurrentSignature(kToolKeyWords));
  // Two names lie in the folder to be replaced and one outside it, so the result shows both what
  // changes and what must not.
  for (const char* f : {"/old/a.txt", "/old/b.txt", "/keep/c.txt"}) {
    TOne_text_stats_rec r;
    r.filename = U16(f);
    names.AddEntry(r);
  }
  std::u16string search, replacement;
  EXPECT_FALSE(SearchAndReplaceFilenames(nullptr, &doc, search, replacement));  // no file-names list
  // The document now points at the local list, so the replaced names can be read from names
  // afterwards.
  doc.fCVBaseFilenames = &names;
  EXPECT_FALSE(SearchAndReplaceFilenames(nullptr, &doc, search, replacement));  // no dialog: cancelled
  GridEditServices().filename_replace = [](std::u16string& s, std::u16string& r, bool& pathChoice) {
    s = u"/old";
    r = u"/new";
    pathChoice = true;  // the folders
    return true;
  };
  // The document gets a real file with known content. If it were saved despite the No, these bytes
  // would change.
  doc.OpenedFilename = WriteFile("doc.kws", "old bytes");
  fSink.QueueAnswer(kAnswerNo);  // not saved again
  ASSERT_TRUE(SearchAndReplaceFilenames(nullptr, &doc, search, replacement));
  EXPECT_EQ(search, u"/old");
  EXPECT_EQ(replacement, u"/new");
  W files;
  for (int32_t i = 0; i < names.Count(); ++i) files.push_back(names.Entry(i)->FullFilename());
  EXPECT_EQ(files, (W{u"/new/a.txt", u"/new/b.txt", u"/keep/c.txt"}));
  ASSERT_EQ(fSink.Count(), 1u);  // the question only
  EXPECT_TRUE(fSink.Records()[0].question);
  std::ifstream in(doc.OpenedFilename, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old bytes");
  // Nothing left to replace: nothing asked.
  fSink.Clear();
  EXPECT_FALSE(SearchAndReplaceFilenames(nullptr, &doc, search, replacement));
  // The dialog still fills in /old, but no name contains it any longer, so the call fails and
  // hands back an empty search text.
  EXPECT_EQ(search, u"");
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TGridEditsTest, StatusRowAndEntryCount) {
  TRecordingStatusPanels bar;
  // The arguments after the bar are the row, the number of entries, the panel for the text and the
  // text. The count goes to panel 0, with its own wording for a single entry, and the row number
  // to panel 1.
  ShowRowStatus(&bar, 5, 1, 10, u"hello");
  // Panel 4 is not taken for the text: "nowhere" is missing from the messages below, while the
  // count and the row number still arrive.
  ShowRowStatus(&bar, 7, 3, 4, u"nowhere");
  ShowEntryCount(&bar, 12);
  using M = std::vector<std::pair<int32_t, std::u16string>>;
  EXPECT_EQ(bar.fMessages, (M{{0, Res16(R::CV1Entry)},
                              {1, U16(FormatResource(R::CVRowNumber, 5))},
                              {10, u"hello"},
                              {0, U16(FormatResource(R::CVNEntries, 3))},
                              {1, U16(FormatResource(R::CVRowNumber, 7))},
                              {0, U16(FormatResource(R::CVNEntries, 12))}}));
  // The call takes the value and then the panel, but the bar records the panel first: 40 on panel
  // 3 becomes {3, 40}.
  SetStatusProgress(&bar, 40, 3);
  EXPECT_EQ(bar.fProgress, (std::vector<std::pair<int32_t, int32_t>>{{3, 40}}));
  // A missing bar must be accepted without a crash; there is nothing else to check here.
  ShowRowStatus(nullptr, 1, 1, 1, u"");
}

}  // namespace
}  // namespace corvane
