// Patterns of a concordance: for each word position from five left to five right of the node,
// the words found there ordered by frequency, one row per rank.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "concordance/concordance_list.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/general_tree.h"
#include "foundation/grid_data_rec.h"
#include "platform/runtime/identity.h"

namespace corvane {

inline constexpr int32_t kPatternPositions = 11;  // positions 45 to 55

struct TPatternEntryRec {
  std::array<int32_t, kPatternPositions> freqs{};
  std::array<std::u16string, kPatternPositions> words;
  int32_t sw_number = 0;
};

struct TPatternTreeRec {
  std::u16string word;
  int32_t freq = 0;
};

// The counting tree of one word position.
class TPatternTree : public TGeneral_Tree<TPatternTreeRec> {
public:
  TPatternTree(int32_t span, int32_t minimumLength, int32_t minimumFrequency);
  int Compare(const TPatternTreeRec& a, const TPatternTreeRec& b) const override;
  void Do_Found_Match(TPatternTreeRec& item) override { ++item.freq; }
  void Seed_Tree() override;
  // The words of at least fminimum_frequency, longer than fMinimum_length and not stopped, into
  // fFreqList sorted by frequency, highest first.
  void BuildFreqList(const std::function<bool(const std::u16string&)>& stopped);

  int32_t fspan;
  int32_t fMinimum_length;
  int32_t fminimum_frequency;
  std::vector<TPatternTreeRec> fFreqList;
};

class TPatternEntry : public TCVBaseListObject {
public:
  TPatternEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TPatternEntry(TCVBaseDataClass* list, TPatternEntryRec rec) : TCVBaseListObject(list, nullptr), data(std::move(rec)) {}
  // The 11 Int32 frequencies, the 11 words as unknown-length pointers, Int32 sw_number (read
  // only for list versions above 10). Reading widens the list's frequency range.
  bool SaveToStream(TStream& s) override;
  bool ReadFromStream(TStream& s) override;
  TPatternEntryRec data;
};

struct TPatternOptions {
  int32_t minimum_length = 0;     // a word must be longer than this
  int32_t minimum_frequency = 1;
  // The stop list when in use; unset stops nothing.
  std::function<bool(const std::u16string&)> stopped;
  std::function<bool(TLinevueEntryRec&)> prepare_line;
};

class TPatternsList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 3;
  explicit TPatternsList(TCVBaseHolder* holder, int32_t signature = 0);
  static constexpr int32_t kListVersion = 11;
  bool SaveToStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return 4 * kPatternPositions + 8 * kPatternPositions; }
  // Column 0 the row number; columns 1 to 11 the frequency at position column + 44; above 11
  // parsed columns.
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  // Columns 1 to 11: the word at position column + 44, its frequency as the cell's value.
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  TPatternEntry* At(int32_t row) const { return dynamic_cast<TPatternEntry*>(Get(row)); }
  // A copy of the record of row; an empty record outside the list.
  TPatternEntryRec PatternData(int32_t row) const;

  bool patterns_computed = false;
};

// Empties the list and fills it with the patterns of the lines of conc not deleted. Answers
// whether the list has rows.
bool ComputePatterns(TConcordanceList& conc, const TPatternOptions& options, TPatternsList& list);

}  // namespace corvane
