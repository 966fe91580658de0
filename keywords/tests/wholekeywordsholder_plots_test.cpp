// The document's plots and links over a small source text whose key words stand at known word
// positions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "keywords/tests/kwdoc_test_support.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;
using Bytes = std::vector<uint8_t>;

// Forty words in four divisions make ten words to a division, few enough to check the dispersions
// by hand.
constexpr int32_t kWords = 40;
constexpr int32_t kDivisions = 4;
// 1-based word positions in the source text; every other word is "la".
const std::vector<uint32_t> kShip = {3, 10, 17, 30};
// With a span of up to 5 these places give near and far pairs: ship 17 and sea 20 are well within,
// sea 12 and ship 17 just within, port 29 and sea 35 one too far.
const std::vector<uint32_t> kSea = {6, 12, 20, 35};
const std::vector<uint32_t> kPort = {25, 29};
const std::vector<uint32_t> kThe = {1, 2};

// Juilland's D of positions spread over divisions of a text of words, worked out here.
double Juilland(const std::vector<uint32_t>& positions, int32_t divisions, int32_t words) {
  std::vector<double> counts(static_cast<size_t>(divisions), 0);
  // A position p falls in division p * divisions / words, so of 40 words in 4 divisions position 9
  // is in the first and 10 already in the second. The last word gives 40 * 4 / 40 = 4, one past
  // the end, and min brings it back to 3.
  for (uint32_t p : positions) counts[std::min<size_t>(p * static_cast<size_t>(divisions) / words, divisions - 1)] += 1;
  const double mean = static_cast<double>(positions.size()) / divisions;
  double squares = 0;
  for (double c : counts) squares += (c - mean) * (c - mean);
  // The standard deviation over the mean, scaled by the root of divisions - 1. For ship the counts
  // 1, 2, 0, 1 have mean 1 and squares 2, so D is 1 - sqrt(2 / 4) / 1 / sqrt(3), about 0.592.
  // positions must not be empty and divisions must be above 1, as both end up in a divisor.
  return 1 - std::sqrt(squares / divisions) / mean / std::sqrt(divisions - 1.0);
}

// Writes the 40-word source text and sets the shared ruler and link settings before each test.
// Document gives the key words alone and PlottedDocument adds the plots. Links are computed from
// those plots, so ComputePlots has to come before ComputeAllLinks. The static helpers turn the
// document's lists into plain containers that one EXPECT_EQ can compare.
class KeyWordsPlotsTest : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    TRulerPlotWordCloudFeatures ruler = GetRulerPlotWordCloudFeatures();
    ruler.Set(TRulerPlotWordCloudFeatures::Divisions, kDivisions);
    SetRulerPlotWordCloudFeatures(ruler);
    // Loose limits to start with: one occurrence is enough for a cluster or a link, and the two
    // words may stand 1 to 5 apart. Tests that need other limits call this again before
    // ComputeAllLinks.
    SetLinkSettings(1, 1, 2000, 1, 1, 5);
    fText = (fDir / "source.txt").string();
    std::vector<std::string> words(kWords, "la");
    auto place = [&words](const std::vector<uint32_t>& at, const char* w) {
      // The positions count from 1, the vector from 0.
      for (uint32_t p : at) words[p - 1] = w;
    };
    place(kShip, "ship");
    place(kSea, "sea");
    place(kPort, "port");
    place(kThe, "the");
    std::ofstream out(fText, std::ios::binary);
    // One space between words and a full stop after the last, so the text holds exactly kWords
    // words.
    for (size_t i = 0; i < words.size(); ++i) out << words[i] << (i + 1 < words.size() ? " " : ".\n");
  }
  void TearDown() override {
    // One test turns this global on. It is put back here because TearDown also runs when a test
    // ends early at a failed ASSERT; left on, it would silence the messages that other tests
    // count.
    Global_run_without_error_messages = false;
    TKwDocTest::TearDown();
  }

  // The shared link settings, which ComputeAllLinks copies, and a document's spans.
  static void SetLinkSettings(int32_t minCluster, int32_t minLinks, int32_t maxPositions, int32_t minLinkFreq,
                              int32_t minSpan, int32_t maxSpan) {
    // Reads the settings, changes six of them and stores the whole record, so the other settings
    // stay as they are.
    K k = GetKeywordsSettings();
    k.Set(K::min_cluster_freq, minCluster);
    k.Set(K::min_links, minLinks);
    k.Set(K::max_link_positions, maxPositions);
    k.Set(K::min_link_freq, minLinkFreq);
    k.Set(K::min_link_span, minSpan);
    k.Set(K::max_link_span, maxSpan);
    SetKeywordsSettings(k);
  }

  // Key words ship, sea, tide (not in the text), port, a deleted "la" and the negative "the".
  std::unique_ptr<T_WholeKeywordsHolder> Document() {
    // Only ship, sea and port can give a plot row. The other three each drop out for a different
    // reason: tide is absent from the text, la is deleted, the is negative.
    auto doc = NewDocument();
    const struct {
      const char16_t* word;
      float keyness, bic;
      bool negative, deleted;
    } rows[] = {{u"ship", 50, 30, false, false}, {u"sea", 40, 20, false, false}, {u"tide", 35, 15, false, false},
                {u"port", 30, 10, false, false}, {u"la", 25, 5, false, true},    {u"the", -20, -5, true, false}};
    for (const auto& r : rows) {
      TKeyword_entry_rec d;
      d.word = r.word;
      d.SetKeyness(r.keyness);
      d.SetBICScore(r.bic);
      d.SetNegative(r.negative);
      // The deletion uses the row AddKeyWord returns, so the mark falls on the key word just added
      // without assuming where the list put it.
      const int32_t row = doc->KWs().AddKeyWord(d);
      if (r.deleted) doc->KWs().SetDeleted(row, true);
    }
    // ComputePlots finds the text to search through this name.
    doc->KWs().KWSettings.Set(K::source_name, U16(fText));
    return doc;
  }
  std::unique_ptr<T_WholeKeywordsHolder> PlottedDocument() {
    auto doc = Document();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(doc->ComputePlots());
    return doc;
  }

  static std::vector<uint32_t> Positions(const TKWPlot_entry_rec& r) {
    std::vector<uint32_t> out;
    for (const TV2GeneralPlotDataRec& h : r.plot_positions.Items()) out.push_back(h.position);
    return out;
  }
  static std::map<std::u16string, int32_t> Clusters(const T_WholeKeywordsHolder& doc) {
    // Keyed by the cluster's text, so comparisons don't depend on the order of the list.
    std::map<std::u16string, int32_t> out;
    for (int32_t i = 0; i < doc.ClusterList().Count(); ++i) {
      const TKWLinkClusterRec c = doc.ClusterList().ClusterData(i);
      out[c.cluster] = c.freq;
    }
    return out;
  }
  // Each link row as its word and its linked words with their counts.
  static std::map<std::u16string, std::vector<std::pair<std::u16string, int32_t>>> Links(T_WholeKeywordsHolder& doc) {
    std::map<std::u16string, std::vector<std::pair<std::u16string, int32_t>>> out;
    for (int32_t i = 0; i < doc.KWLinks().Count(); ++i) {
      const TKWLink_entry_rec l = doc.KWLinks().LinkData(i);
      // Made even for a row without linked words, so such a row shows up as an empty vector
      // instead of vanishing. The linked words keep the order they are stored in, and a test that
      // compares them relies on it.
      auto& linked = out[l.w];
      for (const TKWLinkEntryLinkedInfoRec& e : l.linked_words_info) linked.emplace_back(doc.KWLinks().LinkedWord(e), e.freq);
    }
    return out;
  }
  static std::vector<int32_t> LinkTokens(const T_WholeKeywordsHolder& doc) {
    std::vector<int32_t> out;
    // At counts the key word rows from 0, while PlotData has the overall row at 0 and the first
    // key word at 1.
    for (int32_t i = 0; i < doc.KWPlots().Count(); ++i) out.push_back(doc.KWPlots().At(i)->data.link_tokens);
    return out;
  }

  std::string fText;
};

TEST_F(KeyWordsPlotsTest, ComputePlotsGivesARowPerPositiveKeyWordFoundInTheText) {
  // Both passes must find the same rows and places; only the source of plot_keyness changes.
  for (const bool bic : {false, true}) {
    SCOPED_TRACE(bic);
    auto doc = Document();
    doc->KWs().KWSettings.Set(K::plot_shows_BIC, bic);
    ASSERT_TRUE(doc->ComputePlots());
    EXPECT_TRUE(doc->KWSettings().Get(K::plots_computed));
    const TKWPlotList& plots = doc->KWPlots();
    // tide is not in the text, la is deleted, the is negative.
    ASSERT_EQ(plots.Count(), 3);
    EXPECT_EQ(plots.words_in_file, kWords);
    EXPECT_TRUE(plots.reliable_Kwlink_numbers);
    const struct {
      const char16_t* word;
      const std::vector<uint32_t>& positions;
      float keyness, bic;
    } expected[] = {{u"ship", kShip, 50, 30}, {u"sea", kSea, 40, 20}, {u"port", kPort, 30, 10}};
    for (int32_t i = 0; i < 3; ++i) {
      const auto& e = expected[i];
      // Row 0 is the entry for all the key words together, so expected word i is row i + 1.
      const TKWPlot_entry_rec r = plots.PlotData(i + 1);
      EXPECT_EQ(r.w, e.word);
      EXPECT_EQ(Positions(r), e.positions);
      EXPECT_EQ(r.hits, static_cast<int32_t>(e.positions.size()));
      EXPECT_EQ(r.words_in_file, kWords);
      EXPECT_EQ(r.divisions, kDivisions);
      // port is the fourth key word of the document but gets number 3: the numbers run over the
      // plotted rows, without a gap for tide.
      EXPECT_EQ(r.wd_entry_number, i + 1);
      EXPECT_NEAR(r.dispersion, Juilland(e.positions, kDivisions, kWords), 1e-5);
      EXPECT_FLOAT_EQ(r.plot_keyness, bic ? e.bic : e.keyness);
      EXPECT_FALSE(r.IsOverallEntry);
    }
    EXPECT_NEAR(plots.PlotData(1).dispersion, 1 - std::sqrt(0.5) / std::sqrt(3.0), 1e-5);  // counts 1, 2, 0, 1
    EXPECT_NEAR(plots.PlotData(2).dispersion, 1.0, 1e-6);                                   // one in each
    EXPECT_NEAR(plots.PlotData(3).dispersion, 0.0, 1e-6);                                   // both in one

    const TKWPlot_entry_rec overall = plots.PlotData(0);
    EXPECT_TRUE(overall.IsOverallEntry);
    EXPECT_EQ(overall.hits, 10);
    EXPECT_EQ(overall.words_in_file, kWords);
    // Merged and sorted, since the overall row holds the hits of the three words in text order,
    // not word by word.
    std::vector<uint32_t> all = kShip;
    all.insert(all.end(), kSea.begin(), kSea.end());
    all.insert(all.end(), kPort.begin(), kPort.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(Positions(overall), all);
    EXPECT_NEAR(overall.dispersion, Juilland(all, kDivisions, kWords), 1e-5);
    // Row 3 is port, so the column shows its BIC score 10 or its keyness 30.
    EXPECT_FLOAT_EQ(doc->KWPlots().NumericalValue(TKWPlotList::kColKeyness, 3), bic ? 10 : 30);
  }
}

TEST_F(KeyWordsPlotsTest, PlotConcordanceReadsTheTextWithTheDocumentsTextSettingsNotTheShared) {
  // The document's lists were made with hyphens inside words, the shared settings split words
  // at them: the plot counts the text's words and places as the document's settings say.
  {
    std::ofstream out(fText, std::ios::binary);
    // Kept whole, la-la is one word, which gives 4 words with sea at 4. Split, it is two, which
    // gives 6 words with sea at 6.
    out << "ship la-la la-la sea.\n";
  }
  TTextsett_rec32 shared = GetTextSettings();
  shared.Set(TTextsett_rec32::HyphensSeparateWords, true);
  SetTextSettings(shared);
  TTextsett_rec32 own = shared;
  own.Set(TTextsett_rec32::HyphensSeparateWords, false);
  const struct {
    bool documents;
    int32_t words;
    uint32_t sea;
  } cases[] = {{true, 4, 4}, {false, 6, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documents);
    auto doc = Document();
    // The shared settings split at hyphens in both cases and only the document's own differ, so
    // plots made with the shared ones would fail the first case.
    doc->SetTextSettings(c.documents ? own : shared);
    ASSERT_TRUE(doc->ComputePlots());
    const TKWPlotList& plots = doc->KWPlots();
    EXPECT_EQ(plots.words_in_file, c.words);
    ASSERT_EQ(plots.Count(), 2);  // ship and sea
    EXPECT_EQ(plots.PlotData(2).w, u"sea");
    EXPECT_EQ(Positions(plots.PlotData(2)), (std::vector<uint32_t>{c.sea}));
  }
  // The shared settings were never touched.
  EXPECT_EQ(GetTextSettings(), shared);
}

TEST_F(KeyWordsPlotsTest, ComputedAgainThePlotsReplaceTheEarlierOnes) {
  auto doc = PlottedDocument();
  // Rows added to the earlier ones would make 6 rows and 20 overall hits.
  ASSERT_TRUE(doc->ComputePlots());
  EXPECT_EQ(doc->KWPlots().Count(), 3);
  EXPECT_EQ(doc->KWPlots().PlotData(0).hits, 10);
}

TEST_F(KeyWordsPlotsTest, AListOfSeveralTextsGetsNoPlotsAndNoMessage) {
  auto doc = Document();
  // The source text is there and readable; this setting alone holds the plots back.
  doc->KWs().KWSettings.Set(K::several_texts, true);
  EXPECT_FALSE(doc->ComputePlots());
  EXPECT_EQ(doc->KWPlots().Count(), 0);
  EXPECT_TRUE(fSink.Count() == 0);
}

TEST_F(KeyWordsPlotsTest, AMissingSourceTextIsReportedOncePerDocument) {
  auto doc = Document();
  doc->KWs().KWSettings.Set(K::source_name, U16((fDir / "gone.txt").string()));
  EXPECT_FALSE(doc->ComputePlots());
  // The second call fails as well but adds no message.
  EXPECT_FALSE(doc->ComputePlots());
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("gone.txt"), std::string::npos);
  EXPECT_TRUE(doc->FailedToFindAText);

  // Without messages the reason is left for the caller.
  Global_run_without_error_messages = true;
  // A new document, since the first has already reported its missing text. The reason now goes to
  // Global_FailureMessage, and the sink still holds just the one message from before.
  auto silent = Document();
  silent->KWs().KWSettings.Set(K::source_name, U16((fDir / "gone.txt").string()));
  EXPECT_FALSE(silent->ComputePlots());
  EXPECT_NE(Global_FailureMessage.Get().find("gone.txt"), std::string::npos);
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(KeyWordsPlotsTest, ABusyPlotListIsLeftAsItWas) {
  auto doc = PlottedDocument();
  doc->KWPlots().SetBusy(TKWPlotList::kBusyComputing);
  // Were the plots computed again, ship would show its BIC score 30 instead of its keyness 50.
  doc->KWs().KWSettings.Set(K::plot_shows_BIC, true);
  EXPECT_FALSE(doc->ComputePlots());
  doc->KWPlots().SetBusy(0);
  EXPECT_EQ(doc->KWPlots().Count(), 3);
  EXPECT_FLOAT_EQ(doc->KWPlots().PlotData(1).plot_keyness, 50);
}

TEST_F(KeyWordsPlotsTest, AStopAskedForBeforeThePlotsSurvivesThem) {
  auto doc = Document();
  // This kind of stop lets the text in hand be finished, so the plots are made. The state must
  // still be set afterwards, or the caller would never learn that a stop was asked for.
  SetPanicState(kStopAfterFile);
  EXPECT_TRUE(doc->ComputePlots());
  EXPECT_EQ(GetPanicState(), kStopAfterFile);
  // A stop now adds no search words, so no plots.
  SetPanicState(kStopNow);
  // The same document is used, so the rows of the first run must go and plots_computed must be
  // switched off again. Otherwise links could later be computed on the strength of plots that are
  // no longer there.
  EXPECT_FALSE(doc->ComputePlots());
  EXPECT_EQ(doc->KWPlots().Count(), 0);
  EXPECT_FALSE(doc->KWSettings().Get(K::plots_computed));
}

TEST_F(KeyWordsPlotsTest, LinksPairKeyWordsWithinTheSpanAndNotBeyond) {
  auto doc = PlottedDocument();
  ASSERT_TRUE(doc->ComputeAllLinks());
  EXPECT_TRUE(doc->KWSettings().Get(K::links_computed));
  EXPECT_FALSE(doc->KWLinks().links_limit_reached);
  // Within 1..5 words: ship and sea 6 times, ship and port twice, sea and port once (35 and 29
  // are 6 apart).
  EXPECT_EQ(LinkTokens(*doc), (std::vector<int32_t>{8, 7, 3}));
  using L = std::vector<std::pair<std::u16string, int32_t>>;
  // A pair found in the text counts for both its words, so ship and sea each list the other with
  // 6. The sums of the rows are the link tokens above: ship 6 + 2 = 8, sea 6 + 1 = 7, port 2 + 1 =
  // 3.
  EXPECT_EQ(Links(*doc), (std::map<std::u16string, L>{{u"ship", {{u"sea", 6}, {u"port", 2}}},
                                                       {u"sea", {{u"ship", 6}, {u"port", 1}}},
                                                       {u"port", {{u"ship", 2}, {u"sea", 1}}}}));
  // The link list is in word order.
  EXPECT_EQ(doc->KWLinks().LinkData(0).w, u"port");
  // hits counts the linked words, here ship and sea, not the 3 link tokens.
  EXPECT_EQ(doc->KWLinks().LinkData(0).hits, 2);
  TGrid_data_rec cell;
  // Row 2 is ship, and the cell joins its linked words in their stored order.
  doc->KWLinks().DrawgridDataRec(TKWLinkList::kColLinkedWords, 2, cell, TKWLinkList::kGridKind);
  EXPECT_EQ(cell.fText, u"sea,port");
  // Each pair as a cluster, the earlier word first.
  EXPECT_EQ(Clusters(*doc), (std::map<std::u16string, int32_t>{{u"ship [..] sea", 2},
                                                               {u"sea [...] ship", 1},
                                                               {u"ship [.] sea", 1},
                                                               {u"sea [....] ship", 1},
                                                               {u"ship [....] sea", 1},
                                                               {u"port [....] ship", 1},
                                                               {u"port ship", 1},
                                                               {u"sea [....] port", 1}}));
  // The dots are the words in between, one fewer than the distance: positions 3 and 6 give ship
  // [..] sea, 29 and 30 give port ship with no brackets. In the search word each dot becomes a *
  // of its own, so the 4 dots between 25 and 30 give four.
  EXPECT_EQ(TKWClusterList::ClusterAsConcordanceSW(doc->ClusterList().ClusterData(0).cluster), u"port * * * * ship");
}

TEST_F(KeyWordsPlotsTest, LinkThresholdsChooseTheRowsAndClustersKept) {
  // Each row gives five limits, then the link rows in word order and the number of clusters left.
  // In the second case sea keeps only its link to ship, as its 1 with port is below 2, and port
  // likewise, so only ship has the 2 links asked for. In the third, ship [..] sea is the one
  // cluster that occurs twice. In the last the least span exceeds the greatest, so nothing pairs.
  const struct {
    int32_t minCluster, minLinks, minLinkFreq, minSpan, maxSpan;
    std::vector<std::u16string> linkRows;
    size_t clusters;
  } cases[] = {
      // A pair seen once is no link with a least link frequency of 2, but its cluster counts.
      {1, 1, 2, 1, 5, {u"port", u"sea", u"ship"}, 8},
      {1, 2, 2, 1, 5, {u"ship"}, 8},
      {2, 1, 1, 1, 5, {u"port", u"sea", u"ship"}, 1},
      // Spans 1 to 1: only 29 and 30.
      {1, 1, 1, 1, 1, {u"port", u"ship"}, 1},
      // Spans 4 to 4: 10 and 6 only.
      {1, 1, 1, 4, 4, {u"sea", u"ship"}, 1},
      {1, 1, 1, 7, 5, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minCluster << " " << c.minLinks << " " << c.minLinkFreq << " " << c.minSpan
                                    << ".." << c.maxSpan);
    SetLinkSettings(c.minCluster, c.minLinks, 2000, c.minLinkFreq, c.minSpan, c.maxSpan);
    auto doc = PlottedDocument();
    ASSERT_TRUE(doc->ComputeAllLinks());
    std::vector<std::u16string> rows;
    for (int32_t i = 0; i < doc->KWLinks().Count(); ++i) rows.push_back(doc->KWLinks().LinkData(i).w);
    EXPECT_EQ(rows, c.linkRows);
    EXPECT_EQ(Clusters(*doc).size(), c.clusters);
  }
}

TEST_F(KeyWordsPlotsTest, AKeyWordWithTooManyPositionsTakesNoPart) {
  SetLinkSettings(1, 1, 3, 1, 1, 5);  // ship and sea have 4 positions each
  auto doc = PlottedDocument();
  ASSERT_TRUE(doc->ComputeAllLinks());
  // The flag tells that words were left out, so the empty lists are not taken to mean that no key
  // words stand near each other.
  EXPECT_TRUE(doc->KWLinks().links_limit_reached);
  EXPECT_EQ(doc->KWLinks().Count(), 0);  // port alone links to nothing
  EXPECT_EQ(doc->ClusterList().Count(), 0);
  EXPECT_EQ(LinkTokens(*doc), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(KeyWordsPlotsTest, RecomputingLinksCountsLinkTokensAfresh) {
  auto doc = PlottedDocument();
  ASSERT_TRUE(doc->ComputeAllLinks());
  ASSERT_TRUE(doc->ComputeAllLinks());
  // A second run that added to the old counts would give 16, 14 and 6.
  EXPECT_EQ(LinkTokens(*doc), (std::vector<int32_t>{8, 7, 3}));
  EXPECT_EQ(doc->KWLinks().Count(), 3);
  EXPECT_EQ(Clusters(*doc).at(u"ship [..] sea"), 2);
}

TEST_F(KeyWordsPlotsTest, LinksWhileAListIsBusyLeaveTheListsAsTheyWere) {
  auto doc = PlottedDocument();
  ASSERT_TRUE(doc->ComputeAllLinks());
  // With spans of 1 to 1 a fresh computation would keep two link rows and one cluster, so the 3
  // rows and 8 clusters below show that none took place.
  SetLinkSettings(1, 1, 2000, 1, 1, 1);
  // The casts give the three pointers one common type, which the braced list needs. One list at a
  // time is made busy, as a single busy list must be enough to hold the whole computation back.
  for (TCVBaseDataClass* busy : {static_cast<TCVBaseDataClass*>(&doc->KWLinks()),
                                 static_cast<TCVBaseDataClass*>(&doc->ClusterList()),
                                 static_cast<TCVBaseDataClass*>(&doc->KWPlots())}) {
    busy->SetBusy(TKWPlotList::kBusyComputing);
    // The result is true although nothing was computed, unlike ComputePlots, which returns false
    // when its list is busy.
    EXPECT_TRUE(doc->ComputeAllLinks());
    busy->SetBusy(0);
    EXPECT_EQ(doc->KWLinks().Count(), 3);
    EXPECT_EQ(Clusters(*doc).size(), 8u);
    EXPECT_EQ(LinkTokens(*doc), (std::vector<int32_t>{8, 7, 3}));
  }
}

TEST_F(KeyWordsPlotsTest, LinksWithoutPlotsLeaveTheListsEmpty) {
  auto doc = PlottedDocument();
  ASSERT_TRUE(doc->ComputeAllLinks());
  // Only the flag is cleared; the plot rows are still in place. The links of the earlier run must
  // go all the same, not stay behind as if they were current.
  doc->KWs().KWSettings.Set(K::plots_computed, false);
  EXPECT_TRUE(doc->ComputeAllLinks());
  EXPECT_EQ(doc->KWLinks().Count(), 0);
  EXPECT_EQ(doc->ClusterList().Count(), 0);
}

TEST_F(KeyWordsPlotsTest, ADocumentKeepsItsPlotsLinksAndClusters) {
  auto doc = PlottedDocument();
  ASSERT_TRUE(doc->ComputeAllLinks());
  TMemoryStream out;
  // StartSaveToFile comes before SaveToStream on the same stream, and reading mirrors it:
  // StartReadFromStream first, then ReadWholeFromStream.
  ASSERT_TRUE(doc->StartSaveToFile(out, "", 600, 800, 96));
  ASSERT_TRUE(doc->SaveToStream(out));
  const Bytes bytes = out.Data();

  auto back = NewDocument();
  TMemoryStream in(bytes);
  ASSERT_TRUE(back->StartReadFromStream(in) && back->ReadWholeFromStream(in));
  EXPECT_TRUE(back->KWSettings().Get(K::plots_computed));
  EXPECT_TRUE(back->KWSettings().Get(K::links_computed));
  EXPECT_EQ(back->KWPlots().words_in_file, kWords);
  ASSERT_EQ(back->KWPlots().Count(), 3);
  // Runs to 3 inclusive, so the overall row 0 and the three key words are all compared.
  for (int32_t row = 0; row <= 3; ++row) EXPECT_EQ(back->KWPlots().PlotData(row), doc->KWPlots().PlotData(row)) << row;
  EXPECT_TRUE(back->KWPlots().reliable_Kwlink_numbers);
  EXPECT_EQ(Links(*back), Links(*doc));
  EXPECT_EQ(Clusters(*back), Clusters(*doc));

  // Cut inside the plot list's settings, before the links and words_in_file: the lists before
  // it stay, the plots come out empty.
  TMemoryStream links;
  // The links are saved on their own to learn their size, so the cut is measured from the end and
  // keeps its place however many bytes the links take.
  ASSERT_TRUE(doc->KWLinks().SaveToStream(links));
  const long tail = static_cast<long>(4 + links.Size() + 30);
  auto cut = NewDocument();
  TMemoryStream bad(Bytes(bytes.begin(), bytes.end() - tail));
  // Either of the two steps may report the failure; if the first does, && skips the second.
  EXPECT_FALSE(cut->StartReadFromStream(bad) && cut->ReadWholeFromStream(bad));
  // All six rows, with the deleted la and the negative the among them, so neither mark drops a key
  // word on saving.
  EXPECT_EQ(cut->KWs().Count(), 6);
  EXPECT_EQ(Clusters(*cut), Clusters(*doc));
  EXPECT_EQ(cut->KWPlots().Count(), 0);
}

}  // namespace
}  // namespace corvane
