// Posting to the controller and to the own window.
#include "platform/controller/shellmessages.h"

#include "platform/controller/messageendpoint.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/settings/sharedstate.h"

namespace corvane {

namespace {

bool Post(TWindowHandle to, uint32_t message, uint64_t wparam, int64_t lparam) {
  return PostWindowMessage(to, TControllerFrame{message, wparam, lparam}).Ok();
}

bool PostToController(uint32_t message, uint16_t code, int64_t lparam) {
  const TWindowHandle own = global_own_HWnd;
  if (own == 0) return false;
  const TWindowHandle shell = GetShellWnd();
  // A shell window equal to the own one would make the tool post to itself and take its own notice
  // for the controller's.
  if (shell == 0 || shell == own) return false;
  // The registration goes first so that the controller can match the notice to a window. Its
  // result is ignored; the answer depends on the notice alone.
  TellShellActiveTool();
  return Post(shell, message, MakeWParam(code, current_tool_var), lparam);
}

}  // namespace

void RegisterMainToolWindow() {
  const TWindowHandle own = global_own_HWnd;
  SetNewWnd(current_tool_var, own);
  SetActiveMainToolWindow(current_tool_var, own);
}

bool TellShellActiveTool() {
  const TWindowHandle shell = GetShellWnd();
  if (shell == 0) return false;
  // Going through uint32_t stops sign extension: a tool number of -1 travels as
  // 0x00000000FFFFFFFF, not as 64 set bits.
  return Post(shell, WM_CV_REGISTER, static_cast<uint64_t>(static_cast<uint32_t>(current_tool_var)),
              static_cast<int64_t>(global_own_HWnd.load()));
}

bool PostToShell(uint16_t code) {
  return PostToController(WM_CV_NOTICE, code, static_cast<int64_t>(global_own_HWnd.load()));
}

bool PostToShellWithParam(uint16_t code, int64_t value) { return PostToController(WM_CV_NOTICE_PARAM, code, value); }

bool PostToOwnWindow(uint16_t code) {
  // One read of the handle serves the test, the address and the long parameter, so all three agree
  // even if the window changes meanwhile.
  const TWindowHandle own = global_own_HWnd;
  if (own == 0) return false;
  return Post(own, WM_CV_NOTICE, MakeWParam(code, current_tool_var), static_cast<int64_t>(own));
}

}  // namespace corvane
