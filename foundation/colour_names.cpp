// The web colour table.
#include "foundation/colour_names.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace corvane {
namespace {

// Turns a colour name or "#RRGGBB" into a number by removing blanks, raising letters to upper
// case, and then reading hex digits or searching a table. The lookup is a binary search, so
// kColours has to stay sorted by code unit, with names in upper case, without blanks and spelled
// GRAY.
struct TNamedColour {
  std::u16string_view name;
  int32_t colour;
};

constexpr TNamedColour kColours[] = {
#include "foundation/colour_names_table.inc"
};

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

bool NameToWebColour(std::u16string_view name, int32_t& colour) {
  std::u16string key;
  for (const char16_t c : name) {
    if (c == u' ' || c == u'\t') continue;
    key += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  }
  if (key.size() == 7 && key[0] == u'#') {
    int32_t v = 0;
    for (size_t i = 1; i < 7; ++i) {
      const int d = HexDigit(key[i]);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    // Set only after six valid digits, so a bad one leaves the caller's value alone.
    colour = v;
    return true;
  }
  // The changed letter stops the same spot from matching again, so the search moves on.
  for (size_t at = key.find(u"GREY"); at != std::u16string::npos; at = key.find(u"GREY", at)) key[at + 2] = u'A';
  const auto it = std::lower_bound(std::begin(kColours), std::end(kColours), key,
                                   [](const TNamedColour& c, const std::u16string& k) { return c.name < k; });
  if (it == std::end(kColours) || it->name != key) return false;
  colour = it->colour;
  return true;
}

}  // namespace corvane
