// The result-list base: the lemma, match and stop-list passes.
#include <algorithm>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/cvbaseholder.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

// Applies word lists to a result list in three passes: lemma pairs join forms under heads, match
// words mark, delete or restore entries, and stop words are counted and deleted. Each pass sorts
// the list alphabetically first, then looks up the traversed words by entry index, so the order
// has to hold until the traversal is over. Words go through WordOfList before any lookup. The
// lemma pass also queues heads the list lacks and adds them once the traversal has ended.
int32_t PercentOf(int32_t index, int32_t total) {
  // The product is taken in 64 bits because index 30,000,000 times 100 is 3,000,000,000, beyond
  // int32_t. A total of zero or less gives 0 instead of a division by zero.
  return total > 0 ? static_cast<int32_t>(int64_t{index} * 100 / total) : 0;
}

TCaseSensitivity CaseOf(bool caseSensitive) { return caseSensitive ? kCaseSensitive : kCaseInsensitive; }

}  // namespace

// Without a holder the code page is 1252. If the conversion fails, the word is returned as it
// came, so a lookup still takes place.
std::u16string TCVBaseLemmaMatchCapableList::WordOfList(const std::u16string& word, bool unicode) const {
  if (unicode) return word;
  // An 8-bit word arrives one byte per unit.
  std::string bytes;
  bytes.reserve(word.size());
  // Only the low byte of each unit is kept: unit 0x00E9 becomes byte 0xE9, which code page 1252
  // turns into é.
  for (char16_t c : word) bytes.push_back(static_cast<char>(c & 0xFF));
  TResult<std::u16string> converted = ConvertedToString(bytes, Holder() ? Holder()->CodePage() : 1252);
  return converted ? converted.Value() : word;
}

// --- Lemma pass ---

void TCVBaseLemmaMatchCapableList::LemmaPairFound(const std::u16string& form, const std::u16string& head,
                                                  TCaseSensitivity cs, int32_t total, int32_t index, bool unicode) {
  ShowThisPercent(PercentOf(index, total));
  const int32_t e = Find_WordStr(WordOfList(form, unicode), cs);
  // A form that is not in the list ends the pair here, so it never causes a head to be added.
  if (e < 0) return;
  const std::u16string headWord = WordOfList(head, unicode);
  const int32_t f = Find_WordStr(headWord, cs);
  if (f >= 0) {
    Join(f, e, false);
    return;
  }
  // The missing head waits with the indices of its forms. If "go" is absent, the pairs went/go and
  // gone/go give one item "go" holding two indices.
  auto queued = std::find_if(TempLemmaAddList.begin(), TempLemmaAddList.end(),
                             [&](const auto& item) { return item.first == headWord; });
  if (queued == TempLemmaAddList.end()) {
    TempLemmaAddList.push_back({headWord, {}});
    // push_back can move the vector's storage, so the iterator is taken afresh.
    queued = TempLemmaAddList.end() - 1;
  }
  // A repeated pair must not queue the same form twice under its head.
  if (std::find(queued->second.begin(), queued->second.end(), e) == queued->second.end()) queued->second.push_back(e);
}

// Works in two phases: pairs whose head is listed are joined during the traversal, the rest
// afterwards from TempLemmaAddList. The queued forms are plain indices, so they are all used
// before the closing sort can renumber the entries.
void TCVBaseLemmaMatchCapableList::CheckLemmas(bool) {
  ShowThisPercent(0);
  TempLemmaAddList.clear();
  DoAlphabeticalAscendingSort();
  ZeroJoinsMade();
  TraverseLemmasDoing(current_tool_var, [this](const TLemmaMatchStopEntry& entry, const std::u16string& word,
                                               bool caseSensitive, int32_t total, int32_t index, bool, bool unicode) {
    MyYieldProcess();
    LemmaPairFound(word, entry.fHead, CaseOf(caseSensitive), total, index, unicode);
  });
  for (const auto& [head, forms] : TempLemmaAddList) {
    // A head is added only when one of its forms can still join it.
    const bool any = std::any_of(forms.begin(), forms.end(), [this](int32_t e) { return !GetJoinedElsewhere(e); });
    if (!any) continue;
    const int32_t h = AddABlankEntryWithMainWord(head);
    for (int32_t e : forms) Join(h, e, false);
  }
  TempLemmaAddList.clear();
  if (JoinsMade() > 0) {
    ShowThisPercent(0);
    DoAlphabeticalAscendingSort();
  }
}

// --- Match pass ---

void TCVBaseLemmaMatchCapableList::MatchedItemFound(int32_t index, int32_t action, std::vector<bool>& handled) {
  if (index < 0 || index >= Count()) return;
  // One flag per entry keeps the count right when several words hit it: "cat" and "ca*" both find
  // the entry "cat", which counts once.
  if (handled[static_cast<size_t>(index)]) return;
  handled[static_cast<size_t>(index)] = true;
  items_matched.push_back(index);
  ++fmatch_words_found;
  switch (action) {
    case kMatchMark: SetMatched(index, true); break;
    case kMatchDeleteFound: SetDeleted(index, true); break;
    // CheckMatches has deleted every entry before this action starts, so a hit restores the entry.
    case kMatchDeleteNotFound: SetDeleted(index, false); break;
    default: break;
  }
}

// Returns the number of entries found, or 0 for an unmark or for a tag that gives no action.
int32_t TCVBaseLemmaMatchCapableList::CheckMatches(int32_t ATag) {
  ShowThisPercent(0);
  DoAlphabeticalAscendingSort();
  fmatch_words_found = 0;
  const int32_t action = TagToMatchAction(ATag);
  if (action < 0) return 0;
  if (action == kMatchUnmark) {
    UnmatchAll();
    fmatch_settings.Set(TMatchListSettingsRec::Action, static_cast<uint8_t>(action));
    return 0;
  }
  // Everything is deleted first and each hit is then restored. With entries a, b and c and the
  // match word b, a and c stay deleted.
  if (action == kMatchDeleteNotFound) {
    for (int32_t i = 0; i < Count(); ++i) {
      SetDeleted(i, true);
      MyYieldProcess();
    }
  }
  // The stored settings give the source of the words; the action is the tag's.
  fmatch_settings = GetMatchListSettings(current_tool_var);
  // This has to follow the assignment above, which replaces the whole record, its Action included.
  fmatch_settings.Set(TMatchListSettingsRec::Action, static_cast<uint8_t>(action));
  if (fmatch_settings.Get(TMatchListSettingsRec::Source) == 0) {
    items_matched.clear();
    std::vector<bool> handled(static_cast<size_t>(Count()), false);
    TraverseMatchesDoing(current_tool_var, [&](const TLemmaMatchStopEntry&, const std::u16string& word,
                                               bool caseSensitive, int32_t total, int32_t index, bool, bool unicode) {
      ShowThisPercent(PercentOf(index, total));
      const std::u16string w = WordOfList(word, unicode);
      const bool anyStart = !w.empty() && w.front() == u'*';
      const bool anyEnd = !w.empty() && w.back() == u'*';
      const bool number = !w.empty() && w.front() == u'#';
      // Plain words need one exact lookup with their own case flag. Words with a star at either
      // end or a leading # can hit many entries and go through the case-insensitive search loop
      // below.
      if (!anyStart && !anyEnd && !number) {
        MatchedItemFound(Find_WordStr(w, CaseOf(caseSensitive)), action, handled);
        return;
      }
      std::u16string body = w;
      if (anyStart) body.erase(0, 1);
      // A lone "*" sets both flags and is already empty after the erase, and pop_back on an empty
      // string is undefined.
      if (anyEnd && !body.empty()) body.pop_back();
      // The two negated flags say which ends are fixed: "*ing" searches for "ing" with a free
      // start and a fixed end.
      int32_t found = Find_PosWordStr(body, kCaseInsensitive, !anyStart, !anyEnd, number, 0);
      while (found >= 0) {
        MatchedItemFound(found, action, handled);
        MyYieldProcess();
        // The search resumes one past the last hit, as starting at the hit itself could return it
        // again without end.
        found = Find_PosWordStr(body, kCaseInsensitive, !anyStart, !anyEnd, number, found + 1);
      }
    });
    AddItemsToUndoList(items_matched, 2);
  } else {
    TSearchWordItems sw(Holder() ? Holder()->LCID() : 0);
    sw.SetHyphensSeparateWords(GetTextSettings().Get(TTextsett_rec32::HyphensSeparateWords));
    sw.AddedSearchWords(fmatch_settings.Get(TMatchListSettingsRec::TypedWords));
    // Deleted entries have to be included because kMatchDeleteNotFound has just deleted the whole
    // list, and the hits are what it restores.
    const std::vector<int32_t> found = ItemsWhichMatch(sw, sw.LCID(), MainWordColumn(), kIncludeDeleted);
    fmatch_words_found += static_cast<int32_t>(found.size());
    if (!found.empty()) {
      switch (action) {
        case kMatchMark: MatchARange(found); break;
        case kMatchDeleteFound: DeleteARange(found, true); break;
        case kMatchDeleteNotFound: DeleteARange(found, false); break;
        default: break;
      }
    }
  }
  return fmatch_words_found;
}

// --- Stop pass ---

void TCVBaseLemmaMatchCapableList::StopListWordFound(const std::u16string& word, TCaseSensitivity cs, int32_t total,
                                                     int32_t index, bool, bool unicode) {
  ShowThisPercent(PercentOf(index, total));
  const int32_t e = Find_WordStr(WordOfList(word, unicode), cs);
  // An entry already deleted (a second spelling of the same stop word) is not counted again.
  if (e < 0 || GetDeleted(e)) return;
  const TCVBaseListObject& entry = *Get(e);
  ++stoplist_types;
  AdjustStopListWordLengths(entry, stoplist_wordlengths);
  // Types count entries and tokens add up frequencies: a stop word occurring 500 times adds 1 and
  // 500.
  stoplist_tokens += entry.MainWordFrequency();
  SetDeleted(e, true);
}

void TCVBaseLemmaMatchCapableList::CheckStops() {
  ShowThisPercent(0);
  DoAlphabeticalAscendingSort();
  stoplist_types = 0;
  stoplist_tokens = 0;
  stoplist_wordlengths.fill(0);
  TraverseStopsDoing(current_tool_var, [this](const TLemmaMatchStopEntry&, const std::u16string& word,
                                              bool caseSensitive, int32_t total, int32_t index, bool formFlag,
                                              bool unicode) {
    MyYieldProcess();
    StopListWordFound(word, CaseOf(caseSensitive), total, index, formFlag, unicode);
  });
  // Zap waits until the traversal is over, since the callback works with entry indices.
  Zap();
}

}  // namespace corvane
