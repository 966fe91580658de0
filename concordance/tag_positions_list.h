// The mark-up tags found inside a concordance line: each tag's place, length, colours and
// number, and the list's head with the node's place and the tags that end where words begin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "concordance/sort_info_rec_list.h"
#include "platform/runtime/streams.h"

namespace corvane {

class TStoredTagSwapList;

// One tag inside the line text; 16 bytes in streams: Int16 length, Int16 index, Int32
// foreground, Int32 background, Int16 tag number, 2 zero bytes.
struct TTagPositionRec {
  static constexpr size_t kSize = 16;

  int16_t used_length = 0;   // characters; 0 after SetToZeroLength
  int16_t tag_position = 0;  // 0-based index in the line text
  std::array<int32_t, 2> tag_colours{};  // foreground, background (0xRRGGBB)
  int16_t tagnumber_1Based = 0;          // number of the tag among the document's saved tags

  bool ReadFromStream(TStream& s);
  bool SaveToStream(TStream& s) const;

  friend bool operator==(const TTagPositionRec&, const TTagPositionRec&) = default;
};

// The head of a line's tag list; 64 bytes in streams: Int32 version, Int32 node index, Byte
// started-with-tag, a zero byte, 11 Int16 tag numbers for positions 45..55, 32 zero bytes.
struct TTagPositionsExtraRec {
  static constexpr size_t kSize = 64;
  // Lowest version written.
  static constexpr int32_t kWrittenVersion = 2;

  int32_t version = 0;             // 0: a list read without a head
  int32_t centre_sw_position = 0;  // index of the node in the line text
  bool search_word_started_with_Tag = false;
  // For positions 45..55: the 1-based index in this list of the tag that ends exactly where the
  // word begins; 0 for none.
  std::array<int16_t, kFixedPositions> tag_sort_numbers_1Based{};

  bool ReadFromStream(TStream& s);
  bool SaveToStream(TStream& s) const;

  friend bool operator==(const TTagPositionsExtraRec&, const TTagPositionsExtraRec&) = default;
};

class TTagPositionsList {
public:
  TTagPositionsExtraRec extrainfo;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  void Add(const TTagPositionRec& rec) { fItems.push_back(rec); }
  // Zeroes the head and removes every tag.
  void Clear();
  // Item i; i must be in range.
  const TTagPositionRec& Item(int32_t i) const { return fItems[static_cast<size_t>(i)]; }
  TTagPositionRec& Item(int32_t i) { return fItems[static_cast<size_t>(i)]; }
  const std::vector<TTagPositionRec>& Items() const { return fItems; }

  // Reads n tags, the 64-byte head first when n is negative. A list without a head (version 0)
  // marks the node as starting with a tag when a tag stands at the node's index. False, with the
  // list as it was, when the count does not fit the stream or the stream ends early.
  bool ReadFromStream(int32_t n, TStream& s);
  // The head (its version raised to at least 2), then each tag's 16 bytes; no count.
  bool SaveToStream(TStream& s);
  // Each tag numbered 1..the saved tags' count takes that saved tag's two colours.
  void ChangeColoursTo(const TStoredTagSwapList& savedTags);
  // Tag i's length becomes 0; nothing when i is out of range.
  void SetToZeroLength(int32_t i);

  friend bool operator==(const TTagPositionsList&, const TTagPositionsList&) = default;

private:
  std::vector<TTagPositionRec> fItems;
};

// Item i's record; when out of range all zero but tagnumber_1Based −1.
TTagPositionRec GetTagPositionOfItem(const TTagPositionsList& list, int32_t i);
// Item i's tag number; 0 when out of range.
int32_t TagNumberOfItem(const TTagPositionsList& list, int32_t i);

}  // namespace corvane
