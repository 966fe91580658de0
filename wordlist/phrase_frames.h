// Phrase frames: clusters with one word replaced by a wildcard. Every cluster of three or more
// words is turned into its gapped forms; a gapped form that two or more different clusters fill,
// often enough, becomes a frame, with the clusters that fill it as its variants.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/general_tree.h"
#include "wordlist/index_records.h"

namespace corvane {

class TWordlistEntry;
struct TNeighbourRec;

// The gap of a frame ("*" when the frame becomes text).
inline constexpr uint32_t kPhraseFrameWildcard = kWildcardTypeNumber;

struct TPhraseFrame_Rec {
  std::vector<TWordlistEntry*> linked_WL_entries;  // the rows of the clusters that fill it (not owned)
  int64_t frequency = 0;                           // the sum of their frequencies
  std::vector<uint32_t> neighbour_pattern;         // type numbers, the gap as kPhraseFrameWildcard
};

// The gapped forms of a pattern of L words: for window lengths W from L down to shortest_window
// (at least 3), gap positions g from 1 to W - 1 and window starts i from 0 to L - W, the W words
// from i on with the one at g replaced by the wildcard. Nothing for L <= 2.
class TGappedComb {
public:
  std::vector<std::vector<uint32_t>> combis;
  void Generate(const std::vector<uint32_t>& pattern, int32_t shortest_window = 3);
};

class TPhraseFrameTree : public TGeneral_Tree<TPhraseFrame_Rec> {
public:
  using TOnAddToWordlist = std::function<void(const TPhraseFrame_Rec& frame)>;

  TPhraseFrameTree(uint32_t lowest, uint32_t highest, int32_t longest, int32_t shortest, int32_t min_frequency,
                   TOnAddToWordlist on_add);
  ~TPhraseFrameTree() override;

  TWordlistEntry* current_item_WL_Pointer = nullptr;
  uint32_t lowest_inserted = 0;
  uint32_t highest_inserted = 0;
  int32_t longest_inserted = 0;
  int32_t shortest_inserted = 0;
  int64_t current_item_frequency = 0;
  int32_t min_freq = 1;
  TOnAddToWordlist OnAddToWordlist;

  // The shorter pattern first; equal lengths element by element.
  int Compare(const TPhraseFrame_Rec& a, const TPhraseFrame_Rec& b) const override;
  // The frame is there already: it links the current row as well and adds its frequency.
  void Do_Found_Match(TPhraseFrame_Rec& item) override;
  // A frame that links more than one row and reaches the minimum frequency goes to OnAddToWordlist.
  void Do_In_Order(TPhraseFrame_Rec& item) override;
  // Three one-value patterns of each length from the shortest to the longest inserted.
  void Seed_Tree() override;

  // The frame of the pattern linking the row with the frequency (merged with an equal one).
  void AddFrame(const std::vector<uint32_t>& pattern, TWordlistEntry* row, int64_t frequency);
};

class TPhraseFramesList {
public:
  // One cluster offered as a filler of frames.
  struct TPhraseFramesHolder {
    TPhraseFrame_Rec data;
  };

  TPhraseFramesList() { Clear(); }

  uint32_t lowest_inserted = 0;   // range of the patterns' first type numbers
  uint32_t highest_inserted = 0;
  int32_t longest_inserted = 0;   // range of the patterns' lengths
  int32_t shortest_inserted = 0;
  int32_t min_freq = 1;

  int32_t Count() const { return static_cast<int32_t>(fHolders.size()); }
  const TPhraseFramesHolder& Holder(int32_t i) const { return *fHolders[static_cast<size_t>(i)]; }
  // Frees the holders and resets the ranges.
  void Clear();
  // A holder with the row as its only linked entry, the cluster's frequency and its type
  // numbers; the ranges widen.
  void AddANeighbourRec(TWordlistEntry* row, const TNeighbourRec& cluster);
  void AddPattern(TWordlistEntry* row, const std::vector<uint32_t>& pattern, int64_t frequency);
  // The tree of every frame of the holders' clusters (seeded as Seed_Tree says), for the caller
  // to walk in order, which hands the frames worth listing to on_add. A cluster fills only the
  // frames of its own length: a window inside a longer cluster is a cluster of its own, whose
  // occurrences the longer one would count again.
  std::unique_ptr<TPhraseFrameTree> PhraseFrames(TPhraseFrameTree::TOnAddToWordlist on_add) const;

private:
  std::vector<std::unique_ptr<TPhraseFramesHolder>> fHolders;
};

}  // namespace corvane
