// Lemmatiser switches, logging from the settings, typing mode, start and end of the services.
#include "platform/controller/toolservices.h"

#include "platform/controller/ownwindow.h"
#include "platform/crash/crashreporter.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/toolcalls.h"

namespace corvane {

namespace {

constexpr int32_t kMenuTypingMode = 176;
constexpr int32_t kMenuSetMode = 177;

}  // namespace

bool LemmaMatchStopActive(int32_t kind, int32_t tool) {
  switch (kind) {
    case kLemmaList: return ((GetLemmaListSettings(tool) >> kLemmaListActiveShift) & 0xFF) != 0;
    case kMatchList: return GetMatchListSettings(tool).Get(TMatchListSettingsRec::Active) != 0;
    // Going through uint32_t makes the shift fill with zeros. 0x00FFFFFF leaves 0, so the list is
    // off; 0x01000000 leaves 1, so it is on.
    case kStopList: return ((static_cast<uint32_t>(GetStopListSettings(tool)) >> kStopListActiveShift) & 0xFF) != 0;
    default: return false;
  }
}

bool SetLoggingFromSettings() {
  const bool on = ApplyLogSettings(GetLogging(), GetTheLogFilename());
  // The crash reporter keeps its own copy of the log name, which would go stale if the settings
  // brought a new one.
  RefreshCrashLogTarget();
  return on;
}

int32_t CurrentTypingMode() {
  // Item 176 is asked first, so it decides when both are checked.
  if (GetMenuItemChecked(kMenuTypingMode)) return 0;
  if (GetMenuItemChecked(kMenuSetMode)) return 1;
  return 2;
}

bool InitialiseToolServices(int32_t tool) {
  // The handlers go in first, so a failure while the settings are being bound is already reported.
  InstallCrashReporter(RunningProgramFolder());
  const bool reset = SetupShareboxSharingAndMaybeDefaults(SetCurrentTool(tool));
  SetLogFilename(GetLogFilename());
  RefreshCrashLogTarget();
  CloseOwnWindow();
  return reset;
}

void FinaliseToolServices() {
  AddToLogFile("unset " + GetShortToolFilename(current_tool_var) + " main window and quit corvane_minimal");
  // Read before CloseOwnWindow, which clears the global; UnSetWnd needs the handle to name the
  // window it removes.
  const TWindowHandle own = global_own_HWnd;
  // The controller's entry stays, and a tool that never opened a window has nothing to remove.
  if (current_tool_var != kToolController && own != 0) UnSetWnd(current_tool_var, own);
  CloseOwnWindow();
}

}  // namespace corvane
