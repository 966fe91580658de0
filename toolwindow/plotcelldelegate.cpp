// The plot cells of a result grid on screen.
#include "toolwindow/plotcelldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace corvane {

// Every paint first asks the cell source: without a plot the base delegate does all the work,
// otherwise the widget's style draws an empty item and PaintPlotCell draws on top, in a style
// fetched anew for each cell.
TPlotCellDelegate::TPlotCellDelegate(TCellSource cells, TStyleSource style, QObject* parent)
    : QStyledItemDelegate(parent), fCells(std::move(cells)), fStyle(std::move(style)) {}

void TPlotCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const std::optional<TPlotCellData> plot = fCells ? fCells(index) : std::nullopt;
  if (!plot) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // Must follow initStyleOption, which would put the model's text back.
  opt.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  PaintPlotCell(*painter, option.rect, *plot, Style());
}

}  // namespace corvane
