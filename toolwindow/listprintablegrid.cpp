// A result list as a printable grid.
#include "toolwindow/listprintablegrid.h"

#include <algorithm>

#include "foundation/cell_export.h"
#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"

namespace corvane {

// Turns a result list into the columns, rows and cells of a printout. Print columns count visible
// headings only, so column calls first go through HeadingOfColumn to find the heading index.
// TotalsRowOf tells the list's own rows from the totals rows after them. PrintCell uses both,
// fetches the raw cell from the list and turns it into text, colours and alignment.
TListPrintableGrid::TListPrintableGrid(TCVBaseDataClass& list) : fList(list) {}

int32_t TListPrintableGrid::ListType() const { return fList.ListType(); }

int32_t TListPrintableGrid::HeadingOfColumn(int32_t column) const {
  if (column < 0) return -1;
  const TGridHeaderList& h = fList.GridHeadings();
  int32_t seen = 0;
  for (int32_t i = 0; i < h.Count(); ++i) {
    if (!h.Visible(i)) continue;
    // With headings visible, hidden, visible, column 1 gives index 2, because seen is still 1 when
    // the third heading is reached.
    if (seen == column) return i;
    ++seen;
  }
  return -1;
}

int32_t TListPrintableGrid::PrintColumnCount() const {
  const TGridHeaderList& h = fList.GridHeadings();
  int32_t n = 0;
  for (int32_t i = 0; i < h.Count(); ++i) n += h.Visible(i) ? 1 : 0;
  return n;
}

int32_t TListPrintableGrid::FixedColumnCount() const {
  const int32_t first = HeadingOfColumn(0);
  return first >= 0 && fList.GridHeadings().Datum(first)->fColumn == 0 ? 1 : 0;
}

int32_t TListPrintableGrid::PrintRowCount() const {
  // A negative number of totals rows counts as none, so it cannot shorten the list.
  return fList.TotalRowCount() + std::max(fList.ColumnTotalRows(), 0);
}

int32_t TListPrintableGrid::TotalsRowOf(int32_t row) const {
  const int32_t data = fList.TotalRowCount();
  // With 10 list rows and 2 totals rows, row 10 gives 1, row 11 gives 2 and row 12 gives 0.
  return row >= data && row < PrintRowCount() ? row - data + 1 : 0;
}

int32_t TListPrintableGrid::ColumnWidth(int32_t column) const {
  const int32_t i = HeadingOfColumn(column);
  return i < 0 ? 0 : fList.GridHeadings().Width(i);
}

void TListPrintableGrid::SetColumnWidth(int32_t column, int32_t width) {
  const int32_t i = HeadingOfColumn(column);
  if (i >= 0) fList.GridHeadings().SetWidth(i, width);
}

int32_t TListPrintableGrid::RowHeight(int32_t) const { return fRowHeight; }

TPrintCell TListPrintableGrid::PrintCell(int32_t column, int32_t row) const {
  TPrintCell out;
  const int32_t i = HeadingOfColumn(column);
  if (i < 0) return out;
  const TGrid_head32* head = fList.GridHeadings().Datum(i);
  TGrid_data_rec cell;
  const int32_t totalsRow = TotalsRowOf(row);
  if (totalsRow > 0) {
    fList.GetColumnTotalDataForGrid(head->fColumn, totalsRow, cell);
    // A column shown with decimals shows its total with them too.
    if (cell.fValueKind == kCellNumber && head->fDecimals > 0) cell.fNumberFormat = 1;
  } else {
    fList.DrawgridDataRec(head->fColumn, row, cell, fList.GridKind());
  }
  // Negative rows are headings. Text from the list goes before the heading's own name, and the
  // number formatting below is not reached.
  if (row < 0) {
    out.fText = cell.fText.empty() ? head->fName : cell.fText;
    out.fBold = true;
    out.fAlignment = 0;
    return out;
  }
  // The assignment is meant: a cell with plot data goes out with its background colour but without
  // text.
  if ((out.fPlot = PlotCellDataOf(cell))) {
    out.fBackgroundColour = cell.fBackgroundColour;
    return out;
  }
  int32_t decimals = head->fDecimals;
  // A column without decimals of its own still gets them when the cell's number format asks: the
  // holder's places, or 2 without a holder.
  if (decimals == 0 && cell.fNumberFormat != 0) decimals = fList.Holder() ? fList.Holder()->DecimalPlaces() : 2;
  CellValueToText(cell, decimals);
  out.fText = RelevantAffixesOfStringData(cell);
  out.fAlignment = head->fAlignment;
  out.fTextColour = cell.fTextColour;
  out.fBackgroundColour = cell.fBackgroundColour;
  out.fBold = totalsRow > 0 || (head->fTypeface & 1) != 0;
  return out;
}

void TListPrintableGrid::GridRepaint() {
  if (fOnRepaint) fOnRepaint();
}

}  // namespace corvane
