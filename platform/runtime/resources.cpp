// The resource table and the placeholder formatter.
#include "platform/runtime/resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

// Looks up resource texts by identifier and fills their placeholders. The table is expanded from
// the same list as the enum R, so an identifier's value is its index in the table. FormatText
// scans a pattern once, checks each placeholder with ParseFormat and lets the chosen argument
// format itself. Inserted text is not scanned again, so braces in an argument stay as they are.
struct TResourceEntry {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<TResourceEntry, kResourceCount> kTable{{
#define CORVANE_RESOURCE(id, text) {#id, text},
#include "platform/runtime/resources_table.inc"
#undef CORVANE_RESOURCE
}};

// A format "n2", "f0", "d" or "": kind letter and decimals; false when malformed.
bool ParseFormat(std::string_view f, char& kind, int& decimals) {
  // Kind 0 stands for the natural form, which an empty format selects.
  kind = 0;
  decimals = 0;
  if (f.empty()) return true;
  kind = f[0];
  if (kind == 'd') return f.size() == 1;
  if (kind != 'n' && kind != 'f') return false;
  if (f.size() == 1) return true;
  if (f.size() != 2 || f[1] < '0' || f[1] > '9') return false;
  decimals = f[1] - '0';
  return true;
}

std::string Fixed(double v, int decimals) {
  // The largest double has 309 digits before the point; with a sign, the point and the 9 decimals
  // that ParseFormat allows, that is 320 characters.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

std::string_view Res(R id) {
  const auto i = static_cast<size_t>(id);
  return i < kTable.size() ? kTable[i].text : std::string_view("?");
}

std::string_view ResName(R id) {
  const auto i = static_cast<size_t>(id);
  return i < kTable.size() ? kTable[i].name : std::string_view("?");
}

TFormatArg::TFormatArg(std::u16string_view s) : fKind(kText), fText(Utf16ToUtf8(s)) {}

std::string NumberWithSeparators(double value, int decimals) {
  // Infinities and NaN have no digits to group.
  if (!std::isfinite(value)) return Fixed(value, 0);
  std::string s = Fixed(value, decimals);
  const size_t start = (s[0] == '-') ? 1 : 0;
  size_t end = s.find('.');
  if (end == std::string::npos) end = s.size();
  // Works leftwards from the point, so an insertion does not shift the places still to come:
  // "1234567.50" becomes "1234,567.50", then "1,234,567.50". Starting after the sign keeps
  // "-123456" from becoming "-,123,456" or the like.
  for (size_t i = end; i > start + 3; i -= 3) s.insert(i - 3, 1, ',');
  return s;
}

std::string TFormatArg::Formatted(std::string_view format) const {
  char kind;
  int decimals;
  if (!ParseFormat(format, kind, decimals)) kind = 0;
  // Texts and Booleans ignore the format.
  if (fKind == kText) return fText;
  if (fKind == kBoolean) return fSigned ? "True" : "False";
  if (kind == 0) {
    if (fKind == kSigned) return std::to_string(fSigned);
    if (fKind == kUnsigned) return std::to_string(fUnsigned);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", fReal);
    return buf;
  }
  const double v = fKind == kSigned ? static_cast<double>(fSigned)
                   : fKind == kUnsigned ? static_cast<double>(fUnsigned) : fReal;
  if (kind == 'd') {
    // Printed from the integer itself, since a double cannot hold every whole number above 2^53.
    if (fKind == kSigned) return std::to_string(fSigned);
    if (fKind == kUnsigned) return std::to_string(fUnsigned);
    // std::round takes halves away from zero, so 2.5 gives "3"; printf alone would normally give
    // "2".
    return Fixed(std::round(v), 0);
  }
  if (kind == 'f') return Fixed(v, decimals);
  // 'n': whole numbers keep every digit, however large.
  if (decimals == 0 && fKind != kReal) {
    std::string s = fKind == kSigned ? std::to_string(fSigned) : std::to_string(fUnsigned);
    const size_t start = (s[0] == '-') ? 1 : 0;
    for (size_t i = s.size(); i > start + 3; i -= 3) s.insert(i - 3, 1, ',');
    return s;
  }
  return NumberWithSeparators(v, decimals);
}

std::string FormatText(std::string_view pattern, std::initializer_list<TFormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // Doubled braces are handled before placeholders, so "{{0}}" comes out as "{0}" and inserts no
    // argument.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      const size_t close = pattern.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = pattern.substr(i + 1, close - i - 1);
        std::string_view format;
        if (size_t colon = inner.find(':'); colon != std::string_view::npos) {
          format = inner.substr(colon + 1);
          inner = inner.substr(0, colon);
        }
        // At most three digits, which keeps the index below 1000 and std::stoi within range.
        bool digits = !inner.empty() && inner.size() <= 3;
        for (char d : inner) digits = digits && d >= '0' && d <= '9';
        char kind;
        int decimals;
        if (digits && ParseFormat(format, kind, decimals)) {
          const size_t n = static_cast<size_t>(std::stoi(std::string(inner)));
          if (n < args.size()) out += (args.begin() + n)->Formatted(format);
          i = close + 1;
          continue;
        }
      }
    }
    // A brace that opens no valid placeholder is copied alone, and scanning resumes right after
    // it.
    out += c;
    ++i;
  }
  return out;
}

// The highest index counts, not the number of placeholders: "{0} of {2}" gives 3, and using {0}
// twice still gives 1.
int PlaceholderCount(std::string_view pattern) {
  int count = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') { ++i; continue; }
    size_t j = i + 1;
    int n = 0;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= 3) n = n * 10 + (pattern[j++] - '0');
    if (j > i + 1 && j < pattern.size() && (pattern[j] == '}' || pattern[j] == ':')) count = std::max(count, n + 1);
  }
  return count;
}

std::u16string Res16(R id) { return U16(Res(id)); }

}  // namespace corvane
