// Colour names and their 0xRRGGBB values, for the users' tag files.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// A web colour name (any case, blanks ignored, GREY and GRAY alike) or "#RRGGBB"; false, with
// colour unchanged, for anything else.
bool NameToWebColour(std::u16string_view name, int32_t& colour);

}  // namespace corvane
