// The relationships list: sort keys, comparisons, sorting and look-ups.
#include "foundation/cvbaseholder.h"
#include "platform/runtime/resources.h"
#include "platform/stats/relationships.h"
#include "wordlist/relationships_list.h"
#include "wordlist/wordlist_document_link.h"

namespace corvane {
namespace {

constexpr size_t kLanguageChars = 51;

bool ValidLevel(int32_t level) { return level >= 0 && level < TSortSettings::kLevels; }

// The statistic a numeric sort key sorts on; −1 for the other keys.
int32_t StatisticOfKey(int32_t key) {
  // The statistic keys run from 7 to 13 and from 15 to 18, with rs_category at 14 between them, so
  // one subtraction would not do.
  switch (key) {
    case rs_mutual_information: return kRelMutualInformation;
    case rs_z_score: return kRelZScore;
    case rs_mi3: return kRelMI3;
    case rs_log_likelihood: return kRelLogLikelihood;
    case rs_t_score: return kRelTScore;
    case rs_dice: return kRelDice;
    case rs_log_ratio: return kRelLogRatio;
    case rs_conditional_probability1: return kRelConditionalProbabilityOfFirst;
    case rs_conditional_probability2: return kRelConditionalProbabilityOfSecond;
    case rs_delta_p1: return kRelDeltaPOfFirst;
    case rs_delta_p2: return kRelDeltaPOfSecond;
    default: return -1;
  }
}

}  // namespace

double TRelationshipsList::KeyValue(const TRelationshipEntry& e, int32_t key) {
  const TMutualInfo_recFeb2016& d = e.data;
  switch (key) {
    case rs_freq1: return d.word1_freq;
    case rs_freq2: return d.word2_freq;
    case rs_texts: return d.n_texts;
    case rs_gap: return d.most_frequent_gap;
    case rs_joint: return d.joint_freq;
    default: break;
  }
  const int32_t statistic = StatisticOfKey(key);
  // The words and the category have no number and give 0; CompareAtLevel compares those keys as
  // text instead.
  return statistic >= 0 ? d.stats[static_cast<size_t>(statistic)] : 0.0;
}

int32_t TRelationshipsList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  if (trueColumn == kColSet || IsASetColumnColumn(trueColumn)) return rs_category;
  // Columns 2 to 14 take the key one below them; 15 to 18 their own number.
  if (trueColumn >= kColFreq1 && trueColumn <= 14) return trueColumn - 1;
  // rs_category holds key 14, so from 15 on column and key agree: column 14, the log ratio, takes
  // key 13, but column 15 takes key 15.
  if (trueColumn >= 15 && trueColumn <= 18) return trueColumn;
  return rs_word1;
}

int32_t TRelationshipsList::CompareAtLevel(int32_t level, const TRelationshipEntry& e) const {
  const TSortBase& b = fSortBase[static_cast<size_t>(level)];
  // Without a base the entry counts as equal, which leaves the decision to the other levels.
  if (b.fEntry == nullptr) return 0;
  const int32_t key = GetSortSystem(level);
  switch (key) {
    case rs_word1: return BaseStringComparison(e.data.word1, b.fEntry->data.word1, kCaseSensitive);
    case rs_word2: return BaseStringComparison(e.data.word2, b.fEntry->data.word2, kCaseSensitive);
    case rs_category: {
      // Entries with the same category name but different colours are still kept apart, by the
      // colour number.
      int32_t c = BaseStringComparison(e.GetCategory(), b.fEntry->GetCategory(), kCaseSensitive);
      if (c == 0) c = IntegerComparison(e.GetCategoryColour(), b.fEntry->GetCategoryColour());
      return c;
    }
    // fNumber was worked out by SetBase with the key of that time, so after a change of key
    // SetBase must run again before comparing.
    default: return FloatComparison(KeyValue(e, key), b.fNumber);
  }
}

void TRelationshipsList::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  // A wrong level or key goes no further than the base, and no comparison is set for it here.
  if (!ValidLevel(level) || sort < 0 || sort >= rs_sort_key_count) return;
  // The lambda captures the list and the level but not the key; CompareAtLevel asks GetSortSystem
  // for it each time.
  SetStageComparison(level, [this, level](const TCVBaseListObject& e) {
    return CompareAtLevel(level, static_cast<const TRelationshipEntry&>(e));
  });
  if (level == 0) {
    // Look-ups search by halves when the list is in the order of the word they compare.
    SetMainSortAlphabetical(sort == rs_word1 || sort == rs_word2);
    SetCompareFunct(sort);
  }
}

void TRelationshipsList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (!ValidLevel(stage)) return;
  const auto* e = static_cast<const TRelationshipEntry*>(&entry);
  TSortBase& b = fSortBase[static_cast<size_t>(stage)];
  // Only the address is kept, so the entry must outlive the comparisons made against it.
  b.fEntry = e;
  b.fNumber = KeyValue(*e, GetSortSystem(stage));
}

// Any key other than rs_word2 looks up the first word, so a list sorted by frequency is still
// searched by its first words.
void TRelationshipsList::SetCompareFunct(int32_t sort) { fLookUpKey = sort == rs_word2 ? rs_word2 : rs_word1; }

int32_t TRelationshipsList::Find_Word(std::u16string_view) {
  // The look-up key, the word and its case are read when the comparison runs, not when it is set.
  // The argument itself is not read here.
  SetSearchComparison([this](const TCVBaseListObject& entry) {
    const TMutualInfo_recFeb2016& d = static_cast<const TRelationshipEntry&>(entry).data;
    return BaseStringComparison(fLookUpKey == rs_word2 ? d.word2 : d.word1, SearchWord(), SearchCase());
  });
  return BaseSearch();
}

void TRelationshipsList::SetThreeSorts(int32_t main, int32_t second, int32_t third) {
  Set1Sort(0, main);
  Set1Sort(1, second);
  Set1Sort(2, third);
}

void TRelationshipsList::SetSortSettingsToDefault(bool clearing) {
  // The base's defaults go in first, so that the three levels set below replace them.
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  SetThreeSorts(rs_word1, rs_mutual_information, rs_texts);
  SetMainSortAlphabetical(true);
}

void TRelationshipsList::CompleteResort(uint32_t locale, int32_t column) {
  // This comes before the sort, so that the words are ordered by the rules of the new language.
  if (Holder()) Holder()->SetLCID(locale);
  if (Count() > kProgressRows) {
    std::u16string language = Holder() ? WordListDocumentLinkOf(Holder()).DocumentLanguageName() : std::u16string();
    if (language.size() > kLanguageChars) language.resize(kLanguageChars);
    ShowShortMessage(Res16(R::CVSort) + u" (" + language + u")");
  }
  DoASort(column, 0, Count() - 1);
  ShowThisPercent(0);
}

}  // namespace corvane
