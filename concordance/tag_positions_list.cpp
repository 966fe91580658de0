// Tags inside a concordance line and their stream form.
#include "concordance/tag_positions_list.h"

#include <algorithm>

#include "foundation/tag_lists.h"

namespace corvane {
namespace {

// Stores a line's tags as 16-byte records, with a 64-byte head in front when the count is
// negative. Reading works on copies of the head and the records and commits both at the end.
// Writing puts out a head even for a list that was read without one. The colours in the records
// are copies, which ChangeColoursTo renews from the saved tags by their 1-based number.
constexpr size_t kHeadSpareBytes = TTagPositionsExtraRec::kSize - 32;  // spare1 and spare2

}  // namespace

bool TTagPositionRec::ReadFromStream(TStream& s) {
  TTagPositionRec r;
  uint16_t zero = 0;
  if (!s.ReadInt16(r.used_length) || !s.ReadInt16(r.tag_position) || !s.ReadInt32(r.tag_colours[0]) ||
      !s.ReadInt32(r.tag_colours[1]) || !s.ReadInt16(r.tagnumber_1Based) || !s.ReadUInt16(zero))
    return false;
  *this = r;
  return true;
}

bool TTagPositionRec::SaveToStream(TStream& s) const {
  return s.WriteInt16(used_length) && s.WriteInt16(tag_position) && s.WriteInt32(tag_colours[0]) &&
         s.WriteInt32(tag_colours[1]) && s.WriteInt16(tagnumber_1Based) && s.WriteUInt16(0);
}

bool TTagPositionsExtraRec::ReadFromStream(TStream& s) {
  TTagPositionsExtraRec r;
  uint8_t zero = 0;
  if (!s.ReadInt32(r.version) || !s.ReadInt32(r.centre_sw_position) || !s.ReadBool(r.search_word_started_with_Tag) ||
      !s.ReadUInt8(zero))
    return false;
  for (int16_t& n : r.tag_sort_numbers_1Based)
    if (!s.ReadInt16(n)) return false;
  if (!s.Skip(kHeadSpareBytes)) return false;
  *this = r;
  return true;
}

bool TTagPositionsExtraRec::SaveToStream(TStream& s) const {
  if (!s.WriteInt32(version) || !s.WriteInt32(centre_sw_position) || !s.WriteBool(search_word_started_with_Tag) ||
      !s.WriteUInt8(0))
    return false;
  for (int16_t n : tag_sort_numbers_1Based)
    if (!s.WriteInt16(n)) return false;
  const std::array<uint8_t, kHeadSpareBytes> spare{};
  return s.WriteExact(spare.data(), spare.size());
}

void TTagPositionsList::Clear() {
  extrainfo = TTagPositionsExtraRec();
  fItems.clear();
}

bool TTagPositionsList::ReadFromStream(int32_t n, TStream& s) {
  // Starts from the current head, so a read without a stored head keeps the version and node index
  // already there; the node index has to be set beforehand for the check in the loop.
  TTagPositionsExtraRec head = extrainfo;
  // Widened to 64 bits before the sign is changed, because the negative of the lowest int32_t does
  // not fit in 32 bits.
  int64_t count = n;
  if (count < 0) {
    if (!head.ReadFromStream(s)) return false;
    count = -count;
  }
  if (!s.CountFits(count, static_cast<int64_t>(TTagPositionRec::kSize))) return false;
  std::vector<TTagPositionRec> read(static_cast<size_t>(count));
  for (TTagPositionRec& r : read) {
    if (!r.ReadFromStream(s)) return false;
    // Version 0 has no flag to trust, so it is derived: with the node at index 120, a tag at 120
    // sets it and one at 119 does not.
    if (head.version == 0 && r.tag_position == head.centre_sw_position) head.search_word_started_with_Tag = true;
  }
  extrainfo = head;
  fItems.insert(fItems.end(), read.begin(), read.end());
  return true;
}

bool TTagPositionsList::SaveToStream(TStream& s) {
  // Changes the list itself, which is why saving is not const; a version above 2 is kept.
  extrainfo.version = std::max(extrainfo.version, TTagPositionsExtraRec::kWrittenVersion);
  if (!extrainfo.SaveToStream(s)) return false;
  for (const TTagPositionRec& r : fItems)
    if (!r.SaveToStream(s)) return false;
  return true;
}

void TTagPositionsList::ChangeColoursTo(const TStoredTagSwapList& savedTags) {
  const auto saved = static_cast<int64_t>(savedTags.Count());
  for (TTagPositionRec& r : fItems) {
    if (r.tagnumber_1Based < 1 || r.tagnumber_1Based > saved) continue;
    const TStoredTagRec& tag = savedTags.Tag(static_cast<size_t>(r.tagnumber_1Based - 1));
    r.tag_colours = {tag.foreground_colour, tag.background_colour};
  }
}

void TTagPositionsList::SetToZeroLength(int32_t i) {
  if (i >= 0 && i < Count()) fItems[static_cast<size_t>(i)].used_length = 0;
}

TTagPositionRec GetTagPositionOfItem(const TTagPositionsList& list, int32_t i) {
  if (i < 0 || i >= list.Count()) {
    TTagPositionRec none;
    // Tells a missing item from a stored tag whose number is 0; TagNumberOfItem returns 0 for
    // both.
    none.tagnumber_1Based = -1;
    return none;
  }
  return list.Item(i);
}

int32_t TagNumberOfItem(const TTagPositionsList& list, int32_t i) {
  return i >= 0 && i < list.Count() ? list.Item(i).tagnumber_1Based : 0;
}

}  // namespace corvane
