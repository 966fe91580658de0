// The key-words main window.
#include "toolwindow/keywords_mainapr2012.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include <filesystem>

#include "foundation/batch_procs.h"
#include "foundation/chosen_file_rec.h"
#include "foundation/statslist.h"
#include "keywords/kwlinklist.h"
#include "keywords/kwplotlist.h"
#include "keywords/quickkeywords.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/lemmashower.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/multitoolbase_grid.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/sourcetextrichedit.h"

namespace corvane {

namespace {

using K = CV_keywords_settings_type32;

constexpr int32_t kSourceTextTag = 27;
constexpr int32_t kHelpNotEnoughLists = 2430;

// Tags of the window's own commands.
constexpr int32_t kTagNew = 8;
constexpr int32_t kTagCopy = 22;
constexpr int32_t kTagHighlight = 40;
constexpr int32_t kTagCloseWindow = 91;
constexpr int32_t kTagLastFile = 161;
constexpr int32_t kTagNothing = 211;
// Asks the controller for a new instance of the tool.
constexpr uint16_t kCodeNewInstance = 4602;

// One grid tab. The list type decides which of the document's lists AttachListsToGrids puts in the
// grid; the grid kind decides how SortGridByColumn and EditTypingChange treat it.
struct TGridPage {
  const char* caption;
  int32_t listType;
  int32_t gridKind;
};
// The order of the rows is the order of the tabs, and a grid's place in fGrids equals its tab
// index, so the page constants have to agree with it. For example "links" is the third row and
// gets index 2.
constexpr TGridPage kGridPages[] = {
    {"KWs", kListKeyWords, 11},   {"plot", 11, 16},        {"links", 18, 17},    {"clusters", 24, 14},
    {"KW database", kListKWDatabase, 12}, {"associates", 15, 13}, {"filenames", 17, 9},
};

// Drops the folder and only the last extension: "emma.v2.lst" gives "emma.v2".
std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

// Builds the widgets first, then hands the pager over, sets the pages up, registers them with the
// tool window list and wires the grid events. Later steps rely on earlier ones, as
// PrepareGridsAndPages does on Pager() and fGrids.
TFormKeyWords::TFormKeyWords(TDataModuleCorvane& dataModule, QWidget* parent) : TMainToolsForm(dataModule, parent) {
  setObjectName(QStringLiteral("FormKeywords"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);

  fToolPanel = new QWidget(central);
  auto* panelLayout = new QVBoxLayout(fToolPanel);
  fToolLabel = new QLabel(QStringLiteral("KeyWords"), fToolPanel);
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(53);
  fToolLabel->setFont(font);
  fVersionLabel = new QLabel(fToolPanel);
  panelLayout->addWidget(fToolLabel);
  panelLayout->addWidget(fVersionLabel);
  layout->addWidget(fToolPanel);

  auto* pager = new QTabWidget(central);
  pager->setTabPosition(QTabWidget::South);
  for (const TGridPage& p : kGridPages) {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new TCV_Grid(p.listType, p.gridKind, page);
    pageLayout->addWidget(grid);
    // Taken before addTab, so the count is the index this page is about to get.
    fGrids[pager->count()] = grid;
    grid->Events().OnSortByColumn = [this](TCV_Grid& g, int32_t column) { SortGridByColumn(g, column); };
    // With this window as the context object, Qt drops the connection when either the grid or the
    // window is destroyed.
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this, grid](const QModelIndex& index) { DDblClickCell(*grid, index.column(), index.row()); });
    pager->addTab(page, QString::fromLatin1(p.caption));
  }
  {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    fSourceText = new TSourceTextRichEdit(page);
    fSourceText->setReadOnly(true);
    fSourceText->setProperty(kWindowTagProperty, kSourceTextTag);
    pageLayout->addWidget(fSourceText);
    page->setProperty(kWindowTagProperty, kSourceTextTag);
    pager->addTab(page, QStringLiteral("source text"));
  }
  {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    fNotes = new QPlainTextEdit(page);
    fNotes->setProperty(kWindowTagProperty, kNotesTag);
    pageLayout->addWidget(fNotes);
    page->setProperty(kWindowTagProperty, kNotesTag);
    pager->addTab(page, QStringLiteral("notes"));
  }
  layout->addWidget(pager);
  setCentralWidget(central);

  fToolBar = addToolBar(QStringLiteral("ContainBoxMainTop"));
  fEditTyping = new QLineEdit(fToolBar);
  fEditTyping->setObjectName(QStringLiteral("EditTyping"));
  fToolBar->addWidget(fEditTyping);
  fCaseSensitive = new QCheckBox(QStringLiteral("case sensitive"), fToolBar);
  fToolBar->addWidget(fCaseSensitive);
  fTypeMode = new QComboBox(fToolBar);
  // The position of each item is the mode number that EditTypingChange switches on: 0 typing, 1
  // nothing, 2 editing. Reordering the items would change what typing does.
  fTypeMode->addItems({QStringLiteral("typing"), QStringLiteral("nothing"), QStringLiteral("editing")});
  fToolBar->addWidget(fTypeMode);
  connect(fEditTyping, &QLineEdit::textChanged, this,
          [this](const QString& text) { EditTypingChange(text.toStdU16String()); });
  connect(fTypeMode, &QComboBox::currentIndexChanged, this, [this](int index) { SetKeyPressMode(index); });
  // Needed before PrepareGridsAndPages, which reaches the tabs through Pager().
  SetPager(pager);

  PrepareGridsAndPages();
  TOneToolWindowList& pages = ToolWindowList();
  pages.Clear();
  TToolWindowsSetup setup;
  setup.main_form = this;
  setup.pager = pager;
  setup.menu_on_click = this;
  setup.status_bar = statusBar();
  pages.SetupToolWindows(setup);

  CurrentFile().ListType = kListNone;
  SetWindowCaption(this, "", false);
  WireKeyWordsGridEvents();
  WireLastGridEvents();
  InstallStartupIdleHandler();
  // No document exists yet, so this puts the window into its state without data.
  RefreshAfterDataChange();
}

TFormKeyWords::~TFormKeyWords() {
  // Set before CloseData so that SettingsChanged returns at once if closing the document sets it
  // off while the window is being torn down.
  fDestroying = true;
  CloseData(false);
  ToolWindowList().Clear();
}

// The cast is unchecked. It holds because the code here fills fData from MakeKeyWordsDocument and
// both factory overrides return the same type. Without a document the result is null, which
// callers test for.
T_WholeKeywordsHolder* TFormKeyWords::KeyWordsData() const { return static_cast<T_WholeKeywordsHolder*>(fData.get()); }

// Builds the document for both list types. Without callbacks, both function objects are passed on
// empty. The callbacks look up fData when they are called, so they do nothing for a document still
// being read outside it, as in OpenBatchListFromStream, if no other one is open.
std::unique_ptr<T_WholeKeywordsHolder> TFormKeyWords::MakeKeyWordsDocument(int32_t listType, bool withCallbacks) {
  TOnMainListEntriesKnown entries;
  TOnFileInformation dud;
  if (withCallbacks) {
    entries = [this](int32_t n) {
      if (fData && ToolWindowList().CurrentGrid()) ShowEntryCount(this, n);
    };
    dud = [this](const TChosenFileDetailsFullRec& file) {
      if (T_WholeKeywordsHolder* doc = KeyWordsData()) doc->dud_compute_files.Add(file.FullFilename());
    };
  }
  return std::make_unique<T_WholeKeywordsHolder>([this] { return GetCentreofMainForm(); }, entries, dud, listType,
                                                 Global_stopLemmaMatchLoaded[2], Global_stopLemmaMatchLoaded[0],
                                                 TagHandler(), TagsToTranslate());
}

std::unique_ptr<TCorvaneholder> TFormKeyWords::CreateDataHolderForKind(int32_t kind) {
  // The base class is called but its result is dropped; the holder returned is this window's own.
  // A kind other than the database type gives a key-words document.
  TMainToolsForm::CreateDataHolderForKind(kind);
  return MakeKeyWordsDocument(kind == kListKWDatabase ? kListKWDatabase : kListKeyWords, false);
}

std::unique_ptr<TCorvaneholder> TFormKeyWords::NewToolDataHolder(int32_t kind) {
  TMainToolsForm::NewToolDataHolder(kind);
  // Same choice of type as CreateDataHolderForKind, but this document reports its entry count and
  // its dud files to the window.
  return MakeKeyWordsDocument(kind == kListKWDatabase ? kListKWDatabase : kListKeyWords, true);
}

// ---- pages

TCV_Grid* TFormKeyWords::GridOfListType(int32_t listType) const {
  // The first grid of that type wins; null means that no tab shows it, so callers have to test.
  for (TCV_Grid* grid : fGrids)
    if (grid && grid->ListType() == listType) return grid;
  return nullptr;
}

// Leaves the window in the key-words layout with that page in front, even though no document is
// open yet.
void TFormKeyWords::PrepareGridsAndPages() {
  for (TCV_Grid* grid : fGrids)
    if (grid) grid->ClearList();
  for (int32_t i = 0; i < kPageCount; ++i) Pager()->setTabVisible(i, i != kPageKWDB && i != kPageAssociates);
  ShowPagesForListType(kListKeyWords);
}

void TFormKeyWords::SetPagesForListType(int32_t listType) {
  // The plain numbers are the list types of the other key-words tabs in kGridPages, so 18, the
  // links, shows the same set of tabs as the key words. A type in neither group leaves only the
  // file names and the notes visible.
  const bool kws = listType == kListKeyWords || listType == 11 || listType == 17 || listType == 18 || listType == 24;
  const bool database = listType == kListKWDatabase || listType == 15;
  QTabWidget* pager = Pager();
  for (int32_t page : {kPageKWs, kPagePlot, kPageLinks, kPageClusters, kPageSourceText}) pager->setTabVisible(page, kws);
  pager->setTabVisible(kPageKWDB, database);
  pager->setTabVisible(kPageAssociates, database);
  pager->setTabVisible(kPageFilenames, true);
  pager->setTabVisible(kPageNotes, true);
}

bool TFormKeyWords::ShowPagesForListType(int32_t listType) {
  // Stays -1 for a type without a page of its own here. Tabs and current page are then left alone,
  // and the method still returns true.
  int32_t page = -1;
  if (listType == kListKeyWords)
    page = kPageKWs;
  else if (listType == kListKWDatabase)
    page = kPageKWDB;
  else if (listType == 15)
    page = kPageAssociates;
  if (page >= 0) {
    // The tabs are made visible before one is selected, since the wanted page may have been hidden
    // until now.
    SetPagesForListType(listType);
    Pager()->setCurrentIndex(page);
  }
  return true;
}

// Plots and links are computed only when one of the pages that need them is first shown. The flags
// in the settings stop a second computation, and links are tried only once the plots are there.
void TFormKeyWords::PageShown(TCV_Grid*) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!doc) return;
  const int32_t page = Pager()->currentIndex();
  if (page != kPagePlot && page != kPageLinks && page != kPageClusters) return;
  K settings = doc->KWSettings();
  if (settings.Get(K::plots_computed) && settings.Get(K::links_computed)) return;
  // Key words from several texts get no plots or links; the user is told so and the grids stay as
  // they are.
  if (settings.Get(K::several_texts)) {
    Corvane_error_dlgs_2::KeyWordsPlotIsOneTextFileOnly(this);
    return;
  }
  if (!settings.Get(K::plots_computed)) {
    ShowProgressAtCentre();
    const bool ok = doc->ComputePlots();
    emit plotsComputed(ok);
  }
  // The settings object is a copy taken before ComputePlots ran, so it has to be fetched again to
  // see the new plots_computed value.
  settings = doc->KWSettings();
  if (settings.Get(K::plots_computed) && !settings.Get(K::links_computed)) {
    ShowProgressAtCentre();
    const bool ok = doc->ComputeAllLinks();
    emit linksComputed(ok);
  }
  ProgressClass().Hide();
  // A grid without a list attached is passed over.
  for (TCV_Grid* grid : {CVGridPlot(), CVGridLinks(), CVGridKWClusters()})
    if (grid->List()) grid->RefreshGrid();
}

// Each grid kind has its own mix of setting sort levels from the column and turning the direction
// round. The sort itself runs once at the end for whichever kind was prepared.
void TFormKeyWords::SortGridByColumn(TCV_Grid& grid, int32_t column) {
  TCVBaseLemmaMatchCapableList* list = grid.List();
  if (!IsToolDataGrid(&grid) || !list || column < 0) return;
  // Asks the list which sort the clicked column stands for at level n and stores it there. Kind 11
  // does this for levels 0 and 1, the others that use it for level 0 only.
  const auto level = [list, column](int32_t n) { list->Set1Sort(n, list->HeaderColumnToSortNeeded(n, column)); };
  const auto toggle = [list] { list->ToggleMainSortAscends(); };
  switch (grid.GridKind()) {
    case 8:
      level(0);
      break;
    case 9:
      toggle();
      // The direction has been turned even if the list is of another class; only a TCVStatsList is
      // also switched to sorting by file name.
      if (auto* stats = dynamic_cast<TCVStatsList*>(list)) stats->SetSortToFNameSort();
      break;
    case 11:
      toggle();
      level(0);
      level(1);
      break;
    case 14:
      toggle();
      level(0);
      break;
    case 12:
    case 13:
    case 16:
    case 17:
      level(0);
      toggle();
      break;
    default:
      // An unlisted kind leaves before the sort, with nothing changed.
      return;
  }
  TBusyCursor busy;
  list->DoASort(column, 0, list->Count() - 1);
}

void TFormKeyWords::DDblClickCell(TCV_Grid& grid, int gridColumn, int32_t row) {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  if (!IsToolDataGrid(&grid) || !doc) return;
  // The clicked row is a row of the view, which can differ from the row in the list. A negative
  // answer means there is no entry behind it.
  const int32_t listRow = grid.RowToCVBaseListRow(row);
  if (listRow < 0) return;
  const int32_t column = grid.Original_Column(gridColumn);
  // The remainder folds higher type numbers onto the base ones: 146 is treated as 18, because 146
  // - 128 = 18.
  switch (grid.ListType() % 128) {
    case 18: {
      if (column != TKWLinkList::kColLinkedWords) break;
      const TKWLink_entry_rec link = doc->KWLinks().LinkData(listRow);
      const TKWPlotList& plots = doc->KWPlots();
      TStringsWithObjects lines;
      for (const TKWLinkEntryLinkedInfoRec& info : link.linked_words_info) {
        // By the plot's number, so a resorted plot list still names the right word.
        const int32_t entry = plots.EntryOfNumber(info.link_wordtype_nums_1based);
        // A linked word whose plot is no longer in the list is left out, and if none remain no
        // window opens.
        if (entry < 0) continue;
        lines.push_back({plots.PlotWordAsString(entry), info.freq});
      }
      if (lines.empty()) break;
      TFormLemmaShower& viewer = FormLemmaShower();
      viewer.SetTheHeaders({{QStringLiteral("Links"), 80}, {QStringLiteral("Collocate frequency"), 20}});
      viewer.CopyStringData(lines);
      viewer.setWindowTitle(QStringLiteral("Link details of %1").arg(QString::fromStdU16String(link.w)));
      viewer.show();
      break;
    }
    default:
      DblClickOtherCell(grid, column, row, listRow);
      break;
  }
  ProgressClass().Hide();
}

void TFormKeyWords::SetKeyPressMode(int32_t mode) {
  TMainToolsForm::SetKeyPressMode(mode);
  fKeyPressMode = mode;
  // Setting the combo box emits currentIndexChanged, which calls this method again. Going from 0
  // to 2, the second call finds the box already at 2 and stops there; without the comparison the
  // box would be set needlessly each time.
  if (fTypeMode && fTypeMode->currentIndex() != mode) fTypeMode->setCurrentIndex(mode);
}

// Runs at each change of the typing box. Mode 0 looks for the text from the current row on, mode 2
// rewrites the current key word, and mode 1 falls to the default and does nothing. An empty box is
// ignored.
void TFormKeyWords::EditTypingChange(const std::u16string& text) {
  TCV_Grid* grid = ToolWindowList().CurrentGrid();
  if (!fData || text.empty() || !grid || !grid->List()) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  // With no current row the mapping is negative, and the search then starts at the first entry.
  const int32_t start = std::max(grid->RowToCVBaseListRow(grid->CurrentRow()), 0);
  int32_t found = -1;
  switch (fKeyPressMode) {
    case 0:
      if (grid->GridKind() == 9)
        found = FindTypedWordPosition(list, start, text, fCaseSensitive->isChecked() ? 0 : 1);
      else if (grid->GridKind() == 11 || grid->GridKind() == 12)
        found = FindTypedWord(list, start, text);
      else if (grid->GridKind() == 10)
        found = start;
      break;
    case 2:
      // Only the key-words grid can be edited by typing. The row counts as found only if the
      // replacement succeeded, so a refused one doesn't move the selection.
      if (grid->GridKind() == 11) {
        std::u16string old;
        if (ReplaceTypedWord(list, text, start, old, grid)) {
          grid->RefreshGrid();
          found = start;
        }
      }
      break;
    default:
      break;
  }
  if (found < 0) return;
  // The search gives a list row, which has to be turned back into a view row before it can be
  // selected. If the view has no such row, the selection stays.
  const int32_t row = grid->Model().RowOfListRow(found);
  if (row >= 0) grid->SetCurrentRow(row);
}

// Brings each registered grid into line with the open document. Without a document every list
// pointer stays null, which detaches the lists, so this must run when data is closed as well as
// when it is opened.
void TFormKeyWords::AttachListsToGrids() {
  T_WholeKeywordsHolder* doc = KeyWordsData();
  TOneToolWindowList& pages = ToolWindowList();
  for (int32_t n = 0; n < pages.Count(); ++n) {
    TCV_Grid* grid = pages.GridAt(n);
    if (!grid) continue;
    TCVBaseLemmaMatchCapableList* list = nullptr;
    if (doc) {
      switch (pages.ListTypeAt(n)) {
        case kListKeyWords: list = &doc->KWs(); break;
        case 11: list = &doc->KWPlots(); break;
        case 18: list = &doc->KWLinks(); break;
        case 24: list = &doc->ClusterList(); break;
        // KWDBList is asked for only when the main file is a database; in a key-words document
        // this grid gets no list.
        case 15: list = doc->MainFile.ListType() == kListKWDatabase ? &doc->KWDBList().ShowingAssociatesList() : nullptr; break;
        case kListKWDatabase: list = doc->MainFile.ListType() == kListKWDatabase ? &doc->KWDBList() : nullptr; break;
        case 17:
          // The document's file names: the database's texts on its pages, else the key words'.
          if (Pager()->isTabVisible(kPageKWDB) && doc->MainFile.ListType() == kListKWDatabase && doc->KWDBList().Stats())
            doc->fCVBaseFilenames = doc->KWDBList().Stats();
          else
            doc->fCVBaseFilenames = &doc->KWs().KWStats();
          // Read after the pointer has been set above, so the grid and the document use the same
          // file names.
          list = doc->CVBaseFilenames();
          break;
        default: break;
      }
    }
    // A grid that already has the right list is left alone. Only the pointer is compared, so
    // changed contents of the same list aren't noticed here.
    if (grid->List() != list) {
      pages.SetListAt(n, list);
      grid->MatchGridToListType(grid->ListType(), grid->GridKind(), list);
    }
  }
}

void TFormKeyWords::SetupFileDialogsForKind(int32_t listType) {
  TMainToolsForm::SetupFileDialogsForKind(listType);
  ShowPagesForListType(listType);
}

// Matches the window to whether fData is set, so it has to come after a document is stored or
// closed, not before.
void TFormKeyWords::RefreshAfterDataChange() {
  SetDataState({this, fVersionLabel, fToolLabel, fToolPanel, Pager()}, fData != nullptr);
  if (fData) ProgressClass().Hide();
  PageChanged();
}

void TFormKeyWords::CloseDataNow() {
  TMainToolsForm::CloseDataNow();
  RefreshAfterDataChange();
}

void TFormKeyWords::SettingsChanged(int32_t code) {
  if (fDestroying) return;
  TMainToolsForm::SettingsChanged(code);
}

void TFormKeyWords::TextsChosen() {
  // The wizard is an optional hook; if none has been set, nothing happens.
  if (ShowStartWizard) ShowStartWizard();
}

// ---- files

bool TFormKeyWords::ChooseFileToOpen(bool& valid) { return TMainToolsForm::ChooseFileToOpen(valid); }

bool TFormKeyWords::ReadDataFile(TCorvaneholder& holder) {
  const TCVCurrentFileRec& file = CurrentFile();
  // A database is read directly whatever its entry count. Any other type is read only if the count
  // is zero or less, since a positive count marks a batch zip.
  if (file.ListType == kListKWDatabase || file.EntryCount <= 0)
    return holder.ReadWholeFromFile(file.FileName, current_tool_var).read_ok;
  // A batch zip of key-word lists: its lists are chosen one by one (the batch chooser).
  Corvane_error_dlgs_1::DoYouWantToOpenBatchFileToSeeIndividualLists(this, file.FileName);
  return false;
}

uint16_t TFormKeyWords::OpenDataFile() {
  // All three conditions are needed for the batch route: not a database, a positive entry count
  // and a real zip. What OpenBatchArchive returns goes straight back to the caller.
  if (CurrentFile().ListType != kListKWDatabase && CurrentFile().EntryCount > 0 && IsAZipFile(CurrentFile().FileName))
    return OpenBatchArchive();
  const uint16_t result = TMainToolsForm::OpenDataFile();
  // Only the low byte says that a document was opened: 0x0101 counts as success, 0x0100 doesn't.
  // On success fData is set and can be used below.
  if (result & 0xFF) {
    SetWindowCaption(this, fData->OpenedFilename, false);
    fData->CheckMenuItemsAfterLoadFromFile();
    SetupFileDialogsForKind(fData->MainFile.ListType());
    ToolWindowList().AddLastAction(kActionBatchOpened);
  }
  RefreshAfterDataChange();
  Global_Busy_Dont_Show_Data = false;
  return result;
}

void TFormKeyWords::StartupWhenIdle() {
  TMainToolsForm::StartupWhenIdle();
  const std::vector<std::string>& params = ProgramParameters();
  // Opens something only if the program was started with a non-empty first parameter and a current
  // file name is known. Key-words and database files are validated and opened; plain text is
  // computed at once.
  if (!params.empty() && !params.front().empty() && !CurrentFile().FileName.empty()) {
    const int32_t type = CurrentFile().ListType;
    if (type == kListKeyWords || type == kListKWDatabase) {
      if (ValidateFileForTool(CurrentFile(), current_tool_var)) OpenDataFile();
    } else if (type == kListPlainText) {
      QuickKeyWordsOfText();
      ToolWindowList().AddLastAction(kActionComputed);
    }
  }
  RefreshAfterDataChange();
}

// ---- computing

void TFormKeyWords::WMStartComputing(const TWizardStartRequest& request) {
  // Key words accept modes 0 to 2, a database only 1 or 2. A database request with mode 0 is
  // dropped here, before the open document is touched.
  const bool keyWords = request.LParam == kStartKeyWords && request.WParam >= 0 && request.WParam <= 2;
  const bool database = request.LParam == kStartKWDatabase && (request.WParam == 1 || request.WParam == 2);
  if (!keyWords && !database) return;
  terminating_app = false;
  // Asked before any computing starts, because both commands close the open document.
  if (!CanCloseData()) return;
  // Has to come before the new document is built, as MakeKeyWordsDocument passes it the tag
  // handler and the tags to translate.
  ApplyTagTranslations();
  if (keyWords)
    ComputeKeyWordsCommand(request.WParam, request.Files, request.ReferenceCorpus);
  else
    ComputeKWDatabaseCommand(request.WParam, request.Files);
}

void TFormKeyWords::ComputeKeyWordsCommand(int32_t mode, const std::vector<std::string>& files,
                                           const std::string& reference) {
  CloseData(true);
  SetTagHandlerLanguage(static_cast<uint32_t>(GetTextSettings().Get(TTextsett_rec32::LCID)));
  // Mode 0 computes one list into the window; modes 1 and 2 are batches whose results go to files.
  const bool batch = mode == 1 || mode == 2;
  if (batch && (!RunBatchSetupDialog || !RunBatchSetupDialog())) {
    // The earlier document is already closed by now, so even a cancelled or unavailable setup
    // dialog needs the refresh.
    RefreshAfterDataChange();
    return;
  }
  LoadStopListWhenWanted();
  fData = MakeKeyWordsDocument(kListKeyWords, true);
  T_WholeKeywordsHolder& doc = *KeyWordsData();
  // Cleared so that ShowResultsWorkbook can open only a workbook chosen for this run.
  doc.ResultsToExcelFilename.clear();
  if (batch) OfferResultsToExcel(doc);
  ShowControllerWindow();
  ShowProgressAtCentre();
  const bool warn = mode == 0 && !GetKeywordsSettings().Get(K::texts_not_tokens);
  // A batch saves into the batch record's folder and names its archive by the record.
  const TBatchProceduresRec& batchRec = BatchProcedures();
  const TCVComputeResultRec r = doc.ComputeKWs(files, reference, std::string(),
                                               static_cast<uint8_t>(batch ? batchRec.mode : 0), 0, kListKeyWords, warn);
  bool foundNone = r.found_none;
  if (r.OK) {
    if (batch) {
      if (doc.Zip_Too && !doc.last_batch_zip_Fullname.empty()) {
        // These three values steer the OpenDataFile call below: a key-words type, a positive entry
        // count and a zip name lead it to OpenBatchArchive.
        CurrentFile().FileName = doc.last_batch_zip_Fullname;
        CurrentFile().ListType = kListKeyWords;
        CurrentFile().EntryCount = static_cast<int32_t>(files.size());
        // Must come before CloseData, because doc refers to the document held by fData and can't
        // be used once that is closed.
        ShowResultsWorkbook(doc.ResultsToExcelFilename);
        // The batch's lists live in the zip now.
        CloseData(false);
        if (OpenDataFile() & 0xFF) ToolWindowList().AddLastAction(kActionBatchOpened);
      } else {
        CloseData(true);
      }
    } else {
      // For a single list the count of key words decides, replacing the value the computation
      // reported.
      foundNone = doc.KWs().Count() == 0;
      if (!foundNone && !files.empty()) {
        SetLastMainToolFileName(kToolWordList, files.front());
        // One file "emma.lst" suggests "emma", or "emma_text_dispersion" when texts are counted
        // instead of tokens. With two or more files the name comes from the study word lists
        // setting.
        std::string suggested = files.size() >= 2 ? StemOf(U8(doc.KWSettings().Get(K::study_wordlists)))
                                                  : StemOf(files.front());
        if (doc.KWSettings().Get(K::texts_not_tokens)) suggested += "_text_dispersion";
        doc.SuggestedFilename = AcceptableFilename(suggested);
        if (doc.KWs().LimitReached())
          Corvane_error_dlgs_1::LimitOfKeywordEntriesReached(this, doc.KWs().Count(),
                                                             doc.KWSettings().Get(K::max_wanted));
      }
    }
    // A batch may have closed its document, or the chooser may have opened another in its place.
    // Hence the test, and the fresh KeyWordsData() call in place of doc.
    if (fData) {
      fData->CheckMenuItemsAfterLoadFromFile();
      SetupFileDialogsForKind(kListKeyWords);
      ToolWindowList().AddLastAction(kActionComputed);
      AskTagsAsPrefix(KeyWordsData()->KWs());
    }
  } else {
    CloseData(true);
  }
  RefreshAfterDataChange();
  ReturnToOwnWindow(this);
  // The messages wait until the window is refreshed and in front again. The tests are independent,
  // so more than one can appear, but a lack of key words is reported only if the computation
  // itself succeeded.
  if (r.insufficient_texts) Corvane_error_dlgs_2::NotEnoughX(this, "word lists", kHelpNotEnoughLists);
  if (r.zip_failure) Corvane_error_dlgs_1::FailedToRead(this, "zip file");
  if (foundNone && r.OK) Corvane_error_dlgs_1::NoKeyWordsFound(this);
}

void TFormKeyWords::ComputeKWDatabaseCommand(int32_t mode, const std::vector<std::string>& files) {
  // Mode 2 does all its work in ComputeKWDatabasePerZip and then leaves at the next line; only
  // mode 1 keeps its database open in the window.
  if (mode == 2) ComputeKWDatabasePerZip(files);
  if (mode != 1) return;
  ShowProgressAtCentre();
  CloseData(true);
  LoadStopListWhenWanted();
  fData = MakeKeyWordsDocument(kListKWDatabase, true);
  T_WholeKeywordsHolder& doc = *KeyWordsData();
  ShowControllerWindow();
  if (doc.ComputeKWDatabase(files)) {
    SetupFileDialogsForKind(kListKWDatabase);
    // Named after the folder of the first file: "books/1850s/a.kws" suggests "1850s.kdb".
    doc.SuggestedFilename = files.empty() ? std::string("database.kdb")
                                          : std::filesystem::path(files.front()).parent_path().filename().string() + ".kdb";
    doc.OpenedFilename.clear();
    doc.MainFile.SetListType(kListKWDatabase);
  } else {
    // Discards the empty document before the message, so doc mustn't be used after this.
    CloseData(true);
    Corvane_error_dlgs_2::NoKWDBEntries(this);
  }
  PutAStatusbarMessage(u"Done", kPanelMessage);
  ReturnToOwnWindow(this);
  ToolWindowList().AddLastAction(kActionKWDBComputed);
  RefreshAfterDataChange();
}

void TFormKeyWords::QuickKeyWordsOfText() {
  // Copied before CloseData, so the name survives whatever closing does to the current file
  // record.
  const std::string text = CurrentFile().FileName;
  CloseData(true);
  fData = MakeKeyWordsDocument(kListKeyWords, true);
  const TQuickKeyWordsResult r = QuickKeyWords(*KeyWordsData(), text);
  if (!r.OK) {
    CloseData(true);
    // A failure without a message is passed over silently; the window is simply left without a
    // document.
    if (!r.fMessage.empty()) ShowNotice(TMessageKind::kWarning, r.fMessage, this);
  } else {
    KeyWordsData()->SuggestedFilename = StemOf(text);
    SetupFileDialogsForKind(kListKeyWords);
  }
  // Cleared on success and failure alike: the name is that of the source text, not of a key-words
  // file.
  CurrentFile().FileName.clear();
}

// ---- commands

bool TFormKeyWords::MenuItemClick(int32_t command, QObject* sender) {
  // On the source text page, copy acts on the text itself and highlight counts as handled. Other
  // commands first bring the key-words page to the front, then go straight to MoreWindowCommand
  // and the switch below.
  if (Pager()->currentIndex() == kPageSourceText) {
    if (command == kTagCopy) {
      fSourceText->copy();
      return true;
    }
    if (command == kTagHighlight) return true;
    Pager()->setCurrentIndex(kPageKWs);
  } else {
    // On the other pages the order is the grid events, the base class, MoreWindowCommand and then
    // the switch; the first to return true ends it. Negative commands count as handled.
    if (command < 0) return true;
    if (MenuItemClickEvents(command, sender)) return true;
    if (TMainToolsForm::MenuItemClick(command, sender)) return true;
  }
  if (MoreWindowCommand(command)) return true;
  switch (command) {
    case kTagNew:
      // An open document is kept: the shell is asked for a new instance. An empty window offers
      // the start wizard itself.
      if (fData)
        PostToShell(kCodeNewInstance);
      else
        TextsChosen();
      return true;
    case kTagCloseWindow:
      close();
      return true;
    case kTagLastFile: {
      const std::string last = GetLastMainToolFileName(current_tool_var);
      // Stored first because both the validation and OpenDataFile work on CurrentFile(). With no
      // last file the command still counts as handled.
      CurrentFile().FileName = last;
      if (!last.empty() && ValidateFileForTool(CurrentFile(), current_tool_var)) OpenDataFile();
      return true;
    }
    case kTagNothing:
      return true;
    default:
      return false;
  }
}

}  // namespace corvane
