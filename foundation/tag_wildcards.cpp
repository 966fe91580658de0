// Wildcard conversion of tag and marker texts.
#include "foundation/tag_wildcards.h"

namespace corvane {

std::u16string TagWildcardConverted(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A backslash takes the next character with it before the switch can see it, so "a\*b*"
    // becomes a, *, b and code 29; without this branch both stars would become wildcards.
    if (c == u'\\' && i + 1 < text.size()) {
      out += text[++i];
      continue;
    }
    switch (c) {
      case u'#': out += kWildcardDigits; break;
      case u'?': out += kWildcardAnyOne; break;
      case u'*': out += kWildcardAnything; break;
      case u'^': out += kWildcardLetter; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace corvane
