// Measuring a text and reading its raw bytes a chunk at a time, from a file or a zip entry.
#include "foundation/mymemorystream.h"

#include <algorithm>
#include <cstdio>

#include "foundation/buffer_processor.h"
#include "foundation/chosen_zip.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

// The owner's yield (counted while it prepares a text ahead), else the hook.
void Yield(TBufferProcessor* owner) {
  if (owner) owner->Yield();
  else MyYieldProcess();
}

}  // namespace


bool IsEncipheredText(const TChosenFileDetailsFullRec& rec) {
  const size_t dot = rec.short_name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = rec.short_name.substr(dot);
  if (ext.size() <= 4) return false;
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return rec.enciphered || ext == ".cvencrypted";
}

TMyMemoryStream::TMyMemoryStream(TBufferProcessor* owner, const TChosenFileDetailsFullRec& rec,
                                 const int64_t* StartReadingFrom, int32_t SpareBufferSize, bool the_lot_,
                                 int64_t max_zip_entry_bytes)
    : BufferProcessor(owner),
      fPointerToStartReadingFrom(StartReadingFrom),
      the_lot(the_lot_),
      fSpareBufferSize(SpareBufferSize),
      fRec(rec),
      fFullName(rec.FullFilename()),
      fMaxZipEntryBytes(std::max<int64_t>(0, max_zip_entry_bytes)) {}

TStatus TMyMemoryStream::MeasureFile(size_t chunk_size) {
  Yield(BufferProcessor);
  fMeasured = false;
  encrypted_stream = IsEncipheredText(fRec);
  if (encrypted_stream) {
    encryption_mark_size = kEncipheredMarkSize;
    return TStatus::Fail(FormatResource(R::CVCantReadFile, fFullName) +
                         " It is enciphered (\".CVencrypted\"), and enciphered texts cannot be read here.");
  }
  if (fRec.zip_entry > 0) {
    TZipMemberName parts;
    if (!SplitZipEntryName(fFullName, parts))
      return TStatus::Fail(FormatResource(R::CVCantReadFile, fFullName) + " It is not inside a zip archive.");
    const TResult<std::vector<TZipMember>> members = ListZipMembers(parts.archive);
    if (!members) return TStatus::Fail(members.Message());
    const auto m = std::find_if(members->begin(), members->end(),
                                [&](const TZipMember& z) { return z.entry == fRec.zip_entry; });
    if (m == members->end())
      return TStatus::Fail(FormatResource(R::CVCantReadFile, parts.archive) + " It holds no entry " +
                           std::to_string(fRec.zip_entry) + ".");
    if (m->size > fMaxZipEntryBytes)
      return TStatus::Fail(FormatResource(R::CVCantReadFile, fFullName) + " The zip entry is larger than " +
                           std::to_string(fMaxZipEntryBytes >> 20) + " MB.");
    fcomplete_file_size = m->size;
  } else {
    if (!fFile.IsOpen()) {
      if (TStatus ok = fFile.Open(fFullName); !ok) return ok;
    }
    fcomplete_file_size = fFile.Size();
    if (global_keeping_log) AddToLogFile("Analysing " + fFullName + ": " + std::to_string(fcomplete_file_size) + " bytes");
  }
  fchunks_altogether = chunk_size > 0 ? fcomplete_file_size / static_cast<int64_t>(chunk_size) : 0;
  fMeasured = true;
  return {};
}

TStatus TMyMemoryStream::LoadZipEntry() {
  TZipMemberName parts;
  if (!SplitZipEntryName(fFullName, parts))
    return TStatus::Fail(FormatResource(R::CVCantReadFile, fFullName) + " It is not inside a zip archive.");
  // A part-read needs only the bytes up to the end of its part.
  TResult<std::vector<uint8_t>> bytes =
      the_lot ? ReadZipEntry(parts.archive, fRec.zip_entry, fMaxZipEntryBytes)
              : ReadZipEntryPrefix(parts.archive, fRec.zip_entry,
                                   std::min(fMaxZipEntryBytes, (fPointerToStartReadingFrom ? *fPointerToStartReadingFrom : 0) +
                                                                   std::max<int32_t>(fSpareBufferSize, 0) + 256));
  if (!bytes) return TStatus::Fail(bytes.Message());
  fZipBytes = std::move(bytes.Value());
  fZipLoaded = true;
  return {};
}

TResult<size_t> TMyMemoryStream::LoadFromAFile(int64_t from, size_t count) {
  Yield(BufferProcessor);
  Clear();
  fGetChunkFrom = from;
  fReadThisChunk = 0;
  if (!fMeasured) return TResult<size_t>::Fail(FormatResource(R::CVCantReadFile, fFullName) + " It was not measured.");
  const int64_t size = fcomplete_file_size;
  if (from < 0 || from >= size || count == 0) return size_t{0};
  const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size - from));
  if (fRec.zip_entry > 0) {
    if (!fZipLoaded) {
      if (TStatus ok = LoadZipEntry(); !ok) return TResult<size_t>::Fail(ok.Message());
    }
    const size_t have = from < static_cast<int64_t>(fZipBytes.size())
                            ? std::min(n, fZipBytes.size() - static_cast<size_t>(from))
                            : 0;
    Data().assign(fZipBytes.begin() + from, fZipBytes.begin() + from + static_cast<int64_t>(have));
  } else {
    Data().resize(n);
    if (!fFile.Seek(from)) return TResult<size_t>::Fail(FormatResource(R::CVCantReadFile, fFullName));
    const size_t got = fFile.Read(Data().data(), n);
    Data().resize(got);
  }
  fReadThisChunk = static_cast<int64_t>(Data().size());
  if (global_keeping_log && the_lot) {
    char line[96];
    std::snprintf(line, sizeof line, "Last chunk ended at %08llX, getting from %08llX: have just read %06zX bytes",
                  static_cast<unsigned long long>(Last_chunk_ended_at), static_cast<unsigned long long>(from),
                  Data().size());
    AddToLogFile(line);
  }
  return Data().size();
}

}  // namespace corvane
