// Joins and unjoins of list entries, and the category keys.
#include "toolwindow/listedits.h"

#include <memory>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaselistobject.h"

namespace corvane {

// Changes which entries of a result list are joined under which head. JoinARange leaves the
// joining to the list's own Join, while UnJoin works on the head's stored copies and restores or
// adds back the entries they stand for. UnJoinAll runs UnJoin by index over the list as it grows.
int32_t JoinARange(TCVBaseDataClass& list, const std::vector<int32_t>& items) {
  if (items.size() < 2) return 0;
  const int32_t head = items.front();
  int32_t joined = 0;
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i] != head && list.Join(head, items[i], true)) ++joined;
  return joined;
}

int32_t UnJoin(TCVBaseDataClass& list, int32_t head) {
  TCVBaseListObject* h = list.Get(head);
  if (h == nullptr || !h->HasJoined()) return 0;
  // Taking the copies out first leaves the head with an empty join list while the loop below hands
  // them on one by one.
  TJoinList copies = std::move(h->PrivateObj()->fJoined);
  h->PrivateObj()->fJoined.clear();
  int32_t taken = 0;
  for (std::unique_ptr<TCVBaseListObject>& copy : copies) {
    if (!copy) continue;
    TCVBaseListObject* original = nullptr;
    // The search stops at the first match. Testing the joined-elsewhere state keeps an ordinary
    // entry that equals the copy from being taken for the joined one.
    for (int32_t i = 0; i < list.Count() && original == nullptr; ++i) {
      TCVBaseListObject* e = list.Get(i);
      if (e != nullptr && e != h && e->HasState(kEntryJoinedElsewhere) && e->IsDuplicateOf(*copy)) original = e;
    }
    if (original != nullptr) {
      original->SetState(kEntryJoinedElsewhere, false);
      original->SetState(kEntryDeleted, false);
    } else {
      list.Add(std::move(copy));
    }
    ++taken;
  }
  list.SetModified(kModifiedJoins);
  return taken;
}

int32_t UnJoinAll(TCVBaseDataClass& list) {
  int32_t taken = 0;
  // Entries added back have nothing joined, so the growing count is harmless.
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.GetHasJoined(i)) taken += UnJoin(list, i);
  return taken;
}

bool CategoryMeansClearCategory(char16_t key) { return key == u' ' || key == u'\b' || key == 0x7F; }

}  // namespace corvane
