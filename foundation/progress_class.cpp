// The global progress reporter.
#include "foundation/progress_class.h"

#include "platform/runtime/yield.h"

namespace corvane {
namespace {

std::unique_ptr<TProgressClass>& Global() {
  static std::unique_ptr<TProgressClass> reporter = std::make_unique<TProgressClass>();
  return reporter;
}

std::u16string_view Cut(std::u16string_view text) {
  return text.size() > TProgressClass::kMaxMessageChars ? text.substr(0, TProgressClass::kMaxMessageChars) : text;
}

}  // namespace

bool TProgressClass::ThisPercent(int32_t value) {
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

void TProgressClass::ShowWhere(TShellOrTool where) {
  fAtShellOrTool = where;
  fHidden = false;
  SendUpdate(kCodeShowWhere);
}

void TProgressClass::ClearAllAndShow(TScreenPoint centre, TShellOrTool where) {
  fAtShellOrTool = where;
  ShowWhere(where);
  fparams.Clear();
  fparams.Set(tProgressParams::CentreX, centre.x);
  fparams.Set(tProgressParams::CentreY, centre.y);
  SendUpdate(kCodeClearAll);
}

void TProgressClass::Hide() {
  fparams.Set(tProgressParams::ThisPercent, 0);
  fparams.Set(tProgressParams::OverallPercent, 0);
  // The hide is sent before the flag is set, so that whatever shows the progress clears it.
  fHidden = false;
  SendUpdate(kCodeHide);
  fHidden = true;
}

TScreenPoint TProgressClass::Centre() const {
  return {fparams.Get(tProgressParams::CentreX), fparams.Get(tProgressParams::CentreY)};
}

void TProgressClass::SendUpdate(int32_t code) {
  MyYieldProcess();
  if (fHidden) return;
  if (fListener) fListener(code, *this);
  MyYieldProcess();
}

TProgressClass& ProgressClass() { return *Global(); }

std::unique_ptr<TProgressClass> SetProgressClass(std::unique_ptr<TProgressClass> reporter) {
  std::unique_ptr<TProgressClass> old = std::move(Global());
  Global() = reporter ? std::move(reporter) : std::make_unique<TProgressClass>();
  return old;
}

}  // namespace corvane
