// The global progress reporter.
#include "foundation/progress_class.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/controller/controllermessages.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

// Built on first use and never left empty: SetProgressClass puts a plain reporter back when given
// nullptr, so callers may dereference without a test.
std::unique_ptr<TProgressClass>& Global() {
  static std::unique_ptr<TProgressClass> reporter = std::make_unique<TProgressClass>();
  return reporter;
}

THaltHook& HaltHook() {
  static THaltHook hook;
  return hook;
}

TBringToFrontHook& FrontHook() {
  static TBringToFrontHook hook;
  return hook;
}

void BringToFront(uint64_t window) {
  if (FrontHook()) FrontHook()(window);
}

// Where SuspendProgressDisplay found the reporter.
TShellOrTool& RememberedPlace() {
  static TShellOrTool place = kAtShell;
  return place;
}

// Steady clock, so that setting the system time cannot stretch or shorten the interval WriteParams
// measures.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether a controller other than this tool is there to read the values of a post.
bool ControllerListening() {
  const TWindowHandle own = global_own_HWnd;
  if (own == 0) return false;
  const TWindowHandle shell = GetShellWnd();
  return shell != 0 && shell != own;
}

// Counts UTF-16 units. The result is a view into the caller's text, so it must be stored before
// that text goes away.
std::u16string_view Cut(std::u16string_view text) {
  return text.size() > TProgressClass::kMaxMessageChars ? text.substr(0, TProgressClass::kMaxMessageChars) : text;
}

}  // namespace

uint16_t TProgressClass::ShellCodeOf(int32_t code) {
  switch (code) {
    case kCodeThisPercent: return kProgressThisPercent;
    case kCodeOverallPercent: return kProgressOverallPercent;
    case kCodeShortMessage: return kProgressShortMessage;
    case kCodeLongMessage: return kProgressLongMessage;
    case kCodeShowWhere: return kProgressShowWhere;
    case kCodeRunningWords: return kProgressRunningWords;
    case kCodeMemory: return kProgressMemory;
    case kCodeClearAll: return kProgressReset;
    case kCodeTimeToGo: return kProgressTimeToGo;
    case kCodeHide: return kProgressHide;
    default: return 0;
  }
}

bool TProgressClass::ThisPercent(int32_t value) {
  // An unchanged value returns before SendUpdate, so a tight loop calling this costs no yield,
  // write or post. The value is stored even while hidden, when nothing is shown, and the answer is
  // still true.
  if (value == ThisPercentValue()) return false;
  fparams.Set(tProgressParams::ThisPercent, value);
  SendUpdate(kCodeThisPercent);
  return true;
}

bool TProgressClass::OverallPercent(int32_t value) {
  if (value == OverallPercentValue()) return false;
  fparams.Set(tProgressParams::OverallPercent, value);
  SendUpdate(kCodeOverallPercent);
  return true;
}

void TProgressClass::ClearBarsOnly() {
  ThisPercent(0);
  OverallPercent(0);
}

void TProgressClass::ProgressShortMessage(std::u16string_view text) {
  fparams.Set(tProgressParams::ShortMessage, Cut(text));
  SendUpdate(kCodeShortMessage);
}

void TProgressClass::ProgressLongMessage(std::u16string_view text) {
  fparams.Set(tProgressParams::LongMessage, Cut(text));
  SendUpdate(kCodeLongMessage);
}

void TProgressClass::ProgressShortMessageOutOf(std::u16string_view text, int64_t position, int64_t out_of) {
  ProgressShortMessage(text);
  // Multiplies before dividing, since position / out_of alone would be 0 until the end. The result
  // is cut, not rounded: 7 of 8 gives 700 / 8 = 87. Nothing limits it to 100 when position exceeds
  // out_of.
  if (out_of > 0) ThisPercent(static_cast<int32_t>(position * 100 / out_of));
}

void TProgressClass::RunningWords(int32_t value) {
  fparams.Set(tProgressParams::RunningWords, value);
  SendUpdate(kCodeRunningWords);
}

void TProgressClass::Memory() { SendUpdate(kCodeMemory); }

void TProgressClass::ShowTimeToGo() {
  // Must come before SendUpdate, which drops this code while the reporter is hidden.
  fHidden = false;
  SendUpdate(kCodeTimeToGo);
}

void TProgressClass::ShowError(std::u16string_view text) {
  fparams.Set(tProgressParams::LongMessage, Cut(text));
  SendUpdate(kCodeShowError);
}

// Shares the long message's slot, which ShowBox reads, so the previous long message is lost. The
// box is shown before the program ends. A halt hook that returns lets this method return to its
// caller.
void TProgressClass::FatalError(std::u16string_view text) {
  fparams.Set(tProgressParams::LongMessage, Cut(text));
  SendUpdate(kCodeFatalError);
  if (HaltHook()) HaltHook()();
  else std::exit(EXIT_FAILURE);
}

void TProgressClass::ShowWhere(TShellOrTool where) {
  fAtShellOrTool = where;
  fHidden = false;
  SendUpdate(kCodeShowWhere);
}

// The panel styles are set before kCodeClearAll is sent, because ShowInTool draws the zero
// percentages by those flags. The centre is set after Clear so that it survives the reset. Values
// are changed directly in fparams, so one update covers them all; the update from ShowWhere still
// goes out with the old values.
void TProgressClass::ClearAllAndShow(TScreenPoint centre, TShellOrTool where) {
  fAtShellOrTool = where;
  if (where == kAtShell) BringToFront(GetProgressWnd());
  ShowWhere(where);
  SetUsing_statusbar_progress_THIS(where == kAtTool);
  SetUsing_statusbar_progress_OVERALL(where == kAtTool);
  fparams.Clear();
  fparams.Set(tProgressParams::CentreX, centre.x);
  fparams.Set(tProgressParams::CentreY, centre.y);
  SendUpdate(kCodeClearAll);
}

void TProgressClass::FlushParams() {
  if (!fParamsPending) return;
  SetProgressParams(fparams);
  fParamsPending = false;
  fParamsWrittenMs = NowMs();
}

// A held-back update needs no queue: fparams holds the whole state, so the next write carries
// every skipped change. With a write at 1000 ms and no controller, an update at 1060 is only
// marked pending, and one at 1100 is written.
void TProgressClass::WriteParams() {
  // With a controller every update is written for it to read; without one they are written at
  // most every interval (each write replaces the settings store), the last one at the latest when
  // the progress is hidden.
  if (fParamsWrittenMs >= 0 && NowMs() - fParamsWrittenMs < kParamsIntervalMs && !ControllerListening()) {
    fParamsPending = true;
    return;
  }
  SetProgressParams(fparams);
  fParamsPending = false;
  fParamsWrittenMs = NowMs();
}

// Flushes first, so that the settings get the last real values rather than the zeros set below,
// which stay in memory until a later write. It bypasses SendUpdate and therefore also works when
// already hidden. The listener is called before fHidden is set, but sees the percentages at 0.
void TProgressClass::Hide() {
  FlushParams();
  SetUsing_statusbar_progress_THIS(false);
  SetUsing_statusbar_progress_OVERALL(false);
  fparams.Set(tProgressParams::ThisPercent, 0);
  fparams.Set(tProgressParams::OverallPercent, 0);
  PostToShell(kProgressHide);
  if (ProgressStatusBar) {
    ProgressStatusBar->PutAStatusbarMessage(u"", kPanelThisTask);
    ProgressStatusBar->PutAStatusbarMessage(u"", kPanelOverall);
    ProgressStatusBar->PutAStatusbarMessage(u"", kPanelLongMessage);
  }
  if (fListener) fListener(kCodeHide, *this);
  fHidden = true;
  BringToFront(0);
}

void TProgressClass::SetUsing_statusbar_progress_THIS(bool value) {
  fuse_statusbar_progress_THIS = value;
  if (ProgressStatusBar) ProgressStatusBar->SetPanelStyle(kPanelThisTask, value ? kPanelStyleProgress : kPanelStyleText);
}

void TProgressClass::SetUsing_statusbar_progress_OVERALL(bool value) {
  fuse_statusbar_progress_OVERALL = value;
  if (ProgressStatusBar) ProgressStatusBar->SetPanelStyle(kPanelOverall, value ? kPanelStyleProgress : kPanelStyleText);
}

TScreenPoint TProgressClass::Centre() const {
  return {fparams.Get(tProgressParams::CentreX), fparams.Get(tProgressParams::CentreY)};
}

// When this is false at kAtTool, for want of a bar or of panels, SendUpdate takes the controller
// route instead. It also guards ShowInTool, which uses ProgressStatusBar without testing it.
bool TProgressClass::ShowsInTool() const {
  return fAtShellOrTool == kAtTool && ProgressStatusBar && ProgressStatusBar->PanelCount() > 0;
}

// As text, 42 shows "42%" and anything below 1 blanks the panel; as a bar, the value is passed on
// unchanged.
void TProgressClass::ShowPercentInTool(int32_t value, bool asBar, int32_t panelKind) {
  if (asBar) ProgressStatusBar->PutAStatusbarProgressPercent(value, panelKind);
  else if (value < 1) ProgressStatusBar->PutAStatusbarMessage(u"", panelKind);
  else ProgressStatusBar->PutAStatusbarMessage(U16(std::to_string(value) + "%"), panelKind);
}

void TProgressClass::ShowInTool(int32_t code) {
  switch (code) {
    case kCodeThisPercent:
      ShowPercentInTool(ThisPercentValue(), fuse_statusbar_progress_THIS, kPanelThisTask);
      break;
    case kCodeOverallPercent:
      ShowPercentInTool(OverallPercentValue(), fuse_statusbar_progress_OVERALL, kPanelOverall);
      break;
    case kCodeShortMessage: ProgressStatusBar->PutAStatusbarMessage(ShortMessage(), kPanelShortMessage); break;
    case kCodeLongMessage: ProgressStatusBar->PutAStatusbarMessage(LongMessage(), kPanelLongMessage); break;
    case kCodeClearAll:
      ShowPercentInTool(0, fuse_statusbar_progress_THIS, kPanelThisTask);
      ShowPercentInTool(0, fuse_statusbar_progress_OVERALL, kPanelOverall);
      ProgressStatusBar->PutAStatusbarMessage(u"", kPanelLongMessage);
      ProgressStatusBar->PutAStatusbarMessage(u"", kPanelShortMessage);
      break;
    default: break;  // the other operations show nothing in the tool
  }
}

// Takes its text from the long message, so ShowError and FatalError must store theirs before
// sending.
void TProgressClass::ShowBox(int32_t code) {
  TMessage m;
  m.kind = TMessageKind::kWarning;
  m.caption = std::string(Res(code == kCodeFatalError ? R::CVHalting : R::CVError));
  m.text = U8(LongMessage());
  ShowNotice(m);
}

void TProgressClass::SendUpdate(int32_t code) {
  // Yields even when hidden, so a computation without visible progress still gives way. fHidden is
  // read afterwards, so a change made during the yield counts.
  MyYieldProcess();
  const bool box = code == kCodeShowError || code == kCodeFatalError;
  // An error is shown even while the progress is hidden: a fatal one must never pass unseen.
  if (fHidden && !box) return;
  if (ShowsInTool()) {
    ShowInTool(code);
  } else {
    // Values go to the settings before the code is posted, because the controller reads them in
    // response to it.
    WriteParams();
    if (const uint16_t shell = ShellCodeOf(code)) PostToShell(shell);
  }
  if (box) ShowBox(code);
  if (fListener) fListener(code, *this);
  MyYieldProcess();
}

// The reference stays good only until the reporter is replaced and the old one destroyed, so fetch
// it anew rather than keep it.
TProgressClass& ProgressClass() { return *Global(); }

// The listener, status bar and values stay with the old reporter; the new one needs its own.
std::unique_ptr<TProgressClass> SetProgressClass(std::unique_ptr<TProgressClass> reporter) {
  std::unique_ptr<TProgressClass> old = std::move(Global());
  Global() = reporter ? std::move(reporter) : std::make_unique<TProgressClass>();
  return old;
}

// Unlike Hide, keeps the percentages, messages and panel styles for the resume. Calls do not nest:
// there is one remembered place, and a single ResumeProgressDisplay unhides.
bool SuspendProgressDisplay() {
  TProgressClass& p = ProgressClass();
  PostToShell(kProgressHide);
  RememberedPlace() = p.AtShellOrTool();
  p.SetHidden(true);
  BringToFront(0);
  return p.Hidden();
}

// Without an earlier suspend the remembered place is kAtShell.
void ResumeProgressDisplay() {
  ProgressClass().ShowWhere(RememberedPlace());
  BringToFront(0);
}

void SetFatalErrorHaltHook(THaltHook hook) { HaltHook() = std::move(hook); }

void SetBringToFrontHook(TBringToFrontHook hook) { FrontHook() = std::move(hook); }

}  // namespace corvane
