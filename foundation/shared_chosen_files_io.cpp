// Chosen files: the stream form of the chosen-texts file.
//
// 57-byte header (controller's signature, 0, version, 0, the header text), the 40-byte extra
// statistics, Int32 file count, per file the 64-byte record, the short name (counted UTF-16) and
// the jump list (Int32 count, then UInt32 positions), then the folder text and the notes text
// (counted UTF-16, one line each, each line ended by CR LF).
#include <algorithm>
#include <utility>

#include "foundation/shared_chosen_files.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

constexpr size_t kVersionInHeaderAt = 8;
constexpr size_t kHeaderTextAt = 16;
constexpr size_t kHeaderTextSize = 41;  // length byte and up to 40 characters
// The least a file takes in the stream: its record, an empty name and an empty jump list.
constexpr int64_t kLeastFileBytes = TChosenFile_BaseRec::kRawSize + 4 + 4;

std::u16string JoinedLines(const std::vector<std::string>& lines) {
  std::u16string text;
  for (const std::string& l : lines) {
    text += U16(l);
    text += u"\r\n";
  }
  return text;
}

// Lines ended by CR LF, LF or CR; a last line without an end counts too.
std::vector<std::string> SplitLines(std::u16string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    lines.push_back(U8(text.substr(start, end - start)));
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

bool HoldsLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool TSharedChosenFilesClass::ReadFromStream(TStream& Stream) {
  fLastError.clear();
  const std::string what = "the chosen-texts file";
  auto damaged = [&](const std::string& cause) {
    return Failed(FormatResource(R::DlgFailedToRead, what) + " " + cause);
  };

  TCheckSignature header;
  if (!ReadCheckSignature(Stream, header)) return damaged("It is too short to hold its header.");
  const int32_t signature = CurrentSignature(kToolController);
  if (header.Signature() != signature ||
      header.View().ShortString(kHeaderTextAt, kHeaderTextSize) != HeaderText(signature))
    return Failed(FormatResource(R::DlgIsntCorvaneFile, what) + " Its header is not that of a chosen-texts file.");
  const int32_t read_version = header.View().Int32(kVersionInHeaderAt);

  TExtraStats extra;
  if (!extra.ReadFrom(Stream)) return damaged("It ends inside its totals.");

  int32_t n = 0;
  if (!Stream.ReadInt32(n)) return damaged("It ends before its file count.");
  if (!Stream.CountFits(n, kLeastFileBytes)) return damaged("Its file count is larger than the file can hold.");
  TChosenFilesList files;
  for (int32_t i = 0; i < n; ++i) {
    TChosenFile_BaseRec::TRaw raw;
    if (!raw.ReadFrom(Stream)) return damaged("It ends inside a file's record.");
    TChosenFile_BaseRec rec = TChosenFile_BaseRec::FromFileBytes(raw);
    std::u16string name;
    if (!ReadAString(Stream, name)) return damaged("A file's name runs past the end.");
    rec.short_name = U8(name);
    int32_t jumps = 0;
    if (!Stream.ReadInt32(jumps) || !Stream.CountFits(jumps, 4)) return damaged("A file's jump list runs past the end.");
    rec.jumps.resize(static_cast<size_t>(jumps));
    for (uint32_t& j : rec.jumps)
      if (!Stream.ReadUInt32(j)) return damaged("A file's jump list runs past the end.");
    if (rec.short_name.empty() || rec.short_name == "." || rec.short_name == ".." ||
        rec.short_name.find('/') != std::string::npos || rec.zip_entry < 0 || rec.size < 0)
      return damaged("A file's record is not valid.");
    files.Add(std::move(rec));
  }

  std::u16string folder_text;
  if (extra.Version() == 0) {
    // The oldest form keeps its folders as 8-bit text.
    int32_t len = 0;
    if (!Stream.ReadInt32(len) || !Stream.CountFits(len, 1)) return damaged("Its folder list runs past the end.");
    std::string bytes(static_cast<size_t>(len), '\0');
    if (!Stream.ReadExact(bytes.data(), bytes.size())) return damaged("Its folder list runs past the end.");
    for (char c : bytes) folder_text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  } else if (!ReadAString(Stream, folder_text)) {
    return damaged("Its folder list runs past the end.");
  }
  std::u16string notes_text;
  if (!ReadAString(Stream, notes_text)) return damaged("Its notes run past the end.");

  TChosenFoldersList folders = SplitLines(folder_text);
  // A file must name one of the folders; an index past them would make a path of its own.
  for (size_t i = 0; i < files.Count(); ++i)
    if (files[i].folder_index < 0 || static_cast<size_t>(files[i].folder_index) >= folders.size())
      return damaged("File " + std::to_string(i + 1) + " (" + files[i].short_name +
                     ") names a folder that the file does not hold.");

  version = read_version;
  fCheck = header;
  fExtraStats = extra;
  fFiles = std::move(files);
  fFolders = std::move(folders);
  fNotes = SplitLines(notes_text);
  Has_Sorted = false;
  return true;
}

bool TSharedChosenFilesClass::SaveToStream(TStream& Stream) {
  fLastError.clear();
  const std::string what = "the chosen-texts file";
  auto failed = [&](const std::string& cause) { return Failed(FormatResource(R::DlgFailedToSave, what) + " " + cause); };

  for (const std::string& f : fFolders)
    if (HoldsLineBreak(f)) return failed("The folder name \"" + f + "\" holds a line break.");
  for (size_t i = 0; i < fFiles.Count(); ++i)
    if (fFiles[i].folder_index < 0 || fFiles[i].folder_index >= FolderCount())
      return failed("The file " + fFiles[i].short_name + " has no folder.");
  if (fFiles.Count() > static_cast<size_t>(INT32_MAX)) return failed("It holds too many files.");

  const int32_t signature = CurrentSignature(kToolController);
  TCheckSignature header;
  header.SetSignature(signature);
  header.View().SetInt32(kVersionInHeaderAt, version);
  header.View().SetShortString(kHeaderTextAt, kHeaderTextSize, HeaderText(signature));
  TExtraStats extra = fExtraStats;
  extra.SetVersion(std::max(extra.Version(), TExtraStats::kMinWrittenVersion));

  bool ok = header.WriteTo(Stream) && extra.WriteTo(Stream) && Stream.WriteInt32(static_cast<int32_t>(fFiles.Count()));
  for (size_t i = 0; ok && i < fFiles.Count(); ++i) {
    const TChosenFile_BaseRec& r = fFiles[i];
    ok = r.ToFileBytes().WriteTo(Stream) && WriteAString(Stream, U16(r.short_name)) &&
         Stream.WriteInt32(static_cast<int32_t>(r.jumps.size()));
    for (size_t j = 0; ok && j < r.jumps.size(); ++j) ok = Stream.WriteUInt32(r.jumps[j]);
  }
  ok = ok && WriteAString(Stream, JoinedLines(fFolders)) && WriteAString(Stream, JoinedLines(fNotes));
  if (!ok) return failed("The stream could not be written.");
  fExtraStats.SetVersion(extra.Version());
  return true;
}

}  // namespace corvane
