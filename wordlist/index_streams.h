// The file forms of an index: ".tokens" (the header, one record per running word, the index
// settings), ".types" (the header, an offset table, the type records in number order, the
// headings and notes) and ".markup" (the section starts of the texts). Readers check every count
// against the bytes that remain before they allocate; writers write field by field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/gridheaderlist.h"
#include "foundation/notes.h"
#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/index_records.h"

namespace corvane {

class TTypeIndexTree;

// The most types an index can number (the type bits of a token, less the wildcard).
inline constexpr int64_t kMaxIndexTypes = kWildcardTypeNumber;

// Reads a ".tokens" file, which stays open (and shared with other readers) for token look-ups.
class TTokenFileStream {
public:
  // Opens the file and checks its header and that its tokens and settings fit in it.
  TStatus Open(const std::string& path);
  void Close() { fFile.Close(); }
  bool IsOpen() const { return fFile.IsOpen(); }

  const TIndexFileHeader& Header() const { return fHeader; }
  int32_t Count() const { return fHeader.Entries(); }
  // The token at place i (0 <= i < Count()); false when it cannot be read.
  bool Read(int32_t i, TTokensFileRec& token);
  // count tokens from place first on, appended to tokens.
  bool ReadRange(int32_t first, int32_t count, std::vector<TTokensFileRec>& tokens);
  // The 3,352 settings bytes after the tokens.
  bool ReadSettings(TWordlist_index_settings_rec& settings);
  // The stream just past the settings, where an index of an older layout keeps its statistics;
  // answers the bytes that follow.
  int64_t SeekPastSettings();
  TStream& Stream() { return fFile; }

  static bool WriteHeader(TStream& s, int32_t count);
  static bool WriteTokens(TStream& s, const std::vector<TTokensFileRec>& tokens);
  static int64_t SettingsAt(int32_t count) { return TIndexFileHeader::kSize + int64_t{16} * count; }

private:
  TFileReadStream fFile;
  TIndexFileHeader fHeader;
};

// Reads and writes a ".types" file.
class TTypeFileStream {
public:
  // Opens the file and checks its header and that its offset table fits in it.
  TStatus Open(const std::string& path);
  void Close() { fFile.Clear(); }
  const TIndexFileHeader& Header() const { return fHeader; }
  int32_t Count() const { return fHeader.Entries(); }

  // Reads types 0 to Count() - 1 in number order, handing each to `each` (which may refuse it);
  // a record whose place, size or number is wrong fails the read. recordsEnd: where the
  // headings start.
  TStatus ReadAllTypes(const std::function<TStatus(TIndexTypeRec&)>& each, int64_t& recordsEnd);
  // The headings and notes from `at` on; none when the file ends there.
  TStatus ReadHeadingsAndNotes(int64_t at, TGridHeaderList& headings, TMyStreamableStringlist& notes);
  // The bytes before `end` (header, table and records) copied to out.
  bool CopyRecordsTo(TStream& out, int64_t end);

  // The whole file: the types must be numbered 0 to Count() - 1.
  static TStatus Write(TStream& s, TTypeIndexTree& types, const TGridHeaderList& headings,
                       const TMyStreamableStringlist& notes);
  static bool WriteHeadingsAndNotes(TStream& s, const TGridHeaderList& headings,
                                    const TMyStreamableStringlist& notes);

private:
  TMemoryStream fFile;  // the whole file: it is read once, when the index is opened
  TIndexFileHeader fHeader;
  std::string fPath;
};

// One section start of a text of the index.
struct TIndexSectionStart {
  int32_t text_number = 0;  // 1-based
  int64_t position = 0;     // byte position in the text
  std::u16string tag;

  friend bool operator==(const TIndexSectionStart&, const TIndexSectionStart&) = default;
};
using TIndexSectionStarts = std::vector<TIndexSectionStart>;

// ".markup": the 57-byte file header (list type 23), Int32 count, then per start Int32 text
// number, Int64 position and the tag by the string writer.
bool WriteIndexMarkup(TStream& s, const TIndexSectionStarts& starts);
TStatus ReadIndexMarkup(const std::string& path, TIndexSectionStarts& starts);

}  // namespace corvane
