// The result grid as the shared dialogs see a grid (TGridView): columns are true columns there.
#pragma once

#include "toolwindow/gridview.h"

namespace corvane {

// Lets code written against TGridView work on a TCV_Grid, by forwarding to the grid given at
// construction.
class TCV_Grid;

class TCVGridView : public TGridView {
public:
  explicit TCVGridView(TCV_Grid& grid) : fGrid(grid) {}

  TCVBaseDataClass* GridList() const override;
  int32_t GridKind() const override;
  int32_t RowCount() const override;
  int32_t CurrentRow() const override;
  int32_t CurrentColumn() const override;
  void SetCurrentRow(int32_t row) override;
  void SetTopRow(int32_t row) override;
  void SelectACell(int32_t column, int32_t row) override;
  void SelectRows(const std::vector<int32_t>& rows) override;
  int32_t RowToCVBaseListRow(int32_t row) const override;
  TGridHeaderList GetGridHeaders() const override;
  std::u16string CellText(int32_t column, int32_t row) const override;
  void ClearSearchDisplay() override;
  void Refresh() override;

  // Gives a changeable grid even from a const view, since constness does not reach through the
  // reference.
  TCV_Grid& Grid() const { return fGrid; }

private:
  // Not owned: the grid must outlive this view.
  TCV_Grid& fGrid;
};

}  // namespace corvane
