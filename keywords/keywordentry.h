// One row of a key-word list: its record (frequencies, keyness, p, BIC score, log ratio, numbers of
// texts), its notes and its word with prefix and suffix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/cvbaselistobject.h"
#include "foundation/notes.h"
#include "platform/runtime/records.h"

namespace corvane {

class TKeyWordList;

// The record of a key-word row. The first 44 bytes are held as they are stored, little-endian;
// the notes and the three strings, which the stored record once pointed to (+44 to +59), are
// owned members here.
struct TKeyword_entry_rec {
  static constexpr size_t kStoredSize = 44;
  static constexpr size_t kMemorySize = 60;  // the stored part and the four pointers
  static constexpr size_t kFreqAt = 0;        // Int32 study frequency (corrected token frequency)
  static constexpr size_t kRefFreqAt = 4;     // Int32 reference frequency
  static constexpr size_t kKeynessAt = 8;     // Single log likelihood, below 0 for a negative key word
  static constexpr size_t kNTextsAt = 12;     // Int32 study texts the word occurs in
  static constexpr size_t kBICAt = 16;        // Single BIC score
  static constexpr size_t kStats20At = 20;    // 4 bytes of the statistics routine; never stored
  static constexpr size_t kLogRatioAt = 24;   // Single log ratio
  static constexpr size_t kNegativeAt = 28;   // Boolean, then 3 bytes never stored
  static constexpr size_t kRefNTextsAt = 32;  // Int32 reference texts the word occurs in
  static constexpr size_t kStats36At = 36;    // 8 bytes of the statistics routine; never stored
  static constexpr size_t kNotesAt = 44;      // the notes pointer of the 48-byte layout

  TFixedRecord<kStoredSize> fixed;  // PutKWStatsInRecord writes its statistics here
  TMyStreamableStringlist notes;
  std::u16string word;
  std::u16string prefix;  // prefix or tag
  std::u16string suffix;

  int32_t Freq() const { return fixed.View().Int32(kFreqAt); }
  void SetFreq(int32_t v) { fixed.View().SetInt32(kFreqAt, v); }
  int32_t RefFreq() const { return fixed.View().Int32(kRefFreqAt); }
  void SetRefFreq(int32_t v) { fixed.View().SetInt32(kRefFreqAt, v); }
  float Keyness() const { return fixed.View().Single(kKeynessAt); }
  void SetKeyness(float v) { fixed.View().SetSingle(kKeynessAt, v); }
  int32_t NTexts() const { return fixed.View().Int32(kNTextsAt); }
  void SetNTexts(int32_t v) { fixed.View().SetInt32(kNTextsAt, v); }
  float BICScore() const { return fixed.View().Single(kBICAt); }
  void SetBICScore(float v) { fixed.View().SetSingle(kBICAt, v); }
  float LogRatio() const { return fixed.View().Single(kLogRatioAt); }
  void SetLogRatio(float v) { fixed.View().SetSingle(kLogRatioAt, v); }
  bool Negative() const { return fixed.View().Bool(kNegativeAt); }
  void SetNegative(bool v) { fixed.View().SetBool(kNegativeAt, v); }
  int32_t RefNTexts() const { return fixed.View().Int32(kRefNTextsAt); }
  void SetRefNTexts(int32_t v) { fixed.View().SetInt32(kRefNTextsAt, v); }

  // The 44 bytes as they are stored: the named fields only, every other byte zero.
  TFixedRecord<kStoredSize> StoredBytes() const;
  // Prefix, word and suffix joined.
  std::u16string WordWithAffixes() const { return prefix + word + suffix; }

  friend bool operator==(const TKeyword_entry_rec&, const TKeyword_entry_rec&) = default;
};

class TKeyWordEntry : public TCVBaseListObject {
public:
  // Stream layouts by the parent list's version number.
  static constexpr int32_t kLastVersionWithoutAffixes = 10;  // 12 bytes, then the word
  static constexpr int32_t kLastVersionWithoutNotes = 22;    // 48 bytes, prefix, suffix, word
  static constexpr int32_t kLastVersionWithoutNegative = 21;  // the flag follows the keyness's sign
  static constexpr int32_t kNotesVersion = 23;                // 44 bytes, notes, prefix, suffix, word
  static constexpr size_t kOldestRecordSize = 12;
  static constexpr size_t kPointerRecordSize = 48;
  // Fewest bytes an entry takes in a stream of a list version (its record and empty strings).
  static int64_t MinimumStreamSize(int32_t listVersion);

  TKeyWordEntry(TCVBaseDataClass* parent, TCVBaseHolder* holder) : TCVBaseListObject(parent, holder) {}
  // An entry on d, whose notes and strings it takes over.
  TKeyWordEntry(TCVBaseDataClass* parent, TKeyword_entry_rec d);

  TKeyword_entry_rec data;

  void ZeroTheDataRec() override;
  // Word, suffix and prefix, held as 8-bit text of the code page, become UTF-16.
  void ConvertEntryToUnicode(uint32_t codePage) override;
  std::u16string MainWordOnly() const override { return data.word; }
  std::u16string MainWordPrefix() const override { return data.prefix; }
  std::u16string MainWordSuffix() const override { return data.suffix; }
  // Column 1 the word as the tag display shows it; 2, 4 and 5 the study frequency, texts and
  // reference frequency in decimal; 12 the category; other columns as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // Column 1 replaces the word; 2 the study frequency when the text is a whole number; 12 the
  // category.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // Prefix and suffix of column 1 only; empty for other columns.
  std::u16string GetAPrefixAsString(int32_t row, int32_t column) const override;
  void SetAPrefixAsString(int32_t row, int32_t column, std::u16string_view value) override;
  std::u16string GetASuffixAsString(int32_t row, int32_t column) const override;
  void SetASuffixAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // By the parent list's version (see the constants). False, the entry unchanged, on a short
  // read, a string form other than 8-bit or UTF-16, damaged notes or a value that is no number.
  bool ReadFromStream(TStream& s) override;
  // Always the newest layout, the strings in the document's character form.
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.word; }
  int32_t MainNTexts() const override { return data.NTexts(); }
  int32_t MainWordFrequency() const override { return data.Freq(); }
  int32_t MainWordLength() const override { return static_cast<int32_t>(data.WordWithAffixes().size()); }
  // A copy of the record and the category, without states or joined entries.
  std::unique_ptr<TCVBaseListObject> Clone() override;

private:
  TKeyWordList* KeyWordList() const;
  bool ReadBody(TStream& s);
};

}  // namespace corvane
