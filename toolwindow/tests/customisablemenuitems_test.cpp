/*
 * Checks the list of menu commands a user may put on the right-click menu, from caption lookup to
 * its stored form, and then the data module that builds such lists from the real menu. The list
 * tests work on four made-up actions; a stored list is read against such a source list, which
 * decides which commands are acceptable. The data module tests first set which tags are in use and
 * then rebuild, since the popup list follows the tags only after a rebuild or a load. Reads that
 * fail must leave both the list and the tags as they were.
 */
#include "toolwindow/customisablemenuitems.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/runtime/fileops.h"
#include "platform/runtime/stringforms.h"
#include "platform/settings/displaycalls.h"
#include "toolwindow/menudispatch.h"
#include "toolwindow/menufitting.h"
#include "toolwindow/menukeys.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/tests/qttestenvironment.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane {
namespace {

// In a&&&b the first two ampersands make one literal ampersand and the third is a hot key mark
// that goes, leaving a&b. A lone one at the end goes too.
TEST(StripHotKey, DropsSingleAmpersandsAndHalvesDoubledOnes) {
  const std::pair<const char*, const char*> rows[] = {
      {"&Undo", "Undo"},           {"Save &As", "Save As"}, {"Stop-, Lemma- && Matchlists", "Stop-, Lemma- & Matchlists"},
      {"a&&&b", "a&b"},            {"end&", "end"},         {"", ""},
      {"plain", "plain"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(StripHotKey(in), QString(out)) << in;
}

// Gives each test four commands at indexes 0 to 3 with the tags 1, 22, 82 and 60. The actions are
// children of fOwner, which is declared before fSource and so is destroyed after the list that
// refers to them.
class TCustomisableMenuItemsListTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (auto [tag, caption, keys] : {std::tuple{1, "Save", "Ctrl+F2"}, std::tuple{22, "Copy", "Ctrl+C"},
                                      std::tuple{82, "&Undo", "Ctrl+U"}, std::tuple{60, "Colours", ""}}) {
      auto* a = new QAction(caption, &fOwner);
      SetMenuTag(a, tag);
      a->setShortcut(QKeySequence::fromString(keys));
      fSource.AddOne(a);
    }
  }
  QObject fOwner;
  TCustomisableMenuItemsList fSource;
};

TEST_F(TCustomisableMenuItemsListTest, LooksUpByIndexTagAndCaption) {
  EXPECT_EQ(fSource.Count(), 4);
  EXPECT_EQ(fSource.Tag(2), 82);
  EXPECT_EQ(fSource.Caption(2), "Undo");
  EXPECT_EQ(fSource.Item(4), nullptr);
  EXPECT_EQ(fSource.Item(-1), nullptr);
  // Tag answers 0 for an index out of range, while the searches answer -1 when they find nothing.
  EXPECT_EQ(fSource.Tag(9), 0);
  EXPECT_EQ(fSource.TagIndexOf(22), 1);
  EXPECT_EQ(fSource.TagIndexOf(5), -1);
  EXPECT_EQ(fSource.CaptionIndexOf("Undo"), 2);
  // Captions are held without their hot key mark, so a search has to use the stripped form.
  EXPECT_EQ(fSource.CaptionIndexOf("&Undo"), -1);
  // Despite its name this returns the tag and not the index: Colours stands at index 3 and the
  // answer is 60.
  EXPECT_EQ(fSource.TagIndexOfACaption("Colours"), 60);
  EXPECT_EQ(fSource.TagIndexOfACaption("none"), -1);
  TCustomisableMenuItemsList list;
  // Looks the caption up in the source list and adds the item found there; an unknown caption adds
  // nothing and returns false.
  EXPECT_TRUE(list.AddAString("Copy", fSource));
  EXPECT_FALSE(list.AddAString("none", fSource));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0), fSource.Item(1));
  // Sorts in place, so indexes taken before the call no longer point to the same commands.
  fSource.SortByCaption();
  EXPECT_EQ(fSource.Caption(0), "Colours");
  EXPECT_EQ(fSource.Caption(3), "Undo");
}

TEST_F(TCustomisableMenuItemsListTest, StoredFormIsFieldByField) {
  TCustomisableMenuItemsList list;
  list.AddOne(fSource.Item(0));  // "Save", Ctrl+F2
  TMemoryStream s;
  ASSERT_TRUE(list.SaveToStream(s));
  // Pins the exact bytes, so a change of field order or width shows up here even if writing and
  // reading still agree with each other. Integers are stored low byte first, and the count before
  // the text is in characters, not bytes.
  const std::vector<uint8_t> expected = {1, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0,  0x71, 0x40,  4, 0, 0, 0,
                                         'S', 0, 'a', 0, 'v', 0, 'e', 0};
  EXPECT_EQ(s.Data(), expected);
}

TEST_F(TCustomisableMenuItemsListTest, StoredFormWritesAndReadsBack) {
  TCustomisableMenuItemsList list;
  // The order is deliberately neither the source's nor alphabetical, because the stored form has
  // to keep the order of the list.
  for (int i : {2, 0, 3}) list.AddOne(fSource.Item(i));
  TMemoryStream s;
  ASSERT_TRUE(list.SaveToStream(s));
  // Writing leaves the position at the end, so the stream has to be wound back before it is read.
  s.Seek(0);
  TCustomisableMenuItemsList back;
  ASSERT_TRUE(back.ReadFromStream(s, fSource));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Tag(0), 82);
  EXPECT_EQ(back.Tag(1), 1);
  EXPECT_EQ(back.Tag(2), 60);
  EXPECT_EQ(back.Caption(0), "Undo");
}

TEST_F(TCustomisableMenuItemsListTest, TruncatedBytesAreRefusedAndChangeNothing) {
  TCustomisableMenuItemsList list;
  for (int i : {0, 1, 2}) list.AddOne(fSource.Item(i));
  TMemoryStream full;
  ASSERT_TRUE(list.SaveToStream(full));
  // Tries each shorter length from no bytes up to one less than the whole, so the cut falls inside
  // every field in turn.
  for (size_t cut = 0; cut < full.Data().size(); ++cut) {
    TMemoryStream s(std::vector<uint8_t>(full.Data().begin(), full.Data().begin() + static_cast<long>(cut)));
    TCustomisableMenuItemsList target;
    // An item is put in beforehand so that a read which clears or fills the target before it has
    // checked everything is caught.
    target.AddOne(fSource.Item(3));
    const TStatus read = target.ReadFromStream(s, fSource);
    EXPECT_FALSE(read) << cut;
    EXPECT_NE(read.Message(), "");
    ASSERT_EQ(target.Count(), 1) << cut;
    EXPECT_EQ(target.Tag(0), 60);
  }
}

TEST_F(TCustomisableMenuItemsListTest, ForeignAndDamagedFormsAreRefused) {
  // Writes the stored form by hand, with no shortcut and the caption x for every item. The good
  // form further down is accepted with these captions, so the reader recognises commands by tag
  // and not by caption.
  const auto form = [](int32_t version, int32_t count, std::vector<int32_t> tags, bool trailing = false) {
    TMemoryStream s;
    s.WriteInt32(version);
    s.WriteInt32(count);
    for (int32_t tag : tags) {
      s.WriteInt32(tag);
      s.WriteUInt16(0);
      WriteAString(s, u"x");
    }
    if (trailing) s.WriteUInt8(0);
    s.Seek(0);
    return s;
  };
  // The stream is held by value and not const, since reading moves its position; the loop below
  // takes the rows by reference for the same reason.
  struct TRow {
    const char* name;
    TMemoryStream stream;
  };
  // Each row breaks one rule. The count of 1000 is followed by only two items, and tag 999 is not
  // in fSource.
  TRow rows[] = {
      {"newer form", form(2, 1, {1})},
      {"negative count", form(1, -1, {})},
      {"count beyond the bytes left", form(1, 1000, {1, 22})},
      {"command not customisable", form(1, 1, {999})},
      {"command twice", form(1, 2, {1, 1})},
      {"bytes after the last item", form(1, 1, {1}, true)},
  };
  for (TRow& r : rows) {
    TCustomisableMenuItemsList target;
    const TStatus read = target.ReadFromStream(r.stream, fSource);
    EXPECT_FALSE(read) << r.name;
    EXPECT_EQ(target.Count(), 0) << r.name;
  }
  // A sound form from the same helper is accepted, which shows that the refusals above come from
  // the damage and not from the way the helper writes.
  TMemoryStream good = form(1, 2, {60, 22});
  TCustomisableMenuItemsList target;
  EXPECT_TRUE(target.ReadFromStream(good, fSource));
  EXPECT_EQ(target.Count(), 2);
}

// Fails every rename, so an atomic save can only leave the old file.
class TFailingRename : public TFileOps {
public:
  // Sets errno as a failing system call does, so code that builds a message from it has a real
  // error to report.
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

TEST_F(TCustomisableMenuItemsListTest, FileSaveIsAtomicAndLoadsBack) {
  char pattern[] = "/tmp/cvmenu-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string path = folder + "/right-click menu.dat";
  TCustomisableMenuItemsList list;
  list.AddOne(fSource.Item(1));
  ASSERT_TRUE(list.SaveToFile(path));
  // The size with one item stored. A second item would make the file longer, so an unchanged size
  // means the old file is still in place.
  const auto old_size = std::filesystem::file_size(path);

  list.AddOne(fSource.Item(0));
  TFailingRename failing;
  // The replacement is a local object, so the previous operations must be put back before it goes
  // out of scope and before any later save.
  TFileOps* previous = SetFileOps(&failing);
  EXPECT_FALSE(list.SaveToFile(path));
  SetFileOps(previous);
  EXPECT_EQ(std::filesystem::file_size(path), old_size);
  // Counts the folder's entries: only the saved file may remain after the failed rename.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";

  TCustomisableMenuItemsList back;
  ASSERT_TRUE(back.LoadFromFile(path, fSource));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Tag(0), 22);

  // One byte short is enough for a refusal. The message has to name the file, and the list keeps
  // the item it loaded before.
  std::filesystem::resize_file(path, old_size - 1);
  const TStatus cut = back.LoadFromFile(path, fSource);
  EXPECT_FALSE(cut);
  EXPECT_NE(cut.Message().find(path), std::string::npos) << cut.Message();
  EXPECT_EQ(back.Count(), 1);
  EXPECT_FALSE(back.LoadFromFile(folder + "/missing.dat", fSource));
  std::filesystem::remove_all(folder);
}

// The data module is created after the base fixture is set up and released before it is torn down,
// so the base's environment exists for the module's whole life.
class TDataModuleCustomisingTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    fMenu = std::make_unique<TDataModuleCorvane>();
  }
  void TearDown() override {
    fMenu.reset();
    TMenuTest::TearDown();
  }
  std::unique_ptr<TDataModuleCorvane> fMenu;
};

TEST_F(TDataModuleCustomisingTest, CustomisableItemsAreTheCustomisableCommandsSortedByCaption) {
  const TCustomisableMenuItemsList& items = fMenu->CustomisableMenuItems;
  ASSERT_GT(items.Count(), 100);
  // Compares neighbours without regard to case, which is the order the list is expected to be
  // sorted in.
  for (int i = 1; i < items.Count(); ++i)
    EXPECT_LE(items.Caption(i - 1).compare(items.Caption(i), Qt::CaseInsensitive), 0) << i;
  for (int i = 0; i < items.Count(); ++i) EXPECT_TRUE(CustomisableMenuTagSet().test(static_cast<size_t>(items.Tag(i))));
  EXPECT_GE(items.TagIndexOf(1), 0);
  EXPECT_EQ(items.TagIndexOf(79), -1) << "the item captioned \"o\"";
  EXPECT_EQ(items.TagIndexOf(9), -1);
  EXPECT_EQ(items.TagIndexOf(56), -1) << "not customisable";
  EXPECT_EQ(fMenu->TagToCustomisableMenuCaption(82), "Undo");
  EXPECT_EQ(fMenu->TagToCustomisableMenuCaption(65), "Stop-, Lemma- & Matchlists");
  // A tag that is not customisable gives an empty caption, and a caption that is not gives -1.
  EXPECT_EQ(fMenu->TagToCustomisableMenuCaption(56), "");
  EXPECT_EQ(fMenu->CustomisableTagOfCaption("Copy"), 22);
  EXPECT_EQ(fMenu->CustomisableTagOfCaption("Cause a Crash"), -1);
  // Only the customisable list strips the ampersand; the action itself must keep it or the menu
  // loses its keyboard access.
  EXPECT_EQ(fMenu->MenuItemOfTag(82)->text(), "&Undo") << "the menu keeps its hot keys";
  EXPECT_EQ(fMenu->PopupMenuItems.Count(), 0);
}

// Making every customisable item an auto-check item put a check mark on "Save" after a click.
TEST_F(TDataModuleCustomisingTest, RebuildLeavesPlainCommandsUncheckable) {
  fMenu->RebuildCustomisableMenuItems();
  EXPECT_FALSE(fMenu->MenuItemOfTag(1)->isCheckable());
  // Triggering a checkable action switches its check mark, so a click is what makes a wrongly set
  // property visible.
  fMenu->MenuItemOfTag(1)->trigger();
  EXPECT_FALSE(fMenu->MenuItemOfTag(1)->isChecked());
  // An item that is meant to be checkable must still be so after the rebuild.
  EXPECT_TRUE(fMenu->MenuItemOfTag(114)->isCheckable());
}

TEST_F(TDataModuleCustomisingTest, RightClickMenuTakesAtMostTheFirstTenEntries) {
  // Ten entries are considered. Unknown matches no command but still uses up a place, so nine tags
  // result, and Plot and Links, in eleventh and twelfth place, are left out. Spaces around a
  // caption and a shortcut after the colon do not hinder the match.
  const QStringList entries = {"Save:Ctrl+F2", " Copy ", "Find:Ctrl+F", "Unknown", "Layout", "Refresh",
                               "Zap",          "Delete", "Close",       "Undo",    "Plot",   "Links"};
  fMenu->SetRightClickMenuItems(&entries);
  for (int32_t tag : {1, 22, 170, 29, 33, 11, 12, 26, 82}) EXPECT_TRUE(GetPopupMenuTagInUse(tag)) << tag;
  for (int32_t tag : {39, 41}) EXPECT_FALSE(GetPopupMenuTagInUse(tag)) << tag;
  EXPECT_EQ(GetPopupMenuTagsInUse().count(), 9u);
  // Setting the entries only marks tags as in use; the rebuild turns the marks into the popup
  // list, in menu order and not in the order of the entries.
  fMenu->RebuildCustomisableMenuItems();
  ASSERT_EQ(fMenu->PopupMenuItems.Count(), 9);
  EXPECT_EQ(fMenu->PopupMenuItems.Caption(0), "Save") << "menu order: File first";
  fMenu->SetRightClickMenuItems(nullptr);
  EXPECT_EQ(GetPopupMenuTagsInUse().count(), 9u) << "no list changes nothing";
  // An empty list clears the choice, whereas a null pointer above leaves it as it was.
  const QStringList none;
  fMenu->SetRightClickMenuItems(&none);
  EXPECT_EQ(GetPopupMenuTagsInUse().count(), 0u);
}

TEST_F(TDataModuleCustomisingTest, CheckMenuCompatibilityMendsEntries) {
  // A known command gets its own shortcut back whatever was written, or none if it has none. An
  // unknown command loses a shortcut that belongs to another command and keeps Ctrl+Q. An entry
  // without a shortcut is left alone, even with a trailing colon.
  const std::pair<const char*, const char*> rows[] = {
      {"Copy:Ctrl+C", "Copy:Ctrl+C"},
      {"Copy:Ctrl+F2", "Copy:Ctrl+C"},  // Ctrl+F2 is Save's
      {"Copy:Ctrl+Q", "Copy:Ctrl+C"},
      {"Colours:Ctrl+F2", "Colours"},  // Colours has no shortcut
      {"Unknown:Ctrl+F2", "Unknown"},
      {"Unknown:Ctrl+Q", "Unknown:Ctrl+Q"},
      {"Save", "Save"},
      {"Save:", "Save:"},
  };
  for (const auto& [in, out] : rows) {
    // CheckMenuCompatibility changes the string it is given, so each row works on its own copy.
    QString entry = in;
    fMenu->CheckMenuCompatibility(entry);
    EXPECT_EQ(entry, QString(out)) << in;
  }
}

TEST_F(TDataModuleCustomisingTest, StoredRightClickMenuLoadsBackAndARefusedFileChangesNothing) {
  char pattern[] = "/tmp/cvpopup-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/popup.dat";
  const QStringList entries = {"Copy", "Find", "Plot"};
  fMenu->SetRightClickMenuItems(&entries);
  fMenu->RebuildCustomisableMenuItems();
  ASSERT_TRUE(fMenu->SavePopupMenuItemsToFile(path));

  // Empties both the tags and the list, so that what is found after the load can only have come
  // from the file.
  ClearPopupMenuTagsInUse();
  fMenu->RebuildCustomisableMenuItems();
  ASSERT_EQ(fMenu->PopupMenuItems.Count(), 0);
  ASSERT_TRUE(fMenu->LoadPopupMenuItemsFromFile(path));
  EXPECT_EQ(fMenu->PopupMenuItems.Count(), 3);
  EXPECT_TRUE(GetPopupMenuTagInUse(39));

  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
  // A choice that shares nothing with the file is made before the refused load. Any item or tag
  // taken over from the shortened file would then show, such as 39 for Plot.
  const QStringList other = {"Save"};
  fMenu->SetRightClickMenuItems(&other);
  fMenu->RebuildCustomisableMenuItems();
  EXPECT_FALSE(fMenu->LoadPopupMenuItemsFromFile(path));
  ASSERT_EQ(fMenu->PopupMenuItems.Count(), 1);
  EXPECT_EQ(fMenu->PopupMenuItems.Tag(0), 1);
  EXPECT_TRUE(GetPopupMenuTagInUse(1));
  EXPECT_FALSE(GetPopupMenuTagInUse(39));
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace corvane
