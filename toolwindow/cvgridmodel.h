// The table model of a result grid: the visible headings of a result list as columns, its data
// rows as rows, and each cell as the list itself gives it (DrawgridDataRec). The model only shows;
// the list sorts, joins and deletes.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/grid_data_rec.h"

namespace corvane {

class TCVBaseLemmaMatchCapableList;
class TCVBaseListObject;
class TCVGridCellHandler;

// Roles beside Qt's.
enum TCVGridRole : int {
  kRawValueRole = Qt::UserRole + 1,  // a number cell's value (double), a text cell's text
  kTrueColumnRole,                   // the list's true column of the cell
  kListRowRole,                      // the list's entry of the row (-1 for an overall row)
  kRowStateRole,                     // TGridRowState bits
};

// What the list says of a row.
enum TGridRowState : uint32_t {
  kRowDeleted = 0x01,
  kRowMatched = 0x02,
  kRowJoinedElsewhere = 0x04,
  kRowHasJoined = 0x08,
  kRowMarkedHead = 0x10,    // marked as the head of a lemma join
  kRowMarkedMember = 0x20,  // marked to join a head
  kRowOverall = 0x40,       // an overall row above the entries
  kRowTotals = 0x80,        // a column-totals row below the data rows
};

// Lemma-join marks.
enum TRowMark : uint8_t { kUnmarked = 0, kMarkHead = 1, kMarkMember = 2 };

// Changes a cell after the list filled it: the true column, the data row (negative for the
// heading row) and the cell.
using TCellTweak = std::function<void(int32_t trueColumn, int32_t row, TGrid_data_rec& cell)>;
// Changes a heading's text: the true column and the text proposed.
using THeadingTweak = std::function<void(int32_t trueColumn, std::u16string& heading)>;

class TCVGridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TCVGridModel(QObject* parent = nullptr);

  // The list shown (nullptr: none) with the grid kind its cells are asked for.
  void SetList(TCVBaseLemmaMatchCapableList* list, int32_t gridKind);
  TCVBaseLemmaMatchCapableList* List() const { return fList; }
  int32_t GridKind() const { return fGridKind; }
  void SetCellHandler(const TCVGridCellHandler* handler);
  void SetCellTweak(TCellTweak tweak) { fCellTweak = std::move(tweak); }
  void SetHeadingTweak(THeadingTweak tweak) { fHeadingTweak = std::move(tweak); }

  // The columns (the visible headings in heading order) and the rows taken from the list anew.
  // Marks are forgotten when the number of entries changed.
  void Reload();
  // Every cell and heading shown anew; rows and columns stay.
  void CellsChanged();

  // Columns: the true column of a grid column (-1 outside), and the grid column that shows a
  // true column (-1 when it is not shown).
  int32_t TrueColumnOf(int gridColumn) const;
  int GridColumnOf(int32_t trueColumn) const;
  const std::vector<int32_t>& TrueColumns() const { return fTrueColumns; }

  // The list's entry of a data row: the frequency conversion of a list without overall rows,
  // else the row past the overall rows (-1 for an overall row and outside the list).
  int32_t ListRowOf(int32_t row) const;
  // The data row that shows an entry; -1 when none does.
  int32_t RowOfListRow(int32_t listRow) const;

  // A cell as the list fills it (row -1 the heading row), with the cell tweak applied; a number
  // the list leaves to its numerical data is taken from there.
  TGrid_data_rec CellData(int32_t row, int32_t trueColumn) const;
  // The text a cell shows: numbers with the holder's decimals, text with its affixes.
  std::u16string CellText(const TGrid_data_rec& cell) const;
  std::u16string HeadingText(int32_t trueColumn) const;
  // The holder's decimals (2 without a holder).
  int32_t Decimals() const;
  uint32_t RowState(int32_t row) const;
  // The totals row (1..) that a grid row shows; 0 for any other row.
  int32_t TotalsRowOf(int32_t row) const { return row >= fRows && row < fRows + fTotalRows ? row - fRows + 1 : 0; }

  // Lemma-join marks of entries, kept in the order they were made.
  uint8_t MarkOfListRow(int32_t listRow) const;
  // Mark kUnmarked removes the entry's mark.
  void SetMarkOfListRow(int32_t listRow, uint8_t mark);
  void UnmarkAll();
  bool HasMarks() const { return !fMarks.empty(); }
  // The entries marked, in the order marked.
  std::vector<int32_t> MarkedListRows() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  struct TMark {
    const TCVBaseListObject* fEntry;
    uint8_t fMark;
  };
  int32_t ListRowOfEntry(const TCVBaseListObject* entry) const;
  bool RowIsShowable(int32_t row) const;

  TCVBaseLemmaMatchCapableList* fList = nullptr;
  int32_t fGridKind = 0;
  const TCVGridCellHandler* fHandler = nullptr;
  TCellTweak fCellTweak;
  THeadingTweak fHeadingTweak;
  std::vector<int32_t> fTrueColumns;
  int32_t fRows = 0;
  int32_t fTotalRows = 0;  // column-totals rows shown after the data rows
  int32_t fEntries = 0;
  std::vector<TMark> fMarks;
};

}  // namespace corvane
