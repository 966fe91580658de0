// Help context numbers of widgets.
#include "toolwindow/helpcontext.h"

#include <QVariant>
#include <QWidget>

namespace corvane {

// Keeps the help context as a dynamic property of the widget, so no special widget class is
// needed.
void SetHelpContext(QWidget* widget, int32_t context) {
  if (widget) widget->setProperty(kHelpContextProperty, QVariant(context));
}

int32_t HelpContextOf(const QWidget* widget) {
  if (!widget) return 0;
  bool ok = false;
  const int context = widget->property(kHelpContextProperty).toInt(&ok);
  // A missing or non-numeric property counts as 0.
  return ok ? context : 0;
}

}  // namespace corvane
