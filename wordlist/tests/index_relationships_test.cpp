// Tests of the relationships of an index made from small texts: pair counts against counts worked
// out by hand or by a plain count over the texts' words, the statistics against their formulas
// computed here, the span, the stops, the thresholds and the settings that leave pairs out.
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "foundation/charkinds.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/lemmakinds.h"
#include "wordlist/relationships_list.h"
#include "wordlist/tests/indexrelations_test_support.h"

namespace corvane {
namespace {

using wordlist_tests::IndexOfTextsTest;
using RS = TRelation_settings32;

// Joint frequency, texts and most frequent gap of a pair.
struct TPairCounts {
  int32_t joint = 0, texts = 0, gap = 0;
  friend bool operator==(const TPairCounts&, const TPairCounts&) = default;
};
using Pairs = std::map<std::pair<std::u16string, std::u16string>, TPairCounts>;

// Every pair listed, by words: their counts (a pair listed twice keeps its first row).
Pairs Listed(const TRelationshipsList& list) {
  Pairs out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TMutualInfo_recFeb2016 d = list.MIData(i);
    out.emplace(std::pair(d.word1, d.word2), TPairCounts{d.joint_freq, d.n_texts, d.most_frequent_gap});
  }
  return out;
}

// Settings that list every pair met: no thresholds, a joint frequency of 1, the first word left
// out as its own collocate, stopping only at the end of a text.
RS Open(int32_t span, bool left) {
  RS r;
  r.Set(RS::Span, static_cast<uint16_t>(span));
  r.Set(RS::CountLeft, left ? 1 : 0);
  r.Set(RS::LeaveOutNode, 1);
  r.Set(RS::MinJointFreq, 1);
  r.Set(RS::MinTexts, 1);
  r.Set(RS::MinCollocateFreq, 1);
  for (int32_t i = 0; i < kRelationshipStatsCount; ++i) r.SetThreshold(i, -1e30f);
  return r;
}

// The pairs of a plain count over the texts' (upper-cased) words: every word at distance 1 to
// span - 1 of a first word in the same text, to the right and, when asked, to the left.
Pairs PlainCount(const std::vector<std::u16string>& texts, int32_t span, bool left) {
  std::map<std::pair<std::u16string, std::u16string>, std::pair<std::map<int32_t, int32_t>, std::set<size_t>>> c;
  for (size_t t = 0; t < texts.size(); ++t) {
    const std::vector<std::u16string> w = StringArrayFromString(texts[t]);
    const auto n = static_cast<int32_t>(w.size());
    for (int32_t i = 0; i < n; ++i)
      for (int32_t d = 1; d < span; ++d)
        for (int32_t j : {i + d, left ? i - d : -1}) {
          if (j < 0 || j >= n || w[static_cast<size_t>(j)] == w[static_cast<size_t>(i)]) continue;
          auto& e = c[{w[static_cast<size_t>(i)], w[static_cast<size_t>(j)]}];
          ++e.first[d];
          e.second.insert(t);
        }
  }
  Pairs out;
  for (const auto& [pair, v] : c) {
    TPairCounts p;
    int32_t best = 0;
    for (const auto& [d, k] : v.first) {
      p.joint += k;
      if (k > best) best = k, p.gap = d;
    }
    p.texts = static_cast<int32_t>(v.second.size());
    out[pair] = p;
  }
  return out;
}

class IndexRelationships : public IndexOfTextsTest {
protected:
  // Computes with these settings; the rows.
  const TRelationshipsList& Computed(TIndexHandler& h, const RS& r) {
    SetRelationSettings(h.IndexSettings, r);
    EXPECT_TRUE(h.ComputeMIAssociation()) << h.LastError();
    return h.RelationshipsList();
  }
};

TEST_F(IndexRelationships, PairCountsOfTwoTextsCountedByHand) {
  // A B C A B | B A D: the walk from B at the end of the first text takes nothing to its right,
  // and none from the second text reaches back into the first.
  TIndexHandler& h = IndexOf({"a b c a b", "b a d"});
  const Pairs want = {{{u"A", u"B"}, {4, 2, 1}}, {{u"A", u"C"}, {2, 1, 1}}, {{u"A", u"D"}, {1, 1, 1}},
                      {{u"B", u"A"}, {4, 2, 1}}, {{u"B", u"C"}, {2, 1, 1}}, {{u"B", u"D"}, {1, 1, 2}},
                      {{u"C", u"A"}, {2, 1, 1}}, {{u"C", u"B"}, {2, 1, 1}}, {{u"D", u"A"}, {1, 1, 1}},
                      {{u"D", u"B"}, {1, 1, 2}}};
  const TRelationshipsList& list = Computed(h, Open(3, true));
  EXPECT_EQ(Listed(list), want);
  EXPECT_EQ(list.Count(), 10);
  EXPECT_TRUE(h.RelationshipsComputed);
  // Sorted by first word; each row carries the words' frequencies and type numbers.
  for (int32_t i = 1; i < list.Count(); ++i) EXPECT_LE(list.MIData(i - 1).word1, list.MIData(i).word1);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TMutualInfo_recFeb2016 d = list.MIData(i);
    EXPECT_EQ(d.word1_freq, h.PointerFromWordType(static_cast<uint32_t>(d.word1_type))->freq);
    EXPECT_EQ(d.word2, h.WordFromWordType(static_cast<uint32_t>(d.word2_type)));
  }
}

TEST_F(IndexRelationships, PairCountsEqualAPlainCountOverTheTexts) {
  const std::vector<std::string> texts = {"a b c a b d a", "b a d d c", "c", "d b b a c a b"};
  std::vector<std::u16string> upper;
  for (const std::string& t : texts) upper.push_back(Capitalised(0, U16(t)));
  TIndexHandler& h = IndexOf(texts);
  for (const auto& [span, left] : {std::pair(2, false), std::pair(2, true), std::pair(3, false), std::pair(4, true),
                                    std::pair(7, true)}) {
    SCOPED_TRACE("span " + std::to_string(span) + (left ? " both sides" : " right"));
    EXPECT_EQ(Listed(Computed(h, Open(span, left))), PlainCount(upper, span, left));
  }
}

TEST_F(IndexRelationships, RightCollocatesDoNotRunIntoTheNextText) {
  TIndexHandler& h = IndexOf({"a b", "c d"});
  const Pairs got = Listed(Computed(h, Open(3, true)));
  EXPECT_EQ(got, (Pairs{{{u"A", u"B"}, {1, 1, 1}}, {{u"B", u"A"}, {1, 1, 1}},
                        {{u"C", u"D"}, {1, 1, 1}}, {{u"D", u"C"}, {1, 1, 1}}}));
}

TEST_F(IndexRelationships, SpanCountsTheFirstWordAndOutOfRangeSpansAreRefused) {
  TIndexHandler& h = IndexOf({"a b c d e"});
  const Pairs got = Listed(Computed(h, Open(3, true)));
  EXPECT_TRUE(got.contains({u"A", u"C"}));   // distance 2
  EXPECT_FALSE(got.contains({u"A", u"D"}));  // distance 3 is the span's own length
  EXPECT_TRUE(got.contains({u"C", u"A"}));   // to the left
  EXPECT_EQ(got.size(), 14u);
  // Spans that cannot hold a collocate, or would make the counts huge, leave the rows as they were.
  for (int32_t span : {0, 1, kMaxRelationSpan + 1}) {
    SCOPED_TRACE(span);
    SetRelationSettings(h.IndexSettings, Open(span, true));
    EXPECT_FALSE(h.ComputeMIAssociation());
    EXPECT_NE(h.LastError().find("span"), std::string::npos) << h.LastError();
    EXPECT_EQ(h.RelationshipsList().Count(), 14);
  }
}

TEST_F(IndexRelationships, StopAtLevelsEndTheWalkAtTheirBreaks) {
  // Sentence ends marked automatically.
  TTextsett_rec32 ts = GetTextSettings();
  ts.SetTextMarker(kSentenceEndMarker - kFirstTextUnitMarker, u"", true);
  SetTextSettings(ts);
  TTextTagHandler tags(2057, 1252);
  tags.LoadCurrentTextMarkers();
  TIndexHandler& h = IndexOf({"A b, c d. E f"}, &tags);
  // The marks the walks stop at.
  std::vector<uint32_t> marks;
  for (int32_t i = 0; i < h.TokenCount(); ++i) {
    TTokensFileRec t;
    ASSERT_TRUE(h.TokenAt(i, t));
    marks.push_back(t.word_type_number & ~kTokenTypeMask);
  }
  ASSERT_TRUE(marks[1] & kTokenPunctuationFollows);
  ASSERT_TRUE(marks[3] & kTokenEndsSentence);
  const auto collocatesOfA = [&](int32_t level) {
    RS r = Open(6, false);
    r.Set(RS::StopAtLevel, static_cast<uint8_t>(level));
    std::set<std::u16string> out;
    for (const auto& [pair, counts] : Listed(Computed(h, r)))
      if (pair.first == u"A") out.insert(pair.second);
    return out;
  };
  using W = std::set<std::u16string>;
  EXPECT_EQ(collocatesOfA(kRelStopAtTextEnd), (W{u"B", u"C", u"D", u"E", u"F"}));
  EXPECT_EQ(collocatesOfA(kRelStopAtPunctuation), (W{u"B"}));
  EXPECT_EQ(collocatesOfA(kRelStopAtSentenceEnd), (W{u"B", u"C", u"D"}));
  // To the left, a break before the first word ends the walk without the word before the break.
  RS r = Open(6, true);
  r.Set(RS::StopAtLevel, kRelStopAtSentenceEnd);
  const Pairs got = Listed(Computed(h, r));
  EXPECT_TRUE(got.contains({u"D", u"A"}));
  EXPECT_FALSE(got.contains({u"E", u"D"}));
  EXPECT_FALSE(got.contains({u"D", u"E"}));
}

TEST_F(IndexRelationships, StatisticsMatchTheirFormulas) {
  // A B A C A B D B with only the next word counted: A-B twice, A-C once.
  TIndexHandler& h = IndexOf({"a b a c a b d b"});
  const TRelationshipsList& list = Computed(h, Open(2, false));
  const double T = 8;
  struct TCase {
    std::u16string w1, w2;
    double k, n1, n2;
  };
  for (const TCase& c : {TCase{u"A", u"B", 2, 3, 3}, TCase{u"A", u"C", 1, 3, 1}, TCase{u"C", u"A", 1, 1, 3}}) {
    SCOPED_TRACE(U8(c.w1 + u"-" + c.w2));
    const double k = c.k, n1 = c.n1, n2 = c.n2, e = n1 * n2 / T;
    // The 2x2 table of the pair and its expectations.
    const std::array<double, 4> o = {k, n1 - k, n2 - k, T - n1 - n2 + k};
    const std::array<double, 4> ex = {n1 * n2 / T, n1 * (T - n2) / T, (T - n1) * n2 / T, (T - n1) * (T - n2) / T};
    double g2 = 0;
    for (size_t i = 0; i < 4; ++i)
      if (o[i] > 0) g2 += 2 * o[i] * std::log(o[i] / ex[i]);
    const double rest2 = n2 - k, rest1 = n1 - k;
    std::array<double, kRelationshipStatsCount> want{};
    want[kRelDice] = 2 * k / (n1 + n2);
    want[kRelMutualInformation] = std::log2(k * T / (n1 * n2));
    want[kRelMI3] = std::log2(k * k * k * T / (n1 * n2));
    want[kRelZScore] = (k - e) / std::sqrt(e);
    want[kRelLogLikelihood] = k < e ? -g2 : g2;
    want[kRelTScore] = (k - e) / std::sqrt(k);
    want[kRelLogRatio] = std::log2((k / n1) / ((rest2 > 0 ? rest2 : 0.5) / (T - n1)));
    want[kRelConditionalProbabilityOfFirst] = k / n1;
    want[kRelConditionalProbabilityOfSecond] = k / n2;
    want[kRelDeltaPOfFirst] = k / n1 - rest2 / (T - n1);
    want[kRelDeltaPOfSecond] = k / n2 - rest1 / (T - n2);
    int32_t row = -1;
    for (int32_t i = 0; i < list.Count(); ++i)
      if (list.MIData(i).word1 == c.w1 && list.MIData(i).word2 == c.w2) row = i;
    ASSERT_GE(row, 0);
    const TMutualInfo_recFeb2016 d = list.MIData(row);
    EXPECT_EQ(std::tuple(d.joint_freq, d.word1_freq, d.word2_freq), std::tuple(int32_t(k), int32_t(n1), int32_t(n2)));
    for (int32_t s = 0; s < kRelationshipStatsCount; ++s)
      EXPECT_NEAR(d.stats[static_cast<size_t>(s)], want[static_cast<size_t>(s)], 1e-4) << U8(RelationshipAsString(s));
  }
}

TEST_F(IndexRelationships, PairsShownBothWaysHaveTheirDirectionalStatisticsExchanged) {
  TIndexHandler& h = IndexOf({"a b a c a b d b"});
  RS r = Open(2, false);
  r.Set(RS::BothWays, 1);
  const TRelationshipsList& list = Computed(h, r);
  // C-A is found from C itself and again as A-C exchanged; both rows hold the same numbers.
  std::vector<TMutualInfo_recFeb2016> ca;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.MIData(i).word1 == u"C" && list.MIData(i).word2 == u"A") ca.push_back(list.MIData(i));
  ASSERT_EQ(ca.size(), 2u);
  EXPECT_EQ(ca[0], ca[1]);
  EXPECT_EQ(ca[0].word1_type, h.WordNumberFromWord(u"C"));
  EXPECT_EQ(ca[0].word2_type, h.WordNumberFromWord(u"A"));
  EXPECT_EQ(std::tuple(ca[0].word1_freq, ca[0].word2_freq), std::tuple(1, 3));
  EXPECT_NEAR(ca[0].stats[kRelConditionalProbabilityOfFirst], 1.0, 1e-6);  // C is always followed by A
  EXPECT_NEAR(ca[0].stats[kRelConditionalProbabilityOfSecond], 1.0 / 3, 1e-6);
  // Every row found one way is listed the other way too: 6 pairs, 12 rows.
  EXPECT_EQ(list.Count(), 12);
}

TEST_F(IndexRelationships, ThresholdsPassInAllOrAnyMode) {
  TIndexHandler& h = IndexOf({"a b a c a b d b"});
  // Dice by pair: A-B 2/3, every other pair 1/2 or less; MI of A-B log2(16/9) = 0.83.
  struct TCase {
    const char* name;
    bool any;
    float dice, mi, others;
    std::set<std::pair<std::u16string, std::u16string>> want;
  };
  const std::vector<TCase> cases = {
      {"any: none reached", true, 1e9f, 1e9f, 1e9f, {}},
      {"any: Dice alone", true, 0.6f, 1e9f, 1e9f, {{u"A", u"B"}}},
      {"all: Dice, nothing else", false, 0.6f, -1e9f, -1e9f, {{u"A", u"B"}}},
      {"all: Dice and too high an MI", false, 0.6f, 1.0f, -1e9f, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    RS r = Open(2, false);
    r.Set(RS::AnyMode, c.any ? 1 : 0);
    for (int32_t i = 0; i < kRelationshipStatsCount; ++i) r.SetThreshold(i, c.others);
    r.SetThreshold(kRelDice, c.dice);
    r.SetThreshold(kRelMutualInformation, c.mi);
    std::set<std::pair<std::u16string, std::u16string>> got;
    for (const auto& [pair, counts] : Listed(Computed(h, r))) got.insert(pair);
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(IndexRelationships, LimitsOnJointFrequencyTextsAndCollocateFrequency) {
  TIndexHandler& h = IndexOf({"a b c a b", "b a d"});
  const Pairs all = Listed(Computed(h, Open(3, true)));
  const auto keep = [&](auto pred) {
    Pairs out;
    for (const auto& [pair, c] : all)
      if (pred(pair, c)) out.emplace(pair, c);
    return out;
  };
  RS r = Open(3, true);
  r.Set(RS::MinJointFreq, 2);
  EXPECT_EQ(Listed(Computed(h, r)), keep([](auto&, const TPairCounts& c) { return c.joint >= 2; }));
  r = Open(3, true);
  r.Set(RS::MinTexts, 2);
  EXPECT_EQ(Listed(Computed(h, r)), keep([](auto&, const TPairCounts& c) { return c.texts >= 2; }));
  r = Open(3, true);
  r.Set(RS::MinCollocateFreq, 2);  // C and D occur once
  EXPECT_EQ(Listed(Computed(h, r)), keep([](auto& p, auto&) { return p.second == u"A" || p.second == u"B"; }));
  // A first word of more than the largest share of the running words (A and B: 3 of 8) is left out.
  r = Open(3, true);
  r.Set(RS::MaxShare, 30.0f);
  EXPECT_EQ(Listed(Computed(h, r)), keep([](auto& p, auto&) { return p.first == u"C" || p.first == u"D"; }));
}

TEST_F(IndexRelationships, NumbersAndTheFirstWordItselfAreLeftOutOnlyWhenAsked) {
  TIndexHandler& h = IndexOf({"a 7 a b"});
  ASSERT_EQ(TokenWords(h), (std::vector<std::u16string>{u"A", u"#", u"A", u"B"}));
  RS r = Open(3, true);
  r.Set(RS::LeaveOutNumbers, 1);
  EXPECT_EQ(Listed(Computed(h, r)), (Pairs{{{u"A", u"B"}, {1, 1, 1}}, {{u"B", u"A"}, {1, 1, 1}}}));
  r.Set(RS::LeaveOutNumbers, 0);
  r.Set(RS::LeaveOutNode, 0);
  const Pairs got = Listed(Computed(h, r));
  EXPECT_EQ(got.at({u"A", u"A"}).joint, 2);  // each A sees the other at distance 2
  EXPECT_EQ(got.at({u"A", u"#"}).joint, 2);
  EXPECT_EQ(got.at({u"#", u"B"}).joint, 1);
  EXPECT_EQ(got.size(), 7u);
}

TEST_F(IndexRelationships, StopListRuleLeavesOutPairsAndCountsThem) {
  TIndexHandler& h = IndexOf({"a b c a b", "b a d"});
  const Pairs all = Listed(Computed(h, Open(3, true)));
  const std::string stop = Path("stop.txt");
  std::ofstream(stop) << "b\n";
  ASSERT_EQ(LoadedOne(kToolWordList, stop, kStopList, {}, {}, 1033, true), 1);
  struct TCase {
    uint8_t rule;
    bool firstOut, secondOut;
  };
  for (const TCase& c : {TCase{kRelStopListNone, false, false}, TCase{kRelStopListFirstWord, true, false},
                         TCase{kRelStopListCollocate, false, true}, TCase{kRelStopListEither, true, true}}) {
    SCOPED_TRACE(int(c.rule));
    RS r = Open(3, true);
    r.Set(RS::StopListRule, c.rule);
    Pairs want;
    for (const auto& [pair, counts] : all)
      if (!(c.firstOut && pair.first == u"B") && !(c.secondOut && pair.second == u"B")) want.emplace(pair, counts);
    EXPECT_EQ(Listed(Computed(h, r)), want);
    EXPECT_EQ(h.stoplist_words_found, static_cast<int32_t>(all.size() - want.size()));
  }
}

TEST_F(IndexRelationships, SelectedWordsAloneAreFirstWords) {
  TIndexHandler& h = IndexOf({"a b c a b", "b a d"});
  h.process_selection = kProcessSelectedItems;
  h.AddToItemsToProcess(u"c");
  EXPECT_EQ(Listed(Computed(h, Open(3, true))), (Pairs{{{u"C", u"A"}, {2, 1, 1}}, {{u"C", u"B"}, {2, 1, 1}}}));
}

TEST_F(IndexRelationships, AnIndexNotReadIsRefused) {
  TIndexHandler h(&fStats, kIndexReadOnly, Path("none"), GetTextSettings());
  SetRelationSettings(h.IndexSettings, Open(3, true));
  EXPECT_FALSE(h.ComputeMIAssociation());
  EXPECT_NE(h.LastError().find("has not been read"), std::string::npos) << h.LastError();
  // Settings that are no numbers are refused too.
  TIndexHandler& made = IndexOf({"a b"});
  RS r = Open(3, true);
  r.SetThreshold(kRelZScore, std::nanf(""));
  SetRelationSettings(made.IndexSettings, r);
  EXPECT_FALSE(made.ComputeMIAssociation());
  r = Open(3, true);
  r.Set(RS::StopAtLevel, 6);
  SetRelationSettings(made.IndexSettings, r);
  EXPECT_FALSE(made.ComputeMIAssociation());
}

TEST_F(IndexRelationships, ACallbackSeesEveryCollocateOfTheMinimumJointFrequency) {
  TIndexHandler& h = IndexOf({"a b c a b", "b a d"});
  RS r = Open(3, true);
  r.Set(RS::MinJointFreq, 2);
  SetRelationSettings(h.IndexSettings, r);
  std::map<std::pair<uint32_t, uint32_t>, int32_t> seen;
  ASSERT_TRUE(h.ComputeMIAssociation([&](TIndexHandler& owner, uint32_t first, const TIndexCollocatesPairedRec& c,
                                         int32_t freq) {
    EXPECT_EQ(&owner, &h);
    EXPECT_EQ(freq, h.PointerFromWordType(first)->freq);
    seen[{first, c.word_type_number}] = c.joint_freq_over_span;
  }));
  const auto n = [&](const char16_t* w) { return static_cast<uint32_t>(h.WordNumberFromWord(w)); };
  using Seen = std::map<std::pair<uint32_t, uint32_t>, int32_t>;
  EXPECT_EQ(seen, (Seen{{{n(u"A"), n(u"B")}, 4}, {{n(u"A"), n(u"C")}, 2}, {{n(u"B"), n(u"A")}, 4},
                        {{n(u"B"), n(u"C")}, 2}, {{n(u"C"), n(u"A")}, 2}, {{n(u"C"), n(u"B")}, 2}}));
  EXPECT_EQ(h.RelationshipsList().Count(), 0);  // the callback took the place of the list's
}

}  // namespace
}  // namespace corvane
