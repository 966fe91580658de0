// Signal and terminate handlers that write the error report. Everything that runs inside a
// handler works on fixed buffers with plain system calls: no allocation, no locks.
#include "platform/crash/crashreporter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "platform/crash/processingstep.h"
#include "platform/runtime/logging.h"

namespace corvane {

namespace {

constexpr size_t kPathSize = 4096;

// These buffers are filled in normal running and only read or copied once a failure is being
// handled, when building a std::string could allocate.
char gOutputFolder[kPathSize];
char gReportFolder[kPathSize];
char gLogName[kPathSize];
char gProgramPath[kPathSize];
char gProgramName[256];
TCrashHooks gHooks;
// Set by the first failure and not cleared again, so a process writes at most one report, even
// when reporting itself fails or two threads fail together.
std::atomic<bool> gReporting{false};
bool gInstalled = false;

// The handlers' own stack, so a stack overflow can still be reported.
alignas(16) char gAltStack[64 * 1024];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Copies all or nothing: text that leaves no room for the terminator, or has a zero byte inside,
// empties the buffer instead of being cut, since a shortened path would name another file. A
// buffer of 256 takes at most 255 characters.
bool CopyTo(char* to, size_t size, std::string_view from) {
  if (from.size() >= size || from.find('\0') != std::string_view::npos) {
    to[0] = '\0';
    return false;
  }
  std::memcpy(to, from.data(), from.size());
  to[from.size()] = '\0';
  return true;
}

// Appends text to a fixed buffer, cutting what does not fit.
class TFixedText {
public:
  TFixedText(char* buf, size_t size) : fBuf(buf), fSize(size) { fBuf[0] = '\0'; }
  TFixedText& Add(const char* s) {
    while (*s && fLen + 1 < fSize) fBuf[fLen++] = *s++;
    fBuf[fLen] = '\0';
    return *this;
  }
  // Digits are produced from the lowest up, padded with zeros to min_digits, then turned round: 7
  // with min_digits 2 gives '7', '0' and so "07". The base may be at most 16, the length of the
  // digit table.
  TFixedText& AddNumber(unsigned long long v, unsigned base = 10, int min_digits = 1) {
    char digits[24];
    int n = 0;
    // The body runs at least once, so 0 is written as "0" and not as nothing.
    do {
      digits[n++] = "0123456789abcdef"[v % base];
      v /= base;
    } while (v != 0 && n < 24);
    while (n < min_digits && n < 24) digits[n++] = '0';
    char out[25];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return Add(out);
  }
  const char* Text() const { return fBuf; }
  size_t Length() const { return fLen; }

private:
  char* fBuf;
  size_t fSize;
  size_t fLen = 0;
};

// A write may take only part of the text, so the loop goes on from where it stopped. An
// interrupted call is repeated; any other error, or a write of zero bytes, answers false.
bool WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    s += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}
bool WriteText(int fd, const char* s) { return WriteAll(fd, s, std::strlen(s)); }

// One line appended to the log file, while logging is on.
void LogLine(const char* a, const char* b = "", const char* c = "") {
  if (!global_keeping_log.load() || gLogName[0] == '\0') return;
  // Without O_CREAT a log file that has been removed is not made anew. O_NONBLOCK keeps the open
  // from hanging on a pipe that nobody reads, and O_NOFOLLOW refuses a link.
  const int fd = ::open(gLogName, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  WriteText(fd, a);
  WriteText(fd, b);
  WriteText(fd, c);
  WriteText(fd, "\n");
  ::close(fd);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Calls visit(n, path) for each file mapped into the process, from 1, each once in a row.
template <class F>
void ForEachModule(F&& visit) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // Static, because these would take a good part of the 64 KB handler stack. For the same reason
  // visit must not call ForEachModule itself: it would overwrite the line being visited.
  static char chunk[4096];
  static char line[kPathSize + 128];
  static char last[kPathSize];
  last[0] = '\0';
  size_t len = 0;
  int n = 0;
  auto finish_line = [&] {
    line[len] = '\0';
    const char* path = std::strchr(line, '/');
    // Only the previous path is compared, which suffices for the several neighbouring mappings of
    // one file; a file that turns up again after another is visited again. Lines without a slash,
    // such as the stack or anonymous memory, are skipped.
    if (path && std::strcmp(path, last) != 0 && CopyTo(last, sizeof last, path)) visit(++n, path);
    len = 0;
  };
  for (;;) {
    const ssize_t r = ::read(fd, chunk, sizeof chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    for (ssize_t i = 0; i < r; ++i) {
      // Characters beyond the buffer are dropped, leaving room for the terminator that finish_line
      // adds.
      if (chunk[i] == '\n') finish_line();
      else if (len + 1 < sizeof line) line[len++] = chunk[i];
    }
  }
  if (len > 0) finish_line();
  ::close(fd);
}

// Used both for the file and for the message about it, so the two can't differ.
void ReportPath(TFixedText& t) { t.Add(gOutputFolder).Add("/").Add(gProgramName).Add(".elf"); }

// The civil date of a day count since 1970-01-01 (Howard Hinnant's algorithm).
void AddUtcTime(TFixedText& t, long long secs) {
  long long days = secs / 86400, rem = secs % 86400;
  // Division rounds towards zero, so times before 1970 need a step back: -1 becomes day -1 with
  // 86399 seconds left, 23:59:59 of the day before.
  if (rem < 0) rem += 86400, --days;
  // Moves day zero to 1 March of year 0, so that a leap day falls at the end of a counted year.
  // For 86400 seconds, days is 1 and becomes 719469; that gives era 4, doe 135081, yoe 369, doy
  // 307 and mp 10, hence 1970-01-02.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  // Counted years begin in March, so January and February belong to the next calendar year.
  const long long y = yoe + era * 400 + (m <= 2);
  t.AddNumber(static_cast<unsigned long long>(y)).Add("-").AddNumber(m, 10, 2).Add("-").AddNumber(d, 10, 2).Add(" ");
  t.AddNumber(rem / 3600, 10, 2).Add(":").AddNumber(rem / 60 % 60, 10, 2).Add(":").AddNumber(rem % 60, 10, 2).Add(" UTC");
}

// Builds the report in a temporary file beside the final one and renames it only when the checked
// steps have succeeded, so an earlier report is not replaced by a broken one. Answers false when
// the folder or program name is empty or a checked step fails.
bool WriteReport(const char* reason) {
  static char path_buf[kPathSize + 300];
  static char temp_buf[kPathSize + 340];
  TFixedText path(path_buf, sizeof path_buf);
  ReportPath(path);
  TFixedText temp(temp_buf, sizeof temp_buf);
  temp.Add(path.Text()).Add(".tmp-").AddNumber(static_cast<unsigned long long>(::getpid()));
  if (gOutputFolder[0] == '\0' || gProgramName[0] == '\0') return false;

  // Mode 0600 keeps a newly made report readable by its owner alone, as it shows paths and
  // addresses.
  const int fd = ::open(temp.Text(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  static char line_buf[kPathSize + 600];
  bool ok = WriteText(fd, "Corvane error report\n");
  {
    TFixedText t(line_buf, sizeof line_buf);
    t.Add("Program: ").Add(gProgramPath).Add("\nProcess: ").AddNumber(static_cast<unsigned long long>(::getpid()));
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    t.Add("\nTime: ");
    AddUtcTime(t, now.tv_sec);
    t.Add("\nReason: ").Add(reason).Add("\n");
    ok = ok && WriteAll(fd, t.Text(), t.Length());
  }
  {
    char caption[256], routine[256];
    CopyLastProcessingStep(caption, sizeof caption, routine, sizeof routine);
    // The step line is left out when no step was recorded.
    if (caption[0] || routine[0]) {
      TFixedText t(line_buf, sizeof line_buf);
      t.Add("Last step: ").Add(caption).Add(": ").Add(routine).Add("\n");
      ok = ok && WriteAll(fd, t.Text(), t.Length());
    }
  }
  ok = ok && WriteText(fd, "Backtrace:\n");
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  // This variant writes straight to the descriptor, whereas backtrace_symbols would allocate its
  // result. It reports no error, so ok doesn't depend on it.
  if (ok && depth > 0) ::backtrace_symbols_fd(frames, depth, fd);
  ok = ok && WriteText(fd, "Modules:\n");
  ForEachModule([&](int, const char* module) {
    ok = ok && WriteText(fd, module) && WriteText(fd, "\n");
  });
  // The call stands to the left of ok so that it runs even after a failed write; the close below
  // is written the same way, or the descriptor would stay open.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.Text(), path.Text()) == 0;
  if (!ok) ::unlink(temp.Text());
  return ok;
}

void Step(int32_t action) {
  if (gHooks.reporting_step) gHooks.reporting_step(action);
}

void RunReport(const char* reason) {
  // A folder chosen with SetCrashReportFolder replaces the installed one here, before the first
  // hook logs the output path and before the report is written.
  if (gReportFolder[0] != '\0') std::memcpy(gOutputFolder, gReportFolder, sizeof gOutputFolder);
  if (gHooks.exception_noticed) gHooks.exception_noticed();
  Step(kCrashShow);
  WriteText(STDERR_FILENO, gProgramName);
  WriteText(STDERR_FILENO, ": stopped by a failure: ");
  WriteText(STDERR_FILENO, reason);
  WriteText(STDERR_FILENO, "\n");
  Step(kCrashShown);
  Step(kCrashSave);
  // On success the user is told the file's name and the saved step follows; on failure step_failed
  // gets the save action instead. The quit step comes either way.
  if (WriteReport(reason)) {
    static char line_buf[kPathSize + 300];
    TFixedText t(line_buf, sizeof line_buf);
    t.Add("The error report is in ");
    ReportPath(t);
    t.Add("\n");
    WriteAll(STDERR_FILENO, t.Text(), t.Length());
    Step(kCrashSaved);
  } else if (gHooks.step_failed) {
    gHooks.step_failed(kCrashSave);
  }
  Step(kCrashQuit);
}

void OnSignal(int sig, siginfo_t* info, void*) {
  // A second failure while a report is under way skips the reporting and goes straight to the
  // raise below.
  if (!gReporting.exchange(true)) {
    static char reason_buf[128];
    TFixedText reason(reason_buf, sizeof reason_buf);
    reason.Add("signal ").AddNumber(static_cast<unsigned long long>(sig)).Add(" (").Add(SignalName(sig)).Add(")");
    // A positive si_code means that the kernel raised the signal for a fault; for one sent by kill
    // or raise, si_addr holds no fault address.
    if ((sig == SIGSEGV || sig == SIGBUS) && info && info->si_code > 0)
      reason.Add(" at address 0x").AddNumber(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    RunReport(reason.Text());
  }
  // SA_RESETHAND put the default action back: a fault happens again on return, a raised signal
  // is delivered once the handler ends.
  ::raise(sig);
}

// Runs as an ordinary function and not in a signal handler, so it may use std::string. Claiming
// gReporting first keeps the abort at its end from producing another report.
void OnTerminate() {
  if (!gReporting.exchange(true)) {
    std::string reason = "terminated without an exception";
    if (std::exception_ptr e = std::current_exception()) {
      try {
        // Throwing the exception again is the way to learn its type and reach what().
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        reason = std::string("uncaught exception: ") + x.what();
      } catch (...) {
        reason = "uncaught exception of an unknown type";
      }
    }
    RunReport(reason.c_str());
  }
  std::abort();  // the SIGABRT handler sees a report under way and writes no second one
}

// The suite's hooks.
void HookExceptionNoticed() {
  LogLine("Corvane Error noticed");
  LogLine("Outputpath = ", gOutputFolder);
}

void HookReportingStep(int32_t action) {
  switch (action) {
    case kCrashShow: {
      ForEachModule([](int n, const char* module) {
        // "Module " and ": " with the terminator take 10 of the 24 bytes, leaving 14 for the
        // number, more than an int needs.
        char num[24];
        TFixedText t(num, sizeof num);
        t.Add("Module ").AddNumber(static_cast<unsigned long long>(n)).Add(": ");
        LogLine(t.Text(), module);
      });
      LogLine("Showing error");
      break;
    }
    case kCrashShown: LogLine("finished showing"); break;
    case kCrashSave: {
      static char name_buf[300];
      TFixedText t(name_buf, sizeof name_buf);
      t.Add("/").Add(gProgramName).Add(".elf");
      LogLine("Saving error in ", gOutputFolder, t.Text());
      break;
    }
    case kCrashSaved: LogLine("Saved"); break;
    case kCrashSendMail: LogLine("Sending email"); break;
    case kCrashSentMail: LogLine("Sent email"); break;
    case kCrashQuit: LogLine("Quitting"); break;
    default: break;
  }
}

void HookStepFailed(int32_t action) {
  const char* what = nullptr;
  switch (action) {
    case kCrashShow: what = "Failed to show"; break;
    case kCrashShown: what = "Failed to complete showing"; break;
    case kCrashSave: what = "Failed to save"; break;
    case kCrashSaved: what = "Failed to complete save"; break;
    case kCrashSendMail: what = "Failed to send"; break;
    case kCrashSentMail: what = "Failed to complete send"; break;
    case kCrashQuit: what = "Failed to quit"; break;
    // An action without a text is passed over silently.
    default: return;
  }
  LogLine("***", what);
}

}  // namespace

TCrashHooks DefaultCrashHooks() { return TCrashHooks{&HookExceptionNoticed, &HookReportingStep, &HookStepFailed}; }

// May be called again: folder, hooks, log target and program name are renewed each time, while the
// handlers are installed only once. A folder too long for its buffer is stored as empty, and then
// no report is written unless a report folder is set.
void InstallCrashReporter(std::string_view folder, TCrashHooks hooks) {
  CopyTo(gOutputFolder, sizeof gOutputFolder, folder);
  gHooks = hooks;
  RefreshCrashLogTarget();
  // readlink does not terminate what it writes, so one byte is held back for the zero set below;
  // on failure the path becomes empty and the program name falls back to "corvane".
  const ssize_t n = ::readlink("/proc/self/exe", gProgramPath, sizeof gProgramPath - 1);
  gProgramPath[n > 0 ? n : 0] = '\0';
  const char* slash = std::strrchr(gProgramPath, '/');
  CopyTo(gProgramName, sizeof gProgramName, slash ? slash + 1 : "corvane");
  if (gInstalled) return;
  gInstalled = true;

  // backtrace loads its unwinder on first use; that must not happen inside a handler.
  void* warm[4];
  ::backtrace(warm, 4);

  // An alternate stack belongs to the thread that sets it, so it covers the thread calling this
  // function and not others.
  stack_t ss {};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = &OnSignal;
  // SA_ONSTACK makes the handler use that stack, SA_SIGINFO supplies the fault address, and
  // SA_RESETHAND lets the second raise end the process instead of entering the handler again.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
  std::set_terminate(&OnTerminate);
}

std::string CrashOutputFolder() { return gOutputFolder; }

// Only stored here; RunReport takes it over when a failure comes. An empty folder withdraws the
// choice.
void SetCrashReportFolder(std::string_view folder) { CopyTo(gReportFolder, sizeof gReportFolder, folder); }

std::string CrashReportFileName() {
  return std::string(gOutputFolder) + "/" + std::string(gProgramName[0] ? gProgramName : "corvane") + ".elf";
}

// To be called whenever the log name changes, because LogLine reads only this copy. An empty or
// overlong name silences it.
void RefreshCrashLogTarget() { CopyTo(gLogName, sizeof gLogName, GetLogFilename()); }

void FinaliseCrashReporter() {
  AddToLogFile("quitting exception_handling_unit");
  AddToLogFile(std::string(50, '*'));
  // Only the chosen report folder is forgotten; the handlers stay in place and report into the
  // output folder.
  gReportFolder[0] = '\0';
}

}  // namespace corvane
