// XML element names.
#include "foundation/xml_names.h"

#include <unicode/utf16.h>

namespace corvane {

namespace {

bool KeptAsItIs(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF);
}

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool BeginsWithXml(std::u16string_view s) {
  return s.size() >= 3 && AsciiLower(s[0]) == u'x' && AsciiLower(s[1]) == u'm' && AsciiLower(s[2]) == u'l';
}

}  // namespace

std::u16string XMLSafeElementName(std::u16string_view text, int32_t n) {
  std::u16string name;
  name.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    UChar32 c;
    // U16_NEXT moves i past a whole surrogate pair, so a character beyond U+FFFF gives one "_" and
    // not two. An unpaired surrogate comes back as its own code and becomes "_" as well.
    U16_NEXT(text.data(), i, text.size(), c);
    if (c == U'#') {
      name += u"num";
    } else if (c == U'%') {
      name += u"percent";
    } else if (KeptAsItIs(static_cast<char32_t>(c))) {
      name.push_back(static_cast<char16_t>(c));  // all kept characters lie in the BMP
    } else {
      name.push_back(u'_');
    }
  }
  if (name.empty()) name = u"column";
  // Tested on the mapped name, before the digits go on, so that they can never begin a name. For
  // example "% of #" with n = 2 gives "percent_of_num2", and an empty text with n = 3 gives
  // "column3".
  if (BeginsWithXml(name)) name.insert(name.begin(), u'_');
  if (n > 0)
    for (char d : std::to_string(n)) name.push_back(static_cast<char16_t>(d));
  return name;
}

}  // namespace corvane
