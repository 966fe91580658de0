// The word-cloud options.
#include "toolwindow/wordcloudoptionsform.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// QChar and char16_t are both 16 bits wide, so the units are read as they are. The length goes
// along, so the view needs no closing null.
QString QStringOf(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

bool HasCloudColumn(int32_t listType) {
  return listType == kListKWPlot || listType == kListCollocates || listType == kListPatterns;
}

}  // namespace

TFormWordCloudOptions::TFormWordCloudOptions(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Word Cloud Options"));
  auto* layout = new QVBoxLayout(this);
  StyledListbox1 = new QListWidget(this);
  layout->addWidget(StyledListbox1, 1);
  auto* buttons = new QHBoxLayout;
  AdvGlowButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonOK);
  buttons->addWidget(ButtonHelp);
  layout->addLayout(buttons);
  // The dialog is accepted whatever AdvGlowButtonOKClick answers, so closing with OK does not
  // prove that a column was set.
  QObject::connect(AdvGlowButtonOK, &QPushButton::clicked, this, [this] {
    AdvGlowButtonOKClick();
    accept();
  });
}

void TFormWordCloudOptions::showEvent(QShowEvent* event) {
  // Filling comes before the base class shows the dialog, so every showing starts from the
  // headings of the current list.
  FormShow();
  QDialog::showEvent(event);
}

void TFormWordCloudOptions::FormShow() {
  StyledListbox1->clear();
  const bool patterns = list && list->ListType() == kListPatterns;
  setWindowTitle(QString::fromStdString(FormatResource(R::CVChooseXColumnForData, Res(patterns ? R::CVWord : R::CVNumber))));
  if (!list) return;
  const TGridHeaderList& headings = list->GridHeadings();
  // Heading 0 is left out, so row r of the box stands for heading r + 1: row 0 is heading 1.
  // AdvGlowButtonOKClick counts on this shift.
  for (int32_t i = 1; i < headings.Count(); ++i) StyledListbox1->addItem(QStringLiteral("  ") + QStringOf(headings.Datum(i)->fName));
}

bool TFormWordCloudOptions::AdvGlowButtonOKClick() {
  const int row = StyledListbox1->currentRow();
  if (!list || row < 0) return false;
  const TGrid_head32* heading = list->GridHeadings().Datum(row + 1);
  if (heading == nullptr) return false;
  // Trimming takes off the two blanks that FormShow put before the heading.
  const std::string name = StyledListbox1->item(row)->text().trimmed().toStdString();
  if (Corvane_error_dlgs_2::ConfirmOK(this, FormatResource(R::CVDataFromColumnC, name)) != kAnswerYes) return false;
  if (!HasCloudColumn(list->ListType()) || !fSetter) return false;
  // The setter gets the heading's own column number, not its place in the box, since the two need
  // not agree.
  fSetter(*list, heading->fColumn);
  return true;
}

}  // namespace corvane
