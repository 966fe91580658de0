// A result list as a printable grid: its visible headings as columns and its rows through the
// list's own cell calls (DrawgridDataRec), numbers shown with the holder's decimal places, and
// after them the list's column-totals rows in bold, as the grid shows them.
#pragma once

#include <cstdint>
#include <functional>

#include "toolwindow/printablegrid.h"

namespace corvane {

class TCVBaseDataClass;

class TListPrintableGrid : public TPrintableGrid {
public:
  // The list is not owned and must outlive the grid.
  explicit TListPrintableGrid(TCVBaseDataClass& list);

  int32_t ListType() const override;
  int32_t PrintColumnCount() const override;
  // The overall rows, then the entries, then the column-totals rows.
  int32_t PrintRowCount() const override;
  // The row numbers (true column 0) when they are shown, else none.
  int32_t FixedColumnCount() const override;
  // The column's heading width.
  int32_t ColumnWidth(int32_t column) const override;
  // Changes the heading's width.
  void SetColumnWidth(int32_t column, int32_t width) override;
  int32_t RowHeight(int32_t row) const override;
  TPrintCell PrintCell(int32_t column, int32_t row) const override;
  void SetTopRow(int32_t row) override { fTopRow = row; }
  void SetCurrentRow(int32_t row) override { fCurrentRow = row; }
  void GridRepaint() override;

  void SetRowHeight(int32_t height) { fRowHeight = height; }
  int32_t TopRow() const { return fTopRow; }
  int32_t CurrentRow() const { return fCurrentRow; }
  // Called on every GridRepaint.
  void SetOnRepaint(std::function<void()> repaint) { fOnRepaint = std::move(repaint); }
  TCVBaseDataClass& List() const { return fList; }

private:
  // The heading index of a visible column; -1 outside them.
  int32_t HeadingOfColumn(int32_t column) const;
  // The totals row (1..) that a print row shows; 0 for any other row.
  int32_t TotalsRowOf(int32_t row) const;

  TCVBaseDataClass& fList;
  int32_t fRowHeight = 24;  // the grid's default row height
  int32_t fTopRow = 0;
  int32_t fCurrentRow = 0;
  std::function<void()> fOnRepaint;
};

}  // namespace corvane
