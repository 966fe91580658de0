// The small dialogs' shared settings.
#include "toolwindow/smalldialogsettings.h"

#include <algorithm>
#include <optional>

#include "platform/runtime/result.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingsstore.h"

namespace corvane {
namespace {

// Keeps a few shared settings as raw bytes under fixed keys in the shared settings store. The
// typed getters and setters go through Stored and Store: numbers and flags as four bytes, low byte
// first, the clipboard record as its own bytes, the language names as UTF-16LE. Nothing is cached
// here, so each read asks the store again. Renaming a key or changing a layout makes values saved
// earlier read as defaults or as something else.
constexpr std::string_view kClipboardKey = "clipboard-settings";
constexpr std::string_view kFavouriteLanguagesKey = "favourite-languages";
constexpr std::string_view kDeadKeysKey = "dead-key-list-customised";
constexpr std::string_view kKeyboardKey = "keyboard-choice";
constexpr std::string_view kDialogOptionKey = "open-save-dialog-option";

bool Store(std::string_view key, const TSettingsBytes& bytes) {
  TStatus s = SharedSettingsStorePtr()->Set(key, bytes);
  if (!s) ReportSettingsMessage(s.Message());
  return s.Ok();
}

std::optional<TSettingsBytes> Stored(std::string_view key) { return SharedSettingsStorePtr()->Get(key); }

int32_t StoredInt32(std::string_view key, int32_t fallback) {
  const std::optional<TSettingsBytes> v = Stored(key);
  // The loop below reads exactly four bytes, so any other length counts as no value. The bytes 2A
  // 01 00 00 give 0x2A + 0x100 = 298.
  if (!v || v->size() != 4) return fallback;
  uint32_t u = 0;
  for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>((*v)[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

bool StoreInt32(std::string_view key, int32_t value) {
  // The bytes are cut from the unsigned form, so negative values survive: -1 is stored as four FF
  // bytes and StoredInt32 turns them back into -1.
  const auto u = static_cast<uint32_t>(value);
  return Store(key, {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                     static_cast<uint8_t>(u >> 24)});
}

}  // namespace

TClipboardSettingsRec DefaultClipboardSettings() {
  TClipboardSettingsRec r;
  r.Set(r.EditableText, true);
  r.Set(r.HeadingRow, true);
  return r;
}

TClipboardSettingsRec GetClipboardSettings() {
  const std::optional<TSettingsBytes> v = Stored(kClipboardKey);
  // The length is tested before the copy because a longer value would be written past the end of
  // the record.
  if (!v || v->size() != TClipboardSettingsRec::kSize) return DefaultClipboardSettings();
  TClipboardSettingsRec r;
  std::copy(v->begin(), v->end(), r.bytes.begin());
  return r;
}

bool SetClipboardSettings(const TClipboardSettingsRec& settings) {
  return Store(kClipboardKey, TSettingsBytes(settings.bytes.begin(), settings.bytes.end()));
}

// UTF-16LE units.
std::u16string GetNamesOfFavouriteLanguages() {
  const std::optional<TSettingsBytes> v = Stored(kFavouriteLanguagesKey);
  // An odd number of bytes cannot be whole 16-bit units, so such a value reads as empty.
  if (!v || v->size() % 2 != 0) return {};
  std::u16string s(v->size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char16_t>((*v)[2 * i] | ((*v)[2 * i + 1] << 8));
  return s;
}

bool SetNamesOfFavouriteLanguages(std::u16string_view names) {
  TSettingsBytes b;
  b.reserve(names.size() * 2);
  for (char16_t c : names) {
    b.push_back(static_cast<uint8_t>(c & 0xFF));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  return Store(kFavouriteLanguagesKey, b);
}

bool GetDeadKeyListCustomised() { return StoredInt32(kDeadKeysKey, 0) != 0; }
bool SetDeadKeyListCustomised(bool customised) { return StoreInt32(kDeadKeysKey, customised ? 1 : 0); }

int32_t GetKeyboardChoice() { return StoredInt32(kKeyboardKey, 0); }
bool SetKeyboardChoice(int32_t layout) { return StoreInt32(kKeyboardKey, layout); }

int32_t GetOpenAndSaveDialogOption() { return StoredInt32(kDialogOptionKey, 0); }
bool SetOpenAndSaveDialogOption(int32_t option) { return StoreInt32(kDialogOptionKey, option); }

}  // namespace corvane
