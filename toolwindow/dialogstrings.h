// UTF-16 strings to and from QString, for the dialogs.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace corvane {

inline QString QOf(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

inline std::u16string U16Of(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

}  // namespace corvane
