// The time line of a concordance: the hits of each search word per period of the texts' dates
// (a day, week, month and so on), with the words of the texts of each period, and an overall
// row; its cells, sorts, headings and stream form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/records.h"

namespace corvane {

struct THitsAndWordCounts {
  uint32_t hits = 0;
  uint32_t words = 0;

  friend bool operator==(const THitsAndWordCounts&, const THitsAndWordCounts&) = default;
};
using TArrayOfHitsAndWordCounts = std::vector<THitsAndWordCounts>;

// One row of a time line. The first 109 bytes are stored raw, then the label and the periods.
struct TTimeLineDataRec {
  static constexpr size_t kRawSize = 109;
  static constexpr size_t kKeptAt = 46;  // 63 bytes kept as read
  static constexpr size_t kKeptSize = 63;
  static constexpr size_t kPeriodBytes = 8;

  uint8_t unit = 0;        // the time-line unit (TTimeLineUnit)
  double start = 0;        // start of the first period (day number)
  double end = 0;          // end of the last period
  int32_t words = 0;       // words of the texts counted
  int32_t hits = 0;
  int32_t periods = 0;
  int32_t most_hits = 0;   // in one period
  int32_t most_words = 0;  // in one period
  float rate = 0;          // hits per 1,000 words; -1 when there are no words
  float dispersion = 0;    // over the periods
  bool overall = false;    // the overall row
  std::array<uint8_t, kKeptSize> kept{};
  TArrayOfHitsAndWordCounts counts;  // per period
  std::u16string label;              // the search word, or the overall caption

  TFixedRecord<kRawSize> ToRaw() const;
  // The fields of the raw part; counts and label left empty.
  static TTimeLineDataRec FromRaw(const TFixedRecord<kRawSize>& raw);
  TTimeLineUnit Unit() const { return TimeLineUnitFromNumber(unit); }

  friend bool operator==(const TTimeLineDataRec&, const TTimeLineDataRec&) = default;
};

class TTimeLineEntry : public TCVBaseListObject {
public:
  // Fewest bytes of an entry in a stream: its period count, raw part and an empty label.
  static constexpr int64_t kMinimumStreamSize = 4 + TTimeLineDataRec::kRawSize + 4;

  TTimeLineEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TTimeLineEntry(TCVBaseDataClass* list, TTimeLineDataRec rec)
      : TCVBaseListObject(list, list ? list->Holder() : nullptr), data(std::move(rec)) {}

  TTimeLineDataRec data;

  // The raw part zeroed, no periods, no label.
  void Clear();
  void ZeroTheDataRec() override;
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  // The label for every column.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  std::u16string MainWordOnly() const override { return data.label; }
  int32_t MainWordFrequency() const override { return data.hits; }
  // Int32 periods, the raw part, the label, then per period Int32 hits and words. False, the
  // entry cleared, on a short stream or a period count the stream cannot hold.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  std::unique_ptr<TCVBaseListObject> Clone() override;
  // The dispersion of the per-period hits.
  void ComputeEntryDispersion();
};

class TTimelineList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 10;
  // True columns.
  static constexpr int32_t kColLabel = 1, kColWords = 2, kColHits = 3, kColRate = 4, kColDispersion = 5,
                           kColPlot = 6, kFirstParsedColumn = 7;
  // Sort codes.
  static constexpr int32_t kSortLabel = 0, kSortWords = 1, kSortHits = 2, kSortRate = 3, kSortDispersion = 4,
                           kSortCategory = 5;

  TTimelineList(TCVBaseHolder* holder, int32_t listType = kListTimeLine, int32_t signature = 0,
                TEntryFactory entries = EntryFactoryOf<TTimeLineEntry>());
  ~TTimelineList() override;

  std::unique_ptr<TTimeLineEntry> OverallTimeLineEntry;

  TTimeLineEntry* At(int32_t row) const { return dynamic_cast<TTimeLineEntry*>(Get(row)); }
  // The record of a data row: with fewer than 2 entries entry row (all zero outside them) with
  // the overall flag set for row 0; with 2 or more, row 0 the overall entry and row r entry r - 1.
  TTimeLineDataRec TimeLineData(int32_t row) const;
  // 1 with more than one entry, else none.
  int32_t OverallCount() const override { return Count() > 1 ? 1 : 0; }
  void ComputeDispersion();
  // Every row's unit and the overall entry's.
  void SetTimeBasis(TTimeLineUnit unit);
  // One heading per period of the record.
  static std::vector<std::u16string> TimeLineDataDateHeaders(const TTimeLineDataRec& record);
  // Those of the overall entry, and its words per period.
  std::vector<std::u16string> TimeLineDataDateHeaders() const override;
  std::vector<int64_t> TimeLineDataWordCounts() const override;
  // Column 6 only: the label, then per period a tab and its date, hits and words.
  std::u16string TimeLineDataStringForLemmaShower(int32_t column, int32_t row) const;

  // --- Cells and sorts ---
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  // Column 6's heading names the unit, and the year when the overall entry spans under a year.
  void TopRowDataRec(int32_t column, TGrid_data_rec& cell) override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void EnsureAlphabeticalAscendingSort() override;

  // --- Stream form ---
  // The result-list form, then the overall entry.
  bool SaveToStream(TStream& s) override;
  // The mirror; false on a short, damaged or foreign stream (another list type), the list then
  // empty with a zeroed overall entry.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return TTimeLineEntry::kMinimumStreamSize; }

private:
  static double SortValue(const TTimeLineDataRec& r, int32_t code);
  void ResetOverallEntry();
};

}  // namespace corvane
