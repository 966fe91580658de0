// The plot cells of the result grids.
#include "toolwindow/plotcellpainter.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/settings/recordcalls.h"
#include "toolwindow/menusettings.h"

namespace corvane {
namespace {

// Turns hit positions counted in words into one-pixel marks inside a cell's rectangle.
// PlotCellDataOf takes positions and scale from a grid cell, PlotCellStyleOf gathers the look, and
// PaintPlotCell lays down background, ruler lines and marks in that order. PlotMarkX and
// PlotDivisionXs round in the same integer way, so marks and ruler lines agree, while
// WordNumFromPlotX leads from a pixel back to a word. Nothing is kept between calls.
constexpr int32_t kMinDivisions = 2;
constexpr int32_t kMaxDivisions = 10000;
// Rows at least this high keep a margin above and below the marks.
constexpr int32_t kMarginFromHeight = 8;
constexpr int32_t kMargin = 2;

QColor RGBColour(int32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

TPlotCellStyle PlotCellStyleOf(const TRulerPlotWordCloudFeatures& features, bool ruler) {
  TPlotCellStyle s;
  s.fLineColour = features.Get(TRulerPlotWordCloudFeatures::PlotLineColour) & 0xFFFFFF;
  s.fBackgroundColour = features.Get(TRulerPlotWordCloudFeatures::PlotBackgroundColour) & 0xFFFFFF;
  s.fRulerColour = features.Get(TRulerPlotWordCloudFeatures::RulerColour) & 0xFFFFFF;
  s.fDivisions = features.Get(TRulerPlotWordCloudFeatures::Divisions);
  s.fRuler = ruler;
  return s;
}

TPlotCellStyle StoredPlotCellStyle() {
  return PlotCellStyleOf(GetRulerPlotWordCloudFeatures(), GetAllMenuCheckStates()[kRulerMenuTag]);
}

TPlotCellStyle MonochromeOf(TPlotCellStyle style) {
  style.fLineColour = 0x000000;
  style.fBackgroundColour = 0xFFFFFF;
  style.fRulerColour = 0x808080;
  return style;
}

int32_t FaintRulerColour(const TPlotCellStyle& style) {
  auto half = [&](int shift) {
    // Averages one colour channel, rounding down: ruler 0x80 on background 0xFF gives 383 / 2 =
    // 191, so the default grey becomes 0xBFBFBF.
    return (((style.fRulerColour >> shift) & 0xFF) + ((style.fBackgroundColour >> shift) & 0xFF)) / 2;
  };
  return (half(16) << 16) | (half(8) << 8) | half(0);
}

std::optional<TPlotCellData> PlotCellDataOf(const TGrid_data_rec& cell) {
  // Only the kind decides whether there is a plot. A plot cell with an unusable scale still
  // returns data, with fWords 0, which PaintPlotCell leaves unpainted.
  if (cell.fValueKind != kCellPlotPositions) return std::nullopt;
  TPlotCellData d;
  d.fPositions = cell.fPositions;
  // The scale is a word count; anything past Int32 or below 0 has no plot.
  d.fWords = cell.fValue >= 1 && cell.fValue <= INT32_MAX ? static_cast<int32_t>(std::lround(cell.fValue)) : 0;
  return d;
}

int32_t PlotMarkX(int64_t position, int32_t words, int32_t width) {
  if (words <= 0 || width <= 0) return -1;
  // Positions past the end go to the last pixel; keeping them at words also keeps the product small.
  const int64_t p = std::clamp<int64_t>(position, 0, words);
  // Position 5 of 10 words in 100 pixels gives 1010 / 20 = 50; position 10 gives 100, which the
  // next line brings back to pixel 99.
  const int64_t x = (2 * p * width + words) / (2 * int64_t{words});  // rounded, halves up
  return static_cast<int32_t>(std::min<int64_t>(x, width - 1));
}

int32_t WordNumFromPlotX(int32_t x, int32_t words, int32_t width) {
  if (words <= 0 || width <= 0) return 0;
  const float scale = static_cast<float>(words) / static_cast<float>(width);
  // Where words outnumber pixels the way back is coarse: with 1000 words in 100 pixels, word 503
  // is marked at pixel 50, which reads back as word 500.
  const long word = std::lround(static_cast<float>(x) * scale);
  return static_cast<int32_t>(std::clamp<long>(word, 0, words));
}

std::vector<int32_t> PlotDivisionXs(int32_t divisions, int32_t width) {
  std::vector<int32_t> xs;
  if (width <= 0) return xs;
  // At least 2, so n - 1 below cannot be negative or zero.
  const int64_t n = std::clamp(divisions, kMinDivisions, kMaxDivisions);
  xs.reserve(static_cast<size_t>(n - 1));
  for (int64_t d = 1; d < n; ++d) {
    // With 8 divisions over 100 pixels the first line is at 208 / 16 = 13, the second at 408 / 16
    // = 25.
    const int32_t x = static_cast<int32_t>(std::min<int64_t>((2 * d * width + n) / (2 * n), width - 1));
    if (xs.empty() || xs.back() != x) xs.push_back(x);  // more divisions than pixels: one line each
  }
  return xs;
}

void PaintPlotCell(QPainter& painter, const QRect& rect, const TPlotCellData& data, const TPlotCellStyle& style) {
  const int32_t width = rect.width();
  if (data.fPositions.empty() || data.fWords <= 0 || width <= 0 || rect.height() <= 0) return;
  const int32_t margin = rect.height() >= kMarginFromHeight ? kMargin : 0;
  const int32_t top = rect.top() + margin;
  const int32_t height = rect.height() - 2 * margin;

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(rect.left(), top, width, height), RGBColour(style.fBackgroundColour));
  if (style.fRuler) {
    const QColor faint = RGBColour(FaintRulerColour(style));
    for (int32_t x : PlotDivisionXs(style.fDivisions, width)) painter.fillRect(QRect(rect.left() + x, top, 1, height), faint);
  }
  const QColor line = RGBColour(style.fLineColour);
  // No mark can match -1, since PlotMarkX returns it only for the sizes already turned away above.
  // Only neighbours in the list are compared; a pixel met again later is just filled with the same
  // colour.
  int32_t last = -1;
  for (int32_t p : data.fPositions) {
    const int32_t x = PlotMarkX(p, data.fWords, width);
    if (x == last) continue;  // hits on one pixel make one mark
    painter.fillRect(QRect(rect.left() + x, top, 1, height), line);
    last = x;
  }
  painter.restore();
}

}  // namespace corvane
