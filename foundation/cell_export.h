// Helpers shared by the cell exporters of result lists: a cell's value as text, its text with
// the affixes, a concordance line cut in three, the colours of an export style, coloured HTML for
// spreadsheet cells and numeric spreadsheet cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/grid_data_rec.h"

namespace corvane {

// A concordance line cut at its node.
struct TThreeSectionsOFConcLine {
  std::u16string left;
  std::u16string centre;
  std::u16string right;
};

// The line cut into what comes before centre (an offset into line), the centre_length units from
// there, and the rest. Offsets outside the line are clamped to it.
TThreeSectionsOFConcLine LineInThreeSections(std::u16string_view line, int32_t centre, int32_t centre_length);

// The cell's text with its prefix and suffix.
std::u16string RelevantAffixesOfStringData(const TGrid_data_rec& cell);

// Whether a number cell holds a value to show: not kNoValue, not the zero-position blank, finite.
bool CellHasShowableValue(const TGrid_data_rec& cell);

// A number or date cell turned into a text cell: number format 0 the value rounded to a whole
// number, formats 1 to 4 with `decimals` decimals (clamped to 0..9), kNumberShownAsText the text
// the cell holds; a date its day as text, "??" for 0. A number without a value to show becomes
// empty text. Text, plot and time-line cells are left as they are.
void CellValueToText(TGrid_data_rec& cell, int32_t decimals);

// The text with tabs, carriage returns and line feeds turned into blanks, so that it keeps to one
// field of a tab-separated line.
std::u16string OneFieldText(std::u16string_view text);

// Colours (0xRRGGBB) of an export style, from the shared word-handling colours.
struct TExportColours {
  int32_t text = 0;          // item 0: the base text
  int32_t tag = 0;           // item 2: tags, prefixes and suffixes
  int32_t search_word = 0;   // item 4: a concordance's search word
  int32_t heading_text = 0;  // item 10, text
  int32_t heading_fill = 0;  // item 10, background
};
TExportColours ExportColoursOfStyle(int32_t style);
// The colour style of exports: the running tool's.
int32_t CurrentExportStyle();

// Six hexadecimal digits "RRGGBB" (a colour outside 0..0xFFFFFF counts as black).
std::u16string ColourAsHex6(int32_t colour);

// The cell's prefix, text and suffix, each non-empty one as
// "<font color = "#RRGGBB">escaped text</font>": the affixes in the tag colour, the text in the
// cell's own text colour or else the base colour. All mark-up characters of the text are escaped.
std::u16string HTMLColouredCellText(const TGrid_data_rec& cell, const TExportColours& colours);

// Writes one numeric cell of the active sheet (row and column counted from 1): number format 0
// the value rounded, as a whole number, other formats the value as it is; with the format
// formats[index] when index is inside formats, else none. A cell without a value to show is left
// empty (and counts as written). False when the cell cannot be written.
bool ExcelSetNumericCell(const TGrid_data_rec& cell, int32_t row, int32_t column, const std::vector<int32_t>& formats,
                         int32_t index);

}  // namespace corvane
