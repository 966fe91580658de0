// The results-file header: filling, reading and recognising it.
#include "platform/runtime/fileheader.h"

#include "platform/runtime/identity.h"

namespace corvane {

// Builds, reads and identifies the fixed-size header at the start of a results file. The
// path-based functions load a header through ReadCheckSignatureFromFile and hand it to the same
// matching code that serves headers already in memory. A header is recognised by comparing its
// stored number and text with the current signatures of the known tools and list types.
std::string TCheckSignature::ListSignature() const { return View().ShortString(kListSignatureAt, kListSignatureSize); }

void TCheckSignature::SetListSignature(std::string_view text) {
  // Declared one byte short: the text never reaches byte 56, which keeps its mark.
  View().SetShortString(kListSignatureAt, kListSignatureSize - 1, text);
}

// Only byte 56 is written, so this can come before or after SetListSignature.
void TCheckSignature::SetExtraRecordFollows(bool follows) {
  View().SetByte(kExtraRecordMarkAt, follows ? kExtraRecordMark : 0);
}

TCheckSignature MakeCheckSignature(int32_t tool, int32_t listType, int32_t clientHeight, int32_t clientWidth,
                                   int32_t pixelsPerInch) {
  TCheckSignature h;
  h.SetSignature(CurrentSignature(tool));
  h.SetMinusPixelsPerInch(-pixelsPerInch);
  h.SetClientHeight(clientHeight);
  h.SetClientWidth(clientWidth);
  h.SetListSignature(list_signature32(listType));
  return h;
}

bool ReadCheckSignature(TStream& s, TCheckSignature& header) {
  // The bytes go into a local header first, so a short read cannot leave the caller's header half
  // filled.
  TCheckSignature h;
  if (!h.ReadFrom(s)) return false;
  header = h;
  return true;
}

TResult<TCheckSignature> ReadCheckSignatureFromFile(const std::string& path) {
  TFileReadStream f;
  if (TStatus st = f.Open(path); !st) return st;
  TCheckSignature h;
  if (!ReadCheckSignature(f, h))
    return TResult<TCheckSignature>::Fail("Cannot read the file header of " + path + ": the file is shorter than " +
                                          std::to_string(TCheckSignature::kSize) + " bytes.");
  return h;
}

int32_t DiskFileType(const TCheckSignature& header) {
  const std::string text = header.ListSignature();
  // A header without a text is settled here and is never compared with the list types.
  if (text.empty()) return kListNone;
  for (int32_t t = 0; t < kListTypeCount; ++t)
    if (list_signature32(t) == text) return t;
  return kListNone;
}

bool IsACorvane32BitFileForTool(const TCheckSignature& header, int32_t tool) {
  // The number is checked first, so CurrentSignature is not asked about a tool outside the known
  // range.
  return IsAToolNumber(tool) && header.Signature() == CurrentSignature(tool);
}

int32_t WhichToolsCorvane32BitFile(const TCheckSignature& header) {
  for (int32_t tool = 0; tool < kToolCount; ++tool)
    if (header.Signature() == CurrentSignature(tool)) return tool;
  return -1;
}

bool IsACorvane32BitFileForTool(const std::string& path, int32_t tool) {
  const TResult<TCheckSignature> h = ReadCheckSignatureFromFile(path);
  return h.Ok() && IsACorvane32BitFileForTool(h.Value(), tool);
}

int32_t WhichToolsCorvane32BitFile(const std::string& path) {
  const TResult<TCheckSignature> h = ReadCheckSignatureFromFile(path);
  return h.Ok() ? WhichToolsCorvane32BitFile(h.Value()) : -1;
}

}  // namespace corvane
