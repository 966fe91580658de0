// The word-cloud window.
#include "toolwindow/wordcloudform.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/helpcontext.h"

namespace corvane {
namespace {

// The length is passed explicitly, so the view needs no terminating zero, and the constructor
// copies the units, so the result outlives the text it came from.
QString QStringOf(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The fallback covers both a missing primary screen and a reported resolution of 0. Callers
// multiply by the result, so a 0 would give an empty picture size.
double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
  return dpi > 0 ? dpi : 96.0;
}

// A list's cloud datum as a cloud item: the value rounded into Int32 (no value: 0, which ends
// the feed).
TWordFreqAndSourceNum ItemOf(const TCloudDatum& d) {
  int32_t value = 0;
  // NaN and the infinities fail this test and stay 0. The clamp comes before the cast because
  // converting a double outside the Int32 range is undefined: 2.5 becomes 3, and 3000000000
  // becomes 2147483647.
  if (std::isfinite(d.fValue))
    value = static_cast<int32_t>(std::clamp(std::round(d.fValue), static_cast<double>(std::numeric_limits<int32_t>::min()),
                                            static_cast<double>(std::numeric_limits<int32_t>::max())));
  return {d.fWord, value, d.fRank};
}

// Restores the cursor however the block is left.
class TWaitCursor {
public:
  // Qt keeps override cursors on a stack, so this push needs exactly one matching restore, which
  // the destructor makes on early returns and exceptions too.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore a second time and take away a cursor that somebody else had set.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// The size is that of the printable area of an upright A4 page with 10 mm margins, at screen
// resolution. That area is 190 x 277 mm, about 7.5 x 10.9 inches, or roughly 720 x 1050 pixels at
// 96 dpi.
QSize TFormWordCloud::DefaultCloudPixels() {
  const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QRectF inches = page.paintRect(QPageLayout::Inch);
  const double dpi = ScreenDpi();
  return {static_cast<int>(std::lround(inches.width() * dpi)), static_cast<int>(std::lround(inches.height() * dpi))};
}

// An empty size selects the A4 default. The controls get their ranges and first values before
// their signals are connected, so building the window does not run the change handlers, which use
// the cloud created near the end.
TFormWordCloud::TFormWordCloud(QWidget* parent, QSize cloudPixels) : QWidget(parent, Qt::Tool) {
  if (cloudPixels.isEmpty()) cloudPixels = DefaultCloudPixels();
  SetHelpContext(this, kHelpContext);
  auto* layout = new QVBoxLayout(this);
  AdvScrollBox1 = new QScrollArea(this);
  Image1 = new QLabel;
  // Without tracking, Qt sends move events only while a mouse button is held, and the details of
  // the word under the pointer would not follow it.
  Image1->setMouseTracking(true);
  Image1->installEventFilter(this);
  // The scroll area takes ownership of the label, which was created without a parent. It does not
  // resize the label to its viewport by default, so the label keeps the picture's size and is
  // scrolled.
  AdvScrollBox1->setWidget(Image1);
  layout->addWidget(AdvScrollBox1, 1);

  AdvPanel1 = new QWidget(this);
  auto* panel = new QHBoxLayout(AdvPanel1);
  AdvGlowButtonCopy = new QPushButton(QStringLiteral("Copy"), AdvPanel1);
  AdvGlowButtonPrint = new QPushButton(QStringLiteral("Print"), AdvPanel1);
  AdvGlowButtonSAve = new QPushButton(QStringLiteral("Save"), AdvPanel1);
  AdvGlowButtonRefresh = new QPushButton(QStringLiteral("Refresh"), AdvPanel1);
  AdvSpinEditMinFontSize = new QSpinBox(AdvPanel1);
  AdvSpinEditMinFontSize->setRange(TWordCloud::kMinSize, TWordCloud::kMaxMinSize);
  AdvSpinEditMinFontSize->setPrefix(QStringLiteral("min. font size "));
  const auto spacing = [this](const QString& label) {
    auto* e = new QDoubleSpinBox(AdvPanel1);
    // The decimals come first because the box rounds its range and values to them; the float limit
    // 0.2 thus becomes exactly 0.20.
    e->setDecimals(2);
    e->setSingleStep(0.01);
    e->setRange(TWordCloud::kLeastSpacing, TWordCloud::kMostSpacing);
    // This is only a starting value: ShowSettingsInControls replaces it when the settings are
    // loaded.
    e->setValue(0.9);
    e->setPrefix(label);
    return e;
  };
  AdvSpinEditHorz = spacing(QStringLiteral("horizontal spacing "));
  AdvSpinEditVert = spacing(QStringLiteral("vertical "));
  Label1 = new QLabel(AdvPanel1);
  for (QWidget* w : {static_cast<QWidget*>(AdvGlowButtonCopy), static_cast<QWidget*>(AdvGlowButtonPrint),
                     static_cast<QWidget*>(AdvGlowButtonSAve), static_cast<QWidget*>(AdvGlowButtonRefresh),
                     static_cast<QWidget*>(AdvSpinEditMinFontSize), static_cast<QWidget*>(AdvSpinEditHorz),
                     static_cast<QWidget*>(AdvSpinEditVert)})
    panel->addWidget(w);
  panel->addWidget(Label1, 1);
  layout->addWidget(AdvPanel1);

  QObject::connect(AdvGlowButtonCopy, &QPushButton::clicked, this, [this] { AdvGlowButtonCopyClick(); });
  QObject::connect(AdvGlowButtonPrint, &QPushButton::clicked, this, [this] { AdvGlowButtonPrintClick(); });
  QObject::connect(AdvGlowButtonSAve, &QPushButton::clicked, this, [this] { AdvGlowButtonSAveClick(); });
  QObject::connect(AdvGlowButtonRefresh, &QPushButton::clicked, this, [this] { AdvGlowButtonRefreshClick(); });
  QObject::connect(AdvSpinEditMinFontSize, &QSpinBox::valueChanged, this, [this] { AdvSpinEditMinFontSizeChange(); });
  QObject::connect(AdvSpinEditHorz, &QDoubleSpinBox::valueChanged, this, [this] { AdvSpinEditHorzChange(); });
  QObject::connect(AdvSpinEditVert, &QDoubleSpinBox::valueChanged, this, [this] { AdvSpinEditVertChange(); });

  fSaveNameChooser = [this] {
    QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                QStringLiteral("PNG picture (*.png);;Bitmap (*.bmp);;JPEG picture (*.jpg)"));
    // A name without a dot gets the extension, so "cloud" becomes "cloud.png". A cancelled dialog
    // leaves the name empty, which the save handler takes as nothing to do.
    if (!name.isEmpty() && !name.contains(u'.')) name += QStringLiteral(".png");
    return name.toStdString();
  };
  // The dialog writes the user's choices straight into this printer, which then goes to the
  // caller. A null result means that the user cancelled.
  fPrinterChooser = [this]() -> std::unique_ptr<QPrinter> {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
  };

  cloud = std::make_unique<TWordCloud>(cloudPixels.width(), cloudPixels.height());
  Image1->resize(cloudPixels);
  resize(800, 600);
}

TFormWordCloud::~TFormWordCloud() = default;

// ---- settings

void TFormWordCloud::ShowSettingsInControls() {
  // The getters return the limited values, so the controls show what the layout really uses: a
  // stored minimum size of 3 appears as 6. setValue fires the change signals, so callers must
  // clear fSettingsLoaded first, or loading would store the settings again and redraw.
  AdvSpinEditMinFontSize->setValue(cloud->MinFontSize());
  AdvSpinEditHorz->setValue(cloud->HorizontalSpacing());
  AdvSpinEditVert->setValue(cloud->VerticalSpacing());
}

void TFormWordCloud::LoadSettings(int32_t aMinFreq, int32_t aMaxFreq, bool needs_sorting, bool Aallow_case_change,
                                  uint8_t Aoutput_case) {
  fSettingsLoaded = false;
  cloud->CloudSettings = GetWordCloudSettings();
  // The case choices go only into the cloud's copy of the record; the shared settings are not
  // written here.
  cloud->CloudSettings.Set(TWordCloudSettingsRec::CaseMayChange, Aallow_case_change);
  if (Aallow_case_change) cloud->CloudSettings.Set(TWordCloudSettingsRec::OutputCase, Aoutput_case);
  // For a list that still needs sorting the caller's limits are dropped and both ends of the range
  // are set to 0.
  cloud->min_freq = needs_sorting ? 0 : aMinFreq;
  cloud->max_freq = needs_sorting ? 0 : aMaxFreq;
  ShowSettingsInControls();
  fSettingsLoaded = true;
}

void TFormWordCloud::ReLoadSettingsFromTextBuf() {
  // The earlier flag is put back instead of being set to true, so a window whose settings were not
  // yet loaded keeps ignoring its controls. The picture is not redrawn here.
  const bool loaded = fSettingsLoaded;
  fSettingsLoaded = false;
  cloud->CloudSettings = GetWordCloudSettings();
  ShowSettingsInControls();
  fSettingsLoaded = loaded;
}

// A refresh computes the whole cloud again from the first item, since a new size or spacing can
// move every word.
void TFormWordCloud::SettingChanged() { AdvGlowButtonRefreshClick(); }

// Each control stores only its own field of the shared record, then the cloud is drawn again.
void TFormWordCloud::AdvSpinEditMinFontSizeChange() {
  if (!fSettingsLoaded) return;
  const int32_t size = std::clamp(AdvSpinEditMinFontSize->value(), TWordCloud::kMinSize, TWordCloud::kMaxMinSize);
  cloud->CloudSettings.Set(TWordCloudSettingsRec::MinFontSize, size);
  // The shared record is read afresh and changed in one field. Storing the cloud's own copy would
  // also write this window's case choices and undo changes made elsewhere since it was loaded.
  TWordCloudSettingsRec stored = GetWordCloudSettings();
  stored.Set(TWordCloudSettingsRec::MinFontSize, size);
  SetWordCloudSettings(stored);
  SettingChanged();
}

void TFormWordCloud::AdvSpinEditHorzChange() {
  if (!fSettingsLoaded) return;
  const auto f = static_cast<float>(AdvSpinEditHorz->value());
  cloud->CloudSettings.Set(TWordCloudSettingsRec::HorizontalSpacing, f);
  TWordCloudSettingsRec stored = GetWordCloudSettings();
  stored.Set(TWordCloudSettingsRec::HorizontalSpacing, f);
  SetWordCloudSettings(stored);
  SettingChanged();
}

void TFormWordCloud::AdvSpinEditVertChange() {
  if (!fSettingsLoaded) return;
  const auto f = static_cast<float>(AdvSpinEditVert->value());
  cloud->CloudSettings.Set(TWordCloudSettingsRec::VerticalSpacing, f);
  TWordCloudSettingsRec stored = GetWordCloudSettings();
  stored.Set(TWordCloudSettingsRec::VerticalSpacing, f);
  SetWordCloudSettings(stored);
  SettingChanged();
}

// ---- computing

void TFormWordCloud::SetTextList(std::unique_ptr<TMyCloudTXTList> list) {
  fTextlist = std::move(list);
  if (!fTextlist) return;
  // The feed captures the bare pointer, so it is valid only while fTextlist owns this list. Moving
  // the unique_ptr does not move the list itself.
  TMyCloudTXTList* text = fTextlist.get();
  cloud->SetOnWordCloudWordGetNext([text] { return text->GetNextCloudDatum(); });
  cloud->SetListItemsCount(text->Count());
}

void TFormWordCloud::ForgetList(const TCVBaseDataClass* list) {
  // Only the address is compared, so the call has no effect for null or for a list other than the
  // one on show.
  if (list == nullptr || list != BaseList) return;
  BaseList = nullptr;
  // The feed may hold a pointer to the list, so it has to go together with BaseList.
  fFeed = {};
  // While a text list is on show the cloud's feed reads that list and must stay.
  if (!txt_based) cloud->SetOnWordCloudWordGetNext({});
}

void TFormWordCloud::ComputeTheCloud(TCVBaseLemmaMatchCapableList* Alist, const std::u16string& aCaption,
                                     TCloudFeed AWordCloudWordGetNext) {
  if (Alist == nullptr) return;
  BaseList = Alist;
  // A list's cloud: a text list shown before is no longer refreshed in its place.
  txt_based = false;
  // Rewinding makes the layout start at the first item; without it a refresh would go on from
  // where the previous layout stopped reading.
  Alist->SetCloudCursor(0);
  cloud->SetListItemsCount(Alist->Count());
  fFeed = AWordCloudWordGetNext ? std::move(AWordCloudWordGetNext) : TCloudFeed([Alist] { return Alist->GetNextCloudDatum(); });
  // The cloud looks up fFeed at each call instead of holding a copy. Once ForgetList has emptied
  // it, the cloud gets a blank item, which ends the feed.
  cloud->SetOnWordCloudWordGetNext([this] { return fFeed ? ItemOf(fFeed()) : TWordFreqAndSourceNum{}; });
  DrawCloud(aCaption);
}

void TFormWordCloud::ComputeTheCloud(const std::u16string& aCaption) {
  if (!fTextlist) return;
  // As with a list's cursor, the text list must be rewound before each layout.
  fTextlist->nextWordCloudNum = 0;
  txt_based = true;
  // The list is handed over and taken straight back. This installs its feed and count again, which
  // a list's cloud may have replaced in the meantime.
  SetTextList(std::move(fTextlist));
  DrawCloud(aCaption);
}

void TFormWordCloud::DrawCloud(const std::u16string& caption) {
  // The old text described a word of the previous picture.
  Label1->clear();
  setWindowTitle(QStringOf(caption));
  const TTextsett_rec32 ts = GetTextSettings();
  // The family name is cut to at most 101 UTF-16 units; an empty one leaves the application's
  // default font.
  const std::u16string family = ts.Get(TTextsett_rec32::FontName).substr(0, 101);
  cloud->font = QFont();
  if (!family.empty()) cloud->font.setFamily(QStringOf(family));
  cloud->scrollbox_background_colour = fColours.background;
  cloud->pencolour = fColours.shape;
  cloud->wordcolour = fColours.word;
  cloud->shapefillcolour = fColours.word_background;
  TWaitCursor wait;
  if (!isVisible()) show();
  // A new QImage has undefined pixels, so DisplayFramingRect has to fill it before any word is
  // drawn. Its size is the one the cloud's block grid was made for.
  fPicture = QImage(cloud->HorizPixels(), cloud->VertPixels(), QImage::Format_RGB32);
  // The picture measures fonts as the screen does.
  const int dots_per_metre = static_cast<int>(std::lround(ScreenDpi() / 0.0254));
  fPicture.setDotsPerMeterX(dots_per_metre);
  fPicture.setDotsPerMeterY(dots_per_metre);
  cloud->DisplayFramingRect(fPicture);
  cloud->DisplayTheWords(fPicture);
  ShowPicture();
  AdvScrollBox1->horizontalScrollBar()->setValue(AdvScrollBox1->viewport()->width() / 2);
  AdvScrollBox1->verticalScrollBar()->setValue(AdvScrollBox1->viewport()->height() / 2);
}

void TFormWordCloud::ShowPicture() {
  // The label shows a converted copy, so drawing into fPicture becomes visible only after this
  // call.
  Image1->setPixmap(QPixmap::fromImage(fPicture));
  Image1->resize(fPicture.size());
}

// ---- the picture

bool TFormWordCloud::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseMove) {
    // The position is relative to the label, which has the picture's size, so it serves directly
    // as a picture pixel.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    Image1MouseMove(at.x(), at.y());
  }
  // The move is only observed, not consumed, so the label still receives it.
  return QWidget::eventFilter(watched, event);
}

void TFormWordCloud::Image1MouseMove(int32_t x, int32_t y) {
  if (fPicture.isNull()) return;
  // ItemAt draws the highlight into fPicture itself. The picture is therefore shown again even
  // when the result is 0, because an earlier highlight may just have been removed.
  const int32_t number = cloud->ItemAt(fPicture, x, y);
  ShowPicture();
  QStringList lines;
  // Item numbers start at 1 and list entries at 0, so item 3 is entry 2. For 0 no lines are
  // collected and the label is emptied.
  if (number >= 1) {
    if (txt_based) {
      // The item's own line (items are numbered from 1).
      if (fTextlist && number <= fTextlist->Count())
        lines << QString::fromStdString(FormatText("{0} ({1})", {fTextlist->Line(number - 1), fTextlist->Value(number - 1)}));
    } else if (BaseList) {
      if (BaseList->ListType() == kListPatterns) {
        const TCloudDatum d = BaseList->GetOneCloudDatum(number - 1);
        lines << QStringOf(d.fWord) << QString::number(d.fRank);
      } else {
        // The entry's details come as one tab-separated string; each field gets a line of its own
        // in the label.
        lines = QStringOf(BaseList->EntryDetailsAsString(number - 1)).split(u'\t');
      }
    }
  }
  Label1->setText(lines.join(u'\n'));
  // This repaints the label at once, but it can also deliver further events, even another mouse
  // move, before it returns. Work that relies on unchanged state should not follow it.
  QCoreApplication::processEvents();
}

void TFormWordCloud::AdvGlowButtonCopyClick() {
  // The highlight is part of the picture's pixels, so it is removed before the picture is copied,
  // and the window is updated to match.
  cloud->TryToClearAnyHighlightedRect(fPicture);
  ShowPicture();
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(cloud->CopiedImage(fPicture));
}

TStatus TFormWordCloud::SavePicture(const std::string& filename) { return cloud->SaveImage(fPicture, filename); }

void TFormWordCloud::AdvGlowButtonSAveClick() {
  if (!fSaveNameChooser) return;
  const std::string name = fSaveNameChooser();
  if (name.empty()) return;
  // SavePicture only returns its status; the message box belongs to the click handler, so other
  // callers can deal with a failure themselves.
  if (TStatus ok = SavePicture(name); !ok) ShowNotice(TMessageKind::kError, ok.Message(), this);
}

TStatus TFormWordCloud::PrintPicture(QPrinter& printer) {
  cloud->TryToClearAnyHighlightedRect(fPicture);
  ShowPicture();
  const QImage picture = cloud->CopiedImage(fPicture);
  QPainter painter;
  // If painting cannot start, the job is aborted and the caller gets an error status; nothing has
  // been drawn by then.
  if (!painter.begin(&printer)) {
    printer.abort();
    return TStatus::Fail("The word cloud could not be printed: the printer did not start.");
  }
  // The picture fills the printable part of the page, its proportions kept.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // The tighter side decides: a 700 x 1000 picture on a 4500 x 6000 page is scaled by 6 to 4200 x
  // 6000, leaving the spare width on the right.
  const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(QPoint(0, 0), size), picture);
  // Ending explicitly finishes the job while its result can still be reported; the painter's
  // destructor would discard it.
  if (!painter.end()) return TStatus::Fail("The word cloud could not be printed.");
  return {};
}

void TFormWordCloud::AdvGlowButtonPrintClick() {
  if (!fPrinterChooser) return;
  std::unique_ptr<QPrinter> printer = fPrinterChooser();
  if (!printer) return;
  if (TStatus ok = PrintPicture(*printer); !ok) ShowNotice(TMessageKind::kError, ok.Message(), this);
}

void TFormWordCloud::AdvGlowButtonRefreshClick() {
  // The window title doubles as the stored caption, so a refresh keeps it.
  const std::u16string caption = windowTitle().toStdU16String();
  if (txt_based) ComputeTheCloud(caption);
  else if (BaseList) ComputeTheCloud(BaseList, caption, fFeed);
}

}  // namespace corvane
