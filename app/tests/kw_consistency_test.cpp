// Tests of corvane-kw consistency: the program run on word-list files and a zip archive that the
// test writes, its grid and relations read from standard output, its saved file read back.
#include <gtest/gtest.h>

#include "app/tests/program_run.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>

#include "platform/runtime/identity.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Counts = std::map<std::string, int32_t>;
using Rows = std::vector<std::vector<std::string>>;

// Writes small word-list files in this process, runs corvane-kw consistency on them and checks the
// printed grid or relations against counts made here from the same sentences. CountsOf turns a
// sentence into the expected frequencies, in capitals because the grid prints its words so, while
// WriteList stores the same words in a list file. TableOf and ColumnOf turn the output into cells
// found by heading, and ExpectGrid compares the two sides. The lists must be written before the
// run that names them.
Counts CountsOf(const std::string& text) {
  Counts c;
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    // The character goes through unsigned char because toupper is undefined for negative values,
    // which a plain char may have.
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char ch) { return std::toupper(ch); });
    ++c[w];
  }
  return c;
}

Rows TableOf(const std::string& out) {
  Rows rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    size_t start = 0;
    // Cutting at each tab keeps empty cells, a last one too, so a cell's position always matches
    // its heading's.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

size_t ColumnOf(const Rows& t, const std::string& heading) {
  // The at(0) throws when the program printed nothing, so an empty table ends the test here
  // instead of being read.
  const auto it = std::find(t.at(0).begin(), t.at(0).end(), heading);
  EXPECT_NE(it, t.at(0).end()) << heading;
  return static_cast<size_t>(it - t.at(0).begin());
}

class CorvaneKwConsistency : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = testing::FreshProgramTestFolder("kw_consistency_");
    // This process writes and reads list files itself, so it gets settings held in memory and the
    // word-list tool's identity before any document is made. The program under test is run
    // separately by a command line.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolWordList);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    fs::remove_all(fDir);
  }

  // The word-list file of a text of blank-separated words, in lower case.
  void WriteList(const std::string& name, const std::string& text) {
    // Every word is entered with a text count of 1, as the list stands for one text. The same
    // running total goes into the text's own statistics and the overall ones, so the two agree:
    // "the cat sat on the mat" gives 6 tokens and 5 different words.
    T_WholeWordlistHolder doc(kListWordList);
    int32_t tokens = 0;
    std::map<std::string, int32_t> counts;
    std::istringstream in(text);
    for (std::string w; in >> w;) ++counts[w];
    for (const auto& [w, f] : counts) {
      doc.fWLWords->AddWord(U16(w), f, 1);
      tokens += f;
    }
    TOne_text_stats_rec r;
    r.filename = U16("/texts/" + name + ".txt");
    r.tokens = tokens;
    doc.fStats->AddEntry(r);
    doc.fStats->Overall_stats.tokens = tokens;
    // An ASSERT in a helper leaves only the helper, so the calling test goes on after a failed
    // save, with the failure recorded.
    ASSERT_TRUE(doc.SaveToFile((fDir / name).string(), 0, 0, 0)) << doc.LastError();
  }
  std::vector<uint8_t> Bytes(const std::string& name) {
    std::ifstream f(fDir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  void MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    int error = 0;
    zip_t* z = zip_open((fDir / name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [member, bytes] : members) {
      // libzip reads the buffer when the archive is closed, after this loop has moved on, so each
      // member needs a copy that lives that long. The last argument of zip_source_buffer, 1, hands
      // the copy over to libzip, which frees it; it must therefore come from malloc.
      void* copy = std::malloc(bytes.size());
      ASSERT_NE(copy, nullptr);
      std::memcpy(copy, bytes.data(), bytes.size());
      ASSERT_GE(zip_file_add(z, member.c_str(), zip_source_buffer(z, copy, bytes.size(), 1), ZIP_FL_OVERWRITE), 0);
    }
    // Closing is what writes the archive to disk, so its result has to be checked as well.
    ASSERT_EQ(zip_close(z), 0);
  }
  // Runs the program in the test's folder; answers its exit code, standard output and error.
  int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    std::string text, error;
    const int code = testing::RunCommandLine(
        "cd '" + fDir.string() + "' && '" CORVANE_KW_PROGRAM "' consistency " + args, (fDir / "stderr.txt").string(),
        text, error);
    if (out) *out = text;
    if (err) *err = error;
    return code;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // The error output file belongs to the test's way of running the program, so it is left out of
    // the listing. Directory order is unspecified, hence the sort before two listings are
    // compared.
    for (const auto& e : fs::directory_iterator(fDir))
      if (e.path().filename() != "stderr.txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every word's row against a count of the test's own: frequency per text, total and texts.
  static void ExpectGrid(const Rows& t, const std::vector<Counts>& texts, const std::vector<std::string>& names) {
    const size_t word = ColumnOf(t, "Word"), total = ColumnOf(t, "Total"), nTexts = ColumnOf(t, "Texts");
    std::vector<size_t> columns;
    for (const std::string& n : names) columns.push_back(ColumnOf(t, n));
    std::set<std::string> words;
    for (const Counts& c : texts)
      for (const auto& [w, f] : c) words.insert(w);
    // The table has one row per word found in any of the texts, plus the headings. The three
    // sentences below hold 9 different words, which makes 10 rows.
    ASSERT_EQ(t.size(), words.size() + 1);
    for (size_t r = 1; r < t.size(); ++r) {
      const std::string& w = t[r].at(word);
      ASSERT_TRUE(words.count(w)) << w;
      int32_t sum = 0, in = 0;
      for (size_t j = 0; j < texts.size(); ++j) {
        // A word missing from a text must be printed as 0, not left blank. THE has 2, 1 and 0 in
        // the three sentences, so its total is 3 and its text count 2.
        const auto it = texts[j].find(w);
        const int32_t f = it == texts[j].end() ? 0 : it->second;
        EXPECT_EQ(t[r].at(columns[j]), std::to_string(f)) << w << " in " << names[j];
        sum += f;
        in += f > 0;
      }
      EXPECT_EQ(t[r].at(total), std::to_string(sum)) << w;
      EXPECT_EQ(t[r].at(nTexts), std::to_string(in)) << w;
    }
  }

  fs::path fDir;
};

const std::string kA = "the cat sat on the mat";
const std::string kB = "the dog sat on a log";
const std::string kC = "a cat and a dog";

TEST_F(CorvaneKwConsistency, PrintsTheGridOfThreeListsAndSavesIt) {
  WriteList("a.lst", kA);
  WriteList("b.lst", kB);
  WriteList("c.lst", kC);
  std::string out;
  ASSERT_EQ(Run("a.lst b.lst c.lst -o all", &out), 0);
  const Rows t = TableOf(out);
  ExpectGrid(t, {CountsOf(kA), CountsOf(kB), CountsOf(kC)}, {"A", "B", "C"});
  // Rows in word order.
  const size_t word = ColumnOf(t, "Word");
  // The comparison is strict, so it also fails if a word has two rows.
  for (size_t r = 2; r < t.size(); ++r) EXPECT_LT(t[r - 1][word], t[r][word]);

  // The saved file holds the same list.
  T_WholeWordlistHolder back(kListWordList);
  // The output was named "all" without an extension, and the program adds .dcl.
  ASSERT_TRUE(back.ReadWholeFromFile((fDir / "all.dcl").string(), kToolWordList).read_ok) << back.LastError();
  EXPECT_EQ(back.MainFile.ListType(), kListDetailedConsistency);
  EXPECT_EQ(back.fDetailedConsistencyList->Count(), static_cast<int32_t>(t.size() - 1));
  EXPECT_EQ(back.fDetailedConsistencyList->NTexts(), 3);
}

TEST_F(CorvaneKwConsistency, PrintsTheRelationsOfEveryPairWithTheirDiceCoefficient) {
  WriteList("a.lst", kA);
  WriteList("b.lst", kB);
  WriteList("c.lst", kC);
  std::string out;
  ASSERT_EQ(Run("a.lst b.lst c.lst --relations", &out), 0);
  const Rows t = TableOf(out);
  // Three lists make three pairs, A with B, A with C and B with C, below one heading row.
  ASSERT_EQ(t.size(), 4u);
  const std::vector<Counts> texts = {CountsOf(kA), CountsOf(kB), CountsOf(kC)};
  const std::map<std::string, size_t> index = {{"a", 0}, {"b", 1}, {"c", 2}};
  for (size_t r = 1; r < t.size(); ++r) {
    const Counts& x = texts.at(index.at(t[r].at(1)));
    const Counts& y = texts.at(index.at(t[r].at(3)));
    int32_t shared = 0;
    // Shared words are counted as different words, whatever their frequency. The first two
    // sentences share THE, SAT and ON.
    for (const auto& [w, f] : x) shared += y.count(w) ? 1 : 0;
    EXPECT_EQ(t[r].at(2), std::to_string(x.size()));
    EXPECT_EQ(t[r].at(4), std::to_string(y.size()));
    EXPECT_EQ(t[r].at(5), std::to_string(shared));
    // The coefficient is twice the shared words over the sum of both word counts: 2 * 3 / (5 + 6)
    // = 0.545 for the first pair. The tolerance leaves room for a value printed to two decimals,
    // 0.55.
    EXPECT_NEAR(std::stod(t[r].at(6)), 2.0 * shared / static_cast<double>(x.size() + y.size()), 0.005) << t[r].at(6);
  }
}

TEST_F(CorvaneKwConsistency, LeastFrequencyAndTextsOptionsLeaveWordsOut) {
  WriteList("a.lst", kA);
  WriteList("b.lst", kB);
  WriteList("c.lst", kC);
  std::string out;
  ASSERT_EQ(Run("a.lst b.lst c.lst --min-texts 2 --min-freq 3", &out), 0);
  const Rows t = TableOf(out);
  const size_t word = ColumnOf(t, "Word");
  std::vector<std::string> words;
  for (size_t r = 1; r < t.size(); ++r) words.push_back(t[r][word]);
  // In two texts at least and three times: THE (3), A (3); SAT, ON, CAT and DOG only twice.
  EXPECT_EQ(words, (std::vector<std::string>{"A", "THE"}));
}

TEST_F(CorvaneKwConsistency, ListsInsideAZipArchiveAreTextsOfTheirOwn) {
  WriteList("a.lst", kA);
  WriteList("b.lst", kB);
  WriteList("c.lst", kC);
  // The members are stored out of name order and under names other than those of the lists they
  // hold. The headings follow the member names, not the text names stored inside, so the list
  // written as b.lst appears as Two.
  MakeZip("lists.zip", {{"two.lst", Bytes("b.lst")}, {"one.lst", Bytes("a.lst")}, {"three.lst", Bytes("c.lst")}});
  std::string out;
  ASSERT_EQ(Run("lists.zip", &out), 0);
  const Rows t = TableOf(out);
  ExpectGrid(t, {CountsOf(kA), CountsOf(kC), CountsOf(kB)}, {"One", "Three", "Two"});
}

TEST_F(CorvaneKwConsistency, DamagedAndForeignFilesAreNamedAndLeftOut) {
  WriteList("a.lst", kA);
  WriteList("c.lst", kC);
  WriteList("b.lst", kB);
  std::vector<uint8_t> cut = Bytes("b.lst");
  // Half a file keeps a valid beginning, so the damage shows only when the rest is read. The block
  // below closes the stream before the program opens the file.
  cut.resize(cut.size() / 2);
  {
    std::ofstream f(fDir / "b.lst", std::ios::binary);
    f.write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  }
  { std::ofstream(fDir / "notes.txt") << "not a word list, only a few words of plain text in a file"; }
  std::string out, err;
  // Unreadable lists are only reported on standard error. The exit code stays 0 as long as other
  // lists can be used, and the grid has no columns for the rejected ones.
  ASSERT_EQ(Run("a.lst b.lst notes.txt c.lst -o out.dcl", &out, &err), 0);
  EXPECT_NE(err.find("b.lst"), std::string::npos) << err;
  EXPECT_NE(err.find("notes.txt"), std::string::npos) << err;
  ExpectGrid(TableOf(out), {CountsOf(kA), CountsOf(kC)}, {"A", "C"});
}

TEST_F(CorvaneKwConsistency, NoReadableListWritesNothingAndFails) {
  { std::ofstream(fDir / "notes.txt") << "not a word list, only a few words of plain text in a file"; }
  const std::vector<std::string> before = Files();
  std::string out, err;
  // With no usable list at all the exit code is 1. Comparing the folder before and after shows
  // that neither out.dcl nor a partial file is left behind.
  EXPECT_EQ(Run("notes.txt missing.lst -o out.dcl", &out, &err), 1);
  EXPECT_TRUE(out.empty());
  EXPECT_NE(err.find("notes.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("missing.lst"), std::string::npos) << err;
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Run(""), 2);
  // The list a.lst does not exist yet at this point, so code 2 comes from the option's value and
  // not from the file. It is written next because the overwrite check needs a real list.
  EXPECT_EQ(Run("a.lst --min-texts many"), 2);
  WriteList("a.lst", kA);
  EXPECT_EQ(Run("a.lst -o a.lst"), 2);  // the output would go over a list
}

}  // namespace
}  // namespace corvane
