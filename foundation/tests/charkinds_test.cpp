/*
 * Checks the codes that say whether a character is a letter, digit, punctuation, kept tag or
 * marker. The low bits hold either character flags or, when a tag bit is set, a number, so the
 * tests go from index to code and back and make sure that no predicate takes one use for the
 * other.
 */
#include "foundation/charkinds.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(CharKinds, KeptTagCodesKeepTheMarkupBitBeyond2047Tags) {
  // Index n is stored as 0x0801 + n, so 2046 fills the eleven low bits as 0x0FFF. From 2047 on the
  // number would run into the next bit, so plain 0x0800 stands for a tag without an index.
  struct TCase {
    size_t index;
    TCharKind kind;
    int back;
  } const cases[] = {
      {0, 0x0801, 0}, {1, 0x0802, 1}, {2046, 0x0FFF, 2046}, {2047, 0x0800, -1}, {2048, 0x0800, -1}, {60000, 0x0800, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(KeptTagKind(c.index), c.kind);
    EXPECT_TRUE(IsMarkupKind(KeptTagKind(c.index)));
    EXPECT_FALSE(IsMarkerKind(KeptTagKind(c.index)));
    EXPECT_EQ(KeptTagIndexOfKind(KeptTagKind(c.index)), c.back);
  }
}

TEST(CharKinds, TagBitsAreTestedBeforeTheC1Flags) {
  // 0x0805 would read as upper-case digit by its low bits, 0x8810 as punctuation.
  const TCharKind kept = KeptTagKind(4);
  EXPECT_EQ(kept, 0x0805);
  EXPECT_FALSE(IsDigitKind(kept));
  EXPECT_FALSE(IsUpperKind(kept));
  EXPECT_FALSE(IsWordCharKind(kept));
  const TCharKind marker = MarkerKind(kParagraphStartMarker);
  EXPECT_EQ(marker, 0x8810);
  EXPECT_FALSE(IsPunctKind(marker));
  EXPECT_TRUE(IsMarkupKind(marker));
  EXPECT_TRUE(IsMarkerKind(marker));

  const TCharKind a = CharKindC1(U'a');
  EXPECT_TRUE(IsAlphaKind(a) && IsLowerKind(a) && IsWordCharKind(a));
  EXPECT_TRUE(IsDigitKind(CharKindC1(U'7')));
  EXPECT_TRUE(IsPunctKind(CharKindC1(U'.')));
  EXPECT_TRUE(IsWordCharKind(kKindMultiWordFiller) && IsLowerKind(kKindMultiWordFiller));
  EXPECT_TRUE(IsSpaceKind(kKindCutWord) && !IsWordCharKind(kKindCutWord));
}

TEST(CharKinds, ACutHeaderIsHiddenMarkupNotTheEnd) {
  EXPECT_FALSE(IsEndKind(kKindCutHeader));
  EXPECT_TRUE(IsMarkupKind(kKindCutHeader));
  EXPECT_TRUE(IsHiddenKind(kKindCutHeader));
  EXPECT_TRUE(IsEndKind(0));
}

TEST(CharKinds, MarkersAreNumberedFrom14) {
  EXPECT_EQ(kKindAutoSentenceEnd, 0x880F);
  for (int m = kSentenceStartMarker; m <= kSectionEndMarker; ++m) {
    EXPECT_EQ(MarkerOfKind(MarkerKind(m)), m);
    EXPECT_EQ(KeptTagIndexOfKind(MarkerKind(m)), -1);
  }
  // Zero means a marker code without a number of its own, -1 no marker at all. KeptTagKind(13) is
  // 0x080E, whose low bits read 14, yet it is still no marker.
  EXPECT_EQ(MarkerOfKind(kKindMarkerFollow), 0);
  EXPECT_EQ(MarkerOfKind(KeptTagKind(13)), -1);
  EXPECT_EQ(MarkerOfKind(CharKindC1(U'x')), -1);
}

}  // namespace
}  // namespace corvane
