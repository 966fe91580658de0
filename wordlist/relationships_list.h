// The relationships list of an index: one row per word pair (a first word and a collocate found
// within the span of it), with the two words' frequencies, their joint frequency, the number of
// texts, the most frequent distance and eleven association statistics. Its cells, sorts and
// stream form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/cvbaselistobject.h"
#include "platform/runtime/records.h"
#include "platform/stats/relationships.h"
#include "wordlist/relation_settings.h"

namespace corvane {

class TIndexHandler;
class TRelationshipsList;

// Grid kind of the relationships list.
inline constexpr int32_t kGridRelationships = 21;

// Sort keys of the relationships list (Set1Sort).
enum TRelationshipSort_system : int32_t {
  rs_word1 = 0,
  rs_freq1 = 1,
  rs_word2 = 2,
  rs_freq2 = 3,
  rs_texts = 4,
  rs_gap = 5,
  rs_joint = 6,
  rs_mutual_information = 7,
  rs_z_score = 8,
  rs_mi3 = 9,
  rs_log_likelihood = 10,
  rs_t_score = 11,
  rs_dice = 12,
  rs_log_ratio = 13,
  rs_category = 14,
  rs_conditional_probability1 = 15,
  rs_conditional_probability2 = 16,
  rs_delta_p1 = 17,
  rs_delta_p2 = 18,
  rs_sort_key_count = 19,
};

// The record of a row. Stored: the first 84 bytes (+0 texts, +4 first word's frequency, +8 second
// word's frequency, +12 joint frequency, +16 most frequent gap, +20 the eleven statistics as
// Singles in TRelationshipStats order, +64 five spare Int32), then the two words, then the two
// type numbers (+84, +88 of the record).
struct TMutualInfo_recFeb2016 {
  static constexpr size_t kStoredSize = 84;
  static constexpr size_t kStatsAt = 20;
  static constexpr size_t kSpareAt = 64;
  static constexpr size_t kSpareCount = 5;

  int32_t n_texts = 0;
  int32_t word1_freq = 0;
  int32_t word2_freq = 0;
  int32_t joint_freq = 0;
  int32_t most_frequent_gap = 0;
  std::array<float, kRelationshipStatsCount> stats{};
  std::array<int32_t, kSpareCount> spare{};  // 0 in every row made here; kept as read
  int32_t word1_type = 0;
  int32_t word2_type = 0;
  std::u16string word1;
  std::u16string word2;

  TFixedRecord<kStoredSize> FixedPart() const;
  // The 84 bytes into the record (words and type numbers left as they are); false when a
  // statistic is no finite number.
  bool TakeFixedPart(const TFixedRecord<kStoredSize>& bytes);

  friend bool operator==(const TMutualInfo_recFeb2016&, const TMutualInfo_recFeb2016&) = default;
};

class TRelationshipEntry : public TCVBaseListObject {
public:
  using TCVBaseListObject::TCVBaseListObject;

  TMutualInfo_recFeb2016 data;

  void ZeroTheDataRec() override;
  void ConvertEntryToUnicode(uint32_t codePage) override;
  std::u16string MainWordOnly() const override { return data.word1; }
  // Column 1 the first word, 3 the second, 19 (and set columns) the category, else empty.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // The newest form only (list version 16 on); false on a short read, a statistic that is no
  // number or a damaged word. The record is zeroed first.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.word1; }
  int32_t MainNTexts() const override { return data.n_texts; }
  int32_t MainWordFrequency() const override { return data.word1_freq; }

private:
  TRelationshipsList* List() const;
};

class TRelationshipsList : public TCVBaseLemmaMatchCapableList {
public:
  // The list version written; older entry layouts are not read.
  static constexpr int32_t kListVersion = 16;
  // The Int32 that begins the list's own part.
  static constexpr uint32_t kStreamMarker = 0xABCDFEDCu;
  // True columns: 0 row number, 1 first word, 2 its frequency, 3 second word, 4 its frequency,
  // 5 texts, 6 gap, 7 joint frequency, 8 to 18 the statistics, 19 set, from 20 parsed columns.
  static constexpr int32_t kColWord1 = 1;
  static constexpr int32_t kColFreq1 = 2;
  static constexpr int32_t kColWord2 = 3;
  static constexpr int32_t kColFreq2 = 4;
  static constexpr int32_t kColTexts = 5;
  static constexpr int32_t kColGap = 6;
  static constexpr int32_t kColJoint = 7;
  static constexpr int32_t kColFirstStat = 8;
  static constexpr int32_t kColSet = 19;
  static constexpr int32_t kFirstParsedColumn = 20;
  // Sorts of more rows than this show their progress.
  static constexpr int32_t kProgressRows = 2048;

  // The statistic of a column from 8 to 18 (−1 for another column), and the column of a statistic.
  static int32_t StatisticOfColumn(int32_t column);
  static int32_t ColumnOfStatistic(int32_t statistic);

  // List type 28, grid kind 21, the standard headings, the default sort.
  TRelationshipsList(TCVBaseHolder* holder, int32_t signature, const TRelation_settings32& settings = {},
                     std::string sourceIndexFilename = {}, TIndexHandler* handler = nullptr);
  ~TRelationshipsList() override;

  // --- Fields ---
  TIndexHandler* TheIndexHandler = nullptr;  // not owned
  std::string fSourceIndexFilename;          // the index the rows were computed from
  TRelation_settings32 fSettings;            // the settings they were computed with
  bool incompatible_with_reference_index = false;

  // --- Rows ---
  TRelationshipEntry* At(int32_t row) const { return dynamic_cast<TRelationshipEntry*>(Get(row)); }
  // Adds a row with this record; answers its row.
  int32_t AddPair(const TMutualInfo_recFeb2016& rec);
  // A copy of the row's record; an empty record outside the list.
  TMutualInfo_recFeb2016 MIData(int32_t row) const;

  // --- Sorting ---
  // The look-up compares the second word for key 2, else the first word.
  void SetCompareFunct(int32_t sort);
  void SetThreeSorts(int32_t main, int32_t second, int32_t third);
  // Sorts every row in the language of locale (the document's language from then on).
  void CompleteResort(uint32_t locale, int32_t column);

  // --- Overridden operations, in slot order ---
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  // By the word the look-up compares (SetCompareFunct).
  int32_t Find_Word(std::u16string_view word) override;
  // "FIRST (freq), SECOND, (freq), joint = n. (texts)".
  std::u16string GetStatusbarDataAsString(int32_t row, int32_t column) const override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return kColSet; }
  // The marker (or an older first field: a short-string or counted file name), the source
  // index's name, the result-list base's part. False, with the reason in LastError and the list
  // left empty, on a wrong marker, a short or damaged stream, another list type or an older
  // entry layout.
  bool ReadFromStream(TStream& s) override;
  void Set1Sort(int32_t level, int32_t sort) override;
  // Raises the version to at least 16 and writes the newest form.
  bool SaveToStream(TStream& s) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  // The base's, then first word, mutual information and texts, alphabetical.
  void SetSortSettingsToDefault(bool clearing) override;
  std::vector<std::u16string> DetailsOfCurrentSettings() override;
  int64_t EntryMinimumStreamSize() const override;

  const std::string& LastError() const { return fLastError; }

private:
  struct TSortBase {
    const TRelationshipEntry* fEntry = nullptr;
    double fNumber = 0;  // the value of the stage's key
  };

  bool ReadBody(TStream& s);
  bool ReadSourceName(TStream& s);
  int32_t CompareAtLevel(int32_t level, const TRelationshipEntry& e) const;
  static double KeyValue(const TRelationshipEntry& e, int32_t key);

  std::array<TSortBase, 3> fSortBase{};
  int32_t fLookUpKey = rs_word1;
  std::string fLastError;
};

}  // namespace corvane
