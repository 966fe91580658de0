// The source-text list of a concordance: one entry per text it was made from, with the text's
// original number (which concordance lines refer to), its words, hits, whether it still has lines
// and whether the file can still be found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/chosen_file_rec.h"
#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/records.h"

namespace corvane {

// The entry's 112 stored bytes after its name.
struct TLinevueFilenameEntryAdditionalRec : TFixedRecord<112> {
  static constexpr size_t kVersionAt = 0;                // Int32
  static constexpr size_t kStillInConcordanceAt = 5;     // Boolean
  static constexpr size_t kKindOfFileAt = 8;             // 8 bytes: the file-contents kinds
  static constexpr size_t kTextualDateAndTimeAt = 16;    // Double
  static constexpr size_t kHitsThisFileAt = 24;          // Int32
  static constexpr size_t kFileSizeAt = 32;              // Int64
  static constexpr size_t kZeroBasedFilenameNumAt = 40;  // Int32

  int32_t version() const { return View().Int32(kVersionAt); }
  bool StillInConcordance() const { return View().Bool(kStillInConcordanceAt); }
  void SetStillInConcordance(bool v) { View().SetBool(kStillInConcordanceAt, v); }
  uint8_t KindOfFile() const { return View().Byte(kKindOfFileAt); }
  double TextualDateAndTime() const { return View().Double(kTextualDateAndTimeAt); }
  int32_t hits_this_file() const { return View().Int32(kHitsThisFileAt); }
  void set_hits_this_file(int32_t v) { View().SetInt32(kHitsThisFileAt, v); }
  int64_t file_size() const { return View().Int64(kFileSizeAt); }
  int32_t zero_based_filename_num() const { return View().Int32(kZeroBasedFilenameNumAt); }
  void set_zero_based_filename_num(int32_t v) { View().SetInt32(kZeroBasedFilenameNumAt, v); }
};

struct TLinevueFilenameEntryRecPlus {
  uint8_t filestatus = kFileNotChecked;  // kFileNotChecked, kFilePresent or kFileMissing
  int32_t words_in_source_file = 0;  // −1 until counted
  std::u16string full_filename;
  TLinevueFilenameEntryAdditionalRec other_data;
};

class TLinevueFilenamelist;

class TLinevueFilenameEntry : public TCVBaseListObject {
public:
  TLinevueFilenameEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  // From a chosen file: original number order, status present, words not counted.
  TLinevueFilenameEntry(TCVBaseDataClass* list, int32_t order, const TChosenFileDetailsFullRec& chosen);
  // A copy of a whole record.
  TLinevueFilenameEntry(TCVBaseDataClass* list, const TLinevueFilenameEntryRecPlus& recPlus);

  TLinevueFilenameEntryRecPlus data;

  // The entry as a chosen file: folder and short name, size, date, wanted, no jumps.
  TChosenFileDetailsFullRec DataAsChosenFileRec() const;
  void SetFullFilename(std::u16string_view name) { data.full_filename = name; }
  const std::u16string& GetFullFilename() const { return data.full_filename; }
  uint8_t Getfilestatus() const { return data.filestatus; }
  void Setfilestatus(uint8_t status) { data.filestatus = status; }
  void SetHits(int32_t hits) { data.other_data.set_hits_this_file(hits); }
  void SetStillInConcordance(bool still) { data.other_data.SetStillInConcordance(still); }

  void ZeroTheDataRec() override;
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  std::u16string MainWordOnly() const override { return data.full_filename; }
  const std::u16string* MainWordAsPointer() const override { return &data.full_filename; }
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // Status byte, 3 zero bytes, Int32 words, the name (the program's folder as its marker), and the
  // 112 bytes; older list versions as the list's stream form says.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  std::unique_ptr<TCVBaseListObject> Clone() override;
};

class TLinevueFilenamelist : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 9;
  static constexpr int32_t kListVersion = 22;
  // Lowest versions with a counted UTF-16 name, and with the 112-byte part.
  static constexpr int32_t kCountedNameVersion = 11;
  static constexpr int32_t kAdditionalRecVersion = 12;

  TLinevueFilenamelist(TCVBaseHolder* holder, int32_t listType = kListFilenames, int32_t signature = 0,
                       TEntryFactory entries = EntryFactoryOf<TLinevueFilenameEntry>());
  ~TLinevueFilenamelist() override;

  // 0 not checked yet, 1 checked and no text found, 2 at least one text found.
  uint8_t fTextFilesStillInPlace = 0;
  std::vector<int32_t> OriginalFilenumbers;  // each row's original number, in row order
  bool OriginalFilenumbersKnown = false;

  TLinevueFilenameEntry* At(int32_t row) const { return dynamic_cast<TLinevueFilenameEntry*>(Get(row)); }
  // Adds an entry for a chosen file with original number order; answers its row.
  int32_t AddChosenFile(int32_t order, const TChosenFileDetailsFullRec& chosen);

  // n when n is not below the order table's length, else the row whose original number is n
  // (−1 when none).
  int32_t OriginalFilenumberToIndex(int32_t n) const;
  void SetOriginalFilenumber(int32_t n);
  void EnsureOrderTableAllocated();
  // The first row whose full name equals name, ignoring case; −1 when none.
  int32_t IndexOfAFilename(std::u16string_view name, bool byOriginalNumber = false) const;

  // Accessors by row, or by original text number when byOriginal is set; an index outside the
  // list gives the neutral value or does nothing.
  bool GetStillInConcordance(int32_t i, bool byOriginal) const;
  uint8_t GetFileStatus(int32_t i, bool byOriginal) const;
  std::u16string GetFullFilename(int32_t i, bool byOriginal) const;
  TLinevueFilenameEntryRecPlus GetEntryRecPlus(int32_t i, bool byOriginal) const;
  void SetStillInConcordance(int32_t i, bool byOriginal, bool still);
  void SetFileStatus(int32_t i, bool byOriginal, uint8_t status);
  void SetWordsInFile(int32_t i, bool byOriginal, int32_t words);
  void SetHits(int32_t i, bool byOriginal, int32_t hits);

  // --- Overridden operations ---
  int32_t GetAFileStatus(int32_t row) const override { return GetFileStatus(row, false); }
  void SetAFileStatus(int32_t row, int32_t status) override { SetFileStatus(row, false, static_cast<uint8_t>(status)); }
  // Marks each text present (1), missing (2) or, for a network path when checkUNC is off, not
  // checked (0); a missing folder is looked at once. Answers the number present.
  int32_t FilesStillExisting(bool checkUNC) override;
  // Replaces the first occurrence (ignoring case) in each folder, or each file name; answers the
  // number of names changed.
  int32_t DoAFilenameSearchAndReplace(std::u16string_view search, std::u16string_view replace,
                                      bool withinPathOnly) override;
  int32_t Find_PosWord(std::u16string_view word) override;
  void DoASort(int32_t trueColumn, int32_t first, int32_t last) override;
  void Set1Sort(int32_t level, int32_t sort) override;
  void SetBase(const TCVBaseListObject& entry, int32_t stage) override;
  void SetSortSettingsToDefault(bool clearing) override;
  int32_t HeaderColumnToSortNeeded(int32_t, int32_t) const override { return 1; }
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  // Version at least 22, then the result-list form.
  bool SaveToStream(TStream& s) override;
  // The result-list form; then the texts are looked for (network ones left unchecked) and the
  // settings told of a new choice of texts.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return 8 + 1; }

private:
  TEntryCompare NameComparison() const;
  std::u16string fSortBaseName;
};

}  // namespace corvane
