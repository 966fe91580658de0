// Binding of this process to the suite's shared settings, and the reset to the suite's defaults.
//
// Every tool of the suite keeps its settings, folders, window handles, menu check marks and
// progress values in one store shared by the suite's processes: a file store in the settings
// folder (CORVANE_CONFIG_DIR, else $XDG_CONFIG_HOME/corvane, else ~/.config/corvane). The Get.../
// Set... calls of the other settings headers read and write the bound store; a key without a value
// answers the suite's default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/settings/settingsstore.h"

namespace corvane {

inline constexpr int32_t kControllerTool = 16;

// Binds the process, as tool number `tool`, to the store of the settings folder (or to the store
// that a test installed). Before binding, calls use a store of this process only. Answers false,
// binding such a store with a message, when no settings folder can be found.
bool SetupShareboxSharing(int32_t tool);

// Resets the running suite's state (registered windows, controller flags, progress values); the
// user's settings are kept. The argument is unused (the suite passes nil).
void SetAllDefaults(const void* unused = nullptr);

// Start-up binding: binds, then resets the store only when this process is the controller
// (tool 16) and no controller window is registered. Answers whether the store was reset.
bool SetupShareboxSharingAndMaybeDefaults(int32_t tool);

// The tool number the process bound with; -1 before binding.
int32_t SharingTool();

// The bound store.
TSettingsStore& SharedSettingsStore();
std::shared_ptr<TSettingsStore> SharedSettingsStorePtr();

// The settings folder as configured; empty when neither the variables nor a home folder give one.
std::string ConfiguredSettingsFolder();

// Tests: SetupShareboxSharing binds this store (an in-memory store, or a file store of a given
// folder) instead of the configured folder's; nullptr goes back to the configured folder.
void SetSettingsStoreForTests(std::shared_ptr<TSettingsStore> store);
// Tests: forgets the binding, as before SetupShareboxSharing.
void UnbindSharedSettings();

}  // namespace corvane
