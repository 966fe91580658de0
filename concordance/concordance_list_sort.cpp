// The concordance list: header clicks, sort codes, their compares and the sort defaults.
#include <algorithm>

#include "concordance/concordance_list.h"
#include "concordance/concordance_line_positions.h"

namespace corvane {
namespace {

constexpr uint32_t kIgnoreCaseFlag = 1;
constexpr uint32_t kDefaultSortFlags = 0;

// Decides whether a code is compared as text or as a number. Set1Sort picks the comparison with it
// and SetBase picks which half of the base to fill, so a new text code must be added here and in
// SortText together.
bool IsTextCode(int32_t code) {
  return code <= TConcordanceList::kSortLastWordPosition || code == TConcordanceList::kSortContextWord ||
         code == TConcordanceList::kSortCategory || code == TConcordanceList::kSortFilename ||
         code == TConcordanceList::kSortTagContext || code == TConcordanceList::kSortLineText;
}

}  // namespace

int32_t TConcordanceList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  const bool first = level == 0;
  if (trueColumn >= kColumnFirstStats && trueColumn <= kColumnLastStats) {
    // Counts sort by their count at the first stage and by their share later; shares the other way.
    const int32_t base = 19 + (trueColumn - kColumnFirstStats) / 2 * 2;
    // Even offsets from the first statistics column are counts, odd ones shares. The column at
    // offset 2 has base 21, giving code 21 at the first stage and 22 later; its share at offset 3
    // gives 22 first and 21 later. SortNumber decodes the same pairs.
    const bool countColumn = (trueColumn - kColumnFirstStats) % 2 == 0;
    return countColumn == first ? base : base + 1;
  }
  switch (trueColumn) {
    case 0: return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
    case TConcordanceEntry::kColumnLine: return 0;
    case TConcordanceEntry::kColumnSet: return kSortCategory;
    case TConcordanceEntry::kColumnTagContext: return first ? kSortTagContext : kSortPercent;
    case kColumnWordNumber: return kSortWordNumber;
    // As a later key the file name column gives the word number, which puts lines of the same text
    // in running order.
    case TConcordanceEntry::kColumnFilename: return first ? kSortFilename : kSortWordNumber;
    case kColumnDate: return kSortDate;
    case kColumnPercent: return kSortPercent;
    default: break;
  }
  // Set columns are tested only after the fixed columns, so a fixed column number wins if both
  // could apply.
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
}

TCaseSensitivity TConcordanceList::StageCase(int32_t stage) const {
  if (stage < 0 || stage >= TSortSettings::kLevels) return kCaseInsensitive;
  // The flag means ignore case, so a set bit gives the insensitive comparison. Stages out of range
  // are insensitive as well.
  return (fSpecialCmpFlags[static_cast<size_t>(stage)] & kIgnoreCaseFlag) != 0 ? kCaseInsensitive : kCaseSensitive;
}

// Indexes the flags without a range check, so the stage must be valid; Set1Sort checks it before
// calling. Without a document the stage ignores case.
void TConcordanceList::TryToSetCaseSensitivity(int32_t stage) {
  uint32_t flags = kDefaultSortFlags;
  if ((fDocument ? fDocument->StageCaseSensitivity(stage) : 0) == 0) flags |= kIgnoreCaseFlag;
  fSpecialCmpFlags[static_cast<size_t>(stage)] = flags;
}

std::u16string TConcordanceList::SortText(const TConcordanceEntry& line, int32_t code) const {
  const TLinevueEntryRec& d = line.fData;
  if (code <= kSortLastWordPosition) {
    // A line with no word at the wanted position sorts as empty text.
    TPositionWord w;
    bool lemmatised = false;
    return WordAtPosition(line, SortSpanFromSort(code), w, lemmatised) ? w.word : std::u16string();
  }
  switch (code) {
    case kSortContextWord: {
      if (d.other_context_words.Empty()) return {};
      const TSortInfoRec r = d.other_context_words.Get(0);
      // The stored start is relative to the midpoint: midpoint 80 and start -12 give character 68.
      // Only the first context word is used.
      const int64_t from = int64_t{d.base.midpoint} + r.start_position;
      // A start beyond the line would make substr throw, so it sorts as empty text. A length
      // running past the end is simply cut by substr.
      if (from < 0 || r.coll_length <= 0 || from >= static_cast<int64_t>(d.conc_line.size())) return {};
      return d.conc_line.substr(static_cast<size_t>(from), static_cast<size_t>(r.coll_length));
    }
    case kSortCategory: return line.GetCategory();
    case kSortFilename: return SourceTextName(line);
    case kSortTagContext: return d.tag_context;
    case kSortLineText: return d.conc_line;
    default: return {};
  }
}

double TConcordanceList::SortNumber(const TConcordanceEntry& line, int32_t code) const {
  const TLinevueEntryRecBase& b = line.fData.base;
  if (code >= 19 && code <= 26) {
    // Codes 19 to 26 form four pairs, a count and then its share. Code 23 is the count of unit 3
    // and code 24 the share of unit 3.
    const int32_t k = 1 + (code - 19) / 2;
    return (code - 19) % 2 == 0 ? b.extras.UnitNumber(k) : UnitShare(line, k, true);
  }
  switch (code) {
    case kSortDate: return b.textfile_date;
    case kSortTagDistance: return b.tag_context_distance_from_SW;
    case kSortPercent: return b.percent_of_file;
    case kSortWordNumber: return b.word_num;
    case kSortMeanRank: return b.concordance_line_mean_word_rank;
    case kSortHighlight: return HighlightCount(const_cast<TConcordanceEntry&>(line));
    case kSortBytePosition: return b.byte_position;
    default: return 0;
  }
}

void TConcordanceList::Set1Sort(int32_t level, int32_t sort) {
  if (level < 0 || level >= TSortSettings::kLevels) return;
  // The setting holds one byte per stage, so codes outside 0 to 255 are not written to it.
  if (sort >= 0 && sort <= 255) Settings().Set(TConcSettingsRec32::SortStages, static_cast<size_t>(level), static_cast<uint8_t>(sort));
  fSort.fLevel[static_cast<size_t>(level)].fSystem = sort;
  // This can only raise the number of levels. Callers that want fewer must set it after their last
  // call here.
  fSort.fLevelsInUse = std::max(fSort.fLevelsInUse, level + 1);
  SetModified(kModifiedSort);
  // Such a code is still recorded as the level's system, but the stage keeps its earlier
  // comparison, code and base.
  if (sort < 0 || sort > kSortBytePosition) return;  // no compare for these codes
  fStageCode[static_cast<size_t>(level)] = sort;
  // SetBase skips its work when it meets the same line again. Clearing the base forces a fresh
  // value, otherwise the key of the previous code would be compared under the new one.
  fStageBase[static_cast<size_t>(level)] = TStageBase();
  if (level == 0) SetMainSortAlphabetical(sort <= kSortLastWordPosition);
  if (sort <= kSortLastWordPosition || sort == kSortCategory || sort == kSortHighlight) TryToSetCaseSensitivity(level);
  if (IsTextCode(sort)) {
    // The comparison reads the base when it is called, not when it is made, so SetBase must have
    // prepared the stage first. An entry that is not a concordance line compares as empty text.
    SetStageComparison(level, [this, level, sort](const TCVBaseListObject& e) {
      const auto* line = dynamic_cast<const TConcordanceEntry*>(&e);
      const TStageBase& base = fStageBase[static_cast<size_t>(level)];
      // File names ignore case whatever the stage's setting.
      const TCaseSensitivity cs = sort == kSortFilename ? kCaseInsensitive : StageCase(level);
      return BaseStringComparison(line ? SortText(*line, sort) : std::u16string(), base.text, cs);
    });
  } else {
    SetStageComparison(level, [this, level, sort](const TCVBaseListObject& e) {
      const auto* line = dynamic_cast<const TConcordanceEntry*>(&e);
      return FloatComparison(line ? SortNumber(*line, sort) : 0, fStageBase[static_cast<size_t>(level)].number);
    });
  }
}

void TConcordanceList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (stage < 0 || stage >= TSortSettings::kLevels) return;
  TStageBase& base = fStageBase[static_cast<size_t>(stage)];
  const auto* line = dynamic_cast<const TConcordanceEntry*>(&entry);
  // Computing the key once per base line spares repeating it for every comparison. The match is by
  // address, which is why a new sort code has to clear the base.
  if (line == base.line && line != nullptr) return;  // already prepared for this line
  base = TStageBase();
  base.line = line;
  if (line == nullptr) return;
  const int32_t code = fStageCode[static_cast<size_t>(stage)];
  // Only word position codes move the current span; other codes leave it where it was.
  if (code <= kSortLastWordPosition) fcurrentsort_span = static_cast<TConcordance_span_type>(SortSpanFromSort(code));
  if (IsTextCode(code)) base.text = SortText(*line, code);
  else base.number = SortNumber(*line, code);
}

void TConcordanceList::Set2Sorts(int32_t a, int32_t b) {
  Set1Sort(0, a);
  Set1Sort(1, b);
  // Set after both calls because Set1Sort never lowers it: a list that used three levels would
  // otherwise go on sorting by the old third one.
  fSort.fLevelsInUse = 2;
  fSortSetByStages = true;
}

void TConcordanceList::SetThreeSorts(int32_t a, int32_t b, int32_t c) {
  Set1Sort(0, a);
  Set1Sort(1, b);
  Set1Sort(2, c);
  // Brings the count back to three if more levels were in use before.
  fSort.fLevelsInUse = 3;
  fSortSetByStages = true;
}

void TConcordanceList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, kSortFilename);
  // Drops any further levels still counted, leaving the file name as the sole key.
  fSort.fLevelsInUse = 1;
  SetSortAscending(0, true);
}

void TConcordanceList::SetSortDirectionsFromCodes() {
  // Even with no level in use, the first stage gets a direction.
  const int32_t stages = std::clamp(SortSettings().fLevelsInUse, 1, TSortSettings::kLevels);
  for (int32_t l = 0; l < stages; ++l) {
    const int32_t code = GetSortSystem(l);
    // Codes below the category, the highlight count and the line text run upwards; the rest start
    // from their highest value.
    SetSortAscending(l, code < kSortCategory || code == kSortHighlight || code == kSortLineText);
  }
}

// Calls the base defaults directly, so the file name key set by this class's own version is not
// applied. Codes 5 and 4 and the direction must be in place before the final resort, which puts
// them into effect.
void TConcordanceList::SortAlphabeticallyAscending() {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(false);
  Set2Sorts(5, 4);
  while (!GetSortAscending(0)) ToggleMainSortAscends();
  CompleteResort(MainWordColumn());
}

}  // namespace corvane
