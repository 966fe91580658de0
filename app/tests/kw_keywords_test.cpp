// Tests of corvane-kw keywords: the program run end to end on word-list files the test writes,
// its grid checked against key words worked out here.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/identity.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The parts between separators, empty ones kept; a closing newline ends the last line.
std::vector<std::string> Split(std::string s, char by) {
  // Without this the newline that closes the output would give an extra empty line and upset the
  // line counts. An empty string still gives one part, an empty one.
  if (by == '\n' && !s.empty() && s.back() == '\n') s.pop_back();
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(by, start)) != std::string::npos; start = at + 1) parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

// Each test starts with one reference list and two study lists, made in this process and saved to
// disk, and passes them to the program by full path. The lists are built so that a.lst has one key
// word, ship, and b.lst has two, ship and sea. The line counts expected below rest on this.
class CorvaneKwKeywords : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_keywords_");
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    // The word "the" makes up 6 per cent of every list, 60,000 of 1,000,000 and 600 of 10,000, so
    // it is frequent but not key. Ship rises from 0.01 to 0.5 per cent in both study lists, and
    // sea from 0.004 to 0.3 per cent in b.lst.
    WriteWordList("ref.lst", {{u"ship", 100}, {u"sea", 40}, {u"the", 60000}}, 1000000);
    WriteWordList("a.lst", {{u"ship", 50}, {u"the", 600}}, 10000);
    WriteWordList("b.lst", {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    fs::remove_all(fDir);
  }

  std::string Path(const std::string& name) const { return (fDir / name).string(); }

  int Run(const std::string& args, std::string& out, std::string& err) {
    return testing::RunCommandLine("'" CORVANE_KW_PROGRAM "' " + args, Path("stderr.txt"), out, err);
  }

  struct TWord {
    const char16_t* word;
    int32_t freq;
  };
  void WriteWordList(const std::string& name, const std::vector<TWord>& words, int32_t running) {
    T_WholeWordlistHolder doc(kListWordList);
    for (const TWord& w : words) doc.fWLWords->AddWord(w.word, w.freq, 1);
    // The words may be given in any order, as the reference list does with ship before sea, and
    // are sorted before the list is saved.
    doc.fWLWords->DoAlphabeticalAscendingSort();
    TOne_text_stats_rec text;
    text.filename = u"/texts/" + std::u16string(name.begin(), name.end());
    text.tokens = running;
    // The running total is given apart from the words, which add up to far less (650 of 10,000 in
    // a.lst). It is set in four places, for the text and overall, so that whichever is read gives
    // the same size.
    text.tokens_used.count = running;
    doc.fStats->AddEntry(text);
    doc.fStats->Overall_stats.tokens = running;
    doc.fStats->Overall_stats.tokens_used.count = running;
    ASSERT_TRUE(doc.SaveToFile(Path(name), 0, 0, 0));
  }

  std::string Keywords(const std::string& options) {
    // The limits are given outright so that the result does not hang on stored settings. Further
    // options come after them, so a test can pass one of them a second time.
    return "keywords --reference '" + Path("ref.lst") + "' --max-p 0.000001 --min-frequency 3 " + options;
  }

  fs::path fDir;
};

// The column of a heading in the grid's heading row.
size_t ColumnOf(const std::vector<std::string>& headings, const std::string& name) {
  // A missing heading gives the number of headings, which is no valid position; the callers check
  // for that before they index a row.
  for (size_t i = 0; i < headings.size(); ++i)
    if (headings[i] == name) return i;
  return headings.size();
}

TEST_F(CorvaneKwKeywords, PrintsTheKeyWordGridAndSavesADocumentThatShowPrintsAlike) {
  std::string out, err;
  ASSERT_EQ(Run(Keywords("'" + Path("b.lst") + "' -o '" + Path("b.kws") + "'"), out, err), 0) << err;
  const std::vector<std::string> lines = Split(out, '\n');
  // One heading row and two key words: "the" must not appear.
  ASSERT_EQ(lines.size(), 3u) << out;
  const std::vector<std::string> headings = Split(lines[0], '\t');
  const size_t word = ColumnOf(headings, "Key word");
  const size_t keyness = ColumnOf(headings, "Keyness");
  ASSERT_LT(word, headings.size()) << lines[0];
  ASSERT_LT(keyness, headings.size()) << lines[0];
  // Ship (50 of 10,000 against 100 of 1,000,000) before sea (30 against 40), by keyness.
  const double g2 = 2 * (50 * std::log(50 / (10000.0 * 150 / 1010000)) + 100 * std::log(100 / (1000000.0 * 150 / 1010000)));
  const std::vector<std::string> ship = Split(lines[1], '\t');
  const std::vector<std::string> sea = Split(lines[2], '\t');
  ASSERT_EQ(ship.size(), headings.size());
  EXPECT_EQ(ship[word], "ship");
  EXPECT_EQ(sea[word], "sea");
  // The expected log-likelihood compares 50 and 100 with the 1.485 and 148.5 occurrences that
  // equal rates would give, which comes to about 272.5.
  EXPECT_NEAR(std::stod(ship[keyness]), g2, 0.01);
  // A p value far below any fixed number of decimals reads with its exponent.
  const size_t p = ColumnOf(headings, "P");
  ASSERT_LT(p, headings.size()) << lines[0];
  // This is the upper tail of chi-square with one degree of freedom, here about 3E-61.
  const double shipP = std::erfc(std::sqrt(g2 / 2));
  EXPECT_NE(ship[p].find("E-"), std::string::npos) << ship[p];
  // A ratio is compared because an absolute tolerance would also accept 0 for so small a number.
  // The 5 per cent allows for a printed value with few digits.
  EXPECT_NEAR(std::stod(ship[p]) / shipP, 1.0, 0.05) << ship[p];

  std::string shown;
  // The saved document must hold all that the grid shows, since a separate run prints it from the
  // file alone and has to match character for character.
  ASSERT_EQ(Run("show '" + Path("b.kws") + "'", shown, err), 0) << err;
  EXPECT_EQ(shown, out);
}

TEST_F(CorvaneKwKeywords, OptionsOverrideTheStoredSettingsForTheRunOnly) {
  std::string out, err;
  ASSERT_EQ(Run(Keywords("--max-wanted 1 '" + Path("b.lst") + "'"), out, err), 0) << err;
  EXPECT_EQ(Split(out, '\n').size(), 2u) << out;
  // Nothing of the options was written into the user's settings.
  for (const auto& e : fs::recursive_directory_iterator(fDir / "cfg"))
    EXPECT_FALSE(e.is_regular_file() && fs::file_size(e.path()) > 0 &&
                 std::ifstream(e.path()).peek() != EOF && e.path().filename() != "settings.dat.lock")
        << e.path();
}

TEST_F(CorvaneKwKeywords, BadInputGivesAClearErrorAndANonZeroExit) {
  std::string out, err;
  // The call already carries a valid --max-p, and the later 2, which is no probability, still
  // makes the program refuse the whole command.
  EXPECT_EQ(Run(Keywords("--max-p 2 '" + Path("a.lst") + "'"), out, err), 2);
  EXPECT_NE(err.find("--max-p"), std::string::npos);
  EXPECT_EQ(Run("keywords '" + Path("a.lst") + "'", out, err), 2);
  EXPECT_NE(err.find("reference"), std::string::npos);
  std::ofstream(Path("junk.lst")) << "junk";
  // A list that cannot be read makes the exit code 1 but does not stop the run.
  EXPECT_EQ(Run(Keywords("'" + Path("a.lst") + "' '" + Path("junk.lst") + "'"), out, err), 1);
  EXPECT_NE(err.find("junk.lst"), std::string::npos);
  EXPECT_EQ(Split(out, '\n').size(), 2u) << out;  // the key words of a.lst are still printed
}

TEST_F(CorvaneKwKeywords, BatchSavesOneDocumentPerStudyList) {
  std::string out, err;
  ASSERT_EQ(Run(Keywords("--batch '" + Path("out") + "' '" + Path("a.lst") + "' '" + Path("b.lst") + "'"), out, err), 0)
      << err;
  // In batch mode the output names the lists done instead of printing grids. The folder "out" is
  // not made by the test, so the program has to create it.
  EXPECT_EQ(out, "a.lst\nb.lst\n");
  EXPECT_TRUE(fs::exists(fDir / "out" / "a.kws"));
  EXPECT_TRUE(fs::exists(fDir / "out" / "b.kws"));
}

TEST_F(CorvaneKwKeywords, DatabaseOfKeyWordFilesPrintsItsGridAndSavesADocumentThatShowPrintsAlike) {
  std::string out, err;
  // The database is built from key-word documents, not word lists, so the batch run must succeed
  // first to supply them.
  ASSERT_EQ(Run(Keywords("--batch '" + Path("out") + "' '" + Path("a.lst") + "' '" + Path("b.lst") + "'"), out, err), 0)
      << err;
  const std::string lists = "'" + Path("out/a.kws") + "' '" + Path("out/b.kws") + "'";
  ASSERT_EQ(Run("database --min-texts 2 --min-kws-per-text 1 " + lists + " -o '" + Path("db.kdb") + "'", out, err), 0)
      << err;
  const std::vector<std::string> lines = Split(out, '\n');
  ASSERT_EQ(lines.size(), 2u) << out;  // ship is key in both, sea in b only
  const std::vector<std::string> row = Split(lines[1], '\t');
  ASSERT_GE(row.size(), 3u) << lines[1];
  // The second cell is the key word and the third is 2, as ship is key in both documents.
  EXPECT_EQ(row[1], "ship");
  EXPECT_EQ(row[2], "2");
  std::string shown;
  ASSERT_EQ(Run("show '" + Path("db.kdb") + "'", shown, err), 0) << err;
  EXPECT_EQ(shown, out);

  // A list with too few key words is named; with nothing key in enough lists the exit is 1.
  EXPECT_EQ(Run("database --min-texts 2 --min-kws-per-text 2 " + lists, out, err), 1);
  EXPECT_NE(err.find("a.kws: rejected"), std::string::npos) << err;
  EXPECT_EQ(Run("database --min-texts 0 " + lists, out, err), 2);
  EXPECT_NE(err.find("--min-texts"), std::string::npos) << err;
}

}  // namespace
}  // namespace corvane
