/*
 * Tests grid previewing and printing from end to end, with a scripted print dialog and a PDF file
 * in place of paper. The fixture joins a page set-up, the printing object and a message sink; a
 * test builds a word list, wraps it in a grid and hands that to GridPrintPreview or GridPrint.
 * Results are read back from the texts in the preview picture, the page count of the PDF, the
 * grid's print state, the recorded dialog requests and the messages. In portrait, 35 rows to a
 * page tie the row count to the page count: 100 rows give 3 pages and 351 give 11.
 */
#include "toolwindow/gridprinting.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/messages.h"
#include "toolwindow/listprintablegrid.h"
#include "toolwindow/pagesetup.h"
#include "toolwindow/tests/printing_test_support.h"

namespace corvane {
namespace {

using printing_testing::PdfPageCount;
using printing_testing::TextsOfPicture;
using printing_testing::TPrintTestList;

// A list of n words, 35 rows a page on the test page (heading 24 + 35 x 24 <= 864).
class TGridPrintingTest : public printing_testing::TPrintingTest {
protected:
  void SetUp() override {
    TPrintingTest::SetUp();
    printing_testing::UseTestPage(fSetup);
    // Stands in for the dialog. The request is copied before it is changed, so fRequests holds
    // what the program proposed and not the answer. With fAnswer false the runner behaves like a
    // cancelled dialog and leaves the request as it came.
    fPrinting.SetPrintDialogRunner([this](TPrintDialogRequest& r) {
      fRequests.push_back(r);
      if (!fAnswer) return false;
      r.fPrintRange = fRange;
      r.fFromPage = fFrom;
      r.fToPage = fTo;
      return true;
    });
    ASSERT_TRUE(fDir.isValid());
    fPdf = fDir.filePath("out.pdf");
    // The .pdf ending makes QPrinter write a PDF, so the printed pages can be counted from the
    // file.
    fPrinting.Printer().setOutputFileName(fPdf);
  }
  // The grid is built on the caller's list, so the list has to outlive it; the tests declare the
  // list first and the grid is destroyed first. Grids made here all raise the same fRepaints, so
  // the counter alone cannot tell which of two grids was redrawn.
  std::unique_ptr<TListPrintableGrid> MakeGrid(TPrintTestList& list, int32_t rows, int32_t wordWidth = 200) {
    list.AddHeading(u"N", 0, 40);
    list.AddHeading(u"Word", 1, wordWidth);
    list.AddWords(rows);
    auto grid = std::make_unique<TListPrintableGrid>(list);
    grid->SetOnRepaint([this] { ++fRepaints; });
    return grid;
  }
  QStringList PreviewTexts() const { return TextsOfPicture(fPrinting.PreviewWindow()->Stream()); }
  // Makes the dialog accept with these one-based pages. The answer stays in force for later prints
  // until it is changed.
  void Choose(int32_t range, int32_t from, int32_t to) {
    fAnswer = true;
    fRange = range;
    fFrom = from;
    fTo = to;
  }

  // Must stand before fPrinting, which is constructed from it: members are built in this order and
  // destroyed in reverse. The same rule puts fSink before fScopedSink.
  TPageSetup fSetup;
  TGridPrinting fPrinting{fSetup};
  TCVBaseHolder fHolder;
  TRecordingMessageSink fSink;
  TScopedMessageSink fScopedSink{&fSink};
  std::vector<TPrintDialogRequest> fRequests;
  // Starts false, so a test that never calls Choose has its dialogs cancelled: the request is
  // recorded and nothing is printed.
  bool fAnswer = false;
  int32_t fRange = kPrintPageNumbers, fFrom = 1, fTo = 1;
  int fRepaints = 0;
  QTemporaryDir fDir;
  QString fPdf;
};

TEST_F(TGridPrintingTest, WithoutAPrinterOnlyTheMessageComes) {
  // An empty catalogue takes the place of the test printer. The preview and the print must both
  // stop before a window or dialog appears, each leaving one message, hence the count of 2.
  fSetup.SetCatalogueSource([] { return TPrinterCatalogue(); });
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 10);
  fPrinting.GridPrintPreview(*grid);
  EXPECT_EQ(fPrinting.PreviewWindow(), nullptr);
  fPrinting.GridPrint(*grid);
  EXPECT_EQ(fPrinting.PreviewWindow(), nullptr);
  EXPECT_TRUE(fRequests.empty());
  EXPECT_FALSE(QFile::exists(fPdf));
  ASSERT_EQ(fSink.Count(), 2u);
  EXPECT_EQ(fSink.LastText(), "No printer is installed.");
}

TEST_F(TGridPrintingTest, PreviewShowsTheCurrentPageUnderPrinterAndOrientation) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 100);
  fPrinting.GridPrintPreview(*grid);
  TCVFormPrintPreview* window = fPrinting.PreviewWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->PreviewFormGrid(), grid.get());
  EXPECT_EQ(window->windowTitle(), "Test Printer (portrait)");
  EXPECT_EQ(window->MetaFileCreator(), "Corvane Tools");
  EXPECT_EQ(window->MetaFileDescription(), "Corvane Tools");
  // 100 rows fill two pages of 35 and leave 30 for the third.
  EXPECT_EQ(grid->PrintState().fPageCount, 3);
  EXPECT_EQ(grid->PrintState().fPrintMode, kPrintModeScreen);
  // The flag has to be down again after drawing, because page commands are ignored while it is up.
  EXPECT_FALSE(fPrinting.printpreviewHandler().PrintPreviewBusy);
  EXPECT_GE(fRepaints, 1);
  const QStringList texts = PreviewTexts();
  // The words count from 0, so the first page ends with w34 and w35 opens the second.
  EXPECT_TRUE(texts.contains("w0"));
  EXPECT_TRUE(texts.contains("w34"));
  EXPECT_FALSE(texts.contains("w35"));
  EXPECT_EQ(fSetup.Choice().fPageCount, 3);
  EXPECT_EQ(fSetup.Choice().fColumnCount, 2);
}

TEST_F(TGridPrintingTest, PageCommandsStepThroughThePagesAndMoveTheGrid) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 100);  // pages from rows 0, 35, 70
  fPrinting.GridPrintPreview(*grid);
  TPrintPreviewHandler& handler = fPrinting.printpreviewHandler();
  fPrinting.PreviewWindow()->Button("forward 1 page")->click();
  EXPECT_EQ(grid->PrintState().fCurrentPage, 1);
  EXPECT_EQ(grid->TopRow(), 35);
  EXPECT_EQ(grid->CurrentRow(), 35);
  EXPECT_TRUE(PreviewTexts().contains("w35"));
  // The first of these two commands reaches the last page and the second has nowhere to go.
  // fCurrentPage counts from 0, so 2 is the third page.
  handler.PageCommand(kPageCommandNext, 0);
  handler.PageCommand(kPageCommandNext, 0);
  EXPECT_EQ(grid->PrintState().fCurrentPage, 2);
  EXPECT_TRUE(PreviewTexts().contains("w99"));

  handler.PageCommand(kPageCommandPrevious, 0);
  handler.PageCommand(kPageCommandPrevious, 0);
  EXPECT_EQ(grid->PrintState().fCurrentPage, 0);
  // On the first page "back" keeps page 0 and still redraws.
  const int before = fRepaints;
  handler.PageCommand(kPageCommandPrevious, 0);
  EXPECT_EQ(grid->PrintState().fCurrentPage, 0);
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_EQ(fRepaints, before + 1);
  EXPECT_TRUE(PreviewTexts().contains("w0"));

  // Commands for a grid the window does not show, or while busy, do nothing.
  handler.PrintPreviewBusy = true;
  handler.PageCommand(kPageCommandNext, 0);
  handler.PrintPreviewBusy = false;
  EXPECT_EQ(grid->PrintState().fCurrentPage, 0);
  TPrintTestList other(&fHolder);
  auto otherGrid = MakeGrid(other, 100);
  // The handler now points at otherGrid while the window still shows grid. That mismatch, not the
  // busy flag, is what stops the next command.
  handler.SetTheGrid(otherGrid.get());
  handler.PageCommand(kPageCommandNext, 0);
  EXPECT_EQ(otherGrid->PrintState().fCurrentPage, 0);
}

TEST_F(TGridPrintingTest, TooWideFirstColumnIsNarrowedOnce) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 5, 1000);
  fPrinting.GridPrintPreview(*grid);
  // The page is 672 pixels wide and the first column keeps its 40, so the 1000 pixels asked for
  // shrink to 632.
  EXPECT_EQ(grid->ColumnWidth(1), 672 - 40);
  EXPECT_TRUE(grid->PrintState().fPageFits);
  EXPECT_EQ(fPrinting.PreviewWindow()->windowTitle(), "Test Printer (portrait)");
}

TEST_F(TGridPrintingTest, PageThatCannotBeMadeToFitSaysSoInTheCaption) {
  TPrintTestList list(&fHolder);
  // This column alone is wider than the 672-pixel page, so narrowing the one beside it cannot
  // help.
  list.AddHeading(u"N", 0, 700);
  list.AddHeading(u"Word", 1, 100);
  list.AddWords(5);
  TListPrintableGrid grid(list);
  fPrinting.GridPrintPreview(grid);
  EXPECT_FALSE(grid.PrintState().fPageFits);
  EXPECT_EQ(fPrinting.PreviewWindow()->windowTitle(), "print preview: a column is too wide for the page");
}

TEST_F(TGridPrintingTest, PrintDialogCaptionCountsPagesOrWarns) {
  // 10 pages is the last count without a warning and 11 the first with one.
  EXPECT_EQ(TGridPrinting::PrintDialogCaption(10), "10 pages");
  EXPECT_EQ(TGridPrinting::PrintDialogCaption(11), "beware: all pages means 11 pages to print");
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 350);  // 10 pages
  fPrinting.GridPrint(*grid);
  ASSERT_EQ(fRequests.size(), 1u);
  EXPECT_EQ(fRequests[0].fCaption, "10 pages");
  EXPECT_EQ(fRequests[0].fMaxPage, 10);
  // The dialog opens on page 1 to 1, not on the whole list, so accepting it unchanged prints a
  // single page.
  EXPECT_EQ(fRequests[0].fFromPage, 1);
  EXPECT_EQ(fRequests[0].fToPage, 1);
  EXPECT_EQ(fRequests[0].fPrintRange, kPrintPageNumbers);
  EXPECT_EQ(fRequests[0].fPrinter, &fPrinting.Printer());
  TPrintTestList more(&fHolder);
  auto bigger = MakeGrid(more, 351);  // 11 pages
  fPrinting.GridPrint(*bigger);
  ASSERT_EQ(fRequests.size(), 2u);
  EXPECT_EQ(fRequests[1].fCaption, "beware: all pages means 11 pages to print");
  // A dialog of the program's own takes the caption of the grid printed last.
  QWidget dialog;
  fPrinting.PrintDialog1Show(&dialog);
  EXPECT_EQ(dialog.windowTitle(), "beware: all pages means 11 pages to print");
}

TEST_F(TGridPrintingTest, PrintsTheChosenPagesIntoThePdf) {
  struct TCase {
    // The page numbers count only for kPrintPageNumbers: the kPrintAll case carries 1 to 1 and
    // prints all 3 pages, and the selection case carries 2 to 3 and prints one.
    int32_t range, from, to, pages;
  } cases[] = {
      {kPrintPageNumbers, 2, 3, 2},
      {kPrintPageNumbers, 3, 3, 1},
      {kPrintAll, 1, 1, 3},
      {kPrintSelection, 2, 3, 1},
      {kPrintPageNumbers, 2, 9, 2},  // past the last page: up to it
  };
  for (const TCase& c : cases) {
    // Removed so that a run which prints nothing cannot pass on the file of the run before.
    QFile::remove(fPdf);
    TPrintTestList list(&fHolder);
    auto grid = MakeGrid(list, 100);
    Choose(c.range, c.from, c.to);
    fPrinting.GridPrint(*grid);
    EXPECT_EQ(PdfPageCount(fPdf), c.pages) << c.range << " " << c.from << "-" << c.to;
    EXPECT_EQ(grid->PrintState().fPrintMode, kPrintModeScreen);
    EXPECT_EQ(fPrinting.Printer().docName(), "Corvane Tools");
  }
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TGridPrintingTest, MoreThanElevenPagesAskFirstNamingThePagesPrinted) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 500);  // 15 pages
  // 11 pages is the longest run printed without a question. What counts is the pages chosen, not
  // the 15 in the list.
  Choose(kPrintPageNumbers, 1, 11);
  fPrinting.GridPrint(*grid);
  EXPECT_EQ(fSink.Count(), 0u);
  EXPECT_EQ(PdfPageCount(fPdf), 11);

  QFile::remove(fPdf);
  Choose(kPrintPageNumbers, 1, 12);
  // Queued before the call, because GridPrint asks its question while it runs.
  fSink.QueueAnswer(kAnswerNo);
  fPrinting.GridPrint(*grid);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records()[0].question);
  EXPECT_NE(fSink.LastText().find("print 12 pages"), std::string::npos) << fSink.LastText();
  EXPECT_FALSE(QFile::exists(fPdf));
  EXPECT_EQ(grid->PrintState().fPrintMode, kPrintModeScreen);

  fSink.QueueAnswer(kAnswerYes);
  fPrinting.GridPrint(*grid);
  EXPECT_EQ(PdfPageCount(fPdf), 12);
}

TEST_F(TGridPrintingTest, AllPagesAskBeforePrintingManyPages) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 500);  // 15 pages
  // The range 1 to 1 is ignored for kPrintAll, so the question must name all 15 pages and not one.
  Choose(kPrintAll, 1, 1);
  fSink.QueueAnswer(kAnswerNo);
  fPrinting.GridPrint(*grid);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("print 15 pages"), std::string::npos) << fSink.LastText();
  EXPECT_FALSE(QFile::exists(fPdf));
}

TEST_F(TGridPrintingTest, CancelledDialogPrintsNothing) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 100);
  fAnswer = false;
  const int before = fRepaints;
  fPrinting.GridPrint(*grid);
  EXPECT_EQ(fRequests.size(), 1u);
  EXPECT_FALSE(QFile::exists(fPdf));
  EXPECT_EQ(grid->PrintState().fPrintMode, kPrintModeScreen);
  // A cancelled print still redraws the grid, though it leaves no file.
  EXPECT_GT(fRepaints, before);
}

TEST_F(TGridPrintingTest, FirstPrintOfAConcordanceShowsThePreviewInstead) {
  TPrintTestList list(&fHolder, kListConcordance);
  auto grid = MakeGrid(list, 100);
  Choose(kPrintAll, 1, 1);
  // The first call turns into a preview before the dialog is reached, so even an accepting answer
  // prints nothing. Only the second call below asks and prints.
  fPrinting.GridPrint(*grid);
  EXPECT_TRUE(fRequests.empty());
  ASSERT_NE(fPrinting.PreviewWindow(), nullptr);
  EXPECT_TRUE(fPrinting.PreviewWindow()->isVisible());
  EXPECT_FALSE(QFile::exists(fPdf));
  fPrinting.GridPrint(*grid);
  EXPECT_EQ(fRequests.size(), 1u);
  EXPECT_EQ(PdfPageCount(fPdf), 3);
}

TEST_F(TGridPrintingTest, PreviewButtonsStillWorkAfterPrintingFromThePreview) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 100);
  fPrinting.GridPrintPreview(*grid);
  Choose(kPrintPageNumbers, 1, 1);
  // Prints from inside the preview. Afterwards the grid has to be back in a state where the page
  // commands can move it and redraw the window.
  fPrinting.PreviewWindow()->Button("print")->click();
  EXPECT_EQ(PdfPageCount(fPdf), 1);
  fPrinting.PreviewWindow()->Button("forward 1 page")->click();
  EXPECT_EQ(grid->PrintState().fCurrentPage, 1);
  EXPECT_TRUE(PreviewTexts().contains("w35"));
}

TEST_F(TGridPrintingTest, NextPageKeepsTheChosenZoom) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 100);
  fPrinting.GridPrintPreview(*grid);
  TCVFormPrintPreview* window = fPrinting.PreviewWindow();
  // 75 per cent of the 960-pixel page height is the 720 checked below. The page step draws a new
  // picture, which must take this zoom over.
  window->ZoomCombo()->setEditText("75");
  window->ZoomChange();
  window->Button("forward 1 page")->click();
  EXPECT_EQ(window->ZoomPercent(), 75);
  EXPECT_EQ(window->PreviewImage()->height(), 720);
}

TEST_F(TGridPrintingTest, PageSettingsFromThePreviewAreStored) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 100);
  fPrinting.GridPrintPreview(*grid);
  TCVFormPrintPreview* window = fPrinting.PreviewWindow();
  window->Button("landscape")->click();
  EXPECT_EQ(GetPrinterPrefs().Get(TPrinterPrefs::Orientation), kLandscape);
  EXPECT_EQ(GetPrinterRec().Get(TStoredPrinterRec::Orientation), kLandscape);
  // The long side is 960 pixels at 96 per inch, which is 10 inches or 254 mm, so the width is
  // counted in hundredths of a millimetre.
  EXPECT_EQ(window->MetaFileWidth(), 25400);
  // Landscape: 672 high less the heading row gives 27 rows a page.
  EXPECT_EQ(grid->PrintState().fPageCount, 4);
  window->HeaderEdit()->setText("Key words of the news texts");
  window->HeaderEditDone();
  EXPECT_EQ(GetPrinterPrefs().HeaderText(), u"Key words of the news texts");
  EXPECT_TRUE(GetPrinterPrefs().Get(TPrinterPrefs::HeaderWanted));
  EXPECT_TRUE(PreviewTexts().contains("Key words of the news texts"));
  // A later preview under a fresh page set-up reads the stored settings.
  TPageSetup later;
  later.SetCatalogueSource(&printing_testing::TestCatalogue);
  ASSERT_TRUE(later.ValidPrinterChosen());
  EXPECT_EQ(later.Orientation(), kLandscape);
  EXPECT_EQ(later.HeaderText(), u"Key words of the news texts");
}

TEST_F(TGridPrintingTest, GridChangedForPreviewRedrawsOnlyThePreviewedGrid) {
  TPrintTestList list(&fHolder), other(&fHolder);
  auto grid = MakeGrid(list, 100);
  auto otherGrid = MakeGrid(other, 10);
  fPrinting.GridChangedForPreview(*grid);  // no window yet
  EXPECT_EQ(fPrinting.PreviewWindow(), nullptr);
  fPrinting.GridPrintPreview(*grid);
  int before = fRepaints;
  fPrinting.GridChangedForPreview(*otherGrid);
  // Both grids raise the same counter, so an unchanged value shows that neither was redrawn.
  EXPECT_EQ(fRepaints, before);
  fPrinting.GridChangedForPreview(*grid);
  EXPECT_EQ(fRepaints, before + 1);

  // Forgetting clears the grid in both the window and the handler but keeps the window. A later
  // change to the grid then finds nothing to redraw.
  fPrinting.ForgetGrid(*grid);
  EXPECT_EQ(fPrinting.PreviewWindow()->PreviewFormGrid(), nullptr);
  EXPECT_EQ(fPrinting.printpreviewHandler().TheGrid(), nullptr);
  before = fRepaints;
  fPrinting.GridChangedForPreview(*grid);
  EXPECT_EQ(fRepaints, before);
}

TEST_F(TGridPrintingTest, PrintThatCannotStartIsReported) {
  TPrintTestList list(&fHolder);
  auto grid = MakeGrid(list, 10);
  // The folder is never created, so the PDF cannot be opened for writing. The message has to name
  // the path, and the print mode has to return to screen on this early way out too.
  const QString unwritable = fDir.filePath("missing-folder/out.pdf");
  fPrinting.Printer().setOutputFileName(unwritable);
  Choose(kPrintAll, 1, 1);
  fPrinting.GridPrint(*grid);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("missing-folder/out.pdf"), std::string::npos) << fSink.LastText();
  EXPECT_EQ(grid->PrintState().fPrintMode, kPrintModeScreen);
}

}  // namespace
}  // namespace corvane
