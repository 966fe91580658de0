// The two-column viewer.
#include "toolwindow/lemmashower.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

// Shows a list of texts with their numbers in a sortable two-column table. CopyStringData copies
// the rows into the model, and sorting reorders that copy, so the text that Print and Copy both
// take from WholeText follows the order on screen. Headings carry a percentage width as well as a
// caption, and FitColumnWidths applies it whenever the headings or the window size change.
// Printing depends on a static hook shared by all viewers.
TFormLemmaShower::TPrintPreviewText& PrintHook() {
  static TFormLemmaShower::TPrintPreviewText hook;
  return hook;
}

QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void TLemmaShowerModel::SetHeadings(std::vector<TViewerHeading> headings) {
  // Other code indexes headings 0 and 1 unchecked, so exactly two are kept: a third is dropped,
  // and a missing one becomes an empty caption with width 50.
  headings.resize(2);
  fHeadings = std::move(headings);
  emit headerDataChanged(Qt::Horizontal, 0, 1);
}

// The reset makes attached views discard their old indexes. Rows are stored in the order given; no
// sort is applied here.
void TLemmaShowerModel::SetRows(const TStringsWithObjects& rows) {
  beginResetModel();
  fRows = rows;
  endResetModel();
}

void TLemmaShowerModel::SetTextColour(const QColor& colour) {
  fTextColour = colour;
  // Without rows the last index would be built from row -1, so no signal is sent; the colour is
  // still stored for rows that come later.
  if (!fRows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 1), {Qt::ForegroundRole});
}

int TLemmaShowerModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(fRows.size());
}

int TLemmaShowerModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TLemmaShowerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TStringAndObject& row = fRows[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: return index.column() == 0 ? Q(row.fText) : QString::number(row.fObject);
    case Qt::TextAlignmentRole:
      return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole: return fTextColour.isValid() ? QVariant(fTextColour) : QVariant();
    default: return {};
  }
}

QVariant TLemmaShowerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
  return fHeadings[static_cast<size_t>(section)].text;
}

void TLemmaShowerModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column > 1) return;
  const bool ascending = order == Qt::AscendingOrder;
  const auto textLess = [](const TStringAndObject& a, const TStringAndObject& b) {
    const int c = Q(a.fText).compare(Q(b.fText), Qt::CaseInsensitive);
    // Case decides only between texts that are otherwise equal, so "Run" and "run" get a fixed
    // order, capital first, instead of depending on how they arrived.
    return c != 0 ? c < 0 : Q(a.fText).compare(Q(b.fText), Qt::CaseSensitive) < 0;
  };
  const auto numberLess = [](const TStringAndObject& a, const TStringAndObject& b) { return a.fObject < b.fObject; };
  emit layoutAboutToBeChanged();
  std::stable_sort(fRows.begin(), fRows.end(), [&](const TStringAndObject& a, const TStringAndObject& b) {
    const bool less = column == 0 ? textLess(a, b) : numberLess(a, b);
    // Descending order swaps the arguments instead of negating "less". A negated test would be
    // true for equal keys, which std::stable_sort forbids. Rows a 5, b 3, c 5 sorted by falling
    // number give a, c, b: the two fives keep their order.
    const bool greater = column == 0 ? textLess(b, a) : numberLess(b, a);
    return ascending ? less : greater;
  });
  emit layoutChanged();
}

QString TLemmaShowerModel::WholeText() const {
  QStringList lines;
  // The heading line is written even when there are no rows, and the join leaves no line break at
  // the end.
  lines.append(fHeadings[0].text + u'\t' + fHeadings[1].text);
  for (const TStringAndObject& row : fRows) lines.append(Q(row.fText) + u'\t' + QString::number(row.fObject));
  return lines.join(u'\n');
}

TFormLemmaShower::TPrintPreviewText TFormLemmaShower::SetPrintPreviewText(TPrintPreviewText hook) {
  return std::exchange(PrintHook(), std::move(hook));
}

TFormLemmaShower::TFormLemmaShower(QWidget* parent) : TSmallDialog(parent), fModel(new TLemmaShowerModel(this)) {
  setWindowTitle(QStringLiteral("Lemma forms"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setModal(false);
  SetHelpContext(kHelpContext);
  Grid = new QTableView(this);
  Grid->setModel(fModel);
  Grid->setSortingEnabled(true);
  Grid->verticalHeader()->hide();
  // The grid emits customContextMenuRequested only under this policy. The point it reports is
  // relative to the viewport, which is why the handler maps it from there and not from the grid.
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  Popup = new QMenu(this);
  ActionPrint = Popup->addAction(QStringLiteral("Print"));
  ActionCopy = Popup->addAction(QStringLiteral("Copy"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Grid);
  connect(ActionPrint, &QAction::triggered, this, [this] { PrintClick(); });
  connect(ActionCopy, &QAction::triggered, this, [this] { CopyClick(); });
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Popup->popup(Grid->viewport()->mapToGlobal(at)); });
  resize(360, 420);
}

void TFormLemmaShower::SetTheHeaders(std::vector<TViewerHeading> AHeaders) {
  // New headings may bring new width shares without any resize event, so the columns are fitted
  // here too.
  fModel->SetHeadings(std::move(AHeaders));
  FitColumnWidths();
}

void TFormLemmaShower::CopyStringData(const TStringsWithObjects& lst) {
  fModel->SetRows(lst);
  Grid->resizeRowsToContents();
}

void TFormLemmaShower::PrintClick() {
  // With no hook installed the command does nothing. The two flags ask for plain text and not rich
  // text.
  if (PrintHook()) PrintHook()(windowTitle(), fModel->WholeText(), true, false);
}

void TFormLemmaShower::CopyClick() { QApplication::clipboard()->setText(fModel->WholeText()); }

void TFormLemmaShower::resizeEvent(QResizeEvent* event) {
  TSmallDialog::resizeEvent(event);
  FitColumnWidths();
}

void TFormLemmaShower::FitColumnWidths() {
  const int total = Grid->viewport()->width();
  // Shares are whole-number percentages of the visible width: 340 pixels at 80 and 20 give 272 and
  // 68. The minimum of 20 keeps a column visible in a narrow window, where 20 per cent of 60 would
  // be only 12.
  for (int c = 0; c < 2; ++c)
    Grid->setColumnWidth(c, std::max(20, total * fModel->Headings()[static_cast<size_t>(c)].width / 100));
}

TFormLemmaShower& FormLemmaShower() {
  // The pointer clears itself when the viewer is destroyed, and the next call then creates
  // another.
  static QPointer<TFormLemmaShower> dialog;
  if (!dialog) {
    dialog = new TFormLemmaShower;
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

}  // namespace corvane
