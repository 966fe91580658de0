/*
 * Checks the functions that turn a typed search into a requirement, put it into words, test rows
 * against it and walk a list with it. A requirement is filled in, then prepared, and after that
 * RequirementMet tests one row, CategoryMet joins a main and an additional requirement, and
 * CheckAllForCondition applies the records to the list to find, delete or colour. The fixture's
 * Req helper does the filling and preparing, and its Rows helpers collect the rows that match. The
 * expected rows are worked out by hand from six fixed rows.
 */
#include "toolwindow/searchcategorising.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "toolwindow/tests/dialogs_test_list.h"

namespace corvane {
namespace {

using testing_dialogs::TRowList;

TEST(ConditionDropdownOption, OffersEachConditionForItsColumnKinds) {
  // The numbers in both sets, 0, 1, 17, 21 and 22, are offered for either kind of column. The loop
  // starts at -1, which is in neither set, so a number below the range must give an empty text.
  const std::set<int32_t> text = {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22};
  const std::set<int32_t> number = {0, 1, 4, 5, 6, 17, 18, 21, 22};
  for (int32_t n = -1; n <= kConditionCount; ++n) {
    EXPECT_EQ(!ConditionDropdownOption(n, kColumnKindText).empty(), text.count(n) == 1) << n;
    EXPECT_EQ(!ConditionDropdownOption(n, kColumnKindNumber).empty(), number.count(n) == 1) << n;
  }
  // These are raw templates: !X, !W, !C and 99999 are places that must be filled or dropped before
  // the user sees the text.
  EXPECT_EQ(ConditionDropdownOption(5, kColumnKindNumber), u"is greater than !X!C");
  EXPECT_EQ(ConditionDropdownOption(8, kColumnKindText), u"has !X within 99999 words of !W");
}

TEST(FlagsFromSW, TakesStarsAndQuotesOffTheText) {
  struct TCase {
    std::u16string typed, text;
    uint8_t flags;
  };
  // Outer blanks go first, then stars, then a pair of quotes. A single quote character is no pair
  // and stays as text with no flag. A star alone counts as the leading one and leaves an empty
  // text.
  const TCase cases[] = {
      {u" *cat* ", u"cat", kTextAnyStart | kTextAnyEnd},
      {u"\"Cat\"", u"Cat", kTextExactCase},
      {u"*\"Cat\"", u"Cat", kTextAnyStart | kTextExactCase},
      {u"cat", u"cat", 0},
      {u"*", u"", kTextAnyStart},
      {u"\"", u"\"", 0},
  };
  for (const TCase& c : cases) {
    // The function strips its argument in place, so it gets a copy and the case stays unchanged
    // for the messages.
    std::u16string t = c.typed;
    EXPECT_EQ(FlagsFromSW(t), c.flags) << U8(c.typed);
    EXPECT_EQ(t, c.text) << U8(c.typed);
  }
}

TEST(ValueFromText, ReadsRealOrWholeNumbersAndZeroOtherwise) {
  // The whole text has to be a number: "12abc" gives 0, not 12. Point and comma both work as the
  // decimal sign, and a number too large for the type gives 0, not infinity. The fractions used
  // are exact in binary, so they can be compared with plain equality.
  const std::pair<std::u16string, float> cases[] = {
      {u"5", 5.0f}, {u" 7 ", 7.0f}, {u"0.25", 0.25f}, {u"0,5", 0.5f}, {u"-2.5", -2.5f},
      {u"+3", 3.0f}, {u"abc", 0.0f}, {u"12abc", 0.0f}, {u"", 0.0f}, {u"1e999", 0.0f},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ValueFromText(text), value) << U8(text);
}

TEST(SearchRequirementToText, NamesTheColumnTheConditionAndItsTexts) {
  TSearchRequirementRec r;
  r.fColumn = 1;
  r.fCondition = kConditionBeginsWith;
  r.fText1 = u"ca";
  EXPECT_EQ(U8(SearchRequirementToText(r, u"Word", u"")), "Word begins with \"ca\"");
  // The negative form wraps the finished sentence in "not ( )" instead of changing the verb.
  r.fNegative = true;
  EXPECT_EQ(U8(SearchRequirementToText(r, u"Word", u"")), "not (Word begins with \"ca\")");
  // Starts from an empty record, so the negative flag set above does not carry over. In a number
  // column the texts are shown without quotes.
  r = {};
  r.fColumnKind = kColumnKindNumber;
  r.fCondition = kConditionBetween;
  r.fText1 = u"5";
  r.fText2 = u"7";
  EXPECT_EQ(U8(SearchRequirementToText(r, u"Freq.", u"")), "Freq. is between 5 and 7");
  r.fCondition = kConditionGreater;
  // The other column takes the place of the typed value: the "5" is still in the record but no
  // longer appears.
  r.fOtherColumn = true;
  EXPECT_EQ(U8(SearchRequirementToText(r, u"Ratio", u"Freq.")), "Ratio is greater than the data of \"Freq.\"");
  r = {};
  r.fCondition = kConditionWithinWords;
  r.fText1 = u"the";
  r.fWord2 = u"sat";
  r.fNWords = 2;
  EXPECT_EQ(U8(SearchRequirementToText(r, u"Word", u"")), "Word has \"the\" within 2 words of \"sat\"");
}

TEST(IdenticalSearchRequirements, IgnoresHitsColourAndTheActiveFlag) {
  TSearchRequirementRec a;
  a.fColumn = 2;
  a.fCondition = kConditionGreater;
  a.fText1 = u"4";
  TSearchRequirementRec b = a;
  // The active flag, the hits and the colour say what was done with a requirement, not what it
  // asks for, so they do not make it a different one. The negative flag below does.
  b.fActive = true;
  b.fHits = 12;
  b.fColour = 0xFF0000;
  EXPECT_TRUE(IdenticalSearchRequirements(a, b));
  b.fText1 = u"5";
  EXPECT_FALSE(IdenticalSearchRequirements(a, b));
  b = a;
  b.fNegative = true;
  EXPECT_FALSE(IdenticalSearchRequirements(a, b));
}

class TConditionTest : public ::testing::Test {
protected:
  // Each row is there for a reason: three words, a capital, a missing ratio, a word that holds
  // "cat" inside, all capitals, and an empty text.
  void SetUp() override {
    // word, frequency, ratio
    fList.AddRow(u"the cat sat", 5, 0.5f);
    fList.AddRow(u"Cat", 12, 1.25f);
    fList.AddRow(u"dog", 5, kNoValue);
    fList.AddRow(u"concatenate", 0, 2.0f);
    fList.AddRow(u"THE DOG", 7, 0.25f);
    fList.AddRow(u"", 1, 1.0f);
  }

  static TSearchRequirementRec Req(int32_t column, uint8_t condition, std::u16string x = {}, std::u16string y = {},
                                   int32_t n = 0, std::u16string w = {}) {
    TSearchRequirementRec r;
    r.fColumn = column;
    // Whatever is not the word column counts as a number column here, the column number -1
    // included.
    r.fColumnKind = column == TRowList::kColWord ? kColumnKindText : kColumnKindNumber;
    r.fCondition = condition;
    r.fText1 = std::move(x);
    r.fText2 = std::move(y);
    r.fNWords = n;
    r.fWord2 = std::move(w);
    r.fActive = true;
    // Comes last because it rewrites the texts into the form the row test compares, with stars and
    // quotes turned into flags. A text set after this would be compared as typed.
    PrepareRequirementForSearch(r, 0x0409);
    return r;
  }
  std::set<int32_t> Rows(const TSearchRequirementRec& r) {
    std::set<int32_t> rows;
    for (int32_t i = 0; i < fList.Count(); ++i)
      if (RequirementMet(fList, r, i)) rows.insert(i);
    return rows;
  }
  std::set<int32_t> Rows(const TDoubleSearchCategoryRec& r) {
    std::set<int32_t> rows;
    for (int32_t i = 0; i < fList.Count(); ++i)
      if (CategoryMet(fList, r, i)) rows.insert(i);
    return rows;
  }

  TCVBaseHolder fHolder;
  TRowList fList{&fHolder};
};

TEST_F(TConditionTest, EachConditionSelectsTheRowsWorkedOutByHand) {
  constexpr int32_t W = TRowList::kColWord, F = TRowList::kColFreq, R = TRowList::kColRatio;
  struct TCase {
    const char* what;
    TSearchRequirementRec req;
    std::set<int32_t> rows;
  };
  // Distance is counted in words: in "the cat sat", "sat" is 2 after "the", so within 1 fails,
  // within 2 and at least 2 hold, and at least 3 fails. Length is in characters: row 0 has 11, row
  // 3 also 11 and row 4 has 7, so these are longer than 5, and the empty row 5 counts as shorter
  // than 4. The bounds of "between" are included and may come in either order. A missing ratio is
  // neither less nor greater than a number.
  const TCase cases[] = {
      {"equals, either case", Req(W, kConditionEquals, u"cat"), {1}},
      {"equals in quotes keeps the case", Req(W, kConditionEquals, u"\"Cat\""), {1}},
      {"equals in quotes, other case", Req(W, kConditionEquals, u"\"cat\""), {}},
      {"equals with stars is a part", Req(W, kConditionEquals, u"*cat*"), {0, 1, 3}},
      {"contains a whole word", Req(W, kConditionContains, u"cat"), {0, 1}},
      {"contains a word ending so", Req(W, kConditionContains, u"*ate"), {3}},
      {"begins with", Req(W, kConditionBeginsWith, u"the"), {0, 4}},
      {"ends with", Req(W, kConditionEndsWith, u"ate"), {3}},
      {"within 1 word", Req(W, kConditionWithinWords, u"the", {}, 1, u"sat"), {}},
      {"within 2 words", Req(W, kConditionWithinWords, u"the", {}, 2, u"sat"), {0}},
      {"within 2 words, W as typed", Req(W, kConditionWithinWords, u"the", {}, 2, u"\"sat\""), {0}},
      {"within 2 words, W in another case", Req(W, kConditionWithinWords, u"the", {}, 2, u"\"SAT\""), {}},
      {"followed by", Req(W, kConditionFollowedBy, u"cat", {}, 1, u"sat"), {0}},
      {"preceded by, wrong way round", Req(W, kConditionPrecededBy, u"cat", {}, 1, u"sat"), {}},
      {"preceded by", Req(W, kConditionPrecededBy, u"sat", {}, 1, u"cat"), {0}},
      {"exactly 2 before", Req(W, kConditionExactlyBefore, u"the", {}, 2, u"sat"), {0}},
      {"exactly 2 after", Req(W, kConditionExactlyAfter, u"sat", {}, 2, u"the"), {0}},
      {"at least 2 apart", Req(W, kConditionAtLeastApart, u"the", {}, 2, u"sat"), {0}},
      {"at least 3 apart", Req(W, kConditionAtLeastApart, u"the", {}, 3, u"sat"), {}},
      {"longer than 5 characters", Req(W, kConditionLongerThan, u"5"), {0, 3, 4}},
      {"shorter than 4 characters", Req(W, kConditionShorterThan, u"4"), {1, 2, 5}},
      {"more than 1 word", Req(W, kConditionMoreWordsThan, u"1"), {0, 4}},
      {"empty text", Req(W, kConditionEmpty), {5}},
      {"capital first", Req(W, kConditionCapitalised), {1, 4}},
      {"all capitals", Req(W, kConditionAllCapitals), {4}},
      {"number equals", Req(F, kConditionEquals, u"5"), {0, 2}},
      {"between", Req(F, kConditionBetween, u"5", u"7"), {0, 2, 4}},
      {"between, bounds reversed", Req(F, kConditionBetween, u"7", u"5"), {0, 2, 4}},
      {"greater", Req(F, kConditionGreater, u"5"), {1, 4}},
      {"less", Req(F, kConditionLess, u"1"), {3}},
      {"whole numbers", Req(F, kConditionWholeNumber), {0, 1, 2, 3, 4, 5}},
      {"no value", Req(R, kConditionEmpty), {2}},
      {"less, no value never less", Req(R, kConditionLess, u"1"), {0, 4}},
      {"greater than a decimal comma", Req(R, kConditionGreater, u"0,3"), {0, 1, 3, 5}},
      {"no condition", Req(W, kConditionNone), {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Rows(c.req), c.rows) << c.what;
}

TEST_F(TConditionTest, SecondWordOfEveryWordDistanceConditionIsPreparedLikeTheFirst) {
  // Relies on the word distance conditions having consecutive numbers, from within words to at
  // least apart.
  for (uint8_t condition = kConditionWithinWords; condition <= kConditionAtLeastApart; ++condition) {
    TSearchRequirementRec r;
    r.fCondition = condition;
    r.fText1 = u"the";
    r.fWord2 = u"*sat";
    PrepareRequirementForSearch(r, 0x0409);
    // The star has become a flag and the rest is in capitals, so that case does not matter in the
    // comparison.
    EXPECT_EQ(U8(r.fWord2), "SAT") << int(condition);
    EXPECT_EQ(r.fWord2Flags, kTextAnyStart) << int(condition);
    // Set after the preparing, which needs just the condition and the texts.
    r.fColumn = TRowList::kColWord;
    r.fNWords = 5;
    r.fActive = true;
    // Row 0 is "the cat sat", with "sat" 2 words after "the", and the number is 5. Within 5 and
    // followed by within 5 hold. Preceded by fails on the order, exactly 5 fails since the
    // distance is 2, and at least 5 fails since 2 is too near.
    EXPECT_EQ(RequirementMet(fList, r, 0), condition != kConditionPrecededBy && condition != kConditionExactlyBefore &&
                                               condition != kConditionExactlyAfter && condition != kConditionAtLeastApart)
        << int(condition);
  }
}

TEST_F(TConditionTest, NegativeTakesTheOtherRows) {
  TSearchRequirementRec r = Req(TRowList::kColRatio, kConditionLess, u"1");
  r.fNegative = true;
  // The plain requirement selects rows 0 and 4. Its negative takes the rest, row 2 among them: a
  // missing value is not less than 1.
  EXPECT_EQ(Rows(r), (std::set<int32_t>{1, 2, 3, 5}));
  TSearchRequirementRec none = Req(TRowList::kColWord, kConditionNone);
  none.fNegative = true;
  EXPECT_TRUE(Rows(none).empty()) << "no condition matches nothing, negative or not";
}

TEST_F(TConditionTest, DataFromAnotherColumnOfTheRow) {
  TSearchRequirementRec equal = Req(TRowList::kColRatio, kConditionEquals);
  equal.fOtherColumn = true;
  equal.fColumn2 = TRowList::kColFreq;
  equal.fColumn2Kind = kColumnKindNumber;
  // Ratio and frequency are compared within the same row: just row 5 has equal values, 1.0 and 1.
  // Only row 3 has the greater ratio, 2.0 against 0.
  EXPECT_EQ(Rows(equal), std::set<int32_t>{5});
  TSearchRequirementRec greater = equal;
  greater.fCondition = kConditionGreater;
  EXPECT_EQ(Rows(greater), std::set<int32_t>{3});
}

TEST_F(TConditionTest, RowStatesAreConditionsToo) {
  fList.SetDeleted(3, true);
  // Joining puts row 5 into row 4. Row 5 is then marked deleted as well, which is why it appears
  // beside row 3, and row 4 is the joined one.
  ASSERT_TRUE(fList.Join(4, 5, false));
  EXPECT_EQ(Rows(Req(TRowList::kColWord, kConditionDeletedRow)), (std::set<int32_t>{3, 5}));
  // The state belongs to the row and not to a cell, so the condition works with no column, -1.
  EXPECT_EQ(Rows(Req(-1, kConditionJoinedRow)), std::set<int32_t>{4});
}

TEST_F(TConditionTest, AdditionalRequirementJoinsByItsLink) {
  TDoubleSearchCategoryRec rec;
  rec.fMain = Req(TRowList::kColFreq, kConditionGreater, u"4");         // 0, 1, 2, 4
  rec.fAdditional = Req(TRowList::kColWord, kConditionContains, u"the");  // 0, 4
  // The rows of the additional requirement lie within those of the main one, so "or" gives the
  // main rows and "but not" gives 1 and 2. The last link selects the same rows as "and".
  const std::pair<uint8_t, std::set<int32_t>> cases[] = {
      {kLinkAnd, {0, 4}}, {kLinkOr, {0, 1, 2, 4}}, {kLinkButNot, {1, 2}}, {kLinkOther, {0, 4}}};
  for (const auto& [link, rows] : cases) {
    rec.fLink = link;
    EXPECT_EQ(Rows(rec), rows) << int(link);
  }
  rec.fAdditional.fActive = false;
  // If the inactive requirement still counted, "but not" would take rows 0 and 4 away.
  rec.fLink = kLinkButNot;
  EXPECT_EQ(Rows(rec), (std::set<int32_t>{0, 1, 2, 4})) << "an inactive additional requirement is left out";
}

TEST_F(TConditionTest, FindNextLooksFromTheStartInItsDirection) {
  std::vector<TDoubleSearchCategoryRec> records(1);
  records[0].fMain = Req(TRowList::kColFreq, kConditionEquals, u"5");  // rows 0 and 2
  struct TCase {
    int32_t start;
    bool upwards;
    int32_t found;
  };
  // The start row is looked at itself: from 2 the search finds 2, so a caller that wants the next
  // hit must start one row further. A start outside the list in the search direction, 6 going down
  // or -1 going up, finds nothing.
  const TCase cases[] = {{0, false, 0}, {1, false, 2}, {2, false, 2}, {3, false, -1}, {5, true, 2},
                         {1, true, 0},  {-1, true, -1}, {6, false, -1}};
  for (const TCase& c : cases) {
    TConditionSearch how;
    how.fStart = c.start;
    how.fUpwards = c.upwards;
    how.fFindNext = true;
    // Neither a row nor the -1 of a miss, so the check below also proves that the function wrote
    // its result.
    int32_t found = -2;
    EXPECT_EQ(CheckAllForCondition(fList, records, how, found), c.found >= 0 ? 1 : 0) << c.start;
    EXPECT_EQ(found, c.found) << c.start << (c.upwards ? " up" : " down");
  }
}

TEST_F(TConditionTest, DeleteIfDeletesEveryMatchingRowAndNoOther) {
  std::vector<TDoubleSearchCategoryRec> records(1);
  records[0].fMain = Req(TRowList::kColFreq, kConditionGreater, u"4");
  TConditionSearch how;
  how.fActionTag = kActionDeleteIf;
  int32_t found = -1;
  std::vector<int32_t> rows;
  // Frequencies 5, 12, 5 and 7 are above 4. The last argument is optional and collects the rows
  // acted on, in list order.
  EXPECT_EQ(CheckAllForCondition(fList, records, how, found, &rows), 4);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 4}));
  for (int32_t i = 0; i < fList.Count(); ++i) EXPECT_EQ(fList.GetDeleted(i), i != 3 && i != 5) << i;
  EXPECT_EQ(fList.Count(), 6) << "deleted, not removed";
}

TEST_F(TConditionTest, ColourCategoriesGiveEachRowTheFirstSearchItMeets) {
  std::vector<TDoubleSearchCategoryRec> records(2);
  records[0].fMain = Req(TRowList::kColWord, kConditionContains, u"cat");  // 0, 1
  records[0].fMain.fColour = 0xFF0000;
  records[1].fMain = Req(TRowList::kColFreq, kConditionGreater, u"4");  // 0, 1, 2, 4
  records[1].fMain.fColour = 0x0000FF;
  // A colour from before the run. The walk must leave it alone, because row 5 meets neither
  // search.
  fList.Get(5)->SetCategoryColour(0x00FF00);  // kept: no search meets it
  TConditionSearch how;
  how.fActionTag = kActionColourCategories;
  int32_t found = -1;
  // Returns the number of rows coloured, 2 + 2, and not the number of matches, which would be 6.
  EXPECT_EQ(CheckAllForCondition(fList, records, how, found), 4);
  const int32_t expected[] = {0xFF0000, 0xFF0000, 0x0000FF, 0, 0x0000FF, 0x00FF00};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(fList.Get(i)->GetCategoryColour(), expected[i]) << i;
  EXPECT_EQ(records[0].fMain.fHits, 2);
  // The second search meets rows 0, 1, 2 and 4, but 0 and 1 already went to the first. Its share
  // is taken from what it got: 2 of 6 rows, about 33.3 percent.
  EXPECT_EQ(records[1].fMain.fHits, 2);
  EXPECT_FLOAT_EQ(records[1].fMain.fShare, 200.0f / 6.0f);
  // Clears the row that no search had coloured, too.
  ClearColourCategories(fList);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(fList.Get(i)->GetCategoryColour(), 0) << i;
}

TEST_F(TConditionTest, AStopRequestEndsTheWalk) {
  std::vector<TDoubleSearchCategoryRec> records(1);
  records[0].fMain = Req(TRowList::kColFreq, kConditionGreater, u"4");
  TConditionSearch how;
  how.fActionTag = kActionDeleteIf;
  int32_t found = -1;
  // The stop request is global state. It is seen before row 0 is handled: that row would match,
  // yet nothing is counted or deleted.
  SetPanicState(kStopNow);
  EXPECT_EQ(CheckAllForCondition(fList, records, how, found), 0);
  // Put back at once, or walks in later tests would stop too. The check above is an EXPECT, so a
  // failure there does not skip this line.
  SetPanicState(kRunOn);
  for (int32_t i = 0; i < fList.Count(); ++i) EXPECT_FALSE(fList.GetDeleted(i));
}

}  // namespace
}  // namespace corvane
