/*
 * Checks the detector and decoder on bytes whose encoding and text are known in advance. The first
 * tests cover detection and whole-text decoding, the later ones drive TTextDecoder directly for
 * offsets, cut sequences, bad bytes and unknown code pages. Expected UTF-8 is written by hand and
 * UTF-16 bytes are built by a local helper, so the decoder is never checked against its own
 * output. The prefix flag runs through many cases: it says that the bytes are the start of a
 * longer text.
 */
#include "platform/runtime/textencoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Splits each unit into two bytes by shifting, so the result doesn't depend on the byte order of
// the machine. The mark goes through the same path: 0xFEFF comes out as FF FE in little-endian
// order and FE FF in big-endian.
std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool mark) {
  std::string out;
  const auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  if (mark) put(0xFEFF);
  for (const char16_t u : text) put(u);
  return out;
}

// "café € 😀" and its bytes, written out by hand.
const std::u16string kText = u"caf\u00E9 \u20AC \U0001F600\n";
const std::string kUtf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n";
// Without a unit that has a zero low byte (as U+DE00 has), for UTF-16 without a mark.
const std::u16string kLatin = u"caf\u00E9 \u20AC d\u00E9j\u00E0 vu\n";

// The same bytes often stand twice, with prefix set and without, because only the first may end
// inside a character. ascii_only is wanted only for UTF-8 with no whole sequence beyond ASCII. In
// the last case two of four pairs are zero on both sides, so neither side is nearly free of zeros;
// the bytes then pass as ASCII, zeros included.
TEST(DetectTextEncoding, ByMarkZeroBytesValidityAndCodePage) {
  struct TCase {
    const char* name;
    std::string bytes;
    bool prefix;
    TTextEncoding encoding;
    size_t mark;
    bool ascii_only;
  } const cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF" + kUtf8, false, TTextEncoding::kUtf8, 3, false},
      {"utf-8", kUtf8, false, TTextEncoding::kUtf8, 0, false},
      {"ascii", "plain words\r\n", false, TTextEncoding::kUtf8, 0, true},
      {"empty", "", false, TTextEncoding::kUtf8, 0, true},
      {"utf-16le with mark", Utf16Bytes(kText, false, true), false, TTextEncoding::kUtf16LE, 2, false},
      {"utf-16be with mark", Utf16Bytes(kText, true, true), false, TTextEncoding::kUtf16BE, 2, false},
      {"utf-16le without mark", Utf16Bytes(kLatin, false, false), false, TTextEncoding::kUtf16LE, 0, false},
      {"utf-16be without mark", Utf16Bytes(kLatin, true, false), false, TTextEncoding::kUtf16BE, 0, false},
      {"cp1252", "caf\xE9 \x80\n", false, TTextEncoding::kCodePage, 0, false},
      // A sequence cut by the end of a first chunk is valid there, and not in a whole text.
      // Only whole sequences count as beyond ASCII.
      {"cut utf-8, prefix", "caf\xE2\x82", true, TTextEncoding::kUtf8, 0, true},
      {"utf-8 then a cut sequence", "\xC3\xA9\xE2\x82", true, TTextEncoding::kUtf8, 0, false},
      {"cut utf-8, whole", "caf\xE2\x82", false, TTextEncoding::kCodePage, 0, false},
      {"cut surrogate, prefix", "a\xED\xA0", true, TTextEncoding::kCodePage, 0, false},
      {"overlong", "\xC0\xAF", false, TTextEncoding::kCodePage, 0, false},
      {"overlong three bytes", "\xE0\x80\xAF", false, TTextEncoding::kCodePage, 0, false},
      {"encoded surrogate", "\xED\xA0\x80", false, TTextEncoding::kCodePage, 0, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, TTextEncoding::kCodePage, 0, false},
      // Odd UTF-16 without a mark: a first chunk may end mid-unit, a whole text may not.
      {"odd utf-16, prefix", std::string("a\0b\0c", 5), true, TTextEncoding::kUtf16LE, 0, false},
      {"odd utf-16, whole", std::string("a\0b\0c", 5), false, TTextEncoding::kUtf8, 0, true},
      {"zero bytes on both sides", std::string("ab\0\0cd\0\0", 8), false, TTextEncoding::kUtf8, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TEncodingGuess g = DetectTextEncoding(c.bytes.data(), c.bytes.size(), c.prefix);
    EXPECT_EQ(g.encoding, c.encoding);
    EXPECT_EQ(g.mark_size, c.mark);
    EXPECT_EQ(g.ascii_only, c.ascii_only);
  }
}

TEST(DecodeTextBytes, EveryEncodingGivesTheSameText) {
  // A small é byte followed by a space is not valid UTF-8, which is what sends these bytes to the
  // code page.
  const std::string cp1252 = "caf\xE9 \x80 ";
  const std::u16string cp1252_text = u"caf\u00E9 \u20AC ";
  struct TCase {
    const char* name;
    std::string bytes;
    std::u16string want;
  } const cases[] = {
      {"utf-8", kUtf8, kText},
      {"utf-8 with mark", "\xEF\xBB\xBF" + kUtf8, kText},
      {"utf-16le", Utf16Bytes(kText, false, true), kText},
      {"utf-16be", Utf16Bytes(kText, true, true), kText},
      {"utf-16be without mark", Utf16Bytes(kLatin, true, false), kLatin},
      {"cp1252", cp1252, cp1252_text},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 1252 is passed for all cases but matters only where detection ends at the code page.
    const TResult<TDecodedText> d = DecodeTextBytes(c.bytes.data(), c.bytes.size(), 1252);
    ASSERT_TRUE(d.Ok()) << d.Message();
    EXPECT_EQ(d->text, c.want);
  }
  // The same bytes in another code page.
  const TResult<TDecodedText> greek = DecodeTextBytes("\xE1\xE2", 2, 1253);
  ASSERT_TRUE(greek.Ok());
  // 0xE1 opens a three-byte UTF-8 sequence that 0xE2 can't continue, so the given code page
  // decides and 1253 makes them alpha and beta.
  EXPECT_EQ(greek->text, u"\u03B1\u03B2");
}

TEST(TTextDecoder, OffsetsGiveWhereEachCharacterBegins) {
  TTextDecoder d;
  ASSERT_TRUE(d.Open(TTextEncoding::kUtf8));
  std::vector<char16_t> out;
  std::vector<int32_t> offsets;
  // The text starts with three ASCII bytes and then needs the converter, so the offsets must run
  // on without a break between the two ways of decoding.
  EXPECT_EQ(d.Decode(kUtf8.data(), kUtf8.size(), false, out, &offsets), kUtf8.size());
  EXPECT_EQ(std::u16string(out.begin(), out.end()), kText);
  // c a f é(2 bytes) ' ' €(3) ' ' 😀(4, two units) \n
  const std::vector<int32_t> want = {0, 1, 2, 3, 5, 6, 9, 10, 10, 14};
  EXPECT_EQ(offsets, want);

  const std::string be = Utf16Bytes(kText, true, false);
  // The decoder is opened again without being closed first; Open lets go of the old converter
  // itself.
  ASSERT_TRUE(d.Open(TTextEncoding::kUtf16BE));
  d.Decode(be.data(), be.size(), false, out, &offsets);
  EXPECT_EQ(std::u16string(out.begin(), out.end()), kText);
  ASSERT_EQ(offsets.size(), kText.size());
  // Both units of the pair (7 and 8) begin at byte 14.
  for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(offsets[i], static_cast<int32_t>(2 * (i == 8 ? 7 : i))) << i;
}

TEST(TTextDecoder, PlainASCIIGivesOneUnitAndOneOffsetPerByte) {
  TTextDecoder d;
  ASSERT_TRUE(d.Open(TTextEncoding::kUtf8));
  std::string bytes;
  // Runs through the values 1 to 127 more than twice, so both ends of the non-zero ASCII range are
  // met.
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(1 + i % 127));
  // Plain ASCII can't end inside a character, so prefix must change nothing.
  for (bool prefix : {false, true}) {
    SCOPED_TRACE(prefix);
    std::vector<char16_t> out;
    std::vector<int32_t> offsets;
    EXPECT_EQ(d.Decode(bytes.data(), bytes.size(), prefix, out, &offsets), bytes.size());
    ASSERT_EQ(out.size(), bytes.size());
    ASSERT_EQ(offsets.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      EXPECT_EQ(out[i], static_cast<char16_t>(bytes[i])) << i;
      EXPECT_EQ(offsets[i], static_cast<int32_t>(i)) << i;
    }
  }
}

// In each case consumed is the index of the first byte of the cut character, or the full length
// when nothing is cut. For "ab" and two of four bytes that is 2 out of 4.
TEST(TTextDecoder, PrefixLeavesACutSequenceUndecoded) {
  TTextDecoder d;
  std::vector<char16_t> out;
  struct TCase {
    const char* name;
    TTextEncoding encoding;
    std::string bytes;
    size_t consumed;
    std::u16string want;
  } const cases[] = {
      {"utf-8 cut after two of four bytes", TTextEncoding::kUtf8, "ab\xF0\x9F", 2, u"ab"},
      {"utf-8 whole characters", TTextEncoding::kUtf8, "a\xC3\xA9", 3, u"a\u00E9"},
      {"utf-16 odd byte", TTextEncoding::kUtf16LE, std::string("a\0b", 3), 2, u"a"},
      {"utf-16 high surrogate", TTextEncoding::kUtf16LE, std::string("a\0\x3D\xD8", 4), 2, u"a"},
      {"shift-jis lead byte", TTextEncoding::kCodePage, "a\x82", 1, u"a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 932 is given throughout but used only by the code page case, where 0x82 is the first half of
    // a two-byte character.
    ASSERT_TRUE(d.Open(c.encoding, 932));
    EXPECT_EQ(d.Decode(c.bytes.data(), c.bytes.size(), true, out), c.consumed);
    EXPECT_EQ(std::u16string(out.begin(), out.end()), c.want);
    // Nothing is carried over: the rest decodes on its own.
    d.Decode(c.bytes.data() + c.consumed, c.bytes.size() - c.consumed, false, out);
    // With prefix off the left-over bytes can't be held back, so they give at least one unit. When
    // nothing was left, the call has a count of 0 and must still clear out.
    EXPECT_EQ(out.empty(), c.consumed == c.bytes.size());
  }
}

TEST(TTextDecoder, BadBytesBecomeReplacementCharacters) {
  TTextDecoder d;
  ASSERT_TRUE(d.Open(TTextEncoding::kUtf8));
  std::vector<char16_t> out;
  // The five bytes hold two faults. 0xFF gives one replacement character, and the cut pair E2 82
  // at the end also gives one, not one per byte.
  d.Decode("a\xFF" "b\xE2\x82", 5, false, out);
  EXPECT_EQ(std::u16string(out.begin(), out.end()), u"a\uFFFDb\uFFFD");
}

TEST(TTextDecoder, UnknownCodePageFails) {
  TTextDecoder d;
  // A failed Open leaves the decoder closed, and the message must carry the number so a user can
  // tell which code page was asked for.
  const TStatus st = d.Open(TTextEncoding::kCodePage, 4);
  EXPECT_FALSE(st.Ok());
  EXPECT_NE(st.Message().find("code page 4"), std::string::npos);
  EXPECT_FALSE(d.IsOpen());
  // The name lookup tries the same candidates as Open, so it must agree: empty for 4, a name for
  // 1252.
  EXPECT_EQ(CodePageConverterName(4), "");
  EXPECT_FALSE(CodePageConverterName(1252).empty());
}

}  // namespace
}  // namespace corvane
