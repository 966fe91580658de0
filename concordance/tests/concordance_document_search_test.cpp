// The concordance document's searches over small texts written by the tests: the concordance of
// one text, texts without hits and texts that cannot be read, the one-text concordance behind the
// key-word plots, re-reading a line and batch runs of one result per text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "concordance/concordance_document.h"
#include "concordance/tests/concordance_document_test_support.h"
#include "platform/runtime/ustring.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;

// The expected hits for "cat" are words 2, 11 and 14 of 19. The capitals of "CAT" make the
// searches prove that case is ignored, and the text's last words test that only whole words count.
const std::u16string kCats = u"The cat sat on a mat. A dog and a cat ran; the CAT hid, then concat cats came.";

// The 1-based number of the word at i, a point or comma between two digits joining them.
int32_t WordNumberJoiningNumbers(std::u16string_view text, size_t i) {
  // Does no bounds check of its own, so callers must pass an index inside the text; the k >= 2
  // test below has to come before digit(k - 2).
  auto digit = [&](size_t k) { return text[k] >= u'0' && text[k] <= u'9'; };
  int32_t n = 0;
  // Counts word starts up to and including i. An index at the start of a word or inside it
  // therefore gives that word's number, and the text's last index gives the total.
  for (size_t k = 0; k <= i; ++k) {
    if (!IsWordUnit(text[k])) continue;
    // A unit starts a word unless it continues one. In "1,000" the "1" starts a word, the comma is
    // skipped as no word unit, and the first "0" is joined because a digit stands on each side of
    // the comma, so the whole counts as one word. In "mat. A" the character before "A" is a space,
    // so "A" starts a new word.
    const bool joined = k > 0 && (IsWordUnit(text[k - 1]) ||
                                  ((text[k - 1] == u',' || text[k - 1] == u'.') && k >= 2 && digit(k - 2) && digit(k)));
    if (!joined) ++n;
  }
  return n;
}

// Adds to the shared environment a view of a document's hits that can be compared with word
// numbers counted straight from the text, so the expected values do not come from the search being
// tested.
class ConcordanceDocumentSearch : public ConcordanceDocumentEnvironment {
protected:
  // The document's lines as (word number, search word) pairs, in row order.
  static std::vector<std::pair<int32_t, int32_t>> Hits(const T_WholeLinevueHolder& doc) {
    // The pairs are left unsorted, so a comparison also fails when the right hits stand in the
    // wrong rows.
    std::vector<std::pair<int32_t, int32_t>> r;
    for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i) {
      const TLinevueEntryRecBase& b = doc.fConcordanceList->At(i)->fData.base;
      r.emplace_back(b.word_num, b.sw_number);
    }
    return r;
  }
};

// Runs the simplest search from end to end and checks that the result record, the lines, the list
// of source texts, the settings and the search word counters all agree on the same three hits.
TEST_F(ConcordanceDocumentSearch, OneTextGivesALinePerWholeWordHitWithItsWordNumber) {
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  const TChosenFileDetailsFullRec text = WriteText("cats.txt", kCats, 2450000.5);
  TOneFileConcordanceRequest request;
  TOneFileConcordanceResult result;
  ASSERT_TRUE(doc.MadeOneFileConcordance(text, request, result));

  std::vector<std::pair<int32_t, int32_t>> expected;
  // The second number is 0 because "cat" is the only search word and search words are numbered
  // from 0.
  for (const size_t at : WholeWordHits(kCats, u"cat")) expected.emplace_back(WordNumberAt(kCats, at), 0);
  ASSERT_EQ(expected.size(), 3u);  // "concat" and "cats" are no hits
  EXPECT_EQ(Hits(doc), expected);
  EXPECT_EQ(result.words, WordsIn(kCats));
  EXPECT_EQ(result.lines_added, 3);
  EXPECT_EQ(result.wanted, kWantedMet);

  // The text is the one source text, with its words and hits; the lines refer to it.
  ASSERT_EQ(doc.fTextFilesWithSearchWord->Count(), 1);
  const TLinevueFilenameEntryRecPlus source = doc.fTextFilesWithSearchWord->GetEntryRecPlus(0, false);
  EXPECT_EQ(source.full_filename, U16(fScratch / "cats.txt"));
  EXPECT_EQ(source.words_in_source_file, WordsIn(kCats));
  EXPECT_EQ(source.other_data.hits_this_file(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const TLinevueEntryRec& line = doc.fConcordanceList->At(i)->fData;
    // Lines number their source text from 1, while the list of texts is read by rows from 0: text
    // 1 here is row 0 above.
    EXPECT_EQ(line.base.filename_num_original, 1);
    EXPECT_EQ(line.base.textfile_date, 2450000.5);
    // midpoint is the index in conc_line where the hit begins. The letter is raised to upper case
    // first because the hits include both "cat" and "CAT".
    EXPECT_EQ(UpperAscii(line.conc_line[static_cast<size_t>(line.base.midpoint)]), u'C');
  }
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 0);
  EXPECT_EQ(doc.fSettings.Get(C::WordsSearchedSinceReset), WordsIn(kCats));
  EXPECT_EQ(doc.SwsFoundCounter(), std::vector<int32_t>{3});
}

// All eight texts go through the same document, so its lists grow from call to call while the
// result record describes the latest text.
TEST_F(ConcordanceDocumentSearch, TextsWithoutHitsAreListedAmongTheTextsWithoutTheSearchWord) {
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  const std::u16string dogs = u"A dog, another dog and a third dog.";
  TOneFileConcordanceRequest request;
  request.text_count = 8;
  TOneFileConcordanceResult result;
  ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("cats.txt", kCats), request, result));
  // Seven texts without the search word: five are named in the notes, the last of them with the count.
  for (int i = 0; i < 7; ++i) {
    request.text_number = i + 1;
    ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("dogs" + std::to_string(i) + ".txt", dogs, 10.0 + i), request,
                                           result));
    // lines_added covers this call alone; the document still holds the three lines found in
    // cats.txt.
    EXPECT_EQ(result.lines_added, 0);
    EXPECT_EQ(result.words, WordsIn(dogs));
  }
  EXPECT_EQ(doc.fTextFilesWithSearchWord->Count(), 1);
  ASSERT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 7);
  // Each text has its own name and date (10.0, 11.0 and so on), so a row that mixed up two texts
  // or lost the order of adding would show.
  for (int32_t i = 0; i < 7; ++i) {
    const TUnusedFileRec u = doc.fTextFilesWithoutSearchWord->GetFileRec(i);
    EXPECT_EQ(u.filename, U16(fScratch / ("dogs" + std::to_string(i) + ".txt")));
    EXPECT_EQ(u.old.wordcount(), WordsIn(dogs));
    EXPECT_EQ(u.old.Juliandate(), 10.0 + i);
  }
  // This list stops at five names although the document's own list holds all seven texts. The
  // total survives in the fifth entry, whose count goes on rising to 7.
  ASSERT_EQ(doc.NotFoundFilesForNotesList.size(), 5u);
  EXPECT_EQ(doc.NotFoundFilesForNotesList[0].name, U16(fScratch / "dogs0.txt"));
  EXPECT_EQ(doc.NotFoundFilesForNotesList.back().count, 7);

  doc.AddSettingsNotes();
  int32_t named = 0;
  bool etc = false;
  for (const std::u16string& line : doc.fNotes.Lines()) {
    if (line.find(u"not found: ") != std::u16string::npos) ++named;
    // The "etc." line stands for the two texts beyond the five that are named.
    if (line == u"\t\t etc.") etc = true;
  }
  EXPECT_EQ(named, 5);
  EXPECT_TRUE(etc);
}

TEST_F(ConcordanceDocumentSearch, ATextThatCannotBeReadIsReportedAndLeavesNoTrace) {
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  // The record names a file that was never written, so the failure comes from reading it and not
  // from an incomplete record.
  TChosenFileDetailsFullRec missing;
  missing.folder = fScratch.Path();
  missing.short_name = "missing.txt";
  TOneFileConcordanceResult result;
  EXPECT_FALSE(doc.MadeOneFileConcordance(missing, TOneFileConcordanceRequest(), result));
  EXPECT_EQ(doc.fTextFilesWithSearchWord->Count(), 0);
  EXPECT_EQ(doc.fTextFilesWithoutSearchWord->Count(), 0);
  EXPECT_EQ(doc.fConcordanceList->Count(), 0);
  EXPECT_NE(fSink.LastText().find("missing.txt"), std::string::npos);
}

// Checks each plot row against positions counted from the text: "cat" at words 7 and 20, "dog" at
// 10 and 13, "1,000" at 4 and 16, out of 21 words. "absent" has no hits and must get no row.
TEST_F(ConcordanceDocumentSearch, PlotConcordancePlacesEveryHitOfEachKeyWord) {
  const std::u16string text =
      u"Prices rose by 1,000 points. The cat and the dog slept; a dog barked at 1,000 cats, and the cat ran.";
  const std::vector<std::u16string> keyWords = {u"cat", u"dog", u"1,000", u"absent"};
  const TPlotConcordance made = MakeOneTextPlotConcordance(WriteText("plot.txt", text), keyWords, true);
  ASSERT_TRUE(made.read);
  ASSERT_TRUE(made.plotted);
  // The text's last index is its final full stop, so the helper counts every word and gives 21.
  EXPECT_EQ(made.words, WordNumberJoiningNumbers(text, text.size() - 1));

  const T_WholeLinevueHolder& doc = *made.document;
  ASSERT_EQ(doc.fSWs.Count(), 4);
  EXPECT_EQ(doc.PlainSearchWord(2), u"1,000");  // one search word, not "1" and "000"
  // One row per key word with hits, each with its hits' word numbers.
  const TConcPlotList& plots = *doc.fConcPlotList;
  ASSERT_EQ(plots.Count(), 3);
  std::vector<bool> seen(3, false);
  for (int32_t r = 0; r < plots.Count(); ++r) {
    const TVersion21PlotEntryRec& row = plots.At(r)->data;
    const int32_t sw = row.plot_search_word_number;
    // These two checks must stop the test on failure, since the number is used as an index into
    // seen and keyWords below. The upper bound is 3 because "absent", number 3, has no row.
    ASSERT_GE(sw, 0);
    ASSERT_LT(sw, 3);
    seen[static_cast<size_t>(sw)] = true;
    std::vector<uint32_t> expected;
    for (const size_t at : WholeWordHits(text, keyWords[static_cast<size_t>(sw)]))
      expected.push_back(static_cast<uint32_t>(WordNumberJoiningNumbers(text, at)));
    EXPECT_EQ(row.hits, static_cast<int32_t>(expected.size())) << sw;
    EXPECT_EQ(row.words_in_file, made.words) << sw;
    // The list of positions is optional and is dereferenced next, so a row without one has to end
    // the test here.
    ASSERT_TRUE(row.general_PlotEntryList.has_value());
    std::vector<uint32_t> positions;
    for (const TV2GeneralPlotDataRec& hit : row.general_PlotEntryList->Items()) positions.push_back(hit.position);
    EXPECT_EQ(positions, expected) << sw;
  }
  // With exactly three rows and all three numbers seen, no key word can have two rows.
  EXPECT_EQ(seen, std::vector<bool>(3, true));
  // Searched one at a time, each line carries its key word as its category.
  for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i) {
    const TConcordanceEntry* line = doc.fConcordanceList->At(i);
    EXPECT_EQ(line->GetCategory(), keyWords[static_cast<size_t>(line->fData.base.sw_number)]);
  }
}

TEST_F(ConcordanceDocumentSearch, PlotConcordanceLeavesTheSharedLimitAndSkipSwitchAsTheyWere) {
  // Five hits of a word, with the user's limit of two lines per search word.
  const std::u16string text = u"cat, cat. cat; cat: cat";
  // Both shared settings are given values that can be recognised afterwards. The limit of 2 is
  // below the five hits, so a plot that obeyed it would come out short.
  SetConcSaveRecEntriesWantedPerSw(2);
  SetConcSaveRecSkipPunctuation(false);
  const TPlotConcordance made = MakeOneTextPlotConcordance(WriteText("five.txt", text), {u"cat"}, true);
  ASSERT_TRUE(made.plotted);
  ASSERT_EQ(made.document->fConcPlotList->Count(), 1);
  EXPECT_EQ(made.document->fConcPlotList->At(0)->data.hits, 5);
  // The plot's search must not even report a limit as reached, since it ran past the user's two
  // lines on purpose.
  EXPECT_FALSE(made.document->fConcordanceList->sw_limit_reached);
  EXPECT_EQ(GetConcSaveRecEntriesWantedPerSw(), 2);
  EXPECT_FALSE(GetConcSaveRecSkipPunctuation());
}

// Hindi writes with combining characters: a text holding NA with the nukta as two characters
// plots the key word NNNA, its precomposed form; a language without them reads the text as it is.
TEST_F(ConcordanceDocumentSearch, PlotConcordanceFoldsTextsOfLanguagesWithCombiningCharacters) {
  const std::u16string decomposed = u"\u0928\u093C";
  std::string bytes = "\xFF\xFE";  // UTF-16, little-endian
  // The nine characters become 18 bytes, low byte first to match the mark at the start; with that
  // mark the file has 20 bytes.
  for (const char16_t c : decomposed + u" and " + decomposed) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  TScratchFolder::Write(fScratch / "nukta.txt", bytes);
  TChosenFileDetailsFullRec text;
  text.folder = fScratch.Path();
  text.short_name = "nukta.txt";
  // The record is filled in by hand here, so its size has to be the length in bytes, not in
  // characters.
  text.size = static_cast<int64_t>(bytes.size());
  // The same file is searched under both language settings. With 0x0439 the two decomposed pairs
  // match the one-character key word; with 0x0409 they stay as two characters each and nothing
  // matches.
  for (const auto& [lcid, hits] : std::vector<std::pair<int32_t, int32_t>>{{0x0439, 2}, {0x0409, 0}}) {
    TTextsett_rec32 settings = GetTextSettings();
    // Only this local copy is changed and handed over by pointer, so the shared text settings keep
    // their language.
    settings.Set(TTextsett_rec32::LCID, lcid);
    const TPlotConcordance made = MakeOneTextPlotConcordance(text, {u"\u0929"}, true, nullptr, nullptr, &settings);
    ASSERT_TRUE(made.read) << lcid;
    // A search without hits leaves no plot row, so the count is tested before the first row is
    // read.
    EXPECT_EQ(made.document->fConcPlotList->Count() > 0 ? made.document->fConcPlotList->At(0)->data.hits : 0, hits)
        << std::hex << lcid;
  }
}

TEST_F(ConcordanceDocumentSearch, PlotConcordanceOfATextWithoutKeyWordsHasNoRows) {
  const TPlotConcordance made = MakeOneTextPlotConcordance(WriteText("none.txt", u"nothing to see here"), {u"cat"}, true);
  // read and plotted are separate answers: a text can be read and counted in full and still give
  // nothing to plot.
  EXPECT_TRUE(made.read);
  EXPECT_FALSE(made.plotted);
  EXPECT_EQ(made.words, 4);
  EXPECT_EQ(made.document->fConcPlotList->Count(), 0);
  EXPECT_EQ(made.document->fTextFilesWithoutSearchWord->Count(), 1);
}

TEST_F(ConcordanceDocumentSearch, ALineIsReReadFromItsSourceText) {
  std::u16string text;
  // Each repetition holds one "cat", which gives 20 lines. Row 7 lies well inside the text, with
  // plenty of words on both sides for the line to grow into.
  for (int i = 0; i < 20; ++i) text += u"some filler words and then the cat sat down. ";
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  TOneFileConcordanceResult result;
  ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("long.txt", text), TOneFileConcordanceRequest(), result));
  ASSERT_EQ(doc.fConcordanceList->Count(), 20);
  TConcordanceEntry& line = *doc.fConcordanceList->At(7);
  // This has to be a copy, because the entry's own text is overwritten on the next line.
  const TLinevueEntryRec original = line.fData;
  // With the stored text spoilt, the right words can only come back from the source file.
  line.fData.conc_line = u"lost";
  TLinevueEntryRec shown;
  ASSERT_TRUE(doc.fConcordanceList->LinevueData(7, true, shown));
  EXPECT_EQ(shown.base.conc_line_chars, original.base.conc_line_chars + TConcordanceList::kRereadGrowth);
  // The line is rebuilt around the same hit, wider now.
  ASSERT_GT(shown.conc_line.size(), original.conc_line.size());
  EXPECT_EQ(shown.conc_line.substr(static_cast<size_t>(shown.base.midpoint), 3), u"cat");
  // Twenty characters from the hit onwards are compared. The midpoint itself may move, as a wider
  // line can have more text before the hit, so each line is cut at its own midpoint.
  const std::u16string right = original.conc_line.substr(static_cast<size_t>(original.base.midpoint), 20);
  EXPECT_EQ(shown.conc_line.substr(static_cast<size_t>(shown.base.midpoint), right.size()), right);
  EXPECT_EQ(right, u"cat sat down. some f");
  EXPECT_EQ(doc.fTextFilesWithSearchWord->GetFileStatus(0, true), kFilePresent);
}

// In this mode each text's lines go to the callback and are then dropped, so the document starts
// the next text empty.
TEST_F(ConcordanceDocumentSearch, BatchOfOneResultPerTextSavesEachTextsLinesAndClearsThem) {
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  doc.fBatchMode = T_WholeLinevueHolder::kBatchOneResultPerText;
  std::vector<std::pair<int32_t, int32_t>> saved;  // result number, lines
  doc.fBatchSaveOneText = [&](T_WholeLinevueHolder& d, const std::string&, int32_t n, int32_t outOf, double) {
    // The total passed on is the number of texts in the request, not the number of results: it is
    // 3 although only two results are saved.
    EXPECT_EQ(outOf, 3);
    saved.emplace_back(n, d.fConcordanceList->Count());
    return true;
  };
  TOneFileConcordanceRequest request;
  request.text_count = 3;
  TOneFileConcordanceResult result;
  const std::vector<std::u16string> texts = {kCats, u"no such animal", u"a cat"};
  for (int32_t i = 0; i < 3; ++i) {
    request.text_number = i;
    ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("t" + std::to_string(i) + ".txt", texts[static_cast<size_t>(i)]),
                                           request, result));
    // Lines and word count are both back to nothing after every text, including the one without
    // hits.
    EXPECT_EQ(doc.fConcordanceList->Count(), 0);
    EXPECT_EQ(doc.fSettings.Get(C::WordsSearchedSinceReset), 0);
  }
  // The second text has no hits, so it is neither saved nor given a number: the third text becomes
  // result 2.
  EXPECT_EQ(saved, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 1}}));
  EXPECT_EQ(doc.fBatchCounter, 2);
}

TEST_F(ConcordanceDocumentSearch, ABatchTextFindsAsManyLinesAsTheLimitAllowsWhateverCameBefore) {
  TConcSettingsRec32 c = GetConcSaveRec();
  // Two is one less than the three hits in kCats, so the limit takes effect in each text.
  c.Set(C::EntriesWantedPerSw, 2);
  SetConcSaveRec(c);
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  doc.fBatchMode = T_WholeLinevueHolder::kBatchOneResultPerText;
  std::vector<int32_t> lines;
  doc.fBatchSaveOneText = [&](T_WholeLinevueHolder& d, const std::string&, int32_t, int32_t, double) {
    lines.push_back(d.fConcordanceList->Count());
    return true;
  };
  TOneFileConcordanceResult result;
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("t" + std::to_string(i) + ".txt", kCats),
                                           TOneFileConcordanceRequest(), result));
  // If the first text's hits still counted towards the limit, the second would find it already
  // used up and give no lines.
  EXPECT_EQ(lines, (std::vector<int32_t>{2, 2}));
}

TEST_F(ConcordanceDocumentSearch, PlotOfLinesWithoutSearchWordsIsRefusedWithItsReason) {
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  TOneFileConcordanceResult result;
  ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("cats.txt", kCats), TOneFileConcordanceRequest(), result));
  // The lines stay but the search words their numbers refer to are gone, which is the state the
  // plot has to refuse.
  doc.fSWs.Clear();
  EXPECT_FALSE(doc.ComputePlot(false));
  EXPECT_NE(doc.LastError().find("no search-words"), std::string::npos);
  EXPECT_EQ(doc.fConcPlotList->Count(), 0);
}

TEST_F(ConcordanceDocumentSearch, ReferenceWordListGivesTheLinesTheirWordRanks) {
  // Ranks by frequency: the 0, cat 1, sat 2, mat 3.
  T_WholeWordlistHolder words(kListWordList);
  // The words go in alphabetically, with frequencies in a different order, so the ranks below can
  // only come from sorting by frequency: 90, 30, 10, 5.
  words.fWLWords->AddWord(u"cat", 30, 1);
  words.fWLWords->AddWord(u"mat", 5, 1);
  words.fWLWords->AddWord(u"sat", 10, 1);
  words.fWLWords->AddWord(u"the", 90, 1);
  const std::string file = fScratch / "reference.lst";
  // The list is saved first because the concordance document loads its reference words from a
  // file.
  ASSERT_TRUE(words.SaveToFile(file, 0, 0, 0)) << words.LastError();

  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.LoadedAReferenceCorpusWordlist(file));
  EXPECT_TRUE(doc.HasReferenceWordList());
  EXPECT_EQ(doc.ReferenceCorpusWordlistFilename, file);
  EXPECT_EQ(doc.ReferenceWordCount(), 4);
  EXPECT_EQ(doc.ReferenceWordRank(u"the"), 0);
  EXPECT_EQ(doc.ReferenceWordRank(u"cat"), 1);
  EXPECT_EQ(doc.ReferenceWordRank(u"sat"), 2);
  EXPECT_EQ(doc.ReferenceWordRank(u"mat"), 3);
  // Rank 0 belongs to the most frequent word, so a word that is not in the list is marked by -1
  // instead.
  EXPECT_EQ(doc.ReferenceWordRank(u"dog"), -1);

  // A line of "the cat sat": the mean of 0, 1 and 2.
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  TOneFileConcordanceResult result;
  ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("line.txt", u"the cat sat"), TOneFileConcordanceRequest(), result));
  ASSERT_EQ(doc.fConcordanceList->Count(), 1);
  // All three words of the line are in the list, so the mean is (0 + 1 + 2) / 3 = 1.
  EXPECT_EQ(doc.fConcordanceList->At(0)->ConcordanceLineMeanWordRank(), 1);

  // A file that cannot be read leaves no reference list.
  EXPECT_FALSE(doc.LoadedAReferenceCorpusWordlist(fScratch / "missing.lst"));
  EXPECT_FALSE(doc.HasReferenceWordList());
  EXPECT_EQ(doc.ReferenceWordRank(u"the"), -1);
}

}  // namespace
}  // namespace corvane
