// The texts without hits (their look-ups, sort and stream form) and the merge records that
// renumber the lines moved in from another concordance.
#include "concordance/unused_file_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "concordance/conc_entry_merge_rec_list.h"
#include "concordance/concordance_list.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbaseholder.h"

namespace corvane {
namespace {

// Only the date, word count and name are set. The spare bytes stay zero, which is also what PutOld
// writes unless told otherwise.
TUnusedFileRec Rec(std::u16string_view name, double date, int32_t words) {
  TUnusedFileRec r;
  r.old.SetJuliandate(date);
  r.old.set_wordcount(words);
  r.filename = name;
  return r;
}

// Little-endian bytes written independently of the list.
void PutInt32(std::vector<uint8_t>& b, int32_t v) {
  // Shifting as unsigned gives the two's complement bytes, low byte first: -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// The fixed part of an entry is 56 bytes: 8 for the date, 4 for the word count and 44 spare.
void PutOld(std::vector<uint8_t>& b, double date, int32_t words, uint8_t spareByte = 0) {
  uint64_t d;
  // Copies the bit pattern of the double, so the shifts below put out its low byte first whatever
  // the machine's own byte order.
  std::memcpy(&d, &date, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(d >> (8 * i)));
  PutInt32(b, words);
  for (int i = 0; i < 44; ++i) b.push_back(spareByte);
}
// A name is stored as 16-bit units closed by a zero unit, with no length before it. An empty name
// is thus two zero bytes.
void PutPchar(std::vector<uint8_t>& b, std::u16string_view s) {
  for (char16_t c : s) {
    b.push_back(static_cast<uint8_t>(c & 0xFF));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  b.push_back(0);
  b.push_back(0);
}

std::vector<uint8_t> Saved(TUnusedFileList& list) {
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s, true));
  return s.Data();
}

// Clear sets a lower limit for the version rather than resetting it: 0 becomes 1, but 7 stays 7.
TEST(TUnusedFileList, ClearRaisesTheVersionAndEmptiesTheList) {
  TUnusedFileList list;
  EXPECT_EQ(list.fversion_num, 1);
  list.Add(Rec(u"/c/a.txt", 1, 2));
  list.fversion_num = 0;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.fversion_num, 1);
  list.fversion_num = 7;
  list.Clear();
  EXPECT_EQ(list.fversion_num, 7);
}

TEST(TUnusedFileList, GetFileRecCopiesOrGivesZerosOutsideTheList) {
  TUnusedFileList list;
  list.Add(Rec(u"/c/a.txt", 2460000.5, 120));
  EXPECT_EQ(list.GetFileRec(0), Rec(u"/c/a.txt", 2460000.5, 120));
  // The index just past the end, a negative one and one far outside must each give a blank record
  // instead of failing.
  for (int32_t i : {1, -1, 99}) {
    const TUnusedFileRec r = list.GetFileRec(i);
    EXPECT_EQ(r, TUnusedFileRec()) << i;
    EXPECT_EQ(r.old.wordcount(), 0);
  }
  // A copy: changing it leaves the list alone.
  TUnusedFileRec copy = list.GetFileRec(0);
  copy.old.set_wordcount(5);
  EXPECT_EQ(list.GetFileRec(0).old.wordcount(), 120);
}

TEST(TUnusedFileList, IndexOfAFilenameIgnoresCaseAndFindsTheFirst) {
  TUnusedFileList list;
  list.Add(Rec(u"/c/Alpha.txt", 0, 1));
  list.Add(Rec(u"/c/beta.txt", 0, 2));
  list.Add(Rec(u"/c/BETA.TXT", 0, 3));
  EXPECT_EQ(list.IndexOfAFilename(u"/C/ALPHA.TXT"), 0);
  EXPECT_EQ(list.IndexOfAFilename(u"/c/Beta.Txt"), 1);
  // The whole name has to match; a beginning such as /c/beta finds nothing.
  EXPECT_EQ(list.IndexOfAFilename(u"/c/beta"), -1);
  EXPECT_EQ(list.IndexOfAFilename(u""), -1);
  EXPECT_EQ(TUnusedFileList().IndexOfAFilename(u"x"), -1);
}

// The word counts hold the expected places, so the loop only compares them with i + 1. By plain
// character codes Bravo would come before alpha, as capitals sort first.
TEST(TUnusedFileList, SortAlphabeticallyOrdersByNameIgnoringCase) {
  TUnusedFileList list;
  list.Add(Rec(u"/c/delta.txt", 0, 4));
  list.Add(Rec(u"/c/Bravo.txt", 0, 2));
  list.Add(Rec(u"/c/alpha.txt", 0, 1));
  list.Add(Rec(u"/c/charlie.txt", 0, 3));
  list.SortAlphabetically();
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list.GetFileRec(i).old.wordcount(), i + 1);
}

TEST(TUnusedFileList, EmptyListIsTheMarkerAndTheVersionOnly) {
  TUnusedFileList list;
  // Starting from 0 shows that saving itself raises the version to 1, both in the stream and in
  // the list.
  list.fversion_num = 0;
  const std::vector<uint8_t> bytes = Saved(list);
  std::vector<uint8_t> want;
  // An empty list can't be marked by a negated count, since minus 0 is 0, and a leading 0 means
  // the oldest layout without a version. Hence a marker of its own.
  PutInt32(want, 0x7FFFFFFF);
  PutInt32(want, 1);
  EXPECT_EQ(bytes, want);
  EXPECT_EQ(list.fversion_num, 1);
  TUnusedFileList back;
  // The 5 must give way to the stream's version even when there are no entries to read.
  back.fversion_num = 5;
  TMemoryStream s(bytes);
  ASSERT_TRUE(back.ReadFromStream(s, false));
  EXPECT_EQ(back.Count(), 0);
  EXPECT_EQ(back.fversion_num, 1);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(TUnusedFileList, SaveWritesMinusTheCountTheVersionAndEachEntry) {
  TUnusedFileList list;
  list.fversion_num = 3;
  TUnusedFileRec a = Rec(u"/c/a\u00e9.txt", 2451545.25, 7);
  a.old.View().SetByte(TUnusedFileRecOLd::kSpareAt + 43, 0x5A);  // spare bytes go as they are
  list.Add(a);
  // A negative date, a negative word count and an empty name are written as they stand.
  list.Add(Rec(u"", -1.5, -2));
  std::vector<uint8_t> want;
  PutInt32(want, -2);
  PutInt32(want, 3);
  PutOld(want, 2451545.25, 7);
  // The entries start after 8 bytes, the negated count and the version, and 55 is the last byte of
  // the first 56-byte entry: the spare byte set above.
  want[8 + 55] = 0x5A;
  PutPchar(want, u"/c/a\u00e9.txt");
  PutOld(want, -1.5, -2);
  PutPchar(want, u"");
  EXPECT_EQ(Saved(list), want);
}

TEST(TUnusedFileList, RoundTripKeepsRecordsNamesAndVersionWhateverTheUnicodeFlag) {
  TUnusedFileList list;
  list.Add(Rec(u"/corpus/one.txt", 2460000.5, 1000));
  // A name with this character would be damaged if either flag made the list store one byte for a
  // character.
  list.Add(Rec(u"/corpus/\u4e8c.txt", 0, 0));
  list.fversion_num = 2;
  for (bool unicode : {true, false}) {
    TMemoryStream s;
    ASSERT_TRUE(list.SaveToStream(s, unicode));
    ASSERT_TRUE(s.Seek(0));
    TUnusedFileList back;
    // The flag is the opposite of the one used for saving, so the read would fail or differ if the
    // flag had a say in the layout.
    ASSERT_TRUE(back.ReadFromStream(s, !unicode));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetFileRec(0), list.GetFileRec(0));
    EXPECT_EQ(back.GetFileRec(1), list.GetFileRec(1));
    EXPECT_EQ(back.fversion_num, 2);
    EXPECT_EQ(s.Remaining(), 0);
  }
}

TEST(TUnusedFileList, OldestLayoutHasNoVersionAndNoNames) {
  std::vector<uint8_t> bytes;
  // A positive count marks the oldest layout: the entries follow at once, with no version between.
  PutInt32(bytes, 2);
  PutOld(bytes, 10.5, 11, 0x01);
  PutOld(bytes, 20.5, 22);
  PutInt32(bytes, 0x12345678);  // whatever follows in the file
  TMemoryStream s(bytes);
  TUnusedFileList list;
  ASSERT_TRUE(list.ReadFromStream(s, true));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.fversion_num, 0);
  EXPECT_EQ(list.GetFileRec(0).old.Juliandate(), 10.5);
  EXPECT_EQ(list.GetFileRec(0).old.View().Byte(TUnusedFileRecOLd::kSpareAt), 0x01);
  EXPECT_EQ(list.GetFileRec(1).old.wordcount(), 22);
  EXPECT_TRUE(list.GetFileRec(1).filename.empty());
  // Reading stops at byte 116, right after the second entry, so whatever comes next in the file
  // can still be read from there.
  EXPECT_EQ(s.Position(), 4 + 2 * 56);
  // A count of 0 in that layout: an empty list, version 0.
  std::vector<uint8_t> zero;
  PutInt32(zero, 0);
  TMemoryStream z(zero);
  TUnusedFileList empty;
  ASSERT_TRUE(empty.ReadFromStream(z, true));
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.fversion_num, 0);
}

TEST(TUnusedFileList, NegativeCountWithVersionZeroReadsNoNames) {
  std::vector<uint8_t> bytes;
  PutInt32(bytes, -1);
  // The negative count says that a version follows, but names are stored only from version 1 on.
  // With 0 the entry ends after its 56 bytes.
  PutInt32(bytes, 0);
  PutOld(bytes, 1, 2);
  TMemoryStream s(bytes);
  TUnusedFileList list;
  ASSERT_TRUE(list.ReadFromStream(s, true));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetFileRec(0).old.wordcount(), 2);
  EXPECT_EQ(s.Remaining(), 0);
}

// The list is not emptied before a read, so a caller who wants only the stream's entries has to
// clear it first.
TEST(TUnusedFileList, ReadAppendsToWhatTheListHolds) {
  TUnusedFileList source;
  source.Add(Rec(u"/c/new.txt", 0, 9));
  const std::vector<uint8_t> bytes = Saved(source);
  TUnusedFileList list;
  list.Add(Rec(u"/c/old.txt", 0, 1));
  TMemoryStream s(bytes);
  ASSERT_TRUE(list.ReadFromStream(s, true));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetFileRec(1).filename, u"/c/new.txt");
}

// A read either succeeds as a whole or changes nothing. Entries read before the cut must not be
// added, and the version must stay 4 even when the stream's own version was already read.
TEST(TUnusedFileList, TruncationAtEveryByteReadsFalseAndLeavesTheList) {
  TUnusedFileList source;
  source.Add(Rec(u"/c/a.txt", 5, 50));
  source.Add(Rec(u"/c/bb.txt", 6, 60));
  const std::vector<uint8_t> bytes = Saved(source);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    TUnusedFileList list;
    list.Add(Rec(u"/keep.txt", 1, 1));
    list.fversion_num = 4;
    EXPECT_FALSE(list.ReadFromStream(s, true)) << cut;
    EXPECT_EQ(list.Count(), 1) << cut;
    EXPECT_EQ(list.GetFileRec(0).filename, u"/keep.txt") << cut;
    EXPECT_EQ(list.fversion_num, 4) << cut;
  }
}

TEST(TUnusedFileList, HugeOrMostNegativeCountReadsFalseWithoutAllocating) {
  // The lowest int32 has no positive counterpart, so negating it as an int32 would overflow. The
  // next two claim some two thousand million entries, and 0x7FFFFFFE is one below the marker of an
  // empty list. The -2 is a modest count that still asks for more than the stream holds.
  for (int32_t n : {std::numeric_limits<int32_t>::min(), -0x7FFFFFFE, 0x7FFFFFFE, -2}) {
    std::vector<uint8_t> bytes;
    PutInt32(bytes, n);
    // Only a negative count is followed by a version.
    if (n < 0) PutInt32(bytes, 1);
    PutOld(bytes, 0, 0);  // one entry's bytes but no name: too short for any of these
    TMemoryStream s(bytes);
    TUnusedFileList list;
    EXPECT_FALSE(list.ReadFromStream(s, true)) << n;
    EXPECT_EQ(list.Count(), 0) << n;
  }
}

TEST(TUnusedFileList, NameWithAZeroUnitIsCutThereSoTheStreamStaysReadable) {
  TUnusedFileList list;
  // The length 10 is passed because the literal would otherwise end at its zero. Written whole,
  // the name would seem to end after /c/a, and b.txt would be read as the start of the next entry.
  list.Add(Rec(std::u16string(u"/c/a\0b.txt", 10), 0, 3));
  list.Add(Rec(u"/c/next.txt", 0, 4));
  TMemoryStream s(Saved(list));
  TUnusedFileList back;
  ASSERT_TRUE(back.ReadFromStream(s, true));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetFileRec(0).filename, u"/c/a");
  // The second entry coming back whole shows that the cut was made when saving, not just when
  // reading.
  EXPECT_EQ(back.GetFileRec(1).filename, u"/c/next.txt");
  EXPECT_EQ(back.GetFileRec(1).old.wordcount(), 4);
  EXPECT_EQ(s.Remaining(), 0);
}

// --- Merge records ---

TEST(TConcEntryMergeRecList, IndexOfNFindsTheFirstRecordAndClearFreesThem) {
  TConcEntryMergeRecList list;
  list.Add({3, u"/c/a.txt", u"cat"});
  list.Add({5, u"/c/b.txt", u"dog"});
  // Shares number 5 with the record before it, so the search below must stop at index 1.
  list.Add({5, u"/c/c.txt", u"eel"});
  EXPECT_EQ(list.IndexOfN(3), 0);
  EXPECT_EQ(list.IndexOfN(5), 1);
  EXPECT_EQ(list.IndexOfN(4), -1);
  EXPECT_EQ(list.Get(1)->fRec, (TConcEntryMergeRec{5, u"/c/b.txt", u"dog"}));
  EXPECT_EQ(list.Get(3), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOfN(3), -1);
}

// The two sides of a merge: texts and list belong to the receiving document, otherTexts and other
// to the one whose lines are moved. The holder is declared first, so it is built before the four
// lists that are given its address and destroyed after them.
struct TMergeFixture {
  TMergeFixture() : texts(&holder), otherTexts(&holder), list(&holder), other(&holder) {}

  static void AddText(TLinevueFilenamelist& l, std::u16string_view name) {
    TLinevueFilenameEntryRecPlus r;
    r.full_filename = name;
    l.Add(std::make_unique<TLinevueFilenameEntry>(&l, r));
    // The original number is the index of the text just added, so it counts from 0, while the
    // lines refer to texts from 1.
    l.SetOriginalFilenumber(l.Count() - 1);
  }
  // The text number counts from 1 and the search word number from 0. A merge number of 0 stands
  // for a line that was not moved in.
  static void AddLine(TConcordanceList& l, int32_t text, int32_t sw, int32_t mergeNum = 0) {
    TLinevueEntryRec line = TLinevueEntryRec::Blank();
    line.conc_line = u"a line";
    line.base.filename_num_original = text;
    line.base.sw_number = sw;
    line.base.merge_num = mergeNum;
    l.AddLine(line);
  }
  const TLinevueEntryRecBase& Base(int32_t row) const { return list.At(row)->fData.base; }

  TCVBaseHolder holder;
  TLinevueFilenamelist texts, otherTexts;
  TConcordanceList list, other;
};

// The numbers of moved lines refer to the other document's texts and words, so they mean nothing
// here. RecordLinesOf therefore notes the name and the word themselves, MergeWith moves the lines,
// and RenumberMovedLines looks the names and words up in this document.
TEST(TConcEntryMergeRecList, MergeGivesMovedLinesThisDocumentsNumbers) {
  TMergeFixture f;
  TMergeFixture::AddText(f.texts, u"/c/own.txt");
  TMergeFixture::AddText(f.otherTexts, u"/c/x.txt");
  TMergeFixture::AddText(f.otherTexts, u"/c/Own.TXT");
  TMergeFixture::AddText(f.otherTexts, u"/c/gone.txt");
  const std::vector<std::u16string> otherWords = {u"dog", u"cat"};
  TMergeFixture::AddLine(f.list, 1, 0);                    // this document's own line
  TMergeFixture::AddLine(f.other, 2, 1, 77);               // an old merge number is replaced
  TMergeFixture::AddLine(f.other, 1, 0);
  TMergeFixture::AddLine(f.other, 3, 0);

  TConcEntryMergeRecList records;
  // Has to come before MergeWith, while the lines still carry the other document's numbers. It
  // also numbers the lines from 1, which ties each moved line to its record. The first line's text
  // 2 and word 1 become /c/Own.TXT and cat.
  records.RecordLinesOf(f.other, &f.otherTexts, otherWords);
  ASSERT_EQ(records.Count(), 3);
  EXPECT_EQ(records.Get(0)->fRec, (TConcEntryMergeRec{1, u"/c/Own.TXT", u"cat"}));
  EXPECT_EQ(records.Get(1)->fRec, (TConcEntryMergeRec{2, u"/c/x.txt", u"dog"}));
  EXPECT_EQ(records.Get(2)->fRec, (TConcEntryMergeRec{3, u"/c/gone.txt", u"dog"}));

  // The row count before the merge is the row where the moved lines will start, here 1.
  const int32_t firstMoved = f.list.Count();
  ASSERT_TRUE(f.list.MergeWith(f.other));
  // The document merges the other texts in, all but one, and adds the other search words.
  TMergeFixture::AddText(f.texts, u"/c/x.txt");
  // The words stand in another order than in the other document: dog was 0 there and is 2 here,
  // cat was 1 and is 0.
  const std::vector<std::u16string> words = {u"cat", u"bird", u"dog"};
  // Counts the moved lines that have a record, so the line whose text is not found is among the 3.
  EXPECT_EQ(records.RenumberMovedLines(f.list, firstMoved, &f.texts, words), 3);

  ASSERT_EQ(f.list.Count(), 4);
  EXPECT_EQ(f.Base(0).filename_num_original, 1);
  EXPECT_EQ(f.Base(0).sw_number, 0);
  EXPECT_EQ(f.Base(1).merge_num, 1);
  EXPECT_EQ(f.Base(1).filename_num_original, 1);  // same name, other case
  EXPECT_EQ(f.Base(1).sw_number, 0);
  EXPECT_EQ(f.Base(2).filename_num_original, 2);
  EXPECT_EQ(f.Base(2).sw_number, 2);
  // Not in this document's texts: keeps its raised number.
  EXPECT_EQ(f.Base(3).filename_num_original, 3 + TConcordanceList::kMergeNumberOffset);
  // Text and search word are looked up separately: the word gets its new number although the text
  // was not found.
  EXPECT_EQ(f.Base(3).sw_number, 2);
}

TEST(TConcEntryMergeRecList, LinesAlreadyInTheListKeepTheirNumbersThoughAnEarlierMergeNumbered) {
  TMergeFixture f;
  TMergeFixture::AddText(f.texts, u"/c/a.txt");
  TMergeFixture::AddText(f.texts, u"/c/b.txt");
  TMergeFixture::AddText(f.otherTexts, u"/c/b.txt");
  // This line already has merge number 1, the same number that RecordLinesOf will give to the new
  // line.
  TMergeFixture::AddLine(f.list, 1, 0, 1);  // moved in by an earlier merge
  TMergeFixture::AddLine(f.other, 1, 0);
  TConcEntryMergeRecList records;
  records.RecordLinesOf(f.other, &f.otherTexts, {u"eel"});
  ASSERT_TRUE(f.list.MergeWith(f.other));
  // Starting at row 1 keeps the older line out. From row 0 it would match the new record by its
  // number and wrongly be given text 2 and word 1.
  EXPECT_EQ(records.RenumberMovedLines(f.list, 1, &f.texts, {u"cat", u"eel"}), 1);
  EXPECT_EQ(f.Base(0).filename_num_original, 1);
  EXPECT_EQ(f.Base(0).sw_number, 0);
  EXPECT_EQ(f.Base(1).filename_num_original, 2);
  EXPECT_EQ(f.Base(1).sw_number, 1);
}

TEST(TConcEntryMergeRecList, LineWithoutARecordOrSearchWordIsLeftAsItIs) {
  TMergeFixture f;
  TMergeFixture::AddText(f.texts, u"/c/a.txt");
  TMergeFixture::AddLine(f.list, 5, 6, 9);  // no record numbered 9
  TMergeFixture::AddLine(f.list, 7, 8, 1);  // record 1's search word is not among the words
  TMergeFixture::AddLine(f.list, 3, 4, 0);  // not moved
  TConcEntryMergeRecList records;
  records.Add({1, u"/c/a.txt", u"owl"});
  // Only the second line has a record. Its text is found and becomes 1, while owl is not among the
  // words and so search word 8 stays.
  EXPECT_EQ(records.RenumberMovedLines(f.list, 0, &f.texts, {u"cat"}), 1);
  EXPECT_EQ(f.Base(0).filename_num_original, 5);
  EXPECT_EQ(f.Base(0).sw_number, 6);
  EXPECT_EQ(f.Base(1).filename_num_original, 1);
  EXPECT_EQ(f.Base(1).sw_number, 8);
  EXPECT_EQ(f.Base(2).filename_num_original, 3);
  // Without source texts or search words nothing is found and nothing breaks.
  EXPECT_EQ(records.RenumberMovedLines(f.list, 0, nullptr, {}), 1);
  TConcEntryMergeRecList none;
  // A record is made even when neither name nor word can be found, both left empty. The first
  // line's old merge number 9 does not matter, as numbering starts again at 1.
  none.RecordLinesOf(f.list, nullptr, {});
  EXPECT_EQ(none.Get(0)->fRec, (TConcEntryMergeRec{1, u"", u""}));
}

}  // namespace
}  // namespace corvane
