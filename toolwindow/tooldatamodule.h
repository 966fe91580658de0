// The shared menu data module: the suite's whole main menu, its check marks and shortcuts in
// step with the shared settings, the context-help popup, help requests, undo and redo captions,
// and the customisable items of the tool bar and the grids' right-click menu.
#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"
#include "toolwindow/customisablemenuitems.h"
#include "toolwindow/menushortcut.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace corvane {

class TMenuCommandWindow;

// Set by "Fast Exit": the program ends without asking to save.
extern std::atomic<bool> no_check_exit;

class TDataModuleCorvane : public QObject {
public:
  // Shows the program's own help for a context (help access mode 0).
  using THelpViewer = std::function<void(int32_t context)>;
  // Opens a help page's address (help access mode 1).
  using THelpPageOpener = std::function<TStatus(const std::string& url)>;

  // DataModuleCreate: the start check marks stored once, the menu built with its shortcuts,
  // ApplyCheckableMenuItems, main_menu_list, RebuildCustomisableMenuItems.
  explicit TDataModuleCorvane(QObject* parent = nullptr);
  // DataModuleDestroy: the menu goes too unless a window has taken it over.
  ~TDataModuleCorvane() override;
  TDataModuleCorvane(const TDataModuleCorvane&) = delete;
  TDataModuleCorvane& operator=(const TDataModuleCorvane&) = delete;

  // The main menu; a window may take it over (QMainWindow::setMenuBar).
  QMenuBar* MainMenuDModule() const { return fMainMenu; }
  QMenu* PopupActionBar1() const { return fPopup; }
  QAction* WhatsThis1() const { return fWhatsThis; }
  // Every item of the menu, depth first: top-level items, submenus and commands.
  const std::vector<QAction*>& main_menu_list() const { return fMainMenuList; }
  // The command item of a tag, or nullptr.
  QAction* MenuItemOfTag(int32_t tag) const;
  // The submenus with the tag, in menu order ("Tag display" has two).
  std::vector<QMenu*> SubmenusOfTag(int32_t tag) const;

  TCustomisableMenuItemsList CustomisableMenuItems;
  TCustomisableMenuItemsList PopupMenuItems;

  // Every command item toggles its own check mark exactly when its tag is checkable, and then
  // takes its stored mark.
  void ApplyCheckableMenuItems();
  // For a checkable item with a tag above 0 whose mark differs from the stored one: how 0 sets
  // the item from the store, how 1 the store from the item; other values do nothing.
  void SyncMenuItemChecked(QAction* item, int32_t how);
  // When another menu changed a stored mark since this one last looked, every item is synced
  // with `how`. Answers false.
  bool RedoMenuItemsCheckStates(int32_t how);
  // Checks "type-in" (0), "set categories" (1) or "editing data" (2), and stores the marks.
  void SetTypeSetEditMenuItems(int32_t AMode);
  // Only "mark any matches" (7) and "set up match method" (158) are shown or hidden this way.
  void SetMenuItemVisible(int32_t index, bool is_visible);

  // Every item with a tag from 1 to 224 takes its stored shortcut; then
  // RebuildCustomisableMenuItems.
  void UpdateAllMenuShortCutsFromTextbuf();
  // With a name and a shortcut: true, with a message, when another tag's stored shortcut is the
  // same.
  bool ShortCutAlreadyInUse(int32_t tag, std::string_view name, TShortCut shortcut);
  // Stores the shortcut unless it is already in use; answers whether it was stored. The second
  // form also puts it on the item.
  bool TryToSetAShortCut(int32_t ATag, std::string_view FunctionName, TShortCut aShortcut);
  bool TryToSetAShortCut(QAction* item, std::string_view FunctionName, TShortCut aShortcut);
  // The caption of the first item with the tag, depth first; empty when none.
  void GetAMainMenuCaptionByTag(int32_t tag, QString& caption) const;

  // By the help access mode: 0 shows the program's help (true), 1 opens the context's help page
  // (false), other modes nothing (false).
  bool HandleAHelpFileChoice(int32_t HelpContext);
  bool HandleAppHelp(int32_t HelpContext) { return HandleAHelpFileChoice(HelpContext); }
  // A suggested context above 1000 stays; else the widget under the mouse and then its parents
  // give their context until one is above 1000; the last one read; 1000 without a widget.
  int32_t GetTheBestHelpContext(int32_t suggested) const;
  int32_t GetTheBestHelpContext(int32_t suggested, const QWidget* under_mouse) const;
  void PopupActionBar1Popup();
  void WhatsThis1Click();
  int32_t PopupHelpContext() const { return fPopupHelpContext; }
  // The form's context menu becomes the context-help popup.
  void SetContextMenuHelp(QWidget* AForm);
  void SetHelpViewer(THelpViewer viewer) { fHelpViewer = std::move(viewer); }
  void SetHelpPageOpener(THelpPageOpener opener) { fHelpPageOpener = std::move(opener); }

  // After an undoable edit: "&Redo" (or "&Undo") takes the caption when one is given and is
  // enabled exactly when there are actions.
  void HandleUnOrRedoAction(const QString& aname, bool IsARedoAction, int32_t actions_in_list);
  // Both disabled, captions kept.
  void ResetUnOrRedoActions();

  // "Exit" is the tool's command (91).
  void Exit1Click() {}
  // Sets no_check_exit and ends the program.
  void FastExit1Click();

  // Both lists rebuilt from the menu: every item without children, not captioned "o", whose tag
  // is customisable; those in use in the right-click menu also go into PopupMenuItems.
  // CustomisableMenuItems is sorted by caption without case.
  void RebuildCustomisableMenuItems();
  // The tags in use become those whose captions the first 10 "caption:shortcut" entries name.
  void SetRightClickMenuItems(const QStringList* AList);
  // Mends a "caption:shortcut" entry to what the menu has now: a shortcut that another item has
  // is dropped, and the item of the caption gives its own shortcut (or none).
  void CheckMenuCompatibility(QString& popupstr) const;
  QString TagToCustomisableMenuCaption(int32_t ATag) const;
  int32_t CustomisableTagOfCaption(const QString& caption) const;
  // The right-click menu's items in their stored form; loading one makes its commands the ones
  // in use and rebuilds the lists, and a refused file changes nothing.
  TStatus SavePopupMenuItemsToFile(const std::string& path) const;
  TStatus LoadPopupMenuItemsFromFile(const std::string& path);

  // Calls the callback for every item of the menu and of the context-help popup, depth first,
  // but once per tag 0..224: an item whose tag was met before is skipped with its children.
  // Items with other tags are always visited.
  void WalkMenuItemsOnce(const std::function<void(QAction*)>& callback) const;

  // The window whose MenuCommand receives every command item's clicks (the fitting sets it).
  void SetMenuClickTarget(TMenuCommandWindow* target) { fClickTarget = target; }
  TMenuCommandWindow* MenuClickTarget() const { return fClickTarget; }
  // A click of a command item: its mark stored, then the dispatch to the target.
  void MenuItemClick(QObject* sender);

private:
  void BuildMainMenu();
  QAction* NewCommandItem(int32_t tag);
  void ForgetMenuItems();

  QPointer<QMenuBar> fMainMenu;
  QMenu* fPopup = nullptr;
  QAction* fWhatsThis = nullptr;
  std::vector<QAction*> fMainMenuList;
  std::map<int32_t, QAction*> fCommandItems;
  std::map<int32_t, QActionGroup*> fRadioGroups;
  TMenuCommandWindow* fClickTarget = nullptr;
  uint32_t fSeenMenuAltered = 0;
  int32_t fPopupHelpContext = 0;
  THelpViewer fHelpViewer;
  THelpPageOpener fHelpPageOpener;
};

}  // namespace corvane
