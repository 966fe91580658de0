// The chosen texts of a run: one record per file, the distinct folders they live in, free notes
// and a few totals, with adding, looking up, checking, sorting and the stream form of the
// chosen-texts file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/chosen_file_rec.h"
#include "foundation/chosen_files_list.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/streams.h"

namespace corvane {

class TSharedChosenFilesClass {
public:
  using TNotifyEvent = std::function<void()>;
  using TZipReadEvent = std::function<void(const std::string& archive, int percent)>;
  using TFolderEvent = std::function<void(const std::string& folder)>;
  using TPercentEvent = std::function<void(int percent)>;

  // The header text of the chosen-texts file, formatted with the controller's signature.
  static constexpr std::string_view kHeaderFormat = "CORVANE_CHOSEN_TEXTS_(%d)";
  static std::string HeaderText(int32_t signature);

  TSharedChosenFilesClass(bool ARestrictTo3LetterExtensions, TNotifyEvent AOnError, int32_t ATool);
  virtual ~TSharedChosenFilesClass();
  TSharedChosenFilesClass(const TSharedChosenFilesClass&) = delete;
  TSharedChosenFilesClass& operator=(const TSharedChosenFilesClass&) = delete;

  // Empties notes, files and folders, and zeroes the totals.
  void ClearThem();

  // ---- adding
  // Adds the record, whose folder is aPath when its folder index is below 0 (the folder is added
  // when new). Refuses ".CVpreparsed" files and, when restricted to three-letter extensions, any
  // longer extension but ".html" and ".CVencrypted". True when added.
  bool AddedAFile(const TChosenFile_BaseRec& D, const std::string& aPath);
  // The same unless a file of that size, short name and folder is held already.
  bool AddIfNotInAlready(const TChosenFile_BaseRec& D, const std::string& aPath);
  // Adds an existing, non-empty file by its full name, unless it is held already.
  bool ToolAddAFile(const std::string& LongFilename);
  // Adds the files under aPath that match AMask ("*.txt"; "" or "*" for all), with the sub-folders
  // when asked and the members of zip archives when asked. Answers the number of files added.
  int AddedFolderContents(const std::string& aPath, const std::string& AMask, bool WithSubDirs, bool WithinZips);
  // Adds every file of Another with its folder; the copies get empty jump lists.
  void CopyFrom(const TSharedChosenFilesClass& Another);
  void Delete(int index);
  // Raises the global stop state by one and yields.
  void StopCollecting();

  // ---- looking up
  // The first file with that size, short name (exact case) and folder; -1 when none.
  int FileIndex(int64_t ASize, const std::string& aPath, const std::string& AShortname) const;
  int FolderIndex(const std::string& aPath) const;
  // The folder of the file; "" when the index or its folder index is out of range.
  std::string FolderName(int FileIndex) const;
  // Folder, delimiter and short name; "" beyond the list.
  std::string FullFilename(int index) const;
  // The folder's index, adding it when unknown.
  TChosenDirRec GetFolderInfo(const std::string& adir);
  // The file's record and folder; beyond the list an all-zero record, and OnError. Sets
  // starting_a_folder and finishing_a_folder.
  TChosenFileDetailsFullRec GetFullFileDetails(int index);
  // For a zip entry: the entry extracted into the private temp folder under a safe name; else ""
  // (also when the extraction fails, with a message).
  std::string TempFilewithZipOpened(int index);
  // divs byte boundaries that split TotalBytes into equal parts, the last being TotalBytes.
  std::vector<int64_t> ComputedByteDivisions(int divs) const;
  // One file: its name without extension; more: "files of" up to four folder names.
  std::string SuggestedFilename() const;

  // ---- per-file values; setters ignore an index beyond the list
  double GetTextualDate(int i) const;
  uint8_t GetContentsKind(int i) const;
  void SetHits(int i, int32_t hits);
  void SetContentsKind(int i, uint8_t kind);
  void SetWanted(int i, uint8_t wanted);
  void SetWords(int i, int32_t words);

  // ---- checking
  // Removes later copies of a file (same size, write time, zip entry, folder and short name),
  // wherever they stand; a list that was sorted is sorted again by its keys.
  void CheckDuplicates();
  // Removes later files of the same size, zip entry, folder and short name, wherever they stand,
  // then sorts by size.
  void RemoveDuplicates();
  // Drops files that no longer exist (a zip entry whose archive no longer holds it). Answers the
  // remaining count.
  int CheckFilesExist();
  // Classifies each file's contents and stores the kind.
  void CheckForUnicode(bool thorough, bool& mixed_formats, bool& someUTF8);
  // Rewrites each 8-bit or UTF-8 plain file as UTF-16 with a byte-order mark. Answers the number
  // converted.
  int ConvertUTF8sToUnicode();

  // ---- sorting
  void SetSortTo(const TChosenFileStage& Value);
  // Sorts by the main key (ascending or not), then runs of equal main keys by the second key
  // ascending; the random key shuffles instead.
  void DoASort(bool main_sort_ascending);

  // ---- streams
  // Replaces the contents with the chosen-texts form read from the stream. A foreign header, a
  // damaged or truncated stream, a count past the end or a folder index out of range answer
  // false with a message, and leave the object as it was.
  bool ReadFromStream(TStream& Stream);
  bool SaveToStream(TStream& Stream);

  // ---- properties
  void SetOnZipRead(TZipReadEvent e) { fOnZipRead = std::move(e); }
  void SetOnError(TNotifyEvent e) { fErrorEvent = std::move(e); }
  void SetOnFolder(TFolderEvent e) { fOnFolder = std::move(e); }
  void SetOnFilesPercent(TPercentEvent e) { fOnFilesPercent = std::move(e); }
  TChosenFileSort_type MainSort() const { return CurrentSort.keys[0]; }
  void SetMainSort(TChosenFileSort_type k) { CurrentSort.keys[0] = k; }
  TChosenFileSort_type Sort2() const { return CurrentSort.keys[1]; }
  void SetSort2(TChosenFileSort_type k) { CurrentSort.keys[1] = k; }
  int FileCount() const { return static_cast<int>(fFiles.Count()); }
  TChosenFilesList& Files() { return fFiles; }
  const TChosenFilesList& Files() const { return fFiles; }
  int FolderCount() const { return static_cast<int>(fFolders.size()); }
  const TChosenFoldersList& Folders() const { return fFolders; }
  TChosenNotesList& Notes() { return fNotes; }
  const TChosenNotesList& Notes() const { return fNotes; }
  bool ThoroughCheckOfFileType() const { return fthorough_check; }
  void SetThoroughCheckOfFileType(bool v) { fthorough_check = v; }
  int32_t Tool() const { return fTool; }
  void SetTool(int32_t t) { fTool = t; }
  int64_t TotalBytes() const { return fExtraStats.TotalBytes(); }
  int32_t ZipsAdded() const { return fExtraStats.ZipsAdded(); }
  int32_t Version() const { return version; }
  const TExtraStats& ExtraStats() const { return fExtraStats; }
  bool HasSorted() const { return Has_Sorted; }
  bool StartingAFolder() const { return starting_a_folder; }
  bool FinishingAFolder() const { return finishing_a_folder; }
  // The message of the last failed read or save ("" after a success).
  const std::string& LastError() const { return fLastError; }

  // The folder part of a path as the list keeps it: no trailing delimiter, "/" for the root.
  static std::string NormalisedFolder(std::string_view path);

protected:
  // Records the message, shows it and answers false.
  bool Failed(std::string message);
  // Exchanges the held files, folders, notes, totals and header with another object's.
  void SwapContents(TSharedChosenFilesClass& other);

  int32_t version = 1;
  TCheckSignature fCheck;
  TChosenFilesList fFiles;
  TChosenNotesList fNotes;
  TChosenFoldersList fFolders;
  TExtraStats fExtraStats;
  TNotifyEvent fErrorEvent;
  TZipReadEvent fOnZipRead;
  TFolderEvent fOnFolder;
  TPercentEvent fOnFilesPercent;
  bool RestrictTo3LetterExtensions = false;
  bool fthorough_check = false;
  bool check_duplicates_needed = false;
  int32_t tempfolderPos = -1;  // folder index of the folder being walked
  int32_t fTool = 0;
  std::array<bool, 3> SortsAscending{true, true, true};
  std::array<bool, 3> SortsWanted{true, true, false};
  TChosenFileStage CurrentSort;
  bool Has_Sorted = false;
  bool Sorting = false;
  bool starting_a_folder = false;
  bool finishing_a_folder = false;
  std::string fLastError;

private:
  void AddToTotals(int64_t bytes);
  // Adds the members of one zip archive; answers the number added.
  int AddedZipMembers(const std::string& archive, const std::string& AMask);
  void SortByKeys(bool main_sort_ascending);
};

}  // namespace corvane
