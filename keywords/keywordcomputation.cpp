// Key words of one study word list against the reference-corpus word list.
#include "keywords/keywordcomputation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/corvaneholder.h"
#include "foundation/gridheaderlist.h"
#include "foundation/progress_class.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "platform/stats/keyness.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

// Study lists of fewer running words than this keep a minimum frequency of at most 2.
constexpr int32_t kFewRunningWords = 600;
constexpr int16_t kFewRunningWordsMinFrequency = 2;
// A study list of fewer running words than this none of whose words is in the reference list
// is not taken for a mismatch of the two.
constexpr int32_t kMismatchRunningWords = 100;
// The oldest list versions, whose tagged entries were stored in another order.
constexpr int32_t kLastUnorderedTaggedVersion = 10;

TCaseSensitivity CaseOf(const TCVWordList& list) { return list.CaseSensitive() ? kCaseSensitive : kCaseInsensitive; }

// The one comparison by which a word list is ordered for look-ups and searched: the word alone,
// by the list's case rule and the language of its document.
int32_t WordOrder(const TCVWordList& list, const TWordlistEntry& e, std::u16string_view word) {
  // Prefix and suffix are left out, so the tagged forms of one word compare equal and stand
  // together as a run of rows. CollectAffixMatchRows depends on that run being unbroken.
  return list.BaseStringComparison(e.data.fWord, word, CaseOf(list));
}

// Whether the rows follow WordOrder, none before the one above it.
bool RowsInWordOrder(const TCVWordList& list) {
  // Equal neighbours are in order. A null row counts as out of order, which makes
  // EnsureWordListSorted sort the list; a list of no rows or one row passes at once.
  for (int32_t i = 1; i < list.Count(); ++i) {
    const TWordlistEntry* above = list.At(i - 1);
    const TWordlistEntry* e = list.At(i);
    if (above == nullptr || e == nullptr || WordOrder(list, *above, e->data.fWord) > 0) return false;
  }
  return true;
}

// What the sort settings say: the list was last sorted whole by word, ascending.
bool SortedAlphabeticallyAscending(const TCVWordList& list) {
  // This reads settings only, so it costs nothing on a long list, but it does not look at the
  // rows. EnsureWordListSorted adds RowsInWordOrder for that; ComputeKeyWordsOfList asks only this
  // before it decides to call it.
  return list.SortedByWord() && (list.GetSortSystem(0) & 0x7F) == kWLSortWord && list.GetSortAscending(0);
}

// The low ten bits of a Windows language identifier are the primary language and the bits above
// them the regional variety. 0x0409 and 0x0809, American and British English, both give 0x09 and
// so count as the same.
bool SamePrimaryLanguage(uint32_t a, uint32_t b) { return (a & 0x3FF) == (b & 0x3FF); }

// Negative values become 0 and values past the 32-bit range stop at its maximum instead of
// wrapping round to a negative frequency.
int32_t ClampedInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// The product is taken in 64 bits because i * 100 would overflow 32 bits from row 21,474,837 on.
int32_t PercentOf(int32_t i, int32_t n) { return n > 0 ? static_cast<int32_t>(int64_t{i} * 100 / n) : 0; }

// The name without the extension of its last part.
std::u16string WithoutExtension(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  const size_t slash = name.find_last_of(u"/\\");
  // A full stop in a folder name is no extension: "a.b/c" has its dot at 1 and its slash at 3 and
  // comes back whole, while "x/c.txt" gives "x/c".
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

}  // namespace

// --- Look-ups ---

void EnsureWordListSorted(TCVWordList& list) {
  // The settings and the rows must both agree before the sort is skipped. A search by halves over
  // rows out of order raises no error; it just misses words, which would then be scored as absent
  // from the list.
  const bool oldTagged = list.HasAffixes() && list.GetVersionNumber() <= kLastUnorderedTaggedVersion;
  if (!oldTagged && SortedAlphabeticallyAscending(list) && RowsInWordOrder(list)) return;
  list.DoAlphabeticalAscendingSort();
}

// A search by halves for the lower bound, so that of several equal rows the first is found. With
// rows a, b, b, c and the word b, the range 0-4 shrinks to 0-2, 0-1 and 1-1, and the answer is 1.
// A null row is treated as not before the word, and if the search ends on one the answer is −1.
int32_t FindWordInSortedList(const TCVWordList& list, std::u16string_view word) {
  // The first row not before the word.
  int32_t lo = 0, hi = list.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const TWordlistEntry* e = list.At(mid);
    if (e != nullptr && WordOrder(list, *e, word) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= list.Count()) return -1;
  const TWordlistEntry* e = list.At(lo);
  return e != nullptr && WordOrder(list, *e, word) == 0 ? lo : -1;
}

// --- The computation ---

TKeyWordComputation::TKeyWordComputation(TCorvaneholder& document, TKeyWordList& keyWords, TCVWordList& reference,
                                         TKeyWordsRunState& run)
    : fDocument(document), fKWs(keyWords), fReference(reference), fRun(run) {}

// fPassOneEntries holds pointers to rows of fKWs, so the two are emptied together. fReport is left
// as it is: the caller still needs its stopped flag and counts after the rows are gone.
void TKeyWordComputation::ClearResult() {
  fKWs.Clear();
  fKWs.n_actually_obtained = 0;
  fKWs.wds_considered_for_Dice = {0, 0};
  fKWs.DiceCoefficient = 0;
  fPassOneEntries.clear();
}

void TKeyWordComputation::ClearKeyWordStats() {
  TCVStatsList& stats = fKWs.KWStats();
  stats.Clear();
  stats.ClearFolders();
  // The assignment wipes the label along with the figures, so the label has to be set again after
  // it.
  stats.Overall_stats = TOne_text_stats_rec();
  stats.Overall_stats.filename = U16(Res(R::CVOverall));
}

// In a run without messages the text is stored on every call and languages_reported stays false.
// Otherwise the dialog appears for the first differing list of the run, and later ones are given
// up silently.
void TKeyWordComputation::ReportLanguagesDiffer() {
  if (Global_run_without_error_messages) {
    Global_FailureMessage = FormatResource(R::CVCannotComputeXIfLangsDiffer, Res(R::CVKeywords));
    return;
  }
  if (fRun.languages_reported) return;
  fRun.languages_reported = true;
  Corvane_error_dlgs_1::CantComputeKWSIfDifferentLanguages(nullptr);
}

// Statistics that already hold texts are merged into, and the method returns early, so
// several_texts and source_name stay as the first list set them. Empty statistics, as each batch
// text finds them after the clearing at the end of the one before, are filled directly and the
// source name is set.
void TKeyWordComputation::TakeStudyStats(const TKeyWordsOneText& text, const TCVStatsList* studyStats) {
  TCVStatsList& stats = fKWs.KWStats();
  K& s = fKWs.KWSettings;
  const int32_t texts = studyStats ? studyStats->Count() : 0;
  // This dereferences studyStats, so it may be called only where the pointer has been tested.
  const auto copyInto = [&](TCVStatsList& to) {
    to.Overall_stats = studyStats->Overall_stats;
    for (int32_t i = 0; i < texts; ++i)
      if (const TStatsEntry* e = studyStats->Entry(i)) to.AddEntry(e->DataFormatted());
  };
  if (stats.Count() > 0) {
    // The merge adds the overall figures too, and a text an earlier list brought counts once.
    if (studyStats != nullptr) {
      TCVStatsList copy(&fDocument, stats.Signature());
      copyInto(copy);
      stats.MergeWith(copy);
    }
    return;
  }
  if (studyStats != nullptr) copyInto(stats);
  // Set for this text alone, so that a batch's texts do not inherit it.
  s.Set(K::several_texts, texts >= 2);
  // The name given for the text is the fallback when there are no statistics. One text gives its
  // full file name; two or more give the first one's name without its extension, followed by the
  // CVEtc text.
  std::u16string source = U16(text.filename);
  if (texts >= 2) {
    const TStatsEntry* first = stats.Entry(0);
    source = WithoutExtension(first ? first->FullFilename() : source) + U16(Res(R::CVEtc));
  } else if (texts == 1) {
    if (const TStatsEntry* only = stats.Entry(0)) source = only->FullFilename();
  }
  s.Set(K::source_name, source);
}

// The text passes several gates in turn: one character form, one language, a computation that
// neither failed nor was stopped, and some word shared with the reference list. Only after the
// last gate does TakeStudyStats add to the key-word statistics, so a rejected text never has to be
// taken out of them again.
bool TKeyWordComputation::ComputeKeyWordsForOneText(const TKeyWordsOneText& text, TCVWordList& study,
                                                    const TCVStatsList* studyStats) {
  K& s = fKWs.KWSettings;
  fReport = TKeyWordsOfListReport();
  ProgressClass().ShowTimeToGo();

  EnsureWordListSorted(study);
  {
    TCVStatsList none(&fDocument, CurrentSignature(current_tool_var));
    fKWs.GetRunningWordsIntoSettings(study, studyStats ? *studyStats : none, 0);
  }

  // Both lists must be in one character form before their words are compared.
  const TCVBaseHolder* studyDocument = study.Holder();
  const bool studyUnicode = studyDocument ? studyDocument->Unicode() : true;
  // Only the list not yet in Unicode is converted, by the code page of its own document;
  // studyDocument cannot be null in that branch, since a missing document counts as Unicode. Both
  // lists are then sorted again, as converted characters may order differently. Once the reference
  // list is converted the document is marked Unicode, so later Unicode study lists skip this step.
  if (studyUnicode != fDocument.Unicode()) {
    if (!studyUnicode) study.ConvertEntriesToUnicode(studyDocument->CodePage());
    else fReference.ConvertEntriesToUnicode(fDocument.CodePage());
    fDocument.SetUnicode(true);
    fReference.DoAlphabeticalAscendingSort();
    study.DoAlphabeticalAscendingSort();
  }

  const int32_t texts = studyStats ? studyStats->Count() : 0;
  if (fKWs.KWStats().Count() == 0 && texts >= 2 && text.can_warn) {
    const float percent = s.Get(K::min_texts_percent);
    const int32_t minTexts = static_cast<int32_t>(std::trunc(texts * static_cast<double>(percent) / 100.0));
    if (minTexts >= 1) {
      SuspendProgressDisplay();
      Corvane_error_dlgs_2::AnyWordsNotPresentInXPercentOfTextFilesIgnored(nullptr, minTexts, texts, percent);
      ResumeProgressDisplay();
    }
  }

  // A failed, stopped or given-up text leaves an empty list and, in a batch, empty statistics.
  const auto giveUp = [&](bool clearStats) {
    // With batch_mode 0 the statistics of lists accepted earlier survive unless clearStats asks
    // for their removal.
    ClearResult();
    if (clearStats || text.batch_mode != 0) ClearKeyWordStats();
    return false;
  };

  if (!SamePrimaryLanguage(static_cast<uint32_t>(s.Get(K::LCID)), fRun.reference_LCID)) {
    ReportLanguagesDiffer();
    return giveUp(false);
  }

  // The limits are taken afresh for each text because the lines below may change them for a short
  // one. With a shared minimum frequency of 3, a list of 450 running words uses 2, and a following
  // list of 5,000 uses 3 again.
  const K shared = GetKeywordsSettings();
  s.Set(K::min_texts_percent, shared.Get(K::min_texts_percent));
  s.Set(K::max_p_value, shared.Get(K::max_p_value));
  s.Set(K::min_frequency, shared.Get(K::min_frequency));
  // Not applied in texts mode, where the minimum is compared with numbers of texts and the count
  // of running words says nothing about it. A minimum already at 2 or less is kept.
  if (!s.Get(K::texts_not_tokens) && s.Get(K::running_words, 0) < kFewRunningWords &&
      s.Get(K::min_frequency) > kFewRunningWordsMinFrequency)
    s.Set(K::min_frequency, kFewRunningWordsMinFrequency);
  s.Set(K::max_wanted, std::max(shared.Get(K::max_wanted), 1));
  s.Set(K::exclude_negatives, shared.Get(K::exclude_negatives));
  s.Set(K::handle_amount, static_cast<uint8_t>(text.handle_amount));

  fKWs.Clear();
  // An answer of 0 can mean a stop or simply no key words, so the stopped flag is tested
  // separately. A failure gives up this text alone, while a stop is also passed on to the whole
  // run.
  const int32_t added = ComputeKeyWordsOfList(study);
  StopTiming(kListKeyWords);
  if (added < 0) return giveUp(false);
  if (fReport.stopped) {
    fRun.stop = true;
    return giveUp(false);
  }

  if (!fReport.study_word_in_reference && s.Get(K::running_words, 0) >= kMismatchRunningWords) {
    ++fRun.mismatches;
    // Without messages nobody can be asked, so a mismatch stops the run. Otherwise a "yes" stops
    // it, and after any other answer the text goes on as usual, though it stays counted in
    // mismatches.
    const bool stop = Global_run_without_error_messages ||
                      Corvane_error_dlgs_1::RefCorpusAndKWMismatch(nullptr, text.filename, fReport.matched,
                                                                   study.Count()) == kAnswerYes;
    if (stop) {
      fRun.stop = true;
      return giveUp(true);
    }
  }

  TakeStudyStats(text, studyStats);
  fRun.total_study_texts += texts;

  if (Global_batch_mode)
    fDocument.StartStandardNotes(text.file_number, fKWs.ListType(), U16(Res(R::CVKeyWordList)),
                                 U16(FormatResource(R::CVBasedOnNmanyFiles, texts)));

  // A single list keeps its rows and statistics for the user. The notes follow after_text because
  // the plots are computed there and their timing is among the notes.
  if (text.batch_mode == 0) {
    if (fKWs.Count() > 0 && text.after_text) text.after_text(text.batch_mode);
    AddKeyWordNotes();
    return true;
  }

  // A batch text without key words counts as done although nothing is saved. The notes on removed
  // rows go in before batch_save so that the saved document holds them; a missing batch_save
  // counts as failure.
  bool result = true;
  if (fKWs.Count() > 0) {
    for (const std::u16string& line : RemovedRowsNotes()) fDocument.AddOneDuringMainComputationNote(line);
    if (text.after_text) text.after_text(text.batch_mode);
    result = text.batch_save && text.batch_save(s.Get(K::source_name), text.file_number, text.file_date);
    if (result && ExcelFileAssigned() && text.write_text_sheet) text.write_text_sheet();
  }
  // Saved or not, nothing of this text goes into the next one's document.
  ClearResult();
  ClearKeyWordStats();
  return result;
}

// The first pass walks the study list and looks each word up in the reference list; with
// kw_handle_both_ways a second pass goes the other way and adds words not yet listed. Lemmas, stop
// words and the cut then work on the joined result. Exceptions end here and become −1.
int32_t TKeyWordComputation::ComputeKeyWordsOfList(TCVWordList& study) {
  fStudy = &study;
  fReport = TKeyWordsOfListReport();
  fPassOneEntries.clear();
  try {
    K& s = fKWs.KWSettings;
    const int32_t before = fKWs.Count();
    fKWs.KWStats().SetGridHeadings(
        CopyOfBaseHeadings(kListStatistics, GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding()));

    // The look-ups search both lists by halves.
    if (!SortedAlphabeticallyAscending(study)) EnsureWordListSorted(study);
    if (!SortedAlphabeticallyAscending(fReference)) EnsureWordListSorted(fReference);

    // Tags are compared exactly only when the settings ask for it and both lists carry them;
    // MatchingRow has other rules for the rest.
    fExactAffixMatching = fDocument.TextSettings().Get(TTextsett_rec32::TagTreatment) != 0 && study.HasAffixes() &&
                          fReference.HasAffixes();
    const bool textsMode = s.Get(K::texts_not_tokens);
    // The totals must be in the same unit as the counts scored against them: texts in texts mode,
    // running words otherwise.
    fTotals = textsMode ? TInt32Pair{s.Get(K::n_texts, 0), s.Get(K::n_texts, 1)}
                        : TInt32Pair{s.Get(K::running_words, 0), s.Get(K::running_words, 1)};
    // Rounded down: 5 percent of 50 texts is 2.5 and gives 2, so a word in one text is left out
    // and a word in two stays. Where the result is 0 the test in ComputeKeynessPass removes
    // nothing.
    fMinTexts = static_cast<int32_t>(
        std::trunc(s.Get(K::n_texts, 0) * static_cast<double>(s.Get(K::min_texts_percent)) / 100.0));
    const bool bothWays = s.Get(K::handle_amount) == kw_handle_both_ways;

    if (bothWays) fKWs.ShowShortMessage(U16(Res(R::CVFirstPass)));
    ComputeKeynessPass(0, 1, false);
    // Each pass resets these counters when it starts, so they are copied to the report before a
    // second one can run.
    fReport.matched = fMatched;
    fReport.unmatched = fUnmatched;
    fReport.below_min_texts = fBelowMinTexts;
    if (fReport.stopped) {
      ClearResult();
      return 0;
    }
    // Rows filtered out before the look-up are in neither count, so the percentage covers only
    // words really looked up. The max() below avoids a division by zero when there were none.
    const int32_t considered = fMatched + fUnmatched;
    s.Set(K::matched_percent, static_cast<int32_t>(std::nearbyint(100.0 * fMatched / std::max(1, considered))));

    if (bothWays) {
      fKWs.ShowShortMessage(U16(Res(R::CVSecondPass)));
      // The second pass keeps the totals in side order, as it keeps the frequencies, so that a
      // word scores the same from either side.
      const TCaseSensitivity cs = CaseOf(study);
      // KeyWordAlreadyListed searches these pointers by halves, so they must be sorted by the same
      // comparison and case rule that it uses. The second pass appends nothing to them, so the
      // order holds throughout.
      std::sort(fPassOneEntries.begin(), fPassOneEntries.end(), [&](const TKeyWordEntry* a, const TKeyWordEntry* b) {
        return fKWs.CompareWords(*a, b->data.word, b->data.prefix, b->data.suffix, cs) < 0;
      });
      ComputeKeynessPass(1, 0, true);
      fReport.second_matched = fMatched;
      fReport.second_unmatched = fUnmatched;
      fReport.second_below_min_texts = fBelowMinTexts;
      if (fReport.stopped) {
        ClearResult();
        return 0;
      }
      const int32_t second = fMatched + fUnmatched;
      fKWs.wds_considered_for_Dice = {considered, second};
      // The overlap is the study words found in the reference list.
      fKWs.DiceCoefficient = Dice_Coefficient(fReport.matched, considered, second);
    } else {
      fKWs.wds_considered_for_Dice = {considered, considered};
      // Dice is twice the overlap over the sum of both sizes. With one pass the same size is given
      // twice, so the value is simply matched over considered: 80 of 100 gives 0.8.
      fKWs.DiceCoefficient = Dice_Coefficient(fReport.matched, considered, considered);
    }

    // Counted before any row is removed, because the note on the cut reports how many were found.
    // The pointers are dropped here since the steps below remove rows they point to.
    fKWs.n_actually_obtained = fKWs.Count();
    fPassOneEntries.clear();
    if (fKWs.Count() > 0) {
      // The cut comes last, so that lemma forms and stop words do not use up places among the rows
      // wanted. Added head words are counted before Zap() takes the joined forms out, or the two
      // numbers would blur.
      if (fDocument.Using_Lemmalist) {
        const int32_t rows = fKWs.Count();
        fKWs.CheckLemmas(false);
        fReport.lemma_heads_added = fKWs.Count() - rows;
        fReport.joined_as_lemma_forms = fKWs.Zap();
      }
      if (fDocument.Using_Stoplist) {
        const int32_t rows = fKWs.Count();
        fKWs.CheckStops();
        fReport.removed_by_stop_list = rows - fKWs.Count();
      }
      fReport.cut_beyond_wanted = SortAndCut();
    }
    return fKWs.Count() - before;
  } catch (...) {
    ClearResult();
    return -1;
  }
}

int32_t TKeyWordComputation::SortAndCut() {
  const int32_t wanted = std::max(fKWs.KWSettings.Get(K::max_wanted), 1);
  const int32_t n = fKWs.Count();
  if (n > wanted || n > 1) {
    fKWs.Set1Sort(0, TKeyWordList::kKWSortKeyness);
    while (fKWs.GetSortAscending(0)) fKWs.ToggleMainSortAscends();
    fKWs.DoASort(TKeyWordList::kColKeyness, 0, n - 1);
  }
  // Sorted by signed keyness, the negative key words are the first to go.
  int32_t cut = 0;
  // With 2 wanted and keyness 30, 12 and −25, the row of −25 goes, although its keyness is larger
  // in size than 12.
  while (fKWs.Count() > wanted) {
    fKWs.Remove(fKWs.Count() - 1);
    ++cut;
  }
  return cut;
}

// Called for rows that a filter drops before their look-up; the others set the flag when they are
// found. Without it, a list whose shared words are all too rare would be reported as a mismatch
// with the reference list.
void TKeyWordComputation::NoteStudyWordPresence(const TWordlistEntry& row) {
  if (!fReport.study_word_in_reference && FindWordInSortedList(fReference, row.data.fWord) >= 0)
    fReport.study_word_in_reference = true;
}

// Walks the list of thisSide and looks its words up in the other. fFreqs, fTexts and fTotals stay
// indexed by list, not by direction, so the second pass fills slot 1 from its own row and slot 0
// from the match.
void TKeyWordComputation::ComputeKeynessPass(int32_t thisSide, int32_t otherSide, bool second) {
  fMatched = fUnmatched = fBelowMinTexts = 0;
  K& s = fKWs.KWSettings;
  TCVWordList& me = List(thisSide);
  TCVWordList& other = List(otherSide);
  const size_t here = static_cast<size_t>(thisSide), there = static_cast<size_t>(otherSide);
  const bool fullLemmas = s.Get(K::full_lemma_processing);
  const bool textsMode = s.Get(K::texts_not_tokens);
  const int32_t minFrequency = s.Get(K::min_frequency);
  const double maxP = s.Get(K::max_p_value);
  const float minLogRatio = s.Get(K::min_log_ratio);
  const float minBIC = s.Get(K::min_BIC);
  const bool studySide = !second;

  const int32_t n = me.Count();
  for (int32_t i = 0; i < n; ++i) {
    me.ShowThisPercent(PercentOf(i, n));
    MyYieldProcess();
    if (StopRequested()) {
      fReport.stopped = true;
      return;
    }
    const TWordlistEntry* row = me.At(i);
    if (row == nullptr) continue;

    // Rows filtered out before the look-up still say whether the lists share any word.
    if (me.GetJoinedElsewhere(i) && !fullLemmas) {
      s.Set(K::joined_forms_skipped, true);
      if (studySide) NoteStudyWordPresence(*row);
      continue;
    }
    ++fRun.considered;
    if (row->data.fNTexts < fMinTexts) {
      ++fBelowMinTexts;
      if (studySide) NoteStudyWordPresence(*row);
      continue;
    }
    // A row below the minimum frequency counts neither as matched nor as unmatched, and so stays
    // out of the matched percentage and the Dice sizes.
    fFreqs[here] = ClampedInt32(me.CorrectFreq(i, fullLemmas));
    fTexts[here] = row->data.fNTexts;
    if ((textsMode ? fTexts[here] : fFreqs[here]) < minFrequency) {
      if (studySide) NoteStudyWordPresence(*row);
      continue;
    }

    const int32_t found = MatchingRow(*row, thisSide, otherSide);
    if (found >= 0) {
      ++fMatched;
      if (studySide) fReport.study_word_in_reference = true;
      fFreqs[there] = ClampedInt32(other.CorrectFreq(found, fullLemmas));
      fTexts[there] = other.At(found)->data.fNTexts;
    } else {
      ++fUnmatched;
      // Both slots still hold the figures of an earlier row, so an absent word must set them to 0
      // explicitly.
      fFreqs[there] = 0;
      fTexts[there] = 0;
    }

    TKWStatsRec stats;
    if (textsMode) {
      // The score comes from numbers of texts, but the entry is to show word frequencies, so they
      // are put back into the record afterwards.
      stats = KWStatsCalculated(fTexts, fTotals);
      stats.freqs = fFreqs;
    } else {
      stats = KWStatsCalculated(fFreqs, fTotals);
    }
    // A p value equal to the maximum is kept.
    if (std::fabs(Probix(stats.keyness)) > maxP) continue;
    // Negative key words pass the two minima.
    if (!stats.negative && (stats.log_ratio < minLogRatio || stats.BIC_score < minBIC)) continue;
    AddKeyWordEntry(*row, stats, second);
  }
}

// The plain look-up gives the first row of the word. With exact matching on, the row with the same
// tags is preferred; an untagged list against a tagged one takes the most frequent form; in all
// other cases the first row serves.
int32_t TKeyWordComputation::MatchingRow(const TWordlistEntry& row, int32_t thisSide, int32_t otherSide) const {
  const TCVWordList& other = List(otherSide);
  const int32_t found = FindWordInSortedList(other, row.data.fWord);
  if (found < 0) return -1;
  if (fExactAffixMatching) return FirstExactAffixMatch(row, otherSide, found);
  if (!List(thisSide).HasAffixes() && other.HasAffixes()) return BestAffixMatchByFreq(row, otherSide, found);
  return found;
}

std::vector<int32_t> TKeyWordComputation::CollectAffixMatchRows(const TWordlistEntry& row, int32_t otherSide,
                                                                 int32_t found) const {
  const TCVWordList& other = List(otherSide);
  const auto sameWord = [&](int32_t i) {
    const TWordlistEntry* e = other.At(i);
    return e != nullptr && WordOrder(other, *e, row.data.fWord) == 0;
  };
  // The found row comes first, which settles ties in the callers. If rows 4 to 6 hold the word and
  // 4 was found, the answer is 4, 5, 6. No collected row is null, so callers use At(i) without a
  // test.
  std::vector<int32_t> rows{found};
  for (int32_t i = found - 1; i >= 0 && sameWord(i); --i) rows.push_back(i);
  for (int32_t i = found + 1; i < other.Count() && sameWord(i); ++i) rows.push_back(i);
  return rows;
}

int32_t TKeyWordComputation::BestAffixMatchByFreq(const TWordlistEntry& row, int32_t otherSide, int32_t found) const {
  const TCVWordList& other = List(otherSide);
  int32_t best = found;
  // Only a higher frequency replaces the best so far: of equal ones the first collected wins.
  for (int32_t i : CollectAffixMatchRows(row, otherSide, found))
    if (other.At(i)->data.fFreq > other.At(best)->data.fFreq) best = i;
  return best;
}

int32_t TKeyWordComputation::FirstExactAffixMatch(const TWordlistEntry& row, int32_t otherSide, int32_t found) const {
  const TCVWordList& other = List(otherSide);
  const TCaseSensitivity cs = CaseOf(other);
  for (int32_t i : CollectAffixMatchRows(row, otherSide, found)) {
    const TWordlist_entry_rec& d = other.At(i)->data;
    // A tag is compared only where the other list says that it matters. If no form agrees, the
    // found row is answered all the same, so the word still counts as matched.
    if (other.ComparePrefix() && other.BaseStringComparison(d.fPrefix, row.data.fPrefix, cs) != 0) continue;
    if (other.CompareSuffix() && other.BaseStringComparison(d.fSuffix, row.data.fSuffix, cs) != 0) continue;
    return i;
  }
  return found;
}

void TKeyWordComputation::AddKeyWordEntry(const TWordlistEntry& row, const TKWStatsRec& stats, bool second) {
  if (fKWs.KWSettings.Get(K::exclude_negatives) && stats.negative) return;
  if (second && KeyWordAlreadyListed(row)) return;
  TKeyword_entry_rec d;
  PutKWStatsInRecord(stats, d.fixed.View());
  // The texts by side, as the frequencies: the study list's, then the reference list's.
  d.SetNTexts(fTexts[0]);
  d.SetRefNTexts(fTexts[1]);
  d.word = row.data.fWord;
  d.prefix = row.data.fPrefix;
  d.suffix = row.data.fSuffix;
  const int32_t at = fKWs.AddKeyWord(std::move(d));
  // The pointer is kept for the rest of the computation, so rows must stay where they are in
  // memory while others are added.
  if (!second) fPassOneEntries.push_back(fKWs.At(at));
}

bool TKeyWordComputation::KeyWordAlreadyListed(const TWordlistEntry& row) const {
  const TCaseSensitivity cs = CaseOf(*fStudy);
  const TWordlist_entry_rec& r = row.data;
  // The row searched for is captured by the comparison, which is why its second parameter is
  // unused. Word, prefix and suffix must all be equal, so the same word with another tag is still
  // added by the second pass.
  const auto it = std::lower_bound(fPassOneEntries.begin(), fPassOneEntries.end(), &row,
                                   [&](const TKeyWordEntry* e, const TWordlistEntry*) {
                                     return fKWs.CompareWords(*e, r.fWord, r.fPrefix, r.fSuffix, cs) < 0;
                                   });
  return it != fPassOneEntries.end() && fKWs.CompareWords(**it, r.fWord, r.fPrefix, r.fSuffix, cs) == 0;
}

// --- Notes ---

std::vector<std::u16string> TKeyWordComputation::RemovedRowsNotes() const {
  std::vector<std::u16string> lines;
  if (fReport.joined_as_lemma_forms > 0)
    lines.push_back(U16(FormatResource(R::CVFunctionNFound, Res(R::CVLemmaForms), fReport.joined_as_lemma_forms)));
  if (fReport.removed_by_stop_list > 0)
    lines.push_back(U16(FormatResource(R::CVNStoplistTypesRemov, fReport.removed_by_stop_list)));
  if (fReport.cut_beyond_wanted > 0) {
    // The same lower limit of 1 as in SortAndCut, so the note names the number really applied.
    const int32_t wanted = std::max(fKWs.KWSettings.Get(K::max_wanted), 1);
    lines.push_back(U16(FormatResource(R::CVXReachedYourPresetLimitsY, Res(R::CVEntries),
                                       NumberWithSeparators(wanted, 0)) +
                        ", " + FormatResource(R::CVNmanyEntriesFound, fKWs.n_actually_obtained)));
  }
  return lines;
}

// Used for single lists; a batch text adds just the lines of RemovedRowsNotes itself, without the
// timings.
void TKeyWordComputation::AddKeyWordNotes() const {
  fDocument.AddATimingNote(kListKeyWords);
  if (!GetFastMinimalProcessing(current_tool_var)) fDocument.AddATimingNote(kListKWPlot);
  for (const std::u16string& line : RemovedRowsNotes()) fDocument.AddOneDuringMainComputationNote(line);
}

}  // namespace corvane
