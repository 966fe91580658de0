// The concordance document over many chosen texts: the run text by text with its limits, stops
// and batch results, the follow-up lists, the notes on what was found, the two file lists kept in
// step, the listing of the texts and the co-occurrence word checks.
#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <utility>

#include "concordance/concordance_document.h"
#include "foundation/batch_procs.h"
#include "foundation/progress_class.h"
#include "foundation/text_tag_handler.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;

// Formats the resource as narrow text first and converts the finished string to UTF-16, so callers
// can pass the result straight to the notes and progress messages, which take wide text.
template <class... A>
std::u16string F16(R id, const A&... args) {
  return U16(FormatResource(id, args...));
}

// Words of a run's short name, from each list.
constexpr int32_t kShortNameWords = 4;
// The longest typed search-word text the settings hold.
constexpr size_t kTypedSearchWordsChars = 80;

// Clears a flag of the platform however the run ends.
class TFlagWhileRunning {
 public:
  TFlagWhileRunning(std::atomic<bool>& flag, bool value) : fFlag(flag) { fFlag = value; }
  // The flag ends as false, not as the value found at construction. Two of these alive on the same
  // flag would therefore clear it as soon as the inner one goes. Every early return of a run
  // passes through here.
  ~TFlagWhileRunning() { fFlag = false; }
  TFlagWhileRunning(const TFlagWhileRunning&) = delete;
  TFlagWhileRunning& operator=(const TFlagWhileRunning&) = delete;

 private:
  // Held by reference, so the flag must outlive this object; copying is deleted because a second
  // copy would clear the flag early.
  std::atomic<bool>& fFlag;
};

// Times one step into its list type's slot.
template <class F>
void Timed(int32_t listType, F&& step) {
  StartTiming();
  step();
  StopTiming(listType);
}

// Measured on the steady clock, so a change of the system time during a long run cannot distort
// the result. Part milliseconds are cut off.
int64_t MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// ---- search words

bool T_WholeLinevueHolder::SetSearchWordRecs(const std::vector<TSearchWordRec>& words) {
  // The search items' stream form takes each word whole, where typing would split it at "/" and ",".
  TMemoryStream s;
  // The stream is laid out as version, number of words, then each word's typed text and one byte
  // of options. The count is written as 32 bits, so a longer list is refused before anything is
  // written.
  if (words.size() > static_cast<size_t>(INT32_MAX) || !s.WriteInt32(TBaseSearchItems::kStreamVersion) ||
      !s.WriteInt32(static_cast<int32_t>(words.size())))
    return false;
  for (const TSearchWordRec& w : words)
    if (!WriteAString(s, w.fTyped) || !s.WriteUInt8(w.fOptions)) return false;
  // The words are read into a separate object that takes over the language and hyphen rule now in
  // fSWs. fSWs is replaced only after the whole stream has been read, so a failure leaves the old
  // words untouched.
  TSearchWordItems items(fSWs.LCID());
  items.SetHyphensSeparateWords(fSWs.HyphensSeparateWords());
  if (!s.Seek(0) || !items.ReadFromStream(s)) return false;
  fSWs = std::move(items);
  // The tag table belongs to the words just replaced. It stays empty until BuildSearchWordTagTable
  // runs, as MakeConcordance does after its last change of the words.
  fSWContainsTag.clear();
  return true;
}

// Replaces the search words with those of items, keeping the first of any that were typed
// identically, together with that one's options. The words are copied out before fSWs changes, so
// fSWs itself may be passed in.
bool T_WholeLinevueHolder::CopySearchItemsFrom(const TSearchWordItems& items) {
  std::vector<TSearchWordRec> words;
  for (int32_t i = 0; i < items.Count(); ++i) {
    const TSearchWordRec* w = items.GetPtr(i);
    if (std::none_of(words.begin(), words.end(), [&](const TSearchWordRec& r) { return r.fTyped == w->fTyped; }))
      words.push_back(*w);
  }
  // SetSearchWordRecs builds its new list with the language and hyphen rule of fSWs, so both must
  // be set before the call. The old values are kept to put back if it fails.
  const uint32_t lcid = fSWs.LCID();
  const bool hyphens = fSWs.HyphensSeparateWords();
  fSWs.SetLCID(items.LCID());
  fSWs.SetHyphensSeparateWords(items.HyphensSeparateWords());
  if (!SetSearchWordRecs(words)) {
    fSWs.SetLCID(lcid);
    fSWs.SetHyphensSeparateWords(hyphens);
    return false;
  }
  TConcordanceList& lines = *fConcordanceList;
  // The number sought is at least 1 even with no words. The counters only grow here, and slots
  // already there keep their values, so a new run has to zero them itself.
  lines.fsearch_words_to_seek = std::max<int32_t>(1, fSWs.Count());
  if (lines.sws_found_counter.size() < static_cast<size_t>(fSWs.Count()))
    lines.sws_found_counter.resize(static_cast<size_t>(fSWs.Count()), 0);
  return true;
}

std::u16string T_WholeLinevueHolder::AllTypedSearchWords() const {
  std::u16string all;
  for (int32_t i = 0; i < fSWs.Count(); ++i) {
    if (i > 0) all += u", ";
    all += fSWs.GetPtr(i)->fTyped;
  }
  return all;
}

// Joins up to four search words with commas and then up to four context words with hyphens: "cat"
// and "dog" with the context word "big" give "cat, dog-big". A fifth word of either list is left
// out. The result goes into the progress message and the suggested filename.
std::u16string T_WholeLinevueHolder::RunShortName(const TSearchWordItems* context) const {
  std::u16string name;
  for (int32_t i = 0; i < std::min(fSWs.Count(), kShortNameWords); ++i) {
    if (i > 0) name += u", ";
    name += fSWs.GetPtr(i)->fTyped;
  }
  if (context)
    for (int32_t i = 0; i < std::min(context->Count(), kShortNameWords); ++i) name += u"-" + context->GetPtr(i)->fTyped;
  return name;
}

// ---- the run

void T_WholeLinevueHolder::ClearForARun() {
  // Empties the lines and every list derived from them together, so that none refers to lines or
  // search words that are gone. MakeConcordance calls it before a run and again after a batch,
  // whose results are by then in the batch folder. fLastRun is not touched, so the run's counts
  // can still be read afterwards.
  fConcordanceList->Clear();
  fConcordanceList->sw_limit_reached = false;
  fConcordanceList->merged = false;
  fTextFilesWithSearchWord->Clear();
  fTextFilesWithSearchWord->EnsureOrderTableAllocated();
  fTextFilesWithSearchWord->OriginalFilenumbersKnown = false;
  fTextFilesWithoutSearchWord->Clear();
  NotFoundFilesForNotesList.clear();
  fCollocateList->Clear();
  fClusterList->Clear();
  fPatternsList->Clear();
  fConcPlotList->Clear();
  fTimeLineList->Clear();
  work_done = TConcordanceWorkDoneRec();
  fBatchCounter = 0;
}

// Runs the chosen texts in order through MadeOneFileConcordance, then either finishes a batch or
// post-processes, filters, sorts and notes the one concordance. Returns false when no text was
// searched or a needed save failed; fLastRun tells how far the run got.
bool T_WholeLinevueHolder::MakeConcordance(TSharedChosenFilesClass& chosen, const TConcordanceRunRequest& request,
                                           int32_t& converted) {
  Global_FailureMessage.Clear();
  const TFlagWhileRunning busy(Global_Busy_Dont_Show_Data, true);
  const auto started = std::chrono::steady_clock::now();
  SetTimesEndOfTextHeaderCut(0);
  converted = 0;
  // A stop left over from earlier would end the loop before its first text, so the state is reset
  // here.
  SetPanicState(kRunOn);
  const bool batch = request.batch_mode != 0;
  const TFlagWhileRunning batchFlag(Global_batch_mode, batch);
  TProgressClass& progress = ProgressClass();
  progress.ClearBarsOnly();
  fLastRun = TConcordanceRunCounts();
  const int32_t n = chosen.FileCount();
  fLastRun.texts = n;
  // Switches the request leaves open are the shared settings'.
  const bool removeDuplicates = request.remove_duplicates.value_or(GetRemoveDuplicatesAutomatically());
  const bool timelineWanted = request.timeline_wanted.value_or(GetCarryoutProcedureTagBoolean(kTimelineProcedure));
  const bool listTexts = request.list_texts.value_or(GetPostProcessSaveFilenames());
  const std::string what(Res(R::CVConcordance));
  if (global_keeping_log) AddToLogFile(FormatResource(R::CVProcessingNmanyFiles, n));
  if (n == 0) return Failed(FormatResource(R::CVProblemMakingX, what, "no texts") + " No texts are chosen.");
  // The request's words take precedence over those already held, so only the list that will be
  // used is tested for being empty. These refusals come before ClearForARun, so the lines of an
  // earlier run survive them.
  if (request.search_items ? request.search_items->Count() == 0 : fSWs.Count() == 0)
    return Failed(FormatResource(R::CVProblemMakingX, what, chosen.SuggestedFilename()) + " There is no search word.");

  // Set-up.
  const uint32_t lcid = static_cast<uint32_t>(TextSettings().Get(TTextsett_rec32::LCID));
  // All the lists get the language of the text settings before any copying, because
  // CopySearchItemsFrom carries the language of its source over into fSWs.
  for (TSearchWordItems* items :
       {request.search_items, request.context_items, request.exclusion_items, request.tag_context_items})
    if (items) items->SetLCID(lcid);
  if (request.search_items) {
    if (!CopySearchItemsFrom(*request.search_items))
      return Failed(FormatResource(R::CVProblemMakingX, what, chosen.SuggestedFilename()) +
                    " There are too many search words.");
  } else {
    fSWs.SetLCID(lcid);
  }
  fSettings = request.settings ? *request.settings : GetConcSaveRec();
  ComputeLeftAndRightSpan();
  // An earlier run's lines would refer to search words replaced now: the run starts empty.
  ClearForARun();
  // Passes the words through once more now that the lists are empty. When the request brought no
  // words, this is the step that drops duplicates from those held, and in both cases it sizes the
  // hit counters.
  CopySearchItemsFrom(fSWs);
  // Resizing adds zeros at the end but leaves the existing slots alone, so counts from an earlier
  // run have to be wiped here.
  std::fill(fConcordanceList->sws_found_counter.begin(), fConcordanceList->sws_found_counter.end(), 0);
  fSWs.ClearHits();
  BuildSearchWordTagTable();
  fSettings.Set(C::SearchWords, AllTypedSearchWords().substr(0, kTypedSearchWordsChars));
  progress.ProgressLongMessage(F16(R::CVConcordancingX, AllTypedSearchWords()));
  MainFile.SetListType(request.list_type);
  StartProcessUsingTextTagHandler();
  fTotalFilesToProcess = n;
  fConcordanceList->fsearch_words_to_seek = std::max<int32_t>(1, fSWs.Count());

  const std::u16string shortName = RunShortName(request.context_items);
  progress.ProgressShortMessage(F16(R::CVSeekingX, u"\"" + shortName + u"\""));
  SuggestedFilename = AcceptableFilename(chosen.SuggestedFilename() + "_" + U8(shortName));
  const int32_t wanted = fSettings.Get(C::EntriesWantedPerSw);
  if (global_keeping_log) {
    // Word 0 exists, as an empty search list was refused above.
    AddToLogFile("First search-word: \"" + U8(fSWs.GetPtr(0)->fTyped) + "\"");
    AddToLogFile(std::string(Res(R::CVHits)) + ": " + std::to_string(fConcordanceList->Count()) + " of " +
                 std::to_string(wanted) + " wanted per search-word");
  }

  // Batch results: each text's lines, with their own follow-up lists, into the batch folder.
  const std::string archive = request.archive_name.empty() ? SuggestedFilename : request.archive_name;
  bool saveFailed = false;
  // Takes the batch callback out of the document on every way out of this method. The callback
  // refers to locals such as saveFailed, so it must not outlive the call. Being declared after
  // saveFailed, this object is destroyed before it.
  struct TBatchKept {
    T_WholeLinevueHolder& doc;
    ~TBatchKept() {
      doc.fBatchMode = 0;
      doc.fBatchSaveOneText = {};
    }
  } batchKept{*this};
  if (batch) {
    TBatchProceduresRec& rec = BatchProcedures();
    // The record's results are this run's: an earlier batch's leftovers go into no archive of it.
    rec.ClearBatchFiles();
    rec.Files_to_Process = n;
    if (rec.OnBatchFileNameAndMaxN) rec.OnBatchFileNameAndMaxN(archive, std::string(Res(R::CVCreating)), n);
    fBatchMode = request.batch_mode;
    // Counts each saved result, and remembers a failure in saveFailed so that one bad save makes
    // the whole batch report failure even if later ones succeed.
    fBatchSaveOneText = [&](T_WholeLinevueHolder& doc, const std::string& source, int32_t number, int32_t outOf,
                            double date) {
      const bool saved =
          doc.SaveBatchResultOfText(source, number, outOf, date, request.jumping, timelineWanted);
      if (saved)
        ++fLastRun.results_saved;
      else
        saveFailed = true;
      return saved;
    };
  }

  // One request serves all the texts; only text_number changes from one to the next.
  TOneFileConcordanceRequest one;
  one.text_count = n;
  one.list_type = request.list_type;
  one.context_items = request.context_items;
  one.exclusion_items = request.exclusion_items;
  one.tag_context_items = request.tag_context_items;
  one.progress = request.progress;
  one.requiring_precomposed = request.requiring_precomposed;
  one.main_search_word_number = -1;
  int32_t i = 0;
  for (; i < n; ++i) {
    if (GetPanicState() != kRunOn) break;
    // The limit on entries ends an ordinary run between texts. A batch skips this test, so
    // reaching the limit in one text does not keep the later ones from their turn.
    if (!batch && fConcordanceList->EntriesWantedReached(wanted)) {
      fLastRun.limit_reached = true;
      break;
    }
    const TChosenFileDetailsFullRec text = chosen.GetFullFileDetails(i);
    // Both lengths are noted before the text is read, so that everything it appended can be taken
    // off again if a stop cuts it short.
    const int32_t linesBefore = fConcordanceList->Count();
    const int32_t textsBefore = fTextFilesWithSearchWord->Count();
    one.text_number = i;
    TOneFileConcordanceResult result;
    const bool read = MadeOneFileConcordance(text, one, result);
    if (!read && StopRequested()) {
      // Cut short by the stop: its lines would be those of part of it only.
      for (int32_t row = fConcordanceList->Count() - 1; row >= linesBefore; --row) fConcordanceList->Remove(row);
      fConcordanceList->Pack();
      while (fTextFilesWithSearchWord->Count() > textsBefore)
        fTextFilesWithSearchWord->Remove(fTextFilesWithSearchWord->Count() - 1);
      fTextFilesWithSearchWord->EnsureOrderTableAllocated();
      RecountSearchWordHits();
      break;
    }
    // A text that fails without a stop is only counted, and the run goes on to the next one.
    if (!read) {
      ++fLastRun.failed;
      continue;
    }
    ++fLastRun.searched;
    chosen.SetHits(i, result.lines_added);
    chosen.SetWords(i, result.words);
    chosen.SetWanted(i, result.wanted);
    chosen.SetContentsKind(i, result.contents);
    // A text counts as without hits only if it also met the run's requirements; one that was not
    // wanted says nothing about the search word.
    if (result.lines_added == 0 && result.wanted == kWantedMet) ++fLastRun.without_hits;
  }
  // A full run leaves i equal to n. A smaller i means the loop was left early, and if the limit
  // did not cause that, it was a stop: leaving at i = 7 of 20 texts with no limit reached sets
  // stopped.
  fLastRun.stopped = i < n && !fLastRun.limit_reached;
  // Texts are decoded to UTF-16 in memory: none is converted on disk.
  converted = 0;

  bool ok = fLastRun.searched > 0;
  // A stop before the first text was finished also gives false, but without a failure message,
  // since nothing went wrong with the texts.
  if (!ok && !fLastRun.stopped)
    Failed(FormatResource(R::CVProblemMakingX, what, chosen.SuggestedFilename()) + " No text could be read.");
  if (batch && request.list_type == kListConcordance) {
    ok = ok && !saveFailed;
    // The archive is made only if every save succeeded and there are files to put in it. It must
    // come before ClearForARun, after which the document is left empty.
    const TBatchProceduresRec& rec = BatchProcedures();
    if (ok && rec.Zip_Too && !rec.BatchTempFileNames.empty())
      ok = BatchZipFromTempDir(DefaultExtFromListType(kListConcordance), archive, n);
    ClearForARun();
    progress.ClearBarsOnly();
    return ok;
  }
  // Other list types need only the searching; the follow-up lists, stop list, sorting and notes
  // below belong to a concordance.
  if (!ok || request.list_type != kListConcordance) return ok;

  PostProcessConcordance(request.jumping, timelineWanted);
  if (fSettings.Get(C::StopListInUse) != 0 || Using_Stoplist) {
    LoadStopListIfWanted();
    if (StopListInUse()) fConcordanceList->CheckStops();
  }
  if (removeDuplicates) {
    const TNumberAndTotalRec removed = fConcordanceList->RemoveDuplicates(request.duplicate_progress);
    // Zap comes before the recount, so that the counters are taken from the lines that remain.
    // With nothing removed they are already right and the walk through the lines is saved.
    if (removed.fTotal > 0) {
      fConcordanceList->Zap();
      RecountSearchWordHits();
    }
  }
  progress.ClearBarsOnly();
  progress.ProgressShortMessage(Res16(R::CVDone));

  // The slot has to hold the whole run's time before AddRunNotes, which writes the timing note
  // from it.
  Global_process_times[kListConcordance] = MsSince(started);
  AddRunNotes(fLastRun.searched, timelineWanted);
  if (listTexts) CopyFilenameDetailsToNotepad();
  if (request.save_number > 0 && fConcordanceList->Count() > 0)
    ok = BatchSaveToTempDir(SuggestedFilename, request.save_number, n, JulianNow());
  return ok;
}

// MakeConcordance installs this through fBatchSaveOneText. The order matters: the lists are
// computed and the notes added before the save, so that they go into the file, and the lists are
// cleared only after it.
bool T_WholeLinevueHolder::SaveBatchResultOfText(const std::string& source, int32_t n, int32_t outOf, double date,
                                                 bool jumping, bool timelineWanted) {
  // Each result carries its own follow-up lists, and none of them goes on to the next text.
  PostProcessConcordance(jumping, timelineWanted);
  AddNotesOnSWResults();
  const bool saved = BatchSaveToTempDir(source, n, outOf, date);
  fCollocateList->Clear();
  fClusterList->Clear();
  fPatternsList->Clear();
  fConcPlotList->Clear();
  fTimeLineList->Clear();
  work_done = TConcordanceWorkDoneRec();
  return saved;
}

void T_WholeLinevueHolder::AddRunNotes(int32_t textsComputed, bool timelineComputed) {
  StartStandardNotes(0, kListConcordance, Res16(R::CVConcordanceList), F16(R::CVBasedOnNmanyFiles, textsComputed));
  if (!fArrayOfSavedTags.empty()) AddOneDuringMainComputationNote(F16(R::CVDTagsHandled, fArrayOfSavedTags.size()));
  AddNotesOnSWResults();
  // Shows how many texts were dealt with, readable or not: 7 searched and 1 failed out of 20 gives
  // "8 / 20".
  if (fLastRun.stopped)
    AddOneDuringMainComputationNote(Res16(R::CVStopped) + u": " +
                                    U16(std::to_string(fLastRun.searched + fLastRun.failed)) + u" / " +
                                    U16(std::to_string(fLastRun.texts)));
  fTextFilesWithoutSearchWord->SortAlphabetically();
  // The settings' three sort stages, each in the direction its code sorts best.
  TConcordanceList& lines = *fConcordanceList;
  lines.SetThreeSorts(fSettings.Get(C::SortStages, 0), fSettings.Get(C::SortStages, 1),
                      fSettings.Get(C::SortStages, 2));
  lines.SetSortDirectionsFromCodes();
  lines.CompleteResort(lines.MainWordColumn());
  AddATimingNote(kListConcordance);
  // In fast minimal processing PostProcessConcordance computes none of these lists, so there is no
  // time to report for them.
  if (!GetFastMinimalProcessing(current_tool_var)) {
    AddATimingNote(kListCollocates);
    AddATimingNote(kListConcClusters);
    AddATimingNote(kListPatterns);
    AddATimingNote(kListConcPlot);
    if (timelineComputed) AddATimingNote(kListTimeLine);
  }
}

// Computes the follow-up lists one by one, timing each into its own slot. Fast minimal processing
// skips them all. The plot is also left out for a jumping run or when there are no lines, while
// the timeline step is called either way and is told whether it is wanted.
void T_WholeLinevueHolder::PostProcessConcordance(bool jumping, bool timelineWanted) {
  if (GetFastMinimalProcessing(current_tool_var)) return;
  Timed(kListCollocates, [&] { ComputeCollocates(); });
  Timed(kListConcClusters, [&] { ComputeClusters(false); });
  Timed(kListPatterns, [&] { ComputePatterns(); });
  if (!jumping && fConcordanceList->Count() > 0) Timed(kListConcPlot, [&] { ComputePlot(false); });
  Timed(kListTimeLine, [&] { ComputeTimeline(timelineWanted); });
}

// ---- clusters and patterns

bool T_WholeLinevueHolder::ComputeClusters(bool afterOptionsChosen) {
  // Takes the shared cluster lengths, unless the user has just chosen options, in which case those
  // already in fSettings stand. The barrier level comes from the shared settings in both cases.
  if (!afterOptionsChosen) {
    const TConcSettingsRec32 shared = GetConcSaveRec();
    fSettings.Set(C::ClusterLengthFrom, shared.Get(C::ClusterLengthFrom));
    fSettings.Set(C::ClusterLengthTo, shared.Get(C::ClusterLengthTo));
  }
  fSettings.Set(C::BarrierLevel, GetConcSaveRec().Get(C::BarrierLevel));
  TClusterOptions o;
  // Forces a usable range: a length of 0 becomes 1, and an upper length below the lower one is
  // raised to it, so 5 to 3 is treated as 5 to 5.
  o.minimum_length = std::max<int32_t>(1, fSettings.Get(C::ClusterLengthFrom));
  o.maximum_length = std::max<int32_t>(o.minimum_length, fSettings.Get(C::ClusterLengthTo));
  // Only the low byte of each span is used, so a stored 261 would count as 5.
  o.left = fSettings.Get(C::ClusterSpanLeft) & 0xFF;
  o.right = fSettings.Get(C::ClusterSpanRight) & 0xFF;
  o.barrier_level = fSettings.Get(C::BarrierLevel);
  o.search_words = fSettings.Get(C::SearchWords);
  o.minimum_frequency = std::max<int32_t>(1, fSettings.Get(C::CollocMinFrequency));
  // Rows are numbered by the order of the calls, not by the line passed in. This holds only while
  // the computation prepares each line once, from the first row onwards. A line whose prepared
  // text gives no positive result is reported as not usable.
  int32_t row = 0;
  o.prepare_line = [this, &row](TLinevueEntryRec& line) { return PrepareLineTextForCounting(row++, line) > 0; };
  const bool any = corvane::ComputeClusters(*fConcordanceList, o, *fClusterList);
  max_clusters_found = fClusterList->max_clusters_found;
  work_done.Clusters_computed = true;
  ProgressClass().ClearBarsOnly();
  return any;
}

bool T_WholeLinevueHolder::ComputePatterns() {
  // With no lines the old patterns are cleared, so that none from an earlier set of lines stay on
  // view, and the work is not marked as done.
  if (fConcordanceList->Count() == 0) {
    fPatternsList->Clear();
    return false;
  }
  LoadStopListIfWanted();
  TPatternOptions o;
  o.minimum_length = fSettings.Get(C::CollocMinLength);
  o.minimum_frequency = std::max<int32_t>(1, fSettings.Get(C::CollocMinFrequency));
  // The test is set only when a stop list is in use; otherwise o.stopped stays empty.
  if (StopListInUse())
    o.stopped = [](const std::u16string& w) { return FoundInTheList(current_tool_var, w, true, kStopList) != nullptr; };
  int32_t row = 0;
  o.prepare_line = [this, &row](TLinevueEntryRec& line) { return PrepareLineTextForCounting(row++, line) > 0; };
  const bool any = corvane::ComputePatterns(*fConcordanceList, o, *fPatternsList);
  work_done.Patterns_computed = true;
  return any;
}

// ---- notes on the results

void T_WholeLinevueHolder::AddNotesOnSWResults() {
  TConcordanceList& lines = *fConcordanceList;
  // The counters kept with the lines are the source, and the hits shown with the words are copied
  // from them. A word beyond the end of the counters gets 0.
  for (int32_t i = 0; i < fSWs.Count(); ++i)
    fSWs.GetPtr(i)->fHits =
        static_cast<size_t>(i) < lines.sws_found_counter.size() ? lines.sws_found_counter[static_cast<size_t>(i)] : 0;
  if (fSettings.Get(C::StopListInUse) != 0 && StopListInUse())
    AddOneDuringMainComputationNote(F16(R::CVFunctionNFound, Res16(R::CVStopListItems), lines.stoplist_tokens));
  const int32_t count = lines.Count();
  AddOneDuringMainComputationNote(F16(R::CVFunctionNFound, Res16(R::CVConcordance), count));
  if (count <= 0) return;
  if (count >= fSettings.Get(C::EntriesWantedPerSw))
    AddOneDuringMainComputationNote(
        F16(R::CVXReachedYourPresetLimitsY, Res16(R::CVEntries), NumberWithSeparators(count, 0)));
  // With a single search word the total above already says everything.
  if (fSWs.Count() <= 1) return;
  for (int32_t i = 0; i < fSWs.Count(); ++i) {
    const TSearchWordRec* w = fSWs.GetPtr(i);
    // Multiplying by 100.0 first keeps the division in floating point: 30 of 120 entries gives 25
    // per cent. The count is above zero here, as an empty list returned earlier.
    AddOneDuringMainComputationNote(
        F16(R::CVNmanyXFoundForXPercent, w->fHits, Res16(R::CVEntries), w->fTyped, 100.0 * w->fHits / count));
  }
}

// ---- the two file lists

void T_WholeLinevueHolder::CheckBothTextFileListsUptoDate() {
  TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  // Full names are switched on while names are matched, so that texts from different folders with
  // the same short name are not confused. The user's choice is put back near the end; a return
  // added in between would lose it.
  const uint8_t fullNames = fSettings.Get(C::ShowFullFilenames);
  fSettings.Set(C::ShowFullFilenames, 1);
  std::vector<int32_t> hits(static_cast<size_t>(texts.Count()), 0);
  std::vector<bool> inConcordance(hits.size(), false);
  // Every text starts as absent with no hits; the walk through the lines then gathers the true
  // figures. Rows are looked up by name, so the list must not be re-sorted until those figures
  // have been written back.
  for (int32_t row = 0; row < texts.Count(); ++row) {
    texts.SetStillInConcordance(row, false, false);
    texts.SetHits(row, false, 0);
  }
  for (int32_t i = 0; i < fConcordanceList->Count(); ++i) {
    if ((i & 255) == 0) MyYieldProcess();
    const TConcordanceEntry* line = fConcordanceList->At(i);
    if (line == nullptr) continue;
    const int32_t row = texts.IndexOfAFilename(fConcordanceList->SourceTextName(*line));
    if (row < 0) continue;
    inConcordance[static_cast<size_t>(row)] = true;
    ++hits[static_cast<size_t>(row)];
  }
  // A text with no line left keeps its row here, unmarked and with 0 hits, and is also entered in
  // the list of texts without the search word. The lookup by name keeps repeated calls from adding
  // it twice.
  for (int32_t row = texts.Count() - 1; row >= 0; --row) {
    if (inConcordance[static_cast<size_t>(row)]) {
      texts.SetStillInConcordance(row, false, true);
      texts.SetHits(row, false, hits[static_cast<size_t>(row)]);
      continue;
    }
    const TLinevueFilenameEntryRecPlus rec = texts.GetEntryRecPlus(row, false);
    if (fTextFilesWithoutSearchWord->IndexOfAFilename(rec.full_filename) >= 0) continue;
    TUnusedFileRec unused;
    unused.old.SetJuliandate(rec.other_data.TextualDateAndTime());
    unused.old.set_wordcount(std::max(rec.words_in_source_file, 0));
    unused.filename = rec.full_filename;
    fTextFilesWithoutSearchWord->Add(unused);
  }
  fSettings.Set(C::ShowFullFilenames, fullNames);
  texts.DoASort(1, 0, texts.Count() - 1);
}

// Counts again from the lines themselves, for use after lines were removed. There is always at
// least one counter. Empty rows and lines with a search-word number outside the counters are
// passed over.
void T_WholeLinevueHolder::RecountSearchWordHits() {
  std::vector<int32_t>& counters = fConcordanceList->sws_found_counter;
  counters.assign(static_cast<size_t>(std::max(fSWs.Count(), 1)), 0);
  for (int32_t i = 0; i < fConcordanceList->Count(); ++i) {
    const TConcordanceEntry* line = fConcordanceList->At(i);
    if (line == nullptr) continue;
    const int32_t sw = line->fData.base.sw_number;
    if (sw >= 0 && static_cast<size_t>(sw) < counters.size()) ++counters[static_cast<size_t>(sw)];
  }
}

// Keeps the first names with a count of 0. Once the room is used up, the last kept entry carries
// the total instead: with room for 3 and 5 unused texts, the third entry ends with a count of 5.
void T_WholeLinevueHolder::RebuildNotFoundNames() {
  NotFoundFilesForNotesList.clear();
  const TUnusedFileList& unused = *fTextFilesWithoutSearchWord;
  for (int32_t i = 0; i < unused.Count(); ++i) {
    if (static_cast<int32_t>(NotFoundFilesForNotesList.size()) < kNotFoundNamesKept)
      NotFoundFilesForNotesList.push_back({unused.GetFileRec(i).filename, 0});
    else
      NotFoundFilesForNotesList.back().count = i + 1;
  }
}

// ---- listing the texts

std::vector<std::u16string> T_WholeLinevueHolder::FilenameDetailsLines() {
  // Brings the hits and both lists up to date and sorts the texts, so the numbering below follows
  // the sorted order.
  CheckBothTextFileListsUptoDate();
  const std::u16string quoted = u"\"" + AllTypedSearchWords() + u"\"";
  const auto numbered = [](int32_t n, const std::u16string& name) {
    return u"(" + U16(NumberWithSeparators(n, 0)) + u") " + name;
  };
  std::vector<std::u16string> lines;
  lines.push_back(F16(R::CVConcordancingX, quoted));
  const TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  lines.push_back(F16(R::CVNTextsContainX, texts.Count(), quoted));
  for (int32_t row = 0; row < texts.Count(); ++row) {
    const TLinevueFilenameEntryRecPlus rec = texts.GetEntryRecPlus(row, false);
    const int32_t hits = rec.other_data.hits_this_file();
    lines.push_back(numbered(row + 1, rec.full_filename) + u"\t" +
                    F16(R::CVNmanyWords, std::max(rec.words_in_source_file, 0)) + u"\t" +
                    (hits == 1 ? Res16(R::CV1hit) : F16(R::CVNHits, hits)));
  }
  const TUnusedFileList& unused = *fTextFilesWithoutSearchWord;
  lines.push_back(F16(R::CVNTextsDoNotContainX, unused.Count(), quoted));
  for (int32_t i = 0; i < unused.Count(); ++i) {
    const TUnusedFileRec rec = unused.GetFileRec(i);
    std::u16string line = numbered(i + 1, rec.filename);
    // An unused text without a known word count is listed by name only, whereas the texts with
    // hits above show 0 words.
    if (rec.old.wordcount() > 0) line += u"\t" + F16(R::CVNmanyWords, rec.old.wordcount());
    lines.push_back(std::move(line));
  }
  return lines;
}

bool T_WholeLinevueHolder::CopyFilenameDetailsToNotepad(const std::string& goodFile, bool asMenuChoice) {
  // Repairing the text numbers from the concordancer's own file is the concordancer's: this
  // listing would otherwise give the numbers of the file it could not repair.
  if (asMenuChoice && !goodFile.empty() && DriveAndFileExist(goodFile))
    return Failed(FormatResource(R::CVFailedToReadX, goodFile) + " Its text numbers cannot be taken over here.");
  std::u16string text;
  for (const std::u16string& line : FilenameDetailsLines()) text += line + u"\r\n";
  const std::string name = FileInfoFilename();
  // The listing counts as made once it is written. If the editor then fails to open it, that goes
  // only into the log and the result is still true.
  if (TStatus st = AtomicWriteUTF16Text(name, text); !st) return Failed(st.Message());
  if (TStatus st = TryToEdit(name, GetDefaultFolder(current_tool_var)); !st) AddToLogFile(st.Message());
  AddOneLaterNote(Res16(R::CVStatisticsList) + u": " + U16(name), u"");
  return true;
}

// ---- texts to chosen texts, word checks

bool T_WholeLinevueHolder::CopyFilenamesToChosenTexts(TSharedChosenFilesClass& chosen) {
  // The old choice is dropped first. A text that no longer exists or cannot be added makes the
  // result false, but the remaining ones are still added, so chosen may be partly filled after a
  // false.
  chosen.ClearThem();
  const TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  bool all = true;
  for (int32_t row = 0; row < texts.Count(); ++row) {
    MyYieldProcess();
    const std::string name = U8(texts.GetFullFilename(row, false));
    if (!DriveAndFileExist(name) || !chosen.ToolAddAFile(name)) all = false;
  }
  return chosen.FileCount() > 0 && all;
}

// The limits come in three pairs, each with the highest value first: word length in UTF-16 units,
// frequency, and number of texts. With 10 and 3 as the first pair, a word of 5 units passes and
// one of 2 does not; both ends are included. During a stop every word fails, so false need not
// mean a limit was missed.
bool T_WholeLinevueHolder::WordPassesMutualChecks(const std::array<int32_t, 6>& limits, std::u16string_view word,
                                                  int32_t frequency, int32_t texts) {
  if (GetPanicState() != kRunOn) return false;
  const auto within = [](int64_t v, int32_t highest, int32_t lowest) { return v >= lowest && v <= highest; };
  return within(static_cast<int64_t>(word.size()), limits[0], limits[1]) && within(frequency, limits[2], limits[3]) &&
         within(texts, limits[4], limits[5]);
}

// The same check with the limits from the settings, fetched afresh on each call; a caller with
// many words can fetch them once and use the other form.
bool T_WholeLinevueHolder::WordPassesMutualChecks(std::u16string_view word, int32_t frequency, int32_t texts) {
  return WordPassesMutualChecks(GetSpanlinkMutualChecks(), word, frequency, texts);
}

}  // namespace corvane
