// The key-words run: the reference word list read once, then the key words of every study
// word-list file, or of every word list inside a zip archive, with the run's notes and result.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/batch_procs.h"
#include "foundation/chosen_zip.h"
#include "keywords/wholekeywordsholder_run.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

// Tested before each further name is added, so the last name may overshoot it;
// kStudyWordlistsChars then makes the hard cut. With 195 characters gathered, a comma and a
// 40-character name give 236, which is cut to 222.
constexpr int32_t kStudyNamesChars = 200;
constexpr size_t kStudyWordlistsChars = 222;

bool IsFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

// A date that cannot be read becomes 0, so a missing date does not stop the run.
double FileDateOf(const std::string& name) {
  const TResult<double> d = JulianOfFileModified(name);
  return d ? d.Value() : 0;
}

// The view flag stays set only while the run fills the lists.
struct TBusyWhileRunning {
  // Set is separate from construction so that the object can be declared early and the flag raised
  // only after the input checks. The destructor lowers the flag on every way out, even if Set was
  // never called.
  void Set() { Global_Busy_Dont_Show_Data = true; }
  ~TBusyWhileRunning() { Global_Busy_Dont_Show_Data = false; }
};

// A fresh document resets the stop state; the run's stop must survive it.
std::unique_ptr<T_WholeWordlistHolder> NewWordListDocument(const TCorvaneholder& doc) {
  const uint8_t stop = GetPanicState();
  auto made = std::make_unique<T_WholeWordlistHolder>(kListWordList, doc.TextTranslateTagHandler, doc.TextTagHandler,
                                                      doc.Using_Lemmalist, doc.Using_Stoplist);
  // Puts back exactly the state found before construction, whatever the constructor left there.
  SetPanicState(stop);
  return made;
}

// Any state other than kRunOn ends the run, even one that would let the current file finish. The
// limit counts lists computed, not lists read, so skipped files do not use it up.
bool RunGoesOn(const TCVComputeResultRec& result, const TKeyWordsRunState& state, int32_t computed) {
  return result.OK && GetPanicState() == kRunOn && !state.stop && computed < T_WholeKeywordsHolder::kMaxListsPerRun;
}

}  // namespace

// Records one skipped file in the result's count, the notes kept for the end, the list of unusable
// files and, outside a batch, a notice on screen. It leaves result.OK alone, so the run goes on
// unless the caller clears that itself.
void T_WholeKeywordsHolder::StudyFileSkipped(TRun& run, const std::string& fname, std::string_view reason) {
  ++run.result.files_skipped;
  std::string text = FormatResource(R::CVFailedToReadX, fname);
  if (!reason.empty()) text += " " + std::string(reason);
  fSkippedNotes.push_back(U16(text));
  if (!Global_batch_mode) ShowNotice(TMessageKind::kWarning, text);
  dud_compute_files.Add(fname);
}

// Needs at least one study name, since it takes fnames.front(). On failure run.reference stays
// null and the reason is in Global_FailureMessage; on success the run owns the document, and the
// text settings and Unicode state of this document come from the reference list.
bool T_WholeKeywordsHolder::ReadReferenceCorpus(TRun& run, const std::vector<std::string>& fnames,
                                                const std::string& ref_corpus_name) {
  auto doc = NewWordListDocument(*this);
  run.state.reference_LCID = 0;
  ProgressClass().ProgressLongMessage(U16(ref_corpus_name));
  const T2_BooleanRec r = doc->ReadWholeFromFile(ref_corpus_name, kToolWordList);
  TCVWordList* list = r.read_ok ? doc->GetWordList(kListWordList) : nullptr;
  if (!list || !doc->fStats) {
    // The word-list document has shown why it could not read the file.
    Global_FailureMessage = FormatResource(R::CVFailedToReadX, ref_corpus_name);
    return false;
  }
  // The settings must be adopted before the LCID and the language are taken from them below.
  SetTextSettings(doc->TextSettings());
  run.state.reference_LCID = static_cast<uint32_t>(TextSettings().Get(TTextsett_rec32::LCID));
  SetUnicode(doc->Unicode());
  EnsureWordListSorted(*list);
  fKWList->GetRunningWordsIntoSettings(*list, *doc->fStats, 1);
  fKWList->KWSettings.SetLanguage(TextSettings_Language());
  // "first,second,..." with at most about 200 characters of the other names.
  std::u16string names = U16(fnames.front()) + u",";
  for (size_t i = 1; i < fnames.size() && names.size() < kStudyNamesChars; ++i) {
    // The first name already brought its comma, so one is added only from the third name on: a, b
    // and c give "a,b,c".
    if (i > 1) names += u",";
    names += U16(fnames[i]);
  }
  if (names.size() > kStudyWordlistsChars) names.resize(kStudyWordlistsChars);
  fKWList->KWSettings.Set(K::study_wordlists, names);
  fKWList->KWSettings.Set(K::reference_corpus, U16(ref_corpus_name));
  // The raw pointer stays valid after the move below, because moving a unique_ptr hands over the
  // document without relocating it.
  run.reference = list;
  run.referenceDocument = std::move(doc);
  return true;
}

// Called back by the computation after a text. Fast minimal processing skips the plots.
void T_WholeKeywordsHolder::ComputePlotsIfWanted(uint8_t batchMode) {
  bool computed = false;
  if (!GetFastMinimalProcessing(current_tool_var)) {
    StartTiming();
    // In a batch the file test is bypassed, so ComputePlots itself reports a missing source text.
    // Outside a batch a missing source simply means no plots, with no message.
    computed = (batchMode != 0 || IsFile(U8(fKWList->KWSettings.Get(K::source_name)))) && ComputePlots();
    if (computed) StopTiming(kListKWPlot);
  }
  // Written here as well because the early returns of ComputePlots leave the setting as it was,
  // and it may not have been called at all.
  fKWList->KWSettings.Set(K::plots_computed, computed);
}

// Packs one study list and its callbacks for the computation. The caller must already have raised
// run.listsRead, which becomes the file number, and must keep the study list's document alive
// during the call.
bool T_WholeKeywordsHolder::ComputeOneStudyList(TRun& run, TCVWordList& study, const TCVStatsList* stats,
                                                const std::string& fname, double fileDate) {
  TKeyWordsOneText text;
  text.filename = fname;
  text.file_number = run.listsRead;
  text.handle_amount = static_cast<TKWHandlingAmount>(run.handleAmount);
  text.file_date = fileDate;
  text.batch_mode = run.batchMode;
  text.can_warn = run.canWarn;
  // The callbacks hold this document by pointer and the run by reference, so they may be called
  // only while both exist.
  text.after_text = [this](uint8_t mode) { ComputePlotsIfWanted(mode); };
  text.batch_save = [this, &run](const std::u16string& sourceName, int32_t fileNumber, double date) {
    return SavedBatchText(run, sourceName, fileNumber, date);
  };
  text.write_text_sheet = [this, &run]() { WriteTextKWSheet(run); };
  const bool computed = run.computation->ComputeKeyWordsForOneText(text, study, stats);
  if (computed) {
    // Only lists that were computed are named, without their folder. KeyWordsOfWordListFiles
    // treats an empty set of names as a failure.
    fNamesComputed.push_back(fs::path(fname).filename().u16string());
    ++run.listsComputed;
  }
  return computed;
}

// Returns false only when the archive cannot be listed or has no members. Once there are members
// it returns true, even if each was skipped or a stop cut the loop short.
bool T_WholeKeywordsHolder::ComputeKWsOfZippedWordLists(TRun& run, const std::string& archive) {
  const TResult<std::vector<TZipMember>> members = ListZipMembers(archive);
  if (!members || members.Value().empty()) return false;
  ProgressClass().ProgressLongMessage(U16(archive));
  MyYieldProcess();
  for (const TZipMember& m : members.Value()) {
    if (!RunGoesOn(run.result, run.state, run.listsComputed)) break;
    // With 3 of 12 lists read this shows 25; the test keeps a total of 0 from being a divisor.
    if (run.filesToProcess > 0) ProgressClass().OverallPercent(run.listsRead * 100 / run.filesToProcess);
    MyYieldProcess();
    // Tested again because a stop may arrive during the yield, and the member should then not be
    // read.
    if (!RunGoesOn(run.result, run.state, run.listsComputed)) break;
    const std::string memberName = archive + "/" + m.name;
    ProgressClass().ProgressShortMessage(U16(m.name));
    // A member that is no word list, too large or damaged is passed over; the run goes on.
    if (m.size > static_cast<int64_t>(kMaxZipMemberBytes)) {
      StudyFileSkipped(run, memberName, "It is too large.");
      continue;
    }
    TResult<std::vector<uint8_t>> bytes = ReadZipEntry(archive, m.entry, static_cast<int64_t>(kMaxZipMemberBytes));
    if (!bytes) {
      StudyFileSkipped(run, memberName, bytes.Message());
      continue;
    }
    TMemoryStream s(std::move(bytes.Value()));
    TCheckSignature header;
    auto doc = NewWordListDocument(*this);
    // The tests run left to right, so the tool and list type are judged only from a header that
    // was read. The body is parsed only if all three hold.
    bool read = ReadCheckSignature(s, header) && IsACorvane32BitFileForTool(header, kToolWordList) &&
                DiskFileType(header) == kListWordList;
    if (read) {
      doc->fCheck = header;
      try {
        read = doc->ReadWholeFromStream(s);
      } catch (...) {
        read = false;
      }
    }
    TCVWordList* study = read ? doc->GetWordList(kListWordList) : nullptr;
    if (!study) {
      StudyFileSkipped(run, memberName, "It is not a word list.");
      continue;
    }
    // Raised before the computation, so the first readable list has file number 1; skipped members
    // take no number.
    ++run.listsRead;
    fKWList->KWSettings.SetLanguage(doc->TextSettings_Language());
    // The date comes from the archive's entry, since the member has no file of its own on disk.
    ComputeOneStudyList(run, *study, doc->fStats.get(), memberName, m.modified);
  }
  return true;
}

// Checks the input, reads the reference list once, then takes the study names in order, each as a
// single word list or as an archive of them. Notes, zipping and the workbook follow after the
// loop. A skipped study file shows in files_skipped, not in OK.
TCVComputeResultRec T_WholeKeywordsHolder::ComputeKWs(const std::vector<std::string>& fnames,
                                                      const std::string& ref_corpus_name,
                                                      const std::string& batch_filename, uint8_t ABatchMode,
                                                      uint8_t Ahandle_amount, int32_t AListType,
                                                      bool can_warn_about_consistency) {
  // Declared first, so that it clears the flag after the run's documents are gone.
  TBusyWhileRunning busy;
  TRun run;
  run.batchMode = ABatchMode;
  run.handleAmount = Ahandle_amount;
  run.listType = AListType;
  run.canWarn = can_warn_about_consistency;
  run.studyFiles = fnames;
  Global_FailureMessage.Clear();
  SetPanicState(kRunOn);
  Global_batch_mode = ABatchMode != 0;
  fNamesComputed.clear();
  fSkippedNotes.clear();
  dud_compute_files.Clear();
  fTotalFilesToProcess = static_cast<int32_t>(fnames.size());
  CheckAllFnamesForZippedEntries(fnames);
  run.filesToProcess = fTotalFilesToProcess;
  // Each run starts from a copy of the shared settings. This must precede ReadReferenceCorpus,
  // which writes the language, study names and reference name into that copy.
  fKWList->KWSettings = GetKeywordsSettings();

  // Only the first study file has to exist here; a later one that is missing is skipped when its
  // turn comes.
  if (fnames.empty() || !IsFile(fnames.front()) || !IsFile(ref_corpus_name)) {
    run.result.insufficient_texts = true;
    return run.result;
  }
  ref_corpus_and_KW_mismatch = 0;
  // A batch saves into the run's folder through the batch record, whose results are this run's;
  // the record's folder comes back afterwards.
  TBatchProceduresRec& batch = BatchProcedures();
  const TBatchRootKept rootKept(batch);
  if (ABatchMode != 0) {
    if (!batch_filename.empty()) batch.BatchRootFolder = batch_filename;
    batch.mode = static_cast<TBatchMode>(ABatchMode);
    batch.ClearBatchFiles();
    batch.Files_to_Process = run.filesToProcess;
  }
  busy.Set();
  // Points at a local variable, so each return from here on must set fRun back to null first.
  fRun = &run;
  run.result.OK = ReadReferenceCorpus(run, fnames, ref_corpus_name);
  // A stop during the reading counts as a failure even if the list was read; suspended is added
  // only for states beyond kStopAfterFile.
  if (!run.result.OK || GetPanicState() >= kStopNow) {
    run.result.OK = false;
    if (GetPanicState() > kStopAfterFile) run.result.suspended = true;
    fRun = nullptr;
    return run.result;
  }
  MainFile.SetListType(AListType);
  SetAllGridHeadings();
  fKWList->KWStats().Clear();
  fKWList->Clear();
  // Built only now because it takes the reference list, which exists once the reading has
  // succeeded.
  run.computation = std::make_unique<TKeyWordComputation>(*this, *fKWList, *run.reference, run.state);

  for (const std::string& fname : fnames) {
    if (!RunGoesOn(run.result, run.state, run.listsComputed)) break;
    if (IsAZipFile(fname)) {
      if (!ComputeKWsOfZippedWordLists(run, fname)) {
        run.result.zip_failure = true;
        // Clearing OK makes RunGoesOn false, so an unreadable archive ends the loop, whereas an
        // unreadable word list is merely skipped.
        run.result.OK = false;
        StudyFileSkipped(run, fname, "It is not a readable zip archive.");
      } else if (run.batchMode >= 2 && AListType == kListKeyWords && Zip_Too) {
        // In these modes the results of each archive are packed as soon as it is done, under its
        // own name without folder or extension: "lists/may.zip" suggests "may". Mode 1 packs once,
        // after the loop.
        run.result.OK = ZippedBatchTexts(run, fs::path(fname).stem().string());
      }
      continue;
    }
    if (run.filesToProcess > 0 && !Global_batch_mode)
      ProgressClass().OverallPercent(run.listsRead * 100 / run.filesToProcess);
    MyYieldProcess();
    if (!RunGoesOn(run.result, run.state, run.listsComputed)) break;
    ProgressClass().ProgressLongMessage(U16(fname));
    if (!IsFile(fname)) {
      StudyFileSkipped(run, fname, "It does not exist.");
      continue;
    }
    auto doc = NewWordListDocument(*this);
    const T2_BooleanRec r = doc->ReadWholeFromFile(fname, kToolWordList);
    TCVWordList* study = r.read_ok ? doc->GetWordList(kListWordList) : nullptr;
    if (!study) {
      // The document's own error text is given as the reason, unlike the fixed wording used for
      // archive members.
      StudyFileSkipped(run, fname, doc->LastError());
      continue;
    }
    ++run.listsRead;
    fKWList->KWSettings.SetLanguage(doc->TextSettings_Language());
    ComputeOneStudyList(run, *study, doc->fStats.get(), fname, FileDateOf(fname));
    const K& s = fKWList->KWSettings;
    if (!Global_batch_mode && !Global_run_without_error_messages && !run.state.stop) {
      if (s.Get(K::joined_forms_skipped) && !s.Get(K::full_lemma_processing))
        ShowNotice(TMessageKind::kInformation, std::string(Res(R::DlgKeyWordsNotFullLemmaProcessing)));
      // Only for handling amount 0 with at least one key word found; 49 percent brings the notice
      // and 50 does not.
      if (Ahandle_amount == 0 && fKWList->Count() > 0 && s.Get(K::matched_percent) < 50)
        ShowNotice(TMessageKind::kInformation,
                   FormatResource(R::DlgKeyWordsFoundLessThanNPercentMatches, s.Get(K::matched_percent)));
    }
  }
  ref_corpus_and_KW_mismatch = run.state.mismatches;

  if (!Global_batch_mode) {
    StartStandardNotes(0, AListType, U16(Res(R::CVKeyWordList)),
                       U16(FormatResource(R::CVBasedOnNmanyFiles, run.state.total_study_texts)));
    // The standard notes begin anew: the computation's own notes come after them.
    if (run.listsComputed > 0) run.computation->AddKeyWordNotes();
  }
  // Added after the standard notes, which begin anew and would otherwise drop them; this is why
  // skips are gathered in fSkippedNotes during the run.
  for (const std::u16string& note : fSkippedNotes) fNotes.Add(u"\t" + note);
  // Settled before the zipping and workbook steps, which both depend on it.
  run.result.suspended = run.state.stop || GetPanicState() >= kStopNow;

  if (AListType == kListKeyWords && GetPanicState() <= kStopAfterFile && run.batchMode == 1 && Zip_Too &&
      run.result.OK && !run.result.suspended)
    run.result.OK = ZippedBatchTexts(run, batch.ZipShortFilename);
  if (run.batchMode >= 1 && ExcelFileAssigned()) {
    // A stopped run keeps the sheets of the texts it finished.
    if (run.result.OK && !run.result.suspended) WriteExcelSummary(run);
    else DoCloseAnExcelfile(ResultsToExcelFilename, 0);
  }
  fRun = nullptr;
  // Lowered only at the end, because StudyFileSkipped and the notes step above consult it to keep
  // a batch quiet.
  Global_batch_mode = false;
  return run.result;
}

}  // namespace corvane
