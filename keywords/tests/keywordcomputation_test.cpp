// Tests of the key words of one word list: scores against a second computation, each filter at
// its boundary, matched percentage and Dice, the cut, the second pass, tagged look-ups, the lemma
// and stop passes, stops, and what one text of a run leaves for the next.
#include "keywords/keywordcomputation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/corvaneholder.h"
#include "foundation/cvbaseholder.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;
using W = std::vector<std::u16string>;

// The document, both word lists and the run's reference use this language by default. French
// serves to make the two sides differ.
constexpr uint32_t kEnglishUS = 0x0409;
constexpr uint32_t kFrench = 0x040C;

// --- A second computation of the statistics, written from the textbook forms ---

double XLnX(double x) { return x > 0 ? x * std::log(x) : 0.0; }

// G² = 2 Σ O ln(O/E) over the word's two cells, expanded into logarithms of the counts:
// a ln a + b ln b − (a+b) ln(a+b) + (a+b) ln N − a ln c − b ln d. Signed: below 0 when the word is
// relatively rarer in the study list.
double SignedLogLikelihood(double a, double b, double c, double d) {
  // Running words of both lists together, the N of the formula above.
  const double n = c + d;
  // The two conditions keep an absent word's term at exactly 0. Without them a zero count over an
  // empty list would give 0 × ln 0, which is not a number.
  const double g = 2 * (XLnX(a) + XLnX(b) - XLnX(a + b) + (a + b) * std::log(n) - (a > 0 ? a * std::log(c) : 0) -
                        (b > 0 ? b * std::log(d) : 0));
  // Cross-multiplying compares a/c with b/d without dividing. With 5 of 1,000 against 100 of
  // 20,000 both products are 100,000, so equal shares are not turned negative.
  return a * d < b * c ? -g : g;
}

// log2 of the ratio of the relative frequencies, a zero frequency counting as a half.
double LogRatio(double a, double b, double c, double d) {
  // For 50 of 10,000 against 100 of 1,000,000 the ratio is 50 and the result 5.644. For 7 of 1,000
  // against 0 of 20,000 the half gives 140,000 / 500 = 280, about 8.13, where a true zero would
  // give infinity.
  return std::log2((a > 0 ? a : 0.5) * d) - std::log2((b > 0 ? b : 0.5) * c);
}

// The sign of g is dropped first, so a negative key word gets a score by its strength alone. With
// g = 272.548 and 1,010,000 words in all: 272.548 − 13.826 = 258.72.
double BIC(double g, double c, double d) { return std::fabs(g) - std::log(c + d); }

// The upper tail of chi-square with one degree of freedom at x: 1 − 2∫₀^√x φ(t) dt by Simpson's
// rule (for moderate x).
double ChiSquareTailBySimpson(double x) {
  // A signed keyness can be passed as it is: the tail depends on its size alone.
  const double z = std::sqrt(std::fabs(x));
  // Simpson's rule needs an even number of steps. More steps would not help for large x: the
  // result is 1 minus a number close to 1, and a tail near 1e-61 is lost in that subtraction. The
  // asymptotic form below serves there.
  const int steps = 20000;
  const double h = z / steps;
  auto phi = [](double t) { return std::exp(-t * t / 2) / std::sqrt(2 * M_PI); };
  double sum = phi(0) + phi(z);
  // Inner points weigh 4 when odd and 2 when even; the two ends, already in the sum, weigh 1.
  for (int i = 1; i < steps; ++i) sum += phi(i * h) * (i % 2 ? 4 : 2);
  return 1 - 2 * sum * h / 3;
}

// The same tail for large x, from the asymptotic series of the normal tail: 2 φ(z)/z (1 − 1/z² +
// 3/z⁴ − 15/z⁶ + 105/z⁸).
double ChiSquareTailAsymptotic(double x) {
  // Good only when z is large. At x = 272.5, z² is 272.5 and the first term left out, 945/z¹⁰, is
  // about 6e-10. Near x = 1 the terms grow instead of shrinking.
  const double z = std::sqrt(x), z2 = z * z;
  const double phi = std::exp(-z2 / 2) / std::sqrt(2 * M_PI);
  return 2 * phi / z * (1 - 1 / z2 + 3 / (z2 * z2) - 15 / (z2 * z2 * z2) + 105 / (z2 * z2 * z2 * z2));
}

// --- Fixtures ---

TKeyWordsOneText OneText(const std::string& filename) {
  TKeyWordsOneText text;
  text.filename = filename;
  return text;
}

// A row to be put in a word list. The defaults let a test write just {word, frequency}; a tag such
// as <VB> goes into prefix.
struct TWord {
  std::u16string word;
  int32_t freq = 1;
  int32_t texts = 1;
  std::u16string prefix{};
};

// What the filters let through; everything by default.
struct TFilters {
  // A p of at most 1 is true of any word, and the two minima of −1e9 lie far below the scores
  // these lists can give. A test therefore changes just the filter it is about.
  float maxP = 1.0f;
  int16_t minFrequency = 1;
  int32_t maxWanted = 100000;
  float minTextsPercent = 0;
  float minLogRatio = -1e9f;
  float minBIC = -1e9f;
  bool excludeNegatives = false;
  bool textsMode = false;
};

// Holds a document, a study and a reference list, the key-word list they fill and the state of the
// run. Tests fill the lists, set the filters, then the totals, and then compute. A test that
// replaces fRef does so before it calls Computation(), which is handed *fRef; the study list is
// passed with each computation and may be replaced in between.
class KeyWordComputationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The store in memory goes in first, so that the settings calls after it work on that store.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    // The stop state and the two flags below are global, so a value set by another test would
    // otherwise reach this one.
    SetPanicState(kRunOn);
    Global_run_without_error_messages = false;
    Global_batch_mode = false;
    // Catches messages and questions, which lets a test count them and queue the answer to a
    // question in advance.
    fSinkGuard = std::make_unique<TScopedMessageSink>(&fSink);
    fDoc = std::make_unique<TCorvaneholder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                            TOnFileInformation{}, GetTextSettings(), false, false, nullptr, nullptr);
    fDoc->SetLCID(kEnglishUS);
    fListHolder.SetLCID(kEnglishUS);
    fKWs = std::make_unique<TKeyWordList>(fDoc.get());
    fStudy = NewList();
    fRef = NewList();
    fRun.reference_LCID = kEnglishUS;
    // Has to follow the making of fKWs, because it writes the list's own copy of the settings too.
    SetFilters(TFilters());
  }
  void TearDown() override {
    // The hook goes first: one of the tests installs a hook that refers to a local variable, which
    // no longer exists when this runs.
    SetYieldHook(nullptr);
    // Tests that stop a run set the interval to 0.
    SetYieldInterval(20);
    SetPanicState(kRunOn);
    // Lists loaded by LoadList are kept per tool and kind outside the fixture. A lemma or stop
    // list left there could change the key words of the next test.
    for (int32_t kind = 0; kind < kListKindCount; ++kind) ClearOne(kToolKeyWords, kind);
    if (!fDir.empty()) fs::remove_all(fDir);
    Global_run_without_error_messages = false;
    Global_batch_mode = false;
    fSinkGuard.reset();
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
  }

  // These lists belong to fListHolder and not to the document, so their language is set on that
  // holder in SetUp.
  std::unique_ptr<TCVWordList> NewList() {
    return std::make_unique<TCVWordList>(&fListHolder, kListWordList, CurrentSignature(kToolWordList));
  }
  // Adds the words, then sorts, so callers may give them in any order. The list is marked as
  // tagged if at least one word has a prefix, which is how tests set a tagged reference against an
  // untagged study list.
  static void Fill(TCVWordList& list, const std::vector<TWord>& words) {
    for (const TWord& w : words) list.AddWord(w.word, w.freq, w.texts, 0, w.prefix);
    if (std::any_of(words.begin(), words.end(), [](const TWord& w) { return !w.prefix.empty(); }))
      list.StoredListInfo().fCarriesTags = true;
    list.DoAlphabeticalAscendingSort();
  }
  // One row per distinct word of the text, with its frequency, in one text.
  static std::vector<TWord> WordsOf(std::u16string_view text) {
    // The map does the counting: u"of of the" gives of 2 and the 1. The number of texts stays at
    // its default of 1.
    std::map<std::u16string, int32_t> freq;
    for (const std::u16string& w : StringArrayFromString(text)) ++freq[w];
    std::vector<TWord> words;
    for (const auto& [w, f] : freq) words.push_back({w, f});
    return words;
  }

  // The shared settings and the list's copy of them, as a run sets them up.
  void SetFilters(const TFilters& f) {
    // The list's settings are replaced as a whole at the end, and the running words and text
    // counts live in them. SetTotals must therefore be called after this, or its numbers are lost.
    K k = DefaultKeywordsSettings();
    k.Set(K::LCID, static_cast<int32_t>(kEnglishUS));
    k.Set(K::max_p_value, f.maxP);
    k.Set(K::min_frequency, f.minFrequency);
    k.Set(K::max_wanted, f.maxWanted);
    k.Set(K::min_texts_percent, f.minTextsPercent);
    k.Set(K::min_log_ratio, f.minLogRatio);
    k.Set(K::min_BIC, f.minBIC);
    k.Set(K::exclude_negatives, f.excludeNegatives);
    k.Set(K::texts_not_tokens, f.textsMode);
    // Leaves out the second pass over the reference list; the test of that pass switches it on
    // after calling this.
    k.Set(K::handle_amount, 0);
    SetKeywordsSettings(k);
    fKWs->KWSettings = k;
  }
  // The sizes of the two lists: running words and texts.
  void SetTotals(int32_t studyRunning, int32_t refRunning, int32_t studyTexts = 1, int32_t refTexts = 1) {
    // Index 0 is the study side and 1 the reference side. Tests that go through
    // ComputeKeyWordsForOneText pass 0 for the study side, as that call takes its numbers from the
    // statistics.
    fKWs->KWSettings.Set(K::running_words, 0, studyRunning);
    fKWs->KWSettings.Set(K::running_words, 1, refRunning);
    fKWs->KWSettings.Set(K::n_texts, 0, studyTexts);
    fKWs->KWSettings.Set(K::n_texts, 1, refTexts);
  }

  // Statistics of study texts: running words in all, spread over the texts.
  std::unique_ptr<TCVStatsList> Stats(int32_t running, int32_t texts, const std::string& stem = "text") {
    // The share of a text is a whole-number division and a remainder is left to the overall row
    // alone: 599 words over 2 texts give 299 each and 599 overall.
    auto stats = std::make_unique<TCVStatsList>(&fListHolder, CurrentSignature(kToolWordList));
    for (int32_t i = 0; i < texts; ++i) {
      TOne_text_stats_rec r;
      r.tokens = running / texts;
      r.tokens_used.count = running / texts;
      r.filename = U16("/corpus/" + stem + std::to_string(i) + ".txt");
      stats->AddEntry(r);
    }
    stats->Overall_stats.tokens = running;
    stats->Overall_stats.tokens_used.count = running;
    return stats;
  }

  // Answers a new computation at each call. A test that reads Report() afterwards must keep the
  // object that did the computing.
  TKeyWordComputation Computation() { return TKeyWordComputation(*fDoc, *fKWs, *fRef, fRun); }

  // Compares the exact spelling, case included, and answers the first match, or nullptr when the
  // word was filtered out or never listed.
  const TKeyWordEntry* Row(std::u16string_view word) const {
    for (int32_t i = 0; i < fKWs->Count(); ++i)
      if (fKWs->At(i)->data.word == word) return fKWs->At(i);
    return nullptr;
  }
  W KeyWords() const {
    W out;
    for (int32_t i = 0; i < fKWs->Count(); ++i) out.push_back(fKWs->At(i)->data.word);
    return out;
  }
  // Works on a copy, so that two sets of words can be compared whatever order the list has them
  // in.
  static W Sorted(W w) {
    std::sort(w.begin(), w.end());
    return w;
  }

  // The folder is made at the first call and shared by later ones; the kind in the file name keeps
  // a lemma list and a stop list apart.
  void LoadList(int32_t kind, const std::string& text) {
    if (fDir.empty()) {
      std::string pattern = (fs::temp_directory_path() / "corvane-kwc-XXXXXX").string();
      // mkdtemp writes the name it chose over the X's in pattern, which is why the string is
      // passed by its data and read again below.
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      fDir = pattern;
    }
    const std::string path = (fDir / ("list" + std::to_string(kind) + ".txt")).string();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(LoadedOne(kToolKeyWords, path, kind, {}, {}, kEnglishUS, true), 1) << text;
  }

  TRecordingMessageSink fSink;
  std::unique_ptr<TScopedMessageSink> fSinkGuard;
  // Members are destroyed in reverse order. The holder and the document stand above the lists made
  // on them, so the lists go first.
  TCVBaseHolder fListHolder;
  std::unique_ptr<TCorvaneholder> fDoc;
  std::unique_ptr<TKeyWordList> fKWs;
  std::unique_ptr<TCVWordList> fStudy, fRef;
  TKeyWordsRunState fRun;
  fs::path fDir;
};

// --- Scores ---

TEST_F(KeyWordComputationTest, ScoresMatchTheIssueFigures) {
  Fill(*fStudy, {{u"keyword", 50}});
  Fill(*fRef, {{u"keyword", 100}});
  SetTotals(10000, 1000000);
  EXPECT_EQ(Computation().ComputeKeyWordsOfList(*fStudy), 1);
  const TKeyWordEntry* e = Row(u"keyword");
  ASSERT_NE(e, nullptr);
  const double g = SignedLogLikelihood(50, 100, 10000, 1000000);
  // A fixed number checks the second computation itself. Without it the two could agree on the
  // same mistake.
  EXPECT_NEAR(g, 272.548, 0.0005);
  EXPECT_NEAR(e->data.Keyness(), g, 1e-3);
  EXPECT_NEAR(e->data.LogRatio(), 5.644, 0.0005);
  EXPECT_NEAR(e->data.LogRatio(), LogRatio(50, 100, 10000, 1000000), 1e-5);
  EXPECT_NEAR(e->data.BICScore(), 258.72, 0.005);
  EXPECT_NEAR(e->data.BICScore(), BIC(g, 10000, 1000000), 1e-3);
  const double p = e->data.fixed.View().Double(TKeyword_entry_rec::kStats36At);
  // Compared as a ratio, because any absolute tolerance in ordinary use would accept every number
  // this small, 0 included.
  EXPECT_NEAR(p / 3.2e-61, 1.0, 0.02);
  EXPECT_NEAR(p / ChiSquareTailAsymptotic(g), 1.0, 1e-4);
  EXPECT_FALSE(e->data.Negative());
  EXPECT_EQ(e->data.Freq(), 50);
  EXPECT_EQ(e->data.RefFreq(), 100);
}

TEST_F(KeyWordComputationTest, EveryWordScoresAsASecondComputation) {
  // Study 1,000 running words in 1 text, reference 20,000 in 4.
  Fill(*fStudy, {{u"absent", 7, 1}, {u"common", 10, 1}, {u"equal", 5, 1}, {u"rare", 2, 1}, {u"strong", 30, 1}});
  // "absent" has no row here. The others cover both signs: common has 1% against 2% and rare 0.2%
  // against 1.5%, both negative; equal has 0.5% on both sides; strong has 3% against 0.1%.
  Fill(*fRef, {{u"common", 400, 4}, {u"equal", 100, 3}, {u"rare", 300, 2}, {u"strong", 20, 2}});
  SetTotals(1000, 20000, 1, 4);
  // All five are kept, "equal" too although its keyness is 0, since the default filters let
  // everything through.
  EXPECT_EQ(Computation().ComputeKeyWordsOfList(*fStudy), 5);
  struct TCase {
    std::u16string word;
    double a, b;
    int32_t refTexts;
  };
  for (const TCase& c : {TCase{u"absent", 7, 0, 0}, TCase{u"common", 10, 400, 4}, TCase{u"equal", 5, 100, 3},
                         TCase{u"rare", 2, 300, 2}, TCase{u"strong", 30, 20, 2}}) {
    SCOPED_TRACE(U8(c.word));
    const TKeyWordEntry* e = Row(c.word);
    ASSERT_NE(e, nullptr);
    const double g = SignedLogLikelihood(c.a, c.b, 1000, 20000);
    // The tolerance grows with the score, but never falls below 1e-4, so that "equal", whose score
    // is 0, does not need an exact match.
    EXPECT_NEAR(e->data.Keyness(), g, 1e-4 * std::max(1.0, std::fabs(g)));
    EXPECT_EQ(e->data.Negative(), c.a * 20000 < c.b * 1000);
    EXPECT_NEAR(e->data.LogRatio(), LogRatio(c.a, c.b, 1000, 20000), 1e-5);
    EXPECT_NEAR(e->data.BICScore(), BIC(g, 1000, 20000), 1e-3);
    EXPECT_EQ(e->data.Freq(), c.a);
    EXPECT_EQ(e->data.RefFreq(), c.b);
    EXPECT_EQ(e->data.NTexts(), 1);
    EXPECT_EQ(e->data.RefNTexts(), c.refTexts);
  }
  // Sorted by signed keyness, highest first.
  for (int32_t i = 1; i < fKWs->Count(); ++i) EXPECT_GE(fKWs->At(i - 1)->data.Keyness(), fKWs->At(i)->data.Keyness());
}

TEST_F(KeyWordComputationTest, WordAbsentFromTheReferenceIsListedWithFrequencyZero) {
  Fill(*fStudy, WordsOf(u"zyx zyx zyx zyx the the"));
  Fill(*fRef, {{u"the", 600, 3}});
  // Six is the length of the study text above: zyx four times and the twice.
  SetTotals(6, 10000);
  TKeyWordComputation c = Computation();
  c.ComputeKeyWordsOfList(*fStudy);
  const TKeyWordEntry* e = Row(u"zyx");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->data.Freq(), 4);
  EXPECT_EQ(e->data.RefFreq(), 0);
  EXPECT_EQ(e->data.RefNTexts(), 0);
  EXPECT_NEAR(e->data.Keyness(), SignedLogLikelihood(4, 0, 6, 10000), 1e-3);
  EXPECT_EQ(c.Report().matched, 1);
  EXPECT_EQ(c.Report().unmatched, 1);
  // Of the two words looked up, just "the" is in the reference: 1 of 2.
  EXPECT_EQ(fKWs->KWSettings.Get(K::matched_percent), 50);
}

TEST_F(KeyWordComputationTest, TextsModeScoresTheNumbersOfTextsAndShowsTheFrequencies) {
  TFilters f;
  f.textsMode = true;
  SetFilters(f);
  Fill(*fStudy, {{u"spread", 40, 8}});
  Fill(*fRef, {{u"spread", 90, 20}});
  SetTotals(5000, 90000, 10, 500);
  Computation().ComputeKeyWordsOfList(*fStudy);
  const TKeyWordEntry* e = Row(u"spread");
  ASSERT_NE(e, nullptr);
  // Scored on 8 of 10 texts against 20 of 500. Scoring on words would compare 40 of 5,000 with 90
  // of 90,000 and give another number.
  EXPECT_NEAR(e->data.Keyness(), SignedLogLikelihood(8, 20, 10, 500), 1e-3);
  EXPECT_EQ(e->data.Freq(), 40);
  EXPECT_EQ(e->data.RefFreq(), 90);
  EXPECT_EQ(e->data.NTexts(), 8);
  EXPECT_EQ(e->data.RefNTexts(), 20);
}

// --- Filters, each at its boundary ---

TEST_F(KeyWordComputationTest, EachFilterAtItsBoundary) {
  // The study list has 1,024 running words in 4 texts, the reference 1,024 in 1. "double" is
  // twice as frequent in the study list (log ratio exactly 1); "even" equally frequent (keyness 0,
  // p 1); "fewer" relatively rarer (a negative key word).
  const double gDouble = SignedLogLikelihood(4, 2, 1024, 1024);
  const double gFewer = SignedLogLikelihood(2, 40, 1024, 1024);
  // The keyness of "double" is about 0.68, small enough for Simpson's rule, and gives a p near
  // 0.41. The cases step 0.1% to either side of it instead of testing equality, because the filter
  // holds a float and the two computations may differ in their last digits.
  const double pDouble = ChiSquareTailBySimpson(gDouble);
  // About 0.68 − ln 2048 = −6.94. Rounded to float like the filter, then moved by 0.001 each way.
  // The log ratio needs no such margin, as log2 of 2 is exactly 1.
  const float bicDouble = static_cast<float>(BIC(gDouble, 1024, 1024));
  // Each case starts from filters that let everything through and changes them with set; kept
  // lists the words expected to survive.
  struct TCase {
    const char* name;
    std::function<void(TFilters&)> set;
    std::vector<TWord> study;
    W kept;
  };
  const std::vector<TWord> scored = {{u"double", 4, 2}, {u"even", 2, 2}, {u"fewer", 2, 2}};
  const std::vector<TCase> cases = {
      {"no filters", [](TFilters&) {}, scored, {u"double", u"even", u"fewer"}},
      // TRUNC(4 × 50 / 100) = 2 texts at least.
      {"min texts 2: 1 text out, 2 in", [](TFilters& f) { f.minTextsPercent = 50; },
       {{u"double", 4, 2}, {u"even", 2, 1}}, {u"double"}},
      // TRUNC(4 × 74 / 100) = TRUNC(2.96) = 2.
      {"min texts truncates", [](TFilters& f) { f.minTextsPercent = 74; },
       {{u"double", 4, 2}, {u"even", 2, 1}}, {u"double"}},
      {"min texts percent 0 keeps a word of no texts", [](TFilters& f) { f.minTextsPercent = 0; },
       {{u"double", 4, 0}}, {u"double"}},
      {"min frequency 3: 2 out, 4 in", [](TFilters& f) { f.minFrequency = 3; }, scored, {u"double"}},
      {"min frequency 4 equal is kept", [](TFilters& f) { f.minFrequency = 4; }, scored, {u"double"}},
      {"min frequency 5: all out", [](TFilters& f) { f.minFrequency = 5; }, scored, {}},
      {"texts mode: min frequency counts texts", [](TFilters& f) { f.textsMode = true; f.minFrequency = 2; },
       {{u"double", 4, 2}, {u"even", 2, 1}}, {u"double"}},
      {"p 1 equal to the maximum is kept", [](TFilters& f) { f.maxP = 1.0f; }, {{u"even", 2, 2}}, {u"even"}},
      {"p just below the maximum is kept", [&](TFilters& f) { f.maxP = static_cast<float>(pDouble * 1.001); },
       {{u"double", 4, 2}}, {u"double"}},
      {"p just above the maximum is out", [&](TFilters& f) { f.maxP = static_cast<float>(pDouble * 0.999); },
       {{u"double", 4, 2}}, {}},
      {"log ratio equal to the minimum is kept", [](TFilters& f) { f.minLogRatio = 1.0f; }, {{u"double", 4, 2}},
       {u"double"}},
      {"log ratio below the minimum is out", [](TFilters& f) { f.minLogRatio = 1.0001f; }, {{u"double", 4, 2}}, {}},
      {"BIC just above the minimum is kept", [&](TFilters& f) { f.minBIC = bicDouble - 0.001f; },
       {{u"double", 4, 2}}, {u"double"}},
      {"BIC just below the minimum is out", [&](TFilters& f) { f.minBIC = bicDouble + 0.001f; },
       {{u"double", 4, 2}}, {}},
      {"a negative key word passes both minima", [](TFilters& f) { f.minLogRatio = 100; f.minBIC = 1e6f; },
       {{u"double", 4, 2}, {u"fewer", 2, 2}}, {u"fewer"}},
      {"negatives excluded", [](TFilters& f) { f.excludeNegatives = true; }, scored, {u"double", u"even"}},
  };
  // The cases about negative key words would prove nothing if "fewer" were not negative.
  ASSERT_LT(gFewer, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFilters f;
    c.set(f);
    SetFilters(f);
    fKWs->Clear();
    // New lists for each case, since Fill adds to what is there and the study words differ between
    // cases.
    fStudy = NewList();
    fRef = NewList();
    Fill(*fStudy, c.study);
    Fill(*fRef, {{u"double", 2, 1}, {u"even", 2, 1}, {u"fewer", 40, 1}});
    // Four study texts make the percentages above come out as counts: 50% is 2 texts. Equal list
    // sizes let the shares be read straight from the frequencies, 4 against 2 for "double".
    SetTotals(1024, 1024, 4, 1);
    Computation().ComputeKeyWordsOfList(*fStudy);
    EXPECT_EQ(Sorted(KeyWords()), Sorted(c.kept));
  }
}

TEST_F(KeyWordComputationTest, NegativeKeyWordIsKeptUnlessNegativesAreExcluded) {
  for (bool exclude : {false, true}) {
    SCOPED_TRACE(exclude);
    TFilters f;
    f.excludeNegatives = exclude;
    // With both minima at 0 a negative key word would fall if they applied to it. That "the" stays
    // in the first round shows that they do not.
    f.minLogRatio = 0;
    f.minBIC = 0;
    SetFilters(f);
    fKWs->Clear();
    fStudy = NewList();
    fRef = NewList();
    Fill(*fStudy, WordsOf(u"of of the"));
    // "the" has 1 of 3 study words, 33%, against 60% here, so it is relatively rarer. "of" has 2
    // of 3 against 0.2% and stays positive in both rounds.
    Fill(*fRef, {{u"of", 20}, {u"the", 6000}});
    SetTotals(3, 10000);
    Computation().ComputeKeyWordsOfList(*fStudy);
    const TKeyWordEntry* the = Row(u"the");
    if (exclude) {
      EXPECT_EQ(the, nullptr);
    } else {
      ASSERT_NE(the, nullptr);
      EXPECT_TRUE(the->data.Negative());
      EXPECT_LT(the->data.Keyness(), 0);
    }
    EXPECT_NE(Row(u"of"), nullptr);
  }
}

// --- The 600-running-words rule, through one text of a run ---

TEST_F(KeyWordComputationTest, FewerThan600RunningWordsLowerTheMinimumFrequencyToTwo) {
  // minFrequency is the minimum asked for, used the one the run is expected to apply. The cases
  // show that the limit is strict (600 keeps 5), that texts mode is exempt, and that the minimum
  // is lowered but never raised: 1 stays 1.
  struct TCase {
    int32_t running;
    bool textsMode;
    int16_t minFrequency;
    int16_t used;
  };
  for (const TCase& c : {TCase{599, false, 5, 2}, TCase{600, false, 5, 5}, TCase{599, true, 5, 5},
                         TCase{599, false, 3, 2}, TCase{599, false, 2, 2}, TCase{599, false, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.running) + (c.textsMode ? " texts" : " tokens") + " min " +
                 std::to_string(c.minFrequency));
    TFilters f;
    f.minFrequency = c.minFrequency;
    f.textsMode = c.textsMode;
    SetFilters(f);
    // The study totals are 0 on purpose: the run has to take the 599 or 600 from the statistics,
    // which a check below confirms.
    SetTotals(0, 100000, 0, 50);
    fStudy = NewList();
    fRef = NewList();
    Fill(*fStudy, {{u"pair", 2, 2}, {u"single", 1, 1}});
    Fill(*fRef, {{u"pair", 1, 1}, {u"single", 1, 1}});
    auto stats = Stats(c.running, 2);
    TKeyWordComputation comp = Computation();
    // The key-word list is not cleared between cases. The checks on absent rows rely on this call
    // starting its list anew.
    EXPECT_TRUE(comp.ComputeKeyWordsForOneText(OneText("study.lst"), *fStudy, stats.get()));
    EXPECT_EQ(fKWs->KWSettings.Get(K::min_frequency), c.used);
    EXPECT_EQ(fKWs->KWSettings.Get(K::running_words, 0), c.running);
    // "pair" occurs twice and "single" once, so the rows that are left show which minimum was
    // really applied, not just the one stored.
    EXPECT_EQ(Row(u"pair") != nullptr, c.used <= 2);
    EXPECT_EQ(Row(u"single") != nullptr, c.used <= 1);
  }
}

// --- Matched percentage and Dice ---

TEST_F(KeyWordComputationTest, MatchedPercentAndDiceCountTheWordsLookedUp) {
  // percent and dice come from the same counts. Of 8 words looked up, 1 found is 12.5%, which goes
  // to 12, and 3 found is 37.5%, which goes to 38, as a half goes to the even number.
  struct TCase {
    int32_t found, absent;
    int32_t percent;  // rounded half to even
    float dice;
  };
  for (const TCase& c : {TCase{3, 1, 75, 0.75f}, TCase{1, 7, 12, 0.125f}, TCase{3, 5, 38, 0.375f},
                         TCase{0, 3, 0, 0.0f}, TCase{2, 0, 100, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.found) + " of " + std::to_string(c.found + c.absent));
    fKWs->Clear();
    fStudy = NewList();
    fRef = NewList();
    std::vector<TWord> study, ref;
    for (int32_t i = 0; i < c.found; ++i) {
      study.push_back({U16("found" + std::to_string(i)), 3});
      ref.push_back({U16("found" + std::to_string(i)), 3});
    }
    for (int32_t i = 0; i < c.absent; ++i) study.push_back({U16("absent" + std::to_string(i)), 3});
    // A word under the minimum frequency is not looked up and counts for neither.
    study.push_back({u"filtered", 1});
    // Put in the reference too, so that looking it up by mistake would raise the number found as
    // well as the number considered.
    ref.push_back({u"filtered", 1});
    Fill(*fStudy, study);
    Fill(*fRef, ref);
    TFilters f;
    f.minFrequency = 2;
    SetFilters(f);
    SetTotals(1000, 1000);
    TKeyWordComputation comp = Computation();
    comp.ComputeKeyWordsOfList(*fStudy);
    const int32_t n = c.found + c.absent;
    EXPECT_EQ(fKWs->KWSettings.Get(K::matched_percent), c.percent);
    EXPECT_FLOAT_EQ(fKWs->DiceCoefficient, c.dice);
    // With the one pass used here both sides count the same look-ups. For 3 found of 4, Dice is 2
    // × 3 / (4 + 4) = 0.75, which equals the matched share.
    EXPECT_EQ(fKWs->wds_considered_for_Dice, (TInt32Pair{n, n}));
    EXPECT_EQ(comp.Report().matched, c.found);
    EXPECT_EQ(comp.Report().unmatched, c.absent);
  }
}

TEST_F(KeyWordComputationTest, DiceWithNothingConsideredIsZero) {
  Fill(*fRef, {{u"word", 3}});
  SetTotals(0, 1000);
  TKeyWordComputation comp = Computation();
  // The study list is empty, so both the percentage and Dice would divide 0 by 0. Both are
  // expected to come out as 0.
  EXPECT_EQ(comp.ComputeKeyWordsOfList(*fStudy), 0);
  EXPECT_EQ(fKWs->DiceCoefficient, 0.0f);
  EXPECT_FALSE(std::isnan(fKWs->DiceCoefficient));
  EXPECT_EQ(fKWs->KWSettings.Get(K::matched_percent), 0);
  EXPECT_EQ(fKWs->wds_considered_for_Dice, (TInt32Pair{0, 0}));
  EXPECT_EQ(fKWs->n_actually_obtained, 0);
}

// --- The cut to the number wanted ---

// Positive key words p000.. (keyness rising with the number) and negative ones n000.. (keyness
// falling with the number), against a study list of 10,000 and a reference of 1,000,000 words.
void FillPositivesAndNegatives(TCVWordList& study, TCVWordList& ref, int32_t positives, int32_t negatives) {
  // Three digits keep the names distinct and their alphabetical order the same as their number
  // order, for up to 1,000 of each kind.
  char name[16];
  for (int32_t i = 0; i < positives; ++i) {
    std::snprintf(name, sizeof name, "p%03d", i);
    // The share in the study list rises from 10 in 10,000 against a fixed 1 in 1,000,000, so a
    // higher number means a higher keyness.
    study.AddWord(U16(name), 10 + i, 1);
    ref.AddWord(U16(name), 1, 1);
  }
  for (int32_t i = 0; i < negatives; ++i) {
    std::snprintf(name, sizeof name, "n%03d", i);
    study.AddWord(U16(name), 1, 1);
    // One study word in 10,000 is 0.01%, against at least 0.1% here. The gap widens with i, which
    // makes n000 the least negative.
    ref.AddWord(U16(name), 1000 + 100 * i, 1);
  }
  // Needed because the p words were added before the n words, which is not word order.
  study.DoAlphabeticalAscendingSort();
  ref.DoAlphabeticalAscendingSort();
}

TEST_F(KeyWordComputationTest, CutToTheNumberWantedDropsNegativeKeyWordsFirst) {
  struct TCase {
    int32_t positives, negatives;
    int32_t keptPositives;  // the highest ones
    int32_t keptNegatives;  // the least negative ones
  };
  // All three cases find 250 words and keep 200. With 210 positives p010 to p209 stay and no
  // negative does; with 190 all of them stay, along with n000 to n009.
  for (const TCase& c : {TCase{210, 40, 200, 0}, TCase{190, 60, 190, 10}, TCase{250, 0, 200, 0}}) {
    SCOPED_TRACE(std::to_string(c.positives) + " positive, " + std::to_string(c.negatives) + " negative");
    TFilters f;
    f.maxWanted = 200;
    SetFilters(f);
    SetTotals(10000, 1000000);
    fKWs->Clear();
    fStudy = NewList();
    fRef = NewList();
    FillPositivesAndNegatives(*fStudy, *fRef, c.positives, c.negatives);
    TKeyWordComputation comp = Computation();
    EXPECT_EQ(comp.ComputeKeyWordsOfList(*fStudy), 200);
    EXPECT_EQ(fKWs->Count(), 200);
    // Counted before the cut, which is how the list can tell that its limit was reached: 250
    // found, 50 cut, 200 left.
    EXPECT_EQ(fKWs->n_actually_obtained, 250);
    EXPECT_TRUE(fKWs->LimitReached());
    EXPECT_EQ(comp.Report().cut_beyond_wanted, 50);
    W expected;
    char name[16];
    // The keyness of the p words rises with their number, so the ones kept are the last: for 210
    // positives the loop starts at 210 − 200 = 10.
    for (int32_t i = c.positives - c.keptPositives; i < c.positives; ++i) {
      std::snprintf(name, sizeof name, "p%03d", i);
      expected.push_back(U16(name));
    }
    for (int32_t i = 0; i < c.keptNegatives; ++i) {
      std::snprintf(name, sizeof name, "n%03d", i);
      expected.push_back(U16(name));
    }
    EXPECT_EQ(Sorted(KeyWords()), Sorted(expected));
    for (int32_t i = 1; i < fKWs->Count(); ++i)
      EXPECT_GE(fKWs->At(i - 1)->data.Keyness(), fKWs->At(i)->data.Keyness());
    // The notes say what removed the rows.
    const std::vector<std::u16string> notes = comp.RemovedRowsNotes();
    // One note, as the cut is the only thing that removed rows here. It gives both the number kept
    // and the number found.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(U8(notes[0]).find("200"), std::string::npos);
    EXPECT_NE(U8(notes[0]).find("250"), std::string::npos);
  }
}

TEST_F(KeyWordComputationTest, MaxWantedZeroIsClampedToOne) {
  TFilters f;
  f.maxWanted = 0;
  SetFilters(f);
  SetTotals(0, 1000000, 0, 10);
  FillPositivesAndNegatives(*fStudy, *fRef, 3, 2);
  auto stats = Stats(10000, 1);
  TKeyWordComputation comp = Computation();
  EXPECT_TRUE(comp.ComputeKeyWordsForOneText(OneText("study.lst"), *fStudy, stats.get()));
  // This path writes the raised value back into the settings, where the direct call further down
  // has to cope with a 0 by itself.
  EXPECT_EQ(fKWs->KWSettings.Get(K::max_wanted), 1);
  // p002 is the highest of the three positives, with 12 occurrences against 1 in the reference.
  EXPECT_EQ(KeyWords(), W{u"p002"});
  EXPECT_EQ(fKWs->n_actually_obtained, 5);

  // Called directly with 0 in the list's settings, one row is kept too.
  fKWs->KWSettings.Set(K::max_wanted, 0);
  fKWs->Clear();
  EXPECT_EQ(comp.ComputeKeyWordsOfList(*fStudy), 1);
  EXPECT_EQ(KeyWords(), W{u"p002"});
}

// --- The second pass ---

TEST_F(KeyWordComputationTest, SecondPassAddsReferenceWordsMissingFromTheStudyList) {
  // alpha is in both lists, beta just in this one and gamma just in the reference, so gamma can
  // come from the second pass alone.
  Fill(*fStudy, {{u"alpha", 10, 1}, {u"beta", 5, 1}});
  Fill(*fRef, {{u"alpha", 20, 3}, {u"gamma", 30, 4}});
  SetTotals(1000, 4000, 1, 5);
  // Set after the filters, which turn the second pass off.
  fKWs->KWSettings.Set(K::handle_amount, kw_handle_both_ways);
  TKeyWordComputation comp = Computation();
  // Three and not four: alpha, which the second pass meets again, is not added twice.
  EXPECT_EQ(comp.ComputeKeyWordsOfList(*fStudy), 3);
  EXPECT_EQ(Sorted(KeyWords()), (W{u"alpha", u"beta", u"gamma"}));
  const TKeyWordEntry* gamma = Row(u"gamma");
  ASSERT_NE(gamma, nullptr);
  // The totals stay in side order: the word scores as it would from the study side.
  EXPECT_NEAR(gamma->data.Keyness(), SignedLogLikelihood(0, 30, 1000, 4000), 1e-3);
  EXPECT_TRUE(gamma->data.Negative());
  EXPECT_EQ(gamma->data.Freq(), 0);
  EXPECT_EQ(gamma->data.RefFreq(), 30);
  EXPECT_EQ(gamma->data.NTexts(), 0);
  EXPECT_EQ(gamma->data.RefNTexts(), 4);
  EXPECT_NEAR(Row(u"alpha")->data.Keyness(), SignedLogLikelihood(10, 20, 1000, 4000), 1e-3);
  // Two study words (one found) and two reference words considered.
  EXPECT_EQ(fKWs->wds_considered_for_Dice, (TInt32Pair{2, 2}));
  // One word found on both sides: 2 × 1 / (2 + 2) = 0.5.
  EXPECT_FLOAT_EQ(fKWs->DiceCoefficient, 0.5f);
  EXPECT_EQ(fKWs->KWSettings.Get(K::matched_percent), 50);
}

// --- Tagged look-ups ---

TEST_F(KeyWordComputationTest, UntaggedStudyWordTakesTheMostFrequentTaggedForm) {
  struct TCase {
    const char* name;
    std::vector<TWord> ref;
    int32_t refFreq, refTexts;
  };
  // "walk" has the highest frequency of all, which shows that only forms of the study word
  // compete. In the second case the two best forms both have 9, so the number of texts, 2 or 3,
  // tells which was taken.
  for (const TCase& c : {
           TCase{"highest wins", {{u"run", 5, 1, u"<NN>"}, {u"run", 9, 3, u"<VB>"}, {u"walk", 50, 1, u"<VB>"}}, 9, 3},
           // Of equal frequencies the first collected (the first in word order) wins.
           TCase{"first of equals", {{u"run", 9, 2, u"<JJ>"}, {u"run", 5, 1, u"<NN>"}, {u"run", 9, 3, u"<VB>"}}, 9, 2},
       }) {
    SCOPED_TRACE(c.name);
    fKWs->Clear();
    fStudy = NewList();
    fRef = NewList();
    // No prefix here, so Fill leaves this list unmarked while the reference is marked as tagged.
    Fill(*fStudy, {{u"run", 10, 1}});
    Fill(*fRef, c.ref);
    SetTotals(1000, 1000);
    Computation().ComputeKeyWordsOfList(*fStudy);
    const TKeyWordEntry* e = Row(u"run");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->data.RefFreq(), c.refFreq);
    EXPECT_EQ(e->data.RefNTexts(), c.refTexts);
  }
}

TEST_F(KeyWordComputationTest, TaggedListsMatchTheSameTagWhenTagsAreTreated) {
  // A copy is changed and handed back as a whole; with tag treatment on, a look-up prefers the row
  // whose tag matches.
  TTextsett_rec32 ts = fDoc->TextSettings();
  ts.Set(TTextsett_rec32::TagTreatment, 1);
  fDoc->SetTextSettings(ts);
  struct TCase {
    std::u16string tag;
    int32_t refFreq;
  };
  // No row of the same tag: the row found by word.
  for (const TCase& c : {TCase{u"<VB>", 9}, TCase{u"<NN>", 5}, TCase{u"<RB>", 7}}) {
    SCOPED_TRACE(U8(c.tag));
    fKWs->Clear();
    fStudy = NewList();
    fRef = NewList();
    Fill(*fStudy, {{u"run", 10, 1, c.tag}});
    // The three frequencies differ, so the number found tells which row was used. <RB> has no row
    // here and ends at 7, the <JJ> row.
    Fill(*fRef, {{u"run", 7, 1, u"<JJ>"}, {u"run", 5, 1, u"<NN>"}, {u"run", 9, 1, u"<VB>"}});
    SetTotals(1000, 1000);
    Computation().ComputeKeyWordsOfList(*fStudy);
    ASSERT_EQ(fKWs->Count(), 1);
    EXPECT_EQ(fKWs->At(0)->data.RefFreq(), c.refFreq);
    // The key word keeps the tag of the study word, even for <RB>, where the reference row has
    // another one.
    EXPECT_EQ(fKWs->At(0)->data.prefix, c.tag);
  }
}

// --- Sorting and searching with one comparison ---

TEST_F(KeyWordComputationTest, OneComparatorSortsAndSearchesTheReferenceList) {
  // Out of order: sorted, then found.
  Fill(*fRef, {});
  for (const char16_t* w : {u"pear", u"Apple", u"banana", u"cherry"}) fRef->AddWord(w, 1, 1);
  EnsureWordListSorted(*fRef);
  EXPECT_EQ(fRef->At(0)->data.fWord, u"Apple");
  // The case is ignored in this list, so "apple" finds "Apple". The sorted order is Apple, banana,
  // cherry, pear.
  EXPECT_EQ(FindWordInSortedList(*fRef, u"apple"), 0);
  EXPECT_EQ(FindWordInSortedList(*fRef, u"CHERRY"), 2);
  EXPECT_EQ(FindWordInSortedList(*fRef, u"plum"), -1);
  EXPECT_EQ(FindWordInSortedList(*fRef, u"zebra"), -1);

  // The sort flags say sorted, but the rows are not: the rows decide.
  fRef->At(0)->data.fWord = u"zebra";
  EnsureWordListSorted(*fRef);
  EXPECT_EQ(fRef->At(fRef->Count() - 1)->data.fWord, u"zebra");
  EXPECT_EQ(FindWordInSortedList(*fRef, u"zebra"), fRef->Count() - 1);
  EXPECT_EQ(FindWordInSortedList(*fRef, u"banana"), 0);

  // A case-sensitive list finds each spelling.
  auto cased = NewList();
  cased->SetCaseSensitive(true);
  // Three spellings that are equal when case is ignored. The comparison must still put them in a
  // fixed order, or the search could land on the wrong one.
  for (const char16_t* w : {u"the", u"The", u"THE", u"then"}) cased->AddWord(w, 1, 1);
  EnsureWordListSorted(*cased);
  for (const char16_t* w : {u"the", u"The", u"THE", u"then"}) {
    const int32_t i = FindWordInSortedList(*cased, w);
    ASSERT_GE(i, 0) << U8(w);
    EXPECT_EQ(cased->At(i)->data.fWord, w);
  }
  // A spelling that is not there gives −1, not the nearest of the three others.
  EXPECT_EQ(FindWordInSortedList(*cased, u"tHe"), -1);
}

TEST_F(KeyWordComputationTest, ReferenceListNotInWordOrderIsSortedBeforeTheLookUps) {
  // Added straight to the list without Fill, which would have sorted them.
  for (const char16_t* w : {u"zeta", u"alpha", u"mu"}) fRef->AddWord(w, 10, 1);
  Fill(*fStudy, {{u"alpha", 10}, {u"mu", 10}, {u"zeta", 10}});
  SetTotals(1000, 1000);
  TKeyWordComputation comp = Computation();
  comp.ComputeKeyWordsOfList(*fStudy);
  // All three are found, which a binary search over zeta, alpha, mu could not do; the computation
  // has to sort the reference itself.
  EXPECT_EQ(comp.Report().matched, 3);
  EXPECT_EQ(comp.Report().unmatched, 0);
}

// --- Lemma and stop-list passes ---

TEST_F(KeyWordComputationTest, LemmaAndStopPassesRemoveRowsAndSayWhat) {
  LoadList(kLemmaList, "go -> went\n");
  LoadList(kStopList, "the\n");
  fDoc->Using_Lemmalist = true;
  fDoc->Using_Stoplist = true;
  // The reference list is empty, so all four words score as absent from it and come out as
  // positive key words. Then "went" joins "go", and "the" falls to the stop list, which leaves dog
  // and go.
  Fill(*fStudy, {{u"dog", 8}, {u"go", 9}, {u"the", 20}, {u"went", 7}});
  SetTotals(1000, 100000);
  TKeyWordComputation comp = Computation();
  EXPECT_EQ(comp.ComputeKeyWordsOfList(*fStudy), 2);
  EXPECT_EQ(Sorted(KeyWords()), (W{u"dog", u"go"}));
  // Counted before the lemma and stop passes took two rows away.
  EXPECT_EQ(fKWs->n_actually_obtained, 4);
  EXPECT_EQ(comp.Report().joined_as_lemma_forms, 1);
  EXPECT_EQ(comp.Report().removed_by_stop_list, 1);
  EXPECT_EQ(comp.Report().cut_beyond_wanted, 0);
  const TKeyWordEntry* go = Row(u"go");
  ASSERT_NE(go, nullptr);
  ASSERT_EQ(go->JoinList().size(), 1u);
  // The joined form is not lost: it stays in the join list of its head word.
  EXPECT_EQ(go->JoinList()[0]->MainWordOnly(), u"went");
  const std::vector<std::u16string> notes = comp.RemovedRowsNotes();
  // One note for each pass that removed something, the lemma pass first. The cut removed nothing
  // and adds none.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(U8(notes[0]).find("lemma"), std::string::npos);
  EXPECT_NE(U8(notes[1]).find("stop-list"), std::string::npos);
}

// --- Stops ---

TEST_F(KeyWordComputationTest, StopStateTwoEndsTheComputationWithAnEmptyList) {
  FillPositivesAndNegatives(*fStudy, *fRef, 40, 0);
  SetTotals(0, 1000000, 0, 1);
  int32_t calls = 0;
  // An interval of 0 leaves no wait between calls of the hook. The test needs at least ten calls
  // while the forty words are computed.
  SetYieldInterval(0);
  SetYieldHook([&calls] {
    // Stopping at the tenth call, not the first, lets the computation get under way, so there can
    // be partial results to throw away.
    if (++calls == 10) SetPanicState(kStopNow);
  });
  auto stats = Stats(10000, 1);
  TKeyWordComputation comp = Computation();
  EXPECT_FALSE(comp.ComputeKeyWordsForOneText(OneText("study.lst"), *fStudy, stats.get()));
  EXPECT_TRUE(comp.Report().stopped);
  EXPECT_TRUE(fRun.stop);
  // A stopped text leaves no trace: no rows, no statistics and nothing added to the number of
  // study texts.
  EXPECT_EQ(fKWs->Count(), 0);
  EXPECT_EQ(fKWs->n_actually_obtained, 0);
  EXPECT_FALSE(fKWs->LimitReached());
  EXPECT_EQ(fKWs->KWStats().Count(), 0);
  EXPECT_EQ(fRun.total_study_texts, 0);
}

// --- Mismatched reference corpora ---

TEST_F(KeyWordComputationTest, MatchedNoWordMeansNoStudyWordIsInTheReference) {
  // asked tells whether the run is expected to report a mismatch and put its question.
  struct TCase {
    const char* name;
    std::vector<TWord> ref;
    int16_t minFrequency;
    bool asked;
  };
  const std::vector<TWord> study = {{u"one", 1}, {u"two", 1}, {u"three", 1}};
  // What counts is whether a study word occurs in the reference at all, not whether one passed the
  // filters. In the first case "two" is there, so nothing is asked although the minimum of 4
  // leaves no key word.
  for (const TCase& c : {TCase{"every word filtered out but present", {{u"two", 5}}, 4, false},
                         TCase{"no word present", {{u"four", 5}}, 1, true},
                         TCase{"no word present, all filtered", {{u"four", 5}}, 4, true}}) {
    SCOPED_TRACE(c.name);
    fSink.Clear();
    // The stop flag and the number of mismatches live in the run state, so each case needs a new
    // one, and its reference language set again.
    fRun = TKeyWordsRunState();
    fRun.reference_LCID = kEnglishUS;
    TFilters f;
    f.minFrequency = c.minFrequency;
    SetFilters(f);
    SetTotals(0, 100000, 0, 1);
    fStudy = NewList();
    fRef = NewList();
    Fill(*fStudy, study);
    Fill(*fRef, c.ref);
    auto stats = Stats(1000, 1);
    // Answering no lets the run go on, which is why the call below succeeds in all three cases.
    fSink.QueueAnswer(kAnswerNo);
    TKeyWordComputation comp = Computation();
    EXPECT_TRUE(comp.ComputeKeyWordsForOneText(OneText("study.lst"), *fStudy, stats.get()));
    EXPECT_EQ(fSink.Count(), c.asked ? 1u : 0u);
    EXPECT_EQ(fRun.mismatches, c.asked ? 1 : 0);
    EXPECT_EQ(comp.Report().study_word_in_reference, !c.asked);
    EXPECT_FALSE(fRun.stop);
  }
}

TEST_F(KeyWordComputationTest, MismatchStopsSilentRunsAndWhenTheUserSaysYes) {
  // A silent run has nobody to ask, so it stops on a mismatch by itself. The other round stops
  // because the queued answer is yes.
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "asked");
    fSink.Clear();
    fRun = TKeyWordsRunState();
    fRun.reference_LCID = kEnglishUS;
    Global_run_without_error_messages = silent;
    SetTotals(0, 100000, 0, 1);
    fStudy = NewList();
    fRef = NewList();
    Fill(*fStudy, {{u"one", 60}, {u"two", 40}});
    Fill(*fRef, {{u"four", 5}});
    // Exactly 100 running words, the smallest list for which a mismatch counts. The next test has
    // 99.
    auto stats = Stats(100, 1);
    if (!silent) fSink.QueueAnswer(kAnswerYes);
    TKeyWordComputation comp = Computation();
    EXPECT_FALSE(comp.ComputeKeyWordsForOneText(OneText("study.lst"), *fStudy, stats.get()));
    EXPECT_TRUE(fRun.stop);
    EXPECT_EQ(fRun.mismatches, 1);
    EXPECT_EQ(fKWs->Count(), 0);
    EXPECT_EQ(fKWs->KWStats().Count(), 0);
  }
}

TEST_F(KeyWordComputationTest, StudyListUnder100RunningWordsIsNeverAMismatch) {
  Fill(*fStudy, {{u"one", 60}, {u"two", 39}});
  Fill(*fRef, {{u"four", 5}});
  SetTotals(0, 100000, 0, 1);
  // One word fewer than in the test above, with the same words missing from the reference. Nothing
  // is asked and both words are listed.
  auto stats = Stats(99, 1);
  TKeyWordComputation comp = Computation();
  EXPECT_TRUE(comp.ComputeKeyWordsForOneText(OneText("study.lst"), *fStudy, stats.get()));
  EXPECT_EQ(fSink.Count(), 0u);
  EXPECT_EQ(fRun.mismatches, 0);
  EXPECT_EQ(fKWs->Count(), 2);
}

// --- One text of a run and the next ---

TEST_F(KeyWordComputationTest, LanguagesThatDifferYieldNoKeyWordsAndAreReportedOnce) {
  Fill(*fStudy, {{u"word", 5}});
  Fill(*fRef, {{u"word", 5}});
  SetTotals(0, 1000, 0, 1);
  // Shows that a text which fails also removes the rows that were there before it.
  fKWs->AddKeyWord(TKeyword_entry_rec());  // the key words of a list before
  // The list's settings still say English, so the two sides no longer agree.
  fRun.reference_LCID = kFrench;
  auto stats = Stats(1000, 1);
  TKeyWordComputation comp = Computation();
  EXPECT_FALSE(comp.ComputeKeyWordsForOneText(OneText("one.lst"), *fStudy, stats.get()));
  EXPECT_FALSE(comp.ComputeKeyWordsForOneText(OneText("two.lst"), *fStudy, stats.get()));
  // Two texts failed but one message came: the run state remembers that the difference was
  // reported.
  EXPECT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fRun.languages_reported);
  EXPECT_EQ(fKWs->Count(), 0);
  EXPECT_EQ(fKWs->KWStats().Count(), 0);

  Global_run_without_error_messages = true;
  // Emptied first, so that the text found below must come from the third call.
  Global_FailureMessage.Clear();
  EXPECT_FALSE(comp.ComputeKeyWordsForOneText(OneText("three.lst"), *fStudy, stats.get()));
  // A silent run records its failure here even though the difference was already reported, and the
  // number of messages stays at 1.
  EXPECT_NE(Global_FailureMessage.Get().find("key words"), std::string::npos);
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(KeyWordComputationTest, FailedMismatchedOrEmptyTextLeavesNothingForTheNextText) {
  // What the batch saves of the second text.
  struct TSaved {
    // Starting values that no correct save would give, so a field left unfilled makes its check
    // fail.
    int32_t rows = -1, statsRows = -1, tokens = -1;
    bool severalTexts = true;
    std::u16string source;
  };
  // The four ways in which the first text can end without saving any key words.
  enum TFirst { kLanguages, kMismatch, kEmpty, kStopped };
  for (TFirst first : {kLanguages, kMismatch, kEmpty, kStopped}) {
    SCOPED_TRACE(static_cast<int>(first));
    fSink.Clear();
    fRun = TKeyWordsRunState();
    fRun.reference_LCID = kEnglishUS;
    // The stop state and the hook are global, and the last of the four cases changes both.
    SetPanicState(kRunOn);
    SetYieldHook(nullptr);
    Global_batch_mode = true;
    fKWs->Clear();
    TFilters f;
    // With a minimum of 2, the single "shared" of the empty case is filtered out although it is in
    // the reference, so that case is no mismatch.
    f.minFrequency = 2;
    SetFilters(f);
    SetTotals(0, 100000, 0, 1);
    fRef = NewList();
    Fill(*fRef, {{u"shared", 10}, {u"often", 100}});
    std::vector<TSaved> saved;
    TKeyWordsOneText text = OneText("first.lst");
    text.batch_mode = 1;
    // Takes its numbers at the moment of saving, because in a batch the list and its statistics
    // are emptied before the call returns.
    text.batch_save = [&](const std::u16string& source, int32_t, double) {
      saved.push_back({fKWs->Count(), fKWs->KWStats().Count(), fKWs->KWStats().Overall_stats.tokens,
                       fKWs->KWSettings.Get(K::several_texts), source});
      return true;
    };
    // One computation serves both texts, so that anything it kept from the first could show up in
    // the second.
    TKeyWordComputation comp = Computation();

    // The first text: three texts of 3,000 words that fail, mismatch, come out empty or stop.
    fStudy = NewList();
    Fill(*fStudy, first == kMismatch ? std::vector<TWord>{{u"foreign", 50}}
                  : first == kEmpty  ? std::vector<TWord>{{u"shared", 1}}
                                     : std::vector<TWord>{{u"shared", 30}, {u"often", 3}});
    auto firstStats = Stats(3000, 3, "first");
    if (first == kLanguages) fKWs->KWSettings.Set(K::LCID, static_cast<int32_t>(kFrench));
    if (first == kMismatch) fSink.QueueAnswer(kAnswerYes);
    if (first == kStopped) {
      SetYieldInterval(0);
      SetYieldHook([] { SetPanicState(kStopNow); });
    }
    const bool firstResult = comp.ComputeKeyWordsForOneText(text, *fStudy, firstStats.get());
    // An empty result is no failure, so this case alone answers true. Still nothing is saved for
    // it.
    EXPECT_EQ(firstResult, first == kEmpty);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(fKWs->Count(), 0);
    EXPECT_EQ(fKWs->KWStats().Count(), 0);
    EXPECT_EQ(fKWs->KWStats().Overall_stats.tokens, 0);

    // The second text: one text of 1,000 words whose key words are saved.
    SetYieldHook(nullptr);
    SetPanicState(kRunOn);
    // The caller has to clear the flag: a mismatch answered with yes, or a stop, leaves it set in
    // the run state.
    fRun.stop = false;
    fKWs->KWSettings.Set(K::LCID, static_cast<int32_t>(kEnglishUS));
    fStudy = NewList();
    Fill(*fStudy, {{u"shared", 30}, {u"second", 5}});
    auto secondStats = Stats(1000, 1, "second");
    text.filename = "second.lst";
    text.file_number = 2;
    EXPECT_TRUE(comp.ComputeKeyWordsForOneText(text, *fStudy, secondStats.get()));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].rows, 2);
    EXPECT_EQ(saved[0].statsRows, 1);
    EXPECT_EQ(saved[0].tokens, 1000);
    // The first text had three source texts and this one has one, so a true here would have been
    // carried over.
    EXPECT_FALSE(saved[0].severalTexts);
    EXPECT_EQ(saved[0].source, u"/corpus/second0.txt");
    // The empty text counts its three source texts, 3 + 1 = 4. A text that failed or was stopped
    // adds none.
    EXPECT_EQ(fRun.total_study_texts, first == kEmpty ? 4 : 1);
    // In a batch each text leaves an empty list and statistics.
    EXPECT_EQ(fKWs->Count(), 0);
    EXPECT_EQ(fKWs->KWStats().Count(), 0);
  }
}

TEST_F(KeyWordComputationTest, BatchTextNotesStartAnewAndSayWhatRemovedRows) {
  Global_batch_mode = true;
  TFilters f;
  f.maxWanted = 2;
  SetFilters(f);
  SetTotals(0, 1000000, 0, 1);
  FillPositivesAndNegatives(*fStudy, *fRef, 5, 0);
  // Stands for what an earlier text of the batch left in the document; it must not reach this
  // text's notes.
  fDoc->fNotes.Add(u"a note of the text before");
  std::vector<std::u16string> notes;
  TKeyWordsOneText text = OneText("study.lst");
  text.batch_mode = 1;
  text.file_number = 7;
  text.batch_save = [&](const std::u16string&, int32_t, double) {
    // Read while saving, because that is the moment at which the notes have to be complete.
    notes = fDoc->fNotes.Lines();
    return true;
  };
  auto stats = Stats(10000, 1);
  EXPECT_TRUE(Computation().ComputeKeyWordsForOneText(text, *fStudy, stats.get()));
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0], U16(list_type_as_string(kListKeyWords)));
  EXPECT_EQ(std::count(notes.begin(), notes.end(), u"a note of the text before"), 0);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), u"# 7"), 1);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), u"based on 1 files"), 1);
  // The cut comes after the standard notes, which do not erase it.
  const auto cut = std::find_if(notes.begin(), notes.end(), [](const std::u16string& line) {
    // The note of the cut is indented by a tab and names the 5 entries found before the list was
    // cut to 2.
    return line.starts_with(u"\t") && U8(line).find("5 entries found") != std::string::npos;
  });
  EXPECT_NE(cut, notes.end());
}

TEST_F(KeyWordComputationTest, SingleListRunCollectsTheStatisticsOfEveryListComputed) {
  Fill(*fRef, {{u"shared", 10}});
  SetTotals(0, 100000, 0, 1);
  TKeyWordComputation comp = Computation();
  int32_t afterText = 0;
  TKeyWordsOneText text = OneText("a.lst");
  // Called once for each text computed, with mode 0 outside a batch. The counter is checked after
  // both texts.
  text.after_text = [&](uint8_t mode) {
    EXPECT_EQ(mode, 0);
    ++afterText;
  };
  Fill(*fStudy, {{u"shared", 30}});
  auto two = Stats(2000, 2, "a");
  EXPECT_TRUE(comp.ComputeKeyWordsForOneText(text, *fStudy, two.get()));
  EXPECT_TRUE(fKWs->KWSettings.Get(K::several_texts));
  // With several texts the source is the first one's name without its extension, followed by
  // "etc."; a single text gives its full name.
  EXPECT_EQ(fKWs->KWSettings.Get(K::source_name), u"/corpus/a0 etc.");
  EXPECT_EQ(afterText, 1);

  fStudy = NewList();
  Fill(*fStudy, {{u"shared", 40}, {u"own", 4}});
  auto one = Stats(500, 1, "b");
  text.filename = "b.lst";
  EXPECT_TRUE(comp.ComputeKeyWordsForOneText(text, *fStudy, one.get()));
  // The key words are the last list's; the statistics hold the texts of both.
  EXPECT_EQ(Sorted(KeyWords()), (W{u"own", u"shared"}));
  EXPECT_EQ(fKWs->KWStats().Count(), 3);
  // 2,000 words from the first list and 500 from the second. Outside a batch the statistics are
  // not emptied between texts, whereas the rows are replaced.
  EXPECT_EQ(fKWs->KWStats().Overall_stats.tokens, 2500);
  EXPECT_EQ(fRun.total_study_texts, 3);
  EXPECT_EQ(afterText, 2);
  EXPECT_GT(fRun.considered, 0);
}

}  // namespace
}  // namespace corvane
