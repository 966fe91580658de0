// The stored-list information record.
#include "foundation/storedlistinfoholder.h"

namespace corvane {

// Builds, writes, checks and later corrects the fixed-size record that describes a stored list.
// Saving notes the record's position, so that ResaveEntries can overwrite it once the number of
// entries really written is known. SaveToStream therefore has to come first, on the same stream.
TFixedRecord<TStoredListInfoHolder::kSize> TStoredListInfoHolder::Record() const {
  TFixedRecord<kSize> r;
  TRecordView v = r.View();
  v.SetInt32(kVersionAt, fVersion);
  v.SetInt32(kEntryCountAt, fEntryCount);
  v.SetInt32(kBaseCountAt, fBaseCount);
  v.SetInt32(kListTypeAt, fListType);
  v.SetInt32(kSignatureAt, fSignature);
  v.SetUInt32(kMarkerAt, kMarker);
  v.SetBool(kDataFieldsMissingAt, fSomeDataFieldsMissing);
  v.SetBool(kCarriesTagsAt, fCarriesTags);
  return r;
}

bool TStoredListInfoHolder::SaveToStream(TStream& s) {
  fWrittenAt = s.Position();
  return Record().WriteTo(s);
}

bool TStoredListInfoHolder::ReadFromStream(TStream& s) {
  TFixedRecord<kSize> r;
  if (!r.ReadFrom(s)) return false;
  const TRecordView v = r.View();
  if (v.UInt32(kMarkerAt) != kMarker) return false;
  const int32_t count = v.Int32(kEntryCountAt);
  const int32_t base = v.Int32(kBaseCountAt);
  // All checks come before the first assignment, so a refused record leaves the fields alone. They
  // also keep EntriesStored from being negative: 10 stored with a base of 3 gives 7.
  if (count < 0 || base < 0 || base > count) return false;
  fVersion = v.Int32(kVersionAt);
  fEntryCount = count;
  fBaseCount = base;
  fListType = v.Int32(kListTypeAt);
  fSignature = v.Int32(kSignatureAt);
  fSomeDataFieldsMissing = v.Bool(kDataFieldsMissingAt);
  fCarriesTags = v.Bool(kCarriesTagsAt);
  return true;
}

bool TStoredListInfoHolder::ResaveEntries(TStream& s, int32_t entriesWritten) {
  // The stored count includes the base: 120 entries written with a base of 5 are stored as 125.
  // The field changes even when the rewrite below fails.
  fEntryCount = entriesWritten + fBaseCount;
  if (fWrittenAt < 0) return false;
  const int64_t end = s.Position();
  if (!s.Seek(fWrittenAt)) return false;
  const bool ok = Record().WriteTo(s);
  // The seek stands first so that the position is restored even after a failed write.
  return s.Seek(end) && ok;
}

}  // namespace corvane
