/*
 * Checks the formats that Excel columns get: number pattern, alignment and the fill and font
 * colours, first through plain functions and then in an open workbook. The fixture puts a style's
 * colours into a memory store before it opens the workbook, because a format falls back on them
 * where a heading has no colour. A heading and a style give a format number, and
 * ExcelFormatDefinition turns that number back into the values compared here. Without an open
 * workbook the number is -1.
 */
#include "foundation/spreadsheet_formats.h"

#include <gtest/gtest.h>

#include "platform/excel/excelfile.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"

namespace corvane {
namespace {

constexpr int32_t kStyle = 3;
// The three bytes differ within each colour and between the two, so swapped channels or a swapped
// fill and font would show.
constexpr int32_t kStyleText = 0x102030;
constexpr int32_t kStyleBackground = 0xF0E0D0;

// An open workbook, and the style's word-handling colours in a store of the test's own.
class ExcelFormatsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The store has to be in place first, since the colours set below are written into it.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(2);
    // The third argument chooses the colour: 0 is the text and 2 the background.
    SetWordHandling4Colour(kStyle, 0, 0, kStyleText);
    SetWordHandling4Colour(kStyle, 0, 2, kStyleBackground);
    ASSERT_TRUE(StartAnExcelFile(1));
  }
  void TearDown() override {
    // The last test has closed the workbook by itself, so a second close must do no harm.
    CloseAnExcelFile();
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }
};

TEST(ExcelNumberPattern, OneZeroPerDecimalAfterTheThousandsPattern) {
  struct TCase {
    int32_t decimals;
    std::string pattern;
  };
  // Decimals below 0 count as 0 and those above 30 as 30, so 1000 gives the same 30 zeros as 30
  // does.
  const TCase cases[] = {
      {0, "#,##0"}, {-2, "#,##0"}, {1, "#,##0.0"}, {2, "#,##0.00"}, {3, "#,##0.000"},
      {30, "#,##0." + std::string(30, '0')}, {1000, "#,##0." + std::string(30, '0')},
  };
  for (const auto& c : cases) EXPECT_EQ(ExcelNumberPattern(c.decimals), c.pattern) << c.decimals;
}

TEST(ExcelAlignmentCode, TextTimeLineAndConcordanceLeftOthersRight) {
  // Code 1 is left and 2 is right; the kinds 0, 4 and 6 go left.
  const int32_t expected[] = {1, 2, 2, 2, 1, 2, 1, 2};  // value kinds 0 to 7
  for (int32_t kind = 0; kind < 8; ++kind) EXPECT_EQ(ExcelAlignmentCode(kind), expected[kind]) << kind;
}

TEST(IsOKColour, OnlyPlainRGBColours) {
  EXPECT_TRUE(IsOKColour(0));
  EXPECT_TRUE(IsOKColour(0xFFFFFF));
  EXPECT_FALSE(IsOKColour(kExcelNoColour));
  EXPECT_FALSE(IsOKColour(0x20000000));
  EXPECT_FALSE(IsOKColour(-16777201));  // a system colour
}

TEST_F(ExcelFormatsTest, ColumnFormatFollowsTheHeadingsKindDecimalsAndColours) {
  struct TCase {
    TExcelColumnHeading heading;
    std::string pattern;
    int32_t alignment;
    bool default_colour;
    int32_t fill, font;
  };
  // A heading holds fill, font, value kind and decimals. The default_colour flag follows the fill
  // alone: the last case has its own font, 0, and is still a default. That font also shows that 0
  // is a real colour and does not fall back on the style.
  const TCase cases[] = {
      {{kExcelNoColour, kExcelNoColour, 1, 3}, "#,##0.000", 2, true, kStyleBackground, kStyleText},
      {{kExcelNoColour, kExcelNoColour, 0, 0}, "#,##0", 1, true, kStyleBackground, kStyleText},
      {{0xFFFF00, 0x0000FF, 4, 2}, "#,##0.00", 1, false, 0xFFFF00, 0x0000FF},
      {{0x00FF00, kExcelNoColour, 6, 0}, "#,##0", 1, false, 0x00FF00, kStyleText},
      {{kExcelNoColour, 0x000000, 3, 1}, "#,##0.0", 2, true, kStyleBackground, 0x000000},
  };
  for (const auto& c : cases) {
    const int32_t n = ExcelFormatForColumn(c.heading, kStyle);
    ASSERT_GE(n, 0);
    const auto def = ExcelFormatDefinition(n);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->pattern, c.pattern);
    EXPECT_EQ(def->alignment, c.alignment) << c.pattern;
    EXPECT_EQ(def->default_colour, c.default_colour) << c.pattern;
    EXPECT_EQ(def->fill_colour, c.fill) << c.pattern;
    EXPECT_EQ(def->font_colour, c.font) << c.pattern;
    // The constant arguments.
    EXPECT_EQ(def->font_style, 0);
    EXPECT_FALSE(def->bold);
    EXPECT_EQ(def->font_height, -1);
    EXPECT_EQ(def->border_colour, 0x1FFFFFFF);
    EXPECT_EQ(def->fill_pattern, 1);
  }
}

TEST_F(ExcelFormatsTest, ColumnsThatLookAlikeShareOneFormat) {
  const TExcelColumnHeading freq{kExcelNoColour, kExcelNoColour, 1, 0};
  const TExcelColumnHeading texts{kExcelNoColour, kExcelNoColour, 1, 0};
  const TExcelColumnHeading word{kExcelNoColour, kExcelNoColour, 0, 0};
  const int32_t a = ExcelFormatForColumn(freq, kStyle);
  // The same pattern, alignment and colours must give back the number made before, not a second
  // format.
  EXPECT_EQ(ExcelFormatForColumn(texts, kStyle), a);
  // Kind 0 is aligned left and kind 1 right, which is enough to need another format.
  EXPECT_NE(ExcelFormatForColumn(word, kStyle), a);
}

TEST_F(ExcelFormatsTest, DefaultNumberFormatHasTwoDecimalsRightAlignedInTheStylesColours) {
  const int32_t n = DefaultExcelNumberFormat(kStyle);
  const auto def = ExcelFormatDefinition(n);
  ASSERT_TRUE(def.has_value());
  EXPECT_EQ(def->pattern, "#,##0.00");
  EXPECT_EQ(def->alignment, 2);
  EXPECT_TRUE(def->default_colour);
  EXPECT_EQ(def->fill_colour, kStyleBackground);
  EXPECT_EQ(def->font_colour, kStyleText);
}

TEST_F(ExcelFormatsTest, NoWorkbookGivesNoFormat) {
  CloseAnExcelFile();
  EXPECT_EQ(DefaultExcelNumberFormat(kStyle), -1);
  EXPECT_EQ(ExcelFormatForColumn({}, kStyle), -1);
}

}  // namespace
}  // namespace corvane
