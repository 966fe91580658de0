// The shared settings that the small dialogs and the form set-up read and write: the clipboard
// choices, the favourite languages, the customised dead keys, the keyboard layout and the file
// dialogs' view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/recordfields.h"

namespace corvane {

// What a copy to the clipboard includes (24 bytes; bytes 4..23 spare, carried as they come).
struct TClipboardSettingsRec : TSettingsRecord<24> {
  static constexpr TRecField<bool> EditableText{0};
  static constexpr TRecField<bool> PictureOfSelection{1};
  static constexpr TRecField<bool> HeadingRow{2};
  static constexpr TRecField<bool> NumberColumn{3};
};

// Editable text with the heading row, no picture, no number column.
TClipboardSettingsRec DefaultClipboardSettings();
// The stored record; a missing or wrong-sized value reads as the default. A failed write is
// reported through the settings message hook and answers false.
TClipboardSettingsRec GetClipboardSettings();
bool SetClipboardSettings(const TClipboardSettingsRec& settings);

// The languages the user works in, by name, joined by tabs ("" when none are kept).
std::u16string GetNamesOfFavouriteLanguages();
bool SetNamesOfFavouriteLanguages(std::u16string_view names);

// Whether the user keeps a dead-key list of their own ("customised deadkeys.dat").
bool GetDeadKeyListCustomised();
bool SetDeadKeyListCustomised(bool customised);

// The keyboard layout the user chose (0: none).
int32_t GetKeyboardChoice();
bool SetKeyboardChoice(int32_t layout);

// How the file dialogs show their files: 0 the system's way, 1 as a list, 2 with details.
int32_t GetOpenAndSaveDialogOption();
bool SetOpenAndSaveDialogOption(int32_t option);

}  // namespace corvane
