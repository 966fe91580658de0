// Mark-up in cell text.
#include "platform/excel/excelhtml.h"

#include <optional>

namespace corvane {

namespace {

// Changes ASCII letters only, which is enough for tag names, attribute names and hex digits.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The -1 for other characters does double duty: it rejects a malformed entity and marks the end of
// a colour's digits.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void AppendCodePoint(std::u16string& out, uint32_t cp) {
  // Zero, lone surrogates and values above the Unicode range become U+FFFD, so a numeric entity
  // cannot put invalid UTF-16 into the text.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Splits the 20 bits left after the subtraction into a surrogate pair. U+1F600 leaves 0xF600,
    // whose upper part 0x3D gives D83D and whose lower ten bits 0x200 give DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes the entity at s[i] ("&..."); answers its length, 0 when it is not one we know.
size_t DecodeEntity(std::u16string_view s, size_t i, std::u16string& out) {
  const size_t semi = s.find(u';', i);
  // Allows at most nine characters between "&" and ";", just enough for "#x10FFFF". An ampersand
  // in running text is thus not paired with a distant semicolon.
  if (semi == std::u16string_view::npos || semi - i > 10) return 0;
  const std::u16string_view name = s.substr(i + 1, semi - i - 1);
  if (name.size() >= 2 && name[0] == u'#') {
    uint32_t cp = 0;
    const bool hex = Lower(name[1]) == u'x';
    const size_t from = hex ? 2 : 1;
    // "&#x;" has no digits and stays plain text.
    if (from >= name.size()) return 0;
    for (size_t k = from; k < name.size(); ++k) {
      const int d = hex ? HexValue(name[k]) : (name[k] >= u'0' && name[k] <= u'9' ? name[k] - u'0' : -1);
      if (d < 0) return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      if (cp > 0x10FFFF) cp = 0x110000;  // stays out of range, never overflows
    }
    AppendCodePoint(out, cp);
    return semi - i + 1;
  }
  struct TNamed { std::u16string_view name; char16_t c; };
  static constexpr TNamed kNamed[] = {
      {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0x00A0}};
  for (const auto& n : kNamed) {
    if (name == n.name) {
      out.push_back(n.c);
      return semi - i + 1;
    }
  }
  return 0;
}

struct TTag {
  bool closing = false;
  std::u16string name;  // lower case
  std::u16string attributes;
};

// The tag at s[i] ("<..."), and its length; nothing when the "<" opens no tag.
std::optional<std::pair<TTag, size_t>> ParseTag(std::u16string_view s, size_t i) {
  size_t k = i + 1;
  if (k < s.size() && s[k] == u'!') {  // comment or declaration
    // A comment runs to "-->" and may contain ">", while other declarations end at the first ">".
    const size_t end = s.substr(k).starts_with(u"!--") ? s.find(u"-->", k) : s.find(u'>', k);
    if (end == std::u16string_view::npos) return std::nullopt;
    // The length includes the end mark: for "<!--x-->" at 0 the mark is found at 5, and 5 + 3
    // gives 8. The name "!" matches no known tag, so the whole comment disappears.
    return std::pair{TTag{false, u"!", {}}, end + (s[end] == u'-' ? 3 : 1) - i};
  }
  TTag tag;
  if (k < s.size() && s[k] == u'/') {
    tag.closing = true;
    ++k;
  }
  // Without a letter here the "<" is ordinary text, as in "a < b". The name then stops at the
  // first character that is no letter or digit, so "<br/>" is read as "br" with the attributes
  // "/".
  if (k >= s.size() || !IsAsciiLetter(s[k])) return std::nullopt;
  while (k < s.size() && (IsAsciiLetter(s[k]) || (s[k] >= u'0' && s[k] <= u'9'))) tag.name.push_back(Lower(s[k++]));
  // Up to the closing ">", skipping quoted values.
  char16_t quote = 0;
  const size_t attr_from = k;
  for (; k < s.size(); ++k) {
    if (quote) {
      if (s[k] == quote) quote = 0;
    } else if (s[k] == u'"' || s[k] == u'\'') {
      quote = s[k];
    } else if (s[k] == u'>') {
      tag.attributes = std::u16string(s.substr(attr_from, k - attr_from));
      return std::pair{tag, k + 1 - i};
    } else if (s[k] == u'<') {
      // A new "<" outside quotes means that the earlier one opened no tag. In "<b <i>x" the first
      // "<" remains text and "<i>" is still recognised.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The colour of a "color" attribute: "#RRGGBB", "RRGGBB" or "#RGB", quoted or not; -1 otherwise.
int32_t ColourAttribute(std::u16string_view attributes) {
  std::u16string lower;
  for (char16_t c : attributes) lower.push_back(Lower(c));
  // Only a "color" at the start or after a blank counts, so "bgcolor" is passed over.
  size_t at = lower.find(u"color");
  while (at != std::u16string::npos && at > 0 && !IsBlank(lower[at - 1])) at = lower.find(u"color", at + 1);
  if (at == std::u16string::npos) return -1;
  size_t k = at + 5;
  while (k < lower.size() && IsBlank(lower[k])) ++k;
  if (k >= lower.size() || lower[k] != u'=') return -1;
  ++k;
  while (k < lower.size() && IsBlank(lower[k])) ++k;
  if (k < lower.size() && (lower[k] == u'"' || lower[k] == u'\'')) ++k;
  if (k < lower.size() && lower[k] == u'#') ++k;
  std::u16string digits;
  while (k < lower.size() && HexValue(lower[k]) >= 0) digits.push_back(lower[k++]);
  // The short form doubles each digit: "f80" becomes "ff8800". Any length other than three or six
  // is refused below.
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  if (digits.size() != 6) return -1;
  int32_t v = 0;
  for (char16_t c : digits) v = v * 16 + HexValue(c);
  return v;
}

// Turns a sequence of texts and tags into runs of equal look. Depth counters instead of one tag
// stack let wrongly nested mark-up such as "<b><i></b></i>" still work.
class TRunBuilder {
public:
  void Text(std::u16string_view t) {
    if (t.empty()) return;
    THTMLRun look = Look();
    // Text is joined to the last run while the look is the same, so tags that change nothing, as
    // in "a<b></b>b", do not split it.
    if (!fRuns.empty() && fRuns.back().SameLook(look)) {
      fRuns.back().text += t;
    } else {
      look.text = std::u16string(t);
      fRuns.push_back(std::move(look));
    }
  }
  void Char(char16_t c) { Text(std::u16string_view(&c, 1)); }

  // A tag that no branch knows changes nothing: the mark-up is dropped and the text inside it
  // stays.
  void Tag(const TTag& tag) {
    if (tag.name == u"br" && !tag.closing) {
      Char(u'\n');
    } else if (tag.name == u"b" || tag.name == u"strong") {
      Count(fBold, tag.closing);
    } else if (tag.name == u"i" || tag.name == u"em") {
      Count(fItalic, tag.closing);
    } else if (tag.name == u"u") {
      Count(fUnderline, tag.closing);
    } else if (tag.name == u"s" || tag.name == u"strike" || tag.name == u"del") {
      Count(fStrikeout, tag.closing);
    } else if (tag.name == u"font") {
      if (tag.closing) {
        if (!fColours.empty()) fColours.pop_back();
      } else {
        const int32_t c = ColourAttribute(tag.attributes);
        // Pushes an entry even when the tag gives no usable colour, so that each "</font>" removes
        // the entry of its own tag. A font tag without a colour inside a red one repeats the red,
        // and closing it leaves the outer red in force.
        fColours.push_back(c >= 0 ? c : (fColours.empty() ? -1 : fColours.back()));
      }
    }
  }

  std::vector<THTMLRun> Take() { return std::move(fRuns); }

private:
  static void Count(int& depth, bool closing) {
    if (closing) {
      // Ignores a surplus closing tag; a negative depth would swallow the next opening one.
      if (depth > 0) --depth;
    } else {
      ++depth;
    }
  }
  THTMLRun Look() const {
    THTMLRun r;
    r.bold = fBold > 0;
    r.italic = fItalic > 0;
    r.underline = fUnderline > 0;
    r.strikeout = fStrikeout > 0;
    r.colour = fColours.empty() ? -1 : fColours.back();
    return r;
  }

  std::vector<THTMLRun> fRuns;
  int fBold = 0, fItalic = 0, fUnderline = 0, fStrikeout = 0;
  std::vector<int32_t> fColours;
};

}  // namespace

// Walks the text once, with plain_from marking the start of plain text not yet handed over. A
// recognised tag or entity first flushes that stretch under the old look, then takes effect and
// moves both positions past itself.
std::vector<THTMLRun> HTMLCellRuns(std::u16string_view html) {
  TRunBuilder b;
  size_t plain_from = 0;
  size_t i = 0;
  auto flush = [&](size_t upto) { b.Text(html.substr(plain_from, upto - plain_from)); };
  while (i < html.size()) {
    const char16_t c = html[i];
    if (c == u'<') {
      if (auto tag = ParseTag(html, i)) {
        flush(i);
        b.Tag(tag->first);
        i += tag->second;
        plain_from = i;
        continue;
      }
    } else if (c == u'&') {
      std::u16string decoded;
      if (const size_t n = DecodeEntity(html, i, decoded)) {
        flush(i);
        // Decoded characters go straight into the text and are not scanned again, so "&lt;b&gt;"
        // shows as "<b>" and does not switch to bold.
        b.Text(decoded);
        i += n;
        plain_from = i;
        continue;
      }
    }
    // A "<" or "&" that opened nothing also ends up here and remains part of the pending plain
    // text.
    ++i;
  }
  flush(html.size());
  return b.Take();
}

std::u16string HTMLCellPlainText(std::u16string_view html) {
  std::u16string out;
  // Using the same parser keeps the plain text equal to the text of the rich runs, with a line
  // feed for each "<br>".
  for (const auto& run : HTMLCellRuns(html)) out += run.text;
  return out;
}

}  // namespace corvane
