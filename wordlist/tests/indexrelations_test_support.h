// Relationship and moving-window tests: an index made from small texts that the test writes,
// saved and open read-only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/chosen_file_rec.h"
#include "foundation/statslist.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/index_handler.h"
#include "wordlist/index_maker.h"
#include "wordlist/tests/wordlist_test_support.h"

namespace corvane::wordlist_tests {

class IndexOfTextsTest : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    fDir = std::filesystem::temp_directory_path() /
           ("indexrel_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(fDir);
    std::filesystem::create_directories(fDir);
  }
  void TearDown() override {
    fIndex.reset();
    std::filesystem::remove_all(fDir);
    WordListTest::TearDown();
  }

  std::string Path(const std::string& name) const { return (fDir / name).string(); }

  // Writes the texts, makes their index "idx" (with the tag handler, when given, marking the
  // texts' sentence ends), saves it and keeps it open (read-only).
  TIndexHandler& IndexOf(const std::vector<std::string>& texts, TTextTagHandler* tags = nullptr) {
    std::vector<TChosenFileDetailsFullRec> files;
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string name = "t" + std::to_string(i + 1) + ".txt";
      std::ofstream(fDir / name, std::ios::binary) << texts[i];
      TChosenFileDetailsFullRec r;
      r.folder = fDir.string();
      r.short_name = name;
      r.size = static_cast<int64_t>(texts[i].size());
      files.push_back(r);
    }
    fIndex = std::make_unique<TIndexHandler>(&fStats, kIndexCreate, Path("idx"), GetTextSettings());
    TIndexMaker maker(*fIndex, tags, GetTextSettings(), DefaultWordlistSettings());
    EXPECT_TRUE(maker.MakeIndex(files)) << maker.LastError;
    EXPECT_TRUE(fIndex->ProcessAfterWordHandling(maker.Notes)) << fIndex->LastError();
    return *fIndex;
  }

  // The type numbers of the index's tokens in order.
  static std::vector<std::u16string> TokenWords(TIndexHandler& h) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < h.TokenCount(); ++i) {
      TTokensFileRec t;
      EXPECT_TRUE(h.TokenAt(i, t));
      out.push_back(h.WordFromWordType(t.TypeNumber()));
    }
    return out;
  }

  std::filesystem::path fDir;
  TCVStatsList fStats{nullptr, CurrentSignature(kToolWordList)};
  std::unique_ptr<TIndexHandler> fIndex;
  TRecordingMessageSink fSink;
  TScopedMessageSink fSinkGuard{&fSink};
};

}  // namespace corvane::wordlist_tests
