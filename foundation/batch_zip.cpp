// Batch archives.
#include "foundation/batch_zip.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <zip.h>

#include "platform/runtime/fileops.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Packs files into a zip archive through libzip and picks free names for batch results.
// ZipFilesAtomically refuses twin names, queues each file as a member, and writes everything to a
// side file that is renamed over the target at the end. Caller hooks run before and between
// members, and during the final write through this adapter, which turns libzip's untyped state
// pointer back into the hooks. Errors before the rename go through one lambda that drops the
// archive and the side file.
void ProgressOfHooks(zip_t*, double done, void* hooks) {
  const TZipWriteHooks& h = *static_cast<const TZipWriteHooks*>(hooks);
  if (h.onProgress) h.onProgress(done);
}

}  // namespace

TStatus ZipFilesAtomically(const std::string& archive, const std::vector<std::string>& files,
                           std::string_view comment) {
  return ZipFilesAtomically(archive, files, comment, TZipWriteHooks{});
}

TStatus ZipFilesAtomically(const std::string& archive, const std::vector<std::string>& files,
                           std::string_view comment, const TZipWriteHooks& hooks) {
  std::vector<std::string> entries;
  entries.reserve(files.size());
  for (const std::string& file : files) entries.push_back(fs::path(file).filename().string());
  {
    // A copy is sorted because entries must stay in step with files: entries[i] names files[i].
    // Folders are already gone, so "a/r.txt" and "b/r.txt" clash as "r.txt".
    std::vector<std::string> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    const auto twin = std::adjacent_find(sorted.begin(), sorted.end());
    if (twin != sorted.end())
      return TStatus::Fail("Cannot write the archive \"" + archive + "\": two files are named \"" + *twin + "\".");
  }
  const std::string building = archive + ".part";
  std::error_code ec;
  fs::remove(building, ec);
  int error = 0;
  zip_t* z = zip_open(building.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    TStatus s = TStatus::Fail("Cannot create the archive \"" + archive + "\": " + zip_error_strerror(&ze) + ".");
    zip_error_fini(&ze);
    return s;
  }
  // The reason arrives as a std::string, copied before zip_discard frees the archive that owns
  // libzip's message.
  const auto fail = [&](const std::string& why) {
    zip_discard(z);
    fs::remove(building, ec);
    return TStatus::Fail("Cannot write the archive \"" + archive + "\": " + why + ".");
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    if (i > 0 && hooks.betweenFiles) hooks.betweenFiles();
    std::string memberComment;
    if (hooks.onAdding) hooks.onAdding(i, file, memberComment);
    zip_source_t* src = zip_source_file(z, file.c_str(), 0, 0);
    if (!src) return fail("cannot read \"" + file + "\"");
    const zip_int64_t at = zip_file_add(z, entries[i].c_str(), src, ZIP_FL_ENC_UTF_8);
    if (at < 0) {
      // libzip takes over the source only when the add succeeds; after a failure it is still ours
      // to free.
      zip_source_free(src);
      return fail(zip_strerror(z));
    }
    if (!memberComment.empty() &&
        (memberComment.size() > UINT16_MAX ||
         zip_file_set_comment(z, static_cast<zip_uint64_t>(at), memberComment.data(),
                              static_cast<zip_uint16_t>(memberComment.size()), ZIP_FL_ENC_UTF_8) != 0))
      return fail("cannot set the comment of \"" + entries[i] + "\"");
  }
  // The length is passed as 16 bits, so without the size test a comment of 65536 bytes would be
  // cast to length 0.
  if (comment.size() > UINT16_MAX ||
      zip_set_archive_comment(z, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
    return fail("cannot set its comment");
  if (hooks.onProgress &&
      zip_register_progress_callback_with_state(z, 0.01, ProgressOfHooks, nullptr,
                                                const_cast<TZipWriteHooks*>(&hooks)) != 0)
    return fail("cannot follow its progress");
  // libzip reads the queued files only now, so they must exist until this returns. A failed close
  // leaves the handle open, which is why fail may still discard it.
  if (zip_close(z) != 0) return fail(zip_strerror(z));
  // Through the file operations, so that a test can make the last step fail.
  if (FileOps().Rename(building, archive) != 0) {
    // errno is read before the removal, which could overwrite it.
    const std::string why = ErrnoText(errno);
    fs::remove(building, ec);
    return TStatus::Fail("Cannot write the archive \"" + archive + "\": " + why + ".");
  }
  return {};
}

std::string NewBatchFileName(const std::string& folder, std::string_view base, std::string_view ext,
                             std::vector<std::string>& used, bool may_replace_existing) {
  std::string name = std::string(base) + std::string(ext);
  // The first pass tests the plain name, so n is the number for the next candidate and starts at
  // 2.
  for (int n = 2;; ++n) {
    std::error_code ec;
    if (std::find(used.begin(), used.end(), name) == used.end() &&
        (may_replace_existing || (!fs::exists(fs::path(folder) / name, ec) && !ec)))
      break;
    name = std::string(base) + "_" + std::to_string(n) + std::string(ext);
  }
  // Recording the name reserves it before its file exists, so a second call with the same base
  // moves on to "_2".
  used.push_back(name);
  return (fs::path(folder) / name).string();
}

}  // namespace corvane
