/*
 * Checks the menu module: its tree of items known by number tags, their shortcuts and check marks,
 * the choice of help, and a click's way to the window and on to the grid. Marks and shortcuts are
 * held in a store that several menus share. A click writes the store at once, but a change made in
 * the store reaches an item only when its menu catches up through RedoMenuItemsCheckStates or
 * UpdateAllMenuShortCutsFromTextbuf. Fitting a menu to a list type reads the stored marks as well,
 * so a mark set on the item alone would be lost there.
 */
#include "toolwindow/tooldatamodule.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

#include "platform/runtime/messages.h"
#include "platform/settings/displaycalls.h"
#include "toolwindow/helpcontext.h"
#include "toolwindow/menudispatch.h"
#include "toolwindow/menufitter.h"
#include "toolwindow/menukeys.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

class TDataModuleCorvaneTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    fMenu = std::make_unique<TDataModuleCorvane>();
  }
  void TearDown() override {
    fMenu.reset();
    TMenuTest::TearDown();
  }
  // Reports an unknown tag but still returns the null pointer. A test that loops over tags has to
  // ASSERT before using the item, or the program would crash instead of going on to the report.
  QAction* Item(int32_t tag) const {
    QAction* item = fMenu->MenuItemOfTag(tag);
    EXPECT_NE(item, nullptr) << tag;
    return item;
  }
  // The caption of the top-level menu that holds the item, directly or in a submenu.
  QString TopLevelOf(const QAction* item) const {
    // Looks at a top menu's own items and one level of submenus below them; an item nested deeper
    // gives an empty string. Each top-level item must have a menu, as it is used without a check.
    for (QAction* top : fMenu->MainMenuDModule()->actions())
      for (QAction* a : top->menu()->actions()) {
        if (a == item) return top->text();
        if (a->menu() && a->menu()->actions().contains(item)) return top->text();
      }
    return {};
  }

  std::unique_ptr<TDataModuleCorvane> fMenu;
};

// Records what a window and its grid receive.
class TRecordingWindow : public TMenuCommandWindow, public TGridCommandTarget {
public:
  // Notes the command whether or not it is taken. The result decides the rest of the way: false
  // lets the command go on to the grid.
  bool MenuCommand(int32_t command, QObject*) override {
    commands.push_back(command);
    return consumed.contains(command);
  }
  // The window stands in for its own grid, so one object records both stages; with has_grid off
  // there is nothing to go on to.
  TGridCommandTarget* CurrentGridCommandTarget() override { return has_grid ? this : nullptr; }
  void GridCommand(uint32_t message, int64_t wparam, int64_t lparam) override {
    grid.push_back({message, wparam, lparam});
  }

  struct TGridCall {
    uint32_t message;
    int64_t wparam, lparam;
  };
  std::vector<int32_t> commands;
  std::set<int32_t> consumed;
  std::vector<TGridCall> grid;
  bool has_grid = true;
};

TEST(MenuKeys, StoredShortcutsAndKeySequencesConvertBothWays) {
  const std::pair<const char*, const char*> rows[] = {
      {"Ctrl+F2", "Ctrl+F2"}, {"Shift+Alt+F5", "Shift+Alt+F5"}, {"Ctrl+Shift+F8", "Ctrl+Shift+F8"},
      {"Del", "Del"},         {"Ctrl+Alt+E", "Ctrl+Alt+E"},     {"PgDn", "PgDown"},
      {"BkSp", "Backspace"},  {"Esc", "Esc"},                   {"Ctrl+9", "Ctrl+9"},
  };
  for (const auto& [stored, qt] : rows) {
    SCOPED_TRACE(stored);
    // PortableText reads the key names the same way on each platform and in each language, so the
    // table holds everywhere.
    const QKeySequence keys = QKeySequence::fromString(qt, QKeySequence::PortableText);
    EXPECT_EQ(KeySequenceOfShortCut(TextToShortCut(stored)), keys);
    EXPECT_EQ(ShortCutOfKeySequence(keys), TextToShortCut(stored));
  }
  // 0 stands for no shortcut in both directions. A key the stored form has no code for gives 0
  // too, so not each key sequence survives the way there and back.
  EXPECT_TRUE(KeySequenceOfShortCut(0).isEmpty());
  EXPECT_EQ(ShortCutOfKeySequence(QKeySequence::fromString("Ctrl+%")), 0) << "no stored code";
  EXPECT_EQ(ShortCutOfKeySequence(QKeySequence()), 0);
}

TEST_F(TDataModuleCorvaneTest, MainMenuHasTheTopLevelItemsInOrder) {
  const QList<QAction*> tops = fMenu->MainMenuDModule()->actions();
  const QStringList expected = {"File", "Edit", "View", "Compute", "Settings", "Windows", "Help"};
  ASSERT_EQ(tops.size(), expected.size());
  for (qsizetype i = 0; i < tops.size(); ++i) {
    EXPECT_EQ(tops[i]->text(), expected[i]);
    // The top-level items share one negative tag, so a tag cannot tell them apart; their order in
    // the bar does.
    EXPECT_EQ(MenuTagOf(tops[i]), -999);
    EXPECT_NE(tops[i]->menu(), nullptr);
  }
}

TEST_F(TDataModuleCorvaneTest, ItemsCarryTheirTagsCaptionsAndShortcuts) {
  struct TRow {
    int32_t tag;
    const char* caption;
    const char* keys;  // Qt's own reading of the shortcut
    const char* top;
  };
  const TRow rows[] = {
      {1, "Save", "Ctrl+F2", "File"},
      {3, "Open...", "Ctrl+O", "File"},
      {4, "&Print...", "Ctrl+P", "File"},
      {22, "Copy", "Ctrl+C", "Edit"},
      {65, "Stop-, Lemma- && Matchlists", "", "Settings"},
      {91, "Exit", "Alt+X", "File"},
      {97, "Reverse word", "Ctrl+F6", "View"},
      {110, "Tile Vertically", "", "Windows"},
      {144, "Corvane Help", "F1", "Help"},
      {167, "Unmark", "Shift+Alt+F5", "Edit"},
      {170, "Find", "Ctrl+F", "Edit"},
      {180, "edit", "Ctrl+Alt+E", "Edit"},
      {199, "Grow current row", "Ctrl+Shift+F8", "View"},
      {211, "KWDB text centrality", "", "Compute"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.tag);
    QAction* item = Item(r.tag);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(MenuTagOf(item), r.tag);
    // The captions are compared raw: "&" marks the underlined letter, as in "&Print...", and "&&"
    // is how Qt writes a single visible ampersand.
    EXPECT_EQ(item->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(item->shortcut(), QKeySequence::fromString(r.keys, QKeySequence::PortableText));
    EXPECT_EQ(TopLevelOf(item), r.top);
  }
  EXPECT_EQ(Item(12)->toolTip(), "press Del");
}

TEST_F(TDataModuleCorvaneTest, SubmenusHaveNegativeTagsAndTheirCommands) {
  const std::vector<QMenu*> save_as = fMenu->SubmenusOfTag(-79);
  ASSERT_EQ(save_as.size(), 1u);
  EXPECT_EQ(save_as[0]->title(), "Save &As");
  EXPECT_TRUE(save_as[0]->actions().contains(Item(2)));
  EXPECT_TRUE(save_as[0]->actions().contains(Item(79)));
  const std::vector<QMenu*> tag_display = fMenu->SubmenusOfTag(-64);
  // A tag may belong to more than one submenu, which is why SubmenusOfTag returns a list. The two
  // here are told apart by an item each holds: 219 in the first, 117 in the second.
  ASSERT_EQ(tag_display.size(), 2u);
  EXPECT_TRUE(tag_display[0]->actions().contains(Item(219)));
  EXPECT_TRUE(tag_display[1]->actions().contains(Item(117)));
  ASSERT_EQ(fMenu->SubmenusOfTag(-88).size(), 1u);
  EXPECT_EQ(fMenu->SubmenusOfTag(-88)[0]->actions().size(), 4);
  ASSERT_EQ(fMenu->SubmenusOfTag(-1).size(), 1u);
  EXPECT_EQ(fMenu->SubmenusOfTag(-1)[0]->title(), "Selecting Rows");
  QString caption;
  fMenu->GetAMainMenuCaptionByTag(-1, caption);
  EXPECT_EQ(caption, "Fast Exit") << "the first item with the tag, depth first";
  fMenu->GetAMainMenuCaptionByTag(170, caption);
  EXPECT_EQ(caption, "Find");
  // The string still holds "Find" from the call before, so an unknown tag has to empty it and not
  // just leave it alone.
  fMenu->GetAMainMenuCaptionByTag(300, caption);
  EXPECT_EQ(caption, "");
}

TEST_F(TDataModuleCorvaneTest, PopupHasTheContextHelpItem) {
  ASSERT_EQ(fMenu->PopupActionBar1()->actions().size(), 1);
  EXPECT_EQ(fMenu->WhatsThis1()->text(), "context help");
  EXPECT_EQ(MenuTagOf(fMenu->WhatsThis1()), 0);
}

TEST_F(TDataModuleCorvaneTest, CheckMarkSetInTheSettingsShowsOnTheItemAndBack) {
  QAction* ruler = Item(46);
  ASSERT_TRUE(ruler->isCheckable());
  EXPECT_FALSE(ruler->isChecked());
  // Changes the store alone. The item keeps its old state until the menu catches up: how 0 carries
  // the mark from the store to the item, how 1 the other way.
  StoreMenuItemChecked(46, true);  // as another tool would
  EXPECT_FALSE(ruler->isChecked());
  EXPECT_FALSE(fMenu->RedoMenuItemsCheckStates(0));
  EXPECT_TRUE(ruler->isChecked());
  ruler->trigger();  // the user's click
  EXPECT_FALSE(ruler->isChecked());
  EXPECT_FALSE(GetMenuItemChecked(46));
  // how 1 carries the item's mark into the store.
  ruler->setChecked(true);
  // setChecked() does not count as a click and leaves the store as it was. The change is announced
  // here because catching up passes over a menu when no change has been noted.
  SetMenuAltered();
  fMenu->RedoMenuItemsCheckStates(1);
  EXPECT_TRUE(GetMenuItemChecked(46));
  EXPECT_FALSE(Item(1)->isCheckable()) << "a plain command has no mark";
}

TEST_F(TDataModuleCorvaneTest, RedoLeavesItemsAloneWhenNoMarkChanged) {
  QAction* status_bar = Item(80);
  status_bar->setChecked(true);  // differs from the store, but nobody changed the store
  fMenu->RedoMenuItemsCheckStates(0);
  EXPECT_TRUE(status_bar->isChecked());
}

// One shared flag, cleared by the first menu that caught up, left every other tool's menu behind.
TEST_F(TDataModuleCorvaneTest, RedoCatchesUpEveryMenuNotOnlyTheFirst) {
  TDataModuleCorvane other;
  StoreMenuItemChecked(80, true);
  fMenu->RedoMenuItemsCheckStates(0);
  other.RedoMenuItemsCheckStates(0);
  EXPECT_TRUE(Item(80)->isChecked());
  EXPECT_TRUE(other.MenuItemOfTag(80)->isChecked());
}

TEST_F(TDataModuleCorvaneTest, StartMarksShowAndTheUsersMarksStay) {
  EXPECT_TRUE(Item(108)->isChecked());
  EXPECT_TRUE(Item(176)->isChecked());
  EXPECT_TRUE(Item(185)->isChecked());
  // 185 is one of the marks that are on at the start. Once the user takes it off, building another
  // menu must not put it back from the start marks.
  Item(185)->trigger();
  EXPECT_FALSE(GetMenuItemChecked(185));
  TDataModuleCorvane again;
  EXPECT_FALSE(again.MenuItemOfTag(185)->isChecked());
}

TEST_F(TDataModuleCorvaneTest, RadioGroupsAreExclusive) {
  Item(105)->trigger();
  EXPECT_TRUE(Item(105)->isChecked());
  for (int32_t tag : {106, 107, 108}) EXPECT_FALSE(Item(tag)->isChecked()) << tag;
  Item(105)->trigger();
  EXPECT_TRUE(Item(105)->isChecked()) << "the checked radio item stays checked";
  Item(220)->trigger();
  Item(223)->trigger();
  EXPECT_TRUE(Item(223)->isChecked());
  EXPECT_FALSE(Item(220)->isChecked());
  EXPECT_TRUE(Item(105)->isChecked()) << "groups are independent";
  Item(178)->trigger();
  EXPECT_FALSE(Item(176)->isChecked());
}

// Storing only the clicked radio item left the old one's mark on in the store, so the next
// fitting or catching up checked the old item again.
TEST_F(TDataModuleCorvaneTest, RadioClickClearsTheGroupsOtherStoredMarks) {
  // Without this start state the test would prove nothing: 108 must be on in the store for the
  // click on 106 to take it off.
  ASSERT_TRUE(GetMenuItemChecked(108));
  Item(106)->trigger();
  EXPECT_TRUE(GetMenuItemChecked(106));
  EXPECT_FALSE(GetMenuItemChecked(108));
  TMenuFittingRec last;
  FitMenuToListType(*fMenu, nullptr, kListKeyWords, 11, last);
  EXPECT_TRUE(Item(106)->isChecked());
  EXPECT_FALSE(Item(108)->isChecked());
}

// Setting only the items let the next fitting, which reads the stored marks, undo the mode.
TEST_F(TDataModuleCorvaneTest, TypingModeSurvivesTheNextFitting) {
  // Mode 2 is the one whose item is 178. Both the new mark and the cleared one on 176 have to
  // reach the store, because the fitting below sets the items from there.
  fMenu->SetTypeSetEditMenuItems(2);
  EXPECT_TRUE(Item(178)->isChecked());
  EXPECT_FALSE(Item(176)->isChecked());
  TMenuFittingRec last;
  FitMenuToListType(*fMenu, nullptr, kListKeyWords, 11, last);
  EXPECT_TRUE(Item(178)->isChecked());
  EXPECT_FALSE(Item(176)->isChecked());
  EXPECT_FALSE(GetMenuItemChecked(176));
  fMenu->SetTypeSetEditMenuItems(7);  // not a mode: nothing
  EXPECT_TRUE(Item(178)->isChecked());
}

TEST_F(TDataModuleCorvaneTest, OnlyTheMatchItemsAreShownOrHiddenByTag) {
  fMenu->SetMenuItemVisible(7, false);
  fMenu->SetMenuItemVisible(1, false);
  EXPECT_FALSE(Item(7)->isVisible());
  EXPECT_TRUE(Item(1)->isVisible());
}

TEST_F(TDataModuleCorvaneTest, StoredShortcutsReachTheItems) {
  SetMenuShortcut(1, TextToShortCut("Ctrl+S"));
  SetMenuShortcut(22, 0);
  // Carries the stored shortcuts to the items in one go. A stored 0 takes the shortcut away, and
  // an item whose entry did not change, such as 3, keeps its own.
  fMenu->UpdateAllMenuShortCutsFromTextbuf();
  EXPECT_EQ(Item(1)->shortcut(), QKeySequence::fromString("Ctrl+S"));
  EXPECT_TRUE(Item(22)->shortcut().isEmpty());
  EXPECT_EQ(Item(3)->shortcut(), QKeySequence::fromString("Ctrl+O"));
}

TEST_F(TDataModuleCorvaneTest, ShortcutClashIsRefusedWithAMessage) {
  TRecordingMessageSink sink;
  TScopedMessageSink scoped(&sink);
  EXPECT_FALSE(fMenu->TryToSetAShortCut(3, "Open", TextToShortCut("Ctrl+F2")));
  // A refused shortcut leaves the stored one as it was. The message names the item that already
  // has the key, "Save", and the key itself.
  EXPECT_EQ(GetMenuShortcut(3), TextToShortCut("Ctrl+O"));
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_NE(sink.LastText().find("Save"), std::string::npos) << sink.LastText();
  EXPECT_NE(sink.LastText().find("Ctrl+F2"), std::string::npos) << sink.LastText();
  // Its own shortcut and an unused one are no clash.
  EXPECT_TRUE(fMenu->TryToSetAShortCut(3, "Open", TextToShortCut("Ctrl+O")));
  // This form takes the item instead of its tag. On success the store and the item both change,
  // with no separate update of the menu.
  EXPECT_TRUE(fMenu->TryToSetAShortCut(Item(3), "Open", TextToShortCut("Ctrl+Shift+O")));
  EXPECT_EQ(GetMenuShortcut(3), TextToShortCut("Ctrl+Shift+O"));
  EXPECT_EQ(Item(3)->shortcut(), QKeySequence::fromString("Ctrl+Shift+O"));
  EXPECT_FALSE(fMenu->ShortCutAlreadyInUse(3, "", TextToShortCut("Ctrl+F2"))) << "no name, no check";
  EXPECT_FALSE(fMenu->ShortCutAlreadyInUse(3, "Open", 0));
  EXPECT_EQ(sink.Count(), 1u);
}

// Mode 0 shows the context in the viewer and returns true. Mode 1 opens a page with the context
// number in its address, and mode 2 does neither; both return false. The last two counts prove
// that mode 2 added nothing.
TEST_F(TDataModuleCorvaneTest, HelpGoesByTheAccessMode) {
  std::vector<int32_t> shown;
  std::vector<std::string> opened;
  fMenu->SetHelpViewer([&](int32_t context) { shown.push_back(context); });
  fMenu->SetHelpPageOpener([&](const std::string& url) {
    opened.push_back(url);
    return TStatus();
  });
  SetCVHelpAccessMode(0);
  EXPECT_TRUE(fMenu->HandleAHelpFileChoice(2190));
  EXPECT_EQ(shown, std::vector<int32_t>{2190});
  EXPECT_TRUE(opened.empty());
  SetCVHelpAccessMode(1);
  EXPECT_FALSE(fMenu->HandleAHelpFileChoice(2190));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].ends_with("index.html?contextid=2190")) << opened[0];
  SetCVHelpAccessMode(2);
  EXPECT_FALSE(fMenu->HandleAHelpFileChoice(2190));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TDataModuleCorvaneTest, BestHelpContextWalksUpTheWidgets) {
  // The order matters: locals are destroyed last to first, so child and parent are gone before
  // their owners. Were top destroyed first, Qt would delete its children, which live on the stack.
  QWidget top, parent(&top), child(&parent);
  struct TRow {
    int32_t suggested, top, parent, child;
    bool with_widget;
    int32_t expected;
  };
  // Numbers above 1000 count as real contexts. A suggested one wins outright; otherwise the walk
  // goes from child to parent to top and stops at the first. In the fourth row child has 0, so
  // parent's 1200 is taken before top's 2000 is reached. Without a widget the answer is 1000.
  const TRow rows[] = {
      {1500, 0, 0, 0, true, 1500},
      {0, 0, 0, 0, false, 1000},
      {1000, 2000, 0, 0, false, 1000},
      {0, 2000, 1200, 0, true, 1200},
      {0, 2000, 900, 1300, true, 1300},
      {0, 800, 500, 900, true, 800},  // none above 1000: the last one read
      {0, 0, 500, 900, true, 0},
  };
  for (const TRow& r : rows) {
    SetHelpContext(&top, r.top);
    SetHelpContext(&parent, r.parent);
    SetHelpContext(&child, r.child);
    EXPECT_EQ(fMenu->GetTheBestHelpContext(r.suggested, r.with_widget ? &child : nullptr), r.expected);
  }
}

TEST_F(TDataModuleCorvaneTest, UndoAndRedoTakeTheirCaptionsAndState) {
  fMenu->HandleUnOrRedoAction("Undo delete", false, 2);
  EXPECT_EQ(Item(82)->text(), "Undo delete");
  EXPECT_TRUE(Item(82)->isEnabled());
  fMenu->HandleUnOrRedoAction("", true, 0);
  EXPECT_EQ(Item(83)->text(), "&Redo");
  EXPECT_FALSE(Item(83)->isEnabled());
  fMenu->HandleUnOrRedoAction("Redo join", true, 1);
  EXPECT_TRUE(Item(83)->isEnabled());
  // Resetting switches both items off but leaves their captions. The number passed above sets the
  // state: 2 or 1 enables an item, 0 disables it, and an empty caption falls back to the standard
  // one.
  fMenu->ResetUnOrRedoActions();
  EXPECT_FALSE(Item(82)->isEnabled());
  EXPECT_FALSE(Item(83)->isEnabled());
  EXPECT_EQ(Item(82)->text(), "Undo delete");
  EXPECT_EQ(Item(83)->text(), "Redo join");
}

TEST_F(TDataModuleCorvaneTest, FastExitSetsTheNoCheckFlag) {
  no_check_exit = false;
  QAction* fast_exit = nullptr;
  // Found by caption, because its tag, -1, is shared with the "Selecting Rows" submenu and does
  // not single it out.
  for (QAction* a : fMenu->main_menu_list())
    if (a->text() == "Fast Exit") fast_exit = a;
  ASSERT_NE(fast_exit, nullptr);
  EXPECT_EQ(MenuTagOf(fast_exit), -1);
  fast_exit->trigger();
  EXPECT_TRUE(no_check_exit);
  no_check_exit = false;
}

TEST_F(TDataModuleCorvaneTest, CommandsTravelByTagToTheWindowThenTheGrid) {
  TRecordingWindow window;
  window.consumed = {3};
  fMenu->SetMenuClickTarget(&window);
  // The window is asked first and gets both commands. It answers false for 1, which goes on to the
  // grid, and true for 3, which ends there, so the grid has one call.
  Item(1)->trigger();  // "Save": no stage of the window takes it
  Item(3)->trigger();  // "Open...": the window takes it
  ASSERT_EQ(window.commands, (std::vector<int32_t>{1, 3}));
  ASSERT_EQ(window.grid.size(), 1u);
  // The grid gets the tag as 5000 plus the tag in wparam: 5001 for "Save" and, further down, 5105
  // for item 105. lparam is not used here.
  EXPECT_EQ(window.grid[0].message, 6024u);
  EXPECT_EQ(window.grid[0].wparam, 5001);
  EXPECT_EQ(window.grid[0].lparam, 0);
  Item(105)->trigger();  // number display: stored, and on to the grid
  EXPECT_TRUE(GetMenuItemChecked(105));
  EXPECT_EQ(window.grid.back().wparam, 5105);
  window.has_grid = false;
  Item(22)->trigger();
  EXPECT_EQ(window.grid.size(), 2u);

  QToolButton button;
  button.setProperty(kMenuTagProperty, 19);
  DispatchMenuCommand(&window, &button);
  EXPECT_EQ(window.commands.back(), 19);
  // The tag is read from a property of the sender, so a tool button can send a command just as a
  // menu item does. An object without that property sends -1, which the window still receives.
  QObject other;
  DispatchMenuCommand(&window, &other);
  EXPECT_EQ(window.commands.back(), -1);
}

}  // namespace
}  // namespace corvane
