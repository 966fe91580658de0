// Byte layouts of a concordance line's parts: word positions, tags and their head, the 224-byte
// record and the oldest 104-byte one.
#include "concordance/linevue_entry_rec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "concordance/sort_info_rec_list.h"
#include "concordance/tag_positions_list.h"
#include "foundation/tag_lists.h"
#include "platform/runtime/streams.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian value of width bytes at off.
int64_t LE(const Bytes& b, size_t off, size_t width) {
  // Reading through at() makes an offset past the end throw, so a record that is too short fails
  // the test instead of yielding stray bytes.
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(b.at(off + i)) << (8 * i);
  // Copies the top bit into the higher bytes, so 0xFED4 in two bytes reads as -300. Unsigned
  // fields with their top bit set come out negative too, and expected values must allow for that.
  // A width of 8 is left out, since shifting by 64 bits is undefined.
  if (width < 8 && (v >> (8 * width - 1)) != 0) v |= ~uint64_t{0} << (8 * width);  // sign
  return static_cast<int64_t>(v);
}

void Put(Bytes& b, size_t off, size_t width, int64_t v) {
  // Going through the unsigned type makes the shift well defined for negative values: -2 in two
  // bytes is stored as FE FF.
  for (size_t i = 0; i < width; ++i) b.at(off + i) = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

TEST(TSortInfoRec, SixBytesInFieldOrder) {
  TMemoryStream s;
  ASSERT_TRUE((TSortInfoRec{-300, 7, kStopAtParagraph, 200}).SaveToStream(s));
  // -300 is 0xFED4, stored low byte first; the length takes two bytes as well, and the stop kind
  // and the last field one byte each.
  EXPECT_EQ(s.Data(), (Bytes{0xD4, 0xFE, 7, 0, 3, 200}));
}

TEST(TSortInfoRecList, RejectsCountsTheStreamCannotHold) {
  TMemoryStream s;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE((TSortInfoRec{static_cast<int16_t>(i), 1, 0, 0}).SaveToStream(s));
  struct Case {
    int32_t n;
    bool ok;
  } cases[] = {{-1, false}, {3, false}, {INT_MAX, false}, {0, true}, {2, true}};
  // The stream holds two records of 6 bytes, so 3 is the first count too large. INT_MAX times 6
  // does not fit in 32 bits, so a size check done in that width could let it through.
  for (const Case& c : cases) {
    TSortInfoRecList list;
    // An entry already in the list shows that a good read appends and a refused one removes
    // nothing.
    list.Add({9, 9, 0, 0});
    ASSERT_TRUE(s.Seek(0));
    EXPECT_EQ(list.ReadFromStream(c.n, 25, s), c.ok) << c.n;
    EXPECT_EQ(list.Count(), 1 + (c.ok ? c.n : 0)) << c.n;  // appended, or left as it was
  }
}

TEST(TSortInfoRecList, GetOutOfRangeIsZero) {
  TSortInfoRecList list;
  list.Add({1, 2, 3, 4});
  EXPECT_EQ(GetSortInfoOfItem(list, 0), (TSortInfoRec{1, 2, 3, 4}));
  EXPECT_EQ(GetSortInfoOfItem(list, 1), TSortInfoRec());
  EXPECT_EQ(GetSortInfoOfItem(list, -1), TSortInfoRec());
}

TEST(TTagPositionsList, WritesHeadWithVersionRaisedThenTags) {
  TTagPositionsList tags;
  tags.extrainfo.centre_sw_position = 0x0102;
  tags.extrainfo.search_word_started_with_Tag = true;
  tags.extrainfo.tag_sort_numbers_1Based[0] = 3;
  tags.extrainfo.tag_sort_numbers_1Based[10] = -2;
  tags.Add({5, 12, {0x112233, 0x445566}, 9});
  TMemoryStream s;
  ASSERT_TRUE(tags.SaveToStream(s));
  const Bytes& b = s.Data();
  // A 64-byte head comes first, then 16 bytes for each tag. In the head the eleven sort numbers
  // start at byte 10, two bytes each, so index 10 lies at byte 30 and the rest from 32 on is zero.
  ASSERT_EQ(b.size(), 64u + 16u);
  // The test never sets a version, yet 2 is written. Saving raises a lower version but does not
  // bring a higher one down.
  EXPECT_EQ(LE(b, 0, 4), 2);
  EXPECT_EQ(LE(b, 4, 4), 0x0102);
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(LE(b, 10, 2), 3);
  EXPECT_EQ(LE(b, 30, 2), -2);
  for (size_t i = 32; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(LE(b, 64, 2), 5);
  EXPECT_EQ(LE(b, 66, 2), 12);
  EXPECT_EQ(LE(b, 68, 4), 0x112233);
  EXPECT_EQ(LE(b, 72, 4), 0x445566);
  EXPECT_EQ(LE(b, 76, 2), 9);
  EXPECT_EQ(LE(b, 78, 2), 0);

  tags.extrainfo.version = 7;  // a later head keeps its version
  TMemoryStream s2;
  ASSERT_TRUE(tags.SaveToStream(s2));
  EXPECT_EQ(LE(s2.Data(), 0, 4), 7);
}

Bytes TagBytes(int16_t length, int16_t position, int16_t number) {
  // The last two bytes of a tag stay zero, as they do when a list is saved.
  Bytes b(16, 0);
  Put(b, 0, 2, length);
  Put(b, 2, 2, position);
  Put(b, 4, 4, 0xAA);
  Put(b, 8, 4, 0xBB);
  Put(b, 12, 2, number);
  return b;
}

TEST(TTagPositionsList, ListWithoutHeadMarksTagAtNode) {
  for (int16_t at : {4, 5}) {
    TTagPositionsList tags;
    // With a positive count the data has no head, so the node's position must be set before
    // reading: a tag at that same position sets the flag. Of the two values tried, 5 matches and 4
    // does not.
    tags.extrainfo.centre_sw_position = 5;
    Bytes b = TagBytes(3, 0, 1);
    const Bytes second = TagBytes(2, at, 2);
    b.insert(b.end(), second.begin(), second.end());
    TMemoryStream s(b);
    ASSERT_TRUE(tags.ReadFromStream(2, s));
    ASSERT_EQ(tags.Count(), 2);
    EXPECT_EQ(tags.Item(1), (TTagPositionRec{2, at, {0xAA, 0xBB}, 2}));
    EXPECT_EQ(tags.extrainfo.search_word_started_with_Tag, at == 5) << at;
  }
}

TEST(TTagPositionsList, NegativeCountReadsHeadFirst) {
  Bytes b(64, 0);
  Put(b, 0, 4, 2);
  Put(b, 4, 4, 0);  // a tag at 0 does not mark the node: the list has a head
  // The sort numbers start at byte 10, two bytes each, so this is index 5.
  Put(b, 10 + 2 * 5, 2, 1);
  const Bytes tag = TagBytes(4, 0, 3);
  b.insert(b.end(), tag.begin(), tag.end());
  TMemoryStream s(b);
  TTagPositionsList tags;
  // The sign says that a head comes first and the size gives the number of tags: -1 means a head
  // and one tag, 80 bytes here, all of which are used up.
  ASSERT_TRUE(tags.ReadFromStream(-1, s));
  EXPECT_EQ(tags.extrainfo.version, 2);
  EXPECT_FALSE(tags.extrainfo.search_word_started_with_Tag);
  EXPECT_EQ(tags.extrainfo.tag_sort_numbers_1Based[5], 1);
  ASSERT_EQ(tags.Count(), 1);
  EXPECT_EQ(tags.Item(0).used_length, 4);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(TTagPositionsList, RejectsCountsTheStreamCannotHold) {
  Bytes b(64, 0);
  const Bytes tag = TagBytes(1, 1, 1);
  b.insert(b.end(), tag.begin(), tag.end());
  // The stream has 80 bytes. Both -2, a head and two tags, and 6 without a head need 96. INT_MIN
  // has no positive counterpart in 32 bits, and INT_MAX times 16 overflows them.
  for (int32_t n : {-2, 6, INT_MIN, INT_MAX}) {
    TMemoryStream s(b);
    TTagPositionsList tags;
    tags.extrainfo.centre_sw_position = 77;
    EXPECT_FALSE(tags.ReadFromStream(n, s)) << n;
    EXPECT_EQ(tags.Count(), 0) << n;
    // For -2 the head alone would fit in the stream, so this shows that a refused count leaves the
    // head in memory unchanged even then.
    EXPECT_EQ(tags.extrainfo.centre_sw_position, 77) << n;  // head as it was
  }
}

TEST(TTagPositionsList, ItemLookUpsOutOfRange) {
  TTagPositionsList tags;
  tags.Add({3, 4, {1, 2}, 6});
  EXPECT_EQ(GetTagPositionOfItem(tags, 0).tag_position, 4);
  EXPECT_EQ(GetTagPositionOfItem(tags, 1), (TTagPositionRec{0, 0, {0, 0}, -1}));
  EXPECT_EQ(TagNumberOfItem(tags, 0), 6);
  // The two look-ups answer differently when out of range: the record carries tag number -1, while
  // the number on its own comes back as 0.
  EXPECT_EQ(TagNumberOfItem(tags, -1), 0);
  tags.SetToZeroLength(1);  // out of range: nothing
  tags.SetToZeroLength(0);
  EXPECT_EQ(tags.Item(0).used_length, 0);
  tags.extrainfo.version = 3;
  tags.Clear();
  EXPECT_EQ(tags.Count(), 0);
  // Clearing puts the head back to its defaults along with removing the tags, so the version set
  // above is gone.
  EXPECT_EQ(tags.extrainfo, TTagPositionsExtraRec());
}

TEST(TTagPositionsList, ChangeColoursToTakesSavedTagsInRangeOnly) {
  TTagsToKeepList saved(1033, 1252);
  TStoredTagRec t1, t2;
  t1.tag = u"<a>";
  t1.foreground_colour = 0x0000FF;
  t1.background_colour = 0x00FF00;
  t2.tag = u"<b>";
  t2.foreground_colour = 0xFF0000;
  t2.background_colour = 0xFFFFFF;
  saved.Add(t1);
  saved.Add(t2);
  TTagPositionsList tags;
  // Tag numbers count from 1 into the saved list: 1 takes the colours of the first saved tag and 2
  // those of the second. With two tags saved, 0, 3 and -1 point at nothing, and those entries keep
  // their colours.
  for (int16_t n : {0, 1, 2, 3, -1}) tags.Add({1, 0, {7, 8}, n});
  tags.ChangeColoursTo(saved);
  const std::array<int32_t, 2> unchanged{7, 8};
  EXPECT_EQ(tags.Item(0).tag_colours, unchanged);
  EXPECT_EQ(tags.Item(1).tag_colours, (std::array<int32_t, 2>{0x0000FF, 0x00FF00}));
  EXPECT_EQ(tags.Item(2).tag_colours, (std::array<int32_t, 2>{0xFF0000, 0xFFFFFF}));
  EXPECT_EQ(tags.Item(3).tag_colours, unchanged);
  EXPECT_EQ(tags.Item(4).tag_colours, unchanged);
}

TLinevueEntryRecBase DistinctBase() {
  TLinevueEntryRecBase b;
  b.sentinel = 500;
  // The top bit is set so that a position beyond the signed 32-bit range is covered too.
  b.byte_position = 0xF1020304u;
  b.hit_characters = 11;
  b.word_num = 123456;
  b.filename_num_original = 3;
  b.sw_number = 2;
  b.concordance_line_mean_word_rank = 4567;
  b.spare_percent_of_file = 42;
  b.has_percent = true;
  b.ExtraLinevueEntryDatNum = 2;
  b.tag_context_sort_Ptrpos = 48;
  b.midpoint = 260;
  // Start, length, stop kind and last field all depend on i, so a shifted or swapped entry shows
  // up. The last one, i = 10, is 50, 11, 4 and 30.
  for (int i = 0; i < kFixedPositions; ++i)
    b.fixed_sort_positions[static_cast<size_t>(i)] = {static_cast<int16_t>(-50 + 10 * i), static_cast<int16_t>(i + 1),
                                                      static_cast<uint8_t>(i % 6), static_cast<uint8_t>(i * 3)};
  b.tag_context_distance_from_SW = -77;
  b.sw_starts = 3;
  b.sw_finishes = 9;
  b.spare_ColouringTag_at_centre_word = true;
  b.spare_showing_empty_tag_by_SW = false;
  b.sw_contains_a_tag = true;
  b.merge_num = 5;
  b.conc_line_chars = 402;
  b.percent_of_file = 42.5f;
  // Needs more than 32 bits, so a size cut down to four bytes would be noticed.
  b.byte_size_of_file = 0x123456789ALL;
  b.tag_number_1_based = 17;
  b.textfile_date = 2451545.5;
  b.extras.SetUnitNumber(kUnitSentence, 12);
  b.extras.SetPlaceInUnit(kUnitParagraph, 4);
  b.extras.SetUnitSize(kUnitSection, 900);
  return b;
}

TEST(TLinevueEntryRecBase, FieldsAtTheirOffsets) {
  TMemoryStream s;
  ASSERT_TRUE(DistinctBase().SaveToStream(s));
  const Bytes& b = s.Data();
  ASSERT_EQ(b.size(), 224u);
  // The sort positions start at byte 34, six bytes each, so the eleventh lies at 94. The unit
  // figures start at 160: kind k has its number at 4k, its place at 20 + 4k and its size at 40 +
  // 4k from there. Float and double fields are compared by bit pattern: 42.5f is 0x422A0000.
  struct Field {
    size_t off, width;
    int64_t value;
  } fields[] = {
      {0, 4, 500},          {4, 4, static_cast<int32_t>(0xF1020304u)}, {8, 4, 11},     {12, 4, 123456},
      {16, 4, 3},           {20, 4, 2},                                {24, 4, 4567},  {28, 1, 42},
      {29, 1, 1},           {30, 1, 2},                                {31, 1, 48},    {32, 2, 260},
      {34, 2, -50},         {36, 2, 1},                                {38, 1, 0},     {39, 1, 0},
      {94, 2, 50},          {96, 2, 11},                               {98, 1, 4},     {99, 1, 30},
      {100, 4, -77},        {104, 2, 3},                               {106, 2, 9},    {108, 1, 1},
      {109, 1, 0},          {110, 1, 1},                               {111, 1, 0},    {112, 4, 5},
      {116, 4, 402},        {120, 4, 0},                               {124, 4, 0x422A0000}, {128, 8, 0x123456789A},
      {136, 4, 17},         {140, 4, 0},                               {144, 8, 0},    {152, 8, 0x4142B42CC0000000},
      {164, 4, 12},         {188, 4, 4},                               {216, 4, 900},  {220, 4, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(LE(b, f.off, f.width), f.value) << "offset " << f.off;
}

TEST(TLinevueEntryRecBase, RoundTripsAndReadsFalseWhenShort) {
  const TLinevueEntryRecBase b = DistinctBase();
  TMemoryStream s;
  ASSERT_TRUE(b.SaveToStream(s));
  ASSERT_TRUE(s.Seek(0));
  TLinevueEntryRecBase r;
  ASSERT_TRUE(r.ReadFromStream(s));
  EXPECT_EQ(r, b);
  Bytes shortBytes(s.Data().begin(), s.Data().end() - 1);
  TMemoryStream t(shortBytes);
  TLinevueEntryRecBase u;
  EXPECT_FALSE(u.ReadFromStream(t));
  // One missing byte makes the read fail with the record still at its defaults, not partly filled.
  EXPECT_EQ(u, TLinevueEntryRecBase());
}

TEST(TLinevueEntryRecBase, OldestLayoutConverted) {
  Bytes v4(104, 0xEE);  // bytes not kept are noise
  // Here the hit length comes before the byte position; in the 224-byte record it comes after it,
  // at byte 8.
  Put(v4, 0, 4, 9);
  Put(v4, 4, 4, 1000);
  Put(v4, 8, 4, 321);
  Put(v4, 16, 4, 2);
  Put(v4, 20, 4, 1);
  Put(v4, 24, 1, 37);
  Put(v4, 25, 1, 1);
  Put(v4, 26, 1, 0);
  Put(v4, 27, 1, 51);
  Put(v4, 28, 2, 120);
  // Eleven positions of six bytes start at byte 36 and end at byte 101, two bytes before the
  // record's end.
  for (int i = 0; i < kFixedPositions; ++i) {
    Put(v4, 36 + 6 * i, 2, -5 + i);
    Put(v4, 38 + 6 * i, 2, 2);
    Put(v4, 40 + 6 * i, 1, 1);
    Put(v4, 41 + 6 * i, 1, 0);
  }
  TMemoryStream s(v4);
  TLinevueEntryRecBase b;
  ASSERT_TRUE(b.ReadV4FromStream(s));
  EXPECT_EQ(b.hit_characters, 9);
  EXPECT_EQ(b.byte_position, 1000u);
  EXPECT_EQ(b.word_num, 321);
  EXPECT_EQ(b.filename_num_original, 2);
  EXPECT_EQ(b.sw_number, 1);
  // The old layout holds the percentage as one whole byte, which becomes the floating-point field
  // on reading.
  EXPECT_FLOAT_EQ(b.percent_of_file, 37);
  EXPECT_TRUE(b.has_percent);
  EXPECT_EQ(b.tag_context_sort_Ptrpos, 51);
  EXPECT_EQ(b.midpoint, 120);
  EXPECT_EQ(b.Fixed(45), (TSortInfoRec{-5, 2, 1, 0}));
  // Fixed positions are numbered from 45, so the node, position 50, is the sixth entry: i = 5
  // gives a start of -5 + 5 = 0.
  EXPECT_EQ(b.Node(), (TSortInfoRec{0, 2, 1, 0}));
  // Fields the old layout does not have must come out as zero and not pick up the 0xEE filler.
  EXPECT_EQ(b.sentinel, 0);
  EXPECT_EQ(b.byte_size_of_file, 0);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(TSearchStatsExtras, UnitFieldsAndKindsOutOfRange) {
  TSearchStatsExtras e;
  e.SetUnitNumber(kUnitHeading, 8);
  e.SetPlaceInUnit(kUnitHeading, 2);
  e.SetUnitSize(kUnitHeading, 10);
  e.SetUnitSize(5, 99);  // ignored
  EXPECT_EQ(e.View().Int32(12), 8);
  EXPECT_EQ(e.View().Int32(32), 2);
  EXPECT_EQ(e.View().Int32(52), 10);
  EXPECT_EQ(e.UnitSize(0), 0);
  EXPECT_EQ(e.UnitSize(5), 0);
  // Without a range check, the size of kind 5 would land at 40 + 4 * 5 = 60, still inside the
  // block, so it would overwrite these bytes unnoticed.
  EXPECT_EQ(e.View().Int32(60), 0);
}

}  // namespace
}  // namespace corvane
