// Tests of the key-word list and its entries: cells, sorts, look-ups, stream forms, settings.
#include "keywords/keywordlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/corvaneholder.h"
#include "foundation/cvbaseholder.h"
#include "foundation/gridheaderlist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;
using L = TKeyWordList;

// --- Fixtures ---

class KeyWordListTest : public ::testing::Test {
protected:
  // The in-memory store goes in first, because sharing and the current tool are set up after it.
  // The framework builds the fixture anew for each test, so no test starts from a store that
  // another one wrote to. TearDown undoes the steps in reverse: it unbinds the shared settings
  // while the store is still in place, then takes the store away.
  void SetUp() override {
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
  }
  void TearDown() override {
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
  }
};

// The rows are written as positional lists, so the order of these fields is part of the tests:
// word, frequency, reference frequency, keyness, texts, BIC, log ratio, negative flag, reference
// texts, affixes, category. A short row such as {u"c", 5, 1, 2.0f} sets frequency 5, reference
// frequency 1 and keyness 2, and the defaults fill the rest. Moving a field would silently shift
// the numbers in the tables below.
struct TRow {
  std::u16string word;
  int32_t freq = 0, refFreq = 0;
  float keyness = 0;
  int32_t nTexts = 0;
  float bic = 0;
  float logRatio = 0;
  bool negative = false;
  int32_t refNTexts = 0;
  std::u16string prefix{}, suffix{}, category{};
};

// The category is left out here because it is set on the list's entry and not in this record;
// AddRow adds it once the entry exists.
TKeyword_entry_rec Record(const TRow& r) {
  TKeyword_entry_rec d;
  d.word = r.word;
  d.prefix = r.prefix;
  d.suffix = r.suffix;
  d.SetFreq(r.freq);
  d.SetRefFreq(r.refFreq);
  d.SetKeyness(r.keyness);
  d.SetNTexts(r.nTexts);
  d.SetBICScore(r.bic);
  d.SetLogRatio(r.logRatio);
  d.SetNegative(r.negative);
  d.SetRefNTexts(r.refNTexts);
  return d;
}

// The index returned is the one that Join and the other list calls take. It holds only until a Zap
// removes rows in front of it. An empty category is not written at all, so such a row keeps
// whatever a new entry starts with.
int32_t AddRow(TKeyWordList& list, const TRow& r) {
  const int32_t i = list.AddKeyWord(Record(r));
  if (!r.category.empty()) list.SetACategoryString(i, r.category);
  return i;
}

// Side 0 is the study corpus and side 1 the reference. The share columns divide by these totals:
// with 1000 study tokens a frequency of 40 is 4 %, and with 100000 reference tokens a frequency of
// 100 is 0.1 %.
void SetTotals(TKeyWordList& list, int32_t study, int32_t reference, int32_t studyTexts, int32_t refTexts) {
  list.KWSettings.Set(K::running_words, 0, study);
  list.KWSettings.Set(K::running_words, 1, reference);
  list.KWSettings.Set(K::n_texts, 0, studyTexts);
  list.KWSettings.Set(K::n_texts, 1, refTexts);
}

// The upper tail of the chi-square distribution with one degree of freedom, written with the
// complementary error function. Keyness carries a sign for negative key words, so the absolute
// value is taken first; without it the square root would give NaN. A keyness of 3.84 gives about
// 0.05, whether positive or negative, and 0 gives 1.
double PValue(double g2) { return std::erfc(std::sqrt(std::fabs(g2) / 2.0)); }

// A matched pair for the cell tests. With the totals 1000 and 100000, beta has 4 % against 0.1 %
// and so is over-used, while alpha has 0.2 % against 0.9 %, which is why its keyness and log ratio
// are below zero. Its BIC score is still stored as a positive 8.
const TRow kPositive{u"beta", 40, 100, 25.5f, 3, 12.25f, 1.5f, false, 20, {}, {}, u"A"};
const TRow kNegative{u"alpha", 2, 900, -18.0f, 1, 8.0f, -2.75f, true, 45, {}, {}, {}};

// --- Grid cells ---

struct TCellCase {
  // Rows and columns count from zero, and row 0 is the first row added. The type held in the
  // expected value also decides which kind of cell the test demands: a double needs a number cell,
  // a string needs a text cell.
  const char* name;
  int32_t row;
  int32_t column;
  std::variant<double, std::u16string> expected;
  std::function<void(TKeyWordList&)> setup;  // changes to the list before the cell is drawn
};

// Each case builds its own holder and list, so a setup step that clears a score flag or a total
// cannot reach the next case. The row one past the end is covered too: it must come back filled,
// as an empty text and not as a number.
TEST_F(KeyWordListTest, DrawgridDataRecFillsEveryColumnOfPositiveAndNegativeKeyWords) {
  // Marks a cell that stays a number cell but has no figure to show. It is expected where a share
  // would have a total of zero to divide by, and where the list says it has no BIC or log ratio
  // scores.
  const double noValue = kNoValue;
  auto tokens = [](TKeyWordList&) {};
  // In this mode a share counts texts in place of tokens: beta occurs in 3 of 4 study texts, so 75
  // %, and alpha in 45 of 50 reference texts, so 90 %.
  auto textsMode = [](TKeyWordList& l) { l.KWSettings.Set(K::texts_not_tokens, true); };
  const std::vector<TCellCase> cases = {
      {"row number", 0, 0, 1.0, tokens},
      {"row number 2", 1, 0, 2.0, tokens},
      {"key word", 0, 1, std::u16string(u"beta"), tokens},
      {"negative key word", 1, 1, std::u16string(u"alpha"), tokens},
      {"study freq", 0, 2, 40.0, tokens},
      {"study share of tokens", 0, 3, 40 * 100.0 / 1000, tokens},
      {"negative study share", 1, 3, 2 * 100.0 / 1000, tokens},
      {"study share of texts", 0, 3, 3 * 100.0 / 4, textsMode},
      {"study share without tokens", 0, 3, noValue, [](TKeyWordList& l) { l.KWSettings.Set(K::running_words, 0, 0); }},
      {"texts", 0, 4, 3.0, tokens},
      {"texts of a negative key word", 1, 4, 1.0, tokens},
      {"reference freq", 1, 5, 900.0, tokens},
      {"reference share of tokens", 0, 6, 100 * 100.0 / 100000, tokens},
      {"negative reference share", 1, 6, 900 * 100.0 / 100000, tokens},
      {"reference share of texts", 1, 6, 45 * 100.0 / 50, textsMode},
      {"reference share without texts", 1, 6, noValue,
       [](TKeyWordList& l) {
         // Both changes are needed: the number of texts only becomes the divisor once the list
         // counts texts, and then a total of zero must lead to the no-value mark.
         l.KWSettings.Set(K::texts_not_tokens, true);
         l.KWSettings.Set(K::n_texts, 1, 0);
       }},
      {"BIC", 0, 7, 12.25, tokens},
      {"negative BIC", 1, 7, 8.0, tokens},
      {"BIC absent", 0, 7, noValue, [](TKeyWordList& l) { l.has_BIC_Scores = false; }},
      {"keyness", 0, 8, 25.5, tokens},
      {"negative keyness", 1, 8, -18.0, tokens},
      {"log ratio", 0, 9, 1.5, tokens},
      {"negative log ratio", 1, 9, -2.75, tokens},
      {"log ratio absent", 1, 9, noValue, [](TKeyWordList& l) { l.has_LOGR_scores = false; }},
      {"p", 0, 10, PValue(25.5), tokens},
      {"p of a negative key word", 1, 10, PValue(18.0), tokens},
      {"lemmas without joined forms", 0, 11, std::u16string(), tokens},
      {"set", 0, 12, std::u16string(u"A"), tokens},
      {"empty set", 1, 12, std::u16string(), tokens},
      {"past the rows", 2, 8, std::u16string(), tokens},
  };
  for (const TCellCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCVBaseHolder holder;
    TKeyWordList list(&holder);
    list.SetGridHeadings(CopyOfBaseHeadings(kListKeyWords));
    SetTotals(list, 1000, 100000, 4, 50);
    AddRow(list, kPositive);
    AddRow(list, kNegative);
    c.setup(list);
    TGrid_data_rec cell;
    list.DrawgridDataRec(c.column, c.row, cell, L::kGridKind);
    EXPECT_TRUE(cell.fFilled);
    if (const auto* text = std::get_if<std::u16string>(&c.expected)) {
      EXPECT_EQ(cell.fValueKind, kCellText);
      // A cell carries the affixes apart from the main text, so the three parts are joined before
      // comparing. In these rows the affixes are empty and the joined text is the bare word.
      EXPECT_EQ(U8(cell.fPrefix + cell.fText + cell.fSuffix), U8(*text));
    } else {
      const double v = std::get<double>(c.expected);
      EXPECT_EQ(cell.fValueKind, kCellNumber);
      // The record holds its scores as 32-bit floats, so exact equality with a double is too
      // strict. The tolerance is a millionth of the value, with 1e-6 as the floor: the reference
      // frequency 900 may be off by 0.0009.
      EXPECT_NEAR(cell.fValue, v, std::max(1e-6, std::fabs(v) * 1e-6));
    }
  }
}

// The switch lies at 0.0001, which itself still reads plain. Plain values keep up to four
// significant digits, so 0.012346 becomes 0.01235; below the switch two digits and an exponent
// remain, so 0.00009 becomes 9.0E-5. Zero, minus zero and negative input all give a single 0,
// while NaN gives an empty text.
TEST(PValueText, ReadsPlainFromOneTenThousandthAndWithAnExponentBelow) {
  const struct {
    double p;
    const char* shown;
  } cases[] = {
      {1, "1"},
      {0.05, "0.05"},
      {0.5, "0.5"},
      {0.012346, "0.01235"},
      {0.0001, "0.0001"},
      {0.00015, "0.00015"},
      {0.00009, "9.0E-5"},
      {3.2e-61, "3.2E-61"},
      {1e-300, "1.0E-300"},
      {4.9406564584124654e-324, "4.9E-324"},  // the smallest Double
      {0, "0"},
      {-0.0, "0"},
      {-1e-20, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(PValueText(c.p)), c.shown) << c.p;
  EXPECT_EQ(U8(PValueText(std::nan(""))), "");
}

TEST_F(KeyWordListTest, TinyPValueCellKeepsTheDoubleAndReadsWithAnExponent) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  list.SetGridHeadings(CopyOfBaseHeadings(kListKeyWords));
  TRow r = kPositive;
  r.keyness = 275.0f;  // p 9.2e-62, below what a Single holds
  AddRow(list, r);
  AddRow(list, kNegative);
  const double tiny = PValue(275.0);
  // Makes sure the case does its work: the smallest positive 32-bit float is about 1.4e-45, so a p
  // below 1e-50 survives only if the cell holds a double the whole way.
  ASSERT_LT(tiny, 1e-50);
  const struct {
    int32_t row;
    double p;
  } cases[] = {{0, tiny}, {1, PValue(18.0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TGrid_data_rec cell;
    list.DrawgridDataRec(L::kColP, c.row, cell, L::kGridKind);
    EXPECT_EQ(cell.fValueKind, kCellNumber);
    // The quotient is compared with 1 because the values are so small: any absolute tolerance
    // large enough to be practical would also accept 0 in place of a p near 1e-61.
    EXPECT_NEAR(cell.fValue / c.p, 1.0, 1e-9);
    // The text reads back as the same p, to its two significant digits.
    EXPECT_NEAR(std::stod(U8(cell.fText)) / c.p, 1.0, 0.05) << U8(cell.fText);
    // The tab-separated row shows that text, not a run of zeros.
    EXPECT_NE(U8(list.EntryDetailsAsString(c.row)).find(U8(cell.fText)), std::string::npos);
  }
  EXPECT_NE(U8(list.EntryDetailsAsString(0)).find("9.2E-62"), std::string::npos) << U8(list.EntryDetailsAsString(0));
  // Ten zeros after the point are what a fixed number of decimals would give for this p, so their
  // absence shows that the row text uses the exponent form.
  EXPECT_EQ(U8(list.EntryDetailsAsString(0)).find("0.0000000000"), std::string::npos);
}

// The rows span both signs and both sides of 3.84. The negative flag stays set in all of them,
// also where keyness is above zero, so the test shows too that p follows from the keyness alone. A
// keyness of 0 gives exactly 1, the upper bound.
TEST_F(KeyWordListTest, PValueIsNeverNegative) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  for (float k : {-1500.0f, -30.0f, -3.84f, -0.01f, 0.0f, 0.01f, 3.84f, 30.0f}) {
    TRow r = kNegative;
    r.keyness = k;
    AddRow(list, r);
  }
  for (int32_t i = 0; i < list.Count(); ++i) {
    // Held as a float, the p for a keyness of -1500 is too small to represent and becomes 0. That
    // is why the check below allows zero and does not ask for a value above it.
    const float p = list.NumericalValue(L::kColP, i);
    EXPECT_GE(p, 0.0f) << "keyness " << list.KeywordData(i).Keyness();
    EXPECT_LE(p, 1.0f);
    EXPECT_NEAR(p, PValue(list.KeywordData(i).Keyness()), 1e-7);
  }
}

// For a share column the call hands back the parts of the fraction, not just the result: raw
// count, total and the unit counted. In tokens mode that is 40 of 1000; in texts mode the
// reference side takes its number of texts, 20 of 50, and not its frequency of 100.
TEST_F(KeyWordListTest, NumericalDataMarksSharesAndDecimals) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  SetTotals(list, 1000, 100000, 4, 50);
  AddRow(list, kPositive);
  TNumericalData d;
  list.NumericalData(L::kColFreqShare, 0, d);
  EXPECT_EQ(U8(d.fLabel), "tokens");
  EXPECT_EQ(d.fRaw, 40);
  EXPECT_EQ(d.fTotal, 1000);
  EXPECT_TRUE(d.fHasDecimals);
  list.KWSettings.Set(K::texts_not_tokens, true);
  list.NumericalData(L::kColRefShare, 0, d);
  EXPECT_EQ(U8(d.fLabel), "text files");
  EXPECT_EQ(d.fRaw, 20);
  EXPECT_EQ(d.fTotal, 50);
  for (int32_t c = L::kColBIC; c <= L::kColP; ++c) {
    list.NumericalData(c, 0, d);
    EXPECT_TRUE(d.fHasDecimals) << c;
  }
  list.NumericalData(L::kColFreq, 0, d);
  EXPECT_FALSE(d.fHasDecimals);
  // Per million when the display asks for it.
  SetDisplayWordsPerMillion(4);
  // Back to counting tokens, since the texts mode from above is still on. The share is then 40 of
  // 1000 tokens scaled to a million, which is 40000.
  list.KWSettings.Set(K::texts_not_tokens, false);
  EXPECT_NEAR(list.NumericalValue(L::kColFreqShare, 0), 40 * 1e6 / 1000, 1e-3);
  const auto [bic, negative] = list.NumericalDataAndNegative(L::kColBIC, 0);
  EXPECT_FLOAT_EQ(bic, 12.25f);
  EXPECT_FALSE(negative);
}

// A list without statistics does not count as based on one text, so the stored 3 is shown. With
// exactly one text in the statistics the column shows 1 whatever the record says, as a key word
// cannot occur in more texts than there are.
TEST_F(KeyWordListTest, TextsColumnShowsOneForAListBasedOnOneText) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  AddRow(list, kPositive);
  EXPECT_FALSE(list.BasedOnOneTextFile());
  EXPECT_EQ(list.NumericalValue(L::kColTexts, 0), 3.0f);
  TOne_text_stats_rec text;
  text.filename = u"/corpus/one.txt";
  list.KWStats().AddEntry(text);
  EXPECT_TRUE(list.BasedOnOneTextFile());
  EXPECT_EQ(list.NumericalValue(L::kColTexts, 0), 1.0f);
  // A word-list document's statistics count instead of the list's own.
  TCVStatsList documentStats(&holder, CurrentSignature(kToolWordList));
  // The document's statistics are still empty here. The list's own single text no longer counts
  // once they are attached, so the answer turns back to false.
  list.SetDocumentStats(&documentStats);
  EXPECT_FALSE(list.BasedOnOneTextFile());
}

// The tag display is a setting of the document, so this test needs a full document holder and not
// the plain base holder. Display 0 shows the word alone, 1 and 2 show it with both affixes, and 3
// shows the affixes without the word. The grid cell, the entry and the list each build the text
// through their own call, and all three must agree.
TEST_F(KeyWordListTest, KeyWordColumnFollowsTheTagDisplay) {
  TCorvaneholder doc(nullptr, nullptr, nullptr, GetTextSettings(), false, false, nullptr, nullptr);
  TKeyWordList list(&doc);
  TRow r = kPositive;
  r.prefix = u"<NN>";
  r.suffix = u"_s";
  AddRow(list, r);
  const struct {
    uint8_t display;
    const char* shown;
  } cases[] = {{0, "beta"}, {1, "<NN>beta_s"}, {2, "<NN>beta_s"}, {3, "<NN>_s"}};
  for (const auto& c : cases) {
    doc.SetTextSettingsTagDisplay(c.display);
    TGrid_data_rec cell;
    list.DrawgridDataRec(L::kColKeyWord, 0, cell, L::kGridKind);
    EXPECT_EQ(U8(cell.fPrefix + cell.fText + cell.fSuffix), c.shown) << int(c.display);
    EXPECT_EQ(U8(list.At(0)->GetAWordAsString(0, L::kColKeyWord)), c.shown);
    EXPECT_EQ(U8(list.KWWordAsString(0)), c.shown);
  }
}

TEST_F(KeyWordListTest, LemmasColumnListsTheJoinedForms) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  const int32_t head = AddRow(list, {u"w", 10, 5, 12, 2, 3, 1, false, 1});
  AddRow(list, {u"a", 4, 1, 3, 1, 1, 1, false, 1});
  AddRow(list, {u"b", 6, 2, 4, 1, 1, 1, false, 1});
  // The indexes 1 and 2 are still right for the second call because joined rows keep their places
  // until Zap. Zap then drops them, and the three rows shrink to the head word, which carries its
  // forms with it.
  ASSERT_TRUE(list.Join(head, 1, false));
  ASSERT_TRUE(list.Join(head, 2, false));
  list.Zap();
  ASSERT_EQ(list.Count(), 1);
  TGrid_data_rec cell;
  list.DrawgridDataRec(L::kColLemmas, 0, cell, L::kGridKind);
  EXPECT_EQ(U8(cell.fText), "a[4] b[6]");
  // The number behind the column is the joined total, 10 for the head word plus 4 and 6 for its
  // forms. With the head-word-only setting it falls back to the head word's own 10, although the
  // forms are still joined.
  EXPECT_EQ(list.NumericalValue(L::kColLemmas, 0), 20.0f);
  SetLemmaHeadWordFreqOnly(true);
  EXPECT_EQ(list.NumericalValue(L::kColLemmas, 0), 10.0f);
  const std::vector<std::u16string> lemmas = list.LemmaListFromThisList();
  ASSERT_EQ(lemmas.size(), 1u);
  EXPECT_EQ(U8(lemmas[0]), "w -> a,b");
  // Each joined form gives one line, with the form as the text and its frequency as the attached
  // number.
  TStringsWithObjects lines;
  list.AddJoinedWordDataToStringlist(0, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(U8(lines[0].fText), "a");
  EXPECT_EQ(lines[0].fObject, 4);
  EXPECT_EQ(lines[1].fObject, 6);
}

// Display 4 means per million and 2 means percent. The unit in a heading is exchanged in both
// directions, but only for the two share columns: a percent sign in the keyness heading is left
// alone. Text in front of the unit, such as the RC. of the reference column, stays.
TEST_F(KeyWordListTest, CheckedPPMFormatHeadingFollowsTheNumberDisplay) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  SetDisplayWordsPerMillion(4);
  EXPECT_EQ(U8(list.CheckedPPMFormatHeading(L::kColRefShare, u"RC. %")), "RC. per million");
  EXPECT_EQ(U8(list.CheckedPPMFormatHeading(L::kColFreqShare, u"%")), "per million");
  EXPECT_EQ(U8(list.CheckedPPMFormatHeading(L::kColKeyness, u"Keyness %")), "Keyness %");
  SetDisplayWordsPerMillion(2);
  EXPECT_EQ(U8(list.CheckedPPMFormatHeading(L::kColFreqShare, u"per million")), "%");
}

// The list keeps the cursor itself, so every call moves on by one row. The value is the keyness
// rounded to a whole number with its sign kept, and the rank counts from 1. A call past the last
// row gives an empty word with rank 0 and still advances, so three calls on two rows leave the
// cursor at 3.
TEST_F(KeyWordListTest, GetNextCloudDatumAdvancesPastTheEnd) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  AddRow(list, kPositive);
  AddRow(list, kNegative);
  TCloudDatum d = list.GetNextCloudDatum();
  EXPECT_EQ(U8(d.fWord), "beta");
  EXPECT_EQ(d.fValue, 26);  // 25.5 rounded half away from zero
  EXPECT_EQ(d.fRank, 1);
  d = list.GetNextCloudDatum();
  EXPECT_EQ(d.fValue, -18);
  EXPECT_EQ(d.fRank, 2);
  d = list.GetNextCloudDatum();
  EXPECT_TRUE(d.fWord.empty());
  EXPECT_EQ(d.fRank, 0);
  EXPECT_EQ(list.CloudCursor(), 3);
}

// --- Sorts ---

// Entries with distinct values for every key; joined forms for the last two keys.
struct TSortRow {
  // The joined frequencies become extra rows that are joined to this one, so they feed the number
  // of forms and the entropy without being rows of the sorted list.
  TRow row{};
  std::vector<int32_t> joinedFreqs{};
};

// The orders differ from key to key, so a sort that used the wrong key would show. Some keys do
// tie: several words have the same full length, two rows have no joined forms, and the
// capital-letter key has only two values. Alpha has a BIC score below zero to reach the rule that
// such a score counts as 0.
const std::vector<TSortRow> kSortRows = {
    {{u"delta", 7, 30, 14.0f, 5, 9.5f, 0.5f, false, 2, u"p3", u"s1", u"c"}, {3}},
    {{u"Alpha", 12, 4, 31.0f, 2, -1.0f, 2.5f, false, 9, u"p1", u"s4", u"a"}, {}},
    {{u"echo", 3, 80, -22.0f, 1, 15.0f, -3.0f, true, 7, u"p5", u"s2", u""}, {1, 1}},
    {{u"bravo", 25, 60, 5.0f, 8, 2.0f, 1.0f, false, 4, u"p2", u"s5", u"b"}, {}},
    {{u"Charlie", 1, 200, -40.0f, 3, 30.0f, -4.5f, true, 5, u"p4", u"s3", u"d"}, {5, 2, 2}},
};

// Folds only the 26 basic capitals, by the fixed distance of 32 between A and a. That covers the
// words in these tables; accented letters would pass through unchanged.
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// Shannon entropy divided by its highest possible value, so the result lies between 0 and 1. With
// fewer than two counts it returns 0 at once, because the logarithm of 1 would make the divisor
// zero. Counts must be above zero. For 7 and 3 the sum is about 0.611, and divided by log 2,
// 0.693, it gives about 0.88.
double Entropy(const std::vector<int64_t>& counts) {
  if (counts.size() < 2) return 0;
  double total = 0, h = 0;
  for (int64_t c : counts) total += static_cast<double>(c);
  for (int64_t c : counts) h -= c / total * std::log(c / total);
  return h / std::log(static_cast<double>(counts.size()));
}

using TSortKey = std::variant<double, std::u16string>;

// The value each sort key orders by, worked out from the row itself.
TSortKey ExpectedKey(int32_t sort, const TSortRow& s) {
  const TRow& r = s.row;
  // The head word's own frequency comes first and the joined ones follow, so a word without forms
  // has a single count and an entropy of 0.
  std::vector<int64_t> counts{r.freq};
  counts.insert(counts.end(), s.joinedFreqs.begin(), s.joinedFreqs.end());
  switch (sort) {
    case 0: return Lower(r.word);
    // Capitals get the higher value, so an ascending sort puts words with a small first letter in
    // front.
    case 1: return (r.word[0] >= u'A' && r.word[0] <= u'Z') ? 1.0 : 0.0;
    // Reversing the letters sorts by word endings: delta is compared as atled and bravo as ovarb.
    case 2: {
      std::u16string w = Lower(r.word);
      std::reverse(w.begin(), w.end());
      return w;
    }
    // The length takes in both affixes: delta with p3 and s1 counts 9, the same as Alpha and
    // bravo.
    case 3: return static_cast<double>(r.prefix.size() + r.word.size() + r.suffix.size());
    // The row's own frequency, without its joined forms. It matters in the table: Charlie has 1
    // alone but 10 with its forms, and must still come first in an ascending sort.
    case 4: return static_cast<double>(r.freq);
    case 5: return static_cast<double>(r.refFreq);
    case 6: return static_cast<double>(r.keyness);
    case 7: return std::fabs(static_cast<double>(r.keyness));
    // The stored score has no sign for a negative key word, so the flag supplies it: echo with 15
    // sorts as -15. A score below zero counts as 0, so Alpha with -1 stands between the negative
    // key words and bravo with 2.
    case 8: return static_cast<double>(r.bic < 0 ? 0 : (r.negative ? -r.bic : r.bic));
    case 9: return static_cast<double>(r.logRatio);
    case 10: return r.prefix;
    case 11: return r.suffix;
    case 12: return static_cast<double>(r.nTexts);
    case 13: return r.category;
    case 14: return static_cast<double>(s.joinedFreqs.size());
    case 15: return Entropy(counts);
    default: return 0.0;
  }
}

// Compares with case, since the table mixes Alpha and bravo. The pointer leads into the constant
// table, and null means the list holds a word that was not put there.
const TSortRow* RowOfWord(const std::u16string& word) {
  for (const TSortRow& s : kSortRows)
    if (s.row.word == word) return &s;
  return nullptr;
}

// Rows are only appended while the joins are made, so the head index stays right until Zap removes
// the joined forms and leaves five rows. The assertions return from this helper alone and not from
// the test that called it.
void FillSortList(TKeyWordList& list) {
  for (const TSortRow& s : kSortRows) {
    const int32_t head = AddRow(list, s.row);
    for (int32_t f : s.joinedFreqs) {
      TRow form{s.row.word + u"x", f, 1, 1, 1, 1, 1, false, 1};
      const int32_t i = AddRow(list, form);
      ASSERT_TRUE(list.Join(head, i, false));
    }
  }
  list.Zap();
  ASSERT_EQ(list.Count(), static_cast<int32_t>(kSortRows.size()));
}

// The order is judged by comparing keys and not words. Rows with equal keys may come in either
// order, so a fixed list of words would fail where the sort is right. The expected keys are
// computed from the table and sorted with the standard library, then set against the keys of the
// rows in the order the list gives them.
TEST_F(KeyWordListTest, EverySortOrdersAsTheExpectedKeys) {
  for (int32_t sort = 0; sort < L::kKWSortKeyCount; ++sort) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(testing::Message() << "sort " << sort << (ascending ? " ascending" : " descending"));
      TCVBaseHolder holder;
      TKeyWordList list(&holder);
      FillSortList(list);
      list.Set1Sort(0, sort);
      list.SetSortAscending(0, ascending);
      list.DoASort(-1, 0, list.Count() - 1);

      std::vector<TSortKey> expected;
      for (const TSortRow& s : kSortRows) expected.push_back(ExpectedKey(sort, s));
      // For one sort key all the variants hold the same type, so this compares plain numbers or
      // plain strings.
      std::sort(expected.begin(), expected.end());
      if (!ascending) std::reverse(expected.begin(), expected.end());
      std::vector<TSortKey> got;
      for (int32_t i = 0; i < list.Count(); ++i) {
        const TSortRow* s = RowOfWord(list.At(i)->data.word);
        ASSERT_NE(s, nullptr);
        got.push_back(ExpectedKey(sort, *s));
      }
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) {
        if (const double* d = std::get_if<double>(&expected[i])) EXPECT_NEAR(std::get<double>(got[i]), *d, 1e-9) << i;
        else EXPECT_EQ(U8(std::get<std::u16string>(got[i])), U8(std::get<std::u16string>(expected[i]))) << i;
      }
    }
  }
}

// Here c and a tie at frequency 5 and b has 1, so frequency alone puts b last and leaves the other
// two open. The word as second key, ascending, settles it as a before c, which is not the order in
// which they were added.
TEST_F(KeyWordListTest, SecondLevelBreaksTiesOfTheFirst) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  AddRow(list, {u"c", 5, 1, 2.0f});
  AddRow(list, {u"a", 5, 1, 9.0f});
  AddRow(list, {u"b", 1, 1, 4.0f});
  list.Set1Sort(0, L::kKWSortFreq);
  list.SetSortAscending(0, false);
  list.SetSecondSortAsWordSort();
  list.SetSortAscending(1, true);
  list.DoASort(-1, 0, list.Count() - 1);
  EXPECT_EQ(list.KWSAsStringList(), (std::vector<std::u16string>{u"a", u"c", u"b"}));
}

// Keyness sorts with its sign, so the strongest negative key word, Charlie at -40, ends up last
// and not near the top. The alphabetical order afterwards ignores case: Alpha, bravo, Charlie.
// Here the sort keys are set first and a separate DoASort call puts the rows in order.
TEST_F(KeyWordListTest, DefaultSortIsByKeynessHighestFirst) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  EXPECT_EQ(list.GetSortSystem(0), L::kKWSortKeyness);
  EXPECT_FALSE(list.GetSortAscending(0));
  for (const TSortRow& s : kSortRows) AddRow(list, s.row);
  list.DoASort(-1, 0, list.Count() - 1);
  EXPECT_EQ(list.KWSAsStringList(), (std::vector<std::u16string>{u"Alpha", u"delta", u"bravo", u"echo", u"Charlie"}));
  list.EnsureAlphabeticalAscendingSort();
  EXPECT_EQ(list.GetSortSystem(0), L::kKWSortWord);
  EXPECT_TRUE(list.GetSortAscending(0));
  list.DoASort(-1, 0, list.Count() - 1);
  EXPECT_EQ(list.KWSAsStringList(), (std::vector<std::u16string>{u"Alpha", u"bravo", u"Charlie", u"delta", u"echo"}));
  EXPECT_TRUE(list.SortedByWord());
}

// On the first level a share column sorts by its frequency, so 3 gives the same key as 2 and 6 the
// same as 5, and p sorts by keyness. Only the word column depends on the display style, which
// picks word, ending, length or capitals. On the later levels the table expects just two answers:
// keyness, or the word where the column is the row number, BIC, keyness or p, or the word column
// in capitals style.
TEST_F(KeyWordListTest, HeaderColumnToSortNeededMapsColumnsToSorts) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  const struct {
    int32_t level, column, style, sort;
  } cases[] = {
      {0, 0, 0, 0},  {0, 1, 0, 0},  {0, 1, 1, 2},  {0, 1, 2, 3},  {0, 1, 3, 1},   {0, 2, 0, 4},
      {0, 3, 0, 4},  {0, 4, 0, 12}, {0, 5, 0, 5},  {0, 6, 0, 5},  {0, 7, 0, 8},   {0, 8, 0, 6},
      {0, 9, 0, 9},  {0, 10, 0, 6}, {0, 11, 0, 14}, {0, 12, 0, 13}, {0, 13, 0, 0},
      {1, 0, 0, 0},  {1, 1, 0, 6},  {1, 1, 3, 0},  {1, 2, 0, 6},  {1, 4, 0, 6},   {1, 6, 0, 6},
      {1, 7, 0, 0},  {1, 8, 0, 0},  {1, 12, 0, 6}, {2, 3, 0, 6},  {2, 10, 0, 0},  {2, 1, 2, 6},
  };
  for (const auto& c : cases) {
    // The style is part of the list and stays from one case to the next, so it is set before each
    // query, also for columns that ignore it.
    list.SetWordColumnDisplay(c.style);
    EXPECT_EQ(list.HeaderColumnToSortNeeded(c.level, c.column), c.sort)
        << "level " << c.level << " column " << c.column << " style " << c.style;
  }
}

// --- Look-ups ---

TEST_F(KeyWordListTest, FindWordLooksUpWordsAndAffixes) {
  // The same look-ups run on a list sorted by word and on one sorted by keyness, because a search
  // that relied on alphabetical order would miss words in the second. The two entries for beta
  // differ only in their prefix, so a look-up by word alone may return either one, and only a
  // look-up with affixes can tell them apart.
  for (bool alphabetical : {true, false}) {
    SCOPED_TRACE(alphabetical ? "sorted by word" : "sorted by keyness");
    TCVBaseHolder holder;
    TKeyWordList list(&holder);
    AddRow(list, {u"gamma", 5, 1, 9.0f});
    AddRow(list, {u"beta", 3, 1, 2.0f, 0, 0, 0, false, 0, u"<VB>", u""});
    AddRow(list, {u"beta", 4, 1, 7.0f, 0, 0, 0, false, 0, u"<NN>", u""});
    AddRow(list, {u"alpha", 5, 1, 1.0f});
    if (alphabetical) list.EnsureAlphabeticalAscendingSort();
    list.DoASort(-1, 0, list.Count() - 1);
    // Turns a result into text for comparing. The check for an index below zero comes first, since
    // -1 means not found and must not be used to fetch a row.
    auto wordAt = [&list](int32_t i) { return i < 0 ? std::string("-") : U8(list.At(i)->data.prefix + list.At(i)->data.word); };
    EXPECT_EQ(wordAt(list.Find_WordStr(u"alpha", kCaseInsensitive)), "alpha");
    EXPECT_EQ(wordAt(list.Find_WordStr(u"GAMMA", kCaseInsensitive)), "gamma");
    EXPECT_EQ(list.Find_WordStr(u"GAMMA", kCaseSensitive), -1);
    EXPECT_EQ(list.Find_WordStr(u"delta", kCaseInsensitive), -1);
    EXPECT_EQ(U8(list.At(list.Find_WordStr(u"beta", kCaseInsensitive))->data.word), "beta");
    EXPECT_EQ(wordAt(list.Find_WordStr(u"beta", u"<VB>", u"", kCaseInsensitive)), "<VB>beta");
    EXPECT_EQ(wordAt(list.Find_WordStr(u"beta", u"<NN>", u"", kCaseInsensitive)), "<NN>beta");
    EXPECT_EQ(list.Find_WordStr(u"beta", u"<JJ>", u"", kCaseInsensitive), -1);
    // Without prefix comparison any tag will do.
    list.SetAffixComparison(false, false);
    EXPECT_EQ(U8(list.At(list.Find_WordStr(u"beta", u"<JJ>", u"", kCaseInsensitive))->data.word), "beta");
  }
}

// The sign tells where the entry stands against the text given: beta before gamma is below zero,
// beta after alpha above. For differing affixes only inequality is tested, so no order among them
// is promised here. Ignoring case applies to the affixes as well as to the word.
TEST_F(KeyWordListTest, CompareWordsComparesWordThenAffixes) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  AddRow(list, {u"beta", 1, 1, 1, 0, 0, 0, false, 0, u"<NN>", u"s"});
  const TCVBaseListObject& e = *list.Get(0);
  EXPECT_EQ(list.CompareWords(e, u"beta", u"<NN>", u"s", kCaseSensitive), 0);
  EXPECT_LT(list.CompareWords(e, u"gamma", u"<NN>", u"s", kCaseSensitive), 0);
  EXPECT_GT(list.CompareWords(e, u"alpha", u"<NN>", u"s", kCaseSensitive), 0);
  EXPECT_NE(list.CompareWords(e, u"beta", u"<VB>", u"s", kCaseSensitive), 0);
  EXPECT_NE(list.CompareWords(e, u"beta", u"<NN>", u"", kCaseSensitive), 0);
  EXPECT_EQ(list.CompareWords(e, u"BETA", u"<nn>", u"S", kCaseInsensitive), 0);
  // The first argument turns off the prefix and the second keeps the suffix in play, so the wrong
  // tag no longer matters here.
  list.SetAffixComparison(false, true);
  EXPECT_EQ(list.CompareWords(e, u"beta", u"<VB>", u"s", kCaseSensitive), 0);
  // Called for its effect and not its result: the list remembers the word and affixes last looked
  // for, and the one-argument comparison below uses them.
  list.Find_WordStr(u"beta", u"<NN>", u"s", kCaseSensitive);
  EXPECT_EQ(list.CompareWords(e), 0);
}

// --- Entry stream forms ---

// Little-endian bytes written by hand.
struct TBytes {
  // The calls return the object itself, so a record can be written as one chain in the order of
  // its bytes.
  std::vector<uint8_t> b;
  TBytes& I32(int32_t v) {
    // The value is made unsigned before it is shifted, and the lowest byte goes first: 7 becomes
    // 7, 0, 0, 0, and -1 becomes four bytes of 255.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  TBytes& F32(float f) {
    uint32_t u;
    // Copies the bit pattern of the float instead of converting its value. NaN and infinity
    // therefore reach the stream unchanged, which the tests of damaged records need.
    std::memcpy(&u, &f, 4);
    return I32(static_cast<int32_t>(u));
  }
  TBytes& Byte(uint8_t v, int n = 1) {
    b.insert(b.end(), static_cast<size_t>(n), v);
    return *this;
  }
  // A text of unknown length in UTF-16 (form 1).
  TBytes& Wide(std::u16string_view s) {
    // The count is in 16-bit units, not bytes: the text old takes 4 bytes for the form, 4 for the
    // count of 3 and 6 for the letters, 14 in all.
    I32(1).I32(static_cast<int32_t>(s.size()));
    for (char16_t c : s) b.push_back(static_cast<uint8_t>(c)), b.push_back(static_cast<uint8_t>(c >> 8));
    return *this;
  }
  // The same in 8-bit form (form 0).
  TBytes& Narrow(std::string_view s) {
    I32(0).I32(static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // The first 44 bytes of a record: the statistics bytes and padding filled with junk.
  TBytes& Record44(int32_t freq, int32_t ref, float keyness, int32_t texts, float bic, float logr, uint8_t negative,
                   int32_t refTexts) {
    // Offsets in the record: frequency 0, reference frequency 4, keyness 8, texts 12, BIC 16, four
    // unnamed bytes at 20, log ratio 24, negative flag 28, three unnamed bytes at 29, reference
    // texts 32 and eight unnamed bytes at 36. The filler is not zero, so a reader that kept those
    // bytes would be noticed.
    I32(freq).I32(ref).F32(keyness).I32(texts).F32(bic).Byte(0x5A, 4).F32(logr).Byte(negative).Byte(0x5A, 3);
    return I32(refTexts).Byte(0x5A, 8);
  }
};

struct TExpectedEntry {
  int32_t freq, ref;
  float keyness;
  int32_t texts;
  float bic, logr;
  bool negative;
  int32_t refTexts;
  std::u16string word{}, prefix{}, suffix{};
  std::vector<std::u16string> notes{};
};

// The list's version number chooses the layout. Versions 1 and 10 have 12 bytes and the word; 11
// and 21 have 48 bytes and the affixes, and the negative flag is worked out from the sign of the
// keyness; 22 has the same bytes but trusts the stored flag; 23 and 24 have 44 bytes followed by
// the notes. The cases with a flag that contradicts the keyness tell 21 and 22 apart.
TEST_F(KeyWordListTest, EntryReadsTheLayoutOfEachListVersion) {
  const struct {
    const char* name;
    int32_t version;
    TBytes bytes;
    TExpectedEntry expected;
  } cases[] = {
      {"version 10: 12 bytes and the word; the flag from the keyness", 10,
       TBytes().I32(7).I32(90).F32(-12.5f).Wide(u"old"),
       {7, 90, -12.5f, 0, 0, 0, true, 0, u"old", u"", u""}},
      {"version 1, a positive key word", 1, TBytes().I32(30).I32(2).F32(40.0f).Narrow("plain"),
       {30, 2, 40.0f, 0, 0, 0, false, 0, u"plain", u"", u""}},
      {"version 21: 48 bytes, prefix, suffix, word; the flag from the keyness", 21,
       TBytes().Record44(5, 60, -9.0f, 2, 4.5f, -1.25f, 0, 11).I32(0x12345678).Wide(u"<N>").Narrow("-s").Wide(u"mid"),
       {5, 60, -9.0f, 2, 4.5f, -1.25f, true, 11, u"mid", u"<N>", u"-s"}},
      {"version 11: a stored flag that disagrees is replaced", 11,
       TBytes().Record44(50, 6, 19.0f, 4, 8.5f, 2.0f, 1, 3).I32(-1).Wide(u"").Wide(u"").Wide(u"eleven"),
       {50, 6, 19.0f, 4, 8.5f, 2.0f, false, 3, u"eleven", u"", u""}},
      {"version 22: the stored flag is kept", 22,
       TBytes().Record44(5, 60, -9.0f, 2, 4.5f, -1.25f, 0, 11).I32(0).Wide(u"").Wide(u"").Wide(u"kept"),
       {5, 60, -9.0f, 2, 4.5f, -1.25f, false, 11, u"kept", u"", u""}},
      {"version 23: 44 bytes, notes, prefix, suffix, word", 23,
       TBytes()
           .Record44(9, 1, 33.0f, 6, 20.0f, 3.5f, 0, 1)
           .I32(2).I32(3).Byte('o').Byte(0).Byte('n').Byte(0).Byte('e').Byte(0).I32(0)
           .Wide(u"").Wide(u"_x").Wide(u"new"),
       {9, 1, 33.0f, 6, 20.0f, 3.5f, false, 1, u"new", u"", u"_x", {u"one", u""}}},
      {"version 24 reads as 23", 24,
       TBytes().Record44(9, 1, -33.0f, 6, 20.0f, 3.5f, 1, 1).I32(0).Wide(u"p").Wide(u"").Wide(u"w"),
       {9, 1, -33.0f, 6, 20.0f, 3.5f, true, 1, u"w", u"p", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCVBaseHolder holder;
    TKeyWordList list(&holder);
    // This has to come before the read, because nothing in the entry's own bytes says which layout
    // they follow.
    list.SetVersionNumber(c.version);
    std::unique_ptr<TCVBaseListObject> made = list.NewEntry();
    auto* e = dynamic_cast<TKeyWordEntry*>(made.get());
    ASSERT_NE(e, nullptr);
    TMemoryStream s(c.bytes.b);
    ASSERT_TRUE(e->ReadFromStream(s));
    // A layout that was read with the wrong size could still give plausible fields, so the test
    // also asks that no byte is left over.
    EXPECT_EQ(s.Position(), s.Size());
    const TKeyword_entry_rec& d = e->data;
    const TExpectedEntry& x = c.expected;
    EXPECT_EQ(d.Freq(), x.freq);
    EXPECT_EQ(d.RefFreq(), x.ref);
    EXPECT_EQ(d.Keyness(), x.keyness);
    EXPECT_EQ(d.NTexts(), x.texts);
    EXPECT_EQ(d.BICScore(), x.bic);
    EXPECT_EQ(d.LogRatio(), x.logr);
    EXPECT_EQ(d.Negative(), x.negative);
    EXPECT_EQ(d.RefNTexts(), x.refTexts);
    EXPECT_EQ(U8(d.word), U8(x.word));
    EXPECT_EQ(U8(d.prefix), U8(x.prefix));
    EXPECT_EQ(U8(d.suffix), U8(x.suffix));
    EXPECT_EQ(d.notes.Lines(), x.notes);
    // The bytes no field names are not kept.
    EXPECT_EQ(d.fixed, d.StoredBytes());
    // Reading an entry also updates its list. One affix is enough to mark the list as carrying
    // tags, and with a single entry read the lowest and the highest frequency are both that
    // entry's own.
    EXPECT_EQ(list.StoredListInfo().fCarriesTags, !x.prefix.empty() || !x.suffix.empty());
    EXPECT_EQ(list.LowestFrequency(), x.freq);
    EXPECT_EQ(list.HighestFrequency(), x.freq);

    // Every shorter stream fails, and leaves the entry as it was.
    for (size_t cut = 0; cut < c.bytes.b.size(); ++cut) {
      // A new entry for each length, so that an empty word afterwards shows this failed read
      // stored nothing, rather than showing what an earlier one left.
      TKeyWordEntry fresh(&list, &holder);
      TMemoryStream part(std::vector<uint8_t>(c.bytes.b.begin(), c.bytes.b.begin() + static_cast<long>(cut)));
      EXPECT_FALSE(fresh.ReadFromStream(part)) << "cut at " << cut;
      EXPECT_TRUE(fresh.data.word.empty());
    }
  }
}

// The list keeps its starting version, so the bytes follow the newest layout with a notes count
// after the 44 bytes. Each record is sound up to one bad value, which makes that value the reason
// for the refusal. In the last one the count promises over two thousand million units and the
// stream ends right after it.
TEST_F(KeyWordListTest, EntryRefusesDamagedRecords) {
  const struct {
    const char* name;
    TBytes bytes;
  } cases[] = {
      {"unknown string form", TBytes().Record44(1, 1, 1, 1, 1, 1, 0, 1).I32(0).I32(7).I32(0).Wide(u"").Wide(u"w")},
      {"keyness that is no number", TBytes().Record44(1, 1, NAN, 1, 1, 1, 0, 1).I32(0).Wide(u"").Wide(u"").Wide(u"w")},
      {"infinite log ratio",
       TBytes().Record44(1, 1, 1, 1, 1, INFINITY, 0, 1).I32(0).Wide(u"").Wide(u"").Wide(u"w")},
      {"negative notes count", TBytes().Record44(1, 1, 1, 1, 1, 1, 0, 1).I32(-1).Wide(u"").Wide(u"").Wide(u"w")},
      {"huge string count", TBytes().Record44(1, 1, 1, 1, 1, 1, 0, 1).I32(0).I32(1).I32(0x7FFFFFFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCVBaseHolder holder;
    TKeyWordList list(&holder);
    TKeyWordEntry e(&list, &holder);
    TMemoryStream s(c.bytes.b);
    EXPECT_FALSE(e.ReadFromStream(s));
  }
}

TEST_F(KeyWordListTest, EntryWritesTheNewestLayoutWhateverTheListVersion) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  // An old version number is set to show that it governs reading only. The bytes expected below
  // have the notes and the 44-byte record, which version 10 does not know.
  list.SetVersionNumber(10);
  TRow r{u"w", 9, 1, -33.0f, 6, 20.0f, 3.5f, true, 1, u"p", u"s"};
  list.AddKeyWord(Record(r));
  list.At(0)->data.notes.Add(u"n");
  TMemoryStream s;
  ASSERT_TRUE(list.At(0)->SaveToStream(s));
  const std::vector<uint8_t> expected = TBytes()
                                            .I32(9).I32(1).F32(-33.0f).I32(6).F32(20.0f).Byte(0, 4).F32(3.5f)
                                            .Byte(1).Byte(0, 3).I32(1).Byte(0, 8)
                                            .I32(1).I32(1).Byte('n').Byte(0)
                                            .Wide(u"p").Wide(u"s").Wide(u"w")
                                            .b;
  EXPECT_EQ(s.Data(), expected);
  // 8-bit documents write 8-bit strings.
  holder.SetUnicode(false);
  TMemoryStream narrow;
  ASSERT_TRUE(list.At(0)->SaveToStream(narrow));
  const std::vector<uint8_t> tail = TBytes().Narrow("p").Narrow("s").Narrow("w").b;
  // The size is checked before stepping back from the end, since a shorter stream would put the
  // start in front of the data. Only the last 27 bytes are compared: three strings, each with 4
  // bytes of form, 4 of count and 1 letter.
  ASSERT_GE(narrow.Data().size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), narrow.Data().end() - static_cast<long>(tail.size())));
}

// --- The list's stream form ---

// A list of every kind of row: tags, notes, categories, joined forms, deleted rows, statistics.
void FillRoundTripList(TKeyWordList& list) {
  list.SetGridHeadings(CopyOfBaseHeadings(kListKeyWords));
  SetTotals(list, 5000, 1000000, 2, 500);
  AddRow(list, kPositive);
  AddRow(list, kNegative);
  AddRow(list, {u"gamma", 17, 3, 44.5f, 2, 30.0f, 2.25f, false, 3, u"<JJ>", u"_a", u"B"});
  const int32_t head = AddRow(list, {u"go", 30, 20, 60.0f, 2, 45.0f, 3.0f, false, 10});
  const int32_t form = AddRow(list, {u"went", 6, 2, 4.0f, 1, 1.0f, 0.5f, false, 2});
  ASSERT_TRUE(list.Join(head, form, false));
  // Zap must run before the row below is marked as deleted. Here it removes only the joined form
  // went and leaves beta, alpha, gamma and go; run afterwards it would drop alpha as well, and the
  // stream would hold no deleted row to test.
  list.Zap();
  list.At(0)->data.notes.Add(u"first note");
  list.At(0)->data.notes.Add(u"second");
  list.SetDeleted(1, true);
  list.At(2)->SetCategoryColour(0x00FF00);
  TOne_text_stats_rec text;
  text.tokens = 3000;
  text.types = 700;
  text.filename = u"/corpus/a.txt";
  list.KWStats().AddEntry(text);
  text.tokens = 2000;
  text.filename = u"/corpus/b.txt";
  list.KWStats().AddEntry(text);
  list.KWStats().Overall_stats.tokens = 5000;
  // Set to the rows really held, four, so that the list does not report that rows were cut by a
  // limit.
  list.n_actually_obtained = list.Count();
}

// Uses an expectation and not an assertion, because an assertion returns without a value and so
// cannot stand in a function that returns one. After a failed save the caller still gets the bytes
// written so far.
std::vector<uint8_t> Saved(TKeyWordList& list) {
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s));
  return s.Data();
}

// Every cell of every row, as text.
std::vector<std::string> AllCells(TKeyWordList& list) {
  std::vector<std::string> cells;
  for (int32_t row = 0; row < list.Count(); ++row) {
    for (int32_t column = 0; column < L::kColumnCount; ++column) {
      TGrid_data_rec cell;
      list.DrawgridDataRec(column, row, cell, L::kGridKind);
      // Row and column stand in front of the content, so a mismatch names the cell. The value and
      // the kind are added because two cells can show the same text and still differ in the number
      // behind it.
      cells.push_back(std::to_string(row) + "/" + std::to_string(column) + ": " +
                      U8(cell.fPrefix + cell.fText + cell.fSuffix) + " " + std::to_string(cell.fValue) + " " +
                      std::to_string(cell.fValueKind));
    }
  }
  return cells;
}

TEST_F(KeyWordListTest, StreamRoundTripKeepsEveryCell) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  FillRoundTripList(list);
  const std::vector<uint8_t> bytes = Saved(list);
  EXPECT_EQ(list.GetVersionNumber(), 23);
  EXPECT_EQ(bytes[0], 0);

  TCVBaseHolder holder2;
  TKeyWordList back(&holder2);
  back.SetGridHeadings(CopyOfBaseHeadings(kListKeyWords));
  // The share cells divide by totals held in the settings, and this test saves only the list. The
  // settings are copied by hand so that both lists work with the same totals.
  back.KWSettings = list.KWSettings;
  TMemoryStream s(bytes);
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_EQ(back.Count(), list.Count());
  EXPECT_EQ(AllCells(back), AllCells(list));
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(back.KeywordData(i), list.KeywordData(i)) << i;
    EXPECT_EQ(back.GetDeleted(i), list.GetDeleted(i));
    EXPECT_EQ(back.At(i)->GetCategoryColour(), list.At(i)->GetCategoryColour());
    EXPECT_EQ(back.GetTotalJoinedFreq(i), list.GetTotalJoinedFreq(i));
  }
  EXPECT_EQ(back.LemmaListFromThisList(), list.LemmaListFromThisList());
  EXPECT_EQ(back.KWStats().Count(), 2);
  EXPECT_EQ(back.KWStats().Overall_stats.tokens, 5000);
  EXPECT_EQ(back.GetSortSystem(0), list.GetSortSystem(0));
  // Comes from gamma, the one row in the filled list that has affixes.
  EXPECT_TRUE(back.StoredListInfo().fCarriesTags);
  EXPECT_FALSE(back.GetSomeDataFieldsMissing());
  EXPECT_TRUE(back.has_BIC_Scores);
  EXPECT_TRUE(back.has_LOGR_scores);
  EXPECT_FALSE(back.LimitReached());
}

// Cuts the stream at each length from empty to one byte short. A failed read must also leave no
// rows behind, even when the cut lies after several complete entries, so callers never see part of
// a list.
TEST_F(KeyWordListTest, StreamTruncatedAnywhereReadsFalse) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  FillRoundTripList(list);
  const std::vector<uint8_t> bytes = Saved(list);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TCVBaseHolder h;
    TKeyWordList back(&h);
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    EXPECT_FALSE(back.ReadFromStream(s)) << "cut at " << cut << " of " << bytes.size();
    EXPECT_EQ(back.Count(), 0);
  }
}

// A score column counts as present when at least one row has a value in it: row b holds only zeros
// in every case, and row a decides. The same goes for the numbers of texts, where zeros in all
// rows mean that data is missing.
TEST_F(KeyWordListTest, ReadingSetsScoreFlagsFromTheRows) {
  const struct {
    const char* name;
    float bic, logr;
    int32_t texts;
    bool hasBIC, hasLogR, fieldsMissing;
  } cases[] = {
      {"all present", 3, 1, 2, true, true, false},
      {"no BIC scores", 0, 1, 2, false, true, false},
      {"no log ratios", 3, 0, 2, true, false, false},
      {"no numbers of texts", 3, 1, 0, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCVBaseHolder holder;
    TKeyWordList list(&holder);
    AddRow(list, {u"a", 4, 1, 9.0f, c.texts, c.bic, c.logr});
    AddRow(list, {u"b", 2, 1, 7.0f, 0, 0, 0});
    const std::vector<uint8_t> bytes = Saved(list);
    TKeyWordList back(&holder);
    // Both flags start out as the opposite of what is expected, so the checks can only pass if
    // reading sets them, to true as well as to false.
    back.has_BIC_Scores = !c.hasBIC;
    back.has_LOGR_scores = !c.hasLogR;
    TMemoryStream s(bytes);
    ASSERT_TRUE(back.ReadFromStream(s));
    EXPECT_EQ(back.has_BIC_Scores, c.hasBIC);
    EXPECT_EQ(back.has_LOGR_scores, c.hasLogR);
    EXPECT_EQ(back.GetSomeDataFieldsMissing(), c.fieldsMissing);
    EXPECT_EQ(back.NumericalValue(L::kColBIC, 0), c.hasBIC ? c.bic : kNoValue);
    EXPECT_EQ(back.NumericalValue(L::kColLogRatio, 0), c.hasLogR ? c.logr : kNoValue);
  }
}

// The offset of the first entry in a list's stream: the unused byte, the list base's part and the
// result-list part's fixed bytes.
constexpr size_t kFirstEntryAt = 1 + TCVBaseDataClass::kPackagePartSize + TCVBaseLemmaMatchCapableList::kFixedPartSize;

TEST_F(KeyWordListTest, ReadsAVersion21List) {
  // An empty list of today, made into version 21 with one 48-byte entry of that layout.
  TCVBaseHolder holder;
  TKeyWordList empty(&holder);
  std::vector<uint8_t> bytes = Saved(empty);
  // Byte 0 is unused, so the version starts at 1 and the entry count at 5, both 32-bit with the
  // low byte first. Changing one byte is enough because both numbers are small and their higher
  // bytes are zero.
  bytes[1] = 21;  // list version
  bytes[5] = 1;   // stored entry count
  const std::vector<uint8_t> entry = TBytes()
                                         .Record44(8, 40, -6.5f, 0, 0.0f, -1.0f, 0, 3)
                                         .I32(0x0BADF00D)
                                         .Wide(u"").Wide(u"").Wide(u"older")
                                         .Byte(0).Byte(0)  // no private part, no joined entries
                                         .b;
  // The entry is inserted and not written over what is there, because the parts of the stream that
  // follow the entries must stay whole behind it.
  bytes.insert(bytes.begin() + static_cast<long>(kFirstEntryAt), entry.begin(), entry.end());
  TKeyWordList list(&holder);
  TMemoryStream s(bytes);
  ASSERT_TRUE(list.ReadFromStream(s));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetVersionNumber(), 21);
  const TKeyword_entry_rec d = list.KeywordData(0);
  EXPECT_EQ(U8(d.word), "older");
  // The stored flag byte is 0, so this true comes from the keyness of -6.5, as in the entry test
  // for version 21. The zeros for BIC and for texts lead to the missing-score and missing-data
  // answers below.
  EXPECT_TRUE(d.Negative());
  EXPECT_FALSE(list.has_BIC_Scores);
  EXPECT_EQ(list.NumericalValue(L::kColBIC, 0), kNoValue);
  EXPECT_TRUE(list.has_LOGR_scores);
  EXPECT_TRUE(list.GetSomeDataFieldsMissing());
  // Written again it is a version-23 list.
  const std::vector<uint8_t> again = Saved(list);
  EXPECT_EQ(again[1], 23);
}

TEST_F(KeyWordListTest, UnnamedRecordBytesAreWrittenAsZeros) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  AddRow(list, kNegative);
  // Whatever the statistics routine or anything else left in the bytes no field names.
  TRecordView v = list.At(0)->data.fixed.View();
  // These are the offsets no field covers: 20 to 23, 29 to 31 and 36 to 43. The view writes
  // straight into the entry's own bytes, so the saved record would show 0xA5 there if it were a
  // plain copy.
  for (size_t at : {20, 21, 22, 23, 29, 30, 31, 36, 37, 38, 39, 40, 41, 42, 43}) v.SetByte(at, 0xA5);
  const std::vector<uint8_t> bytes = Saved(list);
  ASSERT_GE(bytes.size(), kFirstEntryAt + TKeyword_entry_rec::kStoredSize);
  const std::vector<uint8_t> record(bytes.begin() + static_cast<long>(kFirstEntryAt),
                                    bytes.begin() + static_cast<long>(kFirstEntryAt + TKeyword_entry_rec::kStoredSize));
  const std::vector<uint8_t> expected =
      TBytes().I32(2).I32(900).F32(-18.0f).I32(1).F32(8.0f).Byte(0, 4).F32(-2.75f).Byte(1).Byte(0, 3).I32(45).Byte(0, 8).b;
  EXPECT_EQ(record, expected);
}

// The statistics know frequencies and corpus sizes but not in how many texts a word occurs. The
// two text counts are therefore set beforehand and must come through unchanged.
TEST_F(KeyWordListTest, PutKWStatsInRecordFillsTheNamedFields) {
  TKeyword_entry_rec d;
  d.SetNTexts(4);
  d.SetRefNTexts(9);
  const TKWStatsRec stats = KWStatsCalculated({10, 50}, {1000, 100000});
  PutKWStatsInRecord(stats, d.fixed.View());
  EXPECT_EQ(d.Freq(), 10);
  EXPECT_EQ(d.RefFreq(), 50);
  EXPECT_EQ(d.Keyness(), stats.keyness);
  EXPECT_EQ(d.BICScore(), stats.BIC_score);
  EXPECT_EQ(d.LogRatio(), stats.log_ratio);
  EXPECT_EQ(d.Negative(), stats.negative);
  EXPECT_EQ(d.NTexts(), 4);
  EXPECT_EQ(d.RefNTexts(), 9);
}

// --- Settings ---

TEST_F(KeyWordListTest, SettingsWithMaxWantedZeroReadBackAsOne) {
  const struct {
    int32_t wanted, stored, readBack;
  } cases[] = {{0, -1, 1}, {500, -500, 500}, {-30, -30, 30}, {1, -1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    TCorvaneholder doc(nullptr, nullptr, nullptr, GetTextSettings(), false, false, nullptr, nullptr);
    doc.SetCorvaneHolderVersionNumber(TCorvaneholder::kCurrentHolderVersion);
    TKeyWordList list(&doc);
    list.KWSettings = DefaultKeywordsSettings();
    list.KWSettings.Set(K::max_wanted, c.wanted);
    TMemoryStream s;
    ASSERT_TRUE(doc.KWSettingsSaved(s, list.KWSettings));
    ASSERT_EQ(s.Size(), static_cast<int64_t>(K::kSize));
    EXPECT_EQ(list.KWSettings.Get(K::max_wanted), c.wanted);  // the document keeps its value
    CV_keywords_settings_type32 stored;
    // Looks at the raw bytes without going through the reading call, since that call removes the
    // sign the next check is about.
    std::memcpy(stored.bytes.data(), s.Data().data(), K::kSize);
    EXPECT_EQ(stored.Get(K::max_wanted), c.stored);
    // The stream stands at its end after saving, so it has to be wound back before the settings
    // can be read from it.
    ASSERT_TRUE(s.Seek(0));
    TKeyWordList back(&doc);
    ASSERT_TRUE(doc.KWSettingsRead(s, back.KWSettings));
    EXPECT_EQ(back.KWSettings.Get(K::max_wanted), c.readBack);
  }
}

// The record is filled with a value other than zero first, so a cleared byte can be told from one
// left alone. Each gap runs from its first number up to but not including its second: 0x416 and
// 0x417 are cleared, 0x418 is kept.
TEST_F(KeyWordListTest, ZeroUnnamedBytesClearsOnlyTheGapsBetweenFields) {
  CV_keywords_settings_type32 k;
  k.bytes.fill(0xCD);
  k.ZeroUnnamedBytes();
  // The gaps of the record's layout, worked out from its field table.
  const std::vector<std::pair<size_t, size_t>> gaps = {
      {0x416, 0x418}, {0x604, 0x62B}, {0x62F, 0x634}, {0x637, 0x638}, {0x64C, 0x654}};
  for (size_t i = 0; i < K::kSize; ++i) {
    const bool inGap = std::any_of(gaps.begin(), gaps.end(), [i](auto g) { return i >= g.first && i < g.second; });
    EXPECT_EQ(k.bytes[i], inGap ? 0 : 0xCD) << "byte " << i;
  }
}

struct TLimitCase {
  int32_t obtained, wanted, rows;
  bool reached;
};

// What counts is whether more key words were found than the list holds: 250 found with 200 rows is
// a cut, 200 found with 200 rows is not. The number wanted does not decide it alone, as the two
// cases with 0 wanted show: 5 found with no rows is a cut, 4 found with 4 rows is not.
TEST_F(KeyWordListTest, LimitReachedOnlyWhenRowsWereCut) {
  const TLimitCase cases[] = {
      {0, 0, 0, false},      // nothing found, nothing cut
      {200, 200, 200, false},  // exactly as many as wanted
      {199, 200, 199, false},
      {250, 200, 200, true},
      {5, 0, 0, true},
      {4, 0, 4, false},  // a list read back: what was found is what it holds
  };
  for (const TLimitCase& c : cases) {
    TCVBaseHolder holder;
    TKeyWordList list(&holder);
    for (int32_t i = 0; i < c.rows; ++i) AddRow(list, {u"w" + U16(std::to_string(i)), 1, 1, 1});
    list.KWSettings.Set(K::max_wanted, c.wanted);
    list.n_actually_obtained = c.obtained;
    EXPECT_EQ(list.LimitReached(), c.reached) << c.obtained << " found, " << c.wanted << " wanted";
  }
}

TEST_F(KeyWordListTest, DetailsOfCurrentSettingsDescribeTheComputation) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  // A reference, so the changes made further down reach the list before the second set of lines is
  // asked for.
  K& k = list.KWSettings;
  k = DefaultKeywordsSettings();
  k.Set(K::source_name, u"news.lst");
  k.Set(K::study_wordlists, u"news.lst");
  k.Set(K::reference_corpus, u"brown.lst");
  k.Set(K::max_wanted, 2);
  k.Set(K::matched_percent, 40);
  AddRow(list, kPositive);
  AddRow(list, kNegative);
  // Five were found and two rows are held, which gives the 3 removed in the last line. The 8.00 in
  // that line is the BIC score of alpha, the lower of the two kept.
  list.n_actually_obtained = 5;
  std::vector<std::string> lines;
  for (const std::u16string& l : list.DetailsOfCurrentSettings()) lines.push_back(U8(l));
  const std::vector<std::string> wanted = {
      "source file: news.lst",
      "study word list=news.lst",
      "reference corpus=brown.lst",
      "p value: 0.000001",
      "minimum frequency: 3",
      "maximum wanted: 2",
      "negative key words excluded: False",
      "40.0% of the words found in the reference corpus***!",
      "entries: your preset limit of 2 was reached",
      "5 entries found, 3 removed below the BIC score 8.00",
  };
  // The lines are looked up wherever they stand, so others may be added between them. Only the
  // closing summary has a fixed place, at the end.
  for (const std::string& w : wanted) EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << w;
  EXPECT_EQ(lines.back(), wanted.back());

  // All found, from several texts, in texts mode.
  list.n_actually_obtained = 2;
  k.Set(K::several_texts, true);
  k.Set(K::texts_not_tokens, true);
  // The lines of the first call must go, or the search for the absent reference line below would
  // find the old one.
  lines.clear();
  for (const std::u16string& l : list.DetailsOfCurrentSettings()) lines.push_back(U8(l));
  EXPECT_EQ(lines.back(), "key words: 2 found");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "minimum texts: 3"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "procedure = text dispersion"), lines.end());
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("reference corpus***") != std::string::npos; }));
}

// The statistics give the number of texts from their entries and the tokens from their overall
// total, and only the side asked for is written: after the call for side 1, side 0 still has 0.
// With recomputed tokens switched on, the total is the sum of the word frequencies, 40 + 2 = 42,
// and the 12345 is not used. A side other than 0 or 1 changes nothing.
TEST_F(KeyWordListTest, GetRunningWordsIntoSettingsTakesTextsAndTokens) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  TCVStatsList stats(&holder, CurrentSignature(kToolWordList));
  TOne_text_stats_rec text;
  for (const char16_t* name : {u"/a.txt", u"/b.txt", u"/c.txt"}) {
    text.filename = name;
    stats.AddEntry(text);
  }
  stats.Overall_stats.tokens = 12345;
  TKeyWordList words(&holder);  // any list of the document: its frequencies give recomputed tokens
  AddRow(words, {u"x", 40, 1, 1});
  AddRow(words, {u"y", 2, 1, 1});

  list.GetRunningWordsIntoSettings(words, stats, 1);
  EXPECT_EQ(list.KWSettings.Get(K::n_texts, 1), 3);
  EXPECT_EQ(list.KWSettings.Get(K::running_words, 1), 12345);
  EXPECT_EQ(list.KWSettings.Get(K::running_words, 0), 0);

  TWordlist_index_settings_rec index = GetWordlistIndexSettings();
  index.Set(TWordlist_index_settings_rec::RecomputeTokens, 1);
  SetWordlistIndexSettings(index);
  list.GetRunningWordsIntoSettings(words, stats, 0);
  EXPECT_EQ(list.KWSettings.Get(K::n_texts, 0), 3);
  EXPECT_EQ(list.KWSettings.Get(K::running_words, 0), 42);
  list.GetRunningWordsIntoSettings(words, stats, 2);  // no such side
  EXPECT_EQ(list.KWSettings.Get(K::running_words, 1), 12345);
}

// The constructor is given the word-list type on purpose: the list must still come out as a
// key-word list, whatever type is passed in. Both score flags start as true and the statistics
// start empty.
TEST_F(KeyWordListTest, CreateMakesListTypeOneWithGridKindEleven) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder, EntryFactoryOf<TKeyWordEntry>(), CurrentSignature(kToolKeyWords), kListWordList);
  EXPECT_EQ(list.ListType(), kListKeyWords);
  EXPECT_EQ(list.GridKind(), 11);
  EXPECT_TRUE(list.has_BIC_Scores);
  EXPECT_TRUE(list.has_LOGR_scores);
  EXPECT_EQ(list.KWStats().Count(), 0);
  EXPECT_EQ(list.KWStats().Signature(), CurrentSignature(kToolKeyWords));
  EXPECT_EQ(list.PredefinedSetColumnNumber(), 12);
  EXPECT_EQ(list.LemmaWordColumn(), 11);
  EXPECT_TRUE(list.SavedToFileByWordList());
}

TEST_F(KeyWordListTest, EntryCellsAndEdits) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  AddRow(list, kPositive);
  TKeyWordEntry& e = *list.At(0);
  EXPECT_EQ(U8(e.GetAWordAsString(0, 2)), "40");
  EXPECT_EQ(U8(e.GetAWordAsString(0, 4)), "3");
  EXPECT_EQ(U8(e.GetAWordAsString(0, 5)), "100");
  EXPECT_EQ(U8(e.GetAWordAsString(0, 12)), "A");
  // Spaces around a number are accepted, but text that is not a number as a whole leaves the old
  // value: 7x does not become 7.
  e.SetAWordAsString(0, 2, u" 77 ");
  EXPECT_EQ(e.data.Freq(), 77);
  e.SetAWordAsString(0, 2, u"7x");
  EXPECT_EQ(e.data.Freq(), 77);
  e.SetAWordAsString(0, 1, u"BETA");
  EXPECT_EQ(U8(e.data.word), "BETA");
  e.SetAWordAsString(0, 12, u"Z");
  EXPECT_EQ(U8(e.GetCategory()), "Z");
  e.SetAPrefixAsString(0, 1, u"<N>");
  // Affixes belong to the word column alone. Setting one in the frequency column is ignored, and
  // reading one there gives an empty text.
  e.SetASuffixAsString(0, 2, u"ignored");
  EXPECT_EQ(U8(e.GetAPrefixAsString(0, 1)), "<N>");
  EXPECT_EQ(e.GetAPrefixAsString(0, 2), u"");
  EXPECT_EQ(e.GetASuffixAsString(0, 1), u"");
  // The length takes in the prefix: 3 for the tag and 4 for the word.
  EXPECT_EQ(e.MainWordLength(), 7);
  e.ZeroTheDataRec();
  EXPECT_EQ(e.data, TKeyword_entry_rec());
}

TEST_F(KeyWordListTest, ConvertEntriesToUnicodeDecodesEightBitStrings) {
  TCVBaseHolder holder;
  TKeyWordList list(&holder);
  // 8-bit strings as an 8-bit document reads them: one byte per unit.
  AddRow(list, {u"caf\u00E9", 1, 1, 1, 0, 0, 0, false, 0, u"\u0093", u"\u0094"});
  // In code page 1252 the bytes 0x93 and 0x94 are curly quotation marks, so they move to 0x201C
  // and 0x201D. The accented e has the same number in the code page and in Unicode and stays as it
  // is. Together they show that the word and both affixes are decoded.
  list.ConvertEntriesToUnicode(1252);
  const TKeyword_entry_rec d = list.KeywordData(0);
  EXPECT_EQ(d.word, u"caf\u00E9");
  EXPECT_EQ(d.prefix, u"\u201C");
  EXPECT_EQ(d.suffix, u"\u201D");
}

}  // namespace
}  // namespace corvane
