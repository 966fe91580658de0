// The process's binding to the shared settings store.
#include "platform/settings/settings.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/settings/filesettingsstore.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/settingsvalues.h"

namespace corvane {

namespace {

// Holds the process's one binding, a store and a tool number, both guarded by this mutex.
// SetupShareboxSharing picks the test store if there is one, else a file store in the configured
// folder, else an in-process store. Calls made before binding get an in-process store created on
// demand, and what they wrote there is not carried over when a store is bound.
std::mutex gMutex;
std::shared_ptr<TSettingsStore> gStore;
// Looked at only while binding, so installing a test store leaves a current binding as it is.
// UnbindSharedSettings does not clear it.
std::shared_ptr<TSettingsStore> gTestStore;
int32_t gTool = -1;

// The override may be relative: it is taken from the current folder.
std::string OverrideFolder() {
  const char* v = std::getenv("CORVANE_CONFIG_DIR");
  if (!v || !*v) return {};
  std::error_code ec;
  // Normalising turns "/data/./conf//" into "/data/conf/"; the loop below then drops the last
  // slash but leaves a bare "/" alone.
  std::string dir = std::filesystem::absolute(v, ec).lexically_normal().string();
  if (ec) return {};
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string ConfiguredSettingsFolder() {
  if (std::string dir = OverrideFolder(); !dir.empty()) return dir;
  if (std::string dir = settingsvalues::EnvFolder("XDG_CONFIG_HOME"); !dir.empty()) return dir + "/corvane";
  if (std::string home = settingsvalues::HomeFolder(); !home.empty()) return home + "/.config/corvane";
  return {};
}

bool SetupShareboxSharing(int32_t tool) {
  std::shared_ptr<TSettingsStore> store;
  bool ok = true;
  {
    // Held just long enough to copy the pointer, so the mutex is free while a message is reported
    // or a store is built. It is taken again below to set store and tool together.
    std::lock_guard lock(gMutex);
    store = gTestStore;
  }
  if (!store) {
    std::string folder = ConfiguredSettingsFolder();
    if (folder.empty()) {
      ReportSettingsMessage("No settings folder: set CORVANE_CONFIG_DIR or HOME. Settings are kept for this run only.");
      store = std::make_shared<TMemorySettingsStore>();
      ok = false;
    } else {
      store = std::make_shared<TFileSettingsStore>(std::move(folder));
    }
  }
  std::lock_guard lock(gMutex);
  gStore = std::move(store);
  gTool = tool;
  return ok;
}

void SetAllDefaults(const void*) {
  // The store outlives the suite's processes, so only the state of the last run is reset: the
  // user's settings stay as they were saved.
  TSettingsStore& store = SharedSettingsStore();
  // Keys returns a separate list, so removing entries does not disturb the loop. A failed removal
  // is reported and the rest still go.
  for (const std::string& key : store.Keys()) {
    if (!key.starts_with(settingsvalues::kSessionPrefix)) continue;
    if (TStatus s = store.Remove(key); !s) ReportSettingsMessage(s.Message());
  }
}

bool SetupShareboxSharingAndMaybeDefaults(int32_t tool) {
  SetupShareboxSharing(tool);
  if (tool != kControllerTool || GetShellWnd() != 0) return false;
  SetAllDefaults(nullptr);
  return true;
}

int32_t SharingTool() {
  std::lock_guard lock(gMutex);
  return gTool;
}

std::shared_ptr<TSettingsStore> SharedSettingsStorePtr() {
  std::lock_guard lock(gMutex);
  if (!gStore) gStore = std::make_shared<TMemorySettingsStore>();
  return gStore;
}

// The reference does not keep the store alive. Code that may run across a rebind or unbind should
// hold the shared pointer instead.
TSettingsStore& SharedSettingsStore() { return *SharedSettingsStorePtr(); }

void SetSettingsStoreForTests(std::shared_ptr<TSettingsStore> store) {
  std::lock_guard lock(gMutex);
  gTestStore = std::move(store);
}

void UnbindSharedSettings() {
  std::lock_guard lock(gMutex);
  gStore.reset();
  gTool = -1;
}

}  // namespace corvane
