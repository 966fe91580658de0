// The batch set-up dialog.
#include "toolwindow/batchprocesssetup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "foundation/batch_procs.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/yield.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/chosenfilenameedit.h"
#include "toolwindow/filefolderchooser.h"
#include "toolwindow/helpcontext.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kHelpBatch = 2730;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string WithDelimiter(std::string folder) {
  // "/a" becomes "/a/", "/a/" stays as it is, and an empty name becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Every missing level of the folder made; the reason when it cannot be.
TStatus ForcedDirectories(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::error_code ignored;
  // Success is judged by whether the folder is there, not by the error code. The second error code
  // keeps this test from overwriting the reason kept in ec.
  if (fs::is_directory(folder, ignored)) return {};
  return TStatus::Fail("Cannot make the folder " + folder + (ec ? ": " + ec.message() : std::string()) + ".");
}

// The stop level one step higher, never above a panic stop.
void RaiseStopLevel() {
  const uint8_t state = GetPanicState();
  if (state < kPanicStop) SetPanicState(static_cast<uint8_t>(state + 1));
}

// The batch reports from the interface thread, so clicks and repaints wait until this runs.
// Handlers such as Stop or closing the window can therefore run inside a progress callback.
void ProcessMessages() { QCoreApplication::processEvents(); }

R ToolListName(int32_t tool) {
  switch (tool) {
    case kToolWordList: return R::CVWordList;
    case kToolConcordancer: return R::CVConcordance;
    default: return R::CVKeywords;
  }
}

// The record's callbacks as it starts: three that do nothing, no archive events.
void UninstallCallbacks(TBatchProceduresRec& rec) {
  // The callbacks made by the dialog hold its address, so all five must be replaced before it
  // goes.
  rec.OnAddingToZip = nullptr;
  rec.OnZipProgress = nullptr;
  rec.OnBatchFileNameAndMaxN = [](const std::string&, const std::string&, int32_t) {};
  rec.OnZippingASection = [](int32_t, int32_t, bool, bool) {};
  rec.OnProgressing = [](int32_t) {};
}

}  // namespace

// Builds the controls, wires them, then installs the dialog's callbacks in the shared batch
// record. The widgets start without a parent; putting them in the layouts hands them to the
// dialog, which deletes them.
TFormBatchProcessSetup::TFormBatchProcessSetup(QWidget* parent)
    : QDialog(parent),
      fFolder(new TChosenFileNameEdit(TChosenFileNameEdit::kFolder)),
      fZipToo(new QCheckBox(QStringLiteral("zip them"))),
      fKeepBoth(new QCheckBox(QStringLiteral("keep .zip && results"))),
      fPreserveDates(new QCheckBox(QStringLiteral("keep dates"))),
      fMinimal(new QCheckBox(QStringLiteral("faster (minimal) processing"))),
      fLabel(new QLabel),
      fOK(new QPushButton(Q(Res(R::CVOK)))),
      fStop(new QPushButton(QStringLiteral("Stop"))),
      fRadioGroup(new QGroupBox),
      fRadio{new QRadioButton(QStringLiteral("one file with all individual results in it")),
             new QRadioButton(QStringLiteral("one file per folder, individual results")),
             new QRadioButton(QStringLiteral("one file per folder with one amalgamated result in it"))},
      fProgress(new QProgressBar) {
  setWindowTitle(QStringLiteral("Batch Processing"));
  setWindowFlag(Qt::Window, true);
  setWindowFlag(Qt::Tool, true);
  setSizeGripEnabled(true);
  SetHelpContext(this, kHelpBatch);

  fZipToo->setChecked(true);
  fZipToo->setToolTip(QStringLiteral("saves, then zips; needs temporary disk space"));
  fKeepBoth->setToolTip(QStringLiteral("requires double disk space"));
  fPreserveDates->setToolTip(QStringLiteral("preserves file dates"));
  fMinimal->setToolTip(QStringLiteral("avoids computing plots etc."));
  fLabel->setWordWrap(true);
  fStop->setEnabled(false);
  fProgress->setRange(0, 100);
  fProgress->setValue(0);
  fProgress->setTextVisible(false);
  fFolder->Title = "whole folder";
  fFolder->Prompt = std::string(Res(R::CVSelect));

  auto* radioLayout = new QVBoxLayout(fRadioGroup);
  for (int32_t i = 0; i < 3; ++i) {
    radioLayout->addWidget(fRadio[i]);
    // clicked comes from the user only, not from setChecked, so the preselection in FormShow does
    // not alter the record's mode.
    QObject::connect(fRadio[i], &QRadioButton::clicked, this, [this, i] { RadioButtonClick(i); });
  }

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("whole folder")));
  folderRow->addWidget(fFolder, 1);
  auto* checks = new QGridLayout;
  checks->addWidget(fZipToo, 0, 0);
  checks->addWidget(fKeepBoth, 0, 1);
  checks->addWidget(fPreserveDates, 1, 0);
  checks->addWidget(fMinimal, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fLabel, 1);
  buttons->addWidget(fOK);
  buttons->addWidget(fStop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(folderRow);
  layout->addWidget(fRadioGroup);
  layout->addLayout(checks);
  layout->addLayout(buttons);
  layout->addWidget(fProgress);

  fOK->setDefault(true);
  QObject::connect(fOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  QObject::connect(fStop, &QPushButton::clicked, this, [this] { AdvGlowButtonStopClick(); });
  fFolder->OnDialogExecute = [this] { ElFolderNameEditBatchButtonPressing(); };

  // The record is shared and holds one set of callbacks: installing these replaces the earlier
  // ones, so the dialog built last receives the reports.
  TBatchProceduresRec& rec = BatchProcedures();
  rec.mode = kBatchModeNotChosen;
  rec.OnAddingToZip = [this](const std::string& file, std::string& comment) { ZipFileAdded(file, comment); };
  rec.OnZipProgress = [this](const std::string& file, double progress) { ZipProgress(file, progress); };
  rec.OnBatchFileNameAndMaxN = [this](const std::string& name, const std::string& process, int32_t max) {
    StartBatchFile(name, process, max);
  };
  rec.OnZippingASection = [this](int32_t upto, int32_t end, bool multiple, bool last) {
    ShowSectionProgress(upto, end, multiple, last);
  };
  rec.OnProgressing = [this](int32_t n) { ShowCountInBatch(n); };
  rec.ZipShortFilename = std::string(Res(R::CVBatchXZipname));
}

// The record outlives the dialog, and its callbacks would otherwise call into a destroyed object.
TFormBatchProcessSetup::~TFormBatchProcessSetup() { UninstallCallbacks(BatchProcedures()); }

int32_t TFormBatchProcessSetup::RadioItemIndex() const {
  for (int32_t i = 0; i < 3; ++i)
    if (fRadio[i]->isChecked()) return i;
  return -1;
}

void TFormBatchProcessSetup::SetBatchFolder(const std::string& folder) { fFolder->SetText(folder); }

std::string TFormBatchProcessSetup::BatchFolder() const { return fFolder->Text(); }

std::string TFormBatchProcessSetup::SuggestedDirFor(const QDateTime& when, const QLocale& locale) {
  const QDate d = when.date();
  const QTime t = when.time();
  // Zero padding keeps the width of the numbers fixed: day 3 at 9:05 ends in 03_at_09_05. The
  // month name follows the locale, and two calls within the same minute give the same name.
  const QString dir = QStringLiteral("%1_%2_%3_at_%4_%5")
                          .arg(d.year(), 4, 10, QLatin1Char('0'))
                          .arg(locale.monthName(d.month(), QLocale::ShortFormat))
                          .arg(d.day(), 2, 10, QLatin1Char('0'))
                          .arg(t.hour(), 2, 10, QLatin1Char('0'))
                          .arg(t.minute(), 2, 10, QLatin1Char('0'));
  return dir.toStdString();
}

void TFormBatchProcessSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for instance on restoring a minimised window;
  // resetting the form then would disturb a running batch.
  if (!event->spontaneous()) FormShow();
}

void TFormBatchProcessSetup::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Minimising must not count as closing, which would stop the batch.
  if (!event->spontaneous()) FormHide();
}

void TFormBatchProcessSetup::FormShow() {
  const int32_t tool = current_tool_var;
  fRadioGroup->setTitle(Q(FormatResource(R::CVZipfileX, Res(ToolListName(tool)))));
  if (tool == kToolWordList) {
    // Hiding the box also keeps ButtonOKClick from storing its state for this tool.
    fMinimal->setVisible(false);
  } else {
    fMinimal->setVisible(true);
    fMinimal->setEnabled(true);
    // The key-words tool always proposes minimal processing.
    fMinimal->setChecked(tool == kToolKeyWords ? true : GetFastMinimalProcessing(tool));
  }

  const TBatchProceduresRec& rec = BatchProcedures();
  // With no mode chosen the first button is checked but the record keeps kBatchModeNotChosen until
  // the user clicks a button.
  switch (rec.mode) {
    case kBatchModeNotChosen:
    case kBatchModeAllInOne: fRadio[0]->setChecked(true); break;
    case kBatchModePerFolder: fRadio[1]->setChecked(true); break;
    case kBatchModePerFolderAmalgamated: fRadio[2]->setChecked(true); break;
    default: break;  // the selection stays as it was
  }

  // Clock, when set, supplies the time in place of the system clock, which makes the proposed name
  // predictable.
  suggested_dir = SuggestedDirFor(Clock ? Clock() : QDateTime::currentDateTime(), QLocale());
  // Each showing proposes a fresh folder and replaces what was typed before.
  fFolder->SetText(WithDelimiter(GetDefaultFolder(tool)) + suggested_dir);

  fLabel->clear();
  BatchBusy = false;
  fRadioGroup->setEnabled(true);
  fOK->setEnabled(true);
  fOK->setText(Q(Res(R::CVOK)));
  // Stop belongs to a running batch.
  fStop->setEnabled(false);
  Ready = false;
}

void TFormBatchProcessSetup::FormHide() {
  // Ready is lowered before Notify, so a waiting RunBatchSetupDialog sees a closed dialog and
  // answers false.
  Ready = false;
  if (BatchBusy) RaiseStopLevel();
  Notify();
}

void TFormBatchProcessSetup::Notify() {
  if (OnReadyOrHidden) OnReadyOrHidden();
}

// Checks the folder, fills the batch record, settles the temporary folder, makes the folders and
// checks disk space. Success ends in Notify with Ready set; a failure leaves the dialog open for
// another attempt. While BatchBusy is set, the same button asks the batch to stop instead.
void TFormBatchProcessSetup::ButtonOKClick() {
  if (BatchBusy) {
    WaitToClose();
    return;
  }
  // A batch folder must be named in full, or the results would land wherever the program runs.
  const std::string folder = BatchFolder();
  if (folder.empty() || !fs::path(folder).is_absolute()) {
    ShowNotice(TMessageKind::kWarning,
               folder.empty() ? std::string("Choose the folder for the batch.")
                              : "Give the batch folder " + folder + " with its full path.",
               this, kHelpBatch);
    ShowCloseOrTryAgain();
    return;
  }

  TBatchProceduresRec& rec = BatchProcedures();
  // Counts and names left by an earlier batch are cleared here, since the record lives on between
  // batches.
  files_added = 0;
  rec.ZipShortFilename.clear();
  rec.BatchRootCopyTo.clear();
  rec.files_saved = 0;
  rec.ExtraFoldersUsed = 0;
  rec.ZipToStream = true;
  rec.Zip_Too = fZipToo->isChecked();
  rec.Preserve_FileDates = fPreserveDates->isChecked();
  rec.Delete_Results_After_Zipping = !fKeepBoth->isChecked();

  // Ready starts as true and the steps below can lower it. BatchBusy is set already because those
  // steps may show dialogs, during which another OK must not start a second set-up.
  Ready = true;
  BatchBusy = true;
  rec.BatchRootFolder = WithDelimiter(folder);

  if (rec.Zip_Too) {
    // The question names the folder that would serve instead: the private temp folder.
    const TResult<std::string> systemTemp = GetTempFolder();
    // The user is asked only when the temporary zip folder is missing and the work is not done in
    // place. Agreeing goes on with the system's temporary folder; refusing leads to a folder
    // choice, and cancelling that ends the attempt.
    if (!DriveAndFolderExist(GetTempZipFolder()) && !rec.Computations_In_Place_Not_temp_dir &&
        !Corvane_error_dlgs_2::OKToUseTempDirAsTempDrive(this, systemTemp ? systemTemp.Value() : std::string())) {
      const std::optional<std::string> chosen =
          ChosenFolderOrFile(this, std::string(Res(R::CVFolderForTempUse)), std::string(Res(R::CVSelect)), {}, true);
      Ready = chosen.has_value();
      if (chosen) SetTempZipFolder(*chosen);
    }
  }

  // The path is recorded in either case, but the folder is made further down only when zipping.
  rec.BatchRootCopyTo = WithDelimiter(rec.BatchRootFolder) + kScratchFolderName;
  rec.ClearBatchFiles();

  const auto madeOrTold = [this](const std::string& f) {
    const TStatus made = ForcedDirectories(f);
    if (!made) ShowNotice(TMessageKind::kError, made.Message(), this, kHelpBatch);
    return made.Ok();
  };
  constexpr int64_t kMostBytes = std::numeric_limits<int64_t>::max();
  // Asks for four times the size of the texts: 1,000 bytes need 4,000. Comparing with a quarter of
  // the maximum first keeps the product from overflowing; larger sizes are held at the maximum.
  const int64_t needed = TotalTextBytes > kMostBytes / 4 ? kMostBytes : TotalTextBytes * 4;
  // The order matters: the root folder must exist before the space on its disk is checked, and
  // once Ready is false no further folder is made and no question asked.
  Ready = Ready && madeOrTold(rec.BatchRootFolder) && ProceedIfLittleDiskSpace(rec.BatchRootFolder, needed, this);
  if (rec.Zip_Too) Ready = Ready && madeOrTold(rec.BatchRootCopyTo);

  BatchBusy = Ready;
  if (Ready) {
    // The choice is remembered for the tool only when the box was on offer.
    if (fMinimal->isEnabled() && !fMinimal->isHidden())
      SetFastMinimalProcessing(current_tool_var, fMinimal->isChecked());
    fLabel->setText(Q(Res(R::CVProcessing)));
    // Comes last, because the listener may act at once and needs the record, the flags and the
    // label complete.
    Notify();
  } else {
    rec.ClearBatchFiles();
    ShowCloseOrTryAgain();
  }
}

void TFormBatchProcessSetup::ShowCloseOrTryAgain() {
  fLabel->setText(Q(Res(R::CVCloseOrTryAgain)));
  // Both flags go down so that the next OK counts as a fresh attempt, not as a request to stop.
  Ready = false;
  BatchBusy = false;
}

void TFormBatchProcessSetup::WaitToClose() {
  // Disabled first, so that repeated presses cannot raise the stop level again. BatchBusy is left
  // set, so hiding the dialog afterwards raises it one more step.
  fOK->setEnabled(false);
  Ready = false;
  if (BatchBusy) RaiseStopLevel();
  fLabel->setText(Q(Res(R::CVWaitingForZip)));
}

void TFormBatchProcessSetup::AdvGlowButtonStopClick() { RaiseStopLevel(); }

void TFormBatchProcessSetup::RadioButtonClick(int32_t item) {
  if (item < 0 || item > 2) return;
  // The cast relies on the modes being numbered 1 to 3 in the order of the buttons, with item
  // counted from 0.
  BatchProcedures().mode = static_cast<TBatchMode>(item + 1);
}

void TFormBatchProcessSetup::ElFolderNameEditBatchButtonPressing() {
  std::string text = fFolder->Text();
  if (!DriveAndFolderExist(text)) {
    // The proposed dated folder does not exist yet: browsing starts at its parent.
    const size_t last = text.find_last_of('/');
    // "/data/run/new" becomes "/data/run/"; a text without a slash becomes empty.
    text = last == std::string::npos ? std::string() : text.substr(0, last + 1);
    fFolder->SetText(text);
  }
  fFolder->InitialFolder = text;
}

void TFormBatchProcessSetup::SetProgress(int32_t value) {
  // QProgressBar ignores a value outside its range, so the maximum grows first when more items
  // arrive than were announced.
  if (value > fProgress->maximum()) fProgress->setMaximum(value);
  if (value < fProgress->minimum()) value = fProgress->minimum();
  fProgress->setValue(value);
  const int64_t range = static_cast<int64_t>(fProgress->maximum()) - fProgress->minimum();
  // Worked in 64 bits because 30,000,000 × 100 no longer fits in 32. An empty range counts as 0
  // per cent.
  const int64_t percent = range > 0 ? (static_cast<int64_t>(value) - fProgress->minimum()) * 100 / range : 0;
  // With a range of 0 to 200 the bar turns amber at 140 and red at 180.
  const int32_t level = percent >= 90 ? 2 : percent >= 70 ? 1 : 0;
  // The palette is touched only when the level changes, which spares a restyling at each report.
  // Level 0 goes back to the default palette.
  if (level == fColourLevel) return;
  fColourLevel = level;
  QPalette palette = fProgress->palette();
  if (level == 0)
    palette = QPalette();
  else
    palette.setColor(QPalette::Highlight, level == 1 ? QColor(0xE0, 0xA0, 0x00) : QColor(0xC0, 0x20, 0x20));
  fProgress->setPalette(palette);
}

QString TFormBatchProcessSetup::FittedFileName(const std::string& name) const {
  // The room runs from the label's left edge to the OK button's, both in the dialog's coordinates.
  // A tenth is kept free: 300 pixels allow a name of 270. Before the layout is settled the room
  // may be 0 or less, and the name is then given whole.
  const int room = fOK->mapTo(this, QPoint(0, 0)).x() - fLabel->mapTo(this, QPoint(0, 0)).x();
  const QString text = Q(name);
  if (room <= 0) return text;
  return QFontMetrics(fLabel->font()).elidedText(text, Qt::ElideMiddle, room * 9 / 10);
}

void TFormBatchProcessSetup::ZipFileAdded(const std::string& FileName, std::string& Comment) {
  ++files_added;
  // Comment is handed back to the caller: "/a/b/c.txt" gives "c.txt". The batch chooser shows such
  // entry comments in its status bar.
  Comment = fs::path(FileName).filename().string();
  ProcessMessages();
}

// Neither argument is shown; the call only keeps the window responding during a long compression.
void TFormBatchProcessSetup::ZipProgress(const std::string&, double) { ProcessMessages(); }

void TFormBatchProcessSetup::StartBatchFile(const std::string& aBatchFName, const std::string& aProcess,
                                            int32_t MaxToDo) {
  TBatchProceduresRec& rec = BatchProcedures();
  SetBatchZipName(aBatchFName, Res(R::CVFiles));
  // From here Stop is the way to interrupt, and the kind of result can no longer be changed.
  fOK->setEnabled(false);
  fStop->setEnabled(true);
  fRadioGroup->setEnabled(false);
  // A count of 0 or less means that the total is not known; the range and the record's number stay
  // as they were.
  if (MaxToDo > 0) {
    rec.Files_to_Process = MaxToDo;
    fProgress->setRange(0, MaxToDo);
    // Going through SetProgress also takes the bar's colour back to the default after an earlier
    // file.
    SetProgress(0);
  }
  if (aProcess == Res(R::CVZipping)) fLabel->setText(Q(Res(R::CVInZipFile)));
  // When zipping too, this two-line text replaces the one set above.
  if (rec.Zip_Too) fLabel->setText(Q(aProcess) + QLatin1Char('\n') + FittedFileName(aBatchFName));
  ProcessMessages();
}

void TFormBatchProcessSetup::ShowSectionProgress(int32_t upto, int32_t end_of_section, bool multiple_zips,
                                                 bool /*is_last_of_all*/) {
  std::string text(Res(R::CVProcessing));
  // Zip file 2 of 5 shows as "(2 / 5)" after the zip file's label; a section shows as a span, such
  // as "(1 - 500)".
  if (multiple_zips)
    text += " " + FormatResource(R::CVZipfileX, FormatText("({0} / {1})", {upto, end_of_section}));
  else
    text += FormatText(" ({0} - {1})", {upto, end_of_section});
  fLabel->setText(Q(text));
  SetProgress(upto);
  ProcessMessages();
}

void TFormBatchProcessSetup::ShowCountInBatch(int32_t n) {
  SetProgress(n);
  fLabel->setText(Q(FormatResource(R::CVNInBatch, static_cast<double>(n))));
  ProcessMessages();
}

// Waits in a local event loop until the dialog is ready or hidden. It is not closed on success, so
// it can go on to show the progress of the batch.
bool RunBatchSetupDialog(TFormBatchProcessSetup& dialog) {
  dialog.PCProgressBarBatch()->setValue(0);
  QEventLoop loop;
  const std::function<void()> old = dialog.OnReadyOrHidden;
  dialog.OnReadyOrHidden = [&] {
    // The earlier listener is still served, and before the loop is told to end.
    if (old) old();
    if (dialog.Ready || !dialog.isVisible()) loop.quit();
  };
  dialog.show();
  // A quit sent before exec has no effect, so the loop must not start if the dialog became ready
  // or was hidden during show.
  if (!dialog.Ready && dialog.isVisible()) loop.exec();
  // The temporary listener refers to loop and old, which end with this function, so it must be
  // taken out before returning.
  dialog.OnReadyOrHidden = old;
  return dialog.Ready;
}

}  // namespace corvane
