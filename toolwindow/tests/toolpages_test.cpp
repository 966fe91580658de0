// Tests of the result pages registry: the windows registered page by page, look-ups by entry and
// list type, the current page, lists attached and detached, what changed since the last refresh,
// the lemmatiser's lists and their progress, the menu fitted to a grid and the tool bar.
#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/runtime/resources.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/customisablemenuitems.h"
#include "toolwindow/customtoolbar.h"
#include "toolwindow/menudispatch.h"
#include "toolwindow/tests/pages_test_support.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"

namespace corvane {
namespace {

using pages_tests::TPagesTest;

// A pager of four pages: a key-word grid inside two panels (and a second grid, which the page
// does not register), the notes memo, a rich edit, and an empty page.
class TToolPagesTest : public TPagesTest {
protected:
  // Tests address pages by tab index plus one, with 0 for the main screen, but entries by their
  // place in the registry. The word grid is therefore page 5 and entry 4, because the empty tab
  // takes a page number without getting an entry.
  void SetUp() override {
    TPagesTest::SetUp();
    fPager = std::make_unique<QTabWidget>();
    auto* page0 = new QWidget;
    auto* outer = new QWidget(page0);
    auto* inner = new QWidget(outer);
    // This grid lies two panels deep while fSecondGrid is a direct child of the page. A search
    // that looked at direct children first would register the wrong one.
    fKWGrid = new TCV_Grid(kListKeyWords, 11, inner);
    fSecondGrid = new TCV_Grid(kListStatistics, 8, page0);
    fPager->addTab(page0, "KWs");
    auto* page1 = new QWidget;
    fNotes = new QPlainTextEdit(page1);
    fNotes->setProperty(kWindowTagProperty, kNotesTag);
    fPager->addTab(page1, "notes");
    auto* page2 = new QWidget;
    fSource = new QTextEdit(page2);
    fPager->addTab(page2, "source text");
    fPager->addTab(new QWidget, "empty");
    auto* page4 = new QWidget;
    fWordGrid = new TCV_Grid(kListWordList, kGridWordList, page4);
    fPager->addTab(page4, "words");
  }
  // The registry goes before the pager whose windows it refers to, and both go before the base
  // fixture is torn down. Left to the destructors, they would outlive the base's TearDown.
  void TearDown() override {
    fPages.reset();
    fPager.reset();
    TPagesTest::TearDown();
  }
  // Kept out of SetUp so that a test can change settings first, use the registry without pages, or
  // run the set-up a second time.
  void SetUpPages() {
    TToolWindowsSetup s;
    s.pager = fPager.get();
    s.notes_popup = &fNotesPopup;
    s.source_text_popup = &fSourcePopup;
    fPages->SetupToolWindows(s);
  }

  std::unique_ptr<TOneToolWindowList> fPages = std::make_unique<TOneToolWindowList>();
  std::unique_ptr<QTabWidget> fPager;
  // The pager owns these windows through Qt's parent tree, so the plain pointers are good only
  // until fPager is reset.
  TCV_Grid* fKWGrid = nullptr;
  TCV_Grid* fSecondGrid = nullptr;
  TCV_Grid* fWordGrid = nullptr;
  QPlainTextEdit* fNotes = nullptr;
  QTextEdit* fSource = nullptr;
  QMenu fNotesPopup, fSourcePopup;
};

TEST_F(TToolPagesTest, RegistersTheFirstResultWindowOfEachPage) {
  SetUpPages();
  // The main screen, then pages 1, 2, 3 and 5; the empty page has none.
  ASSERT_EQ(fPages->Count(), 5);
  struct TRow {
    int32_t page;
    TTool_window_type type;
    QWidget* window;
    int32_t listType;
  };
  const TRow rows[] = {{0, tw_mainscreen, nullptr, 0},
                       {1, tw_grid, fKWGrid, kListKeyWords},
                       {2, tw_Memo, fNotes, kListNotes},
                       {3, tw_Richedit, fSource, kListSourceText},
                       {5, tw_grid, fWordGrid, kListWordList}};
  // The index n is the entry and rows[n].page the page number. They agree up to entry 3 and part
  // at entry 4, which is page 5.
  for (int32_t n = 0; n < 5; ++n) {
    const TOneToolWindowDataRec& d = fPages->Items(n)->data;
    EXPECT_EQ(d.page_index, rows[n].page) << n;
    EXPECT_EQ(d.datatype, rows[n].type) << n;
    EXPECT_EQ(d.the_object.data(), rows[n].window) << n;
    EXPECT_EQ(fPages->PageIndexAt(n), rows[n].page);
    if (n > 0) {
      EXPECT_EQ(fPages->ListTypeAt(n), rows[n].listType) << n;
    }
  }
  // The display kind is the second argument that the grid was constructed with.
  EXPECT_EQ(fPages->Items(1)->data.KindOfDisplay, 11);
  EXPECT_EQ(fPages->GridAt(1), fKWGrid);
  EXPECT_EQ(fPages->GridAt(2), nullptr);  // the memo
  // The second grid of the first page is left out.
  for (int32_t n = 0; n < fPages->Count(); ++n) EXPECT_NE(fPages->GridAt(n), fSecondGrid);
  // The notes memo and the rich edit take their popups; the pager is hidden on its first page.
  EXPECT_EQ(fNotes->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(fSource->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_TRUE(fPager->isHidden());
  EXPECT_EQ(fPager->currentIndex(), 0);
}

TEST_F(TToolPagesTest, OutOfRangeEntriesAnswerNothing) {
  SetUpPages();
  // Five entries make 0 to 4 valid, so 5 is the first past the end. The page answer is -2 because
  // 0 already means the main screen.
  for (int32_t n : {-1, 5, 100}) {
    EXPECT_EQ(fPages->GridAt(n), nullptr);
    EXPECT_EQ(fPages->PageIndexAt(n), -2);
    EXPECT_EQ(fPages->ListTypeAt(n), kListNone);
    EXPECT_EQ(fPages->Items(n), nullptr);
    fPages->SetListAt(n, nullptr);  // ignored
  }
}

TEST_F(TToolPagesTest, FindsPagesByListType) {
  SetUpPages();
  EXPECT_EQ(fPages->IndexOfListType(kListKeyWords), 1);
  EXPECT_EQ(fPages->IndexOfListType(kListWordList), 4);
  // IndexOfListType gives an entry, not a page, so it has to go through PageIndexAt before it can
  // select a tab: entry 4 becomes page 5. A type that is not found gives -1, which PageIndexAt
  // answers with -2, so the two calls can be chained.
  EXPECT_EQ(fPages->PageIndexAt(fPages->IndexOfListType(kListWordList)), 5);
  EXPECT_EQ(fPages->IndexOfListType(kListNotes), 2);
  EXPECT_EQ(fPages->IndexOfListType(kListSourceText), 3);
  EXPECT_EQ(fPages->IndexOfListType(kListLinks), -1);
}

TEST_F(TToolPagesTest, CurrentGridFollowsThePageShown) {
  SetUpPages();
  EXPECT_EQ(fPages->CurrentGrid(), nullptr);  // before the first page change
  EXPECT_EQ(fPages->SetCurrentGridToTab(0), tw_mainscreen);
  EXPECT_EQ(fPages->CurrentGrid(), fKWGrid);  // the main screen: the first grid
  // A memo page has no grid of its own, and the current grid is still the key-word grid
  // afterwards. Code that uses CurrentGrid can therefore get a grid that is not on the page shown.
  EXPECT_EQ(fPages->SetCurrentGridToTab(2), tw_Memo);
  EXPECT_EQ(fPages->CurrentGrid(), fKWGrid);
  EXPECT_EQ(fPages->SetCurrentGridToTab(5), tw_grid);
  EXPECT_EQ(fPages->CurrentGrid(), fWordGrid);
  EXPECT_EQ(fPages->GeneralCellHandler().BoundGrid(), fWordGrid);
  // The returned type is the same as for page 0, but here there is neither a holder nor a grid.
  // Callers that must tell the two apart have to look at the holder.
  EXPECT_EQ(fPages->SetCurrentGridToTab(4), tw_mainscreen);  // a page without a window
  EXPECT_EQ(fPages->CurrentToolWindowHolder(), nullptr);
  EXPECT_EQ(fPages->CurrentGrid(), nullptr);
}

TEST_F(TToolPagesTest, ThePageShownShowsItsEntrysList) {
  SetUpPages();
  auto list = ListOf(u"x y y z");
  // SetListAt takes the entry, 4, and SetCurrentGridToTab the page, 5; both mean the word grid.
  fPages->SetListAt(4, list.get());
  EXPECT_EQ(fWordGrid->List(), nullptr);  // attached, not yet shown
  fPages->SetCurrentGridToTab(5);
  EXPECT_EQ(fWordGrid->List(), list.get());
  EXPECT_EQ(fWordGrid->CellHandler(), &fPages->GeneralCellHandler());
  // Four words with y twice make three distinct entries, hence three rows.
  EXPECT_EQ(fWordGrid->RowCount(), 3);
}

TEST_F(TToolPagesTest, ClearBaseListLeavesNoGridOnAFreedList) {
  SetUpPages();
  auto list = ListOf(u"x y z");
  fPages->SetListAt(4, list.get());
  fPages->SetCurrentGridToTab(5);
  // The list must be detached before it is freed, since the grid holds a plain pointer to it. The
  // refresh and TellAllGrids further down would read freed memory if either the entry or the grid
  // still had that pointer.
  fPages->ClearBaseList(4);
  list.reset();
  EXPECT_EQ(fPages->Items(4)->data.CVList, nullptr);
  EXPECT_EQ(fWordGrid->List(), nullptr);
  EXPECT_EQ(fWordGrid->RowCount(), 0);
  fWordGrid->RefreshGrid();
  fPages->TellAllGrids(0);
  // Entry 0 (the main screen) keeps its nothing.
  fPages->ClearBaseList(0);
  EXPECT_EQ(fPages->Items(0)->data.CVList, nullptr);
}

TEST_F(TToolPagesTest, LastActionsTellWhatTheGridsChanged) {
  SetUpPages();
  auto list = ListOf(u"b a a c");
  fPages->SetListAt(4, list.get());
  fPages->SetCurrentGridToTab(5);
  // Attaching a list and showing its page do not count as changes.
  EXPECT_EQ(fPages->Last_actions, 0u);
  // The header-click flag stands while the sort runs and is gone after it.
  bool flaggedDuringSort = false;
  // The flag is gone by the time HeaderClicked returns, so it can be seen only from inside the
  // sort. The handler has to sort the grid itself, as it stands in for the one that was there.
  fWordGrid->Events().OnSortByColumn = [&](TCV_Grid& g, int32_t column) {
    flaggedDuringSort = fPages->HasLastAction(kActionHeaderSort);
    g.SortByColumn(column);
  };
  // HeaderClicked expects a column as the grid shows it, so the list's column 2 is converted
  // first.
  fWordGrid->HeaderClicked(fWordGrid->GridColumnOfTrueColumn(2));
  EXPECT_TRUE(flaggedDuringSort);
  EXPECT_EQ(fPages->Last_actions, 0u);
  // A deletion through the grid is an edit; a column added is a change of columns.
  fWordGrid->SetCurrentRow(0);
  DeleteSelectedRows(fWordGrid, true);
  EXPECT_EQ(fPages->Last_actions, static_cast<uint32_t>(kActionListEdited));
  fWordGrid->ColumnsChanged();
  fPages->AddLastAction(kActionPlotsComputed);
  // Flags add up until ClearLastActions: the edit from the deletion above is still there beside
  // the two new ones.
  EXPECT_EQ(fPages->Last_actions, static_cast<uint32_t>(kActionListEdited | kActionColumns | kActionPlotsComputed));
  fPages->ClearLastActions();
  EXPECT_EQ(fPages->Last_actions, 0u);
}

TEST_F(TToolPagesTest, TheGridsSignalsEndWithTheRegistry) {
  SetUpPages();
  // The pager still owns the grid, so only the registry dies here. A connection or handler left
  // behind would make the two calls below reach a destroyed object. The reset in TearDown then
  // finds the pointer empty and does nothing.
  fPages.reset();
  // The grid outlives the registry: its signals reach nothing and it paints without the handler.
  EXPECT_EQ(fWordGrid->CellHandler(), nullptr);
  fWordGrid->ListEdited();
  fWordGrid->ColumnsChanged();
}

TEST_F(TToolPagesTest, ALemmaListWithNoLinesReportsProgressAgainstOneLine) {
  // A count of 0 is raised to 1 so that the percentage never divides by zero; one line done out of
  // one then gives 100.
  fPages->SetNLines(0, u"empty.txt");
  EXPECT_EQ(fPages->DLLN_Lines, 1);
  EXPECT_EQ(ProgressClass().LongMessage(), U16(FormatResource(R::CVLoadingX, "empty.txt")));
  fPages->ShowDLLProgress(1);
  EXPECT_EQ(ProgressClass().ThisPercentValue(), 100);
  fPages->SetNLines(400, u"l");
  // 100 of 400 lines is 25 per cent.
  fPages->ShowDLLProgress(100);
  EXPECT_EQ(ProgressClass().ThisPercentValue(), 25);
}

TEST_F(TToolPagesTest, LoadsTheListKindThatTheSettingsName) {
  const std::string file = WriteFile("lemmas.txt", "go -> went, goes\nbe -> is, was\n");
  // The load takes only the kind of list; the file comes from the settings for the key-words tool,
  // so it has to be named there beforehand.
  SetLemmaMatchStopFilename(kToolKeyWords, kLemmaList, file);
  EXPECT_TRUE(fPages->LoadLemmaMatchStopList(kLemmaList));
  EXPECT_TRUE(Global_stopLemmaMatchLoaded[kLemmaList]);
  EXPECT_TRUE(TLemmatiser::Global().IsLoaded(kToolKeyWords, kLemmaList));
  // The look-up is by an inflected form, not by the head word "go" that begins the line.
  EXPECT_NE(FoundInTheList(kToolKeyWords, u"went", true, kLemmaList), nullptr);
  EXPECT_EQ(ProgressClass().LongMessage(), Res16(R::CVListIsLoaded));

  SetLemmaMatchStopFilename(kToolKeyWords, kStopList, (fDir / "missing.txt").string());
  // A file that cannot be loaded leaves the kind's flag false and changes the progress message,
  // besides returning false.
  EXPECT_FALSE(fPages->LoadLemmaMatchStopList(kStopList));
  EXPECT_FALSE(Global_stopLemmaMatchLoaded[kStopList]);
  EXPECT_EQ(ProgressClass().LongMessage(), Res16(R::CVListIsntLoaded));
  // No file named, or no such kind.
  EXPECT_FALSE(fPages->LoadLemmaMatchStopList(kMatchList));
  EXPECT_FALSE(fPages->LoadLemmaMatchStopList(4));
}

TEST_F(TToolPagesTest, StopDuringLoadCancelsTheKindBeingLoaded) {
  std::string words;
  for (int i = 0; i < 600; ++i) words += "w" + std::to_string(i) + "\n";
  SetLemmaMatchStopFilename(kToolKeyWords, kStopList, WriteFile("stop.txt", words));
  // The stop is already in force when the load begins. The load gives up, leaves nothing loaded
  // for this kind, and LemmaMatchStopOptions still tells which kind it was.
  SetPanicState(kStopNow);
  EXPECT_FALSE(fPages->LoadLemmaMatchStopList(kStopList));
  EXPECT_EQ(fPages->LemmaMatchStopOptions, kStopList);
  EXPECT_FALSE(TLemmatiser::Global().IsLoaded(kToolKeyWords, kStopList));
  // Without this the second attempt would meet the same stop; with it, the same file loads in
  // full.
  SetPanicState(kRunOn);
  EXPECT_TRUE(fPages->LoadLemmaMatchStopList(kStopList));
}

TEST_F(TToolPagesTest, SetupToolWindowsUnloadingAListClearsItsLoadedFlag) {
  SetLemmaMatchStopFilename(kToolKeyWords, kStopList, WriteFile("stop.txt", "the\na\n"));
  // Naming a file is not enough for SetupToolWindows to load it; the kind must also be wanted.
  SetLemmaMatchStopWanted(kToolKeyWords, kStopList, true);
  SetUpPages();
  EXPECT_TRUE(Global_stopLemmaMatchLoaded[kStopList]);
  EXPECT_TRUE(TLemmatiser::Global().IsLoaded(kToolKeyWords, kStopList));
  // A list no longer wanted is unloaded, and a later wish loads it again.
  SetLemmaMatchStopWanted(kToolKeyWords, kStopList, false);
  // Each run of the set-up brings the loaded lists in line with the wishes. The global flag and
  // the lemmatiser's own state have to change together, or code that asks one would contradict
  // code that asks the other.
  SetUpPages();
  EXPECT_FALSE(TLemmatiser::Global().IsLoaded(kToolKeyWords, kStopList));
  EXPECT_FALSE(Global_stopLemmaMatchLoaded[kStopList]);
  SetLemmaMatchStopWanted(kToolKeyWords, kStopList, true);
  SetUpPages();
  EXPECT_TRUE(TLemmatiser::Global().IsLoaded(kToolKeyWords, kStopList));
}

TEST_F(TToolPagesTest, ToolbarAndStatusBarFollowTheirMenuChecks) {
  QWidget box, bar;
  std::vector<std::pair<int32_t, bool>> shown;
  fPages->SetTypingModeButton([&](int32_t mode, bool active) { shown.push_back({mode, active}); });
  SetMenuItemChecked(81, true);
  SetMenuItemChecked(80, true);
  SetMenuItemChecked(177, true);
  fPages->ShowToolbarAndStatusBar(&box, &bar);
  EXPECT_TRUE(box.isHidden());  // no data yet
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(box.property("helpContext").toInt(), 1300);
  EXPECT_EQ(bar.property("helpContext").toInt(), 4380);
  // The menu checks are the same as in the first call, so the data flag alone brings the box into
  // view.
  fPages->SetHasData(true);
  fPages->ShowToolbarAndStatusBar(&box, &bar);
  EXPECT_FALSE(box.isHidden());
  SetMenuItemChecked(80, false);
  fPages->ShowToolbarAndStatusBar(&box, &bar);
  EXPECT_TRUE(bar.isHidden());
  // Three calls give two reports: inactive without data, then active with it. The third call
  // changes only the status bar and reports nothing.
  EXPECT_EQ(shown, (std::vector<std::pair<int32_t, bool>>{{1, false}, {1, true}}));
}

TEST_F(TToolPagesTest, APrinterIsUsableOnlyWhenTheOrganiserSaysSo) {
  EXPECT_FALSE(fPages->ValidPrinterChosen());
  int asked = 0;
  // The organiser answers true from its first call on, and the counter shows that one question
  // leads to exactly one call. Without an organiser the answer is false.
  fPages->GeneralCellHandler().SetPrinterOrganiser([&] { return ++asked > 0; });
  EXPECT_TRUE(fPages->ValidPrinterChosen());
  EXPECT_EQ(asked, 1);
}

TEST_F(TToolPagesTest, GridsTakeAChangedStyle) {
  SetUpPages();
  const int32_t style = GlobalTMSStyle();
  EXPECT_TRUE(fPages->GeneralCellHandler().ColoursMatchStyle(style));
  // This changes the stored setting only. The handler keeps the colours it took earlier, which is
  // why it stops matching the style until SetAllGridsToStyle runs.
  SetWordHandling4Colour(style, kGridItemBackground, kColourBackground, 0x102030);
  EXPECT_FALSE(fPages->GeneralCellHandler().ColoursMatchStyle(style));
  fPages->SetAllGridsToStyle(style);
  EXPECT_TRUE(fPages->GeneralCellHandler().ColoursMatchStyle(style));
  // Both grids are recoloured although no page has been made current. The value 0x102030 holds red
  // in its high byte, giving 0x10, 0x20 and 0x30.
  EXPECT_EQ(fKWGrid->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(fWordGrid->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
}

TEST_F(TToolPagesTest, MenuFittedToAGridNamesItsActiveSetColumn) {
  SetUpPages();
  TDataModuleCorvane menu;
  auto list = ListOf(u"a b");
  fPages->SetListAt(4, list.get());
  fPages->SetCurrentGridToTab(5);
  TMenuFitResult fit = fPages->FitMenuToListType(menu, nullptr, fWordGrid);
  EXPECT_TRUE(fit.refitted);
  EXPECT_FALSE(menu.MenuItemOfTag(207)->isVisible());  // one set column
  EXPECT_EQ(fPages->last_menu_fit.for_list, kListWordList);
  // Nothing has changed since the fit above, so the menu is left as it is.
  EXPECT_FALSE(fPages->FitMenuToListType(menu, nullptr, fWordGrid).refitted);

  // With a second set column the active one is named; a fit for another list type comes first.
  std::u16string name;
  // The call fills in name with the heading of the new column, which the menu text is compared
  // with at the end.
  AddOrDeleteComputedColumn(list.get(), 1, true, name, {}, -1);
  // The grid has to take up the new column before its index can be made the active one.
  fWordGrid->SetupHeaderOriginalColumns();
  fWordGrid->SetActiveSetColumnIndex(1);
  // Fitting to another list type replaces the remembered fit, so the next call for the word grid
  // cannot pass as a repeat.
  fPages->FitMenuToListType(menu, nullptr, kListKeyWords, 11);
  fit = fPages->FitMenuToListType(menu, nullptr, fWordGrid);
  EXPECT_TRUE(fit.refitted);
  QAction* active = menu.MenuItemOfTag(207);
  EXPECT_TRUE(active->isVisible());
  // The active index counts from 0 and the text from 1, so index 1 is named as column 2.
  EXPECT_EQ(active->text().toStdString(), FormatResource(R::CVActiveColumnNumberAndHeading, 2, U8(name)));
}

// A window that records the commands it is sent.
class TRecordingWindow : public TMenuCommandWindow {
public:
  bool MenuCommand(int32_t command, QObject*) override {
    fCommands.push_back(command);
    return true;
  }
  // There is no grid to take commands, so those sent in the test end up in the vector.
  TGridCommandTarget* CurrentGridCommandTarget() override { return nullptr; }
  std::vector<int32_t> fCommands;
};

TEST(BuildCustomToolbar, ItemsGoToThePopupAndThoseWithIconsToTheBox) {
  QAction copy("&Copy"), print("Print"), help("Help");
  SetMenuTag(&copy, 12);
  SetMenuTag(&print, 4);
  SetMenuTag(&help, 103);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  // Only print and help get an icon, which is what decides on a button in the box; copy goes to
  // the popup alone.
  print.setIcon(QIcon(pixmap));
  help.setIcon(QIcon(pixmap));
  TCustomisableMenuItemsList items;
  items.AddOne(&copy);
  items.AddOne(&print);
  items.AddOne(&help);

  QMenu popup;
  // This entry must be gone afterwards: the popup ends with three actions, not four.
  popup.addAction("old");
  QWidget box;
  box.resize(400, 30);
  auto* existing = new QToolButton(&box);
  // The tag is the one given to print, so this button is matched by tag and kept in place of a new
  // one.
  existing->setProperty(kMenuTagProperty, 4);
  existing->setGeometry(0, 0, 20, 20);
  TRecordingWindow window;
  const std::vector<TIntegerAndPointerRec> buttons = BuildCustomToolbar(&popup, &box, items, &window);

  ASSERT_EQ(popup.actions().size(), 3);
  EXPECT_EQ(MenuTagOf(popup.actions()[0]), 12);
  // The ampersand that marks the shortcut letter in "&Copy" is removed from the popup's text.
  EXPECT_EQ(popup.actions()[0]->text(), "Copy");
  popup.actions()[2]->trigger();
  EXPECT_EQ(window.fCommands, (std::vector<int32_t>{103}));

  // The copy item has no icon; print reuses the button of its tag; help gets a new one after it.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].tag, 4);
  EXPECT_EQ(buttons[0].control, existing);
  EXPECT_EQ(buttons[1].tag, 103);
  auto* made = qobject_cast<QToolButton*>(buttons[1].control);
  ASSERT_NE(made, nullptr);
  // The existing button starts at 0 and is 20 wide, so QRect gives its right edge as 19 and the
  // new one may not begin before that.
  EXPECT_GE(made->geometry().left(), existing->geometry().right());
  EXPECT_EQ(made->property("helpContext").toInt(), -1);
  // The click adds a second 103 to the one from the popup, so both ways send the same command to
  // the window.
  made->click();
  EXPECT_EQ(window.fCommands, (std::vector<int32_t>{103, 103}));
}

}  // namespace
}  // namespace corvane
