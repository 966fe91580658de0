// What every tool's main window shares: the current data file, the controller's notices, data
// files validated, saved and named, window captions and the menu commands all tools treat alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controller/controllercommands.h"

class QWidget;
class QPlainTextEdit;
class QLabel;

namespace corvane {

class TCorvaneholder;
class TCV_Grid;

// The current data file (CurrentFile): open, save, the command line and the recent files put its
// name here first; its list type is the current list type (kListNone when there is none).
struct TCVCurrentFileRec {
  std::string FileName;
  int32_t EntryCount = 0;  // entries of a batch zip
  int32_t ListType = 25;
  void Clear() { *this = TCVCurrentFileRec{}; }
};
TCVCurrentFileRec& CurrentFile();

// Set while the tool closes; cleared when data are shown.
extern bool ToolClosing;
// Set when the controller answers "done" (701).
extern bool ControllerDone;

// How the program ends on the controller's request (1350, 6122); QCoreApplication::quit unless
// replaced.
using TTerminateApplication = std::function<void()>;
void SetTerminateApplication(TTerminateApplication terminate);

// Decodes one message of the controller into its code and acts on the codes every tool treats
// alike: 233 logging from the settings, 234..241 loads or unloads a lemma, match, stop or fourth
// list, 701 ControllerDone, 1350 ends the program, 6120..6122 the stop state 1..3 (6122 also ends
// the program). Answers the code (0 for a message that is no notice).
uint16_t HandleControllerMessage(const TControllerFrame& message);
// The callbacks of those shared codes, for a window to add its own to.
TControllerCallbacks SharedControllerCallbacks();

// True when the file is a current results file of the tool whose list type belongs to the tool,
// or a batch zip of one of its list types holding at least one entry.
bool IsFileForToolByName(const std::string& name, int32_t tool);
// IsFileForTool; when refused, a message names the file and the reason (an older-format file, a
// file that is no results file, or another tool's) and the record is cleared. When accepted the
// record's list type is the file's.
bool ValidateFileForTool(TCVCurrentFileRec& file, int32_t tool);
// The command line's file: a text of more than 2 characters naming an existing file gives its
// trimmed name and the list type from its extension; anything else leaves the record clear.
void InterpretFileParameter(std::string_view text, TCVCurrentFileRec& file);

// The caption: the tool's name for an empty text (4600 to the controller), else the text (4601).
void SetWindowCaption(QWidget* form, std::string_view text, bool tellController = true);

// Saves the whole document under file_name with the form's client size; the grid's list and the
// notes edit give what they hold; on success the edit's modified flag is cleared and the caption
// follows the name.
bool SaveMainDataFile(QWidget* form, QPlainTextEdit* notes, const std::string& file_name, TCorvaneholder& holder);
// After a save under file_name: the last main file and the controller told on success; on
// failure a message naming the file, the holder's main file name cleared and the caption reset.
void AfterSave(QWidget* form, TCorvaneholder* holder, const std::string& file_name, bool success);
// After an open: the notes edit shows the holder's notes and the last main file is remembered on
// success; on failure a message (a notice of the stop while the stop state is 2 or more).
void AfterOpen(QWidget* form, TCorvaneholder* holder, QPlainTextEdit* notes, bool success);

// Asks for the name to save the main file under (the framework's save chooser); false when
// cancelled or an existing file may not be overwritten.
bool ExecuteSaveAsDialog(QWidget* parent, int32_t tool, const std::string& suggested, std::string& file_name);

// Escape in a grid: asks whether to stop; the stop state becomes 2 on yes.
void HandleEscapeKey(QWidget* owner);

// The help context of each tool (tool 2: 2190).
int32_t ToolHelpContext(int32_t tool);

// ---- last window commands

// Where a window of another program is brought to the foreground (nothing unless set).
using TForegroundWindowHandler = std::function<void(TWindowHandle window)>;
void SetForegroundWindowHandler(TForegroundWindowHandler handler);
// The hourglass, and the controller's window to the foreground.
void ShowControllerWindow();
// The normal cursor, the own window to the foreground and the progress hidden.
void ReturnToOwnWindow(QWidget* own);
// 1253: the own window recorded as the tool's active main window and the low 16 bits of WParam
// passed to the controller (nothing for a code of 0). Other messages do nothing.
void HandleToolWindowActivation(const TControllerFrame& message, TWindowHandle own);
// 1977: command 4600 to the controller when WParam is 0, else 4601. Other messages do nothing.
void ForwardControllerCommand(const TControllerFrame& message);

// The has-data or no-data state of a main window; any part may be missing. Without data the
// tool-name label shows the tool's name, the version label the suite's version, the controller
// hears 4600 and every registered page forgets its list.
struct TDataStateParts {
  QWidget* form = nullptr;
  QLabel* versionLabel = nullptr;
  QLabel* toolLabel = nullptr;
  QWidget* startPanel = nullptr;
  QWidget* pager = nullptr;
};
void SetDataState(const TDataStateParts& parts, bool hasData);

// Lines saved as a source text (UTF-16, atomically); when the named file does not exist a name
// is asked for first. False when cancelled or not saved.
bool SaveMemoAsSourceText(QWidget* parent, std::string& file_name, const std::vector<std::u16string>& lines);

}  // namespace corvane
