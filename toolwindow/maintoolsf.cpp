// The main window every tool derives from.
#include "toolwindow/maintoolsf.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <utility>

#include "foundation/corvaneholder.h"
#include "foundation/cvbaselistobject.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/customisedheadings.h"
#include "toolwindow/computedcolumns.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/gridcolumnsu.h"
#include "toolwindow/gridprinting.h"
#include "toolwindow/listprintablegrid.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/pagesetup.h"
#include "toolwindow/saveasdlg.h"
#include "toolwindow/searchandreplaceumar2012.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"
#include "foundation/cvbaselemmamatchcapablelist.h"

namespace corvane {

namespace {

constexpr int32_t kTagSave = 1;
constexpr int32_t kTagLayout = 29;
constexpr int32_t kTagPrint = 4;
constexpr int32_t kTagPrintPreview = 5;
constexpr int32_t kTagSearch = 16;
constexpr int32_t kTagSearchReplace = 17;
constexpr int32_t kTagColumnTotals = 114;
// "Save As" commands and the format each exports.
constexpr std::pair<int32_t, int32_t> kSaveAsCommands[] = {
    {2, kSaveAsText}, {24, kSaveAsXML}, {28, kSaveAsSpreadsheet}, {184, kSaveAsRTF}};
// The same tag stands first in kSaveAsCommands: the window tries its source-text page first, and
// only a command it leaves can reach the grid's export wired for tag 2.
constexpr int32_t kTagPlainTextSaveAs = 2;
constexpr int32_t kTagOpen = 3;
constexpr int32_t kTagDelete = 12;
constexpr int32_t kTagClose = 26;
constexpr int32_t kTagStatusBar = 80;
constexpr int32_t kTagMainToolbar = 81;
constexpr int32_t kTagPageSetup = 84;
constexpr int32_t kTagAbout = 145;
constexpr uint16_t kCodeAbout = 951;

// Menu tags whose command goes to the controller, with the command sent.
struct TShellCommand {
  int32_t tag;
  uint16_t code;
};
// HandleSharedMenuCommand searches this table after its switch, so a tag whose case returns there
// would never be found here. Tag 60 posts 1260 and tag 71 posts 4440, while 110 and 111 are posted
// under their own number.
constexpr TShellCommand kShellCommands[] = {{60, 1260}, {61, 1130}, {62, 1230}, {63, 1600}, {64, 1790},
                                            {65, 1460}, {66, 66},   {69, 1240}, {71, 4440}, {72, 72},
                                            {110, 110}, {111, 111}};

}  // namespace

// Hands a grid command to the handler wired for its tag.
class TMainToolsForm::TGridCommandRouter : public TGridCommandTarget {
public:
  explicit TGridCommandRouter(TMainToolsForm& form) : fForm(form) {}
  void GridCommand(uint32_t message, int64_t wparam, int64_t) override {
    // The grid is looked up when the command arrives, not when the router is handed out, so the
    // command goes to the grid that is current at that moment.
    TCV_Grid* grid = ToolWindowList().CurrentGrid();
    if (message != WM_CV_GRID_COMMAND || !grid) return;
    // Grid commands travel as menu tag plus kGridCommandOffset; a wparam of kGridCommandOffset + 4
    // gives tag 4, which the constructor wires to printing.
    const int32_t tag = static_cast<int32_t>(wparam - kGridCommandOffset);
    const auto it = fForm.fGridCommands.find(tag);
    // An empty handler counts as none, because calling an empty std::function throws. The tag is
    // kept so that LastUnhandledGridCommand can report it.
    if (it == fForm.fGridCommands.end() || !it->second) {
      fForm.fLastUnhandledGridCommand = tag;
      return;
    }
    it->second(*grid);
  }

private:
  // The form owns the router through fRouter, so this reference stays valid for the router's whole
  // life.
  TMainToolsForm& fForm;
};

TMainToolsForm::TMainToolsForm(TDataModuleCorvane& dataModule, QWidget* parent)
    : QMainWindow(parent), fDataModule(dataModule), fRouter(std::make_unique<TGridCommandRouter>(*this)) {
  setObjectName(QStringLiteral("MainToolsForm"));
  // The hook captures nothing, so it does not depend on this window and may stay set after the
  // window is gone.
  SetYieldHook([] { QCoreApplication::processEvents(); });
  // The panels are made before the progress reporter gets the window below: the status methods
  // check the panel number but not the pointer, so each slot must be filled by then.
  for (int32_t i = 0; i < kStatusPanelCount; ++i) {
    fPanels[i] = new QLabel(this);
    fPanels[i]->setObjectName(QStringLiteral("panel%1").arg(i));
    statusBar()->addWidget(fPanels[i]);
  }
  ProgressClass().SetProgressStatusBar(this);
  if (QMenuBar* menu = fDataModule.MainMenuDModule()) setMenuBar(menu);
  fDataModule.SetMenuClickTarget(this);
  SetWindowCaption(this, "", false);
  WireGridCommand(kTagSave, [this](TCV_Grid& grid) { SaveData(&grid); });
  // The init-capture copies the format into each handler; a structured binding cannot be captured
  // by its plain name in C++17, and the loop variable ends with each round.
  for (const auto& [tag, format] : kSaveAsCommands)
    WireGridCommand(tag, [this, format = format](TCV_Grid& grid) { SaveGridAs(grid, format); });
  WireGridCommand(kTagLayout, [this](TCV_Grid& grid) { ShowColumnLayout(grid); });
  WireGridCommand(kTagPrint, [this](TCV_Grid& grid) { PrintGrid(grid, false); });
  WireGridCommand(kTagPrintPreview, [this](TCV_Grid& grid) { PrintGrid(grid, true); });
  WireGridCommand(kTagSearch, [this](TCV_Grid& grid) { ShowSearchAndReplace(grid, false); });
  WireGridCommand(kTagSearchReplace, [this](TCV_Grid& grid) { ShowSearchAndReplace(grid, true); });
  SetupMoreWindowCommands();
  // Column totals of the current grid: asked for, computed or removed.
  WireGridCommand(kTagColumnTotals, [](TCV_Grid& grid) { AskAndComputeColumnTotals(&grid, grid.List()); });
}

// One dialog serves both searching and replacing and is set up again for the given grid on each
// call. Without a document or a list nothing is shown.
void TMainToolsForm::ShowSearchAndReplace(TCV_Grid& grid, bool replacing) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!fData || !list) return;
  // A running search keeps its set-up; calling Setup now would swap the grid and the callback
  // under it.
  if (fSearchDlg && fSearchDlg->BusyInSearch()) return;
  if (!fSearchDlg) fSearchDlg = std::make_unique<TSearchReplaceDlg>(this);
  TCV_Grid* shown = &grid;
  fSearchDlg->Setup(
      replacing,
      [this, shown](TGridView*, int32_t column, int32_t row, const std::u16string& replacement) {
        // The dialog is not modal, so the list is asked for again at each replacement instead of
        // using the one the grid had when the dialog opened.
        TCVBaseLemmaMatchCapableList* edited = shown->List();
        // The dialog gives a row of the grid, while entries are addressed by list row, so the row
        // is converted before the entry is fetched and written.
        const int32_t listRow = shown->RowToCVBaseListRow(row);
        TCVBaseListObject* entry = edited ? edited->Get(listRow) : nullptr;
        if (!entry || !edited->CanEdit(column)) return;
        entry->SetAWordAsString(listRow, column, replacement);
        edited->SetModified(kModifiedEdited);
        shown->RefreshGrid();
        shown->ListEdited();
      },
      {}, {}, {}, &grid.AsGridView());
  fSearchDlg->show();
}

// The page set-up is made first because the printing object is built on a reference to it. The
// fields are declared in the same order, so the printing object is also destroyed first.
TGridPrinting& TMainToolsForm::Printing() {
  if (!fPrinting) {
    fPageSetup = std::make_unique<TPageSetup>();
    fPrinting = std::make_unique<TGridPrinting>(*fPageSetup, this);
  }
  return *fPrinting;
}

void TMainToolsForm::PrintGrid(TCV_Grid& grid, bool preview) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!fData || !list) return;
  TGridPrinting& printing = Printing();
  // Indexing the map creates an empty slot on a grid's first print. The reference stays valid
  // because later insertions into a std::map do not move its elements.
  std::unique_ptr<TListPrintableGrid>& printable = fPrintables[&grid];
  // When the grid shows another list than at its last print, the cached adapter is replaced.
  // ForgetGrid comes before reset so that the printing object drops the adapter while it still
  // exists.
  if (printable && &printable->List() != list) {
    printing.ForgetGrid(*printable);
    printable.reset();
  }
  if (!printable) {
    printable = std::make_unique<TListPrintableGrid>(*list);
    // Plot cells print in the grid's own colours and ruler.
    printable->SetPlotCellStyleSource([&grid] { return grid.PlotCellStyle(); });
  }
  if (preview) printing.GridPrintPreview(*printable);
  else printing.GridPrint(*printable);
}

void TMainToolsForm::ShowColumnLayout(TCV_Grid& grid) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!fData || !list) return;
  TFormColumns dialog(this);
  // New computed or set columns go into the list, with a later note in the document.
  TCorvaneholder* data = fData.get();
  const TLaterNote note = [data](std::u16string_view message, std::u16string_view procedure) {
    data->AddOneLaterNote(message, procedure);
  };
  // The callbacks hold the list and the grid directly, which suits a dialog that lives only for
  // this call. The first stores the headings as customised for the list type, the second applies
  // them.
  dialog.AssignDetails(
      &grid.AsGridView(), ColumnCreateOrDeleteHandler(grid, note),
      [list](TGridView*) {
        return SaveAsCustomised(list->GridHeadings(), CustomisedHeadingsFilename(list->ListType())).Ok();
      },
      [list, &grid](TGridView*, const TGridHeaderList& headings) {
        // The list gets the headings first, then the grid sets up its header columns, redraws and
        // announces the change; the later steps work from what the list holds by then.
        list->SetGridHeadings(headings);
        grid.SetupHeaderOriginalColumns();
        grid.RefreshGrid();
        grid.ColumnsChanged();
      },
      list->GridHeadings(), TFormColumns::kInches, list->ListType(), true);
  if (FormColourEvent) FormColourEvent(&dialog, 1);
  // A replacement runner must be finished with the dialog when it returns, since the dialog is a
  // local object and is destroyed at the end of this method.
  if (fColumnsDialogRunner)
    fColumnsDialogRunner(dialog);
  else
    dialog.exec();
}

bool TMainToolsForm::SaveGridAs(TCV_Grid& grid, int32_t format) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!fData || !list) return false;
  // The dialog comes back by reference and is not made here, so SetupSaveAs gives it the folder,
  // list type, row and column counts and selection anew for each export.
  TSaveAsTxtDlgFeb2012& dialog = SaveAsTxtDlgFeb2012(this);
  const TListGridSource source(*list);
  dialog.SetupSaveAs(0, GetUserReadWriteFolder(), source.ExtraHeaders(), list->ListType(), grid.GridKind(),
                     source.RowCount(), source.ColumnCount(), source.Selection());
  // The command names the format; the user may still choose another.
  dialog.SetFormat(format);
  if (!dialog.ShowModal()) return false;
  // The export follows the dialog's settings rather than the format argument, so a format changed
  // by the user in the dialog wins.
  return ExportWithSettings(*fData, *list, dialog.ExportSettings, source);
}

TMainToolsForm::~TMainToolsForm() {
  // Set before anything else, so that a SettingsChanged arriving during the teardown returns at
  // once and CloseData leaves the caption alone.
  fDestroying = true;
  ToolClosing = true;
  if (global_keeping_log) AddToLogFile("********** closing " + Tool_Name(current_tool_var));
  // The reporter and the menu target are released only while they still point to this window, so
  // another window that has taken them over keeps them.
  if (ProgressClass().ProgressStatusBarPtr() == this) ProgressClass().SetProgressStatusBar(nullptr);
  if (fDataModule.MenuClickTarget() == this) fDataModule.SetMenuClickTarget(nullptr);
  // The menu belongs to the data module: it goes back before the window goes.
  if (QMenuBar* menu = fDataModule.MainMenuDModule(); menu && menuWidget() == menu) {
    menu->setParent(nullptr);
  }
  CloseData(false);
}

// ---- status bar

void TMainToolsForm::PutAStatusbarMessage(std::u16string_view text, int32_t panelKind) {
  // Valid panels are 0 to 10; a message for any other number is dropped silently.
  if (panelKind < 0 || panelKind >= kStatusPanelCount) return;
  fPanels[panelKind]->setText(QString::fromStdU16String(std::u16string(text)));
}

void TMainToolsForm::PutAStatusbarProgressPercent(int32_t value, int32_t panelKind) {
  if (panelKind < 0 || panelKind >= kStatusPanelCount) return;
  // Only %1 is replaced and the last per cent sign stays, so a value of 42 shows as "42%".
  fPanels[panelKind]->setText(QStringLiteral("%1%").arg(value));
}

void TMainToolsForm::SetPanelStyle(int32_t, TStatusPanelStyle) {}

QString TMainToolsForm::PanelText(int32_t panel) const {
  return panel >= 0 && panel < kStatusPanelCount ? fPanels[panel]->text() : QString();
}

void TMainToolsForm::StatusBarPanelClick(int32_t panel) {
  // StatusBarPanelClickLast has the first say; a click it takes goes no further, even without a
  // document.
  if (StatusBarPanelClickLast(panel)) return;
  if (!fData) return;
  // The message panel is emptied on any remaining click with a document. The question is then
  // asked for panel 8 alone, and the stop state changes only when it is confirmed.
  PutAStatusbarMessage(u"", kPanelMessage);
  if (panel == kPanelStop && Corvane_error_dlgs_2::EscapePressedWantToQuit(this)) SetPanicState(kStopAfterFile);
}

// ---- commands

bool TMainToolsForm::MenuCommand(int32_t command, QObject* sender) { return MenuItemClick(command, sender); }

// With no target the menu dispatch has no grid to pass a command to, so GridCommand is normally
// reached with a document open.
TGridCommandTarget* TMainToolsForm::CurrentGridCommandTarget() {
  return fData && ToolWindowList().CurrentGrid() ? fRouter.get() : nullptr;
}

// Wiring a tag again replaces its earlier handler, so a derived tool can override a command set up
// in this constructor.
void TMainToolsForm::WireGridCommand(int32_t tag, TGridCommandHandler handler) { fGridCommands[tag] = std::move(handler); }

bool TMainToolsForm::MenuItemClick(int32_t command, QObject*) {
  // A negative command counts as taken without doing anything, so it is not offered to the grid.
  if (command < 0) return true;
  return HandleSharedMenuCommand(command);
}

bool TMainToolsForm::HandleSharedMenuCommand(int32_t tag) {
  switch (tag) {
    case kTagPlainTextSaveAs:
      // When no source text was saved the search goes on; tag 2 is not in kShellCommands, so
      // HandleMoreSharedCommand gives the final answer.
      if (SaveSourceTextPage()) return true;
      break;
    case kTagOpen:
      OpenFileWithDialog();
      return true;
    case kTagDelete:
      // Taken while a dialog is active; with the main window active it reaches the grid.
      return QApplication::activeWindow() && QApplication::activeWindow() != this;
    case kTagClose:
      ToolClosing = true;
      CloseDataNow();
      return true;
    case kTagStatusBar:
    case kTagMainToolbar:
      statusBar()->setVisible(GetMenuItemChecked(kTagStatusBar));
      return true;
    case kTagPageSetup:
      return true;
    case kTagAbout:
      PostToShell(kCodeAbout);
      return true;
    case kControllerDoneCommand:
      ControllerDone = true;
      return true;
    default:
      break;
  }
  // Tags without a case above are looked up here, and the first match is posted to the controller.
  // Whatever is not in the table goes to HandleMoreSharedCommand.
  for (const TShellCommand& c : kShellCommands)
    if (c.tag == tag) {
      PostToShell(c.code);
      return true;
    }
  return HandleMoreSharedCommand(tag);
}

// ---- controller

TControllerCallbacks TMainToolsForm::ControllerCallbacks() {
  // The shared callbacks are the starting point and four of them are replaced by this window's
  // own. Three of these capture the window, so the result must not be used after the window is
  // destroyed.
  TControllerCallbacks callbacks = SharedControllerCallbacks();
  callbacks.settings_changed = [this] { SettingsChanged(kCodeSettingsChanged); };
  callbacks.open_handed_file = [this] {
    const std::string name = HandedFileName ? HandedFileName() : std::string();
    // CurrentFile takes the name even when it is empty or turns out unusable. The window is shown
    // only if the name is there, the tool accepts the file and the low byte of OpenDataFile
    // reports success.
    CurrentFile().FileName = name;
    if (!name.empty() && ValidateFileForTool(CurrentFile(), current_tool_var) && (OpenDataFile() & 0xFF)) show();
  };
  callbacks.style_changed = [] { ToolWindowList().TellAllGrids(4701); };
  callbacks.other = [this](const TControllerFrame& frame) { HandleOtherWindowMessage(frame); };
  return callbacks;
}

uint16_t TMainToolsForm::HandleNotice(const TControllerFrame& frame) {
  return DispatchControllerMessage(frame, ControllerCallbacks());
}

// ---- the document

int32_t TMainToolsForm::AskToSaveIfModified() {
  // Each set bit is one modified list kind. Nothing modified, or asking switched off, answers 1,
  // which lets the close go on without a question.
  const uint64_t kinds = GetModifiedListKinds();
  if (kinds == 0 || !AskWhetherToSaveModifiedData) return 1;
  std::string names;
  for (int32_t t = 0; t < 48; ++t)
    if (kinds & (uint64_t{1} << t)) names += (names.empty() ? "" : ", ") + list_type_as_string(t);
  const std::string main = fData ? fData->OpenedFilename : std::string();
  const int answer = Corvane_error_dlgs_1::DoYouWantToSave(this, main, names);
  // A save that fails or is cancelled at the file name turns the yes into 2, so the document stays
  // open instead of being closed with its changes unsaved.
  if (answer == kAnswerYes && !SaveData(ToolWindowList().CurrentGrid())) return 2;
  return answer;
}

bool TMainToolsForm::CanCloseData() {
  if (fData) {
    // CurrentFile is set back to the open document before the question. OpenDataFile, which has
    // already put the next file there, therefore keeps a copy around this call.
    CurrentFile().ListType = fData->MainFile.ListType();
    CurrentFile().FileName = fData->OpenedFilename;
  }
  const int32_t a = AskToSaveIfModified();
  // While the window or the program is closing, the answer alone decides; the grids and pages are
  // prepared only if the window goes on being used.
  if (a == 2 || fDestroying || terminating_app) return a != 2;
  PrepareGridsAndPages();
  return true;
}

void TMainToolsForm::SyncMenusWithSettings() {
  // The bar follows its menu check mark, but stays visible when the menu has no such item, as
  // there would be no way to switch it on.
  statusBar()->setVisible(GetMenuItemChecked(kTagStatusBar) || !fDataModule.MenuItemOfTag(kTagStatusBar));
  SyncNumberDisplayMenu();
}

uint16_t TMainToolsForm::OpenFileWithDialog() {
  bool valid = false;
  if (!ChooseFileToOpen(valid) || !valid) return 0;
  const uint16_t result = OpenDataFile();
  // After a successful read the document's own list type is preferred to the one found when the
  // file was chosen.
  if (result & 0xFF) SetupFileDialogsForKind(fData ? fData->MainFile.ListType() : CurrentFile().ListType);
  return result;
}

std::unique_ptr<TCorvaneholder> TMainToolsForm::CreateDataHolderForKind(int32_t kind) {
  // Both values are set here as well as in the base NewToolDataHolder, so they hold even when a
  // tool's override does not call the base.
  LastSourceTextFile.clear();
  CurrentFile().ListType = kind;
  return NewToolDataHolder(kind);
}

std::unique_ptr<TCorvaneholder> TMainToolsForm::NewToolDataHolder(int32_t kind) {
  LastSourceTextFile.clear();
  CurrentFile().ListType = kind;
  // With no holder OpenDataFile answers 0 before reading, so a tool must override this to open
  // documents.
  return nullptr;
}

uint64_t TMainToolsForm::GetModifiedListKinds() const {
  if (!fData) return 0;
  uint64_t kinds = fData->GetModifiedLists();
  // Edited notes are reported as kind 26 beside the document's own modified lists, so the save
  // question covers them too. Without a document they do not count.
  if (QPlainTextEdit* notes = GetNotesEdit(); notes && notes->document()->isModified()) kinds |= uint64_t{1} << 26;
  return kinds;
}

void TMainToolsForm::CloseDataNow() {
  // A window close that was refused leaves this flag set; it is cleared here so that CanCloseData
  // prepares the grids and pages again.
  terminating_app = false;
  if (CanCloseData()) CloseData(true);
}

bool TMainToolsForm::ChooseFileToOpen(bool& valid) {
  valid = false;
  const QString title = QStringLiteral("Open");
  const std::string start = GetLastMainToolFileName(current_tool_var);
  std::optional<std::string> chosen;
  if (fOpenChooser) {
    chosen = fOpenChooser(this, title, start);
  } else {
    const QString name = QFileDialog::getOpenFileName(this, title, QString::fromStdString(start));
    if (!name.isEmpty()) chosen = name.toStdString();
  }
  // A cancelled dialog leaves CurrentFile and the default folder untouched.
  if (!chosen || chosen->empty()) return false;
  SetDefaultFolder(current_tool_var, std::filesystem::path(*chosen).parent_path().string());
  CurrentFile().FileName = *chosen;
  // The list type is looked at after validation has run and refused the file: plain text is still
  // accepted. Another refused file answers true with valid false, and its name goes into the
  // caption.
  valid = ValidateFileForTool(CurrentFile(), current_tool_var) || CurrentFile().ListType == kListPlainText;
  if (valid)
    SetupFileDialogsForKind(CurrentFile().ListType);
  else
    SetWindowCaption(this, *chosen, false);
  return true;
}

bool TMainToolsForm::ReadDataFile(TCorvaneholder& holder) {
  return holder.ReadWholeFromFile(CurrentFile().FileName, current_tool_var).read_ok;
}

uint16_t TMainToolsForm::OpenDataFile() {
  const std::string name = CurrentFile().FileName;
  if (global_keeping_log) AddToLogFile("trying to open " + name);
  if (name.empty() || !DriveAndFileExist(name)) {
    Corvane_error_dlgs_1::FailedToFind(this, name);
    return 0;
  }
  // Unsaved changes of the open document are offered for saving before another file is read.
  if (fData) {
    // CanCloseData overwrites CurrentFile with the open document's name and type, so the file to
    // be opened is saved and put back afterwards, also when the user cancels.
    const TCVCurrentFileRec opening = CurrentFile();
    const bool mayClose = CanCloseData();
    CurrentFile() = opening;
    if (!mayClose) return 0;
  }
  std::unique_ptr<TCorvaneholder> holder = NewToolDataHolder(CurrentFile().ListType);
  if (!holder) return 0;
  // The flag covers both the read and the exchange of documents; success and failure both run on
  // to the line that clears it.
  Global_Busy_Dont_Show_Data = true;
  const bool ok = ReadDataFile(*holder);
  if (ok) {
    AdoptData(std::move(holder));
    DataOpened(1);
  } else {
    // The open document, if any, stays as it was.
    AfterOpen(this, holder.get(), nullptr, false);
    if (fData) SetWindowCaption(this, fData->OpenedFilename, false);
  }
  Global_Busy_Dont_Show_Data = false;
  ProgressClass().Hide();
  return ok ? 1 : 0;
}

void TMainToolsForm::AdoptData(std::unique_ptr<TCorvaneholder> holder) {
  // The old document goes first, so PrepareGridsAndPages runs with fData empty and cannot touch
  // either document's lists.
  CloseData(false);
  PrepareGridsAndPages();
  fData = std::move(holder);
}

bool TMainToolsForm::SaveData(TCV_Grid* grid) {
  if (!fData) return false;
  std::string name = fData->OpenedFilename;
  // Cancelling the file name ends here without DataSaved, whereas a write that was tried and
  // failed still reports through it.
  if (name.empty() && !ExecuteSaveAsDialog(this, current_tool_var, fData->SuggestedFilename, name)) return false;
  const bool ok = SaveDataToFile(grid, name);
  DataSaved(name, ok);
  return ok;
}

bool TMainToolsForm::SaveDataToFile(TCV_Grid*, const std::string& fname) {
  if (!fData || fname.empty()) return false;
  return SaveMainDataFile(this, GetNotesEdit(), fname, *fData);
}

void TMainToolsForm::CloseData(bool resetCaption) {
  // Without a document nothing changes, not even the caption or CurrentFile, so repeated calls do
  // no harm.
  if (!fData) return;
  LastSourceTextFile.clear();
  if (global_keeping_log) AddToLogFile("Closing data");
  // The grids forget the lists before the lists go.
  TOneToolWindowList& pages = ToolWindowList();
  for (int32_t n = pages.Count() - 1; n >= 0; --n) pages.ClearBaseList(n);
  fData.reset();
  if (resetCaption && !fDestroying) {
    CurrentFile().FileName.clear();
    SetWindowCaption(this, "");
  }
}

void TMainToolsForm::InstallStartupIdleHandler() {
  // The zero timer fires once control is back in the event loop, after the constructors of derived
  // tools have run. With this window as context, Qt drops the call if the window is destroyed
  // first.
  QTimer::singleShot(0, this, [this] { StartupWhenIdle(); });
}

void TMainToolsForm::StartupWhenIdle() {
  const std::vector<std::string>& params = ProgramParameters();
  if (!params.empty() && !params.front().empty()) {
    // A first parameter only fills CurrentFile here and also rules out reopening the last file,
    // which the other branch does open itself.
    ParseCommandLine(fParms);
    if (global_keeping_log) AddToLogFile("Loading " + fParms.formatted_params);
    InterpretFileParameter(fParms.formatted_params, CurrentFile());
  } else if (ReopenLastFileAtStart) {
    const std::string last = GetLastMainToolFileName(current_tool_var);
    if (!last.empty() && DriveAndFileExist(last)) {
      CurrentFile().FileName = last;
      if (ValidateFileForTool(CurrentFile(), current_tool_var)) OpenDataFile();
    }
  }
  // The code -1 refreshes the menu marks and tag translations but skips the document's settings,
  // which are updated only for kCodeSettingsChanged.
  SettingsChanged(-1);
  QTimer::singleShot(0, this, [this] { IdleAfterStartup(); });
}

void TMainToolsForm::IdleAfterStartup() {
  TOneToolWindowList& pages = ToolWindowList();
  if (pages.HasLastAction(kActionBatchOpened)) SetupFileDialogsForKind(CurrentFile().ListType);
  if (fData && !fData->HasAllDataFields) Corvane_error_dlgs_2::NotApplicableExplanation(this);
  pages.ClearLastActions();
}

bool TMainToolsForm::HasDataAndGrid() const { return fData && ToolWindowList().CurrentGrid(); }

bool TMainToolsForm::IsToolDataGrid(const QObject* control) const {
  // The cast gives null for a null pointer as well as for a control that is no grid, so either one
  // answers false.
  const auto* grid = qobject_cast<const TCV_Grid*>(control);
  return grid && fData && grid->List();
}

void TMainToolsForm::SetupFileDialogsForKind(int32_t listType) {
  // The type is written to both the document and CurrentFile so that the two agree.
  if (fData) fData->MainFile.SetListType(listType);
  CurrentFile().ListType = listType;
}

void TMainToolsForm::SetPager(QTabWidget* pager) {
  MyOfficePager = pager;
  if (pager) connect(pager, &QTabWidget::currentChanged, this, [this] { PagerChanged(); });
}

void TMainToolsForm::PagerChanged() {
  if (fData)
    if (TCV_Grid* grid = ToolWindowList().CurrentGrid()) PageShown(grid);
  if (fData) SetPageAppropriateCaption();
  ToolWindowList().AddLastAction(kActionPageChanged);
  RefreshAfterDataChange();
}

void TMainToolsForm::PageChanged() {
  TOneToolWindowList& pages = ToolWindowList();
  for (int32_t i = 0; i < kStatusPanelCount; ++i) fPanels[i]->clear();
  pages.SetHasData(fData != nullptr);
  if (!fData || !MyOfficePager) {
    pages.FitMenuToListType(fDataModule, this, nullptr);
    pages.ClearLastActions();
    return;
  }
  // The lists are attached before the current grid is chosen and refreshed, so the refresh shows
  // the open document's data.
  AttachListsToGrids();
  // The pager counts tabs from 0 and the page list from 1, so the first tab, index 0, is passed as
  // 1.
  pages.SetCurrentGridToTab(MyOfficePager->currentIndex() + 1);
  TCV_Grid* grid = pages.CurrentGrid();
  // Notes with unsaved typing are left alone, since setPlainText would replace the text and clear
  // both its undo history and its modified mark.
  if (QPlainTextEdit* notes = GetNotesEdit(); notes && !notes->document()->isModified())
    notes->setPlainText(QString::fromStdU16String(fData->fNotes.Text()));
  if (grid) {
    grid->RefreshGrid();
    pages.FitMenuToListType(fDataModule, this, grid);
  }
  fDataModule.RedoMenuItemsCheckStates(0);
  pages.ClearLastActions();
}

void TMainToolsForm::SettingsChanged(int32_t code) {
  if (fDestroying) return;
  fDataModule.RedoMenuItemsCheckStates(0);
  ApplyTagTranslations();
  if (fData && code == kCodeSettingsChanged) {
    TCV_Grid* grid = ToolWindowList().CurrentGrid();
    // With a current grid, its list and list type go along with the code; without one the document
    // gets the code alone.
    if (grid)
      fData->UpdateSettingsFromTextbuf(code, grid->List(), grid->ListType());
    else
      fData->UpdateSettingsFromTextbuf(code);
    if (grid) grid->RefreshGrid();
  }
}

void TMainToolsForm::DataOpened(uint16_t result) {
  AfterOpen(this, fData.get(), GetNotesEdit(), (result & 0xFF) != 0);
  FillRecentFilesMenu();
}

void TMainToolsForm::DataSaved(const std::string& file_name, bool result) {
  AfterSave(this, fData.get(), file_name, result);
  FillRecentFilesMenu();
}

void TMainToolsForm::closeEvent(QCloseEvent* event) {
  // Set before the question so that CanCloseData skips preparing the pages of a closing window.
  // The document itself is not released here but in the destructor.
  terminating_app = true;
  if (CanCloseData())
    event->accept();
  else
    event->ignore();
}

}  // namespace corvane
