// The concordance list: the shown text of a line with its coloured segments.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <unicode/uchar.h>

#include "concordance/concordance_line_positions.h"
#include "concordance/concordance_list.h"

namespace corvane {
namespace {

// Turns a stored line into the text to show and a list of coloured segments that fit it.
// DisplayTextOfLine leads: it translates and trims the text, has BuildSegments place the segments
// while word positions still hold, lets ApplyTagTexts hide or replace tags, cuts to a sentence or
// tag stretch if asked, then centres the node and inserts markers. Steps that change the text's
// length must shift the segments and the node's index with it. The segments live in the shared
// SortAndTagPosList, which holds one line at a time, so ExportCentrePosition must be asked before
// another row is drawn.
constexpr char16_t kEllipsis = 0x2026;

// The internal characters of a stored line as shown.
std::u16string ShownCharacters(std::u16string_view stored) {
  // Characters are exchanged one for one, so positions stored with the line still fit the result.
  std::u16string t(stored);
  for (char16_t& c : t) {
    if (c == 0x01) c = u' ';
    else if (c == 0x19) c = u'<';
    else if (c == 0x18) c = u'>';
  }
  return t;
}

int32_t Length(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

// When a sentence ends with the punctuation at i ("." "!" "?" not before a digit, then
// non-letters up to a capital), the capital's index; −1 otherwise.
int32_t SentenceStartAfter(std::u16string_view text, size_t i) {
  const char16_t c = text[i];
  if (c != u'.' && c != u'!' && c != u'?') return -1;
  size_t j = i + 1;
  // A digit straight after the mark rules it out, so "3.14" does not end a sentence. In "Yes. (He"
  // the mark at 3 skips the space and bracket and answers 6, the "H". A small letter next, or the
  // end of the text, gives -1; "Dr. Smith" does count as a sentence end.
  if (j < text.size() && u_isdigit(text[j])) return -1;
  while (j < text.size() && !u_isalpha(text[j])) ++j;
  return j < text.size() && u_isupper(text[j]) ? static_cast<int32_t>(j) : -1;
}

}  // namespace

std::u16string TConcordanceList::ALineAsTextOnly(int32_t row) const {
  const TConcordanceEntry* line = At(row);
  if (line == nullptr) return {};
  const std::u16string text = ShownCharacters(line->fData.conc_line);
  const int32_t n = ConcCharactersToExport(false, Length(text));
  // The clamp keeps an export limit that is negative or longer than the line from reaching substr.
  return text.substr(0, static_cast<size_t>(std::clamp<int64_t>(n, 0, text.size())));
}

int32_t TConcordanceList::ExportCentrePosition(const TGrid_data_rec& dr) const {
  const int32_t node = SortAndTagPosList.NodeStart();
  return node >= 0 ? node : dr.fCentrePos;
}

void TConcordanceList::BuildSegments(TConcordanceEntry& line, const TLinevueEntryRec& d, int32_t textLength) const {
  TSortAndTagMergedList& list = SortAndTagPosList;
  const uint8_t display = Settings().Get(TConcSettingsRec32::DisplayOptions);
  const uint8_t hiding = Settings().Get(TConcSettingsRec32::HideOptions);
  const bool tagsShown = (display & kDisplayHideTags) == 0;
  const std::u16string& text = d.conc_line;
  const int32_t mid = d.base.midpoint;
  auto add = [&](int32_t kind, int32_t start, int32_t length) {
    // Both ends are clamped separately. In a text of 50 characters, start 48 with length 5 becomes
    // 48 with length 2, and a segment wholly outside gets length 0.
    const int32_t b = std::clamp(start, 0, textLength), e = std::clamp(start + length, 0, textLength);
    TSortAndTagSegment s;
    s.kind = kind;
    s.start = b;
    s.length = e - b;
    list.Add(s);
  };

  std::array<int32_t, TSortSettings::kLevels> stagePosition;
  // Stages that sort by something other than a word position keep this value, which stands for
  // none.
  stagePosition.fill(kHighestSpanPosition);
  const int32_t stages = std::clamp(SortSettings().fLevelsInUse, 1, TSortSettings::kLevels);
  for (int32_t l = 0; l < stages; ++l) {
    const int32_t code = GetSortSystem(l);
    if (code >= 0 && code <= kSortLastWordPosition) stagePosition[static_cast<size_t>(l)] = SortSpanFromSort(code);
  }
  // Called for its side effect: it fills the position set read below if the line has not been
  // counted yet.
  if (HighlightRec.active) HighlightCount(line);
  const auto& highlighted = line.fhighlightnumAndPos.Highlight_span_pos_set;

  const int32_t shownEnd = std::min<int32_t>(textLength, Length(text));
  // The node's colour begins after a tag at its front. When tags are hidden it also stops before
  // the next tag inside the node, since ApplyTagTexts works on the tags separately.
  auto nodeSegment = [&](const TSortInfoRec& w) {
    int32_t b = mid + w.start_position, e = b + w.coll_length;
    if (b >= 0 && b < shownEnd && text[static_cast<size_t>(b)] == u'<') {
      const size_t close = text.find(u'>', static_cast<size_t>(b));
      if (close != std::u16string::npos && static_cast<int32_t>(close) < e) b = static_cast<int32_t>(close) + 1;
    }
    if (!tagsShown && b >= 0 && b < shownEnd) {
      const size_t open = text.find(u'<', static_cast<size_t>(b));
      if (open != std::u16string::npos && static_cast<int32_t>(open) < e) e = static_cast<int32_t>(open);
    }
    add(kSegmentNode, b, e - b);
  };
  for (int32_t p = OuterPositionOfLine(d, true); p <= OuterPositionOfLine(d, false); ++p) {
    const TSortInfoRec w = GetWordPositionRec(d, p);
    if (w.coll_length <= 0) continue;
    if (HighlightRec.active) {
      // While highlighting is on, the node gets its own colour in lines where nothing is
      // highlighted, and not in the others.
      if (highlighted.test(static_cast<size_t>(p))) add(kSegmentHighlight, mid + w.start_position, w.coll_length);
      else if (p == NodePosition && highlighted.none()) nodeSegment(w);
    } else if (p == NodePosition) {
      nodeSegment(w);
    }
    for (int32_t l = 0; l < stages; ++l) {
      if (stagePosition[static_cast<size_t>(l)] != p) continue;
      add(SortLevelToMergeKind(l), mid + w.start_position, w.coll_length);
      // The first stage that sorts on this position gives the colour, so two stages on one
      // position do not add two segments.
      break;
    }
  }
  for (const TSortInfoRec& w : d.other_context_words.Items()) add(kSegmentContextWord, mid + w.start_position, w.coll_length);

  const int32_t distance = fDocument ? fDocument->TagDistance() : 1000;
  for (const TTagPositionRec& t : d.tag_positions_in_line.Items()) {
    // Tags further from the midpoint than this distance get no segment, so ApplyTagTexts never
    // sees them and their text stays as stored.
    if (std::abs(t.tag_position - mid) > distance) continue;
    const int32_t b = std::clamp<int32_t>(t.tag_position, 0, textLength);
    const int32_t e = std::clamp<int32_t>(t.tag_position + t.used_length, 0, textLength);
    TSortAndTagSegment s;
    s.kind = kSegmentTag;
    s.start = b;
    s.length = e - b;
    s.tag_number = t.tagnumber_1Based;
    s.text_colour = t.tag_colours[0];
    s.background_colour = t.tag_colours[1];
    s.context_tag = !d.tag_context.empty() && b < Length(text) &&
                    std::u16string_view(text).substr(static_cast<size_t>(b), static_cast<size_t>(e - b)) == d.tag_context;
    s.hidden = TagKindShown(t.tagnumber_1Based, hiding, !tagsShown);
    list.Add(s);
  }
  // ApplyTagTexts walks the list from its end and depends on this order by place.
  list.SortStringPosition();
  list.HandleAnyOverlaps();
}

void TConcordanceList::ApplyTagTexts(std::u16string& text, int32_t& node) const {
  TSortAndTagMergedList& list = SortAndTagPosList;
  // From the last tag back, so that a change never moves a tag still to be handled.
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    const TSortAndTagSegment s = list.Item(i);
    if (s.kind != kSegmentTag) continue;
    const int32_t from = s.start, to = s.End();
    const std::u16string tag = text.substr(static_cast<size_t>(from), static_cast<size_t>(s.length));
    const std::u16string shown = s.hidden ? std::u16string()
                                 : fDocument ? fDocument->TagDisplayText(s.tag_number, tag)
                                             : tag;
    if (shown == tag) continue;
    // A five-character tag at 10 to 15 shown as one character gives -4: segments starting at 15 or
    // later move back by 4, and a node at 20 moves to 16.
    const int32_t delta = Length(shown) - s.length;
    text.replace(static_cast<size_t>(from), static_cast<size_t>(s.length), shown);
    for (int32_t j = 0; j < list.Count(); ++j)
      if (j != i && list.Item(j).start >= to) list.Item(j).start += delta;
    list.Item(i).length = Length(shown);
    // A node past the tag moves with the text. One inside the tag goes to the tag's start, because
    // its old place may no longer exist.
    if (node >= to) node += delta;
    else if (node > from) node = from;
  }
  // Hidden tags are gone from the text.
  TSortAndTagMergedList kept;
  for (const TSortAndTagSegment& s : list.Items())
    if (s.kind != kSegmentTag || !s.hidden) kept.Add(s);
  list = kept;
}

void TConcordanceList::CutToSentence(std::u16string& text, int32_t& node, int32_t nodeLength,
                                     TConcordanceEntry& line) const {
  // -1 means no end was found on that side, and the text is then kept as far as it goes there.
  int32_t first = -1, last = -1;  // the kept text's start and end
  const std::u16string marker = fDocument ? fDocument->SentenceMarkerText() : std::u16string();
  const size_t nodeEnd = static_cast<size_t>(std::clamp(node + nodeLength, 0, Length(text)));
  if (!marker.empty()) {
    const size_t before = node > 0 ? text.rfind(marker, static_cast<size_t>(node - 1)) : std::u16string::npos;
    // A marker that would run into the node is not taken as the sentence's start.
    if (before != std::u16string::npos && before + marker.size() <= static_cast<size_t>(node))
      first = static_cast<int32_t>(before + marker.size());
    const size_t after = text.find(marker, nodeEnd);
    if (after != std::u16string::npos) last = static_cast<int32_t>(after);
  } else {
    for (size_t i = nodeEnd; i < text.size() && last < 0; ++i)
      if (SentenceStartAfter(text, i) >= 0) last = static_cast<int32_t>(i) + 1;
    // Looks back for the nearest sentence start, and the node itself may be that start. In "Yes.
    // He ran" with the node at 5, the mark at 3 answers 5, so the text becomes "He ran" and the
    // node 0.
    for (int32_t i = node - 1; i >= 0 && first < 0; --i) {
      const int32_t start = SentenceStartAfter(text, static_cast<size_t>(i));
      if (start >= 0 && start <= node) first = start;
    }
  }
  line.found_both_ends_of_sentence = first >= 0 && last >= 0;
  // The end is cut first because last counts in the uncut text; removing the front first would
  // make it point too far.
  if (last >= 0) {
    text.resize(static_cast<size_t>(last));
    SortAndTagPosList.CutTo(0, last);
  }
  if (first > 0) {
    text.erase(0, static_cast<size_t>(first));
    SortAndTagPosList.CutTo(first, Length(text));
    node -= first;
  }
}

void TConcordanceList::CutToTagStretch(std::u16string& text, int32_t node) const {
  // Without both tag strings there is no stretch to find, and the text stays whole.
  if (tag_string_only_on.empty() || tag_string_only_off.empty()) return;
  const size_t at = static_cast<size_t>(std::clamp(node, 0, Length(text)));
  const size_t on = text.rfind(tag_string_only_on, at);
  const size_t off = text.find(tag_string_only_off, on == std::u16string::npos ? at : on);
  // A missing opening tag lets the stretch start at the line's start, a missing closing tag lets
  // it run to the end. Both tags belong to the kept part.
  const size_t from = on == std::u16string::npos ? 0 : on;
  const size_t to = off == std::u16string::npos ? text.size() : off + tag_string_only_off.size();
  // Characters outside are replaced, not removed, so node and segments need no shift. With "<q>"
  // and "</q>", "cat <q>yes</q> dog" keeps its middle and shows three ellipses for each outer
  // word; spaces stay.
  for (size_t i = 0; i < text.size(); ++i)
    if ((i < from || i >= to) && text[i] > u' ') text[i] = kEllipsis;
}

std::u16string TConcordanceList::DisplayTextOfLine(int32_t row, int32_t width, TGrid_data_rec& cell) const {
  // Cleared before the row is checked, so a row outside the list does not leave the previous
  // line's segments behind.
  SortAndTagPosList.Clear();
  TConcordanceEntry* line = At(row);
  if (line == nullptr) return {};
  // A working copy: blanking and the shown text go into d, and the stored record keeps its own
  // text.
  TLinevueEntryRec d = line->fData;
  std::u16string text = ShownCharacters(d.conc_line);
  const int64_t nodeAt = std::clamp<int64_t>(int64_t{d.base.midpoint} + d.base.Node().start_position, 0, text.size());
  if (d.base.byte_size_of_file != TConcordanceEntry::kUnknownFileSize) {
    // Text past the end of the file is dropped. With 1000 bytes in the file and the hit at byte
    // 980, a two-byte text has room for 10 characters from the node's start.
    const int64_t rest = std::max<int64_t>(d.base.byte_size_of_file - d.base.byte_position, 0) / (SourceUnicode() ? 2 : 1);
    if (static_cast<int64_t>(text.size()) - nodeAt > rest) text.resize(static_cast<size_t>(nodeAt + rest));
  }
  if (Settings().Get(TConcSettingsRec32::Blanking) != 0) BlankNodeInLine(text, fFattest_hit, d);
  int32_t node = static_cast<int32_t>(std::clamp<int64_t>(d.base.midpoint, 0, text.size()));
  while (!text.empty() && text.back() < 33) text.pop_back();
  // BuildSegments reads its text from d, so d must hold the text as trimmed here for the lengths
  // to agree.
  d.conc_line = text;

  BuildSegments(*line, d, Length(text));
  ApplyTagTexts(text, node);
  const uint8_t display = Settings().Get(TConcSettingsRec32::DisplayOptions);
  if ((display & kDisplaySentenceOnly) != 0) CutToSentence(text, node, d.base.hit_characters, *line);
  if ((display & kDisplayTagStretchOnly) != 0) CutToTagStretch(text, node);
  while (!text.empty() && text.back() == u' ') text.pop_back();
  // Exactly one space ends the text, so it is not empty even when the line was.
  text.push_back(u' ');

  const int64_t m = std::clamp<int64_t>(node, 0, text.size());
  if (width == 0) width = Settings().Get(TConcSettingsRec32::CharactersPerLine);
  cell.fCentreLength = d.base.hit_characters;
  cell.fStartPos = 0;
  std::u16string shown;
  if (width <= 0) {
    cell.fCentrePos = static_cast<int32_t>(m);
    shown = std::move(text);
  } else {
    const int64_t half = width / 2;
    cell.fCentrePos = static_cast<int32_t>(half);
    // With width 100 half is 50. A node at 70 drops the first 20 characters; a node at 30 gets 20
    // spaces in front. Either way it lands at 50, and the segments are moved or cut by the same
    // amount.
    if (half - m <= 0) {
      const int64_t from = m - half;
      SortAndTagPosList.CutTo(static_cast<int32_t>(from), width);
      shown = text.substr(static_cast<size_t>(from), static_cast<size_t>(width));
    } else {
      const int64_t pad = half - m;
      SortAndTagPosList.MoveFrom(0, static_cast<int32_t>(pad));
      SortAndTagPosList.CutTo(0, width);
      shown.assign(static_cast<size_t>(pad), u' ');
      shown += text.substr(0, static_cast<size_t>(std::max<int64_t>(width - pad, 0)));
    }
  }
  // Done after the cut to width, so markers can make the text longer than width but are not cut
  // off themselves.
  if (markers_wanted && fDocument) InsertMarkers(shown, cell);
  return shown;
}

void TConcordanceList::InsertMarkers(std::u16string& shown, TGrid_data_rec& cell) const {
  int32_t context = -1;
  for (const TSortAndTagSegment& s : SortAndTagPosList.Items())
    if (s.kind == kSegmentContextWord && (context < 0 || s.start < context)) context = s.start;
  struct TMark { int32_t at; std::u16string text; };
  std::vector<TMark> marks;
  if (context >= 0) marks.push_back({context, fDocument->ContextWordMarker()});
  // Pushed after the context marker. If both share a place the stable sort keeps that order, and
  // as the later insertion lands in front, the search-word marker comes first in the text.
  if (cell.fCentrePos >= 0 && cell.fCentrePos <= Length(shown)) marks.push_back({cell.fCentrePos, fDocument->SearchWordMarker()});
  // The later place first, so that the earlier one stays where it is.
  std::stable_sort(marks.begin(), marks.end(), [](const TMark& a, const TMark& b) { return a.at > b.at; });
  for (const TMark& mark : marks) {
    if (mark.text.empty()) continue;
    shown.insert(static_cast<size_t>(mark.at), mark.text);
    SortAndTagPosList.MoveFrom(mark.at, Length(mark.text));
    // Equality counts, so the centre points at the node and not at its marker. With a centre of
    // 50, a two-character marker there gives 52, and a three-character context marker at 20 then
    // gives 55.
    if (mark.at <= cell.fCentrePos) cell.fCentrePos += Length(mark.text);
  }
}

}  // namespace corvane
