// Typed values over the bound settings store, shared by the settings calls (not for other
// libraries). A stored value of the wrong size reads as the default; a failed write is reported
// through the settings message hook and answers false.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings/settingsstore.h"

namespace corvane::settingsvalues {

// A value's little-endian bytes, and the number of such a value (nullopt unless it has exactly
// the number's size).
template <class U>
TSettingsBytes ToBytes(U u) {
  TSettingsBytes b(sizeof(U));
  for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  return b;
}

template <class U>
std::optional<U> FromBytes(const std::optional<TSettingsBytes>& b) {
  if (!b || b->size() != sizeof(U)) return std::nullopt;
  U u = 0;
  for (size_t i = 0; i < sizeof(U); ++i) u |= static_cast<U>((*b)[i]) << (8 * i);
  return u;
}

std::optional<TSettingsBytes> Read(std::string_view key);
bool Change(std::string_view key, const TSettingsStore::TChange& change);
bool Write(std::string_view key, std::span<const uint8_t> bytes);

int32_t GetInt32(std::string_view key, int32_t fallback);
bool SetInt32(std::string_view key, int32_t value);
uint64_t GetUInt64(std::string_view key, uint64_t fallback);
bool SetUInt64(std::string_view key, uint64_t value);
bool GetBool(std::string_view key, bool fallback);
bool SetBool(std::string_view key, bool value);
// UTF-8 text (file and folder names).
std::string GetText(std::string_view key, std::string_view fallback);
bool SetText(std::string_view key, std::string_view value);
// UTF-16 text (words and texts).
std::u16string GetWide(std::string_view key, std::u16string_view fallback);
bool SetWide(std::string_view key, std::u16string_view value);

// One byte of a flag table stored under key (0 where the table is shorter).
uint8_t GetTableByte(std::string_view key, size_t index);
bool SetTableByte(std::string_view key, size_t index, uint8_t value);

template <class R>
R GetRecord(std::string_view key, R (*fallback)()) {
  std::optional<TSettingsBytes> v = Read(key);
  if (!v || v->size() != R::kSize) return fallback();
  R r;
  std::copy(v->begin(), v->end(), r.bytes.begin());
  return r;
}

template <class R>
bool SetRecord(std::string_view key, const R& r) {
  return Write(key, r.bytes);
}

// Changes fields of a stored record (or of the default one) as one step of the store.
template <class R, class F>
bool ChangeRecord(std::string_view key, R (*fallback)(), F&& edit) {
  return Change(key, [&](std::optional<TSettingsBytes>& v) {
    R r = fallback();
    if (v && v->size() == R::kSize) std::copy(v->begin(), v->end(), r.bytes.begin());
    edit(r);
    v = TSettingsBytes(r.bytes.begin(), r.bytes.end());
  });
}

// Tool numbers fit the 8 bits that the controller messages give them.
inline bool ValidTool(int32_t tool) { return tool >= 0 && tool <= 255; }
std::string ToolKey(int32_t tool, std::string_view name);

// Keys of the running suite's state (windows, controller, progress) begin with this prefix; the
// controller's reset at start clears them and keeps the user's own settings.
inline constexpr std::string_view kSessionPrefix = "session/";
inline std::string SessionKey(std::string_view key) { return std::string(kSessionPrefix) + std::string(key); }

// Folders from the environment: an absolute value of the variable, else empty.
std::string EnvFolder(const char* name);
std::string HomeFolder();

}  // namespace corvane::settingsvalues
