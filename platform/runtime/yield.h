// The global stop state and the cooperative yield hook that long loops call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace corvane {

// 0 run on, 1 stop at the end of the current file, 2 stop as soon as possible, 3 panic stop.
enum TPanicState : uint8_t { kRunOn = 0, kStopAfterFile = 1, kStopNow = 2, kPanicStop = 3 };

uint8_t GetPanicState();
void SetPanicState(uint8_t state);
// Loops go on while the state is below 2.
inline bool StopRequested() { return GetPanicState() >= kStopNow; }

// The program installs a hook that processes its events; headless runs have none.
using TYieldHook = std::function<void()>;
void SetYieldHook(TYieldHook hook);
// Runs the hook, at most once per interval (20 ms by default), so calling it at every item is cheap.
void MyYieldProcess();
void SetYieldInterval(int milliseconds);

// Yields until flag is set or seconds have passed; answers the flag.
bool WAitTillDone(const std::atomic<bool>& flag, int seconds);

}  // namespace corvane
