/*
 * Checks the string layouts used in streams: counted, fixed-size, zero-terminated and the two
 * forms of the unknown-length pointer. Each is written to a memory stream, rewound and read back,
 * and damaged input must make the reader return false. The last test covers the conversion between
 * UTF-8 and UTF-16.
 */
#include "platform/runtime/stringforms.h"

#include <gtest/gtest.h>

#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

TEST(StringForms, CountedStringRoundTripAndExactBytes) {
  TMemoryStream s;
  ASSERT_TRUE(WriteAString(s, u"K\u00e9y"));
  ASSERT_TRUE(WriteAString(s, u""));
  // The count is a 32-bit number of UTF-16 units, not bytes. The empty string is just four zero
  // bytes.
  const std::vector<uint8_t> want{3, 0, 0, 0, 'K', 0, 0xE9, 0, 'y', 0, 0, 0, 0, 0};
  EXPECT_EQ(s.Data(), want);
  s.Seek(0);
  std::u16string a, b;
  ASSERT_TRUE(ReadAString(s, a));
  ASSERT_TRUE(ReadAString(s, b));
  EXPECT_EQ(a, u"K\u00e9y");
  EXPECT_TRUE(b.empty());
}

TEST(StringForms, BadCountsReadFalse) {
  struct Case { std::vector<uint8_t> bytes; const char* what; };
  // The first case promises 3 units, 6 bytes, but holds only 2. In each case the caller's string
  // must stay as it was.
  const Case cases[] = {
      {{3, 0, 0, 0, 'a', 0}, "truncated text"},
      {{0xFF, 0xFF, 0xFF, 0x7F}, "count far past the end"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "negative count"},
      {{1, 0}, "truncated count"},
  };
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    std::u16string text = u"unchanged";
    EXPECT_FALSE(ReadAString(s, text)) << c.what;
    EXPECT_EQ(text, u"unchanged") << c.what;
  }
}

TEST(StringForms, ShortStringPadsAndPcharEndsAtZero) {
  TMemoryStream s;
  ASSERT_TRUE(WriteShortString(s, "KEYWORDS", 41));
  // The field fills its whole 41 bytes although the text has only 8 characters.
  EXPECT_EQ(s.Size(), 41);
  ASSERT_TRUE(StreamWritePchar(s, u"ab"));
  s.Seek(0);
  std::string sh;
  std::u16string p;
  ASSERT_TRUE(ReadShortString(s, sh, 41));
  ASSERT_TRUE(StreamReadPchar(s, p));
  EXPECT_EQ(sh, "KEYWORDS");
  EXPECT_EQ(p, u"ab");
  // Two units and no closing zero before the stream ends.
  TMemoryStream unterminated(std::vector<uint8_t>{'a', 0, 'b', 0});
  EXPECT_FALSE(StreamReadPchar(unterminated, p));
}

TEST(StringForms, UnknownLengthPointerBothForms) {
  for (int32_t form : {0, 1}) {
    TMemoryStream s;
    ASSERT_TRUE(WriteUnknownLengthPointer(s, u"text", form));
    s.Seek(0);
    std::u16string t;
    int32_t f = -1;
    // The form is recovered from the stream itself, so the reader need not be told which one was
    // written.
    ASSERT_TRUE(ReadUnknownLengthPointer(s, t, f));
    EXPECT_EQ(t, u"text");
    EXPECT_EQ(f, form);
  }
}

TEST(UString, Utf8RoundTripAndBadBytes) {
  // The last character needs a surrogate pair in UTF-16 and must come back as a single four-byte
  // sequence.
  EXPECT_EQ(U8(U16("na\xC3\xAFve \xF0\x9F\x98\x80")), "na\xC3\xAFve \xF0\x9F\x98\x80");
  EXPECT_EQ(U16("a\xFF"), u"a\uFFFD");
}

}  // namespace
}  // namespace corvane
