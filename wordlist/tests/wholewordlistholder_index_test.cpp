// Tests of the word-list document with an index: an index made in a word-list run and saved as
// the document's files, an index opened read-only, and the relationships list of an index saved,
// read and merged through the document.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/index_handler.h"
#include "wordlist/relationships_list.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListFolderTest;
// word -> (frequency, texts)
using Types = std::map<std::u16string, std::pair<int32_t, int32_t>>;

// Builds a row whose numbers follow from the joint frequency: 2 gives word frequencies of 4 and 3
// and a mutual information of 3.0.
TMutualInfo_recFeb2016 Pair(std::u16string w1, std::u16string w2, int32_t joint) {
  TMutualInfo_recFeb2016 r;
  r.word1 = std::move(w1);
  r.word2 = std::move(w2);
  r.word1_freq = joint + 2;
  r.word2_freq = joint + 1;
  r.joint_freq = joint;
  r.n_texts = 1;
  r.stats[kRelMutualInformation] = 1.5f * static_cast<float>(joint);
  return r;
}

// Works with an index named idx, made of two short texts with 7 running words and 5 different
// ones. MakeSavedIndex leaves it on disk for the tests that open or extend it; its own document is
// gone by then, so they see only what was saved.
class TIndexDocumentTest : public WordListFolderTest {
protected:
  std::string Path(const std::string& name) const { return (fDir / name).string(); }
  static Types TypesOf(const TCVWordList& list) {
    Types t;
    for (int32_t i = 0; i < list.Count(); ++i)
      t[list.At(i)->data.fWord] = {list.At(i)->data.fFreq, list.At(i)->data.fNTexts};
    return t;
  }
  // The index "idx" of two texts, made through a word-list run and saved by the document.
  void MakeSavedIndex() {
    const auto one = Write("one.txt", "the cat saw the dog\n");
    const auto two = Write("two.txt", "a dog\n");
    T_WholeWordlistHolder doc(kListIndex);
    ASSERT_TRUE(doc.StartAnIndexHandler(Path("idx"), kIndexCreate));
    TWordlistMaker maker(doc, nullptr);
    int32_t converted = 0;
    ASSERT_TRUE(maker.MakeWordlist({one, two}, 0, converted, kListIndex)) << maker.LastError;
    // The name may carry an extension: idx.lst, idx and idx.types all lead to the same index.
    ASSERT_TRUE(doc.SaveToFile(Path("idx.lst"), 0, 0, 0)) << doc.LastError();
  }
};

TEST_F(TIndexDocumentTest, IndexRunFillsTheIndexItsWordListAndTheStatistics) {
  const auto one = Write("one.txt", "the cat saw the dog\n");
  const auto two = Write("two.txt", "a dog\n");
  T_WholeWordlistHolder doc(kListWordList);
  // The handler must be there before the run, as MakeWordlist refuses to make an index without
  // one.
  ASSERT_TRUE(doc.StartAnIndexHandler(Path("idx"), kIndexCreate));
  TWordlistMaker maker(doc, nullptr);
  int32_t converted = 0;
  ASSERT_TRUE(maker.MakeWordlist({one, two}, 0, converted, kListIndex)) << maker.LastError;
  EXPECT_EQ(doc.MainFile.ListType(), kListIndex);
  // Frequency first, then texts: THE stands twice in one.txt alone, so 2 and 1, while DOG stands
  // once in each text, so 2 and 2.
  const Types want = {{u"THE", {2, 1}}, {u"CAT", {1, 1}}, {u"SAW", {1, 1}}, {u"DOG", {2, 2}}, {u"A", {1, 1}}};
  EXPECT_EQ(TypesOf(*doc.GetWordList(kListIndex)), want);
  // The run was asked for an index, so the ordinary word list stays empty even though the document
  // was made for one.
  EXPECT_EQ(doc.GetWordList(kListWordList)->Count(), 0);
  EXPECT_EQ(doc.fIndexHandler->TokenCount(), 7);
  ASSERT_EQ(doc.fStats->Count(), 2);
  EXPECT_EQ(doc.fStats->Entry(0)->fdata.tokens, 5);
  EXPECT_EQ(doc.fStats->Entry(1)->fdata.tokens, 2);
  // Running words come first, 5 + 2 = 7, then the different words: THE, CAT, SAW, DOG and A.
  EXPECT_EQ(maker.WordlistCounts[0], 7);
  EXPECT_EQ(maker.WordlistCounts[1], 5);
}

TEST_F(TIndexDocumentTest, SavingAnIndexDocumentWritesTheIndexFilesAndNoFileOfItsOwn) {
  MakeSavedIndex();
  EXPECT_FALSE(fs::exists(fDir / "idx.lst"));
  for (const char* ext : {".types", ".tokens", ".stats"}) EXPECT_TRUE(fs::exists(fDir / ("idx" + std::string(ext)))) << ext;
  // Read back, the index gives the same words and the statistics of both texts.
  T_WholeWordlistHolder reader(kListWordList);
  ASSERT_TRUE(reader.OpenAnIndexAndLoadWords(Path("idx"))) << reader.LastError();
  EXPECT_EQ(reader.MainFile.ListType(), kListIndex);
  const Types want = {{u"THE", {2, 1}}, {u"CAT", {1, 1}}, {u"SAW", {1, 1}}, {u"DOG", {2, 2}}, {u"A", {1, 1}}};
  EXPECT_EQ(TypesOf(*reader.fIndexWords), want);
  EXPECT_EQ(reader.fStats->Count(), 2);
  // Filling the list from disk must not mark it modified, or an index merely opened would look as
  // if it needed saving.
  EXPECT_FALSE(reader.fIndexWords->Modified());
  EXPECT_EQ(reader.fIndexHandler->TokenCount(), 7);
}

TEST_F(TIndexDocumentTest, TextsAddedToAnIndexJoinTheWordsOfThoseItHeld) {
  MakeSavedIndex();
  const auto three = Write("three.txt", "the bird\n");
  T_WholeWordlistHolder doc(kListIndex);
  ASSERT_TRUE(doc.StartAnIndexHandler(Path("idx"), kIndexAddTexts));
  TWordlistMaker maker(doc, nullptr);
  int32_t converted = 0;
  ASSERT_TRUE(maker.MakeWordlist({three}, 0, converted, kListIndex)) << maker.LastError;
  // The new text adds THE and BIRD: THE goes from 2 in one text to 3 in two, BIRD comes in with 1,
  // and the 7 tokens become 9.
  const Types want = {{u"THE", {3, 2}}, {u"CAT", {1, 1}}, {u"SAW", {1, 1}},
                      {u"DOG", {2, 2}}, {u"A", {1, 1}},   {u"BIRD", {1, 1}}};
  EXPECT_EQ(TypesOf(*doc.fIndexWords), want);
  EXPECT_EQ(doc.fIndexHandler->TokenCount(), 9);
  EXPECT_EQ(doc.fStats->Count(), 3);
  ASSERT_TRUE(doc.SaveToFile(Path("idx"), 0, 0, 0)) << doc.LastError();
  // A second document reads the files, so the check is of what was saved and not of what doc still
  // holds in memory.
  T_WholeWordlistHolder reader(kListWordList);
  ASSERT_TRUE(reader.OpenAnIndexAndLoadWords(Path("idx"))) << reader.LastError();
  EXPECT_EQ(TypesOf(*reader.fIndexWords), want);
}

TEST_F(TIndexDocumentTest, SettingsNotesOfAnIndexDocumentTellTheIndexSettings) {
  T_WholeWordlistHolder doc(kListIndex);
  ASSERT_TRUE(doc.StartAnIndexHandler(Path("idx"), kIndexCreate));
  // Cleared first, so that a line found later can only come from the call below.
  doc.fNotes.Clear();
  doc.AddSettingsNotes();
  const std::vector<std::u16string> notes = doc.fNotes.Lines();
  for (const std::u16string& line : doc.fIndexHandler->DetailsOfCurrentSettings(false)) {
    // An empty string is found in any note, so such a line would prove nothing.
    if (line.empty()) continue;
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                            [&line](const std::u16string& n) { return n.find(line) != std::u16string::npos; }))
        << U8(line);
  }
}

TEST_F(TIndexDocumentTest, AnIndexCannotBeMadeWithoutAHandlerNorInABatch) {
  const auto one = Write("one.txt", "cat\n");
  T_WholeWordlistHolder doc(kListWordList);
  int32_t converted = 0;
  {
    TWordlistMaker maker(doc, nullptr);
    // There is no handler yet, so the run must fail with a reason. This has to be tried before
    // StartAnIndexHandler below.
    EXPECT_FALSE(maker.MakeWordlist({one}, 0, converted, kListIndex));
    EXPECT_FALSE(maker.LastError.empty());
  }
  ASSERT_TRUE(doc.StartAnIndexHandler(Path("idx"), kIndexCreate));
  TWordlistMaker maker(doc, nullptr);
  // The second argument is 1 here and 0 in the other runs. A handler is present by now, so this
  // argument alone causes the refusal.
  EXPECT_FALSE(maker.MakeWordlist({one}, 1, converted, kListIndex));
  EXPECT_FALSE(maker.LastError.empty());
  EXPECT_EQ(doc.fIndexWords->Count(), 0);
  EXPECT_FALSE(doc.StartAnIndexHandler("", kIndexCreate));
}

TEST_F(TIndexDocumentTest, IndexOpenedToBeReadIsSavedOnlyUnderItsOwnName) {
  MakeSavedIndex();
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.OpenAnIndexAndLoadWords(Path("idx")));
  EXPECT_FALSE(doc.SaveToFile(Path("other.lst"), 0, 0, 0));
  EXPECT_FALSE(doc.LastError().empty());
  // The refusal must come before these files are written, or part of an index would lie under the
  // other name.
  EXPECT_FALSE(fs::exists(fDir / "other.types"));
  EXPECT_FALSE(fs::exists(fDir / "other.tokens"));
  // Under its own name the notes are saved with it and the index still reads.
  doc.fNotes.Add(u"a note of the index");
  ASSERT_TRUE(doc.SaveToFile(Path("idx.types"), 0, 0, 0)) << doc.LastError();
  T_WholeWordlistHolder again(kListWordList);
  ASSERT_TRUE(again.OpenAnIndexAndLoadWords(Path("idx"))) << again.LastError();
  EXPECT_EQ(again.fIndexWords->Count(), 5);
  const std::vector<std::u16string>& notes = again.fNotes.Lines();
  EXPECT_NE(std::find(notes.begin(), notes.end(), u"a note of the index"), notes.end());
}

TEST_F(TIndexDocumentTest, IndexWordListShowsTheHeadingsOfTheIndexTypeFile) {
  MakeSavedIndex();
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.OpenAnIndexAndLoadWords(Path("idx")));
  TGridHeaderList custom = CopyOfBaseHeadings(kListIndex);
  ASSERT_GT(custom.Count(), 1);
  custom.Datum(1)->fName = u"My words";
  // SetAllGridHeadings takes the headings from the handler while the document's type is the index,
  // so they are replaced before it is called.
  doc.fIndexHandler->Headings = custom;
  doc.SetAllGridHeadings();
  EXPECT_EQ(doc.fIndexWords->GridHeadings().Datum(1)->fName, u"My words");
  // A word-list document keeps the standard headings.
  doc.MainFile.SetListType(kListWordList);
  doc.SetAllGridHeadings();
  EXPECT_EQ(doc.fIndexWords->GridHeadings().Datum(1)->fName, CopyOfBaseHeadings(kListIndex).Datum(1)->fName);
}

TEST_F(TIndexDocumentTest, RelationshipsFileCarriesTheIndexAsParentAndReadsOnlyWithAHandler) {
  MakeSavedIndex();
  T_WholeWordlistHolder doc(kListWordList);
  ASSERT_TRUE(doc.OpenAnIndexAndLoadWords(Path("idx")));
  TRelationshipsList& rel = doc.fIndexHandler->RelationshipsList();
  rel.AddPair(Pair(u"CAT", u"DOG", 1));
  rel.AddPair(Pair(u"THE", u"DOG", 2));
  // The list type decides which list is counted and saved. Opening the index set it to the index
  // type, so it has to be changed by hand here.
  doc.MainFile.SetListType(kListRelationships);
  EXPECT_EQ(doc.MainListCount(), 2);
  // The result has one bit for each list type, at the position of the type's number, so a single
  // list is tested with a shifted one. Saving clears the bit.
  EXPECT_NE(doc.GetModifiedLists() & (uint64_t{1} << kListRelationships), 0u);
  const std::string file = Path("pairs.rel");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0)) << doc.LastError();
  EXPECT_EQ(doc.GetModifiedLists() & (uint64_t{1} << kListRelationships), 0u);

  // Without an index handler the file is refused and nothing changes.
  T_WholeWordlistHolder plain(kListWordList);
  // Gives the document a word that would be lost if the read changed anything before it found the
  // handler missing.
  plain.fWLWords->AddWord(u"KEPT", 1);
  EXPECT_FALSE(plain.ReadWholeFromFile(file, kToolWordList).read_ok);
  EXPECT_EQ(plain.MainFile.ListType(), kListWordList);
  EXPECT_EQ(plain.fWLWords->Count(), 1);

  // With one, the rows come back; the document's index word list and statistics stay.
  T_WholeWordlistHolder reader(kListWordList);
  ASSERT_TRUE(reader.OpenAnIndexAndLoadWords(Path("idx")));
  ASSERT_TRUE(reader.ReadWholeFromFile(file, kToolWordList).read_ok) << reader.LastError();
  EXPECT_EQ(reader.MainFile.ListType(), kListRelationships);
  // The file stores the path of the index's types file, which tells a reader which index the pairs
  // belong to.
  EXPECT_EQ(reader.ExtraStuffParentFilename(), Path("idx.types"));
  ASSERT_EQ(reader.MainListCount(), 2);
  std::map<std::u16string, int32_t> joints;
  const TRelationshipsList& got = *reader.fIndexHandler->fRelationshipsList;
  // Keyed by both words, so the check does not depend on the order of the rows.
  for (int32_t i = 0; i < got.Count(); ++i) joints[got.MIData(i).word1 + u"-" + got.MIData(i).word2] = got.MIData(i).joint_freq;
  EXPECT_EQ(joints, (std::map<std::u16string, int32_t>{{u"CAT-DOG", 1}, {u"THE-DOG", 2}}));
  EXPECT_EQ(reader.fIndexWords->Count(), 5);
  EXPECT_EQ(reader.fStats->Count(), 2);
  // The handler holds a plain pointer to the statistics the document owns. If a read put a new
  // list in place without telling the handler, that pointer would dangle.
  EXPECT_EQ(reader.fIndexHandler->fStats, reader.fStats.get());
}

TEST_F(TIndexDocumentTest, RelationshipsMergeThroughTheIndexHandlers) {
  MakeSavedIndex();
  // The last document has the right list type but no index handler, which is where the pairs are
  // kept, so it cannot take part in a merge.
  T_WholeWordlistHolder a(kListWordList), b(kListWordList), none(kListRelationships);
  ASSERT_TRUE(a.OpenAnIndexAndLoadWords(Path("idx")));
  ASSERT_TRUE(b.OpenAnIndexAndLoadWords(Path("idx")));
  a.MainFile.SetListType(kListRelationships);
  b.MainFile.SetListType(kListRelationships);
  a.fIndexHandler->RelationshipsList().AddPair(Pair(u"CAT", u"DOG", 1));
  b.fIndexHandler->RelationshipsList().AddPair(Pair(u"THE", u"DOG", 2));
  b.fIndexHandler->RelationshipsList().AddPair(Pair(u"A", u"DOG", 1));
  EXPECT_FALSE(none.MergeWith(b, Path("b.rel")));
  ASSERT_TRUE(a.MergeWith(b, Path("b.rel")));
  // One pair of its own and two from b, with none in common.
  EXPECT_EQ(a.MainListCount(), 3);
  EXPECT_EQ(a.fIndexWords->Count(), 5);  // the index word lists do not merge
}

TEST_F(TIndexDocumentTest, ReadingAWordListKeepsTheIndexOnTheDocumentStatistics) {
  T_WholeWordlistHolder source(kListWordList);
  source.fWLWords->AddWord(u"CAT", 2);
  const std::string file = Path("cat.lst");
  ASSERT_TRUE(source.SaveToFile(file, 0, 0, 0)) << source.LastError();
  T_WholeWordlistHolder doc(kListWordList);
  // Started before the read, so the handler already points at the statistics that the read may
  // replace.
  ASSERT_TRUE(doc.StartAnIndexHandler(Path("idx"), kIndexCreate));
  ASSERT_TRUE(doc.ReadWholeFromFile(file, kToolWordList).read_ok) << doc.LastError();
  // The statistics list the index fills is the one the document now holds, not a freed one.
  EXPECT_EQ(doc.fIndexHandler->fStats, doc.fStats.get());
}

}  // namespace
}  // namespace corvane
