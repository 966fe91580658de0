// The clipboard-format chooser.
#include "toolwindow/clipboardformat.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/settings/displaycalls.h"

namespace corvane {

// Builds a small modal dialog whose four check boxes and character count decide what goes on the
// clipboard. The constructor makes the widgets, connects them and then fills them from the stored
// settings, which it keeps in fSettings; BtnOKClick carries the widget states back and stores
// them. The count is held twice, as stored and as shown, because the spin edit may be unable to
// show the stored one. The dialog object is shared and outlives a single showing, so these fields
// last from one showing to the next.
TFormChooseClipboardFormat::TFormChooseClipboardFormat(QWidget* parent) : TSmallDialog(parent) {
  setWindowTitle(QStringLiteral("Choose Clipboard Format"));
  setModal(true);
  SetHelpContext(kHelpContext);
  GroupInclude = new QGroupBox(QStringLiteral("Include"), this);
  CheckPicture = new QCheckBox(QStringLiteral("picture of selected area"), GroupInclude);
  CheckEditableText = new QCheckBox(QStringLiteral("editable text"), GroupInclude);
  CheckNumberColumn = new QCheckBox(QStringLiteral("number column"), GroupInclude);
  CheckHeadingRow = new QCheckBox(QStringLiteral("heading row"), GroupInclude);
  auto* checks = new QVBoxLayout(GroupInclude);
  for (QCheckBox* c : {CheckPicture, CheckEditableText, CheckNumberColumn, CheckHeadingRow}) checks->addWidget(c);
  SpinCharacters = new QSpinBox(this);
  SpinCharacters->setRange(kMinCharacters, kMaxCharacters);
  SpinCharacters->setSingleStep(10);
  SpinCharacters->setValue(80);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  BtnHelp = new QPushButton(QStringLiteral("Help"), this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("number of characters wanted"), SpinCharacters);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupInclude);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(CheckEditableText, &QCheckBox::toggled, SpinCharacters, &QWidget::setEnabled);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });

  fSettings = GetClipboardSettings();
  fStoredCharacters = GetConcCharactersForTextOnly();
  // A stored count outside the spin edit's range is shown as the nearest limit: 0 appears as 20.
  // fShownCharacters keeps that shown value so that BtnOKClick can tell an untouched field from a
  // changed one.
  SpinCharacters->setValue(std::clamp(fStoredCharacters, kMinCharacters, kMaxCharacters));
  fShownCharacters = SpinCharacters->value();
  CheckEditableText->setChecked(fSettings.Get(fSettings.EditableText));
  CheckPicture->setChecked(fSettings.Get(fSettings.PictureOfSelection));
  CheckHeadingRow->setChecked(fSettings.Get(fSettings.HeadingRow));
  CheckNumberColumn->setChecked(fSettings.Get(fSettings.NumberColumn));
  // Set directly as well, because toggled is not emitted when setChecked leaves a box in the state
  // it already had, here unticked.
  SpinCharacters->setEnabled(CheckEditableText->isChecked());
}

void TFormChooseClipboardFormat::BtnOKClick() {
  const int32_t shown = SpinCharacters->value();
  // With 0 stored and 20 shown, OK on the untouched field writes 0 back; after a change to 50 the
  // two shown values differ and 50 is stored.
  const bool keepStored = shown == fShownCharacters && fStoredCharacters != shown;
  fStoredCharacters = keepStored ? fStoredCharacters : shown;
  fShownCharacters = shown;
  SetConcCharactersForTextOnly(fStoredCharacters);
  // fSettings is the record as it was loaded, so whatever it holds besides these four choices goes
  // back unaltered.
  fSettings.Set(fSettings.EditableText, CheckEditableText->isChecked());
  fSettings.Set(fSettings.PictureOfSelection, CheckPicture->isChecked());
  fSettings.Set(fSettings.HeadingRow, CheckHeadingRow->isChecked());
  fSettings.Set(fSettings.NumberColumn, CheckNumberColumn->isChecked());
  SetClipboardSettings(fSettings);
  accept();
}

void TFormChooseClipboardFormat::showEvent(QShowEvent* event) {
  TSmallDialog::showEvent(event);
  // The same dialog is shown again and again, so the focus is put back on OK each time instead of
  // staying where it was left.
  BtnOK->setFocus();
}

TFormChooseClipboardFormat& FormChooseClipboardFormat() {
  // The QPointer turns null when the dialog is destroyed, so a later call makes a new one instead
  // of using a dangling pointer.
  static QPointer<TFormChooseClipboardFormat> dialog;
  if (!dialog) {
    dialog = new TFormChooseClipboardFormat;
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

}  // namespace corvane
