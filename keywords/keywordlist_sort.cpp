// The key-word list: sort keys and their comparisons, header sorts and look-ups.
#include <cmath>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "keywords/keywordlist.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// Turns sort keys and header clicks into comparisons for the list's sorts, and looks words up.
// Set1Sort stores for a level the comparison that ComparisonFor makes; SetBase then notes the
// entry that others are measured against at that level. The comparisons hold the list and the
// level, not the entry, so they follow the base as it moves. Find_Word uses a comparison of its
// own with BaseSearch.
const TKeyWordEntry* AsKeyWord(const TCVBaseListObject& e) { return dynamic_cast<const TKeyWordEntry*>(&e); }

bool BeginsWithCapital(const std::u16string& word) {
  if (word.empty()) return false;
  size_t i = 0;
  UChar32 c;
  // U16_NEXT joins a surrogate pair into one code point, so capitals outside the basic plane are
  // recognised too.
  U16_NEXT(word.data(), i, word.size(), c);
  return u_isupper(c);
}

}  // namespace

// Null means a level out of range or a base that is no key-word entry; the comparisons then answer
// 0, which is a tie.
const TKeyWordEntry* TKeyWordList::SortBase(int32_t stage) const {
  return stage >= 0 && stage < TSortSettings::kLevels ? fSortBase[static_cast<size_t>(stage)] : nullptr;
}

// The pointer kept here is not a copy and owns nothing, so the entry must stay alive while
// comparisons of this stage run.
void TKeyWordList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (stage >= 0 && stage < TSortSettings::kLevels) fSortBase[static_cast<size_t>(stage)] = AsKeyWord(entry);
}

double TKeyWordList::SortNumber(const TKeyWordEntry& e, int32_t sort) const {
  const TKeyword_entry_rec& r = e.data;
  switch (sort) {
    case kKWSortCapital: return BeginsWithCapital(r.word) ? 1 : 0;
    case kKWSortFreq: return r.Freq();
    case kKWSortRefFreq: return r.RefFreq();
    case kKWSortKeyness: return r.Keyness();
    // Without the sign a keyness of -30 ranks above one of 20.
    case kKWSortAbsKeyness: return std::fabs(r.Keyness());
    case kKWSortBIC: return FloatCorrectedIfBelowZero(r.BICScore(), r.Negative());
    case kKWSortLogRatio: return r.LogRatio();
    case kKWSortNTexts: return r.NTexts();
    case kKWSortJoined: return static_cast<double>(e.JoinList().size());
    case kKWSortRelativeEntropy: return RelativeEntropyOf(e);
    default: return 0;
  }
}

// The result has the sign of the entry compared with the base. Whether the order runs up or down
// is set apart from it, by SetSortAscending.
TEntryCompare TKeyWordList::ComparisonFor(int32_t sort, int32_t level) const {
  switch (sort) {
    case kKWSortWord:
      return [this, level](const TCVBaseListObject& e) {
        const TKeyWordEntry* b = SortBase(level);
        return b ? CompareWords(e, b->data.word, b->data.prefix, b->data.suffix, kCaseSensitive) : 0;
      };
    case kKWSortReverse: return [this](const TCVBaseListObject& e) { return CompareWordsReverse(e); };
    case kKWSortLength: return [this](const TCVBaseListObject& e) { return CompareWordsByLength(e); };
    case kKWSortPrefix:
    case kKWSortSuffix:
    case kKWSortCategory:
      return [this, level, sort](const TCVBaseListObject& e) {
        const TKeyWordEntry* b = SortBase(level);
        if (b == nullptr) return 0;
        if (sort == kKWSortPrefix) return BaseStringComparison(e.MainWordPrefix(), b->data.prefix, kCaseSensitive);
        if (sort == kKWSortSuffix) return BaseStringComparison(e.MainWordSuffix(), b->data.suffix, kCaseSensitive);
        return BaseStringComparison(e.GetCategory(), b->GetCategory(), kCaseSensitive);
      };
    default:
      // Numeric keys share this branch. A key that SortNumber does not know gives 0 on both sides,
      // hence a tie.
      return [this, level, sort](const TCVBaseListObject& e) {
        const TKeyWordEntry* a = AsKeyWord(e);
        const TKeyWordEntry* b = SortBase(level);
        return a && b ? FloatComparison(SortNumber(*a, sort), SortNumber(*b, sort)) : 0;
      };
  }
}

void TKeyWordList::Set1Sort(int32_t level, int32_t sort) {
  if (level < 0 || level >= TSortSettings::kLevels) return;
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  // This follows the base call so that the comparison made here is the one that stands. A key
  // outside the list's own range keeps what the base set.
  if (sort >= 0 && sort < kKWSortKeyCount) SetStageComparison(level, ComparisonFor(sort, level));
}

void TKeyWordList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, kKWSortKeyness);
  SetSortAscending(0, false);
}

void TKeyWordList::EnsureAlphabeticalAscendingSort() {
  // The reset comes first because it chooses keyness, descending; the lines after it put the word
  // sort in its place.
  SetSortSettingsToDefault(false);
  SetMainSortAlphabetical(true);
  Set1Sort(0, kKWSortWord);
  SetSortAscending(0, true);
}

// The main level maps a column to its own key, with shares sorting by their frequency and p by
// keyness. Levels 1 and 2 are tie-breakers and choose between keyness and the word.
int32_t TKeyWordList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  if (level == 0) {
    if (IsASetColumnColumn(trueColumn)) return kKWSortCategory;
    switch (trueColumn) {
      case kColKeyWord:
        switch (fWordColumnDisplay) {
          case kKWWordReversed: return kKWSortReverse;
          case kKWWordByLength: return kKWSortLength;
          case kKWWordByCapital: return kKWSortCapital;
          default: return kKWSortWord;
        }
      case kColFreq:
      case kColFreqShare: return kKWSortFreq;
      case kColTexts: return kKWSortNTexts;
      case kColRefFreq:
      case kColRefShare: return kKWSortRefFreq;
      case kColBIC: return kKWSortBIC;
      case kColKeyness:
      case kColP: return kKWSortKeyness;
      case kColLogRatio: return kKWSortLogRatio;
      case kColLemmas: return kKWSortJoined;
      default: return kKWSortWord;
    }
  }
  if (level == 1 || level == 2) {
    // The range test relies on the enum order of the columns from kColFreq to kColRefShare; a
    // column placed between them joins the group.
    const bool byKeyness = IsASetColumnColumn(trueColumn) || (trueColumn >= kColFreq && trueColumn <= kColRefShare) ||
                           (trueColumn == kColKeyWord && fWordColumnDisplay != kKWWordByCapital);
    return byKeyness ? kKWSortKeyness : kKWSortWord;
  }
  return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
}

// --- Look-ups ---

int32_t TKeyWordList::CompareWords(const TCVBaseListObject& Item, std::u16string_view word,
                                   std::u16string_view prefix, std::u16string_view suffix,
                                   TCaseSensitivity cs) const {
  int32_t r = BaseStringComparison(Item.MainWordOnly(), word, cs);
  // The affixes matter just for equal words, and then the prefix goes before the suffix. With both
  // switches off, entries that differ in affixes alone compare as equal.
  if (r == 0 && ComparePrefix()) r = BaseStringComparison(Item.MainWordPrefix(), prefix, cs);
  if (r == 0 && CompareSuffix()) r = BaseStringComparison(Item.MainWordSuffix(), suffix, cs);
  return r;
}

int32_t TKeyWordList::CompareWords(const TCVBaseListObject& Item) const {
  return CompareWords(Item, SearchWord(), SearchPrefix(), SearchSuffix(), SearchCase());
}

int32_t TKeyWordList::Find_Word(std::u16string_view word) {
  // The lambda holds its own string because a view would depend on the caller's text for as long
  // as the comparison stays set.
  SetSearchComparison([this, w = std::u16string(word)](const TCVBaseListObject& e) {
    return BaseStringComparison(e.MainWordOnly(), w, SearchCase());
  });
  return BaseSearch();
}

int32_t TKeyWordList::Find_Word(std::u16string_view word, std::u16string_view prefix, std::u16string_view suffix) {
  SetSearchComparison([this, w = std::u16string(word), p = std::u16string(prefix),
                       s = std::u16string(suffix)](const TCVBaseListObject& e) {
    return CompareWords(e, w, p, s, SearchCase());
  });
  return BaseSearch();
}

}  // namespace corvane
