// The text-statistics list that every word list and key-word list carries: one row per text and an
// overall row for all of them, with its folder table, merging, file checks, cells and files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/stats_entry.h"

namespace corvane {

class TCVFileDetails;

// What the list sorts by; value c − 1 is shown in true column c.
enum stats_sort_system : int32_t {
  stats_filename = 0,
  stats_textsize,
  stats_tokens,
  stats_tokens_used,
  stats_sum_of_running_words_used_in_list,
  stats_types,
  stats_type_token_ratio,
  stats_standardised_ttr,
  stats_standardised_ttr_sd,
  stats_standardised_ttr_basis,
  stats_word_length_mean,
  stats_word_length_sd,
  stats_sentences,
  stats_sentence_mean,
  stats_sentence_sd,
  stats_paragraphs,
  stats_paragraph_mean,
  stats_paragraph_sd,
  stats_headings,
  stats_heading_mean,
  stats_heading_sd,
  stats_sections,
  stats_section_mean,
  stats_section_sd,
  stats_numbers_removed,
  stats_stoplist_tokens_removed,
  stats_stoplist_types_removed,
  stats_01_letter,       // words of 1 letter; stats_01_letter + n − 1 words of n letters
  stats_50_letter = 76,
};
inline constexpr int32_t kStatsSortSystemCount = 77;

class TCVStatsList : public TCVBaseLemmaMatchCapableList {
public:
  // Lowest list version written: the 360-byte record.
  static constexpr int32_t kListVersion = 22;
  // From this version on the strings are counted UTF-16; before it, short strings.
  static constexpr int32_t kCountedStringsVersion = 11;
  static constexpr int32_t kGridKind = 8;
  static constexpr int32_t kFileListGridKind = 9;  // the rows shown as a list of files
  // True columns: the row number, then the 77 values.
  static constexpr int32_t kColumnCount = 1 + kStatsSortSystemCount;
  // True columns of the words of 1 to 50 letters.
  static constexpr int32_t kFirstWordLengthColumn = stats_01_letter + 1;
  static constexpr int32_t kLastWordLengthColumn = stats_50_letter + 1;

  TCVStatsList(TCVBaseHolder* APatrao, TEntryFactory TheEntriesClass, int32_t signature);
  // With TStatsEntry entries.
  TCVStatsList(TCVBaseHolder* APatrao, int32_t signature);
  ~TCVStatsList() override;

  stats_sort_system sort_system = stats_filename;  // the main sort
  std::vector<std::u16string> folderlist;          // the folder table, each folder once
  TOne_text_stats_rec Overall_stats;               // the overall row; filename holds its caption

  // --- Rows ---
  TStatsEntry* Entry(int32_t i) const;
  // Adds an entry for d, whose file name is the full name; answers its index.
  int32_t AddEntry(const TOne_text_stats_rec& d, bool clear_folderlist = false);
  // 1 when the list has more than one text (the overall row then is row 0), else 0.
  int32_t OverallCount() const override { return Count() > 1 ? 1 : 0; }
  // The record of a data row (the overall row first); nullptr past the rows.
  const TOne_text_stats_rec* RecordOfRow(int32_t row) const;

  // --- Folders ---
  // The index of a folder in the table, added when new.
  int32_t FolderIndexOf(std::u16string_view folder);
  // "" when the index is not in the table.
  std::u16string FolderOf(int32_t index) const;
  void ClearFolders() { folderlist.clear(); }

  // --- The overall row ---
  // Overall tokens used := the sum of the rows' tokens used.
  void ComputeTotalWordStats();
  void SetOverallEntries(int32_t n) { Overall_stats.types = n; }
  // Records the stop list's removals in the overall row; when the word-list tool's stop-list
  // settings say the removed words leave the totals, they are also taken off its types, tokens
  // used and words by length.
  void SetStopListInfo(int32_t types, int32_t tokens, const TStatsWordLengths& lengths);
  // Mean and sample deviation of the word length over the words of 1 to 50 letters; 0 when there
  // are none (the deviation also with one word).
  static void MeanAndSDWordLength(const TOne_text_stats_rec& rec, float& m, float& sd);

  // --- Rows by index (setters ignore an index outside the list) ---
  // The record with its full file name; an empty record outside the list.
  TOne_text_stats_rec GetFilenameRec(int32_t i) const;
  TCentralityScore GetCentralityScore(int32_t i) const;
  void SetCentralityScore(int32_t i, const TCentralityScore& score);
  void ClearCentralityScores();
  // The text's running words; 0 outside the list.
  int32_t GetTokensOfRow(int32_t i) const;

  // --- Chosen files ---
  // Puts every text into list (those it holds already are left as they are). True when a list
  // was given and every text is in it.
  bool BuildCVFileDetails(TCVFileDetails* list) const;

  // --- Merging ---
  // Adds the texts of Another that this list lacks (by full name, ignoring case) and what they
  // bring to the overall row: Another's overall row less the texts both lists hold, so a shared
  // text counts once. The standardised ratio is merged when the two bases (token limits) agree,
  // else it becomes 0; this list keeps its basis. Overall types := EntriesCount. False, changing
  // nothing, when Another is this list or of another kind.
  bool MergeWith(TCVStatsList& Another, int32_t EntriesCount, int16_t tokenlimit, int16_t another_tokenlimit);
  // The same with this list's overall types and both lists' bases.
  bool MergeWith(TCVBaseLemmaMatchCapableList& Another) override;

  // --- Files ---
  // Sets each row's found flag; a folder that does not exist marks its files missing without
  // looking them up, any other file is looked up itself. Answers the number found.
  int32_t FilesStillExisting(bool checkUNC_files) override;
  // The header (the current tool's signature, list type 19), then the list. A missing, foreign,
  // damaged or truncated file answers false with a message, the list left empty.
  bool ReadFromFile(const std::string& filename);
  // The same form, saved atomically; a failed save leaves the old file as it was.
  bool SaveToFile(const std::string& filename);
  // The message of the last failed read or save ("" after a success).
  const std::string& LastError() const { return fLastError; }

  // --- Sorting ---
  // The main sort becomes to_ (the other sort settings kept): the file name compares full names
  // ignoring case, every other system the column's number.
  void SetSort(stats_sort_system to_);
  void SetSortToFNameSort() { SetSort(stats_filename); }
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  // The file-name column sorts by name, every other column by its own value.
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;

  // --- Cells ---
  void ComputeColumnTotals(int32_t /*divisions*/ = 1) override {}
  // Data rows count the overall row first. Grid kind 9 shows the texts as a list of files.
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  // Columns 0 and 1 as the base; any other is empty when no row has a value above 0.
  bool IsEmptyDataColumn(int32_t trueColumn) const override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;

  // --- Look-ups and replacing ---
  using TCVBaseLemmaMatchCapableList::Find_Word;
  // The row whose full file name is the search word, ignoring case.
  int32_t Find_Word(std::u16string_view word) override;
  // Positional look-up in the rows' full file names.
  int32_t Find_PosWord(std::u16string_view word) override;
  // Replaces the first occurrence (ignoring case) of search in each folder of the table, or in
  // each row's file name; answers the number of replacements.
  int32_t DoAFilenameSearchAndReplace(std::u16string_view search, std::u16string_view replace,
                                      bool withinPathOnly) override;

  // --- Stream ---
  // The result-list part (version at least 22), the overall record, the folder table (the
  // program's folder as its marker) and the caption.
  bool SaveToStream(TStream& s) override;
  // The mirror, reading the layouts of older versions; false, the list left empty, on a short,
  // foreign or damaged stream.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override;

private:
  bool ReadBody(TStream& s);
  bool Failed(std::string message);
  // A file-name or a column comparison against the cached sort base.
  TEntryCompare ComparisonFor(int32_t sort) const;

  const TStatsEntry* fSortBase = nullptr;
  std::string fLastError;
};

}  // namespace corvane
