// Tests of corvane-kw concord: the concordance of texts written by the test (one of them inside a
// zip archive), printed as tab-separated lines and saved as a concordance file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/tests/program_run.h"
#include "foundation/batch_zip.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Runs corvane-kw concord on two plain texts and one text packed in a zip archive, then reads the
// printed table back by its headings. Each printed line is reduced to file, word number and search
// word, which are sorted so that the expected hits can be listed by hand. The archive is not made
// by the set-up: a test that names two.zip has to call Zip first.
class CorvaneKwConcord : public ::testing::Test {
 protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_concord_");
    Write("one.txt", "the cat sat on the mat with another cat\n");
    Write("three.txt", "nothing here at all\n");
    // The text for the archive lies in a subfolder, so a hit reported for two.txt can come only
    // from two.zip when the folder itself is not named.
    fs::create_directories(fDir / "packed");
    Write("packed/two.txt", "a dog and a cat\n");
  }
  void TearDown() override { fs::remove_all(fDir); }
  // The stream is a temporary that closes at the end of the statement, so the text is complete on
  // disk before the program is run.
  void Write(const std::string& name, const std::string& text) { std::ofstream(fDir / name, std::ios::binary) << text; }
  int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    std::string text, error;
    const int code = testing::RunCommandLine("cd '" + fDir.string() + "' && '" CORVANE_KW_PROGRAM "' " + args,
                                             (fDir / "stderr.txt").string(), text, error);
    if (out) *out = text;
    if (err) *err = error;
    return code;
  }
  // The archive two.zip holding two.txt.
  bool Zip() {
    return static_cast<bool>(ZipFilesAtomically((fDir / "two.zip").string(), {(fDir / "packed/two.txt").string()}, ""));
  }
  // Each printed line as (file, word number, search word), by the heading row's columns.
  static std::vector<std::tuple<std::string, std::string, std::string>> Rows(const std::string& out,
                                                                             std::string& head) {
    std::istringstream in(out);
    std::getline(in, head);
    std::vector<std::string> names;
    std::istringstream h(head);
    for (std::string c; std::getline(h, c, '\t');) names.push_back(c);
    // Columns are found by heading, so a new or moved column does not disturb the tests.
    const auto column = [&](const std::string& name) {
      return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const size_t file = column("File"), word = column("Word #"), set = column("Set");
    std::vector<std::tuple<std::string, std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::istringstream l(line);
      for (std::string c; std::getline(l, c, '\t');) cells.push_back(c);
      // Reading cells with getline loses an empty last cell, as "a\tb\t" gives two parts, so short
      // rows are padded to the number of headings before they are indexed.
      cells.resize(std::max(cells.size(), names.size()));
      rows.emplace_back(cells[file], cells[word], cells[set]);
    }
    // The cells are strings and sort as text, so a word number "10" would come before "9".
    // Expected rows must be listed in that order.
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  fs::path fDir;
};

TEST_F(CorvaneKwConcord, PrintsTheLinesOfTheTextsAndSavesTheConcordance) {
  ASSERT_TRUE(Zip());
  std::string out, err, head;
  ASSERT_EQ(Run("concord --search cat/dog one.txt two.zip three.txt -o cats.cnc", &out, &err), 0) << err;
  const auto rows = Rows(out, head);
  // Word numbers count from 1: in one.txt cat is word 2 and word 9, in two.txt dog is word 2 and
  // cat word 5. The packed text is reported under its member name, not the archive's. The text
  // three.txt has no hit and adds no row.
  EXPECT_EQ(rows,
            (std::vector<std::tuple<std::string, std::string, std::string>>{
                {"one.txt", "2", "cat"}, {"one.txt", "9", "cat"}, {"two.txt", "2", "dog"}, {"two.txt", "5", "cat"}}));
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // heading row begins with these two columns.
  EXPECT_EQ(head.rfind("N\tConcordance\t", 0), 0u) << head;
  // The line of the last word of one.txt shows the text up to its end.
  EXPECT_NE(out.find("with another cat"), std::string::npos);
  EXPECT_TRUE(err.empty()) << err;
  ASSERT_TRUE(fs::is_regular_file(fDir / "cats.cnc"));
  EXPECT_GT(fs::file_size(fDir / "cats.cnc"), 57u);

  // One line wanted per search word: the first line of each, and no more texts are searched.
  ASSERT_EQ(Run("concord --search cat/dog --limit 1 one.txt two.zip three.txt", &out, &err), 0) << err;
  // The limit holds for each search word on its own: cat is used up by word 2 of one.txt, so its
  // hits at word 9 and in two.txt are dropped, while dog still gets its first line.
  EXPECT_EQ(Rows(out, head), (std::vector<std::tuple<std::string, std::string, std::string>>{{"one.txt", "2", "cat"},
                                                                                             {"two.txt", "2", "dog"}}));
}

// Finding nothing is a success: the exit code is 0 and the heading row is still printed.
TEST_F(CorvaneKwConcord, TextsWithoutHitsGiveTheHeadingsOnly) {
  std::string out, err, head;
  ASSERT_EQ(Run("concord --search zebra one.txt three.txt", &out, &err), 0) << err;
  EXPECT_TRUE(Rows(out, head).empty());
  EXPECT_EQ(head.rfind("N\tConcordance\t", 0), 0u) << head;
}

TEST_F(CorvaneKwConcord, BadArgumentsAndMissingTextsAreRefused) {
  std::string out, err;
  // Exit code 2 stands for a faulty command line, here no search word, no text, a zero limit, a
  // width that is no number and an unknown option. Code 1 is for a well-formed command whose files
  // fail.
  EXPECT_EQ(Run("concord one.txt", &out, &err), 2);
  EXPECT_EQ(Run("concord --search cat", &out, &err), 2);
  EXPECT_EQ(Run("concord --search cat --limit 0 one.txt", &out, &err), 2);
  EXPECT_EQ(Run("concord --search cat --width x one.txt", &out, &err), 2);
  EXPECT_EQ(Run("concord --search cat --bogus one.txt", &out, &err), 2);
  EXPECT_EQ(Run("concord --search cat missing.txt", &out, &err), 1);
  EXPECT_NE(err.find("missing.txt"), std::string::npos);
  // The text is readable and has hits, so the failure comes from saving. The checks below show
  // that the lines are then not printed either and that the missing folder is not created.
  EXPECT_EQ(Run("concord --search cat one.txt -o no/such/folder/x.cnc", &out, &err), 1);
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(fs::exists(fDir / "no"));
}

}  // namespace
}  // namespace corvane
