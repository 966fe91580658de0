// Lines of text saved as a UTF-16 file (little-endian, with a byte-order mark, CR LF after each).
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// Saved atomically: a failed save leaves any old file as it was.
TStatus SaveLinesAsUTF16(const std::string& path, const std::vector<std::u16string>& lines);

}  // namespace corvane
