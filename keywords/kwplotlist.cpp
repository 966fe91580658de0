// The key-word plot list: rows, overall row, cells, sorts and stream form.
#include "keywords/kwplotlist.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "keywords/kwtrialread.h"
#include "platform/runtime/identity.h"
#include "platform/settings/recordcalls.h"

namespace corvane {

// Keeps the plot rows with one extra overall row that lives outside the entry list. Methods that
// take a grid row count the overall row as 0 and entry 0 as row 1, while At, PlotWordAsString and
// EntryOfNumber work with entry indexes, so the two must not be mixed. Each row carries a number
// that survives sorting, and link lists use it to find their words. In the stream the rows come
// first, then the overall row, then the plot settings, with the list version deciding which parts
// are present.
TKWPlotList::TKWPlotList(TCVBaseHolder* APatrao)
    : TCVPlottingList(APatrao, kGridKind, kListKWPlot, CurrentSignature(current_tool_var),
                      EntryFactoryOf<TKWPlotEntry>()) {
  SetSortSettingsToDefault(true);
  ResetOverallEntry();
}

TKWPlotList::~TKWPlotList() = default;

// The setting is forced into the range a position list accepts, 2 to 10,000: a setting of 1 gives
// 2.
int32_t TKWPlotList::RulerDivisions() {
  return std::clamp(GetRulerPlotWordCloudFeatures().Get(TRulerPlotWordCloudFeatures::Divisions),
                    TGeneralPlotDataList::kMinDivisions, TGeneralPlotDataList::kMaxDivisions);
}

void TKWPlotList::ResetOverallEntry() {
  TKWPlot_entry_rec r;
  r.divisions = RulerDivisions();
  r.plot_positions = TGeneralPlotDataList(-1, r.divisions);
  // Replaces the object, so pointers from PlotDatum(0) or GeneralPlotListOfRow(0) taken earlier
  // are no longer valid.
  OverallPlotEntry = std::make_unique<TKWPlotEntry>(this, std::move(r), true);
}

// --- Rows ---

const TKWPlot_entry_rec* TKWPlotList::PlotDatum(int32_t ARow) const {
  // Row 0 is the overall row, so row 5 is entry 4. The pointer leads into the row itself and lasts
  // only as long as that row does.
  if (ARow == 0) return OverallPlotEntry ? &OverallPlotEntry->data : nullptr;
  const TKWPlotEntry* e = At(ARow - 1);
  return e ? &e->data : nullptr;
}

TKWPlot_entry_rec TKWPlotList::PlotData(int32_t ARow) const {
  const TKWPlot_entry_rec* r = PlotDatum(ARow);
  return r ? *r : TKWPlot_entry_rec();
}

// Takes an entry index, not a grid row, so the overall row cannot be reached here.
std::u16string TKWPlotList::PlotWordAsString(int32_t i) const {
  const TKWPlotEntry* e = At(i);
  return e ? e->data.w : std::u16string();
}

int32_t TKWPlotList::EntryOfNumber(int32_t number) const {
  // Numbers start at 1; 0 is the default of a row that was never numbered and must not match one.
  if (number <= 0) return -1;
  // Unless the list was sorted since, the number is the place.
  if (const TKWPlotEntry* e = At(number - 1); e && e->data.wd_entry_number == number) return number - 1;
  // After a sort the number may be anywhere: if number 3 now sits at index 7, the test at index 2
  // fails and the scan returns 7.
  for (int32_t i = 0; i < Count(); ++i)
    if (const TKWPlotEntry* e = At(i); e && e->data.wd_entry_number == number) return i;
  return -1;
}

// The row keeps the wd_entry_number it comes with; if that is 0, links cannot find the row.
int32_t TKWPlotList::AddPlot(TKWPlot_entry_rec d) {
  return Add(std::make_unique<TKWPlotEntry>(this, std::move(d), false));
}

void TKWPlotList::ClearPlots() {
  Clear();
  // The overall row keeps its object and its other figures; only its positions are emptied.
  if (OverallPlotEntry) OverallPlotEntry->data.plot_positions.Clear();
  else ResetOverallEntry();
}

const TGeneralPlotDataList* TKWPlotList::GeneralPlotListOfRow(int32_t row) const {
  const TKWPlot_entry_rec* r = PlotDatum(row);
  return r ? &r->plot_positions : nullptr;
}

// --- Cells ---

void TKWPlotList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  // Rows are grid rows here, so row 0 gives the figures of the overall row.
  const TKWPlot_entry_rec* r = PlotDatum(row);
  if (r == nullptr) return;
  switch (trueColumn) {
    case kColRow: result.fValue = static_cast<float>(row + 1); break;
    case kColKeyWord:
    case kColPlot: result.fValue = 1; break;
    case kColDispersion:
      result.fValue = r->dispersion;
      result.fHasDecimals = true;
      break;
    case kColKeyness:
      result.fValue = r->plot_keyness;
      result.fHasDecimals = true;
      break;
    case kColLinks: result.fValue = static_cast<float>(r->link_tokens); break;
    case kColHits: result.fValue = static_cast<float>(r->hits); break;
    default: ParsedNumericalData(trueColumn, row, result); break;  // computed columns
  }
}

void TKWPlotList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVPlottingList::DrawgridDataRec(column, row, cell, gridKind);
  if (row < 0) return;  // the heading row, as the base made it
  // The base counts the entries only; here the overall row comes first.
  cell.fFilled = true;
  // Whatever the base put in is wiped, because for the same row number it would have meant the
  // next entry down.
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  const TKWPlot_entry_rec* r = PlotDatum(row);
  if (r == nullptr) return;
  if (column == kColKeyWord) {
    cell.fText = r->w;
    return;
  }
  if (column == kColPlot) {
    // fValue is the scale the positions are drawn on: the source text's words.
    cell.fText = cell.fSecondText = r->w;
    PlotPositionsToGridData(cell, r->plot_positions);
    // The word count of the whole list comes first; the row's own count is used only when the list
    // has none, so 0 and 5200 give 5200.
    cell.fValue = words_in_file > 0 ? words_in_file : r->words_in_file;
    return;
  }
  if (IsASetColumnColumn(column)) {
    // Categories are looked up by entry index, so the overall row is taken off; that row itself
    // shows no category.
    if (!r->IsOverallEntry) cell.fText = GetACategoryString(row - OverallCount());
    return;
  }
  if (!NumberCellOfData(column, row, cell, true)) return;
}

// --- Look-ups and the word cloud ---

int32_t TKWPlotList::Find_Word(std::u16string_view word) {
  // The word is copied into the comparison, which stays set after this call and must not depend on
  // the caller's text.
  SetSearchComparison([this, w = std::u16string(word)](const TCVBaseListObject& e) {
    return BaseStringComparison(e.MainWordOnly(), w, SearchCase());
  });
  return BaseSearch();
}

TCloudDatum TKWPlotList::GetNextCloudDatum() {
  const int32_t i = CloudCursor();
  // The cursor moves on even when no entry is found, so repeated calls walk through the entries
  // once and then give empty data.
  SetCloudCursor(i + 1);
  const TKWPlotEntry* e = At(i);
  if (e == nullptr) return {};
  // Dispersion is scaled before rounding: 0.456 becomes 46, where plain rounding would give 0.
  // Other columns are asked for by grid row, hence the added overall count.
  const double value = cloud_column == kColDispersion
                           ? std::round(static_cast<double>(e->data.dispersion) * 100)
                           : std::round(static_cast<double>(NumericalValue(cloud_column, i + OverallCount())));
  return {e->data.w, value, i + 1};
}

// --- Sorting ---

const TKWPlotEntry* TKWPlotList::BaseOfSort() const { return dynamic_cast<const TKWPlotEntry*>(BaseEntry()); }

double TKWPlotList::FirstPosition(const TKWPlot_entry_rec& r) {
  const TV2GeneralPlotDataRec* first = r.plot_positions.Item(0);
  // A row without positions gives -1, which keeps it apart from a row whose first hit is at
  // position 0.
  return first ? static_cast<double>(first->position) : -1.0;
}

int32_t TKWPlotList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  switch (trueColumn) {
    case kColDispersion: return kSortDispersion;
    case kColKeyness: return kSortKeyness;
    case kColLinks: return kSortLinks;
    case kColHits: return kSortHits;
    case kColPlot: return kSortFirstPosition;
    // The key word, the row number and computed columns all end up sorting by word.
    default: return kSortWord;
  }
}

void TKWPlotList::Set1Sort(int32_t level, int32_t sort) {
  TCVPlottingList::Set1Sort(level, sort);  // the word sort is the base's
  if (sort == kSortWord) return;
  // Captures the sort key by value, since the comparison is called long after this method has
  // returned.
  auto value = [sort](const TKWPlot_entry_rec& r) -> double {
    switch (sort) {
      case kSortDispersion: return r.dispersion;
      case kSortKeyness: return r.plot_keyness;
      case kSortLinks: return r.link_tokens;
      case kSortHits: return r.hits;
      case kSortFirstPosition: return FirstPosition(r);
      default: return 0;
    }
  };
  if (sort == kSortCategory) {
    SetStageComparison(level, [this](const TCVBaseListObject& e) {
      const TKWPlotEntry* b = BaseOfSort();
      return BaseStringComparison(e.GetCategory(), b ? b->GetCategory() : std::u16string(), kCaseSensitive);
    });
  } else if (sort > kSortWord && sort < kSortCategory) {
    // Covers the keys strictly between kSortWord and kSortCategory, so a new figure key needs a
    // value inside that range and a case in the lambda above. A missing entry compares as 0.
    SetStageComparison(level, [this, value](const TCVBaseListObject& e) {
      const auto* p = dynamic_cast<const TKWPlotEntry*>(&e);
      const TKWPlotEntry* b = BaseOfSort();
      return FloatComparison(p ? value(p->data) : 0, b ? value(b->data) : 0);
    });
  }
}

void TKWPlotList::SetSortSettingsToDefault(bool clearing) {
  TCVPlottingList::SetSortSettingsToDefault(clearing);
  // Has to follow the base call, so that keyness ends up as the first level.
  Set1Sort(0, kSortKeyness);
}

void TKWPlotList::EnsureAlphabeticalAscendingSort() {
  // The defaults go first because they put keyness on level 0, which the next line replaces.
  // Sorting moves the rows but not their numbers, so EntryOfNumber falls back to its scan.
  SetSortSettingsToDefault(false);
  Set1Sort(0, kSortWord);
  SetSortAscending(0, true);
  DoASort(kColKeyWord, 0, Count() - 1);
}

// --- Stream form ---

int64_t TKWPlotList::EntryMinimumStreamSize() const { return TKWPlotEntry::MinimumStreamSize(GetVersionNumber()); }

bool TKWPlotList::SaveToStream(TStream& s) {
  // Rows are written with the 60-byte record whatever version was read, so the version must be
  // raised before the base writes the list; otherwise a reader would choose the old layout.
  RaiseVersionNumber(kListVersion);
  if (!OverallPlotEntry) ResetOverallEntry();
  return TCVPlottingList::SaveToStream(s) && OverallPlotEntry->SaveToStream(s) && SavePlotSettings(s);
}

bool TKWPlotList::ReadFromStream(TStream& s) {
  TKWPlotList trial(Holder());
  return ReadThroughTrial(*this, trial, s);
}

bool TKWPlotList::ReadOwnForm(TStream& s) {
  // Another kind of list in its place is a damaged file.
  if (!TCVPlottingList::ReadFromStream(s) || StoredListInfo().fListType != kListKWPlot) return false;
  const int32_t v = GetVersionNumber();
  if (v >= kOverallStoredVersion) {
    // Created with this list as parent, so it reads itself by the version just loaded.
    auto overall = std::make_unique<TKWPlotEntry>(this, Holder());
    if (!overall->ReadFromStream(s)) return false;
    // Set by hand because reading replaces the whole record and the 20-byte layout has no such
    // flag.
    overall->data.IsOverallEntry = true;
    OverallPlotEntry = std::move(overall);
  } else {
    // Streams from before the overall row was stored get a fresh, empty one.
    ResetOverallEntry();
  }
  if (v >= kSettingsStoredVersion && !ReadPlotSettings(s)) return false;
  reliable_Kwlink_numbers = v >= kReliableNumbersVersion;
  // Older rows are numbered by their place in the stream, so the third row gets 3. This must
  // happen before any sort, while place and number still agree.
  if (!reliable_Kwlink_numbers)
    for (int32_t i = 0; i < Count(); ++i)
      if (TKWPlotEntry* e = At(i)) e->data.wd_entry_number = i + 1;
  sw_limit_reached = false;
  // Comes last, so that a list just read does not count as edited.
  ClearModificationFlags();
  return true;
}

}  // namespace corvane
