// Page commands of the print preview.
#include "toolwindow/printpreviewhandler.h"

#include <algorithm>

#include "toolwindow/gridprinting.h"
#include "toolwindow/pagesetup.h"
#include "toolwindow/printablegrid.h"

namespace corvane {

// Turns the preview window's commands into changes of the grid's print state or calls to
// fPrinting. Next and previous stop at the ends, so with three pages fCurrentPage stays within 0
// to 2, yet the page is still previewed again there. Redraw and print return early and leave the
// grid's rows where they are.
void TPrintPreviewHandler::PageCommand(int32_t command, int32_t) {
  if (!previewgrid || PrintPreviewBusy) return;
  const TCVFormPrintPreview* window = fPrinting.PreviewWindow();
  if (!window || window->PreviewFormGrid() != previewgrid) return;
  TPrintableGrid& grid = *previewgrid;
  TGridPrintState& state = grid.PrintState();
  switch (command) {
    case kPageCommandNext:
      if (state.fCurrentPage < state.fPageCount - 1) ++state.fCurrentPage;
      break;
    case kPageCommandPrevious:
      if (state.fCurrentPage > 0) --state.fCurrentPage;
      break;
    case kPageCommandRedraw:
      SetPrinterRec(fPrinting.PageSetup().PrinterRec());
      fPrinting.GridPrintPreview(grid);
      return;
    case kPageCommandPrint:
      fPrinting.GridPrint(grid);
      return;
    case kPageCommandSettingsChanged:
      SetPrinterPrefs(fPrinting.PageSetup().PrinterPrefs());
      SetPrinterRec(fPrinting.PageSetup().PrinterRec());
      break;
    default:
      return;
  }
  // A negative first row becomes row 0, so the grid is not given a negative top or current row.
  const int32_t top = std::max(0, state.FirstRowOfPage(state.fCurrentPage));
  grid.SetTopRow(top);
  grid.SetCurrentRow(top);
  fPrinting.GridPrintPreview(grid);
}

}  // namespace corvane
