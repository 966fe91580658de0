// The "Save As" dialog of the result grids and the export it leads to.
#include "toolwindow/saveasdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>
#include <unistd.h>

#include "foundation/corvaneholder.h"
#include "foundation/cvbasedataclass.h"
#include "foundation/xml_names.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/filenameedit.h"
#include "toolwindow/numberlists.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The one tool whose column lists start at the row-number column when numbers are left out.
constexpr int32_t kToolCountingFromFirstColumn = 4;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Strips blanks, tabs and line ends from both ends, so " a b " gives "a b". Text made only of
// these gives an empty string, and that case returns first because the substr below needs a real
// start position.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Relies on the format constants being numbered without gaps from kSaveAsText to kSaveAsOwnKind. A
// new format has to lie between these two to be accepted by FormatChange.
bool IsFormat(int32_t format) { return format >= kSaveAsText && format <= kSaveAsOwnKind; }

// Whether the numbers hold every number from first to last.
bool Covers(const std::vector<int32_t>& numbers, int32_t first, int32_t last) {
  // An empty range counts as covered. Otherwise distinct numbers inside the range are counted, so
  // duplicates and outsiders do not matter: 0, 1, 2, 2, 3 against 1 to 3 gives a count of 3 for 3
  // places, hence true.
  if (last < first) return true;
  std::vector<bool> seen(static_cast<size_t>(last - first + 1), false);
  size_t count = 0;
  for (int32_t n : numbers)
    if (n >= first && n <= last && !seen[static_cast<size_t>(n - first)]) {
      seen[static_cast<size_t>(n - first)] = true;
      ++count;
    }
  return count == seen.size();
}

// A file can be made in the folder (tried, not guessed from the mode bits).
bool FolderWritable(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  // mkstemp replaces the X characters in this string with a unique ending, so the string must be
  // writable, and the same string then names the file to unlink.
  std::string probe = (folder / ".corvane-write-probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Puts the holder's export choices back as they were when the export ends.
class TExportChoicesGuard {
public:
  // Reads the choices before ExportWithSettings changes them. "All rows" or "all columns" is
  // remembered as an empty list, the same form in which ExportWithSettings hands it to the holder.
  explicit TExportChoicesGuard(TCVBaseHolder& holder)
      : fHolder(holder), fRows(holder.ExportAllRows() ? std::vector<int32_t>{} : holder.ExportRows()),
        fColumns(holder.ExportAllColumns() ? std::vector<int32_t>{} : holder.ExportColumns()),
        fHeadings(holder.ExportHeadings()), fSeparator(holder.ExportSeparator()),
        fThousands(holder.ExportThousands()) {}
  // Runs on each way out of ExportWithSettings once the guard exists, the early refusals included.
  // The holder is kept by reference and has to outlive the guard.
  ~TExportChoicesGuard() {
    fHolder.SetExportRows(std::move(fRows));
    fHolder.SetExportColumns(std::move(fColumns));
    fHolder.SetExportHeadings(fHeadings);
    fHolder.SetExportSeparator(std::move(fSeparator));
    fHolder.SetExportThousands(fThousands);
  }
  // A copy would put the choices back a second time, so copying is ruled out.
  TExportChoicesGuard(const TExportChoicesGuard&) = delete;
  TExportChoicesGuard& operator=(const TExportChoicesGuard&) = delete;

private:
  TCVBaseHolder& fHolder;
  std::vector<int32_t> fRows;
  std::vector<int32_t> fColumns;
  bool fHeadings;
  std::u16string fSeparator;
  bool fThousands;
};

// True while ExportWithSettings has the holder writing. A call that arrives in that time is
// refused before it can replace the holder's export choices under the running export.
bool gBusySavingAs = false;

}  // namespace

// ---- the plain grid of a list

TListGridSource::TListGridSource(const TCVBaseDataClass& list, TSaveAsSelection selection)
    : fList(list), fSelection(selection) {
  // The visible columns are gathered once, here, so headings shown or hidden later do not change
  // the column mapping of this object. The row count is read from the list at each call instead,
  // and the list must outlive this object.
  const TGridHeaderList& headings = list.GridHeadings();
  for (int32_t i = 0; i < headings.Count(); ++i)
    if (headings.Datum(i)->fVisible) fColumns.push_back(headings.Datum(i)->fColumn);
}

int32_t TListGridSource::RowCount() const { return fList.TotalRowCount() + 1; }
int32_t TListGridSource::ColumnCount() const { return static_cast<int32_t>(fColumns.size()); }

// Grid row 0 is the heading row, so data rows are shifted by one. With 5 data rows, grid rows 1 to
// 5 give 0 to 4, while 0 and 6 give -1.
int32_t TListGridSource::DataRowOfGridRow(int32_t row) const {
  return row >= 1 && row <= fList.TotalRowCount() ? row - 1 : -1;
}

// Hidden columns make the two numberings differ. If the visible headings carry columns 0, 2 and 5,
// grid column 1 gives 2 and grid column 3 gives -1.
int32_t TListGridSource::TrueColumnOfGridColumn(int32_t column) const {
  return column >= 0 && column < ColumnCount() ? fColumns[static_cast<size_t>(column)] : -1;
}

// ---- the dialog

TSaveAsTxtDlgFeb2012::TSaveAsTxtDlgFeb2012(QWidget* owner) : TSmallDialog(owner) {
  setWindowTitle(QStringLiteral("Save As"));
  setModal(true);
  SetHelpContext(kHelpContext);

  AdvFileNameEditSaveAs = new TCVFileNameEdit(this);
  ComboFormat = new QComboBox(this);
  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("file:"), AdvFileNameEditSaveAs);
  top->addRow(QStringLiteral("format:"), ComboFormat);

  auto* format = new QGroupBox(QStringLiteral("Format"), this);
  CheckBoxWithNumbers = new QCheckBox(QStringLiteral("include numbers"), format);
  CheckBoxHeadingsToo = new QCheckBox(Q(Res(R::CVIncludeHeadings)), format);
  CheckBoxThousandsSeparator = new QCheckBox(QStringLiteral("separate thousands"), format);
  // Starting state only: SetupSaveAs sets these three again from ExportSettings for each grid.
  for (QCheckBox* c : {CheckBoxWithNumbers, CheckBoxHeadingsToo, CheckBoxThousandsSeparator}) c->setChecked(true);
  auto* separator = new QGroupBox(QStringLiteral("column separator"), format);
  RadioTabSeparator = new QRadioButton(QStringLiteral("tab"), separator);
  RadioNonTabSeparator = new QRadioButton(QStringLiteral("specify:"), separator);
  EditColumnSeparator = new QLineEdit(separator);
  EditColumnSeparator->setMaxLength(1);
  RadioTabSeparator->setChecked(true);
  auto* separatorLayout = new QHBoxLayout(separator);
  separatorLayout->addWidget(RadioTabSeparator);
  separatorLayout->addWidget(RadioNonTabSeparator);
  separatorLayout->addWidget(EditColumnSeparator);
  auto* formatLayout = new QVBoxLayout(format);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxWithNumbers, CheckBoxHeadingsToo, CheckBoxThousandsSeparator,
                                                    separator})
    formatLayout->addWidget(w);

  auto* rows = new QGroupBox(QStringLiteral("Rows"), this);
  CheckboxHighlightedRows = new QCheckBox(QStringLiteral("selection only"), rows);
  EditRowsToSave = new QLineEdit(rows);
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->addWidget(CheckboxHighlightedRows);
  rowsLayout->addWidget(EditRowsToSave);
  auto* cols = new QGroupBox(QStringLiteral("Columns"), this);
  CheckboxHighlightedCols = new QCheckBox(QStringLiteral("selection only"), cols);
  EditColsToSave = new QLineEdit(cols);
  auto* colsLayout = new QVBoxLayout(cols);
  colsLayout->addWidget(CheckboxHighlightedCols);
  colsLayout->addWidget(EditColsToSave);

  AdvSpinEditConcSaveASCharacters = new QSpinBox(this);
  // QSpinBox pulls a value outside its range to the nearest limit, which is why SetupSaveAs also
  // keeps the given count in fGivenConcCharacters.
  AdvSpinEditConcSaveASCharacters->setRange(0, 10000);
  AdvSpinEditConcSaveASCharacters->setSingleStep(10);
  AdvSpinEditConcSaveASCharacters->setValue(10);
  auto* spinLabel = new QLabel(QStringLiteral("concordance\n characters"), this);
  spinLabel->setBuddy(AdvSpinEditConcSaveASCharacters);

  BtnOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  BtnHelp = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("&Help"), this);

  auto* middle = new QGridLayout;
  middle->addWidget(format, 0, 0, 2, 1);
  middle->addWidget(rows, 0, 1);
  middle->addWidget(cols, 1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(spinLabel);
  bottom->addWidget(AdvSpinEditConcSaveASCharacters);
  bottom->addStretch();
  bottom->addWidget(BtnOK);
  bottom->addWidget(BtnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle);
  layout->addLayout(bottom);

  // The clicked signal comes from the user and not from setChecked. Code that ticks these boxes
  // therefore has to call ChkbxClick itself, as SetupSaveAs does, and BtnOKClick can untick the
  // headings box without the typed rows being refilled. The thousands box is left out because it
  // does not affect the row and column lists.
  for (QCheckBox* c : {CheckBoxWithNumbers, CheckBoxHeadingsToo, CheckboxHighlightedRows, CheckboxHighlightedCols})
    connect(c, &QCheckBox::clicked, this, [this] { ChkbxClick(); });
  // The activated signal is also sent for user choices only, so the setCurrentIndex in
  // FormatChange does not lead back here. Combo entries count from 0 and filters from 1, hence the
  // added one.
  connect(ComboFormat, &QComboBox::activated, this, [this](int index) {
    AdvFileNameEditSaveAs->SetFilterIndex(index + 1);
    FormatChange();
  });
  AdvFileNameEditSaveAs->SetOnDialogExit([this] { FormatChange(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
}

// The order of steps matters: the counts, check boxes and selection must be in place before
// ChkbxClick builds the lists, and the filter must exist before its index is set. Options in
// ExportSettings carry over from the previous use, while the row and column lists start empty.
void TSaveAsTxtDlgFeb2012::SetupSaveAs(int32_t concCharacters, const std::string& initialFolder, int32_t extraHeaders,
                                       int32_t listType, int32_t gridKind, int32_t rows, int32_t columns,
                                       TSaveAsSelection aSelection) {
  if (!initialFolder.empty()) AdvFileNameEditSaveAs->SetInitialFolder(initialFolder);
  // The statistics grid is shown transposed, so 5 rows by 20 columns become 20 rows and 5 columns
  // here. The later limits for typed numbers use the exchanged counts.
  if (gridKind == kStatisticsGridKind) std::swap(rows, columns);
  AllRowsSpecified = std::max(rows, 0);
  AllColumnsSpecified = std::max(columns, 0);
  extra_headers = std::max(extraHeaders, 0);
  flist_type = listType;

  CheckBoxWithNumbers->setChecked(ExportSettings.row_numbers);
  CheckBoxHeadingsToo->setText(Q(Res(extra_headers == 0 ? R::CVIncludeHeadings : R::CVIncludeHeadersAndHeadings)));
  CheckBoxHeadingsToo->setChecked(ExportSettings.headings);
  CheckBoxThousandsSeparator->setChecked(ExportSettings.thousands_separator);

  SetFilterForListType(listType);
  AdvSpinEditConcSaveASCharacters->setEnabled(listType == kListConcordance);
  AdvSpinEditConcSaveASCharacters->setValue(concCharacters);
  // Kept unclamped, so that BtnOKClick can tell an untouched spin edit from a changed one.
  fGivenConcCharacters = concCharacters;
  SaveAsConcCharacters = concCharacters;

  // The remembered separator stays chosen.
  const bool tab = ExportSettings.column_separator.empty() || ExportSettings.column_separator == u"\t";
  // A tab would be invisible in the edit, so it is shown through the radio button and the edit
  // stays empty. A separator such as ";" fills the edit and selects the other button.
  EditColumnSeparator->setText(tab ? QString() : QString::fromStdU16String(ExportSettings.column_separator));
  (tab ? RadioTabSeparator : RadioNonTabSeparator)->setChecked(true);

  const std::u16string element = XMLSafeElementName(U16(list_signature32(listType)), 0);
  TopXML = u"<?xml version=\"1.0\"?>\r\n<" + element + u">\r\n";
  BottomXML = u"\r\n</" + element + u">";

  AdvFileNameEditSaveAs->SetDialogTitle(windowTitle());
  // Rows and columns chosen for the previous grid mean nothing for this one.
  ExportSettings.rows_to_save.clear();
  ExportSettings.columns_to_save.clear();
  // Comes after SetFilterForListType, which has just replaced the filter this index points into.
  AdvFileNameEditSaveAs->SetFilterIndex(ExportSettings.format + 1);

  selection = aSelection;
  // Only a selection of more than one row ticks the boxes, and it decides for the columns too. A
  // single current cell, say Top 3 and Bottom 3, leaves both on everything.
  const bool several = selection.Bottom > selection.Top;
  CheckboxHighlightedRows->setChecked(several);
  CheckboxHighlightedCols->setChecked(several);
  ChkbxClick();

  // The name is set first because FormatChange then gives it the extension of the remembered
  // format.
  SetFileName(ExportSettings.filename);
  FormatChange();
  // Set after the caller's initial folder, so the folder of the remembered file is the one applied
  // last when the name has one.
  const fs::path remembered(ExportSettings.filename);
  if (remembered.has_parent_path()) AdvFileNameEditSaveAs->SetInitialFolder(remembered.parent_path().string());
}

// The order of the filters is tied to the format numbers: FormatChange takes the filter index less
// one as the format. Inserting or moving a filter here without the matching change to the
// constants would save in another format.
void TSaveAsTxtDlgFeb2012::SetFilterForListType(int32_t listType) {
  std::string ext = DefaultExtFromListType(listType);
  // The patterns below supply their own dot.
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  const QString own = Q(list_signature32(listType));
  fFilter = QStringLiteral(
                "Text files (*.txt)|*.txt|XML files (*.xml)|*.xml|Excel spreadsheets (*.xls, *.xlsx)|*.xls;*.xlsx|"
                "RTF files (*.rtf)|*.rtf|") +
            QStringLiteral("%1 files (*.%2)|*.%3|").arg(own, Q(ext), Q(ext)) + QStringLiteral("All files (*.*)|*.*|");
  AdvFileNameEditSaveAs->SetFilter(fFilter);
  ComboFormat->clear();
  // Filter descriptions count from 1, and an empty one marks the end of the list. The combo thus
  // has the same entries in the same order as the file dialog.
  for (int32_t i = 1; !FilterDescription(fFilter, i).isEmpty(); ++i) ComboFormat->addItem(FilterDescription(fFilter, i));
}

// Reads the format from the filter index, so a caller that wants another format sets the filter
// first, as SetFormat does. It then stores the format and makes the name, caption and combo agree
// with it.
void TSaveAsTxtDlgFeb2012::FormatChange() {
  int32_t format = AdvFileNameEditSaveAs->FilterIndex() - 1;
  // The "All files" filter lies past the last format and is saved as plain text.
  if (!IsFormat(format)) format = kSaveAsText;
  ExportSettings.format = format;
  const std::string ext = DefaultExtFromSaveASFormat(format, flist_type);
  const std::string bare = !ext.empty() && ext.front() == '.' ? ext.substr(1) : ext;
  AdvFileNameEditSaveAs->SetDefaultExt(bare);
  // Only the last extension is exchanged: with ".xml", "a.b.txt" becomes "a.b.xml". A path that
  // ends in a separator has no file name and is left alone, since an extension would turn it into
  // one.
  if (const std::string name = FileName(); !name.empty()) {
    fs::path p(name);
    if (p.has_filename()) SetFileName(p.replace_extension(ext).string());
  }
  switch (format) {
    case kSaveAsXML: setWindowTitle(Q(Res(R::CVSaveAsXML))); break;
    case kSaveAsSpreadsheet: setWindowTitle(Q(Res(R::CVSaveAsExcel))); break;
    case kSaveAsRTF: setWindowTitle(Q(Res(R::CVSaveasRTF))); break;
    case kSaveAsOwnKind: setWindowTitle(Q(FormatResource(R::CVSaveAsOther, bare))); break;
    default: setWindowTitle(Q(Res(R::CVSaveAsPlainText))); break;
  }
  // Read again from the filter, not from the format, so the combo goes on showing "All files" when
  // that is the choice, although the format is plain text.
  const int index = AdvFileNameEditSaveAs->FilterIndex() - 1;
  if (index >= 0 && index < ComboFormat->count()) ComboFormat->setCurrentIndex(index);
}

// Writes the lists as text, which BtnOKClick parses later; whatever the user typed into the two
// edits is replaced. Columns appear counted from 1 with the row numbers as column 1, whereas rows
// keep their grid numbers with the heading row as 0.
void TSaveAsTxtDlgFeb2012::ChkbxClick() {
  const bool numbers = CheckBoxWithNumbers->isChecked();
  std::string columns;
  if (CheckboxHighlightedCols->isChecked()) {
    // The selection counts grid columns from 0 and the edit from 1, so Left 2 and Right 4 ask for
    // 3 to 5. With numbers included, column 1 is put in front. A selection that already starts at
    // column 0 then names it twice, and ExportWithSettings drops the repeat.
    columns = NumberRangeText(selection.Left + 1, selection.Right + 1);
    if (numbers) columns = columns.empty() ? "1" : "1," + columns;
  } else if (numbers) {
    // Column 1 is added apart, so the rest starts at 2. A grid with the number column alone gives
    // an empty rest, and the comma must then be left out.
    const std::string rest = NumberRangeText(2, AllColumnsSpecified);
    columns = rest.empty() ? "1" : "1," + rest;
  } else {
    columns = NumberRangeText(current_tool_var == kToolCountingFromFirstColumn ? 1 : 2, AllColumnsSpecified);
  }
  EditColsToSave->setText(Q(columns));

  const bool headings = CheckBoxHeadingsToo->isChecked();
  // The heading row and the extra header rows as one prefix: with two extra headers it becomes
  // "0,1,2".
  std::string header = "0";
  for (int32_t i = 1; i <= extra_headers; ++i) header += "," + std::to_string(i);
  std::string rows;
  if (CheckboxHighlightedRows->isChecked()) {
    rows = NumberRangeText(selection.Top, selection.Bottom);
    if (headings) rows = rows.empty() ? header : header + "," + rows;
  } else {
    // Data rows follow the headers and the last grid row is the count less one. With 11 rows and
    // no extra headers that is 1 to 10, and with two extra headers 3 to 10.
    const std::string data = NumberRangeText(extra_headers + 1, AllRowsSpecified - 1);
    rows = headings ? (data.empty() ? header : header + "," + data) : data;
  }
  EditRowsToSave->setText(Q(rows));
}

// Fixes the name first, then parses the lists, then fills ExportSettings, and asks about the file
// last. A refusal on the way keeps the dialog open, with the settings written so far left in
// place.
bool TSaveAsTxtDlgFeb2012::BtnOKClick() {
  TCVExportSettings& s = ExportSettings;
  std::string name = Trimmed(FileName());
  SetFileName(name);
  FormatChange();
  // A count the spin edit cannot show stays unless it was changed.
  const int32_t shown = AdvSpinEditConcSaveASCharacters->value();
  // Compares with what the spin edit showed at the start. A given count of 20000 appears as 10000;
  // if it still reads 10000 the result is 20000, and if it was changed to 500 the result is 500.
  const int32_t given = std::clamp(fGivenConcCharacters, AdvSpinEditConcSaveASCharacters->minimum(),
                                   AdvSpinEditConcSaveASCharacters->maximum());
  SaveAsConcCharacters = shown == given ? fGivenConcCharacters : shown;
  name = FileName();
  // A bare name goes into the initial folder, so the checks below and the export work on the full
  // path and not on the current directory.
  if (!name.empty() && !fs::path(name).has_parent_path() && !AdvFileNameEditSaveAs->InitialFolder().empty())
    name = (fs::path(AdvFileNameEditSaveAs->InitialFolder()) / name).string();
  SetFileName(name);
  s.filename = name;

  // Returns false, so a failed step can show its reason and leave in one statement.
  const auto refuse = [this](const std::string& what, const std::string& why) {
    ShowNotice(TMessageKind::kError, "The " + what + " to save cannot be read: " + why + ".", this, kHelpContext);
    return false;
  };
  TResult<std::vector<int32_t>> rows =
      HumanAbbreviatedNumberListStringAsIntegers(EditRowsToSave->text().toStdString(), 0, AllRowsSpecified - 1);
  if (!rows) return refuse("rows", rows.Message());
  // Columns are typed from 1, while the parsed list is compared below with 0 to
  // AllColumnsSpecified - 1, the numbering in which ExportSettings holds grid columns.
  TResult<std::vector<int32_t>> cols =
      HumanAbbreviatedNumberListStringAsIntegers(EditColsToSave->text().toStdString(), 1, AllColumnsSpecified);
  if (!cols) return refuse("columns", cols.Message());

  // Every row and column when the lists hold them all (the heading row goes out in any case).
  std::vector<int32_t> rowList = std::move(rows.Value());
  // Row 0 need not be in the list. With 11 rows, 1 to 10 counts as all. With two extra headers
  // left out the list starts at 3, does not cover 1 and 2, and so stays an explicit list.
  bool allRows = rowList.empty() || Covers(rowList, 1, AllRowsSpecified - 1);
  if (s.format == kSaveAsXML && CheckBoxHeadingsToo->isChecked()) {
    // XML names its elements after the headings: the header rows go, the typed rows stay.
    CheckBoxHeadingsToo->setChecked(false);
    // Taken before the header rows are erased. A typed "0" leaves an empty list too, and without
    // this it would pass for "nothing typed" and export every row, where it is now refused below.
    const bool typedNone = rowList.empty();
    std::erase_if(rowList, [this](int32_t r) { return r <= extra_headers; });
    EditRowsToSave->setText(Q(HumanAbbreviatedNumberListString(rowList, 0)));
    allRows = typedNone;
  }
  std::vector<int32_t> colList = std::move(cols.Value());
  const bool allColumns = colList.empty() || Covers(colList, 0, AllColumnsSpecified - 1);
  // An explicit choice that ended up empty must not reach the settings, where an empty list stands
  // for all rows.
  if (!allRows && rowList.empty()) return refuse("rows", "none of them holds data");
  s.all_rows = allRows;
  s.all_columns = allColumns;
  s.rows_to_save = allRows ? std::vector<int32_t>{} : rowList;
  s.columns_to_save = allColumns ? std::vector<int32_t>{} : colList;

  s.first_row = 0;
  s.first_column = 0;
  s.last_column = AllColumnsSpecified;
  s.last_row = AllRowsSpecified;
  if (!s.rows_to_save.empty()) {
    s.first_row = s.rows_to_save.front();
    s.last_row = s.rows_to_save.back();
  }
  if (!s.columns_to_save.empty()) {
    s.first_column = s.columns_to_save.front();
    s.last_column = s.columns_to_save.back();
  }

  const std::u16string typed = EditColumnSeparator->text().trimmed().toStdU16String();
  // The edit is trimmed, so a blank cannot be a separator; a blank or empty edit falls back to the
  // tab even when "specify:" is chosen.
  s.column_separator = RadioTabSeparator->isChecked() || typed.empty() ? u"\t" : typed.substr(0, 1);
  s.thousands_separator = CheckBoxThousandsSeparator->isChecked();
  s.row_numbers = CheckBoxWithNumbers->isChecked();
  // Read after the XML step above, which may have unticked the box.
  s.headings = CheckBoxHeadingsToo->isChecked();

  const fs::path path(name);
  std::error_code ec;
  // "." and ".." count as file names for std::filesystem although they denote folders, hence the
  // separate tests.
  if (name.empty() || !path.has_filename() || path.filename() == "." || path.filename() == "..") {
    Corvane_error_dlgs_1::ProvideAFilenameOrCancel(this);
    return false;
  }
  if (fs::is_directory(path, ec)) {
    ShowNotice(TMessageKind::kError, name + " is a folder: type the name of a file in it.", this, kHelpContext);
    return false;
  }
  // Comes last, so the user is asked about replacing a file only when the other choices have been
  // accepted.
  if (!OKToOverwriteWithBackup(name, this)) return false;
  accept();
  return true;
}

void TSaveAsTxtDlgFeb2012::BtnHelpClick() { ShowHelp(); }

void TSaveAsTxtDlgFeb2012::SetFormat(int32_t format) {
  AdvFileNameEditSaveAs->SetFilterIndex(format + 1);
  FormatChange();
}

std::string TSaveAsTxtDlgFeb2012::FileName() const { return AdvFileNameEditSaveAs->FileName(); }
void TSaveAsTxtDlgFeb2012::SetFileName(const std::string& name) { AdvFileNameEditSaveAs->SetFileName(name); }

// The QPointer becomes null when the dialog is destroyed, for instance together with its owner,
// and the next call then makes a new one. While a dialog exists, the owner passed in is ignored.
TSaveAsTxtDlgFeb2012& SaveAsTxtDlgFeb2012(QWidget* owner) {
  static QPointer<TSaveAsTxtDlgFeb2012> dialog;
  if (!dialog) {
    dialog = new TSaveAsTxtDlgFeb2012(owner);
    KeepGlobalDialog(dialog);
  }
  return *dialog;
}

// ---- the export

bool ExportWithSettings(TCorvaneholder& holder, TCVBaseLemmaMatchCapableList& list, const TCVExportSettings& settings,
                        const TSaveAsGridSource& grid) {
  // Checked before the guard is made, so a refused call neither reads nor restores the choices
  // that the running export is using.
  if (gBusySavingAs) {
    ShowNotice(TMessageKind::kWarning, "Cannot export to \"" + settings.filename + "\": an export is running.");
    return false;
  }
  const fs::path file(settings.filename);
  // A name without a folder is tested against the current directory.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!FolderWritable(folder)) {
    Corvane_error_dlgs_2::CannotWriteToXFolder(nullptr, folder.string());
    return false;
  }
  const auto nothing = [&](const std::string& what) {
    ShowNotice(TMessageKind::kError, "Cannot export to \"" + settings.filename + "\": none of the chosen " + what +
                                         " holds data of the list.");
    return false;
  };
  // Has to stand before the first setter, or it would restore the choices of this export instead
  // of the earlier ones.
  TExportChoicesGuard restore(holder);
  std::vector<int32_t> rows;
  if (!settings.all_rows) {
    std::unordered_set<int32_t> seen;
    // Translates grid rows to data rows, keeping their order and dropping headers and repeats. In
    // a plain grid, rows 0, 1, 1, 3 become data rows 0 and 2.
    for (int32_t r : settings.rows_to_save)
      if (const int32_t d = grid.DataRowOfGridRow(r); d >= 0 && seen.insert(d).second) rows.push_back(d);
    // An empty list handed to the holder stands for all rows, so a choice without data has to stop
    // here and not export everything.
    if (rows.empty()) return nothing("rows");
  }
  std::vector<int32_t> columns;
  if (!settings.all_columns) {
    std::unordered_set<int32_t> seen;
    // The same translation for columns: those for which the grid answers -1 fall away, and two
    // grid columns that show the same true column are written once.
    for (int32_t c : settings.columns_to_save)
      if (const int32_t t = grid.TrueColumnOfGridColumn(c); t >= 0 && seen.insert(t).second) columns.push_back(t);
    if (columns.empty()) return nothing("columns");
  }
  // With all_rows or all_columns set, the list is still empty at this point and so asks for
  // everything.
  holder.SetExportRows(std::move(rows));
  holder.SetExportColumns(std::move(columns));
  holder.SetExportHeadings(settings.headings);
  holder.SetExportSeparator(settings.column_separator);
  holder.SetExportThousands(settings.thousands_separator);

  SetPanicState(kRunOn);
  gBusySavingAs = true;
  bool saved = false;
  // A standard exception from a writer becomes a message and a failed export, so control still
  // reaches the line that clears the busy flag.
  try {
    switch (settings.format) {
      case kSaveAsXML: saved = holder.SaveListAsXML(list, settings.filename); break;
      case kSaveAsSpreadsheet:
        saved = holder.SaveListAsExcel(list, settings.filename);
        holder.DoCloseAnExcelfile(std::string(), 0);  // saved already: closed only
        break;
      case kSaveAsRTF: saved = holder.SaveListAsRTF(list, settings.filename); break;
      // This format goes through the holder's own save and does not use the list argument.
      case kSaveAsOwnKind: saved = holder.SaveToFile(settings.filename, 0, 0, 0); break;
      default: saved = holder.SaveListAsTXT(list, settings.filename); break;
    }
  } catch (const std::exception& e) {
    ShowNotice(TMessageKind::kError, "Cannot export to \"" + settings.filename + "\": " + e.what());
    saved = false;
  }
  // Cleared before the user is offered the saved file, so an export started after that point is
  // not refused as already running.
  gBusySavingAs = false;
  if (saved && DriveAndFileExist(settings.filename)) Corvane_error_dlgs_3::SavedOKOpenNow(nullptr, settings.filename);
  return saved;
}

// The dialog works on grid numbers alone; ExportWithSettings later turns them into list rows and
// columns through the same grid object. The grid should therefore keep its layout between the two
// steps.
bool SaveGridListAs(TSaveAsTxtDlgFeb2012& dialog, TCorvaneholder& holder, TCVBaseLemmaMatchCapableList& list,
                    const TSaveAsGridSource& grid, const std::string& initialFolder) {
  const int32_t characters = GetConcCharactersForTextOnly();
  dialog.SetupSaveAs(characters, initialFolder, grid.ExtraHeaders(), list.ListType(), grid.GridKind(), grid.RowCount(),
                     grid.ColumnCount(), grid.Selection());
  // Cancelling leaves before the character count is stored, so the stored count stays as it was.
  if (!dialog.ShowModal()) return false;
  // Only a concordance's export cuts lines; the count is stored back when it was changed.
  if (list.ListType() == kListConcordance && dialog.SaveAsConcCharacters != characters)
    SetConcCharactersForTextOnly(dialog.SaveAsConcCharacters);
  return ExportWithSettings(holder, list, dialog.ExportSettings, grid);
}

}  // namespace corvane
