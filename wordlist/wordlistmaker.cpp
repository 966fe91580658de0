// Word-list making runs.
#include "wordlist/wordlistmaker.h"

#include <algorithm>
#include <filesystem>
#include <typeinfo>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "foundation/batch_procs.h"
#include "foundation/chosen_zip.h"
#include "foundation/progress_class.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"
#include "wordlist/index_handler.h"
#include "wordlist/index_maker.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistbufferprocessor.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The tree of a run with the user's word filter: each word that the limits let through is shown
// to the filter, which may change or reject it; a word that becomes one already listed adds its
// frequency to that row.
class TUserFilteredTree : public TWordlistTree {
public:
  // The filter is held by reference and the list by pointer, so both must outlive the tree.
  TUserFilteredTree(TCVWordList* list, const TTextTagHandler* tags, const TWordlistTreeSettings& settings,
                    std::vector<int64_t> byte_divisions, const TUserWordFilter& filter)
      : TWordlistTree(list, tags, settings, std::move(byte_divisions)), fRowList(list), fFilter(filter) {}

  // Turns one counted word into a row, or into an addition to a row made earlier in this fill. The
  // limits are tested on the word as counted, then the filter gives its verdict, and the form that
  // results is looked up in fRows before the base class is asked to add it.
  void Do_In_Order(Wordlist_tree_rec& node) override {
    const TWordlistTreeSettings& s = Settings();
    if (fRowList == nullptr || !RowWanted(node)) return;
    // fRows holds row numbers, which mean nothing once the list has been emptied.
    if (fRowList->Count() == 0) fRows.clear();  // a new fill
    std::u16string changed;
    const TUserWordFilter::TVerdict verdict = fFilter.ChangeWord(node.w, s.lcid, changed);
    if (verdict == TUserWordFilter::TVerdict::kRejected) return;
    Wordlist_tree_rec copy;
    Wordlist_tree_rec* use = &node;
    if (verdict == TUserWordFilter::TVerdict::kChanged) {
      // The change is made on a copy, so the node in the tree keeps the word it was filed under.
      copy = node;
      copy.w = std::move(changed);
      use = &copy;
    }
    // The NULs keep the parts apart: word "ab" with prefix "c" gives another key than word "a"
    // with prefix "bc". The tag number needs no separator because it is exactly the last unit of
    // the key.
    std::u16string key = use->w;
    key += u'\0';
    key += use->prefixo_or_tag;
    key += u'\0';
    key += use->suffixo;
    key += static_cast<char16_t>(use->tag_number_1Based);
    if (const auto it = fRows.find(key); it != fRows.end()) {
      if (TWordlistEntry* e = fRowList->At(it->second)) {
        e->data.fFreq += use->f;
        // The sum may exceed the frequencies seen so far: rows of 5 and 7 that merge give 12, and
        // the list's range has to take that in.
        fRowList->WidenFrequencyRange(e->data.fFreq);
      }
      return;
    }
    // The base may decline to add a row, so the form is remembered only when the count has grown.
    // Going from 4 rows to 5 records row 4.
    const int32_t before = fRowList->Count();
    TWordlistTree::Do_In_Order(*use);
    if (fRowList->Count() > before) fRows.emplace(std::move(key), fRowList->Count() - 1);
  }
  // Every row goes through the filter.
  bool RowsMadeSideBySide() const override { return false; }

private:
  TCVWordList* fRowList;
  const TUserWordFilter& fFilter;
  std::unordered_map<std::u16string, int32_t> fRows;  // the rows made so far, by word form
};

// A path that ends in a separator has an empty last part, so "corpus/a/" takes its name from the
// parent path and gives "a". A bare root still gives an empty name.
std::string FolderName(const std::string& folder) {
  const fs::path p = fs::path(folder).lexically_normal();
  std::string name = p.filename().string();
  if (name.empty()) name = p.parent_path().filename().string();
  return name;
}

}  // namespace

struct TWordlistMaker::TBatchRun {
  std::string folder;                 // the batch record's root folder
  std::vector<std::string> usedZips;  // archive names of the run (lower case, without ".zip")
  std::vector<std::string> pending;   // lists saved since the last archive
  std::vector<std::u16string> notes;  // archives not written
  bool failed = false;
  int32_t listsSaved = 0;
  int32_t listsPlanned = 0;  // lists the run makes when every text is read
};

// Returns the byte position at which each of n equal divisions of the texts ends, with negative
// sizes counted as 0. For 10 bytes in 4 divisions the ends are 2, 5, 7 and INT64_MAX; the open
// last end takes in whatever lies beyond the sizes given.
std::vector<int64_t> ComputedByteDivisions(const std::vector<TChosenFileDetailsFullRec>& files, int32_t n) {
  n = std::clamp<int32_t>(n, 1, TWordlistTree::kNoDivision);
  int64_t total = 0;
  for (const auto& f : files) total += std::max<int64_t>(0, f.size);
  std::vector<int64_t> ends(static_cast<size_t>(n));
  // Quotient and remainder are scaled apart, so a large total is not multiplied by the division
  // number, which could overflow.
  for (int32_t i = 0; i < n; ++i)
    ends[static_cast<size_t>(i)] = i + 1 == n ? INT64_MAX : total / n * (i + 1) + total % n * (i + 1) / n;
  return ends;
}

// The list and the statistics belong to the caller and are filled in place. The tree settings are
// derived here once, so later runs of the same maker use them too.
TWordlistMaker::TWordlistMaker(TCVWordList& list, TCVStatsList& stats, TTextTagHandler* tags,
                               const TTextsett_rec32& text_settings, const TWordlist_settings_rec& wordlist_settings,
                               bool uses_stoplist, bool uses_lemmalist, int32_t tool)
    : fList(list),
      fStats(stats),
      fTags(tags),
      fTextSettings(text_settings),
      fWordlistSettings(wordlist_settings),
      fTreeSettings(TWordlistTreeSettings::From(text_settings, wordlist_settings, uses_stoplist, tool)),
      fUsesStoplist(uses_stoplist),
      fUsesLemmalist(uses_lemmalist) {
  fTool = tool;
}

// The document's word list and statistics must exist already, as both are dereferenced here.
// Setting fDocument is what makes batch and index runs possible.
TWordlistMaker::TWordlistMaker(T_WholeWordlistHolder& document, TTextTagHandler* tags, int32_t tool)
    : TWordlistMaker(*document.fWLWords, *document.fStats, tags, document.TextSettings(), document.WordlistSettings,
                     document.Using_Stoplist, document.Using_Lemmalist, tool) {
  fDocument = &document;
}

// A std::thread that is still joinable when destroyed ends the program, hence the join.
TWordlistMaker::~TWordlistMaker() { JoinFreeing(); }

void TWordlistMaker::JoinFreeing() {
  if (fFreeing.joinable()) fFreeing.join();
}

// Gives up the tree but leaves the slow part, freeing its words, to a thread of its own. The words
// are taken out first so that the tree object itself can go at once.
void TWordlistMaker::DropTree() {
  if (!fTree) return;
  auto held = std::make_unique<TWordlistTree::THeldWords>(fTree->ReleaseWords());
  fTree.reset();
  // Assigning to a std::thread that is still joinable would end the program, so an earlier freeing
  // is waited for.
  JoinFreeing();
  try {
    fFreeing = std::thread([words = std::move(held)]() mutable { words.reset(); });
  } catch (const std::system_error&) {
    // No thread to be had: the words went with the thread's function, here.
  }
}

// Loads the user's filter once per run, although a batch calls StartRun for each list. The flag is
// set before loading, so a filter that gives a message is reported once and not tried again until
// MakeWordlist clears the flag.
void TWordlistMaker::LoadUserFilter() {
  if (fFilterLoaded) return;
  fFilterLoaded = true;
  std::string message;
  fFilter = TUserWordFilter::FromSettings(fTool, message);
  if (!message.empty()) {
    Notes.push_back(U16(message));
    ShowNotice(TMessageKind::kWarning, message);
  }
}

// Sets up a new tree and zeroes the counters for one list. The filter must be loaded before the
// tree is made, since it decides which tree class is used.
void TWordlistMaker::StartRun(const std::vector<TChosenFileDetailsFullRec>& files) {
  JoinFreeing();
  LoadUserFilter();
  // Read once here and used both by texts read on this thread and by the preparer, so the two
  // treat a text alike.
  fSetupSettings = TBufferSetupSettings::Read();
  fCutLowCase = GetCutLowCase();
  // The divisions run over the bytes of these files together, so the caller passes just the texts
  // of the list being made.
  std::vector<int64_t> divisions = ComputedByteDivisions(files, GetWordListDispersionDivisions());
  if (fFilter)
    fTree = std::make_unique<TUserFilteredTree>(&fList, fTags, fTreeSettings, std::move(divisions), *fFilter);
  else
    fTree = std::make_unique<TWordlistTree>(&fList, fTags, fTreeSettings, std::move(divisions));
  WordlistCounts = {};
  overall_file_bytes_done = 0;
  Stopped = false;
  // Starts again at 0 for each list, which is why a batch adds up its own total.
  TextsRead = 0;
}

// Call it after StartRun, whose filter and settings it uses. When it returns without a preparer
// nothing is lost: MadeOneFile then gets no prepared text and reads the file itself.
void TWordlistMaker::StartPreparer(const std::vector<TChosenFileDetailsFullRec>& files) {
  fPreparer.reset();
  // A positive AheadThreads overrides the preparer's own choice of thread count.
  const int32_t threads = AheadThreads > 0 ? AheadThreads : TWordlistPreparer::ThreadsWanted();
  // Tag handlers and user filters keep state across texts, the log and a test's file operations
  // are not to be shared between threads.
  if (!PrepareAhead || threads <= 0 || files.size() < 2 || fTags != nullptr || fFilter || global_keeping_log ||
      typeid(FileOps()) != typeid(TFileOps))
    return;
  // Threads are not started when there is no text they could prepare.
  if (std::none_of(files.begin(), files.end(), TWordlistPreparer::CanPrepare)) return;
  fPreparer = std::make_unique<TWordlistPreparer>(files, fTextSettings, fSetupSettings, fCutLowCase, fTreeSettings,
                                                  threads);
}

bool TWordlistMaker::MadeOneFileWordlist(int32_t file_index, int32_t /*file_count*/,
                                         const TChosenFileDetailsFullRec& file) {
  return MadeOneFile(file_index, file, nullptr);
}

// Counts one text into the open tree, from its prepared chunks when given and else by reading the
// file. Both ways meet at FinishText; after that a good text adds a statistics row, a failed one
// goes to BadFiles, and a stopped one does neither.
bool TWordlistMaker::MadeOneFile(int32_t file_index, const TChosenFileDetailsFullRec& file,
                                 std::unique_ptr<TPreparedText> prepared) {
  // A call without an open run starts one whose divisions cover this file alone.
  if (!fTree) StartRun({file});
  // The tree numbers texts from 1, the caller from 0.
  fTree->StartText(file_index + 1, file.size);
  bool ok = false;
  int64_t size = 0;
  std::string why;
  if (prepared) {
    ok = HandedOnPrepared(*prepared, *fTree, file.FullFilename(), why);
    size = prepared->file_size;
  } else {
    TWordlistBufferProcessor p(fTree.get(), fTextSettings, file_index == 0, file, fTags, kListWordList);
    p.SetSetupSettings(&fSetupSettings);
    p.SetCutLowCase(fCutLowCase);
    ok = p.SetupTheBuffer() && p.ReadAndProcess(file_index + 1);
    size = p.FileHandledInfo.file_size;
    why = p.FailureMessage();
  }
  // A stop overrides the outcome of reading, so a text that may be cut short is not entered as
  // read.
  if (StopRequested()) {
    Stopped = true;
    ok = false;
  }
  // Done for failed and stopped texts as well, so that every StartText has its end before the next
  // text begins.
  fTree->FinishText(size);
  WordlistCounts[0] = fTree->RunningWords();
  overall_file_bytes_done += size;
  if (!ok) {
    if (!Stopped) {
      ErrorFileName = file.FullFilename();
      // A failure without a message of its own gets the general one for an unreadable file.
      if (why.empty()) why = FormatResource(R::CVCantReadFile, ErrorFileName);
      BadFiles.push_back(ErrorFileName);
      if (OnBadFile) OnBadFile(file, why);
    }
    return false;
  }
  // Taken after FinishText has closed the text's figures; the tree does not supply the date and
  // name, which come from the file's details.
  TOne_text_stats_rec rec = fTree->ftemp_stats;
  rec.textual_date = file.textual_date;
  rec.filename = U16(file.FullFilename());
  fStats.AddEntry(rec);
  ++TextsRead;
  MyYieldProcess();
  return true;
}

// Turns the counted tree into the finished list: overall statistics, rows, alphabetical order,
// then lemmas and stop words where they are used. It does nothing and returns false without a tree
// or once an immediate stop is asked for.
bool TWordlistMaker::FinishWordlistFromTree() {
  if (!fTree || GetPanicState() >= kStopNow) return false;
  // The whole overall record is replaced on the next line, so its caption is saved and put back.
  const std::u16string caption = fStats.Overall_stats.filename;
  fStats.Overall_stats = fTree->CompletedOverallStats();
  fStats.Overall_stats.filename = caption;
  fStats.ComputeTotalWordStats();
  fList.SetCaseSensitive(fTreeSettings.case_sensitive);
  // One division gives no spread to measure, so dispersion counts as present from two upwards.
  fList.SetHasDispersionData(GetWordListDispersionDivisions() > 1);
  fTree->FillWordList();
  fList.StoredListInfo().fCarriesTags = fTree->has_affixes;
  const int32_t rows = fList.Count();
  fStats.SetOverallEntries(rows);
  // Element 0 keeps the running words set by MadeOneFile; the other two take the number of rows.
  WordlistCounts[1] = WordlistCounts[2] = rows;
  fList.SetSortSettingsToDefault(false);
  fList.DoAlphabeticalAscendingSort();
  if (fUsesLemmalist) fList.CheckLemmas(false);
  if (fUsesStoplist) {
    fList.CheckStops();
    // These totals are read from the list after CheckStops has run over the finished rows.
    fStats.SetStopListInfo(fList.stoplist_types, fList.stoplist_tokens, fList.stoplist_wordlengths);
  }
  return true;
}

// Checks the request and sends it to the index maker (list type index, mode 0), the batch run
// (modes 1 to 3) or the single list made below. The outcome is in the return value together with
// LastError, BadFiles, Notes and Stopped.
bool TWordlistMaker::MakeWordlist(const std::vector<TChosenFileDetailsFullRec>& files, int32_t batch_mode,
                                  int32_t& /*converted*/, int32_t list_type) {
  LastError.clear();
  ErrorFileName.clear();
  BadFiles.clear();
  Notes.clear();
  // Percentages held back by the reporter are in the settings once the run is over.
  struct TFlushProgress {
    // Being a destructor, it runs on each of the returns below.
    ~TFlushProgress() { ProgressClass().FlushParams(); }
  } flushProgress;
  const std::string what(Res(R::CVWordList));
  if (files.empty()) {
    LastError = FormatResource(R::CVProblemMakingX, what, "no texts");
    return false;
  }
  if (list_type == kListIndex && batch_mode == 0) return MakeIndexWordlist(files);
  if (list_type != kListWordList || batch_mode < 0 || batch_mode > 3 || (batch_mode != 0 && fDocument == nullptr)) {
    LastError = FormatResource(R::CVProblemMakingX, what, files.front().FullFilename()) +
                (list_type == kListIndex          ? " An index is made of all the texts at once, never in a batch."
                 : list_type != kListWordList     ? " Only word lists and indexes can be made here."
                 : batch_mode < 0 || batch_mode > 3 ? " There is no batch mode " + std::to_string(batch_mode) + "."
                                                    : " A batch needs a word-list document to save.");
    return false;
  }
  // Clears a stop left from an earlier run, which would end the loop before its first text.
  SetPanicState(kRunOn);
  BatchProcedures().mode = static_cast<TBatchMode>(batch_mode);
  // Makes the next StartRun read the user's filter afresh, so a change of it takes effect with a
  // new run.
  fFilterLoaded = false;
  // The workers read `files`: they are joined before it can go, whatever happens.
  struct TEndPreparer {
    std::unique_ptr<TWordlistPreparer>& preparer;
    ~TEndPreparer() { preparer.reset(); }
  } endPreparer{fPreparer};
  if (batch_mode != 0) return MakeBatchWordlists(files, batch_mode);
  StartRun(files);
  const int32_t n = static_cast<int32_t>(files.size());
  int32_t done = 0;
  StartPreparer(files);
  // Any state other than kRunOn ends the loop, but below kStopNow the texts read so far still make
  // a list. Here done counts texts tried, including failed ones, while TextsRead counts the good
  // ones.
  for (int32_t i = 0; i < n && GetPanicState() == kRunOn; ++i, ++done)
    MadeOneFile(i, files[static_cast<size_t>(i)], fPreparer ? fPreparer->Take(i) : nullptr);
  // The workers are finished with before the list is filled.
  fPreparer.reset();
  if (GetPanicState() >= kStopNow) {
    // A half-made list is never handed on as complete: nothing is made.
    Stopped = true;
    fTree.reset();
    LastError = FormatResource(R::CVProblemMakingX, what, ErrorFileName.empty() ? files.front().FullFilename() : ErrorFileName) +
                " " + std::string(Res(R::CVStopped)) + ".";
    return false;
  }
  // With no text read there is nothing to list; the message names the last file that failed, or
  // else the first of the run.
  if (TextsRead == 0) {
    LastError = FormatResource(R::CVProblemMakingX, what, ErrorFileName.empty() ? files.front().FullFilename() : ErrorFileName);
    fTree.reset();
    return false;
  }
  const bool ok = FinishWordlistFromTree();
  Notes.push_back(U16(FormatResource(R::CVBasedOnNmanyFiles, TextsRead)));
  Notes.push_back(U16(what));
  // Tells the user that the list is partial: a run of 10 texts ended after 3 notes "3 / 10".
  if (done < n) {
    Stopped = true;
    Notes.push_back(U16(std::string(Res(R::CVStopped)) + ": " + std::to_string(done) + " / " + std::to_string(n)));
  }
  DropTree();
  return ok;
}

// Empties the rows, statistics and counts between the lists of a batch. The caption of the overall
// statistics is kept, since it belongs to the document and not to one list.
void TWordlistMaker::ClearLists() {
  fList.Clear();
  const std::u16string caption = fStats.Overall_stats.filename;
  fStats.Clear();
  fStats.Overall_stats = TOne_text_stats_rec{};
  fStats.Overall_stats.filename = caption;
  WordlistCounts = {};
}

// Has TIndexMaker read the texts into the document's index, then rebuilds the index word list from
// the index's whole type tree. The list therefore covers earlier texts of the same index too, not
// just these files.
bool TWordlistMaker::MakeIndexWordlist(const std::vector<TChosenFileDetailsFullRec>& files) {
  const std::string what(Res(R::CVIndex));
  TIndexHandler* index = fDocument != nullptr ? fDocument->fIndexHandler : nullptr;
  if (index == nullptr || !index->ReadyToStartComputing()) {
    LastError = FormatResource(R::CVProblemMakingX, what, files.front().FullFilename()) +
                (index == nullptr ? " An index is made into a word-list document with an index handler."
                                  : " The index has no name.");
    return false;
  }
  T_WholeWordlistHolder& doc = *fDocument;
  doc.MainFile.SetListType(kListIndex);
  // The index maker reads each text once: the word-list tree counts its statistics and each kept
  // token goes to the index handler.
  TIndexMaker maker(*index, fTags, fTextSettings, fWordlistSettings, fUsesStoplist, fTool);
  maker.OnBadFile = OnBadFile;
  const bool ok = maker.MakeIndex(files);
  // Copied before the result is tested, so a failed run still reports its bad files and message.
  BadFiles = maker.BadFiles;
  TextsRead = maker.TextsRead;
  Stopped = maker.Stopped;
  Notes = maker.Notes;
  LastError = maker.LastError;
  if (!BadFiles.empty()) ErrorFileName = BadFiles.back();
  if (!ok) return false;
  // The index word list: every type of the index so far (seeds are no types).
  TCVWordList& words = *doc.fIndexWords;
  words.Clear();
  words.fClusterSettings = index->IndexSettings.ClusterSettings();
  words.ResetFrequencyRange();
  words.SetCaseSensitive(fTreeSettings.case_sensitive);
  // The rows arrive in the tree's own order and are sorted afterwards.
  index->TokenIndexTree.Traverse([&words](TIndexTypeRec& t) {
    if (t.freq > 0) words.AddWord(t.w, t.freq, t.n_texts);
  });
  words.SetSortSettingsToDefault(false);
  words.DoAlphabeticalAscendingSort();
  // The running tokens come first, then the number of types twice, as for an ordinary list.
  WordlistCounts = {index->TokenCount(), words.Count(), words.Count()};
  doc.WordlistCounts = WordlistCounts;
  return true;
}

// Makes an archive name without ".zip" that this run has not used yet. Two folders called "Texts"
// give "Texts" and "Texts_2", and a third gives "Texts_3".
std::string TWordlistMaker::BatchZipBase(TBatchRun& run, const std::string& suggestion) {
  std::string name = SafeZipMemberBaseName(suggestion);
  // The caller adds ".zip" itself, and the main archive's name arrives with it already on.
  if (fs::path(name).extension() == ".zip") name = fs::path(name).stem().string();
  // The archive's name is formatted with the lists' extension: a "%" of a folder's name stays text.
  std::replace(name.begin(), name.end(), '%', '_');
  if (name.empty()) name = "batch";
  // Two folders of the same name get archives of their own.
  std::string chosen = name;
  // Names are compared without regard to case for A to Z, because "Texts.zip" and "texts.zip" are
  // one file on some file systems.
  const auto lower = [](std::string t) {
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
  };
  for (int32_t k = 2; std::find(run.usedZips.begin(), run.usedZips.end(), lower(chosen)) != run.usedZips.end(); ++k)
    chosen = name + "_" + std::to_string(k);
  run.usedZips.push_back(lower(chosen));
  return chosen;
}

// Saves the list now in the document to the batch folder and records its path twice: in pending
// for the next archive and in BatchLists for the caller. WordlistCounts and Notes must already
// describe this list.
bool TWordlistMaker::SavedBatchList(TBatchRun& run, const std::string& base, double date) {
  T_WholeWordlistHolder& doc = *fDocument;
  doc.WordlistCounts = WordlistCounts;
  doc.fNotes.Clear();
  for (const auto& note : Notes) doc.AddDocumentNote(note);
  // The record's saving: the name of the text (its extension replaced), made unique in its folder
  // and among the lists waiting for an archive; a subfolder per 512 lists in a big mode 1 run.
  const bool saved = doc.BatchSaveToTempDir(base, run.listsSaved, run.listsPlanned, date);
  // Removed whether or not the saving worked, so the next list does not inherit them.
  doc.fNotes.Clear();
  if (!saved) {
    LastError = FormatResource(R::CVProblemMakingX, Res(R::CVWordList), base) + " The list could not be saved. " +
                doc.LastError();
    return false;
  }
  run.pending.push_back(doc.OneBatchFname);
  BatchLists.push_back(doc.OneBatchFname);
  // Raised after the save, which is given the number of lists before this one: 0 for the first.
  ++run.listsSaved;
  return true;
}

// Packs the pending lists into one archive, or one per subfolder in a large run, and updates
// BatchZips and BatchLists. Having nothing to pack counts as success, as does an archive that was
// not written without an error; the latter leaves a note.
bool TWordlistMaker::ZippedBatchLists(TBatchRun& run, const std::string& base) {
  if (run.pending.empty()) return true;
  T_WholeWordlistHolder& doc = *fDocument;
  TBatchProceduresRec& rec = BatchProcedures();
  const std::string ext = DefaultExtFromListType(kListWordList);
  const std::string name = BatchZipBase(run, base) + ".zip";
  const bool zipped = doc.BatchZipFromTempDir(ext, name, static_cast<int32_t>(run.pending.size()));
  // Lists the archive did not take (a failure, or an older archive the user would not have
  // replaced) stay in the batch folder, and no other archive takes them.
  const std::vector<std::string> pending = std::exchange(run.pending, {});
  std::erase_if(rec.BatchTempFileNames, [&pending](const std::string& f) {
    return std::find(pending.begin(), pending.end(), f) != pending.end();
  });
  if (!zipped) {
    LastError = doc.LastError();
    return false;
  }
  // An empty name after a successful call means that no archive was written.
  if (doc.last_batch_zip_Fullname.empty()) {
    run.notes.push_back(U16(FormatResource(R::CVProblemMakingX, Res(R::CVWordList), name) + " " +
                            std::to_string(pending.size()) + " lists stay in " + run.folder + "."));
    return true;
  }
  // More lists than one archive may hold, spread over subfolders, give one archive for each
  // subfolder.
  const bool perSection =
      rec.UseExtraFolders && rec.ExtraFoldersUsed > 0 && static_cast<int32_t>(pending.size()) > kMaxFilesInOneBatchZip;
  if (perSection) {
    const fs::path b(rec.ZipShortFilenameBase);
    for (int32_t i = 0; i < rec.ExtraFoldersUsed; ++i) {
      // The subfolder's number goes between stem and extension: "run.zip" gives "run0.zip",
      // "run1.zip" and so on. Those found on disk are reported.
      const fs::path archive = fs::path(run.folder) / (b.stem().string() + std::to_string(i) + b.extension().string());
      std::error_code ec;
      if (fs::is_regular_file(archive, ec)) BatchZips.push_back(archive.string());
    }
  } else {
    BatchZips.push_back(doc.last_batch_zip_Fullname);
  }
  // Drops the lists whose files are gone from the batch folder; one still on disk stays listed.
  // The link itself is tested, so a link whose target is missing counts as present.
  std::erase_if(BatchLists, [&pending](const std::string& f) {
    std::error_code ec;
    return std::find(pending.begin(), pending.end(), f) != pending.end() && !fs::exists(fs::symlink_status(f, ec));
  });
  return true;
}

// Makes many lists in one pass over the files. Modes 1 and 2 make a list per text and mode 3 one
// per folder; with ZipToo, modes 2 and 3 pack at the end of each folder and mode 1 once at the
// end. Each list goes through StartRun, MadeOneFile for its texts, and endList.
bool TWordlistMaker::MakeBatchWordlists(const std::vector<TChosenFileDetailsFullRec>& files, int32_t batch_mode) {
  const std::string what(Res(R::CVWordList));
  BatchLists.clear();
  BatchZips.clear();
  TBatchProceduresRec& batch = BatchProcedures();
  // The run's folder goes into the batch record for the run; what the record held comes back after.
  const TBatchRootKept rootKept(batch);
  TBatchRun run;
  // The maker's own folder comes first, then the one in the batch record, then "batch" in the
  // temporary folder.
  run.folder = BatchFolder.empty() ? batch.BatchRootFolder : BatchFolder;
  if (run.folder.empty()) {
    const TResult<std::string> temp = GetTempFolder();
    if (!temp) {
      LastError = temp.Message();
      return false;
    }
    run.folder = (fs::path(temp.Value()) / "batch").string();
  }
  std::error_code ec;
  fs::create_directories(run.folder, ec);
  // This test decides, not the error of the line before.
  if (!fs::is_directory(run.folder, ec)) {
    LastError = FormatResource(R::CVProblemMakingX, what, run.folder) + " The batch folder cannot be made.";
    return false;
  }
  batch.BatchRootFolder = run.folder;
  fDocument->MainFile.SetListType(kListWordList);
  fTree.reset();
  Stopped = false;
  TextsRead = 0;
  const int32_t n = static_cast<int32_t>(files.size());
  // Neighbours are compared, so the files should come grouped by folder: the folders A, A, B, A
  // count as three groups and give three lists in mode 3.
  const auto sameFolder = [&files](int32_t a, int32_t b) {
    return files[static_cast<size_t>(a)].folder == files[static_cast<size_t>(b)].folder;
  };
  int32_t folders = n > 0 ? 1 : 0;
  for (int32_t i = 1; i < n; ++i)
    if (!sameFolder(i - 1, i)) ++folders;
  run.listsPlanned = batch_mode == 3 ? folders : n;
  // The batch dialogs follow the run through the batch record; its results are this run's.
  batch.ClearBatchFiles();
  batch.Files_to_Process = n;
  batch.Zip_Too = ZipToo;
  const std::string mainZip = (ZipShortFilename.empty() ? FolderName(run.folder) : ZipShortFilename) + ".zip";
  if (batch.OnBatchFileNameAndMaxN) batch.OnBatchFileNameAndMaxN(mainZip, std::string(Res(R::CVCreating)), n);
  int32_t listStart = 0, textsOfList = 0, readOfList = 0, totalRead = 0;
  std::string folderName;
  // The list open in the tree into the batch folder (a list of nothing read is not saved).
  const auto endList = [&](const TChosenFileDetailsFullRec& last) {
    if (readOfList > 0 && GetPanicState() < kStopNow && FinishWordlistFromTree()) {
      Notes.clear();
      Notes.push_back(U16(FormatResource(R::CVBasedOnNmanyFiles, readOfList)));
      Notes.push_back(U16(what));
      // Unequal when texts failed or a stop came in mid-folder, so the saved list says that it is
      // partial.
      if (readOfList < textsOfList)
        Notes.push_back(U16(std::string(Res(R::CVStopped)) + ": " + std::to_string(readOfList) + " / " +
                            std::to_string(textsOfList)));
      // The extension given is replaced, so dots in the folder's name stay in the list's.
      const std::string base =
          batch_mode == 3 ? FormatResource(R::CVTheseFiles, FolderName(last.folder)) + ".txt" : last.short_name;
      // Stays 0 when file dates are not kept or none can be found. The write time held in the
      // file's details is preferred to asking the disk.
      double date = 0;
      if (batch.Preserve_FileDates) {
        if (last.last_write > 0) {
          date = DateTimeToJulianAddingConst(last.last_write);
        } else if (const TResult<double> modified = JulianOfFileModified(last.FullFilename())) {
          date = modified.Value();
        }
      }
      if (!run.failed && !SavedBatchList(run, base, date)) run.failed = true;
    }
    ClearLists();
    fTree.reset();
  };
  for (int32_t i = 0; i < n && GetPanicState() == kRunOn; ++i) {
    const TChosenFileDetailsFullRec& file = files[static_cast<size_t>(i)];
    const bool folderStarts = i == 0 || !sameFolder(i - 1, i);
    const bool folderEnds = i + 1 == n || !sameFolder(i, i + 1);
    // Declared outside the loop because the archive made after it may need the last folder's name,
    // when a stop came in mid-folder.
    folderName = FolderName(file.folder);
    if (batch_mode != 3 || folderStarts) {
      // A new list: its own tree over the bytes of its own texts.
      listStart = i;
      int32_t end = i + 1;
      // Finds the end of the folder's group: for the folders A, A, B the first list gets end 2,
      // thus two texts, and the second starts at 2.
      if (batch_mode == 3)
        while (end < n && sameFolder(i, end)) ++end;
      ClearLists();
      StartRun(std::vector<TChosenFileDetailsFullRec>(files.begin() + i, files.begin() + end));
      textsOfList = end - i;
      readOfList = 0;
    }
    // Taken after StartRun, which sets TextsRead to 0; the difference is 1 for a text read and 0
    // for a failed one.
    const int32_t before = TextsRead;
    // Started once for the whole batch, so Take is given the index within all files, while
    // MadeOneFile gets the index within the current list.
    if (i == 0) StartPreparer(files);  // the run's settings, as StartRun read them
    MadeOneFile(i - listStart, file, fPreparer ? fPreparer->Take(i) : nullptr);
    readOfList += TextsRead - before;
    totalRead += TextsRead - before;
    // A stop also ends the list, whose remaining texts will not be read; endList saves it unless
    // the stop is immediate.
    if (batch_mode != 3 || folderEnds || GetPanicState() != kRunOn) endList(file);
    // The folder's last list has just been saved, so pending holds all that belongs in this
    // archive.
    if (batch_mode >= 2 && folderEnds && ZipToo && !run.failed && !ZippedBatchLists(run, folderName))
      run.failed = true;
  }
  fPreparer.reset();
  TextsRead = totalRead;  // each list's run counted its own
  if (GetPanicState() != kRunOn) Stopped = true;
  // The lists saved before a stop are packed all the same.
  if (ZipToo && !run.failed && !run.pending.empty() &&
      !ZippedBatchLists(run, batch_mode >= 2 ? folderName : mainZip))
    run.failed = true;
  fTree.reset();
  Notes.clear();
  Notes.push_back(U16(FormatResource(R::CVBasedOnNmanyFiles, TextsRead)));
  Notes.push_back(U16(what));
  // Archives not written do not fail the run, so these notes are where the user learns of them.
  Notes.insert(Notes.end(), run.notes.begin(), run.notes.end());
  if (run.failed) return false;
  // An immediate stop gives false even though lists saved earlier remain and may have been packed.
  if (GetPanicState() >= kStopNow) {
    LastError = FormatResource(R::CVProblemMakingX, what, ErrorFileName.empty() ? files.front().FullFilename() : ErrorFileName) +
                " " + std::string(Res(R::CVStopped)) + ".";
    return false;
  }
  // Reached when no text gave a list, for example when none could be read.
  if (run.listsSaved == 0) {
    LastError = FormatResource(R::CVProblemMakingX, what, ErrorFileName.empty() ? files.front().FullFilename() : ErrorFileName);
    return false;
  }
  return true;
}

}  // namespace corvane
