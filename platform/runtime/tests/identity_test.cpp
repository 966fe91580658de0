/*
 * Checks the lookups that tie together tools, list types, file extensions, signatures and batch
 * archives. The table tests walk through the numbers below a count and collect the answers in a
 * set, so two equal answers show up as a set that is too small; many also try numbers just outside
 * the table. The archive tests put real files in a temporary folder through WriteBytes and
 * MakeZip, then ask what kind of archive each one is.
 */
#include "platform/runtime/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <zip.h>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running at the same time apart. create_directories accepts a
// folder that already exists, so the helpers can call this each time.
fs::path TempDir() {
  fs::path p = fs::temp_directory_path() / ("corvane-identity-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

// The path is returned even if writing fails; the failure is recorded against the test that
// called.
std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = (TempDir() / name).string();
  EXPECT_TRUE(AtomicWriteFile(path, bytes.data(), bytes.size()).Ok());
  return path;
}

// A zip archive made with libzip: one member per text, and the comment when not empty.
std::string MakeZip(const std::string& name, const std::vector<std::string>& members, const std::string& comment) {
  const std::string path = (TempDir() / name).string();
  fs::remove(path);
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr);
  if (za == nullptr) return path;
  for (size_t i = 0; i < members.size(); ++i) {
    // libzip does not copy the buffer and reads it no later than zip_close, so the member texts
    // must live until then. The final 0 tells it not to free them.
    zip_source_t* src = zip_source_buffer(za, members[i].data(), members[i].size(), 0);
    // Once added, the source belongs to the archive, so it is not freed here.
    EXPECT_GE(zip_file_add(za, ("list" + std::to_string(i) + ".kws").c_str(), src, ZIP_FL_ENC_UTF_8), 0);
  }
  if (!comment.empty()) {
    // The zip format stores the comment length in 16 bits, hence the cast; a comment must be
    // shorter than 65536 bytes.
    EXPECT_EQ(zip_set_archive_comment(za, comment.data(), static_cast<zip_uint16_t>(comment.size())), 0);
  }
  // The archive is written to disk here, so the path is of no use to the readers under test before
  // this call.
  EXPECT_EQ(zip_close(za), 0);
  return path;
}

// An archive without members: only the end-of-central-directory record and its comment.
std::string EmptyZipBytes(const std::string& comment) {
  std::string b = "PK\x05\x06";
  b.append(16, '\0');  // disk numbers, entry counts, directory size and offset: all zero
  // The comment length is stored low byte first. For "Corvane Batch file .kws", 23 characters, the
  // two bytes are 23 and 0, which completes a record of 4 + 16 + 2 = 22 bytes ahead of the
  // comment.
  b.push_back(static_cast<char>(comment.size() & 0xFF));
  b.push_back(static_cast<char>(comment.size() >> 8));
  return b + comment;
}

TEST(CurrentSignature, DistinctForEveryToolAndZeroForOtherNumbers) {
  std::set<int32_t> seen;
  for (int32_t tool = 0; tool < kToolCount; ++tool) {
    // Zero is the answer for numbers that are no tool, so a real tool must not have it.
    EXPECT_NE(CurrentSignature(tool), 0) << tool;
    seen.insert(CurrentSignature(tool));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kToolCount));
  EXPECT_EQ(CurrentSignature(-1), 0);
  EXPECT_EQ(CurrentSignature(kToolCount), 0);
  // As documented: the bytes "CV7" and the tool number.
  const uint32_t s = static_cast<uint32_t>(CurrentSignature(kToolKeyWords));
  // The letters start at the lowest byte and the tool number sits in the highest. For tool 2 the
  // whole value is 0x02375643: 0x43 is C, 0x56 is V and 0x37 is 7.
  EXPECT_EQ(s & 0xFF, 'C');
  EXPECT_EQ((s >> 8) & 0xFF, 'V');
  EXPECT_EQ((s >> 16) & 0xFF, '7');
  EXPECT_EQ(s >> 24, 2u);
}

TEST(current_tool_var, IsTheKeyWordsToolUntilSet) {
  EXPECT_EQ(current_tool_var, kToolKeyWords);
  EXPECT_EQ(SetCurrentTool(kToolController), kToolController);
  EXPECT_EQ(current_tool_var, kToolController);
  // The variable is shared by the whole process, so the starting value is put back for other
  // tests.
  SetCurrentTool(kToolKeyWords);
}

TEST(Tool_Name, EveryToolHasDistinctNamesAndProgramNames) {
  std::set<std::string> names, files;
  for (int32_t tool = 0; tool < kToolCount; ++tool) {
    EXPECT_FALSE(Tool_Name(tool).empty()) << tool;
    names.insert(Tool_Name(tool));
    // kToolNone has a display name but no program, which is why one file name fewer than
    // kToolCount is expected below.
    if (tool != kToolNone) {
      const std::string f = GetShortToolFilename(tool);
      EXPECT_FALSE(f.empty()) << tool;
      // The name is joined to a folder to make a path, so it must not contain a separator.
      EXPECT_EQ(f.find_first_of("/ \\"), std::string::npos) << f;
      files.insert(f);
    }
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kToolCount));
  EXPECT_EQ(files.size(), static_cast<size_t>(kToolCount - 1));
  EXPECT_EQ(GetShortToolFilename(kToolKeyWords), "corvane-keywords");
  EXPECT_EQ(GetShortToolFilename(kToolController), "corvane-controller");
  EXPECT_EQ(GetShortToolFilename(kToolNone), "");
  EXPECT_EQ(Tool_Name(-1), "");
  EXPECT_EQ(Tool_Name(kToolCount), "");
  // The headless program needs a file name of its own; sharing one with a tool would make the two
  // indistinguishable in the same folder.
  EXPECT_EQ(files.count(std::string(kHeadlessKeyWordsFilename)), 0u);
}

TEST(GetFullToolFilename, LiesBesideTheRunningProgram) {
  // On Linux this link leads to the running executable, here the test program, so its folder is
  // where the tools are expected.
  const fs::path self = fs::canonical("/proc/self/exe");
  EXPECT_EQ(GetFullToolFilename(kToolKeyWords), (self.parent_path() / "corvane-keywords").string());
  EXPECT_EQ(GetFullToolFilename(kToolController), (self.parent_path() / "corvane-controller").string());
  EXPECT_EQ(GetFullToolFilename(kToolNone), "");
  EXPECT_EQ(GetFullToolFilename(99), "");
}

TEST(list_signature32, DistinctPrintableAndShortEnoughForTheHeader) {
  std::set<std::string_view> seen;
  for (int32_t t = 0; t < kListTypeCount; ++t) {
    const std::string_view s = list_signature32(t);
    EXPECT_FALSE(s.empty()) << t;
    EXPECT_LE(s.size(), kMaxListSignatureChars) << s;
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << s;
    // The set keeps views and not copies, so the text behind each signature has to outlive the
    // call that returned it.
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kListTypeCount));
  EXPECT_EQ(list_signature32(-1), "");
  EXPECT_EQ(list_signature32(kListTypeCount), "");
}

TEST(list_type_as_string, DistinctNamesAndANameForUnknownTypes) {
  std::set<std::string> seen;
  for (int32_t t = 0; t < kListTypeCount; ++t) seen.insert(list_type_as_string(t));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kListTypeCount));
  EXPECT_EQ(list_type_as_string(kListWordList), "Word list");
  EXPECT_EQ(list_type_as_string(kListKeyWords), "Key-word list");
  EXPECT_EQ(list_type_as_string(kListKWDatabase), "Key-word database");
  EXPECT_EQ(list_type_as_string(kListConcordance), "Concordance");
  // A number without a name still gives readable text, with the number itself included.
  EXPECT_EQ(list_type_as_string(41), "List type 41");
}

// Goes from list type to extension and back. A type that owns its extension must come back as
// itself; one that shares an extension must come back as the owner, whose own extension is then
// the same. The lookup has to give one answer for lower case, upper case and a missing dot.
TEST(ListTypeFromFileExt, EveryOwnedExtensionMapsBackInAnyCase) {
  std::set<std::string> owned;
  for (int32_t t = 0; t < kListTypeCount; ++t) {
    const std::string ext = DefaultExtFromListType(t);
    SCOPED_TRACE(testing::Message() << "list type " << t << " " << ext);
    if (t == kListNone) {
      EXPECT_EQ(ext, "");
      continue;
    }
    ASSERT_GE(ext.size(), 2u);
    EXPECT_EQ(ext[0], '.');
    std::string upper = ext;
    // toupper is undefined for negative values, which a plain char can hold, so the characters
    // pass through unsigned char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const int32_t back = ListTypeFromFileExt(ext);
    EXPECT_EQ(ListTypeFromFileExt(upper), back);
    EXPECT_EQ(ListTypeFromFileExt(ext.substr(1)), back);
    if (ListTypeOwnsItsExt(t)) {
      EXPECT_EQ(back, t);
      // insert reports false in second when the extension is already there, which would mean that
      // two types claim it.
      EXPECT_TRUE(owned.insert(ext).second) << "two owners";
    } else {
      // A list kept inside another's document: its extension is that document's.
      EXPECT_TRUE(ListTypeOwnsItsExt(back));
      EXPECT_EQ(DefaultExtFromListType(back), ext);
    }
  }
}

// The whole extension has to match: ".kwsx" is not taken for ".kws", and ".eng_srt" is unknown
// although ".en_srt" is plain text. Several extensions may lead to one list type, as ".tokens",
// ".types" and ".markup" do, so the way back from a type is not unique.
TEST(ListTypeFromFileExt, KnownExtensionsOfTheSuite) {
  struct {
    const char* ext;
    int32_t listType;
    int32_t tool;
  } const cases[] = {
      {".kws", kListKeyWords, kToolKeyWords},      {".KDB", kListKWDatabase, kToolKeyWords},
      {".cnc", kListConcordance, kToolConcordancer}, {".lst", kListWordList, kToolWordList},
      {".tokens", kListIndex, kToolWordList},     {".types", kListIndex, kToolWordList},
      {".markup", kListIndex, kToolWordList},     {".stats", kListStatistics, kToolWordList},
      {".txt", kListPlainText, 5},                {".en_srt", kListPlainText, 5},
      {"kws", kListKeyWords, kToolKeyWords},      {".zip", kListNone, kToolNone},
      {"", kListNone, kToolNone},                 {".", kListNone, kToolNone},
      {".kwsx", kListNone, kToolNone},            {".eng_srt", kListNone, kToolNone},
      {".tell_linevue", kListNone, kToolNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListTypeFromFileExt(c.ext), c.listType) << c.ext;
    EXPECT_EQ(ToolTypeFromFileExt(c.ext), c.tool) << c.ext;
  }
}

// Numbers outside the table, and lists such as notes that no tool makes, give kToolNone.
TEST(ToolOfListType, ListsBelongToTheToolThatMakesThem) {
  struct {
    int32_t listType;
    int32_t tool;
  } const cases[] = {
      {kListWordList, kToolWordList},   {kListKeyWords, kToolKeyWords},      {kListKWDatabase, kToolKeyWords},
      {kListDetailedConsistency, kToolWordList}, {kListConcordance, kToolConcordancer}, {kListKWPlot, kToolKeyWords},
      {kListAssociates, kToolKeyWords}, {kListClumps, kToolKeyWords},        {kListLinks, kToolKeyWords},
      {kListClusters, kToolKeyWords},   {kListIndex, kToolWordList},         {kListRelationships, kToolWordList},
      {kListCollocates, kToolConcordancer}, {kListNone, kToolNone},          {kListNotes, kToolNone},
      {-1, kToolNone},                  {kListTypeCount, kToolNone},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolOfListType(c.listType), c.tool) << c.listType;
}

// With kSaveAsOwnKind the list type decides the extension, so a key-word plot gets ".kws"; in the
// other formats listed the format decides. Format numbers that are not known, here 5 and -1, fall
// back to ".txt".
TEST(DefaultExtFromSaveASFormat, FormatsAndTheListsOwnKind) {
  struct {
    int32_t format, listType;
    const char* ext;
  } const cases[] = {
      {kSaveAsText, kListKeyWords, ".txt"},   {kSaveAsXML, kListKeyWords, ".xml"},
      {kSaveAsSpreadsheet, kListConcordance, ".xlsx"}, {kSaveAsRTF, kListWordList, ".rtf"},
      {kSaveAsOwnKind, kListKeyWords, ".kws"}, {kSaveAsOwnKind, kListKWDatabase, ".kdb"},
      {kSaveAsOwnKind, kListConcordance, ".cnc"}, {kSaveAsOwnKind, kListWordList, ".lst"},
      {kSaveAsOwnKind, kListKWPlot, ".kws"},  {kSaveAsOwnKind, kListNone, ""},
      {5, kListKeyWords, ".txt"},              {-1, kListKeyWords, ".txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultExtFromSaveASFormat(c.format, c.listType), c.ext) << c.format << "/" << c.listType;
}

// A type in one of the three families becomes that family's document type, and other numbers come
// back unchanged, including negative ones and those past the table. So 24 becomes 1, 5 becomes 10
// and 3 stays 3.
TEST(SaveAsListTypeOf, FamiliesSaveAsTheirDocumentsType) {
  const std::set<int32_t> wordLists = {0, 6, 7, 8, 9, 19}, keyWords = {1, 11, 18, 24}, concordances = {5, 10, 12, 13, 14};
  for (int32_t t = -2; t < 50; ++t) {
    const int32_t want = wordLists.count(t) ? 0 : keyWords.count(t) ? 1 : concordances.count(t) ? 10 : t;
    EXPECT_EQ(SaveAsListTypeOf(t), want) << t;
  }
}

TEST(ListTypeToFileDataType, ResultsTextIndexAndNothing) {
  for (int32_t t : {kListWordList, kListKeyWords, kListKWDatabase, kListConcordance, kListKWPlot, kListRelationships})
    EXPECT_EQ(ListTypeToFileDataType(t), kFileDataResults) << t;
  for (int32_t t : {kListPlainText, kListNotes, kListSourceText}) EXPECT_EQ(ListTypeToFileDataType(t), kFileDataText) << t;
  EXPECT_EQ(ListTypeToFileDataType(kListIndex), kFileDataIndex);
  EXPECT_EQ(ListTypeToFileDataType(kListNone), kFileDataNone);
  EXPECT_EQ(ListTypeToFileDataType(77), kFileDataNone);
}

// Two signatures have to be accepted, because an archive with members starts with a member's
// header while an empty one starts with its end record. A file too short for a signature, a
// missing path and a folder all answer false.
TEST(IsAZipFile, ByTheSignatureAtTheStart) {
  EXPECT_TRUE(IsAZipFile(MakeZip("one.zip", {"abc"}, "")));
  EXPECT_TRUE(IsAZipFile(WriteBytes("empty.zip", EmptyZipBytes(""))));
  EXPECT_FALSE(IsAZipFile(WriteBytes("text.zip", "PK is not enough")));
  EXPECT_FALSE(IsAZipFile(WriteBytes("tiny.zip", "PK")));
  EXPECT_FALSE(IsAZipFile((TempDir() / "absent.zip").string()));
  EXPECT_FALSE(IsAZipFile(TempDir().string()));
}

TEST(IsABatchZipFileForListType, TheCommentNamesTheListsExtension) {
  EXPECT_EQ(BatchZipComment(kListKeyWords), "Corvane Batch file .kws");
  EXPECT_EQ(BatchZipComment(kListNone), "");

  const std::string kws = MakeZip("kws.zip", {"one", "two"}, "Corvane Batch file .kws");
  EXPECT_TRUE(IsABatchZipFileForListType(kws, kListKeyWords));
  EXPECT_TRUE(IsABatchZipFileForListType(kws, kListKWPlot));  // kept in the same documents
  EXPECT_FALSE(IsABatchZipFileForListType(kws, kListKWDatabase));
  EXPECT_FALSE(IsABatchZipFileForListType(kws, kListWordList));
  // The yes-or-no check accepts each type kept in ".kws" documents, but this lookup names only
  // one, the owner of the extension.
  EXPECT_EQ(BatchZipListType(kws), kListKeyWords);

  const std::string lst = MakeZip("lst.zip", {"one"}, "Corvane Batch file .lst");
  EXPECT_TRUE(IsABatchZipFileForListType(lst, kListWordList));
  EXPECT_FALSE(IsABatchZipFileForListType(lst, kListKeyWords));
  EXPECT_EQ(BatchZipListType(lst), kListWordList);
}

// The archive comment must match exactly. A trailing space or capital letters spoil it, even
// though extension lookups elsewhere ignore case, and the bare prefix names no extension. The file
// junk.zip has a valid signature but no directory behind it, and batch.txt holds the right words
// as its content, not as an archive comment.
TEST(IsABatchZipFileForListType, OtherArchivesAndFilesAreNotBatches) {
  const std::string plain = MakeZip("plain.zip", {"one"}, "");
  const std::string other = MakeZip("other.zip", {"one"}, "made by hand");
  const std::string spaced = MakeZip("spaced.zip", {"one"}, "Corvane Batch file .kws ");
  const std::string upper = MakeZip("upper.zip", {"one"}, "Corvane Batch file .KWS");
  const std::string bare = MakeZip("bare.zip", {"one"}, "Corvane Batch file ");
  const std::string junk = WriteBytes("junk.zip", std::string("PK\x03\x04", 4) + std::string(100, 'j'));
  const std::string notZip = WriteBytes("batch.txt", "Corvane Batch file .kws");
  for (const std::string& path : {plain, other, spaced, upper, bare, junk, notZip, (TempDir() / "absent.zip").string()}) {
    SCOPED_TRACE(path);
    // kListNone has an empty batch comment, just as plain.zip has an empty archive comment; two
    // empty comments must not count as a match.
    for (int32_t t = 0; t < kListTypeCount; ++t) EXPECT_FALSE(IsABatchZipFileForListType(path, t)) << t;
    EXPECT_EQ(BatchZipListType(path), kListNone);
  }
}

TEST(IsABatchZipFileForListType, EmptyArchiveCountsByItsComment) {
  // The bytes are written by hand because libzip by default leaves no file behind when an archive
  // without members is closed.
  const std::string withComment = WriteBytes("empty-batch.zip", EmptyZipBytes("Corvane Batch file .kws"));
  EXPECT_TRUE(IsABatchZipFileForListType(withComment, kListKeyWords));
  EXPECT_EQ(BatchZipListType(withComment), kListKeyWords);
  const std::string without = WriteBytes("empty-plain.zip", EmptyZipBytes(""));
  EXPECT_FALSE(IsABatchZipFileForListType(without, kListKeyWords));
  EXPECT_EQ(BatchZipListType(without), kListNone);
}

}  // namespace
}  // namespace corvane
