// Starting the suite's programs, the controller above all: only a configured executable named by
// its absolute path, started directly with an argument vector (no shell, no expansion of
// variables, no raised rights), then a bounded wait until it says it is ready.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// The tool's program file: the settings value "tool/<n>/program" when set, else the tool's
// program in the folder of the running program; "" when neither gives one.
std::string GetToolProgramFilename(int32_t tool);
// An empty name goes back to the program beside the running one.
void SetToolProgramFilename(int32_t tool, std::string_view filename);

// How long StartToolProgram waits for the started program: 30 seconds unless a test shortens it.
void SetProgramStartWait(std::chrono::milliseconds wait);
std::chrono::milliseconds ProgramStartWait();

// Fails, naming the file and the cause, unless it is an absolute name of an existing plain file
// that this user may run.
TStatus CheckProgramFile(const std::string& filename);

// Starts the program with these arguments (argv[0] is its file name) in a session of its own,
// standard input from /dev/null; answers its process id. No shell sees the arguments.
TResult<pid_t> SpawnProgram(const std::string& filename, const std::vector<std::string>& args);
// Waits for the started program in the background, so that it leaves no zombie when it ends.
void ReapProgramWhenEnded(pid_t pid);

// Whether a controller runs: its window is registered and it holds the suite mutex (a window
// registered without the mutex was left by a controller that ended abruptly).
bool ControllerRunning();

// Starts a tool's program and waits, yielding, until it is confirmed ready (the controller: the
// settings report it initialised and name its window; another tool: its window is registered),
// it ends, or the start wait passes. For the controller when one runs: true at once. The parameter, when not empty, is one argument; add_1720 adds the argument "1720".
// Raised rights are refused. A program that cannot be started gives the "Fatal Error" warning and
// false; start-up goes on.
bool StartToolProgram(int32_t tool, std::string_view parameter = {}, bool add_1720 = false, bool elevated = false);

// The start-up step: when the suite mutex is absent (whatever window a controller that ended
// abruptly left registered), starts the controller and waits for it. Answers whether a
// controller is there afterwards.
bool StartControllerWhenMissing();

}  // namespace corvane
