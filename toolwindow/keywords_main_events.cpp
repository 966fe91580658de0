// The key-words window's grid events: cell tweaks and headings, double clicks on cells, plots,
// links, clusters and associates computed from a grid, the texts that hold the selected words,
// the source-text page with its key words highlighted, and the plot status bar.
#include "toolwindow/keywords_mainapr2012.h"

#include <QDesktopServices>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "foundation/cell_export.h"
#include "foundation/statslist.h"
#include "keywords/keywordlist.h"
#include "keywords/kwdblist.h"
#include "keywords/kwlinklist.h"
#include "keywords/kwplotlist.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "toolwindow/breakdownf.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/clipboardformat.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/extradetailsform.h"
#include "toolwindow/lemmashower.h"
#include "toolwindow/multitoolbase_grid.h"
#include "toolwindow/searchbaseform.h"
#include "toolwindow/searchcategorising.h"
#include "toolwindow/sourcetextrichedit.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/wordcloudform.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// A regular file that no one may execute and that is no desktop launcher.
bool SafeToOpenOnDesktop(const std::string& path) {
  // A missing or unreadable path is reported through ec instead of an exception, and answers
  // false. The status is that of a link's target, not of the link itself.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  // One execute bit of owner, group or others is enough to refuse the file, so the three are
  // masked and tested together.
  constexpr fs::perms kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  if ((st.permissions() & kExec) != fs::perms::none) return false;
  // The extension is lowered first so that ".Desktop" is caught like ".desktop". The cast to
  // unsigned char is needed because std::tolower is undefined for negative values, which bytes
  // above 127 can be.
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext != ".desktop";
}

using K = CV_keywords_settings_type32;

// Menu tags of the commands these events answer.
constexpr int32_t kTagFindFiles = 6;
constexpr int32_t kTagBreakdown = 37;
constexpr int32_t kTagPlot = 39;
constexpr int32_t kTagSourceText = 40;
constexpr int32_t kTagLinks = 41;
constexpr int32_t kTagClusters = 42;
constexpr int32_t kTagRecomputeAssociates = 45;
constexpr int32_t kTagMainToolbar = 81;
constexpr int32_t kTagDeleteIf = 85;
constexpr int32_t kTagFind = 170;
constexpr int32_t kTagWordCloud = 179;
constexpr int32_t kTagColourCategories = 194;

constexpr int32_t kHelpRecomputeAssociates = 2230;
constexpr int32_t kHelpStopHighlighting = 5650;
constexpr uint16_t kCodeChooseTexts = 1240;
// The study list's running words from which only the selected rows' words are highlighted.
constexpr int32_t kHighlightRunningWordsLimit = 400000;

// Text arguments are passed in UTF-8: callers holding UTF-16 words convert them with U8 first, and
// only the finished text is turned into UTF-16.
template <class... A>
std::u16string F16(R id, const A&... args) {
  return U16(FormatResource(id, args...));
}

// The full name of a statistics entry.
std::string StatsEntryFullName(const TCVStatsList& stats, int32_t entry) {
  // The entry's record carries its full name.
  return U8(stats.GetFilenameRec(entry).filename);
}

// Every statistics entry's full name that exists on disk.
std::vector<std::string> ExistingStatsTexts(const TCVStatsList& stats) {
  // The names keep the list's order, but missing texts leave no gap, so a position in the result
  // is not an entry number of the list.
  std::vector<std::string> names;
  for (int32_t i = 0; i < stats.Count(); ++i) {
    const std::string name = StatsEntryFullName(stats, i);
    if (!name.empty() && DriveAndFileExist(name)) names.push_back(name);
  }
  return names;
}

// Languages written right to left, by the primary language of a locale id.
bool ReadsRightToLeft(uint32_t lcid) {
  // The low ten bits of a locale id hold the primary language and the bits above them the regional
  // variant. Egyptian Arabic, 0x0C01, masked with 0x3FF gives 0x01 and so counts as Arabic.
  switch (lcid & 0x3FF) {
    case 0x01:  // Arabic
    case 0x0D:  // Hebrew
    case 0x20:  // Urdu
    case 0x29:  // Persian
    case 0x3D:  // Yiddish
    case 0x5A:  // Syriac
    case 0x63:  // Pashto
    case 0x65:  // Divehi
    case 0x80:  // Uyghur
      return true;
    default:
      return false;
  }
}

// The main-word cell of a data row with its affixes.
std::u16string MainWordText(const TCV_Grid& grid, int32_t row) {
  // The row is a grid row, not a list entry. The list names its own main-word column, so the same
  // call serves key-words and database grids. A grid without a list gives an empty word.
  const TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!list) return {};
  return RelevantAffixesOfStringData(grid.CellData(row, list->MainWordColumn()));
}

// Passes events of one type on a watched widget to a handler.
class TEventHandlerFilter : public QObject {
public:
  // The parent owns the filter, so it is deleted together with the window that its handler refers
  // to.
  TEventHandlerFilter(QObject* parent, QEvent::Type type, std::function<void(QEvent*)> handler)
      : QObject(parent), fType(type), fHandler(std::move(handler)) {}

protected:
  // The handler only looks on: the base answers false, so the watched widget still receives the
  // event afterwards.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == fType) fHandler(event);
    return QObject::eventFilter(watched, event);
  }

private:
  QEvent::Type fType;
  std::function<void(QEvent*)> fHandler;
};

}  // namespace

// ---- wiring

void TFormKeyWords::WireKeyWordsGridEvents() {
  // Must run once the plot grid has its model, because the connection below is made to the
  // selection model of that moment, and a view given another model gets another selection model.
  TCV_Grid* kws = CVGridKWs();
  kws->SetCellTweak([this](int32_t c, int32_t r, TGrid_data_rec& cell) { CVGridTweak_KWs(c, r, cell); });
  kws->SetHeadingTweak([this, kws](int32_t c, std::u16string& h) { AdjustColumnHeading(*kws, c, h); });
  CVGridPlot()->SetCellTweak([this](int32_t c, int32_t r, TGrid_data_rec& cell) { CVGridTweak_Plot(c, r, cell); });
  CVGridFilenames()->SetCellTweak(
      [this](int32_t c, int32_t r, TGrid_data_rec& cell) { CVGridTweak_Filenames(c, r, cell); });
  TCV_Grid* plot = CVGridPlot();
  connect(plot->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // An invalid index means that no row is current. It is ignored, so the last hit
            // reached on the plot is kept.
            if (current.isValid()) CVGridKWPLotSelectCell(current.row());
          });

  // Each command hands its handler the grid it was given for. The handlers test for themselves
  // whether that grid and the document suit them.
  WireGridCommand(kTagPlot, [this](TCV_Grid& grid) { PPlot(grid); });
  WireGridCommand(kTagLinks, [this](TCV_Grid& grid) { CComputeLinks(grid); });
  WireGridCommand(kTagClusters, [this](TCV_Grid& grid) { CClusters(grid); });
  WireGridCommand(kTagRecomputeAssociates, [this](TCV_Grid& grid) { AAssociates(grid); });
  WireGridCommand(kTagFindFiles, [this](TCV_Grid& grid) { FFindFiles(grid); });
  WireGridCommand(kTagBreakdown, [this](TCV_Grid& grid) { SSummaryStats(grid); });
  WireGridCommand(kTagSourceText, [this](TCV_Grid& grid) { ShowSourceTextOfRow(grid); });
  WireGridCommand(kTagFind, [this](TCV_Grid& grid) { ShowConditionWindow(grid, kTagFind, 0); });
  WireGridCommand(kTagDeleteIf, [this](TCV_Grid& grid) { ShowConditionWindow(grid, kTagDeleteIf, 0); });
  WireGridCommand(kTagColourCategories, [this](TCV_Grid& grid) {
    ShowConditionWindow(grid, kTagColourCategories, TFormTestWhether::kHelpColourCategories);
  });
  WireGridCommand(kTagWordCloud, [this](TCV_Grid& grid) { ShowWordCloudOfGrid(grid); });

  // The source-text page fills itself when it shows an empty viewer.
  connect(Pager(), &QTabWidget::currentChanged, this, [this](int page) {
    if (page != kPageSourceText || !fData) return;
    // Fewer than two lines counts as empty. A viewer already holding a longer text is left alone,
    // so coming back to the page does not load and highlight it again.
    if (TSourceTextRichEdit* viewer = SourceTextViewer(); viewer && viewer->LineCount() < 2)
      ShowSourceTextWithKeyWords(CVGridKWs(), false);
  });
  statusBar()->installEventFilter(
      new TEventHandlerFilter(this, QEvent::MouseButtonDblClick, [this](QEvent*) { StatusBarDblClick(); }));
  // The mouse over a plot cell tells of the hit beneath it.
  plot->setMouseTracking(true);
  plot->viewport()->installEventFilter(new TEventHandlerFilter(this, QEvent::MouseMove, [this, plot](QEvent* event) {
    // The flag keeps a mouse move that arrives while another is being handled from starting a
    // second look-up inside the first.
    if (fInMouseMove || !fData) return;
    fInMouseMove = true;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = plot->indexAt(at);
    // The shown column is translated to the list's own column before it is compared, because the
    // two numbers need not agree.
    if (index.isValid() && plot->Original_Column(index.column()) == TKWPlotList::kColPlot) {
      const QRect cell = plot->visualRect(index);
      // The position is measured from the cell's left edge: with the mouse at 340 and a cell
      // starting at 300 that is 200 wide, pixel 40 of 200 is asked about.
      PlotPositionInfo(index.row(), at.x() - cell.left(), cell.width());
    }
    fInMouseMove = false;
  }));

  OpenFileInBrowserOrEditor = [this](const std::string& path) {
    // The name comes from the document: only a text to view or edit is handed to the desktop,
    // never something it would run.
    if (!SafeToOpenOnDesktop(path)) {
      ShowNotice(TMessageKind::kWarning, "Cannot open " + path + ": it is not a plain file to view or edit.");
      return;
    }
    // Building the URL from a local file keeps characters such as # or ? in a file name from being
    // read as parts of a web address.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
}

bool TFormKeyWords::MenuItemClickEvents(int32_t command, QObject*) {
  if (command == kTagMainToolbar) {
    SShowOrHideToolbar(!IIsToolbarShowing());
    return false;  // the base keeps the status bar in step
  }
  return false;
}

// ---- cell tweaks and headings

void TFormKeyWords::CVGridTweak_KWs(int32_t column, int32_t row, TGrid_data_rec& cell) {
  // Row -1 is the heading, which gets no colours here.
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc || row < 0) return;
  // A grid row and a list entry are different numbers. A row that stands for no entry fails the
  // index test and keeps its plain look, and the list is not read with a bad index.
  const int32_t entry = CVGridKWs()->RowToCVBaseListRow(row);
  const TKeyWordList& list = doc->KWs();
  if (!list.ValidIndex(entry)) return;
  // The two colours are independent, one for the text and one for the background, so a negative
  // key word with joined forms gets both.
  if (list.KeywordData(entry).Negative()) cell.fTextColour = kNegativeDisplayColour;
  if (column >= TKeyWordList::kColRefFreq && column <= TKeyWordList::kColP && list.GetHasJoined(entry))
    cell.fBackgroundColour = kMarkedDisplayColour;
}

void TFormKeyWords::CVGridTweak_Plot(int32_t column, int32_t row, TGrid_data_rec& cell) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc) return;
  if (row < 0) {
    // The heading is chosen from the document's settings each time the cell is tweaked, so it
    // names the score that the settings ask for at that moment.
    if (column == TKWPlotList::kColKeyness)
      cell.fText = Res16(doc->KWSettings().Get(K::plot_shows_BIC) ? R::CVBIC_Score : R::CVLogLikelihood);
    return;
  }
  // Kind, value and text are replaced together. Setting the text alone would leave the cell with
  // its numeric kind and the old number behind the words.
  if (row == 0 && column >= TKWPlotList::kColDispersion && column <= TKWPlotList::kColLinks) {
    cell.fValueKind = kCellText;
    cell.fValue = kNoValue;
    cell.fText = kNotApplicableText;
    cell.fFilled = true;
  }
}

void TFormKeyWords::CVGridTweak_Filenames(int32_t, int32_t row, TGrid_data_rec& cell) {
  // The column is not looked at, so the colour covers the whole row of a text whose status is 0.
  // The heading, row -1, is left out.
  if (row >= 0 && cell.fFileStatus == 0) cell.fTextColour = kMarkedDisplayColour;
}

void TFormKeyWords::AdjustColumnHeading(TCV_Grid& grid, int32_t column, std::u16string& heading) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  // The heading is changed in place, so returning early leaves the text it came with. Only
  // key-words lists counted by texts go further.
  if (!doc || grid.ListType() % 128 != kListKeyWords || !doc->KWSettings().Get(K::texts_not_tokens)) return;
  if (column == TKeyWordList::kColFreq || column == TKeyWordList::kColRefFreq)
    heading = F16(R::CVXCount, Res(R::CVToken));
  else if (column == TKeyWordList::kColFreqShare || column == TKeyWordList::kColRefShare)
    heading = F16(R::CVAsPercentOfX, Res(R::CVTexts));
}

// ---- double clicks

void TFormKeyWords::DblClickOtherCell(TCV_Grid& grid, int32_t column, int32_t row, int32_t listRow) {
  // Here row counts grid rows and listRow counts list entries. Cell texts and plot data are read
  // by row; lemmas, associates and file names by listRow. Mixing them up would show another
  // entry's data.
  T_WholeKeywordsHolder* doc = KeyWordsData();
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!doc || !list) return;
  const auto editSetColumn = [&grid, row, column] {
    EditSetColumnForSelection(&grid, RelevantAffixesOfStringData(grid.CellData(row, column)));
  };
  // The remainder by 128 folds a list type that has 128 added onto its base type: 139 is treated
  // as 11.
  switch (grid.ListType() % 128) {
    case kListKeyWords:
      if (column == TKeyWordList::kColLemmas) {
        TStringsWithObjects lines;
        list->AddJoinedWordDataToStringlist(listRow, lines);
        // A word without joined forms opens no window, so an earlier lemma window is not emptied.
        if (lines.empty()) break;
        TFormLemmaShower& viewer = FormLemmaShower();
        viewer.SetTheHeaders({{QString::fromStdU16String(Res16(R::CVVariants)), 80},
                              {QString::fromStdU16String(Res16(R::CVFrequency)), 20}});
        viewer.CopyStringData(lines);
        viewer.setWindowTitle(QString::fromStdU16String(Res16(R::CVLemmaForms)));
        viewer.show();
      } else if (column == TKeyWordList::kColSet || IsSetColumn(column, &grid)) {
        editSetColumn();
      }
      break;
    case kListKWDatabase:
      if (column == TKWDBList::kColWord || column == TKWDBList::kColClustersOrAssociates) {
        // Associates can be listed only when the document itself was opened as a key-word
        // database, not merely because the grid shows one.
        if (doc->MainFile.ListType() != kListKWDatabase) break;
        std::u16string word = MainWordText(grid, row);
        const std::u16string upper = QString::fromStdU16String(word).toUpper().toStdU16String();
        // A negative answer leaves before the tab is renamed or shown, so the associates page
        // never carries the title of a word whose list could not be filled.
        if (doc->KWDBList().FillAListOfAssociatesOf_KKWDnumber(listRow) < 0) break;
        Pager()->setTabText(kPageAssociates, QString::fromStdU16String(F16(R::CVAssociatesOfS, U8(upper))));
        Pager()->setTabVisible(kPageAssociates, true);
        ToolWindowList().AddLastAction(kActionListEdited);
        Pager()->setCurrentIndex(kPageAssociates);
        // The list has been refilled underneath the grid, so the grid must be told to read it
        // again.
        if (TCV_Grid* associates = CVGridAssociates(); associates->List()) associates->RefreshGrid();
      } else if (column == TKWDBList::kColSet || IsSetColumn(column, &grid)) {
        editSetColumn();
      }
      break;
    case 11:
      if (column == TKWPlotList::kColPlot) {
        const TKWPlot_entry_rec rec = doc->KWPlots().PlotData(row);
        std::vector<int32_t> positions;
        // The position is taken as an unsigned 32-bit number and limited before the cast:
        // 3000000000 becomes 2147483647 instead of turning negative.
        for (const TV2GeneralPlotDataRec& hit : rec.plot_positions.Items())
          positions.push_back(static_cast<int32_t>(std::min<uint32_t>(hit.position, INT32_MAX)));
        ShowPlotPositionDetails(rec.hits, rec.w, positions);
      }
      break;
    case 15:
      if (column == TKWDBAssociateList::kColSet || IsSetColumn(column, &grid)) editSetColumn();
      break;
    case 17:
      // The cast guards against a list of another class. The callback is tested as well, since
      // calling an empty std::function throws.
      if (auto* stats = dynamic_cast<TCVStatsList*>(list)) {
        const std::string name = StatsEntryFullName(*stats, listRow);
        if (!name.empty() && OpenFileInBrowserOrEditor) OpenFileInBrowserOrEditor(name);
      }
      break;
    default:
      break;
  }
}

// ---- computing from a grid

void TFormKeyWords::PPlot(TCV_Grid& grid) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!IsToolDataGrid(&grid) || !doc) return;
  ShowProgressAtCentre();
  {
    TBusyCursor busy;
    // Links are computed after the plots and only when these succeeded, so a failed run adds no
    // note and records no action. The grids are refreshed either way.
    if (doc->ComputePlots()) {
      doc->AddOneLaterNote(F16(R::CVProcedureEquals, Res(R::CVPlots)), u"");
      doc->ComputeAllLinks();
      ToolWindowList().AddLastAction(kActionPlotsComputed);
    }
  }
  RefreshAfterDataChange();
  ProgressClass().Hide();
  // The limits are reported after the busy cursor's block has ended and the progress is hidden, so
  // the dialogs do not open under either. Both messages can appear, one after the other.
  if (doc->KWLinks().links_limit_reached)
    Corvane_error_dlgs_1::LimitOfKeywordLinksReached(this, doc->KWSettings().Get(K::max_link_positions));
  if (doc->KWPlots().sw_limit_reached)
    Corvane_error_dlgs_1::LimitOfConcordanceEntriesReached(
        this, GetConcSaveRec().Get(TConcSettingsRec32::EntriesWantedPerSw));
}

bool TFormKeyWords::ComputeLinksOrClusters(TCV_Grid& grid, bool links) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!IsToolDataGrid(&grid) || !doc) return false;
  // Links and clusters are worked out within a single text, so a key-words list made from several
  // texts is turned away before anything is computed.
  if (doc->KWSettings().Get(K::several_texts)) {
    Corvane_error_dlgs_2::KeyWordsPlotIsOneTextFileOnly(this);
    return false;
  }
  bool ok = false;
  {
    TBusyCursor busy;
    SetPanicState(kRunOn);
    ShowProgressAtCentre();
    ok = doc->ComputeAllLinks();
    ProgressClass().Hide();
  }
  // A failed run returns without a note or a refresh. A run that finds no links is different: the
  // user is told and the grids are refreshed, because the computation has been done. Both answer
  // false.
  if (!ok) return false;
  if (doc->KWLinks().Count() == 0) {
    Corvane_error_dlgs_1::NoKeyWordLinksFound(this);
    RefreshAfterDataChange();
    return false;
  }
  doc->AddOneLaterNote(F16(R::CVProcedureEquals, Res(links ? R::CVLinks : R::CVClusters)), u"");
  // From a grid of kind 14 or 17 the data is refreshed and the page stays. From other kinds the
  // window moves to the links or clusters page instead, without calling the refresh here.
  if (grid.GridKind() == 14 || grid.GridKind() == 17) {
    ToolWindowList().AddLastAction(kActionPlotsComputed);
    RefreshAfterDataChange();
  } else {
    Pager()->setCurrentIndex(links ? kPageLinks : kPageClusters);
  }
  return true;
}

void TFormKeyWords::AAssociates(TCV_Grid& grid) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!IsToolDataGrid(&grid) || !doc || doc->MainFile.ListType() != kListKWDatabase) return;
  // The question comes before the first change, so refusing leaves the associates, the notes and
  // the last action as they were.
  if (!Corvane_error_dlgs_2::OKToDoX(this, Res(R::CVReComputeAssociates), kHelpRecomputeAssociates)) return;
  {
    TBusyCursor busy;
    ShowProgressAtCentre();
    TKWDBList& db = doc->KWDBList();
    db.ComputeAllAssociates(doc->KWs().KWStats().Count());
    doc->AddOneLaterNote(F16(R::CVProcedureEquals, Res(R::CVReComputeAssociates)), u"");
    doc->AddNoteDetails(db.DetailsOfCurrentSettings(), 2);
  }
  ProgressClass().Hide();
  ToolWindowList().AddLastAction(kActionPlotsComputed);
  RefreshAfterDataChange();
}

void TFormKeyWords::FFindFiles(TCV_Grid& grid) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!IsToolDataGrid(&grid) || !doc) return;
  const TCVStatsList& stats = doc->KWs().KWStats();
  // An unset callback and an empty choice are treated alike: both lead to the question whether to
  // use the texts of the list itself.
  std::vector<std::string> texts = ChosenTexts ? ChosenTexts() : std::vector<std::string>{};
  if (texts.empty()) {
    // Refusing ends the search here and asks the shell to let the user choose texts; the details
    // window is not touched.
    if (!Corvane_error_dlgs_1::NoTextsChosenSoUseThese(this, doc->OpenedFilename, stats.Count())) {
      PostToShell(kCodeChooseTexts);
      return;
    }
    for (int32_t i = 0; i < stats.Count(); ++i) {
      const std::string name = StatsEntryFullName(stats, i);
      if (!name.empty()) texts.push_back(name);
      MyYieldProcess();
    }
  }
  std::vector<std::u16string> words;
  // Rows that stand for no list entry are skipped. FlagsFromSW runs before the tests for empty and
  // repeated words, so both judge the word as that call leaves it.
  for (const int32_t row : grid.GetSelectedRowsAsList()) {
    if (grid.RowToCVBaseListRow(row) < 0) continue;
    std::u16string word = MainWordText(grid, row);
    FlagsFromSW(word);
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  // The window is made once and used again for later searches. It stays a child of this one, which
  // deletes it, while the Qt::Window flag makes it a separate window on the screen.
  if (!fExtraDetails) {
    fExtraDetails = new TFormExtraDetails(this);
    fExtraDetails->setWindowFlag(Qt::Window);
  }
  // Results of the previous search must go before the new words and file names are put in, because
  // the window outlives each search.
  fExtraDetails->ClearForNewSearch(false, true);
  fExtraDetails->AddHighlightWords(words, static_cast<int32_t>(words.size()));
  fExtraDetails->ListOfPotentialFilenames() = texts;
  // When no frequencies can be computed the list box gets a line saying so, so the user does not
  // face an unexplained empty window.
  if (!fExtraDetails->ComputeWordFrequencies(words, nullptr, nullptr))
    fExtraDetails->StyledListboxFiles->addItem(QString::fromStdU16String(Res16(R::CVNoFilesPresentOnDisk)));
  fExtraDetails->show();
}

void TFormKeyWords::SSummaryStats(TCV_Grid& grid) {
  if (!IsToolDataGrid(&grid) || grid.ListType() % 128 != kListKeyWords) return;
  if (!fBreakdown) {
    fBreakdown = new TFormBreakdown(this);
    fBreakdown->setWindowFlag(Qt::Window);
  }
  // The column passed on is at least 1: a current column of 0 or -1 becomes 1, while 4 stays 4.
  fBreakdown->SetTheHeaders(std::max(grid.CurrentTrueColumn(), 1), grid.List(), BreakdownCallback);
  fBreakdown->show();
}

void TFormKeyWords::SShowOrHideToolbar(bool show) { ContainBoxMainTop()->setVisible(show); }

// Asking for visibility relative to this window gives the toolbar's own state even while the whole
// window is hidden, when a plain visibility test would answer false.
bool TFormKeyWords::IIsToolbarShowing() const { return ContainBoxMainTop()->isVisibleTo(this); }

void TFormKeyWords::GGetSaveToClipboardChoices(TCV_Grid& grid) {
  if (IsToolDataGrid(&grid) && grid.ListType() % 128 == kListKeyWords) FormChooseClipboardFormat();
}

void TFormKeyWords::CVGridKWPLotSelectCell(int32_t row) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc || row < 0) return;
  // The record counts grid rows from 1, so row 4 is kept as 5.
  TContextHitnumAndWordnum_rec& last = doc->KWPlots().LastGoodContextHitnumAndWordNumRec;
  // Stepping selects its own row: the hit it reached stays.
  if (last.grid_row_number == row + 1) return;
  // A newly chosen row starts afresh. Hits count from 0, so -1 means that none has been reached
  // yet.
  last = TContextHitnumAndWordnum_rec{};
  last.grid_row_number = row + 1;
  last.hitnum = -1;
}

// ---- conditions and clouds

void TFormKeyWords::ShowConditionWindow(TCV_Grid& grid, int32_t actionTag, int32_t helpContext) {
  if (!IsToolDataGrid(&grid)) return;
  // One window serves finding, deleting and colouring in turn, so what the previous use left is
  // cleared before the new headings are set. A window just made has nothing to clear.
  if (!fConditions)
    fConditions = new TFormTestWhether(this);
  else
    fConditions->ClearTheDecks();
  fConditions->SetTheHeaders(&grid.AsGridView(), actionTag, helpContext);
  fConditions->show();
}

void TFormKeyWords::ShowWordCloudOfGrid(TCV_Grid& grid) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!IsToolDataGrid(&grid) || !list) return;
  if (!fWordCloud) {
    fWordCloud = new TFormWordCloud(this);
    fWordCloud->setWindowFlag(Qt::Window);
  }
  // The cursor is kept in the list, so it is put back to the start in case an earlier cloud left
  // it further on.
  list->SetCloudCursor(0);
  // A document not opened from a file has no opened name, so its suggested name goes into the
  // cloud's title.
  const std::string file = fData->OpenedFilename.empty() ? fData->SuggestedFilename : fData->OpenedFilename;
  fWordCloud->ComputeTheCloud(list, F16(R::CVListTypeCloudFromFile, list_type_as_string(list->ListType()), file));
  fWordCloud->show();
}

// ---- source text

TSourceTextRichEdit* TFormKeyWords::SourceTextViewer() const {
  // Gives nullptr when the page's control is of another class, so callers test the result before
  // using it.
  return dynamic_cast<TSourceTextRichEdit*>(SourceTextRichEdit1());
}

int32_t TFormKeyWords::KeyWordsHighlightedCount(int32_t runningWords, int32_t count) {
  // The longer the text, the fewer words are marked. With 100000 running words, 25 percent of the
  // limit is used and 75 / 12 gives 6, plus 1 is 7. An empty text gives 9, one just below the
  // limit 1, and from the limit on 0. The result never exceeds count, so a list of 3 gives at most
  // 3.
  if (runningWords >= kHighlightRunningWordsLimit || count <= 0) return 0;
  const int32_t running = std::max(runningWords, 0);
  const int32_t n = (100 - static_cast<int32_t>(int64_t{running} * 100 / kHighlightRunningWordsLimit)) / 12;
  return std::min(n + 1, count);
}

std::vector<std::u16string> TFormKeyWords::WordsToHighlight(TCV_Grid* grid) const {
  std::vector<std::u16string> words;
  const T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc) return words;
  const TKeyWordList& list = doc->KWs();
  const auto add = [&words](std::u16string w) {
    if (!w.empty() && std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  };
  // The selection counts only when the grid shows this very list. Entry numbers from a plot or
  // links grid would point at other words here.
  if (grid && grid->List() == &list)
    for (const int32_t entry : grid->SelectedListRows())
      if (list.ValidIndex(entry)) add(list.KWWordAsString(entry));
  // The first words of the list follow the selected ones, and repeats are dropped, so a selected
  // word that is also among the first appears once. The count never exceeds the list, so the
  // indexes stay within it.
  const int32_t first = KeyWordsHighlightedCount(doc->KWSettings().Get(K::running_words, 0), list.Count());
  for (int32_t i = 0; i < first; ++i) add(list.KWWordAsString(i));
  return words;
}

bool TFormKeyWords::ShowSourceTextWithKeyWords(TCV_Grid* grid, bool force) {
  TSourceTextRichEdit* viewer = SourceTextViewer();
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!viewer) return false;
  // Clearing comes first, so a failure later on leaves an empty viewer rather than the previous
  // document's text, and the page tries again when it is next opened.
  viewer->clear();
  if (!doc) {
    ToolWindowList().AddLastAction(kActionPageChanged);
    RefreshAfterDataChange();
    return false;
  }
  const K settings = doc->KWSettings();
  const TCVStatsList& stats = doc->KWs().KWStats();
  // With several texts there is no single one to show, so a message stands in for it. The list of
  // texts on disk is offered only when a grid is given and force is set. This still answers true,
  // since the page has something to say.
  if (settings.Get(K::several_texts)) {
    viewer->setPlainText(QString::fromStdU16String(Res16(R::CVMultipleSourceTexts)));
    if (grid && force) {
      if (!fExtraDetails) {
        fExtraDetails = new TFormExtraDetails(this);
        fExtraDetails->setWindowFlag(Qt::Window);
      }
      fExtraDetails->ClearForNewSearch(true, true);
      fExtraDetails->ListOfPotentialFilenames() = ExistingStatsTexts(stats);
      // The window is shown only when at least one text exists on disk, so an empty list never
      // pops up.
      if (!fExtraDetails->ListOfPotentialFilenames().empty()) {
        for (const std::string& name : fExtraDetails->ListOfPotentialFilenames())
          fExtraDetails->StyledListboxFiles->addItem(QString::fromStdString(name));
        fExtraDetails->show();
      }
    }
    return true;
  }

  bool shown = false;
  {
    TBusyCursor busy;
    viewer->setLineWrapMode(QTextEdit::WidgetWidth);
    viewer->setLayoutDirection(ReadsRightToLeft(static_cast<uint32_t>(settings.Get(K::LCID))) ? Qt::RightToLeft
                                                                                              : Qt::LeftToRight);
    // The font name is cut to 101 characters and the size raised to at least 9, so a stored size
    // of 6 is shown as 9.
    const std::u16string fontName = settings.Get(K::FontName).substr(0, 101);
    viewer->SetTextFont(QString::fromStdU16String(fontName), std::max<int32_t>(9, settings.Get(K::FontSize)));
    const TTextsett_rec32 text = GetTextSettings();
    viewer->SetMarkup(text.IgnoreTagOpening(0), text.IgnoreTagClosing(0), GetIgnoreTagsSpan());
    viewer->SetKeyWordsBold(true);

    const std::vector<std::u16string> words = WordsToHighlight(grid);
    // The text of the statistics list's first entry; a list saved without one names its source.
    std::string name = stats.Count() > 0 ? StatsEntryFullName(stats, 0) : std::string();
    // A name that is empty or no longer on disk is replaced by the source name from the settings,
    // which is then put through the same test before loading.
    if (name.empty() || !DriveAndFileExist(name)) name = U8(settings.Get(K::source_name));
    if (!name.empty() && DriveAndFileExist(name) && viewer->LoadedASourceText(name)) {
      shown = true;
      // The viewer is kept from text to text, so the words of the previous one are removed before
      // the new ones are added.
      viewer->SearchList().Clear();
      for (const std::u16string& w : words) viewer->SearchList().AddedSearchWords(w);
      if (!words.empty()) {
        // Words are joined with commas and none in front: two words a and b give the line <a,b>.
        std::u16string joined;
        for (const std::u16string& w : words) joined += (joined.empty() ? u"" : u",") + w;
        const std::u16string countLine =
            u"<" + F16(R::CVTopNWordsOfNHighLighted, static_cast<int64_t>(words.size()),
                       static_cast<int64_t>(doc->KWs().Count())) + u">";
        const std::u16string wordsLine = u"<" + joined + u">";
        // The count, the words and a blank line go above the text. The end marker must be exactly
        // the second of these lines, so both uses share one string.
        viewer->InsertLinesAtTop({countLine, wordsLine, u""});
        viewer->SetHeaderEndMarker(wordsLine);
      }
      // The flag and the percentage are set before highlighting because its progress calls let
      // events through, and a double click on the status bar reads both. Resetting the percentage
      // keeps the last run's figure out of that question.
      fSourceTextLoading = true;
      fSourceTextPercent = 0;
      DecideWhetherToHighlightNow(*viewer, [this](int32_t percent) { SourceTextProgress(percent); });
      fSourceTextLoading = false;
      viewer->ScrollToStart();
    }
  }
  ToolWindowList().AddLastAction(kActionPageChanged);
  RefreshAfterDataChange();
  return shown;
}

bool TFormKeyWords::ShowSourceTextOfRow(TCV_Grid& grid) {
  // The viewer is filled before the page is switched, so the page-change handler finds a text
  // there and does not start loading it again. On failure the page stays where it is.
  if (!IsToolDataGrid(&grid) || !ShowSourceTextWithKeyWords(&grid, false)) return false;
  Pager()->setCurrentIndex(kPageSourceText);
  return true;
}

// ---- status bar

void TFormKeyWords::StatusBarPanelClick(int32_t panel) {
  TMainToolsForm::StatusBarPanelClick(panel);
  if (!fData || (panel != kPanelPreviousHit && panel != kPanelNextHit)) return;
  // Panels are looked up by object name, such as panel2 for number 2. A disabled label swallows
  // the click; a label that is not found does not stop it.
  if (QLabel* label = statusBar()->findChild<QLabel*>(QStringLiteral("panel%1").arg(panel)); label && !label->isEnabled())
    return;
  // The same two panels serve both pages: on the plot they step through hits, on the source text
  // through highlighted key words. On other pages they do nothing.
  const int32_t direction = panel == kPanelNextHit ? 1 : -1;
  if (Pager()->currentIndex() == kPagePlot) {
    StepPlotHit(direction);
  } else if (Pager()->currentIndex() == kPageSourceText) {
    if (TSourceTextRichEdit* viewer = SourceTextViewer()) direction > 0 ? viewer->GotoNextKW() : viewer->GotoPreviousKW();
  }
}

bool TFormKeyWords::StepPlotHit(int32_t direction) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc) return false;
  TKWPlotList& plots = doc->KWPlots();
  // The row is filled in by the call and starts at -1, so a step that finds no further hit is
  // recognised and answers false without moving the selection.
  int32_t row = -1;
  const TGeneralPlotDataList* list = plots.NextGeneralPlotList(direction, row);
  if (!list || row < 0) return false;
  const TContextHitnumAndWordnum_rec& hit = plots.LastGoodContextHitnumAndWordNumRec;
  // Moving the selection runs CVGridKWPLotSelectCell, which would wipe the hit just reached if its
  // recorded row were not the one being selected.
  if (CVGridPlot()->List() == &plots) CVGridPlot()->SetCurrentRow(row);
  // A hit without context is still a completed step, so the answer is true although the status bar
  // gets no new text.
  if (hit.ctx.empty()) return true;
  ShowRowStatus(this, row, plots.TotalRowCount(), kPanelMessage,
                F16(R::CVHitWordContext, int64_t{hit.hitnum} + 1, int64_t{hit.wrdnum}, U8(hit.ctx)));
  return true;
}

bool TFormKeyWords::PlotPositionInfo(int32_t row, int32_t pixel, int32_t cellWidth) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc) return false;
  TKWPlotList& plots = doc->KWPlots();
  if (row < 0 || row >= plots.TotalRowCount()) return false;
  // A local record receives the hit found, so the result for the mouse is kept apart from the hit
  // that stepping has reached.
  const TKWPlot_entry_rec rec = plots.PlotData(row);
  const int32_t word = TCVPlottingList::WordNumFromPlotPixelPosition(rec.plot_positions, rec.IsOverallEntry,
                                                                     cellWidth, pixel, rec.words_in_file);
  TContextHitnumAndWordnum_rec found;
  // The overall entry takes its length from the plot positions, the others from their own word
  // count. Using the wrong one would put the nearest hit in the wrong place.
  const int32_t scale = rec.IsOverallEntry ? rec.plot_positions.WordsInFile() : rec.words_in_file;
  if (!plots.NearestContextWord(rec.plot_positions, scale, found, row + 1, cellWidth, word)) return false;
  if (found.ctx.empty()) return false;
  ShowRowStatus(this, row, plots.TotalRowCount(), kPanelMessage,
                F16(R::CVHitWordContext, int64_t{found.hitnum} + 1, int64_t{found.wrdnum}, U8(found.ctx)));
  return true;
}

void TFormKeyWords::StatusBarDblClick() {
  // Only answers while highlighting is running and its page is in front. This runs inside the
  // progress call's event handling, so highlighting waits while the question is open. The
  // percentage is copied beforehand for the question's text.
  TSourceTextRichEdit* viewer = SourceTextViewer();
  if (!viewer || !fSourceTextLoading || Pager()->currentIndex() != kPageSourceText) return;
  const std::string at = std::to_string(fSourceTextPercent) + "%";
  if (Corvane_error_dlgs_2::OKToDoX(this, FormatResource(R::CVStopAt, at), kHelpStopHighlighting)) viewer->Stop();
}

}  // namespace corvane
