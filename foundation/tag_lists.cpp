// Parsing the users' tag files into the three mark-up lists.
#include "foundation/tag_lists.h"

#include <map>

#include "foundation/colour_names.h"
#include "foundation/user_text_file.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Turns the lines of users' tag files into the records of three lists: tags to keep, tags to
// exclude and entities to translate. For the two tag lists, AddALine cuts the options out of a
// copy of the line, and what remains is the tag. Lines with a malformed option are passed on in
// their original wording, while some others only raise the count of bad lines. Once a whole file
// has been read, the keep list links opening and closing tags by their indexes. Items ask their
// owning list for its version to choose the size of their raw part.
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

std::u16string AsciiUppered(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = AsciiUpper(c);
  return out;
}

// Only the letters a to z are matched without regard to case. The position found is valid in the
// original text, since folding changes no lengths.
size_t FindNoCase(std::u16string_view s, std::u16string_view what) {
  if (what.size() > s.size()) return std::u16string_view::npos;
  for (size_t i = 0; i + what.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && AsciiUpper(s[i + k]) == AsciiUpper(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::u16string_view::npos;
}

enum class TOption { kAbsent, kTaken, kBad };

// Removes an option (its double quote included) from the line; for a valued option also its
// value and the closing double quote.
TOption TakeOption(std::u16string& line, std::u16string_view option, bool valued, std::u16string* value) {
  const size_t at = FindNoCase(line, option);
  if (at == std::u16string::npos) return TOption::kAbsent;
  // After this the value starts at the same position. From <b> /colour="red" x the option is found
  // at 3, leaving <b>red" x; the closing quote is at 6, the value is red, and the line ends as <b>
  // x.
  line.erase(at, option.size());
  if (!valued) return TOption::kTaken;
  const size_t close = line.find(u'"', at);
  // The option has already been cut out here, so callers must report their original text and not
  // this line.
  if (close == std::u16string::npos) return TOption::kBad;
  *value = line.substr(at, close - at);
  line.erase(at, close - at + 1);
  return TOption::kTaken;
}

// A colour name of a tag file, upper-cased, to its value.
bool TagFileColour(std::u16string_view name, int32_t& colour) {
  // The comparisons below are exact, so the name must arrive in upper case, as ApplyColours
  // provides. Blanks around it do no harm.
  std::u16string n(TrimmedItem(name));
  if (n == u"CREAM") n = u"IVORY";
  else if (n == u"GREY-GREEN") n = u"DARKSEAGREEN";
  else if (n == u"LIGHT PURPLE") n = u"ORCHID";
  else if (n == u"DOLLAR GREEN") {
    colour = 0xC0DCC0;
    return true;
  }
  return NameToWebColour(n, colour);
}

// Reads either a text colour alone, which keeps the default background, or a text colour and a
// background joined by the word on. The record is changed only when every name is known.
bool ApplyColours(std::u16string_view value, TStoredTagRec& r) {
  const std::u16string v = AsciiUppered(value);
  const size_t on = v.find(u" ON ");
  int32_t fore = 0, back = kDefaultTagBackgroundColour;
  // For RED ON YELLOW the joint is at 3, so the text colour is the first 3 characters and the
  // background starts at 3 + 4 = 7.
  if (on != std::u16string::npos) {
    if (!TagFileColour(std::u16string_view(v).substr(0, on), fore) || !TagFileColour(std::u16string_view(v).substr(on + 4), back))
      return false;
  } else if (!TagFileColour(v, fore)) {
    return false;
  }
  // Text in the colour of its background could not be seen, so an equal pair becomes black on
  // white.
  if (fore == back) {
    fore = 0x000000;
    back = 0xFFFFFF;
  }
  r.foreground_colour = fore;
  r.background_colour = back;
  return true;
}

// Drops blanks, asterisks and slashes so that an opening tag and its closing tag get one key: <p>,
// </p> and <p *> all give <p>. Case still counts.
std::u16string PartnerKey(std::u16string_view tag) {
  std::u16string k;
  for (const char16_t c : tag) {
    if (c != u' ' && c != u'*' && c != u'/') k += c;
  }
  return k;
}

}  // namespace

// ---- items and the shared tag list ----

bool TTagStringItem::ReadFromStream(TStream& s) {
  // Reader, writer and MinItemSize must choose the raw size by the same test on the version, or
  // the strings are looked for in the wrong place.
  return data.ReadFromStream(s, papai->Version() <= 0 ? TStoredTagRec::kOldRawSize : TStoredTagRec::kRawSize);
}

bool TTagStringItem::SaveToStream(TStream& s) const {
  return data.SaveToStream(s, papai->Version() <= 0 ? TStoredTagRec::kOldRawSize : TStoredTagRec::kRawSize);
}

size_t TStoredTagSwapList::MinItemSize(int32_t version) const {
  // The 8 allows for two strings of at least 4 bytes each, giving 20 bytes in the oldest form and
  // 92 in the later one.
  return (version <= 0 ? TStoredTagRec::kOldRawSize : TStoredTagRec::kRawSize) + 8;
}

// The item is given this list as its owner, whose version it consults when it is read or saved.
void TStoredTagSwapList::Add(const TStoredTagRec& tag) { fItems.push_back(std::make_unique<TTagStringItem>(tag, this)); }

TStoredTagRec TStoredTagSwapList::GetRec(int64_t i) const { return InRange(i) ? Tag(static_cast<size_t>(i)) : TStoredTagRec{}; }

void TStoredTagSwapList::PutRec(int64_t i, const TStoredTagRec& tag) {
  if (InRange(i)) MutableTag(static_cast<size_t>(i)) = tag;
}

void TStoredTagSwapList::SetTagType(int64_t i, TTag_OnOffUnique t) {
  if (InRange(i)) MutableTag(static_cast<size_t>(i)).tag_type = t;
}

// Outside the list the answer is 0, not the -1 that marks a tag without a partner.
int16_t TStoredTagSwapList::Partner(int64_t i) const { return InRange(i) ? Tag(static_cast<size_t>(i)).partner : 0; }

void TStoredTagSwapList::SetPartner(int64_t i, int16_t partner) {
  if (InRange(i)) MutableTag(static_cast<size_t>(i)).partner = partner;
}

int64_t TStoredTagSwapList::IndexOf(const TStoredTagRec& t) const {
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TStoredTagRec& r = Tag(i);
    // The tag-string-only flag and the spare bytes play no part in the match.
    if (r.tag_type == t.tag_type && r.partner == t.partner && r.isMediaTag == t.isMediaTag && r.tag == t.tag &&
        r.description == t.description && r.foreground_colour == t.foreground_colour &&
        r.background_colour == t.background_colour)
      return static_cast<int64_t>(i);
  }
  return -1;
}

// ---- tags to keep ----

TTagsToKeepList::TTagsToKeepList(uint32_t anLCID, uint16_t aCodepage) : TStoredTagSwapList(anLCID, aCodepage) {
  CurrentTagType = U16(Res(R::CVTags));
}

// Each option is cut from the line wherever it stands, so options may come in any order and the
// tag is what is left.
void TTagsToKeepList::AddALine(std::u16string_view text) {
  TStoredTagRec r;
  // The record's own default of 0 would be a real index, and CheckTagPartners gives a partner only
  // to tags that hold -1.
  r.partner = -1;
  r.foreground_colour = kDefaultTagTextColour;
  r.background_colour = kDefaultTagBackgroundColour;
  std::u16string line(text);
  std::u16string value;
  // Both spellings are tried in turn; if a line has both, the second one decides the colours.
  for (const std::u16string_view opt : {std::u16string_view(u" /colour=\""), std::u16string_view(u" /color=\"")}) {
    const TOption o = TakeOption(line, opt, true, &value);
    if (o == TOption::kBad || (o == TOption::kTaken && !ApplyColours(value, r))) {
      TryToFuss(text);
      return;
    }
  }
  switch (TakeOption(line, u" /description \"", true, &value)) {
    case TOption::kBad: TryToFuss(text); return;
    case TOption::kTaken: r.description = value; break;
    case TOption::kAbsent: break;
  }
  if (TakeOption(line, u" /play media", false, nullptr) == TOption::kTaken) r.isMediaTag = true;
  if (TakeOption(line, u" /tagstring_only", false, nullptr) == TOption::kTaken) r.isTagForTagStringOnlyDisplay = true;
  r.tag.assign(TrimmedItem(line));
  // The shortest tag is one character in angle brackets, such as <p>. Shorter remains, blank lines
  // among them, are skipped without being counted as bad.
  if (r.tag.size() < 3) return;
  if (r.tag.front() == u'<' && r.tag.back() == u'>') {
    Add(r);
    return;
  }
  // Text without angle brackets is counted as bad even if the user then agrees to keep it.
  ++bad_lines;
  if (Corvane_error_dlgs_2::OKToDoX(nullptr, FormatResource(R::CVIncludeXQ, r.tag), 1850)) Add(r);
}

TStatus TTagsToKeepList::ReadFromUserSpecifiedFile(const std::string& filename) {
  TStatus ok = TStoredTagSwapList::ReadFromUserSpecifiedFile(filename);
  // Partners are positions in the list, so they can be set only when all its lines are in.
  if (ok) CheckTagPartners();
  return ok;
}

// Groups the tags by key, then compares each with the first other tag of its group. With <p> at 0
// and </p> at 1, tag 0 gets partner 1 and tag 1 gets partner 0. A further <p *> at 2 is compared
// with tag 0; both are opening tags, so it gets no partner.
void TTagsToKeepList::CheckTagPartners() {
  std::map<std::u16string, std::vector<size_t>> by_key;
  for (size_t i = 0; i < fItems.size(); ++i) by_key[PartnerKey(Tag(i).tag)].push_back(i);
  // A slash anywhere in the tag makes it an off tag.
  const auto type_of = [this](size_t i) { return Tag(i).tag.find(u'/') != std::u16string::npos ? off_tag : on_tag; };
  for (size_t i = 0; i < fItems.size(); ++i) {
    const std::vector<size_t>& same = by_key[PartnerKey(Tag(i).tag)];
    // The first tag of a group is matched with the second, every later one with the first; a tag
    // alone in its group gets itself.
    const size_t j = same[0] != i ? same[0] : (same.size() > 1 ? same[1] : i);
    // A tag with no counterpart keeps the type it had, which is unique_tag for one added from a
    // line.
    if (j == i) continue;
    const TTag_OnOffUnique ti = type_of(i), tj = type_of(j);
    MutableTag(i).tag_type = ti;
    MutableTag(j).tag_type = tj;
    if (ti == tj) continue;
    // Partners are 16-bit indexes.
    if (MutableTag(i).partner == -1 && j <= 32767) MutableTag(i).partner = static_cast<int16_t>(j);
    // A partner once given is not replaced, so the earliest match stands when several tags share a
    // key.
    if (MutableTag(j).partner == -1 && i <= 32767) MutableTag(j).partner = static_cast<int16_t>(i);
  }
}

// ---- tags to exclude ----

TTagsToDeleteList::TTagsToDeleteList(uint32_t anLCID, uint16_t aCodepage) : TStoredTagSwapList(anLCID, aCodepage) {
  CurrentTagType = U16(Res(R::CVTags));
}

void TTagsToDeleteList::AddALine(std::u16string_view text) {
  if (text.find(u'/') == std::u16string_view::npos) {
    ++bad_lines;
    return;
  }
  TStoredTagRec r;
  // The type is fixed here; no pairing step follows for this list, as it does for the tags to
  // keep.
  r.tag_type = on_middle_and_off_again_tag;
  r.partner = -1;
  std::u16string line(text);
  std::u16string value;
  switch (TakeOption(line, u" /description \"", true, &value)) {
    case TOption::kBad: TryToFuss(text); return;
    case TOption::kTaken: r.description = value; break;
    case TOption::kAbsent: break;
  }
  r.tag.assign(TrimmedItem(line));
  // A line that held nothing but its description has no tag to exclude.
  if (r.tag.empty()) {
    ++bad_lines;
    return;
  }
  Add(r);
}

// ---- entities to translate ----

TTagsToTranslateList::TTagsToTranslateList(uint32_t anLCID, uint16_t aCodepage) : TBaseSwapList(anLCID, aCodepage) {
  CurrentTagType = U16(Res(R::CVCharacterEntities));
}

void TTagsToTranslateList::Add(const TTranslateTagRec& t) { fItems.push_back(std::make_unique<TTranslateTagStringItem>(t, this)); }

// All three fields must agree, so the same entity text with another character is not a match.
int64_t TTagsToTranslateList::IndexOf(const TTranslateTagRec& t) const {
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (Item(i) == t) return static_cast<int64_t>(i);
  }
  return -1;
}

// Reads the number behind the # or { of an entity line, or answers -1. It is decimal unless x, $
// or U+ comes first, and closing braces and semicolons are dropped: 233; and U+00E9} both give
// 233.
int64_t EntityLineNumber(std::u16string_view s) {
  while (!s.empty() && (s.back() == u'}' || s.back() == u';')) s.remove_suffix(1);
  int base = 10;
  if (!s.empty() && (s[0] == u'x' || s[0] == u'X' || s[0] == u'$')) {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && (s[0] == u'U' || s[0] == u'u') && s[1] == u'+') {
    base = 16;
    s.remove_prefix(2);
  }
  // At most 8 digits are taken, so the value stays below 2 to the power 32 and cannot overflow.
  if (s.empty() || s.size() > 8) return -1;
  int64_t v = 0;
  for (const char16_t c : s) {
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    // A hexadecimal letter in a decimal number is refused: in 12a the a counts 10, which is not
    // below the base.
    if (d < 0 || d >= base) return -1;
    v = v * base + d;
  }
  return v;
}

void TTagsToTranslateList::AddALine(std::u16string_view line) {
  // The entity text has to come first, so a line that opens with the mark of a number is refused.
  if (line.size() < 2 || line[0] == u'#' || line[0] == u'{') {
    TryToFuss(line);
    return;
  }
  size_t blank = line.find_first_of(u" \t");
  if (blank == std::u16string_view::npos) {
    TryToFuss(line);
    return;
  }
  TTranslateTagRec t;
  t.long_form.assign(line.substr(0, blank));
  const std::u16string_view rest = TrimmedItem(line.substr(blank + 1));
  if (rest.empty()) {
    TryToFuss(line);
    return;
  }
  // By default the first character after the blank is the translation, and text behind it is
  // ignored.
  int64_t code = rest[0];
  // The mark needs something behind it to announce a number; a single # stands for itself and
  // gives 35.
  if ((rest[0] == u'#' || rest[0] == u'{') && rest.size() > 1) {
    code = EntityLineNumber(rest.substr(1));
  } else if (rest.size() > 1 && rest[0] >= 0xD800 && rest[0] <= 0xDBFF) {
    code = -1;  // a character beyond U+FFFF has no one-unit short form
  }
  // The short form is one UTF-16 unit that is a character of its own.
  if (code <= 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    TryToFuss(line);
    return;
  }
  t.short_form = static_cast<char16_t>(code);
  // Worked out from the number just checked, so the kind and the short form always describe the
  // same character.
  t.short_C1 = CharKindC1(static_cast<char32_t>(code));
  Add(t);
}

}  // namespace corvane
