// Tests of the key-word database's associates: the computation over all entries against the
// pairing of every two entries, the statistics and the cut, the associates list, follow-up words
// and per-text sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "keywords/tests/kwdoc_test_support.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/relationships.h"

namespace corvane {
namespace {

using D = TKeyWord_Database_settings;
using TRecs = std::vector<TKWDBAssociate_rec>;

// Test input for one key word. Fill takes the number of texts from the length of the list, so each
// text number must stand in it once.
struct TWordTexts {
  std::u16string word;
  std::vector<int32_t> texts;
};

// Builds a record by hand. The count k and the list of texts are independent here: with the
// default empty list, a record can claim two texts and name none, which is enough for tests that
// look only at counts and strengths.
TKWDBAssociate_rec Rec(int32_t word, int32_t k, float s, std::vector<int32_t> texts = {}) {
  TKWDBAssociate_rec r;
  r.parent_base_word_entry_number = word;
  r.n_text_files = k;
  r.association_strength = s;
  r.linked_file_numbers = std::move(texts);
  return r;
}

// Copies the records out in list order, so that an expected result stays as it was when the list
// is later sorted, cleared or filled again.
TRecs Records(const TKWDBAssociateList& list) {
  TRecs out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.AssociateData(i));
  return out;
}

// G² over the full 2×2 table, worked out here on its own; negative below expectation.
double TableG2(double k, double n1, double n2, double t) {
  // The cells in order: both words, first only, second only, neither. For k = 2, N1 = 5, N2 = 3
  // and T = 12 they are 2, 3, 1 and 6.
  const double o[4] = {k, n1 - k, n2 - k, t - n1 - n2 + k};
  const double r1 = o[0] + o[1], r2 = o[2] + o[3], c1 = o[0] + o[2], c2 = o[1] + o[3];
  // Expected cells are row total times column total over T. The example has rows 5 and 7 and
  // columns 3 and 9, which gives 1.25, 3.75, 1.75 and 5.25.
  const double e[4] = {r1 * c1 / t, r1 * c2 / t, r2 * c1 / t, r2 * c2 / t};
  double sum = 0;
  // A zero cell is passed over because 0 · log 0 would come out as NaN, while its limit, the right
  // contribution, is 0.
  for (int i = 0; i < 4; ++i)
    if (o[i] > 0) sum += o[i] * std::log(o[i] / e[i]);
  // G² itself has no direction, so the sign comes from the shared cell. In the example 2 is above
  // 1.25, and the result is about +1.024.
  return o[0] < e[0] ? -2 * sum : 2 * sum;
}

class TKWDBAssociatesTest : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    fDoc = NewDocument(kListKWDatabase);
  }
  // The hook goes first: the one set by the stop test refers to a local counter of that test, and
  // must not be called once the test is over. The interval is put back to 20 because that test
  // sets it to 0. The document is released before the base class takes down its own state.
  void TearDown() override {
    SetYieldHook(nullptr);
    SetYieldInterval(20);
    fDoc.reset();
    TKwDocTest::TearDown();
  }

  TKWDBList& Db() { return fDoc->KWDBList(); }

  // Starts from the defaults at each call, so nothing set by an earlier test or round carries
  // over. This changes the shared settings, which the computation takes up; the display tests
  // below write to the list's own fSettings instead.
  static void SetDbSettings(int procedure, int max_associates) {
    D d = DefaultKeywordsDatabaseSettings();
    d.Set(D::associate_procedure, static_cast<uint8_t>(procedure));
    d.Set(D::max_associates, max_associates);
    SetKeywordsDatabaseSettings(d);
  }

  // Entries in this order, word i at BaseWords[i], frequency 2 in each text.
  static void Fill(TKWDBList& db, const std::vector<TWordTexts>& words, int32_t total) {
    // Rows and word table are emptied together, since rows refer to words by their index in
    // BaseWords. Leaving old words in place would shift the numbers of the new ones.
    db.Clear();
    db.BaseWords.clear();
    for (const TWordTexts& w : words) {
      TKWDB_entry_rec r;
      // Taken before the word is appended, so the size is the index the word is about to get: 0
      // for the first.
      r.base_word_entry_number = static_cast<int32_t>(db.BaseWords.size());
      db.BaseWords.push_back(w.word);
      r.n_files = static_cast<int32_t>(w.texts.size());
      r.KWDB_file_numbers_1Based = w.texts;
      // Runs parallel to the text numbers: element i is the frequency in the text named by element
      // i of KWDB_file_numbers_1Based. The overall frequency below is the sum of these, 2 for each
      // text.
      r.KW_freqs_0Based.assign(w.texts.size(), 2);
      r.overall_tokenfreq = 2 * r.n_files;
      db.Add(std::make_unique<TKWDBEntry>(&db, std::move(r)));
    }
    // Set apart from the words, because texts in which nothing is key still count. A test may also
    // pass a total that doesn't fit the lists, as the degenerate tables do.
    db.database_total_text_files = total;
  }

  // Looks a row up by its exact word. ComputeAllAssociates reorders the rows, so an index from
  // before the computation can't be used after it. The pointer belongs to the list, and is null
  // when the word is absent.
  static const TKWDBEntry* EntryOf(const TKWDBList& db, std::u16string_view word) {
    for (int32_t i = 0; i < db.Count(); ++i)
      if (db.WordOf(*db.At(i)) == word) return db.At(i);
    return nullptr;
  }

  // An absent word and a word without associates both give an empty result.
  static TRecs RecordsOf(const TKWDBList& db, std::u16string_view word) {
    const TKWDBEntry* e = EntryOf(db, word);
    return e ? Records(*e->associates) : TRecs{};
  }

  static std::u16string WordsOf(const TKWDBList& db, const TRecs& recs) {
    std::u16string out;
    // The number in an associate's record is an index into the word table, not a row, so the words
    // come out right whatever order the rows are in.
    for (const auto& r : recs) out += (out.empty() ? u"" : u",") + db.BaseWord(r.parent_base_word_entry_number);
    return out;
  }

  // The computation as pairs: the list in alphabetical order, each of the first `processed`
  // entries paired with every later one.
  static void PairEveryEntry(TKWDBList& db, int32_t processed) {
    // The pairs list never goes through ComputeAllAssociates here, so it has to take up the
    // current settings itself before the strengths are worked out.
    db.GetSettingsFromTEXTBUF();
    // MatchesPairs may be called again and again on the same list with another count, and pairing
    // adds records, so those of the last run have to go first.
    for (int32_t i = 0; i < db.Count(); ++i) db.At(i)->associates->Clear();
    // The order decides which entry is first in a pair, the order in which records are added, and
    // which rows count as processed.
    db.DoAlphabeticalAscendingSort();
    // Each call gives records to both entries. With four rows and processed = 2 the pairs are 0-1,
    // 0-2, 0-3, 1-2 and 1-3; rows 2 and 3 then hold what rows 0 and 1 gave them, but nothing of
    // each other.
    for (int32_t i = 0; i < processed; ++i)
      for (int32_t j = i + 1; j < db.Count(); ++j) db.At(i)->ComputeAssociateMatchesIn(*db.At(j));
  }

  // Strongest first (equal strengths in their order), cut, when there is more than one.
  static TRecs SortedAndCut(TRecs v, int32_t max_associates) {
    // Returning here comes before the cut, so a single associate stays even when the maximum is 0.
    if (v.size() <= 1) return v;
    // The sort must be stable. Records arrive in alphabetical order of the associates, and words
    // of equal strength keep it, which also settles which of them survive the cut.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
      return a.association_strength > b.association_strength;
    });
    // The lower bound of 0 matters for a negative maximum: cast straight to size_t it would become
    // a huge size, and resize would try to grow the vector instead of cutting it.
    if (static_cast<int32_t>(v.size()) > max_associates) v.resize(static_cast<size_t>(std::max(max_associates, 0)));
    return v;
  }

  // Whether every entry of db holds what the pairs computation gives when it stops after
  // `processed` entries: those finished, the others with what earlier entries gave them.
  static bool MatchesPairs(const TKWDBList& db, TKWDBList& pairs, int32_t processed, int32_t max_associates,
                           std::string* why = nullptr) {
    PairEveryEntry(pairs, processed);
    for (int32_t row = 0; row < pairs.Count(); ++row) {
      // Rows are matched by word, since db ends in order of texts while pairs is alphabetical.
      const std::u16string word = pairs.WordOf(*pairs.At(row));
      TRecs expected = Records(*pairs.At(row)->associates);
      // Only finished rows have been sorted and cut. An unfinished row is compared with its raw
      // records, in the order they were added and possibly more of them than the maximum.
      if (row < processed) expected = SortedAndCut(expected, max_associates);
      // Comparing vectors takes in order and length as well as the records, so the same associates
      // in another order are a mismatch.
      if (RecordsOf(db, word) != expected) {
        // The text gives the row, the word, then the words found and the words expected with a
        // slash between. Where both lists of words agree, the difference lies in counts, strengths
        // or texts.
        if (why) *why = "row " + std::to_string(row) + " " + U8(word) + ": " + U8(WordsOf(db, RecordsOf(db, word))) +
                        " / " + U8(WordsOf(pairs, expected));
        return false;
      }
    }
    return true;
  }

  // Words key in texts 1..texts (scaled), each with its own chance, a few in none; with zipf most
  // words are rare.
  static std::vector<TWordTexts> Generated(std::mt19937& rng, int32_t words, int32_t texts, int32_t scale,
                                           bool zipf = false) {
    std::vector<TWordTexts> out;
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::u16string> used;
    for (int32_t w = 0; w < words; ++w) {
      TWordTexts wt;
      // Draws again until the word is new, because rows are looked up by word and a repeated one
      // would only ever find the first row.
      do {
        wt.word.clear();
        // Every third word starts with a small letter and the rest are in capitals, so the
        // alphabetical sort has mixed case to deal with.
        for (int c = 0; c < 4; ++c) wt.word.push_back(static_cast<char16_t>((c == 0 && w % 3 == 0 ? u'a' : u'A') + letter(rng)));
      } while (std::find(used.begin(), used.end(), wt.word) != used.end());
      used.push_back(wt.word);
      // Word numbers 5, 16, 27 and so on are key nowhere. With zipf the chance falls as 4 / (1 +
      // w): capped at 0.9 for the first four words, 0.1 for w = 39. Without it the chance repeats
      // every 13 words, from 0.9 down to 2/13.
      const double chance = w % 11 == 5 ? 0 : std::min(0.9, zipf ? 4.0 / (1 + w) : 2.0 / (1 + w % 13));
      // Going up through the texts keeps each list ascending and free of repeats. With scale
      // 100003 the second text has the number 200006.
      for (int32_t t = 1; t <= texts; ++t)
        if (u(rng) < chance) wt.texts.push_back(t * scale);
      out.push_back(std::move(wt));
    }
    return out;
  }

  // Owns the database that Db() refers to, so references from Db() end with it.
  std::unique_ptr<T_WholeKeywordsHolder> fDoc;
};

// --- Pairs and statistics ---

TEST_F(TKWDBAssociatesTest, EntriesSharingNoTextGetNoRecords) {
  SetDbSettings(kRelMutualInformation, 50);
  // CAT and DOG share texts 2 and 3. With 6 texts in all the mutual information is log2(2 · 6 / (3
  // · 3)), about 0.415. EEL shares nothing with either.
  Fill(Db(), {{u"CAT", {1, 2, 3}}, {u"DOG", {2, 3, 5}}, {u"EEL", {4, 6}}}, 6);
  Db().ComputeAllAssociates(6);
  EXPECT_TRUE(RecordsOf(Db(), u"EEL").empty());
  const TRecs cat = RecordsOf(Db(), u"CAT");
  ASSERT_EQ(cat.size(), 1u);
  EXPECT_EQ(Db().BaseWord(cat[0].parent_base_word_entry_number), u"DOG");
  EXPECT_EQ(cat[0].n_text_files, 2);
  EXPECT_EQ(cat[0].linked_file_numbers, (std::vector<int32_t>{2, 3}));
  EXPECT_NEAR(cat[0].association_strength, std::log2(2.0 * 6 / (3 * 3)), 1e-5);
  const TRecs dog = RecordsOf(Db(), u"DOG");
  ASSERT_EQ(dog.size(), 1u);
  EXPECT_EQ(Db().BaseWord(dog[0].parent_base_word_entry_number), u"CAT");
  // Compared exactly, not within a tolerance: this statistic is the same in both directions, so
  // both records should hold the very same number.
  EXPECT_EQ(dog[0].association_strength, cat[0].association_strength);
  // The database ends sorted by number of texts, most first.
  EXPECT_EQ(Db().WordOf(*Db().At(2)), u"EEL");
}

// ALPHA (first alphabetically, added second) in 5 texts, BETA in 3, 2 shared, 12 texts in all.
struct TPairCase {
  // An int rather than an enum, so that numbers with no statistic behind them, such as 11 and 255,
  // can be tried as well.
  int procedure;
  double alpha;  // ALPHA's record (the strength of BETA as its associate)
  double beta;
};

// Builds the pair afresh for one procedure, computes, and checks both directions. The trace names
// the procedure, because all cases fail on the same lines. A failed ASSERT leaves only this
// helper, and the caller goes on with its next case.
void ExpectPairStrengths(TKWDBList& db, const TPairCase& c) {
  SCOPED_TRACE(c.procedure);
  D d = DefaultKeywordsDatabaseSettings();
  d.Set(D::associate_procedure, static_cast<uint8_t>(c.procedure));
  SetKeywordsDatabaseSettings(d);
  db.Clear();
  // BETA gets word number 0 and the first row, though ALPHA comes first alphabetically. Number
  // order and alphabetical order therefore differ, and a mix-up of directions would show.
  db.BaseWords = {u"BETA", u"ALPHA"};
  TKWDB_entry_rec b, a;
  b.base_word_entry_number = 0;
  b.n_files = 3;
  // Texts 4 and 5 are the two shared ones. That leaves ALPHA three texts of its own and BETA one.
  b.KWDB_file_numbers_1Based = {4, 5, 6};
  a.base_word_entry_number = 1;
  a.n_files = 5;
  a.KWDB_file_numbers_1Based = {1, 2, 3, 4, 5};
  db.Add(std::make_unique<TKWDBEntry>(&db, b));
  db.Add(std::make_unique<TKWDBEntry>(&db, a));
  db.database_total_text_files = 12;
  db.ComputeAllAssociates(12);
  // The rows may have changed places, so ALPHA is recognised by its 5 texts.
  const TKWDBEntry* alpha = db.At(0)->data.n_files == 5 ? db.At(0) : db.At(1);
  const TKWDBEntry* beta = alpha == db.At(0) ? db.At(1) : db.At(0);
  ASSERT_EQ(alpha->associates->Count(), 1);
  ASSERT_EQ(beta->associates->Count(), 1);
  EXPECT_NEAR(alpha->associates->At(0)->data.association_strength, c.alpha, 1e-5);
  EXPECT_NEAR(beta->associates->At(0)->data.association_strength, c.beta, 1e-5);
}

TEST_F(TKWDBAssociatesTest, EachProcedureGivesItsStatistic) {
  // The shared texts expected by chance: 5 · 3 / 12 = 1.25, against 2 found. For instance, the
  // t-score is 0.75 / √2, about 0.53, and log ratio is log2(2 / 4) = -1. The numbers 11 and 255
  // stand for no statistic and are expected to give 0.
  const double e = 5.0 * 3 / 12;
  const TPairCase cases[] = {
      {kRelMutualInformation, std::log2(2.0 * 12 / 15), std::log2(2.0 * 12 / 15)},
      {kRelMI3, std::log2(8.0 * 12 / 15), std::log2(8.0 * 12 / 15)},
      {kRelLogLikelihood, TableG2(2, 5, 3, 12), TableG2(2, 5, 3, 12)},
      {kRelTScore, (2 - e) / std::sqrt(2.0), (2 - e) / std::sqrt(2.0)},
      {kRelLogRatio, std::log2(2.0 / (3 + 1)), std::log2(2.0 / (3 + 1))},  // shared against unshared texts
      {11, 0, 0},
      {255, 0, 0},
  };
  for (const TPairCase& c : cases) ExpectPairStrengths(Db(), c);
}

// Dice is twice the shared texts over the sum of both counts, 4 / 8 = 0.5. The z-score divides the
// same 0.75 as the t-score by the root of the expected 1.25, which gives about 0.67.
TEST_F(TKWDBAssociatesTest, DiceAndZScoreGiveTheirValues) {
  const double e = 5.0 * 3 / 12;
  for (const TPairCase& c : {TPairCase{kRelDice, 2.0 * 2 / 8, 2.0 * 2 / 8},
                             TPairCase{kRelZScore, (2 - e) / std::sqrt(e), (2 - e) / std::sqrt(e)}})
    ExpectPairStrengths(Db(), c);
}

TEST_F(TKWDBAssociatesTest, DirectionDependentStatisticsAreStoredInEachWordsOwnDirection) {
  // ALPHA's record takes ALPHA as the first word (N1 = 5), BETA's takes BETA (N1 = 3).
  const TPairCase cases[] = {
      {kRelConditionalProbabilityOfFirst, 2.0 / 5, 2.0 / 3},
      {kRelConditionalProbabilityOfSecond, 2.0 / 3, 2.0 / 5},
      {kRelDeltaPOfFirst, 2.0 / 5 - 1.0 / 7, 2.0 / 3 - 3.0 / 9},
      {kRelDeltaPOfSecond, 2.0 / 3 - 3.0 / 9, 2.0 / 5 - 1.0 / 7},
  };
  // Delta P takes away the chance of the other word where the first is missing. For ALPHA, BETA is
  // in 2 of its 5 texts and in 1 of the 7 without it: 0.4 - 0.143 = 0.257. The "second" procedures
  // give the two values of the "first" ones exchanged.
  for (const TPairCase& c : cases) ExpectPairStrengths(Db(), c);
}

TEST_F(TKWDBAssociatesTest, DegenerateTablesGiveFiniteStrengths) {
  // k = N1 = N2 = T; then no total at all; then a total below the counts.
  for (int32_t total : {3, 0, 1}) {
    // With T = 3 no text lacks either word, so denominators such as T - N1 become 0. With T = 1
    // the cell for neither word is 1 - 3 - 3 + 3 = -2. Every procedure from 0 to 10 must still
    // give a finite number, since a NaN would break the ordering that the sort by strength needs.
    for (int procedure = 0; procedure <= 10; ++procedure) {
      SCOPED_TRACE(testing::Message() << "T " << total << " procedure " << procedure);
      SetDbSettings(procedure, 50);
      Fill(Db(), {{u"A", {1, 2, 3}}, {u"B", {1, 2, 3}}}, total);
      Db().ComputeAllAssociates(total);
      for (const auto* w : {u"A", u"B"}) {
        const TRecs r = RecordsOf(Db(), w);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(std::isfinite(r[0].association_strength));
      }
    }
  }
}

// --- The cut ---

TEST_F(TKWDBAssociatesTest, MaxAssociatesKeepsTheStrongest) {
  // X in texts 1..8; Pi in texts 1..i, so X's record of Pi has k/N1 = i/8.
  std::vector<TWordTexts> words{{u"X", {1, 2, 3, 4, 5, 6, 7, 8}}};
  // P3, for example, is in texts 1, 2 and 3, all of them texts of X, so its strength for X is 3/8.
  // Every Pi thus has a different strength.
  for (int32_t i = 1; i <= 8; ++i) {
    TWordTexts p{u"P" + U16(std::to_string(i)), {}};
    for (int32_t t = 1; t <= i; ++t) p.texts.push_back(t);
    words.push_back(p);
  }
  SetDbSettings(kRelConditionalProbabilityOfFirst, 5);
  Fill(Db(), words, 8);
  Db().ComputeAllAssociates(8);
  const TRecs x = RecordsOf(Db(), u"X");
  // Eight candidates run from 8/8 down to 1/8, and the maximum of 5 stops the list at P4 with 4/8.
  EXPECT_EQ(WordsOf(Db(), x), u"P8,P7,P6,P5,P4");
  ASSERT_EQ(x.size(), 5u);
  EXPECT_FLOAT_EQ(x[4].association_strength, 4.0f / 8);
  // P1 shares text 1 with all eight, each at 1/1: equal strengths keep the alphabetical order.
  EXPECT_EQ(WordsOf(Db(), RecordsOf(Db(), u"P1")), u"P2,P3,P4,P5,P6");
}

TEST_F(TKWDBAssociatesTest, AnEntryWithOneAssociateKeepsItWhateverTheMaximum) {
  SetDbSettings(kRelMutualInformation, 0);
  // Y and Z share text 20, W and Z share text 21, W and Y share nothing. So Y and W have one
  // associate each and Z has two, and only Z is reached by the cut to 0.
  Fill(Db(), {{u"W", {21, 22}}, {u"Y", {20}}, {u"Z", {20, 21}}}, 22);
  Db().ComputeAllAssociates(22);
  EXPECT_EQ(WordsOf(Db(), RecordsOf(Db(), u"Y")), u"Z");
  EXPECT_EQ(WordsOf(Db(), RecordsOf(Db(), u"W")), u"Z");
  EXPECT_TRUE(RecordsOf(Db(), u"Z").empty());  // two associates, cut to none
}

// --- The indexed computation against the pairs ---

TEST_F(TKWDBAssociatesTest, IndexedComputationGivesTheRecordsOfPairingEveryEntry) {
  // The reference needs a document of its own, because both computations write to the associates
  // of their list and sort its rows.
  auto other = NewDocument(kListKWDatabase);
  TKWDBList& pairs = other->KWDBList();
  // A fixed seed repeats the same databases on every run, so a failing round can be run again as
  // it was.
  std::mt19937 rng(7);
  const int32_t maxima[] = {0, 1, 3, 50};
  // The settings turn over at different periods: data every 3 rounds, maximum every 4, text
  // numbers every 5, procedure every 12. Round 14, for example, runs procedure 2 with a maximum of
  // 3 on zipf data with scattered numbers. In 24 rounds each procedure from 0 to 11 comes up
  // twice.
  for (int round = 0; round < 24; ++round) {
    const bool zipf = round % 3 == 2;
    const int32_t words = zipf ? 150 + static_cast<int32_t>(rng() % 150) : 1 + static_cast<int32_t>(rng() % 70);
    const int32_t texts = zipf ? 60 : 1 + static_cast<int32_t>(rng() % 40);
    const int32_t scale = round % 5 == 4 ? 100003 : 1;  // scattered text numbers too
    const int procedure = round % 12;
    const int32_t max_associates = maxima[round % 4];
    SCOPED_TRACE(testing::Message() << "round " << round << " words " << words << " texts " << texts);
    SetDbSettings(procedure, max_associates);
    const auto data = Generated(rng, words, texts, scale, zipf);
    // The total is the number of texts, not the highest text number. With scattered numbers the
    // two are far apart, and the computation must not take one for the other.
    Fill(Db(), data, texts);
    Fill(pairs, data, texts);
    Db().ComputeAllAssociates(texts);
    std::string why;
    EXPECT_TRUE(MatchesPairs(Db(), pairs, pairs.Count(), max_associates, &why)) << why;
  }
}

TEST_F(TKWDBAssociatesTest, StopDuringComputationFinishesTheEntriesReachedAndLeavesTheRestAsFar) {
  auto other = NewDocument(kListKWDatabase);
  TKWDBList& pairs = other->KWDBList();
  std::mt19937 rng(3);
  const auto data = Generated(rng, 120, 40, 1, true);
  SetDbSettings(kRelConditionalProbabilityOfFirst, 3);
  Fill(Db(), data, 40);
  Fill(pairs, data, 40);
  int calls = 0;
  // The hook must be called at least 12 times within this short computation for the stop to take
  // place, hence the interval of 0.
  SetYieldInterval(0);
  // The stop is asked for once, at the twelfth call. The count goes on after it, so calls may end
  // above 12.
  SetYieldHook([&calls] {
    if (++calls == 12) SetPanicState(kStopNow);
  });
  Db().ComputeAllAssociates(40);
  // Hook and stop state are shared by the whole program, so both are put back before the pairs are
  // computed below.
  SetYieldHook(nullptr);
  SetPanicState(kRunOn);
  ASSERT_GE(calls, 12);
  // Where the stop took hold isn't known beforehand, so each possible number of finished entries
  // is tried until one explains the whole database. If none does, -1 remains and the next check
  // fails.
  int32_t processed = -1;
  for (int32_t p = 0; p <= pairs.Count() && processed < 0; ++p)
    if (MatchesPairs(Db(), pairs, p, 3)) processed = p;
  // Strictly between nothing and everything, which shows that the stop came in the middle and not
  // before the first entry or after the last.
  EXPECT_GT(processed, 0);
  EXPECT_LT(processed, Db().Count());
  // Even a stopped computation must leave the rows in order of texts, most first.
  for (int32_t i = 1; i < Db().Count(); ++i) EXPECT_GE(Db().At(i - 1)->data.n_files, Db().At(i)->data.n_files);
}

// --- The associates list ---

TEST_F(TKWDBAssociatesTest, WorthyOfDisplayNeedsEnoughTextsAndMoreThanTheMinimumStrength) {
  Db().BaseWords = {u"A"};
  Db().fSettings.Set(D::min_associate_texts, 2);
  Db().fSettings.Set(D::min_associate_strength, 0.5f);
  // The two limits differ at their edge: 2 texts meet a minimum of 2, but a strength of 0.5
  // doesn't pass a minimum of 0.5. That value is exact in binary, so the comparison really is at
  // the edge.
  struct {
    int32_t texts;
    float strength;
    bool worthy;
  } const cases[] = {{2, 0.5f, false}, {2, 0.51f, true}, {1, 0.9f, false}, {3, 0.6f, true}};
  TKWDBAssociateList list(fDoc.get(), &Db());
  for (const auto& c : cases) {
    list.Clear();
    list.AddAssociate(Rec(0, c.texts, c.strength));
    EXPECT_EQ(list.At(0)->WorthyOfDisplay(), c.worthy) << c.texts << " " << c.strength;
  }
}

TEST_F(TKWDBAssociatesTest, FillingTakesTheWorthyAssociatesOfARowAndRefusesOtherRows) {
  Fill(Db(), {{u"CAT", {1, 2, 3}}, {u"DOG", {1}}, {u"EEL", {2}}, {u"FOX", {3}}}, 3);
  Db().fSettings.Set(D::min_associate_texts, 1);
  Db().fSettings.Set(D::min_associate_strength, 1.0f);
  // These associates are written by hand and nothing is sorted, so word numbers and row numbers
  // still agree: 1 is DOG, 2 is EEL, 3 is FOX.
  TKWDBAssociateList& cat = *Db().At(0)->associates;
  cat.AddAssociate(Rec(1, 1, 3.0f, {1}));
  cat.AddAssociate(Rec(2, 1, 1.0f, {2}));  // at the minimum: not shown
  cat.AddAssociate(Rec(3, 1, 2.0f, {3}));

  TKWDBAssociateList& shown = Db().ShowingAssociatesList();
  // Before the first filling the showing list belongs to no entry, which the word number -1 marks.
  EXPECT_EQ(shown.Base_KWDB_entry_rec.base_word_entry_number, -1);
  EXPECT_EQ(Db().FillAListOfAssociatesOf_KKWDnumber(0), 2);
  EXPECT_EQ(WordsOf(Db(), Records(shown)), u"DOG,FOX");
  EXPECT_EQ(shown.order_in_ParentList, 0);
  EXPECT_EQ(shown.Base_KWDB_entry_rec.n_files, 3);
  EXPECT_EQ(shown.GetParentPromptWD(), u"CAT");
  // The argument is a word number and the result a row of the showing list: FOX is word 3 and
  // stands in row 1, as EEL was left out. A word not shown gives -1, both as row and as strength.
  EXPECT_EQ(shown.RowOfAssociate(3), 1);
  EXPECT_FLOAT_EQ(shown.StrengthOfAssociate(3), 2.0f);
  EXPECT_EQ(shown.RowOfAssociate(2), -1);
  EXPECT_FLOAT_EQ(shown.StrengthOfAssociate(2), -1.0f);
  // Unlike the two look-ups above, this one takes a row of the showing list. Row 2 is past its end
  // and gives no texts.
  EXPECT_EQ(shown.RelevantFilenumbers(1), (std::vector<int32_t>{3}));
  EXPECT_TRUE(shown.RelevantFilenumbers(2).empty());

  // The rows run from 0 to 3. A refused row gives -1 and leaves the last filling in place, while a
  // valid row without associates gives 0.
  for (int32_t outside : {-1, 4}) {
    EXPECT_EQ(Db().FillAListOfAssociatesOf_KKWDnumber(outside), -1);
    EXPECT_EQ(shown.Count(), 2);
    EXPECT_EQ(shown.order_in_ParentList, 0);
  }
  EXPECT_EQ(Db().FillAListOfAssociatesOf_KKWDnumber(1), 0);  // DOG has none
}

TEST_F(TKWDBAssociatesTest, GridCellsSortsAndLookUps) {
  Fill(Db(), {{u"beta", {1}}, {u"Alpha", {1}}, {u"gamma", {1}}}, 8);
  TKWDBAssociateList list(fDoc.get(), &Db());
  list.SetGridHeadings(CopyOfBaseHeadings(kListAssociates));
  // The share column divides by the texts of the base entry. Alpha, in 6 of these 8, shows 75 as a
  // percentage and 750000 per million.
  list.Base_KWDB_entry_rec.n_files = 8;
  list.AddAssociate(Rec(0, 2, 1.5f));  // beta
  list.AddAssociate(Rec(1, 6, 0.5f));  // Alpha
  list.AddAssociate(Rec(2, 4, 2.5f));  // gamma
  list.At(0)->SetCategoryString(u"b");
  list.At(1)->SetCategoryString(u"c");
  list.At(2)->SetCategoryString(u"a");

  TNumericalData d;
  list.NumericalData(TKWDBAssociateList::kColShare, 1, d);
  EXPECT_FLOAT_EQ(d.fValue, 75.0f);
  SetDisplayWordsPerMillion(4);
  list.NumericalData(TKWDBAssociateList::kColShare, 1, d);
  EXPECT_FLOAT_EQ(d.fValue, 750000.0f);
  // The display mode is shared by all lists, so it is put back at once.
  SetDisplayWordsPerMillion(0);
  list.NumericalData(TKWDBAssociateList::kColStrength, 2, d);
  EXPECT_FLOAT_EQ(d.fValue, 2.5f);
  list.NumericalData(TKWDBAssociateList::kColTexts, 2, d);
  EXPECT_FLOAT_EQ(d.fValue, 4.0f);
  list.NumericalData(TKWDBAssociateList::kColWord, 2, d);
  EXPECT_FLOAT_EQ(d.fValue, 1.0f);
  // Rows are shown counting from 1, so row 2 gives 3.
  EXPECT_FLOAT_EQ(list.At(2)->GetAValueAsSingle(2, TKWDBAssociateList::kColRow), 3.0f);

  TGrid_data_rec cell;
  list.DrawgridDataRec(TKWDBAssociateList::kColWord, 1, cell, TKWDBAssociateList::kGridKind);
  EXPECT_EQ(cell.fText, u"Alpha");
  // As a string the word comes in capitals, while the drawn cell above keeps its own case.
  EXPECT_EQ(list.At(1)->GetAWordAsString(1, TKWDBAssociateList::kColWord), u"ALPHA");
  EXPECT_EQ(list.At(1)->GetAWordAsString(1, TKWDBAssociateList::kColSet), u"c");
  list.DrawgridDataRec(TKWDBAssociateList::kColStrength, 0, cell, TKWDBAssociateList::kGridKind);
  EXPECT_EQ(cell.fValueKind, kCellNumber);
  EXPECT_DOUBLE_EQ(cell.fValue, 1.5);
  EXPECT_EQ(cell.fNumberFormat, 1);
  list.DrawgridDataRec(TKWDBAssociateList::kColSet, 2, cell, TKWDBAssociateList::kGridKind);
  EXPECT_EQ(cell.fText, u"a");

  // The values differ in every column, so each order is the only right one. Reversed, the words
  // compare as ahpla, ammag and ateb, which puts gamma before beta.
  const struct {
    int32_t key;
    bool ascending;
    const char16_t* order;
  } sorts[] = {
      {TKWDBAssociateList::kSortWord, true, u"Alpha,beta,gamma"},
      {TKWDBAssociateList::kSortStrength, false, u"gamma,beta,Alpha"},
      {TKWDBAssociateList::kSortTexts, true, u"beta,gamma,Alpha"},
      {TKWDBAssociateList::kSortTexts2, false, u"Alpha,gamma,beta"},
      {TKWDBAssociateList::kSortCategory, true, u"gamma,beta,Alpha"},
      {TKWDBAssociateList::kSortReversed, true, u"Alpha,gamma,beta"},
  };
  for (const auto& s : sorts) {
    list.Set1Sort(0, s.key);
    list.SetSortAscending(0, s.ascending);
    list.DoASort(-1, 0, list.Count() - 1);
    EXPECT_EQ(WordsOf(Db(), Records(list)), s.order) << s.key;
  }

  list.SetSortSettingsToDefault(true);
  list.DoASort(-1, 0, list.Count() - 1);
  EXPECT_EQ(WordsOf(Db(), Records(list)), u"gamma,beta,Alpha");

  // Sorted by word before the look-ups; BETA is then found in row 1 whatever its case.
  list.DoAlphabeticalAscendingSort();
  EXPECT_EQ(list.Find_Word(u"BETA"), 1);
  EXPECT_EQ(list.Find_Word(u"delta"), -1);

  list.SetCloudCursor(0);
  const TCloudDatum first = list.GetNextCloudDatum();
  EXPECT_EQ(first.fWord, u"Alpha");
  EXPECT_EQ(first.fValue, 6);
  EXPECT_EQ(first.fRank, 1);
  list.GetNextCloudDatum();
  list.GetNextCloudDatum();
  // Three entries, so the fourth call is past the end. It gives an empty word and rank 0, but
  // still moves the cursor, to 4.
  const TCloudDatum past = list.GetNextCloudDatum();
  EXPECT_TRUE(past.fWord.empty());
  EXPECT_EQ(past.fRank, 0);
  EXPECT_EQ(list.CloudCursor(), 4);

  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, TKWDBAssociateList::kColWord), TKWDBAssociateList::kSortWord);
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, TKWDBAssociateList::kColStrength), TKWDBAssociateList::kSortStrength);
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, TKWDBAssociateList::kColTexts), TKWDBAssociateList::kSortTexts);
  // Share and texts need only one sort key: the share is the number of texts over a total common
  // to all rows, so both give the same order.
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, TKWDBAssociateList::kColShare), TKWDBAssociateList::kSortTexts);
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, TKWDBAssociateList::kColSet), TKWDBAssociateList::kSortCategory);
  list.SetWordColumnDisplay(TKWDBAssociateList::kWordsReversed);
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, TKWDBAssociateList::kColWord), TKWDBAssociateList::kSortReversed);

  EXPECT_EQ(list.CheckedPPMFormatHeading(TKWDBAssociateList::kColStrength, u"Strength"), u"Strength");
  SetDisplayWordsPerMillion(4);
  EXPECT_NE(list.CheckedPPMFormatHeading(TKWDBAssociateList::kColShare, u"%"), u"%");
  SetDisplayWordsPerMillion(0);
}

TEST_F(TKWDBAssociatesTest, SelectedStatsFilenamesNameEachLinkedTextOnce) {
  for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) {
    TOne_text_stats_rec text;
    text.filename = name;
    Db().fStatsFileList->AddEntry(text);
  }
  TKWDBAssociateList list(fDoc.get(), &Db());
  list.AddAssociate(Rec(0, 2, 1, {1, 3}));
  list.AddAssociate(Rec(0, 2, 1, {2, 3}));
  // The first number counts within the entry's own texts and the one in brackets is the text
  // number. Text 3 is already named through the first entry, so the second adds only b.txt. With
  // row 1 selected alone, c.txt comes back.
  EXPECT_EQ(list.SelectedStatsFilenames(),
            (std::vector<std::u16string>{u"1 (1) a.txt", u"2 (3) c.txt", u"1 (2) b.txt"}));
  EXPECT_EQ(list.SelectedStatsFilenames(1), (std::vector<std::u16string>{u"1 (2) b.txt", u"2 (3) c.txt"}));
  EXPECT_TRUE(list.SelectedStatsFilenames(2).empty());
}

TEST_F(TKWDBAssociatesTest, AssociateStreamFormAndADamagedCount) {
  TKWDBAssociateList list(fDoc.get(), &Db());
  TKWDBAssociateEntry e(&list, Rec(7, 2, 0.5f, {3, 9}));
  TMemoryStream s;
  ASSERT_TRUE(e.SaveToStream(s));
  // Four-byte fields, lowest byte first: word 7, 2 texts, 0.5 as a float (00 00 00 3F), then the
  // length 2 and the numbers 3 and 9.
  const std::vector<uint8_t> expected = {7, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x3F, 2, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(s.Data(), expected);
  TKWDBAssociateEntry back(&list, TKWDBAssociate_rec());
  TMemoryStream in(expected);
  ASSERT_TRUE(back.ReadFromStream(in));
  EXPECT_EQ(back.data, e.data);

  std::vector<uint8_t> damaged = expected;
  // Byte 12 is the low byte of the length, after three fields of four bytes. The read must fail
  // when the third number isn't there, and must leave the entry as it was.
  damaged[12] = 3;  // three numbers, two there
  TMemoryStream bad(damaged);
  TKWDBAssociateEntry kept(&list, Rec(1, 1, 1, {1}));
  EXPECT_FALSE(kept.ReadFromStream(bad));
  EXPECT_EQ(kept.data, Rec(1, 1, 1, {1}));
  // Ten bytes end in the middle of the strength, before the length can be read.
  TMemoryStream shortHead(std::vector<uint8_t>(expected.begin(), expected.begin() + 10));
  EXPECT_FALSE(kept.ReadFromStream(shortHead));
}

// --- Follow-up words ---

class TKWDBFollowupTest : public TKWDBAssociatesTest {
protected:
  // Word numbers, in the order in which SetUp fills the database. The rows aren't sorted
  // afterwards, so these are row numbers as well, except G, which has no row.
  enum { X, A, E, B, C, D_, G };
  void SetUp() override {
    TKWDBAssociatesTest::SetUp();
    Fill(Db(), {{u"X", {1, 2, 3}}, {u"A", {1, 2}}, {u"E", {1}}, {u"B", {2, 3}}, {u"C", {3}}, {u"D", {2}}}, 3);
    Db().BaseWords.push_back(u"G");  // a word without a database row
    // With a minimum strength of 5, as set in some of the tests, A, G and E are strong for X while
    // B and C are weak. C isn't among A's associates, and D is strong for A but no associate of X,
    // so neither can follow.
    Db().At(X)->associates->AddAssociate(Rec(A, 2, 10));
    Db().At(X)->associates->AddAssociate(Rec(G, 2, 9));
    Db().At(X)->associates->AddAssociate(Rec(E, 2, 8));
    Db().At(X)->associates->AddAssociate(Rec(B, 2, 3));
    Db().At(X)->associates->AddAssociate(Rec(C, 2, 4));
    Db().At(A)->associates->AddAssociate(Rec(X, 2, 10));
    Db().At(A)->associates->AddAssociate(Rec(E, 2, 6));
    Db().At(A)->associates->AddAssociate(Rec(B, 2, 6));
    Db().At(A)->associates->AddAssociate(Rec(D_, 2, 7));
    Db().fSettings.Set(D::min_associate_texts, 1);
    Db().fSettings.Set(D::min_associate_strength, 0.0f);
    Db().fSettings.Set(D::min_followup_percent, 20.0f);
    Db().fSettings.Set(D::max_followup_words, 10);
    // The list is filled while the minimum is 0, so all five are in it. Tests that raise the
    // minimum later still start from these five. If this check fails the test body isn't run.
    ASSERT_EQ(Db().FillAListOfAssociatesOf_KKWDnumber(X), 5);
  }
};

TEST_F(TKWDBFollowupTest, StrongAssociatesAndTheWeakerOnesTheirAssociatesShare) {
  // Raised since the list was filled: A, G and E are strong; A's associates include E (one in
  // four, 25 %), so B, strong for A and half as strong for X, follows.
  Db().fSettings.Set(D::min_associate_strength, 5.0f);
  TWord_string_numsList items;
  EXPECT_EQ(Db().GenerateAssocFollowupWords(items), u"X");
  ASSERT_EQ(items.Count(), 4);
  // The five numbers are strength × 1000, word number, frequency, texts and row. A has 2 texts at
  // frequency 2, hence 4. B carries its strength for A, 6, and not the 3 it has for X. G has no
  // row, so it gets a marker for the frequency, no texts and row -1.
  const std::array<int32_t, 5> expected[] = {{10000, A, 4, 2, A},
                                             {9000, G, TWord_string_numsList::kNoRowFrequency, 0, -1},
                                             {8000, E, 2, 1, E},
                                             {6000, B, 4, 2, B}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items.Items[static_cast<size_t>(i)].v, expected[i]) << i;
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);

  // The cut counts strong associates and follow-up words together: of four words A and G remain.
  Db().fSettings.Set(D::max_followup_words, 2);
  TWord_string_numsList two;
  Db().GenerateAssocFollowupWords(two);
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(two.Items[1].v[1], G);
}

TEST_F(TKWDBFollowupTest, TooFewSharedAssociatesBringNoFollowUpWords) {
  Db().fSettings.Set(D::min_associate_strength, 5.0f);
  // A's share of 25 % passed at 20 but falls short of 30, so B is no longer brought in and the
  // three strong associates stand alone.
  Db().fSettings.Set(D::min_followup_percent, 30.0f);
  TWord_string_numsList items;
  Db().GenerateAssocFollowupWords(items);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items[2].v[1], E);
}

TEST_F(TKWDBFollowupTest, AStrengthAtTheMinimumIsStrongButNotShown) {
  // E has exactly 8. It is still in the list filled by SetUp and counts as strong here, but
  // filling again at this minimum leaves it out.
  Db().fSettings.Set(D::min_associate_strength, 8.0f);
  TWord_string_numsList items;
  Db().GenerateAssocFollowupWords(items);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items[2].v[1], E);
  EXPECT_EQ(Db().FillAListOfAssociatesOf_KKWDnumber(X), 2);  // A and G; E at 8 is not shown
}

TEST_F(TKWDBFollowupTest, AnEmptyShowingListGivesNothing) {
  EXPECT_EQ(Db().FillAListOfAssociatesOf_KKWDnumber(C), 0);
  TWord_string_numsList items;
  EXPECT_EQ(Db().GenerateAssocFollowupWords(items), u"");
  EXPECT_EQ(items.Count(), 0);
}

TEST(TWord_string_numsList, CopiedToStringlistWritesTwoLinesPerWord) {
  TWord_string_numsList items;
  items.Add({{123, 0, 40, 3, 2}});       // 0.12345 stored × 1000
  items.Add({{5, 9, 1, 1, 1}});           // no such word: passed over
  items.Add({{1234567, 1, -999999, 0, -1}});
  const std::vector<std::u16string> words{u"dog", u"eel"};
  std::vector<std::u16string> lines{u"before"};
  // The result is the length of the whole list, not the number of lines added: one line was there,
  // two are headings, and two words give two lines each. Without a list or a word table it is 0
  // and nothing is written.
  EXPECT_EQ(items.CopiedToStringlist(u"cat", &lines, &words), 7);
  const std::vector<std::u16string> expected{
      u"before",
      u"\t//\tAssociates Of Cat",
      u"\t//\tRow (Kwdb)\tStrength\tFrequency (Kwdb)\tTexts (Kwdb)",
      u"dog=",
      u"\t\t//\t2\t0.12\t40\t3",
      u"eel=",
      u"\t\t//\t-1\t1,234.57\t-999999\t0"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(items.CopiedToStringlist(u"cat", nullptr, &words), 0);
  EXPECT_EQ(items.CopiedToStringlist(u"cat", &lines, nullptr), 0);
  EXPECT_EQ(lines.size(), 7u);
}

// The second number of each item only marks which is which. Items 1 and 3 have the same key 5 and
// must keep their order behind item 2.
TEST(TWord_string_numsList, SingleSortIsStableAndAscending) {
  TWord_string_numsList items;
  items.Add({{5, 1, 0, 0, 0}});
  items.Add({{3, 2, 0, 0, 0}});
  items.Add({{5, 3, 0, 0, 0}});
  items.SingleSort(0);
  EXPECT_EQ(items.Items[0].v[1], 2);
  EXPECT_EQ(items.Items[1].v[1], 1);
  EXPECT_EQ(items.Items[2].v[1], 3);
}

// --- Per-text sums ---

TEST_F(TKWDBAssociatesTest, ClumpWordCountCountsEachWordOnceNotItsTexts) {
  // The texts get the numbers 1 to 4 in this order. The third has no tokens, to try the percentage
  // where there is nothing to divide by.
  for (int32_t tokens : {100, 200, 0, 50}) {
    TOne_text_stats_rec text;
    text.tokens = tokens;
    Db().fStatsFileList->AddEntry(text);
  }
  Fill(Db(), {{u"A", {1, 3}}, {u"B", {1, 2}}}, 4);
  // Fill's frequencies are replaced by different ones, so the sums show which were added. A has 5
  // in text 1 and 7 in text 3; B has 3 in text 1 and 4 in text 2.
  Db().At(0)->data.KW_freqs_0Based = {5, 7};
  Db().At(1)->data.KW_freqs_0Based = {3, 4};
  TWord_string_numsList items;
  items.Add({{0, 0, 0, 0, 0}});
  items.Add({{0, 1, 0, 0, 1}});
  std::vector<TKWDBClumpFileInfo> info;
  Db().ComputeFilenumbersOfAssocClump(items, info);
  ASSERT_EQ(info.size(), 4u);
  // Text 1 has both words: 5 + 3 = 8 of 100 tokens, 8 %. Text 2 has 4 of 200, 2 %. Text 3 has 7
  // but no tokens, so its percentage stays 0. Text 4 has neither word, which is marked by -999
  // rather than 0.
  const struct {
    int32_t words, freq;
    float percent;
  } expected[] = {{2, 8, 8.0f}, {1, 4, 2.0f}, {1, 7, 0.0f}, {-999, 0, 0.0f}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(info[i].file_number_1Based, static_cast<int32_t>(i + 1));
    EXPECT_EQ(info[i].word_count, expected[i].words) << i;
    EXPECT_EQ(info[i].frequency, expected[i].freq) << i;
    EXPECT_FLOAT_EQ(info[i].per_cent, expected[i].percent) << i;
  }
}

}  // namespace
}  // namespace corvane
