/*
 * Checks how one grid cell becomes plain text, HTML, XML and RTF. The free functions that round
 * numbers, split a line and colour markup are called directly, while the cell methods run through
 * a TExportTestList built on the fixture's holder. The fixture puts in its own in-memory settings
 * store, because the width of concordance lines and the export colours are set through
 * process-wide calls and not passed as arguments. Expected strings are written out in full, so a
 * change of rounding, escaping or tab placement shows up here.
 */
#include "foundation/cell_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/cvbaseholder.h"
#include "foundation/tests/export_test_list.h"
#include "platform/excel/excelhtml.h"
#include "platform/runtime/identity.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

using testing_lists::ConcCell;
using testing_lists::DateCell;
using testing_lists::NumberCell;
using testing_lists::TextCell;
using testing_lists::TExportTestList;

// The store is installed before the sharing and tool calls so that they already find it in place.
// The holder's two decimal places are what turn 0.126 into 0.13 in the text test.
class CellExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    fHolder.SetDecimalPlaces(2);
  }
  // Undoes the process-wide bindings, so a later test does not start with this test's store.
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  std::shared_ptr<TMemorySettingsStore> fStore;
  TCVBaseHolder fHolder;
};

TEST(CellValueToText, TurnsNumbersAndDatesIntoText) {
  struct TCase {
    TGrid_data_rec cell;
    int32_t decimals;
    std::u16string text;
  };
  // kNumberShownAsText means that the text already in fText wins. Formatted with two decimals,
  // 0.00001 would come out as 0.00.
  TGrid_data_rec shown = NumberCell(0.00001, kNumberShownAsText);
  shown.fText = u"1.0E-05";
  // A second argument of 0 to NumberCell gives a whole number whatever c.decimals says; with
  // another value c.decimals sets the places, so 3.14159 with 4 and 3 becomes 3.142. Rounding goes
  // away from zero for -2.6, and the two blank markers and NaN give empty text.
  const TCase cases[] = {
      {NumberCell(2.6, 0), 2, u"3"},
      {NumberCell(-2.6, 0), 2, u"-3"},
      {NumberCell(1234567.0, 0), 2, u"1234567"},
      {NumberCell(3.14159, 1), 2, u"3.14"},
      {NumberCell(3.14159, 4), 3, u"3.142"},
      {NumberCell(7, 2), 0, u"7"},
      {NumberCell(kNoValue, 0), 2, u""},
      {NumberCell(kZeroPositionBlank, 1), 2, u""},
      {NumberCell(std::nan(""), 1), 2, u""},
      {shown, 2, u"1.0E-05"},
      {DateCell(0), 2, u"??"},
      {DateCell(2451545.0), 2, u"2000-01-01"},
      {TextCell(u"word"), 2, u"word"},
  };
  for (const TCase& c : cases) {
    // CellValueToText changes the cell in place, so it works on a copy of the const case.
    TGrid_data_rec cell = c.cell;
    CellValueToText(cell, c.decimals);
    EXPECT_EQ(cell.fText, c.text) << cell.fValue;
    EXPECT_EQ(cell.fValueKind, kCellText);
  }
}

TEST(LineInThreeSections, CutsAtTheCentreAndClampsOffsets) {
  const auto s = LineInThreeSections(u"the cat sat", 4, 3);
  EXPECT_EQ(s.left, u"the ");
  EXPECT_EQ(s.centre, u"cat");
  EXPECT_EQ(s.right, u" sat");
  // Offset 10 is clamped to the line's length of 3, so the whole line falls to the left and
  // nothing remains for the centre.
  const auto past = LineInThreeSections(u"abc", 10, 5);
  EXPECT_EQ(past.left, u"abc");
  EXPECT_EQ(past.centre, u"");
  // Only the offset is raised to 0; the length stays 2 and is not shortened by the three missing
  // units, so the centre is "ab".
  const auto before = LineInThreeSections(u"abc", -3, 2);
  EXPECT_EQ(before.left, u"");
  EXPECT_EQ(before.centre, u"ab");
  EXPECT_EQ(before.right, u"c");
}

TEST(HTMLColouredCellText, EscapesAmpersandsAsWellAsAngleBrackets) {
  // The raw text already contains an entity. If only the angle brackets were escaped, reading the
  // markup back would turn it into "AT&T".
  TGrid_data_rec cell = TextCell(u"AT&amp;T <b>", u"<p>", u"&");
  TExportColours colours;
  colours.text = 0x112233;
  colours.tag = 0xA0B0C0;
  const std::u16string html = HTMLColouredCellText(cell, colours);
  EXPECT_NE(html.find(u"<font color = \"#A0B0C0\">&lt;p&gt;</font>"), std::u16string::npos) << U8(html);
  EXPECT_NE(html.find(u"<font color = \"#112233\">"), std::u16string::npos);
  // The spreadsheet reads back exactly the cell's text, the "&amp;" in it included.
  EXPECT_EQ(HTMLCellPlainText(html), u"<p>AT&amp;T <b>&");
  cell.fTextColour = 0x00FF00;
  EXPECT_NE(HTMLColouredCellText(cell, colours).find(u"#00FF00"), std::u16string::npos);
  // An empty cell gives no markup at all, not an empty font element.
  EXPECT_EQ(HTMLColouredCellText(TextCell(u""), colours), u"");
}

TEST(ColourAsHex6, GivesSixDigits) {
  EXPECT_EQ(ColourAsHex6(0x1F3A93), u"1F3A93");
  EXPECT_EQ(ColourAsHex6(0x0000FF), u"0000FF");
  // A negative colour becomes black; printed as an unsigned number it would have eight digits.
  EXPECT_EQ(ColourAsHex6(-1), u"000000");
}

TEST_F(CellExportTest, TextCellsKeepToOneFieldWithTheirAffixes) {
  TExportTestList list(&fHolder);
  EXPECT_EQ(list.DoExportaCellToTXT(NumberCell(2.6, 0), 1, 2), u"3");
  EXPECT_EQ(list.DoExportaCellToTXT(NumberCell(0.126, 1), 1, 2), u"0.13");
  EXPECT_EQ(list.DoExportaCellToTXT(DateCell(0), 1, 3), u"??");
  EXPECT_EQ(list.DoExportaCellToTXT(TextCell(u"cat", u"<n>", u"</n>"), 1, 1), u"<n>cat</n>");
  // The tab, the carriage return and the line feed each become one space, hence the two spaces
  // before "here". A raw tab or line break would start a new field or row.
  EXPECT_EQ(list.DoExportaCellToTXT(TextCell(u"two\tlines\r\nhere"), 1, 1), u"two lines  here");
  EXPECT_EQ(list.DoExportaCellToTXT(ConcCell(u"the cat sat", 4, 3), 1, 4), u"the cat sat");
}

TEST_F(CellExportTest, ConcordanceLinesKeepHalfTheExportedCharactersOnEachSide) {
  TExportTestList list(&fHolder);
  const std::u16string left(100, u'l');
  const std::u16string right(70, u'r');
  const TGrid_data_rec cell = ConcCell(left + u"NODE" + right, 100, 4);

  // Zero switches the cut off, so sides of unequal length come back whole.
  SetConcCharactersForTextOnly(0);
  auto whole = list.ConcLinein3Sections(cell);
  EXPECT_EQ(whole.left, left);
  EXPECT_EQ(whole.centre, u"NODE");
  EXPECT_EQ(whole.right, right);

  // The 80 characters are shared by the two sides, 40 each; the centre is not counted, so the
  // exported line is 84 units long.
  SetConcCharactersForTextOnly(80);
  auto cut = list.ConcLinein3Sections(cell);
  EXPECT_EQ(cut.left, std::u16string(40, u'l'));
  EXPECT_EQ(cut.right, std::u16string(40, u'r'));
  EXPECT_EQ(list.ExportedConcLineToTXT(cell), std::u16string(40, u'l') + u"NODE" + std::u16string(40, u'r'));

  // A short side stays whole.
  auto shortSide = list.ConcLinein3Sections(ConcCell(u"ab NODE cd", 3, 4));
  EXPECT_EQ(shortSide.left, u"ab ");
  EXPECT_EQ(shortSide.right, u" cd");
}

TEST_F(CellExportTest, ConcordanceLineFromItsStartPositionIsTrimmed) {
  TExportTestList list(&fHolder);
  SetConcCharactersForTextOnly(4);  // not used when the line has a start position
  // The fourth argument starts the line at unit 5, and trimming drops the two spaces left before
  // "left" and the three at the end. The spaces next to NODE stay.
  const auto s = list.ConcLinein3Sections(ConcCell(u"xxxx   left NODE right   ", 12, 4, 5));
  EXPECT_EQ(s.left, u"left ");
  EXPECT_EQ(s.centre, u"NODE");
  EXPECT_EQ(s.right, u" right");
}

TEST_F(CellExportTest, ConcordanceCutNeverSplitsASurrogatePair) {
  TExportTestList list(&fHolder);
  SetConcCharactersForTextOnly(2);  // one unit each side
  const std::u16string face = u"\U0001F600";
  // The face takes two UTF-16 units. One unit per side would keep half of it, so the half is
  // dropped and both sides end up empty.
  const auto s = list.ConcLinein3Sections(ConcCell(face + u"N" + face, 2, 1));
  EXPECT_EQ(s.left, u"");
  EXPECT_EQ(s.right, u"");
}

TEST_F(CellExportTest, XMLCellIsAnEscapedQuotedElementNamedAfterItsHeading) {
  TExportTestList list(&fHolder);
  TGrid_data_rec cell = TextCell(u"a<b & \"c\"");
  cell.fHeading = u"Freq.";
  cell.fColumn = 2;
  // The column number is appended to the heading, which keeps two columns with the same heading
  // apart. The dot cannot stay as it is and becomes an underscore, and "%" is spelled out.
  EXPECT_EQ(list.DoExportaCellToXML(cell, 1, 2), u"<Freq_2>\"a&lt;b &amp; &quot;c&quot;\"</Freq_2>");
  TGrid_data_rec number = NumberCell(2.6, 0);
  number.fHeading = u"%";
  number.fColumn = 3;
  EXPECT_EQ(list.DoExportaCellToXML(number, 1, 3), u"<percent3>\"3\"</percent3>");
  // U+FFFF is not allowed in XML 1.0, even escaped, so the replacement character takes its place.
  TGrid_data_rec odd = TextCell(std::u16string(u"x") + char16_t(0xFFFF));
  odd.fHeading = u"Word";
  odd.fColumn = 1;
  EXPECT_EQ(list.DoExportaCellToXML(odd, 1, 1), u"<Word1>\"x\uFFFD\"</Word1>");
}

TEST_F(CellExportTest, RTFCellsAreHeadingsInTwelvePointsAndDataInTen) {
  TExportTestList list(&fHolder);
  // As the runs below show, entry 10 colours headings, entry 0 ordinary cell text and entry 4 the
  // centre of a concordance line.
  SetWordHandling4Colour(CurrentExportStyle(), 10, 0, 0x0000AA);
  SetWordHandling4Colour(CurrentExportStyle(), 0, 0, 0x111111);
  SetWordHandling4Colour(CurrentExportStyle(), 4, 0, 0xCC0000);
  TRTFText rtf;
  // Row 0 is the heading row, hence 12 points; the later cells are in row 1.
  list.DoExportaCellToRTF(TextCell(u"Freq"), 0, 2, rtf);
  list.DoExportaCellToRTF(NumberCell(2.6, 0), 1, 2, rtf);
  list.DoExportaCellToRTF(ConcCell(u"the cat sat", 4, 3), 1, 4, rtf);
  const auto& runs = rtf.Runs();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, u"Freq\t");
  EXPECT_EQ(runs[0].points, 12);
  EXPECT_EQ(runs[0].colour, 0x0000AA);
  EXPECT_EQ(runs[1].text, u"3\tthe ");  // same look: one run
  EXPECT_EQ(runs[1].points, 10);
  EXPECT_EQ(runs[1].colour, 0x111111);
  EXPECT_EQ(runs[2].text, u"cat");
  EXPECT_EQ(runs[2].colour, 0xCC0000);
  EXPECT_EQ(runs[3].text, u" sat\t");
}

}  // namespace
}  // namespace corvane
