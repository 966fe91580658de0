// The result grid: a table view of one result list of a page, through the list's own cells,
// headings and sorts, with its selection, lemma-join marks, active set column and the events the
// main window wires into it.
#pragma once

#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/grid_data_rec.h"
#include "toolwindow/cvgridmodel.h"
#include "toolwindow/plotcellpainter.h"

class QComboBox;
class QMenu;

namespace corvane {

class TCV_Grid;
class TCVBaseLemmaMatchCapableList;
class TCVGridCellHandler;
class TCVGridView;
class TGridView;

// Handlers the window gives a grid; an empty one leaves the grid's own behaviour.
struct TCVGridEvents {
  // A header click asks for a sort on the true column; without it the grid sorts the list itself
  // (SortByColumn).
  std::function<void(TCV_Grid& grid, int32_t trueColumn)> OnSortByColumn;
  // Rows dragged within the grid were dropped on a data row.
  std::function<void(TCV_Grid& grid, int32_t row)> OnDropJoin;
  // Whether a drag from source may drop at (x, y) of the viewport.
  std::function<bool(TCV_Grid& grid, QObject* source, int x, int y)> OnDragOver;
  // A typed character; answers whether it was taken.
  std::function<bool(TCV_Grid& grid, char16_t key)> OnTypeKey;
};

class TCV_Grid : public QTableView {
  Q_OBJECT

public:
  // Rows of the standard height.
  static constexpr int kDefaultRowHeight = 24;

  TCV_Grid(int32_t listType, int32_t gridKind, QWidget* parent = nullptr);
  ~TCV_Grid() override;

  // Shows the list as a grid of the list type and kind; the list's grid kind follows the grid's,
  // and a list without headings takes the standard ones of the list type. nullptr shows nothing.
  void MatchGridToListType(int32_t listType, int32_t gridKind, TCVBaseLemmaMatchCapableList* list);
  // Shows no list any more.
  void ClearList();
  TCVBaseLemmaMatchCapableList* List() const { return fModel->List(); }
  int32_t ListType() const { return fListType; }
  int32_t GridKind() const { return fGridKind; }
  TCVGridModel& Model() const { return *fModel; }
  TCVGridEvents& Events() { return fEvents; }
  // The grid as the shared dialogs take a grid.
  TGridView& AsGridView();

  void SetCellHandler(TCVGridCellHandler* handler);
  TCVGridCellHandler* CellHandler() const { return fCellHandler; }
  void SetCellTweak(TCellTweak tweak) { fModel->SetCellTweak(std::move(tweak)); }
  void SetHeadingTweak(THeadingTweak tweak) { fModel->SetHeadingTweak(std::move(tweak)); }
  // The grid's background from the style's colour (0xRRGGBB).
  void SetBackgroundColour(int32_t rgb);

  // The columns anew from the list's visible headings, with their widths.
  void SetupHeaderOriginalColumns();
  // The true column of a grid column; -1 outside.
  int32_t Original_Column(int gridColumn) const { return fModel->TrueColumnOf(gridColumn); }
  int GridColumnOfTrueColumn(int32_t trueColumn) const { return fModel->GridColumnOf(trueColumn); }
  void SetColumnWidthOfTrueColumn(int32_t trueColumn, int32_t pixels);
  int32_t ColumnWidthOfTrueColumn(int32_t trueColumn) const;

  // Data rows (the overall rows, then the entries); rows count from 0.
  int32_t RowCount() const { return fModel->rowCount(); }
  int32_t CurrentRow() const;
  int CurrentColumn() const;
  int32_t CurrentTrueColumn() const { return Original_Column(CurrentColumn()); }
  // Makes the row current and the only one selected (clamped to the rows).
  void SetCurrentRow(int32_t row);
  void SelectACell(int gridColumn, int32_t row);
  // Selects the rows first..last.
  void SelectRows(int32_t first, int32_t last);
  // The list's entry of a data row; -1 for an overall row and outside the list.
  int32_t RowToCVBaseListRow(int32_t row) const { return fModel->ListRowOf(row); }
  // The rows selected for an edit, as data rows: the marked rows in the order marked when there
  // are marks, else the selected rows in order, else the current row.
  std::vector<int32_t> GetSelectedRowsAsList() const;
  // The same as the list's entries.
  std::vector<int32_t> SelectedListRows() const;

  // The row a drag within the grid started from (-1 before one).
  int32_t DragStartRow() const { return fDragStartRow; }
  void SetDragStartRow(int32_t row) { fDragStartRow = row; }

  // Set columns: the visible set-column headings of the list in heading order, and the one
  // typing goes into.
  std::vector<int32_t> ActiveSetColumns() const;
  int32_t ActiveSetColumnIndex() const { return fActiveSetColumn; }
  void SetActiveSetColumnIndex(int32_t index) { fActiveSetColumn = index; }
  // The true column of the active set column; -1 when the list has none.
  int32_t ActiveSetColumn() const;

  // Shows the list anew: its rows and columns when they changed (the current row kept where it
  // can be), else every cell.
  void RefreshGrid();
  // The list's own sort on a true column: the sort key that the list gives the column at the main
  // level; the same key again reverses the direction. The whole list is sorted and shown anew.
  void SortByColumn(int32_t trueColumn);
  // A header click on a grid column (what a click on the header does).
  void HeaderClicked(int gridColumn);

  // The cell of a data row (-1 the heading row) and true column, and its text.
  TGrid_data_rec CellData(int32_t row, int32_t trueColumn) const { return fModel->CellData(row, trueColumn); }
  std::u16string CellText(int32_t row, int32_t trueColumn) const { return fModel->CellText(CellData(row, trueColumn)); }
  int32_t Decimals() const { return fModel->Decimals(); }
  // The plot of a cell (data row, grid column) when it is a plot cell; nothing otherwise.
  std::optional<TPlotCellData> PlotCellOf(int32_t row, int gridColumn) const;
  // The style its plot cells are painted in: the cell handler's ruler, plot and word-cloud
  // features (the defaults without a handler), the ruler shown with the vertical lines.
  TPlotCellStyle PlotCellStyle() const;

  // Tells the window that the list's data or its columns were changed through the grid.
  void ListEdited() { emit listEdited(); }
  void ColumnsChanged() { emit columnsChanged(); }

  // Settings the window gives the grid when it registers it.
  void SetGridPopup(QMenu* popup) { fPopup = popup; }
  QMenu* GridPopup() const { return fPopup; }
  void SetTypingCombo(QComboBox* combo) { fTypingCombo = combo; }
  QComboBox* TypingCombo() const { return fTypingCombo; }
  void SetLinesPerRow(int32_t lines);
  int32_t LinesPerRow() const { return fLinesPerRow; }
  void SetRowsSizable(bool on);
  bool RowsSizable() const { return fRowsSizable; }
  // A concordance shown with its node in the centre, and its search words padded.
  void SetCentred(bool on) { fCentred = on; }
  bool Centred() const { return fCentred; }
  void SetSearchWordPadding(bool on) { fPadding = on; }
  bool SearchWordPadding() const { return fPadding; }
  void SetVerticalLines(bool on) { setShowGrid(on); }
  bool VerticalLines() const { return showGrid(); }

signals:
  void listEdited();
  void columnsChanged();
  // Around a sort asked for by a header click: before it (finished false) and after it.
  void headerSort(int trueColumn, bool finished);

protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void ApplyColumnWidths();

  TCVGridModel* fModel;
  std::unique_ptr<TCVGridView> fGridView;
  int32_t fListType;
  int32_t fGridKind;
  TCVGridCellHandler* fCellHandler = nullptr;
  TCVGridEvents fEvents;
  int32_t fDragStartRow = -1;
  int32_t fActiveSetColumn = 0;
  QMenu* fPopup = nullptr;
  QComboBox* fTypingCombo = nullptr;
  int32_t fLinesPerRow = 1;
  bool fRowsSizable = false;
  bool fCentred = false;
  bool fPadding = false;
};

}  // namespace corvane
