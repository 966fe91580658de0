// The one-text concordance search over small texts written by the test.
#include "concordance/linevue_buffer_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <string>
#include <vector>

#include "foundation/cvbaseholder.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {
namespace {

// Runs the concordance search over short texts and compares its lines with word numbers, byte
// offsets and sentence places that the helpers work out from the same text by simpler means. In
// most tests the fixture writes the text to a scratch file, builds a processor, lets the test
// adjust it, then sets up the buffer and reads; a few drive the processor directly. Lines pile up
// in one list that outlives a search, so a test that searches again clears the list and its
// counters first. The setup record points at the fixture's word lists, so refilling a list is
// enough to change the next search. The panic state also outlasts a search and has to be put back
// to running.
enum class TForm { kUtf8, kUtf16LE, kCp1252 };

// The text's bytes on disk (ASCII and Latin-1 letters only) and the bytes before its index i.
std::string Encoded(std::u16string_view text, TForm form) {
  std::string out;
  // The byte order mark goes in front of any prefix, even an empty one, so BytesBefore counts it:
  // index 0 lies at byte 2 in UTF-16LE and at byte 0 in the other two forms.
  if (form == TForm::kUtf16LE) out = "\xFF\xFE";
  for (const char16_t c : text) {
    if (form == TForm::kUtf16LE) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    } else if (form == TForm::kUtf8 && c >= 0x80) {
      // Two bytes are enough up to 0x7FF. The é of the test texts, 0xE9, becomes 0xC3 0xA9, so
      // from there on UTF-8 byte offsets run one ahead of the character index.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
int64_t BytesBefore(std::u16string_view text, size_t i, TForm form) {
  return static_cast<int64_t>(Encoded(text.substr(0, i), form).size());
}

// The test against 0x80 must come first, because isalnum is defined just for values an unsigned
// char can hold.
bool IsWordUnit(char16_t c) { return (c < 0x80 && std::isalnum(c)) || (c >= 0xC0 && c <= 0xFF); }
// 1-based number of the word that starts at i: words are runs of letters and digits.
int32_t WordNumberAt(std::u16string_view text, size_t i) {
  int32_t n = 0;
  // Counts the word starts up to and including i, so an index inside a word or in the gap after it
  // gives that word's number too. SentenceOf relies on this to get a word total from the last
  // index. The index must lie within the text.
  for (size_t k = 0; k <= i; ++k)
    if (IsWordUnit(text[k]) && (k == 0 || !IsWordUnit(text[k - 1]))) ++n;
  return n;
}
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
// Starts of word (ASCII, any case) as a whole word in text.
std::vector<size_t> WholeWordHits(std::u16string_view text, std::u16string_view word) {
  std::vector<size_t> r;
  // Adding to p, rather than subtracting the word's size from the text's, keeps the unsigned
  // arithmetic from wrapping when the word is longer than the text.
  for (size_t p = 0; p + word.size() <= text.size(); ++p) {
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k) same = Upper(text[p + k]) == Upper(word[k]);
    // Both neighbours must be outside a word: "concat" fails on its left side and "cats" on its
    // right.
    if (same && (p == 0 || !IsWordUnit(text[p - 1])) &&
        (p + word.size() == text.size() || !IsWordUnit(text[p + word.size()])))
      r.push_back(p);
  }
  return r;
}

// Plain copy of what the tests compare in a list entry, so it stays usable after the list is
// cleared. The word number counts from 1, the search word number from 0, and the byte position
// from the start of the file.
struct TLine {
  std::u16string node;
  int32_t word_num = 0;
  int64_t byte_position = 0;
  int32_t sw = 0;
  std::u16string category;
};

class LinevueSearch : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    SetPanicState(kRunOn);
    // The handler is built before a test changes the text settings, so a test that changes them
    // must call LoadCurrentTextMarkers afterwards.
    fHandler = std::make_unique<TTextTagHandler>(2057, 1252);
    // The defaults replace the whole settings record, so they have to go in before any single
    // value is set.
    fSetup.conc_settings = DefaultConcSettings();
    fSetup.conc_settings.Set(TConcSettingsRec32::CharactersPerLine, 60);
    fSetup.search_items = &fWords;
  }
  void TearDown() override {
    // Some tests end with a stop still requested; it is withdrawn here so that it doesn't reach
    // whatever runs next.
    SetPanicState(kRunOn);
    TTagTestEnvironment::TearDown();
  }
  // Searches the text written in form; answers whether the reading succeeded.
  bool Run(std::u16string_view text, TForm form = TForm::kUtf8, size_t chunk = kDefaultChunkSize,
           const std::function<void(TLinevueBufferProcessor&)>& adjust = {}) {
    const std::string path = fScratch / "text.txt";
    TScratchFolder::Write(path, Encoded(text, form));
    TChosenFileDetailsFullRec rec;
    rec.folder = fScratch / "";
    rec.folder.pop_back();
    rec.short_name = "text.txt";
    // The text settings are fetched afresh for each run, so a SetTextSettings call made before Run
    // takes effect here.
    TLinevueBufferProcessor p(&fList, fSetup, GetTextSettings(), rec, fHandler.get(), true, fProgress);
    p.SetChunkSize(chunk);
    // The hook runs after construction and before any reading. That is early enough to install a
    // line filter, and late enough to read the context and collocate spans.
    if (adjust) adjust(p);
    const bool ok = p.SetupTheBuffer() && p.ReadAndProcess(0);
    fAdded = p.fHitsAdded;
    return ok;
  }
  std::vector<TLine> Lines() const {
    std::vector<TLine> r;
    for (int32_t i = 0; i < fList.Count(); ++i) {
      const TLinevueEntryRec& d = fList.At(i)->fData;
      TLine l;
      // The midpoint is the index in the line's text where the hit starts, so the node shows the
      // text's own spelling: a search for "cat" can give "CAT".
      l.node = d.conc_line.substr(static_cast<size_t>(d.base.midpoint), static_cast<size_t>(d.base.hit_characters));
      l.word_num = d.base.word_num;
      l.byte_position = d.base.byte_position;
      l.sw = d.base.sw_number;
      l.category = fList.At(i)->GetCategory();
      r.push_back(l);
    }
    return r;
  }

  std::unique_ptr<TTextTagHandler> fHandler;
  TCVBaseHolder fHolder;
  // The list takes the holder's address, so the holder is declared first and therefore destroyed
  // after the list.
  TConcordanceList fList{&fHolder};
  TSearchWordItems fWords{2057};
  // These two have no effect until a test puts their address in fSetup and switches on the
  // matching setting.
  TSearchWordItems fContext{2057}, fExclusion{2057};
  TLinevueSearchSetup fSetup;
  TLinevueBufferProcessor::TLinevueShowIndividualProgress fProgress;
  int32_t fAdded = 0;
};

// Words by number: Café 1, talk 2, the 3, cat 4, sat 5, A 6, cat 7, ran 8, the 9, CAT 10, hid 11,
// concat 12, cats 13. The whole-word hits for "cat" start at indexes 15, 26 and 39. Many expected
// values below rest on this order, so a change to the text changes them too.
const std::u16string kCats = u"Caf\u00E9 talk: the cat sat.\nA cat ran; the CAT hid, concat cats.";

TEST_F(LinevueSearch, HitsNodesWordNumbersAndBytePositionsInEachEncoding) {
  fWords.AddedSearchWords(u"cat");
  const std::vector<size_t> hits = WholeWordHits(kCats, u"cat");
  ASSERT_EQ(hits.size(), 3u);
  for (const TForm form : {TForm::kUtf8, TForm::kUtf16LE, TForm::kCp1252}) {
    fList.Clear();
    fList.sws_found_counter.assign(1, 0);
    ASSERT_TRUE(Run(kCats, form)) << static_cast<int>(form);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), hits.size()) << static_cast<int>(form);
    for (size_t k = 0; k < hits.size(); ++k) {
      EXPECT_EQ(lines[k].node, kCats.substr(hits[k], 3)) << k;
      EXPECT_EQ(lines[k].word_num, WordNumberAt(kCats, hits[k])) << k;
      // The first hit, at index 15, lies at byte 16 in UTF-8 because of the é, at byte 32 in
      // UTF-16LE (2 for the mark and 30 for the text) and at byte 15 in code page 1252.
      EXPECT_EQ(lines[k].byte_position, BytesBefore(kCats, hits[k], form)) << static_cast<int>(form) << " " << k;
      EXPECT_EQ(lines[k].sw, 0);
    }
    // The word list is not cleared between encodings, so 3 in each round, rather than 3, 6 and 9,
    // shows that a search starts this count afresh. The list's own counter is reset by the test.
    EXPECT_EQ(fWords.GetPtr(0)->fHits, 3);
    EXPECT_EQ(fList.sws_found_counter[0], 3);
  }
}

TEST_F(LinevueSearch, WordNumbersAndBytesRunOnAcrossChunks) {
  std::u16string text;
  // One repeat is 5 words and 25 bytes in UTF-8, so hit k should be word 5k + 3 at byte 25k + 10.
  // The text is 1000 bytes long, and byte 512, a multiple of the chunk size, falls inside the cat
  // that starts at byte 510.
  for (int i = 0; i < 40; ++i) text += u"one caf\u00E9 cat two three. ";
  fWords.AddedSearchWords(u"cat");
  ASSERT_TRUE(Run(text, TForm::kUtf8, 256));
  const std::vector<size_t> hits = WholeWordHits(text, u"cat");
  const std::vector<TLine> lines = Lines();
  ASSERT_EQ(lines.size(), hits.size());
  for (size_t k = 0; k < hits.size(); ++k) {
    EXPECT_EQ(lines[k].word_num, WordNumberAt(text, hits[k])) << k;
    EXPECT_EQ(lines[k].byte_position, BytesBefore(text, hits[k], TForm::kUtf8)) << k;
  }
}

TEST_F(LinevueSearch, CaseRulesAndWildcards) {
  // The nodes are listed in the order they are found. A star may stand for no letters at all,
  // which is why "cat*" and "*cat" both find the plain "cat".
  struct Case {
    std::u16string typed;
    uint8_t options;
    std::vector<std::u16string> nodes;
  } cases[] = {
      {u"cat", 0, {u"cat", u"cat", u"CAT"}},
      {u"CAT", kSearchWordCaseSensitive, {u"CAT"}},
      {u"cat", kSearchWordCaseSensitive, {u"cat", u"cat"}},
      {u"ca*", 0, {u"Caf\u00E9", u"cat", u"cat", u"CAT", u"cats"}},  // not concat
      {u"*cat", 0, {u"cat", u"cat", u"CAT", u"concat"}},             // not cats
      {u"*at*", 0, {u"cat", u"sat", u"cat", u"CAT", u"concat", u"cats"}},
      {u"cat*", kSearchWordCaseSensitive, {u"cat", u"cat", u"cats"}},
      {u"dog", 0, {}},
  };
  for (const Case& c : cases) {
    fWords.Clear();
    fList.Clear();
    fList.sws_found_counter.assign(1, 0);
    fWords.AddedSearchWords(c.typed, c.options);
    ASSERT_TRUE(Run(kCats));
    std::vector<std::u16string> nodes;
    for (const TLine& l : Lines()) nodes.push_back(l.node);
    EXPECT_EQ(nodes, c.nodes) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST_F(LinevueSearch, SeveralSearchWordsGetTheirNumbersAndCategories) {
  fWords.AddedSearchWords(u"cat/sat");
  ASSERT_TRUE(Run(kCats));
  const std::vector<TLine> lines = Lines();
  // Lines come grouped by search word, not in text order: "sat" is word 5, between the cats at 4
  // and 7, yet it follows all three cats because the second search word is handled after the
  // first.
  ASSERT_EQ(lines.size(), 4u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(lines[k].sw, 0);
    EXPECT_EQ(lines[k].category, u"cat");
  }
  EXPECT_EQ(lines[3].sw, 1);
  EXPECT_EQ(lines[3].node, u"sat");
  EXPECT_EQ(lines[3].category, u"sat");
}

TEST_F(LinevueSearch, EntriesWantedPerSearchWordLimitTheLines) {
  fWords.AddedSearchWords(u"cat");
  fSetup.conc_settings.Set(TConcSettingsRec32::EntriesWantedPerSw, 2);
  ASSERT_TRUE(Run(kCats));
  ASSERT_EQ(fList.Count(), 2);
  // The third hit would have been "CAT", so a lower-case second line shows that the earliest hits
  // are kept and the later one is dropped.
  EXPECT_EQ(Lines()[1].node, u"cat");
}

TEST_F(LinevueSearch, HitSpacingWithinAndAcrossSearchWords) {
  const std::u16string text = u"cat cat x y z w cat";  // cat at words 1, 2 and 7
  fWords.AddedSearchWords(u"cat");
  fSetup.conc_settings.Set(TConcSettingsRec32::HitSpacing, 3);
  ASSERT_TRUE(Run(text));
  std::vector<int32_t> nums;
  for (const TLine& l : Lines()) nums.push_back(l.word_num);
  // Word 2 is one word after the kept hit at 1, closer than the spacing of 3, and is dropped. Word
  // 7 is six words after it and stays.
  EXPECT_EQ(nums, (std::vector<int32_t>{1, 7}));

  // A second search word's hit at the same word number goes with a spacing of 0, stays with -1.
  for (const int32_t spacing : {0, -1}) {
    fWords.Clear();
    fList.Clear();
    fList.sws_found_counter.assign(2, 0);
    fWords.AddedSearchWords(u"cat/c*");
    fSetup.conc_settings.Set(TConcSettingsRec32::HitSpacing, spacing);
    ASSERT_TRUE(Run(u"a cat b"));
    EXPECT_EQ(fList.Count(), spacing < 0 ? 2 : 1) << spacing;
    // The counter follows the lines kept, not the matches found: "c*" matches the same cat, yet
    // its count stays 0 when the spacing drops the line.
    EXPECT_EQ(fList.sws_found_counter[1], spacing < 0 ? 1 : 0) << spacing;
  }
}

TEST_F(LinevueSearch, RandomSampling) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"cat ";
  fWords.AddedSearchWords(u"cat");
  fSetup.randomising = true;
  fSetup.random_range = 1;
  ASSERT_TRUE(Run(text));
  EXPECT_EQ(fList.Count(), 200);
  fList.Clear();
  fList.sws_found_counter.assign(1, 0);
  fSetup.random_range = 4;
  ASSERT_TRUE(Run(text));
  // If one hit in four is kept, about 50 of the 200 are expected, with a standard deviation near
  // 6. The bounds lie more than four deviations away on both sides, so chance should hardly ever
  // fail the test.
  EXPECT_GT(fList.Count(), 20);
  EXPECT_LT(fList.Count(), 90);
}

TEST_F(LinevueSearch, RandomRangeBelowOneKeepsEveryHit) {
  fWords.AddedSearchWords(u"cat");
  fSetup.randomising = true;
  fSetup.random_range = 0;
  ASSERT_TRUE(Run(kCats));
  // A range of 0 acts like a range of 1, with no hit sampled away.
  EXPECT_EQ(fList.Count(), 3);
}

TEST_F(LinevueSearch, ContextAndExclusionWords) {
  const std::u16string text = u"a big cat sat here and then one more small cat ran far away";
  fWords.AddedSearchWords(u"cat");
  // Index 0 is the reach to the left and index 1 the reach to the right. The cats are words 3 and
  // 11, so their windows cover words 1 to 5 and 9 to 13; "big" is word 2, "small" 10, "far" 13 and
  // "away" 14.
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextHorizons, 0, 2);
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextHorizons, 1, 2);
  fContext.AddedSearchWords(u"big");
  fSetup.context_items = &fContext;
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextWanted, 1);
  ASSERT_TRUE(Run(text));
  ASSERT_EQ(fList.Count(), 1);
  EXPECT_EQ(Lines()[0].word_num, 3);
  ASSERT_EQ(fList.At(0)->fData.other_context_words.Count(), 1);
  const TLinevueEntryRec& d = fList.At(0)->fData;
  const TSortInfoRec big = d.other_context_words.Get(0);
  // The stored start is relative to the node, not to the line: "big" begins four characters before
  // "cat", so it is -4 and needs the midpoint added before it can index the line.
  EXPECT_EQ(d.conc_line.substr(static_cast<size_t>(d.base.midpoint + big.start_position), 3), u"big");

  // "far" lies 2 words right of the second cat, "away" 3.
  for (const auto& [words, all, lines] : std::vector<std::tuple<std::u16string, bool, int32_t>>{
           {u"big/far", false, 2}, {u"big/far", true, 0}, {u"away", false, 0}, {u"small/far", true, 1}}) {
    fList.Clear();
    fList.sws_found_counter.assign(1, 0);
    fContext.Clear();
    fContext.AddedSearchWords(words);
    fSetup.all_context_words_required = all;
    ASSERT_TRUE(Run(text));
    EXPECT_EQ(fList.Count(), lines) << std::string(words.begin(), words.end()) << all;
  }

  fList.Clear();
  fList.sws_found_counter.assign(1, 0);
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextWanted, 0);
  fSetup.context_items = nullptr;
  fExclusion.AddedSearchWords(u"big");
  fSetup.exclusion_items = &fExclusion;
  fSetup.conc_settings.Set(TConcSettingsRec32::ExclusionWanted, 1);
  ASSERT_TRUE(Run(text));
  ASSERT_EQ(fList.Count(), 1);
  // "big" stands right beside the cat at word 3, which removes that line, and nine words away from
  // the cat at word 11, which stays.
  EXPECT_EQ(Lines()[0].word_num, 11);
}

TEST_F(LinevueSearch, HorizonsBeyondTheLineArePinnedToItsPositions) {
  fWords.AddedSearchWords(u"cat");
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextHorizons, 0, 300);
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextHorizons, 1, -7);
  fSetup.conc_settings.Set(TConcSettingsRec32::CollocHorizons, 0, -1);
  fSetup.conc_settings.Set(TConcSettingsRec32::CollocHorizons, 1, 32000);
  fContext.AddedSearchWords(u"hid");
  fSetup.context_items = &fContext;
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextWanted, 1);
  TSpanEnds context, colloc;
  ASSERT_TRUE(Run(kCats, TForm::kUtf8, kDefaultChunkSize, [&](TLinevueBufferProcessor& p) {
    context = p.context_spans;
    colloc = p.colloc_spans;
  }));
  // The node is position 50 on a line whose positions run from 0 to 101. A left reach of 300 would
  // give -250 and is held at 0, a right reach of 32000 is held at 101, and a negative reach counts
  // as none and leaves the end at 50.
  EXPECT_EQ(context.left, 0);
  EXPECT_EQ(context.right, 50);
  EXPECT_EQ(colloc.left, 50);
  EXPECT_EQ(colloc.right, 101);
  EXPECT_EQ(fList.Count(), 0);  // "hid" follows every cat, and no word to the right counts
}

TEST_F(LinevueSearch, StopRequests) {
  fWords.AddedSearchWords(u"cat/sat");
  {
    TChosenFileDetailsFullRec rec;
    TLinevueBufferProcessor p(&fList, fSetup, GetTextSettings(), rec, nullptr, true);
    // The buffer is filled directly, so no file is opened and the blank file record and null
    // handler are enough. The refused call leaves the buffer usable: the same chunk gives all four
    // lines once the stop is withdrawn.
    p.SetBufferText(kCats);
    SetPanicState(kStopNow);
    EXPECT_FALSE(p.ProcessAChunkOfFile(0, 0, 0));
    EXPECT_EQ(fList.Count(), 0);
    SetPanicState(kRunOn);
    EXPECT_TRUE(p.ProcessAChunkOfFile(0, 0, 0));
    EXPECT_EQ(fList.Count(), 4);
  }
  fList.Clear();
  fList.sws_found_counter.assign(2, 0);
  SetPanicState(kStopNow);
  Run(kCats);
  EXPECT_EQ(fList.Count(), 0);

  // A stop asked for at the first line ends the search there.
  SetPanicState(kRunOn);
  fProgress = [](int32_t, std::u16string_view) { SetPanicState(kStopNow); };
  Run(kCats);
  // The line whose progress call asked for the stop is already in the list and stays there.
  EXPECT_EQ(fList.Count(), 1);

  // Stop at the end of the file: the search word under way finishes, the others are skipped.
  fList.Clear();
  fList.sws_found_counter.assign(2, 0);
  fProgress = [](int32_t, std::u16string_view) { SetPanicState(kStopAfterFile); };
  // The callback of the previous search left a stop in force; without this reset the search would
  // end before its first line.
  SetPanicState(kRunOn);
  Run(kCats);
  EXPECT_EQ(fList.Count(), 3);
  for (const TLine& l : Lines()) EXPECT_EQ(l.sw, 0);
}

TEST_F(LinevueSearch, LineFilterDecidesAndAnExceptionRefuses) {
  fWords.AddedSearchWords(u"cat");
  ASSERT_TRUE(Run(kCats, TForm::kUtf8, kDefaultChunkSize, [](TLinevueBufferProcessor& p) {
    p.SetLineFilter([](const TLinevueEntryRec& line, std::u16string_view name) {
      EXPECT_NE(name.find(u"text.txt"), std::u16string_view::npos);
      // The exception does not leave the search: it counts as a refusal for this one line, and the
      // reading still succeeds.
      if (line.base.word_num == 7) throw std::runtime_error("filter failed");
      return line.conc_line[static_cast<size_t>(line.base.midpoint)] == u'c';
    });
  }));
  // The cat at word 4 is kept, the one at word 7 throws, the CAT at word 10 is refused.
  const std::vector<TLine> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].word_num, 4);
}


TEST_F(LinevueSearch, ContextWindowStopsAtBreaksOfTheChosenKind) {
  struct Case {
    std::u16string text;
    uint8_t stop;  // 0 none, 1 punctuation, 2 sentence end
    int32_t lines;
  } cases[] = {
      {u"one big. Cat sat", 0, 1}, {u"one big. Cat sat", 1, 0}, {u"one big. Cat sat", 2, 0},
      {u"one big, cat sat", 1, 0}, {u"one big, cat sat", 2, 1}, {u"one big cat sat", 2, 1},
      {u"Cat sat. Big one", 2, 0}, {u"Cat sat. Big one", 0, 1},
  };
  TTextsett_rec32 ts = GetTextSettings();
  ts.SetTextMarker(TTextsett_rec32::kSentenceEnd, u"", true);  // sentence ends found by punctuation
  SetTextSettings(ts);
  // The handler loaded its markers in SetUp, so the changed settings must be stored first and
  // loaded into it here.
  fHandler->LoadCurrentTextMarkers();
  fWords.AddedSearchWords(u"cat");
  fContext.AddedSearchWords(u"big");
  fSetup.context_items = &fContext;
  fSetup.conc_settings.Set(TConcSettingsRec32::ContextWanted, 1);
  for (const Case& c : cases) {
    fList.Clear();
    fList.sws_found_counter.assign(1, 0);
    // A comma closes the window for kind 1 alone, while a full stop closes it for kinds 1 and 2.
    // In "Cat sat. Big one" the break lies to the right of the node, so both sides of the window
    // are tested.
    fSetup.conc_settings.Set(TConcSettingsRec32::WindowBreak, c.stop);
    ASSERT_TRUE(Run(c.text));
    EXPECT_EQ(fList.Count(), c.lines) << std::string(c.text.begin(), c.text.end()) << " " << int{c.stop};
  }
}


// Sentence number, place in it and its size of the word starting at i, sentences ending at ".".
struct TUnitOfWord {
  int32_t number = 1, place = 0, size = 0;
};
TUnitOfWord SentenceOf(std::u16string_view text, size_t i) {
  TUnitOfWord u;
  size_t start = 0;
  // Each full stop before the word opens a new sentence just behind it. The space left at the
  // start of the slice does no harm, since WordNumberAt counts word starts alone.
  for (size_t k = 0; k < i; ++k)
    if (text[k] == u'.') ++u.number, start = k + 1;
  size_t end = text.find(u'.', i);
  if (end == std::u16string_view::npos) end = text.size();
  const std::u16string_view s = text.substr(start, end - start);
  u.place = WordNumberAt(s, i - start);
  // The last index of the slice gives the sentence's word total. In "A dog and a cat ran far
  // away." the cat has place 5 and size 8.
  u.size = WordNumberAt(s, s.size() - 1);
  return u;
}

TEST_F(LinevueSearch, SentenceNumbersPlacesAndSizesOfTheHits) {
  TTextsett_rec32 ts = GetTextSettings();
  ts.SetTextMarker(TTextsett_rec32::kSentenceEnd, u"", true);
  SetTextSettings(ts);
  fHandler->LoadCurrentTextMarkers();
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"The cat sat on it. A dog and a cat ran far away. Cat. ";
  fWords.AddedSearchWords(u"cat");
  const std::vector<size_t> hits = WholeWordHits(text, u"cat");
  // A sentence's size is known when the sentence ends, which may be in a later chunk than the hit.
  // Both chunk sizes must therefore give the same figures; at 256 bytes the 1620-byte text takes
  // several chunks.
  for (const size_t chunk : {kDefaultChunkSize, size_t{256}}) {
    fList.Clear();
    fList.sws_found_counter.assign(1, 0);
    ASSERT_TRUE(Run(text, TForm::kUtf8, chunk));
    ASSERT_EQ(fList.Count(), static_cast<int32_t>(hits.size()));
    // The text ends in a full stop and a space, so this index lies behind the last word and gives
    // the total: 14 words in each of 30 repeats, 420 in all.
    const int32_t words = WordNumberAt(text, text.size() - 2);
    for (size_t k = 0; k < hits.size(); ++k) {
      const TSearchStatsExtras& e = fList.At(static_cast<int32_t>(k))->fData.base.extras;
      const TUnitOfWord u = SentenceOf(text, hits[k]);
      EXPECT_EQ(e.UnitNumber(kUnitSentence), u.number) << chunk << " " << k;
      EXPECT_EQ(e.PlaceInUnit(kUnitSentence), u.place) << chunk << " " << k;
      EXPECT_EQ(e.UnitSize(kUnitSentence), u.size) << chunk << " " << k;
      // No paragraph ends: one paragraph, the whole text.
      EXPECT_EQ(e.UnitNumber(kUnitParagraph), 1);
      EXPECT_EQ(e.PlaceInUnit(kUnitParagraph), WordNumberAt(text, hits[k]));
      EXPECT_EQ(e.UnitSize(kUnitParagraph), words);
    }
  }
}

TEST_F(LinevueSearch, StampTextUnitEndIgnoresKindsOutsideTheFour) {
  fWords.AddedSearchWords(u"cat");
  TChosenFileDetailsFullRec rec;
  TLinevueBufferProcessor p(&fList, fSetup, GetTextSettings(), rec, nullptr, true);
  p.SetBufferText(kCats);
  ASSERT_TRUE(p.ProcessAChunkOfFile(0, 0, 0));
  // Valid kinds run from 1 to 4. The values 0 and 5 are the nearest ones outside, and the other
  // two lie well away from the range.
  for (const int32_t k : {0, 5, -1, 1000}) p.StampTextUnitEnd(k, 1, 99);
  p.StampTextUnitEnd(kUnitHeading, 1, 42);
  for (int32_t r = 0; r < fList.Count(); ++r) {
    const TSearchStatsExtras& e = fList.At(r)->fData.base.extras;
    EXPECT_EQ(e.UnitSize(kUnitHeading), 42);
    EXPECT_EQ(e.UnitSize(kUnitSentence), 0);
    EXPECT_EQ(e.View().Int32(0), 0);  // the word before kind 1 stays untouched
  }
}


TEST_F(LinevueSearch, AKnownLineIsRebuiltFromAPartOfItsText) {
  // The é puts UTF-8 byte positions out of step with character positions, so a rebuild that
  // confused the two would cut the line in the wrong place.
  std::u16string text = u"Caf\u00E9 intro words here. ";
  for (int i = 0; i < 10; ++i) text += u"some filler words and then the cat sat down. ";
  fWords.AddedSearchWords(u"cat");
  for (const TForm form : {TForm::kUtf8, TForm::kUtf16LE}) {
    fList.Clear();
    fList.sws_found_counter.assign(1, 0);
    ASSERT_TRUE(Run(text, form));
    ASSERT_EQ(fList.Count(), 10);
    for (int32_t r = 0; r < fList.Count(); ++r) {
      const TLinevueEntryRec& original = fList.At(r)->fData;
      TLinevueEntryRec line = original;
      // The text and midpoint are emptied so that the later comparison can succeed only if the
      // rebuild fills them in.
      line.conc_line.clear();
      line.base.midpoint = 0;
      TChosenFileDetailsFullRec rec;
      rec.folder = fScratch / "";
      rec.folder.pop_back();
      rec.short_name = "text.txt";
      TLinevueBufferProcessor p(nullptr, fSetup, GetTextSettings(), rec, fHandler.get(), false);
      p.fKnownLinevueEntryPtr = &line;
      ASSERT_TRUE(p.SetupTheBuffer());
      // The part starts at or before the line's window (the reader rounds it down to 256 bytes).
      p.SetReadTheWholeFile(false);
      // Widening to 64 bits before subtracting lets an early hit go below zero and be held at 0.
      // The first UTF-8 hit, at byte 55, starts from 0; the last, at byte 460, asks for 340, which
      // is rounded down to 256.
      p.StartReadingFrom = std::max<int64_t>(0, int64_t{original.base.byte_position} - 120);
      p.SpareBufferSize = 1000;
      // The position counts from the start of the file, not from the start of the part read.
      p.KnownBytePosition = original.base.byte_position;
      ASSERT_TRUE(p.ReadAndProcess(-1)) << p.FailureMessage() << " " << static_cast<int>(form) << " " << r << " size " << p.FileHandledInfo.file_size << " from " << p.StartReadingFrom;
      ASSERT_TRUE(p.KnownLineRebuilt()) << static_cast<int>(form) << " " << r;
      EXPECT_EQ(line.conc_line, original.conc_line) << static_cast<int>(form) << " " << r;
      EXPECT_EQ(line.base.midpoint, original.base.midpoint);
      EXPECT_EQ(line.conc_line.substr(static_cast<size_t>(line.base.midpoint), 3), u"cat");
    }
  }
}

TEST_F(LinevueSearch, AKnownLineOutsideThePartReadIsLeftAlone) {
  const std::u16string text = u"the cat sat on the mat and then the dog ran";
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  line.conc_line = u"kept";
  line.base.hit_characters = 3;
  line.base.byte_position = 2000;  // past the text
  TChosenFileDetailsFullRec rec;
  rec.folder = fScratch / "";
  rec.folder.pop_back();
  rec.short_name = "text.txt";
  TScratchFolder::Write(fScratch / "text.txt", Encoded(text, TForm::kUtf8));
  TLinevueBufferProcessor p(nullptr, fSetup, GetTextSettings(), rec, fHandler.get(), false);
  p.fKnownLinevueEntryPtr = &line;
  ASSERT_TRUE(p.SetupTheBuffer());
  p.SetReadTheWholeFile(false);
  p.StartReadingFrom = 0;
  p.KnownBytePosition = line.base.byte_position;
  // Success here means that the reading worked, not that the line was found. A caller has to ask
  // KnownLineRebuilt as well before using the line.
  EXPECT_TRUE(p.ReadAndProcess(-1)) << p.FailureMessage();
  EXPECT_FALSE(p.KnownLineRebuilt());
  EXPECT_EQ(line.conc_line, u"kept");
}


TEST_F(LinevueSearch, WordsInsideMarkupAreNoHits) {
  const std::u16string text = u"<cat id=\"cat\"> the cat sat <b>cat</b> here";
  fWords.AddedSearchWords(u"cat");
  ASSERT_TRUE(Run(text));
  std::vector<int32_t> bytes;
  for (const TLine& l : Lines()) {
    EXPECT_EQ(l.node, u"cat");
    bytes.push_back(static_cast<int32_t>(l.byte_position));
  }
  // Words in a tag or its attributes are passed over, but their bytes still count: the first tag
  // fills bytes 0 to 13, so the first hit lies at 19 and the one between the b tags at 30.
  EXPECT_EQ(bytes, (std::vector<int32_t>{19, 30}));
}

}  // namespace
}  // namespace corvane
