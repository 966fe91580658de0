/*
 * Drives a progress reporter through percentages, messages, hiding, errors and replacement, and
 * checks what reaches its outlets: the listener's codes, the calls on a status bar, the message
 * sink and the shared parameters that GetProgressParams returns. Tests in tool mode use a
 * recording bar, where the order of the calls is part of the expectation. The last two tests make
 * an endpoint the tool controller and read the posted codes back. Hooks and the global reporter
 * outlive a test, so the tests that replace them undo this before they end.
 */
#include "foundation/progress_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controller/controllermessages.h"
#include "platform/controller/messageendpoint.h"
#include "platform/controller/tests/testfolder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

// The listener keeps a pointer to this recorder, so once attached it must stay at its address for
// as long as the reporter sends codes.
struct TRecorder {
  std::vector<int32_t> codes;
  void Attach(TProgressClass& p) {
    p.SetListener([this](int32_t code, const TProgressClass&) { codes.push_back(code); });
  }
};

// A status bar that writes down every call: "text 3 37%", "bar 2 40", "style 3 8".
class TRecordingPanels : public TStatusPanels {
public:
  // The default of 11 leaves room for kind 10, the highest used in these tests. A count of 0 makes
  // a bar without panels.
  explicit TRecordingPanels(int32_t panels = 11) : fPanels(panels) {}
  int32_t PanelCount() const override { return fPanels; }
  void PutAStatusbarMessage(std::u16string_view text, int32_t kind) override {
    calls.push_back("text " + std::to_string(kind) + " " + U8(text));
  }
  void PutAStatusbarProgressPercent(int32_t value, int32_t kind) override {
    calls.push_back("bar " + std::to_string(kind) + " " + std::to_string(value));
  }
  void SetPanelStyle(int32_t kind, TStatusPanelStyle style) override {
    // The style is written as the enum's number, so renumbering TStatusPanelStyle changes expected
    // strings such as "style 3 8".
    calls.push_back("style " + std::to_string(kind) + " " + std::to_string(static_cast<int>(style)));
  }
  std::vector<std::string> calls;

private:
  int32_t fPanels;
};

using Calls = std::vector<std::string>;

// A reporter in tool mode on a recording bar, calls made while setting up forgotten.
struct TToolReporter {
  TProgressClass p;
  TRecordingPanels bar;
  TToolReporter() {
    p.SetProgressStatusBar(&bar);
    p.ShowWhere(kAtTool);
    bar.calls.clear();
  }
};

TEST(TProgressClass, PercentagesAreSentOnlyWhenTheyChange) {
  TProgressClass p;
  TRecorder r;
  r.Attach(p);
  // The result tells whether the value changed: 37 differs from the initial 0 and sends a code,
  // the second 37 equals the stored value and sends none.
  EXPECT_TRUE(p.ThisPercent(37));
  EXPECT_FALSE(p.ThisPercent(37));
  // The overall value is compared with its own stored value, not this task's.
  EXPECT_TRUE(p.OverallPercent(37));
  EXPECT_EQ(r.codes, (std::vector<int32_t>{TProgressClass::kCodeThisPercent, TProgressClass::kCodeOverallPercent}));
  EXPECT_EQ(p.ThisPercentValue(), 37);
  p.ClearBarsOnly();
  EXPECT_EQ(p.ThisPercentValue(), 0);
  EXPECT_EQ(p.OverallPercentValue(), 0);
}

TEST(TProgressClass, MessagesAreCutTo200Characters) {
  TProgressClass p;
  p.ProgressShortMessage(std::u16string(250, u'x'));
  EXPECT_EQ(p.ShortMessage(), std::u16string(200, u'x'));
  // One character over the limit is the shortest text that gets cut.
  p.ProgressLongMessage(std::u16string(201, u'y'));
  EXPECT_EQ(p.LongMessage(), std::u16string(200, u'y'));
  // Field of 201 units: the 201st (offset 28 + 400) stays the terminating zero.
  EXPECT_EQ(p.Params().View().UInt16(28 + 400), 0);
}

TEST(TProgressClass, ShortMessageOutOfSetsThisTaskPercentage) {
  TProgressClass p;
  p.ProgressShortMessageOutOf(u"file", 3, 4);
  EXPECT_EQ(p.ShortMessage(), u"file");
  EXPECT_EQ(p.ThisPercentValue(), 75);
  // A total of 0 gives no percentage to work out, so the 75 from the call before stays.
  p.ProgressShortMessageOutOf(u"none", 3, 0);
  EXPECT_EQ(p.ThisPercentValue(), 75);
  // Large counts do not overflow.
  p.ProgressShortMessageOutOf(u"big", 2000000000, 2000000000);
  // 100 times 2,000,000,000 is far above the 32-bit maximum of 2,147,483,647, so a 32-bit product
  // could not give 100 here.
  EXPECT_EQ(p.ThisPercentValue(), 100);
}

TEST(TProgressClass, HiddenReporterSendsNothingUntilShownAgain) {
  TToolReporter t;
  TRecorder r;
  r.Attach(t.p);
  // A percentage above 0 is needed first, or the 0 found after Hide would prove nothing.
  t.p.ThisPercent(10);
  t.bar.calls.clear();
  t.p.Hide();
  EXPECT_TRUE(t.p.Hidden());
  EXPECT_EQ(t.p.ThisPercentValue(), 0);
  // Both percentage panels go back to style 12 before the texts are blanked. The short message's
  // panel, kind 1, gets no call.
  EXPECT_EQ(t.bar.calls, (Calls{"style 3 12", "style 2 12", "text 3 ", "text 2 ", "text 10 "}));
  r.codes.clear();
  t.bar.calls.clear();
  // A hidden reporter still compares and answers true for a new value; only the listener and the
  // bar are left out.
  EXPECT_TRUE(t.p.ThisPercent(20));
  t.p.OverallPercent(5);
  t.p.ProgressShortMessage(u"quiet");
  t.p.ProgressLongMessage(u"quiet");
  t.p.RunningWords(5);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_TRUE(t.bar.calls.empty());
  t.p.ClearAllAndShow({300, 200}, kAtTool);
  EXPECT_FALSE(t.p.Hidden());
  EXPECT_EQ(t.p.AtShellOrTool(), kAtTool);
  EXPECT_EQ(t.p.Centre().x, 300);
  EXPECT_EQ(t.p.Centre().y, 200);
  EXPECT_EQ(t.p.ThisPercentValue(), 0);
  EXPECT_EQ(t.p.ShortMessage(), u"");
  // The place is reported before the clearing, and the values reset on the way send no codes of
  // their own.
  EXPECT_EQ(r.codes, (std::vector<int32_t>{TProgressClass::kCodeShowWhere, TProgressClass::kCodeClearAll}));
}

TEST(TProgressClass, ThisTaskPercentageTextClearingAndBarShareOnePanel) {
  TToolReporter t;
  t.p.ThisPercent(37);
  t.p.ThisPercent(0);
  t.p.SetUsing_statusbar_progress_THIS(true);
  t.p.ThisPercent(40);
  // A percentage of 0 is written as an empty text and not as "0%". Once the bar is switched on,
  // the panel takes style 8 and 40 arrives as a bar value without text.
  EXPECT_EQ(t.bar.calls, (Calls{"text 3 37%", "text 3 ", "style 3 8", "bar 3 40"}));
}

TEST(TProgressClass, OverallPercentageShowsInItsOwnPanel) {
  TToolReporter t;
  t.p.OverallPercent(50);
  t.p.OverallPercent(0);
  t.p.SetUsing_statusbar_progress_OVERALL(true);
  t.p.OverallPercent(60);
  EXPECT_EQ(t.bar.calls, (Calls{"text 2 50%", "text 2 ", "style 2 8", "bar 2 60"}));
}

TEST(TProgressClass, MessagesGoToTheirPanelsInToolMode) {
  TToolReporter t;
  t.p.ProgressShortMessage(u"reading");
  t.p.ProgressLongMessage(u"reading a.txt");
  t.p.RunningWords(12);
  t.p.Memory();
  t.p.ShowTimeToGo();
  // Running words, memory and time to go leave no call on the bar; only the two messages have a
  // panel here.
  EXPECT_EQ(t.bar.calls, (Calls{"text 1 reading", "text 10 reading a.txt"}));
}

TEST(TProgressClass, ClearAllAndShowInToolSwitchesOnBothBarsAndClearsThePanels) {
  TToolReporter t;
  t.p.ProgressShortMessage(u"old");
  t.bar.calls.clear();
  t.p.ClearAllAndShow({10, 20}, kAtTool);
  EXPECT_TRUE(t.p.Using_statusbar_progress_THIS());
  EXPECT_TRUE(t.p.Using_statusbar_progress_OVERALL());
  // Each panel must take the bar style before it gets its value 0, and the message panels are
  // blanked last.
  EXPECT_EQ(t.bar.calls,
            (Calls{"style 3 8", "style 2 8", "bar 3 0", "bar 2 0", "text 10 ", "text 1 "}));
  t.bar.calls.clear();
  t.p.ClearAllAndShow({10, 20}, kAtShell);
  EXPECT_FALSE(t.p.Using_statusbar_progress_THIS());
  // Going to the shell only gives the panels their style 12 back; no values or blank texts follow.
  EXPECT_EQ(t.bar.calls, (Calls{"style 3 12", "style 2 12"}));
}

TEST(TProgressClass, ErrorsShowTheirBoxesEvenWhileHidden) {
  TRecordingMessageSink sink;
  TScopedMessageSink scoped(&sink);
  int halts = 0;
  // The hook counts the halt that FatalError asks for, and the test carries on after it.
  SetFatalErrorHaltHook([&] { ++halts; });
  TProgressClass p;
  p.Hide();
  p.ShowError(u"disk full");
  EXPECT_EQ(halts, 0);
  p.FatalError(u"cannot go on");
  // The hook refers to the local counter, so it has to be gone before this test returns.
  SetFatalErrorHaltHook(nullptr);
  EXPECT_EQ(halts, 1);
  const auto records = sink.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message.kind, TMessageKind::kWarning);
  EXPECT_EQ(records[0].message.caption, "Error");
  EXPECT_EQ(records[0].message.text, "disk full");
  EXPECT_EQ(records[1].message.caption, "Halting");
  EXPECT_EQ(records[1].message.text, "cannot go on");
}

TEST(TProgressClass, ToolModeWithoutPanelsReportsToTheController) {
  TProgressClass p;
  // A bar that reports no panels counts as no bar: the message passes it by and ends up in the
  // shared parameters.
  TRecordingPanels empty(0);
  p.SetProgressStatusBar(&empty);
  p.ShowWhere(kAtTool);
  p.ProgressShortMessage(u"to the controller");
  EXPECT_TRUE(empty.calls.empty());
  p.Hide();  // without a controller the last update is written when the progress is hidden at the latest
  EXPECT_EQ(GetProgressParams().Get(tProgressParams::ShortMessage), u"to the controller");
}

TEST(TProgressClass, ShellCodesOfTheOperations) {
  // A 0 on the right means that the operation has no shell code. The codes 6104, 6105 and 6113 are
  // also the ones the controller test below receives.
  const std::vector<std::pair<int32_t, uint16_t>> table = {
      {0, 6104}, {1, 6105}, {2, 6113}, {3, 6106}, {4, 6100}, {5, 6108},
      {7, 6101}, {8, 6112}, {10, 6102}, {11, 0},   {12, 0},   {6, 0}};
  for (const auto& [code, shell] : table) EXPECT_EQ(TProgressClass::ShellCodeOf(code), shell) << code;
}

TEST(TProgressClass, TheGlobalReporterCanBeReplaced) {
  TProgressClass& before = ProgressClass();
  auto mine = std::make_unique<TProgressClass>();
  TProgressClass* raw = mine.get();
  // The former reporter is handed back to the caller as owner, so it stays alive and its address
  // can still be compared.
  std::unique_ptr<TProgressClass> old = SetProgressClass(std::move(mine));
  EXPECT_EQ(&ProgressClass(), raw);
  EXPECT_EQ(old.get(), &before);
  SetProgressClass(std::move(old));
  EXPECT_EQ(&ProgressClass(), &before);
}

TEST(TProgressClass, SuspendAndResumeKeepThePlace) {
  std::unique_ptr<TProgressClass> old = SetProgressClass(std::make_unique<TProgressClass>());
  TProgressClass& p = ProgressClass();
  p.ShowWhere(kAtTool);
  int fronts = 0;
  // Only calls for window 0 are counted, and suspending and resuming together must make two of
  // them.
  SetBringToFrontHook([&](uint64_t window) { fronts += window == 0 ? 1 : 0; });
  EXPECT_TRUE(SuspendProgressDisplay());
  EXPECT_TRUE(p.Hidden());
  p.ShowWhere(kAtShell);  // someone else moves it meanwhile
  ResumeProgressDisplay();
  EXPECT_FALSE(p.Hidden());
  // The place held at the suspension wins over the kAtShell set in between.
  EXPECT_EQ(p.AtShellOrTool(), kAtTool);
  EXPECT_EQ(fronts, 2);
  SetBringToFrontHook(nullptr);
  SetProgressClass(std::move(old));
}

// Posting to a controller window that the test reads.
class TProgressAtControllerTest : public testing::TControllerTest {
protected:
  void SetUp() override {
    TControllerTest::SetUp();
    ASSERT_TRUE(OpenOwnWindow());
    ASSERT_TRUE(fController.Open(NewWindowHandle()));
    // From here on, reporters find this endpoint when they look for the tool controller.
    SetNewWnd(kToolController, fController.Window());
  }

  // The codes of the 1025 messages that arrived, registrations left out.
  std::vector<uint16_t> Codes() {
    std::vector<uint16_t> codes;
    // The loop ends when nothing more arrives, so it also empties the queue, and a second call
    // would give only later codes.
    while (auto f = fController.Receive(200)) {
      if (f->message == WM_CV_NOTICE) {
        EXPECT_EQ(f->Tool(), kToolKeyWords);
        codes.push_back(f->Code());
      }
    }
    return codes;
  }

  TMessageEndpoint fController;
};

TEST_F(TProgressAtControllerTest, UpdatesWriteTheParametersThenPostTheirCodes) {
  TProgressClass p;
  p.ThisPercent(37);
  p.ThisPercent(37);
  p.OverallPercent(37);
  p.ProgressShortMessage(u"counting");
  EXPECT_EQ(GetProgressParams(), p.Params());
  EXPECT_EQ(GetProgressParams().Get(tProgressParams::ThisPercent), 37);
  p.Hide();
  p.ProgressLongMessage(u"hidden");
  // The repeated 37 posts nothing, the last code, 6107, comes from Hide, and the long message sent
  // while hidden has none.
  EXPECT_EQ(Codes(), (std::vector<uint16_t>{6104, 6105, 6113, 6107}));
  EXPECT_EQ(GetProgressParams().Get(tProgressParams::LongMessage), u"");
}

TEST_F(TProgressAtControllerTest, WithoutAControllerNothingIsPosted) {
  SetNewWnd(kToolController, 0);
  TProgressClass p;
  p.ThisPercent(5);
  p.Hide();
  EXPECT_EQ(Codes(), std::vector<uint16_t>{});
  // Hide sets the reporter's own percentage to 0, yet the shared parameters keep the 5 that was
  // reported last.
  EXPECT_EQ(GetProgressParams().Get(tProgressParams::ThisPercent), 5);
}

}  // namespace
}  // namespace corvane
