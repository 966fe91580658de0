// Walking a stored collocate or time-line list to keep its bytes.
#include "concordance/concordance_document_kept_list.h"

#include <exception>
#include <string>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/stringforms.h"

namespace corvane {
namespace {

// Collocate entry, version 13 on: the 28-byte head, the 20-byte lemma block, the 200-byte block.
constexpr int64_t kCollocateRawBytes = 28 + 20 + 200;
constexpr int64_t kCollocateHeadBytes = 28;
constexpr int32_t kCollocateWithVersion = 12;    // from here the "with" text is stored
constexpr int32_t kCollocateLemmaVersion = 13;   // from here the lemma blocks and frequencies
// Time-line entry: the first 109 bytes of its record; 8 bytes (hits, words) per period.
constexpr int64_t kTimeLineRawBytes = 109;
constexpr int64_t kTimeLinePeriodBytes = 8;
// The fewest bytes of a text of unknown length (form and count) and of a counted string.
constexpr int64_t kLeastUnknownLengthText = 8;
constexpr int64_t kLeastCountedString = 4;

bool SkipUnknownLengthText(TStream& s) {
  std::u16string text;
  return ReadUnknownLengthText(s, text);
}

bool SkipCountedString(TStream& s) {
  std::u16string text;
  return ReadAString(s, text);
}

// Int32 n, then n items of itemBytes.
bool SkipCountedItems(TStream& s, int64_t itemBytes) {
  int32_t n = 0;
  return s.ReadInt32(n) && n >= 0 && s.CountFits(n, itemBytes) && s.Skip(int64_t{n} * itemBytes);
}

bool SkipTimeLineEntry(TStream& s) {
  int32_t periods = 0;
  if (!s.ReadInt32(periods) || periods < 0 || !s.Skip(kTimeLineRawBytes) || !SkipCountedString(s)) return false;
  return s.CountFits(periods, kTimeLinePeriodBytes) && s.Skip(int64_t{periods} * kTimeLinePeriodBytes);
}

class TWalkedList;

// An entry that is only walked over.
class TWalkedEntry : public TCVBaseListObject {
public:
  TWalkedEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream&) override { return false; }
};

// The result-list part of a stored list, with entries walked over; no holder, so that walking
// changes nothing of the document.
class TWalkedList : public TCVBaseLemmaMatchCapableList {
public:
  explicit TWalkedList(TKeptListBytes::TKind kind)
      : TCVBaseLemmaMatchCapableList(nullptr, EntryFactoryOf<TWalkedEntry>(), 0,
                                     kind == TKeptListBytes::kCollocateList ? kListCollocates : kListTimeLine, 0),
        fKind(kind) {}

  int64_t EntryMinimumStreamSize() const override {
    if (fKind == TKeptListBytes::kTimeLineList) return 4 + kTimeLineRawBytes + kLeastCountedString;
    const int32_t v = GetVersionNumber();
    if (v >= kCollocateLemmaVersion) return kCollocateRawBytes + 3 * kLeastUnknownLengthText + kLeastCountedString + 4 + 4;
    return kCollocateHeadBytes + 3 * kLeastUnknownLengthText + (v >= kCollocateWithVersion ? kLeastCountedString : 0) + 4;
  }

  TKeptListBytes::TKind fKind;
  bool fLayoutUnknown = false;
};

bool TWalkedEntry::ReadFromStream(TStream& s) {
  auto* list = dynamic_cast<TWalkedList*>(Parent());
  if (list == nullptr) return false;
  try {
    if (list->fKind == TKeptListBytes::kTimeLineList) return SkipTimeLineEntry(s);
    const int32_t v = list->GetVersionNumber();
    if (v <= TKeptListBytes::kLastDocumentDependentCollocateVersion) {
      list->fLayoutUnknown = true;
      return false;
    }
    if (!s.Skip(v >= kCollocateLemmaVersion ? kCollocateRawBytes : kCollocateHeadBytes)) return false;
    for (int i = 0; i < 3; ++i)  // word, prefix, suffix
      if (!SkipUnknownLengthText(s)) return false;
    if (v >= kCollocateWithVersion && !SkipCountedString(s)) return false;
    if (!SkipCountedItems(s, 4)) return false;  // the position frequencies
    return v < kCollocateLemmaVersion || SkipCountedItems(s, 4);  // the lemma position frequencies
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TKeptListBytes::TReadResult TKeptListBytes::ReadFromStream(TStream& s) {
  const int64_t start = s.Position();
  TWalkedList walked(fKind);
  if (!walked.ReadFromStream(s)) return walked.fLayoutUnknown ? kLayoutUnknown : kFailed;
  const int32_t expectedType = fKind == kCollocateList ? kListCollocates : kListTimeLine;
  if (walked.StoredListInfo().fListType != expectedType) return kFailed;
  // A time line closes with its overall entry.
  if (fKind == kTimeLineList && !SkipTimeLineEntry(s)) return kFailed;
  const int64_t end = s.Position();
  std::vector<uint8_t> bytes(static_cast<size_t>(end - start));
  if (!s.Seek(start) || !s.ReadExact(bytes.data(), bytes.size())) return kFailed;
  fBytes = std::move(bytes);
  fCount = walked.Count();
  fVersion = walked.GetVersionNumber();
  return kKept;
}

bool TKeptListBytes::SaveToStream(TStream& s) const {
  return fBytes.empty() || s.WriteExact(fBytes.data(), fBytes.size());
}

void TKeptListBytes::Clear() {
  fBytes.clear();
  fCount = 0;
  fVersion = 0;
}

}  // namespace corvane
