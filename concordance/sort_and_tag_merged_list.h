// The coloured segments of the concordance line being drawn: context words, highlighted
// collocates, the node, the words the sort stages use and the mark-up tags, in text order and
// without overlaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane {

// Segment kinds.
enum TSortAndTagKind : int32_t {
  kSegmentContextWord = 1,
  kSegmentHighlight = 2,
  kSegmentNode = 3,
  kSegmentSortStage1 = 4,  // 4, 5, 6: the sort stages (SortLevelToMergeKind)
  kSegmentSortStage3 = 6,
  kSegmentTag = 7,
};

struct TSortAndTagSegment {
  int32_t kind = 0;
  int32_t start = 0;   // 0-based index in the shown text
  int32_t length = 0;  // characters
  int32_t tag_number = 0;
  int32_t text_colour = -1;  // a tag's colours (0xRRGGBB; −1 the grid's own)
  int32_t background_colour = -1;
  bool context_tag = false;  // the line's context tag
  bool hidden = false;       // a tag removed from the shown text

  int32_t End() const { return start + length; }
  friend bool operator==(const TSortAndTagSegment&, const TSortAndTagSegment&) = default;
};

// The root type the list base hands to the grid.
class TSortAndTagList {
public:
  virtual ~TSortAndTagList() = default;
};

class TSortAndTagMergedList : public TSortAndTagList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  void Clear() { fItems.clear(); }
  // Segments of no length are not kept.
  void Add(const TSortAndTagSegment& segment);
  const TSortAndTagSegment& Item(int32_t i) const { return fItems[static_cast<size_t>(i)]; }
  TSortAndTagSegment& Item(int32_t i) { return fItems[static_cast<size_t>(i)]; }
  const std::vector<TSortAndTagSegment>& Items() const { return fItems; }

  // By start; at the same start a tag first, then by kind.
  void SortStringPosition();
  // In sorted order each segment starts no earlier than the one before ends (a tag is never cut:
  // a word segment it overlaps is cut instead); segments left empty are removed.
  void HandleAnyOverlaps();
  // delta characters inserted at from (a negative delta: that many removed there): later
  // segments move, one across from grows or shrinks, one left empty is removed.
  void MoveFrom(int32_t from, int32_t delta);
  // Keeps what lies inside 0..length after the text was cut to begin at first; segments
  // outside are removed, those across an end clipped.
  void CutTo(int32_t first, int32_t length);
  // The start of the node segment; −1 when there is none.
  int32_t NodeStart() const;

private:
  std::vector<TSortAndTagSegment> fItems;
};

}  // namespace corvane
