// UTF-8 and UTF-16 conversions for the std::string (UTF-8: paths, messages) and std::u16string
// (words, texts) worlds.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Ill-formed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

inline std::u16string U16(std::string_view s) { return Utf8ToUtf16(s); }
inline std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

}  // namespace corvane
