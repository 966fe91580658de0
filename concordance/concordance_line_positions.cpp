// Word positions of a concordance line: look-ups, span bounds, blanking and tag numbers.
#include "concordance/concordance_line_positions.h"

#include <algorithm>
#include <array>

#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// Tag numbers of a line's hidden mark-up and of the text-unit markers (2048 + marker number).
constexpr int32_t kHiddenInHitTag = 1024;
constexpr int32_t kFirstMarkerTag = 2062;  // sentence start; then sentence end, paragraph, ...
constexpr int32_t kLastMarkerTag = 2069;   // section end

std::u16string UnitLabel(int32_t k) {
  switch (k) {
    case kUnitSentence: return U16(Res(R::CVSentences));
    case kUnitParagraph: return U16(Res(R::CVParagraphs));
    case kUnitHeading: return U16(Res(R::CVHeadings));
    case kUnitSection: return U16(Res(R::CVSections));
    default: return {};
  }
}

}  // namespace

TSortInfoRec GetWordPositionRec(const TLinevueEntryRec& line, int32_t p) {
  if (p >= kFirstFixedPosition && p <= kLastFixedPosition) return line.base.Fixed(p);
  // The left list runs from the outermost word inwards, so its last item is position 44: with 3
  // items, positions 42, 43 and 44 are items 0, 1 and 2. Adding a word at the outer end therefore
  // shifts the index of every other item.
  if (p < kFirstFixedPosition) return line.other_left_collocs.Get(p - (kFirstFixedPosition - line.other_left_collocs.Count()));
  return line.other_right_collocs.Get(p - (kLastFixedPosition + 1));
}

int32_t OuterPositionOfLine(const TLinevueEntryRec& line, bool leftwards) {
  return leftwards ? kFirstFixedPosition - line.other_left_collocs.Count()
                   : kLastFixedPosition + line.other_right_collocs.Count();
}

int32_t FindSpanBound(const TLinevueEntryRec& line, bool rightwards, int32_t limit, Tcollocates_stop_at stopKind) {
  auto stops = [&](int32_t p) {
    const TSortInfoRec w = GetWordPositionRec(line, p);
    return w.coll_length == 0 || (stopKind != kStopAtNothing && w.barrier >= stopKind);
  };
  // Rightwards the loop tests the position it is leaving, leftwards the one it is about to enter.
  // A break held by position 51 thus still lets a rightward span take in 51, while a break held by
  // 49 keeps a leftward span at 50.
  int32_t p = NodePosition;
  if (rightwards) {
    while (p < limit && !stops(p)) ++p;
  } else {
    while (p > limit && !stops(p - 1)) --p;
  }
  return p;
}

std::u16string NodeWordOfLine(std::u16string_view lineChars, const TLinevueEntryRec& line) {
  const TSortInfoRec& node = line.base.Node();
  // Word starts are relative to the midpoint and may be negative, so the sum is range-checked
  // before it becomes an unsigned index. A node running past the end is cut short by substr.
  const int64_t from = int64_t{line.base.midpoint} + node.start_position;
  if (from < 0 || from >= static_cast<int64_t>(lineChars.size()) || node.coll_length <= 0) return {};
  return std::u16string(lineChars.substr(static_cast<size_t>(from), static_cast<size_t>(node.coll_length)));
}

void BlankNodeInLine(std::u16string& text, int32_t width, TLinevueEntryRec& line) {
  TSortInfoRec& node = line.base.Node();
  const int64_t length = static_cast<int64_t>(text.size());
  const int64_t b = std::clamp<int64_t>(int64_t{line.base.midpoint} + node.start_position, 0, length);
  // A negative length counts as 0, so e is never below b and the fill range stays valid.
  const int64_t e = std::min<int64_t>(length, b + std::max<int16_t>(node.coll_length, 0));
  std::fill(text.begin() + b, text.begin() + e, u' ');
  const int32_t d = width - node.coll_length;
  if (d <= 0) return;
  text.insert(static_cast<size_t>(b), static_cast<size_t>(d), u' ');
  // With width 10 and a node of 4, d is 6: the blank field becomes 10 wide and the words at 51 and
  // beyond start 6 later. The node and the words to its left keep their starts, because the
  // insertion is at the node's own start.
  for (int32_t p = NodePosition + 1; p <= kLastFixedPosition; ++p)
    line.base.Fixed(p).start_position = static_cast<int16_t>(line.base.Fixed(p).start_position + d);
  for (int32_t i = 0; i < line.other_right_collocs.Count(); ++i) {
    TSortInfoRec& r = line.other_right_collocs.Item(i);
    r.start_position = static_cast<int16_t>(r.start_position + d);
  }
}

void RecomputeTagSortNumbers(TLinevueEntryRec& line) {
  TTagPositionsList& tags = line.tag_positions_in_line;
  int32_t from = 0;
  for (int32_t p = kFirstFixedPosition; p <= kLastFixedPosition; ++p) {
    const int32_t c = line.base.midpoint + line.base.Fixed(p).start_position;
    int16_t number = 0;
    for (int32_t j = from; j < tags.Count(); ++j) {
      if (tags.Item(j).tag_position + tags.Item(j).used_length == c) {
        number = static_cast<int16_t>(j + 1);
        // The search for the next word resumes after the matched tag. A word without a match
        // leaves from unchanged, so no tag is lost to it.
        from = j + 1;
        break;
      }
    }
    tags.extrainfo.tag_sort_numbers_1Based[static_cast<size_t>(p - kFirstFixedPosition)] = number;
  }
}

int32_t SortLevelToMergeKind(int32_t level) { return level >= 0 && level <= 2 ? 4 + level : 0; }

bool TagKindShown(int32_t tagNumber, uint32_t switches, bool byDefault) {
  if (tagNumber == 0 || tagNumber == kHiddenInHitTag) return (switches & 1u) != 0;
  if (tagNumber >= kFirstMarkerTag && tagNumber <= kLastMarkerTag) {
    // Integer division puts a unit's start and end markers on one switch: 2062 and 2063 give bit
    // 1, 2064 and 2065 give bit 2.
    const int32_t bit = 1 + (tagNumber - kFirstMarkerTag) / 2;  // sentence 1 .. section 4
    return (switches & (1u << bit)) != 0;
  }
  return byDefault;
}

std::u16string_view TextAtOffset(const std::u16string* text, int32_t offset) {
  if (text == nullptr) return {};
  // A negative offset gives the whole text and one past the end an empty view. The view points
  // into the caller's string, so it holds only while that string lives unchanged.
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text->size())));
  return std::u16string_view(*text).substr(at);
}

TNumericalData UnitPlacePercent(const TSearchStatsExtras& extras, bool wholePercent, int32_t k) {
  TNumericalData r;
  if (!TSearchStatsExtras::ValidKind(k)) return r;
  r.fRaw = extras.PlaceInUnit(k);
  r.fTotal = extras.UnitSize(k);
  r.fValue = static_cast<float>(IntegerAsPercent(wholePercent, extras.PlaceInUnit(k), extras.UnitSize(k)));
  r.fHasDecimals = !wholePercent;
  r.fLabel = UnitLabel(k);
  return r;
}

int32_t ComparePatternWordsAnsi(const char* a, const char* b) {
  // Bytes are compared unsigned, so 0xE9 sorts after 'z'; a null pointer counts as an empty word.
  const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*x != 0 && *x == *y) ++x, ++y;
  return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

int32_t ComparePatternWordsWide(const char16_t* a, const char16_t* b) {
  const std::u16string_view x = a ? a : u"", y = b ? b : u"";
  // The order is by UTF-16 code unit, so surrogate pairs sort before characters from U+E000 up.
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace corvane
