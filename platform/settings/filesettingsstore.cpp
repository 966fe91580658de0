// The shared settings file of a folder.
//
// File form (little-endian): 8 bytes "CVSET\r\n\x1A"; UInt32 format 1; UInt32 entry count; per
// entry UInt16 key length (1 to 255), the key's bytes, UInt32 value length, the value's bytes;
// then the CRC-32 (IEEE) of every byte before it.
#include "platform/settings/filesettingsstore.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/streams.h"

namespace corvane {

namespace {

// A copy that converts line ends changes the "\r\n", so such a file already fails the comparison
// of these bytes.
constexpr std::array<uint8_t, 8> kMagic = {'C', 'V', 'S', 'E', 'T', '\r', '\n', 0x1A};
constexpr uint32_t kFormat = 1;
// 8 bytes of magic, 4 of format and 4 of entry count.
constexpr int64_t kHeaderBytes = 16;
constexpr int64_t kCrcBytes = 4;

// Runs each byte value through eight shift steps of the reflected CRC-32 polynomial, at compile
// time, so that Crc32 needs one lookup per byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The register starts with all bits set and is inverted at the end; empty input gives 0.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Owns one descriptor and closes it on every way out of a scope. Release hands the descriptor to
// the caller, who must then close it.
class TFdCloser {
public:
  explicit TFdCloser(int fd) : fFd(fd) {}
  ~TFdCloser() { if (fFd >= 0) ::close(fFd); }
  TFdCloser(const TFdCloser&) = delete;
  TFdCloser& operator=(const TFdCloser&) = delete;
  int Release() { int fd = fFd; fFd = -1; return fd; }

private:
  int fFd;
};

// Reads exactly size bytes. PRead may deliver fewer than asked, so the loop goes on from the bytes
// done and retries after a signal. A file that shrank since its size was taken ends in an error,
// not in a buffer padded with zeros.
TResult<TSettingsBytes> ReadWhole(int fd, off_t size) {
  TSettingsBytes bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t r = FileOps().PRead(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return TResult<TSettingsBytes>::Fail(ErrnoText(errno));
    if (r == 0) return TResult<TSettingsBytes>::Fail("the file ended early");
    done += static_cast<size_t>(r);
  }
  return bytes;
}

}  // namespace

// The two paths are built from fFolder, not from the moved parameter, so fFolder has to be
// declared before them in the class.
TFileSettingsStore::TFileSettingsStore(std::string folder)
    : fFolder(std::move(folder)),
      fPath(fFolder + "/" + kStoreName),
      fLockPath(fFolder + "/" + kLockName) {}

TFileSettingsStore::~TFileSettingsStore() { Forget(); }

// Lengths are narrowed to the field widths, so keys must already be within the 255 bytes that
// Parse accepts. One entry with a 3-byte key and a 1-byte value takes 16 + 2 + 3 + 4 + 1 + 4 = 30
// bytes.
TSettingsBytes TFileSettingsStore::Serialize(const TEntries& entries) {
  TMemoryStream s;
  s.WriteExact(kMagic.data(), kMagic.size());
  s.WriteUInt32(kFormat);
  s.WriteUInt32(static_cast<uint32_t>(entries.size()));
  for (const auto& [key, value] : entries) {
    s.WriteUInt16(static_cast<uint16_t>(key.size()));
    s.WriteExact(key.data(), key.size());
    s.WriteUInt32(static_cast<uint32_t>(value.size()));
    s.WriteExact(value.data(), value.size());
  }
  // The checksum is computed before WriteUInt32 appends it, so it covers everything but itself.
  s.WriteUInt32(Crc32(s.Data()));
  return std::move(s.Data());
}

// The magic is compared first, so that a foreign file is told apart from a damaged store. The
// checksum comes next, before the format, the count or a length is used. Entries go into a local
// map, so a failure hands out none of them.
TResult<TFileSettingsStore::TEntries> TFileSettingsStore::Parse(std::span<const uint8_t> bytes) {
  using R = TResult<TEntries>;
  if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return R::Fail("it is not a settings store");
  if (static_cast<int64_t>(bytes.size()) < kHeaderBytes + kCrcBytes) return R::Fail("it is truncated");
  const size_t body = bytes.size() - kCrcBytes;
  TMemoryStream s(TSettingsBytes(bytes.begin(), bytes.end()));
  uint32_t stored = 0;
  s.Seek(static_cast<int64_t>(body));
  s.ReadUInt32(stored);
  if (stored != Crc32(bytes.first(body))) return R::Fail("it is damaged (truncated or altered)");
  s.Seek(static_cast<int64_t>(kMagic.size()));
  uint32_t format = 0, count = 0;
  s.ReadUInt32(format);
  s.ReadUInt32(count);
  if (format != kFormat) return R::Fail("it has the unknown format " + std::to_string(format));
  // Every entry takes at least 7 bytes: a key length, one key byte and a value length.
  if (!s.CountFits(count, 7)) return R::Fail("its entry count is larger than the file");
  TEntries entries;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t keyLength = 0;
    uint32_t valueLength = 0;
    // The room left is measured up to body, not to the end of the stream, so a key cannot run into
    // the checksum bytes.
    if (!s.ReadUInt16(keyLength) || keyLength == 0 || keyLength > kMaxKeyLength ||
        static_cast<int64_t>(body) - s.Position() < keyLength)
      return R::Fail("entry " + std::to_string(i + 1) + " has a bad key length");
    std::string key(keyLength, '\0');
    s.ReadExact(key.data(), keyLength);
    if (!s.ReadUInt32(valueLength) || static_cast<int64_t>(body) - s.Position() < static_cast<int64_t>(valueLength))
      return R::Fail("entry " + std::to_string(i + 1) + " has a bad value length");
    TSettingsBytes value(valueLength);
    s.ReadExact(value.data(), valueLength);
    // emplace does not overwrite an existing key, so a repeated key shows as a failed insertion
    // and the whole file is refused.
    if (!entries.emplace(std::move(key), std::move(value)).second)
      return R::Fail("entry " + std::to_string(i + 1) + " repeats a key");
  }
  if (s.Position() != static_cast<int64_t>(body)) return R::Fail("it has bytes after its last entry");
  return entries;
}

// Leaves fLastStatError alone, so an error that was already reported is not reported again. With
// fFd at -1, the next Refresh that finds a file loads it.
void TFileSettingsStore::Forget() {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
  fEntries.clear();
  fDamaged = false;
}

// Takes over fd and records the identity of the file it belongs to. While the descriptor stays
// open the system cannot give the inode number to another file, so an equal device and inode in
// Refresh mean the same file.
void TFileSettingsStore::Hold(int fd, const struct stat& st) {
  fFd = fd;
  fDev = st.st_dev;
  fIno = st.st_ino;
  fSize = st.st_size;
  fMtime = st.st_mtim;
  fCtime = st.st_ctim;
}

// Brings the entries up to the file that the path names now.
void TFileSettingsStore::Refresh() {
  struct stat st {};
  if (::stat(fPath.c_str(), &st) != 0) {
    // Saved first, because the close in Forget may change errno.
    const int err = errno;
    Forget();
    // A missing file just means default settings and is not reported. Other errors are reported
    // once until the error changes, since Refresh runs at every read.
    if (err != ENOENT && err != fLastStatError)
      ReportSettingsMessage("Cannot read the settings store " + fPath + ": " + ErrnoText(err) +
                            "; the default settings are used.");
    fLastStatError = err;
    return;
  }
  // If all of these agree, the entries in memory are still those of the file and nothing is read.
  // A replaced file differs in its inode, one edited in place in its size or times.
  if (fFd >= 0 && st.st_dev == fDev && st.st_ino == fIno && st.st_size == fSize && SameTime(st.st_mtim, fMtime) &&
      SameTime(st.st_ctim, fCtime))
    return;
  Load();
}

void TFileSettingsStore::Load() {
  Forget();
  int fd = ::open(fPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err != ENOENT && err != fLastStatError)
      ReportSettingsMessage("Cannot read the settings store " + fPath + ": " + ErrnoText(err) +
                            "; the default settings are used.");
    fLastStatError = err;
    return;
  }
  // Once the file opens, a later return of the same error counts as new and is reported again.
  fLastStatError = 0;
  TFdCloser closer(fd);
  struct stat st {};
  // Nothing is held at this point, so the next Refresh tries again.
  if (::fstat(fd, &st) != 0) return;
  std::string cause;
  if (!S_ISREG(st.st_mode)) {
    cause = "it is not a regular file";
  } else if (st.st_size > kMaxStoreBytes) {
    cause = "it is larger than any settings store";
  } else {
    TResult<TSettingsBytes> bytes = ReadWhole(fd, st.st_size);
    if (!bytes) {
      cause = bytes.Message();
    } else {
      TResult<TEntries> parsed = Parse(bytes.Value());
      if (parsed) fEntries = std::move(parsed.Value());
      else cause = parsed.Message();
    }
  }
  // The file is held even when it could not be parsed. Refresh then sees it as unchanged, so one
  // damaged file is not read and reported again at every call.
  Hold(closer.Release(), st);
  if (!cause.empty()) {
    fDamaged = true;
    ReportSettingsMessage("Cannot read the settings store " + fPath + ": " + cause +
                          ". The default settings are used; the file is kept as it is until a setting is changed.");
  }
}

// Creates the folder level by level: for "/a/b" the prefixes are "", "/a" and "/a/b", and the
// empty one is skipped. New levels are open to their owner only.
TStatus TFileSettingsStore::EnsureFolder() {
  std::string prefix;
  size_t pos = 0;
  while (pos <= fFolder.size()) {
    size_t next = fFolder.find('/', pos);
    if (next == std::string::npos) next = fFolder.size();
    prefix = fFolder.substr(0, next);
    pos = next + 1;
    if (prefix.empty()) continue;
    // EEXIST also comes up when the name belongs to a plain file, which is why the whole path is
    // checked with stat afterwards.
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
      return TStatus::Fail("Cannot create the settings folder " + prefix + ": " + ErrnoText(errno));
  }
  struct stat st {};
  if (::stat(fFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return TStatus::Fail("Cannot use the settings folder " + fFolder + ": it is not a folder");
  return {};
}

// Runs step with this process holding the store's exclusive lock.
TStatus TFileSettingsStore::Locked(const std::function<TStatus()>& step) {
  // The lock file lies in the settings folder, so the folder must exist first.
  if (TStatus s = EnsureFolder(); !s) return s;
  // The lock is on a file of its own because a write can put a new file at the store's path; a
  // process locking that new file would not wait for one holding the old. O_NOFOLLOW refuses a
  // symbolic link at this name.
  int fd = ::open(fLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return TStatus::Fail("Cannot lock the settings store " + fLockPath + ": " + ErrnoText(errno));
  TFdCloser closer(fd);
  // Waits until the other holder lets go; a signal only restarts the wait.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return TStatus::Fail("Cannot lock the settings store " + fLockPath + ": " + ErrnoText(errno));
  }
  return step();  // closing the descriptor releases the lock
}

// Must run inside Locked. Refresh has to come before it, because fDamaged describes the file last
// loaded.
TStatus TFileSettingsStore::Write(TEntries entries) {
  if (fDamaged) {
    const std::string kept = fPath + kDamagedSuffix;
    ::unlink(kept.c_str());
    // link gives the damaged file a second name, under which it remains when the store's path
    // receives the new file. It fails if that name exists, so an earlier kept copy is removed
    // first.
    if (::link(fPath.c_str(), kept.c_str()) == 0)
      ReportSettingsMessage("The damaged settings store was kept as " + kept + ".");
  }
  const TSettingsBytes bytes = Serialize(entries);
  // A failed write returns before Forget, so the entries and the descriptor held so far stay in
  // use.
  if (TStatus s = AtomicWriteFile(fPath, bytes.data(), bytes.size(), 0600); !s) return s;
  // Adopt the file just written: no other writer can have replaced it while the lock is held.
  Forget();
  int fd = ::open(fPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // The settings are already written here, so failing to reopen the file is not reported as an
  // error.
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    return {};  // the next read loads it
  }
  Hold(fd, st);
  fEntries = std::move(entries);
  return {};
}

// Answers a copy, because a later Refresh may clear fEntries. No file lock is taken, so a reader
// does not wait for another process that is changing settings.
std::optional<TSettingsBytes> TFileSettingsStore::Get(std::string_view key) {
  std::lock_guard lock(fMutex);
  Refresh();
  auto it = fEntries.find(key);
  if (it == fEntries.end()) return std::nullopt;
  return it->second;
}

// Takes fMutex first and the file lock second, the same order as Clear. change runs while both are
// held, so an Update of the same store from inside it would wait for a lock that its own caller
// holds.
TStatus TFileSettingsStore::Update(std::string_view key, const TChange& change) {
  if (!ValidKey(key)) return TStatus::Fail("Cannot store the setting \"" + std::string(key) + "\": not a valid key");
  std::lock_guard lock(fMutex);
  return Locked([&]() -> TStatus {
    // Read again under the lock, so the change builds on what other processes stored last and does
    // not undo their settings.
    Refresh();
    auto it = fEntries.find(key);
    std::optional<TSettingsBytes> old;
    if (it != fEntries.end()) old = it->second;
    // change receives nullopt for a key that is not stored; leaving the value empty removes the
    // key.
    std::optional<TSettingsBytes> value = old;
    change(value);
    if (value == old) return {};  // nothing to write (a damaged file also stays as it is)
    // Works on a copy, so fEntries still agrees with the file if Write fails.
    TEntries entries = fEntries;
    if (value) entries.insert_or_assign(std::string(key), std::move(*value));
    else entries.erase(std::string(key));
    return Write(std::move(entries));
  });
}

TStatus TFileSettingsStore::Clear() {
  std::lock_guard lock(fMutex);
  return Locked([&]() -> TStatus {
    Refresh();
    // A damaged file has no entries but is held, so it goes on to Write, which keeps a copy of it
    // and stores an empty list.
    if (fFd < 0 && fEntries.empty()) return {};  // no file: already empty
    return Write({});
  });
}

// The keys are copied, so the list stays usable after the mutex is released, though another
// process may change the store meanwhile.
std::vector<std::string> TFileSettingsStore::Keys() {
  std::lock_guard lock(fMutex);
  Refresh();
  std::vector<std::string> keys;
  for (const auto& [k, v] : fEntries) keys.push_back(k);
  return keys;
}

}  // namespace corvane
