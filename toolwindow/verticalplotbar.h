// A vertical plot bar: one line across the bar for each plotted position of a range, top to
// bottom, with an optional ruler of equal divisions.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace corvane {

class TVerticalPlotBar : public QWidget {
public:
  explicit TVerticalPlotBar(QWidget* parent = nullptr);

  // The range the positions lie in (first <= last); positions outside it are drawn at its ends.
  void SetRange(int64_t first, int64_t last);
  int64_t RangeFirst() const { return fFirst; }
  int64_t RangeLast() const { return fLast; }
  void SetPlotLines(std::vector<int64_t> positions);
  const std::vector<int64_t>& PlotLines() const { return fLines; }
  void SetPlotLineColour(const QColor& c);
  void SetRulerColour(const QColor& c);
  QColor PlotLineColour() const { return fLineColour; }
  QColor RulerColour() const { return fRulerColour; }
  void SetRulerVisible(bool on);
  bool RulerVisible() const { return fRuler; }
  void SetRulerDivisions(int32_t n);
  // The pixel row of a position in a bar of the given height.
  int32_t RowOf(int64_t position, int32_t height) const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int64_t fFirst = 1;
  int64_t fLast = 1;
  std::vector<int64_t> fLines;
  QColor fLineColour{0x1F, 0x3A, 0x93};
  QColor fRulerColour{0x80, 0x80, 0x80};
  bool fRuler = false;
  int32_t fDivisions = 8;
};

}  // namespace corvane
