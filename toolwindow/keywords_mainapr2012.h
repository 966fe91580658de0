// The key-words main window: its pages and grids, key words and key-word databases computed from
// the start wizard's choice, documents opened from the command line, the open dialog or the last
// file, and the key-words command dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolwindow/maintoolsf.h"
#include "toolwindow/startwizardk.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace corvane {

class T_WholeKeywordsHolder;
class TCV_Grid;

class TFormKeyWords : public TMainToolsForm {
  Q_OBJECT

public:
  // The pages in order.
  enum TPage : int32_t {
    kPageKWs = 0,
    kPagePlot,
    kPageLinks,
    kPageClusters,
    kPageKWDB,
    kPageAssociates,
    kPageFilenames,
    kPageSourceText,
    kPageNotes,
    kPageCount
  };
  static constexpr int32_t kHelpContext = 2200;

  // FormCreate: pages and grids registered, the tag handling for this tool, and the first idle
  // moment's start-up installed.
  explicit TFormKeyWords(TDataModuleCorvane& dataModule, QWidget* parent = nullptr);
  ~TFormKeyWords() override;

  // The open key-words document, or nullptr.
  T_WholeKeywordsHolder* KeyWordsData() const;

  TCV_Grid* CVGridKWs() const { return fGrids[kPageKWs]; }
  TCV_Grid* CVGridPlot() const { return fGrids[kPagePlot]; }
  TCV_Grid* CVGridLinks() const { return fGrids[kPageLinks]; }
  TCV_Grid* CVGridKWClusters() const { return fGrids[kPageClusters]; }
  TCV_Grid* CVGridKWDB() const { return fGrids[kPageKWDB]; }
  TCV_Grid* CVGridAssociates() const { return fGrids[kPageAssociates]; }
  TCV_Grid* CVGridFilenames() const { return fGrids[kPageFilenames]; }
  QTabWidget* AdvOfficePager1() const { return Pager(); }
  QWidget* AdvPanelToolname() const { return fToolPanel; }
  QPlainTextEdit* KeyWMemoNotes() const { return fNotes; }
  QTextEdit* SourceTextRichEdit1() const { return fSourceText; }
  // The tool-bar box with the typing edit, its case-sensitivity box and the key-press mode.
  QToolBar* ContainBoxMainTop() const { return fToolBar; }
  QLineEdit* EditTyping() const { return fEditTyping; }
  QCheckBox* AdvOfficeCheckBoxCaseSensitiveSearch() const { return fCaseSensitive; }
  QComboBox* AdvOfficeComboBoxTypeMode() const { return fTypeMode; }

  // WMStartComputing (0x56F): LParam 1 with WParam 0, 1, 2 computes key words (one list, a
  // batch, a batch of zips); LParam 2 with WParam 1 or 2 a database. Any other pair, or a close
  // query that is refused, does nothing. The request carries the wizard's files and reference.
  void WMStartComputing(const TWizardStartRequest& request);
  // Key words of the study files against the reference corpus; mode 0 one list, 1 and 2 batches.
  void ComputeKeyWordsCommand(int32_t mode, const std::vector<std::string>& files, const std::string& reference);
  // A key-word database of the chosen key-word lists (mode 1).
  void ComputeKWDatabaseCommand(int32_t mode, const std::vector<std::string>& files);
  // Quick key words of the plain text CurrentFile names; CurrentFile is cleared after.
  void QuickKeyWordsOfText();

  // Where a batch run's set-up dialog is run: true when it was closed ready. Without it a batch
  // computes nothing.
  std::function<bool()> RunBatchSetupDialog;
  // Where "New..." and a missing choice show the start wizard.
  std::function<void()> ShowStartWizard;

  // ---- overrides
  bool MenuItemClick(int32_t command, QObject* sender) override;
  void RefreshAfterDataChange() override;
  std::unique_ptr<TCorvaneholder> CreateDataHolderForKind(int32_t kind) override;
  std::unique_ptr<TCorvaneholder> NewToolDataHolder(int32_t kind) override;
  void CloseDataNow() override;
  bool ChooseFileToOpen(bool& valid) override;
  uint16_t OpenDataFile() override;
  void StartupWhenIdle() override;
  QPlainTextEdit* GetNotesEdit() const override { return fNotes; }
  void PrepareGridsAndPages() override;
  void SetupFileDialogsForKind(int32_t listType) override;
  void TextsChosen() override;
  void AttachListsToGrids() override;
  void SettingsChanged(int32_t code) override;
  // Plots and then links are computed the first time a plot, links or clusters page shows a
  // document that lacks them; a list of several texts is refused.
  void PageShown(TCV_Grid* grid) override;

  // ---- pages by list type
  // The tabs visible for the list type: the key-words family for 1, 11, 17, 18 and 24, the
  // database family for 2 and 15; file names and notes always.
  void SetPagesForListType(int32_t listType);
  // For 1, 2 and 15 the tabs of the list type and its page made active; always true.
  bool ShowPagesForListType(int32_t listType);

  // ---- typing find
  // How typing in the current grid acts: 0 finds, 1 nothing, 2 replaces the row's word.
  int32_t KeyPressMode() const { return fKeyPressMode; }
  void SetKeyPressMode(int32_t mode);
  // EditTypingChange: the typed text found in the current grid's list from its current row on,
  // and that row made current.
  void EditTypingChange(const std::u16string& text);

  // SortGridByColumn: a header click sorts the grid's list on the true column by the grid's kind
  // (sort levels set to the column's sort, the direction reversed); kinds 10 and 15 are not sorted.
  void SortGridByColumn(TCV_Grid& grid, int32_t column);

  // DDblClickCell: a double click on a data cell (grid column and grid row). On the links grid the
  // linked-words column lists the row's linked key words and their frequencies in the viewer.
  void DDblClickCell(TCV_Grid& grid, int gridColumn, int32_t row);

signals:
  // After a plot or link computation that showing a page started.
  void plotsComputed(bool ok);
  void linksComputed(bool ok);

public:

protected:
  bool ReadDataFile(TCorvaneholder& holder) override;

private:
  std::unique_ptr<T_WholeKeywordsHolder> MakeKeyWordsDocument(int32_t listType, bool withCallbacks);
  // The grid and page of a list type; nullptr / -1 when the window has none.
  TCV_Grid* GridOfListType(int32_t listType) const;

  TCV_Grid* fGrids[kPageCount] = {};
  int32_t fKeyPressMode = 0;
  QToolBar* fToolBar = nullptr;
  QLineEdit* fEditTyping = nullptr;
  QCheckBox* fCaseSensitive = nullptr;
  QComboBox* fTypeMode = nullptr;
  QPlainTextEdit* fNotes = nullptr;
  QTextEdit* fSourceText = nullptr;
  QWidget* fToolPanel = nullptr;
  QLabel* fToolLabel = nullptr;
  QLabel* fVersionLabel = nullptr;
};

}  // namespace corvane
