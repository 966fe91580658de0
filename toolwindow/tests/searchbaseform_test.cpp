/*
 * Drives the form that finds, deletes or colours rows by a main and an additional requirement, and
 * the small chooser for set columns. Bind ties the form to the grid and an action, and has to come
 * first. State then stores an edit and clicks a requirement button; the form opens its editor
 * through the runner installed in SetUp, which applies the edit and presses OK. The find buttons
 * run the stated requirements over the shared list, and the tests read the result from the list,
 * the grid and the hits text.
 */
#include "toolwindow/searchbaseform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/coloursharinglistbox.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"
#include "toolwindow/search_requirementsf.h"
#include "toolwindow/setcolumnactivecolchooseru.h"
#include "toolwindow/tests/dialogs_test_list.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

using testing_dialogs::TRowList;

// Rows 0 to 4 are "the cat" 5, "cat" 5, "dog" 3, "cats" 5 and "the dog" 12; the row numbers noted
// in the tests follow from these.
class TFormTestWhetherTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    for (auto [w, f] : {std::pair{u"the cat", 5}, std::pair{u"cat", 5}, std::pair{u"dog", 3}, std::pair{u"cats", 5},
                        std::pair{u"the dog", 12}})
      fList.AddRow(w, f);
    fGrid.SetCurrentColumn(TRowList::kColWord);
    // Takes the place of the modal editor, so no window waits for input. Returning true tells the
    // form that the editor was accepted.
    fForm.SetEditorRunner([this](TFormSearchRequirements& editor) {
      // With no edit stored the editor is confirmed just as it opened.
      if (fEdit) fEdit(editor);
      editor.ButtonOKClick();
      return true;
    });
  }

  void Bind(int32_t action) { fForm.SetTheHeaders(&fGrid, action, 0); }
  // States a requirement through the editor: column, condition, first text.
  void State(bool additional, int32_t column, int32_t condition, const char16_t* x = u"",
             std::function<void(TFormSearchRequirements&)> more = {}) {
    // Captured by value, because the edit runs later, inside the click, and stays stored after
    // State has returned. Of x just the pointer is copied, so callers pass string literals. A
    // failed ASSERT leaves this function alone; the runner still presses OK.
    fEdit = [=](TFormSearchRequirements& e) {
      // The column comes before the condition, because the column's kind decides which conditions
      // the editor offers.
      ASSERT_TRUE(e.SelectDataColumn(column));
      ASSERT_TRUE(e.SelectCondition(condition)) << condition;
      e.ElComboInputText->setEditText(QOf(x));
      if (more) more(e);
    };
    if (additional)
      fForm.AdditionalRequirementClick();
    else
      fForm.MainRequirementClick();
  }
  // Deleting marks a row and leaves it in the list, so the row numbers stay valid after a delete.
  std::vector<int32_t> Deleted() const {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < fList.Count(); ++i)
      if (fList.GetDeleted(i)) rows.push_back(i);
    return rows;
  }

  TCVBaseHolder fHolder;
  TRowList fList{&fHolder};
  TListGridView fGrid{&fList};
  TRecordingMessageSink fSink;
  TScopedMessageSink fScopedSink{&fSink};
  TFormTestWhether fForm;
  std::function<void(TFormSearchRequirements&)> fEdit;
};

TEST_F(TFormTestWhetherTest, BindingFollowsTheAction) {
  struct TCase {
    int32_t action;
    const char* caption;
    int32_t help;
    bool bottom;
  };
  const TCase cases[] = {{kActionDeleteIf, "delete if", 5320, false},
                         {kActionColourCategories, "colour categories", 5610, true},
                         {kActionFind, "find", 6170, false}};
  for (const TCase& c : cases) {
    Bind(c.action);
    EXPECT_EQ(fForm.windowTitle(), QString::fromLatin1(c.caption));
    EXPECT_EQ(fForm.HelpContext(), c.help);
    // The form is not shown in these tests, so isVisible would be false for each child. isHidden
    // tells whether the box itself was hidden.
    EXPECT_EQ(!fForm.ContainBoxBottom->isHidden(), c.bottom);
    EXPECT_FALSE(fForm.AdvGlowButtonFindNext->isEnabled()) << "nothing stated yet";
    EXPECT_EQ(fForm.FindPosition(), 0);
  }
  EXPECT_EQ(fForm.ColourSharingListbox1->SelectedColour(), -1);
  EXPECT_EQ(fForm.CurrentList(), &fList);
  // Stop lets go of the list. A search after it returns 0 instead of walking a list the form no
  // longer holds.
  fForm.Stop();
  EXPECT_EQ(fForm.CurrentList(), nullptr);
  EXPECT_EQ(fForm.ProcessTheConditions(false), 0);
}

TEST_F(TFormTestWhetherTest, EditorOffersTheConditionsOfTheColumnKind) {
  Bind(kActionFind);
  TFormSearchRequirements& e = *fForm.FormSearchRequirements;
  EXPECT_EQ(e.AdvComboBoxDataColumn->currentText(), QStringLiteral("Word"));
  // The counts include the entry for no condition. Text columns have 19 conditions and number
  // columns 9, and some belong to both.
  EXPECT_EQ(e.AdvComboBoxCondition->count(), 19);
  EXPECT_GE(e.AdvComboBoxCondition->findText(QStringLiteral("has X within 1 words of W")), 0);
  // The number of words is part of the condition's label, so changing it must rewrite the entries:
  // "within 1 words" becomes "within 3 words".
  e.AdvSpinEditNWords->setValue(3);
  EXPECT_GE(e.AdvComboBoxCondition->findText(QStringLiteral("has X within 3 words of W")), 0);
  EXPECT_GE(e.AdvComboBoxCondition->findText(QStringLiteral("is equal to X")), 0) << "!C is dropped";
  ASSERT_TRUE(e.SelectCondition(kConditionEquals));
  // Changing the kind of column fills the condition box anew. "Equals" exists for both kinds and
  // is selected again; otherwise the choice would be lost silently.
  ASSERT_TRUE(e.SelectDataColumn(TRowList::kColFreq));
  EXPECT_EQ(e.AdvComboBoxCondition->count(), 9);
  EXPECT_GE(e.AdvComboBoxCondition->findText(QStringLiteral("is between X and Y")), 0);
  EXPECT_EQ(e.AdvComboBoxCondition->currentData().toInt(), kConditionEquals) << "the chosen condition stays chosen";
}

TEST_F(TFormTestWhetherTest, EachConditionShowsTheControlsItTakes) {
  Bind(kActionFind);
  TFormSearchRequirements& e = *fForm.FormSearchRequirements;
  // Points the editor at the main requirement, which the form's buttons otherwise do; OK stores
  // into the requirement with this number.
  e.SetRequirementNumber(0);
  ASSERT_TRUE(e.SelectDataColumn(TRowList::kColFreq));
  ASSERT_TRUE(e.SelectCondition(kConditionBetween));
  e.ElComboInputText->setEditText(QStringLiteral("5"));
  e.ElComboText1UpToValue2->setEditText(QStringLiteral("7"));
  EXPECT_FALSE(e.ElComboText1UpToValue2->isHidden());
  EXPECT_TRUE(e.ElCombo2ndWord->isHidden());
  e.ButtonOKClick();
  const TDoubleSearchCategoryRec built = fForm.BuildCategoryRec();
  // The typed texts arrive as numbers in the record. 5 and 7 are exact as float, so plain equality
  // holds.
  EXPECT_EQ(built.fMain.fValue1, 5.0f);
  EXPECT_EQ(built.fMain.fValue2, 7.0f);

  ASSERT_TRUE(e.SelectDataColumn(TRowList::kColWord));
  // A word distance takes a second word and a number of words; the upper bound belongs to
  // "between" and is hidden again.
  ASSERT_TRUE(e.SelectCondition(kConditionFollowedBy));
  EXPECT_FALSE(e.ElCombo2ndWord->isHidden());
  EXPECT_TRUE(e.AdvSpinEditNWords->isEnabled());
  EXPECT_TRUE(e.ElComboText1UpToValue2->isHidden());

  ASSERT_TRUE(e.SelectCondition(kConditionEquals));
  EXPECT_FALSE(e.AdvOfficeCheckBoxUseOtherDataColumn->isHidden());
  EXPECT_TRUE(e.AdvComboBoxDataColumn2->isHidden());
  // The value now comes from the second column in the same row, so the typed text has no use and
  // its box is disabled.
  e.AdvOfficeCheckBoxUseOtherDataColumn->setChecked(true);
  EXPECT_FALSE(e.AdvComboBoxDataColumn2->isHidden());
  EXPECT_FALSE(e.ElComboInputText->isEnabled());
  e.AdvOfficeCheckBoxUseOtherDataColumn->setChecked(false);

  // Requirement 0 is active from the "between" confirmed earlier. Confirming it with no condition
  // must switch it off again.
  ASSERT_TRUE(e.SelectCondition(kConditionNone));
  e.ButtonOKClick();
  EXPECT_FALSE(e.Requirement(0).fActive) << "no condition, no requirement";
}

TEST_F(TFormTestWhetherTest, AdditionalRequirementIdenticalToTheMainOneIsStoredInactive) {
  Bind(kActionFind);
  State(false, TRowList::kColWord, kConditionContains, u"cat");
  EXPECT_TRUE(fForm.AdvGlowButtonFindNext->isEnabled());
  EXPECT_EQ(U8(fForm.OverallGoalText()), "if Word contains \"cat\"");
  // The tick at the end of a button's label shows that its requirement is active.
  EXPECT_TRUE(fForm.AdvGlowButtonMainRequirement->text().endsWith(QStringLiteral("\u2713")));

  // The same requirement twice adds nothing, so the second is stored but stays out of the goal
  // text and the search.
  State(true, TRowList::kColWord, kConditionContains, u"cat");
  EXPECT_FALSE(fForm.FormSearchRequirements->Requirement(1).fActive);
  EXPECT_EQ(U8(fForm.OverallGoalText()), "if Word contains \"cat\"");
  EXPECT_FALSE(fForm.AdvGlowButtonAdditionalRequirement->text().endsWith(QStringLiteral("\u2713")));

  fForm.RadioButNot->click();
  State(true, TRowList::kColFreq, kConditionGreater, u"4");
  EXPECT_TRUE(fForm.FormSearchRequirements->Requirement(1).fActive);
  EXPECT_EQ(U8(fForm.OverallGoalText()), "if Word contains \"cat\" but not Freq. is greater than 4");
}

TEST_F(TFormTestWhetherTest, GoalTextNamesTheAdditionalRequirementWhileItIsActive) {
  Bind(kActionFind);
  State(false, TRowList::kColWord, kConditionContains, u"cat");
  State(true, TRowList::kColFreq, kConditionGreater, u"4");
  // The editor last showed the additional requirement. Opening the main one has to load
  // requirement 0, and confirming it must leave requirement 1 active.
  fEdit = {};  // the main requirement opened and confirmed as it stands
  fForm.MainRequirementClick();
  EXPECT_EQ(fForm.FormSearchRequirements->Requirement(0).fCondition, kConditionContains) << "shown again as stated";
  EXPECT_EQ(U8(fForm.OverallGoalText()), "if Word contains \"cat\" and Freq. is greater than 4");
}

TEST_F(TFormTestWhetherTest, FindNextFindsAdjacentMatchesAndWrapsAtTheEnd) {
  Bind(kActionFind);
  State(false, TRowList::kColFreq, kConditionEquals, u"5");  // rows 0, 1 and 3
  std::vector<int32_t> found;
  for (int i = 0; i < 5; ++i) {
    // click() does nothing on a disabled button, so this also needs the stated requirement to have
    // enabled it; the upward search below calls the handler directly.
    fForm.AdvGlowButtonFindNext->click();
    // A miss is told by the hits text and noted as -1. The fourth search finds nothing below row
    // 3, and the fifth starts over at row 0.
    found.push_back(fForm.HitsText() == u"0 hits" ? -1 : fGrid.CurrentRow());
    if (i == 0) {
      EXPECT_EQ(U8(fForm.HitsText()), "row 1");
    }
  }
  EXPECT_EQ(found, (std::vector<int32_t>{0, 1, 3, -1, 0}));

  // The last hit, row 0, left the position at row 1. Turning the direction keeps that position,
  // and the start row itself is looked at, so row 1 is found first.
  fForm.AdvOfficeCheckBoxSearchUp->setChecked(true);
  found.clear();
  for (int i = 0; i < 3; ++i) {
    fForm.FindNextClick();
    found.push_back(fForm.HitsText() == u"0 hits" ? -1 : fGrid.CurrentRow());
  }
  // From row 1 up: row 1, then row 0, then nothing above it.
  EXPECT_EQ(found, (std::vector<int32_t>{1, 0, -1}));
  EXPECT_EQ(fForm.FindPosition(), fList.Count() - 1) << "upwards, the next search starts at the last row";
  // Row 4 has frequency 12 and does not match, so going up from there the next hit is row 3.
  fForm.FindNextClick();
  EXPECT_EQ(fGrid.CurrentRow(), 3);
}

TEST_F(TFormTestWhetherTest, FindAllSelectsEveryMatchingRow) {
  Bind(kActionFind);
  // Looks at the start of the cell, not of a word: "cat" and "cats" match, "the cat" does not.
  State(false, TRowList::kColWord, kConditionBeginsWith, u"cat");
  EXPECT_EQ(fForm.ProcessTheConditions(false), 2);
  EXPECT_EQ(U8(fForm.HitsText()), "2 hits");
  EXPECT_EQ(fGrid.SelectedRows(), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(Deleted().empty());
}

TEST_F(TFormTestWhetherTest, DeleteIfDeletesTheRowsBothRequirementsSelect) {
  Bind(kActionDeleteIf);
  State(false, TRowList::kColFreq, kConditionGreater, u"4");        // 0, 1, 3, 4
  // Rows 0, 1, 3 and 4 meet the main requirement; "but not" takes away 0 and 4, which contain
  // "the", and leaves 1 and 3.
  fForm.RadioButNot->click();
  State(true, TRowList::kColWord, kConditionContains, u"the");      // 0, 4
  fForm.ButtonFindAll->click();
  EXPECT_EQ(Deleted(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(U8(fForm.HitsText()), "2 hits");
  EXPECT_GE(fGrid.RefreshCount(), 1);
}

TEST_F(TFormTestWhetherTest, ColourCategoriesPaintTheRowsOfTheCheckedSearches) {
  Bind(kActionColourCategories);
  State(false, TRowList::kColWord, kConditionBeginsWith, u"the");  // 0, 4
  // Without a colour nothing is run and no search is added, so the list on top stays empty.
  EXPECT_EQ(fForm.ProcessTheConditions(false), 0);
  EXPECT_NE(fSink.LastText().find("colour categories"), std::string::npos) << "a colour must be chosen first";
  EXPECT_EQ(fForm.CheckListBoxTop->count(), 0);

  fForm.ColourSharingListbox1->SelectColour(0xFF0000);
  // With no saved search yet, the one in hand is saved first and then run. It meets 2 of 5 rows,
  // hence 40.00%.
  fForm.FindAllClick();
  ASSERT_EQ(fForm.CheckListBoxTop->count(), 1) << "the search in hand is added first";
  EXPECT_EQ(fForm.CheckListBoxTop->item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(fForm.CheckListBoxTop->item(0)->text().contains(QStringLiteral("2 entries found = 40.00%")))
      << fForm.CheckListBoxTop->item(0)->text().toStdString();

  State(false, TRowList::kColFreq, kConditionEquals, u"5");  // 0, 1, 3
  fForm.ColourSharingListbox1->SelectColour(0x0000FF);
  EXPECT_TRUE(fForm.AddASearchClick());
  ASSERT_EQ(fForm.CheckListBoxTop->count(), 2);
  fForm.FindAllClick();
  // Rows 0 and 4 go to the first search. Row 0 meets the second as well but is already taken, so
  // the second gets rows 1 and 3 and counts 2 hits, not 3.
  const int32_t both[] = {0xFF0000, 0x0000FF, 0, 0x0000FF, 0xFF0000};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(fList.Get(i)->GetCategoryColour(), both[i]) << i;
  EXPECT_EQ(fForm.SavedSearches()[1].fMain.fHits, 2) << "row 0 went to the first search";
  EXPECT_TRUE(fForm.AdvGlowButtonSortTheList->isEnabled());

  fForm.CheckListBoxTop->item(0)->setCheckState(Qt::Unchecked);
  fSink.QueueAnswer(kAnswerYes);
  // The form asks before it clears. The clearing is needed here because a run leaves the colour of
  // rows that no search meets: row 4 would keep 0xFF0000.
  fForm.ClearColoursClick();
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(fList.Get(i)->GetCategoryColour(), 0) << i;
  fForm.FindAllClick();
  // With the first search unchecked, row 0 falls to the second and row 4 to none.
  const int32_t blue[] = {0x0000FF, 0x0000FF, 0, 0x0000FF, 0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(fList.Get(i)->GetCategoryColour(), blue[i]) << i;

  // Delete takes the current row of the list, whatever its check mark, and asks first.
  fForm.CheckListBoxTop->setCurrentRow(0);
  fSink.QueueAnswer(kAnswerYes);
  fForm.DeleteClick();
  EXPECT_EQ(fForm.CheckListBoxTop->count(), 1);
  EXPECT_EQ(fForm.SavedSearches().size(), 1u);
  EXPECT_EQ(fForm.SavedSearches()[0].fMain.fColour, 0x0000FF);
}

TEST(SetColumnNumbers, ListsTheHeadingsSetColumnsAndTheListsOwn) {
  TCVBaseHolder holder;
  TRowList list(&holder);
  // The headings are changed in a copy, so they must be handed back to the list before they count.
  TGridHeaderList h = list.GridHeadings();
  TGrid_head32 extra = TRowList::Heading(u"Set 2", 6, false, 0);
  // This flag makes the column a set column. The list has its own set column, number 4, and the
  // new one is number 6.
  extra.fSetColumn = true;
  extra.fComputed = true;
  h.Add(extra);
  list.SetGridHeadings(h);
  EXPECT_EQ(SetColumnNumbers(list), (std::vector<int32_t>{4, 6}));

  TFormSetColActiveColChooser chooser;
  std::vector<QString> offered;
  // Stands for the user in the modal chooser. The entries show the column number plus 1: column 4
  // as "5 (Set)", column 6 as "7 (Set 2)".
  chooser.SetModalRunner([&](TFormSetColActiveColChooser& d) {
    for (int i = 0; i < d.ListChoices->count(); ++i) offered.push_back(d.ListChoices->item(i)->text());
    EXPECT_EQ(d.ListChoices->currentRow(), 0) << "the active column is chosen";
    d.ListChoices->setCurrentRow(1);
    return true;
  });
  // The result is the number of the chosen column, 6, not its place in the list, 1.
  EXPECT_EQ(chooser.SetTheAlternatives(list, 4), 6);
  EXPECT_EQ(offered, (std::vector<QString>{"5 (Set)", "7 (Set 2)"}));
  chooser.SetModalRunner([](TFormSetColActiveColChooser&) { return false; });
  EXPECT_EQ(chooser.SetTheAlternatives(list, 4), -1) << "cancelled";
}

}  // namespace
}  // namespace corvane
