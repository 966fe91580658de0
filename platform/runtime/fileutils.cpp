// File routines.
#include "platform/runtime/fileutils.h"

#include <algorithm>
#include <cerrno>
#include <limits.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/textencoding.h"
#include "platform/runtime/ustring.h"

// Answers questions about files and folders, rewrites files, asks for the user's consent and
// starts other programs. Functions that change contents load the whole file into memory, alter it
// there and hand it to AtomicWriteFile, so an error before that point leaves the file alone. The
// opening functions all pass through OpenWithDesktop and Start, which use either the installed
// starter or SpawnDetached. The program folder and the starter are shared state, each behind its
// own mutex.
extern char** environ;

namespace corvane {

namespace {

std::mutex gAppFolderMutex;
// Empty means not yet determined; GetAppFolder then fills it and later calls reuse it.
std::string gAppFolder;

std::mutex gStarterMutex;
TProgramStarter gStarter;

// Takes the folder from the link to the running executable: /opt/app/prog gives /opt/app, and
// /prog gives "/". When the link cannot be read, the current folder "." stands in.
std::string RealAppFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink adds no terminating zero, so the length it returned sets the end of the text.
  std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
}

TStatus SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return TStatus::Fail("No program to start.");
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which stay alive until posix_spawnp has returned.
  // The list must end with a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted. Success says only
  // that the program was started, not how it ended.
  if (rc != 0) return TStatus::Fail("Cannot start " + argv[0] + ": " + ErrnoText(rc));
  // Reaped in the background so that no zombie is left.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

TStatus Start(const std::vector<std::string>& argv) {
  TProgramStarter starter;
  {
    // The starter is copied under the lock and called after its release, so it may call
    // SetProgramStarter itself without a deadlock.
    std::lock_guard lock(gStarterMutex);
    starter = gStarter;
  }
  return starter ? starter(argv) : SpawnDetached(argv);
}

TStatus OpenWithDesktop(const std::string& target) {
  if (target.empty()) return TStatus::Fail("No file to open.");
  // A name beginning with "-" must not pass for an option.
  TStatus st = Start({"xdg-open", target[0] == '-' ? "./" + target : target});
  // The user is told here and the caller also gets the failed status, so callers need not show a
  // second notice.
  if (!st) ShowNotice(TMessageKind::kWarning, FormatResource(R::MsgCannotOpenInViewer, target, st.Message()));
  return st;
}

}  // namespace

// Anything that is not a folder counts, devices and pipes included. A link whose target is gone
// counts as missing.
bool DriveAndFileExist(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DriveAndFolderExist(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool IsNetworkPath(std::string_view path) {
  return path.size() >= 2 && (path.substr(0, 2) == "//" || path.substr(0, 2) == "\\\\");
}

uint8_t GetFileStatusOfAFile(const std::string& path, bool check_network_files) {
  // Decided from the name alone, before any stat, so an unreachable server cannot hold up the
  // caller.
  if (IsNetworkPath(path) && !check_network_files) return kFileNotChecked;
  return DriveAndFileExist(path) ? kFilePresent : kFileMissing;
}

TStatus ConvertATextFileAnsiToUTF16(const std::string& path, uint32_t code_page) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return TStatus::Fail("Cannot convert " + path + ": " + ErrnoText(errno));
  TMemoryStream in;
  if (TStatus ok = in.LoadFromFile(path); !ok) return ok;
  const auto& bytes = in.Data();
  TTextEncoding marked = TTextEncoding::kCodePage;
  size_t mark_size = 0;
  const bool has_mark = ByteOrderMarkOf(bytes.data(), bytes.size(), marked, mark_size);
  // A UTF-16 mark of either byte order ends the work with success and without a write.
  if (has_mark && marked != TTextEncoding::kUtf8) return {};
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::u16string wide;
  if (has_mark) {
    // The three bytes skipped are the UTF-8 mark EF BB BF; the new UTF-16 mark takes its place
    // below.
    wide = Utf8ToUtf16(text.substr(3));
  } else {
    TResult<std::u16string> converted = ConvertedToString(text, code_page);
    if (!converted) return TStatus::Fail("Cannot convert " + path + ": " + converted.Message());
    wide = std::move(converted.Value());
  }
  std::vector<uint8_t> out;
  out.reserve(2 + wide.size() * 2);
  out.push_back(0xFF);
  out.push_back(0xFE);
  for (char16_t c : wide) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  // The mask drops the file-type bits and keeps the permission bits: 0100644 becomes 0644.
  return AtomicWriteFile(path, out.data(), out.size(), st.st_mode & 07777);
}

namespace {

bool StartsWith(const unsigned char* b, size_t n, std::string_view sig) {
  // The length is compared first, so a buffer shorter than the signature is not read past its end.
  return n >= sig.size() && std::equal(sig.begin(), sig.end(), reinterpret_cast<const char*>(b));
}

TStatus InsertAt(const std::string& path, std::string_view bytes, int64_t at) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return TStatus::Fail("Cannot insert into " + path + ": " + ErrnoText(errno));
  TMemoryStream file;
  if (TStatus ok = file.LoadFromFile(path); !ok) return ok;
  auto& data = file.Data();
  // A position equal to the size is allowed and appends. The test for a negative number must come
  // before the cast, which would turn it into a huge unsigned one.
  if (at < 0 || static_cast<uint64_t>(at) > data.size())
    return TStatus::Fail("Cannot insert into " + path + ": the position " + std::to_string(at) + " is past its end.");
  data.insert(data.begin() + at, bytes.begin(), bytes.end());
  return AtomicWriteFile(path, data.data(), data.size(), st.st_mode & 07777);
}

}  // namespace

// The order of the tests matters. Zip files, documents and UTF-16 text usually contain zero bytes,
// so their signatures are tried before the scan that would call them binary. An office document
// packed as a zip is therefore reported as a zip.
uint32_t FileBufferType(const void* bytes, size_t count, bool thorough) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (!b || count == 0) return 0;
  if (StartsWith(b, count, "PK\x03\x04")) return kContentsZip;
  TTextEncoding marked = TTextEncoding::kCodePage;
  size_t mark_size = 0;
  if (ByteOrderMarkOf(b, count, marked, mark_size)) {
    return marked == TTextEncoding::kUtf16LE ? kContentsUtf16 : marked == TTextEncoding::kUtf16BE ? kContentsUtf16BE
                                                                                                 : kContentsUtf8;
  }
  if (StartsWith(b, count, "%PDF") || StartsWith(b, count, "{\\rtf") ||
      StartsWith(b, count, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
    return kContentsDocument;
  const size_t n = thorough ? count : std::min<size_t>(count, 65536);
  for (size_t i = 0; i < n; ++i)
    if (b[i] == 0) return kContentsBinary;
  // A sequence cut by the end of the bytes looked at counts as valid.
  bool multibyte = false;
  // Plain ASCII is valid UTF-8 too but counts as 8-bit text: "abc" gives 1, the bytes C3 A9 give
  // 2, and a lone E9 followed by a space gives 1.
  return IsValidUTF8(b, n, true, &multibyte) && multibyte ? kContentsUtf8 : kContentsAnsi;
}

uint32_t FileContentsType(const std::string& path, bool thorough) {
  TFileReadStream f;
  if (!f.Open(path)) return 0;
  const size_t n = thorough ? static_cast<size_t>(f.Size()) : static_cast<size_t>(std::min<int64_t>(f.Size(), 65536));
  std::vector<unsigned char> head(n);
  if (!f.ReadExact(head.data(), n)) return 0;
  // The buffer already holds no more than was asked for, so FileBufferType may look at all of it.
  return FileBufferType(head.data(), n, true);
}

int FileContentsComparison(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

TStatus InsertIntoFileA(const std::string& path, std::string_view bytes, int64_t byte_position) {
  return InsertAt(path, bytes, byte_position);
}

TStatus InsertIntoFileW(const std::string& path, std::u16string_view text, int64_t unit_position) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  // Checked before the doubling below, which could otherwise overflow. Position 1 becomes byte 2,
  // just behind a byte-order mark.
  if (unit_position < 0 || unit_position > INT64_MAX / 2)
    return TStatus::Fail("Cannot insert into " + path + ": the position is out of range.");
  return InsertAt(path, bytes, unit_position * 2);
}

bool RemovedEmptyFolder(const std::string& path) {
  if (path.empty()) return false;
  if (::rmdir(path.c_str()) == 0) return true;
  // Saved at once, because the stat inside DriveAndFolderExist may change errno. A folder that was
  // already absent counts as removed.
  const int err = errno;
  return err == ENOENT && !DriveAndFolderExist(path);
}

std::string GetAppFolder() {
  std::lock_guard lock(gAppFolderMutex);
  if (gAppFolder.empty()) gAppFolder = RealAppFolder();
  return gAppFolder;
}

// Trailing slashes are removed because ConvertedAppFolderInFilename expects the slash right after
// the folder's name; a lone "/" is kept.
void SetAppFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::lock_guard lock(gAppFolderMutex);
  gAppFolder = std::move(folder);
}

std::string ConvertedAppFolderInFilename(std::string_view name, int mode) {
  const std::string app = GetAppFolder();
  if (mode == 1) {
    if (app.size() > 1 && name.size() > app.size() && name.substr(0, app.size()) == app && name[app.size()] == '/')
      return std::string(kAppFolderMarker) + std::string(name.substr(app.size()));
    return std::string(name);
  }
  if (name.substr(0, kAppFolderMarker.size()) == kAppFolderMarker)
    return app + std::string(name.substr(kAppFolderMarker.size()));
  return std::string(name);
}

std::string ForcedToBeNewFile(const std::string& path) {
  struct stat st {};
  // lstat looks at the name itself, so a link whose target is gone still counts as taken.
  if (::lstat(path.c_str(), &st) != 0) return path;
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot in a folder name or directly after the last slash starts no extension: /d/a.b.txt gives
  // "/d/a.b (2).txt", but /d/.rc gives "/d/.rc (2)".
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = has_ext ? path.substr(0, dot) : path;
  const std::string ext = has_ext ? path.substr(dot) : std::string();
  for (int n = 2; n < 100000; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (::lstat(candidate.c_str(), &st) != 0) return candidate;
  }
  return TempNameBeside(path);
}

std::string IntToDecStr(int64_t n) { return FormatText("{0:n0}", {n}); }

bool ProceedIfLittleDiskSpace(const std::string& folder, int64_t bytes_needed, void* owner) {
  struct statvfs vfs {};
  if (bytes_needed <= 0 || ::statvfs(folder.c_str(), &vfs) != 0) return true;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Floating point keeps
  // the product from overflowing an integer.
  const auto free_bytes = static_cast<long double>(vfs.f_bavail) * static_cast<long double>(vfs.f_frsize);
  if (free_bytes >= static_cast<long double>(bytes_needed)) return true;
  const auto mb = [](long double b) { return static_cast<int64_t>(b / (1024.0L * 1024.0L)); };
  return AskYesNo(FormatResource(R::MsgLittleDiskSpaceQ, mb(free_bytes), folder, mb(bytes_needed)), false, owner);
}

bool OKToOverwrite(const std::string& path, void* owner) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;
  return AskYesNo(FormatResource(R::MsgOverwriteQ, path), false, owner);
}

std::string BackupNameOf(const std::string& path) { return path + ".bak"; }

bool OKToOverwriteWithBackup(const std::string& path, void* owner) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;
  const std::string backup = BackupNameOf(path);
  if (!AskYesNo(FormatResource(R::MsgOverwriteWithBackupQ, path, backup), false, owner)) return false;
  TMemoryStream old;
  TStatus ok = old.LoadFromFile(path);
  if (ok) ok = AtomicWriteFile(backup, old.Data().data(), old.Data().size(), st.st_mode & 07777);
  // Covers a failed read of the old file as well as a failed write of the copy, since the write is
  // skipped once the read has failed.
  if (!ok) {
    TMessage m;
    m.kind = TMessageKind::kError;
    m.text = FormatResource(R::MsgBackupFailed, backup, ok.Message());
    m.owner = owner;
    ShowNotice(m);
    return false;
  }
  return true;
}

TStatus TryToEdit(const std::string& path, const std::string& folder) {
  // Only a relative path is joined to the folder: "a.txt" with /d opens /d/a.txt. An empty path
  // goes on to OpenWithDesktop, which refuses it.
  if (!path.empty() && path[0] != '/' && !folder.empty()) return OpenWithDesktop(folder + "/" + path);
  return OpenWithDesktop(path);
}

TStatus TryToShow(const std::string& path) { return OpenWithDesktop(path); }

TStatus TryToVisit(const std::string& address) { return OpenWithDesktop(address); }

void SetProgramStarter(TProgramStarter starter) {
  std::lock_guard lock(gStarterMutex);
  gStarter = std::move(starter);
}

}  // namespace corvane
