// Typed values over the bound settings store.
#include "platform/settings/settingsvalues.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/settings/settings.h"

namespace corvane::settingsvalues {

// Converts typed values to bytes and back over the shared store, which is looked up again on each
// call. Getters go through Read and use the fallback for a missing key, while setters go through
// Write or Change, which report a failure and return false. Nothing is cached here, so a get
// followed by a set is two steps; an edit that depends on the old value belongs in Change.
std::optional<TSettingsBytes> Read(std::string_view key) { return SharedSettingsStorePtr()->Get(key); }

bool Change(std::string_view key, const TSettingsStore::TChange& change) {
  TStatus s = SharedSettingsStorePtr()->Update(key, change);
  if (!s) ReportSettingsMessage(s.Message());
  return s.Ok();
}

bool Write(std::string_view key, std::span<const uint8_t> bytes) {
  TStatus s = SharedSettingsStorePtr()->Set(key, bytes);
  if (!s) ReportSettingsMessage(s.Message());
  return s.Ok();
}

int32_t GetInt32(std::string_view key, int32_t fallback) {
  return static_cast<int32_t>(FromBytes<uint32_t>(Read(key)).value_or(static_cast<uint32_t>(fallback)));
}
bool SetInt32(std::string_view key, int32_t value) { return Write(key, ToBytes(static_cast<uint32_t>(value))); }

uint64_t GetUInt64(std::string_view key, uint64_t fallback) { return FromBytes<uint64_t>(Read(key)).value_or(fallback); }
bool SetUInt64(std::string_view key, uint64_t value) { return Write(key, ToBytes(value)); }

bool GetBool(std::string_view key, bool fallback) {
  std::optional<uint8_t> b = FromBytes<uint8_t>(Read(key));
  // A nonzero byte counts as true, though SetBool stores only 0 or 1.
  return b ? *b != 0 : fallback;
}
bool SetBool(std::string_view key, bool value) { return Write(key, ToBytes<uint8_t>(value ? 1 : 0)); }

std::string GetText(std::string_view key, std::string_view fallback) {
  std::optional<TSettingsBytes> b = Read(key);
  if (!b) return std::string(fallback);
  return std::string(b->begin(), b->end());
}
bool SetText(std::string_view key, std::string_view value) {
  return Write(key, std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
}

std::u16string GetWide(std::string_view key, std::u16string_view fallback) {
  std::optional<TSettingsBytes> b = Read(key);
  // An odd byte count cannot hold whole UTF-16 units; a stored empty value is valid and gives an
  // empty string.
  if (!b || b->size() % 2 != 0) return std::u16string(fallback);
  std::u16string s(b->size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char16_t>((*b)[2 * i] | ((*b)[2 * i + 1] << 8));
  return s;
}
bool SetWide(std::string_view key, std::u16string_view value) {
  TSettingsBytes b(value.size() * 2);
  for (size_t i = 0; i < value.size(); ++i) {
    // Low byte first, as GetWide expects: 0x20AC is stored as AC 20.
    b[2 * i] = static_cast<uint8_t>(value[i] & 0xFF);
    b[2 * i + 1] = static_cast<uint8_t>(value[i] >> 8);
  }
  return Write(key, b);
}

uint8_t GetTableByte(std::string_view key, size_t index) {
  std::optional<TSettingsBytes> b = Read(key);
  return b && index < b->size() ? (*b)[index] : 0;
}

bool SetTableByte(std::string_view key, size_t index, uint8_t value) {
  return Change(key, [&](std::optional<TSettingsBytes>& v) {
    if (!v) v.emplace();
    // The table only grows: writing index 5 into a 2-byte table makes it 6 bytes, with bytes 2 to
    // 4 zero, which is what GetTableByte answered for them before.
    if (v->size() <= index) v->resize(index + 1, 0);
    (*v)[index] = value;
  });
}

std::string ToolKey(int32_t tool, std::string_view name) {
  return "tool/" + std::to_string(tool) + "/" + std::string(name);
}

std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  // Trailing slashes are dropped but the root stays: "/data//" becomes "/data".
  std::string s(v);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string HomeFolder() {
  if (std::string home = EnvFolder("HOME"); !home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // The entry's strings lie in buf, so pw_dir must be copied into the returned string before buf
  // is destroyed.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

}  // namespace corvane::settingsvalues
