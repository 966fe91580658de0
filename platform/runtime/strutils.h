// String routines: title case, brackets and quotes, file-name safety, upper-casing that keeps
// the length, 8-bit text by code page, character kinds and small list helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// Each word's first letter in title case, the rest in lower case (simple one-to-one mappings).
std::u16string TitleCasedString(std::u16string_view s);
std::string TitleCasedString(std::string_view utf8);

std::u16string Angle_Bracketed(std::u16string_view s);  // "<s>"
std::u16string Bracketed(std::u16string_view s);        // "(s)"
std::u16string DoubleQuotesAdded(std::u16string_view s);  // "\"s\""
std::string UnderscoredStr(std::string_view s);  // blanks become underscores

// Whether the text can be a file name in a folder: not empty, not "." or "..", and free of
// path delimiters, NUL and other control characters, and the characters < > : " | ? *.
bool IsAcceptableFilename(std::string_view name);
// The name with every character that IsAcceptableFilename refuses replaced by "_"
// ("_" for an empty name, "." or "..").
std::string AcceptableFilename(std::string_view name);

// Upper-cases in place by ICU's simple one-to-one mapping, so the length never changes
// ("straße" stays six units); Turkish and Azeri (by the LCID's primary language) map i to İ.
void Capitalise(uint32_t lcid, char16_t* text, size_t count);
void Capitalise(uint32_t lcid, std::u16string& text);
std::u16string Capitalised(uint32_t lcid, std::u16string_view text);
// An 8-bit text in a single-byte code page, byte for byte; characters whose capital has no
// byte of its own stay as they are. In multi-byte code pages only ASCII letters change.
void Capitalise8Bit(uint32_t code_page, char* text, size_t count);

// The Windows code page of an LCID's language for 8-bit text (1252 when none is known).
uint32_t AnsiCodePageOfLCID(uint32_t lcid);
// 8-bit text of a code page (874, 932, 1250 to 1258, 437, 850, 65001 and others ICU knows;
// 0 means 1252) to UTF-16; fails on an unknown code page. Bytes that cannot be decoded give U+FFFD.
TResult<std::u16string> ConvertedToString(std::string_view bytes, uint32_t code_page);
// 8-bit text held one byte per UTF-16 unit (as older streams store it), decoded in place by the
// code page; text with a unit above 0xFF is already UTF-16 and is left as it is.
void ConvertFromCodePage(std::u16string& text, uint32_t code_page);
// A whole number of decimal text, blanks around it and a leading "+" allowed; false for anything
// else, leaving value as it was.
bool DecimalValue(std::u16string_view text, int32_t& value);
// UTF-16 to a code page; characters the code page cannot hold become "?".
TResult<std::string> ConvertedFromString(std::u16string_view text, uint32_t code_page);

// The first three bytes are the UTF-8 signature EF BB BF.
bool IsUTF8Signature(const void* bytes, size_t count);

// Windows CT_CTYPE1 character kinds.
inline constexpr uint16_t kC1Upper = 0x001, kC1Lower = 0x002, kC1Digit = 0x004, kC1Space = 0x008, kC1Punct = 0x010,
                          kC1Cntrl = 0x020, kC1Blank = 0x040, kC1XDigit = 0x080, kC1Alpha = 0x100,
                          kC1Defined = 0x200;
// The kind of one code point (letters and combining marks are alpha; symbols are punctuation).
uint16_t CharKindC1(char32_t c);
// One kind word per UTF-16 unit; both halves of a surrogate pair get the pair's kind.
void GetStringTypeExNT2000(const char16_t* text, size_t count, uint16_t* kinds);
// One kind word per byte of an 8-bit text in the code page.
void GetStringTypeExNT2000(const char* text, size_t count, uint16_t* kinds, uint32_t code_page);

// Appends item to list, with the separator before it unless the list is empty.
void AddToListWithSeparatorIfNeeded(std::string& list, std::string_view item, std::string_view separator);
void AddToListWithSeparatorIfNeeded(std::u16string& list, std::u16string_view item, std::u16string_view separator);
// Splits at the first mark (the mark itself dropped); false, with nothing changed, without one.
bool StringHalvesSplitAtMark(std::u16string_view s, char16_t mark, std::u16string& left, std::u16string& right);
// The parts between separators, empty parts left out.
std::vector<std::u16string> StringArrayFromString(std::u16string_view s, char16_t separator = u' ');
// The position of an upper-cased needle in a text compared upper-cased by the LCID; -1 when absent.
int64_t CaseInsensitiveUpperedPos(std::u16string_view uppered_needle, std::u16string_view text, uint32_t lcid);
// The last folder names of the files' folders, each once, in order, at most max_folders of them,
// joined by ", ".
std::string FolderNamesAsText(const std::vector<std::string>& files, int max_folders);
// The closing form of a mark-up tag: "<b>" and "<p class=x>" give "</b>" and "</p>"; a closing
// tag stays as it is; text that is not a tag gives "".
std::u16string SameTagButSwitchedOff(std::u16string_view tag);
// A number with the given decimals (0 to 9), no thousands separators.
std::string FormattedWithDecimals(double value, int decimals);

}  // namespace corvane
