// The word list: comparisons, sort keys, sorting, the frequency order and look-ups.
#include <algorithm>

#include "foundation/cvbaseholder.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

// Orders the rows of a word list and finds words in it. A sort level gets its key through
// Set1Sort; SetBase then stores the values of the row compared against, and CompareAtLevel sets
// other rows beside them, so both must follow the same key. DoASort puts the whole list in order
// and then rebuilds the frequency order, which holds row numbers and is stale once rows move. The
// look-ups compare word, prefix and suffix in the same order as the alphabetical sort.
constexpr int32_t kPercentMask = 0xFFF;  // a per cent every 4,096 rows
constexpr size_t kLanguageChars = 51;

// The names of the sort keys, for the progress of a long sort.
constexpr const char* kSortKindNames[kWLSortKeyCount] = {
    "alphabetical", "capitals first",   "reverse word", "word length",      "prefix",
    "suffix",       "texts",            "dispersion",   "set",              "lemmas",
    "computed column", "relative entropy", "words per entry",
};

// Only the first character counts, and an empty word has no capital.
bool StartsWithCapital(const std::u16string& w) { return !w.empty() && (CharKindC1(w.front()) & kC1Upper) != 0; }

int32_t PercentOf(int32_t i, int32_t n) { return n > 0 ? static_cast<int32_t>(int64_t{i} * 100 / n) : 0; }

// Pairs of (frequency, row), rows ascending, into descending frequency and row. Frequencies
// within a few times the number of rows are counted into place; others are compared.
void SortByFrequencyThenRowDescending(std::vector<std::pair<int64_t, int32_t>>& pairs) {
  // An empty list has no smallest or largest pair to read below.
  if (pairs.empty()) return;
  const auto [lo, hi] = std::minmax_element(pairs.begin(), pairs.end());
  const int64_t least = lo->first, most = hi->first;
  // Counting needs one place for each frequency between the least and the most, so a wide spread
  // would cost too much memory. With 10,000 rows the limit is a spread of 41,024; beyond it the
  // pairs are compared.
  if (most - least > static_cast<int64_t>(pairs.size()) * 4 + 1024) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    return;
  }
  // starts[k]: the first place of frequency most - k.
  std::vector<int32_t> starts(static_cast<size_t>(most - least) + 2, 0);
  // Each count goes one place further on, so that the running sums give first places. Frequencies
  // 5, 3, 5 give 0, 2, 0, 1 and then 0, 2, 2, 3: the fives start at place 0 and the three at place
  // 2.
  for (const auto& p : pairs) ++starts[static_cast<size_t>(most - p.first) + 1];
  for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  std::vector<std::pair<int64_t, int32_t>> out(pairs.size());
  // The pairs come in with ascending rows, so walking them backwards puts the higher row first
  // among equal frequencies. With frequencies 5, 3, 5 in rows 0 to 2, the result is rows 2, 0, 1.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
    out[static_cast<size_t>(starts[static_cast<size_t>(most - it->first)]++)] = *it;
  pairs.swap(out);
}

}  // namespace

// --- Comparisons ---

int32_t TCVWordList::CompareWords(const TWordlistEntry& a, const TWordlistEntry& b) const {
  // Affixes are looked at only when the words are equal, and only if the list compares them. A
  // merge uses the same test to recognise a form that is already joined.
  const TCaseSensitivity cs = ListCase();
  int32_t c = BaseStringComparison(a.data.fWord, b.data.fWord, cs);
  if (c == 0 && ComparePrefix()) c = BaseStringComparison(a.data.fPrefix, b.data.fPrefix, cs);
  if (c == 0 && CompareSuffix()) c = BaseStringComparison(a.data.fSuffix, b.data.fSuffix, cs);
  return c;
}

int32_t TCVWordList::CompareWordsReverse(const TCVBaseListObject& entry) const {
  const auto& e = static_cast<const TWordlistEntry&>(entry);
  // Compares from the end of the word, so "walking" and "talking" come together as "gniklaw" and
  // "gniklat". The buffer is a member so that its storage is reused, which means two comparisons
  // on one list must not run at the same time. SetBase has already reversed the other word.
  fReverseBuffer.assign(e.data.fWord.rbegin(), e.data.fWord.rend());
  return BaseStringComparison(fReverseBuffer, fSortBase[static_cast<size_t>(fCurrentLevel)].fText, kCaseSensitive);
}

// The row's side is worked out at each call, while lengths, counts and computed values of the
// base's side come from what SetBase stored.
int32_t TCVWordList::CompareAtLevel(int32_t level, const TWordlistEntry& e) const {
  const TSortBase& b = fSortBase[static_cast<size_t>(level)];
  // Without a base the level decides nothing, and the rows count as equal.
  if (b.fEntry == nullptr) return 0;
  const TWordlist_entry_rec& x = e.data;
  const TWordlist_entry_rec& y = b.fEntry->data;
  const TCaseSensitivity cs = ListCase();
  switch (StageKey(level)) {
    case kWLSortWord: {
      // Words that only the case rule makes equal still take a fixed order (case decides last),
      // so a case-sensitive look-up of a plain word finds them too.
      int32_t c = CompareWords(e, *b.fEntry);
      if (c == 0 && cs == kCaseInsensitive) c = BaseStringComparison(x.fWord, y.fWord, kCaseSensitive);
      return c;
    }
    case kWLSortCapital: return IntegerComparison(StartsWithCapital(x.fWord) ? 1 : 0, b.fNumber);
    case kWLSortReverse: return CompareWordsReverse(e);
    case kWLSortLength: return IntegerComparison(e.MainWordLength(), b.fNumber);
    case kWLSortPrefix: return BaseStringComparison(x.fPrefix, y.fPrefix, cs);
    case kWLSortSuffix: return BaseStringComparison(x.fSuffix, y.fSuffix, cs);
    case kWLSortNTexts: return IntegerComparison(x.fNTexts, y.fNTexts);
    case kWLSortDispersion: return FloatComparison(x.fDispersion, y.fDispersion);
    case kWLSortCategory: {
      int32_t c = BaseStringComparison(e.GetCategory(), b.fEntry->GetCategory(), kCaseSensitive);
      // Rows with the same category text are still separated by its colour.
      if (c == 0) c = IntegerComparison(e.GetCategoryColour(), b.fEntry->GetCategoryColour());
      return c;
    }
    case kWLSortLemmas: return IntegerComparison(static_cast<int64_t>(e.JoinList().size()), b.fNumber);
    case kWLSortParsed: return FloatComparison(ParsedColumnValue(e, fParsedSortColumn), b.fReal);
    case kWLSortRelativeEntropy: return FloatComparison(RelativeEntropyOfLemmaForms(e), b.fReal);
    case kWLSortWordsInEntry: return IntegerComparison(WordsInText(x.fWord), b.fNumber);
    default: return IntegerComparison(x.fFreq, b.fNumber);  // the frequency
  }
}

// The keys made by FirstLevelKey hold the word alone, so they give the right order only when the
// word is the first key.
bool TCVWordList::FirstLevelKeysAvailable() const { return StageKey(0) == kWLSortWord; }

void TCVWordList::FirstLevelKey(const TCVBaseListObject& entry, TStringKeys& keys, std::vector<uint8_t>& key) const {
  // The word as CompareAtLevel compares it first; affixes and case decide between equal keys.
  keys.Append(static_cast<const TWordlistEntry&>(entry).data.fWord, ListCase(), key);
}

// --- Sort keys ---

void TCVWordList::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (level < 0 || level >= TSortSettings::kLevels) return;
  // Only the low seven bits name the key; a higher bit passed in with it is ignored here.
  const int32_t key = sort & 0x7F;
  // SetBase divides the keys in the same way. If the two differed, a comparison would read stored
  // values that were never filled in.
  if (key < kWLSortKeyCount || key == kBaseSortFrequency) {
    // The comparison holds a pointer to this list and its own copy of the level, so it is valid
    // only as long as the list stays where it is.
    SetStageComparison(level, [this, level](const TCVBaseListObject& e) {
      return CompareAtLevel(level, static_cast<const TWordlistEntry&>(e));
    });
  }
  if (level == 0 && key == kWLSortWord) SetMainSortAlphabetical(true);
}

void TCVWordList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  if (stage < 0 || stage >= TSortSettings::kLevels) return;
  // Recorded first because the reverse comparison finds its stored text through this level.
  fCurrentLevel = stage;
  const int32_t key = StageKey(stage);
  if (key >= kWLSortKeyCount && key != kBaseSortFrequency) {
    // A comparison of the base's own (the category of a set column) uses the base's cache.
    TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
    return;
  }
  const auto& e = static_cast<const TWordlistEntry&>(entry);
  TSortBase& b = fSortBase[static_cast<size_t>(stage)];
  // The entry is pointed to, not copied, so it must stay alive while rows are compared against it.
  b.fEntry = &e;
  switch (key) {
    case kWLSortCapital: b.fNumber = StartsWithCapital(e.data.fWord) ? 1 : 0; break;
    // Derived values are worked out once for the base here, not again for every row compared with
    // it.
    case kWLSortReverse: b.fText.assign(e.data.fWord.rbegin(), e.data.fWord.rend()); break;
    case kWLSortLength: b.fNumber = e.MainWordLength(); break;
    case kWLSortLemmas: b.fNumber = static_cast<int64_t>(e.JoinList().size()); break;
    case kWLSortParsed: b.fReal = ParsedColumnValue(e, fParsedSortColumn); break;
    case kWLSortRelativeEntropy: b.fReal = RelativeEntropyOfLemmaForms(e); break;
    case kWLSortWordsInEntry: b.fNumber = WordsInText(e.data.fWord); break;
    case kBaseSortFrequency: b.fNumber = e.data.fFreq; break;
    default: break;  // the others compare the records directly
  }
}

void TCVWordList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  // Follows the base's defaults, so that the word is the first key whatever the base has chosen.
  Set1Sort(0, kWLSortWord);
  SetMainSortAlphabetical(true);
}

void TCVWordList::EnsureAlphabeticalAscendingSort() {
  SetSortSettingsToDefault(false);
  Set1Sort(0, kWLSortWord);
  // The call flips the direction, so it is made only when the first level is descending; otherwise
  // an ascending order would be turned round.
  if (!GetSortAscending(0)) ToggleMainSortAscends();
}

int32_t TCVWordList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  // Asked for first because it is the answer both for the deeper levels and for columns that no
  // case below covers.
  const int32_t base = TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
  if (level > 2) return base;
  if (IsASetColumnColumn(trueColumn)) return kWLSortCategory;
  // After the first level only the lemmas column has a key of its own; other columns fall back on
  // the word.
  if (level > 0) return trueColumn == 7 ? kWLSortLemmas : kWLSortWord;
  switch (trueColumn) {
    case 1:
      // The word column sorts by what it is showing, so the same column can lead to different
      // keys.
      switch (fWordColumnDisplay) {
        case kWordShownReversed: return kWLSortReverse;
        // For a list of clusters, length means the number of words in the entry, not of
        // characters.
        case kWordShownByLength: return fBasedOnClusters ? kWLSortWordsInEntry : kWLSortLength;
        case kWordShownByCapital: return kWLSortCapital;
        case kWordShownByPrefix: return kWLSortPrefix;
        case kWordShownBySuffix: return kWLSortSuffix;
        default: return kWLSortWord;
      }
    case 4:
    case 5: return kWLSortNTexts;
    case 6: return kWLSortDispersion;
    case 7: return kWLSortLemmas;
    default: break;
  }
  if (const TGrid_head32* h = GridHeadings().OfColumn(trueColumn)) {
    if (h->fExtraKind == kExtraParsed) {
      // Besides choosing the key, this remembers which computed column is meant, counted from the
      // end of the standard ones: column 12 after 10 standard columns gives 2. The comparisons
      // read it during the sort.
      fParsedSortColumn = trueColumn - OfficialStandardNOfHeaders(ListType());
      return kWLSortParsed;
    }
    if (h->fExtraKind == kExtraRelativeEntropy) return kWLSortRelativeEntropy;
  }
  return base;
}

// --- Sorting ---

void TCVWordList::DoASort(int32_t trueColumn, int32_t, int32_t) {
  const int32_t n = Count();
  if (n > kProgressRows && !ProgressClass().Hidden()) {
    const int32_t key = StageKey(0);
    // The table of names covers only the list's own keys. The frequency key lies outside it and
    // takes its name from the resources.
    const std::u16string kind = key < kWLSortKeyCount ? U16(kSortKindNames[key]) : U16(Res(R::CVFrequency));
    std::u16string language = Document().DocumentLanguageName();
    if (language.size() > kLanguageChars) language.resize(kLanguageChars);
    ProgressClass().ProgressLongMessage(U16(Res(R::CVSort)) + u": " + kind + u" (" + language + u")");
  }
  ForgetParsedValues();  // computed columns' values are taken in the order shown before the sort
  // The range passed by the caller is not used; the whole list is sorted, since the frequency
  // order must cover all the rows.
  TCVBaseLemmaMatchCapableList::DoASort(trueColumn, 0, n - 1);
  // Values worked out during the sort belong to the order before it, so they must not be shown
  // beside the moved rows.
  ForgetParsedValues();
  // The frequency order names rows, which have moved.
  DoAnyFreqSorting();
}

void TCVWordList::DoAnyFreqSorting() {
  TCVBaseLemmaMatchCapableList::DoAnyFreqSorting();
  const int32_t n = Count();
  if (n == 0) return;
  // The previous state is kept and put back at the end, as this often runs inside a sort.
  const int32_t busy = BusyKind();
  SetBusy(kBusyFrequencyOrder);
  const bool progress = n > kProgressRows;
  if (progress) ShowShortMessage(U16(Res(R::CVFrequencyInput)));
  std::vector<std::pair<int64_t, int32_t>> pairs(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (progress && (i & kPercentMask) == 0) {
      ShowThisPercent(PercentOf(i, n));
      MyYieldProcess();
    }
    // Asks for the entry eight rows ahead so that it is in the cache when its turn comes. The test
    // keeps the row number within the list.
    if (i + 8 < n) __builtin_prefetch(Get(i + 8));
    const TWordlistEntry* e = At(i);
    // A head is ranked by its own frequency together with its joined forms. A missing entry counts
    // as 0 but keeps its place, so the order names every row once.
    pairs[static_cast<size_t>(i)] = {e ? e->data.fFreq + e->TotalJoinedDatum() : 0, i};
  }
  if (progress) ShowShortMessage(U16(Res(R::CVFrequencySort)));
  // Ascending by frequency and row, then reversed: the most frequent first, equal frequencies in
  // descending row order.
  SortByFrequencyThenRowDescending(pairs);
  if (progress) ShowShortMessage(U16(Res(R::CVFrequencyOutput)));
  fFreqNums.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (progress && (i & kPercentMask) == 0) ShowThisPercent(PercentOf(i, n));
    // The position is the rank and the value the row, so the first element names the most frequent
    // row.
    fFreqNums[static_cast<size_t>(i)] = pairs[static_cast<size_t>(i)].second;
  }
  if (progress) ShowThisPercent(0);
  SetBusy(busy);
}

// --- Look-ups ---

int32_t TCVWordList::Find_Word(std::u16string_view) {
  // The argument is not read: the comparison takes the word and the case rule from the search
  // fields, which must be set before the call. Affixes are ignored, so a row with any prefix or
  // suffix can match.
  SetSearchComparison([this](const TCVBaseListObject& e) {
    return BaseStringComparison(static_cast<const TWordlistEntry&>(e).data.fWord, SearchWord(), SearchCase());
  });
  return BaseSearch();
}

// Affixes decide only between rows with the same word, and only when the list compares them, just
// as in CompareWords. A different order of fields would not agree with the sorted rows.
int32_t TCVWordList::Find_Word(std::u16string_view, std::u16string_view, std::u16string_view) {
  SetSearchComparison([this](const TCVBaseListObject& entry) {
    const TWordlist_entry_rec& r = static_cast<const TWordlistEntry&>(entry).data;
    int32_t c = BaseStringComparison(r.fWord, SearchWord(), SearchCase());
    if (c == 0 && ComparePrefix()) c = BaseStringComparison(r.fPrefix, SearchPrefix(), SearchCase());
    if (c == 0 && CompareSuffix()) c = BaseStringComparison(r.fSuffix, SearchSuffix(), SearchCase());
    return c;
  });
  return BaseSearch();
}

}  // namespace corvane
