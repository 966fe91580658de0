// Word positions of a concordance line: look-ups, span bounds, the node's text, blanking, tag
// sort numbers and the small shared look-ups.
#include "concordance/concordance_line_positions.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// A line with a word at every fixed position, marked by its length (position p has length
// p − 40), and n left and m right overflow items marked the same way.
TLinevueEntryRec LineWithOverflow(int n, int m) {
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  // Lengths run from 5 at position 45 to 15 at 55, so a length read back tells which position it
  // came from.
  for (int p = 45; p <= 55; ++p) line.base.Fixed(p).coll_length = static_cast<int16_t>(p - 40);
  // Left item i belongs to position 45 − n + i and gets that position plus 60: with n = 3 the
  // lengths are 102, 103 and 104. The added 100 keeps them apart from the fixed and right-hand
  // lengths.
  for (int i = 0; i < n; ++i) line.other_left_collocs.Add({0, static_cast<int16_t>(45 - n + i - 40 + 100), 0, 0});
  for (int i = 0; i < m; ++i) line.other_right_collocs.Add({0, static_cast<int16_t>(56 + i - 40), 0, 0});
  return line;
}

TEST(GetWordPositionRec, FixedAndOverflowPositions) {
  const TLinevueEntryRec none = LineWithOverflow(0, 0);
  const TLinevueEntryRec both = LineWithOverflow(3, 2);
  // With three left and two right items the line covers 42 to 57. A position outside that, or
  // outside the whole range such as −1 or 200, answers a record of zeros and not an error.
  struct Case {
    const TLinevueEntryRec* line;
    int p;
    int length;  // 0: all zero
  } cases[] = {
      {&none, 44, 0},       {&none, 56, 0},       {&none, 45, 5},       {&none, 50, 10}, {&none, 55, 15},
      {&both, 44, 44 + 60}, {&both, 42, 42 + 60}, {&both, 41, 0},       {&both, 56, 16}, {&both, 57, 17},
      {&both, 58, 0},       {&both, 0, 0},        {&both, 101, 0},      {&both, -1, 0},  {&both, 200, 0},
  };
  for (const Case& c : cases) {
    const TSortInfoRec r = GetWordPositionRec(*c.line, c.p);
    EXPECT_EQ(r.coll_length, c.length) << c.p;
    if (c.length == 0) {
      EXPECT_EQ(r, TSortInfoRec()) << c.p;
    }
  }
  // The outermost positions come from the list sizes: 45 − 3 = 42 and 55 + 2 = 57. With empty
  // lists they are the ends of the fixed array.
  EXPECT_EQ(OuterPositionOfLine(both, true), 42);
  EXPECT_EQ(OuterPositionOfLine(both, false), 57);
  EXPECT_EQ(OuterPositionOfLine(none, true), 45);
  EXPECT_EQ(OuterPositionOfLine(none, false), 55);
}

TEST(FindSpanBound, StopsAtGapsAndBreaksOfTheKind) {
  TLinevueEntryRec sentence = LineWithOverflow(3, 3);
  // A break belongs to the gap after its word. Going left, the break on 47 shuts out 47 itself and
  // the bound is 48; going right, the break on 52 comes after 52, which still belongs to the span.
  sentence.base.Fixed(47).barrier = kStopAtSentence;
  sentence.base.Fixed(52).barrier = kStopAtParagraph;
  // A length of 0 means there is no word. Leftwards the bound is the last word before the gap, 47;
  // rightwards it is the empty position itself, 53, or 59 when the list ends at 58.
  TLinevueEntryRec gap = LineWithOverflow(0, 0);
  gap.base.Fixed(53).coll_length = 0;
  gap.base.Fixed(46).coll_length = 0;
  struct Case {
    const TLinevueEntryRec* line;
    bool rightwards;
    int limit;
    Tcollocates_stop_at stop;
    int expected;
  } cases[] = {
      {&sentence, false, 45, kStopAtSentence, 48},     // word 47 carries the break
      {&sentence, false, 45, kStopAtParagraph, 45},    // a weaker break does not stop
      {&sentence, false, 40, kStopAtNothing, 42},      // the line's outermost word
      {&sentence, false, 50, kStopAtSentence, 50},
      {&sentence, true, 55, kStopAtSentence, 52},      // word 52 itself carries the break
      {&sentence, true, 55, kStopAtSection, 55},
      {&sentence, true, 70, kStopAtNothing, 59},       // past the last right word
      {&gap, true, 55, kStopAtNothing, 53},
      {&gap, false, 45, kStopAtNothing, 47},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindSpanBound(*c.line, c.rightwards, c.limit, c.stop), c.expected)
        << c.rightwards << " " << c.limit << " " << int{c.stop};
}

// Start counts from the midpoint, so NodeLine(3, 1, 3) and NodeLine(4, 0, 3) describe the same
// characters.
TLinevueEntryRec NodeLine(int16_t midpoint, int16_t start, int16_t length) {
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  line.base.midpoint = midpoint;
  line.base.Node() = {start, length, 0, 0};
  return line;
}

TEST(NodeWordOfLine, CharactersOfTheNodeClippedToTheText) {
  // The character index counts from 1: 4 + 2 + 1 = 7.
  EXPECT_EQ(CharIndexOfWord(4, 2), 7);
  EXPECT_EQ(NodeWordOfLine(u"the cat sat", NodeLine(4, 0, 3)), u"cat");
  EXPECT_EQ(NodeWordOfLine(u"the cat sat", NodeLine(3, 1, 3)), u"cat");
  EXPECT_EQ(NodeWordOfLine(u"the cat", NodeLine(4, 0, 30)), u"cat");
  EXPECT_EQ(NodeWordOfLine(u"the cat", NodeLine(40, 0, 3)), u"");
  // A node that would begin before the text gives an empty word, while one that is too long is cut
  // at the end of the text.
  EXPECT_EQ(NodeWordOfLine(u"the cat", NodeLine(0, -2, 3)), u"");
}

TEST(BlankNodeInLine, BlanksTheNodeOnly) {
  // The node's characters give way to exactly width blanks, and the blanks around it stay: width 5
  // between two blanks makes 7. With length 10, only the 3 characters there are get replaced.
  struct Case {
    std::u16string text;
    int16_t midpoint, length;
    int width;
    std::u16string expected;
  } cases[] = {
      {u"the cat sat", 4, 3, 3, u"the     sat"},
      {u"cat sat", 0, 3, 3, u"    sat"},             // a node at the line's start
      {u"the cat sat", 4, 3, 5, u"the       sat"},   // two more spaces
      {u"the cat", 4, 10, 3, u"the    "},            // clipped to the text
  };
  for (const Case& c : cases) {
    // Both the text and the line are changed by the call, so each case works on copies of its own.
    std::u16string text = c.text;
    TLinevueEntryRec line = NodeLine(c.midpoint, 0, c.length);
    BlankNodeInLine(text, c.width, line);
    EXPECT_EQ(text, c.expected) << c.width;
  }
}

TEST(BlankNodeInLine, WideningMovesEveryWordRightOfTheNode) {
  std::u16string text = u"a cat b c d e f g h";
  // The node grows from 3 to 7 characters, so each start to its right rises by 4, in the fixed
  // array (4 to 8) and in the overflow list (16 to 20). Starts to its left don't change. Missing
  // one of them would make a position point at the wrong letter.
  TLinevueEntryRec line = NodeLine(2, 0, 3);
  line.base.Fixed(49).start_position = -2;
  line.base.Fixed(51) = {4, 1, 0, 0};
  line.other_right_collocs.Add({16, 1, 0, 0});
  BlankNodeInLine(text, 7, line);
  EXPECT_EQ(text, u"a" + std::u16string(9, u' ') + u"b c d e f g h");
  EXPECT_EQ(line.base.Fixed(49).start_position, -2);
  EXPECT_EQ(line.base.Fixed(51).start_position, 8);
  EXPECT_EQ(text[static_cast<size_t>(line.base.midpoint + line.base.Fixed(51).start_position)], u'b');
  EXPECT_EQ(line.other_right_collocs.Get(0).start_position, 20);
  EXPECT_EQ(text[static_cast<size_t>(line.base.midpoint + 20)], u'h');
}

TEST(RecomputeTagSortNumbers, TagEndingWhereAWordBegins) {
  // "<a>x <b>node y<c>z": words at 3 (x), 8 (node), 13 (y), 17 (z).
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  line.base.midpoint = 8;
  line.base.Fixed(48).start_position = -5;
  line.base.Fixed(49).start_position = -3;  // no tag ends at 5
  line.base.Fixed(50).start_position = 0;
  line.base.Fixed(51).start_position = 5;
  line.base.Fixed(52).start_position = 9;
  // These starts put the words at character 28, where no tag ends.
  for (int p : {45, 46, 47, 53, 54, 55}) line.base.Fixed(p).start_position = 20;
  line.tag_positions_in_line.Add({3, 0, {0, 0}, 1});
  line.tag_positions_in_line.Add({3, 5, {0, 0}, 2});
  line.tag_positions_in_line.Add({3, 14, {0, 0}, 3});
  // Filled with 9 so that the zeros expected below must have been written by the call.
  line.tag_positions_in_line.extrainfo.tag_sort_numbers_1Based.fill(9);
  RecomputeTagSortNumbers(line);
  const auto& n = line.tag_positions_in_line.extrainfo.tag_sort_numbers_1Based;
  // Entry i is position 45 + i. Tag 1 ends at 0 + 3 = 3, where the word of position 48 begins (8 −
  // 5); tag 2 ends at 8, the node; tag 3 ends at 17, position 52.
  const std::array<int16_t, 11> expected{0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0};
  EXPECT_EQ(n, expected);
}

TEST(TagKindShown, HiddenMarkupAndMarkersBySwitchBits) {
  // Bit 1 governs tags 0 and 1024, and bits 2, 4, 8 and 16 the marker pairs from 2062/2063 to
  // 2068/2069. For these the default has no say: 2063 with 0x1D, every bit but 2, is hidden
  // although the default is true. Other numbers, such as 5, 2061 and 2070, follow the default.
  struct Case {
    int tag;
    uint32_t switches;
    bool byDefault, shown;
  } cases[] = {
      {0, 1, false, true},       {1024, 0, true, false},   {2062, 2, false, true},  {2063, 0x1D, true, false},
      {2064, 4, false, true},    {2065, 0x1B, true, false}, {2066, 8, false, true}, {2067, 0x17, true, false},
      {2068, 16, false, true},   {2069, 0x0F, true, false}, {5, 0x1F, false, false}, {5, 0, true, true},
      {2061, 0x1F, false, false}, {2070, 0x1F, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TagKindShown(c.tag, c.switches, c.byDefault), c.shown) << c.tag << " " << c.switches;
}

TEST(TextAtOffset, ClippedAndEmptyWithoutText) {
  // A negative offset reads from the beginning; an offset at or behind the end, or no text at all,
  // gives an empty view.
  const std::u16string t = u"abcdef";
  EXPECT_EQ(TextAtOffset(&t, 2), u"cdef");
  EXPECT_EQ(TextAtOffset(&t, 6), u"");
  EXPECT_EQ(TextAtOffset(&t, 60), u"");
  EXPECT_EQ(TextAtOffset(&t, -3), u"abcdef");
  EXPECT_EQ(TextAtOffset(nullptr, 2), u"");
}

TEST(UnitPlacePercent, PlaceInUnitAsShare) {
  TSearchStatsExtras e;
  e.SetPlaceInUnit(kUnitSentence, 1);
  e.SetUnitSize(kUnitSentence, 3);
  // The section has a place but no size, so the share has to be 0 instead of a division by zero.
  e.SetPlaceInUnit(kUnitSection, 5);
  const TNumericalData exact = UnitPlacePercent(e, false, kUnitSentence);
  EXPECT_NEAR(exact.fValue, 100.0 / 3, 1e-4);
  EXPECT_EQ(exact.fLabel, u"sentences");
  EXPECT_EQ(exact.fRaw, 1);
  EXPECT_EQ(exact.fTotal, 3);
  EXPECT_EQ(UnitPlacePercent(e, true, kUnitSentence).fValue, 33);
  EXPECT_EQ(UnitPlacePercent(e, true, kUnitSection).fValue, 0);  // size not known yet
  // Units 0 and 5 lie outside the known units and give kNoValue, which differs from a share of 0.
  EXPECT_EQ(UnitPlacePercent(e, true, 0).fValue, kNoValue);
  EXPECT_EQ(UnitPlacePercent(e, true, 5).fValue, kNoValue);
}

TEST(ComparePatternWords, OrdinalOnBothForms) {
  EXPECT_LT(ComparePatternWordsAnsi("abc", "abd"), 0);
  // As a signed char \xE9 would be negative and sort before "z".
  EXPECT_GT(ComparePatternWordsAnsi("ab\xE9", "abz"), 0);  // 8-bit characters compare unsigned
  EXPECT_EQ(ComparePatternWordsAnsi("abc", "abc"), 0);
  EXPECT_LT(ComparePatternWordsAnsi("ab", "abc"), 0);
  // Capitals come before small letters because the code units are compared, not the alphabet.
  EXPECT_LT(ComparePatternWordsWide(u"Zeta", u"alpha"), 0);
  EXPECT_GT(ComparePatternWordsWide(u"\u00e9", u"z"), 0);
  EXPECT_EQ(ComparePatternWordsWide(u"x", u"x"), 0);
  // A null pointer compares like an empty word.
  EXPECT_EQ(ComparePatternWordsWide(nullptr, u""), 0);
  // Levels 0 and 2 give 4 plus the level; 3 is past the three sort stages and gives 0.
  EXPECT_EQ(SortLevelToMergeKind(0), 4);
  EXPECT_EQ(SortLevelToMergeKind(2), 6);
  EXPECT_EQ(SortLevelToMergeKind(3), 0);
}

}  // namespace
}  // namespace corvane
