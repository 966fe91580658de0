// The messages between the tools and the suite's controller: numbers, codes, the word-parameter
// layout and the 24-byte frame they travel in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvane {

// A window as the messages name it; 0 is no window.
using TWindowHandle = uint64_t;

// Message numbers.
inline constexpr uint32_t WM_CV_NOTICE = 1025;        // a command or progress code
inline constexpr uint32_t WM_CV_NOTICE_PARAM = 1026;  // the same with a value as the long parameter
inline constexpr uint32_t WM_CV_REGISTER = 1252;      // a tool registers: tool number, its window

// Codes a tool sends to the controller.
inline constexpr uint16_t kCodeConcordanceRequest = 50;  // a concordance request file is ready
inline constexpr uint16_t kCodeChangeLanguage = 1230;    // with the chosen language's index
inline constexpr uint16_t kCodeScriptProgress = 5640;    // to the tool's own window
// Progress codes (6100 to 6113).
inline constexpr uint16_t kProgressShowWhere = 6100;
inline constexpr uint16_t kProgressMemory = 6101;
inline constexpr uint16_t kProgressTimeToGo = 6102;
inline constexpr uint16_t kProgressThisPercent = 6104;
inline constexpr uint16_t kProgressOverallPercent = 6105;
inline constexpr uint16_t kProgressLongMessage = 6106;
inline constexpr uint16_t kProgressHide = 6107;
inline constexpr uint16_t kProgressRunningWords = 6108;
inline constexpr uint16_t kProgressReset = 6112;
inline constexpr uint16_t kProgressShortMessage = 6113;
inline constexpr uint16_t kFirstProgressCode = 6100;
inline constexpr uint16_t kLastProgressCode = 6113;

// Codes the controller sends to a tool.
inline constexpr uint16_t kCodeSettingsChanged = 233;    // settings and logging changed
inline constexpr uint16_t kCodeFirstLemmaList = 234;     // 234..241: load / clear kinds 0..3
inline constexpr uint16_t kCodeLastLemmaList = 241;
inline constexpr uint16_t kCodeOpenHandedFile = 613;
inline constexpr uint16_t kCodeDone = 701;
inline constexpr uint16_t kCodeStyleChanged = 703;
inline constexpr uint16_t kCodeChosenTextsChanged = 1241;
inline constexpr uint16_t kCodeEndProgram = 1350;
inline constexpr uint16_t kCodeStopAtEndOfFile = 6120;  // stop state 1
inline constexpr uint16_t kCodeStopNow = 6121;          // stop state 2
inline constexpr uint16_t kCodePanicStop = 6122;        // stop state 3, then the program ends

// The word parameter: the code in bits 0-15, the tool number in bits 16-23, zero above.
constexpr uint64_t MakeWParam(uint16_t code, int32_t tool) {
  return uint64_t{code} | (uint64_t{static_cast<uint8_t>(tool)} << 16);
}
constexpr uint16_t CodeOfWParam(uint64_t wparam) { return static_cast<uint16_t>(wparam & 0xFFFF); }
constexpr int32_t ToolOfWParam(uint64_t wparam) { return static_cast<int32_t>((wparam >> 16) & 0xFF); }

// One message as it travels: three little-endian 64-bit fields, message, WParam, LParam.
struct TControllerFrame {
  uint32_t message = 0;
  uint64_t wparam = 0;
  int64_t lparam = 0;

  uint16_t Code() const { return CodeOfWParam(wparam); }
  int32_t Tool() const { return ToolOfWParam(wparam); }
  bool operator==(const TControllerFrame&) const = default;
};

inline constexpr size_t kFrameSize = 24;
using TFrameBytes = std::array<uint8_t, kFrameSize>;

TFrameBytes EncodeFrame(const TControllerFrame& frame);
// nullopt unless the bytes are exactly one frame whose message number fits 32 bits.
std::optional<TControllerFrame> DecodeFrame(std::span<const uint8_t> bytes);

// One line of decoded fields: "1025 wparam=0x00020032 code=50 tool=2 lparam=0x<16 hex digits>";
// 1026 gives its long parameter in decimal; a registration reads "1252 tool=2 window=0x<16 hex>".
std::string DescribeFrame(const TControllerFrame& frame);

}  // namespace corvane
