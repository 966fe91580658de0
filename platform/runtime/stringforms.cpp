// String forms in streams.
#include "platform/runtime/stringforms.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace corvane {

namespace {

// Writes texts to a TStream and reads them back in counted, padded and zero-terminated layouts.
// The UTF-16 forms share WriteUnits and ReadUnits, which keep the stream little-endian on either
// host byte order. Counted readers pass the count through CountFits before ReadUnits allocates for
// it. A false answer can leave the stream partway through a form.
bool WriteUnits(TStream& s, std::u16string_view text) {
  if constexpr (std::endian::native == std::endian::little) return s.WriteExact(text.data(), text.size() * 2);
  std::vector<uint8_t> b(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    b[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    b[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  return s.WriteExact(b.data(), b.size());
}

// The count must already have passed CountFits, because the text is sized before any byte is read.
bool ReadUnits(TStream& s, int64_t count, std::u16string& text) {
  if constexpr (std::endian::native == std::endian::little) {
    text.resize(static_cast<size_t>(count));
    return s.ReadExact(text.data(), text.size() * 2);
  }
  std::vector<uint8_t> b(static_cast<size_t>(count) * 2);
  if (!s.ReadExact(b.data(), b.size())) return false;
  text.resize(static_cast<size_t>(count));
  // The low byte comes first: bytes 0x41 0x04 give the unit 0x0441.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  return true;
}

}  // namespace

bool WriteAString(TStream& s, std::u16string_view text) {
  return s.WriteInt32(static_cast<int32_t>(text.size())) && WriteUnits(s, text);
}

bool ReadAString(TStream& s, std::u16string& text) {
  int32_t n;
  if (!s.ReadInt32(n) || !s.CountFits(n, 2)) return false;
  return ReadUnits(s, n, text);
}

bool WriteShortString(TStream& s, std::string_view text, size_t declared) {
  if (declared == 0) return true;
  std::vector<uint8_t> b(declared, 0);
  // One byte goes to the length, so with declared 5 "abcdef" keeps "abcd", while "ab" is stored as
  // 2, 'a', 'b', 0, 0.
  const size_t n = std::min({text.size(), declared - 1, size_t{255}});
  b[0] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) b[1 + i] = static_cast<uint8_t>(text[i]);
  return s.WriteExact(b.data(), b.size());
}

bool ReadShortString(TStream& s, std::string& text, size_t declared) {
  if (declared == 0) {
    text.clear();
    return true;
  }
  std::vector<uint8_t> b(declared);
  if (!s.ReadExact(b.data(), declared)) return false;
  // A length byte beyond the field is cut to what was read: 9 with declared 5 gives 4 characters.
  const size_t n = std::min<size_t>(b[0], declared - 1);
  text.assign(reinterpret_cast<const char*>(b.data() + 1), n);
  return true;
}

bool StreamWritePchar(TStream& s, std::u16string_view text) {
  // The reader stops at the first zero unit, so a text holding one comes back cut there.
  return WriteUnits(s, text) && s.WriteUInt16(0);
}

bool StreamReadPchar(TStream& s, std::u16string& text) {
  // Collected apart, so that text keeps its old value when the stream ends before the terminator.
  std::u16string out;
  uint16_t c;
  while (true) {
    if (!s.ReadUInt16(c)) return false;
    if (c == 0) break;
    out.push_back(static_cast<char16_t>(c));
  }
  text = std::move(out);
  return true;
}

bool WriteUnknownLengthPointer(TStream& s, std::u16string_view text, int32_t form) {
  if (!s.WriteInt32(form) || !s.WriteInt32(static_cast<int32_t>(text.size()))) return false;
  if (form == 0) {
    std::vector<uint8_t> b(text.size());
    // The 8-bit form keeps units below 256 as they are; ReadUnknownLengthPointer widens them back
    // unchanged.
    for (size_t i = 0; i < text.size(); ++i) b[i] = text[i] < 256 ? static_cast<uint8_t>(text[i]) : '?';
    return s.WriteExact(b.data(), b.size());
  }
  return WriteUnits(s, text);
}

bool ReadUnknownLengthPointer(TStream& s, std::u16string& text, int32_t& form) {
  int32_t n;
  if (!s.ReadInt32(form) || !s.ReadInt32(n)) return false;
  if (form == 0) {
    if (!s.CountFits(n, 1)) return false;
    std::vector<uint8_t> b(static_cast<size_t>(n));
    if (!s.ReadExact(b.data(), b.size())) return false;
    text.assign(b.begin(), b.end());
    return true;
  }
  if (!s.CountFits(n, 2)) return false;
  return ReadUnits(s, n, text);
}

bool ReadUnknownLengthText(TStream& s, std::u16string& text) {
  int32_t form = 0;
  if (!ReadUnknownLengthPointer(s, text, form)) return false;
  // Checked only after the read, so an unknown form has already been consumed as UTF-16 and stored
  // in text.
  return form == 0 || form == 1;
}

}  // namespace corvane
