// Printing and previewing result grids.
#include "toolwindow/gridprinting.h"

#include <QAbstractPrintDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <climits>

#include "platform/runtime/errordialogs.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "toolwindow/pagesetup.h"
#include "toolwindow/printablegrid.h"

namespace corvane {
namespace {

// Runs a step when the scope ends, on every way out.
template <class F>
class TAtExit {
public:
  // The guard keeps the callable and its destructor runs it, also on an early return. Whatever the
  // callable captures by reference must be declared before the guard, since locals are destroyed
  // in reverse order.
  explicit TAtExit(F f) : fF(std::move(f)) {}
  ~TAtExit() { fF(); }
  // Copying is barred because a copy would run the same step a second time.
  TAtExit(const TAtExit&) = delete;
  TAtExit& operator=(const TAtExit&) = delete;

private:
  F fF;
};

// Which printer a Qt printer prints on: a printer's name, or the file it writes.
QString PrinterIdentity(const QPrinter& p) {
  // Two PDF outputs with different file names count as different printers, and the prefix keeps a
  // file name apart from a printer of the same name.
  return p.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("file:") + p.outputFileName() : p.printerName();
}

QString ResText(R id) {
  // The size goes along with the pointer because a string_view need not end in a null character.
  const std::string_view s = Res(id);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TGridPrinting::TGridPrinting(TPageSetup& setup, QWidget* mainWindow)
    : fSetup(setup), fMainWindow(mainWindow), fHandler(*this) {}

// Defined here, where QPrinter is a complete type, as unique_ptr needs that to delete it. fPreview
// is declared after fHandler and so is destroyed first, while the handler it points to still
// exists.
TGridPrinting::~TGridPrinting() = default;

QPrinter& TGridPrinting::Printer() {
  if (!fPrinter) fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *fPrinter;
}

void TGridPrinting::SetHelpViewer(TCVFormPrintPreview::THelpViewer viewer) {
  // The viewer is kept because the window may not exist yet; PreparePreview passes it on when it
  // makes the window.
  fHelpViewer = std::move(viewer);
  if (fPreview) fPreview->SetHelpViewer(fHelpViewer);
}

bool TGridPrinting::ValidPrinterChosen() { return fValidPrinter ? fValidPrinter() : fSetup.ValidPrinterChosen(); }

bool TGridPrinting::PreparePreview(TPrintableGrid& grid) {
  // Nothing is touched before this check, so a false answer leaves an earlier preview as it was.
  if (!ValidPrinterChosen()) return false;
  if (!fPreview) {
    fPreview = std::make_unique<TCVFormPrintPreview>();
    // While this is false, PrintDialogSetup sends a concordance to the preview instead of the
    // dialog; the window's showEvent turns it true.
    fPreview->SetHasShownPrintPreview(false);
    fPreview->SetHelpViewer(fHelpViewer);
  }
  fHandler.SetTheGrid(&grid);
  fPreview->SetOnPrintSettingsChanged([](TCVFormPrintPreview*, const TPrinterPrefs& prefs, const TStoredPrinterRec& rec) {
    SetPrinterPrefs(prefs);
    SetPrinterRec(rec);
  });
  // AssignStuff also clears the window's preview grid, so it has to be set again afterwards:
  // GridPrintPreview does so at once, GridPrint in its restore step.
  fPreview->AssignStuff(fMainWindow, &fSetup, &fHandler);
  grid.NotifyFormColour(fPreview.get(), 1);
  fPreview->ClearMetaFile();
  return true;
}

std::string TGridPrinting::PrintDialogCaption(int32_t pageCount) {
  // Up to 10 pages give the plain count; from 11 on the caption is the other text.
  if (pageCount < 11) return FormatResource(R::CVNManyX, pageCount, Res(R::CVPages));
  return FormatResource(R::CVBewareAllPagesEqualsNPagesToPrint, pageCount);
}

int32_t TGridPrinting::PreviewedPageCount(const TPrintableGrid& grid) const {
  const TPrintableGrid* previewed = fHandler.TheGrid();
  return (previewed ? previewed : &grid)->PrintState().fPageCount;
}

void TGridPrinting::PrintDialog1Show(QWidget* dialog) {
  const TPrintableGrid* previewed = fHandler.TheGrid();
  if (!dialog || !previewed) return;
  dialog->setWindowTitle(QString::fromStdString(PrintDialogCaption(previewed->PrintState().fPageCount)));
}

bool TGridPrinting::RunPrintDialog(TPrintDialogRequest& request) {
  // A runner replaces everything below, so it must fill in the request itself, with pages counted
  // from 1.
  if (fDialogRunner) return fDialogRunner(request);
  QPrintDialog dialog(request.fPrinter, fMainWindow);
  // Stored options of 0 leave the dialog's own defaults. The page range option is set afterwards,
  // so it is on even when the stored options lack it.
  if (request.fOptions != 0) dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions(request.fOptions));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  // The lower bound of 1 keeps the range valid when the page count is 0.
  dialog.setMinMax(1, std::max(1, request.fMaxPage));
  dialog.setFromTo(request.fFromPage, request.fToPage);
  dialog.setPrintRange(QAbstractPrintDialog::PageRange);
  request.fPrinter->setCopyCount(request.fCopies);
  dialog.setWindowTitle(QString::fromStdString(request.fCaption));
  if (dialog.exec() != QDialog::Accepted) return false;
  request.fCopies = request.fPrinter->copyCount();
  request.fOptions = static_cast<int32_t>(dialog.options().toInt());
  switch (dialog.printRange()) {
    case QAbstractPrintDialog::AllPages: request.fPrintRange = kPrintAll; break;
    case QAbstractPrintDialog::Selection: request.fPrintRange = kPrintSelection; break;
    // The from and to pages stay as the request brought them, so PrintDialogSetup's one-page range
    // is what gets printed.
    case QAbstractPrintDialog::CurrentPage: request.fPrintRange = kPrintPageNumbers; break;
    case QAbstractPrintDialog::PageRange:
      request.fPrintRange = kPrintPageNumbers;
      request.fFromPage = dialog.fromPage();
      request.fToPage = dialog.toPage();
      break;
  }
  return true;
}

TPrintDialogResult TGridPrinting::PrintDialogSetup(TPrintableGrid& grid) {
  TPrintDialogResult result;
  if (fPreview && !fPreview->HasShownPrintPreview() && grid.ListType() == kListConcordance) {
    result.fKind = kPrintDialogPreviewInstead;
    return result;
  }
  const TPrintChoice& choice = fSetup.Choice();
  TPrintDialogRequest request;
  request.fCaption = PrintDialogCaption(PreviewedPageCount(grid));
  request.fOptions = choice.fOptions;
  request.fCopies = 1;
  request.fMaxPage = choice.fPageCount;
  // The page set-up counts pages from 0 and the dialog from 1: a stored page 2 is shown as 3, and
  // a confirmed 3 is stored as 2 again.
  request.fFromPage = request.fToPage = choice.fFirstPage + 1;
  request.fPrintRange = kPrintPageNumbers;
  request.fPrinter = &Printer();
  result.fConfirmed = RunPrintDialog(request);
  if (result.fConfirmed)
    fSetup.SetChoice(request.fCopies, request.fOptions, request.fPrintRange, request.fFromPage - 1, request.fToPage - 1);
  return result;
}

void TGridPrinting::GridPrint(TPrintableGrid& grid) {
  if (!ValidPrinterChosen()) {
    Corvane_error_dlgs_1::NoPrinterInstalled(fMainWindow.data());
    return;
  }
  // Read before PreparePreview, which clears the window's grid; the restore step compares against
  // this value.
  TPrintableGrid* const previewed = fPreview ? fPreview->PreviewFormGrid() : nullptr;
  if (!PreparePreview(grid)) return;
  TGridPrintState& state = grid.PrintState();
  // From here on each return, a cancelled dialog included, puts the grid back in screen mode and
  // repaints it.
  const TAtExit restore([&] {
    state.fPrintMode = kPrintModeScreen;
    grid.GridRepaint();
    // A preview of this grid goes on answering its buttons.
    if (previewed == &grid && fPreview && !fPreview->PreviewFormGrid()) fPreview->SetPreviewFormGrid(&grid);
  });

  QPrinter& printer = Printer();
  fHandler.SetTheGrid(&grid);
  if (fSetup.PrinterRec().Name().empty()) fSetup.SetPrinterRec(GetPrinterRec());
  // Without a named printer record the job ends here, before the dialog and without a message.
  if (GetPrinterRec().Name().empty()) return;

  // The set-up goes onto the printer before its identity and layout are noted, so the comparison
  // after the dialog finds what the dialog changed.
  fSetup.ApplyToPrinter(printer);
  grid.PrintComputePageSizes(fSetup);
  fSetup.SetDefaultChoices(grid.PrintColumnCount(), state.fCurrentPage, state.fPageCount);
  const QString printerBefore = PrinterIdentity(printer);
  const QPageLayout layoutBefore = printer.pageLayout();
  const TPrintDialogResult dialog = PrintDialogSetup(grid);
  if (dialog.fKind == kPrintDialogPreviewInstead) {
    GridPrintPreview(grid);
    return;
  }
  if (!dialog.fConfirmed) return;

  // Another printer or paper picked in the dialog: it becomes the one in use, and the pages are
  // computed (and, for another printer, previewed) again.
  const bool otherPrinter = PrinterIdentity(printer) != printerBefore;
  if (otherPrinter || !printer.pageLayout().isEquivalentTo(layoutBefore)) {
    // The set-up has to read the printer first, because the preferences and the record stored next
    // are taken from it.
    fSetup.ReadFromPrinter(printer);
    SetPrinterPrefs(fSetup.PrinterPrefs());
    SetPrinterRec(fSetup.PrinterRec());
    if (otherPrinter) GridPrintPreview(grid);
    else grid.PrintComputePageSizes(fSetup);
  }

  // The pages to print, in the pages there are: all of them, the first one for a selection.
  const TPrintChoice choice = fSetup.Choice();
  int32_t first = choice.fFirstPage, last = choice.fLastPage;
  if (choice.fPrintRange == kPrintAll) {
    first = 0;
    last = state.fPageCount - 1;
  } else if (choice.fPrintRange == kPrintSelection) {
    last = first;
  }
  // Clamping keeps the range inside the existing pages: with 8 pages, a choice of 3 to 20 arrives
  // as 2 and 19 and becomes 2 and 7. With no pages last is -1, and the job ends below.
  first = std::max(first, 0);
  last = std::min(last, state.fPageCount - 1);
  if (first > last) return;
  // Pages 0 to 10 differ by 10, so eleven pages print without a question; twelve bring it up.
  if (last - first > kPagesPrintedWithoutAsking &&
      !Corvane_error_dlgs_1::AreYouSureYouWantTo(fMainWindow.data(), FormatResource(R::CVPrintNPages, last - first + 1)))
    return;
  fSetup.SetChoice(choice.fCopies, choice.fOptions, choice.fPrintRange, first, last);

  printer.setDocName(ResText(R::CVCorvaneTools));
  printer.setCopyCount(choice.fCopies);
  // Set this late because a GridPrintPreview run above leaves the state in screen mode.
  state.fPrintMode = kPrintModePrinter;
  state.fPagesOutput = 0;
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    Corvane_error_dlgs_1::FailedToSave(fMainWindow.data(), target.toStdString());
    return;
  }
  // Pages are drawn in units of kLayoutDpi; the scale turns them into printer dots, so a printer
  // with six times that resolution gets a factor of 6.
  painter.scale(printer.logicalDpiX() / static_cast<double>(TPageSetup::kLayoutDpi),
                printer.logicalDpiY() / static_cast<double>(TPageSetup::kLayoutDpi));
  for (int32_t page = 0; page <= last; ++page)
    grid.PrintOutputAPage(painter, fSetup, page, choice.fPrintRange == kPrintSelection);
  painter.end();
}

void TGridPrinting::GridPrintPreview(TPrintableGrid& grid) {
  if (!ValidPrinterChosen()) {
    Corvane_error_dlgs_1::NoPrinterInstalled(fMainWindow.data());
    return;
  }
  if (!PreparePreview(grid)) return;
  TCVFormPrintPreview& window = *fPreview;
  TGridPrintState& state = grid.PrintState();
  window.SetPreviewFormGrid(&grid);
  state.fPrintMode = kPrintModePreview;
  state.fPageFits = false;
  // INT_MAX means no limit: the comparison at the end of a round narrows nothing unless a lower
  // value has been stored by then.
  state.fFirstColumnWidthLimit = INT_MAX;
  const TAtExit restore([&] {
    fHandler.PrintPreviewBusy = false;
    state.fPrintMode = kPrintModeScreen;
    grid.GridRepaint();
  });

  // The second round draws the page again after the column was narrowed. It is the last one, so a
  // page that still does not fit stays as drawn.
  for (int32_t round = 0; round < 2; ++round) {
    fHandler.PrintPreviewBusy = true;
    QPainter* canvas = window.OpenMetaFileCanvas(ResText(R::CVCorvaneTools), ResText(R::CVCorvaneTools));
    window.PrepareBlankPage();
    grid.PrintComputePageSizes(fSetup);
    fSetup.SetDefaultChoices(grid.PrintColumnCount(), state.fCurrentPage, state.fPageCount);
    grid.PrintOutputAPage(*canvas, fSetup, state.fCurrentPage, false);
    // This ends and frees the painter, so canvas must not be used after it.
    window.SaveToAStream();
    // Cleared before the window is shown, because PaintPicture draws nothing while the flag is
    // set.
    fHandler.PrintPreviewBusy = false;
    window.show();
    window.update();
    if (state.fPageFits) {
      window.setWindowTitle(QString::fromStdString(window.PrinterAndOrientation()));
      break;
    }
    const int32_t column = grid.FirstScrollingColumn();
    if (state.fFirstColumnWidthLimit < grid.ColumnWidth(column)) grid.SetColumnWidth(column, state.fFirstColumnWidthLimit);
    // The title is set after show(), since showEvent writes the printer and orientation there.
    window.setWindowTitle(QString::fromStdString(FormatResource(R::CVXColumnTooWide, Res(R::CVPrintPreview))));
  }
}

void TGridPrinting::GridChangedForPreview(TPrintableGrid& grid) {
  if (fPreview && fPreview->PreviewFormGrid() == &grid) fHandler.PageCommand(kPageCommandRedraw, 0);
}

void TGridPrinting::ForgetGrid(TPrintableGrid& grid) {
  // Handler and window hold separate pointers to the grid, and each is cleared when it points to
  // this one, so another grid's preview is left alone.
  if (fHandler.TheGrid() == &grid) fHandler.SetTheGrid(nullptr);
  if (fPreview && fPreview->PreviewFormGrid() == &grid) fPreview->SetPreviewFormGrid(nullptr);
}

}  // namespace corvane
