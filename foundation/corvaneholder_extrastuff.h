// The extra record of a results file: the holder's version, the main list's entry count, the
// relative-entropy basis, spare fields and the name of the file the document was made from.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"

namespace corvane {

// Offsets: 0 Int32 CorvaneHolderVersion, 4 52 spare Booleans, 56 Int32 main_list_count,
// 60 Int32 Saved_RelativeEntropyBasis, 64 24 spare Int32, 160 26 spare Singles, 264 25 spare
// Doubles; the 464 bytes are written raw, then parent_filename as a counted string.
struct TCorvaneHolderExtraStuff {
  static constexpr size_t kRawSize = 464;
  static constexpr size_t kVersionAt = 0;
  static constexpr size_t kSpareBoolsAt = 4;
  static constexpr size_t kSpareBools = 52;
  static constexpr size_t kMainListCountAt = 56;
  static constexpr size_t kRelativeEntropyBasisAt = 60;
  static constexpr size_t kSpareIntegersAt = 64;
  static constexpr size_t kSpareIntegers = 24;
  static constexpr size_t kSpareSinglesAt = 160;
  static constexpr size_t kSpareSingles = 26;
  static constexpr size_t kSpareDoublesAt = 264;
  static constexpr size_t kSpareDoubles = 25;
  // Files of holder versions up to this one carry 20 bytes of an older layout in place of the
  // parent file name.
  static constexpr int32_t kLastOldLayoutVersion = 17;
  static constexpr size_t kOldLayoutTail = 20;

  TFixedRecord<kRawSize> raw;
  std::u16string parent_filename;
  int32_t spare_extra = 0;  // never stored

  int32_t CorvaneHolderVersion() const { return raw.View().Int32(kVersionAt); }
  void SetCorvaneHolderVersion(int32_t v) { raw.View().SetInt32(kVersionAt, v); }
  int32_t main_list_count() const { return raw.View().Int32(kMainListCountAt); }
  void Setmain_list_count(int32_t n) { raw.View().SetInt32(kMainListCountAt, n); }
  int32_t Saved_RelativeEntropyBasis() const { return raw.View().Int32(kRelativeEntropyBasisAt); }
  void SetSaved_RelativeEntropyBasis(int32_t v) { raw.View().SetInt32(kRelativeEntropyBasisAt, v); }

  void Clear() {
    raw.Clear();
    parent_filename.clear();
    spare_extra = 0;
  }
};

class TCorvaneHolderExtraStuffHolder {
public:
  TCorvaneHolderExtraStuff data;

  // Zeroes the record, reads the 464 bytes, then the parent file name (versions above 17) or
  // the 20 bytes of the older layout, which are dropped. False on a short or damaged stream.
  bool ReadFromStream(TStream& s);
  // The 464 bytes and the parent file name.
  bool SaveToStream(TStream& s) const;
};

}  // namespace corvane
