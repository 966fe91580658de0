// The breakdown window: counts typed search words in one column of a result list, optionally
// broken down by the categories of a second column, with the sum of a numeric third column.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/result.h"
#include "toolwindow/multitoolbase_grid.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace corvane {

class TCVBaseLemmaMatchCapableList;

// The counting the window asks for: per search word its hits, sums and categories.
using TSummaryStatsFunct = std::function<TBreakdownResult(
    TCVBaseLemmaMatchCapableList* list, bool cumulative, bool breakingDown, int32_t mainColumn,
    int32_t cumulativeColumn, int32_t breakdownColumn, const std::vector<std::u16string>& searches)>;

// The framework's counting: ComputeBreakdown over the list.
TBreakdownResult BreakdownCallback(TCVBaseLemmaMatchCapableList* list, bool cumulative, bool breakingDown,
                                   int32_t mainColumn, int32_t cumulativeColumn, int32_t breakdownColumn,
                                   const std::vector<std::u16string>& searches);

class TFormBreakdown : public QWidget {
public:
  static constexpr int32_t kHelpContext = 4730;
  // The breakdown item that SetBreakDownToFiles chooses when there are more than 13.
  static constexpr int kFilesItem = 12;

  explicit TFormBreakdown(QWidget* parent = nullptr);
  ~TFormBreakdown() override;

  // Binds the window to a list (not owned), its true data column and the counting, and fills the
  // search, breakdown and cumulative column choices from the list's headings.
  void SetTheHeaders(int32_t aTrueColumn, TCVBaseLemmaMatchCapableList* aList, TSummaryStatsFunct onSummaryStats);
  // Appends the words as search lines when there are none yet.
  void FeedTheMemoIfEmpty(const std::vector<std::u16string>& words);
  void SetBreakDownToFiles();

  // Seams: the open and save dialogs (answer "" when cancelled) and the help viewer.
  using TFileChooser = std::function<std::string()>;
  void SetLoadChooser(TFileChooser chooser) { fLoadChooser = std::move(chooser); }
  void SetSaveChooser(TFileChooser chooser) { fSaveChooser = std::move(chooser); }
  void SetHelpShower(std::function<void(int32_t context)> shower) { fHelpShower = std::move(shower); }
  // The help context of the current tool: 5470 for the word-list tool, 5460 for the
  // concordancer, 4730 otherwise.
  static int32_t HelpContextForTool(int32_t tool);

  // Handlers.
  void ButtonCountClick();
  void ButtonLoadClick();
  void AdvGlowButtonSaveREsultsClick();
  void ButtonHelpClick();
  void ComboBoxSearchSelect();
  void ElPopupButtonStopClick();
  // The search lines from a text file; fails, changing nothing, when it cannot be read.
  TStatus LoadSearches(const std::string& path);
  // The result lines saved (UTF-16) to path, atomically.
  TStatus SaveResults(const std::string& path) const;

  int32_t DataColumn() const { return fDataColumn; }
  std::vector<std::u16string> ResultLines() const;

  QPlainTextEdit* ElMemoSearches = nullptr;
  QPlainTextEdit* ElMemoResults = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* ButtonCount = nullptr;
  QPushButton* ButtonLoad = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonStop = nullptr;
  QProgressBar* PCProgressBar1 = nullptr;
  QComboBox* ComboBoxSearch = nullptr;
  QCheckBox* CheckBoxBreakdown = nullptr;
  QComboBox* ComboBoxBreakdown = nullptr;
  QCheckBox* CheckBoxCumulative = nullptr;
  QComboBox* ComboBoxCumulative = nullptr;

private:
  TSummaryStatsFunct fOnSummaryStats;
  TFileChooser fLoadChooser;
  TFileChooser fSaveChooser;
  std::function<void(int32_t)> fHelpShower;
  int32_t fDataColumn = -1;
  TCVBaseLemmaMatchCapableList* fDataList = nullptr;  // not owned
};

}  // namespace corvane
