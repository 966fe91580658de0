// Controller codes to callbacks.
#include "platform/controller/controllercommands.h"

#include <ctime>

#include "platform/controller/toolservices.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"

namespace corvane {

namespace {

// Local time as "HH:MM:SS", eight characters and a terminator, which fits the buffer.
std::string TimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

// Calling an empty std::function throws, so an unset callback is passed over here and the
// dispatcher need not test each one.
template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// The state is set before the callback runs, so code called from there already sees the stop.
void Stop(uint8_t state, R text, const TControllerCallbacks& cb) {
  SetPanicState(state);
  AddToLogFile(FormatResource(text, TimeNow()));
  Call(cb.stop_requested, state);
}

}  // namespace

uint16_t DispatchControllerMessage(const TControllerFrame& frame, const TControllerCallbacks& cb) {
  if (frame.message != WM_CV_NOTICE) {
    Call(cb.other, frame);
    return 0;
  }
  const uint16_t code = frame.Code();
  if (code >= kCodeFirstLemmaList && code <= kCodeLastLemmaList) {
    // Codes come in pairs, one pair for each kind: 236 gives offset 2, so kind 1 and load; 241
    // gives offset 7, so kind 3 and clear.
    const int offset = code - kCodeFirstLemmaList;
    Call(cb.lemma_list, offset / 2, offset % 2 == 0);
    return code;
  }
  switch (code) {
    case kCodeSettingsChanged:
      // Comes before the callback, so that the tool reacts with the new logging switches in force.
      SetLoggingFromSettings();
      Call(cb.settings_changed);
      break;
    case kCodeOpenHandedFile: Call(cb.open_handed_file); break;
    case kCodeDone: Call(cb.done); break;
    case kCodeStyleChanged: Call(cb.style_changed); break;
    case kCodeChosenTextsChanged: Call(cb.chosen_texts_changed); break;
    case kCodeEndProgram: Call(cb.end_program); break;
    case kCodeStopAtEndOfFile: Stop(kStopAfterFile, R::CVStoppingAtEOF, cb); break;
    case kCodeStopNow: Stop(kStopNow, R::CVStoppingASAP, cb); break;
    case kCodePanicStop:
      // The stop is set and announced first, so end_program runs with the panic state already in
      // place.
      Stop(kPanicStop, R::CVPanicStopAt, cb);
      Call(cb.end_program);
      break;
    default: Call(cb.other, frame); break;
  }
  return code;
}

}  // namespace corvane
