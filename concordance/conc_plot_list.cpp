// The dispersion-plot list of a concordance: rows, overall row, cells, sorts and stream form.
#include "concordance/conc_plot_list.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "concordance/linevue_filenames.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/shares.h"

namespace corvane {

namespace {

// Holds the rows of a dispersion plot beside an overall row pooling their hits, and serves them to
// the grid, the sorts and the stream. The overall row is kept apart from the entries; when wanted
// it takes grid row 0 and moves the entries down by one, which CPlotDatum allows for. It is
// derived from the entries, so removing one computes it anew. For sorting, SetBase stores the key
// of one entry per level, and the comparisons installed by Set1Sort measure other entries against
// that key.
int32_t ClampedToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// PlotOptions hands this out by reference, so it has to be an object that outlives the call.
const TConcplotChoices kNoChoices;

}  // namespace

const TConcplotChoices& TConcPlotDocument::PlotOptions() const { return kNoChoices; }

TConcPlotList::TConcPlotList(TCVBaseHolder* holder, int32_t listType, int32_t signature, TEntryFactory entries)
    : TCVPlottingList(holder, kGridKind, listType, signature, std::move(entries)) {
  // An overall row exists from the start, so that code asking for it before anything is computed
  // finds an empty one.
  ResetOverallEntry(TConcordancePlotEntry::kOldDivisions);
  SetSortSettingsToDefault(true);
}

TConcPlotList::~TConcPlotList() = default;

void TConcPlotList::ResetOverallEntry(int32_t divisions) {
  TVersion21PlotEntryRec r;
  r.divisions = divisions;
  r.general_PlotEntryList.emplace(0, divisions);
  OverallPlotEntry = std::make_unique<TConcordancePlotEntry>(this, true, r);
}

// --- The overall row ---

void TConcPlotList::SeveralTextsOrWords(bool& texts, bool& words) const {
  // Comparing each row with the one before is enough: if the numbers are not all equal, two
  // neighbours differ somewhere. The −1 stands for no row seen yet, so the first row never counts
  // as a change.
  texts = words = false;
  int32_t lastSW = -1, lastText = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    const TConcordancePlotEntry* e = At(i);
    if (e == nullptr) continue;
    if (e->data.plot_search_word_number != lastSW) {
      if (lastSW >= 0) words = true;
      lastSW = e->data.plot_search_word_number;
    }
    if (e->data.plot_file_number != lastText) {
      if (lastText >= 0) texts = true;
      lastText = e->data.plot_file_number;
    }
  }
}

// Needs two passes: the length of the largest text must be known before positions from texts of
// different lengths can be brought to one scale.
void TConcPlotList::ComputeOverallEntry() {
  words_in_all_relevant_files = words_in_largest_file = 0;
  int64_t allWords = 0;
  int64_t hits = 0;
  // The divisions of the present overall row serve only when there are no entries; otherwise the
  // last entry's value is taken.
  int32_t divisions = OverallPlotEntry ? OverallPlotEntry->data.divisions : TConcordancePlotEntry::kOldDivisions;
  for (int32_t i = 0; i < Count(); ++i) {
    MyYieldProcess();
    const TConcordancePlotEntry* e = At(i);
    if (e == nullptr) continue;
    allWords += std::max(e->data.words_in_file, 0);
    hits += e->data.hits;
    divisions = e->data.divisions;
    words_in_largest_file = std::max(words_in_largest_file, e->data.words_in_file);
  }
  words_in_all_relevant_files = ClampedToInt32(allWords);

  TGeneralPlotDataList pooled(words_in_largest_file, divisions);
  for (int32_t i = 0; i < Count(); ++i) {
    const TConcordancePlotEntry* e = At(i);
    // A row without words has no scale, so its positions can't be pooled; its hits were already
    // counted above.
    if (e == nullptr || e->data.words_in_file <= 0 || !e->data.general_PlotEntryList) continue;
    MyYieldProcess();
    // Stretches shorter texts to the largest: with 2000 words in the largest and 500 in this one
    // the ratio is 4, and position 100 becomes 400.
    const float ratio = static_cast<float>(words_in_largest_file) / static_cast<float>(e->data.words_in_file);
    for (const TV2GeneralPlotDataRec& h : e->data.general_PlotEntryList->Items())
      pooled.Add(static_cast<uint32_t>(std::min<double>(std::round(static_cast<float>(h.position) * ratio), UINT32_MAX)),
                 h.context);
  }
  pooled.SortByPosition();

  TVersion21PlotEntryRec r;
  r.IsOverallEntry = true;
  r.divisions = pooled.Divisions();
  r.hits = ClampedToInt32(hits);
  r.words_in_file = words_in_all_relevant_files;
  r.plot_file_number = r.plot_search_word_number = TVersion21PlotEntryRec::kOverallNumber;
  r.plot_filename = Res16(R::CVOverall);
  // The divisions and the dispersion are read from the pooled list before the next line moves it
  // away.
  r.dispersion_value = pooled.ComputedDispersion();
  r.general_PlotEntryList = std::move(pooled);
  OverallPlotEntry = std::make_unique<TConcordancePlotEntry>(this, true, r);

  bool texts = false, words = false;
  SeveralTextsOrWords(texts, words);
  overall_row_wanted = texts || words;
}

const TVersion21PlotEntryRec* TConcPlotList::CPlotDatum(int32_t row) const {
  // Rows are grid rows here: with the overall row showing, row 0 is that row and row 3 is entry 2.
  if (row < 0 || row >= TotalRowCount()) return nullptr;
  if (overall_row_wanted) {
    if (row == 0) return OverallPlotEntry ? &OverallPlotEntry->data : nullptr;
    --row;
  }
  const TConcordancePlotEntry* e = At(row);
  return e ? &e->data : nullptr;
}

const TGeneralPlotDataList* TConcPlotList::GeneralPlotListOfRow(int32_t row) const {
  const TVersion21PlotEntryRec* r = CPlotDatum(row);
  // The pointer leads into the entry itself, so it must not be kept once the entry is removed or
  // the overall row is replaced.
  return r && r->general_PlotEntryList ? &*r->general_PlotEntryList : nullptr;
}

// --- Captions ---

std::u16string TConcPlotList::FilenameWithSW(const TVersion21PlotEntryRec& rec) const {
  const std::u16string& name = rec.plot_filename;
  std::u16string word = rec.plot_sw_string;
  // Lists up to version 20 get the word from the document by its number when there are several
  // search words; otherwise the text stored in the row is used.
  if (fDocument && GetVersionNumber() <= 20 && fDocument->SearchWordCount() > 1 && rec.plot_search_word_number >= 0 &&
      rec.plot_search_word_number < fDocument->SearchWordCount())
    word = fDocument->PlainSearchWord(rec.plot_search_word_number);
  const bool nameFirst = fDocument && fDocument->PlotOptions().by_text != 0;
  const std::u16string& first = nameFirst ? name : word;
  const std::u16string& second = nameFirst ? word : name;
  // An empty part is left out together with the space, so a caption has no stray blank at either
  // end.
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + u" " + second;
}

std::u16string TConcPlotList::FullFilenameFromPlot(const TVersion21PlotEntryRec& rec) const {
  // Text numbers count from 1; a row with 0 or less names no single text and gives an empty name.
  if (fDocument == nullptr || rec.plot_file_number <= 0) return {};
  const TLinevueFilenamelist* texts = fDocument->SourceTexts();
  return texts ? texts->GetFullFilename(rec.plot_file_number - 1, true) : std::u16string();
}

// --- Cells ---

int32_t TConcPlotList::RateDisplayMode() { return std::max(GetDisplayWordsPerMillion(), 3); }

std::u16string TConcPlotList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  if (column != kColRate) return std::u16string(heading);
  return HeadingWithNumberType(heading, RateDisplayMode());
}

void TConcPlotList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  const TVersion21PlotEntryRec* r = CPlotDatum(row);
  if (r == nullptr) return;
  switch (trueColumn) {
    case 0: result.fValue = static_cast<float>(row + 1); break;
    case kColWords: result.fValue = static_cast<float>(r->words_in_file); break;
    case kColHits: result.fValue = static_cast<float>(r->hits); break;
    case kColRate:
      result.fDisplayMode = RateDisplayMode();
      result.fLabel = Res16(R::CVTokens);
      result.fRaw = r->hits;
      result.fTotal = r->words_in_file;
      result.fHasDecimals = true;
      // Without words there is no rate; the cell gets the no-value mark instead of a division by
      // zero.
      result.fValue = r->words_in_file > 0
                          ? static_cast<float>(AsPercentOrPPMOfTotal(r->hits, r->words_in_file, result.fDisplayMode))
                          : kNoValue;
      break;
    case kColDispersion:
      result.fValue = r->dispersion_value;
      result.fHasDecimals = true;
      break;
    default:
      if (trueColumn >= kFirstParsedColumn && !IsASetColumnColumn(trueColumn)) {
        if (r->IsOverallEntry) result.fValue = 1;
        else ParsedNumericalData(trueColumn, row, result);
      }
      break;
  }
}

void TConcPlotList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  // The base call comes first because it fills the whole cell; the parts that depend on the row
  // are then reset and filled again by grid row.
  TCVPlottingList::DrawgridDataRec(column, row, cell, gridKind);
  if (row < 0) return;  // the heading row, as the base made it
  // The base counts the entries only; here the rows count the overall row first.
  cell.fFilled = true;
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  const TVersion21PlotEntryRec* r = CPlotDatum(row);
  if (r == nullptr) return;
  const bool setColumn = IsASetColumnColumn(column);
  if (column == kColCaption) {
    cell.fText = FilenameWithSW(*r);
    return;
  }
  if (column == kColPlot) {
    // The caption names the row where the positions go (exports, status bar); fValue is the
    // scale the positions are on.
    cell.fText = cell.fSecondText = FilenameWithSW(*r);
    if (r->general_PlotEntryList) {
      PlotPositionsToGridData(cell, *r->general_PlotEntryList);
      // The overall row's word count is the total, but its positions are scaled to the largest
      // text. With texts of 1000 and 3000 words the total is 4000 and the scale handed over is
      // 3000.
      cell.fValue = r->IsOverallEntry ? r->general_PlotEntryList->WordsInFile() : r->words_in_file;
    }
    return;
  }
  if (setColumn) {
    // Categories belong to entries, so the grid row is turned into an entry index first; the
    // overall row has none and stays blank.
    if (!r->IsOverallEntry) cell.fText = GetACategoryString(row - OverallCount());
    return;
  }
  if (!NumberCellOfData(column, row, cell, true)) return;
  // Must follow NumberCellOfData, since the colour is chosen from the number it puts in the cell.
  if (column == kColRate && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(cell.fValue)));
}

// --- Sorting ---

double TConcPlotList::SortValue(const TVersion21PlotEntryRec& rec, int32_t code) {
  const int32_t words = rec.words_in_file;
  const TGeneralPlotDataList* hits = rec.general_PlotEntryList ? &*rec.general_PlotEntryList : nullptr;
  switch (code) {
    case kSortWords: return words;
    case kSortHits: return rec.hits;
    case kSortDispersion: return rec.dispersion_value;
    // Always per 1000 words, whatever unit is displayed: the order is the same in any unit. Rows
    // without words get −1 and so rank below a rate of 0.
    case kSortRate: return words > 0 ? static_cast<double>(rec.hits) * 1000.0 / words : -1;
    case kSortFirstHit:
    case kSortLastHit:
      if (words <= 0 || hits == nullptr || hits->Count() == 0) return -1;
      // Taken as a percentage of the length, so that texts of different sizes compare: position 50
      // of 200 words gives 25. This relies on the hits being sorted by position.
      return static_cast<double>(hits->Item(code == kSortFirstHit ? 0 : hits->Count() - 1)->position) * 100.0 / words;
    default: return 0;
  }
}

int32_t TConcPlotList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  switch (trueColumn) {
    case kColCaption: return kSortCaption;
    case kColWords: return kSortWords;
    case kColHits: return kSortHits;
    case kColRate: return kSortRate;
    case kColDispersion: return kSortDispersion;
    // The plot column sorts by first hit when the main sort ascends and by last hit when it
    // descends, so the key follows the direction.
    case kColPlot: return GetSortAscending(0) ? kSortFirstHit : kSortLastHit;
    default: return TCVPlottingList::HeaderColumnToSortNeeded(level, trueColumn);
  }
}

// Installs for one level a comparison of any entry with the key that SetBase stored for it. The
// comparisons keep the level's index and not a reference to its key, because resizing the vector
// could move the keys.
void TConcPlotList::Set1Sort(int32_t level, int32_t sort) {
  TCVPlottingList::Set1Sort(level, sort);
  if (level < 0 || level >= TSortSettings::kLevels) return;
  if (fSortBase.size() < TSortSettings::kLevels) fSortBase.resize(TSortSettings::kLevels);
  const size_t l = static_cast<size_t>(level);
  auto recOf = [](const TCVBaseListObject& e) -> const TVersion21PlotEntryRec* {
    const auto* p = dynamic_cast<const TConcordancePlotEntry*>(&e);
    return p ? &p->data : nullptr;
  };
  switch (sort) {
    case kSortCaption:
      SetStageComparison(level, [this, l, recOf](const TCVBaseListObject& e) {
        const TVersion21PlotEntryRec* r = recOf(e);
        return BaseStringComparison(r ? FilenameWithSW(*r) : std::u16string(), fSortBase[l].caption, kCaseInsensitive);
      });
      break;
    case kSortCategory:
      SetStageComparison(level, [this, l](const TCVBaseListObject& e) {
        return BaseStringComparison(e.GetCategory(), fSortBase[l].category, kCaseSensitive);
      });
      break;
    case kSortWords:
    case kSortHits:
    case kSortDispersion:
    case kSortRate:
    case kSortFirstHit:
    case kSortLastHit:
      SetStageComparison(level, [this, l, sort, recOf](const TCVBaseListObject& e) {
        const TVersion21PlotEntryRec* r = recOf(e);
        return FloatComparison(r ? SortValue(*r, sort) : 0, fSortBase[l].value);
      });
      break;
    // Other sort codes get no comparison from this class, which also clears the one a former sort
    // left at the level.
    default: SetStageComparison(level, nullptr); break;
  }
}

// Works out the base entry's key once, so that it isn't computed again for each comparison. It
// must use the same key per sort code as Set1Sort, or entries would be measured against a field
// that was never filled.
void TConcPlotList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVPlottingList::SetBase(entry, stage);
  if (stage < 0 || stage >= TSortSettings::kLevels) return;
  if (fSortBase.size() < TSortSettings::kLevels) fSortBase.resize(TSortSettings::kLevels);
  TSortBase& b = fSortBase[static_cast<size_t>(stage)];
  // Clears the key of the former base first, as only one of its fields is set below.
  b = TSortBase();
  const auto* p = dynamic_cast<const TConcordancePlotEntry*>(&entry);
  if (p == nullptr) return;
  const int32_t code = GetSortSystem(stage);
  if (code == kSortCaption) b.caption = FilenameWithSW(p->data);
  else if (code == kSortCategory) b.category = p->GetCategory();
  else b.value = SortValue(p->data, code);
}

void TConcPlotList::SetSortSettingsToDefault(bool clearing) {
  TCVPlottingList::SetSortSettingsToDefault(clearing);
  // Follows the base class's defaults, so that the caption is the main sort in the end.
  Set1Sort(0, kSortCaption);
  SetSortAscending(0, true);
}

void TConcPlotList::EnsureAlphabeticalAscendingSort() {
  SetMainSortAlphabetical(true);
  Set1Sort(0, kSortCaption);
  // The call reverses the direction, so it is made only when the sort is descending.
  if (!GetSortAscending(0)) ToggleMainSortAscends();
}

void TConcPlotList::Remove(int32_t index) {
  if (!ValidIndex(index)) return;
  TCVPlottingList::Remove(index);
  // The totals, the pooled hits and whether the overall row shows all depend on the remaining
  // entries.
  ComputeOverallEntry();
}

// --- Stream form ---

int64_t TConcPlotList::EntryMinimumStreamSize() const {
  return TConcordancePlotEntry::MinimumStreamSize(GetVersionNumber());
}

bool TConcPlotList::SaveToStream(TStream& s) {
  // ReadFromStream decides by version which parts to expect, so the number is raised before
  // anything is written.
  RaiseVersionNumber(kListVersion);
  if (!OverallPlotEntry) ResetOverallEntry(TConcordancePlotEntry::kOldDivisions);
  // Entries, overall row and settings are read back in this order; the first failure ends the
  // writing.
  return TCVPlottingList::SaveToStream(s) && OverallPlotEntry->SaveToStream(s) && SavePlotSettings(s);
}

bool TConcPlotList::ReadFromStream(TStream& s) {
  // Leaves an empty list with an empty overall row, so that a broken stream doesn't leave
  // half-read rows behind.
  auto failed = [this] {
    Clear();
    ResetOverallEntry(TConcordancePlotEntry::kOldDivisions);
    overall_row_wanted = false;
    words_in_all_relevant_files = words_in_largest_file = 0;
    return false;
  };
  if (!TCVPlottingList::ReadFromStream(s)) return failed();
  const int32_t v = GetVersionNumber();
  // Lists older than this hold no overall row, so it is built from the entries just read.
  if (v < kOverallStoredVersion) {
    ComputeOverallEntry();
  } else {
    auto overall = std::make_unique<TConcordancePlotEntry>(this, Holder());
    if (!overall->ReadFromStream(s)) return failed();
    overall->data.IsOverallEntry = true;
    // The present overall row is replaced only after the new one was read in full.
    OverallPlotEntry = std::move(overall);
    // The totals and whether the overall row shows are not stored: they follow from the rows.
    const TGeneralPlotDataList* pooled =
        OverallPlotEntry->data.general_PlotEntryList ? &*OverallPlotEntry->data.general_PlotEntryList : nullptr;
    words_in_all_relevant_files = OverallPlotEntry->data.words_in_file;
    words_in_largest_file = pooled ? pooled->WordsInFile() : 0;
    bool texts = false, words = false;
    SeveralTextsOrWords(texts, words);
    overall_row_wanted = texts || words;
  }
  if (v >= kSettingsStoredVersion && !ReadPlotSettings(s)) return failed();
  // Filling the list from a stream is not a change that needs saving.
  ClearModificationFlags();
  return true;
}

}  // namespace corvane
