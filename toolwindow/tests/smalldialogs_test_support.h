// A fixture for the small dialogs: fresh settings in memory as the key-words tool, a recording
// message sink, a temporary user folder, and no dialog left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/smalldialog.h"

namespace corvane::testing {

class TSmallDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    global_keeping_log = false;
    fOldSink = SetMessageSink(&fSink);
    char pattern[] = "/tmp/cvsmalldlg-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    SetUserReadWriteFolder(fDir.string());
    TSmallDialog::SetHelpHandler([this](int32_t context) { fHelpShown.push_back(context); });
  }
  void TearDown() override {
    FreeSmallDialogs();
    TSmallDialog::SetModalRunner({});
    TSmallDialog::SetHelpHandler({});
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
  }

  // Every modal run goes to this function instead of the user.
  template <class F>
  void WhenShown(F f) {
    TSmallDialog::SetModalRunner([f](QDialog& d) {
      f(d);
      return d.result();
    });
  }

  static void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
  }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  std::filesystem::path fDir;
  std::vector<int32_t> fHelpShown;
};

}  // namespace corvane::testing
