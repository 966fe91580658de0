// Batch archives.
#include "foundation/batch_zip.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <zip.h>

namespace corvane {

namespace fs = std::filesystem;

TStatus ZipFilesAtomically(const std::string& archive, const std::vector<std::string>& files,
                           std::string_view comment) {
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
  const auto fail = [&](const std::string& why) {
    zip_discard(z);
    fs::remove(building, ec);
    return TStatus::Fail("Cannot write the archive \"" + archive + "\": " + why + ".");
  };
  for (const std::string& file : files) {
    zip_source_t* src = zip_source_file(z, file.c_str(), 0, 0);
    if (!src) return fail("cannot read \"" + file + "\"");
    const std::string entry = fs::path(file).filename().string();
    if (zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(src);
      return fail(zip_strerror(z));
    }
  }
  if (comment.size() > UINT16_MAX ||
      zip_set_archive_comment(z, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
    return fail("cannot set its comment");
  if (zip_close(z) != 0) return fail(zip_strerror(z));
  fs::rename(building, archive, ec);
  if (ec) {
    const std::string why = ec.message();
    fs::remove(building, ec);
    return TStatus::Fail("Cannot write the archive \"" + archive + "\": " + why + ".");
  }
  return {};
}

std::string NewBatchFileName(const std::string& folder, std::string_view base, std::string_view ext,
                             std::vector<std::string>& used, bool may_replace_existing) {
  std::string name = std::string(base) + std::string(ext);
  for (int n = 2;; ++n) {
    std::error_code ec;
    if (std::find(used.begin(), used.end(), name) == used.end() &&
        (may_replace_existing || (!fs::exists(fs::path(folder) / name, ec) && !ec)))
      break;
    name = std::string(base) + "_" + std::to_string(n) + std::string(ext);
  }
  used.push_back(name);
  return (fs::path(folder) / name).string();
}

}  // namespace corvane
