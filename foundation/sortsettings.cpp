// The sort-settings block.
#include "foundation/sortsettings.h"

namespace corvane {

// Copies the sort settings to and from their fixed record, both ways using the same offsets so
// that a block read back matches the one written. The mark is written as it stands, so raising it
// is left to the caller.
TFixedRecord<TSortSettings::kSize> TSortSettings::ToRecord() const {
  TFixedRecord<kSize> r;
  TRecordView v = r.View();
  v.SetInt32(kLevelsInUseAt, fLevelsInUse);
  v.SetInt32(kMarkAt, fMark);
  v.SetBool(kAlphabeticalAt, fMainSortAlphabetical);
  v.SetBool(kSortedAsSavedAt, fSortedAsSaved);
  for (int32_t i = 0; i < kLevels; ++i) {
    const size_t at = kFirstLevelAt + static_cast<size_t>(i) * kLevelSize;
    v.SetInt32(at, fLevel[i].fColumn);
    v.SetBool(at + 4, fLevel[i].fAscending);
    v.SetInt32(at + 8, fLevel[i].fSystem);
  }
  return r;
}

TSortSettings TSortSettings::FromRecord(const TFixedRecord<kSize>& r) {
  const TRecordView v = r.View();
  TSortSettings s;
  s.fLevelsInUse = v.Int32(kLevelsInUseAt);
  // Keeps a loop up to fLevelsInUse inside fLevel.
  if (s.fLevelsInUse < 1 || s.fLevelsInUse > kLevels) s.fLevelsInUse = 1;
  s.fMark = v.Int32(kMarkAt);
  s.fMainSortAlphabetical = v.Bool(kAlphabeticalAt);
  s.fSortedAsSaved = v.Bool(kSortedAsSavedAt);
  for (int32_t i = 0; i < kLevels; ++i) {
    // The third level, i = 2, starts at 20 + 2 * 12 = 44, with its direction at 48 and key at 52.
    const size_t at = kFirstLevelAt + static_cast<size_t>(i) * kLevelSize;
    s.fLevel[i].fColumn = v.Int32(at);
    s.fLevel[i].fAscending = v.Bool(at + 4);
    s.fLevel[i].fSystem = v.Int32(at + 8);
  }
  return s;
}

}  // namespace corvane
