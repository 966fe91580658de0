// The statistics list: rows, folders, the overall row, merging, file checks, sorting, cells and
// look-ups.
#include "foundation/statslist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "foundation/cv_file_details.h"
#include "foundation/cvbaseholder.h"
#include "foundation/gridheaderlist.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// How shares show while sorting: any fixed display gives the same order.
constexpr int32_t kSortDisplayMode = 2;

// Holds the texts' statistics entries, their shared folder table and one overall record, and turns
// them into grid cells, sort keys and merged totals. RecordValue maps a column to its number for
// cells, column sorts and the empty-column test, so these agree on what a column means. Entries
// point to folders by position, so folderlist may grow or have its texts edited, but not be
// reordered while entries use it. Sorts and searches first install a comparison, which the base
// class then applies to the entries.
const TStatsEntry* AsStats(const TCVBaseListObject* e) { return dynamic_cast<const TStatsEntry*>(e); }

// The number of a true column for one record, as NumericalData gives it.
void RecordValue(int32_t column, int32_t row, const TOne_text_stats_rec& r, int32_t displayMode,
                 TNumericalData& out) {
  // Whole and real values differ in fHasDecimals, which later picks the cell's number format. Both
  // go through a float, so counts above 16,777,216 may be rounded.
  auto whole = [&](double v) { out.fValue = static_cast<float>(v); };
  auto real = [&](double v) {
    out.fValue = static_cast<float>(v);
    out.fHasDecimals = true;
  };
  // Keeps the raw value and its total beside the displayed share, so the share can be worked out
  // again from them.
  auto share = [&](double value, double total) {
    out.fDisplayMode = displayMode;
    out.fRaw = value;
    out.fTotal = total;
    real(AsPercentOrPPMOfTotal(value, total, displayMode));
  };
  // The four unit triplets from column 13 on: count, mean, deviation.
  const TStatsTriplet* units[] = {&r.sentences, &r.paragraphs, &r.headings, &r.sections};
  // Cases are a stats_ constant plus 1, because column 0 is the row number. A return without a
  // value leaves out as it was passed in.
  switch (column) {
    case 0: whole(row + 1); return;
    case stats_textsize + 1: whole(r.text_size); return;
    case stats_tokens + 1: whole(r.tokens); return;
    case stats_tokens_used + 1: whole(r.tokens_used.count); return;
    case stats_sum_of_running_words_used_in_list + 1: whole(r.sum_of_running_words_used); return;
    case stats_types + 1: whole(r.types); return;
    case stats_type_token_ratio + 1:
      // Without used tokens there is no ratio to give, and the share would have a total of 0.
      if (r.tokens_used.count == 0) return;
      out.fLabel = U16(Res(R::CVTokens));
      share(r.types, r.tokens_used.count);
      return;
    case stats_standardised_ttr + 1:
      if (r.sttr_basis <= 0) return;
      // The mean number of types per segment is taken as a share of the segment's words: 420 types
      // in segments of 1,000 words is 42%.
      share(r.sttr.mean, r.sttr_basis);
      return;
    case stats_standardised_ttr_sd + 1:
      if (r.sttr_basis <= 0) return;
      // The deviation is scaled to percent of the basis whatever the display mode: 30 types with a
      // basis of 1,000 gives 3.
      real(static_cast<double>(r.sttr.std_dev) * 100.0 / r.sttr_basis);
      return;
    case stats_standardised_ttr_basis + 1: whole(r.sttr_basis); return;
    case stats_word_length_mean + 1:
    case stats_word_length_sd + 1: {
      float m = 0, sd = 0;
      TCVStatsList::MeanAndSDWordLength(r, m, sd);
      real(column == stats_word_length_mean + 1 ? m : sd);
      return;
    }
    case stats_numbers_removed + 1: whole(r.numbers_removed); return;
    case stats_stoplist_tokens_removed + 1: whole(r.stoplist_tokens_removed); return;
    case stats_stoplist_types_removed + 1: whole(r.stoplist_types_removed); return;
    default: break;
  }
  if (column >= stats_sentences + 1 && column <= stats_section_sd + 1) {
    // Twelve adjoining columns run in the order of units, three per unit. For k = 4, 4 / 3 = 1
    // picks paragraphs and 4 % 3 = 1 its mean. The column constants have to keep this order, or
    // values land under the wrong headings.
    const int32_t k = column - (stats_sentences + 1);
    const TStatsTriplet& t = *units[k / 3];
    if (k % 3 == 0) whole(t.count);
    else real(k % 3 == 1 ? t.mean : t.std_dev);
    return;
  }
  // The first word-length column reads index 1, words of one letter; index 0 has no column.
  if (column >= TCVStatsList::kFirstWordLengthColumn && column <= TCVStatsList::kLastWordLengthColumn)
    whole(r.word_lengths[static_cast<size_t>(column - TCVStatsList::kFirstWordLengthColumn + 1)]);
  // The file name (column 1) and anything else: no value.
}

// Row 0 can be passed because the row matters only to column 0, which is not sorted by value.
float SortValue(int32_t column, const TOne_text_stats_rec& r) {
  TNumericalData d;
  RecordValue(column, 0, r, kSortDisplayMode, d);
  return d.fValue;
}

// Nothing for no value; a number shows whole or with the holder's decimals.
void PutNumber(const TNumericalData& d, TGrid_data_rec& cell) {
  // The cell then stays as the caller prepared it, an empty text cell rather than a 0.
  if (d.fValue == kNoValue) return;
  cell.fValueKind = kCellNumber;
  cell.fValue = d.fValue;
  cell.fNumberFormat = d.fHasDecimals ? 1 : 0;
}

// Totals are worked out in 64 bits and held at the Int32 limits here instead of wrapping round.
int32_t ClampedToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// a − b, never below 0.
int32_t Less(int64_t a, int64_t b) { return ClampedToInt32(std::max<int64_t>(0, a - b)); }

// The triplet of a whole less one of its parts: the inverse of merging them.
TStatsTriplet WithoutPart(const TStatsTriplet& whole, const TStatsTriplet& part) {
  // Works back from the pooled figures. Whole {3, 4, 2} (values 2, 4, 6) less part {1, 6, 0} (the
  // 6) leaves n1 = 2 and m1 = (12 - 6) / 2 = 3. Then ss = 8 - 0 - 2 - 4 = 2 and the deviation is
  // √(2 / 1) ≈ 1.41, which is that of 2 and 4.
  const double n = std::max(whole.count, 0), n2 = std::max(part.count, 0);
  const double n1 = n - n2;
  // A part as large as the whole, or larger, leaves an empty triplet and avoids dividing by 0
  // below.
  if (n1 <= 0) return {};
  const double m = whole.mean, m2 = n2 > 0 ? part.mean : 0;
  const double m1 = (n * m - n2 * m2) / n1;
  // From the whole's squared deviations come off those inside the part and those caused by the two
  // means lying away from the common mean.
  const double ss = (n >= 2 ? (n - 1) * whole.std_dev * whole.std_dev : 0) -
                    (n2 >= 2 ? (n2 - 1) * part.std_dev * part.std_dev : 0) - n1 * (m1 - m) * (m1 - m) -
                    n2 * (m2 - m) * (m2 - m);
  // Rounding can push ss slightly below 0, and its root would be NaN; max keeps it at 0.
  const double sd = n1 >= 2 ? std::sqrt(std::max(0.0, ss) / (n1 - 1)) : 0;
  return {static_cast<int32_t>(n1), static_cast<float>(m1), static_cast<float>(sd)};
}

TStatsTriplet Merged(const TStatsTriplet& a, const TStatsTriplet& b) {
  return TStatsTriplet::From(MergedTextStats(a.AsTextStats(), b.AsTextStats()));
}

// Takes one text out of an overall record.
void TakeOut(TOne_text_stats_rec& overall, const TOne_text_stats_rec& text) {
  // Sizes are unsigned and may pass the Int32 limit, so Less does not fit here; the 64-bit
  // subtraction keeps a negative result from wrapping to a huge size. The type count is not
  // reduced in this function, since texts share types and their counts do not simply subtract.
  overall.text_size = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{overall.text_size} - text.text_size));
  overall.tokens = Less(overall.tokens, text.tokens);
  overall.stoplist_tokens_removed = Less(overall.stoplist_tokens_removed, text.stoplist_tokens_removed);
  overall.stoplist_types_removed = Less(overall.stoplist_types_removed, text.stoplist_types_removed);
  overall.numbers_removed = Less(overall.numbers_removed, text.numbers_removed);
  overall.sum_of_running_words_used = Less(overall.sum_of_running_words_used, text.sum_of_running_words_used);
  overall.tokens_used = WithoutPart(overall.tokens_used, text.tokens_used);
  overall.sentences = WithoutPart(overall.sentences, text.sentences);
  overall.paragraphs = WithoutPart(overall.paragraphs, text.paragraphs);
  overall.headings = WithoutPart(overall.headings, text.headings);
  overall.sections = WithoutPart(overall.sections, text.sections);
  overall.sttr = WithoutPart(overall.sttr, text.sttr);
  for (size_t i = 0; i < overall.word_lengths.size(); ++i)
    overall.word_lengths[i] = Less(overall.word_lengths[i], text.word_lengths[i]);
}

// The product is taken in 64 bits, as i * 100 would overflow Int32 from about 21 million on. An
// empty list gives 0.
int32_t PercentOf(int32_t i, int32_t n) { return n > 0 ? static_cast<int32_t>(int64_t{i} * 100 / n) : 0; }

}  // namespace

// An empty factory falls back to TStatsEntry. A factory passed in should make TStatsEntry objects
// or descendants: Entry answers null for other kinds, and most methods here then skip the row or
// treat it as empty.
TCVStatsList::TCVStatsList(TCVBaseHolder* APatrao, TEntryFactory TheEntriesClass, int32_t signature)
    : TCVBaseLemmaMatchCapableList(APatrao, TheEntriesClass ? std::move(TheEntriesClass) : EntryFactoryOf<TStatsEntry>(),
                                   signature, kListStatistics, kGridKind) {
  Overall_stats.filename = U16(Res(R::CVOverall));
  SetGridHeadings(CopyOfBaseHeadings(kListStatistics));
  SetSortToFNameSort();
}

TCVStatsList::TCVStatsList(TCVBaseHolder* APatrao, int32_t signature)
    : TCVStatsList(APatrao, EntryFactoryOf<TStatsEntry>(), signature) {}

TCVStatsList::~TCVStatsList() = default;

// --- Rows and folders ---

TStatsEntry* TCVStatsList::Entry(int32_t i) const { return dynamic_cast<TStatsEntry*>(Get(i)); }

// The entry's constructor registers the folder in this list before Add takes ownership of the
// entry. The overall record is not changed, so the caller has to bring the totals up to date.
// Clearing the folder table suits the first text, as older entries would lose their folders.
int32_t TCVStatsList::AddEntry(const TOne_text_stats_rec& d, bool clear_folderlist) {
  return Add(std::make_unique<TStatsEntry>(d, this, clear_folderlist));
}

// Turns a grid row into a record: a negative converted index means the overall row. The pointer
// leads into the list itself, so it must not be kept past the removal of its entry; a row out of
// range gives null.
const TOne_text_stats_rec* TCVStatsList::RecordOfRow(int32_t row) const {
  if (row < 0 || row >= TotalRowCount()) return nullptr;
  const int32_t i = ConvertedForOverallCount(row);
  if (i < 0) return &Overall_stats;
  const TStatsEntry* e = Entry(i);
  return e ? &e->fdata : nullptr;
}

// Folders are compared exactly, so names that differ in case get separate places. New ones go at
// the end, which keeps the indexes held by existing entries valid.
int32_t TCVStatsList::FolderIndexOf(std::u16string_view folder) {
  const auto it = std::find(folderlist.begin(), folderlist.end(), folder);
  if (it != folderlist.end()) return static_cast<int32_t>(it - folderlist.begin());
  folderlist.emplace_back(folder);
  return static_cast<int32_t>(folderlist.size()) - 1;
}

std::u16string TCVStatsList::FolderOf(int32_t index) const {
  // Covers the -1 of entries stored without a list as well as an index past the table.
  if (index < 0 || static_cast<size_t>(index) >= folderlist.size()) return {};
  return folderlist[static_cast<size_t>(index)];
}

// --- The overall row ---

void TCVStatsList::ComputeTotalWordStats() {
  // Replaces just the count of used tokens; the triplet's mean and deviation stay as they are.
  int64_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TStatsEntry* e = Entry(i)) sum += e->fdata.tokens_used.count;
  Overall_stats.tokens_used.count = ClampedToInt32(sum);
}

void TCVStatsList::SetStopListInfo(int32_t types, int32_t tokens, const TStatsWordLengths& lengths) {
  // One byte of the settings word tells whether stop-list words come off the totals. The totals
  // are reduced in place while the removed counts are overwritten, so a second call would subtract
  // twice. Call it once, after the totals are filled in.
  if (((GetStopListSettings(kToolWordList) >> kStopListSubtractShift) & 0xFF) != 0) {
    Overall_stats.types -= types;
    Overall_stats.tokens_used.count -= tokens;
    for (size_t i = 0; i < lengths.size(); ++i) Overall_stats.word_lengths[i] -= lengths[i];
  }
  Overall_stats.stoplist_tokens_removed = tokens;
  Overall_stats.stoplist_types_removed = types;
}

// Weights each length by its number of words. Two words of 3 letters and two of 5 give n = 4, sum
// = 16 and mean 4; the squares add up to 4, so the deviation is √(4 / 3) ≈ 1.15. Index 0 is left
// out of both passes.
void TCVStatsList::MeanAndSDWordLength(const TOne_text_stats_rec& rec, float& m, float& sd) {
  double n = 0, sum = 0;
  for (size_t len = 1; len < rec.word_lengths.size(); ++len) {
    n += rec.word_lengths[len];
    sum += static_cast<double>(len) * rec.word_lengths[len];
  }
  m = 0;
  sd = 0;
  if (n <= 0) return;
  const double mean = sum / n;
  m = static_cast<float>(mean);
  double squares = 0;
  for (size_t len = 1; len < rec.word_lengths.size(); ++len)
    squares += (mean - static_cast<double>(len)) * (mean - static_cast<double>(len)) * rec.word_lengths[len];
  // A single word, or words of one length, keep the deviation of 0 set above.
  if (n > 1 && squares > 0) sd = static_cast<float>(std::sqrt(squares / (n - 1)));
}

// --- Rows by index ---

TOne_text_stats_rec TCVStatsList::GetFilenameRec(int32_t i) const {
  // The answer is a copy with the full name, so changing it does not reach the entry. A missing
  // entry gives an empty record.
  const TStatsEntry* e = Entry(i);
  return e ? e->DataFormatted() : TOne_text_stats_rec();
}

TCentralityScore TCVStatsList::GetCentralityScore(int32_t i) const {
  const TStatsEntry* e = Entry(i);
  return e ? e->fdata.centrality : TCentralityScore();
}

void TCVStatsList::SetCentralityScore(int32_t i, const TCentralityScore& score) {
  if (TStatsEntry* e = Entry(i)) e->fdata.centrality = score;
}

void TCVStatsList::ClearCentralityScores() {
  for (int32_t i = 0; i < Count(); ++i) SetCentralityScore(i, {});
}

int32_t TCVStatsList::GetTokensOfRow(int32_t i) const {
  const TStatsEntry* e = Entry(i);
  return e ? e->fdata.tokens : 0;
}

// --- Chosen files ---

bool TCVStatsList::BuildCVFileDetails(TCVFileDetails* list) const {
  if (list == nullptr) return false;
  bool ok = true;
  for (int32_t i = 0; i < Count(); ++i) {
    const TStatsEntry* e = Entry(i);
    if (e == nullptr) continue;
    const TChosenFileDetailsFullRec rec = e->DataAsChosenFileRec();
    // Looking for the file first keeps one that is already listed from counting as a failure; the
    // result turns false only when adding a new file fails, and the loop still goes on to the
    // rest.
    if (list->FileIndex(rec.size, rec.folder, rec.short_name) >= 0) continue;
    if (!list->AddIfNotInAlready(rec, rec.folder)) ok = false;
  }
  return ok;
}

// --- Merging ---

bool TCVStatsList::MergeWith(TCVStatsList& Another, int32_t EntriesCount, int16_t tokenlimit,
                             int16_t another_tokenlimit) {
  // The checks come before anything is changed, so a refused merge leaves both lists as they were.
  if (!DonePreMergeChecks(Another)) return false;
  ShowShortMessage(U16(Res(R::CVStatistics)));
  // What Another's overall row brings, less the texts this list already holds.
  TOne_text_stats_rec brought = Another.Overall_stats;
  const int32_t n = Another.Count();
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    ShowThisPercent(PercentOf(i, n));
    const TStatsEntry* e = Another.Entry(i);
    if (e == nullptr) continue;
    // The full name is needed here, because the folder index counts in Another's table; AddEntry
    // splits it again and finds or adds the folder in this list's table.
    const TOne_text_stats_rec d = e->DataFormatted();
    // A text held by both lists, by full name without regard to case, must count once. With 1,000
    // tokens here, 600 in Another and a shared text of 100, the brought total falls to 500 and the
    // merged one is 1,500.
    if (Find_WordStr(d.filename, kCaseInsensitive) >= 0) TakeOut(brought, d);
    else AddEntry(d);
  }

  TOne_text_stats_rec& o = Overall_stats;
  // Means over segments of different lengths cannot be pooled, since longer segments hold more
  // types, so the ratio's mean is dropped to 0 when the limits differ.
  if (tokenlimit == another_tokenlimit) o.sttr = Merged(o.sttr, brought.sttr);
  else o.sttr.mean = 0;
  o.text_size += brought.text_size;
  // Types are set, not added: a word found in both lists is one type. The caller has to pass the
  // type count of the merged list.
  o.types = EntriesCount;
  o.tokens += brought.tokens;
  o.stoplist_tokens_removed += brought.stoplist_tokens_removed;
  o.stoplist_types_removed += brought.stoplist_types_removed;
  o.numbers_removed += brought.numbers_removed;
  o.sum_of_running_words_used += brought.sum_of_running_words_used;
  o.tokens_used = Merged(o.tokens_used, brought.tokens_used);
  o.sentences = Merged(o.sentences, brought.sentences);
  o.paragraphs = Merged(o.paragraphs, brought.paragraphs);
  o.headings = Merged(o.headings, brought.headings);
  o.sections = Merged(o.sections, brought.sections);
  for (size_t i = 0; i < o.word_lengths.size(); ++i) o.word_lengths[i] += brought.word_lengths[i];
  ShowThisPercent(0);
  SetModified(kModifiedEntries);
  return true;
}

bool TCVStatsList::MergeWith(TCVBaseLemmaMatchCapableList& Another) {
  auto* other = dynamic_cast<TCVStatsList*>(&Another);
  if (other == nullptr) return false;
  // Passing this list's own type count leaves that total unchanged, and the two segment lengths
  // serve as the limits to compare. A list of another kind was turned away above.
  return MergeWith(*other, Overall_stats.types, static_cast<int16_t>(Overall_stats.sttr_basis),
                   static_cast<int16_t>(other->Overall_stats.sttr_basis));
}

// --- Files ---

int32_t TCVStatsList::FilesStillExisting(bool) {
  // Remembers which folders exist, so 500 texts in one missing folder cost one folder check and no
  // file checks.
  std::set<std::u16string> missingFolders, presentFolders;
  int32_t found = 0;
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    TStatsEntry* e = Entry(i);
    if (e == nullptr) continue;
    const std::u16string folder = e->Folder();
    bool exists = false;
    if (!missingFolders.contains(folder)) {
      // An empty folder is not looked up; such a text goes straight to the file check under its
      // name alone.
      if (!folder.empty() && !presentFolders.contains(folder)) {
        if (DriveAndFolderExist(U8(folder))) presentFolders.insert(folder);
        else missingFolders.insert(folder);
      }
      exists = !missingFolders.contains(folder) && DriveAndFileExist(U8(e->FullFilename()));
    }
    // The flag is written for found and missing files alike, so an earlier result does not linger.
    e->fdata.file_found = exists ? 1 : 0;
    if (exists) ++found;
  }
  return found;
}

// --- Sorting ---

void TCVStatsList::SetSort(stats_sort_system to_) { Set1Sort(0, to_); }

TEntryCompare TCVStatsList::ComparisonFor(int32_t sort) const {
  // Sort n orders by column n + 1. The file-name sort and numbers out of range fall through to
  // comparing full names.
  if (sort > stats_filename && sort < kStatsSortSystemCount) {
    const int32_t column = sort + 1;
    // The comparison reads fSortBase when it runs, not when it is made, so SetBase has to name the
    // entry to compare with beforehand. It holds a pointer to this list and must not outlive it.
    return [this, column](const TCVBaseListObject& e) {
      const TStatsEntry* a = AsStats(&e);
      const TOne_text_stats_rec empty;
      return FloatComparison(SortValue(column, a ? a->fdata : empty), SortValue(column, fSortBase ? fSortBase->fdata : empty));
    };
  }
  return [this](const TCVBaseListObject& e) {
    const TStatsEntry* a = AsStats(&e);
    return BaseStringComparison(a ? a->FullFilename() : std::u16string(),
                                fSortBase ? fSortBase->FullFilename() : std::u16string(), kCaseInsensitive);
  };
}

void TCVStatsList::Set1Sort(int32_t level, int32_t sort) {
  // The base call comes first so that the comparison installed below is the one that stands.
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (level < 0 || level >= TSortSettings::kLevels) return;
  SetStageComparison(level, ComparisonFor(sort));
  // Only the first level is mirrored in sort_system; an unknown number is recorded as the
  // file-name sort, matching what ComparisonFor does with it.
  if (level == 0)
    sort_system = sort >= 0 && sort < kStatsSortSystemCount ? static_cast<stats_sort_system>(sort) : stats_filename;
}

// Keeps a pointer, not a copy, so the entry has to stay alive while comparisons run. An entry of
// another kind gives null, which compares as an empty record.
void TCVStatsList::SetBase(const TCVBaseListObject& entry, int32_t) { fSortBase = AsStats(&entry); }

int32_t TCVStatsList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  // The inverse of ComparisonFor's step from sort to column: column 5 asks for sort 4 if it lies
  // in the range. The row number, the file name and columns beyond the range sort by file name.
  if (trueColumn > stats_filename + 1 && trueColumn < kColumnCount) return trueColumn - 1;
  return stats_filename;
}

// --- Cells ---

void TCVStatsList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  // Computed columns are tried before the record, because RecordValue does not know them.
  if (ParsedNumericalData(trueColumn, row, result)) return;  // a computed column
  const TOne_text_stats_rec* r = RecordOfRow(row);
  if (r == nullptr) return;
  // Drops what the base call filled in, so a column without a value does not show a leftover one.
  result = TNumericalData();
  RecordValue(trueColumn, row, *r, GetDisplayWordsPerMillion(), result);
}

bool TCVStatsList::IsEmptyDataColumn(int32_t trueColumn) const {
  const bool base = TCVBaseLemmaMatchCapableList::IsEmptyDataColumn(trueColumn);
  // The number and file-name columns keep the base's answer, and a column the base already calls
  // empty is not searched.
  if (trueColumn <= stats_filename + 1 || base) return base;
  for (int32_t row = 0; row < TotalRowCount(); ++row) {
    TNumericalData d;
    if (const TOne_text_stats_rec* r = RecordOfRow(row)) RecordValue(trueColumn, row, *r, kSortDisplayMode, d);
    // One value above 0 in a text or in the overall row is enough to keep the column. Zeros count
    // as empty, and the display mode does not matter as only the sign is tested.
    if (d.fValue > 0) return false;
  }
  return true;
}

void TCVStatsList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (row < 0) return;  // the heading row, as the base made it
  // The base counts the entries only; here the rows count the overall row first.
  cell.fFilled = true;
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  if (gridKind == kFileListGridKind) {
    // A list of files: one row per text, no overall row.
    const TStatsEntry* e = Entry(row);
    if (e == nullptr) return;
    if (column == 0) {
      cell.fValueKind = kCellNumber;
      cell.fValue = row + 1;
    } else if (column == 1) {
      cell.fText = e->FullFilename();
      // The status is asked for whenever this cell is drawn, so it follows files that come and go.
      cell.fFileStatus = GetFileStatusOfAFile(U8(cell.fText), GetUNCNetworkFilesChecking());
    }
    return;
  }
  if (row >= TotalRowCount()) return;
  const int32_t i = ConvertedForOverallCount(row);
  // Null stands for the overall row from here on: it shows its caption in column 1 and has neither
  // a number nor a category.
  const TStatsEntry* e = i >= 0 ? Entry(i) : nullptr;
  if (column == 0) {
    if (e) cell.fText = U16(std::to_string(i + 1));
  } else if (column == 1) {
    cell.fText = e ? e->FullFilename() : Overall_stats.filename;
  } else if (IsASetColumnColumn(column)) {
    if (e) cell.fText = e->GetCategory();
  } else {
    TNumericalData d;
    // Going through NumericalData rather than RecordValue lets computed columns fill their cells
    // too.
    NumericalData(column, row, d);
    PutNumber(d, cell);
  }
}

// --- Look-ups and replacing ---

int32_t TCVStatsList::Find_Word(std::u16string_view) {
  // The word compared is the one the base class holds in SearchWord(), not the argument, so it
  // must be set before this call. Full names are compared, folder included.
  SetSearchComparison([this](const TCVBaseListObject& e) {
    const TStatsEntry* s = AsStats(&e);
    return BaseStringComparison(s ? s->FullFilename() : std::u16string(), SearchWord(), kCaseInsensitive);
  });
  return BaseSearch();
}

int32_t TCVStatsList::Find_PosWord(std::u16string_view word) {
  // Positions are looked for in the full name, so a match may lie in the folder part.
  SetPositionText([](const TCVBaseListObject& e) {
    const TStatsEntry* s = AsStats(&e);
    return s ? s->FullFilename() : std::u16string();
  });
  return TCVBaseLemmaMatchCapableList::Find_PosWord(word);
}

int32_t TCVStatsList::DoAFilenameSearchAndReplace(std::u16string_view search, std::u16string_view replace,
                                                  bool withinPathOnly) {
  // An empty search would match at the start of each name and insert the replacement there.
  if (search.empty()) return 0;
  const uint32_t lcid = Holder() ? Holder()->LCID() : 0;
  const std::u16string uppered = Capitalised(lcid, search);
  int32_t replaced = 0;
  auto replaceIn = [&](std::u16string& text) {
    // Only the first match in a string is replaced: "old" to "new" turns "old/old" into "new/old".
    const int64_t at = CaseInsensitiveUpperedPos(uppered, text, lcid);
    if (at < 0) return;
    text.replace(static_cast<size_t>(at), search.size(), replace);
    ++replaced;
  };
  // Within paths the folder table is edited, so one change moves the texts of that folder together
  // and counts once. Two folders may end up with the same text; their indexes still resolve.
  // Otherwise the names held by the entries are edited and their folders stay.
  if (withinPathOnly) {
    const int32_t n = static_cast<int32_t>(folderlist.size());
    for (int32_t i = 0; i < n; ++i) {
      MyYieldProcess();
      ShowThisPercent(PercentOf(i, n));
      replaceIn(folderlist[static_cast<size_t>(i)]);
    }
  } else {
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
      MyYieldProcess();
      ShowThisPercent(PercentOf(i, n));
      if (TStatsEntry* e = Entry(i)) replaceIn(e->fdata.filename);
    }
  }
  ShowThisPercent(0);
  // A search without a match leaves the list's modified state alone.
  if (replaced > 0) SetModified(kModifiedEdited);
  return replaced;
}

}  // namespace corvane
