// Tests of clusters and phrase frames computed from an index of small texts written by the tests:
// the clusters against counts worked out by hand or by a plain count over the texts' words.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "foundation/batch_procs.h"
#include "foundation/charkinds.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "wordlist/cluster_wordlists.h"
#include "wordlist/index_handler.h"
#include "wordlist/index_maker.h"
#include "wordlist/index_wordlist.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListTest;
using CS = TWordClusterSettingsRec;

// Word -> (frequency, texts).
using Rows = std::map<std::u16string, std::pair<int32_t, int32_t>>;

// Every run of smallest to largest words inside one text, counted: the plain count the clusters
// must equal when every type is a node and nothing but the ends of texts stops a cluster.
Rows PlainCount(const std::vector<std::u16string>& texts, int32_t smallest, int32_t largest, int32_t min_freq,
                int32_t min_texts) {
  // The set holds the indexes of the texts a run was found in, so a run that comes twice in one
  // text adds 2 to the frequency but 1 to the texts.
  std::map<std::u16string, std::pair<int32_t, std::set<size_t>>> c;
  for (size_t t = 0; t < texts.size(); ++t) {
    const std::vector<std::u16string> w = StringArrayFromString(texts[t]);
    // Each word starts one run per size as long as the run fits into the text. Four words with
    // sizes 2 to 3 give five runs: two from each of the first two words, one from the third and
    // none from the last.
    for (size_t i = 0; i < w.size(); ++i)
      for (int32_t L = smallest; L <= largest && i + static_cast<size_t>(L) <= w.size(); ++L) {
        std::u16string gram;
        for (size_t j = i; j < i + static_cast<size_t>(L); ++j) gram += (j > i ? u" " : u"") + w[j];
        ++c[gram].first;
        c[gram].second.insert(t);
      }
  }
  Rows out;
  // Both minima are applied only after all texts are counted, since a run below a minimum in one
  // text may reach it with the next.
  for (const auto& [gram, v] : c)
    if (v.first >= min_freq && static_cast<int32_t>(v.second.size()) >= min_texts)
      out[gram] = {v.first, static_cast<int32_t>(v.second.size())};
  return out;
}

// Fixture that writes small texts to a folder of its own, indexes them and opens the index for
// cluster runs. A test calls Index first, which makes fHandler, fDocument and fClusters, then
// Settings before ComputeClusters. Settings may be called again between runs on the same index, as
// each run works with what was stored last.
class ClusterTest : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    ResetBatchProcedures();
    // Process id and test name together keep tests that run side by side in separate processes out
    // of each other's folders.
    fDir = fs::temp_directory_path() / ("iclust_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
  }
  void TearDown() override {
    // Released in the reverse order of their making: fClusters was built on the document, and the
    // document holds a plain pointer to the handler. All three go before the folder is deleted,
    // because the handler has the index in it open.
    fClusters.reset();
    fDocument.reset();
    fHandler.reset();
    // The hook and the interval are global. They are put back here too, so that a test that ends
    // early on a failed ASSERT does not pass its hook on to the next one.
    SetYieldHook({});
    SetYieldInterval(20);
    ResetBatchProcedures();
    fs::remove_all(fDir);
    WordListTest::TearDown();
  }

  // The index "idx" of the texts (upper-cased as the word list counts them), opened read-only
  // into a word-list document.
  void Index(const std::vector<std::string>& texts, TTextTagHandler* tags = nullptr) {
    std::vector<TChosenFileDetailsFullRec> files;
    for (size_t i = 0; i < texts.size(); ++i) {
      // Names come from fNames where a test has filled it before calling Index; other texts are
      // called t1.txt, t2.txt and so on.
      const std::string name = fNames.size() > i ? fNames[i] : "t" + std::to_string(i + 1) + ".txt";
      // Binary mode keeps the file at exactly texts[i].size() bytes, the size recorded below. The
      // stream is a temporary, so the file is closed before the index maker reads it.
      std::ofstream(fDir / name, std::ios::binary) << texts[i];
      TChosenFileDetailsFullRec r;
      r.folder = fDir.string();
      r.short_name = name;
      r.size = static_cast<int64_t>(texts[i].size());
      files.push_back(r);
    }
    {
      // The handler that creates the index lives only in this block, so it is gone before the same
      // index is opened again for reading.
      TCVStatsList stats(nullptr, CurrentSignature(kToolWordList));
      TIndexHandler made(&stats, kIndexCreate, Name(), GetTextSettings());
      TIndexMaker maker(made, tags, GetTextSettings(), DefaultWordlistSettings());
      ASSERT_TRUE(maker.MakeIndex(files)) << maker.LastError;
      ASSERT_TRUE(made.ProcessAfterWordHandling(maker.Notes)) << made.LastError();
    }
    fDocument = std::make_unique<T_WholeWordlistHolder>(kListIndex);
    std::string error;
    ASSERT_TRUE(OpenAnIndexAndLoadWords(*fDocument, Name(), fHandler, error)) << error;
    // A plain pointer: the fixture keeps the ownership, so fHandler has to outlive the document.
    fDocument->fIndexHandler = fHandler.get();
    fClusters = std::make_unique<TClusterWordlists>(*fDocument);
  }
  std::string Name() const { return (fDir / "idx").string(); }

  // The cluster settings of the store, with these sizes and minima.
  static void Settings(int32_t smallest, int32_t largest, int32_t min_freq, int32_t min_texts = 1,
                       const std::function<void(CS&)>& more = {}) {
    TWordlist_index_settings_rec s = GetWordlistIndexSettings();
    // The cluster settings start from the defaults on each call, so an option set through "more"
    // in one call is gone at the next. The other index settings are carried over from the store.
    CS c = DefaultWordClusterSettings();
    c.Set(CS::SmallestSize, smallest);
    c.Set(CS::LargestSize, largest);
    c.Set(CS::MinFrequency, min_freq);
    c.Set(CS::MinTexts, min_texts);
    // Phrase frames are off unless a test asks for them. "more" runs after these lines and can
    // therefore override any of them.
    c.Set(CS::NoPhraseFrames, 1);
    if (more) more(c);
    s.SetClusterSettings(c);
    // PlainCount knows no minimum for single words, so a type that occurs once must be let through
    // for the two counts to agree.
    s.Set(TWordlist_index_settings_rec::MinTypeFrequency, 1);
    SetWordlistIndexSettings(s);
  }

  // The rows of a list, plain clusters or phrase frames (a word holding "*").
  static Rows RowsOf(const TCVWordList* list, bool frames = false) {
    Rows out;
    // No list gives no rows, so a missing list shows up as a difference in the comparison and not
    // as a crash.
    if (list == nullptr) return out;
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TWordlist_entry_rec& d = list->At(i)->data;
      // Skips the kind not asked for: with frames false, "THE * SAT" is passed over and "THE CAT
      // SAT" kept; with frames true it is the other way round.
      if ((d.fWord.find(u'*') != std::u16string::npos) != frames) continue;
      // The assignment below would silently overwrite an earlier row of the same name, so a
      // duplicate has to be reported here.
      EXPECT_FALSE(out.contains(d.fWord)) << U8(d.fWord) << " is there twice";
      out[d.fWord] = {d.fFreq, d.fNTexts};
    }
    return out;
  }
  // Fetches the list from the document at each call, because a run that makes one list for all
  // texts changes what the document holds.
  Rows Clusters() const { return RowsOf(fDocument->fWLWords.get()); }

  fs::path fDir;
  std::vector<std::string> fNames;
  // Declared in this order so that, even without TearDown, the members are destroyed with
  // fClusters first and fHandler last.
  std::unique_ptr<TIndexHandler> fHandler;
  std::unique_ptr<T_WholeWordlistHolder> fDocument;
  std::unique_ptr<TClusterWordlists> fClusters;
  TRecordingMessageSink fSink;
  // Declared after fSink, so the sink exists when the guard takes its address and is still there
  // when the guard is destroyed.
  TScopedMessageSink fSinkGuard{&fSink};
};

const std::vector<std::string> kCatTexts = {"the cat sat on the mat the cat ran\n", "the cat sat on a mat\n"};

TEST_F(ClusterTest, ClustersOfTwoTextsAreCountedByHandAndNeverCrossATextEnd) {
  Index(kCatTexts);
  Settings(2, 3, 2);
  ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
  // THE CAT stands at words 0 and 6 of the first text and at word 0 of the second, hence 3 in 2
  // texts. ON THE and SAT ON THE occur once and fall below the minimum of 2.
  EXPECT_EQ(Clusters(), (Rows{{u"THE CAT", {3, 2}},
                             {u"THE CAT SAT", {2, 2}},
                             {u"CAT SAT", {2, 2}},
                             {u"CAT SAT ON", {2, 2}},
                             {u"SAT ON", {2, 2}}}));
  // The document now holds the clusters as its word list, with a note of how they were made.
  EXPECT_EQ(fDocument->MainFile.ListType(), kListWordList);
  const TCVWordList& words = *fDocument->fWLWords;
  // The category of a cluster row is its number of words, as text.
  EXPECT_EQ(words.At(RowOf(words, u"CAT SAT ON"))->GetCategory(), u"3");
  const auto& notes = fDocument->fNotes.Lines();
  EXPECT_NE(std::find(notes.begin(), notes.end(), u"\t" + U16(FormatResource(R::CVProcedureEquals, Res(R::CVClusters)))),
            notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), u"\t\t" + U16(FormatResource(R::CVClusterSize, 2, 3))), notes.end());
  EXPECT_TRUE(fHandler->ClustersComputed);
  // This is THE CAT, the only cluster found three times.
  EXPECT_EQ(fHandler->most_frequent_cluster.freq, 3);

  // With every run counted, the clusters are the plain count of the texts' words: "RAN THE" and
  // "CAT RAN THE", across the end of the first text, are not among them.
  Settings(2, 4, 1);
  ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
  const Rows all = Clusters();
  EXPECT_EQ(all, PlainCount({u"THE CAT SAT ON THE MAT THE CAT RAN", u"THE CAT SAT ON A MAT"}, 2, 4, 1, 1));
  EXPECT_FALSE(all.contains(u"RAN THE"));
}

TEST_F(ClusterTest, MinimumFrequencyAndNumberOfTextsFilterTheClusters) {
  const std::vector<std::u16string> words = {u"THE CAT SAT ON THE MAT THE CAT RAN", u"THE CAT SAT ON A MAT",
                                             u"BIG DOG BIG DOG"};
  Index({"the cat sat on the mat the cat ran\n", "the cat sat on a mat\n", "big dog big dog\n"});
  const struct {
    int32_t min_freq, min_texts;
  } cases[] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {3, 1}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min_freq) + " " + std::to_string(c.min_texts));
    Settings(2, 4, c.min_freq, c.min_texts);
    const Rows want = PlainCount(words, 2, 4, c.min_freq, c.min_texts);
    // A run that finds no cluster counts as failed, so the result is false and not an empty list.
    if (want.empty()) {
      EXPECT_FALSE(fClusters->ComputeClusters());
      continue;
    }
    ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
    EXPECT_EQ(Clusters(), want);
  }
  // "BIG DOG" reaches a frequency of 2 in one text only.
  Settings(2, 2, 2, 1);
  ASSERT_TRUE(fClusters->ComputeClusters());
  EXPECT_EQ(Clusters().at(u"BIG DOG"), std::make_pair(2, 1));
  Settings(2, 2, 2, 2);
  ASSERT_TRUE(fClusters->ComputeClusters());
  EXPECT_FALSE(Clusters().contains(u"BIG DOG"));
}

TEST_F(ClusterTest, BreaksOfTheStopAtLevelEndClustersButMayEndOne) {
  TTextsett_rec32 ts = GetTextSettings();
  ts.SetTextMarker(kSentenceEndMarker - kFirstTextUnitMarker, u"", true);
  // The marker has to be in the stored settings before LoadCurrentTextMarkers and Index are
  // called, since both work from the current ones.
  SetTextSettings(ts);
  TTextTagHandler tags(2057, 1252);
  tags.LoadCurrentTextMarkers();
  // Tokens: THE CAT SAT(,) THE DOG(.) THE CAT RAN.
  Index({"The cat sat, the dog. The cat ran"}, &tags);
  // Nothing stops a cluster: eight words give seven pairs, of which THE CAT comes twice, and six
  // triples, so twelve rows.
  const Rows level0 = {{u"THE CAT", {2, 1}},     {u"CAT SAT", {1, 1}},     {u"SAT THE", {1, 1}},
                       {u"THE DOG", {1, 1}},     {u"DOG THE", {1, 1}},     {u"CAT RAN", {1, 1}},
                       {u"THE CAT SAT", {1, 1}}, {u"CAT SAT THE", {1, 1}}, {u"SAT THE DOG", {1, 1}},
                       {u"THE DOG THE", {1, 1}}, {u"DOG THE CAT", {1, 1}}, {u"THE CAT RAN", {1, 1}}};
  // Comma and full stop both end clusters, leaving THE CAT SAT, THE DOG and THE CAT RAN. CAT SAT
  // and THE DOG show that the word carrying the break still belongs to the cluster before it.
  const Rows level1 = {{u"THE CAT", {2, 1}},     {u"CAT SAT", {1, 1}}, {u"THE DOG", {1, 1}},
                       {u"CAT RAN", {1, 1}},     {u"THE CAT SAT", {1, 1}}, {u"THE CAT RAN", {1, 1}}};
  // Only the full stop ends clusters, so SAT THE runs on over the comma while DOG THE is gone.
  const Rows level2 = {{u"THE CAT", {2, 1}},     {u"CAT SAT", {1, 1}},     {u"SAT THE", {1, 1}},
                       {u"THE DOG", {1, 1}},     {u"CAT RAN", {1, 1}},     {u"THE CAT SAT", {1, 1}},
                       {u"CAT SAT THE", {1, 1}}, {u"SAT THE DOG", {1, 1}}, {u"THE CAT RAN", {1, 1}}};
  // This text has no break that counts at level 3, so the rows are those of level 0.
  const struct {
    uint8_t level;
    const Rows& want;
  } cases[] = {{0, level0}, {1, level1}, {2, level2}, {3, level0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    Settings(2, 3, 1, 1, [&](CS& s) { s.Set(TClusterSettingsMore::StopAtLevel, c.level); });
    ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
    EXPECT_EQ(Clusters(), c.want);
  }
}

TEST_F(ClusterTest, SelectionCountsEachClusterOccurrenceOnceUnderItsFirstSelectedWord) {
  Index({"the cat sat on the mat\n", "a the b the c\n"});
  Settings(3, 3, 1);
  // Without a selection clusters start at every word.
  ASSERT_TRUE(fClusters->ComputeClusters());
  // Six words give four triples and five words give three, all different.
  EXPECT_EQ(Clusters().size(), 7u);
  // A selected word in the middle of a cluster yields it.
  fHandler->process_selection = kProcessSelectedItems;
  // Given in lower case on purpose: it must still select the type SAT.
  fHandler->AddToItemsToProcess(u"sat");
  ASSERT_TRUE(fClusters->ComputeClusters());
  EXPECT_EQ(Clusters(), (Rows{{u"THE CAT SAT", {1, 1}}, {u"CAT SAT ON", {1, 1}}, {u"SAT ON THE", {1, 1}}}));
  // Two selected words in one cluster: it comes once.
  fHandler->AddToItemsToProcess(u"CAT");
  ASSERT_TRUE(fClusters->ComputeClusters());
  EXPECT_EQ(Clusters(), (Rows{{u"THE CAT SAT", {1, 1}}, {u"CAT SAT ON", {1, 1}}, {u"SAT ON THE", {1, 1}}}));
  // THE twice in "A THE B THE C": every cluster holding THE occurs once.
  fHandler->ItemsToProcess.clear();
  fHandler->AddToItemsToProcess(u"THE");
  Settings(2, 3, 1);
  ASSERT_TRUE(fClusters->ComputeClusters());
  const Rows got = Clusters();
  // THE B THE is the hard case: it can be reached from either THE, yet it is one occurrence.
  for (const char16_t* w : {u"A THE", u"THE B", u"B THE", u"THE C", u"A THE B", u"THE B THE", u"B THE C"})
    EXPECT_EQ(got.at(w), std::make_pair(1, 1)) << U8(w);
  EXPECT_FALSE(got.contains(u"A B"));
  EXPECT_EQ(got.at(u"THE CAT"), std::make_pair(1, 1));
  EXPECT_FALSE(got.contains(u"CAT SAT"));
}

TEST_F(ClusterTest, StopListAndNumbersLeaveOutNodeWordsAndClusters) {
  Index({"in 1990 the cat sat in 1990 the cat ran\n"});  // IN # THE CAT SAT IN # THE CAT RAN
  const fs::path stop = fDir / "stop.txt";
  std::ofstream(stop) << "THE\n";
  // The number 1990 is indexed as #. A stop-list word that is merely no node still appears later
  // in a cluster, so # THE stays and THE CAT goes; with apply set, # THE goes as well.
  const struct {
    const char* name;
    bool stoplist;
    uint8_t apply, numbers;
    Rows want;
  } cases[] = {
      {"all", false, 0, 0, {{u"IN #", {2, 1}}, {u"# THE", {2, 1}}, {u"THE CAT", {2, 1}}}},
      {"numbers left out", false, 0, 1, {{u"THE CAT", {2, 1}}}},
      {"THE no node", true, 0, 0, {{u"IN #", {2, 1}}, {u"# THE", {2, 1}}}},
      {"THE in no cluster", true, 1, 0, {{u"IN #", {2, 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The loaded stop list outlasts a case, so cases without one must clear it and do not depend
    // on their order in the table.
    if (c.stoplist) ASSERT_EQ(LoadedOne(kToolWordList, stop.string(), kStopList, {}, {}, 1033, true), 1);
    else ClearOne(kToolWordList, kStopList);
    Settings(2, 2, 2, 1, [&](CS& s) {
      s.Set(CS::ApplyStopList, c.apply);
      s.Set(TClusterSettingsMore::LeaveOutNumbers, c.numbers);
    });
    ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
    EXPECT_EQ(Clusters(), c.want);
    EXPECT_EQ(fHandler->stoplist_words_found, c.stoplist ? 1 : 0);
    // The handler knows the type number of # only when numbers are left out; otherwise it holds
    // -1.
    EXPECT_EQ(fHandler->HashNumber, c.numbers ? fHandler->WordNumberFromWord(u"#") : -1);
  }
}

TEST_F(ClusterTest, PhraseFramesOfAnIndexJoinTheClustersThatFillThem) {
  Index({"the cat sat\n", "the dog sat\n", "the cat ran\n"});
  Settings(2, 3, 1, 1, [](CS& s) { s.Set(CS::NoPhraseFrames, 0); });
  ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
  const TCVWordList& words = *fDocument->fWLWords;
  EXPECT_EQ(RowsOf(&words), PlainCount({u"THE CAT SAT", u"THE DOG SAT", u"THE CAT RAN"}, 2, 3, 1, 1));
  // Frames: in three texts, so no number of texts.
  EXPECT_EQ(RowsOf(&words, true), (Rows{{u"THE * SAT", {2, 0}}, {u"THE CAT *", {2, 0}}}));
  const auto variants = [&](std::u16string_view frame) {
    std::set<std::u16string> out;
    for (const auto& j : words.At(RowOf(words, frame))->JoinList()) out.insert(j->MainWordOnly());
    return out;
  };
  EXPECT_EQ(variants(u"THE * SAT"), (std::set<std::u16string>{u"THE CAT SAT", u"THE DOG SAT"}));
  EXPECT_EQ(variants(u"THE CAT *"), (std::set<std::u16string>{u"THE CAT SAT", u"THE CAT RAN"}));
  // The clusters stay rows of their own.
  EXPECT_NE(RowOf(words, u"THE CAT SAT"), -1);
  // Not wanted, none are made.
  Settings(2, 3, 1, 1);
  ASSERT_TRUE(fClusters->ComputeClusters());
  EXPECT_TRUE(RowsOf(fDocument->fWLWords.get(), true).empty());
  // The run before made frames, so a count of 0 shows that they do not carry over into a run
  // without them.
  EXPECT_EQ(fClusters->fClusterPhraseFramesList.Count(), 0);
}

TEST_F(ClusterTest, DispersionComesFromTheClustersPositions) {
  SetWordListDispersionDivisions(2);
  // 19 bytes: the first division ends before byte 9. A B at 0 and 16; X X at 4, 6, 8, 10 and 12.
  Index({"a b x x x x x x a b"});
  // The divisions are cut from this size, so the numbers below hold only if the text is 19 bytes
  // long, without a line end.
  ASSERT_EQ(fDocument->fStats->Entry(0)->fdata.text_size, 19u);
  Settings(2, 2, 2, 1, [](CS& s) { s.Set(CS::KeepPositions, 1); });
  ASSERT_TRUE(fClusters->ComputeClusters()) << fClusters->LastError();
  const TCVWordList& words = *fDocument->fWLWords;
  EXPECT_EQ(Clusters(), (Rows{{u"A B", {2, 1}}, {u"X X", {5, 1}}}));
  // Counts (1, 1): even. Counts (3, 2): mean 2.5, deviation 0.5, D = 1 - 0.2 / 1.
  EXPECT_FLOAT_EQ(words.At(RowOf(words, u"A B"))->data.fDispersion, 1.0f);
  // X X falls at 4, 6 and 8 before byte 9 and at 10 and 12 after it, which gives the counts 3 and
  // 2. The division by 1 is by the root of divisions less one.
  EXPECT_NEAR(words.At(RowOf(words, u"X X"))->data.fDispersion, 0.8f, 1e-5);
  EXPECT_TRUE(words.HasDispersionData());
}

TEST_F(ClusterTest, ClustersPerTextFillOneListEachAndSaveAsABatchThatReadsBack) {
  fNames = {"one.txt", "two.txt"};
  Index({"the cat sat the cat ran\n", "a mat a mat the cat\n"});
  // Set on the open handler itself, whereas the sizes and minima go through the store.
  fHandler->IndexSettings.Set(TWordlist_index_settings_rec::ClustersPerText, 1);
  Settings(2, 2, 2);
  TCVWordList* const before = fDocument->fWLWords.get();
  std::vector<Rows> told;
  // The callback sees the finished lists, one per text in the order of the texts, and copies their
  // rows for the comparisons below.
  ASSERT_TRUE(fClusters->ComputeClusters([&](TClusterWordlists& c) {
    for (int32_t i = 0; i < c.TempClusterWordlistCount(); ++i) told.push_back(RowsOf(c.TempClusterWordlist(i)));
  })) << fClusters->LastError();
  // Per text THE CAT comes twice in the first only and A MAT twice in the second.
  EXPECT_EQ(told, (std::vector<Rows>{{{u"THE CAT", {2, 1}}}, {{u"A MAT", {2, 1}}}}));
  // Lists made per text stay with fClusters; the document's own list is not replaced, unlike in a
  // run over all texts together.
  EXPECT_EQ(fDocument->fWLWords.get(), before);

  std::vector<std::string> saved;
  ASSERT_TRUE(fClusters->SaveTempClusterWordlists((fDir / "batch").string(), saved)) << fClusters->LastError();
  ASSERT_EQ(saved, (std::vector<std::string>{(fDir / "batch" / "one_clusters.lst").string(),
                                             (fDir / "batch" / "two_clusters.lst").string()}));
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(saved[i]);
    T_WholeWordlistHolder back(kListWordList);
    ASSERT_TRUE(back.ReadWholeFromFile(saved[i], kToolWordList).read_ok) << back.LastError();
    EXPECT_EQ(RowsOf(back.fWLWords.get()), told[i]);
    // Each saved list carries the statistics of its own text and not those of the whole index.
    ASSERT_EQ(back.fStats->Count(), 1);
    EXPECT_EQ(fs::path(U8(back.fStats->GetFilenameRec(0).filename)).filename().string(), fNames[i]);
  }
  // The lists stay here and can be saved again, into an archive, in a new batch.
  BatchProcedures().ClearBatchFiles();
  BatchProcedures().Zip_Too = true;
  ASSERT_TRUE(fClusters->SaveTempClusterWordlists((fDir / "zipped").string(), saved)) << fClusters->LastError();
  const fs::path zip = fDir / "zipped" / "lst cluster lists.zip";
  EXPECT_EQ(ZipMemberCount(zip.string()), 2);
  // With Zip_Too the lists are found only inside the archive, not beside it.
  EXPECT_FALSE(fs::exists(fDir / "zipped" / "one_clusters.lst"));
  EXPECT_EQ(RowsOf(fClusters->TempClusterWordlist(1)), told[1]);
}

TEST_F(ClusterTest, OneListOfAllTextsSavesWithAllTheirStatistics) {
  Index(kCatTexts);
  Settings(2, 3, 2);
  ASSERT_TRUE(fClusters->ComputeClusters());
  const Rows want = Clusters();
  std::vector<std::string> saved;
  ASSERT_TRUE(fClusters->SaveTempClusterWordlists((fDir / "batch").string(), saved)) << fClusters->LastError();
  // One list for all texts is named after the index, not after a text.
  ASSERT_EQ(saved, (std::vector<std::string>{(fDir / "batch" / "idx_clusters.lst").string()}));
  T_WholeWordlistHolder back(kListWordList);
  ASSERT_TRUE(back.ReadWholeFromFile(saved[0], kToolWordList).read_ok) << back.LastError();
  EXPECT_EQ(RowsOf(back.fWLWords.get()), want);
  EXPECT_EQ(back.fStats->Count(), 2);
  EXPECT_EQ(back.fStats->Overall_stats.tokens, fDocument->fStats->Overall_stats.tokens);
  // The document keeps its word list.
  EXPECT_EQ(Clusters(), want);
}

TEST_F(ClusterTest, ListsAreShownAgainAfterARun) {
  Index(kCatTexts);
  Settings(2, 2, 1);
  // Set as though the display were already held back, to show that the run itself clears the flag
  // at its end.
  Global_Busy_Dont_Show_Data = true;
  ASSERT_TRUE(fClusters->ComputeClusters());
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);
  EXPECT_EQ(fDocument->fStats->BusyKind(), 0);
  EXPECT_EQ(fDocument->fWLWords->BusyKind(), 0);
  EXPECT_EQ(fDocument->fIndexWords->BusyKind(), 0);
  // The callback serves one run only and must be empty afterwards, or later work of the handler
  // could still call it.
  EXPECT_FALSE(fHandler->fOnClusterAddToWordlist);
}

TEST_F(ClusterTest, BadSettingsDamagedIndexesAndStopsAreRefusedAndLeaveTheWordListAsItWas) {
  {
    // A document without an index handler has nothing to compute from and must be refused with a
    // message.
    T_WholeWordlistHolder none(kListWordList);
    TClusterWordlists c(none);
    EXPECT_FALSE(c.ComputeClusters());
    EXPECT_FALSE(c.LastError().empty());
  }
  Index(kCatTexts);
  TCVWordList* const before = fDocument->fWLWords.get();
  const struct {
    const char* name;
    int32_t smallest, largest;
    uint8_t level;
  } cases[] = {{"one word", 1, 3, 0}, {"sizes reversed", 3, 2, 0}, {"too long", 2, 500, 0}, {"no such level", 2, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.smallest, c.largest, 1, 1, [&](CS& s) { s.Set(TClusterSettingsMore::StopAtLevel, c.level); });
    EXPECT_FALSE(fClusters->ComputeClusters());
    EXPECT_FALSE(fClusters->LastError().empty());
    // Same pointer and same list type: the refusal comes before anything in the document is
    // replaced. A successful run would have turned the type into kListWordList.
    EXPECT_EQ(fDocument->fWLWords.get(), before);
    EXPECT_EQ(fDocument->MainFile.ListType(), kListIndex);
  }

  // A stop asked for while the clusters are counted.
  Settings(2, 3, 1);
  // With the usual interval a run over texts this small could be over before the hook is called; 0
  // gives the hook its chance to ask for the stop.
  SetYieldInterval(0);
  SetYieldHook([] { SetPanicState(kStopNow); });
  EXPECT_FALSE(fClusters->ComputeClusters());
  EXPECT_EQ(fClusters->LastError(), Res(R::CVStopped));
  EXPECT_EQ(fDocument->fWLWords.get(), before);
  // The hook goes first, since a yield after the state is reset would ask for a stop again.
  SetYieldHook({});
  SetPanicState(kRunOn);

  // A token whose link leads backwards.
  fClusters.reset();
  fDocument.reset();
  fHandler.reset();
  std::string tokens;
  {
    std::ifstream f(Name() + ".tokens", std::ios::binary);
    tokens.assign(std::istreambuf_iterator<char>(f), {});
  }
  // Comes to byte 161: tokens take 16 bytes each from byte 61 on, and the link starts 4 bytes into
  // its token. A change to the layout of the token file needs a change here.
  const size_t nextOfToken6 = 61 + 16 * 6 + 4;  // the third THE links back to the first
  // Four zero bytes make the link 0, the first token, whatever the byte order.
  for (int i = 0; i < 4; ++i) tokens[nextOfToken6 + static_cast<size_t>(i)] = 0;
  std::ofstream(Name() + ".tokens", std::ios::binary | std::ios::trunc) << tokens;
  fDocument = std::make_unique<T_WholeWordlistHolder>(kListIndex);
  std::string error;
  // Opening still succeeds, as the bad link comes to light only when the clusters follow it.
  ASSERT_TRUE(OpenAnIndexAndLoadWords(*fDocument, Name(), fHandler, error)) << error;
  fDocument->fIndexHandler = fHandler.get();
  fClusters = std::make_unique<TClusterWordlists>(*fDocument);
  EXPECT_FALSE(fClusters->ComputeClusters());
  EXPECT_NE(fClusters->LastError().find("damaged"), std::string::npos) << fClusters->LastError();
}

}  // namespace
}  // namespace corvane
