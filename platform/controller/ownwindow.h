// The tool's own window: its handle (global_own_HWnd) and the socket where the controller's
// messages, and the tool's own, arrive. The yield hook or a thread polls it.
#pragma once

#include "platform/controller/controllercommands.h"
#include "platform/runtime/result.h"

namespace corvane {

// Gives the tool a new window handle in global_own_HWnd and opens its socket; fails, leaving no
// window, when the socket cannot be made. Opening again replaces the old window.
TStatus OpenOwnWindow();
// Removes the socket; global_own_HWnd := 0.
void CloseOwnWindow();
// The socket's descriptor for a poll loop or a socket notifier; -1 without a window.
int OwnWindowFd();

// Reads every message waiting at the own window and dispatches each (DispatchControllerMessage);
// answers how many. Callbacks run with no lock held, so they may post or poll again.
int PollOwnWindow(const TControllerCallbacks& callbacks);

// The callbacks that PollControllerMessages uses; the program installs them once.
void SetControllerCallbacks(TControllerCallbacks callbacks);
// PollOwnWindow with the installed callbacks: what the yield hook calls.
int PollControllerMessages();

}  // namespace corvane
