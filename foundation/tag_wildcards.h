// Wildcards in the users' tag and marker texts, and the codes below 32 that stand for them once
// converted.
//
//   written   code  meaning
//   #         27    a run of digits
//   ?         28    any one character
//   *         29    any one character; just before a tag's last character: anything up to it
//   ^         30    a letter (in text-selection patterns; elsewhere any one character)
//   \x        -     the character x itself (so "\*", "\?", "\#", "\^" and "\\" are literal)
#pragma once

#include <string>
#include <string_view>

namespace corvane {

inline constexpr char16_t kWildcardDigits = 27;
inline constexpr char16_t kWildcardAnyOne = 28;
inline constexpr char16_t kWildcardAnything = 29;
inline constexpr char16_t kWildcardLetter = 30;

// Whether a converted character is one of the wildcard codes.
inline constexpr bool IsTagWildcard(char16_t c) { return c >= kWildcardDigits && c <= kWildcardLetter; }

// The text with its wildcards turned into their codes and its escapes resolved; a "\" at the
// very end stays as it is.
std::u16string TagWildcardConverted(std::u16string_view text);

}  // namespace corvane
