// Changes to the user's source texts from concordance results: a user tag inserted at a position,
// the blanks of a multi-word term joined, an untouched ".original" copy of each file kept before
// its first change, and a log line per change.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace corvane {

// Kinds of change, as logged: "", "SET", "SEARCHWORD", "UNDO".
inline constexpr int32_t mst_none = 0;
inline constexpr int32_t mst_set = 1;
inline constexpr int32_t mst_search_word = 2;
inline constexpr int32_t mst_undo = 3;

// The local time as "yyyymmddhhnn".
std::string ModificationTimeStamp();
// "<ut_" + name + "/>": the prefix unless name begins with "<", the suffix unless it ends with ">".
std::u16string AsUserTag(std::u16string_view name);
// Copies the file to "<name>.original" (never over an existing copy) the first time it is met in
// done; true when the copy is there.
bool BackupOriginalOnce(const std::string& filename, std::set<std::string>& done);
// Makes tag a user tag and inserts it: into a UTF-16 file at unit byte_position / 2, into an 8-bit
// file in the code page at the byte position. Answers the characters inserted; 0 on failure (the
// file left as it was).
int32_t InsertTagIntoFile(const std::string& filename, std::u16string& tag, int64_t position, bool in_Unicode,
                          uint32_t code_page);
// Within the count characters from the 1-based position (span_before gets them as they were),
// every blank outside a tag becomes replacement; the file is saved back atomically in its own
// form. False, the file as it was and span_before empty, on failure.
bool ReplaceSpacesOutsideTagsW(const std::string& filename, char16_t replacement, int64_t position,
                               std::u16string& span_before, int64_t count);
// The same for an 8-bit file, byte for byte.
bool ReplaceSpacesOutsideTagsA(const std::string& filename, char replacement, int64_t position,
                               std::string& span_before, int64_t count);

// The modification log: a UTF-16 text, one tab-separated line per change. Its name is a setting of
// the unit ("" : no log is kept).
void SetModificationLogFilename(std::string filename);
const std::string& ModificationLogFilename();
// Appends the change's line (tag gets the tag of the line) and saves the log atomically; false
// when there is no log name or it cannot be written.
bool LogSourceTextModification(std::u16string_view category, const std::string& filename,
                               std::u16string_view initials, std::u16string& tag, int32_t kind, int64_t position,
                               char16_t joining, const std::string& time_stamp);

}  // namespace corvane
