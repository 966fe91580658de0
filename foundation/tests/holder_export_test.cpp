/*
 * Exports small in-memory lists through a TCorvaneholder as text, XML, RTF and spreadsheet files
 * and checks what reaches the disk. The helpers at the top decode those files on their own, so
 * results are compared as plain lines, leaves or cells. The fixture gives each test a new
 * temporary directory, settings store, message sink, holder and list; a test then adds headings
 * and rows, sets export options on the holder, saves and reads back. File operations, the message
 * sink, the settings store, the panic state and the open workbook are process-wide, so whatever
 * changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zip.h>

#include "foundation/corvaneholder.h"
#include "foundation/statslist.h"
#include "foundation/tests/export_test_list.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingsrecords.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing_lists::DateCell;
using testing_lists::NumberCell;
using testing_lists::PositionsCell;
using testing_lists::TextCell;
using testing_lists::TExportTestList;

std::string Slurp(const fs::path& p) {
  // Binary mode keeps byte-order marks and CR LF pairs as they are on disk. A file that can't be
  // opened reads as an empty string.
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// UTF-16LE bytes after a byte-order mark, decoded.
std::u16string FromUtf16LE(const std::string& bytes) {
  std::u16string s;
  // Starts behind the two mark bytes without looking at them, and drops an odd last byte. The
  // casts to uint8_t stop a byte of 0x80 or more from being sign-extended into the other half of
  // the unit.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    s += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  return s;
}

// Splits at CR LF only. The rest after the last break is always added, so "a\r\n" gives "a" and
// "", and the exact line lists expected below also prove that a text export has no final line
// break.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t from = 0;
  for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

std::string Unescaped(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i);
    // The name lies between "&" and ";": for "&lt;" at 0 the semicolon is at 3 and the name is
    // substr(1, 2), "lt". A "#" name is read as a decimal code, so "&#9;" gives a tab.
    const std::string name = s.substr(i + 1, semi - i - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (!name.empty() && name[0] == '#') out += U8(std::u16string(1, static_cast<char16_t>(std::atoi(name.c_str() + 1))));
    // The loop's ++i then steps over the semicolon. Output is not scanned again, so "&amp;lt;"
    // becomes "&lt;" and not "<".
    i = semi;
  }
  return out;
}

// A small well-formedness check of XML without attributes: every element closes in order, names
// are XML names, text holds no bare "<" and every "&" starts a reference. Answers the text of each
// leaf element by its path ("a/b/c"), in document order, or nullopt when the document is broken.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseXml(const std::string& xml) {
  std::vector<std::pair<std::string, std::string>> leaves;
  std::vector<std::string> stack;
  // Raw characters since the last tag, with references still escaped; they are decoded only when a
  // leaf is stored.
  std::string text;
  // Narrower than XML itself: ASCII letters, digits and underscores only, not starting with a
  // digit. As a result "<a/>" and "<?xml ...?>" are also refused. The casts are needed because
  // isalpha and isalnum are undefined for negative char values.
  const auto nameOK = [](const std::string& n) {
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (char c : n)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
  };
  size_t i = 0;
  bool sawRoot = false;
  while (i < xml.size()) {
    if (xml[i] != '<') {
      if (xml[i] == '&') {
        const size_t semi = xml.find(';', i);
        // The semicolon must come at most ten characters after the ampersand, so that a bare "&"
        // is not excused by some semicolon far down the text.
        if (semi == std::string::npos || semi - i > 10) return std::nullopt;
      }
      // Outside the root element only white space may stand, which is why a caller has to strip a
      // byte-order mark first.
      if (stack.empty() && !std::isspace(static_cast<unsigned char>(xml[i]))) return std::nullopt;
      text += xml[i++];
      continue;
    }
    const size_t gt = xml.find('>', i);
    if (gt == std::string::npos) return std::nullopt;
    std::string tag = xml.substr(i + 1, gt - i - 1);
    i = gt + 1;
    if (!tag.empty() && tag[0] == '/') {
      tag.erase(0, 1);
      // The closing name must be that of the innermost open element, so "<a><b></a></b>" fails at
      // "</a>".
      if (stack.empty() || stack.back() != tag) return std::nullopt;
      std::string path;
      for (const std::string& s : stack) path += (path.empty() ? "" : "/") + s;
      // A container closes with only the white space after its last child in text, so it gives no
      // leaf. The path is built before the pop, while the element itself is still on the stack.
      if (text.find_first_not_of(" \t\r\n") != std::string::npos) leaves.push_back({path, Unescaped(text)});
      stack.pop_back();
    } else {
      // An opening tag with an empty stack after a root was seen would be a second root.
      if (!nameOK(tag) || (stack.empty() && sawRoot)) return std::nullopt;
      sawRoot = true;
      stack.push_back(tag);
    }
    // Cleared at every tag, or the indentation before a child would be counted as part of that
    // child's text.
    text.clear();
  }
  if (!stack.empty() || !sawRoot) return std::nullopt;
  return leaves;
}

// Reads one member of a zip archive whole. The answer is nullopt when the archive does not open,
// the member is absent or fewer bytes than its stated size arrive.
std::optional<std::string> ZipMember(const std::string& path, const std::string& member) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return std::nullopt;
  std::optional<std::string> out;
  zip_stat_t st;
  if (zip_stat(z, member.c_str(), 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, member.c_str(), 0)) {
      std::string bytes(static_cast<size_t>(st.size), '\0');
      if (zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) out = std::move(bytes);
      zip_fclose(f);
    }
  }
  // Frees the archive without writing anything back, which is all a read-only handle needs; the
  // member was closed before.
  zip_discard(z);
  return out;
}

// Finds the stretches between open and close from left to right, without nesting or overlap. With
// "<v>" and "</v>", the text "<v>3</v>" gives "3" and the search goes on at 8, behind the closing
// mark. An opening mark that is never closed ends the search.
std::vector<std::string> Enclosed(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> out;
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const size_t from = at + open.size();
    const size_t to = text.find(close, from);
    if (to == std::string::npos) break;
    out.push_back(text.substr(from, to - from));
    at = to + close.size();
  }
  return out;
}

// A workbook as a reader sees it: sheet names and the value of each cell ("A1" → text or number).
struct TReadBook {
  // sheetNames[i] and sheets[i] belong together, by the assumption that the i-th name in the
  // workbook is stored as sheet(i+1).xml.
  std::vector<std::string> sheetNames;
  std::vector<std::map<std::string, std::string>> sheets;

  explicit TReadBook(const std::string& path) {
    // A missing member counts as empty text, so an unreadable file yields no sheets and the test
    // fails on its sheet names.
    const std::string workbook = ZipMember(path, "xl/workbook.xml").value_or("");
    for (const auto& n : Enclosed(workbook, "<sheet name=\"", "\"")) sheetNames.push_back(Unescaped(n));
    std::vector<std::string> shared;
    for (const auto& si : Enclosed(ZipMember(path, "xl/sharedStrings.xml").value_or(""), "<si>", "</si>")) {
      std::string text;
      // The opening mark is "<t" without ">" because the tag may carry attributes; what is left of
      // the tag is cut off at the first ">". The runs of one entry are joined, since cells refer
      // to the entry as a whole by its index.
      for (const auto& t : Enclosed(si, "<t", "</t>")) text += Unescaped(t.substr(t.find('>') + 1));
      shared.push_back(text);
    }
    for (size_t n = 1; n <= sheetNames.size(); ++n) {
      std::map<std::string, std::string> cells;
      const std::string xml = ZipMember(path, "xl/worksheets/sheet" + std::to_string(n) + ".xml").value_or("");
      for (size_t at = xml.find("<c r=\""); at != std::string::npos; at = xml.find("<c r=\"", at + 1)) {
        const size_t gt = xml.find('>', at);
        if (xml[gt - 1] == '/') continue;  // a blank cell
        const std::string open = xml.substr(at, gt - at);
        const std::string c = xml.substr(at, xml.find("</c>", gt) - at);
        // The 6 is the length of "<c r=\"" before the reference. In "<c r=\"B7\" t=\"s\"" the next
        // quote is at 8, so substr(6, 2) gives "B7".
        const std::string ref = open.substr(6, open.find('"', 6) - 6);
        const auto v = Enclosed(c, "<v>", "</v>");
        if (v.empty()) continue;
        const bool isShared = open.find("t=\"s\"") != std::string::npos;
        // With t="s" the value is an index into the shared strings, otherwise it is the content
        // itself. at() throws on an index outside the table instead of reading past it.
        cells[ref] = isShared ? shared.at(static_cast<size_t>(std::stoul(v.front()))) : v.front();
      }
      sheets.push_back(std::move(cells));
    }
  }
  // Sheets count from 1 here. A missing sheet answers "<no sheet>" and a missing cell "", so a
  // check for an empty cell can't pass just because its sheet was never made.
  std::string At(size_t sheet, const std::string& ref) const {
    if (sheet < 1 || sheet > sheets.size()) return "<no sheet>";
    const auto it = sheets[sheet - 1].find(ref);
    return it == sheets[sheet - 1].end() ? "" : it->second;
  }
};

// Fails as the system call does on a disk error, with -1 and errno set. Only Rename is replaced,
// so a save runs up to the point where its result should take the place of the target file.
class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

// Installs file operations for one scope and puts the former ones back, also when a fatal
// assertion leaves the test early. Declare it after the operations it installs, so that it is
// destroyed first and no dangling pointer stays in place.
struct TOpsGuard {
  TFileOps* old;
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

class HolderExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cvexport-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    // The store, the tool and the sink are in place before the holder is built with the default
    // text settings.
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    fOldSink = SetMessageSink(&fSink);
    CloseAnExcelFile();
    fHolder = std::make_unique<TCorvaneholder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                               TOnFileInformation{}, DefaultTextSettings(), false, false, nullptr,
                                               nullptr);
    // Two decimals are why 12.3456 is expected as 12.35 in the text, XML and RTF exports.
    fHolder->SetDecimalPlaces(2);
    fList = std::make_unique<TExportTestList>(fHolder.get());
  }
  void TearDown() override {
    // The list was built with a plain pointer to the holder, so it goes first.
    fList.reset();
    fHolder.reset();
    CloseAnExcelFile();
    // A test may have left the state at kStopNow, which would stop the exports of the tests after
    // it.
    SetPanicState(kRunOn);
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    // The error_code form keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  // N, Word, Freq, Share, Date and a hidden column; three rows.
  void FillWordList() {
    TExportTestList& l = *fList;
    l.AddHeading(u"N", 0, true, kCellNumber);
    l.AddHeading(u"Word", 1);
    l.AddHeading(u"Freq.", 2, true, kCellNumber);
    l.AddHeading(u"Share %", 3, true, kCellNumber);
    l.AddHeading(u"Date", 4, false, kCellDate);
    l.AddHeading(u"Hidden", 5, false, kCellText, false);
    l.AddRow({{}, TextCell(u"cat", u"<n>"), NumberCell(5), NumberCell(12.3456, 1), DateCell(2451545.0), TextCell(u"h")});
    // Holds the characters that XML must escape, and 2.6, which the Freq. column shows as 3.
    l.AddRow({{}, TextCell(u"a&b \"x\" <y>"), NumberCell(2.6), NumberCell(0.5, 1), DateCell(0), TextCell(u"h")});
    // The tab inside the word would look like a separator in the text export, so a space is
    // expected in its place. kNoValue has to come out as an empty field, not as a number.
    l.AddRow({{}, TextCell(u"tab\there"), NumberCell(kNoValue), NumberCell(kNoValue, 1), DateCell(0), TextCell(u"h")});
  }

  // Each export of the holder by its form.
  bool Save(int format, const std::string& path) {
    switch (format) {
      case kSaveAsText: return fHolder->SaveListAsTXT(*fList, path);
      case kSaveAsXML: return fHolder->SaveListAsXML(*fList, path);
      case kSaveAsRTF: return fHolder->SaveListAsRTF(*fList, path);
      default: return fHolder->SaveListAsExcel(*fList, path);
    }
  }
  // Counts the direct entries of the test directory, which shows up temporary files that a save
  // left there.
  size_t FileCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(fDir), {})); }

  fs::path fDir;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  std::unique_ptr<TCorvaneholder> fHolder;
  std::unique_ptr<TExportTestList> fList;
};

constexpr int kAllFormats[] = {kSaveAsText, kSaveAsXML, kSaveAsRTF, kSaveAsSpreadsheet};

TEST_F(HolderExportTest, TextGivesTheHeadingsThenOneLinePerRow) {
  FillWordList();
  const fs::path file = fDir / "list.txt";
  ASSERT_TRUE(fHolder->SaveListAsTXT(*fList, file.string())) << fHolder->LastError();
  const std::string bytes = Slurp(file);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::vector<std::u16string> lines = SplitLines(FromUtf16LE(bytes));
  // The hidden column is absent by default. The last row keeps its separators around the two empty
  // numbers, so the date stays in the fifth field.
  const std::vector<std::u16string> expected = {
      u"N\tWord\tFreq.\tShare %\tDate",
      u"1\t<n>cat\t5\t12.35\t2000-01-01",
      u"2\ta&b \"x\" <y>\t3\t0.50\t??",
      u"3\ttab here\t\t\t??",
  };
  EXPECT_EQ(lines, expected);
  // The list's exporting flag must be down again once the save returns.
  EXPECT_FALSE(fList->exporting);
}

TEST_F(HolderExportTest, TextOfChosenRowsAndColumns) {
  FillWordList();
  // Rows are indexes from 0 and come out in the order given: 2, then 0, with 99 skipped because it
  // is out of range.
  fHolder->SetExportRows({2, 0, 99});
  // Columns keep the list's own order, whatever the order here, and naming the hidden column 5 is
  // enough to export it.
  fHolder->SetExportColumns({2, 1, 5});
  const fs::path file = fDir / "some.txt";
  ASSERT_TRUE(fHolder->SaveListAsTXT(*fList, file.string())) << fHolder->LastError();
  const std::vector<std::u16string> expected = {u"Word\tFreq.\tHidden", u"tab here\t\th", u"<n>cat\t5\th"};
  EXPECT_EQ(SplitLines(FromUtf16LE(Slurp(file))), expected);
}

TEST_F(HolderExportTest, HeadingsLeftOutAndAnotherSeparatorInEveryForm) {
  FillWordList();
  fHolder->SetExportHeadings(false);
  fHolder->SetExportSeparator(u";");
  fHolder->SetExportColumns({1, 2});
  const fs::path text = fDir / "no-headings.txt";
  ASSERT_TRUE(fHolder->SaveListAsTXT(*fList, text.string())) << fHolder->LastError();
  const std::vector<std::u16string> expected = {u"<n>cat;5", u"a&b \"x\" <y>;3", u"tab here;"};
  EXPECT_EQ(SplitLines(FromUtf16LE(Slurp(text))), expected);
  const fs::path xml = fDir / "no-headings.xml";
  ASSERT_TRUE(fHolder->SaveListAsXML(*fList, xml.string())) << fHolder->LastError();
  const std::string x = Slurp(xml);
  // Row0 is the element of the headings. Without it the data rows still count from Row1.
  EXPECT_EQ(x.find("<Row0>"), std::string::npos);
  EXPECT_NE(x.find("<Row1>"), std::string::npos);
}

TEST_F(HolderExportTest, TextMarksTheThousandsOfNumbersOnly) {
  fList->AddHeading(u"Word", 1);
  fList->AddHeading(u"Freq.", 2, true, kCellNumber);
  // The same kind of digits in a text cell must stay unmarked: "12345" is a word here, not a
  // quantity.
  fList->AddRow({{}, TextCell(u"12345"), NumberCell(1234567)});
  // Three digits and a sign: the minus must not count as a fourth digit and give "-,999".
  fList->AddRow({{}, TextCell(u"x"), NumberCell(-999)});
  fHolder->SetExportThousands(true);
  const fs::path file = fDir / "thousands.txt";
  ASSERT_TRUE(fHolder->SaveListAsTXT(*fList, file.string())) << fHolder->LastError();
  const std::vector<std::u16string> expected = {u"Word\tFreq.", u"12345\t1,234,567", u"x\t-999"};
  EXPECT_EQ(SplitLines(FromUtf16LE(Slurp(file))), expected);
}

TEST_F(HolderExportTest, TextKeepsEmptyLeadingFieldsInStep) {
  fList->AddHeading(u"Word", 1);
  fList->AddHeading(u"Freq.", 2, true, kCellNumber);
  fList->AddRow({{}, TextCell(u""), NumberCell(4)});
  const fs::path file = fDir / "empty-field.txt";
  ASSERT_TRUE(fHolder->SaveListAsTXT(*fList, file.string()));
  // The empty first field still needs its separator, otherwise 4 would slide under Word.
  const std::vector<std::u16string> expected = {u"Word\tFreq.", u"\t4"};
  EXPECT_EQ(SplitLines(FromUtf16LE(Slurp(file))), expected);
}

TEST_F(HolderExportTest, XMLParsesBackWithEveryCellEscaped) {
  FillWordList();
  const fs::path file = fDir / "list.xml";
  ASSERT_TRUE(fHolder->SaveListAsXML(*fList, file.string())) << fHolder->LastError();
  const std::string bytes = Slurp(file);
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.back(), '\n');
  // The UTF-8 mark of three bytes is cut off first, as ParseXml refuses any text before the root.
  const auto leaves = ParseXml(bytes.substr(3));
  ASSERT_TRUE(leaves.has_value()) << bytes;
  const std::string base = "Corvane_Tools/Word_list/";
  // An element name is the heading made fit for XML plus the column number, with no number for
  // column 0: "Freq." in column 2 gives Freq_2 and "Share %" in column 3 gives Share_percent3.
  // Each value stands between quotes of its own.
  const std::vector<std::pair<std::string, std::string>> firstRows = {
      {base + "Row0/N", "\"N\""},
      {base + "Row0/Word1", "\"Word\""},
      {base + "Row0/Freq_2", "\"Freq.\""},
      {base + "Row0/Share_percent3", "\"Share %\""},
      {base + "Row0/Date4", "\"Date\""},
      {base + "Row1/N", "\"1\""},
      {base + "Row1/Word1", "\"<n>cat\""},
      {base + "Row1/Freq_2", "\"5\""},
      {base + "Row1/Share_percent3", "\"12.35\""},
      {base + "Row1/Date4", "\"2000-01-01\""},
      {base + "Row2/N", "\"2\""},
      {base + "Row2/Word1", "\"a&b \"x\" <y>\""},
  };
  ASSERT_GE(leaves->size(), firstRows.size());
  for (size_t i = 0; i < firstRows.size(); ++i) EXPECT_EQ((*leaves)[i], firstRows[i]) << i;
  // Four rows, the headings included, with five visible columns make 20 leaves.
  EXPECT_EQ(leaves->size(), 4u * 5u);  // an empty cell still holds its quotes
}

TEST_F(HolderExportTest, XMLOfAListWithoutEntriesIsRefused) {
  fList->AddHeading(u"Word", 1);
  const fs::path file = fDir / "empty.xml";
  EXPECT_FALSE(fHolder->SaveListAsXML(*fList, file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(fHolder->LastError().find("empty"), std::string::npos) << fHolder->LastError();
}

TEST_F(HolderExportTest, RTFHasTheTitleLinesThenAParagraphPerRow) {
  FillWordList();
  // Braces and backslashes are control characters in RTF, so this name breaks the document unless
  // each one is escaped.
  fHolder->OpenedFilename = "/data/{odd}\\name.lst";
  TRTFText rtf;
  const fs::path file = fDir / "list.rtf";
  ASSERT_TRUE(fHolder->SaveListAsRTF(*fList, file.string(), rtf)) << fHolder->LastError();
  EXPECT_EQ(Slurp(file), rtf.RTF());
  const std::vector<std::u16string> lines = SplitLines(rtf.PlainText());
  ASSERT_EQ(lines.size(), 3u + 4u + 1u);  // the last paragraph end leaves an empty line
  EXPECT_EQ(lines[0], u"Corvane Tools");
  EXPECT_EQ(lines[1], u"Word list");
  EXPECT_EQ(lines[2], u"/data/{odd}\\name.lst");
  // In RTF a tab follows every cell, the last one too, unlike in the text export.
  EXPECT_EQ(lines[3], u"N\tWord\tFreq.\tShare %\tDate\t");
  EXPECT_EQ(lines[4], u"1\t<n>cat\t5\t12.35\t2000-01-01\t");
  const std::string text = rtf.RTF();
  EXPECT_NE(text.find("/data/\\{odd\\}\\\\name.lst"), std::string::npos);
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the character after a backslash, so an escaped brace does not count. The remaining
    // braces must never close more groups than are open and must end at depth 0.
    if (text[i] == '\\') ++i;
    else if (text[i] == '{') ++depth;
    else if (text[i] == '}') {
      ASSERT_GE(--depth, 0);
    }
  }
  EXPECT_EQ(depth, 0);
}

TEST_F(HolderExportTest, SpreadsheetHoldsTheTitleHeadingsAndCells) {
  FillWordList();
  const fs::path file = fDir / "list.xlsx";
  ASSERT_TRUE(fHolder->SaveListAsExcel(*fList, file.string())) << fHolder->LastError();
  EXPECT_EQ(fList->ExcelHeaderRows, 3);
  const TReadBook book(file.string());
  ASSERT_EQ(book.sheetNames, std::vector<std::string>{"Corvane Word list"});
  EXPECT_EQ(book.At(1, "A1"), "Corvane Tools: Word list");
  // Headings in row ExcelHeaderRows + 4, title-cased; the rows below.
  EXPECT_EQ(book.At(1, "B7"), "Word");
  EXPECT_EQ(book.At(1, "D7"), "Share %");
  EXPECT_EQ(book.At(1, "A8"), "1");
  EXPECT_EQ(book.At(1, "B8"), "<n>cat");
  EXPECT_EQ(book.At(1, "C8"), "5");
  // Compared as a number because the sheet keeps the full value; the two decimals set on the
  // holder do not round it.
  EXPECT_EQ(std::stod(book.At(1, "D8")), 12.3456);
  EXPECT_EQ(book.At(1, "E8"), "2000-01-01");
  EXPECT_EQ(book.At(1, "B9"), "a&b \"x\" <y>");
  EXPECT_EQ(book.At(1, "C9"), "3");  // 2.6 as the whole number 3
  EXPECT_EQ(book.At(1, "C10"), "");  // no value: an empty cell
  EXPECT_EQ(book.At(1, "F7"), "");   // the hidden column is left out
  EXPECT_TRUE(ExcelFileAssigned());  // the caller closes it
}

TEST_F(HolderExportTest, FirstPlotCellMakesThePositionsSheetAndLaterOnesAddRows) {
  fList->AddHeading(u"N", 0, true, kCellNumber);
  fList->AddHeading(u"Word", 1);
  fList->AddHeading(u"Plot", 2, false, kCellPlotPositions);
  fList->AddRow({{}, TextCell(u"cat"), PositionsCell(u"cat", {10, 20, 30})});
  fList->AddRow({{}, TextCell(u"dog"), PositionsCell(u"dog", {5})});
  const fs::path file = fDir / "plot.xlsx";
  ASSERT_TRUE(fHolder->SaveListAsExcel(*fList, file.string())) << fHolder->LastError();
  const TReadBook book(file.string());
  // The extra parentheses keep the comma between the braces from splitting the macro's arguments.
  ASSERT_EQ(book.sheetNames, (std::vector<std::string>{"Corvane Word list", "positions"}));
  EXPECT_EQ(book.At(1, "F8"), "plot details: see the next worksheet");
  // The note that points to the other sheet stands beside the first entry only; the second plot
  // cell just adds row 10 to the sheet that already exists.
  EXPECT_EQ(book.At(1, "F9"), "");
  EXPECT_EQ(book.At(2, "B7"), "file name");
  EXPECT_EQ(book.At(2, "C7"), "Positions");
  // Entries start at row 9 with number, name and then one position per column from C on. D10 is
  // empty since "dog" has a single position.
  const std::vector<std::pair<std::string, std::string>> cells = {
      {"A9", "1"}, {"B9", "cat"}, {"C9", "10"}, {"D9", "20"}, {"E9", "30"},
      {"A10", "2"}, {"B10", "dog"}, {"C10", "5"}, {"D10", ""}};
  for (const auto& [ref, value] : cells) EXPECT_EQ(book.At(2, ref), value) << ref;
}

TEST_F(HolderExportTest, TimeLineCellsGoToATimeLineSheet) {
  fList->AddHeading(u"N", 0, true, kCellNumber);
  fList->AddHeading(u"Word", 1);
  fList->AddHeading(u"Time line", 2, false, kCellTimeLine);
  fList->fPeriods = {u"2000", u"2001"};
  fList->fPeriodWords = {100, 200};
  fList->AddRow({{}, TextCell(u"cat"), PositionsCell(u"cat", {3, 4}, kCellTimeLine)});
  const fs::path file = fDir / "time.xlsx";
  ASSERT_TRUE(fHolder->SaveListAsExcel(*fList, file.string())) << fHolder->LastError();
  const TReadBook book(file.string());
  ASSERT_EQ(book.sheetNames, (std::vector<std::string>{"Corvane Word list", "time line"}));
  // Periods run from column D: their names in row 3, their word counts in row 4 and the hits of
  // the first entry in row 5.
  const std::vector<std::pair<std::string, std::string>> cells = {
      {"B3", "search word"}, {"D3", "2000"}, {"E3", "2001"}, {"C4", "words"}, {"D4", "100"},
      {"E4", "200"},         {"C5", "hits"}, {"A5", "1"},    {"B5", "cat"},   {"D5", "3"}, {"E5", "4"}};
  for (const auto& [ref, value] : cells) EXPECT_EQ(book.At(2, ref), value) << ref;
}

TEST_F(HolderExportTest, FailedSaveLeavesTheOldFileInEveryForm) {
  FillWordList();
  for (int format : kAllFormats) {
    const fs::path file = fDir / ("old." + std::to_string(format));
    { std::ofstream(file) << "the old file"; }
    {
      TFailingRename failing;
      TOpsGuard guard(&failing);
      EXPECT_FALSE(Save(format, file.string())) << format;
    }
    EXPECT_EQ(Slurp(file), "the old file") << format;
    EXPECT_FALSE(fHolder->LastError().empty()) << format;
    // A failed save must close its workbook itself, while a successful one leaves it open; hence
    // the CloseAnExcelFile call before the next round.
    EXPECT_FALSE(ExcelFileAssigned()) << format;
    EXPECT_FALSE(fList->exporting);
    // Then a save that works replaces it.
    EXPECT_TRUE(Save(format, file.string())) << format << ": " << fHolder->LastError();
    EXPECT_NE(Slurp(file), "the old file") << format;
    CloseAnExcelFile();
    // With the target removed, anything still counted after the loop is a leftover of a save.
    fs::remove(file);
  }
  EXPECT_EQ(FileCount(), 0u);  // no temporary file is left behind
}

TEST_F(HolderExportTest, EmptyListOrNoColumnWritesNothingInEveryForm) {
  fList->AddHeading(u"Word", 1);
  for (int format : kAllFormats) {
    const fs::path file = fDir / ("empty." + std::to_string(format));
    { std::ofstream(file) << "keep"; }
    EXPECT_FALSE(Save(format, file.string())) << format;
    EXPECT_NE(fHolder->LastError().find("the list is empty"), std::string::npos) << fHolder->LastError();
    EXPECT_EQ(Slurp(file), "keep");
  }
  // With one row the list passes the check for emptiness, so the check for columns is reached.
  // Column 7 does not exist, which leaves nothing to export.
  fList->AddRow({{}, TextCell(u"cat")});
  fHolder->SetExportColumns({7});
  for (int format : kAllFormats) {
    const fs::path file = fDir / ("nocolumn." + std::to_string(format));
    EXPECT_FALSE(Save(format, file.string())) << format;
    EXPECT_NE(fHolder->LastError().find("no column"), std::string::npos) << fHolder->LastError();
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_FALSE(ExcelFileAssigned());
}

TEST_F(HolderExportTest, StoppedExportWritesNothing) {
  FillWordList();
  // The list is filled, so the stop is the only reason for a refusal. TearDown sets the state
  // back.
  SetPanicState(kStopNow);
  for (int format : kAllFormats) {
    const fs::path file = fDir / ("stopped." + std::to_string(format));
    EXPECT_FALSE(Save(format, file.string())) << format;
    EXPECT_NE(fHolder->LastError().find("stopped"), std::string::npos) << fHolder->LastError();
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_FALSE(ExcelFileAssigned());
}

TEST_F(HolderExportTest, SpreadsheetOfTooManyCellsIsRefusedBeforeItIsBuilt) {
  FillWordList();
  // The rows are only claimed, not stored: 5,000,003 rows of five columns come to over 25 million
  // cells, and the refusal has to come from that count alone.
  fList->fExtraRows = 5'000'000;  // rows the list claims, with five exported columns
  const fs::path file = fDir / "huge.xlsx";
  EXPECT_FALSE(fHolder->SaveListAsExcel(*fList, file.string()));
  EXPECT_NE(fHolder->LastError().find("export the list as text instead"), std::string::npos) << fHolder->LastError();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(ExcelFileAssigned());
}

TEST_F(HolderExportTest, StatsFilenameCellsShowTheTextsAsFiles) {
  const fs::path text = fDir / "a.txt";
  { std::ofstream(text) << "a"; }
  TCVStatsList stats(fHolder.get(), CurrentSignature(kToolKeyWords));
  stats.SetGridHeadings(CopyOfBaseHeadings(kListStatistics));
  TOne_text_stats_rec r;
  r.filename = U16(text.string());
  r.textual_date = 2451545.0;
  stats.AddEntry(r);

  // The arguments are list, column and row. Rows count from 1 here, with row 0 for the heading,
  // unlike the indexes of SetExportRows. The status is kFilePresent because the file was really
  // created above.
  const TGrid_data_rec file = fHolder->AStatsFilenameDataRec(&stats, 1, 1);
  EXPECT_EQ(file.fText, U16(text.string()));
  EXPECT_TRUE(file.fMainColumn);
  EXPECT_EQ(file.fValue, 2451545.0);
  EXPECT_EQ(file.fFileStatus, kFilePresent);
  const TGrid_data_rec number = fHolder->AStatsFilenameDataRec(&stats, 0, 1);
  EXPECT_EQ(number.fValue, 1);
  EXPECT_FALSE(fHolder->AStatsFilenameDataRec(&stats, 1, 0).fText.empty());
  // Row 2 lies past the single entry and gives an empty record, as does a list that is not a
  // statistics list.
  EXPECT_TRUE(fHolder->AStatsFilenameDataRec(&stats, 1, 2).fText.empty());
  EXPECT_TRUE(fHolder->AStatsFilenameDataRec(fList.get(), 1, 1).fText.empty());
  Global_Busy_Dont_Show_Data = true;
  EXPECT_TRUE(fHolder->AStatsFilenameDataRec(&stats, 1, 1).fText.empty());
  // TearDown does not touch this flag, so it is put back here; EXPECT checks do not end the test,
  // so this line is reached.
  Global_Busy_Dont_Show_Data = false;
}

// The export list with its number cells as its numerical data, so that it can total them.
class TTotalledExportList : public TExportTestList {
public:
  using TExportTestList::TExportTestList;
  // The base result stands for column 0, for invalid rows and for cells of another kind, which is
  // why dates get no total.
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override {
    TExportTestList::NumericalData(trueColumn, row, result);
    if (trueColumn == 0 || !ValidIndex(row)) return;
    TGrid_data_rec cell;
    DrawgridDataRec(trueColumn, row, cell, GridKind());
    if (cell.fValueKind == kCellNumber) result.fValue = static_cast<float>(cell.fValue);
  }
};

TEST_F(HolderExportTest, SpreadsheetPutsTheColumnTotalsAboveTheHeadings) {
  // Replaces the fixture's list before FillWordList, which fills whatever fList points to.
  fList = std::make_unique<TTotalledExportList>(fHolder.get());
  FillWordList();
  fList->ComputeColumnTotals();
  ASSERT_EQ(fList->ColumnTotalRows(), 1);
  const fs::path file = fDir / "totals.xlsx";
  ASSERT_TRUE(fHolder->SaveListAsExcel(*fList, file.string())) << fHolder->LastError();
  // The totals take one more header row, 4 instead of 3, so the headings move to row 4 + 4 = 8 and
  // the data to row 9.
  EXPECT_EQ(fList->ExcelHeaderRows, 4);
  const TReadBook book(file.string());
  EXPECT_EQ(book.At(1, "A1"), "Word list (with column totals)");
  EXPECT_EQ(book.At(1, "B4"), "Total: ");  // the caption at the word column
  // The tolerance is needed because each value passes through a float on its way to the total.
  EXPECT_NEAR(std::stod(book.At(1, "C4")), 5 + 2.6, 1e-6);  // the row without a value adds nothing
  EXPECT_NEAR(std::stod(book.At(1, "D4")), 12.3456 + 0.5, 1e-5);
  EXPECT_EQ(book.At(1, "E4"), "");  // dates are not totalled
  EXPECT_EQ(book.At(1, "B8"), "Word");  // the headings one row lower
  EXPECT_EQ(book.At(1, "B9"), "<n>cat");
}

}  // namespace
}  // namespace corvane
