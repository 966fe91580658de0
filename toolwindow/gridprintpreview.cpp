// The print preview window.
#include "toolwindow/gridprintpreview.h"

#include <QBrush>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/controller/helpaddress.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/helpcontext.h"
#include "toolwindow/pagesetup.h"

namespace corvane {
namespace {

constexpr int32_t kMinZoom = 1;
constexpr int32_t kMaxZoom = 1000;
constexpr int32_t kHeaderFooterChars = 81;
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// These texts are labels, tool tips and the keys by which Button() finds a button. A text changed
// here must also be changed in the connections in BuildForm, or that button is not found.
const char* const kHints[] = {"100%", "fit to page", "back 1 page", "help", "print",
                              "portrait", "forward 1 page", "landscape", "monochrome or colour"};

// The number of a zoom entry ("70%" gives 70); -1 for the fit-to-page entry.
int32_t EntryNumber(const QString& entry) {
  QString digits;
  for (QChar c : entry)
    if (c.isDigit()) digits += c;
  return digits.isEmpty() ? -1 : digits.toInt();
}

QString ZoomEntry(int32_t zoom) { return QString::number(zoom) + QLatin1Char('%'); }

}  // namespace

// The page picture: painted from the window's stream, dragged with the left button.
class TCVFormPrintPreview::TPreviewImage : public QWidget {
public:
  // The widget handles no zoom or drag state itself; it passes painting and mouse positions to the
  // window. Those positions are relative to the picture, which MouseMove relies on.
  TPreviewImage(TCVFormPrintPreview& owner, QWidget* parent) : QWidget(parent), fOwner(owner) {
    setToolTip(QStringLiteral("drag the image"));
    setCursor(Qt::OpenHandCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    fOwner.PaintPicture(p);
  }
  void mousePressEvent(QMouseEvent* e) override { fOwner.MouseDown(e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override { fOwner.MouseMove(e->position().toPoint(), e->buttons()); }

private:
  TCVFormPrintPreview& fOwner;
};

// The window has no Qt parent, so whoever creates it must delete it.
TCVFormPrintPreview::TCVFormPrintPreview() : QWidget(nullptr, Qt::Window) { BuildForm(); }

TCVFormPrintPreview::~TCVFormPrintPreview() {
  // The scroll box is a child that QWidget's destructor deletes later, so the filter is taken off
  // while this object is still whole.
  fScrollBox->removeEventFilter(this);
  // The painter must end before the picture it records into is destroyed.
  FreeMetaFileCanvas();
}

void TCVFormPrintPreview::BuildForm() {
  setWindowTitle(QStringLiteral("Print Preview"));
  SetHelpContext(this, kPrintPreviewHelpContext);
  auto* layout = new QVBoxLayout(this);

  auto* panel = new QWidget(this);
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(0, 0, 0, 0);
  for (const char* hint : kHints) {
    auto* b = new QToolButton(panel);
    b->setText(QString::fromUtf8(hint));
    b->setToolTip(QString::fromUtf8(hint));
    buttons->addWidget(b);
  }
  fZoomCombo = new QComboBox(panel);
  fZoomCombo->setEditable(true);
  // The combo box adds no typed text itself; ZoomChange inserts a new zoom at its place in the
  // numeric order.
  fZoomCombo->setInsertPolicy(QComboBox::NoInsert);
  buttons->addWidget(fZoomCombo);
  buttons->addStretch();
  layout->addWidget(panel);

  fPager = new QTabWidget(this);
  // Made without a parent: addTab below takes ownership.
  fScrollBox = new QFrame();
  fScrollBox->setToolTip(QStringLiteral("drag the image"));
  fScrollBox->setMinimumSize(100, 100);
  // A resize of the frame reaches this window through the filter alone, and eventFilter then works
  // out the fit again.
  fScrollBox->installEventFilter(this);
  fImage = new TPreviewImage(*this, fScrollBox);
  fPreviewPageIndex = fPager->addTab(fScrollBox, QStringLiteral("preview"));

  auto* hf = new QWidget();
  auto* hfLayout = new QVBoxLayout(hf);
  auto makeGroup = [&](const char* title, QLineEdit*& edit, QCheckBox*& show) {
    auto* group = new QGroupBox(QString::fromUtf8(title), hf);
    auto* row = new QHBoxLayout(group);
    edit = new QLineEdit(group);
    edit->setMaxLength(kHeaderFooterChars);
    show = new QCheckBox(QStringLiteral("Show"), group);
    row->addWidget(edit);
    row->addWidget(show);
    hfLayout->addWidget(group);
  };
  makeGroup("Header", fHeaderEdit, fHeaderShow);
  makeGroup("Footer", fFooterEdit, fFooterShow);
  hfLayout->addStretch();
  // The doubled ampersand shows as one; a single one would mark a shortcut key.
  fHeaderFooterPageIndex = fPager->addTab(hf, QStringLiteral("header && footer"));
  layout->addWidget(fPager, 1);

  connect(Button("100%"), &QToolButton::clicked, this, [this] { Zoom100Click(); });
  connect(Button("fit to page"), &QToolButton::clicked, this, [this] { FitToPageClick(); });
  connect(Button("back 1 page"), &QToolButton::clicked, this, [this] { BackClick(); });
  connect(Button("forward 1 page"), &QToolButton::clicked, this, [this] { ForwardClick(); });
  connect(Button("help"), &QToolButton::clicked, this, [this] { HelpClick(); });
  connect(Button("print"), &QToolButton::clicked, this, [this] { PrintClick(); });
  connect(Button("portrait"), &QToolButton::clicked, this, [this] { PortraitClick(); });
  connect(Button("landscape"), &QToolButton::clicked, this, [this] { LandscapeClick(); });
  connect(Button("monochrome or colour"), &QToolButton::clicked, this, [this] { ColourClick(); });
  connect(fZoomCombo, &QComboBox::textActivated, this, [this] { ZoomChange(); });
  connect(fZoomCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomChange(); });
  connect(fHeaderEdit, &QLineEdit::editingFinished, this, [this] { HeaderEditDone(); });
  connect(fFooterEdit, &QLineEdit::editingFinished, this, [this] { FooterEditDone(); });
  connect(fHeaderShow, &QCheckBox::clicked, this, [this] { HeaderShowClick(); });
  connect(fFooterShow, &QCheckBox::clicked, this, [this] { FooterShowClick(); });
  // Connected after both tabs were added, so building the form does not run it. Leaving the header
  // and footer tab applies the header settings, which ends in PageSettingsChanged and so sends the
  // settings command to the handler.
  connect(fPager, &QTabWidget::currentChanged, this, [this](int index) {
    if (fLastPagerIndex == fHeaderFooterPageIndex && index != fHeaderFooterPageIndex) HeaderShowClick();
    fLastPagerIndex = index;
  });
  SetZoomList();
}

QToolButton* TCVFormPrintPreview::Button(const QString& hint) const {
  // Compares tool tips, not labels, and gives nullptr for an unknown hint.
  for (QToolButton* b : findChildren<QToolButton*>())
    if (b->toolTip() == hint) return b;
  return nullptr;
}

QWidget* TCVFormPrintPreview::PreviewImage() const { return fImage; }

void TCVFormPrintPreview::AssignStuff(QWidget* AOwnerForm, TPageSetup* aPrintOrganiser,
                                      TBasePrintHandler* aPreviewHandler) {
  PreviewHandler = aPreviewHandler;
  fPrintOrganiser = aPrintOrganiser;
  fOwnerForm = AOwnerForm;
  // Cleared on each call, also for the same grid; the caller names the grid again when the window
  // is ready for it.
  fPreviewFormGrid = nullptr;
  // The starting zoom is set once. Later calls, for other grids too, keep the zoom the user chose.
  if (fZoomAssigned) return;
  zoom_percent = 50;
  last_zoom = 50;
  last_zoom100 = false;
  page_fits_scrollbox_percent = 50;
  SetZoomList();
  fZoomAssigned = true;
}

void TCVFormPrintPreview::SetZoomList() {
  const QSignalBlocker block(fZoomCombo);
  fZoomCombo->clear();
  const std::string_view fit = Res(R::CVFitToPage);
  fZoomCombo->addItem(QString::fromUtf8(fit.data(), static_cast<qsizetype>(fit.size())));
  for (int32_t z = 20; z <= 150; z += 10) fZoomCombo->addItem(ZoomEntry(z));
  // The last entry within 5 of the zoom, else "100%".
  int32_t chosen = fZoomCombo->findText(ZoomEntry(100));
  // Starts after the fit entry, whose number of -1 would otherwise count as within 5 of a zoom of
  // 1 to 4. A zoom of 73 picks "70%"; 55 lies within 5 of both 50 and 60 and picks "60%"; 200
  // matches none and leaves "100%".
  for (int32_t i = 1; i < fZoomCombo->count(); ++i)
    if (std::abs(EntryNumber(fZoomCombo->itemText(i)) - zoom_percent) <= 5) chosen = i;
  fZoomCombo->setCurrentIndex(chosen);
}

void TCVFormPrintPreview::ShowZoomInCombo(int32_t zoom) {
  const QSignalBlocker block(fZoomCombo);
  const int32_t listed = fZoomCombo->findText(ZoomEntry(zoom));
  if (listed >= 0) {
    fZoomCombo->setCurrentIndex(listed);
  } else {
    // An unlisted zoom such as 73 is shown as text with no entry selected, and the list does not
    // grow, unlike in ZoomChange.
    fZoomCombo->setCurrentIndex(-1);
    fZoomCombo->setEditText(ZoomEntry(zoom));
  }
}

QStringList TCVFormPrintPreview::ZoomEntries() const {
  QStringList out;
  for (int32_t i = 0; i < fZoomCombo->count(); ++i) out << fZoomCombo->itemText(i);
  return out;
}

void TCVFormPrintPreview::ZoomChange() {
  // While a page is being drawn a zoom request is dropped, not queued.
  if (PreviewHandler && PreviewHandler->PrintPreviewBusy) return;
  const QString text = fZoomCombo->currentText();
  QString digits;
  for (QChar c : text)
    if (c.isDigit()) digits += c;
  // A text without digits, such as the fit entry, takes the percentage FitToWindow last worked
  // out.
  int32_t zoom = page_fits_scrollbox_percent;
  if (!digits.isEmpty()) {
    // More digits than the largest zoom has would overflow: they ask for the largest.
    zoom = digits.size() > 4 ? kMaxZoom : std::clamp(digits.toInt(), kMinZoom, kMaxZoom);
    const QString entry = ZoomEntry(zoom);
    const QSignalBlocker block(fZoomCombo);
    int32_t at = fZoomCombo->findText(entry);
    if (at < 0) {
      // The new entry goes before the first larger one: 73 goes before "80%" in the starting list.
      // For 200 nothing is larger, so at stays -1 and the number appears as text without joining
      // the list.
      for (int32_t i = 1; i < fZoomCombo->count() && at < 0; ++i)
        if (EntryNumber(fZoomCombo->itemText(i)) > zoom) at = i;
      if (at >= 0) fZoomCombo->insertItem(at, entry);
    }
    if (at >= 0) fZoomCombo->setCurrentIndex(at);
    else fZoomCombo->setEditText(entry);
  } else {
    const QSignalBlocker block(fZoomCombo);
    fZoomCombo->setCurrentIndex(0);
  }
  // A zoom picked here ends the 100% toggle, so the next click on that button remembers this zoom.
  last_zoom100 = false;
  SetZoom(zoom);
}

void TCVFormPrintPreview::SetZoom(int32_t zoom) {
  zoom_percent = std::clamp(zoom, kMinZoom, kMaxZoom);
  // The picture is resized first and then moved to the corner, because an old drag offset may lie
  // outside the new limits.
  LayoutPicture();
  PictureToTopLeft();
  update();
  fImage->update();
}

void TCVFormPrintPreview::FitToPageClick() {
  {
    const QSignalBlocker block(fZoomCombo);
    // The fit entry is selected first because ZoomChange reads the text of the combo box.
    fZoomCombo->setCurrentIndex(0);
  }
  ZoomChange();
}

void TCVFormPrintPreview::Zoom100Click() {
  // The first click remembers the zoom and goes to 100, the second goes back: 70, 100, 70. Both
  // call SetZoom directly, because ZoomChange would clear the flag that tells the clicks apart.
  if (!last_zoom100) {
    last_zoom = zoom_percent;
    last_zoom100 = true;
    ShowZoomInCombo(100);
    SetZoom(100);
  } else {
    last_zoom100 = false;
    ShowZoomInCombo(last_zoom);
    SetZoom(last_zoom);
  }
}

int32_t TCVFormPrintPreview::PagePixelsHigh() const {
  const int32_t ppi = fPrintOrganiser ? fPrintOrganiser->ScreenPixelsPerInch() : TPageSetup::kLayoutDpi;
  // The size is held in hundredths of a millimetre: 29700 is 297 mm or 11.69 inches, which at 96
  // pixels per inch gives 1123 pixels at 100% zoom.
  return static_cast<int32_t>(std::lround(fMetaFileHeight / 100.0 / 25.4 * ppi));
}

int32_t TCVFormPrintPreview::PagePixelsWide() const {
  const int32_t ppi = fPrintOrganiser ? fPrintOrganiser->ScreenPixelsPerInch() : TPageSetup::kLayoutDpi;
  return static_cast<int32_t>(std::lround(fMetaFileWidth / 100.0 / 25.4 * ppi));
}

void TCVFormPrintPreview::FitToWindow() {
  const int32_t pageHigh = PagePixelsHigh();
  // The fit goes by height alone: a box 561 pixels high and a page of 1123 give 50%. Without a
  // page height the old percentage stays, which also avoids dividing by zero.
  if (pageHigh > 0)
    page_fits_scrollbox_percent =
        std::clamp(static_cast<int32_t>(std::lround(fScrollBox->height() * 100.0 / pageHigh)), kMinZoom, kMaxZoom);
  // zoom_percent is untouched, so the picture keeps its size on a resize; the new fit is used when
  // the user next asks for it. The drag limits do change, and any drag offset is reset.
  LayoutPicture();
  PictureToTopLeft();
}

void TCVFormPrintPreview::LayoutPicture() {
  const int32_t w = static_cast<int32_t>(std::lround(zoom_percent * PagePixelsWide() / 100.0));
  const int32_t h = static_cast<int32_t>(std::lround(zoom_percent * PagePixelsHigh() / 100.0));
  // At least one pixel each way, so a missing page size or a tiny zoom still leaves a valid
  // widget.
  fImage->resize(std::max(1, w), std::max(1, h));
  // LX and LY are the lowest positions a drag may reach. A picture 1191 wide in a box of 600 gives
  // -591 and a scroll range of 591; one 397 wide gives 203 and a range of 0.
  LX = fScrollBox->width() - fImage->width();
  LY = fScrollBox->height() - fImage->height();
  fScrollRangeX = std::max(0, -LX);
  fScrollRangeY = std::max(0, -LY);
}

void TCVFormPrintPreview::PictureToTopLeft() { fImage->move(0, 0); }

void TCVFormPrintPreview::MouseDown(const QPoint& at) {
  // The point gripped, in the picture's own coordinates; MouseMove keeps it under the cursor.
  SX = at.x();
  SY = at.y();
}

void TCVFormPrintPreview::MouseMove(const QPoint& at, Qt::MouseButtons buttons) {
  if (!(buttons & Qt::LeftButton)) return;
  // Each axis stays between its drag limit and 0; a picture smaller than the box stays put.
  auto moved = [](int32_t now, int32_t by, int32_t limit) { return limit >= 0 ? 0 : std::clamp(now + by, limit, 0); };
  // SX and SY are not updated during a drag, because the picture moves along and the cursor is
  // then back at the gripped point. Gripped at 50 and moved to 70, a picture at -100 goes to -80,
  // where the cursor is at 50 again.
  fImage->move(moved(fImage->x(), at.x() - SX, LX), moved(fImage->y(), at.y() - SY, LY));
}

void TCVFormPrintPreview::PaintPicture(QPainter& painter) {
  // During drawing the stream may not match the page size already set for the new page, so nothing
  // is painted.
  if (PreviewHandler && PreviewHandler->PrintPreviewBusy) return;
  if (fStream.isEmpty()) return;
  QPicture page;
  // Painting reads the saved stream and not fMetaFile, which may still be open for recording.
  page.setData(fStream.constData(), static_cast<uint>(fStream.size()));
  if (page.isNull()) return;
  const double pageWide = TPageSetup::ToLayoutUnits(fMetaFileWidth);
  const double pageHigh = TPageSetup::ToLayoutUnits(fMetaFileHeight);
  if (pageWide <= 0 || pageHigh <= 0) return;
  // The page is recorded in layout units and stretched to the widget's size, so a zoom needs no
  // new drawing by the grid.
  painter.scale(fImage->width() / pageWide, fImage->height() / pageHigh);
  page.play(&painter);
}

void TCVFormPrintPreview::SetMetaFileSizeFromOrganiser() {
  // Without a page set-up the last known size stays.
  if (!fPrintOrganiser) return;
  fMetaFileWidth = fPrintOrganiser->PageWidth();
  fMetaFileHeight = fPrintOrganiser->PageHeight();
}

QPainter* TCVFormPrintPreview::OpenMetaFileCanvas(const QString& creator, const QString& description) {
  // An earlier painter has to end before the picture under it is replaced.
  FreeMetaFileCanvas();
  fMetaFile = QPicture();
  fMetaFilePage = {creator, description};
  SetMetaFileSizeFromOrganiser();
  fMetaFileCanvas = std::make_unique<QPainter>(&fMetaFile);
  // The window keeps ownership; the pointer is valid until the canvas is freed, saved, cleared or
  // opened again.
  return fMetaFileCanvas.get();
}

void TCVFormPrintPreview::FreeMetaFileCanvas() {
  if (!fMetaFileCanvas) return;
  // The recording is complete once the painter has ended, so SaveToAStream comes through here
  // before it reads the data.
  if (fMetaFileCanvas->isActive()) fMetaFileCanvas->end();
  fMetaFileCanvas.reset();
}

void TCVFormPrintPreview::PrepareBlankPage() {
  if (!fMetaFileCanvas || !fPrintOrganiser) return;
  QPainter& p = *fMetaFileCanvas;
  const QRect paper = fPrintOrganiser->PaperRect();
  // White goes first because the cross pattern leaves gaps. The printable area, one unit larger on
  // each side, is then whitened, and the green pattern remains on the part of the paper outside
  // it.
  p.fillRect(paper, Qt::white);
  p.fillRect(paper, QBrush(kMoneyGreen, Qt::CrossPattern));
  p.fillRect(fPrintOrganiser->PrintableRect().adjusted(-1, -1, 1, 1), Qt::white);
}

void TCVFormPrintPreview::SaveToAStream() {
  // Without an open canvas the stream stays, so a second call does not wipe the saved page.
  if (!fMetaFileCanvas) return;
  FreeMetaFileCanvas();
  fStream = QByteArray(fMetaFile.data(), static_cast<qsizetype>(fMetaFile.size()));
  fStreamPage = fMetaFilePage;
  // The page size may have changed when the canvas was opened, so the widget and its drag limits
  // are brought into line before the repaint.
  LayoutPicture();
  fImage->update();
}

void TCVFormPrintPreview::ClearMetaFile() {
  FreeMetaFileCanvas();
  fMetaFile = QPicture();
  // With the stream empty PaintPicture draws nothing until the next SaveToAStream.
  fStream.clear();
  fMetaFilePage = {};
  fStreamPage = {};
}

std::string TCVFormPrintPreview::PrinterAndOrientation() const {
  const std::string name = fPrintOrganiser ? U8(fPrintOrganiser->PrinterName()) : std::string();
  // Without a page set-up the name is empty and the orientation reads as portrait.
  const bool landscape = fPrintOrganiser && fPrintOrganiser->Orientation() == kLandscape;
  return FormatResource(R::CVPrinternameAndPortraitOrLandScape, name, Res(landscape ? R::CVLandscape : R::CVPortrait));
}

void TCVFormPrintPreview::ShowSettingsOnForm() {
  if (!fPrintOrganiser) return;
  // Signals are blocked so that filling the fields is not taken for an edit and sent back to the
  // page set-up.
  const QSignalBlocker b1(fHeaderEdit), b2(fFooterEdit), b3(fHeaderShow), b4(fFooterShow);
  fHeaderEdit->setText(QString::fromStdU16String(fPrintOrganiser->HeaderText()));
  fFooterEdit->setText(QString::fromStdU16String(fPrintOrganiser->FooterText()));
  fHeaderShow->setChecked(fPrintOrganiser->HeaderWanted());
  fFooterShow->setChecked(fPrintOrganiser->FooterWanted());
  fColourImage = fPrintOrganiser->Monochrome() ? kMonochromeImage : kColourImage;
}

void TCVFormPrintPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored; position, tab and zoom limits then stay as they are.
  if (event->spontaneous()) return;
  // The first show places the window 40 pixels right of and below its owner's corner. Later shows
  // return to the geometry kept by closeEvent.
  if (!has_shown_print_preview) {
    if (fOwnerForm) {
      const QRect owner = fOwnerForm->frameGeometry();
      move(owner.topLeft() + QPoint(40, 40));
    }
    has_shown_print_preview = true;
    printpreview_last = geometry();
  } else if (printpreview_last.isValid()) {
    setGeometry(printpreview_last);
  }
  setWindowTitle(QString::fromStdString(PrinterAndOrientation()));
  ShowSettingsOnForm();
  // Runs after the window has its geometry, because the fit depends on the height of the scroll
  // box.
  FitToWindow();
  fPager->setCurrentIndex(fPreviewPageIndex);
  PictureToTopLeft();
}

void TCVFormPrintPreview::closeEvent(QCloseEvent* event) {
  // Kept before the window closes, so the next show opens at the same place and size.
  printpreview_last = geometry();
  QWidget::closeEvent(event);
}

bool TCVFormPrintPreview::event(QEvent* event) {
  // Each activation asks the handler for a redraw, so changes made to the grid in another window
  // can be picked up.
  if (event->type() == QEvent::WindowActivate) SendPageCommand(kPageCommandRedraw);
  return QWidget::event(event);
}

bool TCVFormPrintPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fScrollBox && event->type() == QEvent::Resize) FitToWindow();
  // The base class decides whether the event goes on, so the scroll box still handles its own
  // resize.
  return QWidget::eventFilter(watched, event);
}

void TCVFormPrintPreview::SendPageCommand(int32_t command) {
  // Before AssignStuff has given a handler, the command is dropped.
  if (PreviewHandler) PreviewHandler->PageCommand(command, 0);
}

void TCVFormPrintPreview::BackClick() { SendPageCommand(kPageCommandPrevious); }
void TCVFormPrintPreview::ForwardClick() { SendPageCommand(kPageCommandNext); }
void TCVFormPrintPreview::PrintClick() { SendPageCommand(kPageCommandPrint); }

void TCVFormPrintPreview::OrientationClick(int32_t orientation) {
  if (!fPrintOrganiser) return;
  // The orientation goes into the page set-up first, since PageSettingsChanged reads the page size
  // back from it.
  fPrintOrganiser->SetOrientation(orientation);
  PageSettingsChanged();
  update();
}

void TCVFormPrintPreview::PortraitClick() { OrientationClick(kPortrait); }
void TCVFormPrintPreview::LandscapeClick() { OrientationClick(kLandscape); }

void TCVFormPrintPreview::ColourClick() {
  if (!fPrintOrganiser) return;
  fPrintOrganiser->SetMonochrome(!fPrintOrganiser->Monochrome());
  // Read back from the page set-up, so the image agrees with the setting it holds.
  fColourImage = fPrintOrganiser->Monochrome() ? kMonochromeImage : kColourImage;
  PageSettingsChanged();
  update();
}

void TCVFormPrintPreview::HelpClick() {
  // A viewer set by the program takes precedence; otherwise the help page is opened by its
  // address, and the result is ignored.
  if (fHelpViewer) fHelpViewer(kPrintPreviewHelpContext);
  else (void)OpenHelpURL(HelpURLForContext(kPrintPreviewHelpContext));
}

void TCVFormPrintPreview::ApplyHeaderFooter(bool header, bool fromBox) {
  if (!fPrintOrganiser) return;
  QLineEdit* edit = header ? fHeaderEdit : fFooterEdit;
  QCheckBox* show = header ? fHeaderShow : fFooterShow;
  const std::u16string text = edit->text().left(kHeaderFooterChars).toStdU16String();
  bool wanted = show->isChecked();
  // After a text edit the text decides and the box follows: "Results" ticks it and an empty text
  // unticks it. After a click the box decides, so a text can be kept without being shown.
  if (!fromBox) {
    wanted = !text.empty();
    const QSignalBlocker block(show);
    show->setChecked(wanted);
  }
  if (header) fPrintOrganiser->SetHeader(text, wanted);
  else fPrintOrganiser->SetFooter(text, wanted);
  PageSettingsChanged();
}

void TCVFormPrintPreview::HeaderEditDone() { ApplyHeaderFooter(true, false); }
void TCVFormPrintPreview::FooterEditDone() { ApplyHeaderFooter(false, false); }
void TCVFormPrintPreview::HeaderShowClick() { ApplyHeaderFooter(true, true); }
void TCVFormPrintPreview::FooterShowClick() { ApplyHeaderFooter(false, true); }

void TCVFormPrintPreview::PageSettingsChanged() {
  if (!fPrintOrganiser) return;
  // The order matters: the page set-up first updates its sizes, the window copies them, and
  // FitToWindow then works with the new page height.
  fPrintOrganiser->SetPrinterSizesToMargins();
  SetMetaFileSizeFromOrganiser();
  FitToWindow();
  // The callback stores the new settings before the handler gets its command, so whatever the
  // command starts can already read them.
  if (fPrintSettingsChanged) fPrintSettingsChanged(this, fPrintOrganiser->PrinterPrefs(), fPrintOrganiser->PrinterRec());
  SendPageCommand(kPageCommandSettingsChanged);
}

}  // namespace corvane
