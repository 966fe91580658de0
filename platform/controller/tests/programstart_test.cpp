/*
 * Checks how a tool's program is started: which program files are refused, how an argument reaches
 * the program, and when a start is skipped because a controller is already there. The fixture adds
 * a recording message sink and a five-second start wait to the temp folder and settings store of
 * its base. A test names a program file with SetToolProgramFilename, calls a start function, then
 * compares its answer with the messages the sink recorded. A registered window without a held
 * suite mutex does not count as a running controller.
 */
#include "platform/controller/programstart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/stat.h>

#include "platform/controller/suitemutex.h"
#include "platform/controller/tests/testfolder.h"
#include "platform/runtime/messages.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

class TProgramStartTest : public testing::TControllerTest {
protected:
  void SetUp() override {
    TControllerTest::SetUp();
    // The start wait outlives a single test, so the old value is kept here and put back in
    // TearDown.
    fOldWait = ProgramStartWait();
    SetProgramStartWait(std::chrono::seconds(5));
  }
  void TearDown() override {
    SetProgramStartWait(fOldWait);
    TControllerTest::TearDown();
  }

  std::string WriteFile(const std::string& name, const std::string& text, mode_t mode) {
    const std::string path = fRoot + "/" + name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // mode is set and no writer still holds the script when it is run.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  // A missing file and an empty one both give "", so callers can't tell them apart.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits, a bounded while, for the file to have content.
  static std::string WaitForFile(const std::string& path) {
    // At most 500 rounds of 20 ms, about ten seconds; after that the answer is "".
    for (int i = 0; i < 500; ++i) {
      // The closing newline is the sign that the script has finished its line; testing only for
      // some content could return half-written text.
      if (std::string text = ReadAll(path); !text.empty() && text.back() == '\n') return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

  // fScoped takes the address of fSink, so fSink has to be declared first: members are destroyed
  // in reverse, and the scope ends while the sink still exists.
  TRecordingMessageSink fSink;
  TScopedMessageSink fScoped{&fSink};
  std::chrono::milliseconds fOldWait{};
};

TEST_F(TProgramStartTest, RefusesProgramsThatAreNotAbsoluteExistingExecutableFiles) {
  struct Row {
    std::string filename;
    std::string cause;
  };
  const std::string data = WriteFile("data.txt", "no program\n", 0644);
  // Each row fails for a different cause: a relative name, an absent file, a file with mode 0644
  // and so no execute bit, and a folder.
  const Row rows[] = {
      {"bin/corvane-controller", "not an absolute file name"},
      {fRoot + "/missing-controller", "cannot be found"},
      {data, "may not be run"},
      {fRoot, "not a plain file"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.filename);
    // Without clearing, the count of one below would include the messages of earlier rows.
    fSink.Clear();
    SetToolProgramFilename(kToolController, r.filename);
    EXPECT_FALSE(StartToolProgram(kToolController));
    ASSERT_EQ(fSink.Count(), 1u);
    const TMessage m = fSink.Records()[0].message;
    EXPECT_EQ(m.caption, "Fatal Error");
    // rfind with position 0 can match only at the start, so this is a prefix test; the cause is
    // then looked for anywhere in the text.
    EXPECT_EQ(m.text.rfind("Can't start \n" + r.filename, 0), 0u) << m.text;
    EXPECT_NE(m.text.find(r.cause), std::string::npos) << m.text;
  }
}

TEST_F(TProgramStartTest, ParameterIsOneArgumentAndNothingIsExpanded) {
  const std::string out = fRoot + "/args.txt";
  // The script prints its argument count and then each argument on a line of its own, which makes
  // word splitting or expansion visible.
  const std::string script = WriteFile("tool3", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out + "'\n", 0755);
  SetToolProgramFilename(3, script);
  // The program ends without registering a window: not confirmed.
  EXPECT_FALSE(StartToolProgram(3, "$HOME a;b `x`", true, false));
  // The count is 2: the parameter arrives as one argument with its spaces, $HOME, semicolon and
  // backticks untouched, followed by an argument that the test did not pass itself.
  EXPECT_EQ(WaitForFile(out), "2\n$HOME a;b `x`\n1720\n");
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("ended at once with exit status 0"), std::string::npos) << fSink.LastText();
}

TEST_F(TProgramStartTest, RaisedRightsAreRefusedWithoutStarting) {
  const std::string out = fRoot + "/ran.txt";
  const std::string script = WriteFile("tool3", "#!/bin/sh\necho ran > '" + out + "'\n", 0755);
  SetToolProgramFilename(3, script);
  EXPECT_FALSE(StartToolProgram(3, "", false, true));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("raised rights"), std::string::npos);
  // Give a wrongly started program time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // An empty result here means the script left no output, because it would have written "ran" to
  // this file.
  EXPECT_EQ(ReadAll(out), "");
}

TEST_F(TProgramStartTest, RunningControllerIsNotStartedAgain) {
  TSuiteMutex held;
  ASSERT_TRUE(held.Acquire(kSuiteMutexName));
  SetNewWnd(kToolController, 0x1234);
  // A relative name would be refused with a message, so an empty sink shows that no start was even
  // tried.
  SetToolProgramFilename(kToolController, "relative/would-fail");
  EXPECT_TRUE(ControllerRunning());
  EXPECT_TRUE(StartToolProgram(kToolController));
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TProgramStartTest, WindowLeftByAnEndedControllerDoesNotStopTheStart) {
  SetNewWnd(kToolController, 0x1234);  // registered, but no controller holds the mutex
  SetToolProgramFilename(kToolController, fRoot + "/missing-controller");
  EXPECT_FALSE(ControllerRunning());
  EXPECT_FALSE(StartControllerWhenMissing());
  ASSERT_EQ(fSink.Count(), 1u);  // it tried
  EXPECT_NE(fSink.LastText().find("missing-controller"), std::string::npos);
}

TEST_F(TProgramStartTest, StartControllerWhenMissingLeavesAHeldMutexAlone) {
  TSuiteMutex held;
  ASSERT_TRUE(held.Acquire(kSuiteMutexName));
  SetToolProgramFilename(kToolController, "relative/would-fail");
  EXPECT_TRUE(StartControllerWhenMissing());
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TProgramStartTest, StartControllerWhenMissingTriesWhenNoneIsThere) {
  SetToolProgramFilename(kToolController, fRoot + "/missing-controller");
  EXPECT_FALSE(StartControllerWhenMissing());
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_EQ(fSink.Records()[0].message.caption, "Fatal Error");
}

TEST_F(TProgramStartTest, ProgramFileDefaultsToTheOneBesideTheRunningProgram) {
  EXPECT_EQ(GetToolProgramFilename(kToolController), RunningProgramFolder() + "/corvane-controller");
  SetToolProgramFilename(kToolController, "/opt/suite/controller");
  EXPECT_EQ(GetToolProgramFilename(kToolController), "/opt/suite/controller");
  // An empty name takes the earlier choice back, and the default beside the running program
  // applies again.
  SetToolProgramFilename(kToolController, "");
  EXPECT_EQ(GetToolProgramFilename(kToolController), RunningProgramFolder() + "/corvane-controller");
}

}  // namespace
}  // namespace corvane
