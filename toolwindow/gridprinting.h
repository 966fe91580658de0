// Printing a result grid and showing its pages in the print preview window: the main window's
// grid events for printing and preview, their shared preparation, the print dialog's set-up, and
// the print handler through which the preview's buttons come back to the grid.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolwindow/gridprintpreview.h"
#include "toolwindow/printpreviewhandler.h"

class QPrinter;
class QWidget;

namespace corvane {

class TPageSetup;
class TPrintableGrid;

// What the print dialog shows and what the user chose in it; pages counted from 1.
struct TPrintDialogRequest {
  std::string fCaption;
  int32_t fOptions = 0;
  int32_t fCopies = 1;
  int32_t fMaxPage = 1;
  int32_t fFromPage = 1;
  int32_t fToPage = 1;
  int32_t fPrintRange = 2;   // kPrintAll, kPrintSelection or kPrintPageNumbers
  QPrinter* fPrinter = nullptr;  // the printer the dialog may change
};

// Kinds of the print dialog's outcome.
inline constexpr int32_t kPrintDialogPrint = 4;
inline constexpr int32_t kPrintDialogPreviewInstead = 5;

struct TPrintDialogResult {
  int32_t fKind = kPrintDialogPrint;
  bool fConfirmed = false;
};

// Printing asks before printing more than this many pages beyond the first.
inline constexpr int32_t kPagesPrintedWithoutAsking = 10;

class TGridPrinting {
public:
  // Runs the print dialog on the request; answers whether it was confirmed.
  using TPrintDialogRunner = std::function<bool(TPrintDialogRequest& request)>;
  using TValidPrinterCheck = std::function<bool()>;

  // The page set-up is not owned and must outlive this; the main window owns the dialogs.
  explicit TGridPrinting(TPageSetup& setup, QWidget* mainWindow = nullptr);
  ~TGridPrinting();
  TGridPrinting(const TGridPrinting&) = delete;
  TGridPrinting& operator=(const TGridPrinting&) = delete;

  // Prints the grid's pages after the print dialog; page command 259 too. Without a usable
  // printer only the no-printer message. The grid is back in screen mode afterwards.
  void GridPrint(TPrintableGrid& grid);
  // Shows the grid's current page in the preview window: a page that does not fit is tried once
  // more with the first scrolling column narrowed. Without a usable printer only the no-printer
  // message.
  void GridPrintPreview(TPrintableGrid& grid);
  // The preview window made (on first use), linked to the handler and the grid, its page
  // emptied; false without a usable printer.
  bool PreparePreview(TPrintableGrid& grid);
  // Kind 5 without a dialog for a concordance whose preview was never shown; else the dialog
  // runs and a confirmed choice goes into the page set-up.
  TPrintDialogResult PrintDialogSetup(TPrintableGrid& grid);
  // The print dialog's caption: the page count of the grid previewed.
  void PrintDialog1Show(QWidget* dialog);
  static std::string PrintDialogCaption(int32_t pageCount);
  // A redraw of the preview when it shows this grid (its data changed).
  void GridChangedForPreview(TPrintableGrid& grid);
  // Drops every reference to a grid that goes away.
  void ForgetGrid(TPrintableGrid& grid);

  // nullptr until the first preview.
  TCVFormPrintPreview* PreviewWindow() const { return fPreview.get(); }
  TPrintPreviewHandler& printpreviewHandler() { return fHandler; }
  TPageSetup& PageSetup() { return fSetup; }
  // The printer that printing uses, made on first use.
  QPrinter& Printer();

  // Replaces the print dialog (tests, or a dialog of the program's own).
  void SetPrintDialogRunner(TPrintDialogRunner runner) { fDialogRunner = std::move(runner); }
  // Replaces the printer check (the pages registry's); by default the page set-up's own.
  void SetValidPrinterCheck(TValidPrinterCheck check) { fValidPrinter = std::move(check); }
  // The preview window's help (context 1343).
  void SetHelpViewer(TCVFormPrintPreview::THelpViewer viewer);

private:
  bool ValidPrinterChosen();
  bool RunPrintDialog(TPrintDialogRequest& request);
  // The previewed grid's page count for the dialog's caption (this grid's without a preview).
  int32_t PreviewedPageCount(const TPrintableGrid& grid) const;

  TPageSetup& fSetup;
  QPointer<QWidget> fMainWindow;
  TPrintPreviewHandler fHandler;
  std::unique_ptr<TCVFormPrintPreview> fPreview;
  std::unique_ptr<QPrinter> fPrinter;
  TPrintDialogRunner fDialogRunner;
  TValidPrinterCheck fValidPrinter;
  TCVFormPrintPreview::THelpViewer fHelpViewer;
};

}  // namespace corvane
