// The collocates of one first word.
#include "wordlist/index_collocates_tree.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace corvane {

// Counts the collocates of one first word in a tree ordered by type number. AddCollocate puts the
// distance in current_gap and hands a one-token record to Add_One; Do_Added_One and Do_Found_Match
// then count at that distance. Do_In_Order totals a record's counts and reports it if frequent
// enough. MostFrequentGap skips distance 0 and lets the nearer distance win a tie: counts 4, 2, 5,
// 5 give 2.
int32_t TIndexCollocatesPairedRec::MostFrequentGap() const {
  int32_t best = 0, bestCount = 0;
  for (size_t d = 1; d < joint_freqs.size(); ++d)
    if (joint_freqs[d] > bestCount) {
      bestCount = joint_freqs[d];
      best = static_cast<int32_t>(d);
    }
  return best;
}

TIndexCollocatesPairedTree::TIndexCollocatesPairedTree(TIndexHandler* owner, TOnIndexCollocatesIdentified callback,
                                                       uint32_t first_type, int32_t first_freq, int32_t span,
                                                       int32_t min_joint_freq, bool positions)
    : fOwner(owner),
      OnIndexCollocatesIdentified(std::move(callback)),
      base_word_type_number(first_type),
      word1_freq(first_freq),
      min_Joint_Freq(min_joint_freq),
      store_all_positions(positions),
      fSpan(span) {}

TIndexCollocatesPairedTree::~TIndexCollocatesPairedTree() { Clear(); }

int TIndexCollocatesPairedTree::Compare(const TIndexCollocatesPairedRec& a, const TIndexCollocatesPairedRec& b) const {
  return a.word_type_number < b.word_type_number ? -1 : (a.word_type_number > b.word_type_number ? 1 : 0);
}

void TIndexCollocatesPairedTree::Do_Found_Match(TIndexCollocatesPairedRec& item) {
  // NewOne is read as the record AddCollocate filled. Its text is compared only with the last one
  // counted, so texts must arrive grouped: 1, 1, 2 counts two texts, but 1, 2, 1 would count
  // three.
  const TIndexCollocatesPairedRec* met = NewOne();
  assert(met != nullptr);
  if (met->file_number != item.file_number) {
    ++item.n_files;
    item.file_number = met->file_number;
  }
  ++item.joint_freqs[static_cast<size_t>(current_gap)];
  if (store_all_positions) item.wheres.insert(item.wheres.end(), met->wheres.begin(), met->wheres.end());
  temp_current = &item;
}

void TIndexCollocatesPairedTree::Do_Added_One(TIndexCollocatesPairedRec& item) {
  item.n_files = 1;
  // Distance 0 has a slot too, so a span of 5 needs six; the text number and place already came
  // with the record.
  item.joint_freqs.assign(static_cast<size_t>(fSpan) + 1, 0);
  ++item.joint_freqs[static_cast<size_t>(current_gap)];
  temp_current = &item;
}

void TIndexCollocatesPairedTree::Do_In_Order(TIndexCollocatesPairedRec& item) {
  int64_t sum = 0;
  for (int32_t f : item.joint_freqs) sum += f;
  // Summed in 64 bits and capped, since a wrapped negative total would fall below the minimum.
  item.joint_freq_over_span = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
  if (item.joint_freq_over_span >= min_Joint_Freq && OnIndexCollocatesIdentified && fOwner != nullptr)
    OnIndexCollocatesIdentified(*fOwner, base_word_type_number, item, word1_freq);
}

void TIndexCollocatesPairedTree::AddCollocate(uint32_t type, int32_t gap, int32_t text_number, int32_t where) {
  assert(gap >= 0 && gap <= fSpan);
  TIndexCollocatesPairedRec met;
  met.word_type_number = type;
  met.file_number = text_number;
  if (store_all_positions) met.wheres.push_back(where);
  current_gap = gap;
  Add_One(std::move(met));
}

}  // namespace corvane
