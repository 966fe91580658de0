// The source-text list of a concordance.
#include "concordance/linevue_filenames.h"

#include <set>

#include "foundation/progress_class.h"
#include "foundation/stats_entry.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

// An empty folder stays empty, so a bare file name does not turn into a path from the root.
// "/texts" becomes "/texts/", and "/texts/" is left alone.
std::u16string WithDelimiter(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries

TLinevueFilenameEntry::TLinevueFilenameEntry(TCVBaseDataClass* list, int32_t order,
                                             const TChosenFileDetailsFullRec& chosen)
    : TCVBaseListObject(list, list ? list->Holder() : nullptr) {
  // The view writes straight into data.other_data. The order stored first is the text's original
  // number, which stays with the entry when sorting moves it to another row.
  TRecordView v = data.other_data.View();
  v.SetInt32(TLinevueFilenameEntryAdditionalRec::kZeroBasedFilenameNumAt, order);
  v.SetInt64(TLinevueFilenameEntryAdditionalRec::kFileSizeAt, chosen.size);
  v.SetDouble(TLinevueFilenameEntryAdditionalRec::kTextualDateAndTimeAt, chosen.textual_date);
  v.SetInt32(TLinevueFilenameEntryAdditionalRec::kVersionAt, chosen.version);
  v.SetByte(TLinevueFilenameEntryAdditionalRec::kKindOfFileAt, chosen.contents_kind);
  data.full_filename = WithDelimiter(U16(chosen.folder)) + U16(chosen.short_name);
  // The status is assumed here without looking at the disk; FilesStillExisting does the real check
  // and overwrites it.
  data.filestatus = kFilePresent;
  // No words have been counted yet; SetWordsInFile puts the real number in later.
  data.words_in_source_file = -1;
}

TLinevueFilenameEntry::TLinevueFilenameEntry(TCVBaseDataClass* list, const TLinevueFilenameEntryRecPlus& recPlus)
    : TCVBaseListObject(list, list ? list->Holder() : nullptr), data(recPlus) {}

// Only the folder, name, size and textual date come from this entry. The other members are what
// NewFile supplies or the fixed values set below.
TChosenFileDetailsFullRec TLinevueFilenameEntry::DataAsChosenFileRec() const {
  std::u16string folder, name;
  SplitStatsFilename(data.full_filename, folder, name);
  TChosenFileDetailsFullRec r(TChosenFile_BaseRec::NewFile(), U8(folder));
  r.folder_index = -1;
  r.size = data.other_data.file_size();
  r.textual_date = data.other_data.TextualDateAndTime();
  r.wanted = kWantedMet;
  r.short_name = U8(name);
  r.jumps.clear();
  return r;
}

void TLinevueFilenameEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TLinevueFilenameEntryRecPlus();
}

// The value is worked out by the list, which takes the column before the row, the reverse of this
// method's order. An entry without a list has no value.
float TLinevueFilenameEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  TCVBaseDataClass* list = Parent();
  return list ? list->NumericalValue(column, row) : kNoValue;
}

std::u16string TLinevueFilenameEntry::GetAWordAsString(int32_t row, int32_t column) const {
  if (column == 1) return data.full_filename;
  return TCVBaseListObject::GetAWordAsString(row, column);
}

void TLinevueFilenameEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  if (column == 1) {
    data.full_filename = value;
    return;
  }
  TCVBaseListObject::SetAWordAsString(row, column, value);
}

// The list's version number decides the layout; an entry without a list is read as the current
// one. Everything goes into a local record first, so a short read or an exception gives false and
// leaves data untouched.
bool TLinevueFilenameEntry::ReadFromStream(TStream& s) {
  const int32_t version = Parent() ? Parent()->GetVersionNumber() : TLinevueFilenamelist::kListVersion;
  try {
    TLinevueFilenameEntryRecPlus r;
    TFixedRecord<8> head;
    if (!head.ReadFrom(s)) return false;
    r.filestatus = head.View().Byte(0);
    r.words_in_source_file = head.View().Int32(4);
    if (version < TLinevueFilenamelist::kCountedNameVersion) {
      // The older layout has a one-byte length, so a name there has at most 255 bytes, followed by
      // its characters in code page 1252.
      uint8_t n = 0;
      std::string ansi;
      if (!s.ReadUInt8(n)) return false;
      ansi.resize(n);
      if (n > 0 && !s.ReadExact(ansi.data(), n)) return false;
      r.full_filename.assign(ansi.begin(), ansi.end());
      // Where char is signed, a byte above 127 widens to a wrong character: 0x80 becomes 0xFF80.
      // Cutting back to the low byte gives 0x0080, which the code page conversion can then turn
      // into the euro sign.
      for (char16_t& c : r.full_filename) c = static_cast<char16_t>(static_cast<uint8_t>(c));
      ConvertFromCodePage(r.full_filename, 1252);
    } else {
      std::u16string name;
      if (!ReadAString(s, name)) return false;
      // SaveToStream makes the same call with 1 where this one passes 0; the two have to stay a
      // matching pair or a saved name will not read back as it was.
      r.full_filename = U16(ConvertedAppFolderInFilename(U8(name), 0));
      // Lists older than this version have no additional record in the stream, so theirs keeps its
      // defaults and no bytes may be read for it.
      if (version >= TLinevueFilenamelist::kAdditionalRecVersion && !r.other_data.ReadFrom(s)) return false;
    }
    data = std::move(r);
    // One number above 0 is enough to show that original numbers were stored. A 0 proves nothing,
    // since it is both the first text's number and the default.
    if (auto* list = dynamic_cast<TLinevueFilenamelist*>(Parent()); list && data.other_data.zero_based_filename_num() > 0)
      list->OriginalFilenumbersKnown = true;
    return true;
  } catch (...) {
    return false;
  }
}

// Writes the newest layout whatever version the list was read with: the eight-byte head, the name,
// then the additional record. ReadFromStream depends on this order.
bool TLinevueFilenameEntry::SaveToStream(TStream& s) {
  try {
    TFixedRecord<8> head;
    head.View().SetByte(0, data.filestatus);
    head.View().SetInt32(4, data.words_in_source_file);
    return head.WriteTo(s) && WriteAString(s, U16(ConvertedAppFolderInFilename(U8(data.full_filename), 1))) &&
           data.other_data.WriteTo(s);
  } catch (...) {
    return false;
  }
}

// The category is not part of data, so it has to be copied separately.
std::unique_ptr<TCVBaseListObject> TLinevueFilenameEntry::Clone() {
  auto copy = std::make_unique<TLinevueFilenameEntry>(Parent(), data);
  copy->SetCategoryString(GetCategory());
  return copy;
}

// ---------------------------------------------------------------------------------------------
// The list

TLinevueFilenamelist::TLinevueFilenamelist(TCVBaseHolder* holder, int32_t listType, int32_t signature,
                                           TEntryFactory entries)
    : TCVBaseLemmaMatchCapableList(holder, std::move(entries),
                                   signature != 0 ? signature : CurrentSignature(kToolConcordancer), listType,
                                   kGridKind) {
  SetSortSettingsToDefault(true);
}

TLinevueFilenamelist::~TLinevueFilenamelist() = default;

int32_t TLinevueFilenamelist::AddChosenFile(int32_t order, const TChosenFileDetailsFullRec& chosen) {
  const int32_t row = Add(std::make_unique<TLinevueFilenameEntry>(this, order, chosen));
  EnsureOrderTableAllocated();
  return row;
}

// Turns an original number into the row that holds it now. With three texts sorted so that the
// table is {2, 0, 1}, number 2 gives row 0 and number 0 gives row 1. The first match wins, and a
// number within the table's range that no row holds gives -1.
int32_t TLinevueFilenamelist::OriginalFilenumberToIndex(int32_t n) const {
  if (n < 0 || static_cast<size_t>(n) >= OriginalFilenumbers.size()) return n;
  for (size_t i = 0; i < OriginalFilenumbers.size(); ++i)
    if (OriginalFilenumbers[i] == n) return static_cast<int32_t>(i);
  return -1;
}

// Makes the present row the entry's original number. Used after a sort, it would replace the
// number the entry came with.
void TLinevueFilenamelist::SetOriginalFilenumber(int32_t n) {
  if (TLinevueFilenameEntry* e = At(n)) {
    e->data.other_data.set_zero_based_filename_num(n);
    EnsureOrderTableAllocated();
  }
}

// The entries own the original numbers and this table is only a copy of them in row order. It must
// be rebuilt whenever rows are added, moved or renumbered, or the lookups by original number will
// reach the wrong texts. A row without an entry gets 0.
void TLinevueFilenamelist::EnsureOrderTableAllocated() {
  OriginalFilenumbers.assign(static_cast<size_t>(Count()), 0);
  for (int32_t i = 0; i < Count(); ++i)
    if (const TLinevueFilenameEntry* e = At(i))
      OriginalFilenumbers[static_cast<size_t>(i)] = e->data.other_data.zero_based_filename_num();
}

// Compares full names without regard to case and returns the first match or -1. The second
// argument is ignored.
int32_t TLinevueFilenamelist::IndexOfAFilename(std::u16string_view name, bool) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const TLinevueFilenameEntry* e = At(i); e && BaseStringComparison(e->data.full_filename, name, kCaseInsensitive) == 0)
      return i;
  return -1;
}

// With byOriginal set, i is a text's original number and is translated first; otherwise it is the
// present row. The accessors below share this convention, and each has an answer for a row without
// an entry, here false.
bool TLinevueFilenamelist::GetStillInConcordance(int32_t i, bool byOriginal) const {
  const TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i);
  return e && e->data.other_data.StillInConcordance();
}

// No entry gives "not checked" rather than "missing", as nothing is known about such a file.
uint8_t TLinevueFilenamelist::GetFileStatus(int32_t i, bool byOriginal) const {
  const TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i);
  return e ? e->data.filestatus : kFileNotChecked;
}

std::u16string TLinevueFilenamelist::GetFullFilename(int32_t i, bool byOriginal) const {
  const TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i);
  return e ? e->data.full_filename : std::u16string();
}

TLinevueFilenameEntryRecPlus TLinevueFilenamelist::GetEntryRecPlus(int32_t i, bool byOriginal) const {
  const TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i);
  return e ? e->data : TLinevueFilenameEntryRecPlus();
}

// This setter and those below do nothing, and report nothing, when the row has no entry.
void TLinevueFilenamelist::SetStillInConcordance(int32_t i, bool byOriginal, bool still) {
  if (TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i)) e->SetStillInConcordance(still);
}

void TLinevueFilenamelist::SetFileStatus(int32_t i, bool byOriginal, uint8_t status) {
  if (TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i)) e->Setfilestatus(status);
}

void TLinevueFilenamelist::SetWordsInFile(int32_t i, bool byOriginal, int32_t words) {
  if (TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i)) e->data.words_in_source_file = words;
}

void TLinevueFilenamelist::SetHits(int32_t i, bool byOriginal, int32_t hits) {
  if (TLinevueFilenameEntry* e = At(byOriginal ? OriginalFilenumberToIndex(i) : i)) e->SetHits(hits);
}

// Refreshes the status of each entry and returns how many texts were found. fTextFilesStillInPlace
// starts at 1 and becomes 2 as soon as one text is found. Network texts left unchecked do not
// count as found.
int32_t TLinevueFilenamelist::FilesStillExisting(bool checkUNC) {
  fTextFilesStillInPlace = 1;
  // Folders found to be absent are remembered, so 500 texts from one deleted folder cost a single
  // folder check.
  std::set<std::u16string> missingFolders;
  int32_t found = 0;
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    // n cannot be 0 inside the loop. With 200 texts, row 50 reports 25 and the last row 99.
    ProgressClass().ThisPercent(i * 100 / n);
    TLinevueFilenameEntry* e = At(i);
    if (e == nullptr) continue;
    std::u16string folder, name;
    SplitStatsFilename(e->data.full_filename, folder, name);
    // Missing is the starting answer, so an absent folder and an absent file in an existing folder
    // both end with it.
    uint8_t status = kFileMissing;
    if (missingFolders.contains(folder)) {
      status = kFileMissing;
    } else if (IsNetworkPath(U8(folder)) && !checkUNC) {
      // This test comes before the disk checks, so an unwanted network path is never looked up.
      status = kFileNotChecked;
    } else if (!DriveAndFolderExist(U8(folder))) {
      missingFolders.insert(folder);
    } else if (DriveAndFileExist(U8(e->data.full_filename))) {
      status = kFilePresent;
      fTextFilesStillInPlace = 2;
      ++found;
    }
    e->data.filestatus = status;
  }
  return found;
}

// Replaces the first occurrence in each name, ignoring case, and returns the number of entries
// changed. Searching "old" with "new" in the path turns "/Old/texts/a.txt" into
// "/new/texts/a.txt". Only the stored names change: files on disk, the sort order and filestatus
// are not touched.
int32_t TLinevueFilenamelist::DoAFilenameSearchAndReplace(std::u16string_view search, std::u16string_view replace,
                                                          bool withinPathOnly) {
  if (search.empty()) return 0;
  // Upper-casing follows the holder's language, or US English when the list has no holder.
  const uint32_t lcid = Holder() ? Holder()->LCID() : 0x0409;
  const std::u16string uppered = Capitalised(lcid, search);
  int32_t changed = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    MyYieldProcess();
    TLinevueFilenameEntry* e = At(i);
    if (e == nullptr) continue;
    std::u16string folder, name;
    SplitStatsFilename(e->data.full_filename, folder, name);
    // A reference, so the replacement below edits folder or name itself and the rejoined path
    // picks it up. A match that spans the two is not found.
    std::u16string& part = withinPathOnly ? folder : name;
    const int64_t at = CaseInsensitiveUpperedPos(uppered, part, lcid);
    if (at < 0) continue;
    part.replace(static_cast<size_t>(at), search.size(), replace);
    e->data.full_filename = WithDelimiter(folder) + name;
    ++changed;
  }
  return changed;
}

// The base does the searching; it must first be told to look at the full file name, so this is set
// before each call.
int32_t TLinevueFilenamelist::Find_PosWord(std::u16string_view word) {
  SetPositionText([](const TCVBaseListObject& e) {
    const auto* f = dynamic_cast<const TLinevueFilenameEntry*>(&e);
    return f ? f->data.full_filename : std::u16string();
  });
  return TCVBaseLemmaMatchCapableList::Find_PosWord(word);
}

// The function compares an entry with the text in fSortBaseName, not with a second entry, and
// reads that text at the time of the call. SetBase must therefore have run first, and the list
// must outlive the function.
TEntryCompare TLinevueFilenamelist::NameComparison() const {
  return [this](const TCVBaseListObject& e) {
    const auto* f = dynamic_cast<const TLinevueFilenameEntry*>(&e);
    return BaseStringComparison(f ? f->data.full_filename : std::u16string(), fSortBaseName, kCaseInsensitive);
  };
}

// Sorting moves the entries to other rows, so the table of original numbers is rebuilt straight
// after it.
void TLinevueFilenamelist::DoASort(int32_t trueColumn, int32_t first, int32_t last) {
  TCVBaseLemmaMatchCapableList::DoASort(trueColumn, first, last);
  EnsureOrderTableAllocated();
}

// Every valid level compares by file name, whichever sort is asked for; the sort number matters
// only to the base. The base runs first so that the name comparison is the one that remains.
void TLinevueFilenamelist::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (level < 0 || level >= TSortSettings::kLevels) return;
  SetStageComparison(level, NameComparison());
  if (level == 0) SetMainSortAlphabetical(true);
}

// One base text serves all levels, which works because they all compare the file name. A level
// sorting on something else would need a base value of its own.
void TLinevueFilenamelist::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  const auto* f = dynamic_cast<const TLinevueFilenameEntry*>(&entry);
  fSortBaseName = f ? f->data.full_filename : std::u16string();
}

// The base resets its settings first; the ascending name order is then laid on top and would be
// lost if the calls were swapped.
void TLinevueFilenamelist::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, 1);
  SetSortAscending(0, true);
}

void TLinevueFilenamelist::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // Heading rows and cells the base has already filled are left as they are.
  if (row < 0 || cell.fFilled) return;
  // Marked before the entry is looked up, so a row without an entry counts as dealt with and stays
  // blank.
  cell.fFilled = true;
  const TLinevueFilenameEntry* e = At(row);
  if (e == nullptr) return;
  if (column == 1) {
    cell.fText = e->data.full_filename;
    // The status is asked for when the cell is drawn and not taken from data.filestatus, which may
    // date from an earlier check.
    cell.fFileStatus = GetFileStatusOfAFile(U8(e->data.full_filename), GetUNCNetworkFilesChecking());
    return;
  }
  cell.fValueKind = kCellNumber;
  // Columns other than the name show the row number counted from 1, so row 0 shows 1.
  cell.fValue = static_cast<float>(row + 1);
}

void TLinevueFilenamelist::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  // Must agree with the number DrawgridDataRec shows. The name column is text and keeps the base's
  // result.
  if (ValidIndex(row) && trueColumn != 1) result.fValue = static_cast<float>(row + 1);
}

bool TLinevueFilenamelist::SaveToStream(TStream& s) {
  // The entries are written in the newest layout, and reading chooses the layout by version, so
  // the number has to be raised before anything is saved.
  RaiseVersionNumber(kListVersion);
  return TCVBaseLemmaMatchCapableList::SaveToStream(s);
}

bool TLinevueFilenamelist::ReadFromStream(TStream& s) {
  // Cleared before the base reads the entries, because an entry with a number above 0 switches it
  // on during that reading.
  OriginalFilenumbersKnown = false;
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;
  // The entries are complete only now, so the table can be built from their stored numbers.
  EnsureOrderTableAllocated();
  // Network paths are skipped here, so their texts stay "not checked" after loading.
  FilesStillExisting(false);
  SetNewChoiceOfTextFiles(kToolConcordancer, true);
  return true;
}

}  // namespace corvane
