// The key-word database: the key key words of many texts (words that are key in at least a
// minimum number of them), with the texts and frequencies of each, its associates (key key words
// key in the same texts), its related clusters, and the statistics rows of the texts. Also the
// associate list, the clumps list and the follow-up word records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/general_tree.h"
#include "foundation/notes.h"
#include "foundation/stats_entry.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCVStatsList;
class TKeyWordList;
class TKWDBList;
class TKWDBAssociateList;

// ---------------------------------------------------------------------------------------------
// Associates

struct TKWDBAssociate_rec {
  // Stored head: word index, shared texts, strength.
  static constexpr size_t kHeadSize = 12;
  int32_t parent_base_word_entry_number = 0;  // the associated word's index in BaseWords
  int32_t n_text_files = 0;                   // texts both words are key in
  float association_strength = 0;
  std::vector<int32_t> linked_file_numbers;  // those texts, 1-based, ascending

  friend bool operator==(const TKWDBAssociate_rec&, const TKWDBAssociate_rec&) = default;
};

class TKWDBAssociateEntry : public TCVBaseListObject {
public:
  TKWDBAssociateEntry(TCVBaseDataClass* parent, TCVBaseHolder* holder) : TCVBaseListObject(parent, holder) {}
  TKWDBAssociateEntry(TCVBaseDataClass* parent, TKWDBAssociate_rec d);

  TKWDBAssociate_rec data;

  void ZeroTheDataRec() override;
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  // Column 1 the word, upper-cased; 5 the category; other columns as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // Column 1 replaces the word in the database's word table; 5 sets the category.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // Head (12 bytes), Int32 count, the text numbers. False on a short read or a count that cannot
  // fit in what remains.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override;
  std::u16string MainWordOnly() const override;
  int32_t MainWordLength() const override;
  int32_t MainNTexts() const override { return data.n_text_files; }
  int32_t MainWordFrequency() const override { return data.n_text_files; }
  std::unique_ptr<TCVBaseListObject> Clone() override;

  // Shares at least min_associate_texts texts and is stronger than min_associate_strength.
  bool WorthyOfDisplay() const;

private:
  const TKWDBList* Database() const;
};

class TKWDBAssociateList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 13;
  enum TAssociateColumn : int32_t {
    kColRow = 0,
    kColWord = 1,
    kColStrength = 2,
    kColTexts = 3,
    kColShare = 4,  // of the shown word's texts
    kColSet = 5,
    kColumnCount = 6,
  };
  enum TAssociateSortKey : int32_t {
    kSortWord = 0,
    kSortStrength = 1,
    kSortTexts = 2,
    kSortTexts2 = 3,
    kSortCategory = 4,
    kSortReversed = 5,
  };

  TKWDBAssociateList(TCVBaseHolder* APatrao, TKWDBList* patraoList);
  ~TKWDBAssociateList() override;

  TKWDBList* fpatraoList;           // the database the words belong to; not owned
  int32_t order_in_ParentList = -1;  // the database row shown
  // A copy of that row's record; base_word_entry_number −1: no word shown.
  struct TShownRow {
    int32_t base_word_entry_number = -1;
    int32_t n_files = 0;
    int32_t overall_tokenfreq = 0;
  } Base_KWDB_entry_rec;

  TKWDBAssociateEntry* At(int32_t row) const { return dynamic_cast<TKWDBAssociateEntry*>(Get(row)); }
  // Adds an entry on a copy of d; answers its row.
  int32_t AddAssociate(TKWDBAssociate_rec d);
  // A copy of the row's record; an empty one outside the list.
  TKWDBAssociate_rec AssociateData(int32_t ARow) const;
  // The row's linked text numbers; empty outside the list.
  std::vector<int32_t> RelevantFilenumbers(int32_t ARow) const;
  // The shown word ("" when none).
  std::u16string GetParentPromptWD() const;
  // The first row whose word index is n; −1 when none.
  int32_t RowOfAssociate(int32_t n) const;
  // That row's strength; −1 when none.
  float StrengthOfAssociate(int32_t n) const;
  // Keeps the first n rows (none when n is below 1).
  void ReduceTo(int32_t n);
  // Empties the list, keeping its headings.
  void ClearButNotGridHeadings() { Clear(); }
  // Room for n rows; room cut to the rows held (emptied places removed first).
  void ReserveRows(int32_t n) { fEntries.reserve(static_cast<size_t>(n > 0 ? n : 0)); }
  void FitRoomToRows() {
    Pack();
    fEntries.shrink_to_fit();
  }
  // How the word column shows: kWordsAsStored, or kWordsReversed (then sorted by their ends).
  static constexpr int32_t kWordsAsStored = 0;
  static constexpr int32_t kWordsReversed = 1;
  int32_t WordColumnDisplay() const { return fWordColumnDisplay; }
  void SetWordColumnDisplay(int32_t style) { fWordColumnDisplay = style; }
  // The word of a row from the database's word table ("" when there is none).
  std::u16string WordOf(const TKWDBAssociateEntry& e) const;

  // "m (k) name" for each linked text of every row (or of row OfADataRow when it is 0 or more),
  // each name once.
  std::vector<std::u16string> SelectedStatsFilenames(int32_t OfADataRow) const;
  std::vector<std::u16string> SelectedStatsFilenames() const override { return SelectedStatsFilenames(-1); }

  // --- Overridden operations ---
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  int32_t CompareWordsReverse(const TCVBaseListObject& entry) const override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  using TCVBaseLemmaMatchCapableList::Find_Word;
  int32_t Find_Word(std::u16string_view word) override;
  // (word, n_text_files, row + 1) of the cloud cursor's row; all zero past the end.
  TCloudDatum GetNextCloudDatum() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return kColSet; }
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  // The base's defaults, then by strength, strongest first.
  void SetSortSettingsToDefault(bool clearing) override;
  int64_t EntryMinimumStreamSize() const override { return TKWDBAssociate_rec::kHeadSize + 4; }

private:
  TEntryCompare ComparisonFor(int32_t sort) const;
  TEntryCompare ComparisonFor(int32_t sort, int32_t level) const;
  std::array<const TKWDBAssociateEntry*, TSortSettings::kLevels> fSortBase{};
  std::array<std::u16string, TSortSettings::kLevels> fSortText{};
  int32_t fWordColumnDisplay = kWordsAsStored;
};

// The clumps list: shown by the window, never filled.
class TKWDBClumpEntry : public TCVBaseListObject {
public:
  using TCVBaseListObject::TCVBaseListObject;
};

class TKWDBClumpsList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 15;
  TKWDBClumpsList(TCVBaseHolder* APatrao, TKWDBList* ApatraoList);
  TKWDBList* fpatraoList;  // not owned
};

// Follow-up words: items of five numbers.
struct TWord_string_nums {
  std::array<int32_t, 5> v{};  // [0] strength × 1000, [1] word index, [2] frequency, [3] texts, [4] row
};

class TWord_string_numsList {
public:
  static constexpr int32_t kNoRowFrequency = -999999;
  std::vector<TWord_string_nums> Items;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Add(const TWord_string_nums& item) { Items.push_back(item); }
  void Clear() { Items.clear(); }
  // Items in ascending order of value i (stable).
  void SingleSort(int32_t i);
  // The items as text lines appended to aList; answers aList's line count; 0, nothing written,
  // when aList or BaseWords is missing.
  int32_t CopiedToStringlist(std::u16string_view PromptWd, std::vector<std::u16string>* aList,
                             const std::vector<std::u16string>* BaseWords) const;
};

// Per-text sums of a set of words.
struct TKWDBClumpFileInfo {
  int32_t file_number_1Based = 0;
  int32_t word_count = -999;
  int32_t frequency = 0;
  float per_cent = 0;
};

// ---------------------------------------------------------------------------------------------
// Database entries

struct TKWDB_entry_rec {
  // Stored head: word index, texts, frequency.
  static constexpr size_t kHeadSize = 12;
  int32_t base_word_entry_number = 0;  // the word's index in BaseWords
  int32_t n_files = 0;                 // texts the word is key in
  int32_t overall_tokenfreq = 0;       // its frequencies summed over those texts
  TMyStreamableStringlist related_clusters;  // longer key key words that hold this one
  std::vector<int32_t> KWDB_file_numbers_1Based;  // the texts, ascending
  std::vector<int32_t> KW_freqs_0Based;           // the word's frequency in each, index for index

  friend bool operator==(const TKWDB_entry_rec&, const TKWDB_entry_rec&) = default;
};

struct TKWDBFileAndFreqRec {
  int32_t file_number_1Based = 0;
  int32_t kw_types = 0;
  int32_t token_freq = 0;
};

class TKWDBEntry : public TCVBaseListObject {
public:
  TKWDBEntry(TCVBaseDataClass* parent, TCVBaseHolder* holder);
  // An entry on d (whose lists and arrays it takes over), with an empty associate list.
  TKWDBEntry(TCVBaseDataClass* parent, TKWDB_entry_rec d);
  ~TKWDBEntry() override;

  TKWDB_entry_rec data;
  // The entry's associates, owned; never null.
  std::unique_ptr<TKWDBAssociateList> associates;

  void ZeroTheDataRec() override;
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  // Column 1 the word; 7 the category; other columns as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // Head, text numbers, related clusters (versions above 10), frequencies (above 11, with texts),
  // associates. False on a short part, a count out of range or a failed associate list.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override;
  std::u16string MainWordOnly() const override;
  int32_t MainWordLength() const override;
  int32_t MainNTexts() const override { return data.n_files; }
  int32_t MainWordFrequency() const override { return data.overall_tokenfreq; }
  std::unique_ptr<TCVBaseListObject> Clone() override;

  // Adds the associate records of this entry and Another (the later one alphabetically) to both
  // entries' associate lists.
  void ComputeAssociateMatchesIn(TKWDBEntry& Another);

private:
  TKWDBList* Database() const;
};

// ---------------------------------------------------------------------------------------------
// The counting tree of a computation

struct TKWDB_tree_rec {
  int32_t n_text_files = 0;
  int32_t overall_freq = 0;
  std::vector<int32_t> KW_freqs_0Based;
  std::vector<int32_t> zipfile_nums_1Based;
  std::u16string w;
  bool is_seed = false;
};

class TKWDBTree : public TGeneral_Tree<TKWDB_tree_rec> {
public:
  explicit TKWDBTree(TKWDBList* AKWDBase);
  ~TKWDBTree() override;

  int32_t new_one_freq = 0;
  int32_t current_KWDB_filenum = 0;
  int32_t current_KW_freq = 0;
  TKWDBList* KWDBlist;

  // Words compare by code units; a seed stays apart from a word of the same text.
  int Compare(const TKWDB_tree_rec& a, const TKWDB_tree_rec& b) const override;
  bool IsASeed(const TKWDB_tree_rec& a) const override { return a.is_seed; }
  void Do_Found_Match(TKWDB_tree_rec& item) override;
  void Do_In_Order(TKWDB_tree_rec& item) override;
  void Seed_Tree() override;
};

// ---------------------------------------------------------------------------------------------
// Text centrality

struct TTextFileCentralityRec {
  TCentralityScore score;
  int32_t file_number_0based = 0;
  std::vector<int32_t> KW_Numbers;
  std::vector<float> KWDB_importance;
};

struct TStringWithMeanAndSD {
  std::u16string text;
  float mean = 0;
  float std_dev = 0;
  std::u16string words;  // the text's key key words, joined by ","
};

// ---------------------------------------------------------------------------------------------
// The database

class TKWDBList : public TCVBaseLemmaMatchCapableList {
public:
  using TSettings = TKeyWord_Database_settings;
  // The list version written.
  static constexpr int32_t kListVersion = 12;
  static constexpr int32_t kGridKind = 12;
  // Lowest version whose entries carry related clusters, and frequencies.
  static constexpr int32_t kRelatedClustersVersion = 11;
  static constexpr int32_t kFrequenciesVersion = 12;
  // A word-table or database count above this is a damaged file.
  static constexpr int32_t kMaxCount = 50'000'000;

  enum TKWDBColumn : int32_t {
    kColRow = 0,
    kColWord = 1,
    kColTexts = 2,
    kColTextShare = 3,
    kColFreq = 4,
    kColAssociates = 5,
    kColClustersOrAssociates = 6,
    kColSet = 7,
    kColumnCount = 8,
  };
  enum TKWDBSortKey : int32_t {
    kSortWord = 0,
    kSortTexts = 1,
    kSortNone = 2,
    kSortFreq = 3,
    kSortAssociates = 4,
    kSortClustersOrAssociates = 5,
    kSortCategory = 6,
    kSortReversed = 7,
  };

  // AStatsList: the document's key-word statistics, shared, not owned.
  TKWDBList(TCVBaseHolder* APatrao, TCVStatsList* AStatsList);
  ~TKWDBList() override;

  // --- Fields ---
  std::unique_ptr<TKWDBTree> TreeList;  // present from creation until a computation finishes
  TSettings fSettings;
  TCVStatsList* fStatsFileList;         // not owned
  std::unique_ptr<TKWDBClumpsList> fClumpsList;
  std::unique_ptr<TKWDBAssociateList> fShowingAssociatesList;
  // Files rejected during a computation, each with the object −1.
  TStringsWithObjects fComputeKWDBFiles;
  int32_t database_total_text_files = 0;
  // The word table: each key key word once; entries and associates refer to it by index.
  std::vector<std::u16string> BaseWords;

  const TSettings& KWDBSettings() const { return fSettings; }
  TSettings& KWDBSettings() { return fSettings; }
  TCVStatsList* StatsFileList() const { return fStatsFileList; }
  TKWDBClumpsList& ClumpsList() const { return *fClumpsList; }
  TKWDBAssociateList& ShowingAssociatesList() const { return *fShowingAssociatesList; }
  // Kept for the caller that still knows the old name.
  TCVStatsList* Stats() const { return fStatsFileList; }

  TKWDBEntry* At(int32_t row) const { return dynamic_cast<TKWDBEntry*>(Get(row)); }
  // The word of a word-table index; "" outside the table.
  std::u16string BaseWord(int32_t index) const;
  const std::u16string* BaseWordPointer(int32_t index) const;
  void SetBaseWord(int32_t index, std::u16string_view word);
  // The word of an entry ("" when its index is outside the table).
  std::u16string WordOf(const TKWDBEntry& e) const { return BaseWord(e.data.base_word_entry_number); }

  // Refreshes the settings from the shared settings, keeping the database's own state fields
  // (total texts, related clusters shown and their count).
  void GetSettingsFromTEXTBUF();

  // --- Building ---
  // Empties the database and a fresh, seeded tree; true.
  bool BeganTheDatabase();
  void CheckSeed(bool in_unicode);
  // One text's positive key words that are not joined elsewhere; false when the list has no
  // statistics rows or the database is finished (no tree). A list none of whose rows entered is
  // rejected (named in fComputeKWDBFiles).
  bool AddToDatabase(TKeyWordList& aList, const std::u16string& aFullFilename);
  // The tree's words in at least min_texts texts become entries; the tree is freed; the
  // associates are computed. False when there are no entries or no texts.
  bool FinishedTheDatabase(int32_t total_texts);
  // Records a rejected file.
  void AddRejectedFile(const std::u16string& name) { fComputeKWDBFiles.push_back({name, -1}); }
  int32_t RejectedFileCount() const;

  // --- Rows ---
  TKWDB_entry_rec KWDBData(int32_t ARow) const;
  std::vector<TKWDBFileAndFreqRec> FileNumbersAndFreqOfARow(int32_t aDataRow) const;
  std::vector<std::u16string> WordNumbersToStringList(const std::vector<int32_t>& word_numbers) const;
  // The first row whose word index is n; −1 when none.
  int32_t RowOfBaseWordNumber(int32_t n) const;
  // The word-table index of a word; −1 when absent.
  int32_t IndexOfBaseWord(std::u16string_view word) const;

  // --- Associates and clumps ---
  void ComputeAllAssociates(int32_t total_texts);
  // Fills aList with row n's associates worthy of display; its row count, or −1 (aList left as
  // it was) when n is not a row.
  int32_t FillAListOfAssociatesOf_KKWDnumber(TKWDBAssociateList& aList, int32_t n) const;
  int32_t FillAListOfAssociatesOf_KKWDnumber(int32_t n) { return FillAListOfAssociatesOf_KKWDnumber(*fShowingAssociatesList, n); }
  // The shown word's strong associates and follow-up words; answers the shown word.
  std::u16string GenerateAssocFollowupWords(TWord_string_numsList& wd_string_nums);
  // Per text: the words of the set that are key there, and their frequencies.
  void ComputeFilenumbersOfAssocClump(const TWord_string_numsList& wd_string_nums,
                                      std::vector<TKWDBClumpFileInfo>& file_info_1Based) const;

  // --- Grid, related clusters, centrality ---
  void ComputeRelatedClusters();
  void GenerateTextCentralityScores(std::vector<TTextFileCentralityRec>& centralities);
  std::vector<TStringWithMeanAndSD> TextCentralityScoresAsStringlist(
      const std::vector<TTextFileCentralityRec>& centralities) const;
  // The full names of the texts of every row (or of row OfADataRow when it is 0 or more), each
  // name once.
  std::vector<std::u16string> SelectedStatsFilenames(int32_t OfADataRow) const;
  std::vector<std::u16string> SelectedStatsFilenames() const override { return SelectedStatsFilenames(-1); }

  // --- Files ---
  // The texts, then the words, then each word with its texts and frequencies, as UTF-16 with a
  // byte-order mark, saved atomically; false when the save fails.
  bool ExportAsText(const std::string& fname);
  // Merges another database of the same kind whose statistics rows have been merged into this
  // one's already. False, nothing changed, when the checks fail or a stop comes.
  bool MergeWith(TCVBaseLemmaMatchCapableList& Another) override;

  // --- Overridden operations ---
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  int32_t CompareWordsReverse(const TCVBaseListObject& entry) const override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void EnsureAlphabeticalAscendingSort() override;
  using TCVBaseLemmaMatchCapableList::Find_Word;
  int32_t Find_Word(std::u16string_view word) override;
  TCloudDatum GetNextCloudDatum() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return kColSet; }
  // A byte, the 68 settings bytes, the list, the statistics and the word table. False on a
  // short, damaged or foreign stream; what was read stays.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSortSettingsToDefault(bool clearing) override;
  std::vector<std::u16string> DetailsOfCurrentSettings() override;
  int64_t EntryMinimumStreamSize() const override;

  // Entries' stream progress and related-cluster counting while a list is read.
  int32_t fEntriesStreamed = 0;

private:
  friend class TKWDBEntry;
  friend class TKWDBTree;
  TEntryCompare ComparisonFor(int32_t sort) const;
  // The comparison of a sort key against what SetBase cached for that level.
  TEntryCompare ComparisonFor(int32_t sort, int32_t level) const;
  // The list's word comparison: the entry's word against word, ignoring case.
  int32_t CompareWordWith(const TCVBaseListObject& entry, std::u16string_view word) const;
  // Column 6: the related clusters, or the first eight associates worthy of display.
  std::u16string ClustersOrAssociatesText(const TKWDBEntry& e) const;
  void InvalidateWordIndex() { fWordIndex.clear(); }
  // The showing list emptied: its word numbers belong to the word table being replaced.
  void ForgetShownAssociates();

  // How the word column shows: 0 alphabetically, 1 reversed (a click then sorts reversed).
  static constexpr int32_t kWordShownReversed = 1;
  int32_t fWordColumnDisplay = 0;

  std::array<const TKWDBEntry*, TSortSettings::kLevels> fSortBase{};
  std::array<std::u16string, TSortSettings::kLevels> fSortText{};
  mutable std::unordered_map<std::u16string, int32_t> fWordIndex;  // BaseWords look-ups
};

}  // namespace corvane
