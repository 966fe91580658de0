// The message sink in force, the headless and recording sinks, and the skip switch.
#include "platform/runtime/messages.h"

#include <atomic>
#include <cstdio>

#include "platform/runtime/globals.h"
#include "platform/runtime/resources.h"

namespace corvane {

namespace {

// Sends notices and questions to the sink that gSink points at, which at first is the headless
// one: it writes a line to stderr and answers questions with their default. The recording sink
// keeps the messages in memory instead and takes its answers from a queue. The helper functions
// fill in a TMessage and go through ShowNotice or AskQuestion, where the skip switch is tested
// before a sink is reached.
THeadlessMessageSink gHeadless;
std::atomic<TMessageSink*> gSink{&gHeadless};
std::mutex gStderrMutex;

std::string_view KindName(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::kInformation: return "information";
    case TMessageKind::kWarning: return "warning";
    case TMessageKind::kError: return "error";
    case TMessageKind::kQuestion: return "question";
  }
  return "message";
}

std::string_view AnswerName(int answer) {
  switch (answer) {
    case kAnswerOK: return "OK";
    case kAnswerCancel: return "cancel";
    case kAnswerYes: return "yes";
    case kAnswerNo: return "no";
    case kAnswerNoToAll: return "no to all";
    case kAnswerYesToAll: return "yes to all";
  }
  // Answers are plain integers, so a caller's default may match none of the names.
  return "?";
}

void WriteToStderr(const TMessage& m, std::string_view tail) {
  // The line is built whole and written in one call under the lock, so messages from several
  // threads do not mix.
  std::string line = "corvane: ";
  line += KindName(m.kind);
  line += ": ";
  if (!m.caption.empty()) {
    line += m.caption;
    line += ": ";
  }
  line += m.text;
  line += tail;
  line += '\n';
  std::lock_guard lock(gStderrMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void THeadlessMessageSink::Notice(const TMessage& message) { WriteToStderr(message, ""); }

int THeadlessMessageSink::Question(const TMessage& message, TAnswerButtons, int default_answer) {
  // Shows the answer that was assumed, for instance " [yes]", since nobody is asked.
  WriteToStderr(message, std::string(" [") + std::string(AnswerName(default_answer)) + "]");
  return default_answer;
}

void TRecordingMessageSink::Notice(const TMessage& message) {
  std::lock_guard lock(fMutex);
  // The false marks a notice; the buttons and the answer 0 only fill the record and carry no
  // meaning.
  fRecords.push_back({message, false, TAnswerButtons::kYesNo, 0});
}

int TRecordingMessageSink::Question(const TMessage& message, TAnswerButtons buttons, int default_answer) {
  std::lock_guard lock(fMutex);
  int answer = default_answer;
  // Each question uses up one queued answer, oldest first; once the queue is empty the defaults
  // apply.
  if (!fAnswers.empty()) {
    answer = fAnswers.front();
    fAnswers.pop_front();
  }
  fRecords.push_back({message, true, buttons, answer});
  return answer;
}

void TRecordingMessageSink::QueueAnswer(int answer) {
  std::lock_guard lock(fMutex);
  fAnswers.push_back(answer);
}

std::vector<TRecordingMessageSink::TRecord> TRecordingMessageSink::Records() const {
  std::lock_guard lock(fMutex);
  // Returns a copy made under the lock, so the caller can read it while other threads go on
  // recording.
  return fRecords;
}

size_t TRecordingMessageSink::Count() const {
  std::lock_guard lock(fMutex);
  return fRecords.size();
}

std::string TRecordingMessageSink::LastText() const {
  std::lock_guard lock(fMutex);
  return fRecords.empty() ? std::string() : fRecords.back().message.text;
}

void TRecordingMessageSink::Clear() {
  std::lock_guard lock(fMutex);
  fRecords.clear();
  // Answers queued but not yet used go too, so they cannot reach a later question.
  fAnswers.clear();
}

TMessageSink& MessageSink() { return *gSink.load(); }

// Null brings back the headless sink, so gSink never holds null and MessageSink can dereference
// it. The former sink is returned so that a caller can restore it. The sink is not owned here and
// must outlive every call made through it.
TMessageSink* SetMessageSink(TMessageSink* sink) { return gSink.exchange(sink ? sink : &gHeadless); }

void ShowNotice(const TMessage& message) {
  if (Global_run_without_error_messages) return;
  MessageSink().Notice(message);
}

void ShowNotice(TMessageKind kind, std::string text, void* owner, int help_context) {
  TMessage m;
  m.kind = kind;
  m.text = std::move(text);
  m.owner = owner;
  m.help_context = help_context;
  ShowNotice(m);
}

int AskQuestion(const TMessage& message, TAnswerButtons buttons, int default_answer) {
  // The default stands in for the user, so callers must pass one that suits an unattended run.
  if (Global_run_without_error_messages) return default_answer;
  return MessageSink().Question(message, buttons, default_answer);
}

bool AskYesNo(std::string text, bool default_yes, void* owner, int help_context) {
  TMessage m;
  m.kind = TMessageKind::kQuestion;
  m.caption = std::string(Res(R::MsgConfirm));
  m.text = std::move(text);
  m.owner = owner;
  m.help_context = help_context;
  const int answer = AskQuestion(m, TAnswerButtons::kYesNo, default_yes ? kAnswerYes : kAnswerNo);
  // "Yes to all" counts as yes; any other answer, cancel included, counts as no.
  return answer == kAnswerYes || answer == kAnswerYesToAll;
}

int MessageDlg(std::string text, TMessageKind kind, TAnswerButtons buttons, int help_context, int default_answer,
               void* owner) {
  TMessage m;
  m.kind = kind;
  m.text = std::move(text);
  m.owner = owner;
  m.help_context = help_context;
  return AskQuestion(m, buttons, default_answer);
}

}  // namespace corvane
