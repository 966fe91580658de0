/*
 * Checks low-level text helpers on small buffers whose results can be counted by hand: byte-order
 * marks, searches with an upper-cased needle, blanking and character kinds. Texts go in as pointer
 * and count, so some cases give a count shorter than the needle or a range past the end. The
 * joiner test fills the kinds with GetStringTypeExNT2000 first, because the two setters then
 * adjust that same array.
 */
#include "platform/runtime/bareassemb.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/runtime/strutils.h"

namespace corvane {
namespace {

TEST(UnicodeSigned, RecognisesBothByteOrderMarks) {
  // Starts true, so the first call has to write false for FF FE.
  bool reversed = true;
  EXPECT_TRUE(UnicodeSigned("\xFF\xFEx", 3, reversed));
  EXPECT_FALSE(reversed);
  EXPECT_TRUE(UnicodeSigned("\xFE\xFF", 2, reversed));
  EXPECT_TRUE(reversed);
  EXPECT_FALSE(UnicodeSigned("\xEF\xBB\xBF", 3, reversed));
  EXPECT_FALSE(UnicodeSigned("\xFF", 1, reversed));
}

TEST(FastStrIPosW, FindsAnUpperCasedNeedleWhateverTheCase) {
  const std::u16string text = u"Header: Stra\u00DFe \u00E4rger END";
  // "Header: " takes eight units and "Straße " seven, which puts "ärger" at 15.
  EXPECT_EQ(FastStrIPosW(u"\u00C4RGER", text.data(), text.size(), 0x0407), 15);
  EXPECT_EQ(FastStrIPosW(u"STRA\u00DFE", text.data(), text.size(), 0x0407), 8);
  EXPECT_EQ(FastStrIPosW(u"MISSING", text.data(), text.size(), 0x0407), -1);
  EXPECT_EQ(FastStrIPosW(u"", text.data(), text.size(), 0x0407), -1);
  // Just six units of the text count here, fewer than the needle has, so there can be no match.
  EXPECT_EQ(FastStrIPosW(u"HEADER: LONGER THAN THE TEXT ITSELF", text.data(), 6, 0x0407), -1);
  EXPECT_EQ(FastStrIPos("end", "the End", 7), 4);
  EXPECT_EQ(FastStrIPos("ends", "the End", 7), -1);
}

TEST(BlankOutSomeBytes, BlanksCharactersAndKindsWithinTheBuffer) {
  std::u16string w = u"abcdef";
  std::vector<uint16_t> kinds(w.size(), 7);
  // Start 4 plus 100 runs past the six units, so units 4 and 5 alone are blanked.
  BlankOutSomeBytesW(w.data(), w.size(), kinds.data(), 4, 100);  // cut at the end
  EXPECT_EQ(w, u"abcd  ");
  EXPECT_EQ(kinds, (std::vector<uint16_t>{7, 7, 7, 7, kBlankKind, kBlankKind}));
  BlankOutSomeBytesW(w.data(), w.size(), nullptr, 9, 2);  // outside: nothing
  EXPECT_EQ(w, u"abcd  ");
  std::string a = "abcdef";
  BlankOutSomeBytesA(a.data(), a.size(), nullptr, 1, 2, 0);
  EXPECT_EQ(a, "a  def");
}

TEST(ZeroWidthJoiners, BecomePartsOfWords) {
  const std::u16string text = u"a\u200Db\u200Cc";
  std::vector<uint16_t> kinds(text.size());
  GetStringTypeExNT2000(text.data(), text.size(), kinds.data());
  SetZeroWidthJoinersToDefined(text.data(), kinds.data(), text.size());
  SetZeroWidthNonJoinersToDefinedAlpha(text.data(), kinds.data(), text.size());
  EXPECT_EQ(kinds[1], kC1Defined);
  EXPECT_EQ(kinds[3], kC1Defined | kC1Alpha);
  // The letter "a" is also a hexadecimal digit, hence kC1XDigit.
  EXPECT_EQ(kinds[0], kC1Defined | kC1Lower | kC1Alpha | kC1XDigit);
}

}  // namespace
}  // namespace corvane
