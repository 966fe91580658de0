// The entity table, in-place entity decoding, and HTML escaping.
#include "foundation/html_entities.h"

#include <mutex>

#include "platform/runtime/fileutils.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"

namespace corvane {
namespace {

// human has to be the whole form with "&" and ";", as DecodeEntitiesInPlace looks names up with
// both.
struct TBuiltInEntity {
  const char16_t* human;
  int32_t char_num;
};

constexpr TBuiltInEntity kBuiltInEntities[] = {
#include "foundation/html_entities_table.inc"
};

constexpr size_t kMaxEntityName = 40;

// Zero and the surrogate range D800 to DFFF are refused: a zero would end a zero-terminated buffer
// early, and a lone surrogate is no character.
bool IsCharacterCode(int64_t c) { return c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A whole number: decimal, or hexadecimal after "$" or "0x"; -1 when it is none or too large.
int64_t ParseNumber(std::u16string_view s) {
  int base = 10;
  if (!s.empty() && s[0] == u'$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // Ten digits stay below 2 to the 40th power even in hexadecimal, so v cannot overflow. "$E9" and
  // "233" both give 233.
  if (s.empty() || s.size() > 10) return -1;
  int64_t v = 0;
  for (const char16_t c : s) {
    const int d = HexValue(c);
    if (d < 0 || d >= base) return -1;
    v = v * base + d;
  }
  return v;
}

// Writes a code point at out (one or two units); answers the units written.
size_t PutCodePoint(char16_t* out, int32_t c) {
  if (c <= 0xFFFF) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

bool EndsEntityName(char16_t c) { return c <= u' ' || c == u';' || c == u'&' || c == u'<' || c == u'>'; }

struct TGlobalTable {
  std::mutex mutex;
  TEntityRecList table;
  bool user_list_tried = false;
  TGlobalTable() { table.LoadUpDefaults(); }
};

TGlobalTable& Global() {
  static TGlobalTable g;
  return g;
}

void AppendDecimalReference(std::u16string& out, uint32_t code) {
  out += u"&#";
  const std::string digits = std::to_string(code);
  out.append(digits.begin(), digits.end());
  out += u';';
}

}  // namespace

void TEntityRecList::Clear() {
  fItems.clear();
  fIndex.clear();
}

// The name is entered in fIndex first; a name already there ends the call before fItems changes,
// which keeps the two in step. The first entry for a name wins.
bool TEntityRecList::Add(TEntity_rec e) {
  if (e.human.empty() || !IsCharacterCode(e.char_num)) return false;
  if (!fIndex.emplace(e.human, e.char_num).second) return false;
  fItems.push_back(std::make_unique<TEntityRecHolder>(std::move(e)));
  return true;
}

void TEntityRecList::AddIfFormatOK(std::u16string_view s) {
  size_t sep = s.find(u'\t');
  if (sep == std::u16string_view::npos) sep = s.find(u' ');
  if (sep == std::u16string_view::npos || sep < 1 || s[0] != u'&') return;
  TEntity_rec e;
  e.human.assign(s.substr(0, sep));
  // "&eacute 233" is thereby stored as "&eacute;".
  if (e.human.back() != u';') e.human += u';';
  if (e.human.size() < 3 || e.human.size() > kMaxEntityName + 2) return;
  for (size_t i = 1; i + 1 < e.human.size(); ++i) {
    if (EndsEntityName(e.human[i])) return;
  }
  const std::u16string_view rest = TrimmedItem(s.substr(sep + 1));
  // A number is tried first: "5" means code 5, not the digit's own code 53. Text that is no number
  // stands for its first character, so "é" gives 233.
  if (const int64_t v = ParseNumber(rest); v >= 0) {
    if (!IsCharacterCode(v)) return;
    e.char_num = static_cast<int32_t>(v);
  } else if (!rest.empty()) {
    char32_t c = rest[0];
    if (rest.size() >= 2 && c >= 0xD800 && c <= 0xDBFF && rest[1] >= 0xDC00 && rest[1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (rest[1] - 0xDC00);
    e.char_num = static_cast<int32_t>(c);
  } else {
    return;
  }
  Add(std::move(e));
}

void TEntityRecList::LoadUpDefaults() {
  for (const TBuiltInEntity& b : kBuiltInEntities) Add(TEntity_rec{b.char_num, 0, b.human});
}

// Reads into a separate list, so a failed or empty file leaves the present table as it was;
// success replaces it whole.
TStatus TEntityRecList::LoadFile(const std::string& filename) {
  TEntityRecList fresh;
  // The base class is named because a plain LoadFile would call this method again without end.
  if (TStatus ok = fresh.TSimpleUserTextFileReader::LoadFile(filename); !ok) return ok;
  if (fresh.Count() == 0)
    return TStatus::Fail(FormatResource(R::CVCantReadFile, filename) + " It holds no entity of the form \"&name; 233\".");
  fItems = std::move(fresh.fItems);
  fIndex = std::move(fresh.fIndex);
  return {};
}

int32_t TEntityRecList::CharOf(std::u16string_view human) const {
  const auto it = fIndex.find(std::u16string(human));
  return it == fIndex.end() ? -1 : it->second;
}

TEntityRecList& GlobalEntityTable() { return Global().table; }

bool LoadUserEntitiesOnce(const std::string& folder) {
  TGlobalTable& g = Global();
  std::lock_guard lock(g.mutex);
  if (g.user_list_tried) return false;
  // Set before the file is looked for, so a missing or unreadable one is not tried again until
  // ResetGlobalEntityTable has run.
  g.user_list_tried = true;
  const std::string name = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + std::string(kUserEntitiesFilename);
  if (!DriveAndFileExist(name)) return false;
  TEntityRecList user;
  if (TStatus ok = user.LoadFile(name); !ok) {
    ShowNotice(TMessageKind::kWarning, ok.Message());
    return false;
  }
  // The user's entries are in first and Add refuses duplicates, so the defaults fill just the
  // names that the user's file lacks.
  user.LoadUpDefaults();
  g.table = std::move(user);
  return true;
}

void ResetGlobalEntityTable() {
  TGlobalTable& g = Global();
  std::lock_guard lock(g.mutex);
  g.table.Clear();
  g.table.LoadUpDefaults();
  g.user_list_tried = false;
}

// r reads and w writes in the same buffer. An entity takes at least three units and yields at most
// two, so w never passes r. Decoded text is not scanned again: "&amp;lt;" becomes "&lt;" and stays
// so.
size_t DecodeEntitiesInPlace(char16_t* buffer, size_t count, const TEntityRecList& table) {
  size_t r = 0, w = 0;
  while (r < count) {
    const char16_t c = buffer[r];
    if (c != u'&' || r + 1 >= count) {
      buffer[w++] = c;
      ++r;
      continue;
    }
    if (buffer[r + 1] == u'#') {
      size_t j = r + 2;
      int base = 10;
      if (j < count && (buffer[j] == u'x' || buffer[j] == u'X')) {
        base = 16;
        ++j;
      }
      const size_t digits_from = j;
      int64_t v = 0;
      while (j < count && j - digits_from < 8) {
        const int d = HexValue(buffer[j]);
        if (d < 0 || d >= base) break;
        v = v * base + d;
        ++j;
      }
      // Up to eight digits have been read; a ninth, a code that is no character, or no digit at
      // all leaves the text as it stands. The closing ";" is optional, so "&#233 " decodes too.
      if (j > digits_from && IsCharacterCode(v) && (j >= count || HexValue(buffer[j]) < 0 || HexValue(buffer[j]) >= base)) {
        if (j < count && buffer[j] == u';') ++j;
        w += PutCodePoint(buffer + w, static_cast<int32_t>(v));
        r = j;
        continue;
      }
    } else {
      size_t j = r + 1;
      while (j < count && j - r <= kMaxEntityName && !EndsEntityName(buffer[j])) ++j;
      // A named entity, unlike a numeric one, needs its ";": "&copy 2" stays as written.
      if (j < count && buffer[j] == u';' && j > r + 1) {
        const int32_t ch = table.CharOf(std::u16string_view(buffer + r, j + 1 - r));
        if (ch > 0) {
          w += PutCodePoint(buffer + w, ch);
          r = j + 1;
          continue;
        }
      }
    }
    // Just the "&" is copied and scanning goes on at the next unit, so "&&lt;" still gives "&<".
    buffer[w++] = c;
    ++r;
  }
  // When nothing got shorter, w equals count and buffer[count] may lie outside the buffer, so no
  // zero is written.
  if (w < count) buffer[w] = 0;
  return w;
}

size_t DecodeEntitiesInPlace(char16_t* buffer) {
  if (!buffer) return 0;
  size_t n = 0;
  while (buffer[n] != 0) ++n;
  return DecodeEntitiesInPlace(buffer, n, GlobalEntityTable());
}

std::u16string HTMLEscaped(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'"': out += u"&quot;"; continue;
      case u'&': out += u"&amp;"; continue;
      case u'<': out += u"&lt;"; continue;
      case u'>': out += u"&gt;"; continue;
      case u'\'': out += u"&#39;"; continue;
      case u'\\': out += u"&#92;"; continue;
      // Kept here, before the test below would turn them into the replacement character as
      // controls.
      case u'\t': case u'\n': case u'\r': out += c; continue;
      default: break;
    }
    if (c < 32 || (c >= 127 && c < 160)) {
      out += u"&#65533;";
    } else if (c >= 160 && c <= 255) {
      AppendDecimalReference(out, c);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += c;
      out += text[++i];
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += u"&#65533;";
    } else {
      out += c;
    }
  }
  return out;
}

// Tags come out as coloured text that can be read: the text between them and their insides both go
// through HTMLEscaped. A "<" without a later ">" ends the search, and the rest is escaped as plain
// text.
std::u16string TagsAsColouredHTML(std::u16string_view text, int32_t colour) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string hex(6, u'0');
  // Takes the low 24 bits and fills from the right: 0xFF8000 gives "FF8000", and -1 gives
  // "FFFFFF".
  for (int i = 0; i < 6; ++i) hex[5 - i] = kHex[(static_cast<uint32_t>(colour) >> (4 * i)) & 0xF];
  std::u16string out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t open = text.find(u'<', from);
    if (open == std::u16string_view::npos) break;
    const size_t close = text.find(u'>', open + 1);
    if (close == std::u16string_view::npos) break;
    out += HTMLEscaped(text.substr(from, open - from));
    out += u"<font color = \"#" + hex + u"\">&lt;";
    out += HTMLEscaped(text.substr(open + 1, close - open - 1));
    out += u"&gt;</font>";
    from = close + 1;
  }
  out += HTMLEscaped(text.substr(from));
  return out;
}

}  // namespace corvane
