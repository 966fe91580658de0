// The file-name search-and-replace dialog.
#include "toolwindow/searchreplacefilenames.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/runtime/resources.h"

namespace corvane {
namespace {

// Collects a search text, a replacement and the choice between path and filename; the replacing
// itself is left to the caller. A caller fills the fields through the setters, shows the dialog
// and reads the getters after it is accepted. The label beside the search field depends on both
// the checked radio button and the enabled state of the group, so UpdateSearchLabel runs whenever
// either changes and again on show. One instance is shared, so texts and choices persist from one
// use to the next unless set again.
QString ResText(R id) {
  const std::string_view s = Res(id);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TFormSearchAndReplaceFilename::TFormSearchAndReplaceFilename(QWidget* parent) : TSmallDialog(parent) {
  setWindowTitle(QStringLiteral("Search and Replace -- filenames"));
  setModal(true);
  SetHelpContext(kHelpContext);
  LabelSearch = new QLabel(this);
  EditSearch = new QLineEdit(this);
  EditReplacement = new QLineEdit(this);
  RadioGroupWithin = new QGroupBox(QStringLiteral("replacement within"), this);
  RadioPath = new QRadioButton(QStringLiteral("the path only"), RadioGroupWithin);
  RadioFilename = new QRadioButton(QStringLiteral("the filename only"), RadioGroupWithin);
  RadioPath->setChecked(true);
  auto* radios = new QVBoxLayout(RadioGroupWithin);
  radios->addWidget(RadioPath);
  radios->addWidget(RadioFilename);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  BtnHelp = new QPushButton(QStringLiteral("Help"), this);

  auto* form = new QFormLayout;
  form->addRow(LabelSearch, EditSearch);
  form->addRow(QStringLiteral("replacement"), EditReplacement);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BtnOK, BtnCancel, BtnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(RadioGroupWithin);
  layout->addLayout(buttons);

  connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
  // Switching the choice toggles both buttons, so the label is set twice; the last call sees the
  // final state. These connections come after the initial setChecked, hence the explicit call
  // below.
  connect(RadioPath, &QRadioButton::toggled, this, [this] { UpdateSearchLabel(); });
  connect(RadioFilename, &QRadioButton::toggled, this, [this] { UpdateSearchLabel(); });
  UpdateSearchLabel();
}

QString TFormSearchAndReplaceFilename::SearchText() const { return EditSearch->text(); }
void TFormSearchAndReplaceFilename::SetSearchText(const QString& text) { EditSearch->setText(text); }
QString TFormSearchAndReplaceFilename::ReplacementText() const { return EditReplacement->text(); }
void TFormSearchAndReplaceFilename::SetReplacementText(const QString& text) { EditReplacement->setText(text); }

int32_t TFormSearchAndReplaceFilename::Within() const {
  return RadioFilename->isChecked() ? kWithinFilename : kWithinPath;
}

// Any value other than kWithinFilename selects the path, so SetWithin(7) makes Within() answer 0.
// Checking one button unchecks its sibling in the group.
void TFormSearchAndReplaceFilename::SetWithin(int32_t within) {
  (within == kWithinFilename ? RadioFilename : RadioPath)->setChecked(true);
}

// Enabling or disabling toggles no radio button, so the label must be refreshed here. Within()
// still answers the checked button while the group is disabled.
void TFormSearchAndReplaceFilename::SetWithinEnabled(bool enabled) {
  RadioGroupWithin->setEnabled(enabled);
  UpdateSearchLabel();
}

void TFormSearchAndReplaceFilename::UpdateSearchLabel() {
  // The disabled state is tested first because a radio button stays checked even then and would
  // otherwise decide the label.
  if (!RadioGroupWithin->isEnabled()) LabelSearch->setText(ResText(R::CVPathAndFilename));
  else if (Within() == kWithinFilename) LabelSearch->setText(ResText(R::CVFilename));
  else LabelSearch->setText(ResText(R::CVPathToTheFile));
}

void TFormSearchAndReplaceFilename::showEvent(QShowEvent* event) {
  TSmallDialog::showEvent(event);
  UpdateSearchLabel();
  EditSearch->setFocus();
}

TFormSearchAndReplaceFilename& FormSearchAndReplaceFilename() {
  // The QPointer turns null when the dialog is destroyed, so the next call builds a new one
  // instead of returning a dangling reference.
  static QPointer<TFormSearchAndReplaceFilename> dialog;
  if (!dialog) {
    dialog = new TFormSearchAndReplaceFilename;
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

}  // namespace corvane
