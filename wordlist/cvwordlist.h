// The word list: one row per word form with its frequency, texts and dispersion, the frequency
// order, the sorts and numeric columns, lemmas, merging, import, cluster joining and its stream
// form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/wordlist_document_link.h"
#include "wordlist/wordlist_entry.h"

namespace corvane {

class TIndexHandler;

// Grid kinds of a word list's two views.
inline constexpr int32_t kGridWordList = 6;            // alphabetical and every sorted order
inline constexpr int32_t kGridWordListByFrequency = 7; // rows shown in the frequency order

// Sort keys of a word list (Set1Sort; the low seven bits choose the comparison).
enum TWordListSortKey : int32_t {
  kWLSortWord = 0,
  kWLSortCapital = 1,
  kWLSortReverse = 2,
  kWLSortLength = 3,
  kWLSortPrefix = 4,
  kWLSortSuffix = 5,
  kWLSortNTexts = 6,
  kWLSortDispersion = 7,
  kWLSortCategory = 8,
  kWLSortLemmas = 9,
  kWLSortParsed = 10,
  kWLSortRelativeEntropy = 11,
  kWLSortWordsInEntry = 12,
  kWLSortKeyCount = 13,
};

// How the word column shows its words, which chooses its sort.
enum TWordColumnDisplay : int32_t {
  kWordShownAlphabetically = 0,
  kWordShownReversed = 1,
  kWordShownByLength = 2,
  kWordShownByCapital = 3,
  kWordShownByPrefix = 4,
  kWordShownBySuffix = 5,
};

// Two neighbouring rows that hold the same word: the one to delete and the one to keep.
struct TEqualWordsPair {
  int32_t fDelete = -1;
  int32_t fKeep = -1;
  std::u16string fDeleteWord;
  std::u16string fKeepWord;
};

class TCVWordList : public TCVBaseLemmaMatchCapableList {
public:
  // The list version written by this code (entries with dispersion, prefix and suffix).
  static constexpr int32_t kWordListVersion = 24;
  // Busy while the frequency order is built (dispersions then count as present).
  static constexpr int32_t kBusyFrequencyOrder = 3;
  // Progress shows for lists longer than this.
  static constexpr int32_t kProgressRows = 2048;

  // Holder, list type (0 the word list, 23 an index's word list), the tool's signature and the
  // kind of entries (every entry must be a TWordlistEntry).
  TCVWordList(TCVBaseHolder* holder, int32_t listType, int32_t signature,
              TEntryFactory entries = EntryFactoryOf<TWordlistEntry>());
  ~TCVWordList() override;

  // --- Fields ---
  TWordClusterSettingsRec fClusterSettings;  // of the index the list was built from
  bool subtract_stoplist_wordlengths = false;
  std::vector<int32_t> fRankOrders;  // rank of each row in frequency order, 0 the most frequent
  std::vector<int32_t> fFreqNums;    // the frequency order: rows from the most frequent down
  bool fNTextsChecked = false;       // the numbers of texts of joined rows were recounted

  // --- Rows ---
  TWordlistEntry* At(int32_t row) const { return static_cast<TWordlistEntry*>(Get(row)); }
  // Adds an entry with these values; answers its row.
  int32_t AddWord(std::u16string_view word, int32_t freq, int32_t nTexts = 0, float dispersion = 0,
                  std::u16string_view prefix = {}, std::u16string_view suffix = {});
  // An entry with these values for this list, not yet added (Add): touches nothing of the
  // list, so several threads may make entries at once.
  std::unique_ptr<TCVBaseListObject> NewWordEntry(std::u16string_view word, int32_t freq, int32_t nTexts,
                                                  float dispersion, std::u16string_view prefix,
                                                  std::u16string_view suffix);
  // A copy of the row's record; with byFrequency in the frequency-order view the row is first
  // mapped through the frequency order. An empty record outside the list.
  TWordlist_entry_rec WordlistData(bool byFrequency, int32_t row) const;
  // The row's frequency, plus that of the entries joined to it when asked.
  int64_t CorrectFreq(int32_t row, bool fullLemmaProcessing) const;
  // The sum of the frequencies of all rows.
  int64_t ComputedCurrentTokens() const;
  // Whether the frequency order is in use: the frequency-order view with an order built.
  bool FrequencyOrderActive() const { return GridKind() == kGridWordListByFrequency && !fFreqNums.empty(); }
  // Whether the frequency order names every row once (a permutation of the rows).
  bool FrequencyOrderValid() const;

  // --- Flags ---
  bool HasDispersionData() const { return fHasDispersionData; }
  void SetHasDispersionData(bool on) { fHasDispersionData = on; }
  // Whether the words compare case-sensitively (the word-list settings' case rule).
  bool CaseSensitive() const { return fCaseSensitive; }
  void SetCaseSensitive(bool on) { fCaseSensitive = on; }
  // What the last read or scan found: words, prefixes or suffixes, entries of several words.
  bool HasAffixes() const { return StoredListInfo().fCarriesTags; }
  bool HasWords() const { return fHasWords; }
  bool BasedOnClusters() const { return fBasedOnClusters; }
  int32_t WordColumnDisplay() const { return fWordColumnDisplay; }
  void SetWordColumnDisplay(int32_t mode) { fWordColumnDisplay = mode; }
  int32_t LastGridKind() const { return fLastGridKind; }
  // The parsed column that sort key 10 uses (set by HeaderColumnToSortNeeded).
  int32_t ParsedSortColumn() const { return fParsedSortColumn; }

  // --- Comparisons ---
  // The word comparison: main words by the list's case rule, then prefixes and suffixes as far
  // as the list compares them.
  int32_t CompareWords(const TWordlistEntry& a, const TWordlistEntry& b) const;

  // --- Overridden operations, in slot order ---
  int32_t AddABlankEntryWithMainWord(std::u16string_view word) override;
  // Rows were removed: the frequency order is built again.
  void AdjustEntryCount() override;
  void AdjustStopListWordLengths(const TCVBaseListObject& entry, std::array<int32_t, 51>& lengths) override;
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  int32_t CompareWordsReverse(const TCVBaseListObject& entry) const override;
  // Builds fFreqNums: rows by frequency (own plus joined) from the most frequent down, rows of
  // equal frequency in descending row order. An empty list leaves it as it is.
  void DoAnyFreqSorting() override;
  int32_t Add(std::unique_ptr<TCVBaseListObject> entry) override;
  // One line per joined form: prefix, word and suffix joined, with its frequency.
  void AddJoinedWordDataToStringlist(int32_t row, TStringsWithObjects& lines) const override;
  bool BasedOnOneTextFile() const override;
  int32_t ConvertedForFrequency(int32_t row) const override;
  int32_t Cumulative_distinguisher() const override { return GridKind() == kGridWordListByFrequency ? 2 : 1; }
  bool DataHasAssociatedIndexData() const override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void EnsureAlphabeticalAscendingSort() override;
  // Sorts every row (the range is ignored), then rebuilds the frequency order.
  void DoASort(int32_t trueColumn, int32_t first, int32_t last) override;
  int32_t Find_Word(std::u16string_view word) override;
  int32_t Find_Word(std::u16string_view word, std::u16string_view prefix, std::u16string_view suffix) override;
  using TCVBaseDataClass::Find_Word;
  TCloudDatum GetNextCloudDatum() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  // Builds the list from lines that hold a word each with its frequency; answers the total.
  int64_t ImportDataFromStringList(const TStringsWithObjects& lines, int64_t total) override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return 8; }
  void RecomputeTokens() override;
  int32_t LemmaWordColumn() const override { return 7; }
  // The byte, the frequency order and the result-list base's part. False (the list left empty) on
  // a short or damaged stream, including a frequency order that does not name every row once.
  bool ReadFromStream(TStream& s) override;
  void Set1Sort(int32_t level, int32_t sort) override;
  // Raises the version to at least 24, leaves out clusters or phrase frames as the index settings
  // ask, and writes the frequency order of the rows it saves.
  bool SaveToStream(TStream& s) override;
  bool EntriesSaveSideBySide() const override { return true; }
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSecondSortAsWordSort() override { Set1Sort(1, kWLSortWord); }
  void SetSortSettingsToDefault(bool clearing) override;
  void TellLemmasNoLongerJoined() override {}
  int64_t EntryMinimumStreamSize() const override;
  // The base's check; when adjusting, each row's frequency grows by its joined frequency and
  // the joined rows are removed.
  void CheckLemmas(bool adjusting_frequencies_and_zapping) override;
  // Every row with joined forms registers its word with its total frequency as a head word of
  // the index, and each joined form as a variant of it; answers the head words the index holds.
  int32_t CopyLemmasToIndex(TIndexHandler& index) const;
  std::vector<std::u16string> DetailsOfCurrentSettings() override;
  // One line per row with joined forms: "head -> form1,form2".
  std::vector<std::u16string> LemmaListFromThisList() override;
  // Adds the other list's frequencies and texts to the rows it shares with this one and moves
  // its other words here (with their joined forms); false, moving nothing, when the lists cannot
  // be merged.
  bool MergeWith(TCVBaseLemmaMatchCapableList& Another) override;

  // --- Other operations ---
  // Marks for deletion every row whose prefix, word and suffix hold both "<" and ">" when
  // deletingMarked, or every row that does not when it is false; clears the others' marks.
  void DeleteAllTaggedWords(bool deletingMarked);
  // Appends a zero-width space to the row's word.
  void AddASpaceToWordNumber(int32_t n);
  // Deletes the first row of the pair and adds its frequency to the second.
  void MergeEqualWords(const TEqualWordsPair& pair);
  // Neighbouring rows the word comparison finds equal: the one of lower frequency (the earlier
  // on a tie) to delete, the other to keep.
  std::vector<TEqualWordsPair> CheckForEqualStrings() const;
  // Joins each cluster under the clusters that hold it as whole words (smallToLarge), or the
  // reverse. Rows are taken in order and each later row compared with them; rows are left alone
  // once a stop is requested.
  void JoinClusters(bool smallToLarge);

  // The relative entropy of a row's forms (the row and its joined forms) with the document's
  // basis; 0 for a row without joined forms.
  double RelativeEntropyOfLemmaForms(int32_t row) const;
  double RelativeEntropyOfLemmaForms(const TWordlistEntry& e) const;
  // The value of a computed (parsed) column for an entry, the column counted from the end of the
  // standard columns: the list base's value of the entry from its heading's formula.
  virtual float ParsedColumnValue(const TWordlistEntry& e, int32_t parsedIndex) const;

  // Called by entries while they are read.
  void NoteEntryRead(const TWordlistEntry& e);

protected:
  TWordListDocumentLink& Document() const { return WordListDocumentLinkOf(Holder()); }
  // The word order of the first level has keys: the word's.
  bool FirstLevelKeysAvailable() const override;
  void FirstLevelKey(const TCVBaseListObject& entry, TStringKeys& keys, std::vector<uint8_t>& key) const override;

private:
  // What a sort level compares against (SetBase).
  struct TSortBase {
    const TWordlistEntry* fEntry = nullptr;
    int64_t fNumber = 0;
    double fReal = 0;
    std::u16string fText;  // the reversed word
  };

  TCaseSensitivity ListCase() const { return fCaseSensitive ? kCaseSensitive : kCaseInsensitive; }
  // The record of a grid row of the current view (nullptr outside the list).
  const TWordlist_entry_rec* RecordOfRow(bool byFrequency, int32_t row) const;
  int32_t StageKey(int32_t level) const { return GetSortSystem(level) & 0x7F; }
  int32_t CompareAtLevel(int32_t level, const TWordlistEntry& e) const;
  void MarkLeftOutClusters();
  std::vector<int32_t> FrequencyOrderOfSavedRows();
  bool ReadBody(TStream& s);
  void ScanForWordsAndAffixes();
  std::u16string LemmaFormsText(int32_t row) const;

  bool fHasDispersionData = false;
  bool fCaseSensitive = false;
  bool fHasWords = false;
  bool fBasedOnClusters = false;
  int32_t fWordColumnDisplay = kWordShownAlphabetically;
  int32_t fLastGridKind = kGridWordList;
  mutable int32_t fParsedSortColumn = -1;
  int32_t fDispersionsRead = 0;
  int32_t fCurrentLevel = 0;  // the sort level whose base was set last
  std::array<TSortBase, TSortSettings::kLevels> fSortBase;
  mutable std::u16string fReverseBuffer;
};

// The relative entropy of counts: their entropy over the logarithm of basis (of the number of
// counts when basis is below 2). 0 for fewer than two counts or no total.
double RelativeEntropy(const std::vector<int64_t>& counts, int32_t basis);
// The number of blank-separated words of a text.
int32_t WordsInText(std::u16string_view text);

}  // namespace corvane
