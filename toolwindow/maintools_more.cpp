// The main window's display commands, recent files, dropped files, the wait for the controller
// and the tag handling of its documents.
#include "toolwindow/maintoolsf.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <span>

#include "foundation/corvaneholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/linevue_text_tag_handler.h"
#include "foundation/tag_lists.h"
#include "foundation/text_tag_handler.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/setcolumnactivecolchooseru.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"

namespace corvane {

// Handles the main window's display commands, recent and dropped files, the wait for the
// controller, messages from other windows and the tag handler that documents use.
// SetupMoreWindowCommands has to run first, because it creates the fMore parts that the tag and
// column chooser methods reach through. Recent and dropped files take the same path: the name goes
// into CurrentFile, ValidateFileForTool checks it and OpenDataFile opens it. Display commands
// change a setting, the list or the grid before they refresh the current grid.
struct TMainToolsForm::TMoreParts {
  std::unique_ptr<TTextTagHandler> TagHandler;
  std::unique_ptr<TTagsToTranslateList> TagsToTranslate;
  std::unique_ptr<TFormSetColActiveColChooser> SetColChooser;
};

// The deleter is defined here because the struct is complete only in this place; the header can
// then hold the pointer without knowing its members.
void TMainToolsForm::TMorePartsDeleter::operator()(TMoreParts* parts) const { delete parts; }

namespace {

// The number display commands and the display mode each sets.
struct TNumberDisplay {
  int32_t tag;
  int32_t mode;
};
// No command has mode 1, so a stored mode of 1 leaves all four menu items unchecked in
// SyncNumberDisplayMenu.
constexpr TNumberDisplay kNumberDisplays[] = {{105, 2}, {106, 3}, {107, 4}, {108, 0}};
constexpr int32_t kTagActiveColumn = 207;
constexpr int32_t kTagClearMarks = 208;
constexpr int32_t kTagClearMatches = 209;
constexpr int32_t kTagLastFile = 161;
// Window messages of the suite besides the notices, and the caption codes sent on.
constexpr uint32_t kMessageHelp = 1168;
constexpr uint32_t kMessageToolActivated = 1253;
constexpr uint32_t kMessageCaptionState = 1977;
// Posted in answer to a caption state message: this code when its wparam is 0, the next one for
// any other value.
constexpr uint16_t kCodeCaptionTool = 4600;
constexpr uint16_t kCodeCaptionFile = 4601;
constexpr int32_t kTagRuler = 46;
constexpr int32_t kTagHelp = 144;
// A tag display without a menu item of its own: only its mark is kept.
constexpr int32_t kTagNoTagDisplay = 222;

// The recent files of a tool in the settings: per name an Int32 byte count and the UTF-8 bytes.
std::string RecentFilesKey(int32_t tool) { return "recent-files-" + std::to_string(tool); }

// Reads back what WriteRecentFiles stored, in the same order. A missing setting gives an empty
// list, and no more than kMaxRecentFiles names are read even if more are stored.
std::vector<std::string> ReadRecentFiles(int32_t tool) {
  std::vector<std::string> names;
  const std::optional<TSettingsBytes> v = SharedSettingsStore().Get(RecentFilesKey(tool));
  if (!v) return names;
  size_t at = 0;
  // A count needs four bytes, so one to three stray bytes at the end are ignored.
  while (at + 4 <= v->size() && names.size() < TMainToolsForm::kMaxRecentFiles) {
    // The count is stored low byte first, whatever the machine's own order: bytes 5, 1, 0, 0 give
    // 261. Widening each byte before the shift keeps the highest one out of a signed int.
    const uint32_t n = uint32_t{(*v)[at]} | uint32_t{(*v)[at + 1]} << 8 | uint32_t{(*v)[at + 2]} << 16 |
                       uint32_t{(*v)[at + 3]} << 24;
    // The loop condition keeps this position within the size, so the subtraction in the check
    // below cannot wrap round.
    at += 4;
    // A count past the end is a damaged value: nothing of it is trusted.
    if (n > v->size() - at) return {};
    names.emplace_back(v->begin() + static_cast<std::ptrdiff_t>(at), v->begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  return names;
}

void WriteRecentFiles(int32_t tool, const std::vector<std::string>& names) {
  TSettingsBytes bytes;
  for (const std::string& name : names) {
    const auto n = static_cast<uint32_t>(name.size());
    // Low byte first, as ReadRecentFiles expects: a name of 300 bytes starts with 44, 1, 0, 0. The
    // count is in bytes, not characters.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(n >> shift));
    bytes.insert(bytes.end(), name.begin(), name.end());
  }
  (void)SharedSettingsStore().Set(RecentFilesKey(tool), std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// The settings' slot of the file used before a tool's last main file.
int32_t LastUsedFileSlot(int32_t tool) { return tool == kToolWordList ? 23 : 2; }

// The files used before the last main file: the settings' last-used file first, then the history.
std::vector<std::string> FilesUsedBefore(int32_t tool, const std::vector<std::string>& history) {
  std::vector<std::string> files;
  if (std::string used = GetLastUsedFile(LastUsedFileSlot(tool)); !used.empty()) files.push_back(std::move(used));
  files.insert(files.end(), history.begin(), history.end());
  return files;
}

// The tool a file belongs to: a batch zip's list type's, a results file's header's; -1 for others.
int32_t ToolOfFile(const std::string& name) {
  // A zip is judged by the list type of its batch, since the header check below is meant for plain
  // results files. A zip without a list type belongs to no tool.
  if (IsAZipFile(name)) {
    const int32_t listType = BatchZipListType(name);
    return listType == kListNone ? -1 : ToolOfListType(listType);
  }
  return WhichToolsCorvane32BitFile(name);
}

}  // namespace

void TMainToolsForm::SetupMoreWindowCommands() {
  // Must come before SetupTagHandling below, which stores the handler and the translations in
  // these parts.
  fMore.reset(new TMoreParts);
  setAcceptDrops(true);
  fPopupMenuLastFile = new QMenu(this);
  fPopupMenuLastFile->setObjectName(QStringLiteral("PopupMenuLastFile"));
  connect(fPopupMenuLastFile, &QMenu::aboutToShow, this, [this] { FillRecentFilesMenu(); });
  // Without a document the window's own popup is the recent-file popup.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!fData) fPopupMenuLastFile->popup(mapToGlobal(at));
  });
  PlaceMainForm();
  // Creates the first tag handler, as no document is open yet, and also sets the window caption
  // and the file dialogs.
  SetupTagHandling(current_tool_var, 1);
  FillRecentFilesMenu();
  SyncNumberDisplayMenu();
}

// ---- display commands

bool TMainToolsForm::HandleDisplayMenuCommand(int32_t tag) {
  // The command needs a grid, its list and an open document. The answer is false even for a
  // command that was carried out, so a caller cannot read it as "handled".
  TCV_Grid* grid = ToolWindowList().CurrentGrid();
  TCVBaseLemmaMatchCapableList* list = grid ? grid->List() : nullptr;
  if (!fData || !list) return false;
  for (const TNumberDisplay& d : kNumberDisplays) {
    if (d.tag != tag) continue;
    // Marks the chosen command and unmarks the other three. The menu actions are then set from the
    // saved mode by SyncNumberDisplayMenu, so the setting must be stored before that call.
    for (const TNumberDisplay& other : kNumberDisplays) SetMenuItemChecked(other.tag, other.tag == tag);
    SetDisplayWordsPerMillion(d.mode);
    SyncNumberDisplayMenu();
    grid->RefreshGrid();
    return false;
  }
  switch (tag) {
    case kTagActiveColumn: {
      // The chooser answers a column number, but the grid wants its position among the shown set
      // columns. With columns 4, 7 and 9, choosing 7 gives index 1. A negative answer or a column
      // that is not shown leaves the active one alone.
      const std::vector<int32_t> shown = grid->ActiveSetColumns();
      const int32_t chosen = SetColumnChooser().SetTheAlternatives(*list, grid->ActiveSetColumn());
      const auto it = std::find(shown.begin(), shown.end(), chosen);
      if (chosen >= 0 && it != shown.end()) grid->SetActiveSetColumnIndex(static_cast<int32_t>(it - shown.begin()));
      grid->RefreshGrid();
      break;
    }
    case kTagClearMarks:
      grid->Model().UnmarkAll();
      grid->RefreshGrid();
      break;
    case kTagClearMatches:
      list->UnmatchAll();
      grid->RefreshGrid();
      break;
    default:
      break;
  }
  return false;
}

bool TMainToolsForm::HandleMoreSharedCommand(int32_t tag) {
  switch (tag) {
    case kTagRuler: {
      if (TCV_Grid* grid = ToolWindowList().CurrentGrid(); fData && grid) {
        // The grid follows the menu's stored mark as it stands instead of switching its own state,
        // so the two cannot drift apart.
        grid->setShowGrid(GetMenuItemChecked(kTagRuler));
        grid->RefreshGrid();
      }
      return true;
    }
    case kTagHelp:
      fDataModule.HandleAHelpFileChoice(ToolHelpContext(current_tool_var));
      return true;
    case kTagNoTagDisplay:
      SetMenuItemChecked(tag, true);
      return true;
    default:
      break;
  }
  // The position of a tag in the array is the display value that is stored: the third tag stores
  // 2. Without a document the command still counts as handled, but changes neither marks nor
  // settings.
  for (size_t how = 0; how < TCorvaneholder::kTagTreatmentMenuTags.size(); ++how) {
    if (TCorvaneholder::kTagTreatmentMenuTags[how] != tag) continue;
    if (fData) {
      for (int32_t other : TCorvaneholder::kTagTreatmentMenuTags) SetMenuItemChecked(other, other == tag);
      fData->SetTextSettingsTagDisplay(static_cast<uint8_t>(how));
      if (TCV_Grid* grid = ToolWindowList().CurrentGrid()) grid->RefreshGrid();
    }
    return true;
  }
  return false;
}

// Asks only when the answer could matter: a document is open, the list carries tags, tags are
// wanted and they are not yet shown as a prefix. Refusing leaves the setting and the marks
// untouched.
void TMainToolsForm::AskTagsAsPrefix(const TCVBaseDataClass& list) {
  // The value doubles as an index into the tag treatment commands, so it must stay in step with
  // their order.
  constexpr uint8_t kTagsAsPrefix = 1;
  if (!fData || !list.StoredListInfo().fCarriesTags || GetTagsWanted() < 1 ||
      fData->TextSettings().Get(TTextsett_rec32::TagDisplay) == kTagsAsPrefix)
    return;
  if (!Corvane_error_dlgs_2::TreatTagsAsPrefixInQ(this, list_type_as_string(list.ListType()))) return;
  fData->SetTextSettingsTagDisplay(kTagsAsPrefix);
  for (int32_t tag : TCorvaneholder::kTagTreatmentMenuTags)
    SetMenuItemChecked(tag, tag == TCorvaneholder::kTagTreatmentMenuTags[kTagsAsPrefix]);
}

void TMainToolsForm::SyncNumberDisplayMenu() {
  const int32_t mode = GetDisplayWordsPerMillion();
  for (const TNumberDisplay& d : kNumberDisplays)
    if (QAction* item = fDataModule.MenuItemOfTag(d.tag)) item->setChecked(d.mode == mode);
}

TFormSetColActiveColChooser& TMainToolsForm::SetColumnChooser() {
  // The chooser is made on the first request and then kept, so later calls get the same form.
  if (!fMore->SetColChooser) fMore->SetColChooser = std::make_unique<TFormSetColActiveColChooser>(this);
  return *fMore->SetColChooser;
}

// ---- recent files

QString TMainToolsForm::LastFileMenuCaption(const std::string& file_name) {
  QString caption = QString::fromStdString(file_name);
  // A backslash followed by a small n would read as a line break in a caption, so the n is made a
  // capital; the ampersand is doubled so that it is not taken for a shortcut mark. The name a\new
  // & old becomes a\New && old.
  caption.replace(QStringLiteral("\\n"), QStringLiteral("\\N"));
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return caption;
}

void TMainToolsForm::FillRecentFilesMenu() {
  const int32_t tool = current_tool_var;
  std::vector<std::string> history = ReadRecentFiles(tool);
  const std::string last = GetLastMainToolFileName(tool);
  // The history is written only when the last main file is not already at its front, so merely
  // opening the menu again does not rewrite the settings.
  if (!last.empty() && (history.empty() || history.front() != last)) {
    // Removing the name before putting it in front moves it instead of doubling it: b, a with a as
    // the last file becomes a, b.
    history.erase(std::remove(history.begin(), history.end(), last), history.end());
    history.insert(history.begin(), last);
    if (history.size() > kMaxRecentFiles) history.resize(kMaxRecentFiles);
    WriteRecentFiles(tool, history);
    if (history.size() > 1) SetLastUsedFile(LastUsedFileSlot(tool), history[1]);
  }
  // The first item is always the last main file; other tools than 0 and 2 show only that one.
  std::vector<std::string> shown;
  if (!last.empty()) shown.push_back(last);
  if (tool == kToolWordList || tool == kToolKeyWords)
    for (const std::string& name : FilesUsedBefore(tool, history))
      if (name != last && shown.size() < kMaxRecentFiles) shown.push_back(name);
  fPopupMenuLastFile->clear();
  for (size_t i = 0; i < shown.size(); ++i) {
    // Missing files are left out, but the number in the object name still follows the position in
    // shown: if the second file is gone, the items are numbered 1 and 3.
    if (!DriveAndFileExist(shown[i])) continue;
    QAction* item = fPopupMenuLastFile->addAction(LastFileMenuCaption(shown[i]));
    item->setObjectName(QStringLiteral("LastFileMenuItem%1").arg(i + 1));
    // The name itself: the caption shows it changed.
    item->setData(QString::fromStdString(shown[i]));
    item->setProperty(kWindowTagProperty, kTagLastFile);
    // The captured item is also the sender, so the connection ends with it when the menu is
    // cleared and the pointer is not used afterwards.
    connect(item, &QAction::triggered, this, [this, item] { Lastfile1Click(item); });
  }
}

void TMainToolsForm::Lastfile1Click(QAction* item) {
  if (!item) return;
  const std::string name = item->data().toString().toStdString();
  // The file is looked for again, because it may have gone since the menu was filled.
  if (name.empty() || !DriveAndFileExist(name)) return;
  CurrentFile().FileName = name;
  if (ValidateFileForTool(CurrentFile(), current_tool_var)) OpenDataFile();
}

// ---- dropped files

bool TMainToolsForm::OpenDroppedFiles(const std::vector<std::string>& names) {
  // Only the first name is considered; further dropped files are ignored.
  if (names.empty()) return false;
  const std::string& name = names.front();
  std::error_code ec;
  // The length is checked before the file system is asked. The error code form makes a failed
  // lookup answer false instead of throwing, and folders are refused.
  if (name.empty() || name.size() > kMaxDroppedNameBytes || !std::filesystem::is_regular_file(name, ec)) return false;
  // Files of other tools (and files that are no results file) are ignored without a word.
  if (ToolOfFile(name) != current_tool_var) return false;
  // The record is copied before the new name goes in, because validation works on the shared
  // record itself.
  const TCVCurrentFileRec before = CurrentFile();
  CurrentFile().FileName = name;
  if (!ValidateFileForTool(CurrentFile(), current_tool_var)) {
    // The open document, if any, stays the current file.
    if (fData) CurrentFile() = before;
    return false;
  }
  // Only the low byte of the answer decides: 0x100 would count as not opened.
  return (OpenDataFile() & 0xFF) != 0;
}

void TMainToolsForm::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag with URLs is accepted here; whether the file suits the tool is decided after the
  // drop.
  if (event->mimeData() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainToolsForm::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return;
  const QUrl first = data->urls().front();
  event->acceptProposedAction();
  if (!first.isLocalFile()) return;
  // The drop has ended before the file is opened, so its questions do not hold the drag.
  const std::vector<std::string> names{first.toLocalFile().toStdString()};
  // The names are captured by value because the event is gone by then. With the window as context,
  // the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this, names] { OpenDroppedFiles(names); });
}

// ---- the controller

bool TMainToolsForm::WaitForController(int32_t limitMs) {
  // The progress display is hidden even when no wait follows. A limit of 0 or less only checks for
  // the controller once.
  ProgressClass().Hide();
  if (GetActiveMainToolWindow(kControllerTool) != 0) return true;
  if (limitMs <= 0) return false;
  // The loop keeps events running while the window waits. It is also the context of the timer
  // calls below, so a late timeout cannot reach it after this method has returned.
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&loop] {
    if (GetActiveMainToolWindow(kControllerTool) != 0) loop.quit();
  });
  // Looks every 50 ms, so a limit of 1000 allows about 20 looks.
  poll.start(50);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  // A notice that arrives meanwhile (701, a stop) is handled by the loop.
  loop.exec();
  // The loop may have ended by the limit as well as by success, so the controller is asked for
  // again.
  return GetActiveMainToolWindow(kControllerTool) != 0;
}

void TMainToolsForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Shows that come from the window system, such as restoring a minimised window, need no new wait
  // or menu.
  if (event->spontaneous()) return;
  if (WaitForControllerOnShow && !fWaitedForController) {
    // Set before the wait, because events run during it and another show would otherwise start a
    // second wait inside the first.
    fWaitedForController = true;
    // The wait runs events: the window may be closed and deleted meanwhile.
    const QPointer<TMainToolsForm> self(this);
    WaitForController();
    if (!self) return;
  }
  FillRecentFilesMenu();
}

void TMainToolsForm::HandleOtherWindowMessage(const TControllerFrame& frame) {
  // The shared tool window messages go first; only what they leave over reaches the switch.
  if (HandleToolWindowMessage(frame)) return;
  // Only the low 16 bits carry the code: a wparam of 0x10005 gives 5.
  const auto code = static_cast<uint16_t>(frame.wparam & 0xFFFF);
  switch (frame.message) {
    case kMessageHelp:
      fDataModule.HandleAHelpFileChoice(fDataModule.GetTheBestHelpContext(static_cast<int32_t>(code)));
      break;
    case kMessageToolActivated:
      // Registers this window as the active one for its tool before the code is passed on, so the
      // shell can find it when the code arrives. A code of 0 has nothing to pass on.
      SetActiveMainToolWindow(current_tool_var, global_own_HWnd.load());
      if (code != 0) PostToShell(code);
      break;
    case kMessageCaptionState:
      PostToShell(frame.wparam == 0 ? kCodeCaptionTool : kCodeCaptionFile);
      break;
    default:
      break;
  }
}

// ---- placement

QRect TMainToolsForm::MainFormPlacement(int32_t tool, int32_t captionHeight, QSize screen, double scale) {
  // Places the window from the screen's origin without regard to other monitors or open tools.
  // With a caption of 30, tool 0 goes to 30, 90 and tool 2 to 90, 90.
  const int32_t h = captionHeight;
  const int32_t height = std::max(static_cast<int32_t>(460 * scale), screen.height() / 4 * 3);
  const int32_t width = std::max(static_cast<int32_t>(640 * scale), screen.width() / 4 * 3);
  return QRect(h * (std::max(tool, 0) + 1), 3 * h, width, height);
}

void TMainToolsForm::PlaceMainForm() { PlaceMainFormLast(); }

// ---- tags

TTextTagHandler* TMainToolsForm::TagHandler() const { return fMore ? fMore->TagHandler.get() : nullptr; }
// Null until SetupMoreWindowCommands has created the parts, so callers must check the answer.
TTagsToTranslateList* TMainToolsForm::TagsToTranslate() const { return fMore ? fMore->TagsToTranslate.get() : nullptr; }

void TMainToolsForm::SetupTagHandling(int32_t tool, int32_t kind) {
  const TTextsett_rec32 text = GetTextSettings();
  const auto lcid = static_cast<uint32_t>(text.Get(TTextsett_rec32::LCID));
  const uint16_t codepage = text.Get(TTextsett_rec32::CodePage);
  // Documents keep pointers to the handler: a new one only while none is open.
  if (!fData || !fMore->TagHandler) {
    // The translation list is replaced along with the handler, so both start from the same
    // language and code page.
    fMore->TagsToTranslate = std::make_unique<TTagsToTranslateList>(lcid, codepage);
    if (tool == kToolConcordancer)
      fMore->TagHandler = std::make_unique<TLinevueTextTagHandler>(lcid, codepage);
    else
      fMore->TagHandler = std::make_unique<TTextTagHandler>(lcid, codepage);
  }
  // From here on the steps run even when an open document keeps the old handler: list type, tool,
  // caption and file dialogs are reset.
  CurrentFile().ListType = kListNone;
  SetCurrentTool(tool);
  SetWindowCaption(this, "", false);
  SetupFileDialogsForKind(kind);
}

void TMainToolsForm::ApplyTagTranslations() {
  if (fMore->TagHandler && fMore->TagsToTranslate) fMore->TagHandler->ReloadChangedTagSettings(*fMore->TagsToTranslate);
}

void TMainToolsForm::SetTagHandlerLanguage(uint32_t lcid) {
  // An open document blocks the change because it points to the present handler. A handler that
  // already has this language is kept, which saves rebuilding it.
  if (fData || (fMore->TagHandler && fMore->TagHandler->LCID() == lcid)) return;
  // The code page is carried over from the old handler, since only the language is to change; the
  // settings supply it when there is none.
  const uint16_t codepage = fMore->TagHandler ? fMore->TagHandler->Codepage() : GetTextSettings().Get(TTextsett_rec32::CodePage);
  if (current_tool_var == kToolConcordancer)
    fMore->TagHandler = std::make_unique<TLinevueTextTagHandler>(lcid, codepage);
  else
    fMore->TagHandler = std::make_unique<TTextTagHandler>(lcid, codepage);
  // The new handler has not seen the translation list yet, so its settings are loaded into it
  // here.
  ApplyTagTranslations();
}

}  // namespace corvane
