// Tests of corvane-kw show: the program run on list files the test writes first, its output
// compared with text written out by hand.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

// Builds list files in the test's own process with the suite's document classes, then starts the
// program on them and compares its output with text written by hand. The fixture puts a settings
// store and a current tool in place before a document is made, and takes the settings down again
// afterwards. The helper here supplies the text record whose token count is the base of the
// percentages; it widens the name char by char, so names must be plain ASCII.
TOne_text_stats_rec Text(const std::string& name, int32_t tokens) {
  TOne_text_stats_rec r;
  r.filename = u"/texts/" + std::u16string(name.begin(), name.end());
  r.tokens = tokens;
  r.tokens_used.count = tokens;
  return r;
}

class CorvaneKwShow : public ::testing::Test {
protected:
  // The two processes get their settings separately: the program through the folder named in its
  // environment, this one through the memory store, which a child process cannot see.
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_show_");
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    fs::remove_all(fDir);
  }

  std::string Path(const std::string& name) const { return (fDir / name).string(); }

  // Runs "corvane-kw show ARGS"; answers the exit code, with standard output and error.
  int Run(const std::string& args, std::string& out, std::string& err) {
    return testing::RunCommandLine("'" CORVANE_KW_PROGRAM "' show " + args, Path("stderr.txt"), out, err);
  }

  // A word list of one text of six running words: "the" 3, "sat" 2, "cat" 1.
  std::string WriteWordList(const std::string& name) {
    // The three frequencies add up to 6, the token count of the text record, so the expected
    // shares are 1/6, 2/6 and 3/6.
    T_WholeWordlistHolder doc(kListWordList);
    doc.fWLWords->AddWord(u"cat", 1, 1, 0.25f);
    doc.fWLWords->AddWord(u"sat", 2, 1, 0.5f);
    doc.fWLWords->AddWord(u"the", 3, 1, 0.75f);
    doc.fStats->AddEntry(Text("a.txt", 6));
    // EXPECT rather than ASSERT, because a gtest ASSERT needs a function that returns void.
    EXPECT_TRUE(doc.SaveToFile(Path(name), 0, 0, 0));
    return Path(name);
  }

  fs::path fDir;
};

TEST_F(CorvaneKwShow, PrintsAWordListFilesRowsWithTheirFrequencies) {
  const std::string file = WriteWordList("three.lst");
  std::string out, err;
  ASSERT_EQ(Run("'" + file + "'", out, err), 0) << err;
  // Freq. as per cent of the 6 running words; texts as per cent of the one text.
  EXPECT_EQ(out,
            "N\tWord\tFreq.\t%\tTexts\t%\tDispersion\tLemmas\tSet\n"
            "1\tcat\t1\t16.67\t1\t100.00\t0.25\t\t\n"
            "2\tsat\t2\t33.33\t1\t100.00\t0.50\t\t\n"
            "3\tthe\t3\t50.00\t1\t100.00\t0.75\t\t\n");
  EXPECT_EQ(err, "");
}

TEST_F(CorvaneKwShow, PrintsADetailedConsistencyFile) {
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  dc.SetNTexts(2);
  dc.fTextNames = {u"first", u"second"};
  // The last argument matches the number of texts with a count above zero: one for cat, two for
  // the.
  dc.AddWord(u"cat", {2, 0}, 1);
  dc.AddWord(u"the", {4, 5}, 2);
  // Rows count from 0 here and from 1 in the output, so X shows up in the line numbered 2.
  dc.SetACategoryString(1, u"X");
  auto* relation = dc.Relations().At(0);
  // Nothing above adds this relation by hand; two texts make one pair. The test stops here rather
  // than go through a null pointer.
  ASSERT_NE(relation, nullptr);
  relation->dcr_data = {0.5f, 1, 2, 1, u"first", u"second"};
  dc.FinalUpdate(2);
  ASSERT_TRUE(doc.SaveToFile(Path("two.dcl"), 0, 0, 0));
  std::string out, err;
  ASSERT_EQ(Run("'" + Path("two.dcl") + "'", out, err), 0) << err;
  // The text columns take the texts' names from the relations, title-cased.
  EXPECT_EQ(out,
            "N\tWord\tTotal\tTexts\tLemmas\tSet\tFirst\tSecond\n"
            "1\tcat\t2\t1\t\t\t2\t0\n"
            "2\tthe\t9\t2\t\tX\t4\t5\n");
}

TEST_F(CorvaneKwShow, FilesItCannotShowGiveAMessageNamingTheFile) {
  const std::string good = WriteWordList("good.lst");
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The temporary stream closes at the end of its statement, so the bytes are written out before
  // the program opens the file.
  auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  };
  TCVStatsList stats(nullptr, CurrentSignature(kToolKeyWords));
  stats.AddEntry(Text("a.txt", 6));
  ASSERT_TRUE(stats.SaveToFile(Path("texts.stats")));
  // The cut file keeps its header and loses its last 10 bytes; 20 bytes are fewer than the
  // header's 57; 200 letters are long enough but hold no header; the last file is saved whole but
  // is of another kind.
  struct TCase {
    std::string file;
    std::string message;
  } cases[] = {
      {write("cut.lst", bytes.substr(0, bytes.size() - 10)), "damaged or truncated word-list file"},
      {write("short.lst", bytes.substr(0, 20)), "not a results file of the suite (shorter than its 57-byte header)"},
      {write("notes.txt", std::string(200, 'x')), "not a results file of the suite"},
      {Path("texts.stats"), "not a file this program can show yet"},
  };
  for (const TCase& c : cases) {
    std::string out, err;
    EXPECT_EQ(Run("'" + c.file + "'", out, err), 1) << c.file;
    EXPECT_EQ(out, "") << c.file;
    EXPECT_EQ(err, "corvane-kw: " + c.file + ": " + c.message + "\n");
  }
  std::string out, err;
  EXPECT_EQ(Run("'" + Path("missing.lst") + "'", out, err), 1);
  EXPECT_NE(err.find(Path("missing.lst")), std::string::npos) << err;
  EXPECT_EQ(Run("", out, err), 2);
  EXPECT_NE(err.find("usage: corvane-kw show FILE"), std::string::npos) << err;
}

}  // namespace
}  // namespace corvane
