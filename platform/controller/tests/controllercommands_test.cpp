/*
 * Checks how controller messages turn into callback calls and stop states, first by dispatching
 * frames directly and then by sending them through the own window's socket. A recorder supplies
 * callbacks that append a short text per call, so a test can compare both what ran and in what
 * order. The stop state is global to the process and is read back with GetPanicState beside the
 * recorded calls.
 */
#include "platform/controller/controllercommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controller/messageendpoint.h"
#include "platform/controller/ownwindow.h"
#include "platform/controller/tests/testfolder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

using TControllerCommandsTest = testing::TControllerTest;

// Callbacks that write down what was called.
struct TRecorder {
  std::vector<std::string> calls;
  // The callbacks hold a pointer to this recorder, so their calls land in its list although the
  // struct itself is returned by value.
  TControllerCallbacks Callbacks() {
    TControllerCallbacks cb;
    cb.settings_changed = [this] { calls.push_back("settings"); };
    cb.lemma_list = [this](int32_t kind, bool load) { calls.push_back((load ? "load " : "clear ") + std::to_string(kind)); };
    cb.open_handed_file = [this] { calls.push_back("open"); };
    cb.done = [this] { calls.push_back("done"); };
    cb.style_changed = [this] { calls.push_back("style"); };
    cb.chosen_texts_changed = [this] { calls.push_back("chosen"); };
    cb.stop_requested = [this](uint8_t state) { calls.push_back("stop " + std::to_string(state)); };
    cb.end_program = [this] { calls.push_back("end"); };
    cb.other = [this](const TControllerFrame& f) { calls.push_back("other " + std::to_string(f.message) + " " + std::to_string(f.Code())); };
    return cb;
  }
};

TControllerFrame FromController(uint16_t code) { return {WM_CV_NOTICE, MakeWParam(code, kToolController), 0}; }

TEST_F(TControllerCommandsTest, EachCodeReachesItsCallback) {
  struct Row {
    uint16_t code;
    std::vector<std::string> calls;
  };
  // From 234 to 241 the even codes load and the odd ones clear, with kind (code - 234) / 2 rounded
  // down: 239 gives "clear 2". The last row is a code without a callback of its own, which arrives
  // at other with its message number.
  const Row rows[] = {
      {233, {"settings"}},  {234, {"load 0"}},  {235, {"clear 0"}}, {236, {"load 1"}},
      {237, {"clear 1"}},   {238, {"load 2"}},  {239, {"clear 2"}}, {240, {"load 3"}},
      {241, {"clear 3"}},   {613, {"open"}},    {701, {"done"}},    {703, {"style"}},
      {1241, {"chosen"}},   {1350, {"end"}},    {4242, {"other 1025 4242"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    TRecorder rec;
    EXPECT_EQ(DispatchControllerMessage(FromController(r.code), rec.Callbacks()), r.code);
    EXPECT_EQ(rec.calls, r.calls);
    EXPECT_EQ(GetPanicState(), 0);
  }
}

TEST_F(TControllerCommandsTest, StopRequestsSetTheStopStateAndPanicEndsTheProgram) {
  struct Row {
    uint16_t code;
    uint8_t state;
    std::vector<std::string> calls;
  };
  // Only 6122 goes on to end the program, and its stop callback comes first, so the program hears
  // the reason before the end.
  const Row rows[] = {
      {6120, 1, {"stop 1"}},
      {6121, 2, {"stop 2"}},
      {6122, 3, {"stop 3", "end"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // The state outlives a dispatch, so each row starts again from 0.
    SetPanicState(0);
    TRecorder rec;
    DispatchControllerMessage(FromController(r.code), rec.Callbacks());
    EXPECT_EQ(GetPanicState(), r.state);
    EXPECT_EQ(rec.calls, r.calls);
  }
}

TEST_F(TControllerCommandsTest, OtherMessagesGoToOtherWithoutActing) {
  TRecorder rec;
  // 6122 would mean panic in a 1025 message. Under 1026 it must leave the state alone and answer
  // 0, which shows that the message number is judged before the code.
  EXPECT_EQ(DispatchControllerMessage({WM_CV_NOTICE_PARAM, MakeWParam(6122, 16), 0}, rec.Callbacks()), 0);
  EXPECT_EQ(rec.calls, std::vector<std::string>{"other 1026 6122"});
  EXPECT_EQ(GetPanicState(), 0);
}

TEST_F(TControllerCommandsTest, CallbacksMayBeMissing) {
  DispatchControllerMessage(FromController(6122), TControllerCallbacks{});
  DispatchControllerMessage(FromController(233), TControllerCallbacks{});
  // The stop state is set even with nobody listening, and the later 233 does not reset it.
  EXPECT_EQ(GetPanicState(), 3);
}

TEST_F(TControllerCommandsTest, PollReadsTheOwnWindowWithTheInstalledCallbacks) {
  ASSERT_TRUE(OpenOwnWindow());
  const TWindowHandle own = global_own_HWnd;
  ASSERT_TRUE(PostWindowMessage(own, FromController(6121)));
  ASSERT_TRUE(PostWindowMessage(own, FromController(701)));
  TRecorder rec;
  SetControllerCallbacks(rec.Callbacks());
  EXPECT_EQ(PollControllerMessages(), 2);
  // The frames come out in the order they were posted: 6121 first, then 701.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"stop 2", "done"}));
  EXPECT_EQ(GetPanicState(), 2);
  // The first poll emptied the queue, so nothing is dispatched twice.
  EXPECT_EQ(PollControllerMessages(), 0);
}

TEST_F(TControllerCommandsTest, PollWithoutAnOwnWindowReadsNothing) {
  // Closing first makes the result independent of a window that an earlier test left open.
  CloseOwnWindow();
  EXPECT_EQ(PollOwnWindow(TControllerCallbacks{}), 0);
  EXPECT_EQ(OwnWindowFd(), -1);
}

}  // namespace
}  // namespace corvane
