// The batch chooser.
#include "toolwindow/batchchoose.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <zip.h>

#include "foundation/chosen_zip.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "toolwindow/helpcontext.h"

namespace corvane {
namespace {

constexpr int32_t kHelpBatch = 2730;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The comments of the archive's entries (1-based numbers); "" where there is none.
std::vector<std::string> EntryComments(const std::string& archive, const std::vector<int32_t>& entries) {
  // Sized before the archive is opened, so that a failed opening still gives one empty comment for
  // each entry.
  std::vector<std::string> comments(entries.size());
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!z) return comments;
  for (size_t i = 0; i < entries.size(); ++i) {
    zip_uint32_t length = 0;
    // libzip counts entries from 0, hence the − 1. The text is copied by its length because it
    // need not end in a null byte.
    if (const char* c = zip_file_get_comment(z, static_cast<zip_uint64_t>(entries[i] - 1), &length, ZIP_FL_ENC_GUESS))
      comments[i].assign(c, length);
  }
  // Closes the archive without writing; nothing was changed.
  zip_discard(z);
  return comments;
}

// The list's keys go to the chooser first.
class TStepKeys : public QObject {
public:
  // The chooser is the parent and deletes the filter with itself, so fChooser stays valid for as
  // long as the filter lives.
  TStepKeys(TFormBatchChoose* chooser) : QObject(chooser), fChooser(chooser) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Returning true keeps a step key from the list, which would otherwise use it for its own
      // search or movement. Other keys go on to the list.
      if (fChooser->ListBox1KeyDown(key->key(), key->modifiers())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TFormBatchChoose* fChooser;
};

}  // namespace

TFormBatchChoose::TFormBatchChoose(QWidget* parent)
    : QDialog(parent), fList(new QListWidget), fStatusBar(new QStatusBar) {
  setWindowTitle(QStringLiteral("Batch"));
  setWindowFlag(Qt::Window, true);
  setWindowFlag(Qt::Tool, true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setSizeGripEnabled(true);
  SetHelpContext(this, kHelpBatch);
  fList->setToolTip(QStringLiteral("double-click to open"));
  fList->setSelectionMode(QAbstractItemView::SingleSelection);
  fStatusBar->setSizeGripEnabled(false);
  fStatusBar->showMessage(QStringLiteral("double-click to select a file"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(fList, 1);
  layout->addWidget(fStatusBar);
  resize(420, 480);

  fList->installEventFilter(new TStepKeys(this));
  // A click on the line that is already current does not change the row, so the click needs its
  // own connection besides currentRowChanged.
  QObject::connect(fList, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
  QObject::connect(fList, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
  // Arrow keys move the selection too; the status bar follows it.
  QObject::connect(fList, &QListWidget::currentRowChanged, this, [this] { ShowSelectedInStatusBar(); });
}

// Fills three parallel sequences: line i of the list, fEntries[i] and fComments[i] belong to the
// same entry. They are emptied before the archive is read, so after a failure the chooser holds no
// lines of the previous archive.
bool TFormBatchChoose::OpenAZipAndChoose(const std::string& AFileName) {
  fZipFilename = AFileName;
  fList->clear();
  fEntries.clear();
  fComments.clear();
  TResult<std::vector<TZipMember>> members = ListZipMembers(AFileName);
  if (!members) {
    ShowNotice(TMessageKind::kError, FormatResource(R::CVCantReadFile, AFileName), this, kHelpBatch);
    return false;
  }
  for (const TZipMember& m : members.Value()) {
    fList->addItem(Q(m.name));
    fEntries.push_back(m.entry);
  }
  fComments = EntryComments(AFileName, fEntries);
  const bool answer = fList->count() > 0;
  setWindowTitle(Q(FormatResource(R::CVBasedOnNmanyFiles, static_cast<double>(fEntries.size()))));
  // Until this is set, ShowSelectedInStatusBar leaves the opening hint in place.
  fOperatingWithZips = true;
  show();
  raise();
  return answer;
}

// Works on fSelected_file_num, not on the list's current row, so OpenSelectedEntry must set that
// number first.
bool TFormBatchChoose::LoadSelectedEntry() {
  if (fSelected_file_num < 0 || fSelected_file_num >= static_cast<int32_t>(fEntries.size())) return false;
  fStream.Clear();
  TResult<std::vector<uint8_t>> bytes =
      ReadZipEntry(fZipFilename, fEntries[static_cast<size_t>(fSelected_file_num)], kMaxEntryBytes);
  if (!bytes) {
    ShowNotice(TMessageKind::kError, FormatResource(R::CVCantReadFile, fZipFilename) + " " + bytes.Message(), this,
               kHelpBatch);
    return false;
  }
  fStream = TMemoryStream(std::move(bytes.Value()));
  if (fStream.Size() == 0) return false;
  TCheckSignature header;
  // The header is read from the stream itself, which leaves the position just behind it, where
  // OnOpenBatchFile starts. A failed read leaves fcheck as it was.
  if (!ReadCheckSignature(fStream, header)) return false;
  fcheck = header;
  return fcheck.Signature() == CurrentSignature(current_tool_var);
}

T2_BooleanRec TFormBatchChoose::OpenSelectedEntry() {
  T2_BooleanRec answer;
  // If the callback lets events run, a second double-click can arrive here before the first is
  // done; it gets a default answer and leaves the stream in use alone.
  if (fBatchChooseBusy) return answer;
  fBatchChooseBusy = true;
  struct TBusy {
    bool& flag;
    // Lowers the flag on each way out, an exception included; otherwise no entry could be opened
    // afterwards.
    ~TBusy() { flag = false; }
  } busy{fBatchChooseBusy};
  fSelected_file_num = fList->currentRow();
  if (OnOpenBatchFile && fSelected_file_num >= 0 && LoadSelectedEntry()) {
    answer = OnOpenBatchFile(fSelected_file_num, fcheck, fStream);
    // fopen_file_num moves only on success, while fSelected_file_num already names the entry just
    // tried.
    if (answer.read_ok) fopen_file_num = fSelected_file_num;
  }
  return answer;
}

void TFormBatchChoose::ListBox1Click() { ShowSelectedInStatusBar(); }

T2_BooleanRec TFormBatchChoose::ListBox1DblClick() { return OpenSelectedEntry(); }

bool TFormBatchChoose::ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  ShowSelectedInStatusBar();
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  int32_t direction = 0;
  // The digits count only from the number pad; the signs count from either place. Underscore and
  // equals are there so that the minus and plus keys work with or without Shift on common layouts.
  if ((key == Qt::Key_4 && keypad) || key == Qt::Key_Minus || key == Qt::Key_Underscore)
    direction = -1;
  else if ((key == Qt::Key_6 && keypad) || key == Qt::Key_Plus || key == Qt::Key_Equal)
    direction = 1;
  if (direction == 0) return false;
  StepAndOpen(direction);
  return true;
}

void TFormBatchChoose::StepAndOpen(int32_t direction) {
  // If the current entry cannot be opened, the selection stays on it.
  if (!OpenSelectedEntry().read_ok) return;
  const int32_t count = fList->count();
  if (count == 0) return;
  int32_t row = fList->currentRow();
  if (direction < 0)
    row = row <= 0 ? count - 1 : row - 1;
  else
    row = row < 0 || row >= count - 1 ? 0 : row + 1;
  // Changing the row also refreshes the status bar through currentRowChanged; the opening below
  // then reads the new row.
  fList->setCurrentRow(row);
  OpenSelectedEntry();
}

void TFormBatchChoose::ShowSelectedInStatusBar() {
  const int32_t row = fList->currentRow();
  if (row < 0 || row >= static_cast<int32_t>(fComments.size()) || !fOperatingWithZips) return;
  // The line number is shown from 1, whereas the callback gets it from 0.
  const QString text = Q(IntToDecStr(row + 1)) + QLatin1Char(' ') + Q(fComments[static_cast<size_t>(row)]);
  const int room = fStatusBar->width() - 10;
  // Cutting in the middle keeps the start and the end of the name readable. A bar too narrow to
  // measure gets the whole text.
  fStatusBar->showMessage(room > 0 ? QFontMetrics(fStatusBar->font()).elidedText(text, Qt::ElideMiddle, room) : text);
}

}  // namespace corvane
