// The dispersion-plot list of a concordance: one row per text and search word with the text's
// words, the hits, their rate, the dispersion and the plot of hit positions, and, when the
// concordance spans more than one text or search word, an overall row in front pooling all hits
// on one scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "concordance/concordance_plot_entry.h"
#include "concordance/cv_plotting_list.h"

namespace corvane {

class TLinevueFilenamelist;

// The document's plot choices: groups of texts and of search words that share a row, and the
// switch that orders rows by text and puts the file name first in a caption.
struct TConcplotChoices {
  std::vector<std::vector<int32_t>> text_groups;  // each a list of text indices from 0
  std::vector<std::vector<int32_t>> sw_groups;    // each a list of search-word indices from 0
  uint8_t by_text = 0;                            // the concordance settings' plot choice
};

// What the plot list and its computation ask of the concordance document.
class TConcPlotDocument {
public:
  virtual ~TConcPlotDocument() = default;
  virtual const TLinevueFilenamelist* SourceTexts() const { return nullptr; }
  virtual int32_t SearchWordCount() const { return 0; }
  // The search word as typed, without its search syntax.
  virtual std::u16string PlainSearchWord(int32_t /*i*/) const { return {}; }
  virtual const TConcplotChoices& PlotOptions() const;
  virtual TGeneralPlotSettings PlotSettings() const { return DefaultPlotSettings(); }
  // The concordance lines (entries TConcordanceEntry); nullptr when there are none.
  virtual const TCVBaseDataClass* Lines() const { return nullptr; }
  virtual void SetPlotComputed(bool /*computed*/) {}
};

class TConcPlotList : public TCVPlottingList {
public:
  static constexpr int32_t kListType = 12;
  static constexpr int32_t kGridKind = 2;
  static constexpr int32_t kListVersion = 22;
  static constexpr int32_t kComputedVersion = 21;  // what a computed plot raises the version to
  static constexpr int32_t kOverallStoredVersion = 16;
  static constexpr int32_t kSettingsStoredVersion = 22;
  // True columns.
  static constexpr int32_t kColCaption = 1;
  static constexpr int32_t kColWords = 2;
  static constexpr int32_t kColHits = 3;
  static constexpr int32_t kColRate = 4;
  static constexpr int32_t kColDispersion = 5;
  static constexpr int32_t kColPlot = 6;
  static constexpr int32_t kFirstParsedColumn = 7;
  // Sort codes.
  static constexpr int32_t kSortCaption = 0;
  static constexpr int32_t kSortWords = 1;
  static constexpr int32_t kSortHits = 2;
  static constexpr int32_t kSortDispersion = 3;
  static constexpr int32_t kSortRate = 4;
  static constexpr int32_t kSortFirstHit = 5;
  static constexpr int32_t kSortLastHit = 6;
  static constexpr int32_t kSortCategory = 7;

  TConcPlotList(TCVBaseHolder* holder, int32_t listType = kListType, int32_t signature = 0,
                TEntryFactory entries = EntryFactoryOf<TConcordancePlotEntry>());
  ~TConcPlotList() override;

  std::unique_ptr<TConcordancePlotEntry> OverallPlotEntry;
  bool overall_row_wanted = false;
  int32_t words_in_all_relevant_files = 0;
  int32_t words_in_largest_file = 0;

  // The document the captions and full file names come from (not owned; may be nullptr).
  void SetPlotDocument(const TConcPlotDocument* document) { fDocument = document; }
  const TConcPlotDocument* PlotDocument() const { return fDocument; }

  TConcordancePlotEntry* At(int32_t i) const { return dynamic_cast<TConcordancePlotEntry*>(Get(i)); }
  // The overall entry pooled from the rows: every hit rescaled to the largest text, the word
  // totals, and whether the overall row is wanted (several texts or search words among the rows).
  void ComputeOverallEntry();
  // The record of a data row: with the overall row shown row 0 is the overall entry and row r
  // entry r − 1, else row r is entry r; nullptr outside the rows.
  const TVersion21PlotEntryRec* CPlotDatum(int32_t row) const;
  // The caption: file label and search word (the document's search word for lists of version 20
  // or less), the file name first when the plot options say so.
  std::u16string FilenameWithSW(const TVersion21PlotEntryRec& rec) const;
  // The full name of the row's text in the source-text list; empty for the overall row or a set.
  std::u16string FullFilenameFromPlot(const TVersion21PlotEntryRec& rec) const;

  int32_t OverallCount() const override { return overall_row_wanted ? 1 : 0; }
  // The hit list of a data row, counted as CPlotDatum counts them.
  const TGeneralPlotDataList* GeneralPlotListOfRow(int32_t row) const override;
  std::u16string RowCaption(const TVersion21PlotEntryRec& rec) const override { return FilenameWithSW(rec); }
  // The rate column's heading follows the words-per basis (per thousand at least).
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSortSettingsToDefault(bool clearing) override;
  void EnsureAlphabeticalAscendingSort() override;
  // Removes the entry and pools the overall row anew.
  void Remove(int32_t index) override;
  // Version at least 22, the result-list form, the overall entry, the plot settings.
  bool SaveToStream(TStream& s) override;
  // The mirror, by the stored version: the overall entry from version 16 (computed from the rows
  // before), the plot settings from version 22. False, the list left empty and the plot settings
  // as they were, when a present part fails.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override;

  // The words-per basis of the rate column: the number display, per thousand at least.
  static int32_t RateDisplayMode();
  // The value a row sorts by under a sort code (0 and 7 sort by text and give 0).
  static double SortValue(const TVersion21PlotEntryRec& rec, int32_t code);

private:
  void ResetOverallEntry(int32_t divisions);
  // Whether the rows hold several texts, several search words.
  void SeveralTextsOrWords(bool& texts, bool& words) const;

  const TConcPlotDocument* fDocument = nullptr;
  struct TSortBase {
    std::u16string caption;
    std::u16string category;
    double value = 0;
  };
  std::vector<TSortBase> fSortBase;
};

// Computes the plot rows of the document's concordance into plots: one row per text and search
// word with hits (with afterOptionsChosen, per chosen group of texts and of search words), and the
// overall entry pooling every hit. True when the list has rows. False without texts or lines, or
// after a stop (the list then left empty). Throws std::runtime_error when there are lines but no
// search words.
bool ComputePlot(TConcPlotDocument& document, TConcPlotList& plots, bool afterOptionsChosen);

}  // namespace corvane
