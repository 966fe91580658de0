// The word list's stream form: an unused byte, the frequency order, then the result-list base's
// part with the entries.
#include <exception>

#include "platform/runtime/identity.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

}  // namespace

int64_t TCVWordList::EntryMinimumStreamSize() const { return TWordlistEntry::MinimumStreamSize(GetVersionNumber()); }

// Marks rows to be skipped on saving, by two separate index settings. With only the plain setting
// on, "of the" is marked, while "of * the" counts as a phrase frame and is kept. An entry without
// a space, such as "a*", is never marked.
void TCVWordList::MarkLeftOutClusters() {
  const TWordClusterSettingsRec c = GetWordlistIndexSettings().ClusterSettings();
  const bool plain = c.Get(TWordClusterSettingsRec::LeaveOutPlainClusters) != 0;
  const bool frames = c.Get(TWordClusterSettingsRec::LeaveOutPhraseFrames) != 0;
  if (!plain && !frames) return;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TWordlistEntry* e = At(i);
    if (e == nullptr) continue;
    const std::u16string whole = e->WordWithAffixes();
    const bool cluster = whole.find(u' ') != std::u16string::npos;
    const bool frame = whole.find(u'*') != std::u16string::npos;
    SetNotForSaving(i, cluster && (frame ? frames : plain));
  }
}

// Turns the frequency order into row numbers that hold after the skipped rows are gone. With four
// rows, row 1 skipped and the order 3,1,0,2, the new numbers are 0,-1,1,2 and the result is 2,0,1.
std::vector<int32_t> TCVWordList::FrequencyOrderOfSavedRows() {
  const int32_t n = Count();
  if (n == 0) return {};
  if (!FrequencyOrderValid()) DoAnyFreqSorting();
  // Saved rows are renumbered as they will be read back.
  std::vector<int32_t> newRow(static_cast<size_t>(n), -1);
  int32_t saved = 0;
  for (int32_t i = 0; i < n; ++i)
    if (Get(i) != nullptr && !GetNotForSaving(i)) newRow[static_cast<size_t>(i)] = saved++;
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(saved));
  for (int32_t r : fFreqNums)
    if (newRow[static_cast<size_t>(r)] >= 0) order.push_back(newRow[static_cast<size_t>(r)]);
  return order;
}

bool TCVWordList::SaveToStream(TStream& s) {
  RaiseVersionNumber(kWordListVersion);
  try {
    // Marking comes first because the order written next leaves out and renumbers around the
    // marked rows.
    MarkLeftOutClusters();
    const std::vector<int32_t> order = FrequencyOrderOfSavedRows();
    if (!s.WriteUInt8(0) || !s.WriteInt32(static_cast<int32_t>(order.size())) || !s.WriteInt32s(order)) return false;
  } catch (const std::exception&) {
    return false;
  }
  return TCVBaseLemmaMatchCapableList::SaveToStream(s);
}

// A failed read or an exception empties the list and both order vectors, so no partly read rows
// remain.
bool TCVWordList::ReadFromStream(TStream& s) {
  bool ok = false;
  try {
    ok = ReadBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    Clear();
    fFreqNums.clear();
    fRankOrders.clear();
  }
  ClearModificationFlags();
  return ok;
}

bool TCVWordList::ReadBody(TStream& s) {
  // Reset before the base reads the entries, since entries report to NoteEntryRead during that
  // read.
  fRankOrders.clear();
  fHasDispersionData = false;
  fDispersionsRead = 0;
  fHasWords = false;
  fBasedOnClusters = false;
  uint8_t unused = 0;
  int32_t n = 0;
  if (!s.ReadUInt8(unused) || !s.ReadInt32(n) || n < 0 || !s.CountFits(n, 4)) return false;
  std::vector<int32_t> order(static_cast<size_t>(n));
  if (!s.ReadInt32s(order)) return false;
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;

  const int32_t count = Count();
  if (n == count) {
    // The stored order must name every row once.
    std::vector<bool> seen(order.size(), false);
    // As the length already equals the row count, range and repeat checks are enough to prove a
    // permutation: for three rows, 2,0,2 fails at the second 2.
    for (int32_t r : order) {
      if (r < 0 || r >= count || seen[static_cast<size_t>(r)]) return false;
      seen[static_cast<size_t>(r)] = true;
    }
    // The stored numbers are positions at saving time, so they are usable only while the rows
    // still stand in that order.
    if (SortSettings().fSortedAsSaved) fFreqNums = std::move(order);
    else DoAnyFreqSorting();  // the rows were sorted after reading
  } else {
    DoAlphabeticalAscendingSort();
  }
  if (fDispersionsRead == 0 && count > 0 && ListType() == kListWordList) StoredListInfo().SetSomeDataFieldsMissing(true);
  if (GetVersionNumber() < kWordListVersion || (!HasAffixes() && !fHasWords)) ScanForWordsAndAffixes();
  // Only a treatment of 0 is raised to 1; another value already set in the document is kept.
  if (HasAffixes() && Document().DocumentTagTreatment() == 0) Document().SetDocumentTagTreatment(1);
  return true;
}

void TCVWordList::ScanForWordsAndAffixes() {
  for (int32_t i = 0; i < Count(); ++i) {
    const TWordlistEntry* e = At(i);
    if (e == nullptr) continue;
    if (!fBasedOnClusters && WordsInText(e->data.fWord) > 1) fBasedOnClusters = true;
    if (!e->data.fWord.empty()) fHasWords = true;
    // One entry with a prefix or suffix settles the question and ends the scan, after that row's
    // own words have been counted.
    if (!e->data.fPrefix.empty() || !e->data.fSuffix.empty()) {
      StoredListInfo().fCarriesTags = true;
      break;
    }
    if (fHasWords && HasAffixes()) break;
  }
}

}  // namespace corvane
