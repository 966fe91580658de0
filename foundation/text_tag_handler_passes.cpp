// The text tag handler's passes over a UTF-16 buffer and its kind array.
#include <algorithm>
#include <string_view>

#include "foundation/tag_wildcards.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/bareassemb.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

constexpr size_t npos = std::u16string_view::npos;

// An empty search text gives npos, not a match at every position, so the loops that step on by the
// match length cannot stand still.
size_t Find(const char16_t* text, size_t n, std::u16string_view what, size_t from) {
  if (what.empty() || from >= n) return npos;
  return std::u16string_view(text, n).find(what, from);
}

// Searches the half-open range from..to. When from is not below to the answer is npos, so callers
// may pass an end that a small limit has pulled below the start.
size_t FindChar(const char16_t* text, size_t from, size_t to, char16_t c) {
  for (size_t i = from; i < to; ++i) {
    if (text[i] == c) return i;
  }
  return npos;
}

// Zero and negative limits become 0, which makes the search ranges built on them empty instead of
// wrapping round to a huge unsigned number.
size_t Limit(int32_t limit) { return limit > 0 ? static_cast<size_t>(limit) : 0; }

// Does no bounds check of its own: the caller must keep `to` within the kind array. The callers
// here do so by passing the end of a match already found inside the buffer.
bool AnyKindWith(const TCharKind* kinds, size_t from, size_t to, TCharKind bits) {
  for (size_t i = from; i < to; ++i) {
    if (kinds[i] & bits) return true;
  }
  return false;
}

// Sets the kinds of a span, leaving marker characters as they are.
void SetKindsKeepingMarkers(TCharKind* kinds, size_t from, size_t to, TCharKind kind) {
  for (size_t i = from; i < to; ++i) {
    if (!IsMarkerKind(kinds[i])) kinds[i] = kind;
  }
}

// The first character carries the marker's number and the others a follow kind, so a marker of
// several characters still shows its number once. The first kind is written without a check, so
// the span must not be empty.
void MarkMarker(TCharKind* kinds, size_t from, size_t to, int marker) {
  kinds[from] = MarkerKind(marker);
  for (size_t i = from + 1; i < to; ++i) kinds[i] = kKindMarkerFollow;
}

// Kept apart from the other sentence marks because AutoMarkSentenceEnds refuses a full stop with a
// digit after it, a test it does not apply to question and exclamation marks.
bool IsFullStopMark(char16_t c) {
  switch (c) {
    case u'.': case 0x0589: case 0x06D4: case 0x1362: case 0x1803: case 0x1809:
    case 0x3002: case 0xFE52: case 0xFF0E: case 0xFF61:
      return true;
    default:
      return false;
  }
}

bool IsOtherSentenceMark(char16_t c) {
  switch (c) {
    case u'?': case 0x061F: case 0x1367: case 0x2047: case 0x2048: case 0x2049: case 0x203D:
    case 0x2E2E: case 0xFE56: case 0xFF1F:
    case u'!': case 0x203C: case 0xFE57: case 0xFF01:
      return true;
    default:
      return false;
  }
}

// Matches the wildcard part of a marker at text[at]; `end` is set past the matched characters.
bool MatchMarkerWildcards(const char16_t* text, const TCharKind* kinds, size_t n, size_t at,
                          std::u16string_view wildcards, size_t& end) {
  size_t i = at;
  for (const char16_t w : wildcards) {
    if (i >= n) return false;
    // Needs at least one digit and then takes the whole run. With a digits wildcard followed by
    // ">", the text "12>" moves i from 0 to 2 and then matches ">", giving end 3.
    if (w == kWildcardDigits) {
      if (!IsDigitKind(kinds[i])) return false;
      while (i < n && IsDigitKind(kinds[i])) ++i;
    } else if (IsTagWildcard(w)) {
      ++i;
    } else {
      if (text[i] != w) return false;
      ++i;
    }
  }
  // Written on success alone; after a failed match the caller's value is unchanged.
  end = i;
  return true;
}

}  // namespace

// ---- tag-file mark-up ----

int32_t TTextTagHandler::CheckBufferForTagFileMarkup(TTagHandleOperation operation, bool Storing_Section_Positions,
                                                     char16_t* text, TCharKind* kinds, int32_t aTag_clearingLimit,
                                                     int64_t first_valid_character, size_t n) {
  // Selects the starter characters, the tag array and the index list together: 0 for tags to keep,
  // 1 for tags to exclude.
  const size_t k = operation == ttho_keep ? 0 : 1;
  if (ftag_starter_chars[k].empty() || !text || !kinds) return 0;
  if (global_keeping_log) AddToLogFile("tag starters: " + U8(ftag_starter_chars[k]));
  std::vector<TextTagRec>& tags = k == 0 ? ArrayOfTagfileTags : ArrayOfTagFileExcludeTags;
  const size_t limit = Limit(aTag_clearingLimit);
  int32_t handled = 0;
  for (const int32_t index : FirstArrayOfTags[k]) {
    const TextTagRec& tag = tags[static_cast<size_t>(index)];
    const std::u16string& head = tag.compare_stringW;
    if (head.empty()) continue;
    size_t p = 0;
    while ((p = Find(text, n, head, p)) != npos) {
      if (operation == ttho_exclude) {
        size_t end;
        if (!tag.compare_string_restW.empty()) {
          // The closing part is sought through the rest of the buffer; the clearing limit applies
          // just to tags that are closed by a single character.
          const size_t r = Find(text, n, tag.compare_string_restW, p + head.size());
          if (r == npos) break;  // no closing part further on either
          end = r + tag.compare_string_restW.size();
        } else {
          // No closing part: the tag itself, up to its last character.
          const size_t q = FindChar(text, p + head.size() - 1, std::min(n, p + limit), tag.switch_off_wchar);
          if (q == npos) {
            ++p;
            continue;
          }
          end = q + 1;
        }
        // Blanks in place and removes nothing, so each later character keeps its index and the
        // file positions worked out from indexes stay true. Marker characters keep both text and
        // kind.
        for (size_t i = p; i < end; ++i) {
          if (IsMarkerKind(kinds[i])) continue;
          text[i] = u' ';
          kinds[i] = kKindHidden;
        }
        ++handled;
        p = end;
        continue;
      }
      const size_t q = FindChar(text, p + head.size() - 1, std::min(n, p + limit), tag.switch_off_wchar);
      if (q == npos) {
        p += head.size();
        continue;
      }
      int64_t len = static_cast<int64_t>(q - p + 1);
      // The handler can shorten, lengthen or reject the tag: zero or less means it is not to be
      // kept. It gets the kinds from the buffer's start but the text from the tag's start, with p
      // to link the two.
      if (fTagFoundHandler) {
        len = fTagFoundHandler(kinds, text + p, static_cast<int64_t>(p), static_cast<int32_t>(len), tag);
        if (len <= 0) {
          p += head.size();
          continue;
        }
        // A length given back by the handler may run past the buffer, and the kinds are written
        // over that length, so it is cut to what is left after p.
        len = std::min<int64_t>(len, static_cast<int64_t>(n - p));
      }
      // The kind is built from the tag's index in its array, so the order of ArrayOfTagfileTags
      // must not change while kinds made here are in use.
      SetKindsKeepingMarkers(kinds, p, p + static_cast<size_t>(len), KeptTagKind(static_cast<size_t>(index)));
      ++handled;
      if (Storing_Section_Positions && BufsSectionStarts && (tag.FromSwapFile.isMediaTag || tag.is_section_tag)) {
        const std::u16string shown = Above32PointerToWide(text + p, static_cast<size_t>(len));
        // Positions are in bytes, two for each UTF-16 unit. With fFileBytePos 1000,
        // first_valid_character 50 and p 10 the result is 1000 + 2 * 60 = 1120.
        const int64_t at = fFileBytePos + 2 * (first_valid_character + static_cast<int64_t>(p));
        BufsSectionStarts->Add(shown, at);
        if (global_keeping_log) AddToLogFile(U8(shown) + " at " + std::to_string(at));
      }
      // Moves past the head and not past the whole tag, so another occurrence of the head within
      // the kept span is handled too.
      p += head.size();
    }
  }
  if (global_keeping_log) AddToLogFile(std::to_string(handled) + (operation == ttho_exclude ? " blanked" : " kept"));
  // Tags are searched one after another through the whole buffer, so starts were added grouped by
  // tag and not in text order.
  if (operation == ttho_keep && Storing_Section_Positions && BufsSectionStarts) BufsSectionStarts->SortSectionTags();
  return handled;
}

// ---- entity translation ----

int32_t TTextTagHandler::CheckBufferForTranslationTags(char16_t* text, TCharKind* kinds, size_t n) {
  if (!text || !kinds) return 0;
  int32_t replaced = 0;
  for (const TTranslateTagRec& t : ArrayOfTranslationTagfileTags) {
    const std::u16string& lf = t.long_form;
    if (lf.empty()) continue;
    size_t p = 0;
    while ((p = Find(text, n, lf, p)) != npos) {
      const size_t end = p + lf.size();
      // A long form that touches markup is left alone, as translating it would alter the inside of
      // a tag. The search resumes one character on, since an overlapping occurrence may be clear
      // of the markup.
      if (AnyKindWith(kinds, p, end, kKindMarkupBit)) {
        ++p;
        continue;
      }
      // The short form takes the first place and the rest become hidden spaces, so the buffer
      // keeps its length. A long form of 8 characters leaves one character and 7 hidden spaces.
      text[p] = t.short_form;
      kinds[p] = t.short_C1;
      for (size_t i = p + 1; i < end; ++i) {
        text[i] = u' ';
        kinds[i] = kKindHidden;
      }
      ++replaced;
      p = end;
    }
  }
  return replaced;
}

// ---- text-unit markers ----

void TTextTagHandler::CheckBufferForTextMarkerTags(char16_t* text, TCharKind* kinds, size_t n, int32_t tag_clearing_max) {
  ClearArrayOfTagsPresent();
  if (!text || !kinds) return;
  TTagsFoundArray& found = *ArrayOfTextMarkersFoundPtr;
  for (size_t mi = 0; mi < ArrayOfTextMarkers.size(); ++mi) {
    MyYieldProcess();
    // Markers are numbered from kFirstTextUnitMarker, while the counts in `found` use the plain
    // array index.
    const int m = kFirstTextUnitMarker + static_cast<int>(mi);
    const TextMarkerTagrec& mk = ArrayOfTextMarkers[mi];
    // Of the automatic markers just the sentence end has work done here, and its count is
    // assigned, not added up. The others pass with their count untouched.
    if (mk.auto_process) {
      if (m == kSentenceEndMarker) found[mi] = AutoMarkSentenceEnds(text, kinds, n, tag_clearing_max);
      continue;
    }
    if (mk.tag_comparison_length <= 0) continue;
    if (global_keeping_log) AddToLogFile("Unicode: " + U8(mk.tag));
    if (mk.tag_wildcard_pos == 0) {
      const std::u16string& tag = mk.tag;
      size_t p = 0;
      while ((p = Find(text, n, tag, p)) != npos) {
        // Characters already claimed by a marker are not marked again, so where two markers
        // overlap the one earlier in the array wins.
        if (AnyKindWith(kinds, p, p + tag.size(), kKindMarkerBit)) {
          ++p;
          continue;
        }
        MarkMarker(kinds, p, p + tag.size(), m);
        ++found[mi];
        p += tag.size();
      }
      continue;
    }
    // A tag with wildcards is matched in up to three parts: this fixed head, the wildcards
    // straight after it, then the ending, if there is one, at any distance.
    const std::u16string_view head = std::u16string_view(mk.tag).substr(0, static_cast<size_t>(mk.tag_comparison_length));
    size_t p = 0;
    while ((p = Find(text, n, head, p)) != npos) {
      const size_t after = p + head.size();
      size_t matched = after;
      if (!MatchMarkerWildcards(text, kinds, n, after, mk.tag_wildcards, matched)) {
        p = after;  // a later occurrence may still match
        continue;
      }
      size_t end = matched;
      if (!mk.tag_end.empty()) {
        const size_t r = Find(text, n, mk.tag_end, after);
        if (r == npos) break;  // no ending further on either
        // The ending is sought from the end of the head, so it may lie within the characters the
        // wildcards took. The larger value covers both: with matched = 5 and a one-character
        // ending at 3, end is max(5, 4) = 5.
        end = std::max(matched, r + mk.tag_end.size());
      }
      if (AnyKindWith(kinds, p, end, kKindMarkerBit)) {
        p = after;
        continue;
      }
      MarkMarker(kinds, p, end, m);
      ++found[mi];
      p = end;
    }
  }
}

int32_t TTextTagHandler::AutoMarkSentenceEnds(const char16_t* text, TCharKind* kinds, size_t n, int32_t tag_clearing_max) {
  if (!text || !kinds) return 0;
  const size_t tag_max = Limit(tag_clearing_max);
  // Skips a "<...>" tag from text[i] == '<'; answers the position after it.
  // A tag that has not closed within tag_clearing_max characters is taken as ended there.
  const auto skip_tag = [&](size_t i) {
    // Moves at least one character forward even when the limit is 0, which both loops below rely
    // on to finish. With a limit of 3 and "<" at 0, an unclosed tag is left at position 3.
    size_t len = 0;
    ++i;
    while (i < n && text[i] != u'>') {
      if (++len >= tag_max) return i;
      ++i;
    }
    return i < n ? i + 1 : n;
  };
  int32_t count = 0;
  size_t i = 0;
  while (i < n) {
    const char16_t c = text[i];
    if (c == u'<') {
      i = skip_tag(i);
      continue;
    }
    const bool full_stop = IsFullStopMark(c);
    if (!full_stop && !IsOtherSentenceMark(c)) {
      ++i;
      continue;
    }
    // The point in "3.14" is part of a number and not a sentence end.
    if (full_stop && i + 1 < n && IsDigitKind(kinds[i + 1])) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ends = true;
    // The next letter decides, whatever spaces, digits, quotes or tags come before it: "etc. and"
    // does not end a sentence, "end. The" does. Reaching the end of the text without a letter
    // counts as an end.
    while (j < n && kinds[j] != kKindEnd) {
      if (text[j] == u'<') {
        j = skip_tag(j);
        continue;
      }
      if (IsAlphaKind(kinds[j])) {
        ends = !IsLowerKind(kinds[j]);
        break;
      }
      ++j;
    }
    if (!ends) {
      ++i;
      continue;
    }
    ++count;
    // A character that is already a marker keeps its kind but has still been counted, so the count
    // can exceed the number of kinds set here.
    if (!IsMarkerKind(kinds[i])) kinds[i] = kKindAutoSentenceEnd;
    // Continues at the deciding letter, so a cluster of marks counts once. In "What?! Yes" the
    // mark at 4 is counted, j stops at 7 and the "!" at 5 is not looked at.
    i = j > i ? j : i + 1;
  }
  return count;
}

// ---- ignore tags ----

void TTextTagHandler::UnwantedTagsPass(bool marking, char16_t switch_on, char16_t switch_off, char16_t* text,
                                       TCharKind* kinds, size_t n, int32_t limit) {
  if (!text || !kinds || switch_on == 0 || switch_off == 0) return;
  const size_t span = Limit(limit);
  // For each opening character, looks for its partner within the limit, counted from the opening
  // character itself. An opening character without a partner in reach is left as it is.
  for (size_t p = 0; p < n; ++p) {
    if (text[p] != switch_on) continue;
    const size_t to = std::min(n, p + span);
    for (size_t q = p + 1; q < to; ++q) {
      const TCharKind k = kinds[q];
      // A pair may not reach across existing markup. While marking, a sentence end set by
      // AutoMarkSentenceEnds is let through, so a full stop inside the brackets does not stop them
      // from pairing.
      if ((k & kKindMarkupBit) && !(marking && k == kKindAutoSentenceEnd)) break;
      // A second opening character drops the first, so the innermost pair is taken: in "<a <b>"
      // just "<b>" is handled.
      if (text[q] == switch_on) break;
      if (text[q] != switch_off) continue;
      // Marking replaces the two delimiters and leaves the characters between them in the text;
      // blanking writes spaces over the whole span. Both then hide the kinds, except those of
      // markers.
      if (marking) {
        text[p] = 25;
        text[q] = 24;
      } else {
        for (size_t i = p; i <= q; ++i) text[i] = u' ';
      }
      SetKindsKeepingMarkers(kinds, p, q + 1, kKindHidden);
      break;
    }
  }
}

void TTextTagHandler::MarkUnwantedTags(char16_t switch_on, char16_t switch_off, char16_t* text, TCharKind* kinds, size_t n,
                                       int32_t limit) {
  UnwantedTagsPass(true, switch_on, switch_off, text, kinds, n, limit);
}

void TTextTagHandler::BlankUnwantedTags(char16_t switch_on, char16_t switch_off, char16_t* text, TCharKind* kinds, size_t n,
                                        int32_t limit) {
  UnwantedTagsPass(false, switch_on, switch_off, text, kinds, n, limit);
}

// ---- parts of texts ----

int64_t TTextTagHandler::FindSelectionString(const TSelectTextFile_RecW& rec, const char16_t* text, const TCharKind* kinds,
                                             size_t n, size_t from) {
  if (!text) return -1;
  // Text after the first zero character is not searched, whatever length was passed.
  n = std::u16string_view(text, n).find(u'\0') == npos ? n : std::u16string_view(text, n).find(u'\0');
  const std::u16string search = rec.Get(TSelectTextFile_RecW::SearchText);
  if (search.empty()) return -1;
  const std::u16string pattern = TagWildcardConverted(rec.Get(TSelectTextFile_RecW::Pattern));
  const std::u16string second = rec.Get(TSelectTextFile_RecW::SecondText);
  // Without kinds the pattern cannot be tested, so the search text alone decides.
  const bool check_pattern = rec.Get(TSelectTextFile_RecW::PatternCheck) != 0 && kinds;
  size_t p = from;
  while ((p = Find(text, n, search, p)) != npos) {
    const size_t after = p + search.size();
    // The second text must occur somewhere after the match. If it does not, no later match can
    // have it either, so the search ends.
    if (!second.empty() && Find(text, n, second, after) == npos) return -1;
    bool ok = true;
    if (check_pattern) {
      size_t i = after;
      for (const char16_t w : pattern) {
        if (i >= n) {
          ok = false;
          break;
        }
        if (w == kWildcardDigits) {
          if (!IsDigitKind(kinds[i])) {
            ok = false;
            break;
          }
          while (i < n && IsDigitKind(kinds[i])) ++i;
        } else if (w == kWildcardLetter) {
          if (!IsAlphaKind(kinds[i])) {
            ok = false;
            break;
          }
          ++i;
        } else {
          ++i;
        }
      }
    }
    if (ok) return static_cast<int64_t>(p);
    // After a failed pattern, tries again one character on, so that overlapping occurrences are
    // not missed.
    ++p;
  }
  return -1;
}

bool TTextTagHandler::HandleOnlyPartsOfText(char16_t* text, TCharKind* kinds, size_t n) {
  if (!text || !kinds) return false;
  // 1. Line starts.
  if (const int32_t how = GetCutStartOfTextLine(); how != 0) {
    size_t ls = 0;
    while (ls < n) {
      size_t le = ls;
      while (le < n && text[le] != u'\n') ++le;
      size_t cut = 0;
      if (how == -1) {
        size_t f = ls;
        while (f < le && !IsAlphaKind(kinds[f])) ++f;
        // Leaves one character in front of the first letter. For "12: Abc" the letter is at offset
        // 4, so 3 characters are cut and the space stays. A line without letters is not cut.
        if (f < le && f > ls) cut = f - ls - 1;
      } else if (how == -2) {
        const size_t t = FindChar(text, ls, le, u'\t');
        // Cuts up to the tab but not the tab itself.
        if (t != npos) cut = t - ls;
      } else if (how > 0) {
        cut = std::min(static_cast<size_t>(how), le - ls);
      }
      // A cut of more than 100 characters is dropped, not shortened: a setting of 150 leaves a
      // line of 200 untouched, yet blanks a line of 80, where the cut was first reduced to the
      // line's length.
      if (cut >= 1 && cut <= 100) BlankOutSomeBytesW(text, n, kinds, ls, cut);
      ls = le + 1;
    }
  }
  // 2. The context pairs.
  struct TPart {
    size_t from, to;
  };
  std::vector<TPart> cuts;
  std::vector<size_t> keep_starts, keep_ends;
  bool cutting_kind = false;
  for (size_t pi = 0; pi < kWithinContexts / 2; ++pi) {
    const TSelectTextFile_RecW& a = ftext_select_within_contextsW[2 * pi];
    const TSelectTextFile_RecW& b = ftext_select_within_contextsW[2 * pi + 1];
    const int32_t alen = a.Get(TSelectTextFile_RecW::Length), blen = b.Get(TSelectTextFile_RecW::Length);
    // A pair takes part when both its start and its end text are set.
    if (alen <= 0 || blen <= 0) continue;
    const int kind = SelectWithinTypeFromNumber(static_cast<int>(2 * pi + 1));
    if (kind == 2 || kind == 3) cutting_kind = true;
    size_t from = 0;
    while (from < n) {
      const int64_t s = FindSelectionString(a, text, kinds, n, from);
      if (s < 0) break;
      // The end text is sought behind the whole start text, so the two cannot share characters.
      const int64_t e = FindSelectionString(b, text, kinds, n, static_cast<size_t>(s) + static_cast<size_t>(alen));
      if (e < 0) break;
      const size_t to = std::min(n, static_cast<size_t>(e) + static_cast<size_t>(blen));
      if (s < e) {
        if (kind == 2) {
          cuts.push_back({static_cast<size_t>(s), to});
        } else {
          keep_starts.push_back(static_cast<size_t>(s));
          keep_ends.push_back(to);
        }
      }
      // Goes on from the start of the end text and not from behind it, so one string can close a
      // part and open the next.
      from = static_cast<size_t>(e) > from ? static_cast<size_t>(e) : from + 1;
    }
  }
  // 3. Sort; nothing found and nothing to cut by kind: the whole buffer goes.
  std::sort(keep_starts.begin(), keep_starts.end());
  std::sort(keep_ends.begin(), keep_ends.end());
  // Taken before the whole-buffer cut may be added below, so the method still answers false when
  // the buffer was blanked for lack of a match.
  const bool found = !cuts.empty() || !keep_starts.empty();
  bool any_pair = false;
  for (size_t pi = 0; pi < kWithinContexts / 2; ++pi)
    any_pair = any_pair || (ftext_select_within_contextsW[2 * pi].Get(TSelectTextFile_RecW::Length) > 0 &&
                            ftext_select_within_contextsW[2 * pi + 1].Get(TSelectTextFile_RecW::Length) > 0);
  if (any_pair && !cutting_kind && !found) cuts.push_back({0, n});
  // 4. Blank.
  for (const TPart& c : cuts) BlankOutSomeBytesW(text, n, kinds, c.from, c.to - c.from);
  if (!keep_starts.empty() && keep_starts.size() == keep_ends.size()) {
    // Everything outside the kept parts goes: before the first start, in the gaps, and after the
    // last end. The last end is the greatest because the ends are sorted.
    BlankOutSomeBytesW(text, n, kinds, 0, keep_starts[0]);
    for (size_t i = 0; i + 1 < keep_starts.size(); ++i) {
      if (keep_ends[i] < keep_starts[i + 1]) BlankOutSomeBytesW(text, n, kinds, keep_ends[i], keep_starts[i + 1] - keep_ends[i]);
    }
    BlankOutSomeBytesW(text, n, kinds, keep_ends.back(), n - keep_ends.back());
  }
  // 5. Counts.
  fparts_of_text_counts.cut_count += static_cast<int32_t>(cuts.size());
  fparts_of_text_counts.keep_count += static_cast<int32_t>(keep_starts.size());
  return found;
}

// ---- filters ----

void TTextTagHandler::BlankOutMidWordPunctuation(char16_t* text, const TCharKind* kinds, TCharKind unwanted,
                                                 TCharKind surrounded, size_t n) {
  if (!text || !kinds || n < 3) return;
  // The first and last characters are not tested, as they lack a neighbour. Kinds are not changed,
  // so a blanked character still counts as it was when its neighbours are judged.
  for (size_t i = 1; i + 1 < n; ++i) {
    if (HasC1(kinds[i], unwanted) && HasC1(kinds[i - 1], surrounded) && HasC1(kinds[i + 1], surrounded)) text[i] = u' ';
  }
}

void TTextTagHandler::BlankOutUnwantedsTest(char16_t* text, const TCharKind* kinds, TCharKind unwanted, size_t n) {
  if (!text || !kinds) return;
  for (size_t i = 0; i < n; ++i) {
    if (HasC1(kinds[i], unwanted)) text[i] = u' ';
  }
}

size_t TTextTagHandler::ShrinkOutUnwanteds(char16_t* text, TCharKind* kinds, TCharKind unwanted, size_t n) {
  if (!text || !kinds) return n;
  size_t w = 0;
  // Compacts in place: w never passes r, so no character is overwritten before it has been read.
  // With 2 of 5 unwanted the answer is 3 and the last two places are cleared. Indexes taken before
  // the call no longer fit.
  for (size_t r = 0; r < n; ++r) {
    if (kinds[r] == unwanted) continue;
    text[w] = text[r];
    kinds[w] = kinds[r];
    ++w;
  }
  for (size_t i = w; i < n; ++i) {
    text[i] = 0;
    kinds[i] = kKindEnd;
  }
  return w;
}

void TTextTagHandler::BlankOutUnwanteds(size_t hit_place, char16_t* text, const TCharKind* kinds, TCharKind unwanted,
                                        char16_t replacement, size_t hit_characters, size_t n) {
  if (!text || !kinds) return;
  for (size_t i = 0; i < n; ++i) {
    // The hit itself is left intact: place 10 with 4 characters protects 10 to 13.
    if (i >= hit_place && i < hit_place + hit_characters) continue;
    if (kinds[i] == unwanted) text[i] = replacement;
  }
}

int32_t TTextTagHandler::RemoveNumbers(TCharKind* kinds, size_t n) {
  if (!kinds) return 0;
  // A kind with one or more of these bits bounds a token. A digit's kind must have none of them,
  // or e would stay at i and the outer loop would not advance.
  constexpr TCharKind kTokenEnd = 0x8868;
  int32_t tokens = 0;
  size_t i = 0;
  while (i < n) {
    if (!IsDigitKind(kinds[i])) {
      ++i;
      continue;
    }
    // Grows both ways from the digit, so letters joined to it go as well: "B2B" is cut as a whole.
    // The text stays; the kinds alone change.
    size_t a = i, e = i;
    while (a > 0 && !(kinds[a - 1] & kTokenEnd) && kinds[a - 1] != kKindEnd) --a;
    while (e < n && !(kinds[e] & kTokenEnd) && kinds[e] != kKindEnd) ++e;
    for (size_t j = a; j < e; ++j) kinds[j] = kKindCutWord;
    ++tokens;
    i = e;
  }
  return tokens;
}

// ---- chunk seams ----

size_t TTextTagHandler::OpenMarkupStart(const char16_t* text, size_t n, size_t span) const {
  if (!text || n == 0) return n;
  const size_t from = n > span ? n - span : 0;
  size_t open = n;
  const auto candidate = [&](size_t p) { open = std::min(open, p); };
  // The first characters of a fixed text at the very end, after its last whole occurrence.
  const auto fixed = [&](std::u16string_view what) {
    if (what.size() < 2) return;
    // Starts one text length before the window, so that an occurrence lying across its edge is
    // recognised as whole.
    size_t covered = from > what.size() ? from - what.size() : 0;
    for (size_t p = covered; (p = Find(text, n, what, p)) != npos; p += what.size()) covered = p + what.size();
    // Characters that belong to a whole occurrence cannot also begin a partial one: when the text
    // ends in "--" and "--" is sought, the last "-" is not taken for a new start.
    const size_t lowest = std::max(from, covered);
    // Tries the longest beginning first, which gives the lowest position. For "&amp;" and a text
    // ending in "&am", 4 characters fail and 3 match, giving n - 3.
    for (size_t k = std::min(what.size() - 1, n - std::min(n, lowest)); k >= 1; --k) {
      if (std::u16string_view(text + n - k, k) == what.substr(0, k)) {
        candidate(n - k);
        return;
      }
    }
  };
  for (const TextTagRec& t : ArrayOfTagfileTags) {
    if (t.compare_stringW.empty()) continue;
    fixed(t.compare_stringW);
    for (size_t p = from; (p = Find(text, n, t.compare_stringW, p)) != npos; ++p) {
      // The head is complete but its closing character has not come yet. No length limit applies
      // to this search.
      if (FindChar(text, p + t.compare_stringW.size() - 1, n, t.switch_off_wchar) == npos) candidate(p);
    }
  }
  for (const TextTagRec& t : ArrayOfTagFileExcludeTags) {
    if (t.compare_stringW.empty()) continue;
    fixed(t.compare_stringW);
    for (size_t p = from; (p = Find(text, n, t.compare_stringW, p)) != npos; ++p) {
      const bool closed = t.compare_string_restW.empty()
                              ? FindChar(text, p + t.compare_stringW.size() - 1, n, t.switch_off_wchar) != npos
                              : Find(text, n, t.compare_string_restW, p + t.compare_stringW.size()) != npos;
      if (!closed) candidate(p);
    }
  }
  for (size_t pair = 0; pair < 6; ++pair) {
    const char16_t on = fUnwantedTags[pair], off = fUnwantedTags[pair + 6];
    if (on == 0 || off == 0) continue;
    for (size_t p = from; p < n; ++p) {
      // The first unclosed opening character is enough, since later ones lie higher and cannot
      // lower the result.
      if (text[p] == on && FindChar(text, p + 1, n, off) == npos) {
        candidate(p);
        break;
      }
    }
  }
  for (const TextMarkerTagrec& mk : ArrayOfTextMarkers) {
    if (mk.auto_process || mk.tag_comparison_length <= 0) continue;
    const std::u16string_view head = std::u16string_view(mk.tag).substr(0, static_cast<size_t>(mk.tag_comparison_length));
    if (mk.tag_wildcard_pos == 0) {
      fixed(mk.tag);
      continue;
    }
    fixed(head);
    for (size_t p = from; (p = Find(text, n, head, p)) != npos; ++p) {
      // Each wildcard takes at least one character, so without an ending the marker is open when
      // that minimum does not fit. A head of 3 at n - 5 with 3 wildcards needs to reach n + 1.
      if (mk.tag_end.empty() ? p + head.size() + mk.tag_wildcards.size() > n
                             : Find(text, n, mk.tag_end, p + head.size()) == npos)
        candidate(p);
    }
    if (!mk.tag_end.empty()) fixed(mk.tag_end);
  }
  for (const TTranslateTagRec& t : ArrayOfTranslationTagfileTags) fixed(t.long_form);
  return open;
}

}  // namespace corvane
