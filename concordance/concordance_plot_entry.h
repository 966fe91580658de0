// One row of a dispersion plot list: the row's record (its counts, labels and hit positions) and
// its stream form with the older layouts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "concordance/general_plot_data_list.h"
#include "foundation/cvbaselistobject.h"
#include "platform/runtime/records.h"

namespace corvane {

struct TVersion21PlotEntryRec {
  // The first bytes, stored raw: 0 Single dispersion_value, 4 Int32 divisions, 8 hits,
  // 12 words_in_file, 16 plot_file_number, 20 plot_search_word_number, 24..47 spare,
  // 48 Boolean IsOverallEntry, 49..51 spare Booleans.
  static constexpr size_t kRawSize = 52;
  // The text and search-word numbers of the overall row and of a row of chosen sets.
  static constexpr int32_t kOverallNumber = -1;
  static constexpr int32_t kSetNumber = -2;

  float dispersion_value = 0;
  int32_t divisions = 0;
  int32_t hits = 0;
  int32_t words_in_file = 0;            // the scale of the positions
  int32_t plot_file_number = 0;         // from 1
  int32_t plot_search_word_number = 0;  // from 0
  bool IsOverallEntry = false;
  std::u16string plot_filename;
  std::u16string plot_sw_string;
  std::optional<TGeneralPlotDataList> general_PlotEntryList;  // the hits; none until made

  // Field by field into a zeroed buffer, and back (the spare bytes are not kept).
  void Encode(TFixedRecord<kRawSize>& raw) const;
  void Decode(const TFixedRecord<kRawSize>& raw);
  // Zeroes the raw fields.
  void ZeroRaw();

  friend bool operator==(const TVersion21PlotEntryRec&, const TVersion21PlotEntryRec&) = default;
};

class TConcordancePlotEntry : public TCVBaseListObject {
public:
  // List versions at which the row's stream form changed.
  static constexpr int32_t kFirstLabelVersion = 12;  // below: the label is a short 8-bit string
  static constexpr int32_t kRawRecordVersion = 15;   // below: the 12-byte record
  static constexpr int32_t kSWLabelVersion = 21;     // from here the search-word label
  static constexpr int32_t kNewestVersion = 22;      // what a row without a parent list reads
  static constexpr int32_t kOldRecordSize = 12;
  static constexpr int32_t kOldDivisions = 8;
  static constexpr size_t kOldLabelSize = 256;  // declared size of the oldest label
  // Fewest bytes of a row in a stream of a list version.
  static int64_t MinimumStreamSize(int32_t listVersion);

  TConcordancePlotEntry(TCVBaseDataClass* list, TCVBaseHolder* holder);
  // A copy of the record, marked overall or not.
  TConcordancePlotEntry(TCVBaseDataClass* list, bool isOverall, const TVersion21PlotEntryRec& record);

  TVersion21PlotEntryRec data;

  // Empties the hit list, zeroes the raw fields and both labels.
  void Clear();

  void ZeroTheDataRec() override;
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  float GetDispersion() const override { return data.dispersion_value; }
  int32_t MainWordFrequency() const override { return data.hits; }
  // The row's caption as the parent plot list gives it; the file label without one.
  std::u16string MainWordOnly() const override;
  // By the parent list's version (see docs/formats.md). False on a short or damaged stream;
  // the record is then left as it was.
  bool ReadFromStream(TStream& s) override;
  // Always the newest layout; a row without a hit list writes an empty one.
  bool SaveToStream(TStream& s) override;
  std::unique_ptr<TCVBaseListObject> Clone() override;

private:
  int32_t ListVersion() const;
};

}  // namespace corvane
