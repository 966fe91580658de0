// The key-word list: its stream form and the running words of its settings.
#include <algorithm>
#include <cstdint>
#include <exception>

#include "keywords/keywordlist.h"
#include "platform/settings/recordcalls.h"

namespace corvane {

// Saves and restores the key-word list, and fills in one side of its settings with the size of a
// word list. The stream holds one byte, then the base list, then fKWStats; saving and reading must
// keep that same order. ReadBody does the reading, and ReadFromStream calls Clear when it fails or
// throws. GetRunningWordsIntoSettings works apart from the stream.
bool TKeyWordList::SaveToStream(TStream& s) {
  RaiseVersionNumber(kListVersion);
  try {
    // The leading byte is not used.
    return s.WriteUInt8(0) && TCVBaseLemmaMatchCapableList::SaveToStream(s) && fKWStats->SaveToStream(s);
  } catch (const std::exception&) {
    return false;
  }
}

bool TKeyWordList::ReadFromStream(TStream& s) {
  bool ok = false;
  try {
    ok = ReadBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Clear();
  return ok;
}

bool TKeyWordList::ReadBody(TStream& s) {
  uint8_t unused = 0;
  if (!s.ReadUInt8(unused)) return false;
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;
  if (!fKWStats->ReadFromStream(s)) return false;
  bool anyLogRatio = false, anyBIC = false, anyTexts = false;
  // The scores decide the flags: one row with a value other than 0 is enough, while a list of
  // zeros counts as having no scores.
  for (int32_t i = 0; i < Count(); ++i) {
    const TKeyWordEntry* e = At(i);
    if (e == nullptr) return false;
    anyLogRatio = anyLogRatio || e->data.LogRatio() != 0;
    anyBIC = anyBIC || e->data.BICScore() != 0;
    anyTexts = anyTexts || e->data.NTexts() > 0;
  }
  has_LOGR_scores = anyLogRatio;
  has_BIC_Scores = anyBIC;
  if (!anyTexts) StoredListInfo().SetSomeDataFieldsMissing(true);
  // How many were found before the cut is not stored: the rows read are all that is known.
  n_actually_obtained = Count();
  return true;
}

int64_t TKeyWordList::EntryMinimumStreamSize() const { return TKeyWordEntry::MinimumStreamSize(GetVersionNumber()); }

void TKeyWordList::GetRunningWordsIntoSettings(TCVBaseDataClass& fromList, const TCVStatsList& fromStats,
                                               int32_t order) {
  using K = CV_keywords_settings_type32;
  if (order != 0 && order != 1) return;
  const size_t side = static_cast<size_t>(order);
  KWSettings.Set(K::n_texts, side, fromStats.Count());
  int64_t running = fromStats.Overall_stats.tokens;
  if (GetWordlistIndexSettings().Get(TWordlist_index_settings_rec::RecomputeTokens) != 0) {
    fromList.RecomputeTokens();
    // Starting again from 0 makes the summed frequencies replace the total taken from the
    // statistics.
    running = 0;
    for (int32_t i = 0; i < fromList.Count(); ++i)
      if (const TCVBaseListObject* e = fromList.Get(i)) running += e->MainWordFrequency();
  }
  // The sum has 64 bits and the setting 32, so 3,000,000,000 is stored as 2,147,483,647.
  KWSettings.Set(K::running_words, side, static_cast<int32_t>(std::clamp<int64_t>(running, 0, INT32_MAX)));
}

}  // namespace corvane
