/*
 * Checks how the private temporary folder is chosen and guarded, on real folders in a scratch
 * directory. GetTempFolder is driven through environment variables, and EnsurePrivateFolder is
 * given paths directly. Both must end with a folder of mode 0700 or with a failure, and an
 * existing folder that is too open must fail without being altered.
 */
#include "platform/runtime/tempfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/tests/scratchfolder.h"

namespace corvane {
namespace {

// Uses lstat, so a symbolic link reports its own mode and not that of its target. The failure
// value 0xFFFF has bits outside the 07777 mask and so can't equal a real mode.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

TEST(GetTempFolder, OverrideIsCreatedPrivate) {
  TScratchFolder dir;
  const std::string want = dir / "own";
  // The override is given with a trailing slash, and the answer must come without it.
  TScopedEnv env("CORVANE_TEMP_DIR", (want + "/").c_str());
  TResult<std::string> got = GetTempFolder();
  ASSERT_TRUE(got) << got.Message();
  EXPECT_EQ(got.Value(), want);
  EXPECT_EQ(ModeOf(want), 0700u);
}

TEST(GetTempFolder, UsesTheRuntimeFolderOfTheUser) {
  TScratchFolder dir;
  TScopedEnv own("CORVANE_TEMP_DIR", nullptr);
  TScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
  TResult<std::string> got = GetTempFolder();
  ASSERT_TRUE(got) << got.Message();
  EXPECT_EQ(got.Value(), dir / "corvane");
  EXPECT_EQ(ModeOf(dir / "corvane"), 0700u);
}

TEST(EnsurePrivateFolder, StrictUmaskStillGivesMode0700) {
  TScratchFolder dir;
  // This mask takes the owner's write bit too, so a plain mkdir with 0700 would leave 0500. It
  // holds for the whole process, so it is put back before any check is made.
  const mode_t old = ::umask(0277);
  TStatus ok = EnsurePrivateFolder(dir / "made");
  ::umask(old);
  EXPECT_TRUE(ok) << ok.Message();
  EXPECT_EQ(ModeOf(dir / "made"), 0700u);
}

TEST(EnsurePrivateFolder, HostilePreExistingFolderIsRefusedAndLeftAlone) {
  TScratchFolder dir;
  const std::string open_folder = dir / "open";
  ASSERT_EQ(::mkdir(open_folder.c_str(), 0700), 0);
  // The mode is set by chmod because the umask would cut the one given to mkdir.
  ASSERT_EQ(::chmod(open_folder.c_str(), 0777), 0);
  const std::string real = dir / "real";
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  const std::string link = dir / "link";
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  const std::string file = dir / "file";
  TScratchFolder::Write(file, "x");

  TStatus s1 = EnsurePrivateFolder(open_folder);
  EXPECT_FALSE(s1);
  EXPECT_NE(s1.Message().find("0777"), std::string::npos);
  // Refusal must not tighten the folder: its mode is still 0777.
  EXPECT_EQ(ModeOf(open_folder), 0777u);
  // The link leads to a folder that is accepted under its own path below, so being a link is the
  // only reason to refuse it.
  TStatus s2 = EnsurePrivateFolder(link);
  EXPECT_FALSE(s2);
  EXPECT_NE(s2.Message().find("symbolic link"), std::string::npos);
  EXPECT_FALSE(EnsurePrivateFolder(file));
  EXPECT_TRUE(EnsurePrivateFolder(real));
}

TEST(EnsurePrivateFolder, FolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  TScratchFolder dir;
  const std::string theirs = dir / "theirs";
  ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
  // The mode stays 0700, so ownership alone must cause the refusal.
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  TStatus s = EnsurePrivateFolder(theirs);
  EXPECT_FALSE(s);
  EXPECT_NE(s.Message().find("another user"), std::string::npos);
}

TEST(GetTempFolder, RefusesAHostileOverride) {
  TScratchFolder dir;
  const std::string open_folder = dir / "open";
  ASSERT_EQ(::mkdir(open_folder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open_folder.c_str(), 0755), 0);
  TScopedEnv env("CORVANE_TEMP_DIR", open_folder.c_str());
  // Read access for others is enough to refuse, and the failure is passed on instead of another
  // folder being chosen quietly.
  EXPECT_FALSE(GetTempFolder());
}

}  // namespace
}  // namespace corvane
