/*
 * Checks the table of user-visible texts and the formatter that fills their placeholders. The
 * first tests go through the whole table, from identifier 0 up to kResourceCount, looking at
 * names, lengths and placeholder numbering. The rest feed patterns and arguments to FormatText and
 * FormatResource and compare the exact result. PlaceholderCount links the two halves, as it tells
 * how many arguments a text expects.
 */
#include "platform/runtime/resources.h"

#include <gtest/gtest.h>
#include <set>

namespace corvane {
namespace {

TEST(Resources, EveryIdentifierHasAShortTextAndAUniqueName) {
  std::set<std::string_view> names;
  for (int i = 0; i < kResourceCount; ++i) {
    const R id = static_cast<R>(i);
    const std::string_view text = Res(id);
    const std::string_view name = ResName(id);
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_LE(text.size(), 200u) << name;
    EXPECT_EQ(text.find('\n'), std::string_view::npos) << name;
    EXPECT_TRUE(name.substr(0, 2) == "CV" || name.substr(0, 3) == "Dlg" || name.substr(0, 3) == "Msg") << name;
    EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
  }
}

TEST(Resources, PlaceholdersRunFromZeroWithoutGaps) {
  for (int i = 0; i < kResourceCount; ++i) {
    const R id = static_cast<R>(i);
    const std::string text(Res(id));
    // The count is the highest index plus one, so a text with only {0} and {2} gives 3 and fails
    // here at k = 1.
    for (int k = 0; k < PlaceholderCount(text); ++k) {
      // A placeholder may carry a format, so "{1}" and the start of "{1:n0}" both count as
      // present.
      const std::string plain = "{" + std::to_string(k) + "}", formatted = "{" + std::to_string(k) + ":";
      EXPECT_TRUE(text.find(plain) != std::string::npos || text.find(formatted) != std::string::npos)
          << ResName(id) << " lacks placeholder " << k;
    }
  }
}

TEST(Resources, IdentifiersKeepTheResourceNamesWithoutTheUnderscore) {
  // A sample across the table: names as callers write them, and the number of arguments they pass.
  struct TCase {
    R id;
    std::string_view name;
    int args;
  };
  const TCase cases[] = {
      {R::CV1Entry, "CV1Entry", 0},
      {R::CVSaving, "CVSaving", 0},
      {R::CVANoLongerCurre, "CVANoLongerCurre", 0},
      {R::CVBIC_Score, "CVBIC_Score", 0},
      {R::CVREduceData, "CVREduceData", 0},
      {R::CVSaveasRTF, "CVSaveasRTF", 0},
      {R::CVimported, "CVimported", 0},
      {R::CVMergeXwithY, "CVMergeXwithY", 2},
      {R::CVItemNOfNAndLineNofN, "CVItemNOfNAndLineNofN", 4},
      {R::CVDiceCoefficientIs, "CVDiceCoefficientIs", 4},
      {R::CVHitWordContext, "CVHitWordContext", 3},
      {R::CVXEqualsAndSpan, "CVXEqualsAndSpan", 3},
      {R::CVForRegisteredUserAndDateVersion, "CVForRegisteredUserAndDateVersion", 3},
      {R::CVNmanyXFoundForXPercent, "CVNmanyXFoundForXPercent", 4},
      {R::CVMinimumXIs, "CVMinimumXIs", 2},
      {R::CVNStoplistTokensRemo, "CVNStoplistTokensRemo", 1},
      {R::CVTookX, "CVTookX", 1},
      {R::CVXORYNotFoundOrFaulty, "CVXORYNotFoundOrFaulty", 2},
      {R::CVZipping, "CVZipping", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResName(c.id), c.name);
    EXPECT_EQ(PlaceholderCount(Res(c.id)), c.args) << c.name;
  }
}

TEST(FormatText, ReplacesPlaceholdersByPositionAndFormat) {
  struct TCase {
    std::string pattern;
    std::string expected;
  };
  // Indexes refer to the argument list in the loop below, where 3 is -1234.5678, so "d" rounds it
  // to -1235. Index 7 is past the last argument and gives an empty text. Doubled braces yield
  // single literal ones, and malformed placeholders or unknown formats stay as written.
  const TCase cases[] = {
      {"{0} and {1}", "words and 12"},
      {"{1} before {0}", "12 before words"},
      {"{2:n0} units", "1,234,567 units"},
      {"{3:n2}", "-1,234.57"},
      {"{3:f3}", "-1234.568"},
      {"{3:d}", "-1235"},
      {"{4}", "0.1"},
      {"{5}", "True"},
      {"{6}", "straße"},
      {"{{0}} stays", "{0} stays"},
      {"{7} is missing", " is missing"},
      {"{x} {0 {0:q}", "{x} {0 {0:q}"},
      {"{2}", "1234567"},
      {"{1:n0}", "12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(c.pattern, {"words", 12, 1234567, -1234.5678, 0.1, true, u"straße"}), c.expected)
        << c.pattern;
  }
}

TEST(FormatText, WholeNumbersKeepEveryDigitWithSeparators) {
  // A double cannot hold this value exactly and would end in 808, so whole numbers have to be
  // formatted as integers.
  EXPECT_EQ(FormatText("{0:n0}", {INT64_MAX}), "9,223,372,036,854,775,807");
  // Three digits need no separator, and the minus sign must not be counted as a digit.
  EXPECT_EQ(FormatText("{0:n0}", {-999}), "-999");
  EXPECT_EQ(FormatText("{0:n0}", {-1000}), "-1,000");
  EXPECT_EQ(FormatText("{0:n0}", {uint64_t{1000000}}), "1,000,000");
  // Rounding to one decimal carries into a fourth digit, so the separator has to be placed after
  // rounding.
  EXPECT_EQ(FormatText("{0:n1}", {999.96}), "1,000.0");
}

TEST(FormatResource, FormatsTheTableText) {
  const std::string s = FormatResource(R::CVNmanyEntriesFound, 1234);
  EXPECT_NE(s.find("1,234"), std::string::npos);
  EXPECT_EQ(s.find('{'), std::string::npos);
  const std::string merged = FormatResource(R::CVMergeXwithY, "a.kws", "b.kws");
  EXPECT_LT(merged.find("a.kws"), merged.find("b.kws"));
}

TEST(PlaceholderCount, CountsTheHighestIndex) {
  EXPECT_EQ(PlaceholderCount("none"), 0);
  EXPECT_EQ(PlaceholderCount("{0} {2}"), 3);
  // The index alone decides: {1} means two arguments even though {0} does not occur.
  EXPECT_EQ(PlaceholderCount("{1:n0}"), 2);
  EXPECT_EQ(PlaceholderCount("{{0}}"), 0);
  EXPECT_EQ(PlaceholderCount("{x}"), 0);
}

}  // namespace
}  // namespace corvane
