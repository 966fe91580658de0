/*
 * Drives the columns dialog against a two-row list and checks the headings that come out of it.
 * Assign gives the form three callbacks: one records requests to add or delete a column, one saves
 * the list's headings to a file, and one counts each report and puts the reported headings into
 * the list. A test selects headings, acts through a control or a method, and then reads the list,
 * so it sees only what the form reported. The form's questions are answered from fSink, so an
 * answer has to be queued before the action that asks. The formula helpers are tested without a
 * form.
 */
#include "toolwindow/gridcolumnsu.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <tuple>
#include <unistd.h>

#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/customisedheadings.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"
#include "toolwindow/tests/dialogs_test_list.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {

namespace testing_dialogs {
// It stands in the namespace of THeadingRow because GoogleTest finds a printer by
// argument-dependent lookup; a failed comparison of layouts then shows names and numbers.
void PrintTo(const THeadingRow& r, std::ostream* os) { *os << "{" << U8(r.name) << ", " << r.column << ", " << r.visible << "}"; }
}  // namespace testing_dialogs

namespace {

using testing_dialogs::HeadingRows;
using testing_dialogs::THeadingRow;
using testing_dialogs::TRowList;

// One call of the form's request callback. The tests expect kind 0 for a computed column and kind
// 1 for a set column; column is -1 when adding and the true column number when deleting.
struct TColumnRequest {
  int32_t kind;
  int32_t column;
  bool add;
  std::u16string formula;
  bool operator==(const TColumnRequest&) const = default;
};

class TFormColumnsTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    // The process number and the test name keep tests that run side by side out of each other's
    // folders. What an earlier run may have left under the same name is removed before use.
    fFolder = std::filesystem::temp_directory_path() /
              ("corvane-columns-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(fFolder);
    SetUserReadWriteFolder(fFolder.string());
    fList.AddRow(u"cat", 3, 0.5f);
    fList.AddRow(u"dog", 2, 1.25f);
    fGrid.SetCurrentColumn(TRowList::kColWord);
    Assign(fList.GridHeadings());
  }
  void TearDown() override {
    std::filesystem::remove_all(fFolder);
    TMenuTest::TearDown();
  }

  // List and form start from the same headings. A test may call this again to begin afresh with
  // another layout.
  void Assign(const TGridHeaderList& headings) {
    fList.SetGridHeadings(headings);
    fForm.AssignDetails(
        &fGrid,
        [this](TGridView*, int32_t kind, int32_t column, bool add, const std::u16string& formula) {
          fRequests.push_back({kind, column, add, formula});
        },
        [this](TGridView*) { return fSaveWorks && SaveAsCustomised(fList.GridHeadings(), CustomisedHeadingsFilename(fList.ListType())).Ok(); },
        [this](TGridView*, const TGridHeaderList& h) {
          ++fReports;
          fList.SetGridHeadings(h);
        },
        headings, TFormColumns::kInches, fList.ListType(), true);
    // At 96 pixels per inch the width of 96 that Heading gives is exactly one inch, which the
    // width tests count on.
    fForm.SetPixelsPerInch(96);
    // Cleared last, so that reports made while the form is being set up do not count as changes by
    // the test.
    fReports = 0;
  }
  const TGrid_head32& ListHeading(int32_t position) const { return *fList.GridHeadings().Datum(position); }

  std::filesystem::path fFolder;
  // The order of these members matters: the list is built on the holder, the grid on the list, and
  // the scoped sink on the sink. Members are destroyed in reverse, so each outlives what was built
  // on it.
  TCVBaseHolder fHolder;
  TRowList fList{&fHolder};
  TListGridView fGrid{&fList};
  TRecordingMessageSink fSink;
  TScopedMessageSink fScopedSink{&fSink};
  TFormColumns fForm;
  std::vector<TColumnRequest> fRequests;
  int fReports = 0;
  // When false, the save callback answers false at once and SaveAsCustomised is not called, which
  // plays a failed save.
  bool fSaveWorks = true;
};

TEST_F(TFormColumnsTest, HideMoveAndRenameChangeTheListHeadings) {
  fForm.SelectHeadings({TRowList::kColWord, TRowList::kColRatio});
  fForm.RadioHide->click();
  // Position 2 is Freq.; moved up it changes places with the hidden Word, giving N, Freq., Word,
  // Ratio, Set.
  fForm.SelectHeadings({2});
  fForm.ButtonMoveUp->click();
  EXPECT_EQ(fForm.SelectedHeadings(), std::vector<int32_t>{1}) << "the selection follows the heading";
  // The asker gets the present name, changes it in place and answers true to accept the new one.
  fForm.SetHeadingAsker([](std::u16string& text) {
    EXPECT_EQ(text, u"Freq.");
    text = u"Frequency";
    return true;
  });
  fForm.ChangeHeading(1);

  const std::vector<THeadingRow> expected = {
      {u"N", 0, true}, {u"Frequency", 2, true}, {u"Word", 1, false}, {u"Ratio", 3, false}, {u"Set", 4, true}};
  EXPECT_EQ(HeadingRows(fList.GridHeadings()), expected);
  EXPECT_TRUE(ListHeading(1).fNameChanged);
  EXPECT_FALSE(ListHeading(2).fNameChanged);
  // One report each for hiding, moving and renaming; hiding two headings at once counts as one
  // change.
  EXPECT_EQ(fReports, 3);
  EXPECT_EQ(fForm.ListBoxHeadings->item(2)->text(), QStringLiteral("( Word )"));
  EXPECT_EQ(fForm.ListBoxHeadings->item(1)->text(), QStringLiteral("Frequency"));
  EXPECT_GE(fGrid.RefreshCount(), 3);
}

// The first heading is fixed: it cannot move, and the second cannot move up into its place. From
// position 1 down, the order becomes 0, 2, 1, 3, 4. The last heading has nowhere to go down, and a
// selection of two does not move at all.
TEST_F(TFormColumnsTest, MovesIntoOrOutOfTheFirstPlaceAreRefused) {
  struct TCase {
    std::vector<int32_t> selected;
    bool up;
    bool moves;
    std::vector<int32_t> columns;  // the true columns in order afterwards
  };
  const TCase cases[] = {
      {{0}, true, false, {0, 1, 2, 3, 4}},    {{0}, false, false, {0, 1, 2, 3, 4}},
      {{1}, true, false, {0, 1, 2, 3, 4}},    {{1}, false, true, {0, 2, 1, 3, 4}},
      {{4}, false, false, {0, 1, 2, 3, 4}},   {{4}, true, true, {0, 1, 2, 4, 3}},
      {{1, 2}, false, false, {0, 1, 2, 3, 4}},
  };
  // A copy and not a reference, because the list's own headings change with each case that moves.
  const TGridHeaderList first = fList.GridHeadings();
  for (const TCase& c : cases) {
    Assign(first);
    fForm.SelectHeadings(c.selected);
    EXPECT_EQ(fForm.MoveHeading(c.up), c.moves) << c.selected.front() << (c.up ? " up" : " down");
    std::vector<int32_t> columns;
    for (const THeadingRow& r : HeadingRows(fList.GridHeadings())) columns.push_back(r.column);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(fReports, c.moves ? 1 : 0);
  }
}

TEST_F(TFormColumnsTest, MovingIsOfferedForOneHeadingBeyondTheFirst) {
  fForm.SelectHeadings({0});
  EXPECT_FALSE(fForm.ButtonMoveUp->isEnabled());
  fForm.SelectHeadings({2});
  EXPECT_TRUE(fForm.ButtonMoveDown->isEnabled());
  fForm.SelectHeadings({2, 3});
  EXPECT_FALSE(fForm.ButtonMoveDown->isEnabled());
}

TEST_F(TFormColumnsTest, WidthsFollowTheUnitsAndLeaveHiddenHeadingsAlone) {
  fForm.SelectHeadings({2});
  fForm.RadioCentimetres->click();
  fForm.WidthChange(2.54);
  EXPECT_EQ(ListHeading(2).fWidth, 96) << "2.54 cm is one inch";
  // 5.08 cm is two inches, so 2 * 96 = 192 pixels.
  fForm.WidthChange(5.08);
  EXPECT_EQ(ListHeading(2).fWidth, 192);
  fForm.RadioInches->click();
  // 1.5 inches * 96 = 144 pixels, here set by way of the spin box's own signal instead of a direct
  // call.
  fForm.SpinWidth->setValue(1.5);  // through the control
  EXPECT_EQ(ListHeading(2).fWidth, 144);

  fForm.SelectHeadings({3});
  fForm.VisibilityClick(false);
  fForm.WidthChange(3);
  EXPECT_EQ(ListHeading(3).fWidth, 96) << "a hidden heading keeps its width";

  // Selecting a heading loads its width into the spin box: 144 / 96 = 1.5 inches.
  fForm.SelectHeadings({2});
  EXPECT_DOUBLE_EQ(fForm.SpinWidth->value(), 1.5);
  fForm.UnitsClick(TFormColumns::kCentimetres);
  EXPECT_DOUBLE_EQ(fForm.SpinWidth->value(), 3.8) << "1.5 in = 3.81 cm, shown with one decimal";
  EXPECT_EQ(ListHeading(2).fWidth, 144) << "switching units changes no width";
}

TEST_F(TFormColumnsTest, EditsReachEverySelectedHeadingThatTakesThem) {
  TGridHeaderList h = fList.GridHeadings();
  h.Datum(3)->fAlignment = 4;  // not editable
  Assign(h);
  fForm.SelectHeadings({0, 1, 2, 3, 4});
  // Only the numeric headings take alignment 3; Word and Set keep the 1 they got from Heading.
  fForm.AlignmentClick(3);
  fForm.TypefaceClick(1, true);
  // The typeface is held as bits: 1 is set first, then 8 is added and taken away again, which
  // leaves 1.
  fForm.TypefaceClick(8, true);
  fForm.TypefaceClick(8, false);
  // Decimals and threshold reach the numeric headings only, so Word and Set stay at 0 for both.
  fForm.DecimalsChange(3);
  // Word is the only heading whose fCaseApplies is true, so it alone goes to 0. The others keep 3,
  // a value that Heading does not set.
  fForm.CaseClick(0);
  EXPECT_TRUE(fForm.ThresholdChange(QStringLiteral("0.5")));
  // Taken just before the bad text, so the next check counts only the message that this text
  // causes.
  const size_t messages = fSink.Count();
  EXPECT_FALSE(fForm.ThresholdChange(QStringLiteral("half")));
  EXPECT_EQ(fSink.Count(), messages + 1) << "a text that is not a number is refused with a message";

  struct TExpect {
    uint8_t alignment, typeface;
    int32_t decimals;
    uint8_t letterCase;
    double threshold;
  };
  const TExpect expected[] = {
      {3, 1, 3, 3, 0.5},  // N: numeric
      {1, 1, 0, 0, 0},    // Word: text, its case applies
      {3, 1, 3, 3, 0.5},  // Freq.
      {4, 0, 3, 3, 0.5},  // Ratio: alignment 4 keeps alignment and typeface
      {1, 1, 0, 3, 0},    // Set
  };
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ListHeading(i).fAlignment, expected[i].alignment);
    EXPECT_EQ(ListHeading(i).fTypeface, expected[i].typeface);
    EXPECT_EQ(ListHeading(i).fDecimals, expected[i].decimals);
    EXPECT_EQ(ListHeading(i).fCase, expected[i].letterCase);
    EXPECT_EQ(ListHeading(i).fVisibilityThreshold, expected[i].threshold);
  }
}

TEST_F(TFormColumnsTest, BackgroundColourIsOwnUnlessItIsTheBase) {
  fForm.SelectHeadings({1});
  fForm.VisibilityClick(false);
  // The hidden heading is selected together with a visible one, to show that the colour is passed
  // over for each hidden heading and not for the whole selection.
  fForm.SelectHeadings({1, 2});
  fForm.ColourChosen(0xFFFF00);
  EXPECT_EQ(ListHeading(1).fBackgroundColour, 0) << "hidden";
  EXPECT_EQ(ListHeading(2).fBackgroundColour, 0xFFFF00);
  EXPECT_TRUE(ListHeading(2).fOwnColour);
  fForm.ColourChosen(0xFFFFFF);
  EXPECT_FALSE(ListHeading(2).fOwnColour) << "the style's base background is no colour of its own";
}

TEST_F(TFormColumnsTest, ControlsFollowTheSelectedHeading) {
  fForm.SelectHeadings({1});
  EXPECT_FALSE(fForm.SpinDecimals->isEnabled());
  EXPECT_FALSE(fForm.ButtonDecimal->isEnabled());
  EXPECT_TRUE(fForm.RadioCase[0]->isEnabled());
  EXPECT_TRUE(fForm.RadioShow->isChecked());
  // isHidden asks for the button's own hidden flag; isVisible would also be false whenever the
  // form itself is not on the screen.
  EXPECT_TRUE(fForm.ButtonDel->isHidden());
  fForm.SelectHeadings({3});
  EXPECT_TRUE(fForm.SpinDecimals->isEnabled());
  EXPECT_EQ(fForm.SpinDecimals->value(), 2);
  EXPECT_FALSE(fForm.RadioCase[0]->isEnabled());
  // Ratio is numeric, so Heading gave it alignment 2, which the form shows as ButtonRight.
  EXPECT_TRUE(fForm.ButtonRight->isChecked());
}

TEST_F(TFormColumnsTest, ThresholdListOffersFifteenLevels) {
  ASSERT_EQ(fForm.ComboThreshold->count(), 15);
  // The entries are written with the decimal sign of the current locale, so the expected texts are
  // built with it too.
  const QString point = QLocale().decimalPoint();
  EXPECT_EQ(fForm.ComboThreshold->itemText(0), QStringLiteral("-999999"));
  EXPECT_EQ(fForm.ComboThreshold->itemText(1), QStringLiteral("0"));
  EXPECT_EQ(fForm.ComboThreshold->itemText(2), QStringLiteral("0") + point + QStringLiteral("1"));
  // Entry 2 has one decimal and entry 14 has thirteen.
  EXPECT_EQ(fForm.ComboThreshold->itemText(14), QStringLiteral("0") + point + QStringLiteral("0000000000001"));
}

TEST_F(TFormColumnsTest, HidingAndShowingAgainReportsBothChanges) {
  fForm.SelectHeadings({1});
  fForm.VisibilityClick(false);
  EXPECT_FALSE(ListHeading(1).fVisible);
  // A change is measured against the state just before it and not against the headings first
  // assigned.
  fForm.VisibilityClick(true);
  EXPECT_EQ(fReports, 2) << "back as first given is still a change to the grid";
  EXPECT_TRUE(ListHeading(1).fVisible);
  fForm.VisibilityClick(true);
  EXPECT_EQ(fReports, 2) << "no change, no report";
}

TEST_F(TFormColumnsTest, InsertAndDeleteKeysShowAndHideTheCurrentHeading) {
  fForm.SelectHeadings({2});
  fForm.HeadingKey(Qt::Key_Delete);
  EXPECT_FALSE(ListHeading(2).fVisible);
  fForm.HeadingKey(Qt::Key_Insert);
  EXPECT_TRUE(ListHeading(2).fVisible);
}

TEST_F(TFormColumnsTest, SaveWritesTheLayoutThatReadsBack) {
  fForm.SelectHeadings({1});
  fForm.VisibilityClick(false);
  fForm.SelectHeadings({3});
  fForm.MoveHeading(true);
  // The button asks before it saves, so the answer must be waiting when it is clicked.
  fSink.QueueAnswer(kAnswerYes);
  fForm.ButtonSave->click();
  const std::string file = CustomisedHeadingsFilename(kListWordList);
  // Reading the file back shows that both the order and the hidden state are kept: Ratio stands
  // before Freq., and Word is still in the layout though not visible.
  const TResult<TGridHeaderList> back = ReadCustomised(file, kListWordList);
  ASSERT_TRUE(back.Ok()) << back.Message();
  const std::vector<THeadingRow> expected = {
      {u"N", 0, true}, {u"Word", 1, false}, {u"Ratio", 3, true}, {u"Freq.", 2, true}, {u"Set", 4, true}};
  EXPECT_EQ(HeadingRows(back.Value()), expected);
  EXPECT_NE(fSink.LastText().find(file), std::string::npos) << fSink.LastText();

  // Deleted first, so that its absence after the answer no proves that nothing was written.
  std::filesystem::remove(file);
  fSink.QueueAnswer(kAnswerNo);
  fForm.SaveClick();
  EXPECT_FALSE(std::filesystem::exists(file)) << "not saved without the user's yes";

  fSaveWorks = false;
  fSink.QueueAnswer(kAnswerYes);
  fForm.SaveClick();
  EXPECT_EQ(fSink.Records().back().message.kind, TMessageKind::kError);
  EXPECT_NE(fSink.LastText().find(file), std::string::npos) << "a failed save names the file";
}

TEST_F(TFormColumnsTest, RestoreGoesBackToTheFirstHeadingsAndDeletesTheLayout) {
  const std::string file = CustomisedHeadingsFilename(kListWordList);
  // A saved layout has to exist, or the checks on keeping and deleting the file would show
  // nothing.
  ASSERT_TRUE(SaveAsCustomised(fList.GridHeadings(), file).Ok());
  const std::vector<THeadingRow> first = HeadingRows(fList.GridHeadings());
  fForm.SelectHeadings({1});
  fForm.VisibilityClick(false);
  fForm.MoveHeading(false);
  // The answer governs only the file. After no the layout stays on disk, yet the headings in the
  // list are back as first given; after yes, further down, the file is gone as well.
  fSink.QueueAnswer(kAnswerNo);
  fForm.RestoreClick();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(HeadingRows(fList.GridHeadings()), first);

  fForm.SelectHeadings({2});
  fForm.VisibilityClick(false);
  fSink.QueueAnswer(kAnswerYes);
  fForm.ButtonRestore->click();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(HeadingRows(fList.GridHeadings()), first);
}

TEST(WithPrecedenceBrackets, BracketsTheProductsAfterAPlusOrMinus) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"2 + 3 * 4", u"2 +( 3 * 4)"},
      {u"1 - 2 * 3 + 4", u"1 -( 2 * 3 )+ 4"},
      {u"2 + 3 * 4 / 5", u"2 +( 3 * 4 / 5)"},
      {u"2 * 3 + 4 * 5", u"2 * 3 +( 4 * 5)"},
      {u"2 + 3.5 \u00D7 4", u"2 +( 3.5 \u00D7 4)"},
      {u"2 * 3", u"2 * 3"},
      {u"2 + (3 * 4)", u"2 + (3 * 4)"},
      {u"", u""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(U8(WithPrecedenceBrackets(in)), U8(out)) << U8(in);
}

// Round and square brackets share one count, so "[1)" passes. The count may not fall below zero on
// the way, which is why ")1 + 2(" fails although it ends at zero.
TEST(BracketsBalanced, CountsRoundAndSquareBrackets) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"(1 + 2) * [3]", true}, {u"((1)", false}, {u"1 + 2)", false}, {u"[1)", true},
      {u")1 + 2(", false},  // closes before it opens
      {u"", true},
  };
  for (const auto& [formula, balanced] : cases) EXPECT_EQ(BracketsBalanced(formula), balanced) << U8(formula);
}

TEST_F(TFormColumnsTest, FunctionsAndColumnsGoIntoTheFormulaAtTheCaret) {
  TGridHeaderList h = fList.GridHeadings();
  TGrid_head32 computed = TRowList::Heading(u"Freq. * 2", 5, true, 2);
  computed.fComputed = true;
  h.Add(computed);
  Assign(h);
  fForm.RebuildLists();
  std::vector<QString> entries;
  for (int i = 0; i < fForm.ListColumns->count(); ++i) entries.push_back(fForm.ListColumns->item(i)->text());
  // Only numeric columns are offered, so Word and Set are left out. The computed column appears by
  // its number, #5, and not by its name.
  EXPECT_EQ(entries, (std::vector<QString>{"N", "Freq.", "Ratio", "#5"}));

  fForm.StandardFunctionChosen(0);
  fForm.StandardFunctionChosen(2);
  fForm.CheckCumulative->setChecked(true);
  // The argument is a row of ListColumns and not a true column number: row 1 is Freq., whose true
  // column is 2. With the cumulative box ticked it is written as colC instead of col.
  fForm.ColumnChosenForFormula(1);
  fForm.CheckCumulative->setChecked(false);
  fForm.ListColumns->setCurrentRow(2);
  fForm.RadioAbsolute->setChecked(true);
  fForm.SpinAbsoluteRow->setValue(3);
  fForm.AbsoluteRowChosen();
  fForm.CalculatorButtons.front()->click();  // "7"
  // Each choice went in where the one before it ended, so the pieces stand in the order chosen;
  // the cell reference joins the chosen column Ratio with the absolute row 3.
  EXPECT_EQ(U8(U16Of(fForm.ComboFormula->currentText())), " pi  sqrt(  colC(\"Freq.\")  cell(\"Ratio\";3) 7");

  // With the caret at the start, the next column lands before everything already written.
  fForm.ComboFormula->lineEdit()->setCursorPosition(0);
  fForm.ColumnChosenForFormula(3);
  EXPECT_TRUE(fForm.ComboFormula->currentText().startsWith(QStringLiteral(" col(\"#5\") ")));
}

TEST_F(TFormColumnsTest, ComputeOkAsksForTheColumnWithTheFormula) {
  // The open bracket stops the formula with a warning, and no request reaches the callback.
  fForm.ComboFormula->setEditText(QStringLiteral("(2 + 3"));
  EXPECT_FALSE(fForm.ComputeOKClick());
  EXPECT_TRUE(fRequests.empty());
  EXPECT_EQ(fSink.Records().back().message.kind, TMessageKind::kWarning);

  fForm.ComboFormula->setEditText(QStringLiteral("2 + 3 * 4"));
  fSink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(fForm.ComputeOKClick());
  fForm.ComboFormula->setEditText(QStringLiteral("2 + 3 * 4"));
  // Answering no does not cancel: the column is still asked for, with the formula as typed and
  // without the added brackets.
  fSink.QueueAnswer(kAnswerNo);
  fForm.ButtonComputeOK->click();
  const std::vector<TColumnRequest> expected = {{0, -1, true, u"2 +( 3 * 4)"}, {0, -1, true, u"2 + 3 * 4"}};
  EXPECT_EQ(fRequests, expected);
}

TEST_F(TFormColumnsTest, DeletingAComputedColumnKeepsTheOthersInTheirOrder) {
  TGridHeaderList h(kListWordList);
  const TGridHeaderList base = fList.GridHeadings();
  h.Add(*base.Datum(0));
  // The computed column goes in at position 1, between N and Word, so deleting it has to close a
  // gap in the middle of the layout.
  TGrid_head32 computed = TRowList::Heading(u"Freq. * 2", 5, true, 2);
  computed.fComputed = true;
  h.Add(computed);
  for (int32_t i = 1; i < base.Count(); ++i) h.Add(*base.Datum(i));
  Assign(h);
  fForm.SelectHeadings({1});
  EXPECT_FALSE(fForm.ButtonDel->isHidden());
  fSink.QueueAnswer(kAnswerNo);
  fForm.DelClick();
  EXPECT_EQ(fList.GridHeadings().Count(), 6);

  fSink.QueueAnswer(kAnswerYes);
  fForm.ButtonDel->click();
  const std::vector<THeadingRow> expected = {
      {u"N", 0, true}, {u"Word", 1, true}, {u"Freq.", 2, true}, {u"Ratio", 3, true}, {u"Set", 4, true}};
  EXPECT_EQ(HeadingRows(fList.GridHeadings()), expected);
  // The deleted column's formula is put back into the formula box and the compute page is opened,
  // so it can be changed and used again.
  EXPECT_EQ(fForm.ComboFormula->currentText(), QStringLiteral("Freq. * 2"));
  EXPECT_EQ(fForm.Pager->currentWidget(), fForm.PageCompute);
}

TEST_F(TFormColumnsTest, SetColumnPageAsksToAddOrDeleteASetColumn) {
  fForm.CheckAddDeleteSetColDisplay();
  // The list's own Set heading has fSetColumn but not fComputed; the two added below have both and
  // can be deleted.
  EXPECT_FALSE(fForm.ButtonDeleteSet->isEnabled()) << "the list's own set column is not deletable";
  EXPECT_TRUE(fForm.ListSetColumns->isHidden());

  TGridHeaderList h = fList.GridHeadings();
  for (auto [name, column] : {std::pair{u"Set 2", 6}, std::pair{u"Set 3", 7}}) {
    TGrid_head32 set = TRowList::Heading(name, column, false, 0);
    set.fComputed = true;
    set.fSetColumn = true;
    h.Add(set);
  }
  Assign(h);
  fForm.CheckAddDeleteSetColDisplay();
  ASSERT_EQ(fForm.ListSetColumns->count(), 2);
  EXPECT_TRUE(fForm.ButtonDeleteSet->isEnabled());
  fForm.DeleteSetColumnClick();
  EXPECT_TRUE(fRequests.empty()) << "with two candidates one must be chosen";
  // Row 1 is Set 3 with true column 7, the number the delete request must carry.
  fForm.ListSetColumns->setCurrentRow(1);
  EXPECT_EQ(fForm.ButtonDeleteSet->text(), QStringLiteral("delete Set 3?"));
  fSink.QueueAnswer(kAnswerYes);
  fForm.DeleteSetColumnClick();
  fForm.AddSetColumnClick();
  const std::vector<TColumnRequest> expected = {{1, 7, false, u""}, {1, -1, true, u""}};
  EXPECT_EQ(fRequests, expected);
}

}  // namespace
}  // namespace corvane
