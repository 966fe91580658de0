// Tests of the result grid, the page registry and the grid edits: the settings on a fresh store
// as the key-words tool, messages recorded, word lists made from strings like "a a a b b c", and
// a grid showing one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cvbaseholder.h"
#include "foundation/progress_class.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/multitoolbase_grid.h"
#include "wordlist/cvwordlist.h"

namespace corvane::pages_tests {

using W = std::vector<std::u16string>;

// The status bar's panels as the tests see them.
class TRecordingStatusPanels : public TStatusPanels {
public:
  int32_t PanelCount() const override { return 11; }
  void PutAStatusbarMessage(std::u16string_view text, int32_t panelKind) override {
    fMessages.push_back({panelKind, std::u16string(text)});
  }
  void PutAStatusbarProgressPercent(int32_t value, int32_t panelKind) override { fProgress.push_back({panelKind, value}); }
  void SetPanelStyle(int32_t, TStatusPanelStyle) override {}

  std::vector<std::pair<int32_t, std::u16string>> fMessages;
  std::vector<std::pair<int32_t, int32_t>> fProgress;
};

class TPagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    SetPanicState(kRunOn);
    Global_run_without_error_messages = false;
    for (auto& loaded : Global_stopLemmaMatchLoaded) loaded = false;
    SetGridEditServices({});
    fDir = std::filesystem::temp_directory_path() /
           ("corvane_pages_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(fDir);
  }
  void TearDown() override {
    for (int32_t kind = 0; kind < kListKindCount; ++kind) ClearOne(kToolKeyWords, kind);
    for (auto& loaded : Global_stopLemmaMatchLoaded) loaded = false;
    SetPanicState(kRunOn);
    SetGridEditServices({});
    if (fGrid) fGrid->ClearList();
    fGrid.reset();
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  // One row per distinct word of the text, in the order words first occur, with its frequency.
  std::unique_ptr<TCVWordList> ListOf(std::u16string_view text, int32_t listType = kListWordList) {
    auto list = std::make_unique<TCVWordList>(&fHolder, listType, CurrentSignature(kToolWordList));
    std::vector<std::u16string> order;
    std::map<std::u16string, int32_t> freq;
    for (const std::u16string& w : StringArrayFromString(text))
      if (freq[w]++ == 0) order.push_back(w);
    for (const auto& w : order) list->AddWord(w, freq[w], 1);
    return list;
  }
  // A grid of the list type and kind showing the list.
  TCV_Grid& Show(TCVBaseLemmaMatchCapableList& list, int32_t gridKind = kGridWordList) {
    fGrid = std::make_unique<TCV_Grid>(list.ListType(), gridKind);
    fGrid->MatchGridToListType(list.ListType(), gridKind, &list);
    fGrid->resize(900, 600);
    return *fGrid;
  }
  static W Words(const TCVWordList& list) {
    W out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.At(i)->data.fWord);
    return out;
  }
  static int32_t RowOf(const TCVWordList& list, std::u16string_view word) {
    for (int32_t i = 0; i < list.Count(); ++i)
      if (list.At(i)->data.fWord == word) return i;
    return -1;
  }
  static W JoinedWords(const TCVBaseDataClass& list, int32_t row) {
    W out;
    for (const auto& j : list.GetJoinListAndDetails(row)) out.push_back(j->MainWordOnly());
    return out;
  }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = fDir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // The text a grid cell shows.
  static std::u16string Shown(const TCV_Grid& grid, int32_t row, int gridColumn) {
    return grid.model()->data(grid.model()->index(row, gridColumn)).toString().toStdU16String();
  }

  TCVBaseHolder fHolder;
  TRecordingMessageSink fSink;
  TScopedMessageSink fScopedSink{&fSink};
  std::unique_ptr<TCV_Grid> fGrid;
  std::filesystem::path fDir;
};

}  // namespace corvane::pages_tests
