// Building the tool bar and the grids' right-click menu.
#include "toolwindow/customtoolbar.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVariant>
#include <algorithm>

#include "toolwindow/customisablemenuitems.h"
#include "toolwindow/helpcontext.h"
#include "toolwindow/menudispatch.h"

namespace corvane {
namespace {

// Makes one pass over the listed items, giving each item it finds a popup action and, when the
// item has an icon, a button in the box. The menu tag ties the two sides together: it finds a
// button that is already in the box and labels each button in the result. Popup and box are each
// optional.
constexpr int32_t kTagContextHelp = 103;

int32_t ButtonTag(const QToolButton* b) {
  const QVariant v = b->property(kMenuTagProperty);
  return v.isValid() ? v.toInt() : -1;
}

// The first free x after the box's own controls.
int NextFreeX(const QWidget* box) {
  int x = 0;
  // QRect::right() is left + width - 1, hence the + 1.
  for (const QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) x = std::max(x, w->geometry().right() + 1);
  return x;
}

}  // namespace

std::vector<TIntegerAndPointerRec> BuildCustomToolbar(QMenu* popup, QWidget* box, const TCustomisableMenuItemsList& items,
                                                      TMenuCommandWindow* OnClick) {
  std::vector<TIntegerAndPointerRec> buttons;
  if (popup != nullptr) popup->clear();
  int x = box ? NextFreeX(box) : 0;
  for (int i = 0; i < items.Count(); ++i) {
    const QAction* item = items.Item(i);
    if (item == nullptr) continue;
    const int32_t tag = items.Tag(i);
    if (popup != nullptr) {
      QAction* a = popup->addAction(item->icon(), items.Caption(i));
      SetMenuTag(a, tag);
      a->setShortcut(item->shortcut());
      // The action is also the context object, so the connection ends when the action is deleted.
      QObject::connect(a, &QAction::triggered, a, [OnClick, a] { DispatchMenuCommand(OnClick, a); });
    }
    if (box == nullptr || item->icon().isNull()) continue;
    QToolButton* button = nullptr;
    for (QToolButton* b : box->findChildren<QToolButton*>())
      if (ButtonTag(b) == tag) button = b;
    // A button found by its tag keeps its icon, caption and connection; connecting it again would
    // dispatch one click twice.
    if (button == nullptr) {
      button = new QToolButton(box);
      button->setProperty(kMenuTagProperty, tag);
      button->setIcon(item->icon());
      button->setText(items.Caption(i));
      button->setToolTip(items.Caption(i));
      if (tag == kTagContextHelp) SetHelpContext(button, -1);
      // At 96 dpi the width is 72 pixels, and without a box layout the next button starts 72 + 9 =
      // 81 further on.
      const int width = box->logicalDpiX() * 3 / 4;
      if (auto* layout = qobject_cast<QBoxLayout*>(box->layout())) {
        button->setFixedWidth(width);
        layout->addWidget(button);
      } else {
        button->setGeometry(x, 0, width, box->contentsRect().height());
        x += width + width / 8;
      }
      QObject::connect(button, &QToolButton::clicked, button, [OnClick, button] { DispatchMenuCommand(OnClick, button); });
    }
    buttons.push_back({tag, button});
  }
  return buttons;
}

}  // namespace corvane
