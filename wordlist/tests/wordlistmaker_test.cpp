// Tests of word-list making runs over texts written by the tests.
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListFolderTest;

// The fixture keeps one list, fList, and Maker builds a maker on the list that is there at that
// moment. A test that puts a new list into fList must therefore call Maker again before its next
// run.
class TWordlistMakerTest : public WordListFolderTest {
protected:
  // Reads the list by word, so the expected rows can be written in any order. The key is the word
  // alone: if two rows held the same word, the later one would overwrite the earlier.
  std::map<std::u16string, int32_t> Rows() {
    std::map<std::u16string, int32_t> m;
    for (int32_t i = 0; i < fList->Count(); ++i) m[fList->At(i)->data.fWord] = fList->At(i)->data.fFreq;
    return m;
  }
  std::unique_ptr<TWordlistMaker> Maker() {
    return std::make_unique<TWordlistMaker>(*fList, fDoc.fStats, nullptr, GetTextSettings(), DefaultWordlistSettings());
  }

  std::unique_ptr<TCVWordList> fList = NewList();
};

TEST_F(TWordlistMakerTest, MakesTheListOfTwoTextsAndLeavesThemAsTheyWere) {
  const std::string one = "The cat sat on the mat. The cat ran!\n";
  const std::string two = "A cat and a dog.\n";
  const auto f1 = Write("one.txt", one);
  const auto f2 = Write("two.txt", two);
  // Taken before the run, so that the check at the end can show the run did not touch the file.
  const auto before = fs::last_write_time(fDir / "one.txt");
  auto m = Maker();
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({f1, f2}, 0, converted)) << m->LastError;
  // The first text has 9 tokens of 6 types, the second 5 tokens of 4 types. CAT is in both, 2 + 1
  // = 3 times, so the second text adds three new types and the list has 6 + 3 = 9 rows.
  const std::map<std::u16string, int32_t> want = {{u"THE", 3}, {u"CAT", 3}, {u"SAT", 1}, {u"ON", 1}, {u"MAT", 1},
                                                  {u"RAN", 1}, {u"A", 2},   {u"AND", 1}, {u"DOG", 1}};
  EXPECT_EQ(Rows(), want);
  EXPECT_EQ(fList->At(RowOf(*fList, u"CAT"))->data.fNTexts, 2);
  // Running words over both texts, 9 + 5; the next count is the types.
  EXPECT_EQ(m->WordlistCounts[0], 14);
  EXPECT_EQ(m->WordlistCounts[1], 9);
  ASSERT_EQ(fDoc.fStats.Count(), 2);
  EXPECT_EQ(fDoc.fStats.Entry(0)->fdata.tokens, 9);
  EXPECT_EQ(fDoc.fStats.Entry(0)->fdata.types, 6);
  EXPECT_EQ(fDoc.fStats.Entry(1)->fdata.tokens, 5);
  EXPECT_EQ(fDoc.fStats.Overall_stats.tokens, 14);
  EXPECT_EQ(fDoc.fStats.Overall_stats.types, 9);
  EXPECT_EQ(m->Notes.front(), U16(FormatResource(R::CVBasedOnNmanyFiles, 2)));
  // The texts are only read.
  std::ifstream in(fDir / "one.txt", std::ios::binary);
  // Read in binary, so that a line end changed by the run would show.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), one);
  EXPECT_EQ(fs::last_write_time(fDir / "one.txt"), before);
}

TEST_F(TWordlistMakerTest, UTF16AndUTF8TextsGiveTheSameList) {
  // The byte order mark FF FE announces the low byte first, so é (U+00E9) is written as E9 00.
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"Caf\u00E9 au lait, caf\u00E9!")) {
    utf16.push_back(static_cast<char>(c & 0xFF));
    utf16.push_back(static_cast<char>(c >> 8));
  }
  const auto a = Write("a.txt", utf16);
  auto m = Maker();
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a}, 0, converted)) << m->LastError;
  const auto fromUtf16 = Rows();
  // The list and the statistics are both emptied before the second maker is built, otherwise the
  // second run would add to the first. The first run's rows are already copied out in fromUtf16.
  fList = NewList();
  fDoc.fStats.Clear();
  const auto b = Write("b.txt", "Caf\xC3\xA9 au lait, caf\xC3\xA9!");
  auto m2 = Maker();
  ASSERT_TRUE(m2->MakeWordlist({b}, 0, converted)) << m2->LastError;
  EXPECT_EQ(Rows(), fromUtf16);
  EXPECT_EQ(Rows().at(u"CAF\u00C9"), 2);
}

TEST_F(TWordlistMakerTest, NoTextsAnswerFalseWithTheProblemMessage) {
  auto m = Maker();
  int32_t converted = 0;
  EXPECT_FALSE(m->MakeWordlist({}, 0, converted));
  EXPECT_NE(m->LastError.find("Problem making"), std::string::npos);
}

TEST_F(TWordlistMakerTest, UnreadableTextGoesToTheBadFilesAndTheRunGoesOn) {
  const auto good = Write("good.txt", "alpha beta alpha");
  // Named but never written, so opening it has to fail.
  const auto missing = File("missing.txt");
  std::vector<std::string> told;
  auto m = Maker();
  m->OnBadFile = [&](const TChosenFileDetailsFullRec& f, const std::string&) { told.push_back(f.short_name); };
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({missing, good}, 0, converted));
  EXPECT_EQ(told, std::vector<std::string>{"missing.txt"});
  EXPECT_EQ(Rows(), (std::map<std::u16string, int32_t>{{u"ALPHA", 2}, {u"BETA", 1}}));
  // A text that could not be read leaves no statistics entry and is not counted in the note below.
  EXPECT_EQ(fDoc.fStats.Count(), 1);
  EXPECT_EQ(m->Notes.front(), U16(FormatResource(R::CVBasedOnNmanyFiles, 1)));
}

TEST_F(TWordlistMakerTest, StopAtStateTwoMakesNoHalfList) {
  const auto missing = File("missing.txt");
  // This text comes before the missing one in the run, so words have been read when the stop is
  // asked for; they must still not reach the list.
  const auto a = Write("a.txt", "alpha beta");
  const auto b = Write("b.txt", "gamma delta");
  auto m = Maker();
  // The first text stops the run as soon as possible.
  m->OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string&) { SetPanicState(kStopNow); };
  int32_t converted = 0;
  EXPECT_FALSE(m->MakeWordlist({a, missing, b}, 0, converted));
  EXPECT_TRUE(m->Stopped);
  EXPECT_EQ(fList->Count(), 0);
  // The state outlives the maker, so it is put back for the tests that follow. The checks above
  // are EXPECTs, which let the test go on to this line when they fail.
  SetPanicState(kRunOn);
}

TEST_F(TWordlistMakerTest, StopAfterATextMakesTheListOfTheTextsReadAndSaysSo) {
  const auto a = Write("a.txt", "alpha beta");
  const auto missing = File("missing.txt");
  const auto b = Write("b.txt", "gamma delta");
  auto m = Maker();
  // The same order of texts as in the test before, but this state keeps what was read before the
  // stop: the words of a.txt are listed, those of b.txt are not.
  m->OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string&) { SetPanicState(kStopAfterFile); };
  int32_t converted = 0;
  EXPECT_TRUE(m->MakeWordlist({a, missing, b}, 0, converted));
  EXPECT_TRUE(m->Stopped);
  EXPECT_EQ(Rows(), (std::map<std::u16string, int32_t>{{u"ALPHA", 1}, {u"BETA", 1}}));
  EXPECT_NE(m->Notes.back().find(u"stopped"), std::u16string::npos);
  SetPanicState(kRunOn);
}

}  // namespace
}  // namespace corvane
