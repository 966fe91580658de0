// The formula language of computed columns: numbers, + - * / (and the signs ×, ÷ and the middle
// dot for times), round and square brackets, and the functions of FormulaFunctionName: pi,
// cum(x), sqrt(x), exp(x), sin(x), cos(x), log(x) (base 10), sqr(x) (x squared), col("name") and
// its running total colC("name"), and the absolute cell cell("name";row). A formula is parsed
// once into a tree and then evaluated row by row against a source of numeric cells.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// The function names, by index: 0 pi, 1 cumulative, 2 square root, 3 exponential, 4 sine,
// 5 cosine, 6 log, 7 squared, 8 a column's value, 9 an absolute cell.
inline constexpr int32_t kFormulaFunctionCount = 10;
// The longest formula taken, and the deepest nesting of brackets, signs and functions in it.
inline constexpr size_t kMaxFormulaChars = 1000;
inline constexpr int32_t kMaxFormulaNesting = 100;
std::u16string_view FormulaFunctionName(int32_t index);

// The numbers a formula is evaluated against: rows counted from 0, columns by the numbers that
// the resolver gave at parse time.
class TFormulaSource {
public:
  virtual ~TFormulaSource() = default;
  virtual int32_t RowCount() const = 0;
  // The cell's number; NaN when the cell has no value.
  virtual double Value(int32_t column, int32_t row) const = 0;
  // Whether the row counts in running totals (cum, colC); deleted rows, say, do not.
  virtual bool CountsInRunningTotals(int32_t /*row*/) const { return true; }
};

// A column's number by its name as the formula writes it; −1 when there is no such column.
using TFormulaColumnResolver = std::function<int32_t(std::u16string_view name)>;

class TFormula {
public:
  // Parses text. Fails with a plain sentence for bad syntax, an unknown column, a division by
  // zero or a constant part without a value (sqrt(-1)); names of functions ignore case.
  static TResult<TFormula> Parse(std::u16string_view text, const TFormulaColumnResolver& resolver);

  // The value at a row; NaN (no value) where any part has none or the result is not finite.
  double Evaluate(const TFormulaSource& source, int32_t row) const;
  // The values of every row at once (running totals computed in one pass).
  std::vector<double> EvaluateAll(const TFormulaSource& source) const;
  // The columns the formula reads, each once, in the order met.
  std::vector<int32_t> Columns() const;
  const std::u16string& Text() const { return fText; }

private:
  enum class TKind : uint8_t { kNumber, kAdd, kSubtract, kMultiply, kDivide, kNegate, kFunction, kColumn,
                               kColumnCumulative, kCell };
  struct TNode {
    TKind kind = TKind::kNumber;
    int32_t function = 0;  // kFunction: the function's index (1..7)
    double number = 0;     // kNumber
    int32_t column = -1;   // kColumn, kColumnCumulative, kCell
    int32_t row = 0;       // kCell: the row, counted from 0
    int32_t left = -1, right = -1;  // child nodes
  };
  class TParser;

  double EvaluateNode(int32_t node, const TFormulaSource& source, int32_t row) const;
  std::vector<double> EvaluateNodeAll(int32_t node, const TFormulaSource& source) const;
  static double Apply(const TNode& n, double a, double b);

  std::u16string fText;
  std::vector<TNode> fNodes;
  int32_t fRoot = -1;
};

}  // namespace corvane
