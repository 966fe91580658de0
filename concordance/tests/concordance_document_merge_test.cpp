// Merging two concordance documents: the union of their lines with the texts and search words
// renumbered, texts in both listed once, the texts without hits of both, the plot computed again;
// a merge with the document itself or with one that is no concordance changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "concordance/concordance_document.h"
#include "concordance/tests/concordance_document_test_support.h"
#include "foundation/shared_chosen_files.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using C = TConcSettingsRec32;

// (text's file name, word number, search word)
using TLineSeen = std::tuple<std::string, int32_t, std::u16string>;

class ConcordanceMerge : public ConcordanceDocumentEnvironment {
 protected:
  // A concordance of the texts (name and text) for the search words.
  void Make(T_WholeLinevueHolder& doc, const std::vector<std::pair<std::string, std::u16string>>& texts,
            std::u16string_view typed) {
    TSharedChosenFilesClass chosen(false, {}, kToolKeyWords);
    for (const auto& [name, text] : texts) ASSERT_TRUE(chosen.ToolAddAFile(WriteText(name, text).FullFilename()));
    TSearchWordItems words;
    words.AddedSearchWords(typed);
    TConcordanceRunRequest request;
    request.search_items = &words;
    int32_t converted = 0;
    ASSERT_TRUE(doc.MakeConcordance(chosen, request, converted)) << doc.LastError();
  }

  static std::vector<TLineSeen> Lines(const T_WholeLinevueHolder& doc) {
    std::vector<TLineSeen> seen;
    for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i) {
      const TConcordanceEntry& line = *doc.fConcordanceList->At(i);
      seen.emplace_back(fs::path(U8(doc.fConcordanceList->SourceTextName(line))).filename().string(),
                        line.fData.base.word_num, doc.PlainSearchWord(line.fData.base.sw_number));
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  }

  static std::vector<std::string> Names(const TUnusedFileList& unused) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < unused.Count(); ++i)
      names.push_back(fs::path(U8(unused.GetFileRec(i).filename)).filename().string());
    return names;
  }

  // Everything a refused merge must leave alone.
  static std::string Fingerprint(T_WholeLinevueHolder& doc) {
    TMemoryStream m;
    for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i) doc.fConcordanceList->At(i)->SaveToStream(m);
    doc.fTextFilesWithSearchWord->SaveToStream(m);
    doc.fTextFilesWithoutSearchWord->SaveToStream(m, true);
    doc.fSWs.SaveToStream(m);
    doc.fNotes.SaveToStream(m);
    doc.fConcPlotList->SaveToStream(m);
    for (const int32_t n : doc.SwsFoundCounter()) m.WriteInt32(n);
    m.Write(doc.fSettings.bytes.data(), doc.fSettings.bytes.size());
    const auto& bytes = m.Data();
    return std::string(bytes.begin(), bytes.end());
  }

  // A: one.txt ("cat" at 2 and 9) and three.txt (no hit), for "cat".
  void MakeA(T_WholeLinevueHolder& a) {
    Make(a, {{"one.txt", u"the cat sat on the mat with another cat"}, {"three.txt", u"nothing here at all"}}, u"cat");
  }
  // B: four.txt ("dog" at 2 and 5), two.txt ("dog" 2, "cat" 5), five.txt (no hit), for "dog/cat".
  void MakeB(T_WholeLinevueHolder& b) {
    Make(b, {{"four.txt", u"my dog met your dog"}, {"two.txt", u"a dog and a cat"}, {"five.txt", u"no animals"}},
         u"dog/cat");
  }
};

TEST_F(ConcordanceMerge, GivesTheUnionOfTheLinesWithTheirTextsAndSearchWordsRenumbered) {
  T_WholeLinevueHolder a, b;
  MakeA(a);
  MakeB(b);
  const int32_t wordsA = a.fSettings.Get(C::WordsSearchedSinceReset),
                wordsB = b.fSettings.Get(C::WordsSearchedSinceReset);
  ASSERT_EQ(wordsA, 9 + 4);
  ASSERT_EQ(wordsB, 5 + 5 + 2);
  // In B, four.txt is text 1 and "dog" search word 0; in A neither exists yet.
  ASSERT_EQ(b.fConcordanceList->Count(), 4);

  ASSERT_TRUE(a.MergeWith(b, "/data/b.cnc")) << a.LastError();
  const std::vector<TLineSeen> expected = {
      {"four.txt", 2, u"dog"}, {"four.txt", 5, u"dog"}, {"one.txt", 2, u"cat"},
      {"one.txt", 9, u"cat"},  {"two.txt", 2, u"dog"},  {"two.txt", 5, u"cat"},
  };
  EXPECT_EQ(Lines(a), expected);
  // This document's search word keeps its number; the other's new one follows it.
  ASSERT_EQ(a.fSWs.Count(), 2);
  EXPECT_EQ(a.PlainSearchWord(0), u"cat");
  EXPECT_EQ(a.PlainSearchWord(1), u"dog");
  EXPECT_EQ(a.SwsFoundCounter(), (std::vector<int32_t>{3, 3}));
  // The texts are one.txt (A's text 1), four.txt and two.txt (B's texts 1 and 2) numbered in that
  // order, whatever order the list shows them in; the lines carry those numbers and the search
  // words' new numbers (B's "dog" 0 and "cat" 1 become 1 and 0).
  const TLinevueFilenamelist& texts = *a.fTextFilesWithSearchWord;
  ASSERT_EQ(texts.Count(), 3);
  std::vector<std::tuple<std::string, int32_t, int32_t>> numbers;
  for (int32_t i = 0; i < a.fConcordanceList->Count(); ++i) {
    const TConcordanceEntry& line = *a.fConcordanceList->At(i);
    numbers.emplace_back(fs::path(U8(a.fConcordanceList->SourceTextName(line))).filename().string(),
                         line.fData.base.filename_num_original, line.fData.base.sw_number);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::tuple<std::string, int32_t, int32_t>>{{"four.txt", 2, 1},
                                                                             {"four.txt", 2, 1},
                                                                             {"one.txt", 1, 0},
                                                                             {"one.txt", 1, 0},
                                                                             {"two.txt", 3, 0},
                                                                             {"two.txt", 3, 1}}));
  std::vector<std::pair<std::string, int32_t>> hits;
  for (int32_t row = 0; row < texts.Count(); ++row) {
    const TLinevueFilenameEntryRecPlus rec = texts.GetEntryRecPlus(row, false);
    hits.emplace_back(fs::path(U8(rec.full_filename)).filename().string(), rec.other_data.hits_this_file());
    EXPECT_TRUE(rec.other_data.StillInConcordance());
  }
  EXPECT_EQ(hits, (std::vector<std::pair<std::string, int32_t>>{{"four.txt", 2}, {"one.txt", 2}, {"two.txt", 2}}));
  EXPECT_EQ(Names(*a.fTextFilesWithoutSearchWord), (std::vector<std::string>{"five.txt", "three.txt"}));

  EXPECT_EQ(a.fSettings.Get(C::MergedLines), 6);
  EXPECT_EQ(a.fSettings.Get(C::WordsSearchedSinceReset), wordsA + wordsB);
  // The plot is computed again: one row for each text and search word with hits.
  EXPECT_EQ(a.fConcPlotList->Count(), 4);
  bool named = false;
  for (const std::u16string& line : a.fNotes.Lines()) named = named || line.find(u"merged with /data/b.cnc") == 0;
  EXPECT_TRUE(named);
  EXPECT_EQ(b.fConcordanceList->Count(), 0);  // the lines moved

  // Saved and read back, every line still finds its text and search word.
  const std::string file = fScratch / "merged.cnc";
  ASSERT_TRUE(a.SaveToFile(file, 0, 0, 0)) << a.LastError();
  T_WholeLinevueHolder back;
  ASSERT_TRUE(back.ReadWholeFromFile(file, kToolKeyWords).read_ok) << back.LastError();
  EXPECT_EQ(Lines(back), expected);
}

TEST_F(ConcordanceMerge, ATextInBothIsListedOnceAndATextWithHitsLeavesTheTextsWithout) {
  T_WholeLinevueHolder a, b;
  // three.txt has no "cat" (A) but a "dog" (B); one.txt is in both.
  Make(a, {{"one.txt", u"a cat"}, {"three.txt", u"a dog"}}, u"cat");
  Make(b, {{"one.txt", u"a cat"}, {"three.txt", u"a dog"}}, u"dog");
  ASSERT_TRUE(a.MergeWith(b, "b.cnc")) << a.LastError();
  EXPECT_EQ(Lines(a), (std::vector<TLineSeen>{{"one.txt", 2, u"cat"}, {"three.txt", 2, u"dog"}}));
  EXPECT_EQ(a.fTextFilesWithSearchWord->Count(), 2);
  // B's one.txt (no dog) is a text with hits here.
  EXPECT_TRUE(Names(*a.fTextFilesWithoutSearchWord).empty());
}

TEST_F(ConcordanceMerge, WithItselfOrANonConcordanceIsRefusedAndNothingChanges) {
  T_WholeLinevueHolder a;
  MakeA(a);
  const std::string before = Fingerprint(a);
  EXPECT_FALSE(a.MergeWith(a, "a.cnc"));
  EXPECT_NE(fSink.LastText().find("cannot be merged with itself"), std::string::npos);
  EXPECT_EQ(Fingerprint(a), before);

  T_WholeWordlistHolder words(kListWordList);
  EXPECT_FALSE(a.MergeWith(words, "words.lst"));
  EXPECT_FALSE(a.LastError().empty());
  EXPECT_EQ(Fingerprint(a), before);

  T_WholeLinevueHolder collocates(kListCollocates);
  const std::string otherBefore = Fingerprint(collocates);
  EXPECT_FALSE(a.MergeWith(collocates, "c.cnc"));
  EXPECT_EQ(Fingerprint(a), before);
  EXPECT_EQ(Fingerprint(collocates), otherBefore);
}

TEST_F(ConcordanceMerge, LinesMadeWithOtherTagsAreRefusedAndNothingChanges) {
  // A line's tags are numbers into its own document's saved tags.
  T_WholeLinevueHolder a, b;
  MakeA(a);
  MakeB(b);
  TVisibleTagRec tag;
  tag.stored.tag = u"<p>";
  b.fArrayOfSavedTags.push_back(tag);
  b.fConcordanceList->fHasTagFileData = true;
  const std::string beforeA = Fingerprint(a), beforeB = Fingerprint(b);
  EXPECT_FALSE(a.MergeWith(b, "b.cnc"));
  EXPECT_EQ(Fingerprint(a), beforeA);
  EXPECT_EQ(Fingerprint(b), beforeB);
  // The same tags in both may merge.
  a.fArrayOfSavedTags = b.fArrayOfSavedTags;
  EXPECT_TRUE(a.MergeWith(b, "b.cnc")) << a.LastError();
  EXPECT_EQ(a.fConcordanceList->Count(), 6);
}

}  // namespace
}  // namespace corvane
