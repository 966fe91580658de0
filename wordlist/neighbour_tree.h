// The clusters of one node type while an index is clustered: each cluster (a run of type numbers)
// counted once per occurrence, with the texts it occurs in and, when asked, where it occurs.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/general_tree.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCVStatsList;

// Bytes of the cluster settings that settingsrecords.h does not name.
struct TClusterSettingsMore {
  // Where clusters stop: 0 only at the end of a text, 1 at any punctuation mark, 2 at a sentence
  // end, 3 to 5 at a paragraph, heading or section end.
  static constexpr TRecField<uint8_t> StopAtLevel{28};
  // Leave out the type of numbers ("#") and clusters holding it.
  static constexpr TRecField<uint8_t> LeaveOutNumbers{30};
};

// Where one occurrence of a cluster starts.
struct TClusterHit {
  int32_t text_number = 0;    // 1-based
  int32_t byte_position = 0;  // of the cluster's first word in its text

  friend bool operator==(const TClusterHit&, const TClusterHit&) = default;
};

// One cluster.
struct TNeighbourRec {
  int32_t neighbour_n_files = 0;       // texts it occurs in
  int32_t file_number = 0;             // the last text it was seen in
  int32_t freq = 0;
  std::vector<TClusterHit> hits_info;  // filled only when positions are kept
  std::vector<uint32_t> neighbours;    // the cluster's words as type numbers
};

class TNeighbourTree : public TGeneral_Tree<TNeighbourRec> {
public:
  TNeighbourTree(TCVStatsList* statistics, const TWordClusterSettingsRec& settings);
  ~TNeighbourTree() override;

  TCVStatsList* stats = nullptr;
  TWordClusterSettingsRec cluster_settings;
  int32_t current_byte_pos = 0;
  int32_t current_filenumber = 0;
  // The clusters kept by the last in-order walk (they live in the tree).
  std::vector<const TNeighbourRec*> identical_neighbour_Rec_lists;
  const TNeighbourRec* most_frequent_cluster = nullptr;

  // The shorter cluster first; equal lengths by type number, one after another.
  int Compare(const TNeighbourRec& a, const TNeighbourRec& b) const override;
  // One more occurrence in the current text at the current byte position.
  void Do_Found_Match(TNeighbourRec& item) override;
  // Keeps a cluster that reaches the minimum frequency; follows the most frequent.
  void Do_In_Order(TNeighbourRec& item) override;

  // One occurrence of the cluster of these type numbers in the text, starting at the byte
  // position: a new cluster, or one more of an equal one.
  void AddNGram(const uint32_t* types, int32_t count, int32_t text_number, int32_t byte_position);
  // Walks the tree, filling identical_neighbour_Rec_lists and most_frequent_cluster.
  void CollectKept();

  bool FreqIsHighEnough(int32_t f) const { return f >= fMinFreq; }
  bool NTExtsIsHighEnough(int32_t n) const { return n >= fMinTexts; }

private:
  bool fKeepPositions = false;
  int32_t fMinFreq = 1;
  int32_t fMinTexts = 1;
};

}  // namespace corvane
