/*
 * Checks the menu state kept in the settings store: shortcuts, check marks, popup tags in use and
 * the help access mode. The tests call free functions that share the store the fixture holds as
 * fStore, so a value set by one call is read back by the next. The popup tag tests also go beneath
 * those calls, comparing the stored bytes, feeding damaged bytes to the parser and planting them
 * in the store.
 */
#include "toolwindow/menusettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/streams.h"
#include "platform/settings/displaycalls.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

using TMenuSettings = testing::TMenuTest;

// Writing through the stream spares the tests from spelling out the byte order of each integer.
TSettingsBytes Int32s(std::initializer_list<int32_t> values) {
  TMemoryStream s;
  for (int32_t v : values) s.WriteInt32(v);
  return s.Data();
}

TEST_F(TMenuSettings, ShortcutsAreTheCommandsOwnUntilStored) {
  EXPECT_EQ(GetMenuShortcut(1), TextToShortCut("Ctrl+F2"));
  EXPECT_EQ(GetMenuShortcut(60), 0);
  SetMenuShortcut(1, TextToShortCut("Ctrl+S"));
  SetMenuShortcut(3, 0);  // "no shortcut" is stored too
  EXPECT_EQ(GetMenuShortcut(1), TextToShortCut("Ctrl+S"));
  EXPECT_EQ(GetMenuShortcut(3), 0);
  const auto all = GetMenuCurrentShortcuts();
  EXPECT_EQ(all[1], TextToShortCut("Ctrl+S"));
  EXPECT_EQ(all[144], TextToShortCut("F1"));
  // 225 and -4 lie outside the ids that hold a shortcut: F2 is dropped and both read as 0.
  SetMenuShortcut(225, TextToShortCut("F2"));
  EXPECT_EQ(GetMenuShortcut(225), 0);
  EXPECT_EQ(GetMenuShortcut(-4), 0);
}

TEST_F(TMenuSettings, EveryStoredMarkRaisesTheAlteredCount) {
  const uint32_t start = GetMenuAltered();
  StoreMenuItemChecked(46, true);
  StoreMenuItemChecked(46, false);
  // The count goes by stores, not by net change: on and then off again still adds two.
  EXPECT_EQ(GetMenuAltered(), start + 2);
  EXPECT_FALSE(GetMenuItemChecked(46));
  StoreMenuItemChecked(230, true);  // no stored mark beyond 224
  EXPECT_EQ(GetMenuAltered(), start + 2);
  EXPECT_FALSE(GetAllMenuCheckStates()[46]);
}

TEST_F(TMenuSettings, StartMarksAreStoredOnceForAStore) {
  EnsureStartCheckMarks();
  auto marks = GetAllMenuCheckStates();
  EXPECT_TRUE(marks[108]);
  EXPECT_TRUE(marks[176]);
  EXPECT_TRUE(marks[185]);
  EXPECT_FALSE(marks[105]);
  // Clearing a start mark by hand shows whether the second call would set it again.
  StoreMenuItemChecked(185, false);
  EnsureStartCheckMarks();
  EXPECT_FALSE(GetMenuItemChecked(185)) << "the user's mark stays";
}

TEST_F(TMenuSettings, PopupTagsInUseAreSetAndCleared) {
  EXPECT_FALSE(GetPopupMenuTagInUse(22));
  SetPopupMenuTagInUse(22, true);
  SetPopupMenuTagInUse(1, true);
  SetPopupMenuTagInUse(231, true);
  SetPopupMenuTagInUse(232, true);  // out of range: nothing
  EXPECT_TRUE(GetPopupMenuTagInUse(22));
  EXPECT_TRUE(GetPopupMenuTagInUse(231));
  EXPECT_EQ(GetPopupMenuTagsInUse().count(), 3u);
  // The stored form is the count and then the tags in ascending order: 22 was set before 1 but
  // comes after it.
  EXPECT_EQ(*fStore->Get("menu/popup-tags-in-use"), Int32s({3, 1, 22, 231}));
  SetPopupMenuTagInUse(22, false);
  EXPECT_FALSE(GetPopupMenuTagInUse(22));
  ClearPopupMenuTagsInUse();
  EXPECT_EQ(GetPopupMenuTagsInUse().count(), 0u);
}

TEST_F(TMenuSettings, DamagedPopupTagFormsAreRefused) {
  struct TRow {
    const char* name;
    TSettingsBytes bytes;
  };
  // Each row breaks one rule of the form: a whole count, not negative, then exactly that many
  // tags, each from 0 to 231 and strictly ascending. Four times the huge count overflows 32 bits,
  // so a plain size check could be misled by it.
  const std::vector<TRow> rows = {
      {"empty", {}},
      {"count cut short", {2, 0}},
      {"negative count", Int32s({-1})},
      {"count beyond the bytes left", Int32s({3, 1, 2})},
      {"huge count", Int32s({0x7FFFFFFF, 1})},
      {"bytes after the last tag", Int32s({1, 5, 6})},
      {"tag out of range", Int32s({1, 232})},
      {"negative tag", Int32s({1, -3})},
      {"tags out of order", Int32s({2, 9, 4})},
      {"tag twice", Int32s({2, 4, 4})},
  };
  for (const TRow& r : rows) EXPECT_FALSE(PopupMenuTagsFromBytes(r.bytes)) << r.name;
  TResult<TMenuTagSet> good = PopupMenuTagsFromBytes(Int32s({2, 0, 231}));
  ASSERT_TRUE(good);
  EXPECT_TRUE(good->test(0));
  EXPECT_TRUE(good->test(231));
  EXPECT_EQ(good->count(), 2u);
  // A count of 0 is the valid form of no tags, unlike the empty bytes refused above.
  EXPECT_TRUE(PopupMenuTagsFromBytes(Int32s({0})));
}

TEST_F(TMenuSettings, DamagedStoredPopupTagsReadAsNoneWithAMessage) {
  std::vector<std::string> messages;
  TSettingsMessageHook old = SetSettingsMessageHook([&](const std::string& m) { messages.push_back(m); });
  // Five tags are promised and one follows, so even tag 1, which is in the bytes, must read as
  // unused.
  const TSettingsBytes damaged = Int32s({5, 1});
  ASSERT_TRUE(fStore->Set("menu/popup-tags-in-use", damaged));
  EXPECT_FALSE(GetPopupMenuTagInUse(1));
  EXPECT_EQ(messages.size(), 1u);
  SetSettingsMessageHook(old);
}

TEST_F(TMenuSettings, HelpAccessModeDefaultsToThePages) {
  EXPECT_EQ(GetCVHelpAccessMode(), 1);
  SetCVHelpAccessMode(0);
  EXPECT_EQ(GetCVHelpAccessMode(), 0);
}

}  // namespace
}  // namespace corvane
