// The result-list base: progress, settings text, matching, duplicates, merging and headings.
#include "foundation/cvbaselemmamatchcapablelist.h"

#include <algorithm>

#include "foundation/cvbaseholder.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"

namespace corvane {

// Gives result lists their shared passes: matching entries against search words, marking
// duplicates and taking over another list's entries, with progress passed to the global reporter.
// ItemsWhichMatch and ItemsWhichMatchBreakdown both go through Matching, which answers entry
// indexes in list order. RemoveDuplicates sorts first because it compares only neighbours, and it
// marks entries deleted, while MergeWith really moves them. Some methods are plain defaults that
// do no work.
int32_t TagToMatchAction(int32_t tag) {
  switch (tag) {
    case 7: return kMatchMark;
    case 156: return kMatchDeleteFound;
    case 157: return kMatchDeleteNotFound;
    case 209: return kMatchUnmark;
    default: return -1;
  }
}

TCVBaseLemmaMatchCapableList::TCVBaseLemmaMatchCapableList(TCVBaseHolder* holder, TEntryFactory entries,
                                                           int32_t signature, int32_t listType, int32_t baseGridKind)
    : TCVBaseDataClass(holder, std::move(entries), baseGridKind, listType, signature) {}

TCVBaseLemmaMatchCapableList::~TCVBaseLemmaMatchCapableList() {
  TempLemmaAddList.clear();
  items_matched.clear();
  Clear();
  excel_column_formats.clear();
}

// Answers true whatever the reporter does, so no stop is signalled from here.
bool TCVBaseLemmaMatchCapableList::ShowThisPercent(int32_t value) {
  ProgressClass().ThisPercent(value);
  return true;
}

void TCVBaseLemmaMatchCapableList::ShowShortMessage(std::u16string_view text) {
  ProgressClass().ProgressShortMessage(text);
}

void TCVBaseLemmaMatchCapableList::DoASort(int32_t trueColumn, int32_t first, int32_t last) {
  // Starts the percentage afresh, so that the sort does not show that of an earlier step.
  ShowThisPercent(0);
  TCVBaseDataClass::DoASort(trueColumn, first, last);
}

std::vector<std::u16string> TCVBaseLemmaMatchCapableList::DetailsOfCurrentSettings() {
  return {U16(FormatResource(R::CVCurrentXSettings, list_type_as_string(ListType())))};
}

int32_t TCVBaseLemmaMatchCapableList::FilesStillExisting(bool) { return 0; }

std::vector<std::u16string> TCVBaseLemmaMatchCapableList::LemmaListFromThisList() { return {}; }

int32_t TCVBaseLemmaMatchCapableList::ModifySourceTexts(TModifySourceTexts, std::u16string_view, std::u16string_view,
                                                        bool) {
  return -1;
}

// --- Matching entries against search words ---

std::vector<int32_t> TCVBaseLemmaMatchCapableList::Matching(TSearchWordItems& sw, uint32_t lcid, int32_t column,
                                                            bool includeDeleted, int32_t breakdownColumn,
                                                            std::u16string_view breakdown) {
  std::vector<int32_t> result;
  if (sw.LCID() != lcid) sw.SetLCID(lcid);
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    MyYieldProcess();
    const TCVBaseListObject* e = Get(i);
    if (e == nullptr) continue;
    if (!includeDeleted && e->HasState(kEntryDeleted)) continue;
    // A negative column switches this test off; otherwise the text must be exactly equal.
    if (breakdownColumn >= 0 && e->GetAWordAsString(i, breakdownColumn) != breakdown) continue;
    // Reports at every 1024th index, unless that entry was skipped above. The product is 64-bit
    // because i × 100 would overflow int32_t past 21 million entries.
    if ((i & 0x3FF) == 0) ShowThisPercent(static_cast<int32_t>(int64_t{i} * 100 / count));
    // The added blank gives the last word one after it too. The buffer is prepared once and shared
    // by all the search words.
    const TSearchBuffer buffer = sw.Prepared(e->GetAWordAsString(i, column) + u" ");
    for (int32_t w = 0; w < sw.Count(); ++w) {
      if (sw.Matches(w, buffer)) {
        result.push_back(i);
        // One hit is enough, and stopping here keeps an index from being listed twice.
        break;
      }
    }
  }
  return result;
}

std::vector<int32_t> TCVBaseLemmaMatchCapableList::ItemsWhichMatch(TSearchWordItems& sw, uint32_t fLCID,
                                                                   int32_t Column, TIncludeDeleted including_deleted) {
  return Matching(sw, fLCID, Column, including_deleted == kIncludeDeleted, -1, {});
}

std::vector<int32_t> TCVBaseLemmaMatchCapableList::ItemsWhichMatchBreakdown(TSearchWordItems& sw, uint32_t fLCID,
                                                                            int32_t MainColumn,
                                                                            int32_t BreakdownColumn,
                                                                            std::u16string_view BreakdownMustMatch) {
  // Matching would take a negative column as no breakdown test and let every entry through.
  if (BreakdownColumn < 0) return {};
  return Matching(sw, fLCID, MainColumn, true, BreakdownColumn, BreakdownMustMatch);
}

// --- Duplicates ---

TNumberAndTotalRec TCVBaseLemmaMatchCapableList::RemoveDuplicates(const TProgressPercent& AProgress) {
  TNumberAndTotalRec result;
  SetBusy(0);
  // Duplicates must stand side by side for the runs below; the list stays in this order
  // afterwards.
  SortAlphabeticallyAscending();
  SetBusy(kBusyRemovingDuplicates);
  const int32_t count = Count();
  int32_t i = 0;
  while (i < count - 1) {
    MyYieldProcess();
    // A deleted entry cannot start a run. After a stop the remaining rows are only stepped over,
    // and marks already made stay.
    if (GetDeleted(i) || GetPanicState() != kRunOn) {
      ++i;
      continue;
    }
    // A count of at least 100 keeps the divisor above zero. Of 250 entries every second index
    // reports, unless a run jumps over it.
    if (count >= 100 && AProgress && i % (count / 100) == 0)
      AProgress(static_cast<int32_t>(int64_t{i} * 100 / count), 1);
    const TCVBaseListObject& first = *Get(i);
    int32_t j = i + 1;
    // Each entry is compared with the first of its run. For A A A B, rows 1 and 2 are marked,
    // fTotal is 2, fNumber is 0 and i moves on to 3.
    while (j < count && first.IsDuplicateOf(*Get(j))) {
      // An entry deleted earlier is not counted again, but it does not end the run.
      if (!GetDeleted(j)) {
        SetDeleted(j, true);
        ++result.fTotal;
        if (result.fNumber < 0) result.fNumber = i;
      }
      ++j;
    }
    // The first entry that is not a duplicate starts the next run.
    i = j;
  }
  SetBusy(0);
  return result;
}

// --- Merging ---

bool TCVBaseLemmaMatchCapableList::MergeWith(TCVBaseLemmaMatchCapableList& Another) {
  if (!DonePreMergeChecks(Another)) return false;
  const int32_t n = Another.Count();
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    std::unique_ptr<TCVBaseListObject> e = Another.Extract(i);
    if (!e) continue;
    // The entry is given its new parent before this list takes ownership of it.
    e->SetParentAs(this);
    Add(std::move(e));
  }
  // Packing waits until the loop is done, since closing gaps earlier would shift the indexes still
  // to be visited.
  Another.Pack();
  return true;
}

// --- Headings ---

std::u16string HeadingFromNumberType(int32_t numberType) {
  switch (numberType) {
    case 3: return u"per 1,000";
    case 4: return u"per million";
    default: return u"%";
  }
}

std::u16string TCVBaseLemmaMatchCapableList::HeadingWithNumberType(std::u16string_view heading, int32_t numberType) {
  const size_t percent = heading.find(u'%');
  const size_t per = heading.find(u"per ");
  // npos is the largest size_t, so the minimum is the earlier mark found, and npos only when there
  // is neither.
  const size_t from = std::min(percent, per);
  std::u16string out(heading);
  // Everything from the mark on is replaced: "Texts %" with type 4 becomes "Texts per million"
  // before title-casing.
  if (from != std::u16string_view::npos) out = std::u16string(heading.substr(0, from)) + HeadingFromNumberType(numberType);
  return TitleCasedString(out);
}

bool AnyWordInStopList(std::u16string_view text) {
  size_t i = 0;
  // In "of the" the words start at 0 and 3, then i becomes 7, past the size of 6, and the loop
  // ends.
  while (i <= text.size()) {
    size_t end = text.find(u' ', i);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view word = text.substr(i, end - i);
    // Blanks in a row give empty words, which are skipped. Only a blank separates, so punctuation
    // stays with its word.
    if (!word.empty() && FoundInTheList(current_tool_var, word, true, kStopList)) return true;
    i = end + 1;
  }
  return false;
}

}  // namespace corvane
