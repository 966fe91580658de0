// Runs the built corvane-kw for the command tests: its exit code, standard output and error.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace corvane::testing {

// `command` is a shell command line of the test's own making; standard error goes to errFile.
inline int RunCommandLine(const std::string& command, const std::string& errFile, std::string& out,
                          std::string& err) {
  const std::string cmd = command + " 2>'" + errFile + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  out.clear();
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = ::pclose(p);
  std::ifstream e(errFile);
  err.assign(std::istreambuf_iterator<char>(e), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh folder of the running test's own (prefix, process and test name) with a "cfg" folder
// that the program takes as its settings folder.
inline std::filesystem::path FreshProgramTestFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir / "cfg");
  ::setenv("CORVANE_CONFIG_DIR", (dir / "cfg").c_str(), 1);
  return dir;
}

}  // namespace corvane::testing
