// The folder walker.
#include "platform/runtime/perusedir.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <dirent.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <zip.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/yield.h"

namespace corvane {

namespace {

// Walks a folder tree with an explicit stack instead of recursion and hands each matching file to
// a callback. Walk takes a folder, lists and sorts its names, reports the files that pass the
// masks and stacks the sub-folders for later. When archives are wanted, WalkZip reports a zip's
// members through the same callback, as if the archive were a folder. Both share the count of
// files found and the stopped flag, which ends the inner and outer loops alike.
bool HasZipExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".zip";
}

// Closes an archive without writing anything back, on every way out of WalkZip.
struct TZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

// A member "docs/a.txt" of "/x/b.zip" gives "/x/b.zip/docs/a.txt"; one at the archive's top has no
// inner folder and gets no extra slash.
std::string TPeruseFile::FullName() const {
  if (zip_file.empty()) return folder + "/" + name;
  return zip_file + "/" + (inner_folder.empty() ? name : inner_folder + "/" + name);
}

TPeruseDir::TPeruseDir(std::string file_masks, std::string folder_masks, bool subfolders, bool within_zips)
    : fFileMasks(std::move(file_masks)), fFolderMasks(std::move(folder_masks)), fSubfolders(subfolders),
      fWithinZips(within_zips) {}

// Tries the masks one by one and stops at the first match. "*.txt; *.doc" is cut at the semicolon
// and trimmed to "*.txt" and "*.doc". An empty mask matches nothing, so an empty list rejects
// every name.
bool TPeruseDir::MatchesMasks(const std::string& name, const std::string& masks) {
  size_t i = 0;
  while (i <= masks.size()) {
    size_t j = masks.find(';', i);
    if (j == std::string::npos) j = masks.size();
    std::string mask = masks.substr(i, j - i);
    while (!mask.empty() && mask.front() == ' ') mask.erase(mask.begin());
    while (!mask.empty() && mask.back() == ' ') mask.pop_back();
    // Tested before fnmatch, which would want a dot in the name for "*.*" and, with FNM_PERIOD,
    // would keep "*" from matching names that begin with a dot. Other masks do follow that rule:
    // "*.txt" passes over ".a.txt".
    if (mask == "*" || mask == "*.*") return true;
    if (!mask.empty() && ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    i = j + 1;
  }
  return false;
}

// True means the archive was opened, even if the walk was stopped inside it, so Walk must look at
// fStopped afterwards. False lets Walk go on to test the zip itself against the file masks.
bool TPeruseDir::WalkZip(const std::string& folder, const std::string& zip_path) {
  int err = 0;
  std::unique_ptr<zip_t, TZipCloser> z(zip_open(zip_path.c_str(), ZIP_RDONLY, &err));
  if (!z) return false;
  const zip_int64_t total = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < total; ++i) {
    if (StopRequested()) {
      fStopped = true;
      return true;
    }
    if (OnZipRead) OnZipRead(zip_path, i, total);
    zip_stat_t zs;
    zip_stat_init(&zs);
    // The valid bits tell which fields libzip filled in; a member without a name cannot be
    // reported.
    if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &zs) != 0 || !(zs.valid & ZIP_STAT_NAME)) continue;
    std::string member(zs.name);
    // A name ending in a slash is a folder entry, not a file.
    if (member.empty() || member.back() == '/') continue;
    const size_t slash = member.find_last_of('/');
    TPeruseFile f;
    f.folder = folder;
    f.name = slash == std::string::npos ? member : member.substr(slash + 1);
    f.inner_folder = slash == std::string::npos ? std::string() : member.substr(0, slash);
    if (!MatchesMasks(f.name, fFileMasks)) continue;
    f.size = (zs.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(zs.size) : 0;
    f.modified = (zs.valid & ZIP_STAT_MTIME) ? JulianFromUnixTime(zs.mtime) : 0;
    f.zip_file = zip_path;
    // Zip indexes start at 0, but 0 here marks a plain file, so the first member is number 1.
    f.zip_entry = i + 1;
    ++fFilesFound;
    if (OnFile && !OnFile(f)) {
      fStopped = true;
      return true;
    }
  }
  if (OnZipRead) OnZipRead(zip_path, total, total);
  return true;
}

TStatus TPeruseDir::Walk(const std::string& root_in) {
  fFilesFound = 0;
  fStopped = false;
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0) return TStatus::Fail("Cannot find the folder " + root + ": " + ErrnoText(errno));
  if (!S_ISDIR(st.st_mode)) return TStatus::Fail(root + " is not a folder.");

  // Device and inode identify a folder whatever path leads to it. The root is entered first, so a
  // link back to it is not followed.
  std::set<std::pair<dev_t, ino_t>> visited;
  std::vector<std::string> pending{root};
  visited.insert({st.st_dev, st.st_ino});
  while (!pending.empty() && !fStopped) {
    const std::string folder = pending.back();
    pending.pop_back();
    // Skipping here, before the folder is read, means its sub-folders are never stacked either.
    if (OnFolder && !OnFolder(folder)) continue;

    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      ::closedir(d);
    } else {
      continue;  // an unreadable folder is passed over
    }
    // readdir gives no particular order; sorting makes the walk repeatable.
    std::sort(names.begin(), names.end());

    std::vector<std::string> subfolders;
    for (const auto& n : names) {
      MyYieldProcess();
      // Checked after the yield, so a stop set during it takes effect before this entry is
      // handled.
      if (StopRequested()) {
        fStopped = true;
        break;
      }
      const std::string path = folder == "/" ? "/" + n : folder + "/" + n;
      struct stat fs {};
      if (::stat(path.c_str(), &fs) != 0) continue;  // a dangling link
      if (S_ISDIR(fs.st_mode)) {
        // The mask is tested first: a folder that fails it is not marked as visited and can still
        // be entered through another name that matches.
        if (fSubfolders && MatchesMasks(n, fFolderMasks) && visited.insert({fs.st_dev, fs.st_ino}).second)
          subfolders.push_back(path);
        continue;
      }
      if (!S_ISREG(fs.st_mode)) continue;
      if (fWithinZips && HasZipExtension(n) && WalkZip(folder, path)) {
        if (fStopped) break;
        continue;
      }
      if (!MatchesMasks(n, fFileMasks)) continue;
      TPeruseFile f;
      f.folder = folder;
      f.name = n;
      f.size = static_cast<int64_t>(fs.st_size);
      f.modified = JulianFromUnixTime(fs.st_mtim.tv_sec, static_cast<int32_t>(fs.st_mtim.tv_nsec));
      ++fFilesFound;
      if (OnFile && !OnFile(f)) {
        fStopped = true;
        break;
      }
    }
    // Sub-folders in name order: pushed in reverse onto the stack.
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(*it);
  }
  return {};
}

}  // namespace corvane
