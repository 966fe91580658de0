// Sets of menu command tags and of list types.
#include "toolwindow/menutagset.h"

#include "platform/runtime/identity.h"

namespace corvane {

TMenuTagSet TagSetOf(std::initializer_list<TTagRange> ranges) {
  TMenuTagSet set;
  for (const TTagRange& r : ranges)
    for (int32_t tag = r.first; tag <= r.last; ++tag) AddTag(set, tag);
  return set;
}

bool TagInSet(const TMenuTagSet& set, int32_t tag) {
  return tag >= 0 && tag < kMenuTagCount && set.test(static_cast<size_t>(tag));
}

void AddTag(TMenuTagSet& set, int32_t tag) {
  if (tag >= 0 && tag < kMenuTagCount) set.set(static_cast<size_t>(tag));
}

void RemoveTag(TMenuTagSet& set, int32_t tag) {
  if (tag >= 0 && tag < kMenuTagCount) set.reset(static_cast<size_t>(tag));
}

const TMenuTagSet& CheckableMenuItems() {
  // The auto-check items and radio items of the shared menu, "To centre" (whose mark the
  // concordance grids read) and 222, the one tag-display mode without an item.
  static const TMenuTagSet set = TagSetOf({46, 55, 77, 80, 81, 87, 100, 101, {105, 108}, 112, 114, {117, 121}, 131,
                                           138, 165, {176, 178}, 181, 185, 197, {219, 223}});
  return set;
}

bool IsCheckableTag(int32_t tag) { return TagInSet(CheckableMenuItems(), tag); }

const TListTypeSet& LemmatisableListTypes() {
  static const TListTypeSet set = [] {
    TListTypeSet s;
    for (int32_t t : {kListWordList, kListKeyWords, kListDetailedConsistency, kListWordListKind6, kListWordListKind7,
                      kListWordListKind8, kListWordListKind9, kListIndex})
      s.set(static_cast<size_t>(t));
    return s;
  }();
  return set;
}

bool IsLemmatisableListType(int32_t list_type) {
  return list_type >= 0 && list_type < kListTypeSetSize && LemmatisableListTypes().test(static_cast<size_t>(list_type));
}

}  // namespace corvane
