// A grid as printing sees it: its visible columns and rows through its own cell calls, and its
// print state. The grid widget derives from this (or a window wraps a list in TListPrintableGrid)
// and gets the page computation and the page painting of its printouts and previews.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolwindow/plotcellpainter.h"

class QPainter;
class QWidget;

namespace corvane {

class TPageSetup;

// One cell as printed.
struct TPrintCell {
  std::u16string fText;
  uint8_t fAlignment = 1;          // 0 centre, 1 left, 2 right, 3 decimal (printed right-aligned)
  int32_t fTextColour = -1;        // 0xRRGGBB; -1 black
  int32_t fBackgroundColour = -1;  // 0xRRGGBB; -1 none
  bool fBold = false;
  std::optional<TPlotCellData> fPlot;  // a plot cell: painted as on screen, in place of its text
};

// Print modes of a grid.
inline constexpr int32_t kPrintModeScreen = 0;
inline constexpr int32_t kPrintModePrinter = 3;
inline constexpr int32_t kPrintModePreview = 4;

struct TGridPrintState {
  int32_t fCurrentPage = 0;  // 0-based
  int32_t fPageCount = 1;
  // Pages run down the rows, then across the column bands: page p shows row page
  // p % row pages of column band p / row pages.
  std::vector<int32_t> fRowPageFirstRows{0};  // the first data row of each row page
  std::vector<int32_t> fColumnBandFirsts;     // the first scrolling column of each band
  int32_t fPrintMode = kPrintModeScreen;
  bool fPageFits = false;  // set by painting: every column of the page fits its width
  // Set by painting when the first scrolling column is too wide: the widest it may be.
  int32_t fFirstColumnWidthLimit = INT_MAX;
  int32_t fPagesOutput = 0;  // pages painted on a printer in this job

  int32_t RowPageCount() const { return static_cast<int32_t>(fRowPageFirstRows.size()); }
  // The first data row of a page; 0 outside the pages.
  int32_t FirstRowOfPage(int32_t page) const;
};

class TPrintableGrid {
public:
  virtual ~TPrintableGrid() = default;

  // --- What the grid gives ---
  virtual int32_t ListType() const = 0;
  // Visible columns in the grid's order, and the data rows (the heading row is row -1).
  virtual int32_t PrintColumnCount() const = 0;
  virtual int32_t PrintRowCount() const = 0;
  // Leading columns repeated on every column band (the row numbers).
  virtual int32_t FixedColumnCount() const { return 1; }
  // Widths and heights in layout units (1/96 inch).
  virtual int32_t ColumnWidth(int32_t column) const = 0;
  virtual void SetColumnWidth(int32_t column, int32_t width) = 0;
  virtual int32_t RowHeight(int32_t row) const = 0;
  virtual TPrintCell PrintCell(int32_t column, int32_t row) const = 0;
  virtual void SetTopRow(int32_t row) = 0;
  virtual void SetCurrentRow(int32_t row) = 0;
  virtual void GridRepaint() {}
  // The form-colour event, raised with a window the grid's owner may colour; false when not wired.
  virtual bool NotifyFormColour(QWidget* /*form*/, int32_t /*kind*/) { return false; }

  // The style plot cells are printed in; without a source, the one the settings keep
  // (StoredPlotCellStyle). Black and white pages print it in black and white.
  void SetPlotCellStyleSource(std::function<TPlotCellStyle()> source) { fPlotCellStyle = std::move(source); }
  TPlotCellStyle PlotCellStyle() const { return fPlotCellStyle ? fPlotCellStyle() : StoredPlotCellStyle(); }

  // --- Printing ---
  TGridPrintState& PrintState() { return fPrintState; }
  const TGridPrintState& PrintState() const { return fPrintState; }
  // The column that the preview narrows when a page does not fit.
  int32_t FirstScrollingColumn() const;
  // Splits the rows and columns into pages under the page set-up; the current page is kept
  // within the pages.
  void PrintComputePageSizes(const TPageSetup& setup);
  // Paints a page with the painter in layout units from the paper's corner. On a printer (print
  // mode 3) only the pages of the set-up's choice are painted, each after a new page but the
  // first; with selection only the choice's first page. In preview mode the page is painted.
  // Sets the page-fits flag and the first column's width limit.
  void PrintOutputAPage(QPainter& painter, const TPageSetup& setup, int32_t page, bool selection);

private:
  // The columns of a band: the fixed ones, then the band's own.
  std::vector<int32_t> ColumnsOfBand(int32_t band) const;

  TGridPrintState fPrintState;
  std::function<TPlotCellStyle()> fPlotCellStyle;
};

}  // namespace corvane
