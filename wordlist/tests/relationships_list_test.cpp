// Tests of the relationships list on rows made here: its cells, sorts and look-ups, and its
// stream form written and read back, in older forms and damaged.
#include <cmath>
#include <cstring>

#include "platform/runtime/stringforms.h"
#include "platform/runtime/streams.h"
#include "wordlist/relationships_list.h"
#include "wordlist/tests/wordlist_test_support.h"

namespace corvane {
namespace {

using wordlist_tests::WordListTest;

// Builds a pair whose fields all derive from the arguments, so expected values can be worked out
// by hand. Row(u"DOG", u"BARK", 7, 3, 3, 2, 2.5f) gets gap 1 + 3 % 3 = 1 and type numbers 70 and
// 31. The expected cells and sort orders below rest on these formulas.
TMutualInfo_recFeb2016 Row(std::u16string w1, std::u16string w2, int32_t f1, int32_t f2, int32_t joint,
                           int32_t texts, float mi) {
  TMutualInfo_recFeb2016 r;
  r.word1 = std::move(w1);
  r.word2 = std::move(w2);
  r.word1_freq = f1;
  r.word2_freq = f2;
  r.joint_freq = joint;
  r.n_texts = texts;
  r.most_frequent_gap = 1 + joint % 3;
  // Steps of 0.25 spread the statistics out, so a column that reads a wrong slot tends to show a
  // wrong number.
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s) r.stats[static_cast<size_t>(s)] = mi + 0.25f * s;
  // Set after the loop so that the mutual information is exactly mi whatever its index; the sort
  // by it relies on this.
  r.stats[kRelMutualInformation] = mi;
  r.word1_type = f1 * 10;
  r.word2_type = f2 * 10 + 1;
  return r;
}

// Fixture with four pairs in a deliberately unsorted order. The two CAT rows share a first word
// and frequency, which gives the default sort a tie to break.
class RelationshipsList : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    fList = std::make_unique<TRelationshipsList>(&fDoc, CurrentSignature(kToolWordList), TRelation_settings32{},
                                                 "/corpus/idx");
    // The order of adding matters: tests that don't sort refer to rows by it, such as row 0 for
    // DOG-BARK and row 1 for CAT-PURR.
    fList->AddPair(Row(u"DOG", u"BARK", 7, 3, 3, 2, 2.5f));
    fList->AddPair(Row(u"CAT", u"PURR", 5, 2, 2, 1, 4.0f));
    fList->AddPair(Row(u"CAT", u"MILK", 5, 4, 1, 1, 1.5f));
    fList->AddPair(Row(u"ANT", u"HILL", 9, 6, 4, 3, 3.0f));
  }
  // Returns both words of the rows joined by a hyphen, in the list's present order, so that one
  // comparison checks a whole sort.
  std::vector<std::u16string> FirstWords() const {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < fList->Count(); ++i) out.push_back(fList->MIData(i).word1 + u"-" + fList->MIData(i).word2);
    return out;
  }
  // A failed save is reported here but doesn't stop the test; the bytes written so far are still
  // returned.
  std::vector<uint8_t> Saved(TRelationshipsList& list) {
    TMemoryStream s;
    EXPECT_TRUE(list.SaveToStream(s));
    return s.Data();
  }

  std::unique_ptr<TRelationshipsList> fList;
};

TEST_F(RelationshipsList, CellsShowTheRecordByColumn) {
  const TMutualInfo_recFeb2016 d = fList->MIData(0);
  EXPECT_EQ(fList->At(0)->GetAWordAsString(0, 1), u"DOG");
  EXPECT_EQ(fList->At(0)->GetAWordAsString(0, 3), u"BARK");
  // Columns 2, 4, 5, 6, 7: the frequencies, texts, gap and joint frequency.
  const std::vector<std::pair<int32_t, float>> counts = {
      {2, 7}, {4, 3}, {5, 2}, {6, float(d.most_frequent_gap)}, {7, 3}};
  for (const auto& [column, value] : counts) EXPECT_EQ(fList->NumericalValue(column, 0), value) << column;
  // Columns 8 to 18: MI, Z, MI3, log likelihood, T, Dice, log ratio, the two conditional
  // probabilities, the two delta P.
  const std::vector<int32_t> statOfColumn = {kRelMutualInformation, kRelZScore, kRelMI3, kRelLogLikelihood,
                                             kRelTScore, kRelDice, kRelLogRatio, kRelConditionalProbabilityOfFirst,
                                             kRelConditionalProbabilityOfSecond, kRelDeltaPOfFirst, kRelDeltaPOfSecond};
  // Checks the two mappings as inverses as well as the cell: column 8 must give the mutual
  // information, and the mutual information must give column 8 again.
  for (int32_t c = 8; c <= 18; ++c) {
    TNumericalData n;
    fList->NumericalData(c, 0, n);
    EXPECT_EQ(n.fValue, d.stats[static_cast<size_t>(statOfColumn[static_cast<size_t>(c - 8)])]) << c;
    EXPECT_TRUE(n.fHasDecimals);
    EXPECT_EQ(TRelationshipsList::StatisticOfColumn(c), statOfColumn[static_cast<size_t>(c - 8)]);
    EXPECT_EQ(TRelationshipsList::ColumnOfStatistic(statOfColumn[static_cast<size_t>(c - 8)]), c);
  }
  // The category is written through the cell setter and read back through the grid's drawing call,
  // so both must agree on column 19.
  fList->At(0)->SetAWordAsString(0, 19, u"animals");
  TGrid_data_rec cell;
  fList->DrawgridDataRec(19, 0, cell, fList->GridKind());
  EXPECT_EQ(cell.fText, u"animals");
  fList->DrawgridDataRec(3, 0, cell, fList->GridKind());
  EXPECT_EQ(cell.fText, u"BARK");
  EXPECT_EQ(fList->GetStatusbarDataAsString(0, 1), u"DOG (7), BARK, (3), joint = 3. (2 texts)");
  EXPECT_EQ(fList->ListType(), kListRelationships);
  EXPECT_EQ(fList->GridKind(), kGridRelationships);
  // Twenty headings stand for columns 0 to 19; a new column changes this count and the column
  // tables in these tests.
  EXPECT_EQ(fList->GridHeadings().Count(), 20);
}

TEST_F(RelationshipsList, HeaderColumnsChooseTheirSortKeys) {
  // The last two entries are columns with no sort key of their own, 0 and 25: both fall back to
  // the first word.
  const std::vector<std::pair<int32_t, int32_t>> want = {
      {1, rs_word1}, {2, rs_freq1}, {3, rs_word2}, {4, rs_freq2}, {5, rs_texts}, {6, rs_gap}, {7, rs_joint},
      {8, rs_mutual_information}, {9, rs_z_score}, {10, rs_mi3}, {11, rs_log_likelihood}, {12, rs_t_score},
      {13, rs_dice}, {14, rs_log_ratio}, {15, rs_conditional_probability1}, {16, rs_conditional_probability2},
      {17, rs_delta_p1}, {18, rs_delta_p2}, {19, rs_category}, {0, rs_word1}, {25, rs_word1}};
  for (const auto& [column, key] : want) EXPECT_EQ(fList->HeaderColumnToSortNeeded(0, column), key) << column;
}

TEST_F(RelationshipsList, SortsByTheirKeysAndLooksUpByTheSortedWord) {
  // The default: first word, then mutual information.
  fList->DoASort(1, 0, fList->Count() - 1);
  // CAT-MILK comes before CAT-PURR because its mutual information is lower, 1.5 against 4.0.
  EXPECT_EQ(FirstWords(), (std::vector<std::u16string>{u"ANT-HILL", u"CAT-MILK", u"CAT-PURR", u"DOG-BARK"}));
  EXPECT_EQ(fList->Find_WordStr(u"DOG", kCaseSensitive), 3);
  fList->SetThreeSorts(rs_joint, rs_word1, rs_word1);
  // Descending joint frequencies are 4, 3, 2, 1, all different, so the word keys have no tie to
  // settle here.
  fList->SetSortAscending(0, false);
  fList->DoASort(7, 0, fList->Count() - 1);
  EXPECT_EQ(FirstWords(), (std::vector<std::u16string>{u"ANT-HILL", u"DOG-BARK", u"CAT-PURR", u"CAT-MILK"}));
  fList->SetThreeSorts(rs_word2, rs_word1, rs_word1);
  // Sets the direction back explicitly, as the sort before it ran descending.
  fList->SetSortAscending(0, true);
  fList->DoASort(3, 0, fList->Count() - 1);
  EXPECT_EQ(FirstWords(), (std::vector<std::u16string>{u"DOG-BARK", u"ANT-HILL", u"CAT-MILK", u"CAT-PURR"}));
  // In the order of the second word, look-ups go by the second word.
  EXPECT_EQ(fList->Find_WordStr(u"MILK", kCaseSensitive), 2);
  // CAT is still in two rows, but as a first word, so a look-up by second word must miss and give
  // -1.
  EXPECT_EQ(fList->Find_WordStr(u"CAT", kCaseSensitive), -1);
  fList->SetThreeSorts(rs_mutual_information, rs_word1, rs_word1);
  fList->DoASort(8, 0, fList->Count() - 1);
  EXPECT_EQ(FirstWords(), (std::vector<std::u16string>{u"CAT-MILK", u"DOG-BARK", u"ANT-HILL", u"CAT-PURR"}));
}

TEST_F(RelationshipsList, StoredFormWritesAndReadsBack) {
  // Gives one row a category so that the round trip covers a filled text as well as empty ones.
  fList->At(1)->SetCategoryString(u"pets");
  const std::vector<uint8_t> bytes = Saved(*fList);
  // The marker, then the index's name as a counted string.
  ASSERT_GE(bytes.size(), 8u);
  // The marker is 0xABCDFEDC with its low byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0xDC, 0xFE, 0xCD, 0xAB}));
  EXPECT_EQ(bytes[4], 11);  // "/corpus/idx"
  EXPECT_GE(fList->GetVersionNumber(), TRelationshipsList::kListVersion);

  // Made without settings or an index name, so the name checked below can come from the stream
  // alone.
  TRelationshipsList back(&fDoc, CurrentSignature(kToolWordList));
  TMemoryStream s(bytes);
  ASSERT_TRUE(back.ReadFromStream(s)) << back.LastError();
  // Nothing may be left over: a reader that stops early would still show the right rows.
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(back.fSourceIndexFilename, "/corpus/idx");
  ASSERT_EQ(back.Count(), fList->Count());
  for (int32_t i = 0; i < back.Count(); ++i) EXPECT_EQ(back.MIData(i), fList->MIData(i)) << i;
  EXPECT_EQ(back.At(1)->GetCategory(), u"pets");
  // Written again, the same bytes.
  EXPECT_EQ(Saved(back), bytes);
}

TEST_F(RelationshipsList, OlderFileNameFormsStillRead) {
  const std::vector<uint8_t> bytes = Saved(*fList);
  // What follows the marker and the name: the result-list base's part.
  const size_t nameEnd = 4 + 4 + 2 * 11;
  // The cut falls at 4 marker bytes + 4 length bytes + 11 characters of 2 bytes = 30. A different
  // index name in SetUp would move it.
  const std::vector<uint8_t> rest(bytes.begin() + static_cast<std::ptrdiff_t>(nameEnd), bytes.end());
  struct TCase {
    const char* name;
    std::vector<uint8_t> head;
    std::string want;
  };
  // A length byte and then one byte a character: 9 for "C:\idx.ty". There is no marker in front.
  std::vector<uint8_t> shortName = {9};
  for (char c : std::string("C:\\idx.ty")) shortName.push_back(static_cast<uint8_t>(c));
  std::vector<uint8_t> counted;
  {
    TMemoryStream s;
    WriteAString(s, u"/old/index");
    counted = s.Data();
  }
  for (const TCase& c :
       {TCase{"short string", shortName, "C:\\idx.ty"}, TCase{"counted string", counted, "/old/index"}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> stream = c.head;
    // The old head replaces both marker and name, and the unchanged rest follows. If the reader
    // took the head's length wrongly, the rows after it would not be found.
    stream.insert(stream.end(), rest.begin(), rest.end());
    TRelationshipsList back(&fDoc, CurrentSignature(kToolWordList));
    TMemoryStream s(stream);
    ASSERT_TRUE(back.ReadFromStream(s)) << back.LastError();
    EXPECT_EQ(back.fSourceIndexFilename, c.want);
    EXPECT_EQ(back.Count(), 4);
  }
}

TEST_F(RelationshipsList, DamagedOrForeignStreamsAreRefusedAndLeaveTheListEmpty) {
  const std::vector<uint8_t> good = Saved(*fList);
  // Reads the bytes into a list that already holds a row, so a count of 0 shows that the failed
  // read emptied it. Also requires an error text, and returns true when the read was refused.
  const auto refused = [&](std::vector<uint8_t> bytes) {
    TRelationshipsList back(&fDoc, CurrentSignature(kToolWordList));
    back.AddPair(Row(u"OLD", u"ROW", 1, 1, 1, 1, 0));
    TMemoryStream s(std::move(bytes));
    const bool ok = back.ReadFromStream(s);
    EXPECT_EQ(back.Count(), 0);
    EXPECT_FALSE(back.LastError().empty());
    return !ok;
  };
  // Cut short anywhere.
  for (size_t n = 0; n < good.size(); n += 7)
    EXPECT_TRUE(refused({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)})) << n;
  // A wrong marker.
  std::vector<uint8_t> b = good;
  // Flipping all the bits turns 0xDC into 0x23. The later cases start again from the good bytes,
  // so that one change alone causes the refusal.
  b[0] ^= 0xFF;
  EXPECT_TRUE(refused(b));
  // A statistic that is no number (the first row's MI follows the marker, name, list parts).
  const size_t headerEnd =
      4 + 4 + 22 + TCVBaseDataClass::kPackagePartSize + TCVBaseLemmaMatchCapableList::kFixedPartSize;
  b = good;
  const float nan = std::nanf("");
  // Copied as bytes, since the offset need not be aligned for a float.
  std::memcpy(b.data() + headerEnd + TMutualInfo_recFeb2016::kStatsAt + 4, &nan, 4);
  EXPECT_TRUE(refused(b));
  // An entry count far beyond what the stream holds.
  b = good;
  // Changes the count's highest byte, so 4 becomes 0x40000004, over a thousand million rows.
  b[4 + 4 + 22 + TStoredListInfoHolder::kEntryCountAt + 3] = 0x40;
  EXPECT_TRUE(refused(b));
  // Another list type.
  b = good;
  b[4 + 4 + 22 + TStoredListInfoHolder::kListTypeAt] = kListWordList;
  EXPECT_TRUE(refused(b));
  // An older layout of the rows, which is not read.
  b = good;
  b[4 + 4 + 22 + TStoredListInfoHolder::kVersionAt] = 15;
  EXPECT_TRUE(refused(b));
}

TEST_F(RelationshipsList, ClearKeepsTheHeadingsAndTheDetailsNameTheSettings) {
  TRelation_settings32 r = DefaultRelationSettings();
  r.SetThreshold(kRelMutualInformation, 3.0f);
  fList->fSettings = r;
  const std::vector<std::u16string> lines = fList->DetailsOfCurrentSettings();
  // Ten general lines come first and then one for each statistic in index order, which is why a
  // statistic's line is found at 10 plus its index.
  EXPECT_EQ(lines.size(), 10u + kRelationshipStatsCount);
  EXPECT_EQ(lines.back(), u"minimum " + RelationshipAsString(kRelDeltaPOfSecond) + u" strength: 0");
  // The threshold set above appears as 3 without decimals, while the untouched last one shows 0.
  EXPECT_EQ(lines[10 + kRelMutualInformation], u"minimum mutual information strength: 3");
  fList->Clear();
  EXPECT_EQ(fList->Count(), 0);
  EXPECT_EQ(fList->GridHeadings().Count(), 20);
}

}  // namespace
}  // namespace corvane
