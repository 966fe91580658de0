// The framework's file dialogs.
#include "toolwindow/filechooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace corvane {

// Runs a save dialog from a request and turns filter text of the form description|patterns| into
// what Qt's dialog takes. FilterPairs splits the text for the dialog and for both free filter
// functions, so their 1-based indexes count the same pairs. An installed chooser is held by
// pointer and not owned, so it must live until it is replaced.
bool UseLatestCommonDialogs = false;

namespace {

struct TFilterPair {
  QString description;
  QString patterns;
};

QList<TFilterPair> FilterPairs(const QString& filter) {
  QList<TFilterPair> pairs;
  const QStringList parts = filter.split(u'|');
  // Takes two parts at a time and needs both: "A|*.a|" splits into "A", "*.a" and "", so the empty
  // part after the last bar makes no pair. A pair without a description is dropped, and later
  // pairs move down one index.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].isEmpty()) pairs.append({parts[i], parts[i + 1]});
  return pairs;
}

QString QtPairText(const TFilterPair& p) {
  QString patterns = p.patterns;
  patterns.replace(u';', u' ');
  // "Texts" with "*.txt;*.doc" becomes "Texts (*.txt *.doc)"; a description that already has an
  // opening bracket is taken as complete.
  return p.description.contains(u'(') ? p.description : p.description + " (" + patterns + ")";
}

class TQtFileChooser : public TFileChooser {
public:
  std::optional<TFileChoice> ChooseSaveFile(QWidget* parent, const TFileChooseRequest& request) override {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !UseLatestCommonDialogs);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // the caller asks
    if (request.viewOption == 1) dialog.setViewMode(QFileDialog::List);
    if (request.viewOption == 2) dialog.setViewMode(QFileDialog::Detail);
    const QList<TFilterPair> pairs = FilterPairs(request.filter);
    QStringList filters;
    for (const TFilterPair& p : pairs) filters.append(QtPairText(p));
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
      dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (!request.initialFolder.empty()) dialog.setDirectory(QString::fromStdString(request.initialFolder));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    TFileChoice choice;
    choice.fileName = dialog.selectedFiles().front().toStdString();
    // indexOf gives -1 when the selected filter is not in the list, so the sum is 0 and the next
    // line falls back to the requested index.
    choice.filterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice.filterIndex < 1) choice.filterIndex = request.filterIndex;
    return choice;
  }
};

TQtFileChooser gQtChooser;
TFileChooser* gChooser = nullptr;

}  // namespace

TFileChooser& FileChooser() { return gChooser ? *gChooser : gQtChooser; }

TFileChooser* SetFileChooser(TFileChooser* chooser) {
  // The result is null while Qt's chooser is in force, so passing it back later restores the
  // earlier state in either case.
  TFileChooser* old = gChooser;
  gChooser = chooser;
  return old;
}

QString QtFilterOf(const QString& filter) {
  QStringList out;
  for (const TFilterPair& p : FilterPairs(filter)) out.append(QtPairText(p));
  return out.join(QStringLiteral(";;"));
}

QString FilterDescription(const QString& filter, int32_t index) {
  const QList<TFilterPair> pairs = FilterPairs(filter);
  return index >= 1 && index <= pairs.size() ? pairs[index - 1].description : QString();
}

}  // namespace corvane
