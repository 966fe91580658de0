// The batch record and the names of batch archives.
#include "foundation/batch_procs.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <zip.h>

#include "foundation/chosen_zip.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/resources.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The do-nothing callbacks the record starts with; the batch dialogs replace them.
class TDummy {
public:
  void Fred(const std::string&, const std::string&, int32_t) {}
  void Jim(int32_t) {}
  void Wally(int32_t, int32_t, bool, bool) {}
  void Mary(const std::string&, double) {}  // zip progress; not installed
};

// The callbacks hold a reference to this object, so it must outlive the record. StartingRecord
// calls this while the static record is still being built, so the dummy is finished first and
// destroyed last.
TDummy& Dummy() {
  static TDummy dummy;
  return dummy;
}

TBatchProceduresRec StartingRecord() {
  // OnAddingToZip and OnZipProgress stay empty here, so they must be tested before a call; an
  // empty std::function throws.
  TBatchProceduresRec rec;
  TDummy& d = Dummy();
  rec.OnBatchFileNameAndMaxN = [&d](const std::string& name, const std::string& process, int32_t max) {
    d.Fred(name, process, max);
  };
  rec.OnProgressing = [&d](int32_t n) { d.Jim(n); };
  rec.OnZippingASection = [&d](int32_t upto, int32_t end, bool multiple, bool last) {
    d.Wally(upto, end, multiple, last);
  };
  return rec;
}

// Changes ASCII letters only; the bytes of other UTF-8 characters pass through untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The search resumes after the inserted text, so a replacement that contains the sought text is
// not replaced again. The sought text must not be empty, or the loop would never end.
void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

}  // namespace

void TBatchProceduresRec::ClearBatchFiles() {
  BatchTempFileNames.clear();
  fPendingNames.clear();
  files_saved = 0;
  ExtraFoldersUsed = 0;
}

std::unordered_set<std::string>& TBatchProceduresRec::PendingNames() {
  // Equal sizes are taken to mean that the set still matches the list, so code that adds a result
  // should add its lower-cased name here too.
  if (fPendingNames.size() != BatchTempFileNames.size()) {
    fPendingNames.clear();
    for (const std::string& name : BatchTempFileNames) fPendingNames.insert(Lower(fs::path(name).filename().string()));
  }
  return fPendingNames;
}

TBatchProceduresRec& BatchProcedures() {
  static TBatchProceduresRec rec = StartingRecord();
  return rec;
}

// Assigns into the same object, so references from BatchProcedures stay valid, but settings and
// installed callbacks are lost.
void ResetBatchProcedures() { BatchProcedures() = StartingRecord(); }

std::string BatchSubfolderName(int32_t k) { return "/" + std::to_string(k) + "gFg7guj/"; }

void SetBatchZipName(std::string_view SuggestedName, std::string_view TheseDataFileExts) {
  TBatchProceduresRec& rec = BatchProcedures();
  // Only a file name: the archive stays in the batch folder.
  std::string name = SafeZipMemberBaseName(SuggestedName);
  // The fallback is chosen before the replacements, so placeholders in the resource text are
  // filled in as well.
  if (name.empty()) name = std::string(Res(R::CVBatchXZipname));
  std::string exts(TheseDataFileExts);
  // With ".txt.doc" the inserted text is "txtdoc".
  std::erase(exts, '.');
  ReplaceAll(name, "%s", exts);
  ReplaceAll(name, "{0}", exts);
  // What the extensions brought in is made safe too.
  name = SafeZipMemberBaseName(name);
  if (name.empty()) name = "batch";
  // "a.ZIP" is kept as it is, while "a.txt" becomes "a.txt.zip".
  if (Lower(fs::path(name).extension().string()) != ".zip") name += ".zip";
  rec.ZipShortFilename = name;
  rec.ZipShortFilenameBase = name;
}

int32_t ZipMemberCount(const std::string& fname) {
  std::error_code ec;
  if (!fs::is_regular_file(fname, ec)) return 0;
  int error = 0;
  zip_t* z = zip_open(fname.c_str(), ZIP_RDONLY, &error);
  if (!z) return 0;
  int32_t files = 0;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    // Folder entries in a zip end with a slash. A null name, which libzip returns on failure, is
    // not counted.
    if (name && *name && name[std::strlen(name) - 1] != '/') ++files;
  }
  // Closes the archive without writing anything back.
  zip_discard(z);
  return files;
}

void WarnTooManyFilesInZipfile(int32_t n) {
  if (Global_run_without_error_messages) return;
  Corvane_error_dlgs_2::WarnAboutAndRecommend(
      nullptr, Res(R::CVZipping),
      FormatResource(R::CVNTotalFilesToProcess, n) + ": " + std::string(Res(R::CVZipFileWillBeInSections)), 1780);
}

}  // namespace corvane
