// The item delegate of a result grid that paints its plot cells; every other cell is painted as
// the view paints it.
#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "toolwindow/plotcellpainter.h"

namespace corvane {

class TPlotCellDelegate : public QStyledItemDelegate {
public:
  // The plot of a cell (nothing for a cell that is no plot cell) and the style plots are
  // painted in now; an empty source has no plot cells, an empty style the default style.
  using TCellSource = std::function<std::optional<TPlotCellData>(const QModelIndex&)>;
  using TStyleSource = std::function<TPlotCellStyle()>;

  TPlotCellDelegate(TCellSource cells, TStyleSource style, QObject* parent = nullptr);

  // A plot cell: the view's own background, selection and focus without text, then the plot
  // across the whole cell (so the cell's x offsets are the plot's pixels).
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  TPlotCellStyle Style() const { return fStyle ? fStyle() : TPlotCellStyle(); }

private:
  TCellSource fCells;
  TStyleSource fStyle;
};

}  // namespace corvane
