// Small fixtures for the tag tests: a text buffer with its kind array, a private temp folder and
// an in-memory settings store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/charkinds.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/tests/scratchfolder.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"

namespace corvane {

// A UTF-16 buffer with its kinds as the loader builds them: count + 2 entries, the last two 0.
struct TKindBuffer {
  std::u16string text;
  std::vector<TCharKind> kinds;

  explicit TKindBuffer(std::u16string_view t) : text(t), kinds(t.size() + 2, 0) {
    GetStringTypeExNT2000(text.data(), text.size(), kinds.data());
  }
  size_t n() const { return text.size(); }
  // The kinds of [from, from + count).
  std::vector<TCharKind> Kinds(size_t from, size_t count) const {
    return std::vector<TCharKind>(kinds.begin() + static_cast<long>(from), kinds.begin() + static_cast<long>(from + count));
  }
};

inline std::vector<TCharKind> Repeated(TCharKind k, size_t count) { return std::vector<TCharKind>(count, k); }

// Binds the settings to a store of the test's own, points the temp folder into a scratch
// folder and records messages instead of printing them.
class TTagTestEnvironment : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(2);
    ASSERT_TRUE(GetTempFolder());
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }
  std::string TempFile(const std::string& name) const { return fScratch / "temp" + "/" + name; }

  TScratchFolder fScratch;
  TScopedEnv fTempEnv{"CORVANE_TEMP_DIR", (fScratch / "temp").c_str()};
  TRecordingMessageSink fSink;
  TScopedMessageSink fSinkGuard{&fSink};
  std::shared_ptr<TMemorySettingsStore> fStore;
};

}  // namespace corvane
