/*
 * Checks that a word-list document can compare two word-list files through a comparison procedure
 * that the key-words code installs. The procedure is shared by the whole program, so the fixture
 * clears it before and after each test, and a test installs it directly or by creating a key-words
 * document. The fixture's study and reference lists have known counts, from which the expected key
 * words and their keyness follow. Failed comparisons must report a message and leave the
 * document's list and the fast-processing switch alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keywords/tests/kwdoc_test_support.h"
#include "keywords/wordlistcomparison.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class TWordListComparisonTest : public TKwDocTest {
protected:
  // The base set-up runs first because fDir is used for both list files. Clearing the procedure
  // makes each test start with none installed, whatever ran before it.
  void SetUp() override {
    TKwDocTest::SetUp();
    SetKeyWordsComparisonProc({});
    SetTestKeywordsSettings();
    fReference = (fDir / "reference.lst").string();
    // Against the study list below, "the" has the same share in both, 60000 of 1000000 and 600 of
    // 10000, or 6%. "ship" has 0.01% here against 0.5% there, and "sea" 0.004% against 0.3%.
    MakeWordList(fReference, {{u"sea", 40}, {u"ship", 100}, {u"the", 60000}}, 1000000);
    fStudy = (fDir / "news.lst").string();
    MakeWordList(fStudy, {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
  }
  void TearDown() override {
    // Leaves no procedure behind for tests of other fixtures.
    SetKeyWordsComparisonProc({});
    TKwDocTest::TearDown();
  }

  std::string fReference, fStudy;
};

TEST_F(TWordListComparisonTest, KeyWordsDocumentInstallsTheComparison) {
  T_WholeWordlistHolder doc(kListWordList);
  TComparedWordlistsResult result;
  EXPECT_FALSE(doc.ComparedWordlists(fStudy, fReference, result, 0));  // nothing installed yet
  // The new document is dropped at once; its constructor has installed the procedure, and the
  // installation outlasts it.
  NewDocument();
  EXPECT_TRUE(doc.ComparedWordlists(fStudy, fReference, result, 0)) << result.fMessage;
}

TEST_F(TWordListComparisonTest, ComparedWordlistsGivesTheKeyWordsAndRestoresFastMinimalProcessing) {
  InstallKeyWordsComparison();
  InstallKeyWordsComparison();  // twice does no harm
  // Both starting values are tried, since a comparison that simply switched the setting off at the
  // end would pass with false alone.
  for (const bool fastBefore : {false, true}) {
    SCOPED_TRACE(fastBefore);
    SetFastMinimalProcessing(kToolWordList, fastBefore);
    T_WholeWordlistHolder doc(kListWordList);
    TComparedWordlistsResult result;
    ASSERT_TRUE(doc.ComparedWordlists(fStudy, fReference, result, 0)) << result.fMessage;
    EXPECT_TRUE(result.fSucceeded);
    EXPECT_EQ(GetFastMinimalProcessing(kToolWordList), fastBefore);
    ASSERT_NE(doc.fKeywordsList, nullptr);
    TKeyWordList& kws = *doc.fKeywordsList;
    // "the" is as common in both lists; ship and sea are key, highest keyness first.
    EXPECT_EQ(kws.KWSAsStringList(), (std::vector<std::u16string>{u"ship", u"sea"}));
    const struct {
      const char16_t* word;
      double a, b;
    } expected[] = {{u"ship", 50, 100}, {u"sea", 30, 40}};
    for (const auto& e : expected) {
      const int32_t row = kws.Find_Word(e.word);
      ASSERT_GE(row, 0) << U8(e.word);
      // The expected keyness is computed from the raw counts and the two text sizes. The tolerance
      // is relative, one part in 100000, because the records hold keyness with less precision than
      // this double.
      const double g2 = LogLikelihood(e.a, e.b, 10000, 1000000);
      EXPECT_NEAR(kws.KeywordData(row).Keyness(), g2, g2 * 1e-5) << U8(e.word);
      EXPECT_FALSE(kws.KeywordData(row).Negative());
    }
  }
}

TEST_F(TWordListComparisonTest, UnreadableStudyListIsAFailureNotAnEmptyList) {
  InstallKeyWordsComparison();
  const std::string foreign = (fDir / "foreign.lst").string();
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is read.
  std::ofstream(foreign, std::ios::binary) << "not a word list at all";
  const struct {
    const char* name;
    std::string study, reference;
  } cases[] = {
      {"foreign study file", foreign, fReference},
      {"missing study file", (fDir / "none.lst").string(), fReference},
      {"foreign reference file", fStudy, foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFastMinimalProcessing(kToolWordList, false);
    T_WholeWordlistHolder doc(kListWordList);
    // Kept as a bare pointer just for comparing: the same address afterwards means that the list
    // was not replaced, even by an empty one.
    const TKeyWordList* before = doc.fKeywordsList.get();
    TComparedWordlistsResult result;
    EXPECT_FALSE(doc.ComparedWordlists(c.study, c.reference, result, 0));
    EXPECT_FALSE(result.fSucceeded);
    // The caller needs the text to tell a file that can't be read from a comparison without key
    // words.
    EXPECT_FALSE(result.fMessage.empty());
    EXPECT_EQ(doc.fKeywordsList.get(), before);  // the document keeps its list
    EXPECT_FALSE(GetFastMinimalProcessing(kToolWordList));
  }
}

}  // namespace
}  // namespace corvane
