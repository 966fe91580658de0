/*
 * Checks how help addresses are built and how they are handed to xdg-open. The opening tests point
 * PATH at folders of their own, one holding a small script in place of the real program, so no
 * browser starts. The script runs separately from the test, which therefore waits for a file the
 * script writes.
 */
#include "platform/controller/helpaddress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "platform/controller/tests/testfolder.h"

namespace corvane {
namespace {

// PATH belongs to the whole process, so it is saved before each test and put back afterwards;
// otherwise later tests would search a test folder.
class THelpAddressTest : public testing::TControllerTest {
protected:
  void SetUp() override {
    TControllerTest::SetUp();
    if (const char* p = std::getenv("PATH")) fOldPath = p;
  }
  void TearDown() override {
    ::setenv("PATH", fOldPath.c_str(), 1);
    TControllerTest::TearDown();
  }
  std::string fOldPath;
};

bool EndsWith(const std::string& s, const std::string& end) {
  // The length test comes first because the subtraction is unsigned and would wrap for a shorter
  // s.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST_F(THelpAddressTest, ContextAddressIsIndexPageWithContextQuery) {
  EXPECT_TRUE(EndsWith(HelpURLForContext(1030), "index.html?contextid=1030"));
  SetCorvaneHelpURL("https://help.example.org/corvane");
  EXPECT_EQ(HelpURLForContext(1030), "https://help.example.org/corvane/index.html?contextid=1030");
  EXPECT_EQ(HelpURLForContext(-5), "https://help.example.org/corvane/index.html?contextid=-5");
}

TEST_F(THelpAddressTest, DefaultAddressIsTheInstalledHelpFolder) {
  const std::string url = CorvaneHelpURL();
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_TRUE(EndsWith(url, "/share/doc/corvane/help/")) << url;
}

TEST_F(THelpAddressTest, OpenHelpURLGivesTheAddressAsOneArgument) {
  const std::string bin = fRoot + "/bin";
  ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
  const std::string out = fRoot + "/opened.txt";
  {
    std::ofstream script(bin + "/xdg-open");
    // The script writes the argument count and then each argument. It fills a ".part" file and
    // renames it, so the test never reads a half-written result.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << ".part' && mv '" << out << ".part' '" << out << "'\n";
  }
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  // Relative entries are skipped; only the absolute folder is searched.
  ::setenv("PATH", ("relative:" + bin + ":/usr/bin:/bin").c_str(), 1);
  // The space, the semicolon and the $( ) would split the address or run a command if a shell
  // handled it.
  const std::string url = "file:///a b/index.html?contextid=3;$(touch x)";
  ASSERT_TRUE(OpenHelpURL(url));
  std::string text;
  // Waits at most 500 times 20 ms, about 10 seconds; a file that is not there yet just reads as
  // empty.
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  EXPECT_EQ(text, "1\n" + url + "\n");
}

TEST_F(THelpAddressTest, OpenHelpURLRefusesWhatXdgOpenWouldTakeForAnOption) {
  EXPECT_FALSE(OpenHelpURL("--help"));
  EXPECT_FALSE(OpenHelpURL(""));
}

TEST_F(THelpAddressTest, OpenHelpURLWithoutXdgOpenFails) {
  // With an empty folder as the entire PATH, the search can find no xdg-open.
  const std::string empty = fRoot + "/empty";
  ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
  ::setenv("PATH", empty.c_str(), 1);
  TStatus s = OpenHelpURL("file:///x/index.html");
  EXPECT_FALSE(s);
  EXPECT_NE(s.Message().find("xdg-open"), std::string::npos);
}

}  // namespace
}  // namespace corvane
