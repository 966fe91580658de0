#include "foundation/rtf_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Whether the braces that are not escaped balance, never going below zero.
bool BracesBalance(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;  // the escaped character, or the first letter of a control word
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// The document's body: what follows the colour table.
std::string Body(const std::string& rtf) { return rtf.substr(rtf.find("\\pard")); }

TEST(TRTFText, EscapesBracesBackslashesAndCharactersOutsideASCII) {
  TRTFText t;
  t.Append(u"{a}\\b \u00E9\u20AC\uFFFD\tz\x01!", 10, 0);
  const std::string body = Body(t.RTF());
  EXPECT_NE(body.find("\\{a\\}\\\\b \\u233?\\u8364?\\u-3?\\tab z!"), std::string::npos) << body;
  EXPECT_TRUE(BracesBalance(t.RTF()));
}

TEST(TRTFText, WritesSizesColoursAndParagraphs) {
  TRTFText t;
  t.Append(u"Title", 12, 0x0000AA);
  t.AppendLineBreak();
  t.Append(u"one\r\ntwo", 10, 0x112233);
  EXPECT_EQ(t.LineCount(), 3);
  EXPECT_EQ(t.PlainText(), u"Title\r\none\r\ntwo");
  const std::string rtf = t.RTF();
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue170;\\red17\\green34\\blue51;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fs24\\cf1 Title\\par"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fs20\\cf2 one\\par"), std::string::npos) << rtf;
  EXPECT_TRUE(BracesBalance(rtf));
  TRTFText empty;
  EXPECT_EQ(empty.LineCount(), 0);
  EXPECT_TRUE(BracesBalance(empty.RTF()));
}

TEST(TRTFText, BoldRunsAreSwitchedOnAndOffAcrossParagraphs) {
  TRTFText t;
  t.Append(u"The ", 10, 0);
  t.Append(u"cat", 10, 0, true);
  t.Append(u" sat\nthe ", 10, 0);
  t.Append(u"dog\nbarked", 10, 0, true);
  t.Append(u"!", 10, 0);
  // Runs of one size and colour are kept apart by their weight.
  ASSERT_EQ(t.Runs().size(), 9u);
  EXPECT_TRUE(t.Runs()[1].bold);
  EXPECT_FALSE(t.Runs()[2].bold);
  EXPECT_EQ(t.PlainText(), u"The cat sat\r\nthe dog\r\nbarked!");
  const std::string body = Body(t.RTF());
  // Bold stays in force over a paragraph end: "barked" needs no second \b.
  EXPECT_NE(body.find("\\fs20\\cf1 The \\fs20\\cf1\\b cat\\fs20\\cf1\\b0  sat\\par\n"), std::string::npos) << body;
  EXPECT_NE(body.find("\\fs20\\cf1\\b dog\\par\n\\fs20\\cf1 barked\\fs20\\cf1\\b0 !}"), std::string::npos) << body;
  EXPECT_TRUE(BracesBalance(t.RTF()));
  // A text without bold has no weight switches at all.
  TRTFText plain;
  plain.Append(u"one\ntwo", 12, 0x0000AA);
  EXPECT_EQ(Body(plain.RTF()).find("\\b"), std::string::npos);
}

class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

TEST(TRTFText, FailedSaveLeavesTheOldFile) {
  const fs::path dir = fs::temp_directory_path() / ("cv-rtf-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "old.rtf";
  { std::ofstream(file) << "old"; }
  TRTFText t;
  t.Append(u"new", 10, 0);
  TFailingRename failing;
  TFileOps* previous = SetFileOps(&failing);
  const TStatus st = t.SaveToFile(file.string());
  SetFileOps(previous);
  EXPECT_FALSE(st);
  EXPECT_FALSE(st.Message().empty());
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
  ASSERT_TRUE(t.SaveToFile(file.string()));
  std::ifstream again(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), t.RTF());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace corvane
