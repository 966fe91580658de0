// Menu shortcuts in their stored 16-bit form.
#include "toolwindow/menushortcut.h"

#include <cctype>
#include <vector>

namespace corvane {

namespace {

// Converts 16-bit shortcuts to display text and back through one table of key names, built on
// first use and shared by both directions. Writing puts the modifiers in a fixed order, while
// reading takes them in any order and any case. Both directions give an empty result, "" or 0,
// when the key is not in the table, even if modifiers are present.
struct TKeyName {
  uint8_t code;
  std::string name;
};

// Letters and digits are coded as their characters, F1..F12 from 0x70.
std::vector<TKeyName> BuildKeyNames() {
  std::vector<TKeyName> keys = {
      {0x08, "BkSp"}, {0x09, "Tab"}, {0x0D, "Enter"}, {0x1B, "Esc"}, {0x20, "Space"}, {0x21, "PgUp"},
      {0x22, "PgDn"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"},
      {0x28, "Down"}, {0x2D, "Ins"}, {0x2E, "Del"},
  };
  for (char c = '0'; c <= '9'; ++c) keys.push_back({static_cast<uint8_t>(c), std::string(1, c)});
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({static_cast<uint8_t>(c), std::string(1, c)});
  // The last step, i = 11, gives code 0x7B the name "F12".
  for (int i = 0; i < 12; ++i) keys.push_back({static_cast<uint8_t>(0x70 + i), "F" + std::to_string(i + 1)});
  return keys;
}

const std::vector<TKeyName>& KeyNames() {
  static const std::vector<TKeyName> keys = BuildKeyNames();
  return keys;
}

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char may hold.
bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string ShortCutToText(TShortCut shortcut) {
  const uint8_t code = static_cast<uint8_t>(shortcut & kShortCutKeyMask);
  const std::string* key = nullptr;
  for (const TKeyName& k : KeyNames())
    if (k.code == code) key = &k.name;
  if (!key) return {};
  std::string text;
  if (shortcut & kShortCutCtrl) text += "Ctrl+";
  if (shortcut & kShortCutShift) text += "Shift+";
  if (shortcut & kShortCutAlt) text += "Alt+";
  return text + *key;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut modifiers = 0;
  // Every part before the last '+' is a modifier; a text ending in "+" names the plus key, which
  // has no code here.
  for (;;) {
    // For "shift+alt+f5" the loop takes off "shift" (0x2000) and "alt" (0x8000), leaving "f5"
    // (0x74) for the table; the result is 0xA074.
    const size_t plus = text.find('+');
    if (plus == std::string_view::npos) break;
    const std::string_view part = text.substr(0, plus);
    if (SameWithoutCase(part, "Ctrl")) modifiers |= kShortCutCtrl;
    else if (SameWithoutCase(part, "Shift")) modifiers |= kShortCutShift;
    else if (SameWithoutCase(part, "Alt")) modifiers |= kShortCutAlt;
    else return 0;
    text.remove_prefix(plus + 1);
  }
  // A text such as "Ctrl+" arrives here empty, matches no name and gives 0, not a bare modifier.
  for (const TKeyName& k : KeyNames())
    if (SameWithoutCase(text, k.name)) return static_cast<TShortCut>(modifiers | k.code);
  return 0;
}

}  // namespace corvane
