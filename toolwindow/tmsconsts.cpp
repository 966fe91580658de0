// The names of the visual styles.
#include "toolwindow/tmsconsts.h"

namespace corvane {
namespace {

// Turns a style number into a name by its place in this table, so the order is the numbering: 0
// gives "blue", 12 "terminal", and 13 falls back to "style 13".
constexpr std::array<std::string_view, kStyleCount> kStyleNames = {
    "blue",           "silver",      "olive",          "classic",  "luna",     "obsidian",   "XP",
    "Whidbey",        "custom",      "silver (light)", "Vista",    "Windows 7", "terminal",
};

}  // namespace

const std::array<std::string_view, kStyleCount>& StyleNames() { return kStyleNames; }

std::string StyleName(int32_t style) {
  // Both bounds are tested before the cast, which would turn a negative number into a huge index.
  if (style >= 0 && style < kStyleCount) return std::string(kStyleNames[static_cast<size_t>(style)]);
  return "style " + std::to_string(style);
}

}  // namespace corvane
