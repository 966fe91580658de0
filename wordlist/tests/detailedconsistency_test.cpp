// Tests of the detailed-consistency list made from word-list files: rows, totals, texts and most
// frequent columns against a count of the test's own, the relations of every pair of texts, the
// limits, zip archives, lists left out, the type-4 file, sorting and column totals.
#include "wordlist/wholewordlistholder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <zip.h>

#include "platform/runtime/fileheader.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "wordlist/detailedconsistency_tree.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Counts = std::map<std::u16string, int32_t>;

// The low ten bits of an LCID hold its primary language: 0x0409 and 0x0809 both give 9, 0x040C
// gives 12. So a UK list can join a US one in a run, while the French list stands for another
// language.
constexpr uint32_t kEnglishUS = 0x0409, kEnglishUK = 0x0809, kFrench = 0x040C;

// A file that can't be opened gives an empty vector and no failure, so callers write the file
// first.
Bytes Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Opening truncates, so an existing list is replaced whole; the tests of damaged lists cut a good
// file short this way. The stream closes on return, and the bytes can then be read back.
void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Word counts of a text, as the test counts them: blank-separated words, upper-cased unless
// case counts.
Counts CountsOf(std::u16string_view text, bool keepCase = false) {
  Counts c;
  // Capitalising follows US English rules whatever language the list file carries. "The the cat"
  // gives THE 2 and CAT 1, or with keepCase three words of 1 each.
  for (const std::u16string& w : StringArrayFromString(text)) ++c[keepCase ? w : Capitalised(kEnglishUS, w)];
  return c;
}

// Directory iteration has no set order, so the names are sorted to make two snapshots comparable.
// Only names are compared: a file rewritten in place would not show.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives every test its own folder, settings store and message sink. The store, current tool, panic
// state and sink are set through free functions and outlive the fixture object, so TearDown has to
// undo what SetUp installs.
class DetailedConsistencyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cvdetcons-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    // A new store in memory for each test keeps limits saved by one test from changing the rows of
    // the next.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolWordList);
    SetCurrentTool(kToolWordList);
    SetPanicState(kRunOn);
    // The sink in place before is kept so that TearDown can restore it: fSink is a member and dies
    // with the fixture, and must not stay installed.
    fOldSink = SetMessageSink(&fSink);
  }
  void TearDown() override {
    SetMessageSink(fOldSink);
    SetPanicState(kRunOn);
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    // With an error code remove_all reports a failure without throwing, so a folder that can't be
    // removed does not fail the test.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  std::string Path(const std::string& name) const { return (fDir / name).string(); }

  // The word-list file of one text: one row per word of the text (as it stands) with its
  // frequency, in one text of the statistics named textName.
  std::string WriteList(const std::string& name, std::u16string_view text, uint32_t lcid = kEnglishUS,
                        const std::string& textName = "") {
    T_WholeWordlistHolder doc(kListWordList);
    // This is a copy: the language reaches the document only when the changed settings are set
    // back.
    TTextsett_rec32 ts = doc.TextSettings();
    ts.Set(TTextsett_rec32::LCID, static_cast<int32_t>(lcid));
    doc.SetTextSettings(ts);
    int32_t tokens = 0;
    // Case is kept, so "The" and "the" go into the file as two rows. Adding them up is left to the
    // list maker, which is what the tests check.
    for (const auto& [w, f] : CountsOf(text, true)) {
      doc.fWLWords->AddWord(w, f, 1);
      tokens += f;
    }
    TOne_text_stats_rec r;
    // By default the text is named after the list, "a.lst" giving "/texts/a.txt", so lists of
    // different names share no text. Passing the same textName for two lists is how a text comes
    // to be in both.
    r.filename = U16("/texts/" + (textName.empty() ? fs::path(name).stem().string() + ".txt" : textName));
    r.tokens = tokens;
    r.tokens_used.count = tokens;
    // The token sum goes into the text's own entry and into the overall figure below. For kA it is
    // 8, the running words the made list is expected to show.
    doc.fStats->AddEntry(r);
    doc.fStats->Overall_stats.tokens = tokens;
    const std::string path = Path(name);
    // An ASSERT needs a function returning void, so a failed save is only recorded here and the
    // path is returned all the same.
    EXPECT_TRUE(doc.SaveToFile(path, 0, 0, 0)) << doc.LastError();
    return path;
  }

  // An archive of the given members (name, bytes).
  void MakeZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& members) {
    int error = 0;
    // ZIP_TRUNCATE drops any archive already at the path, so it holds just the members given.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : members) {
      // An empty member has no buffer: the archive would not free one of no bytes.
      void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
      if (copy != nullptr) std::memcpy(copy, bytes.data(), bytes.size());
      // The last argument hands the buffer to libzip, which releases it with free; hence malloc
      // above. libzip reads the buffer when the archive is closed, so it must not be freed here.
      zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), copy != nullptr ? 1 : 0);
      ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written to disk only at this call; before it there is nothing for a test to
    // read.
    ASSERT_EQ(zip_close(z), 0);
  }

  // The rows of the list by word.
  static std::map<std::u16string, TDetailedConsistency_rec> RowsOf(const TDetailedConsistencyList& dc) {
    // Keyed by word, so comparisons don't depend on the sort order. A second row of the same word
    // would replace the first unnoticed; the strict word-order check in the first test is what
    // rules out duplicates.
    std::map<std::u16string, TDetailedConsistency_rec> rows;
    for (int32_t i = 0; i < dc.Count(); ++i) rows[dc.At(i)->data.w] = dc.At(i)->data;
    return rows;
  }

  // The rows a count of the test's own gives for texts of these counts: every word with its
  // frequency per text, total, texts and the first text of its highest frequency, when it
  // reaches the limits.
  static std::map<std::u16string, TDetailedConsistency_rec> ExpectedRows(const std::vector<Counts>& texts,
                                                                        int32_t minTotal = 1, int32_t minTexts = 1) {
    // The union of the texts' words comes first, so that a word found only in a later text still
    // gets a row with zeros for the earlier ones.
    std::set<std::u16string> words;
    for (const Counts& c : texts)
      for (const auto& [w, f] : c) words.insert(w);
    std::map<std::u16string, TDetailedConsistency_rec> rows;
    for (const std::u16string& w : words) {
      TDetailedConsistency_rec r;
      r.w = w;
      for (const Counts& c : texts) {
        const auto it = c.find(w);
        // A text without the word adds 0, keeping one frequency per text in each row: AND is {0,
        // 0, 2} for the three sample texts.
        r.freqs.push_back(it == c.end() ? 0 : it->second);
      }
      for (size_t j = 0; j < r.freqs.size(); ++j) {
        r.row_total += r.freqs[j];
        if (r.freqs[j] > 0) ++r.n_files;
        // Strictly greater, so a tie stays with the earlier text: CAT with {1, 0, 1} keeps column
        // 0.
        if (r.freqs[j] > r.freqs[static_cast<size_t>(r.most_frequent_column)])
          r.most_frequent_column = static_cast<int32_t>(j);
      }
      // Both limits must be met. With a total of at least 3 only THE and A remain of the sample
      // texts, each with 4; with at least 2 texts CAT, SAT, ON and DOG stay too.
      if (r.row_total >= minTotal && r.n_files >= minTexts) rows[w] = r;
    }
    return rows;
  }

  // Counts different words and ignores frequencies. kA and kB share THE, SAT and ON, so 3,
  // although THE occurs four times in the two together.
  static int32_t SharedTypes(const Counts& a, const Counts& b) {
    int32_t n = 0;
    for (const auto& [w, f] : a) n += b.count(w) ? 1 : 0;
    return n;
  }

  // Every pair's relation against the test's count: names, types, shared types and Dice.
  static void ExpectRelations(const TDetailedConsistencyList& dc, const std::vector<Counts>& texts,
                              const std::vector<std::u16string>& names) {
    const TDetailedConsistencyRelationsList& rel = dc.Relations();
    // One relation per unordered pair, none of a text with itself: 3 texts give 3 * 2 / 2 = 3. The
    // ASSERT stops only this helper; the calling test goes on.
    ASSERT_EQ(rel.Count(), static_cast<int32_t>(texts.size() * (texts.size() - 1) / 2));
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const TInterFileRelation* r = rel.Relation(static_cast<int32_t>(i), static_cast<int32_t>(j));
        ASSERT_NE(r, nullptr) << i << "," << j;
        const int32_t shared = SharedTypes(texts[i], texts[j]);
        // The map sizes are numbers of different words, not running words: 6, 6 and 5 for the
        // sample texts, against 8, 6 and 8 tokens.
        const auto ti = static_cast<int32_t>(texts[i].size()), tj = static_cast<int32_t>(texts[j].size());
        EXPECT_EQ(r->file1_name, names[i]);
        EXPECT_EQ(r->file2_name, names[j]);
        EXPECT_EQ(r->file1_Total, ti);
        EXPECT_EQ(r->file2_total, tj);
        EXPECT_EQ(r->word_type_matches, shared) << i << "," << j;
        // Dice is twice the shared types over the types of both texts. For kA and kB that is 2 * 3
        // / (6 + 6) = 0.5.
        EXPECT_FLOAT_EQ(r->relation, 2.0f * static_cast<float>(shared) / static_cast<float>(ti + tj)) << i << "," << j;
      }
  }

  // Reads the stored settings, changes the two limits and stores them again, so other fields keep
  // their values. The limits take effect through the store, so call this before the list is made.
  static void SetLimits(int32_t minTotal, int32_t minTexts) {
    TDetConsistSettings s = GetDetailedConsistencySettings();
    s.SetMinTotalFreq(minTotal);
    s.SetMinTexts(minTexts);
    SetDetailedConsistencySettings(s);
  }

  // Each pair of these texts shares some word but no word is in all three: kA and kB share 3
  // types, kA and kC only CAT, kB and kC A and DOG. The capital in "The" of kB tests the joining
  // of forms.
  const std::u16string kA = u"the cat sat on the mat the end";
  const std::u16string kB = u"The dog sat on a log";
  const std::u16string kC = u"a cat and a dog and a bird";

  fs::path fDir;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
};

// --- Rows and relations ---

TEST_F(DetailedConsistencyTest, ThreeListsGiveEveryWordsFrequenciesTotalsTextsAndMostFrequentText) {
  const std::vector<std::string> files = {WriteList("a.lst", kA), WriteList("b.lst", kB), WriteList("c.lst", kC)};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files)) << doc.LastError();
  EXPECT_TRUE(doc.ConsistencySkippedFiles.empty());
  // The holder was made for a word list; a successful run turns its main file into a
  // detailed-consistency list, which later decides what SaveToFile writes.
  EXPECT_EQ(doc.MainFile.ListType(), kListDetailedConsistency);

  const TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  const std::vector<Counts> texts = {CountsOf(kA), CountsOf(kB), CountsOf(kC)};
  ASSERT_EQ(dc.NTexts(), 3);
  EXPECT_EQ(RowsOf(dc), ExpectedRows(texts));
  // "the" and "The" of the second text are one word: capitalised, as the settings are not case
  // sensitive.
  EXPECT_EQ(RowsOf(dc).at(u"THE").freqs, (std::vector<int32_t>{3, 1, 0}));
  // Rows in word order, columns named after the lists.
  for (int32_t i = 1; i < dc.Count(); ++i) EXPECT_LT(dc.At(i - 1)->data.w, dc.At(i)->data.w);
  EXPECT_EQ(dc.fTextNames, (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // Running words are tokens taken from the lists' statistics and include repeats, unlike the type
  // totals of the relations.
  EXPECT_EQ(dc.DetConsistSettings.running_words, (std::vector<int32_t>{8, 6, 8}));
  // Holds because each list has a text name of its own, so no text can be counted twice.
  EXPECT_TRUE(dc.fNTextsChecked);
  ExpectRelations(dc, texts, {u"a", u"b", u"c"});
  // The texts of the three lists make the statistics.
  EXPECT_EQ(doc.fStats->Count(), 3);

  // The grid: the text columns headed by the lists' names, a text's cell its frequency.
  TDetailedConsistencyList& grid = *doc.fDetailedConsistencyList;
  TGrid_data_rec cell;
  // Row -1 is the header, and a text's column is kFirstTextColumn plus its index, so this asks for
  // the heading of the third text. The heading shows in capitals, "C" for the list named "c".
  grid.DrawgridDataRec(TDetailedConsistencyList::kFirstTextColumn + 2, -1, cell, grid.GridKind());
  EXPECT_EQ(cell.fText, u"C");
  // The rows hold capitalised words, so a case-sensitive search must ask for "AND". A result below
  // 0 means no such row and would be useless as a row number below.
  const int32_t row = grid.Find_WordStr(u"AND", kCaseSensitive);
  ASSERT_GE(row, 0);
  grid.DrawgridDataRec(TDetailedConsistencyList::kFirstTextColumn + 2, row, cell, grid.GridKind());
  EXPECT_EQ(cell.fValue, 2);
  grid.DrawgridDataRec(TDetailedConsistencyList::kColTexts, row, cell, grid.GridKind());
  EXPECT_EQ(cell.fValue, 1);
}

TEST_F(DetailedConsistencyTest, TwoTextsSharingNoWordHaveRelationZero) {
  const std::vector<std::string> files = {WriteList("x.lst", u"one two"), WriteList("y.lst", u"three four five")};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  // A pair without common words still has its relation, so callers get a value of 0 and not a null
  // pointer: 2 * 0 / (2 + 3).
  const TInterFileRelation* r = doc.fDetailedConsistencyList->Relations().Relation(0, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->word_type_matches, 0);
  EXPECT_EQ(r->relation, 0.0f);
  EXPECT_EQ(r->file1_Total, 2);
  EXPECT_EQ(r->file2_total, 3);
}

TEST_F(DetailedConsistencyTest, LeastTotalFrequencyAndLeastTextsLimitTheRowsButNotTheSharedTypes) {
  const std::vector<std::string> files = {WriteList("a.lst", kA), WriteList("b.lst", kB), WriteList("c.lst", kC)};
  const std::vector<Counts> texts = {CountsOf(kA), CountsOf(kB), CountsOf(kC)};
  struct TCase {
    int32_t minTotal, minTexts;
  };
  // Limits of 0 leave out no more than limits of 1. The pairs 2/3 and 99/1 match no word at all:
  // the run still succeeds, with an empty list.
  for (const TCase c : {TCase{1, 1}, TCase{3, 1}, TCase{1, 2}, TCase{2, 3}, TCase{4, 2}, TCase{0, 0}, TCase{99, 1}}) {
    // Stored before the run, since the list maker takes its limits from the settings.
    SetLimits(c.minTotal, c.minTexts);
    T_WholeWordlistHolder doc(kListWordList);
    ASSERT_TRUE(doc.MakeDetailedConsistencyList(files)) << c.minTotal << "/" << c.minTexts;
    const TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
    EXPECT_EQ(RowsOf(dc), ExpectedRows(texts, c.minTotal, c.minTexts)) << c.minTotal << "/" << c.minTexts;
    EXPECT_EQ(dc.DetConsistSettings.MinTotalFreq(), c.minTotal);
    EXPECT_EQ(dc.DetConsistSettings.MinTexts(), c.minTexts);
    // Compared with the full counts: MAT gets no row when two texts are needed, yet it still
    // counts among the 6 types of the first text.
    ExpectRelations(dc, texts, {u"a", u"b", u"c"});
  }
}

TEST_F(DetailedConsistencyTest, SettingsDefaultToOneAndStoreNoNumberOfTexts) {
  const TDetConsistSettings d = GetDetailedConsistencySettings();
  EXPECT_EQ(d.MinTotalFreq(), 1);
  EXPECT_EQ(d.MinTexts(), 1);
  TDetConsistSettings s = d;
  // The number of texts belongs to one list and is not a preference: 7 goes in and 0 comes back,
  // while the limit of 4 beside it survives.
  s.SetNTexts(7);
  s.SetMinTexts(4);
  s.fixed.View().SetByte(30, 0x5A);  // carried as it is
  SetDetailedConsistencySettings(s);
  const TDetConsistSettings back = GetDetailedConsistencySettings();
  EXPECT_EQ(back.NTexts(), 0);
  EXPECT_EQ(back.MinTexts(), 4);
  EXPECT_EQ(back.fixed.View().Byte(30), 0x5A);
}

TEST_F(DetailedConsistencyTest, CaseSensitiveSettingsKeepCapitalisedFormsApart) {
  const std::vector<std::string> files = {WriteList("a.lst", u"The the cat"), WriteList("b.lst", u"the Cat")};
  T_WholeWordlistHolder doc(kListWordList);
  // Case sensitivity is set on this document and before the run, as it decides whether words are
  // capitalised while the lists are read.
  doc.WordlistSettings.Set(TWordlist_settings_rec::CaseSensitive, 1);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  // Four rows are expected: The, the, cat and Cat. Only "the" occurs in both texts; capitalised
  // there would be just THE and CAT.
  EXPECT_EQ(RowsOf(*doc.fDetailedConsistencyList),
            ExpectedRows({CountsOf(u"The the cat", true), CountsOf(u"the Cat", true)}));
}

TEST_F(DetailedConsistencyTest, FormsThatCapitalisingMakesOneWordAddUpInTheirText) {
  // A case-sensitive list holds "The" and "the" as two rows; capitalised they are one word, and
  // the text's frequency of it is the sum, not the last row's.
  const std::vector<std::string> files = {WriteList("a.lst", u"The The The the the the the the cat")};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  const auto rows = RowsOf(*doc.fDetailedConsistencyList);
  ASSERT_TRUE(rows.count(u"THE"));
  // The file holds The 3 and the 5, so 8 shows that both rows were added into the one text.
  EXPECT_EQ(rows.at(u"THE").freqs, std::vector<int32_t>{8});
  EXPECT_EQ(rows.at(u"THE").row_total, 8);
}

TEST_F(DetailedConsistencyTest, JoinedFormsCountWithTheirHeadAndAsItsLemmaCount) {
  T_WholeWordlistHolder list(kListWordList);
  TCVWordList& wl = *list.fWLWords;
  // Frequencies 4, 3 and 2 make the 9 tokens entered in the statistics below.
  const int32_t go = wl.AddWord(u"GO", 4, 1);
  const int32_t went = wl.AddWord(u"WENT", 3, 1);
  wl.AddWord(u"HOME", 2, 1);
  // WENT becomes a form under the head GO, so it should reach the consistency list as part of GO
  // and not as a row of its own.
  ASSERT_TRUE(wl.Join(go, went, false));
  wl.Zap();
  TOne_text_stats_rec r;
  r.filename = u"/texts/one.txt";
  r.tokens = 9;
  list.fStats->AddEntry(r);
  list.fStats->Overall_stats.tokens = 9;
  ASSERT_TRUE(list.SaveToFile(Path("joined.lst"), 0, 0, 0));
  const std::vector<std::string> files = {Path("joined.lst"), WriteList("b.lst", u"go home home")};

  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  const auto rows = RowsOf(*doc.fDetailedConsistencyList);
  EXPECT_FALSE(rows.count(u"WENT"));
  ASSERT_TRUE(rows.count(u"GO"));
  // 4 of GO and 3 of the joined WENT make 7 in the first text; the second text has "go" once.
  EXPECT_EQ(rows.at(u"GO").freqs, (std::vector<int32_t>{7, 1}));
  // The part of the total that comes from joined forms: the 3 of WENT. The second list has none to
  // add.
  EXPECT_EQ(rows.at(u"GO").lemma_count, 3);
  // A list of one text knows the texts of its joined rows.
  EXPECT_EQ(rows.at(u"GO").n_files, 2);
}

// --- Lists read from archives, lists left out ---

TEST_F(DetailedConsistencyTest, ZipOfThreeListsGivesThreeTextsInNameOrderAndPassesOverEmptyMembers) {
  const Bytes a = Slurp(WriteList("a.lst", kA)), b = Slurp(WriteList("b.lst", kB)), c = Slurp(WriteList("c.lst", kC));
  const std::string archive = Path("lists.zip");
  // Members are added out of order, so the expected order can't come from the order in the
  // archive. The folder "zz/" and the extension don't appear in the text's name.
  MakeZip(archive, {{"zz/third.lst", c}, {"empty.lst", {}}, {"first.lst", a}, {"second.lst", b}});
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList({archive}));
  // An empty member is passed over silently: it is neither a text nor listed as skipped.
  EXPECT_TRUE(doc.ConsistencySkippedFiles.empty());
  const TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  ASSERT_EQ(dc.NTexts(), 3);
  EXPECT_EQ(dc.fTextNames, (std::vector<std::u16string>{u"first", u"second", u"third"}));
  const std::vector<Counts> texts = {CountsOf(kA), CountsOf(kB), CountsOf(kC)};
  EXPECT_EQ(RowsOf(dc), ExpectedRows(texts));
  ExpectRelations(dc, texts, {u"first", u"second", u"third"});
  // The suggested name: the archive's folder, the list kind, the number of lists and the time.
  EXPECT_EQ(doc.SuggestedFilename.rfind((fDir / "consistency_(3_files)_").string(), 0), 0u) << doc.SuggestedFilename;
}

TEST_F(DetailedConsistencyTest, DamagedAndForeignListsAreNamedAndLeftOutAndNothingIsWritten) {
  const std::string good1 = WriteList("good1.lst", kA), good2 = WriteList("good2.lst", kC);
  const Bytes whole = Slurp(WriteList("cut.lst", kB));
  // Half of a real list: it begins as a proper file does but ends too early, so the damage shows
  // only in reading on.
  WriteBytes(Path("cut.lst"), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
  WriteBytes(Path("short.lst"), Bytes(20, 0));
  std::ofstream(Path("text.txt")) << "a plain text, no list at all, but long enough to hold a header of 57 bytes";
  // A detailed-consistency file is the word-list tool's too, but no word list.
  {
    T_WholeWordlistHolder dcl(kListDetailedConsistency);
    // The number of texts comes first, as each row added carries one frequency per text.
    dcl.fDetailedConsistencyList->SetNTexts(1);
    dcl.fDetailedConsistencyList->AddWord(u"X", {1}, 1);
    ASSERT_TRUE(dcl.SaveToFile(Path("other.dcl"), 0, 0, 0));
  }
  const std::string archive = Path("mixed.zip");
  MakeZip(archive, {{"bad.lst", Bytes(whole.begin(), whole.begin() + 100)}});
  // Taken once all the inputs exist, so any name that appears later was left by the run.
  const std::vector<std::string> before = FilesIn(fDir);

  // The good lists stand second and last among the unreadable ones, yet must become texts 0 and 1
  // with no gaps between.
  const std::vector<std::string> files = {Path("cut.lst"), good1,           Path("short.lst"), Path("text.txt"),
                                          Path("other.dcl"), Path("gone.lst"), archive,        good2};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  std::vector<std::string> skipped;
  for (const auto& s : doc.ConsistencySkippedFiles) {
    skipped.push_back(s.fName);
    EXPECT_FALSE(s.fReason.empty()) << s.fName;
  }
  std::sort(skipped.begin(), skipped.end());
  // A list inside an archive is named by the archive's path, a slash and the member's name; the
  // archive itself is not reported.
  std::vector<std::string> want = {Path("cut.lst"),  Path("short.lst"), Path("text.txt"),
                                   Path("other.dcl"), Path("gone.lst"), archive + "/bad.lst"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(skipped, want);
  // The notes name them too.
  int32_t named = 0;
  for (const std::u16string& line : doc.fNotes.Lines())
    named += line.find(U16(Path("cut.lst"))) != std::u16string::npos;
  // Exactly one line, so a list left out is noted once and not again at a later step.
  EXPECT_EQ(named, 1);
  EXPECT_EQ(FilesIn(fDir), before);

  const TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  ASSERT_EQ(dc.NTexts(), 2);
  const std::vector<Counts> texts = {CountsOf(kA), CountsOf(kC)};
  EXPECT_EQ(RowsOf(dc), ExpectedRows(texts));
  ExpectRelations(dc, texts, {u"good1", u"good2"});
}

TEST_F(DetailedConsistencyTest, RelationsFollowTheTextsTakenWhenAListIsLeftOut) {
  // Four lists counted, one left out: three texts, so three pairs, each at its own texts' place.
  const std::vector<std::string> files = {WriteList("a.lst", kA), Path("missing.lst"), WriteList("b.lst", kB),
                                          WriteList("c.lst", kC)};
  // The file does exist despite its name: 80 bytes that are no list, so it can be opened but not
  // read as one.
  WriteBytes(Path("missing.lst"), Bytes(80, 7));
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  const TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  // The relations must be sized by the texts taken, not the files given: 3 texts make 3 pairs
  // where 4 would make 6. The lists b and c thus sit at 1 and 2, not 2 and 3.
  EXPECT_EQ(dc.Relations().square_n, 3);
  ExpectRelations(dc, {CountsOf(kA), CountsOf(kB), CountsOf(kC)}, {u"a", u"b", u"c"});
}

TEST_F(DetailedConsistencyTest, NoReadableListRefusesTheRunAndKeepsTheDocumentsList) {
  WriteBytes(Path("bad.lst"), Bytes(100, 1));
  // The document already holds a list of its own, which shows whether a failed run touches it.
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  doc.fDetailedConsistencyList->SetNTexts(2);
  doc.fDetailedConsistencyList->AddWord(u"KEPT", {1, 2}, 2);
  const std::vector<std::string> before = FilesIn(fDir);
  // One file is no list and the other does not exist. Both count as skipped, and with nothing left
  // to read the run as a whole fails.
  EXPECT_FALSE(doc.MakeDetailedConsistencyList({Path("bad.lst"), Path("none.lst")}));
  EXPECT_NE(doc.LastError().find("bad.lst"), std::string::npos) << doc.LastError();
  EXPECT_EQ(doc.ConsistencySkippedFiles.size(), 2u);
  // The old list survives a failed run, so the document's list may be replaced only once there is
  // a readable list to replace it.
  ASSERT_EQ(doc.fDetailedConsistencyList->Count(), 1);
  EXPECT_EQ(doc.fDetailedConsistencyList->At(0)->data.w, u"KEPT");
  EXPECT_EQ(FilesIn(fDir), before);
  // No files at all is refused as well, rather than giving an empty list.
  EXPECT_FALSE(doc.MakeDetailedConsistencyList({}));
}

TEST_F(DetailedConsistencyTest, ListOfAnotherLanguageGoesToTheBadFiles) {
  const std::vector<std::string> files = {WriteList("us.lst", kA, kEnglishUS), WriteList("fr.lst", kB, kFrench),
                                          WriteList("uk.lst", kC, kEnglishUK)};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  // US and UK English go together in one list, and the French one between them leaves no empty
  // column.
  EXPECT_EQ(doc.fDetailedConsistencyList->fTextNames, (std::vector<std::u16string>{u"us", u"uk"}));
  // A list of the wrong language is entered twice: among the dud source files and, with its name,
  // among the skipped ones.
  EXPECT_EQ(doc.dud_source_Files.Items(), std::vector<std::string>{files[1]});
  ASSERT_EQ(doc.ConsistencySkippedFiles.size(), 1u);
  EXPECT_EQ(doc.ConsistencySkippedFiles[0].fName, files[1]);
}

TEST_F(DetailedConsistencyTest, TextInTwoListsMakesTheirWordsTextsUnknown) {
  // The second and third lists both hold text "/texts/same.txt".
  const std::vector<std::string> files = {WriteList("a.lst", u"alpha both"),
                                          WriteList("b.lst", u"beta both shared", kEnglishUS, "same.txt"),
                                          WriteList("c.lst", u"gamma shared", kEnglishUS, "same.txt")};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  // One repeated text is enough to clear the flag for the whole list, though single rows can still
  // have a known number of texts.
  EXPECT_FALSE(dc.fNTextsChecked);
  const auto rows = RowsOf(dc);
  // Words found only in the first two lists keep exact numbers. Those in the third, GAMMA and
  // SHARED, become unknown, since its text had already come in with the second: counting lists
  // would give SHARED 2 where there is one text.
  EXPECT_EQ(rows.at(u"ALPHA").n_files, 1);
  EXPECT_EQ(rows.at(u"BOTH").n_files, 2);
  EXPECT_EQ(rows.at(u"BETA").n_files, 1);
  EXPECT_EQ(rows.at(u"GAMMA").n_files, kDCTextsUnknown);
  EXPECT_EQ(rows.at(u"SHARED").n_files, kDCTextsUnknown);
  TNumericalData d;
  // As a number the unknown marker turns into kNoValue, so it can't be taken for a real count of
  // texts.
  dc.NumericalData(TDetailedConsistencyList::kColTexts, dc.Find_WordStr(u"SHARED", kCaseSensitive), d);
  EXPECT_EQ(d.fValue, kNoValue);
}

// --- The type-4 file ---

TEST_F(DetailedConsistencyTest, MadeListSavesAsTypeFourFileAndReadsBack) {
  const std::vector<std::string> files = {WriteList("a.lst", kA), WriteList("b.lst", kB), WriteList("c.lst", kC)};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  const std::string out = Path("made.dcl");
  // No type is passed: the file kind follows the main file's list type, which the run has changed
  // from a word list.
  ASSERT_TRUE(doc.SaveToFile(out, 0, 0, 0)) << doc.LastError();
  const TResult<TCheckSignature> header = ReadCheckSignatureFromFile(out);
  ASSERT_TRUE(header);
  EXPECT_EQ(DiskFileType(header.Value()), kListDetailedConsistency);

  // Made as a word-list holder on purpose: the list type after reading must come from the file,
  // not from the constructor.
  T_WholeWordlistHolder back(kListWordList);
  ASSERT_TRUE(back.ReadWholeFromFile(out, kToolWordList).read_ok) << back.LastError();
  const TDetailedConsistencyList& a = *doc.fDetailedConsistencyList;
  const TDetailedConsistencyList& r = *back.fDetailedConsistencyList;
  EXPECT_EQ(back.MainFile.ListType(), kListDetailedConsistency);
  ASSERT_EQ(r.NTexts(), 3);
  ASSERT_EQ(r.Count(), a.Count());
  for (int32_t i = 0; i < a.Count(); ++i) EXPECT_EQ(r.DetailedConsistencyData(i), a.DetailedConsistencyData(i)) << i;
  ASSERT_EQ(r.Relations().Count(), 3);
  // Relations are compared place by place, so the file must keep their order as well as their
  // values.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(r.Relations().At(i)->dcr_data, a.Relations().At(i)->dcr_data) << i;
  EXPECT_EQ(r.DetConsistSettings, a.DetConsistSettings);
  EXPECT_EQ(back.fStats->Count(), 3);
  // The text columns are headed by the lists' names again.
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(r.TextName(j), a.TextName(j)) << j;
  TGrid_data_rec cell;
  back.fDetailedConsistencyList->DrawgridDataRec(TDetailedConsistencyList::kFirstTextColumn + 1, -1, cell,
                                                 r.GridKind());
  EXPECT_EQ(cell.fText, u"B");
}

TEST_F(DetailedConsistencyTest, OlderListsReadWithoutTheBlocksTheirVersionLacks) {
  // Version 10: no settings block and no running words; version 9: no relations either.
  for (const int32_t version : {9, 10, 21}) {
    TCVBaseHolder holder;
    TDetailedConsistencyList dc(&holder, CurrentSignature(kToolWordList));
    dc.SetNTexts(2);
    dc.AddWord(u"ONE", {3, 0}, 1);
    dc.AddWord(u"TWO", {1, 4}, 2);
    // Sets the one pair of two texts: Dice 0.5 is 2 * 1 / (2 + 2), with one shared type and two
    // types on each side.
    dc.Relations().At(0)->dcr_data = {0.5f, 1, 2, 2, u"x", u"y"};
    // Set before the rows are written, as the stream must look like one of that version from its
    // start.
    dc.SetVersionNumber(version);
    TMemoryStream s;
    // The stream is put together by hand in file order: number of texts, rows, settings block,
    // relations. The reader depends on this order, as each block follows the last directly.
    ASSERT_TRUE(s.WriteInt32(2));
    // The qualified name calls the base class's version directly, so only the rows are written and
    // the later blocks can be added or left out here.
    ASSERT_TRUE(dc.TCVBaseLemmaMatchCapableList::SaveToStream(s));
    if (version >= TDetailedConsistencyList::kFirstVersionWithSettings) {
      TDetConsistSettings settings;
      settings.SetNTexts(2);
      settings.SetMinTexts(2);
      // Just the fixed block goes out, without running words, so the reader is expected to fill in
      // a zero for each text in all three versions.
      ASSERT_TRUE(settings.fixed.WriteTo(s));
    }
    if (version >= TDetailedConsistencyList::kFirstVersionWithRelations) {
      ASSERT_TRUE(dc.Relations().SaveToStream(s));
    }
    ASSERT_TRUE(s.Seek(0));

    TDetailedConsistencyList back(&holder, CurrentSignature(kToolWordList));
    ASSERT_TRUE(back.ReadFromStream(s)) << version;
    // Ending exactly at the end shows that the reader neither took a block the version lacks nor
    // left one unread.
    EXPECT_EQ(s.Position(), s.Size()) << version;
    ASSERT_EQ(back.Count(), 2) << version;
    EXPECT_EQ(back.At(1)->data.freqs, (std::vector<int32_t>{1, 4})) << version;
    EXPECT_EQ(back.At(1)->data.most_frequent_column, 1) << version;
    EXPECT_EQ(back.DetConsistSettings.running_words, (std::vector<int32_t>{0, 0})) << version;
    // Without a settings block the limit reads as 0, not as the default of 1 that new settings
    // have.
    EXPECT_EQ(back.DetConsistSettings.MinTexts(), version >= 11 ? 2 : 0) << version;
    EXPECT_EQ(back.Relations().Count(), version >= 10 ? 1 : 0) << version;
    EXPECT_EQ(back.HighestFrequency(), 4) << version;
  }
}

// --- Sorting and column totals ---

TEST_F(DetailedConsistencyTest, HeaderColumnsSortByTheirValues) {
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  dc.SetNTexts(3);
  dc.AddWord(u"BB", {5, 0, 1}, 2);
  dc.AddWord(u"A", {1, 9, 0}, 2);
  dc.AddWord(u"CCC", {2, 2, 2}, 3);
  dc.AddWord(u"dz", {0, 0, 4}, 1);
  // Each call sorts the same list again, starting from the order the last call left. Settings go
  // back to their defaults first, so nothing carries over from one column to the next.
  auto order = [&dc](int32_t column, bool ascending = true) {
    dc.SetSortSettingsToDefault(false);
    dc.Set1Sort(0, dc.HeaderColumnToSortNeeded(0, column));
    // The second key settles ties: BB and CCC both total 6 and come out in word order.
    dc.Set1Sort(1, dc_alphabetical);
    // Only the first key is turned round. Sorted by texts downwards, A and BB tie at 2 and still
    // come in rising word order.
    dc.SetSortAscending(0, ascending);
    dc.DoASort(column, 0, dc.Count() - 1);
    std::u16string words;
    for (int32_t i = 0; i < dc.Count(); ++i) words += dc.At(i)->data.w + u" ";
    return words;
  };
  EXPECT_EQ(order(1), u"A BB CCC dz ");
  EXPECT_EQ(order(TDetailedConsistencyList::kColTotal), u"dz BB CCC A ");  // 4, 6, 6, 10
  EXPECT_EQ(order(TDetailedConsistencyList::kColTexts, false), u"CCC A BB dz ");
  // Frequencies in the second text are 9, 2, 0 and 0, so BB and dz tie and fall back on word
  // order.
  EXPECT_EQ(order(TDetailedConsistencyList::kFirstTextColumn + 1, false), u"A CCC BB dz ");
  EXPECT_EQ(order(TDetailedConsistencyList::kFirstTextColumn + 2), u"A BB CCC dz ");
  // All text columns share the key dc_freq, so the list must also remember which text is meant:
  // index 2 after sorting by the third.
  EXPECT_EQ(dc.current_dc_freqnum[0], 2);
  dc.SetThreeSorts(2, dc_alphabetical, dc_alphabetical, dc_alphabetical);  // word length
  dc.DoASort(1, 0, dc.Count() - 1);
  // Only the ends are checked: A has one letter and CCC three, while BB and dz both have two.
  EXPECT_EQ(dc.At(0)->data.w, u"A");
  EXPECT_EQ(dc.At(3)->data.w, u"CCC");
  struct TColumnKey {
    int32_t column, key;
  };
  // Columns 6 and 20 give the same key, as text columns have no fixed upper number; the text
  // itself is told by the column.
  for (const TColumnKey c : {TColumnKey{0, dc_alphabetical}, TColumnKey{1, dc_alphabetical},
                             TColumnKey{2, dc_total}, TColumnKey{3, dc_n_files}, TColumnKey{4, dc_lemmas},
                             TColumnKey{5, dc_category}, TColumnKey{6, dc_freq}, TColumnKey{20, dc_freq}})
    EXPECT_EQ(dc.IntegerToDCSort(c.column, 1), c.key) << c.column;
  // Alphabetical type 1 sorts by the reversed words.
  dc.SetThreeSorts(1, dc_alphabetical, dc_alphabetical, dc_alphabetical);
  dc.DoASort(1, 0, dc.Count() - 1);
  EXPECT_EQ(dc.At(0)->data.w, u"A");
  EXPECT_EQ(dc.At(1)->data.w, u"BB");
}

TEST_F(DetailedConsistencyTest, RelationsSortByDiceAndByNames) {
  const std::vector<std::string> files = {WriteList("a.lst", u"x y z"), WriteList("b.lst", u"x y w"),
                                          WriteList("c.lst", u"q r s x")};
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.MakeDetailedConsistencyList(files));
  TDetailedConsistencyRelationsList& rel = doc.fDetailedConsistencyList->Relations();
  // Column 6 of the relations list holds the Dice value.
  rel.Set1Sort(0, rel.HeaderColumnToSortNeeded(0, 6));
  rel.SetSortAscending(0, false);
  rel.DoASort(6, 0, rel.Count() - 1);
  // a-b share 2 of 3 + 3, a-c and b-c 1 of 3 + 4.
  EXPECT_FLOAT_EQ(rel.At(0)->dcr_data.relation, 2.0f * 2 / 6);
  EXPECT_EQ(rel.At(0)->dcr_data.file1_name, u"a");
  // The names are sorted by two columns. The first key was left descending by the sort above, so
  // its direction has to be set again before this one.
  rel.Set1Sort(0, rel.HeaderColumnToSortNeeded(0, 3));
  rel.Set1Sort(1, rel.HeaderColumnToSortNeeded(1, 1));
  rel.SetSortAscending(0, true);
  rel.DoASort(3, 0, rel.Count() - 1);
  std::u16string pairs;
  for (int32_t i = 0; i < rel.Count(); ++i)
    pairs += rel.At(i)->dcr_data.file1_name + u"-" + rel.At(i)->dcr_data.file2_name + u" ";
  EXPECT_EQ(pairs, u"a-b a-c b-c ");
}

TEST_F(DetailedConsistencyTest, ColumnTotalsMakeEveryTextCellAShareOfItsColumn) {
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  dc.SetNTexts(3);
  dc.AddWord(u"EVEN", {2, 4, 6}, 3);   // the same share of every column
  dc.AddWord(u"RARE", {8, 1, 0}, 2);
  dc.AddWord(u"MORE", {10, 15, 24}, 3);
  // No column totals exist yet, so the most frequent column is found from the plain frequencies.
  dc.FinalUpdate(3);
  EXPECT_EQ(dc.At(0)->data.most_frequent_column, 2);  // by frequency: 6 is the highest
  dc.ComputeColumnTotals();
  // Sums down each text: 2 + 8 + 10 = 20, 4 + 1 + 15 = 20 and 6 + 0 + 24 = 30.
  EXPECT_EQ(dc.Column_totals, (std::vector<int32_t>{20, 20, 30}));
  // RARE 40%, 5%, 0%: the first; EVEN 10%, 20%, 20%: the second.
  EXPECT_EQ(dc.At(1)->data.most_frequent_column, 0);
  // EVEN moves from the third text to the second: 4 of 20 equals 6 of 30, and a tie goes to the
  // earlier text.
  EXPECT_EQ(dc.At(0)->data.most_frequent_column, 1);
  dc.SetNTexts(3);
  // Totals chosen by hand so that 2, 4 and 6 are each 10% of their column. With totals present
  // FinalUpdate compares shares, where before it compared frequencies.
  dc.Column_totals = {20, 40, 60};
  dc.FinalUpdate(3);
  EXPECT_EQ(dc.At(0)->data.most_frequent_column, 0);  // equal shares: the first text
  // Replaces the totals set by hand with the real sums, which the loop below divides by.
  dc.ComputeColumnTotals();
  for (int32_t row = 0; row < dc.Count(); ++row)
    for (int32_t j = 0; j < 3; ++j) {
      TNumericalData d;
      dc.NumericalData(TDetailedConsistencyList::kFirstTextColumn + j, row, d);
      EXPECT_TRUE(dc.has_col_totals);
      const double f = dc.At(row)->data.freqs[static_cast<size_t>(j)];
      // With column totals a text cell's number is a percentage of its column: EVEN in the third
      // text gives 100 * 6 / 30 = 20.
      EXPECT_NEAR(d.fValue, 100.0 * f / dc.Column_totals[static_cast<size_t>(j)], 1e-4) << row << "," << j;
    }
}

TEST_F(DetailedConsistencyTest, PercentDisplayUsesEachTextsRunningWords) {
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
  dc.SetNTexts(2);
  dc.AddWord(u"W", {5, 3}, 2);
  // A text with 0 running words stands for one whose size is unknown, as in lists read from older
  // files.
  dc.DetConsistSettings.running_words = {50, 0};
  dc.fShowsPercents = true;
  TNumericalData d;
  dc.NumericalData(TDetailedConsistencyList::kFirstTextColumn, 0, d);
  EXPECT_NEAR(d.fValue, 10.0, 1e-5);  // of the text's 50 running words
  dc.NumericalData(TDetailedConsistencyList::kFirstTextColumn + 1, 0, d);
  EXPECT_NEAR(d.fValue, 37.5, 1e-5);  // running words unknown: of the row total 8
  // Showing percentages alone must not create column totals, or the cells would be shares of the
  // column and no longer of the running words.
  EXPECT_FALSE(dc.has_col_totals);
}

// --- The tree ---

TEST(TDetailedConsistencyTree, SeedKeysMakeNoRowsAndTextsNotKnownStayUnknown) {
  TCVBaseHolder holder;
  TDetailedConsistencyList dc(&holder, CurrentSignature(kToolWordList));
  TDetailedConsistencyTree tree(dc);
  // A new tree is not empty: it starts with the seed keys, so its Count is no count of words.
  EXPECT_EQ(tree.Count(), kSeedKeyCount);
  tree.AddRow(0, u"M_8z", 2, 1, 0);  // a real word equal to a seed key counts
  tree.AddRow(0, u"W", 1, 0, 0);
  // The largest int32_t, given twice for W, would overflow a plain sum of texts. The 0 given by
  // the first list means its number of texts is not known.
  tree.AddRow(1, u"W", 1, 2147483647, 0);
  tree.AddRow(2, u"W", 1, 2147483647, 0);
  tree.AddRow(1, u"V", 3, 1, 1);
  tree.AddRow(2, u"V", 4, 1, 2);
  // The list must be set for three texts before the tree fills it with rows of three frequencies.
  dc.SetNTexts(3);
  const std::vector<int32_t> types = tree.BuildRows(3, 1, 1);
  // Types per text: M_8z and W in the first, W and V in the other two. Seed keys that no list used
  // add nothing.
  EXPECT_EQ(types, (std::vector<int32_t>{2, 2, 2}));
  ASSERT_EQ(dc.Count(), 3);
  // Called on the spot so that the map can be const.
  const auto rows = [&dc] {
    std::map<std::u16string, TDetailedConsistency_rec> m;
    for (int32_t i = 0; i < dc.Count(); ++i) m[dc.At(i)->data.w] = dc.At(i)->data;
    return m;
  }();
  EXPECT_EQ(rows.at(u"M_8z").freqs, (std::vector<int32_t>{2, 0, 0}));
  EXPECT_EQ(rows.at(u"W").n_files, kDCTextsUnknown);  // one list could not tell; huge counts do not wrap
  EXPECT_EQ(rows.at(u"V").n_files, 2);
  // Joined forms add up over the lists, 1 from the second and 2 from the third.
  EXPECT_EQ(rows.at(u"V").lemma_count, 3);
  // The last two texts share W and V; the first shares only W with the second.
  EXPECT_EQ(dc.Relations().Relation(1, 2)->word_type_matches, 2);
  EXPECT_EQ(dc.Relations().Relation(0, 1)->word_type_matches, 1);
}

}  // namespace
}  // namespace corvane
