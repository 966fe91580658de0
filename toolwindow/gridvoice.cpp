// Speaking grid lines through espeak-ng. The engine is one per process: it is initialised once,
// and its output mode is set for each line by the voice that speaks it.
#include "toolwindow/gridvoice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>

#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Speak takes the engine lock, starts the engine on first use, switches the output if the last
// line used another mode, and hands over the text as UTF-8. With a sink, the samples return
// through SynthCallback, which finds the voice in the event's user_data and calls Deliver. The
// lock is held until the line is done, so a sink must not call Speak itself.
std::mutex gEngineLock;
bool gInitialised = false;
bool gInitFailed = false;
int gOutputMode = 0;  // the mode the output was last set to; 0 none

std::string StatusText(espeak_ng_STATUS status) {
  char buffer[512] = {};
  espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
  return buffer;
}

int SynthCallback(short* samples, int count, espeak_EVENT* events) {
  if (events != nullptr && events->user_data != nullptr)
    static_cast<TESpeakVoice*>(events->user_data)->Deliver(samples, count);
  return 0;  // go on
}

}  // namespace

TESpeakVoice::TESpeakVoice(TSampleSink sink) : fSink(std::move(sink)) {}

bool TESpeakVoice::Speak(std::u16string_view text) {
  fLastError.clear();
  std::lock_guard lock(gEngineLock);
  if (!gInitialised && !gInitFailed) {
    espeak_ng_InitializePath(nullptr);
    const espeak_ng_STATUS st = espeak_ng_Initialize(nullptr);
    if (st != ENS_OK) {
      // A failed start is remembered for the whole process, so later lines fail at once without
      // another attempt.
      gInitFailed = true;
      fLastError = "Cannot start the speech engine: " + StatusText(st);
      return false;
    }
    gInitialised = true;
  }
  if (gInitFailed) {
    fLastError = "The speech engine could not be started";
    return false;
  }
  const int mode = fSink ? ENOUTPUT_MODE_SYNCHRONOUS : ENOUTPUT_MODE_SPEAK_AUDIO;
  if (mode != gOutputMode) {
    if (const espeak_ng_STATUS st = espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(mode), 0, nullptr);
        st != ENS_OK) {
      // 0 matches neither mode, so the next line tries to open the output again.
      gOutputMode = 0;
      fLastError = "Cannot open the speech output: " + StatusText(st);
      return false;
    }
    gOutputMode = mode;
    if (const espeak_ng_STATUS st = espeak_ng_SetVoiceByName("en"); st != ENS_OK) {
      fLastError = "Cannot choose the English voice: " + StatusText(st);
      return false;
    }
  }
  fSampleRate = espeak_ng_GetSampleRate();
  espeak_SetSynthCallback(&SynthCallback);
  const std::string utf8 = U8(text);
  // The size counts the terminating zero; this comes back to SynthCallback as user_data.
  const espeak_ERROR err = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, this);
  // Waits for the line to end, so no callback for it reaches the voice after Speak has returned.
  espeak_Synchronize();
  if (err != EE_OK) {
    fLastError = "The speech engine refused the line";
    return false;
  }
  return true;
}

}  // namespace corvane
