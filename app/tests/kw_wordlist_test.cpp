// Tests of corvane-kw wordlist: the program run on small texts, folders and a zip archive written
// by the test, its word-list file read back.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/identity.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Runs the program on texts written into a fresh folder and checks the word list it saves, by
// loading that file with the suite's own document class into a map from word to frequency.
// Commands run inside the folder, so the tests can use relative names. Settings are put in place
// before a list is loaded and unbound before the folder is removed.
class CorvaneKwWordlist : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_wordlist_");
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolWordList);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    fs::remove_all(fDir);
  }
  void Write(const std::string& name, const std::string& text) {
    // Makes the folders on the way, so a name such as texts/sub/two.txt works; a folder already
    // there is no error.
    fs::create_directories((fDir / name).parent_path());
    std::ofstream(fDir / name, std::ios::binary) << text;
  }
  // Runs the program in the test's folder; answers its exit code and standard output.
  int Run(const std::string& args, std::string* out = nullptr) {
    std::string text, err;
    const int code = testing::RunCommandLine("cd '" + fDir.string() + "' && '" CORVANE_KW_PROGRAM "' wordlist " + args,
                                             (fDir / "stderr.txt").string(), text, err);
    if (out) *out = text;
    return code;
  }
  // A file that cannot be read gives an empty map, which fails against the non-empty maps expected
  // by the tests.
  std::map<std::u16string, int32_t> ListRead(const std::string& file) {
    T_WholeWordlistHolder doc(kListWordList);
    std::map<std::u16string, int32_t> m;
    if (!doc.ReadWholeFromFile((fDir / file).string(), kToolWordList).read_ok) return m;
    const TCVWordList* list = doc.GetWordList(kListWordList);
    for (int32_t i = 0; i < list->Count(); ++i) m[list->At(i)->data.fWord] = list->At(i)->data.fFreq;
    return m;
  }

  fs::path fDir;
};

TEST_F(CorvaneKwWordlist, MakesTheListOfTextsAndPrintsItAsTabSeparatedText) {
  Write("a.txt", "The cat sat on the mat. The cat ran!\n");
  std::string out;
  ASSERT_EQ(Run("a.txt -o a.lst --tsv", &out), 0);
  // The, the and The count as one word, THE 3: without --case-sensitive the list is in capitals.
  const std::map<std::u16string, int32_t> want = {{u"THE", 3}, {u"CAT", 2}, {u"SAT", 1},
                                                  {u"ON", 1},  {u"MAT", 1}, {u"RAN", 1}};
  EXPECT_EQ(ListRead("a.lst"), want);
  EXPECT_EQ(out.substr(0, out.find('\n')), "Word\tFreq\tTexts\tDispersion");
  EXPECT_NE(out.find("\nTHE\t3\t1\t"), std::string::npos);
  EXPECT_LT(out.find("\nTHE\t3"), out.find("\nCAT\t2"));  // most frequent first
}

TEST_F(CorvaneKwWordlist, OptionsForCaseLengthAndNumbers) {
  Write("a.txt", "Cat cat CAT a 12 abcdefghijkl");
  // The minimum drops the single letter a. The 12-letter word is not dropped at a maximum of 6 but
  // cut to 5 letters and a plus sign, 6 characters in all.
  ASSERT_EQ(Run("a.txt -o a.lst --case-sensitive --min-length 2 --max-length 6 --numbers"), 0);
  EXPECT_EQ(ListRead("a.lst"), (std::map<std::u16string, int32_t>{
                                   {u"Cat", 1}, {u"cat", 1}, {u"CAT", 1}, {u"12", 1}, {u"abcde+", 1}}));
}

TEST_F(CorvaneKwWordlist, ReadsFoldersAndZipArchives) {
  Write("texts/one.txt", "alpha beta");
  Write("texts/sub/two.txt", "alpha gamma");
  Write("z/three.txt", "alpha delta");
  // Needs python3 on the path. The folder z is not handed to the program, so DELTA has to come
  // from the archive; alpha is in all three texts, hence 3.
  ASSERT_EQ(std::system(("cd '" + fDir.string() + "/z' && python3 -m zipfile -c ../texts.zip three.txt").c_str()), 0);
  ASSERT_EQ(Run("texts texts.zip -o all.lst"), 0);
  EXPECT_EQ(ListRead("all.lst"),
            (std::map<std::u16string, int32_t>{{u"ALPHA", 3}, {u"BETA", 1}, {u"GAMMA", 1}, {u"DELTA", 1}}));
}

TEST_F(CorvaneKwWordlist, StopListWordsAreLeftOut) {
  Write("a.txt", "the cat and the dog");
  Write("stop.txt", "the\nand\n");
  // The stop words are in lower case and the list in capitals, so the match here does not depend
  // on case.
  ASSERT_EQ(Run("a.txt -o a.lst --stoplist stop.txt"), 0);
  EXPECT_EQ(ListRead("a.lst"), (std::map<std::u16string, int32_t>{{u"CAT", 1}, {u"DOG", 1}}));
}

TEST_F(CorvaneKwWordlist, BadInputFailsAndLeavesTheTextsAsTheyWere) {
  Write("a.txt", "alpha beta");
  // A missing text is a failure of the run, code 1; the three cases below are errors in the
  // command line, code 2.
  EXPECT_EQ(Run("missing.txt -o a.lst"), 1);
  EXPECT_EQ(Run("a.txt"), 2);                    // no output file
  EXPECT_EQ(Run("a.txt -o a.lst --min-length x"), 2);
  EXPECT_EQ(Run("a.txt -o a.txt"), 2);           // the list would go over the text
  std::ifstream in(fDir / "a.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alpha beta");
  // None of the refused runs may leave a list behind, not even an empty one.
  EXPECT_FALSE(fs::exists(fDir / "a.lst"));
}

}  // namespace
}  // namespace corvane
