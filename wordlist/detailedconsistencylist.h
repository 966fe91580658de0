// The detailed-consistency list: one row per word with its frequency in each of many texts, the
// row total and the number of texts it occurs in, and beside it the relations list of every pair
// of texts (word types shared, Dice coefficient). Their cells and stream forms.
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

namespace corvane {

class TDetailedConsistencyList;
class TDetailedConsistencyRelationsList;

// Grid kinds of the two lists.
inline constexpr int32_t kGridDetailedConsistency = 5;
inline constexpr int32_t kGridConsistencyRelations = 22;
// The number of texts of a row that is not known.
inline constexpr int32_t kDCTextsUnknown = -999999;

// Sort keys of the detailed-consistency list (Set1Sort).
enum detailed_consistency_sort_system : int32_t {
  dc_alphabetical = 0,
  dc_case_sensitive = 1,        // capital first letter
  dc_reverse_alphabetical = 2,
  dc_word_length = 3,
  dc_n_files = 4,
  dc_total = 5,
  dc_freq = 6,                  // the frequency in the text column remembered for the stage
  dc_category = 7,
  dc_lemmas = 8,
  dc_sort_key_count = 9,
};

// Sort keys of the relations list.
enum dc_relations_sort_system : int32_t {
  dcr_relation = 0,
  dcr_shared_types = 1,
  dcr_file1_types = 2,
  dcr_file2_types = 3,
  dcr_file1_name = 4,
  dcr_file2_name = 5,
  dcr_category = 6,
  dcr_sort_key_count = 7,
};

// The record of a row.
struct TDetailedConsistency_rec {
  int32_t most_frequent_column = 0;  // the text in which the word is relatively most frequent
  int32_t lemma_count = 0;           // frequency of the forms joined to the word in its lists
  int32_t n_files = 0;               // texts that hold it; kDCTextsUnknown when not known
  int32_t row_total = 0;             // the sum of its frequencies
  std::vector<int32_t> freqs;        // one per text
  std::u16string w;

  friend bool operator==(const TDetailedConsistency_rec&, const TDetailedConsistency_rec&) = default;
};

class TDetailedConsistencyEntry : public TCVBaseListObject {
public:
  // 16 bytes (most frequent column, lemma count, texts, total), one Int32 per text, the word.
  static constexpr int64_t kFixedBytes = 16;

  using TCVBaseListObject::TCVBaseListObject;

  TDetailedConsistency_rec data;

  void ZeroTheDataRec() override;
  void ConvertEntryToUnicode(uint32_t codePage) override;
  std::u16string MainWordOnly() const override { return data.w; }
  // Column 1 the word, 5 the category; other columns as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // Column 1 replaces the word, 5 sets the category.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // As many frequencies as the parent list has texts; false on a short read or an unknown string
  // form.
  bool ReadFromStream(TStream& s) override;
  // Exactly one frequency per text of the parent list (missing ones as 0).
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.w; }
  int32_t MainNTexts() const override { return data.n_files; }
  int32_t MainWordFrequency() const override { return data.row_total; }

private:
  TDetailedConsistencyList* List() const;
};

// The relation of two texts.
struct TInterFileRelation {
  float relation = 0;             // the Dice coefficient
  int32_t word_type_matches = 0;  // word types shared
  int32_t file1_Total = 0;        // word types of each text
  int32_t file2_total = 0;
  std::u16string file1_name;
  std::u16string file2_name;

  friend bool operator==(const TInterFileRelation&, const TInterFileRelation&) = default;
};

class TDetailedConsistencyRelationsEntry : public TCVBaseListObject {
public:
  // 16 bytes (relation, shared types, the two texts' types), then the two names as counted strings.
  static constexpr int64_t kMinimumStreamSize = 16 + 4 + 4;

  using TCVBaseListObject::TCVBaseListObject;

  TInterFileRelation dcr_data;

  void ZeroTheDataRec() override;
  std::u16string MainWordOnly() const override { return dcr_data.file1_name; }
  // Column 1 the first text's name, 3 the second's; other columns as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // False on a short read, a relation that is no number or a damaged name.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  int32_t MainWordFrequency() const override { return dcr_data.word_type_matches; }
};

// The pairs (i, j), i < j, of square_n texts, each at TriangularIndex(i, j, square_n).
class TDetailedConsistencyRelationsList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kListVersion = 10;

  TDetailedConsistencyRelationsList(TCVBaseHolder* holder, int32_t signature);

  int32_t square_n = 0;  // the number of texts

  TDetailedConsistencyRelationsEntry* At(int32_t i) const {
    return dynamic_cast<TDetailedConsistencyRelationsEntry*>(Get(i));
  }
  // The place of the pair (i, j), i < j, of n texts; −1 for a pair that is none.
  static int32_t TriangularIndex(int32_t i, int32_t j, int32_t n);
  // The number of pairs of n texts.
  static int64_t PairCount(int32_t n);
  // The relation of texts i and j (in either order); nullptr when the list does not hold it.
  const TInterFileRelation* Relation(int32_t i, int32_t j) const;
  // One zeroed entry for every pair of n texts.
  void SizeForTexts(int32_t n);

  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  // A set column sorts by category; columns 1 to 5 by the first name, its types, the second name,
  // its types and the shared types; any other by the relation.
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return 7; }
  // Keys dcr_relation to dcr_category; the main sort is never taken as word order.
  void Set1Sort(int32_t level, int32_t sort) override;
  // The version is raised to at least 10.
  bool SaveToStream(TStream& s) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSortSettingsToDefault(bool clearing) override;
  int64_t EntryMinimumStreamSize() const override { return TDetailedConsistencyRelationsEntry::kMinimumStreamSize; }

private:
  int32_t CompareAtLevel(int32_t level, const TDetailedConsistencyRelationsEntry& e) const;

  std::array<const TDetailedConsistencyRelationsEntry*, 3> fSortBase{};
};

// TDetConsistSettings: 56 stored bytes (+0 Int32 number of texts, +12 Int32 least total frequency,
// +16 Int32 least number of texts, the others carried as they come), then each text's running
// words.
struct TDetConsistSettings {
  static constexpr size_t kStoredSize = 56;
  static constexpr size_t kNTextsAt = 0;
  static constexpr size_t kMinTotalFreqAt = 12;
  static constexpr size_t kMinTextsAt = 16;

  TFixedRecord<kStoredSize> fixed;
  std::vector<int32_t> running_words;

  int32_t NTexts() const { return fixed.View().Int32(kNTextsAt); }
  void SetNTexts(int32_t n) { fixed.View().SetInt32(kNTextsAt, n); }
  int32_t MinTotalFreq() const { return fixed.View().Int32(kMinTotalFreqAt); }
  void SetMinTotalFreq(int32_t n) { fixed.View().SetInt32(kMinTotalFreqAt, n); }
  int32_t MinTexts() const { return fixed.View().Int32(kMinTextsAt); }
  void SetMinTexts(int32_t n) { fixed.View().SetInt32(kMinTextsAt, n); }

  friend bool operator==(const TDetConsistSettings&, const TDetConsistSettings&) = default;
};

// The detailed-consistency settings of the shared settings (the 56 stored bytes; least total
// frequency and least number of texts 1 by default). Setting them stores the number of texts as 0.
TDetConsistSettings GetDetailedConsistencySettings();
void SetDetailedConsistencySettings(const TDetConsistSettings& settings);

class TDetailedConsistencyList : public TCVBaseLemmaMatchCapableList {
public:
  // The list version written: the settings, the running words and the relations follow the rows.
  static constexpr int32_t kListVersion = 22;
  static constexpr int32_t kFirstVersionWithRelations = 10;
  static constexpr int32_t kFirstVersionWithSettings = 11;
  static constexpr int32_t kLastVersionWithoutRunningWords = 21;
  // True columns: row number, word, total, texts, lemmas, set, then one column per text.
  static constexpr int32_t kColTotal = 2;
  static constexpr int32_t kColTexts = 3;
  static constexpr int32_t kColLemmas = 4;
  static constexpr int32_t kColSet = 5;
  static constexpr int32_t kFirstTextColumn = 6;
  // Sorts of more rows than this show their progress.
  static constexpr int32_t kProgressRows = 2048;

  TDetailedConsistencyList(TCVBaseHolder* holder, int32_t signature);
  ~TDetailedConsistencyList() override;

  // --- Fields ---
  bool has_col_totals = false;  // the last cell computed is a per cent of its column total
  std::unique_ptr<TDetailedConsistencyRelationsList> fDetailedConsistencyRelationsList;
  // The text each sort stage sorts on (dc_freq); a header click remembers it.
  mutable std::array<int32_t, 3> current_dc_freqnum{};
  TDetConsistSettings DetConsistSettings;
  std::vector<int32_t> Column_totals;  // one per text
  bool most_frequent = false;  // the last cell computed is in its row's most frequent text
  bool fNTextsChecked = false;  // the numbers of texts of lemmatised rows were recounted
  // Text cells show per cents (per million) of their text's running words, else of the row total.
  bool fShowsPercents = false;
  std::vector<std::u16string> fTextNames;  // the texts' names (column headings)

  TDetailedConsistencyRelationsList& Relations() const { return *fDetailedConsistencyRelationsList; }

  // --- Texts and rows ---
  int32_t NTexts() const { return fNTexts; }
  // Sets the number of texts: every row, the settings, the running words, the totals and the
  // names get one place per text, and the relations list one zeroed entry per pair.
  void SetNTexts(int32_t n);
  TDetailedConsistencyEntry* At(int32_t row) const { return dynamic_cast<TDetailedConsistencyEntry*>(Get(row)); }
  // Adds a row of the word with one frequency per text; answers its row.
  int32_t AddWord(std::u16string_view word, const std::vector<int32_t>& freqs, int32_t nFiles,
                  int32_t lemmaCount = 0);
  // A copy of the row's record; an empty record outside the list.
  TDetailedConsistency_rec DetailedConsistencyData(int32_t row) const;
  // The name of text j: its own, else the one the relations list gives, else "Text j+1".
  std::u16string TextName(int32_t j) const;
  // Headings for the text columns that the headings lack, named after the texts.
  void AddTextColumnHeadings();
  // For every row: its total and the text in which it is relatively most frequent (its frequency,
  // or its per cent of the column total when one is known; the earliest of equal values, 0 when
  // all are 0).
  void FinalUpdate(int32_t texts);

  // --- Sorting ---
  // The sort key of a true column at a stage: 2 total, 3 texts, 4 lemmas, 5 category, a text
  // column (whose text the stage remembers) and any later column the frequency, others the word.
  int32_t IntegerToDCSort(int32_t column, int32_t stage) const;
  // Installs three stages; a main key of dc_alphabetical follows the alphabetical type (1 reversed
  // words, 2 word length, 3 capital first letter, any other word order).
  void SetThreeSorts(int32_t alphabeticalType, int32_t main, int32_t second, int32_t third);
  // Sorts every row in the language of locale (the document's language from then on).
  void CompleteResort(uint32_t locale, int32_t column);

  // --- Overridden operations ---
  // A text column shows its heading with the number display while that is per thousand or per
  // million; other headings are title-cased.
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  // Column_totals: each text's total frequency over the rows; then FinalUpdate, so that every
  // text cell shows a per cent of its column; then the base's totals rows of what the cells show.
  void ComputeColumnTotals(int32_t divisions = 1) override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void EnsureAlphabeticalAscendingSort() override;
  // (word, row total, cursor + 1); a zeroed datum past the end. The cursor always advances.
  TCloudDatum GetNextCloudDatum() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override {
    return IntegerToDCSort(trueColumn, level);
  }
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return kColSet; }
  // Int32 number of texts, the result-list base's part, then by the version the settings, the
  // running words and the relations. False, the list left empty, on a short or damaged stream.
  bool ReadFromStream(TStream& s) override;
  // Keys dc_alphabetical to dc_lemmas; others keep the base's comparison.
  void Set1Sort(int32_t level, int32_t sort) override;
  // Raises the version to at least 22 and writes the newest form.
  bool SaveToStream(TStream& s) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSortSettingsToDefault(bool clearing) override;
  // Moves the other list's rows here when both count the same texts (an empty other list always
  // merges); false, moving nothing, otherwise.
  bool MergeWith(TCVBaseLemmaMatchCapableList& Another) override;
  int64_t EntryMinimumStreamSize() const override;

  // Called by rows as they are read: the range of frequencies widens over theirs.
  void NoteEntryRead(const TDetailedConsistencyEntry& e);

private:
  // What a sort stage compares against (SetBase).
  struct TSortBase {
    const TDetailedConsistencyEntry* fEntry = nullptr;
    int64_t fNumber = 0;
    std::u16string fText;  // the reversed word
  };

  bool ReadBody(TStream& s);
  void ClearAll();
  int32_t StageKey(int32_t level) const { return GetSortSystem(level); }
  int32_t CompareAtLevel(int32_t level, const TDetailedConsistencyEntry& e) const;
  int32_t FreqOfStage(const TDetailedConsistency_rec& d, int32_t level) const;

  int32_t fNTexts = 0;
  std::array<TSortBase, 3> fSortBase;
  mutable std::u16string fReverseBuffer;
};

}  // namespace corvane
