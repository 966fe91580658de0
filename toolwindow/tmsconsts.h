// The names of the visual styles, for log lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int32_t kStyleCount = 13;

// The style's name; "style N" for a number that is no style.
std::string StyleName(int32_t style);
const std::array<std::string_view, kStyleCount>& StyleNames();

}  // namespace corvane
