/*
 * Builds key-words documents in memory, saves them to streams, files and zip archives, then reads
 * the result into a new document and compares the two. Fill supplies the shared content, and
 * SavedBytes and ReadFromBytes turn a document into bytes and back, so a test can cut or overwrite
 * the bytes in between. Saving and reading each take two calls on the same stream, a start call
 * and then the call for the lists. Damaged input, or a header of another list type, has to make
 * the read return false.
 */
#include "keywords/wholekeywordsholder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <zip.h>

#include "platform/runtime/fileheader.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

#include "keywords/tests/kwdoc_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;
using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty vector, not an error, so callers check beforehand
// that the file exists or let the later read fail.
Bytes Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

class TWholeKeywordsHolderTest : public TKwDocTest {};


// A document with three key words, notes, settings and the statistics of two texts.
void Fill(T_WholeKeywordsHolder& doc) {
  // A reference into the document, so the rows and settings below change doc itself.
  TKeyWordList& kws = doc.KWs();
  // The rows are already in descending keyness with the negative one last, the order the tests
  // expect after reading. Changing a word or its place also means changing the expected word lists
  // below.
  const struct {
    const char16_t* word;
    int32_t freq, ref;
    float keyness;
    bool negative;
  } rows[] = {{u"ship", 50, 100, 272.5f, false}, {u"sea", 20, 40, 90.25f, false}, {u"the", 30, 90000, -41.5f, true}};
  for (const auto& r : rows) {
    TKeyword_entry_rec d;
    d.word = r.word;
    d.SetFreq(r.freq);
    d.SetRefFreq(r.ref);
    d.SetKeyness(r.keyness);
    d.SetNegative(r.negative);
    d.SetNTexts(2);
    // The score is derived so that it differs from row to row: ship gets 272.5 - 13.8 = 258.7 and
    // the negative row gets -41.5 - 13.8 = -55.3. A field that was mixed up with keyness on saving
    // would show in the record comparison.
    d.SetBICScore(r.keyness - 13.8f);
    d.SetLogRatio(r.negative ? -2.0f : 5.5f);
    kws.AddKeyWord(d);
  }
  kws.KWSettings.Set(K::min_frequency, 4);
  kws.KWSettings.Set(K::max_wanted, 300);
  kws.KWSettings.Set(K::max_p_value, 0.001f);
  kws.KWSettings.Set(K::source_name, u"/texts/study.lst");
  kws.KWSettings.Set(K::reference_corpus, u"/texts/reference.lst");
  // One record serves for both entries, so the second keeps types at 900 and changes just tokens
  // and filename.
  TOne_text_stats_rec text;
  text.tokens = 6000;
  text.types = 900;
  text.filename = u"/texts/b.txt";
  // b.txt goes in before a.txt on purpose: the round trip can then show that the statistics come
  // back sorted by file name, with the 4000 tokens of a.txt first.
  kws.KWStats().AddEntry(text);
  text.tokens = 4000;
  text.filename = u"/texts/a.txt";
  kws.KWStats().AddEntry(text);
  // The total is set by hand to 6000 + 4000, the sum of the two entries.
  kws.KWStats().Overall_stats.tokens = 10000;
  doc.fNotes.Add(u"Key words of study.lst");
  doc.fNotes.Add(u"\tbased on 2 files");
  doc.KWPlots().words_in_file = 1234;
}

// Every byte near the ends, where the variable parts are; the fixed records between in steps.
size_t CutStep(size_t cut, size_t size) { return cut < 800 || cut + 2500 > size ? 1 : 7; }

std::vector<std::u16string> Words(const TKeyWordList& list) { return list.KWSAsStringList(); }

// Reads a whole document from bytes as the window's Open does.
bool ReadFromBytes(T_WholeKeywordsHolder& doc, const Bytes& bytes) {
  // The two calls share one stream, since the second goes on from where the first stopped. When
  // the start call refuses the data, && skips the rest and the result is false.
  TMemoryStream s(bytes);
  return doc.StartReadFromStream(s) && doc.ReadWholeFromStream(s);
}

// Gives the saved form without touching the disk. The checks inside are EXPECT and not ASSERT,
// because ASSERT needs a function that returns void.
Bytes SavedBytes(T_WholeKeywordsHolder& doc) {
  TMemoryStream s;
  // Has to come before SaveToStream, so that the bytes start with what ReadFromBytes first looks
  // for.
  EXPECT_TRUE(doc.StartSaveToFile(s, "", 600, 800, 96));
  EXPECT_TRUE(doc.SaveToStream(s));
  return s.Data();
}

TEST_F(TWholeKeywordsHolderTest, KwsRoundTripKeepsRowsSettingsNotesAndStatistics) {
  auto doc = NewDocument();
  Fill(*doc);
  // The name has no extension here; the save adds .kws, which the next lines rely on.
  ASSERT_TRUE(doc->SaveToFile((fDir / "result").string(), 600, 800, 96)) << doc->LastError();
  const fs::path file = fDir / "result.kws";
  ASSERT_TRUE(fs::exists(file));

  // Reading into a new document makes sure that what is compared came from the file and not from
  // memory left over in doc.
  auto back = NewDocument();
  const T2_BooleanRec r = back->ReadWholeFromFile(file.string(), kToolKeyWords);
  ASSERT_TRUE(r.read_ok) << back->LastError();
  EXPECT_TRUE(r.all_data_fields);
  EXPECT_EQ(back->MainFile.ListType(), kListKeyWords);
  EXPECT_EQ(Words(back->KWs()), (std::vector<std::u16string>{u"ship", u"sea", u"the"}));
  // Compares whole records, so a field that Fill sets and the file loses is noticed without a
  // check of its own.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(back->KWs().KeywordData(i), doc->KWs().KeywordData(i)) << i;
  const K s = back->KWSettings();
  EXPECT_EQ(s.Get(K::min_frequency), 4);
  EXPECT_EQ(s.Get(K::max_wanted), 300);  // stored negated, read back positive
  EXPECT_FLOAT_EQ(s.Get(K::max_p_value), 0.001f);
  EXPECT_EQ(s.Get(K::source_name), u"/texts/study.lst");
  EXPECT_EQ(s.Get(K::reference_corpus), u"/texts/reference.lst");
  EXPECT_FALSE(s.Get(K::plots_computed));  // no plots or links saved: the views compute them
  EXPECT_FALSE(s.Get(K::links_computed));
  ASSERT_EQ(back->fNotes.Count(), 2);
  EXPECT_EQ(back->fNotes.Lines()[1], u"\tbased on 2 files");
  ASSERT_EQ(back->KWs().KWStats().Count(), 2);
  EXPECT_EQ(back->KWs().KWStats().Overall_stats.tokens, 10000);
  // The statistics come back in file-name order.
  EXPECT_EQ(back->KWs().KWStats().GetFilenameRec(0).tokens, 4000);
  EXPECT_EQ(back->KWPlots().words_in_file, 1234);
  EXPECT_EQ(back->CorvaneHolderMainListCount(), 3);
  EXPECT_EQ(back->Overall_stats().tokens, 10000);

  // The header names the key-word list.
  TCheckSignature header;
  // Parses the file's bytes again apart from any document, so the header is checked as it stands
  // on disk.
  TMemoryStream s2(Slurp(file));
  ASSERT_TRUE(ReadCheckSignature(s2, header));
  EXPECT_EQ(header.ListSignature(), std::string(list_signature32(kListKeyWords)));
  EXPECT_EQ(DiskFileType(header), kListKeyWords);
}

TEST_F(TWholeKeywordsHolderTest, KwsTruncatedAnywhereReadsFalse) {
  auto doc = NewDocument();
  Fill(*doc);
  const Bytes bytes = SavedBytes(*doc);
  // The uncut bytes must read first; otherwise the failures in the loop would prove nothing about
  // the cuts.
  ASSERT_TRUE(ReadFromBytes(*NewDocument(), bytes));
  // The cut stays below the full size, as a complete file does read. With 10000 bytes it moves by
  // ones up to 800, by sevens up to 7506, then by ones again to 9999.
  for (size_t cut = 0; cut < bytes.size(); cut += CutStep(cut, bytes.size())) {
    auto back = NewDocument();
    EXPECT_FALSE(ReadFromBytes(*back, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
        << "cut at " << cut << " of " << bytes.size();
  }
}

TEST_F(TWholeKeywordsHolderTest, FileCutInsideTheLinksKeepsTheListsReadBefore) {
  auto doc = NewDocument();
  Fill(*doc);
  const Bytes bytes = SavedBytes(*doc);
  auto back = NewDocument();
  // The last 4 bytes are words_in_file; two more lose the end of the link list.
  EXPECT_FALSE(ReadFromBytes(*back, Bytes(bytes.begin(), bytes.end() - 6)));
  // The read reported failure, yet the lists that came before the damage stay in the document, so
  // a caller must go by the return value and not by whether rows are there.
  EXPECT_EQ(back->KWs().Count(), 3);
  EXPECT_EQ(back->KWs().KWStats().Count(), 2);
}

TEST_F(TWholeKeywordsHolderTest, WordsInFileIsCheckedWhenRead) {
  auto doc = NewDocument();
  Fill(*doc);
  Bytes bytes = SavedBytes(*doc);
  // words_in_file closes the part: a negative number is a damaged file.
  for (size_t k = 1; k <= 4; ++k) bytes[bytes.size() - k] = 0xFF;
  EXPECT_FALSE(ReadFromBytes(*NewDocument(), bytes));
  // Now the field is missing altogether instead of negative, and that must fail as well: it isn't
  // optional at the end of the file.
  bytes.resize(bytes.size() - 4);
  EXPECT_FALSE(ReadFromBytes(*NewDocument(), bytes));
}

TEST_F(TWholeKeywordsHolderTest, KdbRoundTripWithAnEmptyDatabase) {
  auto doc = NewDocument(kListKWDatabase);
  Fill(*doc);  // key words of a database document are not part of its file
  // The same call as for a key-word list, but the list type of the document makes the extension
  // .kdb.
  ASSERT_TRUE(doc->SaveToFile((fDir / "db").string(), 0, 0, 0)) << doc->LastError();
  const fs::path file = fDir / "db.kdb";
  ASSERT_TRUE(fs::exists(file));
  // Created without naming the database type; the type checked below has to come from the file.
  auto back = NewDocument();
  const T2_BooleanRec r = back->ReadWholeFromFile(file.string(), kToolKeyWords);
  ASSERT_TRUE(r.read_ok) << back->LastError();
  EXPECT_EQ(back->MainFile.ListType(), kListKWDatabase);
  // Fill put three key words into doc, so a zero here shows that they were left out of the file
  // and not that there were none.
  EXPECT_EQ(back->KWs().Count(), 0);
  EXPECT_EQ(back->KWPlots().Count(), 0);
  EXPECT_EQ(back->KWDBList().Count(), 0);
  // Settings and notes are saved with a database too, unlike the key words themselves.
  EXPECT_EQ(back->KWSettings().Get(K::source_name), u"/texts/study.lst");
  EXPECT_EQ(back->fNotes.Count(), 2);

  const Bytes bytes = Slurp(file);
  // Starts behind the header, since the key-words test above already cuts inside one. The uncut
  // file was read successfully just before, so each failure comes from the cut.
  for (size_t cut = TCheckSignature::kSize; cut < bytes.size(); cut += CutStep(cut, bytes.size()))
    EXPECT_FALSE(ReadFromBytes(*NewDocument(), Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
        << "cut at " << cut;
}

TEST_F(TWholeKeywordsHolderTest, SaveAndReadAgreeOnTheListTypesThatExist) {
  auto doc = NewDocument();
  Fill(*doc);
  // Fill's content is still valid; the list type alone is now one that this document doesn't save.
  doc->MainFile.SetListType(kListConcordance);
  TMemoryStream s;
  EXPECT_FALSE(doc->SaveToStream(s));
  EXPECT_FALSE(doc->SaveToFile((fDir / "odd.kws").string(), 0, 0, 0));
  // A refused save must not leave an empty or half-written file behind.
  EXPECT_FALSE(fs::exists(fDir / "odd.kws"));

  // A file of this tool whose header names another list type is not read.
  doc->MainFile.SetListType(kListKeyWords);
  Bytes bytes = SavedBytes(*doc);
  // The tool stays the document's own and just the list type differs, so the refusal can't be put
  // down to a foreign tool.
  TCheckSignature other = MakeCheckSignature(current_tool_var, kListConcordance, 0, 0, 0);
  other.SetExtraRecordFollows(true);
  TMemoryStream h;
  ASSERT_TRUE(other.WriteTo(h));
  // Overwrites the header in place and leaves the bytes behind it as they were saved, which would
  // read well under their own header.
  std::copy(h.Data().begin(), h.Data().end(), bytes.begin());
  EXPECT_FALSE(ReadFromBytes(*NewDocument(), bytes));
}

// The entries of an archive, read back as whole documents.
std::vector<Bytes> ZipEntries(const fs::path& archive) {
  // Failures show up as missing entries: an archive that doesn't open gives an empty vector, and
  // an entry that can't be read in full is skipped. The caller's check of the count then catches
  // both.
  std::vector<Bytes> entries;
  int error = 0;
  zip_t* z = zip_open(archive.string().c_str(), ZIP_RDONLY, &error);
  if (!z) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    Bytes b(st.size);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (f && zip_fread(f, b.data(), b.size()) == static_cast<zip_int64_t>(b.size())) entries.push_back(b);
    if (f) zip_fclose(f);
  }
  // Closes the archive without writing anything, which suits one opened for reading.
  zip_discard(z);
  return entries;
}

TEST_F(TWholeKeywordsHolderTest, AddToZipFileEntriesReadBackAsDocumentsOfTheirOwnType) {
  const fs::path archive = fDir / "batch.zip";
  int error = 0;
  zip_t* z = zip_open(archive.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);

  auto list = NewDocument();
  Fill(*list);
  // A database document's entry is a key-word list too, with this tool's header.
  auto database = NewDocument(kListKWDatabase);
  Fill(*database);
  // Drops ship, so the second entry differs from the first and a mix-up between the two would show
  // in the expected words.
  database->KWs().Remove(0);
  // A copy taken before the zip call, because writing the entry needs a key-word list header and
  // the document must have its own one back afterwards.
  const TCheckSignature databaseHeader = database->fCheck;
  EXPECT_TRUE(list->AddToZipFile(z, "first.kws"));
  EXPECT_TRUE(database->AddToZipFile(z, "second.kws"));
  // Without an archive or an entry name nothing may be added; the count of two entries below
  // confirms it.
  EXPECT_FALSE(list->AddToZipFile(nullptr, "third.kws"));
  EXPECT_FALSE(list->AddToZipFile(z, ""));
  // libzip writes the archive at close, so the entries can't be read back before this succeeds.
  ASSERT_EQ(zip_close(z), 0);
  // The document keeps its own kind.
  EXPECT_EQ(database->MainFile.ListType(), kListKWDatabase);
  EXPECT_EQ(database->fCheck, databaseHeader);

  const std::vector<Bytes> entries = ZipEntries(archive);
  ASSERT_EQ(entries.size(), 2u);
  // In the order the entries were added: the full list, then the database's list without ship.
  const std::vector<std::vector<std::u16string>> expected{{u"ship", u"sea", u"the"}, {u"sea", u"the"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    TMemoryStream s(entries[i]);
    TCheckSignature header;
    ASSERT_TRUE(ReadCheckSignature(s, header));
    EXPECT_TRUE(IsACorvane32BitFileForTool(header, kToolKeyWords));
    EXPECT_EQ(DiskFileType(header), kListKeyWords);
    auto back = NewDocument();
    ASSERT_TRUE(ReadFromBytes(*back, entries[i])) << i;
    EXPECT_EQ(back->MainFile.ListType(), kListKeyWords);
    EXPECT_EQ(Words(back->KWs()), expected[i]);
    EXPECT_EQ(back->KWs().KWStats().Count(), 2);
    EXPECT_EQ(back->KWPlots().words_in_file, 1234);
  }
  // The same entries saved as files read through the window's Open.
  const fs::path asFile = fDir / "entry.kws";
  {
    // The inner block closes the stream, and so flushes the bytes, before the file is opened again
    // below.
    std::ofstream f(asFile, std::ios::binary);
    f.write(reinterpret_cast<const char*>(entries[1].data()), static_cast<std::streamsize>(entries[1].size()));
  }
  auto opened = NewDocument();
  EXPECT_TRUE(opened->ReadWholeFromFile(asFile.string(), kToolKeyWords).read_ok);
}

TEST_F(TWholeKeywordsHolderTest, DocumentRegistersItsListsAndReportsModifiedOnes) {
  auto doc = NewDocument();
  // The position of each list is checked as well as its type, so a change in the order of
  // registration fails here.
  ASSERT_EQ(doc->fCVBaseLists.size(), 7u);
  EXPECT_EQ(doc->fCVBaseLists[0].list, &doc->KWs());
  EXPECT_EQ(doc->fCVBaseLists[1].listType, kListKWPlot);
  EXPECT_EQ(doc->fCVBaseLists[2].listType, kListLinks);
  EXPECT_EQ(doc->fCVBaseLists[3].listType, kListClusters);
  EXPECT_EQ(doc->fCVBaseLists[4].listType, kListKWDatabase);
  EXPECT_EQ(doc->fCVBaseLists[5].list, &doc->KWDBList().ShowingAssociatesList());
  EXPECT_EQ(doc->fCVBaseLists[6].list, &doc->KWs().KWStats());
  EXPECT_EQ(doc->KWPlots().ListType(), kListKWPlot);
  EXPECT_EQ(doc->KWLinks().ListType(), kListLinks);
  EXPECT_EQ(doc->ClusterList().ListType(), kListClusters);
  EXPECT_EQ(doc->KWDBList().ListType(), kListKWDatabase);
  // Clears the marks first, so that the modified bit seen below can come from Fill alone.
  doc->MarkListsUnmodified(false, false);
  EXPECT_EQ(doc->GetModifiedLists(), 0u);
  Fill(*doc);
  // Each list type has its own bit in the result, at the position given by its number.
  EXPECT_NE(doc->GetModifiedLists() & (uint64_t{1} << kListKeyWords), 0u);
  EXPECT_EQ(doc->Overall_stats().tokens, 10000);
  // Without statistics entries the total is a default record.
  EXPECT_EQ(NewDocument()->Overall_stats(), TOne_text_stats_rec());
}

}  // namespace
}  // namespace corvane
