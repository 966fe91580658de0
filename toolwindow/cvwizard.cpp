// The base of the wizards.
#include "toolwindow/cvwizard.h"

#include <QShowEvent>

namespace corvane {

TFormCVWizard::TFormCVWizard(QWidget* parent) : QDialog(parent) {
  // A window of its own, so that it gets its own task-bar entry.
  setWindowFlag(Qt::Window, true);
}

void TFormCVWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFormCVWizard::FormShow() { Already_Used = true; }

}  // namespace corvane
