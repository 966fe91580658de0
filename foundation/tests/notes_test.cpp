/*
 * Checks the notes a document keeps about its own making, and the text about its files that it
 * writes for a text editor. List streaming, timing text, indenting and the file-information text
 * are tested as free functions or plain objects. Tests that need a document share a fixture that
 * swaps the process-wide settings store, message sink and program starter for recording or
 * in-memory ones. A test sets globals, the current tool or document fields, calls one note method,
 * and compares the lines in fNotes. Expected lines are built from the same resources as the real
 * ones, so they hold whatever the wording.
 */
#include "foundation/notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/corvaneholder.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::u16string>;

// Formats a resource that takes one string; resources with numbers, flags or two arguments go
// through FormatResource directly.
std::u16string F(R id, std::string_view arg) { return U16(FormatResource(id, arg)); }

// Gives each test its own temporary folder and known process-wide state. What SetUp and the tests
// change outlives the fixture object, so TearDown has to put it back; a test that touches another
// global should have it reset there too.
class TNotesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X characters, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/cvnotes-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    // The previous sink is kept so that TearDown can reinstall it before fSink is destroyed with
    // the fixture.
    fOldSink = SetMessageSink(&fSink);
    // Records the command line and reports a default status instead of starting a program. The
    // lambda holds this, so it must be taken out again before the fixture goes, which TearDown
    // does first.
    SetProgramStarter([this](const std::vector<std::string>& argv) {
      fStarted.push_back(argv);
      return TStatus();
    });
  }
  void TearDown() override {
    SetProgramStarter(nullptr);
    SetMessageSink(fOldSink);
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    SetCurrentTool(kToolKeyWords);
    // Batch mode, process times and stop-list flags are plain globals that single tests set; a
    // value left over would add lines to the notes of a later test.
    Global_batch_mode = false;
    for (auto& t : Global_process_times) t = 0;
    for (auto& l : Global_stopLemmaMatchLoaded) l = false;
    // With an error code, remove_all reports a failure without throwing, so cleaning up can't fail
    // the test.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  TCorvaneholder NewDocument(const TTextsett_rec32& ts = DefaultTextSettings()) {
    return TCorvaneholder({}, {}, {}, ts, false, false, nullptr, nullptr);
  }

  fs::path fDir;
  TRecordingMessageSink fSink;
  TMessageSink* fOldSink = nullptr;
  // One argument list per program start, in order; its last element is the name of the file to
  // open.
  std::vector<std::vector<std::string>> fStarted;
};

// ---- the notes list

TEST(TMyStreamableStringlist, RoundTripAndStreamForm) {
  TMyStreamableStringlist notes;
  notes.Add(u"Key-word list");
  notes.Add(u"\tä line");
  // An empty line is still stored, as a length of 0 with no characters after it, so the size is 4
  // + 30 + 18 + 4 = 56 bytes.
  notes.Add(u"");
  TMemoryStream s;
  ASSERT_TRUE(notes.SaveToStream(s));
  // Int32 count, then each line as Int32 units and UTF-16LE.
  EXPECT_EQ(s.Size(), 4 + (4 + 2 * 13) + (4 + 2 * 7) + 4);
  // The first byte is the low byte of the count, which also shows that the count is stored
  // little-endian.
  EXPECT_EQ(s.Data()[0], 3);
  TMyStreamableStringlist back;
  // Writing leaves the position at the end, so the stream is wound back before it is read.
  ASSERT_TRUE(s.Seek(0));
  ASSERT_TRUE(back.ReadFromStream(s));
  EXPECT_EQ(back, notes);
}

TEST(TMyStreamableStringlist, DamagedStreamLeavesTheListAsItWas) {
  TMyStreamableStringlist before;
  before.Add(u"kept");
  // Builds ten bytes: a count, the length of the first line, and a single character, whatever the
  // two numbers claim.
  auto stream = [](int32_t count, int32_t firstLength) {
    TMemoryStream s;
    s.WriteInt32(count);
    s.WriteInt32(firstLength);
    s.WriteUInt16(u'a');
    s.Seek(0);
    return s;
  };
  // In turn: a negative count, a count far beyond what the stream holds, a line longer than the
  // data left, and a second line that is missing. In the last case the first line reads well, so a
  // reader that filled the list as it went would leave "a" behind.
  for (auto [count, length] : {std::pair{-1, 1}, std::pair{1000000, 1}, std::pair{1, 50}, std::pair{2, 1}}) {
    TMemoryStream s = stream(count, length);
    TMyStreamableStringlist notes = before;
    EXPECT_FALSE(notes.ReadFromStream(s)) << count << " " << length;
    EXPECT_EQ(notes, before);
  }
}

TEST(TMyStreamableStringlist, TextSplitsAtEveryLineEnd) {
  TMyStreamableStringlist notes;
  // The pair \r\n ends one line, not two, and the line end closing the text doesn't open an empty
  // fifth line. Text() then writes \r\n after each line, whatever ended it before.
  notes.SetText(u"one\r\ntwo\nthree\rfour\r\n");
  EXPECT_EQ(notes.Lines(), (Lines{u"one", u"two", u"three", u"four"}));
  EXPECT_EQ(notes.Text(), u"one\r\ntwo\r\nthree\r\nfour\r\n");
  // Adding a list to itself must double it, 4 lines to 8, and not run on over the lines just
  // added.
  notes.AddStrings(notes);
  EXPECT_EQ(notes.Count(), 8);
  // With 8 lines the last index is 7; an index past the end gives an empty string.
  EXPECT_EQ(notes.Strings(8), u"");
}

// ---- timing notes

TEST(TimingText, ChoosesMillisecondsSecondsOrMinutes) {
  struct TCase {
    int64_t ms;
    std::optional<std::u16string> want;
  };
  // A note needs more than 200 ms, so 200 gives none and 201 the first. Later units round down:
  // 1500 ms is 1 second and 59999 ms is 59. From 60000 ms on the form is minutes and seconds
  // without hours, so 3665 s and 999 ms become 61:05.
  const std::vector<TCase> cases = {
      {150, std::nullopt},
      {200, std::nullopt},
      {201, U16(FormatResource(R::CVTookNMs, 201))},
      {1500, U16(FormatResource(R::CVTookNSeconds, 1))},
      {59999, U16(FormatResource(R::CVTookNSeconds, 59))},
      {60000, F(R::CVTookX, "01:00")},
      {61 * 60 * 1000, F(R::CVTookX, "61:00")},
      {(3600 + 60 + 5) * 1000 + 999, F(R::CVTookX, "61:05")},
  };
  for (const TCase& c : cases) EXPECT_EQ(TimingText(c.ms), c.want) << c.ms;
}

TEST_F(TNotesTest, TimingNotesNameTheListType) {
  TCorvaneholder doc = NewDocument();
  const std::u16string name = U16(list_type_as_string(kListKeyWords));
  Global_process_times[kListKeyWords] = 150;
  // 150 ms is below the limit, so the call adds no line at all, not even one with the bare name.
  doc.AddATimingNote(kListKeyWords);
  EXPECT_TRUE(doc.fNotes.Empty());
  Global_process_times[kListKeyWords] = 1500;
  doc.AddATimingNote(kListKeyWords);
  Global_process_times[kListKeyWords] = 61 * 60 * 1000;
  doc.AddATimingNote(kListKeyWords);
  // A list type of -1 has no process time; the call must add nothing and not read outside the
  // array.
  doc.AddATimingNote(-1);
  EXPECT_EQ(doc.fNotes.Lines(),
            (Lines{u"\t" + name + u" (" + U16(FormatResource(R::CVTookNSeconds, 1)) + u")",
                   u"\t" + name + u" (" + F(R::CVTookX, "61:00") + u")"}));
}

// ---- details, during and later notes

TEST(IndentedDetails, FirstLineOneTabLessEmptyLinesDropped) {
  const Lines details{u"heading", u"", u"a", u"b"};
  EXPECT_EQ(IndentedDetails(details, 1), (Lines{u"heading", u"\ta", u"\tb"}));
  EXPECT_EQ(IndentedDetails(details, 2), (Lines{u"\theading", u"\t\ta", u"\t\tb"}));
  // At level 0 the first line can't go below no tabs, so heading and details stand level.
  EXPECT_EQ(IndentedDetails(details, 0), (Lines{u"heading", u"a", u"b"}));
  // Empty lines are dropped before the first line is picked: "x" becomes the heading and gets no
  // tab at level 1.
  EXPECT_EQ(IndentedDetails({u"", u"x"}, 1), (Lines{u"x"}));
}

TEST_F(TNotesTest, DuringAndLaterNotes) {
  TCorvaneholder doc = NewDocument();
  doc.AddNoteDetails({u"details", u"one"}, 1);
  doc.AddOneDuringMainComputationNote(u"");
  doc.AddOneDuringMainComputationNote(u"counted");
  // With an empty first argument no note is made, even though the second has text.
  doc.AddOneLaterNote(u"", u"ignored");
  EXPECT_EQ(doc.fNotes.Lines(), (Lines{u"details", u"\tone", u"\tcounted"}));
  doc.AddOneLaterNote(u"rows deleted", u"Delete");
  // One later note adds three lines to the three already there: an unindented line naming the
  // user, then the second argument, then the first, both behind a tab.
  ASSERT_EQ(doc.fNotes.Count(), 6);
  const std::u16string dated = doc.fNotes.Strings(3);
  EXPECT_NE(dated.find(U16(Registry_Current_User())), std::u16string::npos);
  EXPECT_NE(dated[0], u'\t');
  EXPECT_EQ(doc.fNotes.Strings(4), u"\tDelete");
  EXPECT_EQ(doc.fNotes.Strings(5), u"\trows deleted");
}

// ---- standard and settings notes

TEST_F(TNotesTest, StandardNotesStartWithTheListTypeAndInBatchModeTheBatchNumber) {
  TCorvaneholder doc = NewDocument();
  // A line from before, to show that StartStandardNotes begins a new list and doesn't append.
  doc.fNotes.Add(u"old");
  doc.StartStandardNotes(7, kListKeyWords, u"", u"");
  const std::u16string name = U16(list_type_as_string(kListKeyWords));
  ASSERT_GE(doc.fNotes.Count(), 2);
  EXPECT_EQ(doc.fNotes.Strings(0), name);
  // rfind with position 0 tests for a prefix; the rest of the line is left open.
  EXPECT_EQ(doc.fNotes.Strings(1).rfind(u"for ", 0), 0u) << U8(doc.fNotes.Strings(1));
  EXPECT_EQ(std::count(doc.fNotes.Lines().begin(), doc.fNotes.Lines().end(), u"old"), 0);

  Global_batch_mode = true;
  doc.StartStandardNotes(7, kListKeyWords, u"", u"the message");
  EXPECT_EQ(doc.fNotes.Strings(0), name);
  // In batch mode the number passed in comes straight after the list type, and the message follows
  // it.
  EXPECT_EQ(doc.fNotes.Strings(1), u"# 7");
  EXPECT_EQ(doc.fNotes.Strings(2), u"the message");
}

TEST_F(TNotesTest, StandardNotesOfAToolThatParsesTextsTellTheirFormats) {
  SetCurrentTool(kToolWordList);
  TCorvaneholder doc = NewDocument();
  doc.AllFileHandledInfo.SetFlag(TFileHandledRec::kHTMLAt, true);
  doc.AllFileHandledInfo.SetFlag(TFileHandledRec::kUTF8At, true);
  doc.AllFileHandledInfo.SetFlag(TFileHandledRec::kConvertedAt, true);
  SetEndOfTextHeader(u"</header>");
  SetTimesEndOfTextHeaderCut(4);
  SetTextSelectingAtAll(true);
  Global_stopLemmaMatchLoaded[kStopList] = true;
  SetLemmaMatchStopFilename(kToolWordList, kStopList, "/lists/stop.txt");
  doc.StartStandardNotes(0, kListWordList, u"", u"");
  // A reference to the document's own lines, so after the second StartStandardNotes below, at()
  // searches the new notes.
  const Lines& n = doc.fNotes.Lines();
  // Gives the index of a line, or the size of the list when it is absent. Less than the size
  // therefore means found, and equal to it means not there.
  auto at = [&](const std::u16string& line) { return std::find(n.begin(), n.end(), line) - n.begin(); };
  const auto html = at(u"\t" + U16(Res(R::CVHTML)));
  const auto utf8 = at(u"\t" + U16(Res(R::CVUTF8)));
  const auto converted = at(u"\t" + F(R::CVConvertedTo, Res(R::CVUnicode)));
  const auto header = at(u"\t" + U16(std::string(Res(R::CVDocumentHeader))) + u" =</header> (" +
                         U16(FormatResource(R::CVCutInNTexts, 4)) + u")");
  const auto between = at(u"\t" + U16(Res(R::CVSelectingBetween)));
  const auto stop = at(u"\tstop list: /lists/stop.txt");
  const auto settings = at(F(R::CVCurrentXSettings, Res(R::CVLanguage)));
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n.size());
  // Presence is checked first, because an absent line has the largest index and could pass as the
  // later one in the order checks below.
  for (auto i : {html, utf8, converted, header, between, stop, settings}) EXPECT_LT(i, end);
  EXPECT_LT(html, utf8);
  EXPECT_LT(utf8, converted);
  EXPECT_LT(converted, header);
  EXPECT_LT(between, stop);
  EXPECT_LT(stop, settings);
  EXPECT_EQ(at(u"\t" + U16(Res(R::CVUnicode))), end);  // no UTF-16 texts

  // The HTML and UTF-8 flags are still set, but mixed formats are told in one line that takes the
  // place of the single ones.
  doc.mixed_text_formats = true;
  doc.StartStandardNotes(0, kListWordList, u"", u"");
  EXPECT_LT(at(u"\t" + U16(Res(R::CVMixedTextFormats))), static_cast<std::ptrdiff_t>(n.size()));
  EXPECT_EQ(at(u"\t" + U16(Res(R::CVHTML))), static_cast<std::ptrdiff_t>(n.size()));
}

TEST_F(TNotesTest, SettingsNotesOfTheLanguageFontAndMarkers) {
  SetCurrentTool(kToolWordList);
  TTextsett_rec32 ts = DefaultTextSettings();
  ts.Set(TTextsett_rec32::LanguageName, u"English");
  ts.Set(TTextsett_rec32::FontName, u"Serif");
  ts.Set(TTextsett_rec32::FontSize, 12);
  ts.Set(TTextsett_rec32::ExtraWordCharacters, u"'-");
  // Allowed at the start but not at the end, so the line on symbols names just the start.
  ts.Set(TTextsett_rec32::SymbolsAllowedAtStart, true);
  ts.Set(TTextsett_rec32::SymbolsAllowedAtEnd, false);
  ts.Set(TTextsett_rec32::NumbersIncluded, true);
  ts.Set(TTextsett_rec32::HyphensSeparateWords, false);
  // Clears the text and the automatic flag of each marker, so that the two set next are the only
  // ones not reported as unmarked.
  for (size_t m = 0; m < TTextsett_rec32::kTextMarkerCount; ++m) ts.SetTextMarker(m, u"", false);
  // The flag decides here: a marker with no text but with the flag set is told as "auto", while
  // control characters in a marker's text are written out as {CR}, {LF} and {TAB}.
  ts.SetTextMarker(TTextsett_rec32::kSentenceEnd, u"", true);
  ts.SetTextMarker(TTextsett_rec32::kParagraphStart, u"\r\n\t<p>", false);
  TCorvaneholder doc = NewDocument(ts);
  doc.fTotalFilesToProcess = 12;
  doc.AddSettingsNotes();
  const std::u16string notMarked = U16(Res(R::CVNotMarked));
  const Lines want{
      F(R::CVCurrentXSettings, Res(R::CVLanguage)),
      u"\t" + F(R::CVLanguageUsed, "English"),
      u"\t" + U16(FormatResource(R::CVFontIsAndSizeIs, "Serif", 12)),
      u"\t" + F(R::CVSymbolsTreatedAsCharacters, "'-") + u", " + F(R::CVAllowedAtPosXOfWord, Res(R::CVStart)),
      u"\t" + U16(FormatResource(R::CVXIncludedTF, Res(R::CVNumbers), true)),
      u"\t" + U16(FormatResource(R::CVHyphensSeparateWords, false)),
      u"\t" + U16(FormatResource(R::CVSentenceStartMarkedBy, notMarked)),
      u"\t" + F(R::CVSentenceEndMarkedBy, "auto"),
      u"\t" + F(R::CVParagraphStartMarkedBy, "{CR}{LF}{TAB}<p>"),
      u"\t" + U16(FormatResource(R::CVParagraphEndMarkedBy, notMarked)),
      u"\t" + U16(FormatResource(R::CVHeadingStartMarkedBy, notMarked)),
      u"\t" + U16(FormatResource(R::CVHeadingEndMarkedBy, notMarked)),
      u"\t" + U16(FormatResource(R::CVSectionStartMarkedBy, notMarked)),
      u"\t" + U16(FormatResource(R::CVSectionEndMarkedBy, notMarked)),
      u"\t" + U16(FormatResource(R::CVNTotalFilesToProcess, 12)),
  };
  EXPECT_EQ(doc.fNotes.Lines(), want);

  // The key-words tool parses no texts itself: language and font only.
  SetCurrentTool(kToolKeyWords);
  // Emptied so that the comparison sees the second call's lines alone.
  doc.fNotes.Clear();
  doc.fTotalFilesToProcess = 0;
  doc.AddSettingsNotes();
  // The first three expected lines are the heading, the language and the font.
  EXPECT_EQ(doc.fNotes.Lines(), (Lines(want.begin(), want.begin() + 3)));
}

// ---- the file-information text

TEST(FileInfoText, FoundFilesFirstThenTheOthers) {
  // The numbers are places in the list passed in, not a count within each group, so /c.txt keeps 3
  // although it is the second file found. A group without files gets no heading, and an empty list
  // gives an empty text.
  EXPECT_EQ(FileInfoText({{"/a.txt", true}, {"/b.txt", false}, {"/c.txt", true}}),
            U16(FormatResource(R::CVNFound, 2)) + u"\r\n1\t/a.txt\r\n3\t/c.txt\r\n" +
                U16(FormatResource(R::CVXNotFound, 1)) + u"\r\n2\t/b.txt\r\n");
  EXPECT_EQ(FileInfoText({{"/a.txt", true}}), U16(FormatResource(R::CVNFound, 1)) + u"\r\n1\t/a.txt\r\n");
  EXPECT_EQ(FileInfoText({}), u"");
}

TEST_F(TNotesTest, FileInfoNameOfTheSameMinuteIsNotOverwritten) {
  const std::string doc = (fDir / "doc.kws").string();
  const std::string first = FileInfoNameBeside(doc, 9, 5);
  // Hour 9 and minute 5 are padded to 0905, and the document's extension is dropped.
  EXPECT_EQ(first, (fDir / "doc(0905)_FileInfo.txt").string());
  // The function picks a name without creating the file, so the file is made here; the temporary
  // stream closes it at the end of the statement. The next call finds the name taken and adds (2).
  std::ofstream(first) << "earlier";
  const std::string second = FileInfoNameBeside(doc, 9, 5);
  EXPECT_EQ(second, (fDir / "doc(0905)_FileInfo (2).txt").string());
}

TEST_F(TNotesTest, FileInfoFilenameGoesBesideTheOpenedFileOrIntoTheToolsFolder) {
  // The name carries the current time, so four digits of any value are accepted.
  const std::regex stamp(R"(\(\d{4}\)_FileInfo\.txt$)");
  TCorvaneholder doc = NewDocument();
  doc.OpenedFilename = (fDir / "opened.kws").string();
  doc.SuggestedFilename = "/elsewhere/suggested.kws";
  SetDefaultFolder(kToolKeyWords, (fDir / "default").string());
  // The opened file does not exist: the suggested name, in the default folder.
  std::string name = doc.FileInfoFilename();
  EXPECT_EQ(fs::path(name).parent_path(), fDir / "default");
  EXPECT_EQ(fs::path(name).filename().string().rfind("suggested(", 0), 0u) << name;
  EXPECT_TRUE(std::regex_search(name, stamp)) << name;
  // Once set, the last opened folder goes before the default one.
  SetLastOpenedFolder(kToolKeyWords, (fDir / "last").string());
  EXPECT_EQ(fs::path(doc.FileInfoFilename()).parent_path(), fDir / "last");
  // Now that the opened file exists, its own name and folder win over the suggested name and both
  // folders.
  std::ofstream(doc.OpenedFilename) << "x";
  name = doc.FileInfoFilename();
  EXPECT_EQ(fs::path(name).parent_path(), fDir);
  EXPECT_EQ(fs::path(name).filename().string().rfind("opened(", 0), 0u) << name;
}

TEST_F(TNotesTest, CopyFilenamesInfoToNotepadWritesUTF16AndOpensIt) {
  TCorvaneholder doc = NewDocument();
  doc.OpenedFilename = (fDir / "doc.kws").string();
  std::ofstream(doc.OpenedFilename) << "x";
  // The number beside each name tells whether the file was found: 1 for found, 0 for not.
  const TStringsWithObjects files{{u"/t/ä.txt", 1}, {u"/t/gone.txt", 0}};
  ASSERT_TRUE(doc.CopyFilenamesInfoToNotepad(files));
  ASSERT_EQ(fStarted.size(), 1u);
  const std::string written = fStarted[0].back();
  std::ifstream in(written, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::u16string want = FileInfoText({{"/t/ä.txt", true}, {"/t/gone.txt", false}});
  // Two bytes of byte order mark, FF FE for little-endian, then two for each UTF-16 unit.
  ASSERT_EQ(bytes.size(), 2 + 2 * want.size());
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string text;
  // Each byte goes through uint8_t because char may be signed: the low byte E4 of "ä" would
  // otherwise turn negative and fill the high byte with ones.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  EXPECT_EQ(text, want);

  // A second text in the same minute keeps the first.
  ASSERT_TRUE(doc.CopyFilenamesInfoToNotepad({{u"/t/other.txt", 1}}));
  ASSERT_EQ(fStarted.size(), 2u);
  // The names differ by the added number, or by the time if the minute turns between the two
  // calls, so the check doesn't depend on the clock.
  EXPECT_NE(fStarted[1].back(), written);
  std::ifstream again(written, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
}

}  // namespace
}  // namespace corvane
