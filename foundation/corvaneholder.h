// The base of every tool's document: its text and plot settings, its notes, the registry of its
// result lists, the frame of its results file (57-byte header, extra record, the shared blocks
// of text settings, spare bytes and key-words settings), the tag handlers and bookkeeping of a
// run, and the operations each tool's document overrides.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/chosen_file_rec.h"
#include "foundation/corvaneholder_extrastuff.h"
#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/gridheaderlist.h"
#include "foundation/notes.h"
#include "foundation/progress_class.h"
#include "foundation/rtf_text.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"
#include "platform/settings/settingsrecords.h"

struct zip;

namespace corvane {

class TTextTagHandler;
class TTagsToTranslateList;
class TSharedChosenFilesClass;

// A package three-state value.
enum TtriBool : uint8_t { tri_false = 0, tri_true = 1, tri_unknown = 2 };

// What the texts of a run were (14 Int32, 56 bytes): byte 8 HTML, 9 zipped, 10 UTF-16,
// 12 converted to UTF-16, 13 UTF-8; the other bytes are carried as they come.
struct TFileHandledRec : TFixedRecord<56> {
  static constexpr size_t kHTMLAt = 8;
  static constexpr size_t kZippedAt = 9;
  static constexpr size_t kUTF16At = 10;
  static constexpr size_t kConvertedAt = 12;
  static constexpr size_t kUTF8At = 13;
  bool Flag(size_t at) const { return View().Byte(at) != 0; }
  void SetFlag(size_t at, bool on) { View().SetByte(at, on ? 1 : 0); }
};

// The kind of a document's main list (16 bytes; byte 12 the list type).
struct TCVStored_File_rec : TFixedRecord<16> {
  static constexpr size_t kListTypeAt = 12;
  int32_t ListType() const { return View().Byte(kListTypeAt); }
  void SetListType(int32_t t) { View().SetByte(kListTypeAt, static_cast<uint8_t>(t)); }
};

// A registered result list of the document (not owned: the tool's document owns its lists).
struct TCVBaseListEntry {
  TCVBaseLemmaMatchCapableList* list = nullptr;
  int32_t listType = 0;
};
using TCVBaseListList = std::vector<TCVBaseListEntry>;

// A list of strings that ignores a string it holds already.
class TNoDuplicatesStringList {
public:
  // False when the string was there already.
  bool Add(const std::string& s);
  bool Contains(const std::string& s) const;
  void Clear() { fItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const std::vector<std::string>& Items() const { return fItems; }

private:
  std::vector<std::string> fItems;
};

// Two answers of a whole-file read: whether it was read, and whether it had all its data fields.
struct T2_BooleanRec {
  bool read_ok = false;
  bool all_data_fields = false;
};

struct TIntegerAndBooleanRec {
  int32_t value = 0;
  bool valid = false;
};

enum TExcel_job_task : uint8_t { exc_saveas, exc_in_kw_batch, exc_other };

// Told of a file that could not be read.
using TOnFileInformation = std::function<void(const TChosenFileDetailsFullRec& file)>;
// Told the size of the main list when a file is read.
using TOnMainListEntriesKnown = std::function<void(int32_t entries)>;
// Progress of a step: n out of out_of, with a message of at most 100 characters.
using TShowProgressNOutOfandMessageProc = std::function<void(int32_t n, int32_t out_of, std::u16string_view msg)>;

class TCorvaneholder : public TCVBaseHolder {
public:
  // Holder versions written from now on are at least this.
  static constexpr int32_t kCurrentHolderVersion = 19;
  // Where the extra record starts in a results file, and where its parent name starts.
  static constexpr size_t kExtraRecordAt = TCheckSignature::kSize;
  static constexpr size_t kParentFilenameAt = kExtraRecordAt + TCorvaneHolderExtraStuff::kRawSize;
  static constexpr size_t kSpareBlockSize = 192;
  // Key-words settings: at least this version is written; the sizes of the older layouts.
  static constexpr int32_t kKWSettingsVersion = 7;
  static constexpr size_t kKWSettingsV4Size = 1212;
  static constexpr size_t kKWSettingsOldV5Size = 2256;
  static constexpr size_t kKWSettingsV4MarkAt = 640;     // 0 or more in a version-4 record
  static constexpr size_t kKWSettingsOldV5MarkAt = 1184;  // 3 in an old version-5 record
  // Shared menu tags that can carry a check mark.
  static constexpr int32_t kLastMenuCheckTag = 224;
  // The four tag-treatment options' menu tags: tags hidden, tags as prefix, as suffix, words hidden.
  static constexpr std::array<int32_t, 4> kTagTreatmentMenuTags{219, 220, 221, 223};
  // The settings-changed command.
  static constexpr int32_t kSettingsChangedTag = 233;

  // The tag handlers are the caller's and must outlive the holder; either may be nullptr.
  TCorvaneholder(TGetCentreOfMainFormEvent AOnCentreOfMainForm, TOnMainListEntriesKnown AOnMainEntriesKnown,
                 TOnFileInformation AOnDudFile, const TTextsett_rec32& ATextSettings, bool AUsingStoplist,
                 bool AUsingLemmaList, TTextTagHandler* ATextTagHandler,
                 TTagsToTranslateList* aTextTranslateTagHandler);
  ~TCorvaneholder() override;

  // ---- fields
  TCheckSignature fCheck;  // the header of the results file last written or read
  TFixedRecord<kSpareBlockSize> vestigial_spare;  // stored raw as the spare block
  TtriBool fAtLeastOneTextFileInPlace = tri_unknown;
  TCVBaseLemmaMatchCapableList* fCVBaseFilenames = nullptr;  // the source files (the tool's document's)
  TFileHandledRec AllFileHandledInfo;
  int32_t fzips_added = 0;
  int32_t fTotalFilesToProcess = 0;
  TTextsett_rec32 ftextsettings;
  TMyStreamableStringlist fNotes;
  TCorvaneHolderExtraStuffHolder CorvaneExtraStuff;
  TOnFileInformation fOnDudFile;
  TCVBaseListList fCVBaseLists;
  TOnMainListEntriesKnown fOnMainListEntriesKnown;
  TGetCentreOfMainFormEvent fOnGetCentreOfMainForm;
  TTagsToTranslateList* TextTranslateTagHandler = nullptr;
  TShowProgressNOutOfandMessageProc ShowProgressNOutOfandMessageProc;
  std::string OpenedFilename;
  std::string SuggestedFilename;
  TGeneralPlotSettings plot_settings;
  TTextTagHandler* TextTagHandler = nullptr;
  TNoDuplicatesStringList dud_source_Files;
  TNoDuplicatesStringList dud_compute_files;
  bool ReplaceTagsWithDescriptions = false;
  bool HasAllDataFields = true;
  std::string OneBatchFname;
  TCVStored_File_rec MainFile;
  std::string error_filename;
  std::string SourceTextFilename;
  std::string ResultsToExcelFilename;
  std::string last_batch_zip_Fullname;
  bool mixed_text_formats = false;
  bool NewTabsheetMade = false;
  bool Using_Stoplist = false;
  bool Using_Lemmalist = false;

  // ---- operations each tool's document may override, in slot order
  virtual int32_t GetRelativeEntropyBasis() const;
  // Switching to UTF-16 from 8-bit texts converts every registered list's entries.
  void SetUnicode(bool Value) override;
  // Appends the text-settings notes.
  virtual void AddSettingsNotes();
  virtual void MergeListsWith(TCorvaneholder& Another);
  // The list types with unsaved changes, one bit each.
  virtual uint64_t GetModifiedLists() const;
  // With remember and a file open, the settings remember it as the tool's last file; then every
  // registered list's modification flags are cleared.
  virtual void MarkListsUnmodified(bool remember, bool value);
  // Every registered list gets fresh standard headings for its list type.
  virtual void SetAllGridHeadings();
  // Empties the registry; each tool's document registers its lists.
  virtual void RegisterBaseLists();
  // The tag-treatment menu items checked as the text settings say, then the menu's check marks
  // brought in step (the menu-check hook).
  virtual void CheckMenuItemsAfterLoadFromFile();
  virtual void ChangeAllToUnicode();
  // Saves the open workbook under aFilename when it has a file part (a failure is shown), and
  // closes the workbook in any case.
  virtual void DoCloseAnExcelfile(const std::string& aFilename, int32_t aprocedure_signal);
  // Starts a workbook of one sheet; the tool's document adds its list's formats.
  virtual bool DoStartAnExcelFile(TExcel_job_task disambiguator, TCVBaseLemmaMatchCapableList* aList);
  // MergeListsWith, a note naming the other file and the time, then all of the other's notes.
  virtual bool MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename);
  // The base part of reading, after the header: the extra record when byte 56 is 9.
  virtual bool ReadWholeFromStream(TStream& Stream);
  // The base part of writing: the header again at 0 with byte 56 = 9, then the extra record at
  // the stream's position. The tool's document sets the main list count first and writes its
  // own part after.
  virtual bool SaveToStream(TStream& Stream);
  // Opens the file, checks the header against the tool's signature, ReadWholeFromStream. On
  // failure (false, false), OpenedFilename emptied and the reason shown.
  virtual T2_BooleanRec ReadWholeFromFile(const std::string& fname, int32_t as_tool);
  // Writes the whole document atomically: a temporary file beside it, then a rename. A name
  // without an extension gets the main list type's. Any failure answers false (the reason
  // shown) and leaves an old file as it was.
  virtual bool SaveToFile(const std::string& fname, int32_t cheight, int32_t cwidth, int32_t pixels);
  virtual bool AddToZipFile(zip* AZip, const std::string& fname);
  virtual void UpdateSearchReplaceFilenames(const std::string& original, const std::string& replacement);
  // Re-reads logging, plot and text settings; for the settings-changed tag also the tags.
  virtual void UpdateSettingsFromTextbuf(int32_t aTag);
  // The same, and for the settings-changed tag the default column visibility of aList's
  // headings when they are not customised.
  virtual void UpdateSettingsFromTextbuf(int32_t aTag, TCVBaseLemmaMatchCapableList* aList, int32_t aListType);
  virtual void WriteSettingsToLog(bool AResult, std::string_view aProcedure);

  // ---- notes
  // "\t" + the list type's name + " (time taken)" when the computation took over 200 ms.
  void AddATimingNote(int32_t listType);
  void AddNoteDetails(const std::vector<std::u16string>& Details, int32_t tabs);
  void AddOneDuringMainComputationNote(std::u16string_view aMessage);
  void AddOneLaterNote(std::u16string_view aMessage, std::u16string_view AProcedureName);
  // The notes begin anew with the main list type's name, the user, date and version, the texts'
  // formats, tags, selections and lemmatiser lists, then the settings notes.
  void StartStandardNotes(int32_t aBatchNumber, int32_t aListType, std::u16string_view aProcedure,
                          std::u16string_view aMessage);
  // The text files (a non-zero object: found) written beside the document as UTF-16 and opened
  // in the editor; false (the reason shown) when it cannot be written.
  bool CopyFilenamesInfoToNotepad(const TStringsWithObjects& TextFiles);
  // A free name for the file-information text (see FileInfoNameBeside).
  std::string FileInfoFilename() const;

  // ---- results-file routines
  // A fresh header (signature, -pixels, height, width, main list signature) written at the
  // stream's position; the text settings marked saved, no source text, version at least 19.
  bool StartSaveToFile(TStream& Stream, const std::string& fname, int32_t cheight, int32_t cwidth, int32_t pixels);
  // Reads the header; true when all 57 bytes came and the file is this tool's.
  bool StartReadFromStream(TStream& s);
  bool SavedTextSettings(TStream& Stream);
  // The stored text settings; the current font is kept when the language is the current one.
  bool ReadTextSettings(TStream& Stream);
  bool SavedColours(TStream& Stream);
  bool ReadColours(TStream& Stream, int32_t aVersionNumber);
  // Raises ASett's version to at least 7 and sets its saved flag, then writes it with the most
  // entries wanted (offset 1048) stored as -max(|v|, 1); ASett keeps its value there.
  bool KWSettingsSaved(TStream& Stream, CV_keywords_settings_type32& ASett);
  // Reads a key-words settings record by the holder version; the most entries wanted made
  // positive. Records of the version-4 and old version-5 layouts are consumed and give the
  // default settings (HasAllDataFields := false). False on a short read.
  bool KWSettingsRead(TStream& Stream, CV_keywords_settings_type32& ASett);
  void SaveAParentFilenameInExtraStuff(const std::string& aFname);
  std::string ExtraStuffParentFilename() const;

  // ---- properties of the extra record
  int32_t CorvaneHolderVersionNumber() const { return CorvaneExtraStuff.data.CorvaneHolderVersion(); }
  // Never lowers the stored version.
  void SetCorvaneHolderVersionNumber(int32_t v);
  int32_t CorvaneHolderMainListCount() const { return CorvaneExtraStuff.data.main_list_count(); }
  void SetCorvaneHolderMainListCount(int32_t n) { CorvaneExtraStuff.data.Setmain_list_count(n); }
  int32_t RelativeEntropyBasis() const { return GetRelativeEntropyBasis(); }
  void SetRelativeEntropyBasis(int32_t v) { CorvaneExtraStuff.data.SetSaved_RelativeEntropyBasis(v); }

  // ---- text settings
  const TTextsett_rec32& TextSettings() const { return ftextsettings; }
  // Copies the record; a maximum number of texts of 0 or less is stored as 2147483647.
  void SetTextSettings(const TTextsett_rec32& settings);
  Tfixed_lang_details32 TextSettings_Language() const { return ftextsettings.Language(); }
  // The first 1,040 bytes, then the lists' language from them.
  void SetTextSettings_Language(const Tfixed_lang_details32& language);
  void SetTextSettingsTagDisplay(uint8_t how);
  // Code page and LCID from the text settings.
  void SetCVBaseListsLCIDToTextSettingsLCID();
  // Upper-cases a zero-terminated buffer by the text settings' language; answers its length.
  int32_t Capitalised(char16_t* p) const;
  int32_t Capitalised(char* p) const;

  // ---- run bookkeeping
  // For every name that is a zip archive, fTotalFilesToProcess grows by its files less one.
  void CheckAllFnamesForZippedEntries(const std::vector<std::string>& fnames);
  void CheckAllFnamesForZippedEntries(const TSharedChosenFilesClass& fnames);
  // The first file's formats are taken; a later file of other formats sets mixed_text_formats.
  void UpdateAllFileHandledInfo(const TFileHandledRec& thisfile, bool first_file);
  // Resets the tag handler before a run over many files.
  void StartProcessUsingTextTagHandler();
  // Logging and tag preferences from the settings; the tag handlers reload what changed.
  void ReCheckTags();
  // True for tools 0, 1, 3 and 4, which parse source texts themselves.
  static bool ToolParsesSourceText();
  TtriBool AtLeastOneTextFileInPlace() const { return fAtLeastOneTextFileInPlace; }
  TCVBaseLemmaMatchCapableList* CVBaseFilenames() const { return fCVBaseFilenames; }
  void ClearMainFile() { MainFile.Clear(); }
  // Adds a registered list.
  void RegisterABaseList(TCVBaseLemmaMatchCapableList* list, int32_t listType);

  // ---- window, menu, controller
  // The stored client height or width, scaled from the stored pixels per inch to the current
  // one, at most three quarters of aScreenMax; valid only when both were stored above 0.
  TIntegerAndBooleanRec TryToGetClientHeightOrWidth(int32_t aScreenMax, bool is_height,
                                                    int32_t currentPixelsPerInch = 96) const;
  // Only tags 0 to 224 have check marks.
  static void TryToSetAMenuItemChecked(int32_t n, bool Value);
  // Tells the controller the tool changed shared settings.
  void UpdateHubrix(int32_t aTag);
  // The two numbers into the settings, then code 5640 to the own window.
  void HandleScriptProgress(int32_t n, int32_t out_of);
  bool SetProgressShowProc(TShowProgressNOutOfandMessageProc proc);
  // Headings 2 to min(20, count - 1) shown as the settings' default for their list type.
  static void SetDefaultColumnsVisible(TGridHeaderList& headings);
  // Shows that the file could not be read.
  static void DudTextFile(const TChosenFileDetailsFullRec& D);

  // ---- list exports
  // Each writes the rows and columns that CheckExportSettings chooses (the heading row first),
  // cell by cell through the list's exporters, and saves atomically. False (the reason shown,
  // and an old file left as it was) for an empty list, no column to export, a stop, a list too
  // large for the form, or a failed write.
  // Tab-separated lines, UTF-16LE with a byte-order mark, "\r\n" between lines.
  bool SaveListAsTXT(TCVBaseLemmaMatchCapableList& aList, const std::string& fname);
  // An XML document in UTF-8 with a byte-order mark: the "Corvane Tools" and list-type roots,
  // one "RowN" element per row (N its grid row, 0 the headings) holding one element per cell.
  bool SaveListAsXML(TCVBaseLemmaMatchCapableList& aList, const std::string& fname);
  // Rich text: the caption, the list type and the open file in 12 points, then a paragraph per
  // row; RTFEdit keeps what was written (the window shows it).
  bool SaveListAsRTF(TCVBaseLemmaMatchCapableList& aList, const std::string& fname, TRTFText& RTFEdit);
  bool SaveListAsRTF(TCVBaseLemmaMatchCapableList& aList, const std::string& fname);
  // A workbook: the title and column totals above, the headings and rows below, plot positions
  // and time lines on sheets of their own. The workbook stays open after a success (the caller
  // closes it with DoCloseAnExcelfile) and is closed after a failure.
  bool SaveListAsExcel(TCVBaseLemmaMatchCapableList& aList, const std::string& fname);
  // Starts a workbook with the list's formats, its title and its column totals; ExcelHeaderRows
  // := the column-total rows + 3. False when the workbook cannot be started or written.
  bool StartAndDefineHeaderExcelFile(TCVBaseLemmaMatchCapableList& aList);
  // A grid cell of a statistics list shown as a list of files (row 0 the headings, rows 1 to the
  // count the texts): the full file name, its textual date (in fValue) and its file status. An
  // empty cell while data are not to be shown, for a list that is no statistics list, or past
  // the rows.
  TGrid_data_rec AStatsFilenameDataRec(TCVBaseLemmaMatchCapableList* aList, int32_t TheCol, int32_t TheRow) const;

  // ---- batch runs (the settings and callbacks are the batch record's, batch_procs.h)
  // Saves the document as result n of out_of into the batch folder: with 512 results or more in
  // modes 0 and 1, into the subfolder of n div 512. The name is the source's file name (any
  // folder part dropped, made safe) with the main list type's extension, made unique in the
  // folder and among the batch's results waiting for an archive. On success the name joins
  // BatchTempFileNames, OneBatchFname := it, the file gets aFileDate (a Julian day, 0: none) when
  // dates are preserved, and OnProgressing(n) is told. False (nothing recorded) when the folder
  // cannot be made or the save fails.
  bool BatchSaveToTempDir(const std::string& OriginalSourceFilename, int32_t n, int32_t out_of, double aFileDate);
  // Moves the batch's waiting results whose names end in TheseDataFileExts into archives in the
  // batch folder, named by SetBatchZipName, with the comment that names the main list type: one
  // archive, or with subfolders one per subfolder when NumberofFiles is over 65435 (the section
  // number before ".zip"). Each archive is built beside its name and renamed over it; an old one
  // is first copied to ".bak", once the user agrees to replace it (declining zips nothing and
  // answers true). A failure answers false with the reason shown: the archives written before it
  // stay, and the results not zipped stay in their folders and in BatchTempFileNames.
  bool BatchZipFromTempDir(std::string_view TheseDataFileExts, std::string_view SuggestedShortZipname,
                           int32_t NumberofFiles);

  // The reason of the last failed whole-file read or save ("" after a success).
  const std::string& LastError() const { return fLastError; }

protected:
  bool Failed(std::string message);

private:
  std::string fLastError;
};

// Brings the shared menu's check marks in step after a document was loaded; the window installs
// it (nothing by default). nullptr restores the default.
using TMenuCheckStatesHook = std::function<void(int32_t how)>;
void SetMenuCheckStatesHook(TMenuCheckStatesHook hook);

}  // namespace corvane
