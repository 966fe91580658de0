// Patterns of a concordance: the per-position trees, the list and their computation.
#include "concordance/patterns_list.h"

#include <algorithm>

#include "platform/runtime/stringforms.h"
#include "platform/runtime/yield.h"

namespace corvane {

// Counts the words at eleven consecutive positions of each concordance line and turns the counts
// into a ranked table. ComputePatterns feeds one TPatternTree per position, has each tree filter
// and sort its words into fFreqList, then builds row r from the r-th word of every list. Words in
// one row therefore share only a rank and need not occur together. The list and entry methods
// store those rows and show them, column c standing for position c + 44.
inline constexpr int32_t kFirstPatternPosition = 45;

TPatternTree::TPatternTree(int32_t span, int32_t minimumLength, int32_t minimumFrequency)
    : fspan(span), fMinimum_length(minimumLength), fminimum_frequency(minimumFrequency) {
  fTreeInUnicode = true;
  Seed_Tree();
}

// Words are compared by UTF-16 code units, so forms differing only in case count as separate
// words.
int TPatternTree::Compare(const TPatternTreeRec& a, const TPatternTreeRec& b) const {
  const int c = a.word.compare(b.word);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Seeds enter with frequency 0, so a seed key counts as a word only once a line has supplied it.
void TPatternTree::Seed_Tree() {
  for (std::u16string_view k : kSeedKeysUnicode) Add_One(TPatternTreeRec{std::u16string(k), 0});
}

void TPatternTree::BuildFreqList(const std::function<bool(const std::u16string&)>& stopped) {
  fFreqList.clear();
  Traverse([&](TPatternTreeRec& r) {
    // The test for 0 keeps unused seeds out even when the minimum frequency is 0.
    if (r.freq == 0 || r.freq < fminimum_frequency) return;
    // The limit itself is excluded: with a minimum length of 3, a word needs 4 code units to stay.
    if (static_cast<int32_t>(r.word.size()) <= fMinimum_length) return;
    if (stopped && stopped(r.word)) return;
    fFreqList.push_back(r);
  });
  // A stable sort leaves words of equal frequency in the order Traverse gave them.
  std::stable_sort(fFreqList.begin(), fFreqList.end(),
                   [](const TPatternTreeRec& a, const TPatternTreeRec& b) { return a.freq > b.freq; });
}

bool TPatternEntry::SaveToStream(TStream& s) {
  for (int32_t f : data.freqs)
    if (!s.WriteInt32(f)) return false;
  for (const std::u16string& w : data.words)
    if (!WriteUnknownLengthPointer(s, w, 1)) return false;
  return s.WriteInt32(data.sw_number);
}

bool TPatternEntry::ReadFromStream(TStream& s) {
  // An entry without a list is read in the current layout, sw_number included.
  const int32_t v = Parent() ? Parent()->GetVersionNumber() : TPatternsList::kListVersion;
  // Reading into a local record leaves data unchanged when the stream fails part way.
  TPatternEntryRec r;
  for (int32_t& f : r.freqs)
    if (!s.ReadInt32(f)) return false;
  for (std::u16string& w : r.words)
    if (!ReadUnknownLengthText(s, w)) return false;
  if (v > 10 && !s.ReadInt32(r.sw_number)) return false;
  data = std::move(r);
  if (Parent())
    for (int32_t f : data.freqs)
      if (f > 0) Parent()->WidenFrequencyRange(f);
  return true;
}

bool TPatternsList::SaveToStream(TStream& s) {
  // Entries write sw_number whatever the version, so the version must exceed 10 before saving;
  // otherwise a reader would skip that field and misread what follows.
  RaiseVersionNumber(kListVersion);
  return TCVBaseLemmaMatchCapableList::SaveToStream(s);
}

TPatternsList::TPatternsList(TCVBaseHolder* holder, int32_t signature)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TPatternEntry>(), signature, kListPatterns, kGridKind) {}

TPatternEntryRec TPatternsList::PatternData(int32_t row) const {
  const TPatternEntry* e = At(row);
  return e != nullptr ? e->data : TPatternEntryRec();
}

void TPatternsList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  const TPatternEntry* e = At(row);
  if (e == nullptr) return;
  if (trueColumn > kPatternPositions) {
    TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
    return;
  }
  if (trueColumn == 0) result.fValue = static_cast<float>(row + 1);
  else if (trueColumn > 0) result.fValue = static_cast<float>(e->data.freqs[static_cast<size_t>(trueColumn - 1)]);
}

void TPatternsList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // Parsed columns keep what the base class filled in; a row past the end goes on and becomes a
  // blank text cell.
  if (row < 0 || column > kPatternPositions || column < 0) return;
  const TPatternEntry* e = At(row);
  cell.fFilled = true;
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  if (e == nullptr) return;
  if (column == 0) {
    cell.fValueKind = kCellNumber;
    cell.fValue = row + 1;
    return;
  }
  // Column 6, for example, gives index 5, which is position 50, the node.
  const size_t i = static_cast<size_t>(column - 1);
  cell.fText = e->data.words[i];
  if (e->data.freqs[i] > 0) cell.fValue = e->data.freqs[i];
}

bool ComputePatterns(TConcordanceList& conc, const TPatternOptions& options, TPatternsList& list) {
  list.Clear();
  if (conc.Count() == 0) return false;
  std::vector<std::unique_ptr<TPatternTree>> trees;
  for (int32_t i = 0; i < kPatternPositions; ++i)
    trees.push_back(std::make_unique<TPatternTree>(kFirstPatternPosition + i, options.minimum_length,
                                                   options.minimum_frequency));
  // A stop request ends only the counting; rows are still built from the lines counted so far.
  for (int32_t row = 0; row < conc.Count() && GetPanicState() < kStopNow; ++row) {
    const TConcordanceEntry* entry = conc.At(row);
    if (entry == nullptr || entry->HasState(kEntryDeleted)) continue;
    // prepare_line may alter the record, so it works on a copy and the concordance keeps its own
    // text.
    TConcordanceEntry copy(&conc, entry->fData);
    if (options.prepare_line && !options.prepare_line(copy.fData)) continue;
    for (int32_t i = 0; i < kPatternPositions; ++i) {
      TPositionWord w;
      bool lemmatised = false;
      // A new word starts at 1; a repeated one is raised by Do_Found_Match.
      if (conc.WordAtPosition(copy, kFirstPatternPosition + i, w, lemmatised))
        trees[static_cast<size_t>(i)]->Add_One(TPatternTreeRec{std::move(w.word), 1});
    }
  }
  size_t m = 0;
  for (auto& t : trees) {
    t->BuildFreqList(options.stopped);
    m = std::max(m, t->fFreqList.size());
  }
  // The longest list sets the row count: lists of 3, 1 and 0 words give 3 rows, and the shorter
  // ones leave frequency 0 and an empty word.
  for (size_t r = 0; r < m; ++r) {
    TPatternEntryRec rec;
    for (size_t i = 0; i < trees.size(); ++i) {
      const std::vector<TPatternTreeRec>& kept = trees[i]->fFreqList;
      if (r >= kept.size()) continue;
      rec.freqs[i] = kept[r].freq;
      rec.words[i] = kept[r].word;
    }
    list.Add(std::make_unique<TPatternEntry>(&list, std::move(rec)));
  }
  list.patterns_computed = true;
  return list.Count() > 0;
}

}  // namespace corvane
