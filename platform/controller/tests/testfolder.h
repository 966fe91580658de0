// A private temp folder and an in-memory settings store for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "platform/controller/ownwindow.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"

namespace corvane::testing {

class TControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cvct-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fRoot = pattern;
    fRun = fRoot + "/run";
    ASSERT_EQ(::mkdir(fRun.c_str(), 0700), 0);
    ::setenv("CORVANE_TEMP_DIR", fRun.c_str(), 1);
    // The memory store goes in before the tool is bound to its settings in the next step.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    SetPanicState(0);
  }

  void TearDown() override {
    CloseOwnWindow();
    SetControllerCallbacks({});
    SetPanicState(0);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    ::unsetenv("CORVANE_TEMP_DIR");
    // With an error code remove_all does not throw, so a leftover that can't be deleted won't end
    // the test run.
    std::error_code ec;
    std::filesystem::remove_all(fRoot, ec);
  }

  std::string fRoot;
  std::string fRun;
};

}  // namespace corvane::testing
