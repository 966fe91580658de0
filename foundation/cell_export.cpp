// Helpers shared by the cell exporters.
#include "foundation/cell_export.h"

#include <algorithm>
#include <cmath>

#include "foundation/html_entities.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"

namespace corvane {
namespace {

// Word-handling colour items and kinds.
constexpr int32_t kItemText = 0;
constexpr int32_t kItemTag = 2;
constexpr int32_t kItemSearchWord = 4;
constexpr int32_t kItemHeading = 10;
constexpr int32_t kWhichText = 0;
constexpr int32_t kWhichBackground = 2;

// The nearest whole number, kept inside the range of an Int64.
int64_t Rounded(double v) {
  // The limits lie just inside the Int64 range of about 9.223e18, because llround gives no defined
  // result beyond it. Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A NaN passes
  // both tests, so callers must rule it out first.
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return std::llround(v);
}

// Empty text adds nothing, so a cell without affixes gets no empty font elements.
void AppendFontRun(std::u16string& out, std::u16string_view text, int32_t colour) {
  if (text.empty()) return;
  out += u"<font color = \"#" + ColourAsHex6(colour) + u"\">";
  out += HTMLEscaped(text);
  out += u"</font>";
}

}  // namespace

// A line of 20 with centre 8 and length 5 is cut into 0-8, 8-13 and 13-20; with centre 18 the
// middle part stops at 20 and the right one is empty. A negative length counts as 0. The sum is
// made in 64 bits so that a large length cannot overflow, and the three parts joined always give
// the line back.
TThreeSectionsOFConcLine LineInThreeSections(std::u16string_view line, int32_t centre, int32_t centre_length) {
  const size_t n = line.size();
  const size_t from = static_cast<size_t>(std::clamp<int64_t>(centre, 0, static_cast<int64_t>(n)));
  const size_t to =
      static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(from) + std::max(centre_length, 0), 0,
                                              static_cast<int64_t>(n)));
  return {std::u16string(line.substr(0, from)), std::u16string(line.substr(from, to - from)),
          std::u16string(line.substr(to))};
}

std::u16string RelevantAffixesOfStringData(const TGrid_data_rec& cell) {
  return cell.fPrefix + cell.fText + cell.fSuffix;
}

bool CellHasShowableValue(const TGrid_data_rec& cell) {
  // The comparison is made in single precision, so a marker value matches even if the double
  // differs from it by less than a float can hold.
  const float asSingle = static_cast<float>(cell.fValue);
  return std::isfinite(cell.fValue) && asSingle != kNoValue && asSingle != kZeroPositionBlank;
}

void CellValueToText(TGrid_data_rec& cell, int32_t decimals) {
  if (cell.fValueKind == kCellNumber) {
    // Tested before the value, so the cell keeps its text even when its number is one that would
    // not be shown.
    if (cell.fNumberFormat == kNumberShownAsText) {
      // The cell's text is how the number reads.
    } else if (!CellHasShowableValue(cell)) {
      cell.fText.clear();
    } else if (cell.fNumberFormat == 0) {
      cell.fText = U16(std::to_string(Rounded(cell.fValue)));
    } else {
      cell.fText = U16(FormattedWithDecimals(cell.fValue, std::clamp(decimals, 0, 9)));
    }
  } else if (cell.fValueKind == kCellDate) {
    cell.fText = cell.fValue != 0 && std::isfinite(cell.fValue) ? U16(JulianToStringRemovingConst(cell.fValue))
                                                                 : std::u16string(u"??");
  } else {
    return;
  }
  // As the cell is now text, a second call leaves it alone.
  cell.fValueKind = kCellText;
}

// Each character is replaced by one blank, so the length stays the same and a carriage return with
// line feed becomes two blanks.
std::u16string OneFieldText(std::u16string_view text) {
  std::u16string s(text);
  for (char16_t& c : s)
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  return s;
}

TExportColours ExportColoursOfStyle(int32_t style) {
  TExportColours c;
  c.text = GetWordHandling4Colour(style, kItemText, kWhichText);
  c.tag = GetWordHandling4Colour(style, kItemTag, kWhichText);
  c.search_word = GetWordHandling4Colour(style, kItemSearchWord, kWhichText);
  c.heading_text = GetWordHandling4Colour(style, kItemHeading, kWhichText);
  c.heading_fill = GetWordHandling4Colour(style, kItemHeading, kWhichBackground);
  return c;
}

// Clamped because the result serves as a style number for the colour lookup.
int32_t CurrentExportStyle() { return std::clamp(current_tool_var, 0, 31); }

std::u16string ColourAsHex6(int32_t colour) {
  // After this the value is not negative, and the shifts below bring in zeros from the left.
  if (colour < 0 || colour > 0xFFFFFF) colour = 0;
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string s(6, u'0');
  // Filled from the right, four bits at a time: 0x1A2B3C gives C first and ends as "1A2B3C", and a
  // small value such as 0xFF keeps its leading zeros as "0000FF".
  for (int i = 5; i >= 0; --i) {
    s[static_cast<size_t>(i)] = kDigits[colour & 0xF];
    colour >>= 4;
  }
  return s;
}

std::u16string HTMLColouredCellText(const TGrid_data_rec& cell, const TExportColours& colours) {
  // A cell colour out of range means the base colour here; passed on as it is, ColourAsHex6 would
  // turn it into black.
  const int32_t textColour = cell.fTextColour >= 0 && cell.fTextColour <= 0xFFFFFF ? cell.fTextColour : colours.text;
  std::u16string out;
  AppendFontRun(out, cell.fPrefix, colours.tag);
  AppendFontRun(out, cell.fText, textColour);
  AppendFontRun(out, cell.fSuffix, colours.tag);
  return out;
}

bool ExcelSetNumericCell(const TGrid_data_rec& cell, int32_t row, int32_t column, const std::vector<int32_t>& formats,
                         int32_t index) {
  if (!CellHasShowableValue(cell)) return true;
  // -1 stands for no format, so an index outside the list still writes the value.
  const int32_t format = index >= 0 && index < static_cast<int32_t>(formats.size()) ? formats[static_cast<size_t>(index)] : -1;
  // Rounded is given only finite values, because cells without a value to show have already
  // returned.
  if (cell.fNumberFormat == 0) return SetACellIntWithFormat(row, column, Rounded(cell.fValue), format);
  return SetACellDoubleWithFormat(row, column, cell.fValue, format);
}

}  // namespace corvane
