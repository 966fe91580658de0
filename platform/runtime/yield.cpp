// Stop state and yield hook.
#include "platform/runtime/yield.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace corvane {

namespace {
std::atomic<uint8_t> gPanic{0};
std::mutex gHookMutex;
TYieldHook gHook;
// Mirrors whether gHook is set, so that MyYieldProcess can leave without the mutex when no hook is
// installed.
std::atomic<bool> gHasHook{false};
std::atomic<int> gIntervalMs{20};
std::atomic<int64_t> gLastYieldNs{0};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

uint8_t GetPanicState() { return gPanic.load(std::memory_order_relaxed); }
// Larger values are stored as kPanicStop: 200 becomes 3.
void SetPanicState(uint8_t state) { gPanic.store(state > kPanicStop ? uint8_t{kPanicStop} : state, std::memory_order_relaxed); }

void SetYieldHook(TYieldHook hook) {
  std::lock_guard lock(gHookMutex);
  gHook = std::move(hook);
  gHasHook = static_cast<bool>(gHook);
}

void SetYieldInterval(int milliseconds) { gIntervalMs = milliseconds < 0 ? 0 : milliseconds; }

void MyYieldProcess() {
  if (!gHasHook.load(std::memory_order_relaxed)) return;
  const int64_t now = NowNs();
  // The interval is widened before it is multiplied: 3000 ms gives 3,000,000,000 ns, too much for
  // a 32-bit int.
  if (now - gLastYieldNs.load(std::memory_order_relaxed) < int64_t{gIntervalMs.load()} * 1000000) return;
  gLastYieldNs = now;
  // The hook is copied under the mutex and called after its release, so a hook may itself call
  // SetYieldHook without deadlock.
  TYieldHook hook;
  {
    std::lock_guard lock(gHookMutex);
    hook = gHook;
  }
  if (hook) hook();
}

// The flag is tested before the deadline, so a flag already set answers true even with seconds at
// 0.
bool WAitTillDone(const std::atomic<bool>& flag, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MyYieldProcess();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace corvane
