// Help addresses and xdg-open.
#include "platform/controller/helpaddress.h"

#include <cstdlib>
#include <filesystem>
#include <span>

#include "platform/controller/programstart.h"
#include "platform/runtime/identity.h"
#include "platform/settings/settings.h"

namespace corvane {

namespace {

constexpr std::string_view kHelpURLKey = "help-url";

// Percent-encodes what a file URL's path may not hold as it is.
std::string PathForURL(const std::string& path) {
  // Digits for the two halves of a byte: a blank (0x20) becomes "%20", and a two-byte UTF-8 letter
  // becomes two such groups. The loop variable is unsigned, so c >> 4 stays within 0 to 15.
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Tries the folders of PATH in order and gives the first candidate that CheckProgramFile accepts,
// or "" when PATH is unset or none fits.
std::string FindInPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // After the last entry rest becomes empty, which ends the loop.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // Only absolute entries: an empty or relative one would run a file of the current folder.
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate = std::string(dir) + "/" + std::string(name);
    if (CheckProgramFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace

std::string CorvaneHelpURL() {
  if (std::optional<TSettingsBytes> v = SharedSettingsStore().Get(kHelpURLKey); v && !v->empty()) {
    std::string url(v->begin(), v->end());
    // HelpURLForContext appends "index.html" directly, so a stored address without the closing
    // slash gets one here.
    if (url.back() != '/') url += '/';
    return url;
  }
  // One level up from the programs: /usr/bin gives /usr. For /bin the result is "/", which already
  // ends in a slash and gets no second one.
  const std::filesystem::path prefix = std::filesystem::path(RunningProgramFolder()).parent_path();
  std::string folder = prefix.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return "file://" + PathForURL(folder + "share/doc/corvane/help/");
}

void SetCorvaneHelpURL(std::string_view url) {
  // An empty address removes the key instead of storing an empty value. A failure is not returned
  // to the caller but goes to ReportSettingsMessage.
  TStatus s = url.empty() ? SharedSettingsStore().Remove(kHelpURLKey)
                          : SharedSettingsStore().Set(kHelpURLKey, std::span(reinterpret_cast<const uint8_t*>(url.data()), url.size()));
  if (!s) ReportSettingsMessage(s.Message());
}

std::string HelpURLForContext(int32_t n) { return CorvaneHelpURL() + "index.html" + "?contextid=" + std::to_string(n); }

// Success means that xdg-open was started, not that a page appeared; its later exit status is not
// seen here.
TStatus OpenHelpURL(const std::string& url) {
  // xdg-open would take a leading "-" for an option.
  if (url.empty() || url.front() == '-') return TStatus::Fail("\"" + url + "\" is not a help address.");
  const std::string opener = FindInPath("xdg-open");
  if (opener.empty()) return TStatus::Fail("Cannot open the help page " + url + ": xdg-open is not installed.");
  TResult<pid_t> pid = SpawnProgram(opener, {url});
  if (!pid) return TStatus::Fail("Cannot open the help page " + url + ": " + pid.Message());
  // Nothing waits for the child here, so its process id is handed on to be collected when it ends.
  ReapProgramWhenEnded(pid.Value());
  return {};
}

}  // namespace corvane
