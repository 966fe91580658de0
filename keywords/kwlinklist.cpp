// The key-word link list: cells, sorts and stream form.
#include "keywords/kwlinklist.h"

#include <utility>

#include "keywords/kwplotlist.h"
#include "keywords/kwtrialread.h"
#include "platform/runtime/identity.h"

namespace corvane {

// Shows, sorts, searches and reads rows that name their linked key words by number rather than by
// text. Each number is resolved through the plot list when a cell or a comparison needs the word,
// so the plot list must outlive this one and be filled first. Grid cells take their figures from
// the same method that serves numerical queries. Sort stages compare an entry with the current
// base entry of the sort, and reading goes through a second list on the same plots.
TKWLinkList::TKWLinkList(TCVBaseHolder* APatrao, TKWPlotList* aPlots)
    : TCVBaseLemmaMatchCapableList(APatrao, EntryFactoryOf<TKWLinkEntry>(), CurrentSignature(current_tool_var),
                                   kListLinks, kGridKind),
      fPlots(aPlots) {
  SetSortSettingsToDefault(true);
}

TKWLinkList::~TKWLinkList() = default;

// Returns a copy, so changing the result does not touch the row; At gives access to the row
// itself.
TKWLink_entry_rec TKWLinkList::LinkData(int32_t ARow) const {
  const TKWLinkEntry* e = At(ARow);
  return e ? e->data : TKWLink_entry_rec();
}

int32_t TKWLinkList::AddLink(TKWLink_entry_rec d) { return Add(std::make_unique<TKWLinkEntry>(this, std::move(d))); }

bool TKWLinkList::NumbersReliable() const { return fPlots == nullptr || fPlots->reliable_Kwlink_numbers; }

// Goes from number to index and then to word, because the plot rows may have been sorted since the
// numbers were given.
std::u16string TKWLinkList::LinkedWord(const TKWLinkEntryLinkedInfoRec& e) const {
  if (fPlots == nullptr) return {};
  return fPlots->PlotWordAsString(fPlots->EntryOfNumber(e.link_wordtype_nums_1based));
}

std::u16string TKWLinkList::LinkedWordsText(int32_t row) const {
  const TKWLinkEntry* e = At(row);
  if (e == nullptr || fPlots == nullptr) return {};
  std::u16string out;
  bool first = true;
  for (const TKWLinkEntryLinkedInfoRec& l : e->data.linked_words_info) {
    // A number without a plot row is left out together with its comma: with 4, 99 and 2, where 99
    // is missing, the text holds the words of 4 and 2. The linked count column still counts all
    // three.
    if (fPlots->EntryOfNumber(l.link_wordtype_nums_1based) < 0) continue;
    if (!first) out += u",";
    out += LinkedWord(l);
    // A flag is used rather than a test for empty text, since a found row may have an empty word
    // and still needs its comma.
    first = false;
  }
  return out;
}

// --- Cells ---

void TKWLinkList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  // Reset first, so a row outside the list gives the default result and nothing left from an
  // earlier call.
  result = TNumericalData();
  const TKWLinkEntry* e = At(row);
  if (e == nullptr) return;
  switch (trueColumn) {
    case kColRow: result.fValue = static_cast<float>(row + 1); break;
    case kColKeyWord:
    // Text columns have no figure of their own and report 1.
    case kColLinkedWords: result.fValue = 1; break;
    case kColLinkedCount: result.fValue = static_cast<float>(e->data.linked_words_info.size()); break;
    case kColHits: result.fValue = static_cast<float>(e->data.hits); break;
    default: ParsedNumericalData(trueColumn, row, result); break;  // computed columns
  }
}

void TKWLinkList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // The base must run first, since fFilled is how it reports the cells it has dealt with.
  if (cell.fFilled) return;  // the heading row, the row number, a set column, past the end
  cell.fFilled = true;
  const TKWLinkEntry* e = At(row);
  if (e == nullptr) return;
  if (column == kColKeyWord) {
    cell.fText = e->data.w;
    return;
  }
  if (column == kColLinkedWords) {
    cell.fText = LinkedWordsText(row);
    return;
  }
  TNumericalData d;
  NumericalData(column, row, d);
  // A column without a value stays an empty text cell instead of showing a number.
  if (d.fValue == kNoValue) return;
  cell.fValueKind = kCellNumber;
  cell.fValue = d.fValue;
}

// --- Sorting and look-ups ---

const TKWLinkEntry* TKWLinkList::BaseOfSort() const { return dynamic_cast<const TKWLinkEntry*>(BaseEntry()); }

int32_t TKWLinkList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  // Set columns are tested first because their numbers are not among the cases below. Column
  // numbers and sort keys differ: hits are column 3 but key 1.
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  switch (trueColumn) {
    case kColKeyWord: return kSortWord;
    case kColLinkedCount: return kSortLinkedCount;
    case kColHits: return kSortHits;
    case kColLinkedWords: return kSortFirstLinked;
    default: return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
  }
}

void TKWLinkList::Set1Sort(int32_t level, int32_t sort) {
  // The word and the hits (the entries' frequency) are the base's sorts.
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  switch (sort) {
    case kSortLinkedCount:
      // The base entry is fetched inside the comparison, at each call, so the stage follows
      // whichever entry the sort is comparing against at that moment.
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        const auto* p = dynamic_cast<const TKWLinkEntry*>(&e);
        const TKWLinkEntry* b = BaseOfSort();
        return IntegerComparison(p ? static_cast<int64_t>(p->data.linked_words_info.size()) : 0,
                                 b ? static_cast<int64_t>(b->data.linked_words_info.size()) : 0);
      });
      break;
    case kSortFirstLinked:
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        // Compares words, not numbers, and a row without links counts as an empty string. Each
        // call looks the word up again, which means a scan of the plot rows once they are out of
        // number order.
        auto first = [this](const TKWLinkEntry* x) {
          return x && !x->data.linked_words_info.empty() ? LinkedWord(x->data.linked_words_info.front())
                                                          : std::u16string();
        };
        return BaseStringComparison(first(dynamic_cast<const TKWLinkEntry*>(&e)), first(BaseOfSort()),
                                    kCaseSensitive);
      });
      break;
    case kSortCategory:
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        const TKWLinkEntry* b = BaseOfSort();
        return BaseStringComparison(e.GetCategory(), b ? b->GetCategory() : std::u16string(), kCaseSensitive);
      });
      break;
    default: break;
  }
}

void TKWLinkList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  // Has to follow the base call, which sets its own defaults.
  Set1Sort(0, kSortWord);
}

int32_t TKWLinkList::Find_Word(std::u16string_view word) {
  // The comparison owns a copy of the word, because a string_view could outlive the caller's text.
  SetSearchComparison([this, w = std::u16string(word)](const TCVBaseListObject& e) {
    return BaseStringComparison(e.MainWordOnly(), w, SearchCase());
  });
  return BaseSearch();
}

// --- Stream form ---

bool TKWLinkList::ReadFromStream(TStream& s) {
  // The trial list gets the same plot list, so its rows reach the same answer about reliable
  // numbers as this list would.
  TKWLinkList trial(Holder(), fPlots);
  return ReadThroughTrial(*this, trial, s);
}

bool TKWLinkList::ReadOwnForm(TStream& s) {
  // Another kind of list in its place is a damaged file.
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s) || StoredListInfo().fListType != kListLinks) return false;
  // An older plot list has its rows renumbered when read, so a stored link number could name the
  // wrong word. Dropping the elements keeps such numbers from ever being looked up.
  if (!NumbersReliable())
    for (int32_t i = 0; i < Count(); ++i)
      if (TKWLinkEntry* e = At(i)) e->data.linked_words_info.clear();
  return true;
}

}  // namespace corvane
