// What every tool's main window shares: the controller's window and the own one in front, the
// window messages passed on to the controller, the has-data state and the source text saved.
#include "toolwindow/multi_tool_base.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

#include <filesystem>

#include "foundation/progress_class.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/utf16linesfile.h"

namespace corvane {

namespace {

// Moves the foreground between the controller's window and the tool's own, relays two window
// messages to the controller as commands, and switches a main window between its start panel and
// its pages. ShowControllerWindow and ReturnToOwnWindow form a pair around one shared flag that
// tells whether the hourglass is up. Both relays and the no-data branch of SetDataState reach the
// controller through PostToShell.
constexpr uint32_t kMessageToolActivated = 1253;
constexpr uint32_t kMessageCaptionState = 1977;
constexpr uint16_t kCodeCaptionTool = 4600;
constexpr uint16_t kCodeCaptionFile = 4601;
// The version text shown is cut to this many characters.
constexpr size_t kMaxVersionChars = 51;

TForegroundWindowHandler& ForegroundHandler() {
  static TForegroundWindowHandler handler;
  return handler;
}

// Whether ShowControllerWindow's hourglass is still shown.
bool& ControllerHourglass() {
  static bool shown = false;
  return shown;
}

}  // namespace

void SetForegroundWindowHandler(TForegroundWindowHandler handler) { ForegroundHandler() = std::move(handler); }

void ShowControllerWindow() {
  // Qt keeps override cursors on a stack, so a second push would need a second restore. The flag
  // lets repeated calls push only one.
  if (qApp && !ControllerHourglass()) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ControllerHourglass() = true;
  }
  const TWindowHandle shell = GetShellWnd();
  // Calling an empty std::function throws, so the handler is tested as well as the window handle.
  if (shell != 0 && ForegroundHandler()) ForegroundHandler()(shell);
}

void ReturnToOwnWindow(QWidget* own) {
  // Restores only what ShowControllerWindow pushed. Without that test, a call with no hourglass up
  // could pop a cursor set elsewhere.
  if (qApp && ControllerHourglass()) {
    QGuiApplication::restoreOverrideCursor();
    ControllerHourglass() = false;
  }
  if (own && own->isVisible()) {
    own->raise();
    own->activateWindow();
  }
  ProgressClass().Hide();
}

void HandleToolWindowActivation(const TControllerFrame& message, TWindowHandle own) {
  if (message.message != kMessageToolActivated) return;
  // The window is recorded even when the message carries code 0 and nothing is posted.
  SetActiveMainToolWindow(current_tool_var, own);
  if (const uint16_t code = message.Code(); code != 0) PostToShell(code);
}

void ForwardControllerCommand(const TControllerFrame& message) {
  if (message.message != kMessageCaptionState) return;
  PostToShell(message.wparam == 0 ? kCodeCaptionTool : kCodeCaptionFile);
}

void SetDataState(const TDataStateParts& parts, bool hasData) {
  if (global_keeping_log) AddToLogFile(hasData ? "Checking data -- we have data" : "Checking data -- no data");
  TOneToolWindowList& pages = ToolWindowList();
  pages.SetHasData(hasData);
  if (hasData) {
    ToolClosing = false;
    if (parts.pager) parts.pager->show();
    if (parts.startPanel) parts.startPanel->hide();
    return;
  }
  if (parts.pager) parts.pager->hide();
  if (parts.startPanel) parts.startPanel->show();
  if (parts.toolLabel) parts.toolLabel->setText(QString::fromStdString(Tool_Name(current_tool_var)));
  if (parts.versionLabel) {
    const std::u16string version = GetVersionInfo().substr(0, kMaxVersionChars);
    parts.versionLabel->setText(QString::fromStdString(FormatResource(R::CVVersion, U8(version))));
  }
  PostToShell(kCodeCaptionTool);
  // Lets the panel swap and the new labels be painted before the lists are cleared. Other event
  // handlers can run inside this call too.
  QCoreApplication::processEvents();
  for (int32_t n = pages.Count() - 1; n > 0; --n) pages.ClearBaseList(n);
}

bool SaveMemoAsSourceText(QWidget* parent, std::string& file_name, const std::vector<std::u16string>& lines) {
  // A file that already exists is written without a question. An empty name, or one whose file is
  // missing, goes through the chooser first.
  if (file_name.empty() || !DriveAndFileExist(file_name)) {
    TFileChooseRequest request;
    request.title = QStringLiteral("Save As");
    request.fileName = file_name;
    // The chooser starts in the folder of the missing file, so /data/notes.txt opens /data.
    request.initialFolder = file_name.empty() ? GetDefaultFolder(current_tool_var)
                                              : std::filesystem::path(file_name).parent_path().string();
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    request.defaultExt = "txt";
    request.pathMustExist = false;
    const std::optional<TFileChoice> choice = FileChooser().ChooseSaveFile(parent, request);
    if (!choice || choice->fileName.empty()) return false;
    // The caller's name changes only after a choice is made; cancelling leaves it alone, but a
    // failed save does not bring the old name back.
    file_name = choice->fileName;
  }
  return SaveLinesAsUTF16(file_name, lines).Ok();
}

}  // namespace corvane
