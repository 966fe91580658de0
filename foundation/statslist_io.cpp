// The statistics list: its stream form and its own file.
#include <exception>

#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Moves a statistics list to and from a stream, and wraps that stream form in a file of its own.
// The stream holds the base list's part, the overall record, a folder count with the folders, and
// the caption; reading takes them in the same order, with layouts chosen by the version that the
// base part supplies. The file form puts a check signature in front and works through memory, so
// the body can be read twice: once into a trial list, then into this one.
constexpr int64_t kLeastCountedString = 4;
// The least bytes a stored string takes in either form. They bound how many folders the rest of a
// stream can hold.
constexpr int64_t kLeastShortString = 256;

}  // namespace

// The smallest size of one stored row for the list's current version: the new record plus 4 from
// version 22, the old record plus 4 for 11 to 21, the old record plus 256 before that.
int64_t TCVStatsList::EntryMinimumStreamSize() const {
  const int32_t v = GetVersionNumber();
  if (v >= kListVersion) return TOne_text_stats_rec::kSize + kLeastCountedString;
  return TOne_text_stats_rec::kOldSize + (v >= kCountedStringsVersion ? kLeastCountedString : kLeastShortString);
}

bool TCVStatsList::SaveToStream(TStream& s) {
  // Must come before the base part is written: the records below are written without regard to a
  // version, so a list read from an older file has to carry at least 22 by then.
  RaiseVersionNumber(kListVersion);
  if (!TCVBaseLemmaMatchCapableList::SaveToStream(s)) return false;
  try {
    Overall_stats.sentinel = TOne_text_stats_rec::sentinel_const;
    if (!TStatsEntry::WriteRecord(s, Overall_stats)) return false;
    if (!s.WriteInt32(static_cast<int32_t>(folderlist.size()))) return false;
    // Conversion mode 1 here is undone by mode 0 in ReadBody; the two must stay a pair, or folders
    // under the program's folder come back wrong.
    for (const std::u16string& folder : folderlist)
      if (!WriteAString(s, U16(ConvertedAppFolderInFilename(U8(folder), 1)))) return false;
    return WriteAString(s, Overall_stats.filename);
  } catch (const std::exception&) {
    // A false answer can leave part of the list already written to the stream.
    return false;
  }
}

bool TCVStatsList::ReadFromStream(TStream& s) {
  bool ok = false;
  try {
    ok = ReadBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  // ReadBody can fail after the base part has filled the rows, so rows, folders and overall record
  // are all reset together. The caption is set again because a fresh record has none.
  if (!ok) {
    Clear();
    folderlist.clear();
    Overall_stats = TOne_text_stats_rec();
    Overall_stats.filename = U16(Res(R::CVOverall));
  }
  // Done on success and on failure alike: a list just loaded or just emptied counts as unmodified.
  ClearModificationFlags();
  return ok;
}

bool TCVStatsList::ReadBody(TStream& s) {
  // The base part has to be read first, since the list type and the version tested below come from
  // it.
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;
  if (StoredListInfo().fListType != kListStatistics) return false;
  const int32_t version = GetVersionNumber();
  // Needed for the strings of old versions; a list without a holder, such as the trial list in
  // ReadFromFile, uses 1252.
  const uint32_t codePage = Holder() ? Holder()->CodePage() : 1252;

  TOne_text_stats_rec overall;
  if (!TStatsEntry::ReadRecord(s, version, overall)) return false;
  int32_t n = 0;
  const int64_t least = version >= kCountedStringsVersion ? kLeastCountedString : kLeastShortString;
  // The count is tested before memory is reserved for it. A count of 1,000,000 counted strings,
  // for example, needs at least 4,000,000 more bytes in the stream.
  if (!s.ReadInt32(n) || n < 0 || !s.CountFits(n, least)) return false;
  std::vector<std::u16string> folders;
  folders.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    std::u16string folder;
    if (!TStatsEntry::ReadStatsString(s, version, codePage, folder)) return false;
    folders.push_back(U16(ConvertedAppFolderInFilename(U8(folder), 0)));
  }
  if (!TStatsEntry::ReadStatsString(s, version, codePage, overall.filename)) return false;

  // Members are replaced only after the last string has been read, so no mixture of old and new
  // overall data arises here.
  Overall_stats = std::move(overall);
  folderlist = std::move(folders);
  // The stored main sort is a plain number; anything outside 0 to 76 falls back to the file name.
  const int32_t system = GetSortSystem(0);
  sort_system = system >= 0 && system < kStatsSortSystemCount ? static_cast<stats_sort_system>(system) : stats_filename;
  return true;
}

// Answers false in every case, so that a caller can record, show and return a failure in one
// statement.
bool TCVStatsList::Failed(std::string message) {
  fLastError = std::move(message);
  ShowNotice(TMessageKind::kError, fLastError);
  return false;
}

bool TCVStatsList::ReadFromFile(const std::string& filename) {
  fLastError.clear();
  TMemoryStream m;
  if (TStatus st = m.LoadFromFile(filename); !st)
    return Failed(FormatResource(R::DlgFailedToRead, filename) + " " + st.Message());
  TCheckSignature header;
  if (!ReadCheckSignature(m, header))
    return Failed(FormatResource(R::DlgFailedToRead, filename) + " It is too short to hold its header.");
  // Both the tool and the list type must match before any of the body is read.
  if (!IsACorvane32BitFileForTool(header, current_tool_var) || DiskFileType(header) != kListStatistics)
    return Failed(FormatResource(R::DlgIsntCorvaneFile, filename) + " Its header is not that of a statistics list.");
  // A trial read first, so that a damaged file leaves this list as it was.
  const int64_t start = m.Position();
  // Only the success or failure of this list matters; its contents are dropped.
  TCVStatsList trial(nullptr, Signature());
  if (!trial.ReadFromStream(m))
    return Failed(FormatResource(R::DlgFailedToRead, filename) + " Its statistics list is damaged or cut short.");
  // The trial read has moved the position, so the second read must go back to just after the
  // header.
  if (!m.Seek(start) || !ReadFromStream(m))
    return Failed(FormatResource(R::DlgFailedToRead, filename) + " Its statistics list is damaged or cut short.");
  return true;
}

bool TCVStatsList::SaveToFile(const std::string& filename) {
  fLastError.clear();
  TMemoryStream m;
  // The same tool and list type that ReadFromFile asks for; change them together.
  const TCheckSignature header = MakeCheckSignature(current_tool_var, kListStatistics, 0, 0, 0);
  // Everything is built in memory first, so a list that cannot be written never touches the file
  // on disk.
  if (!header.WriteTo(m) || !SaveToStream(m))
    return Failed(FormatResource(R::DlgFailedToSave, filename) + " The list could not be written.");
  if (TStatus st = m.SaveToFile(filename); !st)
    return Failed(FormatResource(R::DlgFailedToSave, filename) + " " + st.Message());
  return true;
}

}  // namespace corvane
