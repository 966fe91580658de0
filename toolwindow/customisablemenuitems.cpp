// The lists of customisable menu commands and their stored form.
#include "toolwindow/customisablemenuitems.h"

#include <QAction>
#include <algorithm>

#include "platform/runtime/stringforms.h"
#include "toolwindow/menudispatch.h"
#include "toolwindow/menukeys.h"

namespace corvane {

namespace {

// Tag, shortcut and an empty caption's count.
constexpr int64_t kSmallestStoredItem = 4 + 2 + 4;

// Reads the items of the stored form into items; answers the cause of a failure, or "".
std::string ReadItems(TStream& s, const TCustomisableMenuItemsList& from, std::vector<TMyMenuItemHolder>& items) {
  int32_t version = 0, count = 0;
  if (!s.ReadInt32(version) || !s.ReadInt32(count)) return "the header is cut short";
  if (version != TCustomisableMenuItemsList::kStoredVersion) return "the form " + std::to_string(version) + " is not known";
  // Checked before the reserve below, so a damaged count cannot ask for a huge allocation. At 10
  // bytes for the smallest item, a count of 1000 needs at least 10000 bytes left.
  if (count < 0 || !s.CountFits(count, kSmallestStoredItem))
    return "the count " + std::to_string(count) + " exceeds the bytes left";
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t tag = 0;
    uint16_t shortcut = 0;
    std::u16string caption;
    // The shortcut and caption are read to reach the next item; the tag alone decides which entry
    // is taken.
    if (!s.ReadInt32(tag) || !s.ReadUInt16(shortcut) || !ReadAString(s, caption))
      return "item " + std::to_string(i + 1) + " is cut short";
    // The tag must belong to a command of the other list, which supplies both the action and its
    // present caption.
    const int index = from.TagIndexOf(tag);
    if (index < 0) return "command " + std::to_string(tag) + " cannot be customised";
    // Compares with the items accepted so far, so a second entry for the same command refuses the
    // whole form.
    const bool twice =
        std::any_of(items.begin(), items.end(), [&](const TMyMenuItemHolder& h) { return MenuTagOf(h.data) == tag; });
    if (twice) return "command " + std::to_string(tag) + " is listed twice";
    items.push_back({from.Item(index), from.Caption(index)});
  }
  // The form has to be the last thing in its stream; data stored behind it would make the reading
  // fail.
  if (s.Remaining() != 0) return "bytes follow the last item";
  return {};
}

// An empty path leaves the "of ..." part out, which is how ReadFromStream reports a failure
// without a file.
TStatus ReadFailure(const std::string& path, const std::string& cause) {
  return TStatus::Fail("Cannot read the customised menu items" + (path.empty() ? "" : " of " + path) + ": " + cause + ".");
}

}  // namespace

QString StripHotKey(const QString& caption) {
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // A doubled mark stands for a real "&", and the extra step skips its second half: "Save &&
      // E&xit" gives "Save & Exit", and "&&&Undo" gives "&Undo". A single mark, even at the very
      // end, is dropped.
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        plain += u'&';
        ++i;
      }
      continue;
    }
    plain += caption[i];
  }
  return plain;
}

// The caption is taken now and does not follow later changes of the action's text. A null action
// is ignored, so the entries can be used without a null check.
void TCustomisableMenuItemsList::AddOne(QAction* e) {
  if (e) fItems.push_back({e, StripHotKey(e->text())});
}

bool TCustomisableMenuItemsList::AddAString(const QString& s, const TCustomisableMenuItemsList& from) {
  const int index = from.CaptionIndexOf(s);
  if (index < 0) return false;
  // The holder is copied, so both lists refer to the same action.
  fItems.push_back(from.fItems[static_cast<size_t>(index)]);
  return true;
}

int TCustomisableMenuItemsList::CaptionIndexOf(const QString& aCaption) const {
  // The comparison is exact, case included, and the first match wins. A caption that still has its
  // hot-key marks must go through StripHotKey first.
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].caption == aCaption) return static_cast<int>(i);
  return -1;
}

void TCustomisableMenuItemsList::Clear() { fItems.clear(); }

QAction* TCustomisableMenuItemsList::Item(int index) const {
  return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].data : nullptr;
}

// Outside the list Item gives nullptr, so MenuTagOf has to accept one.
int32_t TCustomisableMenuItemsList::Tag(int index) const { return MenuTagOf(Item(index)); }

QString TCustomisableMenuItemsList::Caption(int index) const {
  return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].caption : QString();
}

int TCustomisableMenuItemsList::TagIndexOf(int32_t aTag) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (MenuTagOf(fItems[i].data) == aTag) return static_cast<int>(i);
  return -1;
}

int32_t TCustomisableMenuItemsList::TagIndexOfACaption(const QString& aCaption) const {
  const int index = CaptionIndexOf(aCaption);
  // A missing caption is caught here because Tag(-1) would answer 0 instead of -1.
  return index < 0 ? -1 : Tag(index);
}

void TCustomisableMenuItemsList::SortByCaption() {
  // Captions that differ only in case, such as "copy" and "Copy", count as equal and stay in the
  // order they had.
  std::stable_sort(fItems.begin(), fItems.end(), [](const TMyMenuItemHolder& a, const TMyMenuItemHolder& b) {
    return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
  });
}

bool TCustomisableMenuItemsList::SaveToStream(TStream& s) const {
  // The first failed write ends the saving, so what the stream then holds is incomplete and must
  // not be used.
  bool ok = s.WriteInt32(kStoredVersion) && s.WriteInt32(Count());
  for (const TMyMenuItemHolder& h : fItems) {
    if (!ok) break;
    // The shortcut comes from the action as it is at saving time, while the caption is the listed
    // one.
    ok = s.WriteInt32(MenuTagOf(h.data)) && s.WriteUInt16(ShortCutOfKeySequence(h.data->shortcut())) &&
         WriteAString(s, h.caption.toStdU16String());
  }
  return ok;
}

TStatus TCustomisableMenuItemsList::ReadFromStream(TStream& s, const TCustomisableMenuItemsList& from) {
  // Read into a local vector and moved over only after full success, which is what keeps the old
  // list on a failure.
  std::vector<TMyMenuItemHolder> items;
  if (std::string cause = ReadItems(s, from, items); !cause.empty()) return ReadFailure("", cause);
  fItems = std::move(items);
  return {};
}

TStatus TCustomisableMenuItemsList::SaveToFile(const std::string& path) const {
  // The whole form is built in memory first, so a failure while writing it leaves the file alone.
  TMemoryStream s;
  if (!SaveToStream(s)) return TStatus::Fail("Cannot save the customised menu items to " + path + ".");
  return s.SaveToFile(path);
}

TStatus TCustomisableMenuItemsList::LoadFromFile(const std::string& path, const TCustomisableMenuItemsList& from) {
  TFileReadStream s;
  // A failure to open is passed on as it is; the causes found by ReadItems get the path added by
  // ReadFailure.
  if (TStatus opened = s.Open(path); !opened) return opened;
  std::vector<TMyMenuItemHolder> items;
  if (std::string cause = ReadItems(s, from, items); !cause.empty()) return ReadFailure(path, cause);
  fItems = std::move(items);
  return {};
}

}  // namespace corvane
