/*
 * Checks menu fitting in three layers: which tags a list type shows, how a single item is decided
 * from that tag set and a context, and how the result reaches real Qt menus. The first two layers
 * are tested as plain function calls with no menu built. The fixture tests build the whole menu
 * and fit it repeatedly, passing along a record of the last fit, which lets a repeated fit be
 * skipped. The last test follows a triggered item back to the window given to the fit.
 */
#include "toolwindow/menufitting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

#include "platform/runtime/identity.h"
#include "platform/settings/displaycalls.h"
#include "toolwindow/menudispatch.h"
#include "toolwindow/menufitter.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/tests/qttestenvironment.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane {
namespace {

// Both flags are off here. The tests below show that the second one adds tag 56 and that the third
// one adds tag 146 for the word-list tool.
constexpr TMenuSetContext kKeyWords{kToolKeyWords, false, false};

// Gives the tags in ascending order, so a set can be compared with a sorted literal list and a
// failure prints tag numbers instead of bits.
std::vector<int32_t> TagsOf(const TMenuTagSet& set) {
  std::vector<int32_t> tags;
  for (int32_t t = 0; t < kMenuTagCount; ++t)
    if (set.test(static_cast<size_t>(t))) tags.push_back(t);
  return tags;
}

TEST(MenuTagsForListType, NoDataShowsTheBaseCommandsOnly) {
  // This is compared as a whole, so an extra tag fails as well as a missing one. It must stay in
  // ascending order to match TagsOf.
  const std::vector<int32_t> base = {3, 8, 60, 61, 62, 63, 64, 65, 66, 69, 71, 80, 91, 144, 145, 161, 207};
  EXPECT_EQ(TagsOf(MenuTagsForListType(kListNone, kNoGridKind, kKeyWords)), base);
  std::vector<int32_t> logged = base;
  // Position 2 lies between 8 and 60, so inserting 56 there keeps the list ascending.
  logged.insert(logged.begin() + 2, 56);
  EXPECT_EQ(TagsOf(MenuTagsForListType(kListNone, kNoGridKind, {kToolKeyWords, true, false})), logged);
  const TMenuTagSet wordlist_tool = MenuTagsForListType(kListNone, kNoGridKind, {kToolWordList, false, true});
  EXPECT_TRUE(wordlist_tool.test(72));
  EXPECT_TRUE(wordlist_tool.test(146));
  EXPECT_FALSE(MenuTagsForListType(kListNone, kNoGridKind, {kToolWordList, false, false}).test(146));
  // Tool 5 loses 8 and 66, which the key words tool has in its base commands, but keeps 3.
  const TMenuTagSet tool5 = MenuTagsForListType(kListNone, kNoGridKind, {5, false, false});
  EXPECT_FALSE(tool5.test(8));
  EXPECT_FALSE(tool5.test(66));
  EXPECT_TRUE(tool5.test(3));
}

TEST(MenuTagsForListType, EachListTypeShowsItsOwnCommands) {
  // Each row is a sample: a tag named in neither list is not checked, so a change to such a tag
  // passes unnoticed here.
  struct TRow {
    const char* name;
    int32_t list_type, grid_kind;
    std::vector<int32_t> shown, hidden;
  };
  // The grid kind matters as well as the list type. A word list shows 89 and 96 on grid 6, 89
  // without 96 on grid 7, and neither on grid 0.
  const std::vector<TRow> rows = {
      {"key words", kListKeyWords, 11, {1, 3, 22, 39, 40, 41, 42, 50, 96, 18, 19, 20, 47, 167, 208, 194, 105},
       {34, 30, 46, 181, 48, 45, 211}},
      {"concordance", kListConcordance, 10, {1, 30, 31, 34, 39, 44, 100, 117, 181, 197, 199, 194},
       {41, 18, 19, 20, 47, 48, 167, 208, 106, 107}},
      {"key-word plot", kListKWPlot, 2, {46, 195, 41, 194}, {19, 34}},
      {"file names", kListFilenames, 9, {17, 23, 40, 58}, {10, 11, 12, 13, 14, 15, 194, 19}},
      {"database", kListKWDatabase, 12, {45, 105, 175, 211, 41}, {164, 19, 18}},
      {"associates", kListAssociates, 12, {43, 41}, {45, 19}},
      {"plain text", kListPlainText, 27, {17, 20, 23, 32, 70, 73}, {2, 4, 5, 6, 8, 10, 24, 28, 81, 130}},
      {"text kind 21", kListTextKind21, 27, {2, 130, 20}, {4, 28}},
      {"word list, grid 6", kListWordList, 6, {89, 96, 97, 98, 99, 112, 194, 202, 48, 19}, {41}},
      {"word list, grid 7", kListWordList, 7, {89, 194}, {96, 202}},
      {"word list, grid 0", kListWordList, 0, {7, 25, 49, 93, 104, 223}, {89, 194, 96}},
      {"detailed consistency", kListDetailedConsistency, 0, {53, 194, 195, 196, 105}, {104}},
      {"index", kListIndex, 0, {38, 42, 50, 53, 151, 175, 194}, {164, 201}},
      {"notes", kListNotes, 29, {26, 3, 144}, {1, 24, 28, 164, 22}},
      {"source text", kListSourceText, 29, {2, 4, 22, 26, 40, 57}, {1, 24, 28, 164}},
      {"type 30", 30, 0, {0, 2, 3, 22, 24, 28, 38, 51, 160, 81}, {164, 1, 4}},
      {"type 40", 40, 0, {1, 4, 22}, {18, 41}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.name);
    const TMenuTagSet s = MenuTagsForListType(r.list_type, r.grid_kind, kKeyWords);
    for (int32_t tag : r.shown) EXPECT_TRUE(s.test(static_cast<size_t>(tag))) << "shown " << tag;
    for (int32_t tag : r.hidden) EXPECT_FALSE(s.test(static_cast<size_t>(tag))) << "hidden " << tag;
  }
  // These types get an entirely empty set, without even the base commands that kListNone shows.
  for (int32_t empty : {31, 32, 41}) EXPECT_TRUE(MenuTagsForListType(empty, 0, kKeyWords).none()) << empty;
  // Relationships and consistency relations take the index's and the word list's commands, but
  // without lemma joining, as they are not lemmatisable.
  const TMenuTagSet lemma = TagSetOf({18, 19, 20, 47, 48, 167, 208});
  // Whole sets are compared, so any difference beyond the seven lemma tags fails. Both sides use
  // the same grid kind because the tags depend on it.
  EXPECT_EQ(MenuTagsForListType(kListRelationships, 0, kKeyWords), MenuTagsForListType(kListIndex, 0, kKeyWords) & ~lemma);
  EXPECT_EQ(MenuTagsForListType(kListConsistencyRelations, 6, kKeyWords),
            MenuTagsForListType(kListWordList, 6, kKeyWords) & ~lemma);
}

TEST(FitMenuItemOf, SpecialItemsFollowTheirRules) {
  // One context is changed step by step through this test, so each expectation inherits the tool,
  // list type and flags set above it. Moving a block can change its result.
  TMenuFitContext c;
  c.sets = kKeyWords;
  // The inner pair gives a range of tags. With this set an item is hidden only by its own rule,
  // never for want of its tag.
  const TMenuTagSet all = TagSetOf({{0, 231}});
  const TMenuTagSet none;
  // Clusters and relationships: not for the word-list tool, except on the index.
  c.list_type = kListWordList;
  c.sets.tool = kToolWordList;
  EXPECT_FALSE(FitMenuItemOf(42, false, all, c).visible);
  EXPECT_FALSE(FitMenuItemOf(53, false, all, c).visible);
  EXPECT_FALSE(FitMenuItemOf(175, false, all, c).visible);
  // Only the list type changes; the tool is still the word-list one, so this isolates the
  // exception for the index.
  c.list_type = kListIndex;
  EXPECT_TRUE(FitMenuItemOf(42, false, all, c).visible);
  EXPECT_TRUE(FitMenuItemOf(175, false, all, c).visible);
  c.list_type = kListKWDatabase;
  EXPECT_TRUE(FitMenuItemOf(175, false, all, c).visible);
  c.sets.tool = kToolKeyWords;
  c.list_type = kListKeyWords;
  EXPECT_TRUE(FitMenuItemOf(42, false, all, c).visible);
  // The special rule only narrows the choice: an item that passes it still needs its tag in the
  // set.
  EXPECT_FALSE(FitMenuItemOf(42, false, none, c).visible);
  // Submenus by their children.
  EXPECT_TRUE(FitMenuItemOf(-10, true, none, c).visible);
  // The flag and the set are deliberately opposed in these two calls, which shows that the flag
  // for a visible child decides and the tag set is ignored for a submenu.
  EXPECT_FALSE(FitMenuItemOf(-10, false, all, c).visible);
  // "Specific to this Tool" names the tool.
  EXPECT_EQ(FitMenuItemOf(66, false, all, c).caption.value_or(""), "Keywords settings in the controller");
  // The caption is optional. Without the tag in the set none is given, which is different from an
  // empty caption.
  EXPECT_FALSE(FitMenuItemOf(66, false, none, c).caption);
  // Related texts: the concordancer with media tags only.
  EXPECT_FALSE(FitMenuItemOf(75, false, all, c).visible);
  // The tool and the media tags are switched on one at a time, as neither is enough alone.
  c.sets.tool = kToolConcordancer;
  EXPECT_FALSE(FitMenuItemOf(75, false, all, c).visible);
  c.has_media_tags = true;
  EXPECT_TRUE(FitMenuItemOf(75, false, all, c).visible);
  // Moving window: the next version only.
  EXPECT_FALSE(FitMenuItemOf(151, false, all, c).visible);
  c.sets.next_version = true;
  EXPECT_TRUE(FitMenuItemOf(151, false, all, c).visible);
  // The active column names itself, or hides without more than one set column.
  EXPECT_FALSE(FitMenuItemOf(207, false, all, c).visible);
  c.has_active_columns = true;
  // The column index counts from 0 while the caption counts from 1, so 2 appears as "active column
  // 3".
  c.active_column = 2;
  c.active_heading = "Category";
  const TMenuItemFit active = FitMenuItemOf(207, false, all, c);
  EXPECT_TRUE(active.visible);
  EXPECT_EQ(active.caption.value_or(""), "active column 3: Category");
}

TEST(FitMenuItemOf, SaveAsSameTypeIsNamedAfterTheSavedListType) {
  struct TRow {
    int32_t tool, list_type;
    bool visible;
    int32_t named;  // list type whose name captions the item; -1 for no caption
  };
  // The name depends on the tool and the list type together: the key words tool names a plot after
  // key words but statistics after the word list. The plain text row expects a caption on a hidden
  // item, so a caption is no sign that the item is visible. Tool 4 shows the item without giving
  // it a new caption.
  const TRow rows[] = {
      {kToolKeyWords, kListKWPlot, true, kListKeyWords},
      {kToolKeyWords, kListLinks, true, kListKeyWords},
      {kToolKeyWords, kListStatistics, true, kListWordList},
      {kToolKeyWords, kListPlainText, false, kListPlainText},
      {kToolWordList, kListKeyWords, true, kListWordList},
      {kToolWordList, kListConcPlot, true, kListConcordance},
      {5, kListPlainText, true, kListTextKind29},
      {5, kListCollocates, true, kListConcordance},
      {4, kListKeyWords, true, -1},
  };
  TMenuFitContext c;
  const TMenuTagSet shown = TagSetOf({79});
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::to_string(r.tool) + "/" + std::to_string(r.list_type));
    c.sets.tool = r.tool;
    c.list_type = r.list_type;
    const TMenuItemFit fit = FitMenuItemOf(79, false, shown, c);
    EXPECT_EQ(fit.visible, r.visible);
    // The "?" fallback makes a missing caption fail visibly in the comparison.
    if (r.named < 0) EXPECT_FALSE(fit.caption);
    else EXPECT_EQ(fit.caption.value_or("?"), list_type_as_string(r.named));
  }
  EXPECT_FALSE(FitMenuItemOf(79, false, TMenuTagSet(), c).caption) << "a hidden item keeps its caption";
}

// Builds a complete menu for each test. The menu is created after the base class sets up and
// released before it tears down, so it lives entirely inside the environment the base provides.
class TMenuFitterTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    fMenu = std::make_unique<TDataModuleCorvane>();
  }
  void TearDown() override {
    fMenu.reset();
    TMenuTest::TearDown();
  }
  // Reads the action's own visibility flag, so no window has to be on screen. The tag must belong
  // to an existing item, as the pointer is not checked.
  bool Visible(int32_t tag) const { return fMenu->MenuItemOfTag(tag)->isVisible(); }
  // Matches the full action text, including any mnemonic mark, and gives null if nothing matches.
  // Callers use the result at once, so they must pass a caption that exists.
  QAction* Top(const char* caption) const {
    for (QAction* a : fMenu->MainMenuDModule()->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  // The context is new on each call, but fLast carries over, so a second call with the same list
  // type and grid kind counts as a repeat. No window is passed, so these fits have no click
  // target.
  TMenuFitResult Fit(int32_t list_type, int32_t grid_kind, bool has_grid = true) {
    TMenuFitContext c;
    c.list_type = list_type;
    c.grid_kind = grid_kind;
    c.has_grid = has_grid;
    c.sets = kKeyWords;
    return FitMenuToListType(*fMenu, nullptr, c, fLast);
  }

  std::unique_ptr<TDataModuleCorvane> fMenu;
  // Updated by each fit that is carried out and compared by the next. It starts fresh with every
  // test, and in that state even a fit for kListNone is carried out.
  TMenuFittingRec fLast;
};

TEST_F(TMenuFitterTest, NoDataHidesTheCommonCommandsAndShowsTheBaseOnes) {
  ASSERT_TRUE(Fit(kListNone, kNoGridKind, false).refitted);
  for (int32_t tag : {3, 8, 60, 69, 91, 144, 145}) EXPECT_TRUE(Visible(tag)) << tag;
  // Tag 207 is among the base commands but still hidden, because the context has no active
  // columns: the item's own rule comes on top of the tag set.
  for (int32_t tag : {1, 2, 4, 22, 24, 28, 170, 207}) EXPECT_FALSE(Visible(tag)) << tag;
  EXPECT_TRUE(Top("File")->isVisible());
  EXPECT_FALSE(Top("Edit")->isVisible()) << "no command of Edit is shown";
  EXPECT_FALSE(Top("Windows")->isVisible());
  // A submenu is hidden through its menu action, the entry that opens it. The lookup gives a list
  // because several submenus can share one tag.
  EXPECT_FALSE(fMenu->SubmenusOfTag(-79)[0]->menuAction()->isVisible());
  EXPECT_EQ(fLast.for_list, kListNone);
  EXPECT_EQ(fLast.for_grid, kNoGridKind);
}

TEST_F(TMenuFitterTest, KeyWordsAndConcordanceShowTheirOwnItems) {
  Fit(kListKeyWords, 11);
  for (int32_t tag : {1, 2, 19, 39, 41, 79}) EXPECT_TRUE(Visible(tag)) << tag;
  for (int32_t tag : {34, 181, 30}) EXPECT_FALSE(Visible(tag)) << tag;
  EXPECT_EQ(fMenu->MenuItemOfTag(79)->text(), QString::fromStdString(list_type_as_string(kListKeyWords)));
  EXPECT_TRUE(fMenu->SubmenusOfTag(-19)[0]->menuAction()->isVisible());
  EXPECT_TRUE(fMenu->SubmenusOfTag(-10)[0]->menuAction()->isVisible()) << "a child of Other sorts is shown";
  EXPECT_FALSE(fMenu->SubmenusOfTag(-344)[0]->menuAction()->isVisible());
  // Two submenus share this tag and are judged separately by their own children: the first shows
  // for key words, the second for the concordance. The pointers are used again after the next fit,
  // so fitting must change the menus in place and not rebuild them.
  const std::vector<QMenu*> tag_display = fMenu->SubmenusOfTag(-64);
  EXPECT_TRUE(tag_display[0]->menuAction()->isVisible());
  EXPECT_FALSE(tag_display[1]->menuAction()->isVisible());

  // This fits the same menu again, so it must also hide what the previous fit showed, such as 19
  // and 41.
  Fit(kListConcordance, 10);
  for (int32_t tag : {34, 181, 30, 117}) EXPECT_TRUE(Visible(tag)) << tag;
  for (int32_t tag : {19, 41}) EXPECT_FALSE(Visible(tag)) << tag;
  EXPECT_FALSE(fMenu->SubmenusOfTag(-19)[0]->menuAction()->isVisible());
  EXPECT_TRUE(fMenu->SubmenusOfTag(-344)[0]->menuAction()->isVisible());
  EXPECT_FALSE(tag_display[0]->menuAction()->isVisible());
  EXPECT_TRUE(tag_display[1]->menuAction()->isVisible());
}

TEST_F(TMenuFitterTest, FittingTwiceForTheSameTypeLeavesChangesAlone) {
  Fit(kListKeyWords, 11);
  QAction* totals = fMenu->MenuItemOfTag(114);
  QAction* same_type = fMenu->MenuItemOfTag(79);
  ASSERT_TRUE(totals->isVisible());
  totals->setChecked(true);  // the store says unchecked
  same_type->setText("changed");
  // The list type and grid kind match the last fit, so nothing is touched and both changes made by
  // hand survive.
  EXPECT_FALSE(Fit(kListKeyWords, 11).refitted);
  EXPECT_TRUE(totals->isChecked());
  EXPECT_EQ(same_type->text(), "changed");
  // A different grid kind alone is enough to refit. That reloads the check mark from the store and
  // writes the caption again, undoing both changes.
  EXPECT_TRUE(Fit(kListKeyWords, 12).refitted);
  EXPECT_FALSE(totals->isChecked());
  EXPECT_EQ(same_type->text(), QString::fromStdString(list_type_as_string(kListKeyWords)));
}

TEST_F(TMenuFitterTest, RulerOnAPlotGridGivesTheVerticalLines) {
  // The check state must be stored before the fit, which reads it to set the item and the grid
  // lines.
  StoreMenuItemChecked(46, true);
  TMenuFitResult fit = Fit(kListKWPlot, 2);
  EXPECT_TRUE(fit.ruler_visible);
  EXPECT_TRUE(SpecialVisibilitySet().test(46));
  // The value has three states: lines on, lines off, or empty when the grid should be left alone.
  // It must be tested for presence before it is read.
  ASSERT_TRUE(fit.grid_vertical_lines);
  EXPECT_TRUE(*fit.grid_vertical_lines);
  EXPECT_TRUE(fMenu->MenuItemOfTag(46)->isChecked());
  StoreMenuItemChecked(46, false);
  // Grid kind 10 counts as a plot grid just as 2 does. Changing the kind also keeps this fit from
  // being skipped as a repeat, so the new stored state is read.
  fit = Fit(kListKWPlot, 10);
  ASSERT_TRUE(fit.grid_vertical_lines);
  EXPECT_FALSE(*fit.grid_vertical_lines);
  fit = Fit(kListKWPlot, 11);
  EXPECT_TRUE(fit.ruler_visible);
  EXPECT_FALSE(fit.grid_vertical_lines) << "not a plot grid kind";
  // Here the grid kind is a plot one but the list type is not, so the ruler goes, and the shared
  // visibility set must lose tag 46 with it.
  fit = Fit(kListKeyWords, 2);
  EXPECT_FALSE(fit.ruler_visible);
  EXPECT_FALSE(SpecialVisibilitySet().test(46));
}

TEST_F(TMenuFitterTest, FittingSetsTheClickTarget) {
  // A minimal window that records the last command it receives. It has no grid to offer, so a
  // command can only arrive through MenuCommand.
  struct TWindow : TMenuCommandWindow {
    bool MenuCommand(int32_t command, QObject*) override {
      last = command;
      return true;
    }
    TGridCommandTarget* CurrentGridCommandTarget() override { return nullptr; }
    int32_t last = 0;
  } window;
  TMenuFitContext c;
  c.sets = kKeyWords;
  FitMenuToListType(*fMenu, &window, c, fLast);
  EXPECT_EQ(fMenu->MenuClickTarget(), &window);
  // Triggering the action does what a click does. The item's tag must arrive as the command
  // number, and since the recorded value starts at 0, 144 can only come from this call.
  fMenu->MenuItemOfTag(144)->trigger();
  EXPECT_EQ(window.last, 144);
}

}  // namespace
}  // namespace corvane
