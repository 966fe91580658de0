// The key-word plot list: one row per positive key word found in the source text, with its
// dispersion, keyness, links, hits and the positions of its hits, after an overall row that
// pools every hit; its cells, sorts, look-ups, word-cloud data and stream form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "concordance/cv_plotting_list.h"
#include "keywords/kwplotentry.h"

namespace corvane {

class TKWPlotList : public TCVPlottingList {
public:
  static constexpr int32_t kGridKind = 16;
  static constexpr int32_t kListVersion = 22;
  static constexpr int32_t kOverallStoredVersion = 16;   // from here the overall row follows the rows
  static constexpr int32_t kSettingsStoredVersion = 17;  // from here the plot settings follow
  static constexpr int32_t kReliableNumbersVersion = 22;  // from here wd_entry_number can be trusted
  // Busy kind while plots or links are computed.
  static constexpr int32_t kBusyComputing = 16;

  // True columns.
  enum TKWPlotColumn : int32_t {
    kColRow = 0,
    kColKeyWord = 1,
    kColDispersion = 2,
    kColKeyness = 3,  // or the BIC score
    kColLinks = 4,
    kColHits = 5,
    kColPlot = 6,
  };
  // Sort keys (Set1Sort).
  enum TKWPlotSortKey : int32_t {
    kSortWord = 0,
    kSortDispersion = 1,
    kSortKeyness = 2,
    kSortLinks = 3,
    kSortHits = 4,
    kSortFirstPosition = 5,
    kSortCategory = 6,
  };

  explicit TKWPlotList(TCVBaseHolder* APatrao);
  ~TKWPlotList() override;

  std::unique_ptr<TKWPlotEntry> OverallPlotEntry;  // the overall row, owned; never nullptr
  bool reliable_Kwlink_numbers = false;  // wd_entry_number of the rows can be trusted
  bool sw_limit_reached = false;         // the concordance stopped adding search words at its limit
  int32_t words_in_file = 0;             // running words of the source text
  // The column whose numbers the word cloud shows (kColDispersion: the dispersion × 100).
  int32_t cloud_column = kColDispersion;

  TKWPlotEntry* At(int32_t i) const { return dynamic_cast<TKWPlotEntry*>(Get(i)); }
  // The record of a grid row: row 0 the overall row, row r the entry r − 1; nullptr outside.
  const TKWPlot_entry_rec* PlotDatum(int32_t ARow) const;
  // A copy of it; an empty record outside the rows.
  TKWPlot_entry_rec PlotData(int32_t ARow) const;
  // The word of entry i; "" past the end.
  std::u16string PlotWordAsString(int32_t i) const;
  // The entry whose wd_entry_number is number; −1 when none.
  int32_t EntryOfNumber(int32_t number) const;
  // Appends a row on d; answers its entry index.
  int32_t AddPlot(TKWPlot_entry_rec d);
  // Every row removed (headings kept) and the overall row's positions emptied.
  void ClearPlots();
  // The number of divisions of a new plot: the ruler's, brought into 2..10,000.
  static int32_t RulerDivisions();

  int32_t OverallCount() const override { return 1; }
  const TGeneralPlotDataList* GeneralPlotListOfRow(int32_t row) const override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  void EnsureAlphabeticalAscendingSort() override;
  using TCVPlottingList::Find_Word;
  // The first row whose word equals word in the search's case.
  int32_t Find_Word(std::u16string_view word) override;
  // (word, value, row + 1) of the cloud cursor's entry, the value ROUND(dispersion × 100) for
  // the dispersion column, else the rounded number of the cloud column; all zero past the end.
  TCloudDatum GetNextCloudDatum() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  // The base's defaults, then by keyness.
  void SetSortSettingsToDefault(bool clearing) override;
  // Version at least 22; the result-list form with the rows, the overall row, the plot settings.
  bool SaveToStream(TStream& s) override;
  // The mirror, by the stored version: the overall row from version 16, the plot settings from
  // 17; below 22 the rows are numbered anew in list order and their numbers are not reliable.
  // False on a short, damaged or foreign stream (another list type among them), and then the
  // list, its overall row and the plot settings are as they were.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override;

  // The stream form read straight into the list; a failure leaves it part read.
  bool ReadOwnForm(TStream& s);

private:
  void ResetOverallEntry();
  const TKWPlotEntry* BaseOfSort() const;
  static double FirstPosition(const TKWPlot_entry_rec& r);
};

}  // namespace corvane
