// The search-and-replace dialog.
#include "toolwindow/searchandreplaceumar2012.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/runtime/errordialogs.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"

namespace corvane {
namespace {

// Searches one grid column at a time for the typed words, shows each hit in its row's text and can
// replace it. Setup supplies the grid, headings and handlers and must precede showing, since
// FormShow fills the column list from them. OKClick turns the typed text into search words and
// starts RunSearch, which passes over the rows; the engine calls SearchAndReplaceHit for each hit,
// and that may wait in ConfirmationWait. Clicks reach a running search only while it processes
// events, and they steer it through yes, ButtonPressed and the engine's cancel flag.
constexpr const char* kClearTheSearch = "Clear the highlighting of the earlier search words?";

// Puts the text at the top of a combo's history, once.
void AddToHistory(QComboBox* combo, const QString& text) {
  if (text.isEmpty()) return;
  const int at = combo->findText(text);
  if (at == 0) return;
  // The old entry goes before the new one is inserted, so a history of A, B, C becomes B, A, C
  // when B is used again. Selecting index 0 afterwards puts the text back in the edit field.
  if (at > 0) combo->removeItem(at);
  combo->insertItem(0, text);
  combo->setCurrentIndex(0);
}

}  // namespace

TSearchReplaceDlg::TSearchReplaceDlg(QWidget* owner, uint32_t lcid, uint8_t searchOptions)
    : QDialog(owner), fSearchOptions(searchOptions) {
  setWindowFlag(Qt::Window, true);  // its own task-bar button
  setWindowTitle(QStringLiteral("Search & Replace"));
  sworditems = std::make_unique<TSearchWordItems>(lcid);
  // The engine keeps a reference to the word list, so the list must exist first and must not be
  // replaced while the engine lives.
  searchengine = std::make_unique<TSearchAndDoEngine>(*sworditems);

  auto* top = new QVBoxLayout(this);
  auto* upper = new QGridLayout;
  upper->addWidget(new QLabel(QStringLiteral("Search column")), 0, 0);
  ElListBox1 = new QListWidget;
  upper->addWidget(ElListBox1, 1, 0, 3, 1);
  upper->addWidget(new QLabel(QStringLiteral("Search for")), 0, 1);
  ElComboBoxSearch = new QComboBox;
  ElComboBoxSearch->setEditable(true);
  // Qt must not add typed entries itself; AddToHistory alone decides their order and keeps out
  // duplicates.
  ElComboBoxSearch->setInsertPolicy(QComboBox::NoInsert);
  upper->addWidget(ElComboBoxSearch, 1, 1);
  auto* buttons = new QHBoxLayout;
  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonHelp = new QPushButton(QStringLiteral("Help"));
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  for (QPushButton* b : {ButtonOK, ButtonHelp, ButtonCancel}) buttons->addWidget(b);
  upper->addLayout(buttons, 2, 1);
  top->addLayout(upper);

  EditContext = new QPlainTextEdit;
  EditContext->setReadOnly(true);
  EditContext->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  top->addWidget(EditContext);

  PanelReplace = new QWidget;
  auto* lower = new QGridLayout(PanelReplace);
  lower->setContentsMargins(0, 0, 0, 0);
  lower->addWidget(new QLabel(QStringLiteral("Replace with")), 0, 0);
  ElComboBoxReplace = new QComboBox;
  ElComboBoxReplace->setEditable(true);
  ElComboBoxReplace->setInsertPolicy(QComboBox::NoInsert);
  lower->addWidget(ElComboBoxReplace, 0, 1, 1, 4);
  EditReplacement = new QLineEdit;
  lower->addWidget(EditReplacement, 1, 0, 1, 5);
  ButtonYes = new QPushButton(QStringLiteral("Yes"));
  ButtonSkip = new QPushButton(QStringLiteral("Skip"));
  ButtonYesAll = new QPushButton(QStringLiteral("yes All"));
  ButtonSkipAll = new QPushButton(QStringLiteral("skip All"));
  CheckBoxConfirmEach = new QCheckBox(QStringLiteral("Confirm each"));
  CheckBoxConfirmEach->setChecked(true);
  int column = 0;
  for (QWidget* w : {static_cast<QWidget*>(ButtonYes), static_cast<QWidget*>(ButtonSkip),
                     static_cast<QWidget*>(ButtonYesAll), static_cast<QWidget*>(ButtonSkipAll),
                     static_cast<QWidget*>(CheckBoxConfirmEach)})
    lower->addWidget(w, 2, column++);
  top->addWidget(PanelReplace);

  QObject::connect(ButtonOK, &QPushButton::clicked, this, [this] { OKClick(); });
  QObject::connect(ElComboBoxSearch->lineEdit(), &QLineEdit::returnPressed, this, [this] { OKClick(); });
  QObject::connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
  QObject::connect(ButtonCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  QObject::connect(ButtonYes, &QPushButton::clicked, this, [this] { YesClick(); });
  QObject::connect(ButtonSkip, &QPushButton::clicked, this, [this] { SkipClick(); });
  QObject::connect(ButtonYesAll, &QPushButton::clicked, this, [this] { YesAllClick(); });
  QObject::connect(ButtonSkipAll, &QPushButton::clicked, this, [this] { SkipAllClick(); });
  QObject::connect(ElListBox1, &QListWidget::currentRowChanged, this, [this](int row) { ColumnChosen(row); });
}

TSearchReplaceDlg::~TSearchReplaceDlg() {
  if (searchengine) searchengine->Cancel();
}

void TSearchReplaceDlg::Setup(bool AReplacing_too, TOnReplacementWanted AOnReplace,
                              TOnGlobalSearchcolChanging AOnGlobalSearchcolChanging, TOnSearchStarted AOnSearchStarted,
                              TOnSearchFound AOnSearchFound, TGridView* agridHandler) {
  if (fBusyInSearch) return;  // a running search keeps its grid
  hits_this_search = 0;
  EditContext->clear();
  EditReplacement->clear();
  fOnReplacementWanted = std::move(AOnReplace);
  fOnGlobalSearchcolChanging = std::move(AOnGlobalSearchcolChanging);
  fOnSearchStarted = std::move(AOnSearchStarted);
  fOnSearchFound = std::move(AOnSearchFound);
  TheGridHandler = agridHandler;
  // The headings are taken once here. FormShow and the numeric test work from this list, so
  // changed grid columns need a new Setup. Without a grid the list is empty and the column is -1.
  TheHeadings = agridHandler ? agridHandler->GetGridHeaders() : TGridHeaderList();
  fSearchColumn = agridHandler ? agridHandler->CurrentColumn() : -1;
  replace_too = AReplacing_too;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Puts the dialog in the lower right corner, 10 pixels from the edges: with a right edge of
    // 1919 and a width of 600, x is 1309.
    move(area.right() - frameGeometry().width() - 10, area.bottom() - frameGeometry().height() - 10 - caption);
  }
}

void TSearchReplaceDlg::Clear() {
  sworditems->Clear();
  // Must be emptied together with the words. Otherwise OKClick would take the same text typed
  // again for unchanged and search with an empty list.
  fTypedWords.clear();
  ElListBox1->clear();
}

void TSearchReplaceDlg::Stop() { CancelClick(); }

void TSearchReplaceDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSearchReplaceDlg::hideEvent(QHideEvent* event) {
  // Covers every way of hiding the dialog, the title bar's close button included, so a search
  // waiting for an answer ends too.
  searchengine->Cancel();
  QDialog::hideEvent(event);
}

void TSearchReplaceDlg::FormShow() {
  ButtonOK->setVisible(true);
  if (!fBusyInSearch) ButtonOK->setEnabled(true);
  PanelReplace->setVisible(replace_too);
  if (replace_too) {
    EditContext->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditContext->setMaximumHeight(EditReplacement->sizeHint().height());
  } else {
    EditContext->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditContext->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  // Filling the list changes its current row. Unblocked, that would run ColumnChosen, which could
  // change the search column and call the owner.
  ElListBox1->blockSignals(true);
  ElListBox1->clear();
  int selected = -1;
  for (int32_t i = 0; i < TheHeadings.Count(); ++i) {
    const TGrid_head32& h = *TheHeadings.Datum(i);
    if (!h.fVisible) continue;
    auto* item = new QListWidgetItem(QOf(h.fName), ElListBox1);
    // Hidden headings get no row, so a row number is not a column number. With columns 0, 1 and 2
    // and column 1 hidden, row 1 carries column 2.
    item->setData(Qt::UserRole, h.fColumn);
    if (h.fColumn == fSearchColumn) selected = ElListBox1->count() - 1;
  }
  ElListBox1->setCurrentRow(selected);
  ElListBox1->blockSignals(false);
  RecomputeNumericalColumn();
  // Restores the choice stored at the last accepted OK, so the untick made by "yes All" does not
  // outlast the next showing.
  CheckBoxConfirmEach->setChecked(autosearch_confirm);
  const std::string_view caption = Res(replace_too ? R::CVSearchAndReplace : R::CVSearch);
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  ElComboBoxSearch->setFocus();
}

void TSearchReplaceDlg::RecomputeNumericalColumn() {
  const TGrid_head32* h = TheHeadings.OfColumn(fSearchColumn);
  fIsNumericalColumn = h != nullptr && h->fNumeric;
}

void TSearchReplaceDlg::ColumnChosen(int32_t index) {
  const QListWidgetItem* item = ElListBox1->item(index);
  // An emptied list reports row -1, which has no item; the search column then stays as it was.
  if (item == nullptr) return;
  const int32_t column = item->data(Qt::UserRole).toInt();
  if (column == fSearchColumn) return;
  fSearchColumn = column;
  RecomputeNumericalColumn();
  if (fOnGlobalSearchcolChanging) fOnGlobalSearchcolChanging();
}

bool TSearchReplaceDlg::ConfirmEach() const { return CheckBoxConfirmEach->isChecked(); }

void TSearchReplaceDlg::OKClick() {
  // In search mode OK stays usable during a search, because it then serves as the "next hit"
  // button. In replace mode it is disabled until RunSearch ends.
  ButtonOK->setEnabled(!replace_too);
  ButtonPressed = false;
  if (fBusyInSearch) {
    // A second OK while a search runs goes on to the next hit.
    if (!replace_too) {
      SkipClick();
      ButtonOK->setEnabled(true);
    }
    return;
  }
  // Comes after the busy test: clearing the flag during a running search would undo a cancel that
  // the search has yet to notice.
  searchengine->ClearCancel();
  const std::u16string typed = U16Of(ElComboBoxSearch->currentText().trimmed());
  // An empty or unchanged text keeps the present words, so OK can repeat the last search without
  // parsing again.
  if (!typed.empty() && typed != fTypedWords) {
    // A new text gives new search words: the earlier ones are not searched again.
    sworditems->Clear();
    sworditems->AddedSearchWords(typed, fSearchOptions);
    fTypedWords = typed;
    AddToHistory(ElComboBoxSearch, QOf(typed));
  }
  if (sworditems->Count() == 0) {
    ButtonOK->setEnabled(true);
    CancelClick();
    Corvane_error_dlgs_1::PleaseMakeAChoiceForXAction(this, Res(R::CVSearch));
    return;
  }
  const std::u16string first = sworditems->GetSWR(0).fTyped;
  if (!last_sw.empty() && first != last_sw && TheGridHandler) {
    TheGridHandler->Refresh();
    if (AskYesNo(kClearTheSearch, false, this)) TheGridHandler->ClearSearchDisplay();
  }
  freplace_text = U16Of(ElComboBoxReplace->currentText());
  AddToHistory(ElComboBoxReplace, ElComboBoxReplace->currentText());
  autosearch_confirm = CheckBoxConfirmEach->isChecked();
  // Set before the first event is processed, so that an OK arriving inside the search takes the
  // busy branch above instead of starting another.
  fBusyInSearch = true;
  RunSearch();
}

void TSearchReplaceDlg::RunSearch() {
  if (fOnSearchStarted) fOnSearchStarted(TheGridHandler, *sworditems);
  sworditems->ClearHits();
  // Each word gets repeated passes over all the rows, until a pass finds nothing, the search is
  // cancelled, or unconfirmed replacing has made its one pass.
  for (int32_t i = 0; i < sworditems->Count() && !searchengine->Cancelled(); ++i) {
    last_sw = sworditems->GetSWR(i).fTyped;
    last_hit_row = -1;
    for (;;) {
      const int32_t hits = SearchPass(i);
      // Tested before the hit count, since a pass cancelled early may have found nothing and must
      // not bring up the "not found" message.
      if (searchengine->Cancelled()) break;
      if (hits == 0) {
        Corvane_error_dlgs_1::SearchFailedToFindTryAsterisk(this, U8(DoubleQuotesAdded(last_sw)));
        break;
      }
      // Replacing without confirmation ends with its pass, lest a replacement that still
      // matches be replaced again and again.
      if (replace_too && !ConfirmEach()) break;
      // After a single hit another pass would only lead back to the same place, so the user is
      // asked first. With two or more hits the search starts again from the top without asking.
      if (hits == 1) {
        if (Corvane_error_dlgs_1::SearchFailedToFindAnyMoreX(this, U8(last_sw)) == kAnswerCancel) searchengine->Cancel();
      } else {
        // Lets the next pass stop again at the row where this one ended. If both hits of a word
        // lay in row 5, a kept value would make a plain search without a replacement handler
        // circle without waiting.
        last_hit_row = -1;
      }
      if (searchengine->Cancelled()) break;
    }
  }
  fBusyInSearch = false;
  ButtonOK->setEnabled(true);
  if (TheGridHandler) TheGridHandler->Refresh();
}

int32_t TSearchReplaceDlg::SearchPass(int32_t index) {
  hits_this_search = 0;
  RecomputeNumericalColumn();
  for (int32_t row = 0; TheGridHandler && row < TheGridHandler->RowCount(); ++row) {
    // Lets clicks in during long stretches without hits. The handlers run here may cancel the
    // search or change the grid, hence the tests that follow and the row count read anew for each
    // row.
    QCoreApplication::processEvents();
    if (searchengine->Cancelled() || TheGridHandler == nullptr) break;
    fOriginalWide = TheGridHandler->CellText(fSearchColumn, row);
    fRowText = fOriginalWide;
    // The shift belongs to one row's text; carried into the next row it would select the wrong
    // characters there.
    fRowShift = 0;
    searchengine->SetRow(row);
    StartSearchAndDo(index);
  }
  return hits_this_search;
}

void TSearchReplaceDlg::StartSearchAndDo(int32_t index) {
  searchengine->PrepareFirst(fOriginalWide, [this](const TSearchHit& hit) { return SearchAndReplaceHit(hit); });
  searchengine->SearchAndDo(index);
}

bool TSearchReplaceDlg::SearchAndReplaceHit(const TSearchHit& hit) {
  ButtonPressed = false;
  ++hits_this_search;
  const int32_t r = searchengine->Row();
  if (TheGridHandler) {
    // Keeps the row before the hit in view as context; for row 0 there is none, and the top row is
    // left alone.
    if (r > 0) TheGridHandler->SetTopRow(r - 1);
    TheGridHandler->SetCurrentRow(r);
    TheGridHandler->SelectACell(fSearchColumn, TheGridHandler->CurrentRow());
  }
  const std::u16string& searched = searchengine->Text();
  const std::u16string prefix = U16(FormatResource(R::CVRowNumber, r + 1)) + u": ";
  const std::u16string context = prefix + searched;
  EditContext->setPlainText(QOf(context));
  QTextCursor cursor = EditContext->textCursor();
  // Hit distances count from the start of the cell's text, so the row prefix is added: with a
  // prefix of 7 units, a hit at 4 of length 3 is selected from 11 to 14.
  cursor.setPosition(static_cast<int>(prefix.size()) + hit.fDistance);
  cursor.setPosition(static_cast<int>(prefix.size()) + hit.fDistance + hit.fLength, QTextCursor::KeepAnchor);
  EditContext->setTextCursor(cursor);
  if (replace_too) {
    // The cell's text as it will be: earlier replacements in the row kept, this hit replaced.
    EditReplacement->setText(QOf(fRowText));
    // The engine's distances refer to the unchanged text, so the shift moves them to the present
    // one. Inserting then overwrites the selection.
    EditReplacement->setSelection(hit.fDistance + fRowShift, hit.fLength);
    EditReplacement->insert(QOf(freplace_text));
    EditReplacement->setFocus();
  } else {
    EditContext->setFocus();
  }
  if (fOnSearchFound) fOnSearchFound(TheGridHandler, hits_this_search, hit, context, fSearchColumn, r, hit.fDistance);
  // Without a replacement handler a plain search waits once per row: of two hits in one row only
  // the first waits, though both are counted and shown.
  if (r != last_hit_row || fOnReplacementWanted) {
    last_hit_row = r;
    const bool confirmed = ConfirmationWait();
    // Only replace mode writes: in search mode the replacement edit holds no cell text.
    if (confirmed && !searchengine->Cancelled() && fOnReplacementWanted && replace_too) {
      const std::u16string replacement = U16Of(EditReplacement->text());
      fOnReplacementWanted(TheGridHandler, fSearchColumn, r, replacement);
      // Replacing "aa" by "cccc" in "aa bb aa" takes the length from 8 to 10, so the shift is 2
      // and the second hit, found at 6, is selected at 8. Reading the edit field also takes in
      // what the user changed by hand.
      fRowShift += static_cast<int32_t>(replacement.size()) - static_cast<int32_t>(fRowText.size());
      fRowText = replacement;
    }
  }
  // The engine is told to go on even after a cancel; it stops by its own flag before the next hit.
  return true;
}

bool TSearchReplaceDlg::ConfirmationWait() {
  yes = false;
  ButtonPressed = false;
  // Searching waits whatever the box says; replacing waits only while "Confirm each" is ticked.
  // Both flags are reset beforehand, so an earlier click cannot answer for this hit.
  while (isVisible() && !searchengine->Cancelled() && (!replace_too || ConfirmEach()) && !ButtonPressed) {
    // A wait step, when set, takes the place of the event loop and must itself bring about one of
    // the ending conditions.
    if (fWaitStep)
      fWaitStep();
    else
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // An unticked box counts as yes, so unticking it during a wait also accepts the present hit. A
  // hidden dialog always answers no.
  return (!ConfirmEach() || yes) && isVisible();
}

void TSearchReplaceDlg::YesClick() {
  yes = true;
  ButtonPressed = true;
}

void TSearchReplaceDlg::SkipClick() {
  yes = false;
  ButtonPressed = true;
}

void TSearchReplaceDlg::YesAllClick() {
  // The unticked box is what carries the yes to later hits, because each wait resets the yes flag.
  // It also makes RunSearch stop after the present pass.
  CheckBoxConfirmEach->setChecked(false);
  yes = true;
  ButtonPressed = true;
}

void TSearchReplaceDlg::SkipAllClick() {
  yes = false;
  // Cancelling drops the remaining rows and the remaining search words alike, but leaves the
  // dialog open for another OK.
  searchengine->Cancel();
  ButtonPressed = true;
}

// The search ends as it unwinds; it stays busy until then, so that no second search starts inside it.
void TSearchReplaceDlg::CancelClick() {
  searchengine->Cancel();
  // Ends a wait in progress, which then returns through the pass to RunSearch, where the busy flag
  // is cleared.
  ButtonPressed = true;
  hide();
}

void TSearchReplaceDlg::HelpClick() {
  if (fHelp) fHelp(replace_too ? kHelpReplace : kHelpSearch);
}

}  // namespace corvane
