// How a menu command travels: the tag of its sender, the check mark stored, then the window's own
// handling, and what the window leaves goes to the current result grid as WM_CV_GRID_COMMAND.
#pragma once

#include <cstdint>

class QAction;
class QObject;

namespace corvane {

inline constexpr uint32_t WM_CV_GRID_COMMAND = 6024;
// A grid command's WParam is the menu tag plus this.
inline constexpr int32_t kGridCommandOffset = 5000;
// Commands without a menu item: the settings refresh (the argument of a settings change) and the
// controller's "done".
inline constexpr int32_t kSettingsRefreshCommand = 233;
inline constexpr int32_t kControllerDoneCommand = 701;
// The property that gives a tool-bar button its menu tag.
inline constexpr const char* kMenuTagProperty = "menuTag";

// The current result grid as a receiver of commands.
class TGridCommandTarget {
public:
  virtual ~TGridCommandTarget() = default;
  // Performs the command; the grid calls back the handlers the window wired into it.
  virtual void GridCommand(uint32_t message, int64_t wparam, int64_t lparam) = 0;
};

// A tool's main window as the receiver of the shared menu's commands.
class TMenuCommandWindow {
public:
  virtual ~TMenuCommandWindow() = default;
  // The window's own stages of a command (submenus, shared, display and tool commands); answers
  // true when it consumed the command.
  virtual bool MenuCommand(int32_t command, QObject* sender) = 0;
  // The grid that receives the commands the window leaves; nullptr when there is none.
  virtual TGridCommandTarget* CurrentGridCommandTarget() = 0;
};

// The tag an action carries (0 when none, as a new menu item has).
int32_t MenuTagOf(const QAction* action);
void SetMenuTag(QAction* action, int32_t tag);

// The command number of a sender: a menu item's tag, or a tool-bar button's menu tag; -1 for any
// other sender.
int32_t CommandNumberOf(const QObject* sender);

// Stores the check mark of a checkable menu item (tags 0..231) that sent a command; a radio
// item stores the marks of its whole group, so that the group stays exclusive in the store.
void StoreSenderCheckMark(QObject* sender);

// The dispatch of one command: the sender's check mark stored, its number taken, the window's
// stages, then the current grid gets WM_CV_GRID_COMMAND with the tag + 5000 and 0. Without a
// window only the check mark is stored.
void DispatchMenuCommand(TMenuCommandWindow* window, QObject* sender);

}  // namespace corvane
