/*
 * Checks how a printable grid is split into pages and what each page shows, using small test lists
 * in place of real data. A test adds headings and rows to a list, wraps it in a TListPrintableGrid
 * and calls PrintComputePageSizes, which works out the page plan held in PrintState from the page
 * setup. PrintOutputAPage then paints into a QPicture, whose recorded texts are compared with the
 * rows and columns expected. The plan must be computed again after a change to the bands or the
 * row count, and before painting. The totals tests at the end reuse the same fixture with a list
 * that can sum its columns.
 */
#include "toolwindow/printablegrid.h"

#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include "toolwindow/listprintablegrid.h"
#include "toolwindow/pagesetup.h"
#include "toolwindow/tests/printing_test_support.h"

namespace corvane {
namespace {

using printing_testing::TextsOfPicture;
using printing_testing::TPrintTestList;

class TPrintableGridTest : public printing_testing::TPrintingTest {
protected:
  void SetUp() override {
    TPrintingTest::SetUp();
    printing_testing::UseTestPage(fSetup);  // printable 672 x 864 layout units
  }
  // The texts of a page painted in preview mode.
  QStringList PageTexts(TPrintableGrid& grid, int32_t page) {
    // The inner block ends the painter before the picture is read, because a QPicture's data is
    // complete only once painting on it has ended. The size is passed along because the data is
    // binary and may hold zero bytes. The print mode is not set here, so the grid's own fPrintMode
    // applies.
    QPicture picture;
    {
      QPainter p(&picture);
      grid.PrintOutputAPage(p, fSetup, page, false);
    }
    return TextsOfPicture(QByteArray(picture.data(), picture.size()));
  }

  TPageSetup fSetup;
  // Lists in the tests take a pointer to this holder. As a fixture member it outlives the lists
  // that are local to a test body.
  TCVBaseHolder fHolder;
};

TEST_F(TPrintableGridTest, RowsPerPageAndPageCountFollowThePageAndRowHeights) {
  // The grid's height is 864; a header line and a footer line are as high as the heading row,
  // which is as high as the other rows here.
  struct TCase {
    int32_t rows, rowHeight;
    bool header, footer;
    std::vector<int32_t> firsts;  // (864 - bands - heading) / row height rows a page
  } cases[] = {
      {100, 24, false, false, {0, 35, 70}},      // 840 / 24 = 35
      {100, 24, true, true, {0, 33, 66, 99}},    // 792 / 24 = 33
      {35, 24, false, false, {0}},               // exactly one page
      {36, 24, false, false, {0, 35}},
      {41, 40, false, true, {0, 19, 38}},        // 784 / 40 = 19
      {0, 24, true, false, {0}},                 // headings alone
  };
  // List and grid are new for each case, but fSetup is shared, so header, footer and page numbers
  // are all set each time to keep one case from leaking into the next.
  for (const TCase& c : cases) {
    TPrintTestList list(&fHolder);
    list.AddHeading(u"N", 0, 40);
    list.AddHeading(u"Word", 1, 200);
    list.AddWords(c.rows);
    TListPrintableGrid grid(list);
    grid.SetRowHeight(c.rowHeight);
    fSetup.SetHeader(u"title", c.header);
    // With the footer text off, the footer band comes from the page numbers alone. For rows of 40:
    // 864 - 40 footer - 40 heading = 784, so 19 rows a page and three rows left for the page that
    // starts at 38.
    fSetup.SetFooter(u"", false);
    fSetup.SetPageNumbersWanted(c.footer);
    grid.PrintComputePageSizes(fSetup);
    EXPECT_EQ(grid.PrintState().fRowPageFirstRows, c.firsts) << c.rows << " rows of " << c.rowHeight;
    // Row pages equal pages here because the columns take 40 + 200 = 240 units and so need a
    // single band.
    EXPECT_EQ(grid.PrintState().fPageCount, static_cast<int32_t>(c.firsts.size()));
  }
}

TEST_F(TPrintableGridTest, ColumnsSplitIntoBandsWithTheRowNumbersOnEach) {
  TPrintTestList list(&fHolder);
  list.AddHeading(u"N", 0, 40);
  list.AddHeading(u"Word", 1, 300);
  list.AddHeading(u"Freq", 2, 300);
  // The hidden heading sits before "Texts" on purpose: band starts count printed columns, so
  // "Texts" is column 3 only if hidden headings are skipped.
  list.AddHeading(u"Hidden", 4, 300, false);
  list.AddHeading(u"Texts", 3, 300);
  for (int32_t i = 0; i < 40; ++i)
    list.AddRow({TPrintTestList::Text(u"w" + TPrintTestList::Number(i)), TPrintTestList::Text(u"f" + TPrintTestList::Number(i)),
                 TPrintTestList::Text(u"t" + TPrintTestList::Number(i))});
  TListPrintableGrid grid(list);
  grid.PrintComputePageSizes(fSetup);
  // 40 + 300 + 300 = 640 fit the 672 units; "Texts" starts a second band. 40 rows: 2 row pages.
  EXPECT_EQ(grid.PrintColumnCount(), 4);
  EXPECT_EQ(grid.PrintState().fColumnBandFirsts, (std::vector<int32_t>{1, 3}));
  // Two row pages times two bands. Page 0 is the first band with rows 0-34, and page 3 is the
  // second band with rows 35-39.
  ASSERT_EQ(grid.PrintState().fPageCount, 4);

  const QStringList band2rows2 = PageTexts(grid, 3);
  EXPECT_TRUE(band2rows2.contains("N"));
  EXPECT_TRUE(band2rows2.contains("Texts"));
  EXPECT_FALSE(band2rows2.contains("Word"));
  EXPECT_FALSE(band2rows2.contains("Hidden"));
  // Only the row number column can give a bare "36", since the other cells carry a letter prefix.
  // It shows that column 0 is repeated on the second band.
  EXPECT_TRUE(band2rows2.contains("36"));  // the row number of row 35
  EXPECT_TRUE(band2rows2.contains("t35"));
  EXPECT_FALSE(band2rows2.contains("w35"));
  EXPECT_FALSE(band2rows2.contains("t34"));
  const QStringList band1rows1 = PageTexts(grid, 0);
  EXPECT_TRUE(band1rows1.contains("w0"));
  EXPECT_TRUE(band1rows1.contains("f34"));
  EXPECT_FALSE(band1rows1.contains("t0"));
  EXPECT_TRUE(grid.PrintState().fPageFits);
}

TEST_F(TPrintableGridTest, PaintedPageCarriesHeaderFooterPageNumberAndItsRowsOnly) {
  TPrintTestList list(&fHolder);
  list.AddHeading(u"N", 0, 40);
  list.AddHeading(u"Word", 1, 200);
  list.AddWords(80);
  TListPrintableGrid grid(list);
  fSetup.SetHeader(u"Key words of the news texts", true);
  fSetup.SetFooter(u"Brown corpus", true);
  fSetup.SetPageNumbersWanted(true);
  // Footer text and page number share one band: 864 - 24 header - 24 footer - 24 heading = 792,
  // and 792 / 24 = 33. Separate bands would leave room for only 32 rows.
  grid.PrintComputePageSizes(fSetup);  // 33 rows a page: 0, 33, 66
  ASSERT_EQ(grid.PrintState().fPageCount, 3);
  const QStringList texts = PageTexts(grid, 1);
  EXPECT_TRUE(texts.contains("Key words of the news texts"));
  EXPECT_TRUE(texts.contains("Brown corpus"));
  // Page indexes start at 0 but the printed number starts at 1, so page 1 reads "2 / 3".
  EXPECT_TRUE(texts.contains("2 / 3"));
  EXPECT_TRUE(texts.contains("Word"));
  EXPECT_TRUE(texts.contains("w33"));
  EXPECT_TRUE(texts.contains("w65"));
  EXPECT_FALSE(texts.contains("w32"));
  EXPECT_FALSE(texts.contains("w66"));

  fSetup.SetHeader(u"Key words of the news texts", false);
  fSetup.SetFooter(u"Brown corpus", false);
  fSetup.SetPageNumbersWanted(false);
  // The bands have gone, so the plan is computed again before page 0 is painted.
  grid.PrintComputePageSizes(fSetup);
  const QStringList bare = PageTexts(grid, 0);
  EXPECT_FALSE(bare.contains("Key words of the news texts"));
  EXPECT_FALSE(bare.contains("Brown corpus"));
  EXPECT_FALSE(bare.filter(" / ").size() > 0);
}

TEST_F(TPrintableGridTest, TooWideFirstColumnSetsTheWidthItMayHave) {
  struct TCase {
    int32_t numberWidth, wordWidth;
    bool fits;
    // INT_MAX means no limit. Otherwise the limit is what the row numbers leave: 672 - 40 = 632.
    // For a number column of 700 the rest would be -28, so the limit stops at 16.
    int32_t limit;
  } cases[] = {
      {40, 600, true, INT_MAX},
      {40, 1000, false, 672 - 40},
      {700, 100, false, 16},  // the row numbers alone are too wide: the narrowest column
  };
  for (const TCase& c : cases) {
    TPrintTestList list(&fHolder);
    list.AddHeading(u"N", 0, c.numberWidth);
    list.AddHeading(u"Word", 1, c.wordWidth);
    list.AddWords(3);
    TListPrintableGrid grid(list);
    grid.PrintComputePageSizes(fSetup);
    // Painted for its effect on the print state; the texts are not needed. Both values are read
    // after a page has been painted.
    PageTexts(grid, 0);
    EXPECT_EQ(grid.PrintState().fPageFits, c.fits) << c.wordWidth;
    EXPECT_EQ(grid.PrintState().fFirstColumnWidthLimit, c.limit) << c.wordWidth;
  }
}

TEST_F(TPrintableGridTest, PrinterModePaintsOnlyTheChosenPages) {
  TPrintTestList list(&fHolder);
  list.AddHeading(u"N", 0, 40);
  list.AddHeading(u"Word", 1, 200);
  list.AddWords(100);  // pages from rows 0, 35, 70
  TListPrintableGrid grid(list);
  grid.PrintComputePageSizes(fSetup);
  grid.PrintState().fPrintMode = kPrintModePrinter;
  // The last two arguments are the first and last page, counted from 0, so this picks the pages
  // that start at rows 35 and 70.
  fSetup.SetChoice(1, 0, kPrintPageNumbers, 1, 2);

  QPicture picture;
  {
    QPainter p(&picture);
    // Every page is offered and the grid itself leaves out those not chosen. fPagesOutput counts
    // pages painted, so it ends at 2 and not 3.
    for (int32_t page = 0; page < 3; ++page) grid.PrintOutputAPage(p, fSetup, page, false);
  }
  QStringList texts = TextsOfPicture(QByteArray(picture.data(), picture.size()));
  EXPECT_EQ(grid.PrintState().fPagesOutput, 2);
  EXPECT_FALSE(texts.contains("w34"));
  EXPECT_TRUE(texts.contains("w35"));
  EXPECT_TRUE(texts.contains("w99"));

  // A selection prints the choice's first page only.
  grid.PrintState().fPagesOutput = 0;
  QPicture selected;
  {
    QPainter p(&selected);
    // The final argument marks a selection. Page 2 is within the chosen range but is left out as
    // well, so "w70" is missing.
    for (int32_t page = 0; page < 3; ++page) grid.PrintOutputAPage(p, fSetup, page, true);
  }
  texts = TextsOfPicture(QByteArray(selected.data(), selected.size()));
  EXPECT_EQ(grid.PrintState().fPagesOutput, 1);
  EXPECT_TRUE(texts.contains("w35"));
  EXPECT_FALSE(texts.contains("w70"));
}

TEST_F(TPrintableGridTest, ListCellsArePrintedAsTheListShowsThem) {
  TPrintTestList list(&fHolder);
  fHolder.SetDecimalPlaces(3);
  list.AddHeading(u"N", 0, 40);
  list.AddHeading(u"Word", 1, 100);
  list.AddHeading(u"Keyness", 2, 100, true, 2);
  list.AddHeading(u"Hidden", 3, 100, false);
  // A second argument of 1 makes the number follow the holder's three decimal places, giving
  // 12.346; with 0, as for 41.6 below, it is rounded to a whole number.
  list.AddRow({TPrintTestList::Text(u"news"), TPrintTestList::Number(12.34567, 1), TPrintTestList::Text(u"x")});
  list.AddRow({TPrintTestList::Text(u"the"), TPrintTestList::Number(kNoValue, 1)});
  list.AddRow({TPrintTestList::Text(u"of"), TPrintTestList::Number(41.6, 0)});
  TListPrintableGrid grid(list);
  ASSERT_EQ(grid.PrintColumnCount(), 3);
  ASSERT_EQ(grid.PrintRowCount(), 3);
  // Row -1 is the heading row.
  EXPECT_EQ(grid.PrintCell(2, -1).fText, u"Keyness");
  EXPECT_TRUE(grid.PrintCell(2, -1).fBold);
  // Column 0 shows the row number counted from 1, so row 1 gives "2".
  EXPECT_EQ(grid.PrintCell(0, 1).fText, u"2");
  EXPECT_EQ(grid.PrintCell(1, 0).fText, u"news");
  EXPECT_EQ(grid.PrintCell(2, 0).fText, u"12.346");
  EXPECT_EQ(grid.PrintCell(2, 0).fAlignment, 2);
  EXPECT_EQ(grid.PrintCell(2, 1).fText, u"");  // no value
  EXPECT_EQ(grid.PrintCell(2, 2).fText, u"42");
  EXPECT_EQ(grid.PrintCell(3, 0).fText, u"");  // past the visible columns

  // The width is written through to the list's own headings, so the list and the printed grid
  // share one value.
  grid.SetColumnWidth(1, 77);
  EXPECT_EQ(list.GridHeadings().Width(1), 77);
  EXPECT_EQ(grid.ColumnWidth(1), 77);

  // The row numbers are the fixed column only while they are shown.
  EXPECT_EQ(grid.FixedColumnCount(), 1);
  EXPECT_EQ(grid.FirstScrollingColumn(), 1);
  // Hiding the row numbers moves the other columns down by one: printed column 0 is now "Word".
  list.GridHeadings().SetVisible(0, false);
  EXPECT_EQ(grid.FixedColumnCount(), 0);
  EXPECT_EQ(grid.FirstScrollingColumn(), 0);
  EXPECT_EQ(grid.PrintCell(0, 0).fText, u"news");
}

// A test list whose number cells are also its numerical data, so that it can total them.
class TTotalledTestList : public TPrintTestList {
public:
  using TPrintTestList::TPrintTestList;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override {
    TPrintTestList::NumericalData(trueColumn, row, result);
    TGrid_data_rec cell;
    // Reads the cell the list would draw, so a total is the sum of the figures shown. Negative
    // rows and cells that are not numbers keep what the base class gave.
    DrawgridDataRec(trueColumn, row, cell, GridKind());
    if (row >= 0 && cell.fValueKind == kCellNumber) result.fValue = static_cast<float>(cell.fValue);
  }
  // Takes a heading's index, not its true column; the two agree in the lists below. The decimals
  // shape the printed total: 2 gives "20.00", 0 gives "820".
  void SetNumeric(int32_t heading, uint8_t decimals = 0) {
    GridHeadings().Datum(heading)->fNumeric = true;
    GridHeadings().Datum(heading)->fDecimals = decimals;
  }
};

// Rows w0..w39, "Freq" i + 1 and "Share" 0.5 each; 35 rows a page.
class TPrintedTotalsTest : public TPrintableGridTest {
protected:
  void SetUp() override {
    TPrintableGridTest::SetUp();
    fList.AddHeading(u"N", 0, 40);
    fList.AddHeading(u"Word", 1, 200);
    fList.AddHeading(u"Freq", 2, 100, true, 2);
    fList.AddHeading(u"Share", 3, 100, true, 2);
    fList.SetNumeric(2);
    fList.SetNumeric(3, 2);
    for (int32_t i = 0; i < 40; ++i)
      fList.AddRow({TPrintTestList::Text(u"w" + TPrintTestList::Number(i)), TPrintTestList::Number(i + 1.0, 0),
                    TPrintTestList::Number(0.5, 1)});
  }
  // Built from the base fixture's holder, which is constructed before this member and destroyed
  // after it.
  TTotalledTestList fList{&fHolder};
};

TEST_F(TPrintedTotalsTest, TotalsRowsFollowTheDataInBoldOnTheLastPage) {
  fList.ComputeColumnTotals(2);  // the total, then sections of rows 0-19 and 20-39
  TListPrintableGrid grid(fList);
  // 40 data rows, one total and two sections. The totals take the row indexes straight after the
  // data, 40 to 42.
  ASSERT_EQ(grid.PrintRowCount(), 43);
  struct TCase {
    int32_t row;
    std::u16string caption, freq, share;
  } cases[] = {
      {40, u"Total", u"820", u"20.00"},      // 1 + ... + 40; 40 x 0.5
      {41, u"Section 1", u"210", u"10.00"},  // 1 + ... + 20
      {42, u"Section 2", u"610", u"10.00"},  // 21 + ... + 40
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(grid.PrintCell(0, c.row).fText, c.caption) << c.row;
    // "Word" is not numeric, so its totals cells stay blank. The caption stands in column 0, in
    // place of a row number.
    EXPECT_EQ(grid.PrintCell(1, c.row).fText, u"") << c.row;
    EXPECT_EQ(grid.PrintCell(2, c.row).fText, c.freq) << c.row;
    EXPECT_EQ(grid.PrintCell(3, c.row).fText, c.share) << c.row;
    EXPECT_EQ(grid.PrintCell(2, c.row).fAlignment, 2) << c.row;
    for (int32_t column = 0; column < 4; ++column) EXPECT_TRUE(grid.PrintCell(column, c.row).fBold) << c.row;
  }
  EXPECT_FALSE(grid.PrintCell(2, 39).fBold);
  EXPECT_EQ(grid.PrintCell(2, 39).fText, u"40");

  grid.PrintComputePageSizes(fSetup);
  // 43 rows at 35 a page: the second page holds data rows 35-39 and then the three totals rows.
  ASSERT_EQ(grid.PrintState().fPageCount, 2);
  const QStringList first = PageTexts(grid, 0);
  EXPECT_FALSE(first.contains("Total"));
  EXPECT_FALSE(first.contains("820"));
  const QStringList last = PageTexts(grid, 1);
  for (const char* text : {"w39", "Total", "820", "20.00", "Section 1", "210", "Section 2", "610"})
    EXPECT_TRUE(last.contains(text)) << text;
  // After the data: the last data row is painted before the totals.
  EXPECT_LT(last.indexOf("w39"), last.indexOf("Total"));
}

TEST_F(TPrintedTotalsTest, RemovedTotalsAreNoLongerPrinted) {
  // Without a section count only the overall total is added, making 41 rows.
  fList.ComputeColumnTotals();
  TListPrintableGrid grid(fList);
  EXPECT_EQ(grid.PrintRowCount(), 41);
  fList.RemoveColumnTotals();
  // The grid was made before the totals were removed, so its row count follows the list's present
  // state and is not fixed at construction.
  EXPECT_EQ(grid.PrintRowCount(), 40);
  grid.PrintComputePageSizes(fSetup);
  EXPECT_FALSE(PageTexts(grid, 1).contains("Total"));
}

}  // namespace
}  // namespace corvane
