// The suite's running state in the shared settings: the tools' windows, the controller, and the
// progress values that the controller shows.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/settings/settingsrecords.h"

namespace corvane {

// A window as the suite's messages name it; 0 is no window.
using TWindowHandle = uint64_t;

// Registers the tool's main window; tool 16's is the controller's window.
void SetNewWnd(int32_t tool, TWindowHandle window);
// The window registered for the tool, or 0.
TWindowHandle GetToolWnd(int32_t tool);
void SetActiveMainToolWindow(int32_t tool, TWindowHandle window);
TWindowHandle GetActiveMainToolWindow(int32_t tool);
// At the tool's end: forgets its window (registered and active) where it is still this window,
// so that another instance's later registration stays.
void UnSetWnd(int32_t tool, TWindowHandle window);

// The controller's window, or 0 (nothing is posted then).
TWindowHandle GetShellWnd();
// The controller's progress window, or 0.
TWindowHandle GetProgressWnd();
void SetProgressWnd(TWindowHandle window);
// True once a started controller is ready.
bool GetHubrixInitialised();
void SetHubrixInitialised(bool ready);

// The progress values for the controller, written before each progress code.
void SetProgressParams(const tProgressParams& params);
tProgressParams GetProgressParams();

// A tool tells the controller that it changed shared settings.
void SetSettingsAlteredByTool(int32_t tool, bool altered);
bool GetSettingsAlteredByTool(int32_t tool);

// The two numbers of a script's progress (n out of out_of).
void SetTemp2Longint(int32_t n, int32_t out_of);
std::pair<int32_t, int32_t> GetTemp2Longint();

}  // namespace corvane
