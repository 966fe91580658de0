// The coloured segments of a drawn concordance line: order, overlaps, moves and cuts.
#include "concordance/sort_and_tag_merged_list.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace corvane {
namespace {

using Spans = std::vector<std::tuple<int32_t, int32_t, int32_t>>;  // kind, start, length

TSortAndTagMergedList ListOf(const Spans& spans) {
  TSortAndTagMergedList list;
  for (const auto& [kind, start, length] : spans) {
    TSortAndTagSegment s;
    s.kind = kind;
    s.start = start;
    s.length = length;
    list.Add(s);
  }
  return list;
}

Spans SpansOf(const TSortAndTagMergedList& list) {
  Spans r;
  for (const TSortAndTagSegment& s : list.Items()) r.emplace_back(s.kind, s.start, s.length);
  return r;
}

TEST(TSortAndTagMergedList, AddKeepsOnlySegmentsWithLength) {
  const TSortAndTagMergedList list = ListOf({{1, 0, 0}, {1, 3, -2}, {3, 4, 2}});
  EXPECT_EQ(SpansOf(list), (Spans{{3, 4, 2}}));
}

TEST(TSortAndTagMergedList, OverlapsAreResolvedInTextOrder) {
  struct Case { Spans in; Spans out; };
  const Case cases[] = {
      {{{3, 5, 3}, {1, 0, 2}}, {{1, 0, 2}, {3, 5, 3}}},                 // sorted by start
      {{{4, 0, 5}, {1, 3, 4}}, {{4, 0, 5}, {1, 5, 2}}},                 // the later word starts after
      {{{4, 0, 3}, {1, 1, 2}}, {{4, 0, 3}}},                            // swallowed entirely
      {{{3, 2, 3}, {7, 2, 3}}, {{7, 2, 3}}},                            // a tag first at one start
      {{{3, 0, 10}, {7, 4, 2}}, {{3, 0, 4}, {7, 4, 2}, {3, 6, 4}}},     // a tag splits a word
      {{{7, 0, 4}, {7, 2, 4}}, {{7, 0, 4}, {7, 4, 2}}},                 // tags clip tags
  };
  for (const Case& c : cases) {
    TSortAndTagMergedList list = ListOf(c.in);
    list.HandleAnyOverlaps();
    EXPECT_EQ(SpansOf(list), c.out);
  }
}

TEST(TSortAndTagMergedList, MoveFromShiftsLaterAndResizesSpanningSegments) {
  TSortAndTagMergedList list = ListOf({{1, 0, 2}, {3, 1, 6}, {5, 8, 2}});
  list.MoveFrom(4, 3);
  EXPECT_EQ(SpansOf(list), (Spans{{1, 0, 2}, {3, 1, 9}, {5, 11, 2}}));
  list.MoveFrom(1, -9);
  EXPECT_EQ(SpansOf(list), (Spans{{1, 0, 1}, {5, 2, 2}}));  // 1..9 removed
}

TEST(TSortAndTagMergedList, CutToKeepsWhatIsInside) {
  TSortAndTagMergedList list = ListOf({{1, 0, 2}, {3, 4, 4}, {5, 9, 3}, {6, 14, 1}});
  list.CutTo(3, 8);
  EXPECT_EQ(SpansOf(list), (Spans{{3, 1, 4}, {5, 6, 2}}));
  EXPECT_EQ(list.NodeStart(), 1);
  EXPECT_EQ(ListOf({{1, 0, 1}}).NodeStart(), -1);
}

}  // namespace
}  // namespace corvane
