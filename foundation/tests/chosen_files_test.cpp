/*
 * Checks the list of chosen text files: the single record, the shared list with its folders, notes
 * and byte total, and the fuller class that reads lists from disk, walks folders and opens zip
 * entries. Files enter by adding, walking or reading, are sorted or pruned, and leave as a binary
 * file, a plain list or a printout. Records name their folder by index, so many tests compare full
 * file names, which come out wrong as soon as an index and the folder list disagree. The fixture
 * records messages and points the temp folder into a scratch folder.
 */
#include "foundation/cv_file_details.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <zip.h>

#include "foundation/chosen_zip.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/tests/scratchfolder.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// ---- helpers

int32_t LE32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened to unsigned before the shift, since shifting a high byte into the sign
  // bit of an int is best avoided. Building the value from bytes gives the same result on machines
  // of either byte order. The caller must leave four bytes from `at`.
  return static_cast<int32_t>(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
                              uint32_t{b[at + 3]} << 24);
}
int64_t LE64(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  // Runs from the highest byte down, so the byte at `at` ends up lowest.
  for (int i = 7; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return static_cast<int64_t>(v);
}
double LEDouble(const std::vector<uint8_t>& b, size_t at) {
  const int64_t v = LE64(b, at);
  double d;
  // Copies the bit pattern; a cast would convert the integer's numeric value instead.
  std::memcpy(&d, &v, sizeof d);
  return d;
}
void PutLE32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  // The cast to unsigned makes the shifts well defined for negative values, so -1 is written as
  // four FF bytes.
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TChosenFile_BaseRec Rec(const std::string& name, int64_t size, int32_t words = -1) {
  TChosenFile_BaseRec r = TChosenFile_BaseRec::NewFile();
  r.short_name = name;
  r.size = size;
  r.words = words;
  return r;
}

// Silences and records the messages of each test.
class ChosenFilesTest : public ::testing::Test {
protected:
  ChosenFilesTest() : fSinkGuard(&fSink), fTempEnv("CORVANE_TEMP_DIR", (fScratch / "private").c_str()) {}
  // The stop state belongs to the process and not to one list, so a test that left it raised would
  // affect the next one.
  void SetUp() override { SetPanicState(kRunOn); }

  // The parent folders are created first, so a test can name a nested path straight away. The full
  // path is returned.
  std::string MakeFile(const std::string& rel, const std::string& bytes) {
    const std::string path = fScratch / rel;
    fs::create_directories(fs::path(path).parent_path());
    TScratchFolder::Write(path, bytes);
    return path;
  }

  // A zip archive made with libzip; members given as (name, contents); a name ending in "/" is
  // a folder.
  std::string MakeZip(const std::string& rel, const std::vector<std::pair<std::string, std::string>>& members) {
    const std::string path = fScratch / rel;
    fs::create_directories(fs::path(path).parent_path());
    int err = 0;
    // ZIP_TRUNCATE empties an existing archive, so a second call with the same name replaces its
    // members and numbers them afresh. The test for vanished files depends on this.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, data] : members) {
      if (!name.empty() && name.back() == '/') {
        // A folder takes up a place in the archive too, so it counts in the entry numbers of the
        // members after it.
        EXPECT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
        continue;
      }
      // The last argument of 0 leaves the buffer with its owner. libzip reads it only in
      // zip_close, so `members` must stay alive and unchanged until then; the loop binds
      // references and makes no copies that would die early.
      zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
      EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
  }

  // The order of these members matters. The guard takes the address of the sink and the
  // environment setting uses the scratch path, so each must come after what it needs; destruction
  // in reverse order removes the guard before the sink goes.
  TRecordingMessageSink fSink;
  TScopedMessageSink fSinkGuard;
  TScratchFolder fScratch;
  TScopedEnv fTempEnv;
};

// A small choice: two folders, three files (one a zip entry), notes and jumps.
void FillChoice(TSharedChosenFilesClass& c) {
  TChosenFile_BaseRec a = Rec("alpha.txt", 1234, 200);
  a.last_write = 45000.25;
  a.textual_date = EncodeJulian(1999, 12, 31);
  a.contents_kind = kContentsUTF16;
  a.wanted = kWantedMet;
  a.hits = 7;
  // 0x80000000 is one more than a signed 32-bit number can hold, so it shows whether jumps stay
  // unsigned on the way out and back.
  a.jumps = {500, 12, 0x80000000u};
  ASSERT_TRUE(c.AddedAFile(a, "/corpus/news"));
  TChosenFile_BaseRec b = Rec("Beta.TXT", 99, -1);
  b.textual_date = EncodeJulian(2001, 2, 3, 4, 5, 6);
  ASSERT_TRUE(c.AddedAFile(b, "/corpus/fiction"));
  TChosenFile_BaseRec z = Rec("gamma.txt", 5, 3);
  z.zip_entry = 4;
  z.contents_kind = kContents8Bit;
  ASSERT_TRUE(c.AddedAFile(z, "/corpus/news"));
  c.Notes() = {"first note", "second note, ünïcödé"};
}

// ---- the record

TEST(TChosenFile_BaseRec, FolderIndexIsStoredAsNotAbs) {
  // The stored value is the complement of the absolute index, -|i| - 1: 5 becomes -6 and 0 becomes
  // -1. A valid index is thus always negative in the file, zero included. The sign of the input is
  // lost (-3 gives -4), so only indices from zero up are checked on the way back.
  struct Case { int32_t index, stored; };
  for (const Case c : {Case{0, -1}, Case{5, -6}, Case{1, -2}, Case{-3, -4}}) {
    EXPECT_EQ(TChosenFile_BaseRec::StoredFolderIndex(c.index), c.stored) << c.index;
    if (c.index >= 0) {
      EXPECT_EQ(TChosenFile_BaseRec::FolderIndexFromStored(c.stored), c.index);
    }
  }
  TChosenFile_BaseRec r = Rec("x", 1);
  r.folder_index = 0;
  const auto raw = r.ToFileBytes();
  EXPECT_EQ(TChosenFile_BaseRec::FromFileBytes(raw).folder_index, 0);
}

TEST(TChosenFile_BaseRec, FileBytesSitAtTheirOffsets) {
  TChosenFile_BaseRec r;
  r.folder_index = 2;
  r.zip_entry = 3;
  r.last_write = 44000.5;
  r.size = INT64_C(0x123456789);
  r.words = -1;
  r.enciphered = true;
  r.wanted = kWantedNotMet;
  r.contents_kind = kContentsUTF8 | kContentsZipEntry;
  r.version = 0;
  r.textual_date = 2451545.0;
  r.hits = 9;
  r.jumps = {77};
  // The expected positions are written as plain numbers and read with the helpers above, so a
  // mistake shared by the class's own writer and reader cannot hide.
  const auto raw = r.ToFileBytes();
  const std::vector<uint8_t> b(raw.bytes.begin(), raw.bytes.end());
  ASSERT_EQ(b.size(), 64u);
  EXPECT_EQ(LE32(b, 0), -3);
  EXPECT_EQ(LE32(b, 4), 3);
  EXPECT_EQ(LEDouble(b, 8), 44000.5);
  EXPECT_EQ(LE64(b, 16), INT64_C(0x123456789));
  EXPECT_EQ(LE32(b, 24), -1);
  EXPECT_EQ(b[28], 1);
  EXPECT_EQ(b[32], 2);
  // The encoding and the zip flag share one byte, so 2 and 32 together give 34.
  EXPECT_EQ(b[33], 2 | 32);
  EXPECT_EQ(LE32(b, 36), 2);  // raised to the written minimum
  EXPECT_EQ(LEDouble(b, 40), 2451545.0);
  EXPECT_EQ(LE32(b, 48), 9);
  EXPECT_EQ(LE32(b, 60), 0);  // the jump list never goes into the record
  // The gaps between the fields must be zero; otherwise leftover memory would get into the file
  // and equal records could differ in their bytes.
  for (size_t i : {29u, 30u, 31u, 34u, 35u, 52u, 53u, 54u, 55u, 56u, 57u, 58u, 59u}) EXPECT_EQ(b[i], 0) << i;
}

TEST(TChosenFileDetailsFullRec, JumpPositionsStartAtOneAndAdvance) {
  TChosenFileDetailsFullRec r;
  EXPECT_EQ(r.FirstJumpPosition(), 0);
  // A first jump of 0 is reported as 1, because 0 is the answer for "no more jumps".
  // FirstJumpPosition goes to the start of the list, and each NextJumpPosition moves on one; past
  // the end it keeps returning 0.
  r.jumps = {0, 3000000, 3000400};
  EXPECT_EQ(r.FirstJumpPosition(), 1);
  EXPECT_EQ(r.NextJumpPosition(), 3000000);
  EXPECT_EQ(r.NextJumpPosition(), 3000400);
  EXPECT_EQ(r.NextJumpPosition(), 0);
  EXPECT_EQ(r.NextJumpPosition(), 0);
  // The root folder already ends in a slash, so no second one may be put in.
  r.folder = "/";
  r.short_name = "a.txt";
  EXPECT_EQ(r.FullFilename(), "/a.txt");
  r.folder = "/x/y";
  EXPECT_EQ(r.FullFilename(), "/x/y/a.txt");
}

// ---- adding and looking up

TEST_F(ChosenFilesTest, AddedAFileAppliesTheExtensionRules) {
  struct Case { const char* name; bool restrict3; bool added; bool enciphered; };
  // With the restriction on, .txt, .htm, .html and encrypted files pass while .docx does not. A
  // preparsed file is refused even with it off. The encrypted ending is recognised in either case
  // and sets the flag on the stored record.
  const Case cases[] = {
      {"a.txt", true, true, false},          {"a.html", true, true, false},
      {"a.CVencrypted", true, true, true},   {"a.cvENCRYPTED", false, true, true},
      {"a.CVpreparsed", false, false, false}, {"a.docx", true, false, false},
      {"a.docx", false, true, false},        {"a.htm", true, true, false},
  };
  for (const Case& c : cases) {
    TSharedChosenFilesClass files(c.restrict3, nullptr, kToolKeyWords);
    EXPECT_EQ(files.AddedAFile(Rec(c.name, 10), "/t"), c.added) << c.name;
    if (c.added) {
      EXPECT_EQ(files.Files()[0].enciphered, c.enciphered) << c.name;
    }
  }
}

TEST_F(ChosenFilesTest, AddIfNotInAlreadyHoldsAFileOnceAndTotalsItsBytes) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  EXPECT_TRUE(files.AddIfNotInAlready(Rec("a.txt", 10), "/t/"));
  // "/t/" and "/t" count as the same folder, so the second call finds the file already held.
  EXPECT_FALSE(files.AddIfNotInAlready(Rec("a.txt", 10), "/t"));
  EXPECT_TRUE(files.AddIfNotInAlready(Rec("A.txt", 10), "/t"));  // names compare with case
  // Size, folder and name together make an entry; a difference in one of them is enough to add it
  // again.
  EXPECT_TRUE(files.AddIfNotInAlready(Rec("a.txt", 11), "/t"));
  EXPECT_TRUE(files.AddIfNotInAlready(Rec("a.txt", 10), "/u"));
  EXPECT_EQ(files.FileCount(), 4);
  EXPECT_EQ(files.FolderCount(), 2);
  // 10 + 10 + 11 + 10. The total is kept in step by adding and also by Delete, which takes the
  // first 10 off again below.
  EXPECT_EQ(files.TotalBytes(), 41);
  EXPECT_EQ(files.FileIndex(11, "/t", "a.txt"), 2);
  EXPECT_EQ(files.FileIndex(12, "/t", "a.txt"), -1);
  EXPECT_EQ(files.FullFilename(3), "/u/a.txt");
  files.Delete(0);
  EXPECT_EQ(files.TotalBytes(), 31);
}

TEST_F(ChosenFilesTest, ToolAddAFileRefusesEmptyAndMissingFiles) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  const std::string empty = MakeFile("t/empty.txt", "");
  const std::string text = MakeFile("t/text.txt", "some words here");
  EXPECT_FALSE(files.ToolAddAFile(empty));
  EXPECT_FALSE(files.ToolAddAFile(fScratch / "t/missing.txt"));
  EXPECT_TRUE(files.ToolAddAFile(text));
  // The same path is refused the second time because ToolAddAFile does not hold a file twice.
  EXPECT_FALSE(files.ToolAddAFile(text));
  ASSERT_EQ(files.FileCount(), 1);
  const TChosenFileDetailsFullRec d = files.GetFullFileDetails(0);
  EXPECT_EQ(d.FullFilename(), text);
  EXPECT_EQ(d.folder, fScratch / "t");
  EXPECT_EQ(d.size, 15);
  EXPECT_EQ(d.words, -1);
  EXPECT_EQ(d.zip_entry, 0);
  // Without a given date the textual date is the file's modification time as a Julian day.
  // last_write counts days from another starting point, so it is converted before the comparison.
  // The tolerance of 1e-6 day is about a tenth of a second.
  const double modified = JulianOfFileModified(text).Value();
  EXPECT_NEAR(d.textual_date, modified, 1e-6);
  EXPECT_NEAR(DateTimeToJulianAddingConst(d.last_write), modified, 1e-6);
}

TEST_F(ChosenFilesTest, GetFullFileDetailsMarksFolderRunsAndBeyondTheListIsZero) {
  int errors = 0;
  TSharedChosenFilesClass files(false, [&] { ++errors; }, kToolKeyWords);
  files.AddedAFile(Rec("a", 1), "/f1");
  files.AddedAFile(Rec("b", 1), "/f1");
  files.AddedAFile(Rec("c", 1), "/f2");
  struct Want { bool starting, finishing; };
  const Want want[] = {{true, false}, {false, true}, {true, true}};
  for (int i = 0; i < 3; ++i) {
    // GetFullFileDetails also sets the starting and finishing flags for the file asked for, so
    // they must be read before the next call. "c" is alone in its folder and therefore has both.
    const TChosenFileDetailsFullRec d = files.GetFullFileDetails(i);
    EXPECT_EQ(files.StartingAFolder(), want[i].starting) << i;
    EXPECT_EQ(files.FinishingAFolder(), want[i].finishing) << i;
    EXPECT_EQ(d.folder, i < 2 ? "/f1" : "/f2");
  }
  EXPECT_EQ(errors, 0);
  // Index 3 is one past the end. The result is an all-zero record and the error callback runs
  // once; words is 0 here, not the -1 of an uncounted file.
  const TChosenFileDetailsFullRec none = files.GetFullFileDetails(3);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(none.size, 0);
  EXPECT_EQ(none.words, 0);
  EXPECT_EQ(none.folder_index, 0);
  EXPECT_TRUE(none.short_name.empty());
  EXPECT_TRUE(none.folder.empty());
  files.GetFullFileDetails(-1);
  EXPECT_EQ(errors, 2);
}

TEST_F(ChosenFilesTest, CopyFromGivesTheCopiesEmptyJumpLists) {
  TSharedChosenFilesClass from(false, nullptr, kToolKeyWords);
  FillChoice(from);
  TSharedChosenFilesClass to(false, nullptr, kToolKeyWords);
  // This entry takes folder index 0 in the target, so the copied records cannot keep the indices
  // they had in the source. The full names below come out right only if CopyFrom translates them;
  // it also appends and does not replace.
  to.AddedAFile(Rec("other", 3), "/elsewhere");
  to.CopyFrom(from);
  ASSERT_EQ(to.FileCount(), 4);
  EXPECT_EQ(to.FullFilename(1), "/corpus/news/alpha.txt");
  EXPECT_EQ(to.FullFilename(2), "/corpus/fiction/Beta.TXT");
  EXPECT_EQ(to.FullFilename(3), "/corpus/news/gamma.txt");
  // Jump positions stay with the source; the copy starts without them, and the source list must
  // not be emptied by this.
  EXPECT_TRUE(to.Files()[1].jumps.empty());
  EXPECT_EQ(from.Files()[0].jumps.size(), 3u);
}

TEST_F(ChosenFilesTest, SettersIgnoreIndicesBeyondTheList) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  files.AddedAFile(Rec("a", 1), "/f");
  files.SetWords(0, 12);
  files.SetHits(0, 3);
  files.SetWanted(0, kWantedNotMet);
  files.SetContentsKind(0, kContentsUTF8);
  // One before the start, one past the end and one far away. The setters leave the list as it is
  // and the getter answers 0.
  for (int bad : {-1, 1, 100}) {
    files.SetWords(bad, 99);
    files.SetHits(bad, 99);
    files.SetWanted(bad, 1);
    files.SetContentsKind(bad, 1);
    EXPECT_EQ(files.GetContentsKind(bad), 0);
  }
  EXPECT_EQ(files.Files()[0].words, 12);
  EXPECT_EQ(files.Files()[0].hits, 3);
  EXPECT_EQ(files.Files()[0].wanted, kWantedNotMet);
  EXPECT_EQ(files.GetContentsKind(0), kContentsUTF8);
}

TEST_F(ChosenFilesTest, SuggestedFilenameAndByteDivisions) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  files.AddedAFile(Rec("report.final.txt", 10), "/c/news");
  // Only the last extension is cut off. With files from two folders the suggestion is made from
  // the folder names.
  EXPECT_EQ(files.SuggestedFilename(), "report.final");
  files.AddedAFile(Rec("b.txt", 20), "/c/fiction");
  const std::string two = files.SuggestedFilename();
  EXPECT_NE(two.find("news"), std::string::npos);
  EXPECT_NE(two.find("fiction"), std::string::npos);
  // Division k of n ends at total * k / n, cut to a whole number: 30 bytes in four parts give 7.5,
  // 15, 22.5 and 30, stored as 7, 15, 22, 30. The last bound equals the total, so no byte is left
  // over, and zero divisions give an empty list without a division by zero.
  EXPECT_EQ(files.ComputedByteDivisions(3), (std::vector<int64_t>{10, 20, 30}));
  EXPECT_EQ(files.ComputedByteDivisions(4), (std::vector<int64_t>{7, 15, 22, 30}));
  EXPECT_TRUE(files.ComputedByteDivisions(0).empty());
}

// ---- the chosen-texts file

TEST_F(ChosenFilesTest, StreamFormHasTheHeaderAndLayout) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  TMemoryStream s;
  ASSERT_TRUE(files.SaveToStream(s));
  const std::vector<uint8_t>& b = s.Data();
  // The signature stands at the start as a number and again, in decimal digits, inside the header
  // text, so the two must agree.
  const int32_t sig = CurrentSignature(kToolController);
  const std::string text = "CORVANE_CHOSEN_TEXTS_(" + std::to_string(sig) + ")";
  EXPECT_EQ(LE32(b, 0), sig);
  EXPECT_EQ(LE32(b, 4), 0);
  EXPECT_EQ(LE32(b, 8), 1);
  EXPECT_EQ(LE32(b, 12), 0);
  // The header text is stored with a length byte in front, so its characters begin at 17.
  EXPECT_EQ(b[16], text.size());
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 17 + static_cast<long>(text.size())), text);
  EXPECT_EQ(LE64(b, 57), 1234 + 99 + 5);  // total bytes
  EXPECT_EQ(LE32(b, 69), 2);             // extra-stats version raised to 2
  EXPECT_EQ(LE32(b, 97), 3);
  EXPECT_EQ(LE32(b, 101), -1);           // folder 0 stored as NOT(abs(0))
  EXPECT_EQ(LE32(b, 101 + 64), 9);       // "alpha.txt" in UTF-16 units
  // The first record starts at 101 and takes 64 bytes, followed by a four-byte name length and
  // nine UTF-16 units of two bytes: the jump count is at 187.
  const size_t jumps_at = 101 + 64 + 4 + 18;
  EXPECT_EQ(LE32(b, jumps_at), 3);
  EXPECT_EQ(LE32(b, jumps_at + 4), 500);
  EXPECT_EQ(static_cast<uint32_t>(LE32(b, jumps_at + 12)), 0x80000000u);
  // The second file lies in folder 1, stored as -2.
  EXPECT_EQ(LE32(b, jumps_at + 16), -2);
}

TEST_F(ChosenFilesTest, ChosenTextsFileRoundTripKeepsEveryField) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  TMemoryStream s;
  ASSERT_TRUE(files.SaveToStream(s));
  // Writing leaves the position at the end of the stream; reading has to start from the header.
  s.Seek(0);
  TSharedChosenFilesClass back(false, nullptr, kToolKeyWords);
  ASSERT_TRUE(back.ReadFromStream(s)) << back.LastError();
  ASSERT_EQ(back.FileCount(), 3);
  // The order of the folders matters as much as their names, because the records point into this
  // list by position.
  EXPECT_EQ(back.Folders(), (TChosenFoldersList{"/corpus/news", "/corpus/fiction"}));
  EXPECT_EQ(back.Notes(), (TChosenNotesList{"first note", "second note, ünïcödé"}));
  EXPECT_EQ(back.TotalBytes(), 1338);
  // Dates and times are compared exactly, since they are stored as full doubles and lose nothing
  // on the way.
  for (int i = 0; i < 3; ++i) {
    const TChosenFile_BaseRec& a = files.Files()[static_cast<size_t>(i)];
    const TChosenFile_BaseRec& r = back.Files()[static_cast<size_t>(i)];
    EXPECT_EQ(r.folder_index, a.folder_index) << i;
    EXPECT_EQ(r.zip_entry, a.zip_entry) << i;
    EXPECT_EQ(r.last_write, a.last_write) << i;
    EXPECT_EQ(r.size, a.size) << i;
    EXPECT_EQ(r.words, a.words) << i;
    EXPECT_EQ(r.wanted, a.wanted) << i;
    EXPECT_EQ(r.contents_kind, a.contents_kind) << i;
    EXPECT_EQ(r.textual_date, a.textual_date) << i;
    EXPECT_EQ(r.hits, a.hits) << i;
    EXPECT_EQ(r.short_name, a.short_name) << i;
    EXPECT_EQ(r.jumps, a.jumps) << i;
    EXPECT_EQ(back.FullFilename(i), files.FullFilename(i));
  }
  EXPECT_EQ(back.Files()[0].folder_index, 0);
  EXPECT_EQ(back.Files()[2].zip_entry, 4);
  EXPECT_EQ(back.Files()[0].textual_date, EncodeJulian(1999, 12, 31));
}

TEST_F(ChosenFilesTest, EmptyChoiceAndRootFolderRoundTrip) {
  TSharedChosenFilesClass none(false, nullptr, kToolKeyWords);
  TMemoryStream s;
  ASSERT_TRUE(none.SaveToStream(s));
  s.Seek(0);
  TSharedChosenFilesClass back(false, nullptr, kToolKeyWords);
  // The old entry shows that reading an empty choice replaces what was held and does not merely
  // add nothing to it.
  back.AddedAFile(Rec("old", 1), "/old");
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(back.FileCount(), 0);
  EXPECT_EQ(back.FolderCount(), 0);

  TSharedChosenFilesClass root(false, nullptr, kToolKeyWords);
  // Two edge cases of joining folder and name: "/" must not give "//top.txt", and an empty folder
  // must not turn a relative name into an absolute one.
  root.AddedAFile(Rec("top.txt", 4), "/");
  root.AddedAFile(Rec("rel.txt", 4), "");
  TMemoryStream s2;
  ASSERT_TRUE(root.SaveToStream(s2));
  s2.Seek(0);
  ASSERT_TRUE(back.ReadFromStream(s2)) << back.LastError();
  EXPECT_EQ(back.FullFilename(0), "/top.txt");
  EXPECT_EQ(back.FullFilename(1), "rel.txt");
}

TEST_F(ChosenFilesTest, WrongSignatureOrHeaderTextIsRefusedAndChangesNothing) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  TMemoryStream good;
  ASSERT_TRUE(files.SaveToStream(good));
  struct Damage { const char* what; size_t at; uint8_t value; };
  const Damage damages[] = {{"signature", 0, 0x00}, {"signature", 3, 2},  // another tool's
                            {"text length", 16, 5}, {"text", 20, 'X'}, {"text digit", 40, '7'}};
  for (const Damage& d : damages) {
    std::vector<uint8_t> bytes = good.Data();
    // If the byte already holds the damaging value, its lowest bit is flipped instead, so the
    // stream really differs from the good one in each case.
    if (bytes[d.at] == d.value) bytes[d.at] ^= 1;
    else bytes[d.at] = d.value;
    TMemoryStream bad(bytes);
    TSharedChosenFilesClass target(false, nullptr, kToolKeyWords);
    // The target is given an entry of its own, so that a reader which empties or fills the list
    // before it has checked the header is caught.
    target.AddedAFile(Rec("kept.txt", 8), "/keep");
    // Cleared before each read, so the count of 1 means exactly one message for this refusal.
    fSink.Clear();
    EXPECT_FALSE(target.ReadFromStream(bad)) << d.what;
    EXPECT_EQ(target.FileCount(), 1) << d.what;
    EXPECT_EQ(target.FullFilename(0), "/keep/kept.txt");
    EXPECT_EQ(fSink.Count(), 1u) << d.what;
    EXPECT_FALSE(target.LastError().empty());
  }
}

TEST_F(ChosenFilesTest, TruncatedAtEveryCutPointReadsFalseAndChangesNothing) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  TMemoryStream good;
  ASSERT_TRUE(files.SaveToStream(good));
  const std::vector<uint8_t>& all = good.Data();
  // Goes through each shorter prefix, the empty one included. Any cut must leave files, folders,
  // notes and total as they were, so the reader has to collect the whole stream before it replaces
  // the object's contents.
  for (size_t cut = 0; cut < all.size(); ++cut) {
    TMemoryStream part(std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(cut)));
    TSharedChosenFilesClass target(false, nullptr, kToolKeyWords);
    target.AddedAFile(Rec("kept.txt", 8), "/keep");
    target.Notes().push_back("old note");
    ASSERT_FALSE(target.ReadFromStream(part)) << cut;
    EXPECT_EQ(target.FileCount(), 1) << cut;
    EXPECT_EQ(target.FolderCount(), 1) << cut;
    EXPECT_EQ(target.Notes().size(), 1u) << cut;
    EXPECT_EQ(target.TotalBytes(), 8) << cut;
  }
}

TEST_F(ChosenFilesTest, InflatedCountsReadFalse) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  files.AddedAFile(Rec("ab.txt", 3), "/f");
  files.Notes() = {"n"};
  TMemoryStream good;
  ASSERT_TRUE(files.SaveToStream(good));
  const std::vector<uint8_t>& b = good.Data();
  // Offsets worked out from the layout: one file "ab.txt" (6 units), no jumps, folder text
  // "/f\r\n" (4 units), notes "n\r\n" (3 units).
  const size_t name_count_at = 101 + 64;
  // Six units of two bytes follow the name length, and the empty jump list is only its count.
  const size_t jump_count_at = name_count_at + 4 + 12;
  const size_t folder_len_at = jump_count_at + 4;
  const size_t notes_len_at = folder_len_at + 4 + 8;
  // The notes text of six bytes must end the stream exactly; this and the two checks below prove
  // the offsets before the damage is done at them.
  ASSERT_EQ(b.size(), notes_len_at + 4 + 6);
  ASSERT_EQ(LE32(b, folder_len_at), 4);
  ASSERT_EQ(LE32(b, notes_len_at), 3);
  struct Inflate { const char* what; size_t at; int32_t value; };
  // Each count is tried slightly too large, far too large or negative. A folder length of 10 wants
  // 20 bytes where 18 remain, and a notes length of 4 wants 8 where 6 remain. 1 << 30 name units
  // or 1 << 29 jumps come to 2^31 bytes, which would overflow a signed 32-bit size, so a count has
  // to be compared with what remains before it is multiplied or used to allocate.
  const Inflate cases[] = {
      {"file count", 97, 2},           {"file count", 97, INT32_MAX}, {"file count", 97, -1},
      {"name length", name_count_at, 1 << 30}, {"name length", name_count_at, -2},
      {"jump count", jump_count_at, 1 << 29},   {"jump count", jump_count_at, -1},
      {"folder length L", folder_len_at, 1 << 28}, {"folder length L", folder_len_at, 10},
      {"notes length M", notes_len_at, 4},  {"notes length M", notes_len_at, INT32_MAX},
      {"notes length M", notes_len_at, INT32_MIN},
  };
  for (const Inflate& c : cases) {
    std::vector<uint8_t> bytes = b;
    PutLE32(bytes, c.at, c.value);
    TMemoryStream bad(bytes);
    TSharedChosenFilesClass target(false, nullptr, kToolKeyWords);
    EXPECT_FALSE(target.ReadFromStream(bad)) << c.what << " " << c.value;
    EXPECT_EQ(target.FileCount(), 0);
  }
}

TEST_F(ChosenFilesTest, FolderIndexOutOfRangeIsRejected) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  files.AddedAFile(Rec("a.txt", 3), "/f0");
  files.AddedAFile(Rec("b.txt", 3), "/f1");
  TMemoryStream good;
  ASSERT_TRUE(files.SaveToStream(good));
  // After the first record come its name length, five UTF-16 units and its jump count: 101 + 64 +
  // 4 + 10 + 4 = 183. The check below confirms that the -2 of folder 1 is there.
  const size_t second_record_at = 101 + 64 + 4 + 10 + 4;
  ASSERT_EQ(LE32(good.Data(), second_record_at), -2);
  // With two folders only -1 and -2 are valid. The complement of INT32_MIN is INT32_MAX, and
  // positive values do not occur in a written file.
  for (int32_t stored : {-3, -8, INT32_MIN, 2, 7}) {  // folders 2, 7, huge; raw 2 and 7
    std::vector<uint8_t> bytes = good.Data();
    PutLE32(bytes, second_record_at, stored);
    TMemoryStream bad(bytes);
    TSharedChosenFilesClass target(false, nullptr, kToolKeyWords);
    target.AddedAFile(Rec("kept.txt", 8), "/keep");
    EXPECT_FALSE(target.ReadFromStream(bad)) << stored;
    EXPECT_EQ(target.FullFilename(0), "/keep/kept.txt");
    EXPECT_NE(target.LastError().find("folder"), std::string::npos);
  }
}

TEST_F(ChosenFilesTest, SaveRefusesAFolderNameWithALineBreak) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  // In the file the folder list is one text with a line end after each name. A line break inside a
  // name would read back as two folders and move the index of those after it, so saving fails with
  // an error text.
  files.AddedAFile(Rec("a.txt", 3), "/odd\nfolder");
  TMemoryStream s;
  EXPECT_FALSE(files.SaveToStream(s));
  EXPECT_FALSE(files.LastError().empty());
}

TEST_F(ChosenFilesTest, ReadChosenFromFileRoundTripAndFailuresLeaveTheObject) {
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  const std::string name = fScratch / "choice.chosen";
  ASSERT_TRUE(files.SaveAllChosenToFile(name));

  TCVFileDetails back(false, nullptr, kToolKeyWords);
  back.AddedAFile(Rec("kept.txt", 8), "/keep");
  EXPECT_EQ(back.ReadChosenFromFile(fScratch / "missing.chosen"), tvl_failed);
  EXPECT_EQ(back.FileCount(), 1);

  const std::string all = TScratchFolder::Read(name);
  const std::string cut = fScratch / "cut.chosen";
  // Three bytes off the end damage only the last note, so the files and folders before it still
  // read well. The read must fail as a whole all the same.
  TScratchFolder::Write(cut, all.substr(0, all.size() - 3));
  EXPECT_EQ(back.ReadChosenFromFile(cut), tvl_failed);
  EXPECT_EQ(back.FileCount(), 1);
  // The error names the file that failed, here the cut one and not the missing one tried before
  // it.
  EXPECT_NE(back.LastError().find(cut), std::string::npos);

  // The return value also tells which form was found: tvl_CV_Format for the binary file, tvl_txt
  // for a plain list. On success the kept entry is replaced, so three files are held and not four.
  EXPECT_EQ(back.ReadChosenFromFile(name), tvl_CV_Format);
  ASSERT_EQ(back.FileCount(), 3);
  EXPECT_EQ(back.FullFilename(1), "/corpus/fiction/Beta.TXT");
}

TEST_F(ChosenFilesTest, TempCopyLiesInThePrivateTempFolder) {
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  const std::string temp = files.TempFilename();
  // The temp name depends only on the temp folder and the tool, so a second object for the same
  // tool finds what the first one saved.
  EXPECT_EQ(temp, (fScratch / "private") + "/" + Tool_Name(kToolKeyWords) + ".chosen_texts");
  ASSERT_TRUE(files.SavedToTempFile());
  TCVFileDetails back(false, nullptr, kToolKeyWords);
  EXPECT_TRUE(back.LoadedChosenFromTempFile());
  EXPECT_EQ(back.FileCount(), 3);
}

// ---- the plain list

TEST_F(ChosenFilesTest, PlainListTakesTabSeparatedDatesForTheFollowingLines) {
  const std::string a = MakeFile("texts/a.txt", "alpha");
  const std::string b = MakeFile("texts/b.txt", "beta beta");
  const std::string c = MakeFile("texts/c.txt", "gamma");
  const std::string d = MakeFile("texts/d.txt", "delta");
  // A date may stand before or after the name, with a tab between. It holds for the lines after it
  // until another date comes: b takes January 2000 from a, and d takes 15 June 1985 from c, time
  // of day included. Blank lines, surrounding spaces, missing files and files already held do not
  // stop the reading, so six names give four files.
  const std::string list = MakeFile("list.txt", "2000-01-31\t" + a + "\r\n" +
                                                    "  " + b + "  \r\n" +
                                                    "\r\n" +
                                                    c + "\t15/06/1985 13:05\n" +
                                                    fScratch / "texts/missing.txt" + "\n" +
                                                    "texts/d.txt\n" +  // relative to the list
                                                    a + "\n");       // held already
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  ASSERT_EQ(files.ReadChosenFromFile(list), tvl_txt) << files.LastError();
  ASSERT_EQ(files.FileCount(), 4);
  EXPECT_EQ(files.FullFilename(0), a);
  EXPECT_EQ(files.FullFilename(1), b);
  EXPECT_EQ(files.FullFilename(2), c);
  EXPECT_EQ(files.FullFilename(3), d);
  EXPECT_EQ(files.Files()[0].textual_date, EncodeJulian(2000, 1, 31));
  EXPECT_EQ(files.Files()[1].textual_date, EncodeJulian(2000, 1, 31));
  EXPECT_EQ(files.Files()[2].textual_date, EncodeJulian(1985, 6, 15, 13, 5));
  EXPECT_EQ(files.Files()[3].textual_date, EncodeJulian(1985, 6, 15, 13, 5));
  EXPECT_EQ(files.Files()[1].size, 9);
  EXPECT_EQ(files.Files()[1].words, -1);
  // A successful read leaves one note with the list's name and the number of files taken from it.
  ASSERT_EQ(files.Notes().size(), 1u);
  EXPECT_NE(files.Notes()[0].find(list), std::string::npos);
  EXPECT_NE(files.Notes()[0].find('4'), std::string::npos);
}

TEST_F(ChosenFilesTest, PlainListWithoutADateTakesTheWriteTime) {
  const std::string a = MakeFile("texts/a.txt", "alpha");
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  ASSERT_EQ(files.ReadChosenFromPlainTextFile(MakeFile("l.txt", a + "\n")), tvl_txt);
  // With no date in the list the file's own modification time is used, as when a single file is
  // added.
  EXPECT_NEAR(files.Files()[0].textual_date, JulianOfFileModified(a).Value(), 1e-6);
}

TEST_F(ChosenFilesTest, PlainListNamingNoFileFailsAndChangesNothing) {
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  files.AddedAFile(Rec("kept.txt", 8), "/keep");
  // A missing file and a line with only a date name nothing that could be added, so the read
  // fails; an existing choice is not swapped for an empty one, and no note is written.
  EXPECT_EQ(files.ReadChosenFromFile(MakeFile("l.txt", "/no/such/file.txt\n2000-01-01\n")), tvl_failed);
  EXPECT_EQ(files.ReadChosenFromFile(fScratch / "absent.txt"), tvl_failed);
  EXPECT_EQ(files.FileCount(), 1);
  EXPECT_TRUE(files.Notes().empty());
}

TEST_F(ChosenFilesTest, PlainListWrittenAsUTF16ReadsBack) {
  const std::string a = MakeFile("tëxts/ä.txt", "alpha");
  const std::string b = MakeFile("tëxts/b.txt", "beta");
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  ASSERT_TRUE(files.ToolAddAFile(a));
  ASSERT_TRUE(files.ToolAddAFile(b));
  const std::string list = fScratch / "out.txt";
  ASSERT_TRUE(files.WriteAllChosenToFileAsPlainText(list));
  const std::string bytes = TScratchFolder::Read(list);
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16, by which the reader tells this list from
  // an 8-bit one.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xFE);
  TCVFileDetails back(false, nullptr, kToolKeyWords);
  ASSERT_EQ(back.ReadChosenFromFile(list), tvl_txt);
  ASSERT_EQ(back.FileCount(), 2);
  EXPECT_EQ(back.FullFilename(0), a);
  EXPECT_EQ(back.FullFilename(1), b);

  // The same names in an 8-bit list (Windows-1252: ë is EB, ä is E4).
  TCVFileDetails latin(false, nullptr, kToolKeyWords);
  // These bytes are not valid UTF-8, so they are read as Windows-1252, and the names must come out
  // equal to the UTF-8 paths on disk. The names are relative and resolve against the folder of the
  // list. The escape \xEB ends before the "x", which is not a hex digit.
  ASSERT_EQ(latin.ReadChosenFromFile(MakeFile("latin.txt", "t\xEBxts/\xE4.txt\r\nt\xEBxts/b.txt\r\n")), tvl_txt);
  ASSERT_EQ(latin.FileCount(), 2);
  EXPECT_EQ(latin.FullFilename(0), a);
}

// ---- duplicates

TEST_F(ChosenFilesTest, CheckDuplicatesKeepsTheFirstOfEqualEntries) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  for (int i = 0; i < 3; ++i) files.AddedAFile(Rec("same.txt", 10), "/f");
  files.AddedAFile(Rec("other.txt", 10), "/f");
  // Equal entries cannot be told apart by name, so a word count is set on the first to show which
  // one is kept.
  files.Files()[0].words = 111;  // marks the first
  files.CheckDuplicates();
  ASSERT_EQ(files.FileCount(), 2);
  EXPECT_EQ(files.Files()[0].short_name, "same.txt");
  EXPECT_EQ(files.Files()[0].words, 111);
  EXPECT_EQ(files.Files()[1].short_name, "other.txt");
  EXPECT_EQ(files.TotalBytes(), 20);
}

TEST_F(ChosenFilesTest, RemoveDuplicatesFindsDuplicatesInAnyOrder) {
  // Five entries of which two are copies; each order of them must lose exactly the copies.
  struct Entry { std::string name, folder; int64_t size; };
  // /x/a.txt and /x/b.txt occur twice. The file in /y has the same name and size as one of them
  // and differs only by folder, so it must stay.
  const std::vector<Entry> entries = {{"a.txt", "/x", 10}, {"b.txt", "/x", 10}, {"a.txt", "/x", 10},
                                      {"a.txt", "/y", 10}, {"b.txt", "/x", 10}, {"c.txt", "/x", 5}};
  // Positions are permuted and not the entries, because next_permutation would skip orders that
  // look equal. Starting from ascending order it runs through all 6! = 720.
  std::vector<int> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  int permutations = 0;
  do {
    TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
    for (int i : order) files.AddedAFile(Rec(entries[static_cast<size_t>(i)].name, entries[static_cast<size_t>(i)].size), entries[static_cast<size_t>(i)].folder);
    files.RemoveDuplicates();
    std::multiset<std::string> held;
    for (int i = 0; i < files.FileCount(); ++i) held.insert(files.FullFilename(i));
    // A multiset keeps repeats, so a copy left behind makes the comparison fail; a set would hide
    // it.
    ASSERT_EQ(held, (std::multiset<std::string>{"/x/a.txt", "/x/b.txt", "/y/a.txt", "/x/c.txt"}));
    EXPECT_EQ(files.TotalBytes(), 35);
    // RemoveDuplicates leaves the list ordered by size, unlike CheckDuplicates, which keeps the
    // order it finds.
    for (int i = 1; i < files.FileCount(); ++i)
      EXPECT_LE(files.Files()[static_cast<size_t>(i - 1)].size, files.Files()[static_cast<size_t>(i)].size);
    ++permutations;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(permutations, 720);
}

TEST_F(ChosenFilesTest, CheckDuplicatesFindsCopiesApartAndKeepsTheOrder) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  // The copies are not next to each other, so comparing neighbours would miss them. The first p, q
  // and r stay in their places.
  const char* names[] = {"p", "q", "p", "r", "q", "p"};
  for (const char* n : names) files.AddedAFile(Rec(n, 4), "/f");
  files.CheckDuplicates();
  ASSERT_EQ(files.FileCount(), 3);
  EXPECT_EQ(files.Files()[0].short_name, "p");
  EXPECT_EQ(files.Files()[1].short_name, "q");
  EXPECT_EQ(files.Files()[2].short_name, "r");
}

// ---- sorting

TEST_F(ChosenFilesTest, SortsByEachKeyWithTheSecondKeyInsideRuns) {
  struct E { std::string name, folder; int64_t size; int32_t words; uint8_t kind, wanted; double date; };
  // The values contain ties on purpose: two files of 10 bytes, two of 30, repeated folders, kinds
  // and wanted states. Without ties the second key would have nothing to decide.
  const std::vector<E> es = {{"delta.txt", "/b", 30, 5, 4, 1, 2450000},  {"Alpha.txt", "/a", 10, 50, 1, 2, 2460000},
                             {"charlie.txt", "/b", 10, -1, 2, 0, 2440000}, {"bravo.txt", "/a", 20, 7, 1, 1, 2455000},
                             {"echo.txt", "/a", 30, 6, 4, 0, 2445000}};
  auto fill = [&](TSharedChosenFilesClass& f) {
    for (const E& e : es) {
      TChosenFile_BaseRec r = Rec(e.name, e.size, e.words);
      r.contents_kind = e.kind;
      r.wanted = e.wanted;
      r.textual_date = e.date;
      f.AddedAFile(r, e.folder);
    }
  };
  auto names = [](const TSharedChosenFilesClass& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.FileCount(); ++i) out.push_back(f.Files()[static_cast<size_t>(i)].short_name);
    return out;
  };
  struct Case { TChosenFileSort_type main, second; bool ascending; std::vector<std::string> want; };
  // The direction applies only to the main key; inside a run of equal values the second key still
  // goes up, so falling size gives delta before echo and Alpha before charlie. Sorting by
  // chosen_caminho puts /b before /a, the order in which the folders were first added and not that
  // of the alphabet. Uncounted words (-1) come before real counts.
  const Case cases[] = {
      {chosen_nome_arquivo, chosen_tamanho, true, {"Alpha.txt", "bravo.txt", "charlie.txt", "delta.txt", "echo.txt"}},
      {chosen_nome_arquivo, chosen_tamanho, false, {"echo.txt", "delta.txt", "charlie.txt", "bravo.txt", "Alpha.txt"}},
      {chosen_tamanho, chosen_nome_arquivo, true, {"Alpha.txt", "charlie.txt", "bravo.txt", "delta.txt", "echo.txt"}},
      {chosen_tamanho, chosen_nome_arquivo, false, {"delta.txt", "echo.txt", "bravo.txt", "Alpha.txt", "charlie.txt"}},
      {chosen_caminho, chosen_nome_arquivo, true, {"charlie.txt", "delta.txt", "Alpha.txt", "bravo.txt", "echo.txt"}},
      {chosen_caminho, chosen_palavras, true, {"charlie.txt", "delta.txt", "echo.txt", "bravo.txt", "Alpha.txt"}},
      {chosen_palavras, chosen_nome_arquivo, true, {"charlie.txt", "delta.txt", "echo.txt", "bravo.txt", "Alpha.txt"}},
      {chosen_tipo_de_arquivo, chosen_nome_arquivo, true, {"Alpha.txt", "bravo.txt", "charlie.txt", "delta.txt", "echo.txt"}},
      {chosen_data_textual, chosen_nome_arquivo, true, {"charlie.txt", "echo.txt", "delta.txt", "bravo.txt", "Alpha.txt"}},
      {chosen_whether_unwanted, chosen_nome_arquivo, true, {"charlie.txt", "echo.txt", "bravo.txt", "delta.txt", "Alpha.txt"}},
  };
  for (const Case& c : cases) {
    TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
    fill(files);
    TChosenFileStage stage;
    // In these cases the first two keys already settle each place, so the random third key cannot
    // disturb the expected order.
    stage.keys = {c.main, c.second, chosen_randomico};
    files.SetSortTo(stage);
    files.DoASort(c.ascending);
    EXPECT_EQ(names(files), c.want) << int{c.main} << "/" << int{c.second} << (c.ascending ? " up" : " down");
    EXPECT_TRUE(files.HasSorted());
  }
}

TEST_F(ChosenFilesTest, RandomSortKeepsTheSetAndShufflesTheOrder) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  // The size equals the starting position, so a size that differs from its index shows that a file
  // has moved.
  for (int i = 0; i < 40; ++i) files.AddedAFile(Rec("f" + std::to_string(i), i), "/r");
  TChosenFileStage stage;
  stage.keys = {chosen_randomico, chosen_nome_arquivo, chosen_tamanho};
  files.SetSortTo(stage);
  bool moved = false;
  // A shuffle may by chance leave the order as it was, so up to three rounds are allowed.
  for (int round = 0; round < 3 && !moved; ++round) {
    files.DoASort(true);
    for (int i = 0; i < 40; ++i) moved = moved || files.Files()[static_cast<size_t>(i)].size != i;
  }
  EXPECT_TRUE(moved);
  // Forty different sizes with 39 as the largest mean that the shuffle neither lost nor repeated a
  // file.
  std::set<int64_t> sizes;
  for (int i = 0; i < 40; ++i) sizes.insert(files.Files()[static_cast<size_t>(i)].size);
  EXPECT_EQ(sizes.size(), 40u);
  EXPECT_EQ(*sizes.rbegin(), 39);
}

// ---- zip archives

TEST(ChosenZip, MemberNamesAreReducedToSafeNames) {
  struct Case { const char* name; const char* path; const char* base; };
  // Backslashes count as separators, and "." and ".." parts are dropped, not resolved, so
  // "a/../.." gives "a" and no name climbs out of its folder. A leading slash, leading dots and
  // control characters go too. "..." leaves nothing, which is reported as an empty name.
  const Case cases[] = {
      {"a.txt", "a.txt", "a.txt"},
      {"sub/b.txt", "sub/b.txt", "b.txt"},
      {"../../etc/passwd", "etc/passwd", "passwd"},
      {"/abs/x.txt", "abs/x.txt", "x.txt"},
      {"..\\..\\win\\y.txt", "win/y.txt", "y.txt"},
      {"a/./.hidden", "a/hidden", "hidden"},
      {"...", "", ""},
      {"a/../..", "a", "a"},
      {"bad\x01name\x7f.txt", "badname.txt", "badname.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeZipMemberPath(c.name), c.path) << c.name;
    EXPECT_EQ(SafeZipMemberBaseName(c.name), c.base) << c.name;
  }
}

TEST_F(ChosenFilesTest, ZipMembersAreListedWithEntryNumbersAndSafeNames) {
  // Entry numbers count from 1 and include folders and members that are not wanted: a.txt is 1,
  // sub/ is 2, sub/b.txt is 3 and the passwd member 4. Number 0 is left for files that are not in
  // an archive.
  const std::string zip = MakeZip("in/texts.zip", {{"a.txt", "first text"},
                                                   {"sub/", ""},
                                                   {"sub/b.txt", "second"},
                                                   {"../../etc/passwd", "hostile"},
                                                   {"notes.doc", "not a text"}});
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  // A semicolon separates the patterns, and the result is the number of members added. The
  // archive's own path serves as the folder in front of their names.
  EXPECT_EQ(files.AddedFolderContents(zip, "*.txt;passwd", false, true), 3);
  ASSERT_EQ(files.FileCount(), 3);
  EXPECT_EQ(files.FullFilename(0), zip + "/a.txt");
  EXPECT_EQ(files.FullFilename(1), zip + "/sub/b.txt");
  EXPECT_EQ(files.FullFilename(2), zip + "/etc/passwd");
  EXPECT_EQ(files.Files()[0].zip_entry, 1);
  EXPECT_EQ(files.Files()[1].zip_entry, 3);
  EXPECT_EQ(files.Files()[2].zip_entry, 4);
  EXPECT_EQ(files.Files()[1].size, 6);
  EXPECT_EQ(files.ZipsAdded(), 1);
  // The sizes are those of the unpacked contents, not of the compressed data.
  EXPECT_EQ(files.TotalBytes(), 10 + 6 + 7);

  // The hostile member lands in the private temp folder under its base name, nowhere else.
  const std::string extracted = files.TempFilewithZipOpened(2);
  const std::string temp_zip = (fScratch / "private") + "/zip";
  EXPECT_EQ(extracted, temp_zip + "/passwd");
  EXPECT_EQ(TScratchFolder::Read(extracted), "hostile");
  EXPECT_FALSE(fs::exists(fScratch / "etc"));
  EXPECT_FALSE(fs::exists(fScratch / "private/etc"));
  EXPECT_EQ(TScratchFolder::Read(files.TempFilewithZipOpened(1)), "second");
  // An index beyond the list gives an empty path, and so does a file that lies in no archive, as
  // the next case shows.
  EXPECT_EQ(files.TempFilewithZipOpened(5), "");
  TCVFileDetails plain(false, nullptr, kToolKeyWords);
  plain.AddedAFile(Rec("p.txt", 1), "/f");
  EXPECT_EQ(plain.TempFilewithZipOpened(0), "");
}

TEST_F(ChosenFilesTest, AddedFolderContentsWalksFoldersAndZips) {
  MakeFile("walk/one.txt", "1");
  MakeFile("walk/skip.doc", "x");
  MakeFile("walk/deep/two.TXT", "22");
  MakeZip("walk/deep/pack.zip", {{"in/three.txt", "333"}, {"four.bin", "4444"}});
  {
    TCVFileDetails files(false, nullptr, kToolKeyWords);
    std::vector<std::string> folders;
    files.SetOnFolder([&](const std::string& f) { folders.push_back(f); });
    // The pattern ignores case, so two.TXT is taken. Archives are opened although their own name
    // does not match, and the pattern is then applied to their members, which leaves out four.bin.
    EXPECT_EQ(files.AddedFolderContents(fScratch / "walk", "*.txt", true, true), 3);
    std::set<std::string> names;
    for (int i = 0; i < files.FileCount(); ++i) names.insert(files.FullFilename(i));
    EXPECT_EQ(names, (std::set<std::string>{fScratch / "walk/one.txt", fScratch / "walk/deep/two.TXT",
                                            fScratch / "walk/deep/pack.zip/in/three.txt"}));
    EXPECT_EQ(files.ZipsAdded(), 1);
    EXPECT_EQ(files.TotalBytes(), 6);
    EXPECT_FALSE(folders.empty());
    // Walking the same folder again adds the same files again, and the duplicate check drops them.
    files.AddedFolderContents(fScratch / "walk", "*.txt", true, true);
    EXPECT_EQ(files.FileCount(), 3);
  }
  TCVFileDetails flat(false, nullptr, kToolKeyWords);
  // The last two arguments switch on subfolders and archives. With both off only one.txt remains.
  EXPECT_EQ(flat.AddedFolderContents(fScratch / "walk", "*.txt", false, false), 1);
}

TEST_F(ChosenFilesTest, CheckFilesExistDropsVanishedFilesAndZipEntries) {
  const std::string keep = MakeFile("c/keep.txt", "k");
  const std::string gone = MakeFile("c/gone.txt", "g");
  const std::string zip = MakeZip("c/z.zip", {{"x.txt", "xx"}, {"y.txt", "yy"}});
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  ASSERT_TRUE(files.ToolAddAFile(keep));
  ASSERT_TRUE(files.ToolAddAFile(gone));
  ASSERT_EQ(files.AddedFolderContents(zip, "*.*", false, true), 2);
  fs::remove(gone);
  // An entry is found again by its name, not by its old number. y.txt was number 2 in the first
  // archive, so keeping that number would point past the end of the new one.
  MakeZip("c/z.zip", {{"y.txt", "yy"}});  // x.txt gone, y.txt now entry 1
  std::vector<int> percents;
  files.SetOnFilesPercent([&](int p) { percents.push_back(p); });
  EXPECT_EQ(files.CheckFilesExist(), 2);
  EXPECT_EQ(files.FullFilename(0), keep);
  EXPECT_EQ(files.FullFilename(1), zip + "/y.txt");
  EXPECT_EQ(files.Files()[1].zip_entry, 1);
  EXPECT_FALSE(percents.empty());
}

TEST_F(ChosenFilesTest, CheckForUnicodeClassifiesFilesAndZipEntries) {
  const std::string ascii = MakeFile("k/ascii.txt", "plain words");
  const std::string utf8 = MakeFile("k/utf8.txt", "caf\xC3\xA9 cr\xC3\xA8me");
  // The length is given because the string contains zero bytes, at which a plain C string would
  // end.
  const std::string utf16 = MakeFile("k/utf16.txt", std::string("\xFF\xFEh\0i\0", 6));
  const std::string latin = MakeFile("k/latin.txt", "caf\xE9");
  const std::string zip = MakeZip("k/z.zip", {{"in.txt", std::string("\xFE\xFF\0h\0i", 6)}});
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  for (const std::string& f : {ascii, utf8, utf16, latin}) ASSERT_TRUE(files.ToolAddAFile(f));
  ASSERT_EQ(files.AddedFolderContents(zip, "", false, true), 1);
  bool mixed = false, some_utf8 = false;
  files.CheckForUnicode(true, mixed, some_utf8);
  EXPECT_EQ(files.GetContentsKind(0), kContents8Bit);
  EXPECT_EQ(files.GetContentsKind(1), kContentsUTF8);
  EXPECT_EQ(files.GetContentsKind(2), kContentsUTF16);
  // A lone E9 starts a UTF-8 sequence that never follows, so the file counts as 8-bit. The same
  // letter written as C3 A9 is what makes utf8.txt UTF-8.
  EXPECT_EQ(files.GetContentsKind(3), kContents8Bit);
  // FE FF is the mark of big-endian UTF-16, the reverse of the order in utf16.txt. It is
  // recognised inside an archive as well.
  EXPECT_EQ(files.GetContentsKind(4), kContentsUTF16Reversed);
  EXPECT_TRUE(mixed);
  EXPECT_TRUE(some_utf8);

  TCVFileDetails same(false, nullptr, kToolKeyWords);
  same.ToolAddAFile(ascii);
  same.ToolAddAFile(latin);
  same.CheckForUnicode(false, mixed, some_utf8);
  // Both flags were true after the call before, so this also shows that the method sets them
  // afresh. ASCII and Windows-1252 files are the same kind and do not count as mixed.
  EXPECT_FALSE(mixed);
  EXPECT_FALSE(some_utf8);
}

TEST_F(ChosenFilesTest, ConvertUTF8sToUnicodeRewritesTheFilesAsUTF16) {
  const std::string utf8 = MakeFile("u/utf8.txt", "caf\xC3\xA9");
  const std::string latin = MakeFile("u/latin.txt", "caf\xE9");
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  ASSERT_TRUE(files.ToolAddAFile(utf8));
  ASSERT_TRUE(files.ToolAddAFile(latin));
  bool mixed, some_utf8;
  files.CheckForUnicode(true, mixed, some_utf8);
  // The 8-bit file is converted along with the UTF-8 one, so the count is 2.
  EXPECT_EQ(files.ConvertUTF8sToUnicode(), 2);
  // The literal is split after the byte order mark because the "c" after it would otherwise be
  // read as a further hex digit of \xFE. Two bytes for the mark and four units of two bytes make
  // 10.
  const std::string want("\xFF\xFE" "c\0a\0f\0\xE9\0", 10);
  EXPECT_EQ(TScratchFolder::Read(utf8), want);
  EXPECT_EQ(TScratchFolder::Read(latin), want);
  EXPECT_EQ(files.GetContentsKind(0), kContentsUTF16);
  // The files held 5 and 4 bytes before, so the record and the total have to be brought up to date
  // after the rewrite.
  EXPECT_EQ(files.Files()[0].size, 10);
  EXPECT_EQ(files.TotalBytes(), 20);
}

// ---- display texts

TEST(TCVFileDetails, DisplayTexts) {
  struct Kind { uint8_t kind; const char* text; };
  // Flags are shown as letters joined in a fixed order, with "UB" before "U". The values 8 and 16
  // share the letter "D", which appears once when both are set.
  for (const Kind k : {Kind{0, "?"}, Kind{1, "A"}, Kind{2, "8"}, Kind{4, "U"}, Kind{64, "UB"}, Kind{8, "D"},
                       Kind{16, "D"}, Kind{24, "D"}, Kind{32, "Z"}, Kind{1 | 2 | 64 | 4 | 8 | 32, "A8UBUDZ"}})
    EXPECT_EQ(TCVFileDetails::KindAsString(k.kind), k.text) << int{k.kind};
  EXPECT_EQ(TCVFileDetails::WantedAsString(0), "??");
  EXPECT_EQ(TCVFileDetails::WantedAsString(1), "OK");
  EXPECT_EQ(TCVFileDetails::WantedAsString(2), "not found");
  // Zero words and -1 both read as unknown, so an empty count is never printed as "0".
  EXPECT_EQ(TCVFileDetails::WordsAsString(0), "??");
  EXPECT_EQ(TCVFileDetails::WordsAsString(-1), "??");
  EXPECT_EQ(TCVFileDetails::WordsAsString(1234567), "1,234,567");
  EXPECT_EQ(TCVFileDetails::SizeAsString(1234), "1,234");
  EXPECT_EQ(TCVFileDetails::FormatJulianDateAsString(EncodeJulian(2000, 1, 31)), "2000-01-31");
  EXPECT_EQ(TCVFileDetails::FormatJulianDateAsString(EncodeJulian(2000, 1, 31), TTimeLineUnit::kYear), "2000");
  EXPECT_EQ(TCVFileDetails::FormatJulianDateAsString(0), "");
}

TEST_F(ChosenFilesTest, PrintoutHasAHeadingAndARowPerFile) {
  TCVFileDetails files(false, nullptr, kToolKeyWords);
  FillChoice(files);
  const TChosenFilesPrintout p = files.Printout(kToolKeyWords);
  EXPECT_NE(p.title.find(Tool_Name(kToolKeyWords)), std::string::npos);
  EXPECT_EQ(p.headings.size(), 6u);
  ASSERT_EQ(p.rows.size(), 3u);
  EXPECT_EQ(p.rows[0], (std::vector<std::string>{"/corpus/news/alpha.txt", "1,234", "200", "U", "1999-12-31", "OK"}));
  EXPECT_EQ(p.rows[1][2], "??");
}

TEST_F(ChosenFilesTest, StopCollectingRaisesTheStopState) {
  TSharedChosenFilesClass files(false, nullptr, kToolKeyWords);
  // The first call lets the current file finish and a second one asks for an immediate stop. The
  // state outlives the list, so it is set back at the end.
  files.StopCollecting();
  EXPECT_EQ(GetPanicState(), kStopAfterFile);
  files.StopCollecting();
  EXPECT_EQ(GetPanicState(), kStopNow);
  SetPanicState(kRunOn);
}

}  // namespace
}  // namespace corvane
