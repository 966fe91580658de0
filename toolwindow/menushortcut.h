// Menu shortcuts in their stored 16-bit form: the key's code in the low byte (the suite's key
// codes: letters and digits as their characters, F1 = 0x70, Del = 0x2E, ...) and the modifiers
// Shift 0x2000, Ctrl 0x4000, Alt 0x8000; 0 is no shortcut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

using TShortCut = uint16_t;

inline constexpr TShortCut kShortCutShift = 0x2000;
inline constexpr TShortCut kShortCutCtrl = 0x4000;
inline constexpr TShortCut kShortCutAlt = 0x8000;
inline constexpr TShortCut kShortCutKeyMask = 0x00FF;

// "Ctrl+Shift+Alt+F8" order; "" for 0 or a key code without a name.
std::string ShortCutToText(TShortCut shortcut);
// The shortcut of a text such as "Ctrl+F2" or "shift+alt+f5" (names without case); 0 for an empty
// text or one that names no key.
TShortCut TextToShortCut(std::string_view text);

}  // namespace corvane
