// The texts a concordance searched that held no hit of the search word, each with its date and
// word count, and their part of the concordance stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"

namespace corvane {

// The 56 bytes stored raw for each text.
struct TUnusedFileRecOLd : TFixedRecord<56> {
  static constexpr size_t kJuliandateAt = 0;   // Double: the text's date
  static constexpr size_t kWordcountAt = 8;    // Int32: the text's words
  static constexpr size_t kSpareAt = 12;       // 44 bytes
  static constexpr size_t kSpareSize = 44;

  double Juliandate() const { return View().Double(kJuliandateAt); }
  void SetJuliandate(double v) { View().SetDouble(kJuliandateAt, v); }
  int32_t wordcount() const { return View().Int32(kWordcountAt); }
  void set_wordcount(int32_t v) { View().SetInt32(kWordcountAt, v); }
};

struct TUnusedFileRec {
  TUnusedFileRecOLd old;
  std::u16string filename;  // the text's full file name

  friend bool operator==(const TUnusedFileRec&, const TUnusedFileRec&) = default;
};

class TUnusedFileFrecHolder {
public:
  TUnusedFileFrecHolder() = default;
  explicit TUnusedFileFrecHolder(const TUnusedFileRec& rec) : fRec(rec) {}
  TUnusedFileRec fRec;
};

class TUnusedFileList {
public:
  // Written as the count when the list is empty.
  static constexpr int32_t kEmptyListMarker = 0x7FFFFFFF;

  TUnusedFileList() { Clear(); }

  int32_t fversion_num = 0;  // 0 for the oldest layout read, at least 1 once cleared or saved

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Takes the holder; answers its index.
  int32_t Add(std::unique_ptr<TUnusedFileFrecHolder> holder);
  int32_t Add(const TUnusedFileRec& rec) { return Add(std::make_unique<TUnusedFileFrecHolder>(rec)); }
  // Holder i, or null when i is outside the list.
  TUnusedFileFrecHolder* Get(int32_t i) const;
  // Frees the holders; the version becomes at least 1.
  void Clear();
  // A copy of record i; all zeros when i is outside the list.
  TUnusedFileRec GetFileRec(int32_t i) const;
  // The first index whose file name equals name ignoring case, else −1.
  int32_t IndexOfAFilename(std::u16string_view name) const;
  // By file name, ignoring case first; names that differ only in case keep a fixed order.
  void SortAlphabetically();

  // Int32 minus the count (0x7FFFFFFF when empty), Int32 version, then per entry its 56 bytes
  // and its name as zero-terminated UTF-16. The Unicode flag does not change the layout.
  bool SaveToStream(TStream& s, bool Unicode);
  // Appends the entries read. A positive or zero count is the oldest layout: no version, no
  // names. False, with the list as it was, on a count the stream cannot hold or a short read.
  bool ReadFromStream(TStream& s, bool Unicode);

private:
  std::vector<std::unique_ptr<TUnusedFileFrecHolder>> fItems;
};

}  // namespace corvane
