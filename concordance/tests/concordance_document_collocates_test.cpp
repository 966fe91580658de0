// The concordance document's collocates and time line: counts per position of small texts
// worked out here, the span and its barriers, search words kept apart or merged, the minimums,
// lemma forms, tags, numbers, the stop list, relationship statistics against a word-list file,
// and hits per period of texts with known dates.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "concordance/collocate_tree.h"
#include "concordance/concordance_document.h"
#include "concordance/tests/concordance_document_test_support.h"
#include "foundation/statslist.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;
using Rec = TCollocateEntryRec32;

// The words of a text, upper-cased (the texts here are ASCII).
std::vector<std::u16string> WordsOf(std::u16string_view text) {
  // A word is a run of word units, closed and stored when another character follows. "the cat"
  // gives THE and CAT, and an empty text gives no words.
  std::vector<std::u16string> words;
  std::u16string w;
  // The blank added at the end closes the last word; without it a text ending in a letter would
  // lose that word, since words are stored when a non-word character is met.
  for (const char16_t c : std::u16string(text) + u" ") {
    if (IsWordUnit(c)) {
      w += UpperAscii(c);
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  return words;
}

// Per word, its count at each position from -left to +right of every hit of node in each text:
// the collocate counts the document should give.
std::map<std::u16string, std::vector<int32_t>> CountsAround(const std::vector<std::u16string>& texts,
                                                            std::u16string_view node, int32_t left, int32_t right) {
  // This is a second, simple count made straight from the word sequence, so the tests can compare
  // the document's figures with numbers that did not pass through its own code. Texts are taken
  // one by one, so a span does not run from the end of one text into the next.
  std::map<std::u16string, std::vector<int32_t>> counts;
  for (const std::u16string& text : texts) {
    const std::vector<std::u16string> words = WordsOf(text);
    for (size_t i = 0; i < words.size(); ++i) {
      // The words are upper-cased by WordsOf, so node has to be given in capitals: u"cat" would
      // match nothing and give an empty map.
      if (words[i] != node) continue;
      for (int32_t d = -left; d <= right; ++d) {
        // The sum is signed because d starts below zero: with an unsigned index, the first word at
        // d = -2 would wrap to a huge number instead of failing the check for j < 0.
        const int64_t j = static_cast<int64_t>(i) + d;
        if (j < 0 || j >= static_cast<int64_t>(words.size())) continue;
        auto& c = counts[words[static_cast<size_t>(j)]];
        // The first count of a word sizes its row to the full span with zeros; later calls leave
        // the size and the counts as they are. With 2 and 2 there are five cells, the node in cell
        // 2.
        c.resize(static_cast<size_t>(left + right + 1), 0);
        // Adding left turns the offset into an index: with left = 2, offset -2 goes to cell 0 and
        // +2 to cell 4. A word within reach of two hits is counted once for each of them.
        ++c[static_cast<size_t>(d + left)];
      }
    }
  }
  return counts;
}

// A line of blank-separated words whose node is word `node`, with a break after the words
// listed in breaks and a tag on the words in tags.
TLinevueEntryRec LineOf(std::u16string_view text, size_t node, std::map<size_t, Tcollocates_stop_at> breaks = {},
                        std::map<size_t, uint8_t> tags = {}, int32_t textNumber = 1) {
  // The line is put together by hand, without reading a text, so that a test can place breaks and
  // tags on exact words. The words are measured first, because the stored offsets are relative to
  // the node, whose start has to be known.
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  std::vector<std::pair<int32_t, int32_t>> words;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == u' ') ++i;
    const size_t b = i;
    while (i < text.size() && text[i] != u' ') ++i;
    if (i > b) words.push_back({static_cast<int32_t>(b), static_cast<int32_t>(i - b)});
  }
  // The number of the node counts from 0 and must be below the number of words, as it is not
  // checked here. In "a b c node d e f" node 3 starts at character 6, which becomes the midpoint.
  const int32_t mid = words[node].first;
  line.base.midpoint = static_cast<int16_t>(mid);
  line.conc_line = text;
  line.base.hit_characters = words[node].second;
  line.base.filename_num_original = textNumber;
  line.base.conc_line_chars = static_cast<int32_t>(text.size());
  line.base.ExtraLinevueEntryDatNum = TLinevueEntryRecBase::kExtraKind;
  std::vector<TSortInfoRec> left;
  for (size_t w = 0; w < words.size(); ++w) {
    // Word numbers become positions around NodePosition: the word before the node gets one less,
    // the word after it one more.
    const int32_t p = NodePosition + static_cast<int32_t>(w) - static_cast<int32_t>(node);
    // Starts are stored relative to the node, so words to its left have negative ones: with the
    // node at character 6, "a" is stored as -6 with length 1. A word missing from the maps gets 0
    // for its break and its tag.
    TSortInfoRec r{static_cast<int16_t>(words[w].first - mid), static_cast<int16_t>(words[w].second),
                   breaks.count(w) ? breaks[w] : Tcollocates_stop_at{0}, tags.count(w) ? tags[w] : uint8_t{0}};
    // Positions inside the fixed range go into the line's own slots, and words further out go to
    // the two overflow lists, left and right.
    if (p >= kFirstFixedPosition && p <= kLastFixedPosition) line.base.Fixed(p) = r;
    else if (p < kFirstFixedPosition) left.push_back(r);
    else line.other_right_collocs.Add(r);
  }
  // The far left words are added in text order, the one furthest from the node first.
  for (const TSortInfoRec& r : left) line.other_left_collocs.Add(r);
  return line;
}

// Tests take one of two ways to a document with lines: Concordance writes texts and searches them,
// while LineOf gives a ready line to be added directly. Either way the search words are set first
// and ComputeCollocates or ComputeTimeline follows. Word lists loaded by LoadList are global, so
// they outlast the document and are cleared after each test.
class DocumentCollocates : public ConcordanceDocumentEnvironment {
protected:
  void SetUp() override {
    ConcordanceDocumentEnvironment::SetUp();
    // The collocate settings are put in place after the base set-up and before a test makes its
    // documents. The tests that count over texts rely on the resulting span of two words on either
    // side.
    SetEveryCollocateSettings();
  }
  void TearDown() override {
    // Both the list and its loaded flag are reset, because LoadList sets both; a stop list left
    // behind would take words out of the counts of the tests that follow. This is done before the
    // base class tears down its environment.
    for (const int32_t kind : {kLemmaList, kStopList}) {
      ClearOne(kToolKeyWords, kind);
      Global_stopLemmaMatchLoaded[static_cast<size_t>(kind)] = false;
    }
    ConcordanceDocumentEnvironment::TearDown();
  }

  // The lines of every hit of the search words in the texts, one text after another.
  void Concordance(T_WholeLinevueHolder& doc, const std::vector<std::u16string>& searchWords,
                   const std::vector<std::u16string>& texts, const std::vector<double>& dates = {}) {
    // The search words have to be known before the first text is searched. The helper returns void
    // because the ASSERT macros leave the function they stand in with a plain return.
    ASSERT_TRUE(doc.SetSearchWords(searchWords));
    // Texts are numbered from 0 and searched in the order given, their lines gathering in the same
    // document. A text beyond the end of dates gets date 0, which the time line treats as undated.
    for (size_t i = 0; i < texts.size(); ++i) {
      TOneFileConcordanceRequest request;
      request.text_number = static_cast<int32_t>(i);
      request.text_count = static_cast<int32_t>(texts.size());
      TOneFileConcordanceResult result;
      ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("t" + std::to_string(i) + ".txt", texts[i],
                                                       i < dates.size() ? dates[i] : 0),
                                             request, result));
    }
  }

  // The row of a word (and a search word's number, when given); -1 when none.
  static int32_t RowOf(const TCollocateList& list, std::u16string_view word, int32_t sw = INT32_MIN) {
    // The comparison is exact, so capitals matter: u"SAT" and u"sit" are different rows. INT32_MIN
    // means that the search word does not matter, and the first row of the word in the list's
    // present order is then returned.
    for (int32_t i = 0; i < list.Count(); ++i) {
      const Rec r = list.CollocateData(i);
      if (r.word == word && (sw == INT32_MIN || r.s_w_number == sw)) return i;
    }
    return -1;
  }

  // The list is written to a scratch file named after its kind, so a lemma list and a stop list
  // would not overwrite each other.
  void LoadList(int32_t kind, const std::string& text) {
    const std::string path = fScratch / ("list" + std::to_string(kind) + ".txt");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before LoadedOne reads it.
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(LoadedOne(kToolKeyWords, path, kind, {}, {}, 1033, true), 1);
    // The flag is set here by hand after a successful load; TearDown takes it back.
    Global_stopLemmaMatchLoaded[static_cast<size_t>(kind)] = true;
  }
};

// ---- counting

TEST_F(DocumentCollocates, CountsPerPositionAreThoseOfTheTextsAroundEachHit) {
  // Worked out for two words either side: A stands at -2 and +2 of the first cat in the second
  // text and at -2 of the second, which gives 2 0 0 0 1, so left 2, right 1, total 3 and highest
  // 2. MAT is three or more words from both cats of the first text and so has no row.
  const std::vector<std::u16string> texts = {u"the cat sat on the mat and the cat ran off the mat",
                                             u"a big cat saw a small cat run"};
  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat"}, texts);
  ASSERT_EQ(doc.fConcordanceList->Count(), 4);
  ASSERT_TRUE(doc.ComputeCollocates());
  EXPECT_TRUE(doc.work_done.Collocates_computed);
  const TCollocateList& list = *doc.fCollocateList;
  // The span runs from 48 to 52, so the node is at 50 and element 0 of freqs belongs to position
  // 48.
  EXPECT_EQ(list.Span().left, 48);
  EXPECT_EQ(list.Span().right, 52);

  const auto expected = CountsAround(texts, u"CAT", 2, 2);
  // Equal counts together with the lookup of each expected word show that there are no surplus
  // rows either.
  ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size()));
  for (const auto& [word, freqs] : expected) {
    const int32_t row = RowOf(list, word);
    ASSERT_GE(row, 0) << U8(word);
    const Rec r = list.CollocateData(row);
    EXPECT_EQ(r.freqs, freqs) << U8(word);
    EXPECT_EQ(r.left_total, freqs[0] + freqs[1]) << U8(word);
    EXPECT_EQ(r.right_total, freqs[3] + freqs[4]) << U8(word);
    // The total takes in the node position, which neither side total does: the row of CAT has 0 on
    // the left, 0 on the right and a total of 4.
    EXPECT_EQ(r.total, freqs[0] + freqs[1] + freqs[2] + freqs[3] + freqs[4]) << U8(word);
    EXPECT_EQ(r.highest_position_freq, *std::max_element(freqs.begin(), freqs.end())) << U8(word);
    EXPECT_EQ(r.search_w, u"CAT");
    EXPECT_EQ(r.s_w_number, 0);
  }
  // THE stands near both cats of the first text only; A in the second only; SAT once left and
  // right of nothing else.
  EXPECT_EQ(list.CollocateData(RowOf(list, u"THE")).texts, 1);
  EXPECT_EQ(list.CollocateData(RowOf(list, u"A")).texts, 1);
  EXPECT_EQ(list.CollocateData(RowOf(list, u"CAT")).texts, 2);
  // The node has a row of its own, with its four hits in the middle cell.
  EXPECT_EQ(list.CollocateData(RowOf(list, u"CAT")).freqs[2], 4);
  // Sorted by total, highest first.
  for (int32_t i = 1; i < list.Count(); ++i) EXPECT_GE(list.CollocateData(i - 1).total, list.CollocateData(i).total);
  // One search word: the "with" column stays hidden.
  EXPECT_FALSE(list.GridHeadings().OfColumn(TCollocateList::kColWith)->fVisible);
  EXPECT_EQ(list.GridHeadings().Count(), OfficialStandardNOfHeaders(kListCollocates) + 5);
}

// The entry added beforehand shows whether the call touches the list: with no concordance lines it
// has to return false before the old rows are cleared.
TEST_F(DocumentCollocates, WithoutLinesNothingIsComputedOrChanged) {
  T_WholeLinevueHolder doc;
  doc.fCollocateList->AddCollocate(Rec());
  EXPECT_FALSE(doc.ComputeCollocates());
  EXPECT_EQ(doc.fCollocateList->Count(), 1);
  EXPECT_FALSE(doc.work_done.Collocates_computed);
}

TEST_F(DocumentCollocates, SpanStopsAtBreaksOfTheBarrierLevelAndAtTheHorizons) {
  // a b c NODE d e f, with a sentence break after b and after e.
  const std::map<size_t, Tcollocates_stop_at> breaks = {{1, kStopAtSentence}, {5, kStopAtSentence}};
  // One line is counted under different barrier levels and horizons; the breaks in it stay the
  // same, so a change in the result comes from the settings.
  struct TCase {
    const char* name;
    uint8_t barrier;
    int16_t horizon;
    std::u16string words;  // the collocates counted, in order of position
  };
  // A break belongs to the word it follows. Going left from the node, the break after B shuts out
  // B itself; going right, the break after E lets E in and shuts out F. Hence C NODE D E. With the
  // barrier at paragraph level the sentence breaks are passed over.
  const TCase cases[] = {
      {"no barrier", 0, 3, u"A B C NODE D E F"},
      {"sentence breaks", kStopAtSentence, 3, u"C NODE D E"},
      {"only paragraph breaks stop", kStopAtParagraph, 3, u"A B C NODE D E F"},
      {"the end of the text only", 6, 3, u"A B C NODE D E F"},
      {"a horizon of one", 0, 1, u"C NODE D"},
  };
  for (const TCase& c : cases) {
    T_WholeLinevueHolder doc;
    doc.fSettings.Set(C::BarrierLevel, c.barrier);
    // Elements 0 and 1 hold the horizons of the two sides, set alike here, so a horizon of 1
    // leaves one word on either side of the node.
    doc.fSettings.Set(C::CollocHorizons, 0, c.horizon);
    doc.fSettings.Set(C::CollocHorizons, 1, c.horizon);
    ASSERT_TRUE(doc.SetSearchWords({u"node"}));
    doc.fConcordanceList->AddLine(LineOf(u"a b c node d e f", 3, breaks));
    ASSERT_TRUE(doc.ComputeCollocates()) << c.name;
    std::u16string found;
    // Going through the positions first and the rows second gives the words in text order,
    // whatever the order of the list. With a single line a position holds at most one word.
    // Indexes are taken from the left end of the span, so the loop also holds if the span changes
    // with the horizon.
    for (int32_t p = doc.fCollocateList->Span().left; p <= doc.fCollocateList->Span().right; ++p)
      for (int32_t i = 0; i < doc.fCollocateList->Count(); ++i) {
        const Rec r = doc.fCollocateList->CollocateData(i);
        if (r.freqs[static_cast<size_t>(p - doc.fCollocateList->Span().left)] > 0) found += (found.empty() ? u"" : u" ") + r.word;
      }
    EXPECT_EQ(U8(found), U8(c.words)) << c.name;
  }
}

TEST_F(DocumentCollocates, TwoSearchWordsMakeARowEachUnlessMerged) {
  const std::vector<std::u16string> texts = {u"the cat sat and the dog sat"};
  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat", u"dog"}, texts);
  ASSERT_TRUE(doc.ComputeCollocates());
  const TCollocateList& list = *doc.fCollocateList;
  // Search words are numbered from 0 in the order given, so 0 is cat and 1 is dog. The first SAT
  // follows cat directly and is three words before dog, so it counts for cat alone; the second
  // counts for dog alone.
  const int32_t catSat = RowOf(list, u"SAT", 0), dogSat = RowOf(list, u"SAT", 1);
  ASSERT_GE(catSat, 0);
  ASSERT_GE(dogSat, 0);
  EXPECT_EQ(list.CollocateData(catSat).freqs, CountsAround(texts, u"CAT", 2, 2).at(u"SAT"));
  EXPECT_EQ(list.CollocateData(dogSat).freqs, CountsAround(texts, u"DOG", 2, 2).at(u"SAT"));
  // The search word is shown as it was typed, while the collocates themselves are in capitals.
  EXPECT_EQ(list.WithText(list.CollocateData(dogSat)), u"dog");
  EXPECT_EQ(list.fSearchWordsFound, 2);
  EXPECT_TRUE(list.GridHeadings().OfColumn(TCollocateList::kColWith)->fVisible);

  T_WholeLinevueHolder merged;
  // The flag is set before the collocates are computed, since it decides whether hits of different
  // search words share a row.
  merged.fMergeSearchWordsForCollocates = true;
  Concordance(merged, {u"cat", u"dog"}, texts);
  ASSERT_TRUE(merged.ComputeCollocates());
  const int32_t sat = RowOf(*merged.fCollocateList, u"SAT");
  ASSERT_GE(sat, 0);
  const Rec r = merged.fCollocateList->CollocateData(sat);
  EXPECT_EQ(r.s_w_number, Rec::kMergedSearchWords);
  // A merged row is the sum, position by position, of the separate ones: 0 0 0 1 0 for cat and the
  // same for dog make 0 0 0 2 0.
  std::vector<int32_t> both = CountsAround(texts, u"CAT", 2, 2).at(u"SAT");
  const std::vector<int32_t> dogs = CountsAround(texts, u"DOG", 2, 2).at(u"SAT");
  for (size_t i = 0; i < both.size(); ++i) both[i] += dogs[i];
  EXPECT_EQ(r.freqs, both);
  // After merging, no row is left under the number of the second search word.
  EXPECT_EQ(RowOf(*merged.fCollocateList, u"SAT", 1), -1);
  EXPECT_EQ(merged.fCollocateList->WithText(r), u"(cat/dog)");
}

TEST_F(DocumentCollocates, MinimumsLeaveOutRareShortAndSingleTextCollocates) {
  const std::vector<std::u16string> texts = {u"on the cat sat a dog", u"the cat sat"};
  struct TCase {
    const char* name;
    uint16_t frequency;
    uint8_t texts, length;
    std::vector<std::u16string> kept;
  };
  // Within two words of cat, THE, CAT and SAT occur twice, once in each text, while ON and A occur
  // once, in the first text. DOG is three words away and is missing even when all minimums are 1.
  // The node is not exempt: a minimum of three drops CAT too.
  const TCase cases[] = {
      {"all", 1, 1, 1, {u"A", u"CAT", u"ON", u"SAT", u"THE"}},
      {"twice", 2, 1, 1, {u"CAT", u"SAT", u"THE"}},
      {"in both texts", 1, 2, 1, {u"CAT", u"SAT", u"THE"}},
      {"three letters", 1, 1, 3, {u"CAT", u"SAT", u"THE"}},
      {"three times", 3, 1, 1, {}},
  };
  for (const TCase& c : cases) {
    T_WholeLinevueHolder doc;
    doc.fSettings.Set(C::CollocMinFrequency, c.frequency);
    doc.fSettings.Set(C::CollocMinTexts, c.texts);
    doc.fSettings.Set(C::CollocMinLength, c.length);
    Concordance(doc, {u"cat"}, texts);
    // When the minimums leave no row at all, the call returns false, as it does for a document
    // without lines.
    EXPECT_EQ(doc.ComputeCollocates(), !c.kept.empty()) << c.name;
    std::vector<std::u16string> kept;
    for (int32_t i = 0; i < doc.fCollocateList->Count(); ++i) kept.push_back(doc.fCollocateList->CollocateData(i).word);
    // The list is in order of total, so the words are sorted before they are compared with the
    // alphabetical lists above.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST_F(DocumentCollocates, LemmaFormAtTheNodeIsARowWhateverTheMinimum) {
  // The head word stands left of the arrow and its form to the right. The list is loaded before
  // the document is made and the text searched.
  LoadList(kLemmaList, "cat -> cats\nsit -> sat\n");
  T_WholeLinevueHolder doc(kListConcordance, nullptr, nullptr, true);
  // Each word of the text occurs once, so a minimum of 2 would by itself leave the list empty.
  doc.fSettings.Set(C::CollocMinFrequency, 2);
  Concordance(doc, {u"cats"}, {u"the cats sat down"});
  ASSERT_TRUE(doc.ComputeCollocates());
  const TCollocateList& list = *doc.fCollocateList;
  const int32_t node = RowOf(list, u"CATS");
  ASSERT_GE(node, 0);
  const Rec r = list.CollocateData(node);
  // The form found at the node is marked by a special number instead of that of a search word,
  // which is why its "with" text is empty.
  EXPECT_EQ(r.s_w_number, Rec::kIgnoredNodeForm);
  EXPECT_TRUE(r.IsLemmatised());
  EXPECT_EQ(r.freqs[2], 1);
  EXPECT_EQ(list.WithText(r), u"");
  EXPECT_EQ(list.At(node)->GetAWordAsString(node, TCollocateList::kColWith), u"");
  // Away from the node a form counts as its head word; once is below the minimum here.
  EXPECT_EQ(RowOf(list, u"SAT"), -1);
  // Both the form and the head word are looked for, so the row cannot have stayed under either
  // name.
  EXPECT_EQ(RowOf(list, u"sit"), -1);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(DocumentCollocates, CollocateCarryingTheLastSavedTagGetsItAsItsCategory) {
  T_WholeLinevueHolder doc;
  TVisibleTagRec first, last;
  first.stored.tag = u"<i>";
  last.stored.tag = u"<b>";
  last.stored.foreground_colour = 0x123456;
  // Two tags are saved so that the number 2 on the word picks out the second one; tag numbers
  // start at 1, and 0 means that a word has no tag.
  doc.fArrayOfSavedTags = {first, last};
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  // Word 2, counted from 0, is "sat", and it carries tag number 2. The word "the" has no tag and
  // serves as the contrast below.
  doc.fConcordanceList->AddLine(LineOf(u"the cat sat", 1, {}, {{2, 2}}));
  ASSERT_TRUE(doc.ComputeCollocates());
  const int32_t sat = RowOf(*doc.fCollocateList, u"SAT");
  ASSERT_GE(sat, 0);
  const TCollocateEntry* e = doc.fCollocateList->At(sat);
  EXPECT_EQ(e->data.prefix, u"<b>");
  EXPECT_EQ(e->GetCategory(), doc.TagDisplayText(2, u"<b>"));
  EXPECT_FALSE(e->GetCategory().empty());
  EXPECT_EQ(e->GetCategoryColour(), 0x123456);
  EXPECT_TRUE(doc.fCollocateList->At(RowOf(*doc.fCollocateList, u"THE"))->GetCategory().empty());
}

TEST_F(DocumentCollocates, NumbersCountAsOneUnlessTheTextSettingsIncludeThem) {
  // The same line is counted under both settings. The setting is changed before the document is
  // made.
  for (const bool included : {false, true}) {
    TTextsett_rec32 t = GetTextSettings();
    t.Set(TTextsett_rec32::NumbersIncluded, included);
    SetTextSettings(t);
    T_WholeLinevueHolder doc;
    ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
    doc.fConcordanceList->AddLine(LineOf(u"1999 cat 42x", 1));
    ASSERT_TRUE(doc.ComputeCollocates());
    if (included) {
      EXPECT_GE(RowOf(*doc.fCollocateList, u"1999"), 0);
      EXPECT_GE(RowOf(*doc.fCollocateList, u"42X"), 0);
      EXPECT_EQ(RowOf(*doc.fCollocateList, u"#"), -1);
    } else {
      // With numbers left out, 1999 before the node and 42x after it both become #, so one row
      // holds both: 0 1 0 1 0, total 2. A word that mixes digits and letters is treated as a
      // number as well.
      const int32_t hash = RowOf(*doc.fCollocateList, u"#");
      ASSERT_GE(hash, 0);
      EXPECT_EQ(doc.fCollocateList->CollocateData(hash).total, 2);
      EXPECT_EQ(doc.fCollocateList->CollocateData(hash).freqs, (std::vector<int32_t>{0, 1, 0, 1, 0}));
    }
  }
}

TEST_F(DocumentCollocates, StopListWordsAreLeftOutAndCountedInTheNotes) {
  LoadList(kStopList, "the\n");
  // Besides being loaded, the stop list is marked as wanted for this tool before the collocates
  // are computed.
  SetLemmaMatchStopWanted(kToolKeyWords, kStopList, true);
  const std::u16string text = u"the cat sat on the mat the cat ran";
  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat"}, {text});
  ASSERT_TRUE(doc.ComputeCollocates());
  EXPECT_EQ(RowOf(*doc.fCollocateList, u"THE"), -1);
  EXPECT_GE(RowOf(*doc.fCollocateList, u"SAT"), 0);
  EXPECT_EQ(doc.fCollocateList->stoplist_types, 1);
  // The tokens are those met within the span. THE stands directly before both cats, which makes 2;
  // the THE before "mat" is three words from either cat and is not counted.
  const std::vector<int32_t> the = CountsAround({text}, u"CAT", 2, 2).at(u"THE");
  EXPECT_EQ(doc.fCollocateList->stoplist_tokens, std::accumulate(the.begin(), the.end(), 0));
  // Notes written earlier are removed, so a match below must come from AddSettingsNotes.
  doc.fNotes.Clear();
  doc.AddSettingsNotes();
  bool named = false;
  for (int32_t i = 0; i < doc.fNotes.Count(); ++i)
    named = named || doc.fNotes.Strings(i) == u"\t" + U16(FormatResource(R::CVFunctionNFound, Res(R::CVStopListItems), 1));
  EXPECT_TRUE(named);
}

// ---- relationships against a reference word list

TEST_F(DocumentCollocates, RelationshipsAreComputedAgainstAWordListFile) {
  // MAT is left out of the reference list on purpose for the check further down. The 1000 running
  // words are the size of the corpus in the mutual information formula.
  T_WholeWordlistHolder words(kListWordList);
  words.fWLWords->AddWord(u"CAT", 20, 1);
  words.fWLWords->AddWord(u"SAT", 50, 1);
  words.fWLWords->AddWord(u"THE", 100, 1);
  words.fStats->Overall_stats.tokens = 1000;
  const std::string file = fScratch / "reference.lst";
  ASSERT_TRUE(words.SaveToFile(file, 0, 0, 0)) << words.LastError();

  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat"}, {u"the cat sat on the mat the cat sat"});
  ASSERT_TRUE(doc.ComputeCollocates());
  TCollocateRelationshipsResult result;
  std::string details;
  const std::string before = U8(doc.fCollocateList->CollocateData(0).word);
  // The missing file is tried first, on the same document, so that the flag is seen to stay unset
  // after a failure before a successful run sets it.
  EXPECT_FALSE(doc.REComputeCollocateAssociation(fScratch / "missing.lst", details, {}, false, kCaseInsensitive,
                                                 TCollocateList::kColTotal, result));
  EXPECT_FALSE(doc.work_done.Association_computed);
  ASSERT_TRUE(doc.REComputeCollocateAssociation(file, details, {}, false, kCaseInsensitive, TCollocateList::kColTotal,
                                                result));
  EXPECT_TRUE(result.computed);
  EXPECT_TRUE(doc.work_done.Association_computed);
  EXPECT_TRUE(doc.fCollocateList->GridHeadings().OfColumn(TCollocateList::kColFirstRelationship)->fVisible);
  // Rows are found by word after the computation, not by a number kept from before, since it takes
  // a sort column and may reorder the list.
  const Rec sat = doc.fCollocateList->CollocateData(RowOf(*doc.fCollocateList, u"SAT"));
  ASSERT_EQ(sat.total, 2);
  // Joint frequency 2, word frequencies 20 and 50 and 1000 running words give log2(2000 / 1000) =
  // 1. Dice, next, is twice the joint frequency over the sum of the two: 4 / 70, about 0.057.
  EXPECT_NEAR(sat.Relationship(kRelMutualInformation), std::log2(2.0 * 1000 / (20.0 * 50)), 1e-5);
  EXPECT_NEAR(sat.Relationship(kRelDice), 2.0 * 2 / (20 + 50), 1e-6);
  // A collocate missing from the list keeps no statistics.
  EXPECT_EQ(doc.fCollocateList->CollocateData(RowOf(*doc.fCollocateList, u"MAT")).Relationship(kRelMutualInformation), 0);

  // Saved and read back, the statistics and the flag stay.
  ASSERT_TRUE(doc.SaveToFile(fScratch / "scored.cnc", 0, 0, 0));
  T_WholeLinevueHolder back;
  ASSERT_TRUE(back.ReadWholeFromFile(fScratch / "scored.cnc", kToolKeyWords).read_ok);
  EXPECT_TRUE(back.work_done.Association_computed);
  EXPECT_TRUE(back.fCollocateList->fCollocSettings.saved_relationships_computed);
  // The whole record is compared, so the counts as well as the statistics have to survive the
  // file.
  EXPECT_EQ(back.fCollocateList->CollocateData(RowOf(*back.fCollocateList, u"SAT")), sat);
  EXPECT_TRUE(back.fCollocateList->GridHeadings().OfColumn(TCollocateList::kColFirstRelationship)->fVisible);
}

// ---- the time line

TEST_F(DocumentCollocates, TimeLineCountsHitsAndWordsPerYearOfTheTextsDates) {
  // The length of a period is a global setting and has to be chosen before the time line is
  // computed.
  SetTimeLinePlotBase(static_cast<int32_t>(TTimeLineUnit::kYear));
  // The texts have 3, 5, 3 and 2 words. The third is undated and the fourth has no hit; they are
  // there to show how each of the two affects the overall row and the rows of the search words.
  const std::vector<std::u16string> texts = {u"cat dog cat", u"the cat sat here now", u"cat cat cat",
                                             u"nothing here"};
  const std::vector<double> dates = {EncodeJulian(2001, 6, 1), EncodeJulian(2003, 2, 1), 0, EncodeJulian(2002, 3, 3)};
  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat", u"dog"}, texts, dates);
  ASSERT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 1);
  ASSERT_TRUE(doc.ComputeTimeline(true));
  EXPECT_TRUE(doc.work_done.Timeline_computed);
  const TTimelineList& tl = *doc.fTimeLineList;
  // Count gives the rows of the search words, here 2. The overall row comes on top of them as row
  // 0, so cat is row 1 and dog row 2.
  ASSERT_EQ(tl.Count(), 2);
  const int32_t w0 = WordsIn(texts[0]), w1 = WordsIn(texts[1]), w2 = WordsIn(texts[2]), w3 = WordsIn(texts[3]);

  const TTimeLineDataRec overall = tl.TimeLineData(0);
  EXPECT_TRUE(overall.overall);
  EXPECT_EQ(overall.label, Res16(R::CVOverall));
  EXPECT_EQ(overall.periods, 3);
  EXPECT_EQ(overall.start, EncodeJulian(2001, 1, 1));
  // The end is exclusive: the last text is from 2003, and its period runs up to the first day of
  // 2004.
  EXPECT_EQ(overall.end, EncodeJulian(2004, 1, 1));
  // The undated text's hits are in no period; its words and those of the text without hits
  // count overall.
  EXPECT_EQ(overall.counts, (TArrayOfHitsAndWordCounts{{3, static_cast<uint32_t>(w0)},
                                                       {0, static_cast<uint32_t>(w3)},
                                                       {1, static_cast<uint32_t>(w1)}}));
  // In the dated texts cat has 2 + 1 hits and dog 1; the three cats of the undated text are not
  // among them.
  EXPECT_EQ(overall.hits, 4);
  EXPECT_EQ(overall.words, w0 + w1 + w2 + w3);
  // The rate is per thousand words: 4 hits in 13 words give about 307.7.
  EXPECT_FLOAT_EQ(overall.rate, 4000.0f / static_cast<float>(w0 + w1 + w2 + w3));
  EXPECT_EQ(overall.most_hits, 3);
  EXPECT_EQ(overall.most_words, std::max({w0, w1, w3}));

  const TTimeLineDataRec cat = tl.TimeLineData(1);
  EXPECT_EQ(cat.label, u"cat");
  EXPECT_FALSE(cat.overall);
  // The cell for 2002 has no words although the text of that year has two: a text without any hit
  // counts in the overall row but not in the rows of the search words.
  EXPECT_EQ(cat.counts, (TArrayOfHitsAndWordCounts{{2, static_cast<uint32_t>(w0)}, {0, 0}, {1, static_cast<uint32_t>(w1)}}));
  EXPECT_EQ(cat.hits, 3);
  EXPECT_EQ(cat.words, w0 + w1);
  EXPECT_FLOAT_EQ(cat.rate, 3000.0f / static_cast<float>(w0 + w1));
  EXPECT_EQ(cat.most_hits, 2);
  EXPECT_EQ(cat.most_words, w1);
  // Juilland's D of 2, 0, 1: 1 - (σ / mean) / √2 with σ = √(2/3) and mean 1.
  EXPECT_NEAR(cat.dispersion, 1 - std::sqrt(2.0 / 3) / std::sqrt(2.0), 1e-5);

  const TTimeLineDataRec dog = tl.TimeLineData(2);
  // The five words of 2003 count for dog although it does not occur there, because the text has a
  // hit of the other search word. Both rows thus share the base of 8 words, and dog's rate is 1000
  // / 8 = 125.
  EXPECT_EQ(dog.counts, (TArrayOfHitsAndWordCounts{{1, static_cast<uint32_t>(w0)}, {0, 0}, {0, static_cast<uint32_t>(w1)}}));
  EXPECT_EQ(dog.words, w0 + w1);
  EXPECT_FLOAT_EQ(dog.rate, 1000.0f / static_cast<float>(w0 + w1));
  EXPECT_EQ(tl.TimeLineDataDateHeaders(), (std::vector<std::u16string>{u"2001", u"2002", u"2003"}));

  // Saved and read back, the time line is the same.
  ASSERT_TRUE(doc.SaveToFile(fScratch / "dated.cnc", 0, 0, 0));
  T_WholeLinevueHolder back;
  ASSERT_TRUE(back.ReadWholeFromFile(fScratch / "dated.cnc", kToolKeyWords).read_ok);
  // Three rows are compared, the overall row and the two search words.
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(back.fTimeLineList->TimeLineData(row), tl.TimeLineData(row)) << row;
}

TEST_F(DocumentCollocates, SearchWordWithoutHitsGetsARowOfRateZeroAndOneSearchWordNoOverallRow) {
  SetTimeLinePlotBase(static_cast<int32_t>(TTimeLineUnit::kYear));
  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat", u"emu"}, {u"cat and cat"}, {EncodeJulian(1999, 1, 1)});
  ASSERT_TRUE(doc.ComputeTimeline(true));
  // Row 0 is the overall row and row 1 cat, so emu is row 2. Its 3 words are those of the text in
  // which cat was found, so the rate is 0 over a real base.
  const TTimeLineDataRec emu = doc.fTimeLineList->TimeLineData(2);
  EXPECT_EQ(emu.label, u"emu");
  EXPECT_EQ(emu.hits, 0);
  EXPECT_EQ(emu.words, 3);
  EXPECT_EQ(emu.rate, 0);

  T_WholeLinevueHolder one;
  Concordance(one, {u"cat"}, {u"cat and cat"}, {EncodeJulian(1999, 1, 1)});
  ASSERT_TRUE(one.ComputeTimeline(true));
  // With one search word the overall row would repeat it, so there is none and the word itself is
  // row 0. Code that reads rows by number has to allow for this shift.
  EXPECT_EQ(one.fTimeLineList->OverallCount(), 0);
  EXPECT_EQ(one.fTimeLineList->TotalRowCount(), 1);
  EXPECT_EQ(one.fTimeLineList->TimeLineData(0).label, u"cat");
  EXPECT_EQ(one.fTimeLineList->TimeLineData(0).hits, 2);
}

TEST_F(DocumentCollocates, TimeLineSwitchedOffOrOfTooManyPeriodsChangesNothing) {
  SetTimeLinePlotBase(static_cast<int32_t>(TTimeLineUnit::kYear));
  T_WholeLinevueHolder doc;
  Concordance(doc, {u"cat"}, {u"a cat", u"the cat"}, {EncodeJulian(1, 1, 1), EncodeJulian(2020, 1, 1)});
  ASSERT_TRUE(doc.ComputeTimeline(true));
  const TTimeLineDataRec before = doc.fTimeLineList->TimeLineData(0);
  // Both end years count: 1 to 2020 is 2020 periods, most of them empty.
  EXPECT_EQ(before.periods, 2020);
  // The flag is cleared by hand so that a refused call that set it again would be noticed.
  doc.work_done.Timeline_computed = false;
  // With false the computation is switched off: the call returns false and the earlier rows stay.
  EXPECT_FALSE(doc.ComputeTimeline(false));
  EXPECT_EQ(doc.fTimeLineList->TimeLineData(0), before);
  EXPECT_FALSE(doc.work_done.Timeline_computed);
  // By day the same dates would take 737,000 periods for every search word.
  SetTimeLinePlotBase(static_cast<int32_t>(TTimeLineUnit::kDay));
  // Here the call is refused for the number of periods and, unlike a mere switch-off, is checked
  // for an error text. The row computed by year must still be intact, so the limit has to be
  // applied before the old rows are replaced.
  EXPECT_FALSE(doc.ComputeTimeline(true));
  EXPECT_FALSE(doc.LastError().empty());
  EXPECT_EQ(doc.fTimeLineList->TimeLineData(0), before);
  EXPECT_FALSE(doc.work_done.Timeline_computed);
}

}  // namespace
}  // namespace corvane
