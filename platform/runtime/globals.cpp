// Run-wide switches, timing and the internal-error trap.
#include "platform/runtime/globals.h"

#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <set>
#include <unistd.h>
#include <vector>

#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"

namespace corvane {

namespace {
constexpr int32_t kDefaultShellThreshold = 100000;
// An atomic can be neither copied nor assigned in bulk at static initialisation, so each element
// needs its own braces. Three uses below give thirty list types their threshold; an element beyond
// these would start at 0.
#define CORVANE_T10 {kDefaultShellThreshold}, {kDefaultShellThreshold}, {kDefaultShellThreshold}, \
  {kDefaultShellThreshold}, {kDefaultShellThreshold}, {kDefaultShellThreshold}, {kDefaultShellThreshold}, \
  {kDefaultShellThreshold}, {kDefaultShellThreshold}, {kDefaultShellThreshold}
}  // namespace

std::atomic<bool> Global_run_without_error_messages{false};
std::atomic<bool> Global_batch_mode{false};
std::atomic<bool> Global_Busy_Dont_Show_Data{false};
std::array<std::atomic<bool>, 4> Global_stopLemmaMatchLoaded{};
std::array<std::atomic<int64_t>, kListTypeCount> Global_process_times{};
std::array<std::atomic<int32_t>, kListTypeCount> progress_show_in_Shell_thresholds{{CORVANE_T10, CORVANE_T10, CORVANE_T10}};
std::atomic<uint64_t> global_own_HWnd{0};
std::atomic<int64_t> Global_LowestJumpTo{0};
TGuardedString Global_FailureMessage;

#undef CORVANE_T10

namespace {

// One start time serves all list types, so a second StartTiming before StopTiming restarts the
// measurement.
std::atomic<int64_t> gTimingStartMs{0};
std::atomic<int> gYikesCount{0};
std::mutex gYikesMutex;
// The places already reported, by file and line; touch it only while holding gYikesMutex.
std::set<std::pair<std::string, unsigned>> gYikesShown;

// The steady clock cannot jump when the system time is changed, so differences are never negative.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TGuardedString& TGuardedString::operator=(std::string_view s) {
  std::lock_guard lock(fMutex);
  fText.assign(s);
  return *this;
}

// Returns a copy made under the lock, since a reference could be read while another thread
// assigns.
std::string TGuardedString::Get() const {
  std::lock_guard lock(fMutex);
  return fText;
}

void StartTiming() { gTimingStartMs = SteadyMs(); }

void StopTiming(int list_type) {
  if (list_type < 0 || list_type >= kListTypeCount) return;
  Global_process_times[static_cast<size_t>(list_type)] = SteadyMs() - gTimingStartMs.load();
}

std::string Registry_Current_User() {
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  // getpwuid_r also returns 0 when there is no entry, leaving found null. The name points into
  // buf, so it is copied into the result before buf goes.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  if (const char* user = ::getenv("USER")) return user;
  return {};
}

bool Yikes(std::string_view message, std::source_location where) {
  ++gYikesCount;
  const std::string text = FormatResource(R::MsgInternalError, message, where.function_name(), where.file_name(),
                                          static_cast<uint64_t>(where.line()));
  AddToLogFile(text);
  bool first;
  {
    // The lock covers just the insertion, so a Yikes raised while the notice is shown cannot
    // deadlock here.
    std::lock_guard lock(gYikesMutex);
    first = gYikesShown.insert({where.file_name(), where.line()}).second;
  }
  // Once per place, so that a trap inside a loop does not bury the user in boxes.
  if (first) ShowNotice(TMessageKind::kError, text);
  return false;
}

int YikesCount() { return gYikesCount.load(); }

}  // namespace corvane
