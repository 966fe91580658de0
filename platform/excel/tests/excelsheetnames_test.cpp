/*
 * Checks how wanted sheet names are turned into ones that pass IsValidSheetName, and how a number
 * is added when a name is already taken. The first two tests also pass made names back to the
 * validator, so the maker and the rules have to agree.
 */
#include "platform/excel/excelsheetnames.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(MadeValidSheetName, InvalidNamesAreMadeValid) {
  struct TCase {
    std::u16string wanted, made;
  };
  // Outer quotes must go after the cut as well: thirty y's and "'z" make 32 units, the cut to 31
  // leaves a quote at the end, and dropping it gives thirty y's. A name with nothing left, such as
  // three quotes, becomes "Sheet".
  const TCase cases[] = {
      {u"Frequency", u"Frequency"},
      {u"a[b]c:d*e?f/g\\h", u"a_b_c_d_e_f_g_h"},
      {u"", u"Sheet"},
      {u"'quoted'", u"quoted"},
      {u"'''", u"Sheet"},
      {u"it's", u"it's"},
      {u"tab\there", u"tab_here"},
      {u"0123456789012345678901234567890123", u"0123456789012345678901234567890"},
      // Cut at 31 units would split the pair of the emoji: the pair goes whole.
      {std::u16string(30, u'x') + u"\U0001F600", std::u16string(30, u'x')},
      {std::u16string(30, u'y') + u"'z", std::u16string(30, u'y')},
  };
  for (const auto& c : cases) {
    const std::u16string made = MadeValidSheetName(c.wanted, {});
    EXPECT_EQ(made, c.made) << std::string(c.wanted.begin(), c.wanted.end());
    EXPECT_TRUE(IsValidSheetName(made));
  }
}

TEST(MadeValidSheetName, ClashesGetANumberRegardlessOfCase) {
  // "DETAILS" clashes with the first name and its "(2)" form with the second, so the number goes
  // on to 3.
  const std::vector<std::u16string> taken = {u"Details", u"details (2)", u"\u0394ata"};
  EXPECT_EQ(MadeValidSheetName(u"DETAILS", taken), u"DETAILS (3)");
  EXPECT_EQ(MadeValidSheetName(u"\u03b4ATA", taken), u"\u03b4ATA (2)");  // Greek delta in either case
  // The suffix " (2)" takes 4 units, so the name is shortened to 27 to stay within 31.
  const std::u16string long_name(31, u'n');
  const std::u16string made = MadeValidSheetName(long_name, {long_name});
  EXPECT_EQ(made, std::u16string(27, u'n') + u" (2)");
  EXPECT_TRUE(IsValidSheetName(made));
}

TEST(IsValidSheetName, SpreadsheetRules) {
  EXPECT_TRUE(IsValidSheetName(u"Sheet 1"));
  EXPECT_FALSE(IsValidSheetName(u""));
  // One unit past the longest name allowed.
  EXPECT_FALSE(IsValidSheetName(std::u16string(32, u'a')));
  EXPECT_FALSE(IsValidSheetName(u"'a"));
  EXPECT_FALSE(IsValidSheetName(u"a'"));
  EXPECT_FALSE(IsValidSheetName(u"a/b"));
  EXPECT_TRUE(SheetNamesClash(u"abc", u"ABC"));
}

}  // namespace
}  // namespace corvane
