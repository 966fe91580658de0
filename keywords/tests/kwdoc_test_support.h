// The fixture of the key-words document's tests: an in-memory settings store, a recording
// message sink and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

namespace corvane {

class TKwDocTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kwdoc-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    fOldSink = SetMessageSink(&fSink);
    SetPanicState(kRunOn);
  }
  void TearDown() override {
    SetMessageSink(fOldSink);
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    SetPanicState(kRunOn);
    Global_batch_mode = false;
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
  }

  std::unique_ptr<T_WholeKeywordsHolder> NewDocument(int32_t listType = kListKeyWords) {
    return std::make_unique<T_WholeKeywordsHolder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                                   TOnFileInformation{}, listType, false, false, nullptr, nullptr);
  }

  std::filesystem::path fDir;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
};

}  // namespace corvane
