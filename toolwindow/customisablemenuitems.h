// The lists of menu commands that a user may put on the tool bar and in the right-click menu of
// the grids, and their stored form.
//
// Stored form (little-endian): Int32 version (1), Int32 count, then per item Int32 tag, UInt16
// shortcut (menushortcut.h form) and the caption without its hot-key marks (Int32 count of UTF-16
// units, then the units).
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

class QAction;

namespace corvane {

// A caption without its hot-key marks: "&Undo" gives "Undo", "&&" gives "&".
QString StripHotKey(const QString& caption);

// One listed menu item; the list never owns the item.
struct TMyMenuItemHolder {
  QAction* data = nullptr;
  QString caption;  // the item's caption without hot-key marks, as listed
};

class TCustomisableMenuItemsList {
public:
  static constexpr int32_t kStoredVersion = 1;

  void AddOne(QAction* e);
  // Adds the item of the other list whose caption is s; answers whether there was one.
  bool AddAString(const QString& s, const TCustomisableMenuItemsList& from);
  // The index of the item with the caption (compared as listed), or -1.
  int CaptionIndexOf(const QString& aCaption) const;
  void Clear();
  int Count() const { return static_cast<int>(fItems.size()); }
  // The item at the index; nullptr outside the list.
  QAction* Item(int index) const;
  // The tag at the index; 0 outside the list.
  int32_t Tag(int index) const;
  // The listed caption at the index; empty outside the list.
  QString Caption(int index) const;
  int TagIndexOf(int32_t aTag) const;
  // The tag of the item with the caption, or -1.
  int32_t TagIndexOfACaption(const QString& aCaption) const;
  // Sorts by caption, compared without case; equal captions keep their order.
  void SortByCaption();

  // Writes the stored form; false when the stream fails.
  bool SaveToStream(TStream& s) const;
  // Reads the stored form and takes, for each stored tag, the item of `from` with that tag. A
  // damaged or foreign form, a count beyond the bytes left, or a tag that `from` lacks is refused
  // with the cause, and the list stays as it was.
  TStatus ReadFromStream(TStream& s, const TCustomisableMenuItemsList& from);
  // The same through a file; the save replaces the file atomically.
  TStatus SaveToFile(const std::string& path) const;
  TStatus LoadFromFile(const std::string& path, const TCustomisableMenuItemsList& from);

private:
  std::vector<TMyMenuItemHolder> fItems;
};

}  // namespace corvane
