/*
 * Exercises the text-showing window from outside: each test writes a small UTF-16 story to a
 * folder of its own, opens it in a real form, then drives buttons, menu actions and status bar
 * panels and reads back what the window shows. The usual path is open, fill the word list,
 * highlight, and then compare highlights, list rows, plot lines and panel texts with offsets
 * counted in the story. The story constant is both the file's content and the yardstick, so a
 * change to its wording shifts the expected counts and positions. Messages go to a recording sink,
 * which also supplies the queued answers to questions.
 */
#include "toolwindow/onetextfileshower.h"

#include <QAction>
#include <QListWidget>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/tests/qttestenvironment.h"
#include "toolwindow/verticalplotbar.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Three lines, 57 units in all, with cat at 4, 24 and 31, dog at 16 and bird at 40. The two tags
// on the last line are what the mark-up checks count.
const std::u16string kStory = u"The cat and the dog.\r\nA cat, a cat!\r\nNo bird <i>here</i>.";

// Puts the byte order mark first, then each unit's low byte before its high byte, so T (0x54)
// becomes 54 00. The braces matter: they make a string of two characters, where parentheses would
// mean a count and a fill character.
std::string Utf16LE(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t u : text) out += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return out;
}

// Reads in binary so that line ends and zero bytes survive a byte-for-byte comparison. A file that
// can't be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The opener's status bar: what was asked of its stop button.
class TOpenerBar : public TStopButtonStatusBar {
public:
  // Keeps the order of the calls, so a test can tell shown-then-hidden from the reverse.
  void ShowStopButton(bool shown) override { shows.push_back(shown); }
  void MakeStopButton() override { ++made; }
  std::vector<bool> shows;
  int made = 0;
};

// Fixture holding one form per test. Members are declared so that the message recorder outlives
// the sink that points to it, and the opener's bar outlives the form it was handed to.
class OneTextFileShower : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    fSink = std::make_unique<TScopedMessageSink>(&fMessages);
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    fDir = fs::temp_directory_path() / ("cv-shower-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of an earlier run that happened to have the same process id, so tests about
    // missing or existing files start from nothing.
    fs::remove_all(fDir);
    fs::create_directories(fDir);
    fStoryPath = (fDir / "story.txt").string();
    std::ofstream(fStoryPath, std::ios::binary) << Utf16LE(kStory);
    fForm = std::make_unique<TFormOneTextFileShower>();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the form goes first, while its file, the message
    // sink and the base environment still exist.
    fForm.reset();
    fs::remove_all(fDir);
    fSink.reset();
    TMenuTest::TearDown();
  }
  // The assertion returns from this helper only; the calling test carries on after a failed open.
  void Open() { ASSERT_TRUE(fForm->OpenAndShowAText({fStoryPath, u"", u""}, INT_MAX, &fBar)); }
  std::vector<std::pair<std::u16string, int32_t>> FoundWords() const {
    std::vector<std::pair<std::u16string, int32_t>> out;
    // The result is dereferenced unchecked, which relies on the row being below the list's count.
    for (int i = 0; i < fForm->StyledListboxKWs->count(); ++i) out.push_back(*fForm->StyledListboxKWsGetStringAndInt(i));
    return out;
  }
  // Offset of an occurrence counted from zero: At(u"cat", 1) finds 4, then searches on from 5 and
  // gives 24. Ask only for occurrences that exist, because a failed search wraps and starts over
  // at the beginning.
  static int64_t At(std::u16string_view what, size_t nth = 0) {
    size_t p = kStory.find(what);
    while (nth-- > 0) p = kStory.find(what, p + 1);
    return static_cast<int64_t>(p);
  }

  TRecordingMessageSink fMessages;
  std::unique_ptr<TScopedMessageSink> fSink;
  fs::path fDir;
  std::string fStoryPath;
  TOpenerBar fBar;
  std::unique_ptr<TFormOneTextFileShower> fForm;
};

TEST_F(OneTextFileShower, OpensATextWithItsNameCountsAndGreyedMarkUp) {
  ASSERT_TRUE(fForm->OpenAndShowAText({fStoryPath, u"1,234", u"5"}, INT_MAX, &fBar));
  EXPECT_EQ(fForm->SourceTextRich->Text(), kStory);
  EXPECT_EQ(fForm->current_short_filename, "story.txt");
  EXPECT_EQ(fForm->windowTitle().toStdString(), "story.txt");
  EXPECT_EQ(fForm->PanelText(TFormOneTextFileShower::kPanelProgress).toStdString(), "1,234 words");
  EXPECT_EQ(fForm->PanelText(TFormOneTextFileShower::kPanelPercent).toStdString(), "5 hit types");
  EXPECT_FALSE(fForm->PanelShowsProgress(TFormOneTextFileShower::kPanelProgress));
  EXPECT_TRUE(fForm->SourceTextRich->MarkupGreyed());
  // One span for the opening tag and one for the closing tag.
  EXPECT_EQ(fForm->SourceTextRich->MarkupSpans().size(), 2u);
  EXPECT_TRUE(fForm->isVisible());
  EXPECT_EQ(fBar.made, 1);
  EXPECT_TRUE(fForm->PCPLotBar1->isHidden());
  EXPECT_FALSE(fForm->PanelShown(TFormOneTextFileShower::kPanelStop));
  EXPECT_EQ(fMessages.Count(), 0u);
}

TEST_F(OneTextFileShower, AFailedOpenSaysWhyAndLeavesTheWindowAsItWas) {
  Open();
  // Highlighting first gives the window a state worth losing: three places and a visible plot bar,
  // both checked again after the failed open.
  fForm->AddStringsToLeftListbox(u"cat");
  fForm->HighlightAllClick();
  ASSERT_FALSE(fForm->PCPLotBar1->isHidden());
  const std::string missing = (fDir / "gone.txt").string();
  EXPECT_FALSE(fForm->OpenAndShowAText({missing, u"", u""}, INT_MAX, nullptr));
  ASSERT_EQ(fMessages.Count(), 1u);
  EXPECT_NE(fMessages.LastText().find(missing), std::string::npos) << fMessages.LastText();
  EXPECT_NE(fMessages.LastText().find("does not exist"), std::string::npos) << fMessages.LastText();
  EXPECT_EQ(fForm->SourceTextRich->Text(), kStory);
  EXPECT_EQ(fForm->current_short_filename, "story.txt");
  EXPECT_FALSE(fForm->PCPLotBar1->isHidden());
  EXPECT_EQ(fForm->SourceTextRich->HighlightCount(), 3);
}

TEST_F(OneTextFileShower, HighlightingListsTheWordsFoundByTheirCountsAndPlotsThem) {
  Open();
  fForm->AddStringsToLeftListbox(u"dog\r\ncat\r\nbird\r\n");
  // Lines without a holder have no count.
  EXPECT_EQ(FoundWords(), (std::vector<std::pair<std::u16string, int32_t>>{
                              {u"dog", TFormOneTextFileShower::kNoCount},
                              {u"cat", TFormOneTextFileShower::kNoCount},
                              {u"bird", TFormOneTextFileShower::kNoCount}}));
  // Forgets whatever opening asked of the bar, so the later comparison sees the highlighting run
  // alone.
  fBar.shows.clear();
  fForm->HighlightAllClick();
  // Sorted by falling count. Dog and bird tie at 1 and stand here in the order they were added,
  // not alphabetically.
  EXPECT_EQ(FoundWords(), (std::vector<std::pair<std::u16string, int32_t>>{{u"cat", 3}, {u"dog", 1}, {u"bird", 1}}));
  // Each entry is start, length and word number. The number follows the order in which the words
  // were added (dog 0, cat 1, bird 2), not the sorted list, where cat has moved to row 0.
  const std::vector<TKWHighlight> expected = {
      {At(u"cat"), 3, 1}, {At(u"dog"), 3, 0}, {At(u"cat", 1), 3, 1}, {At(u"cat", 2), 3, 1}, {At(u"bird"), 4, 2}};
  EXPECT_EQ(fForm->SourceTextRich->Highlights(), expected);
  EXPECT_EQ(fBar.shows, (std::vector<bool>{true, false}));
  EXPECT_FALSE(fForm->PanelShown(TFormOneTextFileShower::kPanelStop));
  // The plot bar: one line per place over the text's length, in the shared plot colour.
  ASSERT_FALSE(fForm->PCPLotBar1->isHidden());
  EXPECT_EQ(fForm->PCPLotBar1->PlotLines(), (std::vector<int64_t>{At(u"cat"), At(u"dog"), At(u"cat", 1), At(u"cat", 2), At(u"bird")}));
  EXPECT_EQ(fForm->PCPLotBar1->RangeFirst(), 1);
  EXPECT_EQ(fForm->PCPLotBar1->RangeLast(), static_cast<int64_t>(kStory.size()));
  // The mask drops the alpha byte, which QColor's rgb() sets and the stored colour is not compared
  // on.
  EXPECT_EQ(fForm->PCPLotBar1->PlotLineColour().rgb() & 0xFFFFFF,
            static_cast<uint32_t>(GetRulerPlotWordCloudFeatures().Get(TRulerPlotWordCloudFeatures::PlotLineColour)));
  EXPECT_FALSE(fForm->PCPLotBar1->RulerVisible());
  // The first place is selected.
  EXPECT_EQ(fForm->SourceTextRich->CurrentHit(), 0);
  EXPECT_EQ(fForm->StyledListboxKWs->currentRow(), 0);
}

TEST_F(OneTextFileShower, NoWordFoundLeavesThePlotBarHidden) {
  Open();
  fForm->AddStringsToLeftListbox(std::vector<std::u16string>{u"horse", u"here"});
  // The slash separates alternatives, so this adds two search words.
  fForm->SourceTextRich->SearchList().AddedSearchWords(u"horse/here");
  // "here" lies inside <i> ... </i> only as text: it is found; "horse" is not.
  EXPECT_EQ(fForm->HighlightAnyKWS(), 1);
  // Without this, "here" would still be searched for and the next run would find a word.
  fForm->SourceTextRich->SearchList().Clear();
  // The letter i occurs only within tags and inside "bird", and neither counts as a find.
  fForm->SourceTextRich->SearchList().AddedSearchWords(u"horse/i");
  // The earlier run had a hit, so the bar is hidden by hand; the check below then proves that a
  // run without hits doesn't bring it up.
  fForm->PCPLotBar1->hide();
  EXPECT_EQ(fForm->HighlightAnyKWS(), 0);
  EXPECT_TRUE(fForm->PCPLotBar1->isHidden());
  EXPECT_EQ(fForm->StyledListboxKWs->count(), 0);
}

TEST_F(OneTextFileShower, InfoOnScoresHighlightsEveryListedWordFirst) {
  Open();
  fForm->AddStringsToLeftListbox(u"cat\ndog\nbird");
  // With the search list emptied, the counts in the message can only come from a highlighting run
  // that the command starts itself from the listed words.
  fForm->SourceTextRich->SearchList().Clear();
  fForm->InfoOnScores1->trigger();
  ASSERT_EQ(fMessages.Count(), 1u);
  EXPECT_EQ(fMessages.LastText(), "cat (3),dog (1),bird (1)\rtotal 5");
  EXPECT_EQ(fMessages.Records().back().message.help_context, TFormOneTextFileShower::kInfoHelpContext);
  EXPECT_EQ(fForm->SourceTextRich->HighlightCount(), 5);
}

TEST_F(OneTextFileShower, TheStatusBarStepsThroughThePlacesAndStops) {
  Open();
  fForm->AddStringsToLeftListbox(u"cat\ndog");
  fForm->HighlightAllClick();
  // Reads the panel afresh at each call, since every click rewrites it.
  const auto message = [&] { return fForm->PanelText(TFormOneTextFileShower::kPanelMessages).toStdString(); };
  EXPECT_EQ(message(), "item 1 of 4, line 1 of 3");
  fForm->AdvOfficeStatusBar1PanelClick(TFormOneTextFileShower::kPanelNext);
  EXPECT_EQ(message(), "item 2 of 4, line 1 of 3");
  fForm->AdvOfficeStatusBar1PanelClick(TFormOneTextFileShower::kPanelNext);
  EXPECT_EQ(message(), "item 3 of 4, line 2 of 3");
  EXPECT_EQ(fForm->SourceTextRich->CurrentHit(), 2);
  fForm->AdvOfficeStatusBar1PanelClick(TFormOneTextFileShower::kPanelPrevious);
  EXPECT_EQ(message(), "item 2 of 4, line 1 of 3");
  EXPECT_EQ(fForm->PanelText(TFormOneTextFileShower::kPanelPrevious).toStdString(), "<");
  EXPECT_EQ(fForm->PanelText(TFormOneTextFileShower::kPanelNext).toStdString(), ">");
  EXPECT_FALSE(fForm->SourceTextRich->StopAsked());
  fForm->AdvOfficeStatusBar1PanelClick(TFormOneTextFileShower::kPanelStop);
  EXPECT_TRUE(fForm->SourceTextRich->StopAsked());
}

TEST_F(OneTextFileShower, ClickingAFoundWordStepsThroughItsOwnPlaces) {
  Open();
  fForm->AddStringsToLeftListbox(u"dog\ncat");
  fForm->HighlightAllClick();
  // The list: cat (3), dog (1).
  fForm->StyledListboxKWs->setCurrentRow(1);
  fForm->StyledListboxKWsClick();
  EXPECT_EQ(fForm->SourceTextRich->CurrentKeyWord(), 0);
  EXPECT_EQ(fForm->SourceTextRich->Highlights()[static_cast<size_t>(fForm->SourceTextRich->CurrentHit())].start, At(u"dog"));
  // Dog has a single place, so there is no next one to go to, although cat still has places
  // further on.
  EXPECT_FALSE(fForm->SourceTextRich->GotoNextKW());
}

TEST_F(OneTextFileShower, HighlightSelectedAddsThatWordsPlacesOnly) {
  Open();
  fForm->AddStringsToLeftListbox(u"cat\ndog");
  // No highlighting has run yet, so the rows are still in the order added and row 1 is dog.
  fForm->StyledListboxKWs->setCurrentRow(1);
  fForm->HighlightSelected1->trigger();
  ASSERT_EQ(fForm->SourceTextRich->HighlightCount(), 1);
  EXPECT_EQ(fForm->SourceTextRich->Highlights()[0].start, At(u"dog"));
}

TEST_F(OneTextFileShower, ShowRulerIsKeptAsMenuItem46AndTheBarFollowsIt) {
  Open();
  fForm->AddStringsToLeftListbox(u"cat");
  fForm->HighlightAllClick();
  // The setting's present value is read rather than assumed; the second trigger brings it back.
  const bool before = GetMenuItemChecked(46);
  fForm->ShowRuler1->trigger();
  EXPECT_EQ(GetMenuItemChecked(46), !before);
  EXPECT_EQ(fForm->PCPLotBar1->RulerVisible(), !before);
  fForm->ShowRuler1->trigger();
  EXPECT_EQ(GetMenuItemChecked(46), before);
  EXPECT_EQ(fForm->PCPLotBar1->RulerVisible(), before);
}

TEST_F(OneTextFileShower, SavesTheHighlightedTextAsRTFInAFolderAskingBeforeOverwriting) {
  Open();
  fForm->AddStringsToLeftListbox(u"cat\ndog");
  fForm->HighlightAllClick();
  // Neither level of this folder exists yet, so saving has to create both.
  const fs::path folder = fDir / "rtf" / "made";
  ASSERT_TRUE(fForm->HighlightAndSaveToRTF(folder.string(), u"first"));
  const std::string rtf_path = (folder / "story.rtf").string();
  const std::string first = Slurp(rtf_path);
  EXPECT_NE(first.find("<cat (3),dog (1)>"), std::string::npos);
  EXPECT_NE(first.find("first"), std::string::npos);
  // Saved: the user was offered to open it (and said no).
  ASSERT_GE(fMessages.Count(), 1u);
  EXPECT_NE(fMessages.LastText().find(rtf_path), std::string::npos);
  // Over an existing file only with the user's agreement.
  fMessages.QueueAnswer(kAnswerNo);
  // Declining to overwrite still returns true. The result doesn't say whether a file was written,
  // which is why the bytes are compared.
  ASSERT_TRUE(fForm->HighlightAndSaveToRTF(folder.string(), u"second"));
  EXPECT_EQ(Slurp(rtf_path), first);
  fMessages.QueueAnswer(kAnswerYes);
  fForm->confirm_RTF_save = false;
  ASSERT_TRUE(fForm->HighlightAndSaveToRTF(folder.string(), u"third"));
  EXPECT_NE(Slurp(rtf_path).find("third"), std::string::npos);
  // The save dialog proposes the text's name.
  std::string proposed;
  // The chooser receives the proposed name without an extension and returns the full path to write
  // to.
  fForm->SetSaveNameChooser([&](const std::string& p) {
    proposed = p;
    return (fDir / "chosen.rtf").string();
  });
  fForm->SaveAsRTF1->trigger();
  EXPECT_EQ(proposed, "story");
  EXPECT_TRUE(fs::exists(fDir / "chosen.rtf"));
}

TEST_F(OneTextFileShower, TheTextsFileIsNeverChanged) {
  const std::string bytes = Slurp(fStoryPath);
  // Taken before the text is opened, so that opening is covered as well as the later commands.
  const auto mtime = fs::last_write_time(fStoryPath);
  Open();
  fForm->AddStringsToLeftListbox(u"cat");
  fForm->HighlightAllClick();
  fForm->GreyOut1->trigger();
  fForm->TrimTheText1->trigger();
  ASSERT_TRUE(fForm->AutoSaveAsRTF((fDir / "copy.rtf").string(), u"", u""));
  EXPECT_EQ(Slurp(fStoryPath), bytes);
  EXPECT_EQ(fs::last_write_time(fStoryPath), mtime);
  // Trimmed, the places are found again in the shown text.
  EXPECT_EQ(fForm->SourceTextRich->HighlightCount(), 3);
  // Compared with the view's own positions, because At() counts in the untrimmed story.
  EXPECT_EQ(fForm->PCPLotBar1->PlotLines(), fForm->SourceTextRich->KeyWordPositionsAsArray());
}

TEST_F(OneTextFileShower, TheOperationsNoCommandCallsHighlightWordsAndWholeLines) {
  Open();
  // The slash splits the second string, giving three words with 1 + 1 + 3 places.
  fForm->AddStringsASKWsAndSeek({u"dog", u"bird/cat"});
  EXPECT_EQ(fForm->SourceTextRich->HighlightCount(), 5);
  EXPECT_EQ(fForm->StyledListboxKWs->count(), 3);
  // The lines of the comparison list that are whole lines of the text.
  const std::vector<std::u16string> lines = {u"A cat, a cat!", u"A cat", u"nothing"};
  fForm->SourceTextRich->ClearHighlights();
  // No comparison list has been set yet, so there is nothing to match and the result is 0.
  EXPECT_EQ(fForm->HighlightSimilarities(), 0);
  // The form is given the address of the vector, which therefore has to stay alive through the
  // call below.
  fForm->ComparisonWholeLines = &lines;
  EXPECT_EQ(fForm->HighlightSimilarities(), 1);
  // "A cat" is only part of a line and doesn't match. The hit starts at 22 and runs 13 units, up
  // to but not including the line break; -1 stands where a word number would, as no key word is
  // involved.
  EXPECT_EQ(fForm->SourceTextRich->Highlights(), (std::vector<TKWHighlight>{{At(u"A cat,"), 13, -1}}));
}

}  // namespace
}  // namespace corvane
