// Store helpers and the message hook.
#include "platform/settings/settingsstore.h"

#include "platform/runtime/messages.h"

#include <cstdio>
#include <mutex>

namespace corvane {

namespace {

// Builds setting and removing a value on the store's Update, so both keep its one-step guarantee,
// and sends store messages to a replaceable process-wide hook guarded by a mutex.
std::mutex gHookMutex;
TSettingsMessageHook gHook;

}  // namespace

TStatus TSettingsStore::Set(std::string_view key, std::span<const uint8_t> value) {
  TSettingsBytes bytes(value.begin(), value.end());
  return Update(key, [&](std::optional<TSettingsBytes>& v) { v = std::move(bytes); });
}

TStatus TSettingsStore::Remove(std::string_view key) {
  return Update(key, [](std::optional<TSettingsBytes>& v) { v.reset(); });
}

TSettingsMessageHook SetSettingsMessageHook(TSettingsMessageHook hook) {
  std::lock_guard lock(gHookMutex);
  TSettingsMessageHook old = std::move(gHook);
  gHook = std::move(hook);
  return old;
}

void ReportSettingsMessage(const std::string& message) {
  // The hook is copied under the lock and called after its release, so a hook that reports again
  // or replaces itself does not deadlock.
  TSettingsMessageHook hook;
  {
    std::lock_guard lock(gHookMutex);
    hook = gHook;
  }
  if (hook) hook(message);
  else ShowNotice(TMessageKind::kWarning, message);
}

}  // namespace corvane
