// Who is who in the suite: tool numbers, file signatures, program names, list types and the
// file extensions that go with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The tools of the suite; every number from 0 to kToolCount - 1 is a tool. Only the three named
// first and the controller have programs here.
enum TToolNumber : int32_t {
  kToolWordList = 0,
  kToolConcordancer = 1,
  kToolKeyWords = 2,
  kToolController = 16,
  kToolNone = 17,  // "no tool": the command line's default, the owner of lists no tool owns
};
inline constexpr int32_t kToolCount = 18;

// The number of the running tool (this program: kToolKeyWords).
extern int32_t current_tool_var;
// Sets current_tool_var and answers it.
int32_t SetCurrentTool(int32_t tool);

bool IsAToolNumber(int32_t tool);

// The Int32 that opens every results file the tool writes; 0 for a number that is no tool.
// Distinct for every tool.
int32_t CurrentSignature(int32_t tool);

// The tool's name, as shown in titles and used in request-file names ("Keywords"); "" for a number
// that is no tool.
std::string Tool_Name(int32_t tool);

// The tool's program file name without folder ("corvane-keywords"); "" when the tool has none
// (kToolNone, numbers that are no tool).
std::string GetShortToolFilename(int32_t tool);
// The same in the folder of the running program; "" when the tool has no file name or the running
// program's folder cannot be found. The file need not exist.
std::string GetFullToolFilename(int32_t tool);

// The headless key-words program, beside the windowed one.
inline constexpr std::string_view kHeadlessKeyWordsFilename = "corvane-kw";

// The folder of the running program, without a trailing delimiter; "" when unknown.
std::string RunningProgramFolder();

// Kinds of list, as stored in file headers, file records and menus.
enum TListType : int32_t {
  kListWordList = 0,
  kListKeyWords = 1,
  kListKWDatabase = 2,
  kListConsistencyRelations = 3,
  kListDetailedConsistency = 4,
  kListCollocates = 5,
  kListWordListKind6 = 6,
  kListWordListKind7 = 7,
  kListWordListKind8 = 8,
  kListWordListKind9 = 9,
  kListConcordance = 10,
  kListKWPlot = 11,
  kListConcPlot = 12,
  kListConcClusters = 13,
  kListPatterns = 14,
  kListAssociates = 15,
  kListClumps = 16,
  kListFilenames = 17,
  kListLinks = 18,
  kListStatistics = 19,
  kListTimeLine = 20,
  kListTextKind21 = 21,
  kListPlainText = 22,
  kListIndex = 23,
  kListClusters = 24,
  kListNone = 25,
  kListNotes = 26,
  kListSourceText = 27,
  kListRelationships = 28,
  kListTextKind29 = 29,
};
inline constexpr int32_t kListTypeCount = 30;

bool IsAListType(int32_t listType);

// The longest signature text: the header's short string then never reaches its byte 56.
inline constexpr size_t kMaxListSignatureChars = 39;

// The text that names the list type in a file header (at most kMaxListSignatureChars 8-bit
// characters, distinct for every list type); "" for a number that is no list type.
std::string_view list_signature32(int32_t listType);
// The list type's English name ("Key-word list"); "List type N" for a number that is no list type.
std::string list_type_as_string(int32_t listType);

// The tool that makes and opens lists of the type; kToolNone for notes, source texts, "none" and
// numbers that are no list type.
int32_t ToolOfListType(int32_t listType);

// The extension, dot included, of the file a list of the type is saved in (".kws"). A list that
// lives inside another's document gets that document's extension; kListNone and numbers that are no
// list type get "".
std::string DefaultExtFromListType(int32_t listType);
// Whether the list type is the main list of files with its own extension, so that
// ListTypeFromFileExt(DefaultExtFromListType(t)) == t.
bool ListTypeOwnsItsExt(int32_t listType);

// The list type of an extension, with or without its dot, in any case; ".types" and ".markup" are
// the index's too, and ".??_srt" is plain text. kListNone when unknown.
int32_t ListTypeFromFileExt(std::string_view ext);
// The tool of that list type; kToolNone when unknown.
int32_t ToolTypeFromFileExt(std::string_view ext);

// Export formats of the save-as dialog.
enum TSaveAsFormat : int32_t {
  kSaveAsText = 0,
  kSaveAsXML = 1,
  kSaveAsSpreadsheet = 2,
  kSaveAsRTF = 3,
  kSaveAsOwnKind = 4,
};
// ".txt", ".xml", ".xlsx", ".rtf", or for kSaveAsOwnKind the list type's extension; any other
// format is plain text.
std::string DefaultExtFromSaveASFormat(int32_t format, int32_t listType);

// The list type whose file a "Save as same type" writes: 0, 6-9, 19 give 0; 1, 11, 18, 24 give 1;
// 5, 10, 12-14 give 10; any other type gives itself.
int32_t SaveAsListTypeOf(int32_t listType);

// How lists of a type are kept on disk.
enum TFileDataType : int32_t {
  kFileDataResults = 0,  // in a results file of the suite (header, then the document's stream)
  kFileDataText = 1,     // as plain text
  kFileDataIndex = 2,    // as the index's set of files
  kFileDataNone = 3,     // not kept (kListNone, numbers that are no list type)
};
int32_t ListTypeToFileDataType(int32_t listType);

// True when the file begins with a zip signature ("PK\3\4", or "PK\5\6" for an empty archive).
bool IsAZipFile(const std::string& path);
// The comment of a batch zip of lists of the type: "Corvane Batch file " and the type's extension;
// "" for a type without extension.
std::string BatchZipComment(int32_t listType);
// True when the file is a zip archive whose comment is BatchZipComment(listType) (an archive with no
// member counts; callers that need lists check the count).
bool IsABatchZipFileForListType(const std::string& path, int32_t listType);
// The list type that a batch zip's comment names (the owner of its extension); kListNone when the
// file is no batch zip.
int32_t BatchZipListType(const std::string& path);

}  // namespace corvane
