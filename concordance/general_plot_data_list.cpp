// The hit positions of one dispersion plot.
#include "concordance/general_plot_data_list.h"

#include <algorithm>

#include "platform/runtime/stringforms.h"
#include "platform/stats/dispersion.h"

namespace corvane {

// Keeps the hits of one plot against a scale of words cut into equal divisions. Hits stay in the
// order they were added until SortByPosition is called, which has to happen before use by code
// that expects ascending positions. DivisionOf places one hit, DivisionCounts tallies them all
// through it, and ComputedDispersion passes the tally to DispersionValue. Both the constructor and
// the stream reader hold the divisions within the limits, so the tally has at least two places.
TGeneralPlotDataList::TGeneralPlotDataList(int32_t wordsInFile, int32_t divisions)
    : fWordsInFile(wordsInFile), fDivisions(std::clamp(divisions, kMinDivisions, kMaxDivisions)) {}

const TV2GeneralPlotDataRec* TGeneralPlotDataList::Item(int32_t i) const {
  // The pointer goes into the vector, so adding, clearing, sorting or reading can leave it stale.
  return i >= 0 && i < Count() ? &fItems[static_cast<size_t>(i)] : nullptr;
}

void TGeneralPlotDataList::Add(uint32_t position, std::u16string context) {
  fItems.push_back({position, std::move(context)});
}

void TGeneralPlotDataList::SortByPosition() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TV2GeneralPlotDataRec& a, const TV2GeneralPlotDataRec& b) { return a.position < b.position; });
}

int32_t TGeneralPlotDataList::DivisionOf(uint32_t position) const {
  if (fWordsInFile <= 0) return 0;
  // The product needs 64 bits. With 1000 words in 8 divisions, position 130 gives 1, and position
  // 1000 gives 8, which the next line brings back to 7.
  const int64_t d = static_cast<int64_t>(position) * fDivisions / fWordsInFile;
  return static_cast<int32_t>(std::min<int64_t>(d, fDivisions - 1));
}

std::vector<int32_t> TGeneralPlotDataList::DivisionCounts() const {
  std::vector<int32_t> counts(static_cast<size_t>(fDivisions), 0);
  for (const TV2GeneralPlotDataRec& h : fItems) ++counts[static_cast<size_t>(DivisionOf(h.position))];
  return counts;
}

float TGeneralPlotDataList::ComputedDispersion() const {
  if (fItems.empty() || fWordsInFile <= 0) return 0;
  const std::vector<int32_t> counts = DivisionCounts();
  return DispersionValue(counts);
}

bool TGeneralPlotDataList::SaveToStream(TStream& s) const {
  if (!s.WriteInt32(fWordsInFile) || !s.WriteInt32(fDivisions) || !s.WriteInt32(Count())) return false;
  for (const TV2GeneralPlotDataRec& h : fItems)
    if (!s.WriteUInt32(h.position) || !WriteAString(s, h.context)) return false;
  return true;
}

bool TGeneralPlotDataList::ReadFromStream(TStream& s) {
  int32_t words = 0, divisions = 0, count = 0;
  if (!s.ReadInt32(words) || !s.ReadInt32(divisions) || !s.ReadInt32(count)) return false;
  if (divisions < kMinDivisions || divisions > kMaxDivisions) return false;
  // Checked before the array is made, so a damaged count cannot ask for more hits than the
  // remaining bytes could hold.
  if (count < 0 || !s.CountFits(count, kMinHitStreamSize)) return false;
  TGeneralPlotDataRecArray items(static_cast<size_t>(count));
  for (TV2GeneralPlotDataRec& h : items)
    if (!s.ReadUInt32(h.position) || !ReadAString(s, h.context)) return false;
  // Members change only after the last hit was read. A word count of zero or less is accepted and
  // makes the division and dispersion results 0.
  fWordsInFile = words;
  fDivisions = divisions;
  fItems = std::move(items);
  return true;
}

}  // namespace corvane
