// Tool numbers, signatures, program names, list types and extensions.
#include "platform/runtime/identity.h"

#include <array>
#include <filesystem>
#include <memory>

#include <zip.h>

#include "platform/runtime/streams.h"

namespace corvane {

int32_t current_tool_var = kToolKeyWords;

namespace {

// Gives the plain-text rows of kLists their tool.
constexpr int32_t kTextTool = 5;  // the suite's tool for plain texts

struct TToolRow {
  std::string_view name;
  std::string_view filename;
};

// Indexed directly by tool number, so the order of rows is fixed: 0 is the word list tool, 16 the
// controller. The last row has a name but no file name, which makes GetFullToolFilename answer an
// empty string for it.
constexpr std::array<TToolRow, kToolCount> kTools = {{
    {"Wordlist", "corvane-wordlist"},
    {"Concordancer", "corvane-concordancer"},
    {"Keywords", "corvane-keywords"},
    {"Tool3", "corvane-tool3"},
    {"Tool4", "corvane-tool4"},
    {"Tool5", "corvane-tool5"},
    {"Tool6", "corvane-tool6"},
    {"Tool7", "corvane-tool7"},
    {"Tool8", "corvane-tool8"},
    {"Tool9", "corvane-tool9"},
    {"Tool10", "corvane-tool10"},
    {"Tool11", "corvane-tool11"},
    {"Tool12", "corvane-tool12"},
    {"Tool13", "corvane-tool13"},
    {"Tool14", "corvane-tool14"},
    {"Tool15", "corvane-tool15"},
    {"Controller", "corvane-controller"},
    {"None", ""},
}};

struct TListRow {
  std::string_view name;
  std::string_view signature;
  std::string_view ext;  // dot included
  // Several types can share an extension, but one row at most may own it; the owner is the type
  // that ListTypeFromFileExt answers.
  bool ownsExt;
  int32_t tool;
  int32_t fileData;
};

// Indexed directly by list type, so a new row goes at the end and none may move. For example, ten
// rows carry ".cnc" or more precisely share it with row 10, its owner, so a ".cnc" file is taken
// as a concordance whichever of them it came from.
constexpr std::array<TListRow, kListTypeCount> kLists = {{
    {"Word list", "Corvane word list", ".lst", true, kToolWordList, kFileDataResults},
    {"Key-word list", "Corvane key-word list", ".kws", true, kToolKeyWords, kFileDataResults},
    {"Key-word database", "Corvane key-word database", ".kdb", true, kToolKeyWords, kFileDataResults},
    {"Consistency relations", "Corvane consistency relations", ".dcl", false, kToolWordList, kFileDataResults},
    {"Detailed consistency", "Corvane detailed consistency", ".dcl", true, kToolWordList, kFileDataResults},
    {"Collocates", "Corvane collocates", ".cnc", false, kToolConcordancer, kFileDataResults},
    {"Word list (kind 6)", "Corvane word list kind 6", ".lst", false, kToolWordList, kFileDataResults},
    {"Word list (kind 7)", "Corvane word list kind 7", ".lst", false, kToolWordList, kFileDataResults},
    {"Word list (kind 8)", "Corvane word list kind 8", ".lst", false, kToolWordList, kFileDataResults},
    {"Word list (kind 9)", "Corvane word list kind 9", ".lst", false, kToolWordList, kFileDataResults},
    {"Concordance", "Corvane concordance", ".cnc", true, kToolConcordancer, kFileDataResults},
    {"Key-word plot", "Corvane key-word plot", ".kws", false, kToolKeyWords, kFileDataResults},
    {"Concordance plot", "Corvane concordance plot", ".cnc", false, kToolConcordancer, kFileDataResults},
    {"Concordance clusters", "Corvane concordance clusters", ".cnc", false, kToolConcordancer, kFileDataResults},
    {"Patterns", "Corvane patterns", ".cnc", false, kToolConcordancer, kFileDataResults},
    {"Associates", "Corvane associates", ".kdb", false, kToolKeyWords, kFileDataResults},
    {"Clumps", "Corvane clumps", ".kdb", false, kToolKeyWords, kFileDataResults},
    {"File names", "Corvane file names", ".cnc", false, kToolConcordancer, kFileDataResults},
    {"Links", "Corvane links", ".kws", false, kToolKeyWords, kFileDataResults},
    {"Statistics", "Corvane statistics", ".stats", true, kToolWordList, kFileDataResults},
    {"Time line", "Corvane time line", ".cnc", false, kToolConcordancer, kFileDataResults},
    {"Text (kind 21)", "Corvane text kind 21", ".txt", false, kTextTool, kFileDataText},
    {"Plain text", "Corvane plain text", ".txt", true, kTextTool, kFileDataText},
    {"Index", "Corvane index", ".tokens", true, kToolWordList, kFileDataIndex},
    {"Clusters", "Corvane clusters", ".kws", false, kToolKeyWords, kFileDataResults},
    {"None", "Corvane no list", "", false, kToolNone, kFileDataNone},
    {"Notes", "Corvane notes", ".txt", false, kToolNone, kFileDataText},
    {"Source text", "Corvane source text", ".txt", false, kToolNone, kFileDataText},
    {"Relationships", "Corvane relationships", ".rel", true, kToolWordList, kFileDataResults},
    {"Text (kind 29)", "Corvane text kind 29", ".txt", false, kTextTool, kFileDataText},
}};

// Further extensions that name a list type besides the owners' own.
struct TExtAlias {
  std::string_view ext;
  int32_t listType;
};
// These are recognised when a file is read but never proposed for saving: an index gets ".tokens"
// from its row in kLists.
constexpr std::array<TExtAlias, 2> kExtAliases = {{{".types", kListIndex}, {".markup", kListIndex}}};

constexpr std::string_view kBatchZipCommentStart = "Corvane Batch file ";

// Lower-cased, with one leading dot.
std::string NormalisedExt(std::string_view ext) {
  // "KWS", ".KWS" and ".kws" all become ".kws", while an empty extension becomes a lone dot. Just
  // A to Z are lowered, so the result does not depend on the locale.
  std::string s = ".";
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  for (char c : ext) s.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return s;
}

// A zip archive opened read-only, discarded on destruction.
struct TZipDiscard {
  // Discarding closes the archive without writing anything back. unique_ptr does not call this for
  // a null handle, so a failed zip_open needs no extra care.
  void operator()(zip_t* za) const { zip_discard(za); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipDiscard>;

// The archive's comment as raw 8-bit text; false when the file is not a readable zip archive.
bool ReadZipComment(const std::string& path, std::string& comment) {
  // The cheap test of the first bytes comes first, so libzip is not asked to open files of other
  // kinds.
  if (!IsAZipFile(path)) return false;
  int err = 0;
  TZipHandle za(zip_open(path.c_str(), ZIP_RDONLY, &err));
  if (!za) return false;
  int len = 0;
  // The raw flag stops libzip from converting the text, so callers compare the very bytes stored
  // in the archive.
  const char* text = zip_get_archive_comment(za.get(), &len, ZIP_FL_ENC_RAW);
  // The text belongs to the archive and is copied before za closes it. An archive without a
  // comment still counts as read, with an empty comment.
  comment.assign(text != nullptr && len > 0 ? std::string(text, static_cast<size_t>(len)) : std::string());
  return true;
}

}  // namespace

// Stores the number unchecked; the lookups below test the range themselves.
int32_t SetCurrentTool(int32_t tool) {
  current_tool_var = tool;
  return current_tool_var;
}

bool IsAToolNumber(int32_t tool) { return tool >= 0 && tool < kToolCount; }

// An unknown number gives 0, which no real tool can have because the three low bytes are never
// zero.
int32_t CurrentSignature(int32_t tool) {
  if (!IsAToolNumber(tool)) return 0;
  // The bytes "CV7" and the tool number, in file order.
  return static_cast<int32_t>(0x43u | (0x56u << 8) | (0x37u << 16) | (static_cast<uint32_t>(tool) << 24));
}

std::string Tool_Name(int32_t tool) {
  return IsAToolNumber(tool) ? std::string(kTools[tool].name) : std::string();
}

std::string GetShortToolFilename(int32_t tool) {
  return IsAToolNumber(tool) ? std::string(kTools[tool].filename) : std::string();
}

std::string RunningProgramFolder() {
  std::error_code ec;
  // The link names the running executable itself, so the folder does not depend on the working
  // directory or on how the program was started. The error code form keeps a failure from
  // throwing.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

// Builds the path beside the running program without testing that the file exists; empty when the
// tool has no file name or the folder is unknown.
std::string GetFullToolFilename(int32_t tool) {
  const std::string name = GetShortToolFilename(tool);
  if (name.empty()) return {};
  const std::string folder = RunningProgramFolder();
  if (folder.empty()) return {};
  return folder + "/" + name;
}

bool IsAListType(int32_t listType) { return listType >= 0 && listType < kListTypeCount; }

// The view points into the static table, so it stays valid for the whole run.
std::string_view list_signature32(int32_t listType) {
  return IsAListType(listType) ? kLists[listType].signature : std::string_view();
}

std::string list_type_as_string(int32_t listType) {
  if (IsAListType(listType)) return std::string(kLists[listType].name);
  // An unknown number still gives readable text: 42 becomes "List type 42".
  return "List type " + std::to_string(listType);
}

int32_t ToolOfListType(int32_t listType) { return IsAListType(listType) ? kLists[listType].tool : kToolNone; }

std::string DefaultExtFromListType(int32_t listType) {
  return IsAListType(listType) ? std::string(kLists[listType].ext) : std::string();
}

bool ListTypeOwnsItsExt(int32_t listType) { return IsAListType(listType) && kLists[listType].ownsExt; }

// Tries the owners first, then the aliases, then the subtitle pattern. ".dcl" therefore gives type
// 4, not type 3, which shares the extension without owning it.
int32_t ListTypeFromFileExt(std::string_view ext) {
  const std::string e = NormalisedExt(ext);
  // Only the dot is left, so there was no extension to look up.
  if (e.size() == 1) return kListNone;
  for (int32_t t = 0; t < kListTypeCount; ++t)
    if (kLists[t].ownsExt && kLists[t].ext == e) return t;
  for (const TExtAlias& a : kExtAliases)
    if (a.ext == e) return a.listType;
  // Texts such as "story.en_srt": two characters, then "_srt".
  if (e.size() == 7 && e.ends_with("_srt")) return kListPlainText;
  return kListNone;
}

int32_t ToolTypeFromFileExt(std::string_view ext) { return ToolOfListType(ListTypeFromFileExt(ext)); }

std::string DefaultExtFromSaveASFormat(int32_t format, int32_t listType) {
  switch (format) {
    case kSaveAsXML: return ".xml";
    case kSaveAsSpreadsheet: return ".xlsx";
    case kSaveAsRTF: return ".rtf";
    // Can be empty, as a list type may have no extension or be out of range.
    case kSaveAsOwnKind: return DefaultExtFromListType(listType);
    default: return ".txt";
  }
}

// Groups derived lists with the main list of their family: concordance clusters (13) become a
// concordance, clusters (24) a key-word list. The grouping does not follow the extensions: types
// 17 and 20 use ".cnc" yet are returned unchanged, as is any number not named here.
int32_t SaveAsListTypeOf(int32_t listType) {
  switch (listType) {
    case 0: case 6: case 7: case 8: case 9: case 19: return kListWordList;
    case 1: case 11: case 18: case 24: return kListKeyWords;
    case 5: case 10: case 12: case 13: case 14: return kListConcordance;
    default: return listType;
  }
}

int32_t ListTypeToFileDataType(int32_t listType) {
  return IsAListType(listType) ? kLists[listType].fileData : kFileDataNone;
}

bool IsAZipFile(const std::string& path) {
  TFileReadStream f;
  if (!f.Open(path)) return false;
  unsigned char magic[4] = {};
  // A file shorter than four bytes cannot be an archive.
  if (!f.ReadExact(magic, 4)) return false;
  if (magic[0] != 'P' || magic[1] != 'K') return false;
  // 3, 4 begins a local file entry; 5, 6 begins the end record, which comes first in an archive
  // with no entries.
  return (magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6);
}

// Type 10 gives "Corvane Batch file .cnc". Types with the same extension get the same comment, so
// it tells the extension and not the exact type.
std::string BatchZipComment(int32_t listType) {
  const std::string ext = DefaultExtFromListType(listType);
  if (ext.empty()) return {};
  return std::string(kBatchZipCommentStart) + ext;
}

bool IsABatchZipFileForListType(const std::string& path, int32_t listType) {
  const std::string wanted = BatchZipComment(listType);
  // Without this test, a type that has no extension would match every archive without a comment.
  if (wanted.empty()) return false;
  std::string comment;
  // The whole comment must match. An archive marked ".cnc" is accepted for type 10 and equally for
  // type 12.
  return ReadZipComment(path, comment) && comment == wanted;
}

// Reads the comment of BatchZipComment backwards. The answer is the owner of the extension, so a
// batch written for type 24 with ".kws" comes back as type 1.
int32_t BatchZipListType(const std::string& path) {
  std::string comment;
  if (!ReadZipComment(path, comment) || !comment.starts_with(kBatchZipCommentStart)) return kListNone;
  const std::string_view ext = std::string_view(comment).substr(kBatchZipCommentStart.size());
  // Only an extension as written: ".kws", not "kws" or ".KWS".
  if (ext.empty() || ext.front() != '.') return kListNone;
  const int32_t t = ListTypeFromFileExt(ext);
  // ListTypeFromFileExt is more lenient than the comment format, so the comment is rebuilt from
  // its answer and compared. ".types" finds the index type, whose comment ends in ".tokens", and
  // is therefore refused.
  return t != kListNone && BatchZipComment(t) == comment ? t : kListNone;
}

}  // namespace corvane
