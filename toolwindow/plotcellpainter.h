// The plot cells of the result grids: a mark for each hit at its word position across the cell,
// the ruler's divisions behind the marks, painted alike on screen, in print and in the preview;
// and the one mapping between word positions and pixels of a plot cell.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/grid_data_rec.h"
#include "platform/settings/settingsrecords.h"

class QPainter;
class QRect;

namespace corvane {

// The menu tag of "Ruler", whose check shows the ruler in plot cells.
inline constexpr int32_t kRulerMenuTag = 46;

// How plot cells look: colours 0xRRGGBB.
struct TPlotCellStyle {
  int32_t fLineColour = 0x1F3A93;        // the marks
  int32_t fBackgroundColour = 0xFFFFFF;  // behind the marks
  int32_t fRulerColour = 0x808080;       // the divisions, drawn faint
  int32_t fDivisions = 8;                // brought into 2..10,000 when painted
  bool fRuler = false;                   // whether the divisions are drawn

  friend bool operator==(const TPlotCellStyle&, const TPlotCellStyle&) = default;
};

// The style of the ruler, plot and word-cloud features (plot-line, plot-background and ruler
// colours, divisions), the ruler drawn when ruler is set.
TPlotCellStyle PlotCellStyleOf(const TRulerPlotWordCloudFeatures& features, bool ruler);
// The style the settings keep: their features, the ruler as "Ruler" is checked.
TPlotCellStyle StoredPlotCellStyle();
// The style in black and white: black marks on white, a grey ruler.
TPlotCellStyle MonochromeOf(TPlotCellStyle style);
// The colour the ruler's lines are drawn in: the ruler colour half-way to the background.
int32_t FaintRulerColour(const TPlotCellStyle& style);

// What a plot cell shows: the hits' word positions on a scale of words.
struct TPlotCellData {
  std::vector<int32_t> fPositions;
  int32_t fWords = 0;

  friend bool operator==(const TPlotCellData&, const TPlotCellData&) = default;
};
// The plot of a list's cell when it is a plot cell (its positions, its value the scale);
// nothing for other cells.
std::optional<TPlotCellData> PlotCellDataOf(const TGrid_data_rec& cell);

// The pixel, from the cell's left edge, of word position in a cell width pixels wide on a scale
// of words: round(position × width / words), kept within 0..width − 1. −1 when words or width
// is not above 0.
int32_t PlotMarkX(int64_t position, int32_t words, int32_t width);
// The inverse: the word under pixel x of the cell, round(x × words / width) with the scale in
// single precision (as the plotting lists turn a click into a word), kept within 0..words.
// 0 when words or width is not above 0.
int32_t WordNumFromPlotX(int32_t x, int32_t words, int32_t width);
// The pixels of the lines between divisions (1 .. divisions − 1) across width pixels:
// round(d × width / divisions); divisions brought into 2..10,000. Empty when width is not above 0.
std::vector<int32_t> PlotDivisionXs(int32_t divisions, int32_t width);

// Paints the plot into rect: the background band, the ruler's lines when the style has the
// ruler, and a one-unit mark for each position. Nothing at all without positions or words.
void PaintPlotCell(QPainter& painter, const QRect& rect, const TPlotCellData& data, const TPlotCellStyle& style);

}  // namespace corvane
