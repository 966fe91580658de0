/*
 * Exercises the formula parser and evaluator on a small in-memory table. Formula text goes to
 * TFormula::Parse together with Resolve, which turns column names into numbers; the parsed formula
 * then asks a TTable for cells by those same numbers. Results are read for one row through
 * Evaluate and for the whole table through EvaluateAll, and some tests require the two to agree.
 * Tests of refused text call Parse directly, because Parsed records a test failure when a formula
 * is not accepted.
 */
#include "platform/runtime/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Four rows: Freq. 10 20 30 40, Ratio 0.5 0 2 (none); row 2 does not count in running totals.
class TTable : public TFormulaSource {
public:
  int32_t RowCount() const override { return 4; }
  // Column numbers are those Resolve hands out. Columns 1 and 2 hold data; another column, such as
  // 5 for "#5", gives NaN, which stands for no value. The row indexes the arrays directly, so it
  // must lie from 0 to 3.
  double Value(int32_t column, int32_t row) const override {
    static const double freq[] = {10, 20, 30, 40};
    static const double ratio[] = {0.5, 0, 2, std::nan("")};
    if (column == 1) return freq[row];
    if (column == 2) return ratio[row];
    return std::nan("");
  }
  bool CountsInRunningTotals(int32_t row) const override { return row != fSkipped; }
  // -1 matches no row, so all four rows count until a test sets a row number here.
  int32_t fSkipped = -1;
};

// -1 reports an unknown name, which is what makes col("Words") fail in the test of refused
// formulas. Names are compared exactly, case included.
int32_t Resolve(std::u16string_view name) {
  if (name == u"Freq.") return 1;
  if (name == u"Ratio") return 2;
  if (name == u"#5") return 5;
  return -1;
}

// A refused formula is recorded without stopping the test, and an empty TFormula is returned so
// that the remaining cases still run.
TFormula Parsed(std::u16string_view text) {
  TResult<TFormula> f = TFormula::Parse(text, Resolve);
  EXPECT_TRUE(f.Ok()) << U8(text) << ": " << f.Message();
  return f.Ok() ? f.Value() : TFormula();
}

struct TCase {
  // The row below counts from 0, unlike the row number written inside cell(), which counts from 1.
  const char16_t* text;
  int32_t row;
  double expected;
};

TEST(TFormula, EvaluatesNumbersOperatorsAndBrackets) {
  const TCase cases[] = {
      {u"2 + 3 * 4", 0, 14},
      {u"(2 + 3) * 4", 0, 20},
      {u"[2 + 3] * 4", 0, 20},
      {u"[(2 + 3) * (1 + 1)] / 4", 0, 2.5},
      {u"10 - 4 - 3", 0, 3},        // left to right
      {u"24 / 4 / 3", 0, 2},
      {u"2 \u00D7 3 \u00F7 4", 0, 1.5},  // the multiplication and division signs
      {u"2\u00B73", 0, 6},          // the middle dot multiplies
      {u"-3 + 5", 0, 2},
      {u"2 * -3", 0, -6},
      {u"- (1 + 2)", 0, -3},
      {u".5 + 1.25", 0, 1.75},
      {u"2 +( 3 * 4)", 0, 14},
  };
  const TTable t;
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(Parsed(c.text).Evaluate(t, c.row), c.expected) << U8(c.text);
}

TEST(TFormula, EvaluatesTheFunctions) {
  const TCase cases[] = {
      {u"pi", 0, std::numbers::pi},
      {u"2 * pi()", 0, 2 * std::numbers::pi},
      {u"sqrt(16)", 0, 4},
      {u"exp(0) + exp(1)", 0, 1 + std::numbers::e},
      {u"sin(0) + cos(0)", 0, 1},
      {u"log(1000)", 0, 3},  // base 10
      {u"sqr(3) + SQR(2)", 0, 13},  // names ignore case
      {u"sqrt(sqr(-5))", 0, 5},
  };
  const TTable t;
  // A tolerance is used because sin, exp and log may differ in their last digits between maths
  // libraries.
  for (const TCase& c : cases) EXPECT_NEAR(Parsed(c.text).Evaluate(t, c.row), c.expected, 1e-12) << U8(c.text);
}

// Running totals include the current row: colC("Freq.") at row 3 is 10 + 20 + 30 + 40 = 100, and
// cum(col("Freq.") / 10) at row 2 is 1 + 2 + 3 = 6. Adding up Ratio gives 0.5 + 0 + 2 = 2.5, the
// NaN in the last row being passed over.
TEST(TFormula, ReadsColumnsRunningTotalsAndAbsoluteCells) {
  const TCase cases[] = {
      {u"col(\"Freq.\") * 2", 2, 60},
      {u"col(\"Freq.\") / col(\"Ratio\")", 2, 15},
      {u"colC(\"Freq.\")", 0, 10},
      {u"colC(\"Freq.\")", 3, 100},
      {u"cum(col(\"Freq.\") / 10)", 2, 6},
      {u"cum(1)", 3, 4},
      {u"cell(\"Freq.\";3)", 0, 30},  // rows counted from 1
      {u"col(\"Freq.\") - cell(\"Freq.\";1)", 3, 30},
      {u"colC(\"Ratio\")", 3, 2.5},  // a cell without a value adds nothing
  };
  const TTable t;
  for (const TCase& c : cases) {
    const TFormula f = Parsed(c.text);
    EXPECT_DOUBLE_EQ(f.Evaluate(t, c.row), c.expected) << U8(c.text);
    EXPECT_DOUBLE_EQ(f.EvaluateAll(t)[static_cast<size_t>(c.row)], c.expected) << U8(c.text) << " (all rows)";
  }
}

TEST(TFormula, RunningTotalsLeaveOutRowsThatDoNotCount) {
  TTable t;
  t.fSkipped = 1;
  const TFormula f = Parsed(u"colC(\"Freq.\")");
  // The skipped row still gets a result, the total so far (10), but its own 20 is absent from the
  // later rows: 10 + 30 = 40, then 40 + 40 = 80.
  EXPECT_EQ(f.EvaluateAll(t), (std::vector<double>{10, 10, 40, 80}));
  EXPECT_DOUBLE_EQ(f.Evaluate(t, 3), 80);
  EXPECT_DOUBLE_EQ(Parsed(u"cum(col(\"Freq.\"))").Evaluate(t, 2), 40);
}

TEST(TFormula, RowsWithoutAValueGiveNoValue) {
  const TTable t;
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"col(\"Freq.\") / col(\"Ratio\")", 1},  // divides by a zero cell
      {u"col(\"Ratio\") + 1", 3},               // the cell has no value
      {u"log(col(\"Ratio\"))", 1},              // log 0
      {u"sqrt(col(\"Ratio\") - 1)", 0},         // root of a negative
      {u"cell(\"Freq.\";9)", 0},                // past the last row
  };
  for (const auto& [text, row] : cases) {
    const TFormula f = Parsed(text);
    // NaN compares unequal even to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(f.Evaluate(t, row))) << U8(text);
    EXPECT_TRUE(std::isnan(f.EvaluateAll(t)[static_cast<size_t>(row)])) << U8(text);
  }
}

// A fault that shows without looking at a row is refused by Parse: the divisor 2 - 2 is zero
// whatever the table holds. Dividing by a cell that happens to be zero is accepted, and gives NaN
// for that row instead.
TEST(TFormula, BadFormulasAreRefusedWithTheirCause) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"", "empty"},
      {u"2 +", "missing at the end"},
      {u"2 3", "operator is missing"},
      {u"(2 + 3", "not closed"},
      {u"2 + 3)", "closing bracket"},
      {u"2 * / 3", "missing before"},
      {u"1.2.3", "two decimal points"},
      {u"foo(2)", "not a function"},
      {u"sqrt 4", "in brackets"},
      {u"col(Freq.)", "double quotes"},
      {u"col(\"Freq.)", "not closed"},
      {u"col(\"Words\")", "no number column \"Words\""},
      {u"cell(\"Freq.\")", "\";\""},
      {u"cell(\"Freq.\";0)", "whole number from 1"},
      {u"1 / 0", "divides by zero"},
      {u"col(\"Freq.\") / (2 - 2)", "divides by zero"},
      {u"sqrt(-1)", "no value"},
      {u"2 $ 3", "operator is missing"},
  };
  for (const auto& [text, cause] : cases) {
    const TResult<TFormula> f = TFormula::Parse(text, Resolve);
    ASSERT_FALSE(f.Ok()) << U8(text);
    EXPECT_NE(f.Message().find(cause), std::string::npos) << U8(text) << ": " << f.Message();
    // rfind with position 0 can match only at the start, so this checks that the message begins by
    // quoting the whole formula.
    EXPECT_EQ(f.Message().rfind("The formula \"" + U8(text) + "\"", 0), 0u) << f.Message();
  }
}

// Parsing and evaluating go down the nesting: formulas too long or nested too deeply for that, and
// numbers too large for a double, are refused, not followed.
TEST(TFormula, OverlongDeepAndHugeFormulasAreRefused) {
  // nested(2) gives "((1))".
  const auto nested = [](int32_t depth) {
    return std::u16string(static_cast<size_t>(depth), u'(') + u"1" + std::u16string(static_cast<size_t>(depth), u')');
  };
  EXPECT_DOUBLE_EQ(Parsed(nested(kMaxFormulaNesting - 1)).Evaluate(TTable(), 0), 1);
  std::u16string chain = u"1";
  while (chain.size() + 2 <= kMaxFormulaChars) chain += u"+1";
  // Each "+1" adds two characters and one to the sum, so "1+1+1" has 5 characters and gives (5 +
  // 1) / 2 = 3.
  EXPECT_DOUBLE_EQ(Parsed(chain).Evaluate(TTable(), 0), static_cast<double>((chain.size() + 1) / 2));
  // Leading minus signs count as nesting just as brackets do. One more "+1" takes the chain past
  // the length limit, and 400 nines exceed the largest double, about 1.8e308.
  const std::pair<std::u16string, const char*> cases[] = {
      {nested(kMaxFormulaNesting + 1), "nested more than"},
      {std::u16string(kMaxFormulaNesting + 1, u'-') + u"1", "nested more than"},
      {chain + u"+1", "longer than"},
      {std::u16string(400, u'9'), "too large"},
  };
  for (const auto& [text, cause] : cases) {
    const TResult<TFormula> f = TFormula::Parse(text, Resolve);
    ASSERT_FALSE(f.Ok()) << U8(text.substr(0, 20));
    EXPECT_NE(f.Message().find(cause), std::string::npos) << f.Message().substr(0, 200);
  }
}

TEST(TFormula, ListsTheColumnsItReads) {
  // Columns come in order of first use and without repeats: Ratio is 2, Freq. is 1, the second
  // Ratio adds nothing, and "#5" is 5.
  EXPECT_EQ(Parsed(u"col(\"Ratio\") + colC(\"Freq.\") * cell(\"Ratio\";2) + col(\"#5\")").Columns(),
            (std::vector<int32_t>{2, 1, 5}));
  EXPECT_TRUE(Parsed(u"pi * 2").Columns().empty());
}

TEST(TFormula, FunctionNamesByIndex) {
  EXPECT_EQ(FormulaFunctionName(0), u"pi");
  EXPECT_EQ(FormulaFunctionName(8), u"col");
  EXPECT_EQ(FormulaFunctionName(9), u"cell");
  EXPECT_TRUE(FormulaFunctionName(10).empty());
}

}  // namespace
}  // namespace corvane
