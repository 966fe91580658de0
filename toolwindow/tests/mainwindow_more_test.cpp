// Tests of the main window's display commands, recent files, dropped files, the wait for the
// controller, the tag handler of its documents, the lists of a batch zip and the key-word
// database's exports.
#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "foundation/batch_zip.h"
#include "foundation/text_tag_handler.h"
#include "keywords/kwdblist.h"
#include "keywords/tests/kwdoc_test_support.h"
#include "platform/cmdline/parameterhandling.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/batchchoose.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/filefolderchooser.h"
#include "toolwindow/startwizardk.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/tests/keywords_window_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using D = TKeyWord_Database_settings;

using keywords_window_tests::ProcessEvents;
using keywords_window_tests::Slurp;
using keywords_window_tests::TTestSaveChooser;
using keywords_window_tests::TKeyWordsWindowTest;

// Fixture for commands that start programs, write temporary files or ask for names. Each of these
// is led to something the test can inspect: fStarted, a folder of its own and fChooser.
class TMainWindowMoreTest : public TKeyWordsWindowTest {
protected:
  // The old value of the variable is copied at once, because the pointer from getenv may no longer
  // be valid after setenv. The starter notes the command line and returns a default status, so
  // nothing is really launched. The controller's window is set to 0 so that each test begins
  // without one.
  void SetUp() override {
    TKeyWordsWindowTest::SetUp();
    fOldChooser = SetFileChooser(&fChooser);
    if (const char* old = std::getenv("CORVANE_TEMP_DIR")) fOldTemp = old;
    ::setenv("CORVANE_TEMP_DIR", (fDir / "tmp").c_str(), 1);
    SetProgramStarter([this](const std::vector<std::string>& argv) {
      fStarted.push_back(argv);
      return TStatus();
    });
    SetActiveMainToolWindow(kControllerTool, 0);
  }
  void TearDown() override {
    CloseWindow();
    SetProgramStarter(nullptr);
    SetFileChooser(fOldChooser);
    // An empty string here means that the variable was not set before, so it is removed and not
    // set to an empty value.
    if (fOldTemp.empty())
      ::unsetenv("CORVANE_TEMP_DIR");
    else
      ::setenv("CORVANE_TEMP_DIR", fOldTemp.c_str(), 1);
    TKeyWordsWindowTest::TearDown();
  }

  // A drag that enters the window and is dropped there; the drop is handled afterwards.
  void DragAndDrop(QMimeData* data) {
    // Both events borrow the data, which stays the caller's: it must live until this method
    // returns and be deleted by the caller afterwards. The enter event comes first, as in a real
    // drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form(), &drop);
    // sendEvent returns before the dropped file is opened. Running the event loop here carries out
    // that later step, so the callers can look at the document at once.
    ProcessEvents();
  }

  // The menu is filled again on each call, so treat the actions of an earlier call as gone. The
  // vector holds pointers to actions that belong to the menu side, not to the test.
  std::vector<QAction*> RecentItems() {
    Form().FillRecentFilesMenu();
    const QList<QAction*> items = Form().PopupMenuLastFile()->actions();
    return std::vector<QAction*>(items.begin(), items.end());
  }

  TTestSaveChooser fChooser;
  TFileChooser* fOldChooser = nullptr;
  std::string fOldTemp;
  // One command line per program start. The tests read the last argument as the file that was
  // handed over.
  std::vector<std::vector<std::string>> fStarted;
};

// ---- display commands

TEST_F(TMainWindowMoreTest, NumberDisplayCommandsSetTheDisplayAndTheirCheckMarks) {
  ASSERT_TRUE(Open(MakeKwsDocument("display.kws")));
  struct TCase {
    int32_t tag;
    int32_t mode;
  };
  // The modes do not follow from the tags by one rule: 105 to 107 give 2 to 4, but 108 gives 0.
  // The order is mixed, so that each step has to change the mode.
  const TCase cases[] = {{106, 3}, {105, 2}, {107, 4}, {108, 0}};
  for (const TCase& c : cases) {
    Form().MenuItemClick(c.tag, nullptr);
    EXPECT_EQ(GetDisplayWordsPerMillion(), c.mode) << c.tag;
    // All four items are looked at after each command, because setting one mark without clearing
    // the former one would otherwise pass. The stored state and the visible menu action are
    // checked separately.
    for (int32_t tag = 105; tag <= 108; ++tag) {
      EXPECT_EQ(GetMenuItemChecked(tag), tag == c.tag) << c.tag << " " << tag;
      ASSERT_NE(fModule->MenuItemOfTag(tag), nullptr);
      EXPECT_EQ(fModule->MenuItemOfTag(tag)->isChecked(), tag == c.tag) << c.tag << " " << tag;
    }
  }
}

TEST_F(TMainWindowMoreTest, DisplayCommandsWithoutADocumentChangeNothing) {
  SetDisplayWordsPerMillion(0);
  // With a document 107 would set mode 4. Without one the answer is false and the mode stays at
  // the 0 set above.
  EXPECT_FALSE(Form().HandleDisplayMenuCommand(107));
  EXPECT_EQ(GetDisplayWordsPerMillion(), 0);
}

TEST_F(TMainWindowMoreTest, ClearCommandsRemoveEveryMatchAndMark) {
  ASSERT_TRUE(Open(MakeKwsDocument("clear.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  // The clear commands reach the grid through the shared window list, so the test first makes sure
  // that this grid is the current one.
  ASSERT_EQ(ToolWindowList().CurrentGrid(), &grid);
  TCVBaseLemmaMatchCapableList& list = *grid.List();
  ASSERT_GE(list.Count(), 2);
  list.SetMatched(0, true);
  list.SetMatched(1, true);
  grid.Model().SetMarkOfListRow(0, kMarkHead);
  grid.Model().SetMarkOfListRow(1, kMarkMember);
  // The display commands go on to the grid: the answer is false.
  EXPECT_FALSE(Form().HandleDisplayMenuCommand(209));
  // Command 209 takes away the matches and leaves the marks. The marks go with 208. Setting both
  // kinds beforehand shows that neither command does the work of the other.
  EXPECT_FALSE(list.GetMatched(0));
  EXPECT_FALSE(list.GetMatched(1));
  EXPECT_TRUE(grid.Model().HasMarks());
  Form().MenuItemClick(208, nullptr);
  EXPECT_FALSE(grid.Model().HasMarks());
}

TEST_F(TMainWindowMoreTest, TagDisplayCommandsSetTheDocumentsTagDisplay) {
  ASSERT_TRUE(Open(MakeKwsDocument("tagdisplay.kws")));
  // The position in this array is the value stored: 219 gives 0, 220 gives 1, 221 gives 2 and 223
  // gives 3. Tag 222 is not among them, so the value cannot be had by subtracting 219.
  const int32_t tags[] = {219, 220, 221, 223};
  for (uint8_t how = 0; how < 4; ++how) {
    EXPECT_TRUE(Form().HandleSharedMenuCommand(tags[how]));
    EXPECT_EQ(Form().Data()->TextSettings().Get(TTextsett_rec32::TagDisplay), how) << tags[how];
    for (int32_t tag : tags) EXPECT_EQ(GetMenuItemChecked(tag), tag == tags[how]) << tags[how] << " " << tag;
  }
  // Without a document the commands are taken and change nothing.
  Form().CloseDataNow();
  ASSERT_EQ(Form().Data(), nullptr);
  // The command reports that it was taken, yet 223 keeps the check mark from the last round of the
  // loop.
  EXPECT_TRUE(Form().HandleSharedMenuCommand(220));
  EXPECT_TRUE(GetMenuItemChecked(223));
}

TEST_F(TMainWindowMoreTest, ListCarryingTagsOffersToShowThemAsPrefixes) {
  ASSERT_TRUE(Open(MakeKwsDocument("tagged.kws")));
  TKeyWordList& list = Form().KeyWordsData()->KWs();
  // Tags are switched on in the settings before the first call, so the missing question below
  // comes from the entries and not from this setting.
  SetTagsWanted(1);
  fSink.Clear();
  // Entries without tags: nothing is asked.
  list.StoredListInfo().fCarriesTags = false;
  Form().AskTagsAsPrefix(list);
  EXPECT_EQ(fSink.Count(), 0u);
  list.StoredListInfo().fCarriesTags = true;
  // A refusal leaves the display at 0 and is not remembered: the next call asks again. Agreement
  // sets it to 1, the same value that command 220 sets, together with its check mark.
  fSink.QueueAnswer(kAnswerNo);
  Form().AskTagsAsPrefix(list);
  EXPECT_EQ(fSink.Count(), 1u);
  EXPECT_EQ(Form().Data()->TextSettings().Get(TTextsett_rec32::TagDisplay), 0);
  fSink.QueueAnswer(kAnswerYes);
  Form().AskTagsAsPrefix(list);
  EXPECT_EQ(Form().Data()->TextSettings().Get(TTextsett_rec32::TagDisplay), 1);
  EXPECT_TRUE(GetMenuItemChecked(220));
  // Already prefixes: not asked again.
  Form().AskTagsAsPrefix(list);
  // Two questions in all, the refused one and the accepted one. The last call added none.
  EXPECT_EQ(fSink.Count(), 2u);
}

TEST_F(TMainWindowMoreTest, HelpCommandShowsThisToolsHelpContext) {
  SetCVHelpAccessMode(0);
  std::vector<int32_t> shown;
  Form().DataModule().SetHelpViewer([&shown](int32_t context) { shown.push_back(context); });
  EXPECT_TRUE(Form().HandleSharedMenuCommand(144));
  EXPECT_EQ(shown, std::vector<int32_t>{2190});
}

// ---- recent files

TEST_F(TMainWindowMoreTest, RecentFilesShowTheLastTwoThatStillExist) {
  const std::string first = MakeKwsDocument("first.kws");
  const std::string second = MakeKwsDocument("second.kws");
  EXPECT_TRUE(RecentItems().empty());
  // Setting one main file gives one item. Setting another moves the first into second place, so
  // the menu grows to two.
  SetLastMainToolFileName(kToolKeyWords, first);
  std::vector<QAction*> items = RecentItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->text().toStdString(), first);
  EXPECT_EQ(items[0]->objectName().toStdString(), "LastFileMenuItem1");
  SetLastMainToolFileName(kToolKeyWords, second);
  items = RecentItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->text().toStdString(), second);
  EXPECT_EQ(items[1]->text().toStdString(), first);
  EXPECT_EQ(items[1]->objectName().toStdString(), "LastFileMenuItem2");
  // A file deleted since is not offered; the other keeps its number.
  fs::remove(second);
  items = RecentItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->text().toStdString(), first);
  EXPECT_EQ(items[0]->objectName().toStdString(), "LastFileMenuItem2");
}

TEST_F(TMainWindowMoreTest, OpeningADocumentPutsItFirstAmongTheRecentFiles) {
  const std::string a = MakeKwsDocument("a.kws");
  const std::string b = MakeKwsDocument("b.kws");
  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Open(b));
  // The menu is read without being filled by the test, so opening a document must itself have
  // brought it up to date.
  const QList<QAction*> items = Form().PopupMenuLastFile()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->data().toString().toStdString(), b);
  EXPECT_EQ(items[1]->data().toString().toStdString(), a);
  // Choosing the second opens it.
  items[1]->trigger();
  ASSERT_NE(Form().Data(), nullptr);
  EXPECT_EQ(Form().Data()->OpenedFilename, a);
}

TEST_F(TMainWindowMoreTest, RecentFileWhoseNameHoldsBackslashNOpensTheFileNotItsCaption) {
  // The name contains a real backslash followed by n, which is allowed in a file name where the
  // slash separates folders. In the caption the n becomes N, so the menu shows old\New.kws, a file
  // that does not exist.
  const std::string path = MakeKwsDocument("old\\new.kws");
  SetLastMainToolFileName(kToolKeyWords, path);
  const std::vector<QAction*> items = RecentItems();
  ASSERT_EQ(items.size(), 1u);
  const std::string shown = items[0]->text().toStdString();
  EXPECT_NE(shown.find("old\\New.kws"), std::string::npos) << shown;
  EXPECT_EQ(GetLastMainToolFileName(kToolKeyWords), path);
  // The item must open the stored path. Taking the name from its caption would look for the
  // changed spelling and fail.
  items[0]->trigger();
  ASSERT_NE(Form().Data(), nullptr);
  EXPECT_EQ(Form().Data()->OpenedFilename, path);
}

TEST_F(TMainWindowMoreTest, RecentFileCaptionDoublesAmpersands) {
  // A single ampersand in a Qt menu text marks the shortcut letter and disappears from view.
  // Doubled, it is shown as one. The letter n after the backslash is raised in the same pass.
  EXPECT_EQ(TMainToolsForm::LastFileMenuCaption("/d/a&b\\nx").toStdString(), "/d/a&&b\\Nx");
}

TEST_F(TMainWindowMoreTest, DamagedRecentFileHistoryIsIgnored) {
  const std::string path = MakeKwsDocument("kept.kws");
  // A byte count far past the end of the value.
  const uint8_t damaged[] = {0xFF, 0xFF, 0xFF, 0x7F, 'x'};
  // Written past the normal setters, straight under the key of this tool's history. Reading it has
  // to fall back to no last-used file, while the main file still gives its item.
  ASSERT_TRUE(SharedSettingsStore().Set("recent-files-2", damaged).Ok());
  SetLastMainToolFileName(kToolKeyWords, path);
  const std::vector<QAction*> items = RecentItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->data().toString().toStdString(), path);
}

// ---- dropped files

TEST_F(TMainWindowMoreTest, DroppingFilesOpensOnlyTheFirst) {
  const std::string first = MakeKwsDocument("dropped1.kws");
  const std::string second = MakeKwsDocument("dropped2.kws");
  // Both files could be opened, so the check on the name below shows that the second was neither
  // opened in place of the first nor after it.
  EXPECT_TRUE(Form().OpenDroppedFiles({first, second}));
  ASSERT_NE(Form().Data(), nullptr);
  EXPECT_EQ(Form().Data()->OpenedFilename, first);
}

TEST_F(TMainWindowMoreTest, DroppedFilesOfOtherToolsAndPlainTextsAreIgnoredSilently) {
  const std::string text = (fDir / "plain.txt").string();
  std::ofstream(text) << "just a text";
  fSink.Clear();
  // A word list (tool 0), a plain text, a folder, a missing file.
  for (const std::string& name : {fStudy, text, fDir.string(), (fDir / "missing.kws").string()})
    EXPECT_FALSE(Form().OpenDroppedFiles({name})) << name;
  // Each file was offered by itself, so none could be hidden behind another. The untouched sink
  // shows that the refusals came without a message.
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TMainWindowMoreTest, DropEventOpensTheDroppedDocumentAfterTheDrop) {
  const std::string path = MakeKwsDocument("event.kws");
  auto* data = new QMimeData;
  // The remote address has the right extension too, so it can be ruled out just by not being a
  // local file. The local one beside it must still be opened.
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path)), QUrl(QStringLiteral("https://example.org/x.kws"))});
  DragAndDrop(data);
  ASSERT_NE(Form().Data(), nullptr);
  EXPECT_EQ(Form().Data()->OpenedFilename, path);
  // Deleted by the test after DragAndDrop has run the delayed opening, since the events do not
  // take the data over.
  delete data;
}

TEST_F(TMainWindowMoreTest, DropOfARemoteAddressOpensNothing) {
  auto* data = new QMimeData;
  // With no local file in the drop there is nothing left to open, and the address must not be
  // turned into a path.
  data->setUrls({QUrl(QStringLiteral("https://example.org/x.kws"))});
  DragAndDrop(data);
  EXPECT_EQ(Form().Data(), nullptr);
  delete data;
}

// ---- the controller

TEST_F(TMainWindowMoreTest, WaitForControllerEndsWhenTheControllerRegisters) {
  // With a limit of 0 and no controller the answer comes at once.
  EXPECT_FALSE(Form().WaitForController(0));
  // Registered while the window waits: the wait processes messages and sees it.
  QTimer::singleShot(0, [] { SetActiveMainToolWindow(kControllerTool, 77); });
  EXPECT_TRUE(Form().WaitForController(600000));
  // Once the controller is registered even a limit of 0 gives true, so the registration is looked
  // at before time is found to be up.
  EXPECT_TRUE(Form().WaitForController(0));
  SetActiveMainToolWindow(kControllerTool, 0);
}

TEST_F(TMainWindowMoreTest, HelpAndActivationMessagesOfTheController) {
  SetCVHelpAccessMode(0);
  std::vector<int32_t> shown;
  Form().DataModule().SetHelpViewer([&shown](int32_t context) { shown.push_back(context); });
  // The second field of the notice is the help context and is passed on unchanged to the viewer.
  Form().HandleNotice({1168, 2430, 0});
  EXPECT_EQ(shown, std::vector<int32_t>{2430});
  const uint64_t own = global_own_HWnd.load();
  global_own_HWnd = 4242;
  SetActiveMainToolWindow(kToolKeyWords, 0);
  Form().HandleNotice({1253, 0, 0});
  EXPECT_EQ(GetActiveMainToolWindow(kToolKeyWords), 4242u);
  global_own_HWnd = own;
  // A message the window does not know changes nothing.
  Form().HandleNotice({4321, 1168, 0});
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Form().Data(), nullptr);
}

TEST(TMainToolsForm, MainFormPlacementByToolAndScreen) {
  struct TCase {
    int32_t tool, caption;
    QSize screen;
    double scale;
    QRect expected;
  };
  // The tool's number moves the window sideways only: tool 0 gives x = 20 x 1 and tool 2 gives x =
  // 20 x 3, with y = 60 for both. Three quarters of 800 by 600 is 600 by 450, below the least size
  // of 640 by 460. At a scale of 1.5 that least size becomes 960 by 690 and is kept even though it
  // is larger than the screen.
  const TCase cases[] = {
      // Three quarters of a large screen, stepped by the tool's number.
      {2, 20, QSize(1920, 1080), 1.0, QRect(60, 60, 1440, 810)},
      {0, 20, QSize(1920, 1080), 1.0, QRect(20, 60, 1440, 810)},
      // A small screen gives the least size, scaled for the screen's density.
      {2, 20, QSize(800, 600), 1.0, QRect(60, 60, 640, 460)},
      {2, 30, QSize(800, 600), 1.5, QRect(90, 90, 960, 690)},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TMainToolsForm::MainFormPlacement(c.tool, c.caption, c.screen, c.scale), c.expected)
        << c.tool << " " << c.screen.width();
}

// ---- tags

TEST_F(TMainWindowMoreTest, DocumentsOfTheWindowCarryItsTagHandler) {
  // Both handlers exist before a document is opened, because the document is given them on
  // opening.
  ASSERT_NE(Form().TagHandler(), nullptr);
  ASSERT_NE(Form().TagsToTranslate(), nullptr);
  ASSERT_TRUE(Open(MakeKwsDocument("tags.kws")));
  // The pointers are compared: document and window share one object. That is why the handler may
  // not be exchanged below while the document is open.
  EXPECT_EQ(Form().Data()->TextTagHandler, Form().TagHandler());
  EXPECT_EQ(Form().Data()->TextTranslateTagHandler, Form().TagsToTranslate());
  // While a document uses it, another language keeps the handler.
  TTextTagHandler* before = Form().TagHandler();
  // Adding 1 gives some language other than the current one, so the request is a real change and
  // its refusal can be seen.
  Form().SetTagHandlerLanguage(before->LCID() + 1);
  EXPECT_EQ(Form().TagHandler(), before);
}

TEST_F(TMainWindowMoreTest, WantedStopListIsLoadedBeforeKeyWordsAreComputed) {
  const std::string stop = (fDir / "stop.txt").string();
  std::ofstream(stop) << "ship\n";
  // Index 2 stands for the stop list both in these settings and in the array of loaded flags. The
  // flag is cleared beforehand, so that it can be true afterwards only if the computation loaded
  // the list.
  SetLemmaMatchStopFilename(kToolKeyWords, 2, stop);
  SetLemmaMatchStopWanted(kToolKeyWords, 2, true);
  SetStopListSettings(kToolKeyWords, 1 << kStopListActiveShift);
  Global_stopLemmaMatchLoaded[2] = false;
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  EXPECT_TRUE(Global_stopLemmaMatchLoaded[2]);
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  const std::vector<std::u16string> words = Form().KeyWordsData()->KWs().KWSAsStringList();
  // "ship" is gone while "sea" is still there once. The second check is needed because an empty
  // result would satisfy the first.
  EXPECT_EQ(std::count(words.begin(), words.end(), u"ship"), 0);
  EXPECT_EQ(std::count(words.begin(), words.end(), u"sea"), 1);
  // The loaded list and its flag are global, so they are cleared to keep the stop word out of the
  // key words of later tests.
  ClearOne(kToolKeyWords, 2);
  Global_stopLemmaMatchLoaded[2] = false;
}

TEST_F(TMainWindowMoreTest, BatchResultsGoToTheChosenWorkbookOnlyWhenWanted) {
  auto doc = NewDocument();
  fChooser.fName = (fDir / "results.xlsx").string();
  fSink.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(Form().OfferResultsToExcel(*doc));
  // A refusal ends the matter before a file name is asked for, and the document's workbook name
  // stays empty.
  EXPECT_EQ(fChooser.fAsked, 0);
  EXPECT_TRUE(doc->ResultsToExcelFilename.empty());
  fSink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(Form().OfferResultsToExcel(*doc));
  EXPECT_EQ(fChooser.fAsked, 1);
  EXPECT_NE(fChooser.fFilter.find("*.xlsx"), std::string::npos);
  EXPECT_EQ(doc->ResultsToExcelFilename, fChooser.fName);
}

TEST_F(TMainWindowMoreTest, WrittenWorkbookIsShownUnlessTheRunIsSilent) {
  const std::string workbook = (fDir / "shown.xlsx").string();
  // The file does not exist yet, so there is nothing to show. The same call is then made with the
  // file in a silent run, and last with the file in a normal run, where it finally starts a
  // program.
  Form().ShowResultsWorkbook(workbook);
  EXPECT_TRUE(fStarted.empty());
  std::ofstream(workbook) << "x";
  Global_run_without_error_messages = true;
  Form().ShowResultsWorkbook(workbook);
  // Set back at once, since the flag is global and would silence the call below and the tests
  // after this one.
  Global_run_without_error_messages = false;
  EXPECT_TRUE(fStarted.empty());
  Form().ShowResultsWorkbook(workbook);
  ASSERT_EQ(fStarted.size(), 1u);
  EXPECT_EQ(fStarted[0].back(), workbook);
}

// ---- batch zips

class TMainWindowBatchTest : public TMainWindowMoreTest {
protected:
  // The second document is made from another word list, in which "sea" is frequent and "ship"
  // rare. The two entries of the zip thus differ, and a test can see which one was opened.
  void SetUp() override {
    TMainWindowMoreTest::SetUp();
    const std::string other = (fDir / "other.lst").string();
    MakeWordList(other, {{u"sea", 80}, {u"ship", 3}, {u"the", 600}}, 10000);
    fLists = {MakeKwsDocument("one.kws"), MakeKwsDocument("two.kws", other)};
    fZip = (fDir / "batch.zip").string();
    // The comment stored in the zip names the type of its lists, so the batch is made in the same
    // way as one the program writes.
    ASSERT_TRUE(ZipFilesAtomically(fZip, fLists, BatchZipComment(kListKeyWords)).Ok());
  }
  std::vector<std::string> fLists;
  std::string fZip;
};

TEST_F(TMainWindowBatchTest, BatchZipShowsItsListsAndOpensTheOneChosen) {
  fSink.QueueAnswer(kAnswerYes);
  // False in spite of the Yes: the answer opens the chooser, and no document exists until an entry
  // is chosen there.
  EXPECT_FALSE(Open(fZip));
  TFormBatchChoose& chooser = Form().BatchChooser();
  EXPECT_TRUE(chooser.isVisible());
  ASSERT_EQ(chooser.ListBox1()->count(), 2);
  // Rows count from 0, so row 1 is two.kws. The window's caption counts from 1 and says "(2 in
  // batch)".
  chooser.ListBox1()->setCurrentRow(1);
  EXPECT_TRUE(chooser.OpenSelectedEntry().read_ok);
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  // The second list: sea is key there, ship is not.
  const std::vector<std::u16string> words = Form().KeyWordsData()->KWs().KWSAsStringList();
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), u"sea");
  // A list inside a zip has no file of its own, so both names stay empty. The recent files take
  // the zip itself.
  EXPECT_TRUE(Form().Data()->OpenedFilename.empty());
  EXPECT_TRUE(CurrentFile().FileName.empty());
  EXPECT_NE(Form().windowTitle().toStdString().find("(2 in batch)"), std::string::npos)
      << Form().windowTitle().toStdString();
  EXPECT_EQ(GetLastMainToolFileName(kToolKeyWords), fZip);
  EXPECT_EQ(Form().CVGridKWs()->List(), &Form().KeyWordsData()->KWs());
}

TEST_F(TMainWindowBatchTest, BatchZipRefusedByTheUserOpensNothing) {
  fSink.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(Open(fZip));
  EXPECT_EQ(Form().Data(), nullptr);
  // Declining leaves the chooser hidden as well, not just the document unopened.
  EXPECT_FALSE(Form().BatchChooser().isVisible());
}

TEST_F(TMainWindowBatchTest, BatchEntryIsNotReadWhenTheOpenDocumentMayNotClose) {
  ASSERT_TRUE(Open(fLists[0]));
  Form().KeyWMemoNotes()->setPlainText(QStringLiteral("changed"));
  // Setting the text from the program clears the modified state of the Qt document, so it is set
  // by hand. Otherwise the window would have no reason to ask before closing.
  Form().KeyWMemoNotes()->document()->setModified(true);
  TFormBatchChoose& chooser = Form().BatchChooser();
  // The zip is opened through the chooser directly, without the question that Open asks first. The
  // one queued answer is therefore left for the question about the changed document.
  ASSERT_TRUE(chooser.OpenAZipAndChoose(fZip));
  chooser.ListBox1()->setCurrentRow(1);
  fSink.QueueAnswer(kAnswerCancel);
  // Cancel has to stop the entry before it is read. The old document, its name and the changed
  // notes are all still there.
  EXPECT_FALSE(chooser.OpenSelectedEntry().read_ok);
  ASSERT_NE(Form().Data(), nullptr);
  EXPECT_EQ(Form().Data()->OpenedFilename, fLists[0]);
  EXPECT_EQ(Form().KeyWMemoNotes()->toPlainText().toStdString(), "changed");
}

// ---- key-word database

class TMainWindowDatabaseTest : public TMainWindowMoreTest {
protected:
  // The limits are lowered before computing, so that two small documents make a database. The
  // least strength of 5.0 matters again for the follow-up words: the associates filled in by hand
  // have to lie above it to be exported.
  void SetUp() override {
    TMainWindowMoreTest::SetUp();
    D d = DefaultKeywordsDatabaseSettings();
    d.Set(D::min_texts, 1);
    d.Set(D::min_kws_per_text, 1);
    d.Set(D::min_associate_texts, 1);
    d.Set(D::min_associate_strength, 5.0f);
    d.Set(D::min_followup_percent, 20.0f);
    d.Set(D::max_followup_words, 10);
    SetKeywordsDatabaseSettings(d);
    Form().ComputeKWDatabaseCommand(1, {MakeKwsDocument("db1.kws"), MakeKwsDocument("db2.kws")});
    ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
    ASSERT_EQ(Form().Data()->MainFile.ListType(), kListKWDatabase);
  }

  // Words X, A, E, B with X's associates A (10), E (8) and B (3) and A's associates X, E and B
  // (6 each); X's list is the one shown.
  void FillAssociates() {
    // The computed entries are replaced by a fixed set, so the expected words do not depend on the
    // computation. Entry numbers are positions in BaseWords, from 0, whereas the text numbers
    // count from 1.
    TKWDBList& db = Form().KeyWordsData()->KWDBList();
    db.Clear();
    db.BaseWords = {u"X", u"A", u"E", u"B"};
    const std::vector<std::vector<int32_t>> texts = {{1, 2}, {1, 2}, {1}, {2}};
    for (int32_t w = 0; w < 4; ++w) {
      TKWDB_entry_rec r;
      // Word 0 occurs in texts 1 and 2, twice in each: two files, two frequencies of 2 and a total
      // of 4. Word 2 occurs in one text, with a total of 2. The lists of texts and frequencies
      // must have the same length.
      r.base_word_entry_number = w;
      r.n_files = static_cast<int32_t>(texts[static_cast<size_t>(w)].size());
      r.KWDB_file_numbers_1Based = texts[static_cast<size_t>(w)];
      r.KW_freqs_0Based.assign(texts[static_cast<size_t>(w)].size(), 2);
      r.overall_tokenfreq = 2 * r.n_files;
      // The entry is given its database and takes over the record, which is empty afterwards. The
      // database then owns the entry.
      db.Add(std::make_unique<TKWDBEntry>(&db, std::move(r)));
    }
    db.database_total_text_files = 2;
    const auto rec = [](int32_t word, float strength) {
      TKWDBAssociate_rec r;
      r.parent_base_word_entry_number = word;
      r.n_text_files = 2;
      r.association_strength = strength;
      return r;
    };
    // The first number is the associate's place in BaseWords. The strengths 10, 8 and 6 all exceed
    // the limit of 5.0, so each of the three counts as strong.
    db.At(0)->associates->AddAssociate(rec(1, 10));
    db.At(0)->associates->AddAssociate(rec(2, 8));
    db.At(0)->associates->AddAssociate(rec(3, 6));
    db.At(1)->associates->AddAssociate(rec(0, 10));
    db.At(1)->associates->AddAssociate(rec(2, 6));
    db.At(1)->associates->AddAssociate(rec(3, 6));
    // Picks the word whose associates are shown, and the export works from this choice. Without
    // the call there would be no shown word to follow up.
    ASSERT_EQ(db.FillAListOfAssociatesOf_KKWDnumber(0), 3);
  }
};

TEST_F(TMainWindowDatabaseTest, FollowUpWordsAreWrittenToATempTextFileAndShown) {
  FillAssociates();
  const std::string name = Form().ExportAssociateFollowupWords();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(fs::path(name).extension(), ".txt");
  // The folder is the one named by the environment variable in SetUp, so nothing is left in the
  // system's temporary folder.
  EXPECT_EQ(fs::path(name).parent_path(), fDir / "tmp");
  const std::vector<uint8_t> bytes = Slurp(name);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  // The strong associates of X (A, E, B above 5) each give a line "word=".
  std::u16string text;
  // Puts the characters together again, low byte first, starting behind the two bytes of the mark.
  // The condition i + 1 keeps the loop from reading past the end if the length were odd.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  for (const std::u16string word : {u"A=", u"E=", u"B="}) EXPECT_NE(text.find(word), std::u16string::npos);
  ASSERT_EQ(fStarted.size(), 1u);
  EXPECT_EQ(fStarted[0].back(), name);
  // The menu command does the same, into a new file.
  Form().MenuItemClick(43, nullptr);
  ASSERT_EQ(fStarted.size(), 2u);
  // A second export must not reuse the first name, since the program started for the first file
  // may still have it open.
  EXPECT_NE(fStarted[1].back(), name);
}

TEST_F(TMainWindowDatabaseTest, FollowUpWordsWithoutAShownWordWriteNothing) {
  FillAssociates();
  // B has no associates of its own to show.
  ASSERT_EQ(Form().KeyWordsData()->KWDBList().FillAListOfAssociatesOf_KKWDnumber(3), 0);
  EXPECT_TRUE(Form().ExportAssociateFollowupWords().empty());
  EXPECT_TRUE(fStarted.empty());
}

TEST_F(TMainWindowDatabaseTest, ExportAsTextWritesTheChosenFileAndOffersToOpenIt) {
  // The file does not exist, so no question about replacing it comes up. The single question
  // counted below is the offer to open the result, answered with No.
  fChooser.fName = (fDir / "export.txt").string();
  fSink.Clear();
  fSink.QueueAnswer(kAnswerNo);
  Form().MenuItemClick(175, nullptr);
  EXPECT_EQ(fChooser.fFilter, "Text files (*.txt)|*.txt|");
  const std::vector<uint8_t> bytes = Slurp(fChooser.fName);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records().front().question);
}

TEST_F(TMainWindowDatabaseTest, ExportOverAnExistingFileOnlyWhenAgreed) {
  fChooser.fName = (fDir / "existing.txt").string();
  std::ofstream(fChooser.fName) << "old";
  fSink.QueueAnswer(kAnswerNo);
  // The No now answers the question about replacing the file. The result is false, and the three
  // old bytes are untouched, so the file was not even opened for writing before the question.
  EXPECT_FALSE(Form().ExportDatabaseAsText());
  EXPECT_EQ(Slurp(fChooser.fName), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// Answers every folder question with the test's folder.
class TTestFolderChooser : public TFileFolderChooser {
public:
  std::vector<std::string> ChooseFiles(QWidget*, const TFileChoiceRequest&) override { return {}; }
  // An empty fFolder gives no value, which is how a cancelled dialog looks to the caller. The
  // count goes up before that test, so cancelled questions are counted too.
  std::optional<std::string> ChooseFolder(QWidget*, const TFolderChoiceRequest&) override {
    ++fAsked;
    if (fFolder.empty()) return std::nullopt;
    return fFolder;
  }
  std::string fFolder;
  int fAsked = 0;
};

class TMainWindowPerZipTest : public TMainWindowMoreTest {
protected:
  // Builds three zips with one list each and an empty folder for the results. The folder is made
  // beforehand, so the tests can look into it even when nothing was written.
  void SetUp() override {
    TMainWindowMoreTest::SetUp();
    fOldFolders = SetFileFolderChooser(&fFolders);
    D d = DefaultKeywordsDatabaseSettings();
    d.Set(D::min_texts, 1);
    d.Set(D::min_kws_per_text, 1);
    SetKeywordsDatabaseSettings(d);
    fs::create_directories(fDir / "out");
    for (const char* name : {"z1", "z2", "z3"}) {
      const std::string list = MakeKwsDocument(std::string(name) + ".kws");
      const std::string zip = (fDir / (std::string(name) + ".zip")).string();
      ASSERT_TRUE(ZipFilesAtomically(zip, {list}, BatchZipComment(kListKeyWords)).Ok());
      fFiles.push_back(zip);
    }
    // The plain list goes in second place, giving z1.zip, plain.kws, z2.zip, z3.zip. It has zips
    // on both sides, so a run that stopped at it instead of passing over it would leave z2 and z3
    // without a database.
    fFiles.insert(fFiles.begin() + 1, MakeKwsDocument("plain.kws"));
  }
  void TearDown() override {
    SetFileFolderChooser(fOldFolders);
    TMainWindowMoreTest::TearDown();
  }
  TTestFolderChooser fFolders;
  TFileFolderChooser* fOldFolders = nullptr;
  std::vector<std::string> fFiles;
};

TEST_F(TMainWindowPerZipTest, OneDatabasePerZipIsSavedInTheChosenFolderAndPlainListsArePassedOver) {
  fFolders.fFolder = (fDir / "out").string();
  Form().WMStartComputing({2, kStartKWDatabase, fFiles, "", 0});
  // One question serves all the zips, although three databases are written.
  EXPECT_EQ(fFolders.fAsked, 1);
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(fDir / "out")) written.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"z1.kdb", "z2.kdb", "z3.kdb"}));
  // Each reads back as a key-word database.
  auto back = NewDocument(kListKWDatabase);
  // Reading one of the files back shows that it is a complete database and not just a file with
  // the right name. The middle one comes after the plain list in the order of work.
  EXPECT_TRUE(back->ReadWholeFromFile((fDir / "out" / "z2.kdb").string(), kToolKeyWords).read_ok) << back->LastError();
  EXPECT_EQ(Form().Data(), nullptr);
}

TEST_F(TMainWindowPerZipTest, NoFolderChosenComputesNothingAndKeepsTheOpenDocument) {
  ASSERT_TRUE(Open(fFiles[1]));
  // The address is kept to show later that the very same document is still open, and not one that
  // was closed and read again.
  TCorvaneholder* before = Form().Data();
  fSink.Clear();
  Form().WMStartComputing({2, kStartKWDatabase, fFiles, "", 0});
  EXPECT_EQ(fFolders.fAsked, 1);
  // No folder is given, so the question counts as cancelled. It must come before the work starts
  // and before the open document is closed. Nothing is computed, written or reported.
  EXPECT_TRUE(fs::is_empty(fDir / "out"));
  EXPECT_EQ(Form().Data(), before);
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TMainWindowMoreTest, DatabaseCommandsWithoutADatabaseDoNothing) {
  ASSERT_TRUE(Open(MakeKwsDocument("plain.kws")));
  fChooser.fName = (fDir / "never.txt").string();
  // True means that the command was taken, even though the open document is no database. Had
  // either command gone further, the chooser would have been asked or a program started, and both
  // are ruled out below.
  EXPECT_TRUE(Form().MoreWindowCommand(175));
  EXPECT_TRUE(Form().MoreWindowCommand(43));
  EXPECT_EQ(fChooser.fAsked, 0);
  EXPECT_FALSE(fs::exists(fChooser.fName));
  EXPECT_TRUE(fStarted.empty());
}

}  // namespace
}  // namespace corvane
