// The entry base.
#include "foundation/cvbaselistobject.h"

#include <climits>

#include "foundation/cvbasedataclass.h"
#include "platform/runtime/stringforms.h"

namespace corvane {
namespace {

// Gives list entries their default behaviour: words come from the virtual MainWord methods, and
// questions about columns go to the parent list, which may be null. The category, its colour and
// the joined entries sit in a private object made on first need, so readers cope with its absence.
// Clone copies the record through the entry's own stream methods, while the private part has a
// separate stream form whose fields are written and read in the same order.
const TJoinList kNoJoins;

}  // namespace

TCVBaseListObject::~TCVBaseListObject() = default;

void TCVBaseListObject::ZeroTheDataRec() {
  fStates = 0;
  // The private object owns the joined entries, so they are destroyed with it.
  fPrivate.reset();
}

void TCVBaseListObject::ConvertEntryToUnicode(uint32_t) {}

bool TCVBaseListObject::IsDuplicateOf(const TCVBaseListObject& other) const {
  // The parts are compared one by one: prefix "un" with word "do" is no duplicate of the bare word
  // "undo", though both read alike when joined.
  return MainWordOnly() == other.MainWordOnly() && MainWordPrefix() == other.MainWordPrefix() &&
         MainWordSuffix() == other.MainWordSuffix();
}

float TCVBaseListObject::GetAValueAsSingle(int32_t row, int32_t column) const {
  // The parent takes the column first and the row second, the reverse of this method.
  return fParent ? fParent->NumericalValue(column, row) : kNoValue;
}

std::u16string TCVBaseListObject::GetAWordAsString(int32_t, int32_t column) const {
  if (column == ThisListsMainWordColumn()) return MainWordOnly();
  if (fParent && fParent->IsASetColumnColumn(column)) return GetCategory();
  return {};
}

std::u16string TCVBaseListObject::GetAWordPlusAffixesAsString(int32_t row, int32_t column) const {
  if (column == ThisListsMainWordColumn()) return MainWordPrefix() + MainWordOnly() + MainWordSuffix();
  return GetAWordAsString(row, column);
}

void TCVBaseListObject::SetAWordAsString(int32_t, int32_t column, std::u16string_view value) {
  // The base stores nothing for other columns, the main-word column included.
  if (fParent && fParent->IsASetColumnColumn(column)) SetCategoryString(value);
}

std::u16string TCVBaseListObject::GetAPrefixAsString(int32_t, int32_t column) const {
  return column == ThisListsMainWordColumn() ? MainWordPrefix() : std::u16string();
}

void TCVBaseListObject::SetAPrefixAsString(int32_t, int32_t, std::u16string_view) {}

std::u16string TCVBaseListObject::GetASuffixAsString(int32_t, int32_t column) const {
  return column == ThisListsMainWordColumn() ? MainWordSuffix() : std::u16string();
}

void TCVBaseListObject::SetASuffixAsString(int32_t, int32_t, std::u16string_view) {}

bool TCVBaseListObject::ReadFromStream(TStream&) { return true; }

bool TCVBaseListObject::SaveToStream(TStream&) { return true; }

int32_t TCVBaseListObject::ThisListsMainWordColumn() const { return fParent ? fParent->MainWordColumn() : 1; }

int32_t TCVBaseListObject::MainWordLength() const {
  // Counts UTF-16 units, so a character outside the basic plane counts as two.
  return static_cast<int32_t>(MainWordPrefix().size() + MainWordOnly().size() + MainWordSuffix().size());
}

// Returns null when there is no parent, when the parent makes no entry or when a stream step
// fails, so callers have to test the result.
std::unique_ptr<TCVBaseListObject> TCVBaseListObject::Clone() {
  if (fParent == nullptr) return nullptr;
  std::unique_ptr<TCVBaseListObject> copy = fParent->NewEntry();
  if (!copy) return nullptr;
  TMemoryStream s;
  // Writing leaves the position at the end, so the stream is rewound before the copy reads it.
  if (!SaveToStream(s) || !s.Seek(0)) return nullptr;
  // The record was written in the newest layout: read it as such.
  const int32_t version = fParent->GetVersionNumber();
  fParent->SetVersionNumber(INT32_MAX);
  const bool ok = copy->ReadFromStream(s);
  // The version belongs to the whole list, so it is put back before the result is tested and a
  // failed read leaves it unchanged too.
  fParent->SetVersionNumber(version);
  if (!ok) return nullptr;
  if (fPrivate) {
    // The record's stream does not carry the category, so it is copied by hand. This call also
    // creates the object that the next line uses directly.
    copy->EnsurePrivateObjExists().fCategory = fPrivate->fCategory;
    copy->fPrivate->fCategoryColour = fPrivate->fCategoryColour;
  }
  return copy;
}

void TCVBaseListObject::SetParentAs(TCVBaseDataClass* list) {
  fParent = list;
  // The holder follows the list, and a null list clears both. The loop below recurses, so entries
  // at every depth of joining move along.
  fHolder = list ? list->Holder() : nullptr;
  if (fPrivate)
    for (auto& j : fPrivate->fJoined)
      if (j) j->SetParentAs(list);
}

TCVPrivateEntryData& TCVBaseListObject::EnsurePrivateObjExists() {
  if (!fPrivate) fPrivate = std::make_unique<TCVPrivateEntryData>();
  return *fPrivate;
}

bool TCVBaseListObject::SavePrivateToStream(const TCVBaseDataClass&, TStream& s, const TStoredListInfoHolder&) const {
  const std::u16string category = GetCategory();
  // The mask drops kEntryNotForSaving: states 0x0B are stored as 0x03. The chain stops at the
  // first write that fails.
  return s.WriteInt32(kPrivateVersion) && s.WriteUInt8(fStates & kStoredEntryStates) &&
         s.WriteInt32(GetCategoryColour()) && WriteAString(s, category);
}

// The fields are read into locals first, so a failed read leaves the entry as it was.
bool TCVBaseListObject::ReadPrivateFromStream(TCVBaseDataClass&, TStream& s, TStoredListInfoHolder&) {
  int32_t version = 0, colour = 0;
  uint8_t states = 0;
  std::u16string category;
  if (!s.ReadInt32(version) || version < 1 || version > kPrivateVersion) return false;
  // A bit outside the stored states, such as 0x08, makes the read fail.
  if (!s.ReadUInt8(states) || (states & ~kStoredEntryStates) != 0) return false;
  if (!s.ReadInt32(colour) || !ReadAString(s, category)) return false;
  // The unstored state survives: current states 0x09 and stored states 0x02 give 0x0A.
  fStates = static_cast<uint8_t>((fStates & ~kStoredEntryStates) | states);
  TCVPrivateEntryData& p = EnsurePrivateObjExists();
  p.fCategoryColour = colour;
  p.fCategory = std::move(category);
  return true;
}

void TCVBaseListObject::AddPrivateJoinInstance(std::unique_ptr<TCVBaseListObject> joined) {
  if (!joined) return;
  EnsurePrivateObjExists().fJoined.push_back(std::move(joined));
}

std::u16string TCVBaseListObject::GetCategory() const { return fPrivate ? fPrivate->fCategory : std::u16string(); }

void TCVBaseListObject::SetCategoryString(std::u16string_view text) {
  // Clearing a category that was never set creates no private object, which would by itself make
  // PrivatePartWanted true.
  if (text.empty() && !fPrivate) return;
  EnsurePrivateObjExists().fCategory = std::u16string(text);
}

// The shared empty list outlives the call, so the returned reference stays valid without a private
// object.
const TJoinList& TCVBaseListObject::JoinList() const { return fPrivate ? fPrivate->fJoined : kNoJoins; }

int64_t TCVBaseListObject::TotalJoinedDatum() const {
  // The sum is kept in 64 bits because the 32-bit values of many entries can exceed int32_t
  // together.
  int64_t total = 0;
  for (const auto& j : JoinList())
    if (j) total += j->JoinedWordDatum();
  return total;
}

}  // namespace corvane
