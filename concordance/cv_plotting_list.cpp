// The base of the dispersion-plot lists.
#include "concordance/cv_plotting_list.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/corvaneholder.h"

namespace corvane {

// Serves the plot grid in two ways: it converts a hit list into cell positions and pixel marks,
// and it moves a remembered hit about. NearestContextWord sets LastGoodContextHitnumAndWordNumRec
// when it finds a hit, and NextGeneralPlotList starts from that record and moves it on, asking the
// virtual GeneralPlotListOfRow for the list of each row it enters. The two pixel conversions keep
// no state and share ScaleOf, so marks and clicks use the same scale. The stream methods go
// through PlotSettings, which picks the owning document's settings or the list's own.
TCVPlottingList::TCVPlottingList(TCVBaseHolder* document, int32_t gridKind, int32_t listType, int32_t signature,
                                 TEntryFactory entries)
    : TCVBaseLemmaMatchCapableList(document, std::move(entries), signature, listType, gridKind),
      fOwnPlotSettings(DefaultPlotSettings()) {
  SetSortSettingsToDefault(true);
}

// With one overall row, rows 0 and 1 both give 0 and row 3 gives 2.
int32_t TCVPlottingList::ConvertedForFrequency(int32_t row) const { return std::max(0, row - OverallCount()); }

// With this base version NextGeneralPlotList stops at once and keeps the remembered hit, so a list
// that wants stepping has to override it.
const TGeneralPlotDataList* TCVPlottingList::GeneralPlotListOfRow(int32_t) const { return nullptr; }

void TCVPlottingList::PlotPositionsToGridData(TGrid_data_rec& cell, const TGeneralPlotDataList& list) {
  cell.fValueKind = kCellPlotPositions;
  cell.fPositions.clear();
  cell.fPositions.reserve(list.Items().size());
  // Positions are unsigned but the cell holds signed numbers, so larger ones are capped instead of
  // turning negative.
  for (const TV2GeneralPlotDataRec& h : list.Items())
    cell.fPositions.push_back(static_cast<int32_t>(std::min<uint32_t>(h.position, INT32_MAX)));
}

bool TCVPlottingList::NearestContextWord(const TGeneralPlotDataList& list, int32_t wordsInFile,
                                         TContextHitnumAndWordnum_rec& result, int32_t gridRow, int32_t,
                                         int32_t wordNumber) {
  result = TContextHitnumAndWordnum_rec();
  // Whole-number division: a text of 250 words gives 2 words either side, and one under 100 words
  // gives 0, so only an exact position counts.
  const int64_t window = std::max(wordsInFile, 0) / 100;
  int32_t best = -1;
  int64_t bestDistance = 0;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int64_t pos = list.Item(i)->position;
    // Leaving early relies on ascending positions; in an unsorted list a nearer hit further on
    // would be missed.
    if (pos > wordNumber + window) break;
    const int64_t distance = std::llabs(pos - wordNumber);
    if (distance > window) continue;
    // The strict comparison keeps the first of equals. With 1000 words and a click on word 205,
    // hits at 200 and 210 are both 5 away and 200 stays.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (best < 0) return false;
  const TV2GeneralPlotDataRec* hit = list.Item(best);
  result.grid_row_number = gridRow;
  result.hitnum = best;
  result.wrdnum = static_cast<int32_t>(std::min<uint32_t>(hit->position, INT32_MAX));
  result.ctx = hit->context;
  LastGoodContextHitnumAndWordNumRec = result;
  return true;
}

const TGeneralPlotDataList* TCVPlottingList::NextGeneralPlotList(int32_t step, int32_t& row) {
  TContextHitnumAndWordnum_rec& last = LastGoodContextHitnumAndWordNumRec;
  const TContextHitnumAndWordnum_rec before = last;  // kept when the rows run out
  // The remembered row counts the heading and data rows do not; a fresh record holds 0 and starts
  // at data row 0.
  row = std::max(last.grid_row_number, 1) - 1;
  // A reference into the remembered record, so the loop changes it in place; this is why a copy
  // was taken first.
  int32_t& hit = last.hitnum;
  hit = static_cast<int32_t>(std::clamp<int64_t>(int64_t{hit} + step, INT32_MIN, INT32_MAX));
  const int32_t rows = TotalRowCount();
  const TGeneralPlotDataList* list = nullptr;
  while (row >= 0 && row <= rows) {
    list = GeneralPlotListOfRow(row);
    // An override has to return nullptr outside its rows, as this check ends the walk there.
    if (list == nullptr) break;
    // The index can be settled only now that the row's list is known. An empty row gives -1, which
    // sends the walk on to the row before.
    if (hit == kLastHit) hit = list->Count() - 1;
    if (hit >= list->Count()) {
      hit = 0;
      ++row;
    } else if (hit < 0) {
      hit = kLastHit;
      --row;
    } else {
      last.grid_row_number = row + 1;
      const TV2GeneralPlotDataRec* h = list->Item(hit);
      last.wrdnum = static_cast<int32_t>(std::min<uint32_t>(h->position, INT32_MAX));
      last.ctx = h->context;
      return list;
    }
  }
  last = before;
  return nullptr;
}

namespace {

// The scale of a plot cell: the list's own for the overall row, else the text's words.
int32_t ScaleOf(const TGeneralPlotDataList& list, bool isOverall, int32_t wordsInFile) {
  return isOverall ? list.WordsInFile() : wordsInFile;
}

}  // namespace

int32_t TCVPlottingList::WordNumFromPlotPixelPosition(const TGeneralPlotDataList& list, bool isOverall,
                                                      int32_t cellWidth, int32_t pixel, int32_t wordsInFile) {
  if (cellWidth == 0) return 0;
  // Widened before abs, since the lowest int32 has no positive counterpart. For 1000 words in 200
  // pixels the scale is 5, so pixel 50 gives word 250.
  const float scale =
      static_cast<float>(ScaleOf(list, isOverall, wordsInFile)) / static_cast<float>(std::abs(static_cast<int64_t>(cellWidth)));
  return static_cast<int32_t>(std::lround(static_cast<float>(pixel) * scale));
}

TPlotCellGeometry TCVPlottingList::PlotCellGeometry(const TGeneralPlotDataList& list, bool isOverall,
                                                    int32_t cellWidth, int32_t wordsInFile) {
  TPlotCellGeometry g;
  const int64_t width = std::abs(static_cast<int64_t>(cellWidth));
  const int64_t words = ScaleOf(list, isOverall, wordsInFile);
  if (width == 0 || words <= 0) return g;
  g.marks.reserve(list.Items().size());
  for (const TV2GeneralPlotDataRec& h : list.Items()) {
    const int64_t x = std::llround(static_cast<double>(h.position) * static_cast<double>(width) / static_cast<double>(words));
    // A hit at the very end would land one past the cell: position 1000 of 1000 in 200 pixels
    // gives 200, kept at 199. Marks stay one per hit even when several share a pixel.
    g.marks.push_back(static_cast<int32_t>(std::min(x, width - 1)));
  }
  // Starts at 1 because the cell's edges bound the outer divisions: 8 divisions in 200 pixels give
  // 7 lines, the first at 25.
  for (int32_t d = 1; d < list.Divisions(); ++d)
    g.divisions.push_back(static_cast<int32_t>(std::llround(static_cast<double>(d) * static_cast<double>(width) / list.Divisions())));
  return g;
}

const TGeneralPlotSettings& TCVPlottingList::PlotSettings() const {
  if (const auto* doc = dynamic_cast<const TCorvaneholder*>(Holder())) return doc->plot_settings;
  return fOwnPlotSettings;
}

TGeneralPlotSettings& TCVPlottingList::PlotSettings() {
  // The cast gives null for no holder as well as for another kind of holder. Changes made through
  // the returned reference reach the document itself.
  if (auto* doc = dynamic_cast<TCorvaneholder*>(Holder())) return doc->plot_settings;
  return fOwnPlotSettings;
}

bool TCVPlottingList::ReadPlotSettings(TStream& s) {
  // Read into a local first, so a short stream leaves the current settings whole.
  TGeneralPlotSettings read;
  if (!s.ReadExact(read.bytes.data(), kSettingsSize)) return false;
  PlotSettings() = read;
  return true;
}

bool TCVPlottingList::SavePlotSettings(TStream& s) const {
  return s.WriteExact(PlotSettings().bytes.data(), kSettingsSize);
}

}  // namespace corvane
