// UTF conversions through ICU.
#include "platform/runtime/ustring.h"

#include <unicode/unistr.h>

namespace corvane {

// The length passes through an int32_t, so s must be shorter than 2^31 bytes.
std::u16string Utf8ToUtf16(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

std::string Utf16ToUtf8(std::u16string_view s) {
  // This constructor aliases the caller's characters without copying; false says that no
  // terminating zero is promised, so the length alone bounds the read.
  icu::UnicodeString u(false, s.data(), static_cast<int32_t>(s.size()));
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace corvane
