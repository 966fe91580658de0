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
class QEvent;
class QPoint;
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
class TFormBreakdown;
class TFormExtraDetails;
class TFormTestWhether;
class TFormWordCloud;
class TSourceTextRichEdit;
struct TGrid_data_rec;
class TFormBatchChoose;
class TStream;
struct T2_BooleanRec;
struct TCheckSignature;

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
  void SetKeyPressMode(int32_t mode) override;
  // EditTypingChange: the typed text found in the current grid's list from its current row on,
  // and that row made current.
  void EditTypingChange(const std::u16string& text);

  // SortGridByColumn: a header click sorts the grid's list on the true column by the grid's kind
  // (sort levels set to the column's sort, the direction reversed); kinds 10 and 15 are not sorted.
  void SortGridByColumn(TCV_Grid& grid, int32_t column);

  // DDblClickCell: a double click on a data cell (grid column and grid row). On the links grid the
  // linked-words column lists the row's linked key words and their frequencies in the viewer.
  void DDblClickCell(TCV_Grid& grid, int gridColumn, int32_t row);

  // ---- grid events
  // Cell tweaks the grids call for every cell: the true column, the data row (negative for the
  // heading row) and the cell as its list filled it. Negative key words show in the negative
  // colour and the numbers of a row with joined forms in the marked colour; the plot's overall
  // row shows no numbers in columns 2 to 4 and its keyness heading follows the BIC label; a
  // file that is not found shows in the marked colour.
  static constexpr int32_t kNegativeDisplayColour = 0xC00000;
  static constexpr int32_t kMarkedDisplayColour = 0x0000C0;
  static constexpr const char16_t* kNotApplicableText = u"n/a";
  void CVGridTweak_KWs(int32_t column, int32_t row, TGrid_data_rec& cell);
  void CVGridTweak_Plot(int32_t column, int32_t row, TGrid_data_rec& cell);
  void CVGridTweak_Filenames(int32_t column, int32_t row, TGrid_data_rec& cell);
  // The key-word grid's headings in texts mode: counts of texts in place of tokens.
  void AdjustColumnHeading(TCV_Grid& grid, int32_t column, std::u16string& heading);

  // Plots, then links; limits reached are reported after the refresh.
  void PPlot(TCV_Grid& grid);
  // Links (or clusters) of a list made from one text; a links or clusters grid is refreshed,
  // from any other grid that page is shown. False when refused or nothing was computed.
  bool ComputeLinksOrClusters(TCV_Grid& grid, bool links);
  void CComputeLinks(TCV_Grid& grid) { ComputeLinksOrClusters(grid, true); }
  void CClusters(TCV_Grid& grid) { ComputeLinksOrClusters(grid, false); }
  // The database's associates computed again once the user agrees.
  void AAssociates(TCV_Grid& grid);
  // The details window lists the texts that hold the selected rows' words.
  void FFindFiles(TCV_Grid& grid);
  // The breakdown window on the key-word grid's current column.
  void SSummaryStats(TCV_Grid& grid);
  void SShowOrHideToolbar(bool show);
  bool IIsToolbarShowing() const;
  // The clipboard-format chooser made for a key-word grid.
  void GGetSaveToClipboardChoices(TCV_Grid& grid);
  // The plot list steps from the hits of the selected data row.
  void CVGridKWPLotSelectCell(int32_t row);

  // Where a file of the file-names grid is opened; by default the desktop's handler of a local
  // file URL (never a shell).
  std::function<void(const std::string& path)> OpenFileInBrowserOrEditor;
  // Where the texts to search come from (the tool's chosen texts); none asks to use the list's.
  std::function<std::vector<std::string>()> ChosenTexts;

  // ---- source text
  // How many of the first key words are highlighted beside the selected rows' words: none from
  // 400000 running words on, else (100 - running x 100 div 400000) div 12 + 1, at most count.
  static int32_t KeyWordsHighlightedCount(int32_t runningWords, int32_t count);
  // The words ShowSourceTextWithKeyWords highlights: the selected rows' key words, then the
  // first key words, each once.
  std::vector<std::u16string> WordsToHighlight(TCV_Grid* grid) const;
  // The source text with its key words highlighted under three header lines; a list of several
  // texts lists them in the details window when forced. Answers whether a text was shown.
  bool ShowSourceTextWithKeyWords(TCV_Grid* grid, bool force);
  // The source text of the grid's row, on the source-text page.
  bool ShowSourceTextOfRow(TCV_Grid& grid);
  TSourceTextRichEdit* SourceTextViewer() const;
  // The windows these events open, made on first use as windows of their own owned by this one.
  TFormExtraDetails* ExtraDetails() const { return fExtraDetails; }
  TFormBreakdown* Breakdown() const { return fBreakdown; }
  TFormTestWhether* ConditionWindow() const { return fConditions; }
  TFormWordCloud* WordCloud() const { return fWordCloud; }

  // ---- status bar
  static constexpr int32_t kPanelPreviousHit = 6;
  static constexpr int32_t kPanelNextHit = 7;
  // After the base: panels 6 and 7 step to the previous or next hit of the plots, or of the
  // source text's key words on that page.
  void StatusBarPanelClick(int32_t panel) override;
  // The plot list's next (+1) or previous (-1) hit made current with its context in the status
  // bar; false when there is none that way.
  bool StepPlotHit(int32_t direction);
  // The hit nearest a pixel of the plot cell of a data row into the status bar.
  bool PlotPositionInfo(int32_t row, int32_t pixel, int32_t cellWidth);
  // A double click while the source text is being highlighted asks whether to stop it.
  void StatusBarDblClick();

  // ---- menu commands of the grid events; true when taken.
  bool MenuItemClickEvents(int32_t command, QObject* sender);

private:
  // The tweaks, heading, selection and command handlers handed to the grids.
  void WireKeyWordsGridEvents();
  void DblClickOtherCell(TCV_Grid& grid, int32_t column, int32_t row, int32_t listRow);
  void ShowConditionWindow(TCV_Grid& grid, int32_t actionTag, int32_t helpContext);
  void ShowWordCloudOfGrid(TCV_Grid& grid);
  TFormExtraDetails* fExtraDetails = nullptr;
  TFormBreakdown* fBreakdown = nullptr;
  TFormTestWhether* fConditions = nullptr;
  TFormWordCloud* fWordCloud = nullptr;
  bool fSourceTextLoading = false;
  bool fInMouseMove = false;
  int32_t fSourceTextPercent = 0;
  // ---- end of grid events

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

  // ---- more window commands
public:
  // The dispatcher's commands after the shared ones: the display commands first (which go on),
  // then 43 the follow-up words of the shown associates and 175 the database exported as text,
  // both taken, and doing nothing without a key-word database. True when taken.
  bool MoreWindowCommand(int32_t command);
  // The shown word's strong associates and their follow-up words written into a new temp file
  // (".txt") and shown; answers its name, or "" when nothing was written.
  std::string ExportAssociateFollowupWords();
  // The database as text into a chosen file (an existing one only when overwriting is agreed);
  // true when written.
  bool ExportDatabaseAsText();
  // One database per chosen zip (mode 2): a folder is chosen, then each zip's database is
  // computed and saved there as "<zip name>.kdb"; other files are passed over. Answers the
  // databases saved.
  std::vector<std::string> ComputeKWDatabasePerZip(const std::vector<std::string>& files);
  // Before a batch: when the user wants the results in a spreadsheet too, the workbook chosen
  // becomes the document's ResultsToExcelFilename and is started; false when none was chosen.
  bool OfferResultsToExcel(T_WholeKeywordsHolder& doc);
  // After a batch: the workbook shown when it was written, unless the run is silent.
  void ShowResultsWorkbook(const std::string& workbook);
  // The stop list loaded before a computation when the settings want one and none is loaded.
  void LoadStopListWhenWanted();
  // The batch chooser, made on first use; its entries open through OpenBatchListFromStream.
  TFormBatchChoose& BatchChooser();
  // CurrentFile names a batch zip of key-word lists: when the user wants to see its lists, the
  // chooser shows them. Answers 0: the lists open one at a time.
  uint16_t OpenBatchArchive();
  // The chooser's callback: the entry read as the window's document, captioned with its study
  // list and number. Nothing is read when the open document may not be closed.
  T2_BooleanRec OpenBatchListFromStream(int32_t number, const TCheckSignature& header, TStream& stream);

private:
  TFormBatchChoose* fBatchChoose = nullptr;
  // ---- last window commands
public:
  int32_t FormHelpContext() const override { return kHelpContext; }
  // 0x666 LParam as a number into status panel 0; 0x4E5 the tool window's activation; 0x7B9 the
  // caption state to the controller; 0x55E nothing. Others are left to the base.
  static constexpr uint32_t kMessageEntriesCounted = 0x666;
  static constexpr uint32_t kMessageToolActivated = 0x4E5;
  static constexpr uint32_t kMessageCaptionState = 0x7B9;
  static constexpr uint32_t kMessageIgnored = 0x55E;
  bool HandleToolWindowMessage(const TControllerFrame& frame) override;
  // The hint of a grid's cell at a viewport point: its whole text. A cell whose column is too
  // narrow for its text shows DataPartlyObscured, once per grid.
  QString GridHint(TCV_Grid& grid, const QPoint& at);
  // Grid events that do nothing beyond the guard; their commands are taken.
  void SShowGridColumnData(TCV_Grid& grid);
  void CComputeTimeline(TCV_Grid& grid);
  void NNotifyDadReFormColour(QWidget* form, int32_t value);
  // "Copy" of a key-word grid: the clipboard-format chooser made, then the selected rows' cells
  // as tab-separated lines on the clipboard.
  void CopyGridRows(TCV_Grid& grid);
  // A loaded text's search words highlighted, with the per cent reported; the first place's
  // position, -1 when there is none or nothing to highlight.
  static int64_t DecideWhetherToHighlightNow(TSourceTextRichEdit& viewer, const std::function<void(int32_t)>& progress);
  // The per cent of the highlighting into status panel 3; messages processed.
  void SourceTextProgress(int32_t percent);

private:
  void WireLastGridEvents();
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace corvane
