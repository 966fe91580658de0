// The requirement editor of the condition window.
#include "toolwindow/search_requirementsf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"

namespace corvane {
namespace {

// Edits a main and an additional search condition on a grid's columns, and keeps each as a record
// with a sentence that describes it. SetTheHeaders fills the column lists, and
// SetRequirementNumber then picks the record to edit. A change in a control leads to
// RecomputeRequirement, which rebuilds that record and the sentence from the controls. fFilling
// silences these reactions while code fills the controls. OK rebuilds once more, reports the
// sentence through a callback and closes.
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int32_t kHelpRequirements = 6170;

// NoInsert keeps typed text out of the drop-down list when Enter is pressed. The combo has no
// parent here and gets one when it is added to the dialog's layout.
QComboBox* EditableCombo() {
  auto* c = new QComboBox;
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

QString Trimmed(QString s) { return s.trimmed(); }

}  // namespace

TFormSearchRequirements::TFormSearchRequirements(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Search Requirements"));
  auto* grid = new QGridLayout(this);
  LabelDataColumn = new QLabel(QStringLiteral("D %d"));
  AdvComboBoxDataColumn = new QComboBox;
  LabelCondition = new QLabel(QStringLiteral("C %d"));
  AdvComboBoxCondition = new QComboBox;
  LabelX = new QLabel(QStringLiteral("X:"));
  ElComboInputText = EditableCombo();
  LabelAnd = new QLabel(QStringLiteral("and Y:"));
  ElComboText1UpToValue2 = EditableCombo();
  AdvOfficeCheckBoxUseOtherDataColumn = new QCheckBox(QStringLiteral("data from other column"));
  AdvComboBoxDataColumn2 = new QComboBox;
  LabelWithin = new QLabel(QStringLiteral("within"));
  AdvSpinEditNWords = new QSpinBox;
  AdvSpinEditNWords->setRange(1, 50);
  AdvSpinEditNWords->setValue(1);
  LabelWords = new QLabel(QStringLiteral("words of"));
  ElCombo2ndWord = EditableCombo();
  AdvOfficeCheckBoxOpposite = new QCheckBox(QStringLiteral("negative"));
  LabelGoal = new QLabel;
  LabelGoal->setWordWrap(true);
  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonHelp = new QPushButton(QStringLiteral("Help"));

  grid->addWidget(LabelDataColumn, 0, 0);
  grid->addWidget(AdvComboBoxDataColumn, 0, 1);
  grid->addWidget(LabelCondition, 1, 0);
  grid->addWidget(AdvComboBoxCondition, 1, 1);
  grid->addWidget(LabelX, 2, 0);
  grid->addWidget(ElComboInputText, 2, 1);
  grid->addWidget(LabelAnd, 3, 0);
  grid->addWidget(ElComboText1UpToValue2, 3, 1);
  grid->addWidget(AdvOfficeCheckBoxUseOtherDataColumn, 4, 0);
  grid->addWidget(AdvComboBoxDataColumn2, 4, 1);
  auto* words = new QHBoxLayout;
  words->addWidget(LabelWithin);
  words->addWidget(AdvSpinEditNWords);
  words->addWidget(LabelWords);
  words->addWidget(ElCombo2ndWord);
  grid->addLayout(words, 5, 0, 1, 2);
  grid->addWidget(AdvOfficeCheckBoxOpposite, 6, 0);
  grid->addWidget(LabelGoal, 7, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonHelp);
  grid->addLayout(buttons, 8, 0, 1, 2);
  // The second text and the second word stay hidden until RecomputeRequirement meets a condition
  // that takes them. It also reads the hidden state of the second word to decide whether to store
  // it.
  LabelAnd->hide();
  ElComboText1UpToValue2->hide();
  LabelWords->hide();
  ElCombo2ndWord->hide();

  // Shared by the controls that do not change the list of conditions.
  const auto recompute = [this] {
    if (!fFilling) RecomputeRequirement();
  };
  // The kind of the column decides which conditions are offered, so the list is refilled before
  // the record is rebuilt. The refill silences the condition combo, which is why the rebuild is
  // called explicitly.
  QObject::connect(AdvComboBoxDataColumn, &QComboBox::currentIndexChanged, this, [this] {
    if (fFilling) return;
    FillConditionList();
    RecomputeRequirement();
  });
  // The number of words is written into the condition texts, so they have to be made again when it
  // changes.
  QObject::connect(AdvSpinEditNWords, &QSpinBox::valueChanged, this, [this] {
    if (fFilling) return;
    FillConditionList();
    RecomputeRequirement();
  });
  QObject::connect(AdvComboBoxCondition, &QComboBox::currentIndexChanged, this, recompute);
  QObject::connect(AdvComboBoxDataColumn2, &QComboBox::currentIndexChanged, this, recompute);
  QObject::connect(ElComboInputText, &QComboBox::editTextChanged, this, recompute);
  QObject::connect(ElComboText1UpToValue2, &QComboBox::editTextChanged, this, recompute);
  QObject::connect(ElCombo2ndWord, &QComboBox::editTextChanged, this, recompute);
  QObject::connect(AdvOfficeCheckBoxUseOtherDataColumn, &QCheckBox::toggled, this, recompute);
  QObject::connect(AdvOfficeCheckBoxOpposite, &QCheckBox::toggled, this, recompute);
  QObject::connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  QObject::connect(ButtonHelp, &QPushButton::clicked, this, [this] {
    if (fHelp) fHelp(kHelpRequirements);
  });
}

// A reference into fDoubleCategoryRec: writing through it changes the stored record, and which one
// it is depends on current_Order at the time of the call.
TSearchRequirementRec& TFormSearchRequirements::Current() {
  return current_Order == 1 ? fDoubleCategoryRec.fAdditional : fDoubleCategoryRec.fMain;
}

const TSearchRequirementRec& TFormSearchRequirements::Requirement(int32_t order) const {
  return order == 1 ? fDoubleCategoryRec.fAdditional : fDoubleCategoryRec.fMain;
}

std::u16string TFormSearchRequirements::GoalText() const { return U16Of(LabelGoal->text()); }

void TFormSearchRequirements::SetTextVersion(const std::u16string& text) { LabelGoal->setText(QOf(text)); }

// A column that is not among the headings gives an empty caption.
std::u16string TFormSearchRequirements::CaptionOfColumn(int32_t column) const {
  const TGrid_head32* h = fHeadings.OfColumn(column);
  return h ? h->fName : std::u16string();
}

// Each item carries the column number as its user data and the column kind under kKindRole, so
// later code looks columns up by number and not by position. Clearing and filling can move the
// current index and send signals, so callers set fFilling first.
void TFormSearchRequirements::FillColumnList(QComboBox* combo) {
  combo->clear();
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32& h = *fHeadings.Datum(i);
    combo->addItem(QOf(h.fName), h.fColumn);
    combo->setItemData(combo->count() - 1, ColumnKindOf(h), kKindRole);
  }
}

// A null grid empties both column lists. The stored records are not touched here; they follow when
// a control changes, or on OK.
void TFormSearchRequirements::SetTheHeaders(TGridView* grid) {
  fFilling = true;
  fHeadings = grid ? grid->GetGridHeaders() : TGridHeaderList();
  FillColumnList(AdvComboBoxDataColumn);
  FillColumnList(AdvComboBoxDataColumn2);
  if (grid) {
    // findData gives -1 when the current column is not in the list, and both combos then have
    // nothing selected.
    const int at = AdvComboBoxDataColumn->findData(grid->CurrentColumn());
    AdvComboBoxDataColumn->setCurrentIndex(at);
    AdvComboBoxDataColumn2->setCurrentIndex(at);
  }
  // Runs after the column is chosen, because the conditions depend on its kind.
  FillConditionList();
  fFilling = false;
}

// With nothing selected the column counts as text, so there is still a kind by which to pick the
// conditions.
uint8_t TFormSearchRequirements::KindOfColumnIndex(const QComboBox* combo) const {
  const QVariant kind = combo->currentData(kKindRole);
  return kind.isValid() ? static_cast<uint8_t>(kind.toInt()) : static_cast<uint8_t>(kColumnKindText);
}

void TFormSearchRequirements::FillConditionList() {
  // The earlier value is put back at the end, so a call from SetTheHeaders or ShowRequirement does
  // not end their silence too early.
  const bool filling = fFilling;
  fFilling = true;
  const int previousIndex = AdvComboBoxCondition->currentIndex();
  const QVariant previous = AdvComboBoxCondition->currentData();
  const uint8_t kind = KindOfColumnIndex(AdvComboBoxDataColumn);
  AdvComboBoxCondition->clear();
  for (int32_t n = 0; n < kConditionCount; ++n) {
    QString text = QOf(ConditionDropdownOption(n, kind));
    // Conditions without a text for this kind are left out, so a position in the combo is not the
    // condition's number. The number is stored as item data instead.
    if (text.isEmpty()) continue;
    text.remove(QStringLiteral("!C"));
    // The digits in the option text are a placeholder for the word count: with 5 in the spin edit,
    // 99999 becomes 5.
    text.replace(QStringLiteral("99999"), QString::number(AdvSpinEditNWords->value()));
    text.replace(QStringLiteral("!W"), QStringLiteral("W"));
    text.replace(QStringLiteral("!X"), QStringLiteral("X"));
    text.replace(QStringLiteral("!Y"), QStringLiteral("Y"));
    AdvComboBoxCondition->addItem(Trimmed(text), n);
  }
  // Prefers the same condition by number, then the same position, then the first entry. If
  // position 7 was current and the new list has 4 entries without that condition, position 3 is
  // chosen.
  int at = previous.isValid() ? AdvComboBoxCondition->findData(previous) : -1;
  if (at < 0 && previousIndex >= 0) at = std::min(previousIndex, AdvComboBoxCondition->count() - 1);
  AdvComboBoxCondition->setCurrentIndex(at < 0 ? 0 : at);
  fFilling = filling;
}

// Works from the controls to the record, never back. It also shows just those inputs that the
// condition takes, so visibility and record change together.
void TFormSearchRequirements::RecomputeRequirement() {
  if (AdvComboBoxCondition->currentIndex() < 0) return;
  TSearchRequirementRec& r = Current();
  // Starts from an empty record, so that no text or column from an earlier condition survives in a
  // field the new one does not use.
  r = TSearchRequirementRec();
  r.fCondition = static_cast<uint8_t>(AdvComboBoxCondition->currentData().toInt());
  if (AdvComboBoxDataColumn->currentIndex() < 0) return;
  r.fColumn = AdvComboBoxDataColumn->currentData().toInt();
  r.fColumnKind = KindOfColumnIndex(AdvComboBoxDataColumn);
  const int32_t n = r.fCondition;
  LabelX->setVisible(ConditionTakesFirstText(n));
  ElComboInputText->setVisible(ConditionTakesFirstText(n));
  AdvOfficeCheckBoxUseOtherDataColumn->setVisible(ConditionTakesOtherColumn(n));
  const bool otherColumn = ConditionTakesOtherColumn(n) && AdvOfficeCheckBoxUseOtherDataColumn->isChecked();
  AdvComboBoxDataColumn2->setVisible(otherColumn);
  LabelAnd->setVisible(ConditionTakesSecondText(n));
  ElComboText1UpToValue2->setVisible(ConditionTakesSecondText(n));
  LabelWithin->setVisible(ConditionTakesWords(n));
  AdvSpinEditNWords->setVisible(ConditionTakesWords(n));
  AdvSpinEditNWords->setEnabled(ConditionTakesWords(n));
  LabelWords->setVisible(ConditionTakesWords(n));
  ElCombo2ndWord->setVisible(ConditionTakesWords(n));
  // A value taken from another column replaces the first text, so that edit is locked, and its
  // text is not stored below.
  ElComboInputText->setEnabled(!otherColumn);
  r.fActive = n != kConditionNone;
  std::u16string otherCaption;
  if (r.fActive) {
    if (AdvSpinEditNWords->isEnabled()) r.fNWords = AdvSpinEditNWords->value();
    // isHidden tells whether the control itself was hidden. isVisible would also be false while
    // the dialog is not yet on screen, and the word would then be lost when a requirement is set
    // up before showing.
    if (!ElCombo2ndWord->isHidden()) r.fWord2 = U16Of(ElCombo2ndWord->currentText());
    if (otherColumn) {
      if (AdvComboBoxDataColumn2->currentIndex() < 0) return;
      r.fOtherColumn = true;
      r.fColumn2 = AdvComboBoxDataColumn2->currentData().toInt();
      r.fColumn2Kind = KindOfColumnIndex(AdvComboBoxDataColumn2);
      otherCaption = CaptionOfColumn(r.fColumn2);
    }
    r.fNegative = AdvOfficeCheckBoxOpposite->isChecked();
    if (ConditionTakesFirstText(n) && !otherColumn) r.fText1 = U16Of(ElComboInputText->currentText());
    if (ConditionTakesSecondText(n)) r.fText2 = U16Of(ElComboText1UpToValue2->currentText());
  }
  LabelGoal->setText(QOf(SearchRequirementToText(r, CaptionOfColumn(r.fColumn), otherCaption)));
}

// Rebuilds the record first, so OK takes the state of the controls even if no change was signalled
// since the dialog was filled.
void TFormSearchRequirements::ButtonOKClick() {
  RecomputeRequirement();
  TSearchRequirementRec& r = Current();
  r.fActive = r.fCondition != kConditionNone && r.fColumn >= 0;
  // An additional condition equal to the main one is switched off, since it would add nothing to
  // it.
  if (current_Order == 1 && IdenticalSearchRequirements(r, fDoubleCategoryRec.fMain)) r.fActive = false;
  if (fOnReportRequirement) fOnReportRequirement(GoalText());
  accept();
}

// Answers false, with the selection unchanged, when the condition is not offered for the current
// column kind. A change of selection rebuilds the record unless fFilling is set.
bool TFormSearchRequirements::SelectCondition(int32_t number) {
  const int at = AdvComboBoxCondition->findData(number);
  if (at < 0) return false;
  AdvComboBoxCondition->setCurrentIndex(at);
  return true;
}

// Unless fFilling is set, a change here also refills the conditions, so a caller that wants a
// certain condition selects the column first.
bool TFormSearchRequirements::SelectDataColumn(int32_t column) {
  const int at = AdvComboBoxDataColumn->findData(column);
  if (at < 0) return false;
  AdvComboBoxDataColumn->setCurrentIndex(at);
  return true;
}

bool TFormSearchRequirements::SelectDataColumn2(int32_t column) {
  const int at = AdvComboBoxDataColumn2->findData(column);
  if (at < 0) return false;
  AdvComboBoxDataColumn2->setCurrentIndex(at);
  return true;
}

// The order counts: the column gives the kind and the spin edit gives the number in the texts, and
// both must be set before the conditions are filled and one is selected. The record is not rebuilt
// here; SetRequirementNumber does that afterwards.
void TFormSearchRequirements::ShowRequirement(const TSearchRequirementRec& r) {
  fFilling = true;
  SelectDataColumn(r.fColumn);
  if (ConditionTakesWords(r.fCondition) && r.fNWords > 0) AdvSpinEditNWords->setValue(r.fNWords);
  FillConditionList();
  SelectCondition(r.fCondition);
  ElComboInputText->setEditText(QOf(r.fText1));
  ElComboText1UpToValue2->setEditText(QOf(r.fText2));
  ElCombo2ndWord->setEditText(QOf(r.fWord2));
  AdvOfficeCheckBoxUseOtherDataColumn->setChecked(r.fOtherColumn);
  if (r.fOtherColumn) SelectDataColumn2(r.fColumn2);
  AdvOfficeCheckBoxOpposite->setChecked(r.fNegative);
  fFilling = false;
}

// Any order other than 1 means the main requirement. The labels count from 1, so order 0 shows as
// 1 and order 1 as 2.
void TFormSearchRequirements::SetRequirementNumber(int32_t order) {
  current_Order = order == 1 ? 1 : 0;
  // A copy, because the record itself is changed below and is reset by RecomputeRequirement.
  const TSearchRequirementRec stated = Current();
  // The additional requirement stays off until OK switches it on, so opening it and then closing
  // the dialog otherwise leaves it without effect.
  if (current_Order == 1) Current().fActive = false;
  LabelDataColumn->setText(QOf(U16(FormatResource(R::CVDataColumnNum, current_Order + 1))));
  LabelCondition->setText(QOf(U16(FormatResource(R::CVConditionNum, current_Order + 1))));
  // A requirement without a condition or column has nothing to show, and the controls keep what
  // they held.
  if (stated.fCondition != kConditionNone && stated.fColumn >= 0) {
    ShowRequirement(stated);
    RecomputeRequirement();
    // RecomputeRequirement has just made the record active again, so it is switched off a second
    // time.
    if (current_Order == 1) Current().fActive = false;
  }
}

// Resets the records, the sentence and the order, but not the controls. The next change in a
// control or OK fills the main record again from what they still show.
void TFormSearchRequirements::ClearTheDecks() {
  LabelGoal->clear();
  fDoubleCategoryRec = TDoubleSearchCategoryRec();
  current_Order = 0;
}

}  // namespace corvane
