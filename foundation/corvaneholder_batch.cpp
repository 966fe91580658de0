// The document holder's batch runs: each result saved into the batch folder (a subfolder per 512
// results when there are many), then the results moved into zip archives.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include "foundation/batch_procs.h"
#include "foundation/batch_zip.h"
#include "foundation/chosen_zip.h"
#include "foundation/corvaneholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultBatchFolder = "batch";
constexpr std::string_view kSubfolderMark = "gFg7guj";
// Longer base names are cut (at a character boundary), so that the name stays a legal file name.
constexpr size_t kMaxBaseNameBytes = 200;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && Lower(std::string(s.substr(s.size() - end.size()))) == Lower(std::string(end));
}

// The folder without "." and ".." steps and without a trailing delimiter.
std::string Normal(const std::string& folder) {
  fs::path p = fs::path(folder).lexically_normal();
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p.string();
}

std::string SubfolderPath(const std::string& root, int32_t k) {
  // The subfolder's name comes between delimiters, so the path holds a doubled one; it goes here.
  return Normal(root + "/" + BatchSubfolderName(k));
}

// The section whose subfolder of root holds the file; -1 for any other folder.
int32_t SectionOf(const std::string& file, const std::string& root) {
  const std::string parent = Normal(fs::path(file).parent_path().string());
  const std::string name = fs::path(parent).filename().string();
  const size_t digits = name.size() - std::min(name.size(), kSubfolderMark.size());
  if (digits == 0 || digits > 9 || !name.ends_with(kSubfolderMark)) return -1;
  int32_t k = 0;
  for (size_t i = 0; i + kSubfolderMark.size() < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    k = k * 10 + (name[i] - '0');
  }
  return SubfolderPath(root, k) == parent ? k : -1;
}

// The batch folder: the record's, or "batch" in the private temp folder (then kept in the record).
TResult<std::string> BatchRoot(TBatchProceduresRec& rec) {
  if (rec.BatchRootFolder.empty()) {
    const TResult<std::string> temp = GetTempFolder();
    if (!temp) return TResult<std::string>::Fail(temp.Message());
    rec.BatchRootFolder = (fs::path(temp.Value()) / kDefaultBatchFolder).string();
  }
  return Normal(rec.BatchRootFolder);
}

// The source's file name without folder and extension, harmless as a file name.
std::string ResultBaseName(const std::string& source, int32_t n) {
  std::string base = SafeZipMemberBaseName(source);
  base = fs::path(base).stem().string();
  if (base.size() > kMaxBaseNameBytes) {
    size_t cut = kMaxBaseNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  if (base.empty()) base = "result_" + std::to_string(n);
  return base;
}

// Anything under the name, a dangling link too.
bool NameTaken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// base + ext, or base + "_2" + ext and so on: the first name that no file in the folder has and no
// result waiting for an archive has (in any case). "" when a million are taken.
std::string UniqueResultPath(const std::string& folder, const std::string& base, const std::string& ext,
                             const std::unordered_set<std::string>& pending) {
  for (int32_t k = 1; k <= 1'000'000; ++k) {
    const std::string name = k == 1 ? base + ext : base + "_" + std::to_string(k) + ext;
    const fs::path path = fs::path(folder) / name;
    if (!pending.contains(Lower(name)) && !NameTaken(path)) return path.string();
  }
  return {};
}

// The file's last-write time := the Julian day (local time); failures are ignored.
void SetFileDate(const std::string& file, double jd) {
  if (jd <= 0) return;
  const TDateParts d = DecodeJulian(jd);
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  t.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&t);
  if (seconds == static_cast<std::time_t>(-1)) return;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = seconds;
  times[1].tv_nsec = static_cast<long>(d.millisecond) * 1000000L;
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// "name.zip" with the section number before the extension: "name3.zip".
std::string SectionArchiveName(const std::string& base, int32_t i) {
  const fs::path p(base);
  return p.stem().string() + std::to_string(i) + p.extension().string();
}

// A copy of the archive under its name with ".bak", written beside it and renamed over an old one.
TStatus CopiedToBackup(const std::string& archive) {
  const std::string bak = fs::path(archive).replace_extension(".bak").string();
  const std::string temp = TempNameBeside(bak);
  std::error_code ec;
  fs::copy_file(archive, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec && FileOps().Rename(temp, bak) != 0) ec = std::error_code(errno, std::generic_category());
  if (!ec) return {};
  std::error_code ignored;
  fs::remove(temp, ignored);
  return TStatus::Fail("Cannot keep a copy of the archive \"" + archive + "\" as \"" + bak + "\": " + ec.message() +
                       ".");
}

// One section's files, and what the section callback is told before its first file.
struct TZipSection {
  std::vector<std::string> files;
  std::tuple<int32_t, int32_t, bool, bool> told;
};

struct TZipArchive {
  std::string name;  // without folder
  std::vector<TZipSection> sections;
};

}  // namespace

bool TCorvaneholder::BatchSaveToTempDir(const std::string& OriginalSourceFilename, int32_t n, int32_t out_of,
                                        double aFileDate) {
  TBatchProceduresRec& rec = BatchProcedures();
  rec.UseExtraFolders = out_of >= kBatchResultsPerSubfolder && rec.mode <= kBatchModeAllInOne;
  const TResult<std::string> root = BatchRoot(rec);
  if (!root) return Failed(root.Message());
  const int32_t section = rec.UseExtraFolders ? std::max(n, 0) / kBatchResultsPerSubfolder : -1;
  const std::string folder = section < 0 ? root.Value() : SubfolderPath(root.Value(), section);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec))
    return Failed("Cannot make the batch folder \"" + folder + "\"" + (ec ? ": " + ec.message() : std::string()) + ".");
  std::unordered_set<std::string>& pending = rec.PendingNames();
  const std::string path = UniqueResultPath(folder, ResultBaseName(OriginalSourceFilename, n),
                                            DefaultExtFromListType(MainFile.ListType()), pending);
  if (path.empty())
    return Failed("Cannot find a free name for the result of \"" + OriginalSourceFilename + "\" in \"" + folder +
                  "\".");
  // The document stays the one it was: the result soon lives only in an archive.
  const std::string opened = OpenedFilename;
  const bool saved = SaveToFile(path, 0, 0, 0);
  OpenedFilename = opened;
  if (!saved) return false;
  if (rec.Preserve_FileDates) SetFileDate(path, aFileDate);
  if (rec.UseExtraFolders) rec.ExtraFoldersUsed = std::max(rec.ExtraFoldersUsed, section + 1);
  rec.BatchTempFileNames.push_back(path);
  pending.insert(Lower(fs::path(path).filename().string()));
  ++rec.files_saved;
  OneBatchFname = path;
  if (rec.OnProgressing) rec.OnProgressing(n);
  return true;
}

bool TCorvaneholder::BatchZipFromTempDir(std::string_view TheseDataFileExts, std::string_view SuggestedShortZipname,
                                         int32_t NumberofFiles) {
  TBatchProceduresRec& rec = BatchProcedures();
  ProgressClass().Hide();
  fzips_added = 0;
  if (rec.OnBatchFileNameAndMaxN)
    rec.OnBatchFileNameAndMaxN(std::string(SuggestedShortZipname), std::string(Res(R::CVZipping)), NumberofFiles);
  SetBatchZipName(SuggestedShortZipname, TheseDataFileExts);
  const TResult<std::string> rootResult = BatchRoot(rec);
  if (!rootResult) return Failed(rootResult.Message());
  const std::string& root = rootResult.Value();
  const bool sectioned = rec.UseExtraFolders && rec.ExtraFoldersUsed > 0;
  const bool archivePerSection = sectioned && NumberofFiles > kMaxFilesInOneBatchZip;

  // The batch's waiting results of the kind; one that has gone is dropped from the list.
  std::vector<std::vector<std::string>> bySection(static_cast<size_t>(sectioned ? rec.ExtraFoldersUsed : 1));
  size_t waiting = 0;
  std::unordered_set<std::string> gone;
  for (const std::string& file : rec.BatchTempFileNames) {
    if (!EndsWithNoCase(file, TheseDataFileExts)) continue;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      AddToLogFile("batch result missing, not zipped: " + file);
      gone.insert(file);
      continue;
    }
    // A result outside the subfolders goes with the first section.
    const int32_t section = sectioned ? std::clamp(SectionOf(file, root), 0, rec.ExtraFoldersUsed - 1) : 0;
    bySection[static_cast<size_t>(section)].push_back(file);
    ++waiting;
  }
  if (!gone.empty()) std::erase_if(rec.BatchTempFileNames, [&](const std::string& f) { return gone.contains(f); });
  const auto removeScratch = [&] {
    if (!rec.BatchRootCopyTo.empty()) RemovedEmptyFolder(rec.BatchRootCopyTo);
  };
  if (waiting == 0) {
    removeScratch();
    // Nothing of this batch is in an archive: no earlier archive is passed off as its result.
    last_batch_zip_Fullname.clear();
    return true;
  }

  std::vector<TZipArchive> archives;
  if (!sectioned) {
    archives.push_back(
        {rec.ZipShortFilename, {{std::move(bySection[0]), {fzips_added + 1, NumberofFiles, false, true}}}});
  } else {
    for (int32_t i = 0; i < rec.ExtraFoldersUsed; ++i) {
      const bool last = i == rec.ExtraFoldersUsed - 1;
      TZipSection s{std::move(bySection[static_cast<size_t>(i)]), {i + 1, rec.ExtraFoldersUsed, true, last}};
      if (archivePerSection || archives.empty())
        archives.push_back(
            {archivePerSection ? SectionArchiveName(rec.ZipShortFilenameBase, i) : rec.ZipShortFilename, {}});
      archives.back().sections.push_back(std::move(s));
    }
  }

  // An archive of the same name is replaced only when the user agrees, and a copy is kept.
  std::vector<std::string> existing;
  for (const TZipArchive& a : archives) {
    const bool writes =
        std::any_of(a.sections.begin(), a.sections.end(), [](const TZipSection& s) { return !s.files.empty(); });
    if (writes && NameTaken(fs::path(root) / a.name)) existing.push_back((fs::path(root) / a.name).string());
  }
  if (!existing.empty()) {
    if (!Corvane_error_dlgs_1::OKtoReplaceWithNewVersion(nullptr, existing.front())) {
      // Nothing of this batch is in an archive: no older archive is passed off as its result.
      last_batch_zip_Fullname.clear();
      return true;
    }
    for (const std::string& old : existing)
      if (TStatus s = CopiedToBackup(old); !s) return Failed(s.Message() + " Nothing was zipped.");
  }

  const std::string comment = BatchZipComment(MainFile.ListType());
  for (TZipArchive& a : archives) {
    std::vector<std::string> files;
    std::vector<size_t> starts;
    for (const TZipSection& s : a.sections) {
      starts.push_back(files.size());
      files.insert(files.end(), s.files.begin(), s.files.end());
    }
    const std::string archive = (fs::path(root) / a.name).string();
    rec.ZipShortFilename = a.name;
    size_t told = 0;
    // Each section is announced before its first file (an empty one before the next section's).
    const auto tellUpTo = [&](size_t index) {
      for (; told < a.sections.size() && starts[told] <= index; ++told) {
        MyYieldProcess();
        if (rec.OnZippingASection) std::apply(rec.OnZippingASection, a.sections[told].told);
      }
    };
    TZipWriteHooks hooks;
    hooks.onAdding = [&](size_t index, const std::string& file, std::string& memberComment) {
      tellUpTo(index);
      if (rec.OnAddingToZip) rec.OnAddingToZip(file, memberComment);
    };
    hooks.betweenFiles = [] { MyYieldProcess(); };
    double percent = -1;
    if (rec.OnZipProgress)
      hooks.onProgress = [&](double done) {
        percent = done * 100.0;
        rec.OnZipProgress(archive, percent);
      };
    TStatus status;
    if (!files.empty()) status = ZipFilesAtomically(archive, files, comment, hooks);
    tellUpTo(SIZE_MAX);
    if (!status)
      return Failed(status.Message() + " The results not zipped stay in \"" + root + "\".");
    if (files.empty()) continue;
    if (rec.OnZipProgress && percent < 100.0) rec.OnZipProgress(archive, 100.0);
    fzips_added += static_cast<int32_t>(files.size());
    last_batch_zip_Fullname = archive;
    const std::unordered_set<std::string> zipped(files.begin(), files.end());
    if (rec.Delete_Results_After_Zipping)
      for (const std::string& file : files)
        if (FileOps().Unlink(file) != 0 && errno != ENOENT) Yikes("Cannot delete the zipped result \"" + file + "\"");
    std::erase_if(rec.BatchTempFileNames, [&](const std::string& f) { return zipped.contains(f); });
  }
  if (sectioned)
    for (int32_t j = 0; j < rec.ExtraFoldersUsed; ++j) RemovedEmptyFolder(SubfolderPath(root, j));
  removeScratch();
  return true;
}

}  // namespace corvane
