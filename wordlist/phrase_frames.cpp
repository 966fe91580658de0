// Phrase frames of the clusters of an index.
#include "wordlist/phrase_frames.h"

#include <algorithm>
#include <climits>

#include "foundation/progress_class.h"
#include "platform/runtime/yield.h"
#include "wordlist/neighbour_tree.h"

namespace corvane {

// Finds patterns that differ in one word by replacing that word with a wildcard and merging equal
// results in a tree. TPhraseFramesList collects the clusters and the ranges of their lengths and
// first type numbers; PhraseFrames seeds a tree from those ranges, has TGappedComb make the gapped
// forms and adds each with its row and frequency. Frames reach the callback only when the caller
// walks the returned tree, so the rows must still exist then.
void TGappedComb::Generate(const std::vector<uint32_t>& pattern, int32_t shortest_window) {
  combis.clear();
  const int32_t L = static_cast<int32_t>(pattern.size());
  if (L <= 2) return;
  // Gaps start at 1, so the first word is never replaced. Four words with a shortest window of 3
  // give 3 forms of length 4 and 2 * 2 = 4 of length 3.
  for (int32_t W = L; W >= std::max(3, shortest_window); --W)
    for (int32_t g = 1; g < W; ++g)
      for (int32_t i = 0; i <= L - W; ++i) {
        std::vector<uint32_t> c(pattern.begin() + i, pattern.begin() + i + W);
        c[static_cast<size_t>(g)] = kPhraseFrameWildcard;
        combis.push_back(std::move(c));
      }
}

// ---- the tree

TPhraseFrameTree::TPhraseFrameTree(uint32_t lowest, uint32_t highest, int32_t longest, int32_t shortest,
                                   int32_t min_frequency, TOnAddToWordlist on_add)
    : lowest_inserted(lowest),
      highest_inserted(highest),
      longest_inserted(longest),
      shortest_inserted(shortest),
      min_freq(min_frequency),
      OnAddToWordlist(std::move(on_add)) {
  // Seeding reads the ranges set above, so it has to come after them.
  Seed_Tree();
}

TPhraseFrameTree::~TPhraseFrameTree() { Clear(); }

int TPhraseFrameTree::Compare(const TPhraseFrame_Rec& a, const TPhraseFrame_Rec& b) const {
  const auto& x = a.neighbour_pattern;
  const auto& y = b.neighbour_pattern;
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

void TPhraseFrameTree::Do_Found_Match(TPhraseFrame_Rec& item) {
  if (current_item_WL_Pointer == nullptr) return;  // a seed met another
  // If "a b c" (5 times) and "a d c" (3 times) both fill "a * c", the frame ends with two links
  // and frequency 8.
  item.linked_WL_entries.push_back(current_item_WL_Pointer);
  item.frequency += current_item_frequency;
}

void TPhraseFrameTree::Do_In_Order(TPhraseFrame_Rec& item) {
  // Links are counted, not distinct rows, so a cluster has to be offered just once for this test
  // to mean two different fillers.
  if (item.linked_WL_entries.size() > 1 && item.frequency >= min_freq && OnAddToWordlist) OnAddToWordlist(item);
}

void TPhraseFrameTree::Seed_Tree() {
  // Seeds hold no gap, so no frame ever equals one, and link no row, so none is ever listed.
  current_item_WL_Pointer = nullptr;
  const uint32_t span = highest_inserted > lowest_inserted ? highest_inserted - lowest_inserted : 0;
  // The middle value goes in first, so the quarter values fall on either side of it. A small span
  // makes them coincide (a span of 1 gives 0 three times), which Do_Found_Match ignores because no
  // row is current.
  const uint32_t values[] = {span / 2, span / 4, span / 4 * 3};
  for (int32_t len = shortest_inserted; len <= longest_inserted; ++len)
    for (uint32_t v : values) {
      TPhraseFrame_Rec seed;
      seed.neighbour_pattern.assign(static_cast<size_t>(len), v);
      Add_One(std::move(seed));
    }
}

void TPhraseFrameTree::AddFrame(const std::vector<uint32_t>& pattern, TWordlistEntry* row, int64_t frequency) {
  // Do_Found_Match takes the row and frequency from these fields, not from the new record, when
  // the frame already exists.
  current_item_WL_Pointer = row;
  current_item_frequency = frequency;
  TPhraseFrame_Rec frame;
  frame.neighbour_pattern = pattern;
  frame.linked_WL_entries.push_back(row);
  frame.frequency = frequency;
  Add_One(std::move(frame));
  current_item_WL_Pointer = nullptr;
}

// ---- the list

void TPhraseFramesList::Clear() {
  fHolders.clear();
  // The lows start at the maximum and the highs at 0, so the first pattern sets both ends. With no
  // pattern, shortest exceeds longest and Seed_Tree adds nothing.
  lowest_inserted = UINT32_MAX;
  shortest_inserted = INT32_MAX;
  highest_inserted = 0;
  longest_inserted = 0;
}

void TPhraseFramesList::AddANeighbourRec(TWordlistEntry* row, const TNeighbourRec& cluster) {
  AddPattern(row, cluster.neighbours, cluster.freq);
}

void TPhraseFramesList::AddPattern(TWordlistEntry* row, const std::vector<uint32_t>& pattern, int64_t frequency) {
  if (pattern.empty()) return;
  auto h = std::make_unique<TPhraseFramesHolder>();
  h->data.linked_WL_entries.push_back(row);
  h->data.frequency = frequency;
  h->data.neighbour_pattern = pattern;
  const int32_t len = static_cast<int32_t>(pattern.size());
  longest_inserted = std::max(longest_inserted, len);
  shortest_inserted = std::min(shortest_inserted, len);
  lowest_inserted = std::min(lowest_inserted, pattern.front());
  highest_inserted = std::max(highest_inserted, pattern.front());
  fHolders.push_back(std::move(h));
}

std::unique_ptr<TPhraseFrameTree> TPhraseFramesList::PhraseFrames(TPhraseFrameTree::TOnAddToWordlist on_add) const {
  auto tree = std::make_unique<TPhraseFrameTree>(lowest_inserted, highest_inserted, longest_inserted,
                                                 shortest_inserted, min_freq, std::move(on_add));
  TGappedComb comb;
  const size_t n = fHolders.size();
  for (size_t k = 0; k < n; ++k) {
    const TPhraseFrame_Rec& h = fHolders[k]->data;
    if ((k & 255) == 0) ProgressClass().ThisPercent(static_cast<int32_t>(k * 100 / n));
    // Passing the pattern's own length leaves one window size, so a cluster of 4 words yields just
    // 3 frames, all of length 4.
    comb.Generate(h.neighbour_pattern, static_cast<int32_t>(h.neighbour_pattern.size()));
    TWordlistEntry* row = h.linked_WL_entries.empty() ? nullptr : h.linked_WL_entries.front();
    if (row == nullptr) continue;
    for (const std::vector<uint32_t>& c : comb.combis) tree->AddFrame(c, row, h.frequency);
    MyYieldProcess();
  }
  return tree;
}

}  // namespace corvane
