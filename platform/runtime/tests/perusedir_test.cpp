/*
 * Checks a folder walker that hands matching files to OnFile, asks OnFolder whether to enter a
 * folder and can look inside zip archives. The fixture builds a small tree with two symlinks for
 * each test, and its Walk helper collects paths relative to the root. Callbacks must be set before
 * the walk starts, since results arrive through them. Returning false from OnFile ends the walk,
 * while from OnFolder it only passes that folder over.
 */
#include "platform/runtime/perusedir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/runtime/tests/scratchfolder.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

// root/a.txt, root/b.TXT, root/c.dat, root/sub/d.txt, root/sub/loop -> root, root/again -> sub
class TPeruseTree : public testing::Test {
protected:
  void SetUp() override {
    root = dir / "root";
    ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0700), 0);
    TScratchFolder::Write(root + "/a.txt", "aaa");
    TScratchFolder::Write(root + "/b.TXT", "b");
    TScratchFolder::Write(root + "/c.dat", "c");
    TScratchFolder::Write(root + "/sub/d.txt", "dd");
    // Following this link leads back to the root, so a walker that did not remember visited
    // folders would go round in circles.
    ASSERT_EQ(::symlink(root.c_str(), (root + "/sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/sub").c_str(), (root + "/again").c_str()), 0);
  }

  // The callbacks set here refer to locals of this call and stay in the walker afterwards, so the
  // walker must not be run again without setting new ones.
  std::vector<std::string> Walk(TPeruseDir& walker, std::vector<std::string>* folders = nullptr) {
    std::vector<std::string> found;
    walker.OnFile = [&](const TPeruseFile& f) {
      // Cuts off the root and the slash behind it, turning "<root>/sub/d.txt" into "sub/d.txt".
      found.push_back(f.FullName().substr(root.size() + 1));
      return true;
    };
    if (folders) walker.OnFolder = [&](const std::string& folder) {
      folders->push_back(folder);
      return true;
    };
    EXPECT_TRUE(walker.Walk(root));
    return found;
  }

  TScratchFolder dir;
  std::string root;
};

TEST_F(TPeruseTree, VisitsEachFolderOnceThroughASymlinkLoop) {
  TPeruseDir walker("*.txt");
  std::vector<std::string> folders;
  const auto found = Walk(walker, &folders);
  // The files of a folder come before those of its subfolders. "again" is reached before "sub", so
  // d.txt appears under the link's name and not a second time.
  EXPECT_EQ(found, (std::vector<std::string>{"a.txt", "b.TXT", "again/d.txt"}));
  EXPECT_EQ(walker.FilesFound(), 3);
  EXPECT_EQ(folders.size(), 2u);  // root and, once, sub (reached first as "again")
  EXPECT_FALSE(walker.Stopped());
}

TEST_F(TPeruseTree, StaysInTheRootWithoutSubfolders) {
  TPeruseDir walker("*.txt;*.dat", "*.*", false);
  EXPECT_EQ(Walk(walker), (std::vector<std::string>{"a.txt", "b.TXT", "c.dat"}));
}

TEST_F(TPeruseTree, FolderMasksChooseTheSubfoldersEntered) {
  // The mask lets "sub" in and keeps "again" out. It is not applied to the root, whose own name
  // does not match it.
  TPeruseDir walker("*.*", "s*");
  EXPECT_EQ(Walk(walker), (std::vector<std::string>{"a.txt", "b.TXT", "c.dat", "sub/d.txt"}));
}

TEST_F(TPeruseTree, FolderCallbackCanPassAFolderOver) {
  TPeruseDir walker("*.txt");
  std::vector<std::string> found;
  // The callback is asked about the root as well, so it has to accept that one for any file to be
  // found.
  walker.OnFolder = [&](const std::string& folder) { return folder == root; };
  walker.OnFile = [&](const TPeruseFile& f) {
    found.push_back(f.name);
    return true;
  };
  ASSERT_TRUE(walker.Walk(root));
  EXPECT_EQ(found, (std::vector<std::string>{"a.txt", "b.TXT"}));
}

TEST_F(TPeruseTree, FileCallbackOrStopStateEndsTheWalk) {
  TPeruseDir first("*.*");
  int calls = 0;
  // The first file returns true and the second false, so the count stops at 2. Walk still returns
  // true, because being stopped is not a failure.
  first.OnFile = [&](const TPeruseFile&) { return ++calls < 2; };
  ASSERT_TRUE(first.Walk(root));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(first.Stopped());

  TPeruseDir second("*.*");
  calls = 0;
  second.OnFile = [&](const TPeruseFile&) {
    ++calls;
    SetPanicState(kStopNow);
    return true;
  };
  ASSERT_TRUE(second.Walk(root));
  // The state is global and would stop the walks of later tests too, so it is reset before the
  // checks.
  SetPanicState(kRunOn);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(second.Stopped());
}

TEST_F(TPeruseTree, ReportsSizeAndModificationDate) {
  TPeruseDir walker("a.txt", "*.*", false);
  TPeruseFile got;
  walker.OnFile = [&](const TPeruseFile& f) {
    got = f;
    return true;
  };
  ASSERT_TRUE(walker.Walk(root + "/"));
  // The root was given with a trailing slash, which must not show up in the reported folder.
  EXPECT_EQ(got.folder, root);
  EXPECT_EQ(got.size, 3);
  EXPECT_GT(got.modified, 2451545.0);
  EXPECT_TRUE(got.zip_file.empty());
}

TEST_F(TPeruseTree, WalksIntoZipArchivesWhenAsked) {
  const std::string zip_path = root + "/texts.zip";
  int err = 0;
  zip_t* z = zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const char* name : {"x.txt", "inner/y.txt", "z.dat"}) {
    // The last argument 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
    // it has to live until then, which a string literal does.
    zip_source_t* src = zip_source_buffer(z, "hello", 5, 0);
    ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(z), 0);

  TPeruseDir into("*.txt", "*.*", false, true);
  std::vector<TPeruseFile> members;
  into.OnFile = [&](const TPeruseFile& f) {
    // The plain files a.txt and b.TXT arrive here too; an empty zip_file tells them from archive
    // members.
    if (!f.zip_file.empty()) members.push_back(f);
    return true;
  };
  int64_t progress_total = -1;
  into.OnZipRead = [&](const std::string&, int64_t, int64_t total) { progress_total = total; };
  ASSERT_TRUE(into.Walk(root));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "x.txt");
  EXPECT_EQ(members[0].zip_entry, 1);
  EXPECT_EQ(members[1].name, "y.txt");
  EXPECT_EQ(members[1].inner_folder, "inner");
  // Entries count from 1 in archive order. The member in "inner" is found although subfolders are
  // switched off for this walk.
  EXPECT_EQ(members[1].zip_entry, 2);
  EXPECT_EQ(members[1].size, 5);
  EXPECT_EQ(members[1].FullName(), zip_path + "/inner/y.txt");
  // The total covers all three entries, including z.dat, which the mask rejects.
  EXPECT_EQ(progress_total, 3);

  TPeruseDir plain("*.zip", "*.*", false, false);
  EXPECT_EQ(Walk(plain), (std::vector<std::string>{"texts.zip"}));
}

TEST(TPeruseDir, FailsOnARootThatIsNoFolder) {
  TScratchFolder dir;
  TScratchFolder::Write(dir / "f", "x");
  TPeruseDir walker;
  EXPECT_FALSE(walker.Walk(dir / "f"));
  EXPECT_FALSE(walker.Walk(dir / "missing"));
}

TEST(TPeruseDir, MatchesMasksWithoutCase) {
  struct TCase {
    const char* name;
    const char* masks;
    bool match;
  };
  // Blanks after a semicolon are ignored, "*.*" also matches a name without a dot, and an empty
  // mask list matches nothing.
  const TCase cases[] = {
      {"a.TXT", "*.txt", true},    {"a.txt", "*.dat; *.txt", true}, {"a.txt", "*.dat", false},
      {"noext", "*.*", true},      {"a.txt", "", false},           {"text1.txt", "text?.txt", true},
      {".hidden", "*.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TPeruseDir::MatchesMasks(c.name, c.masks), c.match) << c.name << " " << c.masks;
}

}  // namespace
}  // namespace corvane
