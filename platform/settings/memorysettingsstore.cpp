// The in-process settings store.
#include "platform/settings/memorysettingsstore.h"

namespace corvane {

// Keeps the settings in a sorted map guarded by one mutex. Values are copied in and out under the
// lock, so a caller never holds a reference into the map.
std::optional<TSettingsBytes> TMemorySettingsStore::Get(std::string_view key) {
  std::lock_guard lock(fMutex);
  auto it = fEntries.find(key);
  if (it == fEntries.end()) return std::nullopt;
  return it->second;
}

TStatus TMemorySettingsStore::Update(std::string_view key, const TChange& change) {
  if (!ValidKey(key)) return TStatus::Fail("Cannot store the setting \"" + std::string(key) + "\": not a valid key");
  std::lock_guard lock(fMutex);
  auto it = fEntries.find(key);
  std::optional<TSettingsBytes> value;
  if (it != fEntries.end()) value = it->second;
  // Runs on a copy with the mutex held, so the change must not call this store again. Leaving
  // nullopt erases the key, while zero-length bytes are stored as a value.
  change(value);
  if (value) fEntries.insert_or_assign(std::string(key), std::move(*value));
  else if (it != fEntries.end()) fEntries.erase(it);
  return {};
}

TStatus TMemorySettingsStore::Clear() {
  std::lock_guard lock(fMutex);
  fEntries.clear();
  return {};
}

std::vector<std::string> TMemorySettingsStore::Keys() {
  std::lock_guard lock(fMutex);
  std::vector<std::string> keys;
  for (const auto& [k, v] : fEntries) keys.push_back(k);
  return keys;
}

}  // namespace corvane
