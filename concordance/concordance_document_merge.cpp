// Merging another concordance document into this one: its lines and source texts move here and
// take this document's numbers of their texts and search words, through the merge records.
#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "concordance/conc_entry_merge_rec_list.h"
#include "concordance/concordance_document.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;

// Adds in 64 bits and clamps, so 2,000,000,000 + 500,000,000 gives 2,147,483,647 instead of
// wrapping to a negative count.
int32_t SaturatedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Compares the tags position by position, because lines refer to a tag by its number: the same
// tags in another order count as different. Only the tag text has to agree.
bool SameTagTexts(const TarrayOfSavedTags& a, const TarrayOfSavedTags& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](const TVisibleTagRec& x, const TVisibleTagRec& y) { return x.stored.tag == y.stored.tag; });
}

// Whether any line refers to a saved tag by its number.
bool LinesCarryTags(const TConcordanceList& lines) {
  // The list's flag settles it without a scan; otherwise the first line with a tag number of 1 or
  // more does, 0 or less meaning no tag.
  if (lines.fHasTagFileData) return true;
  for (int32_t i = 0; i < lines.Count(); ++i)
    if (const TConcordanceEntry* line = lines.At(i); line && line->fData.base.tag_number_1_based > 0) return true;
  return false;
}

}  // namespace

// Returns the reason the merge can't be done, or an empty string when it can. MergeWith asks
// before it renumbers or moves anything.
std::string T_WholeLinevueHolder::MergeRefusal(const T_WholeLinevueHolder& other) const {
  if (MainFile.ListType() != kListConcordance || other.MainFile.ListType() != kListConcordance)
    return "Only concordances can be merged.";
  if (!fConcordanceList->DonePreMergeChecks(*other.fConcordanceList) ||
      !fTextFilesWithSearchWord->DonePreMergeChecks(*other.fTextFilesWithSearchWord))
    return "One of the two concordances is busy.";
  // A line's tags are numbers into its own document's saved tags.
  if (LinesCarryTags(*other.fConcordanceList) && !SameTagTexts(fArrayOfSavedTags, other.fArrayOfSavedTags))
    return "Its lines were made with other tags.";
  // Counts the words of both documents together, matched exactly as typed: 3 here and 2 there with
  // one shared make 3 + 1 = 4, and that sum is held against the limit.
  int64_t words = fSWs.Count();
  for (int32_t i = 0; i < other.fSWs.Count(); ++i) {
    const std::u16string& typed = other.fSWs.GetPtr(i)->fTyped;
    bool known = false;
    for (int32_t k = 0; k < fSWs.Count() && !known; ++k) known = fSWs.GetPtr(k)->fTyped == typed;
    if (!known) ++words;
  }
  if (words > kMaxSearchWords) return "There would be too many search words.";
  return {};
}

// Makes row and number agree: each text's zero-based number becomes its row, and a line's number
// becomes that row + 1. Lines must follow before the texts are renumbered, since they are looked
// up by the old numbers.
void T_WholeLinevueHolder::NumberTextsByRow() {
  TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  texts.EnsureOrderTableAllocated();
  for (int32_t i = 0; i < fConcordanceList->Count(); ++i) {
    TConcordanceEntry* line = fConcordanceList->At(i);
    if (line == nullptr) continue;
    int32_t& n = line->fData.base.filename_num_original;
    // A line numbered 8 belongs to the text numbered 7; if that text sits at row 2, the line
    // becomes 3. A line whose text isn't found keeps its number.
    if (const int32_t row = texts.OriginalFilenumberToIndex(n - 1); row >= 0 && row < texts.Count()) n = row + 1;
  }
  for (int32_t row = 0; row < texts.Count(); ++row)
    if (TLinevueFilenameEntry* e = texts.At(row)) e->data.other_data.set_zero_based_filename_num(row);
  texts.EnsureOrderTableAllocated();
  texts.OriginalFilenumbersKnown = true;
}

// Rebuilds the list of texts without hits from both documents. It relies on the other's texts
// having already joined fTextFilesWithSearchWord, so that a text with hits in either document is
// left out.
void T_WholeLinevueHolder::MergeTextsWithoutHits(const TUnusedFileList& other) {
  const TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  const auto hasHits = [&](const std::u16string& name) {
    const int32_t row = texts.IndexOfAFilename(name);
    // Being listed isn't enough: a text no longer in the concordance counts as one without hits.
    return row >= 0 && texts.GetStillInConcordance(row, false);
  };
  auto merged = std::make_unique<TUnusedFileList>();
  merged->fversion_num = fTextFilesWithoutSearchWord->fversion_num;
  const auto take = [&](const TUnusedFileList& from) {
    for (int32_t i = 0; i < from.Count(); ++i) {
      const TUnusedFileRec rec = from.GetFileRec(i);
      if (!hasHits(rec.filename) && merged->IndexOfAFilename(rec.filename) < 0) merged->Add(rec);
    }
  };
  // This document's records go first, so for a name in both lists its own record is the one kept.
  take(*fTextFilesWithoutSearchWord);
  take(other);
  fTextFilesWithoutSearchWord = std::move(merged);
  fTextFilesWithoutSearchWord->SortAlphabetically();
  RebuildNotFoundNames();
}

bool T_WholeLinevueHolder::MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) {
  const std::string what = FormatResource(R::CVMergeXwithY, OpenedFilename, AnothersFilename);
  if (&Another == this) return Failed(FormatResource(R::DlgCantMergeWithSameFile, AnothersFilename));
  auto* other = dynamic_cast<T_WholeLinevueHolder*>(&Another);
  if (other == nullptr) return Failed(what + ": " + AnothersFilename + " is no concordance.");
  if (const std::string why = MergeRefusal(*other); !why.empty()) return Failed(what + ": " + why);

  TConcordanceList& lines = *fConcordanceList;
  TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  // This document's lines point at their texts' rows, so that the texts moved in can follow.
  NumberTextsByRow();
  // Lines from index h on are the ones that moved in; RenumberMovedLines is given h to tell them
  // from this document's own.
  const int32_t h = lines.Count();
  TConcEntryMergeRecList records;
  // Recorded before the move, while the other's lines, texts and search words still belong
  // together.
  records.RecordLinesOf(*other->fConcordanceList, other->fTextFilesWithSearchWord.get(), other->TypedSearchWords());
  if (!lines.MergeWith(*other->fConcordanceList)) return Failed(what);

  // The other's texts not here already join these (a text in both is listed once).
  TLinevueFilenamelist& otherTexts = *other->fTextFilesWithSearchWord;
  for (int32_t row = 0; row < otherTexts.Count(); ++row) {
    std::unique_ptr<TCVBaseListObject> e = otherTexts.Extract(row);
    auto* text = dynamic_cast<TLinevueFilenameEntry*>(e.get());
    // A text already listed here is not added; its extracted entry is destroyed with e at the end
    // of the pass.
    if (text == nullptr || texts.IndexOfAFilename(text->data.full_filename) >= 0) continue;
    // Count() before the Add is the row the text will get: with 5 texts here, the first newcomer
    // is numbered 5.
    text->data.other_data.set_zero_based_filename_num(texts.Count());
    e->SetParentAs(&texts);
    texts.Add(std::move(e));
  }
  otherTexts.Pack();
  otherTexts.EnsureOrderTableAllocated();
  texts.EnsureOrderTableAllocated();

  // The other's new search words follow these; the moved lines take their numbers here.
  std::vector<TSearchWordRec> words;
  // This document's words keep their places, so its own lines' search-word numbers stay valid.
  // With cat, dog here and dog, fox there, the result is cat, dog, fox.
  for (int32_t i = 0; i < fSWs.Count(); ++i) words.push_back(*fSWs.GetPtr(i));
  for (int32_t i = 0; i < other->fSWs.Count(); ++i) {
    const TSearchWordRec& w = *other->fSWs.GetPtr(i);
    if (std::none_of(words.begin(), words.end(), [&](const TSearchWordRec& r) { return r.fTyped == w.fTyped; }))
      words.push_back(w);
  }
  SetSearchWordRecs(words);
  BuildSearchWordTagTable();
  // Needs the joined texts and the full word list in place, as the moved lines get their new
  // numbers from both.
  records.RenumberMovedLines(lines, h, &texts, TypedSearchWords());
  lines.fsearch_words_to_seek = std::max<int32_t>(1, fSWs.Count());
  // Hits are counted afresh over the merged lines, because the copied word records still carry the
  // counts of their separate documents.
  RecountSearchWordHits();
  for (int32_t i = 0; i < fSWs.Count(); ++i) fSWs.GetPtr(i)->fHits = lines.sws_found_counter[static_cast<size_t>(i)];
  // Run again so that the moved lines and the texts that joined are numbered by row too.
  NumberTextsByRow();

  fSettings.Set(C::WordsSearchedSinceReset, SaturatedSum(fSettings.Get(C::WordsSearchedSinceReset),
                                                         other->fSettings.Get(C::WordsSearchedSinceReset)));
  fSettings.Set(C::WordsSearchedTotal,
                SaturatedSum(fSettings.Get(C::WordsSearchedTotal), other->fSettings.Get(C::WordsSearchedTotal)));
  fSettings.Set(C::MergedLines, lines.Count());
  CheckBothTextFileListsUptoDate();
  MergeTextsWithoutHits(*other->fTextFilesWithoutSearchWord);
  texts.EnsureOrderTableAllocated();

  // What was computed from the lines of either is computed again from all of them.
  const TConcordanceWorkDoneRec before = work_done, others = other->work_done;
  // Association is only marked as not computed; unlike the other results, it gets no call below.
  work_done.Association_computed = false;
  if (before.Collocates_computed || others.Collocates_computed) ComputeCollocates();
  if (before.Clusters_computed || others.Clusters_computed) ComputeClusters(true);
  if (before.Patterns_computed || others.Patterns_computed) ComputePatterns();
  if (before.Plot_computed || others.Plot_computed) ComputePlot(false);
  if (before.Timeline_computed || others.Timeline_computed) ComputeTimeline(true);
  WorkDoneToSettings();
  return TCorvaneholder::MergeWith(Another, AnothersFilename);
}

}  // namespace corvane
