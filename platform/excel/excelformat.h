// One cell format of a workbook as the exporters define it: number pattern, alignment, font and fill.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace corvane {

// "No colour": no border, and no colour of its own for a font or a fill.
inline constexpr int32_t kExcelNoColour = 0x1FFFFFFF;

// Font style bits, as a grid heading keeps them.
inline constexpr int32_t kExcelFontBold = 1;
inline constexpr int32_t kExcelFontItalic = 2;
inline constexpr int32_t kExcelFontUnderline = 4;
inline constexpr int32_t kExcelFontStrikeout = 8;

// Alignment codes.
inline constexpr int32_t kExcelAlignCentre = 0;
inline constexpr int32_t kExcelAlignLeft = 1;
inline constexpr int32_t kExcelAlignRight = 2;
inline constexpr int32_t kExcelAlignDecimal = 3;  // written as right-aligned

// Colours are 0xRRGGBB; any other value (kExcelNoColour among them) means "none".
struct TExcelFormatDef {
  int32_t font_style = 0;             // kExcelFont... bits
  std::string pattern;                // number format code, "" for General
  int32_t alignment = -1;             // kExcelAlign..., other values: the spreadsheet's own
  bool default_colour = false;        // the fill colour is the style's default: cells keep no fill
  bool bold = false;
  int32_t font_height = -1;           // in twentieths of a point; -1 the workbook's default
  int32_t border_colour = kExcelNoColour;  // a thin border all round in this colour
  int32_t fill_colour = kExcelNoColour;
  int32_t font_colour = kExcelNoColour;
  int32_t fill_pattern = 1;           // 0 none, 1 solid, 2 to 18 the spreadsheet's hatchings

  auto operator<=>(const TExcelFormatDef&) const = default;
  bool operator==(const TExcelFormatDef&) const = default;
};

// Whether a colour value is a plain 0xRRGGBB colour.
inline bool IsRGBColour(int32_t colour) { return colour >= 0 && colour <= 0xFFFFFF; }

}  // namespace corvane
