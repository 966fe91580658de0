/*
 * Runs whole loads from real files in a temporary directory, then checks lookups, traversals,
 * reports, cancelling and clearing. Each fixture test has its own lemmatiser, so lists do not leak
 * from one test to the next; only the last test goes through the program-wide one. The progress
 * callback doubles as a hook into a running load: tests cancel, clear or reload from inside it, at
 * a known line. Lists are keyed by tool and kind together, and many tests rest on a failed or
 * cancelled load leaving the earlier list in use.
 */
#include "platform/lemmatiser/lemmatiser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kEnglish = 1033;
constexpr uint32_t kFrench = 1036;

// Gives each test a new directory and a new lemmatiser, with short forms of the load and lookup
// calls.
class LemmatiserFiles : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvane-lemmatiser-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // pattern holds the real directory name only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fDir = pattern;
  }
  void TearDown() override { fs::remove_all(fDir); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (fDir / name).string();
    // Binary mode keeps line ends and encoded bytes exactly as given. The temporary stream closes
    // at the end of the statement, so the file is complete before its path is handed to a load.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Loads without callbacks and with the list switched on; tests that need either of these
  // otherwise call LoadedOne themselves.
  int32_t Load(int32_t tool, const std::string& path, int32_t kind, uint32_t lcid = kEnglish) {
    return fLemmatiser.LoadedOne(tool, path, kind, {}, {}, lcid, true, 0);
  }

  std::u16string HeadOf(int32_t tool, std::u16string_view word, int32_t kind) {
    auto e = fLemmatiser.FoundInTheList(tool, word, true, kind);
    // The marker lets a missing word be compared like any other result instead of dereferencing
    // null.
    return e ? e->fHead : u"<none>";
  }

  fs::path fDir;
  TLemmatiser fLemmatiser;
};

// Writes the mark and then each unit low byte first: U+00E9 becomes E9 00.
std::string Utf16LE(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

// Same as above with the bytes of each unit swapped: U+00E9 becomes 00 E9.
std::string Utf16BE(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  }
  return out;
}

TEST_F(LemmatiserFiles, EveryEncodingLoadsTheSameList) {
  const std::u16string text = u"; verbes\r\n\u00EAtre -> suis, es, \u00E9t\u00E9\r\naller -> vais, all\u00E9\r\n";
  const std::string utf8 = "; verbes\r\n\xC3\xAAtre -> suis, es, \xC3\xA9t\xC3\xA9\r\naller -> vais, all\xC3\xA9\r\n";
  // These bytes are not valid UTF-8, since 0xEA would have to be followed by continuation bytes
  // and not by "t"; that is what leads the detector to Windows-1252.
  const std::string cp1252 = "; verbes\r\n\xEAtre -> suis, es, \xE9t\xE9\r\naller -> vais, all\xE9\r\n";
  const std::pair<std::string, TListEncoding> files[] = {
      {utf8, TListEncoding::kUtf8},
      {"\xEF\xBB\xBF" + utf8, TListEncoding::kUtf8Bom},
      {Utf16LE(text), TListEncoding::kUtf16LE},
      {Utf16BE(text), TListEncoding::kUtf16BE},
      {cp1252, TListEncoding::kWindows1252},
  };
  int n = 0;
  for (const auto& [bytes, encoding] : files) {
    std::string path = Write("lemmas" + std::to_string(n++) + ".txt", bytes);
    // All files go to the same tool and kind, so each load replaces the previous list and a wrong
    // decoding cannot hide behind another slot.
    ASSERT_EQ(Load(2, path, kLemmaList, kFrench), 1) << path;
    TLoadReport report = fLemmatiser.LastLoadReport(2, kLemmaList);
    EXPECT_EQ(report.fEncoding, encoding) << path;
    // The comment line counts as a line though it gives no entry: 3 lines, 2 entries.
    EXPECT_EQ(report.fCounts.fLines, 3);
    // The pointer returned by List is gone after this statement; the reference stays good because
    // the lemmatiser still holds the list until the next load.
    const std::vector<TLemmaMatchStopEntry>& entries = fLemmatiser.List(2, kLemmaList)->Entries();
    ASSERT_EQ(entries.size(), 2u) << path;
    EXPECT_EQ(entries[0].fHead, u"\u00EAtre");
    EXPECT_EQ(entries[0].fForms, (std::vector<std::u16string>{u"suis", u"es", u"\u00E9t\u00E9"}));
    EXPECT_EQ(entries[1].fHead, u"aller");
    EXPECT_EQ(entries[1].fForms, (std::vector<std::u16string>{u"vais", u"all\u00E9"}));
  }
}

TEST_F(LemmatiserFiles, LemmaLookupGivesTheHeadAndItsForms) {
  ASSERT_EQ(Load(2, Write("l.txt", "go -> going, goes, went\nbe -> is, was\n"), kLemmaList), 1);
  for (std::u16string_view word : {u"went", u"WENT", u"go", u"Go"}) {
    auto e = fLemmatiser.FoundInTheList(2, word, true, kLemmaList);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->fHead, u"go");
    EXPECT_EQ(e->fForms, (std::vector<std::u16string>{u"going", u"goes", u"went"}));
  }
  EXPECT_FALSE(fLemmatiser.FoundInTheList(2, u"gone", true, kLemmaList));
  // The tool is the same, but no stop list was loaded for it, and the lemma list must not answer
  // in its place.
  EXPECT_FALSE(fLemmatiser.FoundInTheList(2, u"went", true, kStopList));  // another kind
}

TEST_F(LemmatiserFiles, StopListLookupIgnoresCaseBeyondAscii) {
  ASSERT_EQ(Load(2, Write("s.txt", "the\n\xC3\x89T\xC3\x89\n\xC5\x93uvre\n"), kStopList, kFrench), 1);
  // A lookup returns the word as the file spells it, here in capitals, whatever the case of the
  // question.
  EXPECT_EQ(HeadOf(2, u"\u00E9t\u00E9", kStopList), u"\u00C9T\u00C9");
  EXPECT_EQ(HeadOf(2, u"\u00C9t\u00E9", kStopList), u"\u00C9T\u00C9");
  EXPECT_EQ(HeadOf(2, u"THE", kStopList), u"the");
  EXPECT_EQ(HeadOf(2, u"\u0152UVRE", kStopList), u"\u0153uvre");
  // Only case is ignored; accents still tell words apart.
  EXPECT_EQ(HeadOf(2, u"ete", kStopList), u"<none>");
}

TEST_F(LemmatiserFiles, EightBitLookupsAreWindows1252) {
  ASSERT_EQ(Load(2, Write("s.txt", "\xC3\xA9t\xC3\xA9\n\xC5\x93uvre\n"), kStopList), 1);
  // With the Unicode flag false each unit stands for one byte. 0xE9 is the same letter in Latin-1
  // and Windows-1252, so this lookup cannot tell the two apart; the one with 0x9C below can.
  auto ete = fLemmatiser.FoundInTheList(2, u"\u00E9t\u00E9", false, kStopList);
  ASSERT_TRUE(ete);
  EXPECT_EQ(ete->fHead, u"\u00E9t\u00E9");
  auto oeuvre = fLemmatiser.FoundInTheList(2, u"\u009Cuvre", false, kStopList);  // 0x9C is oe in Windows-1252
  ASSERT_TRUE(oeuvre);
  EXPECT_EQ(oeuvre->fHead, u"\u0153uvre");
}

TEST_F(LemmatiserFiles, TraversalsGiveEveryItemInOrder) {
  ASSERT_EQ(Load(2, Write("l.txt", "go -> went, gone\nsee -> saw\n"), kLemmaList), 1);
  ASSERT_EQ(Load(2, Write("m.txt", "*ing\n#\ncat\n"), kMatchList), 1);
  ASSERT_EQ(Load(2, Write("s.txt", "of the\n"), kStopList), 1);
  struct Call {
    std::u16string head, word;
    int32_t total, index;
  };
  // Builds a callback that appends to the given vector by reference, so the vector must outlive
  // the traversal. The three flags are checked on each call, as they are the same for all kinds of
  // list.
  auto collect = [](std::vector<Call>& calls) {
    return [&calls](const TLemmaMatchStopEntry& e, const std::u16string& w, bool caseSensitive, int32_t total,
                    int32_t index, bool formFlag, bool unicode) {
      EXPECT_FALSE(caseSensitive);
      EXPECT_FALSE(formFlag);
      EXPECT_TRUE(unicode);
      calls.push_back({e.fHead, w, total, index});
    };
  };
  std::vector<Call> lemmas, matches, stops;
  fLemmatiser.TraverseLemmasDoing(2, collect(lemmas));
  fLemmatiser.TraverseMatchesDoing(2, collect(matches));
  fLemmatiser.TraverseStopsDoing(2, collect(stops));

  ASSERT_EQ(lemmas.size(), 3u);
  EXPECT_EQ(lemmas[0].word, u"went");
  EXPECT_EQ(lemmas[1].word, u"gone");
  EXPECT_EQ(lemmas[1].head, u"go");
  EXPECT_EQ(lemmas[2].word, u"saw");
  EXPECT_EQ(lemmas[2].head, u"see");
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0].word, u"*ing");
  // A lone "#" is a word in a match list too, not the start of a comment.
  EXPECT_EQ(matches[1].word, u"#");
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[1].word, u"the");
  // For all three kinds the index runs from 0 without gaps and the total equals the number of
  // calls; for the lemma list that is 3 pairs, not 2 entries.
  for (const auto* calls : {&lemmas, &matches, &stops})
    for (size_t i = 0; i < calls->size(); ++i) {
      EXPECT_EQ((*calls)[i].index, static_cast<int32_t>(i));
      EXPECT_EQ((*calls)[i].total, static_cast<int32_t>(calls->size()));
    }
}

TEST_F(LemmatiserFiles, ClearUnloadsButAHeldEntryStaysValid) {
  ASSERT_EQ(Load(2, Write("s.txt", "the\n"), kStopList), 1);
  // The returned pointer shares ownership, so the entry must survive the unloading of its list.
  auto held = fLemmatiser.FoundInTheList(2, u"the", true, kStopList);
  fLemmatiser.ClearOne(2, kStopList);
  EXPECT_FALSE(fLemmatiser.IsLoaded(2, kStopList));
  EXPECT_FALSE(fLemmatiser.FoundInTheList(2, u"the", true, kStopList));
  int calls = 0;
  // The generic lambda accepts the seven callback arguments without naming them, as only the
  // number of calls matters.
  fLemmatiser.TraverseStopsDoing(2, [&](auto&&...) { ++calls; });
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->fHead, u"the");
  fLemmatiser.ClearOne(7, kLemmaList);  // nothing loaded there: no effect
}

TEST_F(LemmatiserFiles, MissingOrForeignFileKeepsTheOldList) {
  ASSERT_EQ(Load(2, Write("s.txt", "the\n"), kStopList), 1);
  // In turn: no such file, a directory, a file with zero bytes, an empty file, one with only a
  // comment, and an empty path. The explicit length 4 is needed because the literal would
  // otherwise end at its first zero.
  const std::string bad[] = {(fDir / "absent.txt").string(), fDir.string(), Write("bin", std::string("\x01\0\0\x02", 4)),
                             Write("empty.txt", ""), Write("comments.txt", "; nothing\n"), ""};
  for (const std::string& path : bad) {
    EXPECT_EQ(Load(2, path, kStopList), 0) << path;
    TLoadReport report = fLemmatiser.LastLoadReport(2, kStopList);
    // The report describes the last attempt, not the list in use: it says not loaded while "the"
    // is still found in the earlier list.
    EXPECT_FALSE(report.fLoaded);
    EXPECT_NE(report.fMessage.find("stop list"), std::string::npos) << report.fMessage;
    EXPECT_EQ(HeadOf(2, u"the", kStopList), u"the") << path;
  }
}

TEST_F(LemmatiserFiles, ReloadReplacesTheList) {
  ASSERT_EQ(Load(2, Write("a.txt", "the\n"), kStopList), 1);
  ASSERT_EQ(Load(2, Write("b.txt", "of\n"), kStopList), 1);
  // A reload replaces and does not merge, so words of the first file are gone.
  EXPECT_EQ(HeadOf(2, u"the", kStopList), u"<none>");
  EXPECT_EQ(HeadOf(2, u"of", kStopList), u"of");
}

TEST_F(LemmatiserFiles, ToolsAndKindsHaveListsOfTheirOwn) {
  ASSERT_EQ(Load(0, Write("s0.txt", "the\n"), kStopList), 1);
  ASSERT_EQ(Load(2, Write("s2.txt", "of\n"), kStopList), 1);
  ASSERT_EQ(Load(2, Write("m2.txt", "cat\n"), kMatchList), 1);
  EXPECT_EQ(HeadOf(0, u"the", kStopList), u"the");
  EXPECT_EQ(HeadOf(0, u"of", kStopList), u"<none>");
  EXPECT_EQ(HeadOf(2, u"of", kStopList), u"of");
  EXPECT_EQ(HeadOf(2, u"the", kStopList), u"<none>");
  EXPECT_EQ(HeadOf(2, u"cat", kStopList), u"<none>");
  // Clearing tool 0 must leave both lists of tool 2 alone, its stop list included although the
  // kind is the same.
  fLemmatiser.ClearOne(0, kStopList);
  EXPECT_EQ(HeadOf(2, u"of", kStopList), u"of");
  EXPECT_EQ(HeadOf(2, u"cat", kMatchList), u"cat");
}

TEST_F(LemmatiserFiles, CallbacksGetLinesNameAndProgress) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "w" + std::to_string(i) + "\n";
  std::string path = Write("stoplist.txt", text);
  int32_t lines = -1;
  std::u16string name;
  std::vector<int32_t> progress;
  ASSERT_EQ(fLemmatiser.LoadedOne(
                2, path, kStopList, [&](int32_t n, const std::u16string& s) { lines = n, name = s; },
                [&](int32_t n) { progress.push_back(n); }, kEnglish, false),
            1);
  EXPECT_EQ(lines, 600);
  // The callback gets the file name without its directory.
  EXPECT_EQ(name, u"stoplist.txt");
  // 600 lines give calls at 256 and 512 and a last one for the remaining 88.
  EXPECT_EQ(progress, (std::vector<int32_t>{256, 512, 600}));
  EXPECT_EQ(fLemmatiser.LastLoadReport(2, kStopList).fCounts.fEntries, 600);
  // The load passed false for switchedOn; the list is loaded all the same and the flag is merely
  // kept with it.
  EXPECT_FALSE(fLemmatiser.IsSwitchedOn(2, kStopList));
}

TEST_F(LemmatiserFiles, CancelStopsALoadAndKeepsTheOldList) {
  ASSERT_EQ(Load(2, Write("old.txt", "the\n"), kStopList), 1);
  std::string text;
  // Far more lines than one progress step, so nearly the whole file is still unread when the
  // cancel comes.
  for (int i = 0; i < 200000; ++i) text += "w" + std::to_string(i) + "\n";
  std::string path = Write("huge.txt", text);
  int32_t last = 0;
  auto cancelAtFirst = [&](int32_t n) {
    // Called on the loading thread from inside the load. The lemmatiser's mutex is not recursive,
    // so callbacks have to run without it held, or calls back into the lemmatiser would lock up.
    if (last == 0) fLemmatiser.CancelOne(2, kStopList);
    last = n;
  };
  EXPECT_EQ(fLemmatiser.LoadedOne(2, path, kStopList, {}, cancelAtFirst, kEnglish, true), 0);
  EXPECT_EQ(last, 256);  // no line read after the cancel
  EXPECT_EQ(HeadOf(2, u"the", kStopList), u"the");
  EXPECT_EQ(HeadOf(2, u"w1", kStopList), u"<none>");
  // The cancel belonged to that load: the next one runs to the end.
  EXPECT_EQ(Load(2, path, kStopList), 1);
  // The last word of the file shows that the second load was not cut short by a leftover cancel.
  EXPECT_EQ(HeadOf(2, u"w199999", kStopList), u"w199999");
}

TEST_F(LemmatiserFiles, CancelFromAnotherThreadStopsTheLoad) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "w" + std::to_string(i) + "\n";
  std::string path = Write("s.txt", text);
  // A handshake between the threads: the loader announces its first progress call and then waits
  // there until the cancel has been sent. Without the wait, 5000 lines could be finished before
  // the cancel arrived.
  std::atomic<bool> started{false}, cancelSent{false};
  int32_t result = -1, linesSeen = 0;
  std::thread loader([&] {
    result = fLemmatiser.LoadedOne(2, path, kStopList, {},
                                   [&](int32_t n) {
                                     // A plain int is enough, since the main thread reads it only
                                     // after the join.
                                     linesSeen = n;
                                     started = true;
                                     while (!cancelSent) std::this_thread::yield();
                                   },
                                   kEnglish, true);
  });
  while (!started) std::this_thread::yield();
  // Sent only once the load is known to be running, because a cancel with no load in progress does
  // nothing and is not remembered.
  fLemmatiser.CancelOne(2, kStopList);
  cancelSent = true;
  loader.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(linesSeen, 256);
  EXPECT_FALSE(fLemmatiser.IsLoaded(2, kStopList));
  EXPECT_NE(fLemmatiser.LastLoadReport(2, kStopList).fMessage.find("cancelled"), std::string::npos);
}

TEST_F(LemmatiserFiles, CancelOfAnotherListOrWithNoLoadDoesNothing) {
  fLemmatiser.CancelOne(2, kStopList);  // no load in progress
  std::string path = Write("s.txt", std::string(1000, 'a') + "\n" + "b\nc\n");
  // One call has the right tool with another kind, the other the right kind with another tool;
  // both parts must match for a cancel to take effect.
  auto cancelOther = [&](int32_t) { fLemmatiser.CancelOne(2, kLemmaList); fLemmatiser.CancelOne(3, kStopList); };
  EXPECT_EQ(fLemmatiser.LoadedOne(2, path, kStopList, {}, cancelOther, kEnglish, true), 1);
}

TEST_F(LemmatiserFiles, ClearDuringALoadCancelsIt) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "w" + std::to_string(i) + "\n";
  std::string path = Write("s.txt", text);
  EXPECT_EQ(fLemmatiser.LoadedOne(2, path, kStopList, {}, [&](int32_t) { fLemmatiser.ClearOne(2, kStopList); },
                                  kEnglish, true),
            0);
  EXPECT_FALSE(fLemmatiser.IsLoaded(2, kStopList));
}

TEST_F(LemmatiserFiles, ALoadStartedFromItsOwnProgressIsRefused) {
  std::string path = Write("s.txt", "the\n");
  int32_t inner = -1;
  EXPECT_EQ(fLemmatiser.LoadedOne(2, path, kStopList, {},
                                  [&](int32_t) {
                                    // The guard makes the attempt happen once. The file has one
                                    // line, so this is the final progress call, and the list still
                                    // counts as being loaded at that point.
                                    if (inner < 0) inner = Load(2, path, kStopList);
                                  },
                                  kEnglish, true),
            1);
  // The inner load is turned away at once rather than waiting, which would never end as both are
  // on the same thread.
  EXPECT_EQ(inner, 0);
  EXPECT_TRUE(fLemmatiser.LastLoadReport(2, kStopList).fLoaded);  // the outer load's report
}

TEST_F(LemmatiserFiles, BadKindsAndToolsAreRefused) {
  std::string path = Write("s.txt", "the\n");
  // Kinds run from 0 to 3, so 4 and -1 fall just outside on either side; a negative tool is
  // refused as well.
  EXPECT_EQ(Load(2, path, 4), 0);
  EXPECT_EQ(Load(2, path, -1), 0);
  EXPECT_EQ(Load(-1, path, kStopList), 0);
  EXPECT_FALSE(fLemmatiser.FoundInTheList(2, u"the", true, 4));
  EXPECT_EQ(Load(2, path, kFourthList), 1);
  // The fourth kind is read as plain words and ignores case like the stop list.
  EXPECT_EQ(HeadOf(2, u"THE", kFourthList), u"the");
}

TEST_F(LemmatiserFiles, FreeFunctionsUseTheProgramsLemmatiser) {
  constexpr int32_t kTool = 9;
  ASSERT_EQ(LoadedOne(kTool, Write("s.txt", "the\n"), kStopList, {}, {}, kEnglish, true, 0), 1);
  ASSERT_TRUE(FoundInTheList(kTool, u"The", true, kStopList));
  int calls = 0;
  TraverseStopsDoing(kTool, [&](auto&&...) { ++calls; });
  TraverseLemmasDoing(kTool, [&](auto&&...) { ++calls; });
  TraverseMatchesDoing(kTool, [&](auto&&...) { ++calls; });
  // One word in the stop list and no lemma or match list for this tool: 1 + 0 + 0 calls.
  EXPECT_EQ(calls, 1);
  CancelOne(kTool, kStopList);
  // The program's lemmatiser outlives the test, so the list is removed here rather than by the
  // fixture.
  ClearOne(kTool, kStopList);
  EXPECT_FALSE(FoundInTheList(kTool, u"The", true, kStopList));
}

}  // namespace
}  // namespace corvane
