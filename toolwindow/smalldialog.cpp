// The small dialogs' base: modal runs, help and the dialogs kept for the run.
#include "toolwindow/smalldialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

#include "toolwindow/helpcontext.h"

namespace corvane {
namespace {

// Runs the small dialogs modally and sends their help requests through hooks shared by the whole
// program. Each hook is a function-local static built on first use, so it can be installed at any
// time, even during static initialisation. An empty hook means the built-in behaviour: exec() for
// a modal run, no help, and lowering the main windows. Kept dialogs are held by guarded pointers
// until FreeSmallDialogs deletes them.
TSmallDialog::TModalRunner& Runner() {
  static TSmallDialog::TModalRunner runner;
  return runner;
}

TSmallDialog::THelpHandler& HelpHandler() {
  static TSmallDialog::THelpHandler handler;
  return handler;
}

TSendMainFormToBack& MainFormToBack() {
  static TSendMainFormToBack hook;
  return hook;
}

std::vector<QPointer<QDialog>>& KeptDialogs() {
  static std::vector<QPointer<QDialog>> dialogs;
  return dialogs;
}

}  // namespace

TSmallDialog::TSmallDialog(QWidget* parent) : QDialog(parent) {}

bool TSmallDialog::ShowModal() {
  // Clears what an earlier run of the same dialog left, so a runner that answers dialog.result()
  // without closing it gives Rejected and not the last Accepted.
  setResult(QDialog::Rejected);
  const int result = Runner() ? Runner()(*this) : exec();
  return result == QDialog::Accepted;
}

void TSmallDialog::ShowHelp() const {
  if (fHelpContext > 0 && HelpHandler()) HelpHandler()(fHelpContext);
}

void TSmallDialog::SetHelpContext(int32_t context) {
  fHelpContext = context;
  corvane::SetHelpContext(this, context);
}

TSmallDialog::TModalRunner TSmallDialog::SetModalRunner(TModalRunner runner) {
  return std::exchange(Runner(), std::move(runner));
}

TSmallDialog::THelpHandler TSmallDialog::SetHelpHandler(THelpHandler handler) {
  return std::exchange(HelpHandler(), std::move(handler));
}

TSendMainFormToBack SetSendMainFormToBack(TSendMainFormToBack hook) {
  return std::exchange(MainFormToBack(), std::move(hook));
}

void SendMainFormToBack() {
  if (MainFormToBack()) {
    MainFormToBack()();
    return;
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) w->lower();
}

void KeepGlobalDialog(QDialog* dialog) { KeptDialogs().emplace_back(dialog); }

void FreeSmallDialogs() {
  // The list is emptied before the first delete, so a destructor that keeps another dialog cannot
  // disturb the walk. A dialog already deleted elsewhere reads as null here, and deleting null
  // does nothing.
  std::vector<QPointer<QDialog>> dialogs = std::exchange(KeptDialogs(), {});
  for (QPointer<QDialog>& d : dialogs) delete d.data();
}

}  // namespace corvane
