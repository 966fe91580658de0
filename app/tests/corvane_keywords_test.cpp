// Tests of corvane-keywords run headless: a key-words document made here, named on the command
// line, is open once the start-up has run; a damaged one is refused with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/program_run.h"
#include "keywords/tests/kwdoc_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class CorvaneKeywordsProgram : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    SetTestKeywordsSettings();
    fs::create_directories(fDir / "cfg");
    fs::create_directories(fDir / "run");
    ::chmod((fDir / "run").c_str(), 0700);
  }

  // A .kws document of key words of a study list against a reference list.
  std::string MakeDocument(const std::string& name) {
    const std::string ref = (fDir / "ref.lst").string(), study = (fDir / "study.lst").string();
    MakeWordList(ref, {{u"ship", 100}, {u"sea", 40}, {u"the", 60000}}, 1000000);
    MakeWordList(study, {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
    auto doc = NewDocument();
    EXPECT_TRUE(doc->ComputeKWs({study}, ref, "", 0, 0, kListKeyWords, false).OK);
    const std::string path = (fDir / name).string();
    EXPECT_TRUE(doc->SaveToFile(path, 0, 0, 0));
    return path;
  }

  int Run(const std::string& file, std::string& out, std::string& err) {
    const std::string env = "QT_QPA_PLATFORM=offscreen CORVANE_CONFIG_DIR='" + (fDir / "cfg").string() +
                            "' XDG_RUNTIME_DIR='" + (fDir / "run").string() + "' ";
    return testing::RunCommandLine(env + "'" CORVANE_KEYWORDS_PROGRAM "' --quit-after-start '" + file + "'",
                                   (fDir / "stderr.txt").string(), out, err);
  }
};

TEST_F(CorvaneKeywordsProgram, OpensTheDocumentNamedOnTheCommandLine) {
  const std::string path = MakeDocument("news.kws");
  std::string out, err;
  ASSERT_EQ(Run(path, out, err), 0) << err;
  // ship is the stronger key word (50 in 10,000 against 100 in a million), then sea.
  EXPECT_EQ(out, "document\t" + path + "\nship\nsea\n") << err;
}

TEST_F(CorvaneKeywordsProgram, DamagedDocumentIsRefusedWithAMessage) {
  const std::string good = MakeDocument("good.kws");
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string damaged = (fDir / "damaged.kws").string();
  std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::string out, err;
  ASSERT_EQ(Run(damaged, out, err), 0) << err;
  EXPECT_EQ(out, "no document\n");
  EXPECT_NE(err.find("damaged.kws"), std::string::npos) << err;
}

}  // namespace
}  // namespace corvane
