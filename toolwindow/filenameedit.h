// A file-name edit with a browse button whose save dialog (through the chooser in force) starts
// at the edit's folder, filter and name.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace corvane {

class TCVFileNameEdit : public QWidget {
public:
  explicit TCVFileNameEdit(QWidget* parent = nullptr);

  QLineEdit* Edit = nullptr;
  QToolButton* BrowseButton = nullptr;

  std::string FileName() const;
  void SetFileName(const std::string& name);
  const std::string& InitialFolder() const { return fInitialFolder; }
  void SetInitialFolder(std::string folder) { fInitialFolder = std::move(folder); }
  // Without the dot.
  const std::string& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(std::string ext) { fDefaultExt = std::move(ext); }
  // "description|patterns|" pairs.
  const QString& Filter() const { return fFilter; }
  void SetFilter(const QString& filter) { fFilter = filter; }
  // 1-based.
  int32_t FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int32_t index) { fFilterIndex = index; }
  const QString& DialogTitle() const { return fDialogTitle; }
  void SetDialogTitle(const QString& title) { fDialogTitle = title; }
  // The file dialog's view (GetOpenAndSaveDialogOption).
  int32_t DialogViewOption() const { return fViewOption; }
  void SetDialogViewOption(int32_t option) { fViewOption = option; }

  // Called when the browse dialog closes, chosen or not.
  void SetOnDialogExit(std::function<void()> handler) { fOnDialogExit = std::move(handler); }
  // The browse dialog: a chosen file becomes the name and its filter the filter index. Answers
  // whether a file was chosen.
  bool Browse();

private:
  std::string fInitialFolder;
  std::string fDefaultExt;
  QString fFilter;
  int32_t fFilterIndex = 1;
  QString fDialogTitle;
  int32_t fViewOption = 0;
  std::function<void()> fOnDialogExit;
};

}  // namespace corvane
