// What the corvane-kw commands share.
#include "app/kw_common.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Checks number options and turns list grids into tab-separated text. PrintListGrid asks the list
// for one cell at a time, CellText picks what the cell shows, NumberText formats numbers, and
// OneLine cleans text.
std::string NumberText(double value, int decimals) {
  if (decimals <= 0) return std::to_string(std::llround(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace

// No digits leave end at text, and "12x" leaves it at "x"; both fail. The range is tested before
// the cast, and value changes only on success.
bool ParseCount(const char* text, int32_t low, int32_t high, int32_t& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || v < low || v > high) return false;
  value = static_cast<int32_t>(v);
  return true;
}

std::string OneLine(std::u16string_view text) {
  std::string s = U8(text);
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return s;
}

std::string CellText(const TGrid_head32& heading, const TGrid_data_rec& cell, int decimalPlaces) {
  if (cell.fValueKind == kCellNumber) {
    // Tested before any formatting, because rounding a value that is not finite has no defined
    // result.
    if (!heading.fNumeric || cell.fValue == kNoValue || !std::isfinite(cell.fValue)) return {};
    if (cell.fNumberFormat == kNumberShownAsText) return OneLine(cell.fText);
    int decimals = heading.fDecimals;
    // With 0 heading decimals and decimalPlaces 2, a share of 12.5 prints as "12.50".
    if (decimals == 0 && cell.fNumberFormat != 0) decimals = decimalPlaces;  // a share in a count column
    return NumberText(cell.fValue, decimals);
  }
  return OneLine(cell.fPrefix + cell.fText + cell.fSuffix);
}

void PrintListGrid(TCVBaseDataClass& list) {
  const TGridHeaderList headings = list.GridHeadings();
  const int decimals = list.Holder() ? list.Holder()->DecimalPlaces() : 2;
  // Row -1 asks for the headings.
  for (int32_t row = -1; row < list.TotalRowCount(); ++row) {
    std::string line;
    bool first = true;
    for (int32_t i = 0; i < headings.Count(); ++i) {
      const TGrid_head32& h = *headings.Datum(i);
      // Skipped before the tab is added, so hidden columns leave no empty cell.
      if (!h.fVisible) continue;
      TGrid_data_rec cell;
      list.DrawgridDataRec(h.fColumn, row, cell, list.GridKind());
      if (!first) line += '\t';
      first = false;
      line += row < 0 ? OneLine(cell.fText) : CellText(h, cell, decimals);
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace corvane
