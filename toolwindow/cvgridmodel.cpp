// The result grid's table model.
#include "toolwindow/cvgridmodel.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <algorithm>

#include "foundation/cell_export.h"
#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/globals.h"
#include "toolwindow/cvgridcellhandler.h"

namespace corvane {
namespace {

// Gives Qt views the contents of a result list. Reload caches the true columns of the visible
// headings and the row counts; later calls translate grid columns through that cache and treat
// rows from fRows on as column totals. For a cell, data lets CellData ask the list and CellText
// make the text, while RowState decides row colours and font. Marks are kept by entry pointer, so
// they follow an entry when its row changes. The cache is renewed only in Reload, so it must run
// after the list gains or loses rows or visible columns.
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0.
QColor ColourOf(int32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Qt::Alignment AlignmentOf(uint8_t alignment) {
  switch (alignment) {
    case 0: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
    case 3: return Qt::AlignRight | Qt::AlignVCenter;  // decimal: numbers line up on the right
    // 1 and unknown values land here; data passes 1 for a column without a heading.
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Letter case of a heading's column: 0 upper, 1 title, 2 lower, 3 as in the source.
std::u16string InCase(const std::u16string& text, uint8_t letterCase) {
  switch (letterCase) {
    case 0: return QString::fromStdU16String(text).toUpper().toStdU16String();
    case 2: return QString::fromStdU16String(text).toLower().toStdU16String();
    case 1: {
      QString s = QString::fromStdU16String(text).toLower();
      bool start = true;
      for (QChar& c : s) {
        // start holds at the first character and after a space, so "NEW YORK" becomes "New York"
        // but "WELL-KNOWN" becomes "Well-known".
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace();
      }
      return s.toStdU16String();
    }
    default: return text;
  }
}

}  // namespace

TCVGridModel::TCVGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TCVGridModel::SetList(TCVBaseLemmaMatchCapableList* list, int32_t gridKind) {
  // Marks point at entries of the old list, so they must not outlast it here.
  if (list != fList) fMarks.clear();
  fList = list;
  fGridKind = gridKind;
  fEntries = list ? list->Count() : 0;
  Reload();
}

void TCVGridModel::SetCellHandler(const TCVGridCellHandler* handler) {
  fHandler = handler;
  CellsChanged();
}

void TCVGridModel::Reload() {
  // The cached columns and counts change only between the begin and end of the reset, so views
  // drop their indexes instead of using them with a new shape.
  beginResetModel();
  fTrueColumns.clear();
  fRows = 0;
  fTotalRows = 0;
  if (fList != nullptr) {
    const TGridHeaderList& headings = fList->GridHeadings();
    // Hidden headings are skipped, so the two numberings differ: with true columns 0, 1, 2 and 1
    // hidden, the cache is {0, 2} and grid column 1 is true column 2.
    for (int32_t i = 0; i < headings.Count(); ++i)
      if (const TGrid_head32* h = headings.Datum(i); h->fVisible) fTrueColumns.push_back(h->fColumn);
    fRows = fList->TotalRowCount();
    // A negative count is taken as no totals, because rowCount adds this to fRows.
    fTotalRows = std::max(fList->ColumnTotalRows(), 0);
    // Rows removed or added: a mark could name a place another entry now takes.
    if (fList->Count() != fEntries) fMarks.clear();
    fEntries = fList->Count();
  } else {
    fMarks.clear();
    fEntries = 0;
  }
  endResetModel();
}

void TCVGridModel::CellsChanged() {
  // Both corners of the range exist only with at least one row and one column; headings are
  // announced even when there are no rows.
  if (!fTrueColumns.empty() && fRows + fTotalRows > 0)
    emit dataChanged(index(0, 0), index(fRows + fTotalRows - 1, static_cast<int>(fTrueColumns.size()) - 1));
  if (!fTrueColumns.empty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(fTrueColumns.size()) - 1);
}

int32_t TCVGridModel::TrueColumnOf(int gridColumn) const {
  if (gridColumn < 0 || gridColumn >= static_cast<int>(fTrueColumns.size())) return -1;
  return fTrueColumns[static_cast<size_t>(gridColumn)];
}

int TCVGridModel::GridColumnOf(int32_t trueColumn) const {
  auto it = std::find(fTrueColumns.begin(), fTrueColumns.end(), trueColumn);
  return it == fTrueColumns.end() ? -1 : static_cast<int>(it - fTrueColumns.begin());
}

int32_t TCVGridModel::ListRowOf(int32_t row) const {
  if (fList == nullptr || row < 0 || row >= fList->TotalRowCount()) return -1;
  const int32_t entry = fList->OverallCount() > 0 ? fList->ConvertedForOverallCount(row) : fList->ConvertedForFrequency(row);
  // An index the list does not accept becomes -1, which RowState reads as an overall row if the
  // row number is below OverallCount.
  return fList->ValidIndex(entry) ? entry : -1;
}

int32_t TCVGridModel::RowOfListRow(int32_t listRow) const {
  if (fList == nullptr || !fList->ValidIndex(listRow)) return -1;
  // Spares the scan when row and entry numbers agree; otherwise rows are converted one by one
  // until one gives this entry, so the cost grows with the list.
  if (ListRowOf(listRow) == listRow) return listRow;
  for (int32_t r = 0; r < fList->TotalRowCount(); ++r)
    if (ListRowOf(r) == listRow) return r;
  return -1;
}

int32_t TCVGridModel::Decimals() const {
  const TCVBaseHolder* holder = fList ? fList->Holder() : nullptr;
  return holder ? holder->DecimalPlaces() : 2;
}

TGrid_data_rec TCVGridModel::CellData(int32_t row, int32_t trueColumn) const {
  TGrid_data_rec cell;
  if (fList == nullptr) return cell;
  // Totals rows return before the cell tweak, so a tweak is not called for them. With fRows 3 and
  // two totals, row 3 is total 1 and row 4 is total 2.
  if (const int32_t t = TotalsRowOf(row); t > 0) {
    fList->GetColumnTotalDataForGrid(trueColumn, t, cell);
    // Column 0 and cells that hold no number keep the format the list gave them.
    if (trueColumn == 0 || cell.fValueKind != kCellNumber) return cell;
    if (const TGrid_head32* h = fList->GridHeadings().OfColumn(trueColumn); h != nullptr && h->fDecimals > 0)
      cell.fNumberFormat = 1;
    return cell;
  }
  fList->DrawgridDataRec(trueColumn, row, cell, fGridKind);
  const TGrid_head32* h = fList->GridHeadings().OfColumn(trueColumn);
  // row >= 0 keeps the heading row out, so an empty heading is not turned into a number.
  if (row >= 0 && !cell.fFilled && cell.fValueKind == kCellText && cell.fText.empty() && h != nullptr && h->fNumeric) {
    // Numbers the list leaves to its numerical data, as its own text form takes them.
    TNumericalData d;
    fList->NumericalData(trueColumn, row, d);
    cell.fValueKind = kCellNumber;
    cell.fValue = d.fValue;
    // Reads as (a || b) ? 1 : 0, so decimals in either the value or the heading are enough for
    // format 1.
    cell.fNumberFormat = d.fHasDecimals || h->fDecimals > 0 ? 1 : 0;
  }
  // Runs last, so the tweak sees a number filled in above and can still replace it.
  if (fCellTweak) fCellTweak(trueColumn, row, cell);
  return cell;
}

std::u16string TCVGridModel::CellText(const TGrid_data_rec& cell) const {
  switch (cell.fValueKind) {
    case kCellPlotPositions:
    case kCellTimeLine: return {};
    case kCellNumber:
    case kCellDate: {
      // CellValueToText writes its text into the record, so it works on a copy and the caller's
      // cell stays unchanged.
      TGrid_data_rec copy = cell;
      CellValueToText(copy, Decimals());
      return copy.fText;
    }
    default: break;
  }
  std::u16string text = RelevantAffixesOfStringData(cell);
  if (fList != nullptr) {
    // An OutputCase of 1 puts title case above the column's own fCase; columns without
    // fCaseApplies keep the text as it is.
    if (const TGrid_head32* h = fList->GridHeadings().OfColumn(cell.fColumn); h != nullptr && h->fCaseApplies)
      text = InCase(text, fList->GridHeadings().OutputCase() == 1 ? 1 : h->fCase);
  }
  return text;
}

std::u16string TCVGridModel::HeadingText(int32_t trueColumn) const {
  if (fList == nullptr) return {};
  // Row -1 goes through CellData, so the cell tweak acts first, then the heading's name fills an
  // empty text, and the heading tweak has the last word.
  std::u16string text = CellData(-1, trueColumn).fText;
  if (text.empty())
    if (const TGrid_head32* h = fList->GridHeadings().OfColumn(trueColumn)) text = h->fName;
  if (fHeadingTweak) fHeadingTweak(trueColumn, text);
  return text;
}

uint32_t TCVGridModel::RowState(int32_t row) const {
  // Tested before the range check, which would give 0 for a row past the list's own rows.
  if (TotalsRowOf(row) > 0) return kRowTotals;
  if (fList == nullptr || row < 0 || row >= fList->TotalRowCount()) return 0;
  const int32_t e = ListRowOf(row);
  // The flags below need an entry index, so a row without an entry ends here.
  if (e < 0) return row < fList->OverallCount() ? static_cast<uint32_t>(kRowOverall) : 0u;
  // The bits combine: a matched entry marked as a member gives 0x02 | 0x20 = 0x22.
  uint32_t state = 0;
  if (fList->GetDeleted(e)) state |= kRowDeleted;
  if (fList->GetMatched(e)) state |= kRowMatched;
  if (fList->GetJoinedElsewhere(e)) state |= kRowJoinedElsewhere;
  if (fList->GetHasJoined(e)) state |= kRowHasJoined;
  switch (MarkOfListRow(e)) {
    case kMarkHead: state |= kRowMarkedHead; break;
    case kMarkMember: state |= kRowMarkedMember; break;
    default: break;
  }
  return state;
}

int32_t TCVGridModel::ListRowOfEntry(const TCVBaseListObject* entry) const {
  if (fList == nullptr) return -1;
  for (int32_t i = 0; i < fList->Count(); ++i)
    if (fList->Get(i) == entry) return i;
  return -1;
}

uint8_t TCVGridModel::MarkOfListRow(int32_t listRow) const {
  if (fList == nullptr || fMarks.empty()) return kUnmarked;
  const TCVBaseListObject* e = fList->Get(listRow);
  if (e == nullptr) return kUnmarked;
  for (const TMark& m : fMarks)
    if (m.fEntry == e) return m.fMark;
  return kUnmarked;
}

// Emits no signal, so a caller that wants the changed mark drawn has to call CellsChanged
// afterwards.
void TCVGridModel::SetMarkOfListRow(int32_t listRow, uint8_t mark) {
  const TCVBaseListObject* e = fList ? fList->Get(listRow) : nullptr;
  if (e == nullptr) return;
  auto it = std::find_if(fMarks.begin(), fMarks.end(), [e](const TMark& m) { return m.fEntry == e; });
  if (mark == kUnmarked) {
    if (it != fMarks.end()) fMarks.erase(it);
  } else if (it != fMarks.end()) {
    // Changed in place, so an entry has at most one mark and keeps its position; removing the mark
    // and setting it again moves the entry to the end.
    it->fMark = mark;
  } else {
    fMarks.push_back({e, mark});
  }
}

void TCVGridModel::UnmarkAll() { fMarks.clear(); }

std::vector<int32_t> TCVGridModel::MarkedListRows() const {
  std::vector<int32_t> rows;
  // A mark whose entry is not found in the list is left out, so the result can be shorter than
  // fMarks.
  for (const TMark& m : fMarks)
    if (const int32_t r = ListRowOfEntry(m.fEntry); r >= 0) rows.push_back(r);
  return rows;
}

bool TCVGridModel::RowIsShowable(int32_t row) const {
  // fRows is what the views were told at the last Reload and TotalRowCount what the list holds
  // now; testing both keeps a list that has since shrunk from being asked for missing rows.
  return fList != nullptr && !Global_Busy_Dont_Show_Data && row >= 0 && row < fRows && row < fList->TotalRowCount();
}

int TCVGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fRows + fTotalRows; }

int TCVGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fTrueColumns.size());
}

QVariant TCVGridModel::data(const QModelIndex& index, int role) const {
  // RowIsShowable refuses totals rows, so they are let in separately. Either way fList is set from
  // here on, since Reload counts totals only with a list.
  if (!index.isValid() || (!RowIsShowable(index.row()) && TotalsRowOf(index.row()) == 0)) return {};
  const int32_t row = index.row();
  const int32_t column = TrueColumnOf(index.column());
  if (column < 0) return {};
  // These roles need no cell contents, so they are answered before CellData does its work.
  switch (role) {
    case kTrueColumnRole: return column;
    case kListRowRole: return ListRowOf(row);
    case kRowStateRole: return RowState(row);
    case Qt::TextAlignmentRole: {
      const TGrid_head32* h = fList->GridHeadings().OfColumn(column);
      return QVariant::fromValue(AlignmentOf(h ? h->fAlignment : 1));
    }
    default: break;
  }
  const TGrid_data_rec cell = CellData(row, column);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Q(CellText(cell));
    case kRawValueRole:
      // A number without a showable value gives an empty QVariant, so it can be told from a real
      // 0.
      if (cell.fValueKind == kCellNumber || cell.fValueKind == kCellDate)
        return CellHasShowableValue(cell) ? QVariant(cell.fValue) : QVariant();
      // The raw text skips the heading's letter case, which only CellText applies.
      return Q(RelevantAffixesOfStringData(cell));
    case Qt::ForegroundRole: {
      // A colour of the cell itself goes before the row's state, and a negative one means none is
      // set. Among the states, deleted goes before matched.
      if (cell.fTextColour >= 0) return ColourOf(cell.fTextColour);
      if (fHandler == nullptr) return {};
      const uint32_t state = RowState(row);
      if (state & kRowDeleted) return ColourOf(fHandler->DeletedTextColour());
      if (state & kRowMatched) return ColourOf(fHandler->MatchedTextColour());
      return {};
    }
    case Qt::BackgroundRole: {
      if (cell.fBackgroundColour >= 0) return ColourOf(cell.fBackgroundColour);
      if (fHandler != nullptr && (RowState(row) & (kRowMarkedHead | kRowMarkedMember)))
        return ColourOf(fHandler->MarkedBackgroundColour());
      return {};
    }
    case Qt::FontRole: {
      const TGrid_head32* h = fList->GridHeadings().OfColumn(column);
      const uint8_t face = h ? h->fTypeface : 0;
      const uint32_t state = RowState(row);
      // An empty QVariant leaves the view's own font in use, so a font is built only for a
      // typeface or state that needs one.
      if (face == 0 && (state & (kRowDeleted | kRowMarkedHead | kRowTotals)) == 0) return {};
      QFont font;
      // fTypeface is a bit set: 5 is 1 + 4, bold and underlined. The row's state can add bold or
      // strike-out but does not take a face away.
      font.setBold((face & 1) != 0 || (state & (kRowMarkedHead | kRowTotals)) != 0);
      font.setItalic((face & 2) != 0);
      font.setUnderline((face & 4) != 0);
      font.setStrikeOut((face & 8) != 0 || (state & kRowDeleted) != 0);
      return font;
    }
    default: return {};
  }
}

QVariant TCVGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row numbers start at 1 and run on through the totals rows.
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  const int32_t column = TrueColumnOf(section);
  if (column < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return Q(HeadingText(column));
    case kTrueColumnRole: return column;
    default: return {};
  }
}

Qt::ItemFlags TCVGridModel::flags(const QModelIndex& index) const {
  // An invalid index stands for the empty area outside the cells, so drops are accepted there too.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

}  // namespace corvane
