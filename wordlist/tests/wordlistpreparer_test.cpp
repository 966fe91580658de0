// Tests of preparing texts ahead on worker threads: the same texts made into lists with and
// without it give the same files, byte for byte.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <random>

#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "wordlist/tests/wordlist_test_support.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using wordlist_tests::WordListTest;

// Writes one character as one to three bytes, so it must be below U+10000. For é, U+00E9, the
// first byte is C0 | 3 = C3 and the second 80 | 29 = A9.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// One 16-bit unit for each character, after the byte order mark; no surrogate pairs are made, so
// characters must be below U+10000.
std::string Utf16(const std::u32string& text, bool big_endian) {
  std::string s = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char32_t c : text) {
    const auto u = static_cast<char16_t>(c);
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    s += big_endian ? hi : lo;
    s += big_endian ? lo : hi;
  }
  return s;
}

// A text of random words: letters with accents, Greek and Cyrillic, numbers with points and
// commas, in-word hyphens and apostrophes, sentence marks, mark-up and blank lines.
std::u32string RandomText(std::mt19937& rng, size_t words) {
  static const std::u32string kWords[] = {U"the", U"Cat", U"caf\u00E9", U"na\u00EFve", U"\u0391\u03B8\u03AE\u03BD\u03B1",
                                          U"\u041C\u043E\u0441\u043A\u0432\u0430", U"don't", U"well-known",
                                          U"students'", U"3.50", U"1,000", U"1999", U"A4", U"<p>", U"x",
                                          U"extraordinarilylongwordthatgoesonandonpastanylimit", U"STRASSE",
                                          U"stra\u00DFe", U"\u00C9t\u00E9", U"and"};
  std::u32string text;
  for (size_t i = 0; i < words; ++i) {
    // The standard fixes the output of mt19937, and the remainder is taken directly, so one seed
    // gives the same words on every platform.
    text += kWords[rng() % std::size(kWords)];
    // Five of the nine values give punctuation or line ends, the other four a plain space, so that
    // no two words ever run together.
    switch (rng() % 9) {
      case 0: text += U". "; break;
      case 1: text += U", "; break;
      case 2: text += U"\r\n"; break;
      case 3: text += U"\n\n"; break;
      case 4: text += U"! "; break;
      default: text += U' ';
    }
  }
  return text;
}

// Forms 0 and 4 are UTF-8 without and with a byte order mark, 1 and 2 are UTF-16 with the low or
// the high byte first, and 3 is one byte for each character. In form 3 a Greek or Cyrillic word
// disappears and leaves just its separator.
std::string Encoded(const std::u32string& text, int form) {
  std::string s;
  switch (form) {
    case 1: return Utf16(text, false);
    case 2: return Utf16(text, true);
    case 3:  // a code page: what is beyond Latin-1 left out
      for (char32_t c : text)
        if (c < 0x100) s += static_cast<char>(c);
      return s;
    default:
      if (form == 4) s = "\xEF\xBB\xBF";
      for (char32_t c : text) s += Utf8(c);
      return s;
  }
}

struct TCase {
  const char* name;
  bool case_sensitive, numbers, stoplist;
  uint8_t min_length, max_length;
  // At 0 the run makes one list, which Run saves itself; any other value makes a batch, whose
  // lists are read back through BatchLists.
  int32_t batch;
  int32_t divisions = 8;  // dispersion divisions of the run
};

// SetUp writes one set of texts and keeps their records in fFiles, whose order is the order of the
// run. Run makes lists of them under one case's settings and packs all that came out into one
// string, so two runs are compared by comparing two strings.
class TWordlistPreparerTest : public WordListTest {
protected:
  void SetUp() override {
    WordListTest::SetUp();
    // The process number keeps test programs running side by side out of each other's folder. What
    // an earlier process of the same number may have left is removed first.
    fDir = fs::temp_directory_path() / ("wlprep_" + std::to_string(::getpid()));
    fs::remove_all(fDir);
    fs::create_directories(fDir / "texts" / "a");
    fs::create_directories(fDir / "texts" / "b");
    // A fixed seed: each test of this fixture gets the same texts.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 40; ++i) {
      // The first 25 texts go into folder a and 15 into b, and i % 5 gives each of the five
      // encodings 8 texts. Starting the numbers at 100 keeps the names equally long.
      const std::string name = (i < 25 ? "a/t" : "b/t") + std::to_string(100 + i) + ".txt";
      Add(name, Encoded(RandomText(rng, 50 + rng() % 400), i % 5));
    }
    // One of several chunks, an empty text, a missing one, an HTML text and a text of zeros.
    Add("a/long.txt", Encoded(RandomText(rng, 450000), 0));
    Add("a/empty.txt", "");
    // Put into the list directly, since Add would create the file.
    fFiles.push_back(Rec(fDir / "texts" / "a" / "missing.txt"));
    Add("b/page.txt", "<html><body>caf&eacute; &amp; caf\xC3\xA9 the cat</body></html>");
    // The length is given because a plain literal would end at its first zero. The 19 bytes are
    // the 18 written here and the literal's own closing zero.
    Add("b/zeros.txt", std::string("one\0two\0\0three the", 19));
  }
  void TearDown() override {
    fs::remove_all(fDir);
    WordListTest::TearDown();
  }
  static TChosenFileDetailsFullRec Rec(const fs::path& p) {
    TChosenFileDetailsFullRec r;
    r.folder = p.parent_path().string();
    r.short_name = p.filename().string();
    // With the error code a missing file answers an error instead of throwing, and its record gets
    // size 0.
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    r.size = ec ? 0 : static_cast<int64_t>(size);
    return r;
  }
  void Add(const std::string& name, const std::string& bytes) {
    const fs::path p = fDir / "texts" / name;
    // The unnamed stream closes at the end of this statement, so the size that Rec reads next is
    // that of the whole file.
    std::ofstream(p, std::ios::binary) << bytes;
    fFiles.push_back(Rec(p));
  }
  // A list file's bytes, the time each text's record was made (8 bytes at 88 of the 360-byte
  // record that ends with its "CVST" mark) left out.
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string b(std::istreambuf_iterator<char>(in), {});
    // The mark begins 336 bytes into its record. One found at 1000 means a record from 664, and
    // bytes 752 to 759 are cleared. A mark before byte 336 has no room for a record in front of it
    // and is passed over, as the subtraction would wrap round.
    for (size_t at = b.find("CVST"); at != std::string::npos; at = b.find("CVST", at + 1))
      if (at >= 336) std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at - 336 + 88), 8, '\0');
    return b;
  }

  // What a run made: the saved list (or the batch's lists), its notes, bad files and counts.
  std::string Run(const TCase& c, bool ahead, const std::string& tag) {
    const bool stops = c.stoplist;
    if (stops) {
      const fs::path stop = fDir / "stop.txt";
      std::ofstream(stop) << "the\nand\nCAT\n";
      EXPECT_EQ(LoadedOne(kToolWordList, stop.string(), kStopList, {}, {}, 1033, true), 1);
    }
    T_WholeWordlistHolder doc(kListWordList, nullptr, nullptr, false, stops);
    // Both settings are copies: the changes below go to this holder and leave the general settings
    // alone for the next run.
    TWordlist_settings_rec wl = GetWordlistSettings();
    TTextsett_rec32 text = GetTextSettings();
    if (c.case_sensitive) wl.Set(wl.CaseSensitive, 1);
    text.Set(text.NumbersIncluded, c.numbers);
    wl.Set(wl.MinWordLength, c.min_length);
    wl.Set(wl.MaxWordLength, c.max_length);
    doc.WordlistSettings = wl;
    doc.SetTextSettings(text);
    // Set outside the holder, so each run sets it, the default of 8 included; otherwise the 200 of
    // one case could reach another.
    SetWordListDispersionDivisions(c.divisions);
    TWordlistMaker maker(doc, nullptr);
    maker.PrepareAhead = ahead;
    maker.AheadThreads = 3;
    std::string told;
    // Gathers names and reasons in the order they are told, so a run that reports the same bad
    // files in another order counts as different.
    maker.OnBadFile = [&](const TChosenFileDetailsFullRec& f, const std::string& why) { told += f.short_name + ": " + why + "\n"; };
    // The tag keeps the two runs of a case apart on disk, so the second does not overwrite the
    // first.
    const fs::path out = fDir / (std::string(c.name) + tag);
    maker.BatchFolder = out.string();
    maker.ZipToo = false;
    int32_t converted = 0;
    const bool ok = maker.MakeWordlist(fFiles, c.batch, converted);
    std::string made = std::string(ok ? "ok\n" : "failed\n") + maker.LastError + "\n" + told +
                       std::to_string(maker.TextsRead) + " " + std::to_string(maker.WordlistCounts[0]) + " " +
                       std::to_string(maker.WordlistCounts[1]) + (maker.Stopped ? " stopped\n" : "\n");
    for (const auto& note : maker.Notes) made += U8(note) + "\n";
    if (c.batch == 0) {
      // The maker's counts and notes are handed to the holder before it is saved.
      doc.WordlistCounts = maker.WordlistCounts;
      for (const auto& note : maker.Notes) doc.AddDocumentNote(note);
      const fs::path lst = out.string() + ".lst";
      EXPECT_TRUE(doc.SaveToFile(lst.string(), 0, 0, 0));
      made += Bytes(lst);
    } else {
      // The file name without its folder, since the folder carries the tag and would make two
      // equal runs differ.
      for (const auto& l : maker.BatchLists) made += fs::path(l).filename().string() + "\n" + Bytes(l);
    }
    return made;
  }

  fs::path fDir;
  std::vector<TChosenFileDetailsFullRec> fFiles;
};

TEST_F(TWordlistPreparerTest, ListsMadeAheadAreTheListsMadeOnOneThread) {
  const TCase cases[] = {
      {"plain", false, false, false, 1, 50, 0},
      {"cased_numbers", true, true, false, 1, 50, 0},
      {"lengths", false, true, false, 3, 8, 0},
      {"cut_words", true, false, false, 2, 5, 0},
      {"stoplist", false, false, true, 1, 50, 0},
      {"batch_texts", false, false, false, 1, 50, 1},
      {"batch_folders", true, false, false, 2, 50, 3},
      // Texts counted whole where all their words fall in one division, token by token where a
      // division ends inside them.
      {"one_division", false, false, false, 1, 50, 0, 1},
      {"many_divisions", false, true, false, 1, 50, 0, 200},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string one = Run(c, false, "_one");
    const std::string ahead = Run(c, true, "_ahead");
    // Guards against two runs that both made next to nothing and are equal for that reason.
    EXPECT_GT(one.size(), 1000u);
    // Both ends are given because the strings may differ in length. The message then tells the
    // sizes and the first differing place instead of printing whole list files.
    const auto differ = std::mismatch(one.begin(), one.end(), ahead.begin(), ahead.end());
    EXPECT_TRUE(one == ahead) << "sizes " << one.size() << " and " << ahead.size() << ", first difference at "
                              << (differ.first - one.begin());
  }
}

TEST_F(TWordlistPreparerTest, StopAfterATextAheadMakesTheListOfTheTextsRead) {
  // The missing text (the 41st) stops the run after itself; the texts prepared beyond it are
  // never counted.
  std::string lists[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    T_WholeWordlistHolder doc(kListWordList);
    TWordlistMaker maker(doc, nullptr);
    maker.PrepareAhead = ahead == 1;
    maker.AheadThreads = 4;
    // The first bad file is the empty one, 42nd in fFiles, so the run ends there with 41 texts
    // read.
    maker.OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string&) { SetPanicState(kStopAfterFile); };
    int32_t converted = 0;
    ASSERT_TRUE(maker.MakeWordlist(fFiles, 0, converted));
    EXPECT_TRUE(maker.Stopped);
    EXPECT_EQ(maker.TextsRead, 41);  // the 40 texts and the long one; the empty one failed
    // Put back before the save and before the second pass, which would otherwise start in a
    // stopped state.
    SetPanicState(kRunOn);
    const fs::path lst = fDir / ("stop" + std::to_string(ahead) + ".lst");
    ASSERT_TRUE(doc.SaveToFile(lst.string(), 0, 0, 0));
    lists[ahead] = Bytes(lst);
  }
  EXPECT_TRUE(lists[0] == lists[1]);
}

TEST_F(TWordlistPreparerTest, StopNowAheadMakesNoList) {
  T_WholeWordlistHolder doc(kListWordList);
  TWordlistMaker maker(doc, nullptr);
  maker.AheadThreads = 4;
  // The stop comes after 41 texts have been read, yet the document's list must stay empty.
  maker.OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string&) { SetPanicState(kStopNow); };
  int32_t converted = 0;
  EXPECT_FALSE(maker.MakeWordlist(fFiles, 0, converted));
  EXPECT_TRUE(maker.Stopped);
  EXPECT_EQ(doc.fWLWords->Count(), 0);
  SetPanicState(kRunOn);
}

}  // namespace
}  // namespace corvane
