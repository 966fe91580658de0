// Tests of the moving-window overlaps of an index made from small texts: windows, overlaps,
// means and the near/far split worked out by hand, the report and plot-data files, and bad input.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/runtime/fileops.h"
#include "platform/runtime/streams.h"
#include "wordlist/moving_window.h"
#include "wordlist/tests/indexrelations_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::IndexOfTextsTest;

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class MovingWindow : public IndexOfTextsTest {
protected:
  std::unique_ptr<TMovingWindow> Computed(TIndexHandler& h, int32_t size, int32_t runs, int32_t min_freq = 1,
                                          std::vector<std::u16string> grammar = {}) {
    h.TypeIndexTree.GrammarWordList = std::move(grammar);
    TMovingWindowSettings s;
    s.min_freq_in_window = min_freq;
    std::unique_ptr<TMovingWindow> w = h.ComputeMovingWindow(size, runs, s);
    EXPECT_NE(w, nullptr) << h.LastError();
    return w;
  }
  // The words of a window, by type number order.
  static std::vector<std::u16string> WordsOf(TIndexHandler& h, const TMovingWindowRec& w) {
    std::vector<std::u16string> out;
    for (const auto& [type, freq] : w.wordnums) out.push_back(h.WordFromWordType(type) + U16(std::to_string(freq)));
    return out;
  }
  // Mean and sample SD computed here.
  static std::pair<double, double> MeanSD(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m += x;
    m /= static_cast<double>(v.size());
    double ss = 0;
    for (double x : v) ss += (x - m) * (x - m);
    return {m, v.size() > 1 ? std::sqrt(ss / static_cast<double>(v.size() - 1)) : 0};
  }
};

// A B C D | A B C E | F G H I: the second window shares three of its four words with the first
// (Dice 2*3/8), the third none.
const char* const kTwelve = "a b c d a b c e f g h i";

TEST_F(MovingWindow, ClosingTokenCountsInTheWindowItEnds) {
  TIndexHandler& h = IndexOf({kTwelve});
  const std::unique_ptr<TMovingWindow> w = Computed(h, 4, 1);
  const std::vector<TMovingWindowRec>& ws = w->PlotDataHolder.Windows.at(0);
  ASSERT_EQ(ws.size(), 3u);
  using W = std::vector<std::u16string>;
  EXPECT_EQ(WordsOf(h, ws[0]), (W{u"A1", u"B1", u"C1", u"D1"}));
  EXPECT_EQ(WordsOf(h, ws[1]), (W{u"A1", u"B1", u"C1", u"E1"}));
  EXPECT_EQ(WordsOf(h, ws[2]), (W{u"F1", u"G1", u"H1", u"I1"}));
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(ws[k].Window_started, static_cast<int32_t>(4 * k));
    EXPECT_EQ(ws[k].window_ended, static_cast<int32_t>(4 * k + 3));
  }
  EXPECT_EQ(ws[0].first_few_words, u"a b c d");
  EXPECT_EQ(ws[1].last_few_words, u"a b c e");
  EXPECT_EQ(ws[1].overlap_wordnumbers.size(), 3u);
  EXPECT_TRUE(w->IsOverlapWord(1, 0, static_cast<uint32_t>(h.WordNumberFromWord(u"C"))));
  EXPECT_FALSE(w->IsOverlapWord(1, 0, static_cast<uint32_t>(h.WordNumberFromWord(u"E"))));
  // The overlaps of windows 2 and 3 at places 0 and 1; their mean and SD.
  const std::vector<float>& v = w->PlotDataHolder.OverlapValues.at(0);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0], 0.75f);
  EXPECT_FLOAT_EQ(v[1], 0.0f);
  const auto [mean, sd] = MeanSD({0.75, 0.0});
  EXPECT_NEAR(w->PlotDataHolder.OverlapMean[0], mean, 1e-6);
  EXPECT_NEAR(w->PlotDataHolder.OverlapSD[0], sd, 1e-6);
  EXPECT_FLOAT_EQ(w->PlotDataHolder.OverlapMax[0], 0.75f);
  EXPECT_FLOAT_EQ(w->PlotDataHolder.OverlapMin[0], 0.0f);
  EXPECT_EQ(w->TotalTokens(), 12);
  // Without sections every window is far.
  EXPECT_TRUE(w->PlotDataHolder.Sections_Info.empty());
  EXPECT_NEAR(w->PlotDataHolder.mean_section_far_overlaps, mean, 1e-6);
  EXPECT_EQ(w->PlotDataHolder.mean_section_near_overlaps, 0.0f);
}

TEST_F(MovingWindow, StaggeredRunsAndAShortLastWindow) {
  TIndexHandler& h = IndexOf({kTwelve});
  // The second of two runs starts at word 3: C D A B | C E F G | H I.
  const std::unique_ptr<TMovingWindow> w = Computed(h, 4, 2);
  ASSERT_EQ(w->NumberOfWindows(), 2);
  const std::vector<TMovingWindowRec>& ws = w->PlotDataHolder.Windows.at(1);
  ASSERT_EQ(ws.size(), 3u);
  EXPECT_EQ(ws[0].Window_started, 2);
  EXPECT_EQ(ws[2].Window_started, 10);
  EXPECT_EQ(ws[2].window_ended, 11);
  EXPECT_EQ(WordsOf(h, ws[2]), (std::vector<std::u16string>{u"H1", u"I1"}));
  // C shared: 2*1/8; the short last window shares nothing and takes the overlap before it.
  EXPECT_EQ(w->PlotDataHolder.OverlapValues.at(1), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_EQ(w->PlotDataHolder.OverlapValues.at(0), (std::vector<float>{0.75f, 0.0f}));
}

TEST_F(MovingWindow, ARunShorterThanAWindowHasOneWindowAndNoOverlaps) {
  TIndexHandler& h = IndexOf({"a b c"});
  const std::unique_ptr<TMovingWindow> w = Computed(h, 10, 1);
  ASSERT_EQ(w->PlotDataHolder.Windows.at(0).size(), 1u);
  EXPECT_EQ(w->PlotDataHolder.Windows[0][0].window_ended, 2);
  EXPECT_TRUE(w->PlotDataHolder.OverlapValues.at(0).empty());
  EXPECT_EQ(w->PlotDataHolder.OverlapMean[0], 0.0f);
}

TEST_F(MovingWindow, GrammarWordsAndRareWordsNeverCountInOverlaps) {
  // THE A THE B | THE C THE D, window 4: only THE is shared.
  TIndexHandler& h = IndexOf({"the a the b the c the d"});
  EXPECT_FLOAT_EQ(Computed(h, 4, 1)->PlotDataHolder.OverlapValues.at(0).at(0), 2.0f * 1 / (3 + 3));
  const std::unique_ptr<TMovingWindow> g = Computed(h, 4, 1, 1, {u"THE"});
  EXPECT_FLOAT_EQ(g->PlotDataHolder.OverlapValues.at(0).at(0), 0.0f);
  EXPECT_EQ(WordsOf(h, g->PlotDataHolder.Windows[0][0]), (std::vector<std::u16string>{u"A1", u"B1"}));
  // A least frequency of 2 within a window leaves THE (2 in each) alone.
  const std::unique_ptr<TMovingWindow> m = Computed(h, 4, 1, 2);
  EXPECT_EQ(WordsOf(h, m->PlotDataHolder.Windows[0][1]), (std::vector<std::u16string>{u"THE2"}));
  EXPECT_FLOAT_EQ(m->PlotDataHolder.OverlapValues.at(0).at(0), 1.0f);
}

TEST_F(MovingWindow, RepeatedSectionNamesAndSectionsOfLaterTextsEachCount) {
  // Two texts of 8 and 4 words; sections of the same name start at words 0 and 4 of the first text
  // and at the start of the second (its byte 0, word 8).
  TIndexHandler& h = IndexOf({"a b c d a b c e", "f g h i"});
  TTokensFileRec fifth;
  ASSERT_TRUE(h.TokenAt(4, fifth));
  h.fMarkupSectionStarts = {{1, 0, u"<sec>"}, {1, fifth.file_byte_position, u"<sec>"}, {2, 0, u"<sec>"}};
  const std::unique_ptr<TMovingWindow> w = Computed(h, 4, 1);
  const TMovingWindowPlotDataHolder& p = w->PlotDataHolder;
  EXPECT_EQ(p.Sections_Info, (std::vector<TMovingWindowSection>{{u"<sec>", 0}, {u"<sec>", 4}, {u"<sec>", 8}}));
  ASSERT_EQ(p.Windows.at(0).size(), 3u);
  EXPECT_EQ(p.Windows[0][1].sections, u"<sec>");
  // Windows 2 and 3 start at a section start (within 4 div 10 = 0 words): both near, none far.
  const auto [mean, sd] = MeanSD({0.75, 0.0});
  EXPECT_NEAR(p.mean_section_near_overlaps, mean, 1e-6);
  EXPECT_NEAR(p.sd_section_near_overlaps, sd, 1e-6);
  EXPECT_EQ(p.mean_section_far_overlaps, 0.0f);
  // Only the second: one near, one far.
  h.fMarkupSectionStarts = {{1, fifth.file_byte_position, u"<two>"}};
  const std::unique_ptr<TMovingWindow> one = Computed(h, 4, 1);
  EXPECT_NEAR(one->PlotDataHolder.mean_section_near_overlaps, 0.75, 1e-6);
  EXPECT_NEAR(one->PlotDataHolder.mean_section_far_overlaps, 0.0, 1e-6);
}

TEST_F(MovingWindow, PlotDataWritesAndReadsBack) {
  TIndexHandler& h = IndexOf({kTwelve});
  const std::unique_ptr<TMovingWindow> w = Computed(h, 4, 2);
  w->TryToAddSection(u"<chapter>", 5);
  TMemoryStream s;
  ASSERT_TRUE(w->PlotDataHolder.SavePlotDataToStream(s));
  const std::vector<uint8_t> bytes = s.Data();
  // Runs, window size, total tokens first.
  TMemoryStream head(bytes);
  int32_t runs = 0, size = 0, total = 0;
  ASSERT_TRUE(head.ReadInt32(runs) && head.ReadInt32(size) && head.ReadInt32(total));
  EXPECT_EQ(std::tuple(runs, size, total), std::tuple(2, 4, 12));

  TMovingWindowPlotDataHolder back;
  TMemoryStream in(bytes);
  ASSERT_TRUE(back.ReadPlotDataFromStream(in));
  EXPECT_EQ(in.Remaining(), 0);
  const TMovingWindowPlotDataHolder& p = w->PlotDataHolder;
  EXPECT_EQ(back.OverlapValues, p.OverlapValues);
  EXPECT_EQ(back.OverlapMean, p.OverlapMean);
  EXPECT_EQ(back.OverlapSD, p.OverlapSD);
  EXPECT_EQ(back.OverlapMax, p.OverlapMax);
  EXPECT_EQ(back.OverlapMin, p.OverlapMin);
  EXPECT_EQ(back.Sections_Info, p.Sections_Info);
  EXPECT_EQ(back.mean_section_far_overlaps, p.mean_section_far_overlaps);
  // Cut short anywhere, or with a count past the end: refused, the holder unchanged.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TMemoryStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    TMovingWindowPlotDataHolder kept = back;
    EXPECT_FALSE(kept.ReadPlotDataFromStream(cut)) << n;
    EXPECT_EQ(kept.OverlapValues, back.OverlapValues);
  }
  std::vector<uint8_t> huge = bytes;
  huge[3] = 0x7F;  // runs
  TMemoryStream hs(huge);
  EXPECT_FALSE(back.ReadPlotDataFromStream(hs));
  EXPECT_EQ(back.PlannedRuns, 2);
}

TEST_F(MovingWindow, MakeAndSaveWritesTheReportAndThePlotDataBesideTheOpenedFile) {
  TIndexHandler& h = IndexOf({kTwelve});
  // The document's word list in frequency order gives the grammar words: C (3) first.
  auto words = NewList();
  Fill(*words, u"C C C A B");
  TMovingWindowSettings settings;
  settings.grammar_words = 1;
  std::string error;
  const TMovingWindowFNamesRec names =
      MakeAndSaveMovingWindow(h, *words, Path("corpus.types"), 4, 1, settings, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(names.TXTFName, Path("corpus_moving_window.txt"));
  EXPECT_EQ(names.PlotFName, Path("corpus_moving_window.plotdata"));
  EXPECT_EQ(h.TypeIndexTree.GrammarWordList, (std::vector<std::u16string>{u"C"}));
  // Without C: A B D | A B E | F G H I, so the second window's overlap is 2*2/6.
  TMovingWindowPlotDataHolder plot;
  {
    TMemoryStream s;
    ASSERT_TRUE(s.LoadFromFile(names.PlotFName));
    ASSERT_TRUE(plot.ReadPlotDataFromStream(s));
  }
  EXPECT_FLOAT_EQ(plot.OverlapValues.at(0).at(0), 4.0f / 6);
  const std::string bytes = Slurp(names.TXTFName);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  std::u16string text(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  const auto has = [&](std::u16string_view part) { return text.find(part) != std::u16string::npos; };
  EXPECT_TRUE(text.starts_with(u"FOR EXCEL\r\n1\t0.667\r\n\r\n"));
  EXPECT_TRUE(has(u"\r\nDETAILS\r\n********** Run 1 *****************\r\n"));
  EXPECT_TRUE(has(u"run 1, window 2, words 5-8\r\n\t(2 matches, this: 3, last: 3)\r\n"
                  u"\tDice coefficient of overlap: 0.667"));
  EXPECT_TRUE(has(u"\t...a b c d......a b c d..."));
  EXPECT_TRUE(has(u"OVERLAPS: a(1),b(1)\r\nOTHER: e(1)\r\n"));
  EXPECT_TRUE(has(u"********** END OF Run 1 *****************"));
  EXPECT_TRUE(has(u"max. overlap: 0.667"));
}

TEST_F(MovingWindow, AFailedSaveLeavesTheOldFilesAsTheyWere) {
  TIndexHandler& h = IndexOf({kTwelve});
  const std::unique_ptr<TMovingWindow> w = Computed(h, 4, 1);
  std::ofstream(Path("old.plotdata")) << "old plot";
  TMovingWindowFNamesRec names{Path("missing/folder/report.txt"), Path("old.plotdata")};
  EXPECT_FALSE(w->SaveToFiles(names));
  EXPECT_FALSE(w->LastError().empty());
  EXPECT_EQ(Slurp(Path("old.plotdata")), "old plot");
  names.TXTFName = Path("report.txt");
  ASSERT_TRUE(w->SaveToFiles(names)) << w->LastError();
  EXPECT_NE(Slurp(Path("old.plotdata")), "old plot");
}

TEST_F(MovingWindow, SizesThatCannotMakeWindowsAreRefused) {
  TIndexHandler& h = IndexOf({kTwelve});
  struct TCase {
    int32_t size, runs;
  };
  for (const TCase& c : {TCase{0, 1}, TCase{4, 0}, TCase{4, 5}, TCase{-3, 1}, TCase{100, 20}}) {
    SCOPED_TRACE(std::to_string(c.size) + " in " + std::to_string(c.runs));
    EXPECT_EQ(h.ComputeMovingWindow(c.size, c.runs, TMovingWindowSettings{}), nullptr);
    EXPECT_FALSE(h.LastError().empty());
  }
  TIndexHandler unread(&fStats, kIndexReadOnly, Path("none"), GetTextSettings());
  EXPECT_EQ(unread.ComputeMovingWindow(4, 1, TMovingWindowSettings{}), nullptr);
}

}  // namespace
}  // namespace corvane
