#include "foundation/xml_names.h"

#include <gtest/gtest.h>

#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

struct TNameCase {
  std::u16string text;
  int32_t n;
  std::u16string name;
};

TEST(XMLSafeElementName, HeadingsBecomeElementNames) {
  const TNameCase cases[] = {
      {u"% word", 0, u"percent_word"},
      {u"#", 0, u"num"},
      {u"Freq.", 0, u"Freq_"},
      {u"Word", 2, u"Word2"},
      {u"Word", 0, u"Word"},
      {u"Word", -1, u"Word"},
      {u"Texts %", 15, u"Texts_percent15"},
      {u"Corvane Tools", 0, u"Corvane_Tools"},
      {u"log-ratio 2", 0, u"log_ratio__"},
      {u"under_score", 0, u"under_score"},
      {u"1st", 0, u"_st"},             // a digit may not start a name
      {u"\u03bb\u03cc\u03b3\u03bf\u03c2", 0, u"\u03bb\u03cc\u03b3\u03bf\u03c2"},  // Greek is kept
      {u"\u00c0\u00d7\u00f7\u00ff", 0, u"\u00c0__\u00ff"},  // multiplication and division signs are not letters
      {u"\u8bcd\u8bed", 0, u"__"},    // CJK: one underscore each
      {u"\U0001F600a", 0, u"_a"},     // a character beyond the BMP is one character
      {u"a:b<c>&\"", 0, u"a_b_c___"},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLSafeElementName(c.text, c.n), c.name) << U8(c.text) << " " << c.n;
}

TEST(XMLSafeElementName, EmptyHeadingGivesAValidName) {
  EXPECT_EQ(XMLSafeElementName(u"", 0), u"column");
  EXPECT_EQ(XMLSafeElementName(u"", 4), u"column4");
}

TEST(XMLSafeElementName, NamesBeginningWithXmlInAnyCaseGetAnUnderscore) {
  EXPECT_EQ(XMLSafeElementName(u"xml data", 0), u"_xml_data");
  EXPECT_EQ(XMLSafeElementName(u"XmLfile", 3), u"_XmLfile3");
  EXPECT_EQ(XMLSafeElementName(u"xm", 0), u"xm");
  EXPECT_EQ(XMLSafeElementName(u"axml", 0), u"axml");
}

// Every name made is a well-formed XML name: its first character may start a name and the
// others are letters, underscores or digits.
TEST(XMLSafeElementName, ResultsAreAlwaysWellFormedNames) {
  const std::u16string lone_surrogate(1, char16_t(0xD800));
  const std::u16string texts[] = {u"", u" ", u"123", u"-.-", u"%%", u"#1", u"\u3000", lone_surrogate, u"x\u0300"};
  for (const auto& t : texts) {
    for (int32_t n : {0, 7}) {
      const std::u16string name = XMLSafeElementName(t, n);
      ASSERT_FALSE(name.empty());
      const char16_t first = name[0];
      EXPECT_TRUE(first == u'_' || (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z') ||
                  (first >= 0xC0 && first <= 0x1FFF))
          << U8(t);
      for (char16_t c : name) EXPECT_FALSE(c == u' ' || c == u'-' || c == u'.' || c == u':') << U8(t);
    }
  }
}

}  // namespace
}  // namespace corvane
