// Settings of text loading and pre-processing (conversion, headers, mark-up tags, text selection)
// and of word-list and concordance making.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/settingsrecords.h"

namespace corvane {

// Text-file conversion option bits; with the bits of value 8 and 4 both set the user is asked
// before a UTF-8 text is converted.
inline constexpr int32_t kConvertAsk = 4;
inline constexpr int32_t kConvertMessages = 8;
int32_t GetConvertTextFileOptions();
void SetConvertTextFileOptions(int32_t options);

// Cutting the start of each line: 0 no, -1 up to the first letter, -2 up to the first tab,
// a positive number that many characters.
int32_t GetCutStartOfTextLine();
void SetCutStartOfTextLine(int32_t how);

// The text that ends a document header (empty: headers are not cut), and the number of texts
// whose header was cut.
std::u16string GetEndOfTextHeader();
void SetEndOfTextHeader(std::u16string_view marker);
int32_t GetTimesEndOfTextHeaderCut();
void SetTimesEndOfTextHeaderCut(int32_t n);
void IncTimesEndOfTextHeaderCut();

// The largest span in characters of a tag to ignore.
int32_t GetIgnoreTagsSpan();
void SetIgnoreTagsSpan(int32_t characters);

// The three tag lists (keep, exclude, translate): wanted above 0, and whether the list's swap file
// changed since the tools last loaded it.
int32_t GetTagsWanted();
void SetTagsWanted(int32_t wanted);
int32_t GetTagsExcludeWanted();
void SetTagsExcludeWanted(int32_t wanted);
int32_t GetTagsTranslateWanted();
void SetTagsTranslateWanted(int32_t wanted);
bool GetTagModified();
void SetTagModified(bool modified);
bool GetTagsExcludeModified();
void SetTagsExcludeModified(bool modified);
bool GetTagTranslateModified();
void SetTagTranslateModified(bool modified);
// Tag preferences: the first byte set replaces tags with their descriptions.
int32_t GetTagPreferences();
void SetTagPreferences(int32_t preferences);

// Selecting texts (between markers at all) and parts of texts (within them): 28 selection
// records each, numbered 1 to 28; other numbers give an empty record and store nothing.
inline constexpr int32_t kTextSelections = 28;
bool GetTextSelectingWithin();
void SetTextSelectingWithin(bool on);
TSelectTextFile_RecW GetTextSelectWithinContext(int32_t i);
void SetTextSelectWithinContext(int32_t i, const TSelectTextFile_RecW& context);
bool GetTextSelectingAtAll();
void SetTextSelectingAtAll(bool on);
TSelectTextFile_RecW GetTextSelectAtAllString(int32_t i);
void SetTextSelectAtAllString(int32_t i, const TSelectTextFile_RecW& selection);

// Whether pre-processed buffers may be saved beside their texts.
bool GetMaySaveCVBufferFile();
void SetMaySaveCVBufferFile(bool may);

// The mark-up tag that joins multi-word units (empty: none).
std::u16string GetWordListClusterTag();
void SetWordListClusterTag(std::u16string_view tag);

// Word-list making.
bool GetCutLowCase();  // drop words in lower case
void SetCutLowCase(bool on);
bool GetExactWordLength();  // over-long words are kept whole, not cut with "+"
void SetExactWordLength(bool on);
bool GetLemmaHeadWordFreqOnly();
void SetLemmaHeadWordFreqOnly(bool on);
bool GetLemmaOmitHeadWordInWordlist();
void SetLemmaOmitHeadWordInWordlist(bool on);
int32_t GetWordListDispersionDivisions();
void SetWordListDispersionDivisions(int32_t divisions);
bool GetRestrictTo3LetterExtensions();
void SetRestrictTo3LetterExtensions(bool on);

// Concordance making: random selection of hits, and its range.
bool GetRandomising();
void SetRandomising(bool on);
int32_t GetRandomRange();
void SetRandomRange(int32_t range);

// Concordances over many texts: duplicate lines removed when the run ends, the texts with and
// without hits listed in the details file (both off by default), and the follow-up procedures
// switched on by their menu command number (58: the time line; all off by default).
bool GetRemoveDuplicatesAutomatically();
void SetRemoveDuplicatesAutomatically(bool on);
bool GetPostProcessSaveFilenames();
void SetPostProcessSaveFilenames(bool on);
bool GetCarryoutProcedureTagBoolean(int32_t tag);
void SetCarryoutProcedureTagBoolean(int32_t tag, bool on);

}  // namespace corvane
