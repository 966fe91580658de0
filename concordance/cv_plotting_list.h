// The base of the dispersion-plot lists: finding the hit nearest to a clicked word, stepping
// from hit to hit across rows, converting between pixels of a plot cell and word numbers, handing
// a row's hits to the grid, and the document's plot settings in the list's stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "concordance/concordance_plot_entry.h"
#include "concordance/general_plot_data_list.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

// The hit last chosen by a click or a step.
struct TContextHitnumAndWordnum_rec {
  std::u16string ctx;
  int32_t grid_row_number = 0;  // the grid row, the heading row being 0
  int32_t hitnum = 0;           // the hit's index in its row's list
  int32_t wrdnum = 0;           // the hit's word position

  friend bool operator==(const TContextHitnumAndWordnum_rec&, const TContextHitnumAndWordnum_rec&) = default;
};

// Where the marks of a plot cell go: one x per hit, and the division lines.
struct TPlotCellGeometry {
  std::vector<int32_t> marks;      // pixel of each hit, in the list's order
  std::vector<int32_t> divisions;  // pixel of each inner division line
};

class TCVPlottingList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kSettingsSize = 60;
  // A hit number that stands for the last hit of a row while stepping back.
  static constexpr int32_t kLastHit = -99;

  TCVPlottingList(TCVBaseHolder* document, int32_t gridKind, int32_t listType, int32_t signature,
                  TEntryFactory entries);

  TContextHitnumAndWordnum_rec LastGoodContextHitnumAndWordNumRec;

  bool CloudDataNeedsSorting() const override { return true; }
  // max(0, row − OverallCount).
  int32_t ConvertedForFrequency(int32_t row) const override;

  // The hit list of a data row; nullptr outside the rows. The base has none.
  virtual const TGeneralPlotDataList* GeneralPlotListOfRow(int32_t row) const;
  // The caption of a row (its file label here); plot lists give their own.
  virtual std::u16string RowCaption(const TVersion21PlotEntryRec& rec) const { return rec.plot_filename; }

  // The cell becomes a plot cell holding the positions of every hit, in order.
  static void PlotPositionsToGridData(TGrid_data_rec& cell, const TGeneralPlotDataList& list);
  // The hit nearest to wordNumber within wordsInFile div 100 words on either side (the first
  // of equals); true and result filled (and remembered) when there is one, else false and result
  // all zero and empty. gridRow is the grid row of the plot (the heading row being 0).
  bool NearestContextWord(const TGeneralPlotDataList& list, int32_t wordsInFile, TContextHitnumAndWordnum_rec& result,
                          int32_t gridRow, int32_t plotWidth, int32_t wordNumber);
  // Steps (+1 or −1) from the remembered hit, on to the next or previous row past either end of
  // a row. The list of the new hit, whose index is then the remembered hit number, and its data
  // row in row; nullptr when the rows run out, the remembered hit then kept as it was.
  const TGeneralPlotDataList* NextGeneralPlotList(int32_t step, int32_t& row);
  // The word number under a pixel of a plot cell: round(pixel × W / |cellWidth|), W the list's
  // own scale for the overall row, else wordsInFile. 0 for a cell of no width.
  static int32_t WordNumFromPlotPixelPosition(const TGeneralPlotDataList& list, bool isOverall, int32_t cellWidth,
                                              int32_t pixel, int32_t wordsInFile);
  // The inverse: the pixel of each hit (round(position × |cellWidth| / W), at most the last
  // pixel) and of the lines between the list's divisions. Empty for a cell or scale of nothing.
  static TPlotCellGeometry PlotCellGeometry(const TGeneralPlotDataList& list, bool isOverall, int32_t cellWidth,
                                            int32_t wordsInFile);

  // The 60-byte plot settings of the owning document (of the list when it has no document).
  // Reading changes them only when all 60 bytes came.
  bool ReadPlotSettings(TStream& s);
  bool SavePlotSettings(TStream& s) const;
  const TGeneralPlotSettings& PlotSettings() const;
  TGeneralPlotSettings& PlotSettings();

private:
  TGeneralPlotSettings fOwnPlotSettings;
};

}  // namespace corvane
