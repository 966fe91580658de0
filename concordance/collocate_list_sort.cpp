// The collocate list's sorts: header clicks, sort codes and what each compares.
#include <unicode/uchar.h>

#include <algorithm>

#include "concordance/collocate_list.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/errordialogs.h"

namespace corvane {
namespace {

bool StartsWithCapital(const std::u16string& w) { return !w.empty() && u_isupper(w.front()) != 0; }

}  // namespace

int32_t TCollocateList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  if (trueColumn == kColWord) return fWordSortMode;
  if (trueColumn == kColWith) return kSortWith;
  if (trueColumn >= kColFirstRelationship && trueColumn <= kColLastRelationship) {
    if (fCollocSettings.saved_relationships_computed) return trueColumn;
    Corvane_error_dlgs_1::CollocateAssociationNotComputed(nullptr);
    return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
  }
  if (trueColumn >= kColSet && trueColumn <= kColRight) return trueColumn;
  const int32_t p = ColToSpan(trueColumn);
  if (p != kNoPosition) {
    fSortPosition = p;
    return kSortPosition;
  }
  return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
}

double TCollocateList::SortFigure(const TCollocateEntry& e, int32_t code, int32_t position) const {
  const TCollocateEntryRec32& r = e.data;
  const bool lemma = EntryShowsLemmaFigures(e);
  switch (code) {
    case kSortTexts: return lemma ? r.lemma_texts : r.texts;
    case kSortTotal: return lemma ? r.lemma_total : r.total;
    case kSortLeft: return lemma ? r.lemma_left_total : r.left_total;
    case kSortRight: return lemma ? r.lemma_right_total : r.right_total;
    case kSortPosition: {
      const std::vector<int32_t>& f = lemma ? r.lemma_freqs : r.freqs;
      const int64_t i = int64_t{position} - Span().left;
      return i >= 0 && i < static_cast<int64_t>(f.size()) ? f[static_cast<size_t>(i)] : 0;
    }
    default:
      if (code >= kColFirstRelationship && code <= kColLastRelationship) return r.Relationship(code - kColFirstRelationship);
      return 0;
  }
}

void TCollocateList::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (level < 0 || level >= TSortSettings::kLevels) return;
  const size_t l = static_cast<size_t>(level);
  const auto recOf = [](const TCVBaseListObject& e) { return dynamic_cast<const TCollocateEntry*>(&e); };
  const auto install = [&](auto compare) {
    SetStageComparison(level, [this, l, recOf, compare](const TCVBaseListObject& e) -> int32_t {
      const TCollocateEntry* a = recOf(e);
      const TSortBase& b = fSortBase[l];
      if (a == nullptr || b.rec == nullptr) return 0;
      return compare(*a, b);
    });
  };
  switch (sort) {
    case kSortWord:
      install([this](const TCollocateEntry& a, const TSortBase& b) {
        int32_t c = BaseStringComparison(a.data.word, b.rec->word, kCaseSensitive);
        if (c == 0) c = BaseStringComparison(a.data.prefix, b.rec->prefix, kCaseSensitive);
        if (c == 0) c = BaseStringComparison(a.data.suffix, b.rec->suffix, kCaseSensitive);
        // A typed search sorted down keeps its words in order.
        return typed_search && !GetSortAscending(0) ? -c : c;
      });
      break;
    case kSortCapitalFirst:
      install([](const TCollocateEntry& a, const TSortBase& b) {
        return IntegerComparison(StartsWithCapital(a.data.word) ? 0 : 1, StartsWithCapital(b.rec->word) ? 0 : 1);
      });
      break;
    case kSortWith:
      install([this](const TCollocateEntry& a, const TSortBase& b) {
        return BaseStringComparison(WithText(a.data), WithText(*b.rec), kCaseInsensitive);
      });
      break;
    case kSortCategory:
      install([this](const TCollocateEntry& a, const TSortBase& b) {
        return BaseStringComparison(a.GetCategory(), b.category, kCaseSensitive);
      });
      break;
    case kSortReversed:
      install([this](const TCollocateEntry& a, const TSortBase& b) {
        std::u16string x = a.data.word, y = b.rec->word;
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
        return BaseStringComparison(x, y, kCaseSensitive);
      });
      break;
    case kSortLength:
      install([](const TCollocateEntry& a, const TSortBase& b) {
        return IntegerComparison(static_cast<int64_t>(a.data.word.size()), static_cast<int64_t>(b.rec->word.size()));
      });
      break;
    default:
      if ((sort >= kColFirstRelationship && sort <= kColLastRelationship) || (sort >= kSortTexts && sort <= kSortPosition)) {
        if (sort == kSortPosition) fCollocSettings.Current_CollocFreqnum = fSortPosition;
        const int32_t position = fCollocSettings.Current_CollocFreqnum;
        install([this, sort, position](const TCollocateEntry& a, const TSortBase& b) {
          return FloatComparison(SortFigure(a, sort, position), SortFigure(*b.entry, sort, position));
        });
      }
      break;
  }
}

void TCollocateList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (stage < 0 || stage >= TSortSettings::kLevels) return;
  TSortBase& b = fSortBase[static_cast<size_t>(stage)];
  b = TSortBase();
  const auto* e = dynamic_cast<const TCollocateEntry*>(&entry);
  if (e == nullptr) return;
  b.entry = e;
  b.rec = &e->data;
  b.category = e->GetCategory();
}

void TCollocateList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, kSortWord);
  SetSortAscending(0, true);
}

void TCollocateList::EnsureAlphabeticalAscendingSort() {
  SetMainSortAlphabetical(true);
  Set1Sort(0, kSortWord);
  if (!GetSortAscending(0)) ToggleMainSortAscends();
}

void TCollocateList::CompleteResort(uint32_t lcid, int32_t column) {
  if (Holder()) Holder()->SetLCID(lcid);
  DoASort(column, 0, Count() - 1);
}

}  // namespace corvane
