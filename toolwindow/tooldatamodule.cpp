// The shared menu data module.
#include "toolwindow/tooldatamodule.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <set>

#include "platform/controller/helpaddress.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/messages.h"
#include "platform/settings/displaycalls.h"
#include "toolwindow/helpcontext.h"
#include "toolwindow/menucommands.h"
#include "toolwindow/menudispatch.h"
#include "toolwindow/menufitting.h"
#include "toolwindow/menukeys.h"
#include "toolwindow/menusettings.h"
#include "toolwindow/menutagset.h"

namespace corvane {

// Builds the main menu from a layout table and keeps its marks and shortcuts in step with the
// stored settings. The constructor makes the items, gives them their stored marks and then derives
// the customisable lists, an order the later steps rely on. A click runs through MenuItemClick to
// the dispatcher and the current target window. Edits to shortcuts or to the right-click choice go
// to the store first; RebuildCustomisableMenuItems then brings the lists up to date. Command items
// belong to the module, while the menu bar may pass to a window and be destroyed before it.
std::atomic<bool> no_check_exit{false};

namespace {

constexpr int32_t kTagUndo = 82;
constexpr int32_t kTagRedo = 83;
constexpr int32_t kTagMarkAnyMatches = 7;
constexpr int32_t kTagSetUpMatchMethod = 158;
// The three edit modes sit on consecutive tags, so mode 0, 1 or 2 is added to this one: 176, 177,
// 178.
constexpr int32_t kTagTypeIn = 176;  // then "set categories" and "editing data"
constexpr int32_t kRightClickEntries = 10;
constexpr const char* kContextHelpSet = "corvaneContextHelp";

// The upper bound also keeps a tag within the arrays of stored marks and shortcuts, which have
// kStoredMenuTags entries.
bool WalkedOnce(int32_t tag) { return tag >= 0 && tag < kStoredMenuTags; }

// Visits an item before its children. The set of met tags is passed by reference through the
// recursion and from one menu to the next, so a tag met in the main menu also hides an item of the
// popup with that tag.
void Walk(const QList<QAction*>& actions, std::set<int32_t>& met, const std::function<void(QAction*)>& callback) {
  for (QAction* a : actions) {
    const int32_t tag = MenuTagOf(a);
    // insert reports false for a tag already in the set; the continue then skips the item's
    // submenu as well.
    if (WalkedOnce(tag) && !met.insert(tag).second) continue;
    callback(a);
    if (QMenu* sub = a->menu()) Walk(sub->actions(), met, callback);
  }
}

// An item is tested before its submenu is searched, so a submenu's own entry wins over a command
// inside it with the same tag. Unlike Walk, this search leaves out no repeated tags.
QAction* FirstWithTag(const QList<QAction*>& actions, int32_t tag) {
  for (QAction* a : actions) {
    if (MenuTagOf(a) == tag) return a;
    if (QMenu* sub = a->menu())
      if (QAction* found = FirstWithTag(sub->actions(), tag)) return found;
  }
  return nullptr;
}

}  // namespace

TDataModuleCorvane::TDataModuleCorvane(QObject* parent) : QObject(parent) {
  // The start marks must be in the store before ApplyCheckableMenuItems reads them below.
  EnsureStartCheckMarks();
  BuildMainMenu();
  fPopup = new QMenu();
  fWhatsThis = fPopup->addAction(QStringLiteral("context help"));
  SetMenuTag(fWhatsThis, 0);
  // The help context is taken just before the popup shows, while the mouse is still over the
  // widget in question; at the time of the click it would be over the popup.
  connect(fPopup, &QMenu::aboutToShow, this, [this] { PopupActionBar1Popup(); });
  connect(fWhatsThis, &QAction::triggered, this, [this] { WhatsThis1Click(); });
  ApplyCheckableMenuItems();
  // The items have just taken the stored marks, so the present count is noted as seen and the
  // first RedoMenuItemsCheckStates has nothing to do unless a mark changes after this.
  fSeenMenuAltered = GetMenuAltered();
  RebuildCustomisableMenuItems();
}

// A menu bar with a parent is left to that parent. One without is deleted here, while
// fCommandItems and fMainMenuList still exist, because its destroyed signal runs ForgetMenuItems,
// which uses both. The command items go later, as children of this object.
TDataModuleCorvane::~TDataModuleCorvane() {
  CustomisableMenuItems.Clear();
  PopupMenuItems.Clear();
  if (fMainMenu && !fMainMenu->parent()) delete fMainMenu.data();
  delete fPopup;
}

// The tag must be one that FindMenuCommand knows, as its result is used without a test. The item
// is owned by the module and not by the menu it is put in, so it outlives a menu bar that a window
// destroys.
QAction* TDataModuleCorvane::NewCommandItem(int32_t tag) {
  const TMenuCommand* command = FindMenuCommand(tag);
  auto* item = new QAction(QString::fromUtf8(command->caption), this);
  SetMenuTag(item, tag);
  item->setShortcut(KeySequenceOfShortCut(GetMenuShortcut(tag)));
  if (*command->hint) {
    item->setToolTip(QString::fromUtf8(command->hint));
    item->setStatusTip(item->toolTip());
  }
  if (command->radio_group != 0) {
    // The reference to the map's slot lets the first item of a group create it and the later ones
    // join it.
    QActionGroup*& group = fRadioGroups[command->radio_group];
    if (!group) group = new QActionGroup(this);  // exclusive
    item->setCheckable(true);
    item->setActionGroup(group);
  }
  connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
  // MenuItemOfTag answers from this map; were a tag used twice, the item made last would be found.
  fCommandItems[tag] = item;
  return item;
}

// Items enter fMainMenuList in the order they are made, a parent before its children, which gives
// the depth-first order. The menu bar starts without a parent, which the destructor takes to mean
// that no window owns it.
void TDataModuleCorvane::BuildMainMenu() {
  fMainMenu = new QMenuBar();
  for (const TTopLevelMenu& top : MainMenuLayout()) {
    QMenu* menu = fMainMenu->addMenu(QString::fromUtf8(top.caption));
    SetMenuTag(menu->menuAction(), kTopLevelMenuTag);
    fMainMenuList.push_back(menu->menuAction());
    for (const TMenuEntry& entry : top.entries) {
      switch (entry.kind) {
        case TMenuEntryKind::kCommand: {
          QAction* item = NewCommandItem(entry.tag);
          menu->addAction(item);
          fMainMenuList.push_back(item);
          break;
        }
        case TMenuEntryKind::kSubmenu: {
          QMenu* sub = menu->addMenu(QString::fromUtf8(entry.caption));
          SetMenuTag(sub->menuAction(), entry.tag);
          fMainMenuList.push_back(sub->menuAction());
          for (int32_t tag : entry.children) {
            QAction* item = NewCommandItem(tag);
            sub->addAction(item);
            fMainMenuList.push_back(item);
          }
          break;
        }
        // This entry has its own handler and is not put in fCommandItems, so MenuItemOfTag does
        // not find it and its click does not reach the dispatcher.
        case TMenuEntryKind::kFastExit: {
          QAction* item = menu->addAction(QString::fromUtf8(entry.caption));
          SetMenuTag(item, entry.tag);
          connect(item, &QAction::triggered, this, [this] { FastExit1Click(); });
          fMainMenuList.push_back(item);
          break;
        }
      }
    }
  }
  // A window that took the menu over may destroy it first; the command items are this module's.
  connect(fMainMenu.data(), &QObject::destroyed, this, [this] { ForgetMenuItems(); });
}

// The menu's own items are gone by now: only pointers are compared.
void TDataModuleCorvane::ForgetMenuItems() {
  // The command items survive the menu bar, so their pointers tell which entries of the list are
  // still valid; top-level menus, submenus and the fast exit entry are dropped.
  std::set<const QAction*> commands;
  for (const auto& [tag, item] : fCommandItems) commands.insert(item);
  std::erase_if(fMainMenuList, [&](QAction* a) { return !commands.contains(a); });
}

QAction* TDataModuleCorvane::MenuItemOfTag(int32_t tag) const {
  const auto it = fCommandItems.find(tag);
  return it == fCommandItems.end() ? nullptr : it->second;
}

std::vector<QMenu*> TDataModuleCorvane::SubmenusOfTag(int32_t tag) const {
  std::vector<QMenu*> menus;
  for (QAction* a : fMainMenuList)
    if (QMenu* sub = a->menu(); sub && MenuTagOf(a) == tag) menus.push_back(sub);
  return menus;
}

// The menu bar may already be gone, which the QPointer shows as null; the popup is then still
// walked.
void TDataModuleCorvane::WalkMenuItemsOnce(const std::function<void(QAction*)>& callback) const {
  std::set<int32_t> met;
  if (fMainMenu) Walk(fMainMenu->actions(), met, callback);
  Walk(fPopup->actions(), met, callback);
}

// setChecked does not emit triggered, so taking over the stored marks does not dispatch commands.
void TDataModuleCorvane::ApplyCheckableMenuItems() {
  for (const auto& [tag, item] : fCommandItems) {
    const bool checkable = IsCheckableTag(tag);
    item->setCheckable(checkable);
    if (checkable) item->setChecked(GetMenuItemChecked(tag));
  }
}

// With a stored mark of true and an unchecked item, how 0 checks the item and how 1 stores false.
// Equal marks return early, so nothing is written needlessly.
void TDataModuleCorvane::SyncMenuItemChecked(QAction* item, int32_t how) {
  const int32_t tag = MenuTagOf(item);
  if (!item || tag <= 0 || !IsCheckableTag(tag)) return;
  const bool stored = GetMenuItemChecked(tag);
  if (stored == item->isChecked()) return;
  if (how == 0) {
    item->setCheckable(true);
    item->setChecked(stored);
  } else if (how == 1) {
    StoreMenuItemChecked(tag, item->isChecked());
  }
}

bool TDataModuleCorvane::RedoMenuItemsCheckStates(int32_t how) {
  if (GetMenuAltered() == fSeenMenuAltered) return false;
  WalkMenuItemsOnce([&](QAction* item) { SyncMenuItemChecked(item, how); });
  // The count is read again after the walk, so that marks stored by the walk itself are not taken
  // for another menu's change next time.
  fSeenMenuAltered = GetMenuAltered();
  return false;
}

// Mode 1 checks tag 177 and clears 176 and 178, on the items and in the store; a mode outside 0 to
// 2 leaves both alone.
void TDataModuleCorvane::SetTypeSetEditMenuItems(int32_t AMode) {
  if (AMode < 0 || AMode > 2) return;
  for (int32_t mode = 0; mode <= 2; ++mode)
    if (QAction* item = MenuItemOfTag(kTagTypeIn + mode)) item->setChecked(mode == AMode);
  // The fitting and every page change read the stored marks: they must agree.
  for (int32_t mode = 0; mode <= 2; ++mode) StoreMenuItemChecked(kTagTypeIn + mode, mode == AMode);
}

void TDataModuleCorvane::SetMenuItemVisible(int32_t index, bool is_visible) {
  if (index != kTagMarkAnyMatches && index != kTagSetUpMatchMethod) return;
  if (QAction* item = MenuItemOfTag(index)) item->setVisible(is_visible);
}

void TDataModuleCorvane::UpdateAllMenuShortCutsFromTextbuf() {
  WalkMenuItemsOnce([&](QAction* item) {
    const int32_t tag = MenuTagOf(item);
    // The comparison with MenuItemOfTag keeps shortcuts off submenus and other entries that merely
    // carry a command's tag.
    if (tag > 0 && tag < kStoredMenuTags && MenuItemOfTag(tag) == item)
      item->setShortcut(KeySequenceOfShortCut(GetMenuShortcut(tag)));
  });
  RebuildCustomisableMenuItems();
}

// Shortcut 0 means none, so removing a shortcut cannot clash. The search runs over the stored
// shortcuts and not the items, and the message names the lowest other tag that has the same one.
bool TDataModuleCorvane::ShortCutAlreadyInUse(int32_t tag, std::string_view name, TShortCut shortcut) {
  if (name.empty() || shortcut == 0) return false;
  const std::array<TShortCut, kStoredMenuTags> shortcuts = GetMenuCurrentShortcuts();
  for (int32_t other = 0; other < kStoredMenuTags; ++other) {
    if (other == tag || shortcuts[static_cast<size_t>(other)] != shortcut) continue;
    QString caption;
    GetAMainMenuCaptionByTag(other, caption);
    Corvane_error_dlgs_1::MenuShortcutAlreadyInUse(nullptr, ShortCutToText(shortcut), name,
                                                   StripHotKey(caption).toStdString());
    return true;
  }
  return false;
}

// Only the store changes here; the menu item keeps its old shortcut until
// UpdateAllMenuShortCutsFromTextbuf runs. An empty FunctionName passes the clash test unexamined.
bool TDataModuleCorvane::TryToSetAShortCut(int32_t ATag, std::string_view FunctionName, TShortCut aShortcut) {
  if (ATag < 0 || ATag >= kStoredMenuTags) return false;
  if (ShortCutAlreadyInUse(ATag, FunctionName, aShortcut)) return false;
  SetMenuShortcut(ATag, aShortcut);
  return true;
}

// The item is touched only after the store has accepted the shortcut, so a refusal leaves both as
// they were.
bool TDataModuleCorvane::TryToSetAShortCut(QAction* item, std::string_view FunctionName, TShortCut aShortcut) {
  if (!item || !TryToSetAShortCut(MenuTagOf(item), FunctionName, aShortcut)) return false;
  item->setShortcut(KeySequenceOfShortCut(aShortcut));
  return true;
}

void TDataModuleCorvane::GetAMainMenuCaptionByTag(int32_t tag, QString& caption) const {
  caption.clear();
  if (!fMainMenu) return;
  if (QAction* item = FirstWithTag(fMainMenu->actions(), tag)) caption = item->text();
}

// Mode 0 without a viewer falls through to the page opener and still answers true; mode 1 takes
// the same path and answers false. A page that fails to open gives a warning and does not alter
// the answer.
bool TDataModuleCorvane::HandleAHelpFileChoice(int32_t HelpContext) {
  const int32_t mode = GetCVHelpAccessMode();
  if (mode == 0) {
    if (fHelpViewer) {
      fHelpViewer(HelpContext);
      return true;
    }
    // Without a viewer of its own the program shows the help page instead.
  } else if (mode != 1) {
    return false;
  }
  const std::string url = HelpURLForContext(HelpContext);
  const TStatus opened = fHelpPageOpener ? fHelpPageOpener(url) : OpenHelpURL(url);
  if (!opened) ShowNotice(TMessageKind::kWarning, opened.Message());
  return mode == 0;
}

int32_t TDataModuleCorvane::GetTheBestHelpContext(int32_t suggested) const {
  return GetTheBestHelpContext(suggested, QApplication::widgetAt(QCursor::pos()));
}

// With 0 suggested, a widget with context 0 inside a parent with 1200 gives 1200. When no widget
// in the chain is above 1000, the outermost one's value is returned, which can be below 1000.
int32_t TDataModuleCorvane::GetTheBestHelpContext(int32_t suggested, const QWidget* under_mouse) const {
  if (suggested > kGeneralHelpContext) return suggested;
  if (!under_mouse) return kGeneralHelpContext;
  int32_t context = 0;
  for (const QWidget* w = under_mouse; w; w = w->parentWidget()) {
    context = HelpContextOf(w);
    if (context > kGeneralHelpContext) break;
  }
  return context;
}

void TDataModuleCorvane::PopupActionBar1Popup() { fPopupHelpContext = GetTheBestHelpContext(0); }

void TDataModuleCorvane::WhatsThis1Click() { HandleAHelpFileChoice(fPopupHelpContext); }

void TDataModuleCorvane::SetContextMenuHelp(QWidget* AForm) {
  // The property marks a form already set up; a second connection would ask for the popup twice on
  // one right click.
  if (!AForm || AForm->property(kContextHelpSet).toBool()) return;
  AForm->setProperty(kContextHelpSet, true);
  // Qt emits customContextMenuRequested only under this policy, with a position relative to the
  // form, hence the mapping to global coordinates.
  AForm->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(AForm, &QWidget::customContextMenuRequested, this,
          [this, AForm](const QPoint& pos) { fPopup->popup(AForm->mapToGlobal(pos)); });
}

void TDataModuleCorvane::HandleUnOrRedoAction(const QString& aname, bool IsARedoAction, int32_t actions_in_list) {
  QAction* item = MenuItemOfTag(IsARedoAction ? kTagRedo : kTagUndo);
  if (!item) return;
  if (!aname.isEmpty()) item->setText(aname);
  item->setEnabled(actions_in_list > 0);
}

void TDataModuleCorvane::ResetUnOrRedoActions() {
  for (int32_t tag : {kTagUndo, kTagRedo})
    if (QAction* item = MenuItemOfTag(tag)) item->setEnabled(false);
}

void TDataModuleCorvane::FastExit1Click() {
  // The flag is set before the exit request, so code that runs while the program closes already
  // sees it.
  no_check_exit = true;
  QCoreApplication::exit(0);
}

// Runs after the menu is built and whenever the tags in use or the shortcuts have been replaced as
// a whole. PopupMenuItems keeps the menu's order, as only the other list is sorted.
void TDataModuleCorvane::RebuildCustomisableMenuItems() {
  CustomisableMenuItems.Clear();
  PopupMenuItems.Clear();
  const TMenuTagSet in_use = GetPopupMenuTagsInUse();
  for (QAction* item : fMainMenuList) {
    if (item->isSeparator() || item->menu() || item->text() == QStringLiteral("o")) continue;
    const int32_t tag = MenuTagOf(item);
    if (!TagInSet(CustomisableMenuTagSet(), tag)) continue;
    // Only checkable commands toggle a mark: "Save" on a tool bar must not stay checked.
    if (IsCheckableTag(tag)) {
      item->setCheckable(true);
      item->setChecked(GetMenuItemChecked(tag));
    }
    if (TagInSet(in_use, tag)) PopupMenuItems.AddOne(item);
    CustomisableMenuItems.AddOne(item);
  }
  if (CustomisableMenuItems.Count() > 1) CustomisableMenuItems.SortByCaption();
}

// Of 12 entries the last two are ignored, and "Save:Ctrl+S" is looked up as "Save". Captions not
// among the customisable items are passed over. Only the tags in use change; PopupMenuItems
// follows at the next rebuild.
void TDataModuleCorvane::SetRightClickMenuItems(const QStringList* AList) {
  if (!AList) return;
  ClearPopupMenuTagsInUse();
  const qsizetype n = std::min<qsizetype>(AList->size(), kRightClickEntries);
  for (qsizetype i = 0; i < n; ++i) {
    const QString& entry = (*AList)[i];
    const qsizetype colon = entry.indexOf(u':');
    const QString caption = (colon < 0 ? entry : entry.left(colon)).trimmed();
    const int32_t tag = CustomisableMenuItems.TagIndexOfACaption(caption);
    if (tag >= 0) SetPopupMenuTagInUse(tag, true);
  }
}

// For "caption:shortcut": when another customisable item has that shortcut, the entry keeps only
// its caption; then when the item of the caption has another shortcut, the entry takes that one
// (or only the caption, when the item has none).
void TDataModuleCorvane::CheckMenuCompatibility(QString& popupstr) const {
  const qsizetype colon = popupstr.indexOf(u':');
  // An entry with no colon, or with nothing after it, has no shortcut to check and stays as it is.
  if (colon < 0 || colon == popupstr.size() - 1) return;
  const QString caption = popupstr.left(colon);
  const TShortCut shortcut = TextToShortCut(popupstr.mid(colon + 1).trimmed().toStdString());
  // Take "Save:Ctrl+S" when another item has Ctrl+S and Save has Ctrl+D: this loop cuts the entry
  // to "Save", and the code after it makes "Save:Ctrl+D". If Save has no shortcut, "Save" remains.
  for (int i = 0; i < CustomisableMenuItems.Count(); ++i) {
    if (shortcut != 0 && ShortCutOfKeySequence(CustomisableMenuItems.Item(i)->shortcut()) == shortcut &&
        CustomisableMenuItems.Caption(i) != caption) {
      popupstr = caption;
      break;
    }
  }
  const int index = CustomisableMenuItems.CaptionIndexOf(caption);
  if (index < 0) return;
  const TShortCut own = ShortCutOfKeySequence(CustomisableMenuItems.Item(index)->shortcut());
  // The comparison uses the shortcut first read from the entry, even if the loop has dropped it;
  // when the caption's own item has that same shortcut too, the entry stays a bare caption.
  if (own == shortcut) return;
  popupstr = own == 0 ? caption : caption + u':' + QString::fromStdString(ShortCutToText(own));
}

QString TDataModuleCorvane::TagToCustomisableMenuCaption(int32_t ATag) const {
  return CustomisableMenuItems.Caption(CustomisableMenuItems.TagIndexOf(ATag));
}

int32_t TDataModuleCorvane::CustomisableTagOfCaption(const QString& caption) const {
  return CustomisableMenuItems.TagIndexOfACaption(caption);
}

TStatus TDataModuleCorvane::SavePopupMenuItemsToFile(const std::string& path) const {
  return PopupMenuItems.SaveToFile(path);
}

// The file is read into a separate list, matched against the customisable items, so a failed read
// returns before the tags in use are cleared.
TStatus TDataModuleCorvane::LoadPopupMenuItemsFromFile(const std::string& path) {
  TCustomisableMenuItemsList loaded;
  if (TStatus read = loaded.LoadFromFile(path, CustomisableMenuItems); !read) return read;
  ClearPopupMenuTagsInUse();
  for (int i = 0; i < loaded.Count(); ++i) SetPopupMenuTagInUse(loaded.Tag(i), true);
  RebuildCustomisableMenuItems();
  return {};
}

void TDataModuleCorvane::MenuItemClick(QObject* sender) { DispatchMenuCommand(fClickTarget, sender); }

}  // namespace corvane
