// Stored menu shortcuts as Qt key sequences and back.
#include "toolwindow/menukeys.h"

#include <array>
#include <utility>

namespace corvane {

namespace {

// The named keys besides letters, digits and function keys.
constexpr std::array<std::pair<uint8_t, Qt::Key>, 15> kOtherKeys = {{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab}, {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space}, {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home}, {0x25, Qt::Key_Left}, {0x26, Qt::Key_Up}, {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down}, {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
}};

// The twelve function keys run without a gap from here to 0x7B, so a single offset converts them
// in both directions.
constexpr uint8_t kF1 = 0x70;

// Qt's letter and digit keys have the codes of their characters, as the stored form does.
int QtKeyOf(uint8_t code) {
  // Only upper-case letter codes match; 0x61 ('a') falls through and ends as 0.
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  // Code 0x73 is 3 past kF1, which gives Qt::Key_F1 + 3, or F4.
  if (code >= kF1 && code < kF1 + 12) return Qt::Key_F1 + (code - kF1);
  for (const auto& [c, key] : kOtherKeys)
    if (c == code) return key;
  return 0;
}

uint8_t CodeOf(int key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return static_cast<uint8_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<uint8_t>(kF1 + (key - Qt::Key_F1));
  // Qt tells the keypad's Enter from Return, but the stored form has one code for both, so a
  // stored keypad Enter comes back as Return.
  if (key == Qt::Key_Enter) return 0x0D;
  for (const auto& [c, k] : kOtherKeys)
    if (k == key) return c;
  return 0;
}

}  // namespace

QKeySequence KeySequenceOfShortCut(TShortCut shortcut) {
  // The mask drops the modifier bits: 0x4073 leaves 0x73 (F4), and the Ctrl bit is added back
  // below.
  const int key = QtKeyOf(static_cast<uint8_t>(shortcut & kShortCutKeyMask));
  if (key == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortcut & kShortCutCtrl) modifiers |= Qt::ControlModifier;
  if (shortcut & kShortCutShift) modifiers |= Qt::ShiftModifier;
  if (shortcut & kShortCutAlt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

TShortCut ShortCutOfKeySequence(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return 0;
  // Only the first key combination of a sequence is stored; later ones in a multi-step sequence
  // are dropped.
  const QKeyCombination first = sequence[0];
  const uint8_t code = CodeOf(first.key());
  // Modifiers without a codable key would be a meaningless value, so the whole shortcut becomes 0.
  if (code == 0) return 0;
  TShortCut shortcut = code;
  const Qt::KeyboardModifiers modifiers = first.keyboardModifiers();
  if (modifiers & Qt::ControlModifier) shortcut |= kShortCutCtrl;
  if (modifiers & Qt::ShiftModifier) shortcut |= kShortCutShift;
  if (modifiers & Qt::AltModifier) shortcut |= kShortCutAlt;
  return shortcut;
}

}  // namespace corvane
