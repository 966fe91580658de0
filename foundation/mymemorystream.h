// The loader of one text for the buffer processor: measures the file or zip entry and reads its
// raw bytes a chunk at a time into memory; the processor decodes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/chosen_file_rec.h"
#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

namespace corvane {

class TBufferProcessor;

// Default chunk size in bytes.
inline constexpr size_t kDefaultChunkSize = 0x200000;
// The largest zip entry that is read into memory.
inline constexpr int64_t kDefaultMaxZipEntryBytes = int64_t{512} << 20;
// The mark of an enciphered text.
inline constexpr uint32_t kEncipheredMarkSize = 102;

// Whether a text is an enciphered one: an extension longer than 4 characters and either the
// chosen-file record says so or the extension is ".CVencrypted" (any case).
bool IsEncipheredText(const TChosenFileDetailsFullRec& rec);

class TMyMemoryStream : public TMemoryStream {
public:
  // the_lot: read the whole file chunk by chunk; else the part of SpareBufferSize bytes from
  // *StartReadingFrom.
  TMyMemoryStream(TBufferProcessor* owner, const TChosenFileDetailsFullRec& rec, const int64_t* StartReadingFrom,
                  int32_t SpareBufferSize, bool the_lot, int64_t max_zip_entry_bytes = kDefaultMaxZipEntryBytes);

  // Finds the size of the file or zip entry (the entry's own uncompressed size); refuses an
  // enciphered text, a missing file or entry, and an entry larger than the cap.
  TStatus MeasureFile(size_t chunk_size);
  bool Measured() const { return fMeasured; }

  // Reads up to count bytes from file offset `from` into the stream's memory (Data()); answers
  // the bytes read, 0 at the end of the text, and fails with a reason when reading fails.
  TResult<size_t> LoadFromAFile(int64_t from, size_t count);

  const uint8_t* Bytes() const { return Data().data(); }
  int64_t CompleteFileSize() const { return fcomplete_file_size; }

  TBufferProcessor* BufferProcessor = nullptr;
  const int64_t* fPointerToStartReadingFrom = nullptr;
  int64_t fchunks_altogether = 0;   // whole size div the chunk size
  uint32_t encryption_mark_size = 0;
  int64_t fGetChunkFrom = 0;        // file offset of the bytes in memory
  int64_t fReadThisChunk = 0;       // bytes in memory
  int64_t fcomplete_file_size = 0;
  std::vector<char16_t> fUnicode_Buffer;  // the decoded chunk, terminated by a zero
  std::vector<int32_t> fOffsets;          // per unit of the decoded chunk: its byte in the chunk
  bool encrypted_stream = false;
  bool the_lot = true;
  int32_t fSpareBufferSize = 10000;
  int64_t Last_chunk_ended_at = 0;  // file offset where the next chunk starts

private:
  TStatus LoadZipEntry();

  TChosenFileDetailsFullRec fRec;
  std::string fFullName;
  int64_t fMaxZipEntryBytes;
  bool fMeasured = false;
  TFileReadStream fFile;
  std::vector<uint8_t> fZipBytes;  // a zip entry, read once, capped
  bool fZipLoaded = false;
};

}  // namespace corvane
