// The details window.
#include "toolwindow/extradetailsform.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/search/searchworditems.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/extradetailsform_counting.h"
#include "toolwindow/onetextfileshower.h"
#include "toolwindow/utf16linesfile.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Counts wanted words in a set of files, lists the results and opens a chosen file in a text
// viewer. ComputeWordFrequencies adds each file name followed by its word lines, indented by two
// blanks. That indent is what ties them together: OpenSelectedFile tells the two kinds apart by
// the first character and walks up from a word to its file. EDBusy keeps opening and highlighting
// from running inside each other, so opening clears it before it starts the highlighting.
bool IsFileLine(const std::u16string& line) { return !line.empty() && line[0] > u' '; }

// Everything up to U+0020 counts as blank, control characters included; a text of blanks only
// gives an empty string.
std::u16string Trimmed(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] <= u' ') ++a;
  while (b > a && s[b - 1] <= u' ') --b;
  return std::u16string(s.substr(a, b - a));
}

}  // namespace

TFormExtraDetails::TFormExtraDetails(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("Details"));
  auto* layout = new QVBoxLayout(this);
  StyledListboxFiles = new QListWidget(this);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 100);
  Progress->setValue(0);
  layout->addWidget(StyledListboxFiles);
  auto* bar = new QHBoxLayout;
  bar->addWidget(Progress);
  StopButton = new QPushButton(QStringLiteral("stop"), this);
  StopButton->setVisible(false);
  bar->addWidget(StopButton);
  Messages = new QLabel(this);
  bar->addWidget(Messages);
  layout->addLayout(bar);
  connect(StopButton, &QPushButton::clicked, this, [this] { AdvOfficeStatusBar1PanelClick(kPanelStop); });
  AdvPopupMenu1 = new QMenu(this);
  Frequencies1 = AdvPopupMenu1->addAction(QStringLiteral("Frequencies"));
  Openselectedfile1 = AdvPopupMenu1->addAction(QStringLiteral("Open selected file"));
  Savethelist1 = AdvPopupMenu1->addAction(QStringLiteral("Save list of files"));
  // Counts the window's own highlight words, so it does nothing until words and files have been
  // given.
  connect(Frequencies1, &QAction::triggered, this,
          [this] { ComputeWordFrequencies(HighLightWords, fTags, fTranslate); });
  connect(Openselectedfile1, &QAction::triggered, this, [this] { OpenSelectedFile(); });
  connect(StyledListboxFiles, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedFile(); });
  StyledListboxFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StyledListboxFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // ClearForNewSearch switches the menu on or off through its enabled state, which is why that
    // is tested before the popup.
    if (StyledListboxFiles->contextMenuPolicy() == Qt::CustomContextMenu && AdvPopupMenu1->isEnabled())
      AdvPopupMenu1->popup(StyledListboxFiles->mapToGlobal(at));
  });
}

TFormExtraDetails::~TFormExtraDetails() = default;

void TFormExtraDetails::ClearForNewSearch(bool showPopupMenu, bool clearPrevious) {
  AdvPopupMenu1->setEnabled(showPopupMenu);
  // ComputeWordFrequencies passes false here, because it still needs the file names and a later
  // count needs the words.
  if (clearPrevious) {
    fListOfPotentialFilenames.clear();
    HighLightWords.clear();
  }
  Progress->setValue(0);
  StyledListboxFiles->clear();
  fopen_filename.clear();
}

void TFormExtraDetails::AddHighlightWords(const std::vector<std::u16string>& words, int32_t aMax) {
  // A limit below 1 counts as 1, so with aMax 0 and three words one is added. Without the max, a
  // negative limit would turn into a huge size_t.
  const size_t n = std::min(words.size(), static_cast<size_t>(std::max(aMax, 1)));
  HighLightWords.insert(HighLightWords.end(), words.begin(), words.begin() + static_cast<long>(n));
}

void TFormExtraDetails::SetTagHandlerAndTagTranslate(TTextTagHandler* tags, TTagsToTranslateList* translate) {
  fTags = tags;
  fTranslate = translate;
}

bool TFormExtraDetails::ComputeWordFrequencies(const std::vector<std::u16string>& words, TTextTagHandler* tags,
                                               TTagsToTranslateList* translate) {
  if (words.empty() || fListOfPotentialFilenames.empty()) return false;
  // The words may be the window's own highlight words, which the clearing below keeps.
  const std::vector<std::u16string> wanted = words;
  SetTagHandlerAndTagTranslate(tags, translate);
  TBusyCursor busy;
  // Set before the loop, so a stop left from an earlier run does not end this one at once.
  SetPanicState(kRunOn);
  ClearForNewSearch(true, false);
  StopButton->setVisible(true);
  Messages->clear();
  const int32_t files = static_cast<int32_t>(fListOfPotentialFilenames.size());
  bool anyRead = false;
  // The state is tested once per file, so after a stop the file in hand is finished and its lines
  // are still listed.
  for (int32_t d = 0; d < files && GetPanicState() == kRunOn; ++d) {
    // Shows the share done before this file: with four files 0, 25, 50 and 75.
    Progress->setValue(d * 100 / files);
    // The loop holds the window's thread, so a click on the stop button arrives only through this
    // call.
    QCoreApplication::processEvents();
    const std::string& name = fListOfPotentialFilenames[static_cast<size_t>(d)];
    const auto found = WordFrequenciesInText(name, wanted, fTags);
    // A file that gives no result is passed over and does not count as read.
    if (!found) continue;
    // Set before the lines are looked at, so the method returns true when a file was read, even if
    // no word was found.
    anyRead = true;
    std::vector<std::u16string> lines;
    for (const auto& [w, freq] : *found)
      lines.push_back(u"  " + U16(FormatResource(R::CVFunctionNFound, U8(w), freq)));
    if (lines.empty()) continue;
    StyledListboxFiles->addItem(QString::fromStdString(name));
    for (const std::u16string& l : lines) StyledListboxFiles->addItem(QString::fromStdU16String(l));
  }
  Progress->setValue(0);
  StopButton->setVisible(false);
  return anyRead;
}

// Line i is list item i, which lets OpenSelectedFile use the current row as an index.
std::vector<std::u16string> TFormExtraDetails::Lines() const {
  std::vector<std::u16string> out;
  for (int i = 0; i < StyledListboxFiles->count(); ++i) out.push_back(StyledListboxFiles->item(i)->text().toStdU16String());
  return out;
}

TStatus TFormExtraDetails::SaveListOfFiles(const std::string& path) const { return SaveLinesAsUTF16(path, Lines()); }

void TFormExtraDetails::AdvOfficeStatusBar1PanelClick(int panel) {
  if (panel != kPanelStop) return;
  SetPanicState(kStopAfterFile);
  Messages->setText(QString::fromStdU16String(Res16(R::CVStopped)));
}

bool TFormExtraDetails::OpenOneText(const std::string& name) {
  TBusyCursor busy;
  // Created at the first opening and used again after that; as a child of this window it is
  // deleted with it.
  if (fShower == nullptr) fShower = new TFormOneTextFileShower(this);
  fShower->setWindowFlag(Qt::Window);
  if (!fShower->OpenAndShowAText(TFileDetails3_string{name, {}, {}}, 2147483647, nullptr)) return false;
  // Set only after the viewer has shown the text; OpenSelectedFile empties it beforehand, so it
  // stays empty when opening fails.
  fopen_filename = name;
  fShower->setWindowTitle(QString::fromStdString(name));
  return true;
}

void TFormExtraDetails::OpenSelectedFile() {
  const int current = StyledListboxFiles->currentRow();
  if (EDBusy || current < 0) return;
  EDBusy = true;
  fopen_filename.clear();
  const std::vector<std::u16string> lines = Lines();
  auto fileOf = [](const std::u16string& line) {
    // Only the part before a tab is the file name: "a.txt", a tab and "12" gives "a.txt".
    const size_t tab = line.find(u'\t');
    return U8(tab == std::u16string::npos ? line : line.substr(0, tab));
  };
  // With an error code, is_regular_file reports a failure as false instead of throwing.
  std::error_code ec;
  const std::u16string& line = lines[static_cast<size_t>(current)];
  if (IsFileLine(line)) {
    const std::string name = fileOf(line);
    const bool opened = fs::is_regular_file(name, ec) && OpenOneText(name);
    EDBusy = false;
    if (opened) AddHighlightKWSToOneTextFileShower();
  } else {
    bool opened = false;
    // A word line carries no file name, so the search goes upwards past other word lines to a file
    // line.
    for (int i = current - 1; i >= 0 && !opened; --i) {
      const std::u16string& above = lines[static_cast<size_t>(i)];
      if (!IsFileLine(above)) continue;
      const std::string name = fileOf(above);
      opened = fs::is_regular_file(name, ec) && OpenOneText(name);
    }
    // Must come before the highlighting, since HighlightSelectedWord returns at once while EDBusy
    // is set.
    EDBusy = false;
    if (opened) HighlightSelectedWord();
  }
  EDBusy = false;
  Progress->setValue(0);
}

bool TFormExtraDetails::AddHighlightKWSToOneTextFileShower() {
  if (fShower == nullptr) return false;
  EDBusy = true;
  // Offers the words in the viewer's left list only; the search list is emptied next.
  fShower->AddStringsToLeftListbox(HighLightWords);
  // Nothing is highlighted until the viewer's "Highlight all".
  fShower->SourceTextRich->SearchList().Clear();
  EDBusy = false;
  return true;
}

void TFormExtraDetails::HighlightSelectedWord() {
  const int current = StyledListboxFiles->currentRow();
  if (EDBusy || fShower == nullptr || current < 0 || current >= StyledListboxFiles->count()) return;
  // Removes the two blanks that ComputeWordFrequencies puts before a word.
  const std::u16string line = Trimmed(StyledListboxFiles->item(current)->text().toStdU16String());
  // The word is what stands before the first colon, so "tree: 5" gives "tree"; a line without a
  // colon changes nothing.
  const size_t colon = line.find(u':');
  if (colon == std::u16string::npos) return;
  EDBusy = true;
  TSearchWordItems& search = fShower->SourceTextRich->SearchList();
  // Emptied first, so only the selected word is highlighted and not an earlier one as well.
  search.Clear();
  search.AddedSearchWords(line.substr(0, colon));
  fShower->HighlightAnyKWS();
  EDBusy = false;
}

}  // namespace corvane
