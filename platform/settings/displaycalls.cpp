// Display, logging and menu settings.
#include "platform/settings/displaycalls.h"

#include <algorithm>

#include "platform/settings/settingsvalues.h"

namespace corvane {

namespace sv = settingsvalues;

namespace {

// The getter and setter of a setting share one of these keys, so a changed key no longer finds
// values stored under the old one.
constexpr std::string_view kLogging = "logging";
constexpr std::string_view kLogFilename = "log-file";
constexpr std::string_view kNumberDisplay = "number-display";
constexpr std::string_view kMenuChecked = "menu-checked";
constexpr std::string_view kTimeLineBase = "time-line-base";
constexpr std::string_view kTimeLineRounding = "time-line-rounding";
constexpr std::string_view kUNCChecking = "unc-files-checking";
constexpr std::string_view kColourPercentages = "colour-percentages";
constexpr std::string_view kConcCharacters = "concordance-export-characters";
constexpr char16_t kVersion[] = u"Corvane Tools 0.1.0";

// Column visibility is stored as a table of "hidden" bytes per list type.
std::string ColumnKey(int32_t list_type) { return "columns-hidden/" + std::to_string(list_type); }

// Both lower bounds matter because the callers cast the column to size_t afterwards, where -1
// would become a huge offset.
bool ValidColumn(int32_t list_type, int32_t column) {
  return list_type >= 0 && list_type < kColumnListTypes && column >= 0 && column < kColumnsPerListType;
}

// The accepted ranges give 32 * 32 * 4 = 4096 possible colour keys.
bool ValidColour(int32_t style, int32_t item, int32_t which) {
  return style >= 0 && style < 32 && item >= 0 && item < 32 && which >= 0 && which < 4;
}

// Style 2, item 10, which 1 gives "colour/2/10/1". The slashes keep the numbers apart, so that 1
// and 12 cannot read like 11 and 2.
std::string ColourKey(int32_t style, int32_t item, int32_t which) {
  return "colour/" + std::to_string(style) + "/" + std::to_string(item) + "/" + std::to_string(which);
}

// Defaults do not depend on the style. Item 10, the headings, differs from the other items only in
// its background, light grey instead of white; which 0, the text, falls to the black default.
int32_t DefaultColour(int32_t item, int32_t which) {
  switch (which) {
    case 1: return 0x1F3A93;
    case 2: return item == 10 ? 0xE0E0E0 : 0xFFFFFF;
    case 3: return 0x808080;
    default: return 0x000000;
  }
}

}  // namespace

bool GetLogging() { return sv::GetBool(kLogging, false); }
void SetLogging(bool on) { sv::SetBool(kLogging, on); }
std::string GetTheLogFilename() { return sv::GetText(kLogFilename, ""); }
void SetTheLogFilename(std::string_view filename) { sv::SetText(kLogFilename, filename); }

std::u16string GetVersionInfo() { return kVersion; }

int32_t GetDisplayWordsPerMillion() { return sv::GetInt32(kNumberDisplay, 0); }
void SetDisplayWordsPerMillion(int32_t mode) { sv::SetInt32(kNumberDisplay, mode); }

bool GetDefaultColumnVisible(int32_t list_type, int32_t column) {
  if (!ValidColumn(list_type, column)) return true;
  // The stored byte means hidden, so 0 answers visible; a column that nobody has hidden therefore
  // shows.
  return sv::GetTableByte(ColumnKey(list_type), static_cast<size_t>(column)) == 0;
}

void SetDefaultColumnVisible(int32_t list_type, int32_t column, bool visible) {
  if (ValidColumn(list_type, column))
    sv::SetTableByte(ColumnKey(list_type), static_cast<size_t>(column), visible ? 0 : 1);
}

bool GetMenuItemChecked(int32_t tag) {
  // Tags index single bytes of one table, so the range is checked before the cast to size_t.
  if (tag < 0 || tag >= kMenuCheckTags) return false;
  return sv::GetTableByte(kMenuChecked, static_cast<size_t>(tag)) != 0;
}

void SetMenuItemChecked(int32_t tag, bool checked) {
  if (tag >= 0 && tag < kMenuCheckTags) sv::SetTableByte(kMenuChecked, static_cast<size_t>(tag), checked ? 1 : 0);
}

int32_t GetTimeLinePlotBase() { return sv::GetInt32(kTimeLineBase, 0); }
void SetTimeLinePlotBase(int32_t base) { sv::SetInt32(kTimeLineBase, base); }
int32_t GetTimeLinePlotBaseRounding() { return sv::GetInt32(kTimeLineRounding, 0); }
void SetTimeLinePlotBaseRounding(int32_t rounding) { sv::SetInt32(kTimeLineRounding, rounding); }

bool GetUNCNetworkFilesChecking() { return sv::GetBool(kUNCChecking, false); }
void SetUNCNetworkFilesChecking(bool on) { sv::SetBool(kUNCChecking, on); }

bool GetShouldColourPercentages() { return sv::GetBool(kColourPercentages, false); }
void SetShouldColourPercentages(bool on) { sv::SetBool(kColourPercentages, on); }

int32_t GetAPercentageColour(int32_t percent) {
  // From white at 0 % to orange at 100 %.
  const int32_t p = std::clamp(percent, 0, 100);
  // The product comes before the division, since p / 100 alone would be 0 for every value below
  // 100. At 50, green is 255 - 57 = 198 and blue is 255 - 127 = 128, which gives 0xFFC680; at 100
  // the result is 0xFF8C00.
  const int32_t green = 255 - (255 - 140) * p / 100;
  const int32_t blue = 255 - 255 * p / 100;
  return (255 << 16) | (green << 8) | blue;
}

// The 0 for numbers out of range is also the value of black, so a caller cannot tell the two
// apart.
int32_t GetWordHandling4Colour(int32_t style, int32_t item, int32_t which) {
  if (!ValidColour(style, item, which)) return 0;
  // The default is worked out at each call and not stored here, so a change in DefaultColour
  // reaches the colours that were never set.
  return sv::GetInt32(ColourKey(style, item, which), DefaultColour(item, which));
}

// Uses the same range test as the getter, so no colour is stored under a key that the getter would
// refuse to read.
void SetWordHandling4Colour(int32_t style, int32_t item, int32_t which, int32_t colour) {
  if (ValidColour(style, item, which)) sv::SetInt32(ColourKey(style, item, which), colour);
}

int32_t GetConcCharactersForTextOnly() { return sv::GetInt32(kConcCharacters, 0); }
void SetConcCharactersForTextOnly(int32_t characters) { sv::SetInt32(kConcCharacters, characters); }

}  // namespace corvane
