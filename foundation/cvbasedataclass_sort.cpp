// The list base: sort settings, comparisons, sorting and look-ups.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"

namespace corvane {

// ICU collators for the holder's language: secondary strength ignores case, tertiary does not.
struct TCVBaseDataClass::TCollator {
  // The language the pair was opened for; users compare it with the holder's current LCID to
  // decide whether the pair must be rebuilt.
  uint32_t fLCID = 0;
  UCollator* fIgnoringCase = nullptr;
  UCollator* fWithCase = nullptr;

  explicit TCollator(uint32_t lcid) : fLCID(lcid) {
    char locale[ULOC_FULLNAME_CAPACITY] = "";
    UErrorCode err = U_ZERO_ERROR;
    if (lcid != 0) uloc_getLocaleForLCID(lcid, locale, sizeof locale, &err);
    if (U_FAILURE(err)) locale[0] = 0;
    // ICU calls return at once when the error code passed in already holds a failure, so it is
    // reset before each open. One collator can then fail without taking the other with it; a null
    // pointer marks the failed one.
    err = U_ZERO_ERROR;
    fIgnoringCase = ucol_open(locale, &err);
    if (U_FAILURE(err)) fIgnoringCase = nullptr;
    err = U_ZERO_ERROR;
    fWithCase = ucol_open(locale, &err);
    if (U_FAILURE(err)) fWithCase = nullptr;
    if (fIgnoringCase) ucol_setStrength(fIgnoringCase, UCOL_SECONDARY);
    if (fWithCase) ucol_setStrength(fWithCase, UCOL_TERTIARY);
  }
  ~TCollator() {
    if (fIgnoringCase) ucol_close(fIgnoringCase);
    if (fWithCase) ucol_close(fWithCase);
  }
  TCollator(const TCollator&) = delete;
  TCollator& operator=(const TCollator&) = delete;
};

namespace {

int32_t Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The library fixes only the sign of compare, not its size, so it is reduced to -1, 0 or 1 like
// the collator's answer.
int32_t CodeUnitComparison(std::u16string_view a, std::u16string_view b) { return Sign(a.compare(b)); }

int32_t CollatorComparison(UCollator* c, std::u16string_view a, std::u16string_view b) {
  const UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether pattern[pi..] matches text[ti..]; with anchorEnd it must use the text up to its end.
// A "#" of the pattern takes a number: a digit, then digits, each "." or "," followed by a digit.
bool MatchHere(std::u16string_view p, size_t pi, std::u16string_view t, size_t ti, bool anchorEnd, bool numbers) {
  while (pi < p.size()) {
    if (numbers && p[pi] == u'#') {
      if (ti >= t.size() || !IsDigit(t[ti])) return false;
      size_t end = ti + 1;
      // Holds each position where the number may stop. The longest is tried first and shorter ones
      // follow if the rest of the pattern fails: "#5" on "125" collects 1, 2 and 3, fails at 3
      // because no text is left, and succeeds at 2, where the "5" matches.
      std::vector<size_t> ends{end};
      while (end < t.size()) {
        // A separator is taken together with the digit after it, so no stop falls right behind a
        // separator. "1,250." gives the stops 1, 3, 4 and 5, and the last point stays outside the
        // number.
        if (IsDigit(t[end])) ++end;
        else if ((t[end] == u'.' || t[end] == u',') && end + 1 < t.size() && IsDigit(t[end + 1])) end += 2;
        else break;
        ends.push_back(end);
      }
      for (auto it = ends.rbegin(); it != ends.rend(); ++it)
        if (MatchHere(p, pi + 1, t, *it, anchorEnd, numbers)) return true;
      return false;
    }
    // Literal characters are compared as plain code units, so a caller that wants case ignored
    // must convert both texts beforehand.
    if (ti >= t.size() || t[ti] != p[pi]) return false;
    ++pi;
    ++ti;
  }
  return !anchorEnd || ti == t.size();
}

bool PositionMatches(std::u16string_view word, std::u16string_view text, bool start, bool end, bool numbers) {
  // Without a number to match, plain string operations suffice. An empty word then matches any
  // text, unless both ends are anchored, when only an empty text will do.
  if (!numbers || word.find(u'#') == std::u16string_view::npos) {
    if (start && end) return text == word;
    if (start) return text.starts_with(word);
    if (end) return text.ends_with(word);
    return text.find(word) != std::u16string_view::npos;
  }
  // A fixed start allows a single attempt at position 0; otherwise each position is tried, with
  // the end anchor still applied to every attempt.
  if (start) return MatchHere(word, 0, text, 0, end, true);
  for (size_t ti = 0; ti <= text.size(); ++ti)
    if (MatchHere(word, 0, text, ti, end, true)) return true;
  return false;
}

}  // namespace

int32_t TCVBaseDataClass::BaseStringComparison(std::u16string_view a, std::u16string_view b, TCaseSensitivity cs) const {
  const uint32_t lcid = fHolder ? fHolder->LCID() : 0;
  // The collators are opened on first use and again whenever the holder's language changes. This
  // replaces fCollator even from a const method, so threads working side by side need collators of
  // their own, as TStringKeys has.
  if (!fCollator || fCollator->fLCID != lcid) fCollator = std::make_unique<TCollator>(lcid);
  // This branch has no tie-break: texts that differ only in case can compare as 0, which is what a
  // look-up ignoring case relies on.
  if (cs == kCaseInsensitive) {
    if (fCollator->fIgnoringCase) return CollatorComparison(fCollator->fIgnoringCase, a, b);
    return CodeUnitComparison(Capitalised(lcid, a), Capitalised(lcid, b));
  }
  int32_t r = 0;
  if (fCollator->fWithCase) r = CollatorComparison(fCollator->fWithCase, a, b);
  else r = CodeUnitComparison(Capitalised(lcid, a), Capitalised(lcid, b));
  // A tie is settled by code units, so a case-sensitive 0 means identical texts. If the first step
  // ties "abc" with "ABC", "A" (65) is below "a" (97) and "ABC" comes first. TStringKeys::Append
  // must keep the same order.
  return r != 0 ? r : CodeUnitComparison(a, b);
}

TCVBaseDataClass::TCVBaseDataClass(TCVBaseHolder* holder, TEntryFactory entries, int32_t gridKind, int32_t listType,
                                   int32_t signature)
    : fHolder(holder), fFactory(std::move(entries)), fGridKind(gridKind), fListType(listType), fSignature(signature) {
  fInfo.fListType = listType;
  fInfo.fSignature = signature;
  // The derived part of the object does not exist yet, so this class's own defaults are applied; a
  // derived class with other defaults has to set them in its own constructor.
  TCVBaseDataClass::SetSortSettingsToDefault(false);
}

TCVBaseDataClass::~TCVBaseDataClass() = default;  // here, where TCollator is complete

// --- Sort settings ---

void TCVBaseDataClass::SetSortAscending(int32_t level, bool ascending) {
  if (level < 0 || level >= TSortSettings::kLevels) return;
  // Only the setting changes here. The entries stay where they are, and fSortedAscending goes on
  // describing their real order until DoASort runs.
  fSort.fLevel[level].fAscending = ascending;
  SetModified(kModifiedSort);
}

bool TCVBaseDataClass::GetSortAscending(int32_t level) const {
  return level >= 0 && level < TSortSettings::kLevels && fSort.fLevel[level].fAscending;
}

int32_t TCVBaseDataClass::GetSortSystem(int32_t level) const {
  return level >= 0 && level < TSortSettings::kLevels ? fSort.fLevel[level].fSystem : 0;
}

void TCVBaseDataClass::SetStageComparison(int32_t level, TEntryCompare compare) {
  // Replaces only the comparison: the level's fSystem and the number of levels in use stay as they
  // are. A level whose comparison is empty is skipped by SortRange.
  if (level >= 0 && level < TSortSettings::kLevels) fStageCompare[level] = std::move(compare);
}

// This flag picks the branch SortRange takes and decides whether a full sort allows binary search.
// Set1Sort on level 0 overwrites it, so a call that should last must come after that one.
void TCVBaseDataClass::SetMainSortAlphabetical(bool alphabetical) { fSort.fMainSortAlphabetical = alphabetical; }

void TCVBaseDataClass::Set1Sort(int32_t level, int32_t sort) {
  if (level < 0 || level >= TSortSettings::kLevels) return;
  fSort.fLevel[level].fSystem = sort;
  // The count only grows here: setting level 2 brings it to 3, and a later call for level 0 leaves
  // it at 3. SetSortSettingsToDefault brings it back to 1.
  fSort.fLevelsInUse = std::max(fSort.fLevelsInUse, level + 1);
  if (level == 0) fSort.fMainSortAlphabetical = sort == kBaseSortWord;
  switch (sort) {
    case kBaseSortWord:
      // The stage comparisons take one entry and read the other side from the base fields at the
      // time of the call, so SetBase has to run before each use.
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        return BaseStringComparison(e.MainWordOnly(), fBaseWord, kCaseSensitive);
      });
      break;
    case kBaseSortCategory:
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        return BaseStringComparison(e.GetCategory(), fBaseEntry ? fBaseEntry->GetCategory() : u"", kCaseSensitive);
      });
      break;
    // Any sort value without a case of its own ends up here and compares frequencies.
    default:
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        return IntegerComparison(e.MainWordFrequency(), fBaseFrequency);
      });
      break;
  }
  SetModified(kModifiedSort);
}

void TCVBaseDataClass::Set3Sorts(int32_t first, int32_t second, int32_t third) {
  Set1Sort(0, first);
  Set1Sort(1, second);
  Set1Sort(2, third);
}

void TCVBaseDataClass::SetSortSettingsToDefault(bool) {
  fSort = TSortSettings();
  fSort.fLevel[0].fColumn = MainWordColumn();
  // Comparisons left from earlier settings are dropped at all levels, then level 0 gets the word
  // comparison back through Set1Sort.
  for (TEntryCompare& c : fStageCompare) c = nullptr;
  Set1Sort(0, kBaseSortWord);
  // Set after Set1Sort, which can raise the count but not lower it.
  fSort.fLevelsInUse = 1;
}

void TCVBaseDataClass::EnsureAlphabeticalAscendingSort() {
  SetSortSettingsToDefault(false);
  Set1Sort(0, kBaseSortWord);
  SetSortAscending(0, true);
}

void TCVBaseDataClass::DoAlphabeticalAscendingSort() {
  EnsureAlphabeticalAscendingSort();
  DoASort(MainWordColumn(), 0, Count() - 1);
}

void TCVBaseDataClass::SetBase(const TCVBaseListObject& entry, int32_t) {
  // The entry is kept by address, not copied, so the base is usable only while that entry lives.
  // Word and frequency are also stored apart for the comparisons that need nothing else.
  fBaseEntry = &entry;
  fBaseWord = entry.MainWordOnly();
  fBaseFrequency = entry.MainWordFrequency();
}

int32_t TCVBaseDataClass::CompareDispersions(const TCVBaseListObject& entry) const {
  return FloatComparison(entry.GetDispersion(), fBaseEntry ? fBaseEntry->GetDispersion() : 0.0f);
}

int32_t TCVBaseDataClass::CompareWordsReverse(const TCVBaseListObject& entry) const {
  // Comparing reversed copies orders words by their endings: "talking" and "walking" become
  // "gniklat" and "gniklaw", which share six letters and so land close together.
  std::u16string w = entry.MainWordOnly(), base = fBaseWord;
  std::reverse(w.begin(), w.end());
  std::reverse(base.begin(), base.end());
  return BaseStringComparison(w, base, kCaseSensitive);
}

int32_t TCVBaseDataClass::CompareWordsByLength(const TCVBaseListObject& entry) const {
  return IntegerComparison(entry.MainWordLength(), fBaseEntry ? fBaseEntry->MainWordLength() : 0);
}

// --- Sorting ---

void TCVBaseDataClass::DoASort(int32_t trueColumn, int32_t first, int32_t last) {
  // The range is cut to the list, so callers may pass bounds outside it. A negative trueColumn
  // leaves the stored column unchanged.
  first = std::max(first, 0);
  last = std::min(last, Count() - 1);
  if (trueColumn >= 0) fSort.fLevel[0].fColumn = trueColumn;
  if (first >= last) {
    // A list of at most one entry is in order whatever the sort. An empty range of a longer list
    // says nothing about its order, so the flag is left alone there.
    if (Count() <= 1) fSortedByWord = fSort.fMainSortAlphabetical;
    return;
  }
  // The comparisons dereference every entry, so null slots must be gone before sorting. Pack can
  // shorten the list, hence the second cut of last.
  if (std::any_of(fEntries.begin(), fEntries.end(), [](const auto& e) { return e == nullptr; })) {
    Pack();
    last = std::min(last, Count() - 1);
  }
  SortRange(first, last);
  // BaseSearch may halve the list only when all of it is in word order. Sorting rows 10 to 20 of
  // 100 therefore clears the flag, even with an alphabetical sort.
  fSortedByWord = fSort.fMainSortAlphabetical && first == 0 && last == Count() - 1;
  // Records the direction really used, because the setting can change later without a new sort.
  fSortedAscending = fSort.fLevel[0].fAscending;
  SetModified(kModifiedSort);
}

TCVBaseDataClass::TStringKeys::TStringKeys(const TCVBaseDataClass& list)
    : fLCID(list.fHolder ? list.fHolder->LCID() : 0) {
  // This may replace the list's own collators, so makers have to be created one after another on
  // one thread. Afterwards each works on its own clones.
  if (!list.fCollator || list.fCollator->fLCID != fLCID) list.fCollator = std::make_unique<TCollator>(fLCID);
  UErrorCode err = U_ZERO_ERROR;
  if (list.fCollator->fIgnoringCase) fIgnoringCase = ucol_clone(list.fCollator->fIgnoringCase, &err);
  if (U_FAILURE(err)) throw std::runtime_error("cannot copy a collator");
  if (list.fCollator->fWithCase) fWithCase = ucol_clone(list.fCollator->fWithCase, &err);
  if (U_FAILURE(err)) {
    // The destructor does not run for an object whose constructor throws, so the first clone is
    // closed by hand.
    if (fIgnoringCase) ucol_close(static_cast<UCollator*>(fIgnoringCase));
    throw std::runtime_error("cannot copy a collator");
  }
  fBuffer.resize(256);
}

TCVBaseDataClass::TStringKeys::~TStringKeys() {
  if (fIgnoringCase) ucol_close(static_cast<UCollator*>(fIgnoringCase));
  if (fWithCase) ucol_close(static_cast<UCollator*>(fWithCase));
}

void TCVBaseDataClass::TStringKeys::Append(std::u16string_view text, TCaseSensitivity cs, std::vector<uint8_t>& key) {
  // Code units high byte first, a zero byte followed by 1, the end marked by two zeros: shorter
  // texts come first, as in a comparison of code units.
  const auto units = [&key](std::u16string_view t) {
    // "A" (0x0041) becomes 00 01 41 00 00 and "AB" becomes 00 01 41 00 01 42 00 00. They first
    // differ at the fifth byte, 0 against 1, so "A" comes first. The 1 after a zero byte keeps
    // text from looking like the end mark.
    for (char16_t c : t) {
      for (const uint8_t b : {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c & 0xFF)}) {
        key.push_back(b);
        if (b == 0) key.push_back(1);
      }
    }
    key.push_back(0);
    key.push_back(0);
  };
  // A collator's key ends in its only zero byte.
  const auto collated = [&](void* c, std::u16string_view t) {
    const auto* coll = static_cast<const UCollator*>(c);
    const auto* u = reinterpret_cast<const UChar*>(t.data());
    const auto n = static_cast<int32_t>(t.size());
    int32_t size = ucol_getSortKey(coll, u, n, fBuffer.data(), static_cast<int32_t>(fBuffer.size()));
    // ucol_getSortKey returns the size it needs even when the buffer is too small, and the content
    // is then not usable, so the key is made again in a larger buffer.
    if (size > static_cast<int32_t>(fBuffer.size())) {
      fBuffer.resize(static_cast<size_t>(size));
      size = ucol_getSortKey(coll, u, n, fBuffer.data(), static_cast<int32_t>(fBuffer.size()));
    }
    key.insert(key.end(), fBuffer.begin(), fBuffer.begin() + std::max(size, 0));
  };
  if (cs == kCaseInsensitive) {
    if (fIgnoringCase) collated(fIgnoringCase, text);
    else units(Capitalised(fLCID, text));
    return;
  }
  if (fWithCase) collated(fWithCase, text);
  else units(Capitalised(fLCID, text));
  // The exact text follows the collated part, giving the same tie-break as the last step of
  // BaseStringComparison.
  units(text);
}

void TCVBaseDataClass::SortRange(int32_t first, int32_t last) {
  const int32_t levels = std::clamp(fSort.fLevelsInUse, 1, TSortSettings::kLevels);
  uint32_t calls = 0;
  const auto compare = [&](const TCVBaseListObject& a, const TCVBaseListObject& b) {
    // Yields once in 4096 comparisons, so a long sort gives way now and then at little cost.
    if ((++calls & 0xFFF) == 0) MyYieldProcess();
    for (int32_t l = 0; l < levels; ++l) {
      if (!fStageCompare[l]) continue;
      // Sets the list's base fields on every comparison, so this function must stay on one thread;
      // only the making of keys is spread out.
      SetBase(b, l);
      int32_t c = fStageCompare[l](a);
      // Each level is turned round by itself, and the first that differs decides. With frequencies
      // descending, 9 against 5 gives 1, turned to -1, so 9 goes first.
      if (!fSort.fLevel[l].fAscending) c = -c;
      if (c != 0) return c;
    }
    return 0;
  };
  const auto begin = fEntries.begin() + first, end = fEntries.begin() + last + 1;
  if (!fSort.fMainSortAlphabetical) {
    std::stable_sort(begin, end, [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
    return;
  }
  // Words mostly arrive nearly in order: the rows already in order are kept, the others sorted
  // apart and merged in. Equal rows keep their places, as in a stable sort.
  struct TRow {
    std::unique_ptr<TCVBaseListObject> entry;
    // The row's position in the range before sorting. It settles ties and also finds the row's
    // key, so it must not change while rows move about.
    int32_t place;
  };
  // A long list whose first level has keys compares the keys, made side by side, and only the
  // entries whose keys are equal in full.
  const size_t n = static_cast<size_t>(end - begin);
  // Owns the key bytes, one block for each part; the pairs in keys only point into these blocks,
  // which must outlive the sort.
  std::vector<std::vector<uint8_t>> keyParts;
  std::vector<std::pair<const uint8_t*, size_t>> keys;
  std::vector<std::unique_ptr<TStringKeys>> makers;
  if (n >= 2 * kKeyedRowsPerThread && fStageCompare[0] && FirstLevelKeysAvailable()) {
    // Without collators of their own for every part the sort compares as it always does.
    try {
      // The number of parts is limited so that each gets at least kKeyedRowsPerThread rows.
      for (size_t p = 0, parts = std::min(ParallelThreads(), n / kKeyedRowsPerThread); p < parts; ++p)
        makers.push_back(std::make_unique<TStringKeys>(*this));
    } catch (const std::exception&) {
      makers.clear();
    }
  }
  if (!makers.empty()) {
    const size_t parts = makers.size();
    keyParts.resize(parts);
    std::vector<size_t> ends(n);
    // Each part writes only its own byte block and its own slice of ends, so no lock is needed.
    // The slices meet without gaps: 10 rows in 3 parts give 0 to 3, 3 to 6 and 6 to 10, upper
    // bounds excluded.
    ForRanges(parts, 1, [&](size_t b, size_t e) {
      for (size_t p = b; p < e; ++p) {
        std::vector<uint8_t>& bytes = keyParts[p];
        bytes.reserve((n / parts + 1) * 32);
        for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
          FirstLevelKey(**(begin + static_cast<std::ptrdiff_t>(i)), *makers[p], bytes);
          // An offset is noted instead of a pointer because the block may still move as it grows.
          ends[i] = bytes.size();
        }
      }
    });
    keys.resize(n);
    for (size_t p = 0; p < parts; ++p) {
      size_t at = 0;
      for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
        // Pointers are taken only now that the blocks have their final size. Keys of 5 and 8 bytes
        // have the ends 5 and 13, giving start 0 with length 5 and start 5 with length 8.
        keys[i] = {keyParts[p].data() + at, ends[i] - at};
        at = ends[i];
      }
    }
  }
  const bool ascending0 = fSort.fLevel[0].fAscending;
  const auto before = [&](const TRow& a, const TRow& b) {
    int32_t c = 0;
    if (keys.empty()) {
      c = compare(*a.entry, *b.entry);
    } else {
      if ((++calls & 0xFFF) == 0) MyYieldProcess();
      const auto& ka = keys[static_cast<size_t>(a.place)];
      const auto& kb = keys[static_cast<size_t>(b.place)];
      const int m = std::memcmp(ka.first, kb.first, std::min(ka.second, kb.second));
      c = m != 0 ? (m < 0 ? -1 : 1) : IntegerComparison(static_cast<int64_t>(ka.second), static_cast<int64_t>(kb.second));
      // Turned round before the full comparison is asked, since compare already applies the
      // direction of every level itself.
      if (!ascending0) c = -c;
      if (c == 0) c = compare(*a.entry, *b.entry);
    }
    // Places differ for any two rows, so no two rows tie. This lets std::sort, which is not stable
    // by itself, give a stable result.
    return c != 0 ? c < 0 : a.place < b.place;
  };
  std::vector<TRow> rows;
  rows.reserve(static_cast<size_t>(end - begin));
  int32_t place = 0;
  // From here until the last loop the rows own the entries and the range in fEntries holds null
  // pointers, so nothing may read those slots meanwhile.
  for (auto it = begin; it != end; ++it) rows.push_back({std::move(*it), place++});
  std::vector<TRow> sorted, kept, aside;
  for (int32_t pass = 0; !rows.empty(); ++pass) {
    // Up to three passes pick out ordered rows; a short remainder, or whatever is left on the
    // fourth pass, is sorted outright. Emptying rows then ends the loop.
    if (pass == 3 || rows.size() < 64) {
      std::sort(rows.begin(), rows.end(), before);
      kept = std::move(rows);
      rows.clear();
    } else {
      kept.clear();
      aside.clear();
      kept.reserve(rows.size());
      aside.reserve(rows.size());
      for (TRow& r : rows) {
        // A row is kept only if it comes after the last one kept. On a small scale, 1 2 9 3 4
        // keeps 1 2 9 and puts 3 4 aside for the next pass. The first row is always kept, so every
        // pass makes progress.
        if (kept.empty() || before(kept.back(), r)) kept.push_back(std::move(r));
        else aside.push_back(std::move(r));
      }
      rows.swap(aside);
    }
    if (sorted.empty()) {
      sorted = std::move(kept);
    } else {
      std::vector<TRow> merged;
      merged.reserve(sorted.size() + kept.size());
      // Both inputs are ordered by the same rule, so one merge keeps the result sorted. The move
      // iterators are needed because rows own their entries and cannot be copied.
      std::merge(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
                 std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
                 std::back_inserter(merged), before);
      sorted = std::move(merged);
    }
    kept.clear();
  }
  auto out = begin;
  for (TRow& r : sorted) *out++ = std::move(r.entry);
}

// --- Look-ups ---

int32_t TCVBaseDataClass::Find_WordStr(std::u16string_view word, TCaseSensitivity cs) {
  // The search values are stored in fields because the comparisons read them there, not from the
  // arguments passed on.
  fSearchWord = std::u16string(word);
  // Cleared so that no affix from an earlier search remains.
  fSearchPrefix.clear();
  fSearchSuffix.clear();
  fSearchCase = cs;
  return Find_Word(word);
}

int32_t TCVBaseDataClass::Find_WordStr(std::u16string_view word, std::u16string_view prefix,
                                       std::u16string_view suffix, TCaseSensitivity cs) {
  fSearchWord = std::u16string(word);
  fSearchPrefix = std::u16string(prefix);
  fSearchSuffix = std::u16string(suffix);
  fSearchCase = cs;
  return Find_Word(word, prefix, suffix);
}

int32_t TCVBaseDataClass::Find_PosWordStr(std::u16string_view word, TCaseSensitivity cs, bool mustMatchStart,
                                          bool mustMatchEnd, bool numberPattern, int32_t startIndex) {
  fSearchWord = std::u16string(word);
  fSearchCase = cs;
  fPosMustMatchStart = mustMatchStart;
  fPosMustMatchEnd = mustMatchEnd;
  fPosNumberPattern = numberPattern;
  // The start index is itself searched, so to go on after a hit at 7 the caller passes 8.
  fPosStart = startIndex;
  return Find_PosWord(word);
}

void TCVBaseDataClass::SetPositionText(std::function<std::u16string(const TCVBaseListObject&)> text) {
  // An empty function makes the position search look at the main word again.
  fPositionText = std::move(text);
}

int32_t TCVBaseDataClass::Find_PosWord(std::u16string_view) { return PositionSearch(); }

int32_t TCVBaseDataClass::PositionSearch() {
  const uint32_t lcid = fHolder ? fHolder->LCID() : 0;
  std::u16string word = fSearchWord;
  // The search word is converted once and each entry's text in the loop, both with the same
  // language, since the match itself compares code units without a collator.
  if (fSearchCase == kCaseInsensitive) Capitalise(lcid, word);
  // Entries are tried in list order whatever the sort, as a match inside a word gains nothing from
  // alphabetical order. A negative start counts as 0.
  for (int32_t i = std::max(fPosStart, 0); i < Count(); ++i) {
    const TCVBaseListObject* e = Get(i);
    if (e == nullptr) continue;
    if ((i & 0x3FF) == 0) MyYieldProcess();
    std::u16string text = fPositionText ? fPositionText(*e) : e->MainWordOnly();
    if (fSearchCase == kCaseInsensitive) Capitalise(lcid, text);
    if (PositionMatches(word, text, fPosMustMatchStart, fPosMustMatchEnd, fPosNumberPattern)) return i;
  }
  return -1;
}

int32_t TCVBaseDataClass::Find_Word(std::u16string_view) {
  SetSearchComparison(
      [this](const TCVBaseListObject& e) { return BaseStringComparison(e.MainWordOnly(), fSearchWord, fSearchCase); });
  return BaseSearch();
}

int32_t TCVBaseDataClass::Find_Word(std::u16string_view, std::u16string_view, std::u16string_view) {
  SetSearchComparison([this](const TCVBaseListObject& e) {
    int32_t r = BaseStringComparison(e.MainWordOnly(), fSearchWord, fSearchCase);
    // The affixes count only when the words are equal and their flag is set; otherwise an entry
    // with a different prefix or suffix still matches.
    if (r == 0 && fComparePrefix) r = BaseStringComparison(e.MainWordPrefix(), fSearchPrefix, fSearchCase);
    if (r == 0 && fCompareSuffix) r = BaseStringComparison(e.MainWordSuffix(), fSearchSuffix, fSearchCase);
    return r;
  });
  return BaseSearch();
}

int32_t TCVBaseDataClass::Find_Word(const TCVBaseListObject& like) {
  // Only the texts are taken from the entry; fSearchCase keeps the value of the previous search.
  fSearchWord = like.MainWordOnly();
  fSearchPrefix = like.MainWordPrefix();
  fSearchSuffix = like.MainWordSuffix();
  return Find_Word(fSearchWord, fSearchPrefix, fSearchSuffix);
}

int32_t TCVBaseDataClass::BaseSearch() {
  if (!fSearchCompare) return -1;
  // Entries are dereferenced here without a null test, so fSortedByWord may be true only while no
  // slot is null.
  if (fSortedByWord) {
    // The first entry not before the key; the comparison answers in ascending order.
    int32_t lo = 0, hi = Count();
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      int32_t c = fSearchCompare(*fEntries[static_cast<size_t>(mid)]);
      // In a descending list the sign is turned so that "before the key" still means nearer the
      // start. Searching "e" in a c e g tries index 2, then 1, and stops at 2.
      if (!fSortedAscending) c = -c;
      if (c < 0) lo = mid + 1;
      else hi = mid;
    }
    // The position found may lie past the end or hold a different word, so it is compared once
    // more. Among equal entries the first is returned.
    return lo < Count() && fSearchCompare(*fEntries[static_cast<size_t>(lo)]) == 0 ? lo : -1;
  }
  // Without word order every entry is tried, null slots are passed over, and the first match wins.
  for (int32_t i = 0; i < Count(); ++i) {
    if ((i & 0x3FF) == 0) MyYieldProcess();
    if (fEntries[static_cast<size_t>(i)] && fSearchCompare(*fEntries[static_cast<size_t>(i)]) == 0) return i;
  }
  return -1;
}

}  // namespace corvane
