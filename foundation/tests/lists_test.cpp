/*
 * Tests the word-list base classes: saving and reading, merging, duplicates, joins, sorting,
 * searching and the cells and headings of the grid. The stream tests save a list to bytes, often
 * change a few of them, and read them into another list; a refused read must return false and
 * leave that list empty. Entries are addressed by position, and a sort or a zap changes the
 * positions, so the tests look them up again or compare words. Joining and removing duplicates
 * only mark entries as deleted, and a zap then takes them out. The stop state is shared by the
 * whole process and has to be put back after use.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

#include "foundation/tests/test_list.h"
#include "platform/runtime/records.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

using testing_lists::JoinedWords;
using testing_lists::TEntryCounter;
using testing_lists::TTestEntry;
using testing_lists::TTestList;
using W = std::vector<std::u16string>;

// A saved list starts with the package part, followed by the fixed part and then the entries. The
// offsets in these tests are built on the two sizes, so they follow when a size changes.
constexpr size_t kPackage = TCVBaseDataClass::kPackagePartSize;
constexpr size_t kEntriesAt = kPackage + TCVBaseLemmaMatchCapableList::kFixedPartSize;

// The list isn't const because saving changes it: it clears the modified flag.
std::vector<uint8_t> Saved(TCVBaseLemmaMatchCapableList& list) {
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s));
  return s.Data();
}

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  // The low byte comes first. The top byte is widened to unsigned before the shift, because a
  // value of 0x80 or more would otherwise be moved into the sign bit of an int.
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24));
}

void SetInt32At(std::vector<uint8_t>& b, size_t at, int32_t v) {
  // The value is shifted as unsigned, so a negative number is written as its bit pattern: -1 gives
  // four bytes of 0xFF.
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

bool ReadInto(TCVBaseLemmaMatchCapableList& list, const std::vector<uint8_t>& bytes) {
  // Each call makes a stream of its own, so reading begins at the first byte whatever was read
  // before.
  TMemoryStream s(bytes);
  return list.ReadFromStream(s);
}

// A list of three entries: "cherry" joined under "apple", "banana" matched and in a category.
void Fill(TTestList& list) {
  // The positions used below follow from this order: banana 0, cherry 1, apple 2 and date 3.
  // Nothing is sorted here.
  list.AddWord(u"banana", 7);
  list.AddWord(u"cherry", 2);
  list.AddWord(u"apple", 5);
  list.AddWord(u"date", 1);
  list.SetMatched(0, true);
  list.SetACategoryString(0, u"fruit");
  list.Get(0)->SetCategoryColour(0x00FF00);
  ASSERT_TRUE(list.Join(2, 1, false));
  list.SetDeleted(3, true);
}

TEST(TCVBaseLemmaMatchCapableList, RoundTripKeepsOrderJoinsStatesAndPrivateParts) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  Fill(list);
  // These calls set the levels but don't sort, so the stored order disagrees with the stored
  // settings. The read must bring back both as they are: the words in the order they were added,
  // and frequency, descending, as the first level.
  list.Set1Sort(0, kBaseSortFrequency);
  list.SetSortAscending(0, false);
  list.Set1Sort(1, kBaseSortWord);
  const std::vector<uint8_t> bytes = Saved(list);
  EXPECT_FALSE(list.Modified());

  TTestList back(&holder);
  ASSERT_TRUE(ReadInto(back, bytes));
  EXPECT_EQ(back.Words(), (W{u"banana", u"cherry", u"apple", u"date"}));
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(back.At(i).fFreq, list.At(i).fFreq);
    // States outside kStoredEntryStates are for the session only and aren't written, so they are
    // masked out of the expected value.
    EXPECT_EQ(back.At(i).States(), list.At(i).States() & kStoredEntryStates) << i;
    EXPECT_EQ(back.At(i).GetCategory(), list.At(i).GetCategory());
    EXPECT_EQ(back.At(i).GetCategoryColour(), list.At(i).GetCategoryColour());
  }
  EXPECT_TRUE(back.GetMatched(0));
  EXPECT_TRUE(back.GetJoinedElsewhere(1));
  EXPECT_TRUE(back.GetDeleted(3));
  ASSERT_TRUE(back.GetHasJoined(2));
  EXPECT_EQ(JoinedWords(back.At(2)), W{u"cherry"});
  EXPECT_EQ(back.GetTotalJoinedFreq(2), 2);
  // The joined entries must belong to the list that was read, not to the one that was saved, or
  // they would point to a parent that may be gone.
  EXPECT_EQ(back.GetJoinListAndDetails(2)[0]->Parent(), &back);
  EXPECT_EQ(back.SortSettings().fLevel[0].fSystem, kBaseSortFrequency);
  EXPECT_FALSE(back.SortSettings().fLevel[0].fAscending);
  EXPECT_EQ(back.SortSettings().fLevelsInUse, 2);
  EXPECT_TRUE(back.SortSettings().fSortedAsSaved);
  EXPECT_EQ(back.GetVersionNumber(), TCVBaseLemmaMatchCapableList::kListVersion);
  EXPECT_FALSE(back.Modified());
  // Saved again, the bytes are the same.
  EXPECT_EQ(Saved(back), bytes);
}

TEST(TCVBaseLemmaMatchCapableList, EmptyListWritesItsFixedBytesAfterThePackagePart) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  // A mark of 0 in a stream tells the reader to reset the sorts. The writer therefore raises it to
  // 1, so a list saved here can't be read that way.
  list.SetSortMark(0);
  const std::vector<uint8_t> b = Saved(list);
  // The fixed part is 106 bytes, the last of them at offset 105. With no entries nothing follows
  // it.
  ASSERT_EQ(b.size(), kPackage + 106);
  EXPECT_EQ(Int32At(b, 4), 0);                // stored entry count
  EXPECT_EQ(Int32At(b, kPackage + 12), 1);    // the mark, raised to at least 1
  EXPECT_EQ(b[kPackage + 17], 1);             // sorted as saved
  EXPECT_EQ(b[kPackage + 104], 1);            // Unicode
  EXPECT_EQ(b[kPackage + 105], 0);            // spare
  // Offsets 56 to 103 must be written as zeros, so the same list gives the same bytes at each
  // save.
  for (size_t at = kPackage + 56; at < kPackage + 104; ++at) EXPECT_EQ(b[at], 0) << at;

  TTestList back(&holder);
  EXPECT_TRUE(ReadInto(back, b));
  EXPECT_EQ(back.Count(), 0);
}

TEST(TCVBaseLemmaMatchCapableList, EntriesNotForSavingAreLeftOutAndTheCountCorrectedInPlace) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  for (auto w : {u"a", u"b", u"c", u"d"}) list.AddWord(w, 1);
  list.SetNotForSaving(1, true);
  list.SetNotForSaving(3, true);
  EXPECT_EQ(list.NotForSavingCount(), 2);
  const std::vector<uint8_t> b = Saved(list);
  // Four entries exist but b and d are left out. The stored count must be 2, or the reader would
  // look for entries that aren't there.
  EXPECT_EQ(Int32At(b, TStoredListInfoHolder::kEntryCountAt), 2);
  TTestList back(&holder);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(back.Words(), (W{u"a", u"c"}));
}

TEST(TCVBaseLemmaMatchCapableList, ResavedCountAgreesWithTheReadingOfABaseCount) {
  // The stored count is the entries written plus the base count, and a read takes the stored
  // count less the base count: no entry is lost, whether entries were left out or not.
  for (int32_t leftOut : {0, 1}) {
    TCVBaseHolder holder;
    TTestList list(&holder);
    for (auto w : {u"a", u"b", u"c"}) list.AddWord(w, 1);
    list.SetBaseCount(3);
    list.SetNotForSaving(2, leftOut == 1);
    const std::vector<uint8_t> b = Saved(list);
    // With nothing left out the stored count is 3 + 3 = 6, and the read takes 6 - 3 = 3 entries.
    // With one left out it is 2 + 3 = 5, which gives 2.
    EXPECT_EQ(Int32At(b, TStoredListInfoHolder::kEntryCountAt), 3 - leftOut + 3);
    EXPECT_EQ(Int32At(b, TStoredListInfoHolder::kBaseCountAt), 3);
    TTestList back(&holder);
    ASSERT_TRUE(ReadInto(back, b));
    EXPECT_EQ(back.Count(), 3 - leftOut);
  }
}

TEST(TCVBaseLemmaMatchCapableList, TruncatedStreamReadsFalseAtEveryCutPoint) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  Fill(list);
  const std::vector<uint8_t> bytes = Saved(list);
  // Cuts the stream before each byte in turn, so the end can fall inside the package part, the
  // fixed part, an entry or a join.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TEntryCounter counter;
    TTestList back(&holder, kListWordList, &counter);
    // The list isn't empty before the read. This shows that a failed read clears the earlier
    // content too and leaves no mixture of old and new entries.
    back.AddWord(u"old", 1);
    EXPECT_FALSE(ReadInto(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)))) << cut;
    EXPECT_EQ(back.Count(), 0) << cut;
    EXPECT_LE(counter.made, 1 + 4 + 1) << cut;  // "old", then at most one per stored entry and join
  }
}

TEST(TCVBaseLemmaMatchCapableList, InflatedCountsReadFalseWithNothingAllocated) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  list.AddWord(u"head", 3);
  list.AddWord(u"form", 1);
  ASSERT_TRUE(list.Join(0, 1, false));
  std::vector<uint8_t> bytes = Saved(list);

  std::vector<uint8_t> entries = bytes;
  // A count this large can't fit in the bytes that follow. It must be refused before the first
  // entry is made, which the counter of 0 shows.
  SetInt32At(entries, TStoredListInfoHolder::kEntryCountAt, 0x7FFFFFFF);
  TEntryCounter counter;
  TTestList back(&holder, kListWordList, &counter);
  EXPECT_FALSE(ReadInto(back, entries));
  EXPECT_EQ(counter.made, 0);

  // The join count of the first entry: after its record (4 + 4 + 2 × 4 bytes), its private byte
  // and private part (4 + 1 + 4 + 4) and its joined byte.
  std::vector<uint8_t> joins = bytes;
  const size_t joinCountAt = kEntriesAt + 16 + 1 + 13 + 1;
  // Confirms the computed offset before it is overwritten. If the entry layout changes, the test
  // stops here and doesn't damage some other field.
  ASSERT_EQ(Int32At(joins, joinCountAt), 1);
  SetInt32At(joins, joinCountAt, 0x7FFFFFFF);
  TEntryCounter counter2;
  TTestList back2(&holder, kListWordList, &counter2);
  EXPECT_FALSE(ReadInto(back2, joins));
  EXPECT_EQ(counter2.made, 1);  // the head only
  // A negative count must be refused as well; a check against the upper limit alone would let it
  // through.
  SetInt32At(joins, joinCountAt, -1);
  EXPECT_FALSE(ReadInto(back2, joins));
}

TEST(TCVBaseLemmaMatchCapableList, ForeignOrDamagedBytesReadFalse) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  list.AddWord(u"a", 1);
  const std::vector<uint8_t> good = Saved(list);
  struct TDamage {
    size_t at;
    uint8_t value;
  };
  // Each case changes one byte of a good stream, so a refusal can be put down to that byte. In the
  // last one, 4 + 4 + 2 steps over the record of the one-letter word "a" to the byte that follows
  // it.
  const TDamage damages[] = {
      {TStoredListInfoHolder::kMarkerAt, 'X'},        // not the marker
      {TStoredListInfoHolder::kVersionAt, 0},          // version 0
      {TStoredListInfoHolder::kBaseCountAt, 5},        // base count above the entry count
      {kPackage + 104, 7},                             // Unicode flag neither 0 nor 1
      {kEntriesAt + 4 + 4 + 2, 2},                     // private-part byte neither 0 nor 1
  };
  for (const TDamage& d : damages) {
    std::vector<uint8_t> b = good;
    b[d.at] = d.value;
    TTestList back(&holder);
    EXPECT_FALSE(ReadInto(back, b)) << d.at;
    EXPECT_EQ(back.Count(), 0);
  }
}

TEST(TCVBaseLemmaMatchCapableList, SortBlockMarkZeroResetsTheSorts) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  list.AddWord(u"a", 1);
  list.Set1Sort(0, kBaseSortFrequency);
  list.SetSortAscending(0, false);
  list.Set1Sort(1, kBaseSortCategory);
  std::vector<uint8_t> b = Saved(list);
  // The settings in the stream are otherwise intact: two levels, the first by frequency and
  // descending. Clearing the mark alone must make the reader drop them for the defaults of a new
  // list, one ascending level by word.
  SetInt32At(b, kPackage + TSortSettings::kMarkAt, 0);
  TTestList back(&holder);
  ASSERT_TRUE(ReadInto(back, b));
  TTestList fresh(&holder);
  EXPECT_EQ(back.SortSettings().fLevel, fresh.SortSettings().fLevel);
  EXPECT_EQ(back.SortSettings().fLevelsInUse, 1);
  EXPECT_EQ(back.SortSettings().fLevel[0].fSystem, kBaseSortWord);
  EXPECT_TRUE(back.SortSettings().fLevel[0].fAscending);
}

TEST(TCVBaseLemmaMatchCapableList, StreamNotSortedAsSavedIsSortedAlphabeticallyExceptDatabasesAndStatistics) {
  struct TCase {
    int32_t listType;
    W order;
  };
  const TCase cases[] = {
      {kListWordList, {u"apple", u"banana", u"cherry"}},
      {kListKeyWords, {u"apple", u"banana", u"cherry"}},
      {kListKWDatabase, {u"cherry", u"apple", u"banana"}},
      {kListStatistics, {u"cherry", u"apple", u"banana"}},
  };
  for (const TCase& c : cases) {
    TCVBaseHolder holder;
    TTestList list(&holder, c.listType);
    list.AddWord(u"cherry", 1);
    list.AddWord(u"apple", 2);
    list.AddWord(u"banana", 3);
    std::vector<uint8_t> b = Saved(list);
    TTestList kept(&holder, c.listType);
    ASSERT_TRUE(ReadInto(kept, b));
    // With the flag as written the stored order is kept for all four types. The same bytes are
    // then read without it.
    EXPECT_EQ(kept.Words(), (W{u"cherry", u"apple", u"banana"})) << c.listType;
    // Without the flag the reader sorts word lists and key words by word. Databases and statistics
    // keep their stored order, so their order must not depend on this flag.
    b[kPackage + TSortSettings::kSortedAsSavedAt] = 0;
    TTestList back(&holder, c.listType);
    ASSERT_TRUE(ReadInto(back, b));
    EXPECT_EQ(back.Words(), c.order) << c.listType;
  }
}

TEST(TCVBaseLemmaMatchCapableList, ReadStopsWhenTheStopStateIsTwoOrMore) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  list.AddWord(u"a", 1);
  const std::vector<uint8_t> b = Saved(list);
  for (uint8_t state : {kStopNow, kPanicStop}) {
    SetPanicState(state);
    TTestList back(&holder);
    EXPECT_FALSE(ReadInto(back, b));
    // The state must go back before the next list is read, and before the test ends, or later
    // reads would be stopped too.
    SetPanicState(kRunOn);
  }
  // A request to stop after the current file lets a read that has begun run to its end, unlike the
  // two states above.
  SetPanicState(kStopAfterFile);
  TTestList back(&holder);
  EXPECT_TRUE(ReadInto(back, b));
  SetPanicState(kRunOn);
}

TEST(TCVBaseLemmaMatchCapableList, MergeWithFailingChecksMovesNothing) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  list.AddWord(u"a", 1);
  TTestList other(&holder, kListKeyWords);
  other.AddWord(u"b", 2);
  other.AddWord(u"c", 3);
  // The list types differ, so the merge is refused. The checks come before any entry is moved:
  // both lists keep their words, and the entries of the other list keep their parent.
  EXPECT_FALSE(list.MergeWith(other));
  EXPECT_EQ(list.Words(), W{u"a"});
  EXPECT_EQ(other.Words(), (W{u"b", u"c"}));
  EXPECT_EQ(other.Get(0)->Parent(), &other);
  // A list can't be merged with itself; moving its entries into the same list would change it
  // while it is being read.
  EXPECT_FALSE(list.MergeWith(list));
  EXPECT_EQ(list.Count(), 1);

  TTestList same(&holder);
  same.AddWord(u"d", 4);
  // A busy list may be in use by another operation, so nothing is taken from it. Once it is no
  // longer busy the same merge succeeds.
  same.SetBusy(3);
  EXPECT_FALSE(list.MergeWith(same));
  EXPECT_EQ(same.Count(), 1);
  same.SetBusy(0);
  ASSERT_TRUE(list.MergeWith(same));
  EXPECT_EQ(list.Words(), (W{u"a", u"d"}));
  EXPECT_EQ(same.Count(), 0);
  // The entries are moved, not copied. The source is empty afterwards, and the moved entry must
  // name its new owner.
  EXPECT_EQ(list.Get(1)->Parent(), &list);
}

TEST(TCVBaseLemmaMatchCapableList, RemoveDuplicatesFindsEveryDuplicate) {
  const W words = {u"b", u"a", u"c", u"b", u"a", u"b", u"d", u"d", u"e"};
  TCVBaseHolder holder;
  TTestList list(&holder);
  for (const auto& w : words) list.AddWord(w, 1);
  const TNumberAndTotalRec r = list.RemoveDuplicates({});
  W distinct = words;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  // Nine words with five distinct ones give 4 duplicates: two extra "b", one "a" and one "d". They
  // don't stand next to each other, so comparing neighbours in the original order would miss some.
  EXPECT_EQ(r.fTotal, static_cast<int32_t>(words.size() - distinct.size()));
  EXPECT_EQ(r.fNumber, 0);
  EXPECT_EQ(list.BusyKind(), 0);
  W kept;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (!list.GetDeleted(i)) kept.push_back(list.At(i).fWord);
  // The duplicates are marked as deleted and are still in the list. The rows that remain come out
  // in alphabetical order, so the call also leaves the list sorted.
  EXPECT_EQ(kept, distinct);
}

TEST(TCVBaseLemmaMatchCapableList, RemoveDuplicatesOfFewerThanTwoEntriesFindsNone) {
  TCVBaseHolder holder;
  for (int n : {0, 1}) {
    TTestList list(&holder);
    if (n == 1) list.AddWord(u"a", 1);
    const TNumberAndTotalRec r = list.RemoveDuplicates({});
    // -1 tells that there was nothing to compare, while a finished search over two or more entries
    // gives 0 in this field. The total is 0 here.
    EXPECT_EQ(r.fNumber, -1);
    EXPECT_EQ(r.fTotal, 0);
  }
}

TEST(TCVBaseDataClass, ZapRemovesDeletedEntriesAndKeepsTheJoinedCopies) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  for (auto w : {u"go", u"went", u"x", u"goes"}) list.AddWord(w, 2);
  ASSERT_TRUE(list.Join(0, 1, false));
  ASSERT_TRUE(list.Join(0, 3, false));
  list.SetDeleted(2, true);
  // Three rows go: "x", deleted directly, and "went" and "goes", which were marked as deleted when
  // they were joined.
  EXPECT_EQ(list.Zap(), 3);
  EXPECT_EQ(list.Words(), W{u"go"});
  EXPECT_EQ(JoinedWords(list.At(0)), (W{u"went", u"goes"}));
  // The head holds its own copies of the joined entries, so their frequencies, 2 + 2, survive the
  // removal of the rows.
  EXPECT_EQ(list.GetTotalJoinedFreq(0), 4);
  EXPECT_EQ(list.Zap(), 0);
}

TEST(TCVBaseDataClass, JoinRefusesBadPairsAndHandsOnEarlierJoins) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  for (auto w : {u"a", u"b", u"c"}) list.AddWord(w, 1);
  EXPECT_FALSE(list.Join(0, 0, false));
  // Positions run from 0 to 2, so 3 is just past the end. An entry can't be joined to itself, and
  // negative positions are refused too.
  EXPECT_FALSE(list.Join(0, 3, false));
  EXPECT_FALSE(list.Join(-1, 1, false));
  ASSERT_TRUE(list.Join(1, 2, true));
  EXPECT_FALSE(list.Join(2, 0, false));  // c is joined elsewhere
  // "b" already heads "c". Its joins pass to "a", so the result stays one level deep and "b" no
  // longer has any of its own.
  ASSERT_TRUE(list.Join(0, 1, false));   // b brings c along
  EXPECT_EQ(JoinedWords(list.At(0)), (W{u"b", u"c"}));
  EXPECT_FALSE(list.GetHasJoined(1));
  EXPECT_EQ(list.JoinsMade(), 2);
  // The third argument decides whether a join can be undone. Only the first successful join passed
  // true, so there is one record, with the head 1 followed by the form 2.
  ASSERT_EQ(list.UndoList().size(), 1u);
  EXPECT_EQ(list.UndoList()[0].fItems, (std::vector<int32_t>{1, 2}));
}

TEST(TCVBaseDataClass, ThreeLevelSortOrdersByEachLevelInTurn) {
  struct TRow {
    std::u16string word, category;
    int32_t freq;
  };
  const std::vector<TRow> rows = {{u"pear", u"b", 3},  {u"fig", u"a", 3},  {u"kiwi", u"b", 5}, {u"apple", u"a", 3},
                                  {u"lime", u"b", 3},  {u"date", u"a", 9}, {u"plum", u"", 1},  {u"yam", u"b", 5}};
  TCVBaseHolder holder;
  TTestList list(&holder);
  for (const TRow& r : rows) {
    const int32_t i = list.AddWord(r.word, r.freq);
    list.SetACategoryString(i, r.category);
  }
  list.Set3Sorts(kBaseSortCategory, kBaseSortFrequency, kBaseSortWord);
  // Level 1 is the second one, the frequency; the levels count from 0. Category and word stay
  // ascending.
  list.SetSortAscending(1, false);
  list.DoASort(1, 0, list.Count() - 1);

  std::vector<TRow> expected = rows;
  std::sort(expected.begin(), expected.end(), [](const TRow& a, const TRow& b) {
    // Negating the frequency turns the ascending comparison of the tuple into a descending one for
    // that part alone. Category "a" thus gives date (9), then apple and fig (both 3), ordered by
    // word.
    return std::make_tuple(a.category, -a.freq, a.word) < std::make_tuple(b.category, -b.freq, b.word);
  });
  W want;
  for (const TRow& r : expected) want.push_back(r.word);
  EXPECT_EQ(list.Words(), want);

  // A range sorts alone.
  list.Set3Sorts(kBaseSortWord, kBaseSortWord, kBaseSortWord);
  list.SetSortAscending(0, false);
  // Both ends belong to the range, so rows 1 to 3 are sorted: date, apple, fig become fig, date,
  // apple. The rows before and after them stay in place, which the half-open range below
  // reproduces with +1 and +4.
  list.DoASort(1, 1, 3);
  W ranged = want;
  std::sort(ranged.begin() + 1, ranged.begin() + 4, std::greater<>());
  EXPECT_EQ(list.Words(), ranged);
}

TEST(TCVBaseDataClass, FindWordStrFindsWordsByCaseInSortedAndUnsortedLists) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  for (auto w : {u"pear", u"Apple", u"apple", u"fig", u"Zebra", u"banana"}) list.AddWord(w, 1);
  // The same lookups run first on the list as it was filled and then on the sorted one. A search
  // that relies on the order must find the same words as one that goes through all the entries.
  for (bool sorted : {false, true}) {
    if (sorted) list.DoAlphabeticalAscendingSort();
    EXPECT_EQ(list.SortedByWord(), sorted);
    // Sorting moves the entries, so the positions differ between the two rounds. Turning a
    // position into its word lets both rounds share the same expectations.
    const auto at = [&](int32_t i) { return i < 0 ? std::u16string(u"<none>") : list.At(i).fWord; };
    EXPECT_EQ(at(list.Find_WordStr(u"apple", kCaseSensitive)), u"apple");
    EXPECT_EQ(at(list.Find_WordStr(u"Apple", kCaseSensitive)), u"Apple");
    EXPECT_EQ(at(list.Find_WordStr(u"APPLE", kCaseSensitive)), u"<none>");
    EXPECT_EQ(at(list.Find_WordStr(u"ZEBRA", kCaseInsensitive)), u"Zebra");
    EXPECT_EQ(at(list.Find_WordStr(u"Fig", kCaseInsensitive)), u"fig");
    EXPECT_EQ(list.Find_WordStr(u"grape", kCaseInsensitive), -1);
    EXPECT_EQ(list.Find_WordStr(u"", kCaseInsensitive), -1);
  }
  EXPECT_EQ(list.Words(), (W{u"apple", u"Apple", u"banana", u"fig", u"pear", u"Zebra"}));
  list.SetSortAscending(0, false);
  list.DoASort(1, 0, list.Count() - 1);
  // The list now runs Zebra, pear, fig, banana, so "banana" is at 3. A search that assumed
  // ascending order would go the wrong way here.
  EXPECT_EQ(list.Find_WordStr(u"banana", kCaseInsensitive), 3);
}

TEST(TCVBaseDataClass, FindPosWordStrMatchesAtStartEndAnywhereAndNumbers) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  const W words = {u"running", u"run", u"Sing", u"ingot", u"1,200", u"5th", u"x5", u"3.5kg"};
  for (const auto& w : words) list.AddWord(w, 1);
  struct TCase {
    std::u16string word;
    bool start, end, number;
    W found;
  };
  // Start and end tie the text to that side of the word: both together need the whole word, and
  // neither allows it anywhere. With the number flag "#" stands for a complete number including
  // its separators, so it takes all of "1,200", and "#kg" fits "3.5kg".
  const TCase cases[] = {
      {u"run", true, false, false, {u"running", u"run"}},
      {u"ing", false, true, false, {u"running", u"Sing"}},
      {u"ing", false, false, false, {u"running", u"Sing", u"ingot"}},
      {u"run", true, true, false, {u"run"}},
      {u"#", true, true, true, {u"1,200"}},
      {u"#th", true, true, true, {u"5th"}},
      {u"#", false, true, true, {u"1,200", u"x5"}},
      {u"#kg", true, true, true, {u"3.5kg"}},
      {u"#", true, false, true, {u"1,200", u"5th", u"3.5kg"}},
  };
  for (const TCase& c : cases) {
    W found;
    // The last argument is the position to start from, so continuing at i + 1 gathers all the
    // matches until -1 ends the loop. Starting again at i would return the same entry for ever.
    for (int32_t i = list.Find_PosWordStr(c.word, kCaseInsensitive, c.start, c.end, c.number, 0); i >= 0;
         i = list.Find_PosWordStr(c.word, kCaseInsensitive, c.start, c.end, c.number, i + 1))
      found.push_back(list.At(i).fWord);
    EXPECT_EQ(found, c.found) << std::string(c.word.begin(), c.word.end());
  }
  EXPECT_EQ(list.Find_PosWordStr(u"SING", kCaseSensitive, true, true, false, 0), -1);
  // The search starts at row 2 and doesn't go back to the beginning, so "running" and "run" at 0
  // and 1 aren't found.
  EXPECT_EQ(list.Find_PosWordStr(u"run", kCaseInsensitive, true, false, false, 2), -1);
}

TEST(TCVBaseDataClass, CellsOfTheHeadingRowRowNumbersAndSetColumns) {
  TCVBaseHolder holder;
  TTestList list(&holder);
  list.SetGridHeadings(CopyOfBaseHeadings(kListWordList));
  list.AddWord(u"a", 4);
  list.SetACategoryString(0, u"red");
  TGrid_data_rec cell;
  // Row -1 is the heading row. Its text comes from the headings set above, so they must be in
  // place first.
  list.DrawgridDataRec(1, -1, cell, 6);
  EXPECT_TRUE(cell.fFilled);
  EXPECT_EQ(cell.fText, u"Word");
  list.DrawgridDataRec(0, 0, cell, 6);
  EXPECT_EQ(cell.fValueKind, kCellNumber);
  // Column 0 shows the row number counted from 1, so row 0 gives 1.
  EXPECT_EQ(cell.fValue, 1);
  list.DrawgridDataRec(TTestList::kSetColumn, 0, cell, 6);
  EXPECT_EQ(cell.fText, u"red");
  list.DrawgridDataRec(1, 0, cell, 6);
  // The base class leaves the word column to others: it flags it as the main column and fills
  // nothing. The same cell record is used in all these calls, so the filled flag of an earlier
  // call must be cleared.
  EXPECT_FALSE(cell.fFilled);
  EXPECT_TRUE(cell.fMainColumn);
  EXPECT_EQ(list.NumericalValue(0, 0), 1.0f);
  EXPECT_EQ(list.NumericalValue(2, 0), kNoValue);
}

TEST(CopyOfBaseHeadings, StandardHeadingsOfTheMainListTypes) {
  struct TCase {
    int32_t listType, count, setColumn;
  };
  // Where there is a set column it is the last one, for example 8 of 9 in a word list; -1 stands
  // for none. The columns are numbered by position without gaps, so a new heading has to keep both
  // rules.
  const TCase cases[] = {{kListWordList, 9, 8}, {kListKeyWords, 13, 12}, {kListStatistics, 78, -1},
                         {kListRelationships, 20, 19}, {kListNone, 2, -1}};
  for (const TCase& c : cases) {
    const TGridHeaderList h = CopyOfBaseHeadings(c.listType);
    EXPECT_EQ(h.Count(), c.count) << c.listType;
    EXPECT_EQ(OfficialStandardNOfHeaders(c.listType), c.count);
    for (int32_t i = 0; i < h.Count(); ++i) EXPECT_EQ(h.GetDatum(i).fColumn, i);
    if (c.setColumn >= 0) {
      EXPECT_TRUE(h.GetDatum(c.setColumn).fSetColumn);
    }
  }
  EXPECT_EQ(CopyOfBaseHeadings(kListStatistics).GetDatum(77).fName, u"50-letter words");
}

TEST(TCVBaseLemmaMatchCapableList, HeadingWithNumberTypeReplacesTheShareWords) {
  // The share word, "%" or "per 1,000", is replaced by the one for the number type: 4 gives "Per
  // Million" and 2 gives "%". A heading without such a word only gets its capital letter.
  EXPECT_EQ(TCVBaseLemmaMatchCapableList::HeadingWithNumberType(u"freq. %", 4), u"Freq. Per Million");
  EXPECT_EQ(TCVBaseLemmaMatchCapableList::HeadingWithNumberType(u"texts per 1,000", 2), u"Texts %");
  EXPECT_EQ(TCVBaseLemmaMatchCapableList::HeadingWithNumberType(u"keyness", 4), u"Keyness");
}

TEST(TCVBaseLemmaMatchCapableList, DetailsOfCurrentSettingsNamesTheListType) {
  TCVBaseHolder holder;
  TTestList list(&holder, kListKeyWords);
  const std::vector<std::u16string> lines = list.DetailsOfCurrentSettings();
  ASSERT_EQ(lines.size(), 1u);
  // Looks for the type name inside the line and doesn't compare the whole line, so the wording
  // around it can change.
  EXPECT_NE(lines[0].find(U16(list_type_as_string(kListKeyWords))), std::u16string::npos);
}

}  // namespace
}  // namespace corvane
