// Frames of the controller messages.
#include "platform/controller/controllermessages.h"

#include <cstdio>

namespace corvane {

namespace {

// Shifting puts the lowest byte first whatever the machine's own byte order: 1025 (0x0401) becomes
// 01 04 and six zero bytes. The caller keeps at + 8 within the frame.
void PutUInt64(TFrameBytes& b, size_t at, uint64_t v) {
  for (size_t i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetUInt64(std::span<const uint8_t> b, size_t at) {
  uint64_t v = 0;
  // The byte is widened before the shift; as a plain int it could not be shifted by 32 or more.
  for (size_t i = 0; i < 8; ++i) v |= uint64_t{b[at + i]} << (8 * i);
  return v;
}

}  // namespace

TFrameBytes EncodeFrame(const TControllerFrame& frame) {
  TFrameBytes b{};
  PutUInt64(b, 0, frame.message);
  PutUInt64(b, 8, frame.wparam);
  // A negative value keeps its bit pattern: -1 travels as eight 0xFF bytes, and DecodeFrame's cast
  // turns it back into -1.
  PutUInt64(b, 16, static_cast<uint64_t>(frame.lparam));
  return b;
}

std::optional<TControllerFrame> DecodeFrame(std::span<const uint8_t> bytes) {
  if (bytes.size() != kFrameSize) return std::nullopt;
  const uint64_t message = GetUInt64(bytes, 0);
  // Without this test the cast below would drop the high bits, and 0x100000401 would pass for
  // message 1025.
  if (message > 0xFFFFFFFFu) return std::nullopt;
  TControllerFrame f;
  f.message = static_cast<uint32_t>(message);
  f.wparam = GetUInt64(bytes, 8);
  f.lparam = static_cast<int64_t>(GetUInt64(bytes, 16));
  return f;
}

std::string DescribeFrame(const TControllerFrame& frame) {
  char buf[160];
  // A registration carries the plain tool number as its whole word parameter, so it is not split
  // into code and tool.
  if (frame.message == WM_CV_REGISTER) {
    std::snprintf(buf, sizeof buf, "%u tool=%llu window=0x%016llx", frame.message,
                  static_cast<unsigned long long>(frame.wparam), static_cast<unsigned long long>(frame.lparam));
  } else if (frame.message == WM_CV_NOTICE_PARAM) {
    // The long parameter is a value here, not a window.
    std::snprintf(buf, sizeof buf, "%u wparam=0x%08llx code=%u tool=%d lparam=%lld", frame.message,
                  static_cast<unsigned long long>(frame.wparam), unsigned{frame.Code()}, frame.Tool(),
                  static_cast<long long>(frame.lparam));
  } else {
    std::snprintf(buf, sizeof buf, "%u wparam=0x%08llx code=%u tool=%d lparam=0x%016llx", frame.message,
                  static_cast<unsigned long long>(frame.wparam), unsigned{frame.Code()}, frame.Tool(),
                  static_cast<unsigned long long>(frame.lparam));
  }
  return buf;
}

}  // namespace corvane
