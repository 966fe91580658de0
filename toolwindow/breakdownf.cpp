// The breakdown window.
#include "toolwindow/breakdownf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "toolwindow/utf16linesfile.h"

namespace corvane {

namespace {

// Drops every character up to and including the space from both ends, so tabs and line breaks go
// too and a text of nothing but these comes back empty. ButtonCountClick relies on this both for
// the whole memo and for single lines.
std::u16string Trimmed(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] <= u' ') ++a;
  while (b > a && s[b - 1] <= u' ') --b;
  return std::u16string(s.substr(a, b - a));
}

// The early return matters: splitting an empty text would give one empty line, and the count would
// then run for a search that nobody typed. A closing line break does yield a last empty line, so
// "a\n" gives "a" and "".
std::vector<std::u16string> LinesOf(const QPlainTextEdit* memo) {
  std::vector<std::u16string> lines;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& l : text.split(QLatin1Char('\n'))) lines.push_back(l.toStdU16String());
  return lines;
}

std::u16string Whole(double v) { return U16(NumberWithSeparators(v, 0)); }

// The item's data holds the heading's index in the list, which can differ from its row because
// SetTheHeaders leaves some headings out. An empty combo gives -1, meaning no column.
int32_t ColumnOf(const QComboBox* combo) {
  return combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
}

}  // namespace

// ComputeBreakdown takes breakingDown before cumulative and the breakdown column before the
// cumulative one, the reverse of the order here. Each pair shares a type, so a swapped argument
// would still compile.
TBreakdownResult BreakdownCallback(TCVBaseLemmaMatchCapableList* list, bool cumulative, bool breakingDown,
                                   int32_t mainColumn, int32_t cumulativeColumn, int32_t breakdownColumn,
                                   const std::vector<std::u16string>& searches) {
  (void)mainColumn;  // the list's own column settings choose where the words are matched
  TBreakdownResult result;
  ComputeBreakdown(list, breakingDown, cumulative, result, searches, breakdownColumn, cumulativeColumn, 0);
  return result;
}

// Qt's parent chain owns the widgets made here, which is why none of them is deleted by hand. The
// file choosers get defaults that open real dialogs, and the setters can replace them; the help
// shower has no default.
TFormBreakdown::TFormBreakdown(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("Breakdown"));
  auto* top = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(this);
  auto* inner = new QHBoxLayout(GroupBox1);
  auto* splitter = new QSplitter(GroupBox1);
  auto* searches = new QGroupBox(QStringLiteral("searches"), splitter);
  ElMemoSearches = new QPlainTextEdit(searches);
  (new QVBoxLayout(searches))->addWidget(ElMemoSearches);
  auto* results = new QGroupBox(QStringLiteral("results"), splitter);
  ElMemoResults = new QPlainTextEdit(results);
  ElMemoResults->setReadOnly(true);
  ElMemoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  (new QVBoxLayout(results))->addWidget(ElMemoResults);
  splitter->addWidget(searches);
  splitter->addWidget(results);
  inner->addWidget(splitter);
  PCProgressBar1 = new QProgressBar(GroupBox1);
  PCProgressBar1->setOrientation(Qt::Vertical);
  PCProgressBar1->setRange(0, 100);
  inner->addWidget(PCProgressBar1);
  top->addWidget(GroupBox1);

  auto* options = new QGridLayout;
  auto* searchColumn = new QGroupBox(QStringLiteral("search column"), this);
  ComboBoxSearch = new QComboBox(searchColumn);
  (new QVBoxLayout(searchColumn))->addWidget(ComboBoxSearch);
  auto* breakdownBy = new QGroupBox(QStringLiteral("breakdown by"), this);
  CheckBoxBreakdown = new QCheckBox(QStringLiteral("activated"), breakdownBy);
  ComboBoxBreakdown = new QComboBox(breakdownBy);
  auto* bl = new QVBoxLayout(breakdownBy);
  bl->addWidget(CheckBoxBreakdown);
  bl->addWidget(ComboBoxBreakdown);
  auto* cumulativeColumn = new QGroupBox(QStringLiteral("cumulative column"), this);
  CheckBoxCumulative = new QCheckBox(QStringLiteral("activated"), cumulativeColumn);
  ComboBoxCumulative = new QComboBox(cumulativeColumn);
  auto* cl = new QVBoxLayout(cumulativeColumn);
  cl->addWidget(CheckBoxCumulative);
  cl->addWidget(ComboBoxCumulative);
  options->addWidget(searchColumn, 0, 0);
  options->addWidget(breakdownBy, 0, 1);
  options->addWidget(cumulativeColumn, 0, 2);
  top->addLayout(options);

  auto* buttons = new QHBoxLayout;
  ButtonCount = new QPushButton(QStringLiteral("Count"), this);
  ButtonLoad = new QPushButton(QStringLiteral("Load"), this);
  ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
  ButtonSave = new QPushButton(QStringLiteral("Save"), this);
  ButtonStop = new QPushButton(QStringLiteral("stop"), this);
  buttons->addWidget(ButtonCount);
  buttons->addWidget(ButtonLoad);
  buttons->addWidget(ButtonHelp);
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonStop);
  top->addLayout(buttons);
  // There is nothing to save until a count has written results; ButtonCountClick decides this
  // again at the end of each run.
  ButtonSave->setEnabled(false);
  PCProgressBar1->setValue(0);

  connect(ButtonCount, &QPushButton::clicked, this, [this] { ButtonCountClick(); });
  connect(ButtonLoad, &QPushButton::clicked, this, [this] { ButtonLoadClick(); });
  connect(ButtonSave, &QPushButton::clicked, this, [this] { AdvGlowButtonSaveREsultsClick(); });
  connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  fLoadChooser = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.txt;;*.*")).toStdString();
  };
  fSaveChooser = [this] {
    return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.txt;;*.*")).toStdString();
  };
  connect(ButtonStop, &QPushButton::clicked, this, [this] { ElPopupButtonStopClick(); });
  // The activated signal comes from a user's choice only, so filling the combo in SetTheHeaders
  // does not run ComboBoxSearchSelect and overwrite fDataColumn.
  connect(ComboBoxSearch, &QComboBox::activated, this, [this] { ComboBoxSearchSelect(); });
}

TFormBreakdown::~TFormBreakdown() = default;

// The combos are emptied before the null test, so passing a null list unbinds the window and
// leaves no headings of the previous list to choose. The list is kept as a bare pointer and must
// outlive its use here, or be replaced by another call.
void TFormBreakdown::SetTheHeaders(int32_t aTrueColumn, TCVBaseLemmaMatchCapableList* aList,
                                   TSummaryStatsFunct onSummaryStats) {
  ComboBoxSearch->clear();
  ComboBoxBreakdown->clear();
  ComboBoxCumulative->clear();
  fOnSummaryStats = std::move(onSummaryStats);
  fDataColumn = aTrueColumn;
  fDataList = aList;
  if (aList == nullptr) return;
  const TGridHeaderList& heads = aList->GridHeadings();
  // One '0' is passed for each decimal of the bound column: 2 decimals give "00", while 0 or a
  // negative number gives an empty pattern.
  if (const TGrid_head32* own = heads.OfColumn(aTrueColumn))
    aList->SetDecimalsPattern(std::u16string(static_cast<size_t>(std::max(own->fDecimals, 0)), u'0'));
  // Heading 0 is never offered. Each later one can be a breakdown column, hidden or not, but only
  // visible ones can be searched and only numeric ones summed. Breakdown row r therefore stands
  // for column r + 1, whereas the other two combos may skip columns and need the stored index.
  for (int32_t i = 1; i < heads.Count(); ++i) {
    const TGrid_head32 h = heads.GetDatum(i);
    const QString name = QString::fromStdU16String(h.fName);
    if (h.fVisible) {
      ComboBoxSearch->addItem(name, i);
      if (i == aTrueColumn) {
        GroupBox1->setTitle(name);
        ComboBoxSearch->setCurrentIndex(ComboBoxSearch->count() - 1);
      }
    }
    ComboBoxBreakdown->addItem(name, i);
    if (h.fNumeric) ComboBoxCumulative->addItem(name, i);
  }
}

void TFormBreakdown::FeedTheMemoIfEmpty(const std::vector<std::u16string>& words) {
  if (!ElMemoSearches->toPlainText().isEmpty()) return;
  for (const std::u16string& w : words) ElMemoSearches->appendPlainText(QString::fromStdU16String(w));
}

void TFormBreakdown::SetBreakDownToFiles() {
  // Row 12 holds heading 13, since the rows start at heading 1; that is the column
  // ButtonCountClick tests for its files line. With 13 rows or fewer the selection stays as it
  // was, though the box is still ticked.
  if (ComboBoxBreakdown->count() > kFilesItem + 1) ComboBoxBreakdown->setCurrentIndex(kFilesItem);
  CheckBoxBreakdown->setChecked(true);
}

void TFormBreakdown::ComboBoxSearchSelect() {
  if (ComboBoxSearch->currentIndex() < 0) return;
  GroupBox1->setTitle(ComboBoxSearch->currentText());
  fDataColumn = ComboBoxSearch->currentData().toInt();
}

// Only sets the shared state. The loops in ButtonCountClick see it at their next test, after
// processEvents has let this click through.
void TFormBreakdown::ElPopupButtonStopClick() { SetPanicState(kStopNow); }

void TFormBreakdown::ButtonCountClick() {
  // Clears a stop left from an earlier run; without it both loops below would end before their
  // first step.
  SetPanicState(kRunOn);
  if (fOnSummaryStats && fDataList != nullptr) {
    // Blank lines before the first and after the last search go; those between stay.
    ElMemoSearches->setPlainText(QString::fromStdU16String(Trimmed(ElMemoSearches->toPlainText().toStdU16String())));
    const std::vector<std::u16string> lines = LinesOf(ElMemoSearches);
    // Sized for all lines but filled from the front through next, so blank lines between searches
    // move to the end as empty entries: "a", "", "b" becomes "a", "b", "".
    std::vector<std::u16string> searches(lines.size());
    size_t next = 0;
    for (size_t i = 0; i < lines.size() && GetPanicState() == kRunOn; ++i) {
      // Integer percentage of the lines done: with 4 lines the bar shows 0, 25, 50 and 75. The
      // loop body runs only when there is a line, so the divisor is not zero.
      PCProgressBar1->setValue(static_cast<int>(i * 100 / lines.size()));
      QCoreApplication::processEvents();
      std::u16string line = Trimmed(lines[i]);
      if (!line.empty()) searches[next++] = std::move(line);
    }
    ElMemoResults->clear();
    // An unticked box and a combo without a selection both end as -1, and the two flags below are
    // derived from that, so a flag is true only together with a usable column.
    const int32_t breakdownColumn = CheckBoxBreakdown->isChecked() ? ColumnOf(ComboBoxBreakdown) : -1;
    const int32_t cumulativeColumn = CheckBoxCumulative->isChecked() ? ColumnOf(ComboBoxCumulative) : -1;
    const bool breakingDown = breakdownColumn >= 0;
    const bool cumulative = cumulativeColumn >= 0;
    const TBreakdownResult summary = fOnSummaryStats(fDataList, cumulative, breakingDown, fDataColumn,
                                                     cumulativeColumn, breakdownColumn, searches);
    const size_t entries = summary.fHits.size();
    // The number of hits returned sets the number of result blocks, and the other vectors are
    // checked against k before they are read. A stop here keeps the blocks already written.
    for (size_t k = 0; k < entries && GetPanicState() == kRunOn; ++k) {
      PCProgressBar1->setValue(static_cast<int>(k * 100 / entries));
      const std::u16string word = k < searches.size() ? searches[k] : std::u16string();
      const int32_t hits = summary.fHits[k];
      // Without a breakdown the line is the bare count. With one, the word leads, so 12 hits with
      // a sum of 340 read "cat: 12 (340)" when both options are on.
      std::u16string line = breakingDown ? word + u": " + Whole(hits) : Whole(hits);
      QCoreApplication::processEvents();
      if (cumulative && k < summary.fSums.size()) line += u" (" + Whole(summary.fSums[k]) + u")";
      ElMemoResults->appendPlainText(QString::fromStdU16String(line));
      if (!breakingDown) continue;
      auto add = [this](const std::u16string& l) { ElMemoResults->appendPlainText(QString::fromStdU16String(l)); };
      add(Res16(R::CVBreakdownOfResults) + u": " +
          U16(FormatResource(R::CVXColumnData, ComboBoxBreakdown->currentText().toStdString())));
      const int32_t withHits = k < summary.fCategoriesWithHits.size() ? summary.fCategoriesWithHits[k] : 0;
      if (breakdownColumn == 13 && fDataList->ListType() == kListConcordance)
        add(U16(FormatResource(R::CVNManyX, withHits, Res(R::CVFiles))));
      // Works on a copy, as summary is const and the sort reorders the categories.
      std::vector<TBreakdownCategory> cats;
      if (k < summary.fCategories.size()) cats = summary.fCategories[k];
      // Most hits first; the stable sort leaves categories with equal hits in the order the
      // counting gave them.
      std::stable_sort(cats.begin(), cats.end(),
                       [](const TBreakdownCategory& a, const TBreakdownCategory& b) { return a.fHits > b.fHits; });
      add(u"*******");
      // With a single search the category's count stands alone; with more entries it is set
      // against this search's own hits, not the total over all searches.
      for (const TBreakdownCategory& c : cats)
        add(c.fCategory + u": " +
            (searches.size() == 1 ? Whole(c.fHits) : U16(FormatResource(R::CVNManyOutOfN, c.fHits, hits))));
      add(u"*******");
    }
    if (entries > 0)
      setWindowTitle(QString::fromStdString(FormatResource(
          R::CVBreakdownX,
          FormatResource(R::CVSearchWithin, FormatResource(R::CVXColumnData, ComboBoxSearch->currentText().toStdString())))));
  }
  // Outside the block above, so it also runs when no list is bound or the count was stopped:
  // partial results can be saved, and an empty memo disables the button.
  ButtonSave->setEnabled(!ElMemoResults->toPlainText().isEmpty());
  PCProgressBar1->setValue(0);
}

int32_t TFormBreakdown::HelpContextForTool(int32_t tool) {
  if (tool == kToolWordList) return 5470;
  if (tool == kToolConcordancer) return 5460;
  return kHelpContext;
}

void TFormBreakdown::ButtonHelpClick() {
  if (fHelpShower) fHelpShower(HelpContextForTool(current_tool_var));
}

void TFormBreakdown::ButtonLoadClick() {
  // An empty path means the dialog was cancelled or no chooser is set, and the searches stay as
  // they are.
  const std::string path = fLoadChooser ? fLoadChooser() : std::string();
  if (path.empty()) return;
  if (const TStatus s = LoadSearches(path); !s) ShowNotice(TMessageKind::kError, s.Message());
}

void TFormBreakdown::AdvGlowButtonSaveREsultsClick() {
  const std::string path = fSaveChooser ? fSaveChooser() : std::string();
  if (path.empty()) return;
  if (const TStatus s = SaveResults(path); !s) ShowNotice(TMessageKind::kError, s.Message());
}

std::vector<std::u16string> TFormBreakdown::ResultLines() const { return LinesOf(ElMemoResults); }

TStatus TFormBreakdown::LoadSearches(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return TStatus::Fail("Could not read the searches from " + path + ".");
  const QByteArray bytes = f.readAll();
  QString text;
  // The two-byte mark selects UTF-16 and is skipped; without it the bytes are read as UTF-8. The
  // halving drops an odd last byte, so 7 bytes give (7 - 2) / 2 = 2 characters.
  if (bytes.startsWith("\xFF\xFE"))
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  else
    text = QString::fromUtf8(bytes);
  // Reduces "\r\n" to the "\n" at which LinesOf splits.
  text.remove(QLatin1Char('\r'));
  ElMemoSearches->setPlainText(text);
  return TStatus();
}

TStatus TFormBreakdown::SaveResults(const std::string& path) const { return SaveLinesAsUTF16(path, ResultLines()); }

}  // namespace corvane
