/*
 * Exercises the save-as dialog at two depths. The first group of tests sets the dialog up without
 * showing it, works its controls, presses OK in code and reads the resulting ExportSettings. The
 * second runs the whole export on a four-row list: a callback registered beforehand fills in the
 * dialog once it is shown, and the tests then read the written files. Messages and questions
 * collect in fSink, where answers must be queued before the question comes up. Tests that replace
 * the file chooser or the file operations put the old ones back before checking results.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <cerrno>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <zip.h>

#include "foundation/corvaneholder.h"
#include "foundation/tests/export_test_list.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/settingsrecords.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/filenameedit.h"
#include "toolwindow/saveasdlg.h"
#include "toolwindow/tests/smalldialogs_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing_lists::NumberCell;
using testing_lists::TextCell;
using testing_lists::TExportTestList;

// Reading starts at index 2, stepping over a byte order mark that is not itself checked. An odd
// last byte is dropped, and input of fewer than four bytes gives an empty text. The bytes are
// widened through uint8_t so that values above 0x7F do not extend their sign into the high half.
std::u16string FromUtf16LE(const std::string& bytes) {
  std::u16string s;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    s += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  return s;
}

// The piece after the last line break is added even when it is empty, so "a\r\n" gives "a" and "".
// An expected list without a closing empty line therefore also states that the file does not end
// in a line break.
std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t from = 0;
  for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

// Gives nothing when the archive does not open, the member is absent or fewer bytes than announced
// are read, so a caller cannot mistake a partial read for content.
std::optional<std::string> ZipMember(const std::string& path, const std::string& member) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return std::nullopt;
  std::optional<std::string> out;
  zip_stat_t st;
  if (zip_stat(z, member.c_str(), 0, &st) == 0)
    if (zip_file_t* f = zip_fopen(z, member.c_str(), 0)) {
      // st.size is the uncompressed size, which is also what zip_fread delivers.
      std::string bytes(static_cast<size_t>(st.size), '\0');
      if (zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) out = std::move(bytes);
      zip_fclose(f);
    }
  // Closes the archive without trying to write anything back, on the paths where the member was
  // not read as well.
  zip_discard(z);
  return out;
}

// Whether the words come in this order in the text.
bool InOrder(const std::string& text, const std::vector<std::string>& words) {
  // Each search begins after the end of the previous match, so one stretch of text cannot serve
  // two words, and earlier occurrences of a later word do not count.
  size_t at = 0;
  for (const std::string& w : words) {
    at = text.find(w, at);
    if (at == std::string::npos) return false;
    at += w.size();
  }
  return true;
}

// Only the rename fails; the other file operations are inherited. It reports failure as the system
// call does, with -1 and errno set.
class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

// ---- the dialog's choices

class SaveAsDlgTest : public testing::TSmallDialogTest {
protected:
  // A grid of rows x columns, no selection to speak of.
  void Setup(TSaveAsTxtDlgFeb2012& dlg, int32_t rows, int32_t columns, int32_t extra = 0, TSaveAsSelection sel = {},
             int32_t listType = kListKeyWords, int32_t gridKind = 0) {
    // The dialog is filled but not shown, so tests can read and click its controls without a modal
    // loop.
    dlg.SetupSaveAs(0, fDir.string(), extra, listType, gridKind, rows, columns, sel);
  }
};

TEST_F(SaveAsDlgTest, TheEditsAreFilledFromTheChoicesAndTheSelection) {
  // Row numbers in the edit start at 0, the heading row, while column numbers start at 1, the
  // number column. A grid of 20 rows by 10 columns thus reads "0,1-19" and "1,2-10". Extra header
  // rows follow the heading: with 3 of them the data begin at row 4, and without headings the list
  // starts there.
  struct TCase {
    int32_t rows, columns, extra;
    bool numbers, headings;
    TSaveAsSelection sel;
    const char* expectedRows;
    const char* expectedColumns;
  };
  // A selection gives its first column, first row, last column and last row, with columns counted
  // from 0. {1, 5, 3, 9} is therefore rows 5-9 and columns 2-4 in the edit, with the heading row
  // and number column put in front when those boxes are ticked.
  const TCase cases[] = {
      {20, 2, 0, true, true, {}, "0,1-19", "1,2"},
      {20, 10, 0, true, true, {}, "0,1-19", "1,2-10"},
      {20, 10, 0, false, false, {}, "1-19", "2-10"},
      {50, 10, 3, true, true, {}, "0,1,2,3,4-49", "1,2-10"},
      {50, 10, 3, true, false, {}, "4-49", "1,2-10"},
      {5, 3, 0, true, true, {}, "0,1-4", "1,2-3"},
      {2, 1, 0, true, true, {}, "0,1", "1"},
      // A selection of several rows: both "selection only" boxes are ticked.
      {50, 10, 0, true, true, {1, 5, 3, 9}, "0,5-9", "1,2-4"},
      {50, 10, 0, false, false, {1, 5, 3, 9}, "5-9", "2-4"},
      {50, 10, 2, true, true, {4, 7, 4, 8}, "0,1,2,7-8", "1,5"},
  };
  for (const TCase& c : cases) {
    TSaveAsTxtDlgFeb2012 dlg;
    dlg.ExportSettings.row_numbers = c.numbers;
    dlg.ExportSettings.headings = c.headings;
    Setup(dlg, c.rows, c.columns, c.extra, c.sel);
    EXPECT_EQ(dlg.EditRowsToSave->text().toStdString(), c.expectedRows) << c.rows << "x" << c.columns;
    EXPECT_EQ(dlg.EditColsToSave->text().toStdString(), c.expectedColumns) << c.rows << "x" << c.columns;
    // Both boxes depend on the rows alone: the last case selects a single column, yet its column
    // box is ticked too because the selection spans rows 7 to 8.
    const bool several = c.sel.Bottom > c.sel.Top;
    EXPECT_EQ(dlg.CheckboxHighlightedRows->isChecked(), several);
    EXPECT_EQ(dlg.CheckboxHighlightedCols->isChecked(), several);
  }
}

TEST_F(SaveAsDlgTest, TickingABoxRefillsTheEdits) {
  TSaveAsTxtDlgFeb2012 dlg;
  // Columns 2 to 3 counted from 0, so 3-4 in the edit, and rows 4 to 10. The clicks below add up,
  // each starting from the state the one before it left.
  Setup(dlg, 30, 6, 0, {2, 4, 3, 10});
  EXPECT_EQ(dlg.EditRowsToSave->text(), "0,4-10");
  dlg.CheckboxHighlightedRows->click();
  EXPECT_EQ(dlg.EditRowsToSave->text(), "0,1-29");
  dlg.CheckBoxHeadingsToo->click();
  EXPECT_EQ(dlg.EditRowsToSave->text(), "1-29");
  dlg.CheckBoxWithNumbers->click();
  // With numbers off the leading "1," goes, leaving just the selected columns. Once the selection
  // box is cleared too, the list begins at column 2, since column 1 holds the numbers.
  EXPECT_EQ(dlg.EditColsToSave->text(), "3-4");
  dlg.CheckboxHighlightedCols->click();
  EXPECT_EQ(dlg.EditColsToSave->text(), "2-6");
}

// A grid of 5 rows by 20 columns is treated as 20 by 5, so the heading row and the number column
// are reckoned on the exchanged sizes. The second set-up shows that the list type alone does not
// cause the exchange: the grid kind has to match as well.
TEST_F(SaveAsDlgTest, TheStatisticsGridHasItsRowsAndColumnsExchanged) {
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 5, 20, 0, {}, kListStatistics, TSaveAsTxtDlgFeb2012::kStatisticsGridKind);
  EXPECT_EQ(dlg.AllRowsSpecified, 20);
  EXPECT_EQ(dlg.AllColumnsSpecified, 5);
  EXPECT_EQ(dlg.EditRowsToSave->text(), "0,1-19");
  EXPECT_EQ(dlg.EditColsToSave->text(), "1,2-5");
  Setup(dlg, 5, 20, 0, {}, kListStatistics, 0);
  EXPECT_EQ(dlg.AllRowsSpecified, 5);
}

TEST_F(SaveAsDlgTest, TheFormatGivesTheExtensionAndTheCaption) {
  struct TCase {
    int32_t filterIndex;
    int32_t format;
    std::string ext;
    std::string caption;
  };
  // This extension includes its dot, which is cut off with substr(1) for the caption and for
  // DefaultExt.
  const std::string own = DefaultExtFromListType(kListKeyWords);
  // Filter indexes count from 1. Index 6 has no format of its own and falls back to plain text.
  const TCase cases[] = {
      {1, kSaveAsText, ".txt", std::string(Res(R::CVSaveAsPlainText))},
      {2, kSaveAsXML, ".xml", std::string(Res(R::CVSaveAsXML))},
      {3, kSaveAsSpreadsheet, ".xlsx", std::string(Res(R::CVSaveAsExcel))},
      {4, kSaveAsRTF, ".rtf", std::string(Res(R::CVSaveasRTF))},
      {5, kSaveAsOwnKind, own, FormatResource(R::CVSaveAsOther, own.substr(1))},
      {6, kSaveAsText, ".txt", std::string(Res(R::CVSaveAsPlainText))},  // "All files"
  };
  for (const TCase& c : cases) {
    TSaveAsTxtDlgFeb2012 dlg;
    Setup(dlg, 3, 3);
    // The old extension is replaced rather than kept: "result.old" becomes "result.txt" for the
    // first case.
    dlg.SetFileName((fDir / "result.old").string());
    dlg.AdvFileNameEditSaveAs->SetFilterIndex(c.filterIndex);
    dlg.FormatChange();
    EXPECT_EQ(dlg.Format(), c.format) << c.filterIndex;
    EXPECT_EQ(dlg.FileName(), (fDir / ("result" + c.ext)).string());
    EXPECT_EQ(dlg.AdvFileNameEditSaveAs->DefaultExt(), c.ext.substr(1));
    EXPECT_EQ(dlg.windowTitle().toStdString(), c.caption);
  }
}

TEST_F(SaveAsDlgTest, TheFilterNamesTheFormatsAndTheListsOwnKind) {
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 3, 3, 0, {}, kListKeyWords);
  const std::string ext = DefaultExtFromListType(kListKeyWords).substr(1);
  // The entry for the list's own kind depends on the list type, and it stands between RTF and "All
  // files", which makes it index 5.
  const std::string own = std::string(list_signature32(kListKeyWords)) + " files (*." + ext + ")|*." + ext + "|";
  EXPECT_EQ(dlg.AdvFileNameEditSaveAs->Filter().toStdString(),
            "Text files (*.txt)|*.txt|XML files (*.xml)|*.xml|Excel spreadsheets (*.xls, *.xlsx)|*.xls;*.xlsx|"
            "RTF files (*.rtf)|*.rtf|" + own + "All files (*.*)|*.*|");
  ASSERT_EQ(dlg.ComboFormat->count(), 6);
  // Setting the index in code does not send activated, which Qt keeps for a choice made by the
  // user, so the signal is sent by hand. The combo counts from 0, so 1 is the second format, XML.
  dlg.ComboFormat->setCurrentIndex(1);
  emit dlg.ComboFormat->activated(1);
  EXPECT_EQ(dlg.Format(), kSaveAsXML);
}

TEST_F(SaveAsDlgTest, ABrowsedFileAndItsFilterChooseTheFormat) {
  class TChooser : public TFileChooser {
  public:
    std::optional<TFileChoice> ChooseSaveFile(QWidget*, const TFileChooseRequest& r) override {
      request = r;
      return TFileChoice{folder + "/picked.txt", 4};
    }
    std::string folder;
    TFileChooseRequest request;
  } chooser;
  chooser.folder = fDir.string();
  // The chooser is a local object, so the earlier one has to be back in place before this test
  // returns.
  TFileChooser* old = SetFileChooser(&chooser);
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 3, 3);
  dlg.AdvFileNameEditSaveAs->BrowseButton->click();
  SetFileChooser(old);
  EXPECT_EQ(chooser.request.initialFolder, fDir.string());
  EXPECT_EQ(chooser.request.filterIndex, 1);
  EXPECT_EQ(dlg.Format(), kSaveAsRTF);
  EXPECT_EQ(dlg.FileName(), (fDir / "picked.rtf").string());
}

// Rows are stored with the numbers typed, but columns one lower, because the edit counts them from
// 1: "2-10" is stored as 1 to 9. When everything is chosen the lists stay empty and the flags say
// so.
TEST_F(SaveAsDlgTest, OKReadsTheRowsAndColumns) {
  struct TCase {
    const char* rows;
    const char* columns;
    bool allRows;
    std::vector<int32_t> rowList;
    bool allColumns;
    std::vector<int32_t> columnList;
  };
  std::vector<int32_t> fiveTo49;
  for (int32_t r = 5; r <= 49; ++r) fiveTo49.push_back(r);
  // "1-49" counts as every row although it omits the heading row 0, and empty edits mean
  // everything. In "0, 3 ,7-9,3" the blanks are ignored and the second 3 is dropped, giving 0, 3,
  // 7, 8, 9.
  const TCase cases[] = {
      {"0,1-49", "1,2-10", true, {}, true, {}},
      {"1-49", "1-10", true, {}, true, {}},
      {"", "", true, {}, true, {}},
      // Ending at the last row or column is not every row or column.
      {"5-49", "2-10", false, fiveTo49, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"0, 3 ,7-9,3", "1,10", false, {0, 3, 7, 8, 9}, false, {0, 9}},
  };
  for (const TCase& c : cases) {
    TSaveAsTxtDlgFeb2012 dlg;
    Setup(dlg, 50, 10);
    dlg.SetFileName("list");
    dlg.EditRowsToSave->setText(QString::fromUtf8(c.rows));
    dlg.EditColsToSave->setText(QString::fromUtf8(c.columns));
    ASSERT_TRUE(dlg.BtnOKClick()) << c.rows << " / " << c.columns << ": " << fSink.LastText();
    const TCVExportSettings& s = dlg.ExportSettings;
    EXPECT_EQ(s.all_rows, c.allRows) << c.rows;
    EXPECT_EQ(s.rows_to_save, c.rowList) << c.rows;
    EXPECT_EQ(s.all_columns, c.allColumns) << c.columns;
    EXPECT_EQ(s.columns_to_save, c.columnList) << c.columns;
    EXPECT_EQ(s.first_row, c.rowList.empty() ? 0 : c.rowList.front());
    // With every row chosen the limit is the row count, 50; with a list it is the last row in that
    // list, so "5-49" gives 49. Columns work alike: 10 for all of them, otherwise the last stored
    // number, such as 9.
    EXPECT_EQ(s.last_row, c.rowList.empty() ? 50 : c.rowList.back());
    EXPECT_EQ(s.last_column, c.columnList.empty() ? 10 : c.columnList.back());
  }
}

TEST_F(SaveAsDlgTest, MalformedRowsOrColumnsKeepTheDialogOpen) {
  struct TCase {
    const char* rows;
    const char* columns;
    const char* named;
  };
  // The grid has 50 rows and 10 columns, so row 60 and column 11 lie beyond it. Column 0 is
  // refused because columns start at 1, whereas row 0 is the heading row and may be typed.
  // Backward ranges, ranges open at one end and other separators are refused too.
  const TCase cases[] = {{"1-x", "1", "1-x"},   {"60", "1", "60"},   {"7-3", "1", "7-3"},
                         {"-1", "1", "-1"},     {"1", "0", "0"},     {"1", "11", "11"},
                         {"1;2", "1", "1;2"},   {"1", "2-", "2-"}};
  for (const TCase& c : cases) {
    fSink.Clear();
    TSaveAsTxtDlgFeb2012 dlg;
    Setup(dlg, 50, 10);
    dlg.SetFileName("list");
    dlg.EditRowsToSave->setText(QString::fromUtf8(c.rows));
    dlg.EditColsToSave->setText(QString::fromUtf8(c.columns));
    EXPECT_FALSE(dlg.BtnOKClick()) << c.rows << " / " << c.columns;
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Exactly one message per attempt, and it has to quote the faulty piece so the user can find
    // it.
    ASSERT_EQ(fSink.Count(), 1u);
    EXPECT_NE(fSink.LastText().find(c.named), std::string::npos) << fSink.LastText();
  }
}

TEST_F(SaveAsDlgTest, AFileNameIsNeeded) {
  fs::create_directory(fDir / "sub");
  fs::create_directory(fDir / "folder.txt");
  struct TCase {
    std::string name;
    std::string notice;
  };
  // Blanks alone, or a path that ends in a slash, count as no name. A path that is an existing
  // folder gets a different notice, even when it looks like a file name with an extension.
  const TCase cases[] = {{"", std::string(Res(R::DlgProvideAFilenameOrCancel))},
                         {"   ", std::string(Res(R::DlgProvideAFilenameOrCancel))},
                         {(fDir / "sub").string() + "/", std::string(Res(R::DlgProvideAFilenameOrCancel))},
                         {(fDir / "folder.txt").string(), "is a folder"}};
  for (const TCase& c : cases) {
    fSink.Clear();
    TSaveAsTxtDlgFeb2012 dlg;
    Setup(dlg, 5, 3);
    // Cleared so that the name given by the case is the only one in play.
    dlg.ExportSettings.filename.clear();
    dlg.SetFileName(c.name);
    EXPECT_FALSE(dlg.BtnOKClick()) << "\"" << c.name << "\"";
    ASSERT_EQ(fSink.Count(), 1u) << c.name;
    EXPECT_NE(fSink.LastText().find(c.notice), std::string::npos) << fSink.LastText();
  }
}

TEST_F(SaveAsDlgTest, ANameWithoutAFolderGoesIntoTheInitialFolder) {
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 5, 3);
  // The blanks at both ends are trimmed while the one inside is kept, and the format adds its
  // extension: "my list.txt".
  dlg.SetFileName("  my list  ");
  ASSERT_TRUE(dlg.BtnOKClick());
  EXPECT_EQ(dlg.ExportSettings.filename, (fDir / "my list.txt").string());
  EXPECT_EQ(dlg.ExportSettings.format, kSaveAsText);
}

TEST_F(SaveAsDlgTest, TheColumnSeparatorIsATabOrTheFirstCharacterTyped) {
  struct TCase {
    bool tab;
    const char* typed;
    std::u16string expected;
  };
  // What is typed counts only while the other separator is chosen. An empty edit or a single blank
  // falls back to the tab.
  const TCase cases[] = {{true, ";", u"\t"}, {false, ";", u";"}, {false, "", u"\t"}, {false, " ", u"\t"}};
  for (const TCase& c : cases) {
    TSaveAsTxtDlgFeb2012 dlg;
    Setup(dlg, 5, 3);
    dlg.SetFileName("list");
    (c.tab ? dlg.RadioTabSeparator : dlg.RadioNonTabSeparator)->click();
    dlg.EditColumnSeparator->setText(QString::fromUtf8(c.typed));
    ASSERT_TRUE(dlg.BtnOKClick());
    EXPECT_EQ(dlg.ExportSettings.column_separator, c.expected) << c.tab << " \"" << c.typed << "\"";
  }
}

// With 2 extra header rows, rows 0 to 2 are headings and the data start at 3. OK unticks the
// headings box for XML and takes those three rows out of the typed list, leaving 5-9. A user's
// click on that box would refill the edit, here with 3-49, so this path must keep the typed rows
// instead.
TEST_F(SaveAsDlgTest, XMLWithHeadingsClearsTheBoxAndKeepsTheTypedRows) {
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 50, 10, 2);
  dlg.SetFileName("list");
  dlg.SetFormat(kSaveAsXML);
  ASSERT_TRUE(dlg.CheckBoxHeadingsToo->isChecked());
  dlg.EditRowsToSave->setText(QStringLiteral("0,1,2,5-9"));
  ASSERT_TRUE(dlg.BtnOKClick());
  EXPECT_FALSE(dlg.CheckBoxHeadingsToo->isChecked());
  EXPECT_FALSE(dlg.ExportSettings.headings);
  EXPECT_EQ(dlg.ExportSettings.rows_to_save, (std::vector<int32_t>{5, 6, 7, 8, 9}));
  EXPECT_EQ(dlg.EditRowsToSave->text(), "5-9");
}

TEST_F(SaveAsDlgTest, TheChoicesAreRememberedBetweenUses) {
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 5, 3);
  dlg.SetFileName((fDir / "kept").string());
  dlg.SetFormat(kSaveAsRTF);
  dlg.CheckBoxWithNumbers->click();
  dlg.CheckBoxThousandsSeparator->click();
  dlg.RadioNonTabSeparator->click();
  dlg.EditColumnSeparator->setText(QStringLiteral(","));
  ASSERT_TRUE(dlg.BtnOKClick());

  // The same dialog is set up again for a larger grid. Format, name and boxes carry over, while
  // the column list is worked out afresh: 4 columns without the number column give "2-4".
  Setup(dlg, 8, 4);
  EXPECT_EQ(dlg.Format(), kSaveAsRTF);
  EXPECT_EQ(dlg.FileName(), (fDir / "kept.rtf").string());
  EXPECT_FALSE(dlg.CheckBoxWithNumbers->isChecked());
  EXPECT_TRUE(dlg.CheckBoxHeadingsToo->isChecked());
  EXPECT_FALSE(dlg.CheckBoxThousandsSeparator->isChecked());
  EXPECT_EQ(dlg.EditColsToSave->text(), "2-4");
  // The remembered separator stays chosen.
  EXPECT_TRUE(dlg.RadioNonTabSeparator->isChecked());
  EXPECT_EQ(dlg.EditColumnSeparator->text(), ",");
}

// Each set-up of the same dialog must undo the one before: the caption follows the extra header
// rows, and the characters edit is enabled for a concordance and disabled again for key words.
TEST_F(SaveAsDlgTest, HeadingsCheckBoxNamesTheHeaderRowsWhenThereAreAny) {
  TSaveAsTxtDlgFeb2012 dlg;
  Setup(dlg, 5, 3, 0);
  EXPECT_EQ(dlg.CheckBoxHeadingsToo->text().toStdString(), std::string(Res(R::CVIncludeHeadings)));
  Setup(dlg, 5, 3, 2);
  EXPECT_EQ(dlg.CheckBoxHeadingsToo->text().toStdString(), std::string(Res(R::CVIncludeHeadersAndHeadings)));
  Setup(dlg, 5, 3, 0, {}, kListConcordance);
  EXPECT_TRUE(dlg.AdvSpinEditConcSaveASCharacters->isEnabled());
  Setup(dlg, 5, 3, 0, {}, kListKeyWords);
  EXPECT_FALSE(dlg.AdvSpinEditConcSaveASCharacters->isEnabled());
  dlg.BtnHelp->click();
  EXPECT_EQ(fHelpShown, std::vector<int32_t>{1360});
  // Only the beginnings are compared, since the element name follows them. The top must open an
  // element right after the declaration and the bottom must close one.
  const std::u16string element = u"<?xml version=\"1.0\"?>\r\n<";
  EXPECT_EQ(dlg.TopXML.substr(0, element.size()), element);
  EXPECT_EQ(dlg.BottomXML.substr(0, 4), u"\r\n</");
}

// ---- the export

class SaveGridListAsTest : public testing::TSmallDialogTest {
protected:
  void SetUp() override {
    // The base set-up runs first, and any workbook still open from an earlier test is closed,
    // because the open workbook is shared by the whole process.
    TSmallDialogTest::SetUp();
    CloseAnExcelFile();
    fHolder = std::make_unique<TCorvaneholder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                               TOnFileInformation{}, DefaultTextSettings(), false, false, nullptr,
                                               nullptr);
    // The list is given a plain pointer to the holder, so the holder is created first and TearDown
    // releases the list before it.
    fList = std::make_unique<TExportTestList>(fHolder.get(), kListWordList);
    fList->AddHeading(u"N", 0, true, kCellNumber);
    fList->AddHeading(u"Word", 1);
    fList->AddHeading(u"Freq.", 2, true, kCellNumber);
    // Four data rows below the heading make a grid of five rows, numbered 0 to 4. The first cell
    // of each row is left empty because column 0 shows the row number.
    const std::pair<const char16_t*, int> rows[] = {{u"cat", 5}, {u"dog", 3}, {u"emu", 2}, {u"fox", 1}};
    for (const auto& [word, freq] : rows) fList->AddRow({{}, TextCell(word), NumberCell(freq)});
  }
  void TearDown() override {
    fList.reset();
    fHolder.reset();
    CloseAnExcelFile();
    SetPanicState(kRunOn);
    TSmallDialogTest::TearDown();
  }

  // The dialog as a user fills it: the name, the format, then whatever else, then OK; a dialog
  // that stays open is then cancelled.
  template <class F>
  bool SaveAs(const fs::path& file, int32_t format, F more, TSaveAsSelection sel = {}) {
    // The dialog is a shared one, so choices made in one call are still there in the next call of
    // the same test.
    TSaveAsTxtDlgFeb2012& dlg = SaveAsTxtDlgFeb2012();
    // Registered before SaveGridListAs, which does not return until the dialog has closed. The
    // callback therefore runs while the captured references are still valid. The extra step comes
    // after name and format, so it can override what they filled in.
    WhenShown([&](QDialog&) {
      dlg.SetFileName(file.string());
      dlg.SetFormat(format);
      more(dlg);
      dlg.BtnOK->click();
    });
    return SaveGridListAs(dlg, *fHolder, *fList, TListGridSource(*fList, sel), fDir.string());
  }
  bool SaveAs(const fs::path& file, int32_t format) {
    return SaveAs(file, format, [](TSaveAsTxtDlgFeb2012&) {});
  }
  std::vector<std::u16string> TextLines(const fs::path& file) const { return Lines(FromUtf16LE(Slurp(file))); }
  // Counts only the records marked as questions; notices and errors are left out.
  size_t Questions() const {
    size_t n = 0;
    for (const auto& r : fSink.Records()) n += r.question ? 1 : 0;
    return n;
  }

  std::unique_ptr<TCorvaneholder> fHolder;
  std::unique_ptr<TExportTestList> fList;
};

TEST_F(SaveGridListAsTest, HeadingsAndSeparatorReachTheFile) {
  ASSERT_TRUE(SaveAs(fDir / "plain", kSaveAsText, [](TSaveAsTxtDlgFeb2012& dlg) {
    // A click toggles the box, so its state is looked at first; an unconditional click could
    // switch the headings on.
    if (dlg.CheckBoxHeadingsToo->isChecked()) dlg.CheckBoxHeadingsToo->click();
    dlg.RadioNonTabSeparator->click();
    dlg.EditColumnSeparator->setText(QStringLiteral(";"));
  })) << fSink.LastText();
  const std::vector<std::u16string> expected = {u"1;cat;5", u"2;dog;3", u"3;emu;2", u"4;fox;1"};
  EXPECT_EQ(TextLines(fDir / "plain.txt"), expected);
  // The holder's own choices come back afterwards.
  EXPECT_TRUE(fHolder->ExportHeadings());
  EXPECT_EQ(fHolder->ExportSeparator(), u"\t");
}

TEST_F(SaveGridListAsTest, ExportsTheListInEachFormat) {
  const std::vector<std::u16string> expected = {u"N\tWord\tFreq.", u"1\tcat\t5", u"2\tdog\t3", u"3\temu\t2",
                                                u"4\tfox\t1"};
  const std::vector<std::string> words = {"cat", "dog", "emu", "fox"};

  // All four saves use the name "list", but each format adds its own extension, so no file is
  // replaced and no replace question arises. The only questions counted at the end are the offers
  // to open the result, one per save.
  ASSERT_TRUE(SaveAs(fDir / "list", kSaveAsText)) << fSink.LastText();
  EXPECT_EQ(TextLines(fDir / "list.txt"), expected);

  ASSERT_TRUE(SaveAs(fDir / "list", kSaveAsXML)) << fSink.LastText();
  const std::string xml = Slurp(fDir / "list.xml");
  // XML names its elements after the headings: it has no headings row.
  EXPECT_TRUE(InOrder(xml, {"<Row1>", "cat", "</Row1>", "<Row2>", "dog", "<Row3>", "emu", "<Row4>", "fox", "</Row4>"}))
      << xml;
  // Data rows are numbered from 1, so an element for row 0 would mean the headings had been
  // exported as data.
  EXPECT_EQ(xml.find("<Row0>"), std::string::npos) << xml;

  ASSERT_TRUE(SaveAs(fDir / "list", kSaveAsRTF)) << fSink.LastText();
  const std::string rtf = Slurp(fDir / "list.rtf");
  EXPECT_EQ(rtf.substr(0, 5), "{\\rtf");
  EXPECT_TRUE(InOrder(rtf, words));

  ASSERT_TRUE(SaveAs(fDir / "list", kSaveAsSpreadsheet)) << fSink.LastText();
  // An .xlsx file is a zip archive that keeps its cell texts in a shared table. The words are
  // looked up there without regard to order.
  const std::optional<std::string> strings = ZipMember((fDir / "list.xlsx").string(), "xl/sharedStrings.xml");
  ASSERT_TRUE(strings.has_value());
  for (const std::string& w : words) EXPECT_NE(strings->find(w), std::string::npos) << w;
  EXPECT_FALSE(ExcelFileAssigned()) << "the workbook is closed after the export";

  // Each saved file is offered to be opened.
  EXPECT_EQ(Questions(), 4u);
  EXPECT_NE(fSink.LastText().find("list.xlsx"), std::string::npos);
}

TEST_F(SaveGridListAsTest, OnlyTheSelectedRowsAndColumns) {
  // Column 1 counted from 0 is Word, and rows 2 to 3 are dog and emu. The number column and the
  // headings come along because their boxes are ticked, while Freq. is left out.
  ASSERT_TRUE(SaveAs(fDir / "sel", kSaveAsText, [](TSaveAsTxtDlgFeb2012&) {}, {1, 2, 1, 3}));
  EXPECT_EQ(TextLines(fDir / "sel.txt"), (std::vector<std::u16string>{u"N\tWord", u"2\tdog", u"3\temu"}));
}

TEST_F(SaveGridListAsTest, WithoutNumbersTheNumberColumnIsNotExported) {
  ASSERT_TRUE(SaveAs(fDir / "plain", kSaveAsText, [](TSaveAsTxtDlgFeb2012& d) { d.CheckBoxWithNumbers->click(); }));
  EXPECT_EQ(TextLines(fDir / "plain.txt"),
            (std::vector<std::u16string>{u"Word\tFreq.", u"cat\t5", u"dog\t3", u"emu\t2", u"fox\t1"}));
}

TEST_F(SaveGridListAsTest, RowsEndingAtTheLastRowAreNotTakenAsEveryRow) {
  // Row 4 is the last of the grid, but rows 1 and 2 must still be missing. The heading line is
  // written although row 0 was not typed: the headings box decides that, not the row list.
  ASSERT_TRUE(SaveAs(fDir / "tail", kSaveAsText, [](TSaveAsTxtDlgFeb2012& d) { d.EditRowsToSave->setText("3-4"); }));
  EXPECT_EQ(TextLines(fDir / "tail.txt"), (std::vector<std::u16string>{u"N\tWord\tFreq.", u"3\temu\t2", u"4\tfox\t1"}));
}

// Row 0 is a valid entry, so the dialog accepts it, but it names no data row. The export has to
// stop with a message rather than treat the empty choice as the whole list.
TEST_F(SaveGridListAsTest, RowsOfHeadingsOnlyAreNotTakenAsEveryRow) {
  fSink.Clear();
  EXPECT_FALSE(SaveAs(fDir / "none", kSaveAsText, [](TSaveAsTxtDlgFeb2012& d) { d.EditRowsToSave->setText("0"); }));
  EXPECT_FALSE(fs::exists(fDir / "none.txt"));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("none of the chosen rows"), std::string::npos) << fSink.LastText();
}

TEST_F(SaveGridListAsTest, AsksBeforeReplacingAndLeavesTheFileAsItWasWhenDeclined) {
  const fs::path file = fDir / "old.txt";
  WriteFile(file, "old content");
  // Declining must leave no trace: the content is unchanged and no backup has been made.
  fSink.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(SaveAs(file, kSaveAsText));
  EXPECT_EQ(Slurp(file), "old content");
  EXPECT_FALSE(fs::exists(BackupNameOf(file.string())));
  ASSERT_EQ(Questions(), 1u);
  EXPECT_NE(fSink.Records().front().message.text.find(file.string()), std::string::npos);

  fSink.Clear();
  // Answers are used in the order they were queued, so the replace question takes the first and
  // the offer to open the file takes the second.
  fSink.QueueAnswer(kAnswerYes);  // replace
  fSink.QueueAnswer(kAnswerNo);   // do not open it
  ASSERT_TRUE(SaveAs(file, kSaveAsText)) << fSink.LastText();
  EXPECT_EQ(TextLines(file).front(), u"N\tWord\tFreq.");
  // Replacing keeps the previous content under the backup name.
  EXPECT_EQ(Slurp(BackupNameOf(file.string())), "old content");
}

TEST_F(SaveGridListAsTest, ReportsAFolderThatCannotBeWritten) {
  WriteFile(fDir / "plain-file", "x");
  // One folder does not exist and the other is an ordinary file used as if it were a folder. Both
  // must give the same message, naming the folder.
  std::vector<fs::path> folders = {fDir / "missing", fDir / "plain-file"};
  if (::geteuid() != 0) {  // the owner of everything may write anywhere
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    fs::create_directory(fDir / "read-only");
    ::chmod((fDir / "read-only").c_str(), 0500);
    folders.push_back(fDir / "read-only");
  }
  for (const fs::path& folder : folders) {
    fSink.Clear();
    EXPECT_FALSE(SaveAs(folder / "list.txt", kSaveAsText)) << folder;
    EXPECT_FALSE(fs::exists(folder / "list.txt"));
    ASSERT_EQ(fSink.Count(), 1u) << folder;
    EXPECT_EQ(fSink.LastText(), FormatResource(R::DlgCannotWriteToXFolder, folder.string()));
  }
  ::chmod((fDir / "read-only").c_str(), 0700);
}

TEST_F(SaveGridListAsTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
  const fs::path file = fDir / "kept.xml";
  WriteFile(file, "<old/>");
  fSink.QueueAnswer(kAnswerYes);
  TFailingRename failing;
  // The failing object is local, so the earlier operations are restored straight after the export,
  // and the result is kept in a variable to be checked later.
  TFileOps* old = SetFileOps(&failing);
  const bool saved = SaveAs(file, kSaveAsXML);
  SetFileOps(old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Slurp(file), "<old/>");
  const auto records = fSink.Records();
  // The replace question is recorded as well, so the error is looked for in the last record.
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().message.kind, TMessageKind::kError);
  EXPECT_NE(records.back().message.text.find(file.string()), std::string::npos) << records.back().message.text;
}

TEST_F(SaveGridListAsTest, TheHoldersOwnChoicesComeBackAfterTheExport) {
  // The holder already has a choice of its own, row 1 alone. The export must use the dialog's rows
  // instead, hence all four words in the file, and then give the holder its single row back.
  fHolder->SetExportRows({1});
  ASSERT_TRUE(SaveAs(fDir / "cols", kSaveAsText, [](TSaveAsTxtDlgFeb2012& d) { d.EditColsToSave->setText("2"); }));
  EXPECT_EQ(TextLines(fDir / "cols.txt"), (std::vector<std::u16string>{u"Word", u"cat", u"dog", u"emu", u"fox"}));
  EXPECT_FALSE(fHolder->ExportAllRows());
  EXPECT_EQ(fHolder->ExportRows(), std::vector<int32_t>{1});
  EXPECT_TRUE(fHolder->ExportAllColumns());
}

TEST_F(SaveGridListAsTest, TheListsOwnKindSavesTheDocument) {
  ASSERT_TRUE(SaveAs(fDir / "doc", kSaveAsOwnKind)) << fSink.LastText();
  const fs::path file = fDir / ("doc" + DefaultExtFromListType(kListWordList));
  const std::string bytes = Slurp(file);
  ASSERT_GE(bytes.size(), 4u);
  // The first four bytes form a little-endian number. Each goes through uint8_t to avoid sign
  // extension, and the top one is shifted as unsigned so that it does not run into the sign bit of
  // an int. The expected signature is that of the current tool, although the list is a word list.
  const auto signature = static_cast<int32_t>(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8) |
                                              (static_cast<uint8_t>(bytes[2]) << 16) |
                                              (static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24));
  EXPECT_EQ(signature, CurrentSignature(kToolKeyWords));
}

TEST_F(SaveGridListAsTest, ACancelledDialogSavesNothing) {
  TSaveAsTxtDlgFeb2012& dlg = SaveAsTxtDlgFeb2012();
  WhenShown([&](QDialog& d) {
    // A name is filled in before the dialog is rejected, so an export that ignored the cancel
    // would leave a file in the folder.
    dlg.SetFileName((fDir / "never").string());
    d.reject();
  });
  EXPECT_FALSE(SaveGridListAs(dlg, *fHolder, *fList, TListGridSource(*fList), fDir.string()));
  EXPECT_TRUE(fs::is_empty(fDir));
}

TEST_F(SaveGridListAsTest, AConcordancesCharactersPerLineAreStoredBack) {
  // The stored count must appear in the edit when the dialog opens, 80 here, and the value typed
  // over it must be stored after OK, 120.
  SetConcCharactersForTextOnly(80);
  TExportTestList conc(fHolder.get(), kListConcordance);
  conc.AddHeading(u"N", 0, true, kCellNumber);
  conc.AddHeading(u"Concordance", 1);
  conc.AddRow({{}, TextCell(u"a line")});
  TSaveAsTxtDlgFeb2012& dlg = SaveAsTxtDlgFeb2012();
  int shown = 0;
  WhenShown([&](QDialog&) {
    shown = dlg.AdvSpinEditConcSaveASCharacters->value();
    dlg.SetFileName((fDir / "conc").string());
    dlg.SetFormat(kSaveAsText);
    dlg.AdvSpinEditConcSaveASCharacters->setValue(120);
    dlg.BtnOK->click();
  });
  ASSERT_TRUE(SaveGridListAs(dlg, *fHolder, conc, TListGridSource(conc), fDir.string())) << fSink.LastText();
  EXPECT_EQ(shown, 80);
  EXPECT_EQ(GetConcCharactersForTextOnly(), 120);

  // A count beyond what the edit shows is kept when it is not changed.
  SetConcCharactersForTextOnly(20000);
  // conc.txt exists from the first save, so the queued Yes answers the replace question. The
  // format is not set again because the shared dialog still has plain text from before.
  WhenShown([&](QDialog&) {
    dlg.SetFileName((fDir / "conc").string());
    fSink.QueueAnswer(kAnswerYes);
    dlg.BtnOK->click();
  });
  ASSERT_TRUE(SaveGridListAs(dlg, *fHolder, conc, TListGridSource(conc), fDir.string())) << fSink.LastText();
  EXPECT_EQ(GetConcCharactersForTextOnly(), 20000);
}

}  // namespace
}  // namespace corvane
