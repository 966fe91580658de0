// Display, logging and menu settings: log file, number display, default columns, menu check
// marks, time-line plots, colours and exported concordance width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

bool GetLogging();
void SetLogging(bool on);
std::string GetTheLogFilename();
void SetTheLogFilename(std::string_view filename);

// The suite's version text (at most 50 characters).
std::u16string GetVersionInfo();

// How numbers relative to a total show: 0 default, 2 per cent, 3 per thousand, 4 per million.
int32_t GetDisplayWordsPerMillion();
void SetDisplayWordsPerMillion(int32_t mode);

// Whether a column of a list type shows by default (true unless set otherwise). List types and
// columns from 0 to 63; others answer true and store nothing.
inline constexpr int32_t kColumnListTypes = 64;
inline constexpr int32_t kColumnsPerListType = 64;
bool GetDefaultColumnVisible(int32_t list_type, int32_t column);
void SetDefaultColumnVisible(int32_t list_type, int32_t column, bool visible);

// Check marks of the shared menu's commands, tags 0 to 224; other tags answer false and store
// nothing.
inline constexpr int32_t kMenuCheckTags = 225;
bool GetMenuItemChecked(int32_t tag);
void SetMenuItemChecked(int32_t tag, bool checked);

int32_t GetTimeLinePlotBase();
void SetTimeLinePlotBase(int32_t base);
int32_t GetTimeLinePlotBaseRounding();
void SetTimeLinePlotBaseRounding(int32_t rounding);

// Whether the file status of a list of files checks network (UNC) files too.
bool GetUNCNetworkFilesChecking();
void SetUNCNetworkFilesChecking(bool on);

// Percentage cells in colour, and the colour (0xRRGGBB) of a percentage (clamped to 0..100).
bool GetShouldColourPercentages();
void SetShouldColourPercentages(bool on);
int32_t GetAPercentageColour(int32_t percent);

// A colour (0xRRGGBB) of a style: item 0..31 (10 the headings), which 0 text, 1 highlight,
// 2 background, 3 frame. Out-of-range numbers answer black and store nothing.
int32_t GetWordHandling4Colour(int32_t style, int32_t item, int32_t which);
void SetWordHandling4Colour(int32_t style, int32_t item, int32_t which, int32_t colour);

// Characters of a concordance line that an export keeps, half on each side; 0 keeps whole lines.
int32_t GetConcCharactersForTextOnly();
void SetConcCharactersForTextOnly(int32_t characters);

}  // namespace corvane
