/*
 * Exercises the batch setup dialog together with the record returned by BatchProcedures(), which
 * the dialog fills in and through which a running batch reports back. Showing the dialog loads its
 * proposals, and OK validates the folders, writes the record and sets Ready and BatchBusy. The
 * tests then call the record's callbacks directly, as a batch would, and read the labels, buttons
 * and progress bar. Stopping goes through a shared level read with GetPanicState, raised by OK or
 * hiding during a batch and by the Stop button. One test runs a real batch and inspects the
 * finished archive, and the last ones cover destruction and the waiting loop.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <zip.h>

#include "foundation/batch_procs.h"
#include "foundation/corvaneholder.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/batchprocesssetup.h"
#include "toolwindow/chosenfilenameedit.h"
#include "toolwindow/tests/wizardtestsupport.h"

namespace corvane {
namespace {

using testing::TDialogTest;
namespace fs = std::filesystem;

// Gives each test a dialog that is created but not shown, with its folders inside the test
// directory, so a test can change the settings before the first showing reads them.
class BatchSetupTest : public TDialogTest {
protected:
  void SetUp() override {
    TDialogTest::SetUp();
    // The archive component's temp folder exists, so no question comes up unless a test wants one.
    fs::create_directories(fDir / "zip temp");
    SetTempZipFolder(Path("zip temp"));
    SetDefaultFolder(kToolKeyWords, fDir.string());
    fDialog = std::make_unique<TFormBatchProcessSetup>();
    // A fixed time makes the proposed folder name the same on each reading, so it can be computed
    // a second time and compared.
    fDialog->Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7)); };
  }
  void TearDown() override {
    // The pointer may already be empty here, since one test destroys the dialog itself.
    if (fDialog) fDialog->hide();
    fDialog.reset();
    TDialogTest::TearDown();
  }

  // Shown, with the batch folder set and OK pressed.
  void ShowAndPressOK(const std::string& folder) {
    // Showing must come first: it puts its own dated proposal into the folder box and would
    // overwrite a folder set earlier.
    fDialog->show();
    fDialog->SetBatchFolder(folder);
    fDialog->ButtonOK()->click();
  }

  std::unique_ptr<TFormBatchProcessSetup> fDialog;
};

TEST_F(BatchSetupTest, OKWritesTheRecordFromTheCheckBoxes) {
  struct TCase {
    bool zip, keepBoth, dates;
  };
  const TCase cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, false}};
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(n);
    // A new folder per case keeps the scratch folder of one case from being mistaken for that of
    // the next. The extra level requires missing parents to be created too.
    const std::string folder = Path("out" + std::to_string(n++) + "/deeper");
    TBatchProceduresRec& rec = BatchProcedures();
    // Leftovers of an earlier batch are planted in the record, so the checks below prove that OK
    // resets them rather than finding them empty by chance.
    rec.files_saved = 5;
    rec.ExtraFoldersUsed = 3;
    rec.BatchTempFileNames = {"/left/over.kws"};
    rec.ZipShortFilename = "old.zip";
    rec.ZipToStream = false;
    fDialog->show();
    fDialog->CheckBoxZipToo()->setChecked(c.zip);
    fDialog->CheckBoxKeepBoth()->setChecked(c.keepBoth);
    fDialog->AdvOfficeCheckBoxPreserveDates()->setChecked(c.dates);
    fDialog->SetBatchFolder(folder);
    fDialog->ButtonOK()->click();

    EXPECT_TRUE(fDialog->Ready);
    EXPECT_TRUE(fDialog->BatchBusy);
    EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), Res(R::CVProcessing));
    EXPECT_EQ(rec.Zip_Too, c.zip);
    // The box is stored inverted and independently of zipping: the third case has both zip and
    // keepBoth off, and the delete flag is still true.
    EXPECT_EQ(rec.Delete_Results_After_Zipping, !c.keepBoth);
    EXPECT_EQ(rec.Preserve_FileDates, c.dates);
    EXPECT_TRUE(rec.ZipToStream);
    EXPECT_EQ(rec.BatchRootFolder, folder + "/");
    // The scratch path is written in all four cases, even where the folder itself is not made.
    EXPECT_EQ(rec.BatchRootCopyTo, folder + "/temp8632");
    EXPECT_EQ(rec.files_saved, 0);
    EXPECT_EQ(rec.ExtraFoldersUsed, 0);
    EXPECT_TRUE(rec.BatchTempFileNames.empty());
    EXPECT_TRUE(rec.ZipShortFilename.empty());
    EXPECT_EQ(fDialog->files_added, 0);
    EXPECT_TRUE(fs::is_directory(folder));
    // The scratch folder only when the results are zipped.
    EXPECT_EQ(fs::is_directory(folder + "/temp8632"), c.zip);
    // The dialog has to be hidden before the next round, because show() on a visible window does
    // nothing and the resets made on showing would be skipped.
    fDialog->hide();
  }
  EXPECT_TRUE(fSink.Records().empty());
}

TEST_F(BatchSetupTest, ShowingReadsTheModeBackAndRadioItemsSetIt) {
  struct TCase {
    uint8_t mode;
    int32_t item;
  };
  // A mode above 3 leaves the selection as it was (here item 2, from the row before).
  const TCase cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 2}};
  // Modes 0 and 1 both select item 0, and modes 2 and 3 select items 1 and 2. The order of the
  // rows matters, since the last one relies on the item left by its predecessor.
  for (const TCase& c : cases) {
    BatchProcedures().mode = static_cast<TBatchMode>(c.mode);
    fDialog->show();
    EXPECT_EQ(fDialog->RadioItemIndex(), c.item) << int(c.mode);
    fDialog->hide();
  }
  fDialog->show();
  // The way back is item plus one, so the radio items write modes 1 to 3 and never 0.
  for (int32_t item = 0; item < 3; ++item) {
    fDialog->RadioItem(item)->click();
    EXPECT_EQ(BatchProcedures().mode, item + 1);
  }
  EXPECT_EQ(fDialog->RadioGroupTool()->title().toStdString(), FormatResource(R::CVZipfileX, Res(R::CVKeywords)));
}

TEST_F(BatchSetupTest, ShowingProposesADatedFolderAndResetsTheButtons) {
  fDialog->show();
  // The default locale is used on both sides here, because the month name depends on it. The
  // literal texts further down ask for the C locale instead.
  EXPECT_EQ(fDialog->suggested_dir, TFormBatchProcessSetup::SuggestedDirFor(fDialog->Clock(), QLocale()));
  EXPECT_EQ(fDialog->BatchFolder(), fDir.string() + "/" + fDialog->suggested_dir);
  EXPECT_TRUE(fDialog->ButtonOK()->isEnabled());
  EXPECT_FALSE(fDialog->AdvGlowButtonStop()->isEnabled());
  EXPECT_FALSE(fDialog->Ready);
  EXPECT_FALSE(fDialog->BatchBusy);
  EXPECT_EQ(TFormBatchProcessSetup::SuggestedDirFor(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QLocale::c()),
            "2024_Mar_05_at_09_07");
  // The year is padded to four digits, so 987 becomes 0987, just as day 5 becomes 05 above.
  EXPECT_EQ(TFormBatchProcessSetup::SuggestedDirFor(QDateTime(QDate(987, 12, 31), QTime(23, 59)), QLocale::c()),
            "0987_Dec_31_at_23_59");
}

TEST_F(BatchSetupTest, MinimalProcessingBoxFollowsTheTool) {
  struct TCase {
    int32_t tool;
    bool stored, visible, checked;
  };
  const TCase cases[] = {
      {kToolKeyWords, false, true, true},  // always proposed by the key-words tool
      {kToolConcordancer, false, true, false},
      {kToolConcordancer, true, true, true},
      {kToolWordList, true, false, false},
  };
  for (const TCase& c : cases) {
    SetCurrentTool(c.tool);
    SetFastMinimalProcessing(c.tool, c.stored);
    // Cleared before showing, so a tick found afterwards can only have been set by the showing.
    fDialog->CheckBoxMinimalProcessing()->setChecked(false);
    fDialog->show();
    // isHidden tells whether the box itself was hidden, whatever the state of its parents.
    EXPECT_EQ(!fDialog->CheckBoxMinimalProcessing()->isHidden(), c.visible) << c.tool;
    if (c.visible) {
      EXPECT_EQ(fDialog->CheckBoxMinimalProcessing()->isChecked(), c.checked) << c.tool;
    }
    fDialog->hide();
  }
  // Ready stores the box for the tool; the hidden box of tool 0 stores nothing.
  SetCurrentTool(kToolKeyWords);
  // The stored value is false, yet showing ticks the box for this tool, so OK is expected to store
  // true.
  SetFastMinimalProcessing(kToolKeyWords, false);
  ShowAndPressOK(Path("kw"));
  EXPECT_TRUE(GetFastMinimalProcessing(kToolKeyWords));
  fDialog->hide();
  SetCurrentTool(kToolWordList);
  SetFastMinimalProcessing(kToolWordList, false);
  fDialog->show();
  // The box is ticked by hand although the word-list tool hides it. OK still succeeds, but the
  // tick must not reach the stored setting.
  fDialog->CheckBoxMinimalProcessing()->setChecked(true);
  fDialog->SetBatchFolder(Path("wl"));
  fDialog->ButtonOK()->click();
  ASSERT_TRUE(fDialog->Ready);
  EXPECT_FALSE(GetFastMinimalProcessing(kToolWordList));
}

TEST_F(BatchSetupTest, OKWhileBusyWaitsAndRaisesTheStopLevelOnce) {
  ShowAndPressOK(Path("out"));
  ASSERT_TRUE(fDialog->Ready);
  // This second press finds a batch running, so it asks for a stop instead of starting again. It
  // also disables the button, and a disabled button ignores click(), so the level cannot be raised
  // twice this way.
  fDialog->ButtonOK()->click();
  EXPECT_FALSE(fDialog->ButtonOK()->isEnabled());
  EXPECT_FALSE(fDialog->Ready);
  EXPECT_EQ(GetPanicState(), kStopAfterFile);
  EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), Res(R::CVWaitingForZip));
}

TEST_F(BatchSetupTest, StopRaisesTheStopLevelOneStepAtATimeToThreeAtMost) {
  ShowAndPressOK(Path("out"));
  // The Stop button is enabled only once a batch announces itself; without this call the clicks
  // below would have no effect.
  BatchProcedures().OnBatchFileNameAndMaxN("kws", "processing", 4);
  ASSERT_TRUE(fDialog->AdvGlowButtonStop()->isEnabled());
  // Five clicks for three levels: the fourth and fifth leave the level at 3.
  const uint8_t expected[] = {1, 2, 3, 3, 3};
  for (uint8_t level : expected) {
    fDialog->AdvGlowButtonStop()->click();
    EXPECT_EQ(GetPanicState(), level);
  }
}

TEST_F(BatchSetupTest, HidingRaisesTheStopLevelOnlyWhileBusy) {
  fDialog->show();
  fDialog->hide();
  // Nothing was running at this point, so closing the dialog is no request to stop.
  EXPECT_EQ(GetPanicState(), kRunOn);
  ShowAndPressOK(Path("out"));
  fDialog->hide();
  EXPECT_EQ(GetPanicState(), kStopAfterFile);
  EXPECT_FALSE(fDialog->Ready);
}

TEST_F(BatchSetupTest, WithoutZippingNoTempQuestionAndNoScratchFolder) {
  // The same missing folder raises a question when the results are zipped, so silence here shows
  // that the check depends on the zip box.
  SetTempZipFolder(Path("missing temp"));
  fDialog->show();
  fDialog->CheckBoxZipToo()->setChecked(false);
  fDialog->SetBatchFolder(Path("plain"));
  fDialog->ButtonOK()->click();
  EXPECT_TRUE(fDialog->Ready);
  EXPECT_EQ(fSink.Count(), 0u);
  EXPECT_EQ(BatchProcedures().BatchRootCopyTo, Path("plain") + "/temp8632");
  EXPECT_FALSE(fs::exists(Path("plain/temp8632")));
}

TEST_F(BatchSetupTest, MissingTempFolderAsksAndAnotherCanBeChosen) {
  SetTempZipFolder(Path("missing temp"));
  fs::create_directories(fDir / "chosen temp");
  // Refused, then a folder chosen: ready, and that folder is the temp folder from now on.
  fSink.QueueAnswer(kAnswerNo);
  fChooser.folderAnswers.push_back(Path("chosen temp"));
  ShowAndPressOK(Path("zipped"));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records()[0].question);
  ASSERT_EQ(fChooser.folderRequests.size(), 1u);
  EXPECT_EQ(fChooser.folderRequests[0].title, Res(R::CVFolderForTempUse));
  EXPECT_TRUE(fDialog->Ready);
  EXPECT_EQ(GetTempZipFolder(), Path("chosen temp"));
  fDialog->hide();

  // Refused, and the chooser cancelled: not ready, nothing made.
  SetTempZipFolder(Path("missing temp"));
  // The earlier question is dropped, and no chooser answer is queued this time, which is what
  // makes the chooser count as cancelled.
  fSink.Clear();
  fSink.QueueAnswer(kAnswerNo);
  BatchProcedures().BatchTempFileNames = {"/left/over.kws"};
  ShowAndPressOK(Path("never"));
  EXPECT_FALSE(fDialog->Ready);
  EXPECT_FALSE(fDialog->BatchBusy);
  EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), Res(R::CVCloseOrTryAgain));
  // The list of temporary names is emptied even though this attempt failed.
  EXPECT_TRUE(BatchProcedures().BatchTempFileNames.empty());
  EXPECT_FALSE(fs::exists(Path("never")));
  // The dialog stays for another try: OK starts afresh rather than waiting.
  EXPECT_TRUE(fDialog->ButtonOK()->isEnabled());
  fSink.QueueAnswer(kAnswerYes);
  // The dialog is still visible with its batch folder in place, so one more press is enough.
  // Answering yes makes a visit to the folder chooser unnecessary.
  fDialog->ButtonOK()->click();
  EXPECT_TRUE(fDialog->Ready);
}

TEST_F(BatchSetupTest, FolderThatCannotBeMadeIsRefusedWithTheReason) {
  // A path below a regular file can never become a folder, whatever rights the test runs with.
  const std::string file = MakeFile("a file");
  ShowAndPressOK(file + "/batch");
  EXPECT_FALSE(fDialog->Ready);
  EXPECT_FALSE(fDialog->BatchBusy);
  EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), Res(R::CVCloseOrTryAgain));
  const std::vector<std::string> errors = Messages(TMessageKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  // Only the path is looked for, which leaves the rest of the wording free.
  EXPECT_NE(errors[0].find(file + "/batch"), std::string::npos);
}

TEST_F(BatchSetupTest, EmptyOrRelativeBatchFolderIsRefusedBeforeAnythingChanges) {
  for (const std::string folder : {"", "relative/batch"}) {
    fSink.Clear();
    // Marked values show that the refusal comes before the record is touched, unlike the refused
    // temp folder, where the list of names had already been cleared.
    BatchProcedures().BatchRootFolder = "/kept/";
    BatchProcedures().files_saved = 4;
    ShowAndPressOK(folder);
    EXPECT_FALSE(fDialog->Ready) << folder;
    EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), Res(R::CVCloseOrTryAgain));
    // A folder that is empty or relative gives a warning, while one that cannot be created gives
    // an error.
    EXPECT_EQ(Messages(TMessageKind::kWarning).size(), 1u);
    EXPECT_EQ(BatchProcedures().BatchRootFolder, "/kept/");
    EXPECT_EQ(BatchProcedures().files_saved, 4);
    EXPECT_FALSE(fs::exists("relative"));
    fDialog->hide();
  }
}

TEST_F(BatchSetupTest, BrowsingStartsAtTheParentOfAFolderNotMadeYet) {
  fDialog->show();
  const std::string proposed = fDialog->BatchFolder();
  // The proposal exists only as text until OK is pressed, which is the condition this test needs.
  ASSERT_FALSE(fs::exists(proposed));
  fChooser.folderAnswers.push_back(Path("picked"));
  fDialog->ElFolderNameEditBatch()->Browse();
  ASSERT_EQ(fChooser.folderRequests.size(), 1u);
  // The parent is handed over with its slash at the end, while the existing folder further down is
  // passed on unchanged.
  EXPECT_EQ(fChooser.folderRequests[0].initial_folder, fDir.string() + "/");
  EXPECT_EQ(fDialog->BatchFolder(), Path("picked"));
  // An existing folder stays as it is.
  fDialog->SetBatchFolder(fDir.string());
  fDialog->ElFolderNameEditBatch()->Browse();
  EXPECT_EQ(fChooser.folderRequests[1].initial_folder, fDir.string());
  // The only queued answer has been used, so the second browse is cancelled and leaves the box
  // alone.
  EXPECT_EQ(fDialog->BatchFolder(), fDir.string());
}

TEST_F(BatchSetupTest, ProgressCallbacksUpdateTheButtonsCountsAndLabels) {
  ShowAndPressOK(Path("out"));
  TBatchProceduresRec& rec = BatchProcedures();
  // Announces ten files. This switches the buttons over, sets the range of the bar and gives the
  // archive its name by adding .zip to the first argument.
  rec.OnBatchFileNameAndMaxN("study texts", "zipping", 10);
  EXPECT_FALSE(fDialog->ButtonOK()->isEnabled());
  EXPECT_TRUE(fDialog->AdvGlowButtonStop()->isEnabled());
  EXPECT_FALSE(fDialog->RadioGroupTool()->isEnabled());
  EXPECT_EQ(rec.Files_to_Process, 10);
  EXPECT_EQ(rec.ZipShortFilename, "study texts.zip");
  EXPECT_EQ(fDialog->PCProgressBarBatch()->maximum(), 10);
  EXPECT_EQ(fDialog->PCProgressBarBatch()->value(), 0);
  // Zipped results: the step and the archive's name.
  EXPECT_EQ(fDialog->LabelMessage()->text().split(QLatin1Char('\n')).value(0).toStdString(), "zipping");
  EXPECT_TRUE(fDialog->LabelMessage()->text().contains(QLatin1Char('\n')));

  struct TCount {
    int32_t n;
    int32_t level;
  };
  // Against the ten announced files, 3 gives level 0, 7 gives level 1 and 9 gives level 2. A count
  // of 12 overshoots the total and must still be shown, at the same top level.
  for (const TCount c : {TCount{3, 0}, TCount{7, 1}, TCount{9, 2}, TCount{12, 2}}) {
    rec.OnProgressing(c.n);
    EXPECT_EQ(fDialog->PCProgressBarBatch()->value(), c.n);
    EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), FormatResource(R::CVNInBatch, c.n));
    EXPECT_EQ(fDialog->ProgressColourLevel(), c.level) << c.n;
  }
  rec.OnZippingASection(2, 5, false, false);
  EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), std::string(Res(R::CVProcessing)) + " (2 - 5)");
  EXPECT_EQ(fDialog->PCProgressBarBatch()->value(), 2);
  // The third argument changes the form of the text: false gives (2 - 5) after the processing
  // label, true gives (1 / 2) inside the zip-file wording.
  rec.OnZippingASection(1, 2, true, false);
  EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(),
            std::string(Res(R::CVProcessing)) + " " + FormatResource(R::CVZipfileX, "(1 / 2)"));

  std::string comment;
  rec.OnAddingToZip("/some/folder/text one.kws", comment);
  rec.OnAddingToZip("/other/two.kws", comment);
  EXPECT_EQ(fDialog->files_added, 2);
  // Both calls share one string, so it holds the name from the second call, without its folder.
  EXPECT_EQ(comment, "two.kws");
}

TEST_F(BatchSetupTest, WithoutZippingTheLabelShowsOnlyTheStep) {
  fDialog->show();
  fDialog->CheckBoxZipToo()->setChecked(false);
  fDialog->SetBatchFolder(Path("out"));
  fDialog->ButtonOK()->click();
  // The zipping step is shown under another text when the results are not zipped, and no archive
  // name follows on a second line.
  BatchProcedures().OnBatchFileNameAndMaxN("texts", std::string(Res(R::CVZipping)), 0);
  EXPECT_EQ(fDialog->LabelMessage()->text().toStdString(), Res(R::CVInZipFile));
  // No count: the bar keeps its range.
  EXPECT_EQ(BatchProcedures().Files_to_Process, 0);
}

TEST_F(BatchSetupTest, ARealBatchStoresEachResultsNameAsItsArchiveComment) {
  ShowAndPressOK(Path("run"));
  ASSERT_TRUE(fDialog->Ready);
  TCorvaneholder doc(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{}, TOnFileInformation{}, GetTextSettings(),
                     false, false, nullptr, nullptr);
  doc.MainFile.SetListType(kListKeyWords);
  // These paths are never created: the batch takes only its result names from them, so a.txt leads
  // to a.kws.
  const char* sources[] = {"/corpus/a.txt", "/corpus/b.txt", "/corpus/c.txt"};
  for (int32_t n = 0; n < 3; ++n) {
    ASSERT_TRUE(doc.BatchSaveToTempDir(sources[n], n + 1, 3, 0)) << doc.LastError();
    // Each save reports through the record's callback, so the bar moves to 1, 2 and 3 without the
    // test touching the dialog.
    EXPECT_EQ(fDialog->PCProgressBarBatch()->value(), n + 1);
  }
  ASSERT_TRUE(doc.BatchZipFromTempDir(".kws", "study", 3)) << doc.LastError();
  EXPECT_EQ(fDialog->files_added, 3);
  EXPECT_FALSE(fs::exists(Path("run/temp8632")));  // the empty scratch folder went

  int error = 0;
  // The archive is read back with libzip itself, so the comments are checked as stored and not as
  // the dialog remembers them.
  zip_t* z = zip_open(doc.last_batch_zip_Fullname.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(z, nullptr) << doc.last_batch_zip_Fullname;
  std::set<std::string> comments;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_uint32_t length = 0;
    const char* c = zip_file_get_comment(z, static_cast<zip_uint64_t>(i), &length, 0);
    ASSERT_NE(c, nullptr);
    // The length is passed explicitly, since libzip does not promise a terminating zero for
    // comments.
    comments.insert(std::string(c, length));
  }
  // Closes the archive without writing anything back.
  zip_discard(z);
  EXPECT_EQ(comments, (std::set<std::string>{"a.kws", "b.kws", "c.kws"}));
}

TEST_F(BatchSetupTest, DestroyedDialogLeavesNoDanglingCallbacks) {
  fDialog.reset();
  TBatchProceduresRec& rec = BatchProcedures();
  EXPECT_FALSE(rec.OnAddingToZip);
  EXPECT_FALSE(rec.OnZipProgress);
  // These three must stay callable after the dialog has gone, because a batch may call them
  // without testing them first; the two above are left empty instead.
  ASSERT_TRUE(rec.OnBatchFileNameAndMaxN && rec.OnProgressing && rec.OnZippingASection);
  // Nothing of the dialog is reached any more.
  rec.OnBatchFileNameAndMaxN("a", "b", 3);
  rec.OnProgressing(2);
  rec.OnZippingASection(1, 2, true, true);
}

TEST_F(BatchSetupTest, RunBatchSetupDialogWaitsForReadyOrClosing) {
  // RunBatchSetupDialog blocks, so the press on OK is queued beforehand and runs once its event
  // loop turns. By then the dialog has been shown and its own proposal can be replaced.
  QTimer::singleShot(0, fDialog.get(), [this] {
    fDialog->SetBatchFolder(Path("waited"));
    fDialog->ButtonOK()->click();
  });
  EXPECT_TRUE(RunBatchSetupDialog(*fDialog));
  // Readiness ends the wait but not the dialog, which stays open to show the progress.
  EXPECT_TRUE(fDialog->isVisible());
  fDialog->hide();

  // Closing without OK is the other way out of the wait, and it answers false.
  QTimer::singleShot(0, fDialog.get(), [this] { fDialog->reject(); });
  EXPECT_FALSE(RunBatchSetupDialog(*fDialog));
  EXPECT_FALSE(fDialog->isVisible());
}

}  // namespace
}  // namespace corvane
