// What the wizard and batch-dialog tests share: a fresh in-memory settings store bound as the
// key-words tool, a recording message sink, a file and folder chooser with prepared answers, a
// private folder, and the batch record and stop state as at start.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/batch_procs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "toolwindow/filefolderchooser.h"

namespace corvane::testing {

namespace fs = std::filesystem;

// Answers from queues; records every request.
class TRecordingChooser : public TFileFolderChooser {
public:
  std::vector<std::string> ChooseFiles(QWidget*, const TFileChoiceRequest& request) override {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return {};
    std::vector<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFolder(QWidget*, const TFolderChoiceRequest& request) override {
    folderRequests.push_back(request);
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
  }

  std::deque<std::vector<std::string>> fileAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<TFileChoiceRequest> fileRequests;
  std::vector<TFolderChoiceRequest> folderRequests;
};

class TDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/cvwizard-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    global_keeping_log = false;
    Global_run_without_error_messages = false;
    fOldSink = SetMessageSink(&fSink);
    fOldChooser = SetFileFolderChooser(&fChooser);
    ResetBatchProcedures();
    SetPanicState(kRunOn);
  }
  void TearDown() override {
    SetPanicState(kRunOn);
    ResetBatchProcedures();
    SetFileFolderChooser(fOldChooser);
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  // A file under the private folder with the given bytes; its full name.
  std::string MakeFile(const std::string& relative, const std::string& bytes = "list") const {
    const fs::path p = fDir / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Path(const std::string& relative) const { return (fDir / relative).string(); }

  // The texts of the messages of a kind.
  std::vector<std::string> Messages(TMessageKind kind) const {
    std::vector<std::string> texts;
    for (const auto& r : fSink.Records())
      if (r.message.kind == kind) texts.push_back(r.message.text);
    return texts;
  }

  fs::path fDir;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  TRecordingChooser fChooser;
  TFileFolderChooser* fOldChooser = nullptr;
};

}  // namespace corvane::testing
