// What every tool's main window shares.
#include "toolwindow/multi_tool_base.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include <zip.h>

#include <filesystem>

#include "foundation/corvaneholder.h"
#include "foundation/progress_class.h"
#include "platform/controller/controllercommands.h"
#include "platform/controller/shellmessages.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/toolpages.h"

namespace corvane {

// Ties a tool's main window to the controller, to its data files and to the user's wish to stop. A
// start parameter is turned into a file record by InterpretFileParameter, and ValidateFileForTool
// then checks such a record against the tool and empties it, with an error box, if it does not
// fit. SaveMainDataFile writes the data, while AfterSave and AfterOpen take a success flag and
// bring caption, last file name and controller up to date. The record from CurrentFile is shared:
// the failure message of AfterOpen and the default extension for saving both read it.
bool ToolClosing = false;
bool ControllerDone = false;

namespace {

// Controller commands of the caption state and of a saved or opened file.
constexpr uint16_t kCodeCaptionTool = 4600;
constexpr uint16_t kCodeCaptionFile = 4601;
constexpr uint16_t kCodeFileHandled = 615;

// Empty until SetTerminateApplication fills it; Terminate falls back to Qt's quit while it is.
TTerminateApplication& Terminator() {
  static TTerminateApplication terminate;
  return terminate;
}

void Terminate() {
  if (Terminator())
    Terminator()();
  else
    QCoreApplication::quit();
}

// An archive that cannot be opened counts as 0 entries, which IsFileForToolByName treats like an
// empty one. zip_discard closes the archive without writing anything to it.
int64_t ZipEntryCount(const std::string& path) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return 0;
  const int64_t n = zip_get_num_entries(z, 0);
  zip_discard(z);
  return n;
}

// Double quotes are stripped from the ends along with white space, so a quoted path loses its
// quotes but keeps the spaces inside it.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n\"");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n\"");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

TCVCurrentFileRec& CurrentFile() {
  static TCVCurrentFileRec file;
  return file;
}

void SetTerminateApplication(TTerminateApplication terminate) { Terminator() = std::move(terminate); }

TControllerCallbacks SharedControllerCallbacks() {
  TControllerCallbacks callbacks;
  // With load false the list of this kind is cleared for the running tool only.
  callbacks.lemma_list = [](int32_t kind, bool load) {
    if (load)
      ToolWindowList().LoadLemmaMatchStopList(kind);
    else
      ClearOne(current_tool_var, kind);
  };
  callbacks.done = [] { ControllerDone = true; };
  callbacks.end_program = [] { Terminate(); };
  // 233 reads the logging switches again inside the dispatch.
  return callbacks;
}

uint16_t HandleControllerMessage(const TControllerFrame& message) {
  return DispatchControllerMessage(message, SharedControllerCallbacks());
}

bool IsFileForToolByName(const std::string& name, int32_t tool) {
  if (name.empty() || !DriveAndFileExist(name)) return false;
  // A zip file has no signature header to read, so its list type decides the tool, and an archive
  // without entries is refused.
  if (IsAZipFile(name)) {
    const int32_t listType = BatchZipListType(name);
    return listType != kListNone && ToolOfListType(listType) == tool && ZipEntryCount(name) > 0;
  }
  TResult<TCheckSignature> header = ReadCheckSignatureFromFile(name);
  if (!header) return false;
  // Both tests must agree: the header has to be acceptable for the tool, and the list type it
  // names has to belong to that tool.
  return IsACorvane32BitFileForTool(header.Value(), tool) && ToolOfListType(DiskFileType(header.Value())) == tool;
}

bool ValidateFileForTool(TCVCurrentFileRec& file, int32_t tool) {
  if (IsFileForToolByName(file.FileName, tool)) {
    if (IsAZipFile(file.FileName)) {
      file.ListType = BatchZipListType(file.FileName);
      file.EntryCount = static_cast<int32_t>(ZipEntryCount(file.FileName));
    } else {
      file.ListType = DiskFileType(ReadCheckSignatureFromFile(file.FileName).Value());
      file.EntryCount = 0;
    }
    return true;
  }
  // The causes are tried from the plainest to the most specific: file not found, not a Corvane
  // file, this tool's file with no current list type, and last a file of another tool.
  if (!DriveAndFileExist(file.FileName)) {
    Corvane_error_dlgs_1::FailedToFind(nullptr, file.FileName);
  } else {
    const int32_t owner = WhichToolsCorvane32BitFile(file.FileName);
    TResult<TCheckSignature> header = ReadCheckSignatureFromFile(file.FileName);
    if (owner < 0 || !header)
      Corvane_error_dlgs_1::IsntCorvaneFile(nullptr, file.FileName);
    else if (owner == tool && DiskFileType(header.Value()) == kListNone)
      Corvane_error_dlgs_1::IsntACurrentCorvaneFile(nullptr, file.FileName);
    else {
      // When the header names this tool but the list type belongs to another, the message names
      // the list type's tool. A negative result gives an empty name.
      const int32_t listTool = owner == tool ? ToolOfListType(DiskFileType(header.Value())) : owner;
      Corvane_error_dlgs_1::WrongToolForFile(nullptr, file.FileName, listTool >= 0 ? Tool_Name(listTool) : "");
    }
  }
  // Cleared only after the messages, which still need the file name.
  file.Clear();
  return false;
}

void InterpretFileParameter(std::string_view text, TCVCurrentFileRec& file) {
  if (global_keeping_log) AddToLogFile("parameter: \"" + std::string(text) + "\"");
  // Clearing first means that each early return below leaves an empty record.
  file.Clear();
  const std::string name = Trimmed(text);
  // The length is that of the raw text, quotes included, so a parameter of one or two characters
  // is ignored even if such a file exists.
  if (text.size() <= 2 || name.empty()) return;
  if (!DriveAndFileExist(name)) {
    if (global_keeping_log) AddToLogFile("cannot find: " + name);
    return;
  }
  file.FileName = name;
  // The extension gives only a first idea of the type; a zip file replaces it below, and
  // ValidateFileForTool later goes by the header.
  file.ListType = ListTypeFromFileExt(std::filesystem::path(name).extension().string());
  if (IsAZipFile(name)) {
    file.ListType = BatchZipListType(name);
    file.EntryCount = static_cast<int32_t>(ZipEntryCount(name));
  }
  if (global_keeping_log) AddToLogFile("file to open: " + name + "\n\ttype = " + std::to_string(file.ListType));
}

void SetWindowCaption(QWidget* form, std::string_view text, bool tellController) {
  // An empty text brings back the tool's own name and, if the controller is told, sends the tool
  // code instead of the file code.
  const std::string caption = text.empty() ? Tool_Name(current_tool_var) : std::string(text);
  if (form) form->setWindowTitle(QString::fromStdString(caption));
  // The application name follows file captions only, so returning to the tool's name leaves it as
  // it was. qApp is null until the application object exists.
  if (!text.empty() && qApp) QCoreApplication::setApplicationName(QString::fromStdString(caption));
  if (tellController) PostToShell(text.empty() ? kCodeCaptionTool : kCodeCaptionFile);
}

bool SaveMainDataFile(QWidget* form, QPlainTextEdit* notes, const std::string& file_name, TCorvaneholder& holder) {
  if (file_name.empty()) return false;
  // The edited notes live in the widget, so they must be copied to the holder before it is
  // written, or the file would get the old text.
  if (notes) holder.fNotes.SetText(notes->toPlainText().toStdU16String());
  const int32_t height = form ? form->height() : 0;
  const int32_t width = form ? form->width() : 0;
  const int32_t ppi = form ? form->logicalDpiY() : 96;
  const bool ok = holder.SaveToFile(file_name, height, width, ppi);
  // The notes lose their modified mark only after a successful write, so unsaved edits stay marked
  // when it fails.
  if (ok) {
    if (notes) notes->document()->setModified(false);
    // The controller is not told here; AfterSave sets the caption again and tells it.
    SetWindowCaption(form, holder.OpenedFilename, false);
  }
  return ok;
}

void AfterSave(QWidget* form, TCorvaneholder* holder, const std::string& file_name, bool success) {
  if (!holder) return;
  if (global_keeping_log) AddToLogFile("Saving: " + file_name);
  if (success) {
    SetLastMainToolFileName(current_tool_var, holder->OpenedFilename);
    SetWindowCaption(form, holder->OpenedFilename);
    PostToShell(kCodeFileHandled);
  } else {
    Corvane_error_dlgs_1::FailedToSave(form, file_name);
    // After a failed save the holder no longer counts as having an opened file, and the caption
    // returns to the tool's name.
    holder->OpenedFilename.clear();
    SetWindowCaption(form, "");
  }
}

void AfterOpen(QWidget* form, TCorvaneholder* holder, QPlainTextEdit* notes, bool success) {
  // Reset before the holder is tested, so that data display is released even when there is no
  // holder.
  Global_Busy_Dont_Show_Data = false;
  if (!holder) return;
  if (success) {
    if (notes) {
      notes->setPlainText(QString::fromStdU16String(holder->fNotes.Text()));
      // Filling the widget from the file is not an edit by the user, so the mark is taken off.
      notes->document()->setModified(false);
    }
    SetLastMainToolFileName(current_tool_var, holder->OpenedFilename);
    PostToShell(kCodeFileHandled);
  } else {
    // A read ended by a stop request is not a read error, so it gets a plain notice instead.
    if (GetPanicState() < kStopNow)
      Corvane_error_dlgs_1::FailedToRead(form, CurrentFile().FileName);
    else
      ShowNotice(TMessageKind::kInformation, "The operation was suspended.", form);
    SetWindowCaption(form, "");
  }
}

bool ExecuteSaveAsDialog(QWidget* parent, int32_t tool, const std::string& suggested, std::string& file_name) {
  // A name already in use takes precedence over the suggestion.
  const std::string start = file_name.empty() ? suggested : file_name;
  std::string ext = std::filesystem::path(start).extension().string();
  // Without an extension the current list type supplies one, and key words stand in when there is
  // no type.
  if (ext.empty()) ext = DefaultExtFromListType(CurrentFile().ListType == kListNone ? kListKeyWords : CurrentFile().ListType);
  TFileChooseRequest request;
  request.title = QStringLiteral("Save As");
  request.initialFolder = GetDefaultFolder(tool);
  request.fileName = start;
  const std::string pattern = "*" + ext;
  // For the extension ".abc" the filter becomes "abc files (*.abc)|*.abc|All files (*.*)|*.*|".
  request.filter = QString::fromStdString(ext.substr(ext.empty() ? 0 : 1) + " files (" + pattern + ")|" + pattern +
                                          "|All files (*.*)|*.*|");
  request.defaultExt = ext.empty() ? std::string() : ext.substr(1);
  request.pathMustExist = false;
  // Emptied once the start name has been taken from it, so a cancelled dialog or a refused
  // overwrite leaves no name, and SaveMainDataFile writes nothing for an empty name.
  file_name.clear();
  const std::optional<TFileChoice> choice = FileChooser().ChooseSaveFile(parent, request);
  if (!choice || choice->fileName.empty()) return false;
  // Declining to overwrite ends the call; the dialog is not shown again.
  if (DriveAndFileExist(choice->fileName) && !OKToOverwrite(choice->fileName, parent)) return false;
  file_name = choice->fileName;
  SetDefaultFolder(tool, std::filesystem::path(file_name).parent_path().string());
  return true;
}

void HandleEscapeKey(QWidget* owner) {
  // During a normal run two answers are needed: yes to quitting and no to finishing the process
  // first. In any other state the first question alone decides.
  if (GetPanicState() == kRunOn) {
    if (Corvane_error_dlgs_2::EscapePressedWantToQuit(owner) && !Corvane_error_dlgs_2::FinishThisProcessFirst(owner))
      SetPanicState(kStopNow);
  } else if (Corvane_error_dlgs_2::EscapePressedWantToQuit(owner)) {
    SetPanicState(kStopNow);
  }
}

int32_t ToolHelpContext(int32_t tool) {
  // Indexed by tool number, so the order of the entries matters: tool 2 gets 2190. Numbers outside
  // 0..17 get 1000.
  static constexpr int32_t kContexts[18] = {2700, 1910, 2190, 5810, 2480, 5170, 1000, 1000, 2570,
                                            5410, 4200, 4150, 1000, 5010, 5150, 1000, 1000, 1000};
  return tool >= 0 && tool < 18 ? kContexts[tool] : 1000;
}

}  // namespace corvane
