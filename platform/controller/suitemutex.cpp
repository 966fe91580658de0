// The suite mutex as an open-file-description lock on a lock file.
#include "platform/controller/suitemutex.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/tempfolder.h"

namespace corvane {

namespace {

struct flock WholeFile(short type) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 0;  // to the end, however long
  lk.l_pid = 0;  // required by the OFD calls
  return lk;
}

}  // namespace

TResult<std::string> SuiteMutexPath(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return TResult<std::string>::Fail("\"" + std::string(name) + "\" cannot name a suite mutex.");
  TResult<std::string> folder = GetTempFolder();
  if (!folder) return TResult<std::string>::Fail(folder.Message());
  return folder.Value() + "/" + std::string(name) + ".lock";
}

bool OpenSuiteMutex(std::string_view name) {
  TResult<std::string> path = SuiteMutexPath(name);
  if (!path) return false;
  const int fd = ::open(path.Value().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // A read lock conflicts only with the holder's write lock; F_OFD_GETLK reports it without
  // taking anything.
  struct flock lk = WholeFile(F_RDLCK);
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

TStatus TSuiteMutex::Acquire(std::string_view name) {
  if (Held()) return {};
  TResult<std::string> path = SuiteMutexPath(name);
  if (!path) return TStatus::Fail(path.Message());
  const int fd = ::open(path.Value().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return TStatus::Fail("Cannot open the suite lock " + path.Value() + ": " + ErrnoText(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return TStatus::Fail("The suite lock " + path.Value() + " is not a plain file of this user's; it is not used.");
  }
  struct flock lk = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &lk) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN || err == EACCES)
      return TStatus::Fail("Another controller holds the suite lock " + path.Value() + ".");
    return TStatus::Fail("Cannot lock the suite lock " + path.Value() + ": " + ErrnoText(err));
  }
  // The holder's process id, for people looking at the file.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  fFd = fd;
  return {};
}

void TSuiteMutex::Release() {
  if (fFd < 0) return;
  ::close(fFd);  // closing the description drops its lock
  fFd = -1;
}

}  // namespace corvane
