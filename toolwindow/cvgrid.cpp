// The result grid.
#include "toolwindow/cvgrid.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <algorithm>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/gridheaderlist.h"
#include "toolwindow/cvgridcellhandler.h"
#include "toolwindow/cvgridview.h"
#include "toolwindow/plotcelldelegate.h"

namespace corvane {
namespace {

// Shows one list through the grid's model and translates between the view's positions and the
// list's terms: a grid column is a place among the visible headings, a true column is a heading's
// fColumn. MatchGridToListType hands the list to the model; later changes go through RefreshGrid,
// which repaints when the row count and the columns collected here still match, and rebuilds
// otherwise. Header clicks, drops and typed keys are offered to the window's handlers in fEvents.
std::vector<int32_t> VisibleColumnsOf(const TCVBaseLemmaMatchCapableList* list) {
  std::vector<int32_t> columns;
  if (list == nullptr) return columns;
  const TGridHeaderList& headings = list->GridHeadings();
  for (int32_t i = 0; i < headings.Count(); ++i)
    if (const TGrid_head32* h = headings.Datum(i); h->fVisible) columns.push_back(h->fColumn);
  return columns;
}

}  // namespace

TCV_Grid::TCV_Grid(int32_t listType, int32_t gridKind, QWidget* parent)
    : QTableView(parent), fModel(new TCVGridModel(this)), fListType(listType), fGridKind(gridKind) {
  setModel(fModel);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { HeaderClicked(section); });
  // A view does not own its delegate, so the grid is passed as parent; the callbacks capture the
  // grid and must not outlive it.
  setItemDelegate(new TPlotCellDelegate([this](const QModelIndex& i) { return PlotCellOf(i.row(), i.column()); },
                                        [this] { return PlotCellStyle(); }, this));
}

std::optional<TPlotCellData> TCV_Grid::PlotCellOf(int32_t row, int gridColumn) const {
  // The model answers nothing while the data must not be shown.
  if (!fModel->data(fModel->index(row, gridColumn), kTrueColumnRole).isValid()) return std::nullopt;
  // CellData takes a true column, so the grid column is translated first.
  return PlotCellDataOf(CellData(row, Original_Column(gridColumn)));
}

TPlotCellStyle TCV_Grid::PlotCellStyle() const {
  return PlotCellStyleOf(fCellHandler ? fCellHandler->RulerPlotWordCloudFeatures() : DefaultRulerPlotWordCloudFeatures(),
                         VerticalLines());
}

// Defined here because the unique_ptr needs the complete TCVGridView to delete it, and the header
// only declares that class.
TCV_Grid::~TCV_Grid() = default;

TGridView& TCV_Grid::AsGridView() {
  // Made on first use and then kept, so the reference stays good for the grid's lifetime.
  if (!fGridView) fGridView = std::make_unique<TCVGridView>(*this);
  return *fGridView;
}

void TCV_Grid::MatchGridToListType(int32_t listType, int32_t gridKind, TCVBaseLemmaMatchCapableList* list) {
  fListType = listType;
  fGridKind = gridKind;
  if (list != nullptr) {
    list->SetGridKind(gridKind);
    if (list->GridHeadings().Empty()) list->SetGridHeadings(CopyOfBaseHeadings(listType));
  }
  // List() asks the model, so this comparison has to come before SetList replaces the old list.
  // Matching the same list again keeps the chosen set column; another list starts at its first.
  if (list != List()) fActiveSetColumn = 0;
  fModel->SetList(list, gridKind);
  ApplyColumnWidths();
}

void TCV_Grid::ClearList() { MatchGridToListType(fListType, fGridKind, nullptr); }

void TCV_Grid::SetCellHandler(TCVGridCellHandler* handler) {
  fCellHandler = handler;
  fModel->SetCellHandler(handler);
}

void TCV_Grid::SetBackgroundColour(int32_t rgb) {
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  setPalette(p);
}

void TCV_Grid::SetupHeaderOriginalColumns() {
  fModel->Reload();
  ApplyColumnWidths();
}

void TCV_Grid::ApplyColumnWidths() {
  const TCVBaseLemmaMatchCapableList* list = List();
  if (list == nullptr) return;
  // A heading without a positive width leaves its column at the width the view already has.
  for (int c = 0; c < fModel->columnCount(); ++c)
    if (const TGrid_head32* h = list->GridHeadings().OfColumn(fModel->TrueColumnOf(c)); h && h->fWidth > 0)
      setColumnWidth(c, h->fWidth);
}

void TCV_Grid::SetColumnWidthOfTrueColumn(int32_t trueColumn, int32_t pixels) {
  // The width goes into the list's headings even when the column is hidden, so that
  // ColumnWidthOfTrueColumn can still answer it and ApplyColumnWidths can use it once the column
  // is shown.
  if (TCVBaseLemmaMatchCapableList* list = List()) {
    const TGridHeaderList& headings = list->GridHeadings();
    for (int32_t i = 0; i < headings.Count(); ++i)
      if (headings.Datum(i)->fColumn == trueColumn) list->GridHeadings().SetWidth(i, pixels);
  }
  if (const int c = GridColumnOfTrueColumn(trueColumn); c >= 0) setColumnWidth(c, pixels);
}

int32_t TCV_Grid::ColumnWidthOfTrueColumn(int32_t trueColumn) const {
  const int c = GridColumnOfTrueColumn(trueColumn);
  // A shown column answers its live width, which the user may have dragged; a hidden one answers
  // the width stored in its heading, or 0 without a heading.
  if (c >= 0) return columnWidth(c);
  const TCVBaseLemmaMatchCapableList* list = List();
  const TGrid_head32* h = list ? list->GridHeadings().OfColumn(trueColumn) : nullptr;
  return h ? h->fWidth : 0;
}

int32_t TCV_Grid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

int TCV_Grid::CurrentColumn() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.column() : -1;
}

void TCV_Grid::SelectACell(int gridColumn, int32_t row) {
  // With no rows or columns the upper bound below would be -1, under the lower bound 0, which
  // std::clamp does not allow.
  if (RowCount() == 0 || fModel->columnCount() == 0) return;
  row = std::clamp(row, 0, RowCount() - 1);
  gridColumn = std::clamp(gridColumn, 0, fModel->columnCount() - 1);
  selectionModel()->setCurrentIndex(fModel->index(row, gridColumn),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TCV_Grid::SetCurrentRow(int32_t row) { SelectACell(std::max(CurrentColumn(), 0), row); }

void TCV_Grid::SelectRows(int32_t first, int32_t last) {
  if (RowCount() == 0 || fModel->columnCount() == 0) return;
  first = std::clamp(first, 0, RowCount() - 1);
  // The lower bound is first, so a reversed range shrinks to one row: 5..2 selects row 5 alone.
  last = std::clamp(last, first, RowCount() - 1);
  const QItemSelection range(fModel->index(first, 0), fModel->index(last, fModel->columnCount() - 1));
  selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // NoUpdate moves the current cell without touching the selection just made; any other flag could
  // reduce it to one row.
  selectionModel()->setCurrentIndex(fModel->index(first, std::max(CurrentColumn(), 0)), QItemSelectionModel::NoUpdate);
}

std::vector<int32_t> TCV_Grid::GetSelectedRowsAsList() const {
  std::vector<int32_t> rows;
  // Marks take precedence over the selection. Marked entries that have no row in the grid are
  // skipped, so the answer can be empty even while rows are selected.
  if (fModel->HasMarks()) {
    for (int32_t e : fModel->MarkedListRows())
      if (const int32_t r = fModel->RowOfListRow(e); r >= 0) rows.push_back(r);
    return rows;
  }
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model promises no order for selectedRows(), so the rows are sorted here.
  std::sort(rows.begin(), rows.end());
  if (rows.empty() && CurrentRow() >= 0) rows.push_back(CurrentRow());
  return rows;
}

std::vector<int32_t> TCV_Grid::SelectedListRows() const {
  std::vector<int32_t> rows;
  // Overall rows have no list entry and drop out, so this can be shorter than
  // GetSelectedRowsAsList and must not be paired with it by index.
  for (int32_t r : GetSelectedRowsAsList())
    if (const int32_t e = RowToCVBaseListRow(r); e >= 0) rows.push_back(e);
  return rows;
}

std::vector<int32_t> TCV_Grid::ActiveSetColumns() const {
  std::vector<int32_t> columns;
  const TCVBaseLemmaMatchCapableList* list = List();
  if (list == nullptr) return columns;
  for (int32_t column : VisibleColumnsOf(list))
    if (list->IsASetColumnColumn(column)) columns.push_back(column);
  return columns;
}

int32_t TCV_Grid::ActiveSetColumn() const {
  const std::vector<int32_t> columns = ActiveSetColumns();
  if (columns.empty()) return -1;
  const int32_t n = static_cast<int32_t>(columns.size());
  // fActiveSetColumn is an index among the set columns, not a true column. It is clamped only for
  // this answer: with two set columns, index 5 gives the second one and the stored 5 stays.
  return columns[static_cast<size_t>(std::clamp(fActiveSetColumn, 0, n - 1))];
}

void TCV_Grid::RefreshGrid() {
  // Computed columns are worked out afresh for what is shown now (a display setting may change
  // the numbers they read).
  if (TCVBaseLemmaMatchCapableList* shown = List()) shown->ForgetParsedValues();
  const TCVBaseLemmaMatchCapableList* list = List();
  // The same shape means as many rows as the list's overall rows and entries together, and the
  // same true columns in the same order. Then repainting is enough, and the current cell needs no
  // restoring.
  const bool sameShape = list != nullptr && fModel->rowCount() == list->TotalRowCount() + list->ColumnTotalRows() &&
                         fModel->TrueColumns() == VisibleColumnsOf(list);
  if (sameShape) {
    fModel->CellsChanged();
    viewport()->update();
    return;
  }
  // Row and column are noted before the reload and put back after it, the row capped at the new
  // end: current row 9 becomes row 3 when only four rows remain.
  const int32_t row = CurrentRow();
  const int column = CurrentColumn();
  fModel->Reload();
  ApplyColumnWidths();
  if (row >= 0 && RowCount() > 0) SelectACell(std::max(column, 0), std::min(row, RowCount() - 1));
}

void TCV_Grid::SortByColumn(int32_t trueColumn) {
  TCVBaseLemmaMatchCapableList* list = List();
  if (list == nullptr || trueColumn < 0) return;
  // The list may sort a column under a key that differs from its number, so the key is compared
  // with the sort system, while DoASort is given the true column.
  const int32_t key = list->HeaderColumnToSortNeeded(0, trueColumn);
  if (list->GetSortSystem(0) == key) {
    list->ToggleMainSortAscends();
  } else {
    list->Set1Sort(0, key);
  }
  list->DoASort(trueColumn, 0, list->Count() - 1);
  RefreshGrid();
  // The header counts grid columns; a sort on a hidden column finds none and leaves the indicator
  // as it was.
  if (const int c = GridColumnOfTrueColumn(trueColumn); c >= 0)
    horizontalHeader()->setSortIndicator(c, list->GetSortAscending(0) ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TCV_Grid::HeaderClicked(int gridColumn) {
  const int32_t trueColumn = Original_Column(gridColumn);
  if (trueColumn < 0 || List() == nullptr) return;
  emit headerSort(trueColumn, false);
  if (fEvents.OnSortByColumn) {
    fEvents.OnSortByColumn(*this, trueColumn);
    // The window's handler only sorts, so the grid is refreshed here; SortByColumn does that
    // itself. Both paths lie between the two headerSort signals.
    RefreshGrid();
  } else {
    SortByColumn(trueColumn);
  }
  emit headerSort(trueColumn, true);
}

void TCV_Grid::SetLinesPerRow(int32_t lines) {
  // At least one line is kept, so the row height never falls below 24 pixels; three lines give 72.
  fLinesPerRow = std::max(lines, 1);
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight * fLinesPerRow);
}

void TCV_Grid::SetRowsSizable(bool on) {
  fRowsSizable = on;
  verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TCV_Grid::startDrag(Qt::DropActions supportedActions) {
  // Noted before the base call, which runs the whole drag and returns only after the drop, so
  // OnDropJoin can already read it.
  fDragStartRow = CurrentRow();
  QTableView::startDrag(supportedActions);
}

void TCV_Grid::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that start in this grid get in; whether a given spot takes the drop is left to
  // OnDragOver in dragMoveEvent, and without that handler no spot does.
  if (event->source() == this) event->acceptProposedAction();
  else event->ignore();
}

void TCV_Grid::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint p = event->position().toPoint();
  if (fEvents.OnDragOver && fEvents.OnDragOver(*this, event->source(), p.x(), p.y())) event->acceptProposedAction();
  else event->ignore();
}

void TCV_Grid::dropEvent(QDropEvent* event) {
  // Rows are joined, never moved: the list keeps its order.
  event->setDropAction(Qt::IgnoreAction);
  // Plain accept() keeps the IgnoreAction set above, whereas acceptProposedAction() would restore
  // the proposed move, after which Qt's startDrag removes the dragged rows.
  event->accept();
  const QModelIndex target = indexAt(event->position().toPoint());
  if (event->source() == this && target.isValid() && fEvents.OnDropJoin) fEvents.OnDropJoin(*this, target.row());
}

void TCV_Grid::keyPressEvent(QKeyEvent* event) {
  if (fEvents.OnTypeKey) {
    const QString text = event->text();
    char16_t key = 0;
    // Backspace and Delete yield no printable text, so they are given codes of their own. Other
    // keys count only when they yield one printable UTF-16 unit; the rest, and keys the handler
    // declines, go to the table view for navigation.
    if (event->key() == Qt::Key_Backspace) key = u'\b';
    else if (event->key() == Qt::Key_Delete) key = 0x7F;
    else if (text.size() == 1 && text[0].isPrint()) key = text[0].unicode();
    if (key != 0 && fEvents.OnTypeKey(*this, key)) {
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void TCV_Grid::contextMenuEvent(QContextMenuEvent* event) {
  // Without a popup, or with an empty one, the event takes the table view's default path.
  if (fPopup != nullptr && !fPopup->isEmpty()) {
    fPopup->popup(event->globalPos());
    event->accept();
    return;
  }
  QTableView::contextMenuEvent(event);
}

}  // namespace corvane
