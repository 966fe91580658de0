// The window that shows one source text.
#include "toolwindow/onetextfileshower.h"

#include "foundation/cvbaselemmamatchcapablelist.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "toolwindow/verticalplotbar.h"

namespace corvane {
namespace {

// Shows one source text between a list of words and a plot of where they occur, above a status bar
// for messages and progress. Opening a text loads it into the rich edit, greys out mark-up when
// the text is short enough and clears the word list. Highlighting runs the rich edit's search list
// over the text, then rebuilds the word list and the plot from the hits. The rich edit holds the
// text, the search words and the positions; rows of found words carry an index into that search
// list. Saving as RTF goes through the rich edit too.
constexpr int kRoleIndex = Qt::UserRole;
// Rows added from plain strings have neither role set, which is how the click and count code tells
// them from found words.
constexpr int kRoleCount = Qt::UserRole + 1;
// The menu item whose check mark keeps "Show ruler".
constexpr int32_t kRulerMenuItem = 46;

// Relies on QChar and char16_t sharing one 16-bit layout, so the characters are copied without
// conversion.
QString QStringOf(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

std::u16string U16Of(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())); }

// The colour is packed as 0xRRGGBB: 0x3366CC gives red 51, green 102 and blue 204.
QColor ColourOf(int32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::string ShortNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot, so "a.b.txt" becomes "a.b"; a name whose one dot comes first, such as
// ".txt", is kept whole.
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Restores the cursor however the block is left.
class TWaitCursor {
public:
  // Qt stacks override cursors, so these objects may be nested as long as each set is matched by
  // one restore; copying is forbidden because a copy would restore once too often.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// The widgets, menu and actions get Qt parents within this window and are destroyed with it. The
// splitter shows its panes in the order they are created: word list, text, plot.
TFormOneTextFileShower::TFormOneTextFileShower(QWidget* parent) : QWidget(parent, Qt::Tool) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvSplitter1 = new QSplitter(Qt::Horizontal, this);
  StyledListboxKWs = new QListWidget(AdvSplitter1);
  SourceTextRich = new TSourceTextRichEdit(AdvSplitter1);
  PCPLotBar1 = new TVerticalPlotBar(AdvSplitter1);
  // Index 1 is the text pane, so it takes the extra width when the window grows.
  AdvSplitter1->setStretchFactor(1, 1);
  layout->addWidget(AdvSplitter1, 1);
  AdvOfficeStatusBar1 = new QStatusBar(this);
  layout->addWidget(AdvOfficeStatusBar1);
  BuildStatusBar();

  AdvPopupMenuHighlighter = new QMenu(this);
  HighlightAll1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Highlight all"));
  HighlightSelected1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Highlight selected"));
  SaveAsRTF1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Save as RTF"));
  TrimTheText1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Trim the text"));
  GreyOut1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Grey out <*>"));
  InfoOnScores1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Info on scores"));
  ShowRuler1 = AdvPopupMenuHighlighter->addAction(QStringLiteral("Show ruler"));
  ShowRuler1->setCheckable(true);
  ShowRuler1->setChecked(GetMenuItemChecked(kRulerMenuItem));
  QObject::connect(HighlightAll1, &QAction::triggered, this, [this] { HighlightAllClick(); });
  QObject::connect(HighlightSelected1, &QAction::triggered, this, [this] { HighlightSelectedClick(); });
  QObject::connect(SaveAsRTF1, &QAction::triggered, this, [this] { SaveAsRTFClick(); });
  QObject::connect(TrimTheText1, &QAction::triggered, this, [this] { TrimTheTextClick(); });
  QObject::connect(GreyOut1, &QAction::triggered, this, [this] { GreyOutClick(); });
  QObject::connect(InfoOnScores1, &QAction::triggered, this, [this] { InfoOnScoresClick(); });
  QObject::connect(ShowRuler1, &QAction::triggered, this, [this] { ShowRulerClick(); });
  // Without this policy the rich edit would show its own menu and customContextMenuRequested would
  // not be emitted.
  SourceTextRich->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(SourceTextRich, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& at) { AdvPopupMenuHighlighter->popup(SourceTextRich->mapToGlobal(at)); });
  QObject::connect(StyledListboxKWs, &QListWidget::itemClicked, this, [this] { StyledListboxKWsClick(); });
  QObject::connect(AdvSplitter1, &QSplitter::splitterMoved, this, [this] { AdvSplitter1Moved(); });

  // Kept in a member that OpenAndShowAText tests before calling, so it may be replaced or left
  // empty.
  LoadProgress = [this](int32_t percent) { SetPanelPercent(kPanelProgress, percent); };
  // The plot stays out of sight until HighlightAnyKWS has hits to draw.
  PCPLotBar1->hide();
  confirm_RTF_save = true;
  const TTextsett_rec32 ts = GetTextSettings();
  SourceTextRich->SetTextFont(QStringOf(ts.Get(TTextsett_rec32::FontName).substr(0, 101)), ts.Get(TTextsett_rec32::FontSize));
  SourceTextRich->SetOnLineShowMessage(
      [this](int64_t item, int64_t outOf, int64_t line, int64_t items) { SourceTextRichLineShowMessage(item, outOf, line, items); });
  // An empty answer means the dialog was cancelled; TryToSaveAsRTF then saves nothing.
  fSaveNameChooser = [this](const std::string& proposed) {
    return QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(proposed),
                                        QStringLiteral("Rich text (*.rtf);;All files (*)"))
        .toStdString();
  };
  resize(900, 600);
}

TFormOneTextFileShower::~TFormOneTextFileShower() = default;

// ---- status bar

void TFormOneTextFileShower::BuildStatusBar() {
  // Builds three kinds of panel: buttons for previous, next and stop; a stack of a label and a
  // progress bar for the progress and percent panels; plain labels for the rest. The other panel
  // methods tell the kinds apart by which pointers of the panel are set.
  for (int i = 0; i < kPanelCount; ++i) {
    TPanel& p = fPanels[static_cast<size_t>(i)];
    if (i == kPanelPrevious || i == kPanelNext || i == kPanelStop) {
      p.button = new QToolButton(AdvOfficeStatusBar1);
      p.button->setText(i == kPanelPrevious ? QStringLiteral("<") : i == kPanelNext ? QStringLiteral(">")
                                                                                      : QStringLiteral("stop"));
      // The index is captured by value, because i has moved on by the time a button is clicked.
      QObject::connect(p.button, &QToolButton::clicked, this, [this, i] { AdvOfficeStatusBar1PanelClick(i); });
      AdvOfficeStatusBar1->addPermanentWidget(p.button);
    } else if (i == kPanelProgress || i == kPanelPercent) {
      p.stack = new QStackedWidget(AdvOfficeStatusBar1);
      p.label = new QLabel(p.stack);
      p.bar = new QProgressBar(p.stack);
      p.bar->setRange(0, 100);
      p.bar->setValue(0);
      p.stack->addWidget(p.label);
      p.stack->addWidget(p.bar);
      p.stack->setCurrentWidget(p.bar);
      p.stack->setFixedWidth(120);
      AdvOfficeStatusBar1->addPermanentWidget(p.stack);
    } else {
      p.label = new QLabel(AdvOfficeStatusBar1);
      // A stretch of 1 gives the message panel the spare width; the other labels keep their
      // natural size.
      AdvOfficeStatusBar1->addPermanentWidget(p.label, i == kPanelMessages ? 1 : 0);
    }
  }
  fPanels[kPanelStop].button->hide();
}

// Brings the bar or the label of a stacked panel to the front and does nothing for the other
// kinds. Like the other setters it does not check the index, which must be from 0 to below
// kPanelCount.
void TFormOneTextFileShower::SetPanelProgressStyle(int panel, bool progress) {
  TPanel& p = fPanels[static_cast<size_t>(panel)];
  if (p.stack) p.stack->setCurrentWidget(progress ? static_cast<QWidget*>(p.bar) : p.label);
}

void TFormOneTextFileShower::SetPanelText(int panel, const QString& text) {
  TPanel& p = fPanels[static_cast<size_t>(panel)];
  if (p.label) p.label->setText(text);
}

void TFormOneTextFileShower::SetPanelPercent(int panel, int32_t percent) {
  TPanel& p = fPanels[static_cast<size_t>(panel)];
  // Values outside the range are pulled in, so 130 shows as 100 and -5 as 0.
  if (p.bar) p.bar->setValue(std::clamp(percent, 0, 100));
}

QString TFormOneTextFileShower::PanelText(int panel) const {
  if (panel < 0 || panel >= kPanelCount) return {};
  const TPanel& p = fPanels[static_cast<size_t>(panel)];
  if (p.button) return p.button->text();
  // A stacked panel answers with its label's text even while its progress bar is in front;
  // PanelShowsProgress tells which of the two is seen.
  return p.label ? p.label->text() : QString();
}

bool TFormOneTextFileShower::PanelShowsProgress(int panel) const {
  if (panel < 0 || panel >= kPanelCount) return false;
  const TPanel& p = fPanels[static_cast<size_t>(panel)];
  return p.stack && p.stack->currentWidget() == p.bar;
}

int TFormOneTextFileShower::PanelProgress(int panel) const {
  if (panel < 0 || panel >= kPanelCount) return 0;
  const TPanel& p = fPanels[static_cast<size_t>(panel)];
  return p.bar ? p.bar->value() : 0;
}

bool TFormOneTextFileShower::PanelShown(int panel) const {
  if (panel < 0 || panel >= kPanelCount) return false;
  const TPanel& p = fPanels[static_cast<size_t>(panel)];
  const QWidget* w = p.button ? static_cast<QWidget*>(p.button) : p.stack ? static_cast<QWidget*>(p.stack) : p.label;
  // Asks isHidden rather than isVisible, since the latter is also false when the panel itself is
  // shown but the window around it is not.
  return w && !w->isHidden();
}

void TFormOneTextFileShower::ShowStopButtons(bool shown) {
  fPanels[kPanelStop].button->setVisible(shown);
  // The bar handed to OpenAndShowAText is remembered, so its stop button also follows highlighting
  // done after the load.
  if (PaiStatusBar) PaiStatusBar->ShowStopButton(shown);
}

void TFormOneTextFileShower::AdvOfficeStatusBar1PanelClick(int panel) {
  switch (panel) {
    case kPanelPrevious: SourceTextRich->GotoPreviousKW(); break;
    case kPanelNext: SourceTextRich->GotoNextKW(); break;
    case kPanelStop: SourceTextRich->Stop(); break;
    default: break;
  }
}

void TFormOneTextFileShower::SourceTextRichLineShowMessage(int64_t item, int64_t outOf, int64_t line, int64_t items) {
  SetPanelText(kPanelMessages, QString::fromStdString(FormatResource(R::CVItemNOfNAndLineNofN, item + 1, items, line, outOf)));
  // Lets the new message be painted and waiting clicks, such as one on the stop button, be handled
  // while the work goes on. Other commands can therefore run in the middle of it.
  QCoreApplication::processEvents();
}

// ---- opening

bool TFormOneTextFileShower::OpenAndShowAText(const TFileDetails3_string& fname_extra, int64_t allowance,
                                              TStopButtonStatusBar* aStatusbar) {
  // A load runs the yield hook: a second request meanwhile is refused.
  if (fBusy) return false;
  // Both returns below clear the flag. A new early return that left it set would make later
  // requests be refused.
  fBusy = true;
  // The plot and the short name are changed before the load, so their old state is kept here to be
  // put back if it fails.
  const bool plot_was_hidden = PCPLotBar1->isHidden();
  const std::string old_short_name = current_short_filename;
  PCPLotBar1->hide();
  current_short_filename.clear();
  TWaitCursor wait;
  if (aStatusbar) {
    // Without a bar the one from an earlier call stays in use, and the two panels are not switched
    // to their progress bars.
    PaiStatusBar = aStatusbar;
    SetPanelProgressStyle(kPanelProgress, true);
    SetPanelProgressStyle(kPanelPercent, true);
    aStatusbar->MakeStopButton();
  }
  const TTextsett_rec32 ts = GetTextSettings();
  const char16_t open = ts.IgnoreTagOpening(0), close = ts.IgnoreTagClosing(0);
  // A mark-up character of zero in the settings falls back to the usual angle bracket, for the
  // opening and the closing one separately.
  SourceTextRich->SetMarkup(open ? open : u'<', close ? close : u'>', GetIgnoreTagsSpan());
  ApplyKeyWordLook();
  SourceTextRich->SetTextFont(QStringOf(ts.Get(TTextsett_rec32::FontName).substr(0, 101)), ts.Get(TTextsett_rec32::FontSize));
  SourceTextRich->SetLineAllowance(allowance);
  const bool loaded = SourceTextRich->LoadedASourceText(fname_extra.full_name, 0, false);
  if (!loaded) {
    // The window stays as it was.
    current_short_filename = old_short_name;
    PCPLotBar1->setHidden(plot_was_hidden);
    fBusy = false;
    ShowNotice(TMessageKind::kWarning, SourceTextRich->LastError(), this);
    return false;
  }
  // Done after the load has succeeded, so that a failed one leaves the words of the text still on
  // show.
  StyledListboxKWs->clear();
  // Texts with as many lines as the limit or more are not greyed out on opening; GreyOutAnyMarkup
  // has no such limit.
  if (SourceTextRich->LineCount() < SourceTextRich->MarkupLimit()) {
    SourceTextRich->GreyOutMarkup([this](int32_t percent) {
      if (LoadProgress) LoadProgress(percent);
      SetPanelText(kPanelPercent, QString::number(percent) + u'%');
    });
  }
  // Brings the labels to the front, because these two panels now serve for the word count and the
  // hit types.
  SetPanelProgressStyle(kPanelProgress, false);
  SetPanelProgressStyle(kPanelPercent, false);
  current_short_filename = ShortNameOf(fname_extra.full_name);
  setWindowTitle(QString::fromStdString(current_short_filename));
  SetPanelPercent(kPanelPercent, 0);
  SetPanelText(kPanelProgress, {});
  SetPanelText(kPanelPercent, {});
  if (!fname_extra.word_count.empty())
    SetPanelText(kPanelProgress, QStringOf(fname_extra.word_count) + u' ' + QString::fromUtf8(Res(R::CVWords).data()));
  if (!fname_extra.hit_types.empty())
    SetPanelText(kPanelPercent, QStringOf(fname_extra.hit_types) + u' ' + QString::fromUtf8(Res(R::CVHitTypes).data()));
  if (!isVisible()) show();
  SourceTextRich->ScrollToStart();
  fBusy = false;
  return true;
}

// Called before a load and again before highlighting, so the colours then in fStyleColours are the
// ones used.
void TFormOneTextFileShower::ApplyKeyWordLook() {
  SourceTextRich->SetColours(fStyleColours);
  SourceTextRich->SetKeyWordsBold(true);
}

// ---- the found-words list

void TFormOneTextFileShower::AddStringsToLeftListbox(std::u16string_view txt) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  // Runs one step past the end so that a last line without a break is added too. The text "a\r\nb"
  // gives "a" and "b", since the pair counts as one break.
  for (size_t i = 0; i <= txt.size(); ++i) {
    if (i < txt.size() && txt[i] != u'\n' && txt[i] != u'\r') continue;
    lines.emplace_back(txt.substr(start, i - start));
    if (i + 1 < txt.size() && txt[i] == u'\r' && txt[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A text that ends with a line break has no empty last line.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  AddStringsToLeftListbox(lines);
}

void TFormOneTextFileShower::AddStringsToLeftListbox(const std::vector<std::u16string>& lines) {
  ApplyKeyWordLook();
  StyledListboxKWs->clear();
  // The rows get a text but no index or count, so clicking one does not move the text until
  // highlighting has rebuilt the list.
  for (const std::u16string& line : lines) StyledListboxKWs->addItem(QStringOf(line));
  StyledListboxKWs->setEnabled(true);
}

void TFormOneTextFileShower::RebuildFoundWordsList() {
  // While the list is disabled, StyledListboxKWsGetStringAndInt answers nothing, so a half-built
  // list is not read.
  StyledListboxKWs->setEnabled(false);
  StyledListboxKWs->clear();
  struct TFound {
    std::u16string typed;
    TNumberAndTotalRec rec;  // the search word's index and how often it was found
  };
  std::vector<TFound> found;
  const TSearchWordItems& search = SourceTextRich->SearchList();
  for (int32_t i = 0; i < search.Count(); ++i) {
    const int32_t count = SourceTextRich->CountAndFirstPosOfKWPositions(i).first;
    // Words without hits are left out, so a row number does not match the word's place in the
    // search list; the index is stored with the row for that reason.
    if (count != 0) found.push_back({search.GetPtr(i)->fTyped, {i, count}});
  }
  // The most frequent word comes first, and the stable sort keeps the search order among equals:
  // counts 2, 5, 2 for words 0, 1, 2 give the order 1, 0, 2.
  std::stable_sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) { return a.rec.fTotal > b.rec.fTotal; });
  for (const TFound& f : found) {
    auto* item = new QListWidgetItem(QStringOf(f.typed), StyledListboxKWs);
    item->setData(kRoleIndex, f.rec.fNumber);
    item->setData(kRoleCount, f.rec.fTotal);
  }
  StyledListboxKWs->setEnabled(true);
}

std::optional<std::pair<std::u16string, int32_t>> TFormOneTextFileShower::StyledListboxKWsGetStringAndInt(int line) const {
  if (!StyledListboxKWs->isEnabled() || line < 0 || line >= StyledListboxKWs->count()) return std::nullopt;
  const QListWidgetItem* item = StyledListboxKWs->item(line);
  const QVariant count = item->data(kRoleCount);
  // A row added from plain strings has no count and answers kNoCount, which keeps it apart from a
  // real number of hits.
  return std::make_pair(U16Of(item->text()), count.isValid() ? count.toInt() : kNoCount);
}

void TFormOneTextFileShower::StyledListboxKWsClick() {
  const int row = StyledListboxKWs->currentRow();
  if (row < 0) return;
  const QVariant index = StyledListboxKWs->item(row)->data(kRoleIndex);
  if (!index.isValid()) return;
  const int32_t word = index.toInt();
  // The search list may have been changed since the row was made, so the stored index is checked
  // against its present size.
  if (word >= 0 && word < SourceTextRich->SearchList().Count()) SourceTextRich->SetCurrentKeyWord(word);
}

void TFormOneTextFileShower::AdvSplitter1Moved() { StyledListboxKWs->update(); }

// ---- highlighting

int32_t TFormOneTextFileShower::HighlightAnyKWS() {
  ShowStopButtons(true);
  SourceTextRich->SetHeaderEndMarker(kHeaderEndMarker);
  ApplyKeyWordLook();
  // Gives the position of the first hit, which is used below to centre the text once the plot is
  // shown.
  const int64_t first = SourceTextRich->HighlightKWs([this](int32_t percent) { SetPanelPercent(kPanelPercent, percent); });
  // Must come before the width is measured, which uses the rows of found words, and before the
  // first row is selected.
  RebuildFoundWordsList();
  const int32_t n = SourceTextRich->HighlightCount();
  ShowStopButtons(false);
  StyledListboxKWs->update();
  // At least the widest line plus half an inch.
  int widest = 0;
  const QFontMetrics fm(StyledListboxKWs->font());
  for (int i = 0; i < StyledListboxKWs->count(); ++i)
    widest = std::max(widest, fm.horizontalAdvance(StyledListboxKWs->item(i)->text()));
  const int half_inch = static_cast<int>(logicalDpiX() / 2);
  // The minimum can grow but does not shrink. At 96 dots per inch half an inch is 48 pixels, so a
  // widest line of 100 asks for at least 148.
  StyledListboxKWs->setMinimumWidth(std::max(StyledListboxKWs->minimumWidth(), widest + half_inch));
  if (n > 0) {
    const TRulerPlotWordCloudFeatures features = GetRulerPlotWordCloudFeatures();
    PCPLotBar1->SetPlotLineColour(ColourOf(features.Get(TRulerPlotWordCloudFeatures::PlotLineColour)));
    PCPLotBar1->SetRulerColour(ColourOf(features.Get(TRulerPlotWordCloudFeatures::RulerColour)));
    // The upper end is held at 1 or more, so an empty text does not give a range that ends before
    // it starts.
    PCPLotBar1->SetRange(1, std::max<int64_t>(1, static_cast<int64_t>(SourceTextRich->Text().size())));
    PCPLotBar1->SetPlotLines(SourceTextRich->KeyWordPositionsAsArray());
    PCPLotBar1->SetRulerVisible(false);
    PCPLotBar1->show();
    // Selecting a row in code does not emit itemClicked, so StyledListboxKWsClick does not run and
    // move the text.
    if (StyledListboxKWs->count() > 0) StyledListboxKWs->setCurrentRow(0);
    SourceTextRich->CentreOnPosition(first);
    SourceTextRich->SetCurrentKeyWord(-1);
  }
  return n;
}

void TFormOneTextFileShower::HighlightAllClick() {
  TSearchWordItems& search = SourceTextRich->SearchList();
  search.Clear();
  // The words must be collected before HighlightAnyKWS, which clears the rows and puts back those
  // that were found. A word without hits is therefore gone from the list afterwards.
  for (int i = 0; i < StyledListboxKWs->count(); ++i) search.AddedSearchWords(U16Of(StyledListboxKWs->item(i)->text()));
  HighlightAnyKWS();
  StyledListboxKWs->update();
}

void TFormOneTextFileShower::HighlightSelectedClick() {
  const int row = StyledListboxKWs->currentRow();
  if (row < 0) return;
  const QListWidgetItem* item = StyledListboxKWs->item(row);
  TSearchWordItems& search = SourceTextRich->SearchList();
  // -1 stands for a row without an index. Such a row, or one whose index no longer fits, has its
  // text added to the search list below.
  int32_t word = item->data(kRoleIndex).isValid() ? item->data(kRoleIndex).toInt() : -1;
  if (word < 0 || word >= search.Count()) {
    const int32_t before = search.Count();
    if (search.AddedSearchWords(U16Of(item->text())) == 0) return;
    // The count before the addition is the place of the first word added: with 3 words already
    // there, the new one has index 3.
    word = before;
  }
  ShowStopButtons(true);
  ApplyKeyWordLook();
  SourceTextRich->HighlightOneKW(word, [this](int32_t percent) { SetPanelPercent(kPanelPercent, percent); });
  ShowStopButtons(false);
}

std::u16string TFormOneTextFileShower::InfoOnCurrentText() const {
  std::u16string out;
  int64_t sum = 0;
  const TSearchWordItems& search = SourceTextRich->SearchList();
  for (int32_t i = 0; i < search.Count(); ++i) {
    // Goes by the search list rather than the rows, so the words come in search order, not by
    // frequency. Hits of 12 and 5 give "house (12),garden (5)", then a carriage return and a total
    // of 17.
    const int32_t count = SourceTextRich->CountAndFirstPosOfKWPositions(i).first;
    if (count <= 0) continue;
    if (!out.empty()) out += u',';
    out += U16(FormatText("{0} ({1})", {search.GetPtr(i)->fTyped, count}));
    sum += count;
  }
  return out + u'\r' + U16(FormatResource(R::CVTotalN, sum));
}

void TFormOneTextFileShower::InfoOnScoresClick() {
  // Without highlighting there are no counts to report, so the words in the list are searched for
  // first.
  if (SourceTextRich->HighlightCount() == 0) HighlightAllClick();
  Corvane_error_dlgs_2::ReportedAFact(this, U8(InfoOnCurrentText()), kInfoHelpContext);
}

void TFormOneTextFileShower::ShowRulerClick() {
  // Qt has already switched a checkable action when triggered arrives, so this is the new state.
  // It is stored even while the plot is hidden.
  const bool on = ShowRuler1->isChecked();
  SetMenuItemChecked(kRulerMenuItem, on);
  if (!PCPLotBar1->isHidden()) PCPLotBar1->SetRulerVisible(on);
}

void TFormOneTextFileShower::TrimTheText(bool allow_single_blanks) {
  ShowStopButtons(false);
  TWaitCursor wait;
  SourceTextRich->TrimText(allow_single_blanks, [this](int32_t percent) { SetPanelPercent(kPanelProgress, percent); });
  SetPanelPercent(kPanelProgress, 0);
  // Trimming can shift the hits in the text, so the plot lines are read again from the rich edit.
  if (SourceTextRich->HighlightCount() > 0) PCPLotBar1->SetPlotLines(SourceTextRich->KeyWordPositionsAsArray());
}

void TFormOneTextFileShower::GreyOutAnyMarkup() {
  SourceTextRich->GreyOutMarkup([this](int32_t percent) { SetPanelPercent(kPanelProgress, percent); });
}

// ---- saving

TStatus TFormOneTextFileShower::AutoSaveAsRTF(const std::string& aFilename, std::u16string_view anINsertLine,
                                             std::u16string_view Details) {
  // Declining to overwrite returns the same status as a completed save, so callers show no error;
  // they cannot tell from it whether a file was written.
  if (!OKToOverwrite(aFilename, this)) return {};
  if (TStatus ok = SourceTextRich->SaveAsRTF(aFilename, anINsertLine, Details); !ok) return ok;
  // With confirm_RTF_save off no question follows a save, which suits saving many texts in a row.
  if (confirm_RTF_save) Corvane_error_dlgs_3::SavedOKOpenNow(this, aFilename);
  return {};
}

void TFormOneTextFileShower::TryToSaveAsRTF() {
  if (!fSaveNameChooser) return;
  // The proposed name has no extension: for "news.txt" the chooser starts with "news".
  const std::string name = fSaveNameChooser(WithoutExtension(current_short_filename));
  if (name.empty()) return;
  if (TStatus ok = AutoSaveAsRTF(name, u"", u""); !ok) ShowNotice(TMessageKind::kError, ok.Message(), this);
}

TStatus TFormOneTextFileShower::HighlightAndSaveToRTF(const std::string& folder, std::u16string_view insertLine) {
  std::error_code ec;
  // A folder that already exists is not an error here; ec is set when it cannot be made.
  std::filesystem::create_directories(folder, ec);
  if (ec) return TStatus::Fail(FormatResource(R::DlgCannotWriteToXFolder, folder) + " " + ec.message());
  // A negative count ends without saving and without an error, whereas a count of 0 goes on and
  // saves the text with no words highlighted.
  if (HighlightAnyKWS() < 0) return {};
  std::u16string found;
  for (int i = 0; i < StyledListboxKWs->count(); ++i) {
    const auto line = StyledListboxKWsGetStringAndInt(i);
    // Rows come in descending order of hits, so nothing worth listing follows a row with a count
    // of 0.
    if (!line || line->second == 0) break;
    if (!found.empty()) found += u',';
    found += U16(FormatText("{0} ({1})", {line->first, line->second}));
  }
  // The folder "out" and the text "news.txt" give "out/news.rtf". If that file exists,
  // AutoSaveAsRTF asks before replacing it.
  const std::string name = (std::filesystem::path(folder) / (WithoutExtension(current_short_filename) + ".rtf")).string();
  // The words found go in as the details, in angle brackets, such as "<house (12),garden (5)>", or
  // "<>" when there were none.
  return AutoSaveAsRTF(name, insertLine, u"<" + found + u">");
}

// ---- operations no command calls

void TFormOneTextFileShower::AddStringsASKWsAndSeek(const std::vector<std::u16string>& strings) {
  TSearchWordItems& search = SourceTextRich->SearchList();
  // The strings replace the earlier search words instead of joining them; without this the old
  // words would be highlighted again as well.
  search.Clear();
  for (const std::u16string& s : strings) search.AddedSearchWords(s);
  ApplyKeyWordLook();
  HighlightAnyKWS();
}

void TFormOneTextFileShower::CopySelectionToClipboard() { SourceTextRich->copy(); }

int32_t TFormOneTextFileShower::HighlightSimilarities() {
  // Without lines to compare with nothing is highlighted, and the answer is 0.
  if (!ComparisonWholeLines) return 0;
  ApplyKeyWordLook();
  return SourceTextRich->HighlightWholeLines(*ComparisonWholeLines);
}

}  // namespace corvane
