/*
 * Tests the loading of text files into a UTF-16 buffer with one kind value for each character,
 * across encodings, chunk sizes, tags, headers, zip entries and partial reads. Most tests write
 * bytes to a scratch file and pass it to Load, which drives a processor through setup and reading.
 * The processor records what each chunk hands on, and Load copies that record into a plain result
 * to compare. Many tests load the same bytes once as a single chunk and again with a tiny chunk
 * size, since the joined text must not depend on where the seams fall. The tag handler belongs to
 * the fixture, so a test that needs other tags has to replace it before loading.
 */
#include "foundation/buffer_processor.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Collects what each chunk hands on.
class TCollectingProcessor : public TBufferProcessor {
public:
  using TBufferProcessor::TBufferProcessor;

  // Checks the layout rule on each chunk before recording it: n characters and a zero in the
  // buffer, and n kinds followed by two zeros in the kinds array. Returning true lets the loader
  // go on to the next chunk.
  bool ProcessAChunkOfFile(int32_t, int32_t chunknum, int32_t) override {
    const size_t n = ValidBufferCharacters();
    EXPECT_EQ(Buffer()[n], 0) << "the buffer is terminated";
    EXPECT_EQ(WChar_Kinds_Start().size(), n + 2);
    EXPECT_EQ(WChar_Kinds_Start()[n], 0);
    EXPECT_EQ(WChar_Kinds_Start()[n + 1], 0);
    chunks.emplace_back(Buffer(), n);
    text.append(Buffer(), n);
    kinds.insert(kinds.end(), Wchar_Kinds(), Wchar_Kinds() + n);
    // The value is global and differs from chunk to chunk, so it has to be sampled here and not
    // after the load.
    jumps.push_back(Global_LowestJumpTo.load());
    // The hook runs last, so a chunk in which it asks for a stop has already been recorded.
    if (on_chunk) on_chunk(chunknum);
    return true;
  }

  std::vector<std::u16string> chunks;
  std::u16string text;
  std::vector<TCharKind> kinds;
  std::vector<int64_t> jumps;
  std::function<void(int32_t)> on_chunk;
};

// Works on code units, not characters: a surrogate pair comes out as its two units in order, each
// with its own two bytes arranged. U+00E9 gives E9 00 in little-endian order and 00 E9 in
// big-endian order.
std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool mark) {
  std::string out;
  const auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    // The braces matter: with parentheses the two chars would be taken as a count and a fill
    // character.
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  // The mark goes through the same lambda as the text, so its bytes always agree with the chosen
  // order: FF FE or FE FF.
  if (mark) put(0xFEFF);
  for (const char16_t u : text) put(u);
  return out;
}

// Holds copies, because the processor they come from is local to Load and gone when the caller
// looks. A failed setup leaves read false and the text empty, with the reason in failure.
struct TLoaded {
  bool setup = false;
  bool read = false;
  std::u16string text;
  std::vector<TCharKind> kinds;
  std::vector<std::u16string> chunks;
  std::vector<int64_t> jumps;
  TFileHandledInfo info;
  uint32_t signature_bytes = 0;
  bool little_endian = false;
  bool please_convert = false;
  std::string failure;
};

class BufferProcessor : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    // The default settings: the ignore tags "<" and ">".
    fHandler = std::make_unique<TTextTagHandler>(2057, 1252);
  }
  // The name may hold subfolders, which are created first. Several tests put different bytes under
  // one name in a loop, so they count on the write replacing the old content.
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = fScratch / name;
    fs::create_directories(fs::path(path).parent_path());
    TScratchFolder::Write(path, bytes);
    return path;
  }
  // Splits at the last slash, so the path needs one. Without it, rfind gives npos, npos + 1 wraps
  // to 0, and both folder and short name would become the whole path.
  static TChosenFileDetailsFullRec Rec(const std::string& path, int32_t zip_entry = 0) {
    TChosenFileDetailsFullRec r;
    const size_t slash = path.rfind('/');
    r.folder = path.substr(0, slash);
    r.short_name = path.substr(slash + 1);
    r.zip_entry = zip_entry;
    return r;
  }
  // Members are added in the order given, and callers number them from 1, so the second pair is
  // zip entry 2.
  std::string MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
    const std::string path = fScratch / name;
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [member, data] : members) {
      // The last argument, 0, leaves ownership of the data with the caller. libzip reads the bytes
      // only when the archive is closed, so the members must stay alive until zip_close; the loop
      // binds by reference and so points into the caller's vector, not at a temporary.
      zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
      EXPECT_GE(zip_file_add(z, member.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
  }

  // The order is fixed: chunk size, setup, adjust, read, copy. Nothing is read when setup fails,
  // but the rest of the state is still copied so that a test can look at the failure message.
  TLoaded Load(const TChosenFileDetailsFullRec& rec, size_t chunk = kDefaultChunkSize,
               const std::function<void(TCollectingProcessor&)>& adjust = {}) {
    TCollectingProcessor p(nullptr, GetTextSettings(), true, false, false, kListWordList, rec, fHandler.get(), {}, {});
    p.SetChunkSize(chunk);
    TLoaded out;
    out.setup = p.SetupTheBuffer();
    // Runs after setup, even a failed one, and before reading. It can therefore change where and
    // how much is read, or install on_chunk, but not anything that setup itself decides.
    if (adjust) adjust(p);
    if (out.setup) out.read = p.ReadAndProcess(0);
    out.text = p.text;
    out.kinds = p.kinds;
    out.chunks = p.chunks;
    out.jumps = p.jumps;
    out.info = p.FileHandledInfo;
    out.signature_bytes = p.FileSignatureBytes;
    out.little_endian = p.LittleEndian;
    out.please_convert = p.PleaseConvertTheFileToUnicode;
    out.failure = p.FailureMessage();
    return out;
  }
  TLoaded Load(const std::string& path, size_t chunk = kDefaultChunkSize,
               const std::function<void(TCollectingProcessor&)>& adjust = {}) {
    return Load(Rec(path), chunk, adjust);
  }

  // A tag handler with kept and excluded tags, an entity, a paragraph marker and automatic
  // sentence ends, as the settings switch them on.
  void UseTags() {
    // Changes a copy of the settings and stores it back, so the other fields keep their values.
    // This comes before LoadCurrentTextMarkers at the end, which is to find the new markers.
    TTextsett_rec32 ts = GetTextSettings();
    ts.SetTextMarker(kSentenceEndMarker - kFirstTextUnitMarker, u"", true);
    ts.SetTextMarker(kParagraphEndMarker - kFirstTextUnitMarker, u"\r\n\r\n", false);
    SetTextSettings(ts);
    SetTagsWanted(1);
    SetTagsExcludeWanted(1);
    SetTagsTranslateWanted(1);
    fHandler = std::make_unique<TTextTagHandler>(2057, 1252);
    // The first line added gets kept-tag number 0, which the seam test relies on when it expects
    // KeptTagKind(0) at "<b>".
    fHandler->AddALine(u"<b>");
    fHandler->AddALine(u"</b>");
    fHandler->ExcludeTagList().AddALine(u"<note>*</note>");
    fHandler->PrepareKeepTags();
    fHandler->PrepareExcludeTags();
    TTagsToTranslateList tr(2057, 1252);
    tr.AddALine(u"&amp; &");
    fHandler->SetTranslationTags(tr);
    fHandler->LoadCurrentTextMarkers();
  }

  static size_t Count(const std::vector<TCharKind>& kinds, TCharKind k) {
    return static_cast<size_t>(std::count(kinds.begin(), kinds.end(), k));
  }

  // Processors receive only the raw pointer, so the handler must outlive them. Replacing it is
  // fine between loads but not while a processor made with the old one is still in use.
  std::unique_ptr<TTextTagHandler> fHandler;
};

// The same text in each encoding (the cp1252 bytes written out by hand).
const std::u16string kText = u"Caf\u00E9 \u2013 na\u00EFve \u201Cquoted\u201D \u20AC5 and <b>bold</b> text.\r\nNew line \u00E9.";
// The literal is split before the 5 because a hex escape takes in every hex digit that follows:
// "\xAC5" would be read as one escape. The cp1252 string is split after \x80 for the same reason.
const std::string kUtf8 =
    "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC" "5 and <b>bold</b> text.\r\nNew line \xC3\xA9.";
const std::string kCp1252 = "Caf\xE9 \x96 na\xEFve \x93quoted\x94 \x80" "5 and <b>bold</b> text.\r\nNew line \xE9.";

TEST_F(BufferProcessor, EveryEncodingGivesTheSameBufferAndKinds) {
  // The ignore tags "<" ">" are blanked, and the loader ends the text with a blank.
  std::u16string want = kText;
  // Each tag is replaced by as many blanks as it has characters, three for "<b>" and four for
  // "</b>", so every later position stays the same.
  for (const std::u16string_view tag : {u"<b>", u"</b>"}) want.replace(want.find(tag), tag.size(), tag.size(), u' ');
  want += u' ';
  struct TCase {
    const char* name;
    std::string bytes;
    bool utf16, utf8, converted;
    uint32_t mark;
  } const cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF" + kUtf8, false, true, true, 3},
      {"utf-8", kUtf8, false, true, true, 0},
      {"utf-16le", Utf16Bytes(kText, false, true), true, false, false, 2},
      {"utf-16be", Utf16Bytes(kText, true, true), true, false, false, 2},
      {"utf-16le without mark", Utf16Bytes(kText, false, false), true, false, false, 0},
      {"cp1252", kCp1252, false, false, true, 0},
  };
  std::vector<TCharKind> first_kinds;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const size_t chunk : {kDefaultChunkSize, size_t{7}}) {
      const TLoaded l = Load(Put("enc.txt", c.bytes), chunk);
      ASSERT_TRUE(l.read) << l.failure;
      EXPECT_EQ(l.text, want);
      // The first load sets the standard, and all later encodings and chunk sizes are held against
      // its kinds.
      if (first_kinds.empty()) first_kinds = l.kinds;
      EXPECT_EQ(l.kinds, first_kinds);
      EXPECT_EQ(l.info.utf16, c.utf16);
      EXPECT_EQ(l.info.utf8, c.utf8);
      EXPECT_EQ(l.info.converted, c.converted);
      EXPECT_EQ(l.signature_bytes, c.mark);
    }
  }
  // Letters are letters, the tags hidden.
  const size_t b = want.find(u"bold");
  EXPECT_TRUE(IsAlphaKind(first_kinds[b]));
  // The character before "bold" is the ">" of the tag. In the text it is a blank like any other,
  // and only its kind shows that a tag was there.
  EXPECT_TRUE(IsHiddenKind(first_kinds[b - 1]));
}

// The text ends in a surrogate pair, so the swap must turn the bytes within each unit but leave
// the order of the two units alone. The LittleEndian flag is expected to be true for this file
// although its high bytes come first, so it can't be read as the byte order on disk.
TEST_F(BufferProcessor, ByteReversedUTF16IsSwappedAndItsMarkSkipped) {
  const TLoaded l = Load(Put("be.txt", Utf16Bytes(u"\u00C9t\u00E9 \U0001F600", true, true)));
  ASSERT_TRUE(l.read) << l.failure;
  EXPECT_EQ(l.text, u"\u00C9t\u00E9 \U0001F600 ");
  EXPECT_EQ(l.signature_bytes, 2u);
  EXPECT_TRUE(l.little_endian);
}

TEST_F(BufferProcessor, UTF8ByteOrderMarkIsSkipped) {
  const TLoaded l = Load(Put("bom.txt", "\xEF\xBB\xBFword"));
  ASSERT_TRUE(l.read);
  EXPECT_EQ(l.text, u"word ");
  EXPECT_TRUE(l.info.utf8_signature);
  EXPECT_EQ(l.signature_bytes, 3u);
}

TEST_F(BufferProcessor, UTF8WithoutAMarkIsRecognisedBeyondAnASCIIStart) {
  // The first 64 KB are all ASCII; the first chunk with bytes beyond decides.
  std::string ascii;
  while (ascii.size() < 70000) ascii += "plain ascii words ";
  // The ASCII part is 3889 repeats of 18 characters, 70002 in all, so the first byte beyond ASCII
  // is at offset 70005, well past 65536.
  for (const size_t chunk : {kDefaultChunkSize, size_t{1000}}) {
    SCOPED_TRACE(chunk);
    const TLoaded l = Load(Put("late.txt", ascii + "caf\xC3\xA9 cr\xC3\xA8me"), chunk);
    ASSERT_TRUE(l.read);
    EXPECT_EQ(l.text, U16(ascii) + u"caf\u00E9 cr\u00E8me ");
    EXPECT_TRUE(l.info.utf8);
    // E9 would open a three-byte sequence in UTF-8, but the file ends right after it, so the text
    // can only be read by code page.
    const TLoaded latin = Load(Put("late1252.txt", ascii + "caf\xE9"), chunk);
    EXPECT_EQ(latin.text, U16(ascii) + u"caf\u00E9 ");
    EXPECT_EQ(latin.info.encoding, TTextEncoding::kCodePage);
  }
}

// Multi-byte characters, a surrogate pair, tags, an entity, markers, sentence ends and words
// longer than a chunk all meet seams; every chunk size gives the one-chunk result.
TEST_F(BufferProcessor, SmallChunksGiveExactlyTheSingleChunkResult) {
  UseTags();
  const std::u16string text =
      u"\u00C9t\u00E9 <b>caf\u00E9</b> \U0001F600 extraordinarily &amp; <note>hid den</note> x"
      u"\r\n\r\nCosts 3.50. Then e.g. this <b>\u20AC</b>\u00E9\u00E9\u00E9.\r\nEnd";
  const TLoaded whole8 = Load(Put("seams8.txt", U8(text)));
  ASSERT_TRUE(whole8.read) << whole8.failure;
  ASSERT_EQ(whole8.chunks.size(), 1u);
  const TLoaded whole16 = Load(Put("seams16.txt", Utf16Bytes(text, false, true)));
  EXPECT_EQ(whole16.text, whole8.text);
  EXPECT_EQ(whole16.kinds, whole8.kinds);
  // The single-chunk result itself: kept tags, the hidden element, the entity, the markers.
  const size_t bold = whole8.text.find(u"<b>");
  ASSERT_NE(bold, std::u16string::npos);
  EXPECT_EQ(whole8.kinds[bold], KeptTagKind(0));
  EXPECT_EQ(whole8.text.find(u"hid"), std::u16string::npos);
  EXPECT_NE(whole8.text.find(u"& "), std::u16string::npos);
  EXPECT_EQ(Count(whole8.kinds, MarkerKind(kParagraphEndMarker)), 1u);
  // The neighbouring sizes 7 to 10 shift the seams against the text, so that they fall at
  // different points of the same tags, entity and multi-byte characters.
  for (const size_t chunk : {7, 8, 9, 10, 13, 31, 64}) {
    SCOPED_TRACE(chunk);
    for (const char* name : {"seams8.txt", "seams16.txt"}) {
      SCOPED_TRACE(name);
      const TLoaded l = Load(fScratch / name, chunk);
      ASSERT_TRUE(l.read) << l.failure;
      EXPECT_GT(l.chunks.size(), 2u);
      EXPECT_EQ(l.text, whole8.text);
      EXPECT_EQ(l.kinds, whole8.kinds);
      for (const std::u16string& c : l.chunks) {
        // Has to be an ASSERT: calling back() on an empty string in the next check is undefined.
        ASSERT_FALSE(c.empty());
        EXPECT_FALSE(c.back() >= 0xD800 && c.back() <= 0xDBFF) << "a pair split";
      }
    }
  }
}

TEST_F(BufferProcessor, SentenceEndsAtNumbersAndAbbreviations) {
  UseTags();
  struct TCase {
    std::u16string text;
    size_t ends;
  } const cases[] = {
      {u"Costs 3.50. Then", 1},
      {u"e.g. this", 0},
      {u"One. Two! three? Four", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.text));
    for (const size_t chunk : {kDefaultChunkSize, size_t{7}}) {
      const TLoaded l = Load(Put("s.txt", U8(c.text + u"\r\n")), chunk);
      ASSERT_TRUE(l.read);
      EXPECT_EQ(Count(l.kinds, kKindAutoSentenceEnd), c.ends) << chunk;
    }
  }
}

TEST_F(BufferProcessor, HeaderIsCutThroughItsMarkerWhateverTheChunkSize) {
  // The marker is set in capitals while the file has it in small letters, so the match must ignore
  // case. It is nine characters long, so with a chunk of 7 it can't be found within one chunk.
  SetEndOfTextHeader(u"</HEADER>");
  const std::string bytes = "<header>title: a long title</header> the text itself";
  const std::u16string want_rest = u" the text itself ";
  const size_t header = std::string("<header>title: a long title</header>").size();
  for (const size_t chunk : {kDefaultChunkSize, size_t{7}}) {
    SCOPED_TRACE(chunk);
    const TLoaded l = Load(Put("h.txt", bytes), chunk);
    ASSERT_TRUE(l.read);
    // The cut header keeps its length as blanks: 36 for the header and 17 for the rest, 53
    // characters in all, so offsets into the file's text still hold.
    ASSERT_EQ(l.text.size(), header + want_rest.size());
    EXPECT_EQ(l.text.substr(header), want_rest);
    EXPECT_EQ(l.text.substr(0, header), std::u16string(header, u' '));
    // Hidden, not the end of the text.
    for (size_t i = 0; i < header; ++i) ASSERT_EQ(l.kinds[i], kKindCutHeader) << i;
    EXPECT_TRUE(IsAlphaKind(l.kinds[header + 1]));
  }
  // The count goes up once for each load, not once for each chunk, and it carries over from one
  // processor to the next.
  EXPECT_EQ(GetTimesEndOfTextHeaderCut(), 2);
}

TEST_F(BufferProcessor, SelectionStringsAreTestedOnTheStartOfTheText) {
  // The needle starts at offset 26, several chunks into the text when the size is 7. The whole
  // text is still handed on when it is found, and nothing at all when it is not, so the verdict
  // must be reached before the first chunk is passed on.
  SetTextSelectingAtAll(true);
  TSelectTextFile_RecW needle;
  needle.Set(TSelectTextFile_RecW::SearchText, u"needle");
  SetTextSelectAtAllString(1, needle);
  const std::string with = "a haystack of words and a needle in it";
  const std::string without = "a haystack of words and no pin in it";
  for (const size_t chunk : {kDefaultChunkSize, size_t{7}}) {
    SCOPED_TRACE(chunk);
    const TLoaded yes = Load(Put("with.txt", with), chunk);
    EXPECT_EQ(yes.info.unwanted, kWantedMet);
    EXPECT_EQ(yes.text, U16(with) + u" ");
    const TLoaded no = Load(Put("without.txt", without), chunk);
    // An unwanted text is not a failure: reading succeeds, and only info.unwanted and the absence
    // of chunks tell it apart.
    EXPECT_TRUE(no.read);
    EXPECT_EQ(no.info.unwanted, kWantedNotMet);
    EXPECT_TRUE(no.chunks.empty());
  }
}

TEST_F(BufferProcessor, AZipEntryLoadsLikeItsPlainTwin) {
  UseTags();
  const std::string bytes = U8(u"Zipped <b>caf\u00E9</b> text. Then more words follow here.\r\n");
  const TLoaded plain = Load(Put("twin.txt", bytes));
  const std::string zip = MakeZip("texts.zip", {{"other.txt", "x"}, {"sub/twin.txt", bytes}});
  TChosenFileDetailsFullRec rec;
  // The archive path stands in the folder as if it were a directory, with the member's own
  // subfolder after it. Entry 2 is the second member passed to MakeZip.
  rec.folder = zip + "/sub";
  rec.short_name = "twin.txt";
  rec.zip_entry = 2;
  for (const size_t chunk : {kDefaultChunkSize, size_t{7}}) {
    const TLoaded zipped = Load(rec, chunk);
    ASSERT_TRUE(zipped.read) << zipped.failure;
    EXPECT_EQ(zipped.text, plain.text);
    EXPECT_EQ(zipped.kinds, plain.kinds);
    EXPECT_TRUE(zipped.info.zipped);
    EXPECT_EQ(zipped.info.file_size, static_cast<int64_t>(bytes.size()));
  }
}

TEST_F(BufferProcessor, AZipEntryIsMeasuredByItsOwnSizeAndCapped) {
  const std::string zip = MakeZip("big.zip", {{"a.txt", std::string(5000, 'a')}});
  TChosenFileDetailsFullRec rec;
  rec.folder = zip;
  rec.short_name = "a.txt";
  rec.zip_entry = 1;
  const TLoaded capped = Load(rec, kDefaultChunkSize, {});
  EXPECT_TRUE(capped.setup);
  // The size reported is that of the unpacked member, not of the archive file.
  EXPECT_EQ(capped.info.file_size, 5000);
  // Load can't be used here, because its adjust step comes after setup, and the cap of 4096 must
  // be in place before setup measures the 5000 bytes. The handler may be null since this processor
  // never reads.
  TCollectingProcessor p(nullptr, GetTextSettings(), true, false, false, kListWordList, rec, nullptr, {}, {});
  p.SetMaxZipEntryBytes(4096);
  EXPECT_FALSE(p.SetupTheBuffer());
  EXPECT_NE(p.FailureMessage().find("larger than"), std::string::npos) << p.FailureMessage();
  rec.zip_entry = 7;
  const TLoaded missing = Load(rec);
  EXPECT_FALSE(missing.setup);
  EXPECT_NE(missing.failure.find("no entry 7"), std::string::npos) << missing.failure;
}

// The content is ordinary text, so the refusal must come from the file name. It happens in setup,
// before any chunk is handed on, and the message has to name the file.
TEST_F(BufferProcessor, EncipheredTextsAreRefusedWithAClearMessage) {
  const TLoaded l = Load(Put("secret.CVencrypted", "whatever bytes"));
  EXPECT_FALSE(l.setup);
  EXPECT_TRUE(l.chunks.empty());
  EXPECT_NE(l.failure.find("enciphered"), std::string::npos) << l.failure;
  EXPECT_NE(l.failure.find("secret.CVencrypted"), std::string::npos);
}

// Both cases fail in setup, but only the missing file is required to give a message.
TEST_F(BufferProcessor, EmptyAndMissingFilesAreNotRead) {
  const TLoaded empty = Load(Put("empty.txt", ""));
  EXPECT_FALSE(empty.setup);
  EXPECT_TRUE(empty.chunks.empty());
  const TLoaded missing = Load(fScratch / "nowhere.txt");
  EXPECT_FALSE(missing.setup);
  EXPECT_FALSE(missing.failure.empty());
}

TEST_F(BufferProcessor, StopStateOneFinishesTheFile) {
  const std::string path = Put("stop.txt", "one two three four five six seven eight nine ten");
  for (const uint8_t state : {kStopAfterFile, kStopNow}) {
    SCOPED_TRACE(int{state});
    TLoaded all = Load(path, 7, [&](TCollectingProcessor& p) {
      // The state is set while chunk 0 is being handled. kStopAfterFile must still deliver the
      // whole text, while kStopNow leaves just the chunk already recorded.
      p.on_chunk = [&](int32_t chunk) {
        if (chunk == 0) SetPanicState(state);
      };
    });
    // The state is global, so it is reset before the checks; otherwise it would still be set in
    // the next pass and in later tests.
    SetPanicState(kRunOn);
    if (state == kStopAfterFile) {
      EXPECT_GT(all.chunks.size(), 3u);
      EXPECT_EQ(all.text, u"one two three four five six seven eight nine ten ");
    } else {
      EXPECT_EQ(all.chunks.size(), 1u);
    }
  }
}

TEST_F(BufferProcessor, ChunksEndBeforeALineBreakOrBlank) {
  std::string bytes;
  // A line break follows every seventh word, so a line has at most 64 characters and each chunk of
  // 1000 has many breaks to choose from.
  for (int i = 0; i < 2000; ++i) bytes += "word" + std::to_string(i) + (i % 7 == 6 ? "\r\n" : " ");
  const TLoaded l = Load(Put("lines.txt", bytes), 1000);
  ASSERT_TRUE(l.read);
  EXPECT_EQ(l.text, U16(bytes) + u" ");
  ASSERT_GT(l.chunks.size(), 10u);
  // The next chunk starts with the line break, which is preferred to a blank and kept whole.
  for (size_t i = 1; i < l.chunks.size(); ++i) EXPECT_EQ(l.chunks[i].substr(0, 2), u"\r\n") << i;
}

TEST_F(BufferProcessor, AChunkWithoutBlanksInItsLastCharactersIsKeptWhole) {
  // 30000 letters without a break: the 16000-byte chunk cannot end at a blank.
  const std::string bytes = "start " + std::string(30000, 'x') + " end";
  const TLoaded l = Load(Put("long.txt", bytes), 16000);
  ASSERT_TRUE(l.read);
  EXPECT_EQ(l.text, U16(bytes) + u" ");
  ASSERT_GE(l.chunks.size(), 2u);
  // The blank at offset 5 is too far back to be used as an end, so the search for one must be
  // limited to the last stretch of the chunk. Cutting there would have left a first chunk of only
  // a few characters.
  EXPECT_EQ(l.chunks[0].size(), 16000u);
}

TEST_F(BufferProcessor, PartReadingStartsOnA256ByteBoundaryInTheFilesEncoding) {
  // Windows-1252 text whose later bytes C3 A9 would pass for UTF-8 on their own.
  std::string bytes = "caf\xE9 ";
  while (bytes.size() < 768) bytes += "words ";
  // The loop overshoots to 773 bytes, so this trims the filler and the part starts exactly at byte
  // 768, which is 3 * 256.
  bytes.resize(768, ' ');
  bytes += "\xC3\xA9t\xC3\xA9 and more words after the start of the part";
  const std::string path = Put("part.txt", bytes);
  const TLoaded l = Load(path, kDefaultChunkSize, [](TCollectingProcessor& p) {
    p.SetReadTheWholeFile(false);
    // Rounded down to 768. The number itself is past the end of the file, which has 816 bytes, so
    // the rounding must come before the start is used. The encoding has to come from the E9 near
    // the start of the file, not from the part.
    p.StartReadingFrom = 1000;
    p.SpareBufferSize = 40;
  });
  ASSERT_TRUE(l.read) << l.failure;
  ASSERT_EQ(l.chunks.size(), 1u);
  // Read as Windows-1252: C3 A9 is "\u00C3\u00A9", and a copyright sign between two letters is
  // punctuation inside a word, blanked.
  EXPECT_EQ(l.text.substr(0, 7), u"\u00C3 t\u00C3\u00A9 a");
  EXPECT_EQ(l.info.encoding, TTextEncoding::kCodePage);
}

TEST_F(BufferProcessor, PartReadingOfUTF8StartsAtAWholeCharacter) {
  std::string bytes(253, 'a');
  bytes += "\xE2\x82\xAC rest of the text";  // after the leading e-acute: the euro sign is bytes 255 to 257
  // Reading begins at byte 256, on 82 AC, the last two bytes of the euro sign. They can't start a
  // character, so they are skipped and the text begins with the blank at byte 258.
  const TLoaded l = Load(Put("part8.txt", "\xC3\xA9" + bytes), kDefaultChunkSize, [](TCollectingProcessor& p) {
    p.SetReadTheWholeFile(false);
    p.StartReadingFrom = 300;  // rounded down to 256: inside the euro sign
    p.SpareBufferSize = 100;
  });
  ASSERT_TRUE(l.read) << l.failure;
  EXPECT_EQ(l.text.substr(0, 5), u" rest");
}

TEST_F(BufferProcessor, AnHTMLTextHasItsEntitiesDecoded) {
  const TLoaded l = Load(Put("page.html", "<!DOCTYPE html>\n<p>fish &amp; chips &#x41;&#128512; caf&eacute;</p>"));
  ASSERT_TRUE(l.read);
  EXPECT_TRUE(l.info.html);
  EXPECT_NE(l.text.find(u"fish & chips A\U0001F600 caf\u00E9"), std::u16string::npos) << U8(l.text);
  // An entity is never cut by a seam.
  const TLoaded small = Load(fScratch / "page.html", 7);
  // "&#128512;" is nine characters long, more than a chunk of 7, so the loader must hold an
  // unfinished entity over until its end has been read. It decodes to a surrogate pair, which must
  // not be split either.
  EXPECT_EQ(small.text, l.text);
}

TEST_F(BufferProcessor, PrecomposedCharactersAndZerosWhenAsked) {
  // The explicit length of 8 is needed because the string holds a zero byte; without it the
  // constructor would stop there and lose the zero and the x.
  const std::string path = Put("nfc.txt", std::string("e\xCC\x81t\xC3\xA9\0x", 8));  // e + combining acute
  for (const bool precomposed : {false, true}) {
    // Built directly because Load always passes false for the fifth argument, the one varied here.
    TCollectingProcessor p(nullptr, GetTextSettings(), true, false, precomposed, kListWordList, Rec(path), fHandler.get(),
                           {}, {});
    ASSERT_TRUE(p.SetupTheBuffer());
    ASSERT_TRUE(p.ReadAndProcess(0));
    // A zero character would end the buffer: it reads as a blank.
    EXPECT_EQ(p.text, precomposed ? u"\u00E9t\u00E9 x " : u"e\u0301t\u00E9 x ");
  }
}

TEST_F(BufferProcessor, OffsetsPastFourGigabytesAreMeasuredAndRead) {
  // A sparse file: 5 GB of nothing, then a few words.
  const std::string path = Put("huge.txt", "");
  // 5 * 2^30 is beyond what 32 bits can hold, so an offset cut to 32 bits anywhere on the way
  // would read the wrong place. It is also a multiple of 256, so at + 3 rounds back to it.
  const int64_t at = int64_t{5} << 30;
  fs::resize_file(path, static_cast<uintmax_t>(at));
  {
    // Append mode puts the words after the 5 GB. The enclosing block closes the stream, so they
    // are written out before the file is loaded.
    std::ofstream f(path, std::ios::binary | std::ios::app);
    f << "far away words";
  }
  const TLoaded l = Load(path, kDefaultChunkSize, [&](TCollectingProcessor& p) {
    p.SetReadTheWholeFile(false);
    p.StartReadingFrom = at + 3;  // rounded down to the 256-byte boundary at `at`
    p.SpareBufferSize = 100;
  });
  ASSERT_TRUE(l.read) << l.failure;
  EXPECT_EQ(l.info.file_size, at + 14);
  // No blank is added at the end here, unlike in the tests that read a whole file.
  EXPECT_EQ(l.text, u"far away words");
}

TEST_F(BufferProcessor, UTF8TextsAreDecodedInMemoryNotConvertedOnDisk) {
  // Even with the options that once asked to convert UTF-8 texts on disk.
  SetConvertTextFileOptions(kConvertAsk | kConvertMessages);
  const std::string bytes = "\xEF\xBB\xBF" "caf\xC3\xA9";
  const std::string path = Put("keep.txt", bytes);
  const TLoaded l = Load(path);
  ASSERT_TRUE(l.read);
  EXPECT_EQ(l.text, u"caf\u00E9 ");
  EXPECT_FALSE(l.please_convert);
  // The file must be the same byte for byte, mark included, even though the text in memory was
  // decoded.
  EXPECT_EQ(TScratchFolder::Read(path), bytes);
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST(DetectHTML, KnowsTheDoctypeAndTheHtmlTagWithAttributes) {
  // The tag name must be complete: "<html" followed by ">" or by attributes counts, "<htmlx>" and
  // an unclosed "<html" do not. Case and leading white space are ignored, and the word html within
  // a paragraph is no evidence.
  struct TCase {
    std::u16string text;
    bool html;
  } const cases[] = {
      {u"<html>", true},          {u"<HTML>", true},
      {u"<html lang=\"en\">", true}, {u"<!DOCTYPE html>", true},
      {u"\r\n  <!doctype HTML >", true}, {u"<htmlx>", false},
      {u"<p>html</p>", false},    {u"<!DOCTYPE svg>", false},
      {u"<html", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(DetectHTML(c.text.data(), c.text.size()), c.html) << U8(c.text);
}

TEST_F(BufferProcessor, ChunksBeforeTheFirstJumpAreNotHandedOn) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "word ";
  TChosenFileDetailsFullRec rec = Rec(Put("jump.txt", bytes));
  rec.jumps = {300};
  const TLoaded l = Load(rec, 100);
  ASSERT_TRUE(l.read);
  // Chunks end before their last blank: [0, 99), [99, 194), [194, 289), [289, 384) ... The
  // fourth is the first to reach the jump; it is told the jump from its own start.
  EXPECT_EQ(l.text, U16(bytes.substr(289)) + u" ");
  ASSERT_GE(l.jumps.size(), 2u);
  // The jump at 300 is 11 characters into the chunk that starts at 289. Once that chunk has been
  // handed on the value drops to 0, so the last chunk must see 0.
  EXPECT_EQ(l.jumps.front(), 300 - 289);
  EXPECT_EQ(l.jumps.back(), 0);
}

}  // namespace
}  // namespace corvane
