// The file forms of an index.
#include "wordlist/index_streams.h"

#include <algorithm>

#include "platform/runtime/fileheader.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/yield.h"
#include "wordlist/index_trees.h"

namespace corvane {

namespace {

// The least a heading takes: column, name count, visible flag, width.
constexpr int64_t kLeastHeadingBytes = 4 + 4 + 1 + 4;

// Tokens are read and written in blocks of this many.
constexpr int32_t kTokenBlock = 4096;

// The count is looked at last, since it means nothing until the signature fits. Refusing a
// negative one lets the callers work out sizes from it.
TStatus ReadHeader(TStream& s, const std::string& path, TIndexFileHeader& header) {
  if (!header.ReadFrom(s)) return TStatus::Fail(path + " is too short to hold an index header.");
  if (!header.IsValid()) return TStatus::Fail(path + " is not an index file of this tool.");
  if (header.Entries() < 0) return TStatus::Fail(path + " holds a negative count.");
  return {};
}

}  // namespace

// ---- .tokens

TStatus TTokenFileStream::Open(const std::string& path) {
  Close();
  if (TStatus s = fFile.Open(path); !s) return s;
  // Kept in a local until every check has passed, so that Count() does not come to rest on a
  // header that was refused.
  TIndexFileHeader header;
  TStatus s = ReadHeader(fFile, path, header);
  if (s && header.SaveWidthMark() >= 0)
    s = TStatus::Fail(path + " is an index of an older layout, which cannot be read.");
  // The tokens and the settings after them must be in the file.
  if (s && !fFile.CountFits(header.Entries(), TTokensFileRec::kSize))
    s = TStatus::Fail(path + " is cut short: it cannot hold its " + std::to_string(header.Entries()) + " tokens.");
  // The place just past the last token is where the settings start; what remains from there must
  // hold the whole settings record.
  if (s && fFile.Size() - SettingsAt(header.Entries()) < static_cast<int64_t>(TWordlist_index_settings_rec::kSize))
    s = TStatus::Fail(path + " is cut short: its index settings are missing.");
  if (!s) {
    Close();
    return s;
  }
  fHeader = header;
  return {};
}

bool TTokenFileStream::Read(int32_t i, TTokensFileRec& token) {
  if (i < 0 || i >= Count()) return false;
  uint8_t bytes[TTokensFileRec::kSize];
  // SettingsAt gives the place after that many tokens, which is also where token i begins: token
  // 10 lies 160 bytes after token 0.
  if (!fFile.Seek(SettingsAt(i)) || !fFile.ReadExact(bytes, sizeof bytes)) return false;
  token = TTokensFileRec::ReadFrom(bytes);
  return true;
}

bool TTokenFileStream::ReadRange(int32_t first, int32_t count, std::vector<TTokensFileRec>& tokens) {
  // Written as a subtraction because first + count could overflow. With 10 tokens, a first of 8
  // and a count of 3 are refused, as 8 is more than 7.
  if (first < 0 || count < 0 || first > Count() - count) return false;
  if (!fFile.Seek(SettingsAt(first))) return false;
  std::vector<uint8_t> bytes;
  // One seek is enough, as the blocks follow each other; each holds at most 4096 tokens, or 65536
  // bytes. Tokens are added after those already in the list, and after a failed read the earlier
  // blocks remain there.
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(kTokenBlock, count - done);
    bytes.resize(static_cast<size_t>(n) * TTokensFileRec::kSize);
    if (!fFile.ReadExact(bytes.data(), bytes.size())) return false;
    for (int32_t k = 0; k < n; ++k)
      tokens.push_back(TTokensFileRec::ReadFrom(bytes.data() + static_cast<size_t>(k) * TTokensFileRec::kSize));
    done += n;
    MyYieldProcess();
  }
  return true;
}

bool TTokenFileStream::ReadSettings(TWordlist_index_settings_rec& settings) {
  return fFile.Seek(SettingsAt(Count())) && settings.ReadFrom(fFile);
}

// Leaves the stream just past the settings and answers how many bytes follow. A 0 can mean either
// that nothing follows or that the seek failed.
int64_t TTokenFileStream::SeekPastSettings() {
  const int64_t at = SettingsAt(Count()) + static_cast<int64_t>(TWordlist_index_settings_rec::kSize);
  if (!fFile.Seek(at)) return 0;
  return fFile.Remaining();
}

bool TTokenFileStream::WriteHeader(TStream& s, int32_t count) { return TIndexFileHeader::Made(count).WriteTo(s); }

// Writes the records alone. Open expects the header in front of them with the same count, and the
// settings record behind them.
bool TTokenFileStream::WriteTokens(TStream& s, const std::vector<TTokensFileRec>& tokens) {
  std::vector<uint8_t> bytes;
  for (size_t done = 0; done < tokens.size();) {
    const size_t n = std::min(static_cast<size_t>(kTokenBlock), tokens.size() - done);
    bytes.assign(n * TTokensFileRec::kSize, 0);
    for (size_t k = 0; k < n; ++k) tokens[done + k].WriteTo(bytes.data() + k * TTokensFileRec::kSize);
    if (!s.WriteExact(bytes.data(), bytes.size())) return false;
    done += n;
    MyYieldProcess();
  }
  return true;
}

// ---- .types

TStatus TTypeFileStream::Open(const std::string& path) {
  // Kept for the messages of the later reading methods, which are not given the path.
  fPath = path;
  fFile.Clear();
  if (TStatus s = fFile.LoadFromFile(path); !s) return s;
  TIndexFileHeader header;
  TStatus s = ReadHeader(fFile, path, header);
  const int32_t version = header.Version();
  if (s && version != 0 && version != TIndexFileHeader::kVersion)
    s = TStatus::Fail(path + " is of index version " + std::to_string(version) + ", which cannot be read.");
  if (s && header.Entries() > kMaxIndexTypes) s = TStatus::Fail(path + " holds more types than an index can number.");
  // Each type takes its offset, its record and at least the count of its word.
  const int64_t least = 4 + static_cast<int64_t>(version == 0 ? TIndexTypeRec::kSizeV0 : TIndexTypeRec::kSize) + 4;
  if (s && !fFile.CountFits(header.Entries(), least))
    s = TStatus::Fail(path + " is cut short: it cannot hold its " + std::to_string(header.Entries()) + " types.");
  if (!s) {
    fFile.Clear();
    return s;
  }
  fHeader = header;
  return {};
}

// Hands over the types in the order of their numbers and stops at the first error, including one
// returned by the callback. Types before the error have been handed over by then, so a caller must
// discard them itself.
TStatus TTypeFileStream::ReadAllTypes(const std::function<TStatus(TIndexTypeRec&)>& each, int64_t& recordsEnd) {
  const auto damaged = [this](const std::string& why) { return TStatus::Fail(fPath + " is damaged: " + why); };
  const int32_t n = Count();
  const size_t recSize = fHeader.Version() == 0 ? TIndexTypeRec::kSizeV0 : TIndexTypeRec::kSize;
  if (!fFile.Seek(TIndexFileHeader::kSize)) return damaged("its offset table cannot be read.");
  std::vector<int32_t> offsets(static_cast<size_t>(n));
  if (!fFile.ReadInt32s(offsets)) return damaged("its offset table cannot be read.");
  const int64_t tableEnd = fFile.Position();
  recordsEnd = tableEnd;
  std::vector<uint8_t> fixed(recSize);
  for (int32_t t = 0; t < n; ++t) {
    const int64_t at = offsets[static_cast<size_t>(t)];
    // An offset below the end of the table would read the header or the table as a record; the
    // test catches negative offsets too.
    if (at < tableEnd || !fFile.Seek(at) || !fFile.ReadExact(fixed.data(), recSize))
      return damaged("the record of type " + std::to_string(t) + " lies outside the file.");
    TIndexTypeRec rec = TIndexTypeRec::ReadFixedFrom(fixed.data(), recSize);
    if (!ReadAString(fFile, rec.w)) return damaged("the word of type " + std::to_string(t) + " is cut short.");
    // A record of another number is not the one asked for.
    if (rec.word_type_num != static_cast<uint32_t>(t))
      return damaged("the record at the place of type " + std::to_string(t) + " is of type " +
                     std::to_string(rec.word_type_num) + ".");
    // Takes the furthest end, as the records need not lie in the order of the table. With no types
    // it stays at the end of the table.
    recordsEnd = std::max(recordsEnd, fFile.Position());
    if (TStatus s = each(rec); !s) return s;
    if ((t & 1023) == 1023) MyYieldProcess();
  }
  return {};
}

TStatus TTypeFileStream::ReadHeadingsAndNotes(int64_t at, TGridHeaderList& headings, TMyStreamableStringlist& notes) {
  const auto damaged = [this](const std::string& why) { return TStatus::Fail(fPath + " is damaged: " + why); };
  if (!fFile.Seek(at)) return damaged("its headings lie outside the file.");
  // A file that ends with its records is accepted, and the caller's headings and notes stay as
  // they were.
  if (fFile.Remaining() == 0) return {};
  int32_t count = 0;
  if (!fFile.ReadInt32(count) || !fFile.CountFits(count, kLeastHeadingBytes))
    return damaged("its headings are cut short.");
  // Headings and notes are gathered in locals and moved out together at the end, so damage in the
  // notes does not leave the caller with new headings and old notes.
  TGridHeaderList read(kListIndex);
  for (int32_t i = 0; i < count; ++i) {
    TGrid_head32 h;
    uint8_t visible = 0;
    if (!fFile.ReadInt32(h.fColumn) || !ReadAString(fFile, h.fName) || !fFile.ReadUInt8(visible) ||
        !fFile.ReadInt32(h.fWidth))
      return damaged("its headings are cut short.");
    h.fVisible = visible != 0;
    read.Add(std::move(h));
  }
  TMyStreamableStringlist readNotes;
  if (!readNotes.ReadFromStream(fFile)) return damaged("its notes are cut short.");
  headings = std::move(read);
  notes = std::move(readNotes);
  return {};
}

bool TTypeFileStream::CopyRecordsTo(TStream& out, int64_t end) {
  // Starts at byte 0, so the header and offset table are copied along with the records and the
  // stored offsets stay right in the copy.
  if (end < 0 || end > fFile.Size() || !fFile.Seek(0)) return false;
  std::vector<uint8_t> block(1 << 16);
  for (int64_t left = end; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    if (!fFile.ReadExact(block.data(), n) || !out.WriteExact(block.data(), n)) return false;
    left -= static_cast<int64_t>(n);
  }
  return true;
}

bool TTypeFileStream::WriteHeadingsAndNotes(TStream& s, const TGridHeaderList& headings,
                                            const TMyStreamableStringlist& notes) {
  // The order of count, column, name, visible flag and width must match ReadHeadingsAndNotes, as
  // nothing in the file tells the fields apart.
  if (!s.WriteInt32(headings.Count())) return false;
  for (int32_t i = 0; i < headings.Count(); ++i) {
    const TGrid_head32* h = headings.Datum(i);
    if (!s.WriteInt32(h->fColumn) || !WriteAString(s, h->fName) || !s.WriteUInt8(h->fVisible ? 1 : 0) ||
        !s.WriteInt32(h->fWidth))
      return false;
  }
  return notes.SaveToStream(s);
}

TStatus TTypeFileStream::Write(TStream& s, TTypeIndexTree& types, const TGridHeaderList& headings,
                               const TMyStreamableStringlist& notes) {
  const int32_t n = types.Count();
  // The offsets follow from the records' sizes, so the table is written before them.
  std::vector<int32_t> offsets;
  offsets.reserve(static_cast<size_t>(n));
  // The first record follows the header and the table: with 2 types, at 61 + 8 = 69. If its word
  // has 3 letters it takes 36 + 4 + 6 = 46 bytes, so the second offset is 115.
  int64_t at = TIndexFileHeader::kSize + int64_t{4} * n;
  bool numbered = true;
  types.Traverse([&](TIndexTypeRec& t) {
    // The tree must be walked in the order of the type numbers, without gaps, because ReadAllTypes
    // expects record t to carry the number t.
    if (t.word_type_num != offsets.size()) numbered = false;
    // Held at the largest Int32 so that the narrowing is well defined. The true total goes on
    // growing in at, and the check after the walk refuses it before anything is written.
    offsets.push_back(static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)));
    at += static_cast<int64_t>(TIndexTypeRec::kSize) + 4 + 2 * static_cast<int64_t>(t.w.size());
  });
  if (!numbered) return TStatus::Fail("The types of the index are not numbered 0 to " + std::to_string(n - 1) + ".");
  if (at > INT32_MAX) return TStatus::Fail("The types of the index take more than 2 GB.");
  if (!TIndexFileHeader::Made(n).WriteTo(s) || !s.WriteInt32s(offsets)) return TStatus::Fail("The types could not be written.");
  bool ok = true;
  uint8_t fixed[TIndexTypeRec::kSize];
  // This walk must meet the types in the same order and with the same words as the first, or the
  // offsets already written would be wrong. The callback cannot end the walk, so after a failed
  // write it skips the rest.
  types.Traverse([&](TIndexTypeRec& t) {
    if (!ok) return;
    t.WriteFixedTo(fixed);
    ok = s.WriteExact(fixed, sizeof fixed) && WriteAString(s, t.w);
  });
  if (!ok || !WriteHeadingsAndNotes(s, headings, notes)) return TStatus::Fail("The types could not be written.");
  return {};
}

// ---- .markup

bool WriteIndexMarkup(TStream& s, const TIndexSectionStarts& starts) {
  // The count is stored as an Int32, so a longer list is refused before the stream is touched.
  if (starts.size() > static_cast<size_t>(INT32_MAX)) return false;
  if (!MakeCheckSignature(current_tool_var, kListIndex, 0, 0, 0).WriteTo(s) ||
      !s.WriteInt32(static_cast<int32_t>(starts.size())))
    return false;
  for (const TIndexSectionStart& st : starts)
    if (!s.WriteInt32(st.text_number) || !s.WriteInt64(st.position) || !WriteAString(s, st.tag)) return false;
  return true;
}

TStatus ReadIndexMarkup(const std::string& path, TIndexSectionStarts& starts) {
  TMemoryStream m;
  if (TStatus s = m.LoadFromFile(path); !s) return s;
  TCheckSignature header;
  if (!ReadCheckSignature(m, header) || !IsACorvane32BitFileForTool(header, current_tool_var) ||
      DiskFileType(header) != kListIndex)
    return TStatus::Fail(path + " is not the mark-up file of an index of this tool.");
  int32_t count = 0;
  // An entry takes at least 16 bytes: text number 4, position 8, and 4 for the count of an empty
  // tag. Checking this first keeps a damaged count from reserving far more memory than the file
  // could fill.
  if (!m.ReadInt32(count) || !m.CountFits(count, 4 + 8 + 4)) return TStatus::Fail(path + " is cut short.");
  TIndexSectionStarts read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TIndexSectionStart st;
    if (!m.ReadInt32(st.text_number) || !m.ReadInt64(st.position) || !ReadAString(m, st.tag))
      return TStatus::Fail(path + " is cut short.");
    read.push_back(std::move(st));
  }
  // The caller's list is replaced once every entry has been read; on a failure it keeps what it
  // held.
  starts = std::move(read);
  return {};
}

}  // namespace corvane
