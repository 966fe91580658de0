// Chosen files: creating, adding, looking up and the per-file values.
#include "foundation/shared_chosen_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/chosen_zip.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"

namespace corvane {

namespace {

// Keeps the list of chosen files, each record pointing by index into a list of distinct folder
// names, together with a running byte total. AddedAFile settles a record's folder index and adds
// its size to the total, and Delete takes the size off again. Folders are appended and no single
// one is removed here, because records refer to them by position. Lookups by name compare
// normalised folder names, so a path has to go through NormalisedFolder before it is stored or
// compared.
std::string Lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The extension from the last dot, dot included; "" without one.
std::string ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return Lowered(a) == Lowered(b); }

}  // namespace

std::string TSharedChosenFilesClass::HeaderText(int32_t signature) {
  // The longest result, with an 11-character number, is 34 characters and the closing zero, so 64
  // bytes hold it. The literal has to stay equal to kHeaderFormat.
  char text[64];
  std::snprintf(text, sizeof text, "CORVANE_CHOSEN_TEXTS_(%d)", signature);
  return text;
}

TSharedChosenFilesClass::TSharedChosenFilesClass(bool ARestrictTo3LetterExtensions, TNotifyEvent AOnError,
                                                 int32_t ATool)
    : fErrorEvent(std::move(AOnError)), RestrictTo3LetterExtensions(ARestrictTo3LetterExtensions), fTool(ATool) {}

TSharedChosenFilesClass::~TSharedChosenFilesClass() = default;

void TSharedChosenFilesClass::ClearThem() {
  fNotes.clear();
  fFiles.Clear();
  fFolders.clear();
  fExtraStats.SetTotalBytes(0);
  fExtraStats.SetZipsAdded(0);
  Has_Sorted = false;
}

bool TSharedChosenFilesClass::Failed(std::string message) {
  fLastError = std::move(message);
  ShowNotice(TMessageKind::kError, fLastError);
  return false;
}

// Files and folders have to change hands together, since the records hold indexes into the folder
// list. Callbacks, sort keys, the tool and the extension restriction stay with their own object.
void TSharedChosenFilesClass::SwapContents(TSharedChosenFilesClass& other) {
  std::swap(version, other.version);
  std::swap(fCheck, other.fCheck);
  std::swap(fFiles, other.fFiles);
  std::swap(fNotes, other.fNotes);
  std::swap(fFolders, other.fFolders);
  std::swap(fExtraStats, other.fExtraStats);
  std::swap(Has_Sorted, other.Has_Sorted);
}

// "/a/b//" becomes "/a/b"; the size test keeps "/" for the root, and an empty path stays empty.
std::string TSharedChosenFilesClass::NormalisedFolder(std::string_view path) {
  std::string s(path);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The amount may be negative: Delete passes a file's size with a minus sign.
void TSharedChosenFilesClass::AddToTotals(int64_t bytes) {
  fExtraStats.SetTotalBytes(fExtraStats.TotalBytes() + bytes);
}

// ---- adding

bool TSharedChosenFilesClass::AddedAFile(const TChosenFile_BaseRec& D, const std::string& aPath) {
  MyYieldProcess();
  // The folder part belongs in the folder list, so a short name holding a slash is refused.
  if (D.short_name.empty() || D.short_name.find('/') != std::string::npos) return false;
  TChosenFile_BaseRec rec = D;
  const std::string ext = ExtensionOf(rec.short_name);
  // The size includes the dot: ".txt" has 4 characters and skips this block, keeping the
  // enciphered value it came with. A name such as ".profile" counts as all extension.
  if (ext.size() > 4) {
    if (ext == ".CVpreparsed") return false;
    if (RestrictTo3LetterExtensions && Lowered(".html.CVencrypted").find(Lowered(ext)) == std::string::npos)
      return false;
    rec.enciphered = EqualsIgnoringCase(ext, ".CVencrypted");
  }
  // An index the folder list does not hold is as good as none.
  if (rec.folder_index < 0 || rec.folder_index >= FolderCount()) rec.folder_index = GetFolderInfo(aPath).index;
  AddToTotals(rec.size);
  fFiles.Add(std::move(rec));
  return true;
}

bool TSharedChosenFilesClass::AddIfNotInAlready(const TChosenFile_BaseRec& D, const std::string& aPath) {
  // A valid folder index wins over aPath, as it does in AddedAFile, so the search looks in the
  // folder under which the record would be held.
  const std::string folder = D.folder_index >= 0 && D.folder_index < FolderCount()
                                 ? fFolders[static_cast<size_t>(D.folder_index)]
                                 : NormalisedFolder(aPath);
  if (FileIndex(D.size, folder, D.short_name) >= 0) return false;
  return AddedAFile(D, aPath);
}

bool TSharedChosenFilesClass::ToolAddAFile(const std::string& LongFilename) {
  MyYieldProcess();
  std::error_code ec;
  // Making the path absolute and removing "." and ".." lets two spellings of one file, such as
  // "x/../b.txt" and "b.txt", meet in the duplicate check. It works on the text alone and does not
  // resolve symbolic links.
  const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(LongFilename), ec).lexically_normal();
  if (ec || !std::filesystem::is_regular_file(p, ec)) return false;
  const auto bytes = std::filesystem::file_size(p, ec);
  if (ec || bytes == 0) return false;
  const TResult<double> modified = JulianOfFileModified(p.string());
  TChosenFile_BaseRec rec = TChosenFile_BaseRec::NewFile();
  rec.zip_entry = 0;
  rec.size = static_cast<int64_t>(bytes);
  // A file whose time cannot be read is still added, with the dates NewFile gave it.
  if (modified) {
    rec.textual_date = modified.Value();
    rec.last_write = JulianToDateTimeRemovingConst(modified.Value());
  }
  rec.contents_kind = 0;
  rec.short_name = p.filename().string();
  return AddIfNotInAlready(rec, NormalisedFolder(p.parent_path().string()));
}

void TSharedChosenFilesClass::CopyFrom(const TSharedChosenFilesClass& Another) {
  for (size_t i = 0; i < Another.fFiles.Count(); ++i) {
    TChosenFile_BaseRec rec = Another.fFiles[i];
    // The index points into Another's folder list and means nothing here; -1 makes AddedAFile find
    // or add the folder by name. This object's own extension rules apply too, so a file may be
    // refused.
    rec.folder_index = -1;
    rec.jumps.clear();
    AddedAFile(rec, Another.FolderName(static_cast<int>(i)));
  }
}

void TSharedChosenFilesClass::Delete(int index) {
  if (!fFiles.InRange(index)) return;
  // The size has to be read before the record goes. The folder stays listed, even when this was
  // its last file.
  AddToTotals(-fFiles[static_cast<size_t>(index)].size);
  fFiles.Delete(static_cast<size_t>(index));
}

void TSharedChosenFilesClass::StopCollecting() {
  const uint8_t state = GetPanicState();
  // Repeated calls climb one step at a time up to kPanicStop, where further calls change nothing.
  if (state < kPanicStop) SetPanicState(static_cast<uint8_t>(state + 1));
  MyYieldProcess();
}

// ---- looking up

int TSharedChosenFilesClass::FileIndex(int64_t ASize, const std::string& aPath, const std::string& AShortname) const {
  const std::string folder = NormalisedFolder(aPath);
  for (size_t i = 0; i < fFiles.Count(); ++i) {
    const TChosenFile_BaseRec& r = fFiles[i];
    // Size and short name are compared first, so the folder name is built just for records that
    // already match on both.
    if (r.size == ASize && r.short_name == AShortname && FolderName(static_cast<int>(i)) == folder)
      return static_cast<int>(i);
  }
  return -1;
}

int TSharedChosenFilesClass::FolderIndex(const std::string& aPath) const {
  const std::string folder = NormalisedFolder(aPath);
  const auto it = std::find(fFolders.begin(), fFolders.end(), folder);
  return it == fFolders.end() ? -1 : static_cast<int>(it - fFolders.begin());
}

std::string TSharedChosenFilesClass::FolderName(int FileIndex) const {
  if (!fFiles.InRange(FileIndex)) return {};
  const int32_t f = fFiles[static_cast<size_t>(FileIndex)].folder_index;
  if (f < 0 || f >= FolderCount()) return {};
  return fFolders[static_cast<size_t>(f)];
}

std::string TSharedChosenFilesClass::FullFilename(int index) const {
  if (!fFiles.InRange(index)) return {};
  return TChosenFileDetailsFullRec(fFiles[static_cast<size_t>(index)], FolderName(index)).FullFilename();
}

TChosenDirRec TSharedChosenFilesClass::GetFolderInfo(const std::string& adir) {
  TChosenDirRec r;
  r.index = FolderIndex(adir);
  if (r.index < 0) {
    fFolders.push_back(NormalisedFolder(adir));
    r.index = FolderCount() - 1;
    // Tells the caller that the folder was not listed before, so no record could yet refer to it.
    r.brand_new = true;
  }
  return r;
}

TChosenFileDetailsFullRec TSharedChosenFilesClass::GetFullFileDetails(int index) {
  if (!fFiles.InRange(index)) {
    if (fErrorEvent) fErrorEvent();
    return TChosenFileDetailsFullRec();
  }
  const size_t i = static_cast<size_t>(index);
  TChosenFileDetailsFullRec full(fFiles[i], FolderName(index));
  // Both flags compare neighbours in the present order, so they mark whole folders only while
  // files of a folder stand together. With folder indexes 0, 0, 1 the first and third files start
  // a folder, and the second and third finish one.
  starting_a_folder = i == 0 || fFiles[i - 1].folder_index != fFiles[i].folder_index;
  finishing_a_folder = i + 1 == fFiles.Count() || fFiles[i + 1].folder_index != fFiles[i].folder_index;
  return full;
}

std::string TSharedChosenFilesClass::TempFilewithZipOpened(int index) {
  // A plain file is no error here: it gives "" without a message, unlike the failures below.
  if (!fFiles.InRange(index) || fFiles[static_cast<size_t>(index)].zip_entry <= 0) return {};
  const TChosenFile_BaseRec& r = fFiles[static_cast<size_t>(index)];
  TZipMemberName name;
  if (!SplitZipEntryName(FullFilename(index), name)) {
    Failed(FormatResource(R::CVFailedToReadX, FullFilename(index)) + " It is not inside a zip archive.");
    return {};
  }
  // The member is extracted by its entry number; the split name supplies just the archive.
  const TResult<std::string> extracted = ExtractZipEntryToTempFolder(name.archive, r.zip_entry);
  if (!extracted) {
    Failed(extracted.Message());
    return {};
  }
  return extracted.Value();
}

std::vector<int64_t> TSharedChosenFilesClass::ComputedByteDivisions(int divs) const {
  std::vector<int64_t> out;
  if (divs <= 0) return out;
  // The product total * i can pass 64 bits, hence the wider type. Multiplying before dividing
  // makes the last boundary exactly the total: 10 bytes in 4 parts give 2, 5, 7 and 10.
  const __int128 total = TotalBytes();
  for (int i = 1; i <= divs; ++i) out.push_back(static_cast<int64_t>(total * i / divs));
  return out;
}

std::string TSharedChosenFilesClass::SuggestedFilename() const {
  if (fFiles.Count() == 1) {
    const std::string& name = fFiles[0].short_name;
    const size_t dot = name.rfind('.');
    // A dot in first place starts the name rather than an extension, so ".profile" is kept whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  }
  std::vector<std::string> names;
  names.reserve(fFiles.Count());
  for (size_t i = 0; i < fFiles.Count(); ++i) names.push_back(FullFilename(static_cast<int>(i)));
  std::string folders = FolderNamesAsText(names, 4);
  if (folders.size() > 60) {
    // With a two-byte character at bytes 59 and 60, byte 60 is a continuation byte, so the cut
    // moves back to 59 and the character is dropped whole.
    size_t cut = 60;
    while (cut > 0 && (static_cast<unsigned char>(folders[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    folders.resize(cut);
  }
  while (!folders.empty() && folders.back() == '/') folders.pop_back();
  return FormatResource(R::CVTheseFiles, folders);
}

// ---- per-file values

double TSharedChosenFilesClass::GetTextualDate(int i) const {
  return fFiles.InRange(i) ? fFiles[static_cast<size_t>(i)].textual_date : 0;
}

// The 0 for an index beyond the list is also what ToolAddAFile stores in a new record, so the
// answer alone does not tell the two apart.
uint8_t TSharedChosenFilesClass::GetContentsKind(int i) const {
  return fFiles.InRange(i) ? fFiles[static_cast<size_t>(i)].contents_kind : 0;
}

void TSharedChosenFilesClass::SetHits(int i, int32_t hits) {
  if (fFiles.InRange(i)) fFiles[static_cast<size_t>(i)].hits = hits;
}

// Changes the stored kind, not the file itself. ConvertUTF8sToUnicode chooses its files by this
// value.
void TSharedChosenFilesClass::SetContentsKind(int i, uint8_t kind) {
  if (fFiles.InRange(i)) fFiles[static_cast<size_t>(i)].contents_kind = kind;
}

void TSharedChosenFilesClass::SetWanted(int i, uint8_t wanted) {
  if (fFiles.InRange(i)) fFiles[static_cast<size_t>(i)].wanted = wanted;
}

void TSharedChosenFilesClass::SetWords(int i, int32_t words) {
  if (fFiles.InRange(i)) fFiles[static_cast<size_t>(i)].words = words;
}

}  // namespace corvane
