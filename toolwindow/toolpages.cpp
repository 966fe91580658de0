// The result pages registry.
#include "toolwindow/toolpages.h"

#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/progress_class.h"
#include "platform/controller/toolservices.h"
#include "platform/crash/crashreporter.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/helpcontext.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane {
namespace {

// Ties each page of a tool's pager to the one result window found on it, and keeps track of which
// entry is current. SetupToolWindows comes first: it stores the setup record, registers the main
// screen as page 0 and then the pager's pages from 1, and finally brings the loaded word lists
// into line with the settings. After that SetCurrentGridToTab follows page changes and moves the
// shared cell handler to the grid shown. An entry's position can differ from its page index,
// because a page without a result window gets no entry.
constexpr int32_t kTagStatusBar = 80;
constexpr int32_t kTagMainToolbar = 81;
constexpr int32_t kTagPadding = 87;
constexpr int32_t kTagCentre = 197;
constexpr int32_t kToolbarHelpContext = 1300;
constexpr int32_t kStatusBarHelpContext = 4380;
constexpr size_t kListNameChars = 100;

// Guards the index into Global_stopLemmaMatchLoaded, which has no range check of its own where it
// is used here.
bool ValidKind(int32_t kind) { return kind >= 0 && kind < kListKindCount; }

// The window of a page: the first grid, memo or rich edit, depth first.
QWidget* FindPageWindow(QWidget* control, TTool_window_type& type) {
  // Each child is tested before its own children are searched, and a container's whole subtree is
  // searched before its next sibling. The type is written only when a window is found, so on
  // nullptr the caller's value stands.
  for (QObject* child : control->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr) continue;
    if (qobject_cast<TCV_Grid*>(w) != nullptr) {
      type = tw_grid;
      return w;
    }
    if (qobject_cast<QPlainTextEdit*>(w) != nullptr) {
      type = tw_Memo;
      return w;
    }
    if (qobject_cast<QTextEdit*>(w) != nullptr) {
      type = tw_Richedit;
      return w;
    }
    // Reached only for a widget that is no result window itself, so the inner widgets of a grid or
    // an editor are not searched.
    if (QWidget* inner = FindPageWindow(w, type)) return inner;
  }
  return nullptr;
}

// A popup shown on a right click of the widget.
void GivePopup(QWidget* w, QMenu* popup) {
  if (w == nullptr || popup == nullptr) return;
  // Qt emits customContextMenuRequested only under this policy.
  w->setContextMenuPolicy(Qt::CustomContextMenu);
  // The popup is the connection's context object, so the connection ends when either the widget or
  // the popup is destroyed and the captured pointers are not used after that.
  QObject::connect(w, &QWidget::customContextMenuRequested, popup,
                   [w, popup](const QPoint& p) { popup->popup(w->mapToGlobal(p)); });
}

}  // namespace

// The style is taken here so that the handler has a background colour to give before the first
// grid is registered.
TOneToolWindowList::TOneToolWindowList() : fSignalContext(std::make_unique<QObject>()) {
  fCellHandler.TakeStyle(GlobalTMSStyle());
}

TOneToolWindowList::~TOneToolWindowList() {
  // Grids that outlive the registry must not paint with its cell handler.
  for (int32_t n = 0; n < Count(); ++n)
    if (TCV_Grid* g = GridAt(n); g != nullptr && g->CellHandler() == &fCellHandler) g->SetCellHandler(nullptr);
  // Comes after the loop because GridAt reads the entries that this call frees.
  Clear();
}

// Drops the entries but not the widgets, which the registry does not own. The data flag, the last
// actions and the last menu fit stay as they were.
void TOneToolWindowList::Clear() {
  // fCurrent points into a holder owned by fItems and would dangle once the holders are freed.
  fCurrent = nullptr;
  fItems.clear();
  SubPageLists.clear();
}

TOneToolWindowHolder* TOneToolWindowList::Items(int32_t n) const {
  return n >= 0 && n < Count() ? fItems[static_cast<size_t>(n)].get() : nullptr;
}

// Answers nullptr in three cases: n is outside the list, the entry is no grid, or the grid has
// been destroyed, which empties the entry's QPointer.
TCV_Grid* TOneToolWindowList::GridAt(int32_t n) const {
  const TOneToolWindowHolder* h = Items(n);
  if (h == nullptr || h->data.datatype != tw_grid) return nullptr;
  return qobject_cast<TCV_Grid*>(h->data.the_object.data());
}

TCV_Grid* TOneToolWindowList::CurrentGrid() const {
  if (fCurrent == nullptr) return nullptr;
  // If the current entry was a grid whose widget is gone, the cast gives nullptr and the search
  // below runs as it does for a memo.
  if (fCurrent->data.datatype == tw_grid)
    if (auto* g = qobject_cast<TCV_Grid*>(fCurrent->data.the_object.data())) return g;
  // Starts at 1 because SetupToolWindows registers the main screen as entry 0.
  for (int32_t n = 1; n < Count(); ++n)
    if (TCV_Grid* g = GridAt(n)) return g;
  return nullptr;
}

int32_t TOneToolWindowList::PageIndexAt(int32_t n) const {
  const TOneToolWindowHolder* h = Items(n);
  // Page indexes start at 0, so -2 cannot be taken for a registered page.
  return h ? h->data.page_index : -2;
}

int32_t TOneToolWindowList::ListTypeAt(int32_t n) const {
  const TOneToolWindowHolder* h = Items(n);
  return h ? static_cast<int32_t>(h->data.ListType) : static_cast<int32_t>(kListNone);
}

int32_t TOneToolWindowList::IndexOfListType(int32_t listType) const {
  // Entry 0 must be skipped: the main screen's record keeps the default ListType 0, so a search
  // for list type 0 would otherwise find it.
  for (int32_t n = 1; n < Count(); ++n)
    if (ListTypeAt(n) == listType) return n;
  return -1;
}

// The entry remembers the list in either case, but the grid is rematched only when it already
// shows a different one. A grid without a list is left alone and receives the entry's list when
// SetCurrentGridToTab makes its page current.
void TOneToolWindowList::SetListAt(int32_t n, TCVBaseLemmaMatchCapableList* list) {
  TOneToolWindowHolder* h = Items(n);
  if (h == nullptr) return;
  h->data.CVList = list;
  // A grid left on the list it had would show a list its owner may free.
  if (TCV_Grid* g = GridAt(n); g != nullptr && g->List() != nullptr && g->List() != list)
    g->MatchGridToListType(h->data.ListType, h->data.KindOfDisplay, list);
}

void TOneToolWindowList::ClearBaseList(int32_t n) {
  // Entry 0, the main screen, is refused along with positions outside the list.
  if (n <= 0 || n >= Count()) return;
  SetListAt(n, nullptr);
}

// Here n is a page index, not a position in fItems. If the pager's second page has no result
// window, page index 3 is entry 2.
TTool_window_type TOneToolWindowList::SetCurrentGridToTab(int32_t n) {
  fCurrent = nullptr;
  for (const auto& h : fItems) {
    if (h->data.page_index == n) {
      // The raw pointer stays good when more entries are registered, since the vector moves its
      // unique_ptrs and not the holders. Only Clear invalidates it, and Clear resets it.
      fCurrent = h.get();
      break;
    }
  }
  if (fCurrent == nullptr) return tw_mainscreen;
  if (fCurrent->data.datatype == tw_grid) {
    if (auto* g = qobject_cast<TCV_Grid*>(fCurrent->data.the_object.data())) {
      // There is one handler for all grids, so it has to be bound again whenever another grid
      // becomes current.
      fCellHandler.BindToGrid(g);
      g->SetCellHandler(&fCellHandler);
      g->MatchGridToListType(fCurrent->data.ListType, fCurrent->data.KindOfDisplay, fCurrent->data.CVList);
    }
  }
  return fCurrent->data.datatype;
}

void TOneToolWindowList::TellAllGrids(int32_t) {
  // isVisible is false for a grid on a page that is not shown, so hidden grids cost nothing here.
  for (int32_t n = 0; n < Count(); ++n)
    if (TCV_Grid* g = GridAt(n); g != nullptr && g->isVisible()) g->RefreshGrid();
}

// Unlike TellAllGrids this includes hidden grids, so that a page opened later already has the new
// background.
void TOneToolWindowList::SetAllGridsToStyle(int32_t AStyle) {
  if (fCellHandler.ColoursMatchStyle(AStyle)) return;
  // Must come before the loop, which reads the new background colour back from the handler.
  fCellHandler.TakeStyle(AStyle);
  for (int32_t n = 0; n < Count(); ++n)
    if (TCV_Grid* g = GridAt(n)) {
      g->SetBackgroundColour(fCellHandler.GridBackgroundColour());
      g->RefreshGrid();
    }
}

bool TOneToolWindowList::ValidPrinterChosen() { return fCellHandler.ValidPrinterChosen(); }

TMenuFitResult TOneToolWindowList::FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick,
                                                     TCV_Grid* grid) {
  return FitMenuToListType(menu, OnClick, grid, false);
}

// Gathers what the menu depends on into one context. Without a grid the list type and grid kind
// keep the context's defaults and has_grid is not set here.
TMenuFitResult TOneToolWindowList::FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick,
                                                     TCV_Grid* grid, bool HasMediaTags) {
  TMenuFitContext context;
  context.sets = CurrentMenuSetContext();
  context.has_media_tags = HasMediaTags;
  if (grid != nullptr) {
    context.list_type = grid->ListType();
    context.grid_kind = grid->GridKind();
    context.has_grid = true;
    if (const TCVBaseLemmaMatchCapableList* list = grid->List()) {
      context.has_index = list->DataHasAssociatedIndexData();
      const std::vector<int32_t> active = grid->ActiveSetColumns();
      // With one active column or none there is nothing to choose between, so the column fields
      // stay unset.
      if (active.size() > 1) {
        context.has_active_columns = true;
        // Keeps the index within the active columns: with three of them, -1 becomes 0 and 5
        // becomes 2.
        context.active_column = std::clamp(grid->ActiveSetColumnIndex(), 0, static_cast<int32_t>(active.size()) - 1);
        if (const TGrid_head32* h = list->GridHeadings().OfColumn(grid->ActiveSetColumn())) context.active_heading = U8(h->fName);
      }
    }
  }
  // The qualifier is needed because the member functions of the same name hide the free function.
  // The overloads share last_menu_fit.
  TMenuFitResult result = corvane::FitMenuToListType(menu, OnClick, context, last_menu_fit);
  // An empty grid_vertical_lines means the fit has no say in the lines, and the grid keeps the
  // ones it has.
  if (grid != nullptr && result.grid_vertical_lines) {
    grid->SetVerticalLines(*result.grid_vertical_lines);
    if (*result.grid_vertical_lines) fCellHandler.SetRulerPlotWordCloudFeatures(GetRulerPlotWordCloudFeatures());
  }
  return result;
}

TMenuFitResult TOneToolWindowList::FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick,
                                                     int32_t listType, int32_t gridKind) {
  return corvane::FitMenuToListType(menu, OnClick, listType, gridKind, last_menu_fit);
}

void TOneToolWindowList::SetNLines(int32_t n, const std::u16string& mess) {
  // Becomes the divisor in ShowDLLProgress, so an empty list counts as one line.
  DLLN_Lines = std::max(n, 1);
  ProgressClass().ClearBarsOnly();
  ProgressClass().ProgressLongMessage(U16(FormatResource(R::CVLoadingX, mess.substr(0, kListNameChars))));
  MyYieldProcess();
}

// Called back repeatedly during a load, it serves as both the progress display and the point where
// a stop takes effect. The kind cancelled is the one LoadLemmaMatchStopList put in
// LemmaMatchStopOptions.
void TOneToolWindowList::ShowDLLProgress(int32_t n) {
  // Pending events are handled before the panic state is read, so a stop just asked for is seen in
  // this same call.
  MyYieldProcess();
  if (GetPanicState() != kRunOn) {
    CancelOne(current_tool_var, LemmaMatchStopOptions);
    return;
  }
  ProgressClass().ThisPercent(static_cast<int32_t>(int64_t{n} * 100 / std::max(DLLN_Lines, 1)));
}

void TOneToolWindowList::ShowToolbarAndStatusBar(QWidget* toolbarBox, QWidget* statusBar) {
  if (toolbarBox != nullptr) {
    // The tool bar needs both the menu check and data, while the status bar below follows its menu
    // check alone.
    toolbarBox->setVisible(GetMenuItemChecked(kTagMainToolbar) && fHasData);
    SetHelpContext(toolbarBox, kToolbarHelpContext);
  }
  if (statusBar != nullptr) {
    SetHelpContext(statusBar, kStatusBarHelpContext);
    const bool visible = GetMenuItemChecked(kTagStatusBar);
    statusBar->setVisible(visible);
    // The button's callback may not have been set, and calling an empty std::function would throw.
    if (visible && fTypingModeButton) fTypingModeButton(CurrentTypingMode(), fHasData);
  }
}

bool TOneToolWindowList::PageRegistered(int32_t p) const {
  return std::any_of(fItems.begin(), fItems.end(), [p](const auto& h) { return h->data.page_index == p; });
}

void TOneToolWindowList::Register(const TOneToolWindowDataRec& e) {
  fItems.push_back(std::make_unique<TOneToolWindowHolder>(e));
}

void TOneToolWindowList::SetupToolWindows(const TToolWindowsSetup& setup) {
  // Stored before any page is registered, because RegisterPageWindows and SetUpGrid read the
  // popups, the main form and the tool-bar box from it.
  fSetup = setup;
  fToolbarButtons.clear();
  SetCrashReportFolder(GetUserReadWriteFolder());
  ShowToolbarAndStatusBar(setup.toolbar_box, setup.status_bar);
  // Without this, PageRegistered would find the entries of an earlier setup and keep their
  // windows.
  Clear();
  RegisterPageWindows(setup.main_form, 0);
  if (setup.pager != nullptr) {
    // Shifted by one because page index 0 belongs to the main screen.
    for (int i = 0; i < setup.pager->count(); ++i) RegisterPageWindows(setup.pager->widget(i), i + 1);
    setup.pager->hide();
    if (setup.pager->count() > 0) setup.pager->setCurrentIndex(0);
  }
  GivePopup(setup.status_bar, setup.status_bar_popup);

  // For each kind there are two actions: load when wanted and not yet loaded, or unload when
  // loaded and no longer wanted. In the other combinations the kind is left as it is.
  const int32_t tool = current_tool_var;
  for (int32_t kind = 0; kind < kListKindCount; ++kind) {
    const bool wanted = GetLemmaMatchStopWanted(tool, kind);
    const std::string file = GetLemmaMatchStopFilename(tool, kind);
    const bool loaded = Global_stopLemmaMatchLoaded[static_cast<size_t>(kind)];
    if (wanted && !file.empty() && DriveAndFileExist(file) && !loaded) {
      LoadLemmaMatchStopList(kind);
    } else if (!wanted && loaded) {
      ClearOne(tool, kind);
      // The flag would go on saying loaded, and the list would never be loaded again.
      Global_stopLemmaMatchLoaded[static_cast<size_t>(kind)] = false;
    }
  }
}

void TOneToolWindowList::RegisterPageWindows(QWidget* control, int32_t p) {
  if (p == 0) {
    // The main screen has an entry but no widget, so the control passed in is ignored.
    if (!PageRegistered(0)) Register(TOneToolWindowDataRec{});
    return;
  }
  // The first registration of a page wins, and a repeated call changes nothing.
  if (control == nullptr || PageRegistered(p)) return;
  TTool_window_type type = tw_mainscreen;
  QWidget* window = FindPageWindow(control, type);
  if (window == nullptr) return;
  TOneToolWindowDataRec e;
  e.datatype = type;
  e.the_object = window;
  e.page_index = p;
  window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A memo or rich edit shows the list type its tag names: the notes (26) or a source text (27).
  bool tagged = false;
  const int32_t tag = window->property(kWindowTagProperty).toInt(&tagged);
  // ListType is eight bits wide, so the range is checked before the cast: an unchecked tag of 300
  // would be stored as 44.
  const bool tagIsListType = tagged && tag >= 0 && tag < kListTypeCount;
  switch (type) {
    // SetUpGrid fills the list type and grid kind into e, so it has to run before Register copies
    // e into a holder. The static_cast rests on the qobject_cast that gave tw_grid in
    // FindPageWindow.
    case tw_grid: SetUpGrid(static_cast<TCV_Grid*>(window), e); break;
    case tw_Richedit:
      e.ListType = static_cast<uint8_t>(tagIsListType ? tag : kListSourceText);
      GivePopup(window, fSetup.source_text_popup);
      break;
    case tw_Memo:
      e.ListType = static_cast<uint8_t>(tagIsListType ? tag : kListNone);
      if (tagged && tag == kNotesTag) GivePopup(window, fSetup.notes_popup);
      break;
    default: break;
  }
  Register(e);
}

void TOneToolWindowList::SetUpGrid(TCV_Grid* grid, TOneToolWindowDataRec& e) {
  if (fSetup.main_form != nullptr) grid->setProperty("ownerForm", QVariant::fromValue<QObject*>(fSetup.main_form));
  grid->SetCellHandler(&fCellHandler);
  grid->verticalHeader()->setDefaultSectionSize(TCV_Grid::kDefaultRowHeight);
  e.ListType = static_cast<uint8_t>(grid->ListType());
  e.KindOfDisplay = static_cast<uint8_t>(grid->GridKind());
  // The tool bar is built only while the grid popup is still empty, so a popup that already has
  // its items is not built again for the next grid.
  if (fSetup.toolbar_box != nullptr && fSetup.grid_popup != nullptr && fSetup.grid_popup->isEmpty() &&
      fSetup.data_module != nullptr)
    fToolbarButtons =
        BuildCustomToolbar(fSetup.grid_popup, fSetup.toolbar_box, fSetup.data_module->PopupMenuItems, fSetup.menu_on_click);
  grid->SetGridPopup(fSetup.grid_popup);
  grid->SetTypingCombo(fSetup.typing_combo);
  grid->SetBackgroundColour(fCellHandler.GridBackgroundColour());
  // One line per row is the starting point. A concordance keeps it and a time line raises it to
  // three below.
  grid->SetLinesPerRow(1);
  if (grid->ListType() == kListConcordance) {
    grid->SetCentred(GetMenuItemChecked(kTagCentre));
    grid->SetSearchWordPadding(GetMenuItemChecked(kTagPadding));
    grid->SetRowsSizable(true);
  } else if (grid->ListType() == kListTimeLine) {
    grid->SetLinesPerRow(3);
    grid->SetRowsSizable(true);
  }
  grid->SetupHeaderOriginalColumns();
  // What the grid changes is what changed since the last page refresh.
  QObject::connect(grid, &TCV_Grid::listEdited, fSignalContext.get(), [this] { AddLastAction(kActionListEdited); });
  QObject::connect(grid, &TCV_Grid::columnsChanged, fSignalContext.get(), [this] { AddLastAction(kActionColumns); });
  // The bit stands while a sort is running: the signal with finished false sets it and the one
  // with finished true removes it, leaving the other bits alone.
  QObject::connect(grid, &TCV_Grid::headerSort, fSignalContext.get(), [this](int, bool finished) {
    if (finished) Last_actions &= ~static_cast<uint32_t>(kActionHeaderSort);
    else AddLastAction(kActionHeaderSort);
  });
}

// The kind's loaded flag is overwritten with the outcome, so a failed load also leaves it false. A
// missing file name takes the same path and ends with the not-loaded message.
bool TOneToolWindowList::LoadLemmaMatchStopList(int32_t kind) {
  if (!ValidKind(kind)) return false;
  // Lives to the end of the function, so the busy state covers the whole load and the messages
  // after it.
  TBusyCursor busy;
  const int32_t tool = current_tool_var;
  // A stop during the load cancels the kind being loaded.
  LemmaMatchStopOptions = kind;
  const std::string file = GetLemmaMatchStopFilename(tool, kind);
  bool loaded = false;
  if (!file.empty()) {
    const uint32_t lcid = static_cast<uint32_t>(GetTextSettings().Get(TTextsett_rec32::LCID));
    // SetNLines supplies the total that ShowDLLProgress divides by. Both capture this, which is
    // the registry itself.
    loaded = LoadedOne(
                 tool, file, kind, [this](int32_t n, const std::u16string& name) { SetNLines(n, name); },
                 [this](int32_t n) { ShowDLLProgress(n); }, lcid, LemmaMatchStopActive(kind, tool), 0) != 0;
  }
  Global_stopLemmaMatchLoaded[static_cast<size_t>(kind)] = loaded;
  // Puts the percentage back to 0, and like every such call it also yields and checks for a stop.
  ShowDLLProgress(0);
  const std::string_view message = Res(loaded ? R::CVListIsLoaded : R::CVListIsntLoaded);
  ProgressClass().ProgressLongMessage(U16(message));
  if (global_keeping_log) AddToLogFile(message);
  return loaded;
}

TOneToolWindowList& ToolWindowList() {
  // Built on the first call, so the registry's constructor, which reads the global style, does not
  // run during static initialisation.
  static TOneToolWindowList list;
  return list;
}

}  // namespace corvane
