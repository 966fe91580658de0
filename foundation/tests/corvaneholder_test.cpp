/*
 * Checks how a tool's document is written to disk and read back, byte by byte, and what is left
 * behind when either fails. A small document subclass adds a marker and its notes after the base
 * part, so a read that stops at the wrong byte shows up at once. Most tests run in a fixture that
 * gives them a fresh folder, an in-memory settings store and a recording message sink, and that
 * puts the process-wide state back afterwards. Saves are made to fail through a replaced set of
 * file operations, and damaged input is made by patching saved bytes. Later tests cover settings
 * records, menu checks, registered lists, workbooks and zip counts.
 */
#include "foundation/corvaneholder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <zip.h>

#include "foundation/tests/test_list.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each byte is widened to an unsigned 32-bit value before its shift, so a high byte of 0x80 or
// more does not shift into a sign bit. There is no range check: callers must know that at + 4
// bytes exist.
int32_t Int32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
                              (uint32_t{b[at + 3]} << 24));
}

// Writes low byte first, the reverse of Int32At. The value is made unsigned before shifting, so
// -30 (0xFFFFFFE2) becomes E2 FF FF FF. It overwrites in place and never grows the vector.
void PutInt32(Bytes& b, size_t at, int32_t v) {
  for (size_t k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

// A file that cannot be opened reads as an empty vector, not as an error, so tests that compare
// contents need a non-empty expectation.
Bytes Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Replaces an existing file. The stream closes on return, so the bytes are flushed before a test
// opens the file for reading.
void WriteFile(const fs::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A tool's document: after the base part it writes a marker and its notes.
class TTestDocument : public TCorvaneholder {
public:
  // Stands directly after the base part, so finding it again shows that the base part consumed
  // exactly what it had written.
  static constexpr int32_t kMarker = 0x0BADCAFE;

  // The callback hears the number of main list entries when a read finds one. Left empty by
  // default, and the text settings default to the standard ones.
  explicit TTestDocument(TOnMainListEntriesKnown known = {}, const TTextsett_rec32& ts = DefaultTextSettings())
      : TCorvaneholder({}, std::move(known), {}, ts, false, false, nullptr, nullptr) {}

  // Makes the save throw after the base part has been written, when the output is already partly
  // filled.
  bool throwInOwnPart = false;
  int32_t readMarker = 0;

  // The base part must come first, since it brings the header that a reader checks. Any failed
  // write ends the chain and answers false.
  bool SaveToStream(TStream& s) override {
    if (!TCorvaneholder::SaveToStream(s)) return false;
    if (throwInOwnPart) throw std::runtime_error("disk on fire");
    return s.WriteInt32(kMarker) && fNotes.SaveToStream(s);
  }
  // Reads in the same order as SaveToStream writes. A change to one needs the same change in the
  // other, or every later field shifts.
  bool ReadWholeFromStream(TStream& s) override {
    return TCorvaneholder::ReadWholeFromStream(s) && s.ReadInt32(readMarker) && fNotes.ReadFromStream(s);
  }
};

// Fails the n-th positioned write, or every rename.
class TFailingOps : public TFileOps {
public:
  // Zero-based index of the write that fails. With -1 no write fails, because the counter starts
  // at 0 and only rises.
  int failWriteAt = -1;
  bool failRename = false;
  int writes = 0;
  ssize_t PWrite(int fd, const void* b, size_t n, off_t at) override {
    // Counts the attempt whether or not it fails, so a retry after a failure would get the next
    // index and go through.
    if (writes++ == failWriteAt) {
      // Set as a real failing call would set it, so that code which reports errno has a cause to
      // show.
      errno = ENOSPC;
      return -1;
    }
    return TFileOps::PWrite(fd, b, n, at);
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (failRename) {
      errno = EIO;
      return -1;
    }
    return TFileOps::Rename(a, b);
  }
};

// Puts the earlier file operations back on every way out of the scope, including a fatal
// assertion. The guard must not outlive the object it installs, as that object is used by pointer.
struct TOpsGuard {
  TFileOps* old;
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

class TCorvaneholderTest : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running. The store is put in place before the
  // sharing is set up and the tool is chosen, so that both work against the test's own store.
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/cvholder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    fOldSink = SetMessageSink(&fSink);
  }
  // The sink and the store are detached before the fixture that owns them goes away. The tool is
  // set back because several tests switch it.
  void TearDown() override {
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    SetCurrentTool(kToolKeyWords);
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // turn a passed test into a failed one.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  // Files in the folder, to see that no temporary file was left.
  std::vector<std::string> Entries() const {
    // Directory order is unspecified. The comparisons made with this result expect a single name,
    // so no sorting is needed.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fDir)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path fDir;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  // Kept from SetUp so that TearDown can restore the sink that was active before the test.
  TMessageSink* fOldSink = nullptr;
};

// The numbers are ones the round trip can recognise: 42 appears at byte 57 + 56 and 7 at 57 + 60.
// The notes are appended, so a second call on the same document would double them.
TTestDocument* FillForSaving(TTestDocument& doc) {
  doc.MainFile.SetListType(kListKeyWords);
  doc.SetCorvaneHolderMainListCount(42);
  doc.SetRelativeEntropyBasis(7);
  doc.SaveAParentFilenameInExtraStuff("/data/parent.lst");
  doc.fNotes.Add(u"Key-word list");
  doc.fNotes.Add(u"\tsaved");
  return &doc;
}

TEST_F(TCorvaneholderTest, DocumentRoundTripWritesTheHeaderAndTheExtraRecord) {
  TTestDocument doc;
  FillForSaving(doc);
  // The name is given without an extension, and the key-word list type makes the save append
  // ".kws". The height, width and pixels follow the name.
  ASSERT_TRUE(doc.SaveToFile((fDir / "doc").string(), 600, 800, 120));
  const fs::path file = fDir / "doc.kws";
  EXPECT_EQ(doc.OpenedFilename, file.string());
  EXPECT_EQ(doc.SourceTextFilename, "none");
  EXPECT_TRUE(doc.TextSettings().Get(TTextsett_rec32::SavedFlag));
  const Bytes b = Slurp(file);

  // Header, bytes 0 to 56.
  ASSERT_GE(b.size(), 521u);
  EXPECT_EQ((Bytes{b[0], b[1], b[2], b[3]}), (Bytes{0x43, 0x56, 0x37, 0x02}));
  // The pixels are stored negated, before the height and width: 120 becomes -120.
  EXPECT_EQ(Int32At(b, 4), -120);
  EXPECT_EQ(Int32At(b, 8), 600);
  EXPECT_EQ(Int32At(b, 12), 800);
  const std::string signature = "Corvane key-word list";
  // A counted text: byte 16 holds the length, here 21, and the characters fill bytes 17 to 37. The
  // rest up to byte 55 must be zero, or leftovers would make equal documents save differently.
  EXPECT_EQ(b[16], signature.size());
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 17 + static_cast<long>(signature.size())), signature);
  for (size_t i = 17 + signature.size(); i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
  // The mark that an extra record follows. A header without it is also valid, and then the
  // document's own part starts at once at byte 57.
  EXPECT_EQ(b[56], 9);

  // Extra record, bytes 57 to 520: version, spare Booleans, count, basis, the spare numbers.
  EXPECT_GE(Int32At(b, 57), 19);
  for (size_t i = 61; i < 113; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(Int32At(b, 57 + 56), 42);
  EXPECT_EQ(Int32At(b, 57 + 60), 7);
  // From byte 121 to 520, that is 400 bytes of spare numbers that are written as zero.
  for (size_t i = 57 + 64; i < 521; ++i) EXPECT_EQ(b[i], 0) << i;

  // Then the parent file name as a counted string, then the document's own part.
  const std::u16string parent = u"/data/parent.lst";
  // The count is in UTF-16 units, not bytes. The 16 units take 32 bytes, so the marker starts at
  // 525 + 32 = 557.
  EXPECT_EQ(Int32At(b, 521), static_cast<int32_t>(parent.size()));
  for (size_t i = 0; i < parent.size(); ++i) {
    EXPECT_EQ(b[525 + 2 * i], parent[i]);
    EXPECT_EQ(b[526 + 2 * i], 0);
  }
  EXPECT_EQ(Int32At(b, 525 + 2 * parent.size()), TTestDocument::kMarker);

  std::vector<int32_t> known;
  // Collects each call, so the check below proves that the count was told exactly once and with
  // the right value.
  TTestDocument back([&](int32_t n) { known.push_back(n); });
  const T2_BooleanRec r = back.ReadWholeFromFile(file.string(), kToolKeyWords);
  EXPECT_TRUE(r.read_ok);
  EXPECT_TRUE(r.all_data_fields);
  EXPECT_EQ(back.OpenedFilename, file.string());
  EXPECT_EQ(back.CorvaneHolderVersionNumber(), 19);
  EXPECT_EQ(back.CorvaneHolderMainListCount(), 42);
  EXPECT_EQ(back.RelativeEntropyBasis(), 7);
  EXPECT_EQ(back.ExtraStuffParentFilename(), "/data/parent.lst");
  EXPECT_EQ(back.MainFile.ListType(), kListKeyWords);
  EXPECT_EQ(back.readMarker, TTestDocument::kMarker);
  EXPECT_EQ(back.fNotes, doc.fNotes);
  // Covers the whole header that both documents hold in memory, beyond the fields looked at singly
  // above.
  EXPECT_EQ(back.fCheck, doc.fCheck);
  EXPECT_EQ(known, std::vector<int32_t>{42});
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(TCorvaneholderTest, SaveAddsNoExtensionToANameThatHasOne) {
  TTestDocument doc;
  FillForSaving(doc);
  ASSERT_TRUE(doc.SaveToFile((fDir / "mine.data").string(), 0, 0, 0));
  EXPECT_TRUE(fs::exists(fDir / "mine.data"));
  const Bytes b = Slurp(fDir / "mine.data");
  // Zero stays zero when negated, which is how a file says that no pixels were stored.
  EXPECT_EQ(Int32At(b, 4), 0);
}

// The old file must survive whether the save fails at its start, in its middle or at the last step
// that gives the new file its name.
TEST_F(TCorvaneholderTest, FailedSaveLeavesTheOldFileByteIdentical) {
  const fs::path file = fDir / "doc.kws";
  TTestDocument first;
  FillForSaving(first);
  ASSERT_TRUE(first.SaveToFile(file.string(), 600, 800, 96));
  const Bytes before = Slurp(file);

  struct TCase {
    const char* what;
    int failWriteAt;
    bool failRename;
  };
  // Write 0 is the first one and write 2 a later one, while -1 lets every write pass so that only
  // the rename fails.
  for (const TCase& c : {TCase{"the header's write", 0, false}, TCase{"a later write", 2, false},
                         TCase{"the rename", -1, true}}) {
    SCOPED_TRACE(c.what);
    TTestDocument doc;
    FillForSaving(doc);
    doc.fNotes.Add(u"a change that must not reach the file");
    fSink.Clear();
    // A new object for each case starts the write counter at 0 again.
    TFailingOps ops;
    ops.failWriteAt = c.failWriteAt;
    ops.failRename = c.failRename;
    {
      // The inner block puts the real operations back before the results are examined.
      TOpsGuard guard(&ops);
      EXPECT_FALSE(doc.SaveToFile(file.string(), 1, 2, 3));
    }
    EXPECT_EQ(Slurp(file), before);
    // Only the old file may remain: a temporary file left behind would show up as a second name.
    EXPECT_EQ(Entries(), std::vector<std::string>{"doc.kws"});
    EXPECT_EQ(fSink.Count(), 1u);
    EXPECT_NE(doc.LastError().find(file.string()), std::string::npos);
    // The document started without a name, and a failed save must not give it one, or it would
    // look as if it had been stored.
    EXPECT_TRUE(doc.OpenedFilename.empty());
  }
}

TEST_F(TCorvaneholderTest, SaveWhoseOwnPartThrowsAnswersFalseAndKeepsTheOldFile) {
  const fs::path file = fDir / "doc.kws";
  TTestDocument first;
  FillForSaving(first);
  ASSERT_TRUE(first.SaveToFile(file.string(), 0, 0, 0));
  const Bytes before = Slurp(file);
  TTestDocument doc;
  FillForSaving(doc);
  doc.throwInOwnPart = true;
  // The exception must not leave SaveToFile. It becomes a false answer, and its text is kept in
  // the last error.
  EXPECT_FALSE(doc.SaveToFile(file.string(), 0, 0, 0));
  EXPECT_EQ(Slurp(file), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"doc.kws"});
  EXPECT_NE(doc.LastError().find("disk on fire"), std::string::npos);
}

TEST_F(TCorvaneholderTest, SaveIntoAMissingFolderAnswersFalse) {
  TTestDocument doc;
  EXPECT_FALSE(doc.SaveToFile((fDir / "no" / "such" / "doc.kws").string(), 0, 0, 0));
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(TCorvaneholderTest, WrongSignatureOrShortHeaderReadsFalseFalseAndForgetsTheName) {
  TTestDocument good;
  FillForSaving(good);
  ASSERT_TRUE(good.SaveToFile((fDir / "doc.kws").string(), 0, 0, 0));
  Bytes foreign = Slurp(fDir / "doc.kws");
  // Signature of another tool: well formed, but not the one asked for. This is a different case
  // from the unknown number made below.
  PutInt32(foreign, 0, CurrentSignature(kToolWordList));
  WriteFile(fDir / "foreign.kws", foreign);
  Bytes unknown = foreign;
  PutInt32(unknown, 0, 0x12345678);
  WriteFile(fDir / "unknown.kws", unknown);
  // 30 of the 57 header bytes, so even the header cannot be read.
  WriteFile(fDir / "short.kws", Bytes(good.fCheck.bytes.begin(), good.fCheck.bytes.begin() + 30));
  Bytes truncated = Slurp(fDir / "doc.kws");
  // The header is whole, but the extra record would run to byte 520, so the read breaks off inside
  // it.
  truncated.resize(300);
  WriteFile(fDir / "truncated.kws", truncated);

  for (const char* name : {"foreign.kws", "unknown.kws", "short.kws", "truncated.kws", "missing.kws"}) {
    SCOPED_TRACE(name);
    TTestDocument doc;
    // A name from an earlier read, set so that the check can see it being cleared by the failed
    // one.
    doc.OpenedFilename = "before";
    fSink.Clear();
    const T2_BooleanRec r = doc.ReadWholeFromFile((fDir / name).string(), kToolKeyWords);
    EXPECT_FALSE(r.read_ok);
    EXPECT_FALSE(r.all_data_fields);
    EXPECT_TRUE(doc.OpenedFilename.empty());
    EXPECT_EQ(fSink.Count(), 1u);
    EXPECT_NE(fSink.LastText().find(name), std::string::npos);
  }
  // The same file read as the word-list tool's is refused too.
  TTestDocument doc;
  EXPECT_FALSE(doc.ReadWholeFromFile((fDir / "doc.kws").string(), kToolWordList).read_ok);
}

TEST_F(TCorvaneholderTest, HeaderWithoutTheMarkReadsValidWithNoExtraRecord) {
  // Made without the extra-record mark. The marker and an empty list of notes are then written
  // right behind its 57 bytes.
  TCheckSignature h = MakeCheckSignature(kToolKeyWords, kListKeyWords, 10, 20, 0);
  ASSERT_FALSE(h.ExtraRecordFollows());
  TMemoryStream s;
  ASSERT_TRUE(h.WriteTo(s));
  ASSERT_TRUE(s.WriteInt32(TTestDocument::kMarker));
  ASSERT_TRUE(TMyStreamableStringlist().SaveToStream(s));
  WriteFile(fDir / "old.kws", s.Data());

  bool told = false;
  TTestDocument doc([&](int32_t) { told = true; });
  // The version must not linger: with no extra record in the file the read has to bring it to 0,
  // although the setter by itself does not lower it.
  doc.SetCorvaneHolderVersionNumber(19);  // from a document read before
  const T2_BooleanRec r = doc.ReadWholeFromFile((fDir / "old.kws").string(), kToolKeyWords);
  EXPECT_TRUE(r.read_ok);
  EXPECT_EQ(doc.readMarker, TTestDocument::kMarker);  // the own part starts at byte 57
  EXPECT_EQ(doc.CorvaneHolderVersionNumber(), 0);
  EXPECT_FALSE(told);
  EXPECT_EQ(doc.MainFile.ListType(), kListKeyWords);
}

TEST(TCorvaneHolderExtraStuffHolder, Version17RecordConsumes484BytesAndHasNoParentName) {
  // A version 17 record is 464 fixed bytes and a tail of 20. The tail keeps the value 0xEE to show
  // that it is skipped and not taken for a name, and the 4 bytes after it would reveal a read that
  // goes too far.
  Bytes b(484 + 4, 0xEE);
  std::fill(b.begin(), b.begin() + 464, 0);
  PutInt32(b, 0, 17);
  PutInt32(b, 56, 5);
  TMemoryStream s(b);
  TCorvaneHolderExtraStuffHolder extra;
  // A name from an earlier use, which the read must clear because this version brings none.
  extra.data.parent_filename = u"left over";
  ASSERT_TRUE(extra.ReadFromStream(s));
  EXPECT_EQ(s.Position(), 484);
  EXPECT_TRUE(extra.data.parent_filename.empty());
  EXPECT_EQ(extra.data.main_list_count(), 5);

  // Only 10 of the 20 tail bytes are there, so skipping them has to fail.
  Bytes shortTail(464 + 10, 0);
  PutInt32(shortTail, 0, 17);
  TMemoryStream t(shortTail);
  EXPECT_FALSE(extra.ReadFromStream(t));
}

TEST(TCorvaneHolderExtraStuffHolder, ParentNameCountPastTheEndFails) {
  Bytes b(464 + 4, 0);
  PutInt32(b, 0, 19);
  // The count claims a million characters but nothing follows it. The read must fail and leave the
  // name empty instead of trusting the count.
  PutInt32(b, 464, 1000000);
  TMemoryStream s(b);
  TCorvaneHolderExtraStuffHolder extra;
  EXPECT_FALSE(extra.ReadFromStream(s));
  EXPECT_TRUE(extra.data.parent_filename.empty());
}

// The text has room for 39 characters in bytes 17 to 55. One more would overwrite the mark in byte
// 56, so every list type is tried.
TEST_F(TCorvaneholderTest, SignatureTextNeverReachesTheExtraRecordMark) {
  for (int32_t t = 0; t < kListTypeCount; ++t) {
    TTestDocument doc;
    doc.MainFile.SetListType(t);
    TMemoryStream s;
    ASSERT_TRUE(doc.StartSaveToFile(s, "x", 0, 0, 0));
    // The qualified call skips the test's override, so the stream holds only the base part and no
    // marker.
    ASSERT_TRUE(doc.TCorvaneholder::SaveToStream(s));
    ASSERT_GE(s.Size(), 57);
    EXPECT_EQ(s.Data()[56], 9) << t;
    EXPECT_LE(s.Data()[16], 39) << t;
    TCheckSignature back;
    // Writing left the position at the end, so the header can be read only after going back.
    ASSERT_TRUE(s.Seek(0));
    ASSERT_TRUE(ReadCheckSignature(s, back));
    EXPECT_EQ(DiskFileType(back), t);
  }
}

TEST_F(TCorvaneholderTest, SavingTwiceGivesTheSameHeaderWhateverWasThere) {
  TTestDocument doc;
  doc.MainFile.SetListType(kListKWDatabase);
  // Fills the header with rubbish, so any byte that the save fails to set would show up as 0x55.
  doc.fCheck.bytes.fill(0x55);
  TMemoryStream a, b;
  ASSERT_TRUE(doc.StartSaveToFile(a, "x", 3, 4, 72));
  ASSERT_TRUE(doc.SaveToStream(a));
  ASSERT_TRUE(doc.StartSaveToFile(b, "x", 3, 4, 72));
  ASSERT_TRUE(doc.SaveToStream(b));
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_EQ(a.Data()[56], 9);
  // Without a header before it, the base part writes one and goes on after it.
  TMemoryStream c;
  ASSERT_TRUE(doc.TCorvaneholder::SaveToStream(c));
  // Includes the height, width and pixels at bytes 4 to 15, so the header written here still
  // carries the 3, 4 and 72 given before.
  EXPECT_EQ(Bytes(c.Data().begin(), c.Data().begin() + 57), Bytes(a.Data().begin(), a.Data().begin() + 57));
  EXPECT_EQ(Int32At(c.Data(), 57), 19);
}

TEST_F(TCorvaneholderTest, StartReadFromStreamChecksTheCurrentTool) {
  TMemoryStream s;
  ASSERT_TRUE(MakeCheckSignature(kToolKeyWords, kListKeyWords, 0, 0, 0).WriteTo(s));
  TTestDocument doc;
  ASSERT_TRUE(s.Seek(0));
  EXPECT_TRUE(doc.StartReadFromStream(s));
  SetCurrentTool(kToolConcordancer);
  // The read above moved the position past the header. Without the seek the refusal could come
  // from a short stream and not from the other tool.
  ASSERT_TRUE(s.Seek(0));
  EXPECT_FALSE(doc.StartReadFromStream(s));
  TMemoryStream shortOne(Bytes(20, 0));
  EXPECT_FALSE(doc.StartReadFromStream(shortOne));
}

TEST_F(TCorvaneholderTest, HolderVersionNeverLowers) {
  TTestDocument doc;
  doc.SetCorvaneHolderVersionNumber(21);
  doc.SetCorvaneHolderVersionNumber(19);
  EXPECT_EQ(doc.CorvaneHolderVersionNumber(), 21);
  TMemoryStream s;
  ASSERT_TRUE(doc.StartSaveToFile(s, "x", 0, 0, 0));
  // Starting a save must not pull a higher version number back down either.
  EXPECT_EQ(doc.CorvaneHolderVersionNumber(), 21);
}

// ---- key-words settings

TEST_F(TCorvaneholderTest, KWSettingsSavedStoresMostWantedNegatedAndReadsItBackPositive) {
  using K = CV_keywords_settings_type32;
  struct TCase {
    int32_t given, stored, readBack;
  };
  // The stored value is always negative, from -1 down. Zero counts as 1, so it stores -1 and reads
  // back 1, and -7 is already negative and stays. The smallest int32 has no positive counterpart,
  // so it is moved to -INT32_MAX first.
  for (const TCase& c : {TCase{0, -1, 1}, TCase{25, -25, 25}, TCase{-7, -7, 7}, TCase{INT32_MAX, -INT32_MAX, INT32_MAX},
                         TCase{INT32_MIN, -INT32_MAX, INT32_MAX}}) {
    SCOPED_TRACE(c.given);
    TTestDocument doc;
    doc.SetCorvaneHolderVersionNumber(19);
    K sett;
    sett.Set(K::max_wanted, c.given);
    sett.Set(K::settings_version, 3);
    TMemoryStream s;
    ASSERT_TRUE(doc.KWSettingsSaved(s, sett));
    ASSERT_EQ(s.Size(), 2664);
    EXPECT_EQ(Int32At(s.Data(), 1048), c.stored);
    // The record came with settings version 3, and saving raises it to 7. A higher number, such as
    // the 9 further down, is kept.
    EXPECT_EQ(Int32At(s.Data(), 1592), 7);
    EXPECT_EQ(s.Data()[2], 1);
    EXPECT_EQ(sett.Get(K::max_wanted), c.given);  // the document's own record keeps its value
    // Unlike the number wanted, the raised version does reach the caller's record.
    EXPECT_EQ(sett.Get(K::settings_version), 7);
    K back;
    ASSERT_TRUE(s.Seek(0));
    ASSERT_TRUE(doc.KWSettingsRead(s, back));
    EXPECT_EQ(back.Get(K::max_wanted), c.readBack);
  }
  K later;
  later.Set(K::settings_version, 9);
  TTestDocument doc;
  TMemoryStream s;
  ASSERT_TRUE(doc.KWSettingsSaved(s, later));
  EXPECT_EQ(Int32At(s.Data(), 1592), 9);
}

TEST_F(TCorvaneholderTest, KWSettingsReadWithTheSmallestInt32IsHandled) {
  Bytes b(2664, 0);
  // Negating this value would overflow an int32, so the read has to stop at INT32_MAX.
  PutInt32(b, 1048, INT32_MIN);
  TMemoryStream s(b);
  TTestDocument doc;
  doc.SetCorvaneHolderVersionNumber(19);
  CV_keywords_settings_type32 back;
  ASSERT_TRUE(doc.KWSettingsRead(s, back));
  EXPECT_EQ(back.Get(CV_keywords_settings_type32::max_wanted), INT32_MAX);
}

TEST_F(TCorvaneholderTest, KWSettingsReadFollowsTheHolderVersion) {
  using K = CV_keywords_settings_type32;
  K defaults = DefaultKeywordsSettings();
  // A stored record with recognisable bytes: 0x11 everywhere, a font block of 0x22, the marks.
  auto stored = [](size_t size, int32_t at640, int32_t at1184) {
    Bytes b(size, 0x11);
    // The font block is the 204 bytes from 330 to 533. Its own value tells it apart from the rest
    // of the record.
    std::fill(b.begin() + 330, b.begin() + 534, 0x22);
    PutInt32(b, 1048, -30);
    // The size checks keep the patch inside the record. The numbers at 640 and 1184 are what tells
    // the layouts of old files apart.
    if (size > 640 + 3) PutInt32(b, 640, at640);
    if (size > 1184 + 3) PutInt32(b, 1184, at1184);
    b.resize(size + 8, 0x77);  // what follows the record
    return b;
  };
  struct TCase {
    const char* what;
    int32_t version;
    Bytes bytes;
    int64_t consumed;
    bool old_layout;  // read as the defaults
  };
  // In files before version 5 the marks decide: 0 at byte 640 means 1212 bytes, -1 there with 3 at
  // byte 1184 means 2256, and -1 with 0 means the current 2664. From version 5 on the marks do not
  // matter, as both of those cases have 0 at byte 640 and still take 2664.
  const std::vector<TCase> cases = {
      {"version 4 record", 4, stored(1212, 0, 0), 1212, true},
      {"old version 5 record", 2, stored(2256, -1, 3), 2256, true},
      {"current record in an old file", 4, stored(2664, -1, 0), 2664, false},
      {"version 5", 5, stored(2664, 0, 0), 2664, false},
      {"version 6", 6, stored(2664, 0, 0), 2664, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTestDocument doc;
    doc.SetCorvaneHolderVersionNumber(c.version);
    TMemoryStream s(c.bytes);
    K back;
    ASSERT_TRUE(doc.KWSettingsRead(s, back));
    // The 8 bytes of 0x77 behind the record must stay unread. Old layouts are consumed in full
    // although their contents are dropped, so that whatever follows is still found.
    EXPECT_EQ(s.Position(), c.consumed);
    EXPECT_EQ(doc.HasAllDataFields, !c.old_layout);
    if (c.old_layout) {
      K expected = defaults;
      EXPECT_EQ(back, expected);
      continue;
    }
    // Stored as -30 and turned positive by the read.
    EXPECT_EQ(back.Get(K::max_wanted), 30);
    EXPECT_EQ(back.bytes[0], 0x11);
    // Lies beyond the end of the 1212-byte layout, so it shows that the later part of the record
    // was taken over too.
    EXPECT_EQ(back.bytes[2000], 0x11);
    // Version 5 keeps an old font record: the default font block takes its place.
    const uint8_t* font = back.bytes.data() + 330;
    if (c.version == 5) EXPECT_TRUE(std::equal(font, font + 204, defaults.bytes.data() + 330));
    else EXPECT_EQ(std::count(font, font + 204, 0x22), 204);
  }
}

TEST_F(TCorvaneholderTest, KWSettingsReadFailsOnAShortRecord) {
  struct TCase {
    int32_t version;
    size_t size;
    int32_t at640;
  };
  // 2663 and 1211 are one byte short of their layouts. The last two have -1 at byte 640 and 0 at
  // byte 1184, which asks for 2664 bytes, so even 2600 fails although it would hold the 2256-byte
  // layout.
  for (const TCase& c : {TCase{6, 2663, 0}, TCase{5, 100, 0}, TCase{4, 1211, 0}, TCase{4, 2000, -1}, TCase{4, 2600, -1}}) {
    SCOPED_TRACE(c.size);
    Bytes b(c.size, 0);
    // The record of 100 bytes has no byte 640, so it is left unpatched.
    if (c.size > 643) PutInt32(b, 640, c.at640);
    TMemoryStream s(b);
    TTestDocument doc;
    doc.SetCorvaneHolderVersionNumber(c.version);
    CV_keywords_settings_type32 back;
    // A failed read must leave the caller's record alone, and 99 shows whether it did.
    back.Set(CV_keywords_settings_type32::max_wanted, 99);
    EXPECT_FALSE(doc.KWSettingsRead(s, back));
    EXPECT_EQ(back.Get(CV_keywords_settings_type32::max_wanted), 99);
  }
}

// ---- text settings and the spare block

TEST_F(TCorvaneholderTest, MaxTextsOfZeroOrLessMeansNoLimit) {
  // Goes through the three ways in which settings reach a document: its construction, the setter,
  // and the refresh from the current text settings. Each must turn the value into INT32_MAX.
  for (int32_t given : {0, -5, INT32_MIN}) {
    SCOPED_TRACE(given);
    TTextsett_rec32 ts = DefaultTextSettings();
    ts.Set(TTextsett_rec32::MaxTexts, given);
    TTestDocument doc({}, ts);
    EXPECT_EQ(doc.TextSettings().Get(TTextsett_rec32::MaxTexts), INT32_MAX);
    doc.SetTextSettings(ts);
    EXPECT_EQ(doc.TextSettings().Get(TTextsett_rec32::MaxTexts), INT32_MAX);
    SetTextSettings(ts);
    doc.UpdateSettingsFromTextbuf(0);
    EXPECT_EQ(doc.TextSettings().Get(TTextsett_rec32::MaxTexts), INT32_MAX);
  }
  TTextsett_rec32 ts = DefaultTextSettings();
  ts.Set(TTextsett_rec32::MaxTexts, 12);
  TTestDocument doc({}, ts);
  EXPECT_EQ(doc.TextSettings().Get(TTextsett_rec32::MaxTexts), 12);
}

TEST_F(TCorvaneholderTest, ConstructionTakesLanguageAndCodePageFromTheTextSettings) {
  TTextsett_rec32 ts = DefaultTextSettings();
  ts.Set(TTextsett_rec32::LCID, 0x040C);
  ts.Set(TTextsett_rec32::CodePage, 1250);
  // The tag preference and the stop state are set beforehand, so the checks show that construction
  // reads the first and resets the second.
  SetTagPreferences(1);
  SetPanicState(kStopNow);
  TTestDocument doc({}, ts);
  EXPECT_EQ(doc.LCID(), 0x040Cu);
  EXPECT_EQ(doc.CodePage(), 1250u);
  EXPECT_TRUE(doc.ReplaceTagsWithDescriptions);
  EXPECT_EQ(GetPanicState(), kRunOn);
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);

  Tfixed_lang_details32 lang = ts.Language();
  lang.Set(Tfixed_lang_details32::LCID, 0x0407);
  lang.Set(Tfixed_lang_details32::CodePage, 1252);
  doc.SetTextSettings_Language(lang);
  EXPECT_EQ(doc.LCID(), 0x0407u);
  EXPECT_EQ(doc.CodePage(), 1252u);
  doc.SetTextSettingsTagDisplay(3);
  EXPECT_EQ(doc.TextSettings().Get(TTextsett_rec32::TagDisplay), 3);
}

TEST_F(TCorvaneholderTest, TextSettingsBlockKeepsTheCurrentFontForTheCurrentLanguage) {
  TTextsett_rec32 current = DefaultTextSettings();
  current.Set(TTextsett_rec32::FontName, u"Current Font");
  SetTextSettings(current);
  // Shares its language with the current settings and differs in the font name, which is what
  // decides the outcome when it is read back.
  TTextsett_rec32 mine = current;
  mine.Set(TTextsett_rec32::FontName, u"Stored Font");
  mine.Set(TTextsett_rec32::SavedFlag, false);

  TTestDocument doc({}, mine);
  TMemoryStream s;
  ASSERT_TRUE(doc.SavedTextSettings(s));
  EXPECT_EQ(s.Size(), 3028);
  // Byte 2 is 1 in the written block even though the saved flag was switched off above.
  EXPECT_EQ(s.Data()[2], 1);

  TTestDocument same;
  ASSERT_TRUE(s.Seek(0));
  ASSERT_TRUE(same.ReadTextSettings(s));
  EXPECT_EQ(same.TextSettings().Get(TTextsett_rec32::FontName), u"Current Font");

  // Another language keeps its stored font.
  Bytes other = s.Data();
  // Replaces the language number at byte 4, so the block no longer belongs to the current
  // language.
  PutInt32(other, 4, 0x0419);
  TMemoryStream o(other);
  TTestDocument third;
  ASSERT_TRUE(third.ReadTextSettings(o));
  EXPECT_EQ(third.TextSettings().Get(TTextsett_rec32::FontName), u"Stored Font");

  // 28 bytes too few. The failed read must keep the settings from the read before.
  TMemoryStream shortOne(Bytes(3000, 0));
  EXPECT_FALSE(third.ReadTextSettings(shortOne));
  EXPECT_EQ(third.TextSettings().Get(TTextsett_rec32::FontName), u"Stored Font");
}

TEST_F(TCorvaneholderTest, SpareBlockMovesRaw) {
  TTestDocument doc;
  // Each of the 192 bytes gets its own value, so a shifted or swapped byte cannot go unnoticed.
  for (size_t i = 0; i < 192; ++i) doc.vestigial_spare.bytes[i] = static_cast<uint8_t>(i);
  TMemoryStream s;
  ASSERT_TRUE(doc.SavedColours(s));
  EXPECT_EQ(s.Size(), 192);
  TTestDocument back;
  ASSERT_TRUE(s.Seek(0));
  ASSERT_TRUE(back.ReadColours(s, 0));
  EXPECT_EQ(back.vestigial_spare, doc.vestigial_spare);
  // One byte short and filled with 0xFF, so a partial copy into the block would be seen.
  TMemoryStream shortOne(Bytes(191, 0xFF));
  EXPECT_FALSE(back.ReadColours(shortOne, 0));
  EXPECT_EQ(back.vestigial_spare, doc.vestigial_spare);
}

// ---- menu, window size, bookkeeping

TEST_F(TCorvaneholderTest, TryToSetAMenuItemCheckedOnlyForTags0To224) {
  TCorvaneholder::TryToSetAMenuItemChecked(224, true);
  TCorvaneholder::TryToSetAMenuItemChecked(0, true);
  EXPECT_TRUE(GetMenuItemChecked(224));
  EXPECT_TRUE(GetMenuItemChecked(0));
  // Taken after the two valid tags were stored. Tags outside the range must not add any key to the
  // settings store.
  const std::vector<std::string> keys = fStore->Keys();
  TCorvaneholder::TryToSetAMenuItemChecked(225, true);
  TCorvaneholder::TryToSetAMenuItemChecked(-1, true);
  EXPECT_EQ(fStore->Keys(), keys);
}

TEST_F(TCorvaneholderTest, CheckMenuItemsAfterLoadChecksTheTagTreatmentAndSyncsTheMenu) {
  TTextsett_rec32 ts = DefaultTextSettings();
  ts.Set(TTextsett_rec32::TagTreatment, 2);
  TTestDocument doc({}, ts);
  int synced = -1;
  // The hook holds a reference to a local variable, so it has to be removed before the test ends.
  SetMenuCheckStatesHook([&](int32_t how) { synced = how; });
  // Checked beforehand to show that the load clears the other items of the group.
  TCorvaneholder::TryToSetAMenuItemChecked(219, true);
  doc.CheckMenuItemsAfterLoadFromFile();
  SetMenuCheckStatesHook(nullptr);
  EXPECT_FALSE(GetMenuItemChecked(219));
  EXPECT_FALSE(GetMenuItemChecked(220));
  // The treatment counts from tag 219, so 2 gives 219 + 2 = 221.
  EXPECT_TRUE(GetMenuItemChecked(221));
  EXPECT_FALSE(GetMenuItemChecked(223));
  EXPECT_EQ(synced, 0);
}

TEST_F(TCorvaneholderTest, ClientSizeIsScaledAndLimited) {
  struct TCase {
    int32_t height, width, pixels, screen, current;
    bool is_height;
    TIntegerAndBooleanRec want;
  };
  // The size is scaled by current / stored pixels, as in 600 * 192 / 96 = 1200, and then held to
  // three quarters of the screen, as in 400 * 3 / 4 = 300. A size of zero or less is answered as
  // not valid with the value 0.
  const std::vector<TCase> cases = {
      {600, 800, 96, 4000, 96, true, {600, true}},
      {600, 800, 96, 4000, 96, false, {800, true}},
      {600, 800, 96, 4000, 192, true, {1200, true}},   // stored at 96, shown at 192
      {600, 800, 0, 4000, 192, true, {600, true}},     // no pixels stored: not scaled
      {600, 800, 96, 400, 96, true, {300, true}},      // at most three quarters of the screen
      {0, 800, 96, 4000, 96, false, {0, false}},
      {600, -1, 96, 4000, 96, true, {0, false}},
  };
  for (const TCase& c : cases) {
    TTestDocument doc;
    doc.fCheck = MakeCheckSignature(kToolKeyWords, kListKeyWords, c.height, c.width, c.pixels);
    const TIntegerAndBooleanRec r = doc.TryToGetClientHeightOrWidth(c.screen, c.is_height, c.current);
    EXPECT_EQ(r.valid, c.want.valid) << c.height << " " << c.width;
    EXPECT_EQ(r.value, c.want.value) << c.height << " " << c.width;
  }
}

TEST_F(TCorvaneholderTest, MixedTextFormatsAreNoticed) {
  TTestDocument doc;
  TFileHandledRec utf8, utf16, utf8Again;
  utf8.SetFlag(TFileHandledRec::kUTF8At, true);
  utf16.SetFlag(TFileHandledRec::kUTF16At, true);
  utf8Again = utf8;
  utf8Again.View().SetByte(20, 7);  // a byte the comparison does not look at
  // True marks the first file, which becomes the reference and clears the notice. Later files are
  // compared with it.
  doc.UpdateAllFileHandledInfo(utf8, true);
  doc.UpdateAllFileHandledInfo(utf8Again, false);
  EXPECT_FALSE(doc.mixed_text_formats);
  doc.UpdateAllFileHandledInfo(utf16, false);
  EXPECT_TRUE(doc.mixed_text_formats);
  doc.UpdateAllFileHandledInfo(utf16, true);
  EXPECT_FALSE(doc.mixed_text_formats);
  EXPECT_EQ(doc.AllFileHandledInfo, utf16);
}

// An ASSERT ends only this helper and not the calling test, which would go on without the archive.
void MakeZip(const fs::path& path, const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const std::string& d : folders) zip_dir_add(z, d.c_str(), ZIP_FL_ENC_UTF_8);
  for (const std::string& f : files) {
    // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so it must
    // live until then, which a string literal does.
    zip_source_t* src = zip_source_buffer(z, "text", 4, 0);
    zip_file_add(z, f.c_str(), src, ZIP_FL_ENC_UTF_8);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST_F(TCorvaneholderTest, ZipArchivesCountTheirFilesLessOne) {
  MakeZip(fDir / "three.zip", {"a.txt", "sub/b.txt", "sub/c.txt"}, {"sub"});
  MakeZip(fDir / "one.zip", {"a.txt"}, {});
  WriteFile(fDir / "plain.txt", Bytes{'h', 'i'});
  // Starts like a zip archive but has no directory, so it is recognised and then cannot be opened.
  Bytes fake = {'P', 'K', 3, 4, 0, 0};
  WriteFile(fDir / "damaged.zip", fake);
  TTestDocument doc;
  doc.fTotalFilesToProcess = 10;
  // The archive itself was already counted as one file, so each adds its files less one: 10 + (3 -
  // 1) + (1 - 1) = 12. The folder entry is not counted, and the plain and the missing file change
  // nothing.
  doc.CheckAllFnamesForZippedEntries(std::vector<std::string>{
      (fDir / "three.zip").string(), (fDir / "one.zip").string(), (fDir / "plain.txt").string(),
      (fDir / "missing.zip").string()});
  EXPECT_EQ(doc.fTotalFilesToProcess, 12);
  // An archive that cannot be opened has no files to give.
  doc.CheckAllFnamesForZippedEntries(std::vector<std::string>{(fDir / "damaged.zip").string()});
  EXPECT_EQ(doc.fTotalFilesToProcess, 11);
}

TEST_F(TCorvaneholderTest, ToolsThatParseSourceTexts) {
  for (int32_t tool = 0; tool < kToolCount; ++tool) {
    SetCurrentTool(tool);
    EXPECT_EQ(TCorvaneholder::ToolParsesSourceText(), tool == 0 || tool == 1 || tool == 3 || tool == 4) << tool;
  }
}

// ---- registered lists, headings, settings refresh

TEST_F(TCorvaneholderTest, MarkListsUnmodifiedRemembersTheFileAndClearsTheFlags) {
  TTestDocument doc;
  testing_lists::TTestList a(&doc), b(&doc);
  doc.RegisterABaseList(&a, kListWordList);
  doc.RegisterABaseList(&b, kListWordList);
  a.SetModified(kModifiedEntries);
  b.SetModified(kModifiedSort);
  doc.MarkListsUnmodified(true, true);
  EXPECT_FALSE(a.Modified());
  EXPECT_FALSE(b.Modified());
  // The document has no open file yet, so there is no name to remember, but the flags of both
  // lists are cleared all the same.
  EXPECT_EQ(GetLastMainToolFileName(kToolKeyWords), "");  // no file open
  doc.OpenedFilename = "/data/doc.kws";
  doc.MarkListsUnmodified(true, false);
  EXPECT_EQ(GetLastMainToolFileName(kToolKeyWords), "/data/doc.kws");
  // Follows the second argument, which is false this time.
  EXPECT_FALSE(GetLastMainToolFileValue(kToolKeyWords));
  doc.RegisterBaseLists();
  EXPECT_TRUE(doc.fCVBaseLists.empty());
}

TEST_F(TCorvaneholderTest, DefaultColumnVisibilityReachesHeadings2To20) {
  TGridHeaderList h(kListKeyWords);
  // 25 headings make sure that number 21 exists, so its staying visible comes from the range limit
  // and not from a missing column.
  for (int i = 0; i < 25; ++i) h.Add(TGrid_head32{});
  for (int c : {1, 2, 20, 21}) SetDefaultColumnVisible(kListKeyWords, c, false);
  TCorvaneholder::SetDefaultColumnsVisible(h);
  EXPECT_TRUE(h.Visible(1));
  EXPECT_FALSE(h.Visible(2));
  EXPECT_TRUE(h.Visible(3));
  EXPECT_FALSE(h.Visible(20));
  EXPECT_TRUE(h.Visible(21));
}

TEST_F(TCorvaneholderTest, SettingsChangedRefreshesColumnsOfUncustomisedHeadings) {
  TTestDocument doc;
  testing_lists::TTestList list(&doc, kListKeyWords);
  TGridHeaderList h(kListKeyWords);
  for (int i = 0; i < 5; ++i) h.Add(TGrid_head32{});
  list.SetGridHeadings(h);
  SetDefaultColumnVisible(kListKeyWords, 3, false);
  // Tag 0 does not touch the columns. Only the settings-changed tag makes the hidden default take
  // effect.
  doc.UpdateSettingsFromTextbuf(0, &list, kListKeyWords);
  EXPECT_TRUE(list.GridHeadings().Visible(3));
  doc.UpdateSettingsFromTextbuf(TCorvaneholder::kSettingsChangedTag, &list, kListKeyWords);
  EXPECT_FALSE(list.GridHeadings().Visible(3));
  list.GridHeadings().SetVisible(3, true);
  // Once the user has arranged the headings, a settings change must not overwrite them.
  list.GridHeadings().SetCustomised(true);
  doc.UpdateSettingsFromTextbuf(TCorvaneholder::kSettingsChangedTag, &list, kListKeyWords);
  EXPECT_TRUE(list.GridHeadings().Visible(3));
}

TEST_F(TCorvaneholderTest, SetAllGridHeadingsGivesFreshStandardHeadings) {
  TTestDocument doc;
  testing_lists::TTestList list(&doc, kListKeyWords);
  TGridHeaderList odd(kListKeyWords);
  TGrid_head32 head;
  // A name, an output case and a heading count of its own, so each check below can tell whether
  // the old headings were really replaced.
  head.fName = u"odd";
  odd.Add(head);
  odd.SetOutputCase(1);
  list.SetGridHeadings(odd);
  doc.RegisterABaseList(&list, kListKeyWords);
  SetDefaultColumnVisible(kListKeyWords, 2, false);
  doc.SetAllGridHeadings();
  const TGridHeaderList standard = CopyOfBaseHeadings(kListKeyWords);
  ASSERT_EQ(list.GridHeadings().Count(), standard.Count());
  EXPECT_EQ(list.GridHeadings().GetDatum(1).fName, standard.GetDatum(1).fName);
  if (standard.Count() > 2) {
    EXPECT_FALSE(list.GridHeadings().Visible(2));
  }
  // The fresh headings also get output case 3, whatever the replaced ones had.
  for (int32_t i = 0; i < standard.Count(); ++i) EXPECT_EQ(list.GridHeadings().GetDatum(i).fCase, 3);
}

TEST_F(TCorvaneholderTest, MergeWithAddsTheNoteAndTheOtherNotes) {
  TTestDocument doc, other;
  doc.fNotes.Add(u"mine");
  other.fNotes.Add(u"theirs");
  other.fNotes.Add(u"\tdetail");
  EXPECT_TRUE(doc.MergeWith(other, "/data/other.kws"));
  ASSERT_EQ(doc.fNotes.Count(), 4);
  EXPECT_EQ(doc.fNotes.Strings(0), u"mine");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Anything that follows the file name in the note is left open.
  EXPECT_EQ(doc.fNotes.Strings(1).rfind(U16(FormatResource(R::CVMergedWith, "/data/other.kws ")), 0), 0u);
  EXPECT_EQ(doc.fNotes.Strings(2), u"theirs");
  EXPECT_EQ(doc.fNotes.Strings(3), u"\tdetail");
}

TEST_F(TCorvaneholderTest, WorkbookWithoutAFileNameIsClosed) {
  TTestDocument doc;
  // The second name is the folder with a trailing slash, a path without a file part. Both must
  // close the workbook without saving and without a message.
  for (const std::string& name : {std::string(), (fDir / "").string()}) {
    ASSERT_TRUE(StartAnExcelFile(1));
    doc.DoCloseAnExcelfile(name, 0);
    EXPECT_FALSE(ExcelFileAssigned()) << name;
  }
  EXPECT_EQ(fSink.Count(), 0u);
  ASSERT_TRUE(doc.DoStartAnExcelFile(exc_other, nullptr));
  const fs::path book = fDir / "book.xlsx";
  doc.DoCloseAnExcelfile(book.string(), 0);
  EXPECT_FALSE(ExcelFileAssigned());
  EXPECT_TRUE(fs::exists(book));
  // A workbook that cannot be saved is reported and closed.
  ASSERT_TRUE(StartAnExcelFile(1));
  doc.DoCloseAnExcelfile((fDir / "no" / "book.xlsx").string(), 0);
  EXPECT_FALSE(ExcelFileAssigned());
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(TCorvaneholderTest, ControllerServices) {
  TTestDocument doc;
  // The altered flag is kept for each tool, and the current tool here is the key-words one.
  doc.UpdateHubrix(233);
  EXPECT_TRUE(GetSettingsAlteredByTool(kToolKeyWords));
  doc.HandleScriptProgress(3, 9);
  EXPECT_EQ(GetTemp2Longint(), (std::pair<int32_t, int32_t>{3, 9}));
  int calls = 0;
  EXPECT_TRUE(doc.SetProgressShowProc([&](int32_t, int32_t, std::u16string_view) { ++calls; }));
  doc.ShowProgressNOutOfandMessageProc(1, 2, u"x");
  EXPECT_EQ(calls, 1);
}

TEST_F(TCorvaneholderTest, DudTextFileNamesTheFile) {
  TChosenFileDetailsFullRec d;
  d.folder = "/texts";
  d.short_name = "a.txt";
  TCorvaneholder::DudTextFile(d);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("/texts/a.txt"), std::string::npos);
}

TEST_F(TCorvaneholderTest, CapitalisedUsesTheTextSettingsLanguage) {
  TTextsett_rec32 ts = DefaultTextSettings();
  ts.Set(TTextsett_rec32::LCID, 0x041F);  // Turkish
  TTestDocument doc({}, ts);
  // The text is changed in place, so it needs a writable, terminated buffer. The answer is its
  // length in characters.
  std::u16string text = u"istanbul";
  EXPECT_EQ(doc.Capitalised(text.data()), 8);
  // Turkish turns i into a dotted capital, which is still one UTF-16 unit, so the length stays 8
  // and the buffer is large enough.
  EXPECT_EQ(text, u"\u0130STANBUL");
  char narrow[] = "abc";
  EXPECT_EQ(doc.Capitalised(narrow), 3);
  EXPECT_STREQ(narrow, "ABC");
}

TEST_F(TCorvaneholderTest, DestructionMarksTheDataBusy) {
  { TTestDocument doc; }
  EXPECT_TRUE(Global_Busy_Dont_Show_Data);
  TTestDocument again;
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);
}

}  // namespace
}  // namespace corvane
