// Cell texts of a list and the plain grid view over a list.
#include "toolwindow/gridview.h"

#include <cstdio>

#include "foundation/cvbasedataclass.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Turns list cells into the text a grid shows and serves a bare list as a grid. A cell goes from
// the list's DrawgridDataRec through CellTextOfListRow, which chooses between text and number and
// formats numbers with NumberText. The view keeps its own current cell and selection, and without
// a list it answers with zero or empty results.
std::u16string NumberText(double v, int32_t decimals) {
  char buf[64];
  if (decimals <= 0) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    // At most 15 decimals are written; 3.14159 with 2 decimals gives "3.14".
    std::snprintf(buf, sizeof buf, "%.*f", decimals > 15 ? 15 : decimals, v);
  }
  return U16(buf);
}

}  // namespace

std::u16string CellTextOfListRow(TCVBaseDataClass& list, int32_t column, int32_t row) {
  TGrid_data_rec cell;
  list.DrawgridDataRec(column, row, cell, list.GridKind());
  const TGrid_head32* h = list.GridHeadings().OfColumn(column);
  const int32_t decimals = h ? h->fDecimals : 0;
  // A blank, unfilled cell under a numeric heading takes its value from NumericalData instead.
  if (!cell.fFilled && cell.fText.empty() && h != nullptr && h->fNumeric) {
    TNumericalData d;
    list.NumericalData(column, row, d);
    return d.fValue == kNoValue ? std::u16string() : NumberText(d.fValue, decimals);
  }
  if (cell.fValueKind == kCellNumber) {
    if (cell.fNumberFormat == kNumberShownAsText) return cell.fText;
    // Column 0 is shown without decimals whatever its heading says.
    return cell.fValue == kNoValue ? std::u16string() : NumberText(cell.fValue, column == 0 ? 0 : decimals);
  }
  return cell.fPrefix + cell.fText + cell.fSuffix;
}

int32_t TListGridView::GridKind() const { return fList ? fList->GridKind() : 0; }

int32_t TListGridView::RowCount() const { return fList ? fList->Count() : 0; }

void TListGridView::SelectACell(int32_t column, int32_t row) {
  fColumn = column;
  fRow = row;
  fSelected = {row};
}

TGridHeaderList TListGridView::GetGridHeaders() const { return fList ? fList->GridHeadings() : TGridHeaderList(); }

std::u16string TListGridView::CellText(int32_t column, int32_t row) const {
  return fList ? CellTextOfListRow(*fList, column, row) : std::u16string();
}

}  // namespace corvane
