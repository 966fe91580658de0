/*
 * Drives the batch chooser dialog against zip archives that the tests write to disk, with a
 * callback standing in for the consumer of the lists. A test builds an archive, opens it with
 * OpenAZipAndChoose, picks a row and then double-clicks or sends a key. The dialog checks the
 * entry's header and passes the stream on to OnOpenBatchFile, which logs the call in fOpened and
 * answers with fAnswer. That answer decides whether OpenFileNum moves to the chosen row, so the
 * tests compare the log, the selected row and the opened row separately.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QStatusBar>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/batch_zip.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/streams.h"
#include "toolwindow/batchchoose.h"
#include "toolwindow/tests/wizardtestsupport.h"

namespace corvane {
namespace {

using testing::TDialogTest;
namespace fs = std::filesystem;

// The 57-byte header of a tool's key-word list followed by the payload.
std::string ListBytes(int32_t tool, const std::string& payload) {
  // The list type is kListKeyWords whatever tool is passed, so headers made for two tools differ
  // through the tool argument alone.
  const TCheckSignature h = MakeCheckSignature(tool, kListKeyWords, 300, 400, 96);
  TMemoryStream s;
  h.WriteTo(s);
  std::string bytes(s.Data().begin(), s.Data().end());
  return bytes + payload;
}

// One entry per callback call, including calls that were answered with no.
struct TOpened {
  int32_t number;
  int32_t signature;
  std::string rest;  // what the stream holds after the header
};

class BatchChooseTest : public TDialogTest {
protected:
  void SetUp() override {
    TDialogTest::SetUp();
    fChooser = std::make_unique<TFormBatchChoose>();
    // The stream arrives positioned just past the header, so size minus position is the length of
    // the payload. A list that is only a header gives a rest of length 0.
    fChooser->OnOpenBatchFile = [this](int32_t number, const TCheckSignature& header, TStream& stream) {
      std::string rest(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
      stream.Read(rest.data(), rest.size());
      fOpened.push_back({number, header.Signature(), rest});
      // fAnswer is read at each call, so a test can switch from accepting to refusing without
      // installing a new callback.
      return T2_BooleanRec{fAnswer, fAnswer};
    };
  }
  void TearDown() override {
    // The dialog goes first, while the base fixture it was created on top of is still set up.
    fChooser.reset();
    TDialogTest::TearDown();
  }

  // An archive of the named files (each written with its bytes), every member commented with its
  // file's name as the batch dialog does.
  std::string MakeArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    // The sources lie in a src subfolder, so their full paths differ from the bare names that the
    // hook stores as comments.
    std::vector<std::string> paths;
    for (const auto& [file, bytes] : files) paths.push_back(MakeFile("src/" + file, bytes));
    TZipWriteHooks hooks;
    hooks.onAdding = [](size_t, const std::string& file, std::string& comment) {
      comment = fs::path(file).filename().string();
    };
    const std::string archive = Path(name);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(ZipFilesAtomically(archive, paths, "Corvane Batch file .kws", hooks).Ok());
    return archive;
  }

  std::vector<int32_t> OpenedNumbers() const {
    std::vector<int32_t> n;
    for (const TOpened& o : fOpened) n.push_back(o.number);
    return n;
  }

  std::unique_ptr<TFormBatchChoose> fChooser;
  std::vector<TOpened> fOpened;
  bool fAnswer = true;
};

TEST_F(BatchChooseTest, ListsTheMembersOfAnArchiveInArchiveOrder) {
  // The names are deliberately out of alphabetical order: a list box that sorted them would put
  // alpha.kws first and fail the checks on rows 0 to 2.
  const std::string archive = MakeArchive(
      "batch.zip", {{"zeta.kws", ListBytes(kToolKeyWords, "z")}, {"alpha.kws", ListBytes(kToolKeyWords, "a")},
                    {"mid.kws", ListBytes(kToolKeyWords, "m")}});
  EXPECT_TRUE(fChooser->OpenAZipAndChoose(archive));
  ASSERT_EQ(fChooser->ListBox1()->count(), 3);
  EXPECT_EQ(fChooser->ListBox1()->item(0)->text().toStdString(), "zeta.kws");
  EXPECT_EQ(fChooser->ListBox1()->item(1)->text().toStdString(), "alpha.kws");
  EXPECT_EQ(fChooser->ListBox1()->item(2)->text().toStdString(), "mid.kws");
  EXPECT_EQ(fChooser->windowTitle().toStdString(), FormatResource(R::CVBasedOnNmanyFiles, 3));
  EXPECT_TRUE(fChooser->isVisible());
  EXPECT_TRUE(fChooser->OperatingWithZips());
  EXPECT_EQ(fChooser->ZipFilename(), archive);
  // Showing the archive opens none of its lists, and -1 stands for that state.
  EXPECT_EQ(fChooser->OpenFileNum(), -1);
}

TEST_F(BatchChooseTest, OpensOnlyThisToolsListsAndHandsOverTheRestAfterTheHeader) {
  // Row 0 is a proper list, row 1 carries another tool's header, row 2 has no bytes, row 3 has 56
  // of the 57 header bytes and row 4 has exactly the header.
  const std::string archive = MakeArchive("batch.zip", {{"good.kws", ListBytes(kToolKeyWords, "payload one")},
                                                        {"wordlist.lst", ListBytes(kToolWordList, "other tool")},
                                                        {"empty.kws", ""},
                                                        {"short.kws", ListBytes(kToolKeyWords, "").substr(0, 56)},
                                                        {"bare.kws", ListBytes(kToolKeyWords, "")}});
  ASSERT_TRUE(fChooser->OpenAZipAndChoose(archive));
  fChooser->ListBox1()->setCurrentRow(0);
  EXPECT_TRUE(fChooser->ListBox1DblClick().read_ok);
  ASSERT_EQ(fOpened.size(), 1u);
  EXPECT_EQ(fOpened[0].number, 0);
  EXPECT_EQ(fOpened[0].signature, CurrentSignature(kToolKeyWords));
  EXPECT_EQ(fOpened[0].rest, "payload one");
  EXPECT_EQ(fChooser->OpenFileNum(), 0);

  // Another tool's list, an empty entry and a cut header are not offered.
  for (int32_t row : {1, 2, 3}) {
    fChooser->ListBox1()->setCurrentRow(row);
    EXPECT_FALSE(fChooser->ListBox1DblClick().read_ok) << row;
    // The selection follows the row even when the entry is refused, while OpenFileNum below still
    // names row 0, the last list that was accepted.
    EXPECT_EQ(fChooser->SelectedFileNum(), row);
  }
  EXPECT_EQ(fOpened.size(), 1u);
  EXPECT_EQ(fChooser->OpenFileNum(), 0);

  // A header alone is a list; a callback answering no leaves the last opened as it was.
  fAnswer = false;
  // Row 4 passes the header check and does reach the callback, which is why the log grows to two
  // entries although the result is a refusal.
  fChooser->ListBox1()->setCurrentRow(4);
  EXPECT_FALSE(fChooser->ListBox1DblClick().read_ok);
  ASSERT_EQ(fOpened.size(), 2u);
  EXPECT_EQ(fOpened[1].rest, "");
  EXPECT_EQ(fChooser->OpenFileNum(), 0);
  EXPECT_TRUE(fSink.Records().empty());
}

TEST_F(BatchChooseTest, StepKeysOpenTheSelectedListThenTheNextRoundTheEnds) {
  const std::string archive =
      MakeArchive("batch.zip", {{"a.kws", ListBytes(kToolKeyWords, "a")}, {"b.kws", ListBytes(kToolKeyWords, "b")},
                                {"c.kws", ListBytes(kToolKeyWords, "c")}});
  ASSERT_TRUE(fChooser->OpenAZipAndChoose(archive));
  struct TCase {
    int startRow;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int32_t> opened;
    int endRow;
  };
  // Each key first opens the current row and then its neighbour, wrapping at both ends. With three
  // rows, plus from row 2 opens 2 and then 0, and minus from row 0 opens 0 and then 2. Keys that
  // are no step keys open nothing and leave the row alone.
  const TCase cases[] = {
      {2, Qt::Key_Plus, Qt::NoModifier, {2, 0}, 0},
      {0, Qt::Key_Minus, Qt::NoModifier, {0, 2}, 2},
      {1, Qt::Key_Equal, Qt::NoModifier, {1, 2}, 2},
      {1, Qt::Key_6, Qt::KeypadModifier, {1, 2}, 2},
      {1, Qt::Key_4, Qt::KeypadModifier, {1, 0}, 0},
      {1, Qt::Key_Minus, Qt::KeypadModifier, {1, 0}, 0},
      {1, Qt::Key_4, Qt::NoModifier, {}, 1},  // the 4 above the letters is no step key
      {1, Qt::Key_A, Qt::NoModifier, {}, 1},
  };
  for (const TCase& c : cases) {
    fOpened.clear();
    fChooser->ListBox1()->setCurrentRow(c.startRow);
    fChooser->ListBox1KeyDown(c.key, c.modifiers);
    EXPECT_EQ(OpenedNumbers(), c.opened) << c.key << " from " << c.startRow;
    EXPECT_EQ(fChooser->ListBox1()->currentRow(), c.endRow) << c.key << " from " << c.startRow;
  }
  // A list that cannot be opened stops the step.
  fAnswer = false;
  fOpened.clear();
  fChooser->ListBox1()->setCurrentRow(1);
  fChooser->ListBox1KeyDown(Qt::Key_Plus, Qt::NoModifier);
  // Only the current row was tried. Its refusal keeps the selection at 1 instead of moving on to
  // row 2.
  EXPECT_EQ(OpenedNumbers(), (std::vector<int32_t>{1}));
  EXPECT_EQ(fChooser->ListBox1()->currentRow(), 1);
}

TEST_F(BatchChooseTest, StatusBarShowsTheLineAndTheStoredFileName) {
  const std::string archive =
      MakeArchive("batch.zip", {{"first text.kws", ListBytes(kToolKeyWords, "a")},
                                {"second.kws", ListBytes(kToolKeyWords, "b")}});
  ASSERT_TRUE(fChooser->OpenAZipAndChoose(archive));
  fChooser->resize(600, 400);
  QCoreApplication::processEvents();
  fChooser->ListBox1()->setCurrentRow(1);
  fChooser->ListBox1Click();
  // The line number counts from 1, so row 1 is shown as 2.
  EXPECT_EQ(fChooser->StatusBar1()->currentMessage().toStdString(), "2 second.kws");
  // Changing the row is enough to refresh the status bar; no click handler is called this time.
  fChooser->ListBox1()->setCurrentRow(0);
  EXPECT_EQ(fChooser->StatusBar1()->currentMessage().toStdString(), "1 first text.kws");
}

TEST_F(BatchChooseTest, ArchiveWithoutEntriesShowsAnEmptyListAndAnswersFalse) {
  // An end-of-central-directory record alone.
  const std::string empty = MakeFile("empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // False here means that there is nothing to choose, not that reading failed: the dialog is still
  // shown, with a count of 0 in its title.
  EXPECT_FALSE(fChooser->OpenAZipAndChoose(empty));
  EXPECT_EQ(fChooser->ListBox1()->count(), 0);
  EXPECT_TRUE(fChooser->isVisible());
  EXPECT_EQ(fChooser->windowTitle().toStdString(), FormatResource(R::CVBasedOnNmanyFiles, 0));
  EXPECT_FALSE(fChooser->ListBox1DblClick().read_ok);
  EXPECT_TRUE(fOpened.empty());
}

TEST_F(BatchChooseTest, UnreadableArchiveIsReportedAndNotShown) {
  const std::string bad = MakeFile("bad.zip", "this is no archive");
  EXPECT_FALSE(fChooser->OpenAZipAndChoose(bad));
  EXPECT_FALSE(fChooser->isVisible());
  const std::vector<std::string> errors = Messages(TMessageKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], FormatResource(R::CVCantReadFile, bad));
  // A path that does not exist is reported the same way as a damaged file, which brings the error
  // count to two.
  EXPECT_FALSE(fChooser->OpenAZipAndChoose(Path("missing.zip")));
  EXPECT_EQ(Messages(TMessageKind::kError).size(), 2u);
}

TEST_F(BatchChooseTest, AnOpeningThatIsRunningRefusesASecond) {
  const std::string archive = MakeArchive("batch.zip", {{"a.kws", ListBytes(kToolKeyWords, "a")}});
  ASSERT_TRUE(fChooser->OpenAZipAndChoose(archive));
  fChooser->ListBox1()->setCurrentRow(0);
  // Starts as true so that the later check on false proves the nested call really returned a
  // refusal.
  T2_BooleanRec inner{true, true};
  int calls = 0;
  // Replaces the fixture's callback, so fOpened stays out of this test and calls does the
  // counting.
  fChooser->OnOpenBatchFile = [&](int32_t, const TCheckSignature&, TStream&) {
    ++calls;
    // A double click arriving while the list is being read.
    inner = fChooser->ListBox1DblClick();
    return T2_BooleanRec{true, true};
  };
  EXPECT_TRUE(fChooser->ListBox1DblClick().read_ok);
  // The nested double click was turned away before it reached the callback; otherwise the callback
  // would have called itself again without end.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(inner.read_ok);
  // Free again afterwards.
  EXPECT_TRUE(fChooser->ListBox1DblClick().read_ok);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace corvane
