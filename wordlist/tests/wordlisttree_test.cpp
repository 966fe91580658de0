// Tests of the tokeniser and the word-counting tree, against counts worked out by hand or by a
// naive recount.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/runtime/strutils.h"
#include "platform/stats/dispersion.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/tokeniser.h"
#include "wordlist/wordlisttree.h"

namespace corvane {
namespace {

using wordlist_tests::WordListTest;

// A buffer and its kinds; mark-up is written into the kinds by the helpers below.
struct TBuf {
  std::u16string text;
  // Two entries longer than the text, the last two being 0. The helpers that add to a buffer cut
  // this tail off first and put it back afterwards.
  std::vector<TCharKind> kinds;
};

// The kinds start as zeros, two more than there are characters; the call then sets the kinds of
// the characters, and the tail stays 0.
TBuf Plain(std::u16string_view s) {
  TBuf b{std::u16string(s), std::vector<TCharKind>(s.size() + 2, 0)};
  GetStringTypeExNT2000(b.text.data(), b.text.size(), b.kinds.data());
  return b;
}
void Append(TBuf& b, std::u16string_view s) {
  TBuf p = Plain(s);
  // Drops the two closing zeros. Left in, they would push the kinds of the added text two places
  // behind its characters.
  b.kinds.resize(b.text.size());
  b.text += p.text;
  // Takes the kinds of the characters only, not the tail that Plain gave the added part.
  b.kinds.insert(b.kinds.end(), p.kinds.begin(), p.kinds.begin() + static_cast<std::ptrdiff_t>(p.text.size()));
  b.kinds.resize(b.text.size() + 2, 0);
}
// A marker of one character (its first character carries the code).
void AppendMarker(TBuf& b, int marker) {
  b.kinds.resize(b.text.size());
  b.text.push_back(u' ');
  // In the text the marker is just a space; what makes it a marker is its kind.
  b.kinds.push_back(MarkerKind(marker));
  b.kinds.resize(b.text.size() + 2, 0);
}
// A kept tag: its characters get the tag's kind.
void AppendTag(TBuf& b, std::u16string_view tag, size_t index) {
  b.kinds.resize(b.text.size());
  for (char16_t c : tag) {
    b.text.push_back(c);
    // The whole tag, angle brackets included, gets the kind of its index, so the tokeniser can
    // tell it from words. An index of kMaxKeptTagCodes gives hidden characters instead.
    b.kinds.push_back(KeptTagKind(index));
  }
  b.kinds.resize(b.text.size() + 2, 0);
}

// The fixture holds settings, fS, and a list, fList, which Tree hands to a new tree. A test
// changes fS first, then calls Tree, then puts texts through with Text, and reads the counts from
// the tree or, after FillWordList, from the list.
class TWordlistTreeTest : public WordListTest {
protected:
  TWordlistTreeSettings fS = DefaultTreeSettings();

  static TWordlistTreeSettings DefaultTreeSettings() {
    TWordlistTreeSettings s;
    // Longer than most texts written here, so these complete no window; tests about the ratio set
    // a smaller one.
    s.sttr_tokens_per_window = 1000;
    return s;
  }
  // With literal false the words are counted in a hash, with true in the literal tree that serves
  // as the measure for it. The tree gets a bare pointer to the list, so the list must stay alive
  // as long as the tree is used.
  std::unique_ptr<TWordlistTree> Tree(bool literal = false, std::vector<int64_t> divisions = {}) {
    return std::make_unique<TWordlistTree>(fList.get(), nullptr, fS, std::move(divisions), literal);
  }
  // One text through the tree: started, tokenised, finished.
  static void Text(TWordlistTree& t, int32_t number, TBuf b, bool caseSensitive = false, bool utf16 = false,
                   int64_t size = -1) {
    // The buffer came by value, so capitals are written into a copy and the caller can put the
    // same text through a second tree.
    if (!caseSensitive) Capitalise(0, b.text.data(), b.text.size());
    // Without a given size a character counts as one byte, or as two in a UTF-16 text. The 20
    // characters of a UTF-16 text make 40 bytes.
    const int64_t bytes = size >= 0 ? size : static_cast<int64_t>(b.text.size()) * (utf16 ? 2 : 1);
    t.StartText(number, bytes);
    t.Processed_Buffer(b.text.data(), b.kinds.data(), b.text.size(), 0, utf16);
    t.FinishText(bytes);
  }
  // The texts counted in the hash and in the literal tree under fS: the same statistics, and the
  // same rows in the same order. Answers the types counted.
  int32_t ExpectHashCountsAsLiteral(const std::vector<TBuf>& texts, const std::vector<int64_t>& divisions,
                                    bool caseSensitive) {
    // Each tree fills its own list, so that the rows can be compared place by place.
    auto hashList = NewList();
    auto literalList = NewList();
    TWordlistTree hashTree(hashList.get(), nullptr, fS, divisions, false);
    TWordlistTree literalTree(literalList.get(), nullptr, fS, divisions, true);
    for (size_t k = 0; k < texts.size(); ++k) {
      Text(hashTree, static_cast<int32_t>(k) + 1, texts[k], caseSensitive);
      Text(literalTree, static_cast<int32_t>(k) + 1, texts[k], caseSensitive);
    }
    EXPECT_EQ(hashTree.TypeCount(), literalTree.TypeCount());
    EXPECT_EQ(hashTree.CompletedOverallStats(), literalTree.CompletedOverallStats());
    hashTree.FillWordList();
    literalTree.FillWordList();
    EXPECT_EQ(hashList->Count(), literalList->Count());
    // Runs to the shorter of the two lists: when the counts differ, which the line above reports,
    // neither list is read past its end.
    for (int32_t i = 0; i < std::min(hashList->Count(), literalList->Count()); ++i) {
      const auto& a = hashList->At(i)->data;
      const auto& b = literalList->At(i)->data;
      if (a.fWord != b.fWord || a.fPrefix != b.fPrefix || a.fFreq != b.fFreq || a.fNTexts != b.fNTexts ||
          a.fDispersion != b.fDispersion) {
        ADD_FAILURE() << "row " << i << ": " << U8(a.fPrefix + a.fWord) << " " << a.fFreq << " " << a.fNTexts << " "
                      << a.fDispersion << " against " << U8(b.fPrefix + b.fWord) << " " << b.fFreq << " " << b.fNTexts
                      << " " << b.fDispersion;
        // One lost row shifts all that follow, so the first difference is reported and the rest
        // left out.
        break;
      }
    }
    EXPECT_TRUE(literalTree.StructureIsSound());
    return hashTree.TypeCount();
  }
  std::map<std::u16string, int32_t> Freqs(TWordlistTree& t) {
    std::map<std::u16string, int32_t> m;
    // The key joins prefix and word, as in "<NN>|dog", or "|THE" without a prefix. Adding up,
    // rather than setting, makes a word held in two nodes show its whole frequency.
    for (const auto* n : t.WordsInOrder()) m[n->prefixo_or_tag + u"|" + n->w] += n->f;
    return m;
  }

  std::unique_ptr<TCVWordList> fList = NewList();
};

TEST_F(TWordlistTreeTest, CountsTheCatSentenceCaseInsensitively) {
  for (bool literal : {false, true}) {
    // A fresh list for each way of counting. The tree of the pass before is already gone here, so
    // nothing still points to the old list.
    fList = NewList();
    auto t = Tree(literal);
    Text(*t, 1, Plain(u"The cat sat on the mat. The cat ran!"));
    const std::map<std::u16string, int32_t> want = {{u"|THE", 3}, {u"|CAT", 2}, {u"|SAT", 1},
                                                    {u"|ON", 1},  {u"|MAT", 1}, {u"|RAN", 1}};
    EXPECT_EQ(Freqs(*t), want);
    EXPECT_EQ(t->RunningWords(), 9);
    EXPECT_EQ(t->ftemp_stats.tokens, 9);
    EXPECT_EQ(t->ftemp_stats.types, 6);
    EXPECT_EQ(t->TypeCount(), 6);
    // With a single text the overall types are the types of that text.
    EXPECT_EQ(t->CompletedOverallStats().types, 6);
    EXPECT_EQ(t->FillWordList(), 6);
    ASSERT_EQ(fList->Count(), 6);
    EXPECT_EQ(fList->At(RowOf(*fList, u"THE"))->data.fFreq, 3);
    EXPECT_EQ(t->ftemp_stats.word_lengths[3], 8);  // every word but ON
    EXPECT_EQ(t->ftemp_stats.word_lengths[2], 1);
  }
}

TEST_F(TWordlistTreeTest, TypeCountLeavesOutSeedKeysAndSeedsNeverBecomeRows) {
  auto t = Tree(true);
  // The literal tree begins with its seed keys inside, so Count is not zero before any text;
  // TypeCount takes them out.
  EXPECT_EQ(t->Count(), kSeedKeyCount);  // seeded
  EXPECT_EQ(t->TypeCount(), 0);
  EXPECT_EQ(t->FillWordList(), 0);
  Text(*t, 1, Plain(u"m f s c"));
  EXPECT_EQ(t->TypeCount(), 4);
  // The list was filled once already, from the empty tree; filling it again after the text must
  // give the four new words.
  EXPECT_EQ(t->FillWordList(), 4);
  for (int32_t i = 0; i < fList->Count(); ++i) EXPECT_FALSE(IsASeedKey(fList->At(i)->data.fWord));
}

TEST_F(TWordlistTreeTest, NumbersBecomeHashUnlessKept) {
  struct TCase {
    bool keep;
    std::map<std::u16string, int32_t> want;
    int32_t words, removed;
  };
  // Any digit makes a token a number, so a1b goes the way of 123 and 7: not kept, the three become
  // one row # of frequency 3. They leave the token count, 4 - 3 = 1, but not the running words,
  // which are 4 in both cases.
  const std::vector<TCase> cases = {
      {false, {{u"|#", 3}, {u"|ABC", 1}}, 1, 3},
      {true, {{u"|123", 1}, {u"|A1B", 1}, {u"|ABC", 1}, {u"|7", 1}}, 4, 0},
  };
  for (const auto& c : cases) {
    fS.numbers_included = c.keep;
    auto t = Tree();
    Text(*t, 1, Plain(u"abc 123 a1b 7"));
    EXPECT_EQ(Freqs(*t), c.want) << c.keep;
    EXPECT_EQ(t->ftemp_stats.tokens, c.words);
    EXPECT_EQ(t->ftemp_stats.numbers_removed, c.removed);
    EXPECT_EQ(t->RunningWords(), 4);
  }
}

TEST_F(TWordlistTreeTest, RemovedNumberBelowMinimumLengthLeavesTheWordCountOnce) {
  // The 7 is both a number to be removed and too short. It must be taken off once, giving 3 - 1 =
  // 2 tokens; taken off for both reasons it would give 1. Unlike a longer number it makes no # row
  // and no running word.
  fS.min_word_length = 2;
  auto t = Tree();
  Text(*t, 1, Plain(u"aa 7 bb"));
  EXPECT_EQ(t->ftemp_stats.tokens, 2);
  EXPECT_EQ(t->RunningWords(), 2);
  EXPECT_EQ(Freqs(*t).count(u"|#"), 0u);
}

TEST_F(TWordlistTreeTest, WordLengthsCutAndDrop) {
  struct TCase {
    int32_t min, max;
    bool exact;
    std::map<std::u16string, int32_t> want;
    int32_t words;
  };
  // The word of 12 letters is cut to a length of 10, its first nine letters and a +. With exact
  // lengths the same limit of 10 leaves it whole. With a minimum of 3 the word A is dropped and
  // counts neither as token nor as running word.
  const std::vector<TCase> cases = {
      {1, 10, false, {{u"|ABCDEFGHI+", 1}, {u"|A", 1}, {u"|THE", 1}}, 3},
      {1, 10, true, {{u"|ABCDEFGHIJKL", 1}, {u"|A", 1}, {u"|THE", 1}}, 3},
      {3, 50, false, {{u"|ABCDEFGHIJKL", 1}, {u"|THE", 1}}, 2},
  };
  for (const auto& c : cases) {
    fS.min_word_length = c.min;
    fS.max_word_length = c.max;
    fS.exact_word_length = c.exact;
    auto t = Tree();
    Text(*t, 1, Plain(u"abcdefghijkl a the"));
    EXPECT_EQ(Freqs(*t), c.want) << c.min << " " << c.max;
    EXPECT_EQ(t->ftemp_stats.tokens, c.words);
    EXPECT_EQ(t->RunningWords(), c.words);
    EXPECT_EQ(t->ftemp_stats.word_lengths[12], 1);  // counted at its length before the cut
  }
}

TEST_F(TWordlistTreeTest, ContinuousStopListDropsWordsButAdvancesTheRunningWordNumber) {
  const auto dir = std::filesystem::temp_directory_path() / ("wltree_stop_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = (dir / "stop.txt").string();
  // The stream closes with this statement, so the stop list is complete on disk before it is
  // loaded.
  std::ofstream(file) << "the\nof\n";
  ASSERT_EQ(LoadedOne(kToolWordList, file, kStopList, {}, {}, 0, true), 1);
  fS.continuous_stoplist = true;
  fS.stoplist_tool = kToolWordList;
  // A window of two tells whether stopped words take places in it. Only CAT and DOG do, which
  // makes one window of 2 types; if all five words did, two windows would be full.
  fS.sttr_tokens_per_window = 2;
  auto t = Tree();
  Text(*t, 1, Plain(u"the cat of the dog"));
  EXPECT_EQ(Freqs(*t), (std::map<std::u16string, int32_t>{{u"|CAT", 1}, {u"|DOG", 1}}));
  EXPECT_EQ(t->ftemp_stats.tokens, 2);
  // The three stopped words still advance the running words, 2 + 3 = 5, though not the tokens.
  EXPECT_EQ(t->RunningWords(), 5);
  EXPECT_EQ(t->ftemp_stats.sttr.count, 1);  // one window of the two words kept
  EXPECT_FLOAT_EQ(t->ftemp_stats.sttr.mean, 2);
  std::filesystem::remove_all(dir);
}

TEST_F(TWordlistTreeTest, StandardisedTypeTokenRatioOverFullWindows) {
  fS.sttr_tokens_per_window = 3;
  auto t = Tree();
  // Windows: [A A B] 2 types, [C C C] 1, [A D E] 3, then [F] unfinished.
  Text(*t, 1, Plain(u"a a b c c c a d e f"));
  // The last window holds one word of three, so it enters neither the count nor the mean, which is
  // (2 + 1 + 3) / 3 = 2.
  EXPECT_EQ(t->ftemp_stats.sttr.count, 3);
  EXPECT_FLOAT_EQ(t->ftemp_stats.sttr.mean, 2);
  EXPECT_FLOAT_EQ(t->ftemp_stats.sttr.std_dev, 1);  // sample deviation of 2, 1, 3
  // The basis reported with the ratio is the window length that was set.
  EXPECT_EQ(t->ftemp_stats.sttr_basis, 3);
  EXPECT_EQ(t->CompletedOverallStats().sttr.count, 3);
}

TEST_F(TWordlistTreeTest, SentencesCountAtEndMarkersOrAtStartsAndTheEnd) {
  {
    // End markers: sentences of 2 and 3 words; the end of the text adds none.
    auto t = Tree();
    TBuf b = Plain(u"aa bb");
    AppendMarker(b, kSentenceEndMarker);
    Append(b, u" cc dd ee");
    AppendMarker(b, kSentenceEndMarker);
    // The array tells the tree which markers the text has, here two sentence ends in the second
    // place. It is set before the text goes through, as it decides whether sentences are counted
    // at ends or at starts.
    t->SetArrayOfTagsFound({0, 2, 0, 0, 0, 0, 0, 0});
    Text(*t, 1, b);
    EXPECT_EQ(t->ftemp_stats.sentences.count, 2);
    EXPECT_FLOAT_EQ(t->ftemp_stats.sentences.mean, 2.5f);
    // The lengths 2 and 3 lie 0.5 from their mean of 2.5; the sample deviation is the root of
    // (0.25 + 0.25) / 1.
    EXPECT_NEAR(t->ftemp_stats.sentences.std_dev, std::sqrt(0.5), 1e-6);
  }
  {
    // Start markers only: each sentence counts at the next start, the last at the end.
    auto t = Tree();
    TBuf b;
    AppendMarker(b, kSentenceStartMarker);
    Append(b, u"aa bb ");
    AppendMarker(b, kSentenceStartMarker);
    Append(b, u"cc dd ee ff");
    // Two sentence starts and no ends. The first start has no words before it and closes nothing;
    // the second closes a sentence of 2 words, and the end of the text one of 4, a mean of 3.
    t->SetArrayOfTagsFound({2, 0, 0, 0, 0, 0, 0, 0});
    Text(*t, 1, b);
    EXPECT_EQ(t->ftemp_stats.sentences.count, 2);
    EXPECT_FLOAT_EQ(t->ftemp_stats.sentences.mean, 3);
    EXPECT_EQ(t->ftemp_stats.paragraphs.count, 1);  // the open paragraph at the end: the whole text
    EXPECT_EQ(t->ftemp_stats.headings.count, 0);
  }
  {
    // No sentences inside a heading; the heading itself counts at its end.
    auto t = Tree();
    TBuf b;
    AppendMarker(b, kHeadingStartMarker);
    Append(b, u"title words");
    AppendMarker(b, kSentenceEndMarker);
    AppendMarker(b, kHeadingEndMarker);
    Append(b, u"one two three");
    AppendMarker(b, kSentenceEndMarker);
    // Tells of sentence ends and of a heading's start and end. The sentence end inside the heading
    // must add nothing: counted, it would make two sentences with a mean of 2.5.
    t->SetArrayOfTagsFound({0, 1, 0, 0, 1, 1, 0, 0});
    Text(*t, 1, b);
    EXPECT_EQ(t->ftemp_stats.headings.count, 1);
    EXPECT_FLOAT_EQ(t->ftemp_stats.headings.mean, 2);
    EXPECT_EQ(t->ftemp_stats.sentences.count, 1);
    EXPECT_FLOAT_EQ(t->ftemp_stats.sentences.mean, 3);
  }
}

// "<NN>dog <VB>run cat": tags are kept-tag characters before the words.
TBuf Tagged() {
  // Built piece by piece because the tags need their own kinds. Of the four words only cat has no
  // tag of its own, which is what tells treatments 1 and 3 apart.
  TBuf b;
  AppendTag(b, u"<NN>", 0);
  Append(b, u"dog ");
  AppendTag(b, u"<VB>", 1);
  Append(b, u"run cat ");
  AppendTag(b, u"<NN>", 0);
  Append(b, u"dog");
  return b;
}

TEST_F(TWordlistTreeTest, TagTreatments) {
  using M = std::map<std::u16string, int32_t>;
  // Treatment 0 ignores the tags, 1 puts the tag before the word as its prefix, 2 counts the tag
  // in place of the word, and 3 does as 1 but drops words without a tag. Under 1 and 2 the
  // untagged cat stays as it is.
  const std::vector<std::pair<uint8_t, M>> cases = {
      {0, {{u"|dog", 2}, {u"|run", 1}, {u"|cat", 1}}},
      {1, {{u"<NN>|dog", 2}, {u"<VB>|run", 1}, {u"|cat", 1}}},
      {2, {{u"|<NN>", 2}, {u"|<VB>", 1}, {u"|cat", 1}}},
      {3, {{u"<NN>|dog", 2}, {u"<VB>|run", 1}}},
  };
  for (const auto& [treatment, want] : cases) {
    fS.tag_treatment = treatment;
    auto t = Tree();
    Text(*t, 1, Tagged(), true);
    EXPECT_EQ(Freqs(*t), want) << int(treatment);
    // Tags are noticed under treatment 0 too, where they do not change the words.
    EXPECT_TRUE(t->ATextHasTags);
  }
}

TEST_F(TWordlistTreeTest, TagTreatmentThreeKeepsAllWordsOfTextsWithoutTags) {
  // Dropping untagged words depends on the text having tags at all; without this a plain text
  // would give an empty list.
  fS.tag_treatment = 3;
  auto t = Tree();
  Text(*t, 1, Plain(u"dog run dog"), true);
  EXPECT_EQ(Freqs(*t), (std::map<std::u16string, int32_t>{{u"|dog", 2}, {u"|run", 1}}));
}

TEST_F(TWordlistTreeTest, TagTreatmentThreeDecidesByEachTokensOwnTag) {
  // A tagged word followed by untagged ones: only the tagged word is kept, whatever came before.
  fS.tag_treatment = 3;
  auto t = Tree();
  TBuf b;
  AppendTag(b, u"<NN>", 0);
  // The tag belongs to the word right after it, so cat has none, although it follows a tagged
  // word.
  Append(b, u"dog cat ");
  AppendTag(b, u"<VB>", 1);
  Append(b, u"run cow");
  Text(*t, 1, b, true);
  EXPECT_EQ(Freqs(*t), (std::map<std::u16string, int32_t>{{u"<NN>|dog", 1}, {u"<VB>|run", 1}}));
}

TEST_F(TWordlistTreeTest, WithTagsTagZeroDoesNotEqualEveryTag) {
  // The word comparison is a strict order: an untagged "dog" is not the tagged one.
  for (bool literal : {false, true}) {
    fS.tag_treatment = 1;
    fList = NewList();
    auto t = Tree(literal);
    TBuf b = Plain(u"dog ");
    AppendTag(b, u"<NN>", 0);
    Append(b, u"dog ");
    AppendTag(b, u"<VB>", 1);
    Append(b, u"dog dog");
    Text(*t, 1, b, true);
    // The first and the last dog are untagged and share one row, though two tagged ones lie
    // between them. If no tag equalled every tag, the result would depend on which dog came first.
    EXPECT_EQ(Freqs(*t), (std::map<std::u16string, int32_t>{{u"|dog", 2}, {u"<NN>|dog", 1}, {u"<VB>|dog", 1}}));
    EXPECT_EQ(t->TypeCount(), 3);
    if (literal) {
      EXPECT_TRUE(t->StructureIsSound());
    }
  }
}

TEST_F(TWordlistTreeTest, HiddenCharactersLeaveTheWord) {
  auto t = Tree();
  TBuf b = Plain(u"wo");
  // The tag stands in the middle of a word. Its three characters neither split the word nor count
  // in its length, which is 4.
  AppendTag(b, u"<i>", kMaxKeptTagCodes);  // beyond the codes: hidden
  Append(b, u"rd end");
  Text(*t, 1, b, true);
  EXPECT_EQ(Freqs(*t), (std::map<std::u16string, int32_t>{{u"|word", 1}, {u"|end", 1}}));
  EXPECT_EQ(t->ftemp_stats.word_lengths[4], 1);
}

TEST_F(TWordlistTreeTest, ThreeThousandDistinctWordsInReverseOrderGiveThreeThousandRows) {
  std::vector<std::u16string> words;
  for (int i = 0; i < 3000; ++i) {
    std::u16string w;
    // Writes i in base 26 with four letters, the lowest place first: 27 gives BBAA. Four letters
    // have room for 456,976 numbers, so the 3000 words are all different.
    for (int v = i, k = 0; k < 4; ++k, v /= 26) w.push_back(static_cast<char16_t>(u'A' + v % 26));
    words.push_back(w);
  }
  // Sorting through reverse iterators leaves the words in falling order. Sorted input is the hard
  // case for a search tree, which becomes one long chain unless it is kept balanced.
  std::sort(words.rbegin(), words.rend());
  std::u16string text;
  for (const auto& w : words) text += w + u" ";
  for (bool literal : {false, true}) {
    fList = NewList();
    auto t = Tree(literal);
    Text(*t, 1, Plain(text));
    EXPECT_EQ(t->TypeCount(), 3000);
    EXPECT_EQ(t->FillWordList(), 3000);
    EXPECT_EQ(fList->Count(), 3000);
    if (literal) {
      EXPECT_TRUE(t->StructureIsSound());
    }
  }
}

TEST_F(TWordlistTreeTest, TextsAndDivisionsCountInBytes) {
  // Two UTF-16 texts of 40 bytes each; four divisions of 20 bytes.
  auto t = Tree(false, {20, 40, 60, 80});
  Text(*t, 1, Plain(u"aaaa bbbb cccc aaaa "), false, true);  // AAAA at bytes 0 and 30
  Text(*t, 2, Plain(u"aaaa dddd dddd eeee "), false, true);  // AAAA at byte 40
  std::map<std::u16string, std::vector<int32_t>> div;
  std::map<std::u16string, int32_t> texts;
  for (const auto* n : t->WordsInOrder()) {
    div[n->w] = n->division_freqs;
    texts[n->w] = n->n_files;
  }
  // A word belongs to the division its first byte falls in, and a division's end already belongs
  // to the next one. AAAA at 0, 30 and 40 therefore falls in the first, second and third.
  EXPECT_EQ(div[u"AAAA"], (std::vector<int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(div[u"CCCC"], (std::vector<int32_t>{0, 1, 0, 0}));
  // DDDD starts at bytes 10 and 20 of the second text, which are 50 and 60 of the whole run.
  EXPECT_EQ(div[u"DDDD"], (std::vector<int32_t>{0, 0, 1, 1}));
  EXPECT_EQ(texts[u"AAAA"], 2);
  EXPECT_EQ(texts[u"DDDD"], 1);
  // These statistics are those of the latest text, AAAA, DDDD and EEEE; the tree's own count of 5
  // covers both texts.
  EXPECT_EQ(t->ftemp_stats.types, 3);
  EXPECT_EQ(t->TypeCount(), 5);
  EXPECT_EQ(t->CompletedOverallStats().tokens, 8);
  t->FillWordList();
  // The row's dispersion must be the one worked out from the word's division counts.
  EXPECT_FLOAT_EQ(fList->At(RowOf(*fList, u"AAAA"))->data.fDispersion, DispersionValue(div[u"AAAA"]));
  EXPECT_EQ(fList->At(RowOf(*fList, u"AAAA"))->data.fNTexts, 2);
}

TEST_F(TWordlistTreeTest, FrequencyAndTextLimitsFilterRows) {
  fS.min_frequency = 2;
  fS.max_texts = 1;
  auto t = Tree();
  Text(*t, 1, Plain(u"a a b c c"));
  Text(*t, 2, Plain(u"c d d"));
  t->FillWordList();
  // A and D each occur twice in one text. B falls below the least frequency, and C, though it
  // occurs three times, is in two texts where one is the most allowed.
  EXPECT_EQ(Words(*fList), (wordlist_tests::W{u"A", u"D"}));
  // The walk leaves the words counted: a second walk gives the same rows.
  EXPECT_EQ(t->TypeCount(), 4);
}

TEST_F(TWordlistTreeTest, StopStateTwoAbandonsTheBuffer) {
  auto t = Tree();
  // The state is set before the first word is read, so the buffer has to be given up without a
  // single type counted.
  SetPanicState(kStopNow);
  TBuf b = Plain(u"one two three");
  t->StartText(1);
  EXPECT_FALSE(t->Processed_Buffer(b.text.data(), b.kinds.data(), b.text.size(), 0, false));
  EXPECT_EQ(t->TypeCount(), 0);
  SetPanicState(kRunOn);
}

TEST_F(TWordlistTreeTest, HashCountingGivesTheRowsOfTheLiteralTree) {
  std::mt19937 rng(12345);
  // Mixed case, digits, accents and a word longer than the limit of 6, so that each setting varied
  // below has words to act on.
  const std::vector<std::u16string> vocab = {u"alpha", u"Beta", u"gamma", u"d3lta", u"42", u"épée", u"ZETA",
                                             u"eta", u"theta", u"iota", u"kappa", u"x", u"longwordwithmanyletters"};
  for (int round = 0; round < 12; ++round) {
    // Each round starts from the defaults and changes the settings by remainders of its number.
    // The remainders have different periods, so the settings meet in many combinations.
    fS = DefaultTreeSettings();
    fS.tag_treatment = static_cast<uint8_t>(round % 4);
    fS.numbers_included = round % 3 == 0;
    fS.min_word_length = 1 + round % 2;
    fS.max_word_length = round % 5 == 0 ? 6 : 50;
    fS.sttr_tokens_per_window = 5 + round;
    const bool caseSensitive = round % 2 == 1;
    std::vector<TBuf> texts;
    for (int k = 0; k < 3; ++k) {
      TBuf b;
      for (int i = 0; i < 200; ++i) {
        // The tag comes directly before the word, as it would in a tagged text; about one word in
        // seven gets one.
        if (rng() % 7 == 0) AppendTag(b, rng() % 2 ? u"<NN>" : u"<JJ>", rng() % 2);
        Append(b, vocab[rng() % vocab.size()]);
        Append(b, rng() % 9 == 0 ? u". " : u" ");
        if (rng() % 11 == 0) AppendMarker(b, kSentenceEndMarker);
      }
      texts.push_back(std::move(b));
    }
    SCOPED_TRACE(round);
    // One turn adds at most 30 characters, so the three texts stay below 18,000 bytes and the last
    // division ends beyond them.
    ExpectHashCountsAsLiteral(texts, {300, 900, 2000, 100000}, caseSensitive);
  }
}

// Enough words for the end of the run to be shared out over threads (the nodes' counts, their
// order and the rows made side by side): the rows and their order are still the literal tree's.
TEST_F(TWordlistTreeTest, ManyWordsGiveTheRowsOfTheLiteralTreeWhenTheirEndIsSharedOut) {
  std::mt19937 rng(2027);
  const std::u16string letters = u"abcdefghijklmnopqrstuvwxyz\u00E9\u00FC\u00DF";
  std::vector<std::u16string> vocab;
  for (int i = 0; i < 30000; ++i) {
    // Many words share their first eight letters, so the order often falls to the whole words.
    std::u16string w = i % 3 == 0 ? u"commonpr" : u"";
    // Adds 1 to 12 letters, so even a word that begins with the common part has something of its
    // own after it.
    for (size_t k = 0, n = 1 + rng() % 12; k < n; ++k) w.push_back(letters[rng() % letters.size()]);
    vocab.push_back(w);
  }
  for (bool caseSensitive : {false, true}) {
    fS = DefaultTreeSettings();
    // In the pass that keeps case, words that occur once are left out, so the filtering of rows is
    // compared as well.
    fS.min_frequency = caseSensitive ? 2 : 1;
    std::vector<TBuf> texts(3);
    for (TBuf& b : texts)
      for (int i = 0; i < 30000; ++i) {
        std::u16string w = vocab[rng() % vocab.size()];
        // One word in four gets a capital. Where case does not count it falls together with its
        // small form, and where it does it can be a type of its own.
        if (rng() % 4 == 0) w[0] = static_cast<char16_t>(std::towupper(static_cast<wint_t>(w[0])));
        Append(b, w + u" ");
      }
    SCOPED_TRACE(caseSensitive);
    // The number of types must stay this high for the test to do its work: with too few words both
    // lists would agree without the sharing out having been tried.
    EXPECT_GT(ExpectHashCountsAsLiteral(texts, {20000, 200000, 400000, 800000}, caseSensitive), 16384);
  }
}

// Counting a buffer cut ahead (CutForCounting, then Processed_Items over its chunks) gives every
// count, statistic and row that Processed_Buffer gives over the same chunks.
TEST_F(TWordlistTreeTest, ItemsCutAheadCountAsTheirBuffers) {
  std::mt19937 rng(4711);
  // The runs of 50 and 51 letters stand on either side of the length limit of 50: the first just
  // fits and the second is over it. Ab and aB are one type or two, depending on case.
  const std::vector<std::u16string> vocab = {u"alpha", u"Beta", u"gamma", u"d3lta", u"42",     u"3.5",
                                             u"épée",  u"ZETA", u"x",     u"Ab",    u"aB",     u"kappa",
                                             u"longwordwithmanyletters", u"straße", u"ναός",
                                             std::u16string(50, u'q'), std::u16string(51, u'r')};
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    fS = DefaultTreeSettings();
    fS.numbers_included = round % 3 == 0;
    fS.min_word_length = 1 + round % 3;
    fS.max_word_length = round % 4 == 0 ? 6 : 50;
    // True in rounds 4 and 12, where the limit is 6, so exact lengths are tried with words that
    // would otherwise be cut.
    fS.exact_word_length = round % 8 == 4;
    fS.sttr_tokens_per_window = 5 + round;
    const bool literal = round % 5 == 2;
    const bool caseSensitive = round % 2 == 1;
    // Cutting ahead is possible for some settings only, so a round with others would compare
    // nothing.
    ASSERT_TRUE(TWordlistTree::CanCutAhead(fS));
    const std::vector<int64_t> divisions = {300, 900, 2000, 100000};
    auto bufferList = NewList();
    auto itemList = NewList();
    TWordlistTree byBuffer(bufferList.get(), nullptr, fS, divisions, literal);
    TWordlistTree byItems(itemList.get(), nullptr, fS, divisions, literal);
    for (int32_t text = 1; text <= 4; ++text) {
      const bool utf16 = text % 2 == 0;
      // The four texts have 2, 3, 1 and 2 chunks, so both a text in one piece and words counted on
      // across chunks are covered.
      std::vector<TBuf> chunks(static_cast<size_t>(1 + text % 3));
      int64_t bytes = 0;
      for (TBuf& b : chunks) {
        for (int i = 0; i < 150; ++i) {
          switch (rng() % 12) {
            case 0: AppendTag(b, u"<NN>", rng() % 2); break;
            case 1: AppendTag(b, u"<i>", kMaxKeptTagCodes); break;  // hidden
            case 2: AppendMarker(b, kFirstTextUnitMarker + static_cast<int>(rng() % kTextUnitMarkerCount)); break;
            default: break;
          }
          Append(b, vocab[rng() % vocab.size()]);
          Append(b, rng() % 9 == 0 ? u". " : u" ");
        }
        // Capitals are made before either way of counting sees the chunk, so both work on the same
        // characters.
        if (!caseSensitive) Capitalise(0, b.text.data(), b.text.size());
        bytes += static_cast<int64_t>(b.text.size()) * (utf16 ? 2 : 1);
      }
      byBuffer.StartText(text, bytes);
      byItems.StartText(text, bytes);
      // One table of word forms serves all the chunks of a text, so a word found in two chunks has
      // a single form.
      TTextWordForms forms;
      std::vector<std::vector<TCountedItem>> items(chunks.size());
      for (size_t c = 0; c < chunks.size(); ++c)
        ASSERT_TRUE(TWordlistTree::CutForCounting(fS, chunks[c].text.data(), chunks[c].kinds.data(),
                                                  chunks[c].text.size(), forms, items[c]));
      std::vector<int32_t> nodes;
      // Comes after the last chunk is cut, when the table holds every form of the text. The nodes
      // found here are then used for all its chunks.
      byItems.FindForms(forms, nodes);
      int64_t at = 0;
      for (size_t c = 0; c < chunks.size(); ++c) {
        // Random values, not taken from the markers really in the chunk. That is enough here, as
        // both trees are told the same and only their agreement is tested.
        TTagsFoundArray found{};
        for (auto& n : found) n = static_cast<int32_t>(rng() % 2);
        byBuffer.SetArrayOfTagsFound(found);
        byItems.SetArrayOfTagsFound(found);
        const TBuf& b = chunks[c];
        EXPECT_TRUE(byBuffer.Processed_Buffer(b.text.data(), b.kinds.data(), b.text.size(), at, utf16));
        EXPECT_TRUE(byItems.Processed_Items(items[c].data(), items[c].size(), forms, nodes, at, utf16));
        // Moves on by the chunk's bytes, so that the next chunk's words fall in the right
        // divisions.
        at += static_cast<int64_t>(b.text.size()) * (utf16 ? 2 : 1);
      }
      byBuffer.FinishText(bytes);
      byItems.FinishText(bytes);
      EXPECT_EQ(byBuffer.ftemp_stats, byItems.ftemp_stats) << text;
      EXPECT_EQ(byBuffer.RunningWords(), byItems.RunningWords());
      EXPECT_EQ(byBuffer.TypeCount(), byItems.TypeCount());
    }
    EXPECT_EQ(byBuffer.has_affixes, byItems.has_affixes);
    EXPECT_EQ(byBuffer.ATextHasTags, byItems.ATextHasTags);
    EXPECT_EQ(byBuffer.CompletedOverallStats(), byItems.CompletedOverallStats());
    byBuffer.FillWordList();
    byItems.FillWordList();
    ASSERT_EQ(bufferList->Count(), itemList->Count());
    // Keeps the comparison from passing on two lists that are almost empty.
    EXPECT_GE(itemList->Count(), 8);
    for (int32_t i = 0; i < itemList->Count(); ++i) {
      const auto& a = bufferList->At(i)->data;
      const auto& b = itemList->At(i)->data;
      EXPECT_EQ(a.fWord, b.fWord);
      EXPECT_EQ(a.fPrefix, b.fPrefix);
      EXPECT_EQ(a.fFreq, b.fFreq);
      EXPECT_EQ(a.fNTexts, b.fNTexts);
      EXPECT_EQ(a.fDispersion, b.fDispersion);
    }
  }
}

TEST_F(TWordlistTreeTest, HashWordsComeInCodeUnitOrderWhateverTheirCommonBeginnings) {
  // Words that are beginnings of each other, share eight units and more, or hold high units.
  const std::u16string text =
      u"aaaaaaaab aaaaaaaa aaaaaaaaa aaaaaaab ab a \u00E9 \u00FF \uFF21 aaaaaaaa\u00E9 aaaaaaaaaa aaaa "
      u"aaaab \uFF21\uFF21 \u00E9a aaaaaaaa\uFF21 b ba aaaaaaa";
  std::vector<std::u16string> want;
  for (size_t at = 0; at < text.size();) {
    // The last word has no space after it, and the search then answers npos; the smaller value
    // turns that into the end of the text.
    const size_t end = std::min(text.find(u' ', at), text.size());
    want.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // Strings of this type compare by code unit, which is the order wanted: eight a's come before
  // nine, and a ninth unit b before é. The words are all different, so no doubles need removing.
  std::sort(want.begin(), want.end());
  auto t = Tree();
  Text(*t, 1, Plain(text), true);
  std::vector<std::u16string> got;
  for (const auto* n : t->WordsInOrder()) got.push_back(n->w);
  EXPECT_EQ(got, want);
}

TEST_F(TWordlistTreeTest, BuffersAreNotCutAheadWhenTagsOrAContinuousStopListDecideTheWords) {
  TBuf b = Plain(u"one two");
  TTextWordForms forms;
  std::vector<TCountedItem> items;
  // First with settings that allow it, which also leaves two items behind for the refusals below
  // to clear.
  EXPECT_TRUE(TWordlistTree::CutForCounting(fS, b.text.data(), b.kinds.data(), b.text.size(), forms, items));
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(forms.Count(), 2);
  for (int variant = 0; variant < 2; ++variant) {
    TWordlistTreeSettings s = fS;
    // Each variant changes one setting of a fresh copy, so each is shown to be enough for a
    // refusal.
    if (variant == 0) s.tag_treatment = 1;
    else s.continuous_stoplist = true;
    EXPECT_FALSE(TWordlistTree::CanCutAhead(s));
    EXPECT_FALSE(TWordlistTree::CutForCounting(s, b.text.data(), b.kinds.data(), b.text.size(), forms, items));
    // A refused call empties the items, so a caller cannot count what an earlier buffer left
    // there.
    EXPECT_TRUE(items.empty());
  }
}

TEST_F(TWordlistTreeTest, StopStateTwoAbandonsTheItems) {
  auto t = Tree();
  TBuf b = Plain(u"one two three");
  TTextWordForms forms;
  std::vector<TCountedItem> items;
  ASSERT_TRUE(TWordlistTree::CutForCounting(fS, b.text.data(), b.kinds.data(), b.text.size(), forms, items));
  std::vector<int32_t> nodes;
  // Finding the nodes of the forms is not counting them: the type count is still 0 after this and
  // the abandoned items.
  t->FindForms(forms, nodes);
  SetPanicState(kStopNow);
  t->StartText(1);
  EXPECT_FALSE(t->Processed_Items(items.data(), items.size(), forms, nodes, 0, false));
  EXPECT_EQ(t->TypeCount(), 0);
  SetPanicState(kRunOn);
}

TEST(TokeniserTest, NextTokenCutsTokensAndMarkers) {
  TBuf b = Plain(u"ab, 12");
  AppendMarker(b, kSentenceEndMarker);
  Append(b, u"c");
  // The place is carried from call to call: each call starts where the one before stopped.
  size_t pos = 0;
  TRawToken t;
  ASSERT_TRUE(NextToken(b.kinds.data(), b.text.size(), pos, t));
  EXPECT_EQ(t.start, 0u);
  EXPECT_EQ(t.end, 2u);
  // The comma right after ab is noted on the token, while the token itself ends before it.
  EXPECT_TRUE(t.ends_at_punct);
  ASSERT_TRUE(NextToken(b.kinds.data(), b.text.size(), pos, t));
  EXPECT_TRUE(t.is_number);
  EXPECT_EQ(t.Length(), 2);
  ASSERT_TRUE(NextToken(b.kinds.data(), b.text.size(), pos, t));
  // A marker comes out as a token of its own, between the words on either side of it.
  EXPECT_EQ(t.marker, kSentenceEndMarker);
  ASSERT_TRUE(NextToken(b.kinds.data(), b.text.size(), pos, t));
  EXPECT_EQ(t.Length(), 1);
  // With the last word taken there is nothing left, and the answer is false.
  EXPECT_FALSE(NextToken(b.kinds.data(), b.text.size(), pos, t));
}

}  // namespace
}  // namespace corvane
