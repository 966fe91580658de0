/*
 * Runs ComputeKWs over small saved word lists and checks the result record, the document with its
 * notes, and the files on disk. A run takes study lists, or zip archives of them, and compares one
 * after another with the reference list. In a batch it saves one .kws result per text, which may
 * then be moved into an archive, and a workbook started beforehand gets a sheet per text. The
 * batch record is shared by the whole program, so the fixture resets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zip.h>

#include "foundation/batch_procs.h"
#include "keywords/tests/kwdoc_test_support.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

// In the reference and both study lists "the" is 6 in 100, so it does not become a key word. Study
// a can give ship alone and study b ship and sea, which lets a test tell whose key words a result
// holds.
class TKeyWordsRunTest : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    // The batch record outlives a test, so an archive name or a list of temporary files set by one
    // test would otherwise steer the next.
    ResetBatchProcedures();
    SetTestKeywordsSettings();
    fReference = (fDir / "reference.lst").string();
    // The last argument is the running words of the list, not the sum of its entries: ship is 100
    // in 1,000,000.
    MakeWordList(fReference, {{u"ship", 100}, {u"sea", 40}, {u"the", 60000}}, 1000000);
    fStudyA = (fDir / "a.lst").string();
    MakeWordList(fStudyA, {{u"ship", 50}, {u"the", 600}}, 10000);
    fStudyB = (fDir / "b.lst").string();
    MakeWordList(fStudyB, {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
  }

  void TearDown() override {
    ResetBatchProcedures();
    TKwDocTest::TearDown();
  }

  // Looks within one line at a time, so text that runs over two lines of the notes is not found.
  static bool NotesHold(const T_WholeKeywordsHolder& doc, std::u16string_view part) {
    for (const std::u16string& line : doc.fNotes.Lines())
      if (line.find(part) != std::u16string::npos) return true;
    return false;
  }

  static std::vector<uint8_t> Slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }

  // An archive of the given members (name, bytes).
  static void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : members) {
      // The last argument of zip_source_buffer hands the buffer to libzip, which releases it with
      // free, so it has to come from malloc and must not be freed here. It must also last until
      // zip_close, when the data is read. The extra byte keeps malloc from being asked for 0 bytes
      // when a member is empty.
      void* copy = std::malloc(bytes.size() + 1);
      std::memcpy(copy, bytes.data(), bytes.size());
      zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
      ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written to disk only here; the calls before it just queue the members.
    ASSERT_EQ(zip_close(z), 0);
  }

  static std::vector<std::string> ZipNames(const std::string& path, std::string* text = nullptr,
                                           const std::string& textOf = "") {
    std::vector<std::string> names;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    // An archive that can't be opened gives an empty list, so the comparison in the test fails
    // instead of the helper crashing.
    if (!z) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
      names.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
      // Also fetches the contents of one member when text is given. If no member is named textOf,
      // the string stays as it was.
      if (text && names.back() == textOf) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        // Sized to the uncompressed length first, because the read fills the string in place.
        text->resize(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, text->data(), st.size);
        zip_fclose(f);
      }
    }
    // Closes without writing, as the archive was only read.
    zip_discard(z);
    return names;
  }

  std::string fReference, fStudyA, fStudyB;
};

TEST_F(TKeyWordsRunTest, ComputeKWsOverTwoStudyListsKeepsTheLastListsKeyWords) {
  auto doc = NewDocument();
  const TCVComputeResultRec r = doc->ComputeKWs({fStudyA, fStudyB}, fReference, "", 0, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  EXPECT_FALSE(r.zip_failure || r.suspended || r.insufficient_texts || r.found_none);
  EXPECT_EQ(r.files_skipped, 0);
  EXPECT_EQ(doc->NamesComputed(), (std::vector<std::u16string>{u"a.lst", u"b.lst"}));
  // Study B against the reference: ship and sea are key words (by keyness), "the" is as common in both.
  const std::vector<std::u16string> words = doc->KWs().KWSAsStringList();
  EXPECT_EQ(words, (std::vector<std::u16string>{u"ship", u"sea"}));
  // Against the reference sea is 75 times as frequent and ship only 50 times, yet ship leads,
  // because log likelihood also grows with the counts: about 272.5 against 182.1.
  EXPECT_GT(LogLikelihood(50, 100, 10000, 1000000), LogLikelihood(30, 40, 10000, 1000000));
  const int32_t ship = doc->KWs().Find_Word(u"ship");
  ASSERT_GE(ship, 0);
  EXPECT_NEAR(doc->KWs().KeywordData(ship).Keyness(), LogLikelihood(50, 100, 10000, 1000000), 0.01);
  // The same value as a plain number, 2 * (50 ln(50 / 1.485) + 100 ln(100 / 148.515)), so an error
  // in LogLikelihood itself would show too.
  EXPECT_NEAR(doc->KWs().KeywordData(ship).Keyness(), 272.548, 0.01);
  EXPECT_EQ(doc->KWSettings().Get(K::reference_corpus), U16(fReference));
  // Index 1 gives the running words of the reference, not the 10,000 of the study list.
  EXPECT_EQ(doc->KWSettings().Get(K::running_words, 1), 1000000);
  EXPECT_TRUE(NotesHold(*doc, u"based on 2 files"));
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);
}

TEST_F(TKeyWordsRunTest, MissingFirstFileOrReferenceIsInsufficientTexts) {
  auto doc = NewDocument();
  // Three ways to lack a text: no study list at all, a first study list that does not exist, and a
  // reference that does not exist.
  EXPECT_TRUE(doc->ComputeKWs({}, fReference, "", 0, 0, kListKeyWords, false).insufficient_texts);
  EXPECT_TRUE(doc->ComputeKWs({(fDir / "none.lst").string()}, fReference, "", 0, 0, kListKeyWords, false)
                  .insufficient_texts);
  const TCVComputeResultRec r = doc->ComputeKWs({fStudyA}, (fDir / "none.lst").string(), "", 0, 0, kListKeyWords, false);
  EXPECT_TRUE(r.insufficient_texts);
  EXPECT_FALSE(r.OK);
}

TEST_F(TKeyWordsRunTest, UnreadableStudyFileIsNamedInAMessageAndTheNotes) {
  const std::string broken = (fDir / "broken.lst").string();
  std::ofstream(broken) << "not a word list at all, just some text";
  auto doc = NewDocument();
  fSink.Clear();
  // The first list can be read, so the run goes on and the broken and the missing list are merely
  // skipped and counted. The same missing file in first place would give insufficient_texts.
  const TCVComputeResultRec r =
      doc->ComputeKWs({fStudyA, broken, (fDir / "gone.lst").string()}, fReference, "", 0, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.files_skipped, 2);
  EXPECT_EQ(doc->NamesComputed(), (std::vector<std::u16string>{u"a.lst"}));
  EXPECT_TRUE(NotesHold(*doc, U16(broken)));
  EXPECT_TRUE(NotesHold(*doc, u"gone.lst"));
  bool named = false;
  // One message that names the file is enough, wherever it stands among the others.
  for (const auto& rec : fSink.Records()) named = named || rec.message.text.find("broken.lst") != std::string::npos;
  EXPECT_TRUE(named);
  // The key words of the list that was read stay.
  EXPECT_GE(doc->KWs().Find_Word(u"ship"), 0);
}

TEST_F(TKeyWordsRunTest, ZipOfTwoListsAndANonListMemberSkipsTheMemberAndSavesTheBatch) {
  const std::string archive = (fDir / "texts.zip").string();
  // The name of the third member climbs out of its folder. Only its last part may shape the
  // result's name, giving b.kws, and no folder called sub may appear beside out.
  MakeZip(archive, {{"a.lst", Slurp(fStudyA)},
                    {"readme.txt", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}},
                    {"../sub/b.lst", Slurp(fStudyB)}});
  const std::string out = (fDir / "out").string();
  auto doc = NewDocument();
  doc->Zip_Too = true;
  // The workbook has to be started before the run, which adds the sheets, saves it under
  // ResultsToExcelFilename and closes it.
  ASSERT_TRUE(doc->DoStartAnExcelFile(exc_in_kw_batch, &doc->KWs()));
  doc->ResultsToExcelFilename = (fDir / "summary.xlsx").string();
  const TCVComputeResultRec r = doc->ComputeKWs({archive}, fReference, out, 1, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  EXPECT_FALSE(r.zip_failure);
  EXPECT_EQ(r.files_skipped, 1);
  EXPECT_TRUE(NotesHold(*doc, u"readme.txt"));
  EXPECT_EQ(doc->NamesComputed().size(), 2u);

  // The results were moved into one batch archive, named by the batch record (none given: the
  // default name with the results' extension), under safe names.
  const std::string zipped = (fs::path(out) / "batch_kws.zip").string();
  ASSERT_TRUE(fs::exists(zipped));
  EXPECT_TRUE(IsABatchZipFileForListType(zipped, kListKeyWords));
  EXPECT_EQ(ZipNames(zipped), (std::vector<std::string>{"a.kws", "b.kws"}));
  EXPECT_FALSE(fs::exists(fs::path(out) / "a.kws"));
  EXPECT_FALSE(fs::exists(fDir / "sub"));
  // Each entry is the key words of its own text.
  int error = 0;
  // Read straight from the archive, since the loose results are gone by now.
  zip_t* z = zip_open(zipped.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(z, nullptr);
  for (zip_int64_t i = 0; i < 2; ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::vector<uint8_t> bytes(st.size);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    TMemoryStream s(bytes);
    auto back = NewDocument();
    ASSERT_TRUE(back->StartReadFromStream(s) && back->ReadWholeFromStream(s)) << i;
    // Study a has no sea, so a second word in the first entry would mean that the results of the
    // two texts were mixed.
    const std::vector<std::u16string> expected =
        i == 0 ? std::vector<std::u16string>{u"ship"} : std::vector<std::u16string>{u"ship", u"sea"};
    EXPECT_EQ(back->KWs().KWSAsStringList(), expected) << i;
    // Nothing of the first text is carried into the second's statistics.
    EXPECT_EQ(back->KWs().KWStats().Count(), 1) << i;
  }
  zip_discard(z);

  // The workbook: the three summary sheets, then one per text.
  EXPECT_FALSE(ExcelFileAssigned());
  // An xlsx file is itself a zip archive, and its member xl/workbook.xml names the sheets in
  // order.
  std::string workbook;
  ZipNames((fDir / "summary.xlsx").string(), &workbook, "xl/workbook.xml");
  const std::vector<std::string> sheets{"Frequency", "Alphabetical", "Details", "A.LST", "B.LST"};
  // Each search starts where the name before was found, so the sheets must come in this order. A
  // missing name leaves at where it was, and the names after it are still checked.
  size_t at = 0;
  for (const std::string& name : sheets) {
    const size_t found = workbook.find("name=\"" + name + "\"", at);
    EXPECT_NE(found, std::string::npos) << name;
    if (found != std::string::npos) at = found;
  }
}

TEST_F(TKeyWordsRunTest, BatchNeverReplacesAFileAlreadyInItsFolder) {
  // The results are removed once zipped: one saved over the user's own file would take it along.
  const fs::path out = fDir / "out";
  fs::create_directories(out);
  std::ofstream(out / "a.kws") << "the user's own file";
  auto doc = NewDocument();
  doc->Zip_Too = true;
  const TCVComputeResultRec r = doc->ComputeKWs({fStudyA}, fReference, out.string(), 1, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  std::ifstream kept(out / "a.kws");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
  // The result takes the free name a_2.kws, so the zipping and the removal after it touch that
  // file and not the user's.
  EXPECT_EQ(ZipNames((out / "batch_kws.zip").string()), (std::vector<std::string>{"a_2.kws"}));
}

TEST_F(TKeyWordsRunTest, BatchResultsOfSameNamedTextsAreAllKeptUnderTheRecordsArchiveName) {
  fs::create_directories(fDir / "other");
  // A second a.lst in another folder: both results would be called a.kws, and the later would
  // replace the earlier.
  const std::string otherA = (fDir / "other" / "a.lst").string();
  MakeWordList(otherA, {{u"sea", 30}, {u"the", 600}}, 10000);
  const fs::path out = fDir / "out";
  // Given without an extension; the run adds .zip.
  BatchProcedures().ZipShortFilename = "mine";
  auto doc = NewDocument();
  doc->Zip_Too = true;
  const TCVComputeResultRec r =
      doc->ComputeKWs({fStudyA, otherA}, fReference, out.string(), 1, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(ZipNames((out / "mine.zip").string()), (std::vector<std::string>{"a.kws", "a_2.kws"}));
  EXPECT_EQ(doc->last_batch_zip_Fullname, (out / "mine.zip").string());
  // The run's folder was the record's for the run only.
  EXPECT_TRUE(BatchProcedures().BatchRootFolder.empty());
  EXPECT_TRUE(BatchProcedures().BatchTempFileNames.empty());
}

TEST_F(TKeyWordsRunTest, BatchOf513TextsSavesByTextNumberIntoSubfoldersOf512) {
  // Text numbers count from 1: texts 1 to 511 go into the first subfolder, 512 and 513 into the
  // second.
  std::vector<std::string> studies;
  // 513 is the smallest number that puts two texts into the second subfolder, so the tests below
  // see both the step from 511 to 512 and that 513 stays with 512.
  for (int32_t i = 1; i <= 513; ++i) {
    studies.push_back((fDir / ("t" + std::to_string(i) + ".lst")).string());
    MakeWordList(studies.back(), {{u"ship", 50}, {u"the", 600}}, 10000);
  }
  const fs::path out = fDir / "out";
  auto doc = NewDocument();
  ASSERT_TRUE(doc->ComputeKWs(studies, fReference, out.string(), 1, 0, kListKeyWords, false).OK);
  EXPECT_EQ(doc->NamesComputed().size(), 513u);
  for (const auto& [text, folder] : std::vector<std::pair<int32_t, std::string>>{
           {1, "0gFg7guj"}, {511, "0gFg7guj"}, {512, "1gFg7guj"}, {513, "1gFg7guj"}})
    EXPECT_TRUE(fs::exists(out / folder / ("t" + std::to_string(text) + ".kws"))) << text;
  // Rules out that text 512 was saved into the first subfolder as well.
  EXPECT_FALSE(fs::exists(out / "0gFg7guj" / "t512.kws"));
  EXPECT_EQ(BatchProcedures().ExtraFoldersUsed, 2);
}

TEST_F(TKeyWordsRunTest, BatchZipsOnlyItsOwnResultsNotAnEarlierBatchsLeftovers) {
  const fs::path out = fDir / "out";
  fs::create_directories(out);
  std::ofstream(out / "old.kws") << "left by an earlier batch";
  // Listed in the record just as a result of a batch that never cleaned up would be. The run may
  // neither zip nor remove it, so its text is read back at the end.
  BatchProcedures().BatchTempFileNames.push_back((out / "old.kws").string());
  auto doc = NewDocument();
  doc->Zip_Too = true;
  ASSERT_TRUE(doc->ComputeKWs({fStudyA}, fReference, out.string(), 1, 0, kListKeyWords, false).OK);
  EXPECT_EQ(ZipNames((out / "batch_kws.zip").string()), (std::vector<std::string>{"a.kws"}));
  std::ifstream kept(out / "old.kws");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "left by an earlier batch");
}

TEST_F(TKeyWordsRunTest, BatchLeavesAnArchiveAlreadyThereAsItWasWhenNotToldToReplaceIt) {
  const fs::path out = fDir / "out";
  fs::create_directories(out);
  // Plain text rather than a real archive, so replacing it or adding an entry to it would change
  // what is read back.
  std::ofstream(out / "batch_kws.zip") << "the user's own archive";
  auto doc = NewDocument();
  doc->Zip_Too = true;
  const TCVComputeResultRec r = doc->ComputeKWs({fStudyA}, fReference, out.string(), 1, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  std::ifstream kept(out / "batch_kws.zip");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own archive");
  // The result stays in the batch folder; no archive is passed off as the batch's.
  EXPECT_TRUE(fs::exists(out / "a.kws"));
  // The empty name lets a caller tell that this batch made no archive, although OK is true.
  EXPECT_TRUE(doc->last_batch_zip_Fullname.empty());
}

TEST_F(TKeyWordsRunTest, ArchiveOfAStudyArchivesResultsNeverReplacesTheStudyArchive) {
  // Mode 2: one archive of results per study archive, named after it; here the batch folder is
  // the study archive's own.
  const fs::path out = fDir / "out";
  fs::create_directories(out);
  const std::string archive = (out / "texts.zip").string();
  // The results of texts.zip would be zipped under the name texts.zip in this same folder, which
  // is the very file being read.
  MakeZip(archive, {{"a.lst", Slurp(fStudyA)}, {"b.lst", Slurp(fStudyB)}});
  // Kept in full, so that a change which leaves the size alone would be noticed too.
  const std::vector<uint8_t> before = Slurp(archive);
  auto doc = NewDocument();
  doc->Zip_Too = true;
  const TCVComputeResultRec r = doc->ComputeKWs({archive}, fReference, out.string(), 2, 0, kListKeyWords, false);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(Slurp(archive), before);
  // The archive of results moves to the free name texts_2.zip, in the same way as a single result
  // moves to a_2.kws.
  const std::string zipped = (out / "texts_2.zip").string();
  EXPECT_TRUE(IsABatchZipFileForListType(zipped, kListKeyWords));
  EXPECT_EQ(ZipNames(zipped), (std::vector<std::string>{"a.kws", "b.kws"}));
  EXPECT_FALSE(fs::exists(out / "a.kws"));
}

TEST_F(TKeyWordsRunTest, ArchiveThatCannotBeReadIsAZipFailure) {
  const std::string archive = (fDir / "bad.zip").string();
  // Starts with the four bytes that open a zip entry, so it has the signature of an archive but
  // can't be read as one.
  std::ofstream(archive) << "PK\x03\x04 but not really an archive";
  auto doc = NewDocument();
  // The bad archive stands between two good lists: a is computed before the failure and b is not
  // reached. An unreadable word list, by contrast, is skipped and the run goes on.
  const TCVComputeResultRec r = doc->ComputeKWs({fStudyA, archive, fStudyB}, fReference, "", 0, 0, kListKeyWords, false);
  EXPECT_TRUE(r.zip_failure);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(doc->NamesComputed(), (std::vector<std::u16string>{u"a.lst"}));
}

TEST_F(TKeyWordsRunTest, StoppedBatchKeepsWhatItFinishedAndClosesItsWorkbook) {
  auto doc = NewDocument();
  ASSERT_TRUE(doc->DoStartAnExcelFile(exc_in_kw_batch, &doc->KWs()));
  doc->ResultsToExcelFilename = (fDir / "stopped.xlsx").string();
  const fs::path out = fDir / "out";
  // The user asks to stop once the first text's result is saved.
  SetYieldInterval(0);
  // The hook is called while the run yields, and once a.kws exists it asks for a stop after the
  // current file. It holds out by reference, so it must be taken off before the test returns and
  // that variable is gone.
  SetYieldHook([&] {
    if (fs::exists(out / "a.kws")) SetPanicState(kStopAfterFile);
  });
  const TCVComputeResultRec r =
      doc->ComputeKWs({fStudyA, fStudyB}, fReference, out.string(), 1, 0, kListKeyWords, false);
  SetYieldHook({});
  SetYieldInterval(20);
  // The stop takes hold between texts: a is complete and saved, b is not begun.
  EXPECT_EQ(doc->NamesComputed(), (std::vector<std::u16string>{u"a.lst"}));
  EXPECT_TRUE(fs::exists(out / "a.kws"));
  EXPECT_FALSE(fs::exists(out / "b.kws"));
  // A stop after a file ends the run early but does not count as suspended.
  EXPECT_FALSE(r.suspended);
  // The stopped run still has to save and release its workbook. Otherwise the sheet of the
  // finished text would be lost and the workbook would remain open for whatever runs next.
  EXPECT_FALSE(ExcelFileAssigned());
  EXPECT_TRUE(fs::exists(fDir / "stopped.xlsx"));
}

TEST_F(TKeyWordsRunTest, GridAsTabbedLinesHasHeadingsThenOneLinePerKeyWord) {
  auto doc = NewDocument();
  ASSERT_TRUE(doc->ComputeKWs({fStudyB}, fReference, "", 0, 0, kListKeyWords, false).OK);
  const std::vector<std::u16string> lines = T_WholeKeywordsHolder::GridAsTabbedLines(doc->KWs());
  // One line of headings and the two key words of study b, the one with the higher keyness first.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(u'\t'), std::u16string::npos);
  EXPECT_NE(lines[1].find(u"ship"), std::u16string::npos);
  EXPECT_NE(lines[2].find(u"sea"), std::u16string::npos);
}

}  // namespace
}  // namespace corvane
