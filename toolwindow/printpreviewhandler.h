// The link through which the print preview window's page commands come back to the grid being
// previewed.
#pragma once

#include <cstdint>

#include "toolwindow/gridprintpreview.h"

namespace corvane {

class TGridPrinting;
class TPrintableGrid;

class TPrintPreviewHandler : public TBasePrintHandler {
public:
  explicit TPrintPreviewHandler(TGridPrinting& printing) : fPrinting(printing) {}

  void SetTheGrid(TPrintableGrid* AGrid) { previewgrid = AGrid; }
  TPrintableGrid* TheGrid() const { return previewgrid; }

  // 256 next page, 257 previous page, 258 redraw, 259 print, 260 page settings changed. Nothing
  // happens without a grid, while busy, or when the preview window is missing or previews another
  // grid. After 256, 257 and 260 the grid's top and current row go to the page's first row and
  // the page is previewed again.
  void PageCommand(int32_t command, int32_t value) override;

private:
  TGridPrinting& fPrinting;
  TPrintableGrid* previewgrid = nullptr;  // not owned
};

}  // namespace corvane
