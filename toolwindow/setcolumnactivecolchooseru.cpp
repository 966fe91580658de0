// The active set column chooser.
#include "toolwindow/setcolumnactivecolchooseru.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/cvbasedataclass.h"
#include "toolwindow/dialogstrings.h"

namespace corvane {

// Finds the set columns of a list and lets the user pick one of them in a modal dialog.
// SetTheAlternatives refills the list box from SetColumnNumbers, runs the dialog through the
// replaceable fRunModal and reads the choice back. Each entry shows a column number counted from 1
// but carries the column counted from 0, which is what callers pass in and get back.
std::vector<int32_t> SetColumnNumbers(const TCVBaseDataClass& list) {
  std::vector<int32_t> columns;
  const TGridHeaderList& headings = list.GridHeadings();
  for (int32_t i = 0; i < headings.Count(); ++i)
    if (list.IsASetColumnColumn(headings.Datum(i)->fColumn)) columns.push_back(headings.Datum(i)->fColumn);
  if (list.PredefinedSetColumnNumber() >= 0) columns.push_back(list.PredefinedSetColumnNumber());
  // std::unique drops adjacent duplicates, so sorting must come first: 7, 2, 7 becomes 2, 7, 7 and
  // then 2, 7.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

TFormSetColActiveColChooser::TFormSetColActiveColChooser(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Active Set Column"));
  auto* top = new QVBoxLayout(this);
  ListChoices = new QListWidget;
  top->addWidget(ListChoices);
  auto* buttons = new QHBoxLayout;
  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  ButtonHelp = new QPushButton(QStringLiteral("Help"));
  for (QPushButton* b : {ButtonOK, ButtonCancel, ButtonHelp}) buttons->addWidget(b);
  top->addLayout(buttons);
  QObject::connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(ButtonHelp, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, so the Help button does nothing until a handler is
    // set.
    if (fHelp) fHelp(kHelpActiveColumn);
  });
  QObject::connect(ListChoices, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  fRunModal = [](TFormSetColActiveColChooser& dialog) { return dialog.exec() == QDialog::Accepted; };
}

int32_t TFormSetColActiveColChooser::SetTheAlternatives(const TCVBaseDataClass& list, int32_t activeColumn) {
  ListChoices->clear();
  for (int32_t column : SetColumnNumbers(list)) {
    // The list's own set column may have no heading; column 7 then appears as "8 ()".
    const TGrid_head32* h = list.GridHeadings().OfColumn(column);
    const QString heading = h ? QOf(h->fName) : QString();
    // The heading is substituted last, so a "%1" inside it stays as it is. Passing ListChoices as
    // parent also appends the item and gives the list box ownership.
    auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(column + 1).arg(heading), ListChoices);
    item->setData(Qt::UserRole, column);
    if (column == activeColumn) ListChoices->setCurrentItem(item);
  }
  if (!fRunModal || !fRunModal(*this)) return -1;
  const QListWidgetItem* chosen = ListChoices->currentItem();
  // The current item can be null even after OK, for example when the list has no set columns.
  return chosen ? chosen->data(Qt::UserRole).toInt() : -1;
}

}  // namespace corvane
