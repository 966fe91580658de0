// Concordance line assembly on small buffers with hand-made character kinds.
#include "concordance/concordance_line_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/section_starts_list.h"
#include "foundation/text_tag_handler.h"

namespace corvane {
namespace {

// Besides its class bits each kind has kC1Defined, and none of the five is zero, so a character of
// the text can't be confused with the zero entries behind it. A line break has the control bit
// where a blank has the blank bit; both count as space.
constexpr TCharKind kLetter = kC1Alpha | kC1Lower | kC1Defined;
constexpr TCharKind kDigit = kC1Digit | kC1Defined;
constexpr TCharKind kBlank = kC1Space | kC1Blank | kC1Defined;
constexpr TCharKind kLineBreak = kC1Space | kC1Cntrl | kC1Defined;
constexpr TCharKind kPunct = kC1Punct | kC1Defined;

// A buffer and its kinds (two zero entries past the text), plain kinds by character.
struct TBuffer {
  std::u16string text;
  // kinds[i] belongs to text[i]. The buffer length handed to the assembler is that of text, so the
  // two extra entries can be read but don't count as characters.
  std::vector<TCharKind> kinds;

  explicit TBuffer(std::u16string_view s) : text(s), kinds(s.size() + 2, 0) {
    for (size_t i = 0; i < s.size(); ++i) {
      const char16_t c = s[i];
      // Capitals get the lower-case kind too. Whatever is not blank, line break, ASCII digit or
      // ASCII letter becomes punctuation, angle brackets included, so "<b>" is punctuation and a
      // letter until Mark gives it a tag kind.
      kinds[i] = c == u' ' ? kBlank : c == u'\n' || c == u'\r' ? kLineBreak
                 : (c >= u'0' && c <= u'9') ? kDigit
                 : (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ? kLetter
                 : kPunct;
    }
  }
  // The characters from..from+n read as kind k.
  TBuffer& Mark(size_t from, size_t n, TCharKind k) {
    // at() throws when the range leaves the vector. The place must be a real one: npos plus n
    // wraps round, the loop does not run and nothing is marked.
    for (size_t i = from; i < from + n; ++i) kinds.at(i) = k;
    return *this;
  }
  // A text-unit marker over from..from+n.
  TBuffer& Marker(size_t from, size_t n, int marker) {
    // The whole range gets the follow kind first and its first entry is then overwritten; the
    // other order would lose the marker's number. With n = 1 just the marker kind is left.
    Mark(from, n, kKindMarkerFollow);
    kinds.at(from) = MarkerKind(marker);
    return *this;
  }
  // Answers the first occurrence, also inside a longer word, so the text looked for must not occur
  // earlier in the buffer.
  size_t Find(std::u16string_view s) const { return text.find(s); }
};

// When ok is false, line is still blank, because the word positions are computed only for a line
// that was built.
struct TAssembled {
  TBuiltLine built;
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  bool ok = false;
};

// The second step gets numbers but neither text nor kinds, so it has to follow the first on the
// same assembler. Its line length is that of the built text, with the two closing spaces.
TAssembled Assemble(TConcordanceLineAssembler& a, TBuffer& b, TFoundHit hit) {
  TAssembled r;
  r.ok = a.BuildConcordanceLine(b.text.data(), b.kinds.data(), b.text.size(), hit, r.built);
  if (r.ok)
    a.ComputeWordPositionsAroundHit(r.built.midpoint, r.built.extra_spaces, static_cast<int32_t>(r.built.text.size()), hit,
                                    r.line);
  return r;
}

// A word that is not in the buffer gives position −1, which BuildConcordanceLine refuses.
// innerSpaces is the surplus white space inside the hit: 1 for "New  York" with two blanks.
TFoundHit HitOf(const TBuffer& b, std::u16string_view word, int32_t innerSpaces = 0) {
  TFoundHit h;
  h.position = static_cast<int64_t>(b.Find(word));
  h.length = static_cast<int32_t>(word.size());
  h.inner_spaces = innerSpaces;
  return h;
}

TLineAssemblySettings Width(int32_t w) {
  TLineAssemblySettings s;
  s.fCharactersToSaveonDisk = w;
  return s;
}

// The word at a position as text of the line.
std::u16string WordAt(const TAssembled& r, int32_t p) {
  // The left list holds its farthest word first: with two items, position 43 is item 0 and 44 is
  // item 1. The right list starts at 56 with item 0.
  TSortInfoRec w = p >= 45 && p <= 55 ? r.line.base.Fixed(p)
                   : p < 45            ? r.line.other_left_collocs.Get(p - (45 - r.line.other_left_collocs.Count()))
                                       : r.line.other_right_collocs.Get(p - 56);
  // A position without a word may start behind the text, where substr would throw, so the length
  // is tested first.
  if (w.coll_length <= 0) return {};
  // Starts count from the midpoint and are negative left of the node: in "the big cat sat" the
  // midpoint is 8 and "big" starts at −4, which is character 4.
  return r.built.text.substr(static_cast<size_t>(r.built.midpoint + w.start_position), static_cast<size_t>(w.coll_length));
}

TEST(BuildConcordanceLine, WindowAtTheTextStart) {
  // Half the width lies before the node, and the pad is the part of that half the text can't fill:
  // with width 100 and the hit at 10 it is 50 − 10 = 40. In the last case the window starts at 8 −
  // 4 = 4 and its 8 characters are "two thre". Each line ends with two added spaces.
  struct Case {
    std::u16string text, hit;
    int32_t width, midpoint, pad;
    std::u16string line;
  } cases[] = {
      {u"abcdefghi cat and more", u"cat", 100, 10, 40, u"abcdefghi cat and more  "},
      {u"cat sat", u"cat", 100, 0, 50, u"cat sat  "},
      {u"concatenation of it", u"concatenation", 8, 0, 4, u"concaten  "},  // a hit longer than the line
      {u"one two three four five", u"three", 8, 4, 0, u"two thre  "},
  };
  for (const Case& c : cases) {
    TBuffer b(c.text);
    TConcordanceLineAssembler a(Width(c.width), nullptr);
    TAssembled r = Assemble(a, b, HitOf(b, c.hit));
    ASSERT_TRUE(r.ok) << c.width;
    EXPECT_EQ(r.built.midpoint, c.midpoint) << c.width;
    EXPECT_EQ(r.built.pad_count, c.pad) << c.width;
    EXPECT_EQ(r.built.text, c.line) << c.width;
  }
}

TEST(BuildConcordanceLine, NothingOfTheWindowInTheBuffer) {
  TBuffer b(u"short");
  TConcordanceLineAssembler a(Width(10), nullptr);
  TFoundHit hit;
  // With width 10 the window would begin about 35, far behind the 5 characters of the text.
  hit.position = 40;
  hit.length = 2;
  TBuiltLine out;
  EXPECT_FALSE(a.BuildConcordanceLine(b.text.data(), b.kinds.data(), b.text.size(), hit, out));
  hit.position = -1;
  EXPECT_FALSE(a.BuildConcordanceLine(b.text.data(), b.kinds.data(), b.text.size(), hit, out));
  // The position is a good one here, so the width of 0 alone makes the call fail.
  TConcordanceLineAssembler none(Width(0), nullptr);
  hit.position = 1;
  EXPECT_FALSE(none.BuildConcordanceLine(b.text.data(), b.kinds.data(), b.text.size(), hit, out));
}

TEST(CopyLineTextFromBuffer, WhiteSpaceCollapsesButMarkersKeepASpace) {
  // The four white-space characters at 3 to 6 become one space, so "cat" moves from 11 to 8 and
  // the midpoint has to follow.
  TBuffer plain(u"one  \n two cat");
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, plain, HitOf(plain, u"cat"));
  EXPECT_EQ(r.built.text, u"one two cat  ");
  EXPECT_EQ(r.built.midpoint, 8);

  TBuffer marked(u"one \n  two cat");
  marked.Marker(5, 1, kSentenceEndMarker);  // the first space after the line break
  TAssembled m = Assemble(a, marked, HitOf(marked, u"cat"));
  // Of four white-space characters two stay: the space before the marker and the one that carries
  // it. Were the second dropped like the others, the sentence end would be lost with it.
  EXPECT_EQ(m.built.text, u"one  two cat  ");
  EXPECT_EQ(a.ftemp_wchar_kinds[4], MarkerKind(kSentenceEndMarker));
  EXPECT_EQ(a.ftemp_wchar_kinds[13], kKindEnd);  // kinds end with the text
}

TEST(CopyLineTextFromBuffer, ControlCodesOfIgnoredTagsAndDroppedCharacters) {
  std::u16string line = u"a\x19x\x18\x01" u"b\x02\x03" u"c";
  // Every character has the letter kind, so what changes below depends on the character codes and
  // not on the kinds.
  std::vector<TCharKind> kinds(line.size() + 2, kLetter);
  int32_t extra = 0;
  const int32_t node = TConcordanceLineAssembler::CopyLineTextFromBuffer(5, 6, line, extra, kinds.data(),
                                                                         static_cast<int32_t>(line.size()));
  // \x19 and \x18 become "<" and ">", \x01 is dropped, and \x02\x03 together leave one space. Only
  // the \x01 falls out before "b", which gives the new node place 5 − 1 = 4.
  EXPECT_EQ(line, u"a<x>b c  ");
  EXPECT_EQ(node, 4);  // "b" was read at 5 and written at 4
  EXPECT_EQ(extra, 0);
}

TEST(BuildConcordanceLine, ExtraSpacesInsideAHitOfSeveralWords) {
  TBuffer b(u"in New  York today and");
  TConcordanceLineAssembler a(Width(100), nullptr);
  // The hit has 9 characters in the buffer and 8 in the line. The surplus space has to come off
  // the node's length, or the node would take in the blank after "York".
  TAssembled r = Assemble(a, b, HitOf(b, u"New  York", 1));
  EXPECT_EQ(r.built.text, u"in New York today and  ");
  EXPECT_EQ(r.built.extra_spaces, 1);
  EXPECT_EQ(WordAt(r, 50), u"New York");
  EXPECT_EQ(WordAt(r, 51), u"today");
  EXPECT_EQ(WordAt(r, 49), u"in");
}

TEST(ComputeWordPositions, WordsAroundTheNodeAndPastTheLineEnd) {
  TBuffer b(u"the big cat sat");
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  const int32_t m = r.built.midpoint;
  EXPECT_EQ(WordAt(r, 48), u"the");
  EXPECT_EQ(WordAt(r, 49), u"big");
  EXPECT_EQ(WordAt(r, 50), u"cat");
  EXPECT_EQ(WordAt(r, 51), u"sat");
  // "sat" begins at character 12 and the midpoint is 8, so its start is 4.
  EXPECT_EQ(r.line.base.Fixed(51).start_position, 4);
  // Right positions without a word have length 0 and a start at or behind the end of the text.
  for (int p = 52; p <= 55; ++p) {
    EXPECT_EQ(r.line.base.Fixed(p).coll_length, 0) << p;
    EXPECT_GE(m + r.line.base.Fixed(p).start_position, static_cast<int32_t>(r.built.text.size())) << p;
  }
  // Left positions without a word have length 0 and start at the beginning of the line, so
  // start_position is minus the midpoint.
  for (int p = 45; p <= 47; ++p) {
    EXPECT_EQ(r.line.base.Fixed(p).coll_length, 0) << p;
    EXPECT_EQ(m + r.line.base.Fixed(p).start_position, 0) << p;
  }
}

TEST(ComputeWordPositions, LastWordBeforePunctuationAtTheEndKeepsItsLength) {
  TBuffer b(u"a cat sat.");
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  EXPECT_EQ(WordAt(r, 51), u"sat");
  // The full stop does not count in the length of "sat"; it is noted as the break that follows the
  // word.
  EXPECT_EQ(r.line.base.Fixed(51).barrier, kStopAtPunctuation);
}

TEST(ComputeWordPositions, BreaksBetweenWords) {
  // "x, y. z" with a sentence end after "y." and a paragraph end after "cat".
  TBuffer b(u"w x, y.S cat!P  u v");
  // S and P are the only capitals in the buffer, so Find hits the two characters meant to become
  // markers.
  b.Marker(b.Find(u"S"), 1, kSentenceEndMarker);
  b.Marker(b.Find(u"P"), 1, kParagraphEndMarker);
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  const TLinevueEntryRecBase& base = r.line.base;
  // The barrier of a position describes the gap between that word and the next one to its right,
  // on both sides of the node. Where a gap holds two breaks the stronger one counts: after "y" the
  // sentence end outranks the full stop.
  struct Case {
    int p;
    std::u16string word;
    Tcollocates_stop_at barrier;
  } cases[] = {
      {47, u"w", kStopAtNothing},      // between w and x: nothing
      {48, u"x", kStopAtPunctuation},  // between x and y: the comma
      {49, u"y", kStopAtSentence},     // between y and the node: the full stop and the marker
      {50, u"cat", kStopAtParagraph},  // after the node: "!" and the paragraph end
      {51, u"u", kStopAtNothing},
      {52, u"v", kStopAtNothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordAt(r, c.p), c.word) << c.p;
    EXPECT_EQ(base.Fixed(c.p).barrier, c.barrier) << c.p;
  }
}

TEST(ComputeWordPositions, TagsBeforeAndAfterWords) {
  // "<a>big cat sat</b> <c>on"
  TBuffer b(u"<a>big cat sat</b> <c>on");
  // KeptTagKind counts from 0 and Tag_number_1Based from 1, so these three are tags 1, 2 and 3,
  // and 0 is left to mean no tag.
  b.Mark(0, 3, KeptTagKind(0)).Mark(b.Find(u"</b>"), 4, KeptTagKind(1)).Mark(b.Find(u"<c>"), 3, KeptTagKind(2));
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  const TLinevueEntryRecBase& base = r.line.base;
  // Left of the node: the tag's number, a start after the tag, the word's own length.
  EXPECT_EQ(base.Fixed(49).Tag_number_1Based, 1);
  EXPECT_EQ(r.built.midpoint + base.Fixed(49).start_position, 3);
  EXPECT_EQ(base.Fixed(49).coll_length, 3);
  // Right of the node: a closing tag right after the word counts in its length.
  EXPECT_EQ(WordAt(r, 51), u"sat</b>");
  EXPECT_EQ(base.Fixed(51).Tag_number_1Based, 0);
  // The last tag in the gap before a word gives it its number.
  EXPECT_EQ(WordAt(r, 52), u"on");
  EXPECT_EQ(base.Fixed(52).Tag_number_1Based, 3);
}

TEST(ComputeWordPositions, WordBetweenTwoDifferentTagsStartsAtItsOwnTag) {
  TBuffer b(u"<b>foo<a>bar cat");
  // The tag that comes first in the text has the higher number, so a word that took its
  // neighbour's tag would show at once. No blank parts "foo" from "<a>bar"; the tag alone makes
  // them two words.
  b.Mark(0, 3, KeptTagKind(1)).Mark(6, 3, KeptTagKind(0));
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  EXPECT_EQ(WordAt(r, 49), u"bar");
  EXPECT_EQ(r.line.base.Fixed(49).Tag_number_1Based, 1);
  EXPECT_EQ(WordAt(r, 48), u"foo");
  EXPECT_EQ(r.line.base.Fixed(48).Tag_number_1Based, 2);
}

TEST(ComputeWordPositions, SearchWordBeginningWithATagStartsAtTheTag) {
  TBuffer b(u"big <a>cat");
  b.Mark(4, 3, KeptTagKind(0));
  TConcordanceLineAssembler a(Width(100), nullptr);
  TFoundHit hit = HitOf(b, u"<a>cat");
  // With this flag the node keeps its tag: the midpoint is the "<" at 4 and the node has 6
  // characters, not 3.
  hit.begins_with_tag = true;
  TAssembled r = Assemble(a, b, hit);
  EXPECT_EQ(r.built.midpoint, 4);
  EXPECT_EQ(WordAt(r, 50), u"<a>cat");
  EXPECT_EQ(WordAt(r, 49), u"big");
}

TEST(BuildConcordanceLine, MarksTagFileTagsOfTheWindowWhenWanted) {
  TTextTagHandler handler(1033, 1252);
  TStoredTagRec t;
  t.tag = u"<b>";
  handler.Add(t);
  handler.PrepareKeepTags();
  // Character 4 is the "<" of the tag. Without tags_wanted it keeps the punctuation kind of the
  // buffer, although the handler knows the tag.
  for (bool wanted : {true, false}) {
    TLineAssemblySettings s = Width(100);
    s.tags_wanted = wanted;
    TConcordanceLineAssembler a(s, &handler);
    TBuffer b(u"say <b>cat now");
    TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(a.ftemp_wchar_kinds[4], wanted ? KeptTagKind(0) : kPunct) << wanted;
  }
}

TEST(ComputeWordPositions, TagNumbersPastAByteReadAsNone) {
  TBuffer b(u"<x>big cat");
  // Kind 299 would be tag number 300, which is more than a byte can hold, so the word reads as
  // having no tag. Its place and length are still right.
  b.Mark(0, 3, KeptTagKind(299));
  TConcordanceLineAssembler a(Width(100), nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  EXPECT_EQ(WordAt(r, 49), u"big");
  EXPECT_EQ(r.line.base.Fixed(49).Tag_number_1Based, 0);
}

TEST(ComputeWordPositionsAroundHit, HorizonsBeyondTheFixedArrayGoToTheOverflowLists) {
  TBuffer b(u"a1 a2 a3 a4 a5 a6 a7 a8 cat b1 b2 b3 b4 b5 b6 b7 b8");
  TLineAssemblySettings s = Width(200);
  // The three spans are joined: the lowest start is 43 and the highest end 57. "a1" at 42 and "b8"
  // at 58 are in the line, but no span reaches them and they get no entry.
  s.context_spans = {43, 50};
  s.colloc_spans = {48, 57};
  s.exclusion_spans = {44, 52};
  TConcordanceLineAssembler a(s, nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  ASSERT_EQ(r.line.other_left_collocs.Count(), 2);   // 43, 44
  ASSERT_EQ(r.line.other_right_collocs.Count(), 2);  // 56, 57
  EXPECT_EQ(WordAt(r, 43), u"a2");
  EXPECT_EQ(WordAt(r, 44), u"a3");
  EXPECT_EQ(WordAt(r, 45), u"a4");
  EXPECT_EQ(WordAt(r, 56), u"b6");
  EXPECT_EQ(WordAt(r, 57), u"b7");

  TLineAssemblySettings wide = Width(200);
  wide.colloc_spans = {-20, 140};  // clipped to the 102 positions
  TConcordanceLineAssembler w(wide, nullptr);
  TAssembled rw = Assemble(w, b, HitOf(b, u"cat"));
  // Positions run from 0 to 101: 45 on the left (0 to 44), 11 fixed and 46 on the right (56 to
  // 101). Item 45 of the right list is position 101, which has no word.
  EXPECT_EQ(rw.line.other_left_collocs.Count(), 45);
  EXPECT_EQ(rw.line.other_right_collocs.Count(), 46);
  EXPECT_EQ(WordAt(rw, 42), u"a1");
  EXPECT_EQ(WordAt(rw, 58), u"b8");
  EXPECT_EQ(rw.line.other_right_collocs.Get(45).coll_length, 0);
}

TEST(FillCharsOfKind, HiddenMarkupInTheHitKeptElsewhereDropped) {
  // "<i>cat" with "<i>" hidden directly before the node, and a hidden "{x}" further left.
  TBuffer b(u"{x} big <i>cat sat");
  b.Mark(0, 3, kKindHidden).Mark(b.Find(u"<i>"), 3, kKindHidden);
  TLineAssemblySettings s = Width(100);
  s.first_ignore_pair_set = true;
  TConcordanceLineAssembler a(s, nullptr);
  TAssembled r = Assemble(a, b, HitOf(b, u"cat"));
  // The "{x}" is gone but the blank after it stays, so "<i>" stands at 5 and the node at 8. The
  // "<i>" gets a kind of its own and is reported as tag number 1024.
  EXPECT_EQ(r.built.text, u" big <i>cat sat  ");
  EXPECT_EQ(a.ftemp_wchar_kinds[5], kKindHiddenInHit);
  EXPECT_EQ(r.built.midpoint, 8);
  TTagPositionsList tags;
  a.CollectTagPositions(tags, a.ftemp_wchar_kinds.data(), r.built.text.size());
  ASSERT_EQ(tags.Count(), 1);
  EXPECT_EQ(tags.Item(0).tagnumber_1Based, 1024);
  EXPECT_EQ(tags.Item(0).tag_position, 5);
  EXPECT_EQ(tags.Item(0).used_length, 3);
}

TEST(CollectTagPositions, KeptTagsMarkersAndColours) {
  TTextTagHandler handler(1033, 1252);
  TStoredTagRec t;
  t.tag = u"<a>";
  t.foreground_colour = 0x0000FF;
  t.background_colour = 0xEEEEEE;
  handler.Add(t);
  handler.PrepareKeepTags();
  TLineAssemblySettings s = Width(100);
  s.base_tag_text_colour = 0x111111;
  s.base_tag_background_colour = 0x222222;
  TConcordanceLineAssembler a(s, &handler);
  TBuffer b(u"<a>x<z>y<s>w");
  // The handler knows one tag, so tag 7 and the sentence marker get the base colours. A marker's
  // number is 0x0800 plus the marker.
  b.Mark(0, 3, KeptTagKind(0)).Mark(4, 3, KeptTagKind(6)).Marker(8, 3, kSentenceStartMarker);
  TTagPositionsList tags;
  a.CollectTagPositions(tags, b.kinds.data(), b.text.size());
  ASSERT_EQ(tags.Count(), 3);
  EXPECT_EQ(tags.Item(0), (TTagPositionRec{3, 0, {0x0000FF, 0xEEEEEE}, 1}));
  EXPECT_EQ(tags.Item(1), (TTagPositionRec{3, 4, {0x111111, 0x222222}, 7}));
  EXPECT_EQ(tags.Item(2), (TTagPositionRec{3, 8, {0x111111, 0x222222}, 0x0800 + kSentenceStartMarker}));
  EXPECT_TRUE(a.LineHasColouredTags());

  TBuffer plain(u"x<z>y");
  plain.Mark(1, 3, KeptTagKind(6)).Mark(0, 1, MarkerKind(kSentenceEndMarker));  // a lone marker character is no tag
  TTagPositionsList other;
  // The same assembler had coloured tags a moment ago; a new collection has to forget that.
  a.CollectTagPositions(other, plain.kinds.data(), plain.text.size());
  ASSERT_EQ(other.Count(), 1);
  EXPECT_FALSE(a.LineHasColouredTags());
}

TEST(TagContextOfHit, SectionStartOrTheLastTagBeforeTheNode) {
  TTextTagHandler handler(1033, 1252);
  for (auto [tag, type] : {std::pair{u"<head>", unique_tag}, std::pair{u"<p>", on_tag}, std::pair{u"</p>", off_tag}}) {
    TStoredTagRec t;
    t.tag = tag;
    t.tag_type = type;
    handler.Add(t);
  }
  handler.PrepareKeepTags();
  TConcordanceLineAssembler a(Width(100), &handler);
  TBuffer b(u"<head>x <p>y</p> cat <p>z");
  b.Mark(0, 6, KeptTagKind(0)).Mark(8, 3, KeptTagKind(1)).Mark(12, 4, KeptTagKind(2)).Mark(21, 3, KeptTagKind(1));
  TTagPositionsList tags;
  a.CollectTagPositions(tags, b.kinds.data(), b.text.size());
  ASSERT_EQ(tags.Count(), 4);
  // One record serves every call, so the empty text after the off tag also shows that a call
  // clears what the one before it left.
  TTagContextOfHit ctx;

  // Sections come first when the buffer has them.
  TSectionStartsList sections;
  sections.Add(u"<section 1>", 10);
  sections.Add(u"<section 2>", 500);
  sections.Add(u"<unknown>", -1);
  // The hit is at 300. Section 2 starts behind it at 500 and the start of −1 is passed over, which
  // leaves section 1 and a distance of 300 − 10 = 290.
  EXPECT_EQ(a.TagContextOfHit(tags, 17, true, &sections, 300, ctx), 0);
  EXPECT_EQ(ctx.text, u"<section 1>");
  EXPECT_EQ(ctx.distance, 290);

  // An off tag before the node gives its number and no context.
  EXPECT_EQ(a.TagContextOfHit(tags, 17, false, &sections, 300, ctx), 3);
  EXPECT_EQ(ctx.text, u"");
  // An on tag: its text, no distance.
  EXPECT_EQ(a.TagContextOfHit(tags, 11, false, nullptr, 300, ctx), 2);
  EXPECT_EQ(ctx.text, u"<p>");
  EXPECT_EQ(ctx.distance, 0);
  // A unique tag: its text and its distance.
  EXPECT_EQ(a.TagContextOfHit(tags, 7, false, nullptr, 300, ctx), 1);
  EXPECT_EQ(ctx.text, u"<head>");
  EXPECT_EQ(ctx.distance, 7);
}

TEST(BreakLevelOfKind, EndMarkersOnly) {
  // Markers 15, 17, 19 and 21 give levels 2 to 5. The even markers between them, and the values 0
  // and 22, give no break.
  struct Case {
    int marker;
    Tcollocates_stop_at level;
  } cases[] = {{14, 0}, {15, 2}, {16, 0}, {17, 3}, {18, 0}, {19, 4}, {20, 0}, {21, 5}, {0, 0}, {22, 0}};
  for (const Case& c : cases) EXPECT_EQ(TConcordanceLineAssembler::BreakLevelOfKind(c.marker), c.level) << c.marker;
  EXPECT_EQ(TConcordanceLineAssembler::BreakOfKind(kPunct), kStopAtPunctuation);
  EXPECT_EQ(TConcordanceLineAssembler::BreakOfKind(KeptTagKind(15)), kStopAtNothing);  // 0x0810 has the punctuation bit
  EXPECT_EQ(TConcordanceLineAssembler::BreakOfKind(MarkerKind(kHeadingEndMarker)), kStopAtHeading);
  EXPECT_EQ(TConcordanceLineAssembler::BreakOfKind(kBlank), kStopAtNothing);
}

}  // namespace
}  // namespace corvane
