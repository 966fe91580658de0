// The page set-up that grids print under: the page and its margins, orientation, colour, header,
// footer and page numbers; the printer in use with the cached copies of the stored printer
// preferences and record; and the print choice (copies, range, first and last page).
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolwindow/printersettings.h"

class QPrinter;

namespace corvane {

// One printer that can be printed on; its paper portrait way up.
struct TKnownPrinter {
  std::u16string fName;
  int32_t fPaperWidth = 21000;   // hundredths of a millimetre
  int32_t fPaperHeight = 29700;  // hundredths of a millimetre
  int32_t fResolution = 600;     // dots per inch
};

struct TPrinterCatalogue {
  std::vector<TKnownPrinter> fPrinters;
  int32_t fDefault = 0;  // the system's default printer
};

using TPrinterCatalogueSource = std::function<TPrinterCatalogue()>;

// The printer that writes a PDF file: always there, so a machine without printers can print.
inline constexpr char16_t kPdfPrinterName[] = u"PDF file";

// The system's printers (the default one marked); the PDF-file printer when there are none.
TPrinterCatalogue SystemPrinterCatalogue();

// Print ranges of the choice.
inline constexpr int32_t kPrintAll = 0;
inline constexpr int32_t kPrintSelection = 1;
inline constexpr int32_t kPrintPageNumbers = 2;

struct TPrintChoice {
  int32_t fOptions = 0;
  int32_t fCopies = 1;
  int32_t fPrintRange = kPrintAll;
  int32_t fPageCount = 1;
  int32_t fFirstPage = 0;  // 0-based
  int32_t fLastPage = 0;   // 0-based
  int32_t fColumnCount = 0;
};

class TPageSetup {
public:
  // Page layout works in units of 1/96 inch, whatever the device.
  static constexpr int32_t kLayoutDpi = 96;

  TPageSetup();

  // --- Printers ---
  void SetCatalogueSource(TPrinterCatalogueSource source) { fCatalogue = std::move(source); }
  TPrinterCatalogue Catalogue() const;
  int32_t PrinterCount() const;
  // The stored printer when it is known, else the one held, else the default: its name, paper and
  // resolution go into the printer record (left empty when no printer is known).
  void ReadCurrentPrinter();
  // Whether a printer is usable. The cached records are checked against the stored ones and,
  // when they differ, the stored preferences are taken, the current printer is read and its
  // record stored back. True when a printer is known and the stored record names it with a
  // paper size above 0.
  bool ValidPrinterChosen();

  // --- The cached records ---
  const TPrinterPrefs& PrinterPrefs() const { return fPrefs; }
  void SetPrinterPrefs(const TPrinterPrefs& prefs) { fPrefs = prefs; }
  const TStoredPrinterRec& PrinterRec() const { return fRec; }
  void SetPrinterRec(const TStoredPrinterRec& rec) { fRec = rec; }
  std::u16string PrinterName() const { return fRec.Name(); }

  // --- Page settings ---
  int32_t Orientation() const;
  // The page set-up's and the printer's orientation.
  void SetOrientation(int32_t orientation);
  bool Monochrome() const { return fPrefs.Get(fPrefs.Monochrome); }
  void SetMonochrome(bool mono) { fPrefs.Set(fPrefs.Monochrome, mono); }
  std::u16string HeaderText() const { return fPrefs.HeaderText(); }
  std::u16string FooterText() const { return fPrefs.FooterText(); }
  bool HeaderWanted() const { return fPrefs.Get(fPrefs.HeaderWanted); }
  bool FooterWanted() const { return fPrefs.Get(fPrefs.FooterWanted); }
  void SetHeader(std::u16string_view text, bool wanted);
  void SetFooter(std::u16string_view text, bool wanted);
  bool PageNumbersWanted() const { return fPrefs.Get(fPrefs.PageNumbersWanted); }
  void SetPageNumbersWanted(bool wanted) { fPrefs.Set(fPrefs.PageNumbersWanted, wanted); }
  // Margins in hundredths of a millimetre.
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Fits the stored margins to the page: none negative, and each pair leaves at least a fifth of
  // the page printable.
  void SetPrinterSizesToMargins();

  // The page as oriented, in hundredths of a millimetre (A4 when the record has no paper).
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  // The page and its printable part inside the (fitted) margins, in layout units from the
  // paper's corner.
  QRect PaperRect() const;
  QRect PrintableRect() const;
  static int32_t ToLayoutUnits(int32_t hundredthsOfMm);

  // The screen's pixels per inch, for showing pages at their size.
  int32_t ScreenPixelsPerInch() const { return fScreenPixelsPerInch; }
  void SetScreenPixelsPerInch(int32_t ppi) { fScreenPixelsPerInch = ppi > 0 ? ppi : kLayoutDpi; }

  // --- The print choice ---
  // The column count, the page count, and the current page as first and last page.
  void SetDefaultChoices(int32_t columns, int32_t currentPage, int32_t pageCount);
  void SetChoice(int32_t copies, int32_t options, int32_t printRange, int32_t firstPage, int32_t lastPage);
  const TPrintChoice& Choice() const { return fChoice; }

  // --- A Qt printer ---
  // The printer (unless it already prints to a chosen file), paper, orientation and colour; the
  // whole paper is addressable, since the margins are the page set-up's.
  void ApplyToPrinter(QPrinter& printer) const;
  // The printer's name, paper, orientation and resolution into the record (the orientation into
  // the page settings too).
  void ReadFromPrinter(const QPrinter& printer);

private:
  int32_t PaperWidth() const;
  int32_t PaperHeight() const;

  TPrinterPrefs fPrefs;
  TStoredPrinterRec fRec;
  TPrintChoice fChoice;
  TPrinterCatalogueSource fCatalogue;
  int32_t fScreenPixelsPerInch = kLayoutDpi;
};

}  // namespace corvane
