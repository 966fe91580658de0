// The collocate list's stream form: an entry in the newest layout and in each older one, and
// the list's part with what reading puts right in older lists.
#include <algorithm>
#include <exception>
#include <set>

#include "concordance/collocate_list.h"
#include "platform/runtime/stringforms.h"

namespace corvane {
namespace {

using Rec = TCollocateEntryRec32;

// The fewest bytes of a text of unknown length (form and count) and of a counted string.
constexpr int64_t kLeastText = 8;
constexpr int64_t kLeastString = 4;

// Int32 n, then n Int32s; nothing is allocated for a count the stream cannot hold.
bool ReadCountedInt32s(TStream& s, std::vector<int32_t>& values) {
  // A negative or oversized count has to be stopped before the vector is sized. ReadInt32s takes
  // its number of values from the vector's size, so the assign must come first. A count of 0 gives
  // an empty vector.
  int32_t n = 0;
  if (!s.ReadInt32(n) || !s.CountFits(n, 4)) return false;
  values.assign(static_cast<size_t>(n), 0);
  return s.ReadInt32s(values);
}

bool WriteCountedInt32s(TStream& s, const std::vector<int32_t>& values) {
  // The size is tested before the cast, since a larger one would not survive the narrowing to
  // Int32.
  return values.size() <= static_cast<size_t>(INT32_MAX) && s.WriteInt32(static_cast<int32_t>(values.size())) &&
         s.WriteInt32s(values);
}

// With whole false, only the first five fields are taken, 5 × 4 = 20 bytes, and texts and
// s_w_number stay 0; with whole true, all seven, 28 bytes.
bool ReadHead(TStream& s, Rec& r, bool whole) {
  if (!s.ReadSingle(r.old_relationship) || !s.ReadInt32(r.highest_position_freq) || !s.ReadInt32(r.total) ||
      !s.ReadInt32(r.left_total) || !s.ReadInt32(r.right_total))
    return false;
  return !whole || (s.ReadInt32(r.texts) && s.ReadInt32(r.s_w_number));
}

bool ReadTexts(TStream& s, Rec& r) {
  return ReadUnknownLengthText(s, r.word) && ReadUnknownLengthText(s, r.prefix) && ReadUnknownLengthText(s, r.suffix);
}

// The head, the lemma block and the 200-byte block, written field by field.
TFixedRecord<Rec::kHeadSize + Rec::kLemmaSize + Rec::kBlockSize> RawPart(const Rec& r) {
  // Offsets run 0 to 27 for the head, 28 to 47 for the lemma block and from 48 for the 200-byte
  // block, 248 bytes in all. They must keep step with the field order in ReadHead and in the
  // newest branch of ReadFromStream.
  TFixedRecord<Rec::kHeadSize + Rec::kLemmaSize + Rec::kBlockSize> raw;
  TRecordView v = raw.View();
  v.SetSingle(0, r.old_relationship);
  v.SetInt32(4, r.highest_position_freq);
  v.SetInt32(8, r.total);
  v.SetInt32(12, r.left_total);
  v.SetInt32(16, r.right_total);
  v.SetInt32(20, r.texts);
  v.SetInt32(24, r.s_w_number);
  v.SetInt32(28, r.lemma_total);
  v.SetInt32(32, r.lemma_left_total);
  v.SetInt32(36, r.lemma_right_total);
  v.SetInt32(40, r.lemma_texts);
  v.SetInt32(44, r.lemma_highest_position_freq);
  v.CopyIn(Rec::kHeadSize + Rec::kLemmaSize, r.block.bytes);
  return raw;
}

// Whether the stored list at the stream's position is of the list type; the position is kept.
bool StoredListTypeIs(TStream& s, int32_t listType) {
  // A trial read: the seek back is made even when the info could not be read, and a failed seek
  // counts as a mismatch.
  const int64_t at = s.Position();
  TStoredListInfoHolder info;
  const bool ok = info.ReadFromStream(s) && info.fListType == listType;
  return s.Seek(at) && ok;
}

}  // namespace

// A lower bound with every text and array empty: 28 + 20 + 200 + 24 + 4 + 4 + 4 = 288 bytes from
// version 13, 60 at version 12, 56 at version 11 and 32 before. The oldest figure leaves out the
// trailing number and texts, which only some layout levels have.
int64_t TCollocateEntry::MinimumStreamSize(int32_t listVersion) {
  if (listVersion >= kLemmaVersion)
    return Rec::kHeadSize + Rec::kLemmaSize + Rec::kBlockSize + 3 * kLeastText + kLeastString + 4 + 4;
  if (listVersion >= kHeadVersion) return Rec::kHeadSize + 3 * kLeastText + (listVersion >= kWithVersion ? kLeastString : 0) + 4;
  return Rec::kOldHeadSize + kLeastText + 4;
}

// Everything is read into a local record and moved into data only at the end, so a failure halfway
// changes nothing in the entry. An entry without a list is read in the newest layout.
bool TCollocateEntry::ReadFromStream(TStream& s) {
  TCollocateList* list = List();
  const int32_t v = list ? list->GetVersionNumber() : TCollocateList::kListVersion;
  const TCollocateDocument* doc = list ? list->Document() : nullptr;
  Rec r;
  try {
    if (v >= kLemmaVersion) {
      if (!ReadHead(s, r, true) || !s.ReadInt32(r.lemma_total) || !s.ReadInt32(r.lemma_left_total) ||
          !s.ReadInt32(r.lemma_right_total) || !s.ReadInt32(r.lemma_texts) ||
          !s.ReadInt32(r.lemma_highest_position_freq) || !r.block.ReadFrom(s) || !ReadTexts(s, r) ||
          !ReadAString(s, r.search_w) || !ReadCountedInt32s(s, r.freqs) || !ReadCountedInt32s(s, r.lemma_freqs))
        return false;
    } else if (v >= kHeadVersion) {
      if (!ReadHead(s, r, true) || !ReadTexts(s, r)) return false;
      if (v >= kWithVersion) {
        if (!ReadAString(s, r.search_w)) return false;
      } else if (doc) {
        // Version 11 stores only the search word's number, so its text comes from the document;
        // with no document it stays empty.
        r.search_w = doc->CollocateSearchWord(r.s_w_number);
      }
      if (!ReadCountedInt32s(s, r.freqs)) return false;
      // Older layouts hold no lemma frequencies; zeros keep both arrays the same length.
      r.lemma_freqs.assign(r.freqs.size(), 0);
    } else {
      // What follows the frequencies depends on the document that wrote the list.
      const int32_t level = doc ? doc->OldCollocateLayoutLevel() : -1;
      if (level < 0) {
        if (list) list->NoteLayoutUnknown();
        return false;
      }
      if (!ReadHead(s, r, false) || !ReadUnknownLengthText(s, r.word) || !ReadCountedInt32s(s, r.freqs)) return false;
      r.lemma_freqs.assign(r.freqs.size(), 0);
      // Here the number follows the frequencies and precedes the texts: level 0 ends after the
      // frequencies, level 1 has 4 more bytes, level 2 has 8. A wrong level would shift the start
      // of every later entry.
      if (level > 0 && !s.ReadInt32(r.s_w_number)) return false;
      if (level > 1 && !s.ReadInt32(r.texts)) return false;
      if (level > 0 && doc) r.search_w = doc->CollocateSearchWord(r.s_w_number);
    }
  } catch (const std::exception&) {
    return false;
  }
  data = std::move(r);
  // Reported only once the whole entry is read, so a failed one does not touch the list's totals
  // or flags.
  if (list) list->NoteEntryRead(data);
  return true;
}

bool TCollocateEntry::SaveToStream(TStream& s) {
  try {
    // Nothing written here names the layout; the reader picks it by the list's version number. The
    // order must match the branch for version 13 and later.
    return RawPart(data).WriteTo(s) && WriteUnknownLengthPointer(s, data.word, 1) &&
           WriteUnknownLengthPointer(s, data.prefix, 1) && WriteUnknownLengthPointer(s, data.suffix, 1) &&
           WriteAString(s, data.search_w) && WriteCountedInt32s(s, data.freqs) && WriteCountedInt32s(s, data.lemma_freqs);
  } catch (const std::exception&) {
    return false;
  }
}

// ---- the list

void TCollocateList::NoteEntryRead(const TCollocateEntryRec32& rec) {
  // Two zeros stand for no entry yet. Totals 5, 2, 9 give 5/5, then 2/5, then 2/9 as lowest and
  // highest.
  const bool first = fLowestTotal == 0 && fHighestTotal == 0;
  fLowestTotal = first ? rec.total : std::min(fLowestTotal, rec.total);
  fHighestTotal = first ? rec.total : std::max(fHighestTotal, rec.total);
  if (rec.old_relationship != 0)
    fCollocSettings.saved_relationships_computed = fCollocSettings.saved_relations_computed_before21_04_16 = true;
  if (rec.AnyRelationship()) fCollocSettings.saved_relationships_computed = true;
}

bool TCollocateList::SaveToStream(TStream& s) {
  // Raised before the base writes, because entries go out in the newest layout whatever version
  // the list was read from.
  RaiseVersionNumber(kListVersion);
  return TCVBaseLemmaMatchCapableList::SaveToStream(s);
}

bool TCollocateList::ReadFromStream(TStream& s) {
  const TCollocateSettings before = fCollocSettings;
  fLayoutUnknown = false;
  // Another kind of list is refused before its entries are taken for collocates.
  if (!StoredListTypeIs(s, kListCollocates)) {
    Clear();
    return false;
  }
  // Cleared before the base reads, since each entry adds to these through NoteEntryRead as it is
  // read.
  fLowestTotal = fHighestTotal = 0;
  fCollocSettings.saved_relationships_computed = false;
  fCollocSettings.saved_relations_computed_before21_04_16 = false;
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s) || StoredListInfo().fListType != kListCollocates) {
    Clear();
    // Entries read before the failure may have changed the flags and totals, so both are put back.
    fCollocSettings = before;
    fLowestTotal = fHighestTotal = 0;
    return false;
  }
  if (fCollocSettings.saved_relations_computed_before21_04_16) {
    // Waits until all entries are read, as any of them may set the flag. A slot outside the range
    // is clamped, -1 to 0 for instance, and without a document slot 0 is used.
    const int32_t slot = std::clamp(fDocument ? fDocument->OldRelationshipSlot() : 0, 0, kRelationshipStatsCount - 1);
    for (int32_t i = 0; i < Count(); ++i)
      if (TCollocateEntry* e = At(i)) e->data.SetRelationship(slot, e->data.old_relationship);
  }
  if (GetVersionNumber() <= kListVersion) EnsureRelationshipHeadings();
  const TGridHeaderList& h = GridHeadings();
  // A list with no headings counts as having a set column.
  bool setColumn = h.Empty();
  for (int32_t i = 0; i < h.Count() && !setColumn; ++i) setColumn = h.Datum(i)->fSetColumn;
  fCollocSettings.current_has_set_column = setColumn;
  // Follows the heading repair so that columns just added are hidden as well.
  if (!fCollocSettings.saved_relationships_computed) ShowRelationshipColumns(false);
  fAssociationsComputed = fCollocSettings.saved_relationships_computed;
  fLemmaFiguresPresent = false;
  std::set<std::u16string> withs;
  for (int32_t i = 0; i < Count(); ++i) {
    const TCollocateEntry* e = At(i);
    if (e == nullptr) continue;
    if (e->HasJoined()) fLemmaFiguresPresent = true;
    // Repeated search words count once and rows numbered -99 are left out: "run", "run", "walk"
    // and one such row give 2.
    if (e->data.s_w_number != TCollocateEntryRec32::kIgnoredNodeForm) withs.insert(e->data.search_w);
  }
  fSearchWordsFound = static_cast<int32_t>(withs.size());
  return true;
}

}  // namespace corvane
