/*
 * Checks the lock by which one controller at a time holds the suite. Acquire takes the lock
 * through a file in the run folder, Release gives it up, and OpenSuiteMutex only looks whether
 * somebody holds it.
 */
#include "platform/controller/suitemutex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/controller/tests/testfolder.h"

namespace corvane {
namespace {

using TSuiteMutexTest = testing::TControllerTest;

TEST_F(TSuiteMutexTest, AbsentMutexIsNotHeldAndLookingDoesNotCreateIt) {
  EXPECT_FALSE(OpenSuiteMutex(kSuiteMutexName));
  EXPECT_FALSE(std::filesystem::exists(fRun + "/Corvane Tools mutex.lock"));
}

TEST_F(TSuiteMutexTest, HolderExcludesASecondHolderUntilReleased) {
  TSuiteMutex a;
  ASSERT_TRUE(a.Acquire(kSuiteMutexName));
  EXPECT_TRUE(std::filesystem::exists(fRun + "/Corvane Tools mutex.lock"));
  EXPECT_TRUE(OpenSuiteMutex(kSuiteMutexName));
  // Looking does not take it.
  EXPECT_TRUE(OpenSuiteMutex(kSuiteMutexName));

  // Exclusion works between two objects of one process as well, so the test needs no second
  // program.
  TSuiteMutex b;
  TStatus s = b.Acquire(kSuiteMutexName);
  EXPECT_FALSE(s);
  EXPECT_NE(s.Message().find("Another controller holds the suite lock"), std::string::npos) << s.Message();

  a.Release();
  EXPECT_FALSE(OpenSuiteMutex(kSuiteMutexName));
  EXPECT_TRUE(b.Acquire(kSuiteMutexName));
  EXPECT_TRUE(OpenSuiteMutex(kSuiteMutexName));
}

TEST_F(TSuiteMutexTest, NamesThatLeaveTheFolderAreRefused) {
  // An empty name, a path upwards, a slash and a leading dot are refused both when taking the lock
  // and when looking.
  for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
    SCOPED_TRACE(name);
    TSuiteMutex m;
    EXPECT_FALSE(m.Acquire(name));
    EXPECT_FALSE(OpenSuiteMutex(name));
  }
}

TEST_F(TSuiteMutexTest, ALinkInPlaceOfTheLockFileIsRefused) {
  const std::string target = fRoot + "/elsewhere";
  // The link's target does not exist; had Acquire followed the link and created the file, the last
  // check would find it.
  std::filesystem::create_symlink(target, fRun + "/Corvane Tools mutex.lock");
  TSuiteMutex m;
  EXPECT_FALSE(m.Acquire(kSuiteMutexName));
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace corvane
