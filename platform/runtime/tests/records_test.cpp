/*
 * Checks records of a fixed byte size whose fields are read and written through a view at given
 * offsets, comparing the raw bytes as well.
 */
#include "platform/runtime/records.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TFixedRecord, FieldsLandAtTheirOffsetsLittleEndian) {
  TFixedRecord<24> r;
  auto v = r.View();
  // Stored lowest byte first, -2 becomes FE FF FF FF at bytes 16 to 19.
  v.SetInt32(16, -2);
  v.SetInt16(2, 0x0102);
  v.SetByte(23, 9);
  v.SetSingle(4, 2.0f);
  EXPECT_EQ(r.bytes[2], 0x02);
  EXPECT_EQ(r.bytes[3], 0x01);
  EXPECT_EQ(r.bytes[16], 0xFE);
  EXPECT_EQ(r.bytes[19], 0xFF);
  EXPECT_EQ(v.Int32(16), -2);
  EXPECT_EQ(v.Single(4), 2.0f);
  EXPECT_EQ(v.Byte(23), 9);
  EXPECT_EQ(r.bytes[0], 0);
}

TEST(TFixedRecord, WideStringStopsAtDeclaredSizeWithoutTerminator) {
  TFixedRecord<12> r;
  for (size_t i = 0; i < 12; i += 2) r.bytes[i] = 'x';  // six units, no zero
  EXPECT_EQ(r.View().WideString(0, 4), u"xxxx");
  // Four units take 8 bytes. Three letters are kept and the fourth unit becomes the zero at bytes
  // 6 and 7.
  r.View().SetWideString(0, 4, u"abcdefg");
  EXPECT_EQ(r.View().WideString(0, 4), u"abc");
  EXPECT_EQ(r.bytes[6], 0);
  EXPECT_EQ(r.bytes[8], 'x');  // the field's neighbour is untouched
}

TEST(TFixedRecord, ShortStringClampsStoredLength) {
  TFixedRecord<8> r;
  r.bytes[0] = 200;  // a damaged length byte
  for (size_t i = 1; i < 8; ++i) r.bytes[i] = 'a';
  // The size 5 includes the length byte, so the stored 200 is cut to 4 characters.
  EXPECT_EQ(r.View().ShortString(0, 5), "aaaa");
  r.View().SetShortString(0, 5, "hello world");
  EXPECT_EQ(r.View().ShortString(0, 5), "hell");
  EXPECT_EQ(r.bytes[5], 'a');
}

}  // namespace
}  // namespace corvane
