// The detailed-consistency list and its relations list: sort keys, comparisons and sorting.
#include <algorithm>

#include "foundation/cvbaseholder.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "wordlist/detailedconsistencylist.h"
#include "wordlist/wordlist_document_link.h"

namespace corvane {
namespace {

// Orders the rows of both lists by one sort key per level. A grid column is first turned into a
// key, and Set1Sort then registers for its level a comparison that ends in CompareAtLevel. SetBase
// must store the entry to measure against before anything is compared at that level; for some keys
// of the main list it also works out a number or a reversed text in advance. The key, and for a
// text column the column noted for the level, must therefore stay unchanged between SetBase and
// the comparisons that follow.
constexpr size_t kLanguageChars = 51;

// Judges the first UTF-16 unit alone; an empty word counts as not capitalised, which also keeps
// front() from being called on it.
bool StartsWithCapital(const std::u16string& w) { return !w.empty() && (CharKindC1(w.front()) & kC1Upper) != 0; }

bool ValidLevel(int32_t level) { return level >= 0 && level < TSortSettings::kLevels; }

// What the lemmas column shows: the forms joined here and those joined in the texts' lists.
int64_t LemmaCount(const TDetailedConsistencyEntry& e) {
  return static_cast<int64_t>(e.JoinList().size()) + e.data.lemma_count;
}

}  // namespace

// --- TDetailedConsistencyList ---

int32_t TDetailedConsistencyList::IntegerToDCSort(int32_t column, int32_t stage) const {
  // The fixed columns are matched first, because the text columns are open-ended and are
  // recognised by their position after kFirstTextColumn.
  switch (column) {
    case kColTotal: return dc_total;
    case kColTexts: return dc_n_files;
    case kColLemmas: return dc_lemmas;
    case kColSet: return dc_category;
    default: break;
  }
  if (column < kFirstTextColumn) return dc_alphabetical;
  const int32_t j = column - kFirstTextColumn;
  // One key, dc_freq, serves every text column, so the column itself is kept per stage. With j = 2
  // at stage 1, level 1 compares freqs[2], while level 0 can still use another text. A column
  // beyond the texts or an invalid stage leaves the noted columns as they were.
  if (j < fNTexts && ValidLevel(stage)) current_dc_freqnum[static_cast<size_t>(stage)] = j;
  return dc_freq;
}

int32_t TDetailedConsistencyList::FreqOfStage(const TDetailedConsistency_rec& d, int32_t level) const {
  const int32_t j = current_dc_freqnum[static_cast<size_t>(level)];
  // A row whose vector is too short for the column, or a level with a negative column, counts as
  // frequency 0.
  return j >= 0 && static_cast<size_t>(j) < d.freqs.size() ? d.freqs[static_cast<size_t>(j)] : 0;
}

int32_t TDetailedConsistencyList::CompareAtLevel(int32_t level, const TDetailedConsistencyEntry& e) const {
  const TSortBase& b = fSortBase[static_cast<size_t>(level)];
  // Without a base entry the level reports a tie, so it has no say in the order.
  if (b.fEntry == nullptr) return 0;
  const TDetailedConsistency_rec& x = e.data;
  const TDetailedConsistency_rec& y = b.fEntry->data;
  switch (StageKey(level)) {
    case dc_alphabetical: return BaseStringComparison(x.w, y.w, kCaseSensitive);
    // For this key, as for word length, frequency and lemmas, only the entry's side is worked out
    // here; the base's side waits in fNumber. SetBase must derive it in the same way, so change
    // both switches together.
    case dc_case_sensitive: return IntegerComparison(StartsWithCapital(x.w) ? 1 : 0, b.fNumber);
    case dc_reverse_alphabetical:
      // Reversing the word makes the comparison run from its last letter, which brings equal
      // endings together: "walking" is compared as "gniklaw". The buffer is a member, so its
      // storage is reused from one comparison to the next.
      fReverseBuffer.assign(x.w.rbegin(), x.w.rend());
      return BaseStringComparison(fReverseBuffer, b.fText, kCaseSensitive);
    case dc_word_length: return IntegerComparison(static_cast<int64_t>(x.w.size()), b.fNumber);
    case dc_n_files: return IntegerComparison(x.n_files, y.n_files);
    case dc_total: return IntegerComparison(x.row_total, y.row_total);
    case dc_freq: return IntegerComparison(FreqOfStage(x, level), b.fNumber);
    case dc_category: {
      int32_t c = BaseStringComparison(e.GetCategory(), b.fEntry->GetCategory(), kCaseSensitive);
      // Equal category names are separated by their colour.
      if (c == 0) c = IntegerComparison(e.GetCategoryColour(), b.fEntry->GetCategoryColour());
      return c;
    }
    case dc_lemmas: return IntegerComparison(LemmaCount(e), b.fNumber);
    default: return 0;
  }
}

void TDetailedConsistencyList::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (!ValidLevel(level) || sort < 0 || sort >= dc_sort_key_count) return;
  // The lambda holds the level, not the key, so CompareAtLevel looks the key up again at each
  // call. The cast relies on this list holding TDetailedConsistencyEntry objects.
  SetStageComparison(level, [this, level](const TCVBaseListObject& e) {
    return CompareAtLevel(level, static_cast<const TDetailedConsistencyEntry&>(e));
  });
  if (level == 0 && sort == dc_alphabetical) SetMainSortAlphabetical(true);
}

void TDetailedConsistencyList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (!ValidLevel(stage)) return;
  // Every entry of the list is one of its own kind.
  const auto* e = static_cast<const TDetailedConsistencyEntry*>(&entry);
  TSortBase& b = fSortBase[static_cast<size_t>(stage)];
  // Only the pointer is kept, so the base entry has to stay alive while others are compared with
  // it.
  b.fEntry = e;
  switch (StageKey(stage)) {
    case dc_case_sensitive: b.fNumber = StartsWithCapital(e->data.w) ? 1 : 0; break;
    case dc_reverse_alphabetical: b.fText.assign(e->data.w.rbegin(), e->data.w.rend()); break;
    case dc_word_length: b.fNumber = static_cast<int64_t>(e->data.w.size()); break;
    // Reads the column that IntegerToDCSort noted for this stage, so that call has to come before
    // this one.
    case dc_freq: b.fNumber = FreqOfStage(e->data, stage); break;
    case dc_lemmas: b.fNumber = LemmaCount(*e); break;
    default: break;  // the others compare the records directly
  }
}

void TDetailedConsistencyList::SetThreeSorts(int32_t alphabeticalType, int32_t main, int32_t second, int32_t third) {
  // Only the main key is replaced by a variant of the alphabetical order; the second and third are
  // used as given. With type 2 and a main key of dc_alphabetical, level 0 sorts by word length,
  // while type 0 keeps plain alphabetical order.
  if (main == dc_alphabetical) {
    switch (alphabeticalType) {
      case 1: main = dc_reverse_alphabetical; break;
      case 2: main = dc_word_length; break;
      case 3: main = dc_case_sensitive; break;
      default: break;
    }
  }
  Set1Sort(0, main);
  Set1Sort(1, second);
  Set1Sort(2, third);
}

void TDetailedConsistencyList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, dc_alphabetical);
  SetMainSortAlphabetical(true);
}

void TDetailedConsistencyList::EnsureAlphabeticalAscendingSort() {
  SetSortSettingsToDefault(false);
  Set1Sort(0, dc_alphabetical);
  // Toggling is the means used here to set the direction, so it happens only when the order is
  // descending; an unconditional toggle would reverse an order that is already right.
  if (!GetSortAscending(0)) ToggleMainSortAscends();
}

void TDetailedConsistencyList::CompleteResort(uint32_t locale, int32_t column) {
  // The locale is passed on before the sort starts, so that the holder already has it while rows
  // are compared.
  if (Holder()) Holder()->SetLCID(locale);
  if (Count() > kProgressRows) {
    std::u16string language = WordListDocumentLinkOf(Holder()).DocumentLanguageName();
    // Cuts long names to 51 UTF-16 units to keep the message short; shorter names stay whole.
    if (language.size() > kLanguageChars) language.resize(kLanguageChars);
    ShowShortMessage(Res16(R::CVSort) + u" (" + language + u")");
  }
  // Both bounds are inclusive, so an empty list passes the range 0 to -1.
  DoASort(column, 0, Count() - 1);
  ShowThisPercent(0);
}

// --- TDetailedConsistencyRelationsList ---

int32_t TDetailedConsistencyRelationsList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  // Set columns can have numbers other than 7, so they are tested before the switch, whose default
  // would sort them by relation.
  if (trueColumn == 7 || IsASetColumnColumn(trueColumn)) return dcr_category;
  switch (trueColumn) {
    case 1: return dcr_file1_name;
    case 2: return dcr_file1_types;
    case 3: return dcr_file2_name;
    case 4: return dcr_file2_types;
    case 5: return dcr_shared_types;
    default: return dcr_relation;
  }
}

int32_t TDetailedConsistencyRelationsList::CompareAtLevel(int32_t level,
                                                          const TDetailedConsistencyRelationsEntry& e) const {
  // No values are prepared for this list: each key reads both records directly, so the stored
  // pointer is the whole base.
  const TDetailedConsistencyRelationsEntry* b = fSortBase[static_cast<size_t>(level)];
  if (b == nullptr) return 0;
  const TInterFileRelation& x = e.dcr_data;
  const TInterFileRelation& y = b->dcr_data;
  switch (GetSortSystem(level)) {
    case dcr_relation: return FloatComparison(x.relation, y.relation);
    case dcr_shared_types: return IntegerComparison(x.word_type_matches, y.word_type_matches);
    case dcr_file1_types: return IntegerComparison(x.file1_Total, y.file1_Total);
    case dcr_file2_types: return IntegerComparison(x.file2_total, y.file2_total);
    case dcr_file1_name: return BaseStringComparison(x.file1_name, y.file1_name, kCaseSensitive);
    case dcr_file2_name: return BaseStringComparison(x.file2_name, y.file2_name, kCaseSensitive);
    case dcr_category: {
      int32_t c = BaseStringComparison(e.GetCategory(), b->GetCategory(), kCaseSensitive);
      if (c == 0) c = IntegerComparison(e.GetCategoryColour(), b->GetCategoryColour());
      return c;
    }
    default: return 0;
  }
}

void TDetailedConsistencyRelationsList::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (!ValidLevel(level)) return;
  // Look-ups search by the first name, which no key here keeps in the base's word order.
  if (level == 0) SetMainSortAlphabetical(false);
  // An unknown key leaves here after the alphabetical flag has been cleared, and no comparison is
  // registered for it.
  if (sort < 0 || sort >= dcr_sort_key_count) return;
  SetStageComparison(level, [this, level](const TCVBaseListObject& e) {
    return CompareAtLevel(level, static_cast<const TDetailedConsistencyRelationsEntry&>(e));
  });
}

void TDetailedConsistencyRelationsList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (ValidLevel(stage))
    fSortBase[static_cast<size_t>(stage)] = static_cast<const TDetailedConsistencyRelationsEntry*>(&entry);
}

void TDetailedConsistencyRelationsList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, dcr_relation);
  // The default order is by strength of relation, so the list must not be treated as alphabetical.
  SetMainSortAlphabetical(false);
}

}  // namespace corvane
