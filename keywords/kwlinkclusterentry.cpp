// One row of the link-cluster list and its stream form.
#include "keywords/kwlinkclusterentry.h"

#include <utility>

#include "foundation/cvbasedataclass.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"

namespace corvane {
namespace {

constexpr int32_t kMainColumn = 1;

}  // namespace

// A null list is allowed and gives a null holder, so an entry can exist outside a list.
TKWLinkClusterEntry::TKWLinkClusterEntry(TCVBaseDataClass* list, TKWLinkClusterRec d)
    : TCVBaseListObject(list, list ? list->Holder() : nullptr), data(std::move(d)) {}

void TKWLinkClusterEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TKWLinkClusterRec();
}

void TKWLinkClusterEntry::ConvertEntryToUnicode(uint32_t codePage) { ConvertFromCodePage(data.cluster, codePage); }

std::u16string TKWLinkClusterEntry::GetAWordAsString(int32_t, int32_t column) const {
  if (column == kMainColumn) return data.cluster;
  if (Parent() && Parent()->IsASetColumnColumn(column)) return GetCategory();
  return {};
}

void TKWLinkClusterEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  if (column != kMainColumn) {
    TCVBaseListObject::SetAWordAsString(row, column, value);
    return;
  }
  // Changing the cluster marks the parent list as modified; an entry without a parent just takes
  // the text.
  data.cluster = std::u16string(value);
  if (Parent()) Parent()->SetModified(kModifiedEdited);
}

bool TKWLinkClusterEntry::ReadFromStream(TStream& s) {
  // Both fields are read into a local record and moved over once they have succeeded, so a failed
  // read leaves the entry as it was.
  TKWLinkClusterRec r;
  if (!ReadAString(s, r.cluster) || !s.ReadInt32(r.freq)) return false;
  data = std::move(r);
  return true;
}

// The order must match ReadFromStream, and a failed write of the cluster stops the frequency from
// being written.
bool TKWLinkClusterEntry::SaveToStream(TStream& s) { return WriteAString(s, data.cluster) && s.WriteInt32(data.freq); }

std::unique_ptr<TCVBaseListObject> TKWLinkClusterEntry::Clone() {
  auto copy = std::make_unique<TKWLinkClusterEntry>(Parent(), data);
  // The category and its colour live outside data, so the constructor does not carry them over. A
  // colour of 0 is not passed on.
  if (const TCVPrivateEntryData* p = PrivateObj()) {
    copy->SetCategoryString(p->fCategory);
    if (p->fCategoryColour != 0) copy->SetCategoryColour(p->fCategoryColour);
  }
  return copy;
}

}  // namespace corvane
