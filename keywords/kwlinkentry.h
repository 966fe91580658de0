// One row of the key-word link list: a key word, its hits and the key words linked to it, each
// with how often the two occur within the link span; and its stream form with the older layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cvbaselistobject.h"

namespace corvane {

// One linked key word (8 bytes in a stream: the two Int32 in this order).
struct TKWLinkEntryLinkedInfoRec {
  int32_t link_wordtype_nums_1based = 0;  // wd_entry_number of the linked key word's plot row
  int32_t freq = 0;                       // how often the two occur within the span

  friend bool operator==(const TKWLinkEntryLinkedInfoRec&, const TKWLinkEntryLinkedInfoRec&) = default;
};

struct TKWLink_entry_rec {
  int32_t hits = 0;  // positions of the key word
  std::u16string w;  // the key word
  std::vector<TKWLinkEntryLinkedInfoRec> linked_words_info;

  friend bool operator==(const TKWLink_entry_rec&, const TKWLink_entry_rec&) = default;
};

class TKWLinkEntry : public TCVBaseListObject {
public:
  static constexpr int64_t kElementSize = 8;
  static constexpr int64_t kOldElementSize = 4;
  // Fewest bytes of an entry in a stream: hits, an empty word and no elements.
  static constexpr int64_t kMinStreamSize = 12;

  TKWLinkEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TKWLinkEntry(TCVBaseDataClass* list, TKWLink_entry_rec d);

  TKWLink_entry_rec data;

  void ZeroTheDataRec() override;
  void ConvertEntryToUnicode(uint32_t codePage) override;
  std::u16string MainWordOnly() const override { return data.w; }
  // Column 1 the word; a set column the category; other columns nothing.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // Int32 hits (−|hits| as written), the word, Int32 n, then n elements of 8 bytes when the
  // plot list's entry numbers are reliable; otherwise n × 4 bytes, and n × 4 more when the hits
  // are negative, which are passed over (the old numbers cannot be trusted). hits := |hits|.
  // False, the entry unchanged, on a short or damaged stream.
  bool ReadFromStream(TStream& s) override;
  // Int32 −|hits|, the word, Int32 n and the n elements; the entry's own hits stay as they were.
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.w; }
  int32_t MainWordFrequency() const override { return data.hits; }
  std::unique_ptr<TCVBaseListObject> Clone() override;
};

}  // namespace corvane
