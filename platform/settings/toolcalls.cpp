// Per-tool settings and the shared folders.
#include "platform/settings/toolcalls.h"

#include <algorithm>
#include <utility>

#include "platform/settings/settingsvalues.h"

namespace corvane {

namespace sv = settingsvalues;

namespace {

// 256 + 65536 = 65792: both options are preset while the top byte stays 0, so the list itself is
// off. Setting 1 << kStopListActiveShift on top of it gives 16843008, a list that is on with both
// options in force.
constexpr int32_t kDefaultStopListSettings = (1 << kStopListContinuousShift) | (1 << kStopListSubtractShift);

// Works as a range check only while kLemmaList is the lowest kind, kFourthList the highest and the
// kinds between them have no gaps.
bool ValidKind(int32_t kind) { return kind >= kLemmaList && kind <= kFourthList; }

// Puts the kind behind the name, so kind 2 of "list-wanted" becomes "list-wanted/2" within the
// tool's own keys. It checks neither number; callers do that first.
std::string KindKey(int32_t tool, int32_t kind, std::string_view name) {
  return sv::ToolKey(tool, std::string(name) + "/" + std::to_string(kind));
}

// The tool is checked before a key is formed, so an invalid number gets the same answer as a
// setting that was never stored. The int and text versions follow the same pattern, and their
// setters drop the value silently.
bool GetToolBool(int32_t tool, std::string_view name, bool fallback) {
  return sv::ValidTool(tool) ? sv::GetBool(sv::ToolKey(tool, name), fallback) : fallback;
}
void SetToolBool(int32_t tool, std::string_view name, bool value) {
  if (sv::ValidTool(tool)) sv::SetBool(sv::ToolKey(tool, name), value);
}
int32_t GetToolInt(int32_t tool, std::string_view name, int32_t fallback) {
  return sv::ValidTool(tool) ? sv::GetInt32(sv::ToolKey(tool, name), fallback) : fallback;
}
void SetToolInt(int32_t tool, std::string_view name, int32_t value) {
  if (sv::ValidTool(tool)) sv::SetInt32(sv::ToolKey(tool, name), value);
}
// Returns a string of its own on both paths, so a view of a temporary may be passed as the
// fallback.
std::string GetToolText(int32_t tool, std::string_view name, std::string_view fallback) {
  return sv::ValidTool(tool) ? sv::GetText(sv::ToolKey(tool, name), fallback) : std::string(fallback);
}
void SetToolText(int32_t tool, std::string_view name, std::string_view value) {
  if (sv::ValidTool(tool)) sv::SetText(sv::ToolKey(tool, name), value);
}

// A number and a file name stored as one value, so that no reader meets one without the other:
// Int32, then the name's UTF-8 bytes.
std::pair<std::string, int32_t> GetNamedNumber(int32_t tool, std::string_view name) {
  if (!sv::ValidTool(tool)) return {};
  std::optional<TSettingsBytes> v = sv::Read(sv::ToolKey(tool, name));
  // Fewer than 4 bytes cannot hold the number and count as nothing stored: an empty name and 0.
  // Exactly 4 bytes are valid and mean a number with an empty name.
  if (!v || v->size() < 4) return {};
  // The slice is exactly the four bytes of a uint32_t, which the size check above guarantees; the
  // result is dereferenced below without a further test on the strength of that.
  const auto number = sv::FromBytes<uint32_t>(TSettingsBytes(v->begin(), v->begin() + 4));
  return {std::string(v->begin() + 4, v->end()), static_cast<int32_t>(*number)};
}

// The number goes first because its width is fixed; the name then needs neither a length nor a
// terminator, being whatever follows. "a.txt" with 3 is stored as 4 + 5 = 9 bytes.
void SetNamedNumber(int32_t tool, std::string_view name, std::string_view text, int32_t number) {
  if (!sv::ValidTool(tool)) return;
  // The cast keeps the bit pattern, and the reader casts back, so a negative number comes out
  // unchanged.
  TSettingsBytes b = sv::ToBytes(static_cast<uint32_t>(number));
  b.insert(b.end(), text.begin(), text.end());
  sv::Write(sv::ToolKey(tool, name), b);
}

// The first variable that yields a folder wins.
std::string DefaultTempZipFolder() {
  if (std::string run = sv::EnvFolder("XDG_RUNTIME_DIR"); !run.empty()) return run + "/corvane";
  if (std::string cache = sv::EnvFolder("XDG_CACHE_HOME"); !cache.empty()) return cache + "/corvane/tmp";
  std::string home = sv::HomeFolder();
  // Without a home folder the answer is empty; appending regardless would give
  // "/.cache/corvane/tmp", a path at the root of the file system.
  return home.empty() ? std::string() : home + "/.cache/corvane/tmp";
}

std::string DefaultUserReadWriteFolder() {
  if (std::string data = sv::EnvFolder("XDG_DATA_HOME"); !data.empty()) return data + "/corvane";
  std::string home = sv::HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share/corvane";
}

}  // namespace

bool GetFastMinimalProcessing(int32_t tool) { return GetToolBool(tool, "fast-minimal-processing", false); }
void SetFastMinimalProcessing(int32_t tool, bool on) { SetToolBool(tool, "fast-minimal-processing", on); }

bool GetNewChoiceOfTextFiles(int32_t tool) { return GetToolBool(tool, "new-choice-of-texts", false); }
void SetNewChoiceOfTextFiles(int32_t tool, bool chosen) { SetToolBool(tool, "new-choice-of-texts", chosen); }

// The checks stand before the lookup in the && chain, so KindKey is reached only with a valid tool
// and kind; otherwise the list counts as not wanted.
bool GetLemmaMatchStopWanted(int32_t tool, int32_t kind) {
  return sv::ValidTool(tool) && ValidKind(kind) && sv::GetBool(KindKey(tool, kind, "list-wanted"), false);
}
void SetLemmaMatchStopWanted(int32_t tool, int32_t kind, bool wanted) {
  if (sv::ValidTool(tool) && ValidKind(kind)) sv::SetBool(KindKey(tool, kind, "list-wanted"), wanted);
}
std::string GetLemmaMatchStopFilename(int32_t tool, int32_t kind) {
  if (!sv::ValidTool(tool) || !ValidKind(kind)) return {};
  return sv::GetText(KindKey(tool, kind, "list-file"), "");
}
// The file name and the wanted flag are separate values: switching a list off keeps its file name,
// and naming a file does not switch the list on.
void SetLemmaMatchStopFilename(int32_t tool, int32_t kind, std::string_view filename) {
  if (sv::ValidTool(tool) && ValidKind(kind)) sv::SetText(KindKey(tool, kind, "list-file"), filename);
}

int32_t GetLemmaListSettings(int32_t tool) { return GetToolInt(tool, "lemma-list-settings", 0); }
void SetLemmaListSettings(int32_t tool, int32_t settings) { SetToolInt(tool, "lemma-list-settings", settings); }
// The fallback covers only a tool with nothing stored. A caller that changes one option should
// start from this value, since the setter replaces all four bytes.
int32_t GetStopListSettings(int32_t tool) { return GetToolInt(tool, "stop-list-settings", kDefaultStopListSettings); }
void SetStopListSettings(int32_t tool, int32_t settings) { SetToolInt(tool, "stop-list-settings", settings); }

bool GetUseUserFilter(int32_t tool) { return GetToolBool(tool, "use-user-filter", false); }
void SetUseUserFilter(int32_t tool, bool use) { SetToolBool(tool, "use-user-filter", use); }
std::string GetUserDLLFileName(int32_t tool) { return GetToolText(tool, "user-filter-library", ""); }
void SetUserDLLFileName(int32_t tool, std::string_view filename) { SetToolText(tool, "user-filter-library", filename); }

// The home folder is looked up at each call and not stored, so until a folder is set the answer
// follows the user's current home.
std::string GetDefaultFolder(int32_t tool) { return GetToolText(tool, "default-folder", sv::HomeFolder()); }
void SetDefaultFolder(int32_t tool, std::string_view folder) { SetToolText(tool, "default-folder", folder); }
std::string GetLastOpenedFolder(int32_t tool) { return GetToolText(tool, "last-opened-folder", ""); }
void SetLastOpenedFolder(int32_t tool, std::string_view folder) { SetToolText(tool, "last-opened-folder", folder); }
// This and the next getter take one half each of the same "last-file" value; with nothing stored
// they give an empty name and false.
std::string GetLastMainToolFileName(int32_t tool) { return GetNamedNumber(tool, "last-file").first; }
bool GetLastMainToolFileValue(int32_t tool) { return GetNamedNumber(tool, "last-file").second != 0; }
// Name and flag are replaced together, so a call that leaves out the third argument also turns a
// stored false back into true.
void SetLastMainToolFileName(int32_t tool, std::string_view filename, bool value) {
  SetNamedNumber(tool, "last-file", filename, value ? 1 : 0);
}

// Both members come from one read, so the count belongs to the file named beside it. The name is
// moved explicitly because a structured binding is not moved from on its own in a return.
TChosenTextFiles GetChosenTextFiles(int32_t tool) {
  auto [filename, count] = GetNamedNumber(tool, "chosen-texts");
  return {std::move(filename), count};
}
void SetChosenTextFiles(int32_t tool, std::string_view filename, int32_t count) {
  SetNamedNumber(tool, "chosen-texts", filename, count);
}

// The default is worked out at each call and never stored, so it follows the environment until a
// folder is set.
std::string GetTempZipFolder() { return sv::GetText("temp-zip-folder", DefaultTempZipFolder()); }
void SetTempZipFolder(std::string_view folder) { sv::SetText("temp-zip-folder", folder); }
std::string GetUserReadWriteFolder() { return sv::GetText("user-folder", DefaultUserReadWriteFolder()); }
void SetUserReadWriteFolder(std::string_view folder) { sv::SetText("user-folder", folder); }

// ---- placement and last-used files

int32_t GetToolsOpen(int32_t tool) { return std::max(GetToolInt(tool, "tools-open", 0), 0); }
// Negative counts become 0 here and again in the getter, so a window offset worked out from the
// count cannot turn negative. SetToolsOpen(3, -1) stores 0.
void SetToolsOpen(int32_t tool, int32_t count) { SetToolInt(tool, "tools-open", std::max(count, 0)); }

namespace {
// Indices run from 0 to 15, one for each number of monitors from 1 to 16.
constexpr int32_t kMonitorIndices = 16;
std::string MonitorKey(int32_t index) { return "default-monitor/" + std::to_string(index); }
}  // namespace

// The choice is kept per number of monitors: with two present the index is 1 and the key
// "default-monitor/1", so plugging one in or out does not overwrite the choice made for the other
// arrangement.
int32_t GetDefaultMonitor(int32_t index) {
  return index >= 0 && index < kMonitorIndices ? sv::GetInt32(MonitorKey(index), 0) : 0;
}
void SetDefaultMonitor(int32_t index, int32_t monitor) {
  if (index >= 0 && index < kMonitorIndices) sv::SetInt32(MonitorKey(index), monitor);
}

// The slot is checked with ValidTool because slots have the same range as tools, but it is not a
// tool's setting: the key is "last-used-file/23", without ToolKey. Changing the range of tools
// would change that of the slots too.
std::string GetLastUsedFile(int32_t which) {
  return sv::ValidTool(which) ? sv::GetText("last-used-file/" + std::to_string(which), "") : std::string();
}
void SetLastUsedFile(int32_t which, std::string_view filename) {
  if (sv::ValidTool(which)) sv::SetText("last-used-file/" + std::to_string(which), filename);
}

}  // namespace corvane
