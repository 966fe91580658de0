// The set-column entry dialog.
#include "toolwindow/setcolumnedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

// The colours offered, with their names.
struct TNamedColour {
  const char* name;
  QRgb rgb;
};
// Values are 0xRRGGBB without alpha. QColor::fromRgb ignores the alpha byte and yields opaque
// colours; fromRgba would make them fully transparent.
constexpr TNamedColour kColours[] = {
    {"black", 0x000000},  {"maroon", 0x800000}, {"green", 0x008000}, {"olive", 0x808000},
    {"navy", 0x000080},   {"purple", 0x800080}, {"teal", 0x008080},  {"grey", 0x808080},
    {"silver", 0xC0C0C0}, {"red", 0xFF0000},    {"lime", 0x00FF00},  {"yellow", 0xFFFF00},
    {"blue", 0x0000FF},   {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF}, {"white", 0xFFFFFF},
};

// These three event classes derive from QDropEvent, which makes the cast in eventFilter valid.
// DragLeave is left out because its event class does not.
bool IsDrag(const QEvent* e) {
  return e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop;
}

}  // namespace

TColourChoiceList::TColourChoiceList(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setSelectionMode(QAbstractItemView::SingleSelection);
  for (const TNamedColour& c : kColours) AddColour(QString::fromLatin1(c.name), QColor::fromRgb(c.rgb));
}

void TColourChoiceList::AddColour(const QString& name, const QColor& colour) {
  QPixmap swatch(16, 16);
  swatch.fill(colour);
  auto* item = new QListWidgetItem(QIcon(swatch), name, this);
  // ColourAt and mimeData both read the colour from this role, so the stored type must remain
  // QColor.
  item->setData(Qt::UserRole, colour);
}

// A row outside the list gives an invalid QColor.
QColor TColourChoiceList::ColourAt(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->data(Qt::UserRole).value<QColor>() : QColor();
}

// Adds the colour to the standard item data; eventFilter reads it back with colorData(). Just the
// first item counts, which suits the single selection mode.
QMimeData* TColourChoiceList::mimeData(const QList<QListWidgetItem*>& items) const {
  QMimeData* data = QListWidget::mimeData(items);
  if (data && !items.isEmpty()) data->setColorData(items.front()->data(Qt::UserRole));
  return data;
}

// Members initialise in declaration order, so ComboCategory has to be declared before fHistory,
// which receives the pointer.
TFormSetColumnEdit::TFormSetColumnEdit(QWidget* parent)
    : TSmallDialog(parent), ComboCategory(new QComboBox(this)), fHistory(ComboCategory) {
  const std::string_view caption = Res(R::CVEnterSetData);
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  setModal(true);
  SetHelpContext(kHelpContext);
  ColourList = new TColourChoiceList(this);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  BtnHelp = new QPushButton(QStringLiteral("Help"), this);
  BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BtnOK, BtnHelp, BtnCancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ComboCategory);
  layout->addWidget(ColourList);
  layout->addLayout(buttons);

  ComboCategory->setAcceptDrops(true);
  ComboCategory->installEventFilter(this);
  // lineEdit() is null unless the combo box is editable. The line edit is a widget of its own and
  // gets its own key and drag events, so it needs the filter as well.
  if (QLineEdit* edit = ComboCategory->lineEdit()) {
    edit->setAcceptDrops(true);
    edit->installEventFilter(this);
  }
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });

  // A history that fails to load is logged and the dialog is still usable.
  if (TStatus s = fHistory.LoadFromFile(TheIniName()); !s) AddToLogFile(s.Message());
  ClearColourChanged();
}

// The flag is kept apart from fColour because the colour alone cannot tell: white dropped on a
// white background leaves fColour equal to the default, yet ColourChanged is true.
void TFormSetColumnEdit::ClearColourChanged() {
  ColourChanged = false;
  PaintEntry(QApplication::palette().color(QPalette::Base));
}

// Leaves ColourChanged alone, so callers set the flag themselves.
void TFormSetColumnEdit::PaintEntry(const QColor& colour) {
  fColour = colour;
  QPalette p = ComboCategory->palette();
  p.setColor(QPalette::Base, colour);
  ComboCategory->setPalette(p);
  if (QLineEdit* edit = ComboCategory->lineEdit()) edit->setPalette(p);
}

QString TFormSetColumnEdit::Text() const { return ComboCategory->currentText(); }
void TFormSetColumnEdit::SetText(const QString& text) { ComboCategory->setEditText(text); }

// The source is null when a drag comes from another program, so such drags are refused. The
// viewport is the child widget in which the list shows its items, and it counts as the list.
bool TFormSetColumnEdit::AcceptsDragFrom(const QObject* source) const {
  return source != nullptr && (source == ColourList || source == ColourList->viewport());
}

// A refused drop answers false and leaves both the flag and the painted colour as they were.
bool TFormSetColumnEdit::ColourDropped(const QObject* source, const QColor& colour) {
  if (!AcceptsDragFrom(source) || !colour.isValid()) return false;
  ColourChanged = true;
  PaintEntry(colour);
  return true;
}

std::string TFormSetColumnEdit::TheIniName() const { return GetUserReadWriteFolder() + "/" + kHistoryFileName; }

// The text joins the history before saving so that the file includes it. A failed save is logged
// and the dialog still closes as accepted.
void TFormSetColumnEdit::BtnOKClick() {
  fHistory.Add(Text());
  if (TStatus s = fHistory.SaveToFile(TheIniName()); !s) AddToLogFile(s.Message());
  accept();
}

// Watches the combo box and its line edit. Drag events are consumed even when refused, so the
// widgets' own drop handling never runs and text dragged from elsewhere is not inserted.
bool TFormSetColumnEdit::eventFilter(QObject* watched, QEvent* event) {
  if (IsDrag(event)) {
    auto* drop = static_cast<QDropEvent*>(event);
    // Mime data without a colour converts to an invalid QColor, which the next test rejects.
    const QColor colour = drop->mimeData() ? drop->mimeData()->colorData().value<QColor>() : QColor();
    if (!AcceptsDragFrom(drop->source()) || !colour.isValid()) {
      drop->ignore();
      return true;
    }
    drop->acceptProposedAction();
    // Enter and move events merely signal acceptance; the entry is recoloured on the drop itself.
    if (event->type() == QEvent::Drop) ColourDropped(drop->source(), colour);
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Consuming the key keeps it from travelling on to the combo box and the default button, which
    // could run BtnOKClick a second time.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Execute) {
      BtnOKClick();
      return true;
    }
  }
  return TSmallDialog::eventFilter(watched, event);
}

TFormSetColumnEdit& FormSetColumnEdit() {
  // The entry text and dropped colour outlive a single use of this shared dialog; SetText and
  // ClearColourChanged reset them.
  static QPointer<TFormSetColumnEdit> dialog;
  if (!dialog) {
    dialog = new TFormSetColumnEdit;
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

}  // namespace corvane
