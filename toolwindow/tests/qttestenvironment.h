// The test binary's Qt application (offscreen, so the tests run headless) and a fixture that
// binds the shared settings to a fresh in-memory store as the key-words tool.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "toolwindow/menufitting.h"

namespace corvane::testing {

class TMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    global_keeping_log = false;
    Global_Reserved_For_Next_version = false;
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  std::shared_ptr<TMemorySettingsStore> fStore;
};

}  // namespace corvane::testing
