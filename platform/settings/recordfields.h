// Named, typed fields of the fixed-size settings records: each constant carries its byte offset, so
// callers write rec.Get(rec.max_wanted) and never a raw number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/records.h"

namespace corvane {

// One scalar field: bool, uint8_t, int16_t, uint16_t, int32_t, uint32_t, float or char16_t.
template <class T>
struct TRecField {
  size_t at;
};

// Count scalars of the same type one after another.
template <class T>
struct TRecArray {
  size_t at;
  size_t count;
};

// A zero-terminated UTF-16 field of `chars` code units (the terminator included).
struct TRecWide {
  size_t at;
  size_t chars;
};

namespace recordfields_detail {

template <class T>
T ReadScalar(const TRecordView& v, size_t at) {
  if constexpr (std::is_same_v<T, bool>) return v.Bool(at);
  else if constexpr (std::is_same_v<T, uint8_t>) return v.Byte(at);
  else if constexpr (std::is_same_v<T, int16_t>) return v.Int16(at);
  else if constexpr (std::is_same_v<T, uint16_t>) return v.UInt16(at);
  else if constexpr (std::is_same_v<T, char16_t>) return static_cast<char16_t>(v.UInt16(at));
  else if constexpr (std::is_same_v<T, int32_t>) return v.Int32(at);
  else if constexpr (std::is_same_v<T, uint32_t>) return v.UInt32(at);
  else if constexpr (std::is_same_v<T, float>) return v.Single(at);
  else static_assert(sizeof(T) == 0, "unsupported record field type");
}

template <class T>
void WriteScalar(TRecordView v, size_t at, T x) {
  if constexpr (std::is_same_v<T, bool>) v.SetBool(at, x);
  else if constexpr (std::is_same_v<T, uint8_t>) v.SetByte(at, x);
  else if constexpr (std::is_same_v<T, int16_t>) v.SetInt16(at, x);
  else if constexpr (std::is_same_v<T, uint16_t>) v.SetUInt16(at, x);
  else if constexpr (std::is_same_v<T, char16_t>) v.SetUInt16(at, static_cast<uint16_t>(x));
  else if constexpr (std::is_same_v<T, int32_t>) v.SetInt32(at, x);
  else if constexpr (std::is_same_v<T, uint32_t>) v.SetUInt32(at, x);
  else if constexpr (std::is_same_v<T, float>) v.SetSingle(at, x);
  else static_assert(sizeof(T) == 0, "unsupported record field type");
}

template <class T>
constexpr size_t Width() {
  return std::is_same_v<T, bool> ? 1 : sizeof(T);
}

}  // namespace recordfields_detail

// A settings record of exactly N bytes with typed access to its named fields. Out-of-range array
// indices are a programming error (asserted by the record view).
template <size_t N>
struct TSettingsRecord : TFixedRecord<N> {
  template <class T>
  T Get(TRecField<T> f) const { return recordfields_detail::ReadScalar<T>(this->View(), f.at); }
  template <class T>
  void Set(TRecField<T> f, std::type_identity_t<T> x) { recordfields_detail::WriteScalar<T>(this->View(), f.at, x); }

  template <class T>
  T Get(TRecArray<T> f, size_t i) const {
    return recordfields_detail::ReadScalar<T>(this->View(), f.at + i * recordfields_detail::Width<T>());
  }
  template <class T>
  void Set(TRecArray<T> f, size_t i, std::type_identity_t<T> x) {
    recordfields_detail::WriteScalar<T>(this->View(), f.at + i * recordfields_detail::Width<T>(), x);
  }

  std::u16string Get(TRecWide f) const { return this->View().WideString(f.at, f.chars); }
  // Keeps at most chars - 1 units; the rest of the field is zeroed.
  void Set(TRecWide f, std::u16string_view s) { this->View().SetWideString(f.at, f.chars, s); }
  // Whether s fits the field whole (with its terminator).
  static constexpr bool Fits(TRecWide f, std::u16string_view s) { return s.size() < f.chars; }
};

}  // namespace corvane
