// Worksheet names.
#include "platform/excel/excelsheetnames.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace corvane {

namespace {

// Works on single UTF-16 units, which is enough because each character refused here is one unit
// long; halves of a surrogate pair pass through.
bool IsForbidden(char16_t c) {
  switch (c) {
    case u'[': case u']': case u':': case u'*': case u'?': case u'/': case u'\\':
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

// The name cut to at most `units` UTF-16 units, never between the halves of a surrogate pair.
std::u16string_view CutTo(std::u16string_view s, size_t units) {
  if (s.size() <= units) return s;
  // When the last unit kept is the first half of a pair, that half is given up too, so a cut to 31
  // may yield 30.
  if (units > 0 && U16_IS_LEAD(s[units - 1])) --units;
  return s.substr(0, units);
}

// Case-folded code points, so "Data" and "DATA" compare equal.
std::u32string Folded(std::u16string_view s) {
  std::u32string out;
  out.reserve(s.size());
  // U16_NEXT moves `i` on by one or two units, so the loop has no step of its own.
  for (size_t i = 0; i < s.size();) {
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    out.push_back(static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
  }
  return out;
}

bool ClashesWithAny(std::u16string_view name, const std::vector<std::u16string>& taken) {
  for (const auto& t : taken)
    if (SheetNamesClash(name, t)) return true;
  return false;
}

}  // namespace

bool IsValidSheetName(std::u16string_view name) {
  if (name.empty() || name.size() > kExcelSheetNameMax) return false;
  if (name.front() == u'\'' || name.back() == u'\'') return false;
  for (char16_t c : name)
    if (IsForbidden(c)) return false;
  return true;
}

bool SheetNamesClash(std::u16string_view a, std::u16string_view b) { return Folded(a) == Folded(b); }

std::u16string MadeValidSheetName(std::u16string_view wanted, const std::vector<std::u16string>& taken) {
  std::u16string base;
  base.reserve(wanted.size());
  for (char16_t c : wanted) base.push_back(IsForbidden(c) ? u'_' : c);
  while (!base.empty() && base.front() == u'\'') base.erase(base.begin());
  while (!base.empty() && base.back() == u'\'') base.pop_back();
  // Reached when the wanted name was empty or held nothing but apostrophes.
  if (base.empty()) base = u"Sheet";
  base = std::u16string(CutTo(base, kExcelSheetNameMax));
  // Cutting may leave an apostrophe at the end.
  while (base.size() > 1 && base.back() == u'\'') base.pop_back();
  if (!ClashesWithAny(base, taken)) return base;

  // The suffix takes its room from the base: " (2)" needs 4 units and leaves 27 of the 31, " (10)"
  // leaves 26. The base is cut anew on each round, and since `taken` is finite a free number turns
  // up.
  for (size_t n = 2;; ++n) {
    const std::u16string suffix = u" (" + [n] {
      std::u16string d;
      for (char c : std::to_string(n)) d.push_back(static_cast<char16_t>(c));
      return d;
    }() + u")";
    std::u16string candidate(CutTo(base, kExcelSheetNameMax - suffix.size()));
    candidate += suffix;
    if (!ClashesWithAny(candidate, taken)) return candidate;
  }
}

}  // namespace corvane
