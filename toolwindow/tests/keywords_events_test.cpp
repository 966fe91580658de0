// Tests of the key-words window's grid events: cell tweaks and headings, double clicks, plots and
// links computed from a grid, the texts that hold the selected words, the source-text page with
// its key words highlighted, the plot status bar and the condition commands.
#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <fstream>
#include <set>

#include "keywords/keywordlist.h"
#include "keywords/kwdblist.h"
#include "keywords/kwplotlist.h"
#include "keywords/tests/kwdoc_test_support.h"
#include "platform/cmdline/parameterhandling.h"
#include "platform/runtime/resources.h"
#include "toolwindow/breakdownf.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/extradetailsform.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/lemmashower.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/multitoolbase_grid.h"
#include "toolwindow/searchbaseform.h"
#include "toolwindow/smalldialog.h"
#include "toolwindow/sourcetextrichedit.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/tests/keywords_window_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

using keywords_window_tests::ProcessEvents;
using keywords_window_tests::TKeyWordsWindowTest;

// The source text of the fixture's documents: ship 4 times, sea 4, port 2; tide is not in it.
const char kSourceText[] = "la ship la sea la ship la port sea la ship la sea port la sea la ship la.\n";

// Counts plain substring matches, so a word inside a longer one counts too. The search resumes one
// character on, not after the match.
int Occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// What a test varies in the document that OpenDocument writes. The defaults describe a
// single-text, token-based list of 0 running words, whose plots are labelled with log likelihood.
struct TDocOptions {
  bool several = false;
  bool textsMode = false;
  bool bic = false;
  int32_t running = 0;
  bool negativeTide = false;
  bool upperCase = false;  // the words as word lists keep them
};

// Gives a test a small key-word document on a real source text and opens it in the window. The
// expected numbers of hits, highlights and plots follow from kSourceText, so a change to that text
// changes them.
class TKeyWordsEventsTest : public TKeyWordsWindowTest {
protected:
  void SetUp() override {
    TKeyWordsWindowTest::SetUp();
    K k = GetKeywordsSettings();
    // The limits are lowered as far as 1 because the source text has only a handful of hits; links
    // are sought within 1 to 5 words.
    k.Set(K::min_cluster_freq, 1);
    k.Set(K::min_links, 1);
    k.Set(K::max_link_positions, 2000);
    k.Set(K::min_link_freq, 1);
    k.Set(K::min_link_span, 1);
    k.Set(K::max_link_span, 5);
    SetKeywordsSettings(k);
    fText = (fDir / "source.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it. Binary mode keeps the line end a single character, which the comparison with
    // kSourceText needs.
    std::ofstream(fText, std::ios::binary) << kSourceText;
  }
  void TearDown() override {
    CloseWindow();
    // Drops callbacks that hold references to locals of the finished test body. The window is
    // closed first, so nothing is left on show that might call them.
    SetGridEditServices({});
    FreeSmallDialogs();
    TKeyWordsWindowTest::TearDown();
  }

  // A document of ship, sea, tide and port (in keyness order) on the source text, saved without
  // plots, opened in the window.
  void OpenDocument(const TDocOptions& o = {}) {
    // Builds the document, saves it and opens the saved file, so the window works on what was read
    // back and not on this object. The function returns void because the ASSERT macros need that.
    auto doc = NewDocument();
    const struct {
      const char16_t* word;
      // The falling values fix the order of the words, on which the header line and the choice of
      // highlighted words depend.
      float keyness;
    } rows[] = {{u"ship", 50}, {u"sea", 40}, {u"tide", 35}, {u"port", 30}};
    for (const auto& r : rows) {
      TKeyword_entry_rec d;
      d.word = o.upperCase ? QString::fromStdU16String(r.word).toUpper().toStdU16String() : r.word;
      d.SetKeyness(r.keyness);
      // Half the keyness, so that the two scores differ for every word.
      d.SetBICScore(r.keyness / 2);
      if (o.negativeTide && std::u16string(r.word) == u"tide") d.SetNegative(true);
      doc->KWs().AddKeyWord(d);
    }
    // A reference, so the settings below go into the document itself and are saved with it.
    K& s = doc->KWs().KWSettings;
    s.Set(K::source_name, U16(fText));
    s.Set(K::several_texts, o.several);
    s.Set(K::texts_not_tokens, o.textsMode);
    s.Set(K::plot_shows_BIC, o.bic);
    s.Set(K::running_words, 0, o.running);
    const std::string path = (fDir / "events.kws").string();
    ASSERT_TRUE(doc->SaveToFile(path, 400, 600, 96));
    Form();
    CurrentFile().FileName = path;
    ASSERT_TRUE(ValidateFileForTool(CurrentFile(), kToolKeyWords));
    // Only the low byte of the result is tested.
    ASSERT_TRUE(Form().OpenDataFile() & 0xFF) << fSink.LastText();
  }

  // The data row of the grid whose cell in the true column reads text; -1 when none.
  static int32_t RowOf(const TCV_Grid& grid, int32_t column, const std::u16string& text) {
    for (int32_t row = 0; row < grid.RowCount(); ++row)
      if (grid.RowToCVBaseListRow(row) >= 0 && grid.CellText(row, column) == text) return row;
    return -1;
  }

  // Runs a command through its menu action, as a user would, and then lets pending events finish
  // so that the results can be checked at once. An unknown tag fails with its number.
  void Command(int32_t tag) {
    QAction* action = fModule->MenuItemOfTag(tag);
    ASSERT_NE(action, nullptr) << tag;
    action->trigger();
    ProcessEvents();
  }

  std::string fText;
};

TEST(TFormKeyWords, KeyWordsHighlightedCountFollowsTheRunningWords) {
  // (100 - running x 100 div 400000) div 12 + 1 words, worked out by hand.
  const struct {
    // For 100000 running words: 100000 x 100 div 400000 = 25, then 75 div 12 + 1 = 7. At 399999
    // the division still gives 99, which leaves 1 word; from 400000 on there are none. The result
    // never exceeds count, so 0 running words give 9 of 100 but 4 of 4, and a negative size counts
    // like 0.
    int32_t running, count, expected;
  } cases[] = {{0, 100, 9},      {4000, 100, 9},     {100000, 100, 7}, {300000, 100, 3},
               {399999, 100, 1}, {400000, 100, 0},   {1000000, 100, 0}, {0, 4, 4},
               {100000, 2, 2},   {0, 0, 0},          {-5, 100, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.running);
    EXPECT_EQ(TFormKeyWords::KeyWordsHighlightedCount(c.running, c.count), c.expected);
  }
}

TEST_F(TKeyWordsEventsTest, SourceTextHighlightsTheFirstKeyWordsUnderThreeHeaderLines) {
  OpenDocument();
  TSourceTextRichEdit* viewer = Form().SourceTextViewer();
  ASSERT_NE(viewer, nullptr);
  // Showing the page fills it: a study list of 0 running words highlights all four key words.
  ShowPage(TFormKeyWords::kPageSourceText);
  const std::u16string text = viewer->Text();
  // Three lines: the counts, the words in keyness order and an empty one. tide is named here
  // although the source text lacks it, because the header lists the words looked for and not those
  // found.
  const std::u16string header = u"<" + U16(FormatResource(R::CVTopNWordsOfNHighLighted, 4, 4)) +
                                u">\r\n<ship,sea,tide,port>\r\n\r\n";
  ASSERT_GE(text.size(), header.size());
  EXPECT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(text.substr(header.size()), U16(kSourceText));
  // The header's own words are not highlighted.
  const std::string source = kSourceText;
  // 4 + 4 + 2 = 10 highlights. The spaces in the patterns match whole words, and tide adds
  // nothing.
  EXPECT_EQ(viewer->HighlightCount(),
            Occurrences(source, " ship ") + Occurrences(source, " sea ") + Occurrences(source, " port "));
  // The header repeats the key words, so a highlight that starts inside it would mean the header
  // was searched as well.
  for (const TKWHighlight& h : viewer->Highlights()) EXPECT_GE(h.start, static_cast<int64_t>(header.size()));
}

TEST_F(TKeyWordsEventsTest, LargeStudyListHighlightsOnlyTheSelectedRowsWords) {
  // The first size at which no top key words are highlighted, so the selected row alone supplies
  // the word.
  OpenDocument({.running = 400000});
  TCV_Grid& grid = *Form().CVGridKWs();
  const int32_t port = RowOf(grid, TKeyWordList::kColKeyWord, u"port");
  ASSERT_GE(port, 0);
  grid.SetCurrentRow(port);
  EXPECT_EQ(Form().WordsToHighlight(&grid), (std::vector<std::u16string>{u"port"}));
  ASSERT_TRUE(Form().ShowSourceTextOfRow(grid));
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageSourceText);
  EXPECT_EQ(Form().SourceTextViewer()->HighlightCount(), Occurrences(kSourceText, "port"));
  // Just below the limit the first key word joins the selected one.
  OpenDocument({.running = 399999});
  // Fetched and selected anew, since the document has been opened again and the earlier choice
  // belonged to the one before.
  TCV_Grid& again = *Form().CVGridKWs();
  again.SetCurrentRow(RowOf(again, TKeyWordList::kColKeyWord, u"port"));
  // The selected word comes first and the word with the highest keyness follows.
  EXPECT_EQ(Form().WordsToHighlight(&again), (std::vector<std::u16string>{u"port", u"ship"}));
}

TEST_F(TKeyWordsEventsTest, SeveralSourceTextsAreListedInTheDetailsWindowWhenForced) {
  const std::string second = (fDir / "second.txt").string();
  std::ofstream(second) << "ship\n";
  OpenDocument({.several = true});
  TCVStatsList& stats = Form().KeyWordsData()->KWs().KWStats();
  // Three names are entered but only the first two exist on disk.
  for (const std::string& name : {fText, second, (fDir / "gone.txt").string()}) {
    TOne_text_stats_rec rec;
    rec.filename = U16(name);
    stats.AddEntry(rec);
  }
  // Not forced: the call still succeeds, but the viewer gets a notice in place of a text and no
  // details window is made. The second call passes true and makes it.
  EXPECT_TRUE(Form().ShowSourceTextWithKeyWords(Form().CVGridKWs(), false));
  EXPECT_EQ(Form().SourceTextViewer()->toPlainText().toStdU16String(), Res16(R::CVMultipleSourceTexts));
  EXPECT_EQ(Form().ExtraDetails(), nullptr);
  EXPECT_TRUE(Form().ShowSourceTextWithKeyWords(Form().CVGridKWs(), true));
  ASSERT_NE(Form().ExtraDetails(), nullptr);
  // The missing text is left out.
  EXPECT_EQ(Form().ExtraDetails()->ListOfPotentialFilenames(), (std::vector<std::string>{fText, second}));
  EXPECT_EQ(Form().ExtraDetails()->StyledListboxFiles->count(), 2);
}

TEST_F(TKeyWordsEventsTest, CellTweaksMarkNegativeKeyWordsAndThePlotsOverallRow) {
  OpenDocument({.bic = true, .negativeTide = true});
  TCV_Grid& kws = *Form().CVGridKWs();
  const int32_t tide = RowOf(kws, TKeyWordList::kColKeyWord, u"tide");
  const int32_t ship = RowOf(kws, TKeyWordList::kColKeyWord, u"ship");
  ASSERT_GE(tide, 0);
  ASSERT_GE(ship, 0);
  EXPECT_EQ(kws.CellData(tide, TKeyWordList::kColKeyness).fTextColour, TFormKeyWords::kNegativeDisplayColour);
  // -1 means that the cell has no colour of its own.
  EXPECT_EQ(kws.CellData(ship, TKeyWordList::kColKeyness).fTextColour, -1);

  ShowPage(TFormKeyWords::kPagePlot);
  TCV_Grid& plot = *Form().CVGridPlot();
  ASSERT_EQ(plot.List(), &Form().KeyWordsData()->KWPlots());
  // The document was saved with plot_shows_BIC set, and that setting picks the heading.
  EXPECT_EQ(plot.Model().HeadingText(TKWPlotList::kColKeyness), Res16(R::CVBIC_Score));
  for (int32_t column : {TKWPlotList::kColDispersion, TKWPlotList::kColKeyness, TKWPlotList::kColLinks}) {
    // Row 0 of the plot sums up all key words, so values that belong to a single word are marked
    // as not applicable. Its hits can be added up and stay a number.
    EXPECT_EQ(plot.CellText(0, column), TFormKeyWords::kNotApplicableText) << column;
    EXPECT_NE(plot.CellText(1, column), TFormKeyWords::kNotApplicableText) << column;
  }
  EXPECT_NE(plot.CellText(0, TKWPlotList::kColHits), TFormKeyWords::kNotApplicableText);
}

TEST_F(TKeyWordsEventsTest, PlotKeynessHeadingIsLogLikelihoodWithoutTheBICLabel) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPagePlot);
  EXPECT_EQ(Form().CVGridPlot()->Model().HeadingText(TKWPlotList::kColKeyness), Res16(R::CVLogLikelihood));
}

TEST_F(TKeyWordsEventsTest, TextsModeRenamesTheFrequencyHeadings) {
  const std::u16string count = U16(FormatResource(R::CVXCount, Res(R::CVToken)));
  const std::u16string share = U16(FormatResource(R::CVAsPercentOfX, Res(R::CVTexts)));
  for (const bool textsMode : {false, true}) {
    SCOPED_TRACE(textsMode);
    OpenDocument({.textsMode = textsMode});
    const TCVGridModel& model = Form().CVGridKWs()->Model();
    // Comparing with textsMode tests both directions: the heading must be the renamed one in texts
    // mode and must not be in token mode.
    for (int32_t c : {TKeyWordList::kColFreq, TKeyWordList::kColRefFreq}) EXPECT_EQ(model.HeadingText(c) == count, textsMode);
    for (int32_t c : {TKeyWordList::kColFreqShare, TKeyWordList::kColRefShare})
      EXPECT_EQ(model.HeadingText(c) == share, textsMode);
    EXPECT_NE(model.HeadingText(TKeyWordList::kColKeyWord), count);
  }
}

TEST_F(TKeyWordsEventsTest, FilesNotFoundAreMarked) {
  TGrid_data_rec cell;
  cell.fFileStatus = 0;
  // The tweak is called directly on a bare cell, so its effect shows without a file list. Status 0
  // marks the file as not found, 1 as found.
  Form().CVGridTweak_Filenames(1, 0, cell);
  EXPECT_EQ(cell.fTextColour, TFormKeyWords::kMarkedDisplayColour);
  TGrid_data_rec found;
  found.fFileStatus = 1;
  Form().CVGridTweak_Filenames(1, 0, found);
  EXPECT_EQ(found.fTextColour, -1);
}

TEST_F(TKeyWordsEventsTest, DoubleClickOnPlotColumnShowsThePositionsAndTheHeadingRowNothing) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPagePlot);
  std::vector<std::u16string> captions;
  std::vector<std::vector<std::u16string>> shown;
  TGridEditServices services;
  // Takes the place of the two-column dialog and keeps what it would show, so the test never waits
  // for a window to be closed.
  services.show_two_columns = [&](const std::u16string& caption, const std::array<std::u16string, 2>&,
                                  const std::array<int32_t, 2>&, const std::vector<std::u16string>& lines) {
    captions.push_back(caption);
    shown.push_back(lines);
  };
  SetGridEditServices(services);
  TCV_Grid& plot = *Form().CVGridPlot();
  const int32_t sea = RowOf(plot, TKWPlotList::kColKeyWord, u"sea");
  ASSERT_GE(sea, 0);
  const int plotColumn = plot.GridColumnOfTrueColumn(TKWPlotList::kColPlot);
  ASSERT_GE(plotColumn, 0);
  // Row -1 is the heading row. Neither it nor the key-word column may open anything; only a data
  // row in the plot column does, as the third click shows.
  Form().DDblClickCell(plot, plotColumn, -1);
  Form().DDblClickCell(plot, plot.GridColumnOfTrueColumn(TKWPlotList::kColKeyWord), sea);
  EXPECT_TRUE(captions.empty());
  Form().DDblClickCell(plot, plotColumn, sea);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0], U16(FormatResource(R::CVPlotDetails, "sea")));
  EXPECT_FALSE(shown[0].empty());
}

TEST_F(TKeyWordsEventsTest, DoubleClickOnLemmaColumnListsTheJoinedForms) {
  OpenDocument();
  TKeyWordList& list = Form().KeyWordsData()->KWs();
  const int32_t ship = list.Find_Word(u"ship"), sea = list.Find_Word(u"sea");
  ASSERT_GE(ship, 0);
  ASSERT_GE(sea, 0);
  // Makes sea a joined form of ship. Both are list indexes, so the row to click is looked up
  // through the model after the refresh.
  ASSERT_TRUE(list.Join(ship, sea, false));
  TCV_Grid& grid = *Form().CVGridKWs();
  grid.RefreshGrid();
  const int lemmas = grid.GridColumnOfTrueColumn(TKeyWordList::kColLemmas);
  ASSERT_GE(lemmas, 0);
  const int32_t row = grid.Model().RowOfListRow(ship);
  // A click on the heading row must not bring up the lemma window.
  Form().DDblClickCell(grid, lemmas, -1);
  EXPECT_FALSE(FormLemmaShower().isVisible());
  Form().DDblClickCell(grid, lemmas, row);
  ASSERT_TRUE(FormLemmaShower().isVisible());
  std::set<std::u16string> forms;
  for (const TStringAndObject& r : FormLemmaShower().Model().Rows()) forms.insert(r.fText);
  // Only the presence of the joined form is checked, so other entries in the window do not matter.
  EXPECT_TRUE(forms.count(u"sea")) << forms.size();
  EXPECT_EQ(FormLemmaShower().windowTitle().toStdU16String(), Res16(R::CVLemmaForms));
  // The row with joined forms shows its numbers marked; the key word itself is not.
  EXPECT_EQ(grid.CellData(row, TKeyWordList::kColKeyness).fBackgroundColour, TFormKeyWords::kMarkedDisplayColour);
  EXPECT_EQ(grid.CellData(row, TKeyWordList::kColKeyWord).fBackgroundColour, -1);
}

TEST_F(TKeyWordsEventsTest, DoubleClickOnAFileNameOpensItThroughTheSeam) {
  OpenDocument();
  TCVStatsList& stats = Form().KeyWordsData()->KWs().KWStats();
  TOne_text_stats_rec rec;
  rec.filename = U16(fText);
  stats.AddEntry(rec);
  std::vector<std::string> opened;
  // Replaces the opener, so the path is recorded and nothing is started on the desktop.
  Form().OpenFileInBrowserOrEditor = [&opened](const std::string& path) { opened.push_back(path); };
  ShowPage(TFormKeyWords::kPageFilenames);
  TCV_Grid& grid = *Form().CVGridFilenames();
  ASSERT_NE(grid.List(), nullptr);
  int32_t row = -1;
  // Finds the first row that stands for a list entry, since the grid may begin with rows that have
  // none.
  for (int32_t r = 0; r < grid.RowCount() && row < 0; ++r)
    if (grid.RowToCVBaseListRow(r) >= 0) row = r;
  ASSERT_GE(row, 0);
  Form().DDblClickCell(grid, 0, -1);
  EXPECT_TRUE(opened.empty());
  Form().DDblClickCell(grid, 0, row);
  EXPECT_EQ(opened, (std::vector<std::string>{fText}));
}

// The desktop is handed only plain files: a name from a document that points at a program, a
// launcher or a folder is refused with a warning and opened by nothing.
TEST_F(TKeyWordsEventsTest, FilesTheDesktopWouldRunAreNotOpened) {
  Form();
  const fs::path program = fDir / "tool.sh";
  std::ofstream(program) << "#!/bin/sh\n";
  // Adds the owner's execute permission to those the file already has; this makes the script a
  // program and not just a text.
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
  const fs::path launcher = fDir / "start.desktop";
  std::ofstream(launcher) << "[Desktop Entry]\nExec=true\n";
  for (const fs::path& p : {program, launcher, fDir, fDir / "missing.txt"}) {
    // Cleared for each path, so exactly one warning has to come from this call. The opener is the
    // window's own here, not a replacement.
    fSink.Clear();
    Form().OpenFileInBrowserOrEditor(p.string());
    ASSERT_EQ(fSink.Records().size(), 1u) << p;
    EXPECT_NE(fSink.LastText().find("not a plain file"), std::string::npos) << p;
  }
}

TEST_F(TKeyWordsEventsTest, DoubleClickOnADatabaseWordShowsItsAssociates) {
  using D = TKeyWord_Database_settings;
  D d = DefaultKeywordsDatabaseSettings();
  // Two small documents are all there is, so the minimum numbers of texts and key words go down to
  // 1 to let their words into the database.
  d.Set(D::min_texts, 1);
  d.Set(D::min_kws_per_text, 1);
  d.Set(D::min_associate_texts, 1);
  SetKeywordsDatabaseSettings(d);
  const std::string reference = (fDir / "reference.lst").string(), study = (fDir / "study.lst").string();
  // Here "the" makes up 6 per cent of both lists and does not stand out, whereas ship has 0.5 per
  // cent in the study list against 0.01 in the reference.
  MakeWordList(reference, {{u"ship", 100}, {u"sea", 40}, {u"the", 60000}}, 1000000);
  MakeWordList(study, {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
  std::vector<std::string> lists;
  for (const char* name : {"db1.kws", "db2.kws"}) {
    auto doc = NewDocument();
    ASSERT_TRUE(doc->ComputeKWs({study}, reference, "", 0, 0, kListKeyWords, false).OK);
    lists.push_back((fDir / name).string());
    ASSERT_TRUE(doc->SaveToFile(lists.back(), 400, 600, 96));
  }
  Form().ComputeKWDatabaseCommand(1, lists);
  ASSERT_NE(Form().KeyWordsData(), nullptr) << fSink.LastText();
  // X with the associates A and E.
  TKWDBList& db = Form().KeyWordsData()->KWDBList();
  // The computed database only supplies a real, open document. Its contents are replaced by hand
  // so that the associates are known exactly.
  db.Clear();
  db.BaseWords = {u"X", u"A", u"E"};
  for (int32_t w = 0; w < 3; ++w) {
    TKWDB_entry_rec r;
    // An index into BaseWords: 0 is X, 1 is A and 2 is E. The two frequencies of 2 add up to the
    // overall 4, and the file numbers count from 1.
    r.base_word_entry_number = w;
    r.n_files = 2;
    r.KWDB_file_numbers_1Based = {1, 2};
    r.KW_freqs_0Based = {2, 2};
    r.overall_tokenfreq = 4;
    db.Add(std::make_unique<TKWDBEntry>(&db, std::move(r)));
  }
  db.database_total_text_files = 2;
  for (const auto& [word, strength] : {std::pair{1, 10.0f}, std::pair{2, 8.0f}}) {
    TKWDBAssociate_rec a;
    // A and E are hung on X, the entry at 0, which is the row double-clicked below.
    a.parent_base_word_entry_number = word;
    a.n_text_files = 2;
    a.association_strength = strength;
    db.At(0)->associates->AddAssociate(a);
  }
  ShowPage(TFormKeyWords::kPageKWDB);
  TCV_Grid& grid = *Form().CVGridKWDB();
  ASSERT_EQ(grid.List(), &db);
  // The list was changed behind the grid's back, so the rows must be rebuilt before a list index
  // is turned into a grid row.
  grid.RefreshGrid();
  const int32_t x = grid.Model().RowOfListRow(0);
  ASSERT_GE(x, 0);
  const int wordColumn = grid.GridColumnOfTrueColumn(TKWDBList::kColWord);
  Form().DDblClickCell(grid, wordColumn, -1);
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageKWDB);
  Form().DDblClickCell(grid, wordColumn, x);
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageAssociates);
  EXPECT_EQ(Form().AdvOfficePager1()->tabText(TFormKeyWords::kPageAssociates).toStdString(),
            FormatResource(R::CVAssociatesOfS, "X"));
  EXPECT_EQ(db.ShowingAssociatesList().Count(), 2);
  EXPECT_EQ(Form().CVGridAssociates()->List(), &db.ShowingAssociatesList());
}

TEST_F(TKeyWordsEventsTest, PlotCommandComputesPlotsAndLinksAndNotesIt) {
  OpenDocument();
  ASSERT_EQ(Form().KeyWordsData()->KWPlots().Count(), 0);
  Command(39);
  T_WholeKeywordsHolder& doc = *Form().KeyWordsData();
  // ship, sea and port get plots; tide has no hits in the text and gets none. The same command
  // also computes the links.
  EXPECT_EQ(doc.KWPlots().Count(), 3);
  EXPECT_TRUE(doc.KWSettings().Get(K::links_computed));
  EXPECT_NE(doc.fNotes.Text().find(U16(FormatResource(R::CVProcedureEquals, Res(R::CVPlots)))), std::u16string::npos);
}

TEST_F(TKeyWordsEventsTest, LinksFromTheKeyWordGridShowTheLinksPage) {
  OpenDocument();
  Command(39);
  // Goes back to the key-word grid so that the links command starts from there and has to change
  // the page itself.
  ShowPage(TFormKeyWords::kPageKWs);
  Command(41);
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageLinks);
  EXPECT_GT(Form().KeyWordsData()->KWLinks().Count(), 0);
  EXPECT_NE(Form().KeyWordsData()->fNotes.Text().find(U16(FormatResource(R::CVProcedureEquals, Res(R::CVLinks)))),
            std::u16string::npos);
}

TEST_F(TKeyWordsEventsTest, LinksAndClustersOfSeveralTextsAreRefused) {
  OpenDocument({.several = true});
  for (const bool links : {true, false}) {
    // Taken inside the loop, so links and clusters must each bring exactly one message of their
    // own.
    const size_t before = fSink.Count();
    EXPECT_FALSE(Form().ComputeLinksOrClusters(*Form().CVGridKWs(), links));
    EXPECT_EQ(fSink.Count(), before + 1);
  }
  EXPECT_EQ(Form().KeyWordsData()->KWLinks().Count(), 0);
  EXPECT_EQ(Form().AdvOfficePager1()->currentIndex(), TFormKeyWords::kPageKWs);
}

TEST_F(TKeyWordsEventsTest, StepPlotHitWalksThroughTheHitsAndShowsTheirContext) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPagePlot);
  TKWPlotList& plots = Form().KeyWordsData()->KWPlots();
  TCV_Grid& grid = *Form().CVGridPlot();
  const int32_t ship = RowOf(grid, TKWPlotList::kColKeyWord, u"ship");
  // Row 0 is the overall row. The steps back at the end also need a row before this one.
  ASSERT_GE(ship, 1);
  grid.SetCurrentRow(ship);
  // The selected row's hits in order, then on to the next row.
  const TKWPlot_entry_rec rec = plots.PlotData(ship);
  ASSERT_EQ(rec.plot_positions.Count(), Occurrences(kSourceText, "ship"));
  for (int32_t hit = 0; hit < rec.plot_positions.Count(); ++hit) {
    // The first step lands on hit 0 and not on 1, so the hit numbers run from 0 to 3 within the
    // same row.
    ASSERT_TRUE(Form().StepPlotHit(1));
    EXPECT_EQ(grid.CurrentRow(), ship);
    EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec.hitnum, hit);
    EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec.wrdnum, static_cast<int32_t>(rec.plot_positions.Item(hit)->position));
  }
  if (!rec.plot_positions.Item(0)->context.empty()) {
    // The panel counts from 1, so hitnum 3 reads "hit 4". Without a stored context there is no
    // text to look for.
    EXPECT_NE(Form().PanelText(TMainToolsForm::kPanelMessage).indexOf(QStringLiteral("hit 4")), -1);
  }
  // Back again from the first hit goes to the row before.
  for (int32_t hit = 0; hit < rec.plot_positions.Count(); ++hit) ASSERT_TRUE(Form().StepPlotHit(-1));
  EXPECT_EQ(grid.CurrentRow(), ship - 1);
}

TEST_F(TKeyWordsEventsTest, PlotPositionInfoFindsTheHitUnderThePixel) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPagePlot);
  TKWPlotList& plots = Form().KeyWordsData()->KWPlots();
  const int32_t sea = RowOf(*Form().CVGridPlot(), TKWPlotList::kColKeyWord, u"sea");
  ASSERT_GE(sea, 1);
  const TKWPlot_entry_rec rec = plots.PlotData(sea);
  ASSERT_EQ(rec.plot_positions.Count(), Occurrences(kSourceText, "sea"));
  ASSERT_GT(rec.words_in_file, 0);
  // One pixel a word: the pixel of the third hit finds it.
  const int32_t third = static_cast<int32_t>(rec.plot_positions.Item(2)->position);
  // The last argument is the plot's width in pixels. Set to the number of words in the file, it
  // makes a pixel equal to a word position.
  const bool withContext = Form().PlotPositionInfo(sea, third, rec.words_in_file);
  EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec.hitnum, 2);
  EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec.wrdnum, third);
  // Finding a hit and having its context are separate: the hit is noted either way, and the result
  // says whether there is a context to show.
  EXPECT_EQ(withContext, !rec.plot_positions.Item(2)->context.empty());
  // Rows outside the plots find nothing.
  EXPECT_FALSE(Form().PlotPositionInfo(plots.TotalRowCount(), 0, rec.words_in_file));
  EXPECT_FALSE(Form().PlotPositionInfo(-1, 0, rec.words_in_file));
}

TEST_F(TKeyWordsEventsTest, MainToolbarCommandTogglesTheToolbar) {
  OpenDocument();
  ASSERT_TRUE(Form().IIsToolbarShowing());
  Command(81);
  EXPECT_FALSE(Form().IIsToolbarShowing());
  Command(81);
  EXPECT_TRUE(Form().IIsToolbarShowing());
}

TEST_F(TKeyWordsEventsTest, StatusPanelsStepThroughThePlotHits) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPagePlot);
  TKWPlotList& plots = Form().KeyWordsData()->KWPlots();
  Form().CVGridPlot()->SetCurrentRow(1);
  Form().StatusBarPanelClick(TFormKeyWords::kPanelNextHit);
  Form().StatusBarPanelClick(TFormKeyWords::kPanelNextHit);
  // Two clicks forward give hits 0 and 1, and the click back returns to 0.
  EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec.hitnum, 1);
  Form().StatusBarPanelClick(TFormKeyWords::kPanelPreviousHit);
  EXPECT_EQ(plots.LastGoodContextHitnumAndWordNumRec.hitnum, 0);
}

TEST_F(TKeyWordsEventsTest, FindFilesListsTheChosenTextsThatHoldTheSelectedWords) {
  // The list keeps PORT in capitals while the source text has port, so the search has to ignore
  // case to find anything.
  OpenDocument({.upperCase = true});
  const std::string other = (fDir / "other.txt").string();
  std::ofstream(other) << "nothing here\n";
  Form().ChosenTexts = [&] { return std::vector<std::string>{fText, other}; };
  TCV_Grid& grid = *Form().CVGridKWs();
  grid.SetCurrentRow(grid.Model().RowOfListRow(Form().KeyWordsData()->KWs().Find_Word(u"PORT")));
  Command(6);
  ASSERT_NE(Form().ExtraDetails(), nullptr);
  EXPECT_EQ(Form().ExtraDetails()->HighLightWords, (std::vector<std::u16string>{u"PORT"}));
  bool sourceListed = false, otherListed = false;
  for (const std::u16string& line : Form().ExtraDetails()->Lines()) {
    // Accumulated over the lines because a file name may turn up in any of them.
    sourceListed |= line.find(U16(fs::path(fText).filename().string())) != std::u16string::npos;
    otherListed |= line.find(u"other.txt") != std::u16string::npos;
  }
  EXPECT_TRUE(sourceListed);
  EXPECT_FALSE(otherListed);
  const std::vector<std::u16string> lines = Form().ExtraDetails()->Lines();
  // The indented line under the file name gives the number of hits: port occurs twice in the
  // source text.
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"  " + U16(FormatResource(R::CVFunctionNFound, "PORT", 2))), lines.end());
}

TEST_F(TKeyWordsEventsTest, FindFilesWithoutChosenTextsAsksAndADeclineOpensNothing) {
  OpenDocument();
  // No ChosenTexts is set here, so the command asks first. The queued No must end it after that
  // one question.
  fSink.QueueAnswer(kAnswerNo);
  const size_t before = fSink.Count();
  Form().FFindFiles(*Form().CVGridKWs());
  EXPECT_EQ(fSink.Count(), before + 1);
  EXPECT_EQ(Form().ExtraDetails(), nullptr);
}

TEST_F(TKeyWordsEventsTest, ConditionCommandsOpenTheConditionWindowOnTheGrid) {
  OpenDocument();
  const struct {
    int32_t tag, help;
  } cases[] = {{85, TFormTestWhether::kHelpDeleteIf},
               {194, TFormTestWhether::kHelpColourCategories},
               {170, TFormTestWhether::kHelpFind}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Command(c.tag);
    ASSERT_NE(Form().ConditionWindow(), nullptr);
    EXPECT_EQ(Form().ConditionWindow()->ActionTag(), c.tag);
    EXPECT_EQ(Form().ConditionWindow()->HelpContext(), c.help);
    // The window must work on the key-word list of the open document, the list behind the grid
    // from which the command was given.
    EXPECT_EQ(Form().ConditionWindow()->CurrentList(), &Form().KeyWordsData()->KWs());
  }
}

TEST_F(TKeyWordsEventsTest, BreakdownOpensForTheKeyWordGridOnly) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPagePlot);
  // Called directly on the plot grid, where it has to do nothing; the menu command below then
  // works from the key-word page.
  Form().SSummaryStats(*Form().CVGridPlot());
  EXPECT_EQ(Form().Breakdown(), nullptr);
  ShowPage(TFormKeyWords::kPageKWs);
  Command(37);
  ASSERT_NE(Form().Breakdown(), nullptr);
  EXPECT_TRUE(Form().Breakdown()->isVisible());
}

TEST_F(TKeyWordsEventsTest, ToolbarShowsAndHides) {
  Form();
  Form().SShowOrHideToolbar(false);
  EXPECT_FALSE(Form().IIsToolbarShowing());
  Form().SShowOrHideToolbar(true);
  EXPECT_TRUE(Form().IIsToolbarShowing());
  // isVisibleTo asks whether the box would show if the window did, so the check holds even when
  // the window itself is not on screen.
  EXPECT_TRUE(Form().ContainBoxMainTop()->isVisibleTo(&Form()));
}

TEST_F(TKeyWordsEventsTest, StatusBarDoubleClickAsksNothingWhileNoTextIsLoading) {
  OpenDocument();
  ShowPage(TFormKeyWords::kPageSourceText);
  // With no text being loaded there is nothing to break off, so the double click must not raise a
  // question.
  const size_t before = fSink.Count();
  Form().StatusBarDblClick();
  EXPECT_EQ(fSink.Count(), before);
}

}  // namespace
}  // namespace corvane
