// The batch set-up dialog "Batch Processing": the batch folder, the layout of the output and the
// zip options of a batch run, written into the batch record; while the batch runs it follows it
// through the record's callbacks and offers Stop (the global stop state).
#pragma once

#include <QDialog>
#include <QDateTime>
#include <QLocale>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QHideEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace corvane {

class TChosenFileNameEdit;

class TFormBatchProcessSetup : public QDialog {
public:
  // The scratch folder made inside the batch folder when results are zipped.
  static constexpr const char* kScratchFolderName = "temp8632";

  // FormCreate: the batch record's mode := 0, its archive name := the resource's, and the
  // dialog's five callbacks installed into it.
  explicit TFormBatchProcessSetup(QWidget* parent = nullptr);
  // Puts the record's do-nothing callbacks back, so that nothing calls a dialog that has gone.
  ~TFormBatchProcessSetup() override;
  TFormBatchProcessSetup(const TFormBatchProcessSetup&) = delete;
  TFormBatchProcessSetup& operator=(const TFormBatchProcessSetup&) = delete;

  int32_t files_added = 0;   // files stored into archives since OK was pressed
  std::string suggested_dir; // the dated folder name proposed on showing
  int32_t FilesToProcess = 0;
  int64_t TotalTextBytes = 0;  // four times this much free space is asked for
  bool BatchBusy = false;      // a batch was started from the dialog and not reset
  bool Ready = false;          // confirmed and prepared: the main window may start the batch

  // ---- parts of the form
  TChosenFileNameEdit* ElFolderNameEditBatch() const { return fFolder; }
  QCheckBox* CheckBoxZipToo() const { return fZipToo; }
  QCheckBox* CheckBoxKeepBoth() const { return fKeepBoth; }
  QCheckBox* AdvOfficeCheckBoxPreserveDates() const { return fPreserveDates; }
  QCheckBox* CheckBoxMinimalProcessing() const { return fMinimal; }
  QLabel* LabelMessage() const { return fLabel; }
  QPushButton* ButtonOK() const { return fOK; }
  QPushButton* AdvGlowButtonStop() const { return fStop; }
  QGroupBox* RadioGroupTool() const { return fRadioGroup; }
  QRadioButton* RadioItem(int32_t index) const { return fRadio[index]; }
  // The selected radio item, -1 when none.
  int32_t RadioItemIndex() const;
  QProgressBar* PCProgressBarBatch() const { return fProgress; }
  // The progress bar's colour level: 0 below 70 %, 1 from 70 %, 2 from 90 %.
  int32_t ProgressColourLevel() const { return fColourLevel; }

  // ---- values
  void SetBatchFolder(const std::string& folder);
  std::string BatchFolder() const;

  // ---- handlers
  // OK: prepares the batch (ready) or says to close or try again; while busy, WaitToClose.
  void ButtonOKClick();
  // OK while busy: OK disabled, not ready, the stop level raised by one.
  void WaitToClose();
  // The stop level raised by one, at most to 3.
  void AdvGlowButtonStopClick();
  // Items 0, 1, 2 set the record's mode to 1, 2, 3.
  void RadioButtonClick(int32_t item);
  // Before browsing: a folder that does not exist yet gives way to its parent.
  void ElFolderNameEditBatchButtonPressing();

  // ---- the batch record's callbacks
  void ZipFileAdded(const std::string& FileName, std::string& Comment);
  void ZipProgress(const std::string& FileName, double Progress);
  void StartBatchFile(const std::string& aBatchFName, const std::string& aProcess, int32_t MaxToDo);
  void ShowSectionProgress(int32_t upto, int32_t end_of_section, bool multiple_zips, bool is_last_of_all);
  void ShowCountInBatch(int32_t n);

  // "yyyy_mmm_dd_at_hh_nn" with the locale's short month name.
  static std::string SuggestedDirFor(const QDateTime& when, const QLocale& locale);
  // The clock of the proposed folder name (the present time unless a test sets one).
  std::function<QDateTime()> Clock;

  // Told when Ready becomes true or the dialog is hidden.
  std::function<void()> OnReadyOrHidden;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void FormShow();
  void FormHide();
  void ShowCloseOrTryAgain();
  void SetProgress(int32_t value);
  // aBatchFName shortened to fit between the label's left edge and OK's.
  QString FittedFileName(const std::string& name) const;
  void Notify();

  TChosenFileNameEdit* fFolder;
  QCheckBox* fZipToo;
  QCheckBox* fKeepBoth;
  QCheckBox* fPreserveDates;
  QCheckBox* fMinimal;
  QLabel* fLabel;
  QPushButton* fOK;
  QPushButton* fStop;
  QGroupBox* fRadioGroup;
  QRadioButton* fRadio[3];
  QProgressBar* fProgress;
  int32_t fColourLevel = 0;
};

// RunBatchSetupDialog: the progress bar set to 0, the dialog shown modeless, and events processed
// until it is ready or hidden; answers Ready.
bool RunBatchSetupDialog(TFormBatchProcessSetup& dialog);

}  // namespace corvane
