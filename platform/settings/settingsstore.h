// The key-to-bytes store behind the shared settings, and the hook through which the stores report
// trouble (a damaged store file, a failed save).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

using TSettingsBytes = std::vector<uint8_t>;

class TSettingsStore {
public:
  // Receives the key's current value (nullopt when it has none) and leaves the value to store
  // (nullopt removes the key).
  using TChange = std::function<void(std::optional<TSettingsBytes>&)>;

  static constexpr size_t kMaxKeyLength = 255;

  virtual ~TSettingsStore() = default;

  // The key's value as the store holds it now (another process's writes included), or nullopt.
  virtual std::optional<TSettingsBytes> Get(std::string_view key) = 0;
  // Reads, changes and stores one key as one step that no other writer of the store can split.
  // Fails, changing nothing, when the key is empty or longer than kMaxKeyLength or the store
  // cannot be written.
  virtual TStatus Update(std::string_view key, const TChange& change) = 0;
  // Removes every key.
  virtual TStatus Clear() = 0;
  // Every key, in ascending order.
  virtual std::vector<std::string> Keys() = 0;

  TStatus Set(std::string_view key, std::span<const uint8_t> value);
  TStatus Remove(std::string_view key);

  static bool ValidKey(std::string_view key) { return !key.empty() && key.size() <= kMaxKeyLength; }
};

// Where the stores' messages go: by default a warning through the message sink.
using TSettingsMessageHook = std::function<void(const std::string& message)>;
// Returns the previous hook; an empty hook restores the default.
TSettingsMessageHook SetSettingsMessageHook(TSettingsMessageHook hook);
void ReportSettingsMessage(const std::string& message);

}  // namespace corvane
