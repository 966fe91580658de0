// Parsing and evaluating the formulas of computed columns.
#include "platform/runtime/formula.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Turns the text of a column formula into a tree of nodes and computes it for one row or for all
// rows. Parse runs TParser, which appends nodes to a flat vector with children before their
// parents, then tests the constant parts so that some errors show before there is any data.
// Evaluate and EvaluateAll walk the finished tree from fRoot and read cell values from the
// caller's TFormulaSource. A missing or impossible value travels through the tree as NaN, and both
// evaluators return NaN in place of any infinite result.
constexpr std::array<std::u16string_view, kFormulaFunctionCount> kFunctionNames = {
    u"pi", u"cum", u"sqrt", u"exp", u"sin", u"cos", u"log", u"sqr", u"col", u"cell"};
// Positions in kFunctionNames. Apply refers to the other functions by bare number, 2 for sqrt up
// to 7 for sqr, so reordering the names would change what formulas compute.
constexpr int32_t kFnPi = 0, kFnCum = 1, kFnColumn = 8, kFnCell = 9;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only A to Z are folded, which is enough for the function names; column names do not pass through
// here.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// The non-breaking space U+00A0 is accepted too.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0; }
// Besides the asterisk, the multiplication sign U+00D7 and the middle dot U+00B7 are taken;
// IsDivide likewise accepts U+00F7.
bool IsTimes(char16_t c) { return c == u'*' || c == 0x00D7 || c == 0x00B7; }
bool IsDivide(char16_t c) { return c == u'/' || c == 0x00F7; }
bool IsOpening(char16_t c) { return c == u'(' || c == u'['; }
bool IsClosing(char16_t c) { return c == u')' || c == u']'; }

std::u16string Lowered(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = Lower(c);
  return out;
}

// An empty source: constant parts are evaluated against it.
class TNoRows : public TFormulaSource {
public:
  int32_t RowCount() const override { return 0; }
  double Value(int32_t, int32_t) const override { return kNaN; }
};

}  // namespace

std::u16string_view FormulaFunctionName(int32_t index) {
  return index >= 0 && index < kFormulaFunctionCount ? kFunctionNames[static_cast<size_t>(index)] : std::u16string_view();
}

// Recursive descent: expression := term {(+|-) term}; term := unary {(*|/) unary};
// unary := {+|-} primary; primary := number | bracketed expression | function.
class TFormula::TParser {
public:
  TParser(TFormula& f, std::u16string_view text, const TFormulaColumnResolver& resolver)
      : fF(f), fText(text), fResolver(resolver) {}

  // Parses the whole text and leaves the top node in fRoot. On false, Problem holds the cause.
  bool Run() {
    Blanks();
    if (fPos >= fText.size()) return Fail("it is empty");
    // Parsing and evaluating go down the formula's nesting: both stay shallow.
    if (fText.size() > kMaxFormulaChars)
      return Fail("it is longer than " + std::to_string(kMaxFormulaChars) + " characters");
    fF.fRoot = Expression();
    if (fF.fRoot < 0) return false;
    Blanks();
    // Expression stops at the first character it cannot use, so leftover text is an error: "2 3"
    // ends up here with an operator missing before "3".
    if (fPos < fText.size()) {
      if (IsClosing(fText[fPos])) return Fail("a closing bracket has no opening one", fPos);
      return Fail("an operator is missing before \"" + U8(fText.substr(fPos, 1)) + "\"", fPos);
    }
    return true;
  }
  const std::string& Problem() const { return fProblem; }

private:
  // Nodes refer to each other by index, because growing the vector may move them in memory.
  int32_t Add(TNode n) {
    fF.fNodes.push_back(n);
    return static_cast<int32_t>(fF.fNodes.size()) - 1;
  }
  void Blanks() {
    while (fPos < fText.size() && IsBlank(fText[fPos])) ++fPos;
  }
  bool Fail(const std::string& cause, size_t at = std::u16string_view::npos) {
    // The first cause is kept, so a later failure on the way out cannot replace the more exact
    // one. Positions are shown counting from 1.
    if (fProblem.empty())
      fProblem = at == std::u16string_view::npos ? cause : cause + " (at character " + std::to_string(at + 1) + ")";
    return false;
  }
  int32_t FailNode(const std::string& cause, size_t at) {
    Fail(cause, at);
    return -1;
  }
  int32_t Binary(TKind kind, int32_t left, int32_t right) {
    TNode n;
    n.kind = kind;
    n.left = left;
    n.right = right;
    return Add(n);
  }

  // The loop makes each result the left operand of the next operator, so 10-4-3 is (10-4)-3 = 3. A
  // result of -1 from any parsing step means that Fail has already recorded the cause.
  int32_t Expression() {
    int32_t left = Term();
    while (left >= 0) {
      Blanks();
      if (fPos >= fText.size() || (fText[fPos] != u'+' && fText[fPos] != u'-')) break;
      const TKind kind = fText[fPos] == u'+' ? TKind::kAdd : TKind::kSubtract;
      ++fPos;
      const int32_t right = Term();
      if (right < 0) return -1;
      left = Binary(kind, left, right);
    }
    return left;
  }

  // Multiplication and division share one level and group from the left: 12/2*3 is 18, not 2.
  int32_t Term() {
    int32_t left = Unary();
    while (left >= 0) {
      Blanks();
      if (fPos >= fText.size() || (!IsTimes(fText[fPos]) && !IsDivide(fText[fPos]))) break;
      const TKind kind = IsTimes(fText[fPos]) ? TKind::kMultiply : TKind::kDivide;
      ++fPos;
      const int32_t right = Unary();
      if (right < 0) return -1;
      left = Binary(kind, left, right);
    }
    return left;
  }

  // Counts one more level of nesting for as long as it lives.
  struct TNested {
    // The destructor takes the level back on every return path, failures included.
    explicit TNested(TParser& p) : parser(p) { ++parser.fDepth; }
    ~TNested() { --parser.fDepth; }
    TParser& parser;
  };
  bool TooDeep(size_t at) {
    if (fDepth <= kMaxFormulaNesting) return false;
    // Fail returns false, so the negation reports true: too deep.
    return !Fail("brackets, signs and functions are nested more than " + std::to_string(kMaxFormulaNesting) +
                     " deep",
                 at);
  }

  int32_t Unary() {
    Blanks();
    // Every bracket, function argument and repeated sign comes back through Unary, so counting
    // here covers all recursion of the parser: "--5" reaches two levels more than "5".
    const TNested nested(*this);
    if (TooDeep(fPos)) return -1;
    if (fPos < fText.size() && (fText[fPos] == u'-' || fText[fPos] == u'+')) {
      const bool negate = fText[fPos] == u'-';
      ++fPos;
      const int32_t operand = Unary();
      // A plus sign leaves no node behind. A minus applies to the operand directly after it, so
      // -2*3 is (-2)*3.
      if (operand < 0 || !negate) return operand;
      return Binary(TKind::kNegate, operand, -1);
    }
    return Primary();
  }

  int32_t Primary() {
    Blanks();
    if (fPos >= fText.size()) return FailNode("a number, column or function is missing at the end", fPos);
    const char16_t c = fText[fPos];
    if (IsDigit(c) || c == u'.') return Number();
    if (IsOpening(c)) {
      // The opening position is remembered so that a missing bracket is reported where it was
      // opened, not at the end of the text.
      const size_t open = fPos++;
      const int32_t inner = Expression();
      if (inner < 0) return -1;
      Blanks();
      // Either closing form fits either opening one, so "(1+2]" is accepted.
      if (fPos >= fText.size() || !IsClosing(fText[fPos])) return FailNode("a bracket is not closed", open);
      ++fPos;
      return inner;
    }
    if (IsLetter(c)) return Function();
    if (IsClosing(c)) return FailNode("a number, column or function is missing before the bracket", fPos);
    if (IsTimes(c) || IsDivide(c))
      return FailNode("a number, column or function is missing before \"" + U8(fText.substr(fPos, 1)) + "\"", fPos);
    return FailNode("\"" + U8(fText.substr(fPos, 1)) + "\" cannot be used here", fPos);
  }

  // Accepts digits with at most one point, so ".5" and "5." are both numbers. Exponents are not
  // read: "1e5" stops after the 1, and Run then reports a missing operator before "e".
  int32_t Number() {
    const size_t start = fPos;
    bool point = false, digits = false;
    while (fPos < fText.size() && (IsDigit(fText[fPos]) || fText[fPos] == u'.')) {
      if (fText[fPos] == u'.') {
        if (point) return FailNode("a number has two decimal points", fPos);
        point = true;
      } else {
        digits = true;
      }
      ++fPos;
    }
    if (!digits) return FailNode("a point stands without digits", start);
    TNode n;
    n.kind = TKind::kNumber;
    const std::string digitsText = U8(fText.substr(start, fPos - start));
    n.number = std::strtod(digitsText.c_str(), nullptr);
    // strtod returns infinity for a number beyond the range of double.
    if (!std::isfinite(n.number)) return FailNode("a number is too large", start);
    return Add(n);
  }

  // After the opening bracket: a column name in double quotes.
  bool QuotedName(std::u16string& name) {
    Blanks();
    if (fPos >= fText.size() || fText[fPos] != u'"') return Fail("a column name in double quotes is missing", fPos);
    const size_t open = fPos++;
    // The name runs to the next double quote; there is no escape, so a name containing one cannot
    // be written.
    const size_t end = fText.find(u'"', fPos);
    if (end == std::u16string_view::npos) return Fail("a column name's quotes are not closed", open);
    name.assign(fText.substr(fPos, end - fPos));
    fPos = end + 1;
    return true;
  }

  bool Expect(char16_t c, const char* what) {
    Blanks();
    // When a closing bracket is expected, both forms are accepted, as in Primary.
    if (fPos < fText.size() && (fText[fPos] == c || (IsClosing(c) && IsClosing(fText[fPos])))) {
      ++fPos;
      return true;
    }
    return Fail(std::string(what) + " is missing", fPos);
  }

  int32_t ColumnOf(const std::u16string& name, size_t at) {
    // Without a resolver every column name is refused.
    const int32_t column = fResolver ? fResolver(name) : -1;
    if (column < 0) return FailNode("there is no number column \"" + U8(name) + "\"", at);
    return column;
  }

  int32_t Function() {
    const size_t start = fPos;
    while (fPos < fText.size() && IsLetter(fText[fPos])) ++fPos;
    // The word is made of letters only and its case does not matter: "SQRT(4)" works, while "log2"
    // is read as "log" with its bracket missing.
    const std::u16string word = Lowered(fText.substr(start, fPos - start));
    int32_t fn = -1;
    for (int32_t i = 0; i < kFormulaFunctionCount; ++i)
      if (word == kFunctionNames[static_cast<size_t>(i)]) fn = i;
    // "colc" has no entry in kFunctionNames. It gives the running total of a column directly, as
    // cum does for a whole expression.
    const bool cumulativeColumn = fn < 0 && word == std::u16string(kFunctionNames[kFnColumn]) + u"c";
    if (fn < 0 && !cumulativeColumn) return FailNode("\"" + U8(fText.substr(start, fPos - start)) + "\" is not a function", start);
    TNode n;
    if (fn == kFnPi) {
      // "pi" stands alone; "pi()" is taken too.
      const size_t after = fPos;
      Blanks();
      if (fPos + 1 < fText.size() && IsOpening(fText[fPos])) {
        size_t p = fPos + 1;
        while (p < fText.size() && IsBlank(fText[p])) ++p;
        if (p < fText.size() && IsClosing(fText[p])) fPos = p + 1;
        else fPos = after;
      } else {
        fPos = after;
      }
      n.kind = TKind::kNumber;
      n.number = std::numbers::pi;
      return Add(n);
    }
    Blanks();
    if (fPos >= fText.size() || !IsOpening(fText[fPos]))
      return FailNode("\"" + U8(word) + "\" needs its argument in brackets", fPos);
    ++fPos;
    if (fn == kFnColumn || cumulativeColumn || fn == kFnCell) {
      const size_t at = fPos;
      std::u16string name;
      if (!QuotedName(name)) return -1;
      n.column = ColumnOf(name, at);
      if (n.column < 0) return -1;
      n.kind = fn == kFnCell ? TKind::kCell : cumulativeColumn ? TKind::kColumnCumulative : TKind::kColumn;
      if (fn == kFnCell) {
        if (!Expect(u';', "the \";\" before the row number")) return -1;
        Blanks();
        const size_t rowAt = fPos;
        // The digit loop stops once the value reaches 1,000,000,000, which keeps it far inside
        // int64_t and lets the check below refuse it before the cast to int32_t.
        int64_t row = 0;
        while (fPos < fText.size() && IsDigit(fText[fPos]) && row < 1'000'000'000) row = row * 10 + (fText[fPos++] - u'0');
        if (fPos == rowAt || row < 1 || row >= 1'000'000'000) return FailNode("the row of a cell must be a whole number from 1", rowAt);
        // Formulas count rows from 1, sources from 0: cell("x";3) stores row 2.
        n.row = static_cast<int32_t>(row - 1);
      }
      if (!Expect(u')', "a closing bracket")) return -1;
      return Add(n);
    }
    const int32_t argument = Expression();
    if (argument < 0) return -1;
    if (!Expect(u')', "a closing bracket")) return -1;
    n.kind = TKind::kFunction;
    n.function = fn;
    n.left = argument;
    return Add(n);
  }

  TFormula& fF;
  std::u16string_view fText;
  const TFormulaColumnResolver& fResolver;
  size_t fPos = 0;
  int32_t fDepth = 0;
  std::string fProblem;
};

TResult<TFormula> TFormula::Parse(std::u16string_view text, const TFormulaColumnResolver& resolver) {
  TFormula f;
  f.fText.assign(text);
  TParser parser(f, text, resolver);
  const std::string quoted = "The formula \"" + U8(text) + "\" cannot be computed: ";
  if (!parser.Run()) return TResult<TFormula>::Fail(quoted + parser.Problem() + ".");
  // Constant parts are worked out now: a division by zero or a part without a value is an error
  // of the formula, not of a row.
  std::vector<int8_t> constant(f.fNodes.size(), 0);
  const TNoRows none;
  // One pass is enough, because the flags of a node's children are already set when the node is
  // reached.
  for (size_t i = 0; i < f.fNodes.size(); ++i) {  // children come before their parents
    const TNode& n = f.fNodes[i];
    bool c = n.kind == TKind::kNumber;
    // cum is never constant, even over a constant argument, since its result grows with the row:
    // cum(1) counts the rows included so far.
    if (n.kind == TKind::kFunction) c = n.function != kFnCum && constant[static_cast<size_t>(n.left)];
    if (n.kind == TKind::kNegate) c = constant[static_cast<size_t>(n.left)];
    if (n.left >= 0 && n.right >= 0) c = constant[static_cast<size_t>(n.left)] && constant[static_cast<size_t>(n.right)];
    constant[i] = c ? 1 : 0;
    // Only the divisor has to be constant, so a column divided by (2-2) is refused here. A divisor
    // that depends on the data is left to Apply, which gives NaN for the rows where it is zero.
    if (n.kind == TKind::kDivide && constant[static_cast<size_t>(n.right)] &&
        f.EvaluateNode(n.right, none, 0) == 0)
      return TResult<TFormula>::Fail(quoted + "it divides by zero.");
    // Catches parts such as sqrt(-1), which is NaN, and log(0), which is minus infinity.
    if (c && !std::isfinite(f.EvaluateNode(static_cast<int32_t>(i), none, 0)))
      return TResult<TFormula>::Fail(quoted + "a part of it has no value.");
  }
  return f;
}

double TFormula::Apply(const TNode& n, double a, double b) {
  switch (n.kind) {
    case TKind::kAdd: return a + b;
    case TKind::kSubtract: return a - b;
    case TKind::kMultiply: return a * b;
    case TKind::kDivide: return b == 0 ? kNaN : a / b;
    case TKind::kNegate: return -a;
    case TKind::kFunction:
      switch (n.function) {
        case 2: return std::sqrt(a);
        case 3: return std::exp(a);
        case 4: return std::sin(a);
        case 5: return std::cos(a);
        // The formula's log has base 10: log(1000) is 3.
        case 6: return std::log10(a);
        case 7: return a * a;
        default: return a;
      }
    default: return kNaN;
  }
}

double TFormula::EvaluateNode(int32_t node, const TFormulaSource& source, int32_t row) const {
  const TNode& n = fNodes[static_cast<size_t>(node)];
  switch (n.kind) {
    case TKind::kNumber: return n.number;
    case TKind::kColumn: return source.Value(n.column, row);
    // A formula may name a row that the data does not have; that gives NaN, not a read past the
    // end.
    case TKind::kCell: return n.row < source.RowCount() ? source.Value(n.column, n.row) : kNaN;
    case TKind::kColumnCumulative:
    case TKind::kFunction:
      if (n.kind == TKind::kColumnCumulative || n.function == kFnCum) {
        double sum = 0;
        // Sums afresh from row 0 up to the requested row. Rows left out of running totals and
        // values that are not finite add nothing: 1, missing, 3 gives 1, 1, 4. Asking for every
        // row this way repeats the work, which EvaluateNodeAll avoids.
        for (int32_t r = 0; r <= row && r < source.RowCount(); ++r) {
          if (!source.CountsInRunningTotals(r)) continue;
          const double v = n.kind == TKind::kColumnCumulative ? source.Value(n.column, r) : EvaluateNode(n.left, source, r);
          if (std::isfinite(v)) sum += v;
        }
        return sum;
      }
      return Apply(n, EvaluateNode(n.left, source, row), 0);
    default: {
      const double a = EvaluateNode(n.left, source, row);
      const double b = n.right >= 0 ? EvaluateNode(n.right, source, row) : 0;
      return Apply(n, a, b);
    }
  }
}

double TFormula::Evaluate(const TFormulaSource& source, int32_t row) const {
  if (fRoot < 0) return kNaN;
  const double v = EvaluateNode(fRoot, source, row);
  // Infinity, for example from exp(1000), becomes NaN, so callers have one sign of a missing
  // result to test.
  return std::isfinite(v) ? v : kNaN;
}

// Computes a whole column of results for each node, children first, so that running totals need
// one pass over the rows. Its rules must stay in step with EvaluateNode, or a single row and the
// full column would disagree.
std::vector<double> TFormula::EvaluateNodeAll(int32_t node, const TFormulaSource& source) const {
  const TNode& n = fNodes[static_cast<size_t>(node)];
  // A negative row count is treated as no rows, since the cast would turn it into a huge size.
  const auto rows = static_cast<size_t>(std::max(source.RowCount(), 0));
  std::vector<double> out(rows, kNaN);
  switch (n.kind) {
    case TKind::kNumber: out.assign(rows, n.number); return out;
    case TKind::kColumn:
      for (size_t r = 0; r < rows; ++r) out[r] = source.Value(n.column, static_cast<int32_t>(r));
      return out;
    case TKind::kCell:
      // The cell is the same for all rows, so it is read once and copied.
      out.assign(rows, n.row < source.RowCount() ? source.Value(n.column, n.row) : kNaN);
      return out;
    case TKind::kColumnCumulative:
    case TKind::kFunction: {
      const bool running = n.kind == TKind::kColumnCumulative || n.function == kFnCum;
      std::vector<double> inner;
      if (n.kind == TKind::kColumnCumulative) {
        inner.resize(rows);
        for (size_t r = 0; r < rows; ++r) inner[r] = source.Value(n.column, static_cast<int32_t>(r));
      } else {
        inner = EvaluateNodeAll(n.left, source);
      }
      if (!running) {
        for (size_t r = 0; r < rows; ++r) out[r] = Apply(n, inner[r], 0);
        return out;
      }
      double sum = 0;
      for (size_t r = 0; r < rows; ++r) {
        if (source.CountsInRunningTotals(static_cast<int32_t>(r)) && std::isfinite(inner[r])) sum += inner[r];
        // Rows that add nothing still receive the total reached so far.
        out[r] = sum;
      }
      return out;
    }
    default: {
      const std::vector<double> a = EvaluateNodeAll(n.left, source);
      // A negation has no right child; the zeros only fill the second argument, which Apply
      // ignores for it.
      const std::vector<double> b = n.right >= 0 ? EvaluateNodeAll(n.right, source) : std::vector<double>(rows, 0);
      for (size_t r = 0; r < rows; ++r) out[r] = Apply(n, a[r], b[r]);
      return out;
    }
  }
}

std::vector<double> TFormula::EvaluateAll(const TFormulaSource& source) const {
  if (fRoot < 0) return std::vector<double>(static_cast<size_t>(std::max(source.RowCount(), 0)), kNaN);
  std::vector<double> out = EvaluateNodeAll(fRoot, source);
  for (double& v : out)
    if (!std::isfinite(v)) v = kNaN;
  return out;
}

// Lists each column once, in the order in which the formula first mentions it, including columns
// used only through cell.
std::vector<int32_t> TFormula::Columns() const {
  std::vector<int32_t> out;
  for (const TNode& n : fNodes)
    if ((n.kind == TKind::kColumn || n.kind == TKind::kColumnCumulative || n.kind == TKind::kCell) &&
        std::find(out.begin(), out.end(), n.column) == out.end())
      out.push_back(n.column);
  return out;
}

}  // namespace corvane
