// The list base's computed (parsed) columns, whose values come from their headings' formulas, and
// its column totals rows.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "foundation/cvbasedataclass.h"
#include "platform/runtime/formula.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Works out formula columns a whole column at a time, keeps the results per list, and sums the
// numeric columns into an overall row and optional section rows. GetParsedValue parses a heading's
// text and evaluates it through TListFormulaSource, which reads the cells back from the list, so
// one computed column may depend on another. The kept state is emptied when the global parser
// number has moved on or ForgetParsedValues is called. ComputeColumnTotals must run before total
// cells are read, since those only look up what it stored.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Raised by Global_Update_Parser; a list whose formulas were parsed under another number parses
// them anew.
uint64_t gParserGeneration = 0;

// The two marker values must be ruled out by equality, or they would be summed and shown like real
// numbers.
bool IsShownNumber(double v) { return std::isfinite(v) && v != kNoValue && v != kZeroPositionBlank; }

// Only a to z is raised; an empty text or any other first character comes back as it was.
std::u16string Capitalised(std::u16string s) {
  if (!s.empty() && s[0] >= u'a' && s[0] <= u'z') s[0] = static_cast<char16_t>(s[0] - u'a' + u'A');
  return s;
}

// The result is a view into the caller's text, so that text must outlive it.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// The list's number cells by data row, as its NumericalData gives them.
class TListFormulaSource : public TFormulaSource {
public:
  explicit TListFormulaSource(TCVBaseDataClass& list) : fList(list) {}
  int32_t RowCount() const override { return fList.TotalRowCount(); }
  double Value(int32_t column, int32_t row) const override {
    TNumericalData d;
    fList.NumericalData(column, row, d);
    // A cell without a number reaches the formula as NaN instead of as its marker value.
    return IsShownNumber(d.fValue) ? d.fValue : kNaN;
  }
  // Overall rows and deleted entries stay out of running totals.
  bool CountsInRunningTotals(int32_t row) const override {
    const int32_t e = fList.EntryOfDataRow(row);
    return e >= 0 && !fList.GetDeleted(e);
  }

private:
  TCVBaseDataClass& fList;
};

}  // namespace

struct TCVBaseDataClass::TParsedState {
  struct TColumnFormula {
    std::u16string text;
    std::optional<TFormula> formula;  // none when the text does not parse in this list
  };
  // The gParserGeneration that the rest of the state was made under.
  uint64_t generation = 0;
  std::map<int32_t, TColumnFormula> formulas;                // by true column
  std::map<int32_t, std::vector<double>> values;            // by true column, per data row
  // Keyed by entry address, so a value is found without knowing its row; the addresses are only
  // compared here.
  std::map<int32_t, std::unordered_map<const TCVBaseListObject*, double>> byEntry;
  std::vector<int32_t> evaluating;                          // columns being worked out (cycles)
};

// Touches no list: each one notices the new number at its next Parsed() call.
void Global_Update_Parser() { ++gParserGeneration; }

TCVBaseDataClass::TParsedState& TCVBaseDataClass::Parsed() {
  if (!fParsed) fParsed = std::make_shared<TParsedState>();
  // The state is emptied in place, so a reference to the state itself stays good, but references
  // into its maps do not.
  if (fParsed->generation != gParserGeneration) {
    *fParsed = TParsedState();
    fParsed->generation = gParserGeneration;
  }
  return *fParsed;
}

void TCVBaseDataClass::ForgetParsedValues() {
  if (fParsed) *fParsed = TParsedState();
  // Stamped with the current number, or the next Parsed() call would empty the state once more.
  if (fParsed) fParsed->generation = gParserGeneration;
}

// Gives −1 for a row out of range and for one whose conversion yields no valid entry index.
int32_t TCVBaseDataClass::EntryOfDataRow(int32_t row) const {
  if (row < 0 || row >= TotalRowCount()) return -1;
  const int32_t e = OverallCount() > 0 ? ConvertedForOverallCount(row) : ConvertedForFrequency(row);
  return ValidIndex(e) ? e : -1;
}

int32_t TCVBaseDataClass::NumericColumnOfName(std::u16string_view name) const {
  name = Trimmed(name);
  // A name such as "#12" is a true column number: 1, then 1 × 10 + 2 = 12. The length limit allows
  // eight digits at most, so the sum cannot overflow int32_t.
  if (name.size() > 1 && name[0] == u'#' && name.size() < 10 &&
      std::all_of(name.begin() + 1, name.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    int32_t column = 0;
    for (char16_t c : name.substr(1)) column = column * 10 + (c - u'0');
    const TGrid_head32* h = fHeadings.OfColumn(column);
    return h != nullptr && h->fNumeric ? column : -1;
  }
  // The comparison is exact, and where headings share a name the first in heading order wins.
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32* h = fHeadings.Datum(i);
    if (h->fNumeric && !h->fSetColumn && h->fName == name) return h->fColumn;
  }
  return -1;
}

TStatus TCVBaseDataClass::NewParseStringAdded(std::u16string_view formula) {
  const std::u16string_view text = Trimmed(formula);
  // The parse only checks the text against this list's columns; what is kept is the text, and only
  // when it parses.
  TResult<TFormula> parsed = TFormula::Parse(text, [this](std::u16string_view name) { return NumericColumnOfName(name); });
  if (!parsed) return TStatus::Fail(parsed.Message());
  fParseStrings.emplace_back(text);
  return {};
}

// Answers from the kept column when that still fits, else parses if needed and evaluates every
// row. kNoValue stands for a bad row, a heading that is not computed, a formula that does not
// parse and a result that is not finite.
float TCVBaseDataClass::GetParsedValue(int32_t trueColumn, int32_t row) {
  const TGrid_head32* h = fHeadings.OfColumn(trueColumn);
  if (h == nullptr || h->fExtraKind != kExtraParsed || row < 0 || row >= TotalRowCount()) return kNoValue;
  TParsedState& state = Parsed();
  if (std::find(state.evaluating.begin(), state.evaluating.end(), trueColumn) != state.evaluating.end())
    return kNoValue;  // a formula that reads itself, directly or through another column
  const std::u16string text = h->fFormula.empty() ? h->fName : h->fFormula;
  // The values kept are those of the heading's formula as it stands.
  const auto kept = state.formulas.find(trueColumn);
  // A kept column is passed over when it is too short for the row or was made from another formula
  // text.
  if (auto v = state.values.find(trueColumn); v != state.values.end() && static_cast<size_t>(row) < v->second.size() &&
                                              kept != state.formulas.end() && kept->second.text == text) {
    const double d = v->second[static_cast<size_t>(row)];
    // A double such as 1e39 is finite but too large for a float, so it counts as no value.
    return IsShownNumber(d) && std::isfinite(static_cast<float>(d)) ? static_cast<float>(d) : kNoValue;
  }
  TParsedState::TColumnFormula& f = state.formulas[trueColumn];
  // A text that failed to parse is not tried again until it changes. The second test is for an
  // empty text, which equals that of a fresh record and would otherwise never be parsed.
  if (f.text != text || (!f.formula && f.text.empty())) {
    f.text = text;
    TResult<TFormula> parsed =
        TFormula::Parse(Trimmed(text), [this](std::u16string_view name) { return NumericColumnOfName(name); });
    f.formula = parsed ? std::optional<TFormula>(std::move(parsed.Value())) : std::nullopt;
  }
  if (!f.formula) return kNoValue;
  const TFormula formula = *f.formula;  // the state may change while other columns are worked out
  // Every row at once, kept until the list changes: a running total is summed once, not again
  // for each row.
  state.evaluating.push_back(trueColumn);
  std::vector<double> values = formula.EvaluateAll(TListFormulaSource(*this));
  // The state is fetched anew because the evaluation may have emptied it, which is also why the
  // pop is guarded.
  TParsedState& after = Parsed();
  if (!after.evaluating.empty()) after.evaluating.pop_back();
  const double v = static_cast<size_t>(row) < values.size() ? values[static_cast<size_t>(row)] : kNaN;
  after.values[trueColumn] = std::move(values);
  return std::isfinite(v) && std::isfinite(static_cast<float>(v)) ? static_cast<float>(v) : kNoValue;
}

// False means the column is not a computed one and leaves result untouched; true may still come
// with kNoValue.
bool TCVBaseDataClass::ParsedNumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  const TGrid_head32* h = fHeadings.OfColumn(trueColumn);
  if (h == nullptr || h->fExtraKind != kExtraParsed) return false;
  result = TNumericalData();
  result.fValue = GetParsedValue(trueColumn, row);
  result.fHasDecimals = true;
  return true;
}

float TCVBaseDataClass::ParsedValueOfIndex(int32_t parsedIndex, int32_t row) {
  // Computed columns follow the list type's standard ones: with 10 standard headers, index 2 is
  // true column 12.
  return GetParsedValue(parsedIndex + OfficialStandardNOfHeaders(ListType()), row);
}

// The first request for a column fills a map for all its rows; later ones are plain look-ups. An
// entry that no row shows gives kNoValue.
float TCVBaseDataClass::ParsedValueOfEntry(const TCVBaseListObject& entry, int32_t trueColumn) {
  auto found = Parsed().byEntry.find(trueColumn);
  if (found == Parsed().byEntry.end()) {
    std::unordered_map<const TCVBaseListObject*, double> values;
    for (int32_t r = 0; r < TotalRowCount(); ++r) {
      const int32_t e = EntryOfDataRow(r);
      if (e >= 0) values[Get(e)] = GetParsedValue(trueColumn, r);
    }
    // Stored through a new Parsed() call, as GetParsedValue works on the same state during the
    // loop.
    found = Parsed().byEntry.emplace(trueColumn, std::move(values)).first;
  }
  const auto v = found->second.find(&entry);
  return v == found->second.end() ? kNoValue : static_cast<float>(v->second);
}

// --- Column totals ---

void TCVBaseDataClass::RemoveColumnTotals() {
  // The columns run parallel to each row of sums, and the captions to the rows themselves, so they
  // are cleared together.
  fColumnTotalsOn = false;
  fTotalColumns.clear();
  fTotals.clear();
  fTotalCaptions.clear();
}

void TCVBaseDataClass::ComputeColumnTotals(int32_t divisions) {
  RemoveColumnTotals();
  for (int32_t i = 0; i < fHeadings.Count(); ++i) {
    const TGrid_head32* h = fHeadings.Datum(i);
    // Column 0 is left out because total rows show their captions there.
    if (h->fNumeric && !h->fSetColumn && h->fColumn != 0) fTotalColumns.push_back(h->fColumn);
  }
  // The rows that count, in the order shown.
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < TotalRowCount(); ++r) {
    const int32_t e = EntryOfDataRow(r);
    if (e >= 0 && !GetDeleted(e)) rows.push_back(r);
  }
  const auto n = static_cast<int64_t>(rows.size());
  // There are never more sections than counted rows: 5 divisions of 3 rows make 3, and a single
  // row makes none.
  const int64_t sections = divisions > 1 && n > 1 ? std::min<int64_t>(divisions, n) : 0;
  // Sums start as NaN, so a column without any number stays blank instead of showing 0.
  fTotals.assign(static_cast<size_t>(1 + sections), std::vector<double>(fTotalColumns.size(), kNaN));
  fTotalCaptions.push_back(Capitalised(Res16(R::CVTotal)));
  for (int64_t s = 0; s < sections; ++s) fTotalCaptions.push_back(Capitalised(U16(FormatResource(R::CVSectionN, s + 1))));

  // Computed columns' values are worked out for all rows at the first row asked for.
  for (size_t c = 0; c < fTotalColumns.size(); ++c) {
    // k counts only the rows that count, so deleted entries do not shift the section borders.
    for (int64_t k = 0; k < n; ++k) {
      TNumericalData d;
      NumericalData(fTotalColumns[c], rows[static_cast<size_t>(k)], d);
      if (!IsShownNumber(d.fValue)) continue;
      const auto add = [&](size_t totalRow) {
        double& t = fTotals[totalRow][c];
        t = std::isnan(t) ? d.fValue : t + d.fValue;
      };
      add(0);
      // Section s holds the rows from s × n / sections up to (s + 1) × n / sections.
      if (sections > 0) add(static_cast<size_t>(1 + ((k + 1) * sections - 1) / n));
    }
  }
  // Computed columns are evaluated again at their next request; their parsed formulas stay.
  Parsed().values.clear();
  fColumnTotalsOn = true;
}

// totalRow counts from 1, the overall row. NaN means a bad row, a column that is not totalled or
// one without numbers.
double TCVBaseDataClass::ColumnTotal(int32_t column, int32_t totalRow) const {
  if (totalRow < 1 || totalRow > static_cast<int32_t>(fTotals.size())) return kNaN;
  const auto at = std::find(fTotalColumns.begin(), fTotalColumns.end(), column);
  if (at == fTotalColumns.end()) return kNaN;
  return fTotals[static_cast<size_t>(totalRow - 1)][static_cast<size_t>(at - fTotalColumns.begin())];
}

void TCVBaseDataClass::GetColumnTotalDataForGrid(int32_t column, int32_t totalRow, TGrid_data_rec& cell) {
  cell.Clear();
  cell.fColumn = column;
  // Total rows get negative row numbers, −2 for the first and −3 for the second, apart from the
  // data rows.
  cell.fRow = -1 - totalRow;
  cell.fMainColumn = column == MainWordColumn();
  if (const TGrid_head32* h = fHeadings.OfColumn(column)) {
    cell.fHeading = h->fName;
    cell.fVisible = h->fVisible;
  }
  cell.fFilled = true;
  // A row out of range still leaves a filled cell with its heading, but without a value.
  if (totalRow < 1 || totalRow > ColumnTotalRows()) return;
  if (column == 0) {
    cell.fText = fTotalCaptions[static_cast<size_t>(totalRow - 1)];
    return;
  }
  const double v = ColumnTotal(column, totalRow);
  if (std::isnan(v)) return;
  cell.fValueKind = kCellNumber;
  cell.fValue = v;
  // Whole numbers below 1e15 take format 0, others format 1: 12 takes 0 and 12.5 takes 1.
  cell.fNumberFormat = v == std::floor(v) && std::fabs(v) < 1e15 ? 0 : 1;
}

}  // namespace corvane
