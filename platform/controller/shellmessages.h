// Messages from the tool to the suite's controller. The tool's number is current_tool_var, its
// window global_own_HWnd; the controller's window is the one the settings name (GetShellWnd).
// Every post is a datagram that never waits for the controller.
#pragma once

#include <cstdint>

namespace corvane {

// Registers the own window in the settings as the tool's window and its active main window.
void RegisterMainToolWindow();

// Posts the registration (1252: the tool number, the own window) to the controller; false when
// no controller window is named or the post fails.
bool TellShellActiveTool();

// Posts 1025 with the word parameter (code, tool) and the own window to the controller, after
// the registration. False, posting nothing, when the own window is not set, when no controller
// window is named, or when the named one is the own window; false too when the post fails.
bool PostToShell(uint16_t code);
// The same with 1026 and the value as the long parameter.
bool PostToShellWithParam(uint16_t code, int64_t value);
// Posts 1025 with the word parameter (code, tool) and the own window to the own window; false
// when there is none or the post fails.
bool PostToOwnWindow(uint16_t code);

}  // namespace corvane
