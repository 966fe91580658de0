/*
 * Runs ParseCommandLine over lists of parameters and checks the flags, tool number, joined text
 * and log file it fills in. The parameters, the count of those taken and the logging state are
 * global, so the fixture resets logging around each test, and setting new parameters restarts the
 * count. Tests that need a single call go through Parse; those that call twice or pass argv set
 * the parameters themselves. The log tests also look at the disk, inside a folder made for that
 * test.
 */
#include "platform/cmdline/parameterhandling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/runtime/logging.h"

namespace corvane {
namespace {

// Each test gets a private temp folder (the default log's folder) and leaves logging off.
class TParameterHandling : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/cvcmd-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fRoot = pattern;
    fTemp = fRoot + "/run";
    ASSERT_EQ(::mkdir(fTemp.c_str(), 0700), 0);
    ::setenv("CORVANE_TEMP_DIR", fTemp.c_str(), 1);
    global_keeping_log = false;
    SetLogFilename("");
  }
  // Logging goes off and the log name is cleared before the folder that may hold the log is
  // removed.
  void TearDown() override {
    global_keeping_log = false;
    SetLogFilename("");
    SetProgramParameters({});
    ::unsetenv("CORVANE_TEMP_DIR");
    // With an error_code, remove_all reports a failure through ec instead of throwing out of
    // TearDown.
    std::error_code ec;
    std::filesystem::remove_all(fRoot, ec);
  }

  TCVParamsFound Parse(std::vector<std::string> params) {
    SetProgramParameters(std::move(params));
    TCVParamsFound found;
    // Stale values go in first, so a field that ParseCommandLine failed to reset would show up in
    // the comparisons.
    found.formatted_params = "left over";
    found.parms_found = 0xFFFF;
    ParseCommandLine(found);
    return found;
  }

  std::string fRoot, fTemp;
};

// One row of the table: the parameters, then the expected joined text, flags and tool; name only
// labels a failure.
struct TCase {
  const char* name;
  std::vector<std::string> params;
  std::string formatted;
  uint16_t flags;
  int32_t tool;
};

TEST_F(TParameterHandling, ParsesSwitchesToolNamesAndFileNames) {
  // "-\xC3\xA9" is three bytes but two characters, so it counts as a switch; ApplySwitch then sees
  // only the byte 0xC3, which matches no letter, and the parameter is dropped without a flag.
  // "-CK" has three characters and so stays in the text.
  const TCase cases[] = {
      {"nothing", {}, "", 0, kToolNone},
      {"empty parameters only", {"", ""}, "", 0, kToolNone},
      {"upper-case switches", {"-C", "/K", "\\W", "-I", "-G"}, "",
       kParamSwitchC | kParamSwitchK | kParamSwitchW | kParamSwitchI | kParamSwitchG, kToolNone},
      {"F after Y clears Y", {"-Y", "-F"}, "", kParamSwitchF, kToolNone},
      {"Y after F keeps both", {"-F", "-Y"}, "", kParamSwitchF | kParamSwitchY, kToolNone},
      {"lower-case switch sets nothing", {"-c", "/y"}, "", 0, kToolNone},
      {"unknown letter and non-ASCII letter", {"-Q", "-\xC3\xA9"}, "", 0, kToolNone},
      {"doubled slashes are no switches", {"\\\\", "//"}, "\\\\ //", 0, kToolNone},
      {"three characters are no switch", {"-CK"}, "-CK", 0, kToolNone},
      {"upper-case /LOG is a plain parameter", {"/LOG", "x.kws"}, "/LOG x.kws", 0, kToolNone},
      {"tool name", {"corvane-concordancer", "a.kws"}, "corvane-concordancer a.kws", kParamToolName,
       kToolConcordancer},
      {"tool name is compared with case", {"Corvane-Keywords"}, "Corvane-Keywords", 0, kToolNone},
      {"quoted name with blanks stays whole", {"/home/u/My Texts/a  b.kws"}, "/home/u/My Texts/a  b.kws", 0,
       kToolNone},
      {"split name is rejoined with single blanks", {"/home/u/My", "", "Texts/a", "b.kws"},
       "/home/u/My Texts/a b.kws", 0, kToolNone},
      {"switches are left out of the file name", {"a", "-K", "b"}, "a b", kParamSwitchK, kToolNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TCVParamsFound found = Parse(c.params);
    EXPECT_EQ(found.formatted_params, c.formatted);
    EXPECT_EQ(found.parms_found, c.flags);
    EXPECT_EQ(found.tool_wanted, c.tool);
    EXPECT_EQ(found.logfilename, "");
    EXPECT_FALSE(global_keeping_log);
  }
}

TEST_F(TParameterHandling, LogWithAFileNameLogsThereAndKeepsTheDocument) {
  const std::string log = fRoot + "/my log.txt";
  // "/log" takes the parameter after it as well, so only the third one is left for
  // formatted_params.
  const TCVParamsFound found = Parse({"/log", log, fRoot + "/doc one.kws"});
  EXPECT_EQ(found.logfilename, log);
  EXPECT_EQ(found.parms_found, kParamLog);
  EXPECT_EQ(found.formatted_params, fRoot + "/doc one.kws");
  EXPECT_TRUE(global_keeping_log);
  EXPECT_EQ(GetLogFilename(), log);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("=========="), std::string::npos) << "a new log section begins";
}

TEST_F(TParameterHandling, LogAsTheLastParameterLogsToTheTempFolder) {
  const std::string expected = fTemp + "/CVlog.txt";
  // In the last list only empty parameters follow "/log"; they are all counted as taken and the
  // default name is used, just as when nothing follows.
  for (const std::vector<std::string>& params :
       {std::vector<std::string>{"/log"}, {"a.kws", "/log"}, {"", "/log", "", ""}}) {
    const TCVParamsFound found = Parse(params);
    EXPECT_EQ(found.logfilename, expected);
    EXPECT_EQ(found.parms_found & kParamLog, kParamLog);
    EXPECT_TRUE(global_keeping_log);
    EXPECT_EQ(GetLogFilename(), expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    // Switched off so that the next round's check proves that its own "/log" switched logging on.
    global_keeping_log = false;
  }
  EXPECT_EQ(Parse({"a.kws", "/log"}).formatted_params, "a.kws");
}

TEST_F(TParameterHandling, LogSkipsEmptyParametersBeforeItsFileName) {
  const std::string log = fRoot + "/x.log";
  const TCVParamsFound found = Parse({"/log", "", log, "b.kws"});
  EXPECT_EQ(found.logfilename, log);
  EXPECT_EQ(found.formatted_params, "b.kws");
}

TEST_F(TParameterHandling, LaterCallResumesAfterTheTakenParameters) {
  SetProgramParameters({"a", "-K"});
  TCVParamsFound found;
  ParseCommandLine(found);
  EXPECT_EQ(found.formatted_params, "a");
  EXPECT_EQ(ParametersTaken(), 2u);
  // Both parameters are taken, so this call finds nothing to read, yet it still clears what the
  // first one left in found.
  ParseCommandLine(found);
  EXPECT_EQ(found.formatted_params, "");
  EXPECT_EQ(found.parms_found, 0);
  EXPECT_EQ(found.tool_wanted, kToolNone);
}

// Counting only the non-empty parameters and resuming at that count took "a" a second time.
TEST_F(TParameterHandling, LaterCallDoesNotRetakeParametersAfterEmptyOnes) {
  // The first call examines all three parameters, empty ones included, so the count stands at 3
  // and the second call has nothing left.
  SetProgramParameters({"", "", "a"});
  TCVParamsFound found;
  ParseCommandLine(found);
  EXPECT_EQ(found.formatted_params, "a");
  ParseCommandLine(found);
  EXPECT_EQ(found.formatted_params, "");
}

TEST_F(TParameterHandling, ArgvFromOneOnAreTheParameters) {
  const char* argv[] = {"corvane-keywords", "-K", "x y.kws", nullptr};
  // The 3 counts the program's name, which is skipped, and leaves out the closing nullptr.
  SetProgramParameters(3, argv);
  TCVParamsFound found;
  ParseCommandLine(found);
  EXPECT_EQ(found.formatted_params, "x y.kws");
  EXPECT_EQ(found.parms_found, kParamSwitchK);
}

}  // namespace
}  // namespace corvane
