// The general input box.
#include "toolwindow/generalinputdlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace corvane {

// Asks for one entry, or for a choice between two buttons, in a modal dialog that can be used
// again and again. ApplyMode shows one set of controls or the other by offering_alternatives, and
// Execute applies it anew, so the flag must be set before the call. The three closing buttons all
// accept through CloseWithOK, so a true result does not tell them apart; BotaoPressed does.
// fHistory is built from ComboInput and must stay declared after it.
TGeneralInputDlg::TGeneralInputDlg(QWidget* parent)
    : TSmallDialog(parent), ComboInput(new QComboBox(this)), fHistory(ComboInput) {
  setWindowTitle(QStringLiteral("Input"));
  setModal(true);
  LabelPrompt = new QLabel(this);
  LabelPrompt->setWordWrap(true);
  LabelTopic = new QLabel(this);
  LabelTopic->setWordWrap(true);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  BtnHelp = new QPushButton(QStringLiteral("Help"), this);
  BtnOne = new QPushButton(QStringLiteral("One"), this);
  BtnTwo = new QPushButton(QStringLiteral("Two"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BtnOne, BtnTwo, BtnOK, BtnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelPrompt);
  layout->addWidget(LabelTopic);
  layout->addWidget(ComboInput);
  layout->addLayout(buttons);

  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnOne, &QPushButton::clicked, this, [this] { BtnOneClick(); });
  connect(BtnTwo, &QPushButton::clicked, this, [this] { BtnTwoClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
  ApplyMode();
}

void TGeneralInputDlg::ApplyMode() {
  LabelTopic->setVisible(offering_alternatives);
  BtnOne->setVisible(offering_alternatives);
  BtnTwo->setVisible(offering_alternatives);
  ComboInput->setVisible(!offering_alternatives);
  BtnOK->setVisible(!offering_alternatives);
  if (!offering_alternatives) ComboInput->setFocus();
}

bool TGeneralInputDlg::Execute(const QString& aPrompt, const QString& InitialValue, int32_t aHelpContext) {
  SetPrompt(aPrompt);
  SetValue(InitialValue);
  SetHelpContext(aHelpContext);
  ApplyMode();
  return ShowModal();
}

bool TGeneralInputDlg::Execute(const QString& aPrompt, int32_t InitialValue, int32_t aHelpContext) {
  return Execute(aPrompt, QString::number(InitialValue), aHelpContext);
}

bool TGeneralInputDlg::GetAlternative(const QString& aPrompt, int32_t aHelpContext) {
  // Clears the answer of an earlier use, so that a dialog closed without a button reads 0. The
  // mode is not set here: the caller sets offering_alternatives first.
  BotaoPressed = 0;
  return Execute(aPrompt, QString(), aHelpContext);
}

int32_t TGeneralInputDlg::ValueAsInteger() const {
  bool ok = false;
  const qlonglong v = Value().trimmed().toLongLong(&ok);
  // The text is read as 64 bits and then checked against the 32-bit range, so 3000000000 gives -1
  // instead of a wrapped number. A typed -1 gives the same result as a bad entry.
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(v);
}

QString TGeneralInputDlg::Value() const { return ComboInput->currentText(); }
void TGeneralInputDlg::SetValue(const QString& value) { ComboInput->setEditText(value); }
QString TGeneralInputDlg::Prompt() const { return LabelPrompt->text(); }
void TGeneralInputDlg::SetPrompt(const QString& prompt) { LabelPrompt->setText(prompt); }
QString TGeneralInputDlg::Topic() const { return LabelTopic->text(); }
void TGeneralInputDlg::SetTopic(const QString& topic) { LabelTopic->setText(topic); }

void TGeneralInputDlg::CloseWithOK(int32_t button) {
  // Stored before accept, which ends the modal run and lets the caller read it. An entry joins the
  // history for OK alone, as the other two buttons work without one.
  BotaoPressed = button;
  if (button == 0) fHistory.Add(Value());
  accept();
}

void TGeneralInputDlg::BtnOKClick() { CloseWithOK(0); }
void TGeneralInputDlg::BtnOneClick() { CloseWithOK(1); }
void TGeneralInputDlg::BtnTwoClick() { CloseWithOK(2); }

TGeneralInputDlg& GeneralInputDlg() {
  // The QPointer turns null when the dialog is deleted elsewhere, and the next call then makes a
  // new one. A reference kept from an earlier call does not survive that.
  static QPointer<TGeneralInputDlg> dialog;
  if (!dialog) {
    dialog = new TGeneralInputDlg;
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

}  // namespace corvane
