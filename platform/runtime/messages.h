// Message dialogs: notices and questions go to one message sink, a dialog box in the program,
// standard error in headless runs, a recorder in tests.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class TMessageKind : uint8_t { kInformation, kWarning, kError, kQuestion };

// Answer codes of the questions.
inline constexpr int kAnswerOK = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerNoToAll = 9;
inline constexpr int kAnswerYesToAll = 10;

// The buttons a question offers.
enum class TAnswerButtons : uint8_t {
  kYesNo,
  kYesNoCancel,
  kYesNoAll,  // yes, no, no to all, yes to all
  kOKCancel,
};

struct TMessage {
  TMessageKind kind = TMessageKind::kInformation;
  std::string caption;  // empty: the kind's own caption
  std::string text;
  int help_context = 0;  // 0: no help
  void* owner = nullptr;  // the owning window, or none
};

class TMessageSink {
public:
  virtual ~TMessageSink() = default;
  virtual void Notice(const TMessage& message) = 0;
  // Answers one of the codes that the buttons offer; default_answer is the caller's default.
  virtual int Question(const TMessage& message, TAnswerButtons buttons, int default_answer) = 0;
};

// Writes each message to standard error; a question takes the default answer.
class THeadlessMessageSink : public TMessageSink {
public:
  void Notice(const TMessage& message) override;
  int Question(const TMessage& message, TAnswerButtons buttons, int default_answer) override;
};

// Keeps every message; questions take queued answers in turn, then the default.
class TRecordingMessageSink : public TMessageSink {
public:
  struct TRecord {
    TMessage message;
    bool question = false;
    TAnswerButtons buttons = TAnswerButtons::kYesNo;
    int answer = 0;
  };

  void Notice(const TMessage& message) override;
  int Question(const TMessage& message, TAnswerButtons buttons, int default_answer) override;

  void QueueAnswer(int answer);
  std::vector<TRecord> Records() const;
  size_t Count() const;
  // The text of the last message ("" when none).
  std::string LastText() const;
  void Clear();

private:
  mutable std::mutex fMutex;
  std::vector<TRecord> fRecords;
  std::deque<int> fAnswers;
};

// The sink in force; the headless sink until the program installs its own.
TMessageSink& MessageSink();
// Returns the previous sink; nullptr restores the headless one. The caller keeps ownership.
TMessageSink* SetMessageSink(TMessageSink* sink);

// Installs a sink for the lifetime of the guard.
class TScopedMessageSink {
public:
  explicit TScopedMessageSink(TMessageSink* sink) : fOld(SetMessageSink(sink)) {}
  ~TScopedMessageSink() { SetMessageSink(fOld); }
  TScopedMessageSink(const TScopedMessageSink&) = delete;
  TScopedMessageSink& operator=(const TScopedMessageSink&) = delete;

private:
  TMessageSink* fOld;
};

// A notice through the sink; nothing while Global_run_without_error_messages is set.
void ShowNotice(const TMessage& message);
void ShowNotice(TMessageKind kind, std::string text, void* owner = nullptr, int help_context = 0);
// A question through the sink; the default answer while Global_run_without_error_messages is set.
int AskQuestion(const TMessage& message, TAnswerButtons buttons, int default_answer);
// Yes or no; default_yes gives the answer of a run without messages.
bool AskYesNo(std::string text, bool default_yes = false, void* owner = nullptr, int help_context = 0);
// A question of the given kind with the given buttons; answers the code.
int MessageDlg(std::string text, TMessageKind kind, TAnswerButtons buttons, int help_context = 0,
               int default_answer = kAnswerNo, void* owner = nullptr);

}  // namespace corvane
