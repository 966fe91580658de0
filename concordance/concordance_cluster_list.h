// Clusters of a concordance: the word sequences that recur around the search word, with their
// frequencies and the other clusters they are part of or contain, and their computation from
// the lines of a concordance list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/concordance_list.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/general_tree.h"
#include "foundation/grid_data_rec.h"
#include "platform/runtime/identity.h"

namespace corvane {

struct TClusterEntryRec {
  int32_t frequency = 0;
  int32_t cluster_length = 0;  // in words
  std::u16string line;         // the cluster
  std::u16string related_line; // "text (freq),text (freq)"
};

// The counting tree of clusters: ordinal compare of the texts, a repeated text raises the
// stored frequency. Seeded keys carry frequency 0 and are never kept.
class TConcordanceClusterTree : public TGeneral_Tree<TClusterEntryRec> {
public:
  explicit TConcordanceClusterTree(int32_t minimumFrequency);
  int Compare(const TClusterEntryRec& a, const TClusterEntryRec& b) const override;
  bool IsASeed(const TClusterEntryRec& a) const override { return a.frequency == 0 && IsASeedKey(a.line); }
  void Do_Found_Match(TClusterEntryRec& item) override { ++item.frequency; }
  void Seed_Tree() override;
  // Walks the tree: max_found is updated, entries of at least fminimum_frequency move into
  // fFreqList, which is then sorted by frequency, highest first.
  void BuildFreqList();

  int32_t max_found = 0;
  int32_t fminimum_frequency = 1;
  std::vector<TClusterEntryRec> fFreqList;
};

class TConcordanceClusterEntry : public TCVBaseListObject {
public:
  TConcordanceClusterEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TConcordanceClusterEntry(TCVBaseDataClass* list, TClusterEntryRec rec)
      : TCVBaseListObject(list, nullptr), data(std::move(rec)) {}
  std::u16string MainWordOnly() const override { return data.line; }
  int32_t FrequencyNum() const override { return data.frequency; }
  // Int32 frequency, the text as an unknown-length pointer; for list versions above 10 also
  // Int32 cluster_length and related_line as a string. Reading widens the list's frequency range.
  bool SaveToStream(TStream& s) override;
  bool ReadFromStream(TStream& s) override;
  TClusterEntryRec data;
};

// What the concordance document supplies to ComputeClusters.
struct TClusterOptions {
  int32_t minimum_length = 1, maximum_length = 1;  // words
  int32_t left = 5, right = 5;                     // the position range is 50 - left to 50 + right
  Tcollocates_stop_at barrier_level = 0;           // clusters stop at breaks at or above it
  std::u16string search_words;                     // as typed: its blanks count as extra words
  int32_t minimum_frequency = 1;
  // The document's word check; unset accepts every cluster.
  std::function<bool(const std::u16string&)> word_check;
  // The document's preparation of a line (upper-casing etc.); false skips the line. Unset: as is.
  std::function<bool(TLinevueEntryRec&)> prepare_line;
};

class TConcordanceClusterList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kListVersion = 11;
  static constexpr int32_t kColumnNumber = 0, kColumnCluster = 1, kColumnFrequency = 2, kColumnSet = 3,
                           kColumnLength = 4, kColumnRelated = 5;

  static constexpr int32_t kFirstParsedColumn = 6;
  // Sort codes.
  static constexpr int32_t kSortCluster = 0, kSortCategory = 1, kSortFrequency = 2, kSortLength = 3, kSortRelated = 4;

  explicit TConcordanceClusterList(TCVBaseHolder* holder, int32_t signature = 0);

  // --- Cells and sorting ---
  // Column 0 the row number, 2 the frequency, 4 the length; other columns below 6 the value 1.
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;

  TConcordanceClusterEntry* At(int32_t row) const { return dynamic_cast<TConcordanceClusterEntry*>(Get(row)); }
  int32_t PredefinedSetColumnNumber() const override { return kColumnSet; }
  // A copy of the record of row; an empty record outside the list.
  TClusterEntryRec ClusterData(int32_t row) const;
  // Raises the version to at least 11 first.
  bool SaveToStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return 4 + 8; }
  // Each length := 1 + the blanks of the trimmed cluster text.
  void SetClusterLengths();

  bool clusters_computed = false;
  int32_t max_clusters_found = 0;

private:
  const TClusterEntryRec* fBase = nullptr;  // the record sorts compare with
};

// Empties the list and fills it with the clusters of the lines of conc that are not deleted.
// Answers whether the list has entries.
bool ComputeClusters(TConcordanceList& conc, const TClusterOptions& options, TConcordanceClusterList& list);

}  // namespace corvane
