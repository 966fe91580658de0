/*
 * Checks the 57-byte header that opens a results file, both byte by byte and through its reading
 * functions. Headers are built by MakeCheckSignature, written to a memory stream or a real file,
 * and read back; damaged, short and foreign ones follow. Two questions are kept apart throughout:
 * whether enough bytes could be read, and whether they name a known tool or list type. A header
 * can thus be read successfully and still belong to no tool.
 */
#include "platform/runtime/fileheader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/runtime/fileops.h"
#include "platform/runtime/identity.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The process number in the name keeps test runs at the same time out of each other's files. Later
// calls find the folder there, which create_directories accepts.
fs::path TempDir() {
  fs::path p = fs::temp_directory_path() / ("corvane-fileheader-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (TempDir() / name).string();
  // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(AtomicWriteFile(path, bytes.data(), bytes.size()).Ok());
  return path;
}

// A vector copy of the header can be cut short or extended, which the tests use to make damaged
// and longer files.
std::vector<uint8_t> Bytes(const TCheckSignature& h) { return {h.bytes.begin(), h.bytes.end()}; }

// Pins the layout: four 4-byte little-endian numbers, a length byte at 16, text from 17 to 55, and
// the extra-record mark at 56. Moving a field would make existing files unreadable even if writing
// and reading still agreed with each other.
TEST(TCheckSignature, FieldsLandAtTheirOffsetsAndReadBack) {
  TCheckSignature h = MakeCheckSignature(kToolKeyWords, kListKeyWords, 600, 800, 96);
  h.SetExtraRecordFollows(true);
  TMemoryStream s;
  ASSERT_TRUE(h.WriteTo(s));
  const std::vector<uint8_t>& b = s.Data();
  ASSERT_EQ(b.size(), 57u);
  // Unsigned, so that the shifts below pick out the bytes plainly, lowest first.
  const uint32_t sig = static_cast<uint32_t>(CurrentSignature(kToolKeyWords));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(b[i], (sig >> (8 * i)) & 0xFF) << i;
  // The resolution is stored negated: -96 is 0xFFFFFFA0, so A0 comes first. Below it, 600 is
  // 0x0258 and 800 is 0x0320.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 4, b.begin() + 8), (std::vector<uint8_t>{0xA0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8, b.begin() + 12), (std::vector<uint8_t>{0x58, 0x02, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 12, b.begin() + 16), (std::vector<uint8_t>{0x20, 0x03, 0, 0}));
  const std::string_view text = list_signature32(kListKeyWords);
  EXPECT_EQ(b[16], text.size());
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 17 + text.size()), text);
  // The unused part of the text field must be zero up to byte 55; byte 56 is the mark and holds 9.
  for (size_t i = 17 + text.size(); i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[56], 9);

  ASSERT_TRUE(s.Seek(0));
  TCheckSignature back;
  ASSERT_TRUE(ReadCheckSignature(s, back));
  // The read stops right after the header, where the next record would begin.
  EXPECT_EQ(s.Position(), 57);
  EXPECT_EQ(back, h);
  EXPECT_EQ(back.Signature(), CurrentSignature(kToolKeyWords));
  EXPECT_EQ(back.MinusPixelsPerInch(), -96);
  EXPECT_EQ(back.ClientHeight(), 600);
  EXPECT_EQ(back.ClientWidth(), 800);
  EXPECT_EQ(back.ListSignature(), text);
  EXPECT_TRUE(back.ExtraRecordFollows());
}

// The text field has 56 - 17 = 39 bytes, so a 40th character would land on the mark. Longer texts
// are cut to 39 and the length byte gives the kept length.
TEST(TCheckSignature, LongSignatureTextNeverReachesTheExtraRecordMark) {
  struct {
    size_t given;
    size_t kept;
  } const cases[] = {{39, 39}, {40, 39}, {45, 39}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    TCheckSignature h;
    // Set before the text, so that a text running over would destroy it and be noticed.
    h.SetExtraRecordFollows(true);
    h.SetListSignature(std::string(c.given, 'x'));
    EXPECT_EQ(h.bytes[16], c.kept);
    EXPECT_EQ(h.bytes[56], 9);
    EXPECT_TRUE(h.ExtraRecordFollows());

    TMemoryStream s;
    ASSERT_TRUE(h.WriteTo(s));
    ASSERT_TRUE(s.Seek(0));
    TCheckSignature back;
    ASSERT_TRUE(ReadCheckSignature(s, back));
    EXPECT_EQ(back.ListSignature(), std::string(c.kept, 'x'));
    EXPECT_TRUE(back.ExtraRecordFollows());

    // Without the mark the byte stays free.
    TCheckSignature plain;
    plain.SetListSignature(std::string(c.given, 'y'));
    EXPECT_EQ(plain.bytes[56], 0);
    EXPECT_FALSE(plain.ExtraRecordFollows());
  }
}

TEST(TCheckSignature, ShorterTextClearsTheRestOfTheField) {
  TCheckSignature h;
  h.SetListSignature(std::string(39, 'z'));
  h.SetListSignature("ab");
  EXPECT_EQ(h.ListSignature(), "ab");
  // "ab" takes bytes 17 and 18, so everything from 19 on must be zero, with no "z" left from the
  // longer text.
  for (size_t i = 19; i <= 56; ++i) EXPECT_EQ(h.bytes[i], 0) << i;
}

TEST(ReadCheckSignature, ShortHeaderIsRefusedAndLeavesTheHeaderAlone) {
  // Every field differs from those in the stream, so even a partly filled header would show up in
  // the comparison.
  const TCheckSignature original = MakeCheckSignature(kToolWordList, kListWordList, 1, 2, 3);
  std::vector<uint8_t> bytes = Bytes(MakeCheckSignature(kToolKeyWords, kListKeyWords, 0, 0, 0));
  // One byte short of a full header.
  bytes.resize(56);
  TMemoryStream s(bytes);
  TCheckSignature h = original;
  EXPECT_FALSE(ReadCheckSignature(s, h));
  EXPECT_EQ(h, original);

  TMemoryStream empty;
  EXPECT_FALSE(ReadCheckSignature(empty, h));
  EXPECT_EQ(h, original);
}

TEST(ReadCheckSignatureFromFile, ShortMissingAndFolderFailWithTheirName) {
  std::vector<uint8_t> bytes = Bytes(MakeCheckSignature(kToolKeyWords, kListKeyWords, 0, 0, 0));
  bytes.resize(20);
  const std::string shortFile = WriteBytes("short.kws", bytes);
  const std::string missing = (TempDir() / "absent.kws").string();
  // Three ways to fail: too few bytes, no file, and a folder in place of a file. The message must
  // name the path, and the functions that take a path answer false or -1 instead of an error.
  for (const std::string& path : {shortFile, missing, TempDir().string()}) {
    SCOPED_TRACE(path);
    const TResult<TCheckSignature> r = ReadCheckSignatureFromFile(path);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Message().find(path), std::string::npos) << r.Message();
    EXPECT_FALSE(IsACorvane32BitFileForTool(path, kToolKeyWords));
    EXPECT_EQ(WhichToolsCorvane32BitFile(path), -1);
  }
}

// Any 57 bytes can be read as a header, so the read succeeds here and the recognition must refuse
// it. Byte 16 is the "t" of "text", which as a length would be 116, far past the field.
TEST(DiskFileType, ForeignHeaderIsNoToolsAndNoListType) {
  std::vector<uint8_t> bytes(57, 0);
  std::string text = "This is a plain text file, not a results file";
  text.resize(57, '.');
  std::copy_n(text.begin(), 57, bytes.begin());
  const std::string path = WriteBytes("foreign.kws", bytes);
  const TResult<TCheckSignature> r = ReadCheckSignatureFromFile(path);
  ASSERT_TRUE(r.Ok()) << r.Message();
  EXPECT_EQ(WhichToolsCorvane32BitFile(r.Value()), -1);
  EXPECT_EQ(DiskFileType(r.Value()), kListNone);
  // Runs from -1 to kToolCount inclusive, so the numbers just outside the valid range are tried
  // too.
  for (int32_t tool = -1; tool <= kToolCount; ++tool) EXPECT_FALSE(IsACorvane32BitFileForTool(r.Value(), tool)) << tool;

  // A zeroed header names no tool either, even the numbers that have no signature.
  const TCheckSignature zero;
  EXPECT_EQ(WhichToolsCorvane32BitFile(zero), -1);
  EXPECT_FALSE(IsACorvane32BitFileForTool(zero, -1));
  EXPECT_FALSE(IsACorvane32BitFileForTool(zero, kToolCount));
  EXPECT_EQ(DiskFileType(zero), kListNone);
}

// Tries every pairing of tool and list type, since the two are stored in separate fields and
// neither may affect the other.
TEST(DiskFileType, HeadersOfEveryToolAndListTypeAreRecognised) {
  for (int32_t tool = 0; tool < kToolCount; ++tool) {
    for (int32_t lt = 0; lt < kListTypeCount; ++lt) {
      SCOPED_TRACE(testing::Message() << "tool " << tool << " list type " << lt);
      TCheckSignature h = MakeCheckSignature(tool, lt, 480, 640, 120);
      // The mark alternates between list types to show that it plays no part in recognition.
      h.SetExtraRecordFollows(lt % 2 == 0);
      EXPECT_EQ(DiskFileType(h), lt);
      EXPECT_EQ(WhichToolsCorvane32BitFile(h), tool);
      // Exactly one tool may claim the header.
      for (int32_t other = 0; other < kToolCount; ++other)
        EXPECT_EQ(IsACorvane32BitFileForTool(h, other), other == tool) << other;
    }
  }
}

TEST(DiskFileType, RealFilesOfTheSuitesProgramsReadByName) {
  struct {
    int32_t tool;
    int32_t listType;
    const char* name;
  } const cases[] = {
      {kToolWordList, kListWordList, "a.lst"},
      {kToolConcordancer, kListConcordance, "a.cnc"},
      {kToolKeyWords, kListKeyWords, "a.kws"},
      {kToolKeyWords, kListKWDatabase, "a.kdb"},
      {kToolController, kListNone, "a.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCheckSignature h = MakeCheckSignature(c.tool, c.listType, 0, 0, 0);
    h.SetExtraRecordFollows(true);
    std::vector<uint8_t> bytes = Bytes(h);
    // Makes the file 57 + 464 = 521 bytes long; the reader must take the first 57 and ignore the
    // rest.
    bytes.insert(bytes.end(), 464, 0);  // what a document writes next
    const std::string path = WriteBytes(c.name, bytes);
    EXPECT_EQ(WhichToolsCorvane32BitFile(path), c.tool);
    EXPECT_TRUE(IsACorvane32BitFileForTool(path, c.tool));
    // Picks a tool that is sure to differ from the file's own.
    EXPECT_FALSE(IsACorvane32BitFileForTool(path, c.tool == kToolKeyWords ? kToolWordList : kToolKeyWords));
    const TResult<TCheckSignature> r = ReadCheckSignatureFromFile(path);
    ASSERT_TRUE(r.Ok()) << r.Message();
    EXPECT_EQ(DiskFileType(r.Value()), c.listType);
    EXPECT_TRUE(r.Value().ExtraRecordFollows());
  }
}

TEST(DiskFileType, DamagedSignatureTextIsNoListType) {
  TCheckSignature h = MakeCheckSignature(kToolKeyWords, kListKeyWords, 0, 0, 0);
  TCheckSignature longer = h;
  // From byte 17, 200 characters would end at 217, beyond the whole header, so the length cannot
  // be used as it stands.
  longer.bytes[16] = 200;  // a length past the field: the text runs into the padding
  EXPECT_EQ(DiskFileType(longer), kListNone);
  TCheckSignature cut = h;
  // The text now lacks its last character; a mere beginning of a known signature must not match.
  cut.bytes[16] = static_cast<uint8_t>(cut.bytes[16] - 1);
  EXPECT_EQ(DiskFileType(cut), kListNone);
  // The tool is still known from the first Int32.
  EXPECT_EQ(WhichToolsCorvane32BitFile(longer), kToolKeyWords);
}

}  // namespace
}  // namespace corvane
