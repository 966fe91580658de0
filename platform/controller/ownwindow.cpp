// The own window's socket and its poll.
#include "platform/controller/ownwindow.h"

#include <mutex>
#include <vector>

#include "platform/controller/messageendpoint.h"
#include "platform/runtime/globals.h"

namespace corvane {

namespace {

std::mutex gMutex;
TMessageEndpoint gEndpoint;
std::mutex gCallbacksMutex;
TControllerCallbacks gCallbacks;

// Most messages read in one poll, so a flood cannot keep the caller from its work.
constexpr int kMaxPerPoll = 256;

}  // namespace

TStatus OpenOwnWindow() {
  std::lock_guard lock(gMutex);
  // Closing first and zeroing the handle means a failed Open leaves global_own_HWnd at 0, not at
  // the handle of a socket that is gone.
  gEndpoint.Close();
  global_own_HWnd = 0;
  const TWindowHandle window = NewWindowHandle();
  TStatus ok = gEndpoint.Open(window);
  if (ok) global_own_HWnd = window;
  return ok;
}

void CloseOwnWindow() {
  std::lock_guard lock(gMutex);
  gEndpoint.Close();
  global_own_HWnd = 0;
}

int OwnWindowFd() {
  std::lock_guard lock(gMutex);
  return gEndpoint.Fd();
}

int PollOwnWindow(const TControllerCallbacks& callbacks) {
  std::vector<TControllerFrame> frames;
  {
    std::lock_guard lock(gMutex);
    // The cap leaves the rest queued in the socket: with 300 waiting, this poll takes 256 and the
    // next one 44.
    while (static_cast<int>(frames.size()) < kMaxPerPoll) {
      std::optional<TControllerFrame> f = gEndpoint.Receive(0);
      if (!f) break;
      frames.push_back(*f);
    }
  }
  // Dispatch starts only after the block has released gMutex, which is not recursive: a callback
  // that polls, closes or reopens the window would otherwise deadlock.
  for (const TControllerFrame& f : frames) DispatchControllerMessage(f, callbacks);
  return static_cast<int>(frames.size());
}

void SetControllerCallbacks(TControllerCallbacks callbacks) {
  std::lock_guard lock(gCallbacksMutex);
  gCallbacks = std::move(callbacks);
}

int PollControllerMessages() {
  TControllerCallbacks callbacks;
  {
    std::lock_guard lock(gCallbacksMutex);
    // Working on a copy lets a callback, or another thread, install new callbacks while these
    // still run.
    callbacks = gCallbacks;
  }
  return PollOwnWindow(callbacks);
}

}  // namespace corvane
