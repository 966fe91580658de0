// The grid editing operations.
#include "toolwindow/multitoolbase_grid.h"

#include <QAction>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <map>

#include "foundation/cell_export.h"
#include "foundation/corvaneholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/progress_class.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/search/searchworditems.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/cvgrid.h"
#include "toolwindow/gridvoice.h"
#include "toolwindow/listedits.h"
#include "toolwindow/menutagset.h"
#include "toolwindow/toolpages.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane {
namespace {

// Carries out the editing commands of a grid: set and computed columns, lemma joins, match
// actions, deletion marks, typed search and replacement, breakdown summaries and the saving of
// lemmas. An operation usually checks that the grid and its list exist, changes the list through
// the list's own methods and ends in Edited, which redraws and reports the change. Grid rows and
// list entries are numbered separately, so a row goes through RowToCVBaseListRow before the list
// is touched. Optional prompts and the data module come from one shared TGridEditServices, which
// SetGridEditServices installs.
constexpr int32_t kTagMarkMatches = 7;
constexpr int32_t kTagSetUpMatchMethod = 158;
constexpr uint16_t kCommandMatchSettings = 1330;
constexpr uint16_t kCommandLemmaSettings = 2795;
constexpr int32_t kReverseDeletionHelp = 5690;
constexpr int32_t kLemmaColumnMinWidth = 144;
constexpr int32_t kProgressEvery = 256;

// Wordings of the questions and notices that the shared dialogs lack.
constexpr const char* kNoMatchList = "No match list is loaded.";
constexpr const char* kOKToZapNow = "{0:n0} entries were marked deleted. Remove them from the list now?";
constexpr const char* kOKToZapRemainderNow = "The entries that did not match were marked deleted. Remove them from the list now?";
constexpr const char* kReduceDataOK = "Keep only the first {0:n0} of the {1:n0} entries?";
constexpr const char* kUseLayoutToMoveAnyColumns = "Use the column layout to move the new column where you want it.";
constexpr const char* kOKtoSaveAgainAs = "Save {0} again with the changed file names?";

// One set of services lives for the whole program. Its members may be unset, so callers test each
// one before using it.
TGridEditServices& Services() {
  static TGridEditServices services;
  return services;
}

// After an undoable edit the data module's undo item follows the list's undo records.
void NoteUndoable(const TCVBaseLemmaMatchCapableList& list) {
  if (TDataModuleCorvane* dm = Services().data_module)
    dm->HandleUnOrRedoAction(QString(), false, static_cast<int32_t>(list.UndoList().size()));
}

// The grid shows the list anew and tells the window its data changed.
void Edited(TCV_Grid* grid) {
  grid->RefreshGrid();
  grid->ListEdited();
}

// Integer division cuts the fraction, so 255 of 1000 gives 25%. A total of 0 counts as finished
// and gives 100%, which also avoids dividing by zero.
std::u16string PercentText(int64_t done, int64_t total) {
  return U16(std::to_string(total > 0 ? done * 100 / total : 100) + "%");
}

// Every visible set-column heading of the list.
int32_t ActiveSetColumnCount(const TCVBaseLemmaMatchCapableList& list) {
  int32_t n = 0;
  const TGridHeaderList& headings = list.GridHeadings();
  for (int32_t i = 0; i < headings.Count(); ++i)
    if (const TGrid_head32* h = headings.Datum(i); h->fVisible && list.IsASetColumnColumn(h->fColumn)) ++n;
  return n;
}

// The text without the mark-up between "<" and ">".
std::u16string WithoutMarkup(std::u16string_view text) {
  // A ">" outside a tag is kept, while a "<" that is not closed drops the rest of the text:
  // "a<b>c>d" gives "ac>d".
  std::u16string out;
  bool inTag = false;
  for (char16_t c : text) {
    if (c == u'<') inTag = true;
    else if (c == u'>' && inTag) inTag = false;
    else if (!inTag) out += c;
  }
  return out;
}

// Restoring leaves an entry joined under another deleted: it lives on in its head's lemmas, and
// would otherwise be counted twice and never removed.
void SetDeletedMark(TCVBaseLemmaMatchCapableList& list, int32_t entry, bool deleted) {
  if (!deleted && list.GetJoinedElsewhere(entry)) return;
  list.SetDeleted(entry, deleted);
}

// Guard for the lemma operations; once it has passed, the grid and its list are known to exist.
bool LemmaEditable(const TCV_Grid* grid) {
  return grid != nullptr && grid->List() != nullptr && IsLemmatisableListType(grid->List()->ListType());
}

}  // namespace

// Replaces the whole set at once. To change a single service, go through the reference
// GridEditServices returns.
void SetGridEditServices(TGridEditServices services) { Services() = std::move(services); }
TGridEditServices& GridEditServices() { return Services(); }

// --- Status bar ---

void ShowEntryCount(TStatusPanels* bar, int32_t n) {
  if (bar != nullptr) bar->PutAStatusbarMessage(U16(FormatResource(R::CVNEntries, n)), kPanelEntries);
}

void ShowRowStatus(TStatusPanels* bar, int32_t row, int32_t entries, int32_t panel, std::u16string_view text) {
  if (bar == nullptr) return;
  bar->PutAStatusbarMessage(entries == 1 ? Res16(R::CV1Entry) : U16(FormatResource(R::CVNEntries, entries)), kPanelEntries);
  bar->PutAStatusbarMessage(U16(FormatResource(R::CVRowNumber, row)), kPanelShortMessage);
  // Written last, so a text meant for the short message panel comes after the row number put there
  // just above. A panel other than these three gets no text.
  if (panel == kPanelShortMessage || panel == kPanelThisTask || panel == kPanelLongMessage)
    bar->PutAStatusbarMessage(text, panel);
}

void SetStatusProgress(TStatusPanels* bar, int32_t position, int32_t panel) {
  if (bar != nullptr) bar->PutAStatusbarProgressPercent(position, panel);
}

// --- Set columns ---

bool IsSetColumn(int32_t column, const TCV_Grid* grid) {
  return grid != nullptr && grid->List() != nullptr && grid->List()->IsASetColumnColumn(column);
}

void ClearSetColumnCategories(TCV_Grid* grid) {
  if (grid == nullptr || grid->List() == nullptr || grid->ActiveSetColumn() < 0) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  // Goes through every entry, whether selected or not. Entries whose category is already empty are
  // not written again.
  for (int32_t i = 0; i < list->Count(); ++i)
    if (!list->GetACategoryString(i).empty()) list->SetACategoryString(i, u"");
  Edited(grid);
}

// Writes one typed key as the row's category and then moves the cell on, first across the active
// set columns and then down a row. With three active columns and index 0 it goes to index 1 in the
// same row; from index 2 it wraps to index 0 and selects the next row. The category is written
// before the index moves, so it belongs to the column that was active when the key was typed.
void TypeCategoryIntoRow(TCV_Grid* grid, int32_t row, char16_t key) {
  if (grid == nullptr || grid->List() == nullptr) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  const int32_t entry = grid->RowToCVBaseListRow(row);
  const std::vector<int32_t> active = grid->ActiveSetColumns();
  if (entry < 0 || active.empty()) return;
  list->SetACategoryString(entry, CategoryMeansClearCategory(key) ? std::u16string() : std::u16string(1, key));
  Edited(grid);
  if (active.size() > 1) {
    // An index out of range is pulled into it before stepping, so -1 counts as 0 and the next
    // index is 1.
    int32_t next = std::clamp(grid->ActiveSetColumnIndex(), 0, static_cast<int32_t>(active.size()) - 1) + 1;
    const bool wrapped = next >= static_cast<int32_t>(active.size());
    if (wrapped) next = 0;
    grid->SetActiveSetColumnIndex(next);
    if (!wrapped) {
      grid->SelectACell(grid->GridColumnOfTrueColumn(grid->ActiveSetColumn()), row);
      return;
    }
  }
  // Reached with a single active column or after a wrap. A set column that is not in the view
  // gives way to the current column, and the last row stays selected because there is none below
  // it.
  const int column = grid->GridColumnOfTrueColumn(grid->ActiveSetColumn());
  grid->SelectACell(column >= 0 ? column : std::max(grid->CurrentColumn(), 0),
                    row < grid->RowCount() - 1 ? row + 1 : row);
}

void EditSetColumnForSelection(TCV_Grid* grid, std::u16string_view text) {
  if (grid == nullptr || grid->List() == nullptr) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  const std::vector<int32_t> rows = grid->SelectedListRows();
  // Without an active set column, a selection and an entry prompt, the call only redraws the grid.
  if (grid->ActiveSetColumn() >= 0 && !rows.empty() && Services().set_column_entry) {
    std::u16string chosen;
    std::optional<int32_t> colour;
    if (Services().set_column_entry(std::u16string(text), chosen, colour)) {
      for (int32_t r : rows) {
        // No colour chosen leaves each entry's present colour as it is, while the category text is
        // written in either case.
        if (colour)
          if (TCVBaseListObject* e = list->Get(r)) e->SetCategoryColour(*colour);
        list->SetACategoryString(r, chosen);
        MyYieldProcess();
      }
      // The change is reported only when the prompt was accepted; the redraw below happens
      // regardless.
      grid->ListEdited();
    }
  }
  grid->RefreshGrid();
}

// Kind 0 adds a column for the list's last formula, kind 1 a set column and kind 2 a relative
// entropy column. With add false, kinds 1 and 2 remove the heading of the given column, and kind 0
// only shows a notice. On return, name holds the new heading, or is empty when no column was
// added.
void AddOrDeleteComputedColumn(TCVBaseLemmaMatchCapableList* list, int32_t kind, bool add, std::u16string& name,
                               const TLaterNote& note, int32_t column) {
  name.clear();
  if (list == nullptr) return;
  // Pairs with SetBusy(0) at the end. A return placed between the two would leave the list marked
  // busy.
  list->SetBusy(kBusyComputedColumn);
  TGridHeaderList& headings = list->GridHeadings();
  if (kind == 0) {
    if (!add) {
      Corvane_error_dlgs_1::NotImplemented(nullptr);
    } else if (!list->ParseStrings().empty()) {
      // A column of the list's last formula, its values from the list base's parser.
      TGrid_head32 h = headings.Empty() ? TGrid_head32{} : headings.GetDatum(headings.Count() - 1);
      // The new number is one past the highest in use rather than the count of headings, because
      // numbers may have gaps: columns 0, 2 and 5 give 6. An empty list gives 0.
      int32_t last = -1;
      for (int32_t i = 0; i < headings.Count(); ++i) last = std::max(last, headings.Datum(i)->fColumn);
      // The heading began as a copy of the last one, so whatever must not carry over from it has
      // to be set here.
      h.fColumn = last + 1;
      h.fName = list->ParseStrings().back();
      h.fFormula = h.fName;
      h.fExtraKind = kExtraParsed;
      h.fComputed = true;
      h.fNumeric = true;
      h.fSetColumn = false;
      h.fVisible = true;
      h.fNameChanged = false;
      h.fCaseApplies = false;
      h.fShare = false;
      h.fValueKind = kCellNumber;
      h.fAlignment = 3;
      h.fDecimals = 2;
      // Taken before the heading is moved into the list, since a moved-from string has no
      // dependable content.
      name = h.fName;
      headings.Add(std::move(h));
      list->ForgetParsedValues();
    }
  } else if (kind == 1 || kind == 2) {
    if (add) {
      // What is not set below is inherited from the last heading. A field added to the heading
      // type may need its own reset here.
      TGrid_head32 h = headings.Empty() ? TGrid_head32{} : headings.GetDatum(headings.Count() - 1);
      int32_t last = -1;
      for (int32_t i = 0; i < headings.Count(); ++i) last = std::max(last, headings.Datum(i)->fColumn);
      h.fColumn = last + 1;
      h.fVisible = true;
      h.fNameChanged = false;
      h.fFormula.clear();
      h.fSetColumn = kind == 1;
      h.fExtraKind = kind == 2 ? kExtraRelativeEntropy : kExtraNone;
      h.fComputed = kind == 2;
      h.fNumeric = kind == 2;
      h.fValueKind = kind == 2 ? kCellNumber : kCellText;
      h.fAlignment = kind == 2 ? 3 : 1;
      h.fDecimals = kind == 2 ? 3 : 0;
      // Counted before the new heading goes in, so two visible set columns give 3. Hidden set
      // columns do not count, and an entropy column takes its number from the same count.
      const int32_t number = ActiveSetColumnCount(*list) + 1;
      h.fName = kind == 1 ? U16(FormatResource(R::CVSetColumnD, number))
                          : Res16(R::CVRelativeEntropy) + u" " + U16(std::to_string(number));
      name = h.fName;
      headings.Add(std::move(h));
      ShowNotice(TMessageKind::kInformation, kUseLayoutToMoveAnyColumns);
    } else if (column >= 0 && headings.OfColumn(column) != nullptr) {
      // The column is dropped by building a new heading list from the others. The output case and
      // the customised flag are copied by hand because the new list is given only the list type.
      TGridHeaderList kept(headings.ListType());
      kept.SetOutputCase(headings.OutputCase());
      kept.SetCustomised(headings.Customised());
      for (int32_t i = 0; i < headings.Count(); ++i)
        if (headings.Datum(i)->fColumn != column) kept.Add(headings.GetDatum(i));
      list->SetGridHeadings(std::move(kept));
    }
  }
  // A removal leaves name empty, so only added columns are noted.
  if (!name.empty() && note)
    note(U16(FormatResource(R::CVFunctionXComputed, name)) + u"- " + U16(JulianToDateTimeString(JulianNow())), u"");
  list->SetModified(kModifiedHeadings);
  list->SetBusy(0);
}

// Kind 1 is accepted without looking at the text. Kind 0 hands the text to the list, whose refusal
// is shown as a warning, and other kinds are refused.
bool AddParseString(TCV_Grid* grid, int32_t kind, std::u16string_view text) {
  if (kind == 1) return true;
  if (kind != 0 || grid == nullptr || grid->List() == nullptr) return false;
  const TStatus added = grid->List()->NewParseStringAdded(text);
  if (!added) ShowNotice(TMessageKind::kWarning, added.Message());
  return added.Ok();
}

// --- Lemmas and matches ---

bool EnsureLemmaListLoaded(TOneToolWindowList& pages) {
  // Tries the cheap answer first, then loads the list. When both fail the user is told and the
  // settings are requested, but this call still returns false, so the command has to be given
  // again.
  if (Global_stopLemmaMatchLoaded[kLemmaList]) return true;
  if (pages.LoadLemmaMatchStopList(kLemmaList)) return true;
  Corvane_error_dlgs_1::NoLemmaList(nullptr);
  AskForLemmaSettings();
  return false;
}

void ApplyLemmaList(TCV_Grid* grid, TOneToolWindowList& pages) {
  if (grid == nullptr || grid->List() == nullptr || !EnsureLemmaListLoaded(pages)) return;
  {
    // The inner block ends the busy cursor before Edited makes the window react.
    TBusyCursor busy;
    grid->List()->CheckLemmas(false);
  }
  Edited(grid);
}

// With join set, two or more selected entries are joined together; with fewer, the entry where the
// drag began is joined under the entry at row. Without join, either everything is unjoined or only
// the selected entries that have others joined to them. Join takes precedence over unjoinAll.
void JoinOrUnjoinRows(TCV_Grid* grid, int32_t row, bool join, bool unjoinAll) {
  if (!LemmaEditable(grid)) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  TBusyCursor busy;
  const std::vector<int32_t> selected = grid->SelectedListRows();
  const bool several = selected.size() >= 2;
  // Remembered so that a changed number of entries can be noticed at the end.
  const int32_t entries = list->Count();
  if (join) {
    if (several) {
      JoinARange(*list, selected);
    } else {
      const int32_t target = grid->RowToCVBaseListRow(row);
      const int32_t dragged = grid->RowToCVBaseListRow(grid->DragStartRow());
      // A row that shows no entry maps to a negative number, and then nothing is joined.
      if (target >= 0 && dragged >= 0) list->Join(target, dragged, true);
    }
    // Makes room for the joined lemmas without ever narrowing the column: a width of 100 becomes
    // 144, while 200 stays.
    if (const int32_t lemmas = list->LemmaWordColumn();
        lemmas >= 0 && grid->ColumnWidthOfTrueColumn(lemmas) < kLemmaColumnMinWidth)
      grid->SetColumnWidthOfTrueColumn(lemmas, kLemmaColumnMinWidth);
  } else if (unjoinAll) {
    UnJoinAll(*list);
  } else {
    for (int32_t r : selected) {
      // An entry with nothing joined to it has nothing to give back.
      if (!list->GetHasJoined(r)) continue;
      list->TellLemmasNoLongerJoined();
      UnJoin(*list, r);
    }
  }
  if (several) grid->Model().UnmarkAll();
  list->DoPostJoinOrUnjoiningOperation();
  // Entries given back: the frequency order must name them too.
  if (list->Count() != entries) list->DoAnyFreqSorting();
  NoteUndoable(*list);
  Edited(grid);
}

// Builds up a join by marking: the first entry marked becomes the head and those marked after it
// become members. Marking B after A therefore prepares B to go under A. With mark false every mark
// is cleared, whichever row was given.
void MarkRowsForLemmaJoin(TCV_Grid* grid, int32_t row, bool mark) {
  if (!LemmaEditable(grid)) return;
  TCVGridModel& model = grid->Model();
  const int32_t entry = grid->RowToCVBaseListRow(row);
  if (!mark) {
    model.UnmarkAll();
  } else if (entry >= 0) {
    const std::vector<int32_t> selected = grid->SelectedListRows();
    const auto at = std::find(selected.begin(), selected.end(), entry);
    // Without any marks the entry may still be in the selection, merely as the current row, so
    // both conditions are needed to know it is being marked again.
    if (model.HasMarks() && at != selected.end()) {
      // Marking a marked row again: the first member clears every mark, the second one is unmarked.
      switch (at - selected.begin()) {
        case 1: model.UnmarkAll(); break;
        case 2: model.SetMarkOfListRow(entry, kUnmarked); break;
        default: break;
      }
    } else {
      model.SetMarkOfListRow(entry, model.HasMarks() ? kMarkMember : kMarkHead);
    }
  }
  grid->RefreshGrid();
}

// Source 1 is wanted without any list being loaded. Source 0 needs both a loaded match list and
// the tool's wish for one, and any other source gives false.
bool IsMatchListWanted() {
  const uint8_t source = GetMatchListSettings(current_tool_var).Get(TMatchListSettingsRec::Source);
  return source == 1 ||
         (Global_stopLemmaMatchLoaded[kMatchList] && GetLemmaMatchStopWanted(current_tool_var, kMatchList) && source == 0);
}

bool EnsureMatchListLoaded(TOneToolWindowList& pages) {
  if (IsMatchListWanted()) {
    // Once matching can run, the menu offers marking in place of setting up the method.
    if (TDataModuleCorvane* dm = Services().data_module) {
      if (QAction* a = dm->MenuItemOfTag(kTagSetUpMatchMethod)) a->setVisible(false);
      if (QAction* a = dm->MenuItemOfTag(kTagMarkMatches)) a->setVisible(true);
    }
    return true;
  }
  const uint8_t source = GetMatchListSettings(current_tool_var).Get(TMatchListSettingsRec::Source);
  if (source != 1 && !Global_stopLemmaMatchLoaded[kMatchList]) {
    // A fresh load counts as success by itself; the wanted setting is not asked again.
    const bool loaded = pages.LoadLemmaMatchStopList(kMatchList);
    if (!loaded) {
      ShowNotice(TMessageKind::kWarning, kNoMatchList);
      ResetMatchMenuItems();
    }
    return loaded;
  }
  // Reached when a match list is loaded but the settings do not ask for it.
  return false;
}

void ResetMatchMenuItems() {
  // Both items are unchecked before the settings are requested, so neither looks active after a
  // list failed to load.
  SetMenuItemChecked(kTagMarkMatches, false);
  SetMenuItemChecked(kTagSetUpMatchMethod, false);
  PostToShell(kCommandMatchSettings);
}

void AskForLemmaSettings() { PostToShell(kCommandLemmaSettings); }

// The set-up tag only requests the settings and needs neither grid nor list. For other tags the
// match list must be ready; then the list is checked, the undo item updated, the result noted and,
// for the two deleting actions, removal offered.
void RunMatchListAction(TCV_Grid* grid, int32_t tag, const TLaterNote& note, TOneToolWindowList& pages) {
  if (tag == kTagSetUpMatchMethod) {
    PostToShell(kCommandMatchSettings);
    return;
  }
  if (grid == nullptr || grid->List() == nullptr || !EnsureMatchListLoaded(pages)) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  int32_t n = 0;
  {
    TBusyCursor busy;
    n = list->CheckMatches(tag);
  }
  NoteUndoable(*list);
  const int32_t action = TagToMatchAction(tag);
  // With a result of 0 there is no note and no question, but the grid is still refreshed at the
  // end.
  if (n > 0) {
    if (note) {
      // Stands for every action the switch does not name.
      R what = R::CVMatchAndMark;
      switch (action) {
        case kMatchDeleteFound: what = R::CVDeleteMatches; break;
        case kMatchDeleteNotFound: what = R::CVDeleteNonMatches; break;
        case kMatchUnmark: what = R::CVRemoveMatchMarking; break;
        default: break;
      }
      note(Res16(what) + u": " + U16(FormatResource(R::CVFunctionNFound, Res(R::CVMatchListItems), n)), u"");
    }
    // Redrawn before the question, so the user sees which entries are marked while deciding.
    grid->RefreshGrid();
    // Answering no keeps the entries in the list with their deletion marks.
    if (action == kMatchDeleteFound && AskYesNo(FormatText(kOKToZapNow, {n}))) list->Zap();
    if (action == kMatchDeleteNotFound && AskYesNo(kOKToZapRemainderNow)) list->Zap();
  }
  Edited(grid);
}

bool AcceptDragOnLemmaColumn(TCV_Grid* grid, const QObject* source, int x, int y) {
  // Only a drag that began in this same grid is accepted, since a join needs both entries in one
  // list.
  if (!LemmaEditable(grid) || source != grid) return false;
  const QModelIndex at = grid->indexAt(QPoint(x, y));
  // The visible position is translated to the original column before comparing, because the two
  // can differ.
  return at.isValid() && grid->Original_Column(at.column()) == grid->List()->MainWordColumn();
}

// --- Deleting ---

void DeleteSelectedRows(TCV_Grid* grid, bool flag) {
  if (grid == nullptr || grid->List() == nullptr) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  // These are grid rows, hence the translation in the loop; a row without an entry is passed over.
  const std::vector<int32_t> rows = grid->GetSelectedRowsAsList();
  for (int32_t r : rows)
    if (const int32_t e = grid->RowToCVBaseListRow(r); e >= 0) SetDeletedMark(*list, e, flag);
  NoteUndoable(*list);
  // After a single row the selection steps down, so repeated deleting walks through the list. On
  // the last row, or after several rows, it stays where it is.
  if (rows.size() == 1 && rows.front() < grid->RowCount() - 1) grid->SetCurrentRow(rows.front() + 1);
  Edited(grid);
}

void SetDeletedFromRow(TCV_Grid* grid, TStatusPanels* bar, int32_t firstRow, bool deleted) {
  if (grid == nullptr || grid->List() == nullptr) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  const int32_t rows = grid->RowCount();
  // Runs from the given row to the end of the view; a negative start counts as row 0.
  for (int32_t r = std::max(firstRow, 0); r < rows; ++r) {
    if (const int32_t e = grid->RowToCVBaseListRow(r); e >= 0) SetDeletedMark(*list, e, deleted);
    MyYieldProcess();
    // Reports on rows 255, 511 and so on, to keep the status bar from slowing the loop. Starting
    // at row 100 of 1124, row 255 is the 156th of 1024 and shows 15%.
    if (r % kProgressEvery == kProgressEvery - 1)
      ShowRowStatus(bar, r, rows, kPanelThisTask, PercentText(r - firstRow + 1, rows - firstRow));
  }
  Edited(grid);
}

void ReverseDeletion(TCV_Grid* grid, TStatusPanels* bar) {
  if (grid == nullptr || grid->List() == nullptr) return;
  if (!Corvane_error_dlgs_2::OKToDoX(nullptr, Res(R::CVReverseDeletion), kReverseDeletionHelp)) return;
  TCVBaseLemmaMatchCapableList* list = grid->List();
  // Walks the list's entries rather than the grid's rows, so entries the view does not show are
  // reversed as well.
  const int32_t n = list->Count();
  for (int32_t i = 0; i < n; ++i) {
    // An entry joined under another stays deleted (see SetDeletedMark).
    if (!list->GetJoinedElsewhere(i)) list->SetDeleted(i, !list->GetDeleted(i));
    MyYieldProcess();
    // The product is computed in 64 bits because a position times 100 leaves the 32-bit range
    // beyond about 21 million entries.
    if (i % kProgressEvery == kProgressEvery - 1 && bar != nullptr)
      bar->PutAStatusbarProgressPercent(static_cast<int32_t>(int64_t{i + 1} * 100 / n), kPanelThisTask);
  }
  Edited(grid);
}

bool AskReduceData(int32_t entries, int32_t& n) {
  if (!Services().input_box) return false;
  const std::optional<std::u16string> typed =
      Services().input_box(Res16(R::CVREduceData), Res16(R::CVHowManyEntries), U16(std::to_string(entries)));
  if (!typed) return false;
  bool ok = false;
  // Parsed as 64 bits, so a number too big for 32 bits is refused by the range test instead of
  // wrapping.
  const qlonglong value = QString::fromStdU16String(*typed).trimmed().toLongLong(&ok);
  // Only 1 to entries - 1 makes sense: of 500 entries, 499 is accepted and 500 would reduce
  // nothing. The test also makes the later cast to 32 bits fit. On every refusal n keeps its
  // value.
  if (!ok || value <= 0 || value >= entries) return false;
  if (!AskYesNo(FormatText(kReduceDataOK, {static_cast<int64_t>(value), entries}), true)) return false;
  n = static_cast<int32_t>(value);
  return true;
}

// --- Typing ---

int32_t FindTypedWord(TCVBaseLemmaMatchCapableList* list, int32_t start, std::u16string_view text) {
  if (list == nullptr) return -1;
  // Set for both searches and cleared before returning; an early return between them would leave
  // it on.
  list->typed_search = true;
  int32_t found = list->Find_WordStr(text, kCaseInsensitive);
  // Tried only when the first search finds nothing. The start position matters here alone, and a
  // negative one counts as 0.
  if (found < 0) found = list->Find_PosWordStr(text, kCaseInsensitive, true, false, false, std::max(start, 0));
  list->typed_search = false;
  return found;
}

int32_t FindTypedWordPosition(TCVBaseLemmaMatchCapableList* list, int32_t start, std::u16string_view text,
                              int32_t option) {
  // Option 0 respects case and any other value ignores it. Unlike FindTypedWord, this makes a
  // single search and leaves typed_search alone.
  if (list == nullptr) return -1;
  return list->Find_PosWordStr(text, option == 0 ? kCaseSensitive : kCaseInsensitive, true, false, false,
                               std::max(start, 0));
}

bool ReplaceTypedWord(TCVBaseLemmaMatchCapableList* list, std::u16string_view text, int32_t row,
                      std::u16string& oldText, TCV_Grid* grid) {
  if (list == nullptr || grid == nullptr) return false;
  TCVBaseListObject* e = list->Get(row);
  const int32_t wordColumn = list->MainWordColumn();
  if (e == nullptr || wordColumn < 1 || !list->CanEdit(grid->CurrentTrueColumn())) return false;
  list->SetModified(kModifiedEdited);
  // Entries take the row of the view they are shown in (a frequency view maps its rows).
  const int32_t shown = grid->Model().RowOfListRow(row);
  const int32_t at = shown >= 0 ? shown : row;
  // Read before the new text goes in, so the caller receives what was replaced.
  oldText = e->GetAWordAsString(at, wordColumn);
  e->SetAWordAsString(at, wordColumn, text);
  Edited(grid);
  return true;
}

bool CanEditCell(const TCV_Grid* grid, int column, int32_t row) {
  if (grid == nullptr || grid->List() == nullptr || row < 0 || row >= grid->List()->Count()) return false;
  // The caller gives a column position in the view, while CanEdit works with the original column.
  return grid->List()->CanEdit(grid->Original_Column(column));
}

std::u16string CurrentCellSpeechText(const TCV_Grid* grid) {
  if (grid == nullptr || grid->List() == nullptr || grid->CurrentRow() < 0 || grid->CurrentTrueColumn() < 0) return {};
  TGrid_data_rec cell = grid->CellData(grid->CurrentRow(), grid->CurrentTrueColumn());
  // Numbers and dates are turned into text with the grid's decimals first; other kinds already
  // carry their text.
  if (cell.fValueKind == kCellNumber || cell.fValueKind == kCellDate) CellValueToText(cell, grid->Decimals());
  // The parts are joined before the mark-up is removed, so a tag that opens in one part and closes
  // in another goes as a whole.
  return WithoutMarkup(cell.fPrefix + cell.fText + cell.fSuffix);
}

bool SpeakCurrentCell(TCV_Grid* grid, TGridVoice* voice) {
  if (voice == nullptr) return false;
  const std::u16string line = CurrentCellSpeechText(grid);
  // An empty cell is not sent to the voice and gives false, as does a voice that fails to speak.
  return !line.empty() && voice->Speak(line);
}

// --- Summaries ---

void ComputeBreakdown(TCVBaseLemmaMatchCapableList* list, bool withCategories, bool withNumbers,
                      TBreakdownResult& result, const std::vector<std::u16string>& searchWords, int32_t categoryColumn,
                      int32_t numberColumn, uint8_t searchOption) {
  // Leaves the result as the caller passed it.
  if (list == nullptr || searchWords.empty()) return;
  const size_t n = searchWords.size();
  // Every search word gets a slot, so results line up with the words. A word that is empty, or not
  // reached because the run was stopped, keeps its zeros.
  result.fHits.assign(n, 0);
  result.fSums.assign(n, 0.0f);
  result.fCategories.assign(n, {});
  result.fCategoriesWithHits.assign(n, 0);
  const uint32_t lcid = list->Holder() ? list->Holder()->LCID() : 0x0409;
  TSearchWordItems items(lcid);
  items.SetHyphensSeparateWords(GetTextSettings().Get(TTextsett_rec32::HyphensSeparateWords));

  // Entries and numbers are asked by the data row that shows the entry (a frequency view maps its
  // rows).
  std::vector<int32_t> rowOfEntry(static_cast<size_t>(list->Count()), -1);
  for (int32_t r = 0; r < list->TotalRowCount(); ++r) {
    // Two kinds of view map their rows differently, and the overall count decides which conversion
    // applies.
    const int32_t e = list->OverallCount() > 0 ? list->ConvertedForOverallCount(r) : list->ConvertedForFrequency(r);
    // The first row showing an entry wins: if rows 3 and 7 both show entry 2, row 3 is kept.
    // Entries that no row shows stay at -1.
    if (list->ValidIndex(e) && rowOfEntry[static_cast<size_t>(e)] < 0) rowOfEntry[static_cast<size_t>(e)] = r;
  }
  std::vector<TBreakdownCategory> categories;
  const bool byCategory = withCategories && categoryColumn >= 0;
  if (byCategory) {
    // Maps a category text to its place in the vector, so one pass counts them all: x, y, x gives
    // x 2 and y 1. The places hold only until the sort below.
    std::map<std::u16string, size_t> at;
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TCVBaseListObject* e = list->Get(i);
      const int32_t r = rowOfEntry[static_cast<size_t>(i)];
      const std::u16string text = e ? e->GetAWordAsString(r >= 0 ? r : i, categoryColumn) : std::u16string();
      auto [it, fresh] = at.emplace(text, categories.size());
      if (fresh) categories.push_back({text, 0, 0});
      // Deleted entries are counted here too, whereas the hits further down leave them out.
      ++categories[it->second].fFrequency;
    }
    // Most frequent first; equal counts stay in the order in which they were first met.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const TBreakdownCategory& a, const TBreakdownCategory& b) { return a.fFrequency > b.fFrequency; });
    // Each word needs its own copy, because the hits are filled in per word.
    for (auto& c : result.fCategories) c = categories;
  }
  const int32_t mainColumn = list->MainWordColumn();
  for (size_t w = 0; w < n; ++w) {
    // A stop requested by the user ends the run here and keeps the results of the words already
    // done.
    if (GetPanicState() != kRunOn) break;
    if (searchWords[w].empty()) continue;
    items.Clear();
    items.AddedSearchWords(searchWords[w], searchOption);
    ProgressClass().ThisPercent(static_cast<int32_t>(w * 100 / n));
    MyYieldProcess();
    const std::vector<int32_t> hits = list->ItemsWhichMatch(items, lcid, mainColumn, kExcludeDeleted);
    result.fHits[w] = static_cast<int32_t>(hits.size());
    if (byCategory) {
      // Runs one more search per category, so 10 words with 50 categories cost 500 searches
      // besides the 10 main ones.
      for (TBreakdownCategory& c : result.fCategories[w]) {
        c.fHits = static_cast<int32_t>(list->ItemsWhichMatchBreakdown(items, lcid, mainColumn, categoryColumn, c.fCategory).size());
        if (c.fHits > 0) ++result.fCategoriesWithHits[w];
      }
    }
    if (withNumbers && numberColumn >= 0) {
      for (int32_t e : hits) {
        const int32_t r = list->ValidIndex(e) ? rowOfEntry[static_cast<size_t>(e)] : -1;
        // A number can be read only through a row, so a hit that no row shows adds nothing to the
        // sum.
        if (r < 0) continue;
        const float v = list->NumericalValue(numberColumn, r);
        // A cell without a value adds nothing (its marker is no number).
        if (v != kNoValue && v != kZeroPositionBlank) result.fSums[w] += v;
      }
    }
  }
}

// Gives tab-separated lines: the number of positions, the count in each section, then each
// position with its percentage. With a total of 200 and 4 sections the bounds are 0, 25, 50, 75
// and 101, so position 50 lies at 25.00% and counts in section 2.
std::vector<std::u16string> PlotPositionDetailsLines(int32_t total, const std::vector<int32_t>& positions,
                                                     int32_t sections) {
  // No sections or no total would divide by zero: one section, and every position at the end.
  const int32_t n = std::max(sections, 1);
  std::vector<double> bound(static_cast<size_t>(n) + 1);
  for (int32_t k = 0; k < n; ++k)
    bound[static_cast<size_t>(k)] = total > 0 ? (static_cast<double>(total) / n * k) * 100.0 / total : 100.0 * k / n;
  // Each section excludes its upper bound. With 100 here, a position at the very end would fall in
  // no section; with 101 it counts in the last.
  bound[static_cast<size_t>(n)] = 101;
  std::vector<int32_t> counts(static_cast<size_t>(n), 0);
  // Collected separately because the section counts come first in the output but are complete only
  // after the loop.
  std::vector<std::u16string> positionLines;
  for (int32_t p : positions) {
    // A position past the end is treated as the end: 250 of 200 is listed as 200 at 100.00%. The
    // loop variable is a copy, so the caller's positions are unchanged.
    p = std::clamp(p, 0, std::max(total, 0));
    const double f = total > 0 ? static_cast<double>(p) * 100.0 / total : 100.0;
    for (int32_t k = 0; k < n; ++k)
      if (bound[static_cast<size_t>(k)] <= f && f < bound[static_cast<size_t>(k) + 1]) {
        ++counts[static_cast<size_t>(k)];
        break;
      }
    char percent[32];
    std::snprintf(percent, sizeof percent, "%3.2f%%", f);
    positionLines.push_back(U16(std::to_string(p)) + u"\t" + U16(percent));
  }
  std::vector<std::u16string> lines;
  lines.push_back(Res16(R::CVTotal) + u"\t" + U16(std::to_string(positions.size())));
  for (int32_t k = 0; k < n; ++k)
    lines.push_back(U16(FormatResource(R::CVSectionN, k + 1)) + u"\t" + U16(std::to_string(counts[static_cast<size_t>(k)])));
  lines.insert(lines.end(), positionLines.begin(), positionLines.end());
  return lines;
}

void ShowPlotPositionDetails(int32_t total, std::u16string_view caption, const std::vector<int32_t>& positions) {
  const int32_t sections = GetRulerPlotWordCloudFeatures().Get(TRulerPlotWordCloudFeatures::Divisions);
  const std::vector<std::u16string> lines = PlotPositionDetailsLines(total, positions, sections);
  // The tab in each line separates the two columns. Without this service nothing is shown.
  if (Services().show_two_columns)
    Services().show_two_columns(U16(FormatResource(R::CVPlotDetails, caption)), {Res16(R::CVPlotPositions), u"%"},
                                {80, 20}, lines);
}

bool SearchAndReplaceFilenames(TCV_Grid* grid, TCorvaneholder* holder, std::u16string& search,
                               std::u16string& replacement) {
  // Cleared first, so the caller gets texts back only when some file name really changed.
  search.clear();
  replacement.clear();
  if (holder == nullptr || holder->CVBaseFilenames() == nullptr) return false;
  bool changed = false;
  std::u16string s, r;
  bool pathChoice = true;
  if (Services().filename_replace && Services().filename_replace(s, r, pathChoice)) {
    // Accepting the prompt is not enough; at least one name must have been replaced.
    changed = holder->CVBaseFilenames()->DoAFilenameSearchAndReplace(s, r, pathChoice) > 0;
    if (changed) {
      search = s;
      replacement = r;
      if (grid != nullptr) grid->RefreshGrid();
      const std::string mainFile = holder->OpenedFilename;
      // Saving is offered only for a list that came from a file still present on disk.
      if (!mainFile.empty() && DriveAndFileExist(mainFile) && AskYesNo(FormatText(kOKtoSaveAgainAs, {mainFile}))) {
        // The holder is given the replacement before SaveToFile runs, so the order matters.
        holder->UpdateSearchReplaceFilenames(U8(s), U8(r));
        if (holder->SaveToFile(mainFile, 0, 0, 0)) ShowNotice(TMessageKind::kInformation, FormatResource(R::CVXSavedOK, mainFile));
        else Corvane_error_dlgs_1::FailedToSave(nullptr, mainFile);
      }
    }
  }
  if (grid != nullptr) {
    grid->RefreshGrid();
    if (changed) grid->ListEdited();
  }
  // Declining the save, or a save that fails, still gives true, because the names in memory have
  // changed.
  return changed;
}

bool SaveLemmasAsLemmaList(TCVBaseLemmaMatchCapableList* list) {
  if (list == nullptr) return false;
  const std::vector<std::u16string> lemmas = list->LemmaListFromThisList();
  // Checked before asking for a name, so the user is not prompted when there is nothing to write.
  if (lemmas.empty() || !Services().save_file_name) return false;
  const std::optional<std::string> file = Services().save_file_name(
      Res16(R::CVSaveLemmasAsLemmaList), GetUserReadWriteFolder(), {u"*.txt", u"*.*"});
  if (!file || file->empty()) return false;
  // An existing file is replaced only with the user's consent.
  if (DriveAndFileExist(*file) && !OKToOverwrite(*file)) return false;
  // UTF-16 little-endian with its byte-order mark, one lemma a line.
  std::string bytes = "\xFF\xFE";
  // Writes the low byte first, matching the mark at the start: the letter A, 0x0041, becomes the
  // bytes 41 00. A character outside the basic plane is two units and passes through as two calls.
  auto put = [&bytes](char16_t c) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  };
  for (const std::u16string& line : lemmas) {
    for (char16_t c : line) put(c);
    // Every line ends with carriage return and line feed, the last one included.
    put(u'\r');
    put(u'\n');
  }
  if (TStatus st = AtomicWriteFile(*file, bytes.data(), bytes.size()); !st) {
    ShowNotice(TMessageKind::kError, st.Message());
    return false;
  }
  // The file is already saved at this point, so showing it has no influence on the answer.
  if (Services().show_file) Services().show_file(*file);
  else TryToShow(*file);
  return true;
}

}  // namespace corvane
