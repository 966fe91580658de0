// The records of a chosen file: the 64-byte base record, the full record that the engines get,
// the 40-byte extra statistics, and the sort keys of a chosen-files list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/records.h"

namespace corvane {

// Bits of a chosen file's contents kind.
enum TContentsKindBits : uint8_t {
  kContents8Bit = 1,
  kContentsUTF8 = 2,
  kContentsUTF16 = 4,
  kContentsKind8 = 8,    // two further kinds of the file classifier
  kContentsKind16 = 16,
  kContentsZipEntry = 32,
  kContentsUTF16Reversed = 64,
};

// Whether a text met the text-selection criteria.
enum TWantedState : uint8_t {
  kWantedNotKnown = 0,
  kWantedMet = 1,
  kWantedNotMet = 2,
};

// One chosen file. In files the first 64 bytes are written field by field at these offsets, then
// the short name and the jump list; the jump list is the record's own in memory.
struct TChosenFile_BaseRec {
  static constexpr size_t kRawSize = 64;
  static constexpr size_t kFolderIndexAt = 0;
  static constexpr size_t kZipEntryAt = 4;
  static constexpr size_t kLastWriteAt = 8;
  static constexpr size_t kSizeAt = 16;
  static constexpr size_t kWordsAt = 24;
  static constexpr size_t kEncipheredAt = 28;
  static constexpr size_t kWantedAt = 32;
  static constexpr size_t kContentsKindAt = 33;
  static constexpr size_t kVersionAt = 36;
  static constexpr size_t kTextualDateAt = 40;
  static constexpr size_t kHitsAt = 48;
  static constexpr size_t kJumpListAt = 60;  // in memory only: written as 0, ignored when read
  static constexpr int32_t kMinWrittenVersion = 2;

  using TRaw = TFixedRecord<kRawSize>;

  int32_t folder_index = 0;   // into the folder list; -1 while not yet known
  int32_t zip_entry = 0;      // 1-based entry of a zip archive; 0 for a plain file
  double last_write = 0;      // date-time: days since 30 Dec 1899, local time
  int64_t size = 0;           // bytes
  int32_t words = 0;          // running words; -1 when not counted
  bool enciphered = false;    // extension ".CVencrypted"
  uint8_t wanted = kWantedNotKnown;
  uint8_t contents_kind = 0;  // TContentsKindBits
  int32_t version = 0;
  double textual_date = 0;    // Julian day number
  int32_t hits = 0;           // concordance lines found in the file
  std::string short_name;     // the file's name without folder (UTF-8)
  std::vector<uint32_t> jumps; // byte positions to jump to, unsigned

  // A record of a file not yet placed: folder index -1, words -1, the current version.
  static TChosenFile_BaseRec NewFile();

  // The 64 bytes as a file holds them: the folder index stored as -|index| - 1, the version at
  // least 2, the jump-list slot 0.
  TRaw ToFileBytes() const;
  // The inverse: a stored negative folder index s becomes -s - 1 (a stored value of 0 or more is
  // taken as it stands); short name and jumps are left empty.
  static TChosenFile_BaseRec FromFileBytes(const TRaw& raw);

  // The folder index as a file holds it, and back.
  static int32_t StoredFolderIndex(int32_t index);
  static int32_t FolderIndexFromStored(int32_t stored);
};

// What the engines get for each chosen text: the record, its folder and whether it opens or closes
// a run of files of one folder.
struct TChosenFileDetailsFullRec : TChosenFile_BaseRec {
  std::string folder;  // without a trailing delimiter (root: "/"); "" when unknown

  TChosenFileDetailsFullRec() = default;
  TChosenFileDetailsFullRec(const TChosenFile_BaseRec& rec, std::string folder_name)
      : TChosenFile_BaseRec(rec), folder(std::move(folder_name)) {}

  // Folder, delimiter and short name.
  std::string FullFilename() const;
  // max(1, first jump) while jumps are left, else 0 (logged when logging).
  int64_t FirstJumpPosition() const;
  // Removes the first jump and answers the new first one (0 when none is left).
  int64_t NextJumpPosition();
};

// The 40-byte extra statistics of a chosen-files list: 0 Int64 total bytes of the files,
// 8 Int32 zip archives added, 12 Int32 version of the file form, 16-39 reserved.
struct TFileInfoExtraStatsRec : TFixedRecord<40> {
  static constexpr size_t kTotalBytesAt = 0;
  static constexpr size_t kZipsAddedAt = 8;
  static constexpr size_t kVersionAt = 12;
  static constexpr int32_t kMinWrittenVersion = 2;

  int64_t TotalBytes() const { return View().Int64(kTotalBytesAt); }
  void SetTotalBytes(int64_t v) { View().SetInt64(kTotalBytesAt, v); }
  int32_t ZipsAdded() const { return View().Int32(kZipsAddedAt); }
  void SetZipsAdded(int32_t v) { View().SetInt32(kZipsAddedAt, v); }
  int32_t Version() const { return View().Int32(kVersionAt); }
  void SetVersion(int32_t v) { View().SetInt32(kVersionAt, v); }
};
using TExtraStats = TFileInfoExtraStatsRec;

// Sort keys of a chosen-files list.
enum TChosenFileSort_type : uint8_t {
  chosen_caminho = 0,          // folder
  chosen_nome_arquivo = 1,     // name
  chosen_tamanho = 2,          // size
  chosen_palavras = 3,         // running words
  chosen_tipo_de_arquivo = 4,  // contents kind
  chosen_randomico = 5,        // random order
  chosen_data_textual = 6,     // textual date
  chosen_whether_unwanted = 7, // wanted state
};
inline constexpr int kChosenFileSortCount = 8;

// The three sort keys, main key first.
struct TChosenFileStage {
  std::array<TChosenFileSort_type, 3> keys{chosen_caminho, chosen_nome_arquivo, chosen_tamanho};
  friend bool operator==(const TChosenFileStage&, const TChosenFileStage&) = default;
};

// A folder looked up in the folder list: whether it was added just now, and its index.
struct TChosenDirRec {
  bool brand_new = false;
  int32_t index = -1;
};

}  // namespace corvane
