// Datagram sockets named after window handles.
#include "platform/controller/messageendpoint.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/tempfolder.h"

namespace corvane {

namespace {

// Number of handles this process has made; atomic, so threads asking at the same time get
// different numbers.
std::atomic<uint32_t> gHandleCounter{0};

// Fails when the path fills sun_path completely, because one zero byte must remain as its end; the
// memset supplies that byte.
bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// One unbound socket of the process for every post.
int SenderSocket() {
  // Made on the first post and kept open for later ones; as a static local it is initialised once
  // even when threads race.
  static const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  return fd;
}

// True when a live endpoint reads the socket at path.
bool SomeoneReads(const sockaddr_un& addr) {
  const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // When no probe can be made the answer is "live", so that Open leaves the existing socket alone.
  // A socket file whose owner has ended refuses the connect.
  if (probe < 0) return true;
  const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(probe);
  return live;
}

}  // namespace

std::string WindowSocketName(TWindowHandle window) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "wnd-%016llx.sock", static_cast<unsigned long long>(window));
  return buf;
}

TResult<std::string> WindowSocketPath(TWindowHandle window) {
  if (window == 0) return TResult<std::string>::Fail("No window to reach (handle 0).");
  TResult<std::string> folder = GetTempFolder();
  if (!folder) return TResult<std::string>::Fail(folder.Message());
  std::string path = folder.Value() + "/" + WindowSocketName(window);
  // The address is built only to test its length. PostWindowMessage and Open can therefore ignore
  // FillAddress's result once they have a path from here.
  sockaddr_un addr;
  if (!FillAddress(path, addr))
    return TResult<std::string>::Fail("The socket name " + path + " is too long; use a shorter temp folder.");
  return path;
}

TWindowHandle NewWindowHandle() {
  // The mask keeps the counter out of the process id's bits. In process 1234 (0x4D2) the first
  // handle is 0x4D200001. As the process id is not 0, neither is the handle.
  const uint32_t n = (gHandleCounter.fetch_add(1) + 1) & 0xFFFFF;
  return (static_cast<TWindowHandle>(static_cast<uint32_t>(::getpid())) << 20) | n;
}

TStatus PostWindowMessage(TWindowHandle window, const TControllerFrame& frame) {
  TResult<std::string> path = WindowSocketPath(window);
  if (!path) return TStatus::Fail(path.Message());
  sockaddr_un addr;
  FillAddress(path.Value(), addr);
  const int fd = SenderSocket();
  if (fd < 0) return TStatus::Fail("Cannot make a socket to post message " + std::to_string(frame.message) + ": " + ErrnoText(errno));
  const TFrameBytes bytes = EncodeFrame(frame);
  ssize_t sent;
  do {
    sent = ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr),
                    sizeof addr);
  } while (sent < 0 && errno == EINTR);
  // A short send leaves errno unset, so EMSGSIZE stands in for it in the message.
  if (sent != static_cast<ssize_t>(bytes.size()))
    return TStatus::Fail("Cannot post message " + std::to_string(frame.message) + " to window " + WindowSocketName(window) +
                         ": " + ErrnoText(sent < 0 ? errno : EMSGSIZE));
  return {};
}

TStatus TMessageEndpoint::Open(TWindowHandle window) {
  // Reopening gives up the earlier socket first, so its descriptor and its file are not left
  // behind.
  Close();
  TResult<std::string> path = WindowSocketPath(window);
  if (!path) return TStatus::Fail(path.Message());
  sockaddr_un addr;
  FillAddress(path.Value(), addr);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return TStatus::Fail("Cannot make the socket " + path.Value() + ": " + ErrnoText(errno));
  int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  if (rc != 0 && errno == EADDRINUSE) {
    struct stat st {};
    // The file is removed only if it is itself a socket, since lstat does not follow a link, and
    // if the probe finds no reader. Anything else at that path stays and Open fails.
    if (::lstat(path.Value().c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !SomeoneReads(addr)) {
      ::unlink(path.Value().c_str());
      rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } else {
      // The calls in the condition may have changed errno, and the message below is made from it.
      errno = EADDRINUSE;
    }
  }
  if (rc != 0) {
    // Saved because close may overwrite errno before the text is made.
    const int err = errno;
    ::close(fd);
    return TStatus::Fail("Cannot open the window socket " + path.Value() + ": " + ErrnoText(err));
  }
  // The folder is private already; the socket itself is the user's only too.
  ::chmod(path.Value().c_str(), 0600);
  // The fields are filled in only after the bind succeeded, so a failed Open leaves the endpoint
  // closed.
  fFd = fd;
  fWindow = window;
  fPath = path.Value();
  fDropped = 0;
  return {};
}

// Does nothing when already closed, so Open and the destructor can call it freely. The dropped
// count survives until the next successful Open.
void TMessageEndpoint::Close() {
  if (fFd < 0) return;
  ::close(fFd);
  ::unlink(fPath.c_str());
  fFd = -1;
  fWindow = 0;
  fPath.clear();
}

// Reads first and polls only when the queue is empty, so a waiting frame is returned without
// delay, whatever the timeout.
std::optional<TControllerFrame> TMessageEndpoint::Receive(int timeout_ms) {
  if (fFd < 0) return std::nullopt;
  for (;;) {
    uint8_t buf[64];
    const ssize_t n = ::recv(fFd, buf, sizeof buf, MSG_DONTWAIT | MSG_TRUNC);
    if (n >= 0) {
      // MSG_TRUNC gives the datagram's real length, so a longer one is not taken for a frame.
      if (n == static_cast<ssize_t>(kFrameSize))
        if (auto frame = DecodeFrame(std::span<const uint8_t>(buf, kFrameSize))) return frame;
      // Also reached by an empty datagram and by one of 24 bytes that DecodeFrame rejects; the
      // loop then goes on to the next in the queue.
      ++fDropped;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return std::nullopt;
    if (timeout_ms == 0) return std::nullopt;
    pollfd p{fFd, POLLIN, 0};
    const int rc = ::poll(&p, 1, timeout_ms);
    if (rc < 0 && errno == EINTR) continue;
    // Covers both a timeout (0) and a failed poll.
    if (rc <= 0) return std::nullopt;
    // With the timeout now 0, another empty read returns nullopt instead of polling again.
    timeout_ms = 0;  // one wait only; what is there now is read next
  }
}

}  // namespace corvane
