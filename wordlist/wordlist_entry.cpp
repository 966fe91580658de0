// A word-list row: its cells, edits, stream form and copies.
#include "wordlist/wordlist_entry.h"

#include <bit>
#include <cmath>
#include <string>

#include "foundation/cvbaseholder.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

// Serves the cells of a word-list row to the grid, takes edits back, and moves the row's record to
// and from a stream. The cell methods first ask EntryOfRow which entry answers, because in the
// frequency-order view the entry that is called need not be the one shown on that row. Reading
// follows the parent list's version, while saving writes one layout with all fields, so a row read
// from an old list goes out in the newer form.
constexpr int32_t kFormAnsi = 0;
constexpr int32_t kFormUnicode = 1;
// Int32 form and Int32 count of an empty string.
constexpr int64_t kEmptyStringBytes = 8;

std::u16string Decimal(int64_t v) { return U16(std::to_string(v)); }

}  // namespace

// Two Int32 counts make 8 bytes, the dispersion adds 4, and an empty string still takes 8 for its
// form and count. So version 10 gives 16, version 21 gives 32 and version 22 gives 36.
int64_t TWordlistEntry::MinimumStreamSize(int32_t listVersion) {
  if (listVersion <= kLastVersionWithoutAffixes) return 8 + kEmptyStringBytes;
  if (listVersion <= kLastVersionWithoutDispersion) return 8 + 3 * kEmptyStringBytes;
  return 12 + 3 * kEmptyStringBytes;
}

TCVWordList* TWordlistEntry::WordList() const { return dynamic_cast<TCVWordList*>(Parent()); }

// Outside the frequency-order view, or without a word list as parent, the row number is ignored
// and this entry answers. In that view the row is checked against the size of the order before it
// is converted, so a row past the end gives nullptr.
const TWordlistEntry* TWordlistEntry::EntryOfRow(int32_t row) const {
  const TCVWordList* list = WordList();
  if (list == nullptr || list->GridKind() != kGridWordListByFrequency) return this;
  if (row < 0 || static_cast<size_t>(row) >= list->fFreqNums.size()) return nullptr;
  return list->At(list->ConvertedForFrequency(row));
}

// Shares the const lookup so that reads and edits map a row alike. The cast gives back the write
// access that the caller of this overload already has.
TWordlistEntry* TWordlistEntry::EntryOfRow(int32_t row) {
  return const_cast<TWordlistEntry*>(static_cast<const TWordlistEntry*>(this)->EntryOfRow(row));
}

void TWordlistEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TWordlist_entry_rec();
}

void TWordlistEntry::ConvertEntryToUnicode(uint32_t codePage) {
  ConvertFromCodePage(data.fWord, codePage);
  ConvertFromCodePage(data.fPrefix, codePage);
  ConvertFromCodePage(data.fSuffix, codePage);
}

std::u16string TWordlistEntry::GetAWordAsString(int32_t row, int32_t column) const {
  const TWordlistEntry* e = EntryOfRow(row);
  if (e == nullptr) return {};
  switch (column) {
    case 1: return e->data.fWord;
    case 2: return Decimal(e->data.fFreq);
    case 4: return Decimal(e->data.fNTexts);
    case 8: return e->GetCategory();
    // The base is named outright: a virtual call on e would map the same row to e again and
    // recurse without end.
    default: return e->TCVBaseListObject::GetAWordAsString(row, column);
  }
}

std::u16string TWordlistEntry::GetAWordPlusAffixesAsString(int32_t row, int32_t column) const {
  if (column != 1) return GetAWordAsString(row, column);
  const TWordlistEntry* e = EntryOfRow(row);
  return e ? e->WordWithAffixes() : std::u16string();
}

void TWordlistEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  TWordlistEntry* e = EntryOfRow(row);
  if (e == nullptr) return;
  // Set once an entry is found but before the value is parsed, so number text that does not parse
  // marks the list as well.
  if (Parent()) Parent()->SetModified(kModifiedEdited);
  switch (column) {
    case 1: e->data.fWord = std::u16string(value); break;
    case 2: DecimalValue(value, e->data.fFreq); break;
    case 4: DecimalValue(value, e->data.fNTexts); break;
    case 8: e->SetCategoryString(value); break;
    default: e->TCVBaseListObject::SetAWordAsString(row, column, value); break;
  }
}

std::u16string TWordlistEntry::GetAPrefixAsString(int32_t row, int32_t column) const {
  if (column != 1) return {};
  const TWordlistEntry* e = EntryOfRow(row);
  return e ? e->data.fPrefix : std::u16string();
}

void TWordlistEntry::SetAPrefixAsString(int32_t row, int32_t, std::u16string_view value) {
  if (TWordlistEntry* e = EntryOfRow(row)) e->data.fPrefix = std::u16string(value);
}

std::u16string TWordlistEntry::GetASuffixAsString(int32_t row, int32_t column) const {
  if (column != 1) return {};
  const TWordlistEntry* e = EntryOfRow(row);
  return e ? e->data.fSuffix : std::u16string();
}

void TWordlistEntry::SetASuffixAsString(int32_t row, int32_t, std::u16string_view value) {
  if (TWordlistEntry* e = EntryOfRow(row)) e->data.fSuffix = std::u16string(value);
}

bool TWordlistEntry::ReadFromStream(TStream& s) {
  TCVWordList* list = WordList();
  const int32_t version = Parent() ? Parent()->GetVersionNumber() : TCVWordList::kWordListVersion;
  // Filled apart from the row, so a read that fails halfway leaves the old data in place.
  TWordlist_entry_rec r;
  if (!s.ReadInt32(r.fNTexts) || !s.ReadInt32(r.fFreq)) return false;
  if (version > kLastVersionWithoutDispersion) {
    if (!s.ReadSingle(r.fDispersion) || !std::isfinite(r.fDispersion)) return false;
  }
  if (!ReadUnknownLengthText(s, r.fWord)) return false;
  if (version > kLastVersionWithoutAffixes) {
    if (!ReadUnknownLengthText(s, r.fPrefix) || !ReadUnknownLengthText(s, r.fSuffix)) return false;
  }
  data = std::move(r);
  // The list is handed this entry itself, so the new record has to be in place first.
  if (list) list->NoteEntryRead(*this);
  return true;
}

bool TWordlistEntry::SaveToStream(TStream& s) {
  // An entry without a holder is written as Unicode.
  const int32_t form = Holder() == nullptr || Holder()->Unicode() ? kFormUnicode : kFormAnsi;
  // A short record goes out in one write.
  const size_t units = data.fWord.size() + data.fPrefix.size() + data.fSuffix.size();
  if (form == kFormUnicode && units <= 200) {
    // Room for the two counts and the dispersion (12), form and length of three strings (24), and
    // 200 UTF-16 units (400). The word "cat" without affixes takes 12 + 24 + 6 = 42 bytes. Raising
    // the limit of 200 units means enlarging this array too.
    uint8_t b[12 + 24 + 400];
    size_t at = 0;
    auto put32 = [&](uint32_t v) {
      // Shifting puts the low byte first whatever the machine's own byte order.
      for (int i = 0; i < 4; ++i) b[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto putText = [&](const std::u16string& t) {
      put32(static_cast<uint32_t>(form));
      put32(static_cast<uint32_t>(t.size()));
      for (char16_t c : t) {
        b[at++] = static_cast<uint8_t>(c & 0xFF);
        b[at++] = static_cast<uint8_t>(c >> 8);
      }
    };
    put32(static_cast<uint32_t>(data.fNTexts));
    put32(static_cast<uint32_t>(data.fFreq));
    put32(std::bit_cast<uint32_t>(data.fDispersion));
    putText(data.fWord);
    putText(data.fPrefix);
    putText(data.fSuffix);
    return s.WriteExact(b, at);
  }
  return s.WriteInt32(data.fNTexts) && s.WriteInt32(data.fFreq) && s.WriteSingle(data.fDispersion) &&
         WriteUnknownLengthPointer(s, data.fWord, form) && WriteUnknownLengthPointer(s, data.fPrefix, form) &&
         WriteUnknownLengthPointer(s, data.fSuffix, form);
}

std::unique_ptr<TCVBaseListObject> TWordlistEntry::Clone() {
  // The parent makes the new entry when there is one, so the copy is of the list's own entry kind;
  // the cast below gives nullptr if that is no word-list entry.
  std::unique_ptr<TCVBaseListObject> copy =
      Parent() ? Parent()->NewEntry() : std::make_unique<TWordlistEntry>(nullptr, Holder());
  auto* e = dynamic_cast<TWordlistEntry*>(copy.get());
  if (e == nullptr) return nullptr;
  e->data = data;
  if (const TCVPrivateEntryData* p = PrivateObj()) {
    e->SetCategoryString(p->fCategory);
    if (p->fCategoryColour != 0) e->SetCategoryColour(p->fCategoryColour);
  }
  return copy;
}

}  // namespace corvane
