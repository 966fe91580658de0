/*
 * Exercises the set-up that each new tool window goes through, and the dead-key list that it
 * fills. The first group of tests builds a throw-away window, passes it to SetUpToolFormComponents
 * and then looks both at its widgets and at process-wide state: the global dead-key list and the
 * keyboard layout. That state outlives a window, so the fixture resets it around each test, and
 * several tests set up windows in a row to tell work done once from work repeated. The later
 * groups use local TDeadCharList objects and the style names, and need no window.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

#include "toolwindow/deadcharlist.h"
#include "toolwindow/filenameedit.h"
#include "toolwindow/smalldialogsettings.h"
#include "toolwindow/tests/smalldialogs_test_support.h"
#include "toolwindow/tmsconsts.h"
#include "toolwindow/toolformsetup.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class ToolFormSetUpTest : public testing::TSmallDialogTest {
protected:
  void SetUp() override {
    TSmallDialogTest::SetUp();
    ResetToolFormSetUpForTests();
  }
  void TearDown() override {
    // A test may have installed a lambda that captures its own locals by reference. Dropping it
    // here keeps a later window set-up from calling into variables that are gone.
    SetKeyboardLayoutActivator({});
    ResetToolFormSetUpForTests();
    TSmallDialogTest::TearDown();
  }
  // The set-up looks for the user's dead keys at this path, so a test writes the file before it
  // sets up a window.
  fs::path DeadKeysFile() const { return fDir / kCustomisedDeadKeysFile; }
};

// A main window's components: a pager with a page that holds a panel with a label and a
// file-name edit, and a label of the form itself.
struct TFormWithPages {
  QWidget form;
  QTabWidget* pager = new QTabWidget(&form);
  // It has no parent until addTab gives it to the pager; from then on destroying the form frees
  // the page and all that hangs on it.
  QWidget* page = new QWidget;
  QFrame* panel = new QFrame(page);
  QLabel* nested = new QLabel(QStringLiteral("nested"), panel);
  TCVFileNameEdit* edit = new TCVFileNameEdit(panel);
  QLabel* top = new QLabel(QStringLiteral("top"), &form);

  TFormWithPages() {
    pager->addTab(page, QStringLiteral("page"));
    // A QLabel does not fill its background by default, so without these two calls the later check
    // for false would pass even if the set-up did nothing.
    nested->setAutoFillBackground(true);
    top->setAutoFillBackground(true);
  }
};

TEST_F(ToolFormSetUpTest, LabelsNestedInPanelsOnPagesBecomeTransparent) {
  SetOpenAndSaveDialogOption(2);
  TFormWithPages f;
  SetUpToolFormComponents(&f.form);
  // The nested label sits below pager, page and panel, so a walk over the form's direct children
  // alone would find only the top one.
  for (QLabel* label : {f.nested, f.top}) {
    EXPECT_FALSE(label->autoFillBackground()) << label->text().toStdString();
    EXPECT_TRUE(label->testAttribute(Qt::WA_NoSystemBackground)) << label->text().toStdString();
  }
  EXPECT_EQ(f.edit->DialogViewOption(), 2) << "the file-name edit takes the dialogs' view";
}

TEST_F(ToolFormSetUpTest, TheDeadKeyFileIsReadOnceItHasBeenRead) {
  SetDeadKeyListCustomised(true);
  WriteFile(DeadKeysFile(), "# my keys\n^\tx\tX\n");
  TFormWithPages first;
  SetUpToolFormComponents(&first.form);
  EXPECT_TRUE(DeadKeyListRead());
  EXPECT_EQ(GlobalDeadCharList().Compose(U'^', U'x'), std::optional<char32_t>(U'X'));

  // The file now maps the same pair to Y. Getting X after the second window shows that the first
  // reading still stands.
  WriteFile(DeadKeysFile(), "^ x Y\n");
  TFormWithPages second;
  SetUpToolFormComponents(&second.form);
  EXPECT_EQ(GlobalDeadCharList().Compose(U'^', U'x'), std::optional<char32_t>(U'X')) << "not read again";
}

TEST_F(ToolFormSetUpTest, AFailedDeadKeyReadKeepsTheDefaultsAndIsTriedAgain) {
  SetDeadKeyListCustomised(true);
  // Two fields where three are needed make the load fail. The read flag then stays false, which is
  // what lets the second window try the mended file.
  WriteFile(DeadKeysFile(), "^ x\n");
  TFormWithPages first;
  SetUpToolFormComponents(&first.form);
  EXPECT_FALSE(DeadKeyListRead());
  EXPECT_EQ(GlobalDeadCharList().CustomCount(), 0u);
  EXPECT_EQ(GlobalDeadCharList().Compose(U'^', U'o'), std::optional<char32_t>(U'\u00F4')) << "the default dead keys";

  WriteFile(DeadKeysFile(), "^ x X\n");
  TFormWithPages second;
  SetUpToolFormComponents(&second.form);
  EXPECT_TRUE(DeadKeyListRead());
  EXPECT_EQ(GlobalDeadCharList().Compose(U'^', U'x'), std::optional<char32_t>(U'X'));
}

TEST_F(ToolFormSetUpTest, AnUncustomisedDeadKeyListIsNotRead) {
  // The file is well formed, so what keeps it from being read is that the list was not marked as
  // customised.
  WriteFile(DeadKeysFile(), "^ x X\n");
  TFormWithPages f;
  SetUpToolFormComponents(&f.form);
  EXPECT_FALSE(DeadKeyListRead());
  EXPECT_EQ(GlobalDeadCharList().CustomCount(), 0u);
}

TEST_F(ToolFormSetUpTest, TheKeyboardLayoutIsActivatedOncePerRun) {
  std::vector<int32_t> activated;
  bool succeeds = false;
  SetKeyboardLayoutActivator([&](int32_t layout) {
    activated.push_back(layout);
    return succeeds ? TStatus() : TStatus::Fail("no layout " + std::to_string(layout));
  });
  {
    TFormWithPages f;
    SetUpToolFormComponents(&f.form);
    EXPECT_TRUE(activated.empty()) << "no layout chosen";
  }
  SetKeyboardChoice(1031);
  // Both windows call the activator and both calls fail, giving two entries in the vector but a
  // single message in the sink.
  for (int window = 0; window < 2; ++window) {
    TFormWithPages f;
    SetUpToolFormComponents(&f.form);
  }
  EXPECT_EQ(activated, (std::vector<int32_t>{1031, 1031})) << "a failure is tried again with the next window";
  EXPECT_EQ(fSink.Count(), 1u) << "and shown once";
  succeeds = true;
  // The first of these three windows succeeds and the other two skip the call, so the two entries
  // from before grow to three, not five.
  for (int window = 0; window < 3; ++window) {
    TFormWithPages f;
    SetUpToolFormComponents(&f.form);
  }
  EXPECT_EQ(activated, (std::vector<int32_t>{1031, 1031, 1031}));
  EXPECT_TRUE(KeyboardLayoutActivated());
}

TEST_F(ToolFormSetUpTest, WithoutAnActivatorTheChosenLayoutIsRefusedWithAMessage) {
  SetKeyboardChoice(1036);
  TFormWithPages f;
  SetUpToolFormComponents(&f.form);
  EXPECT_FALSE(KeyboardLayoutActivated());
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("1036"), std::string::npos);
}

// ---- the dead-key list

class DeadCharListTest : public testing::TSmallDialogTest {};

TEST_F(DeadCharListTest, TheDefaultsComposeTheCommonAccents) {
  struct TCase {
    char32_t dead, base;
    std::optional<char32_t> composed;
  };
  // The last two cases fail for different reasons: the tilde is a dead key without a composition
  // for q, while x is no dead key at all.
  const TCase cases[] = {{U'\u00B4', U'e', U'\u00E9'}, {U'`', U'a', U'\u00E0'},    {U'^', U'O', U'\u00D4'},
                         {U'\u00A8', U'u', U'\u00FC'}, {U'~', U'n', U'\u00F1'},    {U'~', U'q', std::nullopt},
                         {U'x', U'e', std::nullopt}};
  TDeadCharList list;
  for (const TCase& c : cases)
    EXPECT_EQ(list.Compose(c.dead, c.base), c.composed) << static_cast<uint32_t>(c.dead) << "+" << static_cast<uint32_t>(c.base);
  EXPECT_TRUE(list.IsDeadChar(U'^'));
  EXPECT_FALSE(list.IsDeadChar(U'x'));
}

TEST_F(DeadCharListTest, AFileOfAnotherFormIsRefusedNamingTheLine) {
  struct TCase {
    std::string bytes;
    const char* where;
  };
  const TCase cases[] = {{"^ x X\n^ y\n", "line 2"},
                         {"^ x XY\n", "line 1"},
                         {"\n# c\n^ x X Z\n", "line 3"},
                         {std::string("^ x \xff\n"), "UTF-8"},
                         {"U+005E x U+110000\n", "line 1"},
                         {"U+D800 x y\n", "line 1"}};
  for (const TCase& c : cases) {
    TDeadCharList list;
    list.Add(U'~', U'x', U'Q');
    const fs::path file = fDir / "keys.dat";
    WriteFile(file, c.bytes);
    const TStatus s = list.LoadFromFile(file.string());
    ASSERT_FALSE(s) << c.bytes;
    EXPECT_NE(s.Message().find(c.where), std::string::npos) << s.Message();
    EXPECT_EQ(list.Compose(U'~', U'x'), std::optional<char32_t>(U'Q')) << "the list as it was";
  }
}

TEST_F(DeadCharListTest, CharactersMayBeWrittenAsCodePoints) {
  const fs::path file = fDir / "keys.dat";
  // One line mixes both notations: the prefix is taken in either case, and the last field is the
  // UTF-8 form of U+1E8D.
  WriteFile(file, "U+005E u+0078 \xE1\xBA\x8D\n");
  TDeadCharList list;
  ASSERT_TRUE(list.LoadFromFile(file.string()));
  EXPECT_EQ(list.Compose(U'^', U'x'), std::optional<char32_t>(U'\u1E8D'));
}

TEST_F(DeadCharListTest, TheUsersEntriesGoAndComeBackThroughTheFile) {
  TDeadCharList list;
  list.Add(U'^', U'x', U'\u1E8D');
  list.Add(U'\u00B4', U'e', U'E');   // overrides a default
  list.Add(U'#', U'1', U'\U0001D7CF');  // "#" begins a comment; beyond the basic plane
  list.Add(U'~', U' ', U'~');           // a blank separates the fields
  const fs::path file = fDir / "keys.dat";
  ASSERT_TRUE(list.SaveToFile(file.string()));
  TDeadCharList read;
  ASSERT_TRUE(read.LoadFromFile(file.string()));
  // The count covers the user's entries alone; the one that overrides a default counts as one of
  // the four.
  EXPECT_EQ(read.CustomCount(), 4u);
  EXPECT_EQ(read.Compose(U'~', U' '), std::optional<char32_t>(U'~'));
  EXPECT_EQ(read.Compose(U'^', U'x'), std::optional<char32_t>(U'\u1E8D'));
  EXPECT_EQ(read.Compose(U'\u00B4', U'e'), std::optional<char32_t>(U'E'));
  EXPECT_EQ(read.Compose(U'#', U'1'), std::optional<char32_t>(U'\U0001D7CF'));
  EXPECT_TRUE(read.IsDeadChar(U'#'));
  EXPECT_EQ(read.Compose(U'\u00B4', U'a'), std::optional<char32_t>(U'\u00E1')) << "the other defaults stay";
}

TEST(StyleNames, ThirteenNamesAndANumberForTheRest) {
  EXPECT_EQ(StyleNames().size(), 13u);
  for (const auto& n : StyleNames()) EXPECT_FALSE(n.empty());
  EXPECT_EQ(StyleName(0), std::string(StyleNames()[0]));
  // Valid indices run from 0 to 12, so 13 is the first beyond the end. The text carries the index
  // as given, negative ones included.
  EXPECT_EQ(StyleName(13), "style 13");
  EXPECT_EQ(StyleName(-1), "style -1");
}

}  // namespace
}  // namespace corvane
