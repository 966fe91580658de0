// The batch record: the settings and counters of a batch run over many texts, and the callbacks
// through which the batch dialogs follow it; with the small routines of batch archive names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvane {

// Batch modes (one byte). 0, as the record starts, and 1: one archive with all the individual
// results; 2: one archive per folder of individual results; 3: one archive per folder with one
// amalgamated result in it.
enum TBatchMode : uint8_t {
  kBatchModeNotChosen = 0,
  kBatchModeAllInOne = 1,
  kBatchModePerFolder = 2,
  kBatchModePerFolderAmalgamated = 3,
};

// The archive writer's events: a file about to be stored (its path) with the member's comment,
// which the handler may set; the progress of writing the archive (its path, per cent done).
using TZipStoreFileEvent = std::function<void(const std::string& FileName, std::string& Comment)>;
using TZipFileProgressEvent = std::function<void(const std::string& FileName, double Progress)>;
// Told the archive name, the step's name and the number of files.
using TNotifyFilenameAndMaxN =
    std::function<void(const std::string& aBatchFName, const std::string& aProcess, int32_t MaxToDo)>;
// Told before each archive section.
using TZippingNotifySection =
    std::function<void(int32_t upto, int32_t end_of_section, bool multiple_zips, bool is_last_of_all)>;
// Told after each result saved, with its number in the run.
using TNotifyBatchProgress = std::function<void(int32_t n)>;

struct TBatchProceduresRec {
  TBatchMode mode = kBatchModeNotChosen;  // subfolders are used only for modes 0 and 1
  std::array<uint8_t, 104> spare{};       // not used
  int32_t ExtraFoldersUsed = 0;           // subfolders used so far
  int32_t Files_to_Process = 0;           // files of the run
  int32_t files_saved = 0;                // results saved
  TZipStoreFileEvent OnAddingToZip;
  TZipFileProgressEvent OnZipProgress;
  TNotifyFilenameAndMaxN OnBatchFileNameAndMaxN;
  TZippingNotifySection OnZippingASection;
  TNotifyBatchProgress OnProgressing;
  // The results saved in this batch that no archive holds yet (full names, in saving order).
  std::vector<std::string> BatchTempFileNames;
  std::string BatchRootFolder;       // folder of the results and the archives ("": the temp folder's "batch")
  std::string BatchRootCopyTo;       // scratch folder of the batch dialog, removed when empty after zipping
  std::string ZipShortFilename;      // the archive being written
  std::string ZipShortFilenameBase;  // the archive name before section numbers
  bool ZipToStream = false;
  bool Computations_In_Place_Not_temp_dir = false;
  bool UseExtraFolders = false;               // results go into subfolders
  bool Delete_Results_After_Zipping = true;   // a result file goes once an archive holds it
  bool Zip_Too = false;
  bool Preserve_FileDates = false;            // each result file gets its source text's date

  // Empties BatchTempFileNames and the counters of saved results and subfolders, for a new batch.
  void ClearBatchFiles();
  // The names (lower-cased, without folder) of BatchTempFileNames, kept by the batch routines so
  // that no two results waiting for one archive share a name; rebuilt when the list was changed
  // from outside.
  std::unordered_set<std::string>& PendingNames();

private:
  std::unordered_set<std::string> fPendingNames;
};

// The one batch record of the program, with the do-nothing callbacks installed at start.
TBatchProceduresRec& BatchProcedures();
// The record as it was at start (tests, and a fresh start).
void ResetBatchProcedures();

// Keeps the record's batch folder while a run puts its own there, and puts it back at the end.
class TBatchRootKept {
public:
  explicit TBatchRootKept(TBatchProceduresRec& rec) : fRec(rec), fWas(rec.BatchRootFolder) {}
  ~TBatchRootKept() { fRec.BatchRootFolder = fWas; }
  TBatchRootKept(const TBatchRootKept&) = delete;
  TBatchRootKept& operator=(const TBatchRootKept&) = delete;

private:
  TBatchProceduresRec& fRec;
  std::string fWas;
};

// Results per subfolder, when subfolders are used.
inline constexpr int32_t kBatchResultsPerSubfolder = 512;
// More files than this get one archive per subfolder.
inline constexpr int32_t kMaxFilesInOneBatchZip = 65435;

// The subfolder of section k, between delimiters: "/" + k + "gFg7guj/".
std::string BatchSubfolderName(int32_t k);

// ZipShortFilename := the suggestion's file name (any folder part dropped; the resource name when
// nothing is left), each "%s" or "{0}" in it replaced by the extensions text without its dots,
// and ".zip" added unless it ends so (any case); ZipShortFilenameBase := the same.
void SetBatchZipName(std::string_view SuggestedName, std::string_view TheseDataFileExts);

// The files of an archive (folder entries left out); 0 when it does not exist or cannot be read.
int32_t ZipMemberCount(const std::string& fname);

// Unless messages are off: a warning that n files will be zipped in sections.
void WarnTooManyFilesInZipfile(int32_t n);

}  // namespace corvane
