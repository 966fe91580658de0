// "Search Requirements": the editor of one condition of the condition window, its main or its
// additional requirement: a data column, a condition, its texts, another column's data, the
// word distance and "negative". It keeps its record between uses.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/gridheaderlist.h"
#include "toolwindow/searchcategorising.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace corvane {

class TGridView;

class TFormSearchRequirements : public QDialog {
public:
  // Tells the owner the goal text of the requirement just stated.
  using TOnReportRequirement = std::function<void(const std::u16string& goal)>;
  using THelpHandler = std::function<void(int32_t context)>;

  explicit TFormSearchRequirements(QWidget* owner = nullptr);

  // Both data-column lists take the captions of the grid's headings; the grid's current column
  // is selected in both and the condition list filled for its kind.
  void SetTheHeaders(TGridView* grid);
  // Selects the requirement to edit (0 main, 1 additional); the additional one starts inactive.
  // A requirement stated before is shown again.
  void SetRequirementNumber(int32_t order);
  void SetTextVersion(const std::u16string& text);
  void SetLinkType(uint8_t type) { fDoubleCategoryRec.fLink = type; }
  void SetDoubleCategoryRec(const TDoubleSearchCategoryRec& rec) { fDoubleCategoryRec = rec; }
  // Goal text empty, record zeroed.
  void ClearTheDecks();
  void SetOnReportRequirement(TOnReportRequirement report) { fOnReportRequirement = std::move(report); }
  void SetHelpHandler(THelpHandler help) { fHelp = std::move(help); }

  const TDoubleSearchCategoryRec& DoubleCategoryRec() const { return fDoubleCategoryRec; }
  TDoubleSearchCategoryRec& DoubleCategoryRec() { return fDoubleCategoryRec; }
  const TSearchRequirementRec& Requirement(int32_t order) const;
  int32_t CurrentOrder() const { return current_Order; }
  std::u16string GoalText() const;
  // The caption of a true column among the headings ("" when none).
  std::u16string CaptionOfColumn(int32_t column) const;

  // Fills the condition list for the data column's kind; the condition chosen before stays
  // chosen when the list offers it.
  void FillConditionList();
  // Rebuilds the requirement in hand from the controls, with its goal text.
  void RecomputeRequirement();
  // OK: the requirement recomputed, kept active only when it asks something (and, as the
  // additional one, differs from the main one); the goal text goes to the owner.
  void ButtonOKClick();
  // Chooses a condition by its number; false when the list does not offer it.
  bool SelectCondition(int32_t number);
  // Chooses a data column by its true column; false when it is not listed.
  bool SelectDataColumn(int32_t column);
  bool SelectDataColumn2(int32_t column);

  // The form's parts.
  QLabel* LabelDataColumn = nullptr;  // "D %d"
  QComboBox* AdvComboBoxDataColumn = nullptr;
  QLabel* LabelCondition = nullptr;  // "C %d"
  QComboBox* AdvComboBoxCondition = nullptr;
  QLabel* LabelX = nullptr;
  QComboBox* ElComboInputText = nullptr;
  QLabel* LabelAnd = nullptr;
  QComboBox* ElComboText1UpToValue2 = nullptr;
  QComboBox* AdvComboBoxDataColumn2 = nullptr;
  QCheckBox* AdvOfficeCheckBoxUseOtherDataColumn = nullptr;
  QLabel* LabelWithin = nullptr;
  QSpinBox* AdvSpinEditNWords = nullptr;
  QLabel* LabelWords = nullptr;
  QComboBox* ElCombo2ndWord = nullptr;
  QCheckBox* AdvOfficeCheckBoxOpposite = nullptr;
  QLabel* LabelGoal = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonHelp = nullptr;

private:
  TSearchRequirementRec& Current();
  void FillColumnList(QComboBox* combo);
  void ShowRequirement(const TSearchRequirementRec& r);
  uint8_t KindOfColumnIndex(const QComboBox* combo) const;

  TOnReportRequirement fOnReportRequirement;
  THelpHandler fHelp;
  TDoubleSearchCategoryRec fDoubleCategoryRec;
  TGridHeaderList fHeadings;
  int32_t current_Order = 0;
  bool fFilling = false;
};

}  // namespace corvane
