// The 104-byte sort-settings block of a result list: three sort levels, each a column, a
// direction and the list's sort key for it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"

namespace corvane {

struct TSortLevel {
  int32_t fColumn = 1;     // the true column the level was chosen from
  bool fAscending = true;
  int32_t fSystem = 0;     // the list's sort key (0 the word)
  friend bool operator==(const TSortLevel&, const TSortLevel&) = default;
};

// Layout, little-endian: 0 Int32 levels in use (1 to 3); 12 Int32 the settings mark (raised to at
// least 1 before writing; 0 in a stream means the defaults); 16 Byte the main sort is
// alphabetical; 17 Byte sorted as saved (the entries follow in their sorted order); from 20 the
// three levels of 12 bytes: Int32 column, Byte ascending, 3 zero bytes, Int32 sort key. Every
// other byte is zero.
struct TSortSettings {
  static constexpr size_t kSize = 104;
  static constexpr int32_t kLevels = 3;
  static constexpr size_t kLevelsInUseAt = 0;
  static constexpr size_t kMarkAt = 12;
  static constexpr size_t kAlphabeticalAt = 16;
  static constexpr size_t kSortedAsSavedAt = 17;
  static constexpr size_t kFirstLevelAt = 20;
  static constexpr size_t kLevelSize = 12;

  int32_t fLevelsInUse = 1;
  int32_t fMark = 1;
  bool fMainSortAlphabetical = true;
  bool fSortedAsSaved = false;
  std::array<TSortLevel, kLevels> fLevel{};

  TFixedRecord<kSize> ToRecord() const;
  // Reads every field as stored; levels in use outside 1 to 3 become 1.
  static TSortSettings FromRecord(const TFixedRecord<kSize>& r);

  friend bool operator==(const TSortSettings&, const TSortSettings&) = default;
};

}  // namespace corvane
