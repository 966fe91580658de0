// Real file operations and the atomic write.
#include "platform/runtime/fileops.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

// Wraps the system's file calls in virtual methods and builds an all-or-nothing file write on
// them. FileOps returns the object in force, which SetFileOps can exchange, and AtomicWriteFile
// makes its calls through it. A write goes to a temporary file beside the target, which then takes
// the target's name. Open adds O_CLOEXEC, so programs started later do not inherit the
// descriptors.
int TFileOps::Open(const std::string& path, int flags, unsigned mode) { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }
ssize_t TFileOps::Write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
ssize_t TFileOps::PWrite(int fd, const void* buf, size_t n, off_t at) { return ::pwrite(fd, buf, n, at); }
ssize_t TFileOps::PRead(int fd, void* buf, size_t n, off_t at) { return ::pread(fd, buf, n, at); }
int TFileOps::Fsync(int fd) { return ::fsync(fd); }
int TFileOps::Close(int fd) { return ::close(fd); }
int TFileOps::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int TFileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

namespace {
TFileOps gRealOps;
// A borrowed pointer: an object passed to SetFileOps must live for as long as it is in force.
std::atomic<TFileOps*> gOps{&gRealOps};
std::atomic<unsigned> gTempCounter{0};
}  // namespace

TFileOps& FileOps() { return *gOps.load(); }

TFileOps* SetFileOps(TFileOps* ops) { return gOps.exchange(ops ? ops : &gRealOps); }

std::string ErrnoText(int err) { return std::strerror(err); }

std::string TempNameBeside(const std::string& path) {
  // With process 812, the first name for /d/a.txt is /d/a.txt.tmp-812-0 and the next one made ends
  // in -1. The shared counter keeps threads apart, the process number keeps programs apart.
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
}

TStatus AtomicWriteFile(const std::string& path, const void* data, size_t n, unsigned mode) {
  // Fetched once, so one save stays with one object even if SetFileOps is called meanwhile.
  TFileOps& ops = FileOps();
  const std::string temp = TempNameBeside(path);
  // O_EXCL makes the open fail if the name is already taken, so an existing file is not
  // overwritten.
  int fd = ops.Open(temp, O_WRONLY | O_CREAT | O_EXCL, mode);
  if (fd < 0) return TStatus::Fail("Cannot save " + path + ": " + ErrnoText(errno));
  const auto* p = static_cast<const unsigned char*>(data);
  size_t done = 0;
  // A write may take only part of the bytes: if 4096 of 10000 are accepted, the next round offers
  // the remaining 5904.
  while (done < n) {
    ssize_t w = ops.Write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk. The code is saved
      // before Close and Unlink can change it.
      int err = w < 0 ? errno : ENOSPC;
      ops.Close(fd);
      ops.Unlink(temp);
      return TStatus::Fail("Cannot save " + path + ": " + ErrnoText(err));
    }
    done += static_cast<size_t>(w);
  }
  if (ops.Fsync(fd) != 0 || ops.Close(fd) != 0) {
    int err = errno;
    ops.Unlink(temp);
    return TStatus::Fail("Cannot save " + path + ": " + ErrnoText(err));
  }
  // Until this rename the target keeps its old contents, and a failure up to here removes only the
  // temporary file.
  if (ops.Rename(temp, path) != 0) {
    int err = errno;
    ops.Unlink(temp);
    return TStatus::Fail("Cannot save " + path + ": " + ErrnoText(err));
  }
  return {};
}

std::string Utf16LEWithBOM(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * text.size());
  for (char16_t c : text) {
    // The low byte goes first whatever the machine's own order: U+20AC becomes AC 20.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TStatus AtomicWriteUTF16Text(const std::string& path, std::u16string_view text, unsigned mode) {
  const std::string bytes = Utf16LEWithBOM(text);
  return AtomicWriteFile(path, bytes.data(), bytes.size(), mode);
}

}  // namespace corvane
