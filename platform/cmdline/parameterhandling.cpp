// The command line of a tool.
#include "platform/cmdline/parameterhandling.h"

#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/tempfolder.h"

namespace corvane {

namespace {

// Set once at start and read from the user-interface thread only.
std::vector<std::string> gParams;
size_t gTaken = 0;  // parameters examined by earlier calls, empty ones included

// Characters, not bytes: a switch letter may be any character.
size_t CharacterCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool IsSwitch(const std::string& s) {
  if (CharacterCount(s) != 2) return false;
  if (s[0] != '-' && s[0] != '/' && s[0] != '\\') return false;
  return s != "//" && s != "\\\\";
}

void ApplySwitch(char letter, uint16_t& flags) {
  switch (letter) {
    case 'C': flags |= kParamSwitchC; break;
    case 'K': flags |= kParamSwitchK; break;
    case 'W': flags |= kParamSwitchW; break;
    case 'I': flags |= kParamSwitchI; break;
    case 'G': flags |= kParamSwitchG; break;
    case 'F': flags = static_cast<uint16_t>((flags | kParamSwitchF) & ~kParamSwitchY); break;
    case 'Y': flags |= kParamSwitchF | kParamSwitchY; break;
    default: break;
  }
}

// The log file named after a "/log" at gParams[gTaken - 1]: the next non-empty parameter (taken
// with it), else the default log in the private temp folder; "" when that folder is unusable.
std::string TakeLogFilename() {
  size_t next = gTaken;
  while (next < gParams.size() && gParams[next].empty()) ++next;
  if (next < gParams.size()) {
    gTaken = next + 1;
    return gParams[next];
  }
  gTaken = gParams.size();
  TResult<std::string> folder = GetTempFolder();
  if (!folder) {
    ShowNotice(TMessageKind::kWarning, folder.Message());
    return {};
  }
  return folder.Value() + "/" + std::string(kDefaultLogName);
}

}  // namespace

void SetProgramParameters(std::vector<std::string> params) {
  gParams = std::move(params);
  gTaken = 0;
}

void SetProgramParameters(int argc, const char* const* argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i] ? argv[i] : "");
  SetProgramParameters(std::move(params));
}

const std::vector<std::string>& ProgramParameters() { return gParams; }

size_t ParametersTaken() { return gTaken; }

void ParseCommandLine(TCVParamsFound& params) {
  params = TCVParamsFound{};
  while (gTaken < gParams.size()) {
    const std::string& p = gParams[gTaken++];
    if (p.empty()) continue;
    if (p == "/log") {
      params.parms_found |= kParamLog;
      params.logfilename = TakeLogFilename();
      if (!params.logfilename.empty()) {
        SetLogFilename(params.logfilename);
        global_keeping_log = true;
        StartNewLogSection();  // an unsafe log file switches logging off again
      }
      continue;
    }
    if (IsSwitch(p)) {
      ApplySwitch(p[1], params.parms_found);
      continue;
    }
    for (int32_t tool = 0; tool < kToolCount; ++tool) {
      const std::string name = GetShortToolFilename(tool);
      if (!name.empty() && name == p) {
        params.parms_found |= kParamToolName;
        params.tool_wanted = tool;
        break;
      }
    }
    if (!params.formatted_params.empty()) params.formatted_params += ' ';
    params.formatted_params += p;
  }
}

}  // namespace corvane
