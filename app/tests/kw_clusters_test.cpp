// Tests of corvane-kw clusters: an index made by corvane-kw index from texts written by the test,
// its clusters and phrase frames printed.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Runs the corvane-kw program through a shell on small texts written into a folder of the test's
// own, first to build an index and then to list its clusters. The cluster listing reads the index
// files that the earlier index run left in that folder, so that run must succeed first. Expected
// rows are written out by hand, and the frame rows are compared as a set.
class CorvaneKwClusters : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_clusters_");
  }
  void TearDown() override { fs::remove_all(fDir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(fDir / name, std::ios::binary) << text; }
  int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    // The command changes into the test folder first, so texts and the index can be given by bare
    // names. Both texts go to locals, since either pointer may be null.
    std::string text, error;
    const int code = testing::RunCommandLine("cd '" + fDir.string() + "' && '" CORVANE_KW_PROGRAM "' " + args,
                                             (fDir / "stderr.txt").string(), text, error);
    if (out) *out = text;
    if (err) *err = error;
    return code;
  }
  // The header line, and the other lines as a set.
  static std::pair<std::string, std::set<std::string>> Lines(const std::string& out) {
    // The set makes the comparison independent of row order, but it also folds identical rows into
    // one.
    std::istringstream in(out);
    std::string header, line;
    std::getline(in, header);
    std::set<std::string> rows;
    while (std::getline(in, line)) rows.insert(line);
    return {header, rows};
  }

  fs::path fDir;
};

TEST_F(CorvaneKwClusters, PrintsTheClustersAndPhraseFramesOfAnIndex) {
  Write("one.txt", "the cat sat\n");
  Write("two.txt", "the dog sat\n");
  Write("three.txt", "the cat ran\n");
  std::string out, err;
  ASSERT_EQ(Run("index one.txt two.txt three.txt -o idx", &out, &err), 0) << err;
  ASSERT_EQ(Run("clusters idx --min-length 2 --max-length 3 --min-freq 2", &out, &err), 0) << err;
  // THE CAT stands in one.txt and three.txt. CAT SAT, DOG SAT and the three-word runs occur once
  // each, so --min-freq 2 drops them.
  EXPECT_EQ(out, "Cluster\tFreq\tTexts\nTHE CAT\t2\t2\n");
  ASSERT_EQ(Run("clusters idx --min-length 3 --max-length 3 --min-freq 1 --frames", &out, &err), 0) << err;
  const auto [header, rows] = Lines(out);
  EXPECT_EQ(header, "Cluster\tFreq\tTexts\tVariants");
  // Plain clusters end in a tab because their Variants cell is empty. A frame's frequency sums its
  // variants, 1 + 1 = 2 for THE * SAT, and its Texts cell is 0.
  EXPECT_EQ(rows, (std::set<std::string>{"THE CAT SAT\t1\t1\t", "THE DOG SAT\t1\t1\t", "THE CAT RAN\t1\t1\t",
                                         "THE * SAT\t2\t0\tTHE CAT SAT; THE DOG SAT",
                                         "THE CAT *\t2\t0\tTHE CAT SAT; THE CAT RAN"}));
}

TEST_F(CorvaneKwClusters, BadArgumentsAndMissingIndexesAreRefused) {
  std::string out, err;
  // No index is made in this test, so a 2 for a bad option shows that the arguments are refused
  // before the missing index matters. A well-formed call on a missing index gives 1.
  EXPECT_EQ(Run("clusters", &out, &err), 2);
  EXPECT_EQ(Run("clusters idx --min-length 1", &out, &err), 2);
  EXPECT_EQ(Run("clusters idx --min-freq 0", &out, &err), 2);
  EXPECT_EQ(Run("clusters idx --min-length 4 --max-length 3", &out, &err), 2);
  EXPECT_EQ(Run("clusters idx --bogus", &out, &err), 2);
  EXPECT_EQ(Run("clusters missing", &out, &err), 1);
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace corvane
