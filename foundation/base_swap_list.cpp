// Swap files and users' tag files of the mark-up lists.
#include "foundation/base_swap_list.h"

#include <limits>

#include "foundation/user_text_file.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Moves mark-up lists between users' text files, memory and versioned binary swap files. A user's
// file is checked, decoded and split, and each piece goes to the descendant's AddALine, with
// TryToFuss there to count and report lines that do not fit. Swap files pass whole through a
// memory stream in both directions. Items are read and written at the owning list's version, so
// fVersion has to be settled before the first item is handled, and a failed read puts items and
// version back together.
constexpr int kMaxWarningsPerReading = 5;

TStatus Damaged(const std::string& name, std::string_view why) {
  return TStatus::Fail(FormatResource(R::CVCantReadFile, name) + " " + std::string(why));
}

}  // namespace

TBaseSwapList::TBaseSwapList(uint32_t anLCID, uint16_t aCodepage) : fLCID(anLCID), fCodepage(aCodepage) {}

void TBaseSwapList::Clear() { fItems.clear(); }

// Builds the item outside the list and appends it only once it has been read whole, so a failed
// read adds nothing. The position comes from the order of calls, which is why index is not used.
bool TBaseSwapList::ReadAnItem(TStream& s, size_t index) {
  (void)index;
  std::unique_ptr<TTagListObj> item = NewBlankItem();
  if (!item->ReadFromStream(s)) return false;
  fItems.push_back(std::move(item));
  return true;
}

bool TBaseSwapList::SavedAnItem(TStream& s, size_t index) const {
  return index < fItems.size() && fItems[index]->SaveToStream(s);
}

TResult<std::string> TBaseSwapList::TempFilename() const {
  TResult<std::string> folder = GetTempFolder();
  if (!folder) return folder;
  return folder.Value() + "/" + std::string(SwapFileName());
}

TStatus TBaseSwapList::ReadFromStream(TStream& s, const std::string& name) {
  int32_t first = 0;
  if (!s.ReadInt32(first)) return Damaged(name, "It is too short for a list of mark-up.");
  int32_t version = 0;
  int64_t n = 0;
  // The sign tells the two forms apart: -3 followed by 2 means three items at version 2, while 3
  // alone means three items at version 0.
  if (first < 0) {
    // The lowest Int32 would stand for 2147483648 items, one more than SaveToStream agrees to
    // write.
    if (first == std::numeric_limits<int32_t>::min()) return Damaged(name, "Its item count is not valid.");
    n = -static_cast<int64_t>(first);
    if (!s.ReadInt32(version)) return Damaged(name, "It ends before its version number.");
    // Version 0 is kept for the old form, which stores no version, so a stored version below 1
    // marks a damaged file.
    if (version < kMinSwapVersion) return Damaged(name, "Its version number " + std::to_string(version) + " is not valid.");
  } else {
    n = first;  // the oldest form: the count itself and no version
  }
  // The count must be checked before the reserve below, which would otherwise ask for memory on
  // the word of a damaged file. The least item size depends on the version, so the version is read
  // first.
  if (!s.CountFits(n, static_cast<int64_t>(MinItemSize(version))))
    return Damaged(name, "It claims " + std::to_string(n) + " items, more than its size can hold.");

  std::vector<std::unique_ptr<TTagListObj>> old_items = std::move(fItems);
  const int32_t old_version = fVersion;
  fItems.clear();
  fItems.reserve(static_cast<size_t>(n));
  // Set before the loop because the items read themselves at the list's version; the failure paths
  // put the old one back.
  fVersion = version;
  for (int64_t i = 0; i < n; ++i) {
    if (!ReadAnItem(s, static_cast<size_t>(i))) {
      fItems = std::move(old_items);
      fVersion = old_version;
      return Damaged(name, "Item " + std::to_string(i + 1) + " of " + std::to_string(n) + " is damaged or cut short.");
    }
  }
  if (s.Remaining() != 0) {
    fItems = std::move(old_items);
    fVersion = old_version;
    return Damaged(name, std::to_string(s.Remaining()) + " bytes follow its last item.");
  }
  return {};
}

bool TBaseSwapList::SaveToStream(TStream& s) {
  // A list read from an old file has version 0 and is written as version 1. This comes before the
  // items are saved, since they follow fVersion, and the list keeps the raised version afterwards.
  if (fVersion < kMinSwapVersion) fVersion = kMinSwapVersion;
  if (fItems.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  if (!s.WriteInt32(-static_cast<int32_t>(fItems.size())) || !s.WriteInt32(fVersion)) return false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (!SavedAnItem(s, i)) return false;
  }
  return true;
}

TStatus TBaseSwapList::LoadFromFile(const std::string& path) {
  TMemoryStream m;
  if (TStatus ok = m.LoadFromFile(path); !ok) return ok;
  return ReadFromStream(m, path);
}

TStatus TBaseSwapList::SaveToFile(const std::string& path) {
  TMemoryStream m;
  if (!SaveToStream(m)) return TStatus::Fail(FormatResource(R::DlgFailedToSave, path));
  return AtomicWriteFile(path, m.Data().data(), m.Data().size(), 0600);
}

bool TBaseSwapList::LoadFromTempFile() {
  TResult<std::string> path = TempFilename();
  if (!path) {
    ShowNotice(TMessageKind::kWarning, path.Message());
    return false;
  }
  if (!DriveAndFileExist(path.Value())) return false;
  if (TStatus ok = LoadFromFile(path.Value()); !ok) {
    AddToLogFile(ok.Message());
    ShowNotice(TMessageKind::kWarning, ok.Message());
    return false;
  }
  return true;
}

bool TBaseSwapList::SavedToTempfile() {
  TResult<std::string> path = TempFilename();
  TStatus ok = path ? SaveToFile(path.Value()) : TStatus::Fail(path.Message());
  if (!ok) {
    AddToLogFile(ok.Message());
    ShowNotice(TMessageKind::kWarning, ok.Message());
  }
  return ok.Ok();
}

// With 8 bad lines in one reading, bad_lines ends at 8 but only the first 5 bring up a notice, as
// fWrong_Format_strs stops at the limit.
void TBaseSwapList::TryToFuss(std::u16string_view line) {
  ++bad_lines;
  if (fWrong_Format_strs >= kMaxWarningsPerReading) return;
  ++fWrong_Format_strs;
  TMessage m;
  m.kind = TMessageKind::kWarning;
  m.caption = std::string(Res(R::CVWarning));
  m.text = FormatResource(R::CVTagFormatWrong, line, CurrentTagType);
  ShowNotice(m);
}

TStatus TBaseSwapList::ReadFromUserSpecifiedFile(const std::string& filename) {
  // The counters belong to one reading; without this reset a second file would start with its
  // warnings already used up.
  bad_lines = 0;
  quotes = 0;
  fWrong_Format_strs = 0;
  if (!DriveAndFileExist(filename)) return TStatus::Fail(FormatResource(R::DlgFailedToFind, filename));
  const int64_t size = FileSize(filename);
  // Checked before loading, so an oversized file never takes up memory. The shift by 20 turns
  // bytes into the MB shown.
  if (size > kMaxUserTextFileSize)
    return TStatus::Fail(FormatResource(R::CVCantReadFile, filename) + " It is larger than " +
                         std::to_string(kMaxUserTextFileSize >> 20) + " MB.");
  TMemoryStream m;
  if (TStatus ok = m.LoadFromFile(filename); !ok) return ok;
  // A file of one byte or none counts as read, with nothing added.
  if (m.Size() <= 1) return {};
  const std::string_view bytes(reinterpret_cast<const char*>(m.Data().data()), m.Data().size());
  const TUserText text = DecodeUserTextFile(bytes, fCodepage);
  if (text.hole_at >= 0) {
    TMessage q;
    q.kind = TMessageKind::kWarning;
    q.caption = std::string(Res(R::CVWarning));
    q.text = filename + " " + FormatResource(R::CVHasaHoleAtBytes, text.hole_at) + ": " + std::string(Res(R::CVContinue));
    // Anything but a clear yes ends the reading. No line has been parsed yet, so the list is still
    // as it was.
    if (AskQuestion(q, TAnswerButtons::kYesNo, kAnswerNo) != kAnswerYes)
      return TStatus::Fail(FormatResource(R::CVCantReadFile, filename) + " " + FormatResource(R::CVHasaHoleAtBytes, text.hole_at) + ".");
  }
  SplitUserTextItems(text.text, TagFileItemRules(text.IsUTF16()), [this](std::u16string_view item) {
    // Quotes are added up over the whole file, and before AddALine, so the descendant sees a count
    // that includes the current line.
    for (const char16_t c : item) quotes += c == u'"' ? 1 : 0;
    AddALine(item);
  });
  return {};
}

}  // namespace corvane
