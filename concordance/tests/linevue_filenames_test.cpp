// Tests of a concordance's source-text list: finding the texts, original numbers, renaming,
// sorting and the stream form of each list version.
#include "concordance/linevue_filenames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/identity.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder and a settings store held in memory, so files and
// settings left by another test can't affect the result. SetUp installs the store before the
// shared settings are set up, and TearDown unbinds them before taking the store away. The lists
// are locals of the test bodies, so they are gone before fHolder, whose address they are given.
class TLinevueFilenamesTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/linevue-names-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // is copied to fDir only afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
  }
  void TearDown() override {
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    // With an error_code a failed removal is dropped instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  TChosenFileDetailsFullRec Chosen(const std::string& folder, const std::string& name, int64_t size = 10) {
    TChosenFileDetailsFullRec r(TChosenFile_BaseRec::NewFile(), folder);
    r.short_name = name;
    r.size = size;
    r.textual_date = 2460000.5;
    return r;
  }

  std::vector<uint8_t> Saved(TLinevueFilenamelist& list) {
    TMemoryStream s;
    EXPECT_TRUE(list.SaveToStream(s));
    return s.Data();
  }

  fs::path fDir;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TCVBaseHolder fHolder;
};

TEST_F(TLinevueFilenamesTest, FilesStillExistingMarksPresentMissingAndUncheckedTexts) {
  TLinevueFilenamelist list(&fHolder);
  const std::string here = fDir.string();
  // The unnamed stream closes at the end of this statement, so the file is on disk before the list
  // looks for it.
  std::ofstream(fDir / "a.txt") << "x";
  list.AddChosenFile(0, Chosen(here, "a.txt"));
  list.AddChosenFile(1, Chosen(here, "gone.txt"));
  // This folder is not created, unlike the one that holds a.txt. Two texts in it check that a
  // missing folder marks both.
  list.AddChosenFile(2, Chosen(here + "/nowhere", "b.txt"));
  list.AddChosenFile(3, Chosen(here + "/nowhere", "c.txt"));
  list.AddChosenFile(4, Chosen("//server/share", "d.txt"));
  // The result and the field use different scales: with a text found they are 1 and 2, with none
  // found 0 and 1. A 1 in the field therefore does not mean one text in place.
  EXPECT_EQ(list.FilesStillExisting(false), 1);
  EXPECT_EQ(list.fTextFilesStillInPlace, 2);
  const uint8_t expected[] = {kFilePresent, kFileMissing, kFileMissing, kFileMissing, kFileNotChecked};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list.GetFileStatus(i, false), expected[i]) << i;

  // No text found at all: checked, none in place.
  TLinevueFilenamelist none(&fHolder);
  none.AddChosenFile(0, Chosen("//server/share", "d.txt"));
  EXPECT_EQ(none.FilesStillExisting(false), 0);
  EXPECT_EQ(none.fTextFilesStillInPlace, 1);
}

TEST_F(TLinevueFilenamesTest, OriginalNumbersFollowTheRowsThroughASort) {
  TLinevueFilenamelist list(&fHolder);
  const char* names[] = {"e.txt", "b.txt", "d.txt", "a.txt", "c.txt"};
  for (int32_t i = 0; i < 5; ++i) list.AddChosenFile(i, Chosen("/texts", names[i]));
  // Numbers and rows were equal when the texts were added. The sort gives a, b, c, d, e, whose
  // original numbers are 3, 1, 4, 2, 0.
  list.DoASort(1, 0, list.Count() - 1);
  // The bool tells how the number is read: false for the present row, true for the original
  // number, which has to be turned into a row first.
  EXPECT_EQ(list.GetFullFilename(0, false), u"/texts/a.txt");
  // Text 0 was e.txt and is now the last row.
  EXPECT_EQ(list.OriginalFilenumberToIndex(0), 4);
  EXPECT_EQ(list.GetFullFilename(0, true), u"/texts/e.txt");
  list.SetHits(3, true, 9);
  EXPECT_EQ(list.GetEntryRecPlus(0, false).other_data.hits_this_file(), 9);  // a.txt was text 3
  // A number past the table is given back as it is, and is then outside the list.
  EXPECT_EQ(list.OriginalFilenumberToIndex(7), 7);
  EXPECT_EQ(list.GetFullFilename(7, true), u"");
  EXPECT_FALSE(list.GetStillInConcordance(7, true));
  list.SetWordsInFile(7, true, 5);  // does nothing
  // Case is ignored and the answer is the present row, 2, not c.txt's original number 4.
  EXPECT_EQ(list.IndexOfAFilename(u"/TEXTS/C.TXT"), 2);
}

TEST_F(TLinevueFilenamesTest, SearchAndReplaceChangesTheFirstOccurrenceOnly) {
  TLinevueFilenamelist list(&fHolder);
  list.AddChosenFile(0, Chosen("/old/old", "old.txt"));
  list.AddChosenFile(1, Chosen("/new", "x.txt"));
  // True takes in the folders: /old/old/old.txt loses just its first match, and OLD matches
  // whatever the case. The result is 1 because the second name holds no match.
  EXPECT_EQ(list.DoAFilenameSearchAndReplace(u"OLD", u"new", true), 1);
  EXPECT_EQ(list.GetFullFilename(0, false), u"/new/old/old.txt");
  // False leaves the folders alone, so the old in /new/old stays and only the file name changes.
  EXPECT_EQ(list.DoAFilenameSearchAndReplace(u"old", u"new", false), 1);
  EXPECT_EQ(list.GetFullFilename(0, false), u"/new/old/new.txt");
}

TEST_F(TLinevueFilenamesTest, StreamFormOfEachVersion) {
  TLinevueFilenamelist list(&fHolder);
  std::ofstream(fDir / "a.txt") << "x";
  list.AddChosenFile(0, Chosen(fDir.string(), "a.txt", 1234));
  list.AddChosenFile(1, Chosen(fDir.string(), "caf\xC3\xA9.txt", 5));
  list.SetHits(1, false, 4);
  list.SetWordsInFile(1, false, 77);
  const std::vector<uint8_t> bytes = Saved(list);

  // Cleared first, so that the true found after the read can only come from the read.
  SetNewChoiceOfTextFiles(kToolConcordancer, false);
  TLinevueFilenamelist back(&fHolder);
  TMemoryStream s(bytes);
  ASSERT_TRUE(back.ReadFromStream(s));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back.OriginalFilenumbersKnown);
  const TLinevueFilenameEntryRecPlus r = back.GetEntryRecPlus(1, false);
  EXPECT_EQ(r.full_filename, U16(fDir.string()) + u"/caf\u00E9.txt");
  EXPECT_EQ(r.words_in_source_file, 77);
  EXPECT_EQ(r.other_data.hits_this_file(), 4);
  EXPECT_EQ(r.other_data.zero_based_filename_num(), 1);
  EXPECT_EQ(back.GetEntryRecPlus(0, false).other_data.file_size(), 1234);
  // Read back, the texts are looked for and the settings hear of a new choice of texts.
  EXPECT_EQ(back.GetFileStatus(0, false), kFilePresent);
  EXPECT_EQ(back.GetFileStatus(1, false), kFileMissing);
  EXPECT_TRUE(GetNewChoiceOfTextFiles(kToolConcordancer));

  // Cuts run from an empty stream to one byte short of the whole. Each must be refused, so no
  // field at the end may be treated as optional.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream c(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    TLinevueFilenamelist damaged(&fHolder);
    EXPECT_FALSE(damaged.ReadFromStream(c)) << "cut at " << cut;
  }

  // Version 11 entries have no 112-byte part; version 10 names are ANSI short strings.
  for (const int32_t version : {10, 11}) {
    TLinevueFilenamelist old(&fHolder);
    old.SetVersionNumber(version);
    // The entry starts with row 1's values, 4 hits and size 5, and takes its layout from old's
    // version. The zeros expected below show that reading clears what these layouts don't store.
    TLinevueFilenameEntry e(&old, list.GetEntryRecPlus(1, false));
    TMemoryStream m;
    // The length is given because the literal holds zero bytes. The second integer, 0x4D, is the
    // 77 words expected below.
    ASSERT_TRUE(m.WriteExact("\x02\0\0\0\x4D\0\0\0", 8));
    if (version == 10) {
      // The length byte counts one-byte characters: 3 for /t/, 3 for the name and 4 for .txt.
      ASSERT_TRUE(m.WriteUInt8(10));
      ASSERT_TRUE(m.WriteExact("/t/\xE9t\xE9.txt", 10));
    } else {
      ASSERT_TRUE(WriteAString(m, u"/t/\u00E9t\u00E9.txt"));
    }
    ASSERT_TRUE(m.Seek(0));
    ASSERT_TRUE(e.ReadFromStream(m)) << version;
    EXPECT_EQ(m.Remaining(), 0) << version;
    EXPECT_EQ(e.data.full_filename, u"/t/\u00E9t\u00E9.txt") << version;
    EXPECT_EQ(e.data.filestatus, kFileMissing);
    EXPECT_EQ(e.data.words_in_source_file, 77);
    EXPECT_EQ(e.data.other_data.hits_this_file(), 0);
    EXPECT_EQ(e.data.other_data.file_size(), 0);
  }
}

}  // namespace
}  // namespace corvane
