// corvane-controller: the suite's stand-in controller.
//
//   corvane-controller [--log FILE] [--once] [--max-seconds N]
//   corvane-controller send TOOL CODE [VALUE]
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/controller/controllerprogram.h"

namespace {

// Reads the command line and takes one of two paths: "send" as the first argument posts a single
// command and ends, while other arguments fill the options for a controller run. Either path
// supplies the exit status. Malformed arguments end with status 2 before the settings or the lock
// are touched.
constexpr const char* kUsage =
    "usage: corvane-controller [--log FILE] [--once] [--max-seconds N]\n"
    "       corvane-controller send TOOL CODE [VALUE]\n"
    "\n"
    "Runs the suite's controller: holds the suite lock, registers the tools, logs every message\n"
    "it receives and shows progress. --once ends after the first message that is not a\n"
    "registration, --max-seconds after N seconds; SIGTERM and SIGINT end it cleanly.\n"
    "send posts the command CODE (with VALUE: as message 1026) to the registered window of TOOL.\n";

// Accepts the text only if all of it is a number that fits T: "12x", an empty text and, for
// uint16_t, "70000" give nullopt. A leading "+" or space is refused as well.
template <class T>
std::optional<T> Number(std::string_view text) {
  T v{};
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A null problem means that help was asked for: the text goes to standard output with status 0.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "corvane-controller: %s\n", problem);
  std::fputs(kUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace corvane;
  // Recognised only in first place; after an option such as --once, "send" is an unknown option.
  if (argc >= 2 && std::strcmp(argv[1], "send") == 0) {
    if (argc != 4 && argc != 5) return Usage("send needs TOOL and CODE, and at most a VALUE.");
    const auto tool = Number<int32_t>(argv[2]);
    const auto code = Number<uint16_t>(argv[3]);
    if (!tool || *tool < 0 || *tool > 255) return Usage("TOOL must be a number from 0 to 255.");
    if (!code) return Usage("CODE must be a number from 0 to 65535.");
    std::optional<int64_t> value;
    if (argc == 5) {
      value = Number<int64_t>(argv[4]);
      if (!value) return Usage("VALUE must be a whole number.");
    }
    return SendControllerCommand(*tool, *code, value);
  }

  TControllerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return Usage(nullptr);
    if (a == "--once") {
      options.once = true;
    } else if (a == "--log" && i + 1 < argc) {
      options.log_file = argv[++i];
    } else if (a == "--max-seconds" && i + 1 < argc) {
      const auto n = Number<int>(argv[++i]);
      if (!n || *n <= 0) return Usage("--max-seconds needs a whole number above 0.");
      options.max_seconds = *n;
    } else {
      // Also reached by --log or --max-seconds as the last argument, since both need a value after
      // them. The temporary string lives until Usage returns, so its pointer stays valid.
      return Usage(("unknown option " + std::string(a)).c_str());
    }
  }
  TControllerProgram program(std::move(options));
  return program.Run();
}
