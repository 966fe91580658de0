// The list base: the first part of a list's stream form, the stored-list information and the
// list's own fields.
#include "foundation/cvbasedataclass.h"
#include "platform/runtime/records.h"

namespace corvane {
namespace {

// The frequencies take bytes 0 to 3 and 4 to 7, the flags sit at 8 and 9. Writer and reader share
// these offsets, so moving one makes lists already stored read wrongly.
constexpr size_t kLowestAt = 0;
constexpr size_t kHighestAt = 4;
constexpr size_t kComparePrefixAt = 8;
constexpr size_t kCompareSuffixAt = 9;

}  // namespace

bool TCVBaseDataClass::SaveToStream(TStream& s) {
  fInfo.fVersion = fVersionNumber;
  fInfo.fListType = fListType;
  fInfo.fSignature = fSignature;
  // Entries counted by the base count are added to those held: 5 held with a base count of 10 are
  // stored as 15.
  fInfo.fEntryCount = Count() + fInfo.fBaseCount;
  if (!fInfo.SaveToStream(s)) return false;
  TFixedRecord<kOwnFieldsSize> own;
  TRecordView v = own.View();
  v.SetInt32(kLowestAt, fLowestFrequency);
  v.SetInt32(kHighestAt, fHighestFrequency);
  v.SetBool(kComparePrefixAt, fComparePrefix);
  v.SetBool(kCompareSuffixAt, fCompareSuffix);
  return own.WriteTo(s);
}

bool TCVBaseDataClass::ReadFromStream(TStream& s) {
  TStoredListInfoHolder info;
  // Reading goes into locals first, so a failed read or a version below 1 leaves the list's own
  // fields as they were.
  if (!info.ReadFromStream(s) || info.fVersion < 1) return false;
  TFixedRecord<kOwnFieldsSize> own;
  if (!own.ReadFrom(s)) return false;
  const TRecordView v = own.View();
  fInfo = info;
  fVersionNumber = info.fVersion;
  fLowestFrequency = v.Int32(kLowestAt);
  fHighestFrequency = v.Int32(kHighestAt);
  fComparePrefix = v.Bool(kComparePrefixAt);
  fCompareSuffix = v.Bool(kCompareSuffixAt);
  return true;
}

}  // namespace corvane
