// Tests of the quick key words of a plain text.
#include "keywords/quickkeywords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "keywords/tests/kwdoc_test_support.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

// Each test gets a new reference list of a million words and a 100-word text in fDir. The default
// word list folder points there too, so a list made without a target name, such as voyage.lst,
// lands beside the text.
class TQuickKeyWordsTest : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    SetTestKeywordsSettings();
    SetDefaultFolder(kToolWordList, fDir.string());
    // Reference: 1,000,000 running words, SHIP 100 times and THE 60,000 (6 in 100).
    fReference = (fDir / "reference.lst").string();
    T_WholeWordlistHolder ref(kListWordList);
    ref.fWLWords->AddWord(u"SEA", 40, 1);
    ref.fWLWords->AddWord(u"SHIP", 100, 1);
    ref.fWLWords->AddWord(u"THE", 60000, 1);
    ref.fWLWords->DoAlphabeticalAscendingSort();
    TOne_text_stats_rec text;
    // The three entries add up to 60,140, so the million running words must be set by hand, for
    // the text and overall. The log likelihood needs that total: with it SHIP is 100 in 1,000,000.
    text.tokens = text.tokens_used.count = 1000000;
    text.filename = u"reference.txt";
    ref.fStats->AddEntry(text);
    ref.fStats->Overall_stats.tokens = ref.fStats->Overall_stats.tokens_used.count = 1000000;
    ASSERT_TRUE(ref.SaveToFile(fReference, 0, 0, 0)) << ref.LastError();
    // The text: 100 running words, SHIP 50 times, THE 6 times (as often as in the reference) and
    // 44 words once each.
    std::string body;
    for (int i = 0; i < 50; ++i) body += "ship ";
    for (int i = 0; i < 6; ++i) body += "the ";
    // i / 26 and i % 26 spell a different word for each i: 0 gives waa, 25 gives waz, 26 gives wba
    // and 43 gives wbr. If two coincided, the count of types would drop below 46.
    for (int i = 0; i < 44; ++i) body += std::string("w") + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26) + " ";
    fText = (fDir / "voyage.txt").string();
    std::ofstream(fText, std::ios::binary) << body << "\n";
  }

  std::string fReference, fText;
};

TEST_F(TQuickKeyWordsTest, TextGetsItsWordListAndItsKeyWordsAgainstTheReferenceOfTheSettings) {
  SetKeywordsSettingsReferenceCorpus(fReference);
  auto doc = NewDocument();
  const TQuickKeyWordsResult r = QuickKeyWords(*doc, fText);
  ASSERT_TRUE(r.OK) << r.fMessage;
  EXPECT_EQ(r.fWordListFile, (fDir / "voyage.lst").string());
  // The word list was saved: 46 types, 100 running words.
  T_WholeWordlistHolder list(kListWordList);
  ASSERT_TRUE(list.ReadWholeFromFile(r.fWordListFile, kToolWordList).read_ok);
  EXPECT_EQ(list.fWLWords->Count(), 46);
  EXPECT_EQ(list.fStats->Overall_stats.tokens, 100);
  // SHIP is the one key word: THE is as frequent as in the reference, the others too rare.
  ASSERT_EQ(doc->KWs().Count(), 1);
  const TKeyword_entry_rec d = doc->KWs().KeywordData(0);
  EXPECT_EQ(d.word, u"SHIP");
  EXPECT_EQ(d.Freq(), 50);
  EXPECT_EQ(d.RefFreq(), 100);
  // SHIP is 50 in 100 here against 100 in 1,000,000, a rate 5,000 times higher.
  EXPECT_NEAR(d.Keyness(), LogLikelihood(50, 100, 100, 1000000), 0.01);
  EXPECT_EQ(r.fKeyWords, 1);
  // The settings the run changed are back.
  EXPECT_EQ(GetKeywordsSettings().Get(K::max_wanted), 100);
  EXPECT_FALSE(GetFastMinimalProcessing(kToolKeyWords));
}

TEST_F(TQuickKeyWordsTest, WithoutAReferenceCorpusNothingIsMadeAndTheUserIsTold) {
  // The empty name means no reference is chosen, the second names a file that does not exist. Both
  // must fail before the word list is saved, hence the check that voyage.lst is absent.
  for (const std::string& ref : {std::string(), (fDir / "missing.lst").string()}) {
    SetKeywordsSettingsReferenceCorpus(ref);
    // Emptied on each pass, so the count below can't be met by a message from the pass before.
    fSink.Clear();
    auto doc = NewDocument();
    const TQuickKeyWordsResult r = QuickKeyWords(*doc, fText);
    EXPECT_FALSE(r.OK);
    EXPECT_FALSE(r.fMessage.empty());
    EXPECT_GE(fSink.Count(), 1u);
    EXPECT_FALSE(fs::exists(fDir / "voyage.lst"));
  }
}

TEST_F(TQuickKeyWordsTest, WordListThatWouldReplaceTheReferenceOrTheTextIsRefused) {
  SetKeywordsSettingsReferenceCorpus(fReference);
  const auto before = fs::file_size(fReference);
  // The third argument names the word list to be written. Writing over either file would destroy
  // an input of the run, so the call must refuse.
  for (const std::string& target : {fReference, fText}) {
    auto doc = NewDocument();
    const TQuickKeyWordsResult r = QuickKeyWords(*doc, fText, target);
    EXPECT_FALSE(r.OK) << target;
    EXPECT_NE(r.fMessage.find("replace"), std::string::npos) << r.fMessage;
  }
  EXPECT_EQ(fs::file_size(fReference), before);
  EXPECT_EQ(GetKeywordsSettings().Get(K::max_wanted), 100);
}

}  // namespace
}  // namespace corvane
