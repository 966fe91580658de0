// What the corvane-kw commands share: number options, and lists printed as tab-separated text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class TCVBaseDataClass;
struct TGrid_head32;
struct TGrid_data_rec;

// A whole decimal number from low to high.
bool ParseCount(const char* text, int32_t low, int32_t high, int32_t& value);
// A cell's text on one line: tabs and line ends would break the row.
std::string OneLine(std::u16string_view text);
// What a cell shows: numbers of numeric columns with the column's decimals (none when there is
// no value), the text of the others.
std::string CellText(const TGrid_head32& heading, const TGrid_data_rec& cell, int decimalPlaces);
// A heading row with the grid's visible column headings, then one row per entry in the list's order.
void PrintListGrid(TCVBaseDataClass& list);

}  // namespace corvane
