// The "Save As" dialog of every result grid: the file and its format (plain text, XML, a
// spreadsheet, RTF or the list's own kind), the rows and columns to write, and the options of
// the export; and the export of the grid's list through the document holder by those choices.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/identity.h"
#include "toolwindow/smalldialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace corvane {

class TCorvaneholder;
class TCVBaseDataClass;
class TCVBaseLemmaMatchCapableList;
class TCVFileNameEdit;

// What an export writes, as the dialog fills it. Rows are grid rows (0 the heading row, then
// the extra header rows, then the data rows); columns are grid columns counted from 0 (0 the
// row numbers).
struct TCVExportSettings {
  bool thousands_separator = true;
  bool row_numbers = true;
  bool headings = true;
  // Whether the lists below reach every row and column (empty lists do too).
  bool all_rows = true;
  bool all_columns = true;
  int32_t format = kSaveAsText;  // TSaveAsFormat
  int32_t first_row = 0;
  int32_t first_column = 0;
  int32_t last_row = 0;
  int32_t last_column = 0;
  std::vector<int32_t> columns_to_save;
  std::vector<int32_t> rows_to_save;
  std::u16string column_separator = u"\t";
  std::string filename;
};

// The grid's selected cells: grid columns and rows from Left, Top to Right, Bottom.
struct TSaveAsSelection {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// What the dialog and the export need from the grid whose list is saved.
class TSaveAsGridSource {
public:
  virtual ~TSaveAsGridSource() = default;
  virtual int32_t RowCount() const = 0;     // the heading row included
  virtual int32_t ColumnCount() const = 0;  // the row-number column included
  virtual TSaveAsSelection Selection() const = 0;
  virtual int32_t GridKind() const { return 0; }
  virtual int32_t ExtraHeaders() const { return 0; }
  // The list's data row that a grid row shows; -1 for the heading and extra header rows.
  virtual int32_t DataRowOfGridRow(int32_t row) const = 0;
  // The list's true column that a grid column shows; -1 for none.
  virtual int32_t TrueColumnOfGridColumn(int32_t column) const = 0;
};

// A list as a plain grid shows it: the heading row, then every data row in the list's order;
// the list's visible headings in their order as the columns.
class TListGridSource : public TSaveAsGridSource {
public:
  explicit TListGridSource(const TCVBaseDataClass& list, TSaveAsSelection selection = {});
  int32_t RowCount() const override;
  int32_t ColumnCount() const override;
  TSaveAsSelection Selection() const override { return fSelection; }
  int32_t DataRowOfGridRow(int32_t row) const override;
  int32_t TrueColumnOfGridColumn(int32_t column) const override;

private:
  const TCVBaseDataClass& fList;
  TSaveAsSelection fSelection;
  std::vector<int32_t> fColumns;
};

class TSaveAsTxtDlgFeb2012 : public TSmallDialog {
public:
  static constexpr int32_t kHelpContext = 1360;
  static constexpr int32_t kStatisticsGridKind = 8;  // shown transposed

  explicit TSaveAsTxtDlgFeb2012(QWidget* owner = nullptr);

  TCVFileNameEdit* AdvFileNameEditSaveAs = nullptr;
  QComboBox* ComboFormat = nullptr;  // the file dialog's filter, to choose without browsing
  QCheckBox* CheckBoxWithNumbers = nullptr;
  QCheckBox* CheckBoxHeadingsToo = nullptr;
  QCheckBox* CheckBoxThousandsSeparator = nullptr;
  QRadioButton* RadioTabSeparator = nullptr;
  QRadioButton* RadioNonTabSeparator = nullptr;
  QLineEdit* EditColumnSeparator = nullptr;
  QCheckBox* CheckboxHighlightedRows = nullptr;
  QLineEdit* EditRowsToSave = nullptr;
  QCheckBox* CheckboxHighlightedCols = nullptr;
  QLineEdit* EditColsToSave = nullptr;
  QSpinBox* AdvSpinEditConcSaveASCharacters = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnHelp = nullptr;

  int32_t AllColumnsSpecified = 0;
  int32_t AllRowsSpecified = 0;
  int32_t extra_headers = 0;
  int32_t flist_type = 0;
  int32_t SaveAsConcCharacters = 0;
  // The choices; the options, the format, the separator and the file name are kept between uses.
  TCVExportSettings ExportSettings;
  std::u16string TopXML;
  std::u16string BottomXML;
  TSaveAsSelection selection;

  // Prepares the dialog for a grid of rows x columns (exchanged for the statistics grid).
  void SetupSaveAs(int32_t concCharacters, const std::string& initialFolder, int32_t extraHeaders, int32_t listType,
                   int32_t gridKind, int32_t rows, int32_t columns, TSaveAsSelection aSelection);
  // The text, XML, spreadsheet and RTF filters, the list type's own, then all files.
  void SetFilterForListType(int32_t listType);
  // The format from the filter (a filter past the formats is plain text), the file name's
  // extension and the caption after it.
  void FormatChange();
  // Refills the rows and columns edits from the check boxes and the selection.
  void ChkbxClick();
  // Reads the choices into ExportSettings. Closes with OK for a new file, or for an existing one
  // once the user agrees to replace it (its old content kept as a backup copy); otherwise the
  // dialog stays open, with the reason shown. Answers whether it closed.
  bool BtnOKClick();
  void BtnHelpClick();

  int32_t Format() const { return ExportSettings.format; }
  // Chooses the format's filter, then FormatChange.
  void SetFormat(int32_t format);
  std::string FileName() const;
  void SetFileName(const std::string& name);

private:
  QString fFilter;
  int32_t fGivenConcCharacters = 0;
};

// The dialog, created on first use with the owner given then (FreeSmallDialogs ends it).
TSaveAsTxtDlgFeb2012& SaveAsTxtDlgFeb2012(QWidget* owner = nullptr);

// Writes the grid's list as the settings say through the holder's export of the format (plain
// text, XML, spreadsheet or RTF; the list's own kind saves the whole document, which then has
// that name). The holder's export
// choices are the settings' rows and columns for the time of the export. Answers false, with the
// reason shown and an existing file as it was, when the folder cannot be written, no chosen row
// or column holds data, an export is running, or the export fails; after a success the user may
// open the file.
bool ExportWithSettings(TCorvaneholder& holder, TCVBaseLemmaMatchCapableList& list, const TCVExportSettings& settings,
                        const TSaveAsGridSource& grid);

// The whole "Save As" of a grid: the dialog set up for the grid and run modally, the characters
// per line of a concordance stored, then ExportWithSettings. False when cancelled or failed.
bool SaveGridListAs(TSaveAsTxtDlgFeb2012& dialog, TCorvaneholder& holder, TCVBaseLemmaMatchCapableList& list,
                    const TSaveAsGridSource& grid, const std::string& initialFolder);

}  // namespace corvane
