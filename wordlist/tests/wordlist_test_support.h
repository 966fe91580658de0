// Word-list tests: a document that holds a statistics list, settings of their own, and lists made
// from strings like "a a a b b c".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/chosen_file_rec.h"
#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "wordlist/cvwordlist.h"

namespace corvane::wordlist_tests {

using W = std::vector<std::u16string>;

// A document: the holder of the lists, the link they ask and the statistics of its texts.
class TTestDocument : public TCVBaseHolder, public TWordListDocumentLink {
public:
  TTestDocument() : fStats(this, CurrentSignature(kToolWordList)) { fSettings = DefaultWordlistSettings(); }

  TCVStatsList fStats;
  bool fWithStats = true;
  TWordlist_settings_rec fSettings;
  uint8_t fTagTreatment = 0;
  bool fStoplist = false;
  bool fLemmalist = false;
  int32_t fEntropyBasis = 0;
  std::vector<std::u16string> fNotes;

  TCVStatsList* StatsListOfDocument() override { return fWithStats ? &fStats : nullptr; }
  TWordlist_settings_rec DocumentWordlistSettings() const override { return fSettings; }
  uint8_t DocumentTagTreatment() const override { return fTagTreatment; }
  void SetDocumentTagTreatment(uint8_t how) override { fTagTreatment = how; }
  std::u16string DocumentLanguageName() const override { return u"English"; }
  int32_t DocumentMaxTexts() const override { return 1000; }
  bool DocumentUsesStoplist() const override { return fStoplist; }
  bool DocumentUsesLemmalist() const override { return fLemmalist; }
  int32_t DocumentRelativeEntropyBasis() const override { return fEntropyBasis; }
  void AddDocumentNote(std::u16string_view note) override { fNotes.emplace_back(note); }

  // Texts of the statistics list, each with its running words.
  void SetTexts(const std::vector<int32_t>& runningWords) {
    fStats.Clear();
    int32_t total = 0;
    for (size_t i = 0; i < runningWords.size(); ++i) {
      TOne_text_stats_rec r;
      r.tokens_used.count = runningWords[i];
      r.tokens = runningWords[i];
      r.filename = U16("/texts/t" + std::to_string(i) + ".txt");
      fStats.AddEntry(r);
      total += runningWords[i];
    }
    fStats.Overall_stats.tokens_used.count = total;
  }
};

// Each test runs as the word-list tool on settings of its own.
class WordListTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolWordList);
    SetCurrentTool(kToolWordList);
    SetPanicState(kRunOn);
  }
  void TearDown() override {
    for (int32_t kind = 0; kind < kListKindCount; ++kind) ClearOne(kToolWordList, kind);
    SetPanicState(kRunOn);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  std::unique_ptr<TCVWordList> NewList(int32_t listType = kListWordList) {
    return std::make_unique<TCVWordList>(&fDoc, listType, CurrentSignature(kToolWordList));
  }

  // One row per distinct word of the text, in the order words first occur, with its frequency.
  std::unique_ptr<TCVWordList> ListOf(std::u16string_view text, int32_t listType = kListWordList) {
    auto list = NewList(listType);
    Fill(*list, text);
    return list;
  }
  static void Fill(TCVWordList& list, std::u16string_view text) {
    std::vector<std::u16string> order;
    std::map<std::u16string, int32_t> freq;
    for (const std::u16string& w : StringArrayFromString(text))
      if (freq[w]++ == 0) order.push_back(w);
    for (const auto& w : order) list.AddWord(w, freq[w], 1);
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
  static W JoinedWords(const TCVBaseListObject& e) {
    W out;
    for (const auto& j : e.JoinList()) out.push_back(j->MainWordOnly());
    return out;
  }

  TTestDocument fDoc;
};

// A word-list test with a fresh folder of its own under the system's temporary folder, named
// after the test and removed after it, and texts written into it.
class WordListFolderTest : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fDir = std::filesystem::temp_directory_path() /
           (std::string(info->test_suite_name()) + "_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(fDir);
    std::filesystem::create_directories(fDir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
    WordListTest::TearDown();
  }
  // The record of a file of the folder (a name with "/" lies in a subfolder); size 0 when missing.
  TChosenFileDetailsFullRec File(const std::string& name) const {
    const std::filesystem::path p = fDir / name;
    TChosenFileDetailsFullRec r;
    r.folder = p.parent_path().string();
    r.short_name = p.filename().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    r.size = ec ? 0 : static_cast<int64_t>(size);
    return r;
  }
  // Writes the bytes into the file, its subfolders made, and answers its record.
  TChosenFileDetailsFullRec Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = fDir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return File(name);
  }

  std::filesystem::path fDir;
};

}  // namespace corvane::wordlist_tests
