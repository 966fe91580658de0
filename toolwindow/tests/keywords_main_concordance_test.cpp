// Tests of the concordance request of the key-words grids: the request file read back with the
// concordancer's reading side, its words, counts and texts, and the requests that send nothing.
#include "toolwindow/keywords_main_concordance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/cvbaseholder.h"
#include "keywords/keywordlist.h"
#include "keywords/kwdblist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"
#include "toolwindow/cvgrid.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Stands in for the real window: it hands the request whatever lists a test has set and counts the
// calls that follow, so a test can tell a request that was announced from one that stopped early.
class TFakeKeyWordsWindow : public TKeyWordsConcordanceWindow {
public:
  bool HasDocument() const override { return true; }
  TKeyWordList* CurrentKeyWordList() override { return fKWs; }
  TKWDBList* KeyWordDatabase() override { return fDB; }
  // The same list is emptied and given a fresh header on each call, so a second request on this
  // window does not inherit items from the first. The window keeps ownership of the list it
  // returns.
  TTellLinevueList* PrepareConcordanceRequest() override {
    fRequest.Clear();
    fRequest.ResetHeader();
    return &fRequest;
  }
  void StoreTextSettings() override { ++fSettingsStored; }
  bool TellControllerRequestReady() override {
    ++fTold;
    return true;
  }

  // Neither list is owned here. A test that sets one must keep it alive for as long as the window
  // is used, and fDB stays null unless a test sets it.
  TKeyWordList* fKWs = nullptr;
  TKWDBList* fDB = nullptr;
  TTellLinevueList fRequest{kToolKeyWords, kToolConcordancer};
  int fTold = 0;
  int fSettingsStored = 0;
};

class TKeyWordsConcordanceRequestTest : public ::testing::Test {
protected:
  // The temp folder and the in-memory settings store are in place before sharing is set up, and
  // TearDown unbinds sharing before it drops the store.
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/kw-conc-request-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fs::create_directories(fDir / "tmp");
    fs::permissions(fDir / "tmp", fs::perms::owner_all);
    const char* old = std::getenv("CORVANE_TEMP_DIR");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // the setenv below.
    fOldTemp = old != nullptr ? old : "";
    // Kept apart from the text so that TearDown can tell a variable that was set but empty from
    // one that was not set at all.
    fHadTemp = old != nullptr;
    ::setenv("CORVANE_TEMP_DIR", (fDir / "tmp").c_str(), 1);
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    fOldSink = SetMessageSink(&fSink);
    fKWs.fKWStats = std::make_unique<TCVStatsList>(&fHolder, CurrentSignature(kToolKeyWords));
    fWindow.fKWs = &fKWs;
  }
  void TearDown() override {
    // The old sink goes back first, since fSink is a member of the fixture and is destroyed soon
    // after TearDown.
    SetMessageSink(fOldSink);
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    if (fHadTemp)
      ::setenv("CORVANE_TEMP_DIR", fOldTemp.c_str(), 1);
    else
      ::unsetenv("CORVANE_TEMP_DIR");
    std::error_code ec;
    // The error code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    fs::remove_all(fDir, ec);
  }

  // Returns the path whether or not the file is made, so written = false yields the name of a text
  // that is missing from disk. The temporary stream closes at the end of its statement, so the
  // contents are on file before the path is used.
  std::string Text(const std::string& name, bool written) {
    const fs::path p = fDir / name;
    if (written) std::ofstream(p) << "Some text.";
    return p.string();
  }
  void AddText(TCVStatsList& stats, const std::string& name, bool written) {
    TOne_text_stats_rec r;
    r.filename = U16(Text(name, written));
    // The length of "Some text."; it is recorded for missing texts too, so only the disk tells
    // them apart.
    r.text_size = 10;
    stats.AddEntry(r);
  }
  static TKeyword_entry_rec KW(std::u16string word, int32_t freq, int32_t texts) {
    TKeyword_entry_rec d;
    d.word = std::move(word);
    d.SetFreq(freq);
    d.SetNTexts(texts);
    d.SetKeyness(50);
    return d;
  }
  // The grid over the list with every data row selected.
  static std::unique_ptr<TCV_Grid> GridOver(TCVBaseLemmaMatchCapableList& list, int32_t listType, int32_t kind) {
    auto grid = std::make_unique<TCV_Grid>(listType, kind);
    grid->MatchGridToListType(listType, kind, &list);
    // Rows that map to no list row are skipped. SelectRows takes a range, so only the first and
    // last data rows are needed, and with no data rows both stay -1 and nothing is selected.
    int32_t first = -1, last = -1;
    for (int32_t r = 0; r < grid->RowCount(); ++r)
      if (grid->RowToCVBaseListRow(r) >= 0) {
        if (first < 0) first = r;
        last = r;
      }
    if (first >= 0) grid->SelectRows(first, last);
    return grid;
  }
  // Asks the window's own request list for the name, so the tests look for the very file the
  // sending side would write.
  std::string RequestFile() const {
    const TResult<std::string> name = fWindow.fRequest.TempFilename();
    return name.Ok() ? name.Value() : std::string();
  }

  fs::path fDir;
  std::string fOldTemp;
  bool fHadTemp = false;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  // Declared before fKWs, which takes its address, and therefore destroyed after it.
  TCVBaseHolder fHolder;
  TKeyWordList fKWs{&fHolder};
  TFakeKeyWordsWindow fWindow;
};

TEST_F(TKeyWordsConcordanceRequestTest, TwoKeyWordsOneWithLemmaFormsReadBackWithTheirTexts) {
  AddText(*fKWs.fKWStats, "one.txt", true);
  AddText(*fKWs.fKWStats, "two.txt", true);
  fKWs.AddKeyWord(KW(u"SEA", 9, 2));
  fKWs.AddKeyWord(KW(u"SHIP", 4, 1));
  // SEA stands for its forms SEAS (3 in 1 text) and SEA'S (2 in 2 texts).
  fKWs.Get(0)->AddPrivateJoinInstance(std::make_unique<TKeyWordEntry>(&fKWs, KW(u"SEAS", 3, 1)));
  fKWs.Get(0)->AddPrivateJoinInstance(std::make_unique<TKeyWordEntry>(&fKWs, KW(u"SEA'S", 2, 2)));
  auto grid = GridOver(fKWs, kListKeyWords, TKeyWordList::kGridKind);
  // Forms joined to SEA add no rows of their own: four words, but only two rows to select.
  ASSERT_EQ(grid->GetSelectedRowsAsList().size(), 2u);

  TKeyWordsConcordanceRequest request(fWindow);
  ASSERT_TRUE(request.CComputeConcordance(*grid));
  EXPECT_EQ(fWindow.fTold, 1);
  EXPECT_EQ(fWindow.fSettingsStored, 1);

  // A separate list, so the checks below see what went through the file and not what is still in
  // memory.
  TTellLinevueList in(kToolKeyWords, kToolConcordancer);
  ASSERT_TRUE(in.ReadFromTempfile());
  struct TWant {
    std::u16string word;
    int32_t instances, texts;
  };
  // The forms first, then the head with the row's counts, then the second row.
  const std::vector<TWant> want = {{u"SEAS", 3, 1}, {u"SEA'S", 2, 2}, {u"SEA", 9, 2}, {u"SHIP", 4, 0}};
  ASSERT_EQ(in.Count(), want.size());
  // SHIP was added with 1 text yet 0 is expected, while SEA, which has joined forms, carries its
  // own 2.
  for (size_t i = 0; i < want.size(); ++i) {
    const TLinevueInfoRec& d = in.InfoItem(i).data;
    EXPECT_EQ(d.word_details.s[1], want[i].word) << i;
    EXPECT_EQ(d.instances_to_find, want[i].instances) << i;
    EXPECT_EQ(d.n_texts_to_get, want[i].texts) << i;
  }
  EXPECT_TRUE(in.inclusions.include_stats());
  ASSERT_NE(in.TellLinevueStats, nullptr);
  ASSERT_EQ(in.TellLinevueStats->Count(), 2);
  auto* stats = dynamic_cast<TCVStatsList*>(in.TellLinevueStats);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(U8(stats->GetFilenameRec(0).filename), (fDir / "one.txt").string());
  EXPECT_EQ(U8(stats->GetFilenameRec(1).filename), (fDir / "two.txt").string());
}

TEST_F(TKeyWordsConcordanceRequestTest, NoTextsAvailableGivesANoticeAndWritesNothing) {
  AddText(*fKWs.fKWStats, "gone.txt", false);
  fKWs.AddKeyWord(KW(u"SEA", 9, 1));
  fKWs.AddKeyWord(KW(u"SHIP", 4, 1));
  auto grid = GridOver(fKWs, kListKeyWords, TKeyWordList::kGridKind);
  TKeyWordsConcordanceRequest request(fWindow);
  EXPECT_FALSE(request.CComputeConcordance(*grid));
  EXPECT_EQ(fWindow.fTold, 0);
  EXPECT_EQ(fWindow.fRequest.Count(), 0u);
  EXPECT_FALSE(fs::exists(RequestFile()));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_FALSE(fSink.Records()[0].question);

  // A key-word list without any texts at all: the same.
  fSink.Clear();
  // The key words and the selected grid stay as they were, and the same request object is used
  // again, so only the lack of texts differs.
  fKWs.fKWStats->Clear();
  EXPECT_FALSE(request.CComputeConcordance(*grid));
  EXPECT_EQ(fWindow.fTold, 0);
  EXPECT_FALSE(fs::exists(RequestFile()));
  // The sink was emptied above, so this is the second call's own notice.
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(TKeyWordsConcordanceRequestTest, ARequestFileThatCannotBeWrittenTellsTheControllerNothing) {
  AddText(*fKWs.fKWStats, "one.txt", true);
  fKWs.AddKeyWord(KW(u"SEA", 9, 1));
  auto grid = GridOver(fKWs, kListKeyWords, TKeyWordList::kGridKind);
  // The temp folder named is a plain file, so no request file can go there.
  ::setenv("CORVANE_TEMP_DIR", Text("not-a-folder", true).c_str(), 1);
  TKeyWordsConcordanceRequest request(fWindow);
  // The key word and its text are both in order here, so the refusal comes from the writing alone.
  EXPECT_FALSE(request.CComputeConcordance(*grid));
  EXPECT_EQ(fWindow.fTold, 0);
  // Settings are stored only for a request that got written; the successful case above expects 1.
  EXPECT_EQ(fWindow.fSettingsStored, 0);
}

TEST_F(TKeyWordsConcordanceRequestTest, DatabaseRowsNameTheirTextsOnceInTheOrderFirstMet) {
  TCVStatsList dbStats(&fHolder, CurrentSignature(kToolKeyWords));
  for (int i = 1; i <= 5; ++i) AddText(dbStats, "t" + std::to_string(i) + ".txt", true);
  TKWDBList db(&fHolder, &dbStats);
  db.BaseWords = {u"SEA", u"SHIP"};
  TKWDB_entry_rec a;
  // Counts from 0 into BaseWords, unlike the file numbers below, which count from 1.
  a.base_word_entry_number = 0;
  a.n_files = 2;
  a.overall_tokenfreq = 7;
  // 0 and 9 lie outside the database's texts.
  a.KWDB_file_numbers_1Based = {3, 1, 0};
  TKWDB_entry_rec b;
  b.base_word_entry_number = 1;
  b.n_files = 2;
  b.overall_tokenfreq = 5;
  b.KWDB_file_numbers_1Based = {3, 5, 9};
  db.Add(std::make_unique<TKWDBEntry>(&db, a));
  db.Add(std::make_unique<TKWDBEntry>(&db, b));
  // The key-word list's own stats are left empty in this test, so the texts found must come from
  // dbStats.
  fWindow.fDB = &db;
  auto grid = GridOver(db, kListKWDatabase, TKWDBList::kGridKind);

  TKeyWordsConcordanceRequest request(fWindow);
  ASSERT_TRUE(request.CComputeConcordance(*grid));
  // The first row gives 3, 1, 0; the second adds 5 and 9 but not 3, which is already there.
  // Numbers out of range are still gathered at this stage and drop out when the texts are picked,
  // leaving t3, t1 and t5 below.
  EXPECT_EQ(request.AccumulatedNumbers(), (std::vector<int32_t>{3, 1, 0, 5, 9}));
  TTellLinevueList in(kToolKeyWords, kToolConcordancer);
  ASSERT_TRUE(in.ReadFromTempfile());
  ASSERT_EQ(in.Count(), 2u);
  EXPECT_EQ(in.InfoItem(0).data.word_details.s[1], u"SEA");
  // The overall token frequency, 7, and not the file count, 2.
  EXPECT_EQ(in.InfoItem(0).data.instances_to_find, 7);
  EXPECT_EQ(in.InfoItem(1).data.word_details.s[1], u"SHIP");
  EXPECT_EQ(in.InfoItem(1).data.instances_to_find, 5);
  auto* stats = dynamic_cast<TCVStatsList*>(in.TellLinevueStats);
  ASSERT_NE(stats, nullptr);
  std::vector<std::string> names;
  for (int32_t i = 0; i < stats->Count(); ++i) names.push_back(fs::path(U8(stats->GetFilenameRec(i).filename)).filename());
  EXPECT_EQ(names, (std::vector<std::string>{"t3.txt", "t1.txt", "t5.txt"}));
}

TEST_F(TKeyWordsConcordanceRequestTest, AnAssociateAsksForEveryInstanceInTheTextsItSharesWithItsWord) {
  // A text of the key-word list that must not turn up in the request: only the database's t2 and
  // t3 are expected.
  AddText(*fKWs.fKWStats, "one.txt", true);
  TCVStatsList dbStats(&fHolder, CurrentSignature(kToolKeyWords));
  for (int i = 1; i <= 3; ++i) AddText(dbStats, "t" + std::to_string(i) + ".txt", true);
  TKWDBList db(&fHolder, &dbStats);
  db.BaseWords = {u"SEA", u"SHIP"};
  fWindow.fDB = &db;
  TKWDBAssociateList associates(&fHolder, &db);
  TKWDBAssociate_rec r;
  // Picks SHIP, the second of the base words, as the word to search for.
  r.parent_base_word_entry_number = 1;
  r.n_text_files = 2;
  r.association_strength = 0.5f;
  r.linked_file_numbers = {2, 3};
  associates.AddAssociate(r);
  auto grid = GridOver(associates, kListAssociates, TKWDBAssociateList::kGridKind);

  TKeyWordsConcordanceRequest request(fWindow);
  ASSERT_TRUE(request.CComputeConcordance(*grid));
  TTellLinevueList in(kToolKeyWords, kToolConcordancer);
  ASSERT_TRUE(in.ReadFromTempfile());
  ASSERT_EQ(in.Count(), 1u);
  EXPECT_EQ(in.InfoItem(0).data.word_details.s[1], u"SHIP");
  // The largest int32_t, used as "no limit" because the associate record is given no frequency to
  // ask for.
  EXPECT_EQ(in.InfoItem(0).data.instances_to_find, 2147483647);
  auto* stats = dynamic_cast<TCVStatsList*>(in.TellLinevueStats);
  ASSERT_NE(stats, nullptr);
  ASSERT_EQ(stats->Count(), 2);
  EXPECT_EQ(fs::path(U8(stats->GetFilenameRec(0).filename)).filename(), "t2.txt");
  EXPECT_EQ(fs::path(U8(stats->GetFilenameRec(1).filename)).filename(), "t3.txt");
}

TEST(IsInIntArray, FindsOnlyWhatIsThere) {
  EXPECT_TRUE(IsInIntArray(3, {1, 3}));
  EXPECT_FALSE(IsInIntArray(2, {1, 3}));
  // An empty array holds nothing, not even 0.
  EXPECT_FALSE(IsInIntArray(0, {}));
}

}  // namespace
}  // namespace corvane
