// What the tool-window framework does to a main window's components when the window is made:
// the user's dead keys and keyboard layout (each once per run), transparent labels and the file
// dialogs' view in every file-name edit, however deeply nested.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/result.h"

class QObject;
class QWidget;

namespace corvane {

// The name of the user's dead-key file in the user's read-write folder.
inline constexpr const char* kCustomisedDeadKeysFile = "customised deadkeys.dat";

// Activates a keyboard layout. The default refuses: layouts are the desktop's business here.
using TKeyboardLayoutActivator = std::function<TStatus(int32_t layout)>;
TKeyboardLayoutActivator SetKeyboardLayoutActivator(TKeyboardLayoutActivator activator);

// 1. With a customised dead-key list not read yet, the global list reads "customised
//    deadkeys.dat" from the user's read-write folder; a failed read keeps the default dead keys,
//    is logged, and is tried again with the next window.
// 2. With a keyboard layout chosen and none activated yet, it is activated; a failure leaves the
//    current layout, is shown once per run, and is tried again with the next window.
// 3. Every component of the form is set up with the stored file-dialog view (SetUpOneComponent).
void SetUpToolFormComponents(QWidget* form);
// A label becomes transparent; a file-name edit takes the view option; any other widget has its
// child widgets set up in turn.
void SetUpOneComponent(QObject* component, int32_t dialogViewOption);

// Whether the dead-key file was read and the layout activated in this run.
bool DeadKeyListRead();
bool KeyboardLayoutActivated();
// Tests: both as at the start of a run.
void ResetToolFormSetUpForTests();

}  // namespace corvane
