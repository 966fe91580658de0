// Tests of making, saving, reading and querying an index of texts written by the tests.
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "platform/runtime/fileops.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/index_handler.h"
#include "wordlist/index_maker.h"
#include "wordlist/index_type_list.h"
#include "wordlist/index_wordlist.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListFolderTest;

// Short names let the expected rows join marker bits with OR, as in P | S | T for a token that
// ends both a sentence and its text.
constexpr uint32_t P = kTokenPunctuationFollows, S = kTokenEndsSentence, U = kTokenEndsUnit, T = kTokenEndsText;

// What a token should hold: type number, next token, text, byte position and the bits above the type.
struct TWant {
  uint32_t type;
  int32_t next, file, pos;
  uint32_t bits;
};

// "The cat sat, the cat ran\n" and "a cat and a dog\n", worked out by hand: THE 0, CAT 1, SAT 2,
// RAN 3, A 4, AND 5, DOG 6.
const std::vector<TWant> kTwoTexts = {
    {0, 3, 1, 0, 0},  {1, 4, 1, 4, 0}, {2, -1, 1, 8, P},  {0, -1, 1, 13, 0}, {1, 7, 1, 17, 0}, {3, -1, 1, 21, T},
    {4, 9, 2, 0, 0},  {1, -1, 2, 2, 0}, {5, -1, 2, 6, 0}, {4, -1, 2, 10, 0}, {6, -1, 2, 12, T}};

// Word, first and last token, frequency, texts, running-word number of the last token.
struct TWantType {
  std::u16string w;
  int32_t first, last, freq, texts, last_rw;
};
// These rows follow from kTwoTexts. CAT is at tokens 1, 4 and 7, which gives first 1, last 7,
// frequency 3 and two texts. Running words count from 1, so its last one is number 8.
const std::vector<TWantType> kTwoTextTypes = {{u"THE", 0, 3, 2, 1, 4}, {u"CAT", 1, 7, 3, 2, 8}, {u"SAT", 2, 2, 1, 1, 3},
                                              {u"RAN", 5, 5, 1, 1, 6}, {u"A", 6, 9, 2, 1, 10},  {u"AND", 8, 8, 1, 1, 9},
                                              {u"DOG", 10, 10, 1, 1, 11}};

// A file that can't be opened reads as an empty string, so a test that cares about a missing file
// has to ask for its existence separately.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

// Fails the n-th write, or the n-th rename, counting from 0.
class TFailingOps : public TFileOps {
public:
  // At -1 a failure never happens, since the counters start at 0 and go up.
  int failWriteAt = -1, failRenameAt = -1;
  int writes = 0, renames = 0;
  ssize_t Write(int fd, const void* b, size_t n) override {
    // Write and PWrite share one counter, so the n-th write is counted across both kinds. The
    // counter moves on at each call, which makes only that single write fail.
    if (writes++ == failWriteAt) {
      // The caller gets what a full disk would give: -1 together with an errno value.
      errno = ENOSPC;
      return -1;
    }
    return TFileOps::Write(fd, b, n);
  }
  ssize_t PWrite(int fd, const void* b, size_t n, off_t at) override {
    if (writes++ == failWriteAt) {
      errno = ENOSPC;
      return -1;
    }
    return TFileOps::PWrite(fd, b, n, at);
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (renames++ == failRenameAt) {
      errno = EIO;
      return -1;
    }
    return TFileOps::Rename(a, b);
  }
};

// Puts the former file operations back when the scope ends, even if a fatal assertion leaves it
// early. The operations handed in must outlive the guard, so they are declared before it.
struct TOpsGuard {
  TFileOps* old;
  explicit TOpsGuard(TFileOps* ops) : old(SetFileOps(ops)) {}
  ~TOpsGuard() { SetFileOps(old); }
};

class IndexTest : public WordListFolderTest {
protected:
  // The path has no extension. The files of an index are this name followed by .types, .tokens,
  // .stats and .markup.
  std::string Name(const std::string& base = "idx") const { return (fDir / base).string(); }

  // Makes (or adds to) the index of that name from the texts and saves it.
  std::unique_ptr<TIndexHandler> Made(const std::vector<TChosenFileDetailsFullRec>& files, TCVStatsList& stats,
                                      int32_t mode = kIndexCreate, const std::string& name = "",
                                      TTextTagHandler* tags = nullptr, size_t chunk = 0) {
    // The handler gets the address of the caller's statistics, so callers declare the statistics
    // first and let them outlive the handler.
    auto h = std::make_unique<TIndexHandler>(&stats, mode, name.empty() ? Name() : name, GetTextSettings());
    TIndexMaker maker(*h, tags, GetTextSettings(), fWordlistSettings);
    maker.ChunkSize = chunk;
    // ASSERT macros can only be used in functions that return void, so this helper records a
    // failure with EXPECT and still returns the handler.
    EXPECT_TRUE(maker.MakeIndex(files)) << maker.LastError;
    // This step saves the index. The handler that is returned is therefore read-only and takes no
    // more words.
    EXPECT_TRUE(h->ProcessAfterWordHandling(maker.Notes)) << h->LastError();
    return h;
  }
  std::unique_ptr<TIndexHandler> Opened(TCVStatsList& stats, const std::string& name = "") {
    auto h = std::make_unique<TIndexHandler>(&stats, kIndexReadOnly, name.empty() ? Name() : name, GetTextSettings());
    EXPECT_TRUE(h->LoadedTheFiles()) << h->LastError();
    return h;
  }
  // The order matters: the first file gets file number 1 in the tokens and the second gets 2, as
  // kTwoTexts expects.
  std::vector<TChosenFileDetailsFullRec> TwoTexts() {
    return {Write("one.txt", "The cat sat, the cat ran\n"), Write("two.txt", "a cat and a dog\n")};
  }

  static void ExpectTokens(TIndexHandler& h, const std::vector<TWant>& want) {
    // Counts are compared first, and a difference ends this helper, so no token is asked for that
    // the index lacks. The calling test still goes on.
    ASSERT_EQ(h.TokenCount(), static_cast<int32_t>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("token " + std::to_string(i));
      TTokensFileRec t;
      ASSERT_TRUE(h.TokenAt(static_cast<int32_t>(i), t));
      EXPECT_EQ(t.TypeNumber(), want[i].type);
      // The type number and the marker bits share one 32-bit field. The mask separates them, so
      // that a wrong marker doesn't show up as a wrong type.
      EXPECT_EQ(t.word_type_number & ~kTokenTypeMask, want[i].bits);
      EXPECT_EQ(t.next_known_token, want[i].next);
      EXPECT_EQ(t.file_number, want[i].file);
      EXPECT_EQ(t.file_byte_position, want[i].pos);
    }
  }
  // Works only once the index is saved or opened, because the type tree is filled at that point
  // and not while the words are being taken in.
  static void ExpectTypes(TIndexHandler& h, const std::vector<TWantType>& want) {
    ASSERT_EQ(h.TypeIndexTree.Count(), static_cast<int32_t>(want.size()));
    for (size_t n = 0; n < want.size(); ++n) {
      SCOPED_TRACE("type " + std::to_string(n));
      const TIndexTypeRec* t = h.PointerFromWordType(static_cast<uint32_t>(n));
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->w, want[n].w);
      EXPECT_EQ(std::tuple(t->first_token_place, t->last_token_place, t->freq, t->n_texts, t->last_running_word_count),
                std::tuple(want[n].first, want[n].last, want[n].freq, want[n].texts, want[n].last_rw));
      // The way back from the word must give the same number as the type's place in the list.
      EXPECT_EQ(h.WordNumberFromWord(want[n].w), static_cast<int32_t>(n));
    }
  }
  TCVStatsList NewStats() { return TCVStatsList(nullptr, CurrentSignature(kToolWordList)); }

  TWordlist_settings_rec fWordlistSettings = DefaultWordlistSettings();
  // Declared before its guard, which takes its address. Members are destroyed in reverse order, so
  // the guard goes while the sink still exists.
  TRecordingMessageSink fSink;
  TScopedMessageSink fSinkGuard{&fSink};
};

TEST_F(IndexTest, TwoTextsGiveTheirTokensTypesAndChains) {
  TCVStatsList stats = NewStats();
  TIndexHandler h(&stats, kIndexCreate, Name(), GetTextSettings());
  TIndexMaker maker(h, nullptr, GetTextSettings(), fWordlistSettings);
  ASSERT_TRUE(maker.MakeIndex(TwoTexts())) << maker.LastError;
  // Before saving the tokens are in memory and the types in the token tree.
  ExpectTokens(h, kTwoTexts);
  EXPECT_EQ(h.overall_index_types, 7);
  EXPECT_EQ(h.WordNumberFromWord(u"DOG"), 6);
  EXPECT_EQ(h.LastRunningWord(), 11);
  ASSERT_EQ(stats.Count(), 2);
  EXPECT_EQ(stats.Entry(0)->fdata.tokens, 6);
  EXPECT_EQ(stats.Entry(1)->fdata.tokens, 5);
  // Each text has four types, but CAT is in both, so the whole has 7 and not 8.
  EXPECT_EQ(stats.Overall_stats.types, 7);
  ASSERT_TRUE(h.ProcessAfterWordHandling(maker.Notes)) << h.LastError();
  // Saved: the types are in the type tree and the index is read-only.
  ExpectTypes(h, kTwoTextTypes);
  ExpectTokens(h, kTwoTexts);
  EXPECT_EQ(h.fIndexMode, kIndexReadOnly);
  EXPECT_EQ(h.dud_seeds, 19);
  // A saved index refuses further words, and the token count shows that the refused one left no
  // trace.
  EXPECT_FALSE(h.HandleAWord(u"MORE", 0, 12, 0, 3));
  EXPECT_EQ(h.TokenCount(), 11);
  for (const std::string& f : {h.TypesFileName, h.TokensFileName, h.StatsFileName, h.MarkupFileName})
    EXPECT_TRUE(fs::exists(f)) << f;
  // Header, eleven records of 16 bytes and the settings: 61 + 176 + 3352 = 3589 bytes.
  EXPECT_EQ(fs::file_size(h.TokensFileName), 61u + 16u * 11u + 3352u);
}

TEST_F(IndexTest, SavedIndexReadsBackTheSameTokensTypesStatisticsAndNotes) {
  TCVStatsList made = NewStats();
  {
    // The handler lives only in this block, so what is compared below can have come only from the
    // files.
    auto h = std::make_unique<TIndexHandler>(&made, kIndexCreate, Name(), GetTextSettings());
    TIndexMaker maker(*h, nullptr, GetTextSettings(), fWordlistSettings);
    ASSERT_TRUE(maker.MakeIndex(TwoTexts()));
    // Headings are set before the save, since the reading part expects to get the same ones back
    // from the files.
    h->Headings = CopyOfBaseHeadings(kListIndex);
    ASSERT_TRUE(h->ProcessAfterWordHandling(maker.Notes));
  }
  TCVStatsList stats = NewStats();
  auto h = Opened(stats);
  ExpectTokens(*h, kTwoTexts);
  ExpectTypes(*h, kTwoTextTypes);
  EXPECT_EQ(h->TextsInIndex(), 2);
  EXPECT_EQ(h->RunningWordsOfIndex(), 11);
  ASSERT_EQ(stats.Count(), 2);
  EXPECT_EQ(stats.GetFilenameRec(0).filename, U16((fDir / "one.txt").string()));
  EXPECT_EQ(stats.GetFilenameRec(1).filename, U16((fDir / "two.txt").string()));
  EXPECT_EQ(stats.Overall_stats.tokens, made.Overall_stats.tokens);
  EXPECT_EQ(h->Notes.Lines(), (std::vector<std::u16string>{U16(FormatResource(R::CVBasedOnNmanyFiles, 2)), Res16(R::CVIndex)}));
  const TGridHeaderList base = CopyOfBaseHeadings(kListIndex);
  ASSERT_EQ(h->Headings.Count(), base.Count());
  for (int32_t i = 0; i < base.Count(); ++i) EXPECT_EQ(h->Headings.GetDatum(i).fName, base.GetDatum(i).fName);

  // Saving read-only rewrites only the headings and notes after the records, and the statistics.
  const std::string tokensBefore = Slurp(h->TokensFileName);
  TMyStreamableStringlist notes = h->Notes;
  notes.Add(u"checked");
  ASSERT_TRUE(h->Save(notes, h->Headings)) << h->LastError();
  // Equal bytes show that a read-only save leaves the token file as it was, while the added note
  // must still come back on the next opening.
  EXPECT_EQ(Slurp(h->TokensFileName), tokensBefore);
  TCVStatsList again = NewStats();
  auto h2 = Opened(again);
  EXPECT_EQ(h2->Notes.Lines().back(), u"checked");
  ExpectTypes(*h2, kTwoTextTypes);
}

TEST_F(IndexTest, SortedWordListEqualsTheWordListTheMakerMakesOfTheSameTexts) {
  // With a maximum of 10, EXTRAORDINARILY is kept as nine letters and a plus sign, EXTRAORDI+. The
  // single letters "o" and "k" in the first text fall below the minimum of 2.
  fWordlistSettings.Set(TWordlist_settings_rec::MaxWordLength, 10);
  fWordlistSettings.Set(TWordlist_settings_rec::MinWordLength, 2);
  const std::vector<TChosenFileDetailsFullRec> files = {
      Write("a.txt", "The cats' naïve owner paid 1999 dollars, THE extraordinarily long bill; o k.\n"),
      Write("b.txt", "\xEF\xBB\xBFNa\xC3\xAFve cats and 42 dogs: the owner's extraordinarily kind dogs.\n"),
      Write("c.txt", "cats cats cats")};
  // The ordinary word list serves as the reference: both makers get the same texts and settings,
  // so each word must have the same frequency and number of texts.
  auto list = NewList();
  TWordlistMaker wl(*list, fDoc.fStats, nullptr, GetTextSettings(), fWordlistSettings);
  int32_t converted = 0;
  ASSERT_TRUE(wl.MakeWordlist(files, 0, converted)) << wl.LastError;
  std::map<std::u16string, std::pair<int32_t, int32_t>> want;
  for (int32_t i = 0; i < list->Count(); ++i) want[list->At(i)->data.fWord] = {list->At(i)->data.fFreq, list->At(i)->data.fNTexts};
  // Makes sure that the texts really bring in a shortened word and the entry for numbers. Without
  // these checks the comparison could succeed and never touch either case.
  ASSERT_TRUE(want.contains(u"EXTRAORDI+"));
  ASSERT_TRUE(want.contains(u"#"));

  TCVStatsList stats = NewStats();
  auto h = Made(files, stats);
  EXPECT_EQ(h->LastRunningWord(), wl.WordlistCounts[0]);
  EXPECT_EQ(stats.Overall_stats.tokens, fDoc.fStats.Overall_stats.tokens);
  // The sorted list has to be set up before SortedWords is dereferenced below.
  h->SetupSortedWords();
  const TIndexTypeList& sorted = *h->SortedWords();
  std::map<std::u16string, std::pair<int32_t, int32_t>> got;
  for (int32_t i = 0; i < sorted.Count(); ++i) {
    got[sorted.Items(i).w] = {sorted.Items(i).freq, sorted.Items(i).n_texts};
    if (i > 0) {
      // Strictly smaller also rules out duplicates, which the map would otherwise hide by
      // overwriting the earlier entry.
      EXPECT_LT(sorted.Items(i - 1).w, sorted.Items(i).w);
    }
  }
  EXPECT_EQ(got, want);

  // The same rows come into the index word list of a word-list document.
  T_WholeWordlistHolder doc(kListIndex);
  std::unique_ptr<TIndexHandler> opened;
  std::string error;
  ASSERT_TRUE(OpenAnIndexAndLoadWords(doc, Name(), opened, error)) << error;
  std::map<std::u16string, std::pair<int32_t, int32_t>> rows;
  for (int32_t i = 0; i < doc.fIndexWords->Count(); ++i)
    rows[doc.fIndexWords->At(i)->data.fWord] = {doc.fIndexWords->At(i)->data.fFreq, doc.fIndexWords->At(i)->data.fNTexts};
  EXPECT_EQ(rows, want);
  EXPECT_EQ(doc.MainFile.ListType(), kListIndex);
  EXPECT_EQ(doc.fStats->Count(), 3);
  EXPECT_EQ(doc.OpenedFilename, Name());
  // Filling the list from an index is not an edit, so the document must not look changed.
  EXPECT_FALSE(doc.fIndexWords->Modified());
}

TEST_F(IndexTest, ContextsOfWordsAndPhrases) {
  TCVStatsList stats = NewStats();
  auto h = Made(TwoTexts(), stats);
  const TTokenRecAndPlaceList dog = h->ListOfAllContextsToAWord(u"DOG");
  ASSERT_EQ(dog.size(), 1u);
  EXPECT_EQ(dog[0].index_place, 10);
  // One word more than a phrase may have. CAT itself is in the index, so the empty result comes
  // from the length and not from an unknown word.
  std::vector<std::u16string> longPhrase(kMaxPhraseWords + 1, u"CAT");
  std::u16string tooLong;
  for (const auto& w : longPhrase) tooLong += w + u" ";
  // An expected jump is a text and a byte position. Texts count from 0 here but from 1 in the
  // tokens, so {1, 2} is byte 2 of two.txt, where its first "cat" stands.
  const struct {
    std::u16string phrase;
    TIndexJumpList want;
  } cases[] = {
      {u"THE CAT", {{0, 0}, {0, 13}}},
      {u"cat", {{0, 4}, {0, 17}, {1, 2}}},  // looked up in upper case
      {u"  CAT   AND ", {{1, 2}}},
      {u"A CAT AND A DOG", {{1, 0}}},
      {u"RAN A", {}},  // the end of one text and the start of the next are no phrase
      {u"ZEBRA CAT", {}},
      {u"CAT ZEBRA", {}},
      {u"", {}},
      {tooLong, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.phrase));
    EXPECT_EQ(h->AllContextsOf(c.phrase), c.want);
  }
  // The entry {9, 9} is there beforehand to show that contexts are appended to the list and don't
  // replace it.
  TIndexJumpList jumps = {{9, 9}};
  h->AddListOfAllContextsTo(u"A", jumps);
  EXPECT_EQ(jumps, (TIndexJumpList{{9, 9}, {1, 0}, {1, 10}}));
  bool all = false;
  // The flag tells whether every number could be turned into text. The wildcard counts as found
  // and appears as an asterisk.
  EXPECT_EQ(h->TypeRecArrayToString({0, kWildcardTypeNumber, 6}, all), u"THE * DOG");
  EXPECT_TRUE(all);
  // Only numbers 0 to 6 exist. The unknown 99 is left out of the string and clears the flag.
  EXPECT_EQ(h->TypeRecArrayToString({0, 99}, all), u"THE");
  EXPECT_FALSE(all);
  EXPECT_EQ(h->AddHeadWordToExtras(u"CAT", 3), 1);
  // A word that the index doesn't hold gives -1.
  EXPECT_EQ(h->AddVariantToExtras(u"ZEBRA", 1, 1), -1);
}

// Only the heads that the index holds count; rows without joined forms are no lemmas.
TEST_F(IndexTest, TheWordListsLemmasGoToTheIndexByTheirHeadWords) {
  TCVStatsList stats = NewStats();
  auto h = Made(TwoTexts(), stats);
  auto list = NewList(kListIndex);
  // The joins below go by row number: CAT 0, DOG 1, THE 2, ZEBRA 3, ZEBRAS 4.
  for (const auto& [w, f] : std::vector<std::pair<std::u16string, int32_t>>{
           {u"CAT", 3}, {u"DOG", 1}, {u"THE", 2}, {u"ZEBRA", 2}, {u"ZEBRAS", 1}})
    list->AddWord(w, f, 1);
  EXPECT_EQ(list->CopyLemmasToIndex(*h), 0);
  ASSERT_TRUE(list->Join(0, 1, false));  // DOG under CAT
  ASSERT_TRUE(list->Join(3, 4, false));  // ZEBRAS under ZEBRA, which the index lacks
  list->Zap();
  // Two heads have joined forms, but only CAT is a word of the index, so one lemma is copied.
  EXPECT_EQ(list->CopyLemmasToIndex(*h), 1);
}

TEST_F(IndexTest, AddingTextsContinuesTheNumberingAndChainsAndKeepsTheStatistics) {
  // Opening an existing index to create one adds to it: its statistics stay.
  for (const int32_t mode : {kIndexAddTexts, kIndexCreate}) {
    SCOPED_TRACE(mode);
    // Without an empty folder the second pass would find the index of the first and add to that.
    fs::remove_all(fDir);
    fs::create_directories(fDir);
    const auto files = TwoTexts();
    {
      TCVStatsList first = NewStats();
      // The returned handler is not kept, so it is destroyed at the end of this statement, before
      // the index is opened again for adding.
      Made({files[0]}, first);
    }
    TCVStatsList stats = NewStats();
    auto h = Made({files[1]}, stats, mode);
    EXPECT_EQ(stats.Count(), 2);
    TCVStatsList read = NewStats();
    auto back = Opened(read);
    // The result must equal an index made in one go. This needs a change to old records too: the
    // second CAT, token 4, was saved as the end of its chain and must now lead to token 7.
    ExpectTokens(*back, kTwoTexts);
    ExpectTypes(*back, kTwoTextTypes);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.GetFilenameRec(0).filename, U16((fDir / "one.txt").string()));
    EXPECT_EQ(read.Overall_stats.tokens, 11);
    // Types can't simply be added up: 4 and 4 give 7, because CAT is in both texts.
    EXPECT_EQ(read.Overall_stats.types, 7);
    EXPECT_EQ(back->Notes.Lines()[2], Res16(R::CVAddingToIndex));
    // Saved twice, the stored count keeps its form -(n + 1) rather than growing at each save.
    EXPECT_EQ(back->IndexSettings.Get(TWordlist_index_settings_rec::StoredN), -1);
    EXPECT_EQ(back->IndexSettings.Get(TWordlist_index_settings_rec::SavedMark), 1);
  }
}

TEST_F(IndexTest, DamagedForeignOrMismatchedFilesAreRefusedAndChangeNothing) {
  TCVStatsList made = NewStats();
  Made(TwoTexts(), made);
  {
    TCVStatsList one = NewStats();
    Made({Write("solo.txt", "solo text")}, one, kIndexCreate, Name("other"));
  }
  const std::vector<std::string> exts = {".types", ".tokens", ".stats", ".markup"};
  std::map<std::string, std::string> good;
  // The undamaged bytes are kept in memory, both to restore the files before each case and to
  // compare them afterwards.
  for (const auto& e : exts) good[e] = Slurp(Name() + e);
  // Writes the four bytes low byte first, the order in which the files hold their numbers.
  const auto setInt32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  // The record of type 1 (CAT): after the header, the table of 7 offsets and type 0's record and word.
  const size_t catRecord = 61 + 4 * 7 + 36 + 4 + 2 * 3;
  struct TCase {
    std::string name;
    std::string ext;
    std::function<void(std::string&)> damage;  // nullptr: the file is removed
    bool xorMessage = false;
  };
  // Each case breaks a single file. Counts sit at byte 57, so 12 claims one token more than the
  // eleven stored. A last token of 11 lies just past the valid places 0 to 10, and a frequency of
  // 4 disagrees with the three tokens in CAT's chain.
  const std::vector<TCase> cases = {
      {"tokens cut by a byte", ".tokens", [](std::string& b) { b.pop_back(); }},
      {"tokens count past the end", ".tokens", [&](std::string& b) { setInt32(b, 57, 12); }},
      {"tokens count huge", ".tokens", [&](std::string& b) { setInt32(b, 57, 0x7FFFFFFF); }},
      {"tokens of another tool", ".tokens", [&](std::string& b) { setInt32(b, 0, 0x12345678); }, true},
      {"tokens missing", ".tokens", nullptr, true},
      {"tokens of another index", ".tokens", [&](std::string& b) { b = Slurp(Name("other") + ".tokens"); }},
      {"types cut short", ".types", [](std::string& b) { b.resize(b.size() - 30); }},
      {"types count huge", ".types", [&](std::string& b) { setInt32(b, 57, 0x0FFFFFFE); }},
      {"types of another list type", ".types", [](std::string& b) { b[17] = 'X'; }, true},
      {"a type without tokens", ".types", [&](std::string& b) { setInt32(b, catRecord + 20, 0); }},
      {"a type's tokens past the end", ".types", [&](std::string& b) { setInt32(b, catRecord + 4, 11); }},
      {"a type's frequency off", ".types", [&](std::string& b) { setInt32(b, catRecord + 20, 4); }},
      {"statistics cut short", ".stats", [](std::string& b) { b.resize(b.size() / 2); }},
      {"mark-up cut short", ".markup", [](std::string& b) { b.resize(b.size() - 1); }},
  };
  // Create mode is tried as well, because it adds to an index that is already there. A damaged one
  // must be refused, not replaced by a new one.
  for (const int32_t mode : {kIndexReadOnly, kIndexCreate}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name + " in mode " + std::to_string(mode));
      // All four files are written anew, since the case before left one of them damaged or
      // removed.
      for (const auto& e : exts) Spit(Name() + e, good.at(e));
      std::string bad = good.at(c.ext);
      if (c.damage) {
        c.damage(bad);
        Spit(Name() + c.ext, bad);
      } else {
        fs::remove(Name() + c.ext);
      }
      TCVStatsList stats = NewStats();
      // An entry that was there before the opening shows whether a failed load touches the
      // caller's statistics.
      TOne_text_stats_rec keep;
      keep.filename = u"/keep.txt";
      stats.AddEntry(keep);
      // Messages of earlier cases are dropped, so the count below is that of this opening: exactly
      // one.
      fSink.Clear();
      TIndexHandler h(&stats, mode, Name(), GetTextSettings());
      EXPECT_FALSE(h.LoadedTheFiles());
      EXPECT_FALSE(h.LastError().empty());
      EXPECT_EQ(fSink.Count(), 1u);
      if (c.xorMessage) {
        EXPECT_EQ(h.LastError(), FormatResource(R::CVXORYNotFoundOrFaulty, Name() + ".types", Name() + ".tokens"));
      }
      // Nothing read, nothing changed.
      EXPECT_EQ(h.TokenCount(), 0);
      EXPECT_TRUE(h.TypeIndexTree.Empty());
      EXPECT_EQ(h.WordNumberFromWord(u"CAT"), -1);
      ASSERT_EQ(stats.Count(), 1);
      EXPECT_EQ(stats.GetFilenameRec(0).filename, u"/keep.txt");
      // The damaged file must stay exactly as damaged, a removed one must not be created, and the
      // other three must keep their bytes.
      for (const auto& e : exts) {
        if (e == c.ext) {
          if (c.damage) {
            EXPECT_EQ(Slurp(Name() + e), bad);
          } else {
            EXPECT_FALSE(fs::exists(Name() + e));
          }
        } else {
          EXPECT_EQ(Slurp(Name() + e), good.at(e)) << e;
        }
      }
    }
  }
}

TEST_F(IndexTest, FailedSaveLeavesTheOldIndexAsItWas) {
  const auto files = TwoTexts();
  {
    TCVStatsList first = NewStats();
    Made({files[0]}, first);
  }
  const std::vector<std::string> exts = {".types", ".tokens", ".stats", ".markup"};
  std::map<std::string, std::string> old;
  for (const auto& e : exts) old[e] = Slurp(Name() + e);
  // A write failing, the first rename failing, and the third failing after two files were renamed.
  for (const auto& [failWrite, failRename] : {std::pair{0, -1}, {-1, 0}, {-1, 2}}) {
    SCOPED_TRACE(std::to_string(failWrite) + " " + std::to_string(failRename));
    // Each pass starts from a new handler and new statistics, so nothing is carried over from the
    // failed save before it.
    TCVStatsList stats = NewStats();
    TIndexHandler h(&stats, kIndexAddTexts, Name(), GetTextSettings());
    TIndexMaker maker(h, nullptr, GetTextSettings(), fWordlistSettings);
    ASSERT_TRUE(maker.MakeIndex({files[1]}));
    {
      // The block ends the failures before the files are looked at and before the second save,
      // which needs working file operations.
      TFailingOps ops;
      ops.failWriteAt = failWrite;
      ops.failRenameAt = failRename;
      TOpsGuard guard(&ops);
      EXPECT_FALSE(h.ProcessAfterWordHandling(maker.Notes));
    }
    EXPECT_NE(h.LastError().find(FormatResource(R::CVFailedToSaveX, Res(R::CVIndex))), std::string::npos);
    // This must hold even in the last case, where two new files had already taken their final
    // names: the old contents have to be back under all four names.
    for (const auto& e : exts) EXPECT_EQ(Slurp(Name() + e), old.at(e)) << e;
    for (const auto& entry : fs::directory_iterator(fDir))
      EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    // The handler is as it was: the same save succeeds once the files can be written.
    EXPECT_EQ(h.TokenCount(), 11);
    ASSERT_TRUE(h.Save(h.Notes, h.Headings)) << h.LastError();
    TCVStatsList read = NewStats();
    auto back = Opened(read);
    ExpectTokens(*back, kTwoTexts);
    // The successful save has replaced the index by the larger one. The old files go back so that
    // the next pass again adds to six tokens.
    for (const auto& e : exts) Spit(Name() + e, old.at(e));
  }
}

TEST_F(IndexTest, IndexWithoutTextsSavesEmptyFilesAndAMissingOneIsNotRead) {
  TCVStatsList stats = NewStats();
  {
    TIndexHandler h(&stats, kIndexReadOnly, Name(), GetTextSettings());
    EXPECT_FALSE(h.LoadedTheFiles());
    EXPECT_EQ(h.LastError(), FormatResource(R::CVXORYNotFoundOrFaulty, Name() + ".types", Name() + ".tokens"));
  }
  // An extension given with the name is dropped, so the files get the same names as without it.
  TIndexHandler h(&stats, kIndexCreate, Name() + ".lst", GetTextSettings());
  EXPECT_EQ(h.fFilename, Name());
  // In create mode having no files is no failure and gives an empty index, whereas the read-only
  // handler above was refused.
  ASSERT_TRUE(h.LoadedTheFiles());
  ASSERT_TRUE(h.Save({}, TGridHeaderList(kListIndex))) << h.LastError();
  EXPECT_EQ(fs::file_size(Name() + ".tokens"), 61u + 3352u);
  // The two fours are the empty counts behind the header, which makes 69 bytes.
  EXPECT_EQ(fs::file_size(Name() + ".types"), 61u + 4u + 4u);  // no types, no headings, no notes
  TCVStatsList read = NewStats();
  auto back = Opened(read);
  EXPECT_EQ(back->TokenCount(), 0);
  EXPECT_TRUE(back->TypeIndexTree.Empty());
  EXPECT_TRUE(back->AllContextsOf(u"ANY").empty());
}

TEST_F(IndexTest, HandleAWordMarkLastTokenAndEndOfTextAreAllAMakingRunCalls) {
  TCVStatsList stats = NewStats();
  TIndexHandler h(&stats, kIndexCreate, Name(), GetTextSettings());
  ASSERT_TRUE(h.LoadedTheFiles());
  // The run has a fixed order: load, get ready, then for each text set the running words at its
  // start, hand over its words and end the text.
  ASSERT_TRUE(h.ReadyToStartComputing());
  h.SetRunningWordsAtFileStart(0);
  EXPECT_TRUE(h.HandleAWord(u"GO", 0, 1, 0, 1));
  EXPECT_TRUE(h.HandleAWord(u"ON", 1, 2, 3, 1));  // punctuation followed it
  h.MarkLastToken(2);                            // then a sentence end
  // The end of a text marks the last token added, so ON collects three bits from three different
  // calls: punctuation, sentence end and text end.
  h.EndOfText(1);
  // Two words came before this text, so its first word is running word 3.
  h.SetRunningWordsAtFileStart(2);
  EXPECT_TRUE(h.HandleAWord(u"GO", 0, 3, 0, 2));
  EXPECT_TRUE(h.HandleAWord(u"M_8z", 0, 4, 3, 2));  // a seed's word becomes a type of its own
  h.MarkLastToken(4);
  h.EndOfText(2);
  // Positions an index cannot record are refused, and nothing is added.
  EXPECT_FALSE(h.HandleAWord(u"X", 0, 5, -1, 2));
  // 2^31 is one more than the largest signed 32-bit number, 2147483647, the widest position a
  // token can hold. The next call fails because texts count from 1.
  EXPECT_FALSE(h.HandleAWord(u"X", 0, 5, int64_t{1} << 31, 2));
  EXPECT_FALSE(h.HandleAWord(u"X", 0, 5, 0, 0));
  const std::vector<TWant> want = {{0, 2, 1, 0, 0}, {1, -1, 1, 3, P | S | T}, {0, -1, 2, 0, 0}, {2, -1, 2, 3, U | T}};
  ExpectTokens(h, want);
  ASSERT_TRUE(h.ProcessAfterWordHandling({}));
  // One fewer than the 19 of an index with ordinary words only, because M_8z is now among the
  // types.
  EXPECT_EQ(h.dud_seeds, 18);
  ExpectTypes(h, {{u"GO", 0, 2, 2, 2, 3}, {u"ON", 1, 1, 1, 1, 2}, {u"M_8z", 3, 3, 1, 1, 4}});
  TCVStatsList read = NewStats();
  auto back = Opened(read);
  ExpectTokens(*back, want);
}

TEST_F(IndexTest, SettingsComeBackFromTheStoreAndShowInTheNotes) {
  using S = TWordlist_index_settings_rec;
  S s = GetWordlistIndexSettings();
  s.Set(S::MinTypeFrequency, 7);
  s.Set(S::RelationMinJointFrequency, 9);
  TWordClusterSettingsRec cluster = s.ClusterSettings();
  cluster.Set(TWordClusterSettingsRec::LargestSize, 6);
  // The cluster settings were taken out as a copy, so the change counts only once they are put
  // back.
  s.SetClusterSettings(cluster);
  SetWordlistIndexSettings(s);
  TConcSettingsRec32 c = GetConcSaveRec();
  c.Set(TConcSettingsRec32::CollocHorizons, 0, 3);
  c.Set(TConcSettingsRec32::CollocHorizons, 1, 4);
  SetConcSaveRec(c);
  TCVStatsList stats = NewStats();
  TIndexHandler h(&stats, kIndexCreate, Name(), GetTextSettings());
  // The handler starts from the defaults, so the values checked below can only have come from the
  // stores.
  h.IndexSettings = DefaultWordlistIndexSettings();
  h.ResetTheSettingsFromTextbuf();
  EXPECT_EQ(h.IndexSettings.Get(S::MinTypeFrequency), 7);
  EXPECT_EQ(h.IndexSettings.Get(S::RelationMinJointFrequency), 9);
  EXPECT_EQ(h.IndexSettings.ClusterSettings().Get(TWordClusterSettingsRec::LargestSize), 6);
  // The horizons come from the concordance settings saved above, not from the index settings.
  EXPECT_EQ(h.IndexSettings.Get(S::CollocHorizons, 0), 3);
  EXPECT_EQ(h.IndexSettings.Get(S::CollocHorizons, 1), 4);
  const auto lines = h.DetailsOfCurrentSettings(false);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], U16(FormatResource(R::CVMinimumXIs, Res(R::CVIndexFrequency), 7)));
}

TEST_F(IndexTest, MarkersMarkTheTokenTheyFollowAndExportCountsTextsAndSentences) {
  TTextsett_rec32 ts = GetTextSettings();
  // Markers are numbered from the first text-unit marker, so the difference gives the place in the
  // settings.
  ts.SetTextMarker(kSentenceEndMarker - kFirstTextUnitMarker, u"", true);
  ts.SetTextMarker(kParagraphEndMarker - kFirstTextUnitMarker, u"\r\n\r\n", false);
  // The settings must be stored before the tag handler loads its markers, because it takes them
  // from the current settings.
  SetTextSettings(ts);
  TTextTagHandler tags(2057, 1252);
  tags.LoadCurrentTextMarkers();
  const auto file = Write("m.txt", "The cat sat. It ran.\r\n\r\nA dog");
  TCVStatsList stats = NewStats();
  auto h = Made({file}, stats, kIndexCreate, "", &tags);
  // The paragraph end follows the sentence end after RAN and marks RAN too.
  ExpectTokens(*h, {{0, -1, 1, 0, 0},
                    {1, -1, 1, 4, 0},
                    {2, -1, 1, 8, S},
                    {3, -1, 1, 13, 0},
                    {4, -1, 1, 16, S | U},
                    {5, -1, 1, 24, 0},
                    {6, -1, 1, 26, T}});
  const std::string out = (fDir / "export.txt").string();
  ASSERT_TRUE(h->ExportData(out, true, u"cat")) << h->LastError();
  // The text has 7 tokens, and "cat" is found once, at byte 4. The sentences are "The cat sat" and
  // "It ran", hence the lengths 3,2. "A dog" has no sentence end and is not counted.
  const std::u16string want = U16(FormatResource(R::CVNmanyTexts, 1)) + u"\r\n" + Res16(R::CVWordLengths) + u":\r\n7\r\n" +
                              u"CAT: " + U16(FormatResource(R::CVNmanyEntriesFound, 1)) + u"\r\n" +
                              U16((fDir / "m.txt").string()) + u"\r\n" + Res16(R::CVBytePositions) + u"\r\n4\r\n" +
                              U16(FormatResource(R::CVNManyX, 2, Res(R::CVSentences))) + u"\r\n" +
                              Res16(R::CVWordLengths) + u":\r\n3,2\r\n";
  EXPECT_EQ(Slurp(out), Utf16LEWithBOM(want));
}

TEST_F(IndexTest, DamagedChainEndsTheContextsInsteadOfLooping) {
  TCVStatsList made = NewStats();
  Made(TwoTexts(), made);
  const std::string good = Slurp(Name() + ".tokens");
  // The link to the next token is the second field of a 16-byte record. For token 3 it lies at 61
  // + 48 + 4 = 113.
  const auto nextAt = [](int32_t token) { return static_cast<size_t>(61 + 16 * token + 4); };
  // The sound chain of THE runs from token 0 to token 3 and ends there. Contexts found before the
  // bad link are kept: two when token 3 leads back to 0, one when token 0 itself leads astray.
  const struct {
    const char* name;
    int32_t token, next;
    size_t found;
  } cases[] = {{"leads backwards", 3, 0, 2}, {"leads to another type", 0, 5, 1}, {"leads past the end", 0, 400, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    for (int i = 0; i < 4; ++i) bad[nextAt(c.token) + static_cast<size_t>(i)] = static_cast<char>(c.next >> (8 * i));
    Spit(Name() + ".tokens", bad);
    TCVStatsList stats = NewStats();
    // Opening succeeds, because the break in the chain comes to light only when the contexts are
    // followed.
    auto h = Opened(stats);
    EXPECT_EQ(h->ListOfAllContextsToAWord(u"THE").size(), c.found);
    EXPECT_NE(h->LastError().find("damaged"), std::string::npos);
  }
}

TEST_F(IndexTest, BytePositionsAreFileOffsetsInEveryEncoding) {
  const std::u16string text = u"na\u00EFve cat, caf\u00E9 au lait";
  std::string utf16 = "\xFF\xFE";
  // Each unit is written low byte first, to agree with the FF FE mark in front.
  for (char16_t c : text) {
    utf16.push_back(static_cast<char>(c & 0xFF));
    utf16.push_back(static_cast<char>(c >> 8));
  }
  const std::string utf8 = "na\xC3\xAFve cat, caf\xC3\xA9 au lait";
  // The same five words lie at different bytes. "cat" is the seventh character: byte 6 in cp1252,
  // 7 in UTF-8 where the ï takes two bytes, 10 with the three-byte mark, and 2 + 2 * 6 = 14 in
  // UTF-16.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int32_t> positions;
  } cases[] = {{"utf-8", utf8, {0, 7, 12, 18, 21}},
               {"utf-8 with mark", "\xEF\xBB\xBF" + utf8, {3, 10, 15, 21, 24}},
               {"utf-16le", utf16, {2, 14, 24, 34, 40}},
               {"cp1252", "na\xEFve cat, caf\xE9 au lait", {0, 6, 11, 16, 19}}};
  for (const auto& c : cases) {
    // The small chunk size makes the maker take the text in several pieces. Positions must run on
    // across them and equal those of the default size.
    for (const size_t chunk : {size_t{0}, size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + " chunk " + std::to_string(chunk));
      // Create mode would add to the index of the previous pass, and the count of 5 would no
      // longer hold.
      fs::remove_all(fDir);
      fs::create_directories(fDir);
      TCVStatsList stats = NewStats();
      auto h = Made({Write("e.txt", c.bytes)}, stats, kIndexCreate, "", nullptr, chunk);
      ASSERT_EQ(h->TokenCount(), 5);
      for (int32_t i = 0; i < 5; ++i) {
        TTokensFileRec t;
        ASSERT_TRUE(h->TokenAt(i, t));
        EXPECT_EQ(t.file_byte_position, c.positions[static_cast<size_t>(i)]) << i;
      }
      // Right positions alone don't prove right decoding, so the accented letter is checked too,
      // in its upper-case form.
      EXPECT_EQ(h->WordFromWordType(0), u"NA\u00CFVE");
    }
  }
}

}  // namespace
}  // namespace corvane
