// The collocates of a concordance: the words found within a span of word positions around the
// search word, counted per position with their left, right and overall totals and their texts,
// optionally with the relationship statistics of node and collocate; their cells, sorts, word
// cloud, lemma figures and stream form with its older layouts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/concordance_line_assembler.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/records.h"
#include "platform/stats/relationships.h"

namespace corvane {

// One collocate row. Stored as a 28-byte head, a 20-byte lemma block and a 200-byte block, then
// its texts and its position frequencies.
struct TCollocateEntryRec32 {
  static constexpr size_t kHeadSize = 28;
  static constexpr size_t kOldHeadSize = 20;  // the head of lists of version 10 and older
  static constexpr size_t kLemmaSize = 20;
  static constexpr size_t kBlockSize = 200;
  // In the 200-byte block: the lemmatised flag, and the eleven relationship values (Single).
  static constexpr size_t kLemmatisedAt = 0;
  static constexpr size_t kRelationshipsAt = 8;
  // The search-word number of a lemma form standing at the node, and of merged search words.
  static constexpr int32_t kIgnoredNodeForm = -99;
  static constexpr int32_t kMergedSearchWords = -2;

  // The head.
  float old_relationship = 0;  // the single value of older files; non-zero: computed
  int32_t highest_position_freq = 0;
  int32_t total = 0;
  int32_t left_total = 0;   // positions before the node
  int32_t right_total = 0;  // positions after it
  int32_t texts = 0;
  int32_t s_w_number = 0;
  // The lemma block: the figures of a head word with its joined forms.
  int32_t lemma_total = 0;
  int32_t lemma_left_total = 0;
  int32_t lemma_right_total = 0;
  int32_t lemma_texts = 0;
  int32_t lemma_highest_position_freq = 0;
  TFixedRecord<kBlockSize> block;  // unnamed bytes kept as read
  std::u16string word, prefix, suffix;
  std::u16string search_w;     // the search word the collocate was found with
  std::vector<int32_t> freqs;  // per span position, from the left span bound
  std::vector<int32_t> lemma_freqs;

  bool IsLemmatised() const { return block.View().Byte(kLemmatisedAt) != 0; }
  void SetLemmatised(bool on) { block.View().SetByte(kLemmatisedAt, on ? 1 : 0); }
  // Statistic s (0 to 10); 0 outside them.
  float Relationship(int32_t s) const;
  void SetRelationship(int32_t s, float value);
  bool AnyRelationship() const;
  void ClearLemmaFigures();

  friend bool operator==(const TCollocateEntryRec32&, const TCollocateEntryRec32&) = default;
};

// What a collocate list asks of its concordance document.
class TCollocateDocument {
public:
  virtual ~TCollocateDocument() = default;
  // The search words as typed, and one of them by number (empty outside them).
  virtual std::vector<std::u16string> CollocateSearchWords() const { return {}; }
  virtual std::u16string CollocateSearchWord(int32_t /*sw*/) const { return {}; }
  // Whether the collocates were counted with the search words merged.
  virtual bool CollocateSearchWordsMerged() const { return false; }
  // The concordance's source texts and lines, the totals of the share columns.
  virtual int32_t CollocateSourceTextCount() const { return 0; }
  virtual int32_t CollocateLineCount() const { return 0; }
  // The statistic (0 to 10) that takes the single value of older files.
  virtual int32_t OldRelationshipSlot() const { return 0; }
  // The number of the old layout of lists of version 10 and older: 0 entries without a
  // search-word number, 1 with it, 2 also with the texts; -1 not known (such a list is refused).
  virtual int32_t OldCollocateLayoutLevel() const { return -1; }
};

struct TCollocateSettings {
  TSpanEnds setting_of_spans;                 // the left and right span bounds
  int32_t Current_CollocFreqnum = NodePosition;  // the position column being sorted
  bool current_has_set_column = false;
  bool current_most_frequent = false;  // the cell drawn last is its row's most frequent position
  bool saved_relationships_computed = false;
  bool saved_relations_computed_before21_04_16 = false;  // an old file's single value is kept
  bool spare_setting_of_showing_percentage = false;
};

class TCollocateList;

class TCollocateEntry : public TCVBaseListObject {
public:
  // Versions at which the entry's stream form changed.
  static constexpr int32_t kHeadVersion = 11;   // from here the 28-byte head and three texts
  static constexpr int32_t kWithVersion = 12;   // from here the "with" text
  static constexpr int32_t kLemmaVersion = 13;  // from here the lemma and 200-byte blocks
  // Fewest bytes an entry takes in a stream of a list version.
  static int64_t MinimumStreamSize(int32_t listVersion);

  TCollocateEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TCollocateEntry(TCVBaseDataClass* list, TCollocateEntryRec32 rec)
      : TCVBaseListObject(list, list ? list->Holder() : nullptr), data(std::move(rec)) {}

  TCollocateEntryRec32 data;

  void ZeroTheDataRec() override;
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  std::u16string MainWordOnly() const override { return data.word; }
  std::u16string MainWordPrefix() const override { return data.prefix; }
  std::u16string MainWordSuffix() const override { return data.suffix; }
  int32_t MainWordFrequency() const override { return data.total; }
  int32_t MainNTexts() const override { return data.texts; }
  const std::u16string* MainWordAsPointer() const override { return &data.word; }
  // Column 1 the word, 2 the "with" text as shown, the set column the category.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // By the parent list's version (a list of version 10 or older needs its document's old layout
  // level). False on a short, damaged or foreign stream, nothing allocated for a count the
  // stream cannot hold; the entry then as it was.
  bool ReadFromStream(TStream& s) override;
  // Always the newest layout.
  bool SaveToStream(TStream& s) override;
  // A copy of the record and category (whatever layout the parent list was read from).
  std::unique_ptr<TCVBaseListObject> Clone() override;

private:
  TCollocateList* List() const;
};

class TCollocateList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 4;
  static constexpr int32_t kListVersion = 23;
  // True columns.
  static constexpr int32_t kColWord = 1, kColWith = 2, kColFirstRelationship = 3, kColLastRelationship = 13,
                           kColSet = 14, kColTexts = 15, kColTotal = 16, kColLeft = 17, kColRight = 18,
                           kColFirstPosition = 19;
  // Sort codes; 3 to 13 are the relationship columns' own.
  static constexpr int32_t kSortWord = 0, kSortCapitalFirst = 1, kSortWith = 2, kSortCategory = 14,
                           kSortTexts = 15, kSortTotal = 16, kSortLeft = 17, kSortRight = 18, kSortPosition = 19,
                           kSortReversed = 20, kSortLength = 21;
  // The column a position's number says there is none.
  static constexpr int32_t kNoPosition = 102;
  // The heading code of a set column.
  static constexpr int32_t kSetColumnHeadingCode = 1950;

  TCollocateList(TCVBaseHolder* holder, TCollocateDocument* document = nullptr, int32_t signature = 0,
                 TEntryFactory entries = EntryFactoryOf<TCollocateEntry>());
  ~TCollocateList() override;

  TCollocateSettings fCollocSettings;
  int32_t fWordSortMode = kSortWord;  // what a click on the word column sorts by: 0, 1, 20 or 21
  int32_t fColumnForJoint = kColTotal;
  int32_t fLowestTotal = 0, fHighestTotal = 0;  // of the entries read
  int32_t fSearchWordsFound = 0;                // distinct search words that produced collocates
  bool fLemmaFiguresPresent = false;            // some row has lemma figures
  bool fAssociationsComputed = false;

  TCollocateDocument* Document() const { return fDocument; }
  void SetDocument(TCollocateDocument* document) { fDocument = document; }
  TCollocateEntry* At(int32_t row) const { return dynamic_cast<TCollocateEntry*>(Get(row)); }
  // A copy of the row's record; an empty record outside the list.
  TCollocateEntryRec32 CollocateData(int32_t row) const;
  // Adds a row; answers its index.
  int32_t AddCollocate(TCollocateEntryRec32 rec);

  // --- The span ---
  const TSpanEnds& Span() const { return fCollocSettings.setting_of_spans; }
  void SetSpan(const TSpanEnds& span) { fCollocSettings.setting_of_spans = span; }
  // Positions of the span, the node included.
  int32_t SpanWidth() const { return Span().right - Span().left + 1; }
  // The span position of a position column, kNoPosition outside them. (The row and the main
  // switch are there for lists whose columns move with the row; these do not.)
  int32_t ColToSpan(int32_t column, int32_t row = 0, bool useMain = false) const;
  // The standard headings with a column per span position; the relationship columns hidden
  // unless relationships are computed.
  void SetHeadingsForSpan(int32_t timeLineBase = 0, int32_t rounding = 0);
  // Shows or hides the relationship columns 3 to 13, and the "with" column.
  void ShowRelationshipColumns(bool visible);
  void ShowWithColumn(bool visible);
  // Whether the headings hold every relationship column; adds those missing.
  void EnsureRelationshipHeadings();

  // --- Cells ---
  // The "with" text: the search word in lower case; all search words in brackets when they were
  // merged or the row is lemmatised; empty for a lemma form at the node.
  std::u16string WithText(const TCollocateEntryRec32& rec) const;
  // Whether the row shows its lemma figures.
  bool ShowsLemmaFigures(int32_t row) const;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  int32_t PredefinedSetColumnNumber() const override { return kColSet; }
  // The count behind a numeric cell (the share's count, or the number itself), for the
  // relationship computation's joint frequency.
  double CountOfCell(int32_t trueColumn, int32_t row);

  // --- Word cloud ---
  // (word, value) of the cursor's row by the cloud column: column 3 × 100, 4 to 13 × 40 (rounded),
  // 16 the total, 17 left, 18 right, another column its cell (rounded); zero past the last row,
  // after which the cursor starts again.
  TCloudDatum GetNextCloudDatum() override;
  bool CloudDataNeedsSorting() const override { return fCloudColumn != kColTotal; }
  int32_t CloudColumn() const { return fCloudColumn; }
  void SetCloudColumn(int32_t column) { fCloudColumn = column; }

  // --- Sorting ---
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSecondSortAsWordSort() override { Set1Sort(1, kSortWord); }
  void SetSortSettingsToDefault(bool clearing) override;
  void EnsureAlphabeticalAscendingSort() override;
  // The holder's language set, then every row sorted.
  void CompleteResort(uint32_t lcid, int32_t column);

  // --- Lemmas ---
  // Every row whose word is a head word of the lemma list (ignoring case) gets the rows of its
  // forms joined to it; then the lemma figures of every row with joined rows.
  void CheckLemmas(bool adjusting_frequencies_and_zapping) override;
  // The joined rows' figures added to their heads'.
  void DoPostJoinOrUnjoiningOperation() override;
  // The base's lines, and for every head with joined forms "head -> form,form".
  std::vector<std::u16string> LemmaListFromThisList() override;

  // --- Stream form ---
  // Version at least 23, then the result-list form.
  bool SaveToStream(TStream& s) override;
  // The result-list form; old single values go into the document's relationship slot; the
  // relationship headings made sure of; the set-column flag from the headings. False on a short,
  // damaged or foreign stream (another list type), the list then empty.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return TCollocateEntry::MinimumStreamSize(GetVersionNumber()); }
  // Set when the last read met entries whose old layout its document does not know.
  bool LayoutUnknown() const { return fLayoutUnknown; }
  void NoteLayoutUnknown() { fLayoutUnknown = true; }
  // Relationship flags the entries read report.
  void NoteEntryRead(const TCollocateEntryRec32& rec);

private:
  struct TSortBase {
    const TCollocateEntry* entry = nullptr;
    const TCollocateEntryRec32* rec = nullptr;
    std::u16string category;
  };
  // The figure a sort code compares (lemma figures for a joined row while they are present).
  double SortFigure(const TCollocateEntry& e, int32_t code, int32_t position) const;
  bool EntryShowsLemmaFigures(const TCollocateEntry& e) const;

  TCollocateDocument* fDocument;  // not owned
  int32_t fCloudColumn = kColTotal;
  bool fLayoutUnknown = false;
  mutable int32_t fSortPosition = NodePosition;  // the position a click on its column chose
  std::array<TSortBase, TSortSettings::kLevels> fSortBase{};
};

// Word positions of a horizon of left words to the left and right words to the right of the
// node, kept inside 0..101.
TSpanEnds CollocateSpanOf(int32_t left, int32_t right);

// Two collocate words with their prefixes and suffixes, ordinal: negative, 0 or positive.
int32_t CompareCollocateWordsWide(const TCollocateEntryRec32& a, const TCollocateEntryRec32& b);

}  // namespace corvane
