/*
 * Checks how batch results are saved to a folder and then gathered into zip archives, using real
 * files in a scratch folder and libzip to read the archives back. Save() sends numbered results
 * through a TCorvaneholder, which notes them in the global batch record; BatchZipFromTempDir then
 * works from that record and, on success, empties it. The record, the settings store, the message
 * sink and the file operations are process-wide, so the fixture and a guard put them back after
 * use. Failures are brought about by refused renames, planted files and awkward names.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <zip.h>

#include "foundation/batch_procs.h"
#include "foundation/batch_zip.h"
#include "foundation/corvaneholder.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so the tests compare with non-empty text
// to prove that a file is there.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// What libzip reads back of an archive.
struct TArchiveRead {
  bool opened = false;
  std::string comment;
  std::vector<std::string> names;
  std::vector<std::string> comments;
  std::vector<std::string> bytes;
  std::vector<double> modified;  // Julian days
};

// Leaves opened false when libzip refuses the file. Otherwise the vectors run in parallel in the
// archive's own entry order, so the tests can check the order of the members as well as their
// names.
TArchiveRead ReadArchive(const fs::path& archive) {
  TArchiveRead r;
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!z) return r;
  r.opened = true;
  int length = 0;
  if (const char* c = zip_get_archive_comment(z, &length, 0)) r.comment.assign(c, static_cast<size_t>(length));
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    r.names.push_back(st.name);
    zip_uint32_t clen = 0;
    const char* c = zip_file_get_comment(z, static_cast<zip_uint64_t>(i), &clen, 0);
    r.comments.push_back(c ? std::string(c, clen) : std::string());
    r.modified.push_back(JulianFromUnixTime(static_cast<int64_t>(st.mtime)));
    // The buffer gets the entry's full size first, so an entry that will not open still adds zero
    // bytes and the vectors stay in step.
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (f) {
      zip_fread(f, bytes.data(), st.size);
      zip_fclose(f);
    }
    r.bytes.push_back(std::move(bytes));
  }
  // Closes the archive without writing anything back, which is all that a read-only handle needs.
  zip_discard(z);
  return r;
}

// The regular files under a folder, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // The iterator below throws on a folder that does not exist; this check turns that case into an
  // empty list.
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() || e.is_symlink()) files.push_back(fs::relative(e.path(), folder).string());
  // Directory iteration has no fixed order, so the expected lists in the tests are written in this
  // byte order, digits before capitals before small letters.
  std::sort(files.begin(), files.end());
  return files;
}

// Counts the folder's own files without going into subfolders; a folder that does not exist counts
// as 0.
size_t FilesIn(const fs::path& folder) {
  size_t n = 0;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

// Fails the renames from the given one on (counted from 0).
class TFailingRenames : public TFileOps {
public:
  explicit TFailingRenames(int from) : fFrom(from) {}
  int Rename(const std::string& a, const std::string& b) override {
    // The counter moves on with each call, refused or not. With from = 1 the first rename (0) goes
    // through and the second (1) and later ones fail, with errno set as a real failed rename
    // would.
    if (fRenames++ >= fFrom) {
      errno = EIO;
      return -1;
    }
    return TFileOps::Rename(a, b);
  }

private:
  int fFrom;
  int fRenames = 0;
};

// Installs file operations for a scope and puts the former ones back at its end, even when an
// assertion returns early. Declare it after the operations object, so that it is destroyed first
// and no pointer to a dead object stays installed.
struct TOpsGuard {
  TFileOps* old;
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

// Gives each test its own scratch folder, settings store, message sink and clean batch record,
// with a holder set to key words. The batch root lies one level below the scratch folder, so a
// file that strays out of the root can still be seen.
class BatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cvbatch-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    // The store, the shared settings and the current tool are in place before the holder is built,
    // because its constructor is handed GetTextSettings().
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    fOldSink = SetMessageSink(&fSink);
    Global_run_without_error_messages = false;
    ResetBatchProcedures();
    fRoot = fDir / "root";
    // The root is only named here; the first successful save makes the folder.
    BatchProcedures().BatchRootFolder = fRoot.string() + "/";
    fDoc = std::make_unique<TCorvaneholder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                            TOnFileInformation{}, GetTextSettings(), false, false, nullptr, nullptr);
    fDoc->MainFile.SetListType(kListKeyWords);
  }
  void TearDown() override {
    // The holder goes first, while the record, the sink and the store that it may use are still in
    // place.
    fDoc.reset();
    ResetBatchProcedures();
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    std::error_code ec;
    // The error code overload does not throw, so a folder that cannot be removed does not upset
    // the tear-down.
    fs::remove_all(fDir, ec);
  }

  // Result n of out_of, named after text<n>.txt.
  bool Save(int32_t n, int32_t out_of, double date = 0) {
    return fDoc->BatchSaveToTempDir("/corpus/text" + std::to_string(n) + ".txt", n, out_of, date);
  }

  fs::path fDir;
  fs::path fRoot;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  std::unique_ptr<TCorvaneholder> fDoc;
};

TEST_F(BatchTest, RecordStartsWithDoNothingCallbacksAndNoZipEvents) {
  TBatchProceduresRec& rec = BatchProcedures();
  ASSERT_TRUE(rec.OnBatchFileNameAndMaxN && rec.OnProgressing && rec.OnZippingASection);
  rec.OnBatchFileNameAndMaxN("a.zip", "zipping", 3);
  rec.OnProgressing(1);
  rec.OnZippingASection(1, 2, true, false);
  // Unlike the three callbacks above, these two start unset, so a caller has to test them before
  // calling.
  EXPECT_FALSE(rec.OnZipProgress);
  EXPECT_FALSE(rec.OnAddingToZip);
  EXPECT_EQ(rec.mode, kBatchModeNotChosen);
  EXPECT_EQ(rec.ExtraFoldersUsed, 0);
  EXPECT_TRUE(rec.BatchTempFileNames.empty());
}

TEST(BatchNames, SubfolderNameStandsBetweenDelimiters) {
  EXPECT_EQ(BatchSubfolderName(0), "/0gFg7guj/");
  EXPECT_EQ(BatchSubfolderName(136), "/136gFg7guj/");
}

TEST(BatchNames, ZipNameIsAFileNameWithTheExtensionsAndZip) {
  struct TCase {
    std::string suggested, exts, expected;
  };
  // "%s" stands for the extensions without their dots, at each place it occurs: ".tokens.types"
  // gives "tokenstypes" twice. Folders are cut off at either kind of slash, and ".zip" is added
  // unless the name already ends in it in either case, so "texts.zip.old" gains another one.
  const TCase cases[] = {
      {"", ".kws", "batch_kws.zip"},            // the resource name
      {"batch_%s", ".kws", "batch_kws.zip"},
      {"%s and %s", ".tokens.types", "tokenstypes and tokenstypes.zip"},
      {"texts", ".kws", "texts.zip"},
      {"texts.ZIP", ".kws", "texts.ZIP"},
      {"texts.zip.old", ".kws", "texts.zip.old.zip"},
      {"../../up", ".kws", "up.zip"},
      {"/etc/cron.d/x", ".kws", "x.zip"},
      {"a\\b\\c", ".lst", "c.zip"},
      {"..", ".kws", "batch_kws.zip"},
      {"%s", "/../", "batch.zip"},               // the extensions bring in only delimiters
  };
  for (const TCase& c : cases) {
    ResetBatchProcedures();
    SetBatchZipName(c.suggested, c.exts);
    EXPECT_EQ(BatchProcedures().ZipShortFilename, c.expected) << c.suggested;
    EXPECT_EQ(BatchProcedures().ZipShortFilenameBase, c.expected) << c.suggested;
  }
  // These tests have no fixture to clean up after them, so the last case's name is cleared from
  // the shared record here.
  ResetBatchProcedures();
}

TEST_F(BatchTest, SubfoldersOnlyFromFiveHundredAndTwelveResultsInModesZeroAndOne) {
  struct TCase {
    uint8_t mode;
    int32_t out_of, n;
    std::string subfolder;  // "" the batch folder itself
    int32_t folders_used;
  };
  // The subfolder number is n / 512, counted from 0: 511 falls in folder 0, 512 and 599 in folder
  // 1. The folders used are that number plus one, so a single save of result 512 already reports
  // 2. The switch depends on out_of, not on n, and modes 2 and 3 stay flat even for 5000.
  const TCase cases[] = {
      {0, 511, 510, "", 0},
      {0, 512, 511, "0gFg7guj", 1},
      {0, 512, 512, "1gFg7guj", 2},
      {1, 600, 599, "1gFg7guj", 2},
      {2, 600, 599, "", 0},
      {3, 5000, 4000, "", 0},
  };
  for (const TCase& c : cases) {
    ResetBatchProcedures();
    TBatchProceduresRec& rec = BatchProcedures();
    rec.BatchRootFolder = fRoot.string();
    rec.mode = static_cast<TBatchMode>(c.mode);
    ASSERT_TRUE(Save(c.n, c.out_of)) << fDoc->LastError();
    const fs::path folder = c.subfolder.empty() ? fRoot : fRoot / c.subfolder;
    const fs::path expected = folder / ("text" + std::to_string(c.n) + ".kws");
    // The path is normalised first, so a doubled slash between root and subfolder makes no
    // difference.
    EXPECT_EQ(fs::path(fDoc->OneBatchFname).lexically_normal(), expected) << int(c.mode) << " " << c.n;
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_EQ(rec.UseExtraFolders, !c.subfolder.empty());
    EXPECT_EQ(rec.ExtraFoldersUsed, c.folders_used);
    EXPECT_EQ(rec.BatchTempFileNames, std::vector<std::string>{fDoc->OneBatchFname});
    EXPECT_EQ(rec.files_saved, 1);
    std::error_code ec;
    // With the record reset at the top of the loop, this keeps files of one case from affecting
    // the names or folders of the next.
    fs::remove_all(fRoot, ec);
  }
}

TEST_F(BatchTest, ThousandAndThirtyResultsGiveThreeSubfoldersAndOneArchive) {
  constexpr int32_t kResults = 1030;
  // 1030 results fill two folders of 512 and leave 6 for the third, whose last file is text1029.
  for (int32_t n = 0; n < kResults; ++n) ASSERT_TRUE(Save(n, kResults)) << n << " " << fDoc->LastError();
  EXPECT_EQ(BatchProcedures().ExtraFoldersUsed, 3);
  EXPECT_EQ(FilesIn(fRoot / "0gFg7guj"), 512u);
  EXPECT_EQ(FilesIn(fRoot / "1gFg7guj"), 512u);
  EXPECT_EQ(FilesIn(fRoot / "2gFg7guj"), 6u);
  EXPECT_TRUE(fs::is_regular_file(fRoot / "2gFg7guj" / "text1029.kws"));

  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "batch_%s", kResults)) << fDoc->LastError();
  const fs::path archive = fRoot / "batch_kws.zip";
  EXPECT_EQ(fDoc->last_batch_zip_Fullname, archive.string());
  EXPECT_EQ(fDoc->fzips_added, kResults);
  const TArchiveRead read = ReadArchive(archive);
  ASSERT_TRUE(read.opened);
  EXPECT_EQ(read.comment, "Corvane Batch file .kws");
  // The members must come in the order of saving. Sorted names would put text10 before text2.
  std::vector<std::string> expected;
  for (int32_t n = 0; n < kResults; ++n) expected.push_back("text" + std::to_string(n) + ".kws");
  EXPECT_EQ(read.names, expected);
  // Every member is a whole key-words results file.
  TMemoryStream s(std::vector<uint8_t>(read.bytes[700].begin(), read.bytes[700].end()));
  // Member 700 comes from the second subfolder (700 / 512 = 1), so this reads a result from beyond
  // the first section.
  TCheckSignature header;
  ASSERT_TRUE(ReadCheckSignature(s, header));
  EXPECT_TRUE(IsACorvane32BitFileForTool(header, kToolKeyWords));
  EXPECT_EQ(DiskFileType(header), kListKeyWords);
  // The results moved into the archive; the emptied subfolders went.
  EXPECT_EQ(FilesUnder(fRoot), std::vector<std::string>{"batch_kws.zip"});
  // An emptied list is what stops a later zip from taking these results again.
  EXPECT_TRUE(BatchProcedures().BatchTempFileNames.empty());
}

TEST_F(BatchTest, CallbacksComeInOrderWithTheirCounts) {
  std::vector<std::string> events;
  std::vector<double> progress;
  TBatchProceduresRec& rec = BatchProcedures();
  rec.OnProgressing = [&](int32_t n) { events.push_back("saved " + std::to_string(n)); };
  rec.OnBatchFileNameAndMaxN = [&](const std::string& name, const std::string& process, int32_t max) {
    events.push_back("start " + name + " " + process + " " + std::to_string(max));
  };
  rec.OnZippingASection = [&](int32_t upto, int32_t end, bool multiple, bool last) {
    events.push_back("section " + std::to_string(upto) + "/" + std::to_string(end) + (multiple ? " multiple" : "") +
                     (last ? " last" : ""));
  };
  rec.OnAddingToZip = [&](const std::string& file, std::string& comment) {
    events.push_back("adding " + fs::path(file).filename().string());
    // The comment is passed by reference, so what the callback stores here becomes the member's
    // comment in the archive, checked below.
    comment = "from " + fs::path(file).filename().string();
  };
  rec.OnZipProgress = [&](const std::string&, double percent) { progress.push_back(percent); };

  // Sectioned: results 0, 1 in the first subfolder, none in the second, 1024 in the third.
  for (int32_t n : {0, 1, 1024}) ASSERT_TRUE(Save(n, 1030));
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "", 3));
  // The second subfolder is announced although it holds no results, since 1024 lands in folder 2.
  // The counts here are sections, 1 to 3, while the start event gives the number of files. The two
  // spaces after "start" surround an empty name.
  const std::vector<std::string> sectioned = {
      "saved 0",        "saved 1",           "saved 1024",         "start  zipping 3",
      "section 1/3 multiple", "adding text0.kws", "adding text1.kws", "section 2/3 multiple",
      "section 3/3 multiple last", "adding text1024.kws"};
  EXPECT_EQ(events, sectioned);
  ASSERT_FALSE(progress.empty());
  // The percentage must run on across the sections and not start afresh with each, because all
  // three go into one archive.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_DOUBLE_EQ(progress.back(), 100.0);
  const TArchiveRead read = ReadArchive(fRoot / "batch_kws.zip");
  EXPECT_EQ(read.comments, (std::vector<std::string>{"from text0.kws", "from text1.kws", "from text1024.kws"}));

  // In one part: the section callback once, with the number of files.
  events.clear();
  // The reset also drops the callbacks, so the two wanted are set again; the start and adding
  // events are left unset and therefore absent from the list below. The reference rec still refers
  // to the same record.
  ResetBatchProcedures();
  rec.BatchRootFolder = (fDir / "flat").string();
  rec.OnProgressing = [&](int32_t n) { events.push_back("saved " + std::to_string(n)); };
  rec.OnZippingASection = [&](int32_t upto, int32_t end, bool multiple, bool last) {
    events.push_back("section " + std::to_string(upto) + "/" + std::to_string(end) + (multiple ? " multiple" : "") +
                     (last ? " last" : ""));
  };
  for (int32_t n : {0, 1}) ASSERT_TRUE(Save(n, 2));
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "flat", 2));
  EXPECT_EQ(events, (std::vector<std::string>{"saved 0", "saved 1", "section 1/2 last"}));
  EXPECT_EQ(ReadArchive(fDir / "flat" / "flat.zip").names, (std::vector<std::string>{"text0.kws", "text1.kws"}));
}

TEST_F(BatchTest, SectionArchivesKeepTheZipExtension) {
  // More files than one archive takes: one archive per subfolder, numbered before ".zip".
  for (int32_t n : {0, 1, 512, 1024}) ASSERT_TRUE(Save(n, 70000));
  // Only four results exist; the stated total of 70000 is what selects one archive per subfolder.
  // Numbers 0 and 1 share folder 0, 512 is in folder 1 and 1024 in folder 2, hence three archives.
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "texts", 70000)) << fDoc->LastError();
  EXPECT_EQ(FilesUnder(fRoot), (std::vector<std::string>{"texts0.zip", "texts1.zip", "texts2.zip"}));
  EXPECT_EQ(ReadArchive(fRoot / "texts0.zip").names, (std::vector<std::string>{"text0.kws", "text1.kws"}));
  EXPECT_EQ(ReadArchive(fRoot / "texts1.zip").names, std::vector<std::string>{"text512.kws"});
  EXPECT_EQ(ReadArchive(fRoot / "texts2.zip").names, std::vector<std::string>{"text1024.kws"});
  EXPECT_EQ(ReadArchive(fRoot / "texts2.zip").comment, "Corvane Batch file .kws");
  // After several archives the full name is that of the last one written.
  EXPECT_EQ(fDoc->last_batch_zip_Fullname, (fRoot / "texts2.zip").string());
}

TEST_F(BatchTest, FailedZipKeepsTheResultsAndTheOldArchiveAndAnswersFalse) {
  for (int32_t n = 0; n < 3; ++n) ASSERT_TRUE(Save(n, 3));
  Spit(fRoot / "batch_kws.zip", "the archive of an earlier batch");
  // The archive already exists, so the zip asks before replacing it; the sink's default answer
  // would decline and the failure would not be reached.
  fSink.QueueAnswer(kAnswerYes);  // replace it
  {
    TFailingRenames ops(1);  // the copy to ".bak" goes through, the new archive does not
    TOpsGuard guard(&ops);
    EXPECT_FALSE(fDoc->BatchZipFromTempDir(".kws", "", 3));
  }
  EXPECT_NE(fDoc->LastError().find("batch_kws.zip"), std::string::npos) << fDoc->LastError();
  // Both the archive and its copy hold the old text: the backup is made before the new archive is
  // renamed into place, and it leaves the original where it was.
  EXPECT_EQ(Slurp(fRoot / "batch_kws.zip"), "the archive of an earlier batch");
  EXPECT_EQ(Slurp(fRoot / "batch_kws.bak"), "the archive of an earlier batch");
  // The list is complete, so it also proves that no partly written archive stays behind.
  EXPECT_EQ(FilesUnder(fRoot),
            (std::vector<std::string>{"batch_kws.bak", "batch_kws.zip", "text0.kws", "text1.kws", "text2.kws"}));
  // The results stay recorded as well as on disk, which is what lets the second attempt below work
  // without saving again.
  EXPECT_EQ(BatchProcedures().BatchTempFileNames.size(), 3u);
  EXPECT_TRUE(fDoc->last_batch_zip_Fullname.empty());

  // Once the disk behaves, the same results zip.
  fSink.QueueAnswer(kAnswerYes);
  // The question comes again, with its own queued answer, because the old archive is still there.
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "", 3)) << fDoc->LastError();
  EXPECT_EQ(ReadArchive(fRoot / "batch_kws.zip").names,
            (std::vector<std::string>{"text0.kws", "text1.kws", "text2.kws"}));
}

TEST_F(BatchTest, FailedSectionArchiveKeepsTheArchivesBeforeItAndItsOwnResults) {
  for (int32_t n : {0, 512, 1024}) ASSERT_TRUE(Save(n, 70000));
  {
    // No archive exists beforehand, so no backup uses up a rename: number 0 is texts0.zip and
    // number 1 is texts1.zip.
    TFailingRenames ops(1);  // the first archive is written, the second is not
    TOpsGuard guard(&ops);
    EXPECT_FALSE(fDoc->BatchZipFromTempDir(".kws", "texts", 70000));
  }
  EXPECT_EQ(ReadArchive(fRoot / "texts0.zip").names, std::vector<std::string>{"text0.kws"});
  // Each section removes its results once its own archive is written. Section 0 is therefore gone
  // from its folder, and the other two results wait untouched.
  EXPECT_EQ(FilesUnder(fRoot), (std::vector<std::string>{"1gFg7guj/text512.kws", "2gFg7guj/text1024.kws",
                                                          "texts0.zip"}));
  EXPECT_EQ(BatchProcedures().BatchTempFileNames.size(), 2u);
}

TEST_F(BatchTest, HostileTextNamesStayInsideTheBatchFolder) {
  struct TCase {
    std::string source, expected;  // "" when only the folder matters
  };
  // Only the last part of a path counts, with "/" and "\" both as separators and the old extension
  // replaced. A name with nothing usable left becomes "result_" and its number, so "..", "" and
  // "/" as cases 5, 6 and 7 give result_5 to result_7. Leading dots, control characters and
  // trailing dots and blanks go, and 300 letters are cut to 200.
  const TCase cases[] = {
      {"../../escape.txt", "escape.kws"},
      {"/etc/passwd", "passwd.kws"},
      {"..\\..\\win.ini", "win.kws"},
      {"C:\\Users\\x\\doc.txt", "doc.kws"},
      {"a/../../b.txt", "b.kws"},
      {"..", "result_5.kws"},
      {"", "result_6.kws"},
      {"/", "result_7.kws"},
      {"sub/dir/", "dir.kws"},
      {".hidden.txt", "hidden.kws"},
      {"\x01\x02" "ctl.txt", "ctl.kws"},
      {std::string(300, 'a') + ".txt", std::string(200, 'a') + ".kws"},
      {"\xE5\x90\x8D\xE5\x89\x8D.txt", "\xE5\x90\x8D\xE5\x89\x8D.kws"},
      {"trailing. . .txt", "trailing.kws"},
  };
  int32_t n = 0;
  for (const TCase& c : cases) {
    // The total of 14 is the number of cases; it is below 512, so each result belongs directly in
    // the root.
    ASSERT_TRUE(fDoc->BatchSaveToTempDir(c.source, n, 14, 0)) << c.source << ": " << fDoc->LastError();
    const fs::path saved = fs::path(fDoc->OneBatchFname).lexically_normal();
    EXPECT_EQ(saved.parent_path(), fRoot) << c.source;
    EXPECT_EQ(saved.filename().string(), c.expected) << c.source;
    ++n;
  }
  // An archive name that tries to leave stays in the folder too.
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "../../evil", n)) << fDoc->LastError();
  EXPECT_TRUE(fs::is_regular_file(fRoot / "evil.zip"));
  EXPECT_EQ(ReadArchive(fRoot / "evil.zip").names.size(), static_cast<size_t>(n));
  // rfind with position 0 matches only at the start, so this asks that each file in the scratch
  // folder lies under root.
  for (const std::string& f : FilesUnder(fDir)) EXPECT_EQ(f.rfind("root/", 0), 0u) << f;
}

TEST_F(BatchTest, PlantedLinkIsNeitherFollowedNorReplaced) {
  fs::create_directories(fRoot);
  Spit(fDir / "outside.txt", "keep me");
  fs::create_symlink(fDir / "outside.txt", fRoot / "text0.kws");
  // The link occupies the wanted name, so the save moves on to "_2" and writes nothing through the
  // link.
  ASSERT_TRUE(Save(0, 1));
  EXPECT_EQ(fs::path(fDoc->OneBatchFname).filename(), "text0_2.kws");
  EXPECT_EQ(Slurp(fDir / "outside.txt"), "keep me");
  EXPECT_TRUE(fs::is_symlink(fRoot / "text0.kws"));
}

TEST_F(BatchTest, SameNameInTwoSubfoldersKeepsBothResults) {
  ASSERT_TRUE(fDoc->BatchSaveToTempDir("/one/a.txt", 0, 1030, 0));
  ASSERT_TRUE(fDoc->BatchSaveToTempDir("/two/A.txt", 600, 1030, 0));
  ASSERT_TRUE(fDoc->BatchSaveToTempDir("/three/a.txt", 601, 1030, 0));
  // Names are compared without regard to case and across subfolders, since the results are to
  // share one archive. Results 600 and 601 both belong in folder 1, and the second and third get
  // "_2" and "_3".
  EXPECT_EQ(FilesUnder(fRoot), (std::vector<std::string>{"0gFg7guj/a.kws", "1gFg7guj/A_2.kws", "1gFg7guj/a_3.kws"}));
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "", 3));
  EXPECT_EQ(ReadArchive(fRoot / "batch_kws.zip").names, (std::vector<std::string>{"a.kws", "A_2.kws", "a_3.kws"}));
}

TEST_F(BatchTest, ZipTakesOnlyTheBatchsOwnResults) {
  fs::create_directories(fRoot);
  // This file has the right extension and folder but is not in the batch record, so it must be
  // neither zipped nor deleted.
  Spit(fRoot / "mine.kws", "the user's own file");
  for (int32_t n = 0; n < 3; ++n) ASSERT_TRUE(Save(n, 3));
  fs::remove(fRoot / "text1.kws");  // a result that went missing is left out; the rest are zipped
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "", 3)) << fDoc->LastError();
  EXPECT_EQ(ReadArchive(fRoot / "batch_kws.zip").names, (std::vector<std::string>{"text0.kws", "text2.kws"}));
  EXPECT_EQ(Slurp(fRoot / "mine.kws"), "the user's own file");
  EXPECT_TRUE(BatchProcedures().BatchTempFileNames.empty());
}

TEST_F(BatchTest, KeepResultsOptionIsHonouredInEveryLayout) {
  TBatchProceduresRec& rec = BatchProcedures();
  rec.Delete_Results_After_Zipping = false;
  for (int32_t n = 0; n < 2; ++n) ASSERT_TRUE(Save(n, 2));
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "flat", 2));
  // text0 is saved a second time and keeps its plain name: the first zip emptied the record, so
  // the earlier text0.kws in the root no longer counts as a clash.
  for (int32_t n : {0, 600}) ASSERT_TRUE(Save(n, 1030));
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "sections", 2));
  EXPECT_EQ(FilesUnder(fRoot), (std::vector<std::string>{"0gFg7guj/text0.kws", "1gFg7guj/text600.kws", "flat.zip",
                                                          "sections.zip", "text0.kws", "text1.kws"}));
  EXPECT_EQ(ReadArchive(fRoot / "flat.zip").names, (std::vector<std::string>{"text0.kws", "text1.kws"}));
  EXPECT_EQ(ReadArchive(fRoot / "sections.zip").names, (std::vector<std::string>{"text0.kws", "text600.kws"}));
  // What an archive holds is not zipped again.
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "again", 2));
  // With nothing recorded, the zip answers true but makes no archive.
  EXPECT_FALSE(fs::exists(fRoot / "again.zip"));
}

TEST_F(BatchTest, ReplacingAnArchiveAsksAndKeepsACopy) {
  for (int32_t n = 0; n < 2; ++n) ASSERT_TRUE(Save(n, 2));
  Spit(fRoot / "texts.zip", "old archive");
  // Sets a stale name on purpose, to show that a declined zip clears it and does not leave it
  // standing as the result.
  fDoc->last_batch_zip_Fullname = "/somewhere/older.zip";
  // Declined (the default answer): nothing is zipped and no older archive stands for this batch.
  EXPECT_TRUE(fDoc->BatchZipFromTempDir(".kws", "texts", 2));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_TRUE(fSink.Records()[0].question);
  EXPECT_EQ(Slurp(fRoot / "texts.zip"), "old archive");
  // Declining must come before the backup, so no ".bak" may appear.
  EXPECT_FALSE(fs::exists(fRoot / "texts.bak"));
  EXPECT_TRUE(fDoc->last_batch_zip_Fullname.empty());
  EXPECT_EQ(FilesUnder(fRoot), (std::vector<std::string>{"text0.kws", "text1.kws", "texts.zip"}));

  fSink.QueueAnswer(kAnswerYes);
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "texts", 2));
  // This time the old archive survives as the ".bak" copy beside the new one.
  EXPECT_EQ(Slurp(fRoot / "texts.bak"), "old archive");
  EXPECT_EQ(ReadArchive(fRoot / "texts.zip").names, (std::vector<std::string>{"text0.kws", "text1.kws"}));
}

TEST_F(BatchTest, FolderThatCannotBeMadeFailsTheSaveAndRecordsNothing) {
  Spit(fDir / "a-file", "x");
  TBatchProceduresRec& rec = BatchProcedures();
  // The path runs through an ordinary file, so the folder cannot be created whatever the user's
  // permissions are.
  rec.BatchRootFolder = (fDir / "a-file" / "batch").string();
  int told = 0;
  rec.OnProgressing = [&](int32_t) { ++told; };
  EXPECT_FALSE(Save(0, 1));
  EXPECT_NE(fDoc->LastError().find("a-file"), std::string::npos) << fDoc->LastError();
  // Progress is reported for saved results only, so the failed save must not call the callback.
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(rec.BatchTempFileNames.empty());
  EXPECT_EQ(rec.files_saved, 0);
  EXPECT_TRUE(fDoc->OneBatchFname.empty());
}

TEST_F(BatchTest, PreservedDateReachesTheFileAndTheArchive) {
  const double date = EncodeJulian(2001, 2, 3, 4, 5, 6);
  BatchProcedures().Preserve_FileDates = true;
  ASSERT_TRUE(Save(0, 2, date));
  const TResult<double> onDisk = JulianOfFileModified(fDoc->OneBatchFname);
  ASSERT_TRUE(onDisk);
  // Julian dates count in days, so 1.0 / 86400 allows one second.
  EXPECT_NEAR(onDisk.Value(), date, 1.0 / 86400);
  BatchProcedures().Preserve_FileDates = false;
  ASSERT_TRUE(Save(1, 2, date));
  // With the option off the date passed in is ignored: the file carries the time of saving, far
  // more than a year after 2001.
  EXPECT_GT(JulianOfFileModified(fDoc->OneBatchFname).Value(), date + 365);
  ASSERT_TRUE(fDoc->BatchZipFromTempDir(".kws", "", 2));
  const TArchiveRead read = ReadArchive(fRoot / "batch_kws.zip");
  ASSERT_EQ(read.modified.size(), 2u);
  EXPECT_NEAR(read.modified[0], date, 2.0 / 86400);  // zip times count in two seconds
}

TEST_F(BatchTest, EmptyBatchFolderSettingUsesThePrivateTempFolder) {
  const fs::path temp = fDir / "private";
  const char* old = std::getenv("CORVANE_TEMP_DIR");
  // The value is copied because the setenv call below may invalidate the pointer that getenv
  // returned.
  const std::string kept = old ? old : "";
  ::setenv("CORVANE_TEMP_DIR", temp.c_str(), 1);
  BatchProcedures().BatchRootFolder.clear();
  // The answer is kept and the variable restored before anything is asserted, so a failure cannot
  // leave later tests with a temp folder that has been removed.
  const bool saved = Save(0, 1);
  if (old) ::setenv("CORVANE_TEMP_DIR", kept.c_str(), 1);
  else ::unsetenv("CORVANE_TEMP_DIR");
  ASSERT_TRUE(saved) << fDoc->LastError();
  EXPECT_EQ(fs::path(fDoc->OneBatchFname).parent_path(), temp / "batch");
  // The empty setting is filled in with the folder chosen, so the zip that follows looks in the
  // same place.
  EXPECT_EQ(fs::path(BatchProcedures().BatchRootFolder), temp / "batch");
}

TEST_F(BatchTest, TwoFilesOfOneNameFailTheArchiveInsteadOfOneReplacingTheOther) {
  fs::create_directories(fDir / "a");
  fs::create_directories(fDir / "b");
  Spit(fDir / "a" / "x.kws", "first");
  Spit(fDir / "b" / "x.kws", "second");
  const fs::path archive = fDir / "twins.zip";
  const std::vector<std::string> files{(fDir / "a" / "x.kws").string(), (fDir / "b" / "x.kws").string()};
  // Members are stored by file name without folder, so both files would become "x.kws". The call
  // must fail, name the clash, and leave neither the archive nor its ".part" file.
  const TStatus s = ZipFilesAtomically(archive.string(), files, "Corvane Batch file .kws");
  EXPECT_FALSE(s);
  EXPECT_NE(s.Message().find("x.kws"), std::string::npos) << s.Message();
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_FALSE(fs::exists(fDir / "twins.zip.part"));
}

TEST_F(BatchTest, ZipMemberCountCountsFilesOnly) {
  EXPECT_EQ(ZipMemberCount((fDir / "none.zip").string()), 0);
  Spit(fDir / "text.zip", "not an archive");
  EXPECT_EQ(ZipMemberCount((fDir / "text.zip").string()), 0);
  int error = 0;
  const fs::path archive = fDir / "three.zip";
  zip_t* z = zip_open(archive.c_str(), ZIP_CREATE, &error);
  ASSERT_NE(z, nullptr);
  // The folder is an entry of its own, so the archive has three entries but a count of 2.
  zip_dir_add(z, "folder", 0);
  for (const char* name : {"a.kws", "folder/b.kws"})
    zip_file_add(z, name, zip_source_buffer(z, "x", 1, 0), 0);
  // libzip reads the sources only while closing; the buffers are string literals, which last that
  // long and are not to be freed.
  ASSERT_EQ(zip_close(z), 0);
  EXPECT_EQ(ZipMemberCount(archive.string()), 2);
}

TEST_F(BatchTest, TooManyFilesWarningSaysTheArchiveComesInSections) {
  WarnTooManyFilesInZipfile(70000);
  ASSERT_EQ(fSink.Count(), 1u);
  const TMessage m = fSink.Records()[0].message;
  EXPECT_EQ(m.kind, TMessageKind::kWarning);
  EXPECT_EQ(m.caption, "zipping");
  EXPECT_EQ(m.help_context, 1780);
  EXPECT_EQ(m.text, "70,000 files to process in all: the zip file will be made in sections");
  // The global flag silences the warning, so the count of messages stays at 1. It is put back at
  // once because other code in the process reads it too.
  Global_run_without_error_messages = true;
  WarnTooManyFilesInZipfile(70000);
  Global_run_without_error_messages = false;
  EXPECT_EQ(fSink.Count(), 1u);
}

}  // namespace
}  // namespace corvane
