// Batch archives: result files packed into a zip archive that is built under another name and
// renamed over the old one, and names for batch results that never replace another file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// Packs the files into archive, each member named by its file's name, with the archive comment.
// The archive is built as archive + ".part" and then renamed over archive, so a failure leaves an
// older archive of that name as it was (and removes the part). The files themselves stay.
TStatus ZipFilesAtomically(const std::string& archive, const std::vector<std::string>& files,
                           std::string_view comment);

// What a caller can follow while an archive is built.
struct TZipWriteHooks {
  // Before each member is added: its index among the files, the file, and the member's comment
  // (empty), which it may set.
  std::function<void(size_t index, const std::string& file, std::string& comment)> onAdding;
  // Between members (the caller yields there).
  std::function<void()> betweenFiles;
  // While the archive is written out: the share done, from 0 to 1.
  std::function<void(double done)> onProgress;
};
// The same with hooks. Two files of the same name would make one member replace the other, so
// they fail the archive before anything is written.
TStatus ZipFilesAtomically(const std::string& archive, const std::vector<std::string>& files,
                           std::string_view comment, const TZipWriteHooks& hooks);

// The path in folder of base + ext, or of base + "_2" + ext, "_3" and so on: the first that is not
// in used and, unless existing files may be replaced, names no existing file. The name chosen
// (without folder) is added to used.
std::string NewBatchFileName(const std::string& folder, std::string_view base, std::string_view ext,
                             std::vector<std::string>& used, bool may_replace_existing = false);

}  // namespace corvane
