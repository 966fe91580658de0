// Appending to the log file without following links.
#include "platform/runtime/logging.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/tempfolder.h"

namespace corvane {

// Appends text to a log file that is opened and closed again for each piece, governed by a shared
// on/off flag and a file name under a mutex. AddToLogFile builds the line, Append checks flag and
// name under the lock, and AppendLocked writes and hands back any failure as text. A failure
// switches the flag off and is then reported. The command line and the settings both store the
// name before they raise the flag.
std::atomic<bool> global_keeping_log{false};

namespace {

std::mutex gLogMutex;
std::string gLogFilename;

// Writes all the bytes to the log; on failure the message to report ("" on success).
std::string AppendLocked(const std::string& name, std::string_view bytes) {
  TFileOps& ops = FileOps();
  // O_NONBLOCK: a named pipe put in place of the log must not hang the program.
  const int fd = ops.Open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int err = errno;
    // O_NOFOLLOW makes opening fail with ELOOP when the name itself is a symbolic link.
    if (err == ELOOP) return FormatResource(R::MsgLogFileIsALink, name);
    return FormatResource(R::MsgCannotOpenLogFile, name, ErrnoText(err));
  }
  struct stat st {};
  // Checks the opened file, not the path, so a file swapped in after the opening makes no
  // difference.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ops.Close(fd);
    return FormatResource(R::MsgLogFileNotRegular, name);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ops.Write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // errno is saved before Close can change it. A write of 0 bytes sets no errno and is
      // reported as a full disk, which also keeps the loop from running forever.
      const int err = w < 0 ? errno : ENOSPC;
      ops.Close(fd);
      return FormatResource(R::MsgCannotOpenLogFile, name, ErrnoText(err));
    }
    done += static_cast<size_t>(w);
  }
  ops.Close(fd);
  return {};
}

void Append(std::string_view bytes) {
  if (!global_keeping_log) return;
  std::string failure;
  {
    std::lock_guard lock(gLogMutex);
    // Another thread may have failed and switched logging off while this one waited; checking
    // again avoids a second message.
    if (!global_keeping_log) return;
    if (gLogFilename.empty()) {
      global_keeping_log = false;
      return;
    }
    failure = AppendLocked(gLogFilename, bytes);
    if (!failure.empty()) global_keeping_log = false;
  }
  // Reported outside the lock: a sink may itself want to log.
  if (!failure.empty()) ShowNotice(TMessageKind::kWarning, failure);
}

}  // namespace

void AddToLogFile(std::string_view text, bool new_line) {
  if (!global_keeping_log) return;
  std::string line(text);
  // The line end is joined on first, so no other thread's text can come between.
  if (new_line) line += '\n';
  Append(line);
}

void SetLogFilename(std::string filename) {
  std::lock_guard lock(gLogMutex);
  gLogFilename = std::move(filename);
}

std::string GetLogFilename() {
  std::lock_guard lock(gLogMutex);
  return gLogFilename;
}

void StartNewLogSection() {
  AddToLogFile("\n========== " + JulianToDateTimeString(JulianNow()) + " ==========");
}

bool ApplyLogCommandLine(const std::vector<std::string>& params) {
  std::vector<const std::string*> given;
  for (const auto& p : params)
    if (!p.empty()) given.push_back(&p);
  for (size_t i = 0; i < given.size(); ++i) {
    if (*given[i] != "/log") continue;
    std::string name;
    if (i + 1 == given.size()) {
      TResult<std::string> folder = GetTempFolder();
      if (!folder) {
        ShowNotice(TMessageKind::kWarning, folder.Message());
        return false;
      }
      name = folder.Value() + "/" + std::string(kDefaultLogName);
    } else {
      // The next parameter is taken as the name whatever it looks like, even another switch.
      name = *given[i + 1];
    }
    SetLogFilename(name);
    global_keeping_log = true;
    StartNewLogSection();  // an unsafe file switches logging off again
    return global_keeping_log;
  }
  return false;
}

bool ApplyLogSettings(bool logging_wanted, const std::string& filename) {
  SetLogFilename(filename);
  bool on = logging_wanted && !filename.empty();
  if (on) {
    struct stat st {};
    // lstat sees a link itself, not its target. A missing file switches logging off silently here,
    // whereas the command line's route creates it.
    if (::lstat(filename.c_str(), &st) != 0) {
      on = false;
    } else if (S_ISLNK(st.st_mode)) {
      ShowNotice(TMessageKind::kWarning, FormatResource(R::MsgLogFileIsALink, filename));
      on = false;
    } else if (!S_ISREG(st.st_mode)) {
      ShowNotice(TMessageKind::kWarning, FormatResource(R::MsgLogFileNotRegular, filename));
      on = false;
    }
  }
  global_keeping_log = on;
  return on;
}

}  // namespace corvane
