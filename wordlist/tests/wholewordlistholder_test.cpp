// Tests of the word-list document: word-list files of both kinds written and read back cell by
// cell, their layout, truncated and foreign files, saving kinds that cannot be read back, merging,
// the comparison of two word lists and the small document operations.
#include "wordlist/wholewordlistholder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/fileheader.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using K = CV_keywords_settings_type32;
using WS = TWordlist_settings_rec;

Bytes Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const fs::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The size a list takes in a file, found by saving it alone to memory. The layout and truncation
// tests add these sizes up to know where each section starts.
int64_t StreamSize(TCVBaseDataClass& list) {
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s));
  return s.Size();
}

int64_t StreamSize(const TMyStreamableStringlist& notes) {
  TMemoryStream s;
  EXPECT_TRUE(notes.SaveToStream(s));
  return s.Size();
}

// Every cell of a list (the heading row too) as text, value and kind.
std::vector<std::string> AllCells(TCVBaseDataClass& list) {
  std::vector<std::string> cells;
  const TGridHeaderList headings = list.GridHeadings();
  // Row -1 is the heading row, so captions are compared along with the data. Each cell text begins
  // with its row and column, which makes a mismatch in a long vector easy to place.
  for (int32_t row = -1; row < list.TotalRowCount(); ++row) {
    for (int32_t i = 0; i < headings.Count(); ++i) {
      const int32_t column = headings.Datum(i)->fColumn;
      TGrid_data_rec cell;
      list.DrawgridDataRec(column, row, cell, list.GridKind());
      cells.push_back(std::to_string(row) + "/" + std::to_string(column) + ": " +
                      U8(cell.fPrefix + cell.fText + cell.fSuffix) + " " + std::to_string(cell.fValue) + " " +
                      std::to_string(cell.fValueKind));
    }
  }
  return cells;
}

// The negative argument sets the flag and the sign of the log ratio, but not the sign of the
// keyness, which the caller gives: -6.25 with true has a BIC score of -3.125 and a log ratio of
// -1.5.
TKeyword_entry_rec KeyWord(std::u16string word, int32_t freq, int32_t refFreq, float keyness, bool negative = false) {
  TKeyword_entry_rec d;
  d.word = std::move(word);
  d.SetFreq(freq);
  d.SetRefFreq(refFreq);
  d.SetKeyness(keyness);
  d.SetNTexts(1);
  d.SetBICScore(keyness / 2);
  d.SetLogRatio(negative ? -1.5f : 2.5f);
  d.SetNegative(negative);
  d.SetRefNTexts(7);
  return d;
}

// Derives the smaller counts by whole-number division, so 12 tokens give 2 sentences and a 6 in
// slot 3 of the word lengths.
TOne_text_stats_rec Text(const std::string& name, int32_t tokens, int32_t types) {
  TOne_text_stats_rec r;
  r.filename = U16(name);
  r.tokens = tokens;
  r.tokens_used.count = tokens;
  r.types = types;
  r.sentences.count = tokens / 5;
  r.word_lengths[3] = tokens / 2;
  r.sttr_basis = 1000;  // as the word-list settings give it
  return r;
}

// Everything a read may change, to see that a failed read changes nothing.
std::string Fingerprint(const T_WholeWordlistHolder& d) {
  // One string holds the state, so before and after are compared with a single equality. A part of
  // the document that is not written here could change unseen.
  std::string out = "type " + std::to_string(d.MainFile.ListType()) + (d.Unicode() ? " utf16" : " 8bit") + "\n";
  if (const TCVWordList* wl = d.fWLWords.get())
    for (int32_t i = 0; i < wl->Count(); ++i)
      out += U8(wl->At(i)->data.fWord) + " " + std::to_string(wl->At(i)->data.fFreq) + "\n";
  out += "texts " + std::to_string(d.fStats->Count()) + " key words " + std::to_string(d.fKeywordsList->Count()) +
         " consistency " + std::to_string(d.fDetailedConsistencyList->Count()) + "/" +
         std::to_string(d.fDetailedConsistencyList->NTexts()) + "\n";
  for (const std::u16string& line : d.fNotes.Lines()) out += U8(line) + "\n";
  // The raw bytes go in, zeros included, because the strings are built from iterators and not from
  // character pointers.
  out += std::string(d.WordlistSettings.bytes.begin(), d.WordlistSettings.bytes.end());
  out += std::string(d.TextSettings().bytes.begin(), d.TextSettings().bytes.end());
  out += std::to_string(d.fKeywordsList->KWSettings.Get(K::max_wanted));
  return out;
}

// Gives the tests a temporary folder, settings kept in memory and a sink that records messages.
// The settings store, current tool, sink and panic state are global, so TearDown sets them again
// before the next test.
class WholeWordlistHolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X letters, so this must be an array of our own and
    // not a pointer to a literal.
    char pattern[] = "/tmp/cvwldoc-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    // The memory store goes in before the calls that share and set settings, so the values below
    // do not depend on the user's stored ones.
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    SetPanicState(kRunOn);
    fOldSink = SetMessageSink(&fSink);
    WS settings;
    settings.Set(WS::STTRTokensPerWindow, 1000);
    settings.Set(WS::MinTexts, 1);
    settings.Set(WS::MaxFrequency, 2147483647);
    settings.Set(WS::MinFrequency, 1);
    settings.Set(WS::MinWordLength, 1);
    settings.Set(WS::MaxWordLength, 50);
    settings.View().SetByte(5, 0x7E);  // a byte no field names, carried as it is
    SetWordlistSettings(settings);
  }
  void TearDown() override {
    // A test may have installed a callback that refers to its own local variables, so it must not
    // stay installed after the test.
    SetKeyWordsComparisonProc({});
    // fSink is a member and ends with the fixture, so the global sink must stop pointing at it
    // here.
    SetMessageSink(fOldSink);
    SetPanicState(kRunOn);
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    SetCurrentTool(kToolKeyWords);
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  // A word list with affixes, a category, a deletion mark and a lemma; two texts; two key words.
  static void Fill(T_WholeWordlistHolder& doc) {
    TCVWordList& wl = *doc.fWLWords;
    wl.AddWord(u"cat", 2, 1, 0.5f);
    wl.AddWord(u"dog", 3, 2, 0.75f, u"<N>", u"_s");
    // Join takes row numbers, so those that AddWord returns for the two words of the lemma are
    // kept.
    const int32_t go = wl.AddWord(u"go", 4, 2, 0.125f);
    wl.AddWord(u"the", 9, 2, 0.25f);
    const int32_t went = wl.AddWord(u"went", 1, 1, 0.375f);
    // A failed ASSERT ends Fill alone and not the test that called it, which would go on with a
    // half-filled document.
    ASSERT_TRUE(wl.Join(go, went, false));
    wl.Zap();
    wl.SetACategoryString(0, u"animal");
    wl.SetDeleted(3, true);
    wl.DoAnyFreqSorting();
    doc.fStats->AddEntry(Text("/texts/a.txt", 12, 5));
    doc.fStats->AddEntry(Text("/texts/b.txt", 8, 4));
    // The 20 tokens are the sum of 12 and 8, but the types are not 5 + 4, since a word found in
    // both texts is one type.
    doc.fStats->Overall_stats = Text("overall", 20, 5);
    TKeyWordList& kw = *doc.fKeywordsList;
    kw.AddKeyWord(KeyWord(u"the", 9, 400, 12.5f));
    kw.AddKeyWord(KeyWord(u"of", 1, 900, -6.25f, true));
    kw.KWSettings.Set(K::running_words, 0, 20);
    kw.KWSettings.Set(K::running_words, 1, 10000);
    // Zero matters here: it reads back from a file as 1, and two tests below rely on that.
    kw.KWSettings.Set(K::max_wanted, 0);
    kw.KWStats().AddEntry(Text("/texts/a.txt", 12, 5));
    doc.fNotes.Add(u"Word list");
    doc.fNotes.Add(u"\tmade for a test");
    // The list carries tags, which the document shows as prefixes and suffixes.
    doc.SetDocumentTagTreatment(1);
  }

  // A detailed-consistency list of three texts.
  static void FillConsistency(T_WholeWordlistHolder& doc) {
    TDetailedConsistencyList& dc = *doc.fDetailedConsistencyList;
    // The number of texts comes before the rows, each of which carries one frequency per text.
    dc.SetNTexts(3);
    dc.fTextNames = {u"alpha", u"beta", u"gamma"};
    // The last number says in how many texts the word occurs, which is the count of frequencies
    // above zero: cat has 2, 0 and 1, so 2.
    dc.AddWord(u"cat", {2, 0, 1}, 2);
    dc.AddWord(u"dog", {0, 5, 5}, 2);
    dc.AddWord(u"the", {7, 9, 4}, 3);
    dc.SetACategoryString(1, u"B");
    dc.DetConsistSettings.fixed.View().SetInt32(TDetConsistSettings::kMinTotalFreqAt, 2);
    dc.DetConsistSettings.fixed.View().SetInt32(TDetConsistSettings::kMinTextsAt, 1);
    dc.DetConsistSettings.fixed.View().SetByte(30, 0x55);  // carried as it is
    dc.DetConsistSettings.running_words = {100, 200, 300};
    const std::u16string names[3] = {u"alpha", u"beta", u"gamma"};
    const int32_t types[3] = {40, 50, 60};
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = i + 1; j < 3; ++j) {
        // Three texts make three pairs, (0,1), (0,2) and (1,2), each with an entry already in
        // place to be filled. The pair (1,2) gets 0.75 and 13, then the types 50 and 60 and the
        // names beta and gamma.
        auto* e = dc.Relations().At(TDetailedConsistencyRelationsList::TriangularIndex(i, j, 3));
        ASSERT_NE(e, nullptr);
        e->dcr_data = {0.25f * static_cast<float>(i + j), 10 + i + j, types[i], types[j], names[i], names[j]};
      }
    dc.FinalUpdate(3);
    doc.fStats->AddEntry(Text("/texts/alpha.txt", 100, 40));
    doc.fNotes.Add(u"Detailed consistency");
  }

  std::string Path(const std::string& name) const { return (fDir / name).string(); }

  // A document of the file, read through a memory stream, and whether the read used every byte.
  static bool ReadAll(T_WholeWordlistHolder& doc, const Bytes& bytes, bool& everyByte) {
    TMemoryStream s(bytes);
    // The header is read first because ReadWholeFromStream expects the stream to stand just behind
    // it. If the header fails, everyByte is left as the caller set it.
    if (!ReadCheckSignature(s, doc.fCheck)) return false;
    const bool ok = doc.ReadWholeFromStream(s);
    everyByte = s.Position() == s.Size();
    return ok;
  }

  fs::path fDir;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
};

// --- Word-list files ---

TEST_F(WholeWordlistHolderTest, WordListFileRoundTripsEveryCell) {
  T_WholeWordlistHolder doc(kListWordList);
  Fill(doc);
  const std::string file = Path("list.lst");
  ASSERT_TRUE(doc.SaveToFile(file, 480, 640, 96)) << doc.LastError();

  T_WholeWordlistHolder back(kListWordList);
  const T2_BooleanRec r = back.ReadWholeFromFile(file, kToolWordList);
  ASSERT_TRUE(r.read_ok) << back.LastError();
  EXPECT_TRUE(r.all_data_fields);
  EXPECT_EQ(back.MainFile.ListType(), kListWordList);
  EXPECT_EQ(back.CorvaneHolderMainListCount(), 4);

  ASSERT_EQ(back.fWLWords->Count(), doc.fWLWords->Count());
  EXPECT_EQ(AllCells(*back.fWLWords), AllCells(*doc.fWLWords));
  for (int32_t i = 0; i < doc.fWLWords->Count(); ++i) {
    const TWordlist_entry_rec a = doc.fWLWords->WordlistData(false, i), b = back.fWLWords->WordlistData(false, i);
    // The parts are joined before comparing, so only the whole written form has to match and not
    // where prefix, word and suffix divide.
    EXPECT_EQ(U8(b.fPrefix + b.fWord + b.fSuffix), U8(a.fPrefix + a.fWord + a.fSuffix));
    EXPECT_EQ(b.fFreq, a.fFreq);
    EXPECT_EQ(b.fNTexts, a.fNTexts);
    EXPECT_EQ(b.fDispersion, a.fDispersion);
    EXPECT_EQ(back.fWLWords->GetDeleted(i), doc.fWLWords->GetDeleted(i));
    EXPECT_EQ(back.fWLWords->GetTotalJoinedFreq(i), doc.fWLWords->GetTotalJoinedFreq(i));
  }
  EXPECT_EQ(back.fWLWords->fFreqNums, doc.fWLWords->fFreqNums);
  EXPECT_EQ(back.fWLWords->LemmaListFromThisList(), doc.fWLWords->LemmaListFromThisList());
  EXPECT_EQ(back.fWLWords->GetACategoryString(0), u"animal");

  ASSERT_EQ(back.fStats->Count(), 2);
  EXPECT_EQ(AllCells(*back.fStats), AllCells(*doc.fStats));
  ASSERT_EQ(back.fKeywordsList->Count(), 2);
  EXPECT_EQ(AllCells(*back.fKeywordsList), AllCells(*doc.fKeywordsList));
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(back.fKeywordsList->KeywordData(i), doc.fKeywordsList->KeywordData(i));
  EXPECT_EQ(back.fKeywordsList->KWStats().Count(), 1);

  EXPECT_EQ(back.fNotes, doc.fNotes);
  EXPECT_EQ(back.WordlistSettings, doc.WordlistSettings);
  EXPECT_EQ(back.WordlistSettings.View().Byte(5), 0x7E);
  EXPECT_EQ(back.TextSettings(), doc.TextSettings());
  EXPECT_EQ(back.vestigial_spare, doc.vestigial_spare);
  // The settings come back as saved, the most wanted excepted (below).
  K expected = doc.fKeywordsList->KWSettings;
  // Bytes that no field names are not kept for this record, so they are expected as zero. The
  // document's word-list settings differ: their unnamed byte 5 must come back as 0x7E.
  expected.ZeroUnnamedBytes();
  expected.Set(K::max_wanted, 1);
  EXPECT_EQ(back.fKeywordsList->KWSettings, expected);
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(WholeWordlistHolderTest, MostWantedZeroReadsBackAsOneThroughTheFile) {
  T_WholeWordlistHolder doc(kListWordList);
  Fill(doc);
  ASSERT_EQ(doc.fKeywordsList->KWSettings.Get(K::max_wanted), 0);
  const std::string file = Path("zero.lst");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0));
  EXPECT_EQ(doc.fKeywordsList->KWSettings.Get(K::max_wanted), 0);  // the document keeps its value
  T_WholeWordlistHolder back(kListWordList);
  ASSERT_TRUE(back.ReadWholeFromFile(file, kToolWordList).read_ok);
  EXPECT_EQ(back.fKeywordsList->KWSettings.Get(K::max_wanted), 1);
}

TEST_F(WholeWordlistHolderTest, WordListFileLaysItsSectionsOneAfterAnother) {
  T_WholeWordlistHolder doc(kListWordList);
  Fill(doc);
  const std::string file = Path("layout");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0));
  const Bytes b = Slurp(file + ".lst");  // the word list's extension was added
  ASSERT_GE(b.size(), 57u);

  // The key-words tool wrote it, yet it is the word-list tool's file, of list type 0.
  TMemoryStream s(b);
  TCheckSignature header;
  ASSERT_TRUE(ReadCheckSignature(s, header));
  EXPECT_EQ(WhichToolsCorvane32BitFile(header), kToolWordList);
  EXPECT_EQ(DiskFileType(header), kListWordList);
  EXPECT_TRUE(header.ExtraRecordFollows());

  // In order: 57 bytes of header, 464 of extra record, 4 for the empty parent name, 24 of
  // word-list settings, the notes, 3028 of text settings, the three lists, 2664 of key-words
  // settings and 192 spare. The total must match exactly, so a fixed section that grows or shrinks
  // by one byte is noticed here.
  const int64_t sections = 57 + 464 + 4 + 24 + StreamSize(doc.fNotes) + 3028 + StreamSize(*doc.fWLWords) +
                           StreamSize(*doc.fStats) + StreamSize(*doc.fKeywordsList) + 2664 + 192;
  EXPECT_EQ(static_cast<int64_t>(b.size()), sections);
  // The settings record follows the extra record and its empty parent name.
  const WS& ws = doc.WordlistSettings;
  // 57 + 468 = 525 is the offset of the first settings byte, 468 being 464 + 4.
  EXPECT_TRUE(std::equal(ws.bytes.begin(), ws.bytes.end(), b.begin() + 57 + 468));

  bool everyByte = false;
  T_WholeWordlistHolder back(kListWordList);
  EXPECT_TRUE(ReadAll(back, b, everyByte));
  EXPECT_TRUE(everyByte);
}

TEST_F(WholeWordlistHolderTest, FileTruncatedAtEachSectionReadsFalseAndChangesNothing) {
  T_WholeWordlistHolder doc(kListWordList);
  Fill(doc);
  const std::string file = Path("whole.lst");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0));
  const Bytes b = Slurp(file);
  // The order must be that of the file, since each section's start is the sum of the sizes before
  // it: the word-list settings begin at 57 + 468 = 525 and the notes at 549.
  const std::vector<std::pair<const char*, int64_t>> sizes = {
      {"header", 57},
      {"extra record", 464 + 4},
      {"word-list settings", 24},
      {"notes", StreamSize(doc.fNotes)},
      {"text settings", 3028},
      {"word list", StreamSize(*doc.fWLWords)},
      {"statistics", StreamSize(*doc.fStats)},
      {"key-word list", StreamSize(*doc.fKeywordsList)},
      {"key-words settings", 2664},
      {"spare block", 192},
  };
  // The document that reads the cut files holds another list, which must stay.
  T_WholeWordlistHolder reader(kListWordList);
  reader.fWLWords->AddWord(u"kept", 7, 1);
  reader.fNotes.Add(u"the reader's own note");
  const std::string before = Fingerprint(reader);
  int64_t at = 0;
  for (const auto& [section, size] : sizes) {
    // Cut where the section begins, and one byte into it.
    for (const int64_t cut : {at, at + 1}) {
      const std::string cutFile = Path("cut.lst");
      // For the first section this gives files of 0 and 1 byte, too short for a header. For the
      // later ones the header is whole and the failure must be found further on.
      WriteFile(cutFile, Bytes(b.begin(), b.begin() + cut));
      EXPECT_FALSE(reader.ReadWholeFromFile(cutFile, kToolWordList).read_ok) << section << " cut at " << cut;
      EXPECT_EQ(Fingerprint(reader), before) << section << " cut at " << cut;
    }
    at += size;
  }
  // The sizes add up to the whole file, so the table has left out no section.
  EXPECT_EQ(at, static_cast<int64_t>(b.size()));
  EXPECT_NE(fSink.LastText().find("cut.lst"), std::string::npos);
  // After all the failures the same document still reads the whole file, so none of them left it
  // unfit for use.
  EXPECT_TRUE(reader.ReadWholeFromFile(file, kToolWordList).read_ok);
}

TEST_F(WholeWordlistHolderTest, SmallFileTruncatedAtEveryByteReadsFalseAndChangesNothing) {
  T_WholeWordlistHolder doc(kListWordList);
  doc.fWLWords->AddWord(u"a", 3, 1, 0.5f);
  doc.fWLWords->AddWord(u"b", 1, 1, 0.5f);
  doc.fStats->AddEntry(Text("/t/a.txt", 4, 2));
  doc.fKeywordsList->AddKeyWord(KeyWord(u"a", 3, 10, 4.0f));
  const std::string file = Path("small.lst");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0));
  const Bytes b = Slurp(file);

  T_WholeWordlistHolder reader(kListWordList);
  // Filled with words, texts, key words and notes, so that a part wrongly replaced by a broken
  // read changes the fingerprint.
  Fill(reader);
  const std::string before = Fingerprint(reader);
  // Starts at 57 because a shorter file has no whole header, and ends one byte short of the full
  // size. The ASSERTs stop at the first bad cut and print it.
  for (size_t cut = 57; cut < b.size(); ++cut) {
    bool everyByte = false;
    ASSERT_FALSE(ReadAll(reader, Bytes(b.begin(), b.begin() + static_cast<long>(cut)), everyByte)) << cut;
    ASSERT_EQ(Fingerprint(reader), before) << cut;
  }
  bool everyByte = false;
  EXPECT_TRUE(ReadAll(reader, b, everyByte));
  EXPECT_EQ(reader.fWLWords->Count(), 2);
}

TEST_F(WholeWordlistHolderTest, FilesOfOtherKindsOrToolsReadFalse) {
  T_WholeWordlistHolder doc(kListWordList);
  Fill(doc);
  const std::string file = Path("good.lst");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0));
  const Bytes good = Slurp(file);
  // Changes only the list type in the header and leaves the body a good word-list file, so a
  // refusal comes from the type alone.
  auto withListType = [&](int32_t type) {
    TMemoryStream s(good);
    TCheckSignature h;
    EXPECT_TRUE(ReadCheckSignature(s, h));
    h.SetListSignature(list_signature32(type));
    Bytes b = good;
    std::copy(h.bytes.begin(), h.bytes.end(), b.begin());
    return b;
  };
  struct TCase {
    const char* name;
    Bytes bytes;
    int32_t asTool;
  };
  // As long as the good file, so that it is refused for its content and not for its length.
  Bytes foreign(good.size(), 'x');
  const std::vector<TCase> cases = {
      {"relationships without an index", withListType(kListRelationships), kToolWordList},
      {"key-word list", withListType(kListKeyWords), kToolWordList},
      {"index", withListType(kListIndex), kToolWordList},
      {"another tool's", good, kToolKeyWords},
      {"no file of the suite", foreign, kToolWordList},
      {"shorter than the header", Bytes(good.begin(), good.begin() + 56), kToolWordList},
  };
  for (const TCase& c : cases) {
    const std::string path = Path("other.lst");
    WriteFile(path, c.bytes);
    T_WholeWordlistHolder reader(kListWordList);
    reader.fWLWords->AddWord(u"kept", 1);
    const std::string before = Fingerprint(reader);
    EXPECT_FALSE(reader.ReadWholeFromFile(path, c.asTool).read_ok) << c.name;
    EXPECT_EQ(Fingerprint(reader), before) << c.name;
    EXPECT_NE(reader.LastError().find("other.lst"), std::string::npos) << c.name;
  }
}

// --- Detailed-consistency files ---

TEST_F(WholeWordlistHolderTest, TypeFourFileReadsBackWithoutAKeyWordPart) {
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  FillConsistency(doc);
  const std::string file = Path("consistency");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0)) << doc.LastError();
  const Bytes b = Slurp(file + ".dcl");
  // Our own file ends after the statistics: no key-word list, settings or spare block.
  const int64_t sections = 57 + 468 + 24 + StreamSize(doc.fNotes) + 3028 + StreamSize(*doc.fDetailedConsistencyList) +
                           StreamSize(*doc.fStats);
  EXPECT_EQ(static_cast<int64_t>(b.size()), sections);

  // Whatever the reading document was made for, it reads the file's kind.
  T_WholeWordlistHolder back(kListWordList);
  bool everyByte = false;
  ASSERT_TRUE(ReadAll(back, b, everyByte));
  EXPECT_TRUE(everyByte);
  EXPECT_EQ(back.MainFile.ListType(), kListDetailedConsistency);
  const TDetailedConsistencyList& a = *doc.fDetailedConsistencyList;
  TDetailedConsistencyList& r = *back.fDetailedConsistencyList;
  ASSERT_EQ(r.NTexts(), 3);
  ASSERT_EQ(r.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(r.DetailedConsistencyData(i), a.DetailedConsistencyData(i)) << i;
  EXPECT_EQ(r.GetACategoryString(1), u"B");
  EXPECT_EQ(r.DetConsistSettings, a.DetConsistSettings);
  ASSERT_EQ(r.Relations().Count(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(r.Relations().At(i)->dcr_data, a.Relations().At(i)->dcr_data) << i;
  EXPECT_EQ(back.fStats->Count(), 1);
  EXPECT_EQ(back.fNotes, doc.fNotes);
  EXPECT_EQ(back.fKeywordsList->Count(), 0);

  // The cells, the text columns named from the relations, match the saved list's.
  doc.fDetailedConsistencyList->AddTextColumnHeadings();
  EXPECT_EQ(AllCells(r), AllCells(*doc.fDetailedConsistencyList));
  TGrid_data_rec cell;
  r.DrawgridDataRec(TDetailedConsistencyList::kFirstTextColumn + 1, -1, cell, r.GridKind());
  EXPECT_EQ(cell.fText, u"Beta");
  r.DrawgridDataRec(TDetailedConsistencyList::kFirstTextColumn + 1, 2, cell, r.GridKind());
  // Row 2 is the word "the", with 7, 9 and 4, and the second text column holds the 9.
  EXPECT_EQ(cell.fValue, 9);
}

TEST_F(WholeWordlistHolderTest, TypeFourFileTruncatedAtEverySectionReadsFalse) {
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  FillConsistency(doc);
  const std::string file = Path("cut.dcl");
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0));
  const Bytes b = Slurp(file);
  const int64_t list = 57 + 468 + 24 + StreamSize(doc.fNotes) + 3028;
  const int64_t stats = list + StreamSize(*doc.fDetailedConsistencyList);
  T_WholeWordlistHolder reader(kListWordList);
  reader.fWLWords->AddWord(u"kept", 1);
  const std::string before = Fingerprint(reader);
  // The names list and stats are the offsets where the consistency list and the statistics begin.
  // The cuts leave either of them out entirely, stop early in the first, or take just the last
  // byte from one of them.
  for (const int64_t cut : {list, list + 4, list + 60, stats - 1, stats, static_cast<int64_t>(b.size()) - 1}) {
    bool everyByte = false;
    EXPECT_FALSE(ReadAll(reader, Bytes(b.begin(), b.begin() + cut), everyByte)) << cut;
    EXPECT_EQ(Fingerprint(reader), before) << cut;
  }
}

TEST_F(WholeWordlistHolderTest, ConsistencyListWithTextsItsBytesCannotHoldReadsFalse) {
  TCVBaseHolder holder;
  TDetailedConsistencyList dc(&holder, CurrentSignature(kToolWordList));
  TMemoryStream s;
  ASSERT_TRUE(s.WriteInt32(1 << 30));  // a billion texts, and no bytes for them
  ASSERT_TRUE(s.Seek(0));
  // 1 << 30 is 1,073,741,824. The read must fail on this number and not keep it, which is why
  // NTexts is checked afterwards.
  EXPECT_FALSE(dc.ReadFromStream(s));
  EXPECT_EQ(dc.NTexts(), 0);
}

// --- Saving kinds that cannot be read back ---

TEST_F(WholeWordlistHolderTest, TypeTwentyEightSaveWithoutAnIndexAnswersFalse) {
  // The relationships and index types would need an index handler, which these documents lack. The
  // key-word type is refused as well.
  for (const int32_t type : {kListRelationships, kListIndex, kListKeyWords}) {
    T_WholeWordlistHolder doc(type);
    doc.fWLWords->AddWord(u"a", 1);
    const std::string file = Path("kind.rel");
    // The old file is put there first, so a save that empties the file before it finds the type
    // unsuitable is caught.
    WriteFile(file, Bytes{1, 2, 3});
    EXPECT_FALSE(doc.SaveToFile(file, 0, 0, 0)) << type;
    EXPECT_FALSE(doc.LastError().empty()) << type;
    EXPECT_EQ(Slurp(file), (Bytes{1, 2, 3})) << type;  // the old file as it was
    TMemoryStream s;
    EXPECT_FALSE(doc.SaveToStream(s)) << type;
  }
  // One entry in the folder, the old file: no half-written or temporary file has been left beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fDir), fs::directory_iterator()), 1);
}

// --- Merging ---

TEST_F(WholeWordlistHolderTest, MergingTwoDocumentsAddsFrequenciesTextsAndNotes) {
  const std::map<std::u16string, int32_t> first = {{u"a", 3}, {u"b", 2}, {u"c", 1}};
  const std::map<std::u16string, int32_t> second = {{u"a", 1}, {u"b", 1}, {u"d", 2}};
  T_WholeWordlistHolder one(kListWordList), two(kListWordList);
  for (const auto& [w, f] : first) one.fWLWords->AddWord(w, f, 1);
  for (const auto& [w, f] : second) two.fWLWords->AddWord(w, f, 1);
  one.fStats->AddEntry(Text("/t/one.txt", 6, 3));
  two.fStats->AddEntry(Text("/t/two.txt", 4, 3));
  one.WordlistCounts = {6, 3, 3};
  two.WordlistCounts = {4, 3, 3};
  one.fNotes.Add(u"first");
  two.fNotes.Add(u"second");

  ASSERT_TRUE(one.MergeWith(two, "two.lst"));
  std::map<std::u16string, int32_t> expected = first;
  for (const auto& [w, f] : second) expected[w] += f;
  std::map<std::u16string, int32_t> merged;
  for (int32_t i = 0; i < one.fWLWords->Count(); ++i) merged[one.fWLWords->At(i)->data.fWord] += one.fWLWords->At(i)->data.fFreq;
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(one.fWLWords->Count(), 4);
  EXPECT_EQ(one.fStats->Count(), 2);
  // The first two counts are added, 6 + 4 and 3 + 3. The third is the number of rows after
  // merging, which is 4 and not 6, because a and b stand in both lists.
  EXPECT_EQ(one.WordlistCounts, (std::array<int32_t, 3>{10, 6, 4}));
  ASSERT_EQ(one.fNotes.Count(), 3);
  EXPECT_EQ(one.fNotes.Strings(0), u"first");
  // rfind from position 0 answers 0 only when the note begins with these words; what follows them
  // is left open.
  EXPECT_EQ(U8(one.fNotes.Strings(1)).rfind("merged with two.lst", 0), 0u);
  EXPECT_EQ(one.fNotes.Strings(2), u"second");
}

TEST_F(WholeWordlistHolderTest, MergingStopsAtTheFirstFailedListMergeAndSkipsTheNotes) {
  T_WholeWordlistHolder one(kListWordList), two(kListWordList);
  // Two texts against three: the rows have different numbers of frequencies, so the consistency
  // lists cannot be merged.
  one.fDetailedConsistencyList->SetNTexts(2);
  one.fDetailedConsistencyList->AddWord(u"a", {1, 1}, 2);
  two.fDetailedConsistencyList->SetNTexts(3);
  two.fDetailedConsistencyList->AddWord(u"b", {1, 0, 1}, 2);
  two.fStats->AddEntry(Text("/t/two.txt", 4, 3));
  one.fNotes.Add(u"first");
  EXPECT_FALSE(one.MergeWith(two, "two.lst"));
  EXPECT_EQ(one.fNotes.Count(), 1);
  // The other document had a text to give, so zero here means that its statistics were not merged
  // after the failure.
  EXPECT_EQ(one.fStats->Count(), 0);
  EXPECT_EQ(one.fDetailedConsistencyList->Count(), 1);

  TCorvaneholder notAWordListDocument({}, {}, {}, GetTextSettings(), false, false, nullptr, nullptr);
  EXPECT_FALSE(one.MergeWith(notAWordListDocument, "x"));
  // A document is not merged into itself, as it would be reading from the very lists it adds to.
  EXPECT_FALSE(one.MergeWith(one, "self"));
}

// --- Comparing two word lists ---

// A key-words document as the key-words engine hands it over.
class TComputingDocument : public TCorvaneholder {
public:
  // The list takes this document as its holder, so its rows arrive from a holder other than the
  // one that will end up with them.
  TComputingDocument() : TCorvaneholder({}, {}, {}, GetTextSettings(), false, false, nullptr, nullptr), fList(this) {}
  TKeyWordList fList;
};

TEST_F(WholeWordlistHolderTest, ComparedWordlistsRestoresFastMinimalProcessing) {
  // Both starting values are tried, since a run that simply left the setting off, or on, would
  // pass with one of them.
  for (const bool wasOn : {false, true}) {
    SetFastMinimalProcessing(kToolWordList, wasOn);
    bool onDuringTheRun = false;
    TKeyWordsComparisonRequest asked;
    SetKeyWordsComparisonProc([&](const TKeyWordsComparisonRequest& r) {
      onDuringTheRun = GetFastMinimalProcessing(kToolWordList);
      asked = r;
      auto computing = std::make_unique<TComputingDocument>();
      TKeyWordList& kw = computing->fList;
      kw.SetGridHeadings(CopyOfBaseHeadings(kListKeyWords));
      kw.AddKeyWord(KeyWord(u"cat", 5, 1, 9.5f));
      kw.AddKeyWord(KeyWord(u"the", 2, 80, -3.0f, true));
      kw.KWStats().AddEntry(Text("/t/study.txt", 50, 20));
      kw.wds_considered_for_Dice = {40, 60};
      kw.DiceCoefficient = 0.5f;  // 2 × 25 / (40 + 60)
      TKeyWordsComparison c;
      // fList points into the document that fDocument owns. Moving the unique_ptr hands over the
      // ownership and leaves the object where it is, so the pointer stays good as long as
      // fDocument keeps that document.
      c.fList = &kw;
      c.fDocument = std::move(computing);
      return c;
    });
    T_WholeWordlistHolder doc(kListWordList);
    TComparedWordlistsResult result;
    ASSERT_TRUE(doc.ComparedWordlists("/lists/study.lst", "/lists/reference.lst", result, 0)) << result.fMessage;
    EXPECT_TRUE(result.fSucceeded);
    EXPECT_TRUE(onDuringTheRun);
    EXPECT_EQ(GetFastMinimalProcessing(kToolWordList), wasOn);
    EXPECT_EQ(asked.fStudyFile, "/lists/study.lst");
    EXPECT_EQ(asked.fReferenceFile, "/lists/reference.lst");

    // The list now belongs to this document, with every row and the study statistics.
    TKeyWordList& kw = *doc.fKeywordsList;
    EXPECT_EQ(kw.Holder(), &doc);
    ASSERT_EQ(kw.Count(), 2);
    EXPECT_EQ(kw.KeywordData(0).word, u"cat");
    EXPECT_EQ(kw.KeywordData(1).RefFreq(), 80);
    EXPECT_EQ(kw.KWStats().Count(), 1);
    EXPECT_EQ(kw.GridHeadings().OfColumn(TKeyWordList::kColFreq)->fName, u"freq. in study");
    EXPECT_EQ(kw.GridHeadings().OfColumn(TKeyWordList::kColRefFreq)->fName, u"freq. in reference");
    ASSERT_EQ(doc.fNotes.Count(), 1);
    const std::string note = U8(doc.fNotes.Strings(0));
    // The callback sets no 25 anywhere: it is worked back from the coefficient, 0.5 × (40 + 60) /
    // 2.
    EXPECT_NE(note.find("\toverlap counts 25, 40 and 60: Dice coefficient = 0.500"), std::string::npos) << note;
  }
}

TEST_F(WholeWordlistHolderTest, FailedComparisonKeepsTheKeyWordsAndRestoresTheSetting) {
  SetFastMinimalProcessing(kToolWordList, false);
  T_WholeWordlistHolder doc(kListWordList);
  doc.fKeywordsList->AddKeyWord(KeyWord(u"kept", 1, 1, 1.0f));
  TComparedWordlistsResult result;
  EXPECT_FALSE(doc.ComparedWordlists("a.lst", "b.lst", result, 0));  // nothing installed
  EXPECT_FALSE(result.fMessage.empty());

  SetKeyWordsComparisonProc([](const TKeyWordsComparisonRequest&) {
    TKeyWordsComparison c;
    c.fError = "a.lst could not be read";
    return c;
  });
  EXPECT_FALSE(doc.ComparedWordlists("a.lst", "b.lst", result, 0));
  EXPECT_FALSE(result.fSucceeded);
  EXPECT_EQ(result.fMessage, "a.lst could not be read");
  EXPECT_EQ(GetFastMinimalProcessing(kToolWordList), false);
  // A failed comparison must not clear the list first; the key word from before is still there and
  // no note is added.
  ASSERT_EQ(doc.fKeywordsList->Count(), 1);
  EXPECT_EQ(doc.fKeywordsList->KeywordData(0).word, u"kept");
  EXPECT_TRUE(doc.fNotes.Empty());
}

// --- Small operations ---

TEST_F(WholeWordlistHolderTest, RankOrdersFollowTheFrequencyOrder) {
  T_WholeWordlistHolder doc(kListWordList);
  for (const auto& [w, f] : std::vector<std::pair<std::u16string, int32_t>>{{u"a", 5}, {u"b", 9}, {u"c", 1}, {u"d", 7}})
    doc.fWLWords->AddWord(w, f);
  ASSERT_TRUE(doc.ComputedRankOrdersOfWords());
  // One rank per row in the order added, counted from 0 for the highest frequency: 9 (b), 7 (d), 5
  // (a), 1 (c), so a is 2, b 0, c 3 and d 1.
  EXPECT_EQ(doc.fWLWords->fRankOrders, (std::vector<int32_t>{2, 0, 3, 1}));
}

TEST_F(WholeWordlistHolderTest, CreationTakesTheSettingsAndRegistersTheLists) {
  // The settings are stored before the document is made, because it takes them at creation.
  WS settings = GetWordlistSettings();
  settings.Set(WS::CaseSensitive, 1);
  SetWordlistSettings(settings);
  T_WholeWordlistHolder doc(kListWordList);
  EXPECT_EQ(doc.WordlistSettings, settings);
  EXPECT_TRUE(doc.fWLWords->CaseSensitive());
  EXPECT_EQ(doc.fCVBaseLists.size(), 6u);
  EXPECT_EQ(doc.GetWordList(kListWordList), doc.fWLWords.get());
  EXPECT_EQ(doc.GetWordList(kListIndex), doc.fIndexWords.get());
  EXPECT_FALSE(doc.fWLWords->GridHeadings().Empty());
  EXPECT_EQ(doc.StatsListOfDocument(), doc.fStats.get());

  // Putting in null gives the list back to the caller, who owns it from here. The document then
  // has one registered list fewer and cannot be saved as a word list.
  std::unique_ptr<TCVWordList> taken = doc.SetWordList(kListWordList, nullptr);
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(doc.GetWordList(kListWordList), nullptr);
  EXPECT_EQ(doc.fCVBaseLists.size(), 5u);
  TMemoryStream s;
  EXPECT_FALSE(doc.SaveToStream(s));  // no word list to write
}

TEST_F(WholeWordlistHolderTest, SettingsNotesTellTheStopListAndTheTagTreatment) {
  T_WholeWordlistHolder doc(kListWordList, nullptr, nullptr, false, true);
  // The counts and the tag mark are set by hand because no text is read here. They must be in
  // place before AddSettingsNotes, which makes its lines from them.
  doc.fWLWords->stoplist_types = 3;
  doc.fWLWords->stoplist_tokens = 7;
  doc.fWLWords->StoredListInfo().fCarriesTags = true;
  doc.SetDocumentTagTreatment(2);
  doc.AddSettingsNotes();
  const std::vector<std::u16string>& notes = doc.fNotes.Lines();
  for (const std::u16string want : {u"\t3 stop-list types removed", u"\t7 stop-list tokens removed",
                                    u"\ttag treatment: tags as suffixes"})
    EXPECT_NE(std::find(notes.begin(), notes.end(), want), notes.end()) << U8(want);
}

TEST_F(WholeWordlistHolderTest, ModifiedListsAreNamedByTheirTypes) {
  T_WholeWordlistHolder doc(kListWordList);
  EXPECT_EQ(doc.GetModifiedLists(), 0u);
  doc.fWLWords->AddWord(u"a", 1);
  doc.fStats->AddEntry(Text("/t/a.txt", 1, 1));
  // Exact equality also shows that the lists left alone set no bit.
  EXPECT_EQ(doc.GetModifiedLists(), (uint64_t{1} << kListWordList) | (uint64_t{1} << kListStatistics));
}

}  // namespace
}  // namespace corvane
