// Tests of batch word-list runs: one list per text or per folder, saved and packed into archives.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/batch_procs.h"
#include "foundation/chosen_zip.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wholewordlistholder.h"
#include "foundation/batch_procs.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListFolderTest;
using Rows = std::map<std::u16string, int32_t>;

// Runs TWordlistMaker::MakeWordlist over small texts and checks the lists, the archives and the
// batch record it leaves behind. Write lays down the texts, Maker sets up a maker on this
// fixture's own fDoc with "out" as its batch folder, and ListsInArchive and ReadList turn the
// results back into Rows, so that a whole run compares in one EXPECT_EQ. This fDoc hides the one
// of the base fixture. BatchProcedures() and the panic state belong to the process and not to a
// maker, so what one test sets there outlives its maker until it is reset.
class TWordlistBatchTest : public WordListFolderTest {
protected:
  // The base must go first: it names fDir and empties it, so an "out" made earlier would be lost.
  void SetUp() override {
    WordListFolderTest::SetUp();
    fs::create_directories(fDir / "out");
  }
  // Keyed by word, so the order of the rows doesn't count in a comparison. Were a word to stand in
  // two rows, the later frequency would win.
  static Rows RowsOf(const TCVWordList& list) {
    Rows m;
    for (int32_t i = 0; i < list.Count(); ++i) m[list.At(i)->data.fWord] = list.At(i)->data.fFreq;
    return m;
  }
  // Reads into a holder of its own, which leaves fDoc as the run left it. EXPECT_TRUE is used
  // because gtest's ASSERT macros can't stand in a function that returns a value; after a failed
  // read the rows are returned all the same and the test is already marked failed.
  static Rows ReadList(const std::string& path) {
    T_WholeWordlistHolder doc(kListWordList);
    EXPECT_TRUE(doc.ReadWholeFromFile(path, kToolWordList).read_ok) << path;
    return RowsOf(*doc.fWLWords);
  }
  // The lists of an archive by member name, read back through files of their own.
  std::map<std::string, Rows> ListsInArchive(const std::string& archive) {
    std::map<std::string, Rows> lists;
    const auto members = ListZipMembers(archive);
    EXPECT_TRUE(members) << members.Message();
    // EXPECT_TRUE lets the code run on, so this return is what keeps Value() from being called on
    // a failed result.
    if (!members) return lists;
    for (const TZipMember& m : members.Value()) {
      const auto bytes = ReadZipEntry(archive, m.entry);
      EXPECT_TRUE(bytes);
      if (!bytes) continue;
      const fs::path copy = fDir / ("member_" + m.name);
      // The stream is a temporary and closes at the end of this statement, so the bytes are on
      // disk before ReadList opens the copy. The copy lies in fDir and not in "out", where it
      // could be taken for a result of the run.
      std::ofstream(copy, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.Value().data()), static_cast<std::streamsize>(bytes.Value().size()));
      lists[m.name] = ReadList(copy.string());
    }
    return lists;
  }
  // Settings go back to the defaults with each maker, so a test that makes several starts each run
  // alike.
  std::unique_ptr<TWordlistMaker> Maker() {
    fDoc.WordlistSettings = DefaultWordlistSettings();
    auto m = std::make_unique<TWordlistMaker>(fDoc, nullptr);
    m->BatchFolder = (fDir / "out").string();
    return m;
  }

  T_WholeWordlistHolder fDoc{kListWordList};
};

// Two of the texts are called one.txt. The first gives one.lst, the second one_2.lst, while
// two.txt meets no clash and keeps its plain name.
TEST_F(TWordlistBatchTest, ModeOneGivesOneListPerTextInOneArchiveKeepingSameNamedTextsApart) {
  const auto a = Write("a/one.txt", "cat cat dog\n");
  const auto b = Write("b/one.txt", "bird\n");
  const auto c = Write("b/two.txt", "fish fish fish\n");
  auto m = Maker();
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a, b, c}, 1, converted)) << m->LastError;
  ASSERT_EQ(m->BatchZips.size(), 1u);
  const std::string archive = m->BatchZips.front();
  // In mode 1 the single archive is named after the batch folder: folder "out" gives out/out.zip.
  EXPECT_EQ(archive, (fDir / "out" / "out.zip").string());
  EXPECT_EQ(BatchZipListType(archive), kListWordList);
  const std::map<std::string, Rows> want = {{"one.lst", {{u"CAT", 2}, {u"DOG", 1}}},
                                            {"one_2.lst", {{u"BIRD", 1}}},
                                            {"two.lst", {{u"FISH", 3}}}};
  EXPECT_EQ(ListsInArchive(archive), want);
  // The lists went into the archive; the document's lists are empty.
  EXPECT_TRUE(m->BatchLists.empty());
  // A list that has been packed no longer lies loose beside its archive.
  EXPECT_FALSE(fs::exists(fDir / "out" / "one.lst"));
  EXPECT_EQ(fDoc.fWLWords->Count(), 0);
  EXPECT_EQ(fDoc.fStats->Count(), 0);
  EXPECT_EQ(m->TextsRead, 3);
}

TEST_F(TWordlistBatchTest, BatchRecordFollowsTheRun) {
  const auto a = Write("a/one.txt", "cat\n");
  const auto b = Write("a/two.txt", "dog\n");
  const auto c = Write("b/three.txt", "bird\n");
  // Clears hooks and counts before the hooks are set; a reset after them would drop them again.
  ResetBatchProcedures();
  std::vector<std::string> told;
  // Both hooks write to the same vector, so the comparison below checks the order of the calls
  // across the two as well as their arguments.
  BatchProcedures().OnBatchFileNameAndMaxN = [&](const std::string& zip, const std::string& step, int32_t n) {
    told.push_back(zip + " " + step + " " + std::to_string(n));
  };
  BatchProcedures().OnProgressing = [&](int32_t n) { told.push_back("saved " + std::to_string(n)); };
  auto m = Maker();
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a, b, c}, 1, converted)) << m->LastError;
  EXPECT_EQ(BatchProcedures().mode, kBatchModeAllInOne);
  EXPECT_EQ(BatchProcedures().Files_to_Process, 3);
  EXPECT_EQ(BatchProcedures().files_saved, 3);
  // Results are numbered from 0; the zip step names its archive too.
  const std::vector<std::string> want = {"out.zip creating 3", "saved 0", "saved 1", "saved 2",
                                         "out.zip " + std::string(Res(R::CVZipping)) + " 3"};
  EXPECT_EQ(told, want);
  // The hooks hold a reference to the local vector, so they must be gone before the test returns.
  ResetBatchProcedures();
}

TEST_F(TWordlistBatchTest, ListsWithoutArchivesNeverReplaceExistingFiles) {
  const auto a = Write("a/one.txt", "cat\n");
  std::ofstream(fDir / "out" / "one.lst") << "the user's own file";
  auto m = Maker();
  // Without archives the lists stay on disk and their paths stay in BatchLists, while BatchZips
  // remains empty.
  m->ZipToo = false;
  int32_t converted = 0;
  ASSERT_TRUE(m->MakeWordlist({a}, 1, converted)) << m->LastError;
  EXPECT_TRUE(m->BatchZips.empty());
  ASSERT_EQ(m->BatchLists.size(), 1u);
  // The name one.lst is taken, so the run moves on to one_2.lst and leaves the older file's bytes
  // alone.
  EXPECT_EQ(m->BatchLists.front(), (fDir / "out" / "one_2.lst").string());
  EXPECT_EQ(ReadList(m->BatchLists.front()), (Rows{{u"CAT", 1}}));
  std::ifstream in(fDir / "out" / "one.lst");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
}

// Folders x/t and y/t both end in "t", so the second archive becomes t_2.zip. Names of lists start
// afresh in each archive: in mode 2 both hold a one.lst. Mode 3 makes one list per folder, so the
// counts of its texts add up: "cat cat" and "cat dog" give CAT 3 and DOG 1.
TEST_F(TWordlistBatchTest, ModesTwoAndThreeArchiveEachFolderApartEvenWhenFoldersShareAName) {
  const auto a1 = Write("x/t/one.txt", "cat cat\n");
  const auto a2 = Write("x/t/two.txt", "cat dog\n");
  const auto b1 = Write("y/t/one.txt", "bird\n");
  struct Case {
    int32_t mode;
    std::map<std::string, std::map<std::string, Rows>> archives;  // by archive name
  };
  // Takes the expected name from the same resource text, so a changed wording doesn't break the
  // test.
  const std::string these = FormatResource(R::CVTheseFiles, "t");
  const Case cases[] = {
      {2,
       {{"t.zip", {{"one.lst", {{u"CAT", 2}}}, {"two.lst", {{u"CAT", 1}, {u"DOG", 1}}}}},
        {"t_2.zip", {{"one.lst", {{u"BIRD", 1}}}}}}},
      {3,
       {{"t.zip", {{these + ".lst", {{u"CAT", 3}, {u"DOG", 1}}}}},
        {"t_2.zip", {{these + ".lst", {{u"BIRD", 1}}}}}}},
  };
  for (const Case& c : cases) {
    auto m = Maker();
    int32_t converted = 0;
    ASSERT_TRUE(m->MakeWordlist({a1, a2, b1}, c.mode, converted)) << m->LastError;
    std::map<std::string, std::map<std::string, Rows>> got;
    for (const std::string& z : m->BatchZips) got[fs::path(z).filename().string()] = ListsInArchive(z);
    EXPECT_EQ(got, c.archives) << "mode " << c.mode;
    // Otherwise mode 3 would find the t.zip of mode 2 in its way. The second run therefore starts
    // without its batch folder and has to make it.
    fs::remove_all(fDir / "out");
  }
}

TEST_F(TWordlistBatchTest, StopAfterATextPacksTheListsAlreadySaved) {
  const auto a = Write("a/one.txt", "cat\n");
  // A copy of the record of a good text, so that only its name is wrong and the failure comes from
  // the file not being there.
  TChosenFileDetailsFullRec missing = a;
  missing.short_name = "missing.txt";
  const auto c = Write("a/three.txt", "dog\n");
  auto m = Maker();
  // The stop is asked for from inside the run, at the second of three texts. The third is then not
  // listed, though it could be read.
  m->OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string&) { SetPanicState(kStopAfterFile); };
  int32_t converted = 0;
  // A stopped run still answers true; Stopped is what tells it from a full one.
  EXPECT_TRUE(m->MakeWordlist({a, missing, c}, 1, converted)) << m->LastError;
  EXPECT_TRUE(m->Stopped);
  ASSERT_EQ(m->BatchZips.size(), 1u);
  EXPECT_EQ(ListsInArchive(m->BatchZips.front()), (std::map<std::string, Rows>{{"one.lst", {{u"CAT", 1}}}}));
  SetPanicState(kRunOn);
}

// This maker gets a bare word list and statistics instead of a holder. Both mode 1 and mode 4 are
// refused for it, and the refusal leaves a message in LastError.
TEST_F(TWordlistBatchTest, BatchWithoutADocumentIsRefused) {
  const auto a = Write("a/one.txt", "cat\n");
  TCVStatsList& stats = *fDoc.fStats;
  TWordlistMaker m(*fDoc.fWLWords, stats, nullptr, GetTextSettings(), DefaultWordlistSettings());
  int32_t converted = 0;
  EXPECT_FALSE(m.MakeWordlist({a}, 1, converted));
  EXPECT_FALSE(m.LastError.empty());
  EXPECT_FALSE(m.MakeWordlist({a}, 4, converted));
}

}  // namespace
}  // namespace corvane
