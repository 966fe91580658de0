// Pages of a grid: rows split down the pages, columns across bands, and one page painted.
#include "toolwindow/printablegrid.h"

#include <QColor>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>

#include "toolwindow/pagesetup.h"

namespace corvane {
namespace {

// The narrowest a column may be made to fit a page.
constexpr int32_t kMinColumnWidth = 16;
constexpr int32_t kCellPadding = 3;

QColor RGBColour(int32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Codes 2 and 3 share right alignment; 1 and any unknown code fall to left.
Qt::Alignment AlignmentOf(uint8_t a) {
  switch (a) {
    case 0: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
    case 3: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// The bands of the page: the header line above the grid, the footer line below it.
struct TPageBands {
  QRect area;    // the printable part of the page
  int32_t line;  // the height of a header or footer line: the heading row's
  int32_t gridTop;
  int32_t gridBottom;  // exclusive
};

// Both the page computation and the painting take their bands from here, so the rows counted for a
// page match the space it is painted in.
TPageBands BandsOf(const TPageSetup& setup, int32_t headingHeight) {
  TPageBands b;
  b.area = setup.PrintableRect();
  b.line = headingHeight;
  b.gridTop = b.area.top() + (setup.HeaderWanted() ? b.line : 0);
  // Footer text and page numbers share one line, so either or both take its height once. An area
  // from 100, 900 high, with a heading height of 24, a header and page numbers has its grid from
  // 124 to 976.
  b.gridBottom = b.area.top() + b.area.height() - (setup.FooterWanted() || setup.PageNumbersWanted() ? b.line : 0);
  return b;
}

}  // namespace

int32_t TGridPrintState::FirstRowOfPage(int32_t page) const {
  // The empty test also keeps the modulo below from dividing by zero.
  if (page < 0 || fRowPageFirstRows.empty()) return 0;
  return fRowPageFirstRows[static_cast<size_t>(page % RowPageCount())];
}

int32_t TPrintableGrid::FirstScrollingColumn() const {
  // When every column is fixed this is the last column, and without columns it is 0.
  return std::clamp(FixedColumnCount(), 0, std::max(0, PrintColumnCount() - 1));
}

void TPrintableGrid::PrintComputePageSizes(const TPageSetup& setup) {
  TGridPrintState& st = fPrintState;
  const int32_t headingHeight = std::max(1, RowHeight(-1));
  const TPageBands bands = BandsOf(setup, headingHeight);
  // The heading row is repeated on each page, so its height is taken off before rows are counted.
  const int32_t body = bands.gridBottom - bands.gridTop - headingHeight;

  // Down the rows: a page takes rows while they fit, and at least one.
  st.fRowPageFirstRows.assign(1, 0);
  int32_t used = 0, onPage = 0;
  for (int32_t r = 0; r < PrintRowCount(); ++r) {
    const int32_t h = std::max(1, RowHeight(r));
    // With a body of 100 and rows of 40, rows 0 and 1 use 80 and row 2 would reach 120, so it
    // starts the next page. The onPage test gives a row taller than the body a page of its own
    // instead of leaving an empty page before it.
    if (onPage > 0 && used + h > body) {
      st.fRowPageFirstRows.push_back(r);
      used = 0;
      onPage = 0;
    }
    used += h;
    ++onPage;
  }

  // Across the columns: the fixed columns on every band, then columns while they fit, and at
  // least one.
  const int32_t columns = PrintColumnCount();
  const int32_t fixed = std::clamp(FixedColumnCount(), 0, columns);
  int32_t fixedWidth = 0;
  for (int32_t c = 0; c < fixed; ++c) fixedWidth += std::max(0, ColumnWidth(c));
  st.fColumnBandFirsts.clear();
  int32_t c = fixed;
  // A grid with nothing but fixed columns, or with none, still gets one band. This keeps the page
  // count at 1 or more, which the clamp of the current page relies on.
  if (c >= columns) st.fColumnBandFirsts.push_back(c);
  while (c < columns) {
    st.fColumnBandFirsts.push_back(c);
    int32_t width = fixedWidth, taken = 0;
    // Taking the first column whatever its width keeps the outer loop moving. In an area 600 wide
    // with 40 fixed, columns of 300 and 250 reach 590; a third of 200 would make 790 and opens the
    // next band.
    while (c < columns && (taken == 0 || width + std::max(0, ColumnWidth(c)) <= bands.area.width())) {
      width += std::max(0, ColumnWidth(c));
      ++c;
      ++taken;
    }
  }

  st.fPageCount = st.RowPageCount() * static_cast<int32_t>(st.fColumnBandFirsts.size());
  st.fCurrentPage = std::clamp(st.fCurrentPage, 0, st.fPageCount - 1);
}

std::vector<int32_t> TPrintableGrid::ColumnsOfBand(int32_t band) const {
  const TGridPrintState& st = fPrintState;
  const int32_t columns = PrintColumnCount();
  const int32_t fixed = std::clamp(FixedColumnCount(), 0, columns);
  std::vector<int32_t> out;
  for (int32_t c = 0; c < fixed; ++c) out.push_back(c);
  // Before any page computation there are no bands, and only the fixed columns come back.
  if (band < 0 || band >= static_cast<int32_t>(st.fColumnBandFirsts.size())) return out;
  const int32_t end = band + 1 < static_cast<int32_t>(st.fColumnBandFirsts.size())
                          ? st.fColumnBandFirsts[static_cast<size_t>(band) + 1]
                          : columns;
  for (int32_t c = st.fColumnBandFirsts[static_cast<size_t>(band)]; c < end; ++c) out.push_back(c);
  return out;
}

// Relies on PrintComputePageSizes having run for the same set-up, row heights and column widths,
// since it reads the page starts and column bands stored there.
void TPrintableGrid::PrintOutputAPage(QPainter& painter, const TPageSetup& setup, int32_t page, bool selection) {
  TGridPrintState& st = fPrintState;
  // A caller may pass every page in turn: those outside the choice return here before they start a
  // sheet or count as output.
  if (st.fPrintMode == kPrintModePrinter) {
    const TPrintChoice& choice = setup.Choice();
    const int32_t last = selection ? choice.fFirstPage : choice.fLastPage;
    if (page < choice.fFirstPage || page > last) return;
  }
  if (page < 0 || page >= st.fPageCount) return;
  if (st.fPrintMode == kPrintModePrinter) {
    // The device already stands on its first page, so a break is needed only from the second one
    // on. The counter is only raised here, so a job has to begin with it at 0.
    if (st.fPagesOutput > 0)
      if (auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device())) paged->newPage();
    ++st.fPagesOutput;
  }

  const bool mono = setup.Monochrome();
  const int32_t headingHeight = std::max(1, RowHeight(-1));
  const TPageBands bands = BandsOf(setup, headingHeight);
  const int32_t areaRight = bands.area.left() + bands.area.width();
  // With 3 row pages, page 4 is row page 1 of band 1: the second group of rows with the second
  // group of columns.
  const int32_t rowPage = page % st.RowPageCount();
  const int32_t band = page / st.RowPageCount();

  painter.save();
  QFont font = painter.font();
  // Text size follows the heading's height: 24 gives 13 pixels, and the limits 6 and 40 hold for
  // very low or high headings.
  font.setPixelSize(std::clamp(headingHeight * 13 / 24, 6, 40));
  font.setBold(false);
  painter.setFont(font);
  const QColor lineColour = mono ? QColor(Qt::black) : QColor(0xA0, 0xA0, 0xA0);
  // Fetched once, so all plots of a page share one style even if the source changes.
  const TPlotCellStyle plotStyle = mono ? MonochromeOf(PlotCellStyle()) : PlotCellStyle();

  auto drawLine = [&](const QRect& r, const QString& text, Qt::Alignment align, bool bold) {
    QFont f = font;
    f.setBold(bold);
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0), align, text);
  };

  if (setup.HeaderWanted())
    drawLine(QRect(bands.area.left(), bands.area.top(), bands.area.width(), bands.line),
             QString::fromStdU16String(setup.HeaderText()), Qt::AlignLeft | Qt::AlignVCenter, true);
  const QRect footer(bands.area.left(), bands.gridBottom, bands.area.width(), bands.line);
  if (setup.FooterWanted())
    drawLine(footer, QString::fromStdU16String(setup.FooterText()), Qt::AlignLeft | Qt::AlignVCenter, false);
  if (setup.PageNumbersWanted())
    drawLine(footer, QStringLiteral("%1 / %2").arg(page + 1).arg(st.fPageCount), Qt::AlignRight | Qt::AlignVCenter,
             false);

  // Where each column of the band goes; one that passes the right edge is cut there.
  struct TPlaced {
    int32_t column, x, width;
  };
  std::vector<TPlaced> placed;
  bool fits = true;
  int32_t x = bands.area.left();
  for (int32_t c : ColumnsOfBand(band)) {
    const int32_t room = areaRight - x;
    int32_t w = std::max(0, ColumnWidth(c));
    if (w > room) {
      fits = false;
      // Only the first scrolling column reports a limit, as it is the one the preview narrows.
      // Room of 300 gives 300, room of 10 gives 16; when the column fits, the limit keeps its
      // earlier value.
      if (c == FirstScrollingColumn()) st.fFirstColumnWidthLimit = std::max(kMinColumnWidth, room);
      w = std::max(0, room);
    }
    // Columns without width, hidden or pushed off the page, are left out so that they draw neither
    // frame nor text.
    if (w > 0) placed.push_back({c, x, w});
    x += w;
  }
  st.fPageFits = fits;

  auto drawRow = [&](int32_t row, int32_t y, int32_t h) {
    for (const TPlaced& p : placed) {
      const QRect cellRect(p.x, y, p.width, h);
      const TPrintCell cell = PrintCell(p.column, row);
      if (!mono && cell.fBackgroundColour >= 0) painter.fillRect(cellRect, RGBColour(cell.fBackgroundColour));
      // The plot is painted before the frame, so its background cannot cover the cell's outline.
      if (cell.fPlot) PaintPlotCell(painter, cellRect, *cell.fPlot, plotStyle);
      // A pen of width 0 is cosmetic in Qt: one device pixel wide however the painter is scaled.
      painter.setPen(QPen(lineColour, 0));
      painter.drawRect(cellRect);
      if (cell.fPlot) continue;
      QFont f = font;
      f.setBold(cell.fBold || row < 0);
      painter.setFont(f);
      painter.setPen(mono || cell.fTextColour < 0 ? QColor(Qt::black) : RGBColour(cell.fTextColour));
      painter.drawText(cellRect.adjusted(kCellPadding, 0, -kCellPadding, 0), AlignmentOf(row < 0 ? 0 : cell.fAlignment),
                       QString::fromStdU16String(cell.fText));
    }
  };

  int32_t y = bands.gridTop;
  drawRow(-1, y, headingHeight);
  y += headingHeight;
  const int32_t first = st.fRowPageFirstRows[static_cast<size_t>(rowPage)];
  // The last row page has no following start and runs to the end of the data.
  const int32_t end = rowPage + 1 < st.RowPageCount() ? st.fRowPageFirstRows[static_cast<size_t>(rowPage) + 1]
                                                      : PrintRowCount();
  for (int32_t r = first; r < end; ++r) {
    const int32_t h = std::max(1, RowHeight(r));
    // Cuts a row that passes the grid's bottom so it stays out of the footer: 120 high with 80
    // left is drawn 80 high.
    drawRow(r, y, std::min(h, std::max(1, bands.gridBottom - y)));
    y += h;
  }
  painter.restore();
}

}  // namespace corvane
