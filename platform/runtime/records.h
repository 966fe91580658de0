// Fixed-size byte records: zeroed buffers of a record's exact size, read and written field by field
// at documented offsets, little-endian.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/runtime/streams.h"

namespace corvane {

// Field access over any byte span; offsets past the end are a programming error.
class TRecordView {
public:
  explicit TRecordView(std::span<uint8_t> bytes) : fBytes(bytes) {}

  uint8_t Byte(size_t off) const { return fBytes[Check(off, 1)]; }
  bool Bool(size_t off) const { return Byte(off) != 0; }
  int16_t Int16(size_t off) const { return static_cast<int16_t>(Unsigned<uint16_t>(off)); }
  uint16_t UInt16(size_t off) const { return Unsigned<uint16_t>(off); }
  int32_t Int32(size_t off) const { return static_cast<int32_t>(Unsigned<uint32_t>(off)); }
  uint32_t UInt32(size_t off) const { return Unsigned<uint32_t>(off); }
  int64_t Int64(size_t off) const { return static_cast<int64_t>(Unsigned<uint64_t>(off)); }
  float Single(size_t off) const { return std::bit_cast<float>(Unsigned<uint32_t>(off)); }
  double Double(size_t off) const { return std::bit_cast<double>(Unsigned<uint64_t>(off)); }

  void SetByte(size_t off, uint8_t v) { fBytes[Check(off, 1)] = v; }
  void SetBool(size_t off, bool v) { SetByte(off, v ? 1 : 0); }
  void SetInt16(size_t off, int16_t v) { SetUnsigned(off, static_cast<uint16_t>(v)); }
  void SetUInt16(size_t off, uint16_t v) { SetUnsigned(off, v); }
  void SetInt32(size_t off, int32_t v) { SetUnsigned(off, static_cast<uint32_t>(v)); }
  void SetUInt32(size_t off, uint32_t v) { SetUnsigned(off, v); }
  void SetInt64(size_t off, int64_t v) { SetUnsigned(off, static_cast<uint64_t>(v)); }
  void SetSingle(size_t off, float v) { SetUnsigned(off, std::bit_cast<uint32_t>(v)); }
  void SetDouble(size_t off, double v) { SetUnsigned(off, std::bit_cast<uint64_t>(v)); }

  // A UTF-16 field of `chars` code units: reading stops at a zero unit or at the declared size,
  // whichever comes first; writing keeps at most chars - 1 units and zero-fills the rest.
  std::u16string WideString(size_t off, size_t chars) const;
  void SetWideString(size_t off, size_t chars, std::u16string_view s);

  // A short string of `declared` bytes: a length byte and up to declared - 1 8-bit characters.
  // Reading clamps a stored length past the declared size.
  std::string ShortString(size_t off, size_t declared) const;
  void SetShortString(size_t off, size_t declared, std::string_view s);

  void Zero(size_t off, size_t n) { std::memset(fBytes.data() + Check(off, n), 0, n); }
  void CopyIn(size_t off, std::span<const uint8_t> src) { std::memcpy(fBytes.data() + Check(off, src.size()), src.data(), src.size()); }
  std::span<uint8_t> Slice(size_t off, size_t n) { return fBytes.subspan(Check(off, n), n); }

  size_t Size() const { return fBytes.size(); }

private:
  size_t Check(size_t off, size_t n) const {
    assert(off + n <= fBytes.size());
    (void)n;
    return off;
  }
  template <class U>
  U Unsigned(size_t off) const {
    Check(off, sizeof(U));
    U u = 0;
    for (size_t i = 0; i < sizeof(U); ++i) u |= static_cast<U>(fBytes[off + i]) << (8 * i);
    return u;
  }
  template <class U>
  void SetUnsigned(size_t off, U u) {
    Check(off, sizeof(U));
    for (size_t i = 0; i < sizeof(U); ++i) fBytes[off + i] = static_cast<uint8_t>(u >> (8 * i));
  }

  std::span<uint8_t> fBytes;
};

// A record of exactly N bytes, zero when made.
template <size_t N>
struct TFixedRecord {
  static constexpr size_t kSize = N;
  std::array<uint8_t, N> bytes{};

  TRecordView View() { return TRecordView(bytes); }
  TRecordView View() const { return TRecordView(std::span<uint8_t>(const_cast<uint8_t*>(bytes.data()), N)); }
  void Clear() { bytes.fill(0); }

  bool ReadFrom(TStream& s) { return s.ReadExact(bytes.data(), N); }
  bool WriteTo(TStream& s) const { return s.WriteExact(bytes.data(), N); }

  friend bool operator==(const TFixedRecord&, const TFixedRecord&) = default;
};

}  // namespace corvane
