// Plain-text list files: decoding their bytes to UTF-16 and the locale of a Windows LCID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/result.h"

namespace corvane {

enum class TListEncoding : uint8_t { kUtf8, kUtf8Bom, kUtf16LE, kUtf16BE, kWindows1252 };

struct TDecodedListText {
  std::u16string fText;  // without the byte-order mark
  TListEncoding fEncoding = TListEncoding::kUtf8;
};

// Decodes a list file's bytes with the system's detector (platform/runtime/textencoding.h): a
// UTF-8 or UTF-16 LE/BE byte-order mark decides; without one, UTF-16 by its zero bytes, valid
// UTF-8, and anything else Windows-1252. Fails on a file that holds zero characters (not plain text).
TResult<TDecodedListText> DecodeListText(std::string_view bytes);

// Windows-1252 bytes as UTF-16.
std::u16string DecodeWindows1252(std::string_view bytes);

// The ICU locale of a Windows locale id ("en_US" for 1033); "" (root) when ICU does not know it.
std::string LocaleForLCID(uint32_t lcid);

// Number of lines of a text: line ends are CR LF, LF or CR; a last line without an end counts.
int64_t CountListLines(std::u16string_view text);

}  // namespace corvane
