/*
 * Runs the file-backed settings store against real files in a temporary folder, then checks its
 * byte format without any folder. Other users of the same folder are played by further store
 * objects and by forked child processes, so caching and locking are exercised through the file
 * itself. Failed writes and renames come from a replaceable set of file operations, and damaged
 * files are written by hand between two stores. The fixture collects the store's messages, which
 * lets the tests count them as well as read them. The format tests build their files with a
 * checksum computed here, so they do not lean on the store's own arithmetic.
 */
#include "platform/settings/filesettingsstore.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The length comes from the view, so nothing is appended for a terminator.
TSettingsBytes Bytes(std::string_view s) { return TSettingsBytes(s.begin(), s.end()); }

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Spit(const fs::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// CRC-32 (IEEE), bit by bit: a second computation beside the store's table.
uint32_t SlowCrc32(const std::string& s) {
  // Starting from all ones and inverting at the end are both part of this CRC; leaving out either
  // gives a different checksum.
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    // One step per bit, lowest bit first: the bit shifted out decides whether the reflected
    // polynomial is mixed in.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320u : 0);
  }
  return ~c;
}

std::string LE32(uint32_t v) {
  std::string s(4, '\0');
  // Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A store file built by hand: the header, the given body and a valid checksum.
std::string HandMade(uint32_t format, uint32_t count, const std::string& body) {
  // The header takes 16 bytes: 8 of signature, 4 of format number and 4 of entry count. The body
  // therefore starts at offset 16.
  std::string s = std::string("CVSET\r\n\x1A", 8) + LE32(format) + LE32(count) + body;
  // The checksum covers the header as well as the body, and stands last, outside its own range.
  return s + LE32(SlowCrc32(s));
}

// Fails the chosen call the way the system does, with -1 and errno set, and passes the rest on to
// the real operations.
class TFailingOps : public TFileOps {
public:
  bool failWrite = false, failRename = false;
  ssize_t Write(int fd, const void* b, size_t n) override {
    if (failWrite) { errno = ENOSPC; return -1; }
    return TFileOps::Write(fd, b, n);
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (failRename) { errno = EIO; return -1; }
    return TFileOps::Rename(a, b);
  }
};

// Puts the former operations back at the end of the scope, also when an ASSERT leaves the test
// early. The operations object must outlive the guard, so declare it first.
struct TOpsGuard {
  TFileOps* old;
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

// Gives each test a temporary root of its own and gathers the store's messages in fMessages.
class FileSettingsStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "corvane-settings-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer, so the real name can be taken from tmpl only
    // after the call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    fRoot = tmpl;
    fFolder = fRoot / "config" / "corvane";  // not there yet: the first change makes it
    // The hook holds a pointer to this fixture, so TearDown has to put the old one back before the
    // fixture goes away.
    fOldHook = SetSettingsMessageHook([this](const std::string& m) { fMessages.push_back(m); });
  }
  void TearDown() override {
    SetSettingsMessageHook(fOldHook);
    fs::remove_all(fRoot);
  }
  fs::path StoreFile() const { return fFolder / TFileSettingsStore::kStoreName; }
  // Counts whatever lies in the folder, the lock and leftovers included, so a forgotten temporary
  // file changes the number.
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(fFolder), fs::directory_iterator()));
  }

  fs::path fRoot, fFolder;
  std::vector<std::string> fMessages;
  TSettingsMessageHook fOldHook;
};

TEST_F(FileSettingsStoreTest, MissingFolderReadsEmptyAndFirstChangeMakesPrivateFiles) {
  TFileSettingsStore store(fFolder.string());
  EXPECT_FALSE(store.Get("a").has_value());
  // Reading alone must not create the folder.
  EXPECT_FALSE(fs::exists(fFolder));
  ASSERT_TRUE(store.Set("a", Bytes("one")));
  struct stat st {};
  ASSERT_EQ(::stat(fFolder.c_str(), &st), 0);
  // The mask leaves just the permission bits: the owner has full access to the folder, and group
  // and others have none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(StoreFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((fFolder / TFileSettingsStore::kLockName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(store.Get("a"), Bytes("one"));
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(FileSettingsStoreTest, EveryChangeIsSeenByAnotherStoreOfTheFolder) {
  TFileSettingsStore writer(fFolder.string()), reader(fFolder.string());
  // Rapid replacements of same-sized files: the reader must never keep a stale copy.
  for (int i = 0; i < 200; ++i) {
    // Counting from 1000 keeps the values at five characters, v1000 to v1199, so the file's size
    // never gives a change away.
    const std::string v = "v" + std::to_string(1000 + i);
    ASSERT_TRUE(writer.Set("k", Bytes(v)));
    ASSERT_EQ(reader.Get("k"), Bytes(v)) << i;
  }
  // The roles now swap: the store that has only read so far makes the change, and the former
  // writer must notice it.
  ASSERT_TRUE(reader.Remove("k"));
  EXPECT_FALSE(writer.Get("k").has_value());
  ASSERT_TRUE(writer.Set("x", Bytes("1")));
  ASSERT_TRUE(reader.Clear());
  EXPECT_TRUE(writer.Keys().empty());
}

TEST_F(FileSettingsStoreTest, ChangesStartFromTheFileNotFromTheCachedCopy) {
  TFileSettingsStore a(fFolder.string()), b(fFolder.string());
  ASSERT_TRUE(a.Set("from-a", Bytes("1")));
  EXPECT_TRUE(b.Get("from-a").has_value());  // b caches this version
  ASSERT_TRUE(a.Set("from-a-again", Bytes("2")));
  ASSERT_TRUE(b.Set("from-b", Bytes("3")));  // must not drop a's second key
  // A new store has no cached copy, so its keys are those in the file.
  TFileSettingsStore fresh(fFolder.string());
  EXPECT_EQ(fresh.Keys(), (std::vector<std::string>{"from-a", "from-a-again", "from-b"}));
}

TEST_F(FileSettingsStoreTest, TwoProcessesSeeEachOthersWrites) {
  TFileSettingsStore store(fFolder.string());
  ASSERT_TRUE(store.Set("parent", Bytes("before fork")));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child answers through its exit code and leaves by _exit. If it returned instead, the
  // fixture's TearDown would run in the child too and delete the folder under the parent.
  if (child == 0) {
    const bool sawParent = store.Get("parent") == Bytes("before fork");
    const bool wrote = store.Set("child", Bytes("from the child")).Ok();
    ::_exit(sawParent && wrote ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's object last wrote the file itself, and must still pick up what the child has
  // written since.
  EXPECT_EQ(store.Get("child"), Bytes("from the child"));

  ASSERT_TRUE(store.Set("parent", Bytes("after fork")));
  // This child inherits a store object that has already read and written, with whatever it has
  // cached.
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(store.Get("parent") == Bytes("after fork") ? 0 : 1);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Adds 1 to a 16-bit counter in one step of the store.
TStatus Increment(TSettingsStore& store) {
  // Reading, adding and writing happen in one Update callback, so two processes cannot both start
  // from the same number.
  return store.Update("counter", [](std::optional<TSettingsBytes>& v) {
    if (!v) v = TSettingsBytes{0, 0};
    // The counter is stored low byte first. From FF 00, which is 255, n becomes 256 and the bytes
    // become 00 01.
    const int n = ((*v)[0] | ((*v)[1] << 8)) + 1;
    *v = TSettingsBytes{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  });
}

TEST_F(FileSettingsStoreTest, ConcurrentUpdatesFromProcessesLoseNothing) {
  TFileSettingsStore store(fFolder.string());
  constexpr int kChildren = 3, kEach = 40;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A store opened after the fork shares no object with the parent, so the processes can meet
      // only through the folder.
      TFileSettingsStore own(fFolder.string());
      bool ok = true;
      // Increment stands before the && so that it runs in every round, even after an earlier
      // failure.
      for (int i = 0; i < kEach; ++i) ok = Increment(own).Ok() && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The parent counts along while the children may still be running, which makes it the fourth
  // writer.
  for (int i = 0; i < kEach; ++i) ASSERT_TRUE(Increment(store));
  // All children must have ended before the total is read, or it could come out too low.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::optional<TSettingsBytes> v = store.Get("counter");
  ASSERT_TRUE(v.has_value());
  // Four writers with 40 steps each give 160; a lost update would leave less.
  EXPECT_EQ((*v)[0] | ((*v)[1] << 8), (kChildren + 1) * kEach);
}

TEST_F(FileSettingsStoreTest, FailedSaveLeavesTheOldStoreReadable) {
  TFileSettingsStore store(fFolder.string());
  ASSERT_TRUE(store.Set("k", Bytes("old")));
  // The whole file is kept for comparison, so a partial overwrite shows as well as a changed
  // value.
  const std::string before = Slurp(StoreFile());
  const size_t files = FilesInFolder();
  // Round 0 fails the write, round 1 the rename.
  for (int which = 0; which < 2; ++which) {
    TFailingOps ops;
    (which == 0 ? ops.failWrite : ops.failRename) = true;
    {
      // The guard lives in an inner block, so the real operations are back before the checks
      // below.
      TOpsGuard guard(&ops);
      TStatus s = store.Set("k", Bytes("new"));
      EXPECT_FALSE(s.Ok());
      EXPECT_NE(s.Message().find(StoreFile().string()), std::string::npos) << s.Message();
    }
    EXPECT_EQ(Slurp(StoreFile()), before);
    EXPECT_EQ(FilesInFolder(), files);  // no temporary file left behind
    // The same object must not have kept the refused value in its cache; the new store on the next
    // line checks the file.
    EXPECT_EQ(store.Get("k"), Bytes("old"));
    EXPECT_EQ(TFileSettingsStore(fFolder.string()).Get("k"), Bytes("old"));
  }
}

TEST_F(FileSettingsStoreTest, DamagedStoreReadsEmptyWithOneMessageUntilASet) {
  // fromValid starts from a genuine store file, otherwise foreign is the whole content. cut drops
  // bytes from the end, and flip is the offset of one byte to alter, with -1 for none.
  struct TCase { const char* name; bool fromValid; size_t cut; int flip; const char* foreign; const char* cause; };
  const TCase cases[] = {
      {"foreign text file", false, 0, -1, "[settings]\nlanguage=English\n", "not a settings store"},
      {"empty file", false, 0, -1, "", "not a settings store"},
      {"truncated store", true, 3, -1, nullptr, "damaged"},
      {"altered byte", true, 0, 20, nullptr, "damaged"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the previous round's store together with its set-aside damaged copy.
    fs::remove_all(fFolder);
    fMessages.clear();
    {
      TFileSettingsStore maker(fFolder.string());
      ASSERT_TRUE(maker.Set("language", Bytes("English")));
      ASSERT_TRUE(maker.Set("max wanted", Bytes("500")));
    }
    std::string bytes = c.fromValid ? Slurp(StoreFile()) : std::string(c.foreign);
    // Cutting 3 bytes leaves one byte of the 4-byte checksum at the end.
    if (c.cut) bytes.resize(bytes.size() - c.cut);
    // Offset 20 lies behind the 16-byte header and the 2-byte key length, inside the first key.
    // The lengths still add up, so it is the checksum that must give the damage away.
    if (c.flip >= 0) bytes[static_cast<size_t>(c.flip)] ^= 0x40;
    Spit(StoreFile(), bytes);

    TFileSettingsStore store(fFolder.string());
    EXPECT_FALSE(store.Get("language").has_value());
    EXPECT_TRUE(store.Keys().empty());
    // Get and Keys have both met the damaged file by now, yet one message is expected.
    ASSERT_EQ(fMessages.size(), 1u);
    EXPECT_NE(fMessages[0].find(c.cause), std::string::npos) << fMessages[0];
    EXPECT_NE(fMessages[0].find(StoreFile().string()), std::string::npos) << fMessages[0];
    EXPECT_TRUE(store.Remove("language"));  // nothing to change: the file stays
    EXPECT_EQ(Slurp(StoreFile()), bytes);

    ASSERT_TRUE(store.Set("language", Bytes("Deutsch")));
    // The new store begins empty, so "max wanted" does not come back.
    EXPECT_EQ(TFileSettingsStore(fFolder.string()).Keys(), std::vector<std::string>{"language"});
    // The damaged bytes are kept unchanged beside the new store, under the suffixed name.
    EXPECT_EQ(Slurp(StoreFile().string() + TFileSettingsStore::kDamagedSuffix), bytes);
  }
}

TEST(TFileSettingsStoreFormat, SerializeWritesTheDocumentedBytes) {
  TFileSettingsStore::TEntries entries;
  entries["ab"] = TSettingsBytes{1, 2, 3};
  // An empty value is an entry in its own right, written with length 0, and must survive the round
  // trip.
  entries["c"] = TSettingsBytes{};
  const TSettingsBytes got = TFileSettingsStore::Serialize(entries);
  // The literals are split because a hex escape takes in all hex digits that follow, so \x00 would
  // swallow the "ab". The explicit lengths are needed because the text contains zero bytes.
  const std::string body = std::string("\x02\x00" "ab", 4) + LE32(3) + std::string("\x01\x02\x03", 3) +
                           std::string("\x01\x00" "c", 3) + LE32(0);
  EXPECT_EQ(std::string(got.begin(), got.end()), HandMade(1, 2, body));
  TResult<TFileSettingsStore::TEntries> back = TFileSettingsStore::Parse(got);
  ASSERT_TRUE(back.Ok()) << back.Message();
  EXPECT_EQ(back.Value(), entries);
}

TEST(TFileSettingsStoreFormat, ParseRejectsBadCountsAndLengthsWithACause) {
  struct TCase { const char* name; std::string file; const char* cause; };
  // One complete entry of 8 bytes: key length 1, the key, value length 1 and the value.
  const std::string one = std::string("\x01\x00" "k", 3) + LE32(1) + "v";
  // HandMade gives each file a valid checksum, so a refusal must come from the check named in the
  // case and not from general damage. In "count above entries" the second entry promises a key of
  // 5 bytes and has 2.
  const TCase cases[] = {
      {"huge count", HandMade(1, 0xFFFFFFFFu, one), "count"},
      {"count above entries", HandMade(1, 2, one + std::string("\x05\x00" "ab", 4)), "entry 2"},
      {"zero key length", HandMade(1, 1, std::string("\x00\x00", 2) + LE32(0)), "key length"},
      {"value past the end", HandMade(1, 1, std::string("\x01\x00" "k", 3) + LE32(1000) + "v"), "value length"},
      {"repeated key", HandMade(1, 2, one + one), "repeats"},
      {"bytes after the entries", HandMade(1, 1, one + "zz"), "after"},
      {"newer format", HandMade(2, 1, one), "format 2"},
  };
  for (const TCase& c : cases) {
    TResult<TFileSettingsStore::TEntries> r =
        TFileSettingsStore::Parse(std::span(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size()));
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_NE(r.Message().find(c.cause), std::string::npos) << c.name << ": " << r.Message();
  }
}

}  // namespace
}  // namespace corvane
