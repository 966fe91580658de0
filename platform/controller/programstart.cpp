// Starting programs without a shell, and the bounded wait for them.
#include "platform/controller/programstart.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/controller/suitemutex.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/yield.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

extern char** environ;

namespace corvane {

namespace {

std::atomic<int64_t> gStartWaitMs{30000};

std::string ProgramKey(int32_t tool) { return "tool/" + std::to_string(tool) + "/program"; }

void ShowCannotStart(const std::string& filename, const std::string& reason) {
  TMessage m;
  m.kind = TMessageKind::kWarning;
  m.caption = "Fatal Error";
  m.text = "Can't start \n" + filename + "\n" + reason;
  ShowNotice(m);
  AddToLogFile("Can't start " + filename + ": " + reason);
}

// The controller's window is kept apart from the other tools' windows, so both the check before
// the start and the one after it must go through this function.
TWindowHandle WindowOf(int32_t tool) { return tool == kToolController ? GetShellWnd() : GetToolWnd(tool); }

// The started program has registered a window other than the one an ended run left behind.
bool Confirmed(int32_t tool, TWindowHandle left) {
  // The window is read once so that both comparisons see the same value. With 7 left over, 0 and 7
  // mean not ready, and 9 means ready, though the controller must also report itself initialised.
  const TWindowHandle window = WindowOf(tool);
  if (window == 0 || window == left) return false;
  return tool != kToolController || GetHubrixInitialised();
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "it ended at once with exit status " + std::to_string(WEXITSTATUS(status)) + ".";
  if (WIFSIGNALED(status)) return "it was ended at once by signal " + std::to_string(WTERMSIG(status)) + ".";
  return "it ended at once.";
}

}  // namespace

std::string GetToolProgramFilename(int32_t tool) {
  // A stored but empty value counts as not set and falls through to the default name.
  if (std::optional<TSettingsBytes> v = SharedSettingsStore().Get(ProgramKey(tool)); v && !v->empty())
    return std::string(v->begin(), v->end());
  return GetFullToolFilename(tool);
}

void SetToolProgramFilename(int32_t tool, std::string_view filename) {
  TStatus s = filename.empty()
                  ? SharedSettingsStore().Remove(ProgramKey(tool))
                  : SharedSettingsStore().Set(ProgramKey(tool), std::span(reinterpret_cast<const uint8_t*>(filename.data()), filename.size()));
  if (!s) ReportSettingsMessage(s.Message());
}

// A negative wait becomes 0, with which StartToolProgram looks once and gives up unless the
// program is ready at that first look.
void SetProgramStartWait(std::chrono::milliseconds wait) { gStartWaitMs = wait.count() < 0 ? 0 : wait.count(); }
std::chrono::milliseconds ProgramStartWait() { return std::chrono::milliseconds(gStartWaitMs.load()); }

TStatus CheckProgramFile(const std::string& filename) {
  if (filename.empty()) return TStatus::Fail("No program file is configured.");
  if (filename.front() != '/') return TStatus::Fail("The program file " + filename + " is not an absolute file name.");
  struct stat st {};
  // stat follows symbolic links, so a link to a plain executable passes, while a folder or a
  // device fails the next test.
  if (::stat(filename.c_str(), &st) != 0) return TStatus::Fail("The program file " + filename + " cannot be found: " + ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) return TStatus::Fail("The program file " + filename + " is not a plain file.");
  if (::access(filename.c_str(), X_OK) != 0) return TStatus::Fail("The program file " + filename + " may not be run: " + ErrnoText(errno));
  return {};
}

TResult<pid_t> SpawnProgram(const std::string& filename, const std::vector<std::string>& args) {
  if (TStatus ok = CheckProgramFile(filename); !ok) return TResult<pid_t>(ok);
  std::vector<char*> argv;
  // The vector only borrows the characters of filename and args, which outlive the spawn call. The
  // casts are there because posix_spawn takes non-const pointers, though it does not write through
  // them.
  argv.push_back(const_cast<char*>(filename.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The null pointer marks the end of the arguments; without it the call would read past the
  // vector.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A session of its own: the tool's terminal signals do not end the program it started.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, hence ErrnoText(rc) below.
  const int rc = ::posix_spawn(&pid, filename.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return TResult<pid_t>::Fail("The program " + filename + " cannot be started: " + ErrnoText(rc));
  return pid;
}

void ReapProgramWhenEnded(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    // Only an interrupted wait is repeated; any other failure, such as the child having been
    // collected already, ends the thread. The exit status is discarded.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Stricter than the test in StartControllerWhenMissing: a controller that holds the mutex but has
// not registered its window yet does not count as running here.
bool ControllerRunning() { return GetShellWnd() != 0 && OpenSuiteMutex(kSuiteMutexName); }

bool StartToolProgram(int32_t tool, std::string_view parameter, bool add_1720, bool elevated) {
  if (tool == kToolController && ControllerRunning()) return true;
  const std::string filename = GetToolProgramFilename(tool);
  if (elevated) {
    ShowCannotStart(filename, "Programs are not started with raised rights.");
    return false;
  }
  std::vector<std::string> args;
  // The parameter stays one argument even with spaces in it: "a b" with add_1720 gives the file
  // name, "a b" and "1720".
  if (!parameter.empty()) args.emplace_back(parameter);
  if (add_1720) args.emplace_back("1720");
  // This has to be read before the spawn. Read afterwards, it could already be the new program's
  // window, and Confirmed would then never accept it.
  const TWindowHandle left = WindowOf(tool);
  TResult<pid_t> pid = SpawnProgram(filename, args);
  if (!pid) {
    ShowCannotStart(filename, pid.Message());
    return false;
  }
  // The steady clock keeps the limit right when the system time is changed during the wait.
  const auto end = std::chrono::steady_clock::now() + ProgramStartWait();
  for (;;) {
    // Readiness is tested before the exit, so a program that registered and then ended still
    // counts as started.
    if (Confirmed(tool, left)) break;
    int status = 0;
    // With WNOHANG the call answers 0 while the program runs. When it answers the process id it
    // has also collected the child, so this path needs no reaper thread.
    if (::waitpid(pid.Value(), &status, WNOHANG) == pid.Value()) {
      ShowCannotStart(filename, ExitText(status));
      return false;
    }
    if (std::chrono::steady_clock::now() >= end) {
      // A slow program is not killed: it runs on and may still become ready later. The user sees
      // no notice, only the log gets a line.
      AddToLogFile(filename + " did not report ready in time.");
      ReapProgramWhenEnded(pid.Value());
      return false;
    }
    // Yielding on each pass keeps the caller's own work going during the wait, and the 20 ms sleep
    // keeps the loop from spinning: at most about 1500 passes in 30 seconds.
    MyYieldProcess();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ReapProgramWhenEnded(pid.Value());
  return true;
}

bool StartControllerWhenMissing() {
  // A controller holds the mutex from before it registers until after it unregisters, so a
  // registered window without it was left by a controller that ended abruptly.
  if (OpenSuiteMutex(kSuiteMutexName)) return true;
  // A window left registered by an ended controller does not stop this: ControllerRunning is false
  // without the mutex, and the old window becomes the one that Confirmed refuses.
  return StartToolProgram(kToolController);
}

}  // namespace corvane
