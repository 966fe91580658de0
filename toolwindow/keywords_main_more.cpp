// The key-words window's database exports and the lists of a batch zip opened one at a time.
#include "toolwindow/keywords_mainapr2012.h"

#include <QCoreApplication>

#include <filesystem>

#include "foundation/corvaneholder.h"
#include "keywords/kwdblist.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/batchchoose.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/filefolderchooser.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/utf16linesfile.h"

namespace corvane {

namespace {

using K = CV_keywords_settings_type32;

constexpr int32_t kTagFollowupWords = 43;
constexpr int32_t kTagExportDatabase = 175;
constexpr int32_t kCodeSettingsChangedHere = 233;

}  // namespace

// Every positive command goes to HandleDisplayMenuCommand first, and an export command then also
// runs its case below. MenuItemClick can pass a negative command on from the source text page,
// which the test keeps away from that handler. False tells MenuItemClick to try its own switch.
bool TFormKeyWords::MoreWindowCommand(int32_t command) {
  if (command > 0) HandleDisplayMenuCommand(command);
  switch (command) {
    case kTagFollowupWords:
      ExportAssociateFollowupWords();
      return true;
    case kTagExportDatabase:
      ExportDatabaseAsText();
      return true;
    default:
      return false;
  }
}

// Gives back the path of the saved file, or an empty string when no file was written: no database
// open, no words found, no temp folder or a failed save. Only the last two are reported to the
// user.
std::string TFormKeyWords::ExportAssociateFollowupWords() {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc || doc->MainFile.ListType() != kListKWDatabase) return {};
  SetPanicState(kRunOn);
  TBusyCursor busy;
  // No return may come between this and the line that clears the flag, or it would stay set after
  // the export.
  Global_Busy_Dont_Show_Data = true;
  TKWDBList& database = doc->KWDBList();
  doc->UpdateSettingsFromTextbuf(kCodeSettingsChangedHere, &database, kListKWDatabase);
  TWord_string_numsList items;
  const std::u16string prompt = database.GenerateAssocFollowupWords(items);
  Global_Busy_Dont_Show_Data = false;
  ProgressClass().Hide();
  // Headings alone are no result.
  std::vector<std::u16string> lines;
  // With no items the left side settles it and CopiedToStringlist isn't called. Otherwise its
  // count decides, and zero or less ends without a file.
  if (items.Count() == 0 || items.CopiedToStringlist(prompt, &lines, &database.BaseWords) <= 0) return {};
  TResult<std::string> folder = GetTempFolder();
  if (!folder) {
    ShowNotice(TMessageKind::kError, folder.Message(), this);
    return {};
  }
  // The name that comes back, not the one put together here, is what gets saved, shown and
  // returned.
  const std::string name = ForcedToBeNewFile((std::filesystem::path(folder.Value()) / "followup words.txt").string());
  if (const TStatus saved = SaveLinesAsUTF16(name, lines); !saved.Ok()) {
    Corvane_error_dlgs_1::FailedToSave(this, name);
    return {};
  }
  (void)TryToShow(name);
  return name;
}

// True only when ExportAsText reports success. A cancelled chooser, an empty name or a refused
// overwrite returns false before anything is written.
bool TFormKeyWords::ExportDatabaseAsText() {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc || doc->MainFile.ListType() != kListKWDatabase) return false;
  TFileChooseRequest request;
  request.title = QStringLiteral("Export data");
  request.filter = QStringLiteral("Text files (*.txt)|*.txt|");
  request.defaultExt = "txt";
  request.initialFolder = GetDefaultFolder(current_tool_var);
  // A suggested name "novels.kdb" is offered as "novels.txt"; with no suggested name the offer is
  // "database.txt".
  const std::string stem = std::filesystem::path(doc->SuggestedFilename).stem().string();
  request.fileName = (stem.empty() ? std::string("database") : stem) + ".txt";
  request.pathMustExist = false;
  const std::optional<TFileChoice> choice = FileChooser().ChooseSaveFile(this, request);
  if (!choice || choice->fileName.empty()) return false;
  const std::string name = choice->fileName;
  if (DriveAndFileExist(name) && !OKToOverwrite(name, this)) return false;
  bool ok = false;
  {
    // The block ends the busy cursor's life before either result dialog opens.
    TBusyCursor busy;
    ok = doc->KWDBList().ExportAsText(name);
  }
  ProgressClass().Hide();
  if (ok)
    Corvane_error_dlgs_3::SavedOKOpenNow(this, name);
  else
    Corvane_error_dlgs_1::FailedToSave(this, name);
  return ok;
}

// Makes one database per zip and returns the names of those saved. Files that aren't zips are
// skipped without a message, and a zip without entries is reported while the loop goes on to the
// next. Refusing the folder returns an empty list.
std::vector<std::string> TFormKeyWords::ComputeKWDatabasePerZip(const std::vector<std::string>& files) {
  std::vector<std::string> saved;
  const std::optional<std::string> folder =
      ChosenFolderOrFile(this, "Select folder", "Select", GetDefaultFolder(current_tool_var), true);
  if (!folder || folder->empty()) return saved;
  ProgressClass().ClearBarsOnly();
  // Must precede MakeKeyWordsDocument, which passes the stop list's loaded flag to each document
  // it builds. Once is enough for the whole loop.
  LoadStopListWhenWanted();
  for (const std::string& file : files) {
    if (!IsAZipFile(file)) continue;
    QCoreApplication::processEvents();
    CloseData(true);
    fData = MakeKeyWordsDocument(kListKWDatabase, true);
    T_WholeKeywordsHolder& doc = *KeyWordsData();
    if (doc.ComputeKWDatabase({file})) {
      // Only the zip's file name is kept: "plays.zip" from whatever folder becomes "plays.kdb" in
      // the chosen one.
      const std::string name =
          (std::filesystem::path(*folder) / std::filesystem::path(file).filename()).replace_extension(".kdb").string();
      // A failed save says why itself.
      if (doc.SaveToFile(name, height(), width(), logicalDpiY())) saved.push_back(name);
    } else {
      Corvane_error_dlgs_2::NoKWDBEntries(this);
    }
    // Closes the document whether or not it was saved, so the window ends the run without one.
    CloseData(true);
  }
  PutAStatusbarMessage(u"Done", kPanelMessage);
  ProgressClass().Hide();
  RefreshAfterDataChange();
  return saved;
}

// ComputeKeyWordsCommand ignores the answer and goes on computing either way. If the user declines
// or cancels, ResultsToExcelFilename stays as that caller left it, empty, and ShowResultsWorkbook
// later does nothing.
bool TFormKeyWords::OfferResultsToExcel(T_WholeKeywordsHolder& doc) {
  constexpr int32_t kHelpExcelToo = 2730;
  if (!Corvane_error_dlgs_2::CopyResultsToExcelToo(this, kHelpExcelToo)) return false;
  TFileChooseRequest request;
  request.title = QStringLiteral("Excel spreadsheet");
  request.filter = QStringLiteral("Excel spreadsheets (*.xls, *.xlsx)|*.xls;*.xlsx|All files (*.*)|*.*|");
  request.defaultExt = "xlsx";
  request.initialFolder = GetDefaultFolder(kToolKeyWords);
  request.pathMustExist = false;
  const std::optional<TFileChoice> choice = FileChooser().ChooseSaveFile(this, request);
  if (!choice || choice->fileName.empty()) return false;
  // Set before DoStartAnExcelFile, which is given no file name of its own.
  doc.ResultsToExcelFilename = choice->fileName;
  return doc.DoStartAnExcelFile(exc_in_kw_batch, &doc.KWs());
}

void TFormKeyWords::ShowResultsWorkbook(const std::string& workbook) {
  if (Global_run_without_error_messages || workbook.empty() || !DriveAndFileExist(workbook)) return;
  (void)TryToShow(workbook);
}

void TFormKeyWords::LoadStopListWhenWanted() {
  constexpr int32_t kStopList = 2;
  // The same number 2 is the argument of the settings query and the index of the loaded flag. A
  // list already loaded isn't read again.
  if (GetLemmaMatchStopWanted(current_tool_var, kStopList) && !Global_stopLemmaMatchLoaded[kStopList])
    ToolWindowList().LoadLemmaMatchStopList(kStopList);
}

// ---- batch zips

TFormBatchChoose& TFormKeyWords::BatchChooser() {
  // Made on first use and kept, so OpenBatchListFromStream can later ask the same chooser for the
  // zip's name.
  if (!fBatchChoose) {
    fBatchChoose = new TFormBatchChoose(this);
    fBatchChoose->OnOpenBatchFile = [this](int32_t number, const TCheckSignature& header, TStream& stream) {
      return OpenBatchListFromStream(number, header, stream);
    };
  }
  return *fBatchChoose;
}

// Returns 0 even when a list was opened, because the lists arrive through the chooser's callback
// and not as this call's result. Callers of OpenDataFile that test the low byte therefore don't
// treat the zip as an opened document.
uint16_t TFormKeyWords::OpenBatchArchive() {
  const std::string zip = CurrentFile().FileName;
  if (global_keeping_log) AddToLogFile("trying to open " + zip);
  if (Corvane_error_dlgs_1::DoYouWantToOpenBatchFileToSeeIndividualLists(this, zip) == kAnswerYes)
    BatchChooser().OpenAZipAndChoose(zip);
  Global_Busy_Dont_Show_Data = false;
  return 0;
}

T2_BooleanRec TFormKeyWords::OpenBatchListFromStream(int32_t number, const TCheckSignature& header, TStream& stream) {
  T2_BooleanRec answer;
  terminating_app = false;
  // Unsaved changes of the open document are offered for saving; refused, nothing is read.
  if (!CanCloseData()) return answer;
  CloseData(false);
  const std::string zip = fBatchChoose ? fBatchChoose->ZipFilename() : std::string();
  CurrentFile().ListType = kListKeyWords;
  // Read into a local document first, so one that fails to read never becomes the window's fData.
  std::unique_ptr<T_WholeKeywordsHolder> doc = MakeKeyWordsDocument(kListKeyWords, true);
  doc->fCheck = header;
  answer.read_ok = doc->ReadWholeFromStream(stream);
  answer.all_data_fields = answer.read_ok && doc->HasAllDataFields;
  ProgressClass().Hide();
  if (answer.read_ok) {
    fData = std::move(doc);
    SetupFileDialogsForKind(kListKeyWords);
    // The zip is what the recent files and the controller are told of.
    fData->OpenedFilename = zip;
    DataOpened(1);
    // The entry lives only inside the zip: saving asks for a name.
    fData->OpenedFilename.clear();
    CurrentFile().FileName.clear();
    const std::string study = std::filesystem::path(U8(KeyWordsData()->KWSettings().Get(K::study_wordlists))).filename().string();
    // The number counts from 0 and the caption from 1: number 4 with the study list "hamlet.lst"
    // shows "hamlet.lst (5 in batch)".
    SetWindowCaption(this, study + " (" + std::to_string(number + 1) + " in batch)", false);
    ShowPagesForListType(kListKeyWords);
    ToolWindowList().AddLastAction(kActionBatchOpened);
  } else {
    Corvane_error_dlgs_1::FailedToRead(this, zip);
    SetWindowCaption(this, "", false);
  }
  RefreshAfterDataChange();
  Global_Busy_Dont_Show_Data = false;
  return answer;
}

}  // namespace corvane
