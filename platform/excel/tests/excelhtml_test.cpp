/*
 * Feeds small pieces of HTML to HTMLCellRuns and HTMLCellPlainText and checks the text and look
 * that come back. A table pairs each input with the runs expected from it, built by Piece and
 * compared by SameRuns. Underline and strikeout, which Piece has no parameter for, are checked in
 * a test of their own.
 */
#include "platform/excel/excelhtml.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct TRunCase {
  std::u16string html;
  std::vector<THTMLRun> runs;
};

// A colour of -1 is what a run is expected to hold when no font tag gave it one; given colours
// read as 0xRRGGBB.
THTMLRun Piece(std::u16string text, bool bold = false, bool italic = false, int32_t colour = -1) {
  THTMLRun r;
  r.text = std::move(text);
  r.bold = bold;
  r.italic = italic;
  r.colour = colour;
  return r;
}

bool SameRuns(const std::vector<THTMLRun>& a, const std::vector<THTMLRun>& b) {
  // The sizes must agree first, as the loop indexes b by a's length.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || !a[i].SameLook(b[i])) return false;
  return true;
}

TEST(HTMLCellRuns, MarkUpCutsTextIntoRunsOfOneLook) {
  // Neighbouring pieces of equal look are expected as one run: bold "up" and bold "per" give a
  // single "upper". Closing a nested font brings the outer colour back, and the short form #f00
  // doubles each digit to 0xFF0000.
  const TRunCase cases[] = {
      {u"plain", {Piece(u"plain")}},
      {u"", {}},
      {u"a <b>bold</b> c", {Piece(u"a "), Piece(u"bold", true), Piece(u" c")}},
      {u"<B>up</B><STRONG>per</STRONG>", {Piece(u"upper", true)}},
      {u"<i>it <b>both</b></i>", {Piece(u"it ", false, true), Piece(u"both", true, true)}},
      // The concordance cell's mark-up, with blanks round "=".
      {u"l <b><font color = \"#1F3A93\">w</font></b> r",
       {Piece(u"l "), Piece(u"w", true, false, 0x1F3A93), Piece(u" r")}},
      {u"<font color='#f00'>x<font color=00ff00>y</font>z</font>",
       {Piece(u"x", false, false, 0xFF0000), Piece(u"y", false, false, 0x00FF00), Piece(u"z", false, false, 0xFF0000)}},
      {u"<font face=\"Arial\">no colour</font>", {Piece(u"no colour")}},
      {u"a&lt;b&gt; &amp; &quot;q&quot; &#233;&#x3bb;", {Piece(u"a<b> & \"q\" \u00e9\u03bb")}},
      {u"&unknown; & &#xZZ;", {Piece(u"&unknown; & &#xZZ;")}},
      {u"1 < 2 and 3 <4", {Piece(u"1 < 2 and 3 <4")}},
      {u"line<br>next<br/>", {Piece(u"line\nnext\n")}},
      {u"<!-- note -->kept<p class=\"x>y\">", {Piece(u"kept")}},
      {u"</b>unbalanced</i>", {Piece(u"unbalanced")}},
      {u"&#0;&#x110000;", {Piece(u"\ufffd\ufffd")}},
      {u"&#128512;", {Piece(u"\U0001F600")}},
  };
  for (const auto& c : cases) {
    const auto runs = HTMLCellRuns(c.html);
    // Narrowing each unit to a char only serves the failure label; the inputs here are plain
    // ASCII, so nothing is lost.
    EXPECT_TRUE(SameRuns(runs, c.runs)) << "case: " << std::string(c.html.begin(), c.html.end());
  }
}

TEST(HTMLCellRuns, UnderlineAndStrikeoutAreKept) {
  const auto runs = HTMLCellRuns(u"<u>u</u><s>s</s>");
  // Asserted rather than expected, since the lines below index both runs.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].underline);
  EXPECT_FALSE(runs[0].strikeout);
  EXPECT_TRUE(runs[1].strikeout);
}

TEST(HTMLCellPlainText, StripsTagsAndDecodesEntities) {
  EXPECT_EQ(HTMLCellPlainText(u"<b>Key</b> <font color=\"#FF0000\">word</font> &amp; more"), u"Key word & more");
}

}  // namespace
}  // namespace corvane
