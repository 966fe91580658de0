// Chosen-file records: their 64-byte file form and the jump positions of a full record.
#include "foundation/chosen_file_rec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/logging.h"

namespace corvane {

// Converts chosen-file records to and from a fixed 64-byte form and steps through the jump list of
// a full record. ToFileBytes and FromFileBytes work on the same offsets, so a field added to one
// has to be added to the other, and the folder index passes through a pair of helpers that keep it
// negative in the file. NextJumpPosition drops the front jump and lets FirstJumpPosition answer
// the one that is then in front, with 0 as the end mark.
TChosenFile_BaseRec TChosenFile_BaseRec::NewFile() {
  TChosenFile_BaseRec r;
  r.folder_index = -1;
  r.words = -1;
  r.version = kMinWrittenVersion;
  return r;
}

int32_t TChosenFile_BaseRec::StoredFolderIndex(int32_t index) {
  // NOT(abs(index)); abs of the lowest Int32 would overflow, and no list holds that many folders.
  const int64_t a = index < 0 ? -static_cast<int64_t>(index) : index;
  // Folder 0 is stored as -1 and folder 5 as -6, which ~ turns back into 5. The cap at INT32_MAX
  // makes the lowest result exactly INT32_MIN, so the cast cannot overflow.
  return static_cast<int32_t>(-std::min<int64_t>(a, INT32_MAX) - 1);
}

int32_t TChosenFile_BaseRec::FolderIndexFromStored(int32_t stored) {
  return stored < 0 ? ~stored : stored;
}

TChosenFile_BaseRec::TRaw TChosenFile_BaseRec::ToFileBytes() const {
  TRaw raw;
  TRecordView v = raw.View();
  v.SetInt32(kFolderIndexAt, StoredFolderIndex(folder_index));
  v.SetInt32(kZipEntryAt, zip_entry);
  v.SetDouble(kLastWriteAt, last_write);
  v.SetInt64(kSizeAt, size);
  v.SetInt32(kWordsAt, words);
  v.SetBool(kEncipheredAt, enciphered);
  v.SetByte(kWantedAt, wanted);
  v.SetByte(kContentsKindAt, contents_kind);
  // Raised in the written bytes only; the record itself keeps its lower version.
  v.SetInt32(kVersionAt, std::max(version, kMinWrittenVersion));
  v.SetDouble(kTextualDateAt, textual_date);
  v.SetInt32(kHitsAt, hits);
  v.SetInt32(kJumpListAt, 0);
  return raw;
}

TChosenFile_BaseRec TChosenFile_BaseRec::FromFileBytes(const TRaw& raw) {
  const TRecordView v = raw.View();
  TChosenFile_BaseRec r;
  r.folder_index = FolderIndexFromStored(v.Int32(kFolderIndexAt));
  r.zip_entry = v.Int32(kZipEntryAt);
  r.last_write = v.Double(kLastWriteAt);
  r.size = v.Int64(kSizeAt);
  r.words = v.Int32(kWordsAt);
  r.enciphered = v.Bool(kEncipheredAt);
  r.wanted = v.Byte(kWantedAt);
  r.contents_kind = v.Byte(kContentsKindAt);
  r.version = v.Int32(kVersionAt);
  r.textual_date = v.Double(kTextualDateAt);
  r.hits = v.Int32(kHitsAt);
  return r;
}

std::string TChosenFileDetailsFullRec::FullFilename() const {
  // An unknown folder must not yield "/name", which would point into the root.
  if (folder.empty()) return short_name;
  if (folder.back() == '/') return folder + short_name;
  return folder + "/" + short_name;
}

int64_t TChosenFileDetailsFullRec::FirstJumpPosition() const {
  if (jumps.empty()) return 0;
  // A stored jump of 0 is answered as 1, so that 0 can mean "no jump left". Widening first keeps
  // positions above INT32_MAX positive.
  const int64_t pos = std::max<int64_t>(1, static_cast<int64_t>(jumps.front()));
  if (global_keeping_log) {
    char line[80];
    std::snprintf(line, sizeof line, "Jumping to position %lld (hex %llx)", static_cast<long long>(pos),
                  static_cast<unsigned long long>(pos));
    AddToLogFile(line);
  }
  return pos;
}

int64_t TChosenFileDetailsFullRec::NextJumpPosition() {
  if (!jumps.empty()) jumps.erase(jumps.begin());
  return FirstJumpPosition();
}

}  // namespace corvane
