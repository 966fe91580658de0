// The words of a concordance line by position: one word's place, length, break and tag, and the
// lists that hold the positions outside the line's fixed array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

// A word position 0..101 relative to the hit: 50 the node, 49 the first word to its left, 51 the
// first to its right.
using TConcordance_span_type = uint8_t;
inline constexpr TConcordance_span_type NodePosition = 50;
inline constexpr int32_t kLowestSpanPosition = 0;
inline constexpr int32_t kHighestSpanPosition = 101;
// The positions kept in the line's fixed array.
inline constexpr int32_t kFirstFixedPosition = 45;
inline constexpr int32_t kLastFixedPosition = 55;
inline constexpr int32_t kFixedPositions = kLastFixedPosition - kFirstFixedPosition + 1;

// The kind of text-unit break that bounds a word: collocate spans stop at it.
using Tcollocates_stop_at = uint8_t;
enum : Tcollocates_stop_at {
  kStopAtNothing = 0,
  kStopAtPunctuation = 1,
  kStopAtSentence = 2,
  kStopAtParagraph = 3,
  kStopAtHeading = 4,
  kStopAtSection = 5,
};

// One word of the line at one position; 6 bytes in streams: Int16 start, Int16 length, Byte
// break, Byte tag number.
struct TSortInfoRec {
  static constexpr size_t kSize = 6;

  int16_t start_position = 0;  // offset of the word's first character from the line's midpoint
  int16_t coll_length = 0;     // characters; 0: no word at this position
  Tcollocates_stop_at barrier = kStopAtNothing;
  uint8_t Tag_number_1Based = 0;  // 0: no tag attached

  bool ReadFromStream(TStream& s);
  bool SaveToStream(TStream& s) const;

  friend bool operator==(const TSortInfoRec&, const TSortInfoRec&) = default;
};

// An ordered list of word positions.
class TSortInfoRecList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  void Add(const TSortInfoRec& rec) { fItems.push_back(rec); }
  void Clear() { fItems.clear(); }
  // Item i; all zero when i is out of range.
  TSortInfoRec Get(int32_t i) const;
  // Item i for changing; i must be in range.
  TSortInfoRec& Item(int32_t i) { return fItems[static_cast<size_t>(i)]; }
  const std::vector<TSortInfoRec>& Items() const { return fItems; }

  // Appends n records of 6 bytes. False, with the list as it was, when n is negative, more
  // records than the stream holds, or the stream ends early. The parent's version is for
  // layouts to come; every version so far stores the same 6 bytes.
  bool ReadFromStream(int32_t n, int32_t parentVersion, TStream& s);
  // Each item's 6 bytes, in list order (no count).
  bool SaveToStream(TStream& s) const;

  friend bool operator==(const TSortInfoRecList&, const TSortInfoRecList&) = default;

private:
  std::vector<TSortInfoRec> fItems;
};

// Item i of an overflow list; zeros when out of range.
TSortInfoRec GetSortInfoOfItem(const TSortInfoRecList& list, int32_t i);

}  // namespace corvane
