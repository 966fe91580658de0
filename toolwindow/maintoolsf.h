// The main window every tool derives from: its document, status bar and shared menu, the life
// cycle from creation through the first idle moment to closing, the controller's notices, and
// the commands and grid events that end in the framework's handlers.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cmdline/parameterhandling.h"
#include "platform/controller/controllercommands.h"
#include "foundation/progress_class.h"
#include "toolwindow/menudispatch.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QShowEvent;
class QTabWidget;

namespace corvane {

class TCorvaneholder;
class TCVBaseDataClass;
class TCV_Grid;
class TDataModuleCorvane;
class TFormSetColActiveColChooser;
class TTagsToTranslateList;
class TTextTagHandler;
class TFormColumns;
class TGridPrinting;
class TListPrintableGrid;
class TPageSetup;
class TSearchReplaceDlg;

class TMainToolsForm : public QMainWindow, public TMenuCommandWindow, public TStatusPanels {
  Q_OBJECT

public:
  // Panels of the status bar (the four designed ones and those the set-up adds).
  static constexpr int32_t kStatusPanelCount = 11;
  static constexpr int32_t kPanelStop = 8;
  static constexpr int32_t kPanelHelp = 9;
  static constexpr int32_t kPanelMessage = 10;

  // Create and FormCreate: the data module's menu becomes the window's, the window receives its
  // commands, the status bar is made and the progress reporter shows in it.
  explicit TMainToolsForm(TDataModuleCorvane& dataModule, QWidget* parent = nullptr);
  // CloseData without resetting the caption; the tool is logged as closing.
  ~TMainToolsForm() override;
  TMainToolsForm(const TMainToolsForm&) = delete;
  TMainToolsForm& operator=(const TMainToolsForm&) = delete;

  // ---- the document
  TCorvaneholder* Data() const { return fData.get(); }
  const TCVParamsFound& parms() const { return fParms; }
  TDataModuleCorvane& DataModule() const { return fDataModule; }
  QTabWidget* Pager() const { return MyOfficePager; }
  std::string LastSourceTextFile;
  bool terminating_app = false;
  bool BusySavingAs = false;
  // Whether the close query asks before modified data are closed (on unless a tool or test says).
  bool AskWhetherToSaveModifiedData = true;
  // Whether the first idle moment reopens the last file when the command line names none.
  bool ReopenLastFileAtStart = false;

  // ---- status bar
  int32_t PanelCount() const override { return kStatusPanelCount; }
  void PutAStatusbarMessage(std::u16string_view text, int32_t panelKind) override;
  void PutAStatusbarProgressPercent(int32_t value, int32_t panelKind) override;
  void SetPanelStyle(int32_t panelKind, TStatusPanelStyle style) override;
  QString PanelText(int32_t panel) const;
  // AdvOfficeStatusBar1PanelClick: with a document, panel 8 asks and sets the stop state to 1.
  virtual void StatusBarPanelClick(int32_t panel);

  // ---- commands
  // The window's stages of a command: MenuItemClick.
  bool MenuCommand(int32_t command, QObject* sender) override;
  // The current grid as the receiver of the commands the window leaves (the registry's current
  // grid); nullptr without a document or grid.
  TGridCommandTarget* CurrentGridCommandTarget() override;
  // What a grid does with a command: the handler wired for its menu tag.
  using TGridCommandHandler = std::function<void(TCV_Grid& grid)>;
  void WireGridCommand(int32_t tag, TGridCommandHandler handler);
  // "Save As" of the grid's list in a format (the commands Plain Text, XML Text, Excel spreadsheet
  // and Rich Text): the save-as dialog set up for the grid and that format, then the export.
  // False when cancelled or failed.
  bool SaveGridAs(TCV_Grid& grid, int32_t format);
  // "Layout": the column layout dialog on the grid's headings; each change is applied to the list
  // and the grid at once. The runner shows the dialog (modally unless replaced).
  void ShowColumnLayout(TCV_Grid& grid);
  // "Search text" and "Search + Replace": the search dialog (made on first use, not modal) on the
  // grid; replacements are written into the list's entries where the column may be edited.
  void ShowSearchAndReplace(TCV_Grid& grid, bool replacing);
  TSearchReplaceDlg* SearchReplaceDialog() const { return fSearchDlg.get(); }
  // "Print..." and "Print Preview": the grid's list printed or previewed through the window's
  // page set-up (made on first use).
  void PrintGrid(TCV_Grid& grid, bool preview);
  TGridPrinting& Printing();
  using TColumnsDialogRunner = std::function<void(TFormColumns& dialog)>;
  void SetColumnsDialogRunner(TColumnsDialogRunner runner) { fColumnsDialogRunner = std::move(runner); }
  // The last grid command that had no handler (tag), -1 when none.
  int32_t LastUnhandledGridCommand() const { return fLastUnhandledGridCommand; }

  // ---- controller
  // WM_CV_NOTICE: the shared handling of the code, then 233 SettingsChanged, 613 the handed file
  // opened, 703 the style, 1241 the chosen texts. Answers the code.
  uint16_t HandleNotice(const TControllerFrame& frame);
  // The callbacks HandleNotice dispatches with, for the own window's message loop.
  TControllerCallbacks ControllerCallbacks();
  // Where 613 takes the name of the file the controller hands over.
  std::function<std::string()> HandedFileName;

  // ---- file choosers (seams: Qt's dialogs unless replaced)
  using TOpenFileChooser = std::function<std::optional<std::string>(QWidget* parent, const QString& title,
                                                                    const std::string& start)>;
  void SetOpenFileChooser(TOpenFileChooser chooser) { fOpenChooser = std::move(chooser); }

  // ---- virtual operations
  virtual bool MenuItemClick(int32_t command, QObject* sender);
  // 1 go on, 2 do not close, else the dialog's answer.
  virtual int32_t AskToSaveIfModified();
  virtual bool CanCloseData();
  virtual void RefreshAfterDataChange() {}
  virtual void SyncMenusWithSettings();
  // ChooseFileToOpen, then OpenDataFile; 0 when nothing was chosen.
  virtual uint16_t OpenFileWithDialog();
  virtual std::unique_ptr<TCorvaneholder> CreateDataHolderForKind(int32_t kind);
  // The tool's document for a list type; the base makes none.
  virtual std::unique_ptr<TCorvaneholder> NewToolDataHolder(int32_t kind);
  virtual uint64_t GetModifiedListKinds() const;
  virtual void CloseDataNow();
  virtual void PageShown(TCV_Grid*) {}
  // The open dialog: CurrentFile names the chosen file; answers whether one was chosen, with
  // valid telling whether the tool can open it.
  virtual bool ChooseFileToOpen(bool& valid);
  // Opens CurrentFile: a missing file gives FailedToFind; the document is read into a new holder
  // and takes the place of the open one only when the read succeeds, so a damaged file leaves
  // the window as it was. The low byte answers the success.
  virtual uint16_t OpenDataFile();
  // Save to the main file, or ask for a name first.
  virtual bool SaveData(TCV_Grid* grid);
  virtual bool SaveDataToFile(TCV_Grid* grid, const std::string& fname);
  void CloseData(bool resetCaption);
  // The first idle moment: the command line's file into CurrentFile (or the last file), then
  // SettingsChanged(-1).
  virtual void StartupWhenIdle();
  // Runs StartupWhenIdle at the first idle moment; the tool calls it at creation.
  void InstallStartupIdleHandler();
  virtual QPlainTextEdit* GetNotesEdit() const { return nullptr; }
  bool HasDataAndGrid() const;
  bool IsToolDataGrid(const QObject* control) const;
  virtual void PrepareGridsAndPages() {}
  virtual void SetupFileDialogsForKind(int32_t listType);
  virtual void TextsChosen() {}
  virtual void AttachListsToGrids() {}
  void PageChanged();
  virtual void SettingsChanged(int32_t code);
  // The commands shared by every tool; true when taken.
  bool HandleSharedMenuCommand(int32_t tag);

  // After an open or a save: AfterOpen / AfterSave.
  void DataOpened(uint16_t result);
  void DataSaved(const std::string& file_name, bool result);

protected:
  void closeEvent(QCloseEvent* event) override;
  void SetPager(QTabWidget* pager);
  // Puts a read document in place of the open one.
  void AdoptData(std::unique_ptr<TCorvaneholder> holder);
  // Reads CurrentFile into the holder; the tool may read batch zips otherwise.
  virtual bool ReadDataFile(TCorvaneholder& holder);
  void IdleAfterStartup();

  std::unique_ptr<TCorvaneholder> fData;
  TDataModuleCorvane& fDataModule;
  QTabWidget* MyOfficePager = nullptr;
  TCVParamsFound fParms;
  bool fDestroying = false;

private:
  class TGridCommandRouter;
  void PagerChanged();

  std::array<QLabel*, kStatusPanelCount> fPanels{};
  std::unique_ptr<TGridCommandRouter> fRouter;
  std::map<int32_t, TGridCommandHandler> fGridCommands;
  int32_t fLastUnhandledGridCommand = -1;
  TOpenFileChooser fOpenChooser;
  TColumnsDialogRunner fColumnsDialogRunner;
  std::unique_ptr<TSearchReplaceDlg> fSearchDlg;
  std::unique_ptr<TPageSetup> fPageSetup;
  std::unique_ptr<TGridPrinting> fPrinting;
  // What printing reads of each grid's list, kept while the preview may show it.
  std::map<TCV_Grid*, std::unique_ptr<TListPrintableGrid>> fPrintables;

  // ---- more window commands
public:
  // Display commands of the current grid: 105 to 108 the number display (per cent, per thousand,
  // per million, default), 207 the active set column chosen, 208 every mark cleared, 209 every
  // match cleared. Without a document or grid nothing; always false, so the dispatch goes on.
  bool HandleDisplayMenuCommand(int32_t tag);
  // The shared commands of the tag display (219 to 223), help (144) and the ruler (46); true
  // when taken.
  bool HandleMoreSharedCommand(int32_t tag);
  // After a computation: a list whose entries carry tags, while tags are kept and not shown as
  // prefixes, asks whether to show them so; on yes the document's tag display becomes prefix.
  void AskTagsAsPrefix(const TCVBaseDataClass& list);
  // The number display's check marks (105 to 108) from the settings.
  void SyncNumberDisplayMenu();
  TFormSetColActiveColChooser& SetColumnChooser();

  // The recent-file popup: the tool's last main file and, for tools 0 and 2, the one opened
  // before it, each shown only while it exists. The history is kept in the settings.
  static constexpr int32_t kMaxRecentFiles = 2;
  QMenu* PopupMenuLastFile() const { return fPopupMenuLastFile; }
  void FillRecentFilesMenu();
  // The caption of a recent file: every "\n" shown as "\N", ampersands doubled.
  static QString LastFileMenuCaption(const std::string& file_name);
  // OpenLastFileItem: the item's file, when it exists and the tool can open it, is opened.
  void Lastfile1Click(QAction* item);

  // Dropped files: only the first counts. A results file of this tool (or a batch zip of its
  // lists) is opened; one of this tool whose list type belongs to another gives the wrong-tool
  // message; any other file is ignored. Answers whether a document was opened.
  static constexpr size_t kMaxDroppedNameBytes = 4095;
  bool OpenDroppedFiles(const std::vector<std::string>& names);

  // Processes messages until the settings name the controller's main window or limitMs have
  // passed; true when the controller was found. Shown windows wait once when
  // WaitForControllerOnShow is set (the program sets it).
  static constexpr int32_t kWaitForControllerMs = 16000;
  bool WaitForController(int32_t limitMs = kWaitForControllerMs);
  bool WaitForControllerOnShow = false;

  // Window messages besides the notices: 1168 help for the best context of WParam, 1253 the
  // window recorded as the active tool window and WParam's code passed to the controller, 1977
  // the caption state (WParam 0: the tool's name) passed to the controller. Others are ignored.
  void HandleOtherWindowMessage(const TControllerFrame& frame);

  // PlaceMainForm: the first place and size, by the tool's number on a screen of the given size
  // (caption height h: left h x (tool + 1), top 3h; at least 640 x 460 scaled, else three
  // quarters of the screen). Applied to the window on the primary screen at creation.
  static QRect MainFormPlacement(int32_t tool, int32_t captionHeight, QSize screen, double scale);
  void PlaceMainForm();

  // The tag handler and the tags to translate, made from the text settings (a concordance
  // handler for tool 1); the caption and current list type reset, then the dialogs for kind.
  void SetupTagHandling(int32_t tool, int32_t kind);
  // The tags to translate handed to the tag handler (its settings reloaded where changed).
  void ApplyTagTranslations();
  // A handler of another language is made anew while no document uses the old one.
  void SetTagHandlerLanguage(uint32_t lcid);
  TTextTagHandler* TagHandler() const;
  TTagsToTranslateList* TagsToTranslate() const;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void SetupMoreWindowCommands();
  // The tag handler, the tags to translate and the set-column chooser (kept out of this header).
  struct TMoreParts;
  struct TMorePartsDeleter {
    void operator()(TMoreParts* parts) const;
  };
  std::unique_ptr<TMoreParts, TMorePartsDeleter> fMore;
  QMenu* fPopupMenuLastFile = nullptr;
  bool fWaitedForController = false;
  // ---- last window commands
public:
  // The window's centre on the screen, where the progress reporter shows.
  TScreenPoint GetCentreofMainForm() const;
  // The progress reporter cleared and shown at the window's centre.
  void ShowProgressAtCentre();
  // Status panels 4 and 5 (with a document, when enabled) set the key-press mode to 0 or 1;
  // panel 9 shows help for the active page's context with a document, else the window's.
  // True when the click was taken.
  static constexpr int32_t kPanelTypeMode = 4;
  static constexpr int32_t kPanelSetMode = 5;
  bool StatusBarPanelClickLast(int32_t panel);
  // The typing mode (0 type-in, 1 set categories, 2 editing data) kept as the check marks of
  // the commands 176 to 178, the data module's items following.
  virtual void SetKeyPressMode(int32_t mode);
  // The help context of the window, and of its active page (the page's "helpContext" property,
  // else the window's).
  virtual int32_t FormHelpContext() const;
  int32_t ActivePageHelpContext() const;
  // The caption for the active page: "<list type name> (<file>)", the file being the source text
  // on a source-text page, else the main file, else "unsaved".
  void SetPageAppropriateCaption();
  // "Plain Text" with a source-text page holding a memo: the memo saved as the document's source
  // text (a name asked for when that file does not exist). True when saved.
  bool SaveSourceTextPage();
  // Window messages the tool takes before the base's; true when taken.
  virtual bool HandleToolWindowMessage(const TControllerFrame&) { return false; }
  // Raised by the column layout dialog with the dialog and 1 (the form's colour); may be empty.
  std::function<void(QWidget* form, int32_t value)> FormColourEvent;
  // PlaceMainForm: offset e = tools open x 24 x scale; with fewer than two monitors, or when the
  // default monitor is below 1, at (e + h x (tool + 1), e + 3h) of the first monitor, else the
  // same from the second monitor's corner; at least 640 x 460 scaled, else three quarters of
  // the full screen.
  static QRect MainFormPlacementOnMonitors(int32_t tool, int32_t captionHeight, int32_t toolsOpen,
                                           int32_t defaultMonitor, const std::vector<QRect>& monitors,
                                           QSize fullScreen, double scale);
  void PlaceMainFormLast();
};

}  // namespace corvane
