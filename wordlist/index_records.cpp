// The stored records of an index, field by field.
#include "wordlist/index_records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/runtime/identity.h"

namespace corvane {

namespace {

uint32_t U32At(const uint8_t* p) {
  // Puts the low byte first whatever the machine's own order: 01 02 00 00 reads as 513. Each byte
  // is widened to unsigned before its shift so that the top one cannot run into a sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32At(const uint8_t* p) { return static_cast<int32_t>(U32At(p)); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }

}  // namespace

TIndexFileHeader TIndexFileHeader::Made(int32_t entries) {
  TIndexFileHeader h;
  TRecordView v = h.View();
  v.SetInt32(kSignatureAt, CurrentSignature(current_tool_var));
  v.SetInt32(kVersionAt, kVersion);
  // The token file's Open takes a mark of 0 or more as an older layout, so this must stay below
  // zero.
  v.SetInt32(kSaveWidthAt, -1);
  v.SetShortString(kListSignatureAt, kListSignatureSize, list_signature32(kListIndex));
  v.SetInt32(kEntriesAt, entries);
  return h;
}

bool TIndexFileHeader::IsValid() const {
  // The tool number is tested before a signature is asked for it. Version, save-width mark and
  // count are not judged here; the callers check them.
  return IsAToolNumber(current_tool_var) && Signature() == CurrentSignature(current_tool_var) &&
         View().ShortString(kListSignatureAt, kListSignatureSize) == list_signature32(kListIndex);
}

void TTokensFileRec::WriteTo(uint8_t* bytes) const {
  // Written with its marker bits, unlike the number in a type record, which is masked when written
  // and when read.
  PutU32(bytes, word_type_number);
  PutI32(bytes + 4, next_known_token);
  PutI32(bytes + 8, file_number);
  PutI32(bytes + 12, file_byte_position);
}

TTokensFileRec TTokensFileRec::ReadFrom(const uint8_t* bytes) {
  TTokensFileRec r;
  r.word_type_number = U32At(bytes);
  r.next_known_token = I32At(bytes + 4);
  r.file_number = I32At(bytes + 8);
  r.file_byte_position = I32At(bytes + 12);
  return r;
}

void TIndexTypeRec::WriteFixedTo(uint8_t* bytes) const {
  std::memset(bytes, 0, kSize);
  PutI32(bytes, first_token_place);
  PutI32(bytes + 4, last_token_place);
  PutU32(bytes + 8, word_type_num & kTokenTypeMask);
  PutI32(bytes + 12, last_running_word_count);
  PutI32(bytes + 16, n_texts);
  PutI32(bytes + 20, freq);
  // The six numbers fill bytes 0 to 23 and the spare bytes 24 to 35, which makes up the 36.
  std::copy(spare.begin(), spare.end(), bytes + kSizeV0);
}

TIndexTypeRec TIndexTypeRec::ReadFixedFrom(const uint8_t* bytes, size_t size) {
  TIndexTypeRec r;
  r.first_token_place = I32At(bytes);
  r.last_token_place = I32At(bytes + 4);
  r.word_type_num = U32At(bytes + 8) & kTokenTypeMask;
  r.last_running_word_count = I32At(bytes + 12);
  r.n_texts = I32At(bytes + 16);
  r.freq = I32At(bytes + 20);
  // A version-0 record ends after 24 bytes, so its spare bytes stay zero and nothing is read past
  // the caller's buffer.
  if (size >= kSize) std::copy(bytes + kSizeV0, bytes + kSize, r.spare.begin());
  return r;
}

}  // namespace corvane
