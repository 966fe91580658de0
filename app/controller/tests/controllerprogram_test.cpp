// The real corvane-controller against a tool in this process.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/controller/controllercommands.h"
#include "platform/controller/messageendpoint.h"
#include "platform/controller/ownwindow.h"
#include "platform/controller/programstart.h"
#include "platform/controller/shellmessages.h"
#include "platform/controller/suitemutex.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/yield.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

// Starts the built controller as child processes while the test process plays the key-words tool.
// The fixture points the environment at a new temporary root, and Spawn passes that environment
// on, so both sides meet in the same settings and lock. A typical test waits for ControllerReady,
// calls BecomeTool, exchanges frames and reads the log or output once the child has ended.
// TearDown ends children that still run before it deletes the root.
extern char** environ;

namespace corvane {
namespace {

constexpr const char* kProgram = CORVANE_CONTROLLER_PROGRAM;

// A file that cannot be opened reads as empty, so a missing log shows up as a failed search in the
// test.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Must format exactly as the controller's own Hex does, because the tests search its log for this
// text.
std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Polls the condition for a bounded while.
bool WaitUntil(const std::function<bool()>& condition, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look: the condition may have come true during the final sleep. It also means that a
  // limit of 0 seconds still checks once.
  return condition();
}

class TControllerProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/cvctl-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fRoot = pattern;
    const std::string run = fRoot + "/run", config = fRoot + "/config";
    ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(config.c_str(), 0700), 0);
    ::setenv("CORVANE_TEMP_DIR", run.c_str(), 1);
    ::setenv("CORVANE_CONFIG_DIR", config.c_str(), 1);
    // The environment must name the new directories before the settings are set up below, or the
    // test would work on another root's state.
    SetSettingsStoreForTests(nullptr);
    ASSERT_TRUE(SetupShareboxSharing(kToolKeyWords));
    SetCurrentTool(kToolKeyWords);
    SetPanicState(0);
  }

  void TearDown() override {
    for (pid_t pid : fChildren) {
      // 0 means the child still runs. One that WaitExit already collected gives -1 and is skipped,
      // so no signal goes to a process id that may since belong to another process.
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
    CloseOwnWindow();
    SetPanicState(0);
    UnbindSharedSettings();
    ::unsetenv("CORVANE_TEMP_DIR");
    ::unsetenv("CORVANE_CONFIG_DIR");
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(fRoot, ec);
  }

  // Starts the controller program with the arguments; its output goes to files under the root.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of all, which must not change until posix_spawn has
    // returned.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The path is copied by the call, so a temporary string will do. Truncating means that a name
    // used twice, such as "send", holds only the latest run's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (fRoot + "/" + name + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (fRoot + "/" + name + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0);
    // Only started children are kept: a pid of -1 would make the teardown's waitpid and kill
    // address far more than one process.
    if (rc == 0) fChildren.push_back(pid);
    return pid;
  }

  // The exit status, or nullopt when the program did not end in time.
  std::optional<int> WaitExit(pid_t pid, int seconds = 20) {
    int status = 0;
    // Success collects the child, so a second WaitExit on the same pid can only run out of time
    // and answer nullopt.
    if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds)) return std::nullopt;
    // Follows the shell's convention for a child ended by a signal: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Looks only at the shared settings, so it stays true after a controller was killed; tests that
  // replace one must also compare the window.
  static bool ControllerReady() { return GetHubrixInitialised() && GetShellWnd() != 0; }

  // The window has to be open before it is registered. A failed assertion leaves only this helper,
  // not the calling test.
  void BecomeTool() {
    ASSERT_TRUE(OpenOwnWindow());
    RegisterMainToolWindow();
  }

  // Dispatches what reaches the own window until something came, a bounded while; answers the
  // frames that went to `other`.
  static std::vector<TControllerFrame> ReceiveOthers() {
    std::vector<TControllerFrame> frames;
    TControllerCallbacks cb;
    cb.other = [&](const TControllerFrame& f) { frames.push_back(f); };
    int got = 0;
    // Stops after the first poll that dispatched anything. The result is empty when the time runs
    // out or when what came went to another callback.
    WaitUntil([&] { return (got += PollOwnWindow(cb)) > 0; });
    return frames;
  }

  std::string fRoot;
  std::vector<pid_t> fChildren;
};

TEST_F(TControllerProgramTest, Code50FromTool2IsLoggedWithItsFieldsAfterTheRegistration) {
  const std::string log = fRoot + "/controller.log";
  // The registration does not use up --once, so the controller survives BecomeTool and ends after
  // the request. The time limit ends it if that request never arrives.
  const pid_t pid = Spawn({"--log", log, "--once", "--max-seconds", "30"}, "controller");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  // Kept while the controller runs, since a clean end clears the registration and the socket path
  // is worked out from this handle later.
  const TWindowHandle shell = GetShellWnd();
  BecomeTool();
  EXPECT_TRUE(PostToShell(kCodeConcordanceRequest));
  // Waiting for the end first means that the log is complete when it is read.
  ASSERT_EQ(WaitExit(pid), 0);

  const std::string text = ReadAll(log);
  const std::string own = Hex(global_own_HWnd);
  const size_t registration = text.find("received 1252 tool=2 window=" + own + "\n");
  const size_t notice = text.find("received 1025 wparam=0x00020032 code=50 tool=2 lparam=" + own + "\n");
  ASSERT_NE(registration, std::string::npos) << text;
  ASSERT_NE(notice, std::string::npos) << text;
  EXPECT_LT(registration, notice);
  EXPECT_NE(text.find("registered tool 2 (Keywords) window=" + own), std::string::npos) << text;

  // A clean end: the window is unregistered and its socket removed.
  EXPECT_EQ(GetShellWnd(), 0u);
  EXPECT_FALSE(GetHubrixInitialised());
  TResult<std::string> socket = WindowSocketPath(shell);
  ASSERT_TRUE(socket);
  EXPECT_FALSE(std::filesystem::exists(socket.Value()));
  EXPECT_FALSE(OpenSuiteMutex(kSuiteMutexName));
}

TEST_F(TControllerProgramTest, SentStopRequestsReachTheToolAndSetTheStopState) {
  const std::string log = fRoot + "/controller.log";
  const pid_t pid = Spawn({"--log", log, "--max-seconds", "60"}, "controller");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  const TWindowHandle shell = GetShellWnd();
  BecomeTool();

  struct Row {
    const char* code;
    uint8_t state;
    bool ends;
  };
  // Code, the stop state it must set, and whether it also ends the program: 6121 gives 2, 6120
  // gives 1, and 6122 gives 3 and is the only row that calls end_program.
  const Row rows[] = {{"6121", 2, false}, {"6120", 1, false}, {"6122", 3, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // Cleared for each row, so that the state checked below comes from this row's message and not
    // from the one before.
    SetPanicState(0);
    ASSERT_EQ(WaitExit(Spawn({"send", "2", r.code}, "send")), 0) << ReadAll(fRoot + "/send.err");
    std::vector<uint8_t> stops;
    bool ended = false;
    TControllerCallbacks cb;
    cb.stop_requested = [&](uint8_t s) { stops.push_back(s); };
    cb.end_program = [&] { ended = true; };
    int got = 0;
    // The sending process has already ended; its frame waits at the own window until it is polled.
    ASSERT_TRUE(WaitUntil([&] { return (got += PollOwnWindow(cb)) > 0; }));
    EXPECT_EQ(got, 1);
    EXPECT_EQ(GetPanicState(), r.state);
    EXPECT_EQ(stops, std::vector<uint8_t>{r.state});
    EXPECT_EQ(ended, r.ends);
  }

  // The frame itself: from the controller, with the controller's window.
  ASSERT_EQ(WaitExit(Spawn({"send", "2", "4321"}, "send")), 0);
  const std::vector<TControllerFrame> other = ReceiveOthers();
  ASSERT_EQ(other.size(), 1u);
  // The sender's number 16 sits above the code: (16 << 16) | 4321 is 0x001010e1. The lparam is the
  // running controller's window although another process posted the frame.
  EXPECT_EQ(other[0], (TControllerFrame{WM_CV_NOTICE, (16u << 16) | 4321u, static_cast<int64_t>(shell)}));

  ::kill(pid, SIGTERM);
  // 0 shows that the signal was caught and the normal ending ran; an uncaught SIGTERM would give
  // 128 + 15 = 143.
  ASSERT_EQ(WaitExit(pid), 0);
  EXPECT_NE(ReadAll(log).find("controller ending: signal " + std::to_string(SIGTERM)), std::string::npos);
  EXPECT_EQ(GetShellWnd(), 0u);
}

TEST_F(TControllerProgramTest, SendToAToolWithoutWindowFails) {
  // No controller is needed for this: the lookup of tool 5 finds no window and ends with 1. Below,
  // the missing CODE is caught by the argument check, with 2.
  EXPECT_EQ(WaitExit(Spawn({"send", "5", "233"}, "send")), 1);
  EXPECT_NE(ReadAll(fRoot + "/send.err").find("tool 5 has no registered window"), std::string::npos);
  EXPECT_EQ(WaitExit(Spawn({"send", "5"}, "send")), 2);
}

TEST_F(TControllerProgramTest, SecondControllerIsRefusedByTheSuiteLock) {
  const pid_t first = Spawn({"--max-seconds", "60"}, "first");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  const TWindowHandle shell = GetShellWnd();
  EXPECT_TRUE(OpenSuiteMutex(kSuiteMutexName));
  // The refusal comes at once with its own status; had the second one run, it would have ended
  // with 0 after its time limit.
  EXPECT_EQ(WaitExit(Spawn({"--max-seconds", "60"}, "second")), 3);
  EXPECT_NE(ReadAll(fRoot + "/second.err").find("Another controller holds the suite lock"), std::string::npos);
  EXPECT_EQ(GetShellWnd(), shell);  // the first one's registration stays
  ::kill(first, SIGTERM);
  EXPECT_EQ(WaitExit(first), 0);
}

TEST_F(TControllerProgramTest, ControllerKilledWhileRegisteredIsReplaced) {
  const pid_t first = Spawn({"--max-seconds", "60"}, "first");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  const TWindowHandle left = GetShellWnd();
  // Just a stored number with no window behind it, there to show whether the next controller
  // clears the old state.
  SetNewWnd(kToolKeyWords, 0x55);  // a tool window of the ended run
  ::kill(first, SIGKILL);
  // SIGKILL cannot be caught, so the ending in Run is skipped and the registration remains.
  // Waiting here makes sure that the process is gone before the checks.
  ASSERT_TRUE(WaitExit(first));
  EXPECT_EQ(GetShellWnd(), left);  // still registered, but nobody holds the lock
  EXPECT_FALSE(PostToShell(kCodeConcordanceRequest));

  const std::string log = fRoot + "/second.log";
  const pid_t second = Spawn({"--log", log, "--max-seconds", "60"}, "second");
  // ControllerReady alone would hold at once on the killed controller's leftovers; only a
  // different window proves that the second one has taken over.
  ASSERT_TRUE(WaitUntil([&] { return ControllerReady() && GetShellWnd() != left; }));
  EXPECT_EQ(GetToolWnd(kToolKeyWords), 0u);  // the ended run's state was reset
  ::kill(second, SIGTERM);
  ASSERT_EQ(WaitExit(second), 0);
  const std::string text = ReadAll(log);
  EXPECT_NE(text.find("forgot the window " + Hex(left)), std::string::npos) << text;
  EXPECT_NE(text.find("(settings reset to the defaults)"), std::string::npos) << text;
}

TEST_F(TControllerProgramTest, StartAfterAnAbruptEndWaitsForTheNewController) {
  const pid_t first = Spawn({"--max-seconds", "60"}, "first");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  const TWindowHandle left = GetShellWnd();
  ::kill(first, SIGKILL);
  ASSERT_TRUE(WaitExit(first));
  ASSERT_TRUE(ControllerReady());  // the ended run's flags are still set

  SetToolProgramFilename(kToolController, kProgram);
  SetProgramStartWait(std::chrono::seconds(30));
  EXPECT_TRUE(StartControllerWhenMissing());
  // Returning on the ready flags alone would leave the old window here, so this shows that the
  // call waited for the new controller.
  EXPECT_NE(GetShellWnd(), left);
  EXPECT_TRUE(OpenSuiteMutex(kSuiteMutexName));
  BecomeTool();
  EXPECT_TRUE(PostToShell(kCodeConcordanceRequest));  // the new one reads its socket

  // This controller was not started through Spawn, so fChildren does not hold it and TearDown
  // would not end it. Its process id is read from the lock file instead.
  const TResult<std::string> lock = SuiteMutexPath(kSuiteMutexName);
  ASSERT_TRUE(lock);
  ::kill(static_cast<pid_t>(std::stol(ReadAll(lock.Value()))), SIGTERM);
  // The release of the lock stands for the controller's end, as the test has no child entry to
  // wait for.
  EXPECT_TRUE(WaitUntil([] { return !OpenSuiteMutex(kSuiteMutexName); }));
}

TEST_F(TControllerProgramTest, ProgressCodesShowOnTheTerminal) {
  const pid_t pid = Spawn({"--once", "--max-seconds", "30"}, "controller");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  BecomeTool();
  tProgressParams p;
  p.Set(tProgressParams::ThisPercent, 37);
  // Stored before the post, because the message carries only the code and the controller reads the
  // 37 from the settings.
  SetProgressParams(p);
  EXPECT_TRUE(PostToShell(kProgressThisPercent));
  ASSERT_EQ(WaitExit(pid), 0);
  EXPECT_NE(ReadAll(fRoot + "/controller.out").find("progress [Keywords]: this task 37%\n"), std::string::npos)
      << ReadAll(fRoot + "/controller.out");
}

TEST_F(TControllerProgramTest, LanguageChangeIsAnsweredDone) {
  const pid_t pid = Spawn({"--once", "--max-seconds", "30"}, "controller");
  ASSERT_TRUE(WaitUntil(ControllerReady));
  BecomeTool();
  // The parameter makes it message 1026, the one for which the controller sends an answer.
  EXPECT_TRUE(PostToShellWithParam(kCodeChangeLanguage, 4));
  bool done = false;
  TControllerCallbacks cb;
  cb.done = [&] { done = true; };
  // Polls until the answer itself has come, since a single poll may find nothing yet. The
  // controller posts it before --once ends the run.
  EXPECT_TRUE(WaitUntil([&] {
    PollOwnWindow(cb);
    return done;
  }));
  ASSERT_EQ(WaitExit(pid), 0);
  // 0x000204ce holds tool 2 above 0x04ce, which is 1230; the lparam is the 4 passed above.
  EXPECT_NE(ReadAll(fRoot + "/controller.out").find("received 1026 wparam=0x000204ce code=1230 tool=2 lparam=4\n"),
            std::string::npos);
}

TEST_F(TControllerProgramTest, StartToolProgramStartsTheConfiguredControllerAndWaits) {
  TRecordingMessageSink sink;
  TScopedMessageSink scoped(&sink);
  SetToolProgramFilename(kToolController, kProgram);
  SetProgramStartWait(std::chrono::seconds(30));
  // Makes sure that no controller holds the lock beforehand, so the one found later was started by
  // this call.
  ASSERT_FALSE(OpenSuiteMutex(kSuiteMutexName));
  EXPECT_TRUE(StartControllerWhenMissing());
  EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
  EXPECT_TRUE(ControllerReady());
  EXPECT_TRUE(OpenSuiteMutex(kSuiteMutexName));
  // Asked again, it is there already.
  EXPECT_TRUE(StartControllerWhenMissing());

  // The lock file gives the controller's process id.
  const TResult<std::string> lock = SuiteMutexPath(kSuiteMutexName);
  ASSERT_TRUE(lock);
  const pid_t pid = static_cast<pid_t>(std::stol(ReadAll(lock.Value())));
  // Guards the kill below: 0 or -1 would signal a whole group of processes, and 1 is the system's
  // first process.
  ASSERT_GT(pid, 1);
  ::kill(pid, SIGTERM);
  EXPECT_TRUE(WaitUntil([] { return !OpenSuiteMutex(kSuiteMutexName); }));
  EXPECT_EQ(GetShellWnd(), 0u);
}

}  // namespace
}  // namespace corvane
