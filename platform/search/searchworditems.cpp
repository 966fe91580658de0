// Typed search words and whole-word matching.
#include "platform/search/searchworditems.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"

namespace corvane {
namespace {

constexpr int32_t kMaxStoredWords = 1 << 20;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; }

// The result is a view into the caller's characters and lives no longer than they do.
std::u16string_view Trimmed(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsApostrophe(UChar32 c) { return c == u'\'' || c == 0x2019; }

bool IsHyphen(UChar32 c) { return c == u'-' || c == 0x2010 || c == 0x2011; }

}  // namespace

// Strips at most one "*" from each end, so "**a" keeps the body "*a". A lone "*" is used up as the
// start mark and leaves an empty body. The record is new, so its hits are 0.
TSearchWordRec TBaseSearchItems::Parsed(std::u16string_view typed, uint8_t options) const {
  TSearchWordRec r;
  r.fTyped = std::u16string(typed);
  r.fOptions = options;
  std::u16string_view body = typed;
  if (!body.empty() && body.front() == u'*') {
    r.fAnyStart = true;
    body.remove_prefix(1);
  }
  if (!body.empty() && body.back() == u'*') {
    r.fAnyEnd = true;
    body.remove_suffix(1);
  }
  r.fBody = std::u16string(body);
  if (!(options & kSearchWordCaseSensitive)) Capitalise(fLCID, r.fBody);
  return r;
}

int32_t TBaseSearchItems::AddedSearchWords(std::u16string_view typed, uint8_t options) {
  int32_t added = 0;
  size_t i = 0;
  // The bound includes typed.size(), where substr still answers an empty part; this covers an
  // empty text and one ending in a separator. The last part sets i to size + 1, which ends the
  // loop.
  while (i <= typed.size()) {
    size_t end = typed.find_first_of(kSeparators, i);
    if (end == std::u16string_view::npos) end = typed.size();
    std::u16string_view part = Trimmed(typed.substr(i, end - i));
    // An empty part and a part of stars alone both answer npos here, so one test drops both.
    if (part.find_first_not_of(u'*') != std::u16string_view::npos) {
      fItems.push_back(Parsed(part, options));
      ++added;
    }
    i = end + 1;
  }
  return added;
}

// The pointer goes into fItems, so adding, clearing or reading items can invalidate it.
TSearchWordRec* TBaseSearchItems::GetPtr(int32_t i) {
  return i >= 0 && i < Count() ? &fItems[static_cast<size_t>(i)] : nullptr;
}

const TSearchWordRec* TBaseSearchItems::GetPtr(int32_t i) const {
  return i >= 0 && i < Count() ? &fItems[static_cast<size_t>(i)] : nullptr;
}

TSearchWordRec TBaseSearchItems::GetSWR(int32_t i) const {
  const TSearchWordRec* p = GetPtr(i);
  return p ? *p : TSearchWordRec{};
}

void TBaseSearchItems::ClearHits() {
  for (TSearchWordRec& r : fItems) r.fHits = 0;
}

void TBaseSearchItems::SetLCID(uint32_t lcid) {
  fLCID = lcid;
  // Bodies were upper-cased for the old locale, so each is derived again from the typed text. The
  // new record is complete before it replaces r, which keeps the view of r.fTyped valid during the
  // call. Hits go back to 0.
  for (TSearchWordRec& r : fItems) r = Parsed(r.fTyped, r.fOptions);
}

// The body and the star flags are not written, because ReadFromStream derives them again through
// Parsed; hits are not kept either.
bool TBaseSearchItems::SaveToStream(TStream& s) const {
  if (!s.WriteInt32(kStreamVersion) || !s.WriteInt32(Count())) return false;
  for (const TSearchWordRec& r : fItems)
    if (!WriteAString(s, r.fTyped) || !s.WriteUInt8(r.fOptions)) return false;
  return true;
}

bool TBaseSearchItems::ReadFromStream(TStream& s) {
  int32_t version = 0, count = 0;
  if (!s.ReadInt32(version) || version < 1 || version > kStreamVersion) return false;
  // Each word takes at least its Int32 count and its option byte.
  if (!s.ReadInt32(count) || count < 0 || count > kMaxStoredWords || !s.CountFits(count, 5)) return false;
  // Words collect in a local vector that replaces fItems only after the last one is read, so a
  // failure halfway leaves the old items in place.
  std::vector<TSearchWordRec> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    std::u16string typed;
    uint8_t options = 0;
    if (!ReadAString(s, typed) || !s.ReadUInt8(options)) return false;
    items.push_back(Parsed(typed, options));
  }
  fItems = std::move(items);
  return true;
}

// Blanks overwrite tags in place, so the length stays the same: "<b>a</b>" becomes three blanks,
// "a" and four blanks. A "<" without a later ">" stays as text.
TSearchBuffer TSearchWordItems::Prepared(std::u16string_view text) const {
  TSearchBuffer b;
  b.fPlain = std::u16string(text);
  size_t open = b.fPlain.find(u'<');
  while (open != std::u16string::npos) {
    const size_t close = b.fPlain.find(u'>', open + 1);
    if (close == std::u16string::npos) break;
    for (size_t k = open; k <= close; ++k) b.fPlain[k] = u' ';
    open = b.fPlain.find(u'<', close + 1);
  }
  b.fUpper = b.fPlain;
  Capitalise(fLCID, b.fUpper);
  return b;
}

// pos must be the first unit of a character, since U16_NEXT reads forward from it. The end of the
// text counts as no word character, which makes it a boundary.
bool TSearchWordItems::IsWordCharAt(std::u16string_view text, size_t pos) const {
  if (pos >= text.size()) return false;
  UChar32 c;
  size_t i = pos;
  U16_NEXT(text.data(), i, text.size(), c);
  if (u_isalnum(c) || IsApostrophe(c)) return true;
  if (IsHyphen(c)) return !fHyphensSeparate;
  // Combining marks continue a word, so "cafe" is not found whole in "cafe" followed by U+0301.
  const int8_t kind = u_charType(c);
  return kind == U_NON_SPACING_MARK || kind == U_COMBINING_SPACING_MARK || kind == U_ENCLOSING_MARK;
}

bool TSearchWordItems::IsWordCharBefore(std::u16string_view text, size_t pos) const {
  if (pos == 0 || pos > text.size()) return false;
  size_t i = pos;
  // Steps back over a whole surrogate pair, so that IsWordCharAt starts at its first unit.
  U16_BACK_1(text.data(), 0, i);
  return IsWordCharAt(text, i);
}

bool TSearchWordItems::Matches(int32_t i, const TSearchBuffer& buffer) const {
  const TSearchWordRec* r = GetPtr(i);
  if (r == nullptr || r->fBody.empty()) return false;
  const std::u16string_view text = (r->fOptions & kSearchWordCaseSensitive) ? buffer.fPlain : buffer.fUpper;
  const std::u16string_view body = r->fBody;
  // A rejected occurrence moves the search on by one unit, not by the body's length, so
  // overlapping occurrences are tried too. For "run" in "running run", position 0 fails on the "n"
  // after it and position 8 succeeds.
  for (size_t p = text.find(body); p != std::u16string_view::npos; p = text.find(body, p + 1)) {
    const bool startOK = r->fAnyStart || !IsWordCharBefore(text, p);
    const bool endOK = r->fAnyEnd || !IsWordCharAt(text, p + body.size());
    if (startOK && endOK) return true;
  }
  return false;
}

// The text is prepared once for all words. Item order decides, not position in the text, and later
// words that would also match get no hit.
int32_t TSearchWordItems::FirstMatch(std::u16string_view text) {
  const TSearchBuffer buffer = Prepared(text);
  for (int32_t i = 0; i < Count(); ++i) {
    if (Matches(i, buffer)) {
      ++fItems[static_cast<size_t>(i)].fHits;
      return i;
    }
  }
  return -1;
}

}  // namespace corvane
