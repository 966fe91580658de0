/*
 * Runs the tag passes over short buffers and checks both things a pass can change: the text, where
 * unwanted parts become spaces, and the parallel array of character kinds, where markup gets codes
 * of its own. The fixture prepares a handler from keep and exclude lines, and each pass then edits
 * a TKindBuffer in place, so a later pass sees what an earlier one left. Order therefore matters:
 * text markers come first, then excluded elements, kept tags, entities and ignore tags. Markers
 * and text selections must be in the settings before LoadCurrentTextMarkers takes them into the
 * handler.
 */
#include "foundation/text_tag_handler.h"

#include <gtest/gtest.h>

#include "foundation/linevue_text_tag_handler.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/bareassemb.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

// Keep and Exclude start at buffer offset 0 and allow 1000 characters for finding the end of a
// tag, more than any buffer passed to them here holds.
class TextTagHandler : public TTagTestEnvironment {
protected:
  // A handler whose keep and exclude lists hold the given lines, prepared.
  std::unique_ptr<TTextTagHandler> Handler(std::initializer_list<const char16_t*> keep,
                                           std::initializer_list<const char16_t*> exclude = {}) {
    auto h = std::make_unique<TTextTagHandler>(1033, 1252);
    for (const char16_t* line : keep) h->AddALine(line);
    for (const char16_t* line : exclude) h->ExcludeTagList().AddALine(line);
    // Preparing follows the last added line, because it turns the lists as they then stand into
    // the strings that the passes compare.
    h->PrepareKeepTags();
    h->PrepareExcludeTags();
    return h;
  }
  void SetMarker(int marker, std::u16string_view text, bool automatic = false) {
    // The settings are read, changed in one place and written back, so markers set by earlier
    // calls stay. Marker numbers start at kFirstTextUnitMarker, while the stored positions start
    // at zero.
    TTextsett_rec32 ts = GetTextSettings();
    ts.SetTextMarker(static_cast<size_t>(marker - kFirstTextUnitMarker), text, automatic);
    SetTextSettings(ts);
  }
  static int32_t Keep(TTextTagHandler& h, TKindBuffer& b, bool sections = false) {
    return h.CheckBufferForTagFileMarkup(ttho_keep, sections, b.text.data(), b.kinds.data(), 1000, 0, b.n());
  }
  static int32_t Exclude(TTextTagHandler& h, TKindBuffer& b) {
    return h.CheckBufferForTagFileMarkup(ttho_exclude, false, b.text.data(), b.kinds.data(), 1000, 0, b.n());
  }
};

// The kinds a plain buffer of this text has.
std::vector<TCharKind> PlainKinds(std::u16string_view text) { return TKindBuffer(text).kinds; }

// A kept tag's code is 0x0800 plus its place in the list counted from one, so <b> is 0x0801 and
// <p*> is 0x0803. The code covers the whole tag, and the star also matches nothing, as in the last
// <p>.
TEST_F(TextTagHandler, KeptTagsGetTheirCodesAndTheTextStays) {
  auto h = Handler({u"<b>", u"</b>", u"<p*>"});
  TKindBuffer b(u"a <b>bold</b> <p class=x>c<p>");
  // Copied before the pass so that characters outside the tags can be checked to keep their plain
  // kinds.
  const std::vector<TCharKind> before = b.kinds;
  EXPECT_EQ(Keep(*h, b), 4);
  EXPECT_EQ(b.text, u"a <b>bold</b> <p class=x>c<p>");
  std::vector<TCharKind> want = before;
  const auto mark = [&](size_t from, size_t count, TCharKind k) {
    for (size_t i = from; i < from + count; ++i) want[i] = k;
  };
  mark(2, 3, 0x0801);
  mark(9, 4, 0x0802);
  mark(14, 11, 0x0803);
  mark(26, 3, 0x0803);
  EXPECT_EQ(b.kinds, want);
}

TEST_F(TextTagHandler, KeptTagNotClosedWithinTheLimitIsNoTag) {
  auto h = Handler({u"<p*>"});
  // The tag is 18 characters long and the limit below is 10, so its end is not found and not one
  // kind changes.
  TKindBuffer b(u"<p class=verylong>");
  EXPECT_EQ(h->CheckBufferForTagFileMarkup(ttho_keep, false, b.text.data(), b.kinds.data(), 10, 0, b.n()), 0);
  EXPECT_EQ(b.kinds, PlainKinds(b.text));
}

TEST_F(TextTagHandler, ExcludedElementsAreBlankedAndHidden) {
  auto h = Handler({}, {u"<script>*</script>", u"<style*>*</style>", u"<img*/>"});
  TKindBuffer b(u"x <script>a<b</script> y <style type=t>q</style> <img src=i/> z");
  EXPECT_EQ(Exclude(*h, b), 3);
  // Blanking keeps the length, so later positions do not move: the script element takes 8 + 3 + 9
  // = 20 characters. The "<" inside it does not end the search for the closing tag.
  EXPECT_EQ(b.text, u"x " + std::u16string(20, u' ') + u" y " + std::u16string(23, u' ') + u" " +
                        std::u16string(12, u' ') + u" z");
  const TKindBuffer plain(u"x ");
  EXPECT_EQ(b.Kinds(2, 20), Repeated(kKindHidden, 20));
  EXPECT_EQ(b.Kinds(25, 23), Repeated(kKindHidden, 23));
  EXPECT_EQ(b.Kinds(49, 12), Repeated(kKindHidden, 12));
  EXPECT_EQ(b.kinds[0], plain.kinds[0]);
  // Index 22 is the space just after the script element, compared with the plain space of the
  // small buffer; hiding must stop exactly at the closing tag.
  EXPECT_EQ(b.kinds[22], plain.kinds[1]);
}

TEST_F(TextTagHandler, AnElementWithoutItsClosingTagStays) {
  auto h = Handler({}, {u"<script>*</script>"});
  // With no closing tag the opener is left alone; otherwise everything up to the end of the text
  // would be lost.
  TKindBuffer b(u"<script>never closed");
  EXPECT_EQ(Exclude(*h, b), 0);
  EXPECT_EQ(b.text, u"<script>never closed");
}

TEST_F(TextTagHandler, EntitiesTranslatedOutsideMarkup) {
  TTagsToTranslateList tr(1033, 1252);
  tr.AddALine(u"&eacute; #233");
  tr.AddALine(u"&amp; &");
  auto h = Handler({u"<a*>"});
  h->SetTranslationTags(tr);
  TKindBuffer b(u"caf&eacute; <a href=x&amp;y> &amp;");
  // Kept tags must be marked first: their codes are what shields the &amp; inside the link from
  // translation.
  Keep(*h, b);
  EXPECT_EQ(h->CheckBufferForTranslationTags(b.text.data(), b.kinds.data(), b.n()), 2);
  // The translated character takes the first place of the entity and spaces fill the rest. The
  // eight characters of &eacute; become one letter and seven hidden spaces, followed by the space
  // that was there before.
  EXPECT_EQ(b.text, u"caf\u00E9        <a href=x&amp;y> &    ");
  EXPECT_EQ(b.kinds[3], CharKindC1(U'\u00E9'));
  EXPECT_EQ(b.Kinds(4, 7), Repeated(kKindHidden, 7));
  EXPECT_EQ(b.Kinds(12, 16), Repeated(0x0801, 16));  // the kept tag is left whole
  EXPECT_EQ(b.kinds[29], CharKindC1(U'&'));
  EXPECT_EQ(b.Kinds(30, 4), Repeated(kKindHidden, 4));
}

TEST_F(TextTagHandler, IgnoreTagsMarkedOrBlanked) {
  auto h = Handler({});
  TKindBuffer m(u"a <x y> b");
  h->MarkUnwantedTags(u'<', u'>', m.text.data(), m.kinds.data(), m.n(), 100);
  // Marking swaps the brackets for \x19 and \x18 and leaves the words between readable, while
  // blanking below removes them. In both cases the whole tag gets the hidden kind.
  EXPECT_EQ(m.text, std::u16string(u"a \x19x y\x18 b"));
  EXPECT_EQ(m.Kinds(2, 5), Repeated(kKindHidden, 5));
  EXPECT_EQ(m.kinds[8], CharKindC1(U'b'));
  TKindBuffer bl(u"a <x y> b");
  h->BlankUnwantedTags(u'<', u'>', bl.text.data(), bl.kinds.data(), bl.n(), 100);
  EXPECT_EQ(bl.text, u"a       b");
  EXPECT_EQ(bl.Kinds(2, 5), Repeated(kKindHidden, 5));
}

// The literals are split after \x19 because a hexadecimal escape would otherwise take in the
// letter c that follows.
TEST_F(TextTagHandler, IgnoreTagAttemptsEndAtASecondOpenerMarkupOrTheSpan) {
  auto h = Handler({u"<b>"});
  struct TCase {
    const char16_t* in;
    const char16_t* out;
    int32_t span;
  } const cases[] = {
      {u"1 < 2 <c> d", u"1 < 2 \x19" u"c\x18 d", 100},  // only the second opener starts a tag
      {u"<abcdef>", u"<abcdef>", 5},                     // not closed within the span
      {u"[a <b> c]", u"[a <b> c]", 100},                 // a kept tag inside ends the attempt
  };
  for (const TCase& c : cases) {
    TKindBuffer b(c.in);
    // The kept <b> needs its code before marking starts, since that code is what ends the attempt
    // begun at the square bracket.
    Keep(*h, b);
    const char16_t on = c.in[0] == u'[' ? u'[' : u'<', off = on == u'[' ? u']' : u'>';
    h->MarkUnwantedTags(on, off, b.text.data(), b.kinds.data(), b.n(), c.span);
    EXPECT_EQ(b.text, c.out) << U8(c.in);
  }
}

TEST_F(TextTagHandler, MarkingIgnoreTagsKeepsAnAutomaticSentenceEnd) {
  auto h = Handler({});
  TKindBuffer b(u"[Hi. Yes] No");
  // Sentence ends are found first, while the brackets are still in place, and the full stop at
  // index 3 then carries a kind that marking must step around.
  EXPECT_EQ(h->AutoMarkSentenceEnds(b.text.data(), b.kinds.data(), b.n(), 1000), 1);
  ASSERT_EQ(b.kinds[3], kKindAutoSentenceEnd);
  h->MarkUnwantedTags(u'[', u']', b.text.data(), b.kinds.data(), b.n(), 100);
  EXPECT_EQ(b.text, std::u16string(u"\x19Hi. Yes\x18 No"));
  EXPECT_EQ(b.kinds[3], kKindAutoSentenceEnd);
  EXPECT_EQ(b.kinds[1], kKindHidden);
}

// A stop counts when a capital follows, after a space and possibly a quote or a tag, or when the
// text ends. Letters inside a tag do not count, so "<B>then" gives no end but "<b>Then" does. A
// dot within 3.50 and a stop before a digit are passed over. Of three dots the first, at index 4,
// is marked. The ideographic full stop needs no space after it.
TEST_F(TextTagHandler, AutomaticSentenceEnds) {
  auto h = Handler({});
  struct TCase {
    const char16_t* text;
    std::vector<size_t> ends;
  } const cases[] = {
      {u"Costs 3.50. Then", {10}},
      {u"e.g. this", {}},
      {u"Is it? yes! No", {10}},
      {u"The end?", {7}},
      {u"Hi. <B>then</B> Then", {}},
      {u"Hi. <b>Then</b>", {2}},
      {u"Wait... Now", {4}},
      {u"It was 5. 6 more", {}},
      {u"Stop\u3002\u6B21", {4}},
      {u"One! \"Two\"", {3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.text));
    TKindBuffer b(c.text);
    const std::vector<TCharKind> plain = b.kinds;
    EXPECT_EQ(h->AutoMarkSentenceEnds(b.text.data(), b.kinds.data(), b.n(), 1000), static_cast<int32_t>(c.ends.size()));
    // Starting from the plain kinds also proves that no character other than the listed ends was
    // touched.
    std::vector<TCharKind> want = plain;
    for (const size_t at : c.ends) want[at] = kKindAutoSentenceEnd;
    EXPECT_EQ(b.kinds, want);
  }
}

TEST_F(TextTagHandler, MarkersWithoutAndWithWildcards) {
  SetMarker(kParagraphStartMarker, u"<p*>");
  SetMarker(kHeadingStartMarker, u"<h1>");
  SetMarker(kSentenceEndMarker, u"auto");
  auto h = Handler({});
  h->LoadCurrentTextMarkers();
  // The marker text "auto" is enough to switch on automatic sentence ends; the separate flag was
  // left false.
  EXPECT_TRUE(h->TextMarker(kSentenceEndMarker).auto_process);
  // "<p*>" is split into "<p", two characters to compare, the star at position 3 counted from one,
  // and the ending ">".
  EXPECT_EQ(h->TextMarker(kParagraphStartMarker).tag_comparison_length, 2);
  EXPECT_EQ(h->TextMarker(kParagraphStartMarker).tag_wildcard_pos, 3);
  EXPECT_EQ(h->TextMarker(kParagraphStartMarker).tag_end, u">");
  TKindBuffer b(u"<h1>Top<p>One. Two<p class=x>b<p id=y>c");
  h->CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 1000);
  const TTagsFoundArray& found = h->TextMarkersFound();
  EXPECT_EQ(found[kParagraphStartMarker - 14], 3);
  EXPECT_EQ(found[kHeadingStartMarker - 14], 1);
  EXPECT_EQ(found[kSentenceEndMarker - 14], 1);
  // The first character of a marker carries the marker's own code and the rest carry the follow
  // code, so two markers side by side can still be told apart.
  const auto marker = [](int m, size_t len) {
    std::vector<TCharKind> k(len, kKindMarkerFollow);
    k[0] = MarkerKind(m);
    return k;
  };
  EXPECT_EQ(b.Kinds(0, 4), marker(kHeadingStartMarker, 4));
  EXPECT_EQ(b.Kinds(7, 3), marker(kParagraphStartMarker, 3));
  EXPECT_EQ(b.kinds[13], kKindAutoSentenceEnd);
  EXPECT_EQ(b.Kinds(18, 11), marker(kParagraphStartMarker, 11));
  EXPECT_EQ(b.Kinds(30, 8), marker(kParagraphStartMarker, 8));
  EXPECT_EQ(b.kinds[29], CharKindC1(U'b'));
}

TEST_F(TextTagHandler, WildcardMarkerGoesOnAfterANonMatch) {
  SetMarker(kHeadingStartMarker, u"<h#>");
  auto h = Handler({});
  h->LoadCurrentTextMarkers();
  // The # needs at least one digit and takes several, so <h1> and <h22> match while <hr> and <h>
  // do not. The failure at index 0 must not end the search.
  TKindBuffer b(u"<hr> x <h1> y <h22> <h>");
  h->CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 1000);
  EXPECT_EQ(h->TextMarkersFound()[kHeadingStartMarker - 14], 2);
  EXPECT_EQ(b.kinds[0], CharKindC1(U'<'));
  EXPECT_EQ(b.kinds[7], MarkerKind(kHeadingStartMarker));
  EXPECT_EQ(b.kinds[10], kKindMarkerFollow);
  EXPECT_EQ(b.kinds[14], MarkerKind(kHeadingStartMarker));
  EXPECT_EQ(b.kinds[18], kKindMarkerFollow);
  EXPECT_EQ(b.kinds[20], CharKindC1(U'<'));
}

TEST_F(TextTagHandler, LaterPassesDoNotOverwriteMarkers) {
  SetMarker(kParagraphStartMarker, u"<p>");
  auto h = Handler({u"<p>", u"<note>"}, {u"<note>*</note>"});
  h->LoadCurrentTextMarkers();
  TKindBuffer b(u"<p>a<note>b<p>c</note>");
  h->CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 1000);
  // Taken right after the marker pass, to compare with once three more passes have been run over
  // the same buffer.
  const std::vector<TCharKind> marked = b.kinds;
  Exclude(*h, b);
  Keep(*h, b);
  h->MarkUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), 100);
  EXPECT_EQ(b.Kinds(0, 3), std::vector<TCharKind>(marked.begin(), marked.begin() + 3));
  EXPECT_EQ(b.Kinds(11, 3), std::vector<TCharKind>(marked.begin() + 11, marked.begin() + 14));
  // The excluded note is blanked around the paragraph marker inside it: 7 characters before and 8
  // after, while the <p> at index 11 stays in the text.
  EXPECT_EQ(b.text, u"<p>a       <p>        ");
  EXPECT_EQ(b.Kinds(4, 7), Repeated(kKindHidden, 7));
}

TEST_F(TextTagHandler, OrdinaryKeptTagsAreMarkedWhileSectionPositionsAreStored) {
  auto h = Handler({u"<b>", u"<sec*> /description \"section\"", u"<audio*> /play media"});
  EXPECT_TRUE(h->HasSectionTags());
  EXPECT_TRUE(h->HasMediaTags());
  TSectionStartsList sections;
  // The handler is given the address of this list, so the list must live until the pass has run.
  h->SetBufsSectionStarts(&sections);
  h->SetFileBytePos(1000);
  TKindBuffer b(u"<sec 2>x <b>y <audio a> <sec 1>");
  // All four tags are counted and marked, but only the section and media tags are stored below;
  // <b> has neither a section description nor a media option.
  EXPECT_EQ(h->CheckBufferForTagFileMarkup(ttho_keep, true, b.text.data(), b.kinds.data(), 1000, 5, b.n()), 4);
  EXPECT_EQ(b.Kinds(9, 3), Repeated(0x0801, 3));
  EXPECT_EQ(b.Kinds(0, 7), Repeated(0x0802, 7));
  ASSERT_EQ(sections.Count(), 3u);
  EXPECT_EQ(sections[0], (TSectionStart{u"<sec 2>", 1000 + 2 * (5 + 0)}));
  // Positions are in bytes, with two for each UTF-16 unit: the file position 1000 plus twice the
  // sum of buffer offset 5 and index 14 gives 1038.
  EXPECT_EQ(sections[1], (TSectionStart{u"<audio a>", 1000 + 2 * (5 + 14)}));
  EXPECT_EQ(sections[2], (TSectionStart{u"<sec 1>", 1000 + 2 * (5 + 24)}));
}

// The place in the list fits the eleven bits below 0x0800. Tag 5, counted from zero, gets 0x0806
// and tag 2046 gets 0x0FFF. The next would be 0x1000, which has lost the markup bit, so later tags
// fall back to the hidden kind.
TEST_F(TextTagHandler, MoreThan2047KeptTagsKeepTheMarkupBit) {
  auto h = std::make_unique<TTextTagHandler>(1033, 1252);
  for (int i = 0; i < 2100; ++i) h->AddALine(u"<t" + U16(std::to_string(i)) + u">");
  h->PrepareKeepTags();
  TKindBuffer b(u"<t5> <t2046> <t2047> <t2099> w");
  Keep(*h, b);
  EXPECT_EQ(b.Kinds(0, 4), Repeated(0x0806, 4));
  EXPECT_EQ(b.Kinds(5, 7), Repeated(0x0FFF, 7));
  EXPECT_EQ(b.Kinds(13, 7), Repeated(kKindHidden, 7));
  EXPECT_EQ(b.Kinds(21, 7), Repeated(kKindHidden, 7));
  for (size_t i = 0; i < 28; ++i) {
    if (b.text[i] != u' ') {
      EXPECT_TRUE(IsMarkupKind(b.kinds[i])) << i;
    }
  }
  EXPECT_TRUE(IsAlphaKind(b.kinds[29]));
  // The fallback costs the identity of the tag: it still counts as markup, but it can no longer be
  // looked up for display.
  EXPECT_EQ(h->TagToDisplay(KeptTagIndexOfKind(b.kinds[13]), false), TPointerAnd3Integersrec{});
  EXPECT_EQ(h->TagToDisplay(KeptTagIndexOfKind(b.kinds[5]), false).text, u"<t2046>");
}

TEST_F(TextTagHandler, SelectionStringTest) {
  TSelectTextFile_RecW r;
  r.Set(TSelectTextFile_RecW::SearchText, u"Chapter ");
  // The length includes the space at the end of the search text.
  r.Set(TSelectTextFile_RecW::Length, 8);
  TKindBuffer b(u"Chapter one. Chapter 12 and Chapter 7");
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, b.text.data(), b.kinds.data(), b.n()), 0);
  // The last argument is where the search starts; from 1 the first chapter is out of reach and the
  // next begins at 13.
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, b.text.data(), b.kinds.data(), b.n(), 1), 13);
  r.Set(TSelectTextFile_RecW::Pattern, u"# ^");  // digits, any one character, a letter
  r.Set(TSelectTextFile_RecW::PatternCheck, 1);
  // "Chapter one" fails at the digits, while "12", a space and the "a" of "and" fit. "Chapter 7"
  // has digits but nothing after them, so the search from 14 finds nothing.
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, b.text.data(), b.kinds.data(), b.n()), 13);
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, b.text.data(), b.kinds.data(), b.n(), 14), -1);
  r.Set(TSelectTextFile_RecW::Pattern, u"#");
  r.Set(TSelectTextFile_RecW::SecondText, u"and");
  // The second text must come after the hit. Nothing follows "Chapter 7", whereas "Chapter 12" has
  // its "and".
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, b.text.data(), b.kinds.data(), b.n(), 14), -1);
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, b.text.data(), b.kinds.data(), b.n()), 13);
  // The search stops at a zero character.
  TKindBuffer z(std::u16string(u"ab\0Chapter 1", 12));
  EXPECT_EQ(TTextTagHandler::FindSelectionString(r, z.text.data(), z.kinds.data(), z.n()), -1);
}

// Sets the length together with the text, so that the whole string takes part in the comparison.
TSelectTextFile_RecW Context(std::u16string_view text) {
  TSelectTextFile_RecW r;
  r.Set(TSelectTextFile_RecW::SearchText, text);
  r.Set(TSelectTextFile_RecW::Length, static_cast<int32_t>(text.size()));
  return r;
}

TEST_F(TextTagHandler, PartsOfTextsKeptAndCut) {
  SetTextSelectingWithin(true);
  // Contexts 1 and 2 open and close a part to keep, and 15 and 16 a part to cut.
  SetTextSelectWithinContext(1, Context(u"<body>"));
  SetTextSelectWithinContext(2, Context(u"</body>"));
  SetTextSelectWithinContext(15, Context(u"[cut]"));
  SetTextSelectWithinContext(16, Context(u"[/cut]"));
  auto h = Handler({});
  h->LoadCurrentTextMarkers();
  ASSERT_TRUE(h->HandlingOnlyPartsOfText());
  TKindBuffer b(u"head <body>keep [cut]x[/cut] me</body> tail");
  EXPECT_TRUE(h->HandleOnlyPartsOfText(b.text.data(), b.kinds.data(), b.n()));
  // The tags that bound a kept part stay, while those around a cut part go with it. The 14 spaces
  // are the 12 characters from "[cut]" to "[/cut]" and the space on either side.
  EXPECT_EQ(b.text, u"     <body>keep" + std::u16string(14, u' ') + u"me</body>     ");
  EXPECT_EQ(b.kinds[0], kBlankKind);
  EXPECT_EQ(b.kinds[16], kBlankKind);
  EXPECT_EQ(b.kinds[11], CharKindC1(U'k'));
  EXPECT_EQ(h->Parts_of_text_counts().keep_count, 1);
  EXPECT_EQ(h->Parts_of_text_counts().cut_count, 1);
  // Without this call the counts would still hold the figures of the text just handled.
  h->ClearBeforeMulti_fileProcessing();
  EXPECT_EQ(h->Parts_of_text_counts().keep_count, 0);
}

TEST_F(TextTagHandler, KeepingPairsThatFindNothingBlankTheWholeText) {
  SetTextSelectingWithin(true);
  SetTextSelectWithinContext(3, Context(u"<body>"));
  SetTextSelectWithinContext(4, Context(u"</body>"));
  auto h = Handler({});
  h->LoadCurrentTextMarkers();
  TKindBuffer b(u"no body here");
  // Asking for a part that is not there leaves nothing, which is reported as false and counted as
  // one cut.
  EXPECT_FALSE(h->HandleOnlyPartsOfText(b.text.data(), b.kinds.data(), b.n()));
  EXPECT_EQ(b.text, u"            ");
  EXPECT_EQ(h->Parts_of_text_counts().cut_count, 1);
}

TEST_F(TextTagHandler, LineStartsCut) {
  // The value -2 cuts up to the first tab and spares lines without one, -1 cuts a number at the
  // start of a line, and a positive value cuts that many characters. Line breaks stay even when
  // the line is shorter than the cut, as "xy" shows.
  auto h = Handler({});
  struct TCase {
    int32_t how;
    const char16_t* in;
    const char16_t* out;
  } const cases[] = {
      {-2, u"id1\ttext\nid22\tmore\nnone", u"   \ttext\n    \tmore\nnone"},
      {-1, u"12. Text\n  (a) b\nc", u"    Text\n  (a) b\nc"},
      {3, u"abcdef\nxy\n", u"   def\n  \n"},
  };
  for (const TCase& c : cases) {
    SetCutStartOfTextLine(c.how);
    TKindBuffer b(c.in);
    h->HandleOnlyPartsOfText(b.text.data(), b.kinds.data(), b.n());
    EXPECT_EQ(b.text, c.out) << c.how;
  }
}

TEST_F(TextTagHandler, MidWordPunctuationBlanked) {
  TKindBuffer p(u"it's a.b .x y. 3,5");
  // A mark is blanked only with a letter or digit on both sides, so the dots in ".x" and "y."
  // stay.
  TTextTagHandler::BlankOutMidWordPunctuation(p.text.data(), p.kinds.data(), kC1Punct, kC1Alpha | kC1Digit, p.n());
  EXPECT_EQ(p.text, u"it s a b .x y. 3 5");
}

TEST_F(TextTagHandler, MidWordPunctuationBesideATagIsNotBlanked) {
  // A kept tag's code has digit-like low bits, but it is no digit.
  TKindBuffer k(u"x-y");
  // Only the kind is changed, not the letter: with plain kinds on both sides the dash would be
  // blanked.
  k.kinds[0] = KeptTagKind(3);
  TTextTagHandler::BlankOutMidWordPunctuation(k.text.data(), k.kinds.data(), kC1Punct, kC1Alpha | kC1Digit, k.n());
  EXPECT_EQ(k.text, u"x-y");
}

TEST_F(TextTagHandler, ShrinkOutUnwantedsCompactsTheKindsToo) {
  TKindBuffer s(u"a  b");
  s.kinds[1] = kKindHidden;
  // Characters of the given kind are taken out and the rest move up. The result is the new length;
  // the buffer keeps its size, with a zero closing the shortened text.
  EXPECT_EQ(TTextTagHandler::ShrinkOutUnwanteds(s.text.data(), s.kinds.data(), kKindHidden, s.n()), 3u);
  EXPECT_EQ(s.text, std::u16string(u"a b\0", 4));
  EXPECT_EQ(s.Kinds(0, 3), TKindBuffer(u"a b").Kinds(0, 3));
  EXPECT_EQ(s.kinds[3], kKindEnd);
}

TEST_F(TextTagHandler, RemovedNumbersReadAsCutWordsNotAsTheEnd) {
  TKindBuffer n(u"abc 12x3 d 7");
  // A word goes whole if it holds a digit anywhere, so "12x3" and "7" make two. Only the kinds
  // change, and they must not become the end kind, or a reader would stop at the first number.
  EXPECT_EQ(TTextTagHandler::RemoveNumbers(n.kinds.data(), n.n()), 2);
  EXPECT_EQ(n.Kinds(4, 4), Repeated(kKindCutWord, 4));
  EXPECT_EQ(n.Kinds(0, 4), TKindBuffer(u"abc ").Kinds(0, 4));
  EXPECT_EQ(n.kinds[11], kKindCutWord);
}

TEST_F(TextTagHandler, UnwantedKindsReplacedOutsideTheHit) {
  TKindBuffer u(u"a\tb\tc");
  TTextTagHandler::BlankOutUnwanteds(2, u.text.data(), u.kinds.data(), u.kinds[1], u'_', 2, u.n());
  // The tab at index 1 is replaced, but the one at index 3 lies inside the hit and stays.
  EXPECT_EQ(u.text, u"a_b\tc");
  TTextTagHandler::BlankOutUnwantedsTest(u.text.data(), u.kinds.data(), kC1Cntrl, u.n());
  EXPECT_EQ(u.text, u"a b c");  // index 1 still has the kind of a tab
}

TEST_F(TextTagHandler, WildcardMarkerSpansItsWholeEnding) {
  SetMarker(kSectionStartMarker, u"<div*/>");
  auto h = Handler({});
  h->LoadCurrentTextMarkers();
  TKindBuffer b(u"<div a/>x");
  h->CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 1000);
  EXPECT_EQ(b.kinds[0], MarkerKind(kSectionStartMarker));
  // The ending "/>" has two characters, and the follow code must reach the second one, at index 7.
  EXPECT_EQ(b.Kinds(1, 7), Repeated(kKindMarkerFollow, 7));
  EXPECT_EQ(b.kinds[8], CharKindC1(U'x'));
}

TEST_F(TextTagHandler, TagDisplay) {
  auto h = Handler({u"<b> /colour=\"red ON white\" /description \"bold\"", u"<p class=x>", u"<i>"});
  // With the option on, the description is shown in angle brackets, and 6 is the length of
  // "<bold>". A tag without a description shows what follows its first space, or all of itself if
  // it has none.
  EXPECT_EQ(h->TagToDisplay(0, true), (TPointerAnd3Integersrec{6, 0xFFFFFF, 0xFF0000, u"<bold>"}));
  EXPECT_EQ(h->TagToDisplay(0, false).text, u"<b>");
  EXPECT_EQ(h->TagToDisplay(1, true).text, u"class=x>");
  EXPECT_EQ(h->TagToDisplay(2, true).text, u"<i>");
  EXPECT_EQ(h->TagToDisplay(3, true), TPointerAnd3Integersrec{});
  EXPECT_EQ(h->TagfileTagsAsStoredArray().size(), 3u);
  const std::u16string raw(u"\x19p\x18\x01x\ty");
  // The two marking characters turn back into angle brackets, and other control characters, here
  // \x01 and the tab, are dropped.
  EXPECT_EQ(TTextTagHandler::Above32PointerToWide(raw.data(), raw.size()), u"<p>xy");
}

TEST_F(TextTagHandler, ConcordanceHandlerMatchesMarkedTags) {
  TLinevueTextTagHandler h(1033, 1252);
  h.AddALine(u"<b>");
  h.PrepareKeepTags();
  // Converts the prepared tags to the characters that marking writes in place of the brackets, so
  // it has to follow PrepareKeepTags. Here marking runs before the keep pass, and a plain "<b>"
  // would find nothing to match.
  h.ConvertToTag_on_in_sw_symbols();
  TKindBuffer b(u"a <b> c");
  h.MarkUnwantedTags(u'<', u'>', b.text.data(), b.kinds.data(), b.n(), 100);
  ASSERT_EQ(b.text, std::u16string(u"a \x19" u"b\x18 c"));
  EXPECT_EQ(h.CheckBufferForTagFileMarkup(ttho_keep, false, b.text.data(), b.kinds.data(), 100, 0, b.n()), 1);
  EXPECT_EQ(b.Kinds(2, 3), Repeated(0x0801, 3));
}

// Chunks cut where OpenMarkupStart says give exactly the marks of the whole text.
TEST_F(TextTagHandler, OpenMarkupIsCarriedAcrossASeam) {
  // A marker made of two line breaks can itself be split by a seam, so it must be carried over
  // just like a tag.
  SetMarker(kParagraphEndMarker, u"\r\n\r\n");
  TTextsett_rec32 ts = GetTextSettings();
  ts.SetIgnoreTagPair(1, u'[', u']');
  SetTextSettings(ts);
  TTagsToTranslateList tr(1033, 1252);
  tr.AddALine(u"&amp; &");
  auto h = Handler({u"<b*>", u"</b>"}, {u"<note>*</note>"});
  h->SetTranslationTags(tr);
  h->LoadCurrentTextMarkers();
  const std::u16string text = u"One <b class=x>two</b> &amp; [ign ore]\r\n\r\n<note>a b</note> end";
  const auto run = [&](std::u16string_view t) {
    TKindBuffer b(t);
    h->CheckBufferForTextMarkerTags(b.text.data(), b.kinds.data(), b.n(), 1000);
    Exclude(*h, b);
    Keep(*h, b);
    h->CheckBufferForTranslationTags(b.text.data(), b.kinds.data(), b.n());
    h->MarkUnwantedTags(u'[', u']', b.text.data(), b.kinds.data(), b.n(), 100);
    // Drops the two extra entries at the end, which would otherwise land in the middle when the
    // kinds of two chunks are joined.
    b.kinds.resize(b.n());
    return b;
  };
  const TKindBuffer whole = run(text);
  for (size_t seam = 1; seam < text.size(); ++seam) {
    SCOPED_TRACE(seam);
    // The cut may lie before the seam. With a seam inside the tag that starts at index 4, the
    // first chunk has to end by then, so that the second holds the tag whole.
    const size_t cut = h->OpenMarkupStart(text.data(), seam, 40);
    ASSERT_LE(cut, seam);
    TKindBuffer first = run(std::u16string_view(text).substr(0, cut));
    const TKindBuffer second = run(std::u16string_view(text).substr(cut));
    first.text += second.text;
    first.kinds.insert(first.kinds.end(), second.kinds.begin(), second.kinds.end());
    EXPECT_EQ(first.text, whole.text);
    EXPECT_EQ(first.kinds, whole.kinds);
  }
  // Nothing is open at the end of this text, so the whole of it can be handled at once.
  EXPECT_EQ(h->OpenMarkupStart(text.data(), text.size(), 40), text.size());
}

TEST_F(TextTagHandler, SwapFilesReloadedWhenTheSettingsSayTheyChanged) {
  TTagsToKeepList keep(1033, 1252);
  keep.AddALine(u"<b>");
  keep.AddALine(u"<i>");
  ASSERT_TRUE(keep.SavedToTempfile());
  TTagsToDeleteList del(1033, 1252);
  del.AddALine(u"<x>*</x>");
  ASSERT_TRUE(del.SavedToTempfile());
  TTagsToTranslateList tr(1033, 1252);
  tr.AddALine(u"&amp; &");
  ASSERT_TRUE(tr.SavedToTempfile());

  SetTagsWanted(1);
  SetTagsExcludeWanted(1);
  SetTagsTranslateWanted(1);
  // Being wanted and being modified are separate settings: the first says a list is in use, the
  // second that its swap file has changed.
  SetTagModified(true);
  SetTagsExcludeModified(true);
  SetTagTranslateModified(true);
  TTextTagHandler h(1033, 1252);
  TTagsToTranslateList translate(1033, 1252);
  // Fills the prepared tags of the handler and also the caller's translation list, which is
  // emptied again further down.
  h.ReloadChangedTagSettings(translate);
  EXPECT_EQ(h.KeepTags().size(), 2u);
  EXPECT_EQ(h.ExcludeTags().size(), 1u);
  EXPECT_EQ(h.TranslationTags().size(), 1u);
  EXPECT_EQ(translate.Count(), 1u);
  TKindBuffer b(u"<x>a</x> <i> &amp;");
  Exclude(h, b);
  Keep(h, b);
  EXPECT_EQ(h.CheckBufferForTranslationTags(b.text.data(), b.kinds.data(), b.n()), 1);
  EXPECT_EQ(b.text, u"         <i> &    ");
  EXPECT_EQ(b.kinds[9], 0x0802);

  SetTagsWanted(0);
  SetTagsExcludeWanted(0);
  SetTagsTranslateWanted(0);
  // The swap files still exist, but lists no longer wanted must be emptied, or the old tags would
  // go on being applied.
  h.ReloadChangedTagSettings(translate);
  EXPECT_EQ(h.Count(), 0u);
  EXPECT_TRUE(h.KeepTags().empty());
  EXPECT_TRUE(h.ExcludeTags().empty());
  EXPECT_TRUE(h.TranslationTags().empty());
  EXPECT_EQ(translate.Count(), 0u);
  TKindBuffer c(u"<x>a</x> <i>");
  EXPECT_EQ(Exclude(h, c), 0);
  EXPECT_EQ(Keep(h, c), 0);
}

TEST_F(TextTagHandler, ADamagedSwapFileLeavesThePreparedTags) {
  auto h = Handler({u"<b>"});
  // The header promises two items and version 1 but none follow. The length is given because the
  // bytes include zeros.
  TScratchFolder::Write(TempFile("tags_to_keep.dat"), std::string("\xFE\xFF\xFF\xFF\x01\x00\x00\x00", 8));
  EXPECT_FALSE(h->LoadFromSwapFile());
  EXPECT_EQ(fSink.Count(), 1u);
  ASSERT_EQ(h->KeepTags().size(), 1u);
  EXPECT_EQ(h->KeepTags()[0].compare_stringW, u"<b>");
}

TEST_F(TextTagHandler, PreparedTagsSplitAtTheirWildcards) {
  // A star just before the last character needs only a start and a closing character, so it is not
  // treated as a wildcard, while # is and becomes \x1B. An escaped star is compared as a star.
  // Exclude tags are split at the star in the middle into an opening and a closing part; "<br/>"
  // has no such star and so no second part.
  auto h = Handler({u"<p*>", u"<h#>", u"<a\\*b>"}, {u"<script>*</script>", u"<div*>*</div>", u"<br/>"});
  const auto& k = h->KeepTags();
  EXPECT_EQ(k[0].compare_stringW, u"<p");
  EXPECT_FALSE(k[0].has_tag_wildcards);
  EXPECT_EQ(k[0].switch_off_wchar, u'>');
  EXPECT_EQ(k[1].compare_stringW, u"<h");
  EXPECT_TRUE(k[1].has_tag_wildcards);
  EXPECT_EQ(k[1].wildcard_widestring_section, std::u16string(u"\x1B>"));
  EXPECT_EQ(k[2].compare_stringW, u"<a*b>");
  const auto& x = h->ExcludeTags();
  EXPECT_EQ(x[0].compare_stringW, u"<script>");
  EXPECT_EQ(x[0].compare_string_restW, u"</script>");
  EXPECT_TRUE(x[0].delete_all_middle);
  EXPECT_EQ(x[1].compare_stringW, u"<div");
  EXPECT_EQ(x[1].compare_string_restW, u"</div>");
  EXPECT_EQ(x[2].compare_stringW, u"<br/>");
  EXPECT_TRUE(x[2].compare_string_restW.empty());
  EXPECT_EQ(h->TagStarterChars(ttho_keep), u"<");
  EXPECT_EQ(h->TagEnderChars(ttho_exclude), u">");
}

}  // namespace
}  // namespace corvane
