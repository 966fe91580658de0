/*
 * Checks a source text's way from bytes on disk through LoadSourceText into the viewer, and from
 * there out to an RTF file. The base fixture gives a test its own scratch folder; the viewer
 * fixture adds an edit that loads from a UTF-16 file, so its tests rest on the decoding tested
 * first. Places are offsets in the loaded text, where CR LF counts two, and DocumentPosition turns
 * them into positions in the shown document, where it counts one. A search needs the text loaded
 * and the search list filled before HighlightKWs. File operations and the stop state are global,
 * so tests that swap them put them back before checking.
 */
#include "toolwindow/sourcetextrichedit.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/fileops.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "toolwindow/sourcetextloader.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The byte order mark goes through the same lambda as the text, so it comes out as FE FF or FF FE
// to match what follows. U+00E9 becomes 00 E9 in big-endian order and E9 00 otherwise.
std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
  std::string out;
  const auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    // The braces pick the initializer-list constructor, which keeps a zero high byte, as ASCII
    // letters have, as a real character of the two-byte string.
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

class SourceText : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    fDir = fs::temp_directory_path() / ("cv-source-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
  }
  void TearDown() override {
    fs::remove_all(fDir);
    TMenuTest::TearDown();
  }
  // Writes the bytes untouched: binary mode keeps line ends as given, and the temporary stream
  // closes at the end of its statement, so the file is complete when the path is returned.
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = (fDir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static void SetCodePage(uint16_t cp) {
    TTextsett_rec32 ts = GetTextSettings();
    ts.Set(TTextsett_rec32::CodePage, cp);
    SetTextSettings(ts);
  }

  fs::path fDir;
};

// Detection has to win over the settings: the UTF rows are read with code page 1252 set, and a
// mark at the front must not show up in the text. The code page rows hold bytes that cannot be
// UTF-8, such as E9 followed by a blank. Plain ASCII is reported as UTF-8, and its two closing
// blanks stay.
TEST_F(SourceText, EveryEncodingIsDecodedAsTheTextStands) {
  struct TCase {
    const char* name;
    std::string bytes;
    uint16_t code_page;
    std::u16string text;
    TTextEncoding encoding;
  };
  const std::u16string mixed = u"Café crème\r\nκλειδί 鍵 cat";
  const TCase cases[] = {
      {"utf8.txt", U8(mixed), 1252, mixed, TTextEncoding::kUtf8},
      {"utf8bom.txt", "\xEF\xBB\xBF" + U8(mixed), 1252, mixed, TTextEncoding::kUtf8},
      {"utf16le.txt", Utf16Bytes(mixed, false), 1252, mixed, TTextEncoding::kUtf16LE},
      {"utf16be.txt", Utf16Bytes(mixed, true), 1252, mixed, TTextEncoding::kUtf16BE},
      // 8-bit texts in the code page of the text settings.
      {"cp1252.txt", "caf\xE9 na\xEFve \x80", 1252, u"café naïve €", TTextEncoding::kCodePage},
      {"cp1251.txt", "\xCA\xEE\xF2 cat", 1251, u"Кот cat", TTextEncoding::kCodePage},
      {"ascii.txt", "plain cat  ", 1252, u"plain cat  ", TTextEncoding::kUtf8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCodePage(c.code_page);
    const TResult<TLoadedSourceText> got = LoadSourceText(Put(c.name, c.bytes), GetTextSettings());
    ASSERT_TRUE(got) << got.Message();
    EXPECT_EQ(got->text, c.text);
    EXPECT_EQ(got->encoding, c.encoding);
    EXPECT_FALSE(got->cut);
  }
}

TEST_F(SourceText, MarkUpHeadersAndPunctuationStayInTheText) {
  // Settings that would change the text of a word list's reading.
  SetEndOfTextHeader(u"</header>");
  SetTagsWanted(1);
  const std::u16string text = u"<header>About</header>\r\n<p>Don't stop... well-known, 3.50!</p>";
  const TResult<TLoadedSourceText> got = LoadSourceText(Put("tags.txt", U8(text)), GetTextSettings());
  ASSERT_TRUE(got) << got.Message();
  EXPECT_EQ(got->text, text);
}

TEST_F(SourceText, AMissingUnreadableOrEmptyTextSaysWhy) {
  const std::string missing = (fDir / "missing.txt").string();
  const std::string folder = (fDir / "folder.txt").string();
  fs::create_directories(folder);
  const std::string empty = Put("empty.txt", "");
  const std::vector<std::tuple<std::string, std::string>> cases = {
      {missing, "does not exist"}, {folder, "not a file"}, {empty, "empty"}};
  for (const auto& [path, why] : cases) {
    const TResult<TLoadedSourceText> got = LoadSourceText(path, GetTextSettings());
    ASSERT_FALSE(got) << path;
    EXPECT_NE(got.Message().find(path), std::string::npos) << got.Message();
    EXPECT_NE(got.Message().find(why), std::string::npos) << got.Message();
  }
  // A read that fails half-way.
  class TFailingRead : public TFileOps {
  public:
    // Fails as the system call would, with -1 and errno set. The file exists and is not empty, so
    // none of the reasons tested above applies.
    ssize_t PRead(int, void*, size_t, off_t) override {
      errno = EIO;
      return -1;
    }
  } failing;
  const std::string text = Put("unreadable.txt", "some text that cannot be read");
  TFileOps* previous = SetFileOps(&failing);
  const TResult<TLoadedSourceText> got = LoadSourceText(text, GetTextSettings());
  // Put back before the ASSERT, which leaves the test on failure: the global pointer would then
  // point at a local object that is gone.
  SetFileOps(previous);
  ASSERT_FALSE(got);
  EXPECT_NE(got.Message().find(text), std::string::npos) << got.Message();
}

TEST_F(SourceText, AStopEndsTheReadWithAMessage) {
  const std::string path = Put("stop.txt", "a text to stop");
  SetPanicState(kStopNow);
  const TResult<TLoadedSourceText> global = LoadSourceText(path, GetTextSettings());
  SetPanicState(kRunOn);
  ASSERT_FALSE(global);
  EXPECT_NE(global.Message().find("stopped"), std::string::npos) << global.Message();
  // The 0 is the line allowance, here no limit; it has to be given because the stop function comes
  // after it.
  const TResult<TLoadedSourceText> asked = LoadSourceText(path, GetTextSettings(), 0, [] { return true; });
  ASSERT_FALSE(asked);
  EXPECT_NE(asked.Message().find(path), std::string::npos) << asked.Message();
  EXPECT_TRUE(LoadSourceText(path, GetTextSettings()));
}

// LF, CR LF and a lone CR each end one line. With an allowance of 3 the ends after "one", "two"
// and "three" use it up, and the rest is dropped with the cut flag set; were CR LF counted twice,
// the text would end after "two".
TEST_F(SourceText, TheLineAllowanceKeepsTheFirstLines) {
  const std::string path = Put("lines.txt", "one\ntwo\r\nthree\rfour\nfive");
  const TResult<TLoadedSourceText> three = LoadSourceText(path, GetTextSettings(), 3);
  ASSERT_TRUE(three) << three.Message();
  EXPECT_EQ(three->text, u"one\ntwo\r\nthree\r");
  EXPECT_TRUE(three->cut);
  const TResult<TLoadedSourceText> all = LoadSourceText(path, GetTextSettings(), 0);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->text, u"one\ntwo\r\nthree\rfour\nfive");
  EXPECT_FALSE(all->cut);
}

// ---- the viewer

const std::u16string kText = u"The cat sat on the mat.\r\n<cat>A Cat, a CAT and a cattle.</cat>\r\nscat cat's cat";

class SourceTextViewer : public SourceText {
protected:
  void SetUp() override {
    SourceText::SetUp();
    fEdit = std::make_unique<TSourceTextRichEdit>();
  }
  void TearDown() override {
    fEdit.reset();
    SourceText::TearDown();
  }
  // The second check matters for the positions: tests work them out from the literal, and they
  // hold only if the edit has the same text. An ASSERT in here ends Load, not the test that called
  // it.
  void Load(const std::u16string& text) {
    ASSERT_TRUE(fEdit->LoadedASourceText(Put("text.txt", Utf16Bytes(text, false)))) << fEdit->LastError();
    ASSERT_EQ(fEdit->Text(), text);
  }
  // The offset lets a longer piece single out the place meant: "The cat" starts at 0 in kText, so
  // 4 gives the word inside it. A missing piece is reported, but the test goes on.
  static int64_t At(std::u16string_view text, std::u16string_view what, size_t offset = 0) {
    const size_t p = text.find(what);
    EXPECT_NE(p, std::u16string_view::npos) << U8(what);
    return static_cast<int64_t>(p + offset);
  }
  std::unique_ptr<TSourceTextRichEdit> fEdit;
};

TEST_F(SourceTextViewer, HighlightsExactlyTheWholeWordPlacesOutsideMarkUp) {
  Load(kText);
  fEdit->SearchList().AddedSearchWords(u"cat, the mat");
  const int64_t first = fEdit->HighlightKWs();
  // "cat" as a whole word, any case: not in <cat> or </cat>, "cattle", "scat" or "cat's".
  const int64_t c1 = At(kText, u"The cat", 4), c2 = At(kText, u"Cat,"), c3 = At(kText, u"CAT "),
                c4 = static_cast<int64_t>(kText.rfind(u" cat") + 1);
  const int64_t mat = At(kText, u"the mat");
  // Rows hold start, length and key word number, and run by position, not by key word: 4, 15, 32,
  // 39 and 75.
  const std::vector<TKWHighlight> expected = {{c1, 3, 0}, {mat, 7, 1}, {c2, 3, 0}, {c3, 3, 0}, {c4, 3, 0}};
  EXPECT_EQ(fEdit->Highlights(), expected);
  EXPECT_EQ(first, c1);
  EXPECT_EQ(fEdit->CountAndFirstPosOfKWPositions(0), std::make_pair(4, c1));
  EXPECT_EQ(fEdit->CountAndFirstPosOfKWPositions(1), std::make_pair(1, mat));
  EXPECT_EQ(fEdit->KeyWordPositionsAsArray(), (std::vector<int64_t>{c1, mat, c2, c3, c4}));

  // A "*" end takes in the rest of the word.
  fEdit->SearchList().Clear();
  fEdit->SearchList().AddedSearchWords(u"cat*/*at");
  fEdit->HighlightKWs();
  const int64_t cattle = At(kText, u"cattle"), cats = At(kText, u"cat's"), scat = At(kText, u"scat");
  // A word that fits both patterns gets two rows at the same start, the lower key word number
  // first. "cattle" fits "cat*" alone with its 6 characters, "scat" fits "*at" alone with 4, and
  // "cat's" is one word of 5 because the apostrophe belongs to it.
  std::vector<TKWHighlight> star = {{c1, 3, 0}, {c1, 3, 1}, {At(kText, u"sat"), 3, 1}, {At(kText, u"mat"), 3, 1},
                                    {c2, 3, 0}, {c2, 3, 1}, {c3, 3, 0}, {c3, 3, 1}, {cattle, 6, 0},
                                    {scat, 4, 1}, {cats, 5, 0}, {c4, 3, 0}, {c4, 3, 1}};
  EXPECT_EQ(fEdit->Highlights(), star);
}

TEST_F(SourceTextViewer, TheShownHighlightsMatchTheTextsPlacesAcrossLineBreaks) {
  Load(kText);
  fEdit->SearchList().AddedSearchWords(u"cat");
  fEdit->HighlightKWs();
  const QList<QTextEdit::ExtraSelection> shown = fEdit->extraSelections();
  ASSERT_EQ(shown.size(), 4);
  // Each CR LF is one line break in the document: one position less after each.
  const int64_t line2 = At(kText, u"<cat>"), line3 = At(kText, u"scat");
  for (int i = 0; i < shown.size(); ++i) {
    const TKWHighlight& h = fEdit->Highlights()[static_cast<size_t>(i)];
    // The second line starts at 25 and the third at 64. The last "cat", at 75, has two breaks
    // before it and is shown at 73; the one at 32 has one and is shown at 31.
    const int64_t crlf_before = (h.start >= line2 ? 1 : 0) + (h.start >= line3 ? 1 : 0);
    EXPECT_EQ(shown[i].cursor.selectionStart(), h.start - crlf_before);
    EXPECT_EQ(shown[i].cursor.selectedText().toLower().toStdString(), "cat");
    EXPECT_EQ(shown[i].format.fontWeight(), QFont::Bold);
  }
  EXPECT_EQ(fEdit->LineCount(), 3);
  EXPECT_EQ(fEdit->LineOfPosition(line3), 3);
}

TEST_F(SourceTextViewer, StepsForwardAndBackThroughThePlaces) {
  Load(kText);
  std::vector<std::vector<int64_t>> messages;
  fEdit->SetOnLineShowMessage([&](int64_t item, int64_t outOf, int64_t line, int64_t items) {
    messages.push_back({item, outOf, line, items});
  });
  fEdit->SearchList().AddedSearchWords(u"cat/sat");
  fEdit->HighlightKWs();
  const std::vector<TKWHighlight> all = fEdit->Highlights();
  ASSERT_EQ(all.size(), 5u);  // cat, sat, Cat, CAT, cat
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(fEdit->GotoNextKW());
    EXPECT_EQ(fEdit->CurrentHit(), static_cast<int32_t>(i));
    EXPECT_EQ(fEdit->textCursor().selectionStart(), fEdit->DocumentPosition(all[i].start));
    EXPECT_EQ(fEdit->textCursor().selectionEnd(), fEdit->DocumentPosition(all[i].start + all[i].length));
  }
  EXPECT_FALSE(fEdit->GotoNextKW());
  // The failed step left the last place, 4, current, so one step back gives 3: there is no
  // wrapping round.
  ASSERT_TRUE(fEdit->GotoPreviousKW());
  EXPECT_EQ(fEdit->CurrentHit(), 3);
  EXPECT_EQ(messages.back(), (std::vector<int64_t>{3, 3, 2, 5}));
  EXPECT_EQ(messages.front(), (std::vector<int64_t>{0, 3, 1, 5}));
  // The current key word alone: "sat" has one place.
  fEdit->SetCurrentKeyWord(1);
  // Choosing a key word moves to its first place. CurrentHit still counts in the full list, where
  // "sat" is 1, while the message counts within the key word: place 0 of 1.
  EXPECT_EQ(fEdit->CurrentHit(), 1);
  EXPECT_FALSE(fEdit->GotoNextKW());
  EXPECT_FALSE(fEdit->GotoPreviousKW());
  EXPECT_EQ(messages.back(), (std::vector<int64_t>{0, 3, 1, 1}));
}

TEST_F(SourceTextViewer, MarkUpIsFoundAsTheTagHandlerFindsItAndGreyed) {
  const std::u16string text = u"<a> x <<b> y " + std::u16string(u"<") + std::u16string(600, u'z') + u"> and <open";
  Load(text);
  // An opening character seen twice before its closing one starts at the second; a tag longer
  // than the span or never closed is none.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 3}, {At(text, u"<b>"), 3}};
  // Pairs are start and length: in "<<b>" the first bracket, at 6, is passed over, so the span
  // starts at 7.
  EXPECT_EQ(fEdit->MarkupSpans(), expected);
  EXPECT_EQ(fEdit->GreyOutMarkup(), 2);
  const auto colour_at = [&](int64_t pos) {
    QTextCursor c(fEdit->document());
    // charFormat() tells of the character before the cursor, so the cursor goes one past the
    // character asked for.
    c.setPosition(fEdit->DocumentPosition(pos) + 1);
    return c.charFormat().foreground().color();
  };
  EXPECT_EQ(colour_at(1), fEdit->Colours().markup);
  EXPECT_EQ(colour_at(At(text, u"<b>", 1)), fEdit->Colours().markup);
  EXPECT_NE(colour_at(At(text, u"x")), fEdit->Colours().markup);
  EXPECT_NE(colour_at(At(text, u"<open", 1)), fEdit->Colours().markup);
  // Words inside mark-up are never places.
  fEdit->SearchList().AddedSearchWords(u"b/open");
  fEdit->HighlightKWs();
  // The one "b" stands inside a tag and gives no place; "open" counts, since a bracket that is not
  // closed makes no mark-up.
  ASSERT_EQ(fEdit->Highlights().size(), 1u);
  EXPECT_EQ(fEdit->Highlights()[0].start, At(text, u"open"));
}

TEST_F(SourceTextViewer, NothingIsHighlightedBeforeTheHeadersEnd) {
  const std::u16string text = u"<HEADER>cat</HEADER> cat";
  Load(text);
  fEdit->SetHeaderEndMarker(u"</HEADER>");
  fEdit->SearchList().AddedSearchWords(u"cat");
  fEdit->HighlightKWs();
  ASSERT_EQ(fEdit->Highlights().size(), 1u);
  EXPECT_EQ(fEdit->Highlights()[0].start, static_cast<int64_t>(text.rfind(u"cat")));
}

TEST_F(SourceTextViewer, TrimmingMakesBlanksOneAndFindsThePlacesAgain) {
  const std::u16string text = u"  a  cat \t here \r\n\r\n   \r\n cat\t\tb  \n\n\nend";
  // With true a run of empty lines becomes one, with false it goes altogether; a line of blanks
  // counts as empty. The line ends that stay keep their kind, CR LF or LF.
  const std::pair<bool, std::u16string> cases[] = {{true, u"a cat here\r\n\r\ncat b\n\nend"}, {false, u"a cat here\r\ncat b\nend"}};
  for (const auto& [single, trimmed] : cases) {
    SCOPED_TRACE(single);
    Load(text);
    fEdit->SearchList().Clear();
    fEdit->SearchList().AddedSearchWords(u"cat");
    fEdit->HighlightKWs();
    fEdit->TrimText(single);
    EXPECT_EQ(fEdit->Text(), trimmed);
    // TrimText has to search again, as the old offsets no longer fit: the first "cat" moves from 5
    // to 2, the second to 14 with true and 12 with false.
    const std::vector<TKWHighlight> expected = {{At(trimmed, u"cat"), 3, 0}, {static_cast<int64_t>(trimmed.rfind(u"cat")), 3, 0}};
    EXPECT_EQ(fEdit->Highlights(), expected);
  }
}

class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

TEST_F(SourceTextViewer, SavesAsRTFWithItsInsertLineAndDetailsAtomically) {
  Load(u"The cat <b>sat</b>.\r\nNext");
  fEdit->SearchList().AddedSearchWords(u"cat");
  fEdit->HighlightKWs();
  const std::string path = (fDir / "out.rtf").string();
  ASSERT_TRUE(fEdit->SaveAsRTF(path, u"inserted line", u"<cat (1)>"));
  std::ifstream in(path);
  const std::string rtf((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
  for (const char* part : {"inserted line", "<cat (1)>", "The ", "cat", "sat", "Next", "\\red0\\green0\\blue192", "\\red160\\green160\\blue160"})
    EXPECT_NE(rtf.find(part), std::string::npos) << part;
  // A failed save leaves the old file.
  TFailingRename failing;
  TFileOps* previous = SetFileOps(&failing);
  const TStatus st = fEdit->SaveAsRTF(path, u"other", u"");
  SetFileOps(previous);
  EXPECT_FALSE(st);
  std::ifstream again(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), rtf);
}

// How often a piece occurs in a text.
size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  // Goes on behind the piece found, so occurrences do not overlap. The piece must not be empty, or
  // the search would stay on one spot for ever.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST_F(SourceTextViewer, SavedRTFHasTheKeyWordsBoldWhenTheyAreShownBold) {
  for (const bool bold : {true, false}) {
    Load(u"The cat and the dog, the cat.\r\nNext");
    fEdit->SetKeyWordsBold(bold);
    fEdit->SearchList().Clear();
    fEdit->SearchList().AddedSearchWords(u"cat, dog");
    fEdit->HighlightKWs();
    ASSERT_EQ(fEdit->Highlights().size(), 3u);
    const std::string path = (fDir / "bold.rtf").string();
    ASSERT_TRUE(fEdit->SaveAsRTF(path, u"inserted line", u""));
    std::ifstream in(path);
    const std::string rtf((std::istreambuf_iterator<char>(in)), {});
    // Each of the three places is switched on and off again; nothing else is bold.
    EXPECT_EQ(Occurrences(rtf, "\\b cat"), bold ? 2u : 0u) << rtf;
    EXPECT_EQ(Occurrences(rtf, "\\b dog"), bold ? 1u : 0u) << rtf;
    // The blank is part of what is counted: it keeps "\b0 " and the colour table's "\blue" out of
    // the count.
    EXPECT_EQ(Occurrences(rtf, "\\b "), bold ? 3u : 0u) << rtf;
    EXPECT_EQ(Occurrences(rtf, "\\b0 "), bold ? 3u : 0u) << rtf;
    EXPECT_NE(rtf.find("inserted line"), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane
