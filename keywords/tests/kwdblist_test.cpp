// Tests of the key-word database: building it from key-word files and archives, its file form,
// merging and the export as text.
#include <gtest/gtest.h>

#include <zip.h>

#include <fstream>
#include <iterator>

#include "keywords/tests/kwdoc_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using D = TKeyWord_Database_settings;
using Bytes = std::vector<uint8_t>;

// One row for WriteKws. Leaving out the third value gives a positive key word, so {u"CAT", 5} is
// CAT with frequency 5 and {u"THE", 90, true} is a negative one.
struct TKW {
  const char16_t* word;
  int32_t freq;
  bool negative = false;
};

class TKWDBListTest : public TKwDocTest {
protected:
  // With min_texts at 2, a word needs to be key in two texts to become an entry, and the small
  // lists in the tests are built around that. The settings are shared, so a test that wants other
  // values sets them before it calls Database.
  void SetUp() override {
    TKwDocTest::SetUp();
    D d = DefaultKeywordsDatabaseSettings();
    d.Set(D::min_texts, 2);
    d.Set(D::min_kws_per_text, 1);
    d.Set(D::associate_procedure, 3);
    SetKeywordsDatabaseSettings(d);
  }

  // A key-words file of one text with these key words.
  std::string WriteKws(const std::string& name, const std::vector<TKW>& rows) {
    // The saved list is name.kws, but the text recorded in it is name.txt. Lists are therefore
    // rejected under their .kws path, while the database's text list shows the .txt path.
    auto doc = NewDocument();
    for (const TKW& r : rows) {
      TKeyword_entry_rec d;
      d.word = r.word;
      d.SetFreq(r.freq);
      d.SetRefFreq(1);
      // The sign of the keyness is kept in step with the negative flag, so a row does not
      // contradict itself.
      d.SetKeyness(r.negative ? -20.0f : 50.0f);
      d.SetNegative(r.negative);
      d.SetNTexts(1);
      doc->KWs().AddKeyWord(d);
    }
    TOne_text_stats_rec text;
    text.tokens = 1000;
    text.filename = U16((fDir / (name + ".txt")).string());
    doc->KWs().KWStats().AddEntry(text);
    const std::string path = (fDir / (name + ".kws")).string();
    // EXPECT is needed here because the ASSERT macros return without a value, which a function
    // returning a string does not allow.
    EXPECT_TRUE(doc->SaveToFile(path, 0, 0, 0)) << doc->LastError();
    return path;
  }

  // Pass false for expectOK when the lists should yield no database. The document comes back
  // either way, so the test can still look at the state a failed computation leaves.
  std::unique_ptr<T_WholeKeywordsHolder> Database(const std::vector<std::string>& files, bool expectOK = true) {
    auto doc = NewDocument(kListKWDatabase);
    EXPECT_EQ(doc->ComputeKWDatabase(files), expectOK);
    return doc;
  }

  // Walks the rows one by one instead of using the database's own search, so the tests do not
  // depend on the sort order. The pointer belongs to the database, and a word without an entry
  // gives nullptr.
  static const TKWDBEntry* EntryOf(const TKWDBList& db, std::u16string_view word) {
    for (int32_t i = 0; i < db.Count(); ++i)
      if (db.WordOf(*db.At(i)) == word) return db.At(i);
    return nullptr;
  }

  // Binary mode keeps line-end bytes unchanged. A file that cannot be opened gives an empty
  // vector, not an error.
  static Bytes Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // The header must be read before the body, in the same order as the saving calls. If the header
  // is refused, the body is not tried and the answer is false.
  static bool ReadFromBytes(T_WholeKeywordsHolder& doc, const Bytes& bytes) {
    TMemoryStream s(bytes);
    return doc.StartReadFromStream(s) && doc.ReadWholeFromStream(s);
  }

  // A rejected list is marked by -1 in fObject. False means either that the name is listed without
  // that mark or that it is not listed, so it does not prove that the file was seen.
  static bool Rejected(const TKWDBList& db, const std::string& name) {
    for (const TStringAndObject& f : db.fComputeKWDBFiles)
      if (f.fObject == -1 && U8(f.fText) == name) return true;
    return false;
  }
};

TEST_F(TKWDBListTest, WordKeyInTwoOfThreeTextsBecomesAnEntryWithBothFrequencies) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}, {u"DOG", 3}});
  const auto t2 = WriteKws("t2", {{u"FISH", 2}});
  const auto t3 = WriteKws("t3", {{u"CAT", 7}, {u"FISH", 4}});
  // The order of the paths gives the text numbers: t1 is 1, t2 is 2 and t3 is 3. CAT is key in t1
  // and t3, hence texts {1, 3}, frequencies {5, 7} and a total of 12.
  auto doc = Database({t1, t2, t3});
  const TKWDBList& db = doc->KWDBList();
  EXPECT_EQ(db.database_total_text_files, 3);
  ASSERT_EQ(db.StatsFileList()->Count(), 3);
  // The statistics rows count from 0 while the entries' text numbers count from 1, so row 1 is
  // text number 2.
  EXPECT_EQ(db.StatsFileList()->GetFilenameRec(1).filename, U16((fDir / "t2.txt").string()));
  ASSERT_EQ(db.Count(), 2);  // DOG is key in one text only
  const TKWDBEntry* cat = EntryOf(db, u"CAT");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->data.n_files, 2);
  EXPECT_EQ(cat->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(cat->data.KW_freqs_0Based, (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(cat->data.overall_tokenfreq, 12);
  const TKWDBEntry* fish = EntryOf(db, u"FISH");
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(fish->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(doc->MainFile.ListType(), kListKWDatabase);
  EXPECT_EQ(db.BaseWords.size(), 2u);
  // The word number stored in an entry has to lead back to the row where a search for the word
  // finds it. The table index and the row number are separate things and need not be equal.
  EXPECT_EQ(db.RowOfBaseWordNumber(cat->data.base_word_entry_number), doc->KWDBList().Find_WordStr(u"CAT", kCaseSensitive));
}

TEST_F(TKWDBListTest, ListsThatCannotEnterAreRejectedAndNamedInTheNotes) {
  D d = GetKeywordsDatabaseSettings();
  d.Set(D::min_kws_per_text, 2);
  SetKeywordsDatabaseSettings(d);
  const auto good1 = WriteKws("good1", {{u"CAT", 5}, {u"DOG", 3}, {u"THE", 90, true}});
  // With a minimum of 2, this list gets in with one positive and one negative word. The list named
  // negatives also has two rows but is turned away, having no positive one.
  const auto good2 = WriteKws("good2", {{u"CAT", 2}, {u"THE", 80, true}});
  const auto few = WriteKws("few", {{u"CAT", 9}});
  const auto negatives = WriteKws("negatives", {{u"A", 90, true}, {u"OF", 90, true}});
  const std::string missing = (fDir / "missing.kws").string();
  const std::string damaged = (fDir / "damaged.kws").string();
  // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
  // disk before the database is computed.
  std::ofstream(damaged, std::ios::binary) << "not a key-words file at all, but long enough for a header......";
  // DOG is key in good1 and here, but this list falls short of the minimum of 2. DOG therefore
  // stays at one text and gets no entry.
  const auto few2 = WriteKws("few2", {{u"DOG", 9}});
  auto doc = Database({good1, few, negatives, missing, damaged, good2, few2});
  const TKWDBList& db = doc->KWDBList();
  EXPECT_EQ(db.database_total_text_files, 2);
  EXPECT_TRUE(Rejected(db, few));
  EXPECT_TRUE(Rejected(db, negatives));
  EXPECT_TRUE(Rejected(db, missing));
  EXPECT_TRUE(Rejected(db, damaged));
  EXPECT_TRUE(Rejected(db, few2));
  EXPECT_FALSE(Rejected(db, good1));
  ASSERT_EQ(db.Count(), 1);  // THE is negative in both
  EXPECT_EQ(db.WordOf(*db.At(0)), u"CAT");
  // good2 is sixth in the list of paths but is text 2, because rejected lists use up no text
  // number.
  EXPECT_EQ(db.At(0)->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{1, 2}));

  doc->AddSettingsNotes();
  std::u16string notes = doc->fNotes.Text();
  EXPECT_NE(notes.find(u"files not meeting the settings"), std::u16string::npos);
  // Four of the five names, then the etc. line.
  int named = 0;
  // The fifth rejected list, few2, is not looked for by name, since the notes stop at four names
  // and then say etc.
  for (const std::string& f : {few, negatives, missing, damaged}) named += notes.find(U16(f)) != std::u16string::npos;
  EXPECT_EQ(named, 4);
  EXPECT_NE(notes.find(u"etc."), std::u16string::npos);
}

TEST_F(TKWDBListTest, NothingKeyInEnoughTextsAnswersFalse) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"DOG", 5}});
  auto doc = Database({t1, t2}, false);
  EXPECT_EQ(doc->KWDBList().Count(), 0);
  // The flag has to be lowered on the failing path too, or the views would stay blocked after a
  // computation that found nothing.
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);
  EXPECT_FALSE(NewDocument(kListKWDatabase)->ComputeKWDatabase({}));
}

TEST_F(TKWDBListTest, AWordTwiceInOneListCountsItsTextOnce) {
  // The two rows of CAT are added up, 5 + 2 = 7, under a single text number. Counting rows instead
  // of texts would give n_files 3 and let a word of one text pass min_texts.
  const auto t1 = WriteKws("t1", {{u"CAT", 5}, {u"CAT", 2}});
  const auto t2 = WriteKws("t2", {{u"CAT", 1}});
  auto doc = Database({t1, t2});
  const TKWDBEntry* cat = EntryOf(doc->KWDBList(), u"CAT");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->data.n_files, 2);
  EXPECT_EQ(cat->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(cat->data.KW_freqs_0Based, (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(cat->data.overall_tokenfreq, 8);
}

TEST_F(TKWDBListTest, WordsOfEitherUnicodeFormAreOneWord) {
  const auto t1 = WriteKws("t1", {{u"CAF\u00C9", 5}});
  // The same word with the accent as a separate combining mark. Compared code unit by code unit
  // the two spellings would be different words, each in one text, and the database would be empty.
  const auto t2 = WriteKws("t2", {{u"CAFE\u0301", 3}});
  auto doc = Database({t1, t2});
  ASSERT_EQ(doc->KWDBList().Count(), 1);
  EXPECT_EQ(doc->KWDBList().At(0)->data.n_files, 2);
}

TEST_F(TKWDBListTest, ASecondComputationStartsAfresh) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 3}, {u"DOG", 1}});
  const auto t3 = WriteKws("t3", {{u"DOG", 4}});
  auto doc = Database({t1, t2});
  ASSERT_EQ(doc->KWDBList().Count(), 1);
  // CAT is now key in t2 only and DOG in t2 and t3. If anything of the first run survived, CAT
  // would still reach two texts and the count would be 2.
  ASSERT_TRUE(doc->ComputeKWDatabase({t2, t3}));
  const TKWDBList& db = doc->KWDBList();
  EXPECT_EQ(db.database_total_text_files, 2);
  ASSERT_EQ(db.Count(), 1);
  EXPECT_EQ(db.WordOf(*db.At(0)), u"DOG");
  EXPECT_EQ(db.StatsFileList()->Count(), 2);
}

TEST_F(TKWDBListTest, ArchiveMembersAreReadAndADamagedOneIsNamed) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 3}});
  const std::string archive = (fDir / "lists.zip").string();
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  ASSERT_GE(zip_file_add(z, "t1.kws", zip_source_file(z, t1.c_str(), 0, -1), 0), 0);
  // A key-words header followed by rubbish.
  Bytes damaged = Slurp(t2);
  damaged.resize(TCheckSignature::kSize + 10);
  // The last argument 0 leaves the buffer with the caller. libzip reads it only when the archive
  // is closed, so damaged has to stay alive and unchanged until zip_close.
  ASSERT_GE(zip_file_add(z, "bad.kws", zip_source_buffer(z, damaged.data(), damaged.size(), 0), 0), 0);
  static const char kText[] = "just a text";
  ASSERT_GE(zip_file_add(z, "readme.txt", zip_source_buffer(z, kText, sizeof kText, 0), 0), 0);
  ASSERT_GE(zip_file_add(z, "t2.kws", zip_source_file(z, t2.c_str(), 0, -1), 0), 0);
  // Closing is what writes the archive. It has to succeed before the database opens the file.
  ASSERT_EQ(zip_close(z), 0);
  auto doc = Database({archive});
  const TKWDBList& db = doc->KWDBList();
  EXPECT_EQ(db.database_total_text_files, 2);
  ASSERT_EQ(db.Count(), 1);
  EXPECT_EQ(db.At(0)->data.n_files, 2);
  EXPECT_TRUE(Rejected(db, archive + "/bad.kws"));
  // A member that is not a key-words list is passed over and not reported, unlike bad.kws, which
  // is named as archive path, slash, member name.
  EXPECT_FALSE(Rejected(db, archive + "/readme.txt"));
}

TEST_F(TKWDBListTest, KdbRoundTripReproducesEveryCellAndATruncatedFileReadsFalse) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}, {u"DOG", 3}, {u"FOOD", 1}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}, {u"DOG", 6}});
  const auto t3 = WriteKws("t3", {{u"CAT", 1}, {u"FOOD", 4}});
  auto doc = Database({t1, t2, t3});
  doc->KWDBList().At(0)->data.related_clusters.Add(u"CAT FOOD");
  doc->KWDBList().KWDBSettings().Set(D::related_clusters_shown, true);
  // The grid is taken before saving, so a change that saving made to the rows would show up in the
  // comparison.
  const std::vector<std::u16string> grid = T_WholeKeywordsHolder::GridAsTabbedLines(doc->KWDBList());
  ASSERT_TRUE(doc->SaveToFile((fDir / "db.kdb").string(), 0, 0, 0)) << doc->LastError();
  // No list type is given here. It has to come from the file, which the check of ListType below
  // confirms.
  auto back = NewDocument();
  ASSERT_TRUE(back->ReadWholeFromFile((fDir / "db.kdb").string(), kToolKeyWords).read_ok) << back->LastError();
  EXPECT_EQ(back->MainFile.ListType(), kListKWDatabase);
  const TKWDBList& db = back->KWDBList();
  EXPECT_EQ(T_WholeKeywordsHolder::GridAsTabbedLines(back->KWDBList()), grid);
  EXPECT_EQ(db.database_total_text_files, 3);
  EXPECT_EQ(db.BaseWords, doc->KWDBList().BaseWords);
  for (int32_t i = 0; i < db.Count(); ++i) {
    EXPECT_EQ(db.At(i)->data, doc->KWDBList().At(i)->data) << i;
    EXPECT_EQ(db.At(i)->associates->Count(), doc->KWDBList().At(i)->associates->Count());
  }
  EXPECT_TRUE(db.KWDBSettings().Get(D::related_clusters_shown));
  // The test adds one cluster by hand and never sets this count, so the count has to be derived
  // along the way.
  EXPECT_EQ(db.KWDBSettings().Get(D::related_cluster_count), 1);

  const Bytes bytes = Slurp(fDir / "db.kdb");
  // Cuts start just after the header and go in steps of 5, then of 1 near the end. For a file of
  // 1000 bytes the single steps begin once cut is above 400, so even a file lacking only its last
  // byte must be refused.
  for (size_t cut = TCheckSignature::kSize; cut < bytes.size(); cut += cut + 600 > bytes.size() ? 1 : 5)
    EXPECT_FALSE(ReadFromBytes(*NewDocument(), Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
        << "cut at " << cut;
}

TEST_F(TKWDBListTest, NumbersReadFromAFileAreChecked) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}});
  auto doc = Database({t1, t2});
  TKWDBEntry& cat = *doc->KWDBList().At(0);
  // Saves the document as it stands at the moment of the call, header first. Saving must succeed
  // even with spoiled numbers, which puts the checking on the reading side.
  const auto saved = [&]() {
    TMemoryStream s;
    EXPECT_TRUE(doc->StartSaveToFile(s, "", 0, 0, 0));
    EXPECT_TRUE(doc->SaveToStream(s));
    return s.Data();
  };
  // Shows that the unspoiled database reads, so a refusal further down is due to the spoiled
  // value.
  ASSERT_TRUE(ReadFromBytes(*NewDocument(), saved()));
  const TKWDB_entry_rec good = cat.data;
  // The database has one word and two texts, so word number 0 and text numbers 1 and 2 are the
  // valid ones. The lambdas capture nothing, which lets them convert to plain function pointers.
  const struct {
    const char* what;
    void (*spoil)(TKWDB_entry_rec&);
  } cases[] = {
      {"word number past the table", [](TKWDB_entry_rec& d) { d.base_word_entry_number = 7; }},
      {"negative word number", [](TKWDB_entry_rec& d) { d.base_word_entry_number = -1; }},
      {"text number past the texts", [](TKWDB_entry_rec& d) { d.KWDB_file_numbers_1Based = {1, 3}; }},
      {"text number 0", [](TKWDB_entry_rec& d) { d.KWDB_file_numbers_1Based = {0, 1}; }},
      {"texts out of order", [](TKWDB_entry_rec& d) { d.KWDB_file_numbers_1Based = {2, 1}; }},
  };
  // More texts claimed than the statistics hold, with a text number among them.
  doc->KWDBList().database_total_text_files = 9;
  // Text number 9 fits the claimed total of 9, so a check against that total alone would let it
  // through. The statistics hold only two texts.
  cat.data.KWDB_file_numbers_1Based = {1, 9};
  EXPECT_FALSE(ReadFromBytes(*NewDocument(), saved())) << "total above the statistics";
  // The true total has to be back before the cases run, or each of them would be refused for the
  // wrong total and prove nothing.
  doc->KWDBList().database_total_text_files = 2;
  for (const auto& c : cases) {
    // Starting from the good record keeps the cases apart. It also removes the text number 9 left
    // from the check above.
    cat.data = good;
    c.spoil(cat.data);
    EXPECT_FALSE(ReadFromBytes(*NewDocument(), saved())) << c.what;
  }
}

TEST_F(TKWDBListTest, EntriesOfOlderListVersionsReadWithoutFrequenciesOrClusters) {
  auto doc = NewDocument(kListKWDatabase);
  TKWDBList& db = doc->KWDBList();
  db.BaseWords = {u"CAT", u"CAT FOOD"};
  TKWDB_entry_rec d;
  d.base_word_entry_number = 0;
  d.n_files = 2;
  d.overall_tokenfreq = 9;
  d.KWDB_file_numbers_1Based = {1, 3};
  d.KW_freqs_0Based = {4, 5};
  d.related_clusters.Add(u"CAT FOOD");
  for (const int32_t version : {10, 11, 12}) {
    // The entry is written and read in the form of the list version its database carries, so one
    // call switches both directions.
    db.SetVersionNumber(version);
    TKWDBEntry entry(&db, d);
    TMemoryStream s;
    ASSERT_TRUE(entry.SaveToStream(s));
    ASSERT_TRUE(s.Seek(0));
    TKWDBEntry back(&db, TKWDB_entry_rec());
    ASSERT_TRUE(back.ReadFromStream(s)) << version;
    // Nothing may be left over. Entries follow one another in a file, and a reader that stopped
    // short would begin the next entry in the wrong place.
    EXPECT_EQ(s.Remaining(), 0) << version;
    EXPECT_EQ(back.data.KWDB_file_numbers_1Based, d.KWDB_file_numbers_1Based);
    // Version 10 holds neither frequencies nor clusters, 11 adds the clusters and 12 the
    // frequencies. The older ones still give one zero per text, so both vectors keep the same
    // length.
    const std::vector<int32_t> freqs = version >= 12 ? d.KW_freqs_0Based : std::vector<int32_t>{0, 0};
    EXPECT_EQ(back.data.KW_freqs_0Based, freqs) << version;
    EXPECT_EQ(back.data.related_clusters.Count(), version >= 11 ? 1 : 0) << version;
  }
}

TEST_F(TKWDBListTest, MergeNumbersTheNewTextsAfterTheOldAndKeepsEveryWord) {
  const auto a1 = WriteKws("a1", {{u"CAT", 5}, {u"DOG", 1}});
  const auto a2 = WriteKws("a2", {{u"CAT", 2}, {u"DOG", 2}});
  const auto a3 = WriteKws("a3", {{u"CAT", 1}});
  const auto b1 = WriteKws("b1", {{u"CAT", 4}, {u"EEL", 1}});
  const auto b2 = WriteKws("b2", {{u"CAT", 3}, {u"EEL", 6}});
  auto mine = Database({a1, a2, a3});
  // Texts 1 and 2 here become 4 and 5 after the three of mine. EEL moves from {1, 2} to {4, 5},
  // and CAT's total is 5 + 2 + 1 + 4 + 3 = 15.
  auto theirs = Database({b1, b2});
  ASSERT_TRUE(mine->MergeWith(*theirs, (fDir / "theirs.kdb").string()));
  const TKWDBList& db = mine->KWDBList();
  EXPECT_EQ(db.database_total_text_files, 5);
  EXPECT_EQ(db.StatsFileList()->Count(), 5);
  ASSERT_EQ(db.Count(), 3);
  const TKWDBEntry* cat = EntryOf(db, u"CAT");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(cat->data.KW_freqs_0Based, (std::vector<int32_t>{5, 2, 1, 4, 3}));
  EXPECT_EQ(cat->data.overall_tokenfreq, 15);
  const TKWDBEntry* eel = EntryOf(db, u"EEL");
  ASSERT_NE(eel, nullptr);
  EXPECT_EQ(eel->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(db.WordOf(*eel), u"EEL");
  EXPECT_NE(EntryOf(db, u"DOG"), nullptr);
  // Each word once in the table, and every entry points at its own word.
  std::vector<std::u16string> words = db.BaseWords;
  // adjacent_find sees only neighbouring duplicates, hence the sort. It is done on a copy because
  // entries refer to words by their place in the table.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
}

TEST_F(TKWDBListTest, MergeOfATextBothHeldCountsItOnce) {
  const auto a1 = WriteKws("a1", {{u"CAT", 5}});
  const auto a2 = WriteKws("a2", {{u"CAT", 2}});
  const auto b1 = WriteKws("b1", {{u"CAT", 4}});
  auto mine = Database({a1, a2});
  // a2 is text 2 in mine and text 1 here. It keeps number 2 and b1 becomes 3, so CAT totals 5 + 2
  // + 4 = 11; counting a2 twice would give 13.
  auto theirs = Database({a2, b1});
  ASSERT_TRUE(mine->MergeWith(*theirs, "theirs.kdb"));
  const TKWDBList& db = mine->KWDBList();
  EXPECT_EQ(db.database_total_text_files, 3);
  ASSERT_EQ(db.Count(), 1);
  EXPECT_EQ(db.At(0)->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(db.At(0)->data.overall_tokenfreq, 11);
}

TEST_F(TKWDBListTest, AStoppedMergeLeavesTheDatabaseAsItWas) {
  const auto a1 = WriteKws("a1", {{u"CAT", 5}});
  const auto a2 = WriteKws("a2", {{u"CAT", 2}});
  auto mine = Database({a1, a2});
  auto theirs = Database({a1, a2});
  const TKWDB_entry_rec before = mine->KWDBList().At(0)->data;
  // The stop is in force before the merge begins, and the list's own merge is called directly,
  // without the document around it.
  SetPanicState(kStopNow);
  EXPECT_FALSE(mine->KWDBList().MergeWith(theirs->KWDBList()));
  // The panic state is global, so it is put back before anything else runs.
  SetPanicState(kRunOn);
  EXPECT_EQ(mine->KWDBList().At(0)->data, before);
  EXPECT_EQ(mine->KWDBList().BaseWords.size(), 1u);
}

TEST_F(TKWDBListTest, AMergedDatabaseKeepsItsTextsInOrderAndReadsBack) {
  const auto a1 = WriteKws("a1", {{u"CAT", 5}});
  const auto a2 = WriteKws("a2", {{u"CAT", 2}, {u"EEL", 1}});
  const auto b1 = WriteKws("b1", {{u"CAT", 4}, {u"EEL", 4}});
  auto mine = Database({a1, a2});
  // a2 is in both: EEL, only a key key word of the other database, keeps its texts in order.
  auto theirs = Database({b1, a2});
  ASSERT_TRUE(mine->MergeWith(*theirs, "theirs.kdb"));
  const TKWDBList& db = mine->KWDBList();
  const TKWDBEntry* eel = EntryOf(db, u"EEL");
  ASSERT_NE(eel, nullptr);
  // In the other database EEL has texts {1, 2} with frequencies {4, 1}. Renumbering b1 to 3 and a2
  // to 2 gives {3, 2}, so the pairs must be sorted together into {2, 3} and {1, 4}.
  EXPECT_EQ(eel->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(eel->data.KW_freqs_0Based, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(eel->data.n_files, 2);
  // Reading refuses text numbers that are out of order, so a merge that left them unsorted would
  // fail on the way back.
  ASSERT_TRUE(mine->SaveToFile((fDir / "merged.kdb").string(), 0, 0, 0)) << mine->LastError();
  auto back = NewDocument();
  ASSERT_TRUE(back->ReadWholeFromFile((fDir / "merged.kdb").string(), kToolKeyWords).read_ok);
  EXPECT_EQ(T_WholeKeywordsHolder::GridAsTabbedLines(back->KWDBList()),
            T_WholeKeywordsHolder::GridAsTabbedLines(mine->KWDBList()));

  // Two texts of one name become one row; the word's frequencies there add up.
  const auto x1 = WriteKws("x", {{u"FOX", 2}});
  auto twice = Database({x1, x1});
  auto other = Database({a1, a2});
  ASSERT_TRUE(other->MergeWith(*twice, "twice.kdb"));
  const TKWDBEntry* fox = EntryOf(other->KWDBList(), u"FOX");
  ASSERT_NE(fox, nullptr);
  // The two rows of x.txt share one name and become text 3, after a1 and a2. The total stays 2 + 2
  // = 4.
  EXPECT_EQ(fox->data.KWDB_file_numbers_1Based, (std::vector<int32_t>{3}));
  EXPECT_EQ(fox->data.overall_tokenfreq, 4);
  ASSERT_TRUE(other->SaveToFile((fDir / "twice.kdb").string(), 0, 0, 0));
  EXPECT_TRUE(NewDocument()->ReadWholeFromFile((fDir / "twice.kdb").string(), kToolKeyWords).read_ok);
}

TEST_F(TKWDBListTest, AStopInADocumentMergeGivesTheStatisticsBack) {
  const auto a1 = WriteKws("a1", {{u"CAT", 5}});
  const auto a2 = WriteKws("a2", {{u"CAT", 2}});
  const auto b1 = WriteKws("b1", {{u"CAT", 4}});
  const auto b2 = WriteKws("b2", {{u"CAT", 3}});
  auto mine = Database({a1, a2});
  auto theirs = Database({b1, b2});
  T_WholeKeywordsHolder* m = mine.get();
  SetYieldInterval(0);
  SetYieldHook([m]() {
    // Four rows mean that the two texts of theirs have already joined the two of mine. Stopping at
    // that point forces the document to take statistics back that it has already added.
    if (m->KWs().KWStats().Count() == 4) SetPanicState(kStopNow);
  });
  // The result is kept and checked only after the hook, interval and panic state are restored. A
  // failing ASSERT leaves the test at once and would skip that clean-up.
  const bool merged = mine->MergeWith(*theirs, "theirs.kdb");
  SetYieldHook({});
  SetYieldInterval(20);
  SetPanicState(kRunOn);
  ASSERT_FALSE(merged);
  EXPECT_EQ(mine->KWs().KWStats().Count(), 2);
  EXPECT_EQ(mine->KWDBList().database_total_text_files, 2);
  EXPECT_EQ(mine->KWDBList().At(0)->data.n_files, 2);
}

TEST_F(TKWDBListTest, MergedRelatedClustersAreShown) {
  const auto a1 = WriteKws("a1", {{u"CAT", 5}, {u"CAT FOOD", 2}});
  const auto a2 = WriteKws("a2", {{u"CAT", 2}, {u"CAT FOOD", 1}});
  auto mine = Database({a1, a2});
  // Both databases come from the same two lists, so the merge brings no new text. The clusters
  // must be counted and switched on all the same.
  auto theirs = Database({a1, a2});
  ASSERT_TRUE(mine->MergeWith(*theirs, "theirs.kdb"));
  EXPECT_GT(mine->KWDBList().KWDBSettings().Get(D::related_cluster_count), 0);
  EXPECT_TRUE(mine->KWDBList().KWDBSettings().Get(D::related_clusters_shown));
}

TEST_F(TKWDBListTest, TheViewsStayBusyWhileTheDatabaseIsBuilt) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}});
  auto doc = NewDocument(kListKWDatabase);
  bool seenIdle = false;
  int32_t seen = 0;
  SetYieldInterval(0);
  SetYieldHook([&]() {
    ++seen;
    if (!Global_Busy_Dont_Show_Data) seenIdle = true;
  });
  EXPECT_TRUE(doc->ComputeKWDatabase({t1, t2}));
  SetYieldHook({});
  SetYieldInterval(20);
  // Without this check the test would pass if the hook never ran, since seenIdle starts as false.
  EXPECT_GT(seen, 0);
  EXPECT_FALSE(seenIdle);
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);
}

TEST_F(TKWDBListTest, SavingKeepsTheProgressReportersHiddenState) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}});
  auto doc = Database({t1, t2});
  // Both states are tried, because code that simply hid or showed the reporter at the end would
  // pass with one of them.
  for (const bool hidden : {true, false}) {
    ProgressClass().SetHidden(hidden);
    TMemoryStream s;
    ASSERT_TRUE(doc->KWDBList().SaveToStream(s));
    EXPECT_EQ(ProgressClass().Hidden(), hidden);
    // Writing leaves the stream at its end, so it is wound back before reading.
    ASSERT_TRUE(s.Seek(0));
    ASSERT_TRUE(NewDocument(kListKWDatabase)->KWDBList().ReadFromStream(s));
    EXPECT_EQ(ProgressClass().Hidden(), hidden);
  }
  ProgressClass().SetHidden(false);
}

TEST_F(TKWDBListTest, ASecondComputationForgetsTheAssociatesShown) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}, {u"DOG", 1}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}, {u"DOG", 3}});
  D d = GetKeywordsDatabaseSettings();
  // A minimum of 0 texts and a hugely negative strength let the pair of CAT and DOG count as
  // associates, whatever strength two texts give.
  d.Set(D::min_associate_texts, 0);
  d.Set(D::min_associate_strength, -1e9f);
  SetKeywordsDatabaseSettings(d);
  auto doc = Database({t1, t2});
  TKWDBList& db = doc->KWDBList();
  // There must be associates on show first, or the empty list after the second computation would
  // prove nothing.
  ASSERT_GT(db.FillAListOfAssociatesOf_KKWDnumber(0), 0);
  ASSERT_TRUE(doc->ComputeKWDatabase({t1, t2}));
  EXPECT_EQ(db.ShowingAssociatesList().Count(), 0);
  EXPECT_EQ(db.ShowingAssociatesList().Base_KWDB_entry_rec.base_word_entry_number, -1);
  EXPECT_FALSE(db.AddToDatabase(NewDocument()->KWs(), u"late.kws"));  // finished: no tree
}

TEST_F(TKWDBListTest, ExportListsTextsWordsAndPairs) {
  const auto t1 = WriteKws("t1", {{u"DOG", 3}, {u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}, {u"DOG", 6}});
  auto doc = Database({t1, t2});
  const fs::path out = fDir / "export.txt";
  ASSERT_TRUE(doc->KWDBList().ExportAsText(out.string()));
  const Bytes bytes = Slurp(out);
  // The export opens with the bytes FF FE, the mark of little-endian UTF-16. The loop below
  // therefore takes the low byte first: 43 00 becomes 0x0043, the letter C.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  const std::u16string t1Name = U16((fDir / "t1.txt").string());
  EXPECT_NE(text.find(u"\ttext (1) " + t1Name + u"\r\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\tword 1 = CAT\r\n\tword 2 = DOG\r\n"), std::u16string::npos);
  // Each pair is a text number followed by the word's frequency there in brackets. CAT comes
  // before DOG although t1 lists DOG first.
  EXPECT_NE(text.find(u"CAT\r\n\t1 (5)\t2 (2)\r\nDOG\r\n\t1 (3)\t2 (6)\r\n"), std::u16string::npos);
  // A folder that cannot take the file answers false.
  EXPECT_FALSE(doc->KWDBList().ExportAsText((fDir / "no" / "such" / "x.txt").string()));
}

TEST_F(TKWDBListTest, SettingsRefreshKeepsTheDatabasesOwnFields) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}});
  auto doc = Database({t1, t2});
  TKWDBList& db = doc->KWDBList();
  db.KWDBSettings().Set(D::related_clusters_shown, true);
  db.KWDBSettings().Set(D::related_cluster_count, 4);
  D shared = GetKeywordsDatabaseSettings();
  // The shared settings differ from the database in each field checked below. Only min_texts may
  // be taken over; the text total stays at 2, not 99, and the cluster count at 4, not 0.
  shared.Set(D::kwdb_total_texts, 99);
  shared.Set(D::related_cluster_count, 0);
  shared.Set(D::min_texts, 7);
  SetKeywordsDatabaseSettings(shared);
  doc->UpdateSettingsFromTextbuf(T_WholeKeywordsHolder::kSettingsChangedTag, nullptr, kListKWDatabase);
  EXPECT_EQ(db.KWDBSettings().Get(D::min_texts), 7);
  EXPECT_EQ(db.KWDBSettings().Get(D::kwdb_total_texts), 2);
  EXPECT_TRUE(db.KWDBSettings().Get(D::related_clusters_shown));
  EXPECT_EQ(db.KWDBSettings().Get(D::related_cluster_count), 4);
}

TEST_F(TKWDBListTest, AStopEndsTheReadingButTheDatabaseIsFinished) {
  const auto t1 = WriteKws("t1", {{u"CAT", 5}});
  const auto t2 = WriteKws("t2", {{u"CAT", 2}});
  const auto t3 = WriteKws("t3", {{u"CAT", 2}});
  auto doc = NewDocument(kListKWDatabase);
  // The stop comes once the first text is in.
  SetYieldInterval(0);
  T_WholeKeywordsHolder* d = doc.get();
  SetYieldHook([d]() {
    // The stop is raised from inside the computation, once one text is counted, so it falls
    // between the first list and the third.
    if (d->KWDBList().database_total_text_files == 1) SetPanicState(kStopAfterFile);
  });
  const bool ok = doc->ComputeKWDatabase({t1, t2, t3});
  SetYieldHook({});
  SetYieldInterval(20);
  // The list being read when the stop came may still go in; the third is never read.
  const int32_t texts = doc->KWDBList().database_total_text_files;
  EXPECT_GE(texts, 1);
  EXPECT_LT(texts, 3);
  // CAT needs two texts. If the second list still got in there is an entry and the answer is true;
  // with the first text alone there is none and it is false.
  EXPECT_EQ(ok, texts == 2);
  EXPECT_FALSE(Global_Busy_Dont_Show_Data);
}

}  // namespace
}  // namespace corvane
