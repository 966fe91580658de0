// Tests of corvane-kw relationships: the program run on an index of small texts made by
// corvane-kw index, its rows against pair counts worked out by hand.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Drives the built program as a separate process: a fixture writes small texts into a fresh
// folder, runs shell commands there, and the tests read back exit code, standard output and
// standard error. The index has to exist before relationships can be printed from it, so the first
// test asserts that step. Output is cut into lines and then into tab fields; an empty field inside
// a line is kept, but one after the last delimiter is dropped.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) out.push_back(part);
  return out;
}

class CorvaneKwRelationships : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_relationships_");
  }
  void TearDown() override { fs::remove_all(fDir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(fDir / name, std::ios::binary) << text; }
  // The full path of stderr.txt matters, because the test process reads that file from its own
  // working folder, not from the one the shell moved to.
  int Run(const std::string& command, const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    std::string text, error;
    const int code = testing::RunCommandLine(
        "cd '" + fDir.string() + "' && '" CORVANE_KW_PROGRAM "' " + command + " " + args,
        (fDir / "stderr.txt").string(), text, error);
    if (out) *out = text;
    if (err) *err = error;
    return code;
  }

  fs::path fDir;
};

TEST_F(CorvaneKwRelationships, PrintsThePairsOfAnIndexWithTheirCountsAndStatistics) {
  Write("one.txt", "a b c a b");
  Write("two.txt", "b a d");
  std::string out, err;
  ASSERT_EQ(Run("index", "one.txt two.txt -o idx", &out, &err), 0) << err;
  // Pairs with d fall to the joint minimum of 2, since a and d meet once and so do b and d. The
  // minimums of -100 leave room for negative statistics.
  ASSERT_EQ(Run("relationships", "idx --span 3 --stop-at 0 --min-joint 2 --min mi=-100 --min z=-100 --min ll=-100 "
                                 "--min t=-100 --min logratio=-100 --min dp1=-100 --min dp2=-100",
                &out, &err),
            0)
      << err;
  const std::vector<std::string> lines = Split(out, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "N\tWord 1\tFreq.\tWord 2\tFreq.\tTexts\tGap\tJoint\tMI\tZ\tMI3\tLog L\tT\tDice\tLog R\tCond. P 1\t"
            "Cond. P 2\tDelta P 1\tDelta P 2\tSet");
  // Pair -> (frequencies, texts, gap, joint), counted by hand for a span of 3 on both sides.
  std::map<std::string, std::string> rows;
  std::map<std::string, double> mi;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], '\t');
    ASSERT_GE(f.size(), 9u) << lines[i];
    rows[f[1] + "-" + f[3]] = f[2] + " " + f[4] + " " + f[5] + " " + f[6] + " " + f[7];
    mi[f[1] + "-" + f[3]] = std::stod(f[8]);
  }
  // In the first text a at 1 sees b at 2, and a at 4 sees b at 2 and 5; the second text adds one
  // more, so A-B is 4.
  EXPECT_EQ(rows, (std::map<std::string, std::string>{{"A-B", "3 3 2 1 4"}, {"A-C", "3 1 1 1 2"},
                                                      {"B-A", "3 3 2 1 4"}, {"B-C", "3 1 1 1 2"},
                                                      {"C-A", "1 3 1 1 2"}, {"C-B", "1 3 1 1 2"}}));
  // Joint count times the 8 running words, over the product of the two frequencies: log2(32/9) is
  // about 1.83. The tolerance allows for a value printed with two decimals.
  EXPECT_NEAR(mi.at("A-B"), std::log2(4.0 * 8 / 9), 0.005);
  EXPECT_NEAR(mi.at("C-A"), std::log2(2.0 * 8 / 3), 0.005);
  EXPECT_NE(err.find("6 pairs"), std::string::npos) << err;
}

TEST_F(CorvaneKwRelationships, BadOptionsAndMissingIndexesAreRefused) {
  std::string out, err;
  EXPECT_EQ(Run("relationships", "", &out, &err), 2);
  EXPECT_NE(err.find("no index"), std::string::npos) << err;
  // The index named here does not exist either, yet the bad span wins with code 2: options are
  // checked before the index is opened.
  EXPECT_EQ(Run("relationships", "none --span 1", &out, &err), 2);
  EXPECT_NE(err.find("--span"), std::string::npos) << err;
  EXPECT_EQ(Run("relationships", "none --min xx=3", &out, &err), 2);
  EXPECT_EQ(Run("relationships", "none", &out, &err), 1);
  EXPECT_NE(err.find("none.types"), std::string::npos) << err;
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace corvane
