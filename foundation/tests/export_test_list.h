// A small list for the export tests: its cells are kept as given, one row per entry.
#pragma once

#include <string>
#include <vector>

#include "foundation/tests/test_list.h"

namespace corvane::testing_lists {

// Serves an export with ready-made content held in memory. Headings and rows are put in first; the
// grid drawing call then answers for one column and row at a time by copying out the stored cell,
// while the public period and extra-row fields are handed back unchanged by the count and timeline
// overrides. AddRow grows the list's entries and the cell store together, so one row number serves
// for both. The free functions after the class build single cells of one kind for such rows.
class TExportTestList : public TCVBaseLemmaMatchCapableList {
public:
  explicit TExportTestList(TCVBaseHolder* holder, int32_t listType = kListWordList)
      : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TTestEntry>(), CurrentSignature(kToolKeyWords), listType,
                                     6) {}

  // A heading of a true column.
  void AddHeading(std::u16string_view name, int32_t column, bool numeric = false, uint8_t valueKind = kCellText,
                  bool visible = true) {
    // The heading is added to a local list, so it takes effect when SetGridHeadings receives the
    // whole list again.
    TGridHeaderList h = GridHeadings();
    TGrid_head32 head;
    head.fName = std::u16string(name);
    head.fColumn = column;
    head.fNumeric = numeric;
    head.fValueKind = valueKind;
    head.fVisible = visible;
    head.fWidth = 80;
    h.Add(head);
    SetGridHeadings(std::move(h));
  }
  // A row whose cells, by true column, are these (column 0 is the list base's row number).
  void AddRow(std::vector<TGrid_data_rec> cells) {
    // The entry gets no content of its own. It is added so that Count() rises in step with fCells,
    // which DrawgridDataRec relies on when it checks a row against Count() and then indexes
    // fCells.
    auto e = NewEntry();
    Add(std::move(e));
    fCells.push_back(std::move(cells));
  }

  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override {
    TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
    // Column 0 and rows outside the entries keep whatever the base class has filled in.
    if (row < 0 || row >= Count() || column == 0) return;
    const std::vector<TGrid_data_rec>& r = fCells[static_cast<size_t>(row)];
    // Rows may be short: with cells for columns 0 and 1 only, column 2 keeps the base's answer.
    if (column >= static_cast<int32_t>(r.size())) return;
    // Heading and visibility belong to the column, and the assignment of the whole stored cell
    // would overwrite them, so they are saved first and put back afterwards.
    const std::u16string heading = cell.fHeading;
    const bool visible = cell.fVisible;
    cell = r[static_cast<size_t>(column)];
    cell.fColumn = column;
    cell.fRow = row;
    cell.fHeading = heading;
    cell.fVisible = visible;
    cell.fFilled = true;
  }
  // Gives back fExtraRows alone, without adding Count() to it.
  int32_t OverallCount() const override { return fExtraRows; }
  std::vector<std::u16string> TimeLineDataDateHeaders() const override { return fPeriods; }
  std::vector<int64_t> TimeLineDataWordCounts() const override { return fPeriodWords; }

  int32_t fExtraRows = 0;  // rows the list claims above its entries
  std::vector<std::u16string> fPeriods;
  std::vector<int64_t> fPeriodWords;

private:
  std::vector<std::vector<TGrid_data_rec>> fCells;
};

inline TGrid_data_rec TextCell(std::u16string_view text, std::u16string_view prefix = {},
                               std::u16string_view suffix = {}) {
  TGrid_data_rec c;
  c.fText = std::u16string(text);
  c.fPrefix = std::u16string(prefix);
  c.fSuffix = std::u16string(suffix);
  return c;
}

inline TGrid_data_rec NumberCell(double value, uint8_t format = 0) {
  TGrid_data_rec c;
  c.fValueKind = kCellNumber;
  c.fValue = value;
  c.fNumberFormat = format;
  return c;
}

inline TGrid_data_rec DateCell(double julian) {
  TGrid_data_rec c;
  c.fValueKind = kCellDate;
  c.fValue = julian;
  return c;
}

inline TGrid_data_rec ConcCell(std::u16string_view line, int32_t centre, int32_t length, int32_t start = 0) {
  TGrid_data_rec c;
  c.fDataKind = kDataConcordanceLine;
  c.fText = std::u16string(line);
  c.fCentrePos = centre;
  c.fCentreLength = length;
  c.fStartPos = start;
  return c;
}

inline TGrid_data_rec PositionsCell(std::u16string_view word, std::vector<int32_t> positions,
                                    uint8_t kind = kCellPlotPositions) {
  TGrid_data_rec c;
  c.fValueKind = kind;
  c.fText = std::u16string(word);
  c.fPositions = std::move(positions);
  return c;
}

}  // namespace corvane::testing_lists
