// The result grid behind the shared dialogs' grid view.
#include "toolwindow/cvgridview.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "toolwindow/cvgrid.h"

namespace corvane {

// Passes calls made through TGridView on to the result grid, translating a true column where the
// grid wants a grid position. Row numbers go through unchanged. Nothing is cached, so each answer
// is the grid's at that moment.
TCVBaseDataClass* TCVGridView::GridList() const { return fGrid.List(); }
int32_t TCVGridView::GridKind() const { return fGrid.GridKind(); }
int32_t TCVGridView::RowCount() const { return fGrid.RowCount(); }
int32_t TCVGridView::CurrentRow() const { return fGrid.CurrentRow(); }
int32_t TCVGridView::CurrentColumn() const { return fGrid.CurrentTrueColumn(); }
void TCVGridView::SetCurrentRow(int32_t row) { fGrid.SetCurrentRow(row); }

void TCVGridView::SetTopRow(int32_t row) {
  // Scrolling aims at column 0, so it needs at least one column as well as an existing row.
  if (row < 0 || row >= fGrid.RowCount() || fGrid.model()->columnCount() == 0) return;
  fGrid.scrollTo(fGrid.model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void TCVGridView::SelectACell(int32_t column, int32_t row) {
  const int c = fGrid.GridColumnOfTrueColumn(column);
  // A column that is not shown falls back to the current one, and a current column of -1 becomes
  // 0, so the row is still selected.
  fGrid.SelectACell(c >= 0 ? c : std::max(fGrid.CurrentColumn(), 0), row);
}

void TCVGridView::SelectRows(const std::vector<int32_t>& rows) {
  QItemSelectionModel* selection = fGrid.selectionModel();
  const int columns = fGrid.model()->columnCount();
  selection->clearSelection();
  // The old selection is already cleared, so without columns the result is an empty selection.
  if (columns == 0) return;
  for (int32_t r : rows)
    if (r >= 0 && r < fGrid.RowCount())
      selection->select(QItemSelection(fGrid.model()->index(r, 0), fGrid.model()->index(r, columns - 1)),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int32_t TCVGridView::RowToCVBaseListRow(int32_t row) const { return fGrid.RowToCVBaseListRow(row); }

TGridHeaderList TCVGridView::GetGridHeaders() const {
  const TCVBaseLemmaMatchCapableList* list = fGrid.List();
  return list ? list->GridHeadings() : TGridHeaderList();
}

// The grid takes the row first, so the arguments change places here.
std::u16string TCVGridView::CellText(int32_t column, int32_t row) const { return fGrid.CellText(row, column); }

// The grid highlights no search words of its own.
void TCVGridView::ClearSearchDisplay() { fGrid.RefreshGrid(); }

void TCVGridView::Refresh() { fGrid.RefreshGrid(); }

}  // namespace corvane
