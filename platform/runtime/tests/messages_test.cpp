/*
 * Checks how notices and questions travel to the message sink installed at the time, and which
 * answer the caller gets back. Most tests install a TRecordingMessageSink through
 * TScopedMessageSink, queue answers, call the free functions and inspect the records. With
 * Global_run_without_error_messages set, the sink is bypassed and a question yields the caller's
 * default. The headless sink is called directly, with stderr captured.
 */
#include "platform/runtime/messages.h"

#include <gtest/gtest.h>

#include "platform/runtime/globals.h"

namespace corvane {
namespace {

// The destructor sets the flag to false rather than to its earlier value, so nesting two guards
// would end the silence too early.
struct TSilentGuard {
  explicit TSilentGuard(bool on) { Global_run_without_error_messages = on; }
  ~TSilentGuard() { Global_run_without_error_messages = false; }
};

TMessage Question(std::string text) {
  TMessage m;
  m.kind = TMessageKind::kQuestion;
  m.text = std::move(text);
  return m;
}

TEST(TRecordingMessageSink, QuestionsTakeQueuedAnswersThenTheDefault) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  sink.QueueAnswer(kAnswerYesToAll);
  sink.QueueAnswer(kAnswerNoToAll);
  EXPECT_EQ(AskQuestion(Question("a"), TAnswerButtons::kYesNoAll, kAnswerNo), kAnswerYesToAll);
  EXPECT_EQ(AskQuestion(Question("b"), TAnswerButtons::kYesNoAll, kAnswerNo), kAnswerNoToAll);
  // The queue is empty by now, so the default comes back. It differs from the defaults above to
  // make that visible.
  EXPECT_EQ(AskQuestion(Question("c"), TAnswerButtons::kYesNoAll, kAnswerYes), kAnswerYes);
  const auto records = sink.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0].question);
  EXPECT_EQ(records[0].buttons, TAnswerButtons::kYesNoAll);
  EXPECT_EQ(records[2].answer, kAnswerYes);
  EXPECT_EQ(records[1].message.text, "b");
}

TEST(TRecordingMessageSink, NoticesKeepKindTextOwnerAndHelp) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  int owner = 0;
  ShowNotice(TMessageKind::kError, "broken", &owner, 1780);
  ASSERT_EQ(sink.Count(), 1u);
  const auto r = sink.Records()[0];
  EXPECT_FALSE(r.question);
  EXPECT_EQ(r.message.kind, TMessageKind::kError);
  EXPECT_EQ(r.message.text, "broken");
  EXPECT_EQ(r.message.owner, &owner);
  EXPECT_EQ(r.message.help_context, 1780);
}

TEST(MessageSink, RunWithoutMessagesSkipsNoticesAndQuestionsTakeTheDefault) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  // This answer differs from the default Yes asked for below, so a Yes shows that the queue was
  // not consulted.
  sink.QueueAnswer(kAnswerNo);
  TSilentGuard silent(true);
  ShowNotice(TMessageKind::kWarning, "not shown");
  EXPECT_EQ(AskQuestion(Question("q"), TAnswerButtons::kYesNo, kAnswerYes), kAnswerYes);
  EXPECT_TRUE(AskYesNo("q", true));
  EXPECT_FALSE(AskYesNo("q", false));
  EXPECT_EQ(MessageDlg("q", TMessageKind::kWarning, TAnswerButtons::kOKCancel, 0, kAnswerCancel), kAnswerCancel);
  EXPECT_EQ(sink.Count(), 0u);
}

TEST(MessageSink, AskYesNoTakesYesToAllAsYes) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  sink.QueueAnswer(kAnswerYesToAll);
  sink.QueueAnswer(kAnswerNoToAll);
  EXPECT_TRUE(AskYesNo("first"));
  // The default is true, so the false can only come from the queued no-to-all.
  EXPECT_FALSE(AskYesNo("second", true));
}

TEST(MessageSink, SetMessageSinkReturnsThePreviousAndNullRestoresHeadless) {
  TRecordingMessageSink a, b;
  TMessageSink* original = SetMessageSink(&a);
  EXPECT_EQ(SetMessageSink(&b), &a);
  EXPECT_EQ(SetMessageSink(nullptr), &b);
  EXPECT_NE(dynamic_cast<THeadlessMessageSink*>(&MessageSink()), nullptr);
  // Both recording sinks are local and die with this test, so the sink found at the start has to
  // be back in place before it ends.
  SetMessageSink(original);
}

TEST(THeadlessMessageSink, WritesTheMessageToStderrAndAnswersTheDefault) {
  THeadlessMessageSink sink;
  TMessage notice;
  notice.kind = TMessageKind::kWarning;
  notice.caption = "Zipping";
  notice.text = "too many files";
  testing::internal::CaptureStderr();
  sink.Notice(notice);
  const int answer = sink.Question(Question("overwrite?"), TAnswerButtons::kYesNo, kAnswerNo);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kAnswerNo);
  EXPECT_NE(err.find("warning: Zipping: too many files\n"), std::string::npos);
  EXPECT_NE(err.find("overwrite? [no]\n"), std::string::npos);
}

}  // namespace
}  // namespace corvane
