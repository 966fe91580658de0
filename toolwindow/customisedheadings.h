// The customised column layout of a list type: its headings kept in the user's read-write folder
// as "<list type name> customised.dat".
//
// Stored form, little-endian:
//   0  4  "CVHL"
//   4  4  Int32 version (1)
//   8  4  Int32 list type
//  12  1  Byte output case (0..3)
//  13  1  spare, 0
//  14  4  Int32 number of headings (1..kMaxCustomisedHeadings)
// then per heading a 40-byte record (kHeadingRecordSize, offsets in customisedheadings.cpp)
// followed by its name and its formula, each a counted UTF-16 string.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/gridheaderlist.h"
#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

namespace corvane {

inline constexpr int32_t kCustomisedHeadingsVersion = 1;
inline constexpr int32_t kMaxCustomisedHeadings = 4096;
inline constexpr size_t kHeadingRecordSize = 40;

// The layout file of a list type: the user's read-write folder, the list type's name and
// " customised.dat".
std::string CustomisedHeadingsFilename(int32_t listType);

bool WriteCustomisedHeadings(TStream& s, const TGridHeaderList& headings);
// The headings of a stream written by WriteCustomisedHeadings for this list type, marked
// customised; a failure names the cause and reads nothing more.
TResult<TGridHeaderList> ReadCustomisedHeadings(TStream& s, int32_t listType);

// Saves the headings atomically (the folder is made when missing); a failed save leaves the old
// file as it was.
TStatus SaveAsCustomised(const TGridHeaderList& headings, const std::string& path);
// Reads a layout file; a short, foreign or damaged file is refused with its cause.
TResult<TGridHeaderList> ReadCustomised(const std::string& path, int32_t listType);

}  // namespace corvane
