// The edits and computations that the grid commands perform on the list behind a result grid:
// set columns and their categories, computed columns, lemma joins and their marks, match lists,
// deletions, typing, speaking a line, breakdowns and plot details, file names and lemma lists.
// Each decides when and with what to call the list's own operations, what to ask first and what
// to note in the document; an operation on a list it does not serve does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace corvane {

class TCV_Grid;
class TCVBaseLemmaMatchCapableList;
class TCorvaneholder;
class TDataModuleCorvane;
class TGridVoice;
class TOneToolWindowList;
class TStatusPanels;

// The document's later-note routine: a message and the name of the procedure.
using TLaterNote = std::function<void(std::u16string_view message, std::u16string_view procedure)>;

// The dialogs and window parts the edits use. The window installs them; one left empty answers
// as a cancelled dialog does.
struct TGridEditServices {
  // The menu data module (match-menu items, undo caption); may be missing.
  TDataModuleCorvane* data_module = nullptr;
  // The set-column entry: starts with the text; on OK gives the text chosen and, when the user
  // changed it, the colour (0xRRGGBB).
  std::function<bool(const std::u16string& start, std::u16string& chosen, std::optional<int32_t>& colour)>
      set_column_entry;
  // An input box: caption, prompt and the value it starts with; nothing when cancelled.
  std::function<std::optional<std::u16string>(const std::u16string& caption, const std::u16string& prompt,
                                              const std::u16string& value)>
      input_box;
  // The two-column viewer: caption, the two headings with their widths in per cent, and lines of
  // two tab-separated fields.
  std::function<void(const std::u16string& caption, const std::array<std::u16string, 2>& headings,
                     const std::array<int32_t, 2>& widths, const std::vector<std::u16string>& lines)>
      show_two_columns;
  // The file-name replace dialog: on OK the text to find, its replacement and its choice (true for
  // the first, the paths: the list then replaces in the folders).
  std::function<bool(std::u16string& search, std::u16string& replacement, bool& pathChoice)> filename_replace;
  // A save dialog: title, start folder and filters ("*.txt", "*.*", the first selected); the file
  // chosen, or nothing.
  std::function<std::optional<std::string>(const std::u16string& title, const std::string& folder,
                                           const std::vector<std::u16string>& filters)>
      save_file_name;
  // Shows a saved file; empty: the system's viewer.
  std::function<void(const std::string& path)> show_file;
};
void SetGridEditServices(TGridEditServices services);
TGridEditServices& GridEditServices();

// --- Status bar ---
// Panel 0 := the entry count.
void ShowEntryCount(TStatusPanels* bar, int32_t n);
// Panel 0 := the entry count, panel 1 := the row number; then the text into panel 1, 3 or 10 as
// the panel argument says (other values put it nowhere).
void ShowRowStatus(TStatusPanels* bar, int32_t row, int32_t entries, int32_t panel, std::u16string_view text);
// A progress bar at position in the panel.
void SetStatusProgress(TStatusPanels* bar, int32_t position, int32_t panel);

// --- Set (category) columns ---
// Whether the true column is a set column of the grid's list; false without a grid or list.
bool IsSetColumn(int32_t column, const TCV_Grid* grid);
// Clears every category of the active set column.
void ClearSetColumnCategories(TCV_Grid* grid);
// A typed key sets the category of the row's active set column to that character, or clears it
// (CategoryMeansClearCategory). With several active set columns the next one becomes active and,
// unless that wrapped to the first, the row stays; else the grid moves to the next row.
void TypeCategoryIntoRow(TCV_Grid* grid, int32_t row, char16_t key);
// The set-column entry for the selected rows: on OK each gets the text chosen (and the colour
// when it was changed) in the active set column.
void EditSetColumnForSelection(TCV_Grid* grid, std::u16string_view text);
// Busy code of a column being added or deleted.
inline constexpr int32_t kBusyComputedColumn = 15;
// Adds (add) or deletes (column, a true column) a computed column of a kind: 0 a formula column
// (of the list's last parse string), 1 a set column, 2 a relative-entropy column. name is the new column's heading ("" when none
// was made); a made column is noted with the time through note.
void AddOrDeleteComputedColumn(TCVBaseLemmaMatchCapableList* list, int32_t kind, bool add, std::u16string& name,
                               const TLaterNote& note, int32_t column);
// Kind 0 adds the formula to the grid's list (NewParseStringAdded), telling the user why when the
// list refuses it; kind 1 answers true; other kinds false.
bool AddParseString(TCV_Grid* grid, int32_t kind, std::u16string_view text);

// --- Lemmas and matches ---
// True when the lemma list is loaded or loads now; else the user is told and the controller
// asked for the lemma settings.
bool EnsureLemmaListLoaded(TOneToolWindowList& pages);
// The list joins its entries by the lemma list.
void ApplyLemmaList(TCV_Grid* grid, TOneToolWindowList& pages);
// Joins (join), unjoins every joined entry (unjoinAll) or unjoins the selected rows, for
// lemmatisable lists. With fewer than two rows marked the drag-start row joins the row given;
// else the marked rows join the first of them, and the marks are cleared afterwards.
void JoinOrUnjoinRows(TCV_Grid* grid, int32_t row, bool join, bool unjoinAll);
// Marks the row for a lemma join (the head first, then members), or clears every mark.
void MarkRowsForLemmaJoin(TCV_Grid* grid, int32_t row, bool mark);
bool IsMatchListWanted();
bool EnsureMatchListLoaded(TOneToolWindowList& pages);
void ResetMatchMenuItems();
void AskForLemmaSettings();
// A match-list command by its menu tag (7 mark, 156 delete matches, 157 delete the others,
// 158 set up the method, 209 clear the marks).
void RunMatchListAction(TCV_Grid* grid, int32_t tag, const TLaterNote& note, TOneToolWindowList& pages);
// Whether a drag from the grid itself may drop at (x, y) of its viewport: on the list's main word
// column, for lemmatisable lists.
bool AcceptDragOnLemmaColumn(TCV_Grid* grid, const QObject* source, int x, int y);

// --- Deleting ---
// Marks the selected rows deleted (flag) or restores them; a single row not the last moves the
// grid one row down.
void DeleteSelectedRows(TCV_Grid* grid, bool flag);
// Every row from the first on marked deleted or restored.
void SetDeletedFromRow(TCV_Grid* grid, TStatusPanels* bar, int32_t firstRow, bool deleted);
// After the user agrees, every entry's deleted mark is reversed.
void ReverseDeletion(TCV_Grid* grid, TStatusPanels* bar);
// Asks how many entries to keep: a whole number above 0 and below the count, confirmed.
bool AskReduceData(int32_t entries, int32_t& n);

// --- Typing ---
// The entry of the typed word: the word itself, else the first entry from start on that begins
// with it; -1 without a list or when none.
int32_t FindTypedWord(TCVBaseLemmaMatchCapableList* list, int32_t start, std::u16string_view text);
// The first entry from start on whose word begins with the text (option 0 case-sensitive, else
// not); -1 without a list or when none.
int32_t FindTypedWordPosition(TCVBaseLemmaMatchCapableList* list, int32_t start, std::u16string_view text,
                              int32_t option);
// Replaces the word of the list's entry row by the text when the list allows editing the grid's
// current column; oldText is the word replaced.
bool ReplaceTypedWord(TCVBaseLemmaMatchCapableList* list, std::u16string_view text, int32_t row,
                      std::u16string& oldText, TCV_Grid* grid);
// Whether the cell of a grid column and data row may be edited.
bool CanEditCell(const TCV_Grid* grid, int column, int32_t row);
// The current cell's text, mark-up left out, as speech; false when there is nothing to speak or
// the voice cannot.
bool SpeakCurrentCell(TCV_Grid* grid, TGridVoice* voice);
// The line SpeakCurrentCell speaks.
std::u16string CurrentCellSpeechText(const TCV_Grid* grid);

// --- Summaries ---
struct TBreakdownCategory {
  std::u16string fCategory;
  int32_t fHits = 0;       // hits of the word in the category
  int32_t fFrequency = 0;  // entries of the category
};
struct TBreakdownResult {
  std::vector<int32_t> fHits;  // per search word
  std::vector<float> fSums;    // the number column summed over its hits
  std::vector<std::vector<TBreakdownCategory>> fCategories;  // by frequency, the most frequent first
  std::vector<int32_t> fCategoriesWithHits;
};
// Hits of each search word in the list, by the categories of a column and with the sum of a
// number column; nothing without search words; every word left once a stop is requested.
void ComputeBreakdown(TCVBaseLemmaMatchCapableList* list, bool withCategories, bool withNumbers,
                      TBreakdownResult& result, const std::vector<std::u16string>& searchWords, int32_t categoryColumn,
                      int32_t numberColumn, uint8_t searchOption);
// The lines of the plot-position details: the total, then the hits per ruler section, then each
// position with its per cent of the total.
std::vector<std::u16string> PlotPositionDetailsLines(int32_t total, const std::vector<int32_t>& positions,
                                                     int32_t sections);
// Those lines in the two-column viewer, with the ruler sections of the settings.
void ShowPlotPositionDetails(int32_t total, std::u16string_view caption, const std::vector<int32_t>& positions);
// Search and replace in the document's file names; when any changed and the user agrees, the
// document is saved again. Answers whether any changed.
bool SearchAndReplaceFilenames(TCV_Grid* grid, TCorvaneholder* holder, std::u16string& search,
                               std::u16string& replacement);
// Saves the list's lemmas as a lemma list (UTF-16) where the user chooses; answers whether saved.
bool SaveLemmasAsLemmaList(TCVBaseLemmaMatchCapableList* list);

}  // namespace corvane
