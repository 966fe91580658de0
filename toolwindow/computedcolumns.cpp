// Column totals and computed columns of a result grid.
#include "toolwindow/computedcolumns.h"

#include <QCoreApplication>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/messages.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settingsrecords.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/cvgridcellhandler.h"

namespace corvane {
namespace {

// The ruler divisions of the grid's cell handler, else of the settings.
int32_t RulerDivisions(const TCV_Grid* grid) {
  const TCVGridCellHandler* handler = grid != nullptr ? grid->CellHandler() : nullptr;
  const TRulerPlotWordCloudFeatures features =
      handler != nullptr ? handler->RulerPlotWordCloudFeatures() : GetRulerPlotWordCloudFeatures();
  return features.Get(TRulerPlotWordCloudFeatures::Divisions);
}

// Follows a change to the list's headings: the grid's header columns are set up anew before the
// grid is refreshed.
void ShowNewHeadings(TCV_Grid& grid) {
  grid.SetupHeaderOriginalColumns();
  grid.RefreshGrid();
  grid.ColumnsChanged();
}

}  // namespace

bool AskAndComputeColumnTotals(TCV_Grid* grid, TCVBaseLemmaMatchCapableList* list) {
  // Pending events are handled before the question appears, so their handlers run before the list
  // is examined.
  QCoreApplication::processEvents();
  if (list == nullptr) return false;
  // Both conditions must hold for a plain removal; totals that are present but switched off lead
  // to the question instead.
  if (list->ColumnTotalsOn() && list->HasColumnTotals()) {
    list->RemoveColumnTotals();
  } else if (AskYesNo(kComputeColumnTotalsQ, true, static_cast<QWidget*>(grid))) {
    // The busy object lives to the end of this branch, so it covers the computing but neither the
    // question nor the refresh below.
    TBusyCursor busy;
    list->ComputeColumnTotals(RulerDivisions(grid));
  } else {
    list->RemoveColumnTotals();
  }
  if (grid != nullptr) grid->RefreshGrid();
  // Read back from the list, so the answer is its actual state and not merely what the user chose.
  return list->HasColumnTotals();
}

bool GridAddOrDeleteColumn(TCV_Grid& grid, int32_t kind, int32_t column, bool add, const std::u16string& formula,
                           const TLaterNote& note) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (list == nullptr) return false;
  // Only a new column of kind 0 has its formula checked. A refusal returns here, before the list's
  // columns or the grid's headings are touched; deletions and the other kinds go straight on.
  if (kind == 0 && add && !AddParseString(&grid, 0, formula)) return false;
  // Success is judged by the number of headings: 12 before and 13 after gives true, 12 and 12
  // gives false. The grid is refreshed in either case.
  const int32_t before = list->GridHeadings().Count();
  std::u16string name;
  AddOrDeleteComputedColumn(list, kind, add, name, note, column);
  Global_Update_Parser();
  ShowNewHeadings(grid);
  return list->GridHeadings().Count() != before;
}

TFormColumns::TOnNewColumnCreateOrDelete ColumnCreateOrDeleteHandler(TCV_Grid& grid, TLaterNote note) {
  // The handler holds the grid by reference, so the grid must outlive it, while the note is moved
  // in and belongs to the handler. The answer of GridAddOrDeleteColumn is dropped, as the callback
  // returns nothing.
  return [&grid, note = std::move(note)](TGridView*, int32_t kind, int32_t column, bool add,
                                         const std::u16string& formula) {
    GridAddOrDeleteColumn(grid, kind, column, add, formula, note);
  };
}

}  // namespace corvane
