// Fitting the shared menu to a page: every item shown or hidden for the page's list type and grid
// kind, its special caption, its check mark and its click target.
#pragma once

#include <QAction>
#include <array>
#include <optional>

#include "toolwindow/menufitting.h"
#include "toolwindow/menutagset.h"

namespace corvane {

class TDataModuleCorvane;
class TMenuCommandWindow;

struct TMenuFitResult {
  bool refitted = false;       // false when the last fit was for the same list type and grid kind
  bool ruler_visible = false;  // "Ruler" ended visible
  // Set when the ruler shows on a grid of kind 2, 10 or 16: whether that grid shows vertical
  // lines (the stored mark of "Ruler"); the caller applies it to the grid.
  std::optional<bool> grid_vertical_lines;
};

// The tags that the last fitting recorded as specially visible ("Ruler").
const TMenuTagSet& SpecialVisibilitySet();

// True when the item has children and one of its direct children has a tag in the set.
bool MenuItemHasVisibleChild(const QAction* item, const TMenuTagSet& set);

// Shows or hides one item for the shown set, gives it its special caption, and makes a visible
// checkable item toggle its mark, taking the stored one from checks.
void FitOneMenuItem(QAction* item, const TMenuTagSet& shown, const TMenuFitContext& context,
                    const std::array<bool, kStoredMenuTags>& checks);

// Fits every item of the data module's menu to the page, unless last_menu_fit is already for
// the same list type and grid kind; every command's clicks then go to OnClick.
TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, const TMenuFitContext& context,
                                 TMenuFittingRec& last_menu_fit);
// The same for a list type and grid kind without a grid.
TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, int32_t list_type,
                                 int32_t grid_kind, TMenuFittingRec& last_menu_fit);

}  // namespace corvane
