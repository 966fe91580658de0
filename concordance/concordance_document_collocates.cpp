// The concordance document's collocates: the span, counting each line's words into the tree,
// the walk that makes the rows, and their relationship statistics against a reference list.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <unicode/uchar.h>

#include "concordance/collocate_tree.h"
#include "concordance/concordance_document.h"
#include "concordance/concordance_line_positions.h"
#include "foundation/progress_class.h"
#include "foundation/statslist.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;

// One digit anywhere in the word is enough: "3rd" passes as well as "1999". An empty word has
// none.
bool HasDigit(std::u16string_view w) {
  return std::any_of(w.begin(), w.end(), [](char16_t c) { return u_isdigit(c) != 0; });
}

// Drops everything from a '<' to the next '>', so "a<b>c</b>" gives "ac". A '>' outside a tag is
// kept as text, while a '<' that is never closed drops the rest of the string.
std::u16string WithoutMarkup(std::u16string_view s) {
  std::u16string out;
  bool inTag = false;
  for (const char16_t c : s) {
    if (c == u'<') inTag = true;
    else if (c == u'>' && inTag) inTag = false;
    else if (!inTag) out += c;
  }
  return out;
}

}  // namespace

// Must run before anything that counts positions: ComputeCollocates calls it ahead of the headings
// and the tree, ReadBody ahead of the stored collocates. Without a wanted exclusion the window
// goes back to its default, so that one from earlier settings does not linger.
void T_WholeLinevueHolder::ComputeLeftAndRightSpan() {
  fCollocateList->SetSpan(CollocateSpanOf(fSettings.Get(C::CollocHorizons, 0), fSettings.Get(C::CollocHorizons, 1)));
  if (fSettings.Get(C::ExclusionWanted) != 0)
    fExclusionWindow = CollocateSpanOf(fSettings.Get(C::ContextHorizons, 0), fSettings.Get(C::ContextHorizons, 1));
  else
    fExclusionWindow = TSpanEnds();
}

// head is written only when true is returned; otherwise the caller's value is left as it was.
bool T_WholeLinevueHolder::LemmaHeadOf(std::u16string_view word, std::u16string& head) const {
  if (!Using_Lemmalist) return false;
  const auto entry = FoundInTheList(current_tool_var, word, true, kLemmaList);
  if (!entry) return false;
  head = entry->fHead;
  return true;
}

// Wanting the list is not enough, it must also be loaded, so LoadStopListIfWanted has to come
// before this test.
bool T_WholeLinevueHolder::StopListInUse() const {
  return fSettings.Get(C::StopListInUse) != 0 && Global_stopLemmaMatchLoaded[kStopList];
}

int32_t T_WholeLinevueHolder::CollocateSourceTextCount() const {
  return fTextFilesWithSearchWord ? fTextFilesWithSearchWord->Count() : 0;
}

int32_t T_WholeLinevueHolder::CollocateLineCount() const { return fConcordanceList ? fConcordanceList->Count() : 0; }

// The node word as it stands in the line, or the typed search word when the node holds nothing but
// markup.
std::u16string T_WholeLinevueHolder::CollocateWordText(const TLinevueEntryRec& line) const {
  const std::u16string node = WithoutMarkup(NodeWordOfLine(line.conc_line, line));
  return node.empty() ? PlainSearchWord(line.base.sw_number) : node;
}

// Turns one line into tree records, one for each position in its span that yields a word. The text
// is prepared in a local entry, so the list's own line stays unchanged; a line whose preparation
// gives 0 adds nothing.
void T_WholeLinevueHolder::AddLineCollocatesToTree(TCollocateTree& tree, int32_t row, const TConcordanceEntry& line) {
  TConcordanceEntry copy(fConcordanceList.get(), line.fData);
  if (PrepareLineTextForCounting(row, copy.fData) == 0) return;
  const Tcollocates_stop_at barrier = fSettings.Get(C::BarrierLevel);
  const TSpanEnds& span = tree.colloc_spans;
  // Both bounds must stay inside the span, because the index into rec.freqs below is counted from
  // span.left.
  const int32_t leftmost = FindSpanBound(copy.fData, false, span.left, barrier);
  const int32_t rightmost = FindSpanBound(copy.fData, true, span.right, barrier);
  tree.temp_textnum = copy.fData.base.filename_num_original;
  const std::u16string with = CollocateWordText(copy.fData);
  const bool numbers = TextSettings().Get(TTextsett_rec32::NumbersIncluded);
  for (int32_t p = leftmost; p <= rightmost; ++p) {
    TPositionWord w;
    bool lemmatised = false;
    if (!fConcordanceList->WordAtPosition(copy, p, w, lemmatised)) continue;
    TCollocTreeRec rec = tree.NewRecord(tree.temp_textnum);
    rec.is_lemmatised = lemmatised;
    // A lemmatised form at the node itself is marked here and gets kIgnoredNodeForm below, which
    // later keeps it from being noted as a search word found.
    rec.ignore_freq = lemmatised && p == NodePosition;
    // With numbers left out, "1999" and "3rd" both become "#" and are counted as one word. The
    // word is moved out of w here, so it must not be read from w afterwards.
    rec.wd = !numbers && HasDigit(w.word) ? u"#" : std::move(w.word);
    rec.tag_number_1Based = w.tag_number;
    // Tag numbers start at 1 and the table at 0: tag 3 is element 2. A number outside the table
    // leaves the prefix empty.
    if (w.tag_number >= 1 && static_cast<size_t>(w.tag_number) <= fArrayOfSavedTags.size())
      rec.prefix_or_tag = fArrayOfSavedTags[static_cast<size_t>(w.tag_number - 1)].stored.tag;
    rec.search_w = with;
    // The order matters: an ignored node form keeps its mark even when the search words are
    // merged.
    rec.s_w_number = rec.ignore_freq                    ? TCollocateEntryRec32::kIgnoredNodeForm
                     : tree.merge_sws_for_collocs        ? TCollocateEntryRec32::kMergedSearchWords
                                                         : copy.fData.base.sw_number;
    // The slot is the distance from the left end of the span. With a span starting five words left
    // of the node, the node is slot 5 and the word before it slot 4.
    tree.temp_counter = p - span.left;
    rec.freqs[static_cast<size_t>(tree.temp_counter)] = 1;
    tree.Add_One(std::move(rec));
  }
}

// Counts the lines' words into a tree, then walks the tree to make the rows and sorts them by
// falling total. With no concordance lines it returns false at once and leaves the present
// collocates alone.
bool T_WholeLinevueHolder::ComputeCollocates() {
  if (fConcordanceList->Count() == 0) return false;
  fCollocateList->Clear();
  SetTextSettings(GetTextSettings());
  LoadStopListIfWanted();
  const bool stopList = StopListInUse();
  fCollocateList->Clear();
  fCollocateList->fCollocSettings.current_has_set_column = true;
  fCollocateList->fCollocSettings.saved_relationships_computed = false;
  fCollocateList->fCollocSettings.saved_relations_computed_before21_04_16 = false;
  fCollocateList->fLemmaFiguresPresent = false;
  fCollocateList->stoplist_types = fCollocateList->stoplist_tokens = 0;
  ComputeLeftAndRightSpan();
  fCollocateList->SetHeadingsForSpan(GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding());
  ProgressClass().ProgressShortMessage(Res16(R::CVCollocates));

  TCollocateTree tree(fCollocateList->Span(), MergesSearchWordsForCollocates(), fSettings.Get(C::CollocMinLength),
                      fSettings.Get(C::CollocMinFrequency), fSettings.Get(C::CollocMinTexts));
  const int32_t lines = fConcordanceList->Count();
  // A stop ends the counting but not the method: rows are still made from the lines counted so
  // far.
  for (int32_t row = 0; row < lines && GetPanicState() < kStopNow; ++row) {
    const TConcordanceEntry* line = fConcordanceList->At(row);
    if (line == nullptr || line->HasState(kEntryDeleted)) continue;
    AddLineCollocatesToTree(tree, row, *line);
  }

  const TSpanEnds span = fCollocateList->Span();
  tree.Traverse([&](TCollocTreeRec& r) {
    if (tree.IsASeed(r)) return;
    TCollocateEntryRec32 rec;
    // The node's own slot goes into the total but to neither side. For a span of two left and one
    // right with freqs 2, 0, 5, 1, left_total is 2, right_total 1, total 8 and
    // highest_position_freq 5.
    for (size_t i = 0; i < r.freqs.size(); ++i) {
      const int32_t p = span.left + static_cast<int32_t>(i);
      if (p < NodePosition) rec.left_total += r.freqs[i];
      else if (p > NodePosition) rec.right_total += r.freqs[i];
      rec.total += r.freqs[i];
      rec.highest_position_freq = std::max(rec.highest_position_freq, r.freqs[i]);
    }
    // Comes before the Kept test, so the stop list figures also include words that the limits
    // would have dropped.
    if (stopList && FoundInTheList(current_tool_var, r.wd, true, kStopList)) {
      // Counted here: the stop pass after the walk would find none of them.
      ++fCollocateList->stoplist_types;
      fCollocateList->stoplist_tokens += rec.total;
      return;
    }
    if (!tree.Kept(r, rec.total)) return;
    rec.texts = static_cast<int32_t>(r.textnumbers.size());
    // The strings are moved out only now because the stop list lookup and Kept still needed them
    // in the tree record.
    rec.word = std::move(r.wd);
    rec.prefix = std::move(r.prefix_or_tag);
    rec.suffix = std::move(r.suffix);
    rec.search_w = r.search_w;
    if (r.s_w_number != TCollocateEntryRec32::kIgnoredNodeForm) tree.NoteSearchWordFound(r.search_w);
    rec.s_w_number = r.s_w_number;
    rec.freqs = std::move(r.freqs);
    // Sized from rec.freqs, since r.freqs has just been moved from.
    rec.lemma_freqs.assign(rec.freqs.size(), 0);
    rec.SetLemmatised(r.is_lemmatised);
    const int32_t at = fCollocateList->AddCollocate(std::move(rec));
    const int32_t tag = r.tag_number_1Based;
    if (tag >= 1 && static_cast<size_t>(tag) <= fArrayOfSavedTags.size()) {
      const TStoredTagRec& t = fArrayOfSavedTags[static_cast<size_t>(tag - 1)].stored;
      TCVBaseListObject* e = fCollocateList->Get(at);
      e->SetCategoryString(TagDisplayText(tag, t.tag));
      e->SetCategoryColour(t.foreground_colour);
    }
  });
  fCollocateList->fSearchWordsFound = static_cast<int32_t>(tree.sws_found.size());
  // The search word column is shown only when the kept rows come from more than one search word.
  fCollocateList->ShowWithColumn(tree.sws_found.size() > 1);
  work_done.Collocates_computed = fCollocateList->Count() > 0;
  // The rows are new, so relationships computed for the earlier ones no longer hold.
  work_done.Association_computed = false;
  if (Using_Lemmalist) fCollocateList->CheckLemmas(false);
  fCollocateList->Set1Sort(0, TCollocateList::kSortTotal);
  fCollocateList->SetSortAscending(0, false);
  fCollocateList->CompleteResort(LCID(), TCollocateList::kColTotal);
  ProgressClass().ProgressShortMessage(u"");
  return fCollocateList->Count() > 0;
}

// Reads the reference word list and hands it to ComputeCollocateRelationships. The result is reset
// first, so a return without collocates or without the file leaves it blank, with the document's
// association marks untouched.
bool T_WholeLinevueHolder::REComputeCollocateAssociation(const std::string& referenceFile, std::string& detailsFile,
                                                         const TGetUserSpecifiedFrequencyEvent& frequency,
                                                         bool fullLemmaProcessing, TCaseSensitivity cs,
                                                         int32_t columnForJoint, TCollocateRelationshipsResult& result) {
  result = TCollocateRelationshipsResult();
  fCollocateList->fColumnForJoint = columnForJoint;
  if (fCollocateList->Count() == 0 || !DriveAndFileExist(referenceFile)) return false;
  if (fCollocateList->GridHeadings().Count() < OfficialStandardNOfHeaders(kListCollocates))
    fCollocateList->SetHeadingsForSpan(GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding());
  if (global_keeping_log) AddToLogFile("using " + referenceFile + " to compute relationships");
  ProgressClass().ClearBarsOnly();
  ProgressClass().ProgressLongMessage(Res16(R::CVCollocateRelationship));
  auto reference = std::make_unique<T_WholeWordlistHolder>(kListWordList);
  TCVWordList* words = nullptr;
  // words is assigned inside the condition, after a good read. If the read, the list or its
  // statistics are lacking, result.computed stays false and the closing steps still run.
  if (reference->ReadWholeFromFile(referenceFile, kToolWordList).read_ok &&
      (words = reference->GetWordList(kListWordList)) != nullptr && reference->fStats) {
    const TSpanEnds span = fCollocateList->Span();
    // Two distances packed in one number, right in the upper 16 bits and left in the lower. Five
    // left and four right give (4 << 16) | 5 = 262149. The left distance must be from 0 to 65535,
    // or it would spill into the right one.
    const int32_t horizons = ((span.right - NodePosition) << 16) | (NodePosition - span.left);
    ComputeCollocateRelationships(*words, *reference->fStats, *fCollocateList, result, detailsFile, frequency,
                                  fullLemmaProcessing, cs, columnForJoint, horizons, TypedSearchWords());
    WriteSettingsToLog(result.computed, "REComputeCollocateAssociation");
    if (result.computed) {
      fCollocateList->ShowRelationshipColumns(true);
      fCollocateList->EnsureRelationshipHeadings();
    }
  }
  reference.reset();
  Global_Busy_Dont_Show_Data = false;
  // Set from the result either way, so a failed run also clears the mark of an earlier success.
  fCollocateList->fCollocSettings.saved_relationships_computed = result.computed;
  if (global_keeping_log) AddToLogFile(std::string("result: ") + (result.computed ? "true" : "false"));
  if (result.computed) fCollocateList->fAssociationsComputed = true;
  work_done.Association_computed = result.computed;
  return result.computed;
}

}  // namespace corvane
