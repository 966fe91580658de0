// The base of the framework's small dialogs: a modal run that tests can take over, help through
// one installable handler, and the program's dialogs that live for the whole run.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

namespace corvane {

class TSmallDialog : public QDialog {
public:
  // Runs a dialog modally and answers its result (QDialog::Accepted or Rejected). The default
  // runs the dialog's own event loop; tests install one that sets the fields and presses a button.
  using TModalRunner = std::function<int(QDialog& dialog)>;
  // Shows help for a context; the main window installs the data module's HandleAHelpFileChoice.
  using THelpHandler = std::function<void(int32_t context)>;

  explicit TSmallDialog(QWidget* parent = nullptr);

  // The modal run through the installed runner; true when the dialog was accepted.
  bool ShowModal();
  // The help handler with the dialog's help context (nothing when it has none or no handler is
  // installed).
  void ShowHelp() const;
  int32_t HelpContext() const { return fHelpContext; }
  void SetHelpContext(int32_t context);

  // Each returns the previous one; an empty function restores the default.
  static TModalRunner SetModalRunner(TModalRunner runner);
  static THelpHandler SetHelpHandler(THelpHandler handler);

private:
  int32_t fHelpContext = 0;
};

// The application's main form goes behind the other windows (so the controller's window shows);
// the default lowers every visible top-level window that is not a dialog. Returns the previous.
using TSendMainFormToBack = std::function<void()>;
TSendMainFormToBack SetSendMainFormToBack(TSendMainFormToBack hook);
void SendMainFormToBack();

// The dialogs created on first use stay until FreeSmallDialogs, which the program (and each test
// that used them) calls while the application still exists.
void KeepGlobalDialog(QDialog* dialog);
void FreeSmallDialogs();

}  // namespace corvane
