// What the shared dialogs need of a result grid: its list, its current cell, selecting and
// showing rows, the text of a cell, and a repaint. The grid widget implements it; TListGridView
// is a plain implementation over a list, for windows without a grid widget and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gridheaderlist.h"

namespace corvane {

class TCVBaseDataClass;

class TGridView {
public:
  virtual ~TGridView() = default;

  // The list the grid shows; nullptr when none.
  virtual TCVBaseDataClass* GridList() const = 0;
  virtual int32_t GridKind() const = 0;
  // Data rows, counted from 0 (the heading row is not one).
  virtual int32_t RowCount() const = 0;
  virtual int32_t CurrentRow() const = 0;
  // The true column of the current cell.
  virtual int32_t CurrentColumn() const = 0;
  virtual void SetCurrentRow(int32_t row) = 0;
  virtual void SetTopRow(int32_t row) = 0;
  // Makes the cell current and selects it alone.
  virtual void SelectACell(int32_t column, int32_t row) = 0;
  // Selects these data rows (and no others).
  virtual void SelectRows(const std::vector<int32_t>& rows) = 0;
  // The list row shown at a data row.
  virtual int32_t RowToCVBaseListRow(int32_t row) const = 0;
  // The headings the grid shows.
  virtual TGridHeaderList GetGridHeaders() const = 0;
  // A cell's text as the grid shows it: prefix, text and suffix; a number with its column's decimals.
  virtual std::u16string CellText(int32_t column, int32_t row) const = 0;
  // Removes the highlighting of the search words.
  virtual void ClearSearchDisplay() = 0;
  virtual void Refresh() = 0;
};

// A list cell's text as a grid shows it: the list's cell (DrawgridDataRec), a numeric column's
// number from NumericalData with the heading's decimals, "" for no value.
std::u16string CellTextOfListRow(TCVBaseDataClass& list, int32_t column, int32_t row);

// A grid view over a list: the grid rows are the list rows, the headings the list's.
class TListGridView : public TGridView {
public:
  explicit TListGridView(TCVBaseDataClass* list = nullptr) : fList(list) {}

  void SetList(TCVBaseDataClass* list) { fList = list; }
  void SetCurrentColumn(int32_t column) { fColumn = column; }
  int32_t TopRow() const { return fTopRow; }
  const std::vector<int32_t>& SelectedRows() const { return fSelected; }
  int32_t RefreshCount() const { return fRefreshes; }
  int32_t SearchDisplayClears() const { return fSearchClears; }

  TCVBaseDataClass* GridList() const override { return fList; }
  int32_t GridKind() const override;
  int32_t RowCount() const override;
  int32_t CurrentRow() const override { return fRow; }
  int32_t CurrentColumn() const override { return fColumn; }
  void SetCurrentRow(int32_t row) override { fRow = row; }
  void SetTopRow(int32_t row) override { fTopRow = row; }
  void SelectACell(int32_t column, int32_t row) override;
  void SelectRows(const std::vector<int32_t>& rows) override { fSelected = rows; }
  int32_t RowToCVBaseListRow(int32_t row) const override { return row; }
  TGridHeaderList GetGridHeaders() const override;
  std::u16string CellText(int32_t column, int32_t row) const override;
  void ClearSearchDisplay() override { ++fSearchClears; }
  void Refresh() override { ++fRefreshes; }

private:
  TCVBaseDataClass* fList;  // not owned
  int32_t fRow = 0;
  int32_t fColumn = 1;
  int32_t fTopRow = 0;
  std::vector<int32_t> fSelected;
  int32_t fRefreshes = 0;
  int32_t fSearchClears = 0;
};

}  // namespace corvane
