/*
 * Checks memory streams, file streams and the atomic replacement of files. The central rule is
 * that a target file keeps its old content until the new content is complete, whether a write
 * fails, a rename fails or the stream is dropped before Commit. Failures are produced by swapping
 * the global file operations for TFailingOps while a TOpsGuard lives. Other tests compare a
 * buffered file stream with a memory stream given the same operations, and check field layout and
 * bounds.
 */
#include "platform/runtime/streams.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The process id keeps concurrent test runs apart. Within one process each call gives the same
// folder, so the tests use different file names.
fs::path TempDir() {
  fs::path p = fs::temp_directory_path() / ("corvane-streams-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Fails the n-th write call, or every rename.
class TFailingOps : public TFileOps {
public:
  // Counted from zero over Write and PWrite together. Only the one matching call fails, later ones
  // go through again, and -1 matches none.
  int failWriteAt = -1;
  bool failRename = false;
  int writes = 0;
  ssize_t Write(int fd, const void* b, size_t n) override {
    if (writes++ == failWriteAt) { errno = ENOSPC; return -1; }
    return TFileOps::Write(fd, b, n);
  }
  ssize_t PWrite(int fd, const void* b, size_t n, off_t at) override {
    if (writes++ == failWriteAt) { errno = ENOSPC; return -1; }
    return TFileOps::PWrite(fd, b, n, at);
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (failRename) { errno = EIO; return -1; }
    return TFileOps::Rename(a, b);
  }
};

struct TOpsGuard {
  TFileOps* old;
  // SetFileOps hands back the earlier operations, which the destructor reinstates. The new ones
  // must outlive the guard, so tests declare them before it.
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

TEST(TMemoryStream, LittleEndianFieldsAndBackPatching) {
  TMemoryStream s;
  ASSERT_TRUE(s.WriteInt32(0x01020304));
  ASSERT_TRUE(s.WriteInt16(-2));
  ASSERT_TRUE(s.WriteSingle(1.5f));
  ASSERT_TRUE(s.WriteDouble(-0.25));
  // 4 + 2 + 4 + 8 bytes.
  EXPECT_EQ(s.Size(), 18);
  EXPECT_EQ(s.Data()[0], 0x04);
  EXPECT_EQ(s.Data()[3], 0x01);
  // rewrite the first field in place, as a header is patched after its body
  ASSERT_TRUE(s.Seek(0));
  ASSERT_TRUE(s.WriteInt32(7));
  EXPECT_EQ(s.Size(), 18);
  ASSERT_TRUE(s.Seek(0));
  int32_t i; int16_t h; float f; double d;
  ASSERT_TRUE(s.ReadInt32(i) && s.ReadInt16(h) && s.ReadSingle(f) && s.ReadDouble(d));
  EXPECT_EQ(i, 7);
  EXPECT_EQ(h, -2);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -0.25);
  EXPECT_FALSE(s.ReadInt32(i));
  // Position 18 is the end; one past it is refused.
  EXPECT_FALSE(s.Seek(19));
}

TEST(TStream, CountFitsRejectsNegativeAndOversizedCounts) {
  TMemoryStream s(std::vector<uint8_t>(10));
  EXPECT_TRUE(s.CountFits(5, 2));
  EXPECT_FALSE(s.CountFits(6, 2));
  EXPECT_FALSE(s.CountFits(-1, 2));
  // Multiplying this count by 4 overflows 64 bits, so a plain product could wrap and seem to fit.
  EXPECT_FALSE(s.CountFits(INT64_MAX / 2, 4));
  EXPECT_TRUE(s.CountFits(0, 1000));
}

TEST(AtomicWriteFile, FailedWriteOrRenameLeavesOldFile) {
  const fs::path file = TempDir() / "keep.bin";
  ASSERT_TRUE(AtomicWriteFile(file.string(), "old", 3).Ok());
  for (int mode = 0; mode < 2; ++mode) {
    TFailingOps ops;
    // The first round fails the first write, the second lets the writes pass and fails the rename.
    // Both must leave the old file and no temporary one beside it.
    if (mode == 0) ops.failWriteAt = 0; else ops.failRename = true;
    TOpsGuard guard(&ops);
    TStatus st = AtomicWriteFile(file.string(), "new contents", 12);
    EXPECT_FALSE(st.Ok());
    EXPECT_NE(st.Message().find(file.string()), std::string::npos);
  }
  EXPECT_EQ(Slurp(file), "old");
  for (auto& e : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(TAtomicFileStream, CommitReplacesAndAbandonKeeps) {
  const fs::path file = TempDir() / "doc.bin";
  ASSERT_TRUE(AtomicWriteFile(file.string(), "old", 3).Ok());
  {
    TAtomicFileStream s;
    ASSERT_TRUE(s.Open(file.string()).Ok());
    s.WriteInt32(1);
    // dropped without Commit: a failed save
  }
  EXPECT_EQ(Slurp(file), "old");
  {
    // writes are buffered: the failure shows at the latest when the file is committed
    TFailingOps ops;
    ops.failWriteAt = 0;
    TOpsGuard guard(&ops);
    TAtomicFileStream s;
    ASSERT_TRUE(s.Open(file.string()).Ok());
    // The results of these writes are not checked, since buffering decides whether the error shows
    // here or only in Commit.
    s.WriteInt32(1);
    s.WriteInt32(2);
    EXPECT_FALSE(s.Commit().Ok());
    EXPECT_TRUE(s.Failed());
  }
  EXPECT_EQ(Slurp(file), "old");
  TAtomicFileStream s;
  ASSERT_TRUE(s.Open(file.string()).Ok());
  s.WriteInt32(0);
  s.WriteInt32(0x41424344);
  ASSERT_TRUE(s.Seek(0));
  // Replaces the leading zero field. Lowest byte first, 0x31323334 is stored as "4321" and
  // 0x41424344 as "DCBA".
  s.WriteInt32(0x31323334);
  ASSERT_TRUE(s.Commit().Ok());
  EXPECT_EQ(Slurp(file), "4321DCBA");
}

TEST(TAtomicFileStream, BufferedWritesSeeksAndReadsAgree) {
  // A stream written in small pieces, with back-patching and read-back across the buffer's
  // flushes, holds what a memory stream given the same operations holds.
  const fs::path file = TempDir() / "buffered.bin";
  TAtomicFileStream f;
  TMemoryStream m;
  ASSERT_TRUE(f.Open(file.string()).Ok());
  for (int32_t i = 0; i < 50000; ++i) {
    ASSERT_TRUE(f.WriteInt32(i) && m.WriteInt32(i));
    // Happens at six points of the loop. The first is at i = 7918, where 31676 bytes are written
    // and the halfway position 15838 falls in the middle of an integer, so the read and the patch
    // straddle two fields.
    if (i % 7919 == 7918) {
      const int64_t back = f.Position() / 2;
      ASSERT_TRUE(f.Seek(back) && m.Seek(back));
      int32_t a = 0, b = 0;
      ASSERT_TRUE(f.ReadInt32(a) && m.ReadInt32(b));
      EXPECT_EQ(a, b);
      ASSERT_TRUE(f.Seek(back) && m.Seek(back));
      ASSERT_TRUE(f.WriteInt32(-i) && m.WriteInt32(-i));
      ASSERT_TRUE(f.Seek(f.Size()) && m.Seek(m.Size()));
    }
  }
  std::vector<uint8_t> big(200000, 0xAB);
  ASSERT_TRUE(f.WriteExact(big.data(), big.size()) && m.WriteExact(big.data(), big.size()));
  EXPECT_EQ(f.Size(), m.Size());
  ASSERT_TRUE(f.Commit().Ok());
  const std::string on_disk = Slurp(file);
  // The sizes must agree first, because the comparison below takes its length from the file alone
  // and would run past a shorter vector.
  ASSERT_EQ(on_disk.size(), m.Data().size());
  EXPECT_TRUE(std::equal(on_disk.begin(), on_disk.end(), m.Data().begin(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
}

TEST(TFileReadStream, ReadsWholeFileAndRefusesMissingOne) {
  const fs::path file = TempDir() / "r.bin";
  ASSERT_TRUE(AtomicWriteFile(file.string(), "abcdef", 6).Ok());
  TMemoryStream m;
  ASSERT_TRUE(m.LoadFromFile(file.string()).Ok());
  EXPECT_EQ(m.Size(), 6);
  TStatus st = m.LoadFromFile((TempDir() / "absent.bin").string());
  EXPECT_FALSE(st.Ok());
  EXPECT_NE(st.Message().find("absent.bin"), std::string::npos);
  // The failed load left the six bytes read before in place.
  EXPECT_EQ(m.Size(), 6);
  TFileReadStream dir;
  // On Linux a folder can be opened for reading and fails only when read, so Open has to reject it
  // itself.
  EXPECT_FALSE(dir.Open(TempDir().string()).Ok());
}

}  // namespace
}  // namespace corvane
