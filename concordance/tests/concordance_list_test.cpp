// The concordance list: lines, header clicks and sort codes, words at positions, highlighting,
// cells, stop-list pass, merging, its stream form, re-reading lines and changing source texts.
#include "concordance/concordance_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "concordance/concordance_line_positions.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbaseholder.h"
#include "foundation/source_text_modification.h"
#include "foundation/tag_lists.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The document side of the list, with its answers held in public fields. A test sets the fields
// before it calls the list and reads coloursChanged and rereads afterwards to see what the list
// asked for.
class TFakeDocument : public TConcordanceDocumentLink {
public:
  explicit TFakeDocument(TCVBaseHolder* holder) : texts(holder), settings(DefaultConcSettings()) {}

  // A source text with its word count; its original number is its row.
  void AddText(const std::string& name, int32_t words = 100) {
    TLinevueFilenameEntryRecPlus r;
    r.full_filename = U16(name);
    r.words_in_source_file = words;
    texts.Add(std::make_unique<TLinevueFilenameEntry>(&texts, r));
    // The row exists only after Add, so the number is set last. Rows count from 0, while a line
    // names its text from 1: text number 1 is row 0.
    texts.SetOriginalFilenumber(texts.Count() - 1);
  }

  TConcSettingsRec32* ConcSettings() override { return &settings; }
  TLinevueFilenamelist* SourceTexts() override { return &texts; }
  std::vector<std::u16string> TypedSearchWords() const override { return typed; }
  // An unknown search word number gives an empty string, so a test that sets no words needs no
  // special case.
  std::u16string PlainSearchWord(int32_t sw) const override {
    return sw >= 0 && static_cast<size_t>(sw) < plain.size() ? plain[static_cast<size_t>(sw)] : std::u16string();
  }
  bool OldFormatV4() const override { return v4; }
  bool SourceTextsUnicode() const override { return unicode; }
  uint8_t StageCaseSensitivity(int32_t stage) const override { return caseBytes[static_cast<size_t>(stage)]; }
  // head is written only when the word has an entry; otherwise the caller's string stays as it
  // was.
  bool LemmaHeadOf(std::u16string_view word, std::u16string& head) const override {
    auto it = lemmas.find(std::u16string(word));
    if (it == lemmas.end()) return false;
    head = it->second;
    return true;
  }
  void MarkTagColoursChanged() override { coloursChanged = true; }
  // The call is recorded before it can fail, so an empty rereads list means that the list did not
  // even try.
  bool RereadLine(TConcordanceEntry& line, const std::u16string& filename, int64_t from) override {
    rereads.push_back({filename, from});
    line.fData.conc_line = u"half-made";  // a failed re-read may leave the line half-built
    if (!rereadOk) return false;
    line.fData.conc_line = u"reread line";
    return true;
  }

  TLinevueFilenamelist texts;
  TConcSettingsRec32 settings;
  std::vector<std::u16string> typed, plain;
  std::array<uint8_t, 3> caseBytes{};
  std::map<std::u16string, std::u16string> lemmas;
  bool v4 = false, unicode = true, coloursChanged = false, rereadOk = true;
  std::vector<std::pair<std::u16string, int64_t>> rereads;
};

// A line of blank-separated words whose node is word `node`; the words within five positions go
// in the fixed array, the others in the overflow lists.
TLinevueEntryRec LineOf(std::u16string_view text, size_t node, int32_t text_number = 1, uint32_t byte_position = 0) {
  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  std::vector<std::pair<int32_t, int32_t>> words;  // start, length
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == u' ') ++i;
    const size_t b = i;
    while (i < text.size() && text[i] != u' ') ++i;
    if (i > b) words.push_back({static_cast<int32_t>(b), static_cast<int32_t>(i - b)});
  }
  // The node must be one of the words, since words[node] is not checked; every other start is
  // counted from its first character.
  const int32_t mid = words[node].first;
  line.base.midpoint = static_cast<int16_t>(mid);
  line.tag_positions_in_line.extrainfo.centre_sw_position = mid;
  line.conc_line = text;
  line.base.hit_characters = words[node].second;
  line.base.filename_num_original = text_number;
  line.base.byte_position = byte_position;
  // An unknown size keeps the display from cutting the line where a source text would end. The
  // test for that cut sets a size itself.
  line.base.byte_size_of_file = TConcordanceEntry::kUnknownFileSize;
  line.base.conc_line_chars = static_cast<int32_t>(text.size());
  // Reading a stream works out the per cent of lines that lack one. With the flag set, a line
  // comes back with the value it was saved with.
  line.base.has_percent = true;
  // Without this mark the statistics columns answer kNoValue, whatever the extra fields hold.
  line.base.ExtraLinevueEntryDatNum = TLinevueEntryRecBase::kExtraKind;
  std::vector<TSortInfoRec> left;
  for (size_t w = 0; w < words.size(); ++w) {
    // The node is at 50 and each word one position further: with node 7, word 0 is at 50 + 0 − 7 =
    // 43.
    const int32_t p = NodePosition + static_cast<int32_t>(w) - static_cast<int32_t>(node);
    TSortInfoRec r{static_cast<int16_t>(words[w].first - mid), static_cast<int16_t>(words[w].second), 0, 0};
    // Words farther away than the span range get no entry, though they stay in the text of the
    // line.
    if (p < kLowestSpanPosition || p > kHighestSpanPosition) continue;
    if (p >= kFirstFixedPosition && p <= kLastFixedPosition) line.base.Fixed(p) = r;
    else if (p < kFirstFixedPosition) left.push_back(r);
    else line.other_right_collocs.Add(r);
  }
  for (const TSortInfoRec& r : left) line.other_left_collocs.Add(r);  // already farthest first
  return line;
}

struct Fixture {
  // Lines refer to these as texts 1 and 2. Text 2 has no word count, which the per cent test uses.
  Fixture() : doc(&holder), list(&holder, &doc) {
    doc.AddText("/corpus/a.txt", 200);
    doc.AddText("/corpus/b.txt", 0);
  }
  // Adds a line; answers its entry.
  TConcordanceEntry& Add(std::u16string_view text, size_t node, int32_t text_number = 1, uint32_t byte_position = 0) {
    // The reference points into the list. Tests keep it while they add more lines, so an entry
    // must not move when the list grows.
    return *list.At(list.AddLine(LineOf(text, node, text_number, byte_position)));
  }
  std::u16string Node(int32_t row) const { return NodeWordOfLine(list.At(row)->fData.conc_line, list.At(row)->fData); }
  std::vector<std::u16string> Nodes() const {
    std::vector<std::u16string> r;
    for (int32_t i = 0; i < list.Count(); ++i) r.push_back(Node(i));
    return r;
  }
  // Members are built in this order and destroyed in reverse, so the holder and the document
  // outlive the list that has pointers to them.
  TCVBaseHolder holder;
  TFakeDocument doc;
  TConcordanceList list;
};

// --- Lines and small answers ---

TEST(TConcordanceList, AddKeepsTheFattestHitAndRemoveForgetsTheLastLine) {
  Fixture f;
  f.Add(u"a cat sat", 1);
  f.Add(u"a mouse ran", 1);
  f.Add(u"an ox ran", 1);
  // "mouse" has 5 characters, and adding the shorter "ox" after it does not lower the value.
  EXPECT_EQ(f.list.fFattest_hit, 5);
  TLinevueEntryRec rec;
  ASSERT_TRUE(f.list.LinevueData(1, false, rec));
  EXPECT_EQ(rec.conc_line, u"a mouse ran");
  // LinevueData remembers the row it last answered. Removing a line shifts the rows behind it, so
  // the remembered row has to go back to −1.
  EXPECT_EQ(f.list.last_LinevueEntry, 1);
  f.list.Remove(1);
  EXPECT_EQ(f.list.Count(), 2);
  EXPECT_EQ(f.list.last_LinevueEntry, -1);
  EXPECT_FALSE(f.list.LinevueData(2, false, rec));
}

TEST(TConcordanceList, FixedAnswersOfTheList) {
  Fixture f;
  EXPECT_TRUE(f.list.CanDeleteRandomly());
  EXPECT_EQ(f.list.Cumulative_distinguisher(), -1);
  EXPECT_EQ(f.list.PredefinedSetColumnNumber(), 2);
  // Column 1, the line itself, is the one column of these 17 that can't be selected for the status
  // bar.
  for (int32_t c = 0; c <= 16; ++c) EXPECT_EQ(f.list.ColumnCanSelectForStatusbar(c), c != 1) << c;
  EXPECT_EQ(f.list.fcurrentsort_span, 50);
  EXPECT_EQ(f.list.fsearch_words_to_seek, 1);
  EXPECT_EQ(f.list.GetSortSystem(0), TConcordanceList::kSortFilename);
  EXPECT_TRUE(f.list.GetSortAscending(0));
}

TEST(TConcordanceList, EntriesWantedReachedRoundsTheProduct) {
  struct Case { int32_t seek; double perWord; int32_t lines; bool reached; };
  // The wanted number is seek times perWord, rounded: 2 × 1.3 = 2.6 asks for 3 lines. 2.5 also
  // asks for 3, so rounding halves to the even number would wrongly be content with 2. A product
  // of 0 is reached by an empty list.
  const Case cases[] = {{1, 3, 3, true}, {1, 3, 2, false}, {2, 1.5, 3, true}, {2, 1.3, 3, true},
                        {2, 1.3, 2, false}, {3, 0, 0, true}, {1, 2.5, 2, false}};
  for (const Case& c : cases) {
    Fixture f;
    f.list.fsearch_words_to_seek = c.seek;
    for (int32_t i = 0; i < c.lines; ++i) f.Add(u"x y", 0);
    EXPECT_EQ(f.list.EntriesWantedReached(c.perWord), c.reached) << c.seek << " " << c.perWord << " " << c.lines;
  }
}

TEST(TConcordanceList, DetailsNameTheSearchWords) {
  Fixture f;
  f.doc.typed = {u"cat", u"dog*"};
  const std::vector<std::u16string> lines = f.list.DetailsOfCurrentSettings();
  ASSERT_FALSE(lines.empty());
  // The search words stand together in the last line, parted by blanks.
  EXPECT_EQ(lines.back(), u"search word: cat dog*");
  EXPECT_EQ(f.list.SearchWordsAsStringlist(), f.doc.typed);
}

TEST(TConcordanceList, UnknownAverageWordFrequencyWhenALineHasNoContextWords) {
  Fixture f;
  TConcordanceEntry& a = f.Add(u"a cat", 1);
  // The first line has a context word and the second none; one line without any is enough to
  // change the answer.
  a.fData.other_context_words.Add({0, 1, 0, 0});
  EXPECT_FALSE(f.list.AnyUnknownAverageWordFrequency());
  f.Add(u"a dog", 1);
  EXPECT_TRUE(f.list.AnyUnknownAverageWordFrequency());
}

TEST(TConcordanceList, ChangeTagColoursRecoloursEveryLine) {
  Fixture f;
  TTagsToKeepList saved(1033, 1252);
  TStoredTagRec t;
  t.tag = u"<a>";
  t.foreground_colour = 0x112233;
  t.background_colour = 0x445566;
  saved.Add(t);
  // The tag's number 1 stands for the first tag of the saved list. Both colours start at 0, so the
  // expected pair can only come from that list.
  for (int i = 0; i < 2; ++i) f.Add(u"<a> cat", 1).fData.tag_positions_in_line.Add({3, 0, {0, 0}, 1});
  f.list.ChangeTagColours(saved);
  EXPECT_TRUE(f.doc.coloursChanged);
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(f.list.At(i)->fData.tag_positions_in_line.Item(0).tag_colours, (std::array<int32_t, 2>{0x112233, 0x445566}));
}

// --- Words at positions ---

TEST(TConcordanceList, WordAtPositionTakesWholeWordsInsideTheLine) {
  Fixture f;
  // LineOf splits at blanks, so the stored words are "two," and "four." with their punctuation;
  // leaving it out is up to WordAtPosition. With a limit of 18, "four" does not count because it
  // ends behind character 18.
  TConcordanceEntry& line = f.Add(u"one two, three four.", 2);
  struct Case { int32_t position; int32_t limit; bool found; std::u16string word; };
  const Case cases[] = {
      {50, -1, true, u"three"}, {49, -1, true, u"two"},  // trailing comma left out
      {51, -1, true, u"four"},  {48, -1, true, u"one"},  {52, -1, false, u""},
      {51, 18, false, u""},     // ends after the limit
      {102, -1, false, u""},    {-1, -1, false, u""},
  };
  for (const Case& c : cases) {
    TPositionWord w;
    // Starts as true to show that the call sets it to false, also when it finds no word.
    bool lemmatised = true;
    EXPECT_EQ(f.list.WordAtPosition(line, c.position, w, lemmatised, c.limit), c.found) << c.position;
    EXPECT_EQ(w.word, c.word) << c.position;
    EXPECT_FALSE(lemmatised);
  }
}

TEST(TConcordanceList, WordAtPositionSkipsTheTagsOfATaggedNode) {
  Fixture f;
  TConcordanceEntry& line = f.Add(u"a <b>cat</b> sat", 1);
  // The stored node is the whole "<b>cat</b>". The flag is what tells the list to take its tags
  // off.
  line.fData.base.sw_contains_a_tag = true;
  TPositionWord w;
  bool lemmatised = false;
  ASSERT_TRUE(f.list.WordAtPosition(line, 50, w, lemmatised));
  EXPECT_EQ(w.word, u"cat");
}

TEST(TConcordanceList, WordAtPositionGivesHeadWordsExceptAtTheNode) {
  Fixture f;
  f.doc.lemmas = {{u"went", u"go"}, {u"cats", u"cat"}};
  TConcordanceEntry& line = f.Add(u"cats went home", 1);
  TPositionWord w;
  bool lemmatised = false;
  ASSERT_TRUE(f.list.WordAtPosition(line, 49, w, lemmatised));
  EXPECT_EQ(w.word, u"cat");
  EXPECT_TRUE(lemmatised);
  // At the node the word stays as it is in the text, "went", though lemmatised still says that a
  // head word exists. To the left and right the head word takes the word's place.
  ASSERT_TRUE(f.list.WordAtPosition(line, 50, w, lemmatised));
  EXPECT_EQ(w.word, u"went");
  EXPECT_TRUE(lemmatised);
  ASSERT_TRUE(f.list.WordAtPosition(line, 51, w, lemmatised));
  EXPECT_EQ(w.word, u"home");
  EXPECT_FALSE(lemmatised);
}

TEST(TConcordanceList, WordAtPositionReadsTheOverflowLists) {
  Fixture f;
  // With seven words on each side, "w1" is at 43 and "r7" at 57, both outside the fixed positions
  // 45 to 55. A look-up that read the fixed array alone would find neither.
  TConcordanceEntry& line = f.Add(u"w1 w2 w3 w4 w5 w6 w7 node r1 r2 r3 r4 r5 r6 r7", 7);
  TPositionWord w;
  bool lemmatised = false;
  ASSERT_TRUE(f.list.WordAtPosition(line, 43, w, lemmatised));
  EXPECT_EQ(w.word, u"w1");
  ASSERT_TRUE(f.list.WordAtPosition(line, 57, w, lemmatised));
  EXPECT_EQ(w.word, u"r7");
}

// --- Header clicks and sorting ---

TEST(TConcordanceList, HeaderColumnsChooseSortCodesByStage) {
  Fixture f;
  // first is the code for stage 0 and later the one for stages 1 and 2. Columns 5 to 12 form pairs
  // whose codes change places on the later stages: column 5 gives 19 and then 20, column 6 gives
  // 20 and then 19. Clicking the same column for two stages so sorts by both fields of a unit.
  struct Case { int32_t column; int32_t first; int32_t later; };
  const Case cases[] = {{1, 0, 0},   {2, 12, 12},  {3, 15, 17},  {4, 18, 18},  {5, 19, 20},  {6, 20, 19},
                        {7, 21, 22}, {8, 22, 21},  {9, 23, 24},  {10, 24, 23}, {11, 25, 26}, {12, 26, 25},
                        {13, 13, 18}, {14, 14, 14}, {15, 17, 17}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.list.HeaderColumnToSortNeeded(0, c.column), c.first) << c.column;
    EXPECT_EQ(f.list.HeaderColumnToSortNeeded(1, c.column), c.later) << c.column;
    EXPECT_EQ(f.list.HeaderColumnToSortNeeded(2, c.column), c.later) << c.column;
  }
}

TEST(TConcordanceList, SortSpanFromSortMapsCodesToPositions) {
  // Codes 0 to 10 stand for positions 45 to 55, so a code plus 45 is its position. Codes outside
  // that range give 101, the value that the highlight tests use for no single position.
  EXPECT_EQ(SortSpanFromSort(0), 45);
  EXPECT_EQ(SortSpanFromSort(4), 49);
  EXPECT_EQ(SortSpanFromSort(5), 50);
  EXPECT_EQ(SortSpanFromSort(10), 55);
  EXPECT_EQ(SortSpanFromSort(11), 101);
  EXPECT_EQ(SortSpanFromSort(-1), 101);
}

TEST(TConcordanceList, SortsByNodeThenFirstRightWord) {
  Fixture f;
  const std::vector<std::u16string> texts = {u"x dog ran", u"x cat sat", u"x ant ate", u"x cat ate", u"x bee hid"};
  for (const auto& t : texts) f.Add(t, 1);
  // Code 5 is the node and 6 the word after it.
  f.list.Set2Sorts(5, 6);
  f.list.DoASort(1, 0, f.list.Count() - 1);
  std::vector<std::u16string> expected = texts;
  // Comparing the rest of the line after "x " gives the same order as comparing word by word,
  // because every word there has three letters.
  std::sort(expected.begin(), expected.end(), [](const std::u16string& a, const std::u16string& b) {
    return a.substr(2) < b.substr(2);  // node, then the word after it
  });
  std::vector<std::u16string> got;
  for (int32_t i = 0; i < f.list.Count(); ++i) got.push_back(f.list.At(i)->fData.conc_line);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(f.list.SortSetByStages());
  // Setting the sorts also writes them to the document's settings, so both have to agree.
  EXPECT_EQ(f.doc.settings.Get(TConcSettingsRec32::SortStages, 0), 5);
  EXPECT_EQ(f.doc.settings.Get(TConcSettingsRec32::SortStages, 1), 6);
}

TEST(TConcordanceList, NumericSortCodesOrderByTheirField) {
  // Each case fills just the field its code should sort by. The words "w10" to "w50" name the
  // values, so the order of the nodes shows the order of the field.
  struct Case { int32_t code; void (*set)(TLinevueEntryRecBase&, int32_t); };
  const Case cases[] = {
      {14, [](TLinevueEntryRecBase& b, int32_t v) { b.textfile_date = 40000.0 + v; }},
      {16, [](TLinevueEntryRecBase& b, int32_t v) { b.tag_context_distance_from_SW = v; }},
      {17, [](TLinevueEntryRecBase& b, int32_t v) { b.percent_of_file = 0.5f * v; }},
      {18, [](TLinevueEntryRecBase& b, int32_t v) { b.word_num = v; }},
      {19, [](TLinevueEntryRecBase& b, int32_t v) { b.extras.SetUnitNumber(1, v); }},
      {25, [](TLinevueEntryRecBase& b, int32_t v) { b.extras.SetUnitNumber(4, v); }},
      {27, [](TLinevueEntryRecBase& b, int32_t v) { b.concordance_line_mean_word_rank = v; }},
      {30, [](TLinevueEntryRecBase& b, int32_t v) { b.byte_position = static_cast<uint32_t>(v); }},
  };
  // The values differ from each other, so no tie can hide a wrong direction, and they are in
  // neither rising nor falling order.
  const int32_t values[] = {30, 10, 50, 20, 40};
  for (const Case& c : cases) {
    for (bool ascending : {true, false}) {
      Fixture f;
      for (int32_t v : values) c.set(f.Add(U16("w" + std::to_string(v)), 0).fData.base, v);
      f.list.Set1Sort(0, c.code);
      f.list.SetSortAscending(0, ascending);
      f.list.DoASort(-1, 0, f.list.Count() - 1);
      std::vector<std::u16string> expected = ascending ? std::vector<std::u16string>{u"w10", u"w20", u"w30", u"w40", u"w50"}
                                                       : std::vector<std::u16string>{u"w50", u"w40", u"w30", u"w20", u"w10"};
      EXPECT_EQ(f.Nodes(), expected) << c.code << " " << ascending;
    }
  }
}

TEST(TConcordanceList, SortsByShareOfTheTextUnit) {
  // Place and size are both lowered by one before the division: (5 − 1) / (11 − 1) is 40 per cent,
  // (2 − 1) / (21 − 1) is 5 and (10 − 1) / (11 − 1) is 90.
  Fixture f;
  // place, size: lowered by one above 1, then place as a share of size.
  const std::pair<int32_t, int32_t> stats[] = {{5, 11}, {2, 21}, {10, 11}};  // 40%, 5%, 90%
  const char16_t* names[] = {u"mid", u"early", u"late"};
  for (int i = 0; i < 3; ++i) {
    TLinevueEntryRecBase& b = f.Add(names[i], 0).fData.base;
    b.extras.SetPlaceInUnit(2, stats[i].first);
    b.extras.SetUnitSize(2, stats[i].second);
  }
  f.list.Set1Sort(0, 22);
  f.list.DoASort(-1, 0, 2);
  EXPECT_EQ(f.Nodes(), (std::vector<std::u16string>{u"early", u"mid", u"late"}));
}

TEST(TConcordanceList, SortsByFileNameCategoryTagContextAndLineText) {
  Fixture f;
  // The first line belongs to text 2, b.txt, and the second to text 1, a.txt. File name, tag
  // context and line text put "yy" first while the category puts "zz" first, so the order has to
  // turn round between the cases.
  TConcordanceEntry& a = f.Add(u"zz aa", 0, 2);
  TConcordanceEntry& b = f.Add(u"yy bb", 0, 1);
  a.SetCategoryString(u"alpha");
  b.SetCategoryString(u"beta");
  a.fData.tag_context = u"<t2>";
  b.fData.tag_context = u"<t1>";
  struct Case { int32_t code; std::u16string first; };
  const Case cases[] = {{13, u"yy"}, {12, u"zz"}, {15, u"yy"}, {29, u"yy"}};
  for (const Case& c : cases) {
    f.list.Set1Sort(0, c.code);
    f.list.DoASort(-1, 0, 1);
    EXPECT_EQ(f.Node(0), c.first) << c.code;
  }
}

TEST(TConcordanceList, SortCodeAbove30ChangesNoCompare) {
  Fixture f;
  for (int32_t v : {3, 1, 2}) f.Add(U16("w" + std::to_string(v)), 0).fData.base.word_num = v;
  f.list.Set1Sort(0, TConcordanceList::kSortWordNumber);
  // The code is stored and reported as 31, but the comparison chosen before it stays in force, and
  // the lines still sort by word number.
  f.list.Set1Sort(0, 31);
  EXPECT_EQ(f.list.GetSortSystem(0), 31);
  EXPECT_EQ(f.doc.settings.Get(TConcSettingsRec32::SortStages, 0), 31);
  f.list.DoASort(-1, 0, 2);
  EXPECT_EQ(f.Nodes(), (std::vector<std::u16string>{u"w1", u"w2", u"w3"}));
}

TEST(TConcordanceList, CaseByteOfAStageDecidesWhetherCaseCounts) {
  for (uint8_t caseByte : {uint8_t{0}, uint8_t{1}}) {
    Fixture f;
    // A case byte of 0 means that case is ignored, and the list then sets bit 1 in the compare
    // flags of the stage. The two have opposite senses.
    f.doc.caseBytes[0] = caseByte;
    // The word numbers fall in the order of adding, so neither expected order can come from a sort
    // that did nothing.
    f.Add(u"x cat 2", 1).fData.base.word_num = 2;
    f.Add(u"x Cat 1", 1).fData.base.word_num = 1;
    f.Add(u"x cat 0", 1).fData.base.word_num = 0;
    f.list.Set2Sorts(5, TConcordanceList::kSortWordNumber);
    f.list.DoASort(1, 0, 2);
    EXPECT_EQ(f.list.fSpecialCmpFlags[0] & 1u, caseByte == 0 ? 1u : 0u);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < 3; ++i) order.push_back(f.list.At(i)->fData.base.word_num);
    // Ignoring case the word number decides; with case, the lower-case "cat" lines come first.
    EXPECT_EQ(order, caseByte == 0 ? (std::vector<int32_t>{0, 1, 2}) : (std::vector<int32_t>{0, 2, 1})) << int(caseByte);
  }
}

TEST(TConcordanceList, SortDefaultsAndAlphabeticalOrder) {
  Fixture f;
  f.Add(u"x dog b", 1);
  f.Add(u"b cat x", 1);
  f.Add(u"a cat x", 1);
  // Descending is set first to show that the next call turns the direction back as well as
  // choosing the codes.
  f.list.SetSortAscending(0, false);
  f.list.SortAlphabeticallyAscending();
  // Codes 5 and 4 are the node and the word before it. The two "cat" lines therefore go by their
  // left word, "a" before "b".
  EXPECT_EQ(f.list.GetSortSystem(0), 5);
  EXPECT_EQ(f.list.GetSortSystem(1), 4);
  EXPECT_TRUE(f.list.GetSortAscending(0));
  std::vector<std::u16string> got;
  for (int32_t i = 0; i < 3; ++i) got.push_back(f.list.At(i)->fData.conc_line);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"a cat x", u"b cat x", u"x dog b"}));
  f.list.EnsureAlphabeticalAscendingSort();
  // This call chooses other codes than SortAlphabeticallyAscending: 13 first and 18 second.
  EXPECT_EQ(f.list.GetSortSystem(0), 13);
  EXPECT_EQ(f.list.GetSortSystem(1), 18);
  // Only the second stage is named here; it goes back to 4, the first word on the left.
  f.list.SetSecondSortAsWordSort();
  EXPECT_EQ(f.list.GetSortSystem(1), 4);
}

TEST(TConcordanceList, StageDirectionsFollowTheirCodes) {
  struct Case { int32_t code; bool ascending; };
  // Of these codes the word positions, 11, 28 and 29 sort upwards. 12 to 27 as far as listed, and
  // 30, sort downwards.
  const Case cases[] = {{0, true}, {10, true}, {11, true}, {12, false}, {13, false}, {18, false},
                        {27, false}, {28, true}, {29, true}, {30, false}};
  for (const Case& c : cases) {
    Fixture f;
    f.list.SetThreeSorts(c.code, c.code, c.code);
    f.list.SetSortDirectionsFromCodes();
    for (int32_t l = 0; l < 3; ++l) EXPECT_EQ(f.list.GetSortAscending(l), c.ascending) << c.code;
  }
}

// --- Highlighting ---

TEST(TConcordanceList, HighlightCountsTheCollocateWithinTheBounds) {
  Fixture f;
  f.list.HighlightRec.colloc_w = u"the";
  // "the" is at 48, 51 and 54, once with a capital, which counts too. A span of 101 searches every
  // position unless only_left or only_right narrows it; another span looks at that one position,
  // so 52, "dog", gives 0.
  TConcordanceEntry& line = f.Add(u"the cat saw The dog and the bird", 2);  // node "saw"
  struct Case { int32_t span; bool onlyLeft; bool onlyRight; int32_t count; std::vector<size_t> at; };
  const Case cases[] = {{101, false, false, 3, {48, 51, 54}}, {101, true, false, 1, {48}},
                        {101, false, true, 2, {51, 54}},      {51, false, false, 1, {51}},
                        {52, false, false, 0, {}}};
  for (const Case& c : cases) {
    f.list.HighlightRec.span_pos = c.span;
    f.list.HighlightRec.only_left = c.onlyLeft;
    f.list.HighlightRec.only_right = c.onlyRight;
    // Each case has to start from an empty set of positions, since the same entry is counted again
    // and again.
    line.ClearHighlight();
    EXPECT_EQ(f.list.HighlightCount(line), c.count) << c.span;
    std::vector<size_t> at;
    for (size_t p = 0; p < line.fhighlightnumAndPos.Highlight_span_pos_set.size(); ++p)
      if (line.fhighlightnumAndPos.Highlight_span_pos_set.test(p)) at.push_back(p);
    EXPECT_EQ(at, c.at) << c.span;
  }
}

TEST(TConcordanceList, HighlightStopsAtAMissingWord) {
  Fixture f;
  f.list.HighlightRec.colloc_w = u"z";
  TConcordanceEntry& line = f.Add(u"z a node b z", 2);
  // "z" is at 48 and 52. With position 51 empty, the count to the right ends there and does not
  // reach 52, even when 52 is the very position asked for.
  line.fData.base.Fixed(51).coll_length = 0;  // no word right of the node
  EXPECT_EQ(f.list.HighlightCount(line), 1);
  f.list.HighlightRec.span_pos = 52;
  line.ClearHighlight();
  EXPECT_EQ(f.list.HighlightCount(line), 0);
}

TEST(TConcordanceList, CompleteResortByHighlightRecountsEveryLine) {
  Fixture f;
  f.list.HighlightRec.colloc_w = u"of";
  f.Add(u"x one y", 1);
  f.Add(u"of two of", 1);
  f.Add(u"of three y", 1);
  f.list.Set1Sort(0, TConcordanceList::kSortHighlight);
  f.list.SetSortAscending(0, false);
  // The counts are not set beforehand, so the order 2, 1, 0 shows that the call counts each line
  // before it sorts.
  f.list.CompleteResort(1);
  EXPECT_EQ(f.Nodes(), (std::vector<std::u16string>{u"two", u"three", u"one"}));
  f.list.ClearHighlightCollocFreqs();
  // −1 means not counted, which differs from a count of 0.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(f.list.At(i)->fhighlightnumAndPos.Highlight_number, -1);
}

// --- Cells ---

TEST(TConcordanceList, DisplayTextShowsInternalCharactersAndCentresTheNode) {
  Fixture f;
  // For display \x19 and \x18 become "<" and ">" and \x01 becomes a blank. Each is one character
  // for one, so the node stays at 9.
  f.Add(u"ab\x19i\x18\x01" u"cd node ef", 1);  // node at 9
  TGrid_data_rec cell;
  struct Case { int32_t width; std::u16string text; int32_t centre; };
  const Case cases[] = {
      {6, u"cd nod", 3},           // from 9 − 3 for 6 characters
      {30, std::u16string(6, u' ') + u"ab<i> cd node ef ", 15},  // 15 − 9 blanks first
      {18, u"ab<i> cd node ef ", 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.list.DisplayTextOfLine(0, c.width, cell), c.text) << c.width;
    EXPECT_EQ(cell.fCentrePos, c.centre) << c.width;
    // The length is that of the whole node, even for width 6, where only "nod" fits.
    EXPECT_EQ(cell.fCentreLength, 4);
  }
}

TEST(TConcordanceList, DisplayTextStopsWhereTheSourceTextEnds) {
  Fixture f;
  TConcordanceEntry& line = f.Add(u"aa node bb cc", 1);
  line.fData.base.byte_position = 100;
  // Bytes left from the hit: 114 − 100 = 14, or 7 characters of two bytes. The text is centred at
  // 50 and "aa " stands before the node, so the comparison starts at 50 − 3.
  line.fData.base.byte_size_of_file = 100 + 2 * 7;  // "node bb" is all that follows in UTF-16
  TGrid_data_rec cell;
  EXPECT_EQ(f.list.DisplayTextOfLine(0, 100, cell).substr(50 - 3), u"aa node bb ");
  line.fData.base.byte_size_of_file = 50;  // a hit past the end cuts at the node, never before
  EXPECT_EQ(f.list.DisplayTextOfLine(0, 100, cell).substr(50 - 3), u"aa ");
}

TEST(TConcordanceList, BlankedNodesTakeTheFattestHitsRoom) {
  Fixture f;
  f.Add(u"aa cat bb", 1);
  // "horse" makes the fattest hit 5 characters, so both lines show 5 blanks plus one on each side.
  // Blanks of each node's own length would give away which word was there.
  f.Add(u"aa horse bb", 1);
  f.doc.settings.Set(TConcSettingsRec32::Blanking, 1);
  f.doc.settings.Set(TConcSettingsRec32::CharactersPerLine, 0);  // no centring
  TGrid_data_rec cell;
  EXPECT_EQ(f.list.DisplayTextOfLine(0, 0, cell), u"aa       bb ");
  EXPECT_EQ(f.list.DisplayTextOfLine(1, 0, cell), u"aa       bb ");
  EXPECT_EQ(f.list.At(0)->fData.conc_line, u"aa cat bb");  // the stored line is not changed
  TGrid_data_rec name;
  // With blanking on, the file name column stays empty as well, and it comes back when blanking is
  // off.
  f.list.DrawgridDataRec(13, 0, name, f.list.GridKind());
  EXPECT_TRUE(name.fText.empty());
  f.doc.settings.Set(TConcSettingsRec32::Blanking, 0);
  TGrid_data_rec shown;
  f.list.DrawgridDataRec(13, 0, shown, f.list.GridKind());
  EXPECT_EQ(shown.fText, u"a.txt");
}

TEST(TConcordanceList, StatisticsColumnsShowNoValueWithoutExtraData) {
  Fixture f;
  TLinevueEntryRecBase& b = f.Add(u"a", 0).fData.base;
  // Column 9 shows the number of unit 3 and column 10 its size less one, 21 − 1 = 20. With
  // show_shares column 10 gives the place instead, (6 − 1) of 20, which is 25 per cent.
  b.extras.SetUnitNumber(3, 7);
  b.extras.SetPlaceInUnit(3, 6);
  b.extras.SetUnitSize(3, 21);
  TNumericalData n;
  f.list.NumericalData(9, 0, n);
  EXPECT_FLOAT_EQ(n.fValue, 7);
  f.list.NumericalData(10, 0, n);
  EXPECT_FLOAT_EQ(n.fValue, 20);  // the size lowered by one
  EXPECT_EQ(n.fLabel, u"tokens");
  f.list.show_shares = true;
  f.list.NumericalData(10, 0, n);
  EXPECT_FLOAT_EQ(n.fValue, 25);  // 5 of 20 as a per cent
  // The fields keep their values and only the mark is taken away, so the kNoValue answers come
  // from the mark.
  b.ExtraLinevueEntryDatNum = 0;
  for (int32_t c = 5; c <= 12; ++c) {
    f.list.NumericalData(c, 0, n);
    EXPECT_FLOAT_EQ(n.fValue, kNoValue) << c;
  }
}

TEST(TConcordanceList, SearchWordHitsBecomeTheSetColumn) {
  Fixture f;
  f.Add(u"the big cat sat", 2);
  f.Add(u"one dog", 1);
  // The node's own word becomes the category, whatever its position in the line.
  f.list.CopySearchWordHitsToSetColumn();
  EXPECT_EQ(f.list.GetACategoryString(0), u"cat");
  EXPECT_EQ(f.list.GetACategoryString(1), u"dog");
}

TEST(TConcordanceList, FindWordFindsALineInAnyOrder) {
  Fixture f;
  for (const char16_t* t : {u"a dog", u"z ant", u"m cat", u"b bee"}) f.Add(t, 1);
  // After this sort the line texts run z, b, m, a. A search that relied on alphabetical order of
  // the texts would miss some of them, so each must be found at its own row.
  f.list.Set1Sort(0, 5);  // by node: ant bee cat dog, line texts z b m a
  f.list.DoASort(1, 0, 3);
  ASSERT_EQ(f.Nodes(), (std::vector<std::u16string>{u"ant", u"bee", u"cat", u"dog"}));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(f.list.Find_WordStr(f.list.At(i)->fData.conc_line, kCaseSensitive), i);
  EXPECT_EQ(f.list.Find_WordStr(u"q yak", kCaseSensitive), -1);
}

TEST(TConcordanceList, ExportedLineIsKeptWhole) {
  Fixture f;
  f.Add(u"a long left context before the node here", 7);
  // While exporting, the line is neither cut nor centred. The node's place is then its place in
  // the line, 36, and not half a width.
  f.list.exporting = true;
  TGrid_data_rec cell;
  f.list.DrawgridDataRec(1, 0, cell, f.list.GridKind());
  EXPECT_EQ(cell.fText, u"a long left context before the node here ");
  EXPECT_EQ(cell.fCentrePos, 36);  // "here"
  EXPECT_EQ(f.list.ExportedConcLineToTXT(cell), u"a long left context before the node here ");
}

TEST(TConcordanceList, ALineAsTextOnlyShowsTheLine) {
  Fixture f;
  f.Add(u"a\x01" u"b \x19p\x18", 0);
  // The control codes turn into the same characters as in the display, but no closing blank is
  // added. A row outside the list gives an empty string.
  EXPECT_EQ(f.list.ALineAsTextOnly(0), u"a b <p>");
  EXPECT_EQ(f.list.ALineAsTextOnly(5), u"");
}

// --- Coloured segments ---

using Spans = std::vector<std::tuple<int32_t, int32_t, int32_t>>;  // kind, start, length

// Colours are left out so that expectations stay short. In the cases below kind 1 is a context
// word, 2 a highlighted collocate, 3 the node, 4 and 5 the words of the first and second sort
// stage, and 7 a tag.
Spans SegmentsOf(const TConcordanceList& list) {
  Spans r;
  for (const TSortAndTagSegment& s : list.SortAndTagPosList.Items()) r.emplace_back(s.kind, s.start, s.length);
  return r;
}

// A fixture that shows lines uncentred, so segment places are places in the line.
struct ShownFixture : Fixture {
  ShownFixture() { doc.settings.Set(TConcSettingsRec32::CharactersPerLine, 0); }
  // Building the text also fills SortAndTagPosList, so SegmentsOf must be called after it and
  // describes the line last shown.
  std::u16string Shown(int32_t row, int32_t width = 0) {
    TGrid_data_rec cell;
    return list.DisplayTextOfLine(row, width, cell);
  }
};

TEST(TConcordanceList, SegmentsMarkNodeSortWordsAndContextWords) {
  ShownFixture f;
  TConcordanceEntry& line = f.Add(u"the big cat sat on", 2);
  // The start counts from the node: 8 + 8 = 16, where "on" begins.
  line.fData.other_context_words.Add({8, 2, 0, 0});  // "on", 8 after the node's start
  f.list.Set2Sorts(4, 6);                             // first left, first right
  EXPECT_EQ(f.Shown(0), u"the big cat sat on ");
  EXPECT_EQ(SegmentsOf(f.list), (Spans{{4, 4, 3}, {3, 8, 3}, {5, 12, 3}, {1, 16, 2}}));
  const TSortAndTagList* segments = f.list.SortAndTagList();
  EXPECT_EQ(segments, &f.list.SortAndTagPosList);
}

TEST(TConcordanceList, SegmentsFollowTheCentredText) {
  ShownFixture f;
  f.Add(u"the big cat sat on", 2);
  f.list.Set2Sorts(4, 6);
  // The window starts at 8 − 3 = 5, inside "big", so its segment loses the first letter and begins
  // at 0 with length 2. "sat" falls outside the window and has no segment.
  EXPECT_EQ(f.Shown(0, 6), u"ig cat");  // from 8 − 3
  EXPECT_EQ(SegmentsOf(f.list), (Spans{{4, 0, 2}, {3, 3, 3}}));
  // Half of 24 is 12 and the node is at 8, so 4 blanks come first and every segment moves by 4.
  EXPECT_EQ(f.Shown(0, 24), u"    the big cat sat on ");
  EXPECT_EQ(SegmentsOf(f.list), (Spans{{4, 8, 3}, {3, 12, 3}, {5, 16, 3}}));
  TGrid_data_rec cell;
  // The cell says 99 on purpose; the answer, 12, is where the node's segment starts.
  cell.fCentrePos = 99;
  EXPECT_EQ(f.list.ExportCentrePosition(cell), 12);
}

TEST(TConcordanceList, HighlightedCollocatesTakeTheNodesPlace) {
  ShownFixture f;
  f.list.HighlightRec.active = true;
  f.list.HighlightRec.colloc_w = u"the";
  f.Add(u"the cat saw the dog", 2);
  f.Add(u"a cat saw a dog", 2);
  // This line has the collocate at 0 and 12 and shows no node segment. The next line has no "the",
  // so its node is marked as usual.
  f.Shown(0);
  EXPECT_EQ(SegmentsOf(f.list), (Spans{{2, 0, 3}, {2, 12, 3}}));
  f.Shown(1);
  EXPECT_EQ(SegmentsOf(f.list), (Spans{{3, 6, 3}}));
}

TEST(TConcordanceList, TagsAreHiddenOrShownByTheirDisplayText) {
  struct Case { uint8_t display; std::u16string text; Spans segments; };
  const Case cases[] = {
      // Tags shown: two tag segments, the node after the leading tag.
      {0, u"a <b>cat</b> sat ", {{7, 2, 3}, {3, 5, 3}, {7, 8, 4}}},
      // Tag-file tags hidden: gone from the text, the node and the words after them move.
      {TConcordanceList::kDisplayHideTags, u"a cat sat ", {{3, 2, 3}}},
  };
  for (const Case& c : cases) {
    ShownFixture f;
    f.doc.settings.Set(TConcSettingsRec32::DisplayOptions, c.display);
    TConcordanceEntry& line = f.Add(u"a <b>cat</b> sat", 1);
    // The flag makes the node segment begin after the leading tag and end before the closing one:
    // 3 characters from 5, and not the 10 of "<b>cat</b>". With the tags hidden the 3 characters
    // of "<b>" are gone and the node starts at 2.
    line.fData.base.sw_contains_a_tag = true;
    line.fData.tag_positions_in_line.Add({3, 2, {0x0000FF, 0xFFFFFF}, 1});
    line.fData.tag_positions_in_line.Add({4, 8, {0x0000FF, 0xFFFFFF}, 1});
    EXPECT_EQ(f.Shown(0), c.text) << int(c.display);
    EXPECT_EQ(SegmentsOf(f.list), c.segments) << int(c.display);
  }
}

class TTagTextDocument : public TFakeDocument {
public:
  using TFakeDocument::TFakeDocument;
  // The answer for "<b>" is twice as long as the tag, which makes later places move; other tags
  // keep their text.
  std::u16string TagDisplayText(int32_t, std::u16string_view tag) const override {
    return tag == u"<b>" ? u"[bold]" : std::u16string(tag);
  }
};

TEST(TConcordanceList, ReplacedTagsMoveTheSegmentsAfterThem) {
  TCVBaseHolder holder;
  TTagTextDocument doc(&holder);
  doc.settings.Set(TConcSettingsRec32::CharactersPerLine, 0);
  TConcordanceList list(&holder, &doc);
  TLinevueEntryRec line = LineOf(u"a <b>cat sat", 1);
  line.base.sw_contains_a_tag = true;
  line.tag_positions_in_line.Add({3, 2, {1, 2}, 1});
  list.AddLine(line);
  // Sorting by file name marks no word in the line, so kind 4 doesn't occur and only kind 5 is
  // expected.
  list.Set2Sorts(TConcordanceList::kSortFilename, 6);  // the second stage marks "sat"
  TGrid_data_rec cell;
  EXPECT_EQ(list.DisplayTextOfLine(0, 0, cell), u"a [bold]cat sat ");
  // "[bold]" has 6 characters where "<b>" had 3, so "cat" moves from 5 to 8 and "sat" from 9 to
  // 12.
  EXPECT_EQ(SegmentsOf(list), (Spans{{7, 2, 6}, {3, 8, 3}, {5, 12, 3}}));
  EXPECT_EQ(list.SortAndTagPosList.Item(0).text_colour, 1);
  EXPECT_EQ(list.SortAndTagPosList.Item(0).background_colour, 2);
}

class TMarkerDocument : public TFakeDocument {
public:
  using TFakeDocument::TFakeDocument;
  // One character each, so that each marker moves what follows it by one.
  std::u16string SearchWordMarker() const override { return u"#"; }
  std::u16string ContextWordMarker() const override { return u"@"; }
};

TEST(TConcordanceList, MarkersGoBeforeTheNodeAndTheFirstContextWord) {
  TCVBaseHolder holder;
  TMarkerDocument doc(&holder);
  doc.settings.Set(TConcSettingsRec32::CharactersPerLine, 0);
  TConcordanceList list(&holder, &doc);
  TLinevueEntryRec line = LineOf(u"red cat on the mat", 1);
  // The context words are added out of text order. The marker goes before "red", which comes first
  // in the text, and not before "mat", which comes first in the list.
  line.other_context_words.Add({11, 3, 0, 0});  // "mat"
  line.other_context_words.Add({-4, 3, 0, 0});  // "red"
  list.AddLine(line);
  list.markers_wanted = true;
  TGrid_data_rec cell;
  EXPECT_EQ(list.DisplayTextOfLine(0, 0, cell), u"@red #cat on the mat ");
  // The node is at 4 in the stored line; the "@" before "red" and the "#" before the node itself
  // push it to 6.
  EXPECT_EQ(cell.fCentrePos, 6);  // both markers before the node
  EXPECT_EQ(list.SortAndTagPosList.NodeStart(), 6);
  list.markers_wanted = false;
  EXPECT_EQ(list.DisplayTextOfLine(0, 0, cell), u"red cat on the mat ");
}

TEST(TConcordanceList, SentenceOnlyCutsAtTheSentenceEnds) {
  // both says whether a sentence end was found on each side of the node. A side without one keeps
  // the line's own end, as in the second case, where the text before the node is shown from its
  // beginning.
  struct Case { std::u16string text; size_t node; std::u16string shown; bool both; };
  const Case cases[] = {
      {u"it ended. The cat sat down. Next one", 3, u"The cat sat down. ", true},
      {u"version 2.5 of cats now. And", 3, u"version 2.5 of cats now. ", false},  // "2.5" ends nothing
      {u"so. the cat sat", 2, u"so. the cat sat ", false},  // no capital after the stop
  };
  for (const Case& c : cases) {
    ShownFixture f;
    f.doc.settings.Set(TConcSettingsRec32::DisplayOptions, TConcordanceList::kDisplaySentenceOnly);
    f.Add(c.text, c.node);
    EXPECT_EQ(f.Shown(0), c.shown) << U8(c.text);
    // The result is kept on the entry, so it has to be read after the line was shown.
    EXPECT_EQ(f.list.At(0)->found_both_ends_of_sentence, c.both) << U8(c.text);
  }
}

TEST(TConcordanceList, SentenceOnlyKeepsTheNodeSegmentInPlace) {
  ShownFixture f;
  f.doc.settings.Set(TConcSettingsRec32::DisplayOptions, TConcordanceList::kDisplaySentenceOnly);
  f.Add(u"Done. A cat sat. More", 2);
  EXPECT_EQ(f.Shown(0), u"A cat sat. ");
  // "Done. " is cut off, so the node's segment moves from 8 to 2 along with the text.
  EXPECT_EQ(SegmentsOf(f.list), (Spans{{3, 2, 3}}));
}

TEST(TConcordanceList, TagStretchOnlyShowsEllipsesOutsideIt) {
  ShownFixture f;
  f.doc.settings.Set(TConcSettingsRec32::DisplayOptions, TConcordanceList::kDisplayTagStretchOnly);
  f.list.tag_string_only_on = u"<q>";
  f.list.tag_string_only_off = u"</q>";
  // The node is the word "cat</q>", inside the stretch. Outside it each letter becomes one
  // ellipsis and the blanks stay, so the text keeps its length and the node its place.
  f.Add(u"xy <q>a cat</q> zz", 2);
  EXPECT_EQ(f.Shown(0), u"\u2026\u2026 <q>a cat</q> \u2026\u2026 ");
}

// --- Stop list and merging ---

TEST(TConcordanceList, StopWordDeletesLinesWhoseNodeItIs) {
  Fixture f;
  f.Add(u"x The y", 1);
  f.Add(u"x cat y", 1);
  f.Add(u"x the y", 1);
  // "THE" takes both "The" and "the", although the call asks for a case-sensitive comparison.
  // Lines are marked as deleted and not removed, so the rows stay as they are.
  f.list.StopListWordFound(u"THE", kCaseSensitive, 10, 3, false, true);
  EXPECT_TRUE(f.list.GetDeleted(0));
  EXPECT_FALSE(f.list.GetDeleted(1));
  EXPECT_TRUE(f.list.GetDeleted(2));
  EXPECT_EQ(f.list.stoplist_tokens, 2);
  EXPECT_EQ(f.list.stoplist_types, 0);
  // The lines that match are already deleted and must not be counted a second time, so the tokens
  // stay at 2.
  f.list.StopListWordFound(u"the", kCaseSensitive, 10, 4, false, true);  // a second spelling
  EXPECT_EQ(f.list.stoplist_tokens, 2);
}

TEST(TConcordanceList, StopWordWithZeroTotalDoesNotDivideByZero) {
  Fixture f;
  f.Add(u"x the y", 1);
  // Both numbers are 0 here; the line must still be deleted.
  f.list.StopListWordFound(u"the", kCaseSensitive, 0, 0, false, true);
  EXPECT_TRUE(f.list.GetDeleted(0));
}

TEST(TConcordanceList, StopWordOf8BitTextIsConverted) {
  Fixture f;
  f.Add(u"x caf\u00e9 y", 1);
  // The last argument says that the word comes from 8-bit text, here with \xE9 as one unit, and it
  // has to match the é of the line.
  f.list.StopListWordFound(std::u16string(u"caf") + char16_t(0xE9), kCaseSensitive, 1, 0, false, false);
  EXPECT_TRUE(f.list.GetDeleted(0));
}

TEST(TConcordanceList, MergeRaisesTheOtherListsNumbers) {
  Fixture f;
  f.Add(u"a own", 1);
  TFakeDocument otherDoc(&f.holder);
  TConcordanceList other(&f.holder, &otherDoc);
  other.AddLine(LineOf(u"b one", 1, 1));
  // Numbers 0 and 3 show that a search word number of 0 is raised as well.
  other.At(0)->fData.base.sw_number = 0;
  other.AddLine(LineOf(u"b two", 1, 2));
  other.At(1)->fData.base.sw_number = 3;
  ASSERT_TRUE(f.list.MergeWith(other));
  EXPECT_TRUE(f.list.merged);
  EXPECT_EQ(other.Count(), 0);
  ASSERT_EQ(f.list.Count(), 3);
  EXPECT_EQ(f.list.At(0)->fData.base.filename_num_original, 1);
  // File and search word numbers of the other list rise by 0x1FFFFFFF, so its text 1 is not
  // mistaken for text 1 of this list. The lines this list already had keep their numbers.
  EXPECT_EQ(f.list.At(1)->fData.base.filename_num_original, 1 + 0x1FFFFFFF);
  EXPECT_EQ(f.list.At(2)->fData.base.filename_num_original, 2 + 0x1FFFFFFF);
  EXPECT_EQ(f.list.At(1)->fData.base.sw_number, 0x1FFFFFFF);
  EXPECT_EQ(f.list.At(2)->fData.base.sw_number, 3 + 0x1FFFFFFF);
  // The entries themselves change hands, so their parent must be the list that now owns them.
  EXPECT_EQ(f.list.At(2)->Parent(), &f.list);
}

TEST(TConcordanceList, RefusedMergeLeavesTheOtherListsNumbers) {
  Fixture f;
  TFakeDocument otherDoc(&f.holder);
  TConcordanceList other(&f.holder, &otherDoc);
  other.AddLine(LineOf(u"b one", 1, 2));
  // A busy list refuses to give up its lines. The refusal has to come before the numbers are
  // raised, or the other list would be left with numbers that fit no text.
  other.SetBusy(1);
  EXPECT_FALSE(f.list.MergeWith(other));
  EXPECT_FALSE(f.list.merged);
  EXPECT_EQ(other.At(0)->fData.base.filename_num_original, 2);
  EXPECT_EQ(f.list.Count(), 0);
}

// --- Stream form ---

std::vector<uint8_t> Saved(TConcordanceList& list) {
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s));
  return s.Data();
}

// Two lines that differ in text number, category, context words and word count, so that a field
// read at the wrong place shows up as a difference.
void FillForStream(Fixture& f) {
  TConcordanceEntry& a = f.Add(u"one cat sat", 1, 1, 40);
  a.SetCategoryString(u"animal");
  a.fData.base.word_num = 12;
  // 12 of the 200 words of text 1 make 6 per cent, so the value agrees with the word number.
  a.fData.base.percent_of_file = 6;
  a.fData.other_context_words.Add({4, 3, 0, 0});
  f.Add(u"a dog ran far", 1, 2, 90).fData.base.word_num = 3;
  // Two bytes far apart in the colour block, so a block that is shifted or cut short is noticed.
  f.list.fSpare_colours[0] = 0xAB;
  f.list.fSpare_colours[191] = 0xCD;
}

TEST(TConcordanceList, StreamRoundTripKeepsLinesAndColours) {
  Fixture f;
  FillForStream(f);
  f.list.Set1Sort(0, TConcordanceList::kSortWordNumber);
  const std::vector<uint8_t> bytes = Saved(f.list);
  EXPECT_EQ(f.list.GetVersionNumber(), 25);

  Fixture g;
  TMemoryStream in(bytes);
  ASSERT_TRUE(g.list.ReadFromStream(in));
  // Nothing may be left over, since leftover bytes would mean that reader and writer disagree on
  // the form.
  EXPECT_EQ(in.Remaining(), 0);
  ASSERT_EQ(g.list.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(g.list.At(i)->fData, f.list.At(i)->fData) << i;
    EXPECT_EQ(g.list.GetACategoryString(i), f.list.GetACategoryString(i)) << i;
  }
  EXPECT_EQ(g.list.fSpare_colours, f.list.fSpare_colours);
  EXPECT_EQ(g.list.fFattest_hit, 3);
  EXPECT_EQ(g.list.GetSortSystem(0), TConcordanceList::kSortWordNumber);
  // Saving what was read must give the same bytes, which also covers fields that no line above
  // compares.
  EXPECT_EQ(Saved(g.list), bytes);
}

TEST(TConcordanceList, TruncatedStreamReadsFalseAtEveryByte) {
  Fixture f;
  FillForStream(f);
  const std::vector<uint8_t> bytes = Saved(f.list);
  // The stream is cut after each number of bytes short of the whole. A failed read must leave no
  // lines behind, not even those that were complete before the cut.
  for (size_t n = 0; n < bytes.size(); ++n) {
    Fixture g;
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(g.list.ReadFromStream(in)) << n;
    EXPECT_EQ(g.list.Count(), 0) << n;
  }
}

TEST(TConcordanceList, OldFormatHasNoColours) {
  Fixture f;
  FillForStream(f);
  std::vector<uint8_t> bytes = Saved(f.list);
  // The colours are the last block of the stream, so cutting their size off the end gives the old
  // form.
  bytes.resize(bytes.size() - TConcordanceList::kSpareColoursSize);
  Fixture g;
  // The flag has to be set before reading: the list then does not look for the colours, where it
  // would otherwise fail as on a truncated stream.
  g.doc.v4 = true;
  TMemoryStream in(bytes);
  ASSERT_TRUE(g.list.ReadFromStream(in));
  EXPECT_EQ(g.list.Count(), 2);
  EXPECT_EQ(g.list.fSpare_colours[0], 0);
}

TEST(TConcordanceList, ReadingGivesPerCentPositionsFromWordCounts) {
  Fixture f;
  f.Add(u"a b", 0, 1).fData.base.word_num = 50;  // text a: 200 words
  f.Add(u"c d", 0, 2).fData.base.word_num = 7;   // text b: no word count
  f.Add(u"e f", 0, 9).fData.base.word_num = 7;   // a text outside the list
  // LineOf marks every line as having its per cent; without taking that back the reader would have
  // nothing to work out.
  for (int32_t i = 0; i < 3; ++i) f.list.At(i)->fData.base.has_percent = false;
  const std::vector<uint8_t> bytes = Saved(f.list);
  Fixture g;
  TMemoryStream in(bytes);
  ASSERT_TRUE(g.list.ReadFromStream(in));
  // 50 of 200 words is 25 per cent. A text with a count of 0, or one that the list of texts
  // doesn't have, gives 0.01 and no division by zero.
  EXPECT_FLOAT_EQ(g.list.At(0)->fData.base.percent_of_file, 25.0f);
  EXPECT_FLOAT_EQ(g.list.At(1)->fData.base.percent_of_file, 0.01f);
  EXPECT_FLOAT_EQ(g.list.At(2)->fData.base.percent_of_file, 0.01f);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(g.list.At(i)->fData.base.has_percent);
}

TEST(TConcordanceList, ReadingNotesUnknownTextsAndTagData) {
  Fixture f;
  f.Add(u"a b", 0, 1);
  // Saved before the second line is added, so this stream has a known text and no tags, and both
  // marks must stay false.
  std::vector<uint8_t> plain = Saved(f.list);
  Fixture g;
  TMemoryStream in(plain);
  ASSERT_TRUE(g.list.ReadFromStream(in));
  EXPECT_FALSE(g.list.Dud_CNC_Filenames_found);
  EXPECT_FALSE(g.list.fHasTagFileData);

  f.Add(u"<p> c", 1, 9).fData.tag_positions_in_line.Add({3, 0, {0, 0}, 1});  // text 9 is not in the list
  const std::vector<uint8_t> bytes = Saved(f.list);
  Fixture h;
  TMemoryStream in2(bytes);
  ASSERT_TRUE(h.list.ReadFromStream(in2));
  EXPECT_TRUE(h.list.Dud_CNC_Filenames_found);
  EXPECT_TRUE(h.list.fHasTagFileData);
}

TEST(TConcordanceList, RebuildGivesTextsTheirOriginalNumbers) {
  Fixture f;
  TFakeDocument& doc = f.doc;
  // Both texts start with 7, so a number that changes must have come from a line.
  for (int32_t i = 0; i < doc.texts.Count(); ++i) doc.texts.At(i)->data.other_data.set_zero_based_filename_num(7);
  f.Add(u"a b", 0, 2);
  f.Add(u"a b", 0, 40);  // out of range: nothing set
  f.list.RebuildFilenameFilenumbersFromConcLines();
  // The line of text 2 gives row 1 the number 2 − 1 = 1. No line names text 1, so row 0 keeps its
  // 7, and text 40 has no row to change.
  EXPECT_EQ(doc.texts.OriginalFilenumbers, (std::vector<int32_t>{7, 1}));
  // Once the numbers are known the lines no longer decide: row 1 keeps the 5 set here and does not
  // go back to 1.
  doc.texts.OriginalFilenumbersKnown = true;
  doc.texts.At(1)->data.other_data.set_zero_based_filename_num(5);
  f.list.RebuildFilenameFilenumbersFromConcLines();
  EXPECT_EQ(doc.texts.OriginalFilenumbers, (std::vector<int32_t>{7, 5}));
}

// --- Re-reading lines ---

struct TempFolder {
  TempFolder() {
    // The process number keeps parallel test runs apart and the counter keeps folders within one
    // run apart.
    path = fs::temp_directory_path() / ("conclist_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(path);
  }
  ~TempFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string p = (path / name).string();
    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before the path is handed out. Binary mode keeps line ends as given.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static inline int counter = 0;
  fs::path path;
};

std::string ReadAll(const std::string& p) {
  // A file that can't be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TConcordanceList, RereadRebuildsALineFromItsText) {
  TempFolder tmp;
  TCVBaseHolder holder;
  TFakeDocument doc(&holder);
  doc.AddText(tmp.File("t.txt", "text"));
  TConcordanceList list(&holder, &doc);
  TLinevueEntryRec line = LineOf(u"old cat", 1, 1, 3000);
  // The line has 100 characters and the re-read asks for 2100. A line that is already long, such
  // as the 5000 of a later test, is not read again.
  line.base.conc_line_chars = 100;
  list.AddLine(line);
  TLinevueEntryRec rec;
  ASSERT_TRUE(list.LinevueData(0, true, rec));
  EXPECT_EQ(rec.conc_line, u"reread line");
  EXPECT_EQ(rec.base.conc_line_chars, 2100);
  ASSERT_EQ(doc.rereads.size(), 1u);
  // The start is a byte position, so half the characters count double in UTF-16: 2100 / 2 × 2 =
  // 2100 bytes before the hit.
  EXPECT_EQ(doc.rereads[0].second, 3000 - 2100);  // half of 2100 characters, two bytes each
  EXPECT_EQ(doc.texts.GetFileStatus(0, true), kFilePresent);
  // The list must not stay busy after the re-read, since a busy list refuses a merge.
  EXPECT_EQ(list.BusyKind(), 0);
}

TEST(TConcordanceList, RereadStartsAtTheTextsBeginningNearItsStart) {
  TempFolder tmp;
  TCVBaseHolder holder;
  TFakeDocument doc(&holder);
  doc.AddText(tmp.File("t.txt", "text"));
  TConcordanceList list(&holder, &doc);
  // The hit is at byte 10, much less than half a line from the start, so the start is held at 0
  // instead of going negative, and fAtFileEdge notes it.
  list.AddLine(LineOf(u"old cat", 1, 1, 10));
  TLinevueEntryRec rec;
  ASSERT_TRUE(list.LinevueData(0, true, rec));
  EXPECT_EQ(doc.rereads.at(0).second, 0);
  EXPECT_TRUE(list.fAtFileEdge);
}

TEST(TConcordanceList, RereadOfAMissingTextMarksItAndKeepsTheLine) {
  struct Case { bool exists; uint8_t status; bool longLine; };
  // The first text does not exist and is found out; the second exists but is already marked as
  // missing, and that mark is believed; the third is fine but its line is long enough. In each
  // case the stored line is answered and the call still succeeds.
  const Case cases[] = {{false, kFileNotChecked, false}, {true, kFileMissing, false}, {true, kFileNotChecked, true}};
  for (const Case& c : cases) {
    TempFolder tmp;
    TCVBaseHolder holder;
    TFakeDocument doc(&holder);
    doc.AddText(c.exists ? tmp.File("t.txt", "text") : (tmp.path / "gone.txt").string());
    doc.texts.SetFileStatus(0, true, c.status);
    TConcordanceList list(&holder, &doc);
    TLinevueEntryRec line = LineOf(u"old cat", 1, 1, 3000);
    if (c.longLine) line.base.conc_line_chars = 5000;
    list.AddLine(line);
    TLinevueEntryRec rec;
    ASSERT_TRUE(list.LinevueData(0, true, rec));
    EXPECT_EQ(rec, line);
    EXPECT_TRUE(doc.rereads.empty());
    // For the long line the file is not looked at, so its status says nothing here.
    if (!c.longLine) {
      EXPECT_EQ(doc.texts.GetFileStatus(0, true), kFileMissing);
    }
  }
}

TEST(TConcordanceList, FailedRereadLeavesTheLineAsItWas) {
  TempFolder tmp;
  TCVBaseHolder holder;
  TFakeDocument doc(&holder);
  doc.AddText(tmp.File("t.txt", "text"));
  doc.rereadOk = false;
  TConcordanceList list(&holder, &doc);
  const TLinevueEntryRec line = LineOf(u"old cat", 1, 1, 3000);
  list.AddLine(line);
  TLinevueEntryRec rec;
  ASSERT_TRUE(list.LinevueData(0, true, rec));
  // The document changed the text of the line before it failed, so the list has to put back the
  // old line or work on a copy. Both the answer and the stored entry are compared.
  EXPECT_EQ(rec, line);
  EXPECT_EQ(list.At(0)->fData, line);
}

// --- Changing source texts ---

struct SourceFixture {
  // With 8-bit texts a byte position equals a character position in the ASCII files below, which
  // keeps the numbers easy to check.
  SourceFixture() : doc(&holder), list(&holder, &doc) { doc.unicode = false; }
  TConcordanceEntry& Add(std::u16string_view text, size_t node, int32_t text_number, uint32_t at) {
    return *list.At(list.AddLine(LineOf(text, node, text_number, at)));
  }
  // Declared first and so destroyed last: the files are still there while the list and the
  // document go.
  TempFolder tmp;
  TCVBaseHolder holder;
  TFakeDocument doc;
  TConcordanceList list;
};

TEST(TConcordanceList, SetCategoriesAreInsertedAsTagsAfterABackup) {
  SourceFixture f;
  const std::string original = "aaaa cat bbbb cat cccc";
  const std::string a = f.tmp.File("a.txt", original);
  const std::string b = f.tmp.File("b.txt", "zz cat");
  f.doc.AddText(a);
  f.doc.AddText(b);
  f.doc.AddText((f.tmp.path / "missing.txt").string());
  // The later hit is added first. The insertions must go by place in the text and not by row, or
  // the first tag would shift the second hit before it was used.
  f.Add(u"x cat y", 1, 1, 14).SetCategoryString(u"N");   // second "cat" of a
  f.Add(u"x cat y", 1, 1, 5).SetCategoryString(u"V");    // first "cat" of a
  f.Add(u"x cat y", 1, 2, 3);                            // no category: skipped
  f.Add(u"x cat y", 1, 3, 0).SetCategoryString(u"N");    // missing text: skipped
  EXPECT_EQ(f.list.ModifySourceTexts(mst_set, u"", u"", false), 2);
  EXPECT_EQ(ReadAll(a), "aaaa <ut_V/>cat bbbb <ut_N/>cat cccc");
  // The backup holds the text as it was before the first insertion. Text b has nothing to insert,
  // so it is neither changed nor backed up.
  EXPECT_EQ(ReadAll(a + ".original"), original);
  EXPECT_EQ(ReadAll(b), "zz cat");
  EXPECT_FALSE(fs::exists(b + ".original"));
  // Each line still points at its hit.
  EXPECT_EQ(ReadAll(a).substr(f.list.At(0)->fData.base.byte_position, 3), "cat");
  EXPECT_EQ(ReadAll(a).substr(f.list.At(1)->fData.base.byte_position - 7, 10), "<ut_V/>cat");
  // "<ut_V/>" has 7 bytes. The first hit moves past its own tag, 5 + 7 = 12, and the second past
  // both tags, 14 + 7 + 7 = 28.
  EXPECT_EQ(f.list.At(1)->fData.base.byte_position, 5u + 7u);
  EXPECT_EQ(f.list.At(0)->fData.base.byte_position, 14u + 7u + 7u);
}

TEST(TConcordanceList, InitialsGoIntoTheSetTag) {
  SourceFixture f;
  const std::string a = f.tmp.File("a.txt", "ab cd");
  f.doc.AddText(a);
  f.Add(u"x cd", 1, 1, 3).SetCategoryString(u"Q");
  EXPECT_EQ(f.list.ModifySourceTexts(mst_set, u"", u"MS", false), 1);
  // The initials become an attribute of the tag; with none given the tag has the category alone.
  EXPECT_EQ(ReadAll(a), "ab <ut_Q tid=\"MS\"/>cd");
}

TEST(TConcordanceList, MultiWordHitsAreJoinedWithTheMarker) {
  SourceFixture f;
  const std::string a = f.tmp.File("a.txt", "in New York City now");
  f.doc.AddText(a);
  f.doc.plain = {u"new york city", u"now"};
  TConcordanceEntry& hit = f.Add(u"in New York City now", 1, 1, 3);
  // The hit is 13 characters long, "New York City". LineOf alone would count only "New", and the
  // blanks to join lie inside this length.
  hit.fData.base.hit_characters = 13;
  TConcordanceEntry& single = f.Add(u"City now", 1, 1, 17);
  single.fData.base.sw_number = 1;  // a one-word search word: left alone
  // Each blank gives way to a marker of the same length, so no position moves. The count is of
  // tags inserted, which is why it is 0 although the text has changed.
  EXPECT_EQ(f.list.ModifySourceTexts(mst_search_word, u"_", u"", false), 0);  // no tag without initials
  EXPECT_EQ(ReadAll(a), "in New_York_City now");
  EXPECT_EQ(f.list.ModifySourceTexts(mst_search_word, u"", u"AB", false), 0);  // no marker
  // The blanks were joined by the first call, so the "+" finds none to replace and the tag is the
  // one change.
  EXPECT_EQ(f.list.ModifySourceTexts(mst_search_word, u"+", u"AB", false), 1);
  EXPECT_EQ(ReadAll(a), "in <ut_AB0/>New_York_City now");
  EXPECT_EQ(f.list.At(1)->fData.base.byte_position, 17u + 9u);  // "<ut_AB0/>"
}

TEST(TConcordanceList, JoiningInAUnicodeTextWithAByteOrderMarkStaysInsideTheHit) {
  SourceFixture f;
  f.doc.unicode = true;
  const std::string a = f.tmp.File("a.txt", Utf16LEWithBOM(u"in New York now"));
  f.doc.AddText(a);
  f.doc.plain = {u"new york"};
  // The two bytes of the mark come first and "in " takes 2 × 3 more, so the hit begins at byte 8.
  TConcordanceEntry& hit = f.Add(u"in New York now", 1, 1, 2 + 2 * 3);  // the mark, then "in "
  hit.fData.base.hit_characters = 8;
  // 8 characters are 16 bytes in this text. The blank inside "New York" is joined and the ones
  // around it are not, so the length has to be counted in characters from the hit.
  EXPECT_EQ(f.list.ModifySourceTexts(mst_search_word, u"_", u"I", false), 1);
  EXPECT_EQ(ReadAll(a), Utf16LEWithBOM(u"in <ut_I0/>New_York now"));
}

TEST(TConcordanceList, UnicodeInsertionMovesLaterHitsByTwoBytesACharacter) {
  SourceFixture f;
  f.doc.unicode = true;
  std::string bytes = Utf16LEWithBOM(u"ab cd ef");
  const std::string a = f.tmp.File("a.txt", bytes);
  f.doc.AddText(a);
  f.Add(u"x cd", 1, 1, 2 + 2 * 3).SetCategoryString(u"K");
  // This line has no category and gets no tag, but its hit lies behind the insertion and has to
  // move: from 14 by 7 characters of two bytes to 28.
  TConcordanceEntry& later = f.Add(u"x ef", 1, 1, 2 + 2 * 6);
  (void)later;
  EXPECT_EQ(f.list.ModifySourceTexts(mst_set, u"", u"", false), 1);
  EXPECT_EQ(ReadAll(a), Utf16LEWithBOM(u"ab <ut_K/>cd ef"));
  EXPECT_EQ(f.list.At(1)->fData.base.byte_position, 2u + 2u * 6u + 2u * 7u);
}

TEST(TConcordanceList, ModifySourceTextsWithNoneIsTheBaseStep) {
  SourceFixture f;
  const std::string a = f.tmp.File("a.txt", "ab cd");
  f.doc.AddText(a);
  f.Add(u"x cd", 1, 1, 3).SetCategoryString(u"Q");
  // −1 tells that no kind of change was asked for, whereas 0 means that a change was asked for and
  // no tag was inserted.
  EXPECT_EQ(f.list.ModifySourceTexts(mst_none, u"", u"", false), -1);
  EXPECT_EQ(ReadAll(a), "ab cd");
}

// Fails every file opened for the backup copy.
class TFailingBackupOps : public TFileOps {
public:
  // Sets errno and answers −1 as a failing open does. Other paths go to the real call, so the
  // source text itself could still be opened and written.
  int Open(const std::string& path, int flags, unsigned mode) override {
    if (path.find(".original") != std::string::npos) {
      errno = EACCES;
      return -1;
    }
    return TFileOps::Open(path, flags, mode);
  }
};

TEST(TConcordanceList, TextWithoutItsBackupIsNeverChanged) {
  SourceFixture f;
  const std::string a = f.tmp.File("a.txt", "ab cd");
  f.doc.AddText(a);
  f.Add(u"x cd", 1, 1, 3).SetCategoryString(u"Q");
  TFailingBackupOps failing;
  // SetFileOps answers the former object, which has to be put back before the test ends because
  // failing lives on this stack frame. No check stands between the two calls that could leave the
  // test early.
  TFileOps* previous = SetFileOps(&failing);
  const int32_t made = f.list.ModifySourceTexts(mst_set, u"", u"", false);
  SetFileOps(previous);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ReadAll(a), "ab cd");
  // The hit must not move either: a shifted position with an unchanged text would point at the
  // wrong place.
  EXPECT_EQ(f.list.At(0)->fData.base.byte_position, 3u);
}

}  // namespace
}  // namespace corvane
