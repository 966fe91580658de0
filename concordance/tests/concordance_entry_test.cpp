// A concordance line as a list entry: its stream form in every layout, what reading asks of the
// list, its cells, duplicate test and mean word rank.
#include "concordance/concordance_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "concordance/concordance_line_owner.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// A concordance list as far as a line needs one.
class TFakeConcordanceList : public TCVBaseDataClass, public TConcordanceLineOwner {
public:
  // The version number given here decides which stream layout a line is read in, so a test picks a
  // layout by building its list with that version.
  TFakeConcordanceList(TCVBaseHolder* holder, int32_t version)
      : TCVBaseDataClass(holder, EntryFactoryOf<TConcordanceEntry>(), 0, kListConcordance, 0), texts(holder) {
    SetVersionNumber(version);
  }
  // Widens the name char by char, which holds for ASCII names. The order of the calls fixes the
  // 1-based text numbers that lines carry in filename_num_original.
  void AddText(const std::string& name) {
    TLinevueFilenameEntryRecPlus r;
    r.full_filename = std::u16string(name.begin(), name.end());
    texts.Add(std::make_unique<TLinevueFilenameEntry>(&texts, r));
  }

  // These answers come straight from the public fields below, so a test can change a field between
  // two calls on the same entry and the next call sees it.
  const TLinevueFilenamelist* SourceTexts() const override { return &texts; }
  bool ShowFullFilenames() const override { return fullNames; }
  bool AtLeastOneTextFileInPlace() const override { return inPlace; }
  bool HoldsCV4Data() const override { return cv4; }
  void SetHoldsCV4Data() override { cv4 = true; }
  bool SearchWordTagFlagsStored() const override { return flagsStored; }
  int32_t SearchWordCount() const override { return static_cast<int32_t>(swTags.size()); }
  // Throws std::out_of_range for a number outside swTags, so a caller has to compare it with
  // SearchWordCount() first.
  bool SearchWordContainsTag(int32_t sw) const override { return swTags.at(static_cast<size_t>(sw)); }
  void NoteDudFilenamesFound() override { dud = true; }
  void NoteTagFileData() override { tagData = true; }
  bool HasReferenceWordList() const override { return !ranks.empty(); }
  int32_t ReferenceWordCount() const override { return static_cast<int32_t>(ranks.size()); }
  // Answers -1 for a word that is not listed. The mean rank test relies on this for "dog".
  int32_t ReferenceWordRank(std::u16string_view w) const override {
    auto it = ranks.find(std::u16string(w));
    return it == ranks.end() ? -1 : it->second;
  }

  TLinevueFilenamelist texts;
  // flagsStored starts true, so a line keeps the tag flag it was saved with unless a test turns
  // this off. cv4, dud and tagData are set by the Note and Set calls above, which lets a test see
  // what reading reported.
  bool fullNames = false, inPlace = false, cv4 = false, flagsStored = true, dud = false, tagData = false;
  std::vector<bool> swTags;
  std::map<std::u16string, int32_t> ranks;
};

// Two source texts, so text numbers 1 and 2 are valid and 0 or 3 are not. The holder is declared
// before the list because the list is built on its address and must be destroyed first.
struct Fixture {
  explicit Fixture(int32_t version) : list(&holder, version) {
    list.AddText("/corpus/a.txt");
    list.AddText("/corpus/b.txt");
  }
  TCVBaseHolder holder;
  TFakeConcordanceList list;
};

// A line with something in every part.
TLinevueEntryRec RichLine() {
  // The numbers fit together: the midpoint is 10, and in the line text "<a>" fills 7..9, so the
  // first tag ends just where the node begins. That is why entry 5 of the tag sort numbers, the
  // node's, is 1.
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  TLinevueEntryRecBase& b = line.base;
  b.byte_position = 5000;
  b.hit_characters = 3;
  b.word_num = 812;
  b.filename_num_original = 2;
  b.sw_number = 1;
  b.midpoint = 10;
  b.percent_of_file = 12.25f;
  b.byte_size_of_file = 65536;
  b.textfile_date = 45000;
  b.extras.SetUnitNumber(kUnitSentence, 4);
  // Eleven words around the node at 50, four characters apart: word 45 starts at -20, word 50 at 0
  // and word 55 at 20, relative to the midpoint.
  for (int p = 45; p <= 55; ++p) b.Fixed(p) = {static_cast<int16_t>(4 * (p - 50)), 3, static_cast<uint8_t>(p % 3), 0};
  line.other_context_words.Add({-20, 4, 0, 0});
  line.other_left_collocs.Add({-30, 2, 1, 0});
  line.other_left_collocs.Add({-26, 3, 0, 2});
  line.other_right_collocs.Add({24, 5, 2, 0});
  line.tag_positions_in_line.extrainfo.version = 2;
  line.tag_positions_in_line.extrainfo.centre_sw_position = 10;
  line.tag_positions_in_line.extrainfo.tag_sort_numbers_1Based[5] = 1;
  line.tag_positions_in_line.Add({3, 7, {0xFF, 0xFFFFFF}, 1});
  line.tag_positions_in_line.Add({4, 20, {0x80, 0}, 2});
  // The last non-ASCII character does not fit in eight bits, so a test that saves an eight-bit
  // document has to replace this text.
  line.conc_line = u"a line <a>w\u00e9rd with an \u4e2d sign and more";
  line.tag_context = u"<head>";
  // Two values far apart in the extra record, at offsets 0 and 206 of its 240 bytes, so a record
  // cut short or shifted does not compare equal.
  line.pExtraBase->View().SetInt32(0, 77);
  line.pExtraBase->View().SetInt16(4 + 2 * 101, -3);
  return line;
}

// Expects the save to succeed, so use it for lines that can be saved. Tests of failing saves call
// SaveToStream themselves.
Bytes Saved(TConcordanceEntry& e) {
  TMemoryStream s;
  EXPECT_TRUE(e.SaveToStream(s));
  return s.Data();
}

// Appends the low width bytes of v, lowest first. The cast to unsigned makes negative values come
// out in two's complement: -30 in two bytes is E2 FF.
void PutLE(Bytes& b, int64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
void PutFill(Bytes& b, uint8_t v, size_t n) { b.insert(b.end(), n, v); }
// Form number 1 marks UTF-16 text. The length that follows counts 16-bit units, not bytes, so "ab"
// takes 8 + 4 bytes.
void PutText(Bytes& b, const std::u16string& t) {
  PutLE(b, 1, 4);
  PutLE(b, static_cast<int64_t>(t.size()), 4);
  for (char16_t c : t) PutLE(b, c, 2);
}
// A four-byte count, then six bytes for each position. The count is written even when the list is
// empty.
void PutPositions(Bytes& b, const std::vector<TSortInfoRec>& items) {
  PutLE(b, static_cast<int64_t>(items.size()), 4);
  for (const TSortInfoRec& r : items) {
    PutLE(b, r.start_position, 2);
    PutLE(b, r.coll_length, 2);
    PutLE(b, r.barrier, 1);
    PutLE(b, r.Tag_number_1Based, 1);
  }
}
// Reads a little-endian number with its sign: E2 FF in two bytes gives 0xFFE2, whose top bit is
// set, so the higher bits are filled and the result is -30. Width 8 skips that step, as a shift by
// 64 is undefined. Reading past the end throws.
int64_t LE(const Bytes& b, size_t off, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(b.at(off + i)) << (8 * i);
  if (width < 8 && (v >> (8 * width - 1)) != 0) v |= ~uint64_t{0} << (8 * width);
  return static_cast<int64_t>(v);
}

// A successful read must also use up the whole stream, since in a list the next line would start
// at the first byte left over. After a failed read the position is not checked.
bool ReadInto(TConcordanceEntry& e, const Bytes& b) {
  TMemoryStream s(b);
  const bool ok = e.ReadFromStream(s);
  if (ok) {
    EXPECT_EQ(s.Remaining(), 0);
  }
  return ok;
}

TEST(TConcordanceEntry, RoundTripKeepsEveryPartAtNewestVersions) {
  for (int32_t version : {25, 26}) {
    Fixture f(version);
    TConcordanceEntry e(&f.list, RichLine());
    const Bytes b = Saved(e);
    TConcordanceEntry r(&f.list, &f.holder);
    ASSERT_TRUE(ReadInto(r, b)) << version;
    TLinevueEntryRec expected = RichLine();
    // These two differ from the line as built because the saved bytes carry them: the sentinel 500
    // at offset 0 and the 2 at offset 30, as the next test shows.
    expected.base.sentinel = 500;
    expected.base.ExtraLinevueEntryDatNum = 2;
    EXPECT_EQ(r.fData, expected) << version;
    EXPECT_TRUE(f.list.tagData);
    EXPECT_FALSE(f.list.dud);
  }
}

TEST(TConcordanceEntry, NewestLayoutInOrder) {
  Fixture f(25);
  TConcordanceEntry e(&f.list, RichLine());
  const TLinevueEntryRec& line = e.fData;
  const Bytes b = Saved(e);
  // The base record takes 224 bytes and the extra record 240, so the line text starts at 464. With
  // 38 characters in the line and 6 in the tag context, the context word count falls at 568, the
  // tag count at 578, the left collocates at 678, the right ones at 694, and the line ends at 704.
  size_t at = 224;
  EXPECT_EQ(LE(b, 0, 4), 500);
  EXPECT_EQ(b[30], 2);
  EXPECT_EQ(LE(b, at, 4), 77);  // the extra record, raw
  at += 240;
  EXPECT_EQ(LE(b, at, 4), 1);  // UTF-16 form
  EXPECT_EQ(LE(b, at + 4, 4), static_cast<int64_t>(line.conc_line.size()));
  at += 8 + 2 * line.conc_line.size();
  at += 8 + 2 * line.tag_context.size();
  EXPECT_EQ(LE(b, at, 4), 1);  // context words
  at += 4 + 6;
  EXPECT_EQ(LE(b, at, 4), -2);  // minus the tag count, then the head and the tags
  EXPECT_EQ(LE(b, at + 4, 4), 2);
  at += 4 + 64 + 2 * 16;
  EXPECT_EQ(LE(b, at, 4), 2);  // left
  EXPECT_EQ(LE(b, at + 4, 2), -30);
  at += 4 + 2 * 6;
  EXPECT_EQ(LE(b, at, 4), 1);  // right
  EXPECT_EQ(b.size(), at + 4 + 6);
}

// After the two texts come four counts of zero: context words, tags, left and right collocates.
// With no tags the 64-byte head is left out too, so the count cannot be negative here, and reading
// does not report tag data to the list.
TEST(TConcordanceEntry, LineWithoutTagsWritesZeroAndNoHead) {
  Fixture f(25);
  TLinevueEntryRec line = RichLine();
  line.tag_positions_in_line.Clear();
  line.other_context_words.Clear();
  line.other_left_collocs.Clear();
  line.other_right_collocs.Clear();
  line.conc_line = u"ab";
  line.tag_context.clear();
  TConcordanceEntry e(&f.list, std::move(line));
  const Bytes b = Saved(e);
  ASSERT_EQ(b.size(), 224u + 240u + (8 + 4) + 8 + 4 * 4);
  for (size_t off = 224 + 240 + 12 + 8; off < b.size(); off += 4) EXPECT_EQ(LE(b, off, 4), 0) << off;
  TConcordanceEntry r(&f.list, &f.holder);
  ASSERT_TRUE(ReadInto(r, b));
  EXPECT_EQ(r.fData.tag_positions_in_line.Count(), 0);
  EXPECT_FALSE(f.list.tagData);
}

// Cuts the line at each length short of the full one. A failed read must leave the entry blank,
// with an extra record in place and no text, even when the cut comes after the line text was
// complete.
TEST(TConcordanceEntry, TruncatedLineReadsFalseAtEveryByte) {
  Fixture f(25);
  TConcordanceEntry e(&f.list, RichLine());
  const Bytes b = Saved(e);
  for (size_t n = 0; n < b.size(); ++n) {
    TConcordanceEntry r(&f.list, &f.holder);
    EXPECT_FALSE(ReadInto(r, Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
    EXPECT_TRUE(r.fData.pExtraBase.has_value());
    EXPECT_TRUE(r.fData.conc_line.empty()) << n;
  }
}

TEST(TConcordanceEntry, HugeCountsReadFalse) {
  Fixture f(25);
  TLinevueEntryRec line = RichLine();
  line.other_context_words.Clear();
  TConcordanceEntry e(&f.list, std::move(line));
  Bytes b = Saved(e);
  // Offset of the context word count, which follows both records and both texts: 464 + 84 + 20 =
  // 568.
  const size_t countAt = 224 + 240 + 8 + 2 * e.fData.conc_line.size() + 8 + 2 * e.fData.tag_context.size();
  // At six bytes an item the first count overflows 32 bits, while the second asks for 600000
  // bytes, which fits in 32 bits but is far more than the stream holds.
  for (int32_t n : {0x7FFFFFFF, 100000}) {
    Bytes bad = b;
    for (size_t i = 0; i < 4; ++i) bad[countAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
    TConcordanceEntry r(&f.list, &f.holder);
    EXPECT_FALSE(ReadInto(r, bad)) << n;
  }
}

// The newest layout has a fixed place for the extra record, so a line without one cannot be
// written and the save must answer false.
TEST(TConcordanceEntry, SaveWithoutExtraRecordFails) {
  Fixture f(25);
  TLinevueEntryRec line = RichLine();
  line.pExtraBase.reset();
  TConcordanceEntry e(&f.list, std::move(line));
  TMemoryStream s;
  EXPECT_FALSE(e.SaveToStream(s));
}

// Accepts writes up to a number of bytes.
class TShortStream : public TMemoryStream {
public:
  explicit TShortStream(size_t room) : fRoom(room) {}
  size_t Write(const void* buf, size_t n) override {
    // Writes as much as still fits and returns that smaller count: with room for 100 and 90 used,
    // a write of 20 stores 10. The inner min keeps the unsigned subtraction from wrapping once the
    // position is past the room.
    const size_t can = std::min(n, fRoom - std::min(fRoom, static_cast<size_t>(Position())));
    return TMemoryStream::Write(buf, can);
  }

private:
  size_t fRoom;
};

TEST(TConcordanceEntry, SaveReportsAFailedWriteAfterTheExtraRecord) {
  Fixture f(25);
  TConcordanceEntry e(&f.list, RichLine());
  const size_t full = Saved(e).size();
  // The cuts fall before anything is written, inside the base record, right after the extra
  // record, one byte into the characters of the line text, and one byte before the end.
  for (size_t room : {size_t{0}, size_t{100}, size_t{224 + 240}, size_t{224 + 240 + 9}, full - 1}) {
    TShortStream s(room);
    EXPECT_FALSE(e.SaveToStream(s)) << room;
  }
  TShortStream s(full);
  EXPECT_TRUE(e.SaveToStream(s));
}

TEST(TConcordanceEntry, EightBitDocumentWritesEightBitTexts) {
  Fixture f(25);
  f.holder.SetUnicode(false);
  TLinevueEntryRec line = RichLine();
  line.conc_line = u"caf\u00e9 au lait";
  TConcordanceEntry e(&f.list, std::move(line));
  const Bytes b = Saved(e);
  // Form 0 is eight-bit text: the count is still 12 characters but each takes one byte, so the
  // accented letter, at index 3, is found at 464 + 8 + 3.
  EXPECT_EQ(LE(b, 464, 4), 0);
  EXPECT_EQ(LE(b, 468, 4), 12);
  EXPECT_EQ(b[464 + 8 + 3], 0xE9);
  TConcordanceEntry r(&f.list, &f.holder);
  ASSERT_TRUE(ReadInto(r, b));
  EXPECT_EQ(r.fData.conc_line, u"caf\u00e9 au lait");
}

// A line of the lists before the extra record (version 24): the base and no extra record.
Bytes Version24Line(const TLinevueEntryRec& line) {
  TMemoryStream s;
  EXPECT_TRUE(line.base.SaveToStream(s));
  Bytes b = s.Data();
  PutText(b, line.conc_line);
  PutText(b, line.tag_context);
  PutPositions(b, line.other_context_words.Items());
  // The tag count is zero whatever tags the line holds, so a test clears the tags of the line it
  // compares with.
  PutLE(b, 0, 4);
  PutPositions(b, line.other_left_collocs.Items());
  PutPositions(b, line.other_right_collocs.Items());
  return b;
}

// Nothing is stored for the extra record in this version, so reading must give the entry a default
// one and go straight from the base record to the texts.
TEST(TConcordanceEntry, Version24LineHasNoExtraRecord) {
  Fixture f(24);
  TLinevueEntryRec line = RichLine();
  line.tag_positions_in_line.Clear();
  line.base.sentinel = 500;
  const Bytes b = Version24Line(line);
  TConcordanceEntry r(&f.list, &f.holder);
  ASSERT_TRUE(ReadInto(r, b));
  EXPECT_EQ(r.fData.base, line.base);
  EXPECT_EQ(*r.fData.pExtraBase, TLinevueEntryRecExtraBase());
  EXPECT_EQ(r.fData.other_left_collocs, line.other_left_collocs);
  EXPECT_EQ(r.fData.conc_line, line.conc_line);
  for (size_t n = 0; n < b.size(); ++n) {
    TConcordanceEntry t(&f.list, &f.holder);
    EXPECT_FALSE(ReadInto(t, Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  }
}

// The base record has to be stepped over at its full length, or the texts and positions after it
// would be read from the wrong place. Its fields stay zero, so the text number is 0 and the list
// is told of a dud filename.
TEST(TConcordanceEntry, OlderRecordLayoutIsConsumedAndLeftZero) {
  for (int32_t version : {21, 22, 23}) {
    Fixture f(version);
    TLinevueEntryRec line = RichLine();
    line.tag_positions_in_line.Clear();
    line.base.sentinel = -500;
    TConcordanceEntry r(&f.list, &f.holder);
    ASSERT_TRUE(ReadInto(r, Version24Line(line))) << version;
    EXPECT_EQ(r.fData.base.midpoint, 0);
    EXPECT_EQ(r.fData.base.byte_position, 0u);
    EXPECT_EQ(r.fData.conc_line, line.conc_line);
    EXPECT_EQ(r.fData.other_right_collocs, line.other_right_collocs);
    // Below 22 the character count comes from the line text (not from the tag context).
    EXPECT_EQ(r.fData.base.conc_line_chars, version < 22 ? static_cast<int32_t>(line.conc_line.size()) : 0) << version;
    EXPECT_TRUE(f.list.dud);  // text number 0
    EXPECT_FALSE(f.list.cv4);
  }
}

// A line of the oldest layout: 104 bytes, the texts, 60 bytes, tags without a head, positions.
Bytes Version4Line(int32_t hitChars, int16_t midpoint, uint8_t percent) {
  Bytes b;
  PutLE(b, hitChars, 4);
  PutLE(b, 900, 4);  // byte position
  PutLE(b, 33, 4);   // word number
  PutLE(b, -1, 4);
  PutLE(b, 1, 4);  // text
  PutLE(b, 0, 4);  // search word
  PutLE(b, percent, 1);
  PutLE(b, 1, 1);
  PutLE(b, 0, 1);
  PutLE(b, 50, 1);
  PutLE(b, midpoint, 2);
  // Filled with 0xFF, not zero, so that a value wrongly taken from these bytes does not pass for
  // an empty one. With the eleven words and the closing two bytes the record comes to 36 + 66 + 2
  // = 104 bytes.
  PutFill(b, 0xFF, 6);
  for (int p = 45; p <= 55; ++p) {
    PutLE(b, 3 * (p - 50), 2);
    PutLE(b, 2, 2);
    PutLE(b, 0, 2);
  }
  PutLE(b, -1, 2);
  PutText(b, u"xx <t>hit yy");
  PutText(b, u"");
  PutFill(b, 0xFF, 60);
  // The count is positive here, where the newest layout writes it negative to show that a head
  // follows.
  PutLE(b, 1, 4);  // one tag, no head: "<t>" at 3..5 ends where the node begins
  PutLE(b, 3, 2);
  PutLE(b, 3, 2);
  PutLE(b, 0, 8);
  PutLE(b, 1, 2);
  PutLE(b, 0, 2);
  PutPositions(b, {{-9, 2, 0, 0}});
  PutPositions(b, {});
  return b;
}

TEST(TConcordanceEntry, OldestLayoutAsksOnceAndConverts) {
  Fixture f(20);
  f.holder.SetUnicode(false);
  TRecordingMessageSink sink;
  TScopedMessageSink scoped(&sink);
  // The answer has to be queued before the read, because reading the first line of such a list
  // asks its question at once.
  sink.QueueAnswer(kAnswerYes);
  TConcordanceEntry r(&f.list, &f.holder);
  ASSERT_TRUE(ReadInto(r, Version4Line(4, 6, 37)));
  EXPECT_TRUE(f.list.cv4);
  // The document started as eight-bit. Reading the old line, whose texts are in UTF-16 form,
  // switches the holder over.
  EXPECT_TRUE(f.holder.Unicode());
  // Kept to compare with after the second line: the list now answers true to HoldsCV4Data(), so
  // the count must not grow.
  const size_t told = sink.Count();
  EXPECT_GE(told, 3u);  // the notice, the question, what is tried
  EXPECT_NE(sink.LastText().find("Unicode"), std::string::npos);

  const TLinevueEntryRecBase& b = r.fData.base;
  EXPECT_EQ(b.hit_characters, 4);
  EXPECT_EQ(b.byte_position, 900u);
  EXPECT_EQ(b.word_num, 33);
  EXPECT_EQ(b.midpoint, 6);
  EXPECT_FLOAT_EQ(b.percent_of_file, 37);  // kept through the old-version per-cent step
  EXPECT_EQ(b.Node(), (TSortInfoRec{0, 2, 0, 0}));
  // The 60 filler bytes after the texts must be skipped and not turned into context words.
  EXPECT_EQ(r.fData.other_context_words.Count(), 0);
  EXPECT_EQ(r.fData.other_left_collocs.Get(0), (TSortInfoRec{-9, 2, 0, 0}));
  const TTagPositionsList& tags = r.fData.tag_positions_in_line;
  ASSERT_EQ(tags.Count(), 1);
  EXPECT_EQ(tags.extrainfo.centre_sw_position, 6);
  EXPECT_FALSE(tags.extrainfo.search_word_started_with_Tag);
  EXPECT_EQ(tags.extrainfo.tag_sort_numbers_1Based[5], 1);  // recomputed: the tag ends at 6
  EXPECT_FALSE(f.list.dud);

  // A second line of the same list: no more questions.
  TConcordanceEntry r2(&f.list, &f.holder);
  // A hit length of 500 puts the newer layouts' sentinel value in the first four bytes, so the
  // layout has to be chosen from what the list knows and not from that number.
  ASSERT_TRUE(ReadInto(r2, Version4Line(500, 3, 0)));  // even a first Int32 of 500
  EXPECT_EQ(sink.Count(), told);
  EXPECT_EQ(r2.fData.base.midpoint, 3);
  EXPECT_TRUE(r2.fData.tag_positions_in_line.extrainfo.search_word_started_with_Tag);  // tag at 3

  // The list is already marked as old data, so these cut lines ask nothing and the one queued
  // answer is enough.
  const Bytes v4 = Version4Line(4, 6, 37);
  for (size_t n = 0; n < v4.size(); ++n) {
    TConcordanceEntry t(&f.list, &f.holder);
    EXPECT_FALSE(ReadInto(t, Bytes(v4.begin(), v4.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  }
}

// With two texts in the list, numbers 1 and 2 are inside and 0, 3 and -4 are outside. An outside
// number is reported to the list but neither fails the read nor gets changed.
TEST(TConcordanceEntry, ReadingNotesSourceTextsOutsideTheList) {
  struct Case {
    int32_t text;
    bool dud;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {-4, true}};
  for (const Case& c : cases) {
    Fixture f(25);
    TLinevueEntryRec line = RichLine();
    line.base.filename_num_original = c.text;
    TConcordanceEntry e(&f.list, std::move(line));
    TConcordanceEntry r(&f.list, &f.holder);
    ASSERT_TRUE(ReadInto(r, Saved(e)));
    EXPECT_EQ(f.list.dud, c.dud) << c.text;
    EXPECT_EQ(r.fData.base.filename_num_original, c.text);  // the line is kept
  }
}

TEST(TConcordanceEntry, MissingFileSizeTakenFromTheTextInPlace) {
  // The process number in the folder name keeps test runs at the same time out of each other's
  // files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("conc_entry_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "b.txt").string();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file, so its 17 bytes are on disk before its size is asked for.
  std::ofstream(name) << "seventeen bytes!!";
  struct Case {
    bool inPlace;
    std::string file;
    int64_t stored, expected;
  } cases[] = {
      {true, name, 0, 17},
      {false, name, 0, 0x7FFFFFFF},
      {true, (dir / "gone.txt").string(), 0, 0x7FFFFFFF},
      {true, name, 5, 5},
  };
  for (const Case& c : cases) {
    TCVBaseHolder holder;
    TFakeConcordanceList list(&holder, 25);
    list.AddText("/corpus/a.txt");
    list.AddText(c.file);
    list.inPlace = c.inPlace;
    TLinevueEntryRec line = RichLine();
    line.base.byte_size_of_file = c.stored;
    TConcordanceEntry e(&list, std::move(line));
    TConcordanceEntry r(&list, &holder);
    ASSERT_TRUE(ReadInto(r, Saved(e)));
    EXPECT_EQ(r.fData.base.byte_size_of_file, c.expected) << c.file << " " << c.inPlace;
  }
  std::filesystem::remove_all(dir);
}

TEST(TConcordanceEntry, SearchWordTagFlagFromTheDocumentWhenNotStored) {
  struct Case {
    bool stored;
    int32_t sw;
    bool flag, expected;
  } cases[] = {{false, 1, false, true}, {false, 0, true, false}, {false, 5, false, false}, {true, 1, false, false}};
  for (const Case& c : cases) {
    Fixture f(25);
    f.list.flagsStored = c.stored;
    f.list.swTags = {false, true};
    TLinevueEntryRec line = RichLine();
    line.base.sw_number = c.sw;
    line.base.sw_contains_a_tag = c.flag;
    TConcordanceEntry e(&f.list, std::move(line));
    TConcordanceEntry r(&f.list, &f.holder);
    ASSERT_TRUE(ReadInto(r, Saved(e)));
    EXPECT_EQ(r.fData.base.sw_contains_a_tag, c.expected) << c.sw;
  }
}

// The same length of -1 is replaced by the 9 hit characters when the search word contains a tag,
// and is left as it is when it does not.
TEST(TConcordanceEntry, NegativeNodeLengthOfATagPairHitBecomesHitLength) {
  for (bool tagPair : {true, false}) {
    Fixture f(25);
    TLinevueEntryRec line = RichLine();
    line.base.sw_contains_a_tag = tagPair;
    line.base.hit_characters = 9;
    line.base.Node().coll_length = -1;
    TConcordanceEntry e(&f.list, std::move(line));
    TConcordanceEntry r(&f.list, &f.holder);
    ASSERT_TRUE(ReadInto(r, Saved(e)));
    EXPECT_EQ(r.fData.base.Node().coll_length, tagPair ? 9 : -1);
  }
}

TEST(TConcordanceEntry, TagSortNumbersRecomputedWhenTheNodeHasNone) {
  Fixture f(25);
  TLinevueEntryRec line = RichLine();
  // A zero in entry 5, the node's, is what makes reading work the numbers out again. RichLine()
  // has a 1 there, which would be kept.
  line.tag_positions_in_line.extrainfo.tag_sort_numbers_1Based.fill(0);
  line.base.Fixed(49).start_position = 0;  // the first tag (7..9) ends where word 49 begins
  // The node moves to 10 + 2 = 12, where no tag ends, so its own number stays 0. Word 49 at 10 + 0
  // meets the end of the first tag, 7 + 3, and word 52 at 10 + 14 meets the end of the second, 20
  // + 4.
  line.base.Fixed(50).start_position = 2;
  line.base.Fixed(52).start_position = 14;  // the second (20..23) where word 52 begins
  TConcordanceEntry e(&f.list, std::move(line));
  TConcordanceEntry r(&f.list, &f.holder);
  ASSERT_TRUE(ReadInto(r, Saved(e)));
  // Entry k belongs to word 45 + k, so word 49 is entry 4 and word 52 is entry 7.
  const std::array<int16_t, 11> expected{0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(r.fData.tag_positions_in_line.extrainfo.tag_sort_numbers_1Based, expected);
}

TLinevueEntryRec TextLine(int16_t midpoint, std::u16string text) {
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  line.base.midpoint = midpoint;
  line.conc_line = std::move(text);
  return line;
}

// The compared stretch starts 250 before the midpoint, or at 0 if that is negative. Midpoint 300
// gives 50..549, so a change at 549 counts and one at 560 or 40 does not; midpoint 100 gives
// 0..499. Lines whose midpoints differ are not duplicates, even with equal texts.
TEST(TConcordanceEntry, DuplicatesCompareFiveHundredCharactersAroundTheMidpoint) {
  const std::u16string base(1200, u'x');
  auto changedAt = [&](size_t i) {
    std::u16string t = base;
    t[i] = u'y';
    return t;
  };
  struct Case {
    int16_t midA, midB;
    std::u16string a, b;
    bool duplicate;
  } cases[] = {
      {300, 300, base, base, true},
      {300, 301, base, base, false},
      {300, 300, base, changedAt(300 + 260), true},   // past the compared stretch
      {300, 300, base, changedAt(300 + 249), false},  // inside it
      {300, 300, base, changedAt(40), true},          // before it
      {100, 100, base, changedAt(510), true},         // the stretch starts at 0
      {100, 100, base, changedAt(499), false},
      {300, 300, std::u16string(500, u'x'), std::u16string(500, u'x') + u"z", false},  // short: whole texts
      {300, 300, std::u16string(500, u'x'), std::u16string(500, u'x'), true},
      {300, 300, std::u16string(700, u'x'), std::u16string(700, u'x') + u"z", true},  // 500 from 50 each
      {2000, 2000, u"ab", u"ab", true},  // midpoint past the text
  };
  for (const Case& c : cases) {
    TConcordanceEntry a(nullptr, TextLine(c.midA, c.a));
    TConcordanceEntry b(nullptr, TextLine(c.midB, c.b));
    EXPECT_EQ(a.IsDuplicateOf(b), c.duplicate) << c.midA << " " << c.a.size() << " " << c.b.size();
    // The test must give the same answer both ways round, including for texts of different
    // lengths.
    EXPECT_EQ(b.IsDuplicateOf(a), c.duplicate);
  }
  TConcordanceEntry a(nullptr, TextLine(3, u"abc"));
  // Comparing with a list entry of another type must answer false, not treat it as a concordance
  // line.
  TCVBaseListObject other(nullptr, nullptr);
  EXPECT_FALSE(a.IsDuplicateOf(other));
}

TEST(TConcordanceEntry, CellsOfTheLine) {
  Fixture f(25);
  TLinevueEntryRec line = RichLine();
  line.base.filename_num_original = 2;
  TConcordanceEntry e(&f.list, std::move(line));
  EXPECT_EQ(e.GetAWordAsString(0, 1), e.fData.conc_line);
  EXPECT_EQ(e.GetAWordAsString(0, 3), u"<head>");
  EXPECT_EQ(e.GetAWordAsString(0, 13), u"b.txt");
  // The file name is worked out from the list at each call and not kept in the entry, so the
  // switch takes effect at once.
  f.list.fullNames = true;
  EXPECT_EQ(e.GetAWordAsString(0, 13), u"/corpus/b.txt");
  e.SetAWordAsString(0, 2, u"set A");
  EXPECT_EQ(e.GetAWordAsString(0, 2), u"set A");
  // Column 1 is the line text itself; setting it is quietly ignored, while column 2 can be
  // written.
  e.SetAWordAsString(0, 1, u"ignored");
  EXPECT_EQ(e.GetAWordAsString(0, 1), e.fData.conc_line);
  // A text number beyond the list gives an empty cell, as does an entry with no list at all,
  // checked at the end.
  e.fData.base.filename_num_original = 9;
  EXPECT_EQ(e.GetAWordAsString(0, 13), u"");
  EXPECT_EQ(e.ThisListsConcordanceMidpoint(), 10);
  // The pointer leads to the entry's own text and not to a copy, so it must not outlive the entry.
  EXPECT_EQ(e.MainWordAsPointer(), &e.fData.conc_line);
  EXPECT_EQ(e.MainWordLength(), static_cast<int32_t>(e.fData.conc_line.size()));
  TConcordanceEntry alone(nullptr, TextLine(0, u"x"));
  EXPECT_EQ(alone.GetAWordAsString(0, 13), u"");
}

// The stretch starts at midpoint - n / 2 - 1 with whole-number division, so 4 and 5 both start at
// 10 - 2 - 1 = 7. For 24 the start would be -3, so it is held at 0 and the text's end limits the
// rest. A midpoint past the text gives nothing.
TEST(TConcordanceEntry, CharactersAroundMidpoint) {
  TConcordanceEntry e(nullptr, TextLine(10, u"0123456789ABCDEFGHIJ"));
  struct Case {
    int n;
    std::u16string expected;
  } cases[] = {{4, u"789A"}, {5, u"789AB"}, {0, u""}, {30, u"0123456789ABCDEFGHIJ"}, {24, u"0123456789ABCDEFGHIJ"}};
  for (const Case& c : cases) EXPECT_EQ(e.ConcordanceCharactersAroundMidpoint(c.n), c.expected) << c.n;
  TConcordanceEntry late(nullptr, TextLine(40, u"abc"));
  EXPECT_EQ(late.ConcordanceCharactersAroundMidpoint(4), u"");
}

TEST(TConcordanceEntry, MeanWordRankOfLowerCaseWords) {
  Fixture f(25);
  // Commas, brackets, quotes and the exclamation mark must be stripped from the words before they
  // are looked up, or "cat," and "(sat)" would not be found.
  TConcordanceEntry e(&f.list, TextLine(0, u"  The cat, (sat) on 12 the Mat \"mat\" dog!"));
  EXPECT_EQ(e.ConcordanceLineMeanWordRank(), 1);  // no reference list
  f.list.ranks = {{u"the", 1}, {u"cat", 50}, {u"sat", 200}, {u"on", 4}, {u"mat", 900}};
  // cat 50, sat 200, on 4, the 1, mat 900, dog 5 + 1000 (not listed); "The", "Mat", "12" skipped.
  EXPECT_EQ(e.ConcordanceLineMeanWordRank(), (50 + 200 + 4 + 1 + 900 + 1005) / 6);
  TConcordanceEntry none(&f.list, TextLine(0, u"Only Capitals 123"));
  // No word qualifies here, so the answer is 0 and nothing is divided by zero. This differs from
  // the 1 given when there is no reference list.
  EXPECT_EQ(none.ConcordanceLineMeanWordRank(), 0);
}

TEST(TConcordanceEntry, CloneCopiesLineHighlightAndCategory) {
  Fixture f(25);
  TConcordanceEntry e(&f.list, RichLine());
  e.fhighlightnumAndPos.Highlight_number = 3;
  e.fhighlightnumAndPos.Highlight_span_pos_set.set(48);
  e.SetCategoryString(u"kept");
  auto copy = e.Clone();
  auto* c = dynamic_cast<TConcordanceEntry*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->fData, e.fData);
  EXPECT_EQ(c->fhighlightnumAndPos, e.fhighlightnumAndPos);
  EXPECT_EQ(c->GetCategory(), u"kept");
  // Clearing goes through the copy and gives the cleared state: number -1, not 0, and no positions
  // set.
  c->ClearHighlight();
  EXPECT_EQ(c->fhighlightnumAndPos.Highlight_number, -1);
  EXPECT_TRUE(c->fhighlightnumAndPos.Highlight_span_pos_set.none());
}

TEST(TConcordanceEntry, EightBitTextsConvertedFromTheCodePage) {
  // Each char16_t holds one raw byte of the old text. In code page 1252 byte 0x80 is the euro sign
  // and 0x93 the left double quotation mark, while ASCII letters stay the same. Both the line and
  // its tag context must be converted.
  TConcordanceEntry e(nullptr, TextLine(0, std::u16string(1, char16_t{0x80}) + u"uro"));
  e.fData.tag_context = std::u16string(1, char16_t{0x93}) + u"q";
  e.ConvertEntryToUnicode(1252);
  EXPECT_EQ(e.fData.conc_line, u"\u20acuro");
  EXPECT_EQ(e.fData.tag_context, u"\u201cq");
}

}  // namespace
}  // namespace corvane
