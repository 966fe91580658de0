// Worksheet names: at most 31 characters, none of [ ] : * ? / \, no apostrophe at either end,
// unique within a workbook regardless of case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr size_t kExcelSheetNameMax = 31;  // UTF-16 units

// Whether the spreadsheet accepts the name on its own (uniqueness aside).
bool IsValidSheetName(std::u16string_view name);

// Whether two sheet names clash (they are compared without regard to case).
bool SheetNamesClash(std::u16string_view a, std::u16string_view b);

// A valid name close to `wanted` that clashes with none of `taken`: forbidden and control
// characters become "_", apostrophes at either end are dropped, an empty name becomes "Sheet",
// a long one is cut at 31 characters (never inside a surrogate pair), and a clash gets " (2)",
// " (3)" ... with the name cut to make room.
std::u16string MadeValidSheetName(std::u16string_view wanted, const std::vector<std::u16string>& taken);

}  // namespace corvane
