// Tests of the main window's last commands: placement on the monitors, the status panels of the
// typing mode and help, the has-data state, the caption of the active page, the source text
// saved from its page, the key-words window's small messages, grid hints, the events that only
// take their commands, the copy of grid rows and the recomputed associates of a database.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

#include <fstream>
#include <iterator>
#include <numeric>

#include "foundation/progress_class.h"
#include "keywords/kwdblist.h"
#include "keywords/tests/kwdoc_test_support.h"
#include "platform/cmdline/parameterhandling.h"
#include "platform/controller/toolservices.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/gridcolumnsu.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/smalldialog.h"
#include "toolwindow/sourcetextrichedit.h"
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

// The bytes of a UTF-16 file (byte-order mark, CR LF after each line), worked out here.
std::vector<uint8_t> Utf16File(const std::vector<std::u16string>& lines) {
  // The two leading bytes are the byte-order mark for low byte first and are written even for an
  // empty list. One line u"x" gives FF FE 78 00 0D 00 0A 00, eight bytes in all.
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  for (const std::u16string& line : lines)
    for (char16_t c : line + u"\r\n") {
      // Low byte before high byte, to agree with the mark FF FE. The split uses shifts on the
      // value and not a copy of memory, so the expected bytes are the same on a machine of either
      // byte order.
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
  return bytes;
}


// Fixture for tests that may ask for a file name. Such questions are answered by fChooser, so no
// real dialog opens and each test can count how often it was asked.
class TMainWindowLastTest : public TKeyWordsWindowTest {
protected:
  // The base is set up first because the tests build on its folder and window. The chooser that
  // was installed before is kept, so that TearDown can put it back.
  void SetUp() override {
    TKeyWordsWindowTest::SetUp();
    fOldChooser = SetFileChooser(&fChooser);
  }
  // The window closes while the test chooser is still installed, so whatever it may ask on the way
  // out still reaches fChooser. The former chooser is then put back before the fixture, and
  // fChooser with it, is destroyed.
  void TearDown() override {
    CloseWindow();
    SetFileChooser(fOldChooser);
    FreeSmallDialogs();
    TKeyWordsWindowTest::TearDown();
  }

  // Finds a status label by its object name, so n = 3 looks for "panel3". findChild gives null
  // when no child has that name, so pass the number of a panel that exists.
  QLabel* Panel(int32_t n) { return Form().statusBar()->findChild<QLabel*>(QStringLiteral("panel%1").arg(n)); }

  // SetFileChooser holds a pointer to this member, so the fixture must outlive its installation.
  TTestSaveChooser fChooser;
  TFileChooser* fOldChooser = nullptr;
};

// ---- placement

TEST(TMainToolsForm, MainFormPlacementOnMonitorsByToolsOpenAndDefaultMonitor) {
  // The second monitor starts at y = 100 and not 0, so that a placement which adds its corner in
  // one direction and forgets the other gives a wrong rectangle.
  const QRect first(0, 0, 1920, 1080), second(1920, 100, 1280, 1024);
  struct TCase {
    int32_t tool, caption, toolsOpen, defaultMonitor;
    std::vector<QRect> monitors;
    QSize full;
    double scale;
    QRect expected;
  };
  // With a caption of 20 and tool 2 the corner is 20 x 3 = 60 both ways, and the size 1920 x 3/4 =
  // 1440 by 1080 x 3/4 = 810. In the last case the caption of 30 is taken as it stands, giving 90
  // and not 135, while the step becomes 24 x 1.5 = 36. Three quarters of 800 by 600 would be 600
  // by 450, so the least size wins: 640 x 1.5 = 960 by 460 x 1.5 = 690.
  const TCase cases[] = {
      // One monitor: h x (tool + 1), 3h, three quarters of the screen.
      {2, 20, 0, 0, {first}, QSize(1920, 1080), 1.0, QRect(60, 60, 1440, 810)},
      // Each open instance moves it by a quarter inch (24 pixels at 96 per inch).
      {2, 20, 2, 0, {first}, QSize(1920, 1080), 1.0, QRect(108, 108, 1440, 810)},
      // A default monitor needs a second monitor, and a second monitor a default above 0.
      {2, 20, 1, 1, {first}, QSize(1920, 1080), 1.0, QRect(84, 84, 1440, 810)},
      {2, 20, 1, 0, {first, second}, QSize(1920, 1080), 1.0, QRect(84, 84, 1440, 810)},
      // On the second monitor from its corner; the size stays that of the full screen.
      {2, 20, 1, 1, {first, second}, QSize(1920, 1080), 1.0, QRect(1920 + 60 + 24, 100 + 60 + 24, 1440, 810)},
      // A dense small screen: the offset scaled, the least size scaled.
      {2, 30, 1, 0, {QRect(0, 0, 800, 600)}, QSize(800, 600), 1.5, QRect(90 + 36, 90 + 36, 960, 690)},
  };
  for (const TCase& c : cases) {
    // The open count, the default monitor and the number of monitors together name the failing
    // case in the output.
    SCOPED_TRACE(testing::Message() << c.toolsOpen << " " << c.defaultMonitor << " " << c.monitors.size());
    EXPECT_EQ(TMainToolsForm::MainFormPlacementOnMonitors(c.tool, c.caption, c.toolsOpen, c.defaultMonitor, c.monitors,
                                                          c.full, c.scale),
              c.expected);
  }
}

TEST_F(TMainWindowLastTest, MainFormIsOffsetByTheInstancesOfTheToolOpen) {
  // Taken before the count is set, so this is the position that the offset is measured from. The
  // comparison below needs the window to have been placed with a count of 0.
  const QRect alone = Form().geometry();
  SetToolsOpen(kToolKeyWords, 2);
  // The count is just a shared number here. The placement is asked for again so that the window
  // takes it into account.
  Form().PlaceMainForm();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // The product is cut to whole pixels once, at the end. At 96 per inch two instances give 48
  // pixels. At 102 per inch a single step is 25.5, so two steps give 51, where cutting each step
  // would give 50.
  const int32_t e = static_cast<int32_t>(2 * 24 * (screen->logicalDotsPerInch() / 96.0));
  EXPECT_EQ(Form().geometry().topLeft(), alone.topLeft() + QPoint(e, e));
  EXPECT_EQ(Form().geometry().size(), alone.size());
}

// ---- status panels

TEST_F(TMainWindowLastTest, TypingModePanelsSetTheKeyPressModeOnlyWithADocument) {
  // The first click comes before any document is open and must leave the mode at 0. The same click
  // after opening then shows that the document makes the difference.
  Form().StatusBarPanelClick(TMainToolsForm::kPanelSetMode);
  EXPECT_EQ(Form().KeyPressMode(), 0);
  ASSERT_TRUE(Open(MakeKwsDocument("panels.kws")));
  Form().StatusBarPanelClick(TMainToolsForm::kPanelSetMode);
  // One click has to keep several places in step: the window's own mode, the shared typing mode,
  // the combo box and the check marks of the two menu items, of which exactly one is set.
  EXPECT_EQ(Form().KeyPressMode(), 1);
  EXPECT_EQ(CurrentTypingMode(), 1);
  EXPECT_EQ(Form().AdvOfficeComboBoxTypeMode()->currentIndex(), 1);
  EXPECT_TRUE(GetMenuItemChecked(177));
  EXPECT_FALSE(GetMenuItemChecked(176));
  // Goes back to mode 0, which also prepares the next step: a click that is ignored can be told
  // from one that works only if the mode starts at 0.
  Form().StatusBarPanelClick(TMainToolsForm::kPanelTypeMode);
  EXPECT_EQ(Form().KeyPressMode(), 0);
  EXPECT_EQ(CurrentTypingMode(), 0);
  // A panel that is not active does nothing.
  Panel(TMainToolsForm::kPanelSetMode)->setEnabled(false);
  // The handler is called directly, so Qt's own refusal to send mouse clicks to a disabled widget
  // plays no part. The handler itself has to look at the state of the panel.
  Form().StatusBarPanelClick(TMainToolsForm::kPanelSetMode);
  EXPECT_EQ(Form().KeyPressMode(), 0);
}

TEST_F(TMainWindowLastTest, HelpPanelShowsThePagesContextWithADocumentElseTheWindows) {
  SetCVHelpAccessMode(0);
  std::vector<int32_t> shown;
  // The viewer is replaced by one that notes each context number, so the order and number of the
  // help calls can be compared and no help window opens.
  Form().DataModule().SetHelpViewer([&shown](int32_t context) { shown.push_back(context); });
  Form().StatusBarPanelClick(TMainToolsForm::kPanelHelp);
  EXPECT_EQ(shown, std::vector<int32_t>{TFormKeyWords::kHelpContext});
  ASSERT_TRUE(Open(MakeKwsDocument("help.kws")));
  // Set as a dynamic property after the page is already showing, so the click has to read the
  // context at that moment and not from a value kept earlier.
  Form().AdvOfficePager1()->currentWidget()->setProperty("helpContext", 2231);
  Form().StatusBarPanelClick(TMainToolsForm::kPanelHelp);
  // A page without a context of its own gives the window's.
  ShowPage(TFormKeyWords::kPageFilenames);
  Form().StatusBarPanelClick(TMainToolsForm::kPanelHelp);
  // The whole sequence is compared at once: window, page, window. The third entry also shows that
  // 2231 is not carried over from the page left behind.
  EXPECT_EQ(shown, (std::vector<int32_t>{TFormKeyWords::kHelpContext, 2231, TFormKeyWords::kHelpContext}));
}

// ---- has-data state and captions

TEST_F(TMainWindowLastTest, WithoutDataTheStartPanelShowsTheToolAndTheVersion) {
  Form().RefreshAfterDataChange();
  // The two labels are told apart just by their order among the panel's children: tool name first,
  // version second. Another label on the panel, or a changed order of creation, breaks the indexes
  // below.
  const QList<QLabel*> labels = Form().AdvPanelToolname()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text().toStdString(), Tool_Name(kToolKeyWords));
  EXPECT_EQ(labels[1]->text().toStdString(), FormatResource(R::CVVersion, U8(GetVersionInfo())));
  // isVisibleTo asks whether the widget would show if the form did. The check therefore does not
  // depend on the test window being on the screen.
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
  EXPECT_FALSE(Form().AdvOfficePager1()->isVisibleTo(&Form()));
  ASSERT_TRUE(Open(MakeKwsDocument("state.kws")));
  EXPECT_FALSE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
  EXPECT_TRUE(Form().AdvOfficePager1()->isVisibleTo(&Form()));
  // The shared window list must agree with the window about having data, not just the panels.
  EXPECT_TRUE(ToolWindowList().HasData());
}

TEST_F(TMainWindowLastTest, CaptionNamesTheActivePagesListAndFile) {
  const std::string path = MakeKwsDocument("caption.kws");
  ASSERT_TRUE(Open(path));
  ShowPage(TFormKeyWords::kPageFilenames);
  // The caption is the name of the list type followed by the file in brackets. Here the file is
  // the document itself. On the source-text page below the same pattern takes another file.
  EXPECT_EQ(Form().windowTitle().toStdString(), list_type_as_string(17) + " (" + path + ")");
  // The source-text page names the source text, or "unsaved" when there is none.
  Form().Data()->SourceTextFilename = "/texts/ship.txt";
  // The name is set before the page is shown, because the change of page is what brings the
  // caption up to date.
  ShowPage(TFormKeyWords::kPageSourceText);
  EXPECT_EQ(Form().windowTitle().toStdString(), list_type_as_string(kListSourceText) + " (/texts/ship.txt)");
  Form().Data()->SourceTextFilename.clear();
  // Clearing the string tells nobody. QTabWidget reports a change only when the index differs, so
  // the test leaves for the notes page and comes back to have the caption built again.
  ShowPage(TFormKeyWords::kPageNotes);
  ShowPage(TFormKeyWords::kPageSourceText);
  EXPECT_EQ(Form().windowTitle().toStdString(),
            list_type_as_string(kListSourceText) + " (" + std::string(Res(R::CVUnsaved)) + ")");
}

// ---- source text saved from its page

TEST_F(TMainWindowLastTest, SourceTextIsSavedAsUtf16OverItsFileOrUnderAChosenName) {
  const std::string existing = (fDir / "source.txt").string();
  // The stream is a temporary, closed at the end of this statement, so the old bytes are on disk
  // before the save looks for the file.
  std::ofstream(existing, std::ios::binary) << "old";
  std::string name = existing;
  // The name is passed as a variable because the function can change it. When the file exists it
  // is replaced without a question, which the count of 0 below confirms.
  EXPECT_TRUE(SaveMemoAsSourceText(nullptr, name, {u"ship sea", u"port"}));
  EXPECT_EQ(fChooser.fAsked, 0);
  // Compared byte for byte, so remains of the old content, a missing mark or a bare LF would all
  // fail.
  EXPECT_EQ(Slurp(existing), Utf16File({u"ship sea", u"port"}));
  // A missing file asks for a name; cancelled, nothing is written.
  name = (fDir / "missing.txt").string();
  // The chooser has not been given a name yet, which stands for a cancelled dialog. The answer
  // must be false and the missing file must not be created on the way.
  EXPECT_FALSE(SaveMemoAsSourceText(nullptr, name, {u"x"}));
  EXPECT_EQ(fChooser.fAsked, 1);
  EXPECT_FALSE(fs::exists(fDir / "missing.txt"));
  fChooser.fName = (fDir / "chosen.txt").string();
  EXPECT_TRUE(SaveMemoAsSourceText(nullptr, name, {u"x"}));
  // After a save under a chosen name the caller's variable holds that name, so the caller knows
  // which file now contains the text.
  EXPECT_EQ(name, fChooser.fName);
  EXPECT_EQ(Slurp(fChooser.fName), Utf16File({u"x"}));
}

TEST_F(TMainWindowLastTest, PlainTextOfTheSourceTextViewerIsLeftToTheGrid) {
  ASSERT_TRUE(Open(MakeKwsDocument("plain.kws")));
  const std::string source = (fDir / "source.txt").string();
  std::ofstream(source, std::ios::binary) << "the original text";
  Form().Data()->SourceTextFilename = source;
  // With signals blocked the page becomes current without the handling of a page change. The
  // viewer then holds exactly the text set below, and not something loaded for the page.
  Form().AdvOfficePager1()->blockSignals(true);
  Form().AdvOfficePager1()->setCurrentIndex(TFormKeyWords::kPageSourceText);
  Form().AdvOfficePager1()->blockSignals(false);
  // The first line stands for what the viewer adds to the text. If the save took the viewer's
  // plain text, this line would end up in the source file.
  Form().SourceTextRichEdit1()->setPlainText(QStringLiteral("<3 of 4 highlighted>\nthe original text"));
  // The viewer shows more than the text: it is never written over the source.
  EXPECT_FALSE(Form().HandleSharedMenuCommand(2));
  // The end of a string literal's array lies behind its terminating zero, so one is taken off to
  // compare the 17 characters and not 18 bytes.
  EXPECT_EQ(Slurp(source), std::vector<uint8_t>(std::begin("the original text"), std::end("the original text") - 1));
  EXPECT_EQ(fChooser.fAsked, 0);
}

// ---- recent files

TEST_F(TMainWindowLastTest, RecentFilesFollowTheLastUsedFileSetting) {
  const std::string a = MakeKwsDocument("a.kws"), b = MakeKwsDocument("b.kws"), c = MakeKwsDocument("c.kws");
  SetLastMainToolFileName(kToolKeyWords, a);
  // This puts c directly into the last-used slot, so the menu starts as a, c without any document
  // being opened.
  SetLastUsedFile(2, c);
  Form().FillRecentFilesMenu();
  QList<QAction*> items = Form().PopupMenuLastFile()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->data().toString().toStdString(), a);
  EXPECT_EQ(items[1]->data().toString().toStdString(), c);
  // A new last main file makes the one before it the last-used file.
  SetLastMainToolFileName(kToolKeyWords, b);
  Form().FillRecentFilesMenu();
  EXPECT_EQ(GetLastUsedFile(2), a);
  items = Form().PopupMenuLastFile()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->data().toString().toStdString(), b);
  EXPECT_EQ(items[1]->data().toString().toStdString(), a);
  // The word-list tool's slot is another.
  EXPECT_EQ(GetLastUsedFile(23), "");
}

TEST_F(TMainWindowLastTest, ControllerWindowComesToTheFrontWithTheHourglassUntilTheReturn) {
  std::vector<TWindowHandle> raised;
  // The handler notes each window that would be brought to the front. It refers to a local vector,
  // so it has to be removed before the test ends.
  SetForegroundWindowHandler([&raised](TWindowHandle window) { raised.push_back(window); });
  const uint64_t own = global_own_HWnd.load();
  global_own_HWnd = 0;  // nothing is posted
  // With a controller window of 0 there is nothing to raise, so the list stays empty even though
  // the command is given.
  SetNewWnd(kControllerTool, 0);
  ShowControllerWindow();
  EXPECT_TRUE(raised.empty());
  // Ends this first round before the real one starts, so the cursor checks below concern just the
  // later calls.
  ReturnToOwnWindow(nullptr);
  SetNewWnd(kControllerTool, 77);
  // The progress is put on display first. Otherwise the check that it is hidden after the return
  // would prove nothing.
  ProgressClass().ClearAllAndShow({}, kAtShell);
  // Called twice on purpose: the window is raised each time, but the cursor must not pile up.
  ShowControllerWindow();
  ShowControllerWindow();
  EXPECT_EQ(raised, (std::vector<TWindowHandle>{77, 77}));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // One return restores the cursor however often the controller came to the front.
  ReturnToOwnWindow(&Form());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ProgressClass().Hidden());
  // The handles and the handler are process-wide and outlive the fixture's window, so they are put
  // back here for the tests that follow.
  SetNewWnd(kControllerTool, 0);
  SetForegroundWindowHandler({});
  global_own_HWnd = own;
}

TEST_F(TMainWindowLastTest, ActivationAndCaptionStateActOnlyOnTheirOwnMessages) {
  SetActiveMainToolWindow(kToolKeyWords, 0);
  // The message that must do nothing comes first, while the recorded window is still 0. After 1253
  // had stored 55, a wrong store of the same 55 would go unnoticed.
  HandleToolWindowActivation({1977, 0, 0}, 55);
  EXPECT_EQ(GetActiveMainToolWindow(kToolKeyWords), 0u);
  HandleToolWindowActivation({1253, 0, 0}, 55);
  EXPECT_EQ(GetActiveMainToolWindow(kToolKeyWords), 55u);
}

TEST_F(TMainWindowLastTest, ComputingKeyWordsReturnsToTheWindowWithTheNormalCursor) {
  Form().ComputeKeyWordsCommand(0, {fStudy}, fReference);
  // On failure the last message shown to the user is printed, which usually tells why the
  // computation gave no document.
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  // A null override cursor means that each hourglass set during the computation was taken off
  // again.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ProgressClass().Hidden());
  const TScreenPoint centre = Form().GetCentreofMainForm();
  // The progress keeps the centre it was given after it is hidden, so its position can still be
  // compared once the work is over.
  EXPECT_EQ(ProgressClass().Centre().x, centre.x);
  EXPECT_EQ(ProgressClass().Centre().y, centre.y);
}

TEST_F(TMainWindowLastTest, HighlightingProgressGoesToPanelThreeAndNothingIsHighlightedWithoutWords) {
  Form().SourceTextProgress(42);
  EXPECT_EQ(Form().PanelText(3).toStdString(), "42%");
  TSourceTextRichEdit viewer;
  // An empty list of words gives -1, not 0. The viewer is a bare one, since the function needs no
  // window.
  EXPECT_EQ(TFormKeyWords::DecideWhetherToHighlightNow(viewer, {}), -1);
  EXPECT_EQ(viewer.HighlightCount(), 0);
}

// ---- window messages

TEST_F(TMainWindowLastTest, WindowMessagesDoOnlyWhatTheyAreFor) {
  // The number of entries travels in the third field of the notice. The expected text is made with
  // the default locale, so its digit grouping follows the machine: 1234567 may read 1,234,567 or
  // otherwise.
  Form().HandleNotice({TFormKeyWords::kMessageEntriesCounted, 0, 1234567});
  EXPECT_EQ(Form().PanelText(0), QLocale().toString(qlonglong{1234567}));
  // A negative count is shown as it is, neither cut to 0 nor left out.
  Form().HandleNotice({TFormKeyWords::kMessageEntriesCounted, 0, -5});
  EXPECT_EQ(Form().PanelText(0), QLocale().toString(qlonglong{-5}));
  // The activation records the own window as the tool's.
  const uint64_t own = global_own_HWnd.load();
  // The own window is 4343 while the notice carries 99, so the check can tell which of the two is
  // recorded.
  global_own_HWnd = 4343;
  SetActiveMainToolWindow(kToolKeyWords, 0);
  Form().HandleNotice({TFormKeyWords::kMessageToolActivated, 0, 99});
  EXPECT_EQ(GetActiveMainToolWindow(kToolKeyWords), 4343u);
  global_own_HWnd = own;
  // 0x55E and the caption state change nothing in the window.
  const QString title = Form().windowTitle();
  fSink.Clear();
  Form().HandleNotice({TFormKeyWords::kMessageIgnored, 1234, 1234});
  Form().HandleNotice({TFormKeyWords::kMessageCaptionState, 1, 0});
  // The ignored notice carries 1234 in both fields. The panel still showing -5 proves that it was
  // not taken for a count.
  EXPECT_EQ(Form().PanelText(0), QLocale().toString(qlonglong{-5}));
  EXPECT_EQ(Form().windowTitle(), title);
  EXPECT_EQ(fSink.Count(), 0u);
  EXPECT_EQ(Form().Data(), nullptr);
}

// ---- grid hints

TEST_F(TMainWindowLastTest, GridHintTellsOncePerGridThatDataIsPartlyHidden) {
  ASSERT_TRUE(Open(MakeKwsDocument("hints.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  grid.RefreshGrid();
  // Rows of the list and rows of the grid are numbered separately, and so are columns. Both are
  // translated before a cell is addressed, and a negative row would mean that the entry is not
  // shown.
  const int32_t row = grid.Model().RowOfListRow(0);
  ASSERT_GE(row, 0);
  const int column = grid.GridColumnOfTrueColumn(grid.List()->MainWordColumn());
  const QModelIndex cell = grid.model()->index(row, column);
  const QString word = cell.data(Qt::DisplayRole).toString();
  ASSERT_FALSE(word.isEmpty());
  // At 600 pixels the word fits, so the hint is given without a message.
  grid.setColumnWidth(column, 600);
  fSink.Clear();
  EXPECT_EQ(Form().GridHint(grid, grid.visualRect(cell).center()), word);
  EXPECT_EQ(fSink.Count(), 0u);
  // Four pixels cannot hold the word. The rectangle of the cell is asked for again on each call,
  // because its centre moves with the width and the old point could lie in another column.
  grid.setColumnWidth(column, 4);
  EXPECT_EQ(Form().GridHint(grid, grid.visualRect(cell).center()), word);
  EXPECT_EQ(fSink.Count(), 1u);
  // The second hint over the same narrow cell still returns the word but adds no message: the
  // count stays at 1.
  EXPECT_EQ(Form().GridHint(grid, grid.visualRect(cell).center()), word);
  EXPECT_EQ(fSink.Count(), 1u);
  // Outside the cells there is no hint.
  EXPECT_TRUE(Form().GridHint(grid, QPoint(-10, -10)).isEmpty());
}

// ---- events that only take their commands

TEST_F(TMainWindowLastTest, TimelineIsTakenAndColumnLayoutTellsTheFormsColour) {
  ASSERT_TRUE(Open(MakeKwsDocument("timeline.kws")));
  QAction* timeline = fModule->MenuItemOfTag(58);
  ASSERT_NE(timeline, nullptr);
  fSink.Clear();
  timeline->trigger();
  ProcessEvents();
  // -1 means that the command did not end up among those the grid was given and could not handle.
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  EXPECT_EQ(fSink.Count(), 0u);
  EXPECT_NE(Form().Data(), nullptr);
  // The layout dialog raises the colour event with the dialog and 1.
  const auto wired = Form().FormColourEvent;
  ASSERT_TRUE(wired);
  std::vector<int32_t> told;
  Form().FormColourEvent = [&](QWidget* form, int32_t value) {
    EXPECT_NE(dynamic_cast<TFormColumns*>(form), nullptr);
    told.push_back(value);
    wired(form, value);
  };
  // An empty runner takes the place of showing the dialog, so the test does not wait for a user.
  // The event must be raised all the same, and once.
  Form().SetColumnsDialogRunner([](TFormColumns&) {});
  Form().ShowColumnLayout(*Form().CVGridKWs());
  EXPECT_EQ(told, std::vector<int32_t>{1});
}

TEST_F(TMainWindowLastTest, CopyPutsTheSelectedRowsOnTheClipboard) {
  ASSERT_TRUE(Open(MakeKwsDocument("copy.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  grid.RefreshGrid();
  const int32_t first = grid.Model().RowOfListRow(0), second = grid.Model().RowOfListRow(1);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  grid.selectRow(first);
  // The clipboard is filled beforehand, so a copy that did nothing leaves "before" and fails the
  // check for the word.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QAction* copy = fModule->MenuItemOfTag(22);
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  ProcessEvents();
  const QString text = QGuiApplication::clipboard()->text();
  const QString word = grid.model()->index(first, grid.GridColumnOfTrueColumn(grid.List()->MainWordColumn())).data().toString();
  const QString other = grid.model()->index(second, grid.GridColumnOfTrueColumn(grid.List()->MainWordColumn())).data().toString();
  // A single row has no line end at all, not even a trailing one. The text is then split at the
  // tabs so that whole cells are compared: a search for "sea" would also be satisfied by "season".
  EXPECT_EQ(text.count(QLatin1Char('\n')), 0) << text.toStdString();
  EXPECT_TRUE(text.split(QLatin1Char('\t')).contains(word)) << text.toStdString();
  EXPECT_FALSE(text.split(QLatin1Char('\t')).contains(other)) << text.toStdString();
}

// ---- recomputing the associates of a database

class TMainWindowAssociatesTest : public TMainWindowLastTest {
protected:
  // Computes a small real database, notes how many associates each entry has, then empties them. A
  // later recomputation has to bring the numbers back by itself. The limits are lowered to 1
  // before computing, so that two documents are enough to give associates.
  void SetUp() override {
    TMainWindowLastTest::SetUp();
    D d = DefaultKeywordsDatabaseSettings();
    d.Set(D::min_texts, 1);
    d.Set(D::min_kws_per_text, 1);
    d.Set(D::min_associate_texts, 1);
    SetKeywordsDatabaseSettings(d);
    Form().ComputeKWDatabaseCommand(1, {MakeKwsDocument("db1.kws"), MakeKwsDocument("db2.kws")});
    ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
    ASSERT_EQ(Form().Data()->MainFile.ListType(), kListKWDatabase);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    TKWDBList& db = Form().KeyWordsData()->KWDBList();
    for (int32_t i = 0; i < db.Count(); ++i) fComputed.push_back(db.At(i)->associates->Count());
    // Without at least one associate the later comparison would be zeros with zeros and would pass
    // even if nothing were recomputed.
    ASSERT_GT(std::accumulate(fComputed.begin(), fComputed.end(), 0), 0);
    for (int32_t i = 0; i < db.Count(); ++i) db.At(i)->associates->Clear();
    ShowPage(TFormKeyWords::kPageKWDB);
  }
  // Counts in the order of the database's entries, so position i here belongs to position i in
  // fComputed. It compares how many associates there are, not which ones.
  std::vector<int32_t> Associates() {
    std::vector<int32_t> counts;
    TKWDBList& db = Form().KeyWordsData()->KWDBList();
    for (int32_t i = 0; i < db.Count(); ++i) counts.push_back(db.At(i)->associates->Count());
    return counts;
  }
  std::vector<int32_t> fComputed;
};

TEST_F(TMainWindowAssociatesTest, RecomputingAsksFirstAndADeclineChangesNothing) {
  const std::u16string notes = Form().Data()->fNotes.Text();
  fSink.Clear();
  fSink.QueueAnswer(kAnswerNo);
  Form().AAssociates(*Form().CVGridKWDB());
  // Exactly one question: the refusal must not lead to a second one or to a closing message.
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records()[0].question);
  // Still a zero for each entry, as SetUp left them. A recomputation that ran in spite of the
  // refusal would fill them.
  EXPECT_EQ(Associates(), std::vector<int32_t>(fComputed.size(), 0));
  EXPECT_EQ(Form().Data()->fNotes.Text(), notes);
}

TEST_F(TMainWindowAssociatesTest, RecomputingGivesTheDatabasesAssociatesAgainAndNotesIt) {
  fSink.Clear();
  fSink.QueueAnswer(kAnswerYes);
  Form().AAssociates(*Form().CVGridKWDB());
  // The counts can match only while the database settings are those SetUp computed with, so do not
  // change them in between.
  EXPECT_EQ(Associates(), fComputed);
  const std::u16string notes = Form().Data()->fNotes.Text();
  EXPECT_NE(notes.find(U16(FormatResource(R::CVProcedureEquals, Res(R::CVReComputeAssociates)))), std::u16string::npos);
  // The progress showed at the window's centre and is hidden again; the grid shows the database.
  const TScreenPoint centre = Form().GetCentreofMainForm();
  EXPECT_EQ(ProgressClass().Centre().x, centre.x);
  EXPECT_EQ(ProgressClass().Centre().y, centre.y);
  EXPECT_TRUE(ProgressClass().Hidden());
  // The addresses are compared: the grid has to work on the document's own list and not on a copy.
  EXPECT_EQ(Form().CVGridKWDB()->List(), &Form().KeyWordsData()->KWDBList());
  EXPECT_EQ(ToolWindowList().Last_actions, 0u);
}

TEST_F(TMainWindowLastTest, AssociatesOfAKeyWordListAreNotAskedFor) {
  ASSERT_TRUE(Open(MakeKwsDocument("plain.kws")));
  fSink.Clear();
  // No answer is queued, since a list that is not a database must be turned away before the
  // question is reached.
  Form().AAssociates(*Form().CVGridKWs());
  EXPECT_EQ(fSink.Count(), 0u);
}

}  // namespace
}  // namespace corvane
