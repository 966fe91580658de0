// The stored-list information that opens the stream part of every result list.
#pragma once

#include <cstdint>

#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"

namespace corvane {

// 48 bytes, little-endian:
//   0 Int32 list version, 4 Int32 stored entry count (entries written + base count), 8 Int32 base
//   count, 12 Int32 list type, 16 Int32 signature of the tool, 20 the marker "CVLS", 24 Byte some
//   data fields missing, 25 Byte the entries carry tags, 26..47 zero.
class TStoredListInfoHolder {
public:
  static constexpr size_t kSize = 48;
  static constexpr size_t kVersionAt = 0;
  static constexpr size_t kEntryCountAt = 4;
  static constexpr size_t kBaseCountAt = 8;
  static constexpr size_t kListTypeAt = 12;
  static constexpr size_t kSignatureAt = 16;
  static constexpr size_t kMarkerAt = 20;
  static constexpr size_t kDataFieldsMissingAt = 24;
  static constexpr size_t kCarriesTagsAt = 25;
  static constexpr uint32_t kMarker = 0x534C5643;  // "CVLS"

  int32_t fVersion = 0;
  int32_t fEntryCount = 0;  // as stored: entries + base count
  int32_t fBaseCount = 0;
  int32_t fListType = 0;
  int32_t fSignature = 0;
  bool fSomeDataFieldsMissing = false;
  bool fCarriesTags = false;

  // The number of entries that follow in the stream.
  int32_t EntriesStored() const { return fEntryCount - fBaseCount; }
  bool GetSomeDataFieldsMissing() const { return fSomeDataFieldsMissing; }
  void SetSomeDataFieldsMissing(bool v) { fSomeDataFieldsMissing = v; }

  // Writes the record and remembers where, for ResaveEntries.
  bool SaveToStream(TStream& s);
  // False on a short read, a missing marker, or counts that are negative or inconsistent
  // (base count above the entry count).
  bool ReadFromStream(TStream& s);
  // Sets the stored count to entriesWritten + base count and rewrites the record where it was
  // written, returning to the end of the stream; false when the stream cannot seek back.
  bool ResaveEntries(TStream& s, int32_t entriesWritten);

private:
  TFixedRecord<kSize> Record() const;

  int64_t fWrittenAt = -1;
};

}  // namespace corvane
