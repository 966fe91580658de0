// A file-name edit with a browse button: one file, several files (shown quoted), or a folder,
// typed in or chosen through the file and folder chooser.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QToolButton;

namespace corvane {

class TChosenFileNameEdit : public QWidget {
public:
  enum TKind { kOneFile, kSeveralFiles, kFolder };

  explicit TChosenFileNameEdit(TKind kind, QWidget* parent = nullptr);

  // The text as it stands (typed in, or made by SetFileNames).
  std::string Text() const;
  void SetText(const std::string& text);
  // The files of the edit: the ones chosen last when the text still shows them, else the text
  // read as "a" "b" ... when it holds quotes, else the trimmed text as one name ("" gives none).
  std::vector<std::string> FileNames() const;
  // The first of FileNames, or "".
  std::string FileName() const;
  // One name is shown as it is, several quoted and separated by blanks; empty names are left out.
  void SetFileNames(const std::vector<std::string>& names);
  // Exchanges texts and chosen files with another edit.
  void SwapWith(TChosenFileNameEdit& other);
  // "*" or "?" in the text.
  bool HasWildcards() const;

  // What the browse button's dialog is given.
  std::string Title;
  std::string InitialFolder;
  std::string Filter;
  std::string DefaultExt;  // without its dot
  std::string Prompt;      // folders only

  // Told before the dialog opens (it may change InitialFolder), and after every change of the text.
  std::function<void()> OnDialogExecute;
  std::function<void()> OnChange;

  // The browse button: OnDialogExecute, then the chooser; a choice replaces the text.
  void Browse();
  QLineEdit* LineEdit() const { return fEdit; }
  QToolButton* BrowseButton() const { return fButton; }

private:
  TKind fKind;
  QLineEdit* fEdit;
  QToolButton* fButton;
  std::vector<std::string> fChosen;  // the names SetFileNames last showed
  std::string fShown;                // the text they were shown as
};

}  // namespace corvane
