/*
 * Drives the start wizard without a main window: tests fill in a reference corpus and lists, press
 * or call a button, and read the request that reaches OnStartComputing. The request is posted, so
 * it arrives once events have run; Delivered() runs them and gives back the latest one. A refused
 * choice shows as no request and one warning. Lists come either as names or as a wildcard entry,
 * and the buttons switch on and off to suit. Settings link the wizard to the rest: showing it
 * reads the stored reference and last list, and a successful start stores them. The last test
 * takes the file name edit alone.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/batch_zip.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/chosenfilenameedit.h"
#include "toolwindow/startwizardk.h"
#include "toolwindow/tests/wizardtestsupport.h"

namespace corvane {
namespace {

using testing::TDialogTest;
namespace fs = std::filesystem;

class StartWizardTest : public TDialogTest {
protected:
  void SetUp() override {
    TDialogTest::SetUp();
    fWizard = std::make_unique<TFormStartWizardK>();
    fWizard->OnStartComputing = [this](const TWizardStartRequest& r) { fRequests.push_back(r); };
  }
  void TearDown() override {
    // fRequests is declared after fWizard and would be destroyed before it. Dropping the wizard
    // here keeps the vector that its handler writes to alive for as long as the handler can run.
    fWizard.reset();
    TDialogTest::TearDown();
  }

  // A zip archive holding one word list.
  std::string MakeZip(const std::string& relative) {
    const std::string inner = MakeFile(relative + ".inner.lst");
    const std::string archive = Path(relative);
    EXPECT_TRUE(ZipFilesAtomically(archive, {inner}, "").Ok());
    // Just the archive may stay on disk, or a mask such as *.lst would also turn up the list
    // inside it.
    fs::remove(inner);
    return archive;
  }

  // The posted request, once events have run.
  std::optional<TWizardStartRequest> Delivered() {
    QCoreApplication::processEvents();
    if (fRequests.empty()) return std::nullopt;
    // Gives the latest request and leaves it in place. A test that expects none after an earlier
    // success has to clear fRequests first, or it would get the old one again.
    return fRequests.back();
  }

  std::unique_ptr<TFormStartWizardK> fWizard;
  std::vector<TWizardStartRequest> fRequests;
};

TEST_F(StartWizardTest, Make1HandsOverTheStudyListsSortedOnceAndTheReference) {
  const std::string ref = MakeFile("ref/bnc.lst");
  const std::string c = MakeFile("texts/c.lst");
  const std::string a = MakeFile("texts/A.lst");
  const std::string b = MakeFile("texts/b.lst");
  fWizard->SetReferenceCorpus(ref);
  // Out of order and with c named twice: the request must carry A.lst, b.lst and c.lst once each,
  // in that order.
  fWizard->SetStudyLists({c, a, b, c});
  ASSERT_TRUE(fWizard->Make1Button()->isEnabled());

  fWizard->Make1Button()->click();
  // Posted: the main window sees it only once the wizard has closed.
  EXPECT_TRUE(fRequests.empty());
  const std::optional<TWizardStartRequest> r = Delivered();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->LParam, kStartKeyWords);
  // A batch uses the same LParam, so WParam tells the runs apart: 0 here, 1 or 2 from the batch
  // button.
  EXPECT_EQ(r->WParam, 0);
  EXPECT_EQ(r->Files, (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(r->ReferenceCorpus, ref);
  EXPECT_EQ(r->ZipsChosen, 0);
  EXPECT_EQ(fWizard->TheFilesChosen(), r->Files);
  EXPECT_EQ(fWizard->result(), QDialog::Accepted);
  EXPECT_EQ(GetKeywordsSettingsReferenceCorpus(), ref);
  EXPECT_TRUE(Messages(TMessageKind::kWarning).empty());
}

TEST_F(StartWizardTest, NamesDifferingOnlyInCaseAreTwoFiles) {
  const std::string ref = MakeFile("ref.lst");
  const std::string upper = MakeFile("t/Text.lst");
  const std::string lower = MakeFile("t/text.lst");
  fWizard->SetReferenceCorpus(ref);
  // The third name is the second file's lower-case name spelled with "./", so it falls away as a
  // double. What is left differs by case, and the capital sorts first. This needs a file system
  // that tells case apart.
  fWizard->SetStudyLists({lower, upper, Path("t/./text.lst")});
  fWizard->MakeBatchButton()->click();
  const std::optional<TWizardStartRequest> r = Delivered();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Files, (std::vector<std::string>{upper, lower}));
}

TEST_F(StartWizardTest, GatheringRemembersTheFirstListsFolderAndTheLastList) {
  const std::string ref = MakeFile("ref.lst");
  const std::string one = MakeFile("first/1.lst");
  const std::string two = MakeFile("first/2.lst");
  const std::string three = MakeFile("first/3.lst");
  // The folder is compared before the name, so 0.lst in "second" still sorts after 3.lst in
  // "first".
  const std::string elsewhere = MakeFile("second/0.lst");
  fWizard->SetReferenceCorpus(ref);
  fWizard->SetStudyLists({two, one, three, elsewhere});
  fWizard->MakeBatchButton()->click();
  ASSERT_TRUE(Delivered());
  EXPECT_EQ(GetDefaultFolder(kToolWordList), Path("first"));  // the folder of the first one chosen
  EXPECT_EQ(GetLastMainToolFileName(kToolWordList), elsewhere);
  EXPECT_EQ(fWizard->ElFileNameEditTexts()->InitialFolder, Path("first"));
  // Sorted by full name, whatever the order chosen.
  EXPECT_EQ(fRequests.back().Files, (std::vector<std::string>{one, two, three, elsewhere}));
}

TEST_F(StartWizardTest, BatchWParamTellsWhetherSeveralZipsWereChosen) {
  const std::string ref = MakeFile("ref.lst");
  const std::string zip1 = MakeZip("z/one.zip");
  const std::string zip2 = MakeZip("z/two.zip");
  const std::string list = MakeFile("z/three.lst");
  struct TCase {
    std::vector<std::string> files;
    int32_t wparam;
    int32_t zips;
  };
  // WParam is 2 when two different zips are chosen and 1 in the other rows. ZipsChosen counts zips
  // after doubles are dropped: a zip with a plain list gives 1, and so does zip1 named twice.
  const TCase cases[] = {
      {{zip1, zip2}, 2, 2},
      {{zip1, list}, 1, 1},
      {{zip1, zip1}, 1, 1},  // one zip named twice
      {{zip1}, 1, 1},        // a single zip is a batch
  };
  for (const TCase& c : cases) {
    // Without this a round that hands over nothing would pass on the request of the round before.
    fRequests.clear();
    fWizard->SetReferenceCorpus(ref);
    fWizard->SetStudyLists(c.files);
    ASSERT_TRUE(fWizard->MakeBatchButton()->isEnabled()) << c.files.size();
    fWizard->MakeBatchButton()->click();
    const std::optional<TWizardStartRequest> r = Delivered();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->WParam, c.wparam) << c.files.front();
    EXPECT_EQ(r->LParam, kStartKeyWords);
    EXPECT_EQ(r->ZipsChosen, c.zips);
  }
}

// The mask reaches into subfolders and ignores the case of the extension, so sub/B.LST is taken.
// Files and folders that start with a dot are passed over, and ref.lst is left out although it
// matches, because it is the reference.
TEST_F(StartWizardTest, WildcardEntryTakesMatchingListsOfSubfoldersButNotHiddenOnesOrTheReference) {
  const std::string ref = MakeFile("corpus/ref.lst");
  const std::string a = MakeFile("corpus/a.lst");
  const std::string b = MakeFile("corpus/sub/B.LST");
  MakeFile("corpus/.hidden/c.lst");
  MakeFile("corpus/.d.lst");
  MakeFile("corpus/notes.txt");
  fWizard->SetReferenceCorpus(ref);
  fWizard->SetStudyEntry(Path("corpus/*.lst"));
  EXPECT_TRUE(fWizard->Make1Button()->isEnabled());
  EXPECT_TRUE(fWizard->MakeBatchButton()->isEnabled());
  // Swapping needs one named list to put in the reference's place, which a mask does not give.
  EXPECT_FALSE(fWizard->ElPopupButtonSwap()->isEnabled());

  fWizard->MakeBatchButton()->click();
  const std::optional<TWizardStartRequest> r = Delivered();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->WParam, 1);
  EXPECT_EQ(r->Files, (std::vector<std::string>{a, b}));
  EXPECT_EQ(r->ReferenceCorpus, ref);
}

TEST_F(StartWizardTest, ImpossibleChoicesAreRefusedWithAMessageAndNothingStored) {
  const std::string ref = MakeFile("ref.lst");
  const std::string study = MakeFile("s/one.lst");
  MakeFile("empty/notes.txt");
  struct TCase {
    const char* name;
    std::string reference;
    std::string entry;  // a file, or a mask
    std::vector<std::string> lists;
    std::string says;  // part of the message
  };
  // One row for each way a choice can fail, with the rest of the row in order, so the message can
  // be tied to its cause. "./ref.lst" is the reference in another spelling: the wizard has to
  // compare the files meant, not the strings.
  const TCase cases[] = {
      {"no study list", ref, "", {}, "Choose one or more study word lists"},
      {"reference among the study lists", ref, "", {study, Path("./ref.lst")}, "also among the study word lists"},
      {"missing study list", ref, "", {study, Path("s/gone.lst")}, Path("s/gone.lst") + " cannot be found"},
      {"missing reference", Path("gone.lst"), "", {study}, "reference corpus " + Path("gone.lst")},
      {"no reference", "", "", {study}, "Choose the reference corpus"},
      {"mask that finds nothing", ref, Path("empty/*.lst"), {}, "No study word list matches"},
      {"mask in a missing folder", ref, Path("nowhere/*.lst"), {}, "cannot be found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fSink.Clear();
    fRequests.clear();
    // A known value to look for afterwards: a refused start must not overwrite the stored
    // reference with the one just entered.
    SetKeywordsSettingsReferenceCorpus("/stored/before.lst");
    fWizard->SetReferenceCorpus(c.reference);
    if (c.entry.empty())
      fWizard->SetStudyLists(c.lists);
    else
      fWizard->SetStudyEntry(c.entry);
    fWizard->UpdateButtons();
    // A mask is looked into only when a button is pressed.
    if (c.entry.empty()) {
      EXPECT_FALSE(fWizard->Make1Button()->isEnabled());
      EXPECT_FALSE(fWizard->MakeBatchButton()->isEnabled());
    }
    // Called as a program would, past the disabled button.
    fWizard->Make1ButtonClick();
    EXPECT_FALSE(Delivered());
    const std::vector<std::string> warnings = Messages(TMessageKind::kWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find(c.says), std::string::npos) << warnings.front();
    EXPECT_EQ(GetKeywordsSettingsReferenceCorpus(), "/stored/before.lst");
    EXPECT_TRUE(fWizard->TheFilesChosen().empty());
  }
}

TEST_F(StartWizardTest, BatchOfOnePlainListIsRefused) {
  fWizard->SetReferenceCorpus(MakeFile("ref.lst"));
  fWizard->SetStudyLists({MakeFile("one.lst")});
  EXPECT_TRUE(fWizard->Make1Button()->isEnabled());
  EXPECT_FALSE(fWizard->MakeBatchButton()->isEnabled());
  // Calling the handler directly gets past the disabled button, so this shows that the handler
  // makes the check itself. A single zip would pass, as the batch table above shows.
  fWizard->MakeBatchButtonClick();
  EXPECT_FALSE(Delivered());
  ASSERT_EQ(Messages(TMessageKind::kWarning).size(), 1u);
  EXPECT_NE(Messages(TMessageKind::kWarning).front().find("A batch needs"), std::string::npos);
}

TEST_F(StartWizardTest, DatabaseButtonsFollowTheEntryAndThePage) {
  const std::string zip1 = MakeZip("kw/a.zip");
  MakeZip("kw/b.zip");
  const std::string kws1 = MakeFile("kw/one.kws");
  const std::string kws2 = MakeFile("kw/two.kws");
  struct TCase {
    std::vector<std::string> lists;
    std::string entry;
    bool database, multiple;
  };
  // A database takes a zip or at least two lists that exist: kws1 alone is too few, and so is kws1
  // with a missing file. One database per zip needs a mask for zips; naming zip1 outright does not
  // switch it on.
  const TCase cases[] = {
      {{zip1}, "", true, false},
      {{}, Path("kw/*.zip"), true, true},
      {{kws1}, "", false, false},
      {{kws1, kws2}, "", true, false},
      {{kws1, Path("kw/gone.kws")}, "", false, false},
  };
  fWizard->SetActivePage(TFormStartWizardK::kPageKWDB);
  for (const TCase& c : cases) {
    if (c.entry.empty())
      fWizard->SetDatabaseLists(c.lists);
    else
      fWizard->SetDatabaseEntry(c.entry);
    EXPECT_EQ(fWizard->ButtonKWDatabase()->isEnabled(), c.database) << c.entry << c.lists.size();
    EXPECT_EQ(fWizard->ButtonKWMultiKDB()->isEnabled(), c.multiple) << c.entry << c.lists.size();
  }
  // The key-words page leaves both off.
  fWizard->SetActivePage(TFormStartWizardK::kPageKeyWords);
  EXPECT_FALSE(fWizard->ButtonKWDatabase()->isEnabled());
  EXPECT_FALSE(fWizard->ButtonKWMultiKDB()->isEnabled());
}

TEST_F(StartWizardTest, DatabaseRunsHandOverTheirLists) {
  const std::string zipA = MakeZip("kw/a.zip");
  const std::string zipB = MakeZip("kw/sub/b.zip");
  MakeFile("kw/other.kws");
  const std::string kws1 = MakeFile("kw/one.kws");
  const std::string kws2 = MakeFile("kw/two.kws");
  fWizard->SetActivePage(TFormStartWizardK::kPageKWDB);

  // The mask finds the zip in the subfolder too and leaves the .kws files out. The run gives one
  // database per zip, told by WParam 2.
  fWizard->SetDatabaseEntry(Path("kw/*.zip"));
  fWizard->ButtonKWMultiKDB()->click();
  std::optional<TWizardStartRequest> r = Delivered();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->LParam, kStartKWDatabase);
  EXPECT_EQ(r->WParam, 2);
  EXPECT_EQ(r->Files, (std::vector<std::string>{zipA, zipB}));
  EXPECT_EQ(r->ZipsChosen, 2);
  EXPECT_EQ(r->ReferenceCorpus, "");

  fWizard->SetDatabaseLists({kws2, kws1});
  fWizard->ButtonKWDatabase()->click();
  r = Delivered();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->LParam, kStartKWDatabase);
  EXPECT_EQ(r->WParam, 1);
  EXPECT_EQ(r->Files, (std::vector<std::string>{kws1, kws2}));

  // One database per zip without a mask is refused.
  fRequests.clear();
  // Both database buttons share this handler, and the button passed in says which run is meant.
  // The names entered above are still in force, so there is no mask and the run is refused. The
  // call goes past the button, which is off in this state.
  fWizard->ButtonKWDatabaseClick(fWizard->ButtonKWMultiKDB());
  EXPECT_FALSE(Delivered());
  EXPECT_EQ(Messages(TMessageKind::kWarning).size(), 1u);
}

TEST_F(StartWizardTest, SwapExchangesReferenceAndStudyList) {
  const std::string ref = MakeFile("ref.lst");
  const std::string study = MakeFile("study.lst");
  fWizard->SetReferenceCorpus(ref);
  fWizard->SetStudyLists({study});
  // Swapping trades one name for one name, so the button is on with a single study list and goes
  // off with two.
  ASSERT_TRUE(fWizard->ElPopupButtonSwap()->isEnabled());
  fWizard->ElPopupButtonSwap()->click();
  EXPECT_EQ(fWizard->ReferenceCorpus(), study);
  EXPECT_EQ(fWizard->StudyLists(), (std::vector<std::string>{ref}));
  // Two study lists cannot be swapped with one reference.
  fWizard->SetStudyLists({ref, MakeFile("other.lst")});
  EXPECT_FALSE(fWizard->ElPopupButtonSwap()->isEnabled());
}

TEST_F(StartWizardTest, ShowingOffersTheLastListTheStoredReferenceAndTheSettings) {
  const std::string ref = MakeFile("ref.lst");
  const std::string last = MakeFile("last.lst");
  SetKeywordsSettingsReferenceCorpus(ref);
  SetLastMainToolFileName(kToolWordList, last);
  TTextsett_rec32 text = GetTextSettings();
  text.Set(TTextsett_rec32::LanguageName, u"Portuguese");
  SetTextSettings(text);
  CV_keywords_settings_type32 kw = GetKeywordsSettings();
  kw.Set(CV_keywords_settings_type32::min_BIC, 2.5f);
  kw.Set(CV_keywords_settings_type32::texts_not_tokens, true);
  SetKeywordsSettings(kw);
  // Starts from the other page, so the check after show() proves that showing goes back to the
  // key-words page.
  fWizard->SetActivePage(TFormStartWizardK::kPageKWDB);

  fWizard->show();
  EXPECT_TRUE(fWizard->Already_Used);
  EXPECT_EQ(fWizard->ActivePage(), TFormStartWizardK::kPageKeyWords);
  EXPECT_EQ(fWizard->StudyLists(), (std::vector<std::string>{last}));
  EXPECT_EQ(fWizard->ReferenceCorpus(), ref);
  EXPECT_TRUE(fWizard->Make1Button()->isEnabled());
  const QStringList lines = fWizard->LabelSettings()->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].toStdString(), FormatResource(R::CVProcessingNmanyFiles, 1));
  EXPECT_EQ(lines[1].toStdString(), "Portuguese");
  // 2.5 has an exact float value, so the float stored above and the double given here format
  // alike. A value such as 0.1 would not be the same number in both.
  EXPECT_EQ(lines[2].toStdString(), FormatResource(R::CVMinimumFloatIs, Res(R::CVBIC_Score), 2.5));
  EXPECT_EQ(lines[3].toStdString(), FormatResource(R::CVProcedureEquals, Res(R::CVTextDispersion)));
  fWizard->hide();
}

TEST_F(StartWizardTest, BrowsingTakesTheChoosersFilesAndPointsTheOtherEdit) {
  const std::string ref = MakeFile("refs/ref.lst");
  const std::string s1 = MakeFile("studies/x.lst");
  const std::string s2 = MakeFile("studies/y.lst");
  fWizard->SetReferenceCorpus(ref);
  fChooser.fileAnswers.push_back({ref});
  fWizard->ElFileNameEditRefCorpus()->Browse();
  ASSERT_EQ(fChooser.fileRequests.size(), 1u);
  EXPECT_EQ(fChooser.fileRequests[0].title, "Reference Corpus");
  EXPECT_FALSE(fChooser.fileRequests[0].multiple);
  EXPECT_EQ(fWizard->ReferenceCorpus(), ref);

  fChooser.fileAnswers.push_back({s2, s1});
  fWizard->ElFileNameEditTexts()->Browse();
  ASSERT_EQ(fChooser.fileRequests.size(), 2u);
  EXPECT_TRUE(fChooser.fileRequests[1].multiple);
  // Opening the reference's dialog pointed the study lists' dialog at the reference's folder.
  EXPECT_EQ(fChooser.fileRequests[1].initial_folder, Path("refs"));
  // The edit keeps the order in which the files were chosen; sorting waits until the lists are
  // handed over with a request.
  EXPECT_EQ(fWizard->StudyLists(), (std::vector<std::string>{s2, s1}));
  EXPECT_EQ(fWizard->ElFileNameEditTexts()->Text(), "\"" + s2 + "\" \"" + s1 + "\"");
  EXPECT_TRUE(fWizard->MakeBatchButton()->isEnabled());

  // A cancelled dialog changes nothing.
  fWizard->ElFileNameEditTexts()->Browse();
  // No answer was queued for this third dialog, which therefore counts as cancelled. The names,
  // their order and the multiple choice all stay.
  EXPECT_EQ(fWizard->StudyLists(), (std::vector<std::string>{s2, s1}));
  // And now the reference's dialog starts in the study lists' folder.
  EXPECT_EQ(fWizard->ElFileNameEditRefCorpus()->InitialFolder, Path("studies"));
}

// Quotes part several names and let a name hold blanks. Text without quotes is one name: blanks
// round it go, the blank inside "plain name.lst" stays. Text of nothing but blanks gives no name,
// not an empty one.
TEST(TChosenFileNameEdit, ReadsTypedQuotedNamesAndPlainNames) {
  TChosenFileNameEdit edit(TChosenFileNameEdit::kSeveralFiles);
  edit.SetText("\"/a/one.lst\" \"/b/two words.lst\"");
  EXPECT_EQ(edit.FileNames(), (std::vector<std::string>{"/a/one.lst", "/b/two words.lst"}));
  edit.SetText("  /a/plain name.lst ");
  EXPECT_EQ(edit.FileNames(), (std::vector<std::string>{"/a/plain name.lst"}));
  edit.SetText("   ");
  EXPECT_TRUE(edit.FileNames().empty());
  // A chosen name with a quote in it is kept whole while the text shows it.
  edit.SetFileNames({"/a/say \"hi\".lst"});
  EXPECT_EQ(edit.FileNames(), (std::vector<std::string>{"/a/say \"hi\".lst"}));
}

}  // namespace
}  // namespace corvane
