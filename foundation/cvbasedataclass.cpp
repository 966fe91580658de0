// The list base: entries, states, joins, categories and the plain virtual operations.
#include "foundation/cvbasedataclass.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <typeinfo>

#include "foundation/cvbaseholder.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Gives GetJoinListAndDetails something to refer to when there is no entry; it returns a
// reference, so a temporary list would not do.
const TJoinList kNoJoins;

std::u16string NumberText(double v, int decimals) {
  // The cast cuts towards zero, so half is added away from zero first: 2.5 becomes 3 and -2.5
  // becomes -3.
  if (decimals <= 0) return U16(std::to_string(static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5)));
  char buf[64];
  // The decimals are padded as well as rounded: 0.5 with two decimals gives "0.50".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return U16(buf);
}

}  // namespace


// --- Entries ---

TCVBaseListObject* TCVBaseDataClass::Get(int32_t i) const {
  // The other methods rely on this one check: a null answer covers both an index outside the list
  // and a place emptied by Extract.
  return ValidIndex(i) ? fEntries[static_cast<size_t>(i)].get() : nullptr;
}

// Takes ownership in every case, so on a false answer p is destroyed with the call. A null p is
// accepted and leaves the place empty.
bool TCVBaseDataClass::Put(int32_t i, std::unique_ptr<TCVBaseListObject> p) {
  if (!ValidIndex(i)) return false;
  if (p) p->SetParentAs(this);
  fEntries[static_cast<size_t>(i)] = std::move(p);
  // The new entry may break the word order, and a search by halves needs that order, so the flag
  // is dropped until the list is sorted again.
  fSortedByWord = false;
  SetModified(kModifiedEntries);
  return true;
}

std::unique_ptr<TCVBaseListObject> TCVBaseDataClass::Extract(int32_t i) {
  if (!ValidIndex(i)) return nullptr;
  SetModified(kModifiedEntries);
  // Moving from the pointer leaves null in its place. Other entries keep their indexes and Count
  // stays the same until Pack closes the gap.
  return std::move(fEntries[static_cast<size_t>(i)]);
}

void TCVBaseDataClass::Pack() {
  // Keeps the order of the remaining entries but shifts their indexes, so indexes taken before the
  // call no longer hold.
  std::erase_if(fEntries, [](const std::unique_ptr<TCVBaseListObject>& e) { return e == nullptr; });
}

void TCVBaseDataClass::Clear() {
  // Destroys the entries, so pointers obtained earlier from Get are dead after this.
  fEntries.clear();
  fSortedByWord = false;
  // Without this, GetNextCloudDatum would start partway into whatever entries come next.
  fCloudCursor = 0;
}

std::unique_ptr<TCVBaseListObject> TCVBaseDataClass::NewEntry() {
  // Without a factory the list still works, with plain base entries. The new entry is owned by the
  // caller and is not in the list until it is added.
  if (!fFactory) return std::make_unique<TCVBaseListObject>(this, fHolder);
  return fFactory(this, fHolder);
}

// --- States ---

bool TCVBaseDataClass::GetDeleted(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  return e && e->HasState(kEntryDeleted);
}

void TCVBaseDataClass::SetDeleted(int32_t i, bool deleted) {
  if (TCVBaseListObject* e = Get(i)) {
    // Only marks the entry; it keeps its place and index until Zap removes it.
    e->SetState(kEntryDeleted, deleted);
    SetModified(kModifiedDeletions);
  }
}

void TCVBaseDataClass::DeleteARange(const std::vector<int32_t>& items, bool deleting) {
  // Going through SetDeleted means that indexes outside the list and emptied places are passed
  // over.
  for (int32_t i : items) SetDeleted(i, deleting);
}

bool TCVBaseDataClass::GetMatched(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  return e && e->HasState(kEntryMatched);
}

void TCVBaseDataClass::SetMatched(int32_t i, bool matched) {
  if (TCVBaseListObject* e = Get(i)) {
    e->SetState(kEntryMatched, matched);
    SetModified(kModifiedMatches);
  }
}

void TCVBaseDataClass::MatchARange(const std::vector<int32_t>& items) {
  for (int32_t i : items) SetMatched(i, true);
}

void TCVBaseDataClass::UnmatchAll() {
  // Goes through every place, so the matches flag is raised even when no entry was matched, unless
  // the list holds no entries.
  for (int32_t i = 0; i < Count(); ++i) SetMatched(i, false);
}

bool TCVBaseDataClass::GetNotForSaving(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  return e && e->HasState(kEntryNotForSaving);
}

void TCVBaseDataClass::SetNotForSaving(int32_t i, bool leaveOut) {
  // Unlike the deleted and matched states, this one leaves the modification flags alone.
  if (TCVBaseListObject* e = Get(i)) e->SetState(kEntryNotForSaving, leaveOut);
}

int32_t TCVBaseDataClass::NotForSavingCount() const {
  int32_t n = 0;
  for (const auto& e : fEntries)
    if (e && e->HasState(kEntryNotForSaving)) ++n;
  return n;
}

int32_t TCVBaseDataClass::Zap() {
  const size_t before = fEntries.size();
  // Emptied places go along with the deleted entries and count in the answer: ten places with two
  // deleted and one empty give 3. The survivors keep their order, so a word-sorted list stays
  // sorted.
  std::erase_if(fEntries, [](const std::unique_ptr<TCVBaseListObject>& e) {
    return e == nullptr || e->HasState(kEntryDeleted);
  });
  const int32_t removed = static_cast<int32_t>(before - fEntries.size());
  if (removed > 0) {
    SetModified(kModifiedEntries);
    // Called after the erasure, so that a descendant's override sees the new Count.
    AdjustEntryCount();
  }
  return removed;
}

// --- Joins ---

bool TCVBaseDataClass::Join(int32_t head, int32_t entry, bool undoable) {
  // Join lists stay one level deep. If c is joined under b and b is then joined under a, both b's
  // copy and c end up directly in a's list.
  TCVBaseListObject* h = Get(head);
  TCVBaseListObject* e = Get(entry);
  if (h == nullptr || e == nullptr || head == entry) return false;
  // An entry joined elsewhere already has a copy under another head; joining it again would put
  // the same form under two heads.
  if (h->HasState(kEntryJoinedElsewhere) || e->HasState(kEntryJoinedElsewhere)) return false;
  // The copy is made before anything is altered, so a failure leaves both entries as they were.
  std::unique_ptr<TCVBaseListObject> copy = e->Clone();
  if (!copy) return false;
  h->AddPrivateJoinInstance(std::move(copy));
  // The forms already joined under the entry now belong to the head.
  if (TCVPrivateEntryData* p = e->PrivateObj()) {
    for (auto& j : p->fJoined) h->AddPrivateJoinInstance(std::move(j));
    // The moves left null pointers behind, so the entry's own list is emptied.
    p->fJoined.clear();
  }
  e->SetState(kEntryJoinedElsewhere, true);
  // The deleted mark lets Zap remove the original, while the joined-elsewhere mark bars it from
  // further joins. The head keeps its own copy, so the removal loses nothing.
  e->SetState(kEntryDeleted, true);
  // Counts calls that succeeded, not forms moved: an entry that brings three joined forms with it
  // still adds one.
  ++fJoinsMade;
  // The head is recorded first and the joined entry second.
  if (undoable) AddItemsToUndoList({head, entry}, 1);
  SetModified(kModifiedJoins);
  return true;
}

bool TCVBaseDataClass::GetHasJoined(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  return e && e->HasJoined();
}

bool TCVBaseDataClass::GetJoinedElsewhere(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  return e && e->HasState(kEntryJoinedElsewhere);
}

const TJoinList& TCVBaseDataClass::GetJoinListAndDetails(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  // The reference points into the entry itself, so it must not be kept beyond the entry's life.
  return e ? e->JoinList() : kNoJoins;
}

int64_t TCVBaseDataClass::GetTotalJoinedFreq(int32_t i) const {
  const TCVBaseListObject* e = Get(i);
  return e ? e->TotalJoinedDatum() : 0;
}

// --- Categories, undo, version, frequencies ---

std::u16string TCVBaseDataClass::GetACategoryString(int32_t row) const {
  const TCVBaseListObject* e = Get(row);
  return e ? e->GetCategory() : std::u16string();
}

void TCVBaseDataClass::SetACategoryString(int32_t row, std::u16string_view text) {
  if (TCVBaseListObject* e = Get(row)) {
    e->SetCategoryString(text);
    // Raised whenever the row exists, even if the text is the one it already had.
    SetModified(kModifiedCategories);
  }
}

bool TCVBaseDataClass::IsASetColumnColumn(int32_t column) const {
  // This must come first: PredefinedSetColumnNumber answers -1 when there is no such column, so
  // column -1 would otherwise count as a set column.
  if (column < 0) return false;
  if (column == PredefinedSetColumnNumber()) return true;
  const TGrid_head32* h = fHeadings.OfColumn(column);
  return h != nullptr && h->fSetColumn;
}

void TCVBaseDataClass::AddItemsToUndoList(const std::vector<int32_t>& items, int32_t kind) {
  // The items are kept as the numbers given. Where they are list indexes, as from Join, they fit
  // only while the entries keep their places.
  fUndo.push_back({kind, items});
}

void TCVBaseDataClass::RaiseVersionNumber(int32_t v) {
  // Never lowers the version: raising to 3 leaves a list at 5 unchanged.
  if (fVersionNumber < v) fVersionNumber = v;
}

void TCVBaseDataClass::WidenFrequencyRange(int32_t frequency) {
  // Lowest and highest both 0 means that no range exists yet. A first frequency of 7 then gives 7
  // to 7, and a following 3 gives 3 to 7; without this case the lowest would stay at 0.
  if (frequency < fLowestFrequency || (fLowestFrequency == 0 && fHighestFrequency == 0)) fLowestFrequency = frequency;
  if (frequency > fHighestFrequency) fHighestFrequency = frequency;
}

void TCVBaseDataClass::ResetFrequencyRange() {
  // Two zeros are the state that WidenFrequencyRange takes as empty, so both must be reset
  // together.
  fLowestFrequency = 0;
  fHighestFrequency = 0;
}

void TCVBaseDataClass::SetAffixComparison(bool prefix, bool suffix) {
  fComparePrefix = prefix;
  fCompareSuffix = suffix;
}

float TCVBaseDataClass::NumericalValue(int32_t trueColumn, int32_t row) {
  TNumericalData d;
  // Goes through the virtual method, so a descendant's own columns are included. A cell without a
  // number gives kNoValue.
  NumericalData(trueColumn, row, d);
  return d.fValue;
}

// --- Virtual operations ---

void TCVBaseDataClass::Grow() { fEntries.reserve(fEntries.size() + fEntries.size() / 2 + 16); }

int32_t TCVBaseDataClass::AddABlankEntryWithMainWord(std::u16string_view word) {
  std::unique_ptr<TCVBaseListObject> e = NewEntry();
  // Count() is the index that the entry is about to receive, as Add appends at the end.
  e->SetAWordAsString(Count(), e->ThisListsMainWordColumn(), word);
  return Add(std::move(e));
}

void TCVBaseDataClass::AdjustStopListWordLengths(const TCVBaseListObject& entry, std::array<int32_t, 51>& lengths) {
  // The array has 51 slots, 0 to 50, so longer words share the last one: a length of 73 is counted
  // at 50.
  const int32_t n = std::clamp(entry.MainWordLength(), 0, 50);
  ++lengths[static_cast<size_t>(n)];
}

std::u16string TCVBaseDataClass::CheckedPPMFormatHeading(int32_t, std::u16string_view heading) const {
  return std::u16string(heading);
}

int32_t TCVBaseDataClass::GetAFileStatus(int32_t) const { return 0; }

void TCVBaseDataClass::SetAFileStatus(int32_t, int32_t) {}

bool TCVBaseDataClass::ShowThisPercent(int32_t) { return true; }

void TCVBaseDataClass::ShowShortMessage(std::u16string_view) {}

// Takes the entries over without calling SetParentAs, because NewEntry already gave them this
// list. That is why entries made by another list must not be passed in. The caller's vector keeps
// its size but holds only null pointers afterwards.
void TCVBaseDataClass::AppendNewEntries(std::vector<std::unique_ptr<TCVBaseListObject>>& made) {
  size_t count = 0;
  for (const auto& e : made) count += e ? 1 : 0;
  // Nothing to add means no change, so the sorted flag and the modification flags stay as they
  // are.
  if (count == 0) return;
  fEntries.reserve(fEntries.size() + count);
  for (auto& e : made)
    if (e) fEntries.push_back(std::move(e));
  fSortedByWord = false;
  SetModified(kModifiedEntries);
}

int32_t TCVBaseDataClass::Add(std::unique_ptr<TCVBaseListObject> entry) {
  // A null entry is a caller's error; the check exists only in builds with assertions on, and the
  // next line uses the entry at once.
  assert(entry);
  entry->SetParentAs(this);
  // Room is made only when the storage is full. With the base's Grow an empty list reserves 16
  // places, and 40 entries lead to 76.
  if (fEntries.size() == fEntries.capacity()) Grow();
  fEntries.push_back(std::move(entry));
  fSortedByWord = false;
  SetModified(kModifiedEntries);
  return Count() - 1;
}

void TCVBaseDataClass::AddJoinedWordDataToStringlist(int32_t row, TStringsWithObjects& lines) const {
  // Lines are appended, so whatever the caller's list already holds is kept.
  for (const auto& j : GetJoinListAndDetails(row))
    if (j) lines.push_back({j->MainWordOnly(), j->JoinedWordDatum()});
}

std::u16string TCVBaseDataClass::ALineAsTextOnly(int32_t row) const {
  const TCVBaseListObject* e = Get(row);
  return e ? e->GetAWordAsString(row, MainWordColumn()) : std::u16string();
}

// Column 0 is the row number, which is worked out from the position and so cannot be edited.
bool TCVBaseDataClass::CanEdit(int32_t column) const { return column > 0; }

bool TCVBaseDataClass::ColumnCanSelectForStatusbar(int32_t) const { return false; }

void TCVBaseDataClass::ConvertEntriesToUnicode(uint32_t codePage) {
  for (auto& e : fEntries) {
    if (!e) continue;
    e->ConvertEntryToUnicode(codePage);
    // The joined forms are separate copies outside fEntries, so the outer loop does not reach
    // them. An entry that never had private data has a null pointer here.
    if (TCVPrivateEntryData* p = e->PrivateObj())
      for (auto& j : p->fJoined)
        if (j) j->ConvertEntryToUnicode(codePage);
  }
}

void TCVBaseDataClass::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t) {
  cell.Clear();
  cell.fColumn = column;
  cell.fRow = row;
  cell.fMainColumn = column == MainWordColumn();
  if (const TGrid_head32* h = fHeadings.OfColumn(column)) {
    cell.fHeading = h->fName;
    cell.fVisible = h->fVisible;
  }
  // The heading row is tested before ValidIndex, since a negative row would otherwise be taken for
  // one past the end.
  if (row < 0) {
    TopRowDataRec(column, cell);
    cell.fFilled = true;
  } else if (!ValidIndex(row)) {
    // Marked as filled though blank, so that callers do not go on to ask for a number.
    cell.fFilled = true;
  } else if (column == 0) {
    cell.fValueKind = kCellNumber;
    // Rows count from 0 inside and from 1 on the screen.
    cell.fValue = row + 1;
    cell.fFilled = true;
  } else if (IsASetColumnColumn(column)) {
    cell.fText = GetACategoryString(row);
    cell.fFilled = true;
  }
}

int32_t TCVBaseDataClass::DoAFilenameSearchAndReplace(std::u16string_view, std::u16string_view, bool) { return 0; }

bool TCVBaseDataClass::DonePreMergeChecks(const TCVBaseDataClass& another) const {
  if (&another == this) return false;
  // Compares the actual classes of both objects, so two different descendants are refused even
  // when their list types are equal.
  if (typeid(another) != typeid(*this)) return false;
  if (another.ListType() != ListType()) return false;
  // Both lists must be idle, not just this one.
  return BusyKind() == 0 && another.BusyKind() == 0;
}

std::u16string TCVBaseDataClass::EntryDetailsAsString(int32_t row) {
  std::u16string out;
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32* h = fHeadings.Datum(i);
    if (!h->fVisible) continue;
    TGrid_data_rec cell;
    DrawgridDataRec(h->fColumn, row, cell, fGridKind);
    if (!out.empty()) out += u'\t';
    // An unfilled cell without text in a number column is one that DrawgridDataRec left open, so
    // its value is asked for directly. Where there is none, nothing is written.
    if (!cell.fFilled && cell.fText.empty() && h->fNumeric) {
      TNumericalData d;
      NumericalData(h->fColumn, row, d);
      if (d.fValue != kNoValue) out += NumberText(d.fValue, h->fDecimals);
    } else if (cell.fValueKind == kCellNumber && cell.fNumberFormat == kNumberShownAsText) {
      // The cell brings its own finished text for the number, so the heading's decimals are not
      // applied.
      out += cell.fText;
    } else if (cell.fValueKind == kCellNumber) {
      out += NumberText(cell.fValue, h->fDecimals);
    } else {
      out += cell.fPrefix + cell.fText + cell.fSuffix;
    }
  }
  return out;
}

std::vector<TGrid_data_rec> TCVBaseDataClass::EntryDetailsAsGridDataRecs(int32_t row) {
  // One cell per heading, hidden ones included, unlike EntryDetailsAsString. The position in the
  // result is the heading's position, which need not equal its column number.
  std::vector<TGrid_data_rec> cells(static_cast<size_t>(fHeadings.Count()));
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32* h = fHeadings.Datum(i);
    TGrid_data_rec& cell = cells[static_cast<size_t>(i)];
    DrawgridDataRec(h->fColumn, row, cell, fGridKind);
    // A computed column that the list left alone: its number from the formula, as the grid shows it.
    if (row >= 0 && !cell.fFilled && h->fExtraKind == kExtraParsed && cell.fValueKind == kCellText && cell.fText.empty())
      NumberCellOfData(h->fColumn, row, cell, true);
  }
  return cells;
}

TCloudDatum TCVBaseDataClass::GetOneCloudDatum(int32_t row) const {
  const TCVBaseListObject* e = Get(row);
  // The blank answer has rank 0, while a real entry has at least 1, so a caller can tell the end
  // of the list by the rank.
  if (e == nullptr) return {};
  return {e->MainWordOnly(), static_cast<double>(e->MainWordFrequency()), row + 1};
}

// The cursor moves on even past the last entry; further calls keep giving blank answers until
// SetCloudCursor or Clear resets it.
TCloudDatum TCVBaseDataClass::GetNextCloudDatum() { return GetOneCloudDatum(fCloudCursor++); }

std::u16string TCVBaseDataClass::GetStatusbarDataAsString(int32_t row, int32_t column) const {
  const TCVBaseListObject* e = Get(row);
  return e ? e->GetAWordAsString(row, column) : std::u16string();
}

int32_t TCVBaseDataClass::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  // The main word is tested first, then the set columns; any other column falls back to frequency,
  // whatever the sort level.
  if (trueColumn == MainWordColumn()) return kBaseSortWord;
  if (IsASetColumnColumn(trueColumn)) return kBaseSortCategory;
  return kBaseSortFrequency;
}

// The base judges by the list as a whole, so the answer is the same for every column.
bool TCVBaseDataClass::IsEmptyDataColumn(int32_t) const { return Count() == 0; }

int64_t TCVBaseDataClass::ImportDataFromStringList(const TStringsWithObjects&, int64_t) { return 0; }

bool TCVBaseDataClass::NumberCellOfData(int32_t trueColumn, int32_t row, TGrid_data_rec& cell, bool only_with_value) {
  TNumericalData d;
  NumericalData(trueColumn, row, d);
  // Comes before any write, so a false answer leaves the cell as it was. Without only_with_value,
  // kNoValue itself is stored as the cell's value.
  if (only_with_value && d.fValue == kNoValue) return false;
  cell.fValueKind = kCellNumber;
  cell.fValue = d.fValue;
  cell.fNumberFormat = d.fHasDecimals ? 1 : 0;
  return true;
}

void TCVBaseDataClass::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  // Reset first, so nothing from an earlier use survives; when neither branch below supplies a
  // number, the value stays kNoValue.
  result = TNumericalData();
  if (trueColumn == 0 && ValidIndex(row)) {
    result.fValue = static_cast<float>(row + 1);
  } else {
    ParsedNumericalData(trueColumn, row, result);  // a computed column: its heading's formula
  }
}

void TCVBaseDataClass::Remove(int32_t index) {
  if (!ValidIndex(index)) return;
  // The gap closes at once, unlike with Extract: every later entry moves down by one. The order is
  // kept, so the sorted flag still holds.
  fEntries.erase(fEntries.begin() + index);
  SetModified(kModifiedEntries);
  AdjustEntryCount();
}

void TCVBaseDataClass::TopRowDataRec(int32_t column, TGrid_data_rec& cell) {
  // The text passes through CheckedPPMFormatHeading so that a descendant can reword it. A column
  // without a heading leaves the cell's text alone.
  if (const TGrid_head32* h = fHeadings.OfColumn(column)) cell.fText = CheckedPPMFormatHeading(column, h->fName);
}

}  // namespace corvane
