// Tests of the main-window base and the key-words window: documents opened (by name and from the
// command line), shown in the key-word grid, saved and read back; damaged files refused with the
// window left as it was; menu commands dispatched; controller notices decoded; key words computed
// from the start wizard's request.
#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>

#include <fstream>
#include <iterator>
#include <set>

#include "keywords/tests/kwdoc_test_support.h"
#include "platform/cmdline/parameterhandling.h"
#include "platform/controller/controllermessages.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/startwizardk.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

// Answers every save with the name the test gives.
class TTestSaveChooser : public TFileChooser {
public:
  std::optional<TFileChoice> ChooseSaveFile(QWidget*, const TFileChooseRequest&) override {
    ++fAsked;
    if (fName.empty()) return std::nullopt;
    return TFileChoice{fName, 1};
  }
  std::string fName;
  int fAsked = 0;
};

void ProcessEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class TFormKeyWordsTest : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    SetTestKeywordsSettings();
    SetProgramParameters(std::vector<std::string>{});
    fOldChooser = SetFileChooser(&fChooser);
    fReference = (fDir / "reference.lst").string();
    MakeWordList(fReference, {{u"ship", 100}, {u"sea", 40}, {u"the", 60000}}, 1000000);
    fStudy = (fDir / "study.lst").string();
    MakeWordList(fStudy, {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
    ControllerDone = false;
    SetTerminateApplication([this] { ++fTerminated; });
  }
  void TearDown() override {
    fForm.reset();
    fModule.reset();
    SetTerminateApplication({});
    SetFileChooser(fOldChooser);
    SetProgramParameters(std::vector<std::string>{});
    CurrentFile().Clear();
    TKwDocTest::TearDown();
  }

  TFormKeyWords& Form() {
    if (!fForm) {
      fModule = std::make_unique<TDataModuleCorvane>();
      fForm = std::make_unique<TFormKeyWords>(*fModule);
      ProcessEvents();
    }
    return *fForm;
  }

  // A .kws document of the study list's key words, computed and saved here.
  std::string MakeKwsDocument(const std::string& name, std::vector<std::u16string>* words = nullptr) {
    auto doc = NewDocument();
    EXPECT_TRUE(doc->ComputeKWs({fStudy}, fReference, "", 0, 0, kListKeyWords, false).OK);
    const std::string path = (fDir / name).string();
    EXPECT_TRUE(doc->SaveToFile(path, 400, 600, 96));
    if (words) *words = doc->KWs().KWSAsStringList();
    return path;
  }

  // The words of the grid's data rows in row order: the cell of each row that holds one of the
  // candidate words.
  static std::vector<std::u16string> GridWords(const TCV_Grid& grid, const std::set<std::u16string>& candidates) {
    std::vector<std::u16string> words;
    for (int32_t row = 0; row < grid.RowCount(); ++row) {
      if (grid.RowToCVBaseListRow(row) < 0) continue;
      for (int col = 0; col < grid.model()->columnCount(); ++col) {
        const std::u16string text = grid.CellText(row, grid.Original_Column(col));
        if (candidates.count(text)) {
          words.push_back(text);
          break;
        }
      }
    }
    return words;
  }

  bool Open(const std::string& path) {
    Form();
    CurrentFile().FileName = path;
    if (!ValidateFileForTool(CurrentFile(), kToolKeyWords)) return false;
    return (Form().OpenDataFile() & 0xFF) != 0;
  }

  static std::vector<uint8_t> Slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }

  std::unique_ptr<TDataModuleCorvane> fModule;
  std::unique_ptr<TFormKeyWords> fForm;
  TTestSaveChooser fChooser;
  TFileChooser* fOldChooser = nullptr;
  std::string fReference, fStudy;
  int fTerminated = 0;
};

// Key words of "study" against "reference", worked out here: ship (50 of 10,000 against 100 of
// 1,000,000) before sea (30 against 40); "the" is as common in both.
const std::vector<std::u16string> kExpectedWords{u"ship", u"sea"};

TEST_F(TFormKeyWordsTest, OpensAKwsDocumentAndShowsItsKeyWordsInTheGrid) {
  ASSERT_GT(LogLikelihood(50, 100, 10000, 1000000), LogLikelihood(30, 40, 10000, 1000000));
  std::vector<std::u16string> words;
  const std::string path = MakeKwsDocument("study.kws", &words);
  ASSERT_EQ(words, kExpectedWords);
  EXPECT_FALSE(Form().Data());
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));

  ASSERT_TRUE(Open(path)) << fSink.LastText();
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  EXPECT_EQ(Form().KeyWordsData()->KWs().KWSAsStringList(), words);
  EXPECT_EQ(Form().CVGridKWs()->List(), &Form().KeyWordsData()->KWs());
  EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea", u"the"}), kExpectedWords);
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageKWs);
  EXPECT_FALSE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
  EXPECT_EQ(Form().windowTitle().toStdString(), path);
  EXPECT_EQ(GetLastMainToolFileName(kToolKeyWords), path);
}

TEST_F(TFormKeyWordsTest, CommandLineFileIsOpenedAtTheFirstIdleMoment) {
  const std::string path = MakeKwsDocument("from command line.kws");
  SetProgramParameters(std::vector<std::string>{path});
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, path);
  EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea"}), kExpectedWords);
}

TEST_F(TFormKeyWordsTest, CommandLineNamingAMissingFileOpensNothing) {
  SetProgramParameters(std::vector<std::string>{(fDir / "none.kws").string()});
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
}

TEST_F(TFormKeyWordsTest, SaveFromTheMenuWritesADocumentThatReadsBack) {
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  EXPECT_EQ(Form().KeyWordsData()->SuggestedFilename, "study");
  const std::string target = (fDir / "saved.kws").string();
  fChooser.fName = target;
  Form().KeyWMemoNotes()->setPlainText(QStringLiteral("a note of mine"));

  QAction* save = fModule->MenuItemOfTag(1);
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_EQ(fChooser.fAsked, 1);
  ASSERT_TRUE(fs::exists(target)) << fSink.LastText();
  EXPECT_EQ(Form().KeyWordsData()->OpenedFilename, target);
  EXPECT_FALSE(Form().KeyWMemoNotes()->document()->isModified());

  auto back = NewDocument();
  ASSERT_TRUE(back->ReadWholeFromFile(target, kToolKeyWords).read_ok) << fSink.LastText();
  EXPECT_EQ(back->KWs().KWSAsStringList(), kExpectedWords);
  EXPECT_NE(back->fNotes.Text().find(u"a note of mine"), std::u16string::npos);

  // Saved again under its own name without asking.
  save->trigger();
  EXPECT_EQ(fChooser.fAsked, 1);
}

TEST_F(TFormKeyWordsTest, CancelledSaveWritesNothing) {
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().KeyWordsData(), nullptr);
  fChooser.fName.clear();
  EXPECT_FALSE(Form().SaveData(Form().CVGridKWs()));
  EXPECT_TRUE(Form().KeyWordsData()->OpenedFilename.empty());
  EXPECT_TRUE(fs::is_empty(fDir / "") || !fs::exists(fDir / "study.kws"));
}

// Opening used to close the open document before the new file was read, so that a damaged file
// left the window without any document.
TEST_F(TFormKeyWordsTest, DamagedFileLeavesTheOpenDocumentAsItWas) {
  const std::string good = MakeKwsDocument("good.kws");
  ASSERT_TRUE(Open(good));
  TCorvaneholder* before = Form().Data();
  const QString caption = Form().windowTitle();

  const std::vector<uint8_t> bytes = Slurp(good);
  struct TCase {
    const char* name;
    size_t keep;  // bytes of the good file kept
  };
  for (const TCase& c : {TCase{"truncated.kws", bytes.size() / 2}, TCase{"header only.kws", 57},
                         TCase{"extra record cut.kws", 200}}) {
    SCOPED_TRACE(c.name);
    const std::string damaged = (fDir / c.name).string();
    {
      std::ofstream out(damaged, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(c.keep));
    }
    fSink.Clear();
    CurrentFile().FileName = damaged;
    CurrentFile().ListType = kListKeyWords;
    EXPECT_EQ(Form().OpenDataFile() & 0xFF, 0);
    EXPECT_NE(fSink.LastText().find(c.name), std::string::npos) << fSink.LastText();
    EXPECT_EQ(Form().Data(), before);
    EXPECT_EQ(Form().windowTitle(), caption);
    EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea"}), kExpectedWords);
  }
}

TEST_F(TFormKeyWordsTest, ForeignFilesAreRefusedByName) {
  const std::string text = (fDir / "plain.kws").string();
  std::ofstream(text) << "not a results file at all, only some text to read";
  CurrentFile().FileName = text;
  EXPECT_FALSE(ValidateFileForTool(CurrentFile(), kToolKeyWords));
  EXPECT_TRUE(CurrentFile().FileName.empty());
  EXPECT_NE(fSink.LastText().find("plain.kws"), std::string::npos);

  // A word list is a results file of the word-list tool.
  CurrentFile().FileName = fStudy;
  EXPECT_FALSE(ValidateFileForTool(CurrentFile(), kToolKeyWords));
  EXPECT_NE(fSink.LastText().find("study.lst"), std::string::npos);
  EXPECT_EQ(CurrentFile().ListType, kListNone);
}

TEST_F(TFormKeyWordsTest, MenuCommandsReachTheirHandlers) {
  const std::string path = MakeKwsDocument("menu.kws");
  ASSERT_TRUE(Open(path));
  // Taken by the window: nothing reaches the grid.
  fModule->MenuItemOfTag(211) ? fModule->MenuItemOfTag(211)->trigger() : (void)Form().MenuItemClick(211, nullptr);
  EXPECT_EQ(Form().LastUnhandledGridCommand(), -1);
  // A grid command without a handler of its own goes to the current grid.
  QAction* preview = fModule->MenuItemOfTag(5);
  ASSERT_NE(preview, nullptr);
  preview->trigger();
  EXPECT_EQ(Form().LastUnhandledGridCommand(), 5);
  // A grid command wired here runs with the current grid.
  TCV_Grid* seen = nullptr;
  Form().WireGridCommand(5, [&](TCV_Grid& grid) { seen = &grid; });
  preview->trigger();
  EXPECT_EQ(seen, Form().CVGridKWs());
  // "Close" closes the unmodified document.
  QAction* close = fModule->MenuItemOfTag(26);
  ASSERT_NE(close, nullptr);
  close->trigger();
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_TRUE(Form().AdvPanelToolname()->isVisibleTo(&Form()));
  EXPECT_EQ(Form().CVGridKWs()->List(), nullptr);
}

TEST_F(TFormKeyWordsTest, CloseOfModifiedNotesAsksAndCancelKeepsTheDocument) {
  Form().WMStartComputing({0, kStartKeyWords, {fStudy}, fReference, 0});
  ASSERT_NE(Form().Data(), nullptr);
  Form().KeyWMemoNotes()->setPlainText(QStringLiteral("changed"));
  Form().KeyWMemoNotes()->document()->setModified(true);
  fSink.Clear();
  fSink.QueueAnswer(kAnswerCancel);
  Form().CloseDataNow();
  EXPECT_NE(Form().Data(), nullptr);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records().front().question);
  // No: closed without saving.
  fSink.QueueAnswer(kAnswerNo);
  Form().CloseDataNow();
  EXPECT_EQ(Form().Data(), nullptr);
  EXPECT_EQ(fChooser.fAsked, 0);
}

TEST_F(TFormKeyWordsTest, ControllerNoticesAreDecoded) {
  Form();
  auto notice = [](uint16_t code) { return TControllerFrame{WM_CV_NOTICE, MakeWParam(code, kToolController), 0}; };
  struct TCase {
    uint16_t code;
    uint8_t stop;
  };
  for (const TCase& c : {TCase{kCodeStopAtEndOfFile, kStopAfterFile}, TCase{kCodeStopNow, kStopNow}}) {
    SetPanicState(kRunOn);
    EXPECT_EQ(Form().HandleNotice(notice(c.code)), c.code);
    EXPECT_EQ(GetPanicState(), c.stop);
  }
  EXPECT_EQ(fTerminated, 0);
  EXPECT_EQ(Form().HandleNotice(notice(kCodePanicStop)), kCodePanicStop);
  EXPECT_EQ(GetPanicState(), kPanicStop);
  EXPECT_EQ(fTerminated, 1);
  Form().HandleNotice(notice(kCodeEndProgram));
  EXPECT_EQ(fTerminated, 2);
  SetPanicState(kRunOn);

  EXPECT_FALSE(ControllerDone);
  Form().HandleNotice(notice(kCodeDone));
  EXPECT_TRUE(ControllerDone);

  // 613: the handed file is opened.
  const std::string path = MakeKwsDocument("handed.kws");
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
  fSink.QueueAnswer(kAnswerNo);
  Form().StatusBarPanelClick(TMainToolsForm::kPanelStop);
  EXPECT_EQ(GetPanicState(), kRunOn);
  fSink.QueueAnswer(kAnswerYes);
  Form().StatusBarPanelClick(TMainToolsForm::kPanelStop);
  EXPECT_EQ(GetPanicState(), kStopAfterFile);
}

TEST_F(TFormKeyWordsTest, WizardRequestComputesKeyWordsOfTheStudyList) {
  TFormStartWizardK wizard;
  wizard.OnStartComputing = [this](const TWizardStartRequest& r) { Form().WMStartComputing(r); };
  wizard.SetReferenceCorpus(fReference);
  wizard.SetStudyLists({fStudy});
  wizard.UpdateButtons();
  wizard.Make1ButtonClick();
  ProcessEvents();
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  TKeyWordList& kws = Form().KeyWordsData()->KWs();
  ASSERT_EQ(kws.KWSAsStringList(), kExpectedWords);
  EXPECT_NEAR(kws.KeywordData(kws.Find_Word(u"ship")).Keyness(), LogLikelihood(50, 100, 10000, 1000000), 0.01);
  EXPECT_NEAR(kws.KeywordData(kws.Find_Word(u"sea")).Keyness(), LogLikelihood(30, 40, 10000, 1000000), 0.01);
  EXPECT_EQ(GridWords(*Form().CVGridKWs(), {u"ship", u"sea", u"the"}), kExpectedWords);
  EXPECT_EQ(GetLastMainToolFileName(kToolWordList), fStudy);
}

TEST_F(TFormKeyWordsTest, StartRequestsOutsideTheTableDoNothing) {
  const std::string path = MakeKwsDocument("kept.kws");
  ASSERT_TRUE(Open(path));
  TCorvaneholder* before = Form().Data();
  for (const auto& [w, l] : {std::pair{3, kStartKeyWords}, std::pair{0, 3}, std::pair{0, kStartKWDatabase}}) {
    Form().WMStartComputing({w, l, {fStudy}, fReference, 0});
    EXPECT_EQ(Form().Data(), before);
  }
  // One database per zip is refused with a message, the document kept.
  fSink.Clear();
  Form().WMStartComputing({2, kStartKWDatabase, {path}, "", 0});
  EXPECT_EQ(Form().Data(), before);
  EXPECT_EQ(fSink.Count(), 1u);
  // A batch without its set-up dialog computes nothing.
  Form().WMStartComputing({1, kStartKeyWords, {fStudy}, fReference, 0});
  EXPECT_EQ(Form().Data(), nullptr);
}

TEST_F(TFormKeyWordsTest, MissingReferenceCorpusReportsNotEnoughWordLists) {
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
  fSink.Clear();
  fSink.QueueAnswer(kAnswerCancel);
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
    file.FileName = "kept";
    InterpretFileParameter(text, file);
    EXPECT_TRUE(file.FileName.empty()) << text;
    EXPECT_EQ(file.ListType, kListNone);
  }
  TCVCurrentFileRec file;
  InterpretFileParameter("  " + path + " ", file);
  EXPECT_EQ(file.FileName, path);
  EXPECT_EQ(file.ListType, kListKeyWords);
}

TEST_F(TFormKeyWordsTest, PlainTextOnTheCommandLineGetsQuickKeyWords) {
  K k = GetKeywordsSettings();
  k.Set(K::reference_corpus, U16(fReference));
  SetKeywordsSettings(k);
  SetDefaultFolder(kToolWordList, fDir.string());
  const std::string text = (fDir / "voyage.txt").string();
  {
    std::ofstream out(text);
    for (int i = 0; i < 20; ++i) out << "ship the ";
  }
  SetProgramParameters(std::vector<std::string>{text});
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  // 20 of 40 running words against 100 and 60,000 of a million: ship is the stronger.
  ASSERT_GT(LogLikelihood(20, 100, 40, 1000000), LogLikelihood(20, 60000, 40, 1000000));
  const std::vector<std::u16string> words = Form().KeyWordsData()->KWs().KWSAsStringList();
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
  fChooser.fName = (fDir / "no such folder" / "x.kws").string();
  fSink.Clear();
  EXPECT_FALSE(Form().SaveData(Form().CVGridKWs()));
  EXPECT_NE(Form().Data(), nullptr);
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
    EXPECT_EQ(fSink.Count(), c.answers.size());
  }
  SetPanicState(kRunOn);
}

}  // namespace
}  // namespace corvane
