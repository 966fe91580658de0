// Word-list making runs.
#include "wordlist/wordlistmaker.h"

#include <algorithm>

#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"
#include "wordlist/wordlistbufferprocessor.h"

namespace corvane {

std::vector<int64_t> ComputedByteDivisions(const std::vector<TChosenFileDetailsFullRec>& files, int32_t n) {
  n = std::clamp<int32_t>(n, 1, TWordlistTree::kNoDivision);
  int64_t total = 0;
  for (const auto& f : files) total += std::max<int64_t>(0, f.size);
  std::vector<int64_t> ends(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    ends[static_cast<size_t>(i)] = i + 1 == n ? INT64_MAX : total / n * (i + 1) + total % n * (i + 1) / n;
  return ends;
}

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
      fUsesLemmalist(uses_lemmalist) {}

TWordlistMaker::~TWordlistMaker() = default;

void TWordlistMaker::StartRun(const std::vector<TChosenFileDetailsFullRec>& files) {
  fTree = std::make_unique<TWordlistTree>(&fList, fTags, fTreeSettings,
                                          ComputedByteDivisions(files, GetWordListDispersionDivisions()));
  WordlistCounts = {};
  overall_file_bytes_done = 0;
  Stopped = false;
  TextsRead = 0;
}

bool TWordlistMaker::MadeOneFileWordlist(int32_t file_index, int32_t /*file_count*/,
                                         const TChosenFileDetailsFullRec& file) {
  if (!fTree) StartRun({file});
  fTree->StartText(file_index + 1, file.size);
  bool ok = false;
  int64_t size = 0;
  std::string why;
  {
    TWordlistBufferProcessor p(fTree.get(), fTextSettings, file_index == 0, file, fTags, kListWordList);
    ok = p.SetupTheBuffer() && p.ReadAndProcess(file_index + 1);
    size = p.FileHandledInfo.file_size;
    why = p.FailureMessage();
  }
  if (StopRequested()) {
    Stopped = true;
    ok = false;
  }
  fTree->FinishText(size);
  WordlistCounts[0] = fTree->RunningWords();
  overall_file_bytes_done += size;
  if (!ok) {
    if (!Stopped) {
      ErrorFileName = file.FullFilename();
      if (why.empty()) why = FormatResource(R::CVCantReadFile, ErrorFileName);
      BadFiles.push_back(ErrorFileName);
      if (OnBadFile) OnBadFile(file, why);
    }
    return false;
  }
  TOne_text_stats_rec rec = fTree->ftemp_stats;
  rec.textual_date = file.textual_date;
  rec.filename = U16(file.FullFilename());
  fStats.AddEntry(rec);
  ++TextsRead;
  MyYieldProcess();
  return true;
}

bool TWordlistMaker::FinishWordlistFromTree() {
  if (!fTree || GetPanicState() >= kStopNow) return false;
  const std::u16string caption = fStats.Overall_stats.filename;
  fStats.Overall_stats = fTree->CompletedOverallStats();
  fStats.Overall_stats.filename = caption;
  fStats.ComputeTotalWordStats();
  fList.SetCaseSensitive(fTreeSettings.case_sensitive);
  fList.SetHasDispersionData(GetWordListDispersionDivisions() > 1);
  fTree->FillWordList();
  fList.StoredListInfo().fCarriesTags = fTree->has_affixes;
  const int32_t rows = fList.Count();
  fStats.SetOverallEntries(rows);
  WordlistCounts[1] = WordlistCounts[2] = rows;
  fList.SetSortSettingsToDefault(false);
  fList.DoAlphabeticalAscendingSort();
  if (fUsesLemmalist) fList.CheckLemmas(false);
  if (fUsesStoplist) {
    fList.CheckStops();
    fStats.SetStopListInfo(fList.stoplist_types, fList.stoplist_tokens, fList.stoplist_wordlengths);
  }
  return true;
}

bool TWordlistMaker::MakeWordlist(const std::vector<TChosenFileDetailsFullRec>& files, int32_t batch_mode,
                                  int32_t& /*converted*/, int32_t list_type) {
  LastError.clear();
  ErrorFileName.clear();
  BadFiles.clear();
  Notes.clear();
  const std::string what(Res(R::CVWordList));
  if (files.empty()) {
    LastError = FormatResource(R::CVProblemMakingX, what, "no texts");
    return false;
  }
  if (batch_mode != 0 || list_type != kListWordList) {
    LastError = FormatResource(R::CVProblemMakingX, what, files.front().FullFilename()) +
                " Only one list of all the texts can be made here.";
    return false;
  }
  SetPanicState(kRunOn);
  StartRun(files);
  const int32_t n = static_cast<int32_t>(files.size());
  int32_t done = 0;
  for (int32_t i = 0; i < n && GetPanicState() == kRunOn; ++i, ++done)
    MadeOneFileWordlist(i, n, files[static_cast<size_t>(i)]);
  if (GetPanicState() >= kStopNow) {
    // A half-made list is never handed on as complete: nothing is made.
    Stopped = true;
    fTree.reset();
    LastError = FormatResource(R::CVProblemMakingX, what, ErrorFileName.empty() ? files.front().FullFilename() : ErrorFileName) +
                " " + std::string(Res(R::CVStopped)) + ".";
    return false;
  }
  if (TextsRead == 0) {
    LastError = FormatResource(R::CVProblemMakingX, what, ErrorFileName.empty() ? files.front().FullFilename() : ErrorFileName);
    fTree.reset();
    return false;
  }
  const bool ok = FinishWordlistFromTree();
  Notes.push_back(U16(FormatResource(R::CVBasedOnNmanyFiles, TextsRead)));
  Notes.push_back(U16(what));
  if (done < n) {
    Stopped = true;
    Notes.push_back(U16(std::string(Res(R::CVStopped)) + ": " + std::to_string(done) + " / " + std::to_string(n)));
  }
  fTree.reset();
  return ok;
}

}  // namespace corvane
