// The registry of a tool's result pages: which result window (a grid, a memo or a rich edit) sits
// on which page of the pager, which is current, the one cell painter all grids share, what changed
// since the last page refresh, the menu fitted to the current page, and the lemma, match and stop
// lists loaded through the lemmatiser.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolwindow/customtoolbar.h"
#include "toolwindow/cvgridcellhandler.h"
#include "toolwindow/menufitter.h"
#include "toolwindow/menufitting.h"

class QComboBox;
class QMenu;
class QObject;
class QTabWidget;
class QWidget;

namespace corvane {

class TCV_Grid;
class TCVBaseLemmaMatchCapableList;
class TDataModuleCorvane;
class TMenuCommandWindow;

enum TTool_window_type : uint8_t { tw_mainscreen = 0, tw_grid = 1, tw_Memo = 2, tw_Richedit = 3 };

// The tag of a page's control (a memo of tag 26 holds the notes).
inline constexpr const char* kWindowTagProperty = "tag";
inline constexpr int32_t kNotesTag = 26;

// What changed since the last page refresh (Last_actions).
enum TLastAction : uint32_t {
  kActionPageChanged = 0x4,
  kActionHeaderSort = 0x8,  // a header click's sort is running
  kActionColumns = 0x100,   // columns added or removed
  kActionComputed = 0x1000,
  kActionKWDBComputed = 0x2000,
  kActionBatchOpened = 0x4000,
  kActionListEdited = 0x8000,
  kActionPlotsComputed = 0x10000,
};

// One registered window.
struct TOneToolWindowDataRec {
  uint8_t ListType = 0;
  uint8_t KindOfDisplay = 0;  // grid kind
  TTool_window_type datatype = tw_mainscreen;
  QPointer<QWidget> the_object;
  TCVBaseLemmaMatchCapableList* CVList = nullptr;  // not owned
  int32_t page_index = 0;  // 0 the main screen, else 1 + the pager's page index
};

class TOneToolWindowHolder {
public:
  explicit TOneToolWindowHolder(const TOneToolWindowDataRec& e) : data(e) {}
  TOneToolWindowDataRec data;
};

// What the tool's form hands the registry once at start; any of it may be missing.
struct TToolWindowsSetup {
  QWidget* main_form = nullptr;
  QComboBox* typing_combo = nullptr;
  QTabWidget* pager = nullptr;
  QMenu* notes_popup = nullptr;
  QMenu* source_text_popup = nullptr;
  QMenu* status_bar_popup = nullptr;
  QMenu* grid_popup = nullptr;
  TMenuCommandWindow* menu_on_click = nullptr;
  QWidget* status_bar = nullptr;
  QWidget* toolbar_box = nullptr;
  // The menu data module whose right-click items build the tool bar.
  TDataModuleCorvane* data_module = nullptr;
};

class TOneToolWindowList {
public:
  TOneToolWindowList();
  ~TOneToolWindowList();
  TOneToolWindowList(const TOneToolWindowList&) = delete;
  TOneToolWindowList& operator=(const TOneToolWindowList&) = delete;

  // Frees every holder and empties the sub-page list.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // nullptr outside the list.
  TOneToolWindowHolder* Items(int32_t n) const;
  // The entry of the page shown; nullptr before the first page change.
  TOneToolWindowHolder* CurrentToolWindowHolder() const { return fCurrent; }

  bool HasData() const { return fHasData; }
  void SetHasData(bool has) { fHasData = has; }

  int32_t DLLN_Lines = 1;  // line count of the list the lemmatiser is loading
  uint32_t Last_actions = 0;
  TMenuFittingRec last_menu_fit;
  int32_t LemmaMatchStopOptions = 0;  // the kind a cancel names
  std::vector<QWidget*> SubPageLists;  // kept empty by this tool
  TCVGridCellHandler& GeneralCellHandler() { return fCellHandler; }

  void AddLastAction(uint32_t action) { Last_actions |= action; }
  bool HasLastAction(uint32_t action) const { return (Last_actions & action) != 0; }
  void ClearLastActions() { Last_actions = 0; }

  // The current entry's grid; with a current entry that is no grid, the first grid from entry 1
  // on; nullptr without a current entry or without grids.
  TCV_Grid* CurrentGrid() const;
  // Entry n's grid; nullptr outside the list or when it is no grid.
  TCV_Grid* GridAt(int32_t n) const;
  // Entry n's page index; -2 outside the list.
  int32_t PageIndexAt(int32_t n) const;
  // Entry n's list type; 25 outside the list.
  int32_t ListTypeAt(int32_t n) const;
  // The first entry from 1 on whose list type is listType; -1 when none.
  int32_t IndexOfListType(int32_t listType) const;
  // Entry n's list (nothing outside the list). A grid that shows another list shows this one.
  void SetListAt(int32_t n, TCVBaseLemmaMatchCapableList* list);
  // Entry n's list forgotten, for 0 < n < Count; its grid then shows nothing.
  void ClearBaseList(int32_t n);

  // Makes the first entry of page index n current; for a grid, the shared cell handler is bound to
  // it and it shows the entry's list as the entry's list type and grid kind. Without such an
  // entry, none is current. Answers the entry's window type (tw_mainscreen when none).
  TTool_window_type SetCurrentGridToTab(int32_t n);
  // Every registered grid that is shown is drawn anew (the tag is not used).
  void TellAllGrids(int32_t Atag);
  // When the shared cell handler does not hold the style's colours: every grid takes the style's
  // background and the handler its colours.
  void SetAllGridsToStyle(int32_t AStyle);
  // Whether a usable printer is chosen: the cell handler's printer organiser decides (its cache
  // of the stored printer settings renewed when stale).
  bool ValidPrinterChosen();

  // Fits the shared menu to a grid's list type and grid kind (nullptr: no grid, list type 25);
  // then, when "Ruler" shows on a grid of kind 2, 10 or 16, its vertical lines follow the stored
  // check and, when on, the cell handler takes the stored ruler, plot and word-cloud features.
  TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, TCV_Grid* grid);
  TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, TCV_Grid* grid,
                                   bool HasMediaTags);
  TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, int32_t listType,
                                   int32_t gridKind);

  // The lemmatiser's callbacks: the line count of the list being loaded (at least 1) with its
  // name, and the lines loaded so far.
  void SetNLines(int32_t n, const std::u16string& mess);
  void ShowDLLProgress(int32_t n);

  // The tool-bar box shows when "Main Toolbar" (81) is checked and there is data; the status bar
  // when "Status bar" (80) is checked, its typing-mode button then showing the typing mode.
  void ShowToolbarAndStatusBar(QWidget* toolbarBox, QWidget* statusBar);
  // Shows the typing mode (0 type-in, 1 set categories, 2 editing) and whether it is active.
  void SetTypingModeButton(std::function<void(int32_t mode, bool active)> button) { fTypingModeButton = std::move(button); }

  // Registers the main screen and the result window of every page of the pager, then loads the
  // lemma, match and stop lists the settings want and unloads those they no longer want.
  void SetupToolWindows(const TToolWindowsSetup& setup);
  // Registers the first grid, memo or rich edit found in the control (depth first) as the window
  // of page p, unless p already has one; p = 0 registers the main screen. A grid's entry takes its
  // list type and grid kind; a memo's the list type its tag names (26 the notes), else 25; a rich
  // edit's its tag's, else 27 (a source text).
  void RegisterPageWindows(QWidget* control, int32_t p);
  // The tool-bar buttons the grids' tool bar was built with.
  const std::vector<TIntegerAndPointerRec>& ToolbarButtons() const { return fToolbarButtons; }

  // Loads the settings' file of a list kind (0 lemma, 1 match, 2 stop, 3 the fourth list) into
  // the lemmatiser; answers whether it is loaded, and keeps that as the kind's loaded flag.
  bool LoadLemmaMatchStopList(int32_t kind);

private:
  bool PageRegistered(int32_t p) const;
  void Register(const TOneToolWindowDataRec& e);
  void SetUpGrid(TCV_Grid* grid, TOneToolWindowDataRec& e);

  std::vector<std::unique_ptr<TOneToolWindowHolder>> fItems;
  TOneToolWindowHolder* fCurrent = nullptr;
  bool fHasData = false;
  TCVGridCellHandler fCellHandler;
  TToolWindowsSetup fSetup;
  std::vector<TIntegerAndPointerRec> fToolbarButtons;
  std::function<void(int32_t, bool)> fTypingModeButton;
  // The receiver of the grids' signals: the connections end with the registry.
  std::unique_ptr<QObject> fSignalContext;
};

// The registry of this program's main window.
TOneToolWindowList& ToolWindowList();

}  // namespace corvane
