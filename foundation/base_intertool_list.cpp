// Writing and reading inter-tool list files.
#include "foundation/base_intertool_list.h"

#include <limits>

#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/tempfolder.h"

namespace corvane {

// Keeps a list of items that one tool saves and another reads back, while descendants supply the
// opening part, the item format and the file name. Saving runs from SavedToTempfile through
// SaveToFile to SaveToStream, which builds the file's bytes in memory before the disk is touched.
// Reading runs through ReadFromFile to ReadFromStream, which sets the old items aside and puts
// them back on failure. Reasons for failure travel up as TStatus to the two temp file methods,
// which report them and answer a plain bool.
TResult<std::string> TBaseInterToolList::TempFolderFile(std::string_view name) {
  TResult<std::string> folder = GetTempFolder();
  if (!folder) return folder;
  return folder.Value() + "/" + std::string(name);
}

bool TBaseInterToolList::SaveToStream(TStream& s) {
  if (!SavedPreliminaries(s)) return false;
  // The count is stored as Int32, so a longer list fails here instead of wrapping to a wrong
  // number.
  if (fItems.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  if (!s.WriteInt32(static_cast<int32_t>(fItems.size()))) return false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (!SavedAnItem(s, i)) return false;
  }
  return true;
}

TStatus TBaseInterToolList::ReadFromStream(TStream& s, const std::string& name) {
  const auto damaged = [&](std::string_view why) {
    return TStatus::Fail(FormatResource(R::CVCantReadFile, name) + " " + std::string(why));
  };
  std::vector<std::unique_ptr<TInterToolListObj>> old_items = std::move(fItems);
  fItems.clear();
  const auto restore = [&] { fItems = std::move(old_items); };
  int32_t n = 0;
  if (!ReadPreliminaries(s)) {
    restore();
    return damaged("Its opening part is damaged.");
  }
  // This check comes before an item is created, so a damaged count cannot start a huge run of
  // allocations.
  if (!s.ReadInt32(n) || n < 0 || !s.CountFits(n, static_cast<int64_t>(MinItemSize()))) {
    restore();
    return damaged("Its item count is missing or larger than the file can hold.");
  }
  for (int32_t i = 0; i < n; ++i) {
    // The blank goes in first because ReadAnItem finds its item by index;
    // TBaseSwapList::ReadAnItem appends its own instead.
    fItems.push_back(NewBlankItem());
    if (!ReadAnItem(s, static_cast<size_t>(i))) {
      restore();
      return damaged("Item " + std::to_string(i + 1) + " of " + std::to_string(n) + " is damaged or cut short.");
    }
  }
  return {};
}

TStatus TBaseInterToolList::SaveToFile(const std::string& path) {
  TMemoryStream m;
  if (!SaveToStream(m)) return TStatus::Fail(FormatResource(R::DlgFailedToSave, path));
  return AtomicWriteFile(path, m.Data().data(), m.Data().size(), 0600);
}

TStatus TBaseInterToolList::ReadFromFile(const std::string& path) {
  if (!DriveAndFileExist(path)) return TStatus::Fail(FormatResource(R::DlgFailedToFind, path));
  TMemoryStream m;
  if (TStatus ok = m.LoadFromFile(path); !ok) return ok;
  return ReadFromStream(m, path);
}

bool TBaseInterToolList::SavedToTempfile() {
  TResult<std::string> path = TempFilename();
  // A failed name lookup becomes a failed TStatus, so both kinds of failure share the report
  // below.
  TStatus ok = path ? SaveToFile(path.Value()) : TStatus::Fail(path.Message());
  if (!ok) {
    AddToLogFile(ok.Message());
    ShowNotice(TMessageKind::kWarning, ok.Message());
  }
  return ok.Ok();
}

bool TBaseInterToolList::ReadFromTempfile() {
  TResult<std::string> path = TempFilename();
  if (!path) {
    ShowNotice(TMessageKind::kWarning, path.Message());
    return false;
  }
  if (!DriveAndFileExist(path.Value())) return false;
  if (TStatus ok = ReadFromFile(path.Value()); !ok) {
    AddToLogFile(ok.Message());
    ShowNotice(TMessageKind::kWarning, ok.Message());
    return false;
  }
  return true;
}

}  // namespace corvane
