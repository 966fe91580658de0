// The relationship statistics of a collocate list: each statistic against its own formula worked
// out here, the rows passed over, nodes missing from the reference list, the details file, the
// recomputed corpus size and phrase frequencies from the user's routine.
#include "concordance/collocate_relationships.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "concordance/collocate_list.h"
#include "concordance/tests/collocate_test_support.h"
#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

using Rec = TCollocateEntryRec32;

// The eleven statistics of a pair, from their definitions: k joint, n1 the node's frequency, n2
// the collocate's, t the corpus size.
std::vector<double> Expected(double k, double n1, double n2, double t) {
  // The joint frequency to expect by chance. For joint 6, node 20, collocate 100 and corpus 1,000
  // it is 20 * 100 / 1,000 = 2, and the four cells below are 6, 14, 94 and 886.
  const double e = n1 * n2 / t;
  const double o[4] = {k, n1 - k, n2 - k, t - n1 - n2 + k};
  const double row[2] = {o[0] + o[1], o[2] + o[3]}, col[2] = {o[0] + o[2], o[1] + o[3]};
  double g2 = 0;
  for (int i = 0; i < 4; ++i) {
    const double ei = row[i / 2] * col[i % 2] / t;
    // An empty cell adds nothing; without the test, 0 times the logarithm of 0 would turn the sum
    // into a not-a-number.
    if (o[i] > 0) g2 += o[i] * std::log(o[i] / ei);
  }
  g2 *= 2;
  // The sum itself does not show direction, so a pair that meets less often than chance gets a
  // minus sign.
  if (k < e) g2 = -g2;
  // The order matters: ExpectStatistics compares value s with statistic slot s of the row.
  return {2 * k / (n1 + n2),
          std::log2(k * t / (n1 * n2)),
          std::log2(k * k * k * t / (n1 * n2)),
          (k - e) / std::sqrt(e),
          g2,
          (k - e) / std::sqrt(k),
          std::log2((k / n1) / ((n2 - k) / (t - n1))),
          k / n1,
          k / n2,
          k / n1 - (n2 - k) / (t - n1),
          k / n2 - (n1 - k) / (t - n2)};
}

// Statistics that a row keeps when it is passed over.
constexpr float kUntouched = 99.0f;

Rec Row(std::u16string word, std::vector<int32_t> freqs, std::u16string node = u"CAT") {
  Rec r;
  r.word = std::move(word);
  r.freqs = std::move(freqs);
  for (size_t i = 0; i < r.freqs.size(); ++i) {
    r.total += r.freqs[i];
    if (i < 2) r.left_total += r.freqs[i];
    if (i > 2) r.right_total += r.freqs[i];
  }
  r.lemma_freqs.assign(r.freqs.size(), 0);
  r.texts = 1;
  r.search_w = std::move(node);
  // The slots start at a marker value, so a row that was passed over can be told from one whose
  // statistics came out as 0.
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s) r.SetRelationship(s, kUntouched);
  return r;
}

// Pairs a small reference list with a collocate list over two words either side of the node;
// Compute runs the calculation on them and the Expect methods read the rows back.
class CollocateRelationshipsTest : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    SetCurrentTool(kToolKeyWords);
    // Frequencies in the reference list of 1,000 running words.
    for (const auto& [w, f] : {std::pair{u"THE", 100}, {u"CAT", 20}, {u"SAT", 50}, {u"ON", 30}, {u"BIG", 5}})
      words.AddWord(w, f, 1);
    // The corpus size is set apart from the listed frequencies, which add up to 205, so a test can
    // tell which of the two was used.
    stats.Overall_stats.tokens = 1000;
    collocates.SetSpan(CollocateSpanOf(2, 2));
    collocates.SetHeadingsForSpan();
  }

  void Compute(const std::vector<std::u16string>& searchWords, int32_t jointColumn = TCollocateList::kColTotal,
               const TGetUserSpecifiedFrequencyEvent& user = {}) {
    ComputeCollocateRelationships(words, stats, collocates, result, details, user, false, kCaseInsensitive,
                                  jointColumn, (2 << 16) | 2, searchWords);
  }

  void ExpectStatistics(int32_t row, double k, double n1, double n2, double t) {
    const Rec r = collocates.CollocateData(row);
    // The tolerance is 1e-4 for values up to 1 and relative above that, because the rows hold
    // their statistics in single precision while these are doubles.
    const std::vector<double> want = Expected(k, n1, n2, t);
    for (int32_t s = 0; s < kRelationshipStatsCount; ++s)
      EXPECT_NEAR(r.Relationship(s), want[static_cast<size_t>(s)], 1e-4 * std::max(1.0, std::fabs(want[static_cast<size_t>(s)])))
          << U8(r.word) << " statistic " << s;
  }

  void ExpectUntouched(int32_t row) {
    const Rec r = collocates.CollocateData(row);
    for (int32_t s = 0; s < kRelationshipStatsCount; ++s) EXPECT_EQ(r.Relationship(s), kUntouched) << U8(r.word) << s;
  }

  TCVBaseHolder holder;
  TCVWordList words{&holder, kListWordList, 0};
  TCVStatsList stats{&holder, 0};
  TFakeCollocateDocument doc;
  TCollocateList collocates{&holder, &doc};
  TCollocateRelationshipsResult result;
  std::string details;
};

TEST_F(CollocateRelationshipsTest, ScoresEqualTheStatisticsOfTheirTables) {
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}));    // joint 6
  collocates.AddCollocate(Row(u"SAT", {0, 0, 0, 4, 0}));    // joint 4
  collocates.AddCollocate(Row(u"ZEBRA", {0, 1, 0, 0, 0}));  // not in the reference list
  collocates.AddCollocate(Row(u"ON", {0, 0, 0, 0, 0}));     // joint 0
  Compute({u"cat"});
  EXPECT_TRUE(result.computed);
  EXPECT_EQ(result.code, 0);
  // Three of the four rows are counted although two get statistics, so this figure is not the
  // number of rows scored.
  EXPECT_EQ(result.rows_counted, 3);
  ExpectStatistics(0, 6, 20, 100, 1000);
  ExpectStatistics(1, 4, 20, 50, 1000);
  ExpectUntouched(2);
  ExpectUntouched(3);
  EXPECT_TRUE(collocates.fCollocSettings.saved_relationships_computed);
}

TEST_F(CollocateRelationshipsTest, JointFrequencyIsTheCountNotTheShareItShows) {
  // Column 16 shows the total as a share of the 20 lines (30 %); column 22, position 51, as a
  // share of the total (50 %).
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}));
  Compute({u"cat"}, TCollocateList::kColTotal);
  ExpectStatistics(0, 6, 20, 100, 1000);
  Compute({u"cat"}, 22);
  ExpectStatistics(0, 3, 20, 100, 1000);
  // A column of a relationship value is taken as it stands, rounded.
  collocates.At(0)->data.SetRelationship(0, 2.4f);
  Compute({u"cat"}, TCollocateList::kColFirstRelationship);
  ExpectStatistics(0, 2, 20, 100, 1000);
}

TEST_F(CollocateRelationshipsTest, NodeMissingFromTheListStopsOnlyWhenItIsTheOnlySearchWord) {
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}, u"DOG"));
  collocates.AddCollocate(Row(u"SAT", {0, 0, 0, 4, 0}, u"CAT"));
  // The CAT row stays untouched too, though its node is in the reference list: the run ends before
  // any row is scored.
  Compute({u"dog"});
  EXPECT_EQ(result.code, kNodeNotInReferenceList);
  EXPECT_FALSE(result.computed);
  ExpectUntouched(0);
  ExpectUntouched(1);

  // With a second search word the DOG row alone is passed over, and the run goes on to the CAT
  // row.
  Compute({u"dog", u"cat"});
  EXPECT_EQ(result.code, 0);
  EXPECT_TRUE(result.computed);
  EXPECT_EQ(result.rows_counted, 1);
  ExpectUntouched(0);
  ExpectStatistics(1, 4, 20, 50, 1000);
}

TEST_F(CollocateRelationshipsTest, DetailsFileHoldsTheHeadingsAndALinePerCollocateFound) {
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}));
  collocates.AddCollocate(Row(u"ZEBRA", {0, 1, 0, 0, 0}));
  details = fScratch / "colloc.txt";
  Compute({u"cat"});
  // The call replaces the path it was given with the one it wrote, so the file is opened under the
  // changed name.
  ASSERT_EQ(details, fScratch / "colloc.details.txt");
  std::ifstream f(details, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), {});
  ASSERT_GE(bytes.size(), 2u);
  // The byte order mark for UTF-16 with the low byte first, which the loop below relies on when it
  // joins byte pairs.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xFE);
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  std::vector<std::u16string> lines;
  for (size_t b = 0, e; b < text.size(); b = e + 2) {
    e = text.find(u"\r\n", b);
    if (e == std::u16string::npos) e = text.size();
    lines.push_back(text.substr(b, e - b));
  }
  ASSERT_EQ(lines.size(), 5u);  // four heading lines and THE; ZEBRA is not in the list
  EXPECT_NE(lines[1].find(u"L2"), std::u16string::npos);
  EXPECT_NE(lines[1].find(u"R2"), std::u16string::npos);
  EXPECT_TRUE(lines[2].empty());
  // The heading line has 14 tabs, one fewer than the 15 of a data line, which has four frequencies
  // and eleven statistics after its label.
  EXPECT_EQ(std::count(lines[3].begin(), lines[3].end(), u'\t'), 4 + kRelationshipStatsCount - 1);
  // The 29 characters stop inside the first statistic, 2 * 6 / (20 + 100) = 0.10, so the check
  // does not depend on how many decimals follow.
  EXPECT_EQ(lines[4].substr(0, 29), u"THE & CAT:\t6\t20\t100\t1000\t0.10");
  EXPECT_EQ(std::count(lines[4].begin(), lines[4].end(), u'\t'), 4 + kRelationshipStatsCount);
}

TEST_F(CollocateRelationshipsTest, DetailsFileInAMissingFolderIsLeftOutButTheStatisticsAreComputed) {
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}));
  details = fScratch / "missing" + "/colloc.txt";
  Compute({u"cat"});
  // The emptied path is how the caller learns that no file was written; the folder is not created
  // either.
  EXPECT_TRUE(details.empty());
  EXPECT_FALSE(std::filesystem::exists(fScratch / "missing"));
  ExpectStatistics(0, 6, 20, 100, 1000);
}

TEST_F(CollocateRelationshipsTest, CorpusSizeIsTheRecomputedTokensWhenTheIndexSettingsAskForThem) {
  TWordlist_index_settings_rec index = GetWordlistIndexSettings();
  index.Set(TWordlist_index_settings_rec::RecomputeTokens, 1);
  SetWordlistIndexSettings(index);
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}));
  Compute({u"cat"});
  // The sum of the five listed frequencies, 205, replaces the 1,000 tokens.
  ExpectStatistics(0, 6, 20, 100, 100 + 20 + 50 + 30 + 5);
}

TEST_F(CollocateRelationshipsTest, PhraseNodeTakesItsFrequencyFromTheUsersRoutine) {
  collocates.AddCollocate(Row(u"THE", {1, 2, 0, 3, 0}, u"BIG CAT"));
  std::vector<std::u16string> asked;
  Compute({u"big cat"}, TCollocateList::kColTotal, [&](std::u16string_view phrase) -> int64_t {
    asked.emplace_back(phrase);
    return 15;
  });
  // The phrase is asked for once, in the capitals of the row's node and not the small letters of
  // the search word, and the 15 returned becomes the node's frequency.
  EXPECT_EQ(asked, std::vector<std::u16string>{u"BIG CAT"});
  ExpectStatistics(0, 6, 15, 100, 1000);
  // A routine that does not know the phrase leaves the node missing.
  Compute({u"big cat"}, TCollocateList::kColTotal, [](std::u16string_view) -> int64_t { return 0; });
  EXPECT_EQ(result.code, kNodeNotInReferenceList);
}

}  // namespace
}  // namespace corvane
