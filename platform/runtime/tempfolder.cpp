// Finding and checking the private temp folder.
#include "platform/runtime/tempfolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"

namespace corvane {

namespace {

// A slash left at the end would make open follow a link in spite of O_NOFOLLOW, so it is taken
// off: "/tmp/x//" gives "/tmp/x", while "/" alone stays.
std::string Unslashed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Octal(unsigned mode) {
  // The mask leaves at most four octal digits, so the text and its NUL fit; 040755 gives "0755".
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", mode & 07777);
  return buf;
}

}  // namespace

TStatus EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return TStatus::Fail("The temp folder has no name.");
  bool created = ::mkdir(path.c_str(), 0700) == 0;
  // EEXIST also covers a file or a link of that name; the checks below decide whether it will do.
  if (!created && errno != EEXIST)
    return TStatus::Fail("Cannot create the temp folder " + path + ": " + ErrnoText(errno));
  // Opened without following a link, so the checks are on the folder itself.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Kept first, since lstat may overwrite errno. A link can give ENOTDIR here too, so it is
    // tested for before that message is chosen.
    const int err = errno;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
      return TStatus::Fail("The temp folder " + path + " is a symbolic link; it is not used.");
    if (err == ENOTDIR) return TStatus::Fail("The temp folder " + path + " is not a folder; it is not used.");
    return TStatus::Fail("Cannot open the temp folder " + path + ": " + ErrnoText(err));
  }
  struct stat st {};
  int rc = ::fstat(fd, &st);
  // A folder made here under a strict umask still gets its 0700.
  if (rc == 0 && created && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) == 0)
    rc = ::fstat(fd, &st);
  ::close(fd);
  if (rc != 0) return TStatus::Fail("Cannot check the temp folder " + path + ": " + ErrnoText(errno));
  if (st.st_uid != ::geteuid())
    return TStatus::Fail("The temp folder " + path + " belongs to another user; it is not used.");
  // The set-id and sticky bits count as well, so 01700 is refused just as 0755 is.
  if ((st.st_mode & 07777) != 0700)
    return TStatus::Fail("The temp folder " + path + " has mode " + Octal(st.st_mode) +
                         " instead of 0700; it is not used.");
  return {};
}

TResult<std::string> GetTempFolder() {
  std::string path;
  if (const char* own = std::getenv("CORVANE_TEMP_DIR"); own && *own) {
    path = Unslashed(own);
  } else {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // A relative value, or one naming something other than this user's folder, falls back to /tmp
    // instead of failing.
    if (runtime && *runtime == '/' && ::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
      path = Unslashed(runtime) + "/corvane";
    else
      path = "/tmp/corvane-" + std::to_string(::geteuid());
  }
  TStatus ok = EnsurePrivateFolder(path);
  if (!ok) return ok;
  return path;
}

}  // namespace corvane
