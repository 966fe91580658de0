/*
 * Checks the keys by which list words are matched: differences of case and of accent composition
 * vanish, upper-casing maps one character to one, and a Turkish or Azeri locale gives i its dotted
 * capital.
 */
#include "platform/lemmatiser/wordkeymaker.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TWordKeyMaker, IgnoresCaseAndComposition) {
  TWordKeyMaker keys;
  EXPECT_EQ(keys.Key(u"\u00E9t\u00E9"), u"\u00C9T\u00C9");
  EXPECT_EQ(keys.Key(u"\u00C9T\u00C9"), u"\u00C9T\u00C9");
  EXPECT_EQ(keys.Key(u"e\u0301te\u0301"), u"\u00C9T\u00C9");  // decomposed
  EXPECT_EQ(keys.Key(u"Going"), u"GOING");
  EXPECT_EQ(keys.Key(u"\u0434\u043E\u043C"), u"\u0414\u041E\u041C");
  // In UTF-16 this is D801 DC28 becoming D801 DC00, so the mapping has to work on whole code
  // points; taken singly, surrogates have no upper case.
  EXPECT_EQ(keys.Key(u"\U00010428"), u"\U00010400");  // Deseret, outside the BMP
}

TEST(TWordKeyMaker, KeepsLengthWhereFullMappingWouldGrow) {
  // The simple mapping leaves sharp s alone rather than making "SS".
  EXPECT_EQ(TWordKeyMaker().Key(u"stra\u00DFe"), u"STRA\u00DFE");
}

TEST(TWordKeyMaker, TurkishUpperCasesDottedI) {
  EXPECT_EQ(TWordKeyMaker("tr_TR").Key(u"istanbul"), u"\u0130STANBUL");
  EXPECT_EQ(TWordKeyMaker("az").Key(u"i"), u"\u0130");
  EXPECT_EQ(TWordKeyMaker("en_US").Key(u"istanbul"), u"ISTANBUL");
  // Dotless i needs no locale rule, as its simple upper case is plain I.
  EXPECT_EQ(TWordKeyMaker("tr_TR").Key(u"\u0131"), u"I");  // dotless i
}

TEST(TWordKeyMaker, NormalisedComposes) {
  EXPECT_EQ(TWordKeyMaker::Normalised(u"e\u0301t\u00E9"), u"\u00E9t\u00E9");
  EXPECT_EQ(TWordKeyMaker::Normalised(u"plain"), u"plain");
}

}  // namespace
}  // namespace corvane
