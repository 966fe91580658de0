// One row of the key-word link list and its stream form.
#include "keywords/kwlinkentry.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <utility>

#include "foundation/cvbasedataclass.h"
#include "keywords/kwlinklist.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"

namespace corvane {
namespace {

// Keeps a key word with its hits and linked words, and moves that record to and from a stream. The
// reader asks the owning list whether the plot numbers can be trusted, then loads the linked
// elements or steps over them, so the plot list must have its final state before links are read.
// The writer has a single layout, and the sign it puts on the hits tells the reader how wide the
// elements are.
constexpr int32_t kMainColumn = 1;

}  // namespace

TKWLinkEntry::TKWLinkEntry(TCVBaseDataClass* list, TKWLink_entry_rec d)
    : TCVBaseListObject(list, list ? list->Holder() : nullptr), data(std::move(d)) {}

void TKWLinkEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TKWLink_entry_rec();
}

void TKWLinkEntry::ConvertEntryToUnicode(uint32_t codePage) { ConvertFromCodePage(data.w, codePage); }

std::u16string TKWLinkEntry::GetAWordAsString(int32_t, int32_t column) const {
  if (column == kMainColumn) return data.w;
  if (Parent() && Parent()->IsASetColumnColumn(column)) return GetCategory();
  return {};
}

void TKWLinkEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  if (column != kMainColumn) {
    TCVBaseListObject::SetAWordAsString(row, column, value);
    return;
  }
  data.w = std::u16string(value);
  if (Parent()) Parent()->SetModified(kModifiedEdited);
}

bool TKWLinkEntry::ReadFromStream(TStream& s) {
  try {
    const auto* list = dynamic_cast<const TKWLinkList*>(Parent());
    // An entry whose parent is not a TKWLinkList has no plot list to doubt, so its elements are
    // loaded.
    const bool reliable = list == nullptr || list->NumbersReliable();
    TKWLink_entry_rec r;
    int32_t hits = 0, n = 0;
    // INT32_MIN is refused because std::abs further down has no int32_t result for it, and a
    // negative n would become a huge size in resize.
    if (!s.ReadInt32(hits) || hits == INT32_MIN || !ReadAString(s, r.w) || !s.ReadInt32(n) || n < 0) return false;
    if (reliable) {
      if (!s.CountFits(n, kElementSize)) return false;
      r.linked_words_info.resize(static_cast<size_t>(n));
      for (TKWLinkEntryLinkedInfoRec& e : r.linked_words_info)
        if (!s.ReadInt32(e.link_wordtype_nums_1based) || !s.ReadInt32(e.freq)) return false;
    } else {
      // The sign gives the width: with n = 3, hits of -7 pass over 24 bytes and hits of 7 pass
      // over 12.
      const int64_t size = hits < 0 ? 2 * kOldElementSize : kOldElementSize;
      if (!s.CountFits(n, size) || !s.Skip(n * size)) return false;
    }
    r.hits = std::abs(hits);
    data = std::move(r);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TKWLinkEntry::SaveToStream(TStream& s) {
  // Hits of 7 and of -7 both go out as -7, which marks 8-byte elements; 0 stays 0.
  const int32_t hits = data.hits < 0 ? data.hits : -data.hits;
  if (!s.WriteInt32(hits) || !WriteAString(s, data.w)) return false;
  if (!s.WriteInt32(static_cast<int32_t>(data.linked_words_info.size()))) return false;
  for (const TKWLinkEntryLinkedInfoRec& e : data.linked_words_info)
    if (!s.WriteInt32(e.link_wordtype_nums_1based) || !s.WriteInt32(e.freq)) return false;
  return true;
}

std::unique_ptr<TCVBaseListObject> TKWLinkEntry::Clone() {
  auto copy = std::make_unique<TKWLinkEntry>(Parent(), data);
  // The category is kept outside data, so the constructor does not bring it along; a colour of 0
  // counts as none set.
  if (const TCVPrivateEntryData* p = PrivateObj()) {
    copy->SetCategoryString(p->fCategory);
    if (p->fCategoryColour != 0) copy->SetCategoryColour(p->fCategoryColour);
  }
  return copy;
}

}  // namespace corvane
