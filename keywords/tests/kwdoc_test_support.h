// The fixture of the key-words document's tests: an in-memory settings store, a recording
// message sink and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {

// G² of a word (a, b) in lists of c and d running words, worked out here on its own.
inline double LogLikelihood(double a, double b, double c, double d) {
  const double e1 = c * (a + b) / (c + d), e2 = d * (a + b) / (c + d);
  return 2 * ((a > 0 ? a * std::log(a / e1) : 0) + (b > 0 ? b * std::log(b / e2) : 0));
}

struct TWord {
  const char16_t* word;
  int32_t freq;
};

// Key-words settings that let every word of the small test lists through but the p value:
// max p 1e-6, minimum frequency 3, 100 wanted, no BIC or log-ratio floor, negatives kept.
inline void SetTestKeywordsSettings() {
  using K = CV_keywords_settings_type32;
  K k = DefaultKeywordsSettings();
  k.Set(K::max_p_value, 0.000001f);
  k.Set(K::min_frequency, 3);
  k.Set(K::max_wanted, 100);
  k.Set(K::min_BIC, 0.0f);
  k.Set(K::min_log_ratio, 0.0f);
  k.Set(K::exclude_negatives, false);
  k.Set(K::texts_not_tokens, false);
  SetKeywordsSettings(k);
}

// A word-list file of one text with the given running words.
inline void MakeWordList(const std::string& path, const std::vector<TWord>& words, int32_t running) {
  T_WholeWordlistHolder doc(kListWordList);
  for (const TWord& w : words) doc.fWLWords->AddWord(w.word, w.freq, 1);
  doc.fWLWords->DoAlphabeticalAscendingSort();
  TOne_text_stats_rec text;
  text.tokens = running;
  text.tokens_used.count = running;
  text.filename = U16(std::filesystem::path(path).filename().string());
  doc.fStats->AddEntry(text);
  doc.fStats->Overall_stats.tokens = running;
  doc.fStats->Overall_stats.tokens_used.count = running;
  ASSERT_TRUE(doc.SaveToFile(path, 0, 0, 0)) << doc.LastError();
}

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
