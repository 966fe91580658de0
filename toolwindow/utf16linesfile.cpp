// Lines saved as UTF-16.
#include "toolwindow/utf16linesfile.h"

#include <cstdint>

#include "platform/runtime/fileops.h"

namespace corvane {

// Builds the whole text in memory and splits each UTF-16 unit low byte first, so the file starts
// with FF FE, and an empty list still writes those two bytes.
TStatus SaveLinesAsUTF16(const std::string& path, const std::vector<std::u16string>& lines) {
  std::u16string text = u"\uFEFF";
  for (const std::u16string& l : lines) text += l + u"\r\n";
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return AtomicWriteFile(path, bytes.data(), bytes.size());
}

}  // namespace corvane
