// Fitting the shared menu to a page.
#include "toolwindow/menufitter.h"

#include <QMenu>
#include <QMenuBar>

#include "toolwindow/menudispatch.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane {

namespace {

// Walks the shared menu's items and applies the decisions of menufitting.cpp to them: visibility,
// caption and check mark. The caller's TMenuFittingRec remembers the last page, so a repeated call
// for it ends early. Specially visible tags collect in a file-wide set that each real fitting
// empties first and reads at the end.
constexpr int32_t kTagRuler = 46;

TMenuTagSet gSpecialVisibility;

bool RulerGridKind(int32_t kind) { return kind == 2 || kind == 10 || kind == 16; }

}  // namespace

const TMenuTagSet& SpecialVisibilitySet() { return gSpecialVisibility; }

// Tests the children's tags against the set and not their current visibility, so parents and
// children can be fitted in any order.
bool MenuItemHasVisibleChild(const QAction* item, const TMenuTagSet& set) {
  const QMenu* sub = item ? item->menu() : nullptr;
  if (!sub) return false;
  for (const QAction* child : sub->actions())
    if (TagInSet(set, MenuTagOf(child))) return true;
  return false;
}

void FitOneMenuItem(QAction* item, const TMenuTagSet& shown, const TMenuFitContext& context,
                    const std::array<bool, kStoredMenuTags>& checks) {
  const int32_t tag = MenuTagOf(item);
  const TMenuItemFit fit = FitMenuItemOf(tag, MenuItemHasVisibleChild(item, shown), shown, context);
  item->setVisible(fit.visible);
  if (fit.caption) item->setText(QString::fromStdString(*fit.caption));
  if (tag == kTagRuler && fit.visible) AddTag(gSpecialVisibility, kTagRuler);
  if (fit.visible && IsCheckableTag(tag)) {
    item->setCheckable(true);
    // The range test must come first, because it guards the index into checks.
    item->setChecked(tag < kStoredMenuTags && checks[static_cast<size_t>(tag)]);
  }
}

TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, const TMenuFitContext& context,
                                 TMenuFittingRec& last_menu_fit) {
  TMenuFitResult result;
  // Only list type and grid kind are compared, so a change of tool or flags alone causes no refit.
  // The result then keeps its defaults: ruler_visible is false even if the ruler is showing.
  if (last_menu_fit.for_list == context.list_type && last_menu_fit.for_grid == context.grid_kind) return result;
  last_menu_fit.for_list = context.list_type;
  last_menu_fit.for_grid = context.grid_kind;
  // Must precede the loop, in which FitOneMenuItem adds to the set.
  gSpecialVisibility.reset();
  const std::array<bool, kStoredMenuTags> checks = GetAllMenuCheckStates();
  const TMenuTagSet shown = MenuTagsForListType(context.list_type, context.grid_kind, context.sets);
  QMenuBar* bar = menu.MainMenuDModule();
  // Holds back repainting while the items change one by one.
  if (bar) bar->setUpdatesEnabled(false);
  menu.SetMenuClickTarget(OnClick);
  for (QAction* item : menu.main_menu_list()) FitOneMenuItem(item, shown, context, checks);
  if (bar) bar->setUpdatesEnabled(true);
  result.refitted = true;
  result.ruler_visible = TagInSet(gSpecialVisibility, kTagRuler);
  if (result.ruler_visible && context.has_grid && RulerGridKind(context.grid_kind))
    result.grid_vertical_lines = checks[kTagRuler];
  return result;
}

TMenuFitResult FitMenuToListType(TDataModuleCorvane& menu, TMenuCommandWindow* OnClick, int32_t list_type,
                                 int32_t grid_kind, TMenuFittingRec& last_menu_fit) {
  TMenuFitContext context;
  context.list_type = list_type;
  context.grid_kind = grid_kind;
  context.sets = CurrentMenuSetContext();
  return FitMenuToListType(menu, OnClick, context, last_menu_fit);
}

}  // namespace corvane
