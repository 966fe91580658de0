/*
 * Checks error reporting through Yikes, the starting values of the process-wide globals, the table
 * of process times and the lookup of the current user. The globals are shared by all tests in the
 * process, so a test that changes one should not rely on its earlier value: counts are compared
 * with a reading taken just before. Messages are caught by a recording sink for the length of a
 * test.
 */
#include "platform/runtime/globals.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/tests/scratchfolder.h"

namespace corvane {
namespace {

// Gives the loop test a single place that raises the error while the text changes with each row,
// showing that repeats are recognised by place and not by wording.
bool FailsThroughYikes(int row) { return Yikes("position outside all divisions: " + std::to_string(row)); }

TEST(Yikes, LogsWhereItWasRaisedAndAnswersFalse) {
  TScratchFolder dir;
  const std::string log = dir / "cv.log";
  TScratchFolder::Write(log, "");
  ASSERT_TRUE(ApplyLogSettings(true, log));
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  const int before = YikesCount();
  // Must stay directly above the Yikes call, since the log is searched for that call's line
  // number.
  const int line = __LINE__ + 1;
  EXPECT_FALSE(Yikes("a failed copy"));
  // Stops later tests from going on logging to this test's file.
  global_keeping_log = false;
  const std::string logged = TScratchFolder::Read(log);
  EXPECT_NE(logged.find("a failed copy"), std::string::npos);
  EXPECT_NE(logged.find("globals_test.cpp:" + std::to_string(line)), std::string::npos);
  EXPECT_EQ(YikesCount(), before + 1);
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.Records()[0].message.kind, TMessageKind::kError);
}

TEST(Yikes, InALoopReportsOncePerPlaceButCountsEveryTime) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  const int before = YikesCount();
  for (int row = 0; row < 50; ++row) EXPECT_FALSE(FailsThroughYikes(row));
  EXPECT_EQ(YikesCount(), before + 50);
  EXPECT_EQ(sink.Count(), 1u);
}

TEST(Globals, StartWithTheirDefaults) {
  EXPECT_FALSE(Global_run_without_error_messages.load());
  EXPECT_FALSE(Global_batch_mode.load());
  EXPECT_FALSE(Global_Busy_Dont_Show_Data.load());
  for (const auto& loaded : Global_stopLemmaMatchLoaded) EXPECT_FALSE(loaded.load());
  for (const auto& t : progress_show_in_Shell_thresholds) EXPECT_GT(t.load(), 0);
  EXPECT_EQ(global_own_HWnd.load(), 0u);
  EXPECT_EQ(Global_LowestJumpTo.load(), 0);
  EXPECT_TRUE(Global_FailureMessage.Empty());
}

TEST(Globals, FailureMessageIsSetAndCleared) {
  Global_FailureMessage = "Could not find the file x.";
  EXPECT_EQ(Global_FailureMessage.Get(), "Could not find the file x.");
  Global_FailureMessage.Clear();
  EXPECT_TRUE(Global_FailureMessage.Empty());
}

TEST(StopTiming, StoresTheTimeForItsListTypeOnly) {
  // -1 marks an entry as untouched, since a stored time is 0 or more. A short run may well store
  // 0, hence the check for at least 0 below.
  Global_process_times[3] = -1;
  Global_process_times[4] = -1;
  StartTiming();
  StopTiming(3);
  StopTiming(kListTypeCount);  // outside the table: ignored
  StopTiming(-1);
  EXPECT_GE(Global_process_times[3].load(), 0);
  EXPECT_EQ(Global_process_times[4].load(), -1);
}

TEST(Registry_Current_User, NamesTheUserRunningTheProgram) {
  const struct passwd* pw = ::getpwuid(::geteuid());
  // A user id may have no password entry, as in some containers, and then there is no name to
  // compare with.
  if (!pw) GTEST_SKIP() << "no password entry";
  EXPECT_EQ(Registry_Current_User(), pw->pw_name);
}

}  // namespace
}  // namespace corvane
