// The column layout dialog.
#include "toolwindow/gridcolumnsu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/runtime/errordialogs.h"
#include "foundation/cvbasedataclass.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/coloursharinglistbox.h"
#include "toolwindow/customisedheadings.h"
#include "toolwindow/dialogstrings.h"
#include "toolwindow/gridview.h"

namespace corvane {

// Edits a copy of a grid's column headings and reports the changes to the owner through callbacks.
// AssignDetails comes first: it takes the grid, the callbacks and three copies of the headings,
// one to edit, one for Restore and one that records what was last reported. Layout edits go
// through ForEachSelected to HeadingsChanged, which reports a difference, rebuilds the lists and
// refreshes the grid. ColumnsBusy is set while code fills the controls, so that their signals do
// not return as edits. The compute and set-column pages ask the owner to create or delete columns.
const std::array<const char16_t*, 10> maths_functions = {u"pi",  u"cum", u"sqrt", u"exp", u"sin",
                                                         u"cos", u"log", u"sqr",  u"col", u"cell"};

namespace {

constexpr const char* kUnmatchedBracketInX = "The brackets of {0} do not match.";
constexpr const char* kInsertBrackets = "Add brackets so that the formula reads {0}?";
constexpr const char* kNoColumnSelected = "Please choose a column first.";
constexpr const char* kNotAValidNumber = "'{0}' is not a valid number.";
// Keeps the order of the first eight entries of maths_functions, because the row chosen here is
// used as the index there: row 2, "square root", inserts "sqrt".
constexpr const char* kStandardFunctions[] = {"pi", "cumulative", "square root", "exponential",
                                              "sine", "cosine", "log", "squared"};
constexpr double kNoThreshold = -999999;

QString Q(std::u16string_view s) { return QOf(s); }
std::u16string U(const QString& s) { return U16Of(s); }

// Compares field by field. A field left out here could change without HeadingsChanged telling the
// owner, so a new field that the dialog edits must be added.
bool SameHeading(const TGrid_head32& a, const TGrid_head32& b) {
  return a.fName == b.fName && a.fColumn == b.fColumn && a.fAlignment == b.fAlignment && a.fTypeface == b.fTypeface &&
         a.fVisibilityThreshold == b.fVisibilityThreshold && a.fDecimals == b.fDecimals &&
         a.fCaseApplies == b.fCaseApplies && a.fComputed == b.fComputed && a.fNumeric == b.fNumeric &&
         a.fVisible == b.fVisible && a.fWidth == b.fWidth && a.fCase == b.fCase && a.fNameChanged == b.fNameChanged &&
         a.fBackgroundColour == b.fBackgroundColour && a.fOwnColour == b.fOwnColour && a.fSetColumn == b.fSetColumn &&
         a.fShare == b.fShare && a.fValueKind == b.fValueKind && a.fExtraKind == b.fExtraKind && a.fFormula == b.fFormula;
}

// Compares position by position, so two headings that have changed places count as a difference
// even though their contents are the same.
bool SameHeadings(const TGridHeaderList& a, const TGridHeaderList& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (!SameHeading(*a.Datum(i), *b.Datum(i))) return false;
  return true;
}

// Swaps the whole records, so each heading takes its grid column number and its format along. Both
// positions must exist, as nothing is checked here; MoveHeading does that beforehand.
void ExchangeTwoHeadings(TGridHeaderList& headings, int32_t a, int32_t b) { std::swap(*headings.Datum(a), *headings.Datum(b)); }

// The headings without the one at a position, the others in their order.
TGridHeaderList WithoutHeading(const TGridHeaderList& headings, int32_t position) {
  // The new list starts with just the list type, so the output case and the customised flag are
  // copied by hand before the headings.
  TGridHeaderList out(headings.ListType());
  out.SetOutputCase(headings.OutputCase());
  out.SetCustomised(headings.Customised());
  for (int32_t i = 0; i < headings.Count(); ++i)
    if (i != position) out.Add(*headings.Datum(i));
  return out;
}

bool IsDigitOrPoint(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }
// Besides the two keyboard signs this takes the multiplication sign U+00D7 and the division sign
// U+00F7.
bool IsTimesOrDivide(char16_t c) { return c == u'*' || c == u'/' || c == 0x00D7 || c == 0x00F7; }
// The number on the left of an operator: digits, points, blanks and the middle dot.
bool InLeftRun(char16_t c) { return IsDigitOrPoint(c) || c == u' ' || c == 0x00B7; }
// The run on its right: digits, points, blanks, semicolons and further multiplications or divisions.
bool InRightRun(char16_t c) { return IsDigitOrPoint(c) || c == u' ' || c == u';' || IsTimesOrDivide(c); }

QString ThresholdText(double v) {
  // Three significant digits would round this value to minus one million, so it is written out, in
  // the same form as the first entry of the threshold list.
  if (v == kNoThreshold) return QStringLiteral("-999999");
  return QLocale().toString(v, 'g', 3);
}

}  // namespace

// Keeps a nesting depth that must not fall below 0 and must end at 0: ")(" fails at its first
// character and "((2)" at the end. Round and square brackets share the one count.
bool BracketsBalanced(std::u16string_view formula) {
  int32_t depth = 0;
  for (char16_t c : formula) {
    if (c == u'(' || c == u'[') ++depth;
    if (c == u')' || c == u']') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

// Puts brackets round a multiplication or division that follows a plus or minus. In "2+3*4" the
// plus arms the search, the star at index 3 finds the run from index 2 to the end, and the result
// is "2+(3*4)". "2*3+4" is unchanged because no plus or minus comes before the star. A bracket in
// the formula disarms the search, so "1+(2*3)" stays as it is.
std::u16string WithPrecedenceBrackets(std::u16string_view formula) {
  std::u16string s(formula);
  bool armed = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'+' || c == u'-') {
      armed = true;
    } else if (c == u'(' || c == u')' || c == u'[' || c == u']') {
      armed = false;
    } else if (armed && IsTimesOrDivide(c)) {
      size_t left = i;
      while (left > 0 && InLeftRun(s[left - 1])) --left;
      size_t right = i + 1;
      while (right < s.size() && InRightRun(s[right])) ++right;
      // The right bracket goes in first, so that left still points at the right place. The second
      // insertion then moves the closing bracket to right + 1, where the scan resumes; in
      // "2+(3*4)" that is index 6.
      s.insert(right, 1, u')');
      s.insert(left, 1, u'(');
      i = right + 1;  // the closing bracket
      armed = false;
    }
  }
  return s;
}

// Insert and Delete on the headings list.
class TFormColumns::THeadingKeys : public QObject {
public:
  explicit THeadingKeys(TFormColumns* form) : QObject(form), fForm(form) {}

protected:
  // Returning true ends the event here, so the list does not act on Insert or Delete itself; other
  // keys and events go on to it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
        fForm->HeadingKey(key);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TFormColumns* fForm;
};

TFormColumns::TFormColumns(QWidget* owner) : QDialog(owner) {
  setWindowFlag(Qt::Window, true);  // its own task-bar button
  setWindowTitle(QStringLiteral("Columns: Layout & Format"));
  // Falls back to 96 when the screen reports no density, because ShowWidth divides by this value.
  fPixelsPerInch = logicalDpiX() > 0 ? logicalDpiX() : 96;
  Pager = new QTabWidget(this);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Pager);
  BuildLayoutPage();
  BuildComputePage();
  BuildSetColumnPage();
  Pager->setCurrentIndex(0);
  // Gets the present name and overwrites it only when the user accepts. ChangeHeading takes false
  // as a cancel and leaves the heading alone.
  fHeadingAsker = [this](std::u16string& text) {
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Change Heading"), QString(), QLineEdit::Normal, Q(text), &ok);
    if (ok) text = U(name);
    return ok;
  };
}

TFormColumns::~TFormColumns() {
  fHeadings.Clear();
  fPreviousHeadings.Clear();
}

// The button clicks are connected without a guard, as setChecked does not emit clicked. The
// selection, width and decimals signals also fire when code changes the controls, so their
// handlers test ColumnsBusy before they edit anything.
void TFormColumns::BuildLayoutPage() {
  PageLayout = new QWidget;
  Pager->addTab(PageLayout, QStringLiteral("Layout"));
  auto* grid = new QGridLayout(PageLayout);

  ListBoxHeadings = new QListWidget;
  ListBoxHeadings->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBoxHeadings->setToolTip(QStringLiteral("double-click to edit the headings"));
  fHeadingKeys = new THeadingKeys(this);
  ListBoxHeadings->installEventFilter(fHeadingKeys);
  grid->addWidget(ListBoxHeadings, 0, 0, 6, 1);
  QObject::connect(ListBoxHeadings, &QListWidget::itemSelectionChanged, this, [this] {
    if (!ColumnsBusy) SetControlsFromSelection();
  });
  QObject::connect(ListBoxHeadings, &QListWidget::itemDoubleClicked, this,
                   [this](QListWidgetItem* item) { ChangeHeading(ListBoxHeadings->row(item)); });

  auto* moves = new QVBoxLayout;
  ButtonMoveUp = new QToolButton;
  ButtonMoveUp->setArrowType(Qt::UpArrow);
  ButtonMoveDown = new QToolButton;
  ButtonMoveDown->setArrowType(Qt::DownArrow);
  ButtonDel = new QPushButton(QStringLiteral("Del"));
  ButtonDel->setToolTip(QStringLiteral("delete computed column"));
  ButtonEdit = new QPushButton(QStringLiteral("Edit"));
  ButtonEdit->setToolTip(QStringLiteral("re-edit computed column"));
  for (QWidget* w : {static_cast<QWidget*>(ButtonMoveUp), static_cast<QWidget*>(ButtonMoveDown),
                     static_cast<QWidget*>(ButtonDel), static_cast<QWidget*>(ButtonEdit)})
    moves->addWidget(w);
  moves->addStretch();
  grid->addLayout(moves, 0, 1, 6, 1);
  QObject::connect(ButtonMoveUp, &QToolButton::clicked, this, [this] { MoveHeading(true); });
  QObject::connect(ButtonMoveDown, &QToolButton::clicked, this, [this] { MoveHeading(false); });
  QObject::connect(ButtonDel, &QPushButton::clicked, this, [this] { DelClick(); });
  QObject::connect(ButtonEdit, &QPushButton::clicked, this, [this] { EditClick(); });

  auto* alignBox = new QGroupBox(QStringLiteral("Alignment"));
  auto* alignRow = new QHBoxLayout(alignBox);
  fAlignmentGroup = new QButtonGroup(this);
  // The numbers are the values kept in fAlignment and also the button ids in the group, by which
  // SetControlsFromSelection finds the button to check. They do not follow the order on screen.
  const std::pair<QToolButton**, std::pair<const char*, uint8_t>> aligns[] = {
      {&ButtonLeft, {"Left", 1}}, {&ButtonCentre, {"Centre", 0}}, {&ButtonRight, {"Right", 2}}, {&ButtonDecimal, {"Decimal", 3}}};
  for (const auto& [button, what] : aligns) {
    *button = new QToolButton;
    (*button)->setText(QString::fromLatin1(what.first));
    (*button)->setCheckable(true);
    fAlignmentGroup->addButton(*button, what.second);
    alignRow->addWidget(*button);
    // Copied into the lambda by value, since the array is local and is gone by the time a click
    // arrives.
    const uint8_t alignment = what.second;
    QObject::connect(*button, &QToolButton::clicked, this, [this, alignment] { AlignmentClick(alignment); });
  }
  grid->addWidget(alignBox, 0, 2);

  auto* faceBox = new QGroupBox(QStringLiteral("Typeface"));
  auto* faceRow = new QHBoxLayout(faceBox);
  // Each typeface has its own bit in fTypeface, so they combine: bold and italics together are 1 +
  // 2 = 3.
  const std::pair<QCheckBox**, std::pair<const char*, uint8_t>> faces[] = {
      {&CheckBold, {"Bold", 1}}, {&CheckItalics, {"Italics", 2}}, {&CheckUnderlined, {"Underlined", 4}}, {&CheckStrikeout, {"Strikeout", 8}}};
  for (const auto& [box, what] : faces) {
    *box = new QCheckBox(QString::fromLatin1(what.first));
    faceRow->addWidget(*box);
    const uint8_t bit = what.second;
    QObject::connect(*box, &QCheckBox::clicked, this, [this, bit](bool on) { TypefaceClick(bit, on); });
  }
  grid->addWidget(faceBox, 1, 2);

  auto* widthBox = new QGroupBox(QStringLiteral("Screen Width"));
  auto* widthRow = new QHBoxLayout(widthBox);
  RadioInches = new QRadioButton(QStringLiteral("inches"));
  RadioCentimetres = new QRadioButton(QStringLiteral("centimetres"));
  RadioInches->setChecked(true);
  SpinWidth = new QDoubleSpinBox;
  SpinWidth->setRange(0, 100);
  SpinWidth->setDecimals(2);
  SpinWidth->setSingleStep(0.1);
  widthRow->addWidget(RadioInches);
  widthRow->addWidget(RadioCentimetres);
  widthRow->addWidget(SpinWidth);
  grid->addWidget(widthBox, 2, 2);
  QObject::connect(RadioInches, &QRadioButton::clicked, this, [this] { UnitsClick(kInches); });
  QObject::connect(RadioCentimetres, &QRadioButton::clicked, this, [this] { UnitsClick(kCentimetres); });
  QObject::connect(SpinWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (!ColumnsBusy) WidthChange(v);
  });

  auto* decimalsBox = new QGroupBox(QStringLiteral("Decimals"));
  auto* decimalsRow = new QHBoxLayout(decimalsBox);
  ComboThreshold = new QComboBox;
  ComboThreshold->setEditable(true);
  ComboThreshold->setToolTip(QStringLiteral("threshold for visibility"));
  ComboThreshold->addItem(QStringLiteral("-999999"));
  ComboThreshold->addItem(QStringLiteral("0"));
  const QString point = QLocale().decimalPoint();
  // Builds the steps with the locale's decimal sign, so that ThresholdChange can read them back:
  // with a point, places = 3 gives "0", ".", "00" and "1", that is 0.001.
  for (int places = 1; places <= 13; ++places)
    ComboThreshold->addItem(QStringLiteral("0") + point + QString(places - 1, u'0') + QStringLiteral("1"));
  SpinDecimals = new QSpinBox;
  SpinDecimals->setRange(0, 15);
  SpinDecimals->setToolTip(QStringLiteral("e.g 2 = 0.01, 3=0.001"));
  decimalsRow->addWidget(ComboThreshold);
  decimalsRow->addWidget(new QLabel(QStringLiteral("places")));
  decimalsRow->addWidget(SpinDecimals);
  grid->addWidget(decimalsBox, 3, 2);
  QObject::connect(ComboThreshold, &QComboBox::textActivated, this, [this](const QString& t) {
    if (!ColumnsBusy) ThresholdChange(t);
  });
  QObject::connect(ComboThreshold->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // The modified flag tells typed text from a mere loss of focus. Without it, leaving the box
    // would write the first heading's threshold, rounded for display, to the whole selection.
    if (!ColumnsBusy && ComboThreshold->lineEdit()->isModified()) ThresholdChange(ComboThreshold->currentText());
  });
  QObject::connect(SpinDecimals, &QSpinBox::valueChanged, this, [this](int v) {
    if (!ColumnsBusy) DecimalsChange(v);
  });

  auto* colourBox = new QGroupBox(QStringLiteral("Background Colours"));
  auto* colourRow = new QVBoxLayout(colourBox);
  ColourList = new TColourSharingListbox;
  colourRow->addWidget(ColourList);
  grid->addWidget(colourBox, 0, 3, 4, 1);
  QObject::connect(ColourList, &QListWidget::itemClicked, this, [this] { ColourChosen(ColourList->SelectedColour()); });

  auto* caseBox = new QGroupBox(QStringLiteral("Case"));
  auto* caseRow = new QHBoxLayout(caseBox);
  const char* cases[] = {"UPPER", "Title", "lower", "source"};
  // The index doubles as the value stored in fCase, so the order of the captions must not change.
  for (uint8_t i = 0; i < 4; ++i) {
    RadioCase[i] = new QRadioButton(QString::fromLatin1(cases[i]));
    caseRow->addWidget(RadioCase[i]);
    QObject::connect(RadioCase[i], &QRadioButton::clicked, this, [this, i] { CaseClick(i); });
  }
  grid->addWidget(caseBox, 4, 2);

  auto* visibleBox = new QGroupBox(QStringLiteral("Visibility"));
  auto* visibleRow = new QHBoxLayout(visibleBox);
  RadioShow = new QRadioButton(QStringLiteral("Show"));
  RadioHide = new QRadioButton(QStringLiteral("Hide"));
  visibleRow->addWidget(RadioShow);
  visibleRow->addWidget(RadioHide);
  grid->addWidget(visibleBox, 4, 3);
  QObject::connect(RadioShow, &QRadioButton::clicked, this, [this] { VisibilityClick(true); });
  QObject::connect(RadioHide, &QRadioButton::clicked, this, [this] { VisibilityClick(false); });

  auto* buttons = new QHBoxLayout;
  ButtonRestore = new QPushButton(QStringLiteral("Restore"));
  ButtonHelp = new QPushButton(QStringLiteral("Help"));
  ButtonSave = new QPushButton(QStringLiteral("Save"));
  ButtonOK = new QPushButton(QStringLiteral("OK"));
  for (QPushButton* b : {ButtonRestore, ButtonHelp, ButtonSave, ButtonOK}) buttons->addWidget(b);
  grid->addLayout(buttons, 5, 2, 1, 2);
  QObject::connect(ButtonRestore, &QPushButton::clicked, this, [this] { RestoreClick(); });
  QObject::connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpClick(kHelpLayout); });
  QObject::connect(ButtonSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  QObject::connect(ButtonOK, &QPushButton::clicked, this, [this] { OKClick(); });
}

void TFormColumns::BuildComputePage() {
  PageCompute = new QWidget;
  Pager->addTab(PageCompute, QStringLiteral("Add computed data"));
  auto* grid = new QGridLayout(PageCompute);

  auto* standardBox = new QGroupBox(QStringLiteral("Standard"));
  auto* standardCol = new QVBoxLayout(standardBox);
  ListStandard = new QListWidget;
  for (const char* f : kStandardFunctions) ListStandard->addItem(QString::fromLatin1(f));
  standardCol->addWidget(ListStandard);
  grid->addWidget(standardBox, 0, 0);
  QObject::connect(ListStandard, &QListWidget::itemDoubleClicked, this,
                   [this](QListWidgetItem* item) { StandardFunctionChosen(ListStandard->row(item)); });

  auto* dataBox = new QGroupBox(QStringLiteral("Your data"));
  auto* dataCol = new QVBoxLayout(dataBox);
  ListColumns = new QListWidget;
  RadioRelative = new QRadioButton(QStringLiteral("Relative"));
  RadioAbsolute = new QRadioButton(QStringLiteral("Absolute"));
  RadioRelative->setChecked(true);
  SpinAbsoluteRow = new QSpinBox;
  SpinAbsoluteRow->setRange(1, 1 << 30);
  CheckCumulative = new QCheckBox(QStringLiteral("cumulative"));
  for (QWidget* w : {static_cast<QWidget*>(ListColumns), static_cast<QWidget*>(RadioRelative),
                     static_cast<QWidget*>(RadioAbsolute), static_cast<QWidget*>(SpinAbsoluteRow),
                     static_cast<QWidget*>(CheckCumulative)})
    dataCol->addWidget(w);
  grid->addWidget(dataBox, 0, 1);
  QObject::connect(ListColumns, &QListWidget::itemDoubleClicked, this,
                   [this](QListWidgetItem* item) { ColumnChosenForFormula(ListColumns->row(item)); });
  QObject::connect(SpinAbsoluteRow, &QSpinBox::editingFinished, this, [this] {
    if (RadioAbsolute->isChecked()) AbsoluteRowChosen();
  });

  auto* pad = new QGridLayout;
  const char* captions[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ".", "(", ")", "+"};
  int n = 0;
  for (const char* c : captions) {
    auto* b = new QPushButton(QString::fromLatin1(c));
    CalculatorButtons.push_back(b);
    // Fills a pad four buttons wide in reading order: n = 4, the "4", goes to row 1, column 0, and
    // n = 16, the "+", to row 4, column 0.
    pad->addWidget(b, n / 4, n % 4);
    ++n;
    QObject::connect(b, &QPushButton::clicked, this, [this, b] { CalculatorClick(b->text()); });
  }
  grid->addLayout(pad, 0, 2);

  ComboFormula = new QComboBox;
  ComboFormula->setEditable(true);
  // Keeps Enter from adding unchecked text to the list; ComputeOKClick adds a formula once its
  // brackets match.
  ComboFormula->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(ComboFormula, 1, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  ButtonComputeOK = new QPushButton(QStringLiteral("OK"));
  ButtonComputeHelp = new QPushButton(QStringLiteral("&Help"));
  buttons->addWidget(ButtonComputeOK);
  buttons->addWidget(ButtonComputeHelp);
  grid->addLayout(buttons, 2, 0, 1, 3);
  QObject::connect(ButtonComputeOK, &QPushButton::clicked, this, [this] { ComputeOKClick(); });
  QObject::connect(ButtonComputeHelp, &QPushButton::clicked, this, [this] { HelpClick(kHelpCompute); });
}

void TFormColumns::BuildSetColumnPage() {
  PageSetColumn = new QWidget;
  Pager->addTab(PageSetColumn, QStringLiteral("Extra Set column"));
  auto* col = new QVBoxLayout(PageSetColumn);
  ButtonAddSet = new QPushButton(QStringLiteral("Add"));
  ButtonDeleteSet = new QPushButton(QStringLiteral("Delete"));
  ListSetColumns = new QListWidget;
  col->addWidget(ButtonAddSet);
  col->addWidget(ButtonDeleteSet);
  col->addWidget(ListSetColumns);
  QObject::connect(ButtonAddSet, &QPushButton::clicked, this, [this] { AddSetColumnClick(); });
  QObject::connect(ButtonDeleteSet, &QPushButton::clicked, this, [this] { DeleteSetColumnClick(); });
  QObject::connect(ListSetColumns, &QListWidget::currentRowChanged, this, [this](int row) {
    // The rows were filled from the same function, so a row number is an index into this result.
    // Row -1, no current row, leaves the caption as it is.
    const std::vector<int32_t> candidates = SetColumnCandidates();
    if (row >= 0 && static_cast<size_t>(row) < candidates.size())
      ButtonDeleteSet->setText(Q(U16(FormatResource(R::CVDeleteXQ, fHeadings.Datum(candidates[static_cast<size_t>(row)])->fName))));
  });
  // The list is filled each time the page is opened, because the headings may have changed on the
  // other pages in the meantime.
  QObject::connect(Pager, &QTabWidget::currentChanged, this, [this](int index) {
    if (Pager->widget(index) == PageSetColumn) CheckAddDeleteSetColDisplay();
  });
}

void TFormColumns::AssignDetails(TGridView* AGrid, TOnNewColumnCreateOrDelete AOnNewColumnCreateOrDelete,
                                 TOnSaveCustomisedHeadings AONSaveCustomisedHeadings,
                                 TOnGridHeadersChanged AOnGridHeadersChanged, const TGridHeaderList& AHeadings,
                                 int32_t AUnits, int32_t aListType, bool AllowExtraSetColumn) {
  OnNewColumnCreateOrDelete = std::move(AOnNewColumnCreateOrDelete);
  OnSaveCustomisedHeadings = std::move(AONSaveCustomisedHeadings);
  OnGridHeadersChanged = std::move(AOnGridHeadersChanged);
  ColumnsGrid = AGrid;
  fList_type = aListType;
  Pager->setTabVisible(Pager->indexOf(PageSetColumn), AllowExtraSetColumn);
  fHeadings = AHeadings;
  fPreviousHeadings = AHeadings;
  // Starts equal to the edited copy, so the owner hears nothing until a heading really differs
  // from what it handed over.
  fLastReported = AHeadings;
  // Any value other than kCentimetres counts as inches.
  fUnits = AUnits == kCentimetres ? kCentimetres : kInches;
  (fUnits == kCentimetres ? RadioCentimetres : RadioInches)->setChecked(true);
  RebuildLists();
  SelectHeadingOfGridColumn();
}

// A row of the list box is a position in fHeadings. The bound covers the time after fHeadings has
// been replaced and before the list is rebuilt, when the list may be longer. Positions come in
// ascending order, so the first is the topmost.
std::vector<int32_t> TFormColumns::SelectedHeadings() const {
  std::vector<int32_t> out;
  for (int i = 0; i < ListBoxHeadings->count(); ++i)
    if (ListBoxHeadings->item(i)->isSelected() && i < fHeadings.Count()) out.push_back(i);
  return out;
}

void TFormColumns::SelectHeadings(const std::vector<int32_t>& positions) {
  // Held while the items change, so that the controls are not filled once per item; the last call
  // fills them once for the finished selection.
  ColumnsBusy = true;
  ListBoxHeadings->clearSelection();
  for (int32_t p : positions)
    if (QListWidgetItem* item = ListBoxHeadings->item(p)) item->setSelected(true);
  // NoUpdate moves the current row without touching the selection, which would otherwise shrink to
  // that one row.
  if (!positions.empty()) ListBoxHeadings->setCurrentRow(positions.front(), QItemSelectionModel::NoUpdate);
  ColumnsBusy = false;
  SetControlsFromSelection();
}

void TFormColumns::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFormColumns::FormShow() {
  if (!ColourList->SortedByLuminance()) ColourList->SortByLuminance();
  ColourList->SelectColour(fBaseBackground);
  RebuildLists();
  SelectHeadingOfGridColumn();
}

void TFormColumns::RebuildLists() {
  // Guards against a second rebuild starting inside this one. ColumnsBusy is handled apart from
  // it: its old value is put back at the end, so a caller that had set it finds it still set.
  if (busy_refreshing) return;
  busy_refreshing = true;
  const bool busy = ColumnsBusy;
  ColumnsBusy = true;
  const std::vector<int32_t> selected = SelectedHeadings();
  // A hidden column stays in the list with its name in brackets, as "( Name )", so that it can be
  // chosen and shown again.
  const auto caption = [](const TGrid_head32& h) { return h.fVisible ? Q(h.fName) : QStringLiteral("( ") + Q(h.fName) + QStringLiteral(" )"); };
  // With an unchanged count the texts are replaced in place, which keeps the items and their
  // selection. Otherwise the list is filled anew and the old row numbers are selected again as far
  // as they still exist.
  if (ListBoxHeadings->count() == fHeadings.Count()) {
    for (int32_t i = 0; i < fHeadings.Count(); ++i) ListBoxHeadings->item(i)->setText(caption(*fHeadings.Datum(i)));
  } else {
    ListBoxHeadings->clear();
    for (int32_t i = 0; i < fHeadings.Count(); ++i) ListBoxHeadings->addItem(caption(*fHeadings.Datum(i)));
    for (int32_t p : selected)
      if (QListWidgetItem* item = ListBoxHeadings->item(p)) item->setSelected(true);
  }
  ListColumns->clear();
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32& h = *fHeadings.Datum(i);
    if (!h.fNumeric) continue;
    // A computed column is listed by its grid column, for instance "#7", because its name holds
    // the formula. Non-numeric headings are skipped, so a row here is not a position in fHeadings
    // and the formula code works from the item's text.
    ListColumns->addItem(h.fComputed && !h.fSetColumn ? QStringLiteral("#") + QString::number(h.fColumn) : Q(h.fName));
  }
  ColumnsBusy = busy;
  busy_refreshing = false;
}

void TFormColumns::SelectHeadingOfGridColumn() {
  if (ColumnsGrid == nullptr) return;
  const int32_t column = ColumnsGrid->CurrentColumn();
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    // Matches the grid column number and not the position, since the two part once headings have
    // been moved. Without a match the selection stays as it was.
    if (fHeadings.Datum(i)->fColumn == column) {
      SelectHeadings({i});
      return;
    }
  }
}

void TFormColumns::ShowWidth(const TGrid_head32& h) {
  // The sign of the stored width is ignored. At 96 pixels per inch a width of 144 is 1.5 inches,
  // or 3.81 centimetres, shown as 3.8. Setting the value fires valueChanged, so the caller must
  // hold ColumnsBusy.
  const double inches = std::abs(h.fWidth) / static_cast<double>(fPixelsPerInch);
  const double shown = fUnits == kCentimetres ? std::round(inches * 2.54 * 10) / 10 : std::round(inches * 100) / 100;
  SpinWidth->setValue(shown);
}

// Shows the values of the first selected heading, although an edit then goes to the whole
// selection. With nothing selected the controls keep their last state.
void TFormColumns::SetControlsFromSelection() {
  const std::vector<int32_t> selected = SelectedHeadings();
  if (selected.empty()) return;
  const bool busy = ColumnsBusy;
  ColumnsBusy = true;
  const TGrid_head32& h = *fHeadings.Datum(selected.front());
  // The first heading has a fixed place, and a move works on one heading at a time; MoveHeading
  // checks the same conditions again.
  const bool canMove = selected.size() == 1 && selected.front() != 0;
  ButtonMoveUp->setEnabled(canMove);
  ButtonMoveDown->setEnabled(canMove);
  const bool computed = h.fComputed && !h.fSetColumn;
  ButtonDel->setVisible(computed);
  ButtonEdit->setVisible(computed);
  ShowWidth(h);
  SpinDecimals->setEnabled(h.fNumeric);
  ComboThreshold->setEnabled(h.fNumeric);
  ButtonDecimal->setEnabled(h.fNumeric);
  SpinDecimals->setValue(h.fDecimals);
  ComboThreshold->setEditText(ThresholdText(h.fVisibilityThreshold));
  // Marks the text as set by code, so that editingFinished does not take it for typing.
  ComboThreshold->lineEdit()->setModified(false);
  for (QRadioButton* r : RadioCase) r->setEnabled(h.fCaseApplies);
  if (h.fCase < 4) RadioCase[h.fCase]->setChecked(true);
  // Alignment values from 4 up lie outside the four buttons; such headings take neither alignment
  // nor typeface changes, and AlignmentClick and TypefaceClick skip them in the same way.
  const bool alignable = h.fAlignment < 4;
  for (QToolButton* b : {ButtonLeft, ButtonCentre, ButtonRight}) b->setEnabled(alignable);
  if (!alignable) ButtonDecimal->setEnabled(false);
  for (QCheckBox* c : {CheckBold, CheckItalics, CheckUnderlined, CheckStrikeout}) c->setEnabled(alignable);
  // The value 5 is shown as left, 1, without changing the heading. For a value that has no button
  // the lookup gives null and the last checked button stays.
  const uint8_t shownAlignment = h.fAlignment == 5 ? 1 : h.fAlignment;
  if (QAbstractButton* b = fAlignmentGroup->button(shownAlignment)) b->setChecked(true);
  CheckBold->setChecked(h.fTypeface & 1);
  CheckItalics->setChecked(h.fTypeface & 2);
  CheckUnderlined->setChecked(h.fTypeface & 4);
  CheckStrikeout->setChecked(h.fTypeface & 8);
  (h.fVisible ? RadioShow : RadioHide)->setChecked(true);
  ColourList->SelectColour(h.fOwnColour ? h.fBackgroundColour : fBaseBackground);
  ColumnsBusy = busy;
}

void TFormColumns::HeadingsChanged() {
  if (ColumnsBusy) return;
  // Setting a value that was already there is not reported, though the lists and the grid are
  // still refreshed. The record is updated before the callback, so a call back into this method
  // during it finds no new difference.
  if (!SameHeadings(fHeadings, fLastReported)) {
    fLastReported = fHeadings;
    if (OnGridHeadersChanged) OnGridHeadersChanged(ColumnsGrid, fHeadings);
  }
  RebuildLists();
  if (ColumnsGrid) ColumnsGrid->Refresh();
}

// Applies one edit to the whole selection and reports it once at the end. The positions are
// collected beforehand, so an edit may change a heading but must not add or remove one.
void TFormColumns::ForEachSelected(const std::function<void(TGrid_head32&)>& edit) {
  if (ColumnsBusy) return;
  for (int32_t p : SelectedHeadings()) edit(*fHeadings.Datum(p));
  HeadingsChanged();
}

void TFormColumns::AlignmentClick(uint8_t alignment) {
  ForEachSelected([alignment](TGrid_head32& h) {
    if (h.fAlignment >= 4) return;
    // In a mixed selection decimal alignment reaches the numeric headings and the others keep
    // theirs.
    if (alignment == 3 && !h.fNumeric) return;
    h.fAlignment = alignment;
  });
}

void TFormColumns::TypefaceClick(uint8_t bit, bool on) {
  ForEachSelected([bit, on](TGrid_head32& h) {
    if (h.fAlignment >= 4) return;
    // Changes one bit and keeps the rest: 3, bold and italics, becomes 2 when bold goes off and 7
    // when underlining goes on.
    h.fTypeface = on ? (h.fTypeface | bit) : (h.fTypeface & ~bit);
  });
}

void TFormColumns::DecimalsChange(int32_t places) {
  ForEachSelected([places](TGrid_head32& h) {
    if (h.fNumeric) h.fDecimals = std::clamp(places, 0, 15);
  });
}

bool TFormColumns::ThresholdChange(const QString& text) {
  bool ok = false;
  double v = QLocale().toDouble(text.trimmed(), &ok);
  // Plain C notation is tried only when the user's locale cannot read the text.
  if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) {
    ShowNotice(TMessageKind::kError, FormatText(kNotAValidNumber, {U(text)}), this);
    return false;
  }
  ForEachSelected([v](TGrid_head32& h) {
    if (h.fNumeric) h.fVisibilityThreshold = v;
  });
  return true;
}

void TFormColumns::CaseClick(uint8_t letterCase) {
  ForEachSelected([letterCase](TGrid_head32& h) {
    if (h.fCaseApplies && letterCase < 4) h.fCase = letterCase;
  });
}

void TFormColumns::VisibilityClick(bool show) {
  ForEachSelected([show](TGrid_head32& h) { h.fVisible = show; });
}

void TFormColumns::ColourChosen(int32_t colour) {
  const int32_t base = fBaseBackground;
  ForEachSelected([colour, base](TGrid_head32& h) {
    if (!h.fVisible) return;
    h.fBackgroundColour = colour;
    // A column has a colour of its own only when the choice is not negative and differs from the
    // base, so choosing the base colour takes the mark away. Hidden headings are passed over.
    h.fOwnColour = colour >= 0 && colour != base;
  });
}

void TFormColumns::WidthChange(double value) {
  // Widths are stored in pixels whatever the unit: at 96 pixels per inch, 2.54 centimetres are 1
  // inch and so 96 pixels.
  const double inches = fUnits == kCentimetres ? value / 2.54 : value;
  const int32_t pixels = static_cast<int32_t>(std::lround(fPixelsPerInch * inches));
  ForEachSelected([pixels](TGrid_head32& h) {
    if (h.fVisible) h.fWidth = pixels;
  });
}

void TFormColumns::UnitsClick(int32_t units) {
  const int32_t wanted = units == kCentimetres ? kCentimetres : kInches;
  if (wanted == fUnits) return;
  fUnits = wanted;
  // Changing the unit converts just the number shown. Without the flag the new value would go
  // through WidthChange and overwrite the selected widths with a rounded one.
  const bool busy = ColumnsBusy;
  ColumnsBusy = true;
  (fUnits == kCentimetres ? RadioCentimetres : RadioInches)->setChecked(true);
  const double v = SpinWidth->value();
  // Centimetres are rounded to one place and inches to two: 1.5 inches become 3.8 centimetres, and
  // 3.8 / 2.54 = 1.496 comes back as 1.5.
  SpinWidth->setValue(fUnits == kCentimetres ? std::round(v * 2.54 * 10) / 10 : std::round(v / 2.54 * 100) / 100);
  ColumnsBusy = busy;
}

bool TFormColumns::MoveHeading(bool up) {
  const std::vector<int32_t> selected = SelectedHeadings();
  if (selected.size() != 1 || selected.front() == 0 || ColumnsBusy) return false;
  const int32_t i = selected.front();
  const int32_t to = up ? i - 1 : i + 1;
  // Position 0 can be neither moved nor displaced, so a move up from 1, where to is 0, is refused,
  // as is one past the end.
  if (to < 1 || to >= fHeadings.Count()) return false;
  ExchangeTwoHeadings(fHeadings, i, to);
  RebuildLists();
  // The rebuild changes the texts in place and leaves the selection on the old row, so it is moved
  // here to follow the heading. A repeated click then moves the same heading further.
  SelectHeadings({to});
  HeadingsChanged();
  return true;
}

void TFormColumns::ChangeHeading(int32_t position) {
  TGrid_head32* h = fHeadings.Datum(position);
  if (h == nullptr || !fHeadingAsker) return;
  // The asker works on a copy, so a cancelled change leaves the heading's name untouched.
  std::u16string name = h->fName;
  if (!fHeadingAsker(name)) return;
  h->fName = name;
  h->fNameChanged = true;
  HeadingsChanged();
}

void TFormColumns::HeadingKey(int key) {
  TGrid_head32* h = fHeadings.Datum(ListBoxHeadings->currentRow());
  if (h == nullptr || (key != Qt::Key_Insert && key != Qt::Key_Delete)) return;
  // Delete hides the column and Insert shows it again; no heading is removed. The key acts on the
  // current row alone, even when several are selected.
  h->fVisible = key == Qt::Key_Insert;
  HeadingsChanged();
  SetControlsFromSelection();
}

void TFormColumns::SaveClick() {
  if (!OnSaveCustomisedHeadings) return;
  const std::string what = FormatResource(R::CVSaveTheseSettings, list_type_as_string(fList_type));
  if (!Corvane_error_dlgs_1::AreYouSureYouWantTo(this, what, kHelpLayout)) return;
  const std::string file = CustomisedHeadingsFilename(fList_type);
  // The owner's callback does the saving and gets the grid, not the file name; the name worked out
  // here serves the messages.
  if (OnSaveCustomisedHeadings(ColumnsGrid))
    ShowNotice(TMessageKind::kInformation, FormatResource(R::CVXSavedOK, file), this);
  else
    Corvane_error_dlgs_1::FailedToSave(this, file);
}

void TFormColumns::RestoreClick() {
  const std::string file = CustomisedHeadingsFilename(fList_type);
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && Corvane_error_dlgs_1::OKtoDelete(this, file, kHelpLayout))
    std::filesystem::remove(file, ec);  // a failure to delete leaves the file
  // The headings go back to those given to AssignDetails whether or not there was a file to delete
  // or the user agreed to delete it.
  fHeadings = fPreviousHeadings;
  const bool busy = ColumnsBusy;
  ColumnsBusy = true;
  for (QCheckBox* c : {CheckBold, CheckItalics, CheckUnderlined, CheckStrikeout}) c->setChecked(false);
  ColumnsBusy = busy;
  RebuildLists();
  HeadingsChanged();
}

// Layout changes were reported as they were made, so nothing is left to hand over here.
void TFormColumns::OKClick() { accept(); }

void TFormColumns::HelpClick(int32_t context) {
  if (fHelp) fHelp(context);
}

void TFormColumns::InsertIntoFormula(const std::u16string& text) {
  QLineEdit* edit = ComboFormula->lineEdit();
  // Goes in at the cursor and replaces selected text. The blanks keep the insertion apart from
  // what stands next to it.
  edit->insert(QStringLiteral(" ") + Q(text) + QStringLiteral(" "));
}

void TFormColumns::StandardFunctionChosen(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kStandardFunctions))) return;
  std::u16string text = maths_functions[static_cast<size_t>(index)];
  // pi, at index 0, takes no argument. The others get an opening bracket that the user has to
  // close, so row 2 inserts "sqrt(".
  if (index > 0) text += u"(";
  InsertIntoFormula(text);
}

void TFormColumns::ColumnChosenForFormula(int32_t index) {
  const QListWidgetItem* item = ListColumns->item(index);
  if (item == nullptr) return;
  // For a column listed as "Hits" this gives col("Hits"), or colC("Hits") with the cumulative box
  // checked.
  std::u16string text = maths_functions[8];
  if (CheckCumulative->isChecked()) text += u"C";
  text += u"(\"" + U(item->text()) + u"\")";
  InsertIntoFormula(text);
}

void TFormColumns::AbsoluteRowChosen() {
  const QListWidgetItem* item = ListColumns->currentItem();
  if (item == nullptr) return;
  // With "Hits" chosen and row 5 this gives cell("Hits";5).
  InsertIntoFormula(std::u16string(maths_functions[9]) + u"(\"" + U(item->text()) + u"\";" +
                    U16(std::to_string(SpinAbsoluteRow->value())) + u")");
}

void TFormColumns::CalculatorClick(const QString& caption) { ComboFormula->lineEdit()->insert(caption); }

bool TFormColumns::ComputeOKClick() {
  std::u16string formula = U(ComboFormula->currentText());
  // Checked first, since the added brackets are worked out on the footing that the typed ones
  // match. A mismatch keeps the dialog open for correction.
  if (!BracketsBalanced(formula)) {
    ShowNotice(TMessageKind::kWarning, FormatText(kUnmatchedBracketInX, {formula}), this, kHelpCompute);
    return false;
  }
  const std::u16string bracketed = WithPrecedenceBrackets(formula);
  // Asked only when brackets would change the text; after a no the formula goes on as typed.
  if (bracketed != formula && AskYesNo(FormatText(kInsertBrackets, {bracketed}), false, this, kHelpCompute)) {
    formula = bracketed;
    ComboFormula->setEditText(Q(formula));
  }
  if (ComboFormula->findText(Q(formula)) < 0) ComboFormula->addItem(Q(formula));
  // The second argument is 0 for a computed column and 1 for a set column. The third is the grid
  // column, -1 for one that does not exist yet, and the fourth is true to create and false to
  // delete.
  if (OnNewColumnCreateOrDelete) OnNewColumnCreateOrDelete(ColumnsGrid, 0, -1, true, formula);
  accept();
  return true;
}

void TFormColumns::DelClick() {
  const std::vector<int32_t> selected = SelectedHeadings();
  if (selected.empty()) return;
  const int32_t p = selected.front();
  const TGrid_head32 h = *fHeadings.Datum(p);
  // Set columns are computed too but are deleted from their own page, through the owner's
  // callback.
  if (!h.fComputed || h.fSetColumn) return;
  if (MessageDlg(FormatResource(R::CVDeleteS, h.fName), TMessageKind::kQuestion, TAnswerButtons::kYesNo, kHelpLayout,
                 kAnswerNo, this) != kAnswerYes)
    return;
  // The heading's name is its formula, so it is kept in the formula box, ready to be changed and
  // computed again after the deletion.
  if (ComboFormula->findText(Q(h.fName)) < 0) ComboFormula->addItem(Q(h.fName));
  ComboFormula->setEditText(Q(h.fName));
  // The heading is taken out of the dialog's own copy, and the owner learns of it through
  // HeadingsChanged, not through the create-or-delete callback.
  fHeadings = WithoutHeading(fHeadings, p);
  Global_Update_Parser();
  // Emptied first so that the rebuild has no selection to restore; otherwise the heading that
  // moves up into position p would come out selected.
  ListBoxHeadings->clear();
  RebuildLists();
  HeadingsChanged();
  Pager->setCurrentWidget(PageCompute);
}

void TFormColumns::EditClick() {
  const std::vector<int32_t> selected = SelectedHeadings();
  if (selected.empty()) return;
  // Copies the formula to the compute page and leaves the existing column in place.
  ComboFormula->setEditText(Q(fHeadings.Datum(selected.front())->fName));
  Pager->setCurrentWidget(PageCompute);
}

// Gives positions in fHeadings in list order. The rows of ListSetColumns follow the same order, so
// a row can be used as an index into this result as long as the headings have not changed since
// the list was filled.
std::vector<int32_t> TFormColumns::SetColumnCandidates() const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32& h = *fHeadings.Datum(i);
    if (h.fComputed && h.fSetColumn) out.push_back(i);
  }
  return out;
}

void TFormColumns::CheckAddDeleteSetColDisplay() {
  SelectHeadingOfGridColumn();
  const std::vector<int32_t> candidates = SetColumnCandidates();
  // Blocked so that filling the list and clearing its current row do not run the handler that
  // rewrites the delete button's caption.
  ListSetColumns->blockSignals(true);
  ListSetColumns->clear();
  for (int32_t p : candidates) {
    auto* item = new QListWidgetItem(Q(fHeadings.Datum(p)->fName), ListSetColumns);
    item->setData(Qt::UserRole, p);
  }
  ListSetColumns->setCurrentRow(-1);
  ListSetColumns->blockSignals(false);
  ButtonDeleteSet->setEnabled(!candidates.empty());
  ListSetColumns->setVisible(!candidates.empty());
  const int row = ListSetColumns->currentRow();
  // A single set column can be deleted without being chosen, so the button names it at once. With
  // several it keeps the general caption until a row is chosen.
  if (candidates.size() == 1 || (row >= 0 && static_cast<size_t>(row) < candidates.size()))
    ButtonDeleteSet->setText(Q(U16(FormatResource(R::CVDeleteXQ, fHeadings.Datum(candidates[row >= 0 ? static_cast<size_t>(row) : 0])->fName))));
  else
    ButtonDeleteSet->setText(Q(U16(Res(R::CVDelete))));
}

void TFormColumns::AddSetColumnClick() {
  if (OnNewColumnCreateOrDelete) OnNewColumnCreateOrDelete(ColumnsGrid, 1, -1, true, {});
  accept();
}

void TFormColumns::DeleteSetColumnClick() {
  const std::vector<int32_t> candidates = SetColumnCandidates();
  if (candidates.empty()) return;
  int32_t chosen = candidates.front();
  // The sole candidate needs no choice. With several a row must be current, or the user is told to
  // choose and the dialog stays open.
  if (candidates.size() > 1) {
    const int row = ListSetColumns->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= candidates.size()) {
      ShowNotice(TMessageKind::kInformation, kNoColumnSelected, this);
      return;
    }
    chosen = candidates[static_cast<size_t>(row)];
  }
  const TGrid_head32 h = *fHeadings.Datum(chosen);
  if (!Corvane_error_dlgs_1::OKtoDelete(this, U8(h.fName), kHelpLayout)) return;
  // Passes the grid column number and not the position in the list. The dialog's own headings are
  // left as they are: the deletion is the owner's task, and the dialog closes afterwards.
  if (OnNewColumnCreateOrDelete) OnNewColumnCreateOrDelete(ColumnsGrid, 1, h.fColumn, false, {});
  accept();
}

}  // namespace corvane
