// Lists of row and column numbers as people type them: numbers and ranges separated by commas,
// as in "0,1,3-7".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// The numbers of a typed list, in the order typed, each once, made to count from 0 (the typed
// numbers count from base). Blanks around numbers and empty parts are allowed; an empty text is an empty list.
// Fails, naming the part, for anything else, for a number below base, a range whose end is below
// its start, or a number above highest (counted as typed).
TResult<std::vector<int32_t>> HumanAbbreviatedNumberListStringAsIntegers(std::string_view text, int32_t base,
                                                                         int32_t highest);
// The numbers (counted from 0) written counting from base, runs of consecutive numbers as ranges.
std::string HumanAbbreviatedNumberListString(const std::vector<int32_t>& numbers, int32_t base);
// "a-b", or "a" when both are equal; "" when b is below a.
std::string NumberRangeText(int32_t a, int32_t b);

}  // namespace corvane
