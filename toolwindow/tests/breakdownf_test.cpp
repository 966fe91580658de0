// Tests of the breakdown window: search words counted in a word list whose rows come from three
// texts, broken down by text and summed, with the figures worked out by hand.
#include "toolwindow/breakdownf.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "foundation/gridheaderlist.h"
#include "platform/runtime/messages.h"
#include "wordlist/tests/wordlist_test_support.h"

namespace corvane {
namespace {

using wordlist_tests::WordListTest;
using W = std::vector<std::u16string>;

// Binds a breakdown form to a small word list whose rows are labelled with text names, so the
// expected figures can be counted by hand.
class TFormBreakdownTest : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    // Rows and the text each comes from: t1 holds three rows, t3 two, t2 one.
    fList = ListOf(u"cat cat cat dog dog emu catfish cattle cattle dogma");
    fList->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
    const std::vector<std::pair<std::u16string, std::u16string>> texts = {
        {u"cat", u"t1"}, {u"dog", u"t1"}, {u"emu", u"t1"}, {u"catfish", u"t2"}, {u"cattle", u"t3"}, {u"dogma", u"t3"}};
    for (const auto& [w, t] : texts) {
      // Rows are looked up by word, so the labels do not depend on how the list is sorted.
      const int32_t row = RowOf(*fList, w);
      ASSERT_GE(row, 0) << U8(w);
      fList->SetACategoryString(row, t);
    }
    // The list must have its headings and labels by now, since binding fills the combo boxes from
    // its columns.
    fForm.SetTheHeaders(1, fList.get(), BreakdownCallback);
  }
  void Choose(QComboBox* combo, int32_t column) {
    // Items are found by the column number stored as their data. The position will not do, because
    // the boxes leave out columns, such as column 0.
    const int i = combo->findData(column);
    ASSERT_GE(i, 0) << column;
    combo->setCurrentIndex(i);
  }
  std::u16string HeadingOf(int32_t column) const { return fList->GridHeadings().OfColumn(column)->fName; }

  static constexpr int32_t kFreqColumn = 2;
  static constexpr int32_t kSetColumn = 8;
  // Declared before the form so that it is destroyed after it: the form is given a plain pointer
  // to the list.
  std::unique_ptr<TCVWordList> fList;
  TFormBreakdown fForm;
};

TEST_F(TFormBreakdownTest, BindingOffersTheListsColumnsAndSelectsTheTrueColumn) {
  EXPECT_EQ(fForm.DataColumn(), 1);
  EXPECT_EQ(fForm.ComboBoxSearch->currentData().toInt(), 1);
  EXPECT_EQ(fForm.GroupBox1->title().toStdU16String(), HeadingOf(1));
  EXPECT_GE(fForm.ComboBoxBreakdown->findData(kSetColumn), 0);
  EXPECT_GE(fForm.ComboBoxCumulative->findData(kFreqColumn), 0);
  EXPECT_LT(fForm.ComboBoxCumulative->findData(1), 0);  // the word column is not numeric
  EXPECT_LT(fForm.ComboBoxSearch->findData(0), 0);      // column 0 is never offered
  // There is nothing to save until a count has produced lines.
  EXPECT_FALSE(fForm.ButtonSave->isEnabled());
}

TEST_F(TFormBreakdownTest, TwoWordsBrokenDownByTextShowEachTextsHitsOutOfTheWordsHits) {
  // The line break after the last word does not add a third, empty search.
  fForm.ElMemoSearches->setPlainText(QStringLiteral("cat*\ndog*\n"));
  fForm.CheckBoxBreakdown->setChecked(true);
  Choose(fForm.ComboBoxBreakdown, kSetColumn);
  fForm.CheckBoxCumulative->setChecked(true);
  Choose(fForm.ComboBoxCumulative, kFreqColumn);
  fForm.ButtonCountClick();
  // The brackets hold the summed frequencies: cat* matches three rows with 3 + 1 + 2 = 6, and dog*
  // matches two rows with 2 + 1 = 3. The lines per text still count rows, so t1 has one of the
  // three cat* rows although cat occurs three times.
  const std::u16string by = u"breakdown of results: " + HeadingOf(kSetColumn) + u" column data";
  // cat*: cat 3 (t1), catfish 1 (t2), cattle 2 (t3); dog*: dog 2 (t1), dogma 1 (t3). Texts with
  // equal hits stay in the order of their sizes (t1 3 rows, t3 2, t2 1).
  const W want = {u"cat*: 3 (6)", by,          u"*******",       u"t1: 1 out of 3", u"t3: 1 out of 3",
                  u"t2: 1 out of 3", u"*******", u"dog*: 2 (3)",   by,                u"*******",
                  u"t1: 1 out of 2", u"t3: 1 out of 2", u"t2: 0 out of 2", u"*******"};
  EXPECT_EQ(fForm.ResultLines(), want);
  EXPECT_TRUE(fForm.ButtonSave->isEnabled());
}

TEST_F(TFormBreakdownTest, OneWordShowsPlainCountsPerText) {
  // The spaces around the word are dropped. With a single search the lines carry no "out of" part,
  // and without the cumulative box there is no sum in brackets.
  fForm.ElMemoSearches->setPlainText(QStringLiteral("  dog*  "));
  fForm.CheckBoxBreakdown->setChecked(true);
  Choose(fForm.ComboBoxBreakdown, kSetColumn);
  fForm.ButtonCountClick();
  const std::u16string by = u"breakdown of results: " + HeadingOf(kSetColumn) + u" column data";
  EXPECT_EQ(fForm.ResultLines(), (W{u"dog*: 2", by, u"*******", u"t1: 1", u"t3: 1", u"t2: 0", u"*******"}));
}

TEST_F(TFormBreakdownTest, AnEmptyLineBetweenWordsLeavesAnEntryOfNoHitsAtTheEnd) {
  // Blank lines at both ends are removed from the memo, but the inner one stays and counts as a
  // search without hits. Its 0 comes last in the results, although it stands between the two words
  // in the memo.
  fForm.ElMemoSearches->setPlainText(QStringLiteral("\ncat*\n\ndog*\n\n"));
  fForm.ButtonCountClick();
  EXPECT_EQ(fForm.ResultLines(), (W{u"3", u"2", u"0"}));
  EXPECT_EQ(fForm.ElMemoSearches->toPlainText(), QStringLiteral("cat*\n\ndog*"));
}

TEST_F(TFormBreakdownTest, WithoutAListCountOnlyResetsTheProgress) {
  // A second form that is never given a list, unlike the one in the fixture.
  TFormBreakdown unbound;
  unbound.ElMemoSearches->setPlainText(QStringLiteral("cat"));
  unbound.ButtonCountClick();
  EXPECT_TRUE(unbound.ResultLines().empty());
  EXPECT_FALSE(unbound.ButtonSave->isEnabled());
}

TEST_F(TFormBreakdownTest, FilesBreakdownIsChosenOnlyWhenThereAreMoreThanThirteenColumns) {
  fForm.CheckBoxBreakdown->setChecked(false);
  fForm.ComboBoxBreakdown->clear();
  // Exactly 13 items is the highest number that leaves the choice alone; the box is ticked in
  // either case. The fourteenth item tips it over to kFilesItem.
  for (int i = 1; i <= 13; ++i) fForm.ComboBoxBreakdown->addItem(QString::number(i), i);
  fForm.ComboBoxBreakdown->setCurrentIndex(0);
  fForm.SetBreakDownToFiles();
  EXPECT_EQ(fForm.ComboBoxBreakdown->currentIndex(), 0);
  EXPECT_TRUE(fForm.CheckBoxBreakdown->isChecked());
  fForm.ComboBoxBreakdown->addItem(QStringLiteral("14"), 14);
  fForm.SetBreakDownToFiles();
  EXPECT_EQ(fForm.ComboBoxBreakdown->currentIndex(), TFormBreakdown::kFilesItem);
}

TEST_F(TFormBreakdownTest, FeedingAndLoadingSearchesAndSavingResults) {
  fForm.FeedTheMemoIfEmpty({u"cat*", u"dog*"});
  fForm.FeedTheMemoIfEmpty({u"emu"});  // only fed when empty
  EXPECT_EQ(fForm.ElMemoSearches->toPlainText(), QStringLiteral("cat*\ndog*"));
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("breakdown_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A failed load must leave the searches in the memo as they were.
  EXPECT_FALSE(fForm.LoadSearches((dir / "missing.txt").string()).Ok());
  EXPECT_EQ(fForm.ElMemoSearches->toPlainText(), QStringLiteral("cat*\ndog*"));
  // Windows line ends are used on purpose: a carriage return left on the word would keep emu from
  // matching.
  std::ofstream(dir / "searches.txt") << "emu\r\ncattle\r\n";
  ASSERT_TRUE(fForm.LoadSearches((dir / "searches.txt").string()).Ok());
  fForm.ButtonCountClick();
  EXPECT_EQ(fForm.ResultLines(), (W{u"1", u"1"}));
  ASSERT_TRUE(fForm.SaveResults((dir / "results.txt").string()).Ok());
  std::ifstream in(dir / "results.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is UTF-16, low byte first: 2 bytes of byte order mark and 6 for each "1" with its
  // line end make 14. The length is given because the text contains zeros. The literal is split
  // since a "1" directly after \xFE or \0 would be read as part of the escape.
  EXPECT_EQ(bytes, std::string("\xFF\xFE" "1\0\r\0\n\0" "1\0\r\0\n\0", 14));
  std::filesystem::remove_all(dir);
}

TEST_F(TFormBreakdownTest, LoadAndSaveGoThroughTheChosenFilesAndAFailedLoadIsReported) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("breakdown_dlg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TRecordingMessageSink sink;
  TMessageSink* old = SetMessageSink(&sink);
  std::string chosen = (dir / "none.txt").string();
  // Both choosers return the same variable by reference, so changing chosen redirects the next
  // load or save.
  fForm.SetLoadChooser([&] { return chosen; });
  fForm.SetSaveChooser([&] { return chosen; });
  fForm.ElMemoSearches->setPlainText(QStringLiteral("emu"));
  fForm.ButtonLoadClick();
  EXPECT_EQ(sink.Count(), 1u);
  EXPECT_EQ(fForm.ElMemoSearches->toPlainText(), QStringLiteral("emu"));
  fForm.ButtonCountClick();
  chosen = (dir / "out.txt").string();
  fForm.AdvGlowButtonSaveREsultsClick();
  EXPECT_TRUE(std::filesystem::exists(chosen));
  chosen.clear();  // cancelled
  // An empty path means that the user cancelled, so no second message is added.
  fForm.ButtonLoadClick();
  EXPECT_EQ(sink.Count(), 1u);
  // The old sink has to be put back before the local one goes out of scope, or later messages
  // would reach a destroyed object.
  SetMessageSink(old);
  std::filesystem::remove_all(dir);

  int32_t shown = 0;
  fForm.SetHelpShower([&](int32_t context) { shown = context; });
  fForm.ButtonHelpClick();
  EXPECT_EQ(shown, 5470);  // these tests run as the word-list tool
  EXPECT_EQ(TFormBreakdown::HelpContextForTool(kToolConcordancer), 5460);
  EXPECT_EQ(TFormBreakdown::HelpContextForTool(kToolKeyWords), 4730);
}

}  // namespace
}  // namespace corvane
