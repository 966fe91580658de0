// The set-up of a main window's components.
#include "toolwindow/toolformsetup.h"

#include <QLabel>
#include <QWidget>

#include <string>
#include <utility>

#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/deadcharlist.h"
#include "toolwindow/filenameedit.h"
#include "toolwindow/smalldialogsettings.h"

namespace corvane {
namespace {

// Prepares a main window in two parts: settings for the whole run, then the window's own widgets.
// The flags here are shared by all windows; the first two are set only on success, so a later
// window retries what failed. The widget part walks down from the form's children and runs for
// every form given.
bool gDeadKeysRead = false;
bool gLayoutActivated = false;
bool gLayoutRefusalShown = false;

TStatus RefuseLayout(int32_t layout) {
  return TStatus::Fail("The keyboard layout " + std::to_string(layout) +
                       " cannot be chosen by the program on this system; the desktop's layout stays in use.");
}

// The activator is built at first use and starts empty, which makes the set-up fall back to
// RefuseLayout.
TKeyboardLayoutActivator& Activator() {
  static TKeyboardLayoutActivator activator;
  return activator;
}

}  // namespace

// The former activator is returned, so a caller can put it back later.
TKeyboardLayoutActivator SetKeyboardLayoutActivator(TKeyboardLayoutActivator activator) {
  return std::exchange(Activator(), std::move(activator));
}

void SetUpOneComponent(QObject* component, int32_t dialogViewOption) {
  if (auto* label = qobject_cast<QLabel*>(component)) {
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_NoSystemBackground, true);
    return;
  }
  if (auto* edit = dynamic_cast<TCVFileNameEdit*>(component)) {
    edit->SetDialogViewOption(dialogViewOption);
    return;
  }
  // Layouts, actions and other children that are not widgets end the descent here; labels and
  // file-name edits returned above, so their inner parts are left alone.
  if (!component->isWidgetType()) return;
  for (QObject* child : component->children()) SetUpOneComponent(child, dialogViewOption);
}

void SetUpToolFormComponents(QWidget* form) {
  if (GetDeadKeyListCustomised() && !gDeadKeysRead) {
    const std::string path = GetUserReadWriteFolder() + "/" + kCustomisedDeadKeysFile;
    const TStatus read = GlobalDeadCharList().LoadFromFile(path);
    gDeadKeysRead = read.Ok();
    if (!read) AddToLogFile(read.Message());
  }
  // Layout 0 means that none was chosen.
  if (const int32_t layout = GetKeyboardChoice(); layout != 0 && !gLayoutActivated) {
    const TStatus activated = Activator() ? Activator()(layout) : RefuseLayout(layout);
    gLayoutActivated = activated.Ok();
    if (!activated) {
      AddToLogFile(activated.Message());
      // Each failure is logged, but the notice appears for the first one only.
      if (!gLayoutRefusalShown) ShowNotice(TMessageKind::kInformation, activated.Message(), form);
      gLayoutRefusalShown = true;
    }
  }
  const int32_t viewOption = GetOpenAndSaveDialogOption();
  // A null form still gets the dead keys and the layout above.
  if (form)
    for (QObject* child : form->children()) SetUpOneComponent(child, viewOption);
}

bool DeadKeyListRead() { return gDeadKeysRead; }
bool KeyboardLayoutActivated() { return gLayoutActivated; }

// The installed activator is kept; only the flags and the global dead-key list are reset.
void ResetToolFormSetUpForTests() {
  gDeadKeysRead = false;
  gLayoutActivated = false;
  gLayoutRefusalShown = false;
  GlobalDeadCharList().Clear();
}

}  // namespace corvane
