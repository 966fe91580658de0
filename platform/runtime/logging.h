// The log file: lines appended while logging is on, from any thread.
//
// Logging is on when the command line says "/log" or the settings say so. "/log" followed by a
// name logs to that file; "/log" as the last parameter logs to "CVlog.txt" in the private temp
// folder. The file is only ever appended to (created 0600 when missing) and is never followed
// through a symbolic link: a link, or anything but a plain file, switches logging off with a
// message through the sink.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Whether lines are being logged.
extern std::atomic<bool> global_keeping_log;

// Appends the text, and a line end unless new_line is false. Nothing while logging is off.
// A log file that cannot be opened safely switches logging off (one message through the sink).
void AddToLogFile(std::string_view text, bool new_line = true);
void SetLogFilename(std::string filename);
std::string GetLogFilename();
// Appends a section line with the date and time.
void StartNewLogSection();

// The command-line rule: the first "/log" among the parameters (empty ones ignored) names the
// log file and switches logging on, with a new section. Answers whether it switched logging on.
bool ApplyLogCommandLine(const std::vector<std::string>& params);
// The settings rule: logging is on when the settings say so, the name is not empty and names an
// existing plain file. Sets the log file name either way; answers whether logging is on.
bool ApplyLogSettings(bool logging_wanted, const std::string& filename);

// The name of the default log file within the temp folder.
inline constexpr std::string_view kDefaultLogName = "CVlog.txt";

}  // namespace corvane
