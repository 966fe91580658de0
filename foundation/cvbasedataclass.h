// The list base of every result list: it owns the entries and keeps their states, the joins,
// the sorts and their comparisons, the look-ups, the grid headings, the undo list and the first
// part of the list's stream form (the stored-list information and the list's own fields).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cvbaselistobject.h"
#include "foundation/grid_data_rec.h"
#include "foundation/gridheaderlist.h"
#include "foundation/sortsettings.h"
#include "foundation/storedlistinfoholder.h"
#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

namespace corvane {

class TCVBaseHolder;
class TSortAndTagList;  // a concordance's sort-and-tag list

// Makes one blank entry of a list (in place of a class of entries).
using TEntryFactory = std::function<std::unique_ptr<TCVBaseListObject>(TCVBaseDataClass* list, TCVBaseHolder* holder)>;
template <class TEntry>
TEntryFactory EntryFactoryOf() {
  return [](TCVBaseDataClass* list, TCVBaseHolder* holder) { return std::make_unique<TEntry>(list, holder); };
}

// Compares an entry with the one that SetBase cached (sorting) or with the search key (look-ups):
// negative when the entry comes first in ascending order, 0 when equal, positive after.
using TEntryCompare = std::function<int32_t(const TCVBaseListObject& entry)>;

enum TCaseSensitivity : int32_t { kCaseSensitive = 0, kCaseInsensitive = 1 };

// Sort keys that the base itself knows; a descendant's keys choose its own comparisons, and any
// key it does not know keeps the one the base installs (the frequency for all but these).
inline constexpr int32_t kBaseSortWord = 0;
inline constexpr int32_t kBaseSortCategory = 126;
inline constexpr int32_t kBaseSortFrequency = 127;

// Modification flags (a 16-bit set); saving and reading clear them.
enum TListModification : uint16_t {
  kModifiedEntries = 0x0001,
  kModifiedSort = 0x0002,
  kModifiedEdited = 0x0004,
  kModifiedJoins = 0x0008,
  kModifiedDeletions = 0x0010,
  kModifiedMatches = 0x0020,
  kModifiedCategories = 0x0040,
  kModifiedHeadings = 0x0080,
};

// The number of a cell and what it was computed from.
struct TNumericalData {
  float fValue = kNoValue;
  int32_t fDisplayMode = 0;  // number display of a share (GetDisplayWordsPerMillion)
  std::u16string fLabel;     // what the total counts
  double fRaw = 0;           // the number a share was computed from ...
  double fTotal = 0;         // ... and its total
  bool fHasDecimals = false;
};

// One word of a word cloud.
struct TCloudDatum {
  std::u16string fWord;
  double fValue = 0;
  int32_t fRank = 0;
};

// A line of text with a number attached.
struct TStringAndObject {
  std::u16string fText;
  int64_t fObject = 0;
};
using TStringsWithObjects = std::vector<TStringAndObject>;

struct TUndoRecord {
  int32_t fKind = 0;
  std::vector<int32_t> fItems;
};

class TCVBaseDataClass {
public:
  // Layout of the list's own fields after the stored-list information (16 bytes): 0 Int32
  // lowest frequency, 4 Int32 highest frequency, 8 Byte prefixes compared, 9 Byte suffixes
  // compared, 10..15 zero.
  static constexpr size_t kOwnFieldsSize = 16;
  static constexpr size_t kPackagePartSize = TStoredListInfoHolder::kSize + kOwnFieldsSize;
  // Lowest list version this base writes.
  static constexpr int32_t kBaseListVersion = 1;

  TCVBaseDataClass(TCVBaseHolder* holder, TEntryFactory entries, int32_t gridKind, int32_t listType,
                   int32_t signature);
  virtual ~TCVBaseDataClass();
  TCVBaseDataClass(const TCVBaseDataClass&) = delete;
  TCVBaseDataClass& operator=(const TCVBaseDataClass&) = delete;

  // --- Entries ---
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }
  bool ValidIndex(int32_t i) const { return i >= 0 && i < Count(); }
  // nullptr outside the list (or for a place emptied by a move).
  TCVBaseListObject* Get(int32_t i) const;
  // Replaces the entry at i (the old one is destroyed); false outside the list.
  bool Put(int32_t i, std::unique_ptr<TCVBaseListObject> p);
  // Takes the entry out of its place, leaving the place empty until Pack.
  std::unique_ptr<TCVBaseListObject> Extract(int32_t i);
  // Removes emptied places.
  void Pack();
  // Destroys every entry.
  void Clear();
  // A blank entry of the list's entry kind.
  std::unique_ptr<TCVBaseListObject> NewEntry();

  TCVBaseHolder* Holder() const { return fHolder; }
  int32_t ListType() const { return fListType; }
  int32_t Signature() const { return fSignature; }
  int32_t GridKind() const { return fGridKind; }
  void SetGridKind(int32_t kind) { fGridKind = kind; }

  // --- States ---
  bool GetDeleted(int32_t i) const;
  void SetDeleted(int32_t i, bool deleted);
  void DeleteOne(int32_t i, bool deleting) { SetDeleted(i, deleting); }
  void DeleteARange(const std::vector<int32_t>& items, bool deleting);
  bool GetMatched(int32_t i) const;
  void SetMatched(int32_t i, bool matched);
  void MatchARange(const std::vector<int32_t>& items);
  void UnmatchAll();
  bool GetNotForSaving(int32_t i) const;
  void SetNotForSaving(int32_t i, bool leaveOut);
  int32_t NotForSavingCount() const;
  // Removes every deleted entry (joined entries among them, whose copies stay with their heads);
  // answers the number removed.
  int32_t Zap();

  // --- Joins ---
  // Joins entry under head: a copy of entry (and the entries joined under it) goes into head's
  // join list, and entry is marked joined elsewhere and deleted, so that Zap removes it. False,
  // changing nothing, when either index is outside the list, they are the same, or either one is
  // already joined elsewhere.
  bool Join(int32_t head, int32_t entry, bool undoable);
  bool GetHasJoined(int32_t i) const;
  bool GetJoinedElsewhere(int32_t i) const;
  // The entries joined under entry i; an empty list when none.
  const TJoinList& GetJoinListAndDetails(int32_t i) const;
  int64_t GetTotalJoinedFreq(int32_t i) const;
  int32_t JoinsMade() const { return fJoinsMade; }
  void ZeroJoinsMade() { fJoinsMade = 0; }

  // --- Sorting ---
  const TSortSettings& SortSettings() const { return fSort; }
  void SetSortAscending(int32_t level, bool ascending);
  bool GetSortAscending(int32_t level) const;
  void ToggleMainSortAscends() { SetSortAscending(0, !GetSortAscending(0)); }
  int32_t GetSortSystem(int32_t level) const;
  // Installs the comparison of a sort level (descendants, from their Set1Sort).
  void SetStageComparison(int32_t level, TEntryCompare compare);
  // Records whether the main sort is by word, which look-ups rely on.
  void SetMainSortAlphabetical(bool alphabetical);
  // Alphabetical ascending sort settings, then the whole list sorted.
  void DoAlphabeticalAscendingSort();
  // Whether the list is in its word order (look-ups then search by halves).
  bool SortedByWord() const { return fSortedByWord; }

  // Comparisons: negative, 0 or positive as a comes before, with or after b. Words compare in
  // the holder's language; case-sensitively they still sort words that differ only in case
  // together (case decides last), so a case-insensitive look-up finds them side by side.
  int32_t BaseStringComparison(std::u16string_view a, std::u16string_view b, TCaseSensitivity cs) const;
  // Sort keys of strings: bytes whose order, compared as unsigned bytes, is BaseStringComparison's
  // order of the strings. Each key is self-delimiting, so keys appended one after another order
  // as the comparisons made one after another. A maker holds collators of its own: makers on
  // several threads may work at once.
  class TStringKeys {
  public:
    explicit TStringKeys(const TCVBaseDataClass& list);
    ~TStringKeys();
    TStringKeys(const TStringKeys&) = delete;
    TStringKeys& operator=(const TStringKeys&) = delete;
    void Append(std::u16string_view text, TCaseSensitivity cs, std::vector<uint8_t>& key);

  private:
    uint32_t fLCID;
    void* fIgnoringCase = nullptr;  // UCollator
    void* fWithCase = nullptr;
    std::vector<uint8_t> fBuffer;
  };
  static int32_t IntegerComparison(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
  static int32_t FloatComparison(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
  static int32_t CompareJulianDates(double a, double b) { return FloatComparison(a, b); }

  // --- Look-ups (−1 when absent) ---
  // The first entry whose main word equals word.
  int32_t Find_WordStr(std::u16string_view word, TCaseSensitivity cs);
  // The first entry whose word, prefix and suffix equal these.
  int32_t Find_WordStr(std::u16string_view word, std::u16string_view prefix, std::u16string_view suffix,
                       TCaseSensitivity cs);
  // The first entry from startIndex on whose main word holds word: at its start when
  // mustMatchStart, at its end when mustMatchEnd (both: the whole word), anywhere otherwise.
  // With numberPattern each "#" of word stands for a number (digits, with "." or "," between).
  int32_t Find_PosWordStr(std::u16string_view word, TCaseSensitivity cs, bool mustMatchStart, bool mustMatchEnd,
                          bool numberPattern, int32_t startIndex);
  // The text Find_PosWord looks at (the main word unless a descendant sets another).
  void SetPositionText(std::function<std::u16string(const TCVBaseListObject&)> text);
  // The search key of the look-up running, for descendants' comparisons.
  const std::u16string& SearchWord() const { return fSearchWord; }
  const std::u16string& SearchPrefix() const { return fSearchPrefix; }
  const std::u16string& SearchSuffix() const { return fSearchSuffix; }
  TCaseSensitivity SearchCase() const { return fSearchCase; }
  // Installs the look-up comparison (descendants, from their Find_Word).
  void SetSearchComparison(TEntryCompare compare) { fSearchCompare = std::move(compare); }
  bool ComparePrefix() const { return fComparePrefix; }
  bool CompareSuffix() const { return fCompareSuffix; }
  void SetAffixComparison(bool prefix, bool suffix);

  // --- Categories and set columns ---
  std::u16string GetACategoryString(int32_t row) const;
  void SetACategoryString(int32_t row, std::u16string_view text);
  bool IsASetColumnColumn(int32_t column) const;

  // --- Headings, undo, version, flags ---
  void SetGridHeadings(TGridHeaderList headings) { fHeadings = std::move(headings); }
  void ClearGridHeadings() { fHeadings.Clear(); }
  const TGridHeaderList& GridHeadings() const { return fHeadings; }
  TGridHeaderList& GridHeadings() { return fHeadings; }
  void AddItemsToUndoList(const std::vector<int32_t>& items, int32_t kind);
  const std::vector<TUndoRecord>& UndoList() const { return fUndo; }
  int32_t GetVersionNumber() const { return fVersionNumber; }
  void SetVersionNumber(int32_t v) { fVersionNumber = v; }
  // Raises the version number to at least v.
  void RaiseVersionNumber(int32_t v);
  uint16_t ModificationFlags() const { return fModified; }
  bool Modified() const { return fModified != 0; }
  // The values of computed columns kept so far are forgotten with any change.
  void SetModified(uint16_t flags) {
    fModified |= flags;
    if (fParsed) ForgetParsedValues();
  }
  void ClearModificationFlags() { fModified = 0; }
  TStoredListInfoHolder& StoredListInfo() { return fInfo; }
  const TStoredListInfoHolder& StoredListInfo() const { return fInfo; }
  bool GetSomeDataFieldsMissing() const { return fInfo.GetSomeDataFieldsMissing(); }
  // The base count of the stored-list information: the stored entry count is the entries written
  // plus it (0 unless a descendant sets one).
  void SetBaseCount(int32_t n) { fInfo.fBaseCount = n; }
  int32_t LowestFrequency() const { return fLowestFrequency; }
  int32_t HighestFrequency() const { return fHighestFrequency; }
  void WidenFrequencyRange(int32_t frequency);
  void ResetFrequencyRange();
  // Busy with a kind of work (0: not busy).
  int32_t BusyKind() const { return fBusyKind; }
  void SetBusy(int32_t kind) { fBusyKind = kind; }

  // --- Virtual operations, in slot order ---
  virtual void Grow();
  // Adds a blank entry whose main word is word; answers its index.
  virtual int32_t AddABlankEntryWithMainWord(std::u16string_view word);
  virtual void AdjustEntryCount() {}
  // Counts the entry among the removed words by length (index = length, at most 50).
  virtual void AdjustStopListWordLengths(const TCVBaseListObject& entry, std::array<int32_t, 51>& lengths);
  virtual bool CanDeleteRandomly() const { return true; }
  virtual std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const;
  // Against the cached base: dispersions, reversed words, word lengths.
  virtual int32_t CompareDispersions(const TCVBaseListObject& entry) const;
  virtual int32_t CompareWordsReverse(const TCVBaseListObject& entry) const;
  virtual int32_t CompareWordsByLength(const TCVBaseListObject& entry) const;
  virtual void DoAnyFreqSorting() {}
  virtual int32_t GetAFileStatus(int32_t row) const;
  virtual void SetAFileStatus(int32_t row, int32_t status);
  // Rows shown above the entries (an overall row).
  virtual int32_t OverallCount() const { return 0; }
  // Progress of the running task; the result-list base passes them to the progress reporter.
  virtual bool ShowThisPercent(int32_t value);
  virtual void ShowShortMessage(std::u16string_view text);
  // Appends the entry (now owned by the list); answers its index.
  virtual int32_t Add(std::unique_ptr<TCVBaseListObject> entry);
  // Appends, in order, entries this list's own factory made (NewEntry) and nothing else has
  // touched since; empty ones are passed over. The entries themselves are not read.
  void AppendNewEntries(std::vector<std::unique_ptr<TCVBaseListObject>>& made);
  // One line per joined entry of the row: its word, with its JoinedWordDatum attached.
  virtual void AddJoinedWordDataToStringlist(int32_t row, TStringsWithObjects& lines) const;
  virtual std::u16string ALineAsTextOnly(int32_t row) const;
  virtual bool BasedOnOneTextFile() const { return false; }
  virtual bool CanEdit(int32_t column) const;
  virtual void ChangeListType(int32_t listType) { fListType = listType; }
  virtual bool CloudDataNeedsSorting() const { return false; }
  virtual bool ColumnCanSelectForStatusbar(int32_t column) const;
  // The totals rows: row 1 sums each number column over the undeleted rows; with divisions above
  // 1 the rows shown are cut into that many runs in their order, one further totals row each.
  // Switches the totals option on.
  virtual void ComputeColumnTotals(int32_t divisions = 1);
  // The entry shown at a grid row of the current view.
  virtual int32_t ConvertedForFrequency(int32_t row) const { return row; }
  virtual void ConvertEntriesToUnicode(uint32_t codePage);
  virtual int32_t Cumulative_distinguisher() const { return 1; }
  virtual bool DataHasAssociatedIndexData() const { return false; }
  virtual void DoPostJoinOrUnjoiningOperation() {}
  // The cell of a true column and data row (negative: the heading row). The base fills the
  // heading row, the row-number column (0), set columns and rows past the end, and marks them
  // filled; for other cells it sets the heading, visibility and main-column flag only.
  virtual void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind);
  virtual void EnsureAlphabeticalAscendingSort();
  virtual int32_t DoAFilenameSearchAndReplace(std::u16string_view search, std::u16string_view replace,
                                              bool withinPathOnly);
  // Sorts the rows first..last (clamped to the list) by the sort levels.
  virtual void DoASort(int32_t trueColumn, int32_t first, int32_t last);
  // Whether another may be merged into this list: another list of the same kind and list type,
  // not this one, neither busy.
  virtual bool DonePreMergeChecks(const TCVBaseDataClass& another) const;
  // The row's visible cells as text, separated by tabs.
  virtual std::u16string EntryDetailsAsString(int32_t row);
  // Positional look-up with the parameters that Find_PosWordStr set.
  virtual int32_t Find_PosWord(std::u16string_view word);
  // Look-ups with the search key set: by word; by word, prefix and suffix; like an entry.
  virtual int32_t Find_Word(std::u16string_view word);
  virtual int32_t Find_Word(std::u16string_view word, std::u16string_view prefix, std::u16string_view suffix);
  virtual int32_t Find_Word(const TCVBaseListObject& like);
  virtual TCloudDatum GetOneCloudDatum(int32_t row) const;
  virtual TCloudDatum GetNextCloudDatum();
  virtual std::u16string GetStatusbarDataAsString(int32_t row, int32_t column) const;
  virtual const TSortAndTagList* SortAndTagList() const { return nullptr; }
  // The sort key for a header click on a true column at a sort level.
  virtual int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const;
  virtual bool IsEmptyDataColumn(int32_t trueColumn) const;
  // Builds the list from lines with their frequencies; answers the total.
  virtual int64_t ImportDataFromStringList(const TStringsWithObjects& lines, int64_t total);
  // The number of a cell: the base gives the row number (row + 1) for column 0, else no value.
  virtual void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result);
  // A number cell from NumericalData: its value, shown with decimals when it has them. With
  // only_with_value, a column without a value leaves the cell as it was and answers false.
  bool NumberCellOfData(int32_t trueColumn, int32_t row, TGrid_data_rec& cell, bool only_with_value = false);
  // --- Computed (parsed) columns (cvbasedataclass_totals.cpp) ---
  // Checks a formula against the list's number columns and adds it to the formula list; fails,
  // adding nothing, with the reason (bad syntax, unknown column, division by zero).
  TStatus NewParseStringAdded(std::u16string_view formula);
  // The formulas added, in order; the last one names the next computed column.
  const std::vector<std::u16string>& ParseStrings() const { return fParseStrings; }
  // The number column a formula names: a number heading by its name, or "#n" for true column n.
  int32_t NumericColumnOfName(std::u16string_view name) const;
  // The value of a computed column (by true column) at a data row, from its heading's formula;
  // kNoValue where the formula gives none or the column is not computed.
  float GetParsedValue(int32_t trueColumn, int32_t row);
  // Fills result from GetParsedValue when the true column is a computed one; false, leaving
  // result alone, for any other column (the lists' NumericalData call it for their extra columns).
  bool ParsedNumericalData(int32_t trueColumn, int32_t row, TNumericalData& result);
  // The same for the column counted from the end of the list type's standard columns.
  float ParsedValueOfIndex(int32_t parsedIndex, int32_t row);
  // The value for an entry wherever it is shown (sorting by a computed column); the values of
  // every row are worked out once and kept until ForgetParsedValues.
  float ParsedValueOfEntry(const TCVBaseListObject& entry, int32_t trueColumn);
  // Forgets the values and parsed formulas kept (the list or its headings changed).
  void ForgetParsedValues();
  // The entry shown at a data row (−1 for an overall row or outside the list).
  int32_t EntryOfDataRow(int32_t row) const;

  // --- Column totals (cvbasedataclass_totals.cpp) ---
  // The totals option: on while totals are shown.
  bool ColumnTotalsOn() const { return fColumnTotalsOn; }
  bool HasColumnTotals() const { return !fTotals.empty(); }
  void RemoveColumnTotals();
  // The number of totals rows (0 without totals) and the total cell of a true column in one of
  // them (1..): column 0 holds the row's caption, a number column its total, others nothing.
  virtual int32_t ColumnTotalRows() const { return static_cast<int32_t>(fTotals.size()); }
  virtual void GetColumnTotalDataForGrid(int32_t column, int32_t totalRow, TGrid_data_rec& cell);
  // A total as a number; NaN when the column has none there.
  double ColumnTotal(int32_t column, int32_t totalRow) const;

  // The list's own set column (−1: none).
  virtual int32_t PredefinedSetColumnNumber() const { return -1; }
  virtual void RecomputeTokens() {}
  virtual int32_t LemmaWordColumn() const { return -1; }
  virtual int32_t MainWordColumn() const { return 1; }
  // The stored-list information and the list's own fields; replaces the entries' version number.
  virtual bool ReadFromStream(TStream& s);
  // Removes and destroys the entry at index.
  virtual void Remove(int32_t index);
  virtual std::vector<std::u16string> SearchWordsAsStringlist() const { return {}; }
  // Records the key of a sort level and installs the base's comparison for it.
  virtual void Set1Sort(int32_t level, int32_t sort);
  virtual bool SaveToStream(TStream& s);
  // Caches what the comparisons of a level compare against.
  virtual void SetBase(const TCVBaseListObject& entry, int32_t stage);
  virtual void SetSecondSortAsWordSort() { Set1Sort(1, kBaseSortWord); }
  virtual void Set3Sorts(int32_t first, int32_t second, int32_t third);
  // Sorts by category at a level.
  virtual void SortOnCategory(int32_t level) { Set1Sort(level, kBaseSortCategory); }
  virtual void SortAlphabeticallyAscending() { DoAlphabeticalAscendingSort(); }
  // One level, by word, ascending (the argument is for descendants that keep more).
  virtual void SetSortSettingsToDefault(bool clearing);
  virtual std::vector<std::u16string> SelectedStatsFilenames() const { return {}; }
  virtual void TellLemmasNoLongerJoined() {}
  virtual std::vector<std::u16string> TimeLineDataDateHeaders() const { return {}; }
  // The cell of the row above the data (the heading row).
  virtual void TopRowDataRec(int32_t column, TGrid_data_rec& cell);

  // The smallest stream size of one entry's own record; the count read from a stream is checked
  // against it before anything is allocated.
  virtual int64_t EntryMinimumStreamSize() const { return 1; }
  // Number of a cell as a Single.
  float NumericalValue(int32_t trueColumn, int32_t row);
  // Data rows of the grid: the overall rows, then the entries.
  int32_t TotalRowCount() const { return OverallCount() + Count(); }
  // The entry of a data row counted with the overall rows first; −1 for an overall row.
  int32_t ConvertedForOverallCount(int32_t row) const { return row < OverallCount() ? -1 : row - OverallCount(); }
  // The cells of a data row (negative: the heading row), one per heading, in heading order.
  std::vector<TGrid_data_rec> EntryDetailsAsGridDataRecs(int32_t row);
  // The word-cloud cursor that GetNextCloudDatum advances.
  int32_t CloudCursor() const { return fCloudCursor; }
  void SetCloudCursor(int32_t cursor) { fCloudCursor = cursor; }
  // The decimals pattern of the column being formatted ("00" for two decimals).
  const std::u16string& DecimalsPattern() const { return fDecimalsPattern; }
  void SetDecimalsPattern(std::u16string pattern) { fDecimalsPattern = std::move(pattern); }

protected:
  // Whether the list can make keys of its first sort level (FirstLevelKey) for its present sort
  // settings; a long alphabetical sort then compares keys made side by side.
  virtual bool FirstLevelKeysAvailable() const { return false; }
  // Appends the entry's key of the first sort level, ascending: entries whose keys differ compare
  // at that level as their keys do; entries with equal keys are compared in full. Any thread:
  // reads the entry and the list's settings only.
  virtual void FirstLevelKey(const TCVBaseListObject& /*entry*/, TStringKeys& /*keys*/,
                             std::vector<uint8_t>& /*key*/) const {}

  // Binary search over a list in word order with the installed look-up comparison (the first of
  // equal entries); a scan from the start otherwise.
  int32_t BaseSearch();
  // The cached base of the sort comparisons: the entry compared against and its main word.
  const TCVBaseListObject* BaseEntry() const { return fBaseEntry; }
  const std::u16string& BaseWord() const { return fBaseWord; }

  std::vector<std::unique_ptr<TCVBaseListObject>> fEntries;
  TSortSettings fSort;

private:
  struct TCollator;
  int32_t PositionSearch();
  void SortRange(int32_t first, int32_t last);
  static constexpr size_t kKeyedRowsPerThread = 4096;

  TCVBaseHolder* fHolder;  // not owned
  TEntryFactory fFactory;
  int32_t fGridKind;
  int32_t fListType;
  int32_t fSignature;
  int32_t fVersionNumber = kBaseListVersion;
  uint16_t fModified = 0;
  TStoredListInfoHolder fInfo;
  TGridHeaderList fHeadings;
  std::vector<TUndoRecord> fUndo;
  std::array<TEntryCompare, TSortSettings::kLevels> fStageCompare;
  bool fSortedByWord = false;
  bool fSortedAscending = true;
  bool fComparePrefix = true;
  bool fCompareSuffix = true;
  int32_t fLowestFrequency = 0;
  int32_t fHighestFrequency = 0;
  int32_t fBusyKind = 0;
  int32_t fJoinsMade = 0;
  int32_t fCloudCursor = 0;
  std::u16string fDecimalsPattern;
  // Look-ups.
  std::u16string fSearchWord, fSearchPrefix, fSearchSuffix;
  TCaseSensitivity fSearchCase = kCaseInsensitive;
  TEntryCompare fSearchCompare;
  bool fPosMustMatchStart = false, fPosMustMatchEnd = false, fPosNumberPattern = false;
  int32_t fPosStart = 0;
  std::function<std::u16string(const TCVBaseListObject&)> fPositionText;
  // The sort base (valid while a comparison runs).
  const TCVBaseListObject* fBaseEntry = nullptr;
  std::u16string fBaseWord;
  int64_t fBaseFrequency = 0;
  mutable std::unique_ptr<TCollator> fCollator;
  // Computed columns and totals.
  struct TParsedState;
  TParsedState& Parsed();
  std::shared_ptr<TParsedState> fParsed;  // parsed formulas and values kept (made when needed)
  std::vector<std::u16string> fParseStrings;
  bool fColumnTotalsOn = false;
  std::vector<int32_t> fTotalColumns;         // the true columns totalled
  std::vector<std::vector<double>> fTotals;   // per totals row, per column of fTotalColumns
  std::vector<std::u16string> fTotalCaptions;  // per totals row
};

// Tells every list that the formulas of computed columns changed: formulas are parsed anew.
void Global_Update_Parser();

}  // namespace corvane
