// The line record's byte layouts: the current 224-byte form and the oldest 104-byte form.
#include "concordance/linevue_entry_rec.h"

#include <algorithm>

namespace corvane {
namespace {

// Offsets in the 224-byte form.
constexpr size_t kSentinelAt = 0;
constexpr size_t kBytePositionAt = 4;
constexpr size_t kHitCharactersAt = 8;
constexpr size_t kWordNumAt = 12;
constexpr size_t kFilenameNumAt = 16;
constexpr size_t kSwNumberAt = 20;
constexpr size_t kMeanWordRankAt = 24;
constexpr size_t kSparePercentAt = 28;
constexpr size_t kHasPercentAt = 29;
constexpr size_t kExtraKindAt = 30;
constexpr size_t kTagContextPosAt = 31;
constexpr size_t kMidpointAt = 32;
// Eleven entries of six bytes, for positions 45 to 55, fill 34 to 99, so the next field starts at
// 100. Position 50, for example, starts at 34 + 5 * 6 = 64. Another entry or a wider one would run
// into the fields behind it.
constexpr size_t kFixedPositionsAt = 34;
constexpr size_t kTagContextDistanceAt = 100;
constexpr size_t kSwStartsAt = 104;
constexpr size_t kSwFinishesAt = 106;
constexpr size_t kColouringTagAt = 108;
constexpr size_t kShowingEmptyTagAt = 109;
constexpr size_t kSwContainsTagAt = 110;
constexpr size_t kMergeNumAt = 112;
constexpr size_t kConcLineCharsAt = 116;
// 120: the extra record's address in memory, stored as 0.
constexpr size_t kPercentAt = 124;
constexpr size_t kByteSizeAt = 128;
// This field ends at 139 and the date starts at 152; the twelve bytes between have no field and
// are written as 0.
constexpr size_t kTagNumberAt = 136;
constexpr size_t kTextfileDateAt = 152;
// The 64 bytes of search statistics close the record: 160 + 64 = 224.
constexpr size_t kExtrasAt = 160;

// Offsets in the 104-byte form; the bytes at 12, 30..35 and 102 are not kept.
constexpr size_t kV4HitCharactersAt = 0;
constexpr size_t kV4BytePositionAt = 4;
constexpr size_t kV4WordNumAt = 8;
constexpr size_t kV4FilenameNumAt = 16;
constexpr size_t kV4SwNumberAt = 20;
constexpr size_t kV4PercentAt = 24;
constexpr size_t kV4HasPercentAt = 25;
constexpr size_t kV4ExtraKindAt = 26;
constexpr size_t kV4TagContextPosAt = 27;
constexpr size_t kV4MidpointAt = 28;
// The same eleven six-byte entries as in the newer form, here ending at 101.
constexpr size_t kV4FixedPositionsAt = 36;

// The view is passed by value but writes into the caller's buffer, while at is a local copy that
// moves on by one entry each round. Both record forms hold an entry in this layout, so the field
// offsets here must match those in GetPositions.
void PutPositions(TRecordView v, size_t at, const TFixedArray_of_Sort_pos& positions) {
  for (const TSortInfoRec& r : positions) {
    v.SetInt16(at, r.start_position);
    v.SetInt16(at + 2, r.coll_length);
    v.SetByte(at + 4, r.barrier);
    v.SetByte(at + 5, r.Tag_number_1Based);
    at += TSortInfoRec::kSize;
  }
}

void GetPositions(TRecordView v, size_t at, TFixedArray_of_Sort_pos& positions) {
  for (TSortInfoRec& r : positions) {
    r.start_position = v.Int16(at);
    r.coll_length = v.Int16(at + 2);
    r.barrier = v.Byte(at + 4);
    r.Tag_number_1Based = v.Byte(at + 5);
    at += TSortInfoRec::kSize;
  }
}

}  // namespace

// Each field goes to its own offset, so the stream layout does not depend on how the compiler
// arranges the struct. A new field needs an offset in a free gap and a line both here and in
// Decode.
void TLinevueEntryRecBase::Encode(TFixedRecord<kSize>& raw) const {
  // Bytes without a field, such as 111, 120 to 123 and 140 to 151, are never set below, so
  // clearing first makes equal records give equal bytes.
  raw.Clear();
  TRecordView v = raw.View();
  v.SetInt32(kSentinelAt, sentinel);
  v.SetUInt32(kBytePositionAt, byte_position);
  v.SetInt32(kHitCharactersAt, hit_characters);
  v.SetInt32(kWordNumAt, word_num);
  v.SetInt32(kFilenameNumAt, filename_num_original);
  v.SetInt32(kSwNumberAt, sw_number);
  v.SetInt32(kMeanWordRankAt, concordance_line_mean_word_rank);
  v.SetByte(kSparePercentAt, spare_percent_of_file);
  v.SetBool(kHasPercentAt, has_percent);
  v.SetByte(kExtraKindAt, ExtraLinevueEntryDatNum);
  v.SetByte(kTagContextPosAt, tag_context_sort_Ptrpos);
  v.SetInt16(kMidpointAt, midpoint);
  PutPositions(v, kFixedPositionsAt, fixed_sort_positions);
  v.SetInt32(kTagContextDistanceAt, tag_context_distance_from_SW);
  v.SetInt16(kSwStartsAt, sw_starts);
  v.SetInt16(kSwFinishesAt, sw_finishes);
  v.SetBool(kColouringTagAt, spare_ColouringTag_at_centre_word);
  v.SetBool(kShowingEmptyTagAt, spare_showing_empty_tag_by_SW);
  v.SetBool(kSwContainsTagAt, sw_contains_a_tag);
  v.SetInt32(kMergeNumAt, merge_num);
  v.SetInt32(kConcLineCharsAt, conc_line_chars);
  v.SetSingle(kPercentAt, percent_of_file);
  v.SetInt64(kByteSizeAt, byte_size_of_file);
  v.SetInt32(kTagNumberAt, tag_number_1_based);
  v.SetDouble(kTextfileDateAt, textfile_date);
  v.CopyIn(kExtrasAt, extras.bytes);
}

// Builds a fresh record and assigns it at the end, so nothing of the old contents survives. The
// stored address at 120 and the gaps are ignored.
void TLinevueEntryRecBase::Decode(const TFixedRecord<kSize>& raw) {
  const TRecordView v = raw.View();
  TLinevueEntryRecBase r;
  r.sentinel = v.Int32(kSentinelAt);
  r.byte_position = v.UInt32(kBytePositionAt);
  r.hit_characters = v.Int32(kHitCharactersAt);
  r.word_num = v.Int32(kWordNumAt);
  r.filename_num_original = v.Int32(kFilenameNumAt);
  r.sw_number = v.Int32(kSwNumberAt);
  r.concordance_line_mean_word_rank = v.Int32(kMeanWordRankAt);
  r.spare_percent_of_file = v.Byte(kSparePercentAt);
  r.has_percent = v.Bool(kHasPercentAt);
  r.ExtraLinevueEntryDatNum = v.Byte(kExtraKindAt);
  r.tag_context_sort_Ptrpos = v.Byte(kTagContextPosAt);
  r.midpoint = v.Int16(kMidpointAt);
  GetPositions(v, kFixedPositionsAt, r.fixed_sort_positions);
  r.tag_context_distance_from_SW = v.Int32(kTagContextDistanceAt);
  r.sw_starts = v.Int16(kSwStartsAt);
  r.sw_finishes = v.Int16(kSwFinishesAt);
  r.spare_ColouringTag_at_centre_word = v.Bool(kColouringTagAt);
  r.spare_showing_empty_tag_by_SW = v.Bool(kShowingEmptyTagAt);
  r.sw_contains_a_tag = v.Bool(kSwContainsTagAt);
  r.merge_num = v.Int32(kMergeNumAt);
  r.conc_line_chars = v.Int32(kConcLineCharsAt);
  r.percent_of_file = v.Single(kPercentAt);
  r.byte_size_of_file = v.Int64(kByteSizeAt);
  r.tag_number_1_based = v.Int32(kTagNumberAt);
  r.textfile_date = v.Double(kTextfileDateAt);
  // The statistics are copied as raw bytes; their numbers are picked out later by unit kind
  // through the accessors of the extras.
  std::copy_n(raw.bytes.begin() + kExtrasAt, r.extras.bytes.size(), r.extras.bytes.begin());
  *this = r;
}

// A failed read returns before Decode, so the record keeps its earlier values.
bool TLinevueEntryRecBase::ReadFromStream(TStream& s) {
  TFixedRecord<kSize> raw;
  if (!raw.ReadFrom(s)) return false;
  Decode(raw);
  return true;
}

bool TLinevueEntryRecBase::SaveToStream(TStream& s) const {
  TFixedRecord<kSize> raw;
  Encode(raw);
  return raw.WriteTo(s);
}

// The result starts from defaults, so fields the old form lacks, such as sentinel, merge_num, the
// file size, the text's date and the statistics, end as 0. A failed read leaves the record as it
// was.
bool TLinevueEntryRecBase::ReadV4FromStream(TStream& s) {
  TFixedRecord<kV4Size> raw;
  if (!raw.ReadFrom(s)) return false;
  const TRecordView v = raw.View();
  TLinevueEntryRecBase r;
  r.hit_characters = v.Int32(kV4HitCharactersAt);
  r.byte_position = v.UInt32(kV4BytePositionAt);
  r.word_num = v.Int32(kV4WordNumAt);
  r.filename_num_original = v.Int32(kV4FilenameNumAt);
  r.sw_number = v.Int32(kV4SwNumberAt);
  // The whole-number per cent goes to both forms, so that the old-version step that copies the
  // spare form over the real one keeps it.
  r.spare_percent_of_file = v.Byte(kV4PercentAt);
  // A stored 37 becomes 37 in the byte field and 37.0 here.
  r.percent_of_file = r.spare_percent_of_file;
  r.has_percent = v.Bool(kV4HasPercentAt);
  r.ExtraLinevueEntryDatNum = v.Byte(kV4ExtraKindAt);
  r.tag_context_sort_Ptrpos = v.Byte(kV4TagContextPosAt);
  r.midpoint = v.Int16(kV4MidpointAt);
  GetPositions(v, kV4FixedPositionsAt, r.fixed_sort_positions);
  *this = r;
  return true;
}

// Only the extra record is set up. The base keeps its defaults, so sentinel is 0 rather than
// kSentinel and the extra kind is 0 until the caller fills them.
TLinevueEntryRec TLinevueEntryRec::Blank() {
  TLinevueEntryRec r;
  r.pExtraBase.emplace();
  return r;
}

}  // namespace corvane
