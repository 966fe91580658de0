// The file-name edit with its browse button.
#include "toolwindow/filenameedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "toolwindow/filechooser.h"

namespace corvane {

// Joins a line edit and a browse button in one widget, with the edit's text as the sole store of
// the file name. Browse fills a request from the stored settings and that text, passes it to the
// chooser in force and writes an accepted choice back. A cancelled dialog leaves the name and the
// filter index as they were.
TCVFileNameEdit::TCVFileNameEdit(QWidget* parent) : QWidget(parent) {
  Edit = new QLineEdit(this);
  BrowseButton = new QToolButton(this);
  BrowseButton->setText(QStringLiteral("..."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Edit);
  layout->addWidget(BrowseButton);
  setFocusProxy(Edit);
  connect(BrowseButton, &QToolButton::clicked, this, [this] { Browse(); });
}

std::string TCVFileNameEdit::FileName() const { return Edit->text().toStdString(); }
void TCVFileNameEdit::SetFileName(const std::string& name) { Edit->setText(QString::fromStdString(name)); }

bool TCVFileNameEdit::Browse() {
  TFileChooseRequest request;
  request.title = fDialogTitle;
  request.initialFolder = fInitialFolder;
  request.fileName = FileName();
  request.filter = fFilter;
  request.filterIndex = fFilterIndex;
  request.defaultExt = fDefaultExt;
  request.viewOption = fViewOption;
  request.pathMustExist = true;
  const std::optional<TFileChoice> choice = FileChooser().ChooseSaveFile(this, request);
  if (choice) {
    SetFileName(choice->fileName);
    fFilterIndex = choice->filterIndex;
  }
  // Runs after the name and filter index are stored, so the handler already reads the new values.
  if (fOnDialogExit) fOnDialogExit();
  return choice.has_value();
}

}  // namespace corvane
