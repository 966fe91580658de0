/*
 * Checks how logging is switched on, from command line parameters or from saved settings, and what
 * then reaches the log file. The functions under test share process-wide state, the flag
 * global_keeping_log and the log file name, so a TLogGuard resets both after each test or table
 * case. A test usually enables logging in a scratch folder, writes through AddToLogFile and
 * compares the file read back from disk. Where a refusal is expected, a recording sink is
 * installed first so that the message lands there.
 */
#include "platform/runtime/logging.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/runtime/messages.h"
#include "platform/runtime/tests/scratchfolder.h"

namespace corvane {
namespace {

// Leaves logging off and unnamed after each test.
struct TLogGuard {
  ~TLogGuard() {
    global_keeping_log = false;
    SetLogFilename("");
  }
};

// Matches do not overlap, because the search resumes behind the whole match: "aa" in "aaaa" counts
// 2. The part must not be empty, or the position would stop advancing.
int CountOf(const std::string& s, const std::string& part) {
  int n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

TEST(ApplyLogCommandLine, FollowsTheLogParameterRules) {
  TScratchFolder dir;
  const std::string temp = dir / "temp";
  // The test does not create this folder, yet the log is read from it below, so the code under
  // test has to create it.
  TScopedEnv env("CORVANE_TEMP_DIR", temp.c_str());
  const std::string named = dir / "named.log";
  const std::string in_temp = temp + "/CVlog.txt";
  struct TCase {
    std::vector<std::string> params;
    bool on;
    std::string file;
  };
  // Only the parameter right after /log can name the file. If it is empty or absent, the log falls
  // back to CVlog.txt in the temp folder; a document before /log is not taken as the name, and the
  // switch is matched with its case.
  const TCase cases[] = {
      {{"/log"}, true, in_temp},
      {{"doc.kws", "/log"}, true, in_temp},
      {{"/log", ""}, true, in_temp},
      {{"/log", named}, true, named},
      {{"/log", named, "doc.kws"}, true, named},
      {{"/LOG"}, false, ""},
      {{"doc.kws"}, false, ""},
      {{}, false, ""},
  };
  for (const auto& c : cases) {
    TLogGuard guard;
    SetLogFilename("");
    EXPECT_EQ(ApplyLogCommandLine(c.params), c.on) << (c.params.empty() ? "" : c.params[0]);
    EXPECT_EQ(global_keeping_log.load(), c.on);
    if (c.on) {
      EXPECT_EQ(GetLogFilename(), c.file);
      // A new section was begun in that file.
      EXPECT_NE(TScratchFolder::Read(c.file).find("=========="), std::string::npos);
    }
  }
}

TEST(ApplyLogSettings, LogsOnlyToAnExistingPlainFileWhenAsked) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  const std::string existing = dir / "cv.log";
  TScratchFolder::Write(existing, "old\n");
  const std::string link = dir / "link.log";
  ASSERT_EQ(::symlink(existing.c_str(), link.c_str()), 0);
  struct TCase {
    bool wanted;
    std::string file;
    bool on;
  };
  // Of the six cases only the existing plain file turns logging on. A missing file and an empty
  // name are refused silently, which is why just two messages are counted at the end.
  const TCase cases[] = {
      {true, existing, true}, {false, existing, false}, {true, dir / "missing.log", false},
      {true, "", false},      {true, link, false},      {true, dir.Path(), false},
  };
  for (const auto& c : cases) {
    TLogGuard guard;
    EXPECT_EQ(ApplyLogSettings(c.wanted, c.file), c.on) << c.file;
    EXPECT_EQ(global_keeping_log.load(), c.on);
    // The name is kept even when logging stays off.
    EXPECT_EQ(GetLogFilename(), c.file);
  }
  EXPECT_EQ(sink.Count(), 2u);  // the link and the folder are reported
}

TEST(AddToLogFile, AppendsKeepingEarlierContent) {
  TLogGuard guard;
  TScratchFolder dir;
  const std::string log = dir / "cv.log";
  TScratchFolder::Write(log, "earlier line\n");
  // No section heading is begun on this path, unlike with /log; the exact comparison below depends
  // on that.
  ASSERT_TRUE(ApplyLogSettings(true, log));
  AddToLogFile("one");
  // Passing false leaves out the line end, so the next call continues the same line.
  AddToLogFile("two, ", false);
  AddToLogFile("three");
  EXPECT_EQ(TScratchFolder::Read(log), "earlier line\none\ntwo, three\n");
}

TEST(AddToLogFile, WritesNothingWhileLoggingIsOff) {
  TLogGuard guard;
  TScratchFolder dir;
  const std::string log = dir / "cv.log";
  SetLogFilename(log);
  global_keeping_log = false;
  AddToLogFile("hidden");
  // lstat also sees a dangling link, so its failure shows that nothing at all was created under
  // this name.
  struct stat st {};
  EXPECT_NE(::lstat(log.c_str(), &st), 0);
}

TEST(AddToLogFile, CreatesTheLogFileReadableByTheUserOnly) {
  TLogGuard guard;
  TScratchFolder dir;
  const std::string log = dir / "new.log";
  ASSERT_TRUE(ApplyLogCommandLine({"/log", log}));
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AddToLogFile, LogFileThatIsASymlinkIsNotFollowed) {
  TLogGuard guard;
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  const std::string target = dir / "victim.txt";
  TScratchFolder::Write(target, "precious");
  const std::string log = dir / "cv.log";
  ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
  EXPECT_FALSE(ApplyLogCommandLine({"/log", log}));
  AddToLogFile("should go nowhere");
  EXPECT_FALSE(global_keeping_log.load());
  EXPECT_EQ(TScratchFolder::Read(target), "precious");
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_NE(sink.LastText().find("symbolic link"), std::string::npos);
}

TEST(AddToLogFile, LogFileReplacedByASymlinkWhileLoggingIsNotFollowed) {
  TLogGuard guard;
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  const std::string target = dir / "victim.txt";
  TScratchFolder::Write(target, "precious");
  const std::string log = dir / "cv.log";
  ASSERT_TRUE(ApplyLogCommandLine({"/log", log}));
  // Logging is already on with a plain file here, so a check made only when logging starts would
  // miss the swap. The next write has to notice the link and switch logging off.
  ASSERT_EQ(::unlink(log.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
  AddToLogFile("should go nowhere");
  EXPECT_FALSE(global_keeping_log.load());
  EXPECT_EQ(TScratchFolder::Read(target), "precious");
}

TEST(AddToLogFile, NamedPipeInPlaceOfTheLogDoesNotHang) {
  TLogGuard guard;
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  const std::string log = dir / "pipe.log";
  // Opening a pipe for writing normally blocks until a reader opens it, and no reader exists here.
  // Without a guard against this in the log code the test would hang.
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  EXPECT_FALSE(ApplyLogCommandLine({"/log", log}));
  EXPECT_EQ(sink.Count(), 1u);
}

TEST(AddToLogFile, LinesFromManyThreadsStayWhole) {
  TLogGuard guard;
  TScratchFolder dir;
  const std::string log = dir / "cv.log";
  TScratchFolder::Write(log, "");
  ASSERT_TRUE(ApplyLogSettings(true, log));
  const std::string line(300, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) AddToLogFile(line);
    });
  for (auto& t : threads) t.join();
  // 8 threads times 100 lines gives 800. The count shows that lines were not torn, and the size,
  // 800 times 301 bytes, that nothing was lost or added.
  EXPECT_EQ(CountOf(TScratchFolder::Read(log), line + "\n"), 800);
  EXPECT_EQ(TScratchFolder::Read(log).size(), 800 * (line.size() + 1));
}

}  // namespace
}  // namespace corvane
