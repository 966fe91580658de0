// File and folder choosers.
#include "toolwindow/filefolderchooser.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace corvane {
namespace {

// Asks for files or a folder through one replaceable chooser, with Qt's dialogs as the default.
// The default is a local static made on first use, and gChooser stays null while it is in force.
// ChosenFolderOrFile goes through FileFolderChooser, so an installed chooser answers it as well.
TQtFileFolderChooser& QtChooser() {
  static TQtFileFolderChooser chooser;
  return chooser;
}

TFileFolderChooser* gChooser = nullptr;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::vector<std::string> TQtFileFolderChooser::ChooseFiles(QWidget* parent, const TFileChoiceRequest& request) {
  QFileDialog dialog(parent, Q(request.title), Q(request.initial_folder), Q(request.filter));
  // multiple is tested first, so must_exist matters just for a single file.
  dialog.setFileMode(request.multiple   ? QFileDialog::ExistingFiles
                     : request.must_exist ? QFileDialog::ExistingFile
                                          : QFileDialog::AnyFile);
  if (!request.default_ext.empty()) dialog.setDefaultSuffix(Q(request.default_ext));
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdString());
  return files;
}

std::optional<std::string> TQtFileFolderChooser::ChooseFolder(QWidget* parent, const TFolderChoiceRequest& request) {
  QString title = Q(request.title);
  // The title "Lists" with the prompt "Choose one" reads "Lists: Choose one"; an empty prompt, or
  // one that repeats the title, is left out.
  if (!request.prompt.empty() && request.prompt != request.title) title += QStringLiteral(": ") + Q(request.prompt);
  const QString folder = QFileDialog::getExistingDirectory(parent, title, Q(request.initial_folder));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

TFileFolderChooser& FileFolderChooser() { return gChooser ? *gChooser : QtChooser(); }

TFileFolderChooser* SetFileFolderChooser(TFileFolderChooser* chooser) {
  TFileFolderChooser* old = gChooser ? gChooser : &QtChooser();
  gChooser = chooser;
  // The default chooser is reported as nullptr, which is also the value that restores it, so a
  // caller can hand the result straight back.
  return old == &QtChooser() ? nullptr : old;
}

std::optional<std::string> ChosenFolderOrFile(QWidget* parent, const std::string& title, const std::string& prompt,
                                              const std::string& initial_folder, bool folders_only) {
  if (folders_only) return FileFolderChooser().ChooseFolder(parent, {title, prompt, initial_folder});
  TFileChoiceRequest request;
  request.title = title;
  request.initial_folder = initial_folder;
  // The request keeps its defaults, one file that must exist, so the first entry is the whole
  // answer.
  std::vector<std::string> files = FileFolderChooser().ChooseFiles(parent, request);
  if (files.empty()) return std::nullopt;
  return files.front();
}

}  // namespace corvane
