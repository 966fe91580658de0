// The commands of the suite's shared main menu (tags 0..231) and the menu's layout: top-level
// menus, their submenus (negative tags) and where each command sits.
#pragma once

#include <cstdint>
#include <vector>

#include "toolwindow/menushortcut.h"

namespace corvane {

struct TMenuCommand {
  int32_t tag;
  const char* caption;   // as shown, '&' before a hot key and "&&" for an ampersand
  const char* shortcut;  // "" for none (menushortcut.h text form)
  const char* hint;      // "" for none
  int32_t radio_group;   // 0: not a radio item
  bool checked_at_start;
};

// Every command, in tag order; whether it toggles its own check mark is IsCheckableTag.
const std::vector<TMenuCommand>& MenuCommands();
// The command of the tag, or nullptr.
const TMenuCommand* FindMenuCommand(int32_t tag);
// The command's shortcut as the menu is built; 0 for none or a tag without a command.
TShortCut DefaultShortCutOf(int32_t tag);

// The tag of the top-level items.
inline constexpr int32_t kTopLevelMenuTag = -999;
// "Fast Exit" and "Selecting Rows" share this tag.
inline constexpr int32_t kFastExitTag = -1;

enum class TMenuEntryKind : uint8_t {
  kCommand,   // a command of MenuCommands()
  kSubmenu,   // a submenu with its own negative tag and caption, holding commands
  kFastExit,  // "Fast Exit": ends the program without the usual checks
};

struct TMenuEntry {
  TMenuEntryKind kind;
  int32_t tag;
  const char* caption;            // submenus and "Fast Exit"; commands take theirs from the table
  std::vector<int32_t> children;  // a submenu's commands, in order
};

struct TTopLevelMenu {
  const char* caption;
  std::vector<TMenuEntry> entries;
};

// "File", "Edit", "View", "Compute", "Settings", "Windows", "Help", in order. Every command
// appears exactly once.
const std::vector<TTopLevelMenu>& MainMenuLayout();

}  // namespace corvane
