// The stand-in controller's loop and its "send" command.
#include "app/controller/controllerprogram.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "platform/controller/suitemutex.h"
#include "platform/controller/toolservices.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

namespace corvane {

namespace {

// Runs the controller process around one loop. Run takes the suite lock, resets and fills the
// shared settings, opens the endpoint and then receives frames until a signal, the time limit or
// the once option ends it. Handle logs a frame and sorts it by message number: registrations fill
// fTools, progress codes go to ShowProgress and a language change goes to Answer. The signal
// handler shares only gStopSignal with the loop. SendControllerCommand needs no controller object:
// it finds the tool's window through the shared settings, not through fTools.
volatile std::sig_atomic_t gStopSignal = 0;

// Only stores the number, since very little else is allowed inside a signal handler; the loop in
// Run sees it on its next turn and the log line names it.
void OnStopSignal(int sig) { gStopSignal = sig; }

void CatchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the wait for a message ends at once
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

std::string Hex(uint64_t v) {
  // "0x", 16 digits and the terminator take 19 bytes. The fixed width turns 0x55 into
  // 0x0000000000000055.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Text from another process, made safe for a terminal: control characters become "?".
std::string Printable(std::u16string_view text) {
  std::string s = U8(text);
  // The cast keeps bytes from 0x80 up: as a signed char, 0xC3 would be negative, compare below
  // 0x20 and become "?". Tabs and line breaks are replaced too, so the text stays on one line.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

}  // namespace

TControllerProgram::~TControllerProgram() {
  // Standard output is not owned here, and fLog is still null when Run was never called.
  if (fLog && fLog != stdout) std::fclose(fLog);
}

// Needs fLog, which Run sets first. The flush lets others read a line while the controller still
// runs, and keeps it if the process is killed.
void TControllerProgram::Log(const std::string& line) {
  std::fprintf(fLog, "%s\n", line.c_str());
  std::fflush(fLog);
}

int TControllerProgram::Run() {
  fLog = stdout;
  if (!fOptions.log_file.empty()) {
    fLog = std::fopen(fOptions.log_file.c_str(), "a");
    if (!fLog) {
      fLog = stdout;
      std::fprintf(stderr, "corvane-controller: cannot open the log file %s: %s\n", fOptions.log_file.c_str(), std::strerror(errno));
      return 1;
    }
  }
  CatchStopSignals();

  // The lock first: a second controller must not touch the settings.
  TSuiteMutex lock;
  if (TStatus s = lock.Acquire(kSuiteMutexName); !s) {
    std::fprintf(stderr, "corvane-controller: %s\n", s.Message().c_str());
    return 3;
  }
  // Holding the lock, any controller window still registered was left by one that ended
  // abruptly: forgotten, so that the defaults rule resets the suite's state.
  SetupShareboxSharing(kToolController);
  const TWindowHandle left = GetShellWnd();
  if (left != 0) UnSetWnd(kToolController, left);
  // The result tells whether the settings were reset; it is only used in the ready line below.
  const bool reset = InitialiseToolServices(kToolController);
  const TWindowHandle window = NewWindowHandle();
  // Opened before the handle is registered, so that a tool which finds the window in the settings
  // can already post to it. On failure nothing has been registered yet.
  if (TStatus s = fEndpoint.Open(window); !s) {
    std::fprintf(stderr, "corvane-controller: %s\n", s.Message().c_str());
    return 1;
  }
  SetNewWnd(kToolController, window);
  SetActiveMainToolWindow(kToolController, window);
  SetProgressWnd(window);
  // Set after the window handles, so that a process waiting for this flag finds them in place.
  SetHubrixInitialised(true);
  if (left != 0) Log("forgot the window " + Hex(left) + " of a controller that ended without unregistering");
  Log(std::string("controller ready: window=") + Hex(window) + (reset ? " (settings reset to the defaults)" : ""));

  const auto start = std::chrono::steady_clock::now();
  while (gStopSignal == 0) {
    // With max_seconds at 0 the clock is not consulted. The steady clock keeps a change of the
    // system time from shortening or stretching the run.
    if (fOptions.max_seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(fOptions.max_seconds)) {
      Log("controller ending: time is up");
      break;
    }
    std::optional<TControllerFrame> frame = fEndpoint.Receive(100);
    // A wait can end without a frame; going round again is what lets a silent controller notice
    // the stop signal and the time limit.
    if (!frame) continue;
    Handle(*frame);
    // Registrations do not count, so a tool can register and then send the one message that ends
    // the run.
    if (fOptions.once && frame->message != WM_CV_REGISTER) {
      Log("controller ending: one message handled");
      break;
    }
  }
  if (gStopSignal != 0) Log("controller ending: signal " + std::to_string(gStopSignal));

  // Undone in reverse: the ready flag goes first and the window is unregistered before its
  // endpoint closes, so that others stop finding the controller before it stops listening.
  SetHubrixInitialised(false);
  // Cleared only while it still names this window; a handle stored by someone else stays.
  if (GetProgressWnd() == window) SetProgressWnd(0);
  UnSetWnd(kToolController, window);
  fEndpoint.Close();
  FinaliseToolServices();
  return 0;
}

void TControllerProgram::Handle(const TControllerFrame& f) {
  Log("received " + DescribeFrame(f));
  switch (f.message) {
    case WM_CV_REGISTER: {
      // Checked before the cast narrows the value; a wparam of 300 is logged and leaves fTools and
      // fActiveTool alone.
      if (f.wparam > 255) {
        Log("ignored: no tool number " + std::to_string(f.wparam));
        return;
      }
      const auto tool = static_cast<int32_t>(f.wparam);
      const auto window = static_cast<TWindowHandle>(f.lparam);
      // A tool that registers again replaces its window. Then added is false and no "registered"
      // line appears, but the tool still becomes the active one.
      auto [at, added] = fTools.insert_or_assign(tool, window);
      (void)at;
      if (added) Log("registered tool " + std::to_string(tool) + " (" + Tool_Name(tool) + ") window=" + Hex(window));
      fActiveTool = tool;
      return;
    }
    case WM_CV_NOTICE:
      // Code and tool share the wparam: 0x00020032 is code 50 from tool 2. Codes outside the
      // progress range end here, with only their log line.
      if (f.Code() >= kFirstProgressCode && f.Code() <= kLastProgressCode) ShowProgress(f.Code(), f.Tool());
      return;
    case WM_CV_NOTICE_PARAM:
      // A language change: the tool waits for "done".
      if (f.Code() == kCodeChangeLanguage) Answer(f.Tool(), kCodeDone);
      return;
    default: return;
  }
}

void TControllerProgram::ShowProgress(uint16_t code, int32_t tool) {
  // The frame carries just the code; the values are read from the shared settings now. A tool must
  // store them before it posts, and two quick posts may both show the later value.
  const tProgressParams p = GetProgressParams();
  std::string what;
  switch (code) {
    case kProgressThisPercent: what = "this task " + std::to_string(p.Get(tProgressParams::ThisPercent)) + "%"; break;
    case kProgressOverallPercent: what = "overall " + std::to_string(p.Get(tProgressParams::OverallPercent)) + "%"; break;
    case kProgressShortMessage: what = Printable(p.Get(tProgressParams::ShortMessage)); break;
    case kProgressLongMessage: what = Printable(p.Get(tProgressParams::LongMessage)); break;
    case kProgressRunningWords: what = "running words " + std::to_string(p.Get(tProgressParams::RunningWords)); break;
    case kProgressShowWhere: what = "progress shown"; break;
    case kProgressHide: what = "progress hidden"; break;
    case kProgressReset: what = "progress reset"; break;
    case kProgressTimeToGo: what = "time to go"; break;
    case kProgressMemory: what = "memory"; break;
    default: what = "progress code " + std::to_string(code); break;
  }
  // Goes to standard output even when the log goes to a file.
  std::printf("progress [%s]: %s\n", Tool_Name(tool).c_str(), what.c_str());
  std::fflush(stdout);
}

void TControllerProgram::Answer(int32_t tool, uint16_t code) {
  auto it = fTools.find(tool);
  // A sender that never registered is answered through the last tool that did: if tool 5 is
  // unknown and tool 2 registered last, the answer goes to tool 2.
  if (it == fTools.end() && fActiveTool >= 0) it = fTools.find(fActiveTool);
  if (it == fTools.end()) {
    Log("no window to answer " + std::to_string(code) + " to");
    return;
  }
  const TControllerFrame answer{WM_CV_NOTICE, MakeWParam(code, kToolController), static_cast<int64_t>(fEndpoint.Window())};
  // A failed post is only logged; the tool stays in fTools and the loop carries on.
  TStatus s = PostWindowMessage(it->second, answer);
  Log((s ? "sent " : "not sent (" + s.Message() + ") ") + DescribeFrame(answer) + " to tool " + std::to_string(it->first));
}

int SendControllerCommand(int32_t tool, uint16_t code, std::optional<int64_t> value) {
  SetCurrentTool(kToolController);
  SetupShareboxSharing(kToolController);
  const TWindowHandle window = GetToolWnd(tool);
  if (window == 0) {
    std::fprintf(stderr, "corvane-controller: tool %d has no registered window.\n", tool);
    return 1;
  }
  TControllerFrame f;
  f.message = value ? WM_CV_NOTICE_PARAM : WM_CV_NOTICE;
  // Names the controller as sender, whichever process runs this, so the tool sees the same wparam
  // as from Answer.
  f.wparam = MakeWParam(code, kToolController);
  // Without a value, lparam is the registered controller window, or 0 when none is registered.
  f.lparam = value ? *value : static_cast<int64_t>(GetShellWnd());
  if (TStatus s = PostWindowMessage(window, f); !s) {
    std::fprintf(stderr, "corvane-controller: %s\n", s.Message().c_str());
    return 1;
  }
  std::printf("sent %s to tool %d\n", DescribeFrame(f).c_str(), tool);
  return 0;
}

}  // namespace corvane
