// XML element names made from column headings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// A valid XML 1.0 element name for the text, character by character: "#" becomes "num", "%"
// "percent"; ASCII letters, "_" and the letters that XML lets start a name in U+00C0-U+00D6,
// U+00D8-U+00F6, U+00F8-U+02FF, U+0370-U+037D and U+037F-U+1FFF are kept; every other
// character (digits, blanks, hyphens, full stops, CJK ...) becomes "_". A text that gives no
// character becomes "column"; a name that would begin with "xml" in any case, which XML keeps
// for itself, gets a leading "_". When n > 0 its decimal digits are appended.
std::u16string XMLSafeElementName(std::u16string_view text, int32_t n);

}  // namespace corvane
