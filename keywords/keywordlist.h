// The key-word list: one row per key word with its frequencies, keyness, p value, BIC score and
// log ratio, the settings it was computed with and the statistics of the study texts; its grid
// cells, sorts, look-ups, settings text and stream form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/statslist.h"
#include "keywords/keywordentry.h"
#include "platform/runtime/identity.h"
#include "platform/settings/settingsrecords.h"
#include "platform/stats/keyness.h"

namespace corvane {

// How the grid shows a p value: from 0.0001 up in plain decimals with at most 4 significant
// digits ("0.05", "0.0001"), below that with an exponent ("3.2E-61"); "0" for an underflow to 0
// or anything below it, "" for no number.
std::u16string PValueText(double p);

class TKeyWordList : public TCVBaseLemmaMatchCapableList {
public:
  // The list version written (entries with their notes).
  static constexpr int32_t kListVersion = TKeyWordEntry::kNotesVersion;
  static constexpr int32_t kGridKind = 11;

  // True columns.
  enum TKeyWordColumn : int32_t {
    kColRow = 0,
    kColKeyWord = 1,
    kColFreq = 2,        // study frequency
    kColFreqShare = 3,   // of the study running words (or texts)
    kColTexts = 4,       // study texts
    kColRefFreq = 5,
    kColRefShare = 6,
    kColBIC = 7,
    kColKeyness = 8,
    kColLogRatio = 9,
    kColP = 10,
    kColLemmas = 11,
    kColSet = 12,
    kColumnCount = 13,
  };

  // Sort keys (Set1Sort).
  enum TKeyWordSortKey : int32_t {
    kKWSortWord = 0,        // word, prefix, suffix
    kKWSortCapital = 1,     // whether the word begins with a capital
    kKWSortReverse = 2,     // the word read backwards
    kKWSortLength = 3,      // length of prefix, word and suffix
    kKWSortFreq = 4,
    kKWSortRefFreq = 5,
    kKWSortKeyness = 6,
    kKWSortAbsKeyness = 7,
    kKWSortBIC = 8,         // negative key words after every positive one
    kKWSortLogRatio = 9,
    kKWSortPrefix = 10,
    kKWSortSuffix = 11,
    kKWSortNTexts = 12,
    kKWSortCategory = 13,
    kKWSortJoined = 14,     // number of joined forms
    kKWSortRelativeEntropy = 15,
    kKWSortKeyCount = 16,
  };

  // How the key-word column shows its words, which chooses its header sort.
  enum TKWWordStyle : int32_t {
    kKWWordAlphabetical = 0,
    kKWWordReversed = 1,
    kKWWordByLength = 2,
    kKWWordByCapital = 3,
  };

  // The list is list type 1 with grid kind 11 whatever ListType says; every entry must be a
  // TKeyWordEntry. The statistics list takes the current tool's signature.
  TKeyWordList(TCVBaseHolder* APatrao, TEntryFactory TheEntriesClass = EntryFactoryOf<TKeyWordEntry>(),
               int32_t signature = CurrentSignature(kToolKeyWords), int32_t ListType = kListKeyWords);
  ~TKeyWordList() override;

  // --- Fields ---
  bool has_BIC_Scores = true;   // the rows carry BIC scores
  bool has_LOGR_scores = true;  // the rows carry log ratios
  TKeyword_entry_rec ftemp_KW_Rec;  // the record of the row last given a number
  std::unique_ptr<TCVStatsList> fKWStats;  // the study texts' statistics, owned
  int32_t n_actually_obtained = 0;  // key words found before the cut to max_wanted
  TInt32Pair wds_considered_for_Dice{};  // words of the two lists considered
  float DiceCoefficient = 0;
  CV_keywords_settings_type32 KWSettings;

  TCVStatsList& KWStats() const { return *fKWStats; }
  // The key words in row order.
  std::vector<std::u16string> KWSAsStringList() const;

  // --- Rows ---
  TKeyWordEntry* At(int32_t row) const { return dynamic_cast<TKeyWordEntry*>(Get(row)); }
  // Adds an entry on a copy of d; answers its row.
  int32_t AddKeyWord(TKeyword_entry_rec d);
  // A copy of the row's record; an empty record outside the list.
  TKeyword_entry_rec KeywordData(int32_t ARow) const;
  // The row's word as the tag display shows it; "" outside the list.
  std::u16string KWWordAsString(int32_t row) const;
  // Whether rows were cut: the computation found more key words than max_wanted, and more than
  // the list holds.
  bool LimitReached() const;

  // n_texts[order] and running_words[order] of the settings from a word-list document's word list
  // and statistics (order 0 the study side, 1 the reference side; other orders change nothing):
  // the number of texts, and the overall running words, or, when the word-list index settings ask
  // for it, the tokens recomputed from the list's frequencies.
  void GetRunningWordsIntoSettings(TCVBaseDataClass& fromList, const TCVStatsList& fromStats, int32_t order);

  // The word comparison against the search key (SearchWord, SearchPrefix, SearchSuffix): words in
  // the search's case, then prefixes and suffixes as far as the list compares them.
  int32_t CompareWords(const TCVBaseListObject& Item) const;
  // The same against a key of one's own.
  int32_t CompareWords(const TCVBaseListObject& Item, std::u16string_view word, std::u16string_view prefix,
                       std::u16string_view suffix, TCaseSensitivity cs) const;

  // The number of a cell and the negative flag of its row.
  std::pair<float, bool> NumericalDataAndNegative(int32_t ACol, int32_t ARow);
  bool SavedToFileByWordList() const { return true; }
  // The statistics of the word-list document that holds the list (nullptr: a key-words
  // document's list, whose own statistics count).
  void SetDocumentStats(const TCVStatsList* stats) { fDocumentStats = stats; }

  int32_t WordColumnDisplay() const { return fWordColumnDisplay; }
  void SetWordColumnDisplay(int32_t style) { fWordColumnDisplay = style; }
  // The tag display of the document's text settings (the shared ones without a document): 0 the
  // word, 1 and 2 prefix, word and suffix, 3 prefix and suffix only.
  uint8_t TagDisplay() const;
  static std::u16string TagDisplayedWord(const TKeyword_entry_rec& d, uint8_t display);
  // The relative entropy of the row and its joined forms, with the document's basis; 0 for a row
  // without joined forms.
  double RelativeEntropyOfLemmaForms(int32_t row) const;

  // --- Overridden operations, in slot order ---
  // Columns 3 and 6 follow the number display (per cent, per thousand, per million).
  std::u16string CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const override;
  // One line per joined form: prefix, word and suffix run together, with its frequency.
  void AddJoinedWordDataToStringlist(int32_t row, TStringsWithObjects& lines) const override;
  // Whether the statistics (the document's, else fKWStats) hold exactly one text.
  bool BasedOnOneTextFile() const override;
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void EnsureAlphabeticalAscendingSort() override;
  using TCVBaseLemmaMatchCapableList::Find_Word;
  // The first row whose word equals word (the search's case; prefix and suffix not looked at).
  int32_t Find_Word(std::u16string_view word) override;
  // The first row whose word, then prefix and suffix (as far as the list compares them), equal these.
  int32_t Find_Word(std::u16string_view word, std::u16string_view prefix, std::u16string_view suffix) override;
  // (word, ROUND(keyness), row + 1) of the cloud cursor's row, all zero past the end; the cursor
  // advances on every call.
  TCloudDatum GetNextCloudDatum() override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t PredefinedSetColumnNumber() const override { return kColSet; }
  int32_t LemmaWordColumn() const override { return kColLemmas; }
  // A skipped byte, the result-list part and the statistics. False, the list left empty, on a
  // short, foreign or damaged stream.
  bool ReadFromStream(TStream& s) override;
  void Set1Sort(int32_t level, int32_t sort) override;
  // Raises the version to at least 23; a zero byte, the result-list part, the statistics.
  bool SaveToStream(TStream& s) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSecondSortAsWordSort() override { Set1Sort(1, kKWSortWord); }
  // The base's defaults, then by keyness, highest first.
  void SetSortSettingsToDefault(bool clearing) override;
  std::vector<std::u16string> DetailsOfCurrentSettings() override;
  // The base's lines, then "head -> form1,form2" for every row with joined forms.
  std::vector<std::u16string> LemmaListFromThisList() override;
  int64_t EntryMinimumStreamSize() const override;

private:
  const TKeyWordEntry* SortBase(int32_t stage) const;
  TEntryCompare ComparisonFor(int32_t sort, int32_t level) const;
  // The value a numeric sort key compares.
  double SortNumber(const TKeyWordEntry& e, int32_t sort) const;
  std::u16string JoinedFormsText(const TKeyWordEntry& e) const;
  double RelativeEntropyOf(const TKeyWordEntry& e) const;
  bool ReadBody(TStream& s);

  const TCVStatsList* fDocumentStats = nullptr;
  int32_t fWordColumnDisplay = kKWWordAlphabetical;
  std::array<const TKeyWordEntry*, TSortSettings::kLevels> fSortBase{};
};

}  // namespace corvane
