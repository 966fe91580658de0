// File-name edits with a browse button.
#include "toolwindow/chosenfilenameedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <utility>

#include "toolwindow/filefolderchooser.h"

namespace corvane {
namespace {

// Spaces, tabs and line breaks go from both ends but stay inside the name. The first search
// failing means there is nothing else in the text, and the answer is empty.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// "a" "b" ...: the quoted parts; an unclosed quote runs to the end.
std::vector<std::string> QuotedParts(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  // Text outside the quotes is ignored. In "a.txt" "b.txt" the first pair sits at 0 and 6, the
  // search resumes at 7, and the next opening quote is found at 8.
  while ((at = text.find('"', at)) != std::string::npos) {
    const size_t end = text.find('"', at + 1);
    std::string part = Trimmed(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    if (!part.empty()) parts.push_back(std::move(part));
    if (end == std::string::npos) break;
    // Steps past the closing quote, which would otherwise be taken for the opening one of the next
    // part.
    at = end + 1;
  }
  return parts;
}

}  // namespace

TChosenFileNameEdit::TChosenFileNameEdit(TKind kind, QWidget* parent)
    : QWidget(parent), fKind(kind), fEdit(new QLineEdit(this)), fButton(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fEdit, 1);
  layout->addWidget(fButton);
  fButton->setText(QStringLiteral("..."));
  QObject::connect(fButton, &QToolButton::clicked, this, [this] { Browse(); });
  // Fires for typing and for SetText alike, so OnChange also hears of changes made by the program.
  QObject::connect(fEdit, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

std::string TChosenFileNameEdit::Text() const { return fEdit->text().toStdString(); }

void TChosenFileNameEdit::SetText(const std::string& text) { fEdit->setText(QString::fromStdString(text)); }

std::vector<std::string> TChosenFileNameEdit::FileNames() const {
  const std::string text = Text();
  // While the text is still what SetFileNames put there, the stored list is returned unparsed, so
  // names with quotes or outer spaces survive. Once edited, the text itself counts.
  if (!fChosen.empty() && text == fShown) return fChosen;
  if (text.find('"') != std::string::npos) return QuotedParts(text);
  std::string one = Trimmed(text);
  if (one.empty()) return {};
  return {one};
}

std::string TChosenFileNameEdit::FileName() const {
  const std::vector<std::string> names = FileNames();
  return names.empty() ? std::string() : names.front();
}

void TChosenFileNameEdit::SetFileNames(const std::vector<std::string>& given) {
  std::vector<std::string> names;
  for (const std::string& n : given)
    if (!n.empty()) names.push_back(n);
  std::string shown;
  // A single name is shown bare and several are quoted, with a space between them, in the form
  // QuotedParts reads back.
  if (names.size() == 1) {
    shown = names.front();
  } else {
    for (const std::string& n : names) {
      if (!shown.empty()) shown += ' ';
      shown += '"' + n + '"';
    }
  }
  // Both are stored before SetText, because the change it signals can run an OnChange handler that
  // calls FileNames.
  fChosen = names;
  fShown = shown;
  SetText(shown);
}

void TChosenFileNameEdit::SwapWith(TChosenFileNameEdit& other) {
  // The stored lists travel with the texts; otherwise FileNames would no longer recognise the
  // swapped text and would parse it.
  std::swap(fChosen, other.fChosen);
  std::swap(fShown, other.fShown);
  const QString mine = fEdit->text();
  const QString theirs = other.fEdit->text();
  // Both texts change before either edit tells of it.
  const bool blockedMine = fEdit->blockSignals(true);
  const bool blockedTheirs = other.fEdit->blockSignals(true);
  fEdit->setText(theirs);
  other.fEdit->setText(mine);
  fEdit->blockSignals(blockedMine);
  other.fEdit->blockSignals(blockedTheirs);
  // The blocked signals reached no one, so each side is told by hand once both are complete.
  if (OnChange) OnChange();
  if (other.OnChange) other.OnChange();
}

bool TChosenFileNameEdit::HasWildcards() const {
  return Text().find_first_of("*?") != std::string::npos;
}

void TChosenFileNameEdit::Browse() {
  // Runs before the request is built, so a handler can still change InitialFolder or the other
  // settings read below.
  if (OnDialogExecute) OnDialogExecute();
  if (fKind == kFolder) {
    if (std::optional<std::string> folder =
            FileFolderChooser().ChooseFolder(this, {Title, Prompt, InitialFolder}))
      SetFileNames({*folder});
    return;
  }
  TFileChoiceRequest request;
  request.title = Title;
  request.initial_folder = InitialFolder;
  request.filter = Filter;
  request.default_ext = DefaultExt;
  request.multiple = fKind == kSeveralFiles;
  request.must_exist = true;
  std::vector<std::string> files = FileFolderChooser().ChooseFiles(this, request);
  // An empty answer leaves the present names alone.
  if (!files.empty()) SetFileNames(files);
}

}  // namespace corvane
