/*
 * Checks the remembered processing step through its three outlets: the failure text, the copy into
 * fixed buffers and the log. The step is state of the whole process, so each test notes its own
 * step before reading.
 */
#include "platform/crash/processingstep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/runtime/logging.h"

namespace corvane {
namespace {

TEST(ProcessingStep, FailureTextNamesTheRememberedStep) {
  NoteProcessingStep("Tag handling", "DoPreTagPreProcessing");
  const std::string text = StepFailureText();
  EXPECT_NE(text.find("Tag handling"), std::string::npos) << text;
  EXPECT_NE(text.find("DoPreTagPreProcessing"), std::string::npos) << text;
  // A new step replaces the old one completely; the steps do not pile up.
  NoteProcessingStep("Loading", "ReadTheText");
  EXPECT_EQ(StepFailureText().find("Tag handling"), std::string::npos);
}

TEST(ProcessingStep, CopyIsCutToTheBuffers) {
  NoteProcessingStep("abcdefgh", "routine");
  // Five bytes hold four characters and the terminator, so "abcdefgh" is cut to "abcd", while the
  // roomy second buffer takes its text whole.
  char caption[5], routine[64];
  CopyLastProcessingStep(caption, sizeof caption, routine, sizeof routine);
  EXPECT_STREQ(caption, "abcd");
  EXPECT_STREQ(routine, "routine");
}

TEST(ProcessingStep, StepIsLoggedWhileLogging) {
  char pattern[] = "/tmp/cvstep-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string log = std::string(pattern) + "/step.log";
  std::ofstream(log) << "";
  ASSERT_TRUE(ApplyLogSettings(true, log));
  NoteProcessingStep("Counting", "ComputeKWs");
  // Logging is a global switch; turning it off keeps later tests from writing to a log that is
  // about to be deleted.
  global_keeping_log = false;
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("Counting: ComputeKWs\n"), std::string::npos) << s.str();
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace corvane
