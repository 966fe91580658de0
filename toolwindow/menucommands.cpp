// The commands of the suite's shared main menu and the menu's layout.
#include "toolwindow/menucommands.h"

#include <algorithm>

namespace corvane {

namespace {

// Keeps two fixed tables behind the shared main menu: a flat list of commands sorted by tag, and a
// tree of top-level menus whose entries refer to commands by tag. Each table is built on the first
// call of its accessor and is not changed afterwards, so pointers and references into it stay
// valid while the program runs. A command's layout entry has no caption or shortcut of its own; a
// reader takes its tag to FindMenuCommand and finds both in the row. That lookup is a binary
// search, so it depends on the rows' tag order.
constexpr int32_t kNumberDisplayGroup = 7;
// Shared by rows 176, 177 and 178, of which 176 starts checked. A group number must differ from
// the other groups and from 0, because 0 marks a row that is no radio item.
constexpr int32_t kTypingModeGroup = 1;
// Shared by rows 219, 220, 221 and 223. None of them starts checked, unlike the other two groups,
// so code that reads the table has to accept a radio group with no marked item.
constexpr int32_t kTagDisplayGroup = 2;

// Rows must stay in strictly ascending tag order, since FindMenuCommand searches them by halving.
// A row put in the wrong place can make itself or its neighbours impossible to find, with no error
// at build time. The numbering has gaps, for instance 9, 27 and 222, and a new row belongs between
// its numeric neighbours rather than at the end. Tags are also written as plain numbers in
// BuildLayout and in the sets of menufitting.cpp, so renumbering a row means changing those as
// well.
std::vector<TMenuCommand> BuildCommands() {
  // The braces fill TMenuCommand by position: tag, caption, shortcut, hint, radio group, start
  // mark. The texts are string literals, so the plain pointers in the rows stay valid for the
  // whole run and copying a row copies no text. Absent texts are written as "" and not nullptr,
  // which lets DefaultShortCutOf hand the shortcut on without a check. Row 185 shows that a start
  // mark does not need a radio group.
  return {
      {1, "Save", "Ctrl+F2", "", 0, false},
      {2, "Plain Text", "", "", 0, false},
      {3, "Open...", "Ctrl+O", "", 0, false},
      {4, "&Print...", "Ctrl+P", "", 0, false},
      {5, "Print Preview", "F3", "", 0, false},
      {6, "Find Files...", "", "", 0, false},
      {7, "mark any matches", "", "", 0, false},
      {8, "New...", "Ctrl+N", "", 0, false},
      {10, "Resort", "F6", "", 0, false},
      {11, "Zap", "Ctrl+Z", "", 0, false},
      {12, "Delete", "", "press Del", 0, false},
      {13, "Delete to end", "", "", 0, false},
      {14, "Restore deleted", "", "", 0, false},
      {15, "Restore to end", "", "", 0, false},
      {16, "Search text", "Ctrl+F3", "", 0, false},
      {17, "Search + Replace", "", "", 0, false},
      {18, "Mark", "Alt+F5", "", 0, false},
      {19, "Join rows", "F4", "", 0, false},
      {20, "Unjoin", "Ctrl+F4", "", 0, false},
      {21, "Reduce to N ...", "", "", 0, false},
      {22, "Copy", "Ctrl+C", "", 0, false},
      {23, "Edit data", "", "", 0, false},
      {24, "XML Text", "", "", 0, false},
      {25, "Lemma matches", "", "", 0, false},
      {26, "Close", "Ctrl+W", "", 0, false},
      {28, "Excel spreadsheet", "", "", 0, false},
      {29, "Layout", "Ctrl+L", "", 0, false},
      {30, "Grow", "F8", "", 0, false},
      {31, "Shrink", "Ctrl+F8", "", 0, false},
      {32, "Auto row height", "Ctrl+Shift+F8", "", 0, false},
      {33, "Refresh", "F5", "", 0, false},
      {34, "Collocates", "F10", "", 0, false},
      {37, "Breakdown", "", "", 0, false},
      {38, "Filenames", "", "", 0, false},
      {39, "Plot", "", "", 0, false},
      {40, "Source text", "F7", "", 0, false},
      {41, "Links", "", "", 0, false},
      {42, "Clusters", "", "", 0, false},
      {43, "follow-up", "", "", 0, false},
      {44, "Patterns", "", "", 0, false},
      {45, "recompute", "", "", 0, false},
      {46, "Ruler", "", "", 0, false},
      {47, "Unjoin all", "", "", 0, false},
      {48, "Join Clusters", "", "", 0, false},
      {49, "KeyWords", "", "", 0, false},
      {50, "Concordance", "", "", 0, false},
      {51, "WordList", "", "", 0, false},
      {52, "New column", "", "", 0, false},
      {53, "Relationships", "", "eg. Mutual Information", 0, false},
      {54, "clear", "", "", 0, false},
      {55, "Uniform plot", "", "", 0, false},
      {56, "Cause a Crash", "", "", 0, false},
      {58, "Timeline", "", "", 0, false},
      {60, "Colours", "", "", 0, false},
      {61, "Font", "", "", 0, false},
      {62, "Language", "", "", 0, false},
      {63, "Folders", "", "", 0, false},
      {64, "Tags", "", "", 0, false},
      {65, "Stop-, Lemma- && Matchlists", "", "", 0, false},
      {66, "Specific to this Tool", "", "", 0, false},
      {69, "Choose texts", "F11", "", 0, false},
      {70, "Load Keywords", "", "", 0, false},
      {71, "Customise", "", "", 0, false},
      {72, "Index", "", "", 0, false},
      {73, "Insert tags", "", "", 0, false},
      {75, "Show related txts", "", "", 0, false},
      {77, "Tag List (colours)", "", "", 0, false},
      {78, "Merge with ...", "", "", 0, false},
      {79, "o", "", "", 0, false},  // Save As the same type: the menu fitting sets its caption
      {80, "Status bar", "", "", 0, false},
      {81, "Main Toolbar", "", "", 0, false},
      {82, "&Undo", "Ctrl+U", "", 0, false},
      {83, "&Redo", "", "", 0, false},
      {84, "Page Setup", "", "", 0, false},
      {85, "Delete If ...", "", "", 0, false},
      {86, "Remove duplicates", "", "", 0, false},
      {87, "Padding", "", "", 0, false},
      {89, "Compare 2 wordlists", "", "", 0, false},
      {90, "Compare with a .txt file...", "", "", 0, false},
      {91, "Exit", "Alt+X", "", 0, false},
      {92, "Dice coefficients", "", "", 0, false},
      {93, "Dispersion", "", "", 0, false},
      {95, "Play media file...", "Ctrl+M", "", 0, false},
      {96, "Alphabetical", "", "", 0, false},
      {97, "Reverse word", "Ctrl+F6", "", 0, false},
      {98, "Word length", "Ctrl+Shift+F6", "", 0, false},
      {99, "Case sensitive", "", "", 0, false},
      {100, "hide Tag file tags", "", "", 0, false},
      {101, "Sentence only", "", "", 0, false},
      {103, "Context Help", "", "", 0, false},
      {104, "Auto-Join", "", "", 0, false},
      {105, "percent", "", "", kNumberDisplayGroup, false},
      {106, "per thousand", "", "", kNumberDisplayGroup, false},
      {107, "per million", "", "", kNumberDisplayGroup, false},
      {108, "default", "", "", kNumberDisplayGroup, true},
      {110, "Tile Vertically", "", "", 0, false},
      {111, "Tile Horizontally", "", "", 0, false},
      {112, "Tags only", "", "", 0, false},
      {113, "Export batch data", "", "", 0, false},
      {114, "Column Totals", "", "", 0, false},
      {117, "hide Undefined ones", "", "", 0, false},
      {118, "hide Sentence tag", "", "", 0, false},
      {119, "hide Paragraph tag", "", "", 0, false},
      {120, "hide Heading tag", "", "", 0, false},
      {121, "hide Section tag", "", "", 0, false},
      {126, "Prefix", "", "", 0, false},
      {127, "Suffix", "", "", 0, false},
      {130, "Align", "", "", 0, false},
      {131, "Find Unusual Toolbar", "", "", 0, false},
      {138, "tags coloured", "", "", 0, false},
      {141, "Set", "", "", 0, false},
      {142, "Search-phrase", "", "", 0, false},
      {143, "Undo modifications", "", "", 0, false},
      {144, "Corvane Help", "F1", "", 0, false},
      {145, "About and Memory", "F9", "", 0, false},
      {146, "Open Moving Window", "", "", 0, false},
      {150, "Highlight selected collocate", "", "", 0, false},
      {151, "Moving window", "", "", 0, false},
      {154, "Copy to Set column", "", "", 0, false},
      {155, "Follow collocate", "", "", 0, false},
      {156, "delete all matched", "", "", 0, false},
      {157, "delete all UNmatched", "", "", 0, false},
      {158, "set up match method", "", "", 0, false},
      {160, "Spanlinks", "", "", 0, false},
      {162, "Tokens", "", "", 0, false},
      {163, "List of file-names", "", "", 0, false},
      {164, "Change language", "", "", 0, false},
      {165, "words coloured", "", "", 0, false},
      {166, "Default column widths", "", "", 0, false},
      {167, "Unmark", "Shift+Alt+F5", "", 0, false},
      {170, "Find", "Ctrl+F", "", 0, false},
      {175, "Export data...", "", "", 0, false},
      {176, "type-in", "", "", kTypingModeGroup, true},
      {177, "set categories", "", "", kTypingModeGroup, false},
      {178, "editing data", "", "", kTypingModeGroup, false},
      {179, "Word Cloud", "", "", 0, false},
      {180, "edit", "Ctrl+Alt+E", "", 0, false},
      {181, "Hidden", "", "", 0, false},
      {182, "Move left", "", "", 0, false},
      {183, "Move right", "", "", 0, false},
      {184, "Rich Text (RTF)", "", "", 0, false},
      {185, "Ctrl required", "", "", 0, true},
      {186, "Play", "", "", 0, false},
      {193, "Save lemma-file", "", "", 0, false},
      {194, "Colour categories...", "", "", 0, false},
      {195, "Freeze top rows...", "", "", 0, false},
      {196, "Row percentages", "", "", 0, false},
      {197, "To centre", "", "", 0, false},
      {198, "Reverse-delete", "", "", 0, false},
      {199, "Grow current row", "Ctrl+Shift+F8", "", 0, false},
      {200, "Shrink current row", "Ctrl+Alt+F8", "", 0, false},
      {201, "Check consistency", "", "", 0, false},
      {202, "Check word list", "", "", 0, false},
      {207, "active column", "", "", 0, false},
      {208, "clear all marking", "", "", 0, false},
      {209, "clear all matches", "", "", 0, false},
      {210, "Relative entropy", "", "", 0, false},
      {211, "KWDB text centrality", "", "", 0, false},
      {219, "tags hidden", "", "", kTagDisplayGroup, false},
      {220, "tags as prefix", "", "", kTagDisplayGroup, false},
      {221, "tags as suffix", "", "", kTagDisplayGroup, false},
      {223, "words hidden", "", "", kTagDisplayGroup, false},
  };
}

// Leaves the caption null, so code that builds the menu must branch on the entry's kind before it
// reads the caption, and fetch a command's text from its row.
TMenuEntry Cmd(int32_t tag) { return {TMenuEntryKind::kCommand, tag, nullptr, {}}; }
// Children are bare tags and not entries, which limits the layout to one level of submenus: a
// submenu can hold commands but no further submenu. The tag should be negative, because
// FitMenuItemOf lets an item appear on account of its children only when its tag is below 0.
TMenuEntry Sub(int32_t tag, const char* caption, std::vector<int32_t> children) {
  return {TMenuEntryKind::kSubmenu, tag, caption, std::move(children)};
}

// The order of the entries is the order within the menu. A submenu's tag is no unique key: -64
// stands for two submenus called "Tag display" under "View", and kFastExitTag for both "Fast Exit"
// and "Selecting Rows". Code that needs one particular submenu therefore has to go by its position
// or its children. "Selecting Rows" is listed with no children, so nothing in this table can make
// it visible through a child.
std::vector<TTopLevelMenu> BuildLayout() {
  // "Save As" shows how an entry is read: tag -79 belongs to the submenu itself, while 79 is its
  // first child, the command whose caption is set during fitting. "Fast Exit" is written out in
  // full because it is neither a command with a row nor a submenu, and so must bring its own
  // caption.
  return {
      {"File",
       {Cmd(8), Cmd(3), Cmd(1), Sub(-79, "Save &As", {79, 2, 24, 28, 184, 193}), Cmd(175), Cmd(113), Cmd(78),
        Cmd(4), Cmd(5), Cmd(84), Cmd(6), Cmd(26), Cmd(91), {TMenuEntryKind::kFastExit, kFastExitTag, "Fast Exit", {}}}},
      {"Edit",
       {Cmd(82), Cmd(83), Cmd(22), Cmd(23), Sub(-170, "Searching", {170, 16, 17}),
        Sub(-12, "Deleting", {12, 13, 14, 15, 11, 85, 86, 198}), Sub(-19, "Joining", {19, 20, 47, 48, 104}),
        Sub(-18, "Marking", {18, 167, 208}), Sub(kFastExitTag, "Selecting Rows", {}),
        Sub(-177, "Set Column(s)", {52, 54, 180, 154, 207, 194}), Sub(-218, "Typing Mode", {176, 177, 178}),
        Cmd(21), Cmd(195), Cmd(130), Cmd(73), Sub(-38, "Modify Source Texts", {141, 142, 143})}},
      {"View",
       {Cmd(10), Sub(-10, "Other sorts", {96, 97, 98, 99, 126, 127}), Cmd(33), Cmd(29),
        Sub(-329, "Grow/Shrink entries", {30, 31, 32, 199, 200}), Cmd(166),
        Sub(-88, "Number display", {105, 106, 107, 108}), Sub(-64, "Tag display", {219, 220, 221, 223}),
        Sub(-344, "Concordance view", {181, 182, 183, 197, 101}),
        Sub(-64, "Tag display", {100, 112, 117, 118, 119, 120, 121, 138, 165}),
        Sub(-16, "Search-word", {87, 150, 155}), Cmd(46), Cmd(55), Cmd(77), Cmd(114), Cmd(196), Cmd(179), Cmd(80),
        Cmd(81), Cmd(131)}},
      {"Compute",
       {Cmd(49), Cmd(50), Cmd(51), Cmd(34), Cmd(39), Cmd(41), Cmd(42), Cmd(44), Cmd(58), Cmd(53), Cmd(93), Cmd(92),
        Cmd(210), Cmd(211), Sub(-45, "Associates", {45, 43}), Sub(-25, "Lemmas", {25}),
        Sub(-7, "Matches", {7, 158, 156, 157, 209}), Cmd(37), Cmd(38), Cmd(40), Cmd(75), Cmd(163), Cmd(162),
        Cmd(72), Cmd(89), Cmd(90), Cmd(201), Cmd(202), Cmd(70), Cmd(160), Cmd(151), Cmd(146), Cmd(95), Cmd(186)}},
      {"Settings", {Cmd(60), Cmd(61), Cmd(62), Cmd(63), Cmd(64), Cmd(65), Cmd(66), Cmd(69), Cmd(71), Cmd(164), Cmd(185)}},
      {"Windows", {Cmd(110), Cmd(111)}},
      {"Help", {Cmd(144), Cmd(103), Cmd(145), Cmd(56)}},
  };
}

}  // namespace

// Callers share one table by reference. FindMenuCommand returns addresses inside it, which hold
// because the vector is const and can't reallocate.
const std::vector<TMenuCommand>& MenuCommands() {
  // A local static is initialised once, on the first call, even when several threads arrive
  // together. It also spares other static initialisers any worry about the order in which source
  // files are set up.
  static const std::vector<TMenuCommand> commands = BuildCommands();
  return commands;
}

// The result points into the shared table, so the caller must not delete it and may keep it.
const TMenuCommand* FindMenuCommand(int32_t tag) {
  const std::vector<TMenuCommand>& commands = MenuCommands();
  // Finds the first row whose tag is not below the wanted one, which is not yet a match. For tag 9
  // it stops at the row of tag 10; for 224 it runs to the end, as the last row is 223.
  auto it = std::lower_bound(commands.begin(), commands.end(), tag,
                             [](const TMenuCommand& c, int32_t t) { return c.tag < t; });
  // The end test has to come before the tag is read, because there is no row at the end position.
  // Tags in a gap, 0 and the negative submenu tags all fail the comparison and give nullptr.
  return it != commands.end() && it->tag == tag ? &*it : nullptr;
}

// Parses the row's text on each call, so it reports the table's shortcut and knows nothing of one
// changed later on a menu item.
TShortCut DefaultShortCutOf(int32_t tag) {
  const TMenuCommand* command = FindMenuCommand(tag);
  return command ? TextToShortCut(command->shortcut) : 0;
}

// Layout and command table are built independently, so either accessor may be called first.
// Nothing here checks that a tag in the layout has a row, so a new entry needs its row added by
// hand.
const std::vector<TTopLevelMenu>& MainMenuLayout() {
  static const std::vector<TTopLevelMenu> layout = BuildLayout();
  return layout;
}

}  // namespace corvane
