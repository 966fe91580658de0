// The base class of every result list: the list base with the lemma, match and stop-list passes,
// matching against search words, duplicates, merging, its own part of the stream form and the
// routing of progress to the global reporter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/cell_export.h"
#include "foundation/cvbasedataclass.h"
#include "foundation/progress_class.h"
#include "foundation/rtf_text.h"
#include "platform/excel/excelutils.h"
#include "platform/search/searchworditems.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

// Removed words by word length: index n counts words of n letters (50 and more at 50).
using TStatsWordLengths = std::array<int32_t, 51>;

// Whether a search looks at deleted entries too.
enum TIncludeDeleted : uint8_t { kExcludeDeleted = 0, kIncludeDeleted = 1 };

// Match actions.
enum TMatchAction : int32_t {
  kMatchMark = 0,            // mark the found entries as matched
  kMatchDeleteFound = 1,     // delete the found entries
  kMatchDeleteNotFound = 2,  // delete every entry that is not found
  kMatchUnmark = 3,          // remove all match marks
};
// The action of a menu tag (7 mark, 156 delete matches, 157 delete non-matches, 209 clear the
// marks); −1 for any other tag.
int32_t TagToMatchAction(int32_t tag);

// Two numbers: what RemoveDuplicates found (fNumber the first row that had a duplicate, fTotal
// the duplicates marked), or a search word's index and its hits.
struct TNumberAndTotalRec {
  int32_t fNumber = -1;
  int32_t fTotal = 0;
};

// Progress of a long step: a percentage and a kind.
using TProgressPercent = std::function<void(int32_t percent, int32_t kind)>;
// Gives the centre of the main window, where progress of a large read shows.
using TGetCentreOfMainFormEvent = std::function<TScreenPoint()>;
// How ModifySourceTexts changes the source texts (the concordance's own kinds).
using TModifySourceTexts = int32_t;

class TCVBaseLemmaMatchCapableList : public TCVBaseDataClass {
public:
  // Lowest list version this class writes.
  static constexpr int32_t kListVersion = 1;
  // Bytes after the list base's part before the entries: sort block, Unicode flag, spare.
  static constexpr size_t kFixedPartSize = TSortSettings::kSize + 2;
  // Busy kind while duplicates are removed.
  static constexpr int32_t kBusyRemovingDuplicates = 15;

  TCVBaseLemmaMatchCapableList(TCVBaseHolder* holder, TEntryFactory entries, int32_t signature, int32_t listType,
                               int32_t baseGridKind);
  ~TCVBaseLemmaMatchCapableList() override;

  // Fields.
  std::vector<int32_t> items_matched;  // entries found by the last match-list pass
  TMatchListSettingsRec fmatch_settings;  // byte 1 holds the current match action
  int32_t fmatch_words_found = 0;
  // During a lemma pass: head words not in the list, each with the entries to join under it.
  std::vector<std::pair<std::u16string, std::vector<int32_t>>> TempLemmaAddList;
  bool typed_search = false;
  double base_compare_textDate = 0;
  std::vector<int32_t> excel_column_formats;
  int32_t excel_standard_2DecPLaces_format = 0;
  int32_t excel_header_format = 0;
  int32_t excel_header_int_format = 0;
  std::u16string excel_header_format_str = u"excelheader";
  int32_t ExcelHeaderRows = 0;
  // The sheets of the open workbook that the list's export writes to (cleared when a workbook
  // is started for the list): its plot-positions and time-line sheets (0 until made), and the
  // sheet of each run of rows (the first, then those the rows spread onto).
  int32_t excel_positions_sheet = 0;
  int32_t excel_timeline_sheet = 0;
  std::vector<int32_t> excel_main_sheets;
  // Set while the list is being exported.
  bool exporting = false;
  int32_t grid_number = 0;
  int32_t parse_compute_sort_column = 0;
  int32_t current_entry_loading = 0;
  int32_t current_entry_saving = 0;
  int32_t stoplist_types = 0;
  int32_t stoplist_tokens = 0;
  TStatsWordLengths stoplist_wordlengths{};
  TGetCentreOfMainFormEvent fOnGetCentreOfMainForm;

  // Overridden operations of the list base.
  bool ShowThisPercent(int32_t value) override;
  void ShowShortMessage(std::u16string_view text) override;
  void DoASort(int32_t trueColumn, int32_t first, int32_t last) override;
  // The list base's part, the sort block, the Unicode flag, a spare byte and the entries. False
  // (the list left empty) on a short, foreign or damaged stream, a count that cannot fit in what
  // remains, a failed entry, or a stop.
  bool ReadFromStream(TStream& s) override;
  // The mirror of ReadFromStream; entries marked not for saving are left out and the stored
  // count corrected in place (the stream must seek back).
  bool SaveToStream(TStream& s) override;
  // Whether a long list's entries may be put into stored form on several threads at once: their
  // saving reads only their own data. False unless a list says so.
  virtual bool EntriesSaveSideBySide() const { return false; }

  // Virtual operations of this class, in slot order.
  // The stop-list walk's callback: the entry of the word, when found, counted and deleted.
  virtual void StopListWordFound(const std::u16string& word, TCaseSensitivity cs, int32_t total, int32_t index,
                                 bool formFlag, bool unicode);
  // Lemma pass: every form of the lemma list that the list holds is joined under its head, the
  // head added when missing.
  virtual void CheckLemmas(bool adjusting_frequencies_and_zapping);
  virtual std::vector<std::u16string> DetailsOfCurrentSettings();
  virtual int32_t FilesStillExisting(bool checkUNC_files);
  virtual std::vector<std::u16string> LemmaListFromThisList();
  // The entries (in list order) whose text in the column holds a search word.
  virtual std::vector<int32_t> ItemsWhichMatch(TSearchWordItems& sw, uint32_t fLCID, int32_t Column,
                                               TIncludeDeleted including_deleted);
  // The same among the entries whose text in BreakdownColumn is BreakdownMustMatch; deleted
  // entries are looked at too.
  virtual std::vector<int32_t> ItemsWhichMatchBreakdown(TSearchWordItems& sw, uint32_t fLCID, int32_t MainColumn,
                                                        int32_t BreakdownColumn,
                                                        std::u16string_view BreakdownMustMatch);
  // −1: not supported.
  virtual int32_t ModifySourceTexts(TModifySourceTexts how, std::u16string_view SW_char, std::u16string_view initials,
                                    bool dated);
  // Moves every entry of another list of the same kind here. When the checks fail nothing moves
  // and the answer is false.
  virtual bool MergeWith(TCVBaseLemmaMatchCapableList& Another);

  // --- Cell export (one grid cell of the list as text, XML, RTF or a spreadsheet cell) ---
  // The characters of a concordance line that an export keeps: the shared setting; when that is
  // 0 and the data is not for the status bar, source_len.
  int32_t ConcCharactersToExport(bool DataIsForStatusbar, int32_t source_len) const;
  // A concordance cell cut at its node. fCentrePos is the node's offset in fText; with fStartPos
  // below 2 each side keeps at most half the exported characters (next to the node), else the
  // left context starts at fStartPos (counted from 1) and the outer blanks are trimmed.
  TThreeSectionsOFConcLine ConcLinein3Sections(const TGrid_data_rec& dr) const;
  std::u16string ExportedConcLineToTXT(const TGrid_data_rec& dr) const;
  void ExportConcLineToRTF(const TGrid_data_rec& dr, TRTFText& RTFEdit) const;
  // One word-wrapped rich-text cell of the active sheet (ThisCellRec counted from 0).
  bool ExportConcLineToExcel(const TGrid_data_rec& dr, TColRowAndSheet ThisCellRec) const;
  // One cell as tab-separated text: numbers and dates as text, the affixes, a concordance line
  // whole; tabs and line ends become blanks so that the line keeps its fields.
  std::u16string DoExportaCellToTXT(TGrid_data_rec data, int32_t ADataRow, int32_t ATrueColumn) const;
  // One cell as an XML element named after its heading and column; numbers and dates as text,
  // the content escaped and in double quotes.
  std::u16string DoExportaCellToXML(TGrid_data_rec data, int32_t ADataRow, int32_t ATrueColumn) const;
  // One cell appended to the rich text: heading rows (ADataRow <= 0) in 12 points in the heading
  // colour, data rows in 10 points; a tab after each cell.
  void DoExportaCellToRTF(TGrid_data_rec data, int32_t ADataRow, int32_t ATrueColumn, TRTFText& RTFEdit) const;
  // One cell into the open workbook at ThisCellRec (counted from 0; its column the exported
  // column). Plot and time-line cells also go to a second sheet, made the first time. False when
  // a cell cannot be written (ExcelLastError tells why).
  bool DoExportaCellToExcel(TColRowAndSheet ThisCellRec, const TGrid_data_rec& data, int32_t ADataRow,
                            int32_t ATrueColumn);
  // The cell of previous's column in the row after ARow, moved on to a further sheet when ARow
  // lies past the end of a sheet (ARow counts over all sheets).
  TColRowAndSheet ExcelFileCell(int32_t ARow, TColRowAndSheet previous) const;
  // Defines the heading formats and one format (and width) per exported column in the open
  // workbook; false when no workbook is open.
  bool DefineExcelFormats();
  // Makes the sheet of a run of rows (0 the first) the active one, adding it when the rows have
  // just spread onto it; false when it cannot be made.
  bool ActivateExcelMainSheet(int32_t index);
  // Forgets the sheets of an earlier workbook.
  void ClearExcelSheets();
  // The true columns that the holder exports, in heading order (at most the spreadsheet's width).
  std::vector<int32_t> ExportedTrueColumns() const;
  // The node's offset in a concordance cell (a concordance's sort-and-tag list may know better).
  virtual int32_t ExportCentrePosition(const TGrid_data_rec& dr) const { return dr.fCentrePos; }
  // The rows of column totals and their cells: the list base's ColumnTotalRows and
  // GetColumnTotalDataForGrid.
  // The running words of each period of a time line (as many as TimeLineDataDateHeaders).
  virtual std::vector<int64_t> TimeLineDataWordCounts() const { return {}; }

  // Match pass for a menu tag; answers the number of entries found.
  int32_t CheckMatches(int32_t ATag);
  // Stop-list pass: the list's words found in the stop list are counted and removed.
  void CheckStops();
  // Marks deleted every entry that duplicates an earlier one.
  TNumberAndTotalRec RemoveDuplicates(const TProgressPercent& AProgress);
  // A heading for a number display: from "%" or "per " on, the display's own words.
  static std::u16string HeadingWithNumberType(std::u16string_view heading, int32_t numberType);

private:
  bool ReadBody(TStream& s);
  bool SaveBody(TStream& s);
  // One entry's stored form: its record, private part and joined entries.
  bool SaveEntry(int32_t i, TStream& s) const;
  // The entries put into memory in ranges side by side (EntriesSaveSideBySide), then written.
  bool SaveEntriesSideBySide(TStream& s, int32_t& written);
  static constexpr size_t kEntriesPerThread = 8192;
  std::vector<int32_t> Matching(TSearchWordItems& sw, uint32_t lcid, int32_t column, bool includeDeleted,
                                int32_t breakdownColumn, std::u16string_view breakdown);
  void LemmaPairFound(const std::u16string& form, const std::u16string& head, TCaseSensitivity cs, int32_t total,
                      int32_t index, bool unicode);
  void MatchWordFound(const std::u16string& word, TCaseSensitivity cs, int32_t total, int32_t index, bool unicode);
  void MatchedItemFound(int32_t index, int32_t action, std::vector<bool>& handled);
  // The word as UTF-16: as it comes, or converted from the holder's code page.
  std::u16string WordOfList(const std::u16string& word, bool unicode) const;
};

// The text of a number display for headings: "%", "per 1,000" or "per million".
std::u16string HeadingFromNumberType(int32_t numberType);

// Whether any blank-separated word of the text is in the current tool's stop list.
bool AnyWordInStopList(std::u16string_view text);

}  // namespace corvane
