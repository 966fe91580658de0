// The clusters of one node type.
#include "wordlist/neighbour_tree.h"

#include <algorithm>

namespace corvane {

// Counts clusters in an ordered tree that holds one record per distinct run of type numbers.
// AddNGram offers each occurrence, and an equal cluster already there absorbs it through
// Do_Found_Match. CollectKept then walks the tree, where Do_In_Order gathers pointers to the
// records that are frequent enough.
TNeighbourTree::TNeighbourTree(TCVStatsList* statistics, const TWordClusterSettingsRec& settings)
    : stats(statistics), cluster_settings(settings) {
  fKeepPositions = settings.Get(TWordClusterSettingsRec::KeepPositions) != 0;
  fMinFreq = std::max(1, settings.Get(TWordClusterSettingsRec::MinFrequency));
  fMinTexts = std::max(1, settings.Get(TWordClusterSettingsRec::MinTexts));
}

TNeighbourTree::~TNeighbourTree() { Clear(); }

int TNeighbourTree::Compare(const TNeighbourRec& a, const TNeighbourRec& b) const {
  if (a.neighbours.size() != b.neighbours.size()) return a.neighbours.size() < b.neighbours.size() ? -1 : 1;
  for (size_t i = 0; i < a.neighbours.size(); ++i)
    if (a.neighbours[i] != b.neighbours[i]) return a.neighbours[i] < b.neighbours[i] ? -1 : 1;
  return 0;
}

void TNeighbourTree::Do_Found_Match(TNeighbourRec& item) {
  ++item.freq;
  if (fKeepPositions) item.hits_info.push_back({current_filenumber, current_byte_pos});
  // Only the last text is remembered, so occurrences must arrive text by text: texts 1, 1, 2 count
  // as two, but 1, 2, 1 would count as three.
  if (item.file_number != current_filenumber) {
    ++item.neighbour_n_files;
    item.file_number = current_filenumber;
  }
}

void TNeighbourTree::Do_In_Order(TNeighbourRec& item) {
  if (!FreqIsHighEnough(item.freq)) return;
  identical_neighbour_Rec_lists.push_back(&item);
  // On a tie the cluster met first in tree order stays.
  if (most_frequent_cluster == nullptr || item.freq > most_frequent_cluster->freq) most_frequent_cluster = &item;
}

void TNeighbourTree::AddNGram(const uint32_t* types, int32_t count, int32_t text_number, int32_t byte_position) {
  // Set before Add_One, since Do_Found_Match reads both when an equal cluster exists.
  current_filenumber = text_number;
  current_byte_pos = byte_position;
  TNeighbourRec r;
  r.neighbours.assign(types, types + count);
  r.freq = 1;
  r.neighbour_n_files = 1;
  r.file_number = text_number;
  if (fKeepPositions) r.hits_info.push_back({text_number, byte_position});
  Add_One(std::move(r));
}

void TNeighbourTree::CollectKept() {
  identical_neighbour_Rec_lists.clear();
  most_frequent_cluster = nullptr;
  Traverse();
}

}  // namespace corvane
