/*
 * Checks the services by which a tool joins and leaves the suite: list switches, typing mode,
 * logging and the start and end calls. Each test puts values into the in-memory settings, calls
 * one service and reads back its answer, the settings or the process-wide variables. Logging state
 * is process-wide as well, so the fixture clears it before the base fixture takes the store away.
 */
#include "platform/controller/toolservices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/controller/ownwindow.h"
#include "platform/controller/shellmessages.h"
#include "platform/controller/tests/testfolder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/logging.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

class TToolServicesTest : public testing::TControllerTest {
protected:
  void TearDown() override {
    global_keeping_log = false;
    SetLogFilename("");
    TControllerTest::TearDown();
  }
};

TEST_F(TToolServicesTest, LemmaMatchStopActiveReadsEachKindsSwitch) {
  // Bit 8 lies just above the low byte, so a value that isn't zero still leaves the list off.
  SetLemmaListSettings(2, 0x00000100);  // only the low byte switches the lemma list on
  SetStopListSettings(2, 0x00FFFFFF);   // only the top byte switches the stop list on
  EXPECT_FALSE(LemmaMatchStopActive(0, 2));
  EXPECT_FALSE(LemmaMatchStopActive(2, 2));
  SetLemmaListSettings(2, 0x00000001);
  SetStopListSettings(2, 0x01000000);
  EXPECT_TRUE(LemmaMatchStopActive(0, 2));
  EXPECT_TRUE(LemmaMatchStopActive(2, 2));
  EXPECT_FALSE(LemmaMatchStopActive(0, 1));  // another tool's settings

  // The match list has not been switched on yet, so the first answer is false and only the record
  // written below changes it.
  EXPECT_FALSE(LemmaMatchStopActive(1, 2));
  TMatchListSettingsRec match = GetMatchListSettings(2);
  match.Set(TMatchListSettingsRec::Active, 1);
  SetMatchListSettings(2, match);
  EXPECT_TRUE(LemmaMatchStopActive(1, 2));
  // Kinds outside 0 to 2 are no error, they simply count as off.
  EXPECT_FALSE(LemmaMatchStopActive(3, 2));
  EXPECT_FALSE(LemmaMatchStopActive(-1, 2));
}

TEST_F(TToolServicesTest, CurrentTypingModeFollowsMenuItems176And177) {
  struct Row {
    bool typing, set;
    int32_t mode;
  };
  // The second row has both items checked and still expects 0: item 176 wins over 177.
  const Row rows[] = {{true, false, 0}, {true, true, 0}, {false, true, 1}, {false, false, 2}};
  for (const Row& r : rows) {
    SetMenuItemChecked(176, r.typing);
    SetMenuItemChecked(177, r.set);
    EXPECT_EQ(CurrentTypingMode(), r.mode) << r.typing << r.set;
  }
}

TEST_F(TToolServicesTest, LoggingFromSettingsNeedsTheWishAndAnExistingFile) {
  const std::string log = fRoot + "/tool.log";
  SetTheLogFilename(log);
  SetLogging(true);
  EXPECT_FALSE(SetLoggingFromSettings());  // the file does not exist yet
  EXPECT_FALSE(global_keeping_log);
  // An empty file is enough, since only its existence counts.
  std::ofstream(log) << "";
  EXPECT_TRUE(SetLoggingFromSettings());
  EXPECT_TRUE(global_keeping_log);
  EXPECT_EQ(GetLogFilename(), log);
  // The file is still there, so the withdrawn wish alone turns logging off.
  SetLogging(false);
  EXPECT_FALSE(SetLoggingFromSettings());
  EXPECT_FALSE(global_keeping_log);
}

TEST_F(TToolServicesTest, FinaliseForgetsTheToolsWindowButNotTheControllers) {
  ASSERT_TRUE(OpenOwnWindow());
  RegisterMainToolWindow();
  ASSERT_NE(GetToolWnd(kToolKeyWords), 0u);
  FinaliseToolServices();
  EXPECT_EQ(GetToolWnd(kToolKeyWords), 0u);
  EXPECT_EQ(GetActiveMainToolWindow(kToolKeyWords), 0u);
  EXPECT_EQ(global_own_HWnd, 0u);

  // The second half repeats the steps as the controller, whose registered window has to outlast
  // the end of its services.
  SetCurrentTool(kToolController);
  ASSERT_TRUE(OpenOwnWindow());
  RegisterMainToolWindow();
  // Kept beforehand, because FinaliseToolServices sets global_own_HWnd to 0.
  const TWindowHandle controller = global_own_HWnd;
  FinaliseToolServices();
  EXPECT_EQ(GetShellWnd(), controller);
  EXPECT_EQ(global_own_HWnd, 0u);
}

TEST_F(TToolServicesTest, OnlyAControllerWithoutARegisteredWindowResetsTheSettings) {
  // The state a crashed run left behind.
  SetNewWnd(kToolKeyWords, 0x55);
  SetHubrixInitialised(true);
  // A tool other than the controller leaves the stale handle 0x55 in place.
  EXPECT_FALSE(InitialiseToolServices(kToolKeyWords));
  EXPECT_EQ(GetToolWnd(kToolKeyWords), 0x55u);

  // With a controller window registered, even the controller keeps the settings, as another one
  // may be using them.
  SetNewWnd(kToolController, 0x99);
  EXPECT_FALSE(InitialiseToolServices(kToolController));
  EXPECT_EQ(GetToolWnd(kToolKeyWords), 0x55u);
  EXPECT_TRUE(GetHubrixInitialised());

  // Once 0x99 is unregistered, the same call resets: the stale tool window and the initialised
  // flag are both gone.
  UnSetWnd(kToolController, 0x99);
  EXPECT_TRUE(InitialiseToolServices(kToolController));
  EXPECT_EQ(GetToolWnd(kToolKeyWords), 0u);
  EXPECT_FALSE(GetHubrixInitialised());
  EXPECT_EQ(current_tool_var, kToolController);
}

}  // namespace
}  // namespace corvane
