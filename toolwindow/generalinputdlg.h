// The general input box: a prompt and a remembered entry, or a choice between two buttons.
#pragma once

#include <QString>

#include <cstdint>

#include "toolwindow/combohistory.h"
#include "toolwindow/smalldialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace corvane {

class TGeneralInputDlg : public TSmallDialog {
public:
  explicit TGeneralInputDlg(QWidget* parent = nullptr);

  QLabel* LabelPrompt = nullptr;
  QLabel* LabelTopic = nullptr;
  QComboBox* ComboInput = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnHelp = nullptr;
  QPushButton* BtnOne = nullptr;
  QPushButton* BtnTwo = nullptr;

  // With alternatives the topic and the buttons "One" and "Two" show, without them the entry and
  // "OK"; read when the dialog is shown.
  bool offering_alternatives = false;
  // The button that closed the dialog: 0 none, 1 "One", 2 "Two".
  int32_t BotaoPressed = 0;

  // Prompt, value and help context set, then shown modally; true when closed with OK (or either
  // option button). A closing entry joins the history.
  bool Execute(const QString& aPrompt, const QString& InitialValue, int32_t aHelpContext);
  bool Execute(const QString& aPrompt, int32_t InitialValue, int32_t aHelpContext);
  // BotaoPressed := 0, then as Execute with an empty value; the caller reads BotaoPressed.
  bool GetAlternative(const QString& aPrompt, int32_t aHelpContext);

  // The entry as a whole number (blanks around it allowed); -1 when it is not one.
  int32_t ValueAsInteger() const;
  QString Value() const;
  void SetValue(const QString& value);
  QString Prompt() const;
  void SetPrompt(const QString& prompt);
  QString Topic() const;
  void SetTopic(const QString& topic);
  const TComboHistory& History() const { return fHistory; }

  // The buttons' clicks, for callers without a user.
  void BtnOKClick();
  void BtnOneClick();
  void BtnTwoClick();

private:
  void ApplyMode();
  void CloseWithOK(int32_t button);

  TComboHistory fHistory;
};

// The program's input box, created on first use (FreeSmallDialogs ends it).
TGeneralInputDlg& GeneralInputDlg();

}  // namespace corvane
