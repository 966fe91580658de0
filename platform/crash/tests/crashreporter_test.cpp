/*
 * Makes child processes crash in several ways, then examines from the surviving test process the
 * report, hook trace or log left on the disk. EXPECT_EXIT runs its block in the child, so
 * handlers, hooks and log settings made there vanish with it and the parent judges by files. A
 * block sets up the reporter first and fails last, and the child must still die of the original
 * signal. The last test crashes nothing and checks only the names.
 */
#include "platform/crash/crashreporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/crash/processingstep.h"
#include "platform/runtime/logging.h"

namespace corvane {
namespace {

// A file that is missing or cannot be opened gives "", so a report that was never written shows up
// as a failed search in the caller.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Moves on by one character after a hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Gives each test its own new directory, so one test's report cannot be taken for another's.
class TCrashReporterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/cvcrash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fRoot = pattern;
    // The report's name, worked out apart from the reporter.
    fProgram = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  }
  void TearDown() override {
    // The error_code form keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(fRoot, ec);
  }
  std::string ReportIn(const std::string& folder) const { return folder + "/" + fProgram + ".elf"; }

  std::string fRoot;
  std::string fProgram;
};

// Besides the signal, the child's stderr must contain the quoted message.
TEST_F(TCrashReporterTest, RaisedSignalWritesAReportIntoTheFolder) {
  EXPECT_EXIT(
      {
        InstallCrashReporter(fRoot);
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "stopped by a failure");
  const std::string report = ReadAll(ReportIn(fRoot));
  // rfind from position 0 can match only at the very start, so this checks that the report begins
  // with the title.
  EXPECT_EQ(report.rfind("Corvane error report\n", 0), 0u) << report;
  EXPECT_NE(report.find("Reason: signal " + std::to_string(SIGSEGV) + " (SIGSEGV)\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
  // The slash demands at least one module, listed by its absolute path.
  EXPECT_NE(report.find("\nModules:\n/"), std::string::npos);
  // Written whole under its own name: no temporary file is left.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(fRoot)) (void)e, ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(TCrashReporterTest, RealFaultAndAbortAreReported) {
  struct Row {
    int signal;
    const char* name;
    void (*fail)();
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointers of Row.
  const Row rows[] = {
      {SIGSEGV, "SIGSEGV", [] {
         // A page that may not be touched (a null store would be caught by the sanitizers first).
         void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       }},
      {SIGABRT, "SIGABRT", [] { std::abort(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Clears the report of the row before, so that a child which writes nothing cannot pass on an
    // old file; in the first round there is nothing to remove, which is no error.
    std::filesystem::remove(ReportIn(fRoot));
    EXPECT_EXIT(
        {
          InstallCrashReporter(fRoot);
          r.fail();
        },
        ::testing::KilledBySignal(r.signal), "");
    const std::string report = ReadAll(ReportIn(fRoot));
    EXPECT_NE(report.find("Reason: signal " + std::to_string(r.signal) + " (" + r.name + ")"), std::string::npos) << report;
  }
}

// The exception has to meet a noexcept boundary: one that merely left the EXPECT_EXIT block would
// be caught by the test framework and would not reach the terminate handler.
[[noreturn]] void ThrowDiskOnFire() { throw std::runtime_error("disk on fire"); }
// An exception leaving a noexcept function ends the program through the terminate handler.
void NoExceptBoundary() noexcept { ThrowDiskOnFire(); }

TEST_F(TCrashReporterTest, UncaughtExceptionIsReportedOnce) {
  EXPECT_EXIT(
      {
        InstallCrashReporter(fRoot);
        NoExceptBoundary();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  const std::string report = ReadAll(ReportIn(fRoot));
  // Ending through terminate also raises SIGABRT, which has a handler of its own. One "Reason: "
  // rules out a second entry in the file, and the next check rules out that the abort's report
  // replaced the exception's.
  EXPECT_EQ(Count(report, "Reason: "), 1u) << report;
  EXPECT_NE(report.find("Reason: uncaught exception: disk on fire\n"), std::string::npos) << report;
}

TEST_F(TCrashReporterTest, ReportGivesTheLastProcessingStep) {
  EXPECT_EXIT(
      {
        InstallCrashReporter(fRoot);
        NoteProcessingStep("Loading texts", "ReadTheText");
        std::raise(SIGBUS);
      },
      ::testing::KilledBySignal(SIGBUS), "");
  EXPECT_NE(ReadAll(ReportIn(fRoot)).find("Last step: Loading texts: ReadTheText\n"), std::string::npos);
}

// The hooks of the test: one character per call into a file.
int gHookFd = -1;
// Uses the bare write call because it runs inside a signal handler, where streams are not allowed.
// The "!" uses the result, since a cast to void alone does not quiet the compiler's unused-result
// warning.
void Put(char c) { (void)!::write(gHookFd, &c, 1); }
void TestNoticed() { Put('N'); }
// One digit is enough, as the highest action is 8.
void TestStep(int32_t action) { Put(static_cast<char>('0' + action)); }
void TestFailed(int32_t action) { Put('F'), Put(static_cast<char>('0' + action)); }

TEST_F(TCrashReporterTest, CallsTheHooksInOrderAndSendsNothing) {
  const std::string trace = fRoot + "/hooks.txt";
  EXPECT_EXIT(
      {
        gHookFd = ::open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        InstallCrashReporter(fRoot, TCrashHooks{&TestNoticed, &TestStep, &TestFailed});
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  // Noticed, show, shown, save, saved, quit: no step 4 or 5 (sending).
  EXPECT_EQ(ReadAll(trace), "N01238");
}

// The folder is never created, so the report file cannot be opened.
TEST_F(TCrashReporterTest, UnwritableFolderGivesTheFailedSaveStep) {
  const std::string trace = fRoot + "/hooks.txt";
  const std::string missing = fRoot + "/missing";
  EXPECT_EXIT(
      {
        gHookFd = ::open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        InstallCrashReporter(missing, TCrashHooks{&TestNoticed, &TestStep, &TestFailed});
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  // Show, shown and save run as usual (0, 1, 2), then the failure hook gives F2 for the save step.
  // Saved (3) is left out, but quit (8) still follows.
  EXPECT_EQ(ReadAll(trace), "N012F28");
}

TEST_F(TCrashReporterTest, SuiteHooksLogEachStepAndTheReportFolderIsUsed) {
  const std::string log = fRoot + "/tool.log";
  const std::string user = fRoot + "/user";
  std::filesystem::create_directory(user);
  // The temporary stream closes at the end of the statement, so an empty log is on the disk before
  // the child starts.
  std::ofstream(log) << "";
  EXPECT_EXIT(
      {
        ApplyLogSettings(true, log);
        InstallCrashReporter(fRoot);
        SetCrashReportFolder(user);
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  const std::string text = ReadAll(log);
  const std::string lines[] = {
      "Corvane Error noticed\n",
      "Outputpath = " + user + "\n",
      "Module 1: /",
      "Showing error\n",
      "finished showing\n",
      "Saving error in " + ReportIn(user) + "\n",
      "Saved\n",
      "Quitting\n",
  };
  // Each line is sought from the end of the one before, which checks the order while allowing
  // other lines in between. The ASSERT stops the loop on a miss, before npos could enter the next
  // position.
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\n" << text;
    at = found + line.size();
  }
  EXPECT_EQ(text.find("mail"), std::string::npos);
  // The failure switched the output to the user's folder, so the folder given at installation must
  // stay without a report.
  EXPECT_FALSE(std::filesystem::exists(ReportIn(fRoot)));
  EXPECT_NE(ReadAll(ReportIn(user)).find("(SIGSEGV)"), std::string::npos);
}

// The signal comes after the finalising, which shows that the handlers still work then and that
// the report goes back to the installed folder. The "user" folder does not exist, so a report
// still aimed at it could not be saved.
TEST_F(TCrashReporterTest, FinaliseLogsTheEndAndForgetsTheReportFolder) {
  const std::string log = fRoot + "/tool.log";
  std::ofstream(log) << "";
  EXPECT_EXIT(
      {
        ApplyLogSettings(true, log);
        InstallCrashReporter(fRoot);
        SetCrashReportFolder(fRoot + "/user");
        FinaliseCrashReporter();
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  const std::string text = ReadAll(log);
  EXPECT_NE(text.find("quitting exception_handling_unit\n" + std::string(50, '*') + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Outputpath = " + fRoot + "\n"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(ReportIn(fRoot)));
}

// Installs the reporter in the test process itself, without a child, because nothing fails here;
// the hooks are all null.
TEST_F(TCrashReporterTest, ReportFileNameIsTheProgramsNameInTheFolder) {
  InstallCrashReporter(fRoot, TCrashHooks{});
  EXPECT_EQ(CrashOutputFolder(), fRoot);
  EXPECT_EQ(CrashReportFileName(), ReportIn(fRoot));
}

}  // namespace
}  // namespace corvane
