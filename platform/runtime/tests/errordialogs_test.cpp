/*
 * Drives the error dialogues without a screen: a recording sink takes the place of the real
 * message display, answers are queued before each question, and the records show what the user
 * would have seen. The scoped sink must be in place before a dialogue is called and lasts to the
 * end of its test. Two pieces of global state matter besides the sink: the flag that silences
 * messages and the program starter, and each test that changes one puts it back.
 */
#include "platform/runtime/errordialogs.h"

#include <functional>
#include <gtest/gtest.h>

#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/messages.h"

namespace corvane {
namespace {

namespace d1 = Corvane_error_dlgs_1;
namespace d2 = Corvane_error_dlgs_2;
namespace d3 = Corvane_error_dlgs_3;

// Silences messages for one scope. The destructor sets false, not the earlier value, so it expects
// the flag to be off beforehand and is not meant to be nested.
struct TSilentGuard {
  TSilentGuard() { Global_run_without_error_messages = true; }
  ~TSilentGuard() { Global_run_without_error_messages = false; }
};

TEST(Corvane_error_dlgs, NoticesCarryTheirKindAndTheNamedFile) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  // Its address alone matters: it stands for a window and must come back unchanged in the record.
  int owner = 0;
  d1::FailedToSave(&owner, "/data/out.kws");
  d1::WrongToolForFile(nullptr, "list.lst", "WordList");
  d2::WarnAboutAndRecommend(nullptr, "Zipping", "many files", 1780);
  const auto r = sink.Records();
  // An ASSERT, because the lines below index the records and must not run when one is absent.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].message.kind, TMessageKind::kError);
  EXPECT_NE(r[0].message.text.find("/data/out.kws"), std::string::npos);
  EXPECT_EQ(r[0].message.owner, &owner);
  EXPECT_NE(r[1].message.text.find("WordList"), std::string::npos);
  EXPECT_EQ(r[2].message.caption, "Zipping");
  EXPECT_EQ(r[2].message.text, "many files");
  EXPECT_EQ(r[2].message.help_context, 1780);
  EXPECT_FALSE(r[2].question);
}

TEST(Corvane_error_dlgs, QuestionsPassTheAnswerCodesBack) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  // Each answer is queued before the question that uses it. The code must come back as it is, not
  // reduced to yes or no, since callers tell "yes to all" and "cancel" apart.
  sink.QueueAnswer(kAnswerYesToAll);
  EXPECT_EQ(d1::OKtoSaveXInUnicode(nullptr, "t.txt"), kAnswerYesToAll);
  EXPECT_EQ(sink.Records().back().buttons, TAnswerButtons::kYesNoAll);
  sink.QueueAnswer(kAnswerCancel);
  EXPECT_EQ(d1::DoYouWantToSave(nullptr, "doc.kws", "key-word list"), kAnswerCancel);
  EXPECT_EQ(sink.Records().back().buttons, TAnswerButtons::kYesNoCancel);
  sink.QueueAnswer(kAnswerCancel);
  EXPECT_EQ(d1::SearchFailedToFindAnyMoreX(nullptr, "\"cat\""), kAnswerCancel);
  sink.QueueAnswer(kAnswerYes);
  // OKToDoX gives a bool, unlike the questions above, so kAnswerYes has to arrive as true. The
  // "<b>" in the phrase must reach the text unaltered.
  EXPECT_TRUE(d2::OKToDoX(nullptr, "include <b>?", 1850));
  // The phrase's own question mark is dropped inside "OK to ...?".
  EXPECT_EQ(sink.LastText().find("??"), std::string::npos);
  EXPECT_NE(sink.LastText().find("include <b>"), std::string::npos);
  EXPECT_EQ(sink.Records().back().message.help_context, 1850);
  sink.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(d1::AreYouSureYouWantTo(nullptr, "print 12 pages"));
}

// With messages silenced nobody can answer, so each question must return a fixed default by itself
// and leave the sink empty.
TEST(Corvane_error_dlgs, RunWithoutMessagesGivesEachQuestionItsDefault) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TSilentGuard silent;
  struct TCase {
    const char* name;
    std::function<int()> ask;
    int expected;
  };
  // Yes/no results are cast to int so that they share a table with the answer codes: 1 is true and
  // 0 is false. Deleting, replacing and quitting default to 0, while carrying on with the texts
  // offered defaults to 1.
  const TCase cases[] = {
      {"AreYouSureYouWantTo", [] { return int(d1::AreYouSureYouWantTo(nullptr, "x")); }, 0},
      {"OKtoDelete", [] { return int(d1::OKtoDelete(nullptr, "x")); }, 0},
      {"OKtoReplaceWithNewVersion", [] { return int(d1::OKtoReplaceWithNewVersion(nullptr, "x")); }, 0},
      {"NoTextsChosenSoUseThese", [] { return int(d1::NoTextsChosenSoUseThese(nullptr, "x", 3)); }, 1},
      {"OKtoSaveXInUnicode", [] { return d1::OKtoSaveXInUnicode(nullptr, "x"); }, kAnswerNo},
      {"RefCorpusAndKWMismatch", [] { return d1::RefCorpusAndKWMismatch(nullptr, "x", 1, 2); }, kAnswerNo},
      {"DoYouWantToSave", [] { return d1::DoYouWantToSave(nullptr, "x", "y"); }, kAnswerNo},
      {"SearchFailedToFindAnyMoreX", [] { return d1::SearchFailedToFindAnyMoreX(nullptr, "x"); }, kAnswerOK},
      {"CancelAsSomeSourceTextsNotFound", [] { return int(d2::CancelAsSomeSourceTextsNotFound(nullptr, 1, 2)); }, 0},
      {"EscapePressedWantToQuit", [] { return int(d2::EscapePressedWantToQuit(nullptr)); }, 0},
      {"FinishThisProcessFirst", [] { return int(d2::FinishThisProcessFirst(nullptr)); }, 1},
      {"OKToUseTempDirAsTempDrive", [] { return int(d2::OKToUseTempDirAsTempDrive(nullptr, "/tmp")); }, 1},
      {"SavedOKOpenNow", [] { return int(d3::SavedOKOpenNow(nullptr, "x")); }, 0},
  };
  // The name is printed on failure, as the lambdas cannot be told apart otherwise.
  for (const auto& c : cases) EXPECT_EQ(c.ask(), c.expected) << c.name;
  // A plain notice is silenced too, so the count below covers both questions and notices.
  d1::FailedToRead(nullptr, "x");
  EXPECT_EQ(sink.Count(), 0u);
}

TEST(Corvane_error_dlgs, MenuShortcutWithoutAClashingCaptionNamesOnlyTheShortcut) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  d1::MenuShortcutAlreadyInUse(nullptr, "Ctrl+K", "Key words", "");
  d1::MenuShortcutAlreadyInUse(nullptr, "Ctrl+K", "Key words", "Concordance");
  const auto r = sink.Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].message.text.find("Ctrl+K"), std::string::npos);
  // With an empty caption no brace may be left in the text, as an unfilled placeholder would leave
  // one.
  EXPECT_EQ(r[0].message.text.find("{"), std::string::npos);
  EXPECT_NE(r[1].message.text.find("Concordance"), std::string::npos);
}

TEST(Corvane_error_dlgs, SavedOKOpenNowShowsTheFileOnlyOnYes) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  // Collects each argument list the starter is given, so no program is really run.
  std::vector<std::vector<std::string>> started;
  SetProgramStarter([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TStatus();
  });
  sink.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(d3::SavedOKOpenNow(nullptr, "/out/a b.txt"));
  sink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(d3::SavedOKOpenNow(nullptr, "/out/a b.txt"));
  // The starter holds a reference to the local list, so it is removed before the test ends, and
  // before the ASSERT, which could return early.
  SetProgramStarter(nullptr);
  ASSERT_EQ(started.size(), 1u);
  // The blank in the name does not split it: the path stays one argument.
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "/out/a b.txt"}));
}

}  // namespace
}  // namespace corvane
