// Concordance line assembly: the window, hidden mark-up, compaction, word positions, tags and
// the tag context of a hit.
#include "concordance/concordance_line_assembler.h"

#include <algorithm>
#include <limits>

#include "foundation/section_starts_list.h"
#include "foundation/text_tag_handler.h"

namespace corvane {
namespace {

// Turns a hit in a text buffer into a stored line and describes the words and tags around it.
// BuildConcordanceLine cuts a window around the hit, drops hidden mark-up and squeezes white
// space, keeping one kind per character in ftemp_wchar_kinds. The word walks read those kinds, not
// the characters, so they need the kinds of the line just built. They fill
// fTempSortPositionsArray, which is then shared out between the line's fixed positions and its
// collocate lists. Tag collection also sets fLineHasColouredTags, which the search for a hit's tag
// context reads, so it must run first for the same line.
constexpr char16_t kSpace = u' ';
constexpr char16_t kOpenAngleCode = 25;   // written for "<" of marked ignore tags
constexpr char16_t kCloseAngleCode = 24;  // and for ">"
constexpr int32_t kHiddenInHitTagNumber = 1024;
constexpr int32_t kMarkerTagBase = 0x0800;  // tag number of marker m: 0x0800 + m

// A character of mark-up that is no text-unit marker (kept tags and hidden mark-up).
bool IsTagCharKind(TCharKind k) { return (k & kKindMarkupBit) != 0 && (k & kKindMarkerBit) == 0; }
// A tag number as the one byte a word position holds; numbers past it read as none.
uint8_t TagByte(int32_t number) { return number > 0 && number <= 0xFF ? static_cast<uint8_t>(number) : 0; }
// Positions and lengths are stored in 16 bits; values outside that range are pinned to its ends
// instead of wrapping.
int16_t Narrow16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

TConcordanceLineAssembler::TConcordanceLineAssembler(const TLineAssemblySettings& settings, TTextTagHandler* tagHandler)
    : fSettings(settings), fTagHandler(tagHandler) {
  // Runs the width through the setter so that a negative value is corrected and the kinds array
  // has its size before the first line.
  SetCharactersToSaveOnDisk(settings.fCharactersToSaveonDisk);
}

void TConcordanceLineAssembler::SetCharactersToSaveOnDisk(int32_t width) {
  fSettings.fCharactersToSaveonDisk = std::max(width, 0);
  // Two entries more than the width, because CopyLineTextFromBuffer writes end marks up to index n
  // + 1.
  ftemp_wchar_kinds.assign(static_cast<size_t>(fSettings.fCharactersToSaveonDisk) + 2, 0);
}

// Any index outside the array reads as the end of the line, so the walks can step one past either
// edge without a check of their own.
TCharKind TConcordanceLineAssembler::KindAt(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < ftemp_wchar_kinds.size() ? ftemp_wchar_kinds[static_cast<size_t>(i)] : kKindEnd;
}

// ---- the line text

int32_t TConcordanceLineAssembler::CopyTextAndKinds(const TCharKind* kindsFrom, TCharKind* kindsTo, const char16_t* charsFrom,
                                                    char16_t* charsTo, int32_t n) {
  if (n <= 0) return 0;
  std::copy_n(kindsFrom, n, kindsTo);
  std::copy_n(charsFrom, n, charsTo);
  return n;
}

// Hidden mark-up inside the hit, or directly before it, is kept and marked kKindHiddenInHit.
// Elsewhere its characters become kDroppedChar, which CopyLineTextFromBuffer leaves out. Nothing
// is moved here, so nodeStart stays valid for that later step.
void TConcordanceLineAssembler::FillCharsOfKind(int32_t nodeStart, char16_t* line, TCharKind* kinds, int32_t nodeLength,
                                                int32_t n) {
  int32_t start = std::clamp(nodeStart, 0, std::max(n, 0));
  while (start > 0 && kinds[start - 1] == kKindHidden) kinds[--start] = kKindHiddenInHit;
  const int32_t nodeEnd = nodeStart + std::max(nodeLength, 0);
  for (int32_t i = 0; i < n;) {
    if (kinds[i] != kKindHidden) {
      ++i;
      continue;
    }
    int32_t j = i;
    while (j < n && kinds[j] == kKindHidden) ++j;
    // A run that begins inside the hit is marked to its end, even where it reaches past nodeEnd.
    if (i >= start && i < nodeEnd) {
      std::fill(kinds + i, kinds + j, kKindHiddenInHit);
    } else {
      for (int32_t c = i; c < j && c != start; ++c) line[c] = kDroppedChar;
    }
    i = j;
  }
}

// Squeezes line and kinds in place and returns the node's new index. The write index never passes
// the read index, so no unread character is overwritten. In "ab   cd" with the node at 5, the
// three spaces become one and the node moves to 3. The kinds array must have room for n + 2
// entries.
int32_t TConcordanceLineAssembler::CopyLineTextFromBuffer(int32_t nodeStart, int32_t nodeEnd, std::u16string& line,
                                                          int32_t& extraSpaces, TCharKind* kinds, int32_t n) {
  extraSpaces = 0;
  int32_t written = 0, node = 0;
  bool nodeSeen = false;
  const int32_t limit = std::min<int32_t>(std::max(n, 0), static_cast<int32_t>(line.size()));
  for (int32_t r = 0; r < limit; ++r) {
    const char16_t c = line[static_cast<size_t>(r)];
    const TCharKind k = kinds[r];
    if (r >= nodeStart && r < nodeEnd) {
      // Counted before anything is dropped, so the total covers the spaces of the hit as they
      // stood in the buffer.
      if (HasC1(k, kC1Space | kC1Cntrl | kC1Blank)) ++extraSpaces;
      // The node's new index is noted at its first character, before that character is written or
      // dropped.
      if (!nodeSeen) {
        node = written;
        nodeSeen = true;
      }
    }
    // A zero character ends the line early, and whatever follows it in the window is lost.
    if (c == 0) break;
    char16_t out;
    if (c > 32) {
      out = c;
    } else if (c == kDroppedChar) {
      continue;
    } else if (c == kOpenAngleCode) {
      out = u'<';
    } else if (c == kCloseAngleCode) {
      out = u'>';
    } else {
      // White space collapses into one space; a text-unit marker always gives one.
      if (written > 0 && line[static_cast<size_t>(written - 1)] == kSpace && k <= kKindMarkerFollow) continue;
      out = kSpace;
    }
    line[static_cast<size_t>(written)] = out;
    kinds[written] = k;
    ++written;
  }
  // Kinds left over from the unsqueezed text must go, or the word walks would run on past the new
  // end. The two spaces appended to the text below therefore have the end kind.
  std::fill(kinds + written, kinds + std::max(n, 0) + 2, kKindEnd);
  line.resize(static_cast<size_t>(written));
  line.append(2, kSpace);
  return node;
}

bool TConcordanceLineAssembler::BuildConcordanceLine(char16_t* buffer, TCharKind* kinds, size_t validChars,
                                                     const TFoundHit& hit, TBuiltLine& out) {
  out = TBuiltLine();
  int64_t width = fSettings.fCharactersToSaveonDisk;
  int64_t half = width / 2;
  std::fill(ftemp_wchar_kinds.begin(), ftemp_wchar_kinds.end(), kKindEnd);
  if (hit.position < 0 || buffer == nullptr || kinds == nullptr) return false;
  // Centres the window on the hit. With a width of 1000, a hit at 5000 starts it at 4500. A hit at
  // 120 starts it at 0 with the node at 120, and pad_count records the 380 characters missing on
  // the left.
  int64_t first = hit.position - half;
  if (hit.position < half) {
    out.pad_count = static_cast<int32_t>(half - hit.position);
    half = hit.position;
    first = 0;
  }
  // Near the end of the buffer the window is cut short: starting at 4500 with 5300 valid
  // characters, 800 remain. A hit whose window starts at or beyond the valid text gives no line.
  width = std::min<int64_t>(width, static_cast<int64_t>(validChars) - first);
  if (width < 1) return false;
  const auto n = static_cast<int32_t>(width);
  // Has to come before the copy, since the line and its kinds are taken from the buffer after this
  // call.
  if (fSettings.tags_wanted && fTagHandler != nullptr)
    fTagHandler->CheckBufferForTagFileMarkup(ttho_keep, false, buffer + first, kinds + first, fSettings.tag_clearing_max,
                                             first, static_cast<size_t>(n));
  std::u16string line(static_cast<size_t>(n) + 2, u'\0');
  CopyTextAndKinds(kinds + first, ftemp_wchar_kinds.data(), buffer + first, line.data(), n);
  const auto nodeStart = static_cast<int32_t>(half);
  if (fSettings.first_ignore_pair_set) FillCharsOfKind(nodeStart, line.data(), ftemp_wchar_kinds.data(), hit.length, n);
  int32_t spaces = 0;
  out.node_index = nodeStart;
  out.midpoint = CopyLineTextFromBuffer(nodeStart, nodeStart + hit.length, line, spaces, ftemp_wchar_kinds.data(), n);
  // The spaces found in the hit less its inner_spaces. A hit of 10 characters with 3 spaces and
  // inner_spaces 1 gives 2, and WalkRightWords takes these off the hit's length to find its end in
  // the squeezed line.
  out.extra_spaces = spaces - hit.inner_spaces;
  out.text = std::move(line);
  return true;
}

// ---- word positions

Tcollocates_stop_at TConcordanceLineAssembler::BreakLevelOfKind(int32_t marker) {
  switch (marker) {
    case kSentenceEndMarker: return kStopAtSentence;
    case kParagraphEndMarker: return kStopAtParagraph;
    case kHeadingEndMarker: return kStopAtHeading;
    case kSectionEndMarker: return kStopAtSection;
    default: return kStopAtNothing;
  }
}

// Markers and mark-up are settled first, so the punctuation bit is tested only for ordinary
// characters.
Tcollocates_stop_at TConcordanceLineAssembler::BreakOfKind(TCharKind k) {
  if (IsMarkerKind(k)) return BreakLevelOfKind(k & kKindKeptTagIndexMask);
  if (IsMarkupKind(k)) return kStopAtNothing;
  return (k & kC1Punct) != 0 ? kStopAtPunctuation : kStopAtNothing;
}

// Moves i left over one word and its tag, and leaves it on the first character that belongs to
// neither, or at -1. Letters and tag characters are counted apart. A tag with another number
// belongs to a different word, so the scan stops there and sets secondTag.
TConcordanceLineAssembler::TBackwardCount TConcordanceLineAssembler::CountWordCharsBackward(int32_t& i) const {
  TBackwardCount c;
  for (; i >= 0; --i) {
    const TCharKind k = KindAt(i);
    if (IsMarkerKind(k)) break;
    if (IsTagCharKind(k)) {
      const int32_t number = k & kKindKeptTagIndexMask;
      if (!c.hasTag) {
        c.hasTag = true;
        c.tagNumber = number;
      } else if (number != c.tagNumber) {
        c.secondTag = true;
        break;
      }
      ++c.tagChars;
    } else if (IsWordCharKind(k)) {
      ++c.letters;
    } else {
      break;
    }
  }
  return c;
}

void TConcordanceLineAssembler::CountWordCharsForward(int32_t& i) const {
  for (TCharKind k = KindAt(i); !IsMarkerKind(k) && (IsWordCharKind(k) || IsTagCharKind(k)); k = KindAt(++i)) {
  }
}

// Crosses the gap to the last character of the word before, or to -1. Taking the maximum relies on
// the enum values rising with the strength of the break.
Tcollocates_stop_at TConcordanceLineAssembler::StrongestBreakBackward(int32_t& i) const {
  Tcollocates_stop_at level = kStopAtNothing;
  for (; i >= 0 && !IsWordCharKind(KindAt(i)); --i) level = std::max(level, BreakOfKind(KindAt(i)));
  return level;
}

// Crosses the gap to the next word's first character and returns false if the line ends first. Of
// several tags in the gap the last one, nearest the word, is reported.
bool TConcordanceLineAssembler::StrongestBreakForward(int32_t& i, Tcollocates_stop_at& level, int32_t& tagNumber) const {
  level = kStopAtNothing;
  tagNumber = 0;
  for (;; ++i) {
    const TCharKind k = KindAt(i);
    if (k == kKindEnd) return false;
    if (IsWordCharKind(k)) return true;
    level = std::max(level, BreakOfKind(k));
    if (IsTagCharKind(k)) tagNumber = k & kKindKeptTagIndexMask;
  }
}

// Works from the node leftwards, one position per word, down to low or the start of the line. In
// "the old man" with the node at 8, "old" gets start -4 and length 3, and "the" gets -8 and 3. The
// node's own length covers just the characters up to nodeIndex, and WalkRightWords replaces it
// later. The return value is the node's start as a line index.
int32_t TConcordanceLineAssembler::WalkLeftWords(int32_t nodeIndex, int32_t low, bool beginsWithTag) {
  int32_t p = NodePosition, i = nodeIndex, nodeStart = nodeIndex;
  Tcollocates_stop_at pending = kStopAtNothing;
  while (true) {
    const int32_t from = i;
    TBackwardCount c = CountWordCharsBackward(i);
    if (c.secondTag) {
      // The scan ran into the tag of the word before: the word begins with the first character
      // of the tag met first.
      while (i < from && !(IsTagCharKind(KindAt(i)) && (KindAt(i) & kKindKeptTagIndexMask) == c.tagNumber)) {
        // Letters of the word before were counted on the way and are taken off again. With the
        // kinds 1 1 a a 2 2 b b, the scan from the last b stops at the second 1 with 4 letters;
        // stepping forward to the first 2 brings that down to 2.
        if (IsWordCharKind(KindAt(i))) --c.letters;
        ++i;
      }
      --i;
    }
    TSortInfoRec& r = fTempSortPositionsArray[static_cast<size_t>(p)];
    r.Tag_number_1Based = c.hasTag ? TagByte(c.tagNumber) : 0;
    // Positions are relative to nodeIndex and skip the word's tag: i is the place before the tag,
    // and tagChars steps over it.
    r.start_position = Narrow16(i + 1 - nodeIndex + c.tagChars);
    // When the hit itself begins with a tag and the node character is mark-up, the node starts at
    // the tag, so tagChars is not added.
    const TCharKind nodeKind = KindAt(nodeIndex);
    if (p == NodePosition && beginsWithTag && nodeKind > kKindHidden && nodeKind < kKindMarkerBit)
      r.start_position = Narrow16(i + 1 - nodeIndex);
    r.coll_length = Narrow16(c.letters);
    // For a word left of the node this is the strongest break between it and the word on its
    // right, found while the gap was crossed.
    r.barrier = pending;
    if (p == NodePosition) nodeStart = nodeIndex + r.start_position;
    if (p <= low || i < 0) break;
    --p;
    pending = StrongestBreakBackward(i);
    if (i < 0) break;
  }
  return nodeStart;
}

// Works from the node rightwards. A word's length is known only when its end is reached, so each
// round records the start of position p and completes p - 1. In "old man sat" with the node at 4,
// the first round gives "sat" start 4 and the node length 3.
void TConcordanceLineAssembler::WalkRightWords(int32_t nodeIndex, int32_t nodeStart, int32_t high, int32_t hitLength,
                                               int32_t extraSpaces) {
  int32_t p = NodePosition + 1, i = nodeIndex, s = nodeStart;
  Tcollocates_stop_at pending = kStopAtNothing;
  auto finishWord = [&](int32_t position, int32_t length) {
    TSortInfoRec& r = fTempSortPositionsArray[static_cast<size_t>(position)];
    // The node can come out negative when its start lies beyond the end found for it; the hit's
    // own length is used then.
    if (length < 0 && position == NodePosition) length = hitLength;
    r.coll_length = Narrow16(length);
    r.barrier = pending;
  };
  // Runs one round past high so that the word at high still gets its length; the test of p below
  // keeps that round from recording a new start.
  while (p <= high + 1) {
    CountWordCharsForward(i);
    const int32_t e = i;
    if (KindAt(i) == kKindEnd) {
      if (i > nodeIndex) finishWord(p - 1, e - s);
      return;
    }
    int32_t tag = 0;
    const bool more = StrongestBreakForward(i, pending, tag);
    if (!more) {  // the line ends after the gap: the word before it still gets its length
      if (e > nodeIndex) finishWord(p - 1, e - s);
      return;
    }
    // The words of a hit such as "in spite of" count as one node, so gaps before the hit's
    // squeezed end do not start a new position.
    if (i < nodeIndex + hitLength - extraSpaces) {  // still inside a hit of several words
      ++i;
      continue;
    }
    if (p <= high) {
      TSortInfoRec& r = fTempSortPositionsArray[static_cast<size_t>(p)];
      r.Tag_number_1Based = TagByte(tag);
      r.start_position = Narrow16(i - nodeIndex);
    }
    if (i <= nodeIndex) return;
    finishWord(p - 1, e - s);
    s = i;
    ++p;
  }
}

void TConcordanceLineAssembler::ComputeWordPositions(int32_t nodeIndex, int32_t extraSpaces, int32_t lineChars,
                                                     const TFoundHit& hit, int32_t low, int32_t high) {
  // Positions that no word reaches must not keep values from the previous line. Left ones point to
  // the line's start and the others to its end: with nodeIndex 20 and 50 characters these are -20
  // and 30.
  for (size_t p = 0; p < fTempSortPositionsArray.size(); ++p) {
    fTempSortPositionsArray[p] = TSortInfoRec();
    fTempSortPositionsArray[p].start_position =
        Narrow16(p < NodePosition ? -int64_t{nodeIndex} : int64_t{lineChars} - nodeIndex);
  }
  // The left walk goes first, because the right walk needs its node start and overwrites the
  // node's provisional length.
  const int32_t nodeStart = WalkLeftWords(nodeIndex, low, hit.begins_with_tag);
  WalkRightWords(nodeIndex, nodeStart, high, hit.length, extraSpaces);
}

void TConcordanceLineAssembler::ComputeWordPositionsAroundHit(int32_t nodeIndex, int32_t extraSpaces, int32_t lineChars,
                                                              const TFoundHit& hit, TLinevueEntryRec& line) {
  const TLineAssemblySettings& st = fSettings;
  // The walk must reach the widest of the spans in use and at least the fixed positions, which are
  // copied in any case. The outer max and min keep the range inside fTempSortPositionsArray.
  const int32_t low = std::max(
      kLowestSpanPosition,
      std::min({kFirstFixedPosition, st.context_spans.left, st.exclusion_spans.left, st.colloc_spans.left}));
  const int32_t high = std::min(
      kHighestSpanPosition,
      std::max({kLastFixedPosition, st.context_spans.right, st.exclusion_spans.right, st.colloc_spans.right}));
  ComputeWordPositions(nodeIndex, extraSpaces, lineChars, hit, low, high);
  for (int32_t p = kFirstFixedPosition; p <= kLastFixedPosition; ++p)
    line.base.Fixed(p) = fTempSortPositionsArray[static_cast<size_t>(p)];
  line.other_left_collocs.Clear();
  line.other_right_collocs.Clear();
  // Both lists run from left to right in the line, so the left one begins with the word furthest
  // from the node. They stay empty when no span goes beyond the fixed positions.
  for (int32_t p = low; p < kFirstFixedPosition; ++p) line.other_left_collocs.Add(fTempSortPositionsArray[static_cast<size_t>(p)]);
  for (int32_t p = kLastFixedPosition + 1; p <= high; ++p)
    line.other_right_collocs.Add(fTempSortPositionsArray[static_cast<size_t>(p)]);
}

// ---- tags

void TConcordanceLineAssembler::CollectTagPositions(TTagPositionsList& tags, const TCharKind* kinds, size_t n) {
  // Reset for each line and set again only when a tag from the keep list is found, since
  // TagContextOfHit skips its tag search without it.
  fLineHasColouredTags = false;
  const size_t known = fTagHandler ? fTagHandler->KeepTags().size() : 0;
  for (size_t i = 0; i < n;) {
    const TCharKind k = kinds[i];
    int32_t number = -1;
    TCharKind runKind = k;
    // Hidden mark-up in the hit has one shared number, a kept tag its own, and a marker 0x0800
    // plus its index, so marker 3 becomes 2051. A marker counts only when kKindMarkerFollow comes
    // next, and its run goes on over those characters.
    if (k == kKindHiddenInHit) {
      number = kHiddenInHitTagNumber;
    } else if (IsTagCharKind(k)) {
      if ((k & kKindKeptTagIndexMask) != 0) number = k & kKindKeptTagIndexMask;
    } else if (IsMarkerKind(k) && (k & kKindKeptTagIndexMask) != 0 && i + 1 < n && kinds[i + 1] == kKindMarkerFollow) {
      number = kMarkerTagBase + (k & kKindKeptTagIndexMask);
      runKind = kKindMarkerFollow;
    }
    if (number < 0) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && kinds[j] == runKind) ++j;
    TTagPositionRec r;
    r.used_length = Narrow16(static_cast<int64_t>(j - i));
    r.tag_position = Narrow16(static_cast<int64_t>(i));
    r.tagnumber_1Based = Narrow16(number);
    // Tag numbers are 1-based, the keep list 0-based. Numbers without an entry there get the base
    // tag colours.
    if (number >= 1 && static_cast<size_t>(number) <= known) {
      const TStoredTagRec& tag = fTagHandler->KeepTags()[static_cast<size_t>(number - 1)].FromSwapFile;
      r.tag_colours = {tag.foreground_colour, tag.background_colour};
      fLineHasColouredTags = true;
    } else {
      r.tag_colours = {fSettings.base_tag_text_colour, fSettings.base_tag_background_colour};
    }
    tags.Add(r);
    i = j;
  }
}

// Looks for the section or media start nearest before the hit and, failing that, for the nearest
// kept tag. Returns that tag's 1-based number, or 0 when a section start supplied the text or
// nothing was found.
int32_t TConcordanceLineAssembler::TagContextOfHit(const TTagPositionsList& tags, int32_t midpoint, bool hasSectionOrMediaTags,
                                                   const TSectionStartsList* sectionStarts, int64_t bytePosition,
                                                   TTagContextOfHit& out) const {
  out = TTagContextOfHit();
  if (hasSectionOrMediaTags && sectionStarts != nullptr) {
    // Searches from the end, so the last start at or before the hit wins. For starts at 0, 1000
    // and 1500 and a hit at 1200, that is 1000 with distance 200.
    for (size_t i = sectionStarts->Count(); i-- > 0;) {
      const TSectionStart& st = (*sectionStarts)[i];
      if (st.position < 0 || st.position > bytePosition) continue;
      out.text = st.tag;
      out.distance = static_cast<int32_t>(std::min<int64_t>(bytePosition - st.position, std::numeric_limits<int32_t>::max()));
      return 0;
    }
  }
  if (!fLineHasColouredTags || fTagHandler == nullptr) return 0;
  const auto known = static_cast<int32_t>(fTagHandler->KeepTags().size());
  // Tags were added from left to right, so going backwards meets the one nearest to the midpoint
  // first. Hidden mark-up and markers usually fall outside the keep list's numbers and are passed
  // over.
  for (int32_t i = tags.Count(); i-- > 0;) {
    const TTagPositionRec& t = tags.Item(i);
    if (t.tagnumber_1Based < 1 || t.tagnumber_1Based > known || t.tag_position > midpoint) continue;
    const int32_t number = t.tagnumber_1Based;
    const TTag_OnOffUnique type = fTagHandler->KeepTags()[static_cast<size_t>(number - 1)].FromSwapFile.tag_type;
    // A tag of any other type ends the search too: its number is returned, but the text stays
    // empty.
    if (type == unique_tag || type == on_tag) {
      const TPointerAnd3Integersrec shown = fTagHandler->TagToDisplay(number - 1, fSettings.replace_tags_with_descriptions);
      out.text = TTextTagHandler::Above32PointerToWide(shown.text.data(), shown.text.size());
      out.place = 0;
      if (type == unique_tag) out.distance = midpoint - t.tag_position;
    }
    return number;
  }
  return 0;
}

}  // namespace corvane
