// Windows, controller state and progress values in the shared settings.
#include "platform/settings/sharedstate.h"

#include "platform/settings/settings.h"
#include "platform/settings/settingsvalues.h"

namespace corvane {

namespace sv = settingsvalues;

namespace {

constexpr std::string_view kProgressWnd = "session/progress-window";
constexpr std::string_view kHubrixInitialised = "session/controller-ready";
constexpr std::string_view kProgressParams = "session/progress-params";
constexpr std::string_view kTemp2Longint = "session/script-progress";

tProgressParams NoProgress() { return {}; }

std::string WindowKey(int32_t tool) { return sv::SessionKey(sv::ToolKey(tool, "window")); }
std::string ActiveWindowKey(int32_t tool) { return sv::SessionKey(sv::ToolKey(tool, "active-window")); }

// A missing value turns into 0, so an unset key and "no window" look the same to the caller.
TWindowHandle HandleOf(const std::optional<TSettingsBytes>& v) { return sv::FromBytes<uint64_t>(v).value_or(0); }

// Compares and clears within one Change callback, so the decision rests on the very value that is
// being changed. A separate read and write would leave a gap in which a new registration could be
// wiped.
void ForgetIfStill(const std::string& key, TWindowHandle window) {
  sv::Change(key, [&](std::optional<TSettingsBytes>& v) {
    if (HandleOf(v) == window) v.reset();
  });
}

}  // namespace

void SetNewWnd(int32_t tool, TWindowHandle window) {
  if (sv::ValidTool(tool)) sv::SetUInt64(WindowKey(tool), window);
}

TWindowHandle GetToolWnd(int32_t tool) { return sv::ValidTool(tool) ? sv::GetUInt64(WindowKey(tool), 0) : 0; }

void SetActiveMainToolWindow(int32_t tool, TWindowHandle window) {
  if (sv::ValidTool(tool)) sv::SetUInt64(ActiveWindowKey(tool), window);
}

TWindowHandle GetActiveMainToolWindow(int32_t tool) {
  return sv::ValidTool(tool) ? sv::GetUInt64(ActiveWindowKey(tool), 0) : 0;
}

void UnSetWnd(int32_t tool, TWindowHandle window) {
  // Window 0 has to stop here: an unset key also reads as 0, so it would count as a match in
  // ForgetIfStill.
  if (!sv::ValidTool(tool) || window == 0) return;
  ForgetIfStill(WindowKey(tool), window);
  ForgetIfStill(ActiveWindowKey(tool), window);
}

TWindowHandle GetShellWnd() { return GetToolWnd(kControllerTool); }

TWindowHandle GetProgressWnd() { return sv::GetUInt64(kProgressWnd, 0); }
void SetProgressWnd(TWindowHandle window) { sv::SetUInt64(kProgressWnd, window); }

bool GetHubrixInitialised() { return sv::GetBool(kHubrixInitialised, false); }
void SetHubrixInitialised(bool ready) { sv::SetBool(kHubrixInitialised, ready); }

void SetProgressParams(const tProgressParams& params) { sv::SetRecord(kProgressParams, params); }
tProgressParams GetProgressParams() { return sv::GetRecord(kProgressParams, &NoProgress); }

void SetSettingsAlteredByTool(int32_t tool, bool altered) {
  if (sv::ValidTool(tool)) sv::SetBool(sv::SessionKey(sv::ToolKey(tool, "settings-altered")), altered);
}

bool GetSettingsAlteredByTool(int32_t tool) {
  return sv::ValidTool(tool) && sv::GetBool(sv::SessionKey(sv::ToolKey(tool, "settings-altered")), false);
}

void SetTemp2Longint(int32_t n, int32_t out_of) {
  // Both numbers share one value, so a reader cannot pair a new n with an old out_of. n takes the
  // low 32 bits and out_of the high ones: 3 out of 10 is stored as 0x0000000A00000003. The casts
  // through uint32_t matter for negatives, because -3 widened directly would fill the upper half
  // with ones and destroy out_of.
  sv::SetUInt64(kTemp2Longint, static_cast<uint32_t>(n) | (static_cast<uint64_t>(static_cast<uint32_t>(out_of)) << 32));
}

std::pair<int32_t, int32_t> GetTemp2Longint() {
  const uint64_t v = sv::GetUInt64(kTemp2Longint, 0);
  // Narrowing to 32 bits before the signed cast brings negatives back: a low half of 0xFFFFFFFD is
  // -3 again.
  return {static_cast<int32_t>(static_cast<uint32_t>(v)), static_cast<int32_t>(static_cast<uint32_t>(v >> 32))};
}

}  // namespace corvane
