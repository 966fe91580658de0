// The private per-user folder for temporary, swap and request files.
#pragma once

#include <string>

#include "platform/runtime/result.h"

namespace corvane {

// The folder, without a trailing delimiter, created when missing:
// - $CORVANE_TEMP_DIR when set (for tests);
// - else $XDG_RUNTIME_DIR/corvane when XDG_RUNTIME_DIR is a folder of this user's;
// - else /tmp/corvane-<uid>.
// Fails, naming the folder, when it is not a real folder of this user's with mode 0700.
TResult<std::string> GetTempFolder();

// Creates path with mode 0700 when it is missing; then it must be a folder (not a symbolic
// link) owned by this user with mode 0700, else it is refused and left as it is.
TStatus EnsurePrivateFolder(const std::string& path);

}  // namespace corvane
