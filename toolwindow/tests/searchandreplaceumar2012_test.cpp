/*
 * Drives the word search engine and the search and replace dialog over a five-row list. A test
 * wires the dialog's handlers to recording lists with Setup, then Search types the texts and
 * presses OK. That call returns when the search has ended, so the user's acts and the answers to
 * questions must be queued before it. Whenever the dialog waits for the user, the wait step takes
 * one act off the queue and calls the matching click handler from inside the running search. The
 * found rows, offsets, replacements and messages left behind are then compared with the expected
 * path.
 */
#include "toolwindow/searchandreplaceumar2012.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <deque>

#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"
#include "toolwindow/searchanddoengine.h"
#include "toolwindow/tests/dialogs_test_list.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

using testing_dialogs::TRowList;

// The item list must hold its words before the engine is built on it. The engine works on that
// same list and not on a copy, as the hit count is read back from items afterwards.
TEST(TSearchAndDoEngine, FindsWholeWordsUnlessAnEndIsStarred) {
  struct TCase {
    std::u16string text, typed;
    uint8_t options;
    std::vector<int32_t> at;
    int32_t length;
  };
  // Offsets count characters from 0, tags included: in "a <b>cat</b>" the word starts at 5. Text
  // inside a tag is not searched, and a hyphen does not end a word, so "known" is not found in
  // "well-known". A star frees the end it stands at, but the hit length stays that of the typed
  // word: "cat*" in "cats" gives 3. The search goes on behind a hit, so "*aa*" in "aaaa" gives 0
  // and 2, not 1.
  const TCase cases[] = {
      {u"the cat sat on the cat", u"cat", 0, {4, 19}, 3},
      {u"Cat food", u"cat", 0, {0}, 3},
      {u"Cat food", u"cat", kSearchWordCaseSensitive, {}, 3},
      {u"Cat food", u"Cat", kSearchWordCaseSensitive, {0}, 3},
      {u"concatenate", u"cat", 0, {}, 3},
      {u"concatenate", u"*cat*", 0, {3}, 3},
      {u"cats and cat", u"cat*", 0, {0, 9}, 3},
      {u"a <b>cat</b>", u"cat", 0, {5}, 3},
      {u"<cat> dog", u"cat", 0, {}, 3},
      {u"well-known", u"known", 0, {}, 5},
      {u"aaaa", u"*aa*", 0, {0, 2}, 2},
  };
  for (const TCase& c : cases) {
    TSearchWordItems items;
    ASSERT_EQ(items.AddedSearchWords(c.typed, c.options), 1);
    TSearchAndDoEngine engine(items);
    std::vector<int32_t> at;
    engine.PrepareFirst(c.text, [&](const TSearchHit& hit) {
      at.push_back(hit.fDistance);
      EXPECT_EQ(hit.fLength, c.length);
      // The hit names its word by index in items, and one word was added.
      EXPECT_EQ(hit.fItem, 0);
      return true;
    });
    EXPECT_EQ(engine.SearchAndDo(0), static_cast<int32_t>(c.at.size())) << U8(c.text) << " / " << U8(c.typed);
    EXPECT_EQ(at, c.at) << U8(c.text) << " / " << U8(c.typed);
    EXPECT_EQ(items.GetSWR(0).fHits, static_cast<int32_t>(c.at.size()));
    // Searching leaves the engine's text as it was given.
    EXPECT_EQ(engine.Text(), c.text);
  }
}

TEST(TSearchAndDoEngine, HandlerAndCancelStopTheSearch) {
  TSearchWordItems items;
  items.AddedSearchWords(u"a");
  TSearchAndDoEngine engine(items);
  int calls = 0;
  // The handler returns true to go on. It returns true at the first "a" and false at the second,
  // so the third is not reported, and the hit that stopped the search still counts: 2.
  engine.PrepareFirst(u"a a a", [&](const TSearchHit&) { return ++calls < 2; });
  EXPECT_EQ(engine.SearchAndDo(0), 2);
  // Cancel outlasts the call: the next SearchAndDo on the same prepared text finds nothing, though
  // three hits are there.
  engine.Cancel();
  EXPECT_EQ(engine.SearchAndDo(0), 0);
  EXPECT_EQ(engine.SearchAndDo(5), 0) << "no such word";
}

// One call of the replacement handler. The text is the whole new cell, not just the word put in.
struct TReplacement {
  int32_t column, row;
  std::u16string text;
  bool operator==(const TReplacement&) const = default;
};

// What the user does at a hit.
enum class TAct { kOK, kYes, kSkip, kYesAll, kSkipAll, kCancel };

class TSearchReplaceDlgTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    // Rows 0 to 4. "cat" as a whole word in either case stands once in rows 0 and 1 and twice in
    // row 3; row 2 has it only inside a longer word.
    for (auto [w, f] : {std::pair{u"cat", 5}, std::pair{u"Cat food", 3}, std::pair{u"concatenate", 5},
                        std::pair{u"the cat sat on the cat", 1}, std::pair{u"dog", 2}})
      fList.AddRow(w, f);
    // Set before the dialog is bound to the grid, because the dialog starts with the grid's
    // current column.
    fGrid.SetCurrentColumn(TRowList::kColWord);
    fDlg.SetWaitStep([this] {
      ++fWaits;
      // An empty queue cancels, so a search that waits more often than a test planned for ends
      // instead of going round for good.
      const TAct act = fActs.empty() ? TAct::kCancel : fActs.front();
      if (!fActs.empty()) fActs.pop_front();
      switch (act) {
        case TAct::kOK: fDlg.OKClick(); break;
        case TAct::kYes: fDlg.YesClick(); break;
        case TAct::kSkip: fDlg.SkipClick(); break;
        case TAct::kYesAll: fDlg.YesAllClick(); break;
        case TAct::kSkipAll: fDlg.SkipAllClick(); break;
        case TAct::kCancel: fDlg.CancelClick(); break;
      }
    });
  }

  void Setup(bool replacing, bool withReplacement) {
    // Stays empty without a replacement handler, and this changes the flow: then the second hit in
    // a row does not wait for the user.
    TSearchReplaceDlg::TOnReplacementWanted replace;
    if (withReplacement) {
      replace = [this](TGridView*, int32_t column, int32_t row, const std::u16string& text) {
        fReplacements.push_back({column, row, text});
        // The dialog hands over the new cell text and the handler writes it. Without this write a
        // second hit in the same cell would be replaced in a list that still holds the old word.
        fList.At(row).SetAWordAsString(row, column, text);
      };
    }
    fDlg.Setup(
        replacing, replace, [this] { ++fColumnChanges; }, [this](TGridView*, const TSearchWordItems&) { ++fStarts; },
        [this](TGridView*, int32_t hits, const TSearchHit& hit, const std::u16string& context, int32_t column, int32_t row,
               int32_t) {
          fFoundRows.push_back(row);
          fFoundAt.push_back(hit.fDistance);
          fLastHits = hits;
          fLastContext = context;
          EXPECT_EQ(column, fDlg.SearchColumn());
        },
        &fGrid);
    fDlg.show();
  }
  // Presses OK as the user would and comes back after the last hit, question or cancel.
  void Search(const char16_t* typed, const char16_t* replacement = u"") {
    fDlg.ElComboBoxSearch->setEditText(QOf(typed));
    fDlg.ElComboBoxReplace->setEditText(QOf(replacement));
    fDlg.OKClick();
  }
  std::vector<std::u16string> Words() const {
    std::vector<std::u16string> w;
    for (int32_t i = 0; i < fList.Count(); ++i) w.push_back(fList.At(i).fWord);
    return w;
  }

  // The order of these members matters: the grid points at the list and the dialog at the grid,
  // and members are destroyed in reverse, so the dialog goes first and the message sink outlives
  // it.
  TCVBaseHolder fHolder;
  TRowList fList{&fHolder};
  TListGridView fGrid{&fList};
  TRecordingMessageSink fSink;
  TScopedMessageSink fScopedSink{&fSink};
  TSearchReplaceDlg fDlg;
  std::deque<TAct> fActs;
  int fWaits = 0;
  int fColumnChanges = 0;
  int fStarts = 0;
  int32_t fLastHits = 0;
  std::u16string fLastContext;
  std::vector<int32_t> fFoundRows, fFoundAt;
  std::vector<TReplacement> fReplacements;
};

TEST_F(TSearchReplaceDlgTest, SearchGoesFromHitToHitAndStartsAgainAfterTheLastRow) {
  Setup(false, false);
  // One act for each wait: row 0, row 1, the first hit of row 3, and row 0 again in the second
  // pass.
  fActs = {TAct::kOK, TAct::kOK, TAct::kOK, TAct::kCancel};
  Search(u"cat");
  // Whole words, either case: rows 0, 1 and twice 3; then the next pass begins at row 0.
  EXPECT_EQ(fFoundRows, (std::vector<int32_t>{0, 1, 3, 3, 0}));
  EXPECT_EQ(fFoundAt, (std::vector<int32_t>{0, 0, 4, 19, 0}));
  EXPECT_EQ(fWaits, 4) << "the second hit in a row does not wait";
  // A pass with several hits starts over without a question; compare the word with a single hit,
  // where the user is asked.
  EXPECT_EQ(fSink.Count(), 0u);
  EXPECT_EQ(fStarts, 1);
  EXPECT_FALSE(fDlg.BusyInSearch());
  EXPECT_FALSE(fDlg.isVisible()) << "Cancel hides the dialog";
  EXPECT_EQ(fGrid.CurrentRow(), 0);
  EXPECT_EQ(fGrid.CurrentColumn(), TRowList::kColWord);
  EXPECT_TRUE(fList.UndoList().empty());
}

TEST_F(TSearchReplaceDlgTest, ContextShowsTheRowAndSelectsTheHit) {
  Setup(false, false);
  fActs = {TAct::kCancel};
  Search(u"sat");
  EXPECT_EQ(fFoundRows, std::vector<int32_t>{3});
  // The context counts rows from 1, the handler from 0: row 3 is shown as "row 4".
  EXPECT_EQ(fLastContext, u"row 4: the cat sat on the cat");
  EXPECT_EQ(U16Of(fDlg.EditContext->textCursor().selectedText()), u"sat");
  // The hit is in row 3 and the grid starts at row 2, so the row before it stays in view.
  EXPECT_EQ(fGrid.TopRow(), 2);
}

TEST_F(TSearchReplaceDlgTest, CaseSensitiveWordWithOneHitIsFoundAgainOnlyPastTheNoMoreQuestion) {
  // Set before Setup, which must leave the options alone: with case ignored, "Cat" would also hit
  // rows 0 and 3.
  fDlg.SetSearchOptions(kSearchWordCaseSensitive);
  Setup(false, false);
  fActs = {TAct::kOK, TAct::kOK};
  // Answers are used in the order queued. OK to the first "no more" question starts another pass,
  // which finds row 1 again; Cancel to the second ends the search.
  fSink.QueueAnswer(kAnswerOK);
  fSink.QueueAnswer(kAnswerCancel);
  Search(u"Cat");
  EXPECT_EQ(fFoundRows, (std::vector<int32_t>{1, 1}));
  ASSERT_EQ(fSink.Count(), 2u);
  EXPECT_TRUE(fSink.Records()[0].question);
  EXPECT_NE(fSink.Records()[0].message.text.find("Cat"), std::string::npos);
}

TEST_F(TSearchReplaceDlgTest, SearchWithoutHitsReportsOnceAndEnds) {
  Setup(false, false);
  Search(u"cow");
  EXPECT_TRUE(fFoundRows.empty());
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_FALSE(fSink.Records()[0].question);
  EXPECT_NE(fSink.LastText().find("\"cow\""), std::string::npos) << fSink.LastText();
  EXPECT_EQ(fWaits, 0);
  EXPECT_FALSE(fDlg.BusyInSearch());
  EXPECT_TRUE(fDlg.isVisible());
}

TEST_F(TSearchReplaceDlgTest, EmptySearchTextAsksForAChoiceAndHides) {
  Setup(true, true);
  Search(u"");
  EXPECT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("search"), std::string::npos);
  EXPECT_FALSE(fDlg.isVisible());
  // The empty text is caught before the start handler runs.
  EXPECT_EQ(fStarts, 0);
  EXPECT_TRUE(fDlg.ButtonOK->isEnabled()) << "a later search can start";
}

TEST_F(TSearchReplaceDlgTest, ReplaceConfirmsEachHitAndKeepsEveryReplacementOfACell) {
  Setup(true, true);
  // Yes at row 0, Skip at row 1, Yes twice in row 3. The second pass then finds just the skipped
  // row 1, which takes the last Skip.
  fActs = {TAct::kYes, TAct::kSkip, TAct::kYes, TAct::kYes, TAct::kSkip};
  fSink.QueueAnswer(kAnswerCancel);  // "no more" after the second pass's one hit
  Search(u"cat", u"dog");
  // The second replacement in row 3 is built on the result of the first. Built on the text as
  // first found, it would put "cat" back at offset 4.
  const std::vector<TReplacement> expected = {{1, 0, u"dog"}, {1, 3, u"the dog sat on the cat"}, {1, 3, u"the dog sat on the dog"}};
  EXPECT_EQ(fReplacements, expected);
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"dog", u"Cat food", u"concatenate", u"the dog sat on the dog", u"dog"}));
  EXPECT_EQ(fFoundRows, (std::vector<int32_t>{0, 1, 3, 3, 1}));
  EXPECT_TRUE(fDlg.ButtonOK->isEnabled()) << "OK is back once the search ends";
}

TEST_F(TSearchReplaceDlgTest, YesAllReplacesEveryLaterHitWithoutAsking) {
  Setup(true, true);
  // Row 0 is skipped and stays "cat"; from row 1 on the hits are replaced without a wait, and the
  // confirm box is cleared to match.
  fActs = {TAct::kSkip, TAct::kYesAll};
  Search(u"cat", u"dog");
  EXPECT_EQ(fWaits, 2);
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"cat", u"dog food", u"concatenate", u"the dog sat on the dog", u"dog"}));
  EXPECT_FALSE(fDlg.CheckBoxConfirmEach->isChecked());
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TSearchReplaceDlgTest, ReplacingAllEndsAfterOnePassWhenTheReplacementStillMatches) {
  Setup(true, true);
  fDlg.CheckBoxConfirmEach->setChecked(false);
  // "CAT" still matches "cat" when case is ignored, so repeating passes until nothing is found
  // would not end. One pass makes four replacements: rows 0 and 1, and two in row 3.
  Search(u"cat", u"CAT");
  EXPECT_EQ(fReplacements.size(), 4u);
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"CAT", u"CAT food", u"concatenate", u"the CAT sat on the CAT", u"dog"}));
  EXPECT_EQ(fWaits, 0);
  EXPECT_FALSE(fDlg.BusyInSearch());
}

TEST_F(TSearchReplaceDlgTest, SearchModeNeverWritesIntoTheList) {
  Setup(false, true);
  // Clearing the box has no effect in search mode: the hits still wait, and the handler is not
  // called.
  fDlg.CheckBoxConfirmEach->setChecked(false);
  fActs = {TAct::kOK, TAct::kOK, TAct::kOK, TAct::kOK, TAct::kCancel};
  Search(u"cat", u"dog");
  EXPECT_EQ(fWaits, 5) << "with a replacement handler every hit waits";
  EXPECT_TRUE(fReplacements.empty());
  EXPECT_EQ(Words()[0], u"cat");
}

TEST_F(TSearchReplaceDlgTest, SkipAllEndsTheSearchAndKeepsTheDialog) {
  Setup(true, true);
  // Skip All ends the search at the first hit but, unlike Cancel, leaves the dialog on the screen.
  fActs = {TAct::kSkipAll};
  Search(u"cat", u"dog");
  EXPECT_TRUE(fReplacements.empty());
  EXPECT_EQ(fFoundRows, std::vector<int32_t>{0});
  EXPECT_TRUE(fDlg.isVisible());
  EXPECT_FALSE(fDlg.BusyInSearch());
}

TEST_F(TSearchReplaceDlgTest, OkRightAfterCancelStartsNoSearchInsideTheRunningOne) {
  Setup(false, false);
  // The outer search is still on the call stack while this runs. If OK started another one here,
  // that search would reach this same step and nest again, so OK must do nothing until the
  // cancelled search has returned.
  fDlg.SetWaitStep([this] {
    ++fWaits;
    fDlg.CancelClick();
    fDlg.show();
    fDlg.OKClick();
  });
  Search(u"cat");
  EXPECT_EQ(fStarts, 1);
  EXPECT_EQ(fWaits, 1);
  EXPECT_EQ(fFoundRows, std::vector<int32_t>{0});
  EXPECT_FALSE(fDlg.BusyInSearch());
}

TEST_F(TSearchReplaceDlgTest, ANewSearchTextReplacesTheEarlierWords) {
  Setup(false, false);
  fActs = {TAct::kOK};
  fSink.QueueAnswer(kAnswerCancel);
  Search(u"dog");
  EXPECT_EQ(fFoundRows, std::vector<int32_t>{4});
  fFoundRows.clear();
  fActs = {TAct::kOK, TAct::kOK, TAct::kOK, TAct::kCancel};
  fSink.QueueAnswer(kAnswerYes);  // clear the highlighting of "dog"
  fDlg.show();
  Search(u"cat");
  // The word list is filled afresh: adding "cat" to the earlier "dog" would give 2 items and a hit
  // in row 4.
  EXPECT_EQ(fDlg.SearchItems().Count(), 1);
  EXPECT_EQ(fFoundRows, (std::vector<int32_t>{0, 1, 3, 3, 0})) << "no hit of dog any more";
  EXPECT_EQ(fGrid.SearchDisplayClears(), 1);
}

TEST_F(TSearchReplaceDlgTest, EachWordOfATwoWordSearchIsSearchedOnItsOwn) {
  Setup(false, false);
  fActs = {TAct::kOK};
  fSink.QueueAnswer(kAnswerCancel);
  // A slash separates the words. Each one gets its own passes and its own message, in the order
  // typed.
  Search(u"cow/dog");
  EXPECT_EQ(fDlg.SearchItems().Count(), 2);
  // cow: no hit and a notice; dog: one hit, once.
  EXPECT_EQ(fFoundRows, std::vector<int32_t>{4});
  ASSERT_EQ(fSink.Count(), 2u);
  EXPECT_NE(fSink.Records()[0].message.text.find("cow"), std::string::npos);
  EXPECT_NE(fSink.Records()[1].message.text.find("dog"), std::string::npos);
}

TEST_F(TSearchReplaceDlgTest, SearchesTheChosenColumnsCells) {
  Setup(false, false);
  ASSERT_GT(fDlg.ElListBox1->count(), 0);
  int freq = -1;
  for (int i = 0; i < fDlg.ElListBox1->count(); ++i)
    if (fDlg.ElListBox1->item(i)->text() == QStringLiteral("Freq.")) freq = i;
  ASSERT_GE(freq, 0);
  EXPECT_EQ(fDlg.ElListBox1->currentItem()->text(), QStringLiteral("Word")) << "the grid's column comes first";
  // Changing the list's current row is what changes the search column, and it runs the column
  // handler once.
  fDlg.ElListBox1->setCurrentRow(freq);
  EXPECT_EQ(fDlg.SearchColumn(), TRowList::kColFreq);
  EXPECT_TRUE(fDlg.IsNumericalColumn());
  EXPECT_EQ(fColumnChanges, 1);
  fActs = {TAct::kOK, TAct::kOK, TAct::kCancel};
  // The frequencies are 5, 3, 5, 1 and 2, so rows 0 and 2 match, and the second pass starts at row
  // 0 again.
  Search(u"5");
  EXPECT_EQ(fFoundRows, (std::vector<int32_t>{0, 2, 0}));
  EXPECT_EQ(fGrid.CurrentColumn(), TRowList::kColFreq);
}

}  // namespace
}  // namespace corvane
