// Reading a concordance line by word position: the word at a position, the outermost
// positions, how far a span reaches, the node's characters, blanking the node, the tags that
// end where words begin, and the small look-ups the concordance's lists share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "concordance/linevue_entry_rec.h"
#include "foundation/cvbasedataclass.h"

namespace corvane {

// The word at position p: the fixed array for 45..55, the left overflow list below (item
// p − (45 − n) of n), the right one above (item p − 56); all zero where the line has none.
TSortInfoRec GetWordPositionRec(const TLinevueEntryRec& line, int32_t p);
// 45 minus the left overflow count, or 55 plus the right overflow count.
int32_t OuterPositionOfLine(const TLinevueEntryRec& line, bool leftwards);
// The furthest position from the node towards limit that a span reaches without crossing a
// position with no word or a break of stopKind or stronger (stopKind 0: breaks do not stop it).
int32_t FindSpanBound(const TLinevueEntryRec& line, bool rightwards, int32_t limit, Tcollocates_stop_at stopKind);
// The 1-based index in the line text of a word starting at start.
inline int32_t CharIndexOfWord(int32_t midpoint, int32_t start) { return midpoint + start + 1; }
// The node's characters in lineChars (clipped to the text).
std::u16string NodeWordOfLine(std::u16string_view lineChars, const TLinevueEntryRec& line);
// Replaces the node's characters in text by spaces and, when width exceeds the node's length by
// d > 0, inserts d spaces in front of it and moves the words right of the node d further.
void BlankNodeInLine(std::u16string& text, int32_t width, TLinevueEntryRec& line);
// For positions 45..55: the 1-based index of the tag of the line that ends exactly where the
// word begins (tags taken in order, each for one word at most), 0 for none.
void RecomputeTagSortNumbers(TLinevueEntryRec& line);
// The kind of sort word of a sort level in the line's merged sort-and-tag list: 4, 5, 6 for
// levels 0, 1, 2; 0 for any other level.
int32_t SortLevelToMergeKind(int32_t level);
// Whether a tag of a line is shown: hidden mark-up kept in a hit (0, 1024) by bit 0 of the
// switches, text-unit markers (2062..2069) by bits 1 (sentence) to 4 (section), any other tag
// by the default.
bool TagKindShown(int32_t tagNumber, uint32_t switches, bool byDefault);
// The text from offset characters on (clipped to the text); empty when there is no text.
std::u16string_view TextAtOffset(const std::u16string* text, int32_t offset);
// The hit's place in its text unit of kind k (1 sentence .. 4 section) as a per cent of the
// unit's size (whole when wholePercent), with the unit's label; the raw place and size go in
// fRaw and fTotal. No value for a kind outside 1..4.
TNumericalData UnitPlacePercent(const TSearchStatsExtras& extras, bool wholePercent, int32_t k);

// Ordinal comparisons of two zero-terminated pattern words: negative, 0 or positive.
int32_t ComparePatternWordsAnsi(const char* a, const char* b);
int32_t ComparePatternWordsWide(const char16_t* a, const char16_t* b);

}  // namespace corvane
