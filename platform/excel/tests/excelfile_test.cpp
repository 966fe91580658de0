/*
 * Exercises the spreadsheet routines from the outside: each test builds a workbook through the
 * free functions, and where content matters saves it and reads the .xlsx back as a zip archive.
 * The routines take no workbook argument and share one open workbook, so the fixture closes it
 * before and after each test and gives each test a folder of its own. TReadBook looks up cells,
 * shared strings and styles by plain text search in the XML, not with a parser. The last tests
 * make saving fail and check that the folder is left as it was.
 */
#include "platform/excel/excelfile.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <zip.h>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test.
class ExcelFileTest : public ::testing::Test {
protected:
  // The process id and test name keep tests that run at the same time apart. Leftovers under the
  // same name are removed first, since several tests count the entries in the folder.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fDir = fs::temp_directory_path() /
           ("corvane-excel-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
    CloseAnExcelFile();
  }
  // The workbook would otherwise stay open for the next test in this process.
  void TearDown() override {
    CloseAnExcelFile();
    fs::remove_all(fDir);
  }
  std::string PathOf(const std::string& name) const { return (fDir / name).string(); }
  // Entries in the folder.
  size_t FileCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(fDir), {})); }

  fs::path fDir;
};

// Gives an empty string for a file that cannot be read, so a missing file fails a comparison with
// expected content.
std::string Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Spit(const std::string& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

// One member of a zip archive, read with libzip.
std::optional<std::string> ZipMember(const std::string& path, const std::string& member) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return std::nullopt;
  std::optional<std::string> out;
  zip_stat_t st;
  if (zip_stat(z, member.c_str(), 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, member.c_str(), 0)) {
      // The size from the directory entry is the unpacked one, so a single read must fill the
      // buffer exactly.
      std::string bytes(static_cast<size_t>(st.size), '\0');
      if (zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) out = std::move(bytes);
      zip_fclose(f);
    }
  }
  zip_close(z);
  return out;
}

// "&amp;" has to be last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand first
// would turn it into "<". The search goes on behind each replacement, so what was put in is not
// decoded again.
std::string Unescaped(std::string s) {
  const std::pair<std::string, std::string> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities)
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  return s;
}

// Every text that lies between `open` and the next `close`, in order.
std::vector<std::string> Enclosed(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> out;
  // Matches do not overlap, as the search resumes behind the closing text. An opening without a
  // close ends it.
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const size_t from = at + open.size();
    const size_t to = text.find(close, from);
    if (to == std::string::npos) break;
    out.push_back(text.substr(from, to - from));
    at = to + close.size();
  }
  return out;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The value of an attribute in an element's text ("" when absent).
std::string Attribute(const std::string& element, const std::string& name) {
  // The blank before the name keeps "s" from matching the end of a longer attribute name.
  const auto v = Enclosed(element, " " + name + "=\"", "\"");
  return v.empty() ? "" : v.front();
}

// The workbook as a reader sees it: sheet names, shared strings and each sheet's cells.
struct TReadBook {
  std::vector<std::string> sheet_names;
  std::vector<std::string> shared;      // texts of the shared strings
  std::vector<std::string> shared_xml;  // their XML, run mark-up included
  std::string styles;

  // Workbook, strings and styles are read once, here. Sheet() opens the archive again on each
  // call, so the file must still be there while the object is in use.
  explicit TReadBook(const std::string& path) : fPath(path) {
    fWorkbook = ZipMember(path, "xl/workbook.xml").value_or("");
    for (const auto& n : Enclosed(fWorkbook, "<sheet name=\"", "\"")) sheet_names.push_back(Unescaped(n));
    const std::string strings = ZipMember(path, "xl/sharedStrings.xml").value_or("");
    // One entry per shared string, in file order, because cells refer to them by position. A rich
    // text is the joined text of its runs.
    for (const auto& si : Enclosed(strings, "<si>", "</si>")) {
      std::string text;
      // The opening is searched without its ">" because the element may carry attributes, such as
      // the one that preserves blanks; the rest of the tag is then cut off.
      for (const auto& t : Enclosed(si, "<t", "</t>")) text += Unescaped(t.substr(t.find('>') + 1));
      shared.push_back(text);
      shared_xml.push_back(si);
    }
    styles = ZipMember(path, "xl/styles.xml").value_or("");
  }

  std::string Sheet(int n) const {
    return ZipMember(fPath, "xl/worksheets/sheet" + std::to_string(n) + ".xml").value_or("");
  }
  const std::string& WorkbookXml() const { return fWorkbook; }

  // The <c> element of a cell ("" when absent).
  static std::string CellXml(const std::string& sheet, const std::string& ref) {
    // The closing quote is part of the search, so "A1" does not find "A10".
    const size_t at = sheet.find("<c r=\"" + ref + "\"");
    if (at == std::string::npos) return "";
    const size_t gt = sheet.find('>', at);
    // A cell with a style but no value closes itself and has no "</c>"; searching for one would
    // run on into the next cell.
    if (sheet[gt - 1] == '/') return sheet.substr(at, gt + 1 - at);
    const size_t end = sheet.find("</c>", gt);
    return sheet.substr(at, end + 4 - at);
  }
  // The shared-string index of a cell, or its raw <v> in `raw`.
  bool SharedIndex(int sheet_number, const std::string& ref, size_t& index, std::string& raw) const {
    const std::string c = CellXml(Sheet(sheet_number), ref);
    const auto v = Enclosed(c, "<v>", "</v>");
    raw = v.empty() ? "" : v.front();
    // A shared string is marked by t="s". A number has no such mark, so the result is false and
    // `raw` holds its digits.
    if (c.find(" t=\"s\"") == std::string::npos || raw.empty()) return false;
    index = std::stoul(raw);
    return true;
  }
  // A cell's shown value: its text for a shared string, else the raw <v>.
  std::string Value(int sheet_number, const std::string& ref) const {
    size_t i = 0;
    std::string raw;
    if (!SharedIndex(sheet_number, ref, i, raw)) return raw;
    // An index past the table gives a text of its own, so a broken reference is not mistaken for
    // an empty cell.
    return i < shared.size() ? shared[i] : "<bad index>";
  }
  std::string SharedXmlOf(int sheet_number, const std::string& ref) const {
    size_t i = 0;
    std::string raw;
    return SharedIndex(sheet_number, ref, i, raw) && i < shared_xml.size() ? shared_xml[i] : "";
  }
  // The style index of a cell (0 when it has none).
  int StyleOf(int sheet_number, const std::string& ref) const {
    const std::string c = CellXml(Sheet(sheet_number), ref);
    // Only the opening tag is searched, which keeps the cell's content out of it.
    const std::string s = Attribute(c.substr(0, c.find('>')), "s");
    return s.empty() ? 0 : std::stoi(s);
  }
  // The <xf> element of a cell style index.
  std::string CellXf(int index) const {
    // The style sheet has <xf> elements in a second list, <cellStyleXfs>, as well; counting those
    // too would shift every index.
    const auto xfs = Enclosed(styles, "<cellXfs", "</cellXfs>");
    if (xfs.empty()) return "";
    const std::string& list = xfs.front();
    int i = 0;
    for (size_t at = list.find("<xf "); at != std::string::npos; at = list.find("<xf ", at + 1), ++i) {
      const size_t gt = list.find('>', at);
      // An <xf> with alignment inside has an end tag, the others close themselves; the 5 is the
      // length of "</xf>".
      const size_t end = list[gt - 1] == '/' ? gt + 1 : list.find("</xf>", gt) + 5;
      if (i == index) return list.substr(at, end - at);
    }
    return "";
  }
  // The number format code of a cell style.
  std::string FormatCodeOf(int index) const {
    const std::string id = Attribute(CellXf(index), "numFmtId");
    const auto code = Enclosed(styles, "<numFmt numFmtId=\"" + id + "\" formatCode=\"", "\"");
    // A format id without a code in the file is given back as "builtin" and the id, so a failed
    // comparison shows which one it was.
    return code.empty() ? "builtin " + id : Unescaped(code.front());
  }

private:
  std::string fPath;
  std::string fWorkbook;
};

// Goes through the whole path once: three sheets, a merged title, numbers with and without a
// format, and text that needs XML escaping. Adding "Details" must not change the current sheet, as
// the rename that follows is expected on sheet 1.
TEST_F(ExcelFileTest, WrittenWorkbookHoldsSheetsCellsAndMergedTitle) {
  ASSERT_TRUE(StartAnExcelFile(2));
  EXPECT_TRUE(ExcelFileAssigned());
  EXPECT_EQ(AddASheet(u"Details"), 3);
  EXPECT_EQ(ExcelSheetCount(), 3);
  ASSERT_TRUE(SetAnActiveSheetname(u"Frequency"));
  const int32_t two_dec = DefinedFormatNum0Based(0, "#,##0.00", 2, 1, 0, -1, kExcelNoColour, 0xFFFFFF, 0, 1);
  ASSERT_GE(two_dec, 0);
  EXPECT_TRUE(SetACellString(1, 1, u"Corvane Tools: Word list"));
  EXPECT_TRUE(MergeCells(1, 1, 3, 7, -1));
  EXPECT_TRUE(SetACellInt(4, 2, 42));
  EXPECT_TRUE(SetACellDoubleWithFormat(4, 3, 2.5, two_dec));
  EXPECT_TRUE(SetACellString(5, 2, u"na\u00efve \u03bb & <tag>"));
  EXPECT_TRUE(SetACellIntWithFormat(16, 26, -7, two_dec));  // Z16
  ASSERT_TRUE(SetAnActiveSheet(3));
  EXPECT_TRUE(SetACellString(1, 1, u"x"));
  ASSERT_TRUE(SetAnActiveSheet(1));

  const std::string out = PathOf("book.xlsx");
  ASSERT_TRUE(SaveAnExcelFile(out)) << ExcelLastError();
  const TReadBook book(out);
  // The untouched second sheet keeps its default name between the two named ones.
  EXPECT_EQ(book.sheet_names, (std::vector<std::string>{"Frequency", "Sheet2", "Details"}));
  EXPECT_EQ(book.Value(1, "A1"), "Corvane Tools: Word list");
  EXPECT_NE(book.Sheet(1).find("<mergeCell ref=\"A1:G3\"/>"), std::string::npos);
  EXPECT_EQ(book.Value(1, "B4"), "42");
  EXPECT_EQ(book.Value(1, "C4"), "2.5");
  EXPECT_EQ(book.FormatCodeOf(book.StyleOf(1, "C4")), "#,##0.00");
  EXPECT_EQ(book.Value(1, "B5"), "na\u00efve \u03bb & <tag>");
  EXPECT_EQ(book.Value(1, "Z16"), "-7");
  EXPECT_EQ(book.Value(3, "A1"), "x");
  EXPECT_EQ(book.Sheet(2).find("<c "), std::string::npos);  // nothing was written there
}

// Tries positions just outside each edge (row 0, column 0, one past the last row and column) and a
// negative row. The last cell, row 1048576 and column 16384, must still be accepted, so the limits
// themselves are tested from both sides.
TEST_F(ExcelFileTest, CellsOutsideTheSheetAndUndefinedFormatsAreRefused) {
  ASSERT_TRUE(StartAnExcelFile());
  struct TCase { int32_t row, col; };
  for (const TCase c : {TCase{0, 1}, TCase{1, 0}, TCase{1048577, 1}, TCase{1, 16385}, TCase{-3, 2}}) {
    EXPECT_FALSE(SetACellString(c.row, c.col, u"x")) << c.row << "," << c.col;
    EXPECT_FALSE(SetACellDouble(c.row, c.col, 1)) << c.row << "," << c.col;
    EXPECT_FALSE(SetACellWordWrap(c.row, c.col)) << c.row << "," << c.col;
  }
  EXPECT_TRUE(SetACellInt(1048576, 16384, 1));  // the last cell of a sheet
  // Number 0 is the first a definition would get, so it is undefined until one has been made.
  EXPECT_FALSE(SetACellStringWithFormat(1, 1, u"x", 0));  // no format defined yet
  EXPECT_FALSE(FormatACellDefinedFormatNum(1, 1, 5));
  EXPECT_FALSE(SetAnActiveSheet(2));
  EXPECT_FALSE(SetAnActiveSheet(0));
  EXPECT_FALSE(SetAColumnWidthInChars(0, 10));
  EXPECT_FALSE(SetAColumnWidthInChars(2, -1));
  EXPECT_FALSE(ExcelLastError().empty());
}

// Leaves out StartAnExcelFile and relies on SetUp having closed any workbook. Besides false, the
// expected refusals are 0 for a sheet number or count and -1 for a format number.
TEST_F(ExcelFileTest, EveryRoutineRefusesWithoutAnOpenWorkbook) {
  EXPECT_FALSE(ExcelFileAssigned());
  EXPECT_EQ(ExcelSheetCount(), 0);
  EXPECT_EQ(AddASheet(u"x"), 0);
  EXPECT_FALSE(SetAnActiveSheet(1));
  EXPECT_FALSE(SetAnActiveSheetname(u"x"));
  EXPECT_FALSE(SetACellString(1, 1, u"x"));
  EXPECT_FALSE(SetACellHTMLString(1, 1, u"<b>x</b>"));
  EXPECT_FALSE(SetACellInt(1, 1, 1));
  EXPECT_FALSE(MergeCells(1, 1, 2, 2));
  EXPECT_EQ(DefinedFormatNum0Based(0, "#,##0", 1, 0, 0, -1, kExcelNoColour, 0, 0, 1), -1);
  EXPECT_FALSE(SaveAnExcelFile(PathOf("none.xlsx")));
  EXPECT_EQ(ExcelLastError(), "No spreadsheet is open");
  // A refused save must not leave an empty file behind either.
  EXPECT_FALSE(fs::exists(PathOf("none.xlsx")));
}

// One below and one above the accepted range, and neither may leave a workbook open. The later
// count of 1 after 3 shows that a second start discards the earlier sheets and does not add to
// them.
TEST_F(ExcelFileTest, StartRefusesSheetCountsOutOfRange) {
  EXPECT_FALSE(StartAnExcelFile(0));
  EXPECT_FALSE(StartAnExcelFile(kExcelMaxStartSheets + 1));
  EXPECT_FALSE(ExcelFileAssigned());
  ASSERT_TRUE(StartAnExcelFile(3));
  EXPECT_EQ(ExcelSheetCount(), 3);
  // Starting again replaces the open workbook.
  ASSERT_TRUE(StartAnExcelFile(1));
  EXPECT_EQ(ExcelSheetCount(), 1);
}

// The second definition differs from the first in its pattern alone and gets a new number; the
// third equals the first and gets 0 again. Number 2 is one past the last and has no definition.
TEST_F(ExcelFileTest, FormatsAreNumberedFromZeroAndReusedWhenDefinedAgain) {
  ASSERT_TRUE(StartAnExcelFile());
  const int32_t a = DefinedFormatNum0Based(0, "#,##0", 1, 0, 1, 300, kExcelNoColour, 0xE0E0E0, 0x000000, 1);
  const int32_t b = DefinedFormatNum0Based(0, "@", 1, 0, 1, 300, kExcelNoColour, 0xE0E0E0, 0x000000, 1);
  const int32_t a2 = DefinedFormatNum0Based(0, "#,##0", 1, 0, 1, 300, kExcelNoColour, 0xE0E0E0, 0x000000, 1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a2, a);
  const auto def = ExcelFormatDefinition(b);
  ASSERT_TRUE(def.has_value());
  EXPECT_EQ(def->pattern, "@");
  EXPECT_TRUE(def->bold);
  EXPECT_EQ(def->font_height, 300);
  EXPECT_FALSE(ExcelFormatDefinition(2).has_value());
  // A pattern of 256 characters is refused with -1 and not cut.
  EXPECT_EQ(DefinedFormatNum0Based(0, std::string(256, '0'), 1, 0, 0, -1, kExcelNoColour, 0, 0, 1), -1);
  // A new workbook numbers its formats afresh.
  ASSERT_TRUE(StartAnExcelFile());
  // The same definition was number 1 in the workbook before; here it is the first.
  EXPECT_EQ(DefinedFormatNum0Based(0, "@", 1, 0, 1, 300, kExcelNoColour, 0xE0E0E0, 0x000000, 1), 0);
}

// Checks in the saved style sheet what the format definitions turn into. Some searches cover the
// whole style sheet, so the colours are chosen to differ from each other.
TEST_F(ExcelFileTest, FormatsReachTheFileWithFontFillAlignmentAndWrap) {
  ASSERT_TRUE(StartAnExcelFile());
  // A bold heading format at 1.5 times 10 points on a grey fill, and a number format whose
  // fill is only the style's default.
  const int32_t head = DefinedFormatNum0Based(0, "@", 1, 0, 1, 300, kExcelNoColour, 0xC0C0C0, 0x1F3A93, 1);
  const int32_t num = DefinedFormatNum0Based(0, "#,##0.000", 2, 1, 0, -1, kExcelNoColour, 0x00FF00, 0, 1);
  ASSERT_TRUE(SetACellStringWithFormat(1, 1, u"Word", head));
  ASSERT_TRUE(SetACellDoubleWithFormat(2, 1, 1.25, num));
  ASSERT_TRUE(SetACellString(3, 1, u"a long text"));
  ASSERT_TRUE(SetACellWordWrap(3, 1));
  ASSERT_TRUE(SetACellDouble(4, 1, 3));
  ASSERT_TRUE(FormatACellDefinedFormatNum(4, 1, num));
  const std::string out = PathOf("styles.xlsx");
  ASSERT_TRUE(SaveAnExcelFile(out)) << ExcelLastError();
  const TReadBook book(out);

  const std::string head_xf = book.CellXf(book.StyleOf(1, "A1"));
  EXPECT_NE(head_xf.find("horizontal=\"left\""), std::string::npos) << head_xf;
  // The height 300 is in twentieths of a point, and 300 / 20 is 15.
  EXPECT_NE(book.styles.find("<sz val=\"15\"/>"), std::string::npos);
  // The file holds colours as eight digits, with FF for opaque in front of the RRGGBB value.
  EXPECT_NE(book.styles.find("FF1F3A93"), std::string::npos);
  EXPECT_NE(book.styles.find("FFC0C0C0"), std::string::npos);
  EXPECT_EQ(book.styles.find("FF00FF00"), std::string::npos);  // a default fill is not painted
  EXPECT_EQ(book.FormatCodeOf(book.StyleOf(1, "A2")), "#,##0.000");
  EXPECT_NE(book.CellXf(book.StyleOf(1, "A2")).find("horizontal=\"right\""), std::string::npos);
  EXPECT_NE(book.CellXf(book.StyleOf(1, "A3")).find("wrapText=\"1\""), std::string::npos);
  // A4 got its value first and its format later, A2 both at once; the same look must lead to the
  // same style index.
  EXPECT_EQ(book.StyleOf(1, "A4"), book.StyleOf(1, "A2"));
}

// Covers the three ways mark-up can end up: runs of different looks, one look throughout, and tags
// that are dropped. The blanks around "=" in the first font tag belong to the test.
TEST_F(ExcelFileTest, HTMLStringsBecomeRichTextWithBoldAndColouredRuns) {
  ASSERT_TRUE(StartAnExcelFile());
  ASSERT_TRUE(SetACellHTMLString(1, 1, u"left <b><font color = \"#FF0000\">centre</font></b> right"));
  ASSERT_TRUE(SetACellHTMLString(2, 1, u"<font color=\"#0000FF\">all blue &lt;tag&gt;</font>"));
  ASSERT_TRUE(SetACellHTMLString(3, 1, u"<p>no <span>known</span> mark-up</p>"));
  const std::string out = PathOf("rich.xlsx");
  ASSERT_TRUE(SaveAnExcelFile(out)) << ExcelLastError();
  const TReadBook book(out);

  EXPECT_EQ(book.Value(1, "A1"), "left centre right");
  const std::string rich = book.SharedXmlOf(1, "A1");
  // The runs are "left ", "centre" in bold red and " right". Nested tags make one run with both
  // settings, not two.
  EXPECT_EQ(Occurrences(rich, "<r>"), 3u) << rich;
  EXPECT_NE(rich.find("<b/>"), std::string::npos) << rich;
  EXPECT_NE(rich.find("FFFF0000"), std::string::npos) << rich;
  // One look throughout: a plain text in a coloured cell format.
  EXPECT_EQ(book.Value(1, "A2"), "all blue <tag>");
  // The colour is in the cell's format here, so the string itself must hold no runs.
  EXPECT_EQ(book.SharedXmlOf(1, "A2").find("<r>"), std::string::npos);
  EXPECT_NE(book.styles.find("FF0000FF"), std::string::npos);
  EXPECT_EQ(book.Value(1, "A3"), "no known mark-up");
}

// The format is set while the cell is still blank, then a string and a number are written over it.
// The number must win and the format must remain.
TEST_F(ExcelFileTest, ValuesKeepTheCellsFormatAndLaterWritesReplaceEarlierOnes) {
  ASSERT_TRUE(StartAnExcelFile());
  const int32_t num = DefinedFormatNum0Based(0, "#,##0.0", 2, 1, 0, -1, kExcelNoColour, 0, 0, 1);
  ASSERT_TRUE(FormatACellDefinedFormatNum(1, 1, num));
  ASSERT_TRUE(SetACellString(1, 1, u"first"));
  ASSERT_TRUE(SetACellDouble(1, 1, 9.5));
  ASSERT_TRUE(SetACellDouble(2, 1, std::nan("")));
  ASSERT_TRUE(SetACellString(3, 1, std::u16string(40000, u'a')));
  const std::string out = PathOf("values.xlsx");
  ASSERT_TRUE(SaveAnExcelFile(out)) << ExcelLastError();
  const TReadBook book(out);
  EXPECT_EQ(book.Value(1, "A1"), "9.5");
  EXPECT_EQ(book.FormatCodeOf(book.StyleOf(1, "A1")), "#,##0.0");
  EXPECT_EQ(book.Value(1, "A2"), "NaN");  // a number a spreadsheet cannot hold
  // 40000 characters are cut to the 32767 that a cell holds.
  EXPECT_EQ(book.Value(1, "A3"), std::string(32767, 'a'));
}

// The first range is given from its bottom right corner and must come out as A1:G3. The second
// shares rows 2 and 3 with it and is refused.
TEST_F(ExcelFileTest, OverlappingMergesAreRefusedAndCornersMayComeInAnyOrder) {
  ASSERT_TRUE(StartAnExcelFile());
  EXPECT_TRUE(MergeCells(3, 7, 1, 1));
  EXPECT_FALSE(MergeCells(2, 2, 5, 5));
  EXPECT_FALSE(MergeCells(1, 1, 1048576, 16384));  // too many cells
  EXPECT_TRUE(MergeCells(4, 1, 4, 20));
  EXPECT_TRUE(MergeCells(6, 6, 6, 6));  // one cell: nothing to merge
  // Written after the merge: values and merges may come in any order until the workbook is saved.
  ASSERT_TRUE(SetACellString(4, 1, u"row four"));
  const std::string out = PathOf("merge.xlsx");
  ASSERT_TRUE(SaveAnExcelFile(out)) << ExcelLastError();
  const TReadBook book(out);
  const auto refs = Enclosed(book.Sheet(1), "<mergeCell ref=\"", "\"");
  // The merge of a single cell succeeded but must leave no entry here.
  EXPECT_EQ(refs, (std::vector<std::string>{"A1:G3", "A4:T4"}));
  EXPECT_EQ(book.Value(1, "A4"), "row four");
}

// Each of : [ / ] ? becomes "_", so the first name turns into "Key words_ _1_2__". The second
// sheet asks for that very name in other case and gets " (2)".
TEST_F(ExcelFileTest, SheetNamesAreMadeValidAndUnique) {
  ASSERT_TRUE(StartAnExcelFile());
  ASSERT_TRUE(SetAnActiveSheetname(u"Key words: [1/2]?"));
  EXPECT_EQ(AddASheet(u"key WORDS_ _1_2__"), 2);  // clashes with sheet 1 regardless of case
  EXPECT_EQ(AddASheet(u""), 3);
  EXPECT_EQ(AddASheet(u"A text name that is far longer than thirty-one characters"), 4);
  ASSERT_TRUE(SetAnActiveSheet(3));
  ASSERT_TRUE(SetAnActiveSheetname(u"Sheet3"));  // its own name is no clash
  const std::string out = PathOf("names.xlsx");
  ASSERT_TRUE(SaveAnExcelFile(out)) << ExcelLastError();
  const TReadBook book(out);
  // The long name is cut at 31 characters, which leaves the blank after "longer" at its end.
  EXPECT_EQ(book.sheet_names, (std::vector<std::string>{"Key words_ _1_2__", "key WORDS_ _1_2__ (2)", "Sheet3",
                                                        "A text name that is far longer "}));
  // The file counts tabs from 0, so sheet 3 is 2.
  EXPECT_NE(book.WorkbookXml().find("activeTab=\"2\""), std::string::npos);
}

// Saving leaves the workbook open, so it can be changed and saved again under the same name.
TEST_F(ExcelFileTest, SavingAgainReplacesTheFileAndClosingWritesNothing) {
  const std::string out = PathOf("again.xlsx");
  ASSERT_TRUE(StartAnExcelFile());
  ASSERT_TRUE(SetACellString(1, 1, u"one"));
  ASSERT_TRUE(SaveAnExcelFile(out));
  ASSERT_TRUE(SetACellString(1, 1, u"two"));
  ASSERT_TRUE(SaveAnExcelFile(out));
  EXPECT_TRUE(ExcelFileAssigned());
  EXPECT_EQ(TReadBook(out).Value(1, "A1"), "two");
  EXPECT_FALSE(SaveAnExcelFile(""));
  CloseAnExcelFile();
  EXPECT_FALSE(ExcelFileAssigned());
  // One entry in the folder: the two saves left no temporary file, and neither the save without a
  // name nor the closing added one.
  EXPECT_EQ(FileCount(), 1u);
}

// Fails every rename.
class TFailingRename : public TFileOps {
public:
  // Sets errno because the save reads its cause from there. All other operations are inherited, so
  // the temporary file really is written before this step fails.
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

TEST_F(ExcelFileTest, FailedRenameLeavesTheOldFileAndNoTemporaryFile) {
  const std::string out = PathOf("old.xlsx");
  Spit(out, "the old file");
  ASSERT_TRUE(StartAnExcelFile());
  ASSERT_TRUE(SetACellString(1, 1, u"new"));
  TFailingRename failing;
  TFileOps* old_ops = SetFileOps(&failing);
  const bool saved = SaveAnExcelFile(out);
  // Put back before anything is checked: `failing` is a local object and must not stay installed
  // once the test ends.
  SetFileOps(old_ops);
  EXPECT_FALSE(saved);
  // The message has to name the file the user asked for, not the temporary one.
  EXPECT_NE(ExcelLastError().find(out), std::string::npos) << ExcelLastError();
  EXPECT_EQ(Slurp(out), "the old file");
  EXPECT_EQ(FileCount(), 1u);
}

// The path runs through a plain file, so the temporary file cannot be created and the save stops
// at its first step.
TEST_F(ExcelFileTest, SaveUnderAFileInPlaceOfTheFolderFailsAndChangesNothing) {
  const std::string blocker = PathOf("results");
  Spit(blocker, "not a folder");
  ASSERT_TRUE(StartAnExcelFile());
  ASSERT_TRUE(SetACellString(1, 1, u"x"));
  EXPECT_FALSE(SaveAnExcelFile(blocker + "/book.xlsx"));
  EXPECT_NE(ExcelLastError().find("book.xlsx"), std::string::npos);
  EXPECT_EQ(Slurp(blocker), "not a folder");
  // The plain file is still the only entry.
  EXPECT_EQ(FileCount(), 1u);
}

// A file cannot be renamed over a folder, so this save gets as far as its last step with a real
// error from the system. The temporary file lies beside the folder and has to be gone again.
TEST_F(ExcelFileTest, SaveOverAFolderFailsAndLeavesItWithNoTemporaryFile) {
  const std::string folder = PathOf("book.xlsx");
  fs::create_directories(folder);
  Spit(folder + "/inside", "kept");
  ASSERT_TRUE(StartAnExcelFile());
  ASSERT_TRUE(SetACellString(1, 1, u"x"));
  EXPECT_FALSE(SaveAnExcelFile(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Slurp(folder + "/inside"), "kept");
  // Counts the folder itself; what is inside it is not counted.
  EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
}  // namespace corvane
