// Tests of the user's word filter library, with the two small libraries built beside the tests.
#include "wordlist/userwordfilter.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/runtime/messages.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListTest;
using V = TUserWordFilter::TVerdict;

TEST(TUserWordFilter, ChangesKeepsAndRejectsWords) {
  TUserWordFilter f;
  ASSERT_TRUE(f.Load(CORVANE_TEST_FILTER)) << "the test filter library";
  struct Case {
    std::u16string word;
    V verdict;
    std::u16string changed;
  };
  // The library answers -1 for THE, the new lengths 3 and 5 for CATS and DOG, 0 for MAT and one
  // more than the room it was given for BIG. A length beyond that room must count as a rejection,
  // just like a negative one.
  const Case cases[] = {{u"THE", V::kRejected, u""}, {u"CATS", V::kChanged, u"CAT"}, {u"DOG", V::kChanged, u"HOUND"},
                        {u"MAT", V::kKept, u""},     {u"BIG", V::kRejected, u""}};
  for (const Case& c : cases) {
    std::u16string out;
    EXPECT_EQ(f.ChangeWord(c.word, 0, out), c.verdict);
    if (c.verdict == V::kChanged) {
      EXPECT_EQ(out, c.changed);
    }
  }
}

TEST(TUserWordFilter, LibrariesThatCannotServeAreRefusedWithAReason) {
  // The bare name of the working library, so the refusal can only be about the form of the path
  // and not about the library itself.
  const std::string relative = fs::path(CORVANE_TEST_FILTER).filename().string();
  struct Case {
    std::string path;
    std::string says;
  };
  const Case cases[] = {{"", "No word filter"},
                        {relative, "absolute path"},
                        {"/nonexistent/folder/libnofilter.so", "no such file"},
                        {CORVANE_TEST_FILTER_NOEXPORT, "WordlistChangeWord"}};
  for (const Case& c : cases) {
    TUserWordFilter f;
    const TStatus s = f.Load(c.path);
    EXPECT_FALSE(s) << c.path;
    EXPECT_NE(s.Message().find(c.says), std::string::npos) << s.Message();
    EXPECT_FALSE(f.Loaded());
  }
  // A file that is no library.
  const fs::path junk = fs::temp_directory_path() / ("notalibrary_" + std::to_string(::getpid()) + ".so");
  // The unnamed stream closes at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(junk) << "not a library";
  TUserWordFilter f;
  EXPECT_FALSE(f.Load(junk.string()));
  fs::remove(junk);
}

class TUserFilterRunTest : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    fDir = fs::temp_directory_path() / ("wlfilter_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
    std::ofstream(fDir / "t.txt", std::ios::binary) << "The cats and the cat saw a dog.\n";
    fFile.folder = fDir.string();
    fFile.short_name = "t.txt";
    // The size is read from the disk, so a test that rewrites the text must set it again.
    fFile.size = static_cast<int64_t>(fs::file_size(fDir / "t.txt"));
  }
  void TearDown() override {
    fs::remove_all(fDir);
    WordListTest::TearDown();
  }
  std::map<std::u16string, int32_t> Run() {
    TWordlistMaker m(*fList, fDoc.fStats, nullptr, GetTextSettings(), DefaultWordlistSettings());
    int32_t converted = 0;
    EXPECT_TRUE(m.MakeWordlist({fFile}, 0, converted)) << m.LastError;
    std::map<std::u16string, int32_t> rows;
    // Frequencies are added, not assigned, so two rows of one word end up in one map entry. The
    // map is then smaller than the list and the check below fails.
    for (int32_t i = 0; i < fList->Count(); ++i) rows[fList->At(i)->data.fWord] += fList->At(i)->data.fFreq;
    EXPECT_EQ(static_cast<int32_t>(rows.size()), fList->Count()) << "one row per word";
    fRunning = m.WordlistCounts[0];
    return rows;
  }

  fs::path fDir;
  TChosenFileDetailsFullRec fFile;
  std::unique_ptr<TCVWordList> fList = NewList();
  int32_t fRunning = 0;
};

TEST_F(TUserFilterRunTest, FilterChangesRejectsAndJoinsWordsOfTheList) {
  SetUseUserFilter(kToolWordList, true);
  SetUserDLLFileName(kToolWordList, CORVANE_TEST_FILTER);
  // CATS becomes CAT and joins its row; THE goes; DOG becomes HOUND.
  const std::map<std::u16string, int32_t> want = {{u"CAT", 2}, {u"AND", 1}, {u"SAW", 1}, {u"A", 1}, {u"HOUND", 1}};
  EXPECT_EQ(Run(), want);
  // THE, CATS, AND, THE, CAT, SAW, A and DOG are eight, while the rows add up to 6, as the two
  // rejected THE still count here. Run sets fRunning, so this check must follow it.
  EXPECT_EQ(fRunning, 8) << "the running words are the text's";
}

// A list long enough for its rows to be made side by side still shows every row to the filter.
TEST_F(TUserFilterRunTest, FilterSeesEveryRowOfALongList) {
  std::string text = "The cats and the cat saw a dog.\n";
  std::set<std::u16string> made;
  for (int32_t i = 0; i < 20000; ++i) {
    std::string w = "q";
    // Writes i as four base-26 digits, lowest first: 27 gives b, b, a, a and so the word qbbaa.
    // Four digits hold 456,976 values, so the 20,000 words all differ, and the leading q keeps
    // them apart from the words of the sentence.
    for (int32_t v = i, k = 0; k < 4; ++k, v /= 26) w.push_back(static_cast<char>('a' + v % 26));
    text += w + " ";
    std::u16string upper;
    for (const char c : w) upper.push_back(static_cast<char16_t>(c - 'a' + 'A'));
    made.insert(upper);
  }
  std::ofstream(fDir / "t.txt", std::ios::binary | std::ios::trunc) << text;
  fFile.size = static_cast<int64_t>(fs::file_size(fDir / "t.txt"));
  SetUseUserFilter(kToolWordList, true);
  SetUserDLLFileName(kToolWordList, CORVANE_TEST_FILTER);
  const std::map<std::u16string, int32_t> rows = Run();
  EXPECT_EQ(rows.count(u"THE"), 0u);
  EXPECT_EQ(rows.count(u"DOG"), 0u);
  EXPECT_EQ(rows.count(u"HOUND"), 1u);
  EXPECT_EQ(rows.at(u"CAT"), 2);
  // The five rows beyond the made words are CAT, AND, SAW, A and HOUND.
  EXPECT_EQ(rows.size(), made.size() + 5);
}

TEST_F(TUserFilterRunTest, UnusableFilterGivesAMessageAndTheRunGoesOnWithoutIt) {
  const std::map<std::u16string, int32_t> unfiltered = {{u"THE", 2}, {u"CATS", 1}, {u"AND", 1}, {u"CAT", 1},
                                                        {u"SAW", 1}, {u"A", 1},    {u"DOG", 1}};
  for (const std::string& path : {std::string("/nonexistent/libfilter.so"), std::string(CORVANE_TEST_FILTER_NOEXPORT),
                                 fs::path(CORVANE_TEST_FILTER).filename().string()}) {
    TRecordingMessageSink sink;
    TScopedMessageSink scoped(&sink);
    SetUseUserFilter(kToolWordList, true);
    SetUserDLLFileName(kToolWordList, path);
    // Each path starts from an empty list and empty statistics, so the expected counts are those
    // of one run and not a sum over the paths tried.
    fList = NewList();
    fDoc.fStats.Clear();
    EXPECT_EQ(Run(), unfiltered) << path;
    // One message for the whole run, though the text has eight words. The sink is made anew for
    // each path, so its count starts from zero.
    ASSERT_EQ(sink.Count(), 1u) << path;
    EXPECT_NE(sink.LastText().find(path), std::string::npos) << sink.LastText();
  }
}

TEST_F(TUserFilterRunTest, FilterIsNotUsedWhenTheSettingsDoNotAskForIt) {
  SetUseUserFilter(kToolWordList, false);
  // The path names a library that works, so THE can stay only because the setting is off.
  SetUserDLLFileName(kToolWordList, CORVANE_TEST_FILTER);
  TRecordingMessageSink sink;
  TScopedMessageSink scoped(&sink);
  EXPECT_EQ(Run().count(u"THE"), 1u);
  EXPECT_EQ(sink.Count(), 0u);
}

}  // namespace
}  // namespace corvane
