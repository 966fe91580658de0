// The condition window: one or two conditions on a grid's columns, then find the next matching
// row, find all, delete every matching row (action 85) or paint matching rows in colour
// categories (action 194) from a list of saved searches.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolwindow/searchcategorising.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace corvane {

class TCVBaseDataClass;
class TColourSharingListbox;
class TFormSearchRequirements;
class TGridView;

class TFormTestWhether : public QDialog {
public:
  using THelpHandler = std::function<void(int32_t context)>;
  // Shows the requirement editor modally; true when it closed with OK.
  using TEditorRunner = std::function<bool(TFormSearchRequirements& editor)>;

  static constexpr int32_t kHelpDeleteIf = 5320;
  static constexpr int32_t kHelpColourCategories = 5610;
  static constexpr int32_t kHelpFind = 6170;

  explicit TFormTestWhether(QWidget* owner = nullptr);

  // Binds the window to a grid and its list for an action (85, 170 or 194).
  void SetTheHeaders(TGridView* grid, int32_t actionTag, int32_t helpContext);
  // The editor's goal text and record cleared, the hits and overall goal texts cleared.
  void ClearTheDecks();
  // The grid goes away: list, grid and the busy flag cleared.
  void Stop();
  void SetHelpHandler(THelpHandler help) { fHelp = std::move(help); }
  void SetEditorRunner(TEditorRunner runner) { fRunEditor = std::move(runner); }

  int32_t ActionTag() const { return ActionTag_; }
  int32_t HelpContext() const { return fHelpContext; }
  // Where the next find begins.
  int32_t FindPosition() const { return fFindPosition; }
  TCVBaseDataClass* CurrentList() const { return CurrentList_; }
  const std::vector<TDoubleSearchCategoryRec>& SavedSearches() const { return fSaved; }
  std::u16string OverallGoalText() const;
  std::u16string HitsText() const;

  // Button and list events.
  void MainRequirementClick();
  void AdditionalRequirementClick();
  void LinkageChanged();
  void FindNextClick() { ProcessTheConditions(true); }
  void FindAllClick() { ProcessTheConditions(false); }
  // Adds the search in hand to the saved searches (colour mode); false when no colour is chosen.
  bool AddASearchClick();
  void DeleteClick();
  void SortTheListClick();
  void ClearColoursClick();
  void HelpClick();
  void OnRequirementReported(const std::u16string& goal);

  // The condition record of the search in hand: the editor's requirements made ready, the
  // link, in colour mode the chosen colour.
  TDoubleSearchCategoryRec BuildCategoryRec() const;
  // Find next, or find all, delete or colour; answers the number of matching rows.
  int32_t ProcessTheConditions(bool findNext);
  void ShowBottomBox(bool show);
  void EnableButtons(bool on);

  TFormSearchRequirements* FormSearchRequirements = nullptr;
  // The form's parts.
  QLabel* LabelGoalOverall = nullptr;
  QPushButton* AdvGlowButtonMainRequirement = nullptr;
  QRadioButton* RadioAnd = nullptr;
  QRadioButton* RadioOr = nullptr;
  QRadioButton* RadioButNot = nullptr;
  QPushButton* AdvGlowButtonAdditionalRequirement = nullptr;
  QPushButton* AdvGlowButtonFindNext = nullptr;
  QPushButton* ButtonFindAll = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QCheckBox* AdvOfficeCheckBoxSearchUp = nullptr;
  QLabel* LabelHits = nullptr;
  QWidget* ContainBoxBottom = nullptr;
  QListWidget* CheckListBoxTop = nullptr;
  TColourSharingListbox* ColourSharingListbox1 = nullptr;
  QPushButton* AdvGlowButtonAdd = nullptr;
  QPushButton* AdvGlowButtonDelete = nullptr;
  QPushButton* AdvGlowButtonSortTheList = nullptr;
  QPushButton* AdvGlowButtonClearColours = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  uint8_t LinkFromRadio() const;
  void RequirementEdited(int32_t order);
  void RebuildOverallGoal();
  void ShowSavedSearch(int32_t index);

  THelpHandler fHelp;
  TEditorRunner fRunEditor;
  QButtonGroup* AdvOfficeRadioGroupLinkage = nullptr;
  TGridView* Grid = nullptr;                   // not owned
  TCVBaseDataClass* CurrentList_ = nullptr;    // not owned
  std::vector<TDoubleSearchCategoryRec> fSaved;  // one per item of CheckListBoxTop
  int32_t ActionTag_ = kActionFind;
  int32_t fHelpContext = 0;
  int32_t fFindPosition = 0;
  bool processing_data = false;
};

}  // namespace corvane
