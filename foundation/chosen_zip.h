// Zip archives among the chosen files: naming their members, listing them, reading one and
// extracting one into the private temp folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// A zip entry's full name "<archive>/<inner folder>/<name>" split at the archive.
struct TZipMemberName {
  std::string archive;  // the path of the ".zip" file
  std::string inner;    // the member's listed name inside it ("" for the archive itself)
};
// The archive is the first part of the path that ends in ".zip" (any case) and is not a folder.
bool SplitZipEntryName(const std::string& full_name, TZipMemberName& out);

// A member's name made harmless: "\" counts as a delimiter, empty, "." and ".." parts go, and so
// do leading dots and control characters of each part. "" when nothing is left.
std::string SafeZipMemberPath(std::string_view member_name);
// The last part of SafeZipMemberPath; "" when nothing is left.
std::string SafeZipMemberBaseName(std::string_view member_name);

struct TZipMember {
  int32_t entry = 0;       // 1-based
  std::string name;        // the name as stored in the archive
  std::string safe_path;   // SafeZipMemberPath(name)
  int64_t size = 0;        // uncompressed bytes
  double modified = 0;     // Julian day, local time; 0 when unknown
};
// The archive's members that are files (folders left out), in stored order.
TResult<std::vector<TZipMember>> ListZipMembers(const std::string& archive);

// The uncompressed bytes of a member; fails when the archive or the entry is missing, or the
// member is larger than max_bytes.
TResult<std::vector<uint8_t>> ReadZipEntry(const std::string& archive, int32_t entry,
                                           int64_t max_bytes = INT64_C(1) << 32);

// At most the first max_bytes of a member (for classifying its contents).
TResult<std::vector<uint8_t>> ReadZipEntryPrefix(const std::string& archive, int32_t entry, int64_t max_bytes);

// Extracts the member into the "zip" folder of the private temp folder under its safe base name
// ("entry_<n>" when nothing of its name is safe), atomically; answers the file's name.
TResult<std::string> ExtractZipEntryToTempFolder(const std::string& archive, int32_t entry);

}  // namespace corvane
