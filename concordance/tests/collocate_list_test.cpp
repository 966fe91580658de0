// The collocate list: its stream form and older layouts, cells and shares, the "with" column,
// header clicks and sorts, the word cloud and the lemma figures of joined forms.
#include "concordance/collocate_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "concordance/tests/collocate_test_support.h"
#include "foundation/cvbaseholder.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/lemmakinds.h"

namespace corvane {
namespace {

using Rec = TCollocateEntryRec32;

// A record over the span 48..52 whose totals are worked out here from its frequencies.
Rec Row(std::u16string word, std::vector<int32_t> freqs, int32_t texts = 1, int32_t sw = 0,
        std::u16string with = u"CAT") {
  Rec r;
  r.word = std::move(word);
  r.freqs = std::move(freqs);
  for (size_t i = 0; i < r.freqs.size(); ++i) {
    // The first entry is position 48, so five entries reach 52 and index 2 is the node, which
    // counts in the total but on neither side: {1, 0, 2, 3, 1} gives left 1, right 3 + 1 = 4,
    // total 7 and highest 3.
    const int32_t p = 48 + static_cast<int32_t>(i);
    if (p < 50) r.left_total += r.freqs[i];
    if (p > 50) r.right_total += r.freqs[i];
    r.total += r.freqs[i];
    r.highest_position_freq = std::max(r.highest_position_freq, r.freqs[i]);
  }
  r.lemma_freqs.assign(r.freqs.size(), 0);
  r.texts = texts;
  r.s_w_number = sw;
  r.search_w = std::move(with);
  return r;
}

// Gives each test an empty list over two words either side of the node, tied to a fake document
// whose fields a test can change.
class CollocateListTest : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    SetCurrentTool(kToolKeyWords);
    // The span comes before the headings, which get one column per position in it: 48..52 become
    // columns 19..23.
    list.SetSpan(CollocateSpanOf(2, 2));
    list.SetHeadingsForSpan();
  }
  void TearDown() override {
    // The lemma list is kept under this tool outside the fixture, so without this the forms loaded
    // by the lemma test could still join rows in a later test.
    ClearOne(kToolKeyWords, kLemmaList);
    TTagTestEnvironment::TearDown();
  }

  // The list written and read into a fresh list of the same document.
  bool ReadBack(TCollocateList& into, const Bytes& bytes) {
    TMemoryStream s(bytes);
    return into.ReadFromStream(s);
  }

  // The holder and document are declared before the list because it takes their addresses; members
  // are destroyed in reverse order, so the list goes while both still exist.
  TCVBaseHolder holder;
  TFakeCollocateDocument doc;
  TCollocateList list{&holder, &doc};
};

// ---- the stream form

TEST_F(CollocateListTest, StreamRoundTripsEveryField) {
  Rec a = Row(u"sat", {1, 0, 2, 3, 1}, 2, 1, u"DOG");
  a.prefix = u"<b>";
  a.suffix = u"'s";
  a.old_relationship = 0;
  a.SetLemmatised(true);
  // Quarters are exact in a float and differ from slot to slot, so the equality check below
  // catches a lost value as well as two swapped ones.
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s) a.SetRelationship(s, 0.25f * static_cast<float>(s + 1));
  a.block.View().SetByte(150, 0x5A);  // an unnamed byte, kept
  a.lemma_total = 11;
  a.lemma_left_total = 3;
  a.lemma_right_total = 6;
  a.lemma_texts = 3;
  a.lemma_highest_position_freq = 4;
  a.lemma_freqs = {2, 1, 2, 4, 2};
  const Rec b = Row(u"on", {0, 0, 0, 1, 0});
  list.AddCollocate(a);
  list.AddCollocate(b);
  list.At(0)->SetCategoryString(u"tagged");
  const Bytes bytes = StreamOf([&](TStream& s) { return list.SaveToStream(s); });

  TCollocateList back(&holder, &doc);
  ASSERT_TRUE(ReadBack(back, bytes));
  EXPECT_EQ(back.GetVersionNumber(), TCollocateList::kListVersion);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.CollocateData(0), a);
  EXPECT_EQ(back.CollocateData(1), b);
  EXPECT_EQ(back.At(0)->GetCategory(), u"tagged");
  // Nothing in this test sets the flag: it follows from the statistics in the first record, and a
  // list whose statistics are all zero reads back without it.
  EXPECT_TRUE(back.fCollocSettings.saved_relationships_computed);
  EXPECT_FALSE(back.fCollocSettings.saved_relations_computed_before21_04_16);
  EXPECT_EQ(back.fLowestTotal, 1);
  EXPECT_EQ(back.fHighestTotal, 7);
  // Written again, the same bytes.
  EXPECT_EQ(StreamOf([&](TStream& s) { return back.SaveToStream(s); }), bytes);
}

TEST_F(CollocateListTest, OlderLayoutsAreReadFromTheirBytes) {
  // The head in stream order: old value, highest, total, left, right, texts, search word.
  const auto head = [](TWriter& w) { w.F32(0).I32(3).I32(7).I32(1).I32(4).I32(2).I32(1); };
  Rec full = Row(u"sat", {1, 0, 2, 3, 1}, 2, 1, u"DOG");
  full.prefix = u"p";
  full.suffix = u"s";
  Rec v13 = full;
  v13.lemma_total = 9;
  v13.lemma_left_total = 2;
  v13.lemma_right_total = 5;
  v13.lemma_texts = 3;
  v13.lemma_highest_position_freq = 4;
  v13.lemma_freqs = {1, 1, 2, 4, 1};
  v13.SetLemmatised(true);
  v13.SetRelationship(3, 1.5f);
  // Version 11 stores the search word's number but not its text, so the spelling comes from the
  // document as Dog, not from the DOG that version 12 writes out.
  Rec v11 = full;
  v11.search_w = u"Dog";  // the document's search word 1
  // At level 0 an entry ends with its frequencies, so texts, search word number and search word
  // stay empty; level 1 adds the number and level 2 the texts after it.
  Rec oldest = Row(u"sat", {1, 0, 2, 3, 1}, 0, 0, u"");
  oldest.highest_position_freq = 3;
  Rec level1 = oldest;
  level1.s_w_number = 1;
  level1.search_w = u"Dog";
  Rec level2 = level1;
  level2.texts = 2;

  struct TCase {
    const char* name;
    int32_t version, level;
    Bytes entry;
    Rec expected;
  };
  std::vector<TCase> cases;
  {
    TWriter w;
    head(w);
    w.I32(9).I32(2).I32(5).I32(3).I32(4);
    TFixedRecord<Rec::kBlockSize> block;
    block.View().SetByte(Rec::kLemmatisedAt, 1);
    // Statistics are four-byte singles, so byte 12 of that area is slot 3, the one set in v13.
    block.View().SetSingle(Rec::kRelationshipsAt + 12, 1.5f);
    for (const uint8_t b : block.bytes) w.I8(b);
    w.Text(u"sat").Text(u"p").Text(u"s").Str(u"DOG").Ints({1, 0, 2, 3, 1}).Ints({1, 1, 2, 4, 1});
    cases.push_back({"version 13", 13, -1, w.Done(), v13});
  }
  {
    TWriter w;
    head(w);
    w.Text(u"sat").Text(u"p").Text(u"s").Str(u"DOG").Ints({1, 0, 2, 3, 1});
    cases.push_back({"version 12", 12, -1, w.Done(), full});
  }
  {
    TWriter w;
    head(w);
    w.Text(u"sat").Text(u"p").Text(u"s").Ints({1, 0, 2, 3, 1});
    cases.push_back({"version 11", 11, -1, w.Done(), v11});
  }
  // The three lengths share version number 10, so the version cannot tell them apart and the
  // reader depends on the document's level.
  const auto old = [](int32_t level) {
    TWriter w;
    w.F32(0).I32(3).I32(7).I32(1).I32(4).Text(u"sat").Ints({1, 0, 2, 3, 1});
    if (level > 0) w.I32(1);
    if (level > 1) w.I32(2);
    return w.Done();
  };
  cases.push_back({"version 10, level 0", 10, 0, old(0), oldest});
  cases.push_back({"version 10, level 1", 10, 1, old(1), level1});
  cases.push_back({"version 10, level 2", 10, 2, old(2), level2});

  for (const TCase& c : cases) {
    doc.level = c.level;
    TCollocateList back(&holder, &doc);
    // The entry is stored twice and the second copy is compared, because a reader that takes too
    // few or too many bytes for the first would misread the next.
    ASSERT_TRUE(ReadBack(back, StoredList(kListCollocates, c.version, {c.entry, c.entry}))) << c.name;
    ASSERT_EQ(back.Count(), 2) << c.name;
    EXPECT_EQ(back.CollocateData(1), c.expected) << c.name;
    EXPECT_FALSE(back.LayoutUnknown());
  }

  // A list of version 10 whose document does not know its layout is refused as such.
  doc.level = -1;
  TCollocateList back(&holder, &doc);
  EXPECT_FALSE(ReadBack(back, StoredList(kListCollocates, 10, {old(0)})));
  EXPECT_TRUE(back.LayoutUnknown());
  EXPECT_EQ(back.Count(), 0);
}

TEST_F(CollocateListTest, OldSingleValueGoesIntoTheDocumentsRelationshipSlot) {
  doc.slot = 4;
  TWriter w;
  // Version 12 has room for one statistic, the leading 2.5; the entry does not say which it is, so
  // the document's slot 4 decides where it goes.
  w.F32(2.5f).I32(1).I32(1).I32(0).I32(1).I32(1).I32(0).Text(u"on").Text(u"").Text(u"").Str(u"CAT").Ints({0, 0, 0, 1, 0});
  TCollocateList back(&holder, &doc);
  ASSERT_TRUE(ReadBack(back, StoredList(kListCollocates, 12, {w.Done()})));
  const Rec r = back.CollocateData(0);
  EXPECT_FLOAT_EQ(r.Relationship(4), 2.5f);
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s) {
    if (s == 4) continue;
    EXPECT_EQ(r.Relationship(s), 0) << s;
  }
  EXPECT_TRUE(back.fCollocSettings.saved_relationships_computed);
  EXPECT_TRUE(back.fCollocSettings.saved_relations_computed_before21_04_16);
  EXPECT_TRUE(back.GridHeadings().OfColumn(TCollocateList::kColFirstRelationship)->fVisible);

  // A list without relationships hides their columns.
  TCollocateList plain(&holder, &doc);
  plain.AddCollocate(Row(u"on", {0, 0, 0, 1, 0}));
  TCollocateList plainBack(&holder, &doc);
  ASSERT_TRUE(ReadBack(plainBack, StreamOf([&](TStream& s) { return plain.SaveToStream(s); })));
  EXPECT_FALSE(plainBack.fCollocSettings.saved_relationships_computed);
  for (int32_t c = TCollocateList::kColFirstRelationship; c <= TCollocateList::kColLastRelationship; ++c)
    EXPECT_FALSE(plainBack.GridHeadings().OfColumn(c)->fVisible) << c;
  EXPECT_TRUE(plainBack.fCollocSettings.current_has_set_column);
}

TEST_F(CollocateListTest, ShortForeignAndOversizedStreamsAreRefused) {
  list.AddCollocate(Row(u"sat", {1, 0, 2, 3, 1}));
  list.AddCollocate(Row(u"on", {0, 0, 0, 1, 0}));
  const Bytes good = StreamOf([&](TStream& s) { return list.SaveToStream(s); });
  // Each shorter length is tried, from no bytes to one short of the whole. With two entries
  // stored, the later cuts fall after a complete first entry, and the count must still be 0: a
  // failed read leaves no partial list.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TCollocateList back(&holder, &doc);
    ASSERT_FALSE(ReadBack(back, Bytes(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
    ASSERT_EQ(back.Count(), 0) << cut;
  }
  const auto entry = [](int32_t form, int32_t count) {
    TWriter w;
    w.F32(0).I32(1).I32(1).I32(0).I32(1).I32(1).I32(0).Zeros(220);
    // The word is spelt out as two 16-bit units, low byte first, so that its form can be chosen.
    // One frequency follows whatever count says, so a count of 1 alone agrees with the bytes.
    w.I32(form).I32(2).I8('o').I8(0).I8('n').I8(0).Text(u"").Text(u"").Str(u"CAT").I32(count).I32(1);
    return w.Ints({}).Done();
  };
  struct TCase {
    const char* name;
    Bytes bytes;
  };
  const std::vector<TCase> cases = {
      {"a time line's list", StoredList(kListTimeLine, 23, {entry(1, 1)})},
      {"frequencies past the end", StoredList(kListCollocates, 23, {entry(1, 0x7FFFFFF0)})},
      {"a negative frequency count", StoredList(kListCollocates, 23, {entry(1, -1)})},
      {"a text of an unknown form", StoredList(kListCollocates, 23, {entry(7, 1)})},
      {"more entries than bytes", [&] {
         // The count is little-endian, so 2 becomes 0x7F00FF, or 8,323,327 entries, far more than
         // the bytes that follow could hold.
         Bytes b = good;
         b[4] = 0xFF;  // the stored entry count
         b[6] = 0x7F;
         return b;
       }()},
  };
  for (const TCase& c : cases) {
    TCollocateList back(&holder, &doc);
    EXPECT_FALSE(ReadBack(back, c.bytes)) << c.name;
    EXPECT_EQ(back.Count(), 0) << c.name;
    EXPECT_FALSE(back.LayoutUnknown()) << c.name;
  }
  // The entry itself is sound: with a count that fits it reads.
  TCollocateList back(&holder, &doc);
  EXPECT_TRUE(ReadBack(back, StoredList(kListCollocates, 23, {entry(1, 1)})));
}

// ---- cells

TEST_F(CollocateListTest, CellsShowSharesOfTheirTotalsAndBlankZeroPositions) {
  // left 1 (48), right 3 + 1 (51, 52), total 5, in 2 of the 4 texts; 20 lines.
  Rec r = Row(u"sat", {1, 0, 0, 3, 1}, 2);
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s) r.SetRelationship(s, static_cast<float>(s) + 0.5f);
  list.AddCollocate(r);
  struct TCase {
    int32_t column;
    float value;
    double count;
  };
  // Columns 3..13 show statistics as they stand. Column 15 is a share of the 4 texts, 2 / 4 = 50
  // %, column 16 of the 20 lines, 5 / 20 = 25 %, and columns 17..23 of the row's total, 3 / 5 = 60
  // % in column 22. Columns 20 and 21 have no occurrences and are blank, and 24 lies past the
  // span.
  const TCase cases[] = {
      {0, 1, 1},        {3, 0.5f, 0.5},  {13, 10.5f, 10.5}, {15, 50, 2}, {16, 25, 5}, {17, 20, 1},
      {18, 80, 4},      {19, 20, 1},     {20, kZeroPositionBlank, 0},   {21, kZeroPositionBlank, 0},
      {22, 60, 3},      {23, 20, 1},     {24, kNoValue, 0},
  };
  for (const TCase& c : cases) {
    TNumericalData d;
    list.NumericalData(c.column, 0, d);
    EXPECT_FLOAT_EQ(d.fValue, c.value) << c.column;
    EXPECT_DOUBLE_EQ(list.CountOfCell(c.column, 0), c.count) << c.column;
  }
  // The cell of the highest position frequency is marked.
  TGrid_data_rec cell;
  // Drawing a cell also sets current_most_frequent for that cell: column 22 holds the row's
  // highest 3, column 19 just 1. The next draw overwrites the flag, so it is checked straight
  // after each of the two.
  list.DrawgridDataRec(22, 0, cell, TCollocateList::kGridKind);
  EXPECT_TRUE(list.fCollocSettings.current_most_frequent);
  EXPECT_EQ(cell.fValueKind, kCellNumber);
  list.DrawgridDataRec(19, 0, cell, TCollocateList::kGridKind);
  EXPECT_FALSE(list.fCollocSettings.current_most_frequent);
  list.DrawgridDataRec(TCollocateList::kColWord, 0, cell, TCollocateList::kGridKind);
  EXPECT_EQ(cell.fText, u"sat");
  // Without source texts or lines the shares are plain numbers.
  doc.texts = doc.lines = 0;
  TNumericalData d;
  list.NumericalData(16, 0, d);
  EXPECT_FLOAT_EQ(d.fValue, 5);
  list.NumericalData(15, 0, d);
  EXPECT_FLOAT_EQ(d.fValue, 2);
}

TEST_F(CollocateListTest, HeadingsHaveAColumnPerSpanPosition) {
  const TGridHeaderList& h = list.GridHeadings();
  EXPECT_EQ(h.Count(), OfficialStandardNOfHeaders(kListCollocates) + 5);
  const char16_t* names[] = {u"L2", u"L1", u"Centre", u"R1", u"R2"};
  for (int32_t i = 0; i < 5; ++i) {
    ASSERT_NE(h.OfColumn(19 + i), nullptr);
    EXPECT_EQ(h.OfColumn(19 + i)->fName, names[i]);
    // A position is its column less 19 plus 48, so column 21 is the node at 50. Columns 18 and 24
    // are the neighbours just outside and must give no position.
    EXPECT_EQ(list.ColToSpan(19 + i), 48 + i);
  }
  EXPECT_EQ(list.ColToSpan(24), TCollocateList::kNoPosition);
  EXPECT_EQ(list.ColToSpan(18), TCollocateList::kNoPosition);
  EXPECT_FALSE(h.OfColumn(3)->fVisible);
}

TEST_F(CollocateListTest, WithColumnShowsTheSearchWordOrAllOfThemInBrackets) {
  Rec plain = Row(u"sat", {0, 0, 0, 1, 0}, 1, 0, u"CATS");
  Rec merged = plain;
  merged.s_w_number = Rec::kMergedSearchWords;
  Rec lemmatised = plain;
  lemmatised.SetLemmatised(true);
  Rec ignored = plain;
  ignored.s_w_number = Rec::kIgnoredNodeForm;
  EXPECT_EQ(list.WithText(plain), u"cats");
  EXPECT_EQ(list.WithText(merged), u"(cat/dog)");
  EXPECT_EQ(list.WithText(lemmatised), u"(cat/dog)");
  EXPECT_EQ(list.WithText(ignored), u"");
  doc.merged = true;
  EXPECT_EQ(list.WithText(plain), u"(cat/dog)");
  // The document is still merged here, so this also shows that an ignored node form stays blank
  // where another row would list the search words.
  list.AddCollocate(ignored);
  EXPECT_EQ(list.At(0)->GetAWordAsString(0, TCollocateList::kColWith), u"");
  EXPECT_EQ(list.At(0)->GetAWordAsString(0, TCollocateList::kColWord), u"sat");
}

// ---- sorts

TEST_F(CollocateListTest, HeaderClicksChooseTheirSortCodes) {
  struct TCase {
    int32_t column, code;
  };
  const TCase cases[] = {{1, 0}, {2, 2}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19}, {23, 19}};
  for (const TCase& c : cases) EXPECT_EQ(list.HeaderColumnToSortNeeded(0, c.column), c.code) << c.column;
  list.fWordSortMode = TCollocateList::kSortReversed;
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, 1), TCollocateList::kSortReversed);
  // A position column: its position becomes the one sorted.
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, 21), TCollocateList::kSortPosition);
  // The code does not say which position to sort, so the click on column 21 has to come first: 21
  // - 19 + 48 = 50.
  list.Set1Sort(0, TCollocateList::kSortPosition);
  EXPECT_EQ(list.fCollocSettings.Current_CollocFreqnum, 50);
  // A relationship column before relationships are computed: the user is told, the base chooses.
  fSink.Clear();
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, 5), kBaseSortFrequency);
  EXPECT_EQ(fSink.Count(), 1u);
  list.fCollocSettings.saved_relationships_computed = true;
  EXPECT_EQ(list.HeaderColumnToSortNeeded(0, 5), 5);
  EXPECT_EQ(fSink.Count(), 1u);
}

TEST_F(CollocateListTest, SortsCompareTheirFigures) {
  Rec a = Row(u"Bb", {0, 1, 0, 4, 0});  // total 5
  Rec b = Row(u"a", {3, 3, 0, 1, 2});   // total 9
  Rec c = Row(u"ccc", {0, 0, 1, 0, 0}); // total 1
  a.SetRelationship(2, 3.0f);
  b.SetRelationship(2, -1.0f);
  c.SetRelationship(2, 7.5f);
  for (const Rec& r : {a, b, c}) list.AddCollocate(r);
  const auto order = [&](int32_t code, bool ascending, int32_t column = 1) {
    // A position sort needs the header click first to note the column; the other codes are
    // complete in themselves.
    if (code == TCollocateList::kSortPosition) list.HeaderColumnToSortNeeded(0, column);
    list.Set1Sort(0, code);
    list.SetSortAscending(0, ascending);
    list.DoASort(column, 0, list.Count() - 1);
    std::u16string words;
    for (int32_t i = 0; i < list.Count(); ++i) words += list.CollocateData(i).word + u" ";
    return words;
  };
  EXPECT_EQ(order(TCollocateList::kSortTotal, false), u"a Bb ccc ");
  EXPECT_EQ(order(TCollocateList::kSortWord, true), u"a Bb ccc ");
  EXPECT_EQ(order(TCollocateList::kSortLeft, false), u"a Bb ccc ");   // 6, 1, 0
  EXPECT_EQ(order(TCollocateList::kSortRight, true), u"ccc a Bb ");   // 0, 3, 4
  EXPECT_EQ(order(TCollocateList::kSortPosition, false, 22), u"Bb a ccc ");  // position 51: 4, 1, 0
  // Bb and a tie at 0 and stand as the call before left them, so moving this line could change the
  // expected order.
  EXPECT_EQ(order(TCollocateList::kSortPosition, false, 21), u"ccc Bb a ");  // position 50: 1, 0, 0
  // Code 5 is column 5, and slot 0 sits in column 3, so slot 2 is compared: 7.5, 3.0, -1.0.
  EXPECT_EQ(order(5, false), u"ccc Bb a ");                                  // MI3 column
  EXPECT_EQ(order(TCollocateList::kSortLength, true), u"a Bb ccc ");
  EXPECT_EQ(order(TCollocateList::kSortCapitalFirst, true), u"Bb a ccc ");
  EXPECT_EQ(order(TCollocateList::kSortReversed, true), u"a Bb ccc ");  // a, bB, ccc
}

// ---- word cloud

TEST_F(CollocateListTest, CloudDataScalesTheColumnAndRestartsAfterTheLastRow) {
  Rec a = Row(u"sat", {1, 0, 0, 3, 1});
  a.SetRelationship(0, 0.126f);
  a.SetRelationship(1, 2.34f);
  list.AddCollocate(a);
  list.AddCollocate(Row(u"on", {0, 2, 0, 0, 0}));
  EXPECT_FALSE(list.CloudDataNeedsSorting());
  EXPECT_EQ(list.GetNextCloudDatum().fValue, 5);
  EXPECT_EQ(list.GetNextCloudDatum().fValue, 2);
  EXPECT_EQ(list.GetNextCloudDatum().fWord, u"");
  // The empty word marked the end and sent the cursor back to the first row. The result is kept in
  // a variable because another call would move on to the next row.
  const TCloudDatum again = list.GetNextCloudDatum();
  EXPECT_EQ(again.fWord, u"sat");
  EXPECT_EQ(again.fRank, 1);
  struct TCase {
    int32_t column;
    double value;
  };
  // Statistics are scaled up and rounded: 0.126 becomes 13 and 2.34 becomes 94, so the two do not
  // share a factor. Columns 17 and 18 give the counts 1 and 4, not their shares, while position
  // column 22 gives the share 3 / 5 = 60.
  const TCase cases[] = {{3, 13}, {4, 94}, {17, 1}, {18, 4}, {22, 60}};
  for (const TCase& c : cases) {
    list.SetCloudColumn(c.column);
    list.SetCloudCursor(0);
    EXPECT_DOUBLE_EQ(list.GetNextCloudDatum().fValue, c.value) << c.column;
    EXPECT_TRUE(list.CloudDataNeedsSorting());
  }
}

// ---- lemmas

TEST_F(CollocateListTest, LemmaFormsJoinTheirHeadAndSumTheirFigures) {
  const std::string path = fScratch / "lemmas.txt";
  std::ofstream(path, std::ios::binary) << "go -> went, goes\n";
  ASSERT_EQ(LoadedOne(kToolKeyWords, path, kLemmaList, {}, {}, 1033, true), 1);
  // The forms stand in capitals while the lemma file has small letters, so joining must ignore
  // case. SAW is in no lemma and separates the head from its forms, which need not be neighbours.
  list.AddCollocate(Row(u"GO", {1, 0, 0, 2, 0}, 2));
  list.AddCollocate(Row(u"SAW", {0, 0, 0, 0, 5}, 1));
  list.AddCollocate(Row(u"WENT", {0, 1, 0, 0, 1}, 1));
  list.AddCollocate(Row(u"GOES", {2, 0, 0, 1, 1}, 3));
  list.CheckLemmas(false);
  ASSERT_TRUE(list.fLemmaFiguresPresent);
  const Rec go = list.CollocateData(0);
  EXPECT_EQ(go.lemma_total, 3 + 2 + 4);
  EXPECT_EQ(go.lemma_left_total, 1 + 1 + 2);
  EXPECT_EQ(go.lemma_right_total, 2 + 1 + 2);
  // Texts take the highest of 2, 1 and 3 and not their sum 6, since the forms can occur in the
  // same texts.
  EXPECT_EQ(go.lemma_texts, 3);
  EXPECT_EQ(go.lemma_freqs, (std::vector<int32_t>{3, 1, 0, 3, 2}));
  // Taken from the summed positions, 1 + 0 + 2 = 3 at position 48; no form alone has more than 2
  // at one position.
  EXPECT_EQ(go.lemma_highest_position_freq, 3);
  EXPECT_EQ(go.total, 3);  // its own figures stay
  EXPECT_TRUE(list.GetDeleted(2));
  EXPECT_TRUE(list.GetDeleted(3));
  EXPECT_FALSE(list.GetDeleted(1));
  EXPECT_EQ(list.CollocateData(1).lemma_total, 0);
  // A joined row shows its lemma figures as plain numbers; others their shares.
  TNumericalData d;
  list.NumericalData(16, 0, d);
  EXPECT_FLOAT_EQ(d.fValue, 9);
  list.NumericalData(22, 0, d);
  EXPECT_FLOAT_EQ(d.fValue, 3);
  list.NumericalData(16, 1, d);
  EXPECT_FLOAT_EQ(d.fValue, 25);  // 5 of 20 lines
  const std::vector<std::u16string> lemmas = list.LemmaListFromThisList();
  EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), u"GO -> WENT,GOES"), lemmas.end());
}

}  // namespace
}  // namespace corvane
