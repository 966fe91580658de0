// Fixed-size record string fields.
#include "platform/runtime/records.h"

#include <algorithm>

namespace corvane {

// Reads and writes text fields inside a fixed-size record. The setters zero the whole field before
// copying, so a shorter text leaves nothing of the old one behind, and cut off text that does not
// fit. The getters never read past the declared size, even when the terminator is missing or the
// length byte is too large.
std::u16string TRecordView::WideString(size_t off, size_t chars) const {
  Check(off, chars * 2);
  std::u16string s;
  for (size_t i = 0; i < chars; ++i) {
    char16_t c = static_cast<char16_t>(fBytes[off + 2 * i] | (fBytes[off + 2 * i + 1] << 8));
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

void TRecordView::SetWideString(size_t off, size_t chars, std::u16string_view s) {
  Zero(off, chars * 2);
  const size_t n = chars == 0 ? 0 : std::min(s.size(), chars - 1);
  for (size_t i = 0; i < n; ++i) {
    fBytes[off + 2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
    fBytes[off + 2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
  }
}

std::string TRecordView::ShortString(size_t off, size_t declared) const {
  Check(off, declared);
  if (declared == 0) return {};
  const size_t n = std::min<size_t>(fBytes[off], declared - 1);
  return std::string(reinterpret_cast<const char*>(fBytes.data() + off + 1), n);
}

void TRecordView::SetShortString(size_t off, size_t declared, std::string_view s) {
  Zero(off, declared);
  if (declared == 0) return;
  // The length byte holds at most 255, so that limit applies even to a field of 300 bytes.
  const size_t n = std::min({s.size(), declared - 1, size_t{255}});
  fBytes[off] = static_cast<uint8_t>(n);
  std::memcpy(fBytes.data() + off + 1, s.data(), n);
}

}  // namespace corvane
