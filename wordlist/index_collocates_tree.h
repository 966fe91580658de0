// The collocates of one first word while the relationships of an index are computed: each word
// type met within the span of the first word's tokens, counted by distance, with the texts it was
// met in and, when asked, the token positions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/general_tree.h"

namespace corvane {

class TIndexHandler;

// One collocate of a first word.
struct TIndexCollocatesPairedRec {
  uint32_t word_type_number = 0;     // the collocate's type
  int32_t file_number = 0;           // the last text it was met in (1-based)
  int32_t n_files = 0;               // texts it was met in
  int32_t joint_freq_over_span = 0;  // the sum of joint_freqs (Do_In_Order)
  std::vector<int32_t> joint_freqs;  // times met at each distance, 0 to span
  std::vector<int32_t> wheres;       // token places, kept only when positions are stored

  // The first distance from 1 on with the highest count (0 when it was never met).
  int32_t MostFrequentGap() const;
};

// Told of each collocate whose joint frequency reaches the minimum: the index, the first word's
// type, the collocate and the first word's frequency.
using TOnIndexCollocatesIdentified =
    std::function<void(TIndexHandler& owner, uint32_t first_type, const TIndexCollocatesPairedRec& collocate,
                       int32_t first_freq)>;

class TIndexCollocatesPairedTree : public TGeneral_Tree<TIndexCollocatesPairedRec> {
public:
  TIndexCollocatesPairedTree(TIndexHandler* owner, TOnIndexCollocatesIdentified callback, uint32_t first_type,
                             int32_t first_freq, int32_t span, int32_t min_joint_freq, bool store_all_positions);
  ~TIndexCollocatesPairedTree() override;

  TIndexHandler* fOwner = nullptr;  // not owned
  TOnIndexCollocatesIdentified OnIndexCollocatesIdentified;
  const TIndexCollocatesPairedRec* temp_current = nullptr;  // the collocate last counted
  uint32_t base_word_type_number = 0;  // the first word's type, marker bits cleared
  int32_t current_gap = 0;
  int32_t word1_freq = 0;
  int32_t min_Joint_Freq = 1;
  bool store_all_positions = false;

  // By collocate type number.
  int Compare(const TIndexCollocatesPairedRec& a, const TIndexCollocatesPairedRec& b) const override;
  // The collocate met again: one more text when the text is another, one more at the gap.
  void Do_Found_Match(TIndexCollocatesPairedRec& item) override;
  // A new collocate: one text, one at the gap.
  void Do_Added_One(TIndexCollocatesPairedRec& item) override;
  // The joint frequency over the span; the callback when it reaches the minimum.
  void Do_In_Order(TIndexCollocatesPairedRec& item) override;

  // Counts the collocate of this type at this distance in this text (token place where).
  void AddCollocate(uint32_t type, int32_t gap, int32_t text_number, int32_t where);

private:
  int32_t fSpan = 0;
};

}  // namespace corvane
