// The link-cluster list: each pair of linked key words written as a cluster (the two words with
// a mark of their distance between them) with its frequency; its cells, sorts and stream form,
// and the cluster as a concordance search word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "keywords/kwlinkclusterentry.h"

namespace corvane {

class TKWClusterList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 14;

  // True columns.
  enum TKWClusterColumn : int32_t { kColRow = 0, kColCluster = 1, kColFreq = 2 };
  // Sort keys (Set1Sort).
  enum TKWClusterSortKey : int32_t { kSortCluster = 0, kSortFreq = 1, kSortCategory = 2 };

  explicit TKWClusterList(TCVBaseHolder* APatrao);
  ~TKWClusterList() override;

  TKWLinkClusterEntry* At(int32_t i) const { return dynamic_cast<TKWLinkClusterEntry*>(Get(i)); }
  // A copy of a row's record; an empty record outside the list.
  TKWLinkClusterRec ClusterData(int32_t ARow) const;
  int32_t AddCluster(TKWLinkClusterRec d);

  // chunk1, a separator, chunk2: one space for a distance of 1, else " [", distance − 1 full
  // stops and "] ".
  static std::u16string ClusterFormattedByDistance(std::u16string_view chunk1, std::u16string_view chunk2,
                                                   int32_t distance);
  // A cluster with a distance mark becomes a search word with one "*" for every full stop of
  // the mark, the words and stars separated by single spaces ("A [..] B" gives "A * * B");
  // any other cluster is given back as it is.
  static std::u16string ClusterAsConcordanceSW(std::u16string_view cluster);

  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  void EnsureAlphabeticalAscendingSort() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  // By cluster text, ascending.
  void SetSortSettingsToDefault(bool clearing) override;
  using TCVBaseLemmaMatchCapableList::Find_Word;
  int32_t Find_Word(std::u16string_view word) override;
  // The result-list form. False on a short, damaged or foreign stream (another list type among
  // them), and then the list is as it was.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return TKWLinkClusterEntry::kMinStreamSize; }

  // The stream form read straight into the list; a failure leaves it part read.
  bool ReadOwnForm(TStream& s);
};

}  // namespace corvane
