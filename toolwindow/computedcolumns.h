// Column totals and computed columns of a result grid: the totals command (ask, compute or remove)
// and the column layout dialog's requests for new or deleted columns, carried out on the grid's
// list and shown in the grid at once.
#pragma once

#include <cstdint>
#include <string>

#include "toolwindow/gridcolumnsu.h"
#include "toolwindow/multitoolbase_grid.h"

namespace corvane {

class TCV_Grid;
class TCVBaseLemmaMatchCapableList;

// The question before the totals are computed.
inline constexpr const char* kComputeColumnTotalsQ = "Compute the totals of each number column?";

// With the list's totals shown they are removed; otherwise, after the user agrees, the list
// computes them (in the ruler divisions of the grid's cell handler) or, when the user declines,
// any totals are removed. The grid follows the list; answers whether totals are present.
bool AskAndComputeColumnTotals(TCV_Grid* grid, TCVBaseLemmaMatchCapableList* list);

// One request of the column layout dialog: kind 0 adds a column of the formula (refused with the
// reason when the list cannot compute it), kinds 1 and 2 add or delete a set or relative-entropy
// column. The grid shows the new headings; answers whether a column was added or deleted.
bool GridAddOrDeleteColumn(TCV_Grid& grid, int32_t kind, int32_t column, bool add, const std::u16string& formula,
                           const TLaterNote& note);

// The dialog's OnNewColumnCreateOrDelete for a grid (the main window passes it to AssignDetails).
TFormColumns::TOnNewColumnCreateOrDelete ColumnCreateOrDeleteHandler(TCV_Grid& grid, TLaterNote note);

}  // namespace corvane
