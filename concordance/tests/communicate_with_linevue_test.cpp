// Tests of the request file to the concordancer: its byte layout, the round trip, jump order,
// the check that the texts exist, and the chosen files a reader makes of it.
#include "concordance/communicate_with_linevue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "concordance/linevue_filenames.h"
#include "foundation/cv_file_details.h"
#include "foundation/statslist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "platform/settings/sharedstate.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Builds requests with TTellLinevueList, sends them through memory or a temporary file, reads them
// back with a second list and compares the two. Texts are entries of a statistics list attached to
// the sending list, and a jump names its text by zero-based place in that list. The attached list
// stays the property of the test, so it has to live until the request list is last used. Settings
// store, shared settings and message sink are global: SetUp installs them for one test and
// TearDown takes them out again. Questions about missing texts are answered from the sink's queue,
// so nothing waits for a user.
class TTellLinevueTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array rather
    // than a pointer to a literal.
    char pattern[] = "/tmp/tell-linevue-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    fStore = std::make_shared<TMemorySettingsStore>();
    // The store goes in before sharing is set up, and TearDown undoes them in the opposite order,
    // so shared settings are not left bound to a store that has been taken out.
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    // The sink is a member of the fixture, so TearDown must put the old one back before the
    // fixture dies; otherwise the global pointer would dangle.
    fOldSink = SetMessageSink(&fSink);
  }
  void TearDown() override {
    SetMessageSink(fOldSink);
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  // A statistics list of texts in the scratch folder; those named in existing are written.
  void AddTexts(TCVStatsList& stats, const std::vector<std::string>& names, const std::vector<std::string>& existing) {
    // A name given in names but not in existing becomes a listed text with no file behind it,
    // which is how the tests make missing texts. The five characters written below agree with
    // text_size.
    for (const std::string& n : names) {
      TOne_text_stats_rec r;
      r.filename = U16((fDir / n).string());
      r.text_size = 5;
      stats.AddEntry(r);
    }
    for (const std::string& n : existing) std::ofstream(fDir / n) << "text.";
  }

  static TLinevueInfoRec Word(std::u16string w, int32_t instances = 2, int32_t texts = 1) {
    TLinevueInfoRec r;
    r.word_details.s[0] = std::move(w);
    r.instances_to_find = instances;
    r.n_texts_to_get = texts;
    return r;
  }

  static std::vector<uint8_t> Bytes(TTellLinevueList& list) {
    TMemoryStream s;
    EXPECT_TRUE(list.SaveToStream(s));
    return s.Data();
  }

  fs::path fDir;
  std::shared_ptr<TMemorySettingsStore> fStore;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  // Lists made in a test body point to this holder. Locals are destroyed before the fixture, so
  // the holder outlives them.
  TCVBaseHolder fHolder;
};

TEST_F(TTellLinevueTest, ARequestWithoutStatisticsIsTheHeaderTheCountAndTheItems) {
  TTellLinevueList out(kToolKeyWords, kToolConcordancer);
  EXPECT_TRUE(out.AddWord(Word(u"ship", 7, 3)));
  EXPECT_FALSE(out.AddWord(Word(u"")));  // no word string: no item
  ASSERT_EQ(out.Count(), 1u);
  const std::vector<uint8_t> bytes = Bytes(out);
  // 40 header bytes, the count, 36 head bytes, then three counted strings ("ship", "", "").
  const size_t strings = (4 + 4 * 2) + 4 + 4;
  // "ship" takes 4 + 4 × 2 = 12 bytes and the empty strings 4 each, so the whole request is 40 + 4
  // + 36 + 20 = 100 bytes.
  ASSERT_EQ(bytes.size(), 40u + 4 + 36 + strings);
  // Numbers are stored low byte first, so one byte is enough to check a small value. The item
  // starts at 40 + 4 = 44.
  EXPECT_EQ(bytes[40], 1);                    // one item
  EXPECT_EQ(bytes[44 + 28], 7);               // instances to find
  EXPECT_EQ(bytes[44 + 32], 3);               // texts to get

  TTellLinevueList in(kToolConcordancer, kToolKeyWords);
  TMemoryStream s(bytes);
  ASSERT_TRUE(in.ReadFromStream(s, "request").Ok());
  EXPECT_EQ(in.TellLinevueStats, nullptr);
  ASSERT_EQ(in.Count(), 1u);
  EXPECT_EQ(in.InfoItem(0).data.word_details.s[0], u"ship");
  EXPECT_EQ(in.InfoItem(0).data.instances_to_find, 7);
}

TEST_F(TTellLinevueTest, StatisticsContextWordsAndJumpsGoThereAndBack) {
  TCVStatsList stats(&fHolder, CurrentSignature(kToolKeyWords));
  AddTexts(stats, {"a.txt", "b.txt"}, {});
  TTellLinevueList out(kToolKeyWords, kToolConcordancer);
  out.AttachStats(&stats);
  out.inclusions.set_include_stats(true);
  out.inclusions.set_include_context_words(true);
  out.inclusions.set_include_jumps(true);
  TLinevueInfoRec r = Word(u"sea");
  r.context_words = std::make_unique<TContextWideStringList>();
  r.context_words->Items = {u"blue", u"deep"};
  r.jumplist = std::make_unique<TLinevueJumpToList>();
  // The positions are out of order and straddle the signed limit: compared as signed numbers,
  // 0x80000000 would be negative and come first.
  r.jumplist->Items = {{1, 0x80000000u}, {0, 0x7FFFFFFFu}, {1, 12}};
  out.AddWord(std::move(r));
  TLinevueInfoRec one = Word(u"ship");
  one.jumplist = std::make_unique<TLinevueJumpToList>();
  one.jumplist->Items = {{1, 0xFFFFFFF0u}};
  out.AddWord(std::move(one));
  ASSERT_TRUE(out.SavedToTempfile());
  const TResult<std::string> name = out.TempFilename();
  ASSERT_TRUE(name.Ok());
  EXPECT_EQ(fs::path(name.Value()).filename().string(),
            Tool_Name(kToolKeyWords) + "_" + Tool_Name(kToolConcordancer) + ".tell_linevue");

  // The temporary file is named after the two tools in order, so the reader is built with the same
  // pair in the same order as the writer.
  TTellLinevueList in(kToolKeyWords, kToolConcordancer);
  ASSERT_TRUE(in.ReadFromTempfile());
  ASSERT_NE(in.TellLinevueStats, nullptr);
  EXPECT_EQ(in.TellLinevueStats->Count(), 2);
  EXPECT_TRUE(in.inclusions.free_stats());
  ASSERT_EQ(in.Count(), 2u);
  const TLinevueInfoRec& sea = in.InfoItem(0).data;
  EXPECT_EQ(sea.context_words->Items, (std::vector<std::u16string>{u"blue", u"deep"}));
  // Ascending unsigned positions: 0x80000000 after 0x7FFFFFFF.
  const std::vector<TLinevueJumpTo> sorted = {{1, 12}, {0, 0x7FFFFFFFu}, {1, 0x80000000u}};
  EXPECT_EQ(sea.jumplist->Items, sorted);
  // Text numbers come in order of first appearance in the sorted jumps and without repeats: 1, 0,
  // 1 gives 1, 0.
  EXPECT_EQ(sea.jumplist->Filenumbers(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(in.InfoItem(1).data.jumplist->Count(), 1);
  EXPECT_EQ(in.InfoItem(1).data.word_details.s[0], u"ship");
}

TEST_F(TTellLinevueTest, ACutOrDamagedRequestReadsFalseAndKeepsWhatTheListHad) {
  TCVStatsList stats(&fHolder, CurrentSignature(kToolKeyWords));
  AddTexts(stats, {"a.txt"}, {});
  TTellLinevueList out(kToolKeyWords, kToolConcordancer);
  out.AttachStats(&stats);
  out.inclusions.set_include_stats(true);
  out.inclusions.set_include_jumps(true);
  TLinevueInfoRec r = Word(u"sea");
  r.jumplist = std::make_unique<TLinevueJumpToList>();
  r.jumplist->Items = {{0, 5}};
  out.AddWord(std::move(r));
  const std::vector<uint8_t> bytes = Bytes(out);
  TTellLinevueList in(kToolKeyWords, kToolConcordancer);
  // This item must survive each failed read below, so a read may replace the list's contents only
  // once the whole request has been accepted.
  in.AddWord(Word(u"kept"));
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    EXPECT_FALSE(in.ReadFromStream(s, "request").Ok()) << "cut at " << cut;
    ASSERT_EQ(in.Count(), 1u);
    EXPECT_EQ(in.InfoItem(0).data.word_details.s[0], u"kept");
  }
  // A jump count larger than the file can hold.
  std::vector<uint8_t> huge = bytes;
  // Counting back from the end avoids having to know the length of the statistics. The three
  // string counts take 3 × 4 bytes, "sea" 6, the jump 8 and its count 4.
  const size_t jumpCountAt = bytes.size() - (8 + 4) - 3 * 4 - 6;  // before the one jump and the strings
  // Setting the high byte turns the count 1 into 0x7F000001, over two thousand million jumps,
  // which must be refused.
  huge[jumpCountAt + 3] = 0x7F;
  TMemoryStream s(huge);
  EXPECT_FALSE(in.ReadFromStream(s, "request").Ok());
}

TEST_F(TTellLinevueTest, CheckWhetherAllFilesExist) {
  TTellLinevueList list(kToolKeyWords, kToolConcordancer);
  // With no statistics attached the answer is -1, which keeps "nothing to check" apart from 0, "do
  // not go on".
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), -1);

  TCVStatsList all(&fHolder, CurrentSignature(kToolKeyWords));
  AddTexts(all, {"a.txt", "b.txt"}, {"a.txt", "b.txt"});
  list.AttachStats(&all);
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), 2);
  EXPECT_EQ(fSink.Count(), 0u);

  TCVStatsList some(&fHolder, CurrentSignature(kToolKeyWords));
  AddTexts(some, {"c.txt", "d.txt", "e.txt", "f.txt", "g.txt"}, {"c.txt", "d.txt", "e.txt"});
  list.AttachStats(&some);
  // Answers are queued before the call that asks. Three of the five texts exist, so No gives 3 and
  // Yes gives 0.
  fSink.QueueAnswer(kAnswerNo);  // do not cancel
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), 3);
  fSink.QueueAnswer(kAnswerYes);  // cancel
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), 0);
  ASSERT_EQ(fSink.Count(), 2u);
  EXPECT_TRUE(fSink.Records()[0].question);

  // Clearing restarts the record numbers, so records 0 and 1 below belong to the list with no file
  // found and to the empty list. Both get a plain message, as there is nothing to go on with.
  fSink.Clear();
  TCVStatsList none(&fHolder, CurrentSignature(kToolKeyWords));
  AddTexts(none, {"h.txt"}, {});
  list.AttachStats(&none);
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), 0);
  TCVStatsList empty(&fHolder, CurrentSignature(kToolKeyWords));
  list.AttachStats(&empty);
  EXPECT_EQ(list.CheckWhetherAllFilesExist(), 0);
  ASSERT_EQ(fSink.Count(), 2u);
  EXPECT_FALSE(fSink.Records()[0].question);
  EXPECT_FALSE(fSink.Records()[1].question);
}

TEST_F(TTellLinevueTest, TheReaderMakesChosenFilesWithTheirJumps) {
  TCVStatsList stats(&fHolder, CurrentSignature(kToolKeyWords));
  AddTexts(stats, {"a.txt", "b.txt", "gone.txt"}, {"a.txt", "b.txt"});
  TTellLinevueList out(kToolKeyWords, kToolConcordancer);
  out.AttachStats(&stats);
  // One text is missing and no answer is queued; getting 2 and not 0 shows that the sink's default
  // answer does not cancel.
  ASSERT_EQ(out.CheckWhetherAllFilesExist(), 2);
  fSink.Clear();
  out.inclusions.set_include_stats(true);
  out.inclusions.set_include_jumps(true);
  TLinevueInfoRec r = Word(u"sea");
  r.jumplist = std::make_unique<TLinevueJumpToList>();
  // Four of these meet a different end: {0, 9} and {1, 40} are kept, {2, 3} names the missing text
  // and {7, 1} no text at all. The position 0xFFFFFFFF is dropped although its text exists.
  r.jumplist->Items = {{1, 40}, {0, 9}, {1, 0xFFFFFFFFu}, {2, 3}, {7, 1}};
  out.AddWord(std::move(r));
  TLinevueInfoRec s2 = Word(u"ship");
  s2.jumplist = std::make_unique<TLinevueJumpToList>();
  s2.jumplist->Items = {{1, 20}};
  out.AddWord(std::move(s2));

  const std::unique_ptr<TCVFileDetails> files = out.OtherToolRequestFiles();
  // gone.txt is not found and text 7 is not in the list.
  ASSERT_EQ(files->FileCount(), 2);
  const auto jumpsOf = [&](const std::string& name) -> std::vector<uint32_t> {
    for (int i = 0; i < files->FileCount(); ++i)
      if (files->Files()[static_cast<size_t>(i)].short_name == name) return files->Files()[static_cast<size_t>(i)].jumps;
    ADD_FAILURE() << name << " missing";
    return {};
  };
  EXPECT_EQ(jumpsOf("a.txt"), (std::vector<uint32_t>{9}));
  // Jumps of both words are pooled for each text and sorted: 40 from "sea" and 20 from "ship"
  // become 20, 40.
  EXPECT_EQ(jumpsOf("b.txt"), (std::vector<uint32_t>{20, 40}));

  // Without jumps every found text is a chosen file.
  out.inclusions.set_include_jumps(false);
  EXPECT_EQ(out.OtherToolRequestFiles()->FileCount(), 2);
  // One jump list only, unsorted.
  TLinevueJumpToList subset;
  subset.Items = {{1, 50}, {1, 5}};
  const std::unique_ptr<TCVFileDetails> part = out.SubSetOfOtherToolRequestFiles(subset);
  ASSERT_EQ(part->FileCount(), 1);
  // The subset keeps the order of the given list, unlike the pooled request above, which sorts.
  EXPECT_EQ(part->Files()[0].jumps, (std::vector<uint32_t>{50, 5}));
}

TEST_F(TTellLinevueTest, TheConcordancersOwnRequestCarriesItsSourceTexts) {
  TLinevueFilenamelist texts(&fHolder);
  TChosenFileDetailsFullRec a(TChosenFile_BaseRec::NewFile(), fDir.string());
  a.short_name = "a.txt";
  texts.AddChosenFile(0, a);
  TChosenFileDetailsFullRec b = a;
  b.short_name = "b.txt";
  texts.AddChosenFile(1, b);
  TTellLinevueList out(kToolConcordancer, kToolConcordancer);
  out.AttachStats(&texts);
  out.inclusions.set_include_stats(true);
  out.inclusions.set_called_by(kToolConcordancer);
  out.AddWord(Word(u"sea"));
  const std::vector<uint8_t> bytes = Bytes(out);

  TTellLinevueList in(kToolConcordancer, kToolConcordancer);
  TMemoryStream s(bytes);
  ASSERT_TRUE(in.ReadFromStream(s, "request").Ok());
  // The statistics come back as the source-text type that was attached, not as a plain statistics
  // list; the cast gives null otherwise.
  auto* read = dynamic_cast<TLinevueFilenamelist*>(in.TellLinevueStats);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Count(), 2);
  // Source texts become chosen files whether found or not, without jumps.
  EXPECT_EQ(in.OtherToolRequestFiles()->FileCount(), 2);
}

}  // namespace
}  // namespace corvane
