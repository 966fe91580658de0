// Chosen files: adding folder contents and zip members, and the checks over the held files.
#include <algorithm>
#include <map>
#include <set>

#include "foundation/chosen_zip.h"
#include "foundation/shared_chosen_files.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/perusedir.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/textencoding.h"
#include "platform/runtime/yield.h"

namespace corvane {

namespace {

// Gathers files from a folder tree or a zip archive into the list, and runs the passes that drop
// vanished files, classify contents and rewrite 8-bit or UTF-8 text as UTF-16. Collecting builds a
// record for each match, hands it to AddedAFile, and ends with CheckDuplicates when a folder was
// already known. The loops poll a global stop state, which collecting through AddedFolderContents,
// the existence check and the classifying first reset, while the conversion respects a stop
// already standing. The conversion picks files by their stored kind, so the classifying normally
// goes first.
constexpr size_t kQuickClassifyBytes = 65536;
// 64 * 1,048,576 = 67,108,864 bytes, the most a thorough check reads of one file.
constexpr int64_t kThoroughClassifyBytes = INT64_C(64) << 20;

// The contents kind of a text's bytes, by the system's detector: UTF-16 by its byte-order mark
// or its zero bytes, UTF-8 by its signature or by valid non-ASCII sequences, else 8-bit. An
// empty text is 8-bit.
uint8_t ContentsKindOfBytes(const uint8_t* p, size_t n, bool prefix) {
  const TEncodingGuess g = DetectTextEncoding(p, n, prefix);
  switch (g.encoding) {
    case TTextEncoding::kUtf16LE: return kContentsUTF16;
    case TTextEncoding::kUtf16BE: return kContentsUTF16Reversed;
    // Pure ASCII counts as 8-bit, so such a file beside 8-bit ones does not make the formats mixed
    // or report UTF-8.
    case TTextEncoding::kUtf8: return g.ascii_only ? kContents8Bit : kContentsUTF8;
    case TTextEncoding::kCodePage: break;
  }
  return kContents8Bit;
}

TResult<std::vector<uint8_t>> FileBytes(const std::string& path, int64_t max_bytes) {
  TFileReadStream f;
  if (const TStatus ok = f.Open(path); !ok) return TResult<std::vector<uint8_t>>::Fail(ok.Message());
  // The limit is applied in 64 bits before the cast; INT64_MAX as the limit means the whole file.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(f.Size(), max_bytes)));
  if (!f.ReadExact(bytes.data(), bytes.size()))
    return TResult<std::vector<uint8_t>>::Fail("Cannot read " + path + ": the file ended early");
  return TResult<std::vector<uint8_t>>(std::move(bytes));
}

// The archive and the member's listed path of a zip entry, from its folder and short name.
bool ZipEntryParts(const std::string& full_name, TZipMemberName& parts) {
  // The name of an archive alone is no entry, so an empty inner path is refused.
  return SplitZipEntryName(full_name, parts) && !parts.inner.empty();
}

}  // namespace

// ---- adding folder contents

int TSharedChosenFilesClass::AddedZipMembers(const std::string& archive, const std::string& AMask) {
  const TResult<std::vector<TZipMember>> members = ListZipMembers(archive);
  if (!members) {
    Failed(members.Message());
    return 0;
  }
  // Taken before any folder is added, to tell folders listed earlier from those this archive
  // brings.
  const int known_folders = FolderCount();
  const std::string mask = AMask.empty() ? "*.*" : AMask;
  int added = 0;
  const int64_t total = static_cast<int64_t>(members.Value().size());
  int64_t done = 0;
  for (const TZipMember& m : members.Value()) {
    if (StopRequested()) break;
    if (fOnZipRead && total > 0) fOnZipRead(archive, static_cast<int>(done * 100 / total));
    ++done;
    // The member's stored name never reaches a path as it stands.
    std::string inner = m.safe_path;
    // The entry number keeps such names apart within an archive. CheckFilesExist builds the same
    // name to find the member again, so the two have to stay in step.
    if (inner.empty()) inner = "entry_" + std::to_string(m.entry);
    const size_t slash = inner.rfind('/');
    const std::string base = slash == std::string::npos ? inner : inner.substr(slash + 1);
    if (!TPeruseDir::MatchesMasks(base, mask)) continue;
    TChosenFile_BaseRec rec = TChosenFile_BaseRec::NewFile();
    rec.zip_entry = m.entry;
    rec.size = m.size;
    rec.textual_date = m.modified;
    rec.last_write = m.modified > 0 ? JulianToDateTimeRemovingConst(m.modified) : 0;
    rec.short_name = base;
    // Member "docs/a/b.txt" of "/x/t.zip" gets the folder "/x/t.zip/docs/a" and the short name
    // "b.txt"; a member at the top has the archive itself as its folder.
    const std::string folder = slash == std::string::npos ? archive : archive + "/" + inner.substr(0, slash);
    const TChosenDirRec dir = GetFolderInfo(folder);
    // With 3 folders known, a new one gets index 3. Its second member finds it no longer brand
    // new, but 3 < 3 is false, so no needless duplicate check follows.
    if (!dir.brand_new && dir.index < known_folders) check_duplicates_needed = true;
    rec.folder_index = dir.index;
    if (AddedAFile(rec, folder)) ++added;
    MyYieldProcess();
  }
  if (fOnZipRead) fOnZipRead(archive, 100);
  // An archive counts just when it gave at least one file.
  if (added > 0) fExtraStats.SetZipsAdded(fExtraStats.ZipsAdded() + 1);
  return added;
}

int TSharedChosenFilesClass::AddedFolderContents(const std::string& aPath, const std::string& AMask, bool WithSubDirs,
                                                 bool WithinZips) {
  // AddedZipMembers and the callbacks below set this flag, and it is read at the end, so an
  // earlier run's value has to go first.
  check_duplicates_needed = false;
  // Clears a stop left over from an earlier run, which would otherwise end this one early.
  SetPanicState(kRunOn);
  int added = 0;
  const std::string root = NormalisedFolder(aPath);
  // The path may name an archive instead of a folder; its members are then added without a walk.
  if (WithinZips && !DriveAndFolderExist(root) && DriveAndFileExist(root) && IsAZipFile(root)) {
    added = AddedZipMembers(root, AMask);
  } else {
    const int known_folders = FolderCount();
    // A set, because an archive with many matching members still counts once.
    std::set<std::string> zips_with_files;
    TPeruseDir peruse(AMask.empty() ? "*.*" : AMask, "*.*", WithSubDirs, WithinZips);
    // A folder joins the folder list with its first file, so folders without matching files
    // are not kept.
    peruse.OnFolder = [&](const std::string& folder) {
      // Forgets the previous folder's index. The first plain file that follows looks up its
      // folder, and the rest of that folder's files reuse the result.
      tempfolderPos = -1;
      if (fOnFolder) fOnFolder(folder);
      return true;
    };
    peruse.OnZipRead = [&](const std::string& zip_file, int64_t done, int64_t total) {
      if (fOnZipRead && total > 0) fOnZipRead(zip_file, static_cast<int>(done * 100 / total));
    };
    peruse.OnFile = [&](const TPeruseFile& f) {
      TChosenFile_BaseRec rec = TChosenFile_BaseRec::NewFile();
      rec.size = f.size;
      rec.textual_date = f.modified;
      rec.last_write = f.modified > 0 ? JulianToDateTimeRemovingConst(f.modified) : 0;
      std::string folder = f.folder;
      rec.short_name = f.name;
      if (!f.zip_file.empty()) {
        // A member's stored name never reaches a path as it stands.
        std::string inner = SafeZipMemberPath(f.inner_folder.empty() ? f.name : f.inner_folder + "/" + f.name);
        if (inner.empty()) inner = "entry_" + std::to_string(f.zip_entry);
        const size_t slash = inner.rfind('/');
        rec.short_name = slash == std::string::npos ? inner : inner.substr(slash + 1);
        folder = slash == std::string::npos ? f.zip_file : f.zip_file + "/" + inner.substr(0, slash);
        rec.zip_entry = static_cast<int32_t>(f.zip_entry);
        const TChosenDirRec dir = GetFolderInfo(folder);
        if (!dir.brand_new && dir.index < known_folders) check_duplicates_needed = true;
        rec.folder_index = dir.index;
      } else {
        if (tempfolderPos < 0) {
          const TChosenDirRec dir = GetFolderInfo(folder);
          // Unlike for zip members, the lookup runs once after each OnFolder call, so no
          // comparison with known_folders is made.
          if (!dir.brand_new) check_duplicates_needed = true;
          tempfolderPos = dir.index;
        }
        rec.folder_index = tempfolderPos;
      }
      if (AddedAFile(rec, folder)) {
        ++added;
        if (!f.zip_file.empty()) zips_with_files.insert(f.zip_file);
      }
      MyYieldProcess();
      // The stop is looked at after the file has been handled, so the current file is still added.
      return !StopRequested();
    };
    // A failed walk is reported, but the files added before it stay and are counted.
    if (const TStatus ok = peruse.Walk(root); !ok) Failed(ok.Message());
    fExtraStats.SetZipsAdded(fExtraStats.ZipsAdded() + static_cast<int32_t>(zips_with_files.size()));
  }
  // Waits until the walk is over, since removing files changes the list. The answer still counts
  // files that this step removes.
  if (check_duplicates_needed) CheckDuplicates();
  return added;
}

// ---- checks

int TSharedChosenFilesClass::CheckFilesExist() {
  SetPanicState(kRunOn);
  // Lists each archive once, however many entries it holds; a failed listing is kept as well and
  // not tried again.
  std::map<std::string, TResult<std::vector<TZipMember>>> archives;
  const size_t total = fFiles.Count();
  size_t visited = 0;
  // i moves on just when a file is kept, because Delete brings the next file to the same index;
  // visited counts them all for the percentage. With the second of 4 files gone, the third is
  // checked at i = 1 with visited = 2, giving 50. After a stop, the files not yet reached stay in
  // the list.
  for (size_t i = 0; i < fFiles.Count() && GetPanicState() == kRunOn; ++visited) {
    MyYieldProcess();
    if (fOnFilesPercent && total > 0) fOnFilesPercent(static_cast<int>(visited * 100 / total));
    TChosenFile_BaseRec& r = fFiles[i];
    const std::string full = FullFilename(static_cast<int>(i));
    bool exists;
    if (r.zip_entry <= 0) {
      exists = DriveAndFileExist(full);
    } else {
      TZipMemberName parts;
      // Stays false when the name does not split or the archive cannot be listed, so such entries
      // are dropped too.
      exists = false;
      if (ZipEntryParts(full, parts)) {
        auto it = archives.find(parts.archive);
        if (it == archives.end()) it = archives.emplace(parts.archive, ListZipMembers(parts.archive)).first;
        if (it->second) {
          // By the member's name: the entry it had, else the first of that name.
          const auto& members = it->second.Value();
          auto match = [&](const TZipMember& m) {
            return (m.safe_path.empty() ? "entry_" + std::to_string(m.entry) : m.safe_path) == parts.inner;
          };
          auto found = std::find_if(members.begin(), members.end(),
                                    [&](const TZipMember& m) { return m.entry == r.zip_entry && match(m); });
          if (found == members.end()) found = std::find_if(members.begin(), members.end(), match);
          if (found != members.end()) {
            exists = true;
            // A rewritten archive may number its members differently; storing the number found
            // keeps later reads by entry on the right member.
            r.zip_entry = found->entry;
          }
        }
      }
    }
    if (exists)
      ++i;
    else
      Delete(static_cast<int>(i));
  }
  return FileCount();
}

void TSharedChosenFilesClass::CheckForUnicode(bool thorough, bool& mixed_formats, bool& someUTF8) {
  SetPanicState(kRunOn);
  mixed_formats = false;
  someUTF8 = false;
  bool have_previous = false;
  uint8_t previous = 0;
  const size_t total = fFiles.Count();
  for (size_t i = 0; i < total && GetPanicState() == kRunOn; ++i) {
    MyYieldProcess();
    if (fOnFilesPercent) fOnFilesPercent(static_cast<int>(i * 100 / total));
    TChosenFile_BaseRec& r = fFiles[i];
    const std::string full = FullFilename(static_cast<int>(i));
    const int64_t limit = thorough ? kThoroughClassifyBytes : static_cast<int64_t>(kQuickClassifyBytes);
    TResult<std::vector<uint8_t>> bytes = TResult<std::vector<uint8_t>>::Fail("");
    if (r.zip_entry > 0) {
      TZipMemberName parts;
      // A skipped file keeps its old kind and takes no part in the two answers.
      if (!SplitZipEntryName(full, parts)) continue;
      bytes = ReadZipEntryPrefix(parts.archive, r.zip_entry, limit);
    } else {
      if (!DriveAndFileExist(full)) continue;
      bytes = FileBytes(full, limit);
    }
    if (!bytes) continue;
    // In a quick check of a 200,000-byte file, 65,536 bytes are read, so the detector is told that
    // it sees just the beginning.
    const bool prefix = static_cast<int64_t>(bytes.Value().size()) < r.size;
    const uint8_t kind = ContentsKindOfBytes(bytes.Value().data(), bytes.Value().size(), prefix);
    r.contents_kind = kind;
    // Comparing neighbours is enough: if no two in a row differ, all the kinds are the same.
    if (have_previous && kind != previous) mixed_formats = true;
    if (kind & kContentsUTF8) someUTF8 = true;
    previous = kind;
    have_previous = true;
  }
  // After a stop the percentage stays where it was.
  if (GetPanicState() == kRunOn && fOnFilesPercent) fOnFilesPercent(100);
}

int TSharedChosenFilesClass::ConvertUTF8sToUnicode() {
  int converted = 0;
  for (size_t i = 0; i < fFiles.Count() && !StopRequested(); ++i) {
    TChosenFile_BaseRec& r = fFiles[i];
    // Zip entries are left alone, since the conversion rewrites a file in place.
    if ((r.contents_kind != kContents8Bit && r.contents_kind != kContentsUTF8) || r.zip_entry > 0) continue;
    MyYieldProcess();
    const std::string full = FullFilename(static_cast<int>(i));
    const TResult<std::vector<uint8_t>> bytes = FileBytes(full, INT64_MAX);
    if (!bytes) {
      Failed(bytes.Message());
      continue;
    }
    // Tested on the whole file, because the stored kind may rest on its first bytes alone.
    const bool utf8 = IsValidUTF8(bytes.Value().data(), bytes.Value().size(), false);
    // Valid UTF-8 is read as UTF-8; anything else in the 8-bit code page.
    const TStatus ok = ConvertATextFileAnsiToUTF16(full, utf8 ? 65001 : 1252);
    if (!ok) {
      Failed(ok.Message());
      continue;
    }
    // With the new kind stored, a second call passes over this file.
    r.contents_kind = kContentsUTF16;
    if (const int64_t now = FileSize(full); now >= 0) {
      // The total takes the difference, before the old size is overwritten: from 1,000 to 2,002
      // bytes adds 1,002. FileIndex compares sizes too, so the record has to follow the file.
      AddToTotals(now - r.size);
      r.size = now;
    }
    ++converted;
  }
  return converted;
}

}  // namespace corvane
