// The suite's named mutex: a lock file in the private temp folder that the running controller
// holds locked for its whole life. Testing it never takes it, so a starting controller is not
// turned away by a tool that only looks.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/result.h"

namespace corvane {

inline constexpr std::string_view kSuiteMutexName = "Corvane Tools mutex";

// "<temp folder>/<name>.lock"; fails for an unusable folder or a name that is empty, has a "/",
// or begins with ".".
TResult<std::string> SuiteMutexPath(std::string_view name);

// Whether some process holds the named mutex; false when it does not exist. Creates nothing.
bool OpenSuiteMutex(std::string_view name);

// Holding the mutex.
class TSuiteMutex {
public:
  TSuiteMutex() = default;
  ~TSuiteMutex() { Release(); }
  TSuiteMutex(const TSuiteMutex&) = delete;
  TSuiteMutex& operator=(const TSuiteMutex&) = delete;

  // Takes the mutex, creating its lock file (0600) when missing; fails, naming the file, when
  // another process holds it or the file is not a plain file of this user's.
  TStatus Acquire(std::string_view name);
  // Lets it go; the lock file stays for the next holder.
  void Release();
  bool Held() const { return fFd >= 0; }

private:
  int fFd = -1;
};

}  // namespace corvane
