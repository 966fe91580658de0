// The command line of a tool: "/log" with an optional log file, two-character switches, a tool's
// short name, and the rest joined into the formatted parameters (the file to open).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/identity.h"

namespace corvane {

// Flags of TCVParamsFound::parms_found.
inline constexpr uint16_t kParamLog = 0x0001;
inline constexpr uint16_t kParamToolName = 0x0004;
inline constexpr uint16_t kParamSwitchC = 0x0008;
inline constexpr uint16_t kParamSwitchK = 0x0010;
inline constexpr uint16_t kParamSwitchW = 0x0020;
inline constexpr uint16_t kParamSwitchI = 0x0040;
inline constexpr uint16_t kParamSwitchG = 0x0080;
inline constexpr uint16_t kParamSwitchF = 0x0100;  // F sets it and clears kParamSwitchY
inline constexpr uint16_t kParamSwitchY = 0x0200;  // Y sets it together with kParamSwitchF

struct TCVParamsFound {
  std::string formatted_params;  // every other parameter, in order, joined with single blanks
  std::string logfilename;       // the log file in force after a "/log"
  uint16_t parms_found = 0;      // kParam... flags
  int32_t tool_wanted = kToolNone;
};

// The program's parameters, without the program's own name; the program sets them at start
// (argv from 1 on). Setting them starts the taken-parameters count again.
void SetProgramParameters(std::vector<std::string> params);
void SetProgramParameters(int argc, const char* const* argv);
const std::vector<std::string>& ProgramParameters();

// Fills params from the program's parameters that no earlier call has taken, and marks them
// taken. Empty parameters are passed over. "/log" (exactly, case-sensitive) names the log file
// with the next parameter, or "CVlog.txt" in the private temp folder when it is the last; the log
// file is set and logging switched on with a new section. A parameter of two characters whose
// first is '-', '/' or '\' (but not "//" or "\\") is a switch: C, F, G, I, K, W, Y set their flags,
// other letters nothing. A parameter that is a tool's short file name sets kParamToolName and
// tool_wanted; it and every other parameter go into formatted_params.
void ParseCommandLine(TCVParamsFound& params);

// How many of the program's parameters the calls so far have examined.
size_t ParametersTaken();

}  // namespace corvane
