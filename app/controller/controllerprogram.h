// The stand-in controller of the suite: holds the suite lock, keeps the shared settings ready,
// registers the tools, logs every message it receives and shows their progress.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "platform/controller/controllermessages.h"
#include "platform/controller/messageendpoint.h"

namespace corvane {

struct TControllerOptions {
  std::string log_file;  // "" logs to standard output
  bool once = false;     // end after the first message that is not a registration
  int max_seconds = 0;   // end after this many seconds; 0 runs until a signal ends it
};

class TControllerProgram {
public:
  explicit TControllerProgram(TControllerOptions options) : fOptions(std::move(options)) {}
  ~TControllerProgram();
  TControllerProgram(const TControllerProgram&) = delete;
  TControllerProgram& operator=(const TControllerProgram&) = delete;

  // Runs until SIGTERM or SIGINT, or until the options end it; answers the exit status
  // (0 done, 1 cannot run, 3 another controller holds the suite lock).
  int Run();

private:
  void Log(const std::string& line);
  void Handle(const TControllerFrame& frame);
  void ShowProgress(uint16_t code, int32_t tool);
  void Answer(int32_t tool, uint16_t code);

  TControllerOptions fOptions;
  FILE* fLog = nullptr;
  TMessageEndpoint fEndpoint;
  std::map<int32_t, TWindowHandle> fTools;  // tool number to its registered window
  int32_t fActiveTool = -1;                 // the tool of the last registration
};

// "send TOOL CODE [VALUE]": posts the command to the tool's registered window, on behalf of the
// running controller (1025, or 1026 with a value). Answers the exit status; errors go to stderr.
int SendControllerCommand(int32_t tool, uint16_t code, std::optional<int64_t> value);

}  // namespace corvane
