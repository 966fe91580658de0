// The base of the wizards: a dialog with its own task-bar entry that knows the chosen files the
// main window gave it and whether it has been shown.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QShowEvent;

namespace corvane {

class TCVFileDetails;

class TFormCVWizard : public QDialog {
public:
  explicit TFormCVWizard(QWidget* parent = nullptr);

  // The chosen-files object the main window sets before showing; not owned.
  TCVFileDetails* ChosenFiles() const { return fChosenFiles; }
  void SetChosenFiles(TCVFileDetails* files) { fChosenFiles = files; }
  // Set once the wizard has been shown.
  bool Already_Used = false;

  // Help requests (the context number); the main window points it at the data module's help.
  std::function<void(int32_t context)> OnHelp;

protected:
  void showEvent(QShowEvent* event) override;
  // FormShow: what each showing does; the base sets Already_Used.
  virtual void FormShow();

private:
  TCVFileDetails* fChosenFiles = nullptr;
};

}  // namespace corvane
