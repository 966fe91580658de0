// Run-wide switches and values that every subsystem reads, and the internal-error trap.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/runtime/identity.h"

namespace corvane {

// Set: every message dialog is skipped and every question takes its default answer.
extern std::atomic<bool> Global_run_without_error_messages;
// Set while a batch runs.
extern std::atomic<bool> Global_batch_mode;
// Set while a list is rebuilt; grids then show nothing of it.
extern std::atomic<bool> Global_Busy_Dont_Show_Data;
// Whether the lemma, match, stop and fourth lemmatiser lists (kinds 0 to 3) are loaded.
extern std::array<std::atomic<bool>, 4> Global_stopLemmaMatchLoaded;
// The time the last computation of each list type took, in milliseconds (StartTiming, StopTiming).
extern std::array<std::atomic<int64_t>, kListTypeCount> Global_process_times;
// The entry count from which a list of that type shows its progress at the controller.
extern std::array<std::atomic<int32_t>, kListTypeCount> progress_show_in_Shell_thresholds;
// The tool's own main window (0 until the main window registers).
extern std::atomic<uint64_t> global_own_HWnd;
// The first wanted character position of the text being loaded (0: the whole text).
extern std::atomic<int64_t> Global_LowestJumpTo;

// A string that several threads may read and set.
class TGuardedString {
public:
  TGuardedString& operator=(std::string_view s);
  std::string Get() const;
  bool Empty() const { return Get().empty(); }
  void Clear() { *this = std::string_view(); }

private:
  mutable std::mutex fMutex;
  std::string fText;
};

// The reason for a failure of a run without messages, for the caller to report.
extern TGuardedString Global_FailureMessage;

// Timing of a computation: StopTiming stores the time since StartTiming for the list type.
void StartTiming();
void StopTiming(int list_type);

// The name of the user running the program ("" when it cannot be found).
std::string Registry_Current_User();

// The internal-error trap: logs the message with where it was raised, reports it once per
// place through the message sink, and answers false so that the caller fails.
bool Yikes(std::string_view message, std::source_location where = std::source_location::current());
// How many times Yikes has been raised in this process.
int YikesCount();

}  // namespace corvane
