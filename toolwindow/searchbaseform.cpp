// The condition window: find, delete-if and colour categories.
#include "toolwindow/searchbaseform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "toolwindow/coloursharinglistbox.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"
#include "toolwindow/search_requirementsf.h"

namespace corvane {
namespace {

// The word-list grid of the frequency view, which shows no category sort.
constexpr int32_t kFrequencyGridKind = 7;

QString ResText(R id) { return QOf(Res16(id)); }

std::u16string StringWithACheckMarkAtEnd(std::u16string text) { return text + u" \u2713"; }

}  // namespace

// Builds the window in two halves, the search controls above and ContainBoxBottom with the saved
// searches below, then wires each button to its Click method. Widgets are created without a parent
// because the layouts give them one, and Qt then deletes them with the window.
TFormTestWhether::TFormTestWhether(QWidget* owner) : QDialog(owner) {
  setWindowFlag(Qt::Window, true);  // its own task-bar button
  setWindowTitle(QStringLiteral("Colour Categories"));
  auto* top = new QVBoxLayout(this);
  auto* upper = new QGridLayout;
  LabelGoalOverall = new QLabel;
  LabelGoalOverall->setWordWrap(true);
  upper->addWidget(LabelGoalOverall, 0, 0, 1, 4);
  AdvGlowButtonMainRequirement = new QPushButton(QStringLiteral("Main Requirement"));
  upper->addWidget(AdvGlowButtonMainRequirement, 1, 0);
  auto* linkBox = new QWidget;
  auto* linkGrid = new QGridLayout(linkBox);
  linkGrid->addWidget(new QLabel(QStringLiteral("Additional requirement")), 0, 0, 1, 2);
  RadioAnd = new QRadioButton(QStringLiteral("and"));
  RadioOr = new QRadioButton(QStringLiteral("or"));
  RadioButNot = new QRadioButton(QStringLiteral("but not"));
  // The group's ids are the link constants themselves, so LinkFromRadio can use checkedId()
  // directly. No button is checked here, which makes the id -1 until the user picks one.
  AdvOfficeRadioGroupLinkage = new QButtonGroup(this);
  AdvOfficeRadioGroupLinkage->addButton(RadioAnd, kLinkAnd);
  AdvOfficeRadioGroupLinkage->addButton(RadioOr, kLinkOr);
  AdvOfficeRadioGroupLinkage->addButton(RadioButNot, kLinkButNot);
  linkGrid->addWidget(RadioAnd, 1, 0);
  linkGrid->addWidget(RadioOr, 1, 1);
  linkGrid->addWidget(RadioButNot, 2, 0);
  upper->addWidget(linkBox, 1, 1);
  AdvGlowButtonAdditionalRequirement = new QPushButton(QStringLiteral("Add"));
  upper->addWidget(AdvGlowButtonAdditionalRequirement, 1, 2);
  AdvGlowButtonFindNext = new QPushButton(QStringLiteral("Find"));
  ButtonFindAll = new QPushButton(QStringLiteral("Find all"));
  ButtonHelp = new QPushButton(QStringLiteral("Help"));
  AdvOfficeCheckBoxSearchUp = new QCheckBox(QStringLiteral("up"));
  upper->addWidget(AdvGlowButtonFindNext, 2, 0);
  upper->addWidget(ButtonFindAll, 2, 1);
  upper->addWidget(AdvOfficeCheckBoxSearchUp, 2, 2);
  upper->addWidget(ButtonHelp, 2, 3);
  LabelHits = new QLabel;
  LabelHits->setStyleSheet(QStringLiteral("color: red"));
  upper->addWidget(LabelHits, 3, 0, 1, 4);
  top->addLayout(upper);

  ContainBoxBottom = new QWidget;
  auto* lower = new QGridLayout(ContainBoxBottom);
  CheckListBoxTop = new QListWidget;
  CheckListBoxTop->setWordWrap(true);
  ColourSharingListbox1 = new TColourSharingListbox;
  AdvGlowButtonAdd = new QPushButton(QStringLiteral("Add a search"));
  AdvGlowButtonDelete = new QPushButton(QStringLiteral("Delete"));
  AdvGlowButtonSortTheList = new QPushButton(QStringLiteral("Show sorted"));
  AdvGlowButtonClearColours = new QPushButton(QStringLiteral("Clear colours"));
  lower->addWidget(CheckListBoxTop, 0, 0, 4, 1);
  lower->addWidget(ColourSharingListbox1, 0, 1, 4, 1);
  lower->addWidget(AdvGlowButtonAdd, 0, 2);
  lower->addWidget(AdvGlowButtonDelete, 1, 2);
  lower->addWidget(AdvGlowButtonSortTheList, 2, 2);
  lower->addWidget(AdvGlowButtonClearColours, 3, 2);
  top->addWidget(ContainBoxBottom);

  QObject::connect(AdvGlowButtonMainRequirement, &QPushButton::clicked, this, [this] { MainRequirementClick(); });
  QObject::connect(AdvGlowButtonAdditionalRequirement, &QPushButton::clicked, this, [this] { AdditionalRequirementClick(); });
  QObject::connect(AdvOfficeRadioGroupLinkage, &QButtonGroup::idClicked, this, [this] { LinkageChanged(); });
  QObject::connect(AdvGlowButtonFindNext, &QPushButton::clicked, this, [this] { FindNextClick(); });
  QObject::connect(ButtonFindAll, &QPushButton::clicked, this, [this] { FindAllClick(); });
  QObject::connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
  QObject::connect(AdvGlowButtonAdd, &QPushButton::clicked, this, [this] { AddASearchClick(); });
  QObject::connect(AdvGlowButtonDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  QObject::connect(AdvGlowButtonSortTheList, &QPushButton::clicked, this, [this] { SortTheListClick(); });
  QObject::connect(AdvGlowButtonClearColours, &QPushButton::clicked, this, [this] { ClearColoursClick(); });
  // The default runner shows the editor modally. SetEditorRunner can put another function in its
  // place, and RequirementEdited needs only the bool it returns.
  fRunEditor = [](TFormSearchRequirements& editor) { return editor.exec() == QDialog::Accepted; };
}

void TFormTestWhether::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ColourSharingListbox1->SortByLuminance();
}

// Must run before a search, since without a list ProcessTheConditions returns 0 at once. It also
// puts the find position back to the first row, because a position from another grid means nothing
// here. The saved searches are kept from one binding to the next.
void TFormTestWhether::SetTheHeaders(TGridView* grid, int32_t actionTag, int32_t helpContext) {
  fHelpContext = helpContext;
  ActionTag_ = actionTag;
  Grid = grid;
  CurrentList_ = grid ? grid->GridList() : nullptr;
  fFindPosition = 0;
  // Created on the first binding and reused afterwards. The window is its parent, so it lives as
  // long as the window, which is also what keeps the captured this in the report callback valid.
  if (FormSearchRequirements == nullptr) FormSearchRequirements = new TFormSearchRequirements(this);
  FormSearchRequirements->SetTheHeaders(grid);
  FormSearchRequirements->SetOnReportRequirement([this](const std::u16string& goal) { OnRequirementReported(goal); });
  LabelGoalOverall->setText(ResText(R::CVSearchTip));
  switch (actionTag) {
    case kActionDeleteIf:
      fHelpContext = kHelpDeleteIf;
      ShowBottomBox(false);
      setWindowTitle(ResText(R::CVDeleteIf));
      break;
    case kActionColourCategories:
      fHelpContext = kHelpColourCategories;
      ShowBottomBox(true);
      ColourSharingListbox1->SelectNone();
      setWindowTitle(ResText(R::CVColourCategories));
      break;
    default:
      fHelpContext = kHelpFind;
      ShowBottomBox(false);
      setWindowTitle(ResText(R::CVFind));
      break;
  }
  // The tip set above stays as the goal text only while there is no active main requirement;
  // otherwise RebuildOverallGoal overwrites it. EnableButtons reads ActionTag_, so it has to come
  // after the tag has been set.
  if (FormSearchRequirements->Requirement(0).fActive) {
    EnableButtons(true);
    RebuildOverallGoal();
  } else {
    EnableButtons(false);
  }
}

// Leaves the saved searches, the find position and the binding to the grid as they are.
void TFormTestWhether::ClearTheDecks() {
  if (FormSearchRequirements) FormSearchRequirements->ClearTheDecks();
  LabelHits->clear();
  LabelGoalOverall->clear();
}

// With both pointers null, searching, sorting and clearing colours return early, so the window may
// stay open without a grid until SetTheHeaders binds it again.
void TFormTestWhether::Stop() {
  CurrentList_ = nullptr;
  Grid = nullptr;
  processing_data = false;
}

std::u16string TFormTestWhether::OverallGoalText() const { return U16Of(LabelGoalOverall->text()); }
std::u16string TFormTestWhether::HitsText() const { return U16Of(LabelHits->text()); }

void TFormTestWhether::ShowBottomBox(bool show) {
  ContainBoxBottom->setVisible(show);
  adjustSize();
}

// Sorting and clearing colours make sense only for colour categories, so those two buttons are
// hidden for the other actions rather than just greyed out.
void TFormTestWhether::EnableButtons(bool on) {
  const bool bottom = !ContainBoxBottom->isHidden();
  if (bottom) AdvGlowButtonDelete->setEnabled(on);
  const bool colouring = ActionTag_ == kActionColourCategories;
  AdvGlowButtonSortTheList->setVisible(colouring);
  AdvGlowButtonClearColours->setVisible(colouring);
  if (colouring) {
    AdvGlowButtonSortTheList->setEnabled(on);
    AdvGlowButtonClearColours->setEnabled(on);
  }
  AdvGlowButtonAdd->setEnabled(on);
  AdvGlowButtonDelete->setEnabled(on);
  AdvGlowButtonFindNext->setEnabled(on);
  ButtonFindAll->setEnabled(on);
}

// Order 0 is the main requirement and 1 the additional one. The number is set before the editor
// runs because OnRequirementReported asks the editor for it to decide which goal to fill. After OK
// only the main requirement decides whether the buttons work, so an additional requirement alone
// does not enable them. Cancelling leaves them unchanged.
void TFormTestWhether::RequirementEdited(int32_t order) {
  if (FormSearchRequirements == nullptr) return;
  FormSearchRequirements->SetRequirementNumber(order);
  if (fRunEditor && fRunEditor(*FormSearchRequirements)) EnableButtons(FormSearchRequirements->Requirement(0).fActive);
}

void TFormTestWhether::MainRequirementClick() { RequirementEdited(0); }
void TFormTestWhether::AdditionalRequirementClick() { RequirementEdited(1); }

uint8_t TFormTestWhether::LinkFromRadio() const {
  const int id = AdvOfficeRadioGroupLinkage->checkedId();
  // With no radio button checked the id is -1, which falls outside the range and becomes
  // kLinkOther. RebuildOverallGoal and CategoryMet both treat that value as "and".
  return id >= kLinkAnd && id <= kLinkButNot ? static_cast<uint8_t>(id) : static_cast<uint8_t>(kLinkOther);
}

void TFormTestWhether::LinkageChanged() {
  if (FormSearchRequirements) FormSearchRequirements->SetLinkType(LinkFromRadio());
  RebuildOverallGoal();
}

// Called by the editor through the callback set in SetTheHeaders. It writes into the editor's own
// record, by reference, so BuildCategoryRec later finds the goal and link there. The goal has to
// be stored before RebuildOverallGoal, which composes the sentence from it.
void TFormTestWhether::OnRequirementReported(const std::u16string& goal) {
  TDoubleSearchCategoryRec& rec = FormSearchRequirements->DoubleCategoryRec();
  const int32_t order = FormSearchRequirements->CurrentOrder();
  (order == 1 ? rec.fGoal2 : rec.fGoal1) = goal;
  rec.fLink = LinkFromRadio();
  RebuildOverallGoal();
  QPushButton* button = order == 1 ? AdvGlowButtonAdditionalRequirement : AdvGlowButtonMainRequirement;
  // The caption starts from the resource text each time, so repeated reports never pile up check
  // marks, and a requirement that is no longer active loses its mark.
  std::u16string caption = Res16(order == 1 ? R::CVAdditionalRequirement : R::CVMainRequirement);
  if (FormSearchRequirements->Requirement(order).fActive) caption = StringWithACheckMarkAtEnd(caption);
  button->setText(QOf(caption));
}

// The additional requirement is named whenever it is active, as the search then applies it.
void TFormTestWhether::RebuildOverallGoal() {
  if (FormSearchRequirements == nullptr) return;
  const TDoubleSearchCategoryRec& rec = FormSearchRequirements->DoubleCategoryRec();
  std::string text;
  if (rec.fAdditional.fActive) {
    // The wording has to follow the same cases as CategoryMet, or the sentence would promise
    // another search than the one that runs. The default case therefore covers "and" as well as no
    // choice.
    switch (LinkFromRadio()) {
      case kLinkOr: text = FormatResource(R::CVIfXOrY, rec.fGoal1, rec.fGoal2); break;
      case kLinkButNot: text = FormatResource(R::CVIfXButNotY, rec.fGoal1, rec.fGoal2); break;
      default: text = FormatResource(R::CVIfXAndY, rec.fGoal1, rec.fGoal2); break;
    }
  } else {
    text = FormatResource(R::CVIfX, rec.fGoal1);
  }
  LabelGoalOverall->setText(QString::fromStdString(text));
}

// Works on copies, because preparing a requirement strips stars and quotes and changes case, and
// the editor must keep what the user typed. The result is ready for CheckAllForCondition and must
// not be prepared a second time.
TDoubleSearchCategoryRec TFormTestWhether::BuildCategoryRec() const {
  TDoubleSearchCategoryRec rec;
  rec.fLink = LinkFromRadio();
  if (FormSearchRequirements == nullptr) return rec;
  const TDoubleSearchCategoryRec& edited = FormSearchRequirements->DoubleCategoryRec();
  const uint32_t lcid = CurrentList_ && CurrentList_->Holder() ? CurrentList_->Holder()->LCID() : 0x0409;
  const bool colouring = ActionTag_ == kActionColourCategories;
  const auto take = [&](const TSearchRequirementRec& from, TSearchRequirementRec& to) {
    to = from;
    // -1 stands for not counted yet. ShowSavedSearch shows the count line only from 0 upwards, so
    // a new search appears without one, while a counted search with no hits still shows its 0.
    to.fHits = -1;
    if (colouring) to.fColour = ColourSharingListbox1->SelectedColour();
    PrepareRequirementForSearch(to, lcid);
  };
  take(edited.fMain, rec.fMain);
  // An inactive additional requirement is not copied, so nothing left over in the editor gets into
  // the search.
  if (edited.fAdditional.fActive) take(edited.fAdditional, rec.fAdditional);
  rec.fGoal1 = edited.fGoal1;
  rec.fGoal2 = edited.fGoal2;
  return rec;
}

// Needs the record to be in fSaved already, at the same index as the list item. An index outside
// the list gives a null item and returns before fSaved is touched.
void TFormTestWhether::ShowSavedSearch(int32_t index) {
  QListWidgetItem* item = CheckListBoxTop->item(index);
  if (item == nullptr) return;
  const TDoubleSearchCategoryRec& rec = fSaved[static_cast<size_t>(index)];
  // The user role holds the bare goal. Building the text from it each time replaces the old count
  // line instead of adding another below it.
  QString text = item->data(Qt::UserRole).toString();
  if (rec.fMain.fHits >= 0)
    text += QStringLiteral("\n") +
            QString::fromStdString(FormatResource(R::CVNmanyEntriesFoundEqualsXPercent, rec.fMain.fHits, rec.fMain.fShare));
  item->setText(text);
  item->setData(Qt::DecorationRole, QColor::fromRgb(0xFF000000u | static_cast<QRgb>(rec.fMain.fColour)));
}

// Keeps CheckListBoxTop and fSaved parallel: an item and its record are appended together. A goal
// that is already listed is only ticked again, and its stored record, colour included, stays as it
// was.
bool TFormTestWhether::AddASearchClick() {
  if (ColourSharingListbox1->SelectedColour() < 0) {
    Corvane_error_dlgs_1::PleaseMakeAChoiceForXAction(this, Res(R::CVColourCategories));
    return false;
  }
  const TDoubleSearchCategoryRec rec = BuildCategoryRec();
  AdvGlowButtonDelete->setEnabled(true);
  const QString goal = LabelGoalOverall->text();
  int at = -1;
  // Compares the stored goal and not the visible text, which has a second line once the search has
  // been counted.
  for (int i = 0; i < CheckListBoxTop->count(); ++i)
    if (CheckListBoxTop->item(i)->data(Qt::UserRole).toString() == goal) at = i;
  if (at < 0) {
    auto* item = new QListWidgetItem(goal, CheckListBoxTop);
    item->setData(Qt::UserRole, goal);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Has to come before ShowSavedSearch, which reads the record at the new item's index.
    fSaved.push_back(rec);
    at = CheckListBoxTop->count() - 1;
    ShowSavedSearch(at);
  }
  CheckListBoxTop->item(at)->setCheckState(Qt::Checked);
  return true;
}

void TFormTestWhether::DeleteClick() {
  const int row = CheckListBoxTop->currentRow();
  if (row < 0 || row >= CheckListBoxTop->count()) return;
  if (!Corvane_error_dlgs_1::OKtoDelete(this, FormatResource(R::CVTestN, row + 1))) return;
  // takeItem hands the item over to the caller, hence the delete. The record at the same index
  // goes too; otherwise every later item would show and run its neighbour's search.
  delete CheckListBoxTop->takeItem(row);
  fSaved.erase(fSaved.begin() + row);
}

void TFormTestWhether::SortTheListClick() {
  if (CurrentList_ == nullptr) return;
  // The category order is chosen first, then the sort runs from row 0 to the last row.
  CurrentList_->SortOnCategory(0);
  CurrentList_->DoASort(-1, 0, CurrentList_->Count() - 1);
  if (Grid) Grid->Refresh();
}

// Takes the colours off the rows after the user agrees. The saved searches keep their own colours
// and counts.
void TFormTestWhether::ClearColoursClick() {
  if (CurrentList_ == nullptr) return;
  if (!Corvane_error_dlgs_2::OKToDoX(this, Res(R::CVClearColours), kHelpColourCategories)) return;
  ClearColourCategories(*CurrentList_);
  if (Grid) Grid->Refresh();
}

void TFormTestWhether::HelpClick() {
  if (fHelp) fHelp(fHelpContext);
}

// Find next only moves to a row. Deleting and painting happen inside CheckAllForCondition, and
// only in a full pass. Both ways share fFindPosition: a full pass puts it back to 0, find next
// reads it and moves it on.
int32_t TFormTestWhether::ProcessTheConditions(bool findNext) {
  // The row loop yields, so another click can arrive while a search is running. The flag turns it
  // away, which protects the find position and the hit counts from a nested search.
  if (processing_data || CurrentList_ == nullptr) return 0;
  const bool colouring = ActionTag_ == kActionColourCategories;
  // In colour mode an empty list takes in the search in hand, so the user can skip "Add a search".
  // This stands before the busy flag is set, because returning here afterwards would leave the
  // window blocked.
  if (colouring && CheckListBoxTop->count() == 0 && !AddASearchClick()) return 0;
  processing_data = true;
  LabelHits->clear();
  const bool upwards = AdvOfficeCheckBoxSearchUp->isChecked();
  int32_t start = 0;
  if (findNext) {
    start = fFindPosition;
  } else {
    fFindPosition = 0;
  }
  std::vector<TDoubleSearchCategoryRec> records;
  std::vector<int32_t> items;
  int32_t selected = -1;
  if (colouring) {
    // Only ticked searches take part, so record numbers and list rows can differ. With items 0 and
    // 2 ticked, items is {0, 2} and records[1] belongs to row 2; if row 2 is also the current one,
    // selected is 1. A current row without a tick leaves selected at -1, and find next then uses
    // the first record.
    for (int i = 0; i < CheckListBoxTop->count(); ++i) {
      if (CheckListBoxTop->item(i)->checkState() != Qt::Checked) continue;
      if (i == CheckListBoxTop->currentRow()) selected = static_cast<int32_t>(records.size());
      records.push_back(fSaved[static_cast<size_t>(i)]);
      items.push_back(i);
    }
    AdvGlowButtonSortTheList->setEnabled(false);
  } else {
    records.push_back(BuildCategoryRec());
  }
  int32_t found = -1;
  int32_t n = 0;
  std::vector<int32_t> rows;
  if (!records.empty()) {
    SetPanicState(kRunOn);
    TConditionSearch how;
    how.fStart = start;
    how.fUpwards = upwards;
    how.fFindNext = findNext;
    how.fSelected = selected;
    how.fActionTag = ActionTag_;
    n = CheckAllForCondition(*CurrentList_, records, how, found, &rows);
  }
  if (n > 0) {
    if (colouring && !findNext) {
      // The search counted in copies, so hits and share are carried back to the saved records
      // through items before the list texts are rebuilt.
      for (size_t k = 0; k < items.size(); ++k) {
        fSaved[static_cast<size_t>(items[k])].fMain.fHits = records[k].fMain.fHits;
        fSaved[static_cast<size_t>(items[k])].fMain.fShare = records[k].fMain.fShare;
        ShowSavedSearch(items[k]);
      }
    }
    if (colouring) AdvGlowButtonSortTheList->setEnabled(CurrentList_->GridKind() != kFrequencyGridKind);
    if (findNext) {
      // Rows count from 0 inside and from 1 for the user: a match in row 11 is shown as 12.
      LabelHits->setText(QString::fromStdString(FormatResource(R::CVRowNumber, found + 1)));
      if (Grid) Grid->SelectACell(Grid->CurrentColumn(), found);
      // The next find begins at the row after (or before) this one.
      fFindPosition = upwards ? found - 1 : found + 1;
    } else {
      LabelHits->setText(QString::fromStdString(FormatResource(R::CVNHits, n)));
      // Selecting the rows belongs to plain finding; after deleting or colouring, the refreshed
      // grid itself shows the result.
      if (Grid && ActionTag_ == kActionFind) Grid->SelectRows(rows);
    }
    if (Grid) Grid->Refresh();
  } else {
    LabelHits->setText(QString::fromStdString(FormatResource(R::CVNHits, 0)));
    // A miss wraps the position round to the other end. After an upward match in row 0 the
    // position is -1, so the next find tests no row, reports 0 hits and sets the last row, from
    // which the one after it starts.
    if (findNext) fFindPosition = upwards ? CurrentList_->Count() - 1 : 0;
  }
  processing_data = false;
  return n;
}

}  // namespace corvane
