// Zip archives among the chosen files, through libzip.
#include "foundation/chosen_zip.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include <zip.h>

#include "platform/runtime/juliandates.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/tempfolder.h"

namespace corvane {

namespace {

// Finds, lists, reads and extracts members of zip archives through libzip. OpenArchive opens
// read-only for listing and for OpenEntry, which turns a 1-based entry number into libzip's index
// and hands back archive and member handles together. ReadMember then collects bytes in memory for
// whole and prefix reads, while ExtractZipEntryToTempFolder streams them to disk. Failures travel
// up as result messages. Archives are discarded on release, since there is nothing to write back.
struct TZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using TZipFilePtr = std::unique_ptr<zip_file_t, TZipFileCloser>;

std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  // Copied into a string before zip_error_fini, which frees the text that libzip hands out.
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

TResult<TZipPtr> OpenArchive(const std::string& archive) {
  int code = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (!z) return TResult<TZipPtr>::Fail(FormatResource(R::CVCantReadFile, archive) + " " + ZipErrorText(code) + ".");
  return TResult<TZipPtr>(TZipPtr(z));
}

bool EndsWithZip(std::string_view s) {
  if (s.size() < 4) return false;
  std::string ext(s.substr(s.size() - 4));
  // Lowers A to Z by hand, so the test does not depend on the locale.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext == ".zip";
}

// The member's entry (1-based) opened for reading, with its stat.
struct TOpenedEntry {
  // Declared before file and therefore destroyed after it: the member is closed while its archive
  // is still open.
  TZipPtr zip;
  TZipFilePtr file;
  zip_stat_t st{};
};

TResult<TOpenedEntry> OpenEntry(const std::string& archive, int32_t entry) {
  TResult<TZipPtr> z = OpenArchive(archive);
  if (!z) return TResult<TOpenedEntry>::Fail(z.Message());
  TOpenedEntry e;
  e.zip = std::move(z.Value());
  const zip_int64_t count = zip_get_num_entries(e.zip.get(), 0);
  // Checked while the numbers are signed; entry 0 would otherwise turn into a huge index in the
  // cast below.
  if (entry < 1 || entry > count)
    return TResult<TOpenedEntry>::Fail(FormatResource(R::CVCantReadFile, archive) + " It holds no entry " +
                                       std::to_string(entry) + ".");
  const zip_uint64_t index = static_cast<zip_uint64_t>(entry - 1);
  zip_stat_init(&e.st);
  // The size must be known, because ReadMember compares it with its limit before it reads
  // anything.
  if (zip_stat_index(e.zip.get(), index, 0, &e.st) != 0 || !(e.st.valid & ZIP_STAT_SIZE))
    return TResult<TOpenedEntry>::Fail(FormatResource(R::CVCantReadFile, archive) + " " +
                                       zip_strerror(e.zip.get()) + ".");
  e.file.reset(zip_fopen_index(e.zip.get(), index, 0));
  if (!e.file)
    return TResult<TOpenedEntry>::Fail(FormatResource(R::CVCantReadFile, archive) + " " +
                                       zip_strerror(e.zip.get()) + ".");
  return TResult<TOpenedEntry>(std::move(e));
}

}  // namespace

bool SplitZipEntryName(const std::string& full_name, TZipMemberName& out) {
  // Tries longer and longer heads: "/a/b.zip/c/d.txt" tests "/a", then "/a/b.zip", and stops with
  // "c/d.txt" as the inner name. Starting at 1 skips a leading delimiter, and the round without a
  // further delimiter tests the whole name.
  for (size_t pos = full_name.find('/', 1);; pos = full_name.find('/', pos + 1)) {
    const std::string head = full_name.substr(0, pos);
    std::error_code ec;
    // With an error code is_directory answers false for a missing path instead of throwing, so a
    // name is split even when its archive does not exist.
    if (EndsWithZip(head) && !std::filesystem::is_directory(head, ec)) {
      out.archive = head;
      out.inner = pos == std::string::npos ? std::string() : full_name.substr(pos + 1);
      return true;
    }
    if (pos == std::string::npos) return false;
  }
}

std::string SafeZipMemberPath(std::string_view member_name) {
  std::string out;
  std::string part;
  // Closes one part. Stripping the leading dots leaves "." and ".." empty, and empty parts are
  // dropped, so "../a/.b//c" becomes "a/b/c". A delimiter is added only between parts, so the
  // result cannot start with one.
  auto flush = [&] {
    size_t lead = 0;
    while (lead < part.size() && part[lead] == '.') ++lead;
    part.erase(0, lead);
    if (!part.empty()) {
      if (!out.empty()) out.push_back('/');
      out += part;
    }
    part.clear();
  };
  // Bytes are compared as unsigned, which keeps the UTF-8 bytes from 0x80 up where char is signed.
  for (char c : member_name) {
    if (c == '/' || c == '\\') {
      flush();
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      part.push_back(c);
    }
  }
  // The last part has no delimiter behind it to close it.
  flush();
  return out;
}

std::string SafeZipMemberBaseName(std::string_view member_name) {
  const std::string path = SafeZipMemberPath(member_name);
  // The path never ends in a delimiter, so "a/b/" gives "b" and not an empty name.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TResult<std::vector<TZipMember>> ListZipMembers(const std::string& archive) {
  TResult<TZipPtr> z = OpenArchive(archive);
  if (!z) return TResult<std::vector<TZipMember>>::Fail(z.Message());
  std::vector<TZipMember> members;
  const zip_int64_t count = zip_get_num_entries(z.Value().get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.Value().get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      continue;
    const std::string name = st.name;
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) continue;  // a folder
    TZipMember m;
    // Counts skipped members too, because OpenEntry needs the position in the archive: if a folder
    // comes first, the file after it is entry 2.
    m.entry = static_cast<int32_t>(i + 1);
    m.name = name;
    m.safe_path = SafeZipMemberPath(name);
    m.size = (st.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(st.size) : 0;
    if (st.valid & ZIP_STAT_MTIME) m.modified = JulianFromUnixTime(static_cast<int64_t>(st.mtime));
    members.push_back(std::move(m));
  }
  return TResult<std::vector<TZipMember>>(std::move(members));
}

namespace {

// Reads a member in chunks, so a size that the archive overstates is never allocated at once.
// More than max_bytes fails unless a prefix is wanted, which then ends there.
TResult<std::vector<uint8_t>> ReadMember(const std::string& archive, int32_t entry, int64_t max_bytes, bool prefix) {
  using TBytes = TResult<std::vector<uint8_t>>;
  TResult<TOpenedEntry> e = OpenEntry(archive, entry);
  if (!e) return TBytes::Fail(e.Message());
  const std::string too_large = FormatResource(R::CVCantReadFile, archive) + " Entry " + std::to_string(entry) +
                                " is too large to read into memory.";
  // A negative limit would become a huge one in the unsigned comparison below.
  max_bytes = std::max<int64_t>(0, max_bytes);
  // Refuses by the stated size before unpacking; the loop still counts the real bytes, in case the
  // archive understates it.
  if (!prefix && e->st.size > static_cast<zip_uint64_t>(max_bytes)) return TBytes::Fail(too_large);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  // A whole read goes on at the limit to learn whether the member ends there. With a limit of 100,
  // a member of 100 bytes next reads 0 and succeeds, while one more byte finds room 0 and fails.
  while (static_cast<int64_t>(bytes.size()) < max_bytes || !prefix) {
    const zip_int64_t n = zip_fread(e->file.get(), chunk, sizeof chunk);
    if (n < 0)
      return TBytes::Fail(FormatResource(R::CVCantReadFile, archive) + " " + zip_file_strerror(e->file.get()) + ".");
    if (n == 0) break;
    const int64_t room = max_bytes - static_cast<int64_t>(bytes.size());
    if (n > room && !prefix) return TBytes::Fail(too_large);
    // Shortens the last chunk of a prefix: with a limit of 1000 and 5000 bytes read, 1000 are
    // kept.
    bytes.insert(bytes.end(), chunk, chunk + std::min<int64_t>(n, room));
  }
  return TBytes(std::move(bytes));
}

}  // namespace

TResult<std::vector<uint8_t>> ReadZipEntry(const std::string& archive, int32_t entry, int64_t max_bytes) {
  return ReadMember(archive, entry, max_bytes, false);
}

TResult<std::vector<uint8_t>> ReadZipEntryPrefix(const std::string& archive, int32_t entry, int64_t max_bytes) {
  return ReadMember(archive, entry, max_bytes, true);
}

TResult<std::string> ExtractZipEntryToTempFolder(const std::string& archive, int32_t entry) {
  using TName = TResult<std::string>;
  const TResult<std::string> temp = GetTempFolder();
  if (!temp) return TName::Fail(temp.Message());
  const std::string folder = temp.Value() + "/zip";
  if (const TStatus ok = EnsurePrivateFolder(folder); !ok) return TName::Fail(ok.Message());
  TResult<TOpenedEntry> e = OpenEntry(archive, entry);
  if (!e) return TName::Fail(e.Message());
  // Inner folders are dropped, so "a/x.txt" and "b/x.txt" share one target, and the later
  // extraction replaces the earlier.
  std::string base = SafeZipMemberBaseName((e->st.valid & ZIP_STAT_NAME) ? e->st.name : "");
  if (base.empty()) base = "entry_" + std::to_string(entry);
  const std::string target = folder + "/" + base;
  // Written beside the target and renamed over it: a link planted under that name is replaced,
  // never followed.
  TAtomicFileStream out;
  if (const TStatus ok = out.Open(target, 0600); !ok) return TName::Fail(ok.Message());
  uint8_t chunk[65536];
  while (true) {
    const zip_int64_t n = zip_fread(e->file.get(), chunk, sizeof chunk);
    if (n < 0) {
      out.Abandon();
      return TName::Fail(FormatResource(R::CVCantReadFile, archive) + " " + zip_file_strerror(e->file.get()) + ".");
    }
    if (n == 0) break;
    if (!out.WriteExact(chunk, static_cast<size_t>(n))) {
      out.Abandon();
      return TName::Fail(FormatResource(R::DlgFailedToSave, target));
    }
  }
  // Reached only once zip_fread has reported the end with 0, so a member that breaks off midway is
  // not committed under the target name.
  if (const TStatus ok = out.Commit(); !ok) return TName::Fail(ok.Message());
  return TName(target);
}

}  // namespace corvane
