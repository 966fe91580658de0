// The 57-byte header that opens every results file of the suite.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/records.h"
#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

namespace corvane {

// Offsets: 0 Int32 signature of the tool that wrote the file, 4 Int32 minus the pixels per inch of
// the main window (0 when not given), 8 Int32 client height, 12 Int32 client width, 16 short string
// (length byte, up to 40 characters) with the list type's signature text, whose last byte (56) is
// 9 when the document's extra record follows.
struct TCheckSignature : TFixedRecord<57> {
  static constexpr size_t kSignatureAt = 0;
  static constexpr size_t kMinusPixelsPerInchAt = 4;
  static constexpr size_t kClientHeightAt = 8;
  static constexpr size_t kClientWidthAt = 12;
  static constexpr size_t kListSignatureAt = 16;
  static constexpr size_t kListSignatureSize = 41;
  static constexpr size_t kExtraRecordMarkAt = 56;
  static constexpr uint8_t kExtraRecordMark = 9;

  int32_t Signature() const { return View().Int32(kSignatureAt); }
  void SetSignature(int32_t v) { View().SetInt32(kSignatureAt, v); }
  int32_t MinusPixelsPerInch() const { return View().Int32(kMinusPixelsPerInchAt); }
  void SetMinusPixelsPerInch(int32_t v) { View().SetInt32(kMinusPixelsPerInchAt, v); }
  int32_t ClientHeight() const { return View().Int32(kClientHeightAt); }
  void SetClientHeight(int32_t v) { View().SetInt32(kClientHeightAt, v); }
  int32_t ClientWidth() const { return View().Int32(kClientWidthAt); }
  void SetClientWidth(int32_t v) { View().SetInt32(kClientWidthAt, v); }

  // The signature text as stored (a damaged length byte is clamped to 40).
  std::string ListSignature() const;
  // Stores at most 39 characters and zeroes the rest of bytes 16 to 55; byte 56 keeps its mark.
  void SetListSignature(std::string_view text);

  bool ExtraRecordFollows() const { return View().Byte(kExtraRecordMarkAt) == kExtraRecordMark; }
  void SetExtraRecordFollows(bool follows);
};

// A zeroed header filled as a save begins: the tool's signature, minus the pixels per inch, the
// client size and the list type's signature text; byte 56 stays 0.
TCheckSignature MakeCheckSignature(int32_t tool, int32_t listType, int32_t clientHeight, int32_t clientWidth,
                                   int32_t pixelsPerInch);

// Reads 57 bytes; false on a short read, leaving header as it was.
bool ReadCheckSignature(TStream& s, TCheckSignature& header);
// Reads the header at the start of the named file; fails when the file cannot be opened or is
// shorter than 57 bytes.
TResult<TCheckSignature> ReadCheckSignatureFromFile(const std::string& path);

// The list type whose signature text the header carries; kListNone when none matches.
int32_t DiskFileType(const TCheckSignature& header);
// True when the header's first Int32 is the tool's signature.
bool IsACorvane32BitFileForTool(const TCheckSignature& header, int32_t tool);
// The tool whose signature the header begins with; -1 when none.
int32_t WhichToolsCorvane32BitFile(const TCheckSignature& header);

// The same for the named file; a file that cannot be read as a header is no tool's.
bool IsACorvane32BitFileForTool(const std::string& path, int32_t tool);
int32_t WhichToolsCorvane32BitFile(const std::string& path);

}  // namespace corvane
