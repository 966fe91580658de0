// One row of a key-word plot: the key word's dispersion, keyness, links and hits with the
// positions of its hits in the source text, and its stream form with the older layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "concordance/general_plot_data_list.h"
#include "foundation/cvbaselistobject.h"
#include "platform/runtime/records.h"

namespace corvane {

struct TKWPlot_entry_rec {
  // The stored bytes: 0 Single plot_keyness, 4 Single dispersion, 8 Int32 divisions,
  // 12 Int32 link_tokens, 16 Int32 words_in_file, 20 Int32 hits, 24 Boolean IsOverallEntry,
  // 25..27 spare Booleans, 28 Int32 wd_entry_number, 32..59 spare (zero).
  static constexpr size_t kStoredSize = 60;
  // The older layout: plot_keyness, dispersion, link_tokens, words_in_file, hits.
  static constexpr size_t kOldStoredSize = 20;
  static constexpr int32_t kOldDivisions = 8;

  float plot_keyness = 0;  // the keyness, or the BIC score when the settings say so
  float dispersion = 0;
  int32_t divisions = kOldDivisions;  // ruler divisions of the plot
  int32_t link_tokens = 0;            // links counted for the key word
  int32_t words_in_file = 0;          // words of the text the positions belong to
  int32_t hits = 0;
  bool IsOverallEntry = false;
  int32_t wd_entry_number = 0;  // 1-based number of the row when the plots were made
  std::u16string w;             // the key word
  TGeneralPlotDataList plot_positions{0, kOldDivisions};

  // Field by field into a zeroed buffer, and back (the spare bytes are not kept).
  void Encode(TFixedRecord<kStoredSize>& raw) const;
  void Decode(const TFixedRecord<kStoredSize>& raw);

  friend bool operator==(const TKWPlot_entry_rec&, const TKWPlot_entry_rec&) = default;
};

class TKWPlotEntry : public TCVBaseListObject {
public:
  // List versions at which the row's stream form changed.
  static constexpr int32_t kRecordVersion = 15;  // below: the 20-byte layout
  static constexpr int32_t kNewestVersion = 22;  // what a row without a parent list reads
  // Fewest bytes of a row in a stream of a list version: its record, an empty word and an empty
  // position list.
  static int64_t MinimumStreamSize(int32_t listVersion);

  TKWPlotEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  // A row on d, whose word and positions it takes over, marked overall or not.
  TKWPlotEntry(TCVBaseDataClass* AParent, TKWPlot_entry_rec d, bool IsOverall);

  TKWPlot_entry_rec data;

  // Forgets the word and empties the positions.
  void ClearData();

  void ZeroTheDataRec() override;
  void ConvertEntryToUnicode(uint32_t codePage) override;
  float GetDispersion() const override { return data.dispersion; }
  std::u16string MainWordOnly() const override { return data.w; }
  // Column 1 the word; a set column the category; other columns nothing.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // Column 1 replaces the word; a set column sets the category.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // By the parent list's version: the 20-byte layout (8 divisions) below 15, else the 60-byte
  // record; then the word and the positions (sorted by position once read). False, the row
  // unchanged, on a short or damaged stream; stored divisions are brought into 2..10,000.
  bool ReadFromStream(TStream& s) override;
  // Always the 60-byte record, the word and the positions.
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.w; }
  int32_t MainWordFrequency() const override { return data.hits; }
  std::unique_ptr<TCVBaseListObject> Clone() override;
};

}  // namespace corvane
