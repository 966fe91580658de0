// The detailed-consistency list and its relations list: rows, cells and stream forms.
#include "wordlist/detailedconsistencylist.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "foundation/cvbaseholder.h"
#include "foundation/gridheaderlist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// Holds the rows of the consistency list and of the relations between its texts, and supplies
// their grid cells, totals and stream form. SetNTexts fixes the number of text columns, which row
// vectors, column totals, names and the relations list all follow, so it comes before AddWord.
// ComputeColumnTotals then sums the columns and lets FinalUpdate derive each row's total and
// strongest column. Saving writes the number of texts ahead of the rows, because an entry being
// read asks its list how many frequencies to expect. Relations are stored as a flat upper triangle
// addressed by TriangularIndex.
constexpr int32_t kFormAnsi = 0;
constexpr int32_t kFormUnicode = 1;
constexpr int64_t kEmptyTextBytes = 8;  // form and count of an empty text of unknown length

// An entry without a holder is written as Unicode.
int32_t FormOf(const TCVBaseHolder* holder) { return holder == nullptr || holder->Unicode() ? kFormUnicode : kFormAnsi; }

// A count column of a text.
TGrid_head32 TextHeading(int32_t column, std::u16string name) {
  TGrid_head32 h;
  h.fName = std::move(name);
  h.fColumn = column;
  h.fAlignment = 2;
  h.fNumeric = true;
  h.fValueKind = 1;
  return h;
}

}  // namespace

// --- TDetailedConsistencyEntry ---

TDetailedConsistencyList* TDetailedConsistencyEntry::List() const {
  // Gives null when there is no parent or it is another kind of list, so callers test the result
  // before using it.
  return dynamic_cast<TDetailedConsistencyList*>(Parent());
}

void TDetailedConsistencyEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TDetailedConsistency_rec();
}

void TDetailedConsistencyEntry::ConvertEntryToUnicode(uint32_t codePage) { ConvertFromCodePage(data.w, codePage); }

std::u16string TDetailedConsistencyEntry::GetAWordAsString(int32_t row, int32_t column) const {
  switch (column) {
    case 1: return data.w;
    case TDetailedConsistencyList::kColSet: return GetCategory();
    default: return TCVBaseListObject::GetAWordAsString(row, column);
  }
}

void TDetailedConsistencyEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  // The list is marked as edited before the column is looked at, so a value equal to the old one
  // marks it too.
  if (Parent()) Parent()->SetModified(kModifiedEdited);
  switch (column) {
    case 1: data.w = std::u16string(value); break;
    case TDetailedConsistencyList::kColSet: SetCategoryString(value); break;
    default: TCVBaseListObject::SetAWordAsString(row, column, value); break;
  }
}

bool TDetailedConsistencyEntry::ReadFromStream(TStream& s) {
  TDetailedConsistencyList* list = List();
  // Reading goes into a local record, and data is replaced only after the last field has arrived;
  // a failed read leaves the entry as it was.
  TDetailedConsistency_rec r;
  if (!s.ReadInt32(r.most_frequent_column) || !s.ReadInt32(r.lemma_count) || !s.ReadInt32(r.n_files) ||
      !s.ReadInt32(r.row_total))
    return false;
  // The row does not store its own number of frequencies. It comes from the list, whose fNTexts
  // must be set before any entry is read.
  const int32_t n = list ? list->NTexts() : 0;
  // Checked before the vector is allocated, so a count the stream cannot hold does not lead to a
  // large allocation.
  if (!s.CountFits(n, 4)) return false;
  r.freqs.assign(static_cast<size_t>(n), 0);
  if (!s.ReadInt32s(r.freqs) || !ReadUnknownLengthText(s, r.w)) return false;
  data = std::move(r);
  // The values came in without AddWord, so the list has to be told of them to keep its frequency
  // range right.
  if (list) list->NoteEntryRead(*this);
  return true;
}

bool TDetailedConsistencyEntry::SaveToStream(TStream& s) {
  const TDetailedConsistencyList* list = List();
  std::vector<int32_t> freqs = data.freqs;
  // Pads or cuts a copy to exactly the number of texts, since the reader takes that many values
  // and a different length would shift what follows.
  freqs.resize(static_cast<size_t>(list ? list->NTexts() : 0), 0);
  return s.WriteInt32(data.most_frequent_column) && s.WriteInt32(data.lemma_count) && s.WriteInt32(data.n_files) &&
         s.WriteInt32(data.row_total) && s.WriteInt32s(freqs) && WriteUnknownLengthPointer(s, data.w, FormOf(Holder()));
}

// --- TDetailedConsistencyRelationsEntry ---

void TDetailedConsistencyRelationsEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  dcr_data = TInterFileRelation();
}

std::u16string TDetailedConsistencyRelationsEntry::GetAWordAsString(int32_t row, int32_t column) const {
  switch (column) {
    case 1: return dcr_data.file1_name;
    case 3: return dcr_data.file2_name;
    default: return TCVBaseListObject::GetAWordAsString(row, column);
  }
}

bool TDetailedConsistencyRelationsEntry::ReadFromStream(TStream& s) {
  TInterFileRelation r;
  // NaN and infinity are refused because the relation is a sort key, and NaN has no place in an
  // order.
  if (!s.ReadSingle(r.relation) || !std::isfinite(r.relation) || !s.ReadInt32(r.word_type_matches) ||
      !s.ReadInt32(r.file1_Total) || !s.ReadInt32(r.file2_total) || !ReadAString(s, r.file1_name) ||
      !ReadAString(s, r.file2_name))
    return false;
  dcr_data = std::move(r);
  return true;
}

bool TDetailedConsistencyRelationsEntry::SaveToStream(TStream& s) {
  const TInterFileRelation& r = dcr_data;
  return s.WriteSingle(r.relation) && s.WriteInt32(r.word_type_matches) && s.WriteInt32(r.file1_Total) &&
         s.WriteInt32(r.file2_total) && WriteAString(s, r.file1_name) && WriteAString(s, r.file2_name);
}

// --- TDetailedConsistencyRelationsList ---

TDetailedConsistencyRelationsList::TDetailedConsistencyRelationsList(TCVBaseHolder* holder, int32_t signature)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TDetailedConsistencyRelationsEntry>(), signature,
                                   kListConsistencyRelations, kGridConsistencyRelations) {
  SetSortSettingsToDefault(true);
}

// Turns a pair of texts into its position in the flat triangle, in either order of i and j. For n
// = 4, row 0 takes positions 0 to 2 and row 1 starts at 3, so (1,3) and (3,1) both give 4. The
// product is even for any i, so halving it is exact.
int32_t TDetailedConsistencyRelationsList::TriangularIndex(int32_t i, int32_t j, int32_t n) {
  if (i > j) std::swap(i, j);
  // After the swap i is the smaller, so these tests cover both bounds; a text paired with itself
  // has no position either.
  if (i < 0 || i == j || j >= n) return -1;
  // Rows of the upper triangle one after the other: row i holds the pairs (i, i+1) .. (i, n-1).
  const int64_t at = int64_t{i} * (2 * int64_t{n} - i - 1) / 2 + (j - i - 1);
  return at <= INT32_MAX ? static_cast<int32_t>(at) : -1;
}

int64_t TDetailedConsistencyRelationsList::PairCount(int32_t n) {
  // The 64-bit product keeps n * (n - 1) from overflowing for large n; 5 texts give 10 pairs.
  return n < 2 ? 0 : int64_t{n} * (n - 1) / 2;
}

const TInterFileRelation* TDetailedConsistencyRelationsList::Relation(int32_t i, int32_t j) const {
  const TDetailedConsistencyRelationsEntry* e = At(TriangularIndex(i, j, square_n));
  return e ? &e->dcr_data : nullptr;
}

void TDetailedConsistencyRelationsList::SizeForTexts(int32_t n) {
  Clear();
  square_n = std::max(n, 0);
  const int64_t pairs = PairCount(square_n);
  // Adds one blank entry per pair, so that position k belongs to the pair whose TriangularIndex is
  // k; 4 texts give 6 entries. Counting finds pairs by position, so the entries must keep this
  // order until it is done.
  for (int64_t k = 0; k < pairs; ++k) Add(NewEntry());
}

void TDetailedConsistencyRelationsList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell,
                                                         int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // The base may have hidden or filled the cell already, and then it is left alone.
  if (!cell.fVisible || cell.fFilled) return;
  const TDetailedConsistencyRelationsEntry* e = At(row);
  // Set before the entry is tested, so a row without an entry counts as handled and adds no text
  // here.
  cell.fFilled = true;
  if (e == nullptr) return;
  if (column == 1 || column == 3) {
    cell.fText = e->GetAWordAsString(row, column);
    return;
  }
  if (column == 7 || IsASetColumnColumn(column)) {
    cell.fText = e->GetCategory();
    return;
  }
  NumberCellOfData(column, row, cell);
}

void TDetailedConsistencyRelationsList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  const TDetailedConsistencyRelationsEntry* e = At(row);
  if (e == nullptr) return;
  const TInterFileRelation& r = e->dcr_data;
  switch (trueColumn) {
    case 2: result.fValue = static_cast<float>(r.file1_Total); break;
    case 4: result.fValue = static_cast<float>(r.file2_total); break;
    case 5: result.fValue = static_cast<float>(r.word_type_matches); break;
    case 6:
      result.fValue = r.relation;
      // The relation is the one fractional value of this list, hence its own display mode and the
      // decimals flag; the other columns are whole counts.
      result.fDisplayMode = 1;
      result.fHasDecimals = true;
      break;
    default: break;
  }
}

bool TDetailedConsistencyRelationsList::SaveToStream(TStream& s) {
  // Raised before the base writes, as the reader chooses the parts to expect by the version it
  // finds.
  RaiseVersionNumber(kListVersion);
  return TCVBaseLemmaMatchCapableList::SaveToStream(s);
}

// --- TDetailedConsistencyList ---

TDetailedConsistencyList::TDetailedConsistencyList(TCVBaseHolder* holder, int32_t signature)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TDetailedConsistencyEntry>(), signature,
                                   kListDetailedConsistency, kGridDetailedConsistency),
      fDetailedConsistencyRelationsList(std::make_unique<TDetailedConsistencyRelationsList>(holder, signature)) {
  SetSortSettingsToDefault(true);
}

TDetailedConsistencyList::~TDetailedConsistencyList() = default;

void TDetailedConsistencyList::SetNTexts(int32_t n) {
  fNTexts = std::max(n, 0);
  const auto size = static_cast<size_t>(fNTexts);
  // Existing rows are fitted to the new width: going from 3 texts to 2 turns {4, 0, 7} into {4,
  // 0}. Their row_total is not touched here; FinalUpdate recomputes it.
  for (int32_t i = 0; i < Count(); ++i)
    if (TDetailedConsistencyEntry* e = At(i)) e->data.freqs.resize(size, 0);
  DetConsistSettings.SetNTexts(fNTexts);
  DetConsistSettings.running_words.resize(size, 0);
  // Totals start again from 0, and the relations below are rebuilt blank, so pair counts made
  // earlier are lost. Names and running words within the new size are kept.
  Column_totals.assign(size, 0);
  fTextNames.resize(size);
  fDetailedConsistencyRelationsList->SizeForTexts(fNTexts);
}

int32_t TDetailedConsistencyList::AddWord(std::u16string_view word, const std::vector<int32_t>& freqs, int32_t nFiles,
                                          int32_t lemmaCount) {
  std::unique_ptr<TCVBaseListObject> p = NewEntry();
  // The cast relies on NewEntry using the entry factory given to the base in the constructor.
  auto* e = static_cast<TDetailedConsistencyEntry*>(p.get());
  e->data.w = std::u16string(word);
  e->data.freqs = freqs;
  e->data.freqs.resize(static_cast<size_t>(fNTexts), 0);
  e->data.n_files = nFiles;
  e->data.lemma_count = lemmaCount;
  // Runs after the resize, so frequencies beyond the list's texts enter neither the row total nor
  // the range. The strongest column is left to FinalUpdate.
  for (int32_t f : e->data.freqs) {
    e->data.row_total += f;
    WidenFrequencyRange(f);
  }
  return Add(std::move(p));
}

TDetailedConsistency_rec TDetailedConsistencyList::DetailedConsistencyData(int32_t row) const {
  const TDetailedConsistencyEntry* e = At(row);
  // Returns a copy, so changing it does not alter the row; a missing row gives an empty record.
  return e ? e->data : TDetailedConsistency_rec();
}

std::u16string TDetailedConsistencyList::TextName(int32_t j) const {
  if (j >= 0 && static_cast<size_t>(j) < fTextNames.size() && !fTextNames[static_cast<size_t>(j)].empty())
    return fTextNames[static_cast<size_t>(j)];
  const TDetailedConsistencyRelationsList& r = Relations();
  // Text j is the first of the pair (j, j+1). The last text has no such pair, so its name comes
  // from the second place of (j-1, j). When neither has a name, j = 2 becomes "Text 3".
  if (const TInterFileRelation* rel = r.Relation(j, j + 1); rel && !rel->file1_name.empty()) return rel->file1_name;
  if (const TInterFileRelation* rel = r.Relation(j - 1, j); rel && !rel->file2_name.empty()) return rel->file2_name;
  return u"Text " + U16(std::to_string(j + 1));
}

void TDetailedConsistencyList::AddTextColumnHeadings() {
  for (int32_t j = 0; j < fNTexts; ++j) {
    const int32_t column = kFirstTextColumn + j;
    // Only missing headings are added, so a repeated call makes no duplicates and keeps headings
    // that are already there.
    if (GridHeadings().OfColumn(column) == nullptr) GridHeadings().Add(TextHeading(column, TextName(j)));
  }
}

void TDetailedConsistencyList::FinalUpdate(int32_t texts) {
  const auto n = static_cast<size_t>(std::max(texts, 0));
  for (int32_t i = 0; i < Count(); ++i) {
    TDetailedConsistencyEntry* e = At(i);
    if (e == nullptr) continue;
    TDetailedConsistency_rec& d = e->data;
    double best = 0;
    int32_t bestColumn = 0;
    int64_t total = 0;
    for (size_t j = 0; j < n && j < d.freqs.size(); ++j) {
      const int32_t f = d.freqs[j];
      total += f;
      // Compares shares of the column where a total is known, so that a long text does not win by
      // its size. Frequencies {10, 6} with totals {1000, 200} give 1% and 3%, so column 1 is
      // strongest; with both totals at 0 the raw counts decide for column 0.
      const double value = j < Column_totals.size() && Column_totals[j] > 0 ? 100.0 * f / Column_totals[j] : f;
      // The strict comparison keeps the earlier column on a tie and leaves column 0 for a row
      // without positive frequencies.
      if (value > best) {
        best = value;
        bestColumn = static_cast<int32_t>(j);
      }
    }
    d.most_frequent_column = bestColumn;
    // Summed in 64 bits and limited only when stored, so a huge total stops at the largest Int32
    // instead of wrapping.
    d.row_total = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  }
}

void TDetailedConsistencyList::ComputeColumnTotals(int32_t divisions) {
  // The sums are kept in 64 bits while the rows are added and are brought into the Int32 range
  // afterwards.
  std::vector<int64_t> totals(static_cast<size_t>(fNTexts), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    const TDetailedConsistencyEntry* e = At(i);
    if (e == nullptr) continue;
    for (size_t j = 0; j < totals.size() && j < e->data.freqs.size(); ++j) totals[j] += e->data.freqs[j];
  }
  Column_totals.assign(totals.size(), 0);
  for (size_t j = 0; j < totals.size(); ++j)
    Column_totals[j] = static_cast<int32_t>(std::clamp<int64_t>(totals[j], 0, INT32_MAX));
  // Has to follow the new totals, since the strongest column of each row is chosen by its share of
  // them.
  FinalUpdate(fNTexts);
  TCVBaseLemmaMatchCapableList::ComputeColumnTotals(divisions);
}

std::u16string TDetailedConsistencyList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  const int32_t mode = GetDisplayWordsPerMillion();
  // The number type is added only to text columns and only from mode 3 upwards; other headings are
  // just title-cased.
  if (column >= kFirstTextColumn && column < kFirstTextColumn + fNTexts && mode >= 3)
    return HeadingWithNumberType(std::u16string(heading) + u" %", mode);
  return TitleCasedString(heading);
}

void TDetailedConsistencyList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (!cell.fVisible || cell.fFilled) return;
  const TDetailedConsistencyEntry* e = At(row);
  cell.fFilled = true;
  if (e == nullptr) return;
  if (column == 1) {
    cell.fText = e->data.w;
    return;
  }
  if (column == kColSet || IsASetColumnColumn(column)) {
    cell.fText = e->GetCategory();
    return;
  }
  NumberCellOfData(column, row, cell);
  // Needs the value and format that NumberCellOfData has just put in the cell. Cells without a
  // value are skipped, and the share is rounded, so 12.6 takes the colour of 13.
  if (cell.fNumberFormat != 0 && cell.fValue != kNoValue && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(cell.fValue)));
}

TCloudDatum TDetailedConsistencyList::GetNextCloudDatum() {
  const int32_t cursor = CloudCursor();
  // The cursor moves on even when there is no entry, in which case the caller gets an empty datum.
  // Otherwise the number handed back counts from 1.
  SetCloudCursor(cursor + 1);
  const TDetailedConsistencyEntry* e = At(cursor);
  if (e == nullptr) return {};
  return {e->data.w, static_cast<double>(e->data.row_total), cursor + 1};
}

void TDetailedConsistencyList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  // Both flags describe the cell asked for last, so they are cleared before any of the early
  // returns.
  has_col_totals = false;
  most_frequent = false;
  const TDetailedConsistencyEntry* e = At(row);
  if (e == nullptr || e->data.row_total == 0) return;
  const TDetailedConsistency_rec& d = e->data;
  switch (trueColumn) {
    case kColTotal: result.fValue = static_cast<float>(d.row_total); return;
    case kColTexts: {
      // A lemmatised row counts its texts right only when they were recounted.
      const bool lemmatised = e->HasJoined() || d.lemma_count > 0;
      // An unknown number of texts, or one that joining may have made wrong, is shown as no value
      // instead of a doubtful count.
      result.fValue = d.n_files < 1 || (lemmatised && !fNTextsChecked) ? kNoValue : static_cast<float>(d.n_files);
      return;
    }
    case kColLemmas:
      // The same sum that the lemmas sort key uses, so the order agrees with the numbers shown.
      result.fValue = static_cast<float>(static_cast<int64_t>(e->JoinList().size()) + d.lemma_count);
      return;
    default: break;
  }
  const int32_t j = trueColumn - kFirstTextColumn;
  if (j < 0 || j >= fNTexts || static_cast<size_t>(j) >= d.freqs.size()) return;
  const auto at = static_cast<size_t>(j);
  const int32_t f = d.freqs[at];
  result.fValue = static_cast<float>(f);
  // Replaces the raw count with its share of a total, and keeps both the count and the total in
  // the result.
  auto share = [&](double total) {
    const int32_t mode = GetDisplayWordsPerMillion();
    result.fValue = static_cast<float>(AsPercentOrPPMOfTotal(f, total, mode));
    result.fDisplayMode = mode;
    result.fRaw = f;
    result.fTotal = total;
    result.fHasDecimals = true;
  };
  if (fShowsPercents) {
    const std::vector<int32_t>& running = DetConsistSettings.running_words;
    // Running words are the preferred base; where a text has none, the row's own total is used.
    share(at < running.size() && running[at] > 0 ? running[at] : d.row_total);
    result.fLabel = Res16(R::CVTokens);
  }
  if (at < Column_totals.size() && Column_totals[at] > 0) {
    // Worked out after the running words and overwrites them: with a frequency of 6, 300 running
    // words and a column total of 200, the result is based on 200. The tokens label goes too, as
    // it no longer fits.
    share(Column_totals[at]);
    result.fLabel.clear();
    has_col_totals = true;
  }
  most_frequent = j == d.most_frequent_column;
}

bool TDetailedConsistencyList::MergeWith(TCVBaseLemmaMatchCapableList& Another) {
  auto* other = dynamic_cast<TDetailedConsistencyList*>(&Another);
  if (other == nullptr || !DonePreMergeChecks(*other)) return false;
  // An empty list succeeds before the numbers of texts are compared, since it has no rows that
  // could fail to fit.
  if (other->Count() == 0) return true;
  // Rows of lists of other texts would not fit the columns.
  if (other->NTexts() != fNTexts) return false;
  return TCVBaseLemmaMatchCapableList::MergeWith(Another);
}

int64_t TDetailedConsistencyList::EntryMinimumStreamSize() const {
  // The least room one row can take, which grows with the texts: for 3 texts it is kFixedBytes +
  // 12 + kEmptyTextBytes.
  return TDetailedConsistencyEntry::kFixedBytes + 4 * int64_t{fNTexts} + kEmptyTextBytes;
}

void TDetailedConsistencyList::NoteEntryRead(const TDetailedConsistencyEntry& e) {
  for (int32_t f : e.data.freqs) WidenFrequencyRange(f);
}

bool TDetailedConsistencyList::SaveToStream(TStream& s) {
  RaiseVersionNumber(kListVersion);
  try {
    // Brings the settings to the list's number of texts, because ReadBody refuses a stream in
    // which the two differ.
    DetConsistSettings.SetNTexts(fNTexts);
    std::vector<int32_t> running = DetConsistSettings.running_words;
    running.resize(static_cast<size_t>(fNTexts), 0);
    // The order is the one ReadBody expects: number of texts, rows, fixed settings, running words,
    // relations. The chain stops at the first write that fails.
    return s.WriteInt32(fNTexts) && TCVBaseLemmaMatchCapableList::SaveToStream(s) &&
           DetConsistSettings.fixed.WriteTo(s) && s.WriteInt32s(running) &&
           fDetailedConsistencyRelationsList->SaveToStream(s);
  } catch (const std::exception&) {
    return false;
  }
}

bool TDetailedConsistencyList::ReadFromStream(TStream& s) {
  bool ok = false;
  try {
    ok = ReadBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  // A failed read leaves an empty list, not a half-filled one, and an exception is treated the
  // same way.
  if (!ok) ClearAll();
  // Filling or emptying the list from a stream is not an edit, so the flags are cleared in both
  // cases.
  ClearModificationFlags();
  return ok;
}

void TDetailedConsistencyList::ClearAll() {
  Clear();
  fNTexts = 0;
  DetConsistSettings = TDetConsistSettings();
  Column_totals.clear();
  fTextNames.clear();
  fDetailedConsistencyRelationsList->Clear();
  // Reset along with the entries, because Relation computes positions from square_n and would
  // otherwise use the old size.
  fDetailedConsistencyRelationsList->square_n = 0;
}

bool TDetailedConsistencyList::ReadBody(TStream& s) {
  ClearAll();
  int32_t n = 0;
  // Every text takes at least its Int32 in each row, or in the running words that follow.
  if (!s.ReadInt32(n) || n < 0 || !s.CountFits(n, 4)) return false;
  // Set before the base reads the rows, since each entry takes its number of frequencies from
  // here.
  fNTexts = n;
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;
  // The version is taken after the base has read its part; it decides which of the following
  // blocks the stream holds.
  const int32_t version = GetVersionNumber();
  // Collected locally and moved into the list only when the remaining parts have been read.
  TDetConsistSettings settings;
  settings.SetNTexts(n);
  if (version >= kFirstVersionWithSettings) {
    if (!settings.fixed.ReadFrom(s) || settings.NTexts() != n) return false;
  }
  // Streams from versions without running words keep these zeros, and NumericalData then falls
  // back to the row total.
  settings.running_words.assign(static_cast<size_t>(n), 0);
  if (version > kLastVersionWithoutRunningWords) {
    if (!s.CountFits(n, 4) || !s.ReadInt32s(settings.running_words)) return false;
  }
  if (version >= kFirstVersionWithRelations) {
    if (!fDetailedConsistencyRelationsList->ReadFromStream(s)) return false;
  }
  // Set for older versions too, whose streams bring no relations; Relation needs it to find a
  // pair.
  fDetailedConsistencyRelationsList->square_n = n;
  DetConsistSettings = std::move(settings);
  Column_totals.assign(static_cast<size_t>(n), 0);
  // Names are not read here, so TextName turns to the relations for them.
  fTextNames.assign(static_cast<size_t>(n), std::u16string());
  // Recomputes row totals and strongest columns, replacing the values read. The column totals are
  // still 0 at this point, so raw counts choose the column until ComputeColumnTotals runs.
  FinalUpdate(n);
  return true;
}

}  // namespace corvane
