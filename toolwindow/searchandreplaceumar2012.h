// The search-and-replace dialog "Search & Replace": searches one column of a result grid for the
// typed search words row by row, shows each hit in its context and, in replace mode, offers to
// replace it, confirming each hit or all at once. It stays open beside the main window and
// drives the grid while the user works.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/gridheaderlist.h"
#include "platform/search/searchworditems.h"
#include "toolwindow/searchanddoengine.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace corvane {

class TGridView;

class TSearchReplaceDlg : public QDialog {
public:
  // Writes the replacement as the new text of the cell.
  using TOnReplacementWanted =
      std::function<void(TGridView* grid, int32_t column, int32_t row, const std::u16string& replacement)>;
  using TOnSearchStarted = std::function<void(TGridView* grid, const TSearchWordItems& words)>;
  using TOnSearchFound = std::function<void(TGridView* grid, int32_t hits, const TSearchHit& found,
                                            const std::u16string& context, int32_t column, int32_t row, int32_t distance)>;
  using TOnGlobalSearchcolChanging = std::function<void()>;
  using THelpHandler = std::function<void(int32_t context)>;
  // One step of the wait for the user's answer to a hit; by default events are processed.
  using TWaitStep = std::function<void()>;

  static constexpr int32_t kHelpSearch = 1440;
  static constexpr int32_t kHelpReplace = 1420;

  // The search words take the locale and the option byte (kSearchWordCaseSensitive) given.
  explicit TSearchReplaceDlg(QWidget* owner = nullptr, uint32_t lcid = 0x0409, uint8_t searchOptions = 0);
  ~TSearchReplaceDlg() override;

  void Setup(bool AReplacing_too, TOnReplacementWanted AOnReplace, TOnGlobalSearchcolChanging AOnGlobalSearchcolChanging,
             TOnSearchStarted AOnSearchStarted, TOnSearchFound AOnSearchFound, TGridView* agridHandler);
  void SetReplacing(bool t) { replace_too = t; }
  bool Replacing() const { return replace_too; }
  // Empties the search words and the column list.
  void Clear();
  // As Cancel.
  void Stop();
  void SetSearchOptions(uint8_t options) { fSearchOptions = options; }
  void SetHelpHandler(THelpHandler help) { fHelp = std::move(help); }
  void SetWaitStep(TWaitStep step) { fWaitStep = std::move(step); }

  bool BusyInSearch() const { return fBusyInSearch; }
  int32_t SearchColumn() const { return fSearchColumn; }
  bool IsNumericalColumn() const { return fIsNumericalColumn; }
  const std::u16string& OriginalWide() const { return fOriginalWide; }
  const TSearchWordItems& SearchItems() const { return *sworditems; }
  int32_t HitsThisSearch() const { return hits_this_search; }

  // What showing does: the context edit laid out, the column list filled, the caption set.
  void FormShow();
  // Choosing an entry of the column list.
  void ColumnChosen(int32_t index);
  // OK (and Enter in the search combo): starts a search, or in search mode acts as Skip while one runs.
  void OKClick();
  void CancelClick();
  void HelpClick();
  void YesClick();
  void SkipClick();
  void YesAllClick();
  void SkipAllClick();

  // The form's parts.
  QListWidget* ElListBox1 = nullptr;  // search column
  QComboBox* ElComboBoxSearch = nullptr;
  QComboBox* ElComboBoxReplace = nullptr;
  QPlainTextEdit* EditContext = nullptr;
  QLineEdit* EditReplacement = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonYes = nullptr;
  QPushButton* ButtonSkip = nullptr;
  QPushButton* ButtonYesAll = nullptr;
  QPushButton* ButtonSkipAll = nullptr;
  QCheckBox* CheckBoxConfirmEach = nullptr;
  QWidget* PanelReplace = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void RunSearch();
  // One pass over the rows for search word index; answers its hits.
  int32_t SearchPass(int32_t index);
  void StartSearchAndDo(int32_t index);
  bool SearchAndReplaceHit(const TSearchHit& hit);
  // Waits for the user's answer; answers whether the hit is confirmed.
  bool ConfirmationWait();
  void RecomputeNumericalColumn();
  bool ConfirmEach() const;

  TOnReplacementWanted fOnReplacementWanted;
  TOnSearchStarted fOnSearchStarted;
  TOnSearchFound fOnSearchFound;
  TOnGlobalSearchcolChanging fOnGlobalSearchcolChanging;
  THelpHandler fHelp;
  TWaitStep fWaitStep;
  TGridView* TheGridHandler = nullptr;  // not owned
  TGridHeaderList TheHeadings;
  std::unique_ptr<TSearchWordItems> sworditems;
  std::unique_ptr<TSearchAndDoEngine> searchengine;
  std::u16string fTypedWords;  // the text the search words came from
  std::u16string last_sw;
  std::u16string freplace_text;
  std::u16string fOriginalWide;
  // The current row's text as replacements so far have made it, and how far they moved its hits.
  std::u16string fRowText;
  int32_t fRowShift = 0;
  int32_t fSearchColumn = -1;
  int32_t last_hit_row = -1;
  int32_t hits_this_search = 0;
  uint8_t fSearchOptions = 0;
  bool fIsNumericalColumn = false;
  bool yes = false;
  bool ButtonPressed = false;
  bool replace_too = false;
  bool fBusyInSearch = false;
  bool autosearch_confirm = true;
};

}  // namespace corvane
