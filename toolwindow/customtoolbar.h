// The tool bar and the grids' right-click menu built from the customisable menu items the user
// chose.
#pragma once

#include <cstdint>
#include <vector>

class QMenu;
class QWidget;

namespace corvane {

class TCustomisableMenuItemsList;
class TMenuCommandWindow;

// A tool-bar button with the menu tag it performs.
struct TIntegerAndPointerRec {
  int32_t tag = 0;
  QWidget* control = nullptr;
};

// Empties the popup, then gives it one item per listed menu item (tag, caption, icon, shortcut);
// each click goes to OnClick through the menu dispatch. With a tool-bar box, each listed item that
// has an icon gets a button in the box: an existing button with the same menu tag, else a new one
// after the box's last control. Answers the buttons.
std::vector<TIntegerAndPointerRec> BuildCustomToolbar(QMenu* popup, QWidget* box, const TCustomisableMenuItemsList& items,
                                                      TMenuCommandWindow* OnClick);

}  // namespace corvane
