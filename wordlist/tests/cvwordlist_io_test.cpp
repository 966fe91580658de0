// Tests of the word list's stream form: the layouts of versions 10, 21 and 24 written here byte by
// byte, round trips, damaged and truncated streams, and saving with clusters left out.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "wordlist/tests/wordlist_test_support.h"

namespace corvane {
namespace {

using wordlist_tests::W;
using wordlist_tests::WordListTest;

// Little-endian bytes, as the stream form describes them.
struct TBytes {
  std::vector<uint8_t> b;
  TBytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  TBytes& I32(int32_t v) {
    // The cast to unsigned lets the shift work on the plain bits of a negative number: -1 gives
    // four FF bytes, and 258 gives 02 01 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  TBytes& F32(float f) {
    // The bits are copied, not the value converted: 0.5 is written as 00 00 00 3F.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return I32(static_cast<int32_t>(v));
  }
  TBytes& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // A text of unknown length: Int32 form (0 8-bit, 1 UTF-16), Int32 count, the units.
  TBytes& Text(std::u16string_view s, int32_t form = 1) {
    // The count is of characters, not bytes, so cat takes 14 bytes in form 1 and 11 in form 0.
    I32(form).I32(static_cast<int32_t>(s.size()));
    for (char16_t c : s) {
      U8(static_cast<uint8_t>(c & 0xFF));
      if (form == 1) U8(static_cast<uint8_t>(c >> 8));
    }
    return *this;
  }
};

struct TEntryRow {
  std::u16string word;
  int32_t freq;
  int32_t texts;
  float dispersion = 0;
  std::u16string prefix = {};
  std::u16string suffix = {};
};

// The defaults describe a sorted list of the current version. The order is not worked out from the
// entries, so a test can give one that is wrong or of another length on purpose.
struct TListLayout {
  int32_t version = 24;
  std::vector<int32_t> order;
  std::vector<TEntryRow> entries;
  bool sortedAsSaved = true;
  int32_t lowest = 0, highest = 0;
  bool carriesTags = false;
  int32_t textForm = 1;
};

// The list's stream: unused byte, the frequency order, the stored-list information, the list's
// own fields, the sort block, the Unicode and spare bytes, then each entry in the version's layout
// with its private and joined bytes (both 0 here).
std::vector<uint8_t> ListBytes(const TListLayout& l) {
  TBytes t;
  t.U8(0).I32(static_cast<int32_t>(l.order.size()));
  for (int32_t r : l.order) t.I32(r);
  // Stored-list information, 48 bytes.
  t.I32(l.version).I32(static_cast<int32_t>(l.entries.size())).I32(0).I32(kListWordList).I32(CurrentSignature(kToolWordList));
  t.U8('C').U8('V').U8('L').U8('S').U8(0).U8(l.carriesTags ? 1 : 0).Zeros(22);
  // Own fields, 16 bytes: lowest and highest frequency, prefixes and suffixes compared.
  t.I32(l.lowest).I32(l.highest).U8(1).U8(1).Zeros(6);
  // Sort block, 104 bytes: one level in use, mark 1, alphabetical, sorted as saved, three levels.
  t.I32(1).Zeros(8).I32(1).U8(1).U8(l.sortedAsSaved ? 1 : 0).Zeros(2);
  // Each level takes 12 bytes, so the 20 before them and the three levels make 56 of the block's
  // 104.
  for (int level = 0; level < 3; ++level) t.I32(1).U8(1).Zeros(3).I32(0);
  t.Zeros(104 - 56);
  t.U8(1).U8(0);
  // The word cat without affixes takes 24 bytes in version 10, 40 in version 21, which adds two
  // empty affixes of 8 bytes, and 44 in version 24, which adds the dispersion.
  for (const TEntryRow& e : l.entries) {
    t.I32(e.texts).I32(e.freq);
    if (l.version > 21) t.F32(e.dispersion);
    t.Text(e.word, l.textForm);
    if (l.version > 10) t.Text(e.prefix, l.textForm).Text(e.suffix, l.textForm);
    t.U8(0).U8(0);
  }
  return t.b;
}

// The frequency order of rows: most frequent first, equal frequencies in descending row order.
std::vector<int32_t> OrderOf(const std::vector<TEntryRow>& rows) {
  std::vector<int32_t> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order[i] = static_cast<int32_t>(i);
  // For kRows, with the frequencies 5, 9, 2 and 5, the result is 1, 3, 0, 2. The row number
  // settles ties, and as no two rows share one, the order is the same on each run.
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return rows[a].freq != rows[b].freq ? rows[a].freq > rows[b].freq : a > b;
  });
  return order;
}

class WordListStream : public WordListTest {
protected:
  bool Read(TCVWordList& list, std::vector<uint8_t> bytes) {
    TMemoryStream s(std::move(bytes));
    return list.ReadFromStream(s);
  }
  std::vector<uint8_t> Saved(TCVWordList& list) {
    TMemoryStream s;
    // ASSERT cannot be used in a function that returns a value, so a failed save is noted and the
    // bytes written so far come back.
    EXPECT_TRUE(list.SaveToStream(s));
    return s.Data();
  }
  void ExpectRows(const TCVWordList& list, const std::vector<TEntryRow>& rows) {
    ASSERT_EQ(list.Count(), static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      const TWordlist_entry_rec& r = list.At(static_cast<int32_t>(i))->data;
      EXPECT_EQ(r.fWord, rows[i].word) << i;
      EXPECT_EQ(r.fFreq, rows[i].freq) << i;
      EXPECT_EQ(r.fNTexts, rows[i].texts) << i;
      EXPECT_FLOAT_EQ(r.fDispersion, rows[i].dispersion) << i;
      EXPECT_EQ(r.fPrefix, rows[i].prefix) << i;
      EXPECT_EQ(r.fSuffix, rows[i].suffix) << i;
    }
  }
};

// Alphabetical rows of a current list.
const std::vector<TEntryRow> kRows = {
    {u"apple", 5, 2, 0.5f, u"", u""},
    {u"cat", 9, 3, 0.25f, u"<n>", u""},
    {u"dog", 2, 1, 0.75f, u"", u"</n>"},
    {u"eel", 5, 1, 0.125f, u"", u""},
};

// The expected bytes are built by ListBytes and not taken from the reader, so a matching mistake
// in saving and reading cannot hide here.
TEST_F(WordListStream, WritesTheVersion24LayoutByteForByte) {
  auto list = NewList();
  // Added as dog, apple, eel, cat, so the bytes match only if the sort has put the rows in the
  // order of kRows.
  for (const TEntryRow& e : {kRows[2], kRows[0], kRows[3], kRows[1]})
    list->AddWord(e.word, e.freq, e.texts, e.dispersion, e.prefix, e.suffix);
  list->DoAlphabeticalAscendingSort();
  TListLayout layout;
  layout.entries = kRows;
  layout.order = OrderOf(kRows);
  layout.lowest = 2;
  layout.highest = 9;
  EXPECT_EQ(Saved(*list), ListBytes(layout));
  EXPECT_EQ(list->GetVersionNumber(), 24);
}

TEST_F(WordListStream, ReadsEachVersionsLayout) {
  struct TCase {
    int32_t version;
    bool dispersion, affixes;
  };
  // The versions stand on both sides of each change: 10 and 11 for the affixes, 21 and 22 for the
  // dispersion, with 1 and 24 as the ends.
  for (const TCase c : {TCase{24, true, true}, TCase{22, true, true}, TCase{21, false, true}, TCase{11, false, true},
                        TCase{10, false, false}, TCase{1, false, false}}) {
    SCOPED_TRACE(c.version);
    TListLayout layout;
    layout.version = c.version;
    layout.entries = kRows;
    layout.order = OrderOf(kRows);
    layout.lowest = 2;
    layout.highest = 9;
    auto list = NewList();
    // The document is shared by the cases, and a case with affixes leaves this at 1, so each
    // starts from 0 again.
    fDoc.fTagTreatment = 0;
    ASSERT_TRUE(Read(*list, ListBytes(layout)));
    std::vector<TEntryRow> want = kRows;
    for (TEntryRow& e : want) {
      if (!c.dispersion) e.dispersion = 0;
      if (!c.affixes) e.prefix = e.suffix = u"";
    }
    ExpectRows(*list, want);
    EXPECT_EQ(list->fFreqNums, layout.order);
    EXPECT_EQ(list->GetVersionNumber(), c.version);
    EXPECT_EQ(list->HasDispersionData(), c.dispersion);
    EXPECT_EQ(list->GetSomeDataFieldsMissing(), !c.dispersion);
    EXPECT_EQ(list->HasAffixes(), c.affixes);
    EXPECT_EQ(fDoc.fTagTreatment, c.affixes ? 1 : 0);  // affixes show as prefixes
    EXPECT_EQ(list->LowestFrequency(), 2);
    EXPECT_EQ(list->HighestFrequency(), 9);
    EXPECT_FALSE(list->Modified());
  }
}

TEST_F(WordListStream, EightBitTextsAreReadUnitForUnit) {
  TListLayout layout;
  // Version 10 with text form 0 stores the last letter of the first word as the single byte E9,
  // which must come back as the unit 00E9.
  layout.version = 10;
  layout.textForm = 0;
  layout.entries = {{u"caf\u00E9", 2, 1}, {u"zoo", 1, 1}};
  layout.order = {0, 1};
  auto list = NewList();
  ASSERT_TRUE(Read(*list, ListBytes(layout)));
  EXPECT_EQ(Words(*list), (W{u"caf\u00E9", u"zoo"}));
}

TEST_F(WordListStream, RoundTripKeepsRowsOrderJoinsAndStates) {
  fDoc.SetTexts({50, 50});
  auto list = NewList();
  for (const TEntryRow& e : kRows) list->AddWord(e.word, e.freq, e.texts, e.dispersion, e.prefix, e.suffix);
  // This word becomes row 4, after the rows of kRows, and the calls below go by these row numbers
  // until the sort.
  list->AddWord(u"cats", 4, 2);
  list->SetACategoryString(1, u"animal");
  list->Join(1, 4, false);  // cats under cat
  // Zap takes out the joined row cats; the first four rows keep their numbers, so 3 is still eel.
  list->Zap();
  list->SetDeleted(3, true);
  list->Set1Sort(0, kBaseSortFrequency);
  list->SetSortAscending(0, false);
  list->DoASort(2, 0, list->Count() - 1);
  const W order = Words(*list);
  const std::vector<int32_t> freqOrder = list->fFreqNums;

  const std::vector<uint8_t> bytes = Saved(*list);
  auto back = NewList();
  ASSERT_TRUE(Read(*back, bytes));
  EXPECT_EQ(Words(*back), order);
  EXPECT_EQ(back->fFreqNums, freqOrder);
  const int32_t cat = RowOf(*back, u"cat");
  EXPECT_EQ(JoinedWords(*back->At(cat)), W{u"cats"});
  EXPECT_EQ(back->CorrectFreq(cat, true), 13);
  EXPECT_EQ(back->GetACategoryString(cat), u"animal");
  EXPECT_TRUE(back->GetDeleted(RowOf(*back, u"eel")));
  EXPECT_EQ(back->GetSortSystem(0), kBaseSortFrequency);
  EXPECT_FALSE(back->GetSortAscending(0));
  // The rows of kRows are put in the saved order; cat is expected with its own 9, as the 4 of cats
  // is kept apart in the join.
  ExpectRows(*back, [&] {
    std::vector<TEntryRow> rows;
    for (const std::u16string& w : order)
      for (const TEntryRow& e : kRows)
        if (e.word == w) rows.push_back(e);
    return rows;
  }());
  // Saved again, the list reads back to the same bytes.
  const std::vector<uint8_t> again = Saved(*back);
  auto third = NewList();
  ASSERT_TRUE(Read(*third, again));
  EXPECT_EQ(Saved(*third), again);
}

// A long list's entries are put into stored form in parts side by side: the parts join into the
// whole list, categories, joins, states and left-out rows included.
TEST_F(WordListStream, LongListSavedInPartsReadsBackWhole) {
  fDoc.SetTexts({50, 50});
  auto list = NewList();
  constexpr int32_t kWords = 40000;
  std::vector<TEntryRow> rows;
  for (int32_t i = 0; i < kWords; ++i) {
    std::u16string w;
    // The letters are the digits of i in base 26, lowest first: 0 gives aaaa and 27 gives bbaa.
    // Four letters make 456,976 words, so the 40000 rows all differ.
    for (int32_t v = i, k = 0; k < 4; ++k, v /= 26) w.push_back(static_cast<char16_t>(u'a' + v % 26));
    if (i % 7 == 0) w += u"\u00E9t\u00E9-long-enough-to-leave-the-string-s-own-buffer";
    rows.push_back({w, 1 + i % 97, 1 + i % 2, static_cast<float>(i % 10) / 10, i % 5 == 0 ? u"<p>" : u"", u""});
  }
  for (const TEntryRow& e : rows) list->AddWord(e.word, e.freq, e.texts, e.dispersion, e.prefix, e.suffix);
  list->SetACategoryString(17, u"animal");
  // Set by row number while the rows still stand as added. Once Zap has taken out row 20002 the
  // later rows move up, hence RowOf from there on.
  list->SetACategoryString(kWords - 3, u"mineral");
  list->Join(20001, 20002, false);
  list->Zap();
  list->SetDeleted(RowOf(*list, rows[30000].word), true);
  list->SetNotForSaving(RowOf(*list, rows[39999].word), true);
  list->SetNotForSaving(RowOf(*list, rows[5].word), true);

  const std::vector<uint8_t> bytes = Saved(*list);
  auto back = NewList();
  ASSERT_TRUE(Read(*back, bytes));
  ASSERT_EQ(back->Count(), kWords - 3);  // the joined row and the two left out
  // Rows are looked up by word, since three are missing after the read and the numbers no longer
  // match. The pointers hold because rows is not changed after this.
  std::map<std::u16string, const TEntryRow*> want;
  for (const TEntryRow& e : rows) want[e.word] = &e;
  for (int32_t i = 0; i < back->Count(); ++i) {
    const TWordlist_entry_rec& r = back->At(i)->data;
    // The test must stop here: operator[] on an unknown word would add a null pointer, which the
    // next line follows.
    ASSERT_TRUE(want.count(r.fWord)) << i;
    const TEntryRow& e = *want[r.fWord];
    ASSERT_EQ(r.fFreq, e.freq) << i;
    ASSERT_EQ(r.fNTexts, e.texts) << i;
    ASSERT_FLOAT_EQ(r.fDispersion, e.dispersion) << i;
    ASSERT_EQ(r.fPrefix, e.prefix) << i;
  }
  EXPECT_EQ(RowOf(*back, rows[5].word), -1);
  EXPECT_EQ(RowOf(*back, rows[39999].word), -1);
  EXPECT_EQ(back->GetACategoryString(RowOf(*back, rows[17].word)), u"animal");
  EXPECT_EQ(back->GetACategoryString(RowOf(*back, rows[kWords - 3].word)), u"mineral");
  EXPECT_EQ(JoinedWords(*back->At(RowOf(*back, rows[20001].word))), W{rows[20002].word});
  EXPECT_TRUE(back->GetDeleted(RowOf(*back, rows[30000].word)));
  // Saved again, in parts again, it reads back to the same bytes.
  const std::vector<uint8_t> again = Saved(*back);
  auto third = NewList();
  ASSERT_TRUE(Read(*third, again));
  EXPECT_EQ(Saved(*third), again);
}

TEST_F(WordListStream, EmptyListHoldsTheByteTheCountAndTheBasePart) {
  auto list = NewList();
  const std::vector<uint8_t> bytes = Saved(*list);
  EXPECT_EQ(bytes.size(), 1u + 4 + 48 + 16 + 104 + 2);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1] | bytes[2] | bytes[3] | bytes[4], 0);
  auto back = NewList();
  ASSERT_TRUE(Read(*back, bytes));
  EXPECT_EQ(back->Count(), 0);
}

TEST_F(WordListStream, OrderOfAnotherLengthGivesAlphabeticalRows) {
  TListLayout layout;
  layout.entries = {kRows[2], kRows[0], kRows[1]};  // dog, apple, cat
  // One number for three rows is no error: the rows are sorted and a new order is made from their
  // frequencies 5, 9 and 2, which gives 1, 0, 2.
  layout.order = {0};
  auto list = NewList();
  ASSERT_TRUE(Read(*list, ListBytes(layout)));
  EXPECT_EQ(Words(*list), (W{u"apple", u"cat", u"dog"}));
  EXPECT_TRUE(list->FrequencyOrderValid());
  EXPECT_EQ(list->fFreqNums, (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(WordListStream, UnsortedStreamComesBackAlphabeticalWithItsOrderRebuilt) {
  TListLayout layout;
  layout.entries = {kRows[2], kRows[0], kRows[1]};
  // This order is right for the stored rows dog, apple, cat, but not once they are sorted to
  // apple, cat, dog; there cat is row 1 and the order must become 1, 0, 2.
  layout.order = {2, 1, 0};
  layout.sortedAsSaved = false;
  auto list = NewList();
  ASSERT_TRUE(Read(*list, ListBytes(layout)));
  EXPECT_EQ(Words(*list), (W{u"apple", u"cat", u"dog"}));
  EXPECT_EQ(list->fFreqNums, (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(WordListStream, StoredFrequencyOrderIsCheckedIndexByIndex) {
  // Each order has the right length, so it is judged by its numbers: 0 twice, 3 past the last row
  // 2, a negative one, and 1 twice.
  for (const std::vector<int32_t>& bad : {std::vector<int32_t>{0, 0, 1}, {0, 1, 3}, {-1, 0, 1}, {2, 1, 1}}) {
    TListLayout layout;
    layout.entries = {kRows[0], kRows[1], kRows[2]};
    layout.order = bad;
    // The list starts with rows of its own, so the test shows that a refused read clears them.
    auto list = ListOf(u"old rows");
    EXPECT_FALSE(Read(*list, ListBytes(layout)));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(list->fFreqNums.empty());
  }
}

TEST_F(WordListStream, TruncatedRecordReadsFalseAtEveryCut) {
  auto rich = NewList();
  for (const TEntryRow& e : kRows) rich->AddWord(e.word, e.freq, e.texts, e.dispersion, e.prefix, e.suffix);
  rich->AddWord(u"cats", 4, 2);
  rich->SetACategoryString(0, u"fruit");
  // The category and the join add data of their own to the entries, so some cuts fall inside those
  // too.
  rich->Join(1, 4, false);
  rich->DoAlphabeticalAscendingSort();
  TListLayout v21, v10;
  v21.version = 21;
  v21.entries = kRows;
  v21.order = OrderOf(kRows);
  v10 = v21;
  v10.version = 10;
  for (const std::vector<uint8_t>& whole : {Saved(*rich), ListBytes(v21), ListBytes(v10)}) {
    // Each cut leaves at least one byte off. The whole stream is read after the loop to show that
    // the cut alone causes the refusal.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      auto list = NewList();
      ASSERT_FALSE(Read(*list, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)))) << cut;
      ASSERT_EQ(list->Count(), 0) << cut;
    }
    auto list = NewList();
    EXPECT_TRUE(Read(*list, whole));
  }
}

TEST_F(WordListStream, DamagedEntriesAndHugeCountsAreRefused) {
  TListLayout layout;
  layout.entries = {kRows[0]};
  layout.order = {0};
  std::vector<uint8_t> bytes = ListBytes(layout);
  auto list = NewList();
  // The word's string form (after texts, frequency and dispersion of the entry).
  const size_t entryAt = 1 + 4 + 4 + 48 + 16 + 104 + 2;
  std::vector<uint8_t> foreignForm = bytes;
  foreignForm[entryAt + 12] = 5;
  EXPECT_FALSE(Read(*list, foreignForm));
  std::vector<uint8_t> notANumber = bytes;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&notANumber[entryAt + 8], &nan, 4);
  EXPECT_FALSE(Read(*list, notANumber));
  std::vector<uint8_t> hugeOrder = bytes;
  // Byte 4 is the highest of the count at bytes 1 to 4, so 1 becomes 0x7F000001, over two thousand
  // million and far more than the stream holds.
  hugeOrder[4] = 0x7F;
  EXPECT_FALSE(Read(*list, hugeOrder));
  std::vector<uint8_t> hugeEntries = bytes;
  // Nine bytes lead to the list information and four of version to the entry count; three more
  // reach its highest byte.
  hugeEntries[1 + 4 + 4 + 4 + 3] = 0x7F;  // stored entry count
  EXPECT_FALSE(Read(*list, hugeEntries));
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(Read(*list, bytes));
}

TEST_F(WordListStream, LeavingOutClustersWritesTheOrderOfTheRowsSaved) {
  struct TCase {
    bool plain, frames;
    W saved;
  };
  // The plain clusters are a b and x y z, and the phrase frame is a * c; the single words cat and
  // dog are kept in each case.
  for (const TCase& c : {TCase{true, false, {u"a * c", u"cat", u"dog"}}, TCase{false, true, {u"a b", u"cat", u"dog", u"x y z"}},
                         TCase{true, true, {u"cat", u"dog"}}}) {
    TWordlist_index_settings_rec index = GetWordlistIndexSettings();
    TWordClusterSettingsRec clusters = index.ClusterSettings();
    // Both flags are written in each case, so nothing of the case before is carried on in the
    // shared settings.
    clusters.Set(TWordClusterSettingsRec::LeaveOutPlainClusters, c.plain ? 1 : 0);
    clusters.Set(TWordClusterSettingsRec::LeaveOutPhraseFrames, c.frames ? 1 : 0);
    index.SetClusterSettings(clusters);
    SetWordlistIndexSettings(index);

    auto list = NewList();
    for (auto [w, f] : {std::pair{u"a b", 5}, {u"a * c", 4}, {u"cat", 3}, {u"dog", 7}, {u"x y z", 9}}) list->AddWord(w, f, 1);
    list->DoAlphabeticalAscendingSort();
    const std::vector<uint8_t> bytes = Saved(*list);
    // The count at byte 1 must be that of the rows saved, not of the five in the list.
    int32_t n = 0;
    std::memcpy(&n, &bytes[1], 4);
    EXPECT_EQ(n, static_cast<int32_t>(c.saved.size()));

    auto back = NewList();
    ASSERT_TRUE(Read(*back, bytes));
    EXPECT_EQ(Words(*back), c.saved);
    std::vector<TEntryRow> rows;
    for (int32_t i = 0; i < back->Count(); ++i) rows.push_back({back->At(i)->data.fWord, back->At(i)->data.fFreq, 1});
    // The numbers must point to saved rows: for a * c with 4, cat with 3 and dog with 7 that is 2,
    // 0, 1.
    EXPECT_EQ(back->fFreqNums, OrderOf(rows));
    EXPECT_EQ(list->Count(), 5);  // the list itself keeps every row
  }
}

TEST_F(WordListStream, ReadingFindsClustersAndAffixes) {
  TListLayout layout;
  layout.version = 21;
  // Nothing set in this layout tells of clusters or affixes, so the three answers must come from
  // the entries: a phrase of three words, a single word, and a suffix.
  layout.entries = {{u"in the end", 2, 1}, {u"the", 5, 1, 0, u"", u"_DT"}};
  layout.order = {1, 0};
  auto list = NewList();
  ASSERT_TRUE(Read(*list, ListBytes(layout)));
  EXPECT_TRUE(list->BasedOnClusters());
  EXPECT_TRUE(list->HasWords());
  EXPECT_TRUE(list->HasAffixes());
}

TEST_F(WordListStream, SavingRaisesTheVersionOfAnOldList) {
  TListLayout layout;
  layout.version = 10;
  layout.entries = {kRows[0]};
  layout.order = {0};
  auto list = NewList();
  ASSERT_TRUE(Read(*list, ListBytes(layout)));
  const std::vector<uint8_t> bytes = Saved(*list);
  int32_t version = 0;
  // The version is the first field of the list information, at byte 9 after the unused byte, the
  // count and one order number.
  std::memcpy(&version, &bytes[1 + 4 + 4], 4);
  EXPECT_EQ(version, 24);
}

}  // namespace
}  // namespace corvane
