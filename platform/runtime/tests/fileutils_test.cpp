/*
 * Runs the file helpers against real files in a scratch folder made for each test. Failures that a
 * disk will not give on demand come from a replaced TFileOps, questions are answered through a
 * recording sink, and program starts are caught by a replaced starter. Those replacements, the
 * program folder and the silent flag are global, so they are put back before the next test can
 * meet them. Most failure cases check two things: the result is false, and the files hold what
 * they held before.
 */
#include "platform/runtime/fileutils.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/tests/scratchfolder.h"

namespace corvane {
namespace {

// Overrides the rename alone, so everything up to that step still goes through the base class. It
// sets errno as a real failure would.
class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

// Puts the given operations in place and restores the previous ones at the end of the scope. It
// must be declared after the object it installs, so that it is destroyed first and the global
// pointer never outlives its target.
struct TOpsGuard {
  TFileOps* old;
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // A real mode is at most 07777, or 0xFFF, so 0xFFFF cannot be mistaken for one when stat fails.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

TEST(DriveAndFileExist, TellsFilesFoldersAndMissingNamesApart) {
  TScratchFolder dir;
  const std::string file = dir / "a.txt", link = dir / "link.txt", dangling = dir / "dangling";
  TScratchFolder::Write(file, "12345");
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  // The target is never created, so this link must count as missing, while the other counts as the
  // file it leads to.
  ASSERT_EQ(::symlink((dir / "nothing").c_str(), dangling.c_str()), 0);
  struct TCase {
    std::string path;
    bool file, folder;
    int64_t size;
  };
  // FileSize gives -1 for anything but a file, which keeps a folder or missing name apart from an
  // empty file's 0.
  const TCase cases[] = {
      {file, true, false, 5}, {link, true, false, 5}, {dir.Path(), false, true, -1},
      {dir / "missing", false, false, -1}, {dangling, false, false, -1}, {"", false, false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveAndFileExist(c.path), c.file) << c.path;
    EXPECT_EQ(DriveAndFolderExist(c.path), c.folder) << c.path;
    EXPECT_EQ(FileSize(c.path), c.size) << c.path;
  }
}

TEST(GetFileStatusOfAFile, LeavesNetworkFilesUncheckedUnlessAsked) {
  TScratchFolder dir;
  TScratchFolder::Write(dir / "a.txt", "x");
  EXPECT_EQ(GetFileStatusOfAFile(dir / "a.txt", false), kFilePresent);
  EXPECT_EQ(GetFileStatusOfAFile(dir / "b.txt", false), kFileMissing);
  // Two leading slashes, of either kind, mark a network name. Without the last argument it is
  // reported as not checked, not as missing; with it the path is looked up and found absent.
  EXPECT_EQ(GetFileStatusOfAFile("//server/share/a.txt", false), kFileNotChecked);
  EXPECT_EQ(GetFileStatusOfAFile("\\\\server\\share\\a.txt", false), kFileNotChecked);
  EXPECT_EQ(GetFileStatusOfAFile("//server/share/a.txt", true), kFileMissing);
}

TEST(ConvertATextFileAnsiToUTF16, RewritesTheTextAsUTF16KeepingTheMode) {
  TScratchFolder dir;
  const std::string f = dir / "t.txt";
  TScratchFolder::Write(f, "caf\xE9");
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  ASSERT_TRUE(ConvertATextFileAnsiToUTF16(f, 1252));
  // The count is given because the text contains NULs: two bytes of mark and four units of two
  // bytes make 10. The literal is split since the "c" would otherwise be read as part of the
  // hexadecimal escape.
  EXPECT_EQ(TScratchFolder::Read(f), std::string("\xFF\xFE" "c\0a\0f\0\xE9\0", 10));
  EXPECT_EQ(ModeOf(f), 0640u);
  // Already UTF-16: left as it is.
  ASSERT_TRUE(ConvertATextFileAnsiToUTF16(f, 1251));
  EXPECT_EQ(TScratchFolder::Read(f).size(), 10u);
  // A UTF-8 signature wins over the code page.
  const std::string u = dir / "u.txt";
  TScratchFolder::Write(u, "\xEF\xBB\xBF\xC3\xA9");
  // C3 A9 is one character in UTF-8, U+00E9, so the result is the mark and one unit, 4 bytes.
  // Decoding by 1251 would give a unit for each byte.
  ASSERT_TRUE(ConvertATextFileAnsiToUTF16(u, 1251));
  EXPECT_EQ(TScratchFolder::Read(u), std::string("\xFF\xFE\xE9\0", 4));
}

TEST(ConvertATextFileAnsiToUTF16, FailureLeavesTheFileAsItWas) {
  TScratchFolder dir;
  const std::string f = dir / "t.txt";
  TScratchFolder::Write(f, "caf\xE9");
  // No code page has this number, so the conversion must stop before it touches the file.
  EXPECT_FALSE(ConvertATextFileAnsiToUTF16(f, 12345));
  EXPECT_EQ(TScratchFolder::Read(f), "caf\xE9");
  {
    // The new text cannot take the old file's place when the rename fails, so the old bytes must
    // remain. The inner scope brings the normal operations back for the calls below.
    TFailingRename failing;
    TOpsGuard guard(&failing);
    EXPECT_FALSE(ConvertATextFileAnsiToUTF16(f, 1252));
  }
  EXPECT_EQ(TScratchFolder::Read(f), "caf\xE9");
  EXPECT_FALSE(ConvertATextFileAnsiToUTF16(dir / "missing.txt", 1252));
}

TEST(FileBufferType, ClassifiesByMarkAndContents) {
  struct TCase {
    std::string bytes;
    uint32_t kind;
  };
  // E9 alone at the end is not valid UTF-8, so that text counts as 8-bit, while C3 A9 is a
  // complete sequence. Pure ASCII counts as 8-bit too unless a signature says otherwise. A NUL
  // without a UTF-16 mark makes it binary, and an empty buffer has no kind.
  const TCase cases[] = {
      {"plain ascii", kContentsAnsi},
      {"caf\xE9", kContentsAnsi},
      {"caf\xC3\xA9", kContentsUtf8},
      {"\xEF\xBB\xBFplain", kContentsUtf8},
      {std::string("\xFF\xFE" "a\0", 4), kContentsUtf16},
      {std::string("\xFE\xFF\0a", 4), kContentsUtf16BE},
      {"PK\x03\x04rest", kContentsZip},
      {"%PDF-1.4", kContentsDocument},
      {"{\\rtf1\\ansi", kContentsDocument},
      {std::string("ab\0cd", 5), kContentsBinary},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FileBufferType(c.bytes.data(), c.bytes.size(), true), c.kind) << c.bytes;
  TScratchFolder dir;
  TScratchFolder::Write(dir / "t.txt", "caf\xC3\xA9");
  EXPECT_EQ(FileContentsType(dir / "t.txt", false), kContentsUtf8);
  EXPECT_EQ(FileContentsType(dir / "missing", false), 0u);
  EXPECT_EQ(FileContentsComparison(kContentsZip, kContentsAnsi), 1);
}

TEST(InsertIntoFile, InsertsAtThePositionAndRefusesOnePastTheEnd) {
  TScratchFolder dir;
  const std::string a = dir / "a.txt", w = dir / "w.txt";
  TScratchFolder::Write(a, "hello world");
  // Position 6 is just after "hello " in bytes; 100 lies past the end and must not pad the file.
  ASSERT_TRUE(InsertIntoFileA(a, "<b>", 6));
  EXPECT_EQ(TScratchFolder::Read(a), "hello <b>world");
  EXPECT_FALSE(InsertIntoFileA(a, "x", 100));
  EXPECT_EQ(TScratchFolder::Read(a), "hello <b>world");
  TScratchFolder::Write(w, std::string("\xFF\xFEh\0i\0", 6));
  // Here the position counts UTF-16 units, the mark included, so 2 means byte 4. Three units go
  // in, and 6 bytes become 12.
  ASSERT_TRUE(InsertIntoFileW(w, u"<\u00E9>", 2));  // after the mark and "h"
  EXPECT_EQ(TScratchFolder::Read(w), std::string("\xFF\xFEh\0<\0\xE9\0>\0i\0", 12));
  EXPECT_FALSE(InsertIntoFileW(w, u"x", -1));
}

TEST(RemovedEmptyFolder, RemovesOnlyAnEmptyFolder) {
  TScratchFolder dir;
  const std::string empty = dir / "empty", full = dir / "full";
  ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(full.c_str(), 0700), 0);
  // One file inside is enough for a refusal, and it must survive the attempt.
  TScratchFolder::Write(full + "/x", "x");
  EXPECT_TRUE(RemovedEmptyFolder(empty));
  EXPECT_FALSE(DriveAndFolderExist(empty));
  EXPECT_FALSE(RemovedEmptyFolder(full));
  EXPECT_TRUE(DriveAndFileExist(full + "/x"));
}

TEST(ConvertedAppFolderInFilename, SwapsTheProgramFolderForTheMarkerAndBack) {
  // Given with a trailing slash, yet the stored name has a single slash after the marker. Mode 1
  // puts the marker in and mode 0 takes it out.
  SetAppFolder("/opt/corvane/");
  const std::string stored = ConvertedAppFolderInFilename("/opt/corvane/data/x.txt", 1);
  EXPECT_EQ(stored, std::string(kAppFolderMarker) + "/data/x.txt");
  EXPECT_EQ(ConvertedAppFolderInFilename(stored, 0), "/opt/corvane/data/x.txt");
  // The folder must match up to a delimiter, so "/opt/corvanefoo" is not taken for "/opt/corvane".
  EXPECT_EQ(ConvertedAppFolderInFilename("/opt/corvanefoo/x.txt", 1), "/opt/corvanefoo/x.txt");
  EXPECT_EQ(ConvertedAppFolderInFilename("/home/u/x.txt", 0), "/home/u/x.txt");
  // A stored name follows the program when its folder changes, which is the use of the marker.
  SetAppFolder("/elsewhere");
  EXPECT_EQ(ConvertedAppFolderInFilename(stored, 0), "/elsewhere/data/x.txt");
  SetAppFolder("");
}

TEST(ForcedToBeNewFile, NumbersTheNameUntilItIsFree) {
  TScratchFolder dir;
  EXPECT_EQ(ForcedToBeNewFile(dir / "a.txt"), dir / "a.txt");
  TScratchFolder::Write(dir / "a.txt", "");
  // Numbering begins at 2 and goes before the extension.
  EXPECT_EQ(ForcedToBeNewFile(dir / "a.txt"), dir / "a (2).txt");
  TScratchFolder::Write(dir / "a (2).txt", "");
  EXPECT_EQ(ForcedToBeNewFile(dir / "a.txt"), dir / "a (3).txt");
  ASSERT_EQ(::mkdir((dir / "v1.0").c_str(), 0700), 0);
  TScratchFolder::Write(dir / "v1.0/name", "");
  // The dot in "v1.0" belongs to the folder, so the name has no extension and the number goes at
  // its end.
  EXPECT_EQ(ForcedToBeNewFile(dir / "v1.0/name"), dir / "v1.0/name (2)");
  EXPECT_EQ(IntToDecStr(-1234567), "-1,234,567");
}

TEST(OKToOverwrite, AsksOnlyForAnExistingFile) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  EXPECT_TRUE(OKToOverwrite(dir / "new.txt"));
  EXPECT_EQ(sink.Count(), 0u);
  TScratchFolder::Write(dir / "old.txt", "x");
  sink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(OKToOverwrite(dir / "old.txt"));
  // The one queued answer is used up, so this question gets the default.
  EXPECT_FALSE(OKToOverwrite(dir / "old.txt"));  // the default is no
  EXPECT_EQ(sink.Count(), 2u);
  Global_run_without_error_messages = true;
  EXPECT_FALSE(OKToOverwrite(dir / "old.txt"));
  // Reset by hand, since later tests in the same process expect their questions to be recorded.
  Global_run_without_error_messages = false;
}

TEST(OKToOverwriteWithBackup, KeepsTheOldFileAsABackupCopy) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  const std::string f = dir / "out.kws";
  TScratchFolder::Write(f, "version 1");
  // An earlier backup is replaced, not kept beside the new one.
  TScratchFolder::Write(f + ".bak", "older backup");
  sink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(OKToOverwriteWithBackup(f));
  EXPECT_EQ(TScratchFolder::Read(f + ".bak"), "version 1");
  EXPECT_EQ(TScratchFolder::Read(f), "version 1");  // still there until the new save replaces it
  sink.QueueAnswer(kAnswerNo);
  // The file now differs from its backup, so a copy made in spite of the "no" would show.
  TScratchFolder::Write(f, "version 2");
  EXPECT_FALSE(OKToOverwriteWithBackup(f));
  EXPECT_EQ(TScratchFolder::Read(f + ".bak"), "version 1");
  EXPECT_EQ(BackupNameOf(f), f + ".bak");
}

TEST(OKToOverwriteWithBackup, FailedBackupRefusesAndLeavesBothFiles) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  const std::string f = dir / "out.kws";
  TScratchFolder::Write(f, "version 2");
  TScratchFolder::Write(f + ".bak", "version 1");
  sink.QueueAnswer(kAnswerYes);
  {
    // The user agrees but the backup cannot be put in place. Permission must then be refused, or
    // the next save would replace the only copy of version 2.
    TFailingRename failing;
    TOpsGuard guard(&failing);
    EXPECT_FALSE(OKToOverwriteWithBackup(f));
  }
  EXPECT_EQ(TScratchFolder::Read(f), "version 2");
  EXPECT_EQ(TScratchFolder::Read(f + ".bak"), "version 1");
  // The question comes first and the error notice second.
  ASSERT_EQ(sink.Count(), 2u);
  EXPECT_EQ(sink.Records()[1].message.kind, TMessageKind::kError);
}

TEST(TryToShow, PassesThePathAsOneArgumentWithoutAShell) {
  std::vector<std::vector<std::string>> started;
  SetProgramStarter([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TStatus();
  });
  // A shell would run what follows the semicolon; as a single argument it is just part of a name.
  EXPECT_TRUE(TryToShow("/tmp/a b; rm -rf x $(id).txt"));
  // The "./" put in front keeps xdg-open from reading the name as an option.
  EXPECT_TRUE(TryToShow("-n.txt"));
  EXPECT_TRUE(TryToEdit("notes.txt", "/home/u/docs"));
  // An empty address starts nothing, so three starts are expected from four calls.
  EXPECT_FALSE(TryToVisit(""));
  SetProgramStarter(nullptr);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "/tmp/a b; rm -rf x $(id).txt"}));
  EXPECT_EQ(started[1], (std::vector<std::string>{"xdg-open", "./-n.txt"}));
  EXPECT_EQ(started[2], (std::vector<std::string>{"xdg-open", "/home/u/docs/notes.txt"}));
}

TEST(TryToShow, ReportsAProgramThatCannotStart) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  SetProgramStarter([](const std::vector<std::string>&) { return TStatus::Fail("no such program"); });
  EXPECT_FALSE(TryToShow("/tmp/x.txt"));
  SetProgramStarter(nullptr);
  // The failure is shown to the user once, besides the false result.
  EXPECT_EQ(sink.Count(), 1u);
}

TEST(ProceedIfLittleDiskSpace, AsksOnlyWhenTheSpaceIsShort) {
  TRecordingMessageSink sink;
  TScopedMessageSink use(&sink);
  TScratchFolder dir;
  EXPECT_TRUE(ProceedIfLittleDiskSpace(dir.Path(), 1));
  EXPECT_EQ(sink.Count(), 0u);
  // 2 to the power 62 bytes is about 4.6 million terabytes, more than the disk can have free, so
  // the question is certain. Unanswered, it defaults to no.
  EXPECT_FALSE(ProceedIfLittleDiskSpace(dir.Path(), int64_t{1} << 62));
  sink.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(ProceedIfLittleDiskSpace(dir.Path(), int64_t{1} << 62));
  EXPECT_EQ(sink.Count(), 2u);
}

}  // namespace
}  // namespace corvane
