// Tests of the main-window base and the key-words window: documents opened (by name and from the
// command line), shown in the key-word grid, saved and read back; damaged files refused with the
// window left as it was; menu commands dispatched; controller notices decoded; key words computed
// from the start wizard's request.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "foundation/batch_procs.h"
#include "keywords/tests/kwdoc_test_support.h"
#include "platform/cmdline/parameterhandling.h"
#include "platform/controller/controllermessages.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/gridcolumnsu.h"
#include "toolwindow/gridprinting.h"
#include "toolwindow/gridprintpreview.h"
#include "toolwindow/printablegrid.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/lemmashower.h"
#include "toolwindow/saveasdlg.h"
#include "toolwindow/searchandreplaceumar2012.h"
#include "toolwindow/smalldialog.h"
#include "keywords/kwlinklist.h"
#include "keywords/kwplotlist.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/startwizardk.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/tests/keywords_window_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;


using keywords_window_tests::ProcessEvents;
using keywords_window_tests::Slurp;
using keywords_window_tests::TTestSaveChooser;
using keywords_window_tests::TKeyWordsWindowTest;

// Adds to the base fixture a save chooser that answers from fName and a terminate hook that counts
// its calls. The window is not made in SetUp but by the first call of Form(), so a test can still
// set program parameters, settings or files that the window is to find when it starts.
class TFormKeyWordsTest : public TKeyWordsWindowTest {
protected:
  void SetUp() override {
    TKeyWordsWindowTest::SetUp();
    // SetFileChooser hands back the chooser it replaces. It is kept because fChooser is a member
    // of the fixture and must not stay installed after the test object is gone.
    fOldChooser = SetFileChooser(&fChooser);
    // A global flag that the controller notice test turns on; cleared here so that every test
    // starts from false.
    ControllerDone = false;
    // The hook captures this, so TearDown has to take it out again. With it in place a request to
    // end the program raises a count instead of ending the test run.
    SetTerminateApplication([this] { ++fTerminated; });
  }
  void TearDown() override {
    // The window goes first, while the chooser and the terminate hook it may call are still valid.
    // The base TearDown closes it again, which does nothing on the emptied pointers.
    CloseWindow();
    SetTerminateApplication({});
    SetFileChooser(fOldChooser);
    TKeyWordsWindowTest::TearDown();
  }

  // The words of the grid's data rows in row order: the cell of each row that holds one of the
  // candidate words.
  static std::vector<std::u16string> GridWords(const TCV_Grid& grid, const std::set<std::u16string>& candidates) {
    // A row without a candidate word adds nothing, so an unwanted word shows up in the result only
    // when it is among the candidates. That is why some tests pass "the" or "tide" although they
    // expect it to be absent.
    std::vector<std::u16string> words;
    for (int32_t row = 0; row < grid.RowCount(); ++row) {
      // A negative list row means that no list item stands behind this grid row.
      if (grid.RowToCVBaseListRow(row) < 0) continue;
      for (int col = 0; col < grid.model()->columnCount(); ++col) {
        // CellText takes the list's own column number, so the position in the grid is translated
        // first; hidden or moved columns then make no difference.
        const std::u16string text = grid.CellText(row, grid.Original_Column(col));
        if (candidates.count(text)) {
          words.push_back(text);
          // At most one word is taken from a row, so a word that stands in two columns is not
          // counted twice.
          break;
        }
      }
    }
    return words;
  }

  TTestSaveChooser fChooser;
  TFileChooser* fOldChooser = nullptr;
  int fTerminated = 0;
};

// Key words of "study" against "reference", worked out here: ship (50 of 10,000 against 100 of
// 1,000,000) before sea (30 against 40); "the" is as common in both.
const std::vector<std::u16string> kExpectedWords{u"ship", u"sea"};

TEST_F(TFormKeyWordsTest, OpensAKwsDocumentAndShowsItsKeyWordsInTheGrid) {
  // The order is not that of the relative frequencies. Ship is 0.005 of the study list against
  // 0.0001 of the reference, 50 times as common; sea is 0.003 against 0.00004, 75 times. Ship
  // still leads because the measure also weighs the higher counts, and the assertion guards that
  // premise.
  ASSERT_GT(LogLikelihood(50, 100, 10000, 1000000), LogLikelihood(30, 40, 10000, 1000000));
  std::vector<std::u16string> words;
  const std::string path = MakeKwsDocument("study.kws", {}, &words);
  ASSERT_EQ(words, kExpectedWords);
  // The document was made apart from the window and no program parameter names it, so the window
  // starts empty with its tool-name panel showing.
  EXPECT_FALSE(Form().Data());
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));

  ASSERT_TRUE(Open(path)) << fSink.LastText();
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  EXPECT_EQ(Form().KeyWordsData()->KWs().KWSAsStringList(), words);
  // The grid shows the document's own list and not a copy, so its list pointer is good only as
  // long as the document is open.
  EXPECT_EQ(Form().CVGridKWs()->List(), &Form().KeyWordsData()->KWs());
  // "the" is offered as a candidate so that the comparison fails if a word that is not key gets a
  // row.
  EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea", u"the"}), kExpectedWords);
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageKWs);
  EXPECT_FALSE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
  EXPECT_EQ(Form().windowTitle().toStdString(), path);
  EXPECT_EQ(GetLastMainToolFileName(kToolKeyWords), path);
}

// A batch from the window saves into the batch record's folder and archive, and makes no folder
// named after the archive where the program runs.
TEST_F(TFormKeyWordsTest, BatchFromTheWindowSavesIntoTheBatchRecordsFolder) {
  // The batch record is shared by the whole program. It is reset before and after the test so that
  // no mode, folder or archive name carries over.
  ResetBatchProcedures();
  const std::string second = (fDir / "second.lst").string();
  MakeWordList(second, {{u"sea", 5}, {u"ship", 90}, {u"the", 700}}, 12000);
  const fs::path out = fDir / "out";
  fs::create_directories(out);
  // Takes the place of the set-up dialog: it fills the shared record as a user would, and true
  // lets the batch go on. It has to be set before the command runs.
  Form().RunBatchSetupDialog = [&] {
    TBatchProceduresRec& rec = BatchProcedures();
    rec.mode = static_cast<TBatchMode>(1);
    rec.BatchRootFolder = out.string();
    rec.ZipShortFilename = "mine.zip";
    rec.Zip_Too = true;
    return true;
  };
  const fs::path cwd = fs::current_path();
  // The working directory is moved into the test folder so that an archive or folder wrongly made
  // under a relative name would land where the last check looks for it. It is put back before the
  // checks.
  fs::current_path(fDir);
  Form().ComputeKeyWordsCommand(1, {fStudy, second}, fReference);
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_regular_file(out / "mine.zip"));
  EXPECT_FALSE(fs::exists(fDir / "mine.zip"));
  ResetBatchProcedures();
}

TEST_F(TFormKeyWordsTest, CommandLineFileIsOpenedAtTheFirstIdleMoment) {
  const std::string path = MakeKwsDocument("from command line.kws");
  // Must come before the first call of Form(): that call makes the window and processes events,
  // and the file is opened during those events. The spaces in the name also show that one
  // parameter is taken as one file.
  SetProgramParameters(std::vector<std::string>{path});
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, path);
  EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea"}), kExpectedWords);
}

TEST_F(TFormKeyWordsTest, CommandLineNamingAMissingFileOpensNothing) {
  SetProgramParameters(std::vector<std::string>{(fDir / "none.kws").string()});
  // Form() has already run the start-up events here, so an empty window means that the name was
  // looked at and turned down, not that it is still waiting.
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
}

TEST_F(TFormKeyWordsTest, SaveFromTheMenuWritesADocumentThatReadsBack) {
  // The first two numbers choose the action: 0 with kStartKeyWords computes one key-words list in
  // the window. The study lists and the reference follow.
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  // The suggestion is the study list's name without folder and extension: study.lst gives "study".
  EXPECT_EQ(Form().KeyWordsData()->SuggestedFilename, "study");
  const std::string target = (fDir / "saved.kws").string();
  fChooser.fName = target;
  Form().KeyWMemoNotes()->setPlainText(QStringLiteral("a note of mine"));

  QAction* save = fModule->MenuItemOfTag(1);
  ASSERT_NE(save, nullptr);
  save->trigger();
  // A computed document has no OpenedFilename yet, so the first save has to ask for a name.
  EXPECT_EQ(fChooser.fAsked, 1);
  ASSERT_TRUE(fs::exists(target)) << fSink.LastText();
  // The document takes over the name it was saved under; the second save below relies on this to
  // go ahead without the chooser.
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, target);
  EXPECT_FALSE(Form().KeyWMemoNotes()->document()->isModified());

  // The file is read into a separate document, so the words and notes compared come from the disk
  // and not from what the window still holds.
  auto back = NewDocument();
  ASSERT_TRUE(back->ReadWholeFromFile(target, kToolKeyWords).read_ok) << fSink.LastText();
  EXPECT_EQ(back->KWs().KWSAsStringList(), kExpectedWords);
  // The note is searched for, not compared whole, so other text in the notes does not matter.
  EXPECT_NE(back->fNotes.Text().find(u"a note of mine"), std::u16string::npos);

  // Saved again under its own name without asking.
  save->trigger();
  EXPECT_EQ(fChooser.fAsked, 1);
}

TEST_F(TFormKeyWordsTest, CancelledSaveWritesNothing) {
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  // With an empty name the test chooser returns no choice, which stands for a cancelled dialog.
  fChooser.fName.clear();
  EXPECT_FALSE(Form().SaveData(Form().CVGridKWs()));
  // A name set by a cancelled save would make the next save write there without asking.
  EXPECT_TRUE(Form().KeyWordsData()->OpenedFilename.empty());
  EXPECT_TRUE(fs::is_empty(fDir / "") || !fs::exists(fDir / "study.kws"));
}

// Opening used to close the open document before the new file was read, so that a damaged file
// left the window without any document.
TEST_F(TFormKeyWordsTest, DamagedFileLeavesTheOpenDocumentAsItWas) {
  const std::string good = MakeKwsDocument("good.kws");
  ASSERT_TRUE(Open(good));
  // The address of the document is kept, so the checks below can tell the same open document from
  // an equal one read again.
  TCorvaneholder* before = Form().Data();
  const QString caption = Form().windowTitle();

  const std::vector<uint8_t> bytes = Slurp(good);
  struct TCase {
    const char* name;
    size_t keep;  // bytes of the good file kept
  };
  // The file is cut at three depths, at half its length and after 57 and 200 bytes, so that
  // reading breaks off at different stages.
  for (const TCase& c : {TCase{"truncated.kws", bytes.size() / 2}, TCase{"header only.kws", 57},
                         TCase{"extra record cut.kws", 200}}) {
    SCOPED_TRACE(c.name);
    const std::string damaged = (fDir / c.name).string();
    {
      // The inner block closes the stream, so the bytes are on disk before the window reads them.
      std::ofstream out(damaged, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(c.keep));
    }
    fSink.Clear();
    // The current file is filled in directly and ValidateFileForTool is left out, so the refusal
    // has to come from OpenDataFile itself.
    CurrentFile().FileName = damaged;
    CurrentFile().ListType = kListKeyWords;
    // Success is in the low byte of the result, which is also how the fixture's Open() reads it;
    // the higher bits are masked off.
    EXPECT_EQ(Form().OpenDataFile() & 0xFF, 0);
    EXPECT_NE(fSink.LastText().find(c.name), std::string::npos) << fSink.LastText();
    EXPECT_EQ(Form().Data(), before);
    EXPECT_EQ(Form().windowTitle(), caption);
    EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea"}), kExpectedWords);
  }
}

TEST_F(TFormKeyWordsTest, ForeignFilesAreRefusedByName) {
  const std::string text = (fDir / "plain.kws").string();
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before it is validated.
  std::ofstream(text) << "not a results file at all, only some text to read";
  CurrentFile().FileName = text;
  EXPECT_FALSE(ValidateFileForTool(CurrentFile(), kToolKeyWords));
  // A refusal also empties the name, so code that goes on with the current file finds nothing to
  // open.
  EXPECT_TRUE(CurrentFile().FileName.empty());
  EXPECT_NE(fSink.LastText().find("plain.kws"), std::string::npos);

  // A word list is a results file of the word-list tool.
  CurrentFile().FileName = fStudy;
  EXPECT_FALSE(ValidateFileForTool(CurrentFile(), kToolKeyWords));
  EXPECT_NE(fSink.LastText().find("study.lst"), std::string::npos);
  // The study list can be read as a results file but belongs to another tool, and the refusal
  // leaves no list type behind that a later step could act on.
  EXPECT_EQ(CurrentFile().ListType, kListNone);
}

TEST_F(TFormKeyWordsTest, MenuCommandsReachTheirHandlers) {
  const std::string path = MakeKwsDocument("menu.kws");
  ASSERT_TRUE(Open(path));
  // Taken by the window: nothing reaches the grid.
  fModule->MenuItemOfTag(211) ? fModule->MenuItemOfTag(211)->trigger() : (void)Form().MenuItemClick(211, nullptr);
  // The value is -1 as long as no command has been passed on to a grid without finding a handler.
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  // A grid command without a handler of its own goes to the current grid.
  QAction* patterns = fModule->MenuItemOfTag(44);
  ASSERT_NE(patterns, nullptr);
  patterns->trigger();
  // No handler is wired for 44 at this point, so the window just records the tag.
  EXPECT_EQ(Form().LastUnhandledGridCommand(), 44);
  // A grid command wired here runs with the current grid.
  TCV_Grid* seen = nullptr;
  // The same menu action is used before and after wiring: handlers are looked up when the command
  // comes, so one may be added while the window is open.
  Form().WireGridCommand(44, [&](TCV_Grid& grid) { seen = &grid; });
  patterns->trigger();
  EXPECT_EQ(seen, Form().CVGridKWs());
  // "Close" closes the unmodified document.
  QAction* close = fModule->MenuItemOfTag(26);
  ASSERT_NE(close, nullptr);
  close->trigger();
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
  // The list belonged to the closed document, so a grid that kept the pointer would be showing
  // freed memory.
  EXPECT_EQ(Form().CVGridKWs()->List(), nullptr);
}

TEST_F(TFormKeyWordsTest, CloseOfModifiedNotesAsksAndCancelKeepsTheDocument) {
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().Data(), nullptr);
  Form().KeyWMemoNotes()->setPlainText(QStringLiteral("changed"));
  // Setting the text from code resets the edit's modified mark, so the mark that typing would
  // leave is set by hand. Without it the document would count as unchanged and close without a
  // question.
  Form().KeyWMemoNotes()->document()->setModified(true);
  fSink.Clear();
  // Answers are queued before the call because the question is asked, and has to be answered,
  // inside it.
  fSink.QueueAnswer(kAnswerCancel);
  Form().CloseDataNow();
  EXPECT_NE(Form().Data(), nullptr);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records().front().question);
  // No: closed without saving.
  fSink.QueueAnswer(kAnswerNo);
  Form().CloseDataNow();
  EXPECT_EQ(Form().Data(), nullptr);
  // Answering No must not lead into a save, so the chooser has not been asked for a name.
  EXPECT_EQ(fChooser.fAsked, 0);
}

TEST_F(TFormKeyWordsTest, ControllerNoticesAreDecoded) {
  Form();
  // Packs the code together with kToolController into one wParam, from which HandleNotice has to
  // take the code out again and return it.
  auto notice = [](uint16_t code) { return TControllerFrame{WM_CV_NOTICE, MakeWParam(code, kToolController), 0}; };
  struct TCase {
    uint16_t code;
    uint8_t stop;
  };
  for (const TCase& c : {TCase{kCodeStopAtEndOfFile, kStopAfterFile}, TCase{kCodeStopNow, kStopNow}}) {
    // The state is shared and outlasts each notice. Starting from kRunOn makes the value checked
    // below the work of this notice alone.
    SetPanicState(kRunOn);
    EXPECT_EQ(Form().HandleNotice(notice(c.code)), c.code);
    EXPECT_EQ(GetPanicState(), c.stop);
  }
  // The two milder stops set the state without calling the terminate hook. The panic stop and the
  // end-program code then call it once each, so the count goes 0, 1, 2.
  EXPECT_EQ(fTerminated, 0);
  EXPECT_EQ(Form().HandleNotice(notice(kCodePanicStop)), kCodePanicStop);
  EXPECT_EQ(GetPanicState(), kPanicStop);
  EXPECT_EQ(fTerminated, 1);
  Form().HandleNotice(notice(kCodeEndProgram));
  EXPECT_EQ(fTerminated, 2);
  // Put back at once, since the rest of the test opens a file and should not do so in a stopped
  // state.
  SetPanicState(kRunOn);

  EXPECT_FALSE(ControllerDone);
  Form().HandleNotice(notice(kCodeDone));
  EXPECT_TRUE(ControllerDone);

  // 613: the handed file is opened.
  const std::string path = MakeKwsDocument("handed.kws");
  // The notice carries no file name; the window asks this callback for it when the code arrives.
  Form().HandedFileName = [&] { return path; };
  EXPECT_EQ(Form().HandleNotice(notice(kCodeOpenHandedFile)), kCodeOpenHandedFile);
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, path);
  // Another message than a notice has no code.
  EXPECT_EQ(Form().HandleNotice(TControllerFrame{WM_CV_REGISTER, 2, 0}), 0);
}

TEST_F(TFormKeyWordsTest, StopPanelSetsTheStopStateToOneOnlyWhenConfirmed) {
  const std::string path = MakeKwsDocument("stop.kws");
  ASSERT_TRUE(Open(path));
  // The click asks first, and No leaves the state at kRunOn. The same click answered with Yes sets
  // the stop after the current file.
  fSink.QueueAnswer(kAnswerNo);
  Form().StatusBarPanelClick(TMainToolsForm::kPanelStop);
  EXPECT_EQ(GetPanicState(), kRunOn);
  fSink.QueueAnswer(kAnswerYes);
  Form().StatusBarPanelClick(TMainToolsForm::kPanelStop);
  EXPECT_EQ(GetPanicState(), kStopAfterFile);
}

TEST_F(TFormKeyWordsTest, WizardRequestComputesKeyWordsOfTheStudyList) {
  TFormStartWizardK wizard;
  // Joins the wizard to the window by handing on its request unchanged, so the test covers the
  // request the wizard builds as well as the computing.
  wizard.OnStartComputing = [this](const TWizardStartRequest& r) { Form().WMStartComputing(r); };
  wizard.SetReferenceCorpus(fReference);
  wizard.SetStudyLists({fStudy});
  wizard.UpdateButtons();
  wizard.Make1ButtonClick();
  ProcessEvents();
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  TKeyWordList& kws = Form().KeyWordsData()->KWs();
  ASSERT_EQ(kws.KWSAsStringList(), kExpectedWords);
  // The entry is looked up by its word, so the figure is checked apart from the sort order. The
  // tolerance of 0.01 allows for rounding in the stored value.
  EXPECT_NEAR(kws.KeywordData(kws.Find_Word(u"ship")).Keyness(), LogLikelihood(50, 100, 10000, 1000000), 0.01);
  EXPECT_NEAR(kws.KeywordData(kws.Find_Word(u"sea")).Keyness(), LogLikelihood(30, 40, 10000, 1000000), 0.01);
  EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea", u"the"}), kExpectedWords);
  // The study list is what gets remembered as the last word list, not the reference, although both
  // were read.
  EXPECT_EQ(GetLastMainToolFileName(kToolWordList), fStudy);
}

TEST_F(TFormKeyWordsTest, StartRequestsOutsideTheTableDoNothing) {
  const std::string path = MakeKwsDocument("kept.kws");
  ASSERT_TRUE(Open(path));
  TCorvaneholder* before = Form().Data();
  // An unknown first number, an unknown second number, and a known second number that this window
  // does not compute from. In each case the open document must stay the very same object.
  for (const auto& [w, l] : {std::pair{3, kStartKeyWords}, std::pair{0, 3}, std::pair{0, kStartKWDatabase}}) {
    Form().WMStartComputing({w, l, {fStudy}, fReference, 0});
    EXPECT_EQ(Form().Data(), before);
  }
  // A batch without its set-up dialog computes nothing.
  Form().WMStartComputing({1, kStartKeyWords, {fStudy}, fReference, 0});
  // This request does get past the table, and it differs from the refused ones in its effect: the
  // document that was open is closed although nothing is computed in its place.
  EXPECT_EQ(Form().Data(), nullptr);
}

TEST_F(TFormKeyWordsTest, MissingReferenceCorpusReportsNotEnoughWordLists) {
  // The reference path names a file that was not made, which leaves the study list as the one
  // usable list.
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, (fDir / "none.lst").string(), 0});
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_NE(fSink.LastText().find("word lists"), std::string::npos) << fSink.LastText();
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Opening another file used to close the open document without asking, losing unsaved changes.
TEST_F(TFormKeyWordsTest, OpeningAnotherFileAsksBeforeDiscardingChanges) {
  const std::string first = MakeKwsDocument("first.kws");
  const std::string second = MakeKwsDocument("second.kws");
  ASSERT_TRUE(Open(first));
  TCorvaneholder* before = Form().Data();
  // As typed: the edit's document is modified.
  Form().KeyWMemoNotes()->setPlainText(QStringLiteral("unsaved"));
  Form().KeyWMemoNotes()->document()->setModified(true);
  // Messages from opening the first file are dropped, so the count of one below is the question
  // about the changes.
  fSink.Clear();
  fSink.QueueAnswer(kAnswerCancel);
  // The second file is valid, so false can only come from the cancelled question.
  EXPECT_FALSE(Open(second));
  EXPECT_EQ(Form().Data(), before);
  EXPECT_EQ(Form().KeyWMemoNotes()->toPlainText(), QStringLiteral("unsaved"));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records().front().question);
  // No: the changes go and the second file opens.
  fSink.QueueAnswer(kAnswerNo);
  EXPECT_TRUE(Open(second));
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, second);
}

TEST_F(TFormKeyWordsTest, OpenFromTheMenuOpensTheChosenFile) {
  const std::string path = MakeKwsDocument("chosen.kws");
  // Starts with a text that no chooser would be given, so the empty string seen later proves that
  // the chooser was called and was offered no starting name.
  std::string offered = "unset";
  Form().SetOpenFileChooser([&](QWidget*, const QString&, const std::string& start) -> std::optional<std::string> {
    offered = start;
    return path;
  });
  QAction* open = fModule->MenuItemOfTag(3);
  ASSERT_NE(open, nullptr);
  open->trigger();
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, path);
  EXPECT_EQ(offered, "");
  // Cancelled: nothing changes.
  Form().SetOpenFileChooser([](QWidget*, const QString&, const std::string&) { return std::optional<std::string>(); });
  TCorvaneholder* before = Form().Data();
  open->trigger();
  EXPECT_EQ(Form().Data(), before);
}

TEST_F(TFormKeyWordsTest, CommandLineTextsOfOneOrTwoCharactersAreIgnored) {
  const std::string path = MakeKwsDocument("a.kws");
  for (const std::string& text : {std::string(), std::string("x"), std::string("ab")}) {
    TCVCurrentFileRec file;
    // The record starts with a name in it, so an empty name afterwards shows that the function
    // cleared it and did not merely leave it alone.
    file.FileName = "kept";
    InterpretFileParameter(text, file);
    EXPECT_TRUE(file.FileName.empty()) << text;
    EXPECT_EQ(file.ListType, kListNone);
  }
  TCVCurrentFileRec file;
  // Blanks around the text are cut off before the length and the file are looked at, and the list
  // type is then read from the file itself.
  InterpretFileParameter("  " + path + " ", file);
  EXPECT_EQ(file.FileName, path);
  EXPECT_EQ(file.ListType, kListKeyWords);
}

TEST_F(TFormKeyWordsTest, PlainTextOnTheCommandLineGetsQuickKeyWords) {
  K k = GetKeywordsSettings();
  // A text on the command line brings no reference list with it, so the quick run takes the one in
  // the settings. It must be stored before Form() starts the run.
  k.Set(K::reference_corpus, U16(fReference));
  SetKeywordsSettings(k);
  SetDefaultFolder(kToolWordList, fDir.string());
  const std::string text = (fDir / "voyage.txt").string();
  {
    std::ofstream out(text);
    // Gives 40 running words, half of them ship and half "the". Against the reference that is 0.5
    // to 0.0001 for ship, 5,000 times as common, and 0.5 to 0.06 for "the", about 8 times.
    for (int i = 0; i < 20; ++i) out << "ship the ";
  }
  SetProgramParameters(std::vector<std::string>{text});
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  // 20 of 40 running words against 100 and 60,000 of a million: ship is the stronger.
  ASSERT_GT(LogLikelihood(20, 100, 40, 1000000), LogLikelihood(20, 60000, 40, 1000000));
  const std::vector<std::u16string> words = Form().KeyWordsData()->KWs().KWSAsStringList();
  // Asserted, not just expected, because front() on an empty vector is undefined.
  ASSERT_FALSE(words.empty());
  // Words come upper-cased out of a text.
  EXPECT_EQ(words.front(), u"SHIP");
  EXPECT_TRUE(CurrentFile().FileName.empty());
  // The settings the quick run changes are as they were.
  EXPECT_EQ(GetKeywordsSettings().Get(K::max_wanted), 100);
}

TEST_F(TFormKeyWordsTest, FailedSaveKeepsTheDocumentAndSaysSo) {
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().Data(), nullptr);
  // The folder is not created, so the chooser gives a name as usual and the failure comes from the
  // writing.
  fChooser.fName = (fDir / "no such folder" / "x.kws").string();
  fSink.Clear();
  EXPECT_FALSE(Form().SaveData(Form().CVGridKWs()));
  EXPECT_NE(Form().Data(), nullptr);
  // If the failed name were kept, the next save would use it without asking.
  EXPECT_TRUE(Form().KeyWordsData()->OpenedFilename.empty());
  EXPECT_NE(fSink.LastText().find("x.kws"), std::string::npos) << fSink.LastText();
  EXPECT_FALSE(fs::exists(fChooser.fName));
}

TEST_F(TFormKeyWordsTest, EscapeStopsAsSoonAsPossibleOnlyWhenConfirmed) {
  struct TCase {
    uint8_t before;
    std::vector<int> answers;  // want to quit, then finish this first (asked only when running on)
    uint8_t after;
  };
  // Yes to the second question means that the work under way is finished first, so the state stays
  // at kRunOn; No gives kStopNow. From kStopAfterFile the second question is left out and a single
  // Yes is enough.
  const TCase cases[] = {
      {kRunOn, {kAnswerNo}, kRunOn},
      {kRunOn, {kAnswerYes, kAnswerYes}, kRunOn},
      {kRunOn, {kAnswerYes, kAnswerNo}, kStopNow},
      {kStopAfterFile, {kAnswerYes}, kStopNow},
      {kStopAfterFile, {kAnswerNo}, kStopAfterFile},
  };
  for (const TCase& c : cases) {
    SetPanicState(c.before);
    fSink.Clear();
    for (int a : c.answers) fSink.QueueAnswer(a);
    HandleEscapeKey(nullptr);
    EXPECT_EQ(GetPanicState(), c.after);
    // Comparing the number of questions with the number of answers shows that the second question
    // is asked just where the table expects it.
    EXPECT_EQ(fSink.Count(), c.answers.size());
  }
  SetPanicState(kRunOn);
}


// A key-words document saved without plots whose key words stand at known positions of a source
// text of its own: ship (4 times), sea (4), port (2); tide is not in the text.
class TFormKeyWordsViewsTest : public TFormKeyWordsTest {
protected:
  // With severalTexts the settings mark the list as coming from more than one text, for which the
  // plot pages are refused. The file is then named several.kws instead of plots.kws.
  std::string SaveUnplottedDocument(bool severalTexts);
};

// Puts the document together entry by entry instead of computing it, so it holds key words but no
// plots. The settings name the source text, and the window has to go back to that file to work the
// plots out.
std::string TFormKeyWordsViewsTest::SaveUnplottedDocument(bool severalTexts) {
  const fs::path& dir = fDir;
  const std::string text = (dir / "source.txt").string();
  {
    std::ofstream out(text, std::ios::binary);
    // Counted from 1, ship is word 2, 6, 11 and 18, sea is 4, 9, 13 and 16, and port is 8 and 14
    // of 19 words. "la" fills the gaps. The links test depends on these distances, so a change to
    // the text changes its result.
    out << "la ship la sea la ship la port sea la ship la sea port la sea la ship la.\n";
  }
  auto doc = NewDocument();
  // The keyness falls from row to row, and tide stands between words that do occur, so dropping it
  // must close a gap in the middle and not just shorten the list.
  const struct {
    const char16_t* word;
    float keyness;
  } rows[] = {{u"ship", 50}, {u"sea", 40}, {u"tide", 35}, {u"port", 30}};
  for (const auto& r : rows) {
    TKeyword_entry_rec d;
    d.word = r.word;
    d.SetKeyness(r.keyness);
    d.SetBICScore(r.keyness / 2);
    doc->KWs().AddKeyWord(d);
  }
  doc->KWs().KWSettings.Set(K::source_name, U16(text));
  doc->KWs().KWSettings.Set(K::several_texts, severalTexts);
  const std::string path = (dir / (severalTexts ? "several.kws" : "plots.kws")).string();
  EXPECT_TRUE(doc->SaveToFile(path, 400, 600, 96));
  return path;
}

TEST_F(TFormKeyWordsViewsTest, ShowingThePlotPageComputesPlotsAndLinksOnce) {
  const std::string path = SaveUnplottedDocument(false);
  ASSERT_TRUE(Open(path));
  int plots = 0, links = 0;
  // Connected before the page is changed, since the computing is set off by showing the page and
  // an earlier signal would be missed.
  QObject::connect(&Form(), &TFormKeyWords::plotsComputed, [&plots](bool ok) {
    EXPECT_TRUE(ok);
    ++plots;
  });
  QObject::connect(&Form(), &TFormKeyWords::linksComputed, [&links](bool) { ++links; });
  // Makes sure that the plots found later were computed by the window and not read from the file.
  ASSERT_EQ(Form().KeyWordsData()->KWPlots().Count(), 0);
  Form().AdvOfficePager1()->setCurrentIndex(TFormKeyWords::kPagePlot);
  ProcessEvents();
  EXPECT_EQ(plots, 1);
  EXPECT_EQ(links, 1);
  // ship, sea and port are in the text; tide is not.
  EXPECT_EQ(Form().KeyWordsData()->KWPlots().Count(), 3);
  EXPECT_EQ(Form().CVGridPlot()->List(), &Form().KeyWordsData()->KWPlots());
  EXPECT_EQ(GridWords(*Form().CVGridPlot(), {u"ship", u"sea", u"port", u"tide"}),
            (std::vector<std::u16string>{u"ship", u"sea", u"port"}));
  // Shown again, on another of the family's pages or the same one: nothing is recomputed.
  for (const int32_t page : {TFormKeyWords::kPageKWs, TFormKeyWords::kPageLinks, TFormKeyWords::kPagePlot}) {
    Form().AdvOfficePager1()->setCurrentIndex(page);
    ProcessEvents();
  }
  EXPECT_EQ(plots, 1);
  EXPECT_EQ(links, 1);
}

TEST_F(TFormKeyWordsViewsTest, PlotPageOfAListOfSeveralTextsIsRefused) {
  const std::string path = SaveUnplottedDocument(true);
  ASSERT_TRUE(Open(path));
  int computed = 0;
  QObject::connect(&Form(), &TFormKeyWords::plotsComputed, [&computed](bool) { ++computed; });
  // Taken after the document is open, so messages from opening do not count towards the one
  // expected refusal.
  const size_t before = fSink.Count();
  // The clusters page is used here and not the plot page, which shows that the refusal holds for
  // another page that needs the plots.
  Form().AdvOfficePager1()->setCurrentIndex(TFormKeyWords::kPageClusters);
  ProcessEvents();
  EXPECT_EQ(computed, 0);
  EXPECT_EQ(fSink.Count(), before + 1);
  EXPECT_EQ(Form().KeyWordsData()->KWPlots().Count(), 0);
}

TEST_F(TFormKeyWordsViewsTest, PagesFollowTheListType) {
  using F = TFormKeyWords;
  const std::vector<int32_t> kwsFamily{F::kPageKWs, F::kPagePlot, F::kPageLinks, F::kPageClusters, F::kPageSourceText};
  const std::vector<int32_t> dbFamily{F::kPageKWDB, F::kPageAssociates};
  // Type 16 belongs to neither family: both groups are hidden and the file names and notes pages
  // are what remains of the pages checked.
  const struct {
    int32_t listType;
    bool kws, db;
  } cases[] = {{1, true, false}, {11, true, false}, {17, true, false}, {18, true, false}, {24, true, false},
               {2, false, true}, {15, false, true},  {16, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listType);
    Form().SetPagesForListType(c.listType);
    for (int32_t page : kwsFamily) EXPECT_EQ(Form().AdvOfficePager1()->isTabVisible(page), c.kws);
    for (int32_t page : dbFamily) EXPECT_EQ(Form().AdvOfficePager1()->isTabVisible(page), c.db);
    EXPECT_TRUE(Form().AdvOfficePager1()->isTabVisible(F::kPageFilenames));
    EXPECT_TRUE(Form().AdvOfficePager1()->isTabVisible(F::kPageNotes));
  }
  // Showing the pages of a database makes its page active; other list types leave the pager.
  Form().AdvOfficePager1()->setCurrentIndex(F::kPageNotes);
  EXPECT_TRUE(Form().ShowPagesForListType(18));
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), F::kPageNotes);
  EXPECT_TRUE(Form().ShowPagesForListType(2));
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), F::kPageKWDB);
  EXPECT_FALSE(Form().AdvOfficePager1()->isTabVisible(F::kPageKWs));
}

TEST_F(TFormKeyWordsViewsTest, TypingInTheKeyWordsGridMovesToTheTypedWord) {
  std::vector<std::u16string> words;
  ASSERT_TRUE(Open(MakeKwsDocument("typing.kws", {}, &words)));
  TCV_Grid& grid = *Form().CVGridKWs();
  // Typed text is looked up in the current grid, so this has to be the key-words grid before
  // anything is typed.
  ASSERT_EQ(ToolWindowList().CurrentGrid(), &grid);
  // The position in the saved word order is the list row: ship is 0 and sea is 1. An unknown word
  // gives the size of the vector, here 2, which matches no row.
  auto rowOf = [&words](const std::u16string& w) {
    return static_cast<int32_t>(std::find(words.begin(), words.end(), w) - words.begin());
  };
  // A prefix finds the first word from the current row on that begins with it; a whole word is
  // found wherever it is.
  Form().EditTypingChange(u"se");
  EXPECT_EQ(grid.RowToCVBaseListRow(grid.CurrentRow()), rowOf(u"sea"));
  // The current row is now 1 and ship stands above it in row 0, so a search that ran downwards
  // from the current row would miss it.
  Form().EditTypingChange(u"ship");
  EXPECT_EQ(grid.RowToCVBaseListRow(grid.CurrentRow()), rowOf(u"ship"));
  // Nothing found, or an empty text, leaves the row.
  Form().EditTypingChange(u"zz");
  Form().EditTypingChange(u"");
  EXPECT_EQ(grid.RowToCVBaseListRow(grid.CurrentRow()), rowOf(u"ship"));
  // The tool bar's typing edit finds as it is typed into.
  Form().EditTyping()->setText(QStringLiteral("sea"));
  EXPECT_EQ(grid.RowToCVBaseListRow(grid.CurrentRow()), rowOf(u"sea"));
  // In mode 1 (chosen in the mode combo) typing changes nothing.
  Form().AdvOfficeComboBoxTypeMode()->setCurrentIndex(1);
  EXPECT_EQ(Form().KeyPressMode(), 1);
  Form().EditTyping()->setText(QStringLiteral("ship"));
  EXPECT_EQ(grid.RowToCVBaseListRow(grid.CurrentRow()), rowOf(u"sea"));
}


TEST_F(TFormKeyWordsViewsTest, LinkedWordsOfAResortedPlotListAreNamedByPlotNumber) {
  K k = GetKeywordsSettings();
  // The limits are lowered so that words occurring two to four times can form links, and a span of
  // 1 to 5 words is allowed. This must be stored before the links page is shown, because that is
  // when the links are computed.
  k.Set(K::min_cluster_freq, 1);
  k.Set(K::min_links, 1);
  k.Set(K::max_link_positions, 2000);
  k.Set(K::min_link_freq, 1);
  k.Set(K::min_link_span, 1);
  k.Set(K::max_link_span, 5);
  SetKeywordsSettings(k);
  ASSERT_TRUE(Open(SaveUnplottedDocument(false)));
  // Going straight to the links page also computes the plots, which the links refer to by number.
  Form().AdvOfficePager1()->setCurrentIndex(TFormKeyWords::kPageLinks);
  ProcessEvents();
  TCV_Grid& grid = *Form().CVGridLinks();
  ASSERT_EQ(grid.List(), &Form().KeyWordsData()->KWLinks());
  // port (words 8 and 14) has ship (6) and sea (9, 13) within five words.
  int32_t portRow = -1;
  for (int32_t row = 0; row < grid.RowCount(); ++row)
    if (grid.RowToCVBaseListRow(row) >= 0 && grid.CellText(row, TKWLinkList::kColKeyWord) == u"port") portRow = row;
  ASSERT_GE(portRow, 0);
  // The plots resorted by word (port, sea, ship, not the order they were numbered in): the
  // linked words are still named by their plot numbers.
  TKWPlotList& plots = Form().KeyWordsData()->KWPlots();
  // The direction of a first sort is not relied on: if port does not come out on top, the sort is
  // asked for again, which reverses it.
  Form().CVGridPlot()->SortByColumn(TKWPlotList::kColKeyWord);
  if (plots.PlotWordAsString(0) != u"port") Form().CVGridPlot()->SortByColumn(TKWPlotList::kColKeyWord);
  ASSERT_EQ(plots.PlotWordAsString(0), u"port");
  // Another column shows nothing.
  Form().DDblClickCell(grid, grid.GridColumnOfTrueColumn(TKWLinkList::kColKeyWord), portRow);
  // The shared window has not been shown yet, so its being visible after the next double-click is
  // the work of that click.
  EXPECT_FALSE(FormLemmaShower().isVisible());
  Form().DDblClickCell(grid, grid.GridColumnOfTrueColumn(TKWLinkList::kColLinkedWords), portRow);
  EXPECT_TRUE(FormLemmaShower().isVisible());
  std::set<std::u16string> linked;
  for (const TStringAndObject& r : FormLemmaShower().Model().Rows()) {
    linked.insert(r.fText);
    EXPECT_GE(r.fObject, 1);
  }
  // If the plot numbers were taken as positions in the resorted list, ship, the first plot when
  // numbered, would come out as port, which now stands first.
  EXPECT_EQ(linked, (std::set<std::u16string>{u"ship", u"sea"}));
  EXPECT_NE(FormLemmaShower().windowTitle().indexOf(QStringLiteral("port")), -1);
  // The word window is shared through FormLemmaShower(), so it is freed here and the next test
  // does not find it open.
  FreeSmallDialogs();
}


// Whether the bytes hold the text in UTF-8 or UTF-16LE.
bool HoldsText(const std::vector<uint8_t>& bytes, const std::string& text) {
  // A zero byte after each character gives the UTF-16LE form of ASCII text: "ship" becomes s 0 h 0
  // i 0 p 0. Other characters would need a real conversion.
  std::string wide;
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  const std::string all(bytes.begin(), bytes.end());
  return all.find(text) != std::string::npos || all.find(wide) != std::string::npos;
}

TEST_F(TFormKeyWordsViewsTest, SaveAsCommandsOpenTheDialogInTheirFormat) {
  ASSERT_TRUE(Open(MakeKwsDocument("saveas.kws")));
  const struct {
    int32_t tag, format;
    const char* name;
  } cases[] = {{2, kSaveAsText, "kws.txt"}, {24, kSaveAsXML, "kws.xml"}, {184, kSaveAsRTF, "kws.rtf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const fs::path out = fDir / c.name;
    int shown = 0;
    int32_t formatShown = -1;
    // Runs in place of the modal loop, which would otherwise wait for a user. It fills in the
    // name, presses OK and returns the result that the click left in the dialog. It refers to
    // locals of this loop, so it must be replaced before they go out of scope.
    TSmallDialog::SetModalRunner([&](QDialog& d) {
      ++shown;
      TSaveAsTxtDlgFeb2012& dlg = SaveAsTxtDlgFeb2012();
      formatShown = dlg.Format();
      dlg.SetFileName(out.string());
      dlg.BtnOK->click();
      return d.result();
    });
    // A tag may have no menu item; the command is then sent straight to the window, which has to
    // treat it the same way.
    QAction* item = fModule->MenuItemOfTag(c.tag);
    if (item)
      item->trigger();
    else
      Form().MenuCommand(c.tag, nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(formatShown, c.format);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_TRUE(HoldsText(Slurp(out.string()), "ship"));
    EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  }
  // Cancelled, the dialog writes nothing.
  const fs::path cancelled = fDir / "cancelled.txt";
  // A file name is filled in here too, so it is the rejected result and not a missing name that
  // must keep the file from being written.
  TSmallDialog::SetModalRunner([&](QDialog&) {
    SaveAsTxtDlgFeb2012().SetFileName(cancelled.string());
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_FALSE(Form().SaveGridAs(*Form().CVGridKWs(), kSaveAsText));
  EXPECT_FALSE(fs::exists(cancelled));
  // The runner still refers to a local path, so it is taken out before the test ends.
  TSmallDialog::SetModalRunner({});
  FreeSmallDialogs();
}


TEST_F(TFormKeyWordsViewsTest, LayoutCommandOpensTheColumnLayoutOnTheGrid) {
  ASSERT_TRUE(Open(MakeKwsDocument("layout.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  TCVBaseLemmaMatchCapableList& list = *grid.List();
  const int columnsBefore = grid.model()->columnCount();
  // The last visible heading is hidden in the dialog.
  int32_t hidden = -1;
  // Runs through to the end, so the last visible heading wins; -1 remains if none is visible.
  for (int32_t i = 0; i < list.GridHeadings().Count(); ++i)
    if (list.GridHeadings().Datum(i)->fVisible) hidden = i;
  ASSERT_GE(hidden, 0);
  int shown = 0;
  // Works the dialog by hand in the order a user would: show, select, hide, confirm. The selection
  // must come before the visibility change, which applies to the selected headings.
  Form().SetColumnsDialogRunner([&](TFormColumns& dialog) {
    ++shown;
    EXPECT_EQ(dialog.ListType(), kListKeyWords);
    dialog.FormShow();
    dialog.SelectHeadings({hidden});
    dialog.VisibilityClick(false);
    dialog.OKClick();
  });
  QAction* layout = fModule->MenuItemOfTag(29);
  ASSERT_NE(layout, nullptr);
  layout->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  EXPECT_FALSE(list.GridHeadings().Datum(hidden)->fVisible);
  // Exactly one column fewer shows that the grid was rebuilt from the changed headings without
  // losing another column.
  EXPECT_EQ(grid.model()->columnCount(), columnsBefore - 1);
}


// The column totals command asks, then adds the totals rows to the current grid; asked again it
// takes them away.
TEST_F(TFormKeyWordsViewsTest, ColumnTotalsCommandAddsTotalsRowsToTheCurrentGrid) {
  ASSERT_TRUE(Open(MakeKwsDocument("totals.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  const int32_t rows = grid.RowCount();
  QAction* totals = fModule->MenuItemOfTag(114);
  ASSERT_NE(totals, nullptr);
  // One answer is queued for the question that comes before the totals are added; the second
  // trigger, which removes them, gets none.
  fSink.QueueAnswer(kAnswerYes);
  totals->trigger();
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  ASSERT_TRUE(grid.List()->HasColumnTotals());
  // The number of added rows is asked of the list, so the check does not depend on how many totals
  // rows it makes.
  EXPECT_EQ(grid.RowCount(), rows + grid.List()->ColumnTotalRows());
  totals->trigger();
  EXPECT_FALSE(grid.List()->HasColumnTotals());
  EXPECT_EQ(grid.RowCount(), rows);
}

TEST_F(TFormKeyWordsViewsTest, PrintPreviewCommandPreviewsTheGridsList) {
  ASSERT_TRUE(Open(MakeKwsDocument("preview.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  QAction* preview = fModule->MenuItemOfTag(5);
  ASSERT_NE(preview, nullptr);
  preview->trigger();
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  TCVFormPrintPreview* window = Form().Printing().PreviewWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->PreviewFormGrid(), nullptr);
  // Compared with the list's total row count and not with the grid's rows, as it is the list that
  // is printed.
  EXPECT_EQ(window->PreviewFormGrid()->PrintRowCount(), grid.List()->TotalRowCount());
  // A second preview of the same grid shows the same printable list.
  const TPrintableGrid* first = window->PreviewFormGrid();
  preview->trigger();
  // The same address shows that the printable list is kept for the grid and used again instead of
  // being built anew.
  EXPECT_EQ(Form().Printing().PreviewWindow()->PreviewFormGrid(), first);
  window->close();
}

TEST_F(TFormKeyWordsViewsTest, HeaderClicksSortThePlotsOnTheColumnAndReverseTheDirection) {
  ASSERT_TRUE(Open(SaveUnplottedDocument(false)));
  Form().AdvOfficePager1()->setCurrentIndex(TFormKeyWords::kPagePlot);
  ProcessEvents();
  TCV_Grid& grid = *Form().CVGridPlot();
  TKWPlotList& plots = Form().KeyWordsData()->KWPlots();
  ASSERT_EQ(plots.Count(), 3);
  // Reads the list through a reference on every call, so each result is the order at that moment.
  auto words = [&plots] {
    std::vector<std::u16string> w;
    for (int32_t i = 0; i < plots.Count(); ++i) w.push_back(plots.PlotWordAsString(i));
    return w;
  };
  const std::vector<std::u16string> ascending{u"port", u"sea", u"ship"};
  const std::vector<std::u16string> descending{u"ship", u"sea", u"port"};
  grid.HeaderClicked(grid.GridColumnOfTrueColumn(TKWPlotList::kColKeyWord));
  const std::vector<std::u16string> first = words();
  // Which direction comes first is left open; what is checked is that a second click on the same
  // header gives the exact reverse.
  EXPECT_TRUE(first == ascending || first == descending);
  grid.HeaderClicked(grid.GridColumnOfTrueColumn(TKWPlotList::kColKeyWord));
  EXPECT_EQ(words(), first == ascending ? descending : ascending);
  // The grid shows the list's new order.
  EXPECT_EQ(GridWords(grid, {u"ship", u"sea", u"port"}), words());
}


TEST_F(TFormKeyWordsViewsTest, SearchAndReplaceCommandReplacesInTheKeyWordList) {
  ASSERT_TRUE(Open(MakeKwsDocument("replace.kws")));
  TCV_Grid& grid = *Form().CVGridKWs();
  TKeyWordList& kws = Form().KeyWordsData()->KWs();
  const int32_t wordColumn = kws.MainWordColumn();
  // Puts the current cell in the word column, because the dialog takes the column to search from
  // it, as the check of SearchColumn below shows.
  grid.SelectACell(grid.GridColumnOfTrueColumn(wordColumn), 0);
  // Searching only: the dialog shows, in search mode.
  QAction* search = fModule->MenuItemOfTag(16);
  ASSERT_NE(search, nullptr);
  search->trigger();
  TSearchReplaceDlg* dlg = Form().SearchReplaceDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(dlg->Replacing());
  dlg->CancelClick();
  QAction* replace = fModule->MenuItemOfTag(17);
  ASSERT_NE(replace, nullptr);
  replace->trigger();
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  // Cancelling the search does not destroy the dialog. The replace command uses the same object in
  // its other mode, so dlg stays valid.
  ASSERT_EQ(Form().SearchReplaceDialog(), dlg);
  EXPECT_TRUE(dlg->Replacing());
  EXPECT_EQ(dlg->SearchColumn(), wordColumn);
  // Each hit is confirmed, then the search is cancelled at the next one.
  int waits = 0;
  // Called whenever the dialog would wait for the user's answer. It must be in place before
  // OKClick, which runs the whole search: the first wait accepts the replacement of sea, and a
  // further wait ends the search.
  dlg->SetWaitStep([&] {
    if (++waits == 1)
      dlg->YesClick();
    else
      dlg->CancelClick();
  });
  dlg->ElComboBoxSearch->setEditText(QStringLiteral("sea"));
  dlg->ElComboBoxReplace->setEditText(QStringLiteral("ocean"));
  dlg->OKClick();
  const std::vector<std::u16string> words = kws.KWSAsStringList();
  EXPECT_NE(std::find(words.begin(), words.end(), u"ocean"), words.end());
  EXPECT_EQ(std::find(words.begin(), words.end(), u"sea"), words.end());
  // Checks the grid against the list as it now is, so ocean must appear in the row where the list
  // holds it, whatever place that is.
  EXPECT_EQ(GridWords(grid, {u"ship", u"sea", u"ocean"}), words);
}

}  // namespace
}  // namespace corvane
