// The key-word database's grid: cells, sorts, header clicks, look-ups, settings text, related
// clusters and text centrality, on small databases built in the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gridheaderlist.h"
#include "foundation/statslist.h"
#include "keywords/kwdblist.h"
#include "keywords/tests/kwdoc_test_support.h"
#include "platform/runtime/strutils.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/relationships.h"

namespace corvane {
namespace {

using S = TKeyWord_Database_settings;

// Input for AddRow. The frequency is the total over all the texts and isn't worked out from them,
// so tests can choose it freely.
struct TRow {
  std::u16string word;
  std::vector<int32_t> texts;  // 1-based text numbers
  int32_t freq = 0;
};

class TKWDBGridTest : public TKwDocTest {
protected:
  // The database starts with no rows and no text statistics; a test that needs shares or file
  // names must call AddTexts itself.
  void SetUp() override {
    TKwDocTest::SetUp();
    fDoc = NewDocument(kListKWDatabase);
  }

  TKWDBList& DB() { return fDoc->KWDBList(); }

  // A row whose word is appended to the word table; its frequency is spread over its texts.
  int32_t AddRow(const TRow& r) {
    TKWDBList& db = DB();
    TKWDB_entry_rec d;
    // The size before appending is the index of the new word. Rows therefore point at their own
    // word even when the same word is added twice.
    d.base_word_entry_number = static_cast<int32_t>(db.BaseWords.size());
    db.BaseWords.push_back(r.word);
    d.n_files = static_cast<int32_t>(r.texts.size());
    d.overall_tokenfreq = r.freq;
    d.KWDB_file_numbers_1Based = r.texts;
    // Whole-number division, with any remainder dropped: 42 over 3 texts gives 14 each, while 5
    // over 6 gives 0. The test for an empty list avoids dividing by zero.
    d.KW_freqs_0Based.assign(r.texts.size(), r.texts.empty() ? 0 : r.freq / static_cast<int32_t>(r.texts.size()));
    return db.Add(std::make_unique<TKWDBEntry>(&db, std::move(d)));
  }

  // A text's place in the statistics list gives its number, counting from 1, so the names must be
  // added in the order that the rows' text numbers assume.
  void AddTexts(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
      TOne_text_stats_rec text;
      text.tokens = 1000;
      text.filename = name;
      DB().StatsFileList()->AddEntry(text);
    }
  }

  // Reads the rows in their present order, which is how the tests see the effect of a sort.
  std::vector<std::u16string> Words() {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < DB().Count(); ++i) out.push_back(DB().WordOf(*DB().At(i)));
    return out;
  }

  // Uses a new cell for each call, so nothing drawn before can be taken for a result. Row -1 asks
  // for the heading of the column.
  TGrid_data_rec Cell(int32_t column, int32_t row) {
    TGrid_data_rec cell;
    DB().DrawgridDataRec(column, row, cell, TKWDBList::kGridKind);
    return cell;
  }

  std::unique_ptr<T_WholeKeywordsHolder> fDoc;
};

// The items joined as column 6 shows them: the last first, "·" between.
std::u16string LastFirst(const std::vector<std::u16string>& items) {
  std::u16string out;
  // The items "the cat" and "cat food" become "cat food·the cat". The dot is only put between
  // items, so a single one stands alone and none gives an empty text.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!out.empty()) out += u"\u00B7";
    out += *it;
  }
  return out;
}

// Mode 3 counts per thousand, mode 4 per million and any other mode per hundred. A value of 3
// against a total of 4 is 75 in mode 2.
double ShareOf(double value, double total, int32_t mode) {
  const double per = mode == 3 ? 1000.0 : (mode == 4 ? 1e6 : 100.0);
  return value * per / total;
}

TEST_F(TKWDBGridTest, RelatedClustersMatchWholeWordsOfLaterRowsOnly) {
  // "big cat" comes before "cat", so it is not looked at for it.
  for (const char16_t* w : {u"big cat", u"cat", u"the cat", u"cat food", u"cats", u"catfish", u"tomcat cats",
                            u"cats bobcat food", u"cats cat", u"CAT", u"CAT NAP"})
    AddRow({w, {1}, 5});
  DB().ComputeRelatedClusters();

  // Hand-worked: cat is in "the cat", "cat food" and (as its last word) "cats cat"; cats begins
  // "cats bobcat food" and "cats cat" and ends "tomcat cats"; CAT begins "CAT NAP".
  const std::vector<std::vector<std::u16string>> expected = {
      {}, {u"the cat", u"cat food", u"cats cat"}, {}, {}, {u"tomcat cats", u"cats bobcat food", u"cats cat"},
      {}, {}, {}, {}, {u"CAT NAP"}, {}};
  ASSERT_EQ(DB().Count(), static_cast<int32_t>(expected.size()));
  int32_t total = 0;
  // The total is summed from the expected lists, 3 + 3 + 1 = 7, and compared below with the count
  // kept in the settings.
  for (int32_t i = 0; i < DB().Count(); ++i) {
    EXPECT_EQ(DB().At(i)->data.related_clusters.Lines(), expected[static_cast<size_t>(i)]) << i;
    total += static_cast<int32_t>(expected[static_cast<size_t>(i)].size());
  }
  EXPECT_EQ(DB().KWDBSettings().Get(S::related_cluster_count), total);
  EXPECT_TRUE(DB().KWDBSettings().Get(S::related_clusters_shown));

  // Column 6 shows them lower-cased, the last first.
  EXPECT_EQ(Cell(TKWDBList::kColClustersOrAssociates, 1).fText, LastFirst({u"the cat", u"cat food", u"cats cat"}));
  // The stored line is "CAT NAP"; only the display is in small letters. Case still decides the
  // matching, which is why this cluster belongs to CAT and not to cat.
  EXPECT_EQ(Cell(TKWDBList::kColClustersOrAssociates, 9).fText, u"cat nap");
  EXPECT_EQ(Cell(TKWDBList::kColClustersOrAssociates, 0).fText, u"");
}

TEST_F(TKWDBGridTest, RelatedClustersIgnoreAWordThatOnlyStartsOrEndsWithTheShorterOne) {
  // The first occurrence is inside another word while a blank sits beside a later one.
  struct TCase {
    const char16_t* a;
    const char16_t* b;
    bool related;
  } cases[] = {
      {u"cat", u"tomcat cats", false},        // " cat" is there, but only as the start of "cats"
      {u"cat", u"cats bobcat food", false},   // "cat " is there, but only as the end of "bobcat"
      {u"cat", u"scat cat-food", false},      // "cat-food" is not the word cat
      {u"cat", u"cats cat", true},            // the first occurrence is in "cats", the last is the word
      {u"cat", u"bobcat cat food", true},
      {u"cat", u"cat", false},                // the same word is no cluster of it
      {u"cat", u"Cat food", false},           // case decides
  };
  for (const TCase& c : cases) {
    // Each case starts with an empty database: a row left from the last case would be one more
    // candidate. The word table goes too, so the pair gets the numbers 0 and 1.
    DB().Clear();
    DB().BaseWords.clear();
    AddRow({c.a, {1}, 1});
    AddRow({c.b, {1}, 1});
    DB().ComputeRelatedClusters();
    // The shorter word is in row 0 and the longer in row 1, as only later rows are looked at. The
    // flag must follow each case, going back to false when nothing is found.
    EXPECT_EQ(DB().At(0)->data.related_clusters.Count(), c.related ? 1 : 0) << U8(c.b);
    EXPECT_EQ(DB().KWDBSettings().Get(S::related_clusters_shown), c.related) << U8(c.b);
  }
}

TEST_F(TKWDBGridTest, ColumnSixWithoutRelatedClustersShowsWorthyAssociatesOfTheFirstEight) {
  // Set on the list itself, because the cell is drawn from the list's own settings. With the
  // related clusters turned off the column turns to associates.
  DB().fSettings.Set(S::min_associate_strength, 0.5f);
  DB().fSettings.Set(S::min_associate_texts, 2);
  DB().fSettings.Set(S::related_clusters_shown, false);
  AddRow({u"Ship", {1, 2, 3}, 9});
  struct TAssoc {
    const char16_t* word;
    int32_t texts;
    float strength;
  } assocs[] = {{u"Sea", 3, 2.0f},   {u"Port", 2, 0.5f},  // strength not above the minimum
                {u"CREW", 2, 0.6f},  {u"mast", 1, 5.0f},  // too few texts
                {u"Deck", 3, 1.0f},  {u"Sail", 2, 3.0f},  {u"hull", 0, 9.0f},
                {u"Keel", 2, 0.75f}, {u"Bow", 3, 4.0f},   // the ninth: not looked at
                {u"Oar", 3, 4.0f}};
  TKWDBEntry* ship = DB().At(0);
  for (const TAssoc& a : assocs) {
    TKWDBAssociate_rec r;
    // Ship has word number 0, so the associates get 1 to 10 in the order of the table. They need
    // words but no rows of their own.
    r.parent_base_word_entry_number = static_cast<int32_t>(DB().BaseWords.size());
    DB().BaseWords.push_back(a.word);
    r.n_text_files = a.texts;
    r.association_strength = a.strength;
    ship->associates->AddAssociate(r);
  }
  // Worthy among the first eight: Sea, CREW, Deck, Sail, Keel.
  EXPECT_EQ(Cell(TKWDBList::kColClustersOrAssociates, 0).fText, u"keel·sail·deck·crew·sea");
  // The count column takes in all ten associates, also those which are too weak or beyond the
  // eighth.
  EXPECT_EQ(DB().NumericalValue(TKWDBList::kColAssociates, 0), 10.0f);
}

TEST_F(TKWDBGridTest, CellsAndNumbersOfEachColumn) {
  // Mode 2 shows percentages. The row is in 3 of the 4 texts, so its share is 75, and that number
  // also chooses the background colour checked below.
  SetDisplayWordsPerMillion(2);
  SetShouldColourPercentages(true);
  AddTexts({u"/t/a.txt", u"/t/b.txt", u"/t/c.txt", u"/t/d.txt"});
  AddRow({u"ship", {1, 2, 4}, 42});
  DB().SetACategoryString(0, u"nautical");
  DB().SetGridHeadings(CopyOfBaseHeadings(kListKWDatabase));

  EXPECT_EQ(Cell(TKWDBList::kColWord, 0).fText, u"ship");
  EXPECT_EQ(Cell(TKWDBList::kColSet, 0).fText, u"nautical");
  const struct {
    int32_t column;
    double value;
    uint8_t format;
  } numbers[] = {{TKWDBList::kColRow, 1, 0}, {TKWDBList::kColTexts, 3, 0}, {TKWDBList::kColTextShare, 75.0, 1},
                 {TKWDBList::kColFreq, 42, 0}, {TKWDBList::kColAssociates, 0, 0}};
  for (const auto& n : numbers) {
    const TGrid_data_rec c = Cell(n.column, 0);
    EXPECT_EQ(c.fValueKind, kCellNumber) << n.column;
    EXPECT_FLOAT_EQ(c.fValue, n.value) << n.column;
    EXPECT_EQ(c.fNumberFormat, n.format) << n.column;
  }
  EXPECT_EQ(Cell(TKWDBList::kColTextShare, 0).fBackgroundColour, GetAPercentageColour(75));
  EXPECT_EQ(Cell(TKWDBList::kColTexts, 0).fBackgroundColour, -1);
  // The text columns give the number 1; computed columns none.
  for (int32_t column : {TKWDBList::kColWord, TKWDBList::kColClustersOrAssociates, TKWDBList::kColSet})
    EXPECT_EQ(DB().NumericalValue(column, 0), 1.0f) << column;
  // A column past the last, or a row past the only one, gives kNoValue instead of reading outside
  // the list.
  EXPECT_EQ(DB().NumericalValue(TKWDBList::kColumnCount, 0), kNoValue);
  EXPECT_EQ(DB().NumericalValue(TKWDBList::kColTexts, 1), kNoValue);
  TNumericalData d;
  DB().NumericalData(TKWDBList::kColTextShare, 0, d);
  EXPECT_EQ(d.fLabel, u"text files");
  EXPECT_EQ(d.fTotal, 4);
}

TEST_F(TKWDBGridTest, ShareOfTextsIsAgainstOneWithoutStatistics) {
  // With no statistics the share is taken against 1 and not 0. Three texts then show as 300, 3000
  // or 3,000,000 depending on the mode, and there is no division by zero.
  ASSERT_EQ(DB().StatsFileList()->Count(), 0);
  AddRow({u"ship", {1, 2, 3}, 9});
  for (int32_t mode : {2, 3, 4}) {
    SetDisplayWordsPerMillion(mode);
    TNumericalData d;
    DB().NumericalData(TKWDBList::kColTextShare, 0, d);
    EXPECT_EQ(d.fTotal, 1) << mode;
    EXPECT_DOUBLE_EQ(d.fValue, ShareOf(3, 1, mode)) << mode;
  }
}

TEST_F(TKWDBGridTest, ShareHeadingFollowsTheNumberDisplay) {
  const TGridHeaderList h = CopyOfBaseHeadings(kListKWDatabase);
  ASSERT_EQ(h.Count(), TKWDBList::kColumnCount);
  EXPECT_TRUE(h.GetDatum(TKWDBList::kColSet).fSetColumn);
  DB().SetGridHeadings(h);
  // Kept from the base headings, so the later calls start from the original text and not from one
  // already changed for another mode.
  const std::u16string share = h.GetDatum(TKWDBList::kColTextShare).fName;
  SetDisplayWordsPerMillion(4);
  // The heading drawn in row -1 must go through the same change as the direct calls below.
  EXPECT_EQ(Cell(TKWDBList::kColTextShare, -1).fText, u"Texts Per Million");
  SetDisplayWordsPerMillion(3);
  EXPECT_EQ(DB().CheckedPPMFormatHeading(TKWDBList::kColTextShare, share), u"Texts Per 1,000");
  SetDisplayWordsPerMillion(2);
  EXPECT_EQ(DB().CheckedPPMFormatHeading(TKWDBList::kColTextShare, share), u"Texts %");
  // Other headings stay as they are.
  EXPECT_EQ(DB().CheckedPPMFormatHeading(TKWDBList::kColTexts, u"texts per 1,000"), u"texts per 1,000");
}

TEST_F(TKWDBGridTest, SettingsTextStatesNegativeKeyWordsExcluded) {
  DB().database_total_text_files = 1234;
  DB().fSettings.Set(S::min_kws_per_text, 5);
  DB().fSettings.Set(S::min_texts, 3);
  DB().fSettings.Set(S::associate_procedure, uint8_t{4});
  // The nearest float to 0.1 is slightly above it, and the text must still read 0.1.
  DB().fSettings.Set(S::min_associate_strength, 0.1f);
  DB().fSettings.Set(S::min_associate_texts, 2);
  const std::vector<std::u16string> lines = DB().DetailsOfCurrentSettings();
  const std::vector<std::u16string> expected = {
      u"database of 1,234 text files in all",
      u"minimum key words per text: 5",
      u"negative key words excluded: True",
      u"minimum texts: 3",
      u"associate procedure: " + RelationshipAsString(4),
      u"minimum associate strength: 0.1",
      u"minimum texts for an associate: 2"};
  // Checked first and fatally, because the next line skips one element and would go past the end
  // of an empty list.
  ASSERT_EQ(lines.size(), expected.size() + 1);  // the base's line first
  EXPECT_EQ(std::vector<std::u16string>(lines.begin() + 1, lines.end()), expected);
}

TEST_F(TKWDBGridTest, CentralityScoresSkipRareEntriesAndTextsWithoutThem) {
  AddTexts({u"/t/1.txt", u"/t/2.txt", u"/t/3.txt", u"/t/4.txt"});
  // An entry needs more than this number of texts to count. "rare" is in exactly one, so its
  // frequency of 1000 must not reach the score of text 3.
  DB().fSettings.Set(S::min_associate_texts, 1);
  AddRow({u"alpha", {1, 2}, 30});
  AddRow({u"beta", {1, 4}, 6});
  AddRow({u"rare", {3}, 1000});     // in no more than min_associate_texts texts
  AddRow({u"gamma", {4, 99}, 14});  // text 99 is not in the statistics
  // An old score is put on text 3, index 2, which ends up with no words. The computation must
  // overwrite it with zeros and not just pass over the text.
  DB().StatsFileList()->SetCentralityScore(2, {50.0f, 1.0f});

  std::vector<TTextFileCentralityRec> c;
  DB().GenerateTextCentralityScores(c);
  ASSERT_EQ(c.size(), 4u);
  // Text 1: 30 and 6; text 2: 30; text 3: none; text 4: 6 and 14.
  const struct {
    std::vector<int32_t> words;
    float mean, sd;
  } expected[] = {{{0, 1}, 18.0f, static_cast<float>(std::sqrt(288.0))},
                  {{0}, 30.0f, 0.0f},
                  {{}, 0.0f, 0.0f},
                  {{1, 3}, 10.0f, static_cast<float>(std::sqrt(32.0))}};
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].file_number_0based, static_cast<int32_t>(i));
    EXPECT_EQ(c[i].KW_Numbers, expected[i].words) << i;
    EXPECT_FLOAT_EQ(c[i].score.mean, expected[i].mean) << i;
    EXPECT_NEAR(c[i].score.std_dev, expected[i].sd, 1e-4) << i;
    // The scores are also written to the statistics list under the same index, counting from 0.
    // The string list below depends on that.
    const TCentralityScore stored = DB().StatsFileList()->GetCentralityScore(static_cast<int32_t>(i));
    EXPECT_EQ(stored, c[i].score) << i;
  }

  // Means of 10 or less are left out; the rest in ascending order of mean.
  c[1].KW_Numbers.push_back(77);  // not a word of the table
  const std::vector<TStringWithMeanAndSD> list = DB().TextCentralityScoresAsStringlist(c);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, u"/t/1.txt");
  EXPECT_FLOAT_EQ(list[0].mean, 18.0f);
  EXPECT_EQ(list[0].words, u"alpha,beta");
  EXPECT_EQ(list[1].text, u"/t/2.txt");
  EXPECT_EQ(list[1].words, u"alpha");
  // Without the records the texts are still listed, without words.
  const std::vector<TStringWithMeanAndSD> bare = DB().TextCentralityScoresAsStringlist({});
  // The means come from the scores stored in the statistics list and the records only supply the
  // words, so an empty argument still gives both texts.
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_EQ(bare[0].words, u"");
}

// Three rows whose every sort key gives a different order.
class TKWDBSortTest : public TKWDBGridTest {
protected:
  void SetUp() override {
    TKWDBGridTest::SetUp();
    AddRow({u"Alpha", {1, 2}, 40});
    AddRow({u"beta", {1, 2, 3, 4, 5}, 10});
    AddRow({u"gamma", {1, 2, 3}, 20});
    // One line for each row, in the order added above: Alpha has 1 associate and 3 clusters, beta
    // 3 and 0, gamma 0 and 1. No two rows agree in any column, so no order depends on how ties are
    // settled.
    const struct {
      int32_t associates;
      int32_t clusters;
      const char16_t* category;
    } extra[] = {{1, 3, u"b"}, {3, 0, u"c"}, {0, 1, u"a"}};
    for (int32_t i = 0; i < 3; ++i) {
      TKWDBEntry* e = DB().At(i);
      // Empty records are enough, as the sorts tested here look only at how many there are.
      for (int32_t a = 0; a < extra[i].associates; ++a) e->associates->AddAssociate({});
      for (int32_t k = 0; k < extra[i].clusters; ++k) e->data.related_clusters.Add(u"x");
      DB().SetACategoryString(i, extra[i].category);
    }
  }

  // Sets key and direction at the first level, sorts all rows (the last index is included) and
  // gives the resulting words.
  std::vector<std::u16string> SortedBy(int32_t key, bool ascending) {
    DB().Set1Sort(0, key);
    DB().SetSortAscending(0, ascending);
    DB().DoASort(-1, 0, DB().Count() - 1);
    return Words();
  }
};

TEST_F(TKWDBSortTest, DefaultSortIsByTextsMostFirst) {
  // Put back explicitly, then sorted: beta has 5 texts, gamma 3 and Alpha 2.
  DB().SetSortSettingsToDefault(true);
  EXPECT_EQ(DB().GetSortSystem(0), TKWDBList::kSortTexts);
  EXPECT_FALSE(DB().GetSortAscending(0));
  DB().DoASort(-1, 0, DB().Count() - 1);
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"beta", u"gamma", u"Alpha"}));
  // A new database starts with the same settings.
  auto other = NewDocument(kListKWDatabase);
  EXPECT_EQ(other->KWDBList().GetSortSystem(0), TKWDBList::kSortTexts);
  EXPECT_FALSE(other->KWDBList().GetSortAscending(0));
}

TEST_F(TKWDBSortTest, EachSortKeyOrdersByItsValue) {
  using W = std::vector<std::u16string>;
  // Texts are 2, 5 and 3 and frequencies 40, 10 and 20 for Alpha, beta and gamma, so the orders by
  // texts and by frequency are opposite to each other.
  const struct {
    int32_t key;
    bool clustersShown;
    W ascending;
  } cases[] = {
      {TKWDBList::kSortWord, false, {u"Alpha", u"beta", u"gamma"}},
      {TKWDBList::kSortTexts, false, {u"Alpha", u"gamma", u"beta"}},
      {TKWDBList::kSortFreq, false, {u"beta", u"gamma", u"Alpha"}},
      {TKWDBList::kSortAssociates, false, {u"gamma", u"Alpha", u"beta"}},
      {TKWDBList::kSortClustersOrAssociates, false, {u"gamma", u"Alpha", u"beta"}},
      {TKWDBList::kSortClustersOrAssociates, true, {u"beta", u"gamma", u"Alpha"}},
      {TKWDBList::kSortCategory, false, {u"gamma", u"Alpha", u"beta"}},
      {TKWDBList::kSortReversed, false, {u"Alpha", u"gamma", u"beta"}},  // ahplA, ammag, ateb
  };
  for (const auto& c : cases) {
    // The same key sorts by two different numbers. With the flag off it follows the associates, 1,
    // 3 and 0; with it on, the clusters, 3, 0 and 1.
    DB().fSettings.Set(S::related_clusters_shown, c.clustersShown);
    EXPECT_EQ(SortedBy(c.key, true), c.ascending) << c.key;
    // Descending must be the exact reverse. That holds only because no values are equal; a row
    // added with a tie would break it.
    EXPECT_EQ(SortedBy(c.key, false), W(c.ascending.rbegin(), c.ascending.rend())) << c.key;
  }
}

TEST_F(TKWDBSortTest, FindWordIgnoresCase) {
  DB().EnsureAlphabeticalAscendingSort();
  // Sorting again after the order has been ensured must leave the list still sorted by word, which
  // the look-ups below rely on.
  DB().DoASort(-1, 0, DB().Count() - 1);
  ASSERT_TRUE(DB().SortedByWord());
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  // Found in row 0 although the argument asks for case to count: the search in this list sets case
  // aside.
  EXPECT_EQ(DB().Find_WordStr(u"ALPHA", kCaseSensitive), 0);
  EXPECT_EQ(DB().Find_WordStr(u"Gamma", kCaseSensitive), 2);
  EXPECT_EQ(DB().Find_WordStr(u"delta", kCaseSensitive), -1);
}

TEST_F(TKWDBGridTest, TypedSearchOnADescendingListFindsTheWord) {
  for (const char16_t* w : {u"Alpha", u"beta", u"gamma", u"delta", u"epsilon"}) AddRow({w, {1}, 1});
  DB().Set1Sort(0, TKWDBList::kSortWord);
  // The words stand as gamma, epsilon, delta, beta, Alpha. A search that took the list to be
  // ascending would turn the wrong way at its first comparison.
  DB().SetSortAscending(0, false);
  DB().DoASort(-1, 0, DB().Count() - 1);
  ASSERT_TRUE(DB().SortedByWord());
  DB().typed_search = true;
  const std::vector<std::u16string> order = Words();
  // Each word is looked up with a capital first letter, as typed text may have it, and must be
  // found in its own row. Trying every row covers both ends and the middle.
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(DB().Find_WordStr(Capitalised(0, order[i]), kCaseSensitive), static_cast<int32_t>(i)) << U8(order[i]);
  EXPECT_EQ(DB().Find_WordStr(u"zeta", kCaseSensitive), -1);
}

TEST_F(TKWDBGridTest, HeaderClicksChooseTheSortOfTheirColumn) {
  DB().SetGridHeadings(CopyOfBaseHeadings(kListKWDatabase));
  TGrid_head32 set;
  // A second set column beyond the fixed ones, leaving the number kColumnCount itself without a
  // heading. The table below expects the category sort for the added column and falls back to the
  // word sort for the gap.
  set.fColumn = TKWDBList::kColumnCount + 1;
  set.fSetColumn = true;
  DB().GridHeadings().Add(set);
  const struct {
    int32_t column, sort;
  } cases[] = {{0, TKWDBList::kSortWord},
               {TKWDBList::kColWord, TKWDBList::kSortWord},
               {TKWDBList::kColTexts, TKWDBList::kSortTexts},
               {TKWDBList::kColTextShare, TKWDBList::kSortTexts},
               {TKWDBList::kColFreq, TKWDBList::kSortFreq},
               {TKWDBList::kColAssociates, TKWDBList::kSortAssociates},
               {TKWDBList::kColClustersOrAssociates, TKWDBList::kSortClustersOrAssociates},
               {TKWDBList::kColSet, TKWDBList::kSortCategory},
               {TKWDBList::kColumnCount, TKWDBList::kSortWord},
               {TKWDBList::kColumnCount + 1, TKWDBList::kSortCategory}};
  // The column alone decides the sort, so all three levels must give the same answer.
  for (int32_t level = 0; level < 3; ++level)
    for (const auto& c : cases) EXPECT_EQ(DB().HeaderColumnToSortNeeded(level, c.column), c.sort) << c.column;
}

TEST_F(TKWDBGridTest, CloudCursorAdvancesOnEveryCall) {
  AddRow({u"ship", {1, 2}, 42});
  AddRow({u"sea", {1}, 7});
  // The cursor starts at the first row without being set. The value is the row's frequency and the
  // rank counts from 1.
  const TCloudDatum first = DB().GetNextCloudDatum();
  EXPECT_EQ(first.fWord, u"ship");
  EXPECT_EQ(first.fValue, 42);
  EXPECT_EQ(first.fRank, 1);
  const TCloudDatum second = DB().GetNextCloudDatum();
  EXPECT_EQ(second.fWord, u"sea");
  EXPECT_EQ(second.fValue, 7);
  EXPECT_EQ(second.fRank, 2);
  // Calls past the end give an empty entry and still move the cursor: two rows and two calls too
  // many bring it to 4.
  for (int i = 0; i < 2; ++i) {
    const TCloudDatum past = DB().GetNextCloudDatum();
    EXPECT_EQ(past.fWord, u"");
    EXPECT_EQ(past.fValue, 0);
    EXPECT_EQ(past.fRank, 0);
  }
  EXPECT_EQ(DB().CloudCursor(), 4);
}

TEST_F(TKWDBGridTest, SelectedStatsFilenamesNameEachTextOnceAndSkipUnknownNumbers) {
  AddTexts({u"/t/a.txt", u"/t/b.txt", u"/t/c.txt", u""});
  AddRow({u"ship", {1, 3}, 5});
  AddRow({u"sea", {0, 2, 3, 4, 7, -1}, 5});  // 0, −1 and 7 are no texts; text 4 has no name
  using W = std::vector<std::u16string>;
  // Names come in the order in which the texts are first met: 1 and 3 from ship, then 2 from sea,
  // where 3 is already named.
  EXPECT_EQ(DB().SelectedStatsFilenames(), (W{u"/t/a.txt", u"/t/c.txt", u"/t/b.txt"}));
  // With one row selected only its own texts count, so c.txt is named here too. Row 2 is past the
  // end and gives nothing.
  EXPECT_EQ(DB().SelectedStatsFilenames(1), (W{u"/t/b.txt", u"/t/c.txt"}));
  EXPECT_EQ(DB().SelectedStatsFilenames(0), (W{u"/t/a.txt", u"/t/c.txt"}));
  EXPECT_EQ(DB().SelectedStatsFilenames(2), W{});
}

}  // namespace
}  // namespace corvane
