// The change-language dialog.
#include "toolwindow/languagechange.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "foundation/languages.h"
#include "platform/controller/controllermessages.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

// Offers a list of languages and sends the index of the picked one, not its name, to the
// controller. SetAlternatives fills the combo box, from given names or from a language file, and
// ChoiceChanged then keeps the Change button in step with the selection. Sending goes through one
// static poster shared by every instance of the dialog; while it is empty, PostToShellWithParam
// does the work. The dialog ends accepted only when the command was sent.
TFormLangChange::TCommandPoster& Poster() {
  static TFormLangChange::TCommandPoster poster;
  return poster;
}

QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Hands back the poster it replaces, so a caller can put that one back later. An empty poster
// restores the default route.
TFormLangChange::TCommandPoster TFormLangChange::SetCommandPoster(TCommandPoster poster) {
  return std::exchange(Poster(), std::move(poster));
}

TFormLangChange::TFormLangChange(QWidget* parent) : TSmallDialog(parent) {
  setWindowTitle(QStringLiteral("Change language"));
  setModal(true);
  SetHelpContext(kHelpContext);
  EditExisting = new QLineEdit(this);
  EditExisting->setReadOnly(true);
  ComboAlternatives = new QComboBox(this);
  ComboAlternatives->setEditable(false);
  BtnChange = new QPushButton(QStringLiteral("Change"), this);
  BtnChange->setDefault(true);
  BtnHelp = new QPushButton(QStringLiteral("Help"), this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Existing"), EditExisting);
  form->addRow(QStringLiteral("Alternatives"), ComboAlternatives);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnChange);
  buttons->addWidget(BtnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(BtnChange, &QPushButton::clicked, this, [this] { BtnChangeClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(ComboAlternatives, &QComboBox::currentIndexChanged, this, [this] { ChoiceChanged(); });
  // A new combo box is empty and has emitted no index change, so this call is what first disables
  // Change.
  ChoiceChanged();
}

void TFormLangChange::SetAlternatives(std::u16string_view names) {
  QStringList items;
  // Empty names are dropped before indexes are given out: "A", "", "B" yields A as 0 and B as 1,
  // and those are the numbers later sent.
  for (const QString& name : Q(names).split(u'\t'))
    if (!name.isEmpty()) items.append(name);
  ComboAlternatives->clear();
  ComboAlternatives->addItems(items);
  const std::u16string current = GetTextSettings().Get(TTextsett_rec32::LanguageName);
  // Qt selects the first entry when items go into an empty combo box. An unknown current language
  // gives -1 here, which undoes that selection. The explicit ChoiceChanged afterwards covers the
  // case where the index ends as it began and no signal comes.
  ComboAlternatives->setCurrentIndex(static_cast<int>(items.indexOf(Q(current))));
  ChoiceChanged();
}

bool TFormLangChange::SetAlternativesFromLanguageFile(const std::string& filename) {
  TLinguaCorvane languages;
  if (!languages.LoadedFromFile(filename)) {
    ShowNotice(TMessageKind::kError, "Cannot read the languages of \"" + filename + "\".", this);
    return false;
  }
  SetAlternatives(languages.NamesOfAllLanguages());
  return true;
}

void TFormLangChange::SetCurrentLangTo(const QString& nome) { EditExisting->setText(nome); }

QStringList TFormLangChange::Alternatives() const {
  QStringList items;
  for (int i = 0; i < ComboAlternatives->count(); ++i) items.append(ComboAlternatives->itemText(i));
  return items;
}

int32_t TFormLangChange::ChosenIndex() const { return ComboAlternatives->currentIndex(); }

void TFormLangChange::SetChosenIndex(int32_t index) { ComboAlternatives->setCurrentIndex(index); }

void TFormLangChange::ChoiceChanged() { BtnChange->setEnabled(ChosenIndex() >= 0); }

void TFormLangChange::BtnChangeClick() {
  const int32_t index = ChosenIndex();
  // The method is public, so it can run without the button and its disabled state.
  if (index < 0) return;
  // An installed poster replaces the shell route entirely: when it answers false, the default is
  // not tried.
  const bool sent = Poster() ? Poster()(kCodeChangeLanguage, index) : PostToShellWithParam(kCodeChangeLanguage, index);
  if (!sent) {
    ShowNotice(TMessageKind::kError,
               "Cannot change the language to " + ComboAlternatives->currentText().toStdString() +
                   ": the controller is not running.",
               this);
    reject();
    return;
  }
  accept();
  SendMainFormToBack();
}

TFormLangChange& FormLangChange() {
  // QPointer turns null when the dialog is destroyed, so the next call builds a new one instead of
  // returning a dangling reference.
  static QPointer<TFormLangChange> dialog;
  if (!dialog) {
    dialog = new TFormLangChange;
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

}  // namespace corvane
