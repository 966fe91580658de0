// The string forms of every stream: counted UTF-16, short 8-bit strings and zero-terminated UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/streams.h"

namespace corvane {

// Int32 count of UTF-16 code units, then the units as UTF-16LE.
bool WriteAString(TStream& s, std::u16string_view text);
// False, with nothing allocated and the stream past the count, when the count is negative or
// larger than what remains.
bool ReadAString(TStream& s, std::u16string& text);

// A length byte and the characters, padded with zeros to `declared` bytes (at most declared - 1
// characters are kept).
bool WriteShortString(TStream& s, std::string_view text, size_t declared);
bool ReadShortString(TStream& s, std::string& text, size_t declared);

// Zero-terminated UTF-16.
bool StreamWritePchar(TStream& s, std::u16string_view text);
// Reads up to the terminating zero unit; false when the stream ends first.
bool StreamReadPchar(TStream& s, std::u16string& text);

// A text of unknown length: Int32 form (0 8-bit, 1 UTF-16), Int32 unit count, then the units.
bool WriteUnknownLengthPointer(TStream& s, std::u16string_view text, int32_t form);
bool ReadUnknownLengthPointer(TStream& s, std::u16string& text, int32_t& form);
// The same, answering false for a form other than 0 or 1.
bool ReadUnknownLengthText(TStream& s, std::u16string& text);

}  // namespace corvane
