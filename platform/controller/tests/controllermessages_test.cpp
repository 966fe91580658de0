/*
 * Pins the exact bit and byte layout of controller messages, since sender and receiver are
 * separate processes that must agree on it. Fixed numbers are compared with what the packing
 * functions give, then unpacked again, and the frame encoding is checked byte by byte along with
 * the inputs it must refuse.
 */
#include "platform/controller/controllermessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

TEST(ControllerMessages, WParamLayoutPutsCodeLowToolAboveAndZeroOnTop) {
  struct Row {
    uint16_t code;
    int32_t tool;
    uint64_t wparam;
  };
  // The word parameter is tool * 65536 + code: 6104 is 0x17D8, so tool 2 gives 0x000217D8.
  const Row rows[] = {
      {50, 2, 0x00020032},       // a concordance request from the key-words tool
      {6104, 2, 0x000217D8},     // this-task progress
      {233, 16, 0x001000E9},     // from the controller
      {0, 0, 0x00000000},
      {0xFFFF, 255, 0x00FFFFFF}, // every field full, still nothing above bit 23
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const uint64_t w = MakeWParam(r.code, r.tool);
    EXPECT_EQ(w, r.wparam);
    EXPECT_EQ(w >> 24, 0u);
    EXPECT_EQ(CodeOfWParam(w), r.code);
    EXPECT_EQ(ToolOfWParam(w), r.tool);
  }
}

TEST(ControllerMessages, DecodingIgnoresBitsAboveTheToolNumber) {
  // The extra 0xAB sits at bits 32 to 39, above both fields.
  const uint64_t w = 0xAB00020032ull;
  EXPECT_EQ(CodeOfWParam(w), 50);
  EXPECT_EQ(ToolOfWParam(w), 2);
}

TEST(ControllerMessages, FrameIsThreeLittleEndian64BitFields) {
  // 1025 is 0x0401, so its low byte 01 comes first; -2 fills all eight bytes in two's complement.
  const TControllerFrame f{WM_CV_NOTICE, 0x00020032, -2};
  const TFrameBytes b = EncodeFrame(f);
  const std::vector<uint8_t> expected = {
      0x01, 0x04, 0, 0, 0, 0, 0, 0,                           // 1025
      0x32, 0x00, 0x02, 0, 0, 0, 0, 0,                        // code 50, tool 2
      0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,         // -2
  };
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), expected);
  EXPECT_EQ(DecodeFrame(b), f);
}

TEST(ControllerMessages, DecodeRefusesWrongSizesAndOversizedMessageNumbers) {
  TFrameBytes b = EncodeFrame({WM_CV_REGISTER, 2, 99});
  EXPECT_FALSE(DecodeFrame(std::span<const uint8_t>(b.data(), kFrameSize - 1)));
  std::vector<uint8_t> longer(b.begin(), b.end());
  longer.push_back(0);
  EXPECT_FALSE(DecodeFrame(longer));
  // Byte 4 is the lowest byte of the field's upper half, so the number becomes 1252 plus 2 to the
  // 32nd, too large for the 32-bit message.
  b[4] = 1;  // message number above 32 bits
  EXPECT_FALSE(DecodeFrame(b));
}

TEST(ControllerMessages, DescribeFrameGivesTheDecodedFields) {
  EXPECT_EQ(DescribeFrame({WM_CV_NOTICE, 0x00020032, 0x1234}),
            "1025 wparam=0x00020032 code=50 tool=2 lparam=0x0000000000001234");
  // The long parameter is written in decimal for 1026, where it is a value, and in hexadecimal for
  // 1025, where it is a window.
  EXPECT_EQ(DescribeFrame({WM_CV_NOTICE_PARAM, MakeWParam(1230, 2), 3}), "1026 wparam=0x000204ce code=1230 tool=2 lparam=3");
  EXPECT_EQ(DescribeFrame({WM_CV_REGISTER, 2, 0xABC}), "1252 tool=2 window=0x0000000000000abc");
}

}  // namespace
}  // namespace corvane
