// Word positions of a concordance line and their stream form.
#include "concordance/sort_info_rec_list.h"

namespace corvane {

// Reads and writes word positions as bare 6-byte records, leaving the count to the caller. Both
// readers fill temporaries first and commit them after the last read has succeeded, so a stream
// that ends early leaves the record or list unchanged.
bool TSortInfoRec::ReadFromStream(TStream& s) {
  TSortInfoRec r;
  if (!s.ReadInt16(r.start_position) || !s.ReadInt16(r.coll_length) || !s.ReadUInt8(r.barrier) ||
      !s.ReadUInt8(r.Tag_number_1Based))
    return false;
  *this = r;
  return true;
}

bool TSortInfoRec::SaveToStream(TStream& s) const {
  return s.WriteInt16(start_position) && s.WriteInt16(coll_length) && s.WriteUInt8(barrier) &&
         s.WriteUInt8(Tag_number_1Based);
}

TSortInfoRec TSortInfoRecList::Get(int32_t i) const {
  if (i < 0 || i >= Count()) return {};
  return fItems[static_cast<size_t>(i)];
}

bool TSortInfoRecList::ReadFromStream(int32_t n, int32_t /*parentVersion*/, TStream& s) {
  // The size check comes before the vector is allocated, so a damaged count cannot demand memory
  // for records the stream does not hold.
  if (n < 0 || !s.CountFits(n, static_cast<int64_t>(TSortInfoRec::kSize))) return false;
  std::vector<TSortInfoRec> read(static_cast<size_t>(n));
  for (TSortInfoRec& r : read)
    if (!r.ReadFromStream(s)) return false;
  fItems.insert(fItems.end(), read.begin(), read.end());
  return true;
}

bool TSortInfoRecList::SaveToStream(TStream& s) const {
  for (const TSortInfoRec& r : fItems)
    if (!r.SaveToStream(s)) return false;
  return true;
}

TSortInfoRec GetSortInfoOfItem(const TSortInfoRecList& list, int32_t i) { return list.Get(i); }

}  // namespace corvane
