// The key-words window's small window messages, grid hints, the grid events that only take their
// commands, the copy of grid rows and the source text's highlighting progress.
#include "toolwindow/keywords_mainapr2012.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>

#include <algorithm>

#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "toolwindow/clipboardformat.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/sourcetextrichedit.h"

namespace corvane {

namespace {

constexpr int32_t kTagCopy = 22;
constexpr int32_t kTagTimeline = 58;
constexpr int32_t kPanelEntryCount = 0;
constexpr int32_t kPanelHighlightPercent = 3;
// Set on a grid once it has told that its data is partly hidden.
constexpr const char* kObscuredShownProperty = "dataPartlyObscuredShown";
// Room a cell's frame and padding take from its text.
constexpr int kCellPadding = 6;

}  // namespace

void TFormKeyWords::WireLastGridEvents() {
  WireGridCommand(kTagTimeline, [this](TCV_Grid& grid) { CComputeTimeline(grid); });
  WireGridCommand(kTagCopy, [this](TCV_Grid& grid) { CopyGridRows(grid); });
  FormColourEvent = [this](QWidget* form, int32_t value) { NNotifyDadReFormColour(form, value); };
  // Tooltip events of an item view arrive at its viewport, not at the grid, so the filter is
  // installed there and eventFilter compares against the same widget.
  for (TCV_Grid* grid : fGrids)
    if (grid) grid->viewport()->installEventFilter(this);
}

// ---- window messages

bool TFormKeyWords::HandleToolWindowMessage(const TControllerFrame& frame) {
  // True means that the message has been dealt with. An ignored message also answers true, so it
  // goes no further, while an unknown one answers false and is left to the caller.
  switch (frame.message) {
    case kMessageEntriesCounted:
      // Only a number: the parameter is never taken for anything else.
      PutAStatusbarMessage(QLocale().toString(static_cast<qlonglong>(frame.lparam)).toStdU16String(), kPanelEntryCount);
      return true;
    case kMessageToolActivated:
      HandleToolWindowActivation(frame, global_own_HWnd.load());
      return true;
    case kMessageCaptionState:
      ForwardControllerCommand(frame);
      return true;
    case kMessageIgnored:
      return true;
    default:
      return false;
  }
}

// ---- grid hints

QString TFormKeyWords::GridHint(TCV_Grid& grid, const QPoint& at) {
  const QModelIndex index = grid.indexAt(at);
  if (!index.isValid()) return {};
  const QString text = index.data(Qt::DisplayRole).toString();
  // The text counts as partly hidden when its width plus the padding exceeds the cell: 120 pixels
  // need 126, so a cell of 125 hides some and one of 126 does not.
  const bool partlyHidden = grid.fontMetrics().horizontalAdvance(text) + kCellPadding > grid.visualRect(index).width();
  if (partlyHidden && !grid.property(kObscuredShownProperty).toBool()) {
    // The mark is set before the notice opens, so another hint asked for while it is up does not
    // bring it again. Each grid gives the notice once.
    grid.setProperty(kObscuredShownProperty, true);
    Corvane_error_dlgs_1::DataPartlyObscured(this);
  }
  return text;
}

bool TFormKeyWords::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip)
    for (TCV_Grid* grid : fGrids)
      if (grid && watched == grid->viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // An empty hint, as over no cell, takes down the tip still showing. Returning true ends
        // the event, so the grid does not add a tip of its own.
        const QString hint = GridHint(*grid, help->pos());
        if (hint.isEmpty())
          QToolTip::hideText();
        else
          QToolTip::showText(help->globalPos(), hint, grid->viewport());
        return true;
      }
  return TMainToolsForm::eventFilter(watched, event);
}

// ---- events that only take their commands

void TFormKeyWords::SShowGridColumnData(TCV_Grid& grid) {
  if (!IsToolDataGrid(&grid)) return;
}

void TFormKeyWords::CComputeTimeline(TCV_Grid& grid) {
  if (!IsToolDataGrid(&grid)) return;
}

void TFormKeyWords::NNotifyDadReFormColour(QWidget*, int32_t) {}

// ---- copy

void TFormKeyWords::CopyGridRows(TCV_Grid& grid) {
  if (!IsToolDataGrid(&grid)) return;
  GGetSaveToClipboardChoices(grid);
  const QAbstractItemModel* model = grid.model();
  QStringList lines;
  // Rows are sorted so the copy follows the grid from top to bottom, whatever order they were
  // selected in.
  std::vector<int32_t> rows = grid.GetSelectedRowsAsList();
  std::sort(rows.begin(), rows.end());
  for (const int32_t row : rows) {
    // Rows without a list entry and hidden columns are left out. Cells are joined by tabs and rows
    // by line feeds, so three visible columns give two tabs a line.
    if (grid.RowToCVBaseListRow(row) < 0) continue;
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
      if (!grid.isColumnHidden(column)) cells << model->index(row, column).data(Qt::DisplayRole).toString();
    lines << cells.join(QLatin1Char('\t'));
  }
  // With nothing to copy the clipboard keeps what it held.
  if (!lines.isEmpty())
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(lines.join(QLatin1Char('\n')));
}

// ---- source-text progress

int64_t TFormKeyWords::DecideWhetherToHighlightNow(TSourceTextRichEdit& viewer,
                                                   const std::function<void(int32_t)>& progress) {
  // The answer -1 means that highlighting was not started, because there is no text or no word to
  // look for.
  if (viewer.Text().empty() || viewer.SearchList().Count() == 0) return -1;
  return viewer.HighlightKWs(progress);
}

void TFormKeyWords::SourceTextProgress(int32_t percent) {
  // The percentage is stored before events are let through, because a double click on the status
  // bar handled there reads it for its question.
  fSourceTextPercent = percent;
  PutAStatusbarProgressPercent(percent, kPanelHighlightPercent);
  QCoreApplication::processEvents();
}

}  // namespace corvane
