// Tests of the plot cells: the mapping between word positions and pixels, where a painted plot
// puts its marks and ruler lines, and the same plots in the result grid and on a printed page.
#include "toolwindow/plotcellpainter.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "concordance/cv_plotting_list.h"
#include "foundation/gridheaderlist.h"
#include "keywords/kwplotlist.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/cvgridcellhandler.h"
#include "toolwindow/listprintablegrid.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/pagesetup.h"
#include "toolwindow/tests/printing_test_support.h"

namespace corvane {
namespace {

using TPlotCellTest = printing_testing::TPrintingTest;

constexpr int32_t kLine = 0xFF0000;
constexpr int32_t kBack = 0xFFFFE0;
constexpr int32_t kRuler = 0x0000FF;

QRgb Rgb(int32_t c) { return qRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

TPlotCellStyle TestStyle(bool ruler, int32_t divisions = 5) {
  TPlotCellStyle s;
  s.fLineColour = kLine;
  s.fBackgroundColour = kBack;
  s.fRulerColour = kRuler;
  s.fDivisions = divisions;
  s.fRuler = ruler;
  return s;
}

TRulerPlotWordCloudFeatures TestFeatures(int32_t divisions) {
  TRulerPlotWordCloudFeatures f = DefaultRulerPlotWordCloudFeatures();
  f.Set(f.PlotLineColour, kLine);
  f.Set(f.PlotBackgroundColour, kBack);
  f.Set(f.RulerColour, kRuler);
  f.Set(f.Divisions, divisions);
  return f;
}

// The columns x0 <= x < x1 of image row y whose pixel differs from background, as offsets from x0.
std::set<int32_t> ColumnsDiffering(const QImage& image, int32_t y, int32_t x0, int32_t x1, QRgb background) {
  std::set<int32_t> xs;
  for (int32_t x = x0; x < x1; ++x)
    if (image.pixel(x, y) != background) xs.insert(x - x0);
  return xs;
}

// The columns x0 <= x < x1 of row y painted in colour, as offsets from x0.
std::set<int32_t> ColumnsOfColour(const QImage& image, int32_t y, int32_t x0, int32_t x1, QRgb colour) {
  std::set<int32_t> xs;
  for (int32_t x = x0; x < x1; ++x)
    if (image.pixel(x, y) == colour) xs.insert(x - x0);
  return xs;
}

int32_t CountOfColour(const QImage& image, const QRect& r, QRgb colour) {
  int32_t n = 0;
  for (int32_t y = r.top(); y <= r.bottom(); ++y)
    for (int32_t x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

// --- The mapping ---

TEST(PlotMarkX, PlacesPositionsAcrossTheCellWidth) {
  struct TCase {
    int64_t position;
    int32_t words, width, x;
  } cases[] = {
      {0, 100, 200, 0},      // the first word at the left edge
      {100, 100, 200, 199},  // the last word at the last pixel
      {99, 100, 200, 198},
      {50, 100, 200, 100},
      {1, 3, 10, 3},         // 3.33
      {2, 3, 10, 7},         // 6.67
      {1, 4, 2, 1},          // 0.5 rounds up
      {0, 1, 50, 0},         // a text of one word
      {1, 1, 50, 49},
      {0, 100, 1, 0},        // a cell one pixel wide
      {50, 100, 1, 0},
      {100, 100, 1, 0},
      {150, 100, 200, 199},  // past the end: the last pixel
      {-5, 100, 200, 0},
      {2000000000, 2000000000, 1000, 999},  // no overflow on large texts
      {5, 0, 200, -1},       // no words: no place
      {5, 100, 0, -1},       // no width: no place
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlotMarkX(c.position, c.words, c.width), c.x) << c.position << " of " << c.words << " in " << c.width;
}

TEST(WordNumFromPlotX, TurnsAPixelBackIntoAWord) {
  struct TCase {
    int32_t x, words, width, word;
  } cases[] = {
      {0, 100, 200, 0},      // the left edge: the first word
      {199, 100, 200, 100},  // the last pixel: 99.5, the last word
      {100, 100, 200, 50},
      {3, 3, 10, 1},         // 0.9
      {0, 1, 50, 0},         // a text of one word
      {49, 1, 50, 1},
      {24, 1, 50, 0},
      {0, 100, 1, 0},        // a cell one pixel wide
      {1, 100, 1, 100},
      {400, 100, 200, 100},  // outside the cell: kept within the text
      {-3, 100, 200, 0},
      {10, 0, 200, 0},       // no words
      {10, 100, 0, 0},       // no width
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WordNumFromPlotX(c.x, c.words, c.width), c.word) << c.x << " of " << c.width << " on " << c.words;
}

TEST(WordNumFromPlotX, FindsTheWordOfEveryMarkWithinAPixelsWords) {
  for (const auto& [words, width] : {std::pair{100, 200}, {1000, 333}, {7, 640}, {5000, 64}}) {
    const double perPixel = static_cast<double>(words) / width;
    for (int32_t p = 0; p <= words; ++p) {
      const int32_t back = WordNumFromPlotX(PlotMarkX(p, words, width), words, width);
      EXPECT_LE(std::abs(back - p), perPixel + 1) << p << " of " << words << " across " << width;
    }
  }
}

TEST(PlotMarkX, AgreesWithThePlottingListsClickAndMarks) {
  // The engine's pixel-to-word conversion and its mark geometry are the same mapping.
  TGeneralPlotDataList hits(1000, 8);
  for (uint32_t p : {0u, 1u, 333u, 500u, 999u, 1000u}) hits.Add(p);
  for (int32_t width : {1, 7, 200, 1001}) {
    const TPlotCellGeometry g = TCVPlottingList::PlotCellGeometry(hits, false, width, 1000);
    ASSERT_EQ(g.marks.size(), hits.Items().size());
    for (size_t i = 0; i < g.marks.size(); ++i) EXPECT_EQ(PlotMarkX(hits.Items()[i].position, 1000, width), g.marks[i]);
    for (int32_t x = 0; x < width; x += std::max(1, width / 50))
      EXPECT_EQ(WordNumFromPlotX(x, 1000, width), TCVPlottingList::WordNumFromPlotPixelPosition(hits, false, width, x, 1000));
  }
}

TEST(PlotDivisionXs, SplitsTheCellIntoTheDivisions) {
  EXPECT_EQ(PlotDivisionXs(4, 200), (std::vector<int32_t>{50, 100, 150}));
  EXPECT_EQ(PlotDivisionXs(3, 10), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(PlotDivisionXs(1, 100), (std::vector<int32_t>{50}));  // at least two divisions
  EXPECT_EQ(PlotDivisionXs(10, 3), (std::vector<int32_t>{0, 1, 2}));  // one line a pixel
  EXPECT_TRUE(PlotDivisionXs(8, 0).empty());
}

// --- Painting a cell ---

class PaintedCell {
public:
  // A 240 × 40 image of the grid's background with a 200 × 24 cell at (20, 8).
  static constexpr int32_t kLeft = 20, kTop = 8, kWidth = 200, kHeight = 24;
  static constexpr QRgb kGrid = qRgb(0x30, 0x30, 0x30);

  PaintedCell(const TPlotCellData& data, const TPlotCellStyle& style) : fImage(240, 40, QImage::Format_RGB32) {
    fImage.fill(kGrid);
    QPainter p(&fImage);
    PaintPlotCell(p, QRect(kLeft, kTop, kWidth, kHeight), data, style);
  }
  std::set<int32_t> Differing(int32_t y = kTop + kHeight / 2) const {
    return ColumnsDiffering(fImage, y, kLeft, kLeft + kWidth, Rgb(kBack));
  }
  std::set<int32_t> OfColour(int32_t colour) const {
    return ColumnsOfColour(fImage, kTop + kHeight / 2, kLeft, kLeft + kWidth, Rgb(colour));
  }
  const QImage& Image() const { return fImage; }

private:
  QImage fImage;
};

TEST_F(TPlotCellTest, PaintPlotCellPutsAMarkAtEachHitsScaledPosition) {
  // 100 words across 200 pixels: words 0, 10, 50, 75, 100 at pixels 0, 20, 100, 150, 199.
  const PaintedCell cell({{0, 10, 50, 75, 100}, 100}, TestStyle(false));
  EXPECT_EQ(cell.Differing(), (std::set<int32_t>{0, 20, 100, 150, 199}));
  EXPECT_EQ(cell.OfColour(kLine), (std::set<int32_t>{0, 20, 100, 150, 199}));
  // Marks run down the cell inside a margin; nothing is painted outside the cell.
  for (int32_t y = PaintedCell::kTop + 2; y < PaintedCell::kTop + PaintedCell::kHeight - 2; ++y)
    EXPECT_EQ(cell.Differing(y).count(20), 1u) << y;
  EXPECT_EQ(cell.Image().pixel(PaintedCell::kLeft + 20, PaintedCell::kTop), PaintedCell::kGrid);
  EXPECT_EQ(cell.Image().pixel(PaintedCell::kLeft + 20, PaintedCell::kTop + PaintedCell::kHeight - 1), PaintedCell::kGrid);
  EXPECT_EQ(CountOfColour(cell.Image(), QRect(0, 0, PaintedCell::kLeft, 40), PaintedCell::kGrid), PaintedCell::kLeft * 40);
  EXPECT_EQ(CountOfColour(cell.Image(), QRect(PaintedCell::kLeft + PaintedCell::kWidth, 0, 20, 40), PaintedCell::kGrid),
            20 * 40);
}

TEST_F(TPlotCellTest, PaintPlotCellScalesToTheWordsItIsGiven) {
  // The same positions on a scale of 400 words sit at a quarter of the width.
  const PaintedCell cell({{100, 200, 300}, 400}, TestStyle(false));
  EXPECT_EQ(cell.Differing(), (std::set<int32_t>{50, 100, 150}));
}

TEST_F(TPlotCellTest, PaintPlotCellDrawsTheRulersDivisionsFaintlyOnlyWhenTheRulerIsOn) {
  const TPlotCellData data{{10, 90}, 100};  // pixels 20 and 180
  const PaintedCell off(data, TestStyle(false, 5));
  EXPECT_EQ(off.Differing(), (std::set<int32_t>{20, 180}));

  const PaintedCell on(data, TestStyle(true, 5));
  // Five divisions: lines at 40, 80, 120, 160, under the marks.
  EXPECT_EQ(on.Differing(), (std::set<int32_t>{20, 40, 80, 120, 160, 180}));
  EXPECT_EQ(on.OfColour(kLine), (std::set<int32_t>{20, 180}));
  // Faint: between the ruler's colour and the background, neither of them.
  const QRgb faint = on.Image().pixel(PaintedCell::kLeft + 40, PaintedCell::kTop + 12);
  EXPECT_NE(faint, Rgb(kRuler));
  EXPECT_NE(faint, Rgb(kBack));
  EXPECT_GT(qBlue(faint), qRed(faint));
  EXPECT_GT(qRed(faint), qRed(Rgb(kRuler)));

  // A mark over a division line keeps the mark's colour.
  const PaintedCell over({{40}, 100}, TestStyle(true, 5));
  EXPECT_EQ(over.OfColour(kLine), (std::set<int32_t>{80}));
}

TEST_F(TPlotCellTest, PaintPlotCellPaintsNothingWithoutPositionsOrWords) {
  for (const TPlotCellData& data : {TPlotCellData{{}, 100}, TPlotCellData{{5, 6}, 0}}) {
    const PaintedCell cell(data, TestStyle(true));
    EXPECT_EQ(CountOfColour(cell.Image(), cell.Image().rect(), PaintedCell::kGrid), 240 * 40);
  }
}

TEST_F(TPlotCellTest, PlotCellDataOfTakesOnlyPlotCells) {
  TGrid_data_rec cell;
  cell.fText = u"ship";
  EXPECT_FALSE(PlotCellDataOf(cell));
  cell.fValueKind = kCellPlotPositions;
  cell.fPositions = {3, 9};
  cell.fValue = 120;
  EXPECT_EQ(PlotCellDataOf(cell), (TPlotCellData{{3, 9}, 120}));
  cell.fValue = -999999;  // no scale: a plot with nothing to draw
  EXPECT_EQ(PlotCellDataOf(cell)->fWords, 0);
}

TEST_F(TPlotCellTest, StoredStyleFollowsTheSettingsFeaturesAndTheRulerCheck) {
  SetRulerPlotWordCloudFeatures(TestFeatures(6));
  StoreMenuItemChecked(kRulerMenuTag, false);
  EXPECT_EQ(StoredPlotCellStyle(), TestStyle(false, 6));
  StoreMenuItemChecked(kRulerMenuTag, true);
  EXPECT_EQ(StoredPlotCellStyle(), TestStyle(true, 6));
}

// --- The key-word plot list in the grid and in print ---

TKWPlot_entry_rec PlotRow(const char16_t* word, std::vector<uint32_t> positions, int32_t words = 100) {
  TKWPlot_entry_rec r;
  r.w = word;
  r.words_in_file = words;
  r.hits = static_cast<int32_t>(positions.size());
  r.divisions = 5;
  r.plot_positions = TGeneralPlotDataList(words, 5);
  for (uint32_t p : positions) r.plot_positions.Add(p);
  return r;
}

// Row 0 the overall row, then ship, sea and a row without positions, on a text of 100 words.
std::unique_ptr<TKWPlotList> PlotList() {
  auto list = std::make_unique<TKWPlotList>(nullptr);
  list->AddPlot(PlotRow(u"ship", {10, 50, 90}));
  list->AddPlot(PlotRow(u"sea", {25}));
  list->AddPlot(PlotRow(u"none", {}));
  list->OverallPlotEntry = std::make_unique<TKWPlotEntry>(list.get(), PlotRow(u"overall", {10, 25, 50, 90}), true);
  list->words_in_file = 100;
  return list;
}

class TPlotGridTest : public TPlotCellTest {
protected:
  void SetUp() override {
    TPlotCellTest::SetUp();
    fList = PlotList();
    fHandler.SetRulerPlotWordCloudFeatures(TestFeatures(5));
    fGrid = std::make_unique<TCV_Grid>(kListKWPlot, TKWPlotList::kGridKind);
    fGrid->SetCellHandler(&fHandler);
    fGrid->MatchGridToListType(kListKWPlot, TKWPlotList::kGridKind, fList.get());
    fGrid->resize(1200, 300);
    fGrid->show();
    QCoreApplication::processEvents();
  }
  // Vertical lines (the ruler) on or off, the plot cell 200 pixels wide either way.
  void Lines(bool on) {
    fGrid->SetVerticalLines(on);
    fGrid->SetColumnWidthOfTrueColumn(TKWPlotList::kColPlot, on ? 201 : 200);  // the grid line takes one
    ASSERT_EQ(PlotCell(1).width(), 200);
  }
  // The viewport painted, with no row selected or current.
  QImage Painted() {
    fGrid->selectionModel()->clear();
    fGrid->viewport()->update();
    return fGrid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QRect PlotCell(int32_t row) const {
    return fGrid->visualRect(fGrid->model()->index(row, fGrid->GridColumnOfTrueColumn(TKWPlotList::kColPlot)));
  }
  std::set<int32_t> Marks(const QImage& image, int32_t row) const {
    const QRect r = PlotCell(row);
    return ColumnsDiffering(image, r.center().y(), r.left(), r.left() + r.width(), Rgb(kBack));
  }

  std::unique_ptr<TKWPlotList> fList;
  TCVGridCellHandler fHandler;
  std::unique_ptr<TCV_Grid> fGrid;
};

TEST_F(TPlotGridTest, GridDrawsEachRowsPositionsAcrossThePlotCell) {
  ASSERT_GE(fGrid->GridColumnOfTrueColumn(TKWPlotList::kColPlot), 0);
  Lines(false);
  const QImage image = Painted();
  // Row 0, the overall row, pools every hit; then ship and sea, on 100 words across 200 pixels.
  EXPECT_EQ(Marks(image, 0), (std::set<int32_t>{20, 50, 100, 180}));
  EXPECT_EQ(Marks(image, 1), (std::set<int32_t>{20, 100, 180}));
  EXPECT_EQ(Marks(image, 2), (std::set<int32_t>{50}));
  const QRect r = PlotCell(1);
  EXPECT_EQ(ColumnsOfColour(image, r.center().y(), r.left(), r.left() + r.width(), Rgb(kLine)),
            (std::set<int32_t>{20, 100, 180}));
  // The row without positions shows no plot at all.
  const QRect empty = PlotCell(3);
  EXPECT_EQ(CountOfColour(image, empty, Rgb(kLine)), 0);
  EXPECT_EQ(CountOfColour(image, empty, Rgb(kBack)), 0);
  // The plot cell shows no text of its own.
  EXPECT_TRUE(fGrid->model()->data(fGrid->model()->index(1, fGrid->GridColumnOfTrueColumn(TKWPlotList::kColPlot))).toString().isEmpty());
}

TEST_F(TPlotGridTest, GridDrawsTheRulerWithItsVerticalLines) {
  Lines(true);
  const QImage on = Painted();
  // Five divisions of the cell handler's features: lines at 40, 80, 120, 160.
  EXPECT_EQ(Marks(on, 1), (std::set<int32_t>{20, 40, 80, 100, 120, 160, 180}));
  EXPECT_EQ(Marks(on, 0), (std::set<int32_t>{20, 40, 50, 80, 100, 120, 160, 180}));
  EXPECT_EQ(CountOfColour(on, PlotCell(3), Rgb(kBack)), 0);

  Lines(false);
  EXPECT_EQ(Marks(Painted(), 1), (std::set<int32_t>{20, 100, 180}));
}

TEST_F(TPlotGridTest, GridsMappingIsTheCellsPixelsForTheMouse) {
  Lines(false);
  const QImage image = Painted();
  const QRect r = PlotCell(1);
  // Each mark's x offset within the cell turns back into its hit's word.
  for (int32_t x : Marks(image, 1)) {
    const int32_t word = WordNumFromPlotX(x, 100, r.width());
    EXPECT_TRUE(word == 10 || word == 50 || word == 90) << x << " gave " << word;
  }
}

class TPlotPrintTest : public TPlotCellTest {
protected:
  void SetUp() override {
    TPlotCellTest::SetUp();
    printing_testing::UseTestPage(fSetup);
    fSetup.SetHeader(u"", false);
    fList = PlotList();
    fList->SetGridHeadings(CopyOfBaseHeadings(kListKWPlot));
    TGridHeaderList& h = fList->GridHeadings();
    // Narrow columns, so that the plot column is on the first page.
    for (int32_t i = 0; i < h.Count(); ++i) h.SetWidth(i, h.Datum(i)->fColumn == TKWPlotList::kColPlot ? 200 : 30);
    fGrid = std::make_unique<TListPrintableGrid>(*fList);
    fGrid->PrintComputePageSizes(fSetup);
  }
  // Page 0 as previewed, one layout unit a pixel.
  QImage Page() {
    const QRect paper = fSetup.PaperRect();
    QImage image(paper.width(), paper.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    fGrid->PrintState().fPrintMode = kPrintModePreview;
    QPainter p(&image);
    fGrid->PrintOutputAPage(p, fSetup, 0, false);
    return image;
  }
  // The printed column of the plots.
  int32_t PlotColumn() const {
    int32_t column = 0;
    const TGridHeaderList& h = fList->GridHeadings();
    for (int32_t i = 0; i < h.Count(); ++i) {
      if (!h.Visible(i)) continue;
      if (h.Datum(i)->fColumn == TKWPlotList::kColPlot) return column;
      ++column;
    }
    return -1;
  }
  // The printed plot cell of a data row.
  QRect Cell(int32_t row) const {
    int32_t x = fSetup.PrintableRect().left();
    for (int32_t column = 0; column < PlotColumn(); ++column) x += fGrid->ColumnWidth(column);
    const int32_t y = fSetup.PrintableRect().top() + fGrid->RowHeight(-1) + row * fGrid->RowHeight(row);
    return QRect(x, y, 200, fGrid->RowHeight(row));
  }
  // The cell's columns, inside its frame, that differ from the background or are of a colour.
  std::set<int32_t> Differing(const QImage& image, int32_t row, QRgb background) const {
    const QRect c = Cell(row);
    return Shifted(ColumnsDiffering(image, c.center().y(), c.left() + 1, c.left() + c.width(), background));
  }
  std::set<int32_t> OfColour(const QImage& image, int32_t row, QRgb colour) const {
    const QRect c = Cell(row);
    return Shifted(ColumnsOfColour(image, c.center().y(), c.left() + 1, c.left() + c.width(), colour));
  }
  static std::set<int32_t> Shifted(const std::set<int32_t>& xs) {
    std::set<int32_t> shifted;
    for (int32_t x : xs) shifted.insert(x + 1);
    return shifted;
  }

  TPageSetup fSetup;
  std::unique_ptr<TKWPlotList> fList;
  std::unique_ptr<TListPrintableGrid> fGrid;
};

TEST_F(TPlotPrintTest, PrintedPageDrawsThePlotCellsAsTheGridDoes) {
  fGrid->SetPlotCellStyleSource([] { return TestStyle(false); });
  const QImage page = Page();
  EXPECT_EQ(Differing(page, 0, Rgb(kBack)), (std::set<int32_t>{20, 50, 100, 180}));
  EXPECT_EQ(Differing(page, 1, Rgb(kBack)), (std::set<int32_t>{20, 100, 180}));
  EXPECT_EQ(Differing(page, 2, Rgb(kBack)), (std::set<int32_t>{50}));
  EXPECT_EQ(OfColour(page, 1, Rgb(kLine)), (std::set<int32_t>{20, 100, 180}));
  // The row without positions: a frame and nothing in it.
  EXPECT_EQ(CountOfColour(page, Cell(3).adjusted(1, 1, -1, -1), qRgb(255, 255, 255)), 198 * 22);
  // The plot is printed in place of the key word.
  const TPrintCell cell = fGrid->PrintCell(PlotColumn(), 1);
  ASSERT_TRUE(cell.fPlot.has_value());
  EXPECT_EQ(*cell.fPlot, (TPlotCellData{{10, 50, 90}, 100}));
  EXPECT_TRUE(cell.fText.empty());
}

TEST_F(TPlotPrintTest, PrintedPageTakesTheRulerAndColoursOfItsStyle) {
  fGrid->SetPlotCellStyleSource([] { return TestStyle(true, 5); });
  EXPECT_EQ(Differing(Page(), 1, Rgb(kBack)), (std::set<int32_t>{20, 40, 80, 100, 120, 160, 180}));

  // Without a source: the settings' features and the "Ruler" check.
  fGrid->SetPlotCellStyleSource({});
  SetRulerPlotWordCloudFeatures(TestFeatures(4));
  StoreMenuItemChecked(kRulerMenuTag, false);
  EXPECT_EQ(Differing(Page(), 1, Rgb(kBack)), (std::set<int32_t>{20, 100, 180}));
  StoreMenuItemChecked(kRulerMenuTag, true);
  EXPECT_EQ(Differing(Page(), 1, Rgb(kBack)), (std::set<int32_t>{20, 50, 100, 150, 180}));

  // Black and white pages: black marks on white.
  fSetup.SetMonochrome(true);
  StoreMenuItemChecked(kRulerMenuTag, false);
  const QImage mono = Page();
  EXPECT_EQ(OfColour(mono, 1, qRgb(0, 0, 0)), (std::set<int32_t>{20, 100, 180}));
  EXPECT_EQ(Differing(mono, 1, qRgb(255, 255, 255)), (std::set<int32_t>{20, 100, 180}));
  EXPECT_EQ(CountOfColour(mono, Cell(1), Rgb(kLine)), 0);
}

}  // namespace
}  // namespace corvane
