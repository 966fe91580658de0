// The key-words document's database run: the key-word lists of many .kws files and archives
// gathered into the key-word database.
#include <filesystem>

#include "foundation/chosen_zip.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Keeps the read's own messages back: an unreadable file is named in the notes instead.
struct TQuietRead {
  // The sink is declared before the scope that points to it, so it is built first and destroyed
  // last.
  TRecordingMessageSink sink;
  TScopedMessageSink scoped{&sink};
};

// Clears the views' busy flag however the run ends.
struct TBusyDuringDatabase {
  TBusyDuringDatabase() { Global_Busy_Dont_Show_Data = true; }
  ~TBusyDuringDatabase() { Global_Busy_Dont_Show_Data = false; }
};

}  // namespace

// State shared by the readers through fDatabaseRun while ComputeKWDatabase is on the stack.
struct T_WholeKeywordsHolder::TDatabaseRun {
  CV_keywords_settings_type32 firstSettings;
  // Counts documents read, including those then rejected for too few key words; zero marks the
  // first document.
  int32_t documentsRead = 0;
  // The name for notes and the database: a file's path, or archive/member for a zipped list.
  std::u16string currentName;
};

std::unique_ptr<T_WholeKeywordsHolder> T_WholeKeywordsHolder::NewKeyWordsDocument() const {
  // A fresh document resets the stop state and the views' busy flag; the run's must survive it.
  const uint8_t stop = GetPanicState();
  auto doc = std::make_unique<T_WholeKeywordsHolder>(fOnGetCentreOfMainForm, fOnMainListEntriesKnown, fOnDudFile,
                                                     kListKeyWords, Using_Stoplist, Using_Lemmalist, nullptr, nullptr);
  SetPanicState(stop);
  Global_Busy_Dont_Show_Data = true;
  return doc;
}

// Reads each name into the database through a temporary document, then finishes the database. The
// document's settings, headings and list type change only on success.
bool T_WholeKeywordsHolder::ComputeKWDatabase(const std::vector<std::string>& fnames) {
  TBusyDuringDatabase busy;
  TDatabaseRun run;
  fDatabaseRun = &run;
  // The run is a local, so the member pointer to it must be reset on every exit, the early return
  // included.
  struct TForget {
    TDatabaseRun*& p;
    ~TForget() { p = nullptr; }
  } forget{fDatabaseRun};
  Global_FailureMessage.Clear();
  StartTiming();
  // Clears a stop left from earlier; otherwise the readers would pass over every file.
  SetPanicState(kRunOn);
  fTotalFilesToProcess = static_cast<int32_t>(fnames.size());
  if (fnames.empty() || !fKWDBList->BeganTheDatabase()) return false;
  CheckAllFnamesForZippedEntries(fnames);
  bool result = fTotalFilesToProcess > 0;
  for (size_t p = 0; p < fnames.size(); ++p) {
    ProgressClass().ProgressShortMessageOutOf(U16(fnames[p]), static_cast<int64_t>(p), fTotalFilesToProcess);
    if (IsAZipFile(fnames[p]))
      ReadZippedKWListsForDatabase(fnames[p]);
    else
      ReadKWListForDatabase(fnames[p]);
  }
  ProgressClass().ProgressShortMessageOutOf(U16(FormatResource(R::CVComputingX, Res(R::CVAssociates))),
                                            run.documentsRead, fTotalFilesToProcess);
  if (result) result = fKWDBList->FinishedTheDatabase(fKWDBList->database_total_text_files);
  if (result) {
    // SaveToStream writes these settings for a database too, so they come from the first list
    // read.
    fKWList->KWSettings = run.firstSettings;
    fKWDBList->SetGridHeadings(CopyOfBaseHeadings(kListKWDatabase));
    // From here SaveToStream writes the database part instead of the key-word list.
    MainFile.SetListType(kListKWDatabase);
    StartStandardNotes(0, kListKWDatabase, {}, Res16(R::CVKeyWordDatabase));
  }
  return result;
}

// After a stop the caller's loop still runs through the remaining names, but each call returns
// here without rejecting the file.
void T_WholeKeywordsHolder::ReadKWListForDatabase(const std::string& name) {
  if (GetPanicState() != kRunOn || !fDatabaseRun) return;
  fDatabaseRun->currentName = U16(name);
  auto doc = NewKeyWordsDocument();
  bool read = false;
  if (std::error_code ec; fs::is_regular_file(name, ec)) {
    TQuietRead quiet;
    // The type is checked as well because ReadWholeFromStream also accepts a database file.
    read = doc->ReadWholeFromFile(name, kToolKeyWords).read_ok && doc->MainFile.ListType() == kListKeyWords;
    Global_Busy_Dont_Show_Data = true;  // the read clears it
  }
  // A file that cannot be read is named among the rejected files.
  if (!read) {
    fKWDBList->AddRejectedFile(fDatabaseRun->currentName);
    return;
  }
  AddHolderListToDatabase(*doc);
}

// An archive that cannot be listed is rejected as a whole; after that, members are judged singly
// and a bad one does not end the loop.
void T_WholeKeywordsHolder::ReadZippedKWListsForDatabase(const std::string& archive) {
  if (!fDatabaseRun) return;
  const TResult<std::vector<TZipMember>> members = ListZipMembers(archive);
  if (!members) {
    fKWDBList->AddRejectedFile(U16(archive));
    return;
  }
  ProgressClass().ProgressShortMessage(U16(FormatResource(R::CVReadingS, fs::path(archive).filename().string())));
  const auto& list = members.Value();
  for (size_t i = 0; i < list.size() && GetPanicState() == kRunOn; ++i) {
    const TZipMember& m = list[i];
    ProgressClass().ThisPercent(static_cast<int32_t>(i * 100 / list.size()));
    fDatabaseRun->currentName = U16(archive + "/" + m.name);
    ProgressClass().ProgressLongMessage(U16(fs::path(m.name).filename().string()));
    if (fTotalFilesToProcess > 0) ProgressClass().OverallPercent(fDatabaseRun->documentsRead * 100 / fTotalFilesToProcess);
    // Empty entries, such as folders, are passed over without being rejected.
    if (m.size <= 0) continue;
    // Tested before anything is unpacked: a member of exactly 1073741824 bytes is still read, one
    // byte more is rejected.
    if (m.size > static_cast<int64_t>(kMaxZipMemberBytes)) {
      fKWDBList->AddRejectedFile(fDatabaseRun->currentName);
      continue;
    }
    TResult<std::vector<uint8_t>> bytes = ReadZipEntry(archive, m.entry, static_cast<int64_t>(kMaxZipMemberBytes));
    if (!bytes) {
      fKWDBList->AddRejectedFile(fDatabaseRun->currentName);
      continue;
    }
    TMemoryStream s(std::move(bytes.Value()));
    TCheckSignature header;
    // A member too short to hold a signature is passed over, not rejected.
    if (!ReadCheckSignature(s, header)) continue;
    // Members of another kind are passed over; a key-words member is checked like a file.
    if (DiskFileType(header) != kListKeyWords) continue;
    auto doc = NewKeyWordsDocument();
    bool read = IsACorvane32BitFileForTool(header, kToolKeyWords);
    if (read) {
      // The signature has already been taken from the stream, so the document must be given it
      // before reading the rest.
      doc->fCheck = header;
      try {
        TQuietRead quiet;
        read = doc->ReadWholeFromStream(s);
      } catch (...) {
        read = false;
      }
      Global_Busy_Dont_Show_Data = true;  // the read clears it
    }
    if (!read) {
      fKWDBList->AddRejectedFile(fDatabaseRun->currentName);
      continue;
    }
    AddHolderListToDatabase(*doc);
  }
}

// Takes a document that was read successfully and either adds its list under currentName or
// rejects it.
void T_WholeKeywordsHolder::AddHolderListToDatabase(T_WholeKeywordsHolder& doc) {
  TDatabaseRun& run = *fDatabaseRun;
  // The first document sets the language and settings even if its own list is rejected below,
  // since this comes before the row test.
  if (run.documentsRead == 0) {
    run.firstSettings = doc.KWSettings();
    SetLCID(doc.LCID());
    SetUnicode(true);
    fKWDBList->CheckSeed(true);
  }
  ++run.documentsRead;
  MyYieldProcess();
  TKeyWordList& list = doc.KWs();
  const int32_t minRows = fKWDBList->KWDBSettings().Get(TKeyWord_Database_settings::min_kws_per_text);
  // The minimum is inclusive: with 5, a list of 5 rows enters and one of 4 is rejected. A list
  // without statistics is rejected whatever its length.
  if (list.KWStats().Count() > 0 && list.Count() >= minRows) {
    if (fTotalFilesToProcess > 0) ProgressClass().OverallPercent(run.documentsRead * 100 / fTotalFilesToProcess);
    MyYieldProcess();
    fKWDBList->AddToDatabase(list, run.currentName);
    return;
  }
  fKWDBList->AddRejectedFile(run.currentName);
  if (global_keeping_log)
    AddToLogFile(FormatResource(R::CVXFoundInY, FormatResource(R::CVNValidWordsAndFreqs, 0), U8(run.currentName)));
}

}  // namespace corvane
