// The collocates of a whole word list: two small texts and a word list give one file per word,
// its rows worked out here; the script's limits, the co-occurrence checks, stops, file names that
// stay inside the folder and files that are never overwritten.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "concordance/concordance_document.h"
#include "concordance/tests/concordance_document_test_support.h"
#include "foundation/statslist.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using C = TConcSettingsRec32;

const std::u16string kFirst = u"the cat sat on the mat";
const std::u16string kSecond = u"a cat sat by the dog";
constexpr int32_t kRunningWords = 1000;

std::vector<std::u16string> Split(const std::u16string& s, char16_t by) {
  std::vector<std::u16string> out(1);
  for (const char16_t c : s) {
    if (c == by) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

class CollocateScript : public ConcordanceDocumentEnvironment {
protected:
  void SetUp() override {
    ConcordanceDocumentEnvironment::SetUp();
    SetEveryCollocateSettings();
    fOut = fScratch / "out";
  }

  // The reference list: frequencies of the words, the texts as its statistics.
  void MakeList(const std::vector<std::pair<std::u16string, int32_t>>& words,
                const std::vector<std::pair<std::string, std::u16string>>& texts) {
    for (const auto& [w, f] : words) fWords.fWLWords->AddWord(w, f, 1);
    for (const auto& [name, text] : texts) {
      const TChosenFileDetailsFullRec r = WriteText(name, text);
      TOne_text_stats_rec s;
      s.filename = U16(r.FullFilename());
      s.tokens = WordsIn(text);
      fWords.fStats->AddEntry(s);
    }
    fWords.fStats->Overall_stats.tokens = kRunningWords;
  }
  void StandardList() {
    MakeList({{u"CAT", 20}, {u"SAT", 10}, {u"THE", 50}, {u"ON", 8}, {u"A", 30}, {u"BY", 3}, {u"MAT", 5}, {u"DOG", 4}},
             {{"first.txt", kFirst}, {"second.txt", kSecond}});
  }

  int32_t Run(const T_WholeLinevueHolder::TCollocateScriptProgress& progress = {}) {
    T_WholeLinevueHolder doc;
    return doc.ComputeAndSaveCollocatesForWholeWordList(fOut, *fWords.fWLWords, *fWords.fStats, progress);
  }

  // The lines of a UTF-16 file with a byte-order mark.
  static std::vector<std::u16string> LinesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    std::vector<std::u16string> lines;
    for (std::u16string& l : Split(text, u'\n')) {
      if (!l.empty() && l.back() == u'\r') l.pop_back();
      if (!l.empty()) lines.push_back(l);
    }
    return lines;
  }

  std::set<std::string> FilesWritten() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fOut, ec)) names.insert(e.path().filename().string());
    return names;
  }

  // The collocate rows of a file: word (field 1) to its fields.
  static std::map<std::u16string, std::vector<std::u16string>> Rows(const std::vector<std::u16string>& lines,
                                                                    size_t headingLines) {
    std::map<std::u16string, std::vector<std::u16string>> rows;
    for (size_t i = headingLines + 1; i < lines.size(); ++i) {
      const std::vector<std::u16string> f = Split(lines[i], u'\t');
      rows[f.at(1)] = f;
    }
    return rows;
  }

  T_WholeWordlistHolder fWords{kListWordList};
  fs::path fOut;
};

TEST_F(CollocateScript, EachWordGetsAFileOfItsCollocatesWithoutTheWordItself) {
  StandardList();
  std::vector<std::pair<int32_t, std::u16string>> told;
  const int32_t saved = Run([&](int32_t n, int32_t total, const std::u16string& message) {
    EXPECT_EQ(total, 8);
    told.emplace_back(n, message);
  });
  // Every word of the list occurs in a text with neighbours.
  EXPECT_EQ(saved, 8);
  ASSERT_EQ(told.size(), 8u);
  EXPECT_EQ(told.back().first, 8);
  EXPECT_EQ(FilesWritten().size(), 8u);
  ASSERT_TRUE(fs::exists(fOut / "CAT.txt"));

  const std::vector<std::u16string> lines = LinesOf(fOut / "CAT.txt");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], U16(FormatResource(R::CVCollocatesOfX, "CAT")));
  const std::vector<std::u16string> heading = Split(lines[1], u'\t');
  ASSERT_GE(heading.size(), 11u);
  EXPECT_EQ(heading.back(), RelationshipAsString(kRelationshipStatsCount - 1));
  // Within two words of "cat": THE, SAT, ON in the first text, A, SAT, BY in the second.
  const auto rows = Rows(lines, 1);
  std::set<std::u16string> words;
  for (const auto& [w, f] : rows) words.insert(w);
  EXPECT_EQ(words, (std::set<std::u16string>{u"THE", u"SAT", u"ON", u"A", u"BY"}));
  // Mutual information of SAT: joint 2, CAT 20, SAT 10, 1000 running words.
  const std::vector<std::u16string>& sat = rows.at(u"SAT");
  ASSERT_EQ(sat.size(), heading.size());
  const size_t mi = sat.size() - kRelationshipStatsCount + kRelMutualInformation;
  EXPECT_NEAR(std::stod(U8(sat[mi])), std::log2(2.0 * kRunningWords / (20.0 * 10)), 0.0005);
  // Three decimals.
  EXPECT_EQ(sat[mi].size() - sat[mi].find(u'.'), 4u);
  // Rows by log-likelihood, highest first, then by word.
  const size_t ll = sat.size() - kRelationshipStatsCount + kRelLogLikelihood;
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::vector<std::u16string> a = Split(lines[i - 1], u'\t'), b = Split(lines[i], u'\t');
    const double va = std::stod(U8(a[ll])), vb = std::stod(U8(b[ll]));
    EXPECT_TRUE(va > vb || (va == vb && a[1] < b[1])) << U8(lines[i - 1]) << " / " << U8(lines[i]);
  }
}

TEST_F(CollocateScript, ThresholdsAndScriptLimitsLeaveRowsAndWordsOut) {
  StandardList();
  // Only collocates with a total of at least 2 (SAT, besides CAT itself).
  SetSpanlinkMutualChecks({INT32_MAX, 0, INT32_MAX, 2, INT32_MAX, 0});
  // Only words of the list with a frequency from 15 to 25: CAT.
  TCollocateScriptSettings script;
  script.min_word_frequency = 15;
  script.max_word_frequency = 25;
  SetCollocateScriptSettings(script);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(FilesWritten(), (std::set<std::string>{"CAT.txt"}));
  const std::vector<std::u16string> lines = LinesOf(fOut / "CAT.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].rfind(U16(FormatResource(R::CVRequirementsEqX, "")), 0), 0u);
  const auto rows = Rows(lines, 2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.begin()->first, u"SAT");

  // The collocates' own limits: no collocate has a total of 3 or more, so nothing is saved.
  script.min_collocate_frequency = 3;
  SetCollocateScriptSettings(script);
  fs::remove_all(fOut);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(FilesWritten().empty());
}

TEST_F(CollocateScript, WordBelowTheFrequencyLimitWritesNothing) {
  StandardList();
  TCollocateScriptSettings script;
  script.min_word_frequency = 100;
  SetCollocateScriptSettings(script);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(FilesWritten().empty());
}

TEST_F(CollocateScript, NoTextsOrAFolderThatCannotBeMadeSaveNothing) {
  fWords.fWLWords->AddWord(u"CAT", 20, 1);
  EXPECT_EQ(Run(), 0);  // the statistics name no texts
  StandardList();
  fOut = fs::path(fScratch / "first.txt") / "out";  // under a file
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(fOut));
}

TEST_F(CollocateScript, StopAfterTheFirstWordKeepsOneFile) {
  StandardList();
  const int32_t saved = Run([](int32_t, int32_t, const std::u16string&) { SetPanicState(kStopNow); });
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(FilesWritten().size(), 1u);
}

TEST_F(CollocateScript, ExistingFileIsNotOverwritten) {
  StandardList();
  TCollocateScriptSettings script;
  script.min_word_frequency = script.max_word_frequency = 20;
  SetCollocateScriptSettings(script);
  fs::create_directories(fOut);
  std::ofstream(fOut / "CAT.txt") << "old";
  EXPECT_EQ(Run(), 1);
  std::ifstream in(fOut / "CAT.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old");
  EXPECT_EQ(FilesWritten(), (std::set<std::string>{"CAT.txt", "CAT_2.txt"}));
}

TEST_F(CollocateScript, WordWithPathPartsIsSavedInsideTheFolder) {
  fs::create_directories(fOut);
  const std::u16string words[] = {u"../UP", u"..", u".", u"A/B", u"A\\B", u"X\tY", u"", u"...", std::u16string(300, u'W')};
  for (const std::u16string& w : words) {
    const fs::path p = T_WholeLinevueHolder::CollocateFileNameInFolder(fOut.string(), w);
    ASSERT_FALSE(p.empty()) << U8(w);
    EXPECT_EQ(p.parent_path(), fOut) << U8(w);
    const std::string name = p.filename().string();
    EXPECT_EQ(name.find_first_of("/\\\t"), std::string::npos) << name;
    EXPECT_NE(name[0], '.') << name;
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(p.extension(), ".txt");
  }
  // A saved word takes the next free name.
  std::ofstream(fOut / "_.txt") << "x";
  EXPECT_EQ(fs::path(T_WholeLinevueHolder::CollocateFileNameInFolder(fOut.string(), u"..")).filename(), "__2.txt");
}

}  // namespace
}  // namespace corvane
