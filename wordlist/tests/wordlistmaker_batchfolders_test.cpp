// Tests of the folders and archives of batch word-list runs: a subfolder per 512 lists, older
// archives and the user's own files in the batch folder left as they were.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "foundation/batch_procs.h"
#include "foundation/chosen_zip.h"
#include "platform/runtime/messages.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListFolderTest;

// Checks where a batch run puts its lists and archives, and that files already in the batch folder
// keep their bytes. A test writes its texts, puts older files in the way, queues the answer to a
// question it expects, and only then calls MakeWordlist. The outcome is read from the maker's
// BatchLists and BatchZips and from the disk, through Members and Slurp. The message sink and the
// batch record are shared by the whole process, so the fixture takes them over before each test
// and gives them back after it.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TWordlistBatchFoldersTest : public WordListFolderTest {
protected:
  void SetUp() override {
    WordListFolderTest::SetUp();
    ResetBatchProcedures();
    // The former sink is kept so that TearDown can put it back.
    fOldSink = SetMessageSink(&fSink);
    fs::create_directories(fDir / "out");
  }
  // fSink is a member and dies with the fixture, so the former sink has to be back in place before
  // that. The base goes last, as it removes fDir.
  void TearDown() override {
    SetMessageSink(fOldSink);
    ResetBatchProcedures();
    WordListFolderTest::TearDown();
  }
  // The texts are t0.txt, t1.txt and so on in one folder. Their names all differ, so no list needs
  // a "_2" and each can be foretold from its index.
  std::vector<TChosenFileDetailsFullRec> ManyTexts(int32_t n) {
    std::vector<TChosenFileDetailsFullRec> files;
    for (int32_t i = 0; i < n; ++i) files.push_back(Write("many/t" + std::to_string(i) + ".txt", "word\n"));
    return files;
  }
  // Gives names only, without order. An archive that can't be read fails the test and yields an
  // empty set.
  std::set<std::string> Members(const std::string& archive) {
    std::set<std::string> names;
    const auto members = ListZipMembers(archive);
    EXPECT_TRUE(members) << members.Message();
    if (members)
      for (const TZipMember& m : members.Value()) names.insert(m.name);
    return names;
  }
  // The batch folder is a parameter because one test runs the batch in the folder of the texts
  // themselves.
  std::unique_ptr<TWordlistMaker> Maker(const fs::path& folder) {
    fDoc.WordlistSettings = DefaultWordlistSettings();
    auto m = std::make_unique<TWordlistMaker>(fDoc, nullptr);
    m->BatchFolder = folder.string();
    return m;
  }

  T_WholeWordlistHolder fDoc{kListWordList};
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
};

// 513 is the smallest number of lists that needs a second subfolder, 512 going into the first.
TEST_F(TWordlistBatchFoldersTest, ModeOneOf513TextsPutsTheLast513thListIntoTheSecondSubfolder) {
  const auto files = ManyTexts(513);
  auto m = Maker(fDir / "out");
  // Keeps the lists on disk, where their subfolders can be looked at; packing would remove them.
  m->ZipToo = false;
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist(files, 1, converted)) << m->LastError;
  ASSERT_EQ(m->BatchLists.size(), 513u);
  // Lists 0 to 511 in the subfolder of section 0, list 512 in that of section 1.
  for (size_t i = 0; i < m->BatchLists.size(); ++i) {
    const fs::path p(m->BatchLists[i]);
    // The subfolder's name starts with the section, which is the index divided by 512: 511 gives 0
    // and 512 gives 1. The rest of the name is the same for both.
    EXPECT_EQ(p.parent_path(), fDir / "out" / (i < 512 ? "0gFg7guj" : "1gFg7guj")) << i;
    EXPECT_EQ(p.filename().string(), "t" + std::to_string(i) + ".lst");
  }
  EXPECT_EQ(BatchProcedures().ExtraFoldersUsed, 2);
  // The folder given to the run was the record's for the run only.
  EXPECT_EQ(BatchProcedures().BatchRootFolder, "");
}

TEST_F(TWordlistBatchFoldersTest, ModeOneOf513TextsPacksBothSubfoldersIntoOneArchive) {
  const auto files = ManyTexts(513);
  auto m = Maker(fDir / "out");
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist(files, 1, converted)) << m->LastError;
  ASSERT_EQ(m->BatchZips.size(), 1u);
  EXPECT_EQ(m->BatchZips.front(), (fDir / "out" / "out.zip").string());
  std::set<std::string> want;
  for (int32_t i = 0; i < 513; ++i) want.insert("t" + std::to_string(i) + ".lst");
  // Members carry bare file names without their subfolder. Comparing whole sets also shows that
  // nothing else was packed.
  EXPECT_EQ(Members(m->BatchZips.front()), want);
  EXPECT_TRUE(m->BatchLists.empty());
  // The lists went into the archive and their emptied subfolders with them.
  EXPECT_FALSE(fs::exists(fDir / "out" / "0gFg7guj"));
  EXPECT_FALSE(fs::exists(fDir / "out" / "1gFg7guj"));
}

// Mode 2 makes an archive per folder, here t.zip and u.zip. Only t.zip exists beforehand, so one
// queued answer is enough, and the refusal must not stop folder u from being packed.
TEST_F(TWordlistBatchFoldersTest, OlderArchiveStaysAsItWasWhenTheUserKeepsIt) {
  const auto a = Write("x/t/one.txt", "cat\n");
  const auto b = Write("y/u/two.txt", "dog\n");
  std::ofstream(fDir / "out" / "t.zip", std::ios::binary) << "an archive of the user's";
  fSink.QueueAnswer(kAnswerNo);  // keep t.zip
  auto m = Maker(fDir / "out");
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a, b}, 2, converted)) << m->LastError;
  EXPECT_EQ(Slurp(fDir / "out" / "t.zip"), "an archive of the user's");
  // The .bak copy belongs to a replacement; an archive that is kept gets none.
  EXPECT_FALSE(fs::exists(fDir / "out" / "t.bak"));
  // The list of folder t stays in the batch folder, out of folder u's archive.
  EXPECT_EQ(m->BatchLists, (std::vector<std::string>{(fDir / "out" / "one.lst").string()}));
  EXPECT_TRUE(fs::exists(fDir / "out" / "one.lst"));
  ASSERT_EQ(m->BatchZips, (std::vector<std::string>{(fDir / "out" / "u.zip").string()}));
  EXPECT_EQ(Members(m->BatchZips.front()), (std::set<std::string>{"two.lst"}));
  // The run still succeeds, so a note naming t.zip is how the user learns that this archive wasn't
  // written.
  EXPECT_TRUE(std::any_of(m->Notes.begin(), m->Notes.end(),
                          [](const std::u16string& n) { return n.find(u"t.zip") != std::u16string::npos; }));
}

TEST_F(TWordlistBatchFoldersTest, OlderArchiveReplacedOnlyWithTheUsersAgreementKeepsACopy) {
  const auto a = Write("t/one.txt", "cat\n");
  // Mode 1 names its archive after the batch folder, so for "out" the older file has to be out.zip
  // to stand in the way.
  std::ofstream(fDir / "out" / "out.zip", std::ios::binary) << "the old archive";
  fSink.QueueAnswer(kAnswerYes);
  auto m = Maker(fDir / "out");
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a}, 1, converted)) << m->LastError;
  // The copy takes the archive's name with .bak in place of .zip.
  EXPECT_EQ(Slurp(fDir / "out" / "out.bak"), "the old archive");
  EXPECT_EQ(Members((fDir / "out" / "out.zip").string()), (std::set<std::string>{"one.lst"}));
}

TEST_F(TWordlistBatchFoldersTest, UsersFilesInTheBatchFolderAreNeitherZippedNorDeleted) {
  // The batch folder is the texts' own folder, which already holds a list of the user's.
  const std::string text = "cat cat dog\n";
  const auto a = Write("texts/one.txt", text);
  std::ofstream(fDir / "texts" / "one.lst", std::ios::binary) << "the user's list";
  auto m = Maker(fDir / "texts");
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a}, 1, converted)) << m->LastError;
  ASSERT_EQ(m->BatchZips.size(), 1u);
  // The user's one.lst holds the plain name, so the run's list is one_2.lst and keeps that name
  // inside the archive. A member one.lst here would mean the user's file had been packed.
  EXPECT_EQ(Members(m->BatchZips.front()), (std::set<std::string>{"one_2.lst"}));
  EXPECT_EQ(Slurp(fDir / "texts" / "one.lst"), "the user's list");
  EXPECT_EQ(Slurp(fDir / "texts" / "one.txt"), text);
  // Of the files in this folder, the run clears away its own loose list.
  EXPECT_FALSE(fs::exists(fDir / "texts" / "one_2.lst"));
}

TEST_F(TWordlistBatchFoldersTest, ResultsLeftInTheRecordByAnEarlierBatchAreNotPackedWithThisRun) {
  const auto a = Write("t/one.txt", "cat\n");
  const fs::path stray = fDir / "out" / "stray.lst";
  std::ofstream(stray, std::ios::binary) << "not this run's";
  // The path is put into the record after SetUp has reset it and before the run starts. The file
  // really exists, so a run that packed whatever the record held would take it in and the member
  // set below would show it.
  BatchProcedures().BatchTempFileNames.push_back(stray.string());
  auto m = Maker(fDir / "out");
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a}, 1, converted)) << m->LastError;
  ASSERT_EQ(m->BatchZips.size(), 1u);
  EXPECT_EQ(Members(m->BatchZips.front()), (std::set<std::string>{"one.lst"}));
  EXPECT_EQ(Slurp(stray), "not this run's");
}

}  // namespace
}  // namespace corvane
