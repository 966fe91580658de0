// Window sockets: every window of the suite is a datagram socket in the private temp folder,
// named after its handle. Posting never waits: a full, dead or missing window fails at once.
#pragma once

#include <optional>
#include <string>

#include "platform/controller/controllermessages.h"
#include "platform/runtime/result.h"

namespace corvane {

// "wnd-<16 hex digits>.sock".
std::string WindowSocketName(TWindowHandle window);
// The socket's full name in the private temp folder; fails when the folder is unusable, the name
// too long for a socket, or the window 0.
TResult<std::string> WindowSocketPath(TWindowHandle window);

// A handle no other window of this or another running process has: the process id in the high
// bits, a counter in the low 20.
TWindowHandle NewWindowHandle();

// Posts one frame to the window's socket without waiting; fails when the window is 0, has no
// socket, nobody reads it, or its queue is full.
TStatus PostWindowMessage(TWindowHandle window, const TControllerFrame& frame);

// The receiving end of one window.
class TMessageEndpoint {
public:
  TMessageEndpoint() = default;
  ~TMessageEndpoint() { Close(); }
  TMessageEndpoint(const TMessageEndpoint&) = delete;
  TMessageEndpoint& operator=(const TMessageEndpoint&) = delete;

  // Binds the window's socket (mode 0600). A socket left behind by an ended process is replaced;
  // one that a live endpoint reads is not.
  TStatus Open(TWindowHandle window);
  // Closes and removes the socket.
  void Close();

  bool IsOpen() const { return fFd >= 0; }
  TWindowHandle Window() const { return fWindow; }
  // For a poll loop or a socket notifier.
  int Fd() const { return fFd; }

  // The next frame, waiting at most timeout_ms (0: only what is there, negative: no limit);
  // nullopt when none came. Datagrams that are not one frame are dropped.
  std::optional<TControllerFrame> Receive(int timeout_ms = 0);
  // How many datagrams were dropped as malformed.
  int DroppedCount() const { return fDropped; }

private:
  int fFd = -1;
  TWindowHandle fWindow = 0;
  std::string fPath;
  int fDropped = 0;
};

}  // namespace corvane
