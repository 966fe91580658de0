// The coloured segments of a drawn concordance line.
#include "concordance/sort_and_tag_merged_list.h"

#include <algorithm>

namespace corvane {
namespace {

// Keeps the coloured segments of a line ordered and disjoint while its text is edited. Segments
// are gathered with Add, then HandleAnyOverlaps sorts them and settles conflicts in favour of
// tags. MoveFrom and CutTo afterwards shift or clip the same fItems to follow insertions, removals
// and trimming, without sorting again.
bool IsTag(const TSortAndTagSegment& s) { return s.kind == kSegmentTag; }

bool Before(const TSortAndTagSegment& a, const TSortAndTagSegment& b) {
  if (a.start != b.start) return a.start < b.start;
  if (IsTag(a) != IsTag(b)) return IsTag(a);
  return a.kind < b.kind;
}

}  // namespace

void TSortAndTagMergedList::Add(const TSortAndTagSegment& segment) {
  if (segment.length > 0) fItems.push_back(segment);
}

void TSortAndTagMergedList::SortStringPosition() { std::stable_sort(fItems.begin(), fItems.end(), Before); }

void TSortAndTagMergedList::HandleAnyOverlaps() {
  SortStringPosition();
  std::vector<TSortAndTagSegment> pending = std::move(fItems);
  std::vector<TSortAndTagSegment> kept;
  for (size_t i = 0; i < pending.size(); ++i) {
    // A copy is needed because the insertion into pending below can move its elements.
    TSortAndTagSegment s = pending[i];
    // One segment can reach several kept ones: words 0–5 and 3–8 become 0–5 and 5–8, and a tag at
    // 4–6 then displaces the second and shortens the first.
    while (!kept.empty() && s.length > 0 && s.start < kept.back().End()) {
      TSortAndTagSegment& back = kept.back();
      if (IsTag(s) && !IsTag(back)) {
        // The word gives way to the tag; what of it lies after the tag comes back later.
        TSortAndTagSegment tail = back;
        tail.start = s.End();
        tail.length = back.End() - s.End();
        back.length = s.start - back.start;
        if (back.length <= 0) kept.pop_back();
        if (tail.length > 0) {
          // Word 0–10 with a tag at 4–7 leaves 0–4, and the tail 7–10 is queued in sorted place to
          // be checked against later segments.
          auto at = std::upper_bound(pending.begin() + static_cast<std::ptrdiff_t>(i) + 1, pending.end(), tail, Before);
          pending.insert(at, tail);
        }
      } else {
        // Otherwise the later segment loses its overlapped start, and vanishes if wholly covered.
        const int32_t end = s.End();
        s.start = back.End();
        s.length = end - s.start;
      }
    }
    if (s.length > 0) kept.push_back(s);
  }
  fItems = std::move(kept);
}

void TSortAndTagMergedList::MoveFrom(int32_t from, int32_t delta) {
  for (TSortAndTagSegment& s : fItems) {
    int32_t b = s.start, e = s.End();
    if (delta >= 0) {
      // Inserting 2 at 5 turns 3–7 into 3–9 and 5–7 into 7–9, while 3–5 stays.
      if (b >= from) b += delta;
      if (e > from) e += delta;
    } else {
      // The characters from..from − delta are gone.
      if (b > from) b = std::max(from, b + delta);
      if (e > from) e = std::max(from, e + delta);
    }
    s.start = b;
    s.length = e - b;
  }
  std::erase_if(fItems, [](const TSortAndTagSegment& s) { return s.length <= 0; });
}

void TSortAndTagMergedList::CutTo(int32_t first, int32_t length) {
  for (TSortAndTagSegment& s : fItems) {
    // With first 10 and length 20, 8–14 becomes 0–4, while 35–40 gets a negative length and is
    // erased.
    const int32_t b = std::max(s.start - first, 0), e = std::min(s.End() - first, length);
    s.start = b;
    s.length = e - b;
  }
  std::erase_if(fItems, [](const TSortAndTagSegment& s) { return s.length <= 0; });
}

int32_t TSortAndTagMergedList::NodeStart() const {
  // If a tag has split the node, the first piece in list order answers.
  for (const TSortAndTagSegment& s : fItems)
    if (s.kind == kSegmentNode) return s.start;
  return -1;
}

}  // namespace corvane
