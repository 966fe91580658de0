/*
 * Checks what is posted between a tool's own window and the controller's window, frame by frame.
 * SetUp opens the own window; a test then registers either a fake controller endpoint, the own
 * window itself or a handle nobody reads, and posts. Frames to the controller are read with
 * Receive, those to the own window by polling it with a collecting callback. Posting to the shell
 * sends a registration frame ahead of the notice.
 */
#include "platform/controller/shellmessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/controller/messageendpoint.h"
#include "platform/controller/ownwindow.h"
#include "platform/controller/tests/testfolder.h"
#include "platform/runtime/globals.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

class TShellMessagesTest : public testing::TControllerTest {
protected:
  void SetUp() override {
    TControllerTest::SetUp();
    ASSERT_TRUE(OpenOwnWindow());
    fOwn = global_own_HWnd;
  }

  // Every frame that reached the own window.
  std::vector<TControllerFrame> OwnWindowFrames() {
    std::vector<TControllerFrame> frames;
    TControllerCallbacks cb;
    cb.other = [&](const TControllerFrame& f) { frames.push_back(f); };
    PollOwnWindow(cb);
    return frames;
  }

  // A controller window read by the test.
  void RegisterFakeController() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(fController.Open(NewWindowHandle()));
    SetNewWnd(kToolController, fController.Window());
  }

  TWindowHandle fOwn = 0;
  TMessageEndpoint fController;
};

TEST_F(TShellMessagesTest, NoControllerRegisteredPostsNothing) {
  EXPECT_FALSE(PostToShell(kProgressThisPercent));
  EXPECT_FALSE(PostToShellWithParam(kCodeChangeLanguage, 1));
  EXPECT_FALSE(TellShellActiveTool());
  EXPECT_TRUE(OwnWindowFrames().empty());
}

TEST_F(TShellMessagesTest, ControllerNamedAsTheOwnWindowPostsNothing) {
  // With its own window registered as the controller's, a tool would be posting to itself; both
  // posts answer false and nothing arrives.
  SetNewWnd(kToolController, fOwn);
  EXPECT_FALSE(PostToShell(kCodeConcordanceRequest));
  EXPECT_FALSE(PostToShellWithParam(kCodeChangeLanguage, 1));
  EXPECT_TRUE(OwnWindowFrames().empty());
}

TEST_F(TShellMessagesTest, WithoutAnOwnWindowNothingIsPosted) {
  RegisterFakeController();
  // The fake controller stays registered, so the closed own window is the only reason left for the
  // posts to fail.
  CloseOwnWindow();
  EXPECT_FALSE(PostToShell(kCodeConcordanceRequest));
  EXPECT_FALSE(PostToOwnWindow(kCodeScriptProgress));
  EXPECT_FALSE(fController.Receive(0));
}

TEST_F(TShellMessagesTest, PostToShellSendsTheRegistrationThenTheCode) {
  RegisterFakeController();
  EXPECT_TRUE(PostToShell(kCodeConcordanceRequest));
  const auto own = static_cast<int64_t>(fOwn);
  // Order matters here: the first frame names the tool, 2, and its window, and only the second
  // carries the code.
  EXPECT_EQ(fController.Receive(1000), (TControllerFrame{WM_CV_REGISTER, 2, own}));
  // The high 16 bits hold the tool and the low 16 the code: 0x00020032 is tool 2 with code 0x32,
  // or 50.
  EXPECT_EQ(fController.Receive(1000), (TControllerFrame{WM_CV_NOTICE, 0x00020032, own}));
  EXPECT_FALSE(fController.Receive(0));
}

TEST_F(TShellMessagesTest, PostToShellWithParamCarriesTheValue) {
  RegisterFakeController();
  EXPECT_TRUE(PostToShellWithParam(kCodeChangeLanguage, -7));
  EXPECT_EQ(fController.Receive(1000), (TControllerFrame{WM_CV_REGISTER, 2, static_cast<int64_t>(fOwn)}));
  // In this kind of frame the last field carries the value instead of the window handle; -7 shows
  // that the sign survives.
  EXPECT_EQ(fController.Receive(1000), (TControllerFrame{WM_CV_NOTICE_PARAM, (2u << 16) | 1230u, -7}));
}

TEST_F(TShellMessagesTest, PostToAControllerThatHasGoneAnswersFalse) {
  // The handle is new and no endpoint was opened on it, so registration alone is not enough for a
  // post to succeed.
  SetNewWnd(kToolController, NewWindowHandle());  // registered, but nobody reads it
  EXPECT_FALSE(PostToShell(kCodeConcordanceRequest));
}

TEST_F(TShellMessagesTest, RegisterMainToolWindowNamesTheOwnWindow) {
  RegisterMainToolWindow();
  EXPECT_EQ(GetToolWnd(kToolKeyWords), fOwn);
  EXPECT_EQ(GetActiveMainToolWindow(kToolKeyWords), fOwn);
}

TEST_F(TShellMessagesTest, PostToOwnWindowArrivesAtTheOwnWindow) {
  EXPECT_TRUE(PostToOwnWindow(kCodeScriptProgress));
  const std::vector<TControllerFrame> frames = OwnWindowFrames();
  ASSERT_EQ(frames.size(), 1u);
  // Tool 2 in the high half and code 5640 in the low half, the same packing as for the shell.
  EXPECT_EQ(frames[0], (TControllerFrame{WM_CV_NOTICE, (2u << 16) | 5640u, static_cast<int64_t>(fOwn)}));
}

}  // namespace
}  // namespace corvane
