// The conditions of the condition dialogs and their evaluation over a list's rows.
#include "toolwindow/searchcategorising.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/search/searchworditems.h"
#include "toolwindow/gridview.h"

namespace corvane {
namespace {

// Evaluates one- or two-part conditions against the rows of a list and finds, marks as deleted or
// colours the rows that match. Typed text first goes through PrepareRequirementForSearch, which
// turns stars and quotes into flags, adjusts case and reads a number. CheckAllForCondition then
// walks the rows, CategoryMet joins the results of up to two requirements, and RequirementMet
// applies the negation to what ConditionMet finds. Preparing has to come first, because cell text
// is upper-cased to meet search text treated the same way. One table of wordings serves both the
// dropdown and the readable goal sentence.
enum TKinds : uint8_t { kText = 1, kNumber = 2, kBoth = 3 };

// The text holds placeholders that SearchRequirementToText fills in: !X, !Y and !W for operands
// and 99999 for the number of words, while !C is simply removed. The kinds are a bit mask of the
// column kinds that offer the condition.
struct TConditionRow {
  const char16_t* text;
  uint8_t kinds;
};

// The position in the table is the condition number, so entry 5 is "is greater than". Inserting or
// moving a row would shift the numbers that the ConditionTakes functions and the switch in
// ConditionMet rely on.
const TConditionRow kConditions[kConditionCount] = {
    {u"(no condition)", kBoth},
    {u"is equal to !X!C", kBoth},
    {u"contains !X", kText},
    {u"begins with !X", kText},
    {u"is between !X and !Y", kNumber},
    {u"is greater than !X!C", kNumber},
    {u"is less than !X!C", kNumber},
    {u"ends with !X", kText},
    {u"has !X within 99999 words of !W", kText},
    {u"has !X followed within 99999 words by !W", kText},
    {u"has !X preceded within 99999 words by !W", kText},
    {u"has !X exactly 99999 words before !W", kText},
    {u"has !X exactly 99999 words after !W", kText},
    {u"has !X at least 99999 words away from !W", kText},
    {u"is longer than !X characters", kText},
    {u"is shorter than !X characters", kText},
    {u"has more than !X words", kText},
    {u"is empty", kBoth},
    {u"is a whole number", kNumber},
    {u"begins with a capital letter", kText},
    {u"is all in capitals", kText},
    {u"is in a deleted row", kBoth},
    {u"is in a row with joined entries", kBoth},
};

// Line breaks do not count as blank, so a cell holding only a line break is not empty for the "is
// empty" condition.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; }

std::u16string Trimmed(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

// Goes on behind the inserted text, so a replacement that itself contains the sought text is not
// replaced again and the loop ends. The sought text must not be empty.
void ReplaceAll(std::u16string& s, std::u16string_view what, std::u16string_view with) {
  for (size_t p = s.find(what); p != std::u16string::npos; p = s.find(what, p + with.size()))
    s.replace(p, what.size(), with);
}

// Word boundaries as the search words have them.
const TSearchWordItems& WordRules() {
  // Built once, on first use, and then shared by all the word tests.
  static const TSearchWordItems rules;
  return rules;
}

struct TWordSpan {
  size_t start, length;
};

// Gives start and length in UTF-16 units: "ab cd" yields {0, 2} and {3, 2}. A surrogate pair is
// stepped over as a whole, so no word ends in the middle of a character.
std::vector<TWordSpan> WordsOf(std::u16string_view text) {
  std::vector<TWordSpan> words;
  const TSearchWordItems& rules = WordRules();
  size_t i = 0;
  while (i < text.size()) {
    if (!rules.IsWordCharAt(text, i)) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && rules.IsWordCharAt(text, i)) i += U16_IS_LEAD(text[i]) && i + 1 < text.size() ? 2 : 1;
    words.push_back({start, i - start});
  }
  return words;
}

// A whole text against x, free at the ends the flags mark.
bool TextMatches(std::u16string_view text, std::u16string_view x, uint8_t flags) {
  // The flags come from stars around the typed text. ING with a free start matches SING but not
  // SINGER. An empty x with either flag matches any text, and without flags only an empty one.
  const bool anyStart = flags & kTextAnyStart, anyEnd = flags & kTextAnyEnd;
  if (anyStart && anyEnd) return text.find(x) != std::u16string_view::npos;
  if (anyStart) return text.ends_with(x);
  if (anyEnd) return text.starts_with(x);
  return text == x;
}

// x somewhere in the text at word boundaries (free at the ends the flags mark).
bool TextContains(std::u16string_view text, std::u16string_view x, uint8_t flags) {
  // An empty text would be found at every position, so it is ruled out first.
  if (x.empty()) return false;
  const TSearchWordItems& rules = WordRules();
  // A hit that fails the boundary test does not end the search. Looking for CAT in CONCAT CAT,
  // position 3 fails because N stands before it, and position 7 succeeds.
  for (size_t p = text.find(x); p != std::u16string_view::npos; p = text.find(x, p + 1)) {
    const bool startOK = (flags & kTextAnyStart) || !rules.IsWordCharBefore(text, p);
    const bool endOK = (flags & kTextAnyEnd) || !rules.IsWordCharAt(text, p + x.size());
    if (startOK && endOK) return true;
  }
  return false;
}

// Counts characters and not UTF-16 units by leaving out trail surrogates: a letter followed by an
// emoji is three units but counts as 2.
int32_t CodePoints(std::u16string_view s) {
  int32_t n = 0;
  for (char16_t c : s)
    if (!U16_IS_TRAIL(c)) ++n;
  return n;
}

uint32_t LcidOf(const TCVBaseDataClass& list) { return list.Holder() ? list.Holder()->LCID() : 0x0409; }

// The cell's text, upper-cased unless the flags ask for the case as typed.
std::u16string CellTextFor(TCVBaseDataClass& list, int32_t column, int32_t row, uint8_t flags) {
  std::u16string text = CellTextOfListRow(list, column, row);
  // Has to mirror PrepareRequirementForSearch, which upper-cases the search text under the same
  // flag; otherwise the two sides could never meet.
  if (!(flags & kTextExactCase)) Capitalise(LcidOf(list), text);
  return text;
}

// The cell's number; false when it has none.
bool CellNumber(TCVBaseDataClass& list, int32_t column, int32_t row, float& value) {
  // Asks the list for a numerical value first and falls back on the cell's drawing data only when
  // there is none. Both ways end in a float, as typed values do, so a typed 0.1 and a cell value
  // of 0.1 round alike and can be equal.
  value = list.NumericalValue(column, row);
  if (value != kNoValue) return true;
  TGrid_data_rec cell;
  list.DrawgridDataRec(column, row, cell, list.GridKind());
  if (cell.fValueKind != kCellNumber || cell.fValue == kNoValue) return false;
  value = static_cast<float>(cell.fValue);
  return true;
}

// Positions (word indices) of the words of the text that match x.
std::vector<int32_t> WordPositions(std::u16string_view text, const std::vector<TWordSpan>& words, std::u16string_view x,
                                   uint8_t flags) {
  std::vector<int32_t> at;
  for (size_t i = 0; i < words.size(); ++i)
    if (TextMatches(text.substr(words[i].start, words[i].length), x, flags)) at.push_back(static_cast<int32_t>(i));
  return at;
}

// The word spans are measured in textX and used on textW as well, so both must be the same cell
// text, differing at most in case.
bool WordDistanceMet(const TSearchRequirementRec& r, std::u16string_view textX, std::u16string_view textW) {
  if (r.fText1.empty() || r.fWord2.empty()) return false;
  const std::vector<TWordSpan> words = WordsOf(textX);
  const std::vector<int32_t> xs = WordPositions(textX, words, r.fText1, r.fFlags1);
  const std::vector<int32_t> ws = WordPositions(textW, words, r.fWord2, r.fWord2Flags);
  const int32_t n = r.fNWords;
  // Every pair of positions is tried and one that fits is enough. In RED OLD CAR with X as RED and
  // W as CAR, d is 2 - 0 = 2: "followed within 2" holds, "exactly 1 before" does not, and
  // "preceded" fails because d is positive.
  for (int32_t x : xs) {
    for (int32_t w : ws) {
      const int32_t d = w - x;  // positive: W after X
      // One word that matches both patterns is not a pair.
      if (d == 0) continue;
      switch (r.fCondition) {
        case kConditionWithinWords: if (std::abs(d) <= n) return true; break;
        case kConditionFollowedBy: if (d >= 1 && d <= n) return true; break;
        case kConditionPrecededBy: if (-d >= 1 && -d <= n) return true; break;
        case kConditionExactlyBefore: if (d == n) return true; break;
        case kConditionExactlyAfter: if (-d == n) return true; break;
        case kConditionAtLeastApart: if (std::abs(d) >= n) return true; break;
        default: break;
      }
    }
  }
  return false;
}

bool ConditionMet(TCVBaseDataClass& list, const TSearchRequirementRec& r, int32_t row) {
  const int32_t c = r.fColumn;
  // These two depend on the row and not on a cell, so they are settled before the column is used,
  // which may be -1 for them.
  switch (r.fCondition) {
    case kConditionDeletedRow: return list.GetDeleted(row);
    case kConditionJoinedRow: return list.GetHasJoined(row);
    default: break;
  }
  const bool numeric = r.fColumnKind == kColumnKindNumber;
  if (numeric) {
    float v = 0;
    const bool has = CellNumber(list, c, row, v);
    // Has to stand before the next test: a missing number fulfils "is empty" but fails every other
    // numerical condition.
    if (r.fCondition == kConditionEmpty) return !has;
    if (!has) return false;
    float x = r.fValue1;
    if (r.fOtherColumn && ConditionTakesOtherColumn(r.fCondition)) {
      // The other column holds text, so there is no number to compare. Equality falls back on
      // comparing the two cell texts without regard to case; greater and less are not met.
      if (r.fColumn2Kind != kColumnKindNumber) {
        if (r.fCondition != kConditionEquals) return false;
        return CellTextFor(list, c, row, 0) == CellTextFor(list, r.fColumn2, row, 0);
      }
      if (!CellNumber(list, r.fColumn2, row, x)) return false;
    }
    switch (r.fCondition) {
      case kConditionEquals: return v == x;
      // The limits may be typed in either order and both belong to the range: 10 and 5 accept 5,
      // 7.5 and 10.
      case kConditionBetween: return v >= std::min(r.fValue1, r.fValue2) && v <= std::max(r.fValue1, r.fValue2);
      case kConditionGreater: return v > x;
      case kConditionLess: return v < x;
      case kConditionWholeNumber: return std::floor(v) == v;
      default: return false;
    }
  }
  // Column against column compares whole texts without regard to case. The typed text and its
  // flags play no part.
  if (r.fOtherColumn && r.fCondition == kConditionEquals)
    return CellTextFor(list, c, row, 0) == CellTextFor(list, r.fColumn2, row, 0);
  const std::u16string text = CellTextFor(list, c, row, r.fFlags1);
  switch (r.fCondition) {
    case kConditionEquals: return TextMatches(text, r.fText1, r.fFlags1);
    case kConditionContains: return TextContains(text, r.fText1, r.fFlags1);
    // Unlike "contains", this ignores word boundaries, so CAR is met by CARPET. An empty search
    // text is refused because every text begins with it; the same goes for "ends with".
    case kConditionBeginsWith: return !r.fText1.empty() && std::u16string_view(text).starts_with(r.fText1);
    case kConditionEndsWith: return !r.fText1.empty() && std::u16string_view(text).ends_with(r.fText1);
    case kConditionWithinWords:
    case kConditionFollowedBy:
    case kConditionPrecededBy:
    case kConditionExactlyBefore:
    case kConditionExactlyAfter:
    case kConditionAtLeastApart: {
      // X and W can each be typed in quotes or not. The cell is read a second time only when one
      // of them wants exact case and the other does not.
      const std::u16string textW = (r.fWord2Flags & kTextExactCase) == (r.fFlags1 & kTextExactCase)
                                       ? text
                                       : CellTextFor(list, c, row, r.fWord2Flags);
      return WordDistanceMet(r, text, textW);
    }
    // The limit is the number read from the typed text, so a text that is no number compares as 0.
    case kConditionLongerThan: return CodePoints(text) > r.fValue1;
    case kConditionShorterThan: return CodePoints(text) < r.fValue1;
    case kConditionMoreWordsThan: return static_cast<float>(WordsOf(text).size()) > r.fValue1;
    case kConditionEmpty: return Trimmed(text).empty();
    case kConditionCapitalised:
    case kConditionAllCapitals: {
      // Takes the cell as it stands, because the text above may already be upper-cased and would
      // then always pass.
      const std::u16string raw = CellTextOfListRow(list, c, row);
      bool letter = false;
      for (size_t i = 0; i < raw.size();) {
        UChar32 ch;
        U16_NEXT(raw.data(), i, raw.size(), ch);
        // Digits, spaces and punctuation are passed over. For "begins with a capital" the first
        // letter decides; for "all in capitals" one lower-case letter refuses, and at least one
        // letter is needed, so A-1 passes and 123 does not.
        if (!u_isalpha(ch)) continue;
        if (r.fCondition == kConditionCapitalised) return u_isupper(ch) || u_istitle(ch);
        if (u_islower(ch)) return false;
        letter = true;
      }
      return letter;
    }
    default: return false;
  }
}

}  // namespace

uint8_t ColumnKindOf(const TGrid_head32& heading) { return heading.fNumeric ? kColumnKindNumber : kColumnKindText; }

// Gives an empty string for a number out of range or a condition that the column kind does not
// offer: number 2, "contains", is empty for a number column.
std::u16string ConditionDropdownOption(int32_t number, uint8_t columnKind) {
  if (number < 0 || number >= kConditionCount) return {};
  const TConditionRow& row = kConditions[number];
  const uint8_t wanted = columnKind == kColumnKindNumber ? kNumber : kText;
  return (row.kinds & wanted) ? std::u16string(row.text) : std::u16string();
}

// Numbers 1 to 16 are the conditions whose wording contains !X; from "is empty" onwards nothing is
// typed.
bool ConditionTakesFirstText(int32_t n) { return n >= 1 && n <= 16; }
// The same three entries carry !C in the table, so the two have to be changed together.
bool ConditionTakesOtherColumn(int32_t n) { return n == 1 || n == 5 || n == 6; }
bool ConditionTakesSecondText(int32_t n) { return n == kConditionBetween; }
bool ConditionTakesWords(int32_t n) { return n >= kConditionWithinWords && n <= kConditionAtLeastApart; }

// Changes the text in place and returns what it took off. Stars go before quotes, so *"Ing"
// becomes Ing with a free start and exact case, while a star inside the quotes stays as an
// ordinary character. A single * is used up as the start flag and leaves an empty text.
uint8_t FlagsFromSW(std::u16string& text) {
  text = Trimmed(text);
  uint8_t flags = 0;
  if (!text.empty() && text.front() == u'*') {
    flags |= kTextAnyStart;
    text.erase(0, 1);
  }
  if (!text.empty() && text.back() == u'*') {
    flags |= kTextAnyEnd;
    text.pop_back();
  }
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
    flags |= kTextExactCase;
    text = text.substr(1, text.size() - 2);
  }
  return flags;
}

// Reads one comma without a dot as a decimal comma: 1,5 gives 1.5 and 1,234 gives 1.234. The whole
// text has to be a number, so 12kg and 1,234,567 both give 0, which a caller cannot tell from a
// typed 0.
float ValueFromText(std::u16string_view text) {
  std::string s = U8(Trimmed(text));
  if (s.find('.') == std::string::npos && std::count(s.begin(), s.end(), ',') == 1) std::replace(s.begin(), s.end(), ',', '.');
  // std::from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec == std::errc() && end == s.data() + s.size() && std::isfinite(d)) return static_cast<float>(d);
  return 0;
}

// Expects the requirement as typed, before preparing, if the sentence is to show stars, quotes and
// case. For column Word, condition 8, X red, 3 words and W car, it gives: Word has "red" within 3
// words of "car". A negated requirement is wrapped in not (...).
std::u16string SearchRequirementToText(const TSearchRequirementRec& r, std::u16string_view caption,
                                       std::u16string_view otherCaption) {
  std::u16string condition = ConditionDropdownOption(r.fCondition, r.fColumnKind);
  // A condition that the column kind does not offer still gets its wording from the other kind, so
  // the sentence is not left without one.
  if (condition.empty()) condition = ConditionDropdownOption(r.fCondition, r.fColumnKind == kColumnKindText ? kColumnKindNumber : kColumnKindText);
  const bool quoted = r.fColumnKind == kColumnKindText && r.fCondition <= kConditionAtLeastApart;
  const std::u16string x = r.fOtherColumn && ConditionTakesOtherColumn(r.fCondition)
                               ? u"the data of " + DoubleQuotesAdded(otherCaption)
                               : (quoted ? DoubleQuotesAdded(r.fText1) : r.fText1);
  ReplaceAll(condition, u"!C", u"");
  ReplaceAll(condition, u"!X", x);
  ReplaceAll(condition, u"!Y", r.fText2);
  ReplaceAll(condition, u"!W", DoubleQuotesAdded(r.fWord2));
  ReplaceAll(condition, u"99999", U16(std::to_string(r.fNWords)));
  std::u16string text = std::u16string(caption) + u" " + Trimmed(condition);
  return r.fNegative ? u"not (" + text + u")" : text;
}

// Compares what the user chose. The numbers read from the texts, the colour and the hit count are
// left out, and the second column counts only when it is in use.
bool IdenticalSearchRequirements(const TSearchRequirementRec& a, const TSearchRequirementRec& b) {
  return a.fColumn == b.fColumn && a.fColumnKind == b.fColumnKind && a.fCondition == b.fCondition &&
         a.fNegative == b.fNegative && a.fText1 == b.fText1 && a.fFlags1 == b.fFlags1 && a.fText2 == b.fText2 &&
         a.fFlags2 == b.fFlags2 && a.fNWords == b.fNWords && a.fWord2 == b.fWord2 && a.fWord2Flags == b.fWord2Flags &&
         a.fOtherColumn == b.fOtherColumn && (!a.fOtherColumn || a.fColumn2 == b.fColumn2);
}

// Run this once for each requirement. "Abc" in quotes becomes Abc with the exact-case flag; a
// second run would find no quotes, clear the flag and upper-case the text to ABC. The flags are
// read first because they decide whether the case is changed.
void PrepareRequirementForSearch(TSearchRequirementRec& r, uint32_t lcid) {
  const auto prepare = [lcid](std::u16string& text, uint8_t& flags, float* value) {
    flags = FlagsFromSW(text);
    if (!(flags & kTextExactCase)) Capitalise(lcid, text);
    if (value) *value = ValueFromText(text);
  };
  prepare(r.fText1, r.fFlags1, &r.fValue1);
  if (ConditionTakesSecondText(r.fCondition)) prepare(r.fText2, r.fFlags2, &r.fValue2);
  if (ConditionTakesWords(r.fCondition)) prepare(r.fWord2, r.fWord2Flags, nullptr);
}

bool RequirementMet(TCVBaseDataClass& list, const TSearchRequirementRec& r, int32_t row) {
  // An unusable requirement or row is never met, even when negated, because the negation is
  // applied only in the last line.
  if (r.fCondition == kConditionNone || r.fCondition >= kConditionCount || !list.ValidIndex(row)) return false;
  if (r.fColumn < 0 && r.fCondition != kConditionDeletedRow && r.fCondition != kConditionJoinedRow) return false;
  // The inequality flips the result for a negated requirement. A cell without a number fails "is
  // greater than 5" and therefore meets its negation.
  return ConditionMet(list, r, row) != r.fNegative;
}

// An inactive main requirement counts as not met. The link matters only while the additional
// requirement is active, and any value other than "or" and "but not" means "and".
bool CategoryMet(TCVBaseDataClass& list, const TDoubleSearchCategoryRec& rec, int32_t row) {
  const bool main = rec.fMain.fActive && RequirementMet(list, rec.fMain, row);
  if (!rec.fAdditional.fActive) return main;
  const bool more = RequirementMet(list, rec.fAdditional, row);
  switch (rec.fLink) {
    case kLinkOr: return main || more;
    case kLinkButNot: return main && !more;
    default: return main && more;
  }
}

// Find next returns at the first match and changes neither rows nor counts. A full pass visits the
// rows from the top, acts on each match and fills in hits and share for each record. Here found is
// the first matching row, or -1.
int32_t CheckAllForCondition(TCVBaseDataClass& list, std::vector<TDoubleSearchCategoryRec>& records,
                             const TConditionSearch& how, int32_t& found, std::vector<int32_t>* rows) {
  found = -1;
  if (rows) rows->clear();
  if (records.empty()) return 0;
  const int32_t count = list.Count();
  if (how.fFindNext) {
    // Find next tests a single record; a selection outside the list falls back on the first one.
    const size_t which = how.fSelected >= 0 && static_cast<size_t>(how.fSelected) < records.size()
                             ? static_cast<size_t>(how.fSelected) : 0;
    const int32_t step = how.fUpwards ? -1 : 1;
    // The start row itself is tested, so the caller has to move past the last match. There is no
    // wrapping here: a start beyond either end finds nothing.
    for (int32_t r = how.fStart; r >= 0 && r < count; r += step) {
      MyYieldProcess();
      if (StopRequested()) break;
      if (CategoryMet(list, records[which], r)) {
        found = r;
        if (rows) rows->push_back(r);
        return 1;
      }
    }
    return 0;
  }
  const bool colouring = how.fActionTag == kActionColourCategories;
  // Prepared records arrive with -1 and saved ones may hold an older count, so counting starts
  // from 0.
  for (TDoubleSearchCategoryRec& rec : records) rec.fMain.fHits = 0;
  int32_t matches = 0;
  for (int32_t r = 0; r < count; ++r) {
    MyYieldProcess();
    if (StopRequested()) break;
    // The first record that matches claims the row and the loop leaves at the break. A row that
    // fits records 0 and 1 gets the colour of 0 and counts only there, so the hits of all records
    // add up to the matches returned.
    for (TDoubleSearchCategoryRec& rec : records) {
      if (!CategoryMet(list, rec, r)) continue;
      ++matches;
      ++rec.fMain.fHits;
      if (found < 0) found = r;
      if (rows) rows->push_back(r);
      if (how.fActionTag == kActionDeleteIf) {
        list.SetDeleted(r, true);
      } else if (colouring) {
        list.Get(r)->SetCategoryColour(rec.fMain.fColour);
        list.SetModified(kModifiedCategories);
      }
      break;
    }
  }
  // The share is a percentage of all rows in the list: 25 hits in 200 rows give 12.5. After a stop
  // the hits cover only the rows visited, while the divisor stays the full count. An empty list
  // gives 0 instead of dividing by zero.
  for (TDoubleSearchCategoryRec& rec : records)
    rec.fMain.fShare = count > 0 ? static_cast<float>(rec.fMain.fHits) * 100.0f / static_cast<float>(count) : 0.0f;
  return matches;
}

void ClearColourCategories(TCVBaseDataClass& list) {
  for (int32_t r = 0; r < list.Count(); ++r) {
    TCVBaseListObject* e = list.Get(r);
    // Colour 0 means no category. Rows without one are skipped, so a list that has no colours is
    // not marked as modified.
    if (e && e->GetCategoryColour() != 0) {
      e->SetCategoryColour(0);
      list.SetModified(kModifiedCategories);
    }
  }
}

}  // namespace corvane
