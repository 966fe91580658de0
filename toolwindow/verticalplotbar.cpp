// The vertical plot bar.
#include "toolwindow/verticalplotbar.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace corvane {

// Draws plotted positions as lines across a bar, with RowOf scaling each from the range to a pixel
// row and the setters asking for a repaint.
TVerticalPlotBar::TVerticalPlotBar(QWidget* parent) : QWidget(parent) { setMinimumWidth(12); }

void TVerticalPlotBar::SetRange(int64_t first, int64_t last) {
  fFirst = first;
  // A last below first collapses the range to one value, which RowOf maps to row 0.
  fLast = std::max(first, last);
  update();
}

void TVerticalPlotBar::SetPlotLines(std::vector<int64_t> positions) {
  fLines = std::move(positions);
  update();
}

void TVerticalPlotBar::SetPlotLineColour(const QColor& c) {
  fLineColour = c;
  update();
}

void TVerticalPlotBar::SetRulerColour(const QColor& c) {
  fRulerColour = c;
  update();
}

void TVerticalPlotBar::SetRulerVisible(bool on) {
  fRuler = on;
  update();
}

void TVerticalPlotBar::SetRulerDivisions(int32_t n) {
  fDivisions = std::clamp(n, 1, 100);
  update();
}

int32_t TVerticalPlotBar::RowOf(int64_t position, int32_t height) const {
  if (height <= 1) return 0;
  const int64_t p = std::clamp(position, fFirst, fLast);
  const double share = fLast > fFirst ? static_cast<double>(p - fFirst) / static_cast<double>(fLast - fFirst) : 0.0;
  // Scaled to height - 1 so that the last position lands on the bottom row. In a range of 1 to 101
  // and a height of 201, position 51 gives row 100.
  return static_cast<int32_t>(share * (height - 1) + 0.5);
}

QSize TVerticalPlotBar::sizeHint() const { return {24, 200}; }

void TVerticalPlotBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (fRuler) {
    p.setPen(fRulerColour);
    // Starts at 1, so 8 divisions of 200 pixels give seven ticks, from row 25 to row 175.
    for (int32_t k = 1; k < fDivisions; ++k) {
      const int32_t y = height() * k / fDivisions;
      p.drawLine(0, y, width() / 3, y);
    }
  }
  p.setPen(fLineColour);
  for (int64_t pos : fLines) {
    const int32_t y = RowOf(pos, height());
    p.drawLine(2, y, width() - 3, y);
  }
}

}  // namespace corvane
