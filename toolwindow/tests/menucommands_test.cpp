/*
 * Checks the menu command table, the layout of the main menu and the conversion of shortcut text
 * against literal rows and against each other. The tag ties the parts together: the table lists
 * commands by ascending tag, the layout refers to them by tag, and FindMenuCommand looks them up
 * by it. The tests share no state of their own, so they can run in any order.
 */
#include "toolwindow/menucommands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "toolwindow/menushortcut.h"
#include "toolwindow/menutagset.h"

namespace corvane {
namespace {

TEST(TMenuCommands, TagsAreUniqueAscendingAndWithinTheCommandRange) {
  // Starting at -1 allows 0 as the first tag. The strict comparison below then rejects both a
  // repeated tag and one out of order.
  int32_t previous = -1;
  for (const TMenuCommand& c : MenuCommands()) {
    EXPECT_GT(c.tag, previous);
    EXPECT_LT(c.tag, kMenuTagCount);
    EXPECT_NE(std::string(c.caption), "");
    // An empty shortcut means no key. TextToShortCut gives 0 for text it cannot parse, so a
    // misspelt key in the table fails here.
    if (*c.shortcut) {
      EXPECT_NE(TextToShortCut(c.shortcut), 0) << c.tag << " " << c.shortcut;
    }
    previous = c.tag;
  }
  // The numbering has gaps: 9 lies between the used tags 4 and 12. A lookup there gives null, so
  // code that walks tags by number must check the result.
  EXPECT_EQ(FindMenuCommand(9), nullptr);
  EXPECT_EQ(FindMenuCommand(232), nullptr);
  EXPECT_EQ(FindMenuCommand(-1), nullptr);
}

TEST(TMenuCommands, LayoutPlacesEveryCommandExactlyOnce) {
  std::map<int32_t, int> placed;
  std::set<std::string> submenu_captions;
  for (const TTopLevelMenu& top : MainMenuLayout()) {
    for (const TMenuEntry& e : top.entries) {
      if (e.kind == TMenuEntryKind::kCommand) ++placed[e.tag];
      if (e.kind == TMenuEntryKind::kSubmenu) {
        // Command tags start at 0 or above, so a negative submenu tag can never be mistaken for
        // one.
        EXPECT_LT(e.tag, 0) << e.caption;
        submenu_captions.insert(e.caption);
        for (int32_t tag : e.children) ++placed[tag];
      }
    }
  }
  // Indexing adds a zero count for a command that was not placed, which fails here. With every
  // table tag now in the map, the size check below can fail only for a placed tag that has no
  // command.
  for (const TMenuCommand& c : MenuCommands()) EXPECT_EQ(placed[c.tag], 1) << "tag " << c.tag;
  EXPECT_EQ(placed.size(), MenuCommands().size());
  for (const char* caption : {"Save &As", "Deleting", "Joining", "Marking", "Other sorts", "Searching",
                              "Grow/Shrink entries", "Concordance view", "Tag display", "Search-word",
                              "Number display", "Associates", "Lemmas", "Matches", "Modify Source Texts",
                              "Set Column(s)", "Selecting Rows", "Typing Mode"})
    EXPECT_TRUE(submenu_captions.contains(caption)) << caption;
}

TEST(TMenuCommands, CommandsHaveTheirCaptionsShortcutsAndModes) {
  struct TRow {
    int32_t tag;
    const char* caption;
    const char* shortcut;
    bool checkable;
    int32_t radio_group;
    bool checked_at_start;
  };
  const TRow rows[] = {
      {1, "Save", "Ctrl+F2", false, 0, false},
      {4, "&Print...", "Ctrl+P", false, 0, false},
      {12, "Delete", "", false, 0, false},
      {46, "Ruler", "", true, 0, false},
      {65, "Stop-, Lemma- && Matchlists", "", false, 0, false},
      {79, "o", "", false, 0, false},
      {82, "&Undo", "Ctrl+U", false, 0, false},
      {105, "percent", "", true, 7, false},
      {108, "default", "", true, 7, true},
      {144, "Corvane Help", "F1", false, 0, false},
      {167, "Unmark", "Shift+Alt+F5", false, 0, false},
      {176, "type-in", "", true, 1, true},
      {178, "editing data", "", true, 1, false},
      {180, "edit", "Ctrl+Alt+E", false, 0, false},
      {185, "Ctrl required", "", true, 0, true},
      {200, "Shrink current row", "Ctrl+Alt+F8", false, 0, false},
      {223, "words hidden", "", true, 2, false},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.tag);
    const TMenuCommand* c = FindMenuCommand(r.tag);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->caption), r.caption);
    // Comparing parsed values ignores case and modifier order. Unparsable text would equal an
    // empty shortcut, but the first test rules that out for the table.
    EXPECT_EQ(TextToShortCut(c->shortcut), TextToShortCut(r.shortcut));
    EXPECT_EQ(IsCheckableTag(r.tag), r.checkable);
    EXPECT_EQ(c->radio_group, r.radio_group);
    EXPECT_EQ(c->checked_at_start, r.checked_at_start);
  }
  EXPECT_EQ(std::string(FindMenuCommand(12)->hint), "press Del");
  EXPECT_EQ(std::string(FindMenuCommand(53)->hint), "eg. Mutual Information");
}

TEST(TShortCut, TextAndStoredFormConvertBothWays) {
  struct TRow {
    const char* text;
    TShortCut shortcut;
    const char* back;
  };
  // The stored form is modifier bits combined with a key code, so Ctrl+F2 is 0x4000 | 0x71 =
  // 0x4071. Converting back gives one fixed spelling, as "alt+shift+f5" returns "Shift+Alt+F5".
  // One bad part rejects the whole text: "Ctrl+F13" gives 0, not a bare Ctrl.
  const TRow rows[] = {
      {"Ctrl+F2", 0x4000 | 0x71, "Ctrl+F2"},
      {"Shift+Alt+F5", 0x2000 | 0x8000 | 0x74, "Shift+Alt+F5"},
      {"Ctrl+Shift+F8", 0x4000 | 0x2000 | 0x77, "Ctrl+Shift+F8"},
      {"alt+shift+f5", 0x2000 | 0x8000 | 0x74, "Shift+Alt+F5"},
      {"ctrl+o", 0x4000 | 'O', "Ctrl+O"},
      {"Ctrl+Alt+E", 0x4000 | 0x8000 | 'E', "Ctrl+Alt+E"},
      {"Del", 0x2E, "Del"},
      {"F12", 0x7B, "F12"},
      {"Ctrl+7", 0x4000 | '7', "Ctrl+7"},
      {"", 0, ""},
      {"Ctrl+", 0, ""},
      {"Hyper+X", 0, ""},
      {"Ctrl+F13", 0, ""},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(TextToShortCut(r.text), r.shortcut);
    EXPECT_EQ(ShortCutToText(r.shortcut), r.back);
  }
  EXPECT_EQ(ShortCutToText(0x4000 | 0xE9), "") << "a key code without a name";
}

}  // namespace
}  // namespace corvane
