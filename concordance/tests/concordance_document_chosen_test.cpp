// The concordance over chosen texts: three small texts, one of them inside a zip archive, give the
// lines expected by hand; limits, texts without hits, texts that cannot be read, stops, the sort
// of the settings' stages, batch results in an archive, the listing of the texts and the word
// checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "concordance/concordance_document.h"
#include "concordance/tests/concordance_document_test_support.h"
#include "foundation/batch_procs.h"
#include "foundation/batch_zip.h"
#include "foundation/chosen_zip.h"
#include "foundation/shared_chosen_files.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using C = TConcSettingsRec32;

// One line as (text's file name without folder, word number, search word, byte position).
using TLineSeen = std::tuple<std::string, int32_t, std::u16string, int64_t>;

// Pure ASCII, so a character index is also a byte position: the hits start at bytes 4 and 36, and
// the text is 39 bytes long. Changing a text here means changing the literal word numbers,
// positions and counts in the tests below.
const std::u16string kOne = u"the cat sat on the mat with another cat";  // cat: words 2 and 9
// The hits start at byte 2 (dog) and byte 12 (cat).
const std::u16string kTwo = u"a dog and a cat";                          // dog 2, cat 5
const std::u16string kThree = u"nothing here at all";                    // no hit

// Fixture shared by most tests below: it writes the small texts to the scratch folder, chooses
// them plain or zipped, and turns a finished concordance into values that compare with ==.
class ConcordanceOverChosenTexts : public ConcordanceDocumentEnvironment {
 protected:
  // The batch record is shared by the whole process, so it is reset both before and after a test.
  // The base is set up first and torn down last.
  void SetUp() override {
    ConcordanceDocumentEnvironment::SetUp();
    ResetBatchProcedures();
  }
  void TearDown() override {
    ResetBatchProcedures();
    ConcordanceDocumentEnvironment::TearDown();
  }

  void AddPlain(TSharedChosenFilesClass& chosen, const std::string& name, std::u16string_view text) {
    // The ASSERT below leaves just this helper; the calling test goes on after a failure here.
    const TChosenFileDetailsFullRec r = WriteText(name, text);
    ASSERT_TRUE(chosen.ToolAddAFile(r.FullFilename())) << name;
  }
  // The text written, packed alone into name + ".zip", and chosen as that archive's member.
  std::string AddZipped(TSharedChosenFilesClass& chosen, const std::string& name, std::u16string_view text) {
    // The packed copy has another name than the text, so it can stay in the scratch folder without
    // being taken for the text itself.
    const std::string packed = fScratch / ("packed_" + name);
    std::string bytes;
    // Each UTF-16 unit is cut to one byte, which keeps the text intact for ASCII only. Texts with
    // other characters need another way of writing.
    for (const char16_t c : text) bytes += static_cast<char>(c);
    TScratchFolder::Write(packed, bytes);
    const std::string archive = fScratch / (name + ".zip");
    const std::string member = fScratch / name;
    std::error_code ec;
    // The bytes are copied to a file with the text's own name before zipping, so that the
    // archive's member is called "two.txt" and not "packed_two.txt".
    fs::copy_file(packed, member, fs::copy_options::overwrite_existing, ec);
    EXPECT_TRUE(ZipFilesAtomically(archive, {member}, "texts"));
    // Once zipped, the loose file goes, so the text can be read under this name from the archive
    // alone.
    fs::remove(member, ec);
    const auto members = ListZipMembers(archive);
    EXPECT_TRUE(members);
    // EXPECT does not end the function, so this guard keeps the indexing below from reading a
    // member that is not there. The archive is then not added to the chosen texts.
    if (!members || members.Value().size() != 1) return archive;
    // The record is filled by hand: the entry locates the member inside the archive, the size and
    // short name are those of the text, and the path passed along is the archive's.
    TChosenFile_BaseRec rec = TChosenFile_BaseRec::NewFile();
    rec.zip_entry = members.Value()[0].entry;
    rec.size = members.Value()[0].size;
    rec.short_name = name;
    EXPECT_TRUE(chosen.AddedAFile(rec, archive));
    return archive;
  }
  // one.txt and three.txt plain, two.txt inside two.txt.zip.
  void ThreeTexts(TSharedChosenFilesClass& chosen) {
    // The order matters: tests read fChosen.Files() by index, with 0 for one.txt, 1 for the zipped
    // two.txt and 2 for three.txt.
    AddPlain(chosen, "one.txt", kOne);
    AddZipped(chosen, "two.txt", kTwo);
    AddPlain(chosen, "three.txt", kThree);
  }

  // A slash separates search words, so "cat/dog" gives two items, numbered in the order typed. A
  // request keeps a pointer to the result, so the items must outlive the run.
  static TSearchWordItems Words(std::u16string_view typed) {
    TSearchWordItems items;
    items.AddedSearchWords(typed);
    return items;
  }

  // The lines as seen, in a fixed order.
  static std::vector<TLineSeen> Lines(const T_WholeLinevueHolder& doc) {
    // The list has its own sort order, which depends on the settings. Sorting the tuples by file
    // name and then word number makes the comparison independent of it.
    std::vector<TLineSeen> seen;
    for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i) {
      const TConcordanceEntry& line = *doc.fConcordanceList->At(i);
      // A zipped text's source name ends in "two.txt.zip/two.txt", so taking the last path part
      // gives "two.txt", just as for a plain file.
      const std::string name = fs::path(U8(doc.fConcordanceList->SourceTextName(line))).filename().string();
      seen.emplace_back(name, line.fData.base.word_num, doc.PlainSearchWord(line.fData.base.sw_number),
                        line.fData.base.byte_position);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  }

  // Looks for a part of a line, so a test can name the words it cares about without repeating the
  // whole note.
  static bool NotesHold(const T_WholeLinevueHolder& doc, std::u16string_view text) {
    for (const std::u16string& line : doc.fNotes.Lines())
      if (line.find(text) != std::u16string::npos) return true;
    return false;
  }

  void SetEntriesWanted(int32_t n) {
    // Works on a copy of the current settings and stores it back, so the other settings keep their
    // values.
    TConcSettingsRec32 c = GetConcSaveRec();
    c.Set(C::EntriesWantedPerSw, n);
    SetConcSaveRec(c);
  }

  TSharedChosenFilesClass fChosen{false, {}, kToolKeyWords};
};

// Gives the position expected of a hit. Starting from 5 skips the first cat of kOne at byte 4 and
// finds the one at 36.
size_t At(std::u16string_view text, std::u16string_view word, size_t from = 0) { return text.find(word, from); }

TEST_F(ConcordanceOverChosenTexts, ThreeTextsGiveTheLinesOfEachWithTheirTextsPositionsAndSearchWords) {
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat/dog");
  TConcordanceRunRequest request;
  request.search_items = &words;
  // Starts at -1 so that the 0 checked below proves the run set it.
  int32_t converted = -1;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted)) << doc.LastError();
  EXPECT_EQ(converted, 0);

  const std::vector<TLineSeen> expected = {
      {"one.txt", 2, u"cat", static_cast<int64_t>(At(kOne, u"cat"))},
      {"one.txt", 9, u"cat", static_cast<int64_t>(At(kOne, u"cat", 5))},
      {"two.txt", 2, u"dog", static_cast<int64_t>(At(kTwo, u"dog"))},
      {"two.txt", 5, u"cat", static_cast<int64_t>(At(kTwo, u"cat"))},
  };
  EXPECT_EQ(Lines(doc), expected);
  // The counts stand in the order of the typed search words: cat has two hits in one.txt and one
  // in two.txt, dog has one.
  EXPECT_EQ(doc.SwsFoundCounter(), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(doc.fSWs.GetPtr(0)->fHits, 3);

  // The zipped text is a source text under its archive's name; the texts hold their words and hits.
  const TLinevueFilenamelist& texts = *doc.fTextFilesWithSearchWord;
  ASSERT_EQ(texts.Count(), 2);
  // A text in an archive is looked up by the archive's path, a slash and the member's name.
  const int32_t zipped = texts.IndexOfAFilename(U16(fScratch / "two.txt.zip" + "/two.txt"));
  ASSERT_GE(zipped, 0);
  EXPECT_EQ(texts.GetEntryRecPlus(zipped, false).words_in_source_file, 5);
  EXPECT_EQ(texts.GetEntryRecPlus(zipped, false).other_data.hits_this_file(), 2);
  // The text without hits is listed, with its words, and named in the notes.
  ASSERT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 1);
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->GetFileRec(0).filename, U16(fScratch / "three.txt"));
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->GetFileRec(0).old.wordcount(), 4);
  EXPECT_EQ(doc.fLastRun.without_hits, 1);
  EXPECT_EQ(doc.fLastRun.searched, 3);
  EXPECT_FALSE(doc.fLastRun.stopped);

  // The chosen texts learn their hits and words.
  const std::vector<int32_t> hits = {fChosen.Files()[0].hits, fChosen.Files()[1].hits, fChosen.Files()[2].hits};
  const std::vector<int32_t> wordCounts = {fChosen.Files()[0].words, fChosen.Files()[1].words,
                                           fChosen.Files()[2].words};
  EXPECT_EQ(hits, (std::vector<int32_t>{2, 2, 0}));
  // The counts are 9, 5 and 4. A text without hits still gets its word count.
  EXPECT_EQ(wordCounts, (std::vector<int32_t>{WordsIn(kOne), WordsIn(kTwo), WordsIn(kThree)}));
  EXPECT_EQ(fChosen.Files()[1].contents_kind, kContentsZipEntry);

  // Notes: the texts computed, the lines, each search word's share; the follow-up lists exist.
  EXPECT_TRUE(NotesHold(doc, u"based on 3 files"));
  EXPECT_TRUE(NotesHold(doc, u"concordance: 4 found"));
  // The share is taken of the lines found for both words together: 3 of 4 is 75 percent, 1 of 4 is
  // 25.
  EXPECT_TRUE(NotesHold(doc, u"3 entries found for cat = 75.00%"));
  EXPECT_TRUE(NotesHold(doc, u"1 entries found for dog = 25.00%"));
  EXPECT_TRUE(doc.work_done.Plot_computed);
  // The plot has one row for each pair of text and search word with hits, not one per hit: the two
  // cats of one.txt share a row.
  EXPECT_EQ(doc.fConcPlotList->Count(), 3);  // one-cat, two-cat, two-dog
  EXPECT_TRUE(doc.work_done.Patterns_computed);
  EXPECT_NE(doc.SuggestedFilename.find("cat, dog"), std::string::npos);

  // The whole run reads back from its file.
  const std::string file = fScratch / "run.cnc";
  ASSERT_TRUE(doc.SaveToFile(file, 0, 0, 0)) << doc.LastError();
  // A fresh document is used for reading, so whatever it shows can have come from the file alone.
  T_WholeLinevueHolder back;
  ASSERT_TRUE(back.ReadWholeFromFile(file, kToolKeyWords).read_ok) << back.LastError();
  EXPECT_EQ(Lines(back), expected);
  EXPECT_EQ(back.fTextFilesWithoutSearchWord->Count(), 1);
}

TEST_F(ConcordanceOverChosenTexts, TheLinesWantedEndTheRunBetweenTexts) {
  // One line wanted per search word: the first text gives it and no later text is searched.
  SetEntriesWanted(1);
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(Lines(doc), (std::vector<TLineSeen>{{"one.txt", 2, u"cat", 4}}));
  EXPECT_TRUE(doc.fLastRun.limit_reached);
  // one.txt holds a second cat at word 9, which is dropped because the limit was already met. As
  // three.txt was never searched, it may not be listed as a text without hits either.
  EXPECT_EQ(doc.fLastRun.searched, 1);
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 0);
  EXPECT_TRUE(NotesHold(doc, u"entries: your preset limit of 1 was reached"));
  // Reaching the limit is a normal end and must not be noted as a stop by the user.
  EXPECT_FALSE(NotesHold(doc, u"stopped"));

  // Two search words: two lines wanted in all, found in the first two texts.
  TSearchWordItems two = Words(u"cat/dog");
  request.search_items = &two;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  // The limit counts per search word: the second cat of one.txt and the cat of two.txt are left
  // out because cat already has its line, while dog still lacks one and so takes the run on to
  // two.txt.
  EXPECT_EQ(Lines(doc), (std::vector<TLineSeen>{{"one.txt", 2, u"cat", 4}, {"two.txt", 2, u"dog", 2}}));
  EXPECT_EQ(doc.fLastRun.searched, 2);
}

TEST_F(ConcordanceOverChosenTexts, AStopAfterTheFirstTextKeepsItsLinesAndSaysSoInTheNotes) {
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat/dog");
  TConcordanceRunRequest request;
  request.search_items = &words;
  // The stop is asked for from inside the run, at the first progress report. This kind of stop
  // lets the text in hand finish, so both cats of one.txt are kept.
  request.progress = [](int32_t, std::u16string_view) { SetPanicState(kStopAfterFile); };
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(Lines(doc), (std::vector<TLineSeen>{{"one.txt", 2, u"cat", 4}, {"one.txt", 9, u"cat", 36}}));
  EXPECT_TRUE(doc.fLastRun.stopped);
  EXPECT_EQ(doc.fLastRun.searched, 1);
  EXPECT_EQ(doc.fTextFilesWithSearchWord->Count(), 1);
  EXPECT_TRUE(NotesHold(doc, u"stopped: 1 / 3"));
  EXPECT_TRUE(NotesHold(doc, u"based on 1 files"));
  // The texts not reached learnt nothing.
  EXPECT_EQ(fChosen.Files()[1].hits, 0);
  // The word count tells a text not reached from one searched in vain: -1 means not counted,
  // whereas three.txt after a full run has 0 hits and 4 words.
  EXPECT_EQ(fChosen.Files()[1].words, -1);
}

TEST_F(ConcordanceOverChosenTexts, ATextThatCannotBeReadIsReportedAndTheRunGoesOnWithTheOthers) {
  AddPlain(fChosen, "one.txt", kOne);
  AddPlain(fChosen, "gone.txt", u"a cat that goes");
  AddZipped(fChosen, "two.txt", kTwo);
  // Removed after it was chosen, so that choosing succeeds and the failure comes when the run
  // opens it. The text contains a cat, so a line would show up if it were read after all.
  fs::remove(fScratch / "gone.txt");
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(Lines(doc), (std::vector<TLineSeen>{
                            {"one.txt", 2, u"cat", 4}, {"one.txt", 9, u"cat", 36}, {"two.txt", 5, u"cat", 12}}));
  EXPECT_EQ(doc.fLastRun.failed, 1);
  EXPECT_EQ(doc.fLastRun.searched, 2);
  // The failure is reported to the message sink by file name, while the run itself still returns
  // success.
  EXPECT_NE(fSink.LastText().find("gone.txt"), std::string::npos);
  EXPECT_TRUE(NotesHold(doc, u"based on 2 files"));
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 0);  // not read is not without hits
}

TEST_F(ConcordanceOverChosenTexts, NoTextsOrNoSearchWordsAreRefusedAndLeaveTheListsAsTheyWere) {
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  // A good run comes first, so that there are lines and lists which a refused run could damage.
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  const std::vector<TLineSeen> before = Lines(doc);
  ASSERT_EQ(before.size(), 3u);

  TSharedChosenFilesClass none(false, {}, kToolKeyWords);
  EXPECT_FALSE(doc.MakeConcordance(none, request, converted));
  EXPECT_FALSE(doc.LastError().empty());
  EXPECT_EQ(Lines(doc), before);
  // This is three.txt from the first run, so the list of texts without hits survives the refusal
  // too.
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 1);

  TSearchWordItems empty;
  request.search_items = &empty;
  EXPECT_FALSE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(Lines(doc), before);
  // The document still holds cat as its one search word: the empty items are turned down before
  // they replace the old ones.
  EXPECT_EQ(doc.fSWs.Count(), 1);
}

TEST_F(ConcordanceOverChosenTexts, ASecondRunStartsFromAnEmptyConcordance) {
  // Its lines would otherwise keep numbers of search words that the second run replaced.
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems cats = Words(u"cat"), dogs = Words(u"dog");
  TConcordanceRunRequest request;
  request.search_items = &cats;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  request.search_items = &dogs;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(Lines(doc), (std::vector<TLineSeen>{{"two.txt", 2, u"dog", 2}}));
  EXPECT_EQ(doc.fSWs.Count(), 1);
  EXPECT_EQ(doc.fTextFilesWithSearchWord->Count(), 1);
  // For dog, both one.txt and three.txt are without hits, so the first run's entry for one.txt as
  // a text with hits has to be gone.
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 2);
  EXPECT_EQ(doc.SwsFoundCounter(), std::vector<int32_t>{1});
}

TEST_F(ConcordanceOverChosenTexts, DuplicateLinesAreRemovedWhenAskedAndTheCountsFollow) {
  // The same text chosen twice under two names gives every line twice.
  AddPlain(fChosen, "one.txt", kOne);
  AddPlain(fChosen, "copy.txt", kOne);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(doc.fConcordanceList->Count(), 4);
  request.remove_duplicates = true;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(doc.fConcordanceList->Count(), 2);
  // The counter is taken after the removal. Two texts with two cats each give 4 lines, of which 2
  // remain, and both the counter and the notes must say 2.
  EXPECT_EQ(doc.SwsFoundCounter(), std::vector<int32_t>{2});
  EXPECT_TRUE(NotesHold(doc, u"concordance: 2 found"));
}

TEST_F(ConcordanceOverChosenTexts, SwitchesTheRequestLeavesOpenAreTheSharedSettings) {
  AddPlain(fChosen, "one.txt", kOne);
  AddPlain(fChosen, "copy.txt", kOne);
  std::vector<std::string> opened;
  // Stands in for starting a real program: it notes the last argument and reports success, so
  // nothing is opened on the machine running the test.
  SetProgramStarter([&opened](const std::vector<std::string>& argv) {
    opened.push_back(argv.empty() ? std::string() : argv.back());
    return TStatus{};
  });
  TSearchWordItems words = Words(u"cat");
  struct TCase {
    bool shared;                // all three shared switches
    std::optional<bool> asked;  // the request's own answer, for all three
    bool on;                    // what the run does
  };
  // An unset answer falls back to the shared switch, as in the first two rows. The last two show
  // that the request's own answer wins in both directions, off over on and on over off.
  const TCase cases[] = {{false, std::nullopt, false}, {true, std::nullopt, true}, {true, false, false},
                         {false, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.shared) + " " + (c.asked ? std::to_string(*c.asked) : "unset"));
    SetRemoveDuplicatesAutomatically(c.shared);
    SetCarryoutProcedureTagBoolean(T_WholeLinevueHolder::kTimelineProcedure, c.shared);
    SetPostProcessSaveFilenames(c.shared);
    opened.clear();
    // A new document for each case, so that a timeline or list computed in an earlier case cannot
    // pass for this one's.
    T_WholeLinevueHolder doc;
    TConcordanceRunRequest request;
    request.search_items = &words;
    request.remove_duplicates = c.asked;
    request.timeline_wanted = c.asked;
    request.list_texts = c.asked;
    int32_t converted = 0;
    ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted)) << doc.LastError();
    // The same text under two names: every line twice, unless duplicates go.
    EXPECT_EQ(doc.fConcordanceList->Count(), c.on ? 2 : 4);
    EXPECT_EQ(doc.work_done.Timeline_computed, c.on);
    EXPECT_EQ(opened.size(), c.on ? 1u : 0u);
  }
  // The starter holds a reference to the local list opened, so it is taken out before that list
  // goes.
  SetProgramStarter({});
}

TEST_F(ConcordanceOverChosenTexts, TagContextItemsTakeTheTextsLanguageAndLeaveTheLinesAsTheyAre) {
  ThreeTexts(fChosen);
  TTextsett_rec32 text = GetTextSettings();
  // The tag items below start with a different language id, so finding this value on them
  // afterwards shows that the run wrote it into the caller's items.
  text.Set(TTextsett_rec32::LCID, 0x0809);
  SetTextSettings(text);
  TSearchWordItems words = Words(u"cat/dog");
  std::vector<TLineSeen> without;
  {
    T_WholeLinevueHolder doc;
    TConcordanceRunRequest request;
    request.search_items = &words;
    int32_t converted = 0;
    ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
    without = Lines(doc);
  }
  T_WholeLinevueHolder doc;
  TSearchWordItems tags = Words(u"<chapter>");
  tags.SetLCID(0x0407);
  TConcordanceRunRequest request;
  request.search_items = &words;
  request.tag_context_items = &tags;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_EQ(tags.LCID(), 0x0809u);
  EXPECT_EQ(Lines(doc), without);
  // Without this count, two empty results would also compare as equal and the test would prove
  // nothing.
  EXPECT_EQ(without.size(), 4u);
}

TEST_F(ConcordanceOverChosenTexts, CoOccurrenceChecksWithoutLimitsTakeTheSharedOnes) {
  // The check refuses words while a stop is pending, so the state is set to running first.
  SetPanicState(kRunOn);
  EXPECT_TRUE(T_WholeLinevueHolder::WordPassesMutualChecks(u"anything", 1, 1));
  // The limits come in pairs with the maximum first: word length 10 and 3, frequency 100 and 2,
  // number of texts 5 and 1. Before this call no limits are set and a word used once passes.
  SetSpanlinkMutualChecks({10, 3, 100, 2, 5, 1});
  // cat sits exactly on the three minimums, 3 letters, frequency 2 and 1 text, so the lower bounds
  // are inclusive.
  EXPECT_TRUE(T_WholeLinevueHolder::WordPassesMutualChecks(u"cat", 2, 1));
  EXPECT_FALSE(T_WholeLinevueHolder::WordPassesMutualChecks(u"ox", 2, 1));
  EXPECT_FALSE(T_WholeLinevueHolder::WordPassesMutualChecks(u"cat", 101, 1));
  EXPECT_FALSE(T_WholeLinevueHolder::WordPassesMutualChecks(u"cat", 2, 6));
}

TEST_F(ConcordanceOverChosenTexts, TheLinesAreSortedByTheSettingsStagesInTheDirectionTheyShow) {
  // Stage 1 the file name (descending), stage 2 the word number (descending).
  TConcSettingsRec32 c = GetConcSaveRec();
  c.Set(C::SortStages, 0, TConcordanceList::kSortFilename);
  c.Set(C::SortStages, 1, TConcordanceList::kSortWordNumber);
  // The third stage repeats the second. Lines equal in file name and word number stay equal here,
  // so it cannot change the order.
  c.Set(C::SortStages, 2, TConcordanceList::kSortWordNumber);
  SetConcSaveRec(c);
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat/dog");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  // The rows are read straight from the list, since Lines() would sort them and hide the order
  // under test.
  std::vector<std::pair<std::string, int32_t>> rows;
  for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i) {
    const TConcordanceEntry& line = *doc.fConcordanceList->At(i);
    rows.emplace_back(fs::path(U8(doc.fConcordanceList->SourceTextName(line))).filename().string(),
                      line.fData.base.word_num);
  }
  // The archive's member ("…/two.txt.zip/two.txt") sorts after "…/one.txt".
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int32_t>>{
                      {"two.txt", 5}, {"two.txt", 2}, {"one.txt", 9}, {"one.txt", 2}}));
  // The settings say what the rows show: a sort again gives the same order.
  EXPECT_FALSE(doc.fConcordanceList->GetSortAscending(0));
  EXPECT_FALSE(doc.fConcordanceList->GetSortAscending(1));
  // Sorting again must not flip the direction: two.txt's word 5 stays first and one.txt's word 2
  // stays last.
  doc.fConcordanceList->CompleteResort(doc.fConcordanceList->MainWordColumn());
  EXPECT_EQ(doc.fConcordanceList->At(0)->fData.base.word_num, 5);
  EXPECT_EQ(doc.fConcordanceList->At(3)->fData.base.word_num, 2);
}

// A batch run over one.txt (a file twenty years old), two.txt (zipped) and three.txt, one line
// wanted per search word, its results zipped into batch/cats.zip; each result read back.
class ConcordanceBatch : public ConcordanceOverChosenTexts {
 protected:
  // One member of the result archive: its name, its file date as a Julian day, and the concordance
  // read back from it.
  struct TResultRead {
    std::string name;
    double modified = 0;
    std::unique_ptr<T_WholeLinevueHolder> doc;
  };

  // Uses ASSERT throughout, which ends this function but not the test, so tests call it inside
  // ASSERT_NO_FATAL_FAILURE. It does not reset the batch record, so a test may prepare that
  // beforehand.
  void RunBatch() {
    SetEntriesWanted(1);
    const TChosenFileDetailsFullRec one = WriteText("one.txt", kOne);
    // The file is aged before it is chosen, so that the record made from it holds the old date.
    // Twenty years of 365 days are 7300 days, well past the 19 years, or 6935 days, checked below.
    fs::last_write_time(one.FullFilename(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    ASSERT_TRUE(fChosen.ToolAddAFile(one.FullFilename()));
    AddZipped(fChosen, "two.txt", kTwo);
    AddPlain(fChosen, "three.txt", kThree);
    // The chosen record's date-time is converted to a Julian day, the unit in which the archive
    // members' dates are compared later.
    fOneDate = DateTimeToJulianAddingConst(fChosen.Files()[0].last_write);
    ASSERT_LT(fOneDate, JulianNow() - 365 * 19);

    TBatchProceduresRec& batch = BatchProcedures();
    batch.BatchRootFolder = fScratch / "batch";
    batch.Zip_Too = true;
    batch.Preserve_FileDates = true;
    // Keeps each report as one string, for example "cats creating 3", so that their order and
    // contents can be compared together.
    batch.OnBatchFileNameAndMaxN = [this](const std::string& name, const std::string& step, int32_t n) {
      fTold.push_back(name + " " + step + " " + std::to_string(n));
    };
    TSearchWordItems words = Words(u"cat/dog");
    TConcordanceRunRequest request;
    request.search_items = &words;
    request.batch_mode = T_WholeLinevueHolder::kBatchOneResultPerText;
    request.archive_name = "cats";
    int32_t converted = 0;
    ASSERT_TRUE(fDoc.MakeConcordance(fChosen, request, converted)) << fDoc.LastError();

    const std::string archive = fScratch / "batch/cats.zip";
    const auto members = ListZipMembers(archive);
    ASSERT_TRUE(members) << members.Message();
    for (const TZipMember& m : members.Value()) {
      const auto bytes = ReadZipEntry(archive, m.entry);
      ASSERT_TRUE(bytes);
      // Read back under a "back_" name in the scratch folder, outside the batch folder, so the
      // checks on what the run left there are not disturbed.
      const std::string file = fScratch / ("back_" + m.name);
      TScratchFolder::Write(file, std::string(bytes.Value().begin(), bytes.Value().end()));
      TResultRead r{m.name, m.modified, std::make_unique<T_WholeLinevueHolder>()};
      ASSERT_TRUE(r.doc->ReadWholeFromFile(file, kToolKeyWords).read_ok) << r.doc->LastError();
      fResults.push_back(std::move(r));
    }
    // Ordered by name, so that index 0 is one.txt's result and index 1 is two.txt's, whatever
    // order the archive has.
    std::sort(fResults.begin(), fResults.end(),
              [](const TResultRead& a, const TResultRead& b) { return a.name < b.name; });
  }

  T_WholeLinevueHolder fDoc;
  double fOneDate = 0;
  std::vector<std::string> fTold;
  std::vector<TResultRead> fResults;
};

TEST_F(ConcordanceBatch, GivesOneConcordanceFilePerTextWithHitsInTheArchive) {
  ASSERT_NO_FATAL_FAILURE(RunBatch());
  // In this mode the lines go into the result files, and the document that ran the batch ends up
  // with none.
  EXPECT_EQ(fDoc.fConcordanceList->Count(), 0);
  EXPECT_EQ(fDoc.fLastRun.results_saved, 2);
  // The number told is that of the chosen texts, 3, and not that of the results, 2.
  EXPECT_EQ(fTold, (std::vector<std::string>{"cats creating 3", "cats zipping 3"}));
  ASSERT_EQ(fResults.size(), 2u);
  EXPECT_EQ(fResults[0].name, "one.cnc");
  EXPECT_EQ(fResults[1].name, "two.cnc");
  EXPECT_FALSE(fs::exists(fScratch / "batch/one.cnc"));  // moved into the archive
  // Each text has the whole limit of one line per search word.
  EXPECT_EQ(Lines(*fResults[0].doc), (std::vector<TLineSeen>{{"one.txt", 2, u"cat", 4}}));
  // In a plain run with this limit, one.txt would use up the single cat line. Here the count
  // starts anew for each text, so two.txt gives its cat as well as its dog.
  EXPECT_EQ(Lines(*fResults[1].doc), (std::vector<TLineSeen>{{"two.txt", 2, u"dog", 2}, {"two.txt", 5, u"cat", 12}}));
  // Each result carries the plot of its own lines.
  for (const TResultRead& r : fResults) {
    EXPECT_TRUE(r.doc->work_done.Plot_computed) << r.name;
    // With one line per search word, each line is its own pair of text and word, so plot rows and
    // lines are equal in number.
    EXPECT_EQ(r.doc->fConcPlotList->Count(), static_cast<int32_t>(Lines(*r.doc).size())) << r.name;
  }
}

TEST_F(ConcordanceBatch, ArchiveHoldsOnlyThisRunsResultsNotAnEarlierBatchsLeftovers) {
  fs::create_directories(fScratch / "batch");
  const std::string old = fScratch / "batch/old.cnc";
  TScratchFolder::Write(old, "left by an earlier batch");
  // The name is put on the batch's list of temporary files, as if an earlier batch had left it.
  // The file is plain prose, so if it got into the archive, RunBatch would fail when reading it
  // back.
  BatchProcedures().BatchTempFileNames.push_back(old);
  // Every member of the archive reads back as a concordance of this run.
  ASSERT_NO_FATAL_FAILURE(RunBatch());
  ASSERT_EQ(fResults.size(), 2u);
  EXPECT_EQ(fResults[0].name, "one.cnc");
  EXPECT_EQ(fResults[1].name, "two.cnc");
  std::ifstream kept(old);
  // The earlier file is neither packed nor deleted: it stays on disk with its contents unchanged.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "left by an earlier batch");
}

TEST_F(ConcordanceBatch, EachResultListsOnlyItsOwnTextNotTheTextsBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(RunBatch());
  ASSERT_EQ(fResults.size(), 2u);
  for (const TResultRead& r : fResults) {
    EXPECT_EQ(r.doc->fTextFilesWithSearchWord->Count(), 1) << r.name;
    EXPECT_EQ(r.doc->fTextFilesWithoutSearchWord->Count(), 0) << r.name;
  }
  // three.txt appears in neither result, but the run as a whole still counts it as a text without
  // hits.
  EXPECT_EQ(fDoc.fLastRun.without_hits, 1);
}

TEST_F(ConcordanceBatch, AResultKeepingItsTextsDateGetsTheTextsDateNotADayOfTheFirstCenturies) {
  // The chosen record holds a date-time; the result's file date is a Julian day.
  ASSERT_NO_FATAL_FAILURE(RunBatch());
  ASSERT_EQ(fResults.size(), 2u);
  // The dates are in days, so the tolerance is two seconds. Zip archives commonly store times in
  // steps of two seconds, which makes an exact comparison too strict.
  EXPECT_NEAR(fResults[0].modified, fOneDate, 2.0 / 86400);
}

TEST_F(ConcordanceOverChosenTexts, TheShownLineOfAnEightBitTextReachesTheTextsEnd) {
  // Its byte positions count one byte a character: the hit at the end is shown whole.
  AddPlain(fChosen, "one.txt", kOne);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  EXPECT_FALSE(doc.SourceTextsUnicode());
  for (int32_t row = 0; row < doc.fConcordanceList->Count(); ++row) {
    TGrid_data_rec cell;
    const std::u16string shown = doc.fConcordanceList->DisplayTextOfLine(row, -1, cell);
    // Cuts the blanks that pad the shown line. If the line were blank throughout, the search gives
    // npos, adding 1 wraps to 0, and the view is empty.
    const std::u16string_view trimmed = std::u16string_view(shown).substr(0, shown.find_last_not_of(u' ') + 1);
    // The hit at word 9 covers bytes 36 to 38, the last of the text, so it is the one that would
    // be cut short if positions were counted in two-byte units.
    if (doc.fConcordanceList->At(row)->fData.base.word_num == 9) {
      EXPECT_TRUE(trimmed.ends_with(u" mat with another cat")) << U8(trimmed);
    }
  }
}

TEST_F(ConcordanceOverChosenTexts, TheListingNamesTheTextsWithAndWithoutHits) {
  ThreeTexts(fChosen);
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  const std::vector<std::u16string> lines = doc.FilenameDetailsLines();
  const std::vector<std::u16string> expected = {
      u"concordancing \"cat\"",
      u"2 texts contain \"cat\"",
      u"(1) " + U16(fScratch / "one.txt") + u"\t9 words\t2 hits",
      u"(2) " + U16(fScratch / "two.txt.zip") + u"/two.txt\t5 words\t1 hit",
      u"1 texts do not contain \"cat\"",
      u"(1) " + U16(fScratch / "three.txt") + u"\t4 words",
  };
  // Numbering starts again at 1 for the texts without hits, which show no hit count. The word
  // "hit" follows its number, while "texts" stays plural even for 1.
  EXPECT_EQ(lines, expected);
}

TEST_F(ConcordanceOverChosenTexts, TheSourceTextsThatStillExistBecomeTheChosenTexts) {
  ThreeTexts(fChosen);
  // Chosen after the zipped text, so that its presence at the end shows the copying goes on past a
  // text it cannot add.
  AddPlain(fChosen, "four.txt", u"cat four");
  T_WholeLinevueHolder doc;
  TSearchWordItems words = Words(u"cat");
  TConcordanceRunRequest request;
  request.search_items = &words;
  int32_t converted = 0;
  ASSERT_TRUE(doc.MakeConcordance(fChosen, request, converted));
  TSharedChosenFilesClass chosen(false, {}, kToolKeyWords);
  // This text has no hits and is not among the source texts, so its absence afterwards shows that
  // the old choice is replaced and not added to.
  ASSERT_TRUE(chosen.ToolAddAFile(fScratch / "three.txt"));
  // The zipped text is no file of its own: not all could be added.
  EXPECT_FALSE(doc.CopyFilenamesToChosenTexts(chosen));
  ASSERT_EQ(chosen.FileCount(), 2);
  EXPECT_EQ(chosen.FullFilename(0), fScratch / "one.txt");
  EXPECT_EQ(chosen.FullFilename(1), fScratch / "four.txt");
}

TEST(TWholeLinevueHolderChecks, WordPassesMutualChecksWithinEveryLimit) {
  SetPanicState(kRunOn);
  // Word length 3 to 10, frequency 2 to 100, texts 1 to 5.
  const std::array<int32_t, 6> limits = {10, 3, 100, 2, 5, 1};
  struct TCase {
    std::u16string word;
    int32_t frequency, texts;
    bool passes;
  };
  // The passing rows sit on the limits: cat on the three minimums, the ten-letter word on the
  // three maximums. Each failing row breaks a single limit, such as catastrophe with 11 letters or
  // dog with frequency 101.
  const TCase cases[] = {
      {u"cat", 2, 1, true},  {u"catastrophe", 50, 3, false}, {u"ox", 50, 3, false},  {u"abcdefghij", 100, 5, true},
      {u"dog", 1, 3, false}, {u"dog", 101, 3, false},        {u"dog", 50, 0, false}, {u"dog", 50, 6, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(T_WholeLinevueHolder::WordPassesMutualChecks(limits, c.word, c.frequency, c.texts), c.passes)
        << U8(c.word) << " " << c.frequency << " " << c.texts;
  SetPanicState(kStopAfterFile);
  // The same values passed in the first row above, so the refusal comes from the pending stop
  // alone.
  EXPECT_FALSE(T_WholeLinevueHolder::WordPassesMutualChecks(limits, u"cat", 2, 1));
  // The state is shared by the whole process, so it is put back for the tests that run after this
  // one.
  SetPanicState(kRunOn);
}

}  // namespace
}  // namespace corvane
