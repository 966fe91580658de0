// The list of concordance lines of a concordance document: one line per hit, its grid columns,
// sorting on up to three stages by word positions and other keys, the display text of a line,
// collocate highlighting, the set column, changing the source texts at the hits, merging and
// its part of the concordance stream.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/concordance_document_link.h"
#include "concordance/concordance_entry.h"
#include "concordance/concordance_line_owner.h"
#include "concordance/sort_and_tag_merged_list.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

// The word position a sort code 0..10 compares: 45 (fifth to the left) to 55 (fifth to the
// right), 50 the node; 101 (none) for any other code.
int32_t SortSpanFromSort(int32_t code);

// The collocate to highlight in every line.
struct TConcordanceHighlightRec {
  bool active = false;
  bool all = false;
  bool only_left = false;
  bool only_right = false;
  int32_t sw_number = 0;
  int32_t instances = 0;
  std::u16string colloc_w;
  int32_t span_pos = kHighestSpanPosition;  // 101: any position
};

// A word read at a word position of a line.
struct TPositionWord {
  std::u16string word;
  int32_t tag_number = 0;  // the position's tag, 1-based; 0 none
};

class TConcordanceList : public TCVBaseLemmaMatchCapableList, public TConcordanceLineOwner {
public:
  static constexpr int32_t kGridKind = 0;
  // Lowest version written: the lines' newest layout with the colours after the list.
  static constexpr int32_t kListVersion = TConcordanceEntry::kExtraRecordVersion;
  static constexpr size_t kSpareColoursSize = 192;
  // Added to the text and search-word numbers of merged-in lines until the document renumbers.
  static constexpr int32_t kMergeNumberOffset = 0x1FFFFFFF;
  // Re-reading: lines of this many characters are not re-read; a re-read keeps this many more.
  static constexpr int32_t kRereadCharacterLimit = 5000;
  static constexpr int32_t kRereadGrowth = 2000;
  // Sort codes.
  static constexpr int32_t kSortLastWordPosition = 10;
  static constexpr int32_t kSortContextWord = 11, kSortCategory = 12, kSortFilename = 13, kSortDate = 14,
                           kSortTagContext = 15, kSortTagDistance = 16, kSortPercent = 17, kSortWordNumber = 18,
                           kSortMeanRank = 27, kSortHighlight = 28, kSortLineText = 29, kSortBytePosition = 30;
  // Display option bits of the settings.
  static constexpr uint8_t kDisplayHideTags = 0x01, kDisplaySentenceOnly = 0x08, kDisplayTagStretchOnly = 0x10;
  // Columns.
  static constexpr int32_t kColumnWordNumber = 4, kColumnFirstStats = 5, kColumnLastStats = 12,
                           kColumnDate = 14, kColumnPercent = 15;

  TConcordanceList(TCVBaseHolder* holder, TConcordanceDocumentLink* document = nullptr,
                   int32_t gridKind = kGridKind, int32_t listType = kListConcordance, int32_t signature = 0,
                   TEntryFactory entries = EntryFactoryOf<TConcordanceEntry>());
  ~TConcordanceList() override;

  // --- Fields ---
  std::u16string tag_string_only_on, tag_string_only_off;
  std::array<uint32_t, TSortSettings::kLevels> fSpecialCmpFlags{};  // bit 0: ignore case
  int32_t fsearch_words_to_seek = 1;
  int32_t fFattest_hit = 0;
  TConcordance_span_type fcurrentsort_span = NodePosition;
  bool fAtFileEdge = false;
  std::array<uint8_t, kSpareColoursSize> fSpare_colours{};
  bool fHasTagFileData = false;
  TLinevueEntryRec last_LinevueEntryRec;
  int32_t last_LinevueEntry = -1;  // row of the line last fetched
  TConcordanceHighlightRec HighlightRec;
  bool Dud_CNC_Filenames_found = false;
  bool concordance_textOnly = false;
  bool releia_arquivo = false;  // re-read the source text when fetching a line
  bool sw_limit_reached = false;
  bool merged = false;
  bool show_shares = false;     // columns 6..12 as shares rather than unit sizes
  bool markers_wanted = false;  // the document's markers go before the node and the first context word
  std::u16string last_filename_to_reread;
  int32_t attempts_to_reread_source_file = 0;
  std::vector<int32_t> sws_found_counter = std::vector<int32_t>(1, 0);
  // The coloured segments of the line last drawn.
  mutable TSortAndTagMergedList SortAndTagPosList;

  TConcordanceDocumentLink* Document() const { return fDocument; }
  void SetDocument(TConcordanceDocumentLink* document) { fDocument = document; }
  // The document's settings, or the list's own copy without a document.
  TConcSettingsRec32& Settings();
  const TConcSettingsRec32& Settings() const;
  TConcordanceEntry* At(int32_t row) const { return dynamic_cast<TConcordanceEntry*>(Get(row)); }
  // The source text's full name of a line (by its original number); empty when unknown.
  std::u16string SourceTextName(const TConcordanceEntry& line) const;

  // --- Lines ---
  int32_t Add(std::unique_ptr<TCVBaseListObject> entry) override;
  // Adds the line that the search made; answers its row.
  int32_t AddLine(TLinevueEntryRec line);
  void Remove(int32_t index) override;
  bool CanDeleteRandomly() const override { return true; }
  int32_t Cumulative_distinguisher() const override { return -1; }
  int32_t PredefinedSetColumnNumber() const override { return TConcordanceEntry::kColumnSet; }
  bool ColumnCanSelectForStatusbar(int32_t column) const override { return column != TConcordanceEntry::kColumnLine; }
  // Copies the line's record into record (kept as the last line). With reread, a line under 5000
  // characters whose text is not known missing and exists is rebuilt from the text (status 1);
  // a missing text gets status 2 and the line stays as it was. False for a row outside the list.
  bool LinevueData(int32_t row, bool reread, TLinevueEntryRec& record);
  // The word at a word position of the line ending before limit characters (negative: the
  // line's end): false when there is none. With a lemma list that holds it, lemmatised is set
  // and, except at the node, the word becomes its head word.
  bool WordAtPosition(const TConcordanceEntry& line, int32_t position, TPositionWord& item, bool& lemmatised,
                      int32_t limit = -1) const;
  // Lines ≥ round(fsearch_words_to_seek × perWord).
  bool EntriesWantedReached(double perWord) const;
  std::vector<std::u16string> DetailsOfCurrentSettings() override;
  // Any line without other context words.
  bool AnyUnknownAverageWordFrequency() const;
  std::u16string ALineAsTextOnly(int32_t row) const override;
  // Marks the document's tag colours changed and recolours every line's tags.
  void ChangeTagColours(const TStoredTagSwapList& savedTags);
  void ClearHighlightRec() { HighlightRec = TConcordanceHighlightRec(); }
  void ClearHighlightCollocFreqs();
  // The highlight count of a line (computed and stored with the line when not yet known).
  int32_t HighlightCount(TConcordanceEntry& line) const;
  void CompleteResort(uint32_t lcid, int32_t column);
  void CompleteResort(int32_t column);
  void DoASort(int32_t trueColumn, int32_t first, int32_t last) override;
  // Each row's search-word section becomes its set-column category.
  void CopySearchWordHitsToSetColumn();
  int32_t Find_PosWord(std::u16string_view word) override;
  int32_t Find_Word(std::u16string_view word) override;
  std::vector<std::u16string> SearchWordsAsStringlist() const override;

  // --- Cells ---
  // The shown text of a line (column 1), centred at width (0: the settings' display width;
  // negative, or a display width of 0: not centred); the cell gets the node's place and length in it, and
  // SortAndTagPosList the line's coloured segments in the same text.
  std::u16string DisplayTextOfLine(int32_t row, int32_t width, TGrid_data_rec& cell) const;
  const TSortAndTagList* SortAndTagList() const override { return &SortAndTagPosList; }
  // The node segment's start when the last line drawn has one, else the cell's.
  int32_t ExportCentrePosition(const TGrid_data_rec& dr) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;

  // --- Sorting ---
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  // Stores the code for the stage and installs its compare (codes above 30 install none).
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void Set2Sorts(int32_t a, int32_t b);
  void SetThreeSorts(int32_t a, int32_t b, int32_t c);
  bool SortSetByStages() const { return fSortSetByStages; }
  void SetSecondSortAsWordSort() override { Set1Sort(1, 4); }
  void SetSortSettingsToDefault(bool clearing) override;
  void EnsureAlphabeticalAscendingSort() override { Set2Sorts(kSortFilename, kSortWordNumber); }
  void SortAlphabeticallyAscending() override;
  // Each stage in use ascends for codes below 12 and for 28 and 29, descends for the others.
  void SetSortDirectionsFromCodes();

  // --- Passes, merging, source texts, streams ---
  // Deletes (and counts in stoplist_tokens) every line whose shown search word is the stop word.
  void StopListWordFound(const std::u16string& word, TCaseSensitivity cs, int32_t total, int32_t index,
                         bool formFlag, bool unicode) override;
  // Raises the other list's text and search-word numbers by 0x1FFFFFFF and moves its lines
  // here; false, both lists as they were, when the lists may not be merged.
  bool MergeWith(TCVBaseLemmaMatchCapableList& Another) override;
  // Inserts the set categories (how 1) or joins the blanks of multi-word hits (how 2) in the
  // source texts, each text copied to ".original" before its first change; answers the
  // insertions made.
  int32_t ModifySourceTexts(TModifySourceTexts how, std::u16string_view SW_char, std::u16string_view initials,
                            bool dated) override;
  // Gives the source-text list original numbers from the lines unless it knows them.
  void RebuildFilenameFilenumbersFromConcLines();
  bool SaveToStream(TStream& s) override;
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return TConcordanceEntry::MinimumStreamSize(GetVersionNumber()); }

  // --- What the lines ask (TConcordanceLineOwner) ---
  const TLinevueFilenamelist* SourceTexts() const override;
  bool ShowFullFilenames() const override;
  bool AtLeastOneTextFileInPlace() const override;
  bool HoldsCV4Data() const override { return fHoldsCV4Data; }
  void SetHoldsCV4Data() override { fHoldsCV4Data = true; }
  bool SearchWordTagFlagsStored() const override;
  int32_t SearchWordCount() const override;
  bool SearchWordContainsTag(int32_t sw) const override;
  void NoteDudFilenamesFound() override { Dud_CNC_Filenames_found = true; }
  void NoteTagFileData() override { fHasTagFileData = true; }
  bool HasReferenceWordList() const override;
  int32_t ReferenceWordCount() const override;
  int32_t ReferenceWordRank(std::u16string_view word) const override;

private:
  struct TStageBase {
    const TConcordanceEntry* line = nullptr;
    std::u16string text;  // the word, name or text the stage compares
    double number = 0;
  };
  TCaseSensitivity StageCase(int32_t stage) const;
  void TryToSetCaseSensitivity(int32_t stage);
  // The value a stage's code compares, as text or number.
  std::u16string SortText(const TConcordanceEntry& line, int32_t code) const;
  double SortNumber(const TConcordanceEntry& line, int32_t code) const;
  // Shares of columns 6, 8, 10, 12 for unit kind k.
  double UnitShare(const TConcordanceEntry& line, int32_t k, bool forSorting) const;
  bool SourceUnicode() const;
  // The segments of a line's text before tags are replaced (d: the line as shown).
  void BuildSegments(TConcordanceEntry& line, const TLinevueEntryRec& d, int32_t textLength) const;
  // Tags hidden or replaced by their display text; node the node's index, kept in step.
  void ApplyTagTexts(std::u16string& text, int32_t& node) const;
  void CutToSentence(std::u16string& text, int32_t& node, int32_t nodeLength, TConcordanceEntry& line) const;
  void CutToTagStretch(std::u16string& text, int32_t node) const;
  void InsertMarkers(std::u16string& shown, TGrid_data_rec& cell) const;

  TConcordanceDocumentLink* fDocument;  // not owned
  TConcSettingsRec32 fOwnSettings;
  std::array<TStageBase, TSortSettings::kLevels> fStageBase;
  std::array<int32_t, TSortSettings::kLevels> fStageCode{};  // the code of each stage's installed compare
  bool fSortSetByStages = false;
  bool fHoldsCV4Data = false;
};

}  // namespace corvane
