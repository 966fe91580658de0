// The column layout dialog "Columns: Layout & Format": the headings of one result grid (order,
// visibility, width, decimals, visibility threshold, alignment, typeface, letter case, background
// colour, caption), computed columns from formulas, extra set columns, and the list type's
// customised layout. Every change goes to the grid at once through OnGridHeadersChanged, so the
// dialog has no Cancel.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/gridheaderlist.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace corvane {

class TColourSharingListbox;
class TGridView;

// The names of the formula language's functions, by index: 0 pi, 1 cumulative, 2 square root,
// 3 exponential, 4 sine, 5 cosine, 6 log, 7 squared, 8 a column's value, 9 an absolute cell.
extern const std::array<const char16_t*, 10> maths_functions;

// Whether round and square brackets balance, none closing before it opens.
bool BracketsBalanced(std::u16string_view formula);
// Brackets around each multiplication or division that follows a "+" or "-", so that it is
// worked out first: "2 + 3 * 4" becomes "2 +( 3 * 4)". The formula itself when none are needed.
std::u16string WithPrecedenceBrackets(std::u16string_view formula);

class TFormColumns : public QDialog {
public:
  // Adds (or deletes) a computed column (kind 0, with its formula) or a set column (kind 1).
  using TOnNewColumnCreateOrDelete =
      std::function<void(TGridView* grid, int32_t kind, int32_t column, bool add, const std::u16string& formula)>;
  // Saves the grid's headings as the list type's customised layout.
  using TOnSaveCustomisedHeadings = std::function<bool(TGridView* grid)>;
  // Applies changed headings to the grid.
  using TOnGridHeadersChanged = std::function<void(TGridView* grid, const TGridHeaderList& headings)>;
  // Asks for a new heading caption, starting from text; false when cancelled.
  using THeadingAsker = std::function<bool(std::u16string& text)>;
  using THelpHandler = std::function<void(int32_t context)>;

  enum TUnits : int32_t { kInches = 0, kCentimetres = 1 };
  static constexpr int32_t kHelpLayout = 1320;
  static constexpr int32_t kHelpCompute = 1270;

  explicit TFormColumns(QWidget* owner = nullptr);
  ~TFormColumns() override;

  void AssignDetails(TGridView* AGrid, TOnNewColumnCreateOrDelete AOnNewColumnCreateOrDelete,
                     TOnSaveCustomisedHeadings AONSaveCustomisedHeadings, TOnGridHeadersChanged AOnGridHeadersChanged,
                     const TGridHeaderList& AHeadings, int32_t AUnits, int32_t aListType, bool AllowExtraSetColumn);

  const TGridHeaderList& Headings() const { return fHeadings; }
  const TGridHeaderList& PreviousHeadings() const { return fPreviousHeadings; }
  int32_t Units() const { return fUnits; }
  int32_t ListType() const { return fList_type; }
  void SetPixelsPerInch(int32_t ppi) { fPixelsPerInch = ppi > 0 ? ppi : 96; }
  // The style's base background: a heading of that colour has no colour of its own.
  void SetBaseBackground(int32_t colour) { fBaseBackground = colour; }
  void SetHeadingAsker(THeadingAsker asker) { fHeadingAsker = std::move(asker); }
  void SetHelpHandler(THelpHandler help) { fHelp = std::move(help); }

  // The positions of the selected headings, in order.
  std::vector<int32_t> SelectedHeadings() const;
  void SelectHeadings(const std::vector<int32_t>& positions);

  // What showing does: the colour list sorted, the lists rebuilt, the grid's column selected.
  void FormShow();
  void RebuildLists();
  void SelectHeadingOfGridColumn();
  void SetControlsFromSelection();

  // Edits of the selected headings.
  void AlignmentClick(uint8_t alignment);
  void TypefaceClick(uint8_t bit, bool on);
  void DecimalsChange(int32_t places);
  // False, changing nothing, for a text that is not a number.
  bool ThresholdChange(const QString& text);
  void CaseClick(uint8_t letterCase);
  void VisibilityClick(bool show);
  void ColourChosen(int32_t colour);
  void WidthChange(double value);
  void UnitsClick(int32_t units);
  // The up-down: false when the one selected heading cannot move that way.
  bool MoveHeading(bool up);
  // Renames the heading at a position through the heading asker.
  void ChangeHeading(int32_t position);
  // Insert shows, Delete hides the current heading.
  void HeadingKey(int key);
  void SaveClick();
  void RestoreClick();
  void OKClick();
  void HelpClick(int32_t context);

  // Computed columns.
  void InsertIntoFormula(const std::u16string& text);
  void StandardFunctionChosen(int32_t index);
  void ColumnChosenForFormula(int32_t index);
  void AbsoluteRowChosen();
  void CalculatorClick(const QString& caption);
  // False when the dialog stays open (unbalanced brackets).
  bool ComputeOKClick();
  void DelClick();
  void EditClick();

  // Extra set columns.
  void CheckAddDeleteSetColDisplay();
  void AddSetColumnClick();
  void DeleteSetColumnClick();

  // The form's parts.
  QTabWidget* Pager = nullptr;
  QWidget* PageLayout = nullptr;
  QWidget* PageCompute = nullptr;
  QWidget* PageSetColumn = nullptr;
  QListWidget* ListBoxHeadings = nullptr;
  QToolButton* ButtonMoveUp = nullptr;
  QToolButton* ButtonMoveDown = nullptr;
  QPushButton* ButtonDel = nullptr;
  QPushButton* ButtonEdit = nullptr;
  QToolButton* ButtonLeft = nullptr;
  QToolButton* ButtonCentre = nullptr;
  QToolButton* ButtonRight = nullptr;
  QToolButton* ButtonDecimal = nullptr;
  QCheckBox* CheckBold = nullptr;
  QCheckBox* CheckItalics = nullptr;
  QCheckBox* CheckUnderlined = nullptr;
  QCheckBox* CheckStrikeout = nullptr;
  QRadioButton* RadioInches = nullptr;
  QRadioButton* RadioCentimetres = nullptr;
  QDoubleSpinBox* SpinWidth = nullptr;
  QComboBox* ComboThreshold = nullptr;
  QSpinBox* SpinDecimals = nullptr;
  TColourSharingListbox* ColourList = nullptr;
  std::array<QRadioButton*, 4> RadioCase{};  // UPPER, Title, lower, source
  QRadioButton* RadioShow = nullptr;
  QRadioButton* RadioHide = nullptr;
  QPushButton* ButtonRestore = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonOK = nullptr;
  QListWidget* ListStandard = nullptr;
  QListWidget* ListColumns = nullptr;
  QRadioButton* RadioRelative = nullptr;
  QRadioButton* RadioAbsolute = nullptr;
  QSpinBox* SpinAbsoluteRow = nullptr;
  QCheckBox* CheckCumulative = nullptr;
  std::vector<QPushButton*> CalculatorButtons;
  QComboBox* ComboFormula = nullptr;
  QPushButton* ButtonComputeOK = nullptr;
  QPushButton* ButtonComputeHelp = nullptr;
  QPushButton* ButtonAddSet = nullptr;
  QPushButton* ButtonDeleteSet = nullptr;
  QListWidget* ListSetColumns = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  class THeadingKeys;

  void BuildLayoutPage();
  void BuildComputePage();
  void BuildSetColumnPage();
  // Reports the headings when they differ from those last reported, then repaints.
  void HeadingsChanged();
  // Applies an edit to each selected heading; reports a change.
  void ForEachSelected(const std::function<void(TGrid_head32&)>& edit);
  void ShowWidth(const TGrid_head32& h);
  std::vector<int32_t> SetColumnCandidates() const;

  TOnNewColumnCreateOrDelete OnNewColumnCreateOrDelete;
  TOnSaveCustomisedHeadings OnSaveCustomisedHeadings;
  TOnGridHeadersChanged OnGridHeadersChanged;
  THeadingAsker fHeadingAsker;
  THelpHandler fHelp;
  TGridView* ColumnsGrid = nullptr;  // not owned
  TGridHeaderList fHeadings;
  TGridHeaderList fPreviousHeadings;
  TGridHeaderList fLastReported;
  int32_t fList_type = 25;
  int32_t fUnits = kInches;
  int32_t fPixelsPerInch = 96;
  int32_t fBaseBackground = 0xFFFFFF;
  bool busy_refreshing = false;
  bool ColumnsBusy = false;
  QButtonGroup* fAlignmentGroup = nullptr;
  THeadingKeys* fHeadingKeys = nullptr;
};

}  // namespace corvane
