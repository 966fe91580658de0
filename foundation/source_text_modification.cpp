// Changes to the user's source texts.
#include "foundation/source_text_modification.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/textencoding.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Edits source text files on disk and logs the changes. Blanks are replaced by reading the whole
// file, changing a span in memory and writing it back, while tags go through the insert helpers.
// The edits neither back up nor log by themselves: a caller must call BackupOriginalOnce before
// the first edit and LogSourceTextModification for the log line. The log name below is the only
// state kept between calls.
std::string gLogFilename;

// An empty file reads successfully as empty bytes; false means it could not be opened or read.
bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  return AtomicWriteFile(path, bytes.data(), bytes.size()).Ok();
}

// The span [position − 1, position − 1 + count) of a text of n units; false when it lies outside.
bool Span(int64_t position, int64_t count, size_t n, size_t& from, size_t& to) {
  // Position n + 1 is accepted and gives an empty span.
  if (position < 1 || count < 0 || static_cast<uint64_t>(position - 1) > n) return false;
  from = static_cast<size_t>(position - 1);
  // The end is clipped to the text: with n = 10, position 9 and count 5, the span is [8, 10).
  to = static_cast<size_t>(std::min<uint64_t>(n, from + static_cast<uint64_t>(count)));
  return true;
}

// Blanks outside tags become replacement; a tag begins at "<" and ends at ">".
template <class C>
void JoinBlanks(C* text, size_t from, size_t to, C replacement) {
  bool inTag = false;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == C('<')) inTag = true;
    else if (text[i] == C('>')) inTag = false;
    else if (text[i] == C(' ') && !inTag) text[i] = replacement;
  }
}

// Any other kind gives an empty text, so its column is still written and later ones do not shift.
const char16_t* KindName(int32_t kind) {
  switch (kind) {
    case mst_set: return u"SET";
    case mst_search_word: return u"SEARCHWORD";
    case mst_undo: return u"UNDO";
    default: return u"";
  }
}

}  // namespace

// Twelve digits and the closing NUL fit the 16-byte buffer.
std::string ModificationTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M", &local);
  return buf;
}

// A finished tag passes through unchanged, so it is harmless to apply this twice: "x" becomes
// "<ut_x/>" and then stays so.
std::u16string AsUserTag(std::u16string_view name) {
  std::u16string tag(name);
  if (tag.empty() || tag.front() != u'<') tag = u"<ut_" + tag;
  if (tag.back() != u'>') tag += u"/>";
  return tag;
}

bool BackupOriginalOnce(const std::string& filename, std::set<std::string>& done) {
  if (done.contains(filename)) return true;
  const std::string copy = filename + ".original";
  std::error_code ec;
  if (!fs::exists(copy, ec)) {
    std::string bytes;
    if (!ReadBytes(filename, bytes) || !WriteBytes(copy, bytes)) return false;
  }
  // Recorded only once the copy exists, so a failed backup is tried again at the next call.
  done.insert(filename);
  return true;
}

// The tag is rewritten even when the insertion then fails. The answer counts UTF-16 units or, for
// an 8-bit file, converted bytes.
int32_t InsertTagIntoFile(const std::string& filename, std::u16string& tag, int64_t position, bool in_Unicode,
                          uint32_t code_page) {
  tag = AsUserTag(tag);
  if (position < 0) return 0;
  if (in_Unicode) return InsertIntoFileW(filename, tag, position / 2).Ok() ? static_cast<int32_t>(tag.size()) : 0;
  const TResult<std::string> bytes = ConvertedFromString(tag, code_page);
  if (!bytes) return 0;
  return InsertIntoFileA(filename, bytes.Value(), position).Ok() ? static_cast<int32_t>(bytes.Value().size()) : 0;
}

bool ReplaceSpacesOutsideTagsW(const std::string& filename, char16_t replacement, int64_t position,
                               std::u16string& span_before, int64_t count) {
  span_before.clear();
  std::string bytes;
  // An odd number of bytes cannot be whole UTF-16 units.
  if (!ReadBytes(filename, bytes) || bytes.size() % 2 != 0) return false;
  // Positions count the text's characters after any byte-order mark.
  const size_t bom = bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE ? 1 : 0;
  // The mark is left out of text, so unit i lies at byte 2 * (i + bom): position 1 in a marked
  // file is byte 2.
  std::u16string text(bytes.size() / 2 - bom, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * (i + bom)]) |
                                    (static_cast<uint8_t>(bytes[2 * (i + bom) + 1]) << 8));
  size_t from = 0, to = 0;
  if (!Span(position, count, text.size(), from, to)) return false;
  const std::u16string before = text.substr(from, to - from);
  JoinBlanks(text.data(), from, to, replacement);
  // Only the span's bytes are stored back, low byte first; the mark and the rest stay as read.
  for (size_t i = from; i < to; ++i) {
    bytes[2 * (i + bom)] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * (i + bom) + 1] = static_cast<char>(text[i] >> 8);
  }
  if (!WriteBytes(filename, bytes)) return false;
  // Handed over only after the write succeeds, so failure leaves it empty.
  span_before = before;
  return true;
}

// Positions are plain byte offsets plus one here, with no allowance for a byte-order mark.
bool ReplaceSpacesOutsideTagsA(const std::string& filename, char replacement, int64_t position,
                               std::string& span_before, int64_t count) {
  span_before.clear();
  std::string bytes;
  if (!ReadBytes(filename, bytes)) return false;
  size_t from = 0, to = 0;
  if (!Span(position, count, bytes.size(), from, to)) return false;
  const std::string before = bytes.substr(from, to - from);
  JoinBlanks(bytes.data(), from, to, replacement);
  if (!WriteBytes(filename, bytes)) return false;
  span_before = before;
  return true;
}

void SetModificationLogFilename(std::string filename) { gLogFilename = std::move(filename); }
const std::string& ModificationLogFilename() { return gLogFilename; }

// Rewrites the whole log with one line added, numbering the tag by that line.
bool LogSourceTextModification(std::u16string_view category, const std::string& filename,
                               std::u16string_view initials, std::u16string& tag, int32_t kind, int64_t position,
                               char16_t joining, const std::string& time_stamp) {
  if (gLogFilename.empty()) return false;
  std::u16string log;
  std::string bytes;
  // A log that does not exist yet starts empty.
  if (ReadBytes(gLogFilename, bytes)) {
    const TResult<TDecodedText> decoded = DecodeTextBytes(bytes.data(), bytes.size(), 1252);
    if (!decoded) return false;
    log = decoded.Value().text;
  }
  int64_t lines = 0;
  for (char16_t c : log) lines += c == u'\n';
  // An unended last line counts too, so the number matches the line about to be added.
  if (!log.empty() && log.back() != u'\n') ++lines;
  // With initials "ab" and three lines present, the tag is "<ut_ab4/>".
  tag = AsUserTag((initials.empty() ? std::u16string(u"_") : std::u16string(initials)) + U16(std::to_string(lines + 1)));
  std::u16string line;
  const auto column = [&line](std::u16string_view text) {
    line += text;
    line += u'\t';
  };
  column(initials.empty() ? U16(Registry_Current_User()) : std::u16string(initials));
  column(U16(time_stamp));
  column(U16(filename));
  column(tag);
  column(KindName(kind));
  column(U16(std::to_string(position)));
  // The two empty columns put a set's category in the ninth column; a search word uses the seventh
  // and eighth.
  if (kind == mst_set) {
    column(u"");
    column(u"");
    column(AsUserTag(category));
  } else if (kind == mst_search_word) {
    column(category);
    column(std::u16string(1, joining));
  }
  line += u'\t';
  // Ends an unfinished last line first, or the new entry would run on from it.
  if (!log.empty() && log.back() != u'\n') log += u"\r\n";
  log += line + u"\r\n";
  return AtomicWriteUTF16Text(gLogFilename, log).Ok();
}

}  // namespace corvane
