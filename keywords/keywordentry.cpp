// A key-word row: its cells, edits, stream forms and copies.
#include "keywords/keywordentry.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <string>

#include "foundation/cvbaseholder.h"
#include "keywords/keywordlist.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Moves one row between three forms: the record in memory, the bytes of a stream and the text of
// grid cells. Reading builds a separate record in the layout chosen by the parent list's version,
// checks it and only then puts it in place, after which the list learns of tags and of the
// frequency. Saving writes one fixed layout, so a stream holding it must be read as a version
// above 22. Cell reads and edits are chosen by column, and columns not handled here go to the base
// class.
constexpr int32_t kFormAnsi = 0;
constexpr int32_t kFormUnicode = 1;
// Int32 form and Int32 count of an empty string; Int32 count of empty notes.
constexpr int64_t kEmptyStringBytes = 8;
constexpr int64_t kEmptyNotesBytes = 4;

std::u16string Decimal(int64_t v) { return U16(std::to_string(v)); }

// The named fields of a stored record from its raw bytes; the bytes no field names are dropped.
void TakeNamedFields(const uint8_t* raw, size_t size, TKeyword_entry_rec& rec) {
  // A 12-byte record fills only the two frequencies and the keyness, so clearing first makes the
  // later fields zero. Of 48 bytes just the first 44 are copied.
  rec.fixed.Clear();
  rec.fixed.View().CopyIn(0, std::span<const uint8_t>(raw, std::min(size, TKeyword_entry_rec::kStoredSize)));
  // Rebuilding field by field zeroes bytes 20 to 23, 29 to 31 and 36 to 43. Record equality
  // compares these bytes too, so leftovers would make equal rows differ.
  rec.fixed = rec.StoredBytes();
}

}  // namespace

TFixedRecord<TKeyword_entry_rec::kStoredSize> TKeyword_entry_rec::StoredBytes() const {
  TFixedRecord<kStoredSize> out;
  TRecordView v = out.View();
  v.SetInt32(kFreqAt, Freq());
  v.SetInt32(kRefFreqAt, RefFreq());
  v.SetSingle(kKeynessAt, Keyness());
  v.SetInt32(kNTextsAt, NTexts());
  v.SetSingle(kBICAt, BICScore());
  v.SetSingle(kLogRatioAt, LogRatio());
  v.SetBool(kNegativeAt, Negative());
  v.SetInt32(kRefNTextsAt, RefNTexts());
  return out;
}

// Version 10 gives 12 + 8 = 20 bytes, version 22 gives 48 + 24 = 72 and version 23 gives 44 + 4 +
// 24 = 72.
int64_t TKeyWordEntry::MinimumStreamSize(int32_t listVersion) {
  if (listVersion <= kLastVersionWithoutAffixes) return kOldestRecordSize + kEmptyStringBytes;
  if (listVersion <= kLastVersionWithoutNotes) return kPointerRecordSize + 3 * kEmptyStringBytes;
  return TKeyword_entry_rec::kStoredSize + kEmptyNotesBytes + 3 * kEmptyStringBytes;
}

TKeyWordEntry::TKeyWordEntry(TCVBaseDataClass* parent, TKeyword_entry_rec d)
    : TCVBaseListObject(parent, parent ? parent->Holder() : nullptr), data(std::move(d)) {}

// Null both without a parent and when the parent is another kind of list, so callers must test it.
TKeyWordList* TKeyWordEntry::KeyWordList() const { return dynamic_cast<TKeyWordList*>(Parent()); }

void TKeyWordEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TKeyword_entry_rec();
}

void TKeyWordEntry::ConvertEntryToUnicode(uint32_t codePage) {
  ConvertFromCodePage(data.word, codePage);
  ConvertFromCodePage(data.suffix, codePage);
  ConvertFromCodePage(data.prefix, codePage);
}

std::u16string TKeyWordEntry::GetAWordAsString(int32_t row, int32_t column) const {
  switch (column) {
    case TKeyWordList::kColKeyWord: {
      // An entry outside a key-word list has no tag display to follow and shows the bare word.
      const TKeyWordList* list = KeyWordList();
      return TKeyWordList::TagDisplayedWord(data, list ? list->TagDisplay() : 0);
    }
    case TKeyWordList::kColFreq: return Decimal(data.Freq());
    case TKeyWordList::kColTexts: return Decimal(data.NTexts());
    case TKeyWordList::kColRefFreq: return Decimal(data.RefFreq());
    case TKeyWordList::kColSet: return GetCategory();
    default: return TCVBaseListObject::GetAWordAsString(row, column);
  }
}

void TKeyWordEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  switch (column) {
    case TKeyWordList::kColKeyWord: data.word = std::u16string(value); break;
    case TKeyWordList::kColFreq: {
      int32_t v = 0;
      if (DecimalValue(value, v)) data.SetFreq(v);
      break;
    }
    case TKeyWordList::kColSet: SetCategoryString(value); break;
    // Returning here leaves the modified mark below to the columns this class edits itself.
    default: TCVBaseListObject::SetAWordAsString(row, column, value); return;
  }
  if (Parent()) Parent()->SetModified(kModifiedEdited);
}

std::u16string TKeyWordEntry::GetAPrefixAsString(int32_t, int32_t column) const {
  return column == TKeyWordList::kColKeyWord ? data.prefix : std::u16string();
}

void TKeyWordEntry::SetAPrefixAsString(int32_t, int32_t column, std::u16string_view value) {
  if (column == TKeyWordList::kColKeyWord) data.prefix = std::u16string(value);
}

std::u16string TKeyWordEntry::GetASuffixAsString(int32_t, int32_t column) const {
  return column == TKeyWordList::kColKeyWord ? data.suffix : std::u16string();
}

void TKeyWordEntry::SetASuffixAsString(int32_t, int32_t column, std::u16string_view value) {
  if (column == TKeyWordList::kColKeyWord) data.suffix = std::u16string(value);
}

bool TKeyWordEntry::ReadFromStream(TStream& s) {
  try {
    // An exception while reading ends as false with the old data intact, since ReadBody fills a
    // local record first.
    return ReadBody(s);
  } catch (const std::exception&) {
    return false;
  }
}

bool TKeyWordEntry::ReadBody(TStream& s) {
  // An entry without a parent is read in the layout SaveToStream writes, so it can read back its
  // own output.
  const int32_t version = Parent() ? Parent()->GetVersionNumber() : kNotesVersion;
  TKeyword_entry_rec r;
  uint8_t raw[kPointerRecordSize] = {};
  if (version <= kLastVersionWithoutAffixes) {
    if (!s.ReadExact(raw, kOldestRecordSize)) return false;
    TakeNamedFields(raw, kOldestRecordSize, r);
    if (!ReadUnknownLengthText(s, r.word)) return false;
  } else {
    // The 48-byte layout's notes pointer (+44) is no use once read.
    const size_t size = version <= kLastVersionWithoutNotes ? kPointerRecordSize : TKeyword_entry_rec::kStoredSize;
    if (!s.ReadExact(raw, size)) return false;
    TakeNamedFields(raw, size, r);
    if (version > kLastVersionWithoutNotes && !r.notes.ReadFromStream(s)) return false;
    if (!ReadUnknownLengthText(s, r.prefix) || !ReadUnknownLengthText(s, r.suffix) || !ReadUnknownLengthText(s, r.word)) return false;
  }
  // A NaN or infinite score is refused before it reaches the list, because a NaN compares false
  // with every number and would upset sorting.
  if (!std::isfinite(r.Keyness()) || !std::isfinite(r.BICScore()) || !std::isfinite(r.LogRatio())) return false;
  // Up to version 21 the sign decides: a keyness of -15.2 sets the flag, 15.2 or 0 clears it.
  // Version 22 and later keep the stored byte.
  if (version <= kLastVersionWithoutNegative) r.SetNegative(r.Keyness() < 0);
  // Nothing before this line touches the entry. The steps after it must use data, as r has been
  // moved from.
  data = std::move(r);
  if (TCVBaseDataClass* list = Parent()) {
    if (!data.prefix.empty() || !data.suffix.empty()) list->StoredListInfo().fCarriesTags = true;
    list->WidenFrequencyRange(data.Freq());
  }
  return true;
}

bool TKeyWordEntry::SaveToStream(TStream& s) {
  try {
    const int32_t form = Holder() == nullptr || Holder()->Unicode() ? kFormUnicode : kFormAnsi;
    // The order must match ReadBody: record, notes, prefix, suffix, word. The first failed write
    // stops the chain, and bytes already written stay in the stream.
    return data.StoredBytes().WriteTo(s) && data.notes.SaveToStream(s) &&
           WriteUnknownLengthPointer(s, data.prefix, form) && WriteUnknownLengthPointer(s, data.suffix, form) &&
           WriteUnknownLengthPointer(s, data.word, form);
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<TCVBaseListObject> TKeyWordEntry::Clone() {
  // The parent makes the copy, so that it is of the list's own entry class. Null is returned if
  // that is not a key-word entry.
  std::unique_ptr<TCVBaseListObject> copy =
      Parent() ? Parent()->NewEntry() : std::make_unique<TKeyWordEntry>(nullptr, Holder());
  auto* e = dynamic_cast<TKeyWordEntry*>(copy.get());
  if (e == nullptr) return nullptr;
  e->data = data;
  if (const TCVPrivateEntryData* p = PrivateObj()) {
    e->SetCategoryString(p->fCategory);
    if (p->fCategoryColour != 0) e->SetCategoryColour(p->fCategoryColour);
  }
  return copy;
}

}  // namespace corvane
