// Tests of corvane-kw index: the program run on small texts written by the test, its index read
// back.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/statslist.h"
#include "platform/runtime/identity.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "wordlist/index_handler.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Runs corvane-kw index on small texts, then opens the resulting files in this process with
// TIndexHandler to check counts and positions. The program writes the index and the test only
// reads it, so settings and tool identity are set up here for the reader. Adding to an index
// depends on the files left by the earlier run in the same folder.
class CorvaneKwIndex : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_index_");
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolWordList);
    SetCurrentTool(kToolWordList);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    fs::remove_all(fDir);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(fDir / name, std::ios::binary) << text; }
  int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    std::string text, error;
    const int code = testing::RunCommandLine("cd '" + fDir.string() + "' && '" CORVANE_KW_PROGRAM "' index " + args,
                                             (fDir / "stderr.txt").string(), text, error);
    if (out) *out = text;
    if (err) *err = error;
    return code;
  }

  fs::path fDir;
};

TEST_F(CorvaneKwIndex, IndexesTextsAndAddsMoreToAnExistingIndex) {
  Write("one.txt", "The cat sat, the cat ran\n");
  Write("two.txt", "a cat and a dog\n");
  std::string out, err;
  ASSERT_EQ(Run("one.txt two.txt -o idx --tsv", &out, &err), 0) << err;
  // The texts hold 6 and 5 words. CAT occurs twice in the first and once in the second, so it has
  // frequency 3 in 2 texts; A occurs twice but in one text.
  EXPECT_EQ(out, "Word\tFreq\tTexts\nA\t2\t1\nAND\t1\t1\nCAT\t3\t2\nDOG\t1\t1\nRAN\t1\t1\nSAT\t1\t1\nTHE\t2\t1\n");
  for (const char* ext : {".types", ".tokens", ".stats", ".markup"}) EXPECT_TRUE(fs::exists(fDir / ("idx" + std::string(ext))));
  {
    // The block ends the life of this reader before the program is run again to add to the same
    // files.
    TCVStatsList stats(nullptr, CurrentSignature(kToolWordList));
    TIndexHandler h(&stats, kIndexReadOnly, (fDir / "idx").string(), GetTextSettings());
    ASSERT_TRUE(h.LoadedTheFiles()) << h.LastError();
    EXPECT_EQ(h.TokenCount(), 11);
    EXPECT_EQ(stats.Count(), 2);
    // Each jump is a text number and a character offset, both counted from 0. The second "the cat"
    // starts at 13, after the 13 characters of "The cat sat, ". The phrase is sought in capitals,
    // yet finds both "The" and "the".
    EXPECT_EQ(h.AllContextsOf(u"THE CAT"), (TIndexJumpList{{0, 0}, {0, 13}}));
  }
  // The same name again: the text is added.
  Write("three.txt", "the end");
  // The extension given is dropped, so idx.anything names the same index as idx.
  ASSERT_EQ(Run("three.txt -o idx.anything", &out, &err), 0) << err;
  EXPECT_NE(err.find("added to"), std::string::npos) << err;
  TCVStatsList stats(nullptr, CurrentSignature(kToolWordList));
  TIndexHandler h(&stats, kIndexReadOnly, (fDir / "idx").string(), GetTextSettings());
  ASSERT_TRUE(h.LoadedTheFiles()) << h.LastError();
  // The new text brings two words, 11 + 2 = 13, and becomes text number 2. The jumps of the
  // earlier texts keep their numbers and offsets.
  EXPECT_EQ(h.TokenCount(), 13);
  EXPECT_EQ(stats.Count(), 3);
  EXPECT_EQ(h.AllContextsOf(u"THE"), (TIndexJumpList{{0, 0}, {0, 13}, {2, 0}}));
}

TEST_F(CorvaneKwIndex, BadArgumentsWriteNothing) {
  Write("one.txt", "some words");
  // The first three calls lack an output, lack texts or give a zero length, and are refused with
  // 2.
  EXPECT_EQ(Run("one.txt"), 2);
  EXPECT_EQ(Run("-o idx"), 2);
  EXPECT_EQ(Run("one.txt -o idx --max-length 0"), 2);
  // One missing text fails the whole run with 1, even though one.txt could be read, and no index
  // is begun.
  EXPECT_EQ(Run("one.txt missing.txt -o idx"), 1);
  EXPECT_FALSE(fs::exists(fDir / "idx.types"));
  EXPECT_FALSE(fs::exists(fDir / "idx.tokens"));
}

}  // namespace
}  // namespace corvane
