// The page set-up that grids print under.
#include "toolwindow/pagesetup.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// Fallback paper, portrait way up, in hundredths of a millimetre. Both sides are used together as
// soon as either recorded side is not above 0, so a recorded side is never paired with an A4 one.
constexpr int32_t kA4Width = 21000;
constexpr int32_t kA4Height = 29700;

int32_t HundredthsOfMm(double mm) { return static_cast<int32_t>(std::lround(mm * 100.0)); }

// A margin pair fitted into a length: none negative, and together at most four fifths of it.
void FitMarginPair(int32_t length, int32_t& a, int32_t& b) {
  a = std::max(a, 0);
  b = std::max(b, 0);
  // Worked out in 64 bits, because four times a length or the sum of two large margins can exceed
  // 32 bits.
  const int64_t most = static_cast<int64_t>(length) * 4 / 5;
  if (static_cast<int64_t>(a) + b <= most) return;
  const int64_t sum = static_cast<int64_t>(a) + b;
  // Both margins shrink in proportion: on a length of 21000 at most 16800 may go, so 10000 and
  // 20000 become 5600 and 11200. The second is the remainder, so rounding down the first cannot
  // make the pair miss the limit.
  a = static_cast<int32_t>(static_cast<int64_t>(a) * most / sum);
  b = static_cast<int32_t>(most - a);
}

}  // namespace

TPrinterCatalogue SystemPrinterCatalogue() {
  TPrinterCatalogue c;
  const QString defaultName = QPrinterInfo::defaultPrinterName();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    TKnownPrinter p;
    p.fName = info.printerName().toStdU16String();
    const QSizeF mm = info.defaultPageSize().size(QPageSize::Millimeter);
    if (mm.width() > 0 && mm.height() > 0) {
      // The smaller side is taken as the width, so the record is portrait even if the driver
      // reports a sheet wider than it is high.
      p.fPaperWidth = HundredthsOfMm(std::min(mm.width(), mm.height()));
      p.fPaperHeight = HundredthsOfMm(std::max(mm.width(), mm.height()));
    }
    const QList<int> resolutions = info.supportedResolutions();
    if (!resolutions.isEmpty()) p.fResolution = resolutions.front();
    // Taken before the push, so the size is the index this printer is about to get.
    if (info.printerName() == defaultName) c.fDefault = static_cast<int32_t>(c.fPrinters.size());
    c.fPrinters.push_back(std::move(p));
  }
  if (c.fPrinters.empty()) {
    TKnownPrinter pdf;
    pdf.fName = kPdfPrinterName;
    pdf.fResolution = 1200;
    c.fPrinters.push_back(std::move(pdf));
    c.fDefault = 0;
  }
  return c;
}

TPageSetup::TPageSetup() : fPrefs(DefaultPrinterPrefs()), fCatalogue(&SystemPrinterCatalogue) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    SetScreenPixelsPerInch(static_cast<int32_t>(std::lround(screen->logicalDotsPerInch())));
}

// The source is asked anew on each call, so nothing here goes stale but each call costs a full
// enumeration. An empty source gives an empty catalogue, where calling it would throw.
TPrinterCatalogue TPageSetup::Catalogue() const { return fCatalogue ? fCatalogue() : TPrinterCatalogue(); }

int32_t TPageSetup::PrinterCount() const { return static_cast<int32_t>(Catalogue().fPrinters.size()); }

void TPageSetup::ReadCurrentPrinter() {
  const TPrinterCatalogue c = Catalogue();
  TStoredPrinterRec rec;
  if (!c.fPrinters.empty()) {
    // In order of preference: the stored printer's name, then the name held in the cached record.
    // The first one found in the catalogue ends the search.
    const std::u16string wanted[] = {GetPrinterRec().Name(), fRec.Name()};
    const TKnownPrinter* chosen = nullptr;
    for (const std::u16string& name : wanted) {
      if (name.empty() || chosen) continue;
      for (const TKnownPrinter& p : c.fPrinters)
        if (p.fName == name) chosen = &p;
    }
    // The clamp keeps a default index from a custom source inside the list; it needs the list to
    // be non-empty, as checked above.
    if (!chosen) chosen = &c.fPrinters[static_cast<size_t>(std::clamp<int32_t>(c.fDefault, 0, static_cast<int32_t>(c.fPrinters.size()) - 1))];
    rec.SetName(chosen->fName);
    rec.Set(rec.PaperWidth, chosen->fPaperWidth);
    rec.Set(rec.PaperHeight, chosen->fPaperHeight);
    rec.Set(rec.Resolution, chosen->fResolution);
    rec.Set(rec.Copies, 1);
    // Comes from the cached preferences, so they must be up to date before this method is called.
    rec.Set(rec.Orientation, Orientation());
  }
  fRec = rec;
}

bool TPageSetup::ValidPrinterChosen() {
  const int32_t known = PrinterCount();
  const TPrinterPrefs storedPrefs = GetPrinterPrefs();
  const TStoredPrinterRec storedRec = GetPrinterRec();
  const bool cacheValid = known > 0 && fPrefs == storedPrefs && storedRec.Usable() && fRec == storedRec;
  if (!cacheValid) {
    // The stored preferences replace the cached ones, including settings changed through the
    // setters but not yet stored. This has to come before the printer is read, which takes its
    // orientation from them.
    fPrefs = storedPrefs;
    ReadCurrentPrinter();
    // The qualification picks the free function that stores the record; the plain name would find
    // the member, which only sets the cache.
    corvane::SetPrinterRec(fRec);
  }
  // Reads the record back from the store, so the answer rests on what is held there and not on the
  // cache.
  return known > 0 && GetPrinterRec().Usable();
}

int32_t TPageSetup::Orientation() const {
  return fPrefs.Get(fPrefs.Orientation) == kLandscape ? kLandscape : kPortrait;
}

// Writes the preferences and the record together so that they agree; any value other than
// landscape counts as portrait.
void TPageSetup::SetOrientation(int32_t orientation) {
  const int32_t o = orientation == kLandscape ? kLandscape : kPortrait;
  fPrefs.Set(fPrefs.Orientation, static_cast<uint8_t>(o));
  fRec.Set(fRec.Orientation, o);
}

void TPageSetup::SetHeader(std::u16string_view text, bool wanted) {
  fPrefs.SetHeaderText(text);
  fPrefs.Set(fPrefs.HeaderWanted, wanted);
}

void TPageSetup::SetFooter(std::u16string_view text, bool wanted) {
  fPrefs.SetFooterText(text);
  fPrefs.Set(fPrefs.FooterWanted, wanted);
}

void TPageSetup::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  fPrefs.Set(fPrefs.LeftMargin, left);
  fPrefs.Set(fPrefs.TopMargin, top);
  fPrefs.Set(fPrefs.RightMargin, right);
  fPrefs.Set(fPrefs.BottomMargin, bottom);
}

// Fits against the page as oriented, so set the paper and orientation first. Unlike PrintableRect,
// it writes the fitted margins back to the preferences.
void TPageSetup::SetPrinterSizesToMargins() {
  int32_t l = fPrefs.Get(fPrefs.LeftMargin), r = fPrefs.Get(fPrefs.RightMargin);
  int32_t t = fPrefs.Get(fPrefs.TopMargin), b = fPrefs.Get(fPrefs.BottomMargin);
  FitMarginPair(PageWidth(), l, r);
  FitMarginPair(PageHeight(), t, b);
  SetMargins(l, t, r, b);
}

int32_t TPageSetup::PaperWidth() const {
  const int32_t w = fRec.Get(fRec.PaperWidth), h = fRec.Get(fRec.PaperHeight);
  return w > 0 && h > 0 ? w : kA4Width;
}

int32_t TPageSetup::PaperHeight() const {
  const int32_t w = fRec.Get(fRec.PaperWidth), h = fRec.Get(fRec.PaperHeight);
  return w > 0 && h > 0 ? h : kA4Height;
}

// The record keeps the paper portrait, so landscape swaps the sides here: A4 becomes 29700 wide
// and 21000 high.
int32_t TPageSetup::PageWidth() const { return Orientation() == kLandscape ? PaperHeight() : PaperWidth(); }
int32_t TPageSetup::PageHeight() const { return Orientation() == kLandscape ? PaperWidth() : PaperHeight(); }

int32_t TPageSetup::ToLayoutUnits(int32_t hundredthsOfMm) {
  // An inch is 2540 hundredths of a millimetre, so an A4 width of 21000 gives 793.7, rounded to
  // 794.
  return static_cast<int32_t>(std::lround(static_cast<double>(hundredthsOfMm) * kLayoutDpi / 2540.0));
}

QRect TPageSetup::PaperRect() const { return QRect(0, 0, ToLayoutUnits(PageWidth()), ToLayoutUnits(PageHeight())); }

QRect TPageSetup::PrintableRect() const {
  int32_t l = fPrefs.Get(fPrefs.LeftMargin), r = fPrefs.Get(fPrefs.RightMargin);
  int32_t t = fPrefs.Get(fPrefs.TopMargin), b = fPrefs.Get(fPrefs.BottomMargin);
  FitMarginPair(PageWidth(), l, r);
  FitMarginPair(PageHeight(), t, b);
  const QRect paper = PaperRect();
  const int32_t left = ToLayoutUnits(l), top = ToLayoutUnits(t);
  const int32_t right = paper.width() - ToLayoutUnits(r), bottom = paper.height() - ToLayoutUnits(b);
  // With margins of 2540 on A4 portrait, left is 96 and right is 794 - 96 = 698, so the width is
  // 602. The minimum of 1 keeps the rectangle from being empty on tiny paper.
  return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

void TPageSetup::SetDefaultChoices(int32_t columns, int32_t currentPage, int32_t pageCount) {
  fChoice.fColumnCount = columns;
  fChoice.fPageCount = std::max(1, pageCount);
  // The page count is raised to at least 1 first, since the clamp needs an upper bound not below
  // 0. Page 7 of 5 becomes 4, the last page counted from 0.
  fChoice.fFirstPage = std::clamp(currentPage, 0, fChoice.fPageCount - 1);
  fChoice.fLastPage = fChoice.fFirstPage;
}

// The column and page counts set by SetDefaultChoices stay as they are; the pages are taken as
// given, without clamping.
void TPageSetup::SetChoice(int32_t copies, int32_t options, int32_t printRange, int32_t firstPage,
                                  int32_t lastPage) {
  fChoice.fCopies = std::max(1, copies);
  fChoice.fOptions = options;
  fChoice.fPrintRange = printRange;
  fChoice.fFirstPage = firstPage;
  fChoice.fLastPage = lastPage;
}

void TPageSetup::ApplyToPrinter(QPrinter& printer) const {
  // A PDF printer that already has a file name keeps its target, as naming a device could turn the
  // output away from that file.
  const bool printsToChosenFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  if (!printsToChosenFile) {
    const std::u16string name = PrinterName();
    if (name == kPdfPrinterName) printer.setOutputFormat(QPrinter::PdfFormat);
    else if (!name.empty()) printer.setPrinterName(QString::fromStdU16String(name));
  }
  // Set before the margins, because outside full-page mode Qt holds them to the device's minimum
  // and zero margins could be refused.
  printer.setFullPage(true);
  // Takes the portrait sides, not PageWidth and PageHeight: the orientation is set separately
  // below, and swapped sides would be turned twice.
  printer.setPageSize(QPageSize(QSizeF(PaperWidth() / 100.0, PaperHeight() / 100.0), QPageSize::Millimeter, QString(),
                                QPageSize::FuzzyMatch));
  printer.setPageOrientation(Orientation() == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setColorMode(Monochrome() ? QPrinter::GrayScale : QPrinter::Color);
}

void TPageSetup::ReadFromPrinter(const QPrinter& printer) {
  const std::u16string name =
      printer.outputFormat() == QPrinter::PdfFormat ? std::u16string(kPdfPrinterName) : printer.printerName().toStdU16String();
  fRec.SetName(name);
  const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  if (mm.width() > 0 && mm.height() > 0) {
    fRec.Set(fRec.PaperWidth, HundredthsOfMm(std::min(mm.width(), mm.height())));
    fRec.Set(fRec.PaperHeight, HundredthsOfMm(std::max(mm.width(), mm.height())));
  }
  fRec.Set(fRec.Resolution, printer.resolution());
  // Goes through SetOrientation so that the preferences follow the record.
  SetOrientation(printer.pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait);
}

}  // namespace corvane
