// Tests of the details window: the texts that hold chosen words with their frequencies, and the
// text of a chosen line opened in the viewer with its words.
#include "toolwindow/extradetailsform.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "platform/runtime/identity.h"
#include "platform/runtime/yield.h"
#include "platform/search/searchworditems.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "toolwindow/onetextfileshower.h"
#include "toolwindow/sourcetextrichedit.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using W = std::vector<std::u16string>;

// Every test runs in a temporary folder of its own with settings held in memory. The run state is
// set through a free function and would outlive a test, so it is put back to kRunOn both before
// and after each one.
class TFormExtraDetailsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/extra-details-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    SetPanicState(kRunOn);
  }
  void TearDown() override {
    SetPanicState(kRunOn);
    // Undoes SetUp in reverse: the shared settings are unbound while the store is still in place,
    // and only then is the store taken away.
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }
  std::string Text(const std::string& name, const std::string& body) {
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before its path is returned.
    std::ofstream(fDir / name, std::ios::binary) << body;
    return (fDir / name).string();
  }
  // Widens byte by byte, which is right for ASCII only; the paths made here hold nothing else.
  static std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

  fs::path fDir;
  TFormExtraDetails fForm;
};

// The words are given in capitals and the texts hold them in small letters, so the count ignores
// case. A word with no hit gets no line: DOG is not listed under one.txt. The texts keep the order
// of the list given to the form.
TEST_F(TFormExtraDetailsTest, TwoWordsListExactlyTheTextsThatHoldThemWithTheirFrequencies) {
  const std::string one = Text("one.txt", "The cat sat. The cat ran after the other cat.\n");
  const std::string two = Text("two.txt", "A dog and a cat. The dog barked at the dog.\n");
  const std::string three = Text("three.txt", "Nothing of either here.\n");
  const std::string missing = (fDir / "missing.txt").string();
  fForm.ListOfPotentialFilenames() = {one, missing, two, three};
  ASSERT_TRUE(fForm.ComputeWordFrequencies({u"CAT", u"DOG"}, nullptr, nullptr));
  // one: cat 3; two: cat 1, dog 3; three holds neither; the missing text is left out.
  const W want = {U(one), u"  CAT: 3 found", U(two), u"  CAT: 1 found", u"  DOG: 3 found"};
  EXPECT_EQ(fForm.Lines(), want);
}

TEST_F(TFormExtraDetailsTest, NothingToExamineOrNoTextReadAnswersFalse) {
  EXPECT_FALSE(fForm.ComputeWordFrequencies({u"CAT"}, nullptr, nullptr));  // no texts
  fForm.ListOfPotentialFilenames() = {Text("one.txt", "cat\n")};
  EXPECT_FALSE(fForm.ComputeWordFrequencies({}, nullptr, nullptr));  // no words
  // The word is valid this time and the only text does not exist, so the false answer comes from
  // having read nothing.
  fForm.ListOfPotentialFilenames() = {(fDir / "gone.txt").string()};
  EXPECT_FALSE(fForm.ComputeWordFrequencies({u"CAT"}, nullptr, nullptr));
  EXPECT_TRUE(fForm.Lines().empty());
}

TEST_F(TFormExtraDetailsTest, TheStopPanelEndsTheRunAfterTheCurrentText) {
  const std::string one = Text("one.txt", "cat\n");
  fForm.ListOfPotentialFilenames() = {one, Text("two.txt", "cat cat\n"), Text("three.txt", "cat\n")};
  // A stop left from before is cleared when the run starts; the click comes while the first text
  // is being done.
  SetPanicState(kStopAfterFile);
  // The click is queued, so it arrives only when the run lets events through. Called directly it
  // would come before the run, which clears an earlier stop as it starts, and all three texts
  // would be done.
  QMetaObject::invokeMethod(
      &fForm, [this] { fForm.AdvOfficeStatusBar1PanelClick(TFormExtraDetails::kPanelStop); }, Qt::QueuedConnection);
  ASSERT_TRUE(fForm.ComputeWordFrequencies({u"CAT"}, nullptr, nullptr));
  EXPECT_EQ(fForm.Lines(), (W{U(one), u"  CAT: 1 found"}));
  EXPECT_EQ(fForm.Messages->text(), QStringLiteral("stopped"));
  EXPECT_FALSE(fForm.StopButton->isVisible());

  const fs::path saved = fDir / "files.txt";
  ASSERT_TRUE(fForm.SaveListOfFiles(saved.string()).Ok());
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The saved list is little-endian UTF-16 after the mark FF FE, and each line, the last included,
  // ends in a carriage return and line feed. The C of CAT, 0x0043, is thus written as 43 00.
  std::string want = "\xFF\xFE";
  for (const std::u16string& l : {U(one), std::u16string(u"  CAT: 1 found")})
    for (char16_t c : l + u"\r\n") {
      want.push_back(static_cast<char>(c & 0xFF));
      want.push_back(static_cast<char>(c >> 8));
    }
  EXPECT_EQ(bytes, want);
}

TEST_F(TFormExtraDetailsTest, OpeningAWordLineOpensItsTextAndHighlightsOnlyThatWord) {
  const std::string one = Text("one.txt", "The cat sat.\n");
  const std::string two = Text("two.txt", "A dog and a cat and a dog.\n");
  fForm.ListOfPotentialFilenames() = {one, two};
  // The second argument limits how many words are taken: with 2, CAT and DOG are kept and EMU is
  // dropped.
  fForm.AddHighlightWords({u"CAT", u"DOG", u"EMU"}, 2);
  EXPECT_EQ(fForm.HighLightWords, (W{u"CAT", u"DOG"}));
  ASSERT_TRUE(fForm.ComputeWordFrequencies(fForm.HighLightWords, nullptr, nullptr));
  ASSERT_EQ(fForm.Lines(), (W{U(one), u"  CAT: 1 found", U(two), u"  CAT: 1 found", u"  DOG: 2 found"}));

  // File lines count as rows too: 0 is one.txt, 1 its CAT, 2 two.txt, 3 its CAT and 4 its DOG.
  fForm.StyledListboxFiles->setCurrentRow(4);  // DOG under two.txt
  fForm.OpenSelectedFile();
  EXPECT_EQ(fForm.OpenFilename(), two);
  ASSERT_NE(fForm.FormOneTextFileShower(), nullptr);
  const TSearchWordItems& search = fForm.FormOneTextFileShower()->SourceTextRich->SearchList();
  ASSERT_EQ(search.Count(), 1);
  // The text holds a cat as well, but only the two hits of DOG are marked.
  EXPECT_EQ(fForm.FormOneTextFileShower()->SourceTextRich->HighlightCount(), 2);

  // A file line lists every highlight word and highlights nothing yet.
  fForm.StyledListboxFiles->setCurrentRow(0);
  fForm.OpenSelectedFile();
  EXPECT_EQ(fForm.OpenFilename(), one);
  EXPECT_EQ(fForm.FormOneTextFileShower()->SourceTextRich->SearchList().Count(), 0);
  EXPECT_EQ(fForm.FormOneTextFileShower()->StyledListboxKWs->count(), 2);
}

TEST_F(TFormExtraDetailsTest, OpeningALineWhoseTextIsGoneDoesNothing) {
  const std::string one = Text("one.txt", "cat\n");
  fForm.ListOfPotentialFilenames() = {one};
  ASSERT_TRUE(fForm.ComputeWordFrequencies({u"CAT"}, nullptr, nullptr));
  // The text goes after the count, so its lines are still in the list and the failure shows only
  // on opening.
  fs::remove(one);
  fForm.StyledListboxFiles->setCurrentRow(1);
  fForm.OpenSelectedFile();
  EXPECT_TRUE(fForm.OpenFilename().empty());
  EXPECT_EQ(fForm.FormOneTextFileShower(), nullptr);
}

// The two flags are tried only together, so this does not show which one governs the words and
// which the texts. The name "a" is just an entry in the list and need not exist.
TEST_F(TFormExtraDetailsTest, ClearingForANewSearchKeepsOrDropsTheTextsAndWords) {
  fForm.ListOfPotentialFilenames() = {"a"};
  fForm.AddHighlightWords({u"CAT"}, 0);  // at least one
  fForm.ClearForNewSearch(false, false);
  EXPECT_EQ(fForm.HighLightWords.size(), 1u);
  EXPECT_EQ(fForm.ListOfPotentialFilenames().size(), 1u);
  fForm.ClearForNewSearch(true, true);
  EXPECT_TRUE(fForm.HighLightWords.empty());
  EXPECT_TRUE(fForm.ListOfPotentialFilenames().empty());
}

}  // namespace
}  // namespace corvane
