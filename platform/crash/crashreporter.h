// The crash reporter: signal and terminate handlers that write an error report into a folder and
// call three hooks on the way (a failure noticed, each reporting step, a step that failed). The
// report stays on the disk; nothing is sent anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The steps of a report, as the hooks receive them (4 and 5, sending, never happen here).
enum TCrashAction : int32_t {
  kCrashShow = 0,
  kCrashShown = 1,
  kCrashSave = 2,
  kCrashSaved = 3,
  kCrashSendMail = 4,
  kCrashSentMail = 5,
  kCrashQuit = 8,
};

// The hooks run inside a signal handler: they may only make async-signal-safe calls.
struct TCrashHooks {
  void (*exception_noticed)() = nullptr;
  void (*reporting_step)(int32_t action) = nullptr;
  void (*step_failed)(int32_t action) = nullptr;
};

// The suite's hooks: while logging is on they write each step to the log file.
TCrashHooks DefaultCrashHooks();

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and the terminate handler;
// reports go into folder. Installing again replaces the folder and the hooks.
void InstallCrashReporter(std::string_view folder, TCrashHooks hooks = DefaultCrashHooks());
// The folder the next report goes into.
std::string CrashOutputFolder();
// The folder that becomes the output folder when a failure is noticed (the user's read-write
// folder, once the main window knows it); empty keeps the output folder.
void SetCrashReportFolder(std::string_view folder);
// Where the next report goes: the output folder, "/", the program's file name and ".elf".
std::string CrashReportFileName();
// Takes the log file's current name for the hooks, which cannot ask for it inside a handler;
// call it whenever the log file changes.
void RefreshCrashLogTarget();
// At the program's end: logs the reporter's end and forgets the report folder.
void FinaliseCrashReporter();

}  // namespace corvane
