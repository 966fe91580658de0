// Tests of the word list: sorts, the frequency order, cells, look-ups and row operations.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <unicode/ucol.h>

#include "foundation/gridheaderlist.h"
#include "platform/runtime/strutils.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/tests/wordlist_test_support.h"

namespace corvane {
namespace {

using wordlist_tests::W;
using wordlist_tests::WordListTest;

std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

// --- Sorts ---

struct TSortRow {
  std::u16string word;
  int32_t freq;
  int32_t texts;
  float dispersion;
  std::u16string prefix, suffix, category;
  std::vector<int32_t> joined;  // frequencies of forms joined under the row
};

// Distinct first letters, so the ICU order of the words is their lower-case order.
const std::vector<TSortRow> kRows = {
    {u"apple", 5, 2, 0.5f, u"", u"", u"red", {}},
    {u"Banana", 3, 4, 0.9f, u"pb", u"", u"blue", {2, 2}},
    {u"cherry pie", 7, 1, 0.1f, u"", u"sx", u"", {1}},
    {u"Date", 1, 3, 0.7f, u"pa", u"sy", u"red", {}},
    {u"eel", 9, 2, 0.3f, u"", u"", u"green", {4, 1, 1}},
    {u"fig tree leaf", 2, 5, 0.2f, u"pc", u"", u"", {}},
    {u"grapefruit", 4, 1, 0.8f, u"", u"sz", u"blue", {3}},
};

double EntropyOf(const TSortRow& r) {
  // A lone count would make the divisor below log(1) = 0, so a row without forms returns 0 first.
  if (r.joined.empty()) return 0;
  std::vector<double> c{static_cast<double>(r.freq)};
  for (int32_t j : r.joined) c.push_back(j);
  // Shannon entropy of the shares of head and forms, divided by the largest value possible for
  // that many counts. Banana with 3, 2 and 2 has shares 3/7, 2/7 and 2/7, entropy about 1.079, and
  // over log(3) about 0.982.
  double total = 0, h = 0;
  for (double v : c) total += v;
  for (double v : c) h -= v / total * std::log(v / total);
  return h / std::log(static_cast<double>(c.size()));
}

int32_t BlankWords(const std::u16string& w) { return static_cast<int32_t>(std::count(w.begin(), w.end(), u' ')) + 1; }

// Keys as text compare by code units, numbers as numbers.
struct TSortCase {
  int32_t key;
  const char* name;
  std::function<std::u16string(const TSortRow&)> text;
  std::function<double(const TSortRow&)> number;
};

// Length includes the affixes: "cherry pie" has 10 + 2 = 12 characters and grapefruit also 10 + 2,
// a tie that the word key must settle. Capital is a number, 0 or 1, so ascending order puts the
// lower-case words first.
const std::vector<TSortCase> kSortCases = {
    {kWLSortWord, "word", [](const TSortRow& r) { return Lower(r.word); }, nullptr},
    {kWLSortCapital, "capital", nullptr, [](const TSortRow& r) { return r.word[0] >= u'A' && r.word[0] <= u'Z' ? 1 : 0; }},
    {kWLSortReverse, "reverse", [](const TSortRow& r) { return Lower(std::u16string(r.word.rbegin(), r.word.rend())); }, nullptr},
    {kWLSortLength, "length", nullptr, [](const TSortRow& r) { return double(r.prefix.size() + r.word.size() + r.suffix.size()); }},
    {kWLSortPrefix, "prefix", [](const TSortRow& r) { return r.prefix; }, nullptr},
    {kWLSortSuffix, "suffix", [](const TSortRow& r) { return r.suffix; }, nullptr},
    {kWLSortNTexts, "texts", nullptr, [](const TSortRow& r) { return r.texts; }},
    {kWLSortDispersion, "dispersion", nullptr, [](const TSortRow& r) { return r.dispersion; }},
    {kWLSortCategory, "category", [](const TSortRow& r) { return r.category; }, nullptr},
    {kWLSortLemmas, "lemmas", nullptr, [](const TSortRow& r) { return double(r.joined.size()); }},
    {kWLSortRelativeEntropy, "relative entropy", nullptr, EntropyOf},
    {kWLSortWordsInEntry, "words in entry", nullptr, [](const TSortRow& r) { return BlankWords(r.word); }},
    {kBaseSortFrequency, "frequency", nullptr, [](const TSortRow& r) { return r.freq; }},
    // The low seven bits choose the comparison.
    {128 + kWLSortNTexts, "texts with the high bit", nullptr, [](const TSortRow& r) { return r.texts; }},
};

TEST_F(WordListTest, EverySortKeyOrdersAsAnIndependentSortOfItsKeys) {
  auto list = NewList();
  for (const TSortRow& r : kRows) {
    TWordlistEntry& e = *list->At(list->AddWord(r.word, r.freq, r.texts, r.dispersion, r.prefix, r.suffix));
    e.SetCategoryString(r.category);
    for (size_t j = 0; j < r.joined.size(); ++j) {
      // The forms belong to the row alone and do not become rows of the list, which still shows
      // just the seven words of kRows.
      auto form = list->NewEntry();
      static_cast<TWordlistEntry&>(*form).data.fWord = u"form" + U16(std::to_string(j));
      static_cast<TWordlistEntry&>(*form).data.fFreq = r.joined[j];
      e.AddPrivateJoinInstance(std::move(form));
    }
  }
  for (const TSortCase& c : kSortCases) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (ascending ? " ascending" : " descending"));
      // The list is not refilled between cases, so each sort starts from the order the last one
      // left. The second key, word ascending in both directions, is what makes ties come out the
      // same each time.
      list->Set1Sort(0, c.key);
      list->SetSortAscending(0, ascending);
      list->Set1Sort(1, kWLSortWord);
      list->SetSortAscending(1, true);
      list->DoASort(-1, 0, list->Count() - 1);

      std::vector<TSortRow> expected = kRows;
      std::stable_sort(expected.begin(), expected.end(), [&](const TSortRow& a, const TSortRow& b) {
        int cmp = 0;
        if (c.text) cmp = c.text(a) < c.text(b) ? -1 : (c.text(b) < c.text(a) ? 1 : 0);
        else cmp = c.number(a) < c.number(b) ? -1 : (c.number(b) < c.number(a) ? 1 : 0);
        // Only the main key is turned round; words settle ties in ascending order either way.
        // Capital descending gives Banana, Date, apple, cherry pie and so on.
        if (!ascending) cmp = -cmp;
        if (cmp != 0) return cmp < 0;
        return Lower(a.word) < Lower(b.word);
      });
      W want;
      for (const TSortRow& r : expected) want.push_back(r.word);
      EXPECT_EQ(Words(*list), want);
    }
  }
}

TEST_F(WordListTest, DefaultSortIsAlphabeticalAscendingAndLetsLookUpsSearchByHalves) {
  auto list = ListOf(u"pear fig apple fig kiwi");
  list->SetSortAscending(0, false);
  list->EnsureAlphabeticalAscendingSort();
  EXPECT_TRUE(list->GetSortAscending(0));
  EXPECT_EQ(list->GetSortSystem(0), kWLSortWord);
  list->DoASort(1, 0, list->Count() - 1);
  EXPECT_EQ(Words(*list), (W{u"apple", u"fig", u"kiwi", u"pear"}));
  EXPECT_TRUE(list->SortedByWord());
}

TEST_F(WordListTest, HeaderColumnsChooseTheirSortKeys) {
  auto list = NewList();
  TGridHeaderList headings = CopyOfBaseHeadings(kListWordList);
  const int32_t extra = OfficialStandardNOfHeaders(kListWordList);
  TGrid_head32 parsed;
  parsed.fColumn = extra + 1;
  parsed.fExtraKind = kExtraParsed;
  headings.Add(parsed);
  TGrid_head32 entropy;
  entropy.fColumn = extra + 2;
  entropy.fExtraKind = kExtraRelativeEntropy;
  headings.Add(entropy);
  list->SetGridHeadings(headings);

  // Level 0 is the main sort, and there column 1 chooses its key by how the word column is shown.
  // At level 1 the frequency column gives the word key, while the lemma and category columns keep
  // their own keys at the lower levels tried. Level 3 with column 1 gives kBaseSortWord.
  struct TCase {
    int32_t level, column, display, want;
  };
  const TCase cases[] = {
      {0, 1, kWordShownAlphabetically, kWLSortWord}, {0, 1, kWordShownReversed, kWLSortReverse},
      {0, 1, kWordShownByLength, kWLSortLength},     {0, 1, kWordShownByCapital, kWLSortCapital},
      {0, 1, kWordShownByPrefix, kWLSortPrefix},     {0, 1, kWordShownBySuffix, kWLSortSuffix},
      {0, 2, 0, kBaseSortFrequency},                 {0, 3, 0, kBaseSortFrequency},
      {0, 4, 0, kWLSortNTexts},                      {0, 5, 0, kWLSortNTexts},
      {0, 6, 0, kWLSortDispersion},                  {0, 7, 0, kWLSortLemmas},
      {0, 8, 0, kWLSortCategory},                    {0, extra + 2, 0, kWLSortRelativeEntropy},
      {1, 2, 0, kWLSortWord},                        {1, 1, 0, kWLSortWord},
      {2, 7, 0, kWLSortLemmas},                      {1, 8, 0, kWLSortCategory},
      {3, 1, 0, kBaseSortWord},
  };
  for (const TCase& c : cases) {
    list->SetWordColumnDisplay(c.display);
    EXPECT_EQ(list->HeaderColumnToSortNeeded(c.level, c.column), c.want) << c.level << " " << c.column;
  }
  EXPECT_EQ(list->HeaderColumnToSortNeeded(0, extra + 1), kWLSortParsed);
  EXPECT_EQ(list->ParsedSortColumn(), 1);
}

// --- The frequency order ---

TEST_F(WordListTest, FrequencyOrderPutsTheMostFrequentFirstAndTiesInDescendingRowOrder) {
  auto list = ListOf(u"a a a b b c d d d e f f");
  // The rows are now a to f, numbered 0 to 5, and the Join below does not remove e's row. By
  // total, d and a have 3 and come as rows 3, 0; f, c and b have 2 and come as 5, 2, 1.
  list->DoAlphabeticalAscendingSort();
  ASSERT_TRUE(list->Join(RowOf(*list, u"c"), RowOf(*list, u"e"), false));  // c counts 2 with e
  list->DoAnyFreqSorting();

  std::vector<std::pair<int64_t, int32_t>> keys;
  for (int32_t i = 0; i < list->Count(); ++i) keys.push_back({list->CorrectFreq(i, true), i});
  std::sort(keys.begin(), keys.end(), [](auto x, auto y) { return x.first != y.first ? x.first > y.first : x.second > y.second; });
  std::vector<int32_t> want;
  for (auto [f, r] : keys) want.push_back(r);
  EXPECT_EQ(list->fFreqNums, want);
  EXPECT_TRUE(list->FrequencyOrderValid());

  // The frequency-order view shows rows through the order.
  list->SetGridKind(kGridWordListByFrequency);
  EXPECT_EQ(list->Cumulative_distinguisher(), 2);
  for (int32_t i = 0; i < list->Count(); ++i) {
    const int32_t row = want[static_cast<size_t>(i)];
    EXPECT_EQ(list->ConvertedForFrequency(i), row);
    // The cell is asked of entry 0 each time: the row argument, taken through the order, chooses
    // the cell, not the entry the call is made on.
    EXPECT_EQ(list->At(0)->GetAWordAsString(i, 1), list->At(row)->data.fWord);
    EXPECT_EQ(list->WordlistData(true, i).fWord, list->At(row)->data.fWord);
    EXPECT_EQ(list->NumericalValue(2, i), static_cast<float>(list->At(row)->data.fFreq));
    EXPECT_EQ(list->NumericalValue(0, i), static_cast<float>(i + 1));
  }
  EXPECT_EQ(list->At(0)->GetAWordAsString(list->Count(), 1), u"");  // past the order
  // Editing a row of the view edits the row it shows.
  list->At(0)->SetAWordAsString(0, 2, u"40");
  EXPECT_EQ(list->At(want[0])->data.fFreq, 40);

  list->SetGridKind(kGridWordList);
  EXPECT_EQ(list->Cumulative_distinguisher(), 1);
  EXPECT_EQ(list->ConvertedForFrequency(0), 0);
  EXPECT_EQ(list->WordlistData(true, 0).fWord, u"a");
}

// Rows in code-unit order, shuffled and reversed, under both case rules, in lists short and long
// (a long one is sorted by keys made side by side): the order is ICU's (case deciding last), rows
// of one word keep their places, in either direction; frequencies far apart still order.
TEST_F(WordListTest, AlphabeticalSortFromAnyStartingOrderIsTheCollatorsStableOrder) {
  const std::vector<std::u16string> words = {u"A",     u"A'S",   u"A-Z",  u"A-Z'S", u"AA",    u"Ab",   u"aB",
                                             u"ab",    u"ABC",   u"apple", u"Apple", u"\u00C9TAT", u"ETAT",
                                             u"\u00E9tat", u"zebra", u"Zebra", u"1990", u"#",     u"co-op", u"coop"};
  // ICU calls return at once when err already holds a failure, so one check after both opens is
  // enough.
  UErrorCode err = U_ZERO_ERROR;
  UCollator* tertiary = ucol_open("", &err);
  UCollator* secondary = ucol_open("", &err);
  ASSERT_TRUE(U_SUCCESS(err));
  // Tertiary strength tells case apart; secondary ignores case but still tells accents apart, so
  // Zebra and zebra are equal only to the second collator.
  ucol_setStrength(tertiary, UCOL_TERTIARY);
  ucol_setStrength(secondary, UCOL_SECONDARY);
  const auto coll = [](UCollator* c, const std::u16string& a, const std::u16string& b) {
    return static_cast<int>(ucol_strcoll(c, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                                         reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size())));
  };
  // mark is stored as the text count. It is 1 for a word, 2 for its repeat and 3 for the padding
  // rows, which shows whether rows of one word have changed places.
  struct TRow {
    std::u16string word;
    int32_t freq, mark;
  };
  std::vector<TRow> rows;
  for (size_t i = 0; i < words.size(); ++i) {
    // The remainder spreads the frequencies far apart and out of step with the words: index 4
    // gives 4000012, index 5 wraps round to 15. Every fourth word is added again, making 25 rows
    // from 20 words.
    rows.push_back({words[i], static_cast<int32_t>(i * 1000003 % 5000000), 1});
    if (i % 4 == 0) rows.push_back({words[i], static_cast<int32_t>(i), 2});  // the same word again
  }
  std::mt19937 rng(11);
  for (const int copies : {6, 500})
  for (bool listCase : {false, true}) {
    for (int start = 0; start < 4; ++start) {
      std::vector<TRow> in = rows;
      if (start == 0) std::stable_sort(in.begin(), in.end(), [](auto& a, auto& b) { return a.word < b.word; });
      if (start == 1) std::reverse(in.begin(), in.end());
      if (start >= 2) std::shuffle(in.begin(), in.end(), rng);
      // A copy adds 25 rows, so the list has 175 rows for 6 copies and 12,525 for 500. The copy
      // number on the end keeps the padding words apart from the base words.
      for (int copy = 0; copy < copies; ++copy)  // enough rows for the long path
        for (size_t i = 0; i < rows.size(); ++i) in.push_back({in[i].word + U16(std::to_string(copy)), 1, 3});
      SCOPED_TRACE(std::to_string(copies) + " " + std::to_string(listCase) + " " + std::to_string(start));
      auto list = NewList();
      list->SetCaseSensitive(listCase);
      for (const TRow& r : in) list->AddWord(r.word, r.freq, r.mark);
      list->DoAlphabeticalAscendingSort();

      // The last step compares code units, so only identical words remain equal; for those
      // stable_sort keeps the order in which they were added, and the list must do the same.
      const auto collated = [&](const TRow& a, const TRow& b) {
        int c = listCase ? 0 : coll(secondary, a.word, b.word);
        if (c == 0) c = coll(tertiary, a.word, b.word);
        if (c == 0) c = a.word.compare(b.word);
        return c;
      };
      std::vector<TRow> want = in;
      std::stable_sort(want.begin(), want.end(), [&](const TRow& a, const TRow& b) { return collated(a, b) < 0; });
      ASSERT_EQ(list->Count(), static_cast<int32_t>(want.size()));
      for (int32_t i = 0; i < list->Count(); ++i) {
        EXPECT_EQ(list->At(i)->data.fWord, want[static_cast<size_t>(i)].word) << i;
        EXPECT_EQ(list->At(i)->data.fNTexts, want[static_cast<size_t>(i)].mark) << i;
      }
      if (copies > 6 && start == 3) {
        // Descending, from the ascending rows: rows of one word still keep their places.
        list->SetSortAscending(0, false);
        list->DoASort(-1, 0, list->Count() - 1);
        // The expected order starts from the ascending rows, because that is how the list now
        // stands. Comparing with > 0 turns the words round but leaves equal rows in place;
        // reversing the whole list would swap marks 1 and 2. The continue below passes over the
        // frequency check for this run.
        std::vector<TRow> down = want;
        std::stable_sort(down.begin(), down.end(), [&](const TRow& a, const TRow& b) { return collated(a, b) > 0; });
        for (int32_t i = 0; i < list->Count(); ++i) {
          ASSERT_EQ(list->At(i)->data.fWord, down[static_cast<size_t>(i)].word) << i;
          ASSERT_EQ(list->At(i)->data.fNTexts, down[static_cast<size_t>(i)].mark) << i;
        }
        continue;
      }
      // Most frequent first, then the higher row number. The padding rows all have frequency 1,
      // 150 of the 175 rows in the short lists, so the tie rule decides most of the order.
      std::vector<std::pair<int64_t, int32_t>> keys;
      for (int32_t i = 0; i < list->Count(); ++i) keys.push_back({list->At(i)->data.fFreq, i});
      std::sort(keys.begin(), keys.end(), [](auto x, auto y) { return x.first != y.first ? x.first > y.first : x.second > y.second; });
      std::vector<int32_t> order;
      for (auto [f, r] : keys) order.push_back(r);
      EXPECT_EQ(list->fFreqNums, order);
    }
  }
  ucol_close(tertiary);
  ucol_close(secondary);
}

TEST_F(WordListTest, EmptyListLeavesTheFrequencyOrderAsItIs) {
  auto list = NewList();
  // 7 is no valid row of an empty list; it serves as a marker that would vanish if the call
  // cleared or rebuilt the order.
  list->fFreqNums = {7};
  list->DoAnyFreqSorting();
  EXPECT_EQ(list->fFreqNums, std::vector<int32_t>{7});
}

TEST_F(WordListTest, RemovingRowsRebuildsTheFrequencyOrder) {
  auto list = ListOf(u"a a a b b c d d d d");
  list->DoAlphabeticalAscendingSort();
  // The rows are a, b, c, d with counts 3, 2, 1, 4. Once d is gone, row number 3 must vanish from
  // the order as well, leaving 0, 1, 2. Remove(0) then takes a, and b and c move up to 0 and 1.
  list->SetDeleted(RowOf(*list, u"d"), true);
  list->Zap();
  EXPECT_TRUE(list->FrequencyOrderValid());
  EXPECT_EQ(list->fFreqNums, (std::vector<int32_t>{0, 1, 2}));
  list->Remove(0);
  EXPECT_EQ(list->fFreqNums, (std::vector<int32_t>{0, 1}));
}

// --- Cells ---

class WordListCells : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    // 600 and 400 running words make the total of 1,000 in two texts on which the percentages
    // below rest.
    fDoc.SetTexts({600, 400});
    list = NewList();
    list->AddWord(u"the", 50, 2, 0.5f, u"<p>", u"");
    list->AddWord(u"cat", 10, 1, 0.25f);
    // The row numbers from AddWord are kept for the joins, which works only while no sort or
    // removal moves the rows. The Zap takes the joined rows out, so later look-ups go through
    // RowOf.
    const int32_t frame = list->AddWord(u"the * of", 5, 1);
    const int32_t go = list->AddWord(u"go", 20, 2, 0.4f);
    list->AddWord(u"went", 5, 1);
    list->AddWord(u"goes", 3, 2);
    list->AddWord(u"the end of", 3, 1);
    ASSERT_TRUE(list->Join(go, RowOf(*list, u"went"), false));
    ASSERT_TRUE(list->Join(go, RowOf(*list, u"goes"), false));
    ASSERT_TRUE(list->Join(frame, RowOf(*list, u"the end of"), false));
    list->Zap();
    list->SetACategoryString(RowOf(*list, u"cat"), u"animal");
  }
  TGrid_data_rec Cell(int32_t column, std::u16string_view word) {
    TGrid_data_rec cell;
    list->DrawgridDataRec(column, RowOf(*list, word), cell, kGridWordList);
    EXPECT_TRUE(cell.fFilled);
    return cell;
  }
  std::unique_ptr<TCVWordList> list;
};

TEST_F(WordListCells, NumericColumnsOfAPlainRow) {
  struct TCase {
    int32_t column;
    float value;
  };
  // 1,000 running words in two texts.
  const TCase cases[] = {{2, 50}, {3, 5.0f}, {4, 2}, {5, 100}, {6, 0.5f}, {7, 50}};
  // For the, 50 of 1,000 is 5 per cent, and 2 of 2 texts is 100. It has no forms, so column 7
  // repeats its own 50.
  for (const TCase& c : cases) {
    const TGrid_data_rec cell = Cell(c.column, u"the");
    EXPECT_EQ(cell.fValueKind, kCellNumber) << c.column;
    EXPECT_FLOAT_EQ(cell.fValue, c.value) << c.column;
  }
  EXPECT_FLOAT_EQ(Cell(5, u"cat").fValue, 50);
  SetDisplayWordsPerMillion(4);
  // 50 / 1,000 * 1,000,000 = 50,000. NumericalData still hands out the unscaled 50 and the total
  // 1,000 beside the display mode.
  EXPECT_FLOAT_EQ(Cell(3, u"the").fValue, 50000);
  TNumericalData d;
  list->NumericalData(3, RowOf(*list, u"the"), d);
  EXPECT_EQ(d.fDisplayMode, 4);
  EXPECT_EQ(d.fRaw, 50);
  EXPECT_EQ(d.fTotal, 1000);
}

TEST_F(WordListCells, WithoutRunningWordsTheShareColumnShowsTheFrequency) {
  fDoc.fWithStats = false;
  // With no token total to divide by, column 3 gives the plain 10, and the share of texts in
  // column 5 has no value.
  EXPECT_FLOAT_EQ(Cell(3, u"cat").fValue, 10);
  EXPECT_EQ(Cell(5, u"cat").fValue, kNoValue);
  EXPECT_FALSE(list->BasedOnOneTextFile());
  fDoc.fWithStats = true;
  fDoc.SetTexts({300});
  EXPECT_TRUE(list->BasedOnOneTextFile());
}

TEST_F(WordListCells, TextColumnsFollowTheTagTreatment) {
  EXPECT_EQ(Cell(1, u"the").fText, u"the");
  EXPECT_EQ(Cell(1, u"the").fPrefix, u"");
  // At 1 the prefix arrives in its own field beside the word; at 3 it takes the place of the word
  // in the text field. Before either is set, the prefix is left out.
  fDoc.fTagTreatment = 1;
  EXPECT_EQ(Cell(1, u"the").fPrefix, u"<p>");
  EXPECT_EQ(Cell(1, u"the").fText, u"the");
  fDoc.fTagTreatment = 3;
  EXPECT_EQ(Cell(1, u"the").fText, u"<p>");
  EXPECT_EQ(Cell(8, u"cat").fText, u"animal");
  EXPECT_EQ(list->At(RowOf(*list, u"cat"))->GetAWordAsString(RowOf(*list, u"cat"), 8), u"animal");
}

TEST_F(WordListCells, JoinedRowShowsItsLemmaTotals) {
  EXPECT_FLOAT_EQ(Cell(2, u"go").fValue, 28);    // 20 + 5 + 3
  EXPECT_FLOAT_EQ(Cell(3, u"go").fValue, 2.8f);  // of 1,000
  EXPECT_EQ(Cell(4, u"go").fValue, kNoValue);    // texts not recounted
  EXPECT_EQ(Cell(6, u"go").fValue, kNoValue);
  EXPECT_EQ(Cell(7, u"go").fText, u"go[20] went[5] goes[3]");
  SetLemmaOmitHeadWordInWordlist(true);
  EXPECT_EQ(Cell(7, u"go").fText, u"went[5] goes[3]");
  list->fNTextsChecked = true;
  EXPECT_FLOAT_EQ(Cell(4, u"go").fValue, 2);
  // Column 7 now counts the head alone, 20 in place of 28.
  SetLemmaHeadWordFreqOnly(true);
  EXPECT_FLOAT_EQ(list->NumericalValue(7, RowOf(*list, u"go")), 20);
}

TEST_F(WordListCells, PhraseFrameCountsOnlyItsJoinedForms) {
  // The row with * leaves out its own 5, and only its joined form counts, 3. An ordinary head such
  // as go adds its own 20 to the 8 of its forms.
  EXPECT_FLOAT_EQ(list->NumericalValue(7, RowOf(*list, u"the * of")), 3);
  EXPECT_FLOAT_EQ(list->NumericalValue(7, RowOf(*list, u"go")), 28);
}

TEST_F(WordListCells, DispersionOfAnIndexListHasNoValue) {
  auto index = NewList(kListIndex);
  index->AddWord(u"the", 50, 2, 0.5f);
  EXPECT_EQ(index->NumericalValue(6, 0), kNoValue);
  EXPECT_FLOAT_EQ(list->NumericalValue(6, RowOf(*list, u"the")), 0.5f);
}

TEST_F(WordListCells, PercentagesAreColouredWhenAsked) {
  EXPECT_EQ(Cell(3, u"the").fBackgroundColour, -1);
  SetShouldColourPercentages(true);
  // -1 is the state without colour. The colour is taken from the percentage, 5 for 50 in 1,000,
  // and not from the raw count; column 2 stays plain.
  EXPECT_EQ(Cell(3, u"the").fBackgroundColour, GetAPercentageColour(5));
  EXPECT_EQ(Cell(2, u"the").fBackgroundColour, -1);
}

TEST_F(WordListCells, PerMillionHeadingOfTheShareColumn) {
  EXPECT_EQ(list->CheckedPPMFormatHeading(3, u"% of tokens"), u"% of tokens");
  SetDisplayWordsPerMillion(4);
  EXPECT_EQ(list->CheckedPPMFormatHeading(3, u"% of tokens"), u"Per Million");
  EXPECT_EQ(list->CheckedPPMFormatHeading(2, u"% of tokens"), u"% of tokens");
}

// --- Look-ups ---

// The first row matching by the rule, -1 when none.
int32_t LinearFind(const TCVWordList& list, const std::u16string& word, TCaseSensitivity cs) {
  // A plain scan gives the expected answer. It returns the first match, so Find_WordStr must also
  // come back to the first row of a run that differs only in case. Lowering keeps the length,
  // which lets the size check skip words early.
  const std::u16string lowered = Lower(word);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::u16string& w = list.At(i)->data.fWord;
    if (w.size() != word.size()) continue;
    if (cs == kCaseSensitive ? w == word : Lower(w) == lowered) return i;
  }
  return -1;
}

TEST_F(WordListTest, FindWordOnBothCaseRules) {
  for (bool listCase : {false, true}) {
    auto list = ListOf(u"date cherry Apple banana apple Cherry APPLE");
    list->SetCaseSensitive(listCase);
    list->DoAlphabeticalAscendingSort();
    // No row is spelt aPPle, so the sensitive search must miss it and the insensitive one find it;
    // zebra and the empty string must give -1 in both.
    for (const char16_t* q : {u"apple", u"Apple", u"APPLE", u"aPPle", u"cherry", u"CHERRY", u"date", u"zebra", u""}) {
      for (TCaseSensitivity cs : {kCaseSensitive, kCaseInsensitive}) {
        SCOPED_TRACE(std::string(listCase ? "case-sensitive list, " : "") + (cs == kCaseSensitive ? "sensitive " : "insensitive ") + U8(q));
        EXPECT_EQ(list->Find_WordStr(q, cs), LinearFind(*list, q, cs));
      }
    }
  }
}

TEST_F(WordListTest, FindWordInALargeListFindsEveryWordByHalves) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> letter(0, 25), length(1, 9), capital(0, 4);
  for (bool listCase : {false, true}) {
    auto list = NewList();
    list->SetCaseSensitive(listCase);
    std::vector<std::u16string> words;
    for (int i = 0; i < 4000; ++i) {
      std::u16string w;
      const int n = length(rng);
      for (int k = 0; k < n; ++k) w.push_back(static_cast<char16_t>(u'a' + letter(rng)));
      if (capital(rng) == 0) w[0] = static_cast<char16_t>(w[0] - u'a' + u'A');
      words.push_back(w);
    }
    // Sorting comes first because unique drops only neighbours; the shuffle then takes the order
    // away so that the list has to sort for itself.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::shuffle(words.begin(), words.end(), rng);
    for (const auto& w : words) list->AddWord(w, 1);
    list->DoAlphabeticalAscendingSort();
    ASSERT_TRUE(list->SortedByWord());
    for (size_t i = 0; i < words.size(); i += 3) {
      // Steps of 3 alternate between even and odd i, so some probes are lowered and others keep
      // their spelling. A lowered probe may be missing under the sensitive rule; then both sides
      // give -1.
      const std::u16string probe = i % 2 ? words[i] : Lower(words[i]);
      for (TCaseSensitivity cs : {kCaseSensitive, kCaseInsensitive})
        ASSERT_EQ(list->Find_WordStr(probe, cs), LinearFind(*list, probe, cs)) << U8(probe);
    }
  }
}

TEST_F(WordListTest, FindWordWithAffixes) {
  auto list = NewList();
  // The three rows share the word and differ only in affixes, so the frequency tells which one was
  // found. In the last check the word matches but no row has the prefix, which must give -1.
  list->AddWord(u"the", 3, 1, 0, u"<b>");
  list->AddWord(u"the", 2, 1, 0, u"<a>");
  list->AddWord(u"the", 1, 1, 0, u"", u"<z>");
  list->DoAlphabeticalAscendingSort();
  for (const auto& [prefix, suffix, freq] :
       std::vector<std::tuple<std::u16string, std::u16string, int32_t>>{{u"<a>", u"", 2}, {u"<b>", u"", 3}, {u"", u"<z>", 1}}) {
    const int32_t r = list->Find_WordStr(u"the", prefix, suffix, kCaseInsensitive);
    ASSERT_GE(r, 0);
    EXPECT_EQ(list->At(r)->data.fFreq, freq);
  }
  EXPECT_EQ(list->Find_WordStr(u"the", u"<c>", u"", kCaseInsensitive), -1);
}

// --- Rows and edits ---

TEST_F(WordListTest, EntryCellsAndEdits) {
  auto list = NewList();
  const int32_t r = list->AddWord(u"cat", 4, 2, 0, u"<n>", u"</n>");
  TWordlistEntry& e = *list->At(r);
  EXPECT_EQ(e.GetAWordAsString(r, 1), u"cat");
  EXPECT_EQ(e.GetAWordAsString(r, 2), u"4");
  EXPECT_EQ(e.GetAWordAsString(r, 4), u"2");
  EXPECT_EQ(e.GetAWordPlusAffixesAsString(r, 1), u"<n>cat</n>");
  EXPECT_EQ(e.GetAPrefixAsString(r, 1), u"<n>");
  EXPECT_EQ(e.GetASuffixAsString(r, 2), u"");
  // Prefix 3 + word 3 + suffix 4.
  EXPECT_EQ(e.MainWordLength(), 10);
  list->ClearModificationFlags();
  e.SetAWordAsString(r, 2, u"12");
  EXPECT_EQ(e.data.fFreq, 12);
  EXPECT_TRUE(list->ModificationFlags() & kModifiedEdited);
  // A cell that is no whole number leaves the old value in place: a letter, nothing at all, digits
  // with a letter after them, and a number too large for 32 bits. Blanks around the digits are
  // allowed, as the 7 below shows.
  for (const char16_t* bad : {u"x", u"", u"12x", u"99999999999"}) {
    e.SetAWordAsString(r, 2, bad);
    EXPECT_EQ(e.data.fFreq, 12) << U8(bad);
  }
  e.SetAWordAsString(r, 4, u" 7 ");
  EXPECT_EQ(e.data.fNTexts, 7);
  e.SetAWordAsString(r, 1, u"dog");
  e.SetAPrefixAsString(r, 1, u"");
  EXPECT_EQ(e.WordWithAffixes(), u"dog</n>");
  e.SetAWordAsString(r, 8, u"pets");
  EXPECT_EQ(e.GetCategory(), u"pets");
}

TEST_F(WordListTest, TotalsAndTokens) {
  fDoc.SetTexts({100, 100});
  auto list = ListOf(u"a a a b b c");
  list->DoAlphabeticalAscendingSort();
  // The 1 of c is added to the 3 of a when forms are included. Row 9, asked for below, does not
  // exist and gives 0.
  list->Join(0, 2, false);  // c under a
  EXPECT_EQ(list->CorrectFreq(0, false), 3);
  EXPECT_EQ(list->CorrectFreq(0, true), 4);
  EXPECT_EQ(list->CorrectFreq(9, true), 0);
  // 3 + 2 + 1 = 6: c is counted once although it has a row and is also a form under a.
  // RecomputeTokens writes that sum into the document's statistics, set up with 200 by SetTexts.
  EXPECT_EQ(list->ComputedCurrentTokens(), 6);
  list->RecomputeTokens();
  EXPECT_EQ(fDoc.fStats.Overall_stats.tokens_used.count, 6);
}

TEST_F(WordListTest, EqualNeighboursAreFoundAndMerged) {
  auto list = NewList();
  list->SetCaseSensitive(false);
  list->AddWord(u"The", 5);
  list->AddWord(u"the", 3);
  list->AddWord(u"cat", 2);
  list->AddWord(u"cat", 2);
  list->AddWord(u"dog", 1);
  list->DoAlphabeticalAscendingSort();
  // Pairs come in row order, the two cat rows first. Of The with 5 and the with 3, the less
  // frequent is the one to delete.
  const std::vector<TEqualWordsPair> pairs = list->CheckForEqualStrings();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].fDelete, 0);  // equal frequencies: the earlier row goes
  EXPECT_EQ(pairs[0].fKeep, 1);
  EXPECT_EQ(list->At(pairs[1].fDelete)->data.fFreq, 3);
  EXPECT_EQ(pairs[1].fKeepWord, u"The");
  list->ClearModificationFlags();
  // The merge adds 3 to 5 and only marks the other row as deleted, so the row numbers in the pair
  // still hold afterwards.
  list->MergeEqualWords(pairs[1]);
  EXPECT_TRUE(list->GetDeleted(pairs[1].fDelete));
  EXPECT_EQ(list->At(pairs[1].fKeep)->data.fFreq, 8);
  EXPECT_TRUE(list->Modified());
}

TEST_F(WordListTest, TaggedWordsAndZeroWidthSpaces) {
  auto list = NewList();
  list->AddWord(u"cat", 1, 0, 0, u"<n>");
  list->AddWord(u"dog", 1);
  list->AddWord(u"a<b", 1);
  // Tagged means having an affix; the sign inside the third word is part of the word and does not
  // count. The second call sets the marks afresh, so cat is freed again when the other two are
  // marked.
  list->DeleteAllTaggedWords(true);
  EXPECT_EQ((std::vector<bool>{list->GetDeleted(0), list->GetDeleted(1), list->GetDeleted(2)}),
            (std::vector<bool>{true, false, false}));
  list->DeleteAllTaggedWords(false);
  EXPECT_EQ((std::vector<bool>{list->GetDeleted(0), list->GetDeleted(1), list->GetDeleted(2)}),
            (std::vector<bool>{false, true, true}));
  list->AddASpaceToWordNumber(1);
  list->AddASpaceToWordNumber(5);
  EXPECT_EQ(list->At(1)->data.fWord, u"dog\u200B");
}

TEST_F(WordListTest, CloudDataFollowTheViewAndTheCursorAlwaysAdvances) {
  auto list = ListOf(u"a b b c c c");
  list->DoAlphabeticalAscendingSort();
  list->SetGridKind(kGridWordListByFrequency);
  // In the frequency view cursor 0 is c with 3, though c is the last row. The two calls whose
  // results are dropped pass b and a; the fourth is past the end and still moves the cursor on,
  // from 3 to 4, so a loop that waits for the cursor to pass the end can finish.
  list->SetCloudCursor(0);
  const TCloudDatum first = list->GetNextCloudDatum();
  EXPECT_EQ(first.fWord, u"c");
  EXPECT_EQ(first.fValue, 3);
  EXPECT_EQ(first.fRank, 1);
  list->GetNextCloudDatum();
  list->GetNextCloudDatum();
  const TCloudDatum past = list->GetNextCloudDatum();
  EXPECT_EQ(past.fWord, u"");
  EXPECT_EQ(past.fValue, 0);
  EXPECT_EQ(list->CloudCursor(), 4);
}

TEST_F(WordListTest, RelativeEntropyOfCounts) {
  // The second argument can set the number of possible classes: two equal counts out of 4 give
  // log(2) / log(4) = 0.5. With 0 the number of counts itself is used. One count, or a total of 0,
  // gives 0 where the formula would divide by zero.
  EXPECT_DOUBLE_EQ(RelativeEntropy({5, 5}, 0), 1.0);
  EXPECT_DOUBLE_EQ(RelativeEntropy({4, 4, 4, 4}, 0), 1.0);
  EXPECT_DOUBLE_EQ(RelativeEntropy({4, 4}, 4), 0.5);
  EXPECT_DOUBLE_EQ(RelativeEntropy({7}, 0), 0.0);
  EXPECT_DOUBLE_EQ(RelativeEntropy({0, 0}, 0), 0.0);
  // A run of blanks parts words once and a blank at the end adds none, so four blanks still give 3
  // words.
  EXPECT_EQ(WordsInText(u"the  cat sat "), 3);
  EXPECT_EQ(WordsInText(u""), 0);
}

TEST_F(WordListTest, ListCreationFollowsTypeAndSettings) {
  EXPECT_TRUE(NewList()->HasDispersionData());
  EXPECT_FALSE(NewList(kListIndex)->HasDispersionData());
  EXPECT_EQ(NewList()->GridKind(), kGridWordList);
  // The settings take effect when a list is created, which is why each check makes a new list
  // after the change. The stop-list option is one bit of the settings value, put in place by the
  // shift.
  SetStopListSettings(kToolWordList, 0);
  EXPECT_FALSE(NewList()->subtract_stoplist_wordlengths);
  SetStopListSettings(kToolWordList, 1 << kStopListSubtractShift);
  EXPECT_TRUE(NewList()->subtract_stoplist_wordlengths);
  fDoc.fSettings.Set(TWordlist_settings_rec::CaseSensitive, 1);
  EXPECT_TRUE(NewList()->CaseSensitive());
}

}  // namespace
}  // namespace corvane
