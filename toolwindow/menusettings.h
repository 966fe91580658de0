// The menu state that the suite's tools share through the settings store: check marks (with a
// count of their changes, so every tool's menu can catch up), shortcuts, the tags of the
// customised right-click menu and the help access mode.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/runtime/result.h"
#include "platform/settings/settingsstore.h"
#include "toolwindow/menushortcut.h"
#include "toolwindow/menutagset.h"

namespace corvane {

// The stored check marks of tags 0..224.
std::array<bool, kStoredMenuTags> GetAllMenuCheckStates();
// Stores a check mark (tags 0..224; others store nothing) and raises the menu-altered count.
void StoreMenuItemChecked(int32_t tag, bool checked);

// How many times a stored check mark has changed in this run of the suite. A menu that
// remembers the count it last caught up with knows whether it must catch up again; one shared
// flag, cleared by the first tool to look, would leave the other tools behind.
uint32_t GetMenuAltered();
void SetMenuAltered();

// Stores the marks of the commands that are checked at start, once for a settings store: later
// runs keep the user's marks.
void EnsureStartCheckMarks();

// The shortcut of a tag 0..224: the stored one, else the command's own; 0 for other tags.
TShortCut GetMenuShortcut(int32_t tag);
// Stores the tag's shortcut (0: none); tags outside 0..224 store nothing.
void SetMenuShortcut(int32_t tag, TShortCut shortcut);
std::array<TShortCut, kStoredMenuTags> GetMenuCurrentShortcuts();

// The tags in use in the customised right-click menu.
bool GetPopupMenuTagInUse(int32_t tag);
void SetPopupMenuTagInUse(int32_t tag, bool in_use);
void ClearPopupMenuTagsInUse();
TMenuTagSet GetPopupMenuTagsInUse();
// Their stored form: Int32 count, then that many Int32 tags (0..231) in ascending order. A form
// whose count does not match the bytes, or with a tag out of range or out of order, is refused.
TSettingsBytes PopupMenuTagsToBytes(const TMenuTagSet& tags);
TResult<TMenuTagSet> PopupMenuTagsFromBytes(std::span<const uint8_t> bytes);

// How help is shown: 0 by the program's help viewer, 1 as the help page in the browser (the
// default), other values not at all.
int32_t GetCVHelpAccessMode();
void SetCVHelpAccessMode(int32_t mode);

}  // namespace corvane
