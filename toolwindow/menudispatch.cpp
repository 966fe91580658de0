// How a menu command travels.
#include "toolwindow/menudispatch.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QVariant>

#include "toolwindow/menusettings.h"
#include "toolwindow/menutagset.h"

namespace corvane {

// Carries a click from its sender to the window and, if the window declines it, to the current
// grid. Item tags live in the action's data and button tags in a dynamic property, and both end up
// as one command number. The check mark is stored before the window handles the command, so a
// handler that reads the stored marks already sees the new state.
int32_t MenuTagOf(const QAction* action) {
  if (!action) return 0;
  bool ok = false;
  const int tag = action->data().toInt(&ok);
  return ok ? tag : 0;
}

void SetMenuTag(QAction* action, int32_t tag) {
  if (action) action->setData(QVariant(tag));
}

int32_t CommandNumberOf(const QObject* sender) {
  if (const auto* action = qobject_cast<const QAction*>(sender)) return MenuTagOf(action);
  if (const auto* button = qobject_cast<const QAbstractButton*>(sender)) {
    bool ok = false;
    const int tag = button->property(kMenuTagProperty).toInt(&ok);
    if (ok) return tag;
  }
  return -1;
}

void StoreSenderCheckMark(QObject* sender) {
  auto* action = qobject_cast<QAction*>(sender);
  if (!action) return;
  const int32_t tag = MenuTagOf(action);
  if (!IsCheckableTag(tag)) return;
  if (QActionGroup* group = action->actionGroup(); group && group->isExclusive()) {
    // Checking one item of an exclusive group unchecks another, so storing the sender alone would
    // leave the old item marked too.
    for (QAction* member : group->actions())
      if (IsCheckableTag(MenuTagOf(member))) StoreMenuItemChecked(MenuTagOf(member), member->isChecked());
    return;
  }
  StoreMenuItemChecked(tag, action->isChecked());
}

void DispatchMenuCommand(TMenuCommandWindow* window, QObject* sender) {
  StoreSenderCheckMark(sender);
  if (!window) return;
  const int32_t command = CommandNumberOf(sender);
  if (window->MenuCommand(command, sender)) return;
  // Tag 33, for example, reaches the grid as 5033.
  if (TGridCommandTarget* grid = window->CurrentGridCommandTarget())
    grid->GridCommand(WM_CV_GRID_COMMAND, static_cast<int64_t>(command) + kGridCommandOffset, 0);
}

}  // namespace corvane
